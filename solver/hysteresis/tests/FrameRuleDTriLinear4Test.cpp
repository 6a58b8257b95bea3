#include <gtest/gtest.h>

#include <cmath>

#include "FrameTestSupport.h"

using namespace hysttest;

// k0 = 100, first break point (0.1, 10), second (0.2, 15), ratios 0.5 and 0.1;
// ks = (10 + 15) / (0.1 + 0.2).

namespace {
Skeleton WithExponent(double r13) {
  Skeleton sk;
  sk.r13 = r13;
  return sk;
}
double Slope(double xa, double Fa, double xb, double Fb) { return (Fb - Fa) / (xb - xa); }
}  // namespace

TEST(FrameRuleDTriLinear4, CycleThroughAllLineKinds) {
  FrameMember m(hyst::FRAME_RULE_DTRILINEAR_4, 2, WithExponent(0.5));
  const double ks = 25.0 / 0.3;
  // Step 5: line -11 from (1/90, 0) aims at the stored negative peak (-0.15, -12.5).
  const double k5 = Slope(1.0 / 90.0, 0.0, -0.15, -12.5);
  const double F5 = k5 * (-0.05 - 1.0 / 90.0);
  // Step 8: Takeda unloading from (-0.3, -16), above the slope to (0.15, 12.5).
  const double k8 = ks * std::pow(0.3 / 0.2, -0.5);
  // Step 9: line 21 from the zero-force point aims at (0.2, 15).
  const double xe9 = -0.3 + 16.0 / k8;
  const double k9 = Slope(xe9, 0.0, 0.2, 15.0);
  const double F9 = 15.0 + k9 * (0.1 - 0.2);
  // Step 10: reversal on 21 at (0.1, F9) unloads with the remembered R(35) = k8.
  const double F10 = F9 - k8 * 0.05;
  // Step 11: line -21 from the zero-force point aims at (-0.3, -16).
  const double xe11 = 0.05 - F10 / k8;
  const double k11 = Slope(xe11, 0.0, -0.3, -16.0);
  const double F11 = k11 * (-0.1 - xe11);
  // Step 12: reversal on -21 unloads with R(36) = k8.
  const double F12 = F11 + k8 * 0.05;
  // Step 13: line 22 aims at the turning point (0.1, F9) of line 21.
  const double xe13 = -0.05 - F12 / k8;
  const double k13 = Slope(xe13, 0.0, 0.1, F9);
  RunScript(m, {
                   {-0.15, 1, -1, -12.5, 50.0},
                   {-0.1, 1, 0, -8.0, 90.0},  // towards (0.1, 10): positive side never yielded
                   {0.15, 1, 1, 12.5, 50.0},  // on branch 1 from (0.1, 10)
                   {0.1, 1, 0, 8.0, 90.0},    // negative side yielded: unload to zero force
                   {-0.05, 1, -11, F5, k5},
                   {-0.19, 1, -1, -14.5, 50.0},  // peak point reached: branch -1
                   {-0.3, 1, -2, -16.0, 10.0},
                   {-0.25, 1, 0, -16.0 + k8 * 0.05, k8},
                   {0.1, 1, 21, F9, k9},
                   {0.05, 1, 0, F10, k8},
                   {-0.1, 1, -21, F11, k11},
                   {-0.05, 1, 0, F12, k8},
                   {0.05, 1, 22, k13 * (0.05 - xe13), k13},
               });
  EXPECT_EQ(m.Stored().I(19), 1);
  EXPECT_NEAR(m.Stored().R(31), F9, 1e-9);
  EXPECT_NEAR(m.Stored().R(32), 0.1, 1e-12);
  EXPECT_NEAR(m.Stored().R(37), k9, 1e-9);
  EXPECT_NEAR(m.Stored().R(38), k11, 1e-9);
}

TEST(FrameRuleDTriLinear4, TakedaUnloadingStiffness) {
  struct Case {
    double r13;
    double expected;
  };
  // Reversal from branch -2 at (-0.3, -16) after a positive peak (0.15, 12.5):
  // max(slope to the positive peak, ks (0.3 / 0.2)^-R(13)).
  const double ks = 25.0 / 0.3;
  const double slope = 28.5 / 0.45;
  const Case cases[] = {
      {0.0, ks},
      {0.5, ks * std::pow(1.5, -0.5)},
      {2.0, slope},
  };
  for (const Case& c : cases) {
    FrameMember m(hyst::FRAME_RULE_DTRILINEAR_4, 2, WithExponent(c.r13));
    m.Path({-0.15, -0.1, 0.15, 0.1, -0.05, -0.19, -0.3});
    EXPECT_NEAR(m.Step(-0.25).stiffness, c.expected, 1e-9) << c.r13;
    EXPECT_EQ(m.Stored().I(18), -2);
    EXPECT_EQ(m.Stored().I(17), 21);
  }
}

