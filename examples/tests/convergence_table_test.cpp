// The convergence table: every hysteresis rule of the frame springs on every skeleton it takes,
// integrated by Newmark's beta 1/4 and by Runge-Kutta under modal, stiffness-proportional and
// Rayleigh damping, on a small yielding building through the whole chain. A run at 0.01 s must
// agree with the same run at 0.001 s, output at the same times, and every run's energy must
// balance: what the ground put in is what the floors move with, the dampers took and the
// springs hold or spent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Chain;
using chaintest::Number;
using chaintest::RunStoreys;
using chaintest::StoreyControlText;
using chaintest::StoreyElement;
using chaintest::StoreyFrameText;
using chaintest::StoreyRun;
using chaintest::VelocityForm;

// Three storeys of 980 kN floors on one X frame of springs, stiffness 400 kN/cm per floor above,
// breaks at 0.12 and 0.3 times the weight above: under the first 6 s of El Centro every storey
// passes its first break.
constexpr int kStoreys = 3;
constexpr double kEnd = 6.0;

struct Cell {
  int rule, skeleton;
};

enum Damping {
  kModal,
  kStiffness,
  kRayleigh
};
const char* DampingName(int d) { return d == kModal ? "modal" : d == kStiffness ? "stiffness"
                                                                                : "Rayleigh"; }

// How a run is given and integrated.
struct Setting {
  Cell cell;
  int damping = kModal;
  int integrator = 4;  // IntegratorCode: 4 Newmark beta 1/4, 0 Runge-Kutta
  double step = 0.01;
  // The skeleton input mode (*Modl column 2): 0 ratios and forces, 1 stiffnesses and forces,
  // 2 ratios and displacements, 3 stiffnesses and displacements. All four give one skeleton.
  int inputMode = 0;
  int selector = 0;  // the direction of a step: 0 its deformation increment, 1 its velocity
};

// The rule's third constant (*FrElPlas column 8): the exponent of rules 9 and 10, the pinching
// of rule 11, the return point of rule 12.
double RuleConstant(int rule) { return rule == 9 || rule == 10 ? 0.4 : rule == 11 || rule == 12 ? 0.5
                                                                                                : 0.0; }

std::string Input(const Setting& s) {
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  const Cell& c = s.cell;
  line("C Three storeys of rule " + std::to_string(c.rule) + " on skeleton " + std::to_string(c.skeleton) + ", " +
       DampingName(s.damping) + " damping, integrator " + std::to_string(s.integrator) + ", step " + Number(s.step));
  t += StoreyControlText("Convergence table", kStoreys, false);
  line("*Damp");
  line(s.damping == kModal ? "11,0" : s.damping == kStiffness ? "2,0"
                                                              : "3,0");
  line("*Resp");
  line("3," + std::to_string(s.integrator) + ",0,0," + std::to_string(s.selector) + ",0,0,0");
  line("*Modl");
  line("0," + std::to_string(s.inputMode) + ",0,0,0");
  t += StoreyFrameText(kStoreys, "980.0");
  line("*FrElType");
  for (int i = 1; i <= kStoreys; ++i)
    line(StoreyElement(i) + "," + std::to_string(c.rule) + "," + std::to_string(c.skeleton));
  const bool tri = c.skeleton == 2, stiffnesses = s.inputMode == 1 || s.inputMode == 3,
             displacements = s.inputMode == 2 || s.inputMode == 3;
  const double a2 = tri ? 0.3 : 0.1, a3 = 0.05;
  std::string stif, yild, disp, plas;
  for (int i = 1; i <= kStoreys; ++i) {
    const double above = 980.0 * (kStoreys - i + 1), k0 = 400.0 * (kStoreys - i + 1);
    const double F1 = 0.12 * above, F2 = 0.3 * above, D1 = F1 / k0, D2 = D1 + (F2 - F1) / (a2 * k0);
    stif += StoreyElement(i) + "," + Number(k0);
    if (c.skeleton > 0 && stiffnesses) stif += "," + Number(a2 * k0) + (tri ? "," + Number(a3 * k0) : "");
    stif += "\r\n";
    if (c.skeleton == 0) continue;
    yild += StoreyElement(i) + "," + Number(F1) + (tri ? "," + Number(F2) : "") + "\r\n";
    disp += StoreyElement(i) + "," + Number(D1) + (tri ? "," + Number(D2) : "") + "\r\n";
    plas += StoreyElement(i) + "," + Number(a2) + "," + Number(tri ? a3 : 0.0) + "," + Number(RuleConstant(c.rule)) +
            "\r\n";
  }
  t += "*FrElStif\r\n" + stif;
  if (c.skeleton > 0) {
    if (!displacements) t += "*FrElYild\r\n" + yild;
    if (displacements) t += "*FrElDisp\r\n" + disp;
    t += "*FrElPlas\r\n" + plas;
  }
  line("*ModeDamp1");
  line("1,3,0.03");
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
  line("*WaveTime");
  line("1,0.0," + Number(kEnd) + "," + Number(s.step) + ",1,0.0," + Number(kEnd) + ",0.01");
  line("*CaseWave");
  line("1,1,1");
  return t;
}

