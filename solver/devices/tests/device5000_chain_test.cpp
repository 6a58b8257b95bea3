#include "devices/Device5000Chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using devices::Device5000BranchInt;
using devices::Device5000BranchWord;
using devices::Device5000Ints;
using devices::Device5000Reals;

struct Chain {
  Device5000Ints I;
  Device5000Reals R;
  explicit Chain(int branches) { I(12) = branches; }
  void Branch(int i, double k, double c, double m) {
    const int b = Device5000BranchWord(i);
    R(b) = k;
    R(b + 1) = c;
    R(b + 2) = m;
  }
  double Step(double dt, double x) {
    double F = 0.0;
    devices::Device5000Step(dt, x, F, I, R);
    return F;
  }
};

const std::vector<double> kPath = {0.002, 0.005, 0.004, -0.001, -0.006, -0.002, 0.003};

TEST(Device5000Chain, DashpotOnlyGivesCOverHAndForceFollowsTheChainVelocity) {
  const double c = 300.0, dt = 0.01, h = dt / 2.0;
  Chain ch(1);
  ch.Branch(1, 0.0, c, 0.0);
  devices::Device5000Core(dt, ch.I, ch.R);
  EXPECT_EQ(ch.I(11), 2);
  EXPECT_DOUBLE_EQ(ch.R(13), c / h);
  EXPECT_DOUBLE_EQ(ch.R(16), c);
  for (double x : kPath) {
    const double F = ch.Step(dt, x);
    EXPECT_NEAR(F, c * ch.R(15), 1e-9) << x;  // F = c v with the trapezoidal velocity
    EXPECT_NEAR(ch.R(Device5000BranchWord(1) + 12), ch.R(15), 1e-12);
  }
}

TEST(Device5000Chain, InertanceOnlyGivesMOverHSquaredAndForceIsMTimesAcceleration) {
  const double m = 40.0, dt = 0.02, h = dt / 2.0;
  Chain ch(1);
  ch.Branch(1, 0.0, 0.0, m);
  devices::Device5000Core(dt, ch.I, ch.R);
  EXPECT_DOUBLE_EQ(ch.R(13), m / (h * h));
  double vPrev = 0.0, aPrev = 0.0;
  for (double x : kPath) {
    const double F = ch.Step(dt, x);
    const double v = ch.R(15);
    const double a = 2.0 * (v - vPrev) / dt - aPrev;  // trapezoidal acceleration
    EXPECT_NEAR(F, m * a, 1e-7 * std::fabs(m * a) + 1e-9) << x;
    vPrev = v;
    aPrev = a;
  }
}

TEST(Device5000Chain, MaxwellPairFollowsTheTrapezoidalRecursion) {
  // Series spring k with a dashpot branch c: dx = dF / k + dt (F + F_prev) / (2 c).
  const double k = 5000.0, c = 120.0, dt = 0.01, h = dt / 2.0;
  Chain ch(1);
  ch.R(21) = k;
  ch.Branch(1, 0.0, c, 0.0);
  devices::Device5000Core(dt, ch.I, ch.R);
  EXPECT_DOUBLE_EQ(ch.R(13), 1.0 / (1.0 / k + h / c));
  double xPrev = 0.0, FPrev = 0.0;
  for (double x : kPath) {
    const double F = ch.Step(dt, x);
    EXPECT_NEAR((F - FPrev) / k + dt * (F + FPrev) / (2.0 * c), x - xPrev, 1e-12) << x;
    // The next step's increment at unchanged velocity is C dv + P with dv = 0.
    EXPECT_NEAR(ch.R(16), h * ch.R(13), 1e-12);
    xPrev = x;
    FPrev = F;
  }
}

TEST(Device5000Chain, ParallelSpringsAddAndAnEmptyBranchCarriesNothing) {
  Chain ch(3);
  ch.Branch(1, 100.0, 0.0, 0.0);
  ch.Branch(2, 0.0, 0.0, 0.0);
  ch.Branch(3, 300.0, 0.0, 0.0);
  devices::Device5000Core(0.01, ch.I, ch.R);
  EXPECT_DOUBLE_EQ(ch.R(13), 400.0);
  EXPECT_NEAR(ch.Step(0.01, 0.01), 4.0, 1e-12);
  EXPECT_EQ(ch.R(Device5000BranchWord(2) + 15), 0.0);
  EXPECT_NEAR(ch.R(Device5000BranchWord(3) + 15), 3.0, 1e-12);
}

