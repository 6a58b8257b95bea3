#include "devices/Device3012.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "devicestore.h"

namespace {

using namespace devices;

TEST(Device3012, MaterialTypes) {
  struct Case {
    int type;
    double T, m2, m12, m20, m22, m25;
  };
  const double f = 0.10197162129779283, T = 30.0, a45 = 1.1;
  const Case cases[] = {
      {1, T, 0.32 * f, -0.66, 0.35, 1.61 - 0.0467 * T + 0.000959 * T * T - 8e-06 * T * T * T, 2.7824 - 1.7824 * a45},
      {2, T, 0.6225 * f, -0.6526, 4.0, 1.474 - 0.0297 * T + 0.0003 * T * T, 15.496 * a45 - 14.496}};
  for (const Case& c : cases) {
    Device3012Material m{};
    ASSERT_TRUE(Device3012MaterialTable12(c.type, f, c.T, 0.7, a45, m));
    EXPECT_DOUBLE_EQ(m[1], 0.001);
    EXPECT_DOUBLE_EQ(m[2], c.m2);
    EXPECT_DOUBLE_EQ(m[12], c.m12);
    EXPECT_DOUBLE_EQ(m[20], c.m20);
    EXPECT_DOUBLE_EQ(m[22], c.m22);
    EXPECT_DOUBLE_EQ(m[23], 0.7);
    EXPECT_DOUBLE_EQ(m[24], a45);
    EXPECT_DOUBLE_EQ(m[25], c.m25);
    EXPECT_EQ(CheckDevice3012Type(c.type), "");
  }
  Device3012Material m{};
  m[1] = 9.0;
  for (int type : {0, 3, 4, 5}) {
    EXPECT_FALSE(Device3012MaterialTable12(type, 1.0, 20.0, 1.0, 1.0, m));
    EXPECT_NE(CheckDevice3012Type(type), "");
  }
  EXPECT_EQ(m[1], 9.0);
}

// Linear in the rate below the threshold m16, a power law above, continuous at the threshold.
TEST(Device3012, ViscousPart) {
  Device3012Material m{};
  ASSERT_TRUE(Device3012MaterialTable12(2, 1.0, 20.0, 1.0, 1.0, m));
  double factor = 1.0, s1, t1, s2, t2;
  Device3012ViscousPart(m, 0.01, 0.0, 0.0002, 1.0, false, factor, s1, t1);  // rate 0.02
  Device3012ViscousPart(m, 0.01, 0.0, 0.0004, 1.0, false, factor, s2, t2);  // rate 0.04
  EXPECT_NEAR(s2, 2.0 * s1, 1e-15);
  EXPECT_DOUBLE_EQ(t1, t2);
  double below, above, tb, ta;
  Device3012ViscousPart(m, 1.0, 0.0, -(0.1 - 1e-12), 1.0, false, factor, below, tb);
  Device3012ViscousPart(m, 1.0, 0.0, -0.1, 1.0, false, factor, above, ta);
  EXPECT_NEAR(below, above, 1e-10);
  EXPECT_LT(above, 0.0);
  const double Q = m[17] * m[22] * m[23] * m[24];
  Device3012ViscousPart(m, 1.0, 0.0, 0.4, 1.0, false, factor, above, ta);
  EXPECT_NEAR(above, Q * std::pow(0.4, 0.5), 1e-15);
  // A reversal renews the amplitude factor from the reversal strain.
  Device3012ViscousPart(m, 1.0, 0.5, 0.4, 2.0, true, factor, above, ta);
  EXPECT_DOUBLE_EQ(factor, 0.8 * std::pow(0.25, 4.0) + 0.2);
}

TEST(Device3012, UnloadingBranchAimsAlongItsSlope) {
  Device3012Material m{};
  ASSERT_TRUE(Device3012MaterialTable12(1, 1.0, 20.0, 1.0, 1.0, m));
  for (double s : {-1.0, 1.0}) {
    const double gp = -s * 0.8, tp = -s * 0.25;
    const Device3012Branch b = Device3012UnloadingBranch(m, s, 1.0, gp, tp);
    EXPECT_NEAR(b.tt - tp, b.k12 * (b.xt - gp), 1e-14) << s;
    EXPECT_GT(b.k12, 0.0);
  }
}

TEST(Device3012, FrequencyStiffnessWithTheSeriesSpring) {
  devicetest::Store d;
  const ElementAddress e{core::TABLE_FREL, 1, 1, 2};
  d.S(e, 23, 1);
  d.PutRes(e, 40 + 73, 30.0);
  d.PutRes(e, 40 + 74, 4.0);
  d.PutRes(e, 40 + 75, 50.0);
  const double w = 6.0;
  double k = 0.0, c = 0.0;
  Device3012FrequencyStiffness(d.state, e, 1, w, k, c);
  const std::complex<double> total = 1.0 / (1.0 / std::complex<double>(30.0, 4.0 * w) + 1.0 / 50.0);
  EXPECT_NEAR(k, total.real(), 1e-12);
  EXPECT_NEAR(c * w, total.imag(), 1e-12);
  EXPECT_DOUBLE_EQ(d.Res(e, 40 + 76), k);
  double s = 0.0, ratio = 1.0;
  Device3012Stiffness(d.state, e, 1, 0.01, s, ratio);
  const double kk = 30.0 * 0.01 + 4.0;
  EXPECT_NEAR(s, kk / ((kk / 0.01) / 50.0 + 1.0), 1e-14);
  EXPECT_EQ(ratio, 0.0);
}

}  // namespace
