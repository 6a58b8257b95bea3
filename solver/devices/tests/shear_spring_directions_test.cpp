#include "devices/ShearSpringDirections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

TEST(ShearSprings, SharesByModeForTwoAndFourSprings) {
  const double r2 = std::sqrt(2.0);
  // n = 2: directions 0 and pi/2, S1 = S2 = 1. n = 4: S2 = 2, S1 = 1 + sqrt 2.
  struct Case {
    int n, mode;
    double share;
  };
  const Case cases[] = {
      {2, 0, 6.0},
      {2, 1, 6.0},
      {2, 2, 6.0},
      {2, 3, 6.0},
      {2, 4, 6.0},
      {4, 0, 6.0},
      {4, 1, 3.0},
      {4, 2, 6.0 / (1 + r2)},
      {4, 3, 12.0 / (1 + r2)},
      {4, 4, 3.0 * (1 + r2)},
  };
  for (const Case& c : cases) {
    double angles[4] = {-1, -1, -1, -1}, shares[4] = {-1, -1, -1, -1};
    ASSERT_TRUE(devices::DistributeOverShearSprings(c.mode, 4, c.n, 0.0, 6.0, angles, shares));
    for (int k = 1; k <= c.n; ++k) {
      EXPECT_NEAR(angles[k - 1], (k - 1) * kPi / c.n, 1e-15);
      EXPECT_NEAR(shares[k - 1], c.share, 1e-12) << "n " << c.n << " mode " << c.mode;
    }
    if (c.n == 2) {
      EXPECT_EQ(shares[2], -1.0);
    }
  }
  // The stiffness-like spread gives back V through the directions.
  double angles[4], shares[4];
  devices::DistributeOverShearSprings(1, 4, 4, 0.3, 6.0, angles, shares);
  double sum = 0.0;
  for (int k = 0; k < 4; ++k) sum += shares[k] * std::sin(angles[k]) * std::sin(angles[k]);
  EXPECT_NEAR(sum, 6.0, 1e-12);
}

