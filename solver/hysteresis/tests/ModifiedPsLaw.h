// The pinching frame member (modified PS) written out on its own, side by side with the other
// frame laws: the skeleton, the line the member runs on, the point where that line ends on each
// side and the branch or line entered there, the peaks, and the pinching point an unloading line
// aims at before yielding. Both sides are written once, for a side s (+1 or -1).
#pragma once

#include <algorithm>
#include <cmath>

#include "FrameRuleLaw.h"

namespace framelaw {

class ModifiedPsLaw {
 public:
  // Codes of the lines: 0 elastic, 10 and 20 unloading towards the pinching point (before and
  // after the third branch), ±11 and ±21 reloading towards the peak, ±1 and ±2 the branches.
  explicit ModifiedPsLaw(const Member& m) : m_(m) {
    k_ = m.k0;
    for (int s : {1, -1}) {
      const int i = Side(s);
      enter_[i] = s;
      tx_[i] = s * m.D1, tf_[i] = s * m.F1;
    }
  }

  double Step(double x, double v = 0.0, double a = 0.0, double dt = 0.0) {
    const int dir = x > xp_ ? 1 : x < xp_ ? -1
                                          : dir_;
    dir_ = dir;
    double f = At(x);
    // A turn at the end of a branch or a reloading line of the side the member now leaves.
    const int s = -dir;
    if (dir != 0 && (code_ == s || code_ == 2 * s || code_ == 11 * s || code_ == 21 * s)) {
      double xr = TurnWithinStep(xp_, v, a, dt);
      xr = s > 0 ? std::max({xr, x, xp_}) : std::min({xr, x, xp_});
      Turn(s, xr, fp_ + k_ * (xr - xp_));
      f = At(x);
    }
    // The ends of lines, each passed at most once in a step, the positive side first.
    for (int t : {1, -1}) {
      const int i = Side(t);
      const double P = pf_[i], D = px_[i];
      if (Beyond(t, x, tx_[i]) && code_ == 0 && (enter_[i] == 10 || enter_[i] == 20)) {
        // On from the pinching point's line towards the peak of this side.
        Enter(t, enter_[i], (P - tf_[i]) / (D - tx_[i]));
        enter_[i] = t, enter_[1 - i] = 0;
        tx_[1 - i] = lx_, tf_[1 - i] = lf_;
        tx_[i] = D, tf_[i] = P;
      }
      if (Beyond(t, x, tx_[i]) && enter_[i] == 0 && (code_ == 10 || code_ == 20)) {
        // At the pinching point: elastic down to zero force.
        const int from = code_;
        Enter(t, 0, m_.k0);
        enter_[i] = t * (from == 10 ? 11 : 21), enter_[1 - i] = from;
        tx_[1 - i] = lx_, tf_[1 - i] = lf_;
        tx_[i] = lx_ + t * std::fabs(lf_) / m_.k0, tf_[i] = 0.0;
      }
      if (Beyond(t, x, tx_[i]) && (enter_[i] == 11 * t || enter_[i] == 21 * t) &&
          (code_ == 20 || code_ == 0 || code_ == 10)) {
        // Reloading towards the peak, at least the first break point.
        const double Dt = Out(t, D, t * m_.D1), Pt = Out(t, P, t * m_.F1);
        Enter(t, enter_[i], (Pt - tf_[i]) / (Dt - tx_[i]));
        enter_[i] = !m_.tri || !Beyond(t, D, t * m_.D2) ? t : 2 * t;
        if (enter_[i] == t) {
          double Dp, Fp, X, F;
          Pinch(Dt, Pt, Dp, Fp);
          Meet(t * Dp, t * Fp, m_.k0, lx_, lf_, k_, X, F);
          flag_ = Beyond(-t, X, t * Dp) ? 1 : 0;
        }
        tx_[i] = Dt, tf_[i] = Pt;
      }
      if (Beyond(t, x, tx_[i]) && enter_[i] == t &&
          (code_ == 21 * t || code_ == 20 || code_ == 11 * t || code_ == 0 || code_ == 10)) {
        Enter(t, t, m_.k0 * m_.a2);
        tx_[i] = t * m_.D2, tf_[i] = t * m_.F2;
      }
      if (m_.tri && Beyond(t, x, tx_[i]) &&
          (code_ == t || ((code_ == 21 * t || code_ == 0 || code_ == 11 * t) && enter_[i] == 2 * t))) {
        Enter(t, 2 * t, m_.k0 * m_.a3);
      }
    }
    f = At(x);
    pf_[0] = std::max(pf_[0], f), px_[0] = std::max(px_[0], x);
    pf_[1] = std::min(pf_[1], f), px_[1] = std::min(px_[1], x);
    xp_ = x, fp_ = f;
    return f;
  }

  int code() const { return code_; }
  bool falling() const { return false; }

 private:
  double At(double x) const { return lf_ + k_ * (x - lx_); }

  // Enters the line of code c at the end of the present one on the side it moves to.
  void Enter(int t, int c, double k) {
    const int i = Side(t);
    lx_ = tx_[i], lf_ = tf_[i], k_ = k;
    code_ = c;
  }

