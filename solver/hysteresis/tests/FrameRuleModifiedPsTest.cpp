#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FrameTestSupport.h"

using namespace hysttest;

// k0 = 100, first break point (0.1, 10), second (0.2, 15), ratios 0.5 and 0.1.

namespace {
Skeleton WithR13(double r13) {
  Skeleton sk;
  sk.r13 = r13;
  return sk;
}
}  // namespace

TEST(FrameRuleModifiedPs, BilinearPinchedCycle) {
  FrameMember m(hyst::FRAME_RULE_MODIFIED_PS, 1, WithR13(0.5));
  // Turning point (±0.15, ±12.5): secant 250/3, ku = 0.5 (100 - 250/3) + 250/3 = 275/3,
  // pinching force 0.8 * 0.5 * 10 = 4 at Dp = 0.04 + 0.15 - 12.5 / ku = 0.04 + 0.15 / 11.
  const double Dp = 0.04 + 0.15 / 11.0;
  const double Kp = 8.5 / (0.15 - Dp);
  // Reloading from the zero-force point (-0.15 / 11, 0) towards (0.1, 10): slope 88.
  // Reloading from (0.15 / 11, 0) towards the negative peak (-0.15, -12.5).
  const double kNeg = 12.5 / (0.15 + 0.15 / 11.0);
  RunScript(m, {
                   {-0.15, 1, -1, -12.5, 50.0},
                   {-0.1, 1, 10, -12.5 + Kp * 0.05, Kp},  // towards the pinching point
                   // pinching point, elastic to zero force, reloading line 11
                   {0.0, 2, 11, 1.2, 88.0},
                   {0.15, 1, 1, 12.5, 50.0},
                   {0.1, 1, 10, 12.5 - Kp * 0.05, Kp},
                   {0.0, 2, -11, -kNeg * 0.15 / 11.0, kNeg},
                   {-0.2, 1, -1, -15.0, 50.0},
               });
  EXPECT_NEAR(m.Stored().R(31), 12.5, 1e-12);
  EXPECT_NEAR(m.Stored().R(32), 0.15, 1e-12);
  EXPECT_EQ(m.Stored().I(19), 0);
}

TEST(FrameRuleModifiedPs, PinchingPointAndUnloadingStiffnessFollowR13) {
  struct Case {
    double r13;
    double stiffness;  // from the reversal point (-0.15, -12.5)
    double targetX, targetF;
  };
  const Case cases[] = {
      // No pinching: elastic unloading to the zero-force point.
      {0.0, 100.0, -0.025, 0.0},
      // Unloading with the secant: the pinching point lies on the initial elastic line.
      {1.0, 4.5 / 0.07, -0.08, -8.0},
      {0.5, 8.5 / (0.15 - 0.04 - 0.15 / 11.0), -(0.04 + 0.15 / 11.0), -4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r13);
    FrameMember m(hyst::FRAME_RULE_MODIFIED_PS, 1, WithR13(c.r13));
    m.Step(-0.15);
    EXPECT_NEAR(m.Step(-0.1).stiffness, c.stiffness, 1e-9);
    EXPECT_NEAR(m.Stored().R(24), c.targetX, 1e-12);
    EXPECT_NEAR(m.Stored().R(23), c.targetF, 1e-12);
  }
}

TEST(FrameRuleModifiedPs, ReversalOnReloadingLineBeforeYieldingIsElastic) {
  FrameMember m(hyst::FRAME_RULE_MODIFIED_PS, 1, WithR13(0.5));
  m.Path({0.15, 0.1});
  EXPECT_EQ(m.Step(0.0).branch, -11);  // aims at (-0.1, -10): the negative side never yielded
  EXPECT_NEAR(m.Force(), -1.2, 1e-12);
  const StepResult r = m.Step(0.01);
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.branch, 0);
  EXPECT_NEAR(r.stiffness, 100.0, 1e-12);
  EXPECT_EQ(m.Stored().I(17), 11);
  EXPECT_NEAR(m.Stored().R(24), 0.012, 1e-12);  // zero-force point of the elastic line
  EXPECT_NEAR(m.Stored().R(34), 0.0, 1e-12);    // last negative reversal remembered
}

