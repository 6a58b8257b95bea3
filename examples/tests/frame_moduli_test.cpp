// Section values that the example buildings give as 1 or leave out (Young's and shear moduli,
// the enlargement factors of the second moment, the shear area and the spring stiffness, a
// spring attached to a beam), each with a value of its own, through the pre-check and the
// eigenvalue program against solutions worked out by hand: a formula that takes the wrong one of
// two values, or leaves one out, no longer lands on the right period by chance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chain_run.h"
#include "structure/MassDamping.h"

namespace {

using chaintest::Chain;
using chaintest::Number;

void Lines(std::string& text, std::initializer_list<std::string> lines) {
  for (const std::string& l : lines) text += l + "\r\n";
}

// One storey of a cantilever column: one flexural-shear member from the floor below (the ground
// for the first) and, when `spring` is above 0, a shear spring attached to it.
struct Storey {
  double height;                            // cm
  double weight;                            // kN, of the floor on top
  double E, I, IFactor;                     // "*FrEBStif", "*FrEBEnlr1"
  double G, A, AFactor;                     // "*FrESStif", "*FrESEnlr1"
  double spring = 0.0, springFactor = 1.0;  // "*FrElStif", "*FrElEnlr1" of the attached spring
  // When above 0, the member's shear yields on the standard rule at this force ("*FrElYild") times
  // its factor ("*FrElEnlr2"), onto a second slope of `ratio` ("*FrESPlas").
  double yield = 0.0, yieldFactor = 1.0, ratio = 0.0;
  // Element-wise damping: ratio and period ("*FrElDamp4"), coefficients of bending and of shear
  // ("*FrEBDamp5", "*FrESDamp5").
  double h = 0.0, T = 0.0, bendingDamping = 0.0, shearDamping = 0.0;
  // When above 0, the member's shear follows a restoring-force definition of its own instead of
  // G A': the hyperbolic law (code 20) of this initial stiffness and a strength far out of reach.
  double definition = 0.0;
  // A yielding member's second yield force ("*FrElYild", times the same factor) and third slope
  // ("*FrESPlas"): when above 0 its shear skeleton is trilinear.
  double yield2 = 0.0, ratio3 = 0.0;
  // The design amplitude of its shear ("*FrESInDi"), at which the eigenvalue analysis takes it.
  double amplitude = 0.0;
};

struct Column {
  const char* name;
  std::vector<Storey> storeys;
  // Values a beam does not take: its own "*FrElStif" and "*FrElEnlr1" (the first set of a spring).
  bool springValuesOnBeams = false;
  double step = 0.01;  // of the response, s
  int damping = 2;     // "*Damp": the damping type
};

// The response runs over the first seconds of the record, in steps of 0.01 s.
constexpr double kResponseEnd = 6.0;

std::string ColumnText(const Column& c) {
  const int n = static_cast<int>(c.storeys.size());
  int elements = 0;
  for (const Storey& s : c.storeys) elements += s.spring > 0.0 ? 2 : 1;
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  const std::string N = std::to_string(n);
  Lines(t, {"*Titl", "1,Cantilever column", "*Unit", "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", N, "*Fram", "1,0",
            "*FramMaEl", "1,1,1," + N + "," + std::to_string(elements), "*Wave", "1", "*Grop", "1", "*Case", "1,1,1",
            "*Matr", "0,0,0", "*Eign", "1", "*Damp", std::to_string(c.damping) + ",0", "*Resp", "3,4,0,0,0,0,0,0"});
  int withDefinitions = 0;
  for (const Storey& s : c.storeys) withDefinitions += s.definition > 0.0 ? 1 : 0;
  if (withDefinitions > 0) Lines(t, {"*Rest", std::to_string(withDefinitions)});
  line("*FlorName");
  for (int i = 1; i <= n; ++i) line(std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "F");
  line("*FlorHeig");
  double level = 0.0;
  for (int i = 1; i <= n; ++i) {
    level += c.storeys[static_cast<size_t>(i - 1)].height;
    line(std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "," + Number(level));
  }
  line("*FlorWeig");
  for (int i = 1; i <= n; ++i) {
    const std::string w = Number(c.storeys[static_cast<size_t>(i - 1)].weight);
    line(std::to_string(i) + "," + std::to_string(i) + "," + w + "," + w + ",0.0");
  }
  line("*FramName");
  line("1,1,1,X1");
  line("*FramModl");
  line("1,1,1,1,0");
  line("*FrMaData");
  for (int i = 1; i <= n; ++i) line("1,1,1," + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i));
  // Beams 1..n, one a storey; the attached springs after them.
  std::string data, model, type, eb, ebf, es, esf, stif, stiff, yild, yildf, plas, indi, damp4, damp5b, damp5s,
      rest, restData;
  int definitions = 0;
  int next = n;
  for (int i = 1; i <= n; ++i) {
    const Storey& s = c.storeys[static_cast<size_t>(i - 1)];
    const std::string e = "1,1,1," + std::to_string(i) + "," + std::to_string(i) + ",";
    const std::string ends = std::to_string(i) + "," + std::to_string(i == 1 ? -1 : i - 1) + "," + std::to_string(i) + ",1";
    data += e + ends + "\r\n";
    type += e + (s.yield > 0.0 ? (s.yield2 > 0.0 ? "1,2\r\n" : "1,1\r\n") : "0,0\r\n");
    if (s.yield > 0.0) {
      yild += e + Number(s.yield) + (s.yield2 > 0.0 ? "," + Number(s.yield2) : "") + "\r\n";
      yildf += e + Number(s.yieldFactor) + "\r\n";
      plas += e + Number(s.ratio) + "," + Number(s.ratio3) + ",0.0\r\n";
    }
    if (s.amplitude > 0.0) indi += e + Number(s.amplitude) + "\r\n";
    if (s.definition > 0.0) {
      const std::string k = std::to_string(++definitions);
      rest += e + k + ",0.0\r\n";
      restData += k + "," + k + ",20," + Number(s.definition) + ",1.0E12\r\n";
    }
    damp4 += e + Number(s.h) + "," + Number(s.T) + "\r\n";
    damp5b += e + Number(s.bendingDamping) + "\r\n";
    damp5s += e + Number(s.shearDamping) + "\r\n";
    eb += e + Number(s.E) + "," + Number(s.I) + "\r\n";
    ebf += e + Number(s.IFactor) + "\r\n";
    es += e + Number(s.G) + "," + Number(s.A) + ",0.0,0.0\r\n";
    esf += e + Number(s.AFactor) + "\r\n";
    if (c.springValuesOnBeams) {
      stif += e + "12345.0\r\n";
      stiff += e + "3.0\r\n";
    }
    if (s.spring > 0.0) {
      ++next;
      const std::string a = "1,1,1," + std::to_string(next) + "," + std::to_string(next) + ",";
      data += a + ends + "\r\n";
      model += a + "10," + std::to_string(i) + "\r\n";
      type += a + "0,0\r\n";
      stif += a + Number(s.spring) + "\r\n";
      stiff += a + Number(s.springFactor) + "\r\n";
    }
  }
  t += "*FrElData\r\n" + data;
  if (!model.empty()) t += "*FrElModl\r\n" + model;
  t += "*FrElType\r\n" + type;
  if (!stif.empty()) t += "*FrElStif\r\n" + stif + "*FrElEnlr1\r\n" + stiff;
  t += "*FrEBStif\r\n" + eb + "*FrEBEnlr1\r\n" + ebf + "*FrESStif\r\n" + es + "*FrESEnlr1\r\n" + esf;
  if (!yild.empty()) t += "*FrElYild\r\n" + yild + "*FrElEnlr2\r\n" + yildf + "*FrESPlas\r\n" + plas;
  if (!indi.empty()) t += "*FrESInDi\r\n" + indi;
  if (definitions > 0) t += "*FrElRest\r\n" + rest + "*RestData\r\n" + restData;
  if (c.damping != 2) t += "*FrElDamp4\r\n" + damp4 + "*FrEBDamp5\r\n" + damp5b + "*FrESDamp5\r\n" + damp5s;
  line("*ModeDamp1");
  t += "1," + N + ",0.02\r\n";
  const std::string end = Number(kResponseEnd), step = Number(c.step);
  Lines(t, {"*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
            "1,0.0," + end + "," + step + ",1,0.0," + end + "," + step, "*CaseWave", "1,1,1"});
  return t;
}

// The column's lateral stiffness at its floors by the unit-load method: the flexibility f(i, j) is
// the integral of M_i M_j / EI plus V_i V_j / GA over the height, a unit load at floor i giving
// M = H_i - z and V = 1 below it. A storey's shear stiffness GA is its member's G A' plus its
// attached spring's stiffness times the storey height (springs side by side).
std::vector<double> ColumnStiffness(const std::vector<Storey>& storeys) {
  const size_t n = storeys.size();
  std::vector<double> H(n + 1, 0.0);
  for (size_t s = 0; s < n; ++s) H[s + 1] = H[s] + storeys[s].height;
  std::vector<double> f(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      const double hi = H[i + 1], hj = H[j + 1];
      auto primitive = [&](double z) { return hi * hj * z - (hi + hj) * z * z / 2.0 + z * z * z / 3.0; };
      double sum = 0.0;
      for (size_t s = 0; s < n; ++s) {
        const Storey& st = storeys[s];
        const double bottom = H[s], top = std::min(H[s + 1], std::min(hi, hj));
        if (top <= bottom) continue;
        const double EI = st.E * st.I * st.IFactor;
        const double GA = (st.definition > 0.0 ? st.definition * st.height : st.G * st.A * st.AFactor) +
                          st.spring * st.springFactor * st.height;
        sum += (primitive(top) - primitive(bottom)) / EI + (top - bottom) / GA;
      }
      f[j * n + i] = sum;
    }
  }
  // K = f^-1 by Gauss-Jordan (f is positive definite).
  std::vector<double> K(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) K[i * n + i] = 1.0;
  for (size_t c = 0; c < n; ++c) {
    const double pivot = f[c * n + c];
    for (size_t j = 0; j < n; ++j) {
      f[j * n + c] /= pivot;
      K[j * n + c] /= pivot;
    }
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double factor = f[c * n + r];
      for (size_t j = 0; j < n; ++j) {
        f[j * n + r] -= factor * f[j * n + c];
        K[j * n + r] -= factor * K[j * n + c];
      }
    }
  }
  return K;
}

