// The geometric stiffness of the vertical loads through the whole chain, switched on and off:
// shear frames in X, in Y and in both, frames off the centres of turning floors, a flexural-shear
// column, multi-shear-spring elements, sway springs and base multi-shear springs, with storeys of
// their own heights and weights (X and Y weights apart), axial forces given directly or as factors
// on the weight carried, and heights given or taken from the storey; kN and tf. The stored
// stiffness and the periods against the hand matrix K - N/h, the response of elastic buildings
// against an independent integration, the printed largest storey shears and restoring forces, and
// yielding buildings whose tangent the loads turn negative against the same buildings with the
// loads written as leaning elements (histories, energies and warnings).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "chain_run.h"
#include "structure/MassDamping.h"

namespace {

using chaintest::Chain;
using chaintest::Number;

constexpr double kGravity = 9.80665;

void Lines(std::string& t, std::initializer_list<std::string> lines) {
  for (const std::string& l : lines) t += l + "\r\n";
}

// One storey of the frames: its height, the floor above it (weights in X and Y), the spring of the
// X and the Y frame, and each frame element's "*FrElPDlt" values: N (a negative value is a factor
// on the weight the storey carries) and h (0: the storey's height).
struct Storey {
  double height, weightX, weightY;
  double kx, ky;
  double nx, hx, ny, hy;
};

struct Frames {
  const char* name;
  bool X = true, Y = true;  // the frames (and freedoms) of each direction
  bool tf = false;          // "*Unit" 1: every force below is divided by g
  bool pdelta = true;       // "*Modl" 5
  // The loads written instead as elastic frame elements beside each storey's spring, of stiffness
  // N/h and factor -1 (a negative stiffness is refused as typed), with the switch off: the same
  // stiffness, whose force the elements give themselves.
  bool leaning = false;
  double damping = 0.0;  // modal damping ratio of every mode
  int kind = 2;          // "*Resp" 1 of elastic storeys (yielding ones take 3)
  // A base swaying in X on one spring (none when its stiffness is 0), with its weight and its
  // "*SwayPDlt" N (negative: a factor on the whole building's weight in X) and h.
  double swayK = 0.0, baseWeight = 0.0, swayN = 0.0, swayH = 0.0;
  bool Sway() const { return swayK > 0.0; }
  double SwayLoad() const {
    double total = Force(baseWeight);
    for (size_t i = 0; i < n(); ++i) total += Force(storeys[i].weightX);
    return -(swayN < 0.0 ? -swayN * total : Force(swayN)) / swayH;
  }
  std::vector<Storey> storeys;
  double scaleX = 1.0, scaleY = 0.0;  // the wave's scale in X and Y
  double end = 4.0, step = 0.01;
  // Yielding storeys: the rule-2 trilinear skeleton with these first and second break forces (as
  // factors on the weight above) and stiffness ratios; elastic storeys when empty.
  double crack = 0.0, yield = 0.0, ratio2 = 0.0, ratio3 = 0.0;
  bool Yielding() const { return yield > 0.0; }
  double Force(double kN) const { return tf ? kN / kGravity : kN; }
  size_t n() const { return storeys.size(); }
  // The weight that storey i (from 0) carries in X or Y, in the input's unit.
  double Above(size_t i, int d) const {
    double w = 0.0;
    for (size_t j = i; j < n(); ++j) w += d == 1 ? storeys[j].weightX : storeys[j].weightY;
    return Force(w);
  }
  // -N/h of storey i (from 0) in direction d, in the input's unit, switched on or written as
  // elements.
  double PDelta(size_t i, int d) const { return pdelta || leaning ? Load(i, d) : 0.0; }
  double Load(size_t i, int d) const {
    const Storey& s = storeys[i];
    double N = d == 1 ? s.nx : s.ny, h = d == 1 ? s.hx : s.hy;
    N = N < 0.0 ? -N * Above(i, d) : Force(N);
    if (h <= 0.0) h = s.height;
    return -N / h;
  }
  double Spring(size_t i, int d) const { return Force(d == 1 ? storeys[i].kx : storeys[i].ky); }
};

void PrintTo(const Frames& b, std::ostream* os) { *os << b.name; }

std::string FramesText(const Frames& b) {
  const std::string N = std::to_string(b.n());
  std::vector<int> directions;
  if (b.X) directions.push_back(1);
  if (b.Y) directions.push_back(2);
  std::string t;
  Lines(t, {"*Titl", std::string("1,") + b.name, "*Unit", b.tf ? "1" : "0", "*Disp",
            std::string(b.X ? "1" : "0") + "," + (b.Y ? "1" : "0") + ",0," + (b.Sway() ? "1" : "0") + ",0,0,0,0", "*Flor", N, "*FlorElem", N, "*Fram",
            std::string(b.X ? "1" : "0") + "," + (b.Y ? "1" : "0"), "*FramMaEl"});
  const std::string elements = std::to_string(b.leaning ? 2 * b.n() : b.n());
  for (int d : directions) Lines(t, {std::to_string(d) + ",1,1," + N + "," + elements});
  if (b.Sway()) Lines(t, {"*Sway", b.leaning ? "2,0" : "1,0"});
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Modl",
            std::string("0,0,0,0,") + (b.pdelta && !b.leaning ? "1" : "0"), "*Eign", "1", "*Damp", "11,0", "*Resp",
            std::to_string(b.Yielding() ? 3 : b.kind) + ",4,0,0,0,0,0,0", "*FlorName"});
  for (size_t i = 1; i <= b.n(); ++i) {
    const std::string k = std::to_string(i);
    Lines(t, {k + "," + k + ",F" + k});
  }
  Lines(t, {"*FlorHeig"});
  double level = 0.0;
  for (size_t i = 1; i <= b.n(); ++i) {
    const std::string k = std::to_string(i);
    level += b.storeys[i - 1].height;
    Lines(t, {k + "," + k + "," + k + "," + Number(level)});
  }
  Lines(t, {"*FlorWeig"});
  for (size_t i = 1; i <= b.n(); ++i) {
    const std::string k = std::to_string(i);
    const Storey& s = b.storeys[i - 1];
    Lines(t, {k + "," + k + "," + Number(b.Force(s.weightX)) + "," + Number(b.Force(s.weightY)) + ",0.0"});
  }
  Lines(t, {"*FlElData"});
  for (size_t i = 1; i <= b.n(); ++i) {
    const std::string k = std::to_string(i);
    Lines(t, {k + "," + k + "," + std::to_string(i - 1) + "," + k + ",0"});
  }
  std::string name, model, levels, data, type, stif, enlr, pdlt, yild, plas;
  for (int d : directions) {
    const std::string D = std::to_string(d);
    name += D + ",1,1," + (d == 1 ? "X1" : "Y1") + "\r\n";
    model += D + ",1,1,0,0\r\n";
    for (size_t i = 1; i <= b.n(); ++i) {
      const Storey& s = b.storeys[i - 1];
      const std::string k = std::to_string(i), e = D + ",1,1," + k + "," + k + ",";
      levels += e + k + "\r\n";
      data += e + k + "," + (i == 1 ? std::string("-1") : std::to_string(i - 1)) + "," + k + ",1\r\n";
      type += e + (b.Yielding() ? "2,2" : "1,0") + "\r\n";
      stif += e + Number(b.Spring(i - 1, d)) + "\r\n";
      const double N = d == 1 ? s.nx : s.ny;
      if (!b.leaning) pdlt += e + Number(N < 0.0 ? N : b.Force(N)) + "," + Number(d == 1 ? s.hx : s.hy) + "\r\n";
      const double above = b.Above(i - 1, d);
      yild += e + Number(b.crack * above) + "," + Number(b.yield * above) + "\r\n";
      plas += e + Number(b.ratio2) + "," + Number(b.ratio3) + ",0.0\r\n";
    }
    for (size_t i = 1; b.leaning && i <= b.n(); ++i) {
      const std::string k = std::to_string(i), e = D + ",1,1," + std::to_string(b.n() + i) + "," +
                                                   std::to_string(b.n() + i) + ",";
      data += e + k + "," + (i == 1 ? std::string("-1") : std::to_string(i - 1)) + "," + k + ",1\r\n";
      type += e + "1,0\r\n";
      stif += e + Number(-b.Load(i - 1, d)) + "\r\n";
      enlr += e + "-1.0\r\n";
    }
  }
  t += "*FramName\r\n" + name + "*FramModl\r\n" + model + "*FrMaData\r\n" + levels + "*FrElData\r\n" + data +
       "*FrElType\r\n" + type + "*FrElStif\r\n" + stif + (pdlt.empty() ? "" : "*FrElPDlt\r\n" + pdlt) +
       (enlr.empty() ? "" : "*FrElEnlr1\r\n" + enlr);
  if (b.Yielding()) t += "*FrElYild\r\n" + yild + "*FrElPlas\r\n" + plas;
  if (b.Sway()) {
    Lines(t, {"*BaseCord", "0,0,0.0,0.0", "*BaseWeig", Number(b.Force(b.baseWeight)) + "," + Number(b.Force(b.baseWeight)) + ",0.0,0.0,0.0"});
    Lines(t, {"*SwayCord", "1,1,1,2,0.0,0,0,0.0,0.0,0,0,0,0", "*SwayType", "1,1,1,0,0", "*SwayStif",
              "1,1,1," + Number(b.Force(b.swayK))});
    if (b.leaning) {
      Lines(t, {"*SwayCord", "1,2,2,2,0.0,0,0,0.0,0.0,0,0,0,0", "*SwayType", "1,2,2,0,0", "*SwayStif",
                "1,2,2," + Number(-b.SwayLoad()), "*SwayEnlr1", "1,2,2,-1.0"});
    } else {
      Lines(t, {"*SwayPDlt", "1,1,1," + Number(b.swayN < 0.0 ? b.swayN : b.Force(b.swayN)) + "," + Number(b.swayH)});
    }
  }
  Lines(t, {"*ModeDamp1", "1," + std::to_string(2 * b.n()) + "," + Number(b.damping), "*WaveData"});
  if (b.scaleX != 0.0) Lines(t, {"1,1,ELCENTRO,3,0.0,0.0,0.0," + Number(b.scaleX) + ",0.0"});
  if (b.scaleY != 0.0) Lines(t, {"1,2,ELCENTRO,3,0.0,0.0,0.0," + Number(b.scaleY) + ",0.0"});
  Lines(t, {"*WaveTime",
            "1,0.0," + Number(b.end) + "," + Number(b.step) + ",1,0.0," + Number(b.end) + "," + Number(b.step),
            "*CaseWave", "1,1,1"});
  return t;
}

