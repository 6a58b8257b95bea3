#include <gtest/gtest.h>

#include <cmath>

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
