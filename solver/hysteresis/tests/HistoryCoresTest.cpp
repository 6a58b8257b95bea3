#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "CatalogueTestSupport.h"
#include "hysteresis/RootSearch.h"

using namespace hyst;
using hysttest::StepTo;

namespace {

constexpr double kPi = 3.141592653589793;

// An LPR1 entry with constant properties: Kd = 100, Qd = 10, alpha = 10; the loops start with
// the stiffness 1200.
CatalogueEntry ConstantLpr1() {
  CatalogueEntry e;
  e.index = 1;
  e.P(1) = 1.0;
  for (int n = 2; n <= 5; ++n) e.P(n) = 1.0;
  e.P(6) = 10.0;
  e.P(8) = 0.0;
  e.P(10) = 1200.0;
  e.Table(1) = hysttest::MakeTable({{0.001, 10.0, {100.0, 0.0, 0.0}}});
  e.Table(2) = hysttest::MakeTable({{0.001, 10.0, {10.0, 0.0, 0.0}}});
  return e;
}

struct HistoryFixture : ::testing::Test {
  CatalogueEntry e = ConstantLpr1();
  HysteresisState w;
  hysttest::MemoryLoops loops;
  hysttest::CoreCall core = [this](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
    Lpr1HistoryCore(e, d, L, dt, s, loops);
  };
  HistoryFixture() {
    w.I(1) = 211;
    w.R(1) = 1200.0;
    w.R(19) = 1e-6;  // the catalogue skeleton governs beyond this reference amplitude
    w.R(17) = 100.0 * 1e-6 + 10.0;
    w.R(21) = 1200.0;
  }
  // Walks to x in n equal steps and returns the integral of F dx along the way.
  double Walk(double x, int n) {
    const double x0 = w.R(54);
    double work = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double F0 = w.R(45), xs = w.R(54);
      StepTo(core, w, x0 + (x - x0) * i / n);
      work += 0.5 * (F0 + w.R(45)) * (w.R(54) - xs);
    }
    return work;
  }
};

TEST_F(HistoryFixture, NoMotionDoesNothing) {
  w.R(45) = 3.0;
  EXPECT_EQ(StepTo(core, w, 0.0), 0);
  EXPECT_EQ(w.I(16), 0);
  EXPECT_EQ(w.I(19), 0);
  EXPECT_EQ(w.R(45), 3.0);
}

TEST_F(HistoryFixture, FullCycleEnclosesTheCatalogueDamping) {
  EXPECT_EQ(StepTo(core, w, 0.5), 1);
  EXPECT_EQ(w.I(16), 2);
  EXPECT_DOUBLE_EQ(w.R(45), 60.0);

  // Down to the symmetric point: one loop, its far end mirrored.
  const double down = Walk(-0.5, 2000);
  EXPECT_EQ(w.I(16), -20);
  EXPECT_EQ(w.I(19), 1);
  EXPECT_DOUBLE_EQ(w.R(34), -0.5);
  EXPECT_DOUBLE_EQ(w.R(33), -60.0);
  EXPECT_DOUBLE_EQ(w.R(32), 0.5);
  EXPECT_DOUBLE_EQ(w.R(31), 60.0);
  EXPECT_NEAR(w.R(45), -60.0, 1e-9);  // the branch ends on the loop's far end

  const double up = Walk(0.5, 2000);
  EXPECT_EQ(w.I(16), 20);
  EXPECT_EQ(w.I(19), 2);
  EXPECT_NEAR(w.R(45), 60.0, 1e-9);

  const GoverningProperties g = Lpr1HistoryPropertiesAtStrain(e, w.R(17), w.R(19), 60.0, 0.5, -60.0, -0.5);
  const double area = up + down;
  const double Keq = 120.0;
  EXPECT_NEAR(area / (2.0 * kPi * Keq * 0.5 * 0.5), g.heq, 1e-4 * g.heq);
  // The same through the loop law's damping at the fitted parameter.
  const double a = SolveHyperbolicLoopParameter(g.heq, Keq, 1200.0, 1e-10, 100.0, 1e-10);
  EXPECT_NEAR(HyperbolicLoopDamping(a, Keq, 1200.0), g.heq, 1e-9);
}

TEST_F(HistoryFixture, NestedLoopsCloseBackToTheSkeleton) {
  StepTo(core, w, 0.5);
  Walk(-0.5, 10);
  Walk(0.5, 10);
  ASSERT_EQ(w.I(19), 2);
  EXPECT_EQ(StepTo(core, w, 0.1), 2);  // reversal: a nested loop
  EXPECT_EQ(w.I(19), 3);
  EXPECT_EQ(StepTo(core, w, 0.3), 2);
  EXPECT_EQ(w.I(19), 4);
  EXPECT_DOUBLE_EQ(w.R(34), 0.1);
  EXPECT_DOUBLE_EQ(w.R(32), 0.5);
  EXPECT_EQ(StepTo(core, w, 0.25), 2);
  EXPECT_EQ(w.I(19), 5);
  EXPECT_EQ(StepTo(core, w, 0.2), 1);  // further along the branch: one change, no line printed
  // Past every open loop's lower end: each closing pops two, then the skeleton.
  const int level = StepTo(core, w, -0.6);
  EXPECT_EQ(w.I(19), 0);
  EXPECT_EQ(w.I(16), -2);
  EXPECT_DOUBLE_EQ(w.R(45), -70.0);
  EXPECT_EQ(level, 4);               // along the branch, then three closings
  EXPECT_DOUBLE_EQ(w.R(101), -0.5);  // the last loop end passed
  EXPECT_DOUBLE_EQ(w.R(30), -0.6);
}

