#include <gtest/gtest.h>

#include <cmath>

#include "FrameTestSupport.h"

using namespace hysttest;

// k0 = 100, first break point (0.1, 10), second (0.2, 15), ratios 0.5 and 0.1.

TEST(FrameRuleDTriLinear1, TrilinearCycleWithDegradedUnloading) {
  FrameMember m(hyst::FRAME_RULE_DTRILINEAR_1, 2, Skeleton{});
  // After the positive reversal at (0.3, 16) the peak box is P 16, D 0.3, m -15, d -0.2:
  // g = ((16 - 20 + 15) / 50 + 20 / 100) / 0.5 = 0.84.
  // After the negative reversal at (-0.3, -16): g = ((16 - 20 + 16) / 50 + 0.2) / 0.6.
  const double g2 = (12.0 / 50.0 + 0.2) / 0.6;
  RunScript(m, {
                   {0.3, 2, 2, 16.0, 10.0},
                   {0.25, 1, 0, 16.0 - 84.0 * 0.05, 84.0},
                   {0.1, 0, 0, -0.8, 84.0},
                   {0.0, 1, -21, -6.6, 42.0},   // reloading k0 R(11) g from the target -4
                   {-0.3, 1, -2, -16.0, 10.0},  // third branch at max(-0.8, -15)
                   {-0.25, 1, 0, -16.0 + 100.0 * g2 * 0.05, 100.0 * g2},
               });
  EXPECT_EQ(m.Stored().I(17), 21);
  EXPECT_EQ(m.Stored().I(18), -2);
  EXPECT_NEAR(m.Stored().R(23), 4.0, 1e-12);
}

TEST(FrameRuleDTriLinear1, BilinearFollowsTheStandardRule) {
  const std::vector<double> path = {0.3, 0.2, 0.0, -0.3, -0.1, 0.25, 0.1, -0.4};
  FrameMember standard(hyst::FRAME_RULE_STANDARD, 1, Skeleton{});
  FrameMember degrading(hyst::FRAME_RULE_DTRILINEAR_1, 1, Skeleton{});
  for (double x : path) {
    const StepResult a = standard.Step(x);
    const StepResult b = degrading.Step(x);
    EXPECT_EQ(a.level, b.level) << x;
    EXPECT_EQ(a.branch, b.branch) << x;
    EXPECT_NEAR(a.force, b.force, 1e-12) << x;
    EXPECT_NEAR(a.stiffness, b.stiffness, 1e-12) << x;
  }
}

TEST(FrameRuleDTriLinear2, OriginOrientedBeforeYieldingPeakOrientedAfter) {
  FrameMember m(hyst::FRAME_RULE_DTRILINEAR_2, 2, Skeleton{});
  const double ks = 12.5 / 0.15;
  RunScript(m, {
                   {0.15, 1, 1, 12.5, 50.0},
                   {0.1, 1, 0, 12.5 - ks * 0.05, ks},  // secant to the origin, target -12.5
                   {-0.2, 1, -1, -15.0, 50.0},         // entry at (-0.15, -12.5)
                   {-0.1, 1, 0, -7.5, 75.0},           // secant of (-0.2, -15), target 15
                   {0.0, 0, 0, 0.0, 75.0},             // through the origin
                   {0.25, 2, 2, 15.5, 10.0},           // entry at (0.2, 15), on to branch 2
                   {0.2, 1, 0, 11.75, 75.0},           // R(17) / R(19) down to zero force
                   // reloading from (13/300, 0) aims at the negative peak (-0.2, -15)
                   {0.0, 1, -21, -195.0 / 73.0, 4500.0 / 73.0},
                   {-0.3, 1, -2, -16.0, 10.0},  // the peak is met at (-0.2, -15)
               });
}

TEST(FrameRuleDTriLinear3, UnloadingToZeroForceAndReloadingTowardsThePeak) {
  Skeleton sk;
  sk.r13 = 0.5;
  FrameMember m(hyst::FRAME_RULE_DTRILINEAR_3, 2, sk);
  const double kNeg = 25.0 / 0.3;  // slope between the peak points (±0.15, ±12.5)
  RunScript(m, {
                   {0.15, 1, 1, 12.5, 50.0},
                   // slope to (-0.1, -10) is 90, above k0 (0.15 / 0.1)^-0.5 = 81.6
                   {0.1, 1, 0, 8.0, 90.0},
                   {-0.05, 1, -11, -5.5, 90.0},  // line -11 from (1/90, 0) aims at (-0.1, -10)
                   {-0.15, 1, -1, -12.5, 50.0},
                   {-0.1, 1, 0, -12.5 + kNeg * 0.05, kNeg},
               });
  EXPECT_EQ(m.Stored().I(17), 11);
  EXPECT_NEAR(m.Stored().R(23), 0.0, 1e-12);
}

