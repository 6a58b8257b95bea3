// Every integrator the response program offers (Runge-Kutta; Newmark's beta 1/N in the
// acceleration and the displacement form, beta 0; the device form), with either damping force,
// on small yielding buildings through the whole chain. What must hold whatever the code does:
// as the step shrinks every scheme approaches one response; the printed energies balance with the
// floors' printed motion; every storey's printed force stays inside its rule's skeleton; on an
// elastic building the forms, the damping forces and the analysis kinds agree to the printed
// digits; and a one-storey building follows a bilinear oscillator integrated here independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::BilinearOscillator;
using chaintest::Number;
using chaintest::RunStoreys;
using chaintest::Scheme;
using chaintest::SchemeName;
using chaintest::StoreyControlText;
using chaintest::StoreyElement;
using chaintest::StoreyFrameText;
using chaintest::StoreyRun;
using chaintest::VelocityForm;
using testsupport::ReplaceAll;

constexpr double kEnd = 4.0;  // the first 4 s of El Centro NS yield every storey

// A scheme by its integrator code first (0 Runge-Kutta, N Newmark beta 1/N, -1 beta 0), then the
// Newmark form, the damping-force mode and the analysis kind.
Scheme Way(int code, int form = 0, int dampingForceMode = 0, int kind = 3) {
  return Scheme{kind, code, form, dampingForceMode};
}

// Storeys of 980 kN floors on the X frame X1, 400 kN/cm per floor above. Yielding storeys take
// the standard rule on a bilinear skeleton, the origin-oriented rule on a bilinear skeleton and the
// peak-oriented rule on a trilinear one in turn from the ground, breaking at 0.12 (and 0.3) times
// the weight above with a second slope of 0.1 (0.3, then 0.05). A device is a damper of code 4000
// (a dashpot of 20 kN s/cm) beside the first storey.
struct Building {
  int storeys = 3;
  bool yielding = true;
  bool device = false;
  int damping = 11;  // *Damp: 11 modal, 2 stiffness-proportional, 3 Rayleigh
};

enum Rule {
  kStandard,  // rule 1, bilinear
  kOrigin,    // rule 2, bilinear
  kPeak       // rule 3, trilinear
};
Rule StoreyRule(int i) { return Rule((i - 1) % 3); }

double Stiffness(const Building& b, int i) { return 400.0 * (b.storeys - i + 1); }
double FirstBreak(const Building& b, int i) { return 0.12 * 980.0 * (b.storeys - i + 1); }
double SecondBreak(const Building& b, int i) { return 0.3 * 980.0 * (b.storeys - i + 1); }

// The storey's skeleton force at a deformation of `x` (>= 0).
double Skeleton(const Building& b, int i, double x) {
  const double k = Stiffness(b, i), F1 = FirstBreak(b, i), D1 = F1 / k;
  if (x <= D1) return k * x;
  if (StoreyRule(i) != kPeak) return F1 + 0.1 * k * (x - D1);
  const double F2 = SecondBreak(b, i), D2 = D1 + (F2 - F1) / (0.3 * k);
  return x <= D2 ? F1 + 0.3 * k * (x - D1) : F2 + 0.05 * k * (x - D2);
}

