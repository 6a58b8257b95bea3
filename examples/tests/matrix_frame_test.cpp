// A frame given by its stiffness matrix ("*FramModl" loading mode 3 with "*FrStMatr") and no
// element data of its own: its storeys' shears, overturning moments, shear coefficients and
// strain energies as the same building of storey springs prints them, and as worked out here from
// the printed drifts, in X and Y, under modal and stiffness-proportional damping and every
// analysis kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "chain_run.h"
#include "solvercore/refusals.h"

namespace {

using chaintest::Chain;
using chaintest::HistoryRows;
using chaintest::Number;
using testsupport::ReplaceAll;

struct Storeys {
  const char* name;
  int direction = 1;              // 1 X, 2 Y
  int kind = 3;                   // the analysis kind: 1 modal, 2 elastic, 3 elasto-plastic
  int damping = 2;                // 2 stiffness-proportional (mode 1), 11 modal
  double k[2] = {0.0, 0.0};       // storey stiffnesses (kN/cm)
  double weight[2] = {0.0, 0.0};  // floor weights (kN)
  double level[2] = {0.0, 0.0};   // floor levels (cm)
  double ground = 0.0;            // in the matrix only: a spring from the ground to the roof (kN/cm)
  int base = 0;                   // 0 on the ground, 1 on a base that rocks, 2 one that sways and rocks (X)
  // The frame's matrix: [k1 + k2, -k2; -k2, k2 + ground], row-major.
  std::vector<double> K() const { return {k[0] + k[1], -k[1], -k[1], k[1] + ground}; }
};

void PrintTo(const Storeys& s, std::ostream* os) { *os << s.name; }

// The building's input: its two storeys as springs of a frame (matrix false) or as the frame's
// matrix (Storeys::K), its element count left 0 (the pre-check takes one element a level).
std::string Text(const Storeys& s, bool matrix) {
  const std::string D = std::to_string(s.direction), frame = D + ",1,1,";
  std::string t;
  auto line = [&](const std::string& l) { t += l + "\r\n"; };
  for (const std::string& l : std::vector<std::string>{
           "*Titl", "1,Matrix frame", "*Unit", "0", "*Disp",
           s.direction == 1 ? (s.base == 0 ? "1,0,0,0,0,0,0,0" : s.base == 1 ? "1,0,0,0,0,0,1,0"
                                                                             : "1,0,0,1,0,0,1,0")
                            : "0,1,0,0,0,0,0,0",
           "*Flor", "2", "*Fram", s.direction == 1 ? "1,0" : "0,1", "*FramMaEl", frame + "2," + (matrix ? "0" : "2")})
    line(l);
  if (s.base == 2) {
    line("*Sway");
    line("1,0");
  }
  if (s.base > 0) {
    line("*Rock");
    line("1,0");
  }
  for (const std::string& l : std::vector<std::string>{
           "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp",
           std::to_string(s.damping) + ",0", "*Resp", std::to_string(s.kind) + ",4,0,0,0,0,0,0", "*Modl", "0,0,0,0,0",
           "*FlorName", "1,1,1F", "2,2,RF", "*FlorHeig", "1,1,1," + Number(s.level[0]), "2,2,2," + Number(s.level[1]),
           "*FlorWeig", "1,1," + Number(s.weight[0]) + "," + Number(s.weight[0]) + ",0.0",
           "2,2," + Number(s.weight[1]) + "," + Number(s.weight[1]) + ",0.0", "*FramName",
           frame + (s.direction == 1 ? "X1" : "Y1"), "*FramModl", frame + (matrix ? "3,0" : "0,0"), "*FrMaData",
           frame + "1,1,1", frame + "2,2,2"})
    line(l);
  if (matrix) {
    line("*FrStMatr");
    line(frame.substr(0, frame.size() - 1));
    const std::vector<double> K = s.K();
    line(Number(K[0]) + " " + Number(K[1]));
    line(Number(K[2]) + " " + Number(K[3]));
  } else {
    line("*FrElData");
    line(frame + "1,1,1,-1,1,1");
    line(frame + "2,2,2,1,2,1");
    line("*FrElType");
    for (int i = 1; i <= 2; ++i) line(frame + std::to_string(i) + "," + std::to_string(i) + ",1,0");
    line("*FrElStif");
    for (int i = 1; i <= 2; ++i)
      line(frame + std::to_string(i) + "," + std::to_string(i) + "," + Number(s.k[size_t(i - 1)]));
  }
  if (s.base > 0) {
    // The base's weight, its rotational inertias about X and Y, its damping ratios and springs.
    for (const char* l : {"*BaseCord", "0,0,0.0,0.0", "*BaseWeig", "1460.0,1460.0,0.0,2.9E7,2.9E7", "*BaseDamp6", "0.023,0.021"})
      line(l);
    if (s.base == 2) {
      line("*SwayStif");
      line("1,1,1,5150.0");
    }
    line("*RockStif");
    line("1,1,1,1.35E9");
  }
  for (const std::string& l : std::vector<std::string>{
           "*ModeDamp1", "1,1,0.037", "2,2,0.052", "*WaveData", "1," + D + ",ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
           "*WaveTime", "1,0.0,3.0,0.01,1,0.0,3.0,0.01", "*CaseWave", "1,1,1"})
    line(l);
  return t;
}

// What a run printed: the tables of largest responses (by section title and table heading up to
// its first comma, joined by " / "; row label: value), each storey's history rows (Fe-01, Fe-02),
// the energy history's rows and the warnings.
struct Printed {
  std::map<std::string, std::map<std::string, double>> maxima;
  std::vector<std::vector<std::vector<double>>> storeys;
  std::vector<std::vector<double>> energy;
  std::vector<std::string> warnings;
  bool ran = false;
};

Printed RunChain(const std::string& name, const std::string& text) {
  Printed p;
  Chain c(Chain::FromText{}, name, text);
  c.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : c.Report()) ADD_FAILURE() << l;
    return p;
  }
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  std::vector<std::string> lines;
  EXPECT_TRUE(plat::ReadTextLines(c.data + "/応答 1.csv", lines));
  std::map<std::string, double>* under = nullptr;
  std::string section;
  for (const std::string& l : lines) {
    if (l.rfind("［", 0) == 0) {
      section = l.find("最大応答値") != std::string::npos ? l : "";
      under = nullptr;
      continue;
    }
    const size_t comma = l.find(',');
    if (section.empty() || l.empty() || comma == std::string::npos) continue;
    if (l.rfind("最大", 0) == 0)
      under = &p.maxima[section + " / " + l.substr(0, comma)];
    else if (under != nullptr)
      (*under)[l.substr(0, comma)] = plat::AtoF(l.substr(comma + 1));
  }
  for (const char* file : {"Fe-01.csv", "Fe-02.csv"})
    p.storeys.push_back(HistoryRows(c.data + "/History(1)/" + file, 1));
  p.energy = HistoryRows(c.data + "/History(1)/Energy.csv", 0);
  p.warnings = c.Warnings();
  p.ran = true;
  return p;
}

