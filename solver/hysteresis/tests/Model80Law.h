// The degrading multi-linear spring of codes 80 and 81 (the TAKEDA model's) written out on its
// own: the skeleton of up to three segments beyond the elastic line, unloading with a stiffness
// that degrades with the peak reached, reloading towards the peak or towards the last turn on a
// yielded reloading line, directly or, after the second break point was passed, first along a
// pinched line to a point short of the aim; targets from the own side's peak or from the larger
// of the two.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "FrameRuleLaw.h"

namespace framelaw {

struct Spring80 {
  int n;                  // segments beyond the elastic line
  bool mirror;            // targets from the larger of the two peaks
  double k0, a1, a2, a3;  // stiffness and segment ratios
  double x1, F1, x2, F2, x3, F3;
  double alpha, mu;
  int reload = 0;  // 0 direct; 1 or 2 pinched, with the pinch point found the first or second way
  double gamma = 0.0, beta = 0.0;
  // The last turns on the yielded reloading lines as a wave starts: (Ax, AF) on the positive
  // side, its mirror on the negative.
  double Ax = 0.0, AF = 0.0;
};

class Law80 {
 public:
  explicit Law80(const Spring80& p) : p_(p) {
    K_ = p.k0;
    Tx_ = p.x1, TF_ = p.F1, Qx_ = -p.x1, QF_ = -p.F1;
    Kp_ = Kn_ = p.k0;
    Apx_ = p.Ax, ApF_ = p.AF, Anx_ = -p.Ax, AnF_ = -p.AF;
  }

  double Step(double x, double v, double a, double dt) {
    Mirror();
    const int dir = x > xp0_ ? 1 : x < xp0_ ? -1
                                            : dir_;
    dir_ = dir;
    if (dir != 0 && Sign(BR_) == -dir) {
      const int s = -dir;
      const double trial = At(x);
      const double xe = TurnWithinStep(xp0_, v, a, dt);
      double xr = xp0_, Fr = fp0_;
      bool met = false;
      if (Beyond(s, xe, xp0_)) {
        for (int guard = 0; guard < 16 && Advance(xe, false); ++guard) met = true;
        xr = xe, Fr = At(xe);
      }
      // Bounded by the step's ends on the line it started on; a line met on the way gives the
      // turning force afresh.
      Reverse(s, xr, met ? Fr : Out(s, Out(s, Fr, trial), fp0_));
    }
    for (int guard = 0; guard < 16 && Advance(x, true); ++guard) {
    }
    const double f = At(x);
    if (x > xp_) xp_ = x, Fp_ = f;
    if (x < xn_) xn_ = x, Fn_ = f;
    Fmax_ = std::max(Fmax_, f), Fmin_ = std::min(Fmin_, f);
    xp0_ = x, fp0_ = f;
    return f;
  }

  int code() const { return BR_; }
  bool falling() const { return falling_; }
  // A pinched line chosen on a tie of its slopes: where a later crossing of the same step aims
  // with the step's end force, which way the tie fell shows.
  bool tie() const { return tie_; }
  // Starts the wave with the force F at no deformation, on the elastic line through it: its first
  // targets move along the deformation by F / k0 with it, the later break points stay (and its
  // peaks at 0).
  void Start(double F) {
    F0_ = fp0_ = F;
    Tx_ = p_.x1 - F / p_.k0, Qx_ = -p_.x1 - F / p_.k0;
  }

 private:
  double At(double x) const { return F0_ + K_ * (x - x0_); }
  void Line(double x, double f, double k) {
    x0_ = x, F0_ = f, K_ = k;
    if (k < 0.0) falling_ = true;
  }
  double Slope(double x, double f, double X, double F) const { return X != x ? (F - f) / (X - x) : K_; }

  // The larger of the two peaks, seen from the positive side.
  void Mirror() {
    const bool positive = xp_ >= -xn_;
    mx_ = positive ? xp_ : -xn_, mF_ = positive ? Fp_ : -Fn_;
  }

  // The peak the reloading after yielding aims at on side s.
  void YieldedPeak(int s, double& X, double& F) const {
    if (p_.mirror) {
      X = s * mx_, F = s * mF_;
    } else if (s > 0) {
      X = std::max(p_.x2, xp_), F = p_.F2 <= Fmax_ ? Fp_ : p_.F2;
    } else {
      X = std::min(-p_.x2, xn_), F = Fmin_ <= -p_.F2 ? Fn_ : -p_.F2;
    }
  }

