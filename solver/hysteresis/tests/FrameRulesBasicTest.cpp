#include <gtest/gtest.h>

#include "FrameTestSupport.h"

using namespace hysttest;

// Skeleton of every case: k0 = 100, first break point (0.1, 10), second (0.2, 15),
// second-branch stiffness 50, third 10. Reversals fall on the previous step's point
// (the stored velocity is zero).

TEST(FrameRuleStandard, TrilinearCycle) {
  FrameMember m(hyst::FRAME_RULE_STANDARD, 2, Skeleton{});
  RunScript(m, {
                   {0.05, 0, 0, 5.0, 100.0},
                   {0.15, 1, 1, 12.5, 50.0},    // entry at (0.1, 10); next target 15
                   {0.30, 1, 2, 16.0, 10.0},    // entry at (0.2, 15)
                   {0.25, 1, 0, 11.0, 100.0},   // reversal at (0.3, 16); targets 16 and -4
                   {0.05, 1, -1, -6.5, 50.0},   // entry at (0.1, -4); next target max(-14, -15)
                   {-0.2, 1, -2, -15.0, 10.0},  // entry at (-0.1, -14)
                   {-0.1, 1, 0, -5.0, 100.0},   // reversal at (-0.2, -15); positive target 5
                   {0.1, 1, 1, 10.0, 50.0},     // entry at (0.0, 5); next target min(15, 16)
                   {0.3, 1, 2, 16.0, 10.0},     // entry at (0.2, 15)
               });
  EXPECT_NEAR(m.Stored().R(31), 15.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(33), -15.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(27), 16.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(30), -0.2, 1e-12);
}

TEST(FrameRuleStandard, BilinearUnloadsElasticallyOverTwiceTheYieldForce) {
  FrameMember m(hyst::FRAME_RULE_STANDARD, 1, Skeleton{});
  RunScript(m, {
                   {0.3, 1, 1, 20.0, 50.0},   // no third branch: 10 + 50 * 0.2
                   {0.2, 1, 0, 10.0, 100.0},  // targets 20 and 0
                   {0.0, 1, -1, -5.0, 50.0},  // entry at (0.1, 0)
                   {0.05, 1, 0, 0.0, 100.0},  // reversal at (0, -5)
                   {0.25, 1, 1, 17.5, 50.0},  // entry at (0.2, 15)
               });
}

TEST(FrameRuleStandard, ReversalAfterPassingTheTargetInsideTheStep) {
  FrameMember m(hyst::FRAME_RULE_STANDARD, 2, Skeleton{});
  m.Step(-0.05);
  m.Step(-0.19, -3.0, 400.0);  // on branch -1 at -14.5, next target -15
  EXPECT_NEAR(m.Stored().R(25), -15.0, 1e-12);
  const StepResult r = m.Step(-0.185);
  // The velocity turned at x = -0.20125, beyond the target crossing at x = -0.2: the
  // reversal force lies on the third branch.
  EXPECT_EQ(r.level, 2);
  EXPECT_EQ(r.branch, 0);
  EXPECT_NEAR(m.last.R(101), -0.20125, 1e-12);
  EXPECT_NEAR(m.last.R(102), -15.0125, 1e-12);
  EXPECT_NEAR(m.Stored().R(33), -15.0125, 1e-12);
  EXPECT_NEAR(m.Stored().R(23), 4.9875, 1e-12);
  EXPECT_EQ(m.Stored().I(18), -2);
  EXPECT_NEAR(r.force, -15.0125 + 100.0 * 0.01625, 1e-12);
}

TEST(FrameRuleStandard, TargetAfterReversalIsFoundOnTheUnloadingLine) {
  FrameMember m(hyst::FRAME_RULE_STANDARD, 1, Skeleton{});
  m.Step(0.3, 20.0, -4000.0);  // branch 1 at 20; the velocity turns 5 ms into the next step
  const StepResult r = m.Step(-0.1);
  // Reversal at (0.35, 22.5); the unloading line meets the target 2.5 at x = 0.15, not on a
  // line through the start of the step.
  EXPECT_EQ(r.level, 2);
  EXPECT_EQ(r.branch, -1);
  EXPECT_NEAR(m.last.R(101), 0.15, 1e-12);
  EXPECT_NEAR(r.force, -10.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(27), 22.5, 1e-12);
  EXPECT_NEAR(m.Stored().R(28), 0.35, 1e-12);
  EXPECT_EQ(m.consoleText, hyst::TransitionReportLine(2));
}

TEST(FrameRuleOriginOriented, TrilinearCycle) {
  FrameMember m(hyst::FRAME_RULE_ORIGIN_ORIENTED, 2, Skeleton{});
  const double ks = 12.5 / 0.15, ks2 = 16.0 / 0.3;
  RunScript(m, {
                   {0.15, 1, 1, 12.5, 50.0},
                   {0.10, 1, 0, 12.5 - ks * 0.05, ks},  // secant towards the origin
                   {0.0, 0, 0, 0.0, ks},                // passes through the origin
                   {-0.2, 1, -1, -15.0, 50.0},          // entry at the mirror point (-0.15, -12.5)
                   {-0.3, 1, -2, -16.0, 10.0},          // entry at (-0.2, -15)
                   {-0.1, 1, 0, -16.0 + ks2 * 0.2, ks2},
                   {0.4, 1, 2, 17.0, 10.0},  // mirror point (0.3, 16), branch 2
               });
}

TEST(FrameRulePeakOriented, TrilinearCycle) {
  FrameMember m(hyst::FRAME_RULE_PEAK_ORIENTED, 2, Skeleton{});
  const double k2 = 27.5 / 0.35;
  RunScript(m, {
                   {-0.15, 1, -1, -12.5, 50.0},
                   // first reversal of the wave: aims at the positive first break point
                   {-0.1, 1, 0, -8.0, 90.0},
                   {0.2, 1, 1, 15.0, 50.0},
                   // aims at the largest negative excursion (-0.15, -12.5)
                   {0.1, 1, 0, 15.0 - k2 * 0.1, k2},
                   {-0.2, 1, -1, -15.0, 50.0},
                   {-0.25, 1, -2, -15.5, 10.0},
               });
}

TEST(FrameRulesBasic, OtherSkeletonsDoNothing) {
  for (std::int16_t rule : {1, 2, 3}) {
    for (std::int16_t skeleton : {0, 3}) {
      FrameMember m(rule, skeleton, Skeleton{});
      const StepResult r = m.Step(0.5);
      EXPECT_EQ(r.level, 0);
      EXPECT_NEAR(r.force, 50.0, 1e-12);
    }
  }
}

TEST(FrameRulesBasic, TargetComparisonsAreStrict) {
  // Exactly at the first break point nothing is entered.
  for (std::int16_t rule : {1, 2, 3}) {
    FrameMember m(rule, 2, Skeleton{});
    const StepResult r = m.Step(0.1);
    EXPECT_EQ(r.level, 0) << rule;
    EXPECT_EQ(r.branch, 0) << rule;
  }
}
