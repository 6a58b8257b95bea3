#include <gtest/gtest.h>

#include <cmath>

#include "FrameTestSupport.h"

using namespace hysttest;

// k0 = 100, first break point (0.1, 10), second (0.2, 15), ratios 0.5 and 0.1.

TEST(FrameRuleSlipTimber, BilinearCycleWithSlipOnBothSides) {
  FrameMember m(hyst::FRAME_RULE_SLIP_TIMBER, 1, Skeleton{});
  RunScript(m, {
                   {-0.15, 1, -1, -12.5, 50.0},
                   // elastic unloading would cross zero before the line through (0.1, 10):
                   // positive target (-0.025, 0) with a slip
                   {-0.1, 1, 0, -7.5, 100.0},
                   // slip from (-0.025, 0) towards the elastic line through (0.1, 10), met at
                   // (0.025, 2.5)
                   {0.0, 1, 11, 1.25, 50.0},
                   {0.05, 1, 0, 5.0, 100.0},  // elastic reloading from (0.025, 2.5)
                   {0.2, 1, 1, 15.0, 50.0},   // skeleton from (0.1, 10)
                   {0.1, 1, 0, 5.0, 100.0},   // reversal at (0.2, 15): zero-force target 0.05
                   // slip from (0.05, 0) towards the elastic line through (-0.15, -12.5),
                   // met at (-0.1, -7.5)
                   {0.0, 1, -11, -2.5, 50.0},
                   // slip ends at (-0.1, -7.5), elastic to (-0.15, -12.5), then the skeleton
                   {-0.2, 2, -1, -15.0, 50.0},
               });
}

TEST(FrameRuleSlipTimber, UnloadingMeetingTheBranchBelowZeroDoesNotSlip) {
  FrameMember m(hyst::FRAME_RULE_SLIP_TIMBER, 1, Skeleton{});
  m.Path({-0.4, -0.35});  // reversal at (-0.4, -25)
  EXPECT_EQ(m.Stored().I(17), 1);
  EXPECT_NEAR(m.Stored().R(23), -5.0, 1e-12);  // meets 10 + 50 (x - 0.1) at (-0.2, -5)
  EXPECT_NEAR(m.Stored().R(24), -0.2, 1e-12);
  const StepResult r = m.Step(0.0);
  EXPECT_EQ(r.branch, 1);
  EXPECT_NEAR(r.force, 5.0, 1e-12);
}

TEST(FrameRuleSlipTimber, TrilinearSlipAlongTheThirdBranchSlope) {
  FrameMember m(hyst::FRAME_RULE_SLIP_TIMBER, 2, Skeleton{});
  // Slip -21 from (0.14, 0) with slope 10 meets the elastic line through (-0.1, -10) at
  // x = -1.4 / 90.
  const double xEnd = -1.4 / 90.0;
  const double FEnd = 10.0 * (xEnd - 0.14);
  RunScript(m, {
                   {0.3, 2, 2, 16.0, 10.0},
                   {0.25, 1, 0, 11.0, 100.0},  // reversal from 2: zero-force target, slip 21
                   {0.0, 1, -21, -1.4, 10.0},
               });
  EXPECT_NEAR(m.Stored().R(25), FEnd, 1e-12);
  EXPECT_EQ(m.Stored().I(18), 0);  // the slip ends on the reloading line
  RunScript(m, {
                   // slip ends, elastic reloading to (-0.1, -10), branch -1
                   {-0.15, 2, -1, -12.5, 50.0},
                   {-0.1, 1, 0, -7.5, 100.0},
               });
  // The positive side yielded past the second break point: the slip after this reversal runs
  // with the third-branch slope.
  EXPECT_EQ(m.Stored().I(17), 21);
  EXPECT_EQ(m.Stored().I(18), -1);
}

TEST(FrameRuleSlipTimber, ReversalAfterTheSlipEndedInsideTheStep) {
  FrameMember m(hyst::FRAME_RULE_SLIP_TIMBER, 1, Skeleton{});
  m.Path({-0.15, -0.1});
  m.Step(0.0, 5.0, -100.0);  // on the slip line at 1.25; the velocity turns at x = 0.045
  const StepResult r = m.Step(-0.01);
  // The slip ended at (0.025, 2.5); the reversal at (0.045, 4.5) lies on the elastic line, so
  // the element runs back down that line, passes its zero-force point at x = 0 and slips on
  // -11 towards the elastic line through (-0.15, -12.5).
  EXPECT_EQ(r.level, 3);
  EXPECT_EQ(r.branch, -11);
  EXPECT_NEAR(r.force, -0.5, 1e-12);
  EXPECT_NEAR(m.Stored().R(25), -2.5, 1e-12);
  EXPECT_EQ(m.Stored().I(17), 1);
  EXPECT_NEAR(m.Stored().R(23), 10.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(27), 4.5, 1e-12);
}

