#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "integration/GroundMotion.h"
#include "solvercore/constants.h"

namespace {

// A record of samples every 10 ms (10,000 microseconds).
std::vector<double> Record(double (*f)(double), int count) {
  std::vector<double> y(size_t(core::WAVE_SAMPLE_CAPACITY), 0.0);
  for (int k = 1; k <= count; ++k) y[size_t(k - 1)] = f((k - 1) * 0.01);
  return y;
}
double Cubic(double t) { return 2.0 - 3.0 * t + 40.0 * t * t - 500.0 * t * t * t; }
double Wiggle(double t) { return std::sin(37.0 * t) + 0.3 * std::cos(91.0 * t); }

TEST(GroundAccelerationAt, InterpolatesBetweenSamples) {
  dynamics::FitWork work;
  const auto cubic = Record(Cubic, 200);
  const auto wiggle = Record(Wiggle, 200);
  const int32_t dw = 10000, end = 1000000;
  // on a sample every mode returns the sample itself
  for (int p : {0, 2, 4, 6, 1, -3})
    EXPECT_DOUBLE_EQ(dynamics::GroundAccelerationAt(p, 250000, end, dw, wiggle.data(), work), wiggle[25]) << p;
  // linear: halfway gives the mean of the two neighbours
  EXPECT_DOUBLE_EQ(dynamics::GroundAccelerationAt(0, 255000, end, dw, wiggle.data(), work),
                   0.5 * (wiggle[25] + wiggle[26]));
  EXPECT_NEAR(dynamics::GroundAccelerationAt(0, 252500, end, dw, wiggle.data(), work),
              0.75 * wiggle[25] + 0.25 * wiggle[26], 1e-15);
  // four points reproduce a cubic of time between samples
  for (int32_t t : {253000, 101700, 17000, 555555})
    EXPECT_NEAR(dynamics::GroundAccelerationAt(4, t, end, dw, cubic.data(), work), Cubic(t / 1e6), 1e-9) << t;
  // near the start only three points exist (j >= 1): the quadratic through them
  const double t = 0.004;
  const double y1 = Cubic(0.0), y2 = Cubic(0.01), y3 = Cubic(0.02);
  const double quad = y1 * (t - 0.01) * (t - 0.02) / (0.01 * 0.02) +
                      y2 * t * (t - 0.02) / (-0.01 * 0.01) + y3 * t * (t - 0.01) / (0.02 * 0.01);
  EXPECT_NEAR(dynamics::GroundAccelerationAt(4, 4000, end, dw, cubic.data(), work), quad, 1e-9);
  // six points reproduce a quintic-free wiggle better than two
  const int32_t tm = 333000;
  const double e2 = std::fabs(dynamics::GroundAccelerationAt(2, tm, end, dw, wiggle.data(), work) - Wiggle(0.333));
  const double e6 = std::fabs(dynamics::GroundAccelerationAt(6, tm, end, dw, wiggle.data(), work) - Wiggle(0.333));
  EXPECT_LT(e6, e2 / 10.0);
}

// The curve through P samples around t, in the Lagrange form, from the samples' own times: what
// the fit must give however late in the record t lies.
double CurveThrough(int points, int32_t t, int32_t dw, const std::vector<double>& y) {
  const double s = t * 1.0 / dw + 1.0;
  const long i = static_cast<long>(s);
  std::vector<long> js;
  for (int k = 1; k <= points; ++k)
    if (i - points / 2 + k >= 1) js.push_back(i - points / 2 + k);
  double value = 0.0;
  for (long a : js) {
    double l = 1.0;
    for (long b : js)
      if (b != a) l *= (t * 1.0 - (b - 1) * 1.0 * dw) / ((a - b) * 1.0 * dw);
    value += l * y[size_t(a - 1)];
  }
  return value;
}

TEST(GroundAccelerationAt, CurvesLateInALongRecord) {
  dynamics::FitWork work;
  struct Case {
    int points;
    int32_t dw;  // microseconds
  } cases[] = {{4, 10000}, {4, 5000}, {4, 20000}, {3, 10000}, {6, 10000}, {6, 5000}};
  for (const Case& c : cases) {
    std::vector<double> y(size_t(core::WAVE_SAMPLE_CAPACITY), 0.0);
    const int count = std::min(core::WAVE_SAMPLE_CAPACITY, int(300000000 / c.dw));
    for (int k = 0; k < count; ++k) y[size_t(k)] = 150.0 * std::sin(0.37 * k) + 40.0 * std::cos(1.9 * k);
    for (int32_t t : {1237500, 20001000, 59994000, 120003300, 250007500}) {
      if (t / c.dw + 4 >= count || t % c.dw == 0) continue;
      const double want = CurveThrough(c.points, t, c.dw, y);
      EXPECT_NEAR(dynamics::GroundAccelerationAt(c.points, t, 2000000000, c.dw, y.data(), work), want, 1e-9 * 190.0)
          << c.points << " points, step " << c.dw << " us, at " << t << " us";
    }
  }
}

TEST(GroundAccelerationAt, PastTheSampleArrayReadsZero) {
  dynamics::FitWork work;
  std::vector<double> y(size_t(core::WAVE_SAMPLE_CAPACITY), 1.0);
  const int32_t dw = 1000;  // 1 ms: the capacity ends at 131.071 s
  const int32_t lastSample = (core::WAVE_SAMPLE_CAPACITY - 1) * dw;
  EXPECT_DOUBLE_EQ(dynamics::GroundAccelerationAt(0, lastSample, 200000000, dw, y.data(), work), 1.0);
  EXPECT_DOUBLE_EQ(dynamics::GroundAccelerationAt(0, lastSample + 500, 200000000, dw, y.data(), work), 0.5);
  EXPECT_DOUBLE_EQ(dynamics::GroundAccelerationAt(0, lastSample + dw, 200000000, dw, y.data(), work), 0.0);
}

TEST(GroundInterpolationPoints, OnlyZeroAndTwoToTwentyAreAccepted) {
  for (int p : {0, 2, 3, 4, 20}) EXPECT_TRUE(dynamics::CheckInterpolationPoints(p).empty()) << p;
  for (int p : {1, -1, 21, 100}) EXPECT_FALSE(dynamics::CheckInterpolationPoints(p).empty()) << p;
}

TEST(FitInterpolationPolynomial, LeastSquaresLineThroughNoisyPointsAndRankDeficiency) {
  dynamics::FitWork work;
  // a straight line fitted to four points: the normal-equation solution
  const double x[] = {0.0, 1.0, 2.0, 3.0}, y[] = {1.0, 3.1, 4.9, 7.0}, w[] = {1, 1, 1, 1};
  double c[2];
  int16_t rank = 0;
  double cond = 0.0;
  dynamics::FitInterpolationPolynomial(4, 2, x, y, w, rank, cond, c, work);
  EXPECT_EQ(rank, 2);
  EXPECT_NEAR(c[1], 1.98, 1e-12);  // slope: sum((x-1.5)(y-4)) / sum((x-1.5)^2) = 9.9/5
  EXPECT_NEAR(c[0], 4.0 - 1.98 * 1.5, 1e-12);
  // two identical abscissae cannot carry three coefficients
  const double xs[] = {1.0, 1.0, 1.0}, ys[] = {2.0, 2.0, 2.0};
  double c3[3];
  dynamics::FitInterpolationPolynomial(3, 3, xs, ys, w, rank, cond, c3, work);
  EXPECT_LT(rank, 3);
  EXPECT_EQ(cond, 1e20);
  EXPECT_NEAR(c3[0] + c3[1] + c3[2], 2.0, 1e-12);
}

TEST(GroundDirections, AngleAndFactors) {
  struct Case {
    double angle, fx, fy, fr, ax, ay, ar;
  } cases[] = {
      {0.0, 1.0, 1.0, 1.0, 3.0, 5.0, 7.0},
      {90.0, 1.0, 1.0, 1.0, 5.0, 3.0, 7.0},  // the horizontal records trade places
      {0.0, 0.5, 2.0, 0.0, 1.5, 10.0, 0.0},
      {45.0, 1.0, 1.0, 1.0, 8.0 / std::sqrt(2.0), 8.0 / std::sqrt(2.0), 7.0},  // both take +sin
      {30.0, 2.0, 0.5, 1.0, 2.0 * (3.0 * std::sqrt(3.0) / 2.0 + 2.5), 0.5 * (1.5 + 5.0 * std::sqrt(3.0) / 2.0), 7.0},
      {-60.0, 1.0, 1.0, 1.0, 1.5 - 5.0 * std::sqrt(3.0) / 2.0, 2.5 - 3.0 * std::sqrt(3.0) / 2.0, 7.0},
  };
  for (const auto& c : cases) {
    double ax, ay, ar;
    dynamics::CombineGroundDirections(3.0, 5.0, 7.0, c.angle, c.fx, c.fy, c.fr, ax, ay, ar);
    EXPECT_NEAR(ax, c.ax, 1e-12) << c.angle;
    EXPECT_NEAR(ay, c.ay, 1e-12) << c.angle;
    EXPECT_NEAR(ar, c.ar, 1e-12) << c.angle;
  }
}

TEST(BuildGroundLoadVector, FloorAndBaseGroupsTakeTheirDirection) {
  core::DofGroups dofs;
  // two floors X, Y, theta; base Xo, theta-o; rocking Rx
  int first = 1;
  const int16_t counts[9] = {0, 2, 2, 2, 1, 0, 1, 1, 0};
  for (int gr = 1; gr <= 8; ++gr) {
    dofs.count[size_t(gr)] = counts[gr];
    dofs.first[size_t(gr)] = int16_t(first);
    first += counts[gr];
  }
  dofs.wholeOrder = int16_t(first - 1);
  std::vector<double> g(size_t(dofs.wholeOrder), 99.0);
  dynamics::BuildGroundLoadVector(dofs, 2, 1.0, 2.0, 3.0, g.data());
  const std::vector<double> expect{1, 1, 2, 2, 3, 3, 1, 3, 0};
  EXPECT_EQ(g, expect);
}

}  // namespace