std::string Input(const Building& b, const Scheme& s, double step) {
  const int n = b.storeys, members = n + (b.device ? 1 : 0);
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("C Integrators: " + SchemeName(s) + ", " + std::to_string(n) + (b.yielding ? " yielding" : " elastic") +
       " storeys" + (b.device ? " and a damper" : "") + ", step " + Number(step));
  std::string control = StoreyControlText("Integrators", n, false);
  if (b.device) {
    const std::string storeys = "*FramMaEl\r\n1,1,1," + std::to_string(n) + "," + std::to_string(n) + "\r\n";
    control = ReplaceAll(control, storeys,
                         "*FramMaEl\r\n1,1,1," + std::to_string(n) + "," + std::to_string(members) + "\r\n*Rest\r\n1\r\n");
  }
  t += control;
  line("*Damp");
  line(std::to_string(b.damping) + ",0");
  line("*Resp");
  line(std::to_string(s.kind) + "," + std::to_string(s.integrator) + "," + std::to_string(s.form) + ",0,0,0,0," +
       std::to_string(s.dampingForceMode));
  line("*Modl");
  line(b.device ? "0,0,1,0,0" : "0,0,0,0,0");
  t += StoreyFrameText(n, "980.0");
  const std::string device = "1,1,1," + std::to_string(members) + "," + std::to_string(members);
  if (b.device) line(device + ",1,-1,1,1");
  std::string type, stif, yild, plas;
  for (int i = 1; i <= n; ++i) {
    const Rule rule = StoreyRule(i);
    // The rule and the skeleton of the storey (*FrElType columns 6 and 7).
    const std::string rules = !b.yielding ? ",1,0" : rule == kPeak ? ",3,2"
                                                 : rule == kOrigin ? ",2,1"
                                                                   : ",1,1";
    type += StoreyElement(i) + rules + "\r\n";
    stif += StoreyElement(i) + "," + Number(Stiffness(b, i)) + "\r\n";
    yild += StoreyElement(i) + "," + Number(FirstBreak(b, i)) + (rule == kPeak ? "," + Number(SecondBreak(b, i)) : "") +
            "\r\n";
    plas += StoreyElement(i) + (rule == kPeak ? ",0.3,0.05,0.0" : ",0.1") + "\r\n";
  }
  if (b.device) {
    type += device + ",0,0\r\n";
    stif += device + ",0.0\r\n";
  }
  t += "*FrElType\r\n" + type + "*FrElStif\r\n" + stif;
  if (b.yielding) t += "*FrElYild\r\n" + yild + "*FrElPlas\r\n" + plas;
  if (b.device) t += "*FrElRest\r\n" + device + ",1\r\n*RestName\r\n1,1,DMP\r\n*RestData\r\n1,1,4000,0.0,20.0,0.0\r\n";
  line("*FrElStep");
  line("1,1,1,1," + std::to_string(members) + ",1");
  line("*ModeDamp1");
  line("1," + std::to_string(n) + ",0.02");
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
  // Every step is an output step: the sums over the printed motion take each step.
  line("*WaveTime");
  line("1,0.0," + Number(kEnd) + "," + Number(step) + ",1,0.0," + Number(kEnd) + "," + Number(step));
  line("*CaseWave");
  line("1,1,1");
  return t;
}

StoreyRun RunBuilding(const Building& b, const Scheme& s, double step) {
  return RunStoreys("integrators", Input(b, s, step), b.storeys, b.storeys + (b.device ? 1 : 0));
}

double Largest(const std::vector<std::vector<double>>& histories) {
  double most = 0.0;
  for (const auto& h : histories)
    for (double v : h) most = std::max(most, std::fabs(v));
  return most;
}

// The largest gap between the drifts of a run and of a reference run `stride` times as fine, at
// the run's output times, against the reference's largest drift.
double HistoryGap(const StoreyRun& run, const StoreyRun& reference, size_t stride) {
  double gap = 0.0;
  for (size_t i = 0; i < run.drift.size() && i < reference.drift.size(); ++i) {
    EXPECT_EQ((run.drift[i].size() - 1) * stride + 1, reference.drift[i].size()) << "output times of storey " << i + 1;
    for (size_t t = 0; t < run.drift[i].size() && t * stride < reference.drift[i].size(); ++t)
      gap = std::max(gap, std::fabs(run.drift[i][t] - reference.drift[i][t * stride]));
  }
  return gap / Largest(reference.drift);
}

// The largest relative gap of the storeys' largest drifts and largest forces.
double PeakGap(const StoreyRun& run, const StoreyRun& reference, int storeys) {
  double gap = 0.0;
  for (size_t i = 0; i < size_t(storeys); ++i) {
    gap = std::max(gap, std::fabs(run.store.memberDeformation.at(i) / reference.store.memberDeformation.at(i) - 1.0));
    gap = std::max(gap, std::fabs(run.store.memberForce.at(i) / reference.store.memberForce.at(i) - 1.0));
  }
  return gap;
}

// What the energy balance leaves open at the worst output step, against the largest input: the
// input printed against the floors' kinetic energy and the damping's work, both from the floors'
// printed velocities and the stored mass and damping matrices (the work by the trapezoid rule),
// and the strain energy printed, which holds what the storeys and the device took.
double EnergyGap(const StoreyRun& r, double step) {
  const size_t n = r.energy.size();
  if (n < 2 || r.velocity.empty() || r.velocity[0].size() != n) {
    ADD_FAILURE() << "no energy histories";
    return 1.0;
  }
  auto form = [&](const std::vector<double>& A, size_t t) { return VelocityForm(r.velocity, A, t); };
  double work = 0.0, open = 0.0, largest = 0.0;
  for (size_t t = 0; t < n; ++t) {
    if (t > 0) work += step * (form(r.store.damping, t - 1) + form(r.store.damping, t)) / 2.0;
    // printed in kN m
    const double input = 100.0 * r.energy[t][1], strain = 100.0 * r.energy[t][4];
    open = std::max(open, std::fabs(input - 0.5 * form(r.store.mass, t) - work - strain));
    largest = std::max(largest, std::fabs(input));
  }
  return open / largest;
}