TEST_F(HistoryFixture, ReversalBeyondTheLoopEndClosesLoopsBeforeOpeningOne) {
  StepTo(core, w, 0.5);
  Walk(-0.5, 10);
  Walk(0.0, 5);
  ASSERT_EQ(w.I(19), 2);
  Walk(0.45, 5);
  ASSERT_EQ(w.I(16), 20);
  // The velocity turns at 0.55, past the loops' upper end 0.5, inside a step from 0.45 to 0.48.
  w.R(74) = 0.45;
  w.R(65) = w.R(45);
  w.R(73) = 2.0;
  w.R(72) = -20.0;
  w.R(54) = 0.48;
  w.R(45) = w.R(65) + w.R(21) * 0.03;
  const double Flocated = w.R(65) + w.R(21) * 0.1;
  std::int16_t L = 0;
  Lpr1HistoryCore(e, -1, L, 0.2, w, loops);
  EXPECT_EQ(L, 2);
  EXPECT_EQ(w.I(19), 1);  // loops 2 and 1 closed, a fresh loop opened from the skeleton
  EXPECT_EQ(w.I(16), -20);
  EXPECT_NEAR(w.R(32), 0.55, 1e-12);
  EXPECT_NEAR(w.R(31), Flocated, 1e-9);
  EXPECT_NEAR(w.R(34), -0.55, 1e-12);
  EXPECT_NEAR(loops.points.at(1)[2], 0.55, 1e-12);
}

// A reversal located past the lower end of the innermost loops, but inside the loop under them:
// the two inner loops close, the element stays on the outer loop, and the new loop opens from the
// reversal point with the outer loop's upper end.
TEST_F(HistoryFixture, ReversalPastInnerLoopsKeepsTheOuterLoopOpen) {
  StepTo(core, w, 0.5);
  Walk(-0.5, 10);
  Walk(0.5, 10);
  StepTo(core, w, 0.1);
  StepTo(core, w, 0.3);
  StepTo(core, w, 0.25);
  ASSERT_EQ(w.I(19), 5);
  StepTo(core, w, 0.2);
  StepTo(core, w, 0.12);  // still above the inner loops' lower end 0.1
  ASSERT_EQ(w.I(19), 5);
  ASSERT_EQ(w.I(16), -20);
  ASSERT_DOUBLE_EQ(w.R(34), 0.1);
  const std::array<double, 4> outer = loops.points.at(3);  // opened at the turn at 0.5
  ASSERT_DOUBLE_EQ(outer[0], -0.5);
  ASSERT_DOUBLE_EQ(outer[2], 0.5);
  const double Dp = w.R(28), Fp = w.R(27), Dn = w.R(30), Fn = w.R(29);
  // The velocity turns at 0.02, below 0.1, inside a step from 0.12 that ends at 0.15.
  w.R(74) = 0.12;
  w.R(65) = w.R(45);
  w.R(73) = -2.0;
  w.R(72) = 20.0;
  w.R(54) = 0.15;
  w.R(45) = w.R(65) + w.R(21) * 0.03;
  const double Flocated = w.R(65) - w.R(21) * 0.1;
  std::int16_t L = 0;
  Lpr1HistoryCore(e, 1, L, 0.2, w, loops);
  EXPECT_EQ(L, 2);
  EXPECT_EQ(w.I(16), 20);
  EXPECT_EQ(w.I(19), 4);  // 5 - 2 closed, 1 opened
  EXPECT_NEAR(w.R(101), 0.02, 1e-12);
  EXPECT_NEAR(w.R(102), Flocated, 1e-9);
  EXPECT_NEAR(w.R(34), 0.02, 1e-12);
  EXPECT_NEAR(w.R(33), Flocated, 1e-9);
  EXPECT_DOUBLE_EQ(w.R(32), outer[2]);
  EXPECT_DOUBLE_EQ(w.R(31), outer[3]);
  const std::array<double, 4> opened = loops.points.at(4);
  EXPECT_NEAR(opened[0], 0.02, 1e-12);
  EXPECT_NEAR(opened[1], Flocated, 1e-9);
  EXPECT_DOUBLE_EQ(opened[2], outer[2]);
  EXPECT_DOUBLE_EQ(opened[3], outer[3]);
  // The force at the end of the step is on the loop branch from the new lower end, with the loop
  // law of the peaks reached so far.
  const GoverningProperties g = Lpr1HistoryPropertiesAtStrain(e, w.R(17), w.R(19), Fp, Dp, Fn, Dn);
  const double K0 = 1200.0;
  const double a = SolveHyperbolicLoopParameter(g.heq, g.Keq, K0, 1e-10, 100.0, 1e-10);
  const double Kh = (a + 1.0) * (K0 - g.Keq), Kf = K0 - Kh, Ca = a * Kh * g.Dmax;
  const double d = 0.15 - 0.02;
  const double denominator = d / (2.0 * Ca) + 1.0 / Kh;
  EXPECT_NEAR(w.R(45), Flocated + Kf * d + d / denominator, 1e-9);
  EXPECT_NEAR(w.R(21), Kf + (1.0 / Kh) / (denominator * denominator), 1e-9);
  EXPECT_DOUBLE_EQ(w.R(24), 0.15);
  EXPECT_DOUBLE_EQ(w.R(23), w.R(45));
}