TEST(FrameRuleModifiedPs, UnloadingFromTheThirdBranch) {
  struct Case {
    double r13;
    double stiffness;
  };
  // Reversal at (-0.3, -16); ky = 15 / 0.2.
  const Case cases[] = {
      {0.0, 100.0},
      {0.5, (0.5 * 0.2 / 0.3 + 0.5) * (0.5 * (100.0 - 75.0) + 75.0)},
      {1.0, (0.2 / 0.3) * 75.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r13);
    FrameMember m(hyst::FRAME_RULE_MODIFIED_PS, 2, WithR13(c.r13));
    EXPECT_EQ(m.Step(-0.3).level, 2);
    const StepResult r = m.Step(-0.25);
    EXPECT_NEAR(r.stiffness, c.stiffness, 1e-9);
    EXPECT_EQ(m.Stored().I(17), 21);
    EXPECT_NEAR(m.Stored().R(24), -0.3 + 16.0 / c.stiffness, 1e-12);
  }
}

TEST(FrameRuleModifiedPs, OtherSkeletonsAndDegenerateInput) {
  for (std::int16_t skeleton : {0, 3}) {
    FrameMember m(hyst::FRAME_RULE_MODIFIED_PS, skeleton, WithR13(0.5));
    EXPECT_NEAR(m.Step(0.3).force, 30.0, 1e-12);
  }
  Skeleton zero = WithR13(0.5);
  zero.F1 = zero.F2 = zero.d1 = zero.d2 = 0.0;
  Skeleton full = WithR13(1.0);
  full.r11 = 0.0;
  full.F2 = 10.0;
  for (const Skeleton& sk : {zero, full}) {
    for (std::int16_t skeleton : {1, 2}) {
      FrameMember m(hyst::FRAME_RULE_MODIFIED_PS, skeleton, sk);
      for (double x : {0.3, 0.25, -0.3, -0.25, 0.0, 0.4, 0.35, -0.5, 0.5, 0.45, -0.1}) {
        const StepResult r = m.Step(x);
        ASSERT_TRUE(std::isfinite(r.force)) << x;
        ASSERT_TRUE(std::isfinite(r.stiffness)) << x;
      }
    }
  }
}

// A reversal on the first branch of a trilinear skeleton whose located point lies past the second
// break point: the point is traced onto the third branch, and the unloading aims at the pinching
// point of that turning point, on either side.
TEST(FrameRuleModifiedPs, ReversalOnTheFirstBranchPastTheSecondBreakPoint) {
  const double k0 = 100.0;
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    FrameMember m(hyst::FRAME_RULE_MODIFIED_PS, 2, WithR13(0.5));
    m.Step(side * 0.15);
    // Still moving outwards at 0.18, turning back 10^2 / (2 1000) = 0.05 further out.
    ASSERT_EQ(m.Step(side * 0.18, side * 10.0, -side * 1000.0).branch, side * 1);
    const double xr = side * 0.23;
    const double Fr = side * (15.0 + 10.0 * 0.03);  // on the third branch from (0.2, 15)
    // Pinching point of (xr, Fr): secant a, unloading stiffness ku, force 0.8 R13 R16 = 4.
    const double a = 15.3 / 0.23, ku = 0.5 * (k0 - a) + a;
    const double Fp = 4.0, Dp = Fp / k0 + (0.23 - 15.3 / ku);
    const double Kp = (15.3 - Fp) / (0.23 - Dp);
    const StepResult r = m.Step(side * 0.17);
    EXPECT_EQ(r.level, 2);  // the reversal and the crossing of the second break point
    EXPECT_EQ(r.branch, 10);
    EXPECT_NEAR(r.stiffness, Kp, 1e-9);
    EXPECT_NEAR(r.force, Fr + Kp * (side * 0.17 - xr), 1e-9);
    const hyst::HysteresisState& s = m.Stored();
    EXPECT_EQ(s.I(side > 0 ? 18 : 17), 0);
    // The target on the side of the turn is the turning point, the other the pinching point.
    EXPECT_NEAR(s.R(side > 0 ? 24 : 26), xr, 1e-12);
    EXPECT_NEAR(s.R(side > 0 ? 23 : 25), Fr, 1e-9);
    EXPECT_NEAR(s.R(side > 0 ? 26 : 24), side * Dp, 1e-12);
    EXPECT_NEAR(s.R(side > 0 ? 25 : 23), side * Fp, 1e-12);
    EXPECT_NEAR(s.R(side > 0 ? 31 : 33), Fr, 1e-9);
    EXPECT_NEAR(s.R(side > 0 ? 32 : 34), xr, 1e-12);
    EXPECT_NEAR(s.R(side > 0 ? 28 : 30), xr, 1e-12);
    EXPECT_NEAR(s.R(side > 0 ? 27 : 29), Fr, 1e-9);
  }
}

