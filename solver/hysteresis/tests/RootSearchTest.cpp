#include "hysteresis/RootSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using hyst::RootSearchResult;

TEST(RootSearch, BisectionMeetsTheToleranceOrStopsAtNeighbouringDoubles) {
  auto square = [](double x) { return x * x; };
  RootSearchResult r = hyst::BisectRising(square, 2.0, 0.0, 2.0, 1e-12);
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(r.value, std::sqrt(2.0), 1e-12);

  // A tolerance of 0 cannot be met for an irrational root: the search ends anyway, with the
  // closest midpoint.
  r = hyst::BisectRising(square, 2.0, 0.0, 2.0, 0.0);
  EXPECT_FALSE(r.converged);
  EXPECT_NEAR(r.value, std::sqrt(2.0), 1e-15);
  EXPECT_LE(r.evaluations, hyst::kRootSearchMaxHalvings + 1);

  // A falling function, ends given in either order.
  r = hyst::BisectFalling([](double x) { return -x; }, -0.25, 1.0, 0.0, 1e-14);
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(r.value, 0.25, 1e-14);
}

TEST(RootSearch, BisectionStopsOnNonNumbers) {
  const RootSearchResult r = hyst::BisectRising([](double) { return std::nan(""); }, 1.0, 0.0, 1.0, 1e-10);
  EXPECT_FALSE(r.converged);
  EXPECT_TRUE(r.nonNumber);
  EXPECT_EQ(r.evaluations, 1);
}

TEST(RootSearch, BracketWideningSeedsAZeroWidthBracket) {
  auto identity = [](double x) { return x; };
  struct Case {
    double lo, hi, seed, target;
    bool ok;
  };
  const Case cases[] = {
      {0.0, 0.0, 1.0, 37.5, true},  // zero width: opened by the seed, then doubled
      {0.0, 0.0, 0.0, -5.0, true},  // no usable seed: 1 is taken
      {-1.0, 1.0, 1.0, 0.5, true},  // already holds the root
      {2.0, -2.0, 1.0, 1e9, true},  // reversed ends
  };
  for (const Case& c : cases) {
    double lo = c.lo, hi = c.hi;
    const bool ok = hyst::ExpandBracketRising(identity, c.target, lo, hi, c.seed);
    SCOPED_TRACE(c.target);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_LE(lo, c.target);
      EXPECT_GE(hi, c.target);
    }
  }
  // A function that never reaches the target: the widening stops at its cap.
  double lo = 0.0, hi = 0.0;
  EXPECT_FALSE(hyst::ExpandBracketRising([](double x) { return std::atan(x); }, 2.0, lo, hi, 1.0));
}

TEST(RootSearch, DoublingStopsWhereTheTargetCannotBeReached) {
  double lower = 0.0, upper = 0.0;
  EXPECT_TRUE(hyst::DoubleUntilBelow([](double x) { return 1.0 / x; }, 0.1, 1.0, lower, upper));
  EXPECT_EQ(lower, 8.0);
  EXPECT_EQ(upper, 16.0);
  // 1/x never reaches -1: the doubling ends at overflow instead of running forever.
  EXPECT_FALSE(hyst::DoubleUntilBelow([](double x) { return 1.0 / x; }, -1.0, 1.0, lower, upper));
  EXPECT_TRUE(std::isfinite(upper));
  EXPECT_FALSE(hyst::DoubleUntilAbove([](double x) { return -x; }, 1.0, 0.0, 1.0, lower, upper));
}

TEST(RootSearch, HyperbolicLoopParameter) {
  const double Keq = 1.0, K0 = 10.0;
  const double limit = 2.0 * (K0 - Keq) / (3.0 * 3.141592653589793 * Keq);

  // A reachable target: the damping of the parameter found meets the tolerance.
  RootSearchResult r = hyst::SolveHyperbolicLoopParameterSearch(0.2, Keq, K0, 1e-10, 100.0, 1e-10);
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(hyst::HyperbolicLoopDamping(r.value, Keq, K0), 0.2, 1e-10);
  EXPECT_DOUBLE_EQ(hyst::SolveHyperbolicLoopParameter(0.2, Keq, K0, 1e-10, 100.0, 1e-10), r.value);

  // Targets the law cannot reach end with a finite answer and converged = false.
  for (double hT : {limit, 2.0 * limit, 1e6}) {
    SCOPED_TRACE(hT);
    r = hyst::SolveHyperbolicLoopParameterSearch(hT, Keq, K0, 1e-10, 100.0, 1e-10);
    EXPECT_FALSE(r.converged);
    EXPECT_FALSE(std::isnan(r.value));
  }
  // K0 = Keq: the damping is 0 everywhere; a non-number target; both end with 0.
  r = hyst::SolveHyperbolicLoopParameterSearch(0.1, 1.0, 1.0, 1e-10, 100.0, 1e-10);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.value, 0.0);
  r = hyst::SolveHyperbolicLoopParameterSearch(std::nan(""), Keq, K0, 1e-10, 100.0, 1e-10);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.value, 0.0);
}

TEST(RootSearch, ReportIsPrintedOncePerElement) {
  std::ostringstream console;
  hyst::RootSearchReport report(console);
  const hyst::ElementKey a{10, 1, 3, 0}, b{10, 2, 3, 0};
  report.NonConvergence(a, "Model10Bisection");
  const std::string first = console.str();
  EXPECT_NE(first.find("Model10Bisection"), std::string::npos);
  EXPECT_NE(first.find("10 1 3 0"), std::string::npos);
  report.NonConvergence(a, "Model10Bisection");
  report.NonConvergence(a, "Model10Properties");
  EXPECT_EQ(console.str(), first);
  report.NonConvergence(b, "Model10Bisection");
  EXPECT_GT(console.str().size(), first.size());
  EXPECT_TRUE(report.Reported(a));
  EXPECT_EQ(report.count(), 4);
}

}  // namespace
