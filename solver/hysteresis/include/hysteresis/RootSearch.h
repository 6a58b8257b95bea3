// Capped root searches of the smooth hysteresis models, and the once-per-element report of a
// search that stopped at its cap. Every search here ends: a tolerance that double precision
// cannot meet, a target the curve never reaches or a degenerate bracket give the best estimate
// and converged = false instead of a hung solver.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "solvercore/elementkey.h"

namespace hyst {

// Halvings of a bracket: 200 take any finite bracket below the spacing of doubles.
inline constexpr int kRootSearchMaxHalvings = 200;
// Doublings of a bracket end: 2100 span the whole range of doubles from the smallest
// subnormal up to overflow.
inline constexpr int kRootSearchMaxDoublings = 2100;

struct RootSearchResult {
  double value = 0.0;      // the root, or the best estimate when the search stopped at its cap
  bool converged = false;  // the tolerance was met
  bool nonNumber = false;  // the function gave a non-number, which ended the search
  int evaluations = 0;     // evaluations of the function
};

// Bisection of [a, b] (either order) for a function that rises with its argument: stops at the
// first midpoint m with |f(m) - target| <= tol. At the cap, or when the bracket can no longer
// be halved, the best midpoint seen is returned. A non-number f(m) ends the search at once.
template <class Fn>
RootSearchResult BisectRising(Fn&& f, double target, double a, double b, double tol,
                              int maxHalvings = kRootSearchMaxHalvings) {
  double lo = std::fmin(a, b), hi = std::fmax(a, b);
  RootSearchResult out;
  double bestError = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= maxHalvings; ++i) {
    const double m = lo + (hi - lo) / 2.0;
    const double fm = f(m);
    ++out.evaluations;
    const double err = std::fabs(fm - target);
    if (std::isnan(err)) {
      if (out.evaluations == 1) out.value = m;
      out.nonNumber = true;
      return out;
    }
    if (err < bestError) {
      bestError = err;
      out.value = m;
    }
    if (err <= tol) {
      out.value = m;
      out.converged = true;
      return out;
    }
    if (m <= lo || m >= hi) break;  // the bracket is down to neighbouring doubles
    if (fm > target) {
      hi = m;
    } else {
      lo = m;
    }
  }
  return out;
}

// The same for a function that falls as its argument grows.
template <class Fn>
RootSearchResult BisectFalling(Fn&& f, double target, double a, double b, double tol,
                               int maxHalvings = kRootSearchMaxHalvings) {
  return BisectRising([&f](double x) { return -f(x); }, -target, a, b, tol, maxHalvings);
}

// Widens [lo, hi] until f(lo) <= target <= f(hi) for a rising function. Each widening moves the
// end that falls short outward by the bracket's width (so the width doubles); a bracket of width
// 0 that does not hold the root is first opened by `seed` on each side (seed <= 0 takes 1).
// Returns false when the cap was reached or f stopped giving numbers; the bracket then holds
// the widest ends reached.
template <class Fn>
bool ExpandBracketRising(Fn&& f, double target, double& lo, double& hi, double seed,
                         int maxDoublings = kRootSearchMaxDoublings) {
  if (lo > hi) std::swap(lo, hi);
  if (!(seed > 0.0) || !std::isfinite(seed)) seed = 1.0;
  for (int i = 0; i < maxDoublings; ++i) {
    const double flo = f(lo), fhi = f(hi);
    if (std::isnan(flo) || std::isnan(fhi)) return false;
    const bool lowOk = flo <= target, highOk = fhi >= target;
    if (lowOk && highOk) return true;
    const double width = hi - lo;
    if (!std::isfinite(width)) return false;
    const double step = width > 0.0 ? width : seed;
    if (!lowOk) lo -= step;
    if (!highOk) hi += step;
  }
  return false;
}

// Upward doubling for a function that falls as its argument grows: from `start` (> 0), while
// f(upper) > target the old upper end becomes the lower end and the upper end doubles. On
// return f(lower) > target >= f(upper) holds unless false is returned (cap, overflow or a
// non-number), in which case the ends are the last ones reached.
template <class Fn>
bool DoubleUntilBelow(Fn&& f, double target, double start, double& lower, double& upper,
                      int maxDoublings = kRootSearchMaxDoublings) {
  lower = 0.0;
  upper = start;
  for (int i = 0; i < maxDoublings; ++i) {
    const double fu = f(upper);
    if (std::isnan(fu)) return false;
    if (!(fu > target)) return true;
    if (!std::isfinite(upper * 2.0)) return false;
    lower = upper;
    upper *= 2.0;
  }
  return false;
}

