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

TEST(FrameRule12, SelfCentringLoop) {
  FrameMember m(hyst::FRAME_RULE_12, 2, WithR13(0.5));
  RunScript(m, {
                   {0.3, 2, 2, 16.0, 10.0},
                   {0.28, 1, 20, 14.0, 100.0},  // elastic over (1 - R(13)) R(18) = 0.05
                   {0.2, 1, -21, 10.5, 10.0},   // return line parallel to the third branch
                   // parallel to the second branch from (0.15, 10), elastic from (0.05, 5)
                   {0.0, 2, 0, 0.0, 100.0},
                   {-0.15, 1, -1, -12.5, 50.0},
                   {-0.12, 1, 10, -9.5, 100.0},  // unloading target (-0.1, -7.5)
                   // return line 11 towards (-0.05, -5), then the elastic line
                   {0.08, 2, 0, 8.0, 100.0},
               });
  EXPECT_NEAR(m.Stored().R(24), 0.1, 1e-12);
  EXPECT_NEAR(m.Stored().R(26), -0.1, 1e-12);
}

TEST(FrameRule12, FullReturnWithR13One) {
  FrameMember m(hyst::FRAME_RULE_12, 2, WithR13(1.0));
  RunScript(m, {
                   {0.15, 1, 1, 12.5, 50.0},
                   // no elastic range: the return line is entered at the reversal point
                   {0.14, 2, -11, 12.0, 50.0},
                   {0.0, 1, 0, 0.0, 100.0},  // elastic line regained at (0.1, 10)
               });
}

TEST(FrameRule12, ReversalFoundBeyondATargetPassedInsideTheStep) {
  FrameMember m(hyst::FRAME_RULE_12, 2, WithR13(0.0));
  m.Path({0.3, 0.28});
  // Return line -21 from (0.2, 6) towards (0.1, 5); the velocity turns at x = 0.095.
  EXPECT_EQ(m.Step(0.19, -10.0, 100.0).branch, -21);
  const StepResult r = m.Step(0.192);
  EXPECT_EQ(r.level, 2);
  EXPECT_EQ(r.branch, 10);
  EXPECT_NEAR(m.last.R(101), 0.095, 1e-12);
  EXPECT_NEAR(m.last.R(102), 4.75, 1e-12);  // on the line 11 from (0.1, 5)
  EXPECT_NEAR(r.force, 4.75 + 100.0 * 0.097, 1e-12);
  EXPECT_EQ(m.Stored().I(17), 1);
  EXPECT_EQ(m.Stored().I(18), -11);
}

TEST(FrameRule13, ZeroForceSlipAndReloadingToThePeak) {
  FrameMember m(hyst::FRAME_RULE_13, 2, Skeleton{});
  RunScript(m, {
                   {0.15, 1, 1, 12.5, 50.0},
                   {0.1, 1, 0, 7.5, 100.0},  // elastic towards zero force at 0.025
                   // slip at zero force; the negative side never loaded, so it ends at once
                   {-0.05, 2, 0, -5.0, 100.0},
                   {-0.15, 1, -1, -12.5, 50.0},
                   {-0.1, 1, 0, -7.5, 100.0},
                   // zero force at -0.025, slip to 0.025, elastic to the peak (0.15, 12.5),
                   // then the skeleton
                   {0.2, 3, 1, 15.0, 50.0},
               });
  EXPECT_NEAR(m.Stored().R(28), 0.2, 1e-12);
  EXPECT_NEAR(m.Stored().R(27), 15.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(30), -0.15, 1e-12);
  EXPECT_NEAR(m.Stored().R(29), -12.5, 1e-12);
}

TEST(FrameRule13, SofteningThirdBranchStopsAtZeroForce) {
  Skeleton sk;
  sk.r12 = -0.5;  // zero force at x = 0.2 + 15 / 50 = 0.5
  FrameMember m(hyst::FRAME_RULE_13, 2, sk);
  RunScript(m, {
                   {0.6, 3, 2, 0.0, 0.0},
                   {0.8, 0, 2, 0.0, 0.0},
                   // unloading from zero force: elastic, then the zero-force slip
                   {0.7, 2, 11, 0.0, 0.0},
               });
  EXPECT_NEAR(m.Stored().R(27), 0.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(28), 0.8, 1e-12);
}

TEST(FrameRule13, LinearSkeletonOnlyRecordsExtremePoints) {
  FrameMember m(hyst::FRAME_RULE_13, 0, Skeleton{});
  RunScript(m, {
                   {0.3, 0, 0, 30.0, 100.0},
                   {-0.2, 0, 0, -20.0, 100.0},
                   {0.1, 0, 0, 10.0, 100.0},
               });
  EXPECT_NEAR(m.Stored().R(28), 0.3, 1e-12);
  EXPECT_NEAR(m.Stored().R(27), 30.0, 1e-12);
  EXPECT_NEAR(m.Stored().R(30), -0.2, 1e-12);
  EXPECT_NEAR(m.Stored().R(29), -20.0, 1e-12);
}