TEST(FrameRuleDTriLinear4, UnloadingCappedByTheOtherSidesStiffness) {
  FrameMember m(hyst::FRAME_RULE_DTRILINEAR_4, 2, WithExponent(0.5));
  // Reversal at (-0.2, -15) remembers R(36) = 25 / 0.3; the positive reversal at (0.12, 11)
  // would aim at (-0.1, -10) with 21 / 0.22, more than that.
  m.Path({-0.2, -0.1, 0.12});
  EXPECT_EQ(m.Stored().I(16), 1);
  const StepResult r = m.Step(0.1);
  EXPECT_NEAR(r.stiffness, 25.0 / 0.3, 1e-9);
  EXPECT_EQ(m.Stored().I(18), -11);
  EXPECT_NEAR(m.Stored().R(25), 0.0, 1e-12);
}

TEST(FrameRuleDTriLinear4, BilinearUsesOnlyFirstBranchAndLineEleven) {
  FrameMember m(hyst::FRAME_RULE_DTRILINEAR_4, 1, WithExponent(0.5));
  for (double x : {0.3, 0.2, -0.1, -0.4, -0.3, 0.2, 0.5, 0.4, -0.6, 0.0, 0.7}) {
    const StepResult r = m.Step(x);
    EXPECT_TRUE(r.branch == 0 || r.branch == 1 || r.branch == -1 || r.branch == 11 || r.branch == -11)
        << r.branch << " at " << x;
    EXPECT_TRUE(std::isfinite(r.force));
  }
}

TEST(FrameRuleDTriLinear4, DegenerateSkeletonsKeepFiniteForces) {
  Skeleton zeroBoth;
  zeroBoth.F1 = zeroBoth.F2 = zeroBoth.d1 = zeroBoth.d2 = 0.0;
  zeroBoth.r13 = 0.5;
  Skeleton zeroFirst = WithExponent(0.5);
  zeroFirst.F1 = zeroFirst.d1 = 0.0;
  for (const Skeleton& sk : {zeroBoth, zeroFirst}) {
    FrameMember m(hyst::FRAME_RULE_DTRILINEAR_4, 2, sk);
    for (double x : {0.3, 0.25, -0.3, -0.25, 0.0, 0.4, 0.35, -0.5, 0.5, 0.45, -0.1}) {
      const StepResult r = m.Step(x);
      ASSERT_TRUE(std::isfinite(r.force)) << x;
      ASSERT_TRUE(std::isfinite(r.stiffness)) << x;
    }
  }
}