// How far the storeys' printed forces go beyond their rules, against each storey's first break
// force: the standard rule stays between its two yield lines (the skeleton's second branch and its
// mirror, a first break force apart from the elastic range's ends), the origin-oriented rule
// inside the skeleton on the side of its deformation, and the peak-oriented rule within the
// skeleton's force at the largest deformation reached so far.
double BeyondSkeleton(const Building& b, const StoreyRun& r) {
  double beyond = 0.0;
  for (int i = 1; i <= b.storeys; ++i) {
    const std::vector<double>& x = r.memberDeformation.at(size_t(i - 1));
    const std::vector<double>& f = r.memberForce.at(size_t(i - 1));
    EXPECT_EQ(x.size(), f.size());
    EXPECT_GT(x.size(), 1u);
    const double k = Stiffness(b, i), F1 = FirstBreak(b, i);
    double reached = 0.0;
    for (size_t t = 0; t < x.size() && t < f.size(); ++t) {
      reached = std::max(reached, std::fabs(x[t]));
      double over = 0.0;
      switch (StoreyRule(i)) {
        case kStandard: {
          const double upper = 0.9 * F1 + 0.1 * k * x[t], lower = -0.9 * F1 + 0.1 * k * x[t];
          over = std::max(f[t] - upper, lower - f[t]);
          break;
        }
        case kOrigin:
          over = std::max(std::fabs(f[t]) - Skeleton(b, i, std::fabs(x[t])), f[t] * x[t] < 0.0 ? std::fabs(f[t]) : 0.0);
          break;
        case kPeak: over = std::fabs(f[t]) - Skeleton(b, i, reached); break;
      }
      beyond = std::max(beyond, over / F1);
    }
  }
  return beyond;
}

// The printed figures carry five digits: a force read back is good to 5e-5 of itself, which the
// skeletons of these storeys hold to within 1e-4 of their first break force.
constexpr double kPrinted = 5e-4;

// The checks of one run that need no other: its energy balances within what a step of its length
// leaves open (the sums over the steps err in proportion to the step: 2 % at 0.01 s by every
// scheme here, 0.15 % at 0.001 s), and every storey stays inside its rule.
void ExpectSound(const Building& b, const StoreyRun& r, double step) {
  EXPECT_LE(EnergyGap(r, step), 4.0 * step);
  EXPECT_LE(BeyondSkeleton(b, r), kPrinted);
  EXPECT_EQ(r.warnings, std::vector<std::string>{});
}

std::string DampingName(int damping) {
  return damping == 11 ? "modal damping" : damping == 2 ? "stiffness-proportional damping"
                                                        : "Rayleigh damping";
}

// How far a run at 0.01 s and one at 0.005 s lie from a reference run, and how they check alone.
struct Convergence {
  double gaps[2] = {}, peaks[2] = {};
};

Convergence RunSteps(const Building& b, const Scheme& s, const StoreyRun& reference, double referenceStep) {
  Convergence c;
  for (int level = 0; level < 2; ++level) {
    const double step = level == 0 ? 0.01 : 0.005;
    SCOPED_TRACE("step " + Number(step));
    const StoreyRun run = RunBuilding(b, s, step);
    if (!run.ran) return c;
    ExpectSound(b, run, step);
    c.gaps[level] = HistoryGap(run, reference, size_t(std::lround(step / referenceStep)));
    c.peaks[level] = PeakGap(run, reference, b.storeys);
    std::printf("%-72s step %.3f history %.4f peaks %.4f energy %.4f skeleton %.1e\n",
                (SchemeName(s) + (b.device ? ", damper" : "") + ", " + DampingName(b.damping)).c_str(), step,
                c.gaps[level], c.peaks[level], EnergyGap(run, step), BeyondSkeleton(b, run));
  }
  return c;
}

// Each scheme at 0.01 s and at 0.005 s against Newmark's beta 1/4 at 0.001 s. A scheme that
// follows the residual of the equation of motion and the rules' forces is off by its truncation
// only, of the second order in the step for every one of these (gamma 1/2), the error of a branch
// change being corrected in the next step: at 0.01 s 3 % of the largest drift at most (Newmark 1/4,
// which shifts the phase most), at 0.005 s a fifth to a third of that. A step that lost the forces
// of a rebuild stays as far off at every step. Every code and form, with both damping forces,
// under each kind of damping.
class YieldingBuilding : public testing::TestWithParam<int> {};