TEST(FrameRules12And13, OtherSkeletonsAndDegenerateInput) {
  FrameMember twelve(hyst::FRAME_RULE_12, 0, Skeleton{});
  EXPECT_NEAR(twelve.Step(0.3).force, 30.0, 1e-12);
  EXPECT_EQ(twelve.last.I(13), 0);  // the driver skips a linear skeleton for rule 12
  FrameMember thirteen(hyst::FRAME_RULE_13, 3, Skeleton{});
  EXPECT_NEAR(thirteen.Step(0.3).force, 30.0, 1e-12);

  Skeleton zero = WithR13(0.5);
  zero.F1 = zero.F2 = zero.d1 = zero.d2 = 0.0;
  Skeleton flatThird = WithR13(0.5);
  flatThird.r12 = 0.0;
  for (std::int16_t rule : {12, 13}) {
    for (const Skeleton& sk : {zero, flatThird}) {
      FrameMember m(rule, 2, sk);
      for (double x : {0.3, 0.25, -0.3, -0.25, 0.0, 0.4, 0.35, -0.5, 0.5, 0.45, -0.1}) {
        const StepResult r = m.Step(x);
        ASSERT_TRUE(std::isfinite(r.force)) << rule << " at " << x;
        ASSERT_TRUE(std::isfinite(r.stiffness)) << rule << " at " << x;
      }
    }
  }
}

// A reversal on the return line -21 (21 on the other side) whose located turn lies further and
// further back: the walk down the chain of lines (-21, -11, the elastic line, -1, -2) finds the
// turning point and the memories of the line it reached; the step then runs back through the
// targets onto the third branch, one level for each line passed either way.
TEST(FrameRule12, ReversalWalkThroughEveryLineOfTheReturnPath) {
  struct Case {
    double overshoot;  // how far below 0.2 the velocity turns
    int level;         // the walk's lines and the ones passed on the way back to 0.21
    int positive, negative;
    double xr, Fr;
  } cases[] = {
      // -21 from (0.24, 10) meets -11 at (0.14, 9); -11 meets the elastic line at (0.04, 4);
      // that meets -1 at (-0.1, -10), and -1 meets -2 at (-0.2, -15).
      {0.08, 2 + 2, 1, -11, 0.12, 8.0},
      {0.2, 3 + 2, 1, -1, 0.0, 0.0},
      {0.35, 4 + 4, 11, -1, -0.15, -12.5},
      {0.45, 5 + 5, 21, -2, -0.25, -15.5},
  };
  for (double side : {1.0, -1.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "side " << side << ", overshoot " << c.overshoot);
      FrameMember m(hyst::FRAME_RULE_12, 2, WithR13(0.4));
      m.Path({side * 0.3, side * 0.28});  // unloading 20 from (0.3, 16) over 0.6 of the first break point
      EXPECT_EQ(m.Step(side * 0.2, -side * 200.0 * c.overshoot, side * 20000.0 * c.overshoot).branch, side * -21);
      EXPECT_NEAR(m.Force(), side * 9.6, 1e-12);
      const StepResult r = m.Step(side * 0.21);
      EXPECT_EQ(r.level, c.level);
      const hyst::HysteresisState& s = m.Stored();
      EXPECT_EQ(s.I(side > 0 ? 17 : 18), side * c.positive);
      EXPECT_EQ(s.I(side > 0 ? 18 : 17), side * c.negative);
      // Back on the third branch from (0.2, 15) whatever the walk found.
      EXPECT_EQ(r.branch, side * 2);
      EXPECT_NEAR(r.force, side * 15.1, 1e-9);
      EXPECT_NEAR(s.R(side > 0 ? 30 : 28), side * std::min(c.xr, 0.0), 1e-12);
      EXPECT_NEAR(s.R(side > 0 ? 29 : 27), side * std::min(c.Fr, 0.0), 1e-9);
      const bool kept = c.negative == -11;  // otherwise the elastic line's targets were set again
      EXPECT_NEAR(s.R(side > 0 ? 26 : 24), side * (kept ? c.xr : -0.1), 1e-12);
      EXPECT_NEAR(s.R(side > 0 ? 25 : 23), side * (kept ? c.Fr : -10.0), 1e-9);
    }
  }
}

// A reversal on branch 1 whose located turn lies past the second break point: the turning point
// lies on the third branch, which the unloading remembers, on either side.
TEST(FrameRule13, ReversalPastTheSecondBreakPointTurnsOnTheThirdBranch) {
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    FrameMember m(hyst::FRAME_RULE_13, 2, Skeleton{});
    EXPECT_EQ(m.Step(side * 0.15).branch, side * 1);
    EXPECT_EQ(m.Step(side * 0.18, side * 10.0, -side * 1000.0).branch, side * 1);  // turns at 0.23
    const StepResult r = m.Step(side * 0.17);
    // (0.2, 15) on branch 1, then 10 (x - 0.2) + 15 gives 15.3 at 0.23; elastic back from there.
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.branch, 0);
    EXPECT_NEAR(r.force, side * 9.3, 1e-9);
    const hyst::HysteresisState& s = m.Stored();
    EXPECT_EQ(s.I(side > 0 ? 17 : 18), side * 2);
    EXPECT_EQ(s.I(side > 0 ? 18 : 17), 11);
    EXPECT_NEAR(s.R(side > 0 ? 24 : 26), side * 0.23, 1e-12);
    EXPECT_NEAR(s.R(side > 0 ? 23 : 25), side * 15.3, 1e-9);
    EXPECT_NEAR(s.R(side > 0 ? 26 : 24), side * 0.077, 1e-12);  // zero force on the elastic line
    EXPECT_NEAR(s.R(side > 0 ? 25 : 23), 0.0, 1e-12);
    EXPECT_NEAR(s.R(side > 0 ? 28 : 30), side * 0.23, 1e-12);
    EXPECT_NEAR(s.R(side > 0 ? 27 : 29), side * 15.3, 1e-9);
  }
}