// What a run gives: each storey's largest drift, its drift at each output time, and the energies
// at the end of the record.
struct Response {
  std::vector<double> peak;
  std::vector<std::vector<double>> drift;  // per storey, per output time
  double input = 0, kinetic = 0, damping = 0, strain = 0;
  // The same balance from the floors' motion: the kinetic energy 1/2 v'Mv at the end and the
  // work of the damping forces C v, summed over the output steps by the trapezoid rule.
  double kineticOfMotion = 0, dampingOfMotion = 0;
  std::vector<std::string> warnings;  // the response program's
};

Response RunSetting(const Setting& s) {
  Response r;
  const StoreyRun run = RunStoreys("table", Input(s), kStoreys);
  if (!run.ran) return r;
  const Chain::Store& store = run.store;
  const std::vector<std::vector<double>>& velocity = run.velocity;
  r.peak = store.memberDeformation;
  r.warnings = run.warnings;
  r.drift = run.drift;
  const auto& energy = run.energy;
  if (energy.empty() || velocity[0].size() < 2 || store.order != kStoreys) {
    ADD_FAILURE() << "no histories";
    return r;
  }
  // kN cm, as the floors' motion gives it; the table prints kN m
  r.input = 100.0 * energy.back()[1];
  r.kinetic = 100.0 * energy.back()[2];
  r.damping = 100.0 * energy.back()[3];
  r.strain = 100.0 * energy.back()[4];
  auto form = [&](const std::vector<double>& A, size_t t) { return VelocityForm(velocity, A, t); };
  const size_t last = velocity[0].size() - 1;
  for (size_t t = 0; t < last; ++t) r.dampingOfMotion += 0.01 * (form(store.damping, t) + form(store.damping, t + 1)) / 2.0;
  r.kineticOfMotion = 0.5 * form(store.mass, last);
  return r;
}

// The largest of |a - b| over storeys and output times, against the largest peak drift of b.
double HistoryGap(const Response& a, const Response& b) {
  double gap = 0.0, peak = 0.0;
  for (size_t i = 0; i < b.peak.size(); ++i) peak = std::max(peak, b.peak[i]);
  for (size_t i = 0; i < a.drift.size() && i < b.drift.size(); ++i) {
    EXPECT_EQ(a.drift[i].size(), b.drift[i].size()) << "output times of storey " << i + 1;
    for (size_t t = 0; t < a.drift[i].size() && t < b.drift[i].size(); ++t)
      gap = std::max(gap, std::fabs(a.drift[i][t] - b.drift[i][t]));
  }
  return gap / peak;
}