// The freedoms in the solver's order: the floors in X, then in Y.
struct Hand {
  std::vector<double> m, K, influence;  // K column-major
};

// The stiffness the eigenvalue program stored (within `stiffnessTolerance` of the largest hand
// entry), the periods it found and the largest displacement of each freedom the response program
// printed (within 1e-6 of it, plus `floor`) against the hand matrix and an independent
// integration of it under the record at `step` to `end`.
void ExpectHandMatrix(const Chain::Store& store, const Hand& h, double stiffnessTolerance, double step, double end,
                      double floor) {
  ASSERT_EQ(store.stiffness.size(), h.K.size());
  double scale = 0.0;
  for (double k : h.K) scale = std::max(scale, std::fabs(k));
  for (size_t i = 0; i < h.K.size(); ++i)
    EXPECT_NEAR(store.stiffness[i], h.K[i], stiffnessTolerance * scale) << "entry " << i;
  const std::vector<double> periods = chaintest::Periods(h.m, h.K);
  ASSERT_EQ(store.periods.size(), periods.size());
  for (size_t i = 0; i < periods.size(); ++i)
    EXPECT_NEAR(store.periods[i], periods[i], 1e-6 * periods[i]) << "mode " << i + 1;
  const std::vector<double> expected =
      chaintest::NewmarkMaxima(h.m, h.K, 0.0, step, end, chaintest::ElCentro(), h.influence);
  ASSERT_EQ(store.maxDisplacement.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(store.maxDisplacement[i], expected[i], 1e-6 * expected[i] + floor) << "freedom " << i + 1;
}

Hand HandFrames(const Frames& b) {
  Hand h;
  const size_t n = b.n();
  std::vector<int> directions;
  if (b.X) directions.push_back(1);
  if (b.Y) directions.push_back(2);
  const size_t N = n * directions.size();
  h.K.assign(N * N, 0.0);
  size_t first = 0;
  for (int d : directions) {
    for (size_t i = 0; i < n; ++i) {
      const Storey& s = b.storeys[i];
      h.m.push_back(b.Force(d == 1 ? s.weightX : s.weightY) * core::FLOOR_MASS_FACTOR);
      h.influence.push_back(d == 1 ? b.scaleX : b.scaleY);
      const double k = b.Spring(i, d) + b.PDelta(i, d);
      const size_t a = first + i;
      h.K[a * N + a] += k;
      if (i > 0) {
        h.K[(a - 1) * N + (a - 1)] += k;
        h.K[a * N + (a - 1)] -= k;
        h.K[(a - 1) * N + a] -= k;
      }
    }
    first += n;
  }
  return h;
}

// Three storeys of heights, weights and springs all apart; X and Y weights apart so that a frame
// that takes the other direction's load shows.
std::vector<Storey> ThreeStoreys() {
  return {{380.0, 5300.0, 4100.0, 640.0, 720.0, -1.3, 0.0, -0.8, 410.0},
          {340.0, 4700.0, 5600.0, 450.0, 510.0, 9000.0, 300.0, -1.1, 0.0},
          {320.0, 3900.0, 3200.0, 260.0, 330.0, -0.9, 355.0, 4100.0, 0.0}};
}

Frames Both(const char* name, bool tf, bool pdelta) {
  Frames b;
  b.name = name;
  b.tf = tf;
  b.pdelta = pdelta;
  b.storeys = ThreeStoreys();
  b.scaleX = 1.0;
  b.scaleY = 0.65;
  return b;
}

Frames OnlyX() {
  Frames b = Both("OnlyX", false, true);
  b.Y = false;
  b.scaleY = 0.0;
  return b;
}

Frames OnlyY() {
  Frames b = Both("OnlyY", true, true);
  b.X = false;
  b.scaleX = 0.0;
  b.scaleY = 1.2;
  return b;
}

Frames Kind(const char* name, int kind) {
  Frames b = Both(name, kind == 3, true);
  b.kind = kind;
  return b;
}

Frames FourStoreysY() {
  Frames b = Both("FourStoreysInTf", true, true);
  b.storeys.push_back({300.0, 2500.0, 2900.0, 180.0, 210.0, -1.6, 0.0, -1.4, 280.0});
  return b;
}

// The largest responses of the first case's maximum-response file: by section ("［..."), table
// heading (up to its first comma) and row label, the value.
std::map<std::string, std::map<std::string, std::map<std::string, double>>> MaximumTables(const Chain& c) {
  std::map<std::string, std::map<std::string, std::map<std::string, double>>> tables;
  std::string section, heading;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(c.data + "/応答 1.csv"))) {
    const size_t comma = line.find(',');
    if (line.rfind("［", 0) == 0) {
      section = line;
      heading.clear();
    } else if (line.rfind("最大", 0) == 0) {
      heading = line.substr(0, comma);
    } else if (!heading.empty() && comma != std::string::npos) {
      tables[section][heading][line.substr(0, comma)] = plat::AtoF(line.substr(comma + 1));
    }
  }
  return tables;
}

// The value of the row under the first table whose section and heading begin as given (NaN: none).
double Maximum(const std::map<std::string, std::map<std::string, std::map<std::string, double>>>& tables,
               const std::string& section, const std::string& heading, const std::string& row) {
  for (const auto& [s, headings] : tables) {
    if (s.rfind(section, 0) != 0) continue;
    for (const auto& [h, rows] : headings) {
      if (h.rfind(heading, 0) != 0) continue;
      const auto at = rows.find(row);
      if (at != rows.end()) return at->second;
    }
  }
  return std::nan("");
}

class PDeltaFrames : public testing::TestWithParam<Frames> {};