TEST(FrameRuleSlipTimber, OtherSkeletonsAndDegenerateInput) {
  for (std::int16_t skeleton : {0, 3}) {
    FrameMember m(hyst::FRAME_RULE_SLIP_TIMBER, skeleton, Skeleton{});
    EXPECT_NEAR(m.Step(0.3).force, 30.0, 1e-12);
  }
  Skeleton flat;
  flat.r11 = 0.0;
  flat.F2 = 10.0;
  Skeleton zero;
  zero.F1 = zero.F2 = zero.d1 = zero.d2 = 0.0;
  Skeleton parallel;
  parallel.r12 = 1.0;  // third branch as stiff as the elastic line: no crossing exists
  for (const Skeleton& sk : {flat, zero, parallel}) {
    FrameMember m(hyst::FRAME_RULE_SLIP_TIMBER, 2, sk);
    for (double x : {0.3, 0.25, -0.3, -0.25, 0.0, 0.4, 0.35, -0.5, 0.5, 0.45, -0.1}) {
      const StepResult r = m.Step(x);
      ASSERT_TRUE(std::isfinite(r.force)) << x;
      ASSERT_TRUE(std::isfinite(r.stiffness)) << x;
    }
  }
}

// A reversal on branch 1 whose located turn lies past the second break point: the turning point
// is traced onto the third branch before the elastic unloading starts, on either side.
TEST(FrameRuleSlipTimber, ReversalPastTheSecondBreakPointTracesTheThirdBranch) {
  for (double side : {-1.0, 1.0}) {
    SCOPED_TRACE(side);
    FrameMember m(hyst::FRAME_RULE_SLIP_TIMBER, 2, Skeleton{});
    EXPECT_EQ(m.Step(side * 0.15).branch, side * 1);
    // Still moving outwards at -0.18 (force -14), turning 0.05 further out.
    EXPECT_EQ(m.Step(side * 0.18, side * 10.0, -side * 1000.0).branch, side * 1);
    const StepResult r = m.Step(side * 0.17);
    // Branch 1 reaches (-0.2, -15); the third branch (slope 10) gives -15.3 at -0.23. The
    // elastic line from there crosses zero force at -0.077, before it meets the opposite
    // second-branch line at (-0.054, 2.3): the target is capped at zero force and a slip follows.
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.branch, 0);
    EXPECT_NEAR(r.stiffness, 100.0, 1e-12);
    EXPECT_NEAR(r.force, side * (15.3 - 6.0), 1e-9);
    const hyst::HysteresisState& s = m.Stored();
    EXPECT_EQ(side < 0 ? s.I(18) : s.I(17), side * 2);
    EXPECT_EQ(side < 0 ? s.I(17) : s.I(18), -side * 11);
    EXPECT_NEAR(side < 0 ? s.R(26) : s.R(24), side * 0.23, 1e-12);
    EXPECT_NEAR(side < 0 ? s.R(25) : s.R(23), side * 15.3, 1e-9);
    EXPECT_NEAR(side < 0 ? s.R(24) : s.R(26), side * 0.077, 1e-12);
    EXPECT_NEAR(side < 0 ? s.R(23) : s.R(25), 0.0, 1e-12);
    EXPECT_NEAR(side < 0 ? s.R(30) : s.R(28), side * 0.23, 1e-12);
    EXPECT_NEAR(side < 0 ? s.R(29) : s.R(27), side * 15.3, 1e-9);
  }
}