  void Reverse(int s, double xr, double Fr) {
    const int o = -s, code = std::abs(BR_);
    // A pinched line turns as the reloading line it stands for.
    const int mag = code == 201 ? 21 : code == 202 ? 22
                                   : code == 301   ? 31
                                   : code == 302   ? 32
                                                   : code;
    int& here = s > 0 ? P_ : N_;
    int& there = s > 0 ? N_ : P_;
    // How far the other side has gone.
    const double reach = s > 0 ? -xn_ : xp_;
    const int c = p_.n >= 2 && reach > p_.x2 ? 2 : p_.n >= 1 && reach > p_.x1 ? 1
                                                                              : 0;
    switch (mag) {
      case 1:
        here = s;
        if (c < 2) there = c == 0 ? o : 11 * o;
        break;
      case 2:
      case 3:
        here = s * mag, there = o * (10 * mag + 1), S_ = o;
        break;
      case 11: here = 11 * s, there = 11 * o; break;
      case 21:
      case 31:
        here = s * mag;
        // Back to the last turn on the other side's yielded line when this side yielded last.
        there = o * (S_ == o ? mag + 1 : mag);
        break;
      case 22:
      case 32: here = s * mag, there = o * mag; break;
    }
    BR_ = 0;
    if (s < 0) {
      if (xr < xn_) xn_ = xr, Fn_ = Fr;
      Fmin_ = std::min(Fmin_, Fr);
    } else {
      if (xr > xp_) xp_ = xr, Fp_ = Fr;
      Fmax_ = std::max(Fmax_, Fr);
    }
    Mirror();
    // The peak, the turn and the stored stiffness of the side the member goes to.
    const double Xo = o > 0 ? xp_ : xn_, Fo = o > 0 ? Fp_ : Fn_, Po = o > 0 ? Fmax_ : Fmin_;
    const double Ax = o > 0 ? Apx_ : Anx_, AF = o > 0 ? ApF_ : AnF_;
    double& Ko = o > 0 ? Kp_ : Kn_;  // the stiffness kept for unloading towards side o
    double& Ks = o > 0 ? Kn_ : Kp_;
    const double w = (p_.F1 + p_.F2) / (p_.x1 + p_.x2);
    double k;
    const int to = std::abs(there);
    if (mag == 2 || mag == 3) {
      k = std::max((Fo - Fr) / (Xo - xr), w * std::pow(std::fabs((s > 0 ? xp_ : xn_) / p_.x2), -p_.alpha));
    } else if (mag == 1) {
      k = o * p_.x1 != xr ? (o * p_.F1 - Fr) / (o * p_.x1 - xr) : K_;
      if (c == 1) k = std::min(k, Ks);
    } else if (to == 11) {
      k = std::max((Po - Fr) / (Xo - xr), p_.mu * Ko);
    } else if (to == 22 || to == 32 || S_ == o) {
      k = std::max((AF - Fr) / (Ax - xr), p_.mu * Ko);
    } else {
      k = Ko;
    }
    Line(xr, Fr, k);
    // This side's target is the turn; the other side's the first break point or zero force.
    const bool fresh = (mag == 1 || mag == 2 || mag == 3) && c == 0;
    const double Ft = fresh ? o * p_.F1 : 0.0, Xt = xr + (Ft - Fr) / k;
    if (s < 0) {
      Qx_ = xr, QF_ = Fr, Tx_ = Xt, TF_ = Ft;
      if (code == 21 || code == 31) Anx_ = xr, AnF_ = Fr;
    } else {
      Tx_ = xr, TF_ = Fr, Qx_ = Xt, QF_ = Ft;
      if (code == 21 || code == 31) Apx_ = xr, ApF_ = Fr;
    }
    if (mag == 2 || mag == 3) Ks = c == 0 ? w : k;
    if (mag <= 3) Ko = k;
  }

  // One crossing of the end of the present line towards x, if x lies beyond it. Within the
  // step's own advance (not on the way to a turn) the force at the peak takes the force at x
  // after each crossing whenever x lies beyond the peak: the later crossings of the same step
  // aim with it.
  bool Advance(double x, bool advance) {
    const bool crossed = Cross(x);
    if (crossed && advance) {
      if (x > xp_) Fp_ = At(x);
      if (x < xn_) Fn_ = At(x);
    }
    return crossed;
  }

