// The springs of codes 10, 20 and 30 driven through long irregular histories with loops inside
// loops, held step by step against the Masing rule with turning-point memory written out here from
// the law: a branch from a turning point is the skeleton doubled; a branch that passes the turning
// point it aims at closes its loop and the curve it came from carries on, down to the skeleton.
// A stack pushed or popped wrongly, a turning point stored with its sides swapped, or a loop closed
// against the wrong point shows as a force off the law.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "SpringTestSupport.h"
#include "hysteresis/Model10.h"
#include "hysteresis/Model20_30.h"

namespace {

using hysttest::SpringElement;
using hysttest::SpringRun;

constexpr double kPi = 3.141592653589793;

// Force of an increasing function x(F) at x, by bisection to round-off.
double Invert(const std::function<double(double)>& xOfF, double x, double Fmax) {
  double lo = -Fmax, hi = Fmax;
  for (int i = 0; i < 200 && hi - lo > 1e-14 * Fmax; ++i) {
    const double mid = 0.5 * (lo + hi);
    (xOfF(mid) < x ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// A spring law: the skeleton and the branch from a turning point, each given the peaks reached
// before the step (code 30 reshapes its branches by them).
struct Peaks {
  double xmax = 0.0, xmin = 0.0, Fmax = 0.0, Fmin = 0.0;
};
struct Law {
  std::function<double(double)> skeleton;
  std::function<double(double xr, double Fr, double x, const Peaks&)> branch;
};

// The Masing rule with memory, independent of the element's slots: the turning points in the
// order they were made; an empty list is the skeleton.
class Masing {
 public:
  explicit Masing(Law law) : law_(std::move(law)) {}

  double Step(double x) {
    const int dir = x > x_ ? 1 : x < x_ ? -1
                                        : dir_;
    if (dir_ != 0 && dir != dir_) turns_.push_back({x_, F_});
    dir_ = dir;
    // Close every loop whose aim the step passes.
    for (;;) {
      if (turns_.empty()) break;
      const size_t n = turns_.size();
      // A branch from the first turn (on the skeleton) aims at its mirror point on the other side.
      const Point aim = n == 1 ? Point{-turns_[0].x, -turns_[0].F} : turns_[n - 2];
      const bool passed = dir > 0 ? x > aim.x : x < aim.x;
      if (!passed) break;
      turns_.pop_back();
      if (n >= 2) turns_.pop_back();
    }
    F_ = turns_.empty() ? law_.skeleton(x) : law_.branch(turns_.back().x, turns_.back().F, x, peaks_);
    x_ = x;
    peaks_.xmax = std::max(peaks_.xmax, x);
    peaks_.xmin = std::min(peaks_.xmin, x);
    peaks_.Fmax = std::max(peaks_.Fmax, F_);
    peaks_.Fmin = std::min(peaks_.Fmin, F_);
    return F_;
  }
  size_t Depth() const { return turns_.size(); }

 private:
  struct Point {
    double x, F;
  };
  Law law_;
  std::vector<Point> turns_;
  Peaks peaks_;
  double x_ = 0.0, F_ = 0.0;
  int dir_ = 0;
};

// A fixed irregular history: legs to amplitudes drawn from a small congruential generator (the same
// on every platform), some in many small steps and some in one jump across several turning points.
std::vector<double> History(double amplitude, unsigned seed) {
  unsigned state = seed;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) & 0xFFFF) / 65535.0;
  };
  std::vector<double> xs;
  double x = 0.0;
  for (int leg = 0; leg < 40; ++leg) {
    // Shrinking and growing amplitudes, so that inner loops nest and later legs break through.
    const double reach = amplitude * (leg % 9 == 8 ? 1.0 + 0.3 * next() : 0.2 + 0.8 * next());
    const double target = (leg % 2 == 0 ? 1.0 : -1.0) * reach * (leg % 5 == 3 ? 0.15 : 1.0);
    const int steps = leg % 7 == 6 ? 1 : 3 + static_cast<int>(20.0 * next());
    for (int i = 1; i <= steps; ++i) xs.push_back(x + (target - x) * i / steps);
    x = target;
  }
  return xs;
}

struct Case {
  std::string name;
  std::int16_t code;
  double K0;
  std::map<int, double> reals;
  std::map<int, std::int16_t> shorts;
  Law law;
  double amplitude;
  double tolerance;  // of the force, relative to the largest force
};

// Code 10: x(F) = F / K0 (1 + a |F / Fy|^(e - 1)); the branch doubles it.
Law RambergOsgood(double K0, double Fy, double a, double e) {
  auto x = [=](double F) { return F / K0 * (1.0 + a * std::pow(std::fabs(F / Fy), e - 1.0)); };
  const double cap = 1e3 * Fy;
  return {[=](double d) { return Invert(x, d, cap); },
          [=](double xr, double Fr, double d, const Peaks&) { return Fr + 2.0 * Invert(x, (d - xr) / 2.0, cap); }};
}

// Code 20: the hyperbola F = x / (1 / K0 + |x| / Fm); the branch doubles it.
Law Hyperbola(double K0, double Fm) {
  auto S = [=](double d) { return d / (1.0 / K0 + std::fabs(d) / Fm); };
  return {S, [=](double xr, double Fr, double d, const Peaks&) { return Fr + 2.0 * S((d - xr) / 2.0); }};
}

// Code 30: the hyperbolic skeleton; each branch a hyperbola of initial stiffness Kb and strength
// 2 Kb lambda whose Masing loop through the amplitude reached has the damping ratio
// hmax (1 - secant / K0), at least hmin.
Law DampedHyperbola(double K0, double Fm, double hmin, double hmax) {
  auto S = [=](double d) { return d / (1.0 / K0 + std::fabs(d) / Fm); };
  auto branch = [=](double xr, double Fr, double d, const Peaks& p) {
    const double xa = std::max(-p.xmin, p.xmax), Fa = std::max(-p.Fmin, p.Fmax);
    const double h = std::max(hmax * (1.0 - Fa / xa / K0), hmin);
    // Damping of the Masing loop of a hyperbola of reference displacement lambda at amplitude xa:
    // 4 / pi times the area between the loop's branch and the secant over the triangle.
    auto g = [&](double lambda) {
      const double t = lambda / xa;
      return 2.0 / kPi * (1.0 + 2.0 * t * (1.0 - (1.0 + t) * std::log(1.0 + xa / lambda)));
    };
    double lo = 1e-12 * xa, hi = 1e6 * xa;  // g falls from 2 / pi to 0
    for (int i = 0; i < 300; ++i) {
      const double mid = std::sqrt(lo * hi);
      (g(mid) > h ? lo : hi) = mid;
    }
    const double lambda = std::sqrt(lo * hi);
    const double Kb = (xa / lambda + 1.0) * Fa / xa;
    const double u = d - xr;
    return Fr + u / (1.0 / Kb + std::fabs(u) / (2.0 * Kb * lambda));
  };
  return {S, branch};
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MasingMemory : public testing::TestWithParam<Case> {};

TEST_P(MasingMemory, EveryStepOnTheLawWithMemory) {
  const Case& c = GetParam();
  SpringRun run;
  run.parameters.reals = c.reals;
  run.parameters.shorts = c.shorts;
  const hysttest::Driver driver = c.code == 10 ? hysttest::Driver(hyst::RunModel10) : hyst::RunModel20;
  SpringElement element(run, driver, c.code, c.K0);
  Masing law(c.law);
  size_t deepest = 0;
  double largest = 0.0;
  const std::vector<double> xs = History(c.amplitude, 7u);
  std::vector<double> expected;
  for (double x : xs) {
    expected.push_back(law.Step(x));
    largest = std::max(largest, std::fabs(expected.back()));
    deepest = std::max(deepest, law.Depth());
  }
  // The history nests loops three deep and breaks out of them.
  ASSERT_GE(deepest, 3u);
  for (size_t i = 0; i < xs.size(); ++i) {
    element.Step(xs[i]);
    ASSERT_NEAR(element.Force(), expected[i], c.tolerance * largest)
        << "step " << i + 1 << " to x = " << xs[i] << " (from " << (i > 0 ? xs[i - 1] : 0.0) << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MasingMemory,
    testing::Values(Case{"Code10", 10, 240.0, {{42, 18.0}, {43, 0.7}, {44, 2.6}}, {{22, 0}}, RambergOsgood(240.0, 18.0, 0.7, 2.6), 0.5, 1e-8},
                    // Form 1 takes the exponent parameter plus one.
                    Case{"Code10ExponentPlusOne", 10, 180.0, {{42, 12.5}, {43, 1.4}, {44, 1.7}}, {{22, 1}}, RambergOsgood(180.0, 12.5, 1.4, 2.7), 0.6, 1e-8},
                    Case{"Code20", 20, 310.0, {{42, 27.0}}, {}, Hyperbola(310.0, 27.0), 0.7, 1e-12},
                    Case{"Code30", 30, 290.0, {{42, 33.0}, {43, 0.04}, {44, 0.31}}, {}, DampedHyperbola(290.0, 33.0, 0.04, 0.31), 0.8, 2e-4},
                    // A floor that binds while the amplitude is small (hmax (1 - secant / K0) below
                    // 0.27, below an amplitude of about 1.0) and gives way to the secant's ratio beyond.
                    Case{"Code30DampingFloor", 30, 290.0, {{42, 33.0}, {43, 0.27}, {44, 0.3}}, {}, DampedHyperbola(290.0, 33.0, 0.27, 0.3), 1.2, 2e-4}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
