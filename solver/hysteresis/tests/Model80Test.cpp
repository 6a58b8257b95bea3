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

// Both pinched reloading modes, on both sides: at every entry onto a pinched branch the slope and
// the turning point of the pinch are those of the law, worked out here from the peaks, the stored
// unloading stiffnesses and the zero crossing the element reloads from. Mode 1 scales the secant
// to the peak by |xw / x2|^-gamma; mode 2 by |xw / (xw - xz)|^gamma, xz the zero crossing of the
// unloading line from the opposite peak, and aims its second part at beta times the force range
// between the two peaks.
TEST(Model80, PinchedBranchesFollowTheirLaw) {
  for (std::int16_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    SpringRun run;
    Skeleton80 k;
    k.reloadMode = mode;
    k.gamma = mode == 1 ? 1.3 : 0.8;
    k.beta = mode == 1 ? 0.9 : 1.6;
    k.alpha = 0.4;
    SpringElement m = Make80(run, k);
    int entries[2] = {0, 0};
    // Growing cycles, each well past the second break point on both sides.
    std::vector<double> xs;
    for (double a : {0.5, 0.6, 0.75, 0.9})
      for (double sign : {1.0, -1.0})
        for (int i = 0; i <= 20; ++i) xs.push_back(sign * a * (i <= 10 ? i / 10.0 : (20 - i) / 10.0));
    for (double x : xs) {
      const hyst::HysteresisState before = m.Stored();
      const double Fbefore = m.Force();
      m.Step(x);
      const int branch = m.last.I(16);
      if (before.I(16) != 0 || std::abs(branch) < 200) continue;
      const bool up = branch > 0;
      ++entries[up ? 0 : 1];
      SCOPED_TRACE(testing::Message() << "entering " << branch << " at x = " << x << " from " << Fbefore);
      // The origin is the target the reloading line reached; the aim point the own-side peak.
      const double xo = up ? before.R(24) : before.R(26), Fo = up ? before.R(23) : before.R(25);
      const double xw = up ? before.R(28) : before.R(30), Fw = up ? before.R(37) : before.R(38);
      // The opposite peak and the stiffness of the unloading from it.
      const double xa = up ? before.R(30) : before.R(28), Fa = up ? before.R(29) : before.R(27);
      const double Ka = up ? before.R(36) : before.R(35);
      const double secant = (Fw - Fo) / (xw - xo);
      double Kr, Ks;
      if (mode == 1) {
        Kr = secant * std::pow(std::fabs(xw / k.x2), -k.gamma);
        Ks = k.beta * Fw / xw;
      } else {
        const double xz = xa - Fa / Ka;
        Kr = secant * std::pow(std::fabs(xw / (xw - xz)), k.gamma);
        Ks = k.beta * (Fw - Fa) / (xw - xa);
      }
      // The pinch turns where the line of slope Kr from the origin meets the line of slope Ks
      // through the aim point.
      double xt = (Kr * xo - Ks * xw + Fw - Fo) / (Kr - Ks);
      if (up ? xt > xw : xt < xw) xt = xw;
      const double Ft = Fo + Kr * (xt - xo);
      EXPECT_NEAR(m.last.R(21), Kr, 1e-9 * std::fabs(Kr));
      EXPECT_NEAR(up ? m.last.R(24) : m.last.R(26), xt, 1e-12);
      EXPECT_NEAR(up ? m.last.R(23) : m.last.R(25), Ft, 1e-9);
      EXPECT_NEAR(m.Force(), Fo + Kr * (x - xo), 1e-9);
    }
    EXPECT_GT(entries[0], 0) << "no pinched reloading upwards";
    EXPECT_GT(entries[1], 0) << "no pinched reloading downwards";
  }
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

namespace {

// The state a reversal reads and writes, seen from the side it turns towards: a reversal to
// negative is the mirror image of one to positive.
struct Reversal80 {
  int BR, P, N, S;
  double Tx, TF, Qx, QF, xp, Fmax, Fp, xn, Fmin, Fn;
  double x0 = 0.0, F0 = 0.0;
  int L = 1;
};

Reversal80 Read80(const hyst::HysteresisState& s) {
  return {s.I(16), s.I(17), s.I(18), s.I(19), s.R(24), s.R(23), s.R(26), s.R(25),
          s.R(28), s.R(27), s.R(37), s.R(30), s.R(29), s.R(38)};
}

Reversal80 Mirror80(const Reversal80& v) {
  Reversal80 m{-v.BR, -v.N, -v.P, -v.S, -v.Qx, -v.QF, -v.Tx, -v.TF,
               -v.xn, -v.Fmin, -v.Fn, -v.xp, -v.Fmax, -v.Fp};
  m.x0 = -v.x0;
  m.F0 = -v.F0;
  m.L = v.L;
  return m;
}

// A reversal to positive from the state v at the turning point (x0, F0): the catch-ups with the
// negative target, the branch memories and the new negative peak, as the law states them.
Reversal80 TurnToPositive(Reversal80 v, const Skeleton80& k, double x0, double F0) {
  int c = 0;
  if (k.n >= 1 && v.xp > k.x1) c = 1;
  if (k.n >= 2 && v.xp > k.x2) c = 2;
  v.x0 = x0;
  auto onto = [&](double slope) { v.F0 = v.QF + slope * (x0 - v.Qx); };
  const double mx = v.xp >= -v.xn ? v.xp : -v.xn, mF = v.xp >= -v.xn ? v.Fp : -v.Fn;
  auto peakTarget = [&](double& nx, double& nF) {
    nx = k.peakMode == 1 ? -mx : std::min(-k.x2, v.xn);
    nF = k.peakMode == 1 ? -mF : (v.xn <= -k.x2 ? v.Fn : -k.F2);
  };
  v.F0 = F0;
  if (v.BR == -11 && x0 < v.Qx) {
    v.BR = -1;
    v.L = 2;
    onto(k.a1 * kK0);
    v.Qx = -k.x2;
    v.QF = -k.F2;
  }
  for (int to : {-21, -31}) {
    const bool from = to == -21 ? (v.BR == -22 || v.BR == -201 || v.BR == -202)
                                : (v.BR == -32 || v.BR == -301 || v.BR == -302);
    if (to == -31 && !from) continue;
    if (to == -21 && from && x0 < v.Qx) {
      double nx, nF;
      peakTarget(nx, nF);
      const double slope = (nF - v.QF) / (nx - v.Qx);
      v.BR = -21;
      ++v.L;
      onto(slope);
      v.Qx = nx;
      v.QF = nF;
    }
    if (to == -21) {
      if ((((v.BR == -1 || v.BR == -21) && k.n >= 2) || (v.BR == -31 && k.n == 3 && v.xn >= -k.x3)) && x0 < v.Qx) {
        v.BR = -2;
        ++v.L;
        onto(k.a2 * kK0);
        if (v.Qx > -k.x3) {
          v.Qx = -k.x3;
          v.QF = -k.F3;
        }
      }
    } else if (x0 < v.Qx) {
      double nx, nF;
      peakTarget(nx, nF);
      const double slope = (nF - v.QF) / (nx - v.Qx);
      v.BR = -31;
      ++v.L;
      onto(slope);
      v.Qx = nx;
      v.QF = nF;
    }
  }
  if ((v.BR == -2 || v.BR == -31) && k.n == 3 && x0 < v.Qx) {
    v.BR = -3;
    ++v.L;
    onto(k.a3 * kK0);
  }
  switch (v.BR) {
    case -1:
      v.N = -1;
      if (c == 0) v.P = 1;
      if (c == 1) v.P = 11;
      break;
    case -2: v.N = -2, v.P = 21, v.S = 1; break;
    case -3: v.N = -3, v.P = 31, v.S = 1; break;
    case -11: v.N = -11, v.P = 11; break;
    case -21:
    case -201: v.N = -21, v.P = v.S == 1 ? 22 : 21; break;
    case -22:
    case -202: v.N = -22, v.P = 22; break;
    case -31:
    case -301: v.N = -31, v.P = v.S == 1 ? 32 : 31; break;
    case -32:
    case -302: v.N = -32, v.P = 32; break;
  }
  v.BR = 0;
  if (x0 < v.xn) {
    v.xn = x0;
    v.Fn = v.F0;
  }
  v.Fmin = std::min(v.Fmin, v.F0);
  v.Qx = x0;
  v.QF = v.F0;
  return v;
}

}  // namespace

// Growing and shrinking cycles whose every turn is located beyond the end of the step before it,
// so that reversals catch up with the targets they passed: on every reversal that ends the step on
// its unloading line, the turning point, its force, the level and the branch memories match the
// law worked out here, on both sides, for every skeleton length, peak and reloading mode.
TEST(Model80, ReversalsPastTheirTargetsCatchUpAsTheLawSays) {
  struct Case {
    std::int16_t n, peakMode, reloadMode;
  } cases[] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 1}, {2, 0, 1}, {3, 0, 2}, {2, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << ", peak mode " << c.peakMode << ", reload mode " << c.reloadMode);
    SpringRun run;
    Skeleton80 k;
    k.n = c.n;
    k.peakMode = c.peakMode;
    k.reloadMode = c.reloadMode;
    k.a2 = 0.07;
    if (c.n == 3) {
      k.x3 = 0.6;
      k.F3 = 16.0 + 0.07 * kK0 * 0.3;
      k.a3 = 0.02;
    }
    k.gamma = 0.7;
    k.beta = 1.4;
    k.mu = 0.3;
    SpringElement m = Make80(run, k);
    const double turns[] = {0.25, -0.35, 0.2, -0.15, 0.45, -0.5, 0.32, -0.28, 0.75, -0.8, 0.5, -0.45, 0.9, -0.3, 0.35};
    double x = 0.0, xPrev = 0.0, FPrev = 0.0, vPrev = 0.0, aPrev = 0.0;
    int checked[2] = {0, 0}, catchUps = 0;
    unsigned seed = 7;
    for (double turn : turns) {
      const double dir = turn > x ? 1.0 : -1.0;
      while (dir * (turn - x) > 1e-12) {
        seed = seed * 1103515245u + 12345u;
        const double h = 0.01 + 0.03 * ((seed >> 8) % 1000) / 1000.0;
        const double next = dir * (turn - x) < h ? turn : x + dir * h;
        // Still moving at the end of the step, slowing down: the next turn lies that much further.
        const double overshoot = next == turn ? 0.01 + 0.14 * ((seed >> 12) % 1000) / 1000.0 : 0.0;
        const double v = dir * 200.0 * overshoot, a = -v / 0.01;
        const hyst::HysteresisState before = m.Stored();
        const int level = m.Step(next, v, a);
        const int stepDir = next > xPrev ? 1 : -1;
        const int code = before.I(16);
        if (code != 0 && (code > 0) != (stepDir > 0) && m.last.I(16) == 0) {
          // The located turn: the velocity of the step before reaches zero after |v / a|, clipped.
          double t = aPrev != 0.0 ? -vPrev / aPrev : 0.0;
          if (!(t >= 0.0)) t = 0.0;
          if (t > 0.01) t = 0.01;
          const double xr = xPrev + vPrev * t + aPrev * t * t / 2.0;
          const double K = before.R(21);
          const double Fr = FPrev + K * (xr - xPrev);
          const double Ftrial = FPrev + K * (next - xPrev);
          Reversal80 want;
          if (stepDir > 0) {
            want = TurnToPositive(Read80(before), k, std::min({xr, next, xPrev}), std::min({Fr, Ftrial, FPrev}));
          } else {
            want = Mirror80(TurnToPositive(Mirror80(Read80(before)), k, -std::max({xr, next, xPrev}),
                                           -std::max({Fr, Ftrial, FPrev})));
          }
          SCOPED_TRACE(testing::Message() << "turn from " << code << " at " << next);
          const Reversal80 got = Read80(m.last);
          EXPECT_EQ(level, want.L);
          EXPECT_NEAR(m.last.R(101), want.x0, 1e-12);
          EXPECT_NEAR(m.last.R(102), want.F0, 1e-9);
          EXPECT_EQ(got.P, want.P);
          EXPECT_EQ(got.N, want.N);
          EXPECT_EQ(got.S, want.S);
          // The target on the side turned from is the turning point; that side's peak takes it in.
          if (stepDir > 0) {
            EXPECT_NEAR(got.Qx, want.Qx, 1e-12);
            EXPECT_NEAR(got.QF, want.QF, 1e-9);
            EXPECT_NEAR(got.xn, want.xn, 1e-12);
            EXPECT_NEAR(got.Fn, want.Fn, 1e-9);
          } else {
            EXPECT_NEAR(got.Tx, want.Tx, 1e-12);
            EXPECT_NEAR(got.TF, want.TF, 1e-9);
            EXPECT_NEAR(got.xp, want.xp, 1e-12);
            EXPECT_NEAR(got.Fp, want.Fp, 1e-9);
          }
          ++checked[stepDir > 0 ? 0 : 1];
          if (want.L >= 2) ++catchUps;
        }
        xPrev = next;
        FPrev = m.Force();
        vPrev = v;
        aPrev = a;
        x = next;
      }
    }
    EXPECT_GT(checked[0], 0);
    EXPECT_GT(checked[1], 0);
    EXPECT_GT(catchUps, 0);
  }
}