TEST(Device5000Chain, StandingStillKeepsTheForceAndReversesTheVelocity) {
  Chain ch(1);
  ch.R(21) = 800.0;
  ch.Branch(1, 200.0, 0.0, 0.0);
  devices::Device5000Core(0.01, ch.I, ch.R);
  const double F = ch.Step(0.01, 0.004);
  const double v = ch.R(15);
  EXPECT_EQ(ch.Step(0.01, 0.004), F);
  EXPECT_DOUBLE_EQ(ch.R(15), -v);
}

TEST(Device5000Chain, SlippingSupportSpringSettlesOnItsSecondSlopeWithinThePassLimit) {
  // A slip spring (bilinear, second slope 1e-5 k) in series with a stiff branch spring: a large
  // step pushes it far past its slip force, which takes many relaxed passes.
  Chain ch(1);
  ch.I(13) = devices::SPRING_LAW_BILINEAR;
  ch.R(21) = 1000.0;
  ch.R(24) = 10.0;
  ch.R(25) = 0.00001;
  ch.Branch(1, 1.0e6, 0.0, 0.0);
  devices::Device5000Core(0.01, ch.I, ch.R);
  double F = 0.0;
  const int passes = devices::Device5000Step(0.01, 0.05, F, ch.I, ch.R);
  EXPECT_GT(passes, 1);
  EXPECT_LE(passes, devices::DEVICE5000_PASS_LIMIT + 1);
  EXPECT_EQ(ch.I(15), 1);
  EXPECT_NEAR(F, 10.0, 0.5);
}

TEST(Device5000Laws, BilinearSpring) {
  struct Case {
    const char* what;
    int32_t state, direction;
    double kCur, xAcc, FPrev, xTry;
    int32_t stateOut;
    double kTan, FTry;
  };
  // k = 100, F1 = 10 (x_y = 0.1), r2 = 0.1.
  const Case cases[] = {
      {"elastic trial", 0, 0, 100.0, 0.0, 0.0, 0.05, 0, 100.0, 5.0},
      {"past the crossing", 0, 1, 100.0, 0.0, 0.0, 0.2, 1, 10.0, 11.0},
      {"negative crossing", 0, -1, 100.0, 0.0, 0.0, -0.3, -1, 10.0, -12.0},
      {"yielded, going on", 1, 1, 10.0, 0.2, 11.0, 0.3, 1, 10.0, 12.0},
      {"reversal unloads elastically", 1, 1, 10.0, 0.3, 12.0, 0.25, 0, 100.0, 7.0},
  };
  for (const Case& c : cases) {
    int32_t s = c.state, d = c.direction;
    double kCur = c.kCur, kTan = 0.0, FTry = 0.0;
    devices::BilinearSpringLaw(100.0, 10.0, 0.1, s, d, c.xAcc, c.FPrev, c.xTry, kCur, kTan, FTry);
    EXPECT_EQ(s, c.stateOut) << c.what;
    EXPECT_DOUBLE_EQ(kTan, c.kTan) << c.what;
    EXPECT_NEAR(FTry, c.FTry, 1e-12) << c.what;
  }
}

TEST(Device5000Laws, TrilinearSpring) {
  struct Case {
    double r3, F2, x, kTan, F;
  };
  // k = 100, F1 = 10, r2 = 0.5: x1 = 0.1; with r3 = 0.1 and F2 = 20, x2 = 0.3.
  // clang-format off
  const Case cases[] = {
      {0.1, 20.0, 0.0, 100.0, 0.0},      {0.1, 20.0, -0.05, 100.0, -5.0}, {0.1, 20.0, 0.2, 50.0, 15.0},
      {0.1, 20.0, -0.5, 10.0, -22.0},    {0.0, 20.0, 0.5, 50.0, 30.0},    {0.1, 5.0, 0.5, 50.0, 30.0},
  };
  // clang-format on
  for (const Case& c : cases) {
    double kTan = 0.0, F = 0.0;
    devices::TrilinearSpringLaw(100.0, 10.0, 0.5, c.F2, c.r3, c.x, kTan, F);
    EXPECT_DOUBLE_EQ(kTan, c.kTan) << c.x << " r3 " << c.r3;
    EXPECT_NEAR(F, c.F, 1e-12) << c.x << " r3 " << c.r3;
  }
}

