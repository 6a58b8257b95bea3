// The springs with turning-point memory against a Masing law written out here on its own, under
// seeded random paths and parameters: from each turning point the skeleton doubled, and a memory
// of turning points by which a branch that passes an older turning point closes its inner loop
// and goes on along the older branch, down to the skeleton. Code 10: the Ramberg-Osgood skeleton
// x(F) = F / K0 (1 + a |F / Fy|^(e - 1)); code 20: the hyperbola F = x / (1 / K0 + |x| / Fm);
// code 30: branches reshaped so that a loop through the largest amplitude has the damping ratio
// hmax (1 - Fa / xa / K0), at least hmin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <vector>

#include "FrameRuleLaw.h"
#include "SpringTestSupport.h"
#include "hysteresis/Model10.h"
#include "hysteresis/Model20_30.h"

namespace {

struct Spring10 {
  int code;
  double K0, Fy, a, e;    // code 10
  double Fm, hmin, hmax;  // codes 20 and 30
};

class Law10 {
 public:
  explicit Law10(const Spring10& p) : p_(p) {}

  double Step(double x, double v, double a, double dt) {
    bool reversed = false;
    double Fturn = 0.0;
    const int dir = x > xp_ ? 1 : x < xp_ ? -1
                                          : dir_;
    dir_ = dir;
    if (state_ != 0 && dir != 0 && (state_ > 0) != (dir > 0)) {
      // The turn, where the motion at the last step's end stops within this step.
      double xr = framelaw::TurnWithinStep(xp_, v, a, dt);
      xr = dir > 0 ? std::min(xr, xp_) : std::max(xr, xp_);
      Move(xr);
      const double Fr = Force(xr);
      reversed = true;
      if (std::abs(state_) == 1) {
        // From the skeleton the memory starts afresh: the branch meets the other side's
        // skeleton at the mirror point.
        turns_.clear();
        turns_.push_back(dir > 0 ? Turn{xr, Fr, -xr, -Fr} : Turn{-xr, -Fr, xr, Fr});
      } else {
        Turn t2 = turns_.back();
        if (dir > 0) {
          t2.xl = xr, t2.Fl = Fr;
        } else {
          t2.xu = xr, t2.Fu = Fr;
        }
        turns_.push_back(t2);
      }
      state_ = 10 * dir;
      // The branch is drawn with the peaks as they stood before the turn; the turn enters them
      // after.
      Fturn = Force(x);
      Peak(xr, Fr);
    }
    const bool moved = Move(x);
    const double F = reversed && !moved ? Fturn : Force(x);
    Peak(x, F);
    xp_ = x;
    return F;
  }

 private:
  struct Turn {
    double xl, Fl, xu, Fu;
  };

  void Peak(double x, double F) {
    Fmax_ = std::max(Fmax_, F), xmax_ = std::max(xmax_, x), Fmin_ = std::min(Fmin_, F), xmin_ = std::min(xmin_, x);
  }

  // The hyperbola through the origin of initial stiffness k and strength Fs.
  static double Hyperbola(double d, double k, double Fs) { return d / (1.0 / k + std::fabs(d) / Fs); }

  // Code 30's branch: the hyperbola whose Masing loop through the amplitude (xa, Fa) has the
  // target damping; its reference displacement by bisection on the loop's damping.
  double Branch30(double d) const {
    const double xa = std::max(-xmin_, xmax_), Fa = std::max(-Fmin_, Fmax_);
    const double h = std::max(p_.hmax * (1.0 - Fa / xa / p_.K0), p_.hmin);
    auto damping = [&](double l) {
      const double t = l / xa;
      return 2.0 / M_PI * (1.0 + 2.0 * t * (1.0 - (1.0 + t) * std::log(1.0 + xa / l)));
    };
    double lo = 0.0, hi = xa;
    while (damping(hi) > h) lo = hi, hi *= 2.0;
    double l = hi;
    for (int i = 0; i < 200; ++i) {
      l = (lo + hi) / 2.0;
      if (std::fabs(h - damping(l)) <= 1e-5) break;
      if (h > damping(l)) {
        hi = l;
      } else {
        lo = l;
      }
    }
    const double Kb = (xa / l + 1.0) * Fa / xa;
    return Hyperbola(d, Kb, 2.0 * Kb * l);
  }

  double Curve(double F, double Fr, double scale) const {
    return (F - Fr) / p_.K0 * (1.0 + p_.a * std::pow(std::fabs((F - Fr) / (scale * p_.Fy)), p_.e - 1.0));
  }
  // The force at which x0 + curve(F - F0) reaches x, by bisection on a bracket that grows.
  double Solve(double x0, double F0, double scale, double x) const {
    const double d = x - x0;
    if (d == 0.0) return F0;
    double lo = 0.0, hi = p_.K0 * std::fabs(d) + 1e-300;
    const double sign = d > 0.0 ? 1.0 : -1.0;
    while (std::fabs(Curve(F0 + sign * hi, F0, scale)) < std::fabs(d)) hi *= 2.0;
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2.0;
      if (std::fabs(Curve(F0 + sign * mid, F0, scale)) < std::fabs(d)) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return F0 + sign * (lo + hi) / 2.0;
  }