// Unloading from segment 2 or 3 and loading again past the turning point: the element rejoins the
// segment it left there, with that segment's slope and, on segment 2 of three, the third point as
// its next target; on either side.
TEST(Model80, ReloadingPastTheTurnRejoinsTheSegmentItLeft) {
  struct Case {
    std::int16_t n;
    double peak, Fpeak;  // on the skeleton
    int branch;
    double slope, nextX, nextF;  // the segment rejoined and its target afterwards
  } cases[] = {
      {2, 0.4, 16.5, 2, 5.0, 0.4, 16.5},  // no third point: the target stays the turning point
      {3, 0.4, 16.5, 2, 5.0, 0.6, 17.5},
      {3, 0.7, 17.7, 3, 2.0, 0.7, 17.7},
  };
  for (double side : {1.0, -1.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "side " << side << ", n " << c.n << ", peak " << c.peak);
      SpringRun run;
      Skeleton80 k;
      k.n = c.n;
      if (c.n == 3) {
        k.x3 = 0.6;
        k.F3 = 17.5;
        k.a3 = 0.02;
      }
      SpringElement m = Make80(run, k);
      m.Step(side * 0.2);
      m.Step(side * c.peak);
      ASSERT_NEAR(m.Force(), side * c.Fpeak, 1e-9);
      // Unloading with the larger of the secant to the opposite peak (still the origin) and
      // w |peak / x2|^-alpha, w = (F1 + F2) / (x1 + x2) = 65.
      const double ku = std::max(c.Fpeak / c.peak, 65.0 * std::pow(c.peak / 0.3, -0.5));
      EXPECT_EQ(m.Step(side * (c.peak - 0.02)), 1);
      EXPECT_EQ(m.last.I(16), 0);
      EXPECT_NEAR(m.last.R(21), ku, 1e-9);
      EXPECT_NEAR(m.Force(), side * (c.Fpeak - 0.02 * ku), 1e-9);
      EXPECT_EQ(m.Step(side * (c.peak + 0.05)), 1);
      EXPECT_EQ(m.last.I(16), side * c.branch);
      EXPECT_NEAR(m.last.R(21), c.slope, 1e-12);
      EXPECT_NEAR(m.Force(), side * (c.Fpeak + 0.05 * c.slope), 1e-9);
      EXPECT_NEAR(m.last.R(101), side * c.peak, 1e-12);
      EXPECT_NEAR(m.last.R(side > 0 ? 24 : 26), side * c.nextX, 1e-12);
      EXPECT_NEAR(m.last.R(side > 0 ? 23 : 25), side * c.nextF, 1e-9);
    }
  }
}