// Values of their own for each case (no 1s or 0s): stiffnesses, weights and levels, X or Y, the
// analysis kind and the damping.
const std::vector<Storeys> kCases = {
    {"X elasto-plastic stiffness-proportional", 1, 3, 2, {430.0, 285.0}, {1270.0, 840.0}, {360.0, 680.0}},
    {"Y elasto-plastic modal damping", 2, 3, 11, {515.0, 340.0}, {1130.0, 905.0}, {345.0, 710.0}},
    {"X elastic modal damping", 1, 2, 11, {612.0, 377.0}, {1415.0, 760.0}, {372.0, 655.0}},
    {"Y modal stiffness-proportional", 2, 1, 2, {468.0, 233.0}, {985.0, 1045.0}, {330.0, 695.0}},
};

// Matrices that are no shear frame's: a spring from the ground to the roof besides the storeys.
const std::vector<Storeys> kOwnMatrices = {
    {"X elasto-plastic roof spring", 1, 3, 2, {505.0, 262.0}, {1190.0, 870.0}, {355.0, 640.0}, 118.0},
    {"Y elasto-plastic roof spring modal damping", 2, 3, 11, {447.0, 318.0}, {1305.0, 715.0}, {365.0, 700.0}, 86.0},
    {"X elastic roof spring", 1, 2, 2, {505.0, 262.0}, {1190.0, 870.0}, {355.0, 640.0}, 118.0},
};

// On a base that rocks, or sways and rocks: the matrix's level forces take the floors' motion
// relative to the base, as the springs' do.
const std::vector<Storeys> kOnBases = {
    {"X elasto-plastic on a rocking base", 1, 3, 2, {455.0, 296.0}, {1215.0, 880.0}, {350.0, 690.0}, 0.0, 1},
    {"X elasto-plastic modal damping on a swaying and rocking base", 1, 3, 11, {488.0, 271.0}, {1160.0, 930.0}, {340.0, 665.0}, 0.0, 2},
};

std::vector<Storeys> EveryMatrix() {
  std::vector<Storeys> all = kCases;
  all.insert(all.end(), kOwnMatrices.begin(), kOwnMatrices.end());
  return all;
}