  double Force(double x) const {
    const bool skeleton = state_ == 0 || std::abs(state_) == 1;
    const Turn& t = turns_.empty() ? Turn{} : turns_.back();
    const double xr = skeleton ? 0.0 : state_ > 0 ? t.xl
                                                  : t.xu,
                 Fr = skeleton ? 0.0 : state_ > 0 ? t.Fl
                                                  : t.Fu;
    if (p_.code == 10) return Solve(xr, Fr, skeleton ? 1.0 : 2.0, x);
    if (skeleton) return Hyperbola(x, p_.K0, p_.Fm);
    return Fr + (p_.code == 20 ? Hyperbola(x - xr, p_.K0, 2.0 * p_.Fm) : Branch30(x - xr));
  }

  // Moves along the present curve to x: onto the skeleton from rest, and past the turning point
  // a branch aims at, on along the older branch (or the skeleton when none is left).
  bool Move(double x) {
    bool moved = false;
    if (state_ == 0 && x != 0.0) state_ = x > 0.0 ? 1 : -1, moved = true;
    while (std::abs(state_) == 10) {
      const Turn& t = turns_.back();
      if (state_ > 0 ? x <= t.xu : x >= t.xl) break;
      turns_.pop_back();
      if (!turns_.empty()) turns_.pop_back();
      if (turns_.empty()) state_ /= 10;
      moved = true;
    }
    return moved;
  }

  Spring10 p_;
  int state_ = 0, dir_ = 0;
  std::vector<Turn> turns_;
  double xp_ = 0.0;
  double Fmax_ = 0.0, xmax_ = 0.0, Fmin_ = 0.0, xmin_ = 0.0;
};

struct Case10 {
  int code;
  std::int16_t form;  // code 10's exponent form
};

int Compare10(const Case10& c, std::uint32_t seed, int paths, bool verbose) {
  std::mt19937 g(seed);
  auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(g); };
  int bad = 0;
  for (int p = 0; p < paths; ++p) {
    Spring10 k;
    k.code = c.code;
    k.K0 = 100.0;
    k.Fy = k.Fm = u(3.0, 60.0);
    k.a = u(0.1, 3.0);
    const double p44 = u(1.3, 4.0);
    k.e = c.form == 0 ? p44 : p44 + 1.0;
    k.hmax = u(0.2, 0.6);
    k.hmin = u(0.02, 0.15);
    const double D1 = k.Fy / k.K0;
    const std::vector<double> path = framelaw::RandomPath(g, D1, 3.0 * D1);
    hysttest::SpringRun run;
    run.parameters.shorts[22] = c.form;
    run.parameters.reals[42] = k.Fy;
    run.parameters.reals[43] = c.code == 10 ? k.a : k.hmin;
    run.parameters.reals[44] = c.code == 10 ? p44 : k.hmax;
    hysttest::SpringElement m(run, c.code == 10 ? hyst::RunModel10 : hyst::RunModel20,
                              static_cast<std::int16_t>(c.code), k.K0);
    Law10 law(k);
    const double dt = m.step_ * 1e-6;
    framelaw::StepMotion motion(p % 2 == 1, seed + static_cast<std::uint32_t>(p), dt);
    double v = 0.0, a = 0.0;
    for (std::size_t i = 0; i < path.size(); ++i) {
      double v1, a1;
      motion.At(path, i, v1, a1);
      const double want = law.Step(path[i], v, a, dt);
      m.Step(path[i], v1, a1);
      v = v1, a = a1;
      const double got = m.Force();
      // The program solves to a deformation of 1e-10.
      if (std::fabs(got - want) > 1e-6 * k.Fy) {
        if (bad == 0 && verbose) {
          std::ostringstream o;
          o.precision(12);
          o << "code " << c.code << ", form " << c.form << ", seed " << seed << ", path " << p << ": Fy " << k.Fy << " a " << k.a << " e " << k.e
            << "\n  step " << i << " x " << path[i] << ": model " << got << " (state " << m.last.I(16) << "), law "
            << want << "\n  path:";
          for (std::size_t j = 0; j <= i; ++j) o << " " << path[j];
          ADD_FAILURE() << o.str();
        }
        ++bad;
        break;
      }
    }
  }
  return bad;
}

class MasingRandomPaths : public testing::TestWithParam<Case10> {};

TEST_P(MasingRandomPaths, ForceAgreesWithTheLawAtEveryStep) {
  for (std::uint32_t seed : {5u, 3001u}) {
    EXPECT_EQ(Compare10(GetParam(), seed, 30, true), 0) << "seed " << seed;
  }
}

const Case10 kCases10[] = {{10, 0}, {10, 1}, {20, 0}, {30, 0}};

INSTANTIATE_TEST_SUITE_P(Springs, MasingRandomPaths, testing::ValuesIn(kCases10),
                         [](const testing::TestParamInfo<Case10>& i) {
                           return "Code" + std::to_string(i.param.code) + "Form" + std::to_string(i.param.form);
                         });

// Thousands of paths per form, for a run by hand (--gtest_also_run_disabled_tests).
TEST(MasingRandomPathsMany, DISABLED_ThousandsOfPaths) {
  for (const Case10& c : kCases10) {
    int bad = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) bad += Compare10(c, seed * 7727u, 100, bad == 0);
    EXPECT_EQ(bad, 0) << "code " << c.code << ", form " << c.form;
  }
}

}  // namespace