double PeakGap(const Response& a, const Response& b) {
  double gap = 0.0;
  for (size_t i = 0; i < a.peak.size() && i < b.peak.size(); ++i)
    gap = std::max(gap, std::fabs(a.peak[i] - b.peak[i]) / b.peak[i]);
  return gap;
}

// What the balance leaves over, against what the ground put in.
double EnergyGap(const Response& r) {
  return std::fabs(r.input - r.kineticOfMotion - r.dampingOfMotion - r.strain) / r.input;
}

// The tolerances. A rule that got a branch or its force wrong by a step's worth leaves errors of
// the order of the unbalance it carries, a large share of the storey shear: the Runge-Kutta step
// that let the force reset at a rebuild reach no stage was 6 to 61 % off in the peaks and 23 to
// 81 % in the histories on this building. A sound step is off by its truncation only: the peaks
// of every row but the slipping rules' (below) agree within 5 % (rule 5, whose unloading retraces a trilinear skeleton, 5 %; the
// others 2 %), the histories within 8.2 % of the largest peak (the phase that Newmark's step
// shifts over 6 s: 4.6 % on the elastic skeleton). The energy balance leaves a quadrature and
// truncation error that falls with the square of the step: at most 4.2 % of the input at
// 0.01 s (rule 5 by Newmark) and 0.04 % at 0.001 s.
constexpr double kPeakTolerance = 0.06, kHistoryTolerance = 0.10;
constexpr double kCoarseEnergyTolerance = 0.06, kFineEnergyTolerance = 0.002;

// The rules that slip, 6 (the slip type for timber) and 13 (slip at zero force) on a yielding
// skeleton, are far from converged at 0.01 s: their drifts lie up to 18 % and 41 % off those at
// 0.001 s while the energy balances (rule 6 at 0.002 s is within 0.05 % of 0.0001 s, rule 13
// within 3 % of 0.0002 s). Their runs at 0.01 s say so in a warning instead.
bool Slips(const Cell& c) { return c.rule == 6 || (c.rule == 13 && c.skeleton > 0); }

// A row of the table: a cell under one damping and one integrator. Each row is a test of its own,
// so that the runs spread over the test runner's jobs.
struct Row {
  Cell cell;
  int damping = kModal;
  int integrator = 4;
};

class ConvergenceTable : public testing::TestWithParam<Row> {};

TEST_P(ConvergenceTable, StepAndTenthOfItAgreeAndEnergyBalances) {
  const Cell cell = GetParam().cell;
  const int damping = GetParam().damping, integrator = GetParam().integrator;
  Setting s;
  s.cell = cell;
  s.damping = damping;
  s.integrator = integrator;
  // Every input mode of the skeleton and both direction selectors across the rows.
  s.inputMode = cell.skeleton == 0 ? 0 : (cell.rule + damping + integrator) % 4;
  s.selector = damping == kRayleigh ? 1 : 0;
  const std::string row = "rule " + std::to_string(cell.rule) + " skeleton " + std::to_string(cell.skeleton) + ", " +
                          DampingName(damping) + ", " + (integrator == 0 ? "Runge-Kutta" : "Newmark") +
                          ", input mode " + std::to_string(s.inputMode) + ", selector " + std::to_string(s.selector);
  SCOPED_TRACE(row);
  const Response coarse = RunSetting(s);
  s.step /= 10.0;
  const Response fine = RunSetting(s);
  ASSERT_EQ(coarse.peak.size(), size_t(kStoreys));
  ASSERT_EQ(fine.peak.size(), size_t(kStoreys));
  // It yields: the first storey goes well past its first break.
  EXPECT_GT(fine.peak[0], 2.0 * (0.12 * 980.0 * kStoreys) / (400.0 * kStoreys));
  if (Slips(cell)) {
    EXPECT_EQ(coarse.warnings.size(), 1u);
  } else {
    EXPECT_LE(PeakGap(coarse, fine), kPeakTolerance);
    EXPECT_LE(HistoryGap(coarse, fine), kHistoryTolerance);
  }
  EXPECT_LE(EnergyGap(coarse), kCoarseEnergyTolerance);
  EXPECT_LE(EnergyGap(fine), kFineEnergyTolerance);
  EXPECT_EQ(fine.warnings, std::vector<std::string>{});
  std::printf("%-72s peaks %.4f histories %.4f energy %.5f %.5f%s\n", row.c_str(), PeakGap(coarse, fine),
              HistoryGap(coarse, fine), EnergyGap(coarse), EnergyGap(fine), coarse.warnings.empty() ? "" : ", warned");
}