std::string CaseName(const testing::TestParamInfo<Storeys>& info) {
  std::string n;
  for (const char* c = info.param.name; *c != '\0'; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
  return n;
}

// The storey table whose heading begins with `prefix`, its row of storey `storey`.
double Maximum(const Printed& p, const std::string& prefix, int direction, int storey) {
  const std::string row = std::string(direction == 1 ? "Ｘ- " : "Ｙ- ") + std::to_string(storey);
  for (const auto& [heading, rows] : p.maxima)
    if (heading.rfind("［重心間", 0) == 0 && heading.find(" / " + prefix) != std::string::npos) {
      const auto at = rows.find(row);
      if (at != rows.end()) return at->second;
    }
  ADD_FAILURE() << "no row " << row << " under " << prefix;
  return 0.0;
}

bool Near(double a, double b, double share) { return std::fabs(a - b) <= share * std::max(std::fabs(a), std::fabs(b)) + 1e-12; }

// The same building given as the frame's matrix and as its storey springs prints the same tables
// of largest responses (storeys, floors, frame levels and elements, but the elements' ductility),
// storey histories and energies, and neither leaves the energy unbalanced.
class MatrixOfSprings : public testing::TestWithParam<Storeys> {};

TEST_P(MatrixOfSprings, PrintsTheStoreysOfItsSprings) {
  const Storeys& s = GetParam();
  const Printed springs = RunChain("springs", Text(s, false));
  const Printed matrix = RunChain("matrix", Text(s, true));
  ASSERT_TRUE(springs.ran && matrix.ran);
  EXPECT_EQ(springs.warnings, std::vector<std::string>{});
  EXPECT_EQ(matrix.warnings, std::vector<std::string>{});
  ASSERT_EQ(matrix.maxima.size(), springs.maxima.size());
  ASSERT_GE(springs.maxima.size(), 20u);
  for (const auto& [heading, rows] : springs.maxima) {
    ASSERT_EQ(matrix.maxima.count(heading), 1u) << heading;
    // A frame given by its matrix has no skeleton of its own to measure its elements' ductility by.
    if (heading.find("最大塑性率") != std::string::npos) continue;
    ASSERT_EQ(matrix.maxima.at(heading).size(), rows.size()) << heading;
    for (const auto& [row, value] : rows) {
      ASSERT_EQ(matrix.maxima.at(heading).count(row), 1u) << heading << " " << row;
      EXPECT_TRUE(Near(matrix.maxima.at(heading).at(row), value, 2e-4))
          << heading << " " << row << ": " << matrix.maxima.at(heading).at(row) << " against " << value;
    }
  }
  auto sameRows = [](const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b,
                     const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    ASSERT_GT(a.size(), 100u) << what;
    for (size_t t = 0; t < a.size(); ++t) {
      ASSERT_EQ(a[t].size(), b[t].size()) << what;
      for (size_t c = 0; c < a[t].size(); ++c)
        EXPECT_TRUE(Near(a[t][c], b[t][c], 2e-4)) << what << " row " << t << " column " << c << ": " << a[t][c]
                                                  << " against " << b[t][c];
    }
  };
  for (size_t i = 0; i < 2; ++i) sameRows(matrix.storeys[i], springs.storeys[i], i == 0 ? "Fe-01" : "Fe-02");
  sameRows(matrix.energy, springs.energy, "Energy");
}

// The frame's storeys against arithmetic on its printed drifts d1, d2: the levels' forces
// q = K u (u1 = d1, u2 = d1 + d2), the storey shears Q2 = q2 and Q1 = q1 + q2 at every step and
// at their largest, the shear coefficients over the weights each storey carries, the
// overturning moments Q2 h2 and Q1 h1 + Q2 h2 (h the storey heights) at their largest, and the
// strain energy u'K u / 2 of the building (printed in kN m); where the matrix is that of storey
// springs k1, k2, each storey's k d^2 / 2 too. Before, the elasto-plastic analysis printed 0 for
// every one of them and warned that the energy did not balance.
class MatrixFrame : public testing::TestWithParam<Storeys> {};

TEST_P(MatrixFrame, StoreysFollowItsDrifts) {
  const Storeys& s = GetParam();
  const Printed p = RunChain("matrix", Text(s, true));
  ASSERT_TRUE(p.ran);
  const size_t drift = s.direction == 1 ? 2 : 5, shear = drift + 1, strain = drift + 2;
  const double height[2] = {s.level[0], s.level[1] - s.level[0]};
  const double carried[2] = {s.weight[0] + s.weight[1], s.weight[1]};
  ASSERT_EQ(p.storeys[0].size(), p.storeys[1].size());
  ASSERT_EQ(p.energy.size(), p.storeys[0].size());
  EXPECT_EQ(p.warnings, std::vector<std::string>{});
  const std::vector<double> K = s.K();
  double largest[2] = {0.0, 0.0}, overturning[2] = {0.0, 0.0};
  for (size_t t = 0; t < p.storeys[0].size(); ++t) {
    ASSERT_GT(p.storeys[0][t].size(), strain);
    ASSERT_GT(p.storeys[1][t].size(), strain);
    const double u[2] = {p.storeys[0][t][drift], p.storeys[0][t][drift] + p.storeys[1][t][drift]};
    const double q[2] = {K[0] * u[0] + K[1] * u[1], K[2] * u[0] + K[3] * u[1]};
    const double Q[2] = {q[0] + q[1], q[1]};
    // The printed drifts carry five digits: Q is good to those of its terms' sizes.
    const double size[2] = {std::fabs(K[0] * u[0]) + std::fabs(K[1] * u[1]), std::fabs(K[2] * u[0]) + std::fabs(K[3] * u[1])};
    const double within[2] = {2e-4 * (size[0] + size[1]) + 1e-12, 2e-4 * size[1] + 1e-12};
    const double energy = 0.5 * (u[0] * q[0] + u[1] * q[1]) / 100.0;
    for (size_t i = 0; i < 2; ++i) {
      const std::vector<double>& row = p.storeys[i][t];
      EXPECT_NEAR(row[shear], Q[i], within[i]) << "storey " << i + 1 << " row " << t;
      const double stored = 0.5 * s.k[i] * row[drift] * row[drift] / 100.0;
      if (s.ground == 0.0) {
        EXPECT_TRUE(Near(row[strain], stored, 4e-4)) << "storey " << i + 1 << " row " << t << ": " << row[strain]
                                                     << " against " << stored;
      }
      largest[i] = std::max(largest[i], std::fabs(Q[i]));
    }
    overturning[1] = std::max(overturning[1], std::fabs(Q[1] * height[1]));
    overturning[0] = std::max(overturning[0], std::fabs(Q[0] * height[0] + Q[1] * height[1]));
    ASSERT_EQ(p.energy[t].size(), 5u);
    EXPECT_TRUE(Near(p.energy[t][4], energy, 4e-4)) << "row " << t << ": " << p.energy[t][4] << " against " << energy;
  }
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE("storey " + std::to_string(i));
    const size_t k = size_t(i - 1);
    ASSERT_GT(largest[k], 10.0);
    const double printedShear = std::fabs(Maximum(p, "最大せん断力(", s.direction, i));
    EXPECT_TRUE(Near(printedShear, largest[k], 2e-4)) << printedShear << " against " << largest[k];
    const double coefficient = std::fabs(Maximum(p, "最大せん断力係数", s.direction, i));
    EXPECT_TRUE(Near(coefficient, printedShear / carried[k], 2e-4)) << coefficient << " against " << printedShear / carried[k];
    const double moment = std::fabs(Maximum(p, "最大転倒モーメント", s.direction, i));
    EXPECT_TRUE(Near(moment, overturning[k], 4e-4)) << moment << " against " << overturning[k];
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MatrixOfSprings, testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(OnBases, MatrixOfSprings, testing::ValuesIn(kOnBases), CaseName);
INSTANTIATE_TEST_SUITE_P(Cases, MatrixFrame, testing::ValuesIn(EveryMatrix()), CaseName);

// A frame given by its matrix hands the matrix's forces to its elements, and so to the storeys,
// only in frame model 1 (one element a level): in model 2, whether by an element count other than
// the levels' or by the rank typed, every storey shear, moment and coefficient read 0 in every
// analysis kind and the strain energy was left out. The pre-check refuses such a frame, naming it,
// and the later programs do not run.
struct Refused {
  const char* name;
  int direction;
  std::string from, to;  // the edit of the matrix frame's input
};

class RefusedMatrixFrame : public testing::TestWithParam<Refused> {};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

TEST_P(RefusedMatrixFrame, IsNamedByThePreCheck) {
  const Refused& r = GetParam();
  Storeys s = kCases[0];
  s.direction = r.direction;
  const std::string text = Text(s, true);
  ASSERT_NE(text.find(r.from), std::string::npos) << r.from;
  Chain c(Chain::FromText{}, "refused", ReplaceAll(text, r.from, r.to));
  ASSERT_EQ(c.MakeWave(), 0);
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CAVELL, "", &out), 1) << out;
  EXPECT_EQ(c.Report(), (std::vector<std::string>{core::MatrixFrameWithoutElementForces(r.direction, 1),
                                                  "refused.mav -     1 error(s)."}));
  EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
  EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
  EXPECT_FALSE(plat::FileExists(c.work + "/W01Rsp03.KX5"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedMatrixFrame,
    testing::Values(Refused{"ThreeElementsOnTwoLevels", 1, "*FramMaEl\r\n1,1,1,2,0", "*FramMaEl\r\n1,1,1,2,3"},
                    Refused{"RankTwoInY", 2, "*Modl\r\n0,0,0,0,0\r\n", "*Modl\r\n0,0,0,0,0\r\n*Rank\r\n0,2\r\n"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