TEST_P(YieldingBuilding, EverySchemeConvergesToOneResponse) {
  Building b;
  b.damping = GetParam();
  SCOPED_TRACE(DampingName(b.damping));
  const StoreyRun reference = RunBuilding(b, Scheme{}, 0.001);
  ASSERT_TRUE(reference.ran);
  ASSERT_EQ(reference.store.memberDeformation.size(), size_t(b.storeys));
  // Every storey yields.
  for (int i = 1; i <= b.storeys; ++i)
    EXPECT_GT(reference.store.memberDeformation[size_t(i - 1)], 2.0 * FirstBreak(b, i) / Stiffness(b, i)) << i;
  ExpectSound(b, reference, 0.001);
  std::vector<Scheme> schemes;
  switch (b.damping) {
    case 11: schemes = {Way(0, 0, 0), Way(4, 1, 0), Way(6, 1, 1), Way(8, 0, 1), Way(-1, 0, 1)}; break;
    case 2: schemes = {Way(4, 0, 1), Way(8, 1, 0), Way(-1, 0, 0), Way(12, 1, 1)}; break;
    default: schemes = {Way(0, 0, 1), Way(4, 1, 1), Way(6, 0, 0), Way(12, 0, 0)}; break;
  }
  for (const Scheme& s : schemes) {
    SCOPED_TRACE(SchemeName(s));
    const Convergence c = RunSteps(b, s, reference, 0.001);
    EXPECT_LE(c.peaks[0], 0.02);
    EXPECT_LE(c.peaks[1], 0.006);
    EXPECT_LE(c.gaps[0], 0.04);
    EXPECT_LE(c.gaps[1], 0.01);
    EXPECT_LE(c.gaps[1], 0.4 * c.gaps[0] + 0.001);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCodeFormAndDampingForce, YieldingBuilding, testing::Values(11, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 11 ? "Modal" : info.param == 2 ? "Stiffness"
                                                                               : "Rayleigh";
                         });

// The device form of Newmark's method with a damper beside the first storey, against beta 1/4 at
// 0.0005 s. The damper's force follows the mean velocity over a step, so the scheme is of the
// first order: at 0.01 s within 1.1 % of the largest drift, at 0.005 s within about half of that.
// Without the damper the first storey drifts 40 % further: a step that left it out is far off.
TEST(DampedBuilding, DeviceFormConvergesToOneResponse) {
  Building b;
  b.device = true;
  const StoreyRun reference = RunBuilding(b, Scheme{}, 0.0005);
  ASSERT_TRUE(reference.ran);
  ASSERT_EQ(reference.store.memberForce.size(), size_t(b.storeys + 1));
  EXPECT_GT(reference.store.memberForce.back(), 0.2 * FirstBreak(b, 1)) << "the damper works";
  ExpectSound(b, reference, 0.0005);
  for (const Scheme& s : {Way(4, 0, 0), Way(6, 0, 1), Way(8, 0, 0), Way(-1, 0, 1), Way(12, 0, 1)}) {
    SCOPED_TRACE(SchemeName(s));
    const Convergence c = RunSteps(b, s, reference, 0.0005);
    EXPECT_LE(c.peaks[0], 0.03);
    EXPECT_LE(c.peaks[1], 0.015);
    EXPECT_LE(c.gaps[0], 0.02);
    EXPECT_LE(c.gaps[1], 0.65 * c.gaps[0] + 0.001);
  }
}

// Eighteen yielding storeys: the Newmark effective matrix is a band that the steps solve with its
// factors under stiffness-proportional damping, and a full matrix whose inverse each storey's
// change of stiffness updates under modal damping; both forms go through either. At 0.005 s both
// forms lie within 0.7 % of the largest drift of Runge-Kutta at 0.001 s (itself within 0.1 % of
// its response at 0.0005 s), every storey's largest drift and force within 1.1 %, and the forms
// agree with each other to the printed digits.
TEST(TallBuilding, BothFormsThroughBandAndUpdatedInverseConverge) {
  for (int damping : {2, 11}) {
    Building b;
    b.storeys = 18;
    b.damping = damping;
    SCOPED_TRACE(DampingName(damping));
    const StoreyRun reference = RunBuilding(b, Way(0), 0.001);
    ASSERT_TRUE(reference.ran);
    ExpectSound(b, reference, 0.001);
    for (int i = 1; i <= b.storeys; ++i)
      EXPECT_GT(reference.store.memberDeformation.at(size_t(i - 1)), FirstBreak(b, i) / Stiffness(b, i)) << i;
    StoreyRun forms[2];
    for (int form : {0, 1}) {
      SCOPED_TRACE(form);
      forms[form] = RunBuilding(b, Way(4, form), 0.005);
      ASSERT_TRUE(forms[form].ran);
      ExpectSound(b, forms[form], 0.005);
      EXPECT_LE(HistoryGap(forms[form], reference, 5), 0.012);
      EXPECT_LE(PeakGap(forms[form], reference, b.storeys), 0.02);
    }
    EXPECT_LE(HistoryGap(forms[1], forms[0], 1), 1e-4);
    std::printf("18 storeys, %s: history %.4f peaks %.4f, forms %.1e\n", DampingName(damping).c_str(),
                HistoryGap(forms[0], reference, 5), PeakGap(forms[0], reference, b.storeys),
                HistoryGap(forms[1], forms[0], 1));
  }
}

// On an elastic building with Rayleigh damping (classical: its modes decouple) every way of running
// one integrator gives one motion to the printed digits: the elastic and the elasto-plastic
// analysis, the acceleration and the displacement form, the damping force from the velocity or
// summed over its increments, and the modal superposition of all modes.
class ElasticBuilding : public testing::TestWithParam<int> {};

TEST_P(ElasticBuilding, FormsDampingForcesAndKindsAgree) {
  Building b;
  b.yielding = false;
  b.damping = 3;
  const int code = GetParam();
  const StoreyRun base = RunBuilding(b, Way(code, 0, 0, 2), 0.01);
  ASSERT_TRUE(base.ran);
  const double peak = Largest(base.drift);
  ASSERT_GT(peak, 1.0);
  // Beta 0 has no displacement form; the elasto-plastic analysis takes the other form and the
  // damping force by increments at once.
  const std::vector<Scheme> others = {Way(code, code > 0 ? 1 : 0, 1, 3), Way(code, 0, 0, 1)};
  for (const Scheme& s : others) {
    SCOPED_TRACE(SchemeName(s));
    const StoreyRun run = RunBuilding(b, s, 0.01);
    ASSERT_TRUE(run.ran);
    ASSERT_EQ(run.drift.size(), base.drift.size());
    double gap = 0.0;
    for (size_t i = 0; i < run.drift.size(); ++i) {
      ASSERT_EQ(run.drift[i].size(), base.drift[i].size());
      for (size_t t = 0; t < run.drift[i].size(); ++t) gap = std::max(gap, std::fabs(run.drift[i][t] - base.drift[i][t]));
    }
    EXPECT_LE(gap, 1e-4 * peak);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCode, ElasticBuilding, testing::Values(0, 4, 8, -1, 12),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 0    ? std::string("RungeKutta")
                                  : info.param == -1 ? std::string("NewmarkBeta0")
                                                     : "Newmark" + std::to_string(info.param);
                         });

// One yielding storey (the standard rule, bilinear) by every scheme at 0.002 s against the bilinear
// oscillator of chain_run.h on the ground acceleration the run printed, with the mass and the
// damping the eigenvalue program stored: within 0.3 % of the largest drift at every step (0.1 % at
// most here).
TEST(OneStorey, FollowsAnIndependentBilinearOscillator) {
  Building b;
  b.storeys = 1;
  const double step = 0.002;
  for (const Scheme& s : {Way(0, 0, 0), Way(4, 0, 0), Way(4, 1, 1), Way(6, 0, 1), Way(8, 1, 0),
                          Way(-1, 0, 0), Way(12, 0, 1)}) {
    SCOPED_TRACE(SchemeName(s));
    const StoreyRun run = RunBuilding(b, s, step);
    ASSERT_TRUE(run.ran);
    ASSERT_EQ(run.store.order, 1);
    ASSERT_EQ(run.drift.size(), 1u);
    ASSERT_EQ(run.ground.size(), run.drift[0].size());
    const double c = run.store.damping.at(0);
    const std::vector<double> want = BilinearOscillator(run.store.mass.at(0), Stiffness(b, 1), FirstBreak(b, 1), 0.1,
                                                        run.ground, step, 10, [c](double) { return c; });
    ASSERT_EQ(want.size(), run.drift[0].size());
    double peak = 0.0, gap = 0.0;
    for (size_t t = 0; t < want.size(); ++t) {
      peak = std::max(peak, std::fabs(want[t]));
      gap = std::max(gap, std::fabs(run.drift[0][t] - want[t]));
    }
    EXPECT_GT(peak, 3.0 * FirstBreak(b, 1) / Stiffness(b, 1)) << "it yields";
    EXPECT_LE(gap, 0.003 * peak);
    ExpectSound(b, run, step);
    std::printf("%-60s one storey: %.5f of the peak\n", SchemeName(s).c_str(), gap / peak);
  }
}

}  // namespace