// A reversal on the reloading line towards the largest excursion whose located turn lies past that
// excursion: the turning point is traced onto branch 1 and, further out, onto branch 2, and the
// unloading takes the memories and stiffness of the branch reached; on either side.
TEST(FrameRuleDTriLinear4, ReversalPastTheReloadingTargetTracesTheSkeleton) {
  const double ks = 25.0 / 0.3;
  struct Case {
    double overshoot;
    int level, reached;
  } cases[] = {{0.05, 2, 1}, {0.12, 3, 2}};
  for (double side : {1.0, -1.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "side " << side << ", overshoot " << c.overshoot);
      FrameMember m(hyst::FRAME_RULE_DTRILINEAR_4, 2, WithExponent(0.5));
      // Both sides past their first break point at 0.15 (force 12.5), then unloading with the
      // slope 90 through zero force at 0.15 - 12.5 / 90 onto the reloading line towards -0.15.
      for (double x : {-0.15, -0.1, 0.15, 0.1, -0.05}) m.Step(side * x);
      ASSERT_EQ(m.Step(side * -0.12, side * -200.0 * c.overshoot, side * 20000.0 * c.overshoot).branch, side * -11);
      const double zero = 0.15 - 12.5 / 90.0, kReload = 12.5 / (zero + 0.15);
      ASSERT_NEAR(m.Force(), side * -kReload * (zero + 0.12), 1e-9);
      const double xr = -0.12 - c.overshoot;
      // Branch -1 from (-0.15, -12.5), then branch -2 from (-0.2, -15).
      const double Fr = c.reached == 1 ? -12.5 + 50.0 * (xr + 0.15) : -15.0 + 10.0 * (xr + 0.2);
      double k;
      if (c.reached == 1) {
        k = std::min((10.0 - Fr) / (0.1 - xr), 90.0);  // towards (0.1, 10), capped by the other side's 90
      } else {
        k = std::max((12.5 - Fr) / (0.15 - xr), ks * std::pow(std::fabs(xr / 0.2), -0.5));
      }
      const StepResult r = m.Step(side * -0.11);
      EXPECT_EQ(r.level, c.level);
      EXPECT_EQ(r.branch, 0);
      EXPECT_NEAR(r.stiffness, k, 1e-9);
      EXPECT_NEAR(r.force, side * (Fr + k * (-0.11 - xr)), 1e-9);
      const hyst::HysteresisState& s = m.Stored();
      EXPECT_EQ(s.I(side > 0 ? 18 : 17), -side * c.reached);
      EXPECT_EQ(s.I(side > 0 ? 17 : 18), side * (c.reached == 1 ? 11 : 21));
      if (c.reached == 2) {
        EXPECT_EQ(s.I(19), side * 1);
      }
      EXPECT_NEAR(s.R(side > 0 ? 25 : 23), side * Fr, 1e-9);
      EXPECT_NEAR(s.R(side > 0 ? 23 : 25), 0.0, 1e-12);  // the other side was passed: zero force
      EXPECT_NEAR(s.R(side > 0 ? 30 : 28), side * xr, 1e-12);
      EXPECT_NEAR(s.R(side > 0 ? 29 : 27), side * Fr, 1e-9);
      EXPECT_NEAR(s.R(side > 0 ? 36 : 35), k, 1e-9);
      if (c.reached == 2) {
        EXPECT_NEAR(s.R(side > 0 ? 35 : 36), k, 1e-9);
      }
    }
  }
}

// A reversal on the line towards the remembered turning point (-22) whose located turn lies past
// that point: the turning point is traced onto the -21 line with the stiffness that line had.
TEST(FrameRuleDTriLinear4, ReversalPastTheRememberedTurnTracesLineMinus21) {
  FrameMember m(hyst::FRAME_RULE_DTRILINEAR_4, 2, WithExponent(0.5));
  // Yield on the positive side, unload onto -21, turn up on it, reload on 21, turn down on it:
  // the negative side now reloads on -22 towards the turn on -21.
  const int codes[] = {2, 0, -21, 0, 21, 0};
  const double path[] = {0.3, 0.25, -0.1, -0.05, 0.1, 0.05};
  for (int i = 0; i < 6; ++i) ASSERT_EQ(m.Step(path[i]).branch, codes[i]) << path[i];
  ASSERT_EQ(m.Stored().I(18), -22);
  const double turnX = m.Stored().R(34), turnF = m.Stored().R(33), k21 = m.Stored().R(38);
  ASSERT_NEAR(turnX, -0.1, 1e-12);
  // Down past zero force onto -22, stopping short of the turn but still moving: the velocity
  // passes zero 0.03 further down.
  ASSERT_EQ(m.Step(-0.08, -6.0, 600.0).branch, -22);
  const hyst::HysteresisState before = m.Stored();
  ASSERT_NEAR(before.R(25), turnF, 1e-12);
  const double x0 = -0.08, F0 = m.Force(), k22 = before.R(21);
  const double xr = -0.11;
  // Where the -22 line reaches the turn's force, and on from there with the -21 line's slope.
  const double xc = x0 + (turnF - F0) / k22;
  EXPECT_NEAR(xc, turnX, 1e-9);
  const double Fr = turnF + k21 * (xr - xc);
  ASSERT_GT(Fr, -15.0);  // short of the third branch
  const StepResult r = m.Step(-0.07);
  EXPECT_EQ(r.level, 2);
  EXPECT_EQ(r.branch, 0);
  const hyst::HysteresisState& s = m.Stored();
  EXPECT_EQ(s.I(18), -21);
  EXPECT_EQ(s.I(17), 21);  // the last yielding was positive
  EXPECT_NEAR(s.R(25), Fr, 1e-9);
  EXPECT_NEAR(s.R(33), Fr, 1e-9);  // the last turn on -21
  EXPECT_NEAR(s.R(34), xr, 1e-12);
  EXPECT_NEAR(r.stiffness, before.R(36), 1e-12);  // the remembered negative unloading stiffness
  EXPECT_NEAR(r.force, Fr + before.R(36) * (-0.07 - xr), 1e-9);
}