// The same for a function that rises with its argument: while f(upper) < target the upper end
// doubles and the old one becomes the lower end. `lowerStart` is the first lower end.
template <class Fn>
bool DoubleUntilAbove(Fn&& f, double target, double lowerStart, double upperStart, double& lower,
                      double& upper, int maxDoublings = kRootSearchMaxDoublings) {
  lower = lowerStart;
  upper = upperStart;
  for (int i = 0; i < maxDoublings; ++i) {
    const double fu = f(upper);
    if (std::isnan(fu)) return false;
    if (!(fu < target)) return true;
    if (!std::isfinite(upper * 2.0)) return false;
    lower = upper;
    upper *= 2.0;
  }
  return false;
}

// Equivalent damping ratio of a hyperbolic loop with parameter a, for the equivalent stiffness
// Keq and the initial stiffness K0 of the isolator history laws. It rises with a towards
// 2 (K0 - Keq) / (3 pi Keq).
inline double HyperbolicLoopDamping(double a, double Keq, double K0) {
  const double pi = 3.141592653589793;
  return 2.0 * a * (K0 - Keq) * (1.0 + 2.0 * a - 2.0 * a * (1.0 + a) * std::log(1.0 + 1.0 / a)) /
         (pi * Keq);
}

// Loop parameter a whose loop damping is hT: doubling of the upper start aU while the damping
// there is below hT, then bisection to |hT - h(a)| <= tol. Both stages are capped. A damping
// that is not a number ends the search with a = 0. A target at or above the limit of the law
// has no root: the search still ends at the caps, its estimate comes from where rounding makes
// the damping grow without bound, and converged is false.
inline RootSearchResult SolveHyperbolicLoopParameterSearch(double hT, double Keq, double K0, double aL,
                                                           double aU, double tol) {
  auto h = [Keq, K0](double a) { return HyperbolicLoopDamping(a, Keq, K0); };
  const double pi = 3.141592653589793;
  const double limit = 2.0 * (K0 - Keq) / (3.0 * pi * Keq);
  double lo = aL, hi = aU;
  RootSearchResult out;
  if (!DoubleUntilAbove(h, hT, aL, aU, lo, hi)) {
    out.nonNumber = std::isnan(h(hi)) || std::isnan(hT);
    out.value = out.nonNumber ? 0.0 : hi;
    return out;
  }
  out = BisectRising(h, hT, lo, hi, tol);
  if (out.nonNumber) out.value = 0.0;
  if (!(hT < limit)) out.converged = false;
  return out;
}

inline double SolveHyperbolicLoopParameter(double hT, double Keq, double K0, double aL, double aU,
                                           double tol) {
  return SolveHyperbolicLoopParameterSearch(hT, Keq, K0, aL, aU, tol).value;
}

// The element address is the key of the once-per-element report.
using core::ElementKey;

// Console report of searches that stopped at their cap: one line per element and run, so a
// model that keeps missing its tolerance does not flood the console step after step. Owned by
// the program's main routine and handed to the models.
class RootSearchReport {
 public:
  explicit RootSearchReport(std::ostream& console) : console_(&console) {}

  // Prints the line the first time an element reports; later reports of it are counted only.
  void NonConvergence(const ElementKey& element, const char* routine) {
    ++count_;
    if (!reported_.insert(element).second) return;
    *console_ << " ** " << routine << " : 収束しません (要素 " << element.kind << ' ' << element.item
              << ' ' << element.sub1 << ' ' << element.sub2 << ") 最良の推定値で続行します **\n";
    console_->flush();
  }
  bool Reported(const ElementKey& element) const { return reported_.count(element) != 0; }
  // Every report, printed or not.
  long count() const { return count_; }

 private:
  std::ostream* console_;
  std::set<ElementKey> reported_;
  long count_ = 0;
};

}  // namespace hyst