TEST(ShearSprings, UndefinedSharesAreRefusedNeverNonFinite) {
  // clang-format off
  struct Case { int mode, n; double theta0; bool defined; };
  const Case cases[] = {
      {0, 1, 0.0, true},  {1, 1, 0.0, false}, {2, 1, 0.0, false}, {3, 1, 0.0, false}, {4, 1, 0.0, false},
      // Directions -pi/4 and pi/4: their sines cancel, but the spring at -pi/4 lies on the line
      // of 3 pi/4 and carries a force as well.
      {1, 2, -kPi / 4, true}, {2, 2, -kPi / 4, true}, {3, 2, -kPi / 4, true}, {4, 2, -kPi / 4, true},
      // A single spring at pi has sin = 1.2e-16: still no usable share.
      {1, 1, kPi, false}, {2, 1, kPi, false},
      {5, 2, 0.0, false}, {-1, 2, 0.0, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(devices::ShearSpringSpreadDefined(c.mode, c.n, c.theta0), c.defined)
        << "mode " << c.mode << " n " << c.n;
    double angles[2] = {9, 9}, shares[2] = {7, 7};
    const bool ok = devices::DistributeOverShearSprings(c.mode, 2, c.n, c.theta0, 5.0, angles, shares);
    EXPECT_EQ(ok, c.defined);
    for (int k = 0; k < c.n; ++k) {
      EXPECT_TRUE(std::isfinite(shares[k]));
      if (!ok) {
        EXPECT_EQ(shares[k], 7.0);
      }
    }
  }
}

// A spring past pi lies on the line of one short of it: a force is shared over the sizes of the
// sines, so that every share is positive and an element turned by pi (the same fan) or by a
// multiple of pi / n shares as the unturned one; a fan within 0..pi keeps the plain sum.
TEST(ShearSprings, ForceSharesOfATurnedElementCountEverySpringsLine) {
  for (int n : {3, 4, 6, 8}) {
    double plain = 0.0;
    for (int k = 0; k < n; ++k) plain += std::sin(k * kPi / n);
    struct Turn {
      double theta0, S1;
    };
    const Turn turns[] = {{0.0, plain},
                          {kPi, plain},
                          {2.0 * kPi / n, plain},  // a multiple of pi / n
                          {-3.0 * kPi / n, plain},
                          {0.3, [&] {
                             double s = 0.0;
                             for (int k = 0; k < n; ++k) s += std::fabs(std::sin(0.3 + k * kPi / n));
                             return s;
                           }()}};
    for (const Turn& t : turns) {
      SCOPED_TRACE(testing::Message() << "n " << n << " from " << t.theta0);
      double angles[8], shares[8];
      ASSERT_TRUE(devices::DistributeOverShearSprings(2, 8, n, t.theta0, 6.0, angles, shares));
      for (int k = 1; k <= n; ++k) EXPECT_NEAR(shares[k - 1], 6.0 / t.S1, 1e-12);
      ASSERT_TRUE(devices::DistributeOverShearSprings(3, 8, n, t.theta0, 6.0, angles, shares));
      for (int k = 1; k <= n; ++k) EXPECT_NEAR(shares[k - 1], 6.0 * n / 2.0 / t.S1, 1e-12);
    }
  }
  // A fan within 0..pi: the plain sum, bit for bit.
  double angles[4], shares[4];
  ASSERT_TRUE(devices::DistributeOverShearSprings(2, 4, 4, 0.5, 6.0, angles, shares));
  double S1 = 0.0;
  for (int k = 0; k < 4; ++k) S1 += std::sin(0.5 + k * kPi / 4);
  EXPECT_EQ(shares[0], 6.0 / S1);
}

TEST(ShearSprings, NoSpringsWriteNothing) {
  double angles[1] = {3.0}, shares[1] = {4.0}, A = 1, B = 1;
  EXPECT_TRUE(devices::DistributeOverShearSprings(1, 1, 0, 0.0, 5.0, angles, shares));
  EXPECT_EQ(angles[0], 3.0);
  EXPECT_EQ(shares[0], 4.0);
  devices::ShearSpringDirectionSums(1, 1, 0, shares, A, B);
  EXPECT_EQ(A, 0.0);
  EXPECT_EQ(B, 0.0);
}

TEST(ShearSprings, DirectionSumsAndComponents) {
  const double v[4] = {1.0, 2.0, 3.0, 4.0};
  const double h = std::sqrt(0.5);
  double A, B;
  devices::ShearSpringDirectionSums(1, 4, 4, v, A, B);
  EXPECT_NEAR(A, 1.0 + 2 * 0.5 + 0.0 + 4 * 0.5, 1e-12);
  EXPECT_NEAR(B, 0.0 + 2 * 0.5 + 3.0 + 4 * 0.5, 1e-12);
  devices::ShearSpringDirectionSums(2, 4, 4, v, A, B);
  EXPECT_NEAR(A, 1.0 + 2 * h - 4 * h, 1e-12);
  EXPECT_NEAR(B, 2 * h + 3.0 + 4 * h, 1e-12);
  devices::ShearSpringDirectionSums(3, 4, 4, v, A, B);
  EXPECT_EQ(A, 0.0);
  EXPECT_EQ(B, 0.0);

  double out[4] = {0, 0, 0, 0};
  devices::ShearSpringComponents(1, 4, 4, 2.0, 1.0, out);
  EXPECT_NEAR(out[0], 2.0, 1e-15);
  EXPECT_NEAR(out[1], 3 * h, 1e-15);
  EXPECT_NEAR(out[2], 1.0, 1e-15);
  EXPECT_NEAR(out[3], -h, 1e-15);
  double one = 42.0;
  devices::ShearSpringComponent(0, 4, 2, 2.0, 1.0, one);
  EXPECT_EQ(one, 42.0);
  devices::ShearSpringComponent(2, 4, 2, 2.0, 1.0, one);
  EXPECT_NEAR(one, 3 * h, 1e-15);
}

}  // namespace