// A softening last segment of two or of three turns flat at the residual force where it reaches
// it, on either side.
TEST(Model80, SofteningLastSegmentFlatAtTheResidualForceOnEitherSide) {
  struct Case {
    std::int16_t n;
    double Fres, beforeX, beforeF, flatFrom;
    int branch;
  } cases[] = {
      {2, 14.0, 0.5, 15.0, 0.7, 2},  // from (0.3, 16) with slope -5
      {3, 16.0, 0.7, 17.0, 0.9, 3},  // from (0.6, 17.5) with slope -5
  };
  for (double side : {1.0, -1.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "side " << side << ", n " << c.n);
      SpringRun run;
      Skeleton80 k;
      k.n = c.n;
      k.Fres = c.Fres;
      if (c.n == 2) {
        k.a2 = -0.05;
      } else {
        k.x3 = 0.6;
        k.F3 = 17.5;
        k.a3 = -0.05;
      }
      SpringElement m = Make80(run, k);
      m.Step(side * 0.2);
      m.Step(side * c.beforeX);
      EXPECT_EQ(m.last.I(16), side * c.branch);
      EXPECT_NEAR(m.Force(), side * c.beforeF, 1e-9);
      EXPECT_EQ(m.Step(side * 1.0), 1);
      EXPECT_EQ(m.last.I(16), side * c.branch);
      EXPECT_NEAR(m.Force(), side * c.Fres, 1e-9);
      EXPECT_NEAR(m.last.R(101), side * c.flatFrom, 1e-12);
      EXPECT_NEAR(m.last.R(102), side * c.Fres, 1e-12);
      EXPECT_EQ(m.last.R(21), 0.0);
      EXPECT_EQ(m.last.R(22), 0.0);
    }
  }
}