TEST_F(HistoryFixture, DampingBeyondTheLawsReachGivesTheFullestLoopNotAHang) {
  e.P(10) = 130.0;  // the law reaches at most 2 (130 - 120) / (3 pi 120), below the catalogue's
  StepTo(core, w, 0.5);
  Walk(-0.5, 20);
  Walk(0.5, 20);
  EXPECT_TRUE(std::isfinite(w.R(45)));
  EXPECT_TRUE(std::isfinite(w.R(21)));
  EXPECT_NEAR(w.R(45), 60.0, 1e-6);
}

TEST(HistoryCores, ReversalLevelsAndCodeGuards) {
  // HDR1 history: every reversal counts three changes.
  CatalogueEntry e = hysttest::Hdr1Entry(0.2);
  e.P(6) = 1.0;
  e.P(7) = 8.0;  // the first loop stiffness is 8 Keq
  HysteresisState w;
  w.I(1) = 202;
  w.R(1) = 5000.0;
  w.R(18) = 0.02;
  w.R(16) = 60.0;
  w.R(21) = 5000.0;
  hysttest::MemoryLoops loops;
  hysttest::CoreCall hdr = [&](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
    Hdr1HistoryCore(e, d, L, dt, s, loops);
  };
  EXPECT_EQ(StepTo(hdr, w, 0.1), 1);
  EXPECT_EQ(w.I(16), 1);
  double g = 0.0, x = 0.1;
  EXPECT_NEAR(w.R(45), Hdr1PropertiesAtStrain(e, 1, g, x).F, 1e-9);
  EXPECT_EQ(StepTo(hdr, w, 0.05), 3);
  EXPECT_EQ(w.I(16), -10);
  EXPECT_EQ(StepTo(hdr, w, 0.07), 3);
  EXPECT_EQ(w.I(16), 10);
  EXPECT_EQ(w.I(19), 2);
  EXPECT_EQ(loops.writes, 2);

  for (int code : {199, 210}) {
    w.I(1) = static_cast<std::int16_t>(code);
    const HysteresisState before = w;
    std::int16_t L = 9;
    Hdr1HistoryCore(e, -1, L, 0.01, w, loops);
    EXPECT_EQ(L, 9);
    EXPECT_EQ(w.reals, before.reals);
  }
}

TEST(HistoryCores, HdrNegativeClosingWithinTheReferenceUsesTheCatalogueAtTheReference) {
  CatalogueEntry e = hysttest::Hdr1Entry(0.2);
  e.P(6) = 1.0;
  e.P(7) = 8.0;
  double g = 0.0, xr = 0.1;
  const double Fref = Hdr1PropertiesAtStrain(e, 1, g, xr).F;
  // Two elements that differ only in the reference force.
  auto run = [&](double refForce, double& afterLoading, double& afterClosing) {
    HysteresisState w;
    w.I(1) = 200;
    w.R(1) = 5000.0;
    w.R(18) = 0.1;
    w.R(16) = refForce;
    w.R(21) = 5000.0;
    hysttest::MemoryLoops loops;
    hysttest::CoreCall hdr = [&](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
      Hdr1HistoryCore(e, d, L, dt, s, loops);
    };
    StepTo(hdr, w, 0.05);
    afterLoading = w.R(45);
    StepTo(hdr, w, -0.06);  // reversal, then past the fresh loop's lower end onto the skeleton
    EXPECT_EQ(w.I(16), -1);
    EXPECT_EQ(w.I(19), 0);
    afterClosing = w.R(45);
  };
  double loadA = 0.0, closeA = 0.0, loadB = 0.0, closeB = 0.0;
  run(0.8 * Fref, loadA, closeA);
  run(Fref, loadB, closeB);
  EXPECT_NE(loadA, loadB);            // the reference point shapes the skeleton on loading
  EXPECT_NEAR(closeA, closeB, 1e-9);  // but not where a negative loop closes onto it
}

}  // namespace