std::vector<double> ColumnPeriods(const std::vector<Storey>& storeys) {
  std::vector<double> m;
  for (const Storey& s : storeys) m.push_back(s.weight * core::FLOOR_MASS_FACTOR);
  return chaintest::Periods(m, ColumnStiffness(storeys));
}

// The eigenvalue program's periods of a column, after a pre-check without errors.
std::vector<double> ChainPeriods(const Column& c) {
  Chain chain(Chain::FromText{}, "column", ColumnText(c));
  EXPECT_EQ(chain.MakeWave(), 0);
  std::string out;
  EXPECT_EQ(chain.Run(CHAIN_CAVELL, "", &out), 0) << out;
  EXPECT_EQ(chain.Report(), std::vector<std::string>{"column.mav -     0 error(s)."});
  EXPECT_EQ(chain.Run(CHAIN_MODRIN, "", &out), 0) << out;
  return chain.ReadStore().periods;
}

// Concrete-like members: E 2800 kN/cm2 and G = 0.37 E, second moments near 1e7 cm4 and shear
// areas near 3000 cm2, so that bending and shear share the storey drift; every value and factor
// differs from the others and from 1.
Storey First() { return Storey{340.0, 1470.0, 2800.0, 8.0e6, 1.3, 0.37 * 2800.0, 3000.0, 0.85}; }
Storey Second() { return Storey{415.0, 1130.0, 2450.0, 5.5e6, 1.15, 0.41 * 2450.0, 2600.0, 0.7}; }
Storey With(Storey s, double Storey::*field, double value) {
  s.*field = value;
  return s;
}

void PrintTo(const Column& c, std::ostream* os) { *os << c.name; }

class ColumnPeriodsTable : public testing::TestWithParam<Column> {};