namespace {

// A turn on the pinched branch that, within its step, passed the pinch point and the peak it
// aims at, with that peak on segment 2: the member reaches segment 2 there and turns on it, not
// on a line of segment 3's slope through the peak. Segments k0 = 100, a1 0.5, a2 0.2, a3 0.05;
// break points (0.1, 10), (0.3, 20), (0.6, 26).
TEST(Model80, TurnPastThePinchPointAndAPeakOnSegmentTwoTurnsOnSegmentTwo) {
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    SpringRun run;
    Skeleton80 k;
    k.n = 3, k.a1 = 0.5, k.a2 = 0.2, k.a3 = 0.05;
    k.F2 = 20.0, k.x3 = 0.6, k.F3 = 26.0;
    k.alpha = 0.5, k.gamma = 0.5, k.beta = 0.8, k.mu = 0.5;
    k.reloadMode = 1;
    SpringElement m = Make80(run, k);
    // Out to (-0.4, -22) on segment 2, then across to (0.8, 27) on segment 3.
    for (double x : {-0.1, -0.2, -0.3, -0.4, -0.3, 0.0, 0.2, 0.3, 0.5, 0.7, 0.8}) m.Step(side * x);
    ASSERT_NEAR(m.Force(), side * 27.0, 1e-9);
    // The turn from segment 3 unloads with 75 (0.8 / 0.3)^-0.5 to zero force; past it the
    // pinched branch from there aims at the peak (-0.4, -22).
    const double w = 30.0 / 0.4, K = w * std::pow(0.8 / 0.3, -0.5), xo = 0.8 - 27.0 / K;
    const double Kr = -22.0 / (-0.4 - xo) * std::pow(0.4 / 0.3, -0.5), Ks = 0.8 * 22.0 / 0.4;
    const double xt = (Kr * xo - 22.0 - Ks * -0.4) / (Kr - Ks);
    for (double x : {0.7, 0.4, 0.25, 0.0}) m.Step(side * x);
    EXPECT_EQ(m.last.I(16), side * -301);
    EXPECT_NEAR(side > 0 ? m.last.R(26) : m.last.R(24), side * xt, 1e-12);
    // Still moving out at -0.15: the motion stops 10 ms on, at -0.15 - 35 (0.01) + 1000
    // (0.01)^2 / 2 = -0.45, past the pinch point near -0.171 and the peak.
    m.Step(side * -0.15, side * -35.0, side * 1000.0);
    EXPECT_NEAR(m.Force(), side * Kr * (-0.15 - xo), 1e-9);
    m.Step(side * -0.1);
    // Segment 2 at -0.45: -20 - 20 (0.15) = -23; the turn unloads with the larger of
    // (27 + 23) / 1.25 = 40 and 75 (0.45 / 0.3)^-0.5.
    const double Kn = w * std::pow(0.45 / 0.3, -0.5);
    EXPECT_EQ(side > 0 ? m.last.I(18) : m.last.I(17), side * -2);
    EXPECT_NEAR(side > 0 ? m.last.R(25) : m.last.R(23), side * -23.0, 1e-9);
    EXPECT_NEAR(m.last.R(21), Kn, 1e-9);
    EXPECT_NEAR(m.Force(), side * (-23.0 + Kn * 0.35), 1e-9);
  }
}

}  // namespace
