/*
 * Checks the branch geometry and direction helpers against numbers worked by hand. The calls are
 * independent of each other, and most tests pair an ordinary case with a degenerate one, such as a
 * flat branch, parallel lines or a standstill.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "hysteresis/BranchHelpers.h"

using namespace hyst;

TEST(BranchHelpers, BranchForceAndDisplacementAreInverse) {
  // 2 + 5 * (3 - 1) = 12, and the next line inverts it. BranchForce takes the origin's force
  // first, BranchDisplacement its displacement first.
  EXPECT_DOUBLE_EQ(BranchForce(2.0, 1.0, 3.0, 5.0), 12.0);
  EXPECT_DOUBLE_EQ(BranchDisplacement(12.0, 1.0, 2.0, 5.0), 3.0);
  // A flat branch has no point at another force: the origin is kept, never a non-finite value.
  EXPECT_DOUBLE_EQ(BranchDisplacement(12.0, 1.0, 2.0, 0.0), 1.0);
}

TEST(BranchHelpers, LocateVelocityReversal) {
  // In the first case the velocity vanishes after 1 / 20 = 0.05, inside the step of 0.1. With zero
  // acceleration the sign of the zero decides which end of the step is taken.
  struct Case {
    const char* name;
    double dt, a, v;
    double xr, Fr;
  };
  // Start of the step at x0 = 1, F0 = 10, branch stiffness 4.
  const Case cases[] = {
      {"reversal inside the step", 0.1, 20.0, -1.0, 1.0 - 0.05 + 0.025, 10.0 + 4.0 * -0.025},
      {"velocity and acceleration alike: no reversal ahead", 0.1, 5.0, 1.0, 1.0, 10.0},
      {"reversal after the step: clamped to dt", 0.1, 1.0, -1.0, 1.0 - 0.1 + 0.005, 10.0 + 4.0 * -0.095},
      {"no motion at all", 0.1, 0.0, 0.0, 1.0, 10.0},
      {"no acceleration, moving: reversal at the end", 0.1, 0.0, -2.0, 1.0 - 0.2, 10.0 - 0.8},
      {"no acceleration, moving the other way: at the start", 0.1, -0.0, -2.0, 1.0, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Values no case expects, so an output left unwritten fails.
    double xr = -99, Fr = -99;
    LocateVelocityReversal(c.dt, c.a, c.v, 1.0, 10.0, 4.0, xr, Fr);
    EXPECT_NEAR(xr, c.xr, 1e-12);
    EXPECT_NEAR(Fr, c.Fr, 1e-12);
  }
}

TEST(BranchHelpers, IntersectLines) {
  double x = -1, F = -1;
  // F = 0 + 2x and F = 6 - 1 (x - 0): x = 2, F = 4.
  IntersectLines(0.0, 0.0, 2.0, 0.0, 6.0, -1.0, x, F);
  EXPECT_NEAR(x, 2.0, 1e-12);
  EXPECT_NEAR(F, 4.0, 1e-12);
  // Equal slopes have no crossing; both outputs must be overwritten with 0, not keep 2 and 4.
  IntersectLines(1.0, 3.0, 2.0, 5.0, 7.0, 2.0, x, F);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(F, 0.0);
}

TEST(BranchHelpers, PointOnBranch) {
  double x = 3.0, F = 0.0;
  PointOnBranch(1.0, 2.0, 5.0, 1, x, F);
  EXPECT_DOUBLE_EQ(F, 12.0);
  F = 22.0;
  PointOnBranch(1.0, 2.0, 5.0, 2, x, F);
  EXPECT_DOUBLE_EQ(x, 5.0);
  // Unlike BranchDisplacement, a flat branch gives 0 here and not the origin.
  PointOnBranch(1.0, 2.0, 0.0, 2, x, F);
  EXPECT_EQ(x, 0.0);
  x = 7.0;
  F = 8.0;
  PointOnBranch(1.0, 2.0, 5.0, 3, x, F);
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(F, 8.0);
}

TEST(BranchHelpers, PickDirectionState) {
  // The first direction word follows the increment, the second the velocity; a previous word of 0
  // never makes a reversal.
  struct Case {
    const char* name;
    std::int16_t selector, p1, p2;
    double velocity, increment;
    std::int16_t d1, d2, direction, reversal;
  };
  const Case cases[] = {
      {"first step, no motion", 0, 0, 0, 0.0, 0.0, 0, 0, 0, 0},
      {"first motion is no reversal", 0, 0, 0, 1.0, 0.5, 1, 1, 1, 0},
      {"increment turns", 0, 1, 1, 2.0, -0.1, -1, 1, -1, 1},
      {"velocity turns, increment does not", 0, 1, 1, -2.0, 0.1, 1, -1, 1, 0},
      {"selector 1 follows the velocity", 1, 1, 1, -2.0, 0.1, 1, -1, -1, 1},
      {"standstill keeps the previous words", 0, -1, 1, 0.0, 0.0, -1, 1, -1, 0},
      {"unknown selector behaves as 0", 7, 1, 1, -2.0, -0.1, -1, -1, -1, 1},
      {"negative selector behaves as 0", -1, -1, -1, 3.0, -0.1, -1, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int16_t d1 = 9, d2 = 9, dir = 9, rev = 9;
    PickDirectionState(c.selector, c.p1, c.p2, c.velocity, c.increment, d1, d2, dir, rev);
    EXPECT_EQ(d1, c.d1);
    EXPECT_EQ(d2, c.d2);
    EXPECT_EQ(dir, c.direction);
    EXPECT_EQ(rev, c.reversal);
  }
}