  // The pinching point of a turning point (xt, Ft), as magnitudes.
  void Pinch(double xt, double Ft, double& Dp, double& Fp) const {
    const double sec = std::fabs(Ft / xt);
    const double ku = (1.0 - m_.r) * (m_.k0 - sec) + sec;
    Fp = 0.8 * m_.r * m_.F1;
    Dp = Fp / m_.k0 + (std::fabs(xt) - std::fabs(Ft) / ku);
  }

  // The unloading stiffness after the deformation u has passed the second break point.
  double Kd(double u) const {
    const double ky = m_.F2 / m_.D2;
    return (m_.r * m_.D2 / u + 1.0 - m_.r) * ((1.0 - m_.r) * (m_.k0 - ky) + ky);
  }

  static void Meet(double x1, double F1, double k1, double x2, double F2, double k2, double& x, double& F) {
    x = F = 0.0;
    if (k2 - k1 == 0.0) return;
    x = (k2 * x2 + F1 - F2 - k1 * x1) / (k2 - k1);
    F = F1 + k1 * (k2 * x1 - k2 * x2 - F1 + F2) / (k1 - k2);
  }

  // The turn at (xr, Fr) from a branch or reloading line of side s.
  void Turn(int s, double xr, double Fr) {
    const int i = Side(s), j = Side(-s), o = -s;
    // The peak of this side as it stood before the turn.
    const double Dst = px_[i], Pst = pf_[i];
    double k = m_.k0;
    int next = 0;
    // What the turn passed on the way: the end of its own line, then the second break point.
    auto pass = [&](int c, double kc) {
      Fr = tf_[i] + kc * (xr - tx_[i]);
      k_ = kc;
      code_ = c;
    };
    if (code_ == s) {
      if (m_.tri && Beyond(s, xr, tx_[i])) pass(2 * s, m_.k0 * m_.a3);
      double Dp, Fp;
      Pinch(xr, Fr, Dp, Fp);
      next = 10;
      enter_[j] = 0;
      k = (std::fabs(Fr) - Fp) / (std::fabs(xr) - Dp);
      tx_[j] = s * Dp, tf_[j] = s * Fp;
    } else if (code_ == 2 * s) {
      next = 0;
      enter_[j] = o * 21, enter_[i] = 2 * s;
      k = Kd(std::fabs(xr));
      tx_[j] = xr + o * std::fabs(Fr) / k, tf_[j] = 0.0;
    } else {
      const bool first = code_ == 11 * s;
      if (Beyond(s, xr, tx_[i])) {
        if (first) {
          pass(s, m_.k0 * m_.a2);
          tx_[i] = s * m_.D2, tf_[i] = s * m_.F2;
        } else {
          const int c = enter_[i];
          pass(c, m_.k0 * (std::abs(c) == 1 ? m_.a2 : m_.a3));
          if (std::abs(c) == 1) tx_[i] = s * m_.D2, tf_[i] = s * m_.F2;
        }
        if (m_.tri && code_ == s && Beyond(s, xr, tx_[i])) pass(2 * s, m_.k0 * m_.a3);
      }
      enter_[i] = code_;
      const bool yielded = Beyond(s, Dst, s * m_.D1);
      const bool past2 = m_.tri && Beyond(s, Dst, s * m_.D2);
      const bool pinch = first ? yielded && !past2 : yielded && !Beyond(s, Dst, s * m_.D2);
      double Dp = 0.0, Fp = 0.0, Xz = 0.0;
      next = 0;
      if (pinch) {
        Pinch(Out(s, Dst, s * m_.D1), Out(s, Pst, s * m_.F1), Dp, Fp);
        double X, F;
        Meet(s * Dp, s * Fp, m_.k0, xr, Fr, k_, X, F);
        next = Beyond(o, xr, X) ? 0 : first ? 10
                                            : 20;
        Xz = s * (Dp - Fp / m_.k0);
      }
      const int reload = first ? 11 : 21;
      if (next == 0) {
        enter_[j] = o * reload;
        k = past2 ? Kd(std::fabs(Dst)) : m_.k0;
        tx_[j] = xr + o * std::fabs(Fr / k), tf_[j] = 0.0;
      } else {
        enter_[j] = flag_ == 0 ? 0 : o * reload;
        if (flag_ == 0) {
          k = (std::fabs(Fr) - Fp) / (std::fabs(xr) - Dp);
          tx_[j] = s * Dp, tf_[j] = s * Fp;
        } else {
          k = std::fabs(Fr) / (std::fabs(xr) - std::fabs(Xz));
          tx_[j] = Xz, tf_[j] = 0.0;
        }
      }
    }
    code_ = next;
    tx_[i] = xr, tf_[i] = Fr;
    if (s > 0) {
      pf_[0] = std::max(pf_[0], Fr), px_[0] = std::max(px_[0], xr);
    } else {
      pf_[1] = std::min(pf_[1], Fr), px_[1] = std::min(px_[1], xr);
    }
    lx_ = xr, lf_ = Fr, k_ = k;
  }

  Member m_;
  int code_ = 0, dir_ = 0, flag_ = 0;
  int enter_[2];
  double tx_[2], tf_[2];
  double pf_[2] = {0.0, 0.0}, px_[2] = {0.0, 0.0};
  double lx_ = 0.0, lf_ = 0.0, k_ = 0.0, xp_ = 0.0, fp_ = 0.0;
};

}  // namespace framelaw