// A reversal on a slip line whose turning point, placed within the step by the motion at the end
// of the step before, lies beyond the end of the slip and beyond the peak that the elastic line
// after the slip aims at: the element passed that peak and turns on the skeleton, not above it.
TEST(FrameRuleSlipTimber, ReversalBeyondThePeakAfterASlipTurnsOnTheSkeleton) {
  const struct {
    std::int16_t skeleton;
    double side;       // 1 as below, -1 the mirror image
    double turnForce;  // on the skeleton at the turning point x = -0.215
  } cases[] = {
      {1, 1.0, -15.75},   // -10 + 50 (-0.215 + 0.1), second branch
      {2, 1.0, -15.15},   // -15 + 10 (-0.215 + 0.2), third branch
      {1, -1.0, -15.75},  //
      {2, -1.0, -15.15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "skeleton " << c.skeleton << ", side " << c.side);
    FrameMember m(hyst::FRAME_RULE_SLIP_TIMBER, c.skeleton, Skeleton{});
    // The cycle of BilinearCycleWithSlipOnBothSides: at x = 0 on the slip from (0.05, 0) to
    // (-0.1, -7.5), after which the elastic line aims at the peak (-0.15, -12.5).
    for (double x : {-0.15, -0.1, 0.0, 0.05, 0.2, 0.1, 0.0}) m.Step(c.side * x);
    // Still moving fast at the end of the next step: the motion stops 10 ms on, at
    // x = -0.02 - 20 (0.01) + 100 (0.01)^2 / 2 = -0.215.
    m.Step(c.side * -0.02, c.side * -20.0, c.side * 100.0);
    ASSERT_EQ(m.last.I(16), c.side * -11);
    const StepResult r = m.Step(c.side * -0.01);
    EXPECT_NEAR(m.Stored().R(c.side > 0 ? 29 : 27), c.side * c.turnForce, 1e-9);
    // Elastic from the turning point to zero force, then the slip of slope 50 that aims at the
    // other side's peak.
    const double zero = -0.215 - c.turnForce / 100.0;
    EXPECT_EQ(r.branch, c.side * 11);
    EXPECT_NEAR(r.force, c.side * 50.0 * (-0.01 - zero), 1e-9);
  }
}

// A slip along the third branch's slope whose end the elastic line through the peak would only
// meet beyond that peak ends instead on the second branch. A turn placed within the step beyond
// that end enters the second branch there and turns on it, aiming next at the second break point;
// it does not turn on a line of the third branch's slope through the first break point.
TEST(FrameRuleSlipTimber, ReversalPastTheEndOfASlipThatEndsOnTheSecondBranch) {
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    FrameMember m(hyst::FRAME_RULE_SLIP_TIMBER, 2, Skeleton{});
    // Out to (1.5, 28) on the third branch and back: the elastic line reaches zero force at
    // 1.22, before it meets the other side's third-branch line (at 1.2111, -0.889), so the
    // target is capped at zero force and the slip of slope 10 follows.
    for (double x : {0.1, 0.2, 0.5, 1.0, 1.5, 1.4, 1.3}) m.Step(side * x);
    EXPECT_EQ(m.Step(side * 1.0).branch, side * -21);
    // From (1.22, 0) the slip would meet the elastic line through (-0.1, -10) at -0.1356,
    // beyond it: it ends on the second branch's line, 10 (x - 1.22) = -10 + 50 (x + 0.1), at
    // (-0.18, -14).
    const hyst::HysteresisState& s = m.Stored();
    EXPECT_EQ(side > 0 ? s.I(18) : s.I(17), side * -1);
    EXPECT_NEAR(side > 0 ? s.R(26) : s.R(24), side * -0.18, 1e-12);
    EXPECT_NEAR(side > 0 ? s.R(25) : s.R(23), side * -14.0, 1e-9);
    for (double x : {0.5, 0.0, -0.1}) m.Step(side * x);
    // At -0.17 (force -13.9) still moving out: the motion stops 10 ms on, at
    // x = -0.17 - 4 (0.01) + 400 (0.01)^2 / 2 = -0.19.
    EXPECT_EQ(m.Step(side * -0.17, side * -4.0, side * 400.0).branch, side * -21);
    EXPECT_NEAR(m.Force(), side * -13.9, 1e-9);
    const StepResult r = m.Step(side * -0.16);
    // The turn at -0.19 on the second branch: -10 + 50 (-0.19 + 0.1) = -14.5; elastic back to
    // -0.16.
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.branch, 0);
    EXPECT_NEAR(r.force, side * -11.5, 1e-9);
    EXPECT_EQ(side > 0 ? s.I(18) : s.I(17), side * -1);
    EXPECT_NEAR(side > 0 ? s.R(26) : s.R(24), side * -0.19, 1e-12);
    EXPECT_NEAR(side > 0 ? s.R(25) : s.R(23), side * -14.5, 1e-9);
    EXPECT_NEAR(side > 0 ? s.R(29) : s.R(27), side * -14.5, 1e-9);
  }
}