std::string RowName(const testing::TestParamInfo<Row>& info) {
  const Row& r = info.param;
  const char* damping = r.damping == kModal ? "Modal" : r.damping == kStiffness ? "Stiffness"
                                                                                : "Rayleigh";
  return "Rule" + std::to_string(r.cell.rule) + "Skeleton" + std::to_string(r.cell.skeleton) + damping +
         (r.integrator == 0 ? "RungeKutta" : "Newmark");
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (int rule = 1; rule <= 13; ++rule)
    for (int skeleton = 0; skeleton <= 2; ++skeleton) {
      // Rule 13 runs on every skeleton, the slip rule 4 on the bilinear only, the others on both.
      if (skeleton == 0 && rule != 13) continue;
      if (skeleton == 2 && rule == 4) continue;
      for (int damping : {kModal, kStiffness, kRayleigh})
        for (int integrator : {4, 0}) rows.push_back({{rule, skeleton}, damping, integrator});
    }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryRuleSkeletonDampingAndIntegrator, ConvergenceTable, testing::ValuesIn(Rows()), RowName);

}  // namespace

namespace {

// Five storeys of rules 1, 2, 3, 7 and 9 on trilinear skeletons under the whole El Centro record:
// by Runge-Kutta at 0.01 s every storey's largest drift lies within 1 % of the converged one
// (Newmark at 0.001 s, itself within 0.03 % of Newmark at 0.0001 s). The step that integrated
// only the increments was 20 % off in the fourth storey.
TEST(ConvergedDrifts, YieldingBuildingByRungeKuttaAtTheUsualStep) {
  const std::string step = "1,0.0,31.18,0.01,1,0.0,31.18,0.01", newmark = "*Resp\r\n3,4,0,0,0,0,0,0";
  Chain rk(Chain::FromFixture{}, "rules5");
  const std::string input = testsupport::ReadBytes(rk.data + "/rules5.mav");
  ASSERT_NE(input.find(newmark), std::string::npos);
  ASSERT_NE(input.find(step), std::string::npos);
  testsupport::WriteBytes(rk.data + "/rules5.mav", testsupport::ReplaceAll(input, newmark, "*Resp\r\n3,0,0,0,0,0,0,0"));
  ASSERT_NO_FATAL_FAILURE(rk.RunThroughResponse());
  Chain converged(Chain::FromFixture{}, "rules5");
  testsupport::WriteBytes(converged.data + "/rules5.mav",
                          testsupport::ReplaceAll(input, step, "1,0.0,31.18,0.001,1,0.0,31.18,0.01"));
  ASSERT_NO_FATAL_FAILURE(converged.RunThroughResponse());
  const std::vector<double> got = rk.ReadStore().memberDeformation, want = converged.ReadStore().memberDeformation;
  ASSERT_EQ(got.size(), 5u);
  ASSERT_EQ(want.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_GT(want[i], 2.0 * (0.1 * 980.0 * double(5 - i)) / (300.0 * double(5 - i))) << "storey " << i + 1 << " yields";
    EXPECT_NEAR(got[i], want[i], 0.01 * want[i]) << "storey " << i + 1;
  }
  EXPECT_EQ(rk.Warnings(), std::vector<std::string>{});
}

}  // namespace
