#include "hysteresis/Model80.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "SpringTestSupport.h"

namespace {

using hysttest::SpringElement;
using hysttest::SpringRun;

constexpr double kK0 = 100.0;

struct Skeleton80 {
  std::int16_t n = 2;
  double a1 = 0.3, a2 = 0.05, a3 = 0.0;
  double x1 = 0.1, F1 = 10.0, x2 = 0.3, F2 = 16.0, x3 = 0.0, F3 = 0.0, Fres = 0.0;
  double alpha = 0.5, gamma = 0.0, beta = 0.0, mu = 0.0;
  std::int16_t reloadMode = 0, peakMode = 0;
};

// The element as the wave set-up leaves it: on the elastic line between the first break
// points, aiming at segment 1 on either side.
SpringElement Make80(SpringRun& run, const Skeleton80& k, std::int16_t code = 80) {
  run.parameters.shorts[23] = k.reloadMode;
  run.parameters.shorts[24] = k.peakMode;
  run.parameters.reals[43] = k.a1;
  run.parameters.reals[code == 80 ? 45 : 56] = k.a2;
  run.parameters.reals[code == 80 ? 47 : 57] = k.a3;
  run.parameters.reals[13] = k.x3;
  run.parameters.reals[28] = k.F3;
  run.parameters.reals[29] = k.Fres;
  run.parameters.reals[49] = k.alpha;
  run.parameters.reals[50] = k.gamma;
  run.parameters.reals[51] = k.beta;
  run.parameters.reals[52] = k.mu;
  SpringElement m(run, hyst::RunModel80, code, kK0);
  hyst::HysteresisState& s = m.Stored();
  s.I(2) = code;
  s.I(3) = k.n;
  s.I(17) = 1;
  s.I(18) = -1;
  s.R(16) = k.F1;
  s.R(17) = k.F2;
  s.R(18) = k.x1;
  s.R(19) = k.x2;
  s.R(24) = k.x1;
  s.R(23) = k.F1;
  s.R(26) = -k.x1;
  s.R(25) = -k.F1;
  s.R(35) = kK0;
  s.R(36) = kK0;
  return m;
}

struct Expect {
  double x;
  int level;
  int branch;
  double force;
};

void RunScript(SpringElement& m, const std::vector<Expect>& script) {
  for (const Expect& e : script) {
    SCOPED_TRACE(e.x);
    EXPECT_EQ(m.Step(e.x), e.level);
    EXPECT_EQ(m.last.I(16), e.branch);
    EXPECT_NEAR(m.Force(), e.force, 1e-9);
  }
}

TEST(Model80, SingleSegmentReversalAimsAtTheZeroCrossing) {
  SpringRun run;
  Skeleton80 k;
  k.n = 1;
  k.a1 = 0.1;
  SpringElement m = Make80(run, k);
  RunScript(m, {
                   {0.2, 1, 1, 11.0},     // segment 1 from (0.1, 10), slope 10
                   {0.19, 1, 0, 10.3},    // reversal: towards (-0.1, -10) with slope 21 / 0.3
                   {-0.2, 1, -1, -11.0},  // segment -1
                   {-0.19, 1, 0, -10.3},  // reversal with the peak beyond x1: towards the zero crossing
               });
  EXPECT_EQ(m.last.I(17), 11);
  EXPECT_NEAR(m.last.R(24), -0.2 + 11.0 / 70.0, 1e-12);
  EXPECT_EQ(m.last.R(23), 0.0);
  // From the crossing towards the peak (0.2, 11), then segment 1 again past it.
  const double xc = -0.2 + 11.0 / 70.0;
  RunScript(m, {{0.1, 1, 11, 11.0 / (0.2 - xc) * (0.1 - xc)}, {0.3, 1, 1, 12.0}});
}

TEST(Model80, SofteningSegmentEndsAtTheResidualForce) {
  SpringRun run;
  Skeleton80 k;
  k.a2 = -0.05;
  k.Fres = 14.0;
  SpringElement m = Make80(run, k);
  RunScript(m, {
                   {0.2, 1, 1, 13.0},
                   {0.5, 1, 2, 15.0},  // segment 2 falls from (0.3, 16) with slope -5
                   {0.8, 1, 2, 14.0},  // below the residual force: flat from (0.7, 14)
                   {1.0, 0, 2, 14.0},
               });
  EXPECT_EQ(m.last.R(21), 0.0);
  EXPECT_EQ(m.last.R(22), 0.0);
  EXPECT_NEAR(m.Stored().R(27), 16.0, 1e-12);  // the largest force: the break point passed
}

// Code 81's fourth point above a rising last segment (the skeleton 0.1 / 10, 0.3 / 16, 0.6 / 19,
// then slope 10 up to the fourth point 1.0 / 23): the force follows the segment and never jumps up
// to that point's force, on either side.
TEST(Model80, RisingLastSegmentHasNoFloor) {
  for (std::int16_t code : {std::int16_t{80}, std::int16_t{81}}) {
    SCOPED_TRACE(code);
    SpringRun run;
    Skeleton80 k;
    k.n = 3;
    k.a2 = 0.1;
    k.a3 = 0.1;
    k.x3 = 0.6;
    k.F3 = 19.0;
    k.Fres = 23.0;
    SpringElement m = Make80(run, k, code);
    RunScript(m, {
                     {0.2, 1, 1, 13.0},
                     {0.5, 1, 2, 18.0},
                     {0.7, 1, 3, 20.0},
                     {0.9, 0, 3, 22.0},
                     {1.2, 0, 3, 25.0},  // beyond the fourth point the segment goes on
                 });
    EXPECT_NEAR(m.last.R(21), 10.0, 1e-12);
  }
}

TEST(Model80, CatchUpsInTheReversalStepRaiseTheLevel) {
  SpringRun run;
  SpringElement m = Make80(run, Skeleton80());
  RunScript(m, {{0.05, 0, 0, 5.0}, {-0.2, 1, -1, -13.0}});
  m.Step(-0.29, -5.0, 500.0);  // still moving down, decelerating
  // The motion turned at -0.315, beyond the end of segment -1 at -0.3: the reversal first
  // catches up with segment -2.
  EXPECT_EQ(m.Step(-0.28), 2);
  EXPECT_EQ(m.last.I(16), 0);
  EXPECT_EQ(m.last.I(18), -2);
  EXPECT_EQ(m.last.I(17), 21);
  EXPECT_NEAR(m.last.R(101), -0.315, 1e-12);
  EXPECT_NEAR(m.last.R(102), -16.075, 1e-12);
  EXPECT_NE(run.console.str().find(" ** 2-"), std::string::npos);
}

TEST(Model80, PeakModeChoosesTheReloadingTarget) {
  for (std::int16_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    SpringRun run;
    Skeleton80 k;
    k.peakMode = mode;
    SpringElement m = Make80(run, k);
    for (double x : {0.2, 0.4, 0.35, 0.0, -0.3, -0.6, -0.55}) m.Step(x);
    ASSERT_EQ(m.last.I(17), 21);
    const double xp = m.Stored().R(28), Fp = m.Stored().R(37);
    const double xn = m.Stored().R(30), Fn = m.Stored().R(38);
    ASSERT_GT(-xn, xp);
    // Up through the zero crossing onto the reloading branch.
    for (double x = -0.5; m.last.I(16) != 21 && x < 0.3; x += 0.05) m.Step(x);
    ASSERT_EQ(m.last.I(16), 21);
    if (mode == 0) {
      EXPECT_EQ(m.last.R(24), xp);
      EXPECT_EQ(m.last.R(23), Fp);
    } else {
      EXPECT_EQ(m.last.R(24), -xn);
      EXPECT_EQ(m.last.R(23), -Fn);
    }
  }
}

TEST(Model80, PinchedReloadingBranch) {
  SpringRun run;
  Skeleton80 k;
  k.reloadMode = 1;
  k.gamma = 1.0;
  k.beta = 0.9;
  SpringElement m = Make80(run, k);
  for (double x : {0.2, 0.5, 0.45, 0.0, -0.3, -0.5, -0.45}) m.Step(x);
  std::set<int> branches;
  for (double x = -0.4; x < 0.7; x += 0.05) {
    m.Step(x);
    branches.insert(m.last.I(16));
  }
  // Reloading towards the peak goes through the pinched branch, then on to the peak and the
  // skeleton beyond it.
  EXPECT_TRUE(branches.count(201));
  EXPECT_TRUE(branches.count(21));
  EXPECT_EQ(m.last.I(16), 2);
  EXPECT_TRUE(std::isfinite(m.Force()));
}

TEST(Model80, DriverConditions) {
  struct Case {
    std::int16_t code, n, analysisKind;
    bool runs;
  };
  for (const Case& c : {Case{80, 2, 3, true}, Case{81, 2, 3, true}, Case{82, 2, 3, false}, Case{80, 0, 3, false},
                        Case{80, 4, 3, false}, Case{80, 2, 1, false}}) {
    SpringRun run;
    run.context.options.analysisKind = c.analysisKind;
    Skeleton80 k;
    k.n = c.n;
    SpringElement m = Make80(run, k, c.code == 81 ? 81 : 80);
    m.Stored().I(2) = c.code;
    m.Step(0.2);
    m.Step(0.4);
    EXPECT_EQ(m.last.I(16) == 2, c.runs) << c.code << " " << c.n << " " << c.analysisKind;
    // Code 81 reads its segment-2 ratio from field 56, code 80 from field 45.
    if (c.runs) {
      EXPECT_NEAR(m.Force(), 16.5, 1e-12);
    }
  }
}

}  // namespace