// A reversal on the reloading line towards the negative peak whose located point lies beyond the
// line's target: the reversal point is traced onto the first branch, and on past the second break
// point onto the third, before the unloading is decided from the excursion stored before the step.
// The same mirrored: a reloading line towards the positive peak.
TEST(FrameRuleModifiedPs, ReversalPastTheReloadingTargetTracesTheSkeleton) {
  struct Case {
    double v, a;  // velocity and acceleration at the end of the step before the reversal
    double xr;    // where the velocity passes zero: the start of the step plus v^2 / (2 a) back
    int level, memory;
  } cases[] = {{-10.0, 1000.0, -0.17, 2, -1}, {-30.0, 3000.0, -0.27, 3, -2}};
  const double k0 = 100.0;
  // side 1: as written (the negative side); -1: every deformation and force mirrored, and the
  // slots of the two sides exchanged.
  for (double side : {1.0, -1.0})
    for (const Case& c : cases) {
      SCOPED_TRACE(side);
      SCOPED_TRACE(c.xr);
      const bool neg = side > 0;
      const int targetX = neg ? 26 : 24, targetF = neg ? 25 : 23, otherX = neg ? 24 : 26, otherF = neg ? 23 : 25;
      const int lastF = neg ? 33 : 31, lastX = neg ? 34 : 32, peakX = neg ? 30 : 28, peakF = neg ? 29 : 27;
      const int memory = neg ? 18 : 17, otherMemory = neg ? 17 : 18;
      FrameMember m(hyst::FRAME_RULE_MODIFIED_PS, 2, WithR13(0.5));
      std::vector<double> path = {-0.15, -0.1, 0.0, 0.15, 0.1, 0.0};
      for (double& x : path) x *= side;
      m.Path(path);
      ASSERT_EQ(m.Step(side * -0.12, side * c.v, side * c.a).branch, side * -11);
      const hyst::HysteresisState before = m.Stored();
      ASSERT_NEAR(before.R(targetX), side * -0.15, 1e-12);
      ASSERT_NEAR(before.R(targetF), side * -12.5, 1e-12);
      ASSERT_NEAR(before.R(peakX), side * -0.15, 1e-12);
      const int crosses = before.I(19);

      // Traced by hand: the reloading target (-0.15, -12.5), then the first branch 50 to (-0.2, -15),
      // then the third 10.
      double Fr = -12.5 + 50.0 * (std::max(c.xr, -0.2) + 0.15);
      if (c.xr < -0.2) Fr = -15.0 + 10.0 * (c.xr + 0.2);
      const double kAtReversal = c.xr < -0.2 ? 10.0 : 50.0;
      // Pinching from the stored excursion (-0.15, -12.5): ku = 275/3, Fp = 4, Dp = 0.04 + 0.15/11.
      const double Dp = 0.04 + 0.15 / 11.0, Fp = 4.0;
      // The elastic line through (-Dp, -Fp) meets the line through the reversal point here:
      const double X = (-Fp + k0 * Dp - Fr + kAtReversal * c.xr) / (kAtReversal - k0);
      ASSERT_LT(c.xr, X);  // so the unloading aims at the pinching side
      const double k = crosses == 0 ? (std::fabs(Fr) - Fp) / (std::fabs(c.xr) - Dp)
                                    : std::fabs(Fr) / (std::fabs(c.xr) - (Dp - Fp / k0));

      const StepResult r = m.Step(side * -0.11);
      EXPECT_EQ(r.level, c.level);
      EXPECT_EQ(r.branch, 10);
      EXPECT_EQ(m.Stored().I(memory), side * c.memory);
      EXPECT_EQ(m.Stored().I(otherMemory), crosses == 0 ? 0 : side * 11);
      EXPECT_NEAR(r.stiffness, k, 1e-9);
      EXPECT_NEAR(r.force, side * (Fr + k * (-0.11 - c.xr)), 1e-9);
      EXPECT_NEAR(m.Stored().R(targetX), side * c.xr, 1e-12);
      EXPECT_NEAR(m.Stored().R(targetF), side * Fr, 1e-9);
      EXPECT_NEAR(m.Stored().R(lastF), side * Fr, 1e-9);
      EXPECT_NEAR(m.Stored().R(lastX), side * c.xr, 1e-12);
      EXPECT_NEAR(m.Stored().R(peakX), side * c.xr, 1e-12);
      EXPECT_NEAR(m.Stored().R(peakF), side * Fr, 1e-9);
      EXPECT_NEAR(m.Stored().R(otherX), side * (crosses == 0 ? -Dp : -(Dp - Fp / k0)), 1e-12);
      EXPECT_NEAR(m.Stored().R(otherF), side * (crosses == 0 ? -Fp : 0.0), 1e-12);
    }
}