  bool Cross(double x) {
    for (int s : {1, -1}) {
      double& X = s > 0 ? Tx_ : Qx_;
      double& F = s > 0 ? TF_ : QF_;
      if (!Beyond(s, x, X)) continue;
      const int mag = Sign(BR_) == s ? std::abs(BR_) : BR_ == 0 ? 0
                                                                : -1;
      const double xe = X, fe = F;
      const double peak = s > 0 ? xp_ : xn_;
      if (mag == 0) {
        const int to = s > 0 ? P_ : N_;
        BR_ = to;
        const int m = std::abs(to);
        if (m == 1 && p_.n > 1) X = s * p_.x2, F = s * p_.F2;
        if (m == 2 && p_.n == 3) X = s * p_.x3, F = s * p_.F3;
        if (m == 11) X = peak, F = s > 0 ? Fmax_ : Fmin_;
        if ((m == 21 && p_.n > 1) || (m == 31 && p_.n == 3)) YieldedPeak(s, X, F);
        if ((m == 22 && p_.n > 1) || (m == 32 && p_.n == 3)) {
          X = s > 0 ? Apx_ : Anx_, F = s > 0 ? ApF_ : AnF_;
        }
        if (p_.reload != 0 && (m == 21 || m == 22 || m == 31 || m == 32) && Beyond(s, peak, s * p_.x2)) {
          if (Pinched(s, xe, fe, m, x, X, F)) return true;
        }
        const double k = m <= 3 ? p_.k0 * (m == 1 ? p_.a1 : m == 2 ? p_.a2
                                                                   : p_.a3)
                                : Slope(xe, fe, X, F);
        Line(xe, fe, k);
        return true;
      }
      if (mag == 11) {
        BR_ = s;
        Line(xe, fe, p_.k0 * p_.a1);
        X = s * p_.x2, F = s * p_.F2;
        return true;
      }
      if (((mag == 22 || mag == 201 || mag == 202) && p_.n > 1) ||
          ((mag == 32 || mag == 301 || mag == 302) && p_.n == 3)) {
        BR_ = s * (mag == 22 || mag == 32 ? mag - 1 : mag / 100 * 10 + 1);
        YieldedPeak(s, X, F);
        Line(xe, fe, Slope(xe, fe, X, F));
        return true;
      }
      if (((mag == 1 || mag == 21) && p_.n > 1) || (mag == 31 && p_.n == 3 && s * peak <= p_.x3)) {
        BR_ = 2 * s;
        Line(xe, fe, p_.k0 * p_.a2);
        if (Beyond(-s, X, s * p_.x3)) X = s * p_.x3, F = s * p_.F3;
        return true;
      }
      if ((mag == 2 || mag == 31) && p_.n == 3) {
        BR_ = 3 * s;
        Line(xe, fe, p_.k0 * p_.a3);
        return true;
      }
    }
    return false;
  }

  // The pinched line entered at (xe, fe) on side s in place of reloading line m (21, 22, 31, 32)
  // that would aim at (X, F): it aims at a point short of the peak (of the larger peak when the
  // targets come from it), with a slope eased by how far that lies beyond the second break point,
  // unless the eased line would not be the flatter one.
  bool Pinched(int s, double xe, double fe, int m, double xEnd, double& X, double& F) {
    if (!((m == 21 || m == 22) ? p_.n > 1 : p_.n == 3)) return false;
    double xw, Fw;
    if (p_.mirror) {
      xw = s * mx_, Fw = s * mF_;
    } else {
      xw = s > 0 ? xp_ : xn_, Fw = s > 0 ? Fp_ : Fn_;
    }
    const double k = (Fw - fe) / (xw - xe);
    double Kr, Ks;
    if (p_.reload == 1) {
      Kr = k * std::pow(std::fabs(xw / p_.x2), -p_.gamma);
      Ks = p_.beta * Fw / xw;
    } else {
      // Measured from where the unloading towards the other side's peak reached zero force.
      const double xa = s > 0 ? xn_ : xp_, Fa = s > 0 ? Fmin_ : Fmax_, Ka = s > 0 ? Kp_ : Kn_;
      const double xz = xa - Fa / Ka;
      Kr = k * std::pow(std::fabs(xw / (xw - xz)), p_.gamma);
      Ks = p_.beta * (Fw - Fa) / (xw - xa);
    }
    // Back at a turn on the line to the same aim, the eased line's second slope is that line's
    // own: either way the member runs along it to the aim, and only the rounding chooses which.
    // Past the aim within the step, the way through the pinched line aims with the step's end
    // force, so the path shows which way the tie fell.
    if (std::fabs(Ks - k) <= 1e-9 * std::fabs(k)) {
      if (Beyond(s, xEnd, xw)) tie_ = true;
      return false;
    }
    if (Ks <= k || Ks <= Kr) return false;
    double xt = (Kr * xe + Fw - fe - Ks * xw) / (Kr - Ks);
    if (Beyond(xw > 0.0 ? 1 : -1, xt, xw)) xt = xw;
    X = xt, F = fe + Kr * (xt - xe);
    BR_ = s * (m == 21 ? 201 : m == 22 ? 202
                           : m == 31   ? 301
                                       : 302);
    Line(xe, fe, Kr);
    return true;
  }

  Spring80 p_;
  int BR_ = 0, P_ = 1, N_ = -1, S_ = 0, dir_ = 0;
  bool falling_ = false, tie_ = false;
  double K_, x0_ = 0.0, F0_ = 0.0, Tx_, TF_, Qx_, QF_;
  double mx_ = 0.0, mF_ = 0.0;
  double Fmax_ = 0.0, xp_ = 0.0, Fp_ = 0.0, Fmin_ = 0.0, xn_ = 0.0, Fn_ = 0.0;
  double Apx_ = 0.0, ApF_ = 0.0, Anx_ = 0.0, AnF_ = 0.0, Kn_, Kp_;
  double xp0_ = 0.0, fp0_ = 0.0;
};

}  // namespace framelaw