TEST(FrameRuleDTriLinear3, DuctilityBoundOfTheUnloadingStiffness) {
  struct Case {
    double r13;
    double stiffness;
  };
  // Reversal at (0.15, 12.5): slope between peak points 90, ductility 1.5.
  const Case cases[] = {
      {0.0, 100.0},   // bound k0: never softer than elastic
      {0.5, 90.0},    // k0 1.5^-0.5 = 81.6 below the slope
      {2.0, 90.0},    // k0 1.5^-2 = 44.4
      {-1.0, 150.0},  // a negative exponent stiffens
  };
  for (const Case& c : cases) {
    Skeleton sk;
    sk.r13 = c.r13;
    FrameMember m(hyst::FRAME_RULE_DTRILINEAR_3, 2, sk);
    m.Step(0.15);
    EXPECT_NEAR(m.Step(0.1).stiffness, c.stiffness, 1e-9) << c.r13;
  }
}

TEST(FrameRuleDTriLinear3, ReversalPastTwoTargetsInsideTheStep) {
  Skeleton sk;
  sk.r13 = 0.5;
  FrameMember m(hyst::FRAME_RULE_DTRILINEAR_3, 2, sk);
  m.Path({0.15, 0.1});
  m.Step(-0.05, -20.0, 200.0);  // on -11 at -5.5; the velocity turns beyond the step
  const StepResult r = m.Step(-0.04);
  // Reversal at x = -0.24: -11 meets -10 at x = -0.1, branch -1 meets -15 at x = -0.2 (the
  // second break point), and the third branch carries the reversal force.
  EXPECT_EQ(r.level, 3);
  EXPECT_NEAR(m.last.R(101), -0.24, 1e-12);
  EXPECT_NEAR(m.last.R(102), -15.4, 1e-9);
  EXPECT_EQ(m.Stored().I(17), 21);
  EXPECT_EQ(m.Stored().I(18), -2);
  // Slope from (-0.24, -15.4) to (0.2, 15), above k0 2.4^-0.5.
  EXPECT_NEAR(r.stiffness, 30.4 / 0.44, 1e-9);
  EXPECT_EQ(m.consoleText, hyst::TransitionReportLine(3));
}

TEST(FrameRulesDTriLinear, TargetComparisonsAreStrictAndOtherSkeletonsDoNothing) {
  for (std::int16_t rule : {7, 8, 9}) {
    FrameMember at(rule, 2, Skeleton{});
    EXPECT_EQ(at.Step(0.1).branch, 0) << rule;  // exactly the first break-point force
    for (std::int16_t skeleton : {0, 3}) {
      FrameMember m(rule, skeleton, Skeleton{});
      const StepResult r = m.Step(0.3);
      EXPECT_EQ(r.level, 0);
      EXPECT_NEAR(r.force, 30.0, 1e-12);
    }
  }
}

TEST(FrameRulesDTriLinear, DegenerateSkeletonsKeepFiniteForces) {
  // Zero first break point, flat second branch, zero second break point.
  Skeleton zeroFirst;
  zeroFirst.F1 = 0.0;
  zeroFirst.d1 = 0.0;
  zeroFirst.r13 = 0.5;
  Skeleton flat;
  flat.r11 = 0.0;
  flat.F2 = 10.0;
  Skeleton zeroBoth;
  zeroBoth.F1 = zeroBoth.F2 = zeroBoth.d1 = zeroBoth.d2 = 0.0;
  const std::vector<double> path = {0.3, 0.25, -0.3, -0.25, 0.0, 0.4, 0.35, -0.5, 0.5};
  for (std::int16_t rule : {7, 8, 9}) {
    for (const Skeleton& sk : {zeroFirst, flat, zeroBoth}) {
      FrameMember m(rule, 2, sk);
      for (double x : path) {
        const StepResult r = m.Step(x);
        ASSERT_TRUE(std::isfinite(r.force)) << rule << " at " << x;
        ASSERT_TRUE(std::isfinite(r.stiffness)) << rule << " at " << x;
      }
    }
  }
}