// The stiffness the eigenvalue program stores, the periods it finds and the largest displacement
// of each floor the response program prints, against the hand matrix and an independent
// integration of it.
TEST_P(PDeltaFrames, StoreysLoseTheirLoadOverTheirHeightInEveryProgram) {
  const Frames& b = GetParam();
  Chain chain(Chain::FromText{}, "pdelta", FramesText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();
  const Hand h = HandFrames(b);
  ASSERT_NO_FATAL_FAILURE(ExpectHandMatrix(store, h, 1e-10, b.step, b.end, 1e-9));
  const chaintest::ElCentro ground;
  // The printed largest storey shear is the storey spring's own force, the sum of its elements'
  // forces; the printed largest restoring force of a floor is the force of the stiffness with the
  // loads, which drives the steps.
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  const size_t n = b.n(), N = h.m.size();
  std::vector<double> shear(N, 0.0), restoring(N, 0.0);
  chaintest::NewmarkSteps(h.m, h.K, 0.0, b.step, b.end, ground, h.influence, [&](const std::vector<double>& u) {
    for (size_t a = 0; a < N; ++a) {
      const size_t i = a % n;
      const double drift = u[a] - (i > 0 ? u[a - 1] : 0.0);
      shear[a] = std::max(shear[a], std::fabs(b.Spring(i, a < n && b.X ? 1 : 2) * drift));
      double f = 0.0;
      for (size_t c = 0; c < N; ++c) f += h.K[c * N + a] * u[c];
      restoring[a] = std::max(restoring[a], std::fabs(f));
    }
  });
  const auto tables = MaximumTables(chain);
  for (size_t a = 0; a < N; ++a) {
    const size_t i = a % n;
    const std::string axis = a < n && b.X ? "Ｘ-" : "Ｙ-";
    const std::string storey = (i + 1 < 10 ? " " : "") + std::to_string(i + 1);
    EXPECT_NEAR(Maximum(tables, "［重心間", "最大せん断力(", axis + storey), shear[a], 1e-4 * shear[a])
        << axis << "storey " << i + 1;
    EXPECT_NEAR(Maximum(tables, "［重心（", "最大復元力(", axis + "F" + std::to_string(i + 1)), restoring[a],
                1e-4 * restoring[a])
        << axis << "floor " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(PDeltaChain, PDeltaFrames,
                         testing::Values(Both("BothInKn", false, true), Both("BothInTf", true, true),
                                         Both("SwitchedOff", false, false), OnlyX(), OnlyY(), FourStoreysY(),
                                         Kind("ModalSuperposition", 1), Kind("ElastoPlasticKind", 3)),
                         [](const testing::TestParamInfo<Frames>& info) { return std::string(info.param.name); });

// ---- frames off the floors' centres ----------------------------------------------------------------

// Two floors turning about centres of their own, on X frame 1 placed through its levels, X frame 2
// placed spring by spring (each spring at its ends' offsets) and Y frame 1 through its levels; each
// frame element with a stiffness, an enlargement factor and its own P-delta N (negative: a factor
// on the weight its storey carries in the frame's direction) and h (0: the storey's).
struct TurningFrame {
  int direction, placement;
  double at;                           // y of an X frame, x of a Y frame
  double k[2], factor[2], N[2], h[2];  // per storey
};
struct TurningFloors {
  const char* name;
  bool tf = false;
  double level[2], xc[2], yc[2], wx[2], wy[2], inertia[2];
  std::vector<TurningFrame> frames;
  double Force(double kN) const { return tf ? kN / kGravity : kN; }
};

void PrintTo(const TurningFloors& b, std::ostream* os) { *os << b.name; }

std::string TurningText(const TurningFloors& b) {
  int nx = 0, ny = 0;
  for (const TurningFrame& f : b.frames) (f.direction == 1 ? nx : ny)++;
  std::string t;
  Lines(t, {"*Titl", std::string("1,") + b.name, "*Unit", b.tf ? "1" : "0", "*Disp", "1,1,1,0,0,0,0,0", "*Flor", "2",
            "*FlorElem", "2", "*Fram", std::to_string(nx) + "," + std::to_string(ny), "*FramMaEl"});
  int j[3] = {0, 0, 0};
  std::vector<std::string> keys;
  for (const TurningFrame& f : b.frames) {
    const std::string n = std::to_string(++j[f.direction]);
    keys.push_back(std::to_string(f.direction) + "," + n + "," + n + ",");
    Lines(t, {keys.back() + "2,2"});
  }
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Modl", "0,0,0,0,1", "*Eign", "1",
            "*Damp", "11,0", "*Resp", "2,4,0,0,0,0,0,0", "*FlorName", "1,1,F1", "2,2,F2", "*FlorHeig"});
  for (int f = 1; f <= 2; ++f) {
    const std::string k = std::to_string(f) + "," + std::to_string(f) + ",";
    Lines(t, {k + std::to_string(f) + "," + Number(b.level[f - 1])});
  }
  Lines(t, {"*FlorCord"});
  for (int f = 1; f <= 2; ++f)
    Lines(t, {std::to_string(f) + "," + std::to_string(f) + ",0,0," + Number(b.xc[f - 1]) + "," + Number(b.yc[f - 1])});
  Lines(t, {"*FlorWeig"});
  for (int f = 1; f <= 2; ++f)
    Lines(t, {std::to_string(f) + "," + std::to_string(f) + "," + Number(b.Force(b.wx[f - 1])) + "," +
              Number(b.Force(b.wy[f - 1])) + "," + Number(b.Force(b.inertia[f - 1]))});
  Lines(t, {"*FlElData", "1,1,0,1,0", "2,2,1,2,0"});
  std::string name, model, levels, cord, data, type, stif, enlr, pdlt;
  for (size_t i = 0; i < b.frames.size(); ++i) {
    const TurningFrame& f = b.frames[i];
    const std::string& k = keys[i];
    name += k + (f.direction == 1 ? "X" : "Y") + std::to_string(i + 1) + "\r\n";
    model += k + "0," + std::to_string(f.placement) + "\r\n";
    const std::string x = f.direction == 1 ? "0.0" : Number(f.at), y = f.direction == 1 ? Number(f.at) : "0.0";
    cord += k + "1,2,2,0.0,0,0," + x + "," + y + ",0,0,0.0,0.0\r\n";
    for (int s = 1; s <= 2; ++s) {
      const std::string e = k + std::to_string(s) + "," + std::to_string(s) + ",";
      levels += e + std::to_string(s) + "\r\n";
      data += e + std::to_string(s) + "," + (s == 1 ? "-1" : "1") + "," + std::to_string(s) + ",2\r\n";
      type += e + "1,0\r\n";
      stif += e + Number(b.Force(f.k[s - 1])) + "\r\n";
      enlr += e + Number(f.factor[s - 1]) + "\r\n";
      const double N = f.N[s - 1];
      pdlt += e + Number(N < 0.0 ? N : b.Force(N)) + "," + Number(f.h[s - 1]) + "\r\n";
    }
  }
  t += "*FramName\r\n" + name + "*FramModl\r\n" + model + "*FrMaData\r\n" + levels + "*FrMaCord\r\n" + cord +
       "*FrElData\r\n" + data + "*FrElType\r\n" + type + "*FrElStif\r\n" + stif + "*FrElEnlr1\r\n" + enlr +
       "*FrElPDlt\r\n" + pdlt;
  Lines(t, {"*ModeDamp1", "1,6,0.0", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveData",
            "1,2,ELCENTRO,3,0.0,0.0,0.0,0.7,0.0", "*WaveTime", "1,0.0,3.0,0.01,1,0.0,3.0,0.01", "*CaseWave", "1,1,1"});
  return t;
}

// Freedoms X1, X2, Y1, Y2, rotation 1, 2: a spring along X at y moves with X - (y - yc) rotation of
// each floor, one along Y at x with Y + (x - xc) rotation.
Hand HandTurning(const TurningFloors& b) {
  Hand h;
  const size_t N = 6;
  h.K.assign(N * N, 0.0);
  for (int d = 0; d < 3; ++d)
    for (int f = 0; f < 2; ++f) {
      h.m.push_back(b.Force(d == 0 ? b.wx[f] : d == 1 ? b.wy[f]
                                                      : b.inertia[f]) *
                    core::FLOOR_MASS_FACTOR);
      h.influence.push_back(d == 0 ? 1.0 : d == 1 ? 0.7
                                                  : 0.0);
    }
  for (const TurningFrame& f : b.frames) {
    for (int s = 0; s < 2; ++s) {
      double above = 0.0;
      for (int g = s; g < 2; ++g) above += f.direction == 1 ? b.wx[g] : b.wy[g];
      const double load = f.N[s] < 0.0 ? -f.N[s] * b.Force(above) : b.Force(f.N[s]);
      const double height = f.h[s] > 0.0 ? f.h[s] : b.level[s] - (s > 0 ? b.level[s - 1] : 0.0);
      const double k = b.Force(f.k[s]) * f.factor[s] - load / height;
      std::vector<double> r(N, 0.0);
      for (auto [floor, sign] : {std::pair{s, 1.0}, std::pair{s - 1, -1.0}}) {
        if (floor < 0) continue;
        const size_t u = static_cast<size_t>(floor);
        if (f.direction == 1) {
          r[u] += sign;
          r[4 + u] -= sign * (f.at - b.yc[u]);
        } else {
          r[2 + u] += sign;
          r[4 + u] += sign * (f.at - b.xc[u]);
        }
      }
      for (size_t i = 0; i < N; ++i)
        for (size_t c = 0; c < N; ++c) h.K[c * N + i] += k * r[i] * r[c];
    }
  }
  return h;
}

class PDeltaTurning : public testing::TestWithParam<TurningFloors> {};

// Each frame loses its load over its height at its own line in plan, whether its springs go
// through its levels or one by one: the stored stiffness, the periods and the largest response
// under the record in X and Y against the hand matrix.
TEST_P(PDeltaTurning, FramesLoseTheirLoadAtTheirLines) {
  const TurningFloors& b = GetParam();
  Chain chain(Chain::FromText{}, "pdturn", TurningText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();
  const Hand h = HandTurning(b);
  ExpectHandMatrix(store, h, 1e-9, 0.01, 3.0, 1e-12);
}

TurningFloors Turning(const char* name, bool tf) {
  TurningFloors b;
  b.name = name;
  b.tf = tf;
  b.level[0] = 370.0;
  b.level[1] = 700.0;
  b.xc[0] = 120.0;
  b.xc[1] = -60.0;
  b.yc[0] = -80.0;
  b.yc[1] = 45.0;
  b.wx[0] = 4600.0;
  b.wx[1] = 3300.0;
  b.wy[0] = 4100.0;
  b.wy[1] = 3700.0;
  b.inertia[0] = 6.1e7;
  b.inertia[1] = 4.4e7;
  b.frames = {{1, 0, 520.0, {420.0, 260.0}, {1.1, 0.9}, {-0.7, 3900.0}, {0.0, 310.0}},
              {1, 1, -450.0, {380.0, 240.0}, {0.95, 1.2}, {5200.0, -0.5}, {355.0, 0.0}},
              {2, 0, 610.0, {700.0, 450.0}, {1.05, 0.85}, {-1.2, -0.9}, {0.0, 0.0}}};
  return b;
}

INSTANTIATE_TEST_SUITE_P(PDeltaChain, PDeltaTurning,
                         testing::Values(Turning("TurningInKn", false), Turning("TurningInTf", true)),
                         [](const testing::TestParamInfo<TurningFloors>& info) { return std::string(info.param.name); });

// ---- a flexural-shear column ------------------------------------------------------------------------

// One storey of a cantilever column in X: a flexural-shear member (E, I, G, A') from the floor
// below, with a shear spring attached to it when `spring` is above 0; the P-delta N and h of the
// member and the N of the spring (h 0: the storey's height).
struct FlexStorey {
  double height, weight, E, I, G, A, spring;
  double memberN, memberH, springN;
};
struct FlexColumn {
  const char* name;
  bool tf = false;
  std::vector<FlexStorey> storeys;
  double Force(double kN) const { return tf ? kN / kGravity : kN; }
  double Above(size_t i) const {
    double w = 0.0;
    for (size_t j = i; j < storeys.size(); ++j) w += storeys[j].weight;
    return Force(w);
  }
  double Load(size_t i, double N, double h) const {
    const double load = N < 0.0 ? -N * Above(i) : Force(N);
    return -load / (h > 0.0 ? h : storeys[i].height);
  }
};

void PrintTo(const FlexColumn& c, std::ostream* os) { *os << c.name; }

std::string FlexText(const FlexColumn& c) {
  const size_t n = c.storeys.size();
  size_t elements = n;
  for (const FlexStorey& s : c.storeys) elements += s.spring > 0.0 ? 1 : 0;
  const std::string N = std::to_string(n);
  std::string t;
  Lines(t, {"*Titl", std::string("1,") + c.name, "*Unit", c.tf ? "1" : "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", N,
            "*FlorElem", N, "*Fram", "1,0", "*FramMaEl", "1,1,1," + N + "," + std::to_string(elements), "*Wave", "1",
            "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Modl", "0,0,0,0,1", "*Eign", "1", "*Damp", "11,0",
            "*Resp", "2,4,0,0,0,0,0,0", "*FlorName"});
  double level = 0.0;
  std::string heights, weights, fe;
  for (size_t i = 1; i <= n; ++i) {
    const FlexStorey& s = c.storeys[i - 1];
    const std::string k = std::to_string(i) + "," + std::to_string(i) + ",";
    Lines(t, {k + "F" + std::to_string(i)});
    level += s.height;
    heights += k + std::to_string(i) + "," + Number(level) + "\r\n";
    weights += k + Number(c.Force(s.weight)) + "," + Number(c.Force(s.weight)) + ",0.0\r\n";
    fe += k + std::to_string(i - 1) + "," + std::to_string(i) + ",0\r\n";
  }
  t += "*FlorHeig\r\n" + heights + "*FlorWeig\r\n" + weights + "*FlElData\r\n" + fe;
  Lines(t, {"*FramName", "1,1,1,X1", "*FramModl", "1,1,1,1,0", "*FrMaData"});
  for (size_t i = 1; i <= n; ++i) Lines(t, {"1,1,1," + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i)});
  std::string data, model, type, eb, es, stif, pdlt;
  size_t next = n;
  for (size_t i = 1; i <= n; ++i) {
    const FlexStorey& s = c.storeys[i - 1];
    const std::string e = "1,1,1," + std::to_string(i) + "," + std::to_string(i) + ",";
    const std::string ends =
        std::to_string(i) + "," + (i == 1 ? std::string("-1") : std::to_string(i - 1)) + "," + std::to_string(i) + ",1";
    data += e + ends + "\r\n";
    type += e + "0,0\r\n";
    eb += e + Number(c.Force(s.E)) + "," + Number(s.I) + "\r\n";
    es += e + Number(c.Force(s.G)) + "," + Number(s.A) + ",0.0,0.0\r\n";
    pdlt += e + Number(s.memberN < 0.0 ? s.memberN : c.Force(s.memberN)) + "," + Number(s.memberH) + "\r\n";
    if (s.spring > 0.0) {
      ++next;
      const std::string a = "1,1,1," + std::to_string(next) + "," + std::to_string(next) + ",";
      data += a + ends + "\r\n";
      model += a + "10," + std::to_string(i) + "\r\n";
      type += a + "0,0\r\n";
      stif += a + Number(c.Force(s.spring)) + "\r\n";
      pdlt += a + Number(s.springN < 0.0 ? s.springN : c.Force(s.springN)) + ",0.0\r\n";
    }
  }
  t += "*FrElData\r\n" + data + (model.empty() ? "" : "*FrElModl\r\n" + model) + "*FrElType\r\n" + type +
       (stif.empty() ? "" : "*FrElStif\r\n" + stif) + "*FrEBStif\r\n" + eb + "*FrESStif\r\n" + es +
       "*FrElPDlt\r\n" + pdlt;
  Lines(t, {"*ModeDamp1", "1," + N + ",0.0", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
            "1,0.0,3.0,0.01,1,0.0,3.0,0.01", "*CaseWave", "1,1,1"});
  return t;
}

// The column's lateral stiffness at its floors by the unit-load method (the flexibility is the
// integral of M_i M_j / EI plus V_i V_j / GA over the height, GA a storey's member G A' plus its
// spring times the storey's height), inverted; then each storey loses -N/h of its member and of
// its spring between its two floors.
Hand HandFlex(const FlexColumn& c) {
  const size_t n = c.storeys.size();
  std::vector<double> H(n + 1, 0.0);
  for (size_t s = 0; s < n; ++s) H[s + 1] = H[s] + c.storeys[s].height;
  std::vector<double> f(n * n, 0.0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) {
      const double hi = H[i + 1], hj = H[j + 1];
      auto primitive = [&](double z) { return hi * hj * z - (hi + hj) * z * z / 2.0 + z * z * z / 3.0; };
      for (size_t s = 0; s < n; ++s) {
        const FlexStorey& st = c.storeys[s];
        const double bottom = H[s], top = std::min(H[s + 1], std::min(hi, hj));
        if (top <= bottom) continue;
        const double EI = c.Force(st.E) * st.I, GA = c.Force(st.G) * st.A + c.Force(st.spring) * st.height;
        f[j * n + i] += (primitive(top) - primitive(bottom)) / EI + (top - bottom) / GA;
      }
    }
  Hand h;
  h.K.assign(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) h.K[i * n + i] = 1.0;
  for (size_t col = 0; col < n; ++col) {
    const double pivot = f[col * n + col];
    for (size_t j = 0; j < n; ++j) {
      f[j * n + col] /= pivot;
      h.K[j * n + col] /= pivot;
    }
    for (size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      const double factor = f[col * n + r];
      for (size_t j = 0; j < n; ++j) {
        f[j * n + r] -= factor * f[j * n + col];
        h.K[j * n + r] -= factor * h.K[j * n + col];
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const FlexStorey& s = c.storeys[i];
    const double k = c.Load(i, s.memberN, s.memberH) + (s.spring > 0.0 ? c.Load(i, s.springN, 0.0) : 0.0);
    h.K[i * n + i] += k;
    if (i > 0) {
      h.K[(i - 1) * n + (i - 1)] += k;
      h.K[i * n + (i - 1)] -= k;
      h.K[(i - 1) * n + i] -= k;
    }
    h.m.push_back(c.Force(s.weight) * core::FLOOR_MASS_FACTOR);
    h.influence.push_back(1.0);
  }
  return h;
}

class PDeltaFlexural : public testing::TestWithParam<FlexColumn> {};

// The condensed lateral stiffness of the members and the loads' springs between the floors: the
// stored stiffness, the periods and the largest response against the hand matrix.
TEST_P(PDeltaFlexural, MembersAndTheirSpringsLoseTheirLoads) {
  const FlexColumn& c = GetParam();
  Chain chain(Chain::FromText{}, "pdflex", FlexText(c));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();
  const Hand h = HandFlex(c);
  ExpectHandMatrix(store, h, 1e-8, 0.01, 3.0, 0.0);
}

FlexColumn Flex(const char* name, bool tf) {
  FlexColumn c;
  c.name = name;
  c.tf = tf;
  c.storeys = {{340.0, 1470.0, 2800.0, 8.0e6, 0.37 * 2800.0, 3000.0, 0.0, -1.2, 0.0, 0.0},
               {415.0, 1130.0, 2450.0, 5.5e6, 0.41 * 2450.0, 2600.0, 180.0, 900.0, 380.0, -0.6},
               {300.0, 860.0, 2300.0, 4.0e6, 0.4 * 2300.0, 2100.0, 0.0, -1.4, 330.0, 0.0}};
  return c;
}

INSTANTIATE_TEST_SUITE_P(PDeltaChain, PDeltaFlexural, testing::Values(Flex("ColumnInKn", false), Flex("ColumnInTf", true)),
                         [](const testing::TestParamInfo<FlexColumn>& info) { return std::string(info.param.name); });

// ---- multi-shear-spring elements and the base ------------------------------------------------------

// A floor with its centre, weights and inertia; an elastic multi-shear-spring element from the
// floor below (or the base) to `upper`, placed at (x, y), with its "*MuSSPDlt" N and h; a base
// spring of the sway (direction 1 or 2, at (dx, dy) from the base's centre) or a base
// multi-shear-spring element (direction 0, at (dx, dy)), with its P-delta N and h.
struct PlanFloor {
  double level, xc, yc, weightX, weightY, inertia;
};
struct Column {
  int upper;
  double angle, x, y, stiffness, N, h;
  double factor = 1.0;    // "*MuSSEnlr1"
  double strength = 0.0;  // above 0: bilinear (rule 1) at this strength, second slope 0.05
};
struct BaseSpring {
  int direction;
  double dx, dy, stiffness, N, h;
  double factor = 1.0;  // "*SwayEnlr1", "*BMSSEnlr1"
  double angle = 0.0;   // of a base multi-shear spring, which turns its springs alone
};

struct Plan {
  const char* name;
  bool tf = false;
  bool pdelta = true;
  std::vector<PlanFloor> floors;
  std::vector<Column> columns;
  double baseX = 0.0, baseY = 0.0, baseWeightX = 0.0, baseWeightY = 0.0, baseInertia = 0.0;
  bool turning = false;
  std::vector<BaseSpring> base;
  double waveY = 0.0;  // the record's scale in Y (X takes 1)
  double Force(double kN) const { return tf ? kN / kGravity : kN; }
  bool HasBase() const { return !base.empty(); }
  bool Has(int direction) const {
    return std::any_of(base.begin(), base.end(), [&](const BaseSpring& s) { return s.direction == direction; });
  }
  bool SwayX() const { return Has(1) || Has(0); }
  bool SwayY() const { return Has(2) || Has(0); }
  // The weight carried by the storey below floor f (from 1) in X or Y, and by the whole building.
  double Above(int f, int d) const {
    double w = 0.0;
    for (size_t j = static_cast<size_t>(f - 1); j < floors.size(); ++j)
      w += d == 1 ? floors[j].weightX : floors[j].weightY;
    return Force(w);
  }
  double Total(int d) const { return Above(1, d) + Force(d == 1 ? baseWeightX : baseWeightY); }
};

void PrintTo(const Plan& b, std::ostream* os) { *os << b.name; }

std::string PlanText(const Plan& b) {
  const int F = static_cast<int>(b.floors.size());
  const std::string n = std::to_string(F);
  int sx = 0, sy = 0, bm = 0;
  for (const BaseSpring& s : b.base) (s.direction == 1 ? sx : s.direction == 2 ? sy
                                                                               : bm)++;
  std::string t;
  Lines(t, {"*Titl", std::string("1,") + b.name, "*Unit", b.tf ? "1" : "0", "*Disp",
            std::string("1,1,1,") + (b.SwayX() ? "1" : "0") + "," + (b.SwayY() ? "1" : "0") + "," +
                (b.turning ? "1" : "0") + ",0,0",
            "*Flor", n, "*FlorElem", n, "*MuSS", std::to_string(b.columns.size())});
  for (size_t e = 1; e <= b.columns.size(); ++e)
    Lines(t, {"*MuSSShSp", std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(4 + e % 3)});
  if (bm > 0) {
    Lines(t, {"*BaseMuSS", std::to_string(bm)});
    for (int e = 1; e <= bm; ++e) Lines(t, {"*BMSSShSp", std::to_string(e) + "," + std::to_string(e) + ",6"});
  }
  if (sx + sy > 0) Lines(t, {"*Sway", std::to_string(sx) + "," + std::to_string(sy)});
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Modl",
            std::string("0,0,0,0,") + (b.pdelta ? "1" : "0"), "*Eign", "1", "*Damp", "11,0", "*Resp",
            std::any_of(b.columns.begin(), b.columns.end(), [](const Column& c) { return c.strength > 0.0; })
                ? "3,4,0,0,0,0,0,0"
                : "2,4,0,0,0,0,0,0"});
  std::string name, height, cord, weight, fe;
  for (int f = 1; f <= F; ++f) {
    const PlanFloor& fl = b.floors[static_cast<size_t>(f - 1)];
    const std::string k = std::to_string(f) + "," + std::to_string(f) + ",";
    name += k + "F" + std::to_string(f) + "\r\n";
    height += k + std::to_string(f) + "," + Number(fl.level) + "\r\n";
    cord += k + "0,0," + Number(fl.xc) + "," + Number(fl.yc) + "\r\n";
    weight += k + Number(b.Force(fl.weightX)) + "," + Number(b.Force(fl.weightY)) + "," +
              Number(b.Force(fl.inertia)) + "\r\n";
    fe += k + std::to_string(f - 1) + "," + std::to_string(f) + ",0\r\n";
  }
  t += "*FlorName\r\n" + name + "*FlorHeig\r\n" + height + "*FlorCord\r\n" + cord + "*FlorWeig\r\n" + weight +
       "*FlElData\r\n" + fe;
  std::string data, ecord, type, stif, enlr, pdlt, yield;
  for (size_t e = 1; e <= b.columns.size(); ++e) {
    const Column& c = b.columns[e - 1];
    const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
    data += k + std::to_string(c.upper) + "," + std::to_string(c.upper - 1) + "," + std::to_string(c.upper) + ",2\r\n";
    ecord += k + Number(c.angle) + ",0,0," + Number(c.x) + "," + Number(c.y) + "\r\n";
    type += k + (c.strength > 0.0 ? "1,1" : "0,0") + "\r\n";
    stif += k + Number(b.Force(c.stiffness)) + "\r\n";
    enlr += k + Number(c.factor) + "\r\n";
    pdlt += k + Number(c.N < 0.0 ? c.N : b.Force(c.N)) + "," + Number(c.h) + "\r\n";
    if (c.strength > 0.0)
      yield += "*MuSSYild\r\n" + k + Number(b.Force(c.strength)) + "\r\n*MuSSPlas\r\n" + k + "0.05,0.0,0.4\r\n";
  }
  t += "*MuSSData\r\n" + data + "*MuSSCord\r\n" + ecord + "*MuSSType\r\n" + type + "*MuSSStif\r\n" + stif +
       "*MuSSEnlr1\r\n" + enlr + "*MuSSPDlt\r\n" + pdlt + yield;
  if (b.HasBase()) {
    Lines(t, {"*BaseCord", "0,0," + Number(b.baseX) + "," + Number(b.baseY), "*BaseWeig",
              Number(b.Force(b.baseWeightX)) + "," + Number(b.Force(b.baseWeightY)) + "," +
                  Number(b.Force(b.baseInertia)) + ",0,0"});
    int j[3] = {0, 0, 0};
    for (const BaseSpring& s : b.base) {
      const std::string num = std::to_string(++j[s.direction]);
      const std::string N = Number(s.N < 0.0 ? s.N : b.Force(s.N));
      if (s.direction == 0) {
        const std::string k = num + "," + num + ",";
        Lines(t, {"*BMSSCord", k + Number(s.angle) + ",0,0," + Number(b.baseX + s.dx) + "," + Number(b.baseY + s.dy), "*BMSSType",
                  k + "0,0", "*BMSSStif", k + Number(b.Force(s.stiffness)), "*BMSSEnlr1", k + Number(s.factor),
                  "*BMSSPDlt", k + N + "," + Number(s.h)});
      } else {
        const std::string k = std::to_string(s.direction) + "," + num + "," + num + ",";
        Lines(t, {"*SwayCord", k + "2,0.0,0,0," + Number(b.baseX + s.dx) + "," + Number(b.baseY + s.dy) + ",0,0,0,0",
                  "*SwayType", k + "0,0", "*SwayStif", k + Number(b.Force(s.stiffness)), "*SwayEnlr1",
                  k + Number(s.factor), "*SwayPDlt", k + N + "," + Number(s.h)});
      }
    }
  }
  Lines(t, {"*ModeDamp1", "1," + std::to_string(3 * F + 5) + ",0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0"});
  if (b.waveY != 0.0) Lines(t, {"1,2,ELCENTRO,3,0.0,0.0,0.0," + Number(b.waveY) + ",0.0"});
  Lines(t, {"*WaveTime", "1,0.0,4.0,0.005,1,0.0,4.0,0.005", "*CaseWave", "1,1,1"});
  return t;
}

// The matrices in absolute freedoms (periods do not depend on the freedoms' choice): the floors'
// X, then Y, then rotation, then the base's X, Y and rotation as present.
struct PlanHand {
  size_t floorsOrder = 0, order = 0;
  std::vector<double> m, K;  // K column-major
};

PlanHand HandPlan(const Plan& b) {
  const int F = static_cast<int>(b.floors.size());
  PlanHand h;
  const int bx = b.SwayX() ? 3 * F : -1;
  const int by = b.SwayY() ? 3 * F + (b.SwayX() ? 1 : 0) : -1;
  const int br = b.turning ? 3 * F + (b.SwayX() ? 1 : 0) + (b.SwayY() ? 1 : 0) : -1;
  h.floorsOrder = static_cast<size_t>(3 * F);
  h.order = h.floorsOrder + (bx >= 0) + (by >= 0) + (br >= 0);
  const size_t N = h.order;
  for (int d = 0; d < 3; ++d)
    for (const PlanFloor& f : b.floors)
      h.m.push_back(b.Force(d == 0 ? f.weightX : d == 1 ? f.weightY
                                                        : f.inertia) *
                    core::FLOOR_MASS_FACTOR);
  if (bx >= 0) h.m.push_back(b.Force(b.baseWeightX) / 980.0);
  if (by >= 0) h.m.push_back(b.Force(b.baseWeightY) / 980.0);
  if (br >= 0) h.m.push_back(b.Force(b.baseInertia) / 980.0);
  h.K.assign(N * N, 0.0);
  auto addRow = [&](const std::vector<double>& r, double k) {
    for (size_t i = 0; i < N; ++i)
      for (size_t j = 0; j < N; ++j) h.K[j * N + i] += k * r[i] * r[j];
  };
  // A point (x, y) of floor f (0: the base) moving in X (1) or Y (2).
  auto point = [&](std::vector<double>& r, int f, int d, double x, double y, double sign) {
    auto add = [&](int at, double v) {
      if (at >= 0) r[static_cast<size_t>(at)] += v;
    };
    if (f < 1) {
      add(d == 1 ? bx : by, sign);
      add(br, sign * (d == 1 ? -(y - b.baseY) : x - b.baseX));
      return;
    }
    const PlanFloor& fl = b.floors[static_cast<size_t>(f - 1)];
    add((d == 1 ? 0 : F) + f - 1, sign);
    add(2 * F + f - 1, sign * (d == 1 ? -(y - fl.yc) : x - fl.xc));
  };
  for (const Column& c : b.columns) {
    double k = b.Force(c.stiffness);
    if (b.pdelta) {
      const double load = c.N < 0.0 ? -c.N * (b.Above(c.upper, 1) + b.Above(c.upper, 2)) / 2.0 : b.Force(c.N);
      const double height = c.h > 0.0 ? c.h
                                      : b.floors[static_cast<size_t>(c.upper - 1)].level -
                                            (c.upper > 1 ? b.floors[static_cast<size_t>(c.upper - 2)].level : 0.0);
      k -= load / height;
    }
    for (int d = 1; d <= 2; ++d) {
      std::vector<double> r(N, 0.0);
      point(r, c.upper, d, c.x, c.y, 1.0);
      point(r, c.upper - 1, d, c.x, c.y, -1.0);
      addRow(r, k);
    }
  }
  for (const BaseSpring& s : b.base) {
    double pd = 0.0;
    if (b.pdelta && s.h > 0.0) {
      const double load = s.N >= 0.0         ? b.Force(s.N)
                          : s.direction == 0 ? -s.N * (b.Total(1) + b.Total(2)) / 2.0
                                             : -s.N * b.Total(s.direction);
      pd = -load / s.h;
    }
    for (int d = 1; d <= 2; ++d) {
      if (s.direction != 0 && s.direction != d) continue;
      std::vector<double> r(N, 0.0);
      point(r, 0, d, b.baseX + s.dx, b.baseY + s.dy, 1.0);
      addRow(r, b.Force(s.stiffness) + pd);
    }
  }
  return h;
}

// Periods of K x = w2 M x, M diagonal.
std::vector<double> SubPeriods(const PlanHand& h, size_t order) {
  std::vector<double> m(h.m.begin(), h.m.begin() + std::ptrdiff_t(order)), K;
  for (size_t j = 0; j < order; ++j)
    for (size_t i = 0; i < order; ++i) K.push_back(h.K[j * h.order + i]);
  return chaintest::Periods(m, K);
}

class PDeltaPlan : public testing::TestWithParam<Plan> {};

// The floors' stiffness the eigenvalue program stores, the periods of the floors on a fixed base
// and those of the whole structure against the hand matrices: each element loses N / h in X and Y
// at its place in plan, as its own stiffness acts there.
TEST_P(PDeltaPlan, ElementsAndBaseSpringsLoseTheirLoadOverTheirHeight) {
  const Plan& b = GetParam();
  Chain chain(Chain::FromText{}, "pdplan", PlanText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const Chain::Store store = chain.ReadStore();
  const PlanHand h = HandPlan(b);
  const size_t nf = h.floorsOrder;
  ASSERT_EQ(store.stiffness.size(), nf * nf);
  double scale = 0.0;
  for (double k : h.K) scale = std::max(scale, std::fabs(k));
  for (size_t j = 0; j < nf; ++j)
    for (size_t i = 0; i < nf; ++i)
      EXPECT_NEAR(store.stiffness[j * nf + i], h.K[j * h.order + i], 1e-9 * scale) << "entry " << i << "," << j;
  const std::vector<double> fixed = SubPeriods(h, nf);
  ASSERT_EQ(store.periods.size(), fixed.size());
  for (size_t i = 0; i < fixed.size(); ++i)
    EXPECT_NEAR(store.periods[i], fixed[i], 1e-6 * fixed[i]) << "mode " << i + 1;
  if (b.HasBase()) {
    const std::vector<double> all = SubPeriods(h, h.order);
    ASSERT_EQ(store.allPeriods.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_NEAR(store.allPeriods[i], all[i], 1e-6 * all[i]) << "mode " << i + 1 << " of the whole structure";
  }
}

std::vector<PlanFloor> TwoFloors() {
  return {{360.0, 40.0, -25.0, 4200.0, 3700.0, 5.2e7}, {700.0, -15.0, 30.0, 3100.0, 3500.0, 4.1e7}};
}

Plan Storeys(const char* name, bool tf) {
  Plan b;
  b.name = name;
  b.tf = tf;
  b.floors = TwoFloors();
  b.columns = {{1, 0.0, -300.0, -200.0, 180.0, -1.1, 0.0},
               {1, 30.0, 350.0, 150.0, 240.0, 2600.0, 340.0},
               {1, 0.0, 120.0, 420.0, 150.0, -0.7, 380.0},
               {2, 0.0, -280.0, 260.0, 120.0, -1.3, 0.0},
               {2, 60.0, 310.0, -240.0, 160.0, 1900.0, 0.0}};
  return b;
}

Plan OnBase(const char* name, bool tf, bool turning) {
  Plan b = Storeys(name, tf);
  b.baseX = 25.0;
  b.baseY = -10.0;
  b.baseWeightX = 5200.0;
  b.baseWeightY = 4900.0;
  b.baseInertia = 9.5e7;
  b.turning = turning;
  b.base = {{1, 0.0, 320.0, 900.0, -0.6, 45.0},
            {1, 0.0, -280.0, 700.0, 3000.0, 60.0},
            {1, 0.0, 0.0, 500.0, -0.4, 0.0},  // no height: no P-delta
            {2, 410.0, 0.0, 1100.0, -0.5, 50.0},
            {0, -350.0, 260.0, 800.0, -0.3, 35.0},
            {0, 300.0, -330.0, 600.0, 2500.0, 40.0},
            {0, 120.0, 180.0, 450.0, 1500.0, 0.0}};  // no height: no P-delta
  b.base[4].angle = 40.0;
  return b;
}

Plan PlanOff() {
  Plan b = OnBase("SwitchedOff", false, true);
  b.pdelta = false;
  return b;
}

INSTANTIATE_TEST_SUITE_P(PDeltaChain, PDeltaPlan,
                         testing::Values(Storeys("FloorsInKn", false), Storeys("FloorsInTf", true),
                                         OnBase("SwayingBase", false, false), OnBase("TurningBaseInTf", true, true),
                                         PlanOff()),
                         [](const testing::TestParamInfo<Plan>& info) { return std::string(info.param.name); });

// The same plan with its loads written as elements of their own beside the loaded ones, of stiffness
// N/h and factor -1, and the switch off.
Plan LeaningTwin(const Plan& b) {
  Plan t = b;
  t.pdelta = false;
  auto above = [&](int f, int d) {
    double w = 0.0;
    for (size_t j = static_cast<size_t>(f - 1); j < b.floors.size(); ++j)
      w += d == 1 ? b.floors[j].weightX : b.floors[j].weightY;
    return w;
  };
  for (const Column& c : b.columns) {
    const double load = c.N < 0.0 ? -c.N * (above(c.upper, 1) + above(c.upper, 2)) / 2.0 : c.N;
    const double height =
        c.h > 0.0 ? c.h
                  : b.floors[size_t(c.upper - 1)].level - (c.upper > 1 ? b.floors[size_t(c.upper - 2)].level : 0.0);
    Column lean{c.upper, c.angle, c.x, c.y, load / height, 0.0, 0.0};
    lean.factor = -1.0;
    t.columns.push_back(lean);
  }
  const double total[3] = {0.0, above(1, 1) + b.baseWeightX, above(1, 2) + b.baseWeightY};
  for (const BaseSpring& s : b.base) {
    if (s.h <= 0.0) continue;
    const double load = s.N >= 0.0 ? s.N : -s.N * (s.direction == 0 ? (total[1] + total[2]) / 2.0 : total[s.direction]);
    BaseSpring lean{s.direction, s.dx, s.dy, load / s.h, 0.0, 0.0};
    lean.factor = -1.0;
    lean.angle = s.angle;
    t.base.push_back(lean);
  }
  return t;
}

// A table of the CSV export's time histories, by file name: its rows.
std::map<std::string, std::vector<std::vector<double>>> FloorHistories(const Chain& c) {
  std::map<std::string, std::vector<std::vector<double>>> tables;
  const std::string folder = c.data + "/History(1)";
  for (const std::string& name : plat::ListDirectory(folder))
    if (name.rfind("Fl-", 0) == 0) tables[name] = chaintest::HistoryRows(folder + "/" + name, 1);
  tables["Energy.csv"] = chaintest::HistoryRows(folder + "/Energy.csv", 0);
  return tables;
}

class PDeltaPlanResponse : public testing::TestWithParam<Plan> {};

// The response of the loaded plan, its elements yielding, against the same plan with the loads
// written as elements: the largest displacement of every freedom, every printed floor history and
// the input and kinetic energies agree, and so do the warnings. The loads' force enters the
// restoring force at every rebuild through the base mapping as the leaning elements' forces do.
// Where weak columns lean over, the loads' work dwarfs the ground's: a balance that took the
// running sum of that work, each step's end alone, warned of an energy balance open by 445025 %
// of the input at a step of 0.005 s (89276 % at 0.001 s) where the leaning elements' run closed.
TEST_P(PDeltaPlanResponse, LoadsActAsLeaningElements) {
  const Plan& b = GetParam();
  Chain run(Chain::FromText{}, "pdplan", PlanText(b));
  Chain twin(Chain::FromText{}, "pdlean", PlanText(LeaningTwin(b)));
  for (Chain* c : {&run, &twin}) {
    ASSERT_NO_FATAL_FAILURE(c->RunThroughResponse());
    std::string out;
    ASSERT_EQ(c->Run(CHAIN_CSV_EXPORT, "'" + c->data + "'", &out), 0) << out;
  }
  EXPECT_EQ(run.Warnings(), twin.Warnings());
  const Chain::Store a = run.ReadStore(), t = twin.ReadStore();
  ASSERT_EQ(a.maxDisplacement.size(), t.maxDisplacement.size());
  ASSERT_FALSE(a.maxDisplacement.empty());
  for (size_t i = 0; i < a.maxDisplacement.size(); ++i)
    EXPECT_NEAR(a.maxDisplacement[i], t.maxDisplacement[i], 1e-6 * std::fabs(t.maxDisplacement[i]) + 1e-12)
        << "freedom " << i + 1;
  const auto mine = FloorHistories(run), theirs = FloorHistories(twin);
  ASSERT_EQ(mine.size(), theirs.size());
  ASSERT_GT(mine.size(), 1u);
  for (const auto& [name, rows] : mine) {
    SCOPED_TRACE(name);
    const auto& other = theirs.at(name);
    ASSERT_EQ(rows.size(), other.size());
    ASSERT_GT(rows.size(), 100u);
    // The energy table: the input, kinetic and damping energies (the strain energy counts the
    // loads' work apart). The loads' work summed from each step's end power once left the
    // damping energy 1 % of its own largest off the leaning elements' run, 38 % where the
    // storeys lean over.
    const size_t columns = name == "Energy.csv" ? 4 : rows[0].size();
    for (size_t c = 1; c < columns; ++c) {
      double largest = 0.0, gap = 0.0;
      for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_TRUE(std::isfinite(rows[r][c]));
        largest = std::max(largest, std::fabs(other[r][c]));
        gap = std::max(gap, std::fabs(rows[r][c] - other[r][c]));
      }
      EXPECT_LE(gap, 1e-4 * largest) << "column " << c;
    }
  }
}

Plan YieldingPlan(const char* name, bool tf, bool turning, double strength) {
  Plan b = OnBase(name, tf, turning);
  b.waveY = 0.8;
  const double strengths[] = {0.95, 1.2, 0.8, 0.7, 0.85};
  for (size_t e = 0; e < b.columns.size(); ++e) b.columns[e].strength = strength * strengths[e % 5];
  return b;
}

INSTANTIATE_TEST_SUITE_P(PDeltaChain, PDeltaPlanResponse,
                         testing::Values(YieldingPlan("SwayingBaseInKn", false, false, 300.0),
                                         YieldingPlan("TurningBaseInTf", true, true, 260.0),
                                         YieldingPlan("LeaningOver", false, false, 100.0)),
                         [](const testing::TestParamInfo<Plan>& info) { return std::string(info.param.name); });

// ---- the printed histories and energies ------------------------------------------------------------

// Two X storeys. Elastic ones whose loads take a third of their springs, or yielding ones whose
// third slope (0.02 of the first) the load turns negative; undamped or with modal damping.
Frames Loaded(const char* name, bool tf, bool yielding, double damping) {
  Frames b;
  b.name = name;
  b.tf = tf;
  b.Y = false;
  b.damping = damping;
  b.end = 5.0;
  b.step = 0.002;
  if (yielding) {
    b.storeys = {{350.0, 4000.0, 4000.0, 300.0, 300.0, 5250.0, 350.0, 0.0, 0.0},
                 {330.0, 3000.0, 3000.0, 200.0, 200.0, -1.5, 0.0, 0.0, 0.0}};
    b.crack = 0.05;
    b.yield = 0.1;
    b.ratio2 = 0.35;
    b.ratio3 = 0.02;
  } else {
    b.storeys = {{350.0, 4000.0, 4000.0, 300.0, 300.0, 35000.0, 350.0, 0.0, 0.0},
                 {330.0, 3000.0, 3000.0, 200.0, 200.0, -6.6, 0.0, 0.0, 0.0}};
  }
  return b;
}

class PDeltaHistories : public testing::TestWithParam<Frames> {};

// The same building run twice: with the loads switched on, and with them written as elastic
// elements of stiffness -N/h beside the storeys, which give their force themselves. Every
// printed drift and energy must agree, the load's work in the first run taking the place of the
// leaning elements' strain energy in the second; at every rebuild of a yielding storey the load's
// force must enter the restoring force as the leaning elements' force does. Without damping the
// damping energy printed (the balance) stays near zero, while the loads' work is a sizeable share
// of the input: a balance that left it out, or took it twice, shows.
//
// Against an integration of the printed motion by hand: the input energy by the trapezoid of the
// ground's power, the kinetic energy half v'Mv, the storeys' strain energy half k d^2 (elastic
// storeys), the loads' work half (-N/h) d^2 and the damping forces' work by the trapezoid of
// v'Cv from rest. What the printed input leaves after the printed kinetic, damping and strain
// energies is the loads' work to the printed digits at every step: the loads' stiffness never
// changes, so their work is exact where the input and kinetic energies, sums of each step's end
// power, are first order in the step. A sum of the loads' end power too put what it missed of
// their work, up to 0.4 % of the input here at a step of 0.002 s, into the printed damping
// energy, which then lay further from the damping forces' work than the leaning elements' run's.
TEST_P(PDeltaHistories, LoadsActAsLeaningElements) {
  const Frames& b = GetParam();
  Frames leaning = b;
  leaning.leaning = true;
  const int n = static_cast<int>(b.n());
  const chaintest::StoreyRun run = chaintest::RunStoreys("pdhist", FramesText(b), n);
  const chaintest::StoreyRun twin = chaintest::RunStoreys("pdlean", FramesText(leaning), n);
  ASSERT_TRUE(run.ran);
  ASSERT_TRUE(twin.ran);
  EXPECT_EQ(run.warnings, std::vector<std::string>{});
  const size_t steps = run.energy.size();
  ASSERT_GT(steps, 10u);
  ASSERT_EQ(twin.energy.size(), steps);
  // On a swaying base the stored matrices take the base freedom too, which the floors' printed
  // motion leaves out: the hand sums are of the fixed buildings.
  const bool hand = !b.Sway();
  if (hand) {
    ASSERT_EQ(run.ground.size(), steps);
    ASSERT_EQ(run.store.order, n);
  }
  double largest = 0.0, peakDrift = 0.0;
  for (size_t t = 0; t < steps; ++t) {
    largest = std::max(largest, run.energy[t][1]);
    for (size_t i = 0; i < b.n(); ++i) peakDrift = std::max(peakDrift, std::fabs(run.drift[i][t]));
  }
  ASSERT_GT(largest, 0.0);
  ASSERT_TRUE(std::isfinite(peakDrift));
  // The hand sums (force unit times cm until printed), from rest.
  const auto velocityForm = [&](const std::vector<double>& A, size_t t) {
    return chaintest::VelocityForm(run.velocity, A, t);
  };
  const auto groundPower = [&](size_t t) {
    double p = 0.0;
    for (size_t i = 0; i < b.n(); ++i) p -= run.store.mass[i * b.n() + i] * run.velocity[i][t] * run.ground[t];
    return p;
  };
  double input = hand ? b.step * groundPower(0) / 2.0 : 0.0;
  double damping = hand ? b.step * velocityForm(run.store.damping, 0) / 2.0 : 0.0;
  double work = 0.0, balance = 0.0, driftGap = 0.0, gap[5] = {0, 0, 0, 0, 0};
  double loadsGap = 0.0, strainGap = 0.0, dampingGap = 0.0, twinDampingGap = 0.0, kineticGap = 0.0, inputGap = 0.0;
  for (size_t t = 0; t < steps; ++t) {
    if (hand && t > 0) {
      input += b.step * (groundPower(t - 1) + groundPower(t)) / 2.0;
      damping += b.step * (velocityForm(run.store.damping, t - 1) + velocityForm(run.store.damping, t)) / 2.0;
    }
    // The loads' work and the elastic storeys' strain energy at this step, per storey (the
    // energies are printed in force unit times m).
    double w = 0.0, strain = 0.0;
    for (size_t i = 0; i < b.n(); ++i) {
      ASSERT_EQ(run.drift[i].size(), steps);
      ASSERT_EQ(twin.drift[i].size(), steps);
      ASSERT_EQ(run.velocity[i].size(), steps);
      w += 0.5 * b.Load(i, 1) * run.drift[i][t] * run.drift[i][t] / 100.0;
      strain += 0.5 * b.Spring(i, 1) * run.drift[i][t] * run.drift[i][t] / 100.0;
      driftGap = std::max(driftGap, std::fabs(run.drift[i][t] - twin.drift[i][t]));
    }
    const std::vector<double>& e = run.energy[t];
    work = std::max(work, std::fabs(w));
    balance = std::max(balance, std::fabs(e[3]));
    for (size_t c = 1; c <= 3; ++c) gap[c] = std::max(gap[c], std::fabs(e[c] - twin.energy[t][c]));
    gap[4] = std::max(gap[4], std::fabs(e[4] + w - twin.energy[t][4]));
    if (!hand) continue;
    loadsGap = std::max(loadsGap, std::fabs(e[1] - e[2] - e[3] - e[4] - w));
    if (!b.Yielding()) strainGap = std::max(strainGap, std::fabs(e[4] - strain));
    dampingGap = std::max(dampingGap, std::fabs(e[3] - damping / 100.0));
    twinDampingGap = std::max(twinDampingGap, std::fabs(twin.energy[t][3] - damping / 100.0));
    kineticGap = std::max(kineticGap, std::fabs(e[2] - 0.5 * velocityForm(run.store.mass, t) / 100.0));
    inputGap = std::max(inputGap, std::fabs(e[1] - input / 100.0));
  }
  std::printf("%s: input %.5g, drift %.4g (gap %.2e), loads' work %.3g of the input, damping energy %.3g, gaps "
              "%.2e %.2e %.2e %.2e; by hand: loads %.2e strain %.2e damping %.2e (leaning %.2e) kinetic %.2e "
              "input %.2e\n",
              b.name, largest, peakDrift, driftGap, work / largest, balance / largest, gap[1] / largest,
              gap[2] / largest, gap[3] / largest, gap[4] / largest, loadsGap / largest, strainGap / largest,
              dampingGap / largest, twinDampingGap / largest, kineticGap / largest, inputGap / largest);
  // Five printed digits.
  EXPECT_LE(driftGap, 1e-4 * peakDrift);
  // On a swaying base the storeys' drifts leave out the base spring's load, whose work the two
  // balances then count apart: only the input and kinetic energies compare.
  for (size_t c = 1; c <= (b.Sway() ? 2u : 4u); ++c) {
    EXPECT_LE(gap[c], 1e-4 * largest) << "energy column " << c;
  }
  if (hand) {
    EXPECT_LE(loadsGap, 1e-4 * largest);
    EXPECT_LE(strainGap, 1e-4 * largest);
    EXPECT_LE(dampingGap, twinDampingGap + 1e-4 * largest);
    // First order in the step: below 1 % of the input at 0.002 s.
    EXPECT_LE(kineticGap, 0.01 * largest);
    EXPECT_LE(inputGap, 0.01 * largest);
    EXPECT_LE(dampingGap, 0.01 * largest);
  }
  EXPECT_GT(work / largest, 0.01);
  if (b.damping == 0.0) {
    EXPECT_LT(balance / largest, 0.2 * work / largest);
  }
  if (b.Yielding()) {
    // Past the second break of the first storey: its tangent with the load is negative.
    const double W = b.Above(0, 1), k = b.Spring(0, 1);
    EXPECT_GT(peakDrift, b.crack * W / k + (b.yield - b.crack) * W / (b.ratio2 * k));
    EXPECT_LT(b.ratio3 * k + b.Load(0, 1), 0.0);
  }
}

Frames Modal(const char* name) {
  Frames b = Loaded(name, false, false, 0.03);
  b.kind = 1;
  return b;
}

Frames OnSway(const char* name, bool tf) {
  Frames b = Loaded(name, tf, true, 0.02);
  b.swayK = 2500.0;
  b.baseWeight = 6000.0;
  b.swayN = -1.0;
  b.swayH = 60.0;
  return b;
}

INSTANTIATE_TEST_SUITE_P(PDeltaChain, PDeltaHistories,
                         testing::Values(Loaded("ElasticInKn", false, false, 0.0),
                                         Loaded("ElasticDampedInTf", true, false, 0.03),
                                         Loaded("YieldingInKn", false, true, 0.0),
                                         Loaded("YieldingDampedInTf", true, true, 0.02), Modal("ModalDampedInKn"),
                                         OnSway("YieldingOnSwayInKn", false), OnSway("YieldingOnSwayInTf", true)),
                         [](const testing::TestParamInfo<Frames>& info) { return std::string(info.param.name); });

}  // namespace