// Past the pinching point the unloading goes on along the elastic line; turning back up that line
// before zero force, the element passes the pinching point again and reloads from it towards the
// peak it unloaded from, on either side.
TEST(FrameRuleModifiedPs, ReloadingBackThroughThePinchingPointAimsAtThePeak) {
  const double Dp = 0.04 + 0.15 / 11.0;  // pinching point (Dp, 4) of the turning point (0.15, 12.5)
  const double Kp = 8.5 / (0.15 - Dp);
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    FrameMember m(hyst::FRAME_RULE_MODIFIED_PS, 1, WithR13(0.5));
    for (double x : {-0.15, -0.1, 0.0, 0.15, 0.1}) m.Step(side * x);
    StepResult r = m.Step(side * 0.05);
    EXPECT_EQ(r.branch, 0);
    EXPECT_NEAR(r.force, side * (4.0 - 100.0 * (Dp - 0.05)), 1e-12);
    EXPECT_EQ(m.Stored().I(side > 0 ? 17 : 18), 10);  // the unloading line carries no side
    r = m.Step(side * 0.1);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.branch, 10);
    EXPECT_NEAR(r.stiffness, Kp, 1e-9);
    EXPECT_NEAR(r.force, side * (4.0 + Kp * (0.1 - Dp)), 1e-12);
    const hyst::HysteresisState& s = m.Stored();
    EXPECT_EQ(s.I(side > 0 ? 17 : 18), side * 1);
    EXPECT_EQ(s.I(side > 0 ? 18 : 17), 0);
    EXPECT_NEAR(s.R(side > 0 ? 24 : 26), side * 0.15, 1e-12);  // the peak
    EXPECT_NEAR(s.R(side > 0 ? 23 : 25), side * 12.5, 1e-12);
    EXPECT_NEAR(s.R(side > 0 ? 26 : 24), side * Dp, 1e-12);  // the pinching point passed
    EXPECT_NEAR(s.R(side > 0 ? 25 : 23), side * 4.0, 1e-12);
  }
}