TEST(Device5000Laws, Dashpot) {
  struct Case {
    int law;
    double v, cTan, F;
  };
  // c = 10, v_lim = 0.5, alpha = 0.2 (bilinear ratio) or 0.5 (power exponent).
  const Case cases[] = {
      {0, -2.0, 10.0, -20.0},
      {1, 0.5, 10.0, 5.0},  // at the limit: still linear
      {1, -1.5, 2.0, -(2.0 * 1.0 + 5.0)},
      {2, 0.5, 10.0 * std::pow(0.5, -0.5), 0.5 * 10.0 * std::pow(0.5, -0.5)},
      {2, 4.0, 0.5 * 10.0 * std::pow(4.0, -0.5), 10.0 * 2.0},
  };
  for (const Case& c : cases) {
    double cTan = -1.0, F = -1.0;
    devices::DashpotLaw(c.law, 10.0, 0.5, c.law == 1 ? 0.2 : 0.5, c.v, cTan, F);
    EXPECT_DOUBLE_EQ(cTan, c.cTan) << c.law << " " << c.v;
    EXPECT_DOUBLE_EQ(F, c.F) << c.law << " " << c.v;
  }
  double cTan = -1.0, F = -1.0;
  devices::DashpotLaw(7, 10.0, 0.5, 0.2, 1.0, cTan, F);
  EXPECT_EQ(cTan, -1.0);
  EXPECT_EQ(F, -1.0);
}

TEST(Device5000Laws, ConvergedIncrementStillRelaxesTowardsTheSecant) {
  // A trilinear spring stepping inside its elastic range: the secant is k, the current value
  // 90 moves 1% of the way and the increment is rescaled.
  double dF = 0.9, kCur = 90.0, kTan = 0.0;
  int32_t s = 0, d = 0;
  bool repeat = false;
  devices::NonlinearSpringIncrement(devices::SPRING_LAW_TRILINEAR, 100.0, 10.0, 0.5, 20.0, 0.1, 0.0, 0.0, dF, s, d,
                                    repeat, kCur, kTan);
  EXPECT_TRUE(repeat);  // 1 - 100/90 is beyond the tolerance
  EXPECT_DOUBLE_EQ(kCur, 90.0 + 0.01 * (100.0 - 90.0));
  EXPECT_DOUBLE_EQ(dF, kCur * 0.01);
  EXPECT_EQ(kTan, 100.0);
}

TEST(Device5000Chain, SlippingSeriesSpringReversesOntoTheOtherSlipLine) {
  // A support spring of 2000 slipping at 10 (second slope 1e-5) in series with a branch spring of
  // 500: elastic as 400 up to 10, then slipping; a step back of 0.2 crosses the elastic band of 20
  // at once and ends on the other slip line, and the branch spring carries the same force.
  const double k = 2000.0, F1 = 10.0, kb = 500.0, dt = 0.01;
  Chain ch(1);
  ch.I(13) = 1;
  ch.R(21) = k;
  ch.R(24) = F1;
  ch.R(25) = 0.00001;
  ch.Branch(1, kb, 0.0, 0.0);
  devices::Device5000Core(dt, ch.I, ch.R);
  struct Step {
    double x, F;
  };
  const Step path[] = {{0.01, 4.0}, {0.1, F1}, {-0.1, -F1}, {-0.12, -F1}, {-0.1, -F1 + 400.0 * 0.02}};
  for (const Step& s : path) {
    const double F = ch.Step(dt, s.x);
    EXPECT_NEAR(F, s.F, 0.02 * F1) << s.x;
    EXPECT_NEAR(ch.R(Device5000BranchWord(1) + 11) * kb, F, 0.02 * F1) << s.x;
  }
}

}  // namespace
