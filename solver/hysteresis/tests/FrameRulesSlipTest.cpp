#include <gtest/gtest.h>

#include "FrameTestSupport.h"

using namespace hysttest;

// k0 = 100, first break point (0.1, 10), second (0.2, 15), ratios 0.5 and 0.1.

TEST(FrameRuleSlip, BilinearCycleWithSlip) {
  FrameMember m(hyst::FRAME_RULE_SLIP, 1, Skeleton{});
  RunScript(m, {
                   {0.3, 1, 1, 20.0, 50.0},     // post-yield branch from (0.1, 10)
                   {0.2, 1, 0, 10.0, 100.0},    // elastic unloading from (0.3, 20) over R(18)
                   {0.15, 1, 11, 7.5, 50.0},    // slip from (0.2, 10) towards (0, 0)
                   {0.18, 0, 11, 9.0, 50.0},    // turning on the slip line is no event
                   {-0.05, 1, 0, -5.0, 100.0},  // slip ends at (0, 0): elastic reloading
                   {-0.2, 1, -1, -15.0, 50.0},  // onto the branch at (-0.1, -10)
                   {-0.1, 1, 0, -5.0, 100.0},   // reversal at (-0.2, -15)
                   // elastic to (-0.1, -5), slip to (0.2, 10), elastic to (0.3, 20), branch
                   {0.35, 3, 1, 22.5, 50.0},
               });
  EXPECT_EQ(m.Stored().I(17), 1);
  EXPECT_EQ(m.Stored().I(18), 11);
  EXPECT_NEAR(m.Stored().R(29), -15.0, 1e-12);
}

TEST(FrameRuleSlip, SlipEndsAtTheTargetForce) {
  Skeleton sk;
  sk.r11 = 0.01;  // a nearly flat slip line
  FrameMember m(hyst::FRAME_RULE_SLIP, 1, sk);
  m.Path({0.3, 0.2});  // branch at 10 + 1 * 0.2 = 10.2, unloading from (0.3, 10.2)
  EXPECT_NEAR(m.Force(), 0.2, 1e-12);
  // Slip from (0.2, 0.2) towards (min(0, -0.1) + 0.1, min(0, -10) + 10) = (0, 0).
  const StepResult r = m.Step(-0.05);
  EXPECT_EQ(r.level, 2);
  EXPECT_EQ(r.branch, 0);
  // The slip line stands at 0.198 at x = 0, but the reloading starts at the target (0, 0).
  EXPECT_NEAR(r.force, -5.0, 1e-12);
}

TEST(FrameRuleSlip, OnlyBilinearSkeletons) {
  for (std::int16_t skeleton : {0, 2}) {
    FrameMember m(hyst::FRAME_RULE_SLIP, skeleton, Skeleton{});
    const StepResult r = m.Step(0.3);
    EXPECT_EQ(r.level, 0);
    EXPECT_NEAR(r.force, 30.0, 1e-12);
  }
}

TEST(FrameRuleRetrograde, TrilinearRetracesTheSkeleton) {
  FrameMember m(hyst::FRAME_RULE_RETROGRADE, 2, Skeleton{});
  RunScript(m, {
                   {0.15, 1, 1, 12.5, 50.0},
                   {0.3, 1, 2, 16.0, 10.0},
                   {0.15, 1, 1, 12.5, 50.0},    // back down along the skeleton
                   {0.0, 1, 0, 0.0, 100.0},     // no residual deformation
                   {-0.3, 2, -2, -16.0, 10.0},  // two break points in one step
                   {0.3, 4, 2, 16.0, 10.0},
               });
}

TEST(FrameRuleRetrograde, BilinearHasNoThirdSegment) {
  FrameMember m(hyst::FRAME_RULE_RETROGRADE, 1, Skeleton{});
  RunScript(m, {
                   {0.3, 1, 1, 20.0, 50.0},
                   {-0.3, 2, -1, -20.0, 50.0},
               });
}

TEST(FrameRuleRetrograde, PeaksGrowWithoutSegmentChange) {
  FrameMember m(hyst::FRAME_RULE_RETROGRADE, 2, Skeleton{});
  m.Step(0.05);
  EXPECT_NEAR(m.Stored().R(27), 5.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(28), 0.05, 1e-12);
  m.Step(-0.07);
  EXPECT_NEAR(m.Stored().R(29), -7.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(30), -0.07, 1e-12);
  EXPECT_NEAR(m.Stored().R(27), 5.0, 1e-12);
  EXPECT_EQ(m.last.I(15), 0);
}

// A reversal taken in one large step that passes the opposite break point ends where the same
// path taken in small steps ends: the peak the step stores on the far side is a point the
// element reaches, not the elastic trial force at the step's end. Loading in 0.01 steps to 0.4,
// then to -0.11 in one step or in 0.01 steps, then in 0.01 steps to -0.4 and back to 0.5.
TEST(FrameSlipRules, OneLargeReversalStepFollowsTheSmallStepPath) {
  struct Case {
    std::int16_t rule, skeleton;
    double atMinus04;  // the skeleton's force at -0.4 (the elastic force where the rule does nothing)
  } cases[] = {{hyst::FRAME_RULE_SLIP, 1, -25.0},
               {hyst::FRAME_RULE_SLIP, 2, -40.0},
               {hyst::FRAME_RULE_13, 1, -25.0},
               {hyst::FRAME_RULE_13, 2, -17.0}};
  const auto steps = [](int from, int to) {  // deformations from/100 to to/100 in 0.01 steps
    std::vector<double> xs;
    for (int i = from; i != to; i += to > from ? 1 : -1) xs.push_back((i + (to > from ? 1 : -1)) / 100.0);
    return xs;
  };
  for (const Case& c : cases) {
    FrameMember large(c.rule, c.skeleton, Skeleton{}), small(c.rule, c.skeleton, Skeleton{});
    for (FrameMember* m : {&large, &small}) m->Path(steps(0, 40));
    large.Step(-0.11);
    small.Path(steps(40, -11));
    ASSERT_NEAR(large.Force(), small.Force(), 1e-9) << c.rule << "/" << c.skeleton;
    for (const double x : steps(-11, -40)) {
      const StepResult a = large.Step(x), b = small.Step(x);
      ASSERT_NEAR(a.force, b.force, 1e-9) << c.rule << "/" << c.skeleton << " at " << x;
      EXPECT_EQ(a.branch, b.branch) << c.rule << "/" << c.skeleton << " at " << x;
    }
    EXPECT_NEAR(large.Force(), c.atMinus04, 1e-9) << c.rule << "/" << c.skeleton;
    for (const double x : steps(-40, 50)) {
      const StepResult a = large.Step(x), b = small.Step(x);
      ASSERT_NEAR(a.force, b.force, 1e-9) << c.rule << "/" << c.skeleton << " back at " << x;
    }
  }
}