TEST_P(ColumnPeriodsTable, PeriodsFollowEverySectionValue) {
  const Column& c = GetParam();
  const std::vector<double> expected = ColumnPeriods(c.storeys);
  const std::vector<double> periods = ChainPeriods(c);
  ASSERT_EQ(periods.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(periods[i], expected[i], 1e-7 * expected[i]) << "mode " << i + 1;
}

// Each value moved on its own from the two-storey column, so that one that the chain takes in
// the wrong place moves the periods away from the hand solution.
INSTANTIATE_TEST_SUITE_P(
    FrameModuli, ColumnPeriodsTable,
    testing::Values(Column{"OneStorey", {First()}}, Column{"TwoStoreys", {First(), Second()}},
                    Column{"YoungsModulusDoubled", {With(First(), &Storey::E, 5600.0), Second()}},
                    Column{"SecondMomentFactor", {First(), With(Second(), &Storey::IFactor, 2.5)}},
                    Column{"ShearModulusHalved", {With(First(), &Storey::G, 0.185 * 2800.0), Second()}},
                    Column{"ShearAreaFactor", {First(), With(Second(), &Storey::AFactor, 0.4)}},
                    Column{"AlmostRigidInShear", {With(First(), &Storey::G, 1.0e9), With(Second(), &Storey::G, 1.0e9)}},
                    Column{"AlmostRigidInBending",
                           {With(First(), &Storey::E, 1.0e9), With(Second(), &Storey::E, 1.0e9)}},
                    Column{"AttachedSpring", {With(With(First(), &Storey::spring, 800.0), &Storey::springFactor, 1.6), With(Second(), &Storey::spring, 350.0)}},
                    Column{"SpringValuesOnBeamsAreNotTheirs", {First(), Second()}, true},
                    Column{"ShearOnADefinition", {With(First(), &Storey::definition, 5300.0), Second()}},
                    Column{"ShearOnADefinitionWhateverG",
                           {With(With(First(), &Storey::definition, 5300.0), &Storey::G, 0.23 * 2800.0), Second()}}),
    [](const testing::TestParamInfo<Column>& info) { return std::string(info.param.name); });

// The response program rebuilds the members from their current values, not from the eigenvalue
// program's matrices: an elastic column must move as the textbook Newmark method moves the hand
// stiffness, with the same damping in proportion to the stiffness (2 % in the first mode).
class ColumnResponseTable : public testing::TestWithParam<Column> {};

TEST_P(ColumnResponseTable, FloorsMoveAsTheHandStiffnessGives) {
  const Column& c = GetParam();
  Chain chain(Chain::FromText{}, "column", ColumnText(c));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();
  std::vector<double> m;
  for (const Storey& s : c.storeys) m.push_back(s.weight * core::FLOOR_MASS_FACTOR);
  const std::vector<double> periods = ColumnPeriods(c.storeys);
  const double damping = 2.0 * 0.02 / (2.0 * M_PI / periods[0]);
  const std::vector<double> maxima =
      chaintest::NewmarkMaxima(m, ColumnStiffness(c.storeys), damping, 0.01, kResponseEnd, chaintest::ElCentro());
  ASSERT_EQ(store.maxDisplacement.size(), maxima.size());
  for (size_t i = 0; i < maxima.size(); ++i) {
    ASSERT_GT(maxima[i], 0.05);
    EXPECT_NEAR(store.maxDisplacement[i], maxima[i], 1e-6 * maxima[i]) << "floor " << i + 1;
  }

  // The tables: each storey's drift angle over its own height, its shear coefficient over the
  // weight it carries, and the members' section values as the factors made them.
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  std::vector<double> heights;
  for (const Storey& s : c.storeys) heights.push_back(s.height);
  chain.ExpectStoreyDriftAngles(heights);
  const auto tables = chain.StoreyMaxima();
  const std::map<std::string, double> shear = Chain::Table(tables, "最大せん断力("),
                                      coefficient = Chain::Table(tables, "最大せん断力係数");
  ASSERT_EQ(shear.size(), c.storeys.size());
  double carried = 0.0;
  for (size_t i = c.storeys.size(); i-- > 0;) {
    carried += c.storeys[i].weight;
    const std::string row = "Ｘ-" + std::string(i + 1 < 10 ? " " : "") + std::to_string(i + 1);
    ASSERT_EQ(shear.count(row), 1u) << row;
    EXPECT_NEAR(coefficient.at(row), shear.at(row) / carried, 2e-4 * shear.at(row) / carried) << row;
  }
  std::vector<std::string> model;
  ASSERT_TRUE(plat::ReadTextLines(chain.data + "/入力.csv", model));
  for (size_t i = 0; i < c.storeys.size(); ++i) {
    const Storey& s = c.storeys[i];
    char row[200];
    std::snprintf(row, sizeof row, "%zu,X1-%2zu,,%.4f,", i + 1, i + 1, s.E);
    auto line = std::find_if(model.begin(), model.end(), [&](const std::string& l) { return l.rfind(row, 0) == 0; });
    ASSERT_NE(line, model.end()) << row;
    std::vector<double> cells;
    for (size_t at = std::string(row).size() - 1; at != std::string::npos; at = line->find(',', at + 1))
      cells.push_back(plat::AtoF(line->substr(at + 1)));
    ASSERT_EQ(cells.size(), 3u) << *line;
    EXPECT_NEAR(cells[0], s.I * s.IFactor, 1e-4 * s.I * s.IFactor) << *line;
    EXPECT_NEAR(cells[1], s.G, 1e-4) << *line;
    // A member on a definition has no shear area of its own input.
    if (s.definition == 0.0) {
      EXPECT_NEAR(cells[2], s.A * s.AFactor, 1e-3 * s.A * s.AFactor) << *line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    FrameModuli, ColumnResponseTable,
    testing::Values(Column{"TwoStoreys", {First(), Second()}},
                    Column{"AttachedSpring", {With(With(First(), &Storey::spring, 800.0), &Storey::springFactor, 1.6), With(Second(), &Storey::spring, 350.0)}},
                    Column{"SpringValuesOnBeamsAreNotTheirs", {First(), Second()}, true},
                    Column{"ShearOnADefinition",
                           {With(With(First(), &Storey::definition, 5300.0), &Storey::G, 0.23 * 2800.0),
                            With(Second(), &Storey::definition, 2100.0)}}),
    [](const testing::TestParamInfo<Column>& info) { return std::string(info.param.name); });

// A one-storey column whose member yields in shear is, seen from its floor, a bilinear spring: the
// bending flexibility h3 / 3EI in series with the shear spring G A' / h that yields at its force
// onto its second slope. Both run through the chain (in small steps, where the member's frame
// scheme and the spring's scheme meet) and must move alike; and the member's largest force must
// lie on the spring's upper bound line at the largest displacement.
void PrintTo(const Storey& s, std::ostream* os) { *os << "yield " << s.yield << " x " << s.yieldFactor; }

class YieldingColumnTable : public testing::TestWithParam<Storey> {};

TEST_P(YieldingColumnTable, MovesAsItsEquivalentSpring) {
  const Storey& st = GetParam();
  const double step = 0.0005;
  Chain column(Chain::FromText{}, "column", ColumnText(Column{"yielding", {st}, false, step}));
  ASSERT_NO_FATAL_FAILURE(column.RunThroughResponse());
  const Chain::Store beam = column.ReadStore();

  const double bending = std::pow(st.height, 3) / (3.0 * st.E * st.I * st.IFactor);
  const double shear = st.G * st.A * st.AFactor / st.height;
  const double k = 1.0 / (bending + 1.0 / shear), k2 = 1.0 / (bending + 1.0 / (st.ratio * shear));
  const double F1 = st.yield * st.yieldFactor;
  std::string text = chaintest::StoreyControlText("spring", 1, false);
  Lines(text, {"*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0"});
  text += chaintest::StoreyFrameText(1, Number(st.weight));
  const std::string end = Number(kResponseEnd), dt = Number(step);
  Lines(text, {"*FrElType", "1,1,1,1,1,1,1", "*FrElStif", "1,1,1,1,1," + Number(k), "*FrElYild",
               "1,1,1,1,1," + Number(F1), "*FrElPlas", "1,1,1,1,1," + Number(k2 / k), "*ModeDamp1", "1,1,0.02",
               "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
               "1,0.0," + end + "," + dt + ",1,0.0," + end + "," + dt, "*CaseWave", "1,1,1"});
  Chain equivalent(Chain::FromText{}, "spring", text);
  ASSERT_NO_FATAL_FAILURE(equivalent.RunThroughResponse());
  const Chain::Store spring = equivalent.ReadStore();

  ASSERT_EQ(beam.maxDisplacement.size(), 1u);
  ASSERT_EQ(spring.maxDisplacement.size(), 1u);
  const double u = beam.maxDisplacement[0];
  ASSERT_GT(u, 1.2 * F1 / k) << "the member must yield";
  EXPECT_NEAR(u, spring.maxDisplacement[0], 5e-3 * u);
  ASSERT_EQ(beam.memberForce.size(), 1u);
  EXPECT_NEAR(beam.memberForce[0], spring.memberForce[0], 5e-3 * spring.memberForce[0]);
  const double bound = k2 * u + (k - k2) * F1 / k;
  EXPECT_NEAR(beam.memberForce[0], bound, 1e-2 * bound);
}

Storey Yielding(Storey s, double yield, double factor, double ratio) {
  s.yield = yield;
  s.yieldFactor = factor;
  s.ratio = ratio;
  return s;
}

INSTANTIATE_TEST_SUITE_P(FrameModuli, YieldingColumnTable,
                         testing::Values(Yielding(First(), 700.0, 1.3, 0.15), Yielding(Second(), 260.0, 0.9, 0.22)));

// A member that yields in shear enters the eigenvalue analysis with the secant stiffness of its
// shear spring at its design amplitude. By hand the spring is G A' / h up to the yield force,
// then a2 times that up to the second force and a3 times it beyond, forces times their factor;
// the secant is the force at the amplitude over the amplitude. The column is then the elastic one
// whose member has the shear area that gives the secant. The amplitude is in yield deformations.
struct SecantCase {
  const char* name;
  Storey storey;  // the first storey, under an elastic second one
  double amplitude;
};

void PrintTo(const SecantCase& c, std::ostream* os) { *os << c.name; }

double ShearSecant(const Storey& s, double D) {
  const double k1 = s.G * s.A * s.AFactor / s.height, F1 = s.yield * s.yieldFactor, D1 = F1 / k1;
  if (D <= D1) return k1;
  double F = F1 + s.ratio * k1 * (D - D1);
  if (s.yield2 > 0.0) {
    const double F2 = s.yield2 * s.yieldFactor, D2 = D1 + (F2 - F1) / (s.ratio * k1);
    if (D > D2) F = F2 + s.ratio3 * k1 * (D - D2);
  }
  return F / D;
}

class SecantColumnTable : public testing::TestWithParam<SecantCase> {};

TEST_P(SecantColumnTable, PeriodsFollowTheShearSecantAtTheDesignAmplitude) {
  const SecantCase& c = GetParam();
  Storey yielding = c.storey;
  yielding.amplitude = c.amplitude * yielding.yield * yielding.yieldFactor * yielding.height /
                       (yielding.G * yielding.A * yielding.AFactor);
  const Storey elastic{yielding.height,
                       yielding.weight,
                       yielding.E,
                       yielding.I,
                       yielding.IFactor,
                       yielding.G,
                       ShearSecant(yielding, yielding.amplitude) * yielding.height / yielding.G,
                       1.0};
  const std::vector<double> expected = ColumnPeriods({elastic, Second()});
  const std::vector<double> periods = ChainPeriods(Column{c.name, {yielding, Second()}});
  ASSERT_EQ(periods.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(periods[i], expected[i], 1e-7 * expected[i]) << "mode " << i + 1;
}

// A trilinear member that reaches its second force at about 3.3 yield deformations.
Storey Trilinear() {
  Storey s = Yielding(First(), 600.0, 0.9, 0.22);
  s.yield2 = 900.0;
  s.ratio3 = 0.05;
  return s;
}

INSTANTIATE_TEST_SUITE_P(FrameModuli, SecantColumnTable,
                         testing::Values(SecantCase{"Elastic", Yielding(First(), 700.0, 1.3, 0.15), 0.6},
                                         SecantCase{"SecondSlope", Yielding(First(), 700.0, 1.3, 0.15), 2.0},
                                         SecantCase{"TrilinearElastic", Trilinear(), 0.8},
                                         SecantCase{"TrilinearSecondSlope", Trilinear(), 1.7},
                                         SecantCase{"TrilinearThirdSlope", Trilinear(), 5.0}),
                         [](const testing::TestParamInfo<SecantCase>& info) { return std::string(info.param.name); });

// The element-wise damping of the members, of every type: the beam matrix scaled by h T1 / pi
// (21), h T / pi (22) or h (23), or built from the damping coefficients of bending and shear in
// place of E I and G A' (31). Each mode's damping ratio is phi'C phi / (2 m omega) of the hand
// stiffness's modes, for type 23 phi'C phi / phi'K phi.
struct DampedColumn {
  const char* name;
  int type;
  std::vector<Storey> storeys;
};

void PrintTo(const DampedColumn& c, std::ostream* os) { *os << c.name; }

class DampedColumnTable : public testing::TestWithParam<DampedColumn> {};

TEST_P(DampedColumnTable, ModalDampingRatiosFollowTheMembersValues) {
  const DampedColumn& c = GetParam();
  Column column{c.name, c.storeys};
  column.damping = c.type;
  Chain chain(Chain::FromText{}, "column", ColumnText(column));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const Chain::Store store = chain.ReadStore();

  const size_t n = c.storeys.size();
  ASSERT_LE(n, 2u);
  std::vector<double> m;
  for (const Storey& s : c.storeys) m.push_back(s.weight * core::FLOOR_MASS_FACTOR);
  const std::vector<double> K = ColumnStiffness(c.storeys);
  const std::vector<double> T = ColumnPeriods(c.storeys);
  // Type 31: the coefficients stand for E I and G A' of moduli 1.
  std::vector<Storey> coefficients = c.storeys;
  for (Storey& s : coefficients) {
    s = Storey{s.height, s.weight, 1.0, s.bendingDamping, 1.0, 1.0, s.shearDamping, 1.0};
  }
  std::vector<double> C(n * n, 0.0);
  if (c.type == 31) {
    C = ColumnStiffness(coefficients);
  } else {
    // One factor for every member (the cases give all members the same h and T).
    const Storey& s = c.storeys[0];
    const double factor = c.type == 21 ? s.h * T[0] / M_PI : c.type == 22 ? s.h * s.T / M_PI
                                                                          : s.h;
    for (size_t i = 0; i < n * n; ++i) C[i] = factor * K[i];
  }
  ASSERT_EQ(store.dampingRatios.size(), n);
  for (size_t mode = 0; mode < n; ++mode) {
    const double omega = 2.0 * M_PI / T[mode];
    // The mode shape of K phi = omega2 M phi (one or two floors).
    std::vector<double> phi(n, 1.0);
    if (n == 2) phi[1] = (omega * omega * m[0] - K[0]) / K[2];
    double mass = 0.0, stiffness = 0.0, damping = 0.0;
    for (size_t i = 0; i < n; ++i) {
      mass += phi[i] * m[i] * phi[i];
      for (size_t j = 0; j < n; ++j) {
        stiffness += phi[i] * K[j * n + i] * phi[j];
        damping += phi[i] * C[j * n + i] * phi[j];
      }
    }
    const double expected = c.type == 23 ? damping / stiffness : damping / (2.0 * mass * omega);
    EXPECT_NEAR(store.dampingRatios[mode], expected, 1e-7 * expected) << "mode " << mode + 1;
  }
}

Storey Damped(Storey s, double h, double T, double bending, double shear) {
  s.h = h;
  s.T = T;
  s.bendingDamping = bending;
  s.shearDamping = shear;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    FrameModuli, DampedColumnTable,
    testing::Values(DampedColumn{"FirstPeriod", 21, {Damped(First(), 0.031, 0.47, 3.1e6, 90.0)}},
                    DampedColumn{"OwnPeriod", 22, {Damped(First(), 0.031, 0.47, 3.1e6, 90.0)}},
                    DampedColumn{"Ratio", 23, {Damped(First(), 0.031, 0.47, 3.1e6, 90.0)}},
                    DampedColumn{"Coefficients", 31, {Damped(First(), 0.031, 0.47, 3.1e6, 90.0)}},
                    DampedColumn{"FirstPeriodTwoStoreys",
                                 21,
                                 {Damped(First(), 0.027, 0.0, 0.0, 0.0), Damped(Second(), 0.027, 0.0, 0.0, 0.0)}},
                    DampedColumn{"RatioTwoStoreys",
                                 23,
                                 {Damped(First(), 0.027, 0.0, 0.0, 0.0), Damped(Second(), 0.027, 0.0, 0.0, 0.0)}},
                    DampedColumn{"OwnPeriodTwoStoreys",
                                 22,
                                 {Damped(First(), 0.027, 0.39, 0.0, 0.0), Damped(Second(), 0.027, 0.39, 0.0, 0.0)}},
                    DampedColumn{"CoefficientsTwoStoreys",
                                 31,
                                 {Damped(First(), 0.0, 0.0, 3.1e6, 90.0), Damped(Second(), 0.0, 0.0, 1.7e6, 55.0)}}),
    [](const testing::TestParamInfo<DampedColumn>& info) { return std::string(info.param.name); });

// One floor that moves in X, Y and rotation on three frames of one spring each: X frame 1 placed
// through its level (the level's lever from the floor's centre), X frame 2 placed spring by
// spring (the element's offset, and its rotation arm from the fourth stiffness value), Y frame 1
// through its level. Every stiffness comes with an enlargement factor of its own, and the floor's
// centre lies off the origin.
struct TorsionFloor {
  const char* name;
  double xc, yc;                 // the floor's centre ("*FlorCord")
  double weight, inertia;        // "*FlorWeig": X and Y, rotation
  double k1, f1, y1;             // X frame 1 at y1
  double k2, f2, y2, rotation2;  // X frame 2 at y2, the fourth stiffness value
  double k3, f3, x3;             // Y frame 1 at x3
};

void PrintTo(const TorsionFloor& b, std::ostream* os) { *os << b.name; }

std::string TorsionFloorText(const TorsionFloor& b) {
  std::string t;
  Lines(t, {"*Titl", "1,Torsion", "*Unit", "0", "*Disp", "1,1,1,0,0,0,0,0", "*Flor", "1", "*Fram", "2,1", "*FramMaEl",
            "1,1,1,1,1", "1,2,2,1,1", "2,1,1,1,1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0",
            "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0",
            "*FlorCord", "1,1,0,0," + Number(b.xc) + "," + Number(b.yc), "*FlorWeig",
            "1,1," + Number(b.weight) + "," + Number(b.weight) + "," + Number(b.inertia), "*FramName", "1,1,1,X1",
            "1,2,2,X2", "2,1,1,Y1",
            // Frame model, then how it is placed: through its levels (0) or spring by spring (1).
            "*FramModl", "1,1,1,0,0", "1,2,2,0,1", "2,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "1,2,2,1,1,1", "2,1,1,1,1,1",
            // Each level by a point and an angle of 0 degrees.
            "*FrMaCord", "1,1,1,1,1,2,0.0,0,0,0.0," + Number(b.y1) + ",0,0,0.0,0.0",
            "1,2,2,1,1,2,0.0,0,0,0.0," + Number(b.y2) + ",0,0,0.0,0.0",
            "2,1,1,1,1,2,0.0,0,0," + Number(b.x3) + ",0.0,0,0,0.0,0.0", "*FrElData", "1,1,1,1,1,1,-1,1,2",
            "1,2,2,1,1,1,-1,1,2", "2,1,1,1,1,1,-1,1,2", "*FrElType", "1,1,2,1,1,0,0", "2,1,1,1,1,0,0", "*FrElStif",
            "1,1,1,1,1," + Number(b.k1), "1,2,2,1,1," + Number(b.k2) + ",0.0,0.0," + Number(b.rotation2),
            "2,1,1,1,1," + Number(b.k3), "*FrElEnlr1", "1,1,1,1,1," + Number(b.f1), "1,2,2,1,1," + Number(b.f2),
            "2,1,1,1,1," + Number(b.f3), "*ModeDamp1", "1,3,0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
            "*WaveTime", "1,0.0,2.0,0.01,1,0.0,2.0,0.01", "*CaseWave", "1,1,1"});
  return t;
}

// Freedoms X, Y and the rotation about the floor's centre: a spring along X at y adds k to X,
// k (y - yc)2 to the rotation and couples them by k (y - yc); one along Y at x likewise with
// x - xc. The spring-by-spring frame's rotation arm adds its fourth value times its factor to
// the rotation.
std::vector<double> TorsionFloorMatrix(const TorsionFloor& b) {
  const double kx1 = b.k1 * b.f1, kx2 = b.k2 * b.f2, ky = b.k3 * b.f3;
  const double e1 = b.y1 - b.yc, e2 = b.y2 - b.yc, e3 = b.x3 - b.xc;
  return {kx1 + kx2,
          0.0,
          -(kx1 * e1 + kx2 * e2),
          0.0,
          ky,
          ky * e3,
          -(kx1 * e1 + kx2 * e2),
          ky * e3,
          kx1 * e1 * e1 + kx2 * e2 * e2 + ky * e3 * e3 + b.rotation2 * b.f2};
}

std::vector<double> TorsionFloorPeriods(const TorsionFloor& b) {
  const double m = b.weight * core::FLOOR_MASS_FACTOR;
  return chaintest::Periods({m, m, b.inertia * core::FLOOR_MASS_FACTOR}, TorsionFloorMatrix(b));
}

class TorsionFloorTable : public testing::TestWithParam<TorsionFloor> {};

TEST_P(TorsionFloorTable, PeriodsFollowTheLeversArmsAndFactors) {
  const TorsionFloor& b = GetParam();
  Chain chain(Chain::FromText{}, "torsion", TorsionFloorText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const std::vector<double> periods = chain.ReadStore().periods;
  const std::vector<double> expected = TorsionFloorPeriods(b);
  ASSERT_EQ(periods.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(periods[i], expected[i], 1e-7 * expected[i]) << "mode " << i + 1;
}

// A floor's model run through the response for the first 4 s of the record in X: the largest
// displacement of each of its freedoms against the textbook Newmark method on the hand matrix,
// damped 2 % in the first mode in proportion to the stiffness (call through
// ASSERT_NO_FATAL_FAILURE).
void ExpectFloorResponseOfHandMatrix(const char* name, std::string text, const std::vector<double>& masses,
                                     const std::vector<double>& K) {
  text = testsupport::ReplaceAll(text, "1,0.0,2.0,0.01,1,0.0,2.0,0.01", "1,0.0,4.0,0.01,1,0.0,4.0,0.01");
  Chain chain(Chain::FromText{}, name, text);
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();
  const std::vector<double> T = chaintest::Periods(masses, K);
  const std::vector<double> maxima = chaintest::NewmarkMaxima(masses, K, 2.0 * 0.02 / (2.0 * M_PI / T[0]), 0.01, 4.0,
                                                              chaintest::ElCentro(), {1.0, 0.0, 0.0});
  ASSERT_EQ(store.maxDisplacement.size(), maxima.size());
  for (size_t i = 0; i < maxima.size(); ++i) {
    ASSERT_GT(maxima[i], 0.0);
    EXPECT_NEAR(store.maxDisplacement[i], maxima[i], 1e-6 * maxima[i]) << "freedom " << i + 1;
  }
}

// The response program places the frames' current matrices and springs as the eigenvalue program
// does: under the record in X the floor moves and turns as the hand matrix gives.
TEST_P(TorsionFloorTable, ResponseFollowsTheHandMatrix) {
  const TorsionFloor& b = GetParam();
  const double m = b.weight * core::FLOOR_MASS_FACTOR;
  ExpectFloorResponseOfHandMatrix("torsion", TorsionFloorText(b), {m, m, b.inertia * core::FLOOR_MASS_FACTOR},
                                  TorsionFloorMatrix(b));
}

TorsionFloor Floor() {
  return TorsionFloor{"Eccentric", 130.0, -45.0, 1320.0, 2.9e7, 900.0, 1.35, 480.0, 650.0, 0.8, -390.0, 2.2e8,
                      1250.0, 1.15, 720.0};
}
TorsionFloor WithoutArm() {
  TorsionFloor b = Floor();
  b.rotation2 = 0.0;
  b.name = "NoRotationArm";
  return b;
}
TorsionFloor OtherFactor() {
  TorsionFloor b = Floor();
  b.f2 = 1.9;
  b.name = "SpringByspringFactor";
  return b;
}
TorsionFloor CentreAtOrigin() {
  TorsionFloor b = Floor();
  b.xc = b.yc = 0.0;
  b.name = "CentreAtOrigin";
  return b;
}

INSTANTIATE_TEST_SUITE_P(FrameModuli, TorsionFloorTable,
                         testing::Values(Floor(), WithoutArm(), OtherFactor(), CentreAtOrigin()),
                         [](const testing::TestParamInfo<TorsionFloor>& info) { return std::string(info.param.name); });

// The P-delta stiffness of a shear building: each storey's spring loses N / h, N its axial force
// given as a factor on the weight the storey carries (a negative value), h its own height or,
// when it gives none, the storey's.
struct PDeltaBuilding {
  const char* name;
  std::vector<double> heights, weights, stiffnesses, factors;  // per storey, from the ground up
  std::vector<double> loadFactors, pdeltaHeights;              // "*FrElPDlt": -factor and h (0: none)
};

void PrintTo(const PDeltaBuilding& b, std::ostream* os) { *os << b.name; }

std::string PDeltaText(const PDeltaBuilding& b) {
  const int n = static_cast<int>(b.heights.size());
  const std::string N = std::to_string(n);
  std::string t;
  Lines(t, {"*Titl", "1,P-delta", "*Unit", "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", N, "*FlorElem", N, "*Fram", "1,0",
            "*FramMaEl", "1,1,1," + N + "," + N, "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0",
            "*Modl", "0,0,0,0,1", "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*FlorHeig"});
  double level = 0.0;
  for (int i = 1; i <= n; ++i) {
    level += b.heights[static_cast<size_t>(i - 1)];
    Lines(t, {std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "," + Number(level)});
  }
  Lines(t, {"*FlorWeig"});
  for (int i = 1; i <= n; ++i) {
    const std::string w = Number(b.weights[static_cast<size_t>(i - 1)]);
    Lines(t, {std::to_string(i) + "," + std::to_string(i) + "," + w + "," + w + ",0.0"});
  }
  Lines(t, {"*FlElData"});
  for (int i = 1; i <= n; ++i)
    Lines(t, {std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i - 1) + "," + std::to_string(i) + ",0"});
  Lines(t, {"*FramName", "1,1,1,X1", "*FramModl", "1,1,1,0,0", "*FrMaData"});
  for (int i = 1; i <= n; ++i)
    Lines(t, {"1,1,1," + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i)});
  std::string data, stif, enlr, pdlt;
  for (int i = 1; i <= n; ++i) {
    const size_t s = static_cast<size_t>(i - 1);
    const std::string e = chaintest::StoreyElement(i) + ",";
    data += e + std::to_string(i) + "," + std::to_string(i == 1 ? -1 : i - 1) + "," + std::to_string(i) + ",1\r\n";
    stif += e + Number(b.stiffnesses[s]) + "\r\n";
    enlr += e + Number(b.factors[s]) + "\r\n";
    pdlt += e + Number(-b.loadFactors[s]) + "," + Number(b.pdeltaHeights[s]) + "\r\n";
  }
  t += "*FrElData\r\n" + data + "*FrElType\r\n1,1,1,1," + N + ",0,0\r\n*FrElStif\r\n" + stif +
       "*FrElEnlr1\r\n" + enlr + "*FrElPDlt\r\n" + pdlt;
  Lines(t, {"*ModeDamp1", "1," + N + ",0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
            "1,0.0,2.0,0.01,1,0.0,2.0,0.01", "*CaseWave", "1,1,1"});
  return t;
}

class PDeltaTable : public testing::TestWithParam<PDeltaBuilding> {};

TEST_P(PDeltaTable, StoreysLoseTheirLoadOverTheirHeight) {
  const PDeltaBuilding& b = GetParam();
  Chain chain(Chain::FromText{}, "pdelta", PDeltaText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const Chain::Store store = chain.ReadStore();
  const std::vector<double>& periods = store.periods;

  const size_t n = b.heights.size();
  std::vector<double> m, K(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    double above = 0.0;
    for (size_t j = i; j < n; ++j) above += b.weights[j];
    const double h = b.pdeltaHeights[i] > 0.0 ? b.pdeltaHeights[i] : b.heights[i];
    const double k = b.stiffnesses[i] * b.factors[i] - b.loadFactors[i] * above / h;
    K[i * n + i] += k;
    if (i > 0) {
      K[(i - 1) * n + (i - 1)] += k;
      K[i * n + (i - 1)] -= k;
      K[(i - 1) * n + i] -= k;
    }
    m.push_back(b.weights[i] * core::FLOOR_MASS_FACTOR);
  }
  ASSERT_EQ(store.stiffness.size(), K.size());
  for (size_t i = 0; i < K.size(); ++i) EXPECT_NEAR(store.stiffness[i], K[i], 1e-10 * std::fabs(K[0])) << i;
  // The periods to the accuracy the eigenvalue iteration stops at.
  const std::vector<double> expected = chaintest::Periods(m, K);
  ASSERT_EQ(periods.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(periods[i], expected[i], 1e-6 * expected[i]) << "mode " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    FrameModuli, PDeltaTable,
    testing::Values(PDeltaBuilding{"OwnHeights", {340.0, 390.0}, {5200.0, 4700.0}, {460.0, 310.0}, {1.2, 0.9}, {1.4, 0.7}, {300.0, 450.0}},
                    PDeltaBuilding{"StoreyHeights", {340.0, 390.0}, {5200.0, 4700.0}, {460.0, 310.0}, {1.2, 0.9}, {1.4, 0.7}, {0.0, 0.0}}),
    [](const testing::TestParamInfo<PDeltaBuilding>& info) { return std::string(info.param.name); });

// One floor on multi-shear-spring elements from the base, each of its own spring count, stiffness
// and enlargement factor, placed off the floor's centre: in X, Y and rotation the floor sees each
// element as a spring of K1 times its factor in every direction at the element's place. An
// element's angle turns its springs alone: its levers are those of its place in plan, whatever
// the angle (the stored levers are in the turned axes, and a reader that takes them as they stand
// couples an element at 90 degrees to the side of the centre as if it stood in front of it).
struct MssElement {
  int springs;
  double angle, x, y, stiffness, factor;
};
struct MssFloor {
  const char* name;
  double xc, yc, weight, inertia;
  std::vector<MssElement> elements;
};

void PrintTo(const MssFloor& b, std::ostream* os) { *os << b.name; }

std::string MssFloorText(const MssFloor& b) {
  const std::string n = std::to_string(b.elements.size());
  std::string t;
  Lines(t, {"*Titl", "1,Multi-shear springs", "*Unit", "0", "*Disp", "1,1,1,0,0,0,0,0", "*Flor", "1", "*MuSS", n});
  for (size_t e = 1; e <= b.elements.size(); ++e) {
    const std::string k = std::to_string(e);
    Lines(t, {"*MuSSShSp", k + "," + k + "," + std::to_string(b.elements[e - 1].springs)});
  }
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp",
            "3,4,0,0,0,0,0,0", "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorCord",
            "1,1,0,0," + Number(b.xc) + "," + Number(b.yc), "*FlorWeig",
            "1,1," + Number(b.weight) + "," + Number(b.weight) + "," + Number(b.inertia)});
  std::string data, cord, type, stif, enlr;
  for (size_t e = 1; e <= b.elements.size(); ++e) {
    const MssElement& m = b.elements[e - 1];
    const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
    data += k + "1,0,1,2\r\n";
    cord += k + Number(m.angle) + ",0,0," + Number(m.x) + "," + Number(m.y) + "\r\n";
    type += k + "0,0\r\n";
    stif += k + Number(m.stiffness) + "\r\n";
    enlr += k + Number(m.factor) + "\r\n";
  }
  t += "*MuSSData\r\n" + data + "*MuSSCord\r\n" + cord + "*MuSSType\r\n" + type + "*MuSSStif\r\n" + stif +
       "*MuSSEnlr1\r\n" + enlr;
  Lines(t, {"*ModeDamp1", "1,3,0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
            "1,0.0,2.0,0.01,1,0.0,2.0,0.01", "*CaseWave", "1,1,1"});
  return t;
}

class MssFloorTable : public testing::TestWithParam<MssFloor> {};

// X, Y and rotation about the floor's centre, as the elements' own axes see them.
std::vector<double> MssFloorMatrix(const MssFloor& b) {
  double k = 0.0, kx = 0.0, ky = 0.0, kt = 0.0;
  for (const MssElement& m : b.elements) {
    const double ke = m.stiffness * m.factor, dx = m.x - b.xc, dy = m.y - b.yc;
    k += ke;
    kx += ke * dy;
    ky += ke * dx;
    kt += ke * (dx * dx + dy * dy);
  }
  return {k, 0.0, -kx, 0.0, k, ky, -kx, ky, kt};
}

std::vector<double> MssFloorMasses(const MssFloor& b) {
  const double mass = b.weight * core::FLOOR_MASS_FACTOR;
  return {mass, mass, b.inertia * core::FLOOR_MASS_FACTOR};
}

TEST_P(MssFloorTable, PeriodsFollowTheElementsStiffnessFactorsAndPlaces) {
  const MssFloor& b = GetParam();
  Chain chain(Chain::FromText{}, "mss", MssFloorText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const std::vector<double> periods = chain.ReadStore().periods;
  const std::vector<double> expected = chaintest::Periods(MssFloorMasses(b), MssFloorMatrix(b));
  ASSERT_EQ(periods.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(periods[i], expected[i], 1e-7 * expected[i]) << "mode " << i + 1;
}

// The response program takes the elements' current stiffness and lever arms: under the record in
// X the floor moves and turns as the hand matrix gives, the elements turned or not.
class MssFloorResponseTable : public testing::TestWithParam<MssFloor> {};

TEST_P(MssFloorResponseTable, ResponseFollowsTheHandMatrix) {
  const MssFloor& b = GetParam();
  ExpectFloorResponseOfHandMatrix("mss", MssFloorText(b), MssFloorMasses(b), MssFloorMatrix(b));
}

// Two elements of their own counts, stiffnesses, factors and places at angle 0, and three whose
// angles the cases choose.
MssFloor TwoElements() {
  return MssFloor{"TwoElements", 130.0, -45.0, 1320.0, 2.9e7, {{6, 0.0, 520.0, 310.0, 640.0, 1.35}, {4, 0.0, -280.0, -400.0, 410.0, 0.75}}};
}
MssFloor ThreeElements(const char* name, double angle1, double angle2, double angle3) {
  return MssFloor{name,
                  -60.0,
                  85.0,
                  990.0,
                  1.1e7,
                  {{8, angle1, 150.0, -90.0, 880.0, 1.6},
                   {3, angle2, -240.0, 20.0, 530.0, 0.85},
                   {5, angle3, 10.0, 330.0, 300.0, 1.25}}};
}

INSTANTIATE_TEST_SUITE_P(FrameModuli, MssFloorTable,
                         testing::Values(TwoElements(), ThreeElements("ThreeElementsAtOneAngle", 35.0, 35.0, 35.0),
                                         ThreeElements("ThreeElementsAtThreeAngles", 0.0, 35.0, 90.0)),
                         [](const testing::TestParamInfo<MssFloor>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(FrameModuli, MssFloorResponseTable,
                         testing::Values(TwoElements(), ThreeElements("ThreeElements", 0.0, 0.0, 0.0),
                                         ThreeElements("ThreeElementsAtOneAngle", 35.0, 35.0, 35.0),
                                         ThreeElements("ThreeElementsAtThreeAngles", 0.0, 35.0, 90.0)),
                         [](const testing::TestParamInfo<MssFloor>& info) { return std::string(info.param.name); });

// The ground motion's factors, which the examples give as 1 and 0: the wave's scale factor or the
// peak acceleration it is scaled to, the direction factor of X and the direction angle. The
// building is elastic, so its floors' largest displacements are those of the record as it stands
// times the one factor all of them make: the scale, times fX, times cos of the angle (a model
// that moves in X only).
struct GroundMotion {
  const char* name;
  std::string waveData;  // scaling mode and the five reals of "*WaveData"
  std::string extra;     // further sections
  double scale;          // what they make of the record, given the record's peak acceleration
};

void PrintTo(const GroundMotion& g, std::ostream* os) { *os << g.name; }

class GroundMotionTable : public testing::TestWithParam<GroundMotion> {};

TEST_P(GroundMotionTable, FloorsMoveByTheFactorsProduct) {
  const GroundMotion& g = GetParam();
  const double end = 4.0;
  std::string text = chaintest::StoreyControlText("ground", 2, false);
  Lines(text, {"*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0"});
  text += chaintest::StoreyFrameText(2, "1130.0");
  Lines(text, {"*FrElType", "1,1,1,1,2,0,0", "*FrElStif", "1,1,1,1,1,1800.0", "1,1,1,2,2,1100.0", "*ModeDamp1",
               "1,2,0.02", "*WaveData", "1,1,ELCENTRO," + g.waveData, "*WaveTime",
               "1,0.0," + Number(end) + ",0.01,1,0.0," + Number(end) + ",0.01", "*CaseWave", "1,1,1"});
  text += g.extra;
  Chain chain(Chain::FromText{}, "ground", text);
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();

  const chaintest::ElCentro ground;
  double peak = 0.0;
  for (double t = 0.0; t < 31.2; t += 0.02) peak = std::max(peak, std::fabs(ground(t)));
  const double scale = g.scale > 0.0 ? g.scale : -g.scale / peak;  // negative: a peak acceleration
  const double m = 1130.0 * core::FLOOR_MASS_FACTOR;
  const std::vector<double> K = {1800.0 + 1100.0, -1100.0, -1100.0, 1100.0};
  const std::vector<double> T = chaintest::Periods({m, m}, K);
  const std::vector<double> maxima =
      chaintest::NewmarkMaxima({m, m}, K, 2.0 * 0.02 / (2.0 * M_PI / T[0]), 0.01, end, ground);
  ASSERT_EQ(store.maxDisplacement.size(), maxima.size());
  for (size_t i = 0; i < maxima.size(); ++i) {
    ASSERT_GT(maxima[i], 0.05);
    EXPECT_NEAR(store.maxDisplacement[i], scale * maxima[i], 1e-6 * scale * maxima[i]) << "floor " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FrameModuli, GroundMotionTable,
    testing::Values(GroundMotion{"AsRecorded", "3,0.0,0.0,0.0,1.0,0.0", "", 1.0},
                    GroundMotion{"ScaleFactor", "3,0.0,0.0,0.0,0.63,0.0", "", 0.63},
                    GroundMotion{"PeakAcceleration", "0,255.0,0.0,0.0,0.0,0.0", "", -255.0},
                    GroundMotion{"DirectionFactor", "3,0.0,0.0,0.0,1.0,0.0", "*AcclEnlr\r\n1.7,0.4,1.0\r\n", 1.7},
                    GroundMotion{"DirectionAngle", "3,0.0,0.0,0.0,1.0,0.0", "*AcclAngl\r\n35.0\r\n",
                                 std::cos(35.0 * M_PI / 180.0)},
                    GroundMotion{"AllOfThem", "3,0.0,0.0,0.0,0.63,0.0",
                                 "*AcclEnlr\r\n1.7,0.4,1.0\r\n*AcclAngl\r\n35.0\r\n",
                                 0.63 * 1.7 * std::cos(35.0 * M_PI / 180.0)}),
    [](const testing::TestParamInfo<GroundMotion>& info) { return std::string(info.param.name); });

// A multi-shear-spring element whose springs yield at its design amplitude in X: the springs
// along X are on their second slope there, those across it still elastic, so the element's
// secant stiffness in X (the sum of K_k cos2) is below that in Y (K_k sin2). A floor that moves
// in X only must take the X value. Then amplitudes drawn in X and Y together, of either sign,
// under a floor that moves in X or in Y: each spring takes its secant at its component
// ux cos + uy sin of the amplitude, and the floor the element's sum in its own direction.
TEST(FrameModuliMss, FloorTakesTheElementsStiffnessInItsDirection) {
  const int n = 6;
  const double K1 = 900.0, factor = 1.3, F1 = 110.0, a2 = 0.2, weight = 1250.0;
  // The springs' share of the element (angles k pi / n from X): stiffness over the sum of sin2,
  // force over the sum of sin; each spring's secant at its component of the amplitude.
  double S1 = 0.0, S2 = 0.0;
  for (int k = 0; k < n; ++k) {
    S1 += std::pow(std::sin(k * M_PI / n), 2);
    S2 += std::sin(k * M_PI / n);
  }
  const double k1 = K1 * factor / S1, f1 = F1 / S2, d1 = f1 / k1;
  // The element's secant stiffness in X and in Y at the amplitude (ux, uy).
  auto secants = [&](double ux, double uy, double& kx, double& ky) {
    kx = ky = 0.0;
    for (int k = 0; k < n; ++k) {
      const double c = std::cos(k * M_PI / n), s = std::sin(k * M_PI / n), x = std::fabs(ux * c + uy * s);
      const double secant = x <= d1 ? k1 : (f1 + a2 * k1 * (x - d1)) / x;
      kx += secant * c * c;
      ky += secant * s * s;
    }
  };
  struct Case {
    int direction;  // of the floor's freedom: 1 X, 2 Y
    double ux, uy;
  };
  std::vector<Case> cases = {{1, 0.6, 0.0}};
  std::mt19937 draw(20261218u);
  std::uniform_real_distribution<double> amplitude(0.05, 1.2);
  std::uniform_int_distribution<int> coin(0, 1);
  for (int c = 0; c < 4; ++c) {
    const double ux = std::round(amplitude(draw) * 1000.0) / 1000.0 * (coin(draw) == 1 ? -1.0 : 1.0);
    const double uy = std::round(amplitude(draw) * 1000.0) / 1000.0 * (coin(draw) == 1 ? -1.0 : 1.0);
    cases.push_back({1 + c % 2, ux, uy});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction) + ", amplitude " + Number(c.ux) + ", " + Number(c.uy));
    std::string t;
    Lines(t, {"*Titl", "1,Yielded multi-shear springs", "*Unit", "0", "*Disp",
              c.direction == 1 ? "1,0,0,0,0,0,0,0" : "0,1,0,0,0,0,0,0", "*Flor", "1", "*MuSS", "1", "*MuSSShSp",
              "1,1," + std::to_string(n), "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1",
              "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0",
              "*FlorWeig", "1,1," + Number(weight) + "," + Number(weight) + ",0.0", "*MuSSData", "1,1,1,0,1,2",
              "*MuSSCord", "1,1,0.0,0,0,0.0,0.0", "*MuSSType", "1,1,1,1", "*MuSSStif", "1,1," + Number(K1),
              "*MuSSEnlr1", "1,1," + Number(factor), "*MuSSYild", "1,1," + Number(F1), "*MuSSPlas",
              "1,1," + Number(a2), "*MuSSInDi", "1,1," + Number(c.ux) + "," + Number(c.uy), "*ModeDamp1", "1,1,0.02",
              "*WaveData", "1," + std::to_string(c.direction) + ",ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
              "1,0.0,2.0,0.01,1,0.0,2.0,0.01", "*CaseWave", "1,1,1"});
    Chain chain(Chain::FromText{}, "mss", t);
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
    const Chain::Store store = chain.ReadStore();
    double kx = 0.0, ky = 0.0;
    secants(c.ux, c.uy, kx, ky);
    const double k = c.direction == 1 ? kx : ky;
    if (c.uy == 0.0) {
      ASSERT_LT(kx, 0.9 * ky) << "the amplitude must yield the springs along X";
    } else {
      // The amplitude across the floor's direction must count: without it the stiffness differs.
      double alongX = 0.0, alongY = 0.0;
      secants(c.direction == 1 ? c.ux : 0.0, c.direction == 2 ? c.uy : 0.0, alongX, alongY);
      const double alone = c.direction == 1 ? alongX : alongY;
      ASSERT_GT(std::fabs(alone - k), 0.01 * k) << "the drawn amplitude must part the two";
    }
    ASSERT_EQ(store.stiffness.size(), 1u);
    EXPECT_NEAR(store.stiffness[0], k, 1e-9 * k);
    const double expected = 2.0 * M_PI * std::sqrt(weight * core::FLOOR_MASS_FACTOR / k);
    ASSERT_EQ(store.periods.size(), 1u);
    EXPECT_NEAR(store.periods[0], expected, 1e-7 * expected);
  }
}

// A building on a sway and a rocking spring: shear springs one a storey on an X frame, the base
// free to sway in X and to rock with the floors' X motion. Every stiffness comes with an
// enlargement factor of its own.
struct SwayRocking {
  const char* name;
  std::vector<double> heights, weights, stiffnesses, factors;  // per storey, from the ground up
  double baseWeight, rockingWeight;                            // "*BaseWeig": Xo and Rx
  double sway, swayFactor, rocking, rockingFactor;
  // Vertical springs under the base: x, stiffness, factor. They rock the base about their
  // stiffness centre.
  struct Vertical {
    double x, k, factor;
  };
  std::vector<Vertical> verticals = {};
};

std::string SwayRockingText(const SwayRocking& b) {
  const int n = static_cast<int>(b.heights.size());
  const std::string N = std::to_string(n);
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  Lines(t, {"*Titl", "1,Sway and rocking", "*Unit", "0", "*Disp", "1,0,0,1,0,0,1,0", "*Flor", N, "*Fram", "1,0",
            "*FramMaEl", "1,1,1," + N + "," + N, "*Sway", "1,0", "*Rock", "1,0", "*Vert",
            std::to_string(b.verticals.size()), "*Wave", "1", "*Grop", "1", "*Case",
            "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0"});
  line("*FlorName");
  for (int i = 1; i <= n; ++i) line(std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "F");
  line("*FlorHeig");
  double level = 0.0;
  for (int i = 1; i <= n; ++i) {
    level += b.heights[static_cast<size_t>(i - 1)];
    line(std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "," + Number(level));
  }
  line("*FlorWeig");
  for (int i = 1; i <= n; ++i) {
    const std::string w = Number(b.weights[static_cast<size_t>(i - 1)]);
    line(std::to_string(i) + "," + std::to_string(i) + "," + w + "," + w + ",0.0");
  }
  line("*BaseWeig");
  line(Number(b.baseWeight) + ",0.0,0.0," + Number(b.rockingWeight) + ",0.0");
  line("*FramName");
  line("1,1,1,X1");
  line("*FramModl");
  line("1,1,1,0,0");
  line("*FrMaData");
  for (int i = 1; i <= n; ++i) line("1,1,1," + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i));
  line("*FrElData");
  for (int i = 1; i <= n; ++i)
    line(chaintest::StoreyElement(i) + "," + std::to_string(i) + "," + std::to_string(i == 1 ? -1 : i - 1) + "," +
         std::to_string(i) + ",1");
  line("*FrElType");
  line("1,1,1,1," + N + ",0,0");
  line("*FrElStif");
  for (int i = 1; i <= n; ++i) line(chaintest::StoreyElement(i) + "," + Number(b.stiffnesses[static_cast<size_t>(i - 1)]));
  line("*FrElEnlr1");
  for (int i = 1; i <= n; ++i) line(chaintest::StoreyElement(i) + "," + Number(b.factors[static_cast<size_t>(i - 1)]));
  Lines(t, {"*SwayType", "1,1,1,0,0", "*SwayStif", "1,1,1," + Number(b.sway), "*SwayEnlr1",
            "1,1,1," + Number(b.swayFactor), "*RockType", "1,1,1,0,0", "*RockStif", "1,1,1," + Number(b.rocking),
            "*RockEnlr1", "1,1,1," + Number(b.rockingFactor)});
  if (!b.verticals.empty()) {
    std::string cord, type, stif, enlr;
    for (size_t v = 1; v <= b.verticals.size(); ++v) {
      const std::string k = std::to_string(v) + "," + std::to_string(v) + ",";
      cord += k + "0,0," + Number(b.verticals[v - 1].x) + ",0.0\r\n";
      type += k + "0,0\r\n";
      stif += k + Number(b.verticals[v - 1].k) + "\r\n";
      enlr += k + Number(b.verticals[v - 1].factor) + "\r\n";
    }
    t += "*VertCord\r\n" + cord + "*VertType\r\n" + type + "*VertStif\r\n" + stif + "*VertEnlr1\r\n" + enlr;
  }
  line("*ModeDamp1");
  line("1," + std::to_string(n + 2) + ",0.02");
  Lines(t, {"*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,2.0,0.01,1,0.0,2.0,0.01",
            "*CaseWave", "1,1,1"});
  return t;
}

// The freedoms are the floors' X motion without the rocking (u), the sway (x0) and the rocking
// angle: a storey deforms by u_i - u_i-1 (u_0 = x0), floor i moves by u_i + H_i angle.
std::vector<double> SwayRockingPeriods(const SwayRocking& b) {
  const size_t n = b.heights.size(), N = n + 2, x0 = n, r = n + 1;
  std::vector<double> M(N * N, 0.0), K(N * N, 0.0);
  auto at = [&](std::vector<double>& A, size_t i, size_t j) -> double& { return A[j * N + i]; };
  double H = 0.0;
  for (size_t i = 0; i < n; ++i) {
    H += b.heights[i];
    const double m = b.weights[i] * core::FLOOR_MASS_FACTOR;
    at(M, i, i) += m;
    at(M, i, r) += m * H;
    at(M, r, i) += m * H;
    at(M, r, r) += m * H * H;
    const double k = b.stiffnesses[i] * b.factors[i];
    const size_t below = i == 0 ? x0 : i - 1;
    at(K, i, i) += k;
    at(K, below, below) += k;
    at(K, i, below) -= k;
    at(K, below, i) -= k;
  }
  at(M, x0, x0) = b.baseWeight / 980.0;
  at(M, r, r) += b.rockingWeight / 980.0;
  at(K, x0, x0) += b.sway * b.swayFactor;
  at(K, r, r) += b.rocking * b.rockingFactor;
  double sum = 0.0, moment = 0.0;
  for (const SwayRocking::Vertical& v : b.verticals) {
    sum += v.k * v.factor;
    moment += v.k * v.factor * v.x;
  }
  for (const SwayRocking::Vertical& v : b.verticals) at(K, r, r) += v.k * v.factor * std::pow(v.x - moment / sum, 2);
  // Generalised problem by Cholesky: M = L L', periods of L^-1 K L^-T (unit masses).
  std::vector<double> L(N * N, 0.0);
  for (size_t j = 0; j < N; ++j) {
    double d = at(M, j, j);
    for (size_t k = 0; k < j; ++k) d -= at(L, j, k) * at(L, j, k);
    at(L, j, j) = std::sqrt(d);
    for (size_t i = j + 1; i < N; ++i) {
      double v = at(M, i, j);
      for (size_t k = 0; k < j; ++k) v -= at(L, i, k) * at(L, j, k);
      at(L, i, j) = v / at(L, j, j);
    }
  }
  auto solveLower = [&](std::vector<double>& A) {  // A := L^-1 A, column by column
    for (size_t c = 0; c < N; ++c)
      for (size_t i = 0; i < N; ++i) {
        double v = at(A, i, c);
        for (size_t k = 0; k < i; ++k) v -= at(L, i, k) * at(A, k, c);
        at(A, i, c) = v / at(L, i, i);
      }
  };
  solveLower(K);
  std::vector<double> Kt(N * N);
  for (size_t i = 0; i < N; ++i)
    for (size_t j = 0; j < N; ++j) Kt[j * N + i] = K[i * N + j];
  solveLower(Kt);
  return chaintest::Periods(std::vector<double>(N, 1.0), Kt);
}

void PrintTo(const SwayRocking& b, std::ostream* os) { *os << b.name; }

class SwayRockingTable : public testing::TestWithParam<SwayRocking> {};

TEST_P(SwayRockingTable, PeriodsFollowTheSpringsAndTheirFactors) {
  const SwayRocking& b = GetParam();
  Chain chain(Chain::FromText{}, "swayrocking", SwayRockingText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const Chain::Store store = chain.ReadStore();
  const std::vector<double>& periods = store.allPeriods;
  const std::vector<double> expected = SwayRockingPeriods(b);
  ASSERT_EQ(periods.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(periods[i], expected[i], 1e-7 * expected[i]) << "mode " << i + 1;
}

SwayRocking Building() {
  return SwayRocking{"TwoStoreys", {330.0, 370.0}, {1210.0, 960.0}, {2300.0, 1700.0}, {1.25, 0.8}, 1890.0, 4.1e7, 5200.0, 1.4, 3.3e9, 0.65};
}
SwayRocking Named(SwayRocking b, const char* name) {
  b.name = name;
  return b;
}
SwayRocking Sway(SwayRocking b, double factor) {
  b.swayFactor = factor;
  return Named(b, "SwayFactor");
}
SwayRocking Rocking(SwayRocking b, double factor) {
  b.rockingFactor = factor;
  return Named(b, "RockingFactor");
}
SwayRocking RockingWeight(SwayRocking b, double w) {
  b.rockingWeight = w;
  return Named(b, "RockingInertia");
}
SwayRocking OnVerticalSprings(SwayRocking b) {
  b.verticals = {{-420.0, 2.6e4, 1.3}, {150.0, 1.9e4, 0.7}, {610.0, 3.4e4, 1.1}};
  return Named(b, "VerticalSprings");
}
SwayRocking Taller(SwayRocking b) {
  b.heights = {410.0, 290.0};
  return Named(b, "OtherHeights");
}

INSTANTIATE_TEST_SUITE_P(FrameModuli, SwayRockingTable,
                         testing::Values(Building(), Sway(Building(), 2.2), Rocking(Building(), 1.9),
                                         RockingWeight(Building(), 9.0e7), Taller(Building()),
                                         OnVerticalSprings(Building())),
                         [](const testing::TestParamInfo<SwayRocking>& info) { return std::string(info.param.name); });

// A rocking spring placed at an angle stands along its turned axis: a spring of direction 2
// turned by t (axis (-sin t, cos t)) and one of direction 1 turned by t - 90 degrees lie on one
// line, and the building on either moves alike, in its periods and under ground motion in X and
// Y. One storey on an X and a Y frame of their own stiffness, the base free to sway and to rock
// both ways, an X rocking spring at angle 0 beside the turned one, which yields.
struct RockingSpring {
  int direction;
  double degrees, stiffness;
  double yield = 0.0;  // above 0: bilinear on the standard rule, its second slope a tenth
};

// A vertical spring under that base at (x, y).
struct VerticalSpring {
  double x, y, stiffness;
  double yield = 0.0;  // as a rocking spring's
};

std::string TurnedRockingText(const std::vector<RockingSpring>& springs,
                              const std::vector<VerticalSpring>& verticals = {}) {
  int counts[3] = {0, 0, 0};
  std::string cord, type, stif, yild, plas;
  for (const RockingSpring& r : springs) {
    const int i = ++counts[r.direction];
    const std::string at = std::to_string(r.direction) + "," + std::to_string(i) + "," + std::to_string(i) + ",";
    cord += at + "2," + Number(r.degrees) + ",0,0,0.0,0.0,0,0,0.0,0.0\r\n";
    type += at + (r.yield > 0.0 ? "1,1\r\n" : "0,0\r\n");
    stif += at + Number(r.stiffness) + "\r\n";
    if (r.yield > 0.0) {
      yild += at + Number(r.yield) + "\r\n";
      plas += at + "0.1\r\n";
    }
  }
  std::string t;
  Lines(t, {"*Titl", "1,Turned rocking", "*Unit", "0", "*Disp", "1,1,0,1,1,0,1,1", "*Flor", "1", "*Fram", "1,1",
            "*FramMaEl", "1,1,1,1,1", "2,1,1,1,1", "*Sway", "1,1", "*Rock",
            std::to_string(counts[1]) + "," + std::to_string(counts[2]), "*Wave", "1", "*Grop", "1", "*Case", "1,1,1",
            "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*FlorName", "1,1,1F",
            "*FlorHeig", "1,1,1,360.0", "*FlorWeig", "1,1,1450.0,1450.0,0.0", "*BaseWeig",
            "2100.0,2100.0,0.0,3.7e7,2.9e7", "*FramName", "1,1,1,X1", "2,1,1,Y1", "*FramModl", "1,1,1,0,0", "2,1,1,0,0",
            "*FrMaData", "1,1,1,1,1,1", "2,1,1,1,1,1", "*FrElData", "1,1,1,1,1,1,-1,1,1", "2,1,1,1,1,1,-1,1,1",
            "*FrElType", "1,1,1,1,1,0,0", "2,1,1,1,1,0,0", "*FrElStif", "1,1,1,1,1,2600.0", "2,1,1,1,1,1900.0",
            "*SwayType", "1,1,1,0,0", "2,1,1,0,0", "*SwayStif", "1,1,1,6100.0", "2,1,1,4700.0"});
  t += "*RockCord\r\n" + cord + "*RockType\r\n" + type + "*RockStif\r\n" + stif;
  if (!yild.empty()) t += "*RockYild\r\n" + yild + "*RockPlas\r\n" + plas;
  if (!verticals.empty()) {
    t = chaintest::ReplaceAll(t, "*Wave\r\n", "*Vert\r\n" + std::to_string(verticals.size()) + "\r\n*Wave\r\n");
    std::string vcord, vtype, vstif, vyild, vplas;
    for (size_t i = 1; i <= verticals.size(); ++i) {
      const VerticalSpring& v = verticals[i - 1];
      const std::string at = std::to_string(i) + "," + std::to_string(i) + ",";
      vcord += at + "0,0," + Number(v.x) + "," + Number(v.y) + "\r\n";
      vtype += at + (v.yield > 0.0 ? "1,1\r\n" : "0,0\r\n");
      vstif += at + Number(v.stiffness) + "\r\n";
      if (v.yield > 0.0) {
        vyild += at + Number(v.yield) + "\r\n";
        vplas += at + "0.1\r\n";
      }
    }
    t += "*VertCord\r\n" + vcord + "*VertType\r\n" + vtype + "*VertStif\r\n" + vstif;
    if (!vyild.empty()) t += "*VertYild\r\n" + vyild + "*VertPlas\r\n" + vplas;
  }
  Lines(t, {"*ModeDamp1", "1,5,0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
            "1,2,ELCENTRO,3,0.0,0.0,0.0,0.6,0.0", "*WaveTime", "1,0.0,3.0,0.01,1,0.0,3.0,0.01", "*CaseWave", "1,1,1"});
  return t;
}

TEST(FrameModuli, RockingSpringAtAnAngleStandsAlongItsAxis) {
  for (double turn : {30.0, -55.0, 72.0}) {
    SCOPED_TRACE(turn);
    Chain second(Chain::FromText{}, "rocky", TurnedRockingText({{1, 0.0, 1.1e9}, {2, turn, 2.4e9, 9000.0}}));
    ASSERT_NO_FATAL_FAILURE(second.RunThroughResponse());
    Chain first(Chain::FromText{}, "rockx", TurnedRockingText({{1, 0.0, 1.1e9}, {1, turn - 90.0, 2.4e9, 9000.0}}));
    ASSERT_NO_FATAL_FAILURE(first.RunThroughResponse());
    const Chain::Store a = second.ReadStore(), b = first.ReadStore();
    ASSERT_EQ(a.allPeriods.size(), b.allPeriods.size());
    for (size_t i = 0; i < a.allPeriods.size(); ++i) EXPECT_NEAR(a.allPeriods[i], b.allPeriods[i], 1e-9) << i;
    ASSERT_EQ(a.maxDisplacement.size(), b.maxDisplacement.size());
    ASSERT_FALSE(a.maxDisplacement.empty());
    for (size_t i = 0; i < a.maxDisplacement.size(); ++i) {
      EXPECT_GT(a.maxDisplacement[i], 0.0) << "freedom " << i + 1;
      EXPECT_NEAR(a.maxDisplacement[i], b.maxDisplacement[i], 1e-7 * std::fabs(b.maxDisplacement[i])) << "freedom " << i + 1;
    }
  }
}

// Vertical springs under a base that rocks both ways: a spring stretches by lx Rx + ly Ry, its
// levers (lx, ly) taken from the centre of the springs' elastic stiffnesses, and so holds the base
// as a rocking spring standing along (lx, ly) of stiffness k (lx^2 + ly^2) that yields at the moment
// Fy sqrt(lx^2 + ly^2). A layout whose sum k lx ly is not 0 couples the two rockings. The building
// on the vertical springs and on those rocking springs (worked out here) moves alike, elastic and
// with springs that yield. (The assembled stiffness once left the coupling out, and took a yielding
// spring's share about the centre of the current stiffnesses: the periods and the turns differed.)
TEST(FrameModuli, VerticalSpringsHoldBothRockingsAsRockingSpringsAlongTheirLevers) {
  const std::vector<VerticalSpring> layout = {
      {-420.0, 130.0, 2.6e3}, {150.0, -260.0, 1.9e3}, {610.0, 340.0, 3.4e3}, {-90.0, 520.0, 1.5e3}};
  double sk = 0.0, skx = 0.0, sky = 0.0;
  for (const VerticalSpring& v : layout) {
    sk += v.stiffness;
    skx += v.stiffness * v.x;
    sky += v.stiffness * v.y;
  }
  double coupling = 0.0;
  for (const VerticalSpring& v : layout) coupling += v.stiffness * (v.x - skx / sk) * (v.y - sky / sk);
  ASSERT_GT(std::fabs(coupling), 1e7);
  auto equivalent = [&](const std::vector<VerticalSpring>& verticals) {
    std::vector<RockingSpring> springs = {{1, 0.0, 1.1e9}};
    for (const VerticalSpring& v : verticals) {
      const double lx = v.x - skx / sk, ly = v.y - sky / sk, l = std::hypot(lx, ly);
      springs.push_back({1, std::atan2(ly, lx) * 180.0 / M_PI, v.stiffness * l * l, v.yield * l});
    }
    return springs;
  };
  auto run = [](const std::string& name, const std::string& text) {
    Chain c(Chain::FromText{}, name, text);
    c.RunThroughResponse();
    if (testing::Test::HasFatalFailure()) {
      for (const std::string& l : c.Report()) ADD_FAILURE() << l;
    }
    return c.ReadStore();
  };
  const Chain::Store elastic = run("vertel", TurnedRockingText({{1, 0.0, 1.1e9}}, layout));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(elastic.maxDisplacement.size(), 6u);  // X, Y, Xo, Yo, Rx, Ry
  const double rx = elastic.maxDisplacement[4], ry = elastic.maxDisplacement[5];
  ASSERT_GT(rx, 0.0);
  ASSERT_GT(ry, 0.0);
  // Yielding: each spring at a quarter of the largest force the two turns could give it.
  std::vector<VerticalSpring> yielding = layout;
  for (VerticalSpring& v : yielding)
    v.yield = v.stiffness * (std::fabs(v.x - skx / sk) * rx + std::fabs(v.y - sky / sk) * ry) / 4.0;
  for (const auto& springs : {layout, yielding}) {
    const bool yields = springs[0].yield > 0.0;
    SCOPED_TRACE(yields ? "yielding" : "elastic");
    const Chain::Store a = run("vert", TurnedRockingText({{1, 0.0, 1.1e9}}, springs));
    const Chain::Store b = run("rock", TurnedRockingText(equivalent(springs)));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(a.allPeriods.size(), 6u);
    ASSERT_EQ(b.allPeriods.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(a.allPeriods[i], b.allPeriods[i], 1e-9 * b.allPeriods[i]) << "mode " << i + 1;
    ASSERT_EQ(a.maxDisplacement.size(), 6u);
    ASSERT_EQ(b.maxDisplacement.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
      EXPECT_NEAR(a.maxDisplacement[i], b.maxDisplacement[i], 1e-6 * b.maxDisplacement[i]) << "freedom " << i + 1;
    if (yields) {
      EXPECT_GT(std::fabs(a.maxDisplacement[4] - rx), 0.01 * rx) << "the springs must yield";
    }
  }
}

}  // namespace
