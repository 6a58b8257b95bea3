// A frame member's restoring force written out on its own, in terms of the force-deformation
// plane: the skeleton, the line the member runs on, the point where that line meets the next
// branch or line on each side, and the peaks. It follows a deformation path step by step; a turn
// falls at the end of the last step, or within the step where the motion at that end stops.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace framelaw {

struct Member {
  double k0, a2, a3, r;  // initial stiffness, branch ratios, rule constant
  double F1, F2, D1, D2;
  bool tri;
};

// Index of a side: 0 positive, 1 negative.
inline int Side(int s) { return s > 0 ? 0 : 1; }
// The value further out on side s.
inline double Out(int s, double a, double b) { return s > 0 ? std::max(a, b) : std::min(a, b); }
// Whether a lies beyond b on side s.
inline bool Beyond(int s, double a, double b) { return s > 0 ? a > b : a < b; }
inline int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1
                                                  : 0; }

// Where the motion at the end of the last step (at x, velocity v, acceleration a) stops within a
// step of length dt: at the time -v / a, taken as 0 when negative or undefined and as dt beyond it.
inline double TurnWithinStep(double x, double v, double a, double dt) {
  double t = -(v / a);
  if (!(t >= 0.0)) t = 0.0;
  if (t > dt) t = dt;
  return x + v * t + a * t * t / 2.0;
}

class Law {
 public:
  Law(int rule, const Member& m) : rule_(rule), m_(m) {
    k_ = m.k0;
    for (int s : {1, -1}) {
      const int i = Side(s);
      enter_[i] = s;
      tf_[i] = s * m.F1;
      tx_[i] = s * m.D1;
      cap_[i] = s * m.F2;
    }
  }

  // One step to x; v and a are the velocity and acceleration at the end of the last step, which
  // place a turn within the step of length dt where that motion stops.
  double Step(double x, double v = 0.0, double a = 0.0, double dt = 0.0) {
    int dir = x > xp_ ? 1 : x < xp_ ? -1
                                    : dir_;
    dir_ = dir;
    if (rule_ == 5) {
      Finish(x, Skeleton(x));
      return fp_;
    }
    // A reversal: the member was on a branch or a reloading line of the side it now leaves.
    if (dir != 0 && Sign(code_) == -dir && Turns(std::abs(code_))) {
      const int s = -dir;
      from_ = code_;
      mv_ = s;
      const double trial = At(x);
      const double xe = TurnWithinStep(xp_, v, a, dt);
      double xr = xp_, Fr = fp_;
      bool met = false;
      if (Beyond(s, xe, xp_)) {
        // The motion went on to xe before it turned: on along the line and whatever it meets.
        for (int guard = 0; guard < 16 && Cross(xe); ++guard) met = true;
        xr = xe, Fr = At(xe);
        Peak(xr, Fr);
      }
      // What it met on the way may be a line it keeps (the elastic line of rule 12). The turning
      // force is bounded by the step's ends on the line it started on; a line met on the way
      // gives it afresh (back on the skeleton from a slip that ended beyond it).
      if (Turns(std::abs(code_))) Reverse(s, xr, met ? Fr : Out(s, Out(s, Fr, trial), fp_));
    }
    mv_ = dir;
    for (int guard = 0; guard < 16 && Cross(x); ++guard) {
    }
    Finish(x, At(x));
    return fp_;
  }

  int code() const { return code_; }
  // A line that falls as it goes out on its side (a reloading line aimed at a point behind its
  // start): the rule's turning-point bounds, written for rising lines, are free there.
  bool falling() const { return falling_; }

 private:
  double At(double x) const { return lf_ + k_ * (x - lx_); }
  void Line(double x, double f, double k) {
    lx_ = x, lf_ = f, k_ = k;
    if (k < 0.0 && m_.a3 > 0.0) falling_ = true;
  }

  double Skeleton(double x) const {
    const double e = std::fabs(x);
    const double f = e <= m_.D1                ? m_.k0 * e
                     : (!m_.tri || e <= m_.D2) ? m_.F1 + m_.k0 * m_.a2 * (e - m_.D1)
                                               : m_.F2 + m_.k0 * m_.a3 * (e - m_.D2);
    return x < 0.0 ? -f : f;
  }

  void Peak(double x, double f) {
    if (x > hiX_) hiX_ = x, hiF_ = f;
    if (x < loX_) loX_ = x, loF_ = f;
    pf_[0] = std::max(pf_[0], f), px_[0] = std::max(px_[0], x);
    pf_[1] = std::min(pf_[1], f), px_[1] = std::min(px_[1], x);
  }
  void Finish(double x, double f) {
    Peak(x, f);
    xp_ = x, fp_ = f;
  }

  // Codes from which a move the other way is a reversal.
  bool Turns(int mag) const {
    switch (rule_) {
      case 4: return mag == 1;
      case 6: return mag == 1 || mag == 2 || mag == 11 || mag == 21;
      case 7:
      case 8: return mag == 1 || mag == 2 || mag == 21;
      case 9: return mag == 1 || mag == 2 || mag == 11 || mag == 21;
      case 10: return mag == 1 || mag == 2 || mag == 11 || mag == 21 || mag == 22;
      case 12: return mag == 1 || mag == 2 || mag == 11 || mag == 21;
      default: return mag == 1 || mag == 2;
    }
  }

  // Degradation ratio of the first degrading trilinear rule, from the peaks.
  double G() const {
    const double P = std::max(pf_[0], m_.F2), D = std::max(px_[0], m_.D2), mm = std::min(pf_[1], -m_.F2),
                 d = std::min(px_[1], -m_.D2);
    return ((P - 2.0 * m_.F1 - mm) / (m_.k0 * m_.a2) + 2.0 * m_.F1 / m_.k0) / (D - d);
  }

  // The member turns back from a branch of side s at the last step's end.
  // The member turns at (xr, Fr) on side s. Fr is no less far out than the line gives at the
  // step's end (which only a line falling against its own side can give), where the rule takes
  // the trial force into the turning force.
  void Reverse(int s, double xr, double FrTrial) {
    const int o = -s, i = Side(s), j = Side(o), mag = std::abs(code_);
    const bool atPoint = rule_ == 2 || rule_ == 3 || rule_ == 12 || rule_ == 13;
    const double Fr = atPoint ? At(xr) : FrTrial;
    code_ = 0;
    switch (rule_) {
      case 1:
        enter_[j] = o;
        enter_[i] = s * mag;
        if (mag == 2) cap_[i] = Fr;
        tf_[i] = Fr, tf_[j] = Fr + o * 2.0 * m_.F1;
        Line(xr, Fr, m_.k0);
        break;
      case 2:
        enter_[j] = o * mag, enter_[i] = s * mag;
        tx_[i] = xr, tf_[i] = Fr, tx_[j] = -xr, tf_[j] = -Fr;
        Line(xr, Fr, Fr / xr);
        break;
      case 3:
        enter_[i] = s * mag;
        tx_[i] = xr, tf_[i] = Fr;
        tx_[j] = Out(o, px_[j], o * m_.D1), tf_[j] = Out(o, pf_[j], o * m_.F1);
        Line(xr, Fr, (tf_[j] - Fr) / (tx_[j] - xr));
        break;
      case 4:
        enter_[i] = s, enter_[j] = 11;
        tx_[i] = xr, tf_[i] = Fr, tx_[j] = xr + o * m_.D1, tf_[j] = Fr + o * m_.F1;
        Line(xr, Fr, m_.k0);
        break;
      case 7:
      case 8:
        enter_[j] = mag == 1 ? o : o * 21;
        enter_[i] = s * mag;
        tf_[i] = Fr;
        if (rule_ == 7) {
          tf_[j] = Fr + o * 2.0 * m_.F1;
          Line(xr, Fr, mag == 1 ? m_.k0 : m_.k0 * G());
        } else {
          tf_[j] = mag == 1 ? -Fr : 0.0;
          Line(xr, Fr, mag == 1 ? Fr / xr : m_.F2 / m_.D2);
        }
        break;
      case 9: {
        enter_[j] = mag == 1 || mag == 11 ? o * 11 : o * 21;
        enter_[i] = s * mag;
        tf_[i] = Fr, tf_[j] = 0.0;
        const bool first = std::abs(enter_[j]) == 11;
        const double Dt = Out(o, px_[j], o * (first ? m_.D1 : m_.D2)), Pt = Out(o, pf_[j], o * (first ? m_.F1 : m_.F2));
        const double S = (Pt - pf_[i]) / (Dt - px_[i]);
        const double h = std::pow(std::fabs(px_[i] / m_.D1), -m_.r);
        Line(xr, Fr, std::max(S, m_.k0 * h));
        break;
      }
      case 10: Reverse10(s, mag, xr, Fr); break;
      case 12: {
        // Elastic over (1 - r) of the first break point, then back parallel to the branch left.
        int here = 0, there = 0;
        if (mag == 1) here = s * 1, there = o * 11;
        if (mag == 2) here = s * 2, there = o * 21;
        if (mag == 11) here = s * 11, there = o * 1;
        if (mag == 21) here = s * 21, there = o * 2;
        enter_[i] = here, enter_[j] = there;
        code_ = mag == 1 || mag == 11 ? 10 : 20;
        tx_[i] = xr, tf_[i] = Fr;
        tx_[j] = xr + o * (1.0 - m_.r) * m_.D1, tf_[j] = Fr + o * (1.0 - m_.r) * m_.F1;
        Line(xr, Fr, m_.k0);
        break;
      }
      case 6: Reverse6(s, s * mag, xr, Fr); break;
      case 13:
        // Elastic to zero force, then the slip.
        enter_[j] = 11, enter_[i] = s * mag;
        tx_[i] = xr, tf_[i] = Fr;
        tx_[j] = xr - Fr / m_.k0, tf_[j] = 0.0;
        Line(xr, Fr, m_.k0);
        break;
    }
  }

  // Where the elastic line from (x, F) meets the line through (X, P) of slope k.
  void Meet(double x, double F, double X, double P, double k, double& xm, double& Fm) const {
    xm = (k * X - P + F - m_.k0 * x) / (k - m_.k0);
    Fm = F + m_.k0 * (xm - x);
  }

  // Rule 6: elastic unloading; where it would pass zero force before meeting the other side's
  // branch line, a slip along the branch's slope to the elastic line through the other side's
  // peak, elastic up to the peak and on along the skeleton.
  void Reverse6(int s, int now, double xr, double Fr) {
    const int o = -s, i = Side(s), j = Side(o), from = std::abs(from_);
    double X, F;
    if (from == 1 || from == 2) {
      const bool first = from == 1;
      Meet(xr, Fr, o * (first ? m_.D1 : m_.D2), o * (first ? m_.F1 : m_.F2), m_.k0 * (first ? m_.a2 : m_.a3), X, F);
      if (s * Fr >= 0.0) F = Out(s, F, 0.0);
      tf_[j] = F;
      if (first) {
        enter_[j] = m_.tri && Beyond(o, px_[j], o * m_.D2) ? 21 * o : o * F < 0.0 ? o
                                                                                  : 11 * o;
      } else {
        enter_[j] = o * F < 0.0 ? 2 * o : 21 * o;
      }
    } else {
      // From a slip line; its own line sets the other side's target, any other keeps it.
      if (std::abs(now) == 11) Meet(xr, Fr, o * m_.D1, o * m_.F1, m_.k0 * m_.a2, X, tf_[j]);
      if (std::abs(now) == 21) Meet(xr, Fr, o * m_.D2, o * m_.F2, m_.k0 * m_.a3, X, tf_[j]);
      tf_[j] = Out(s, tf_[j], 0.0);
      if (std::abs(now) == 11) enter_[j] = tf_[j] == 0.0 ? 11 * o : o;
      if (std::abs(now) == 21) enter_[j] = tf_[j] == 0.0 ? 21 * o : 2 * o;
    }
    enter_[i] = now;
    tf_[i] = Fr;
    Line(xr, Fr, m_.k0);
  }

  // The other side's peak point the slip of side s aims at, at least the first break point.
  void Peak6(int s, double& X, double& F) const {
    const int i = Side(s);
    if (Beyond(s, px_[i], s * m_.D1) || px_[i] == s * m_.D1) {
      X = px_[i], F = pf_[i];
    } else {
      X = s * m_.D1, F = s * m_.F1;
    }
  }

  bool Cross6(double x) {
    const double f = At(x);
    for (int s : {1, -1}) {
      const int i = Side(s), j = Side(-s);
      // A target is reached moving towards it, never from behind.
      if (s != mv_ || !Beyond(s, f, tf_[i])) continue;
      const double fe = tf_[i], xe = lx_ + (fe - lf_) / k_;
      const int e = std::abs(enter_[i]), mag = Sign(code_) == s ? std::abs(code_) : code_ == 0 ? 0
                                                                                               : -1;
      if (mag == 0 && (e == 11 || e == 21)) {
        code_ = enter_[i];
        double Px, PF, X, F;
        Peak6(s, Px, PF);
        const double k = m_.k0 * (e == 11 ? m_.a2 : m_.a3);
        Meet(Px, PF, xe, fe, k, X, F);  // the slip line against the elastic line through the peak
        enter_[i] = 0;
        if (e == 21 && (Beyond(s, X, Px))) {
          // The slip meets the second branch's line before the elastic line: on to branch 1.
          const double ks = k, k2 = m_.k0 * m_.a2;
          X = (k2 * s * m_.D2 - s * m_.F2 + fe - ks * xe) / (k2 - ks);
          F = fe + ks * (X - xe);
          enter_[i] = s;
        }
        tf_[i] = F;
        Line(xe, fe, k);
        return true;
      }
      if (mag == 11 || (mag == 21 && enter_[i] == 0)) {
        // The slip ends on the elastic line through the peak.
        double Px, PF;
        Peak6(s, Px, PF);
        enter_[j] = -s * mag;
        enter_[i] = m_.tri && Beyond(s, px_[i], s * m_.D2) ? 2 * s : s;
        code_ = 0;
        Line(xe, fe, m_.k0);
        tf_[i] = PF;
        tf_[j] = 0.0;
        return true;
      }
      if ((mag == 0 || mag == 21) && enter_[i] == s) {
        code_ = s;
        Line(xe, fe, m_.k0 * m_.a2);
        tf_[i] = s * m_.F2;
        return true;
      }
      if ((m_.tri && mag == 1) || (mag == 0 && enter_[i] == 2 * s)) {
        code_ = 2 * s;
        Line(xe, fe, m_.k0 * m_.a3);
        return true;
      }
    }
    return false;
  }

  // Rule 12: every line ends at a point; the return lines run parallel to the skeleton moved in
  // by (1 - r) of the first break point and regain the elastic line at r times it.
  bool Cross12(double x) {
    for (int s : {1, -1}) {
      const int i = Side(s), o = -s;
      if (!Beyond(s, x, tx_[i])) continue;
      const double xe = tx_[i], fe = tf_[i];
      const double q = 1.0 - m_.r;
      if (code_ == 20) {
        code_ = enter_[i];
        Line(xe, fe, m_.k0 * m_.a3);
        if (std::abs(code_) == 21) tx_[i] = s * (q * m_.D1 - m_.D2), tf_[i] = s * (q * m_.F1 - m_.F2);
        return true;
      }
      if (code_ == s * 21) {
        code_ = s * 11;
        Line(xe, fe, m_.k0 * m_.a2);
        tx_[i] = o * m_.r * m_.D1, tf_[i] = o * m_.r * m_.F1;
        return true;
      }
      if (code_ == 10) {
        code_ = enter_[i];
        Line(xe, fe, m_.k0 * m_.a2);
        if (std::abs(code_) == 11) tx_[i] = o * m_.r * m_.D1, tf_[i] = o * m_.r * m_.F1;
        if (std::abs(code_) == 1 && m_.tri) tx_[i] = s * m_.D2, tf_[i] = s * m_.F2;
        return true;
      }
      if (code_ == s * 11) {
        code_ = 0;
        Line(xe, fe, m_.k0);
        tx_[0] = m_.D1, tf_[0] = m_.F1, tx_[1] = -m_.D1, tf_[1] = -m_.F1;
        return true;
      }
      if (code_ == 0) {
        code_ = s;
        Line(xe, fe, m_.k0 * m_.a2);
        if (m_.tri) tx_[i] = s * m_.D2, tf_[i] = s * m_.F2;
        return true;
      }
      if (m_.tri && code_ == s) {
        code_ = 2 * s;
        Line(xe, fe, m_.k0 * m_.a3);
        return true;
      }
    }
    return false;
  }

  // Rule 13: elastic to zero force, a slip at zero force to where the elastic line through the
  // point of the largest deformation on the other side reaches zero, elastic up to that point.
  bool Cross13(double x) {
    for (int s : {1, -1}) {
      const int i = Side(s), j = Side(-s);
      if (m_.tri && code_ == 2 * s && Beyond(-s, At(x), 0.0)) {
        // A softening third branch stops at zero force.
        Line(s * (m_.D2 - m_.F2 / (m_.k0 * m_.a3)), 0.0, 0.0);
        return true;
      }
      if (!Beyond(s, x, tx_[i])) continue;
      const double xe = tx_[i], fe = tf_[i];
      if (code_ == 0) {
        code_ = enter_[i];
        const int mag = std::abs(code_);
        if (mag == 1) {
          Line(xe, fe, m_.k0 * m_.a2);
          tx_[i] = s * m_.D2, tf_[i] = s * m_.F2;
        } else if (mag == 2) {
          Line(xe, fe, m_.k0 * m_.a3);
        } else {
          Line(xe, fe, 0.0);
          tx_[0] = std::max(hiX_ - hiF_ / m_.k0, 0.0), tf_[0] = 0.0;
          tx_[1] = std::min(loX_ - loF_ / m_.k0, 0.0), tf_[1] = 0.0;
        }
        return true;
      }
      if (m_.tri && code_ == s) {
        code_ = 2 * s;
        Line(xe, fe, m_.k0 * m_.a3);
        return true;
      }
      if (code_ == 11) {
        // The slip ends; elastic towards the point of the largest deformation on this side.
        code_ = 0;
        const double X = s > 0 ? hiX_ : loX_, F = s > 0 ? hiF_ : loF_;
        enter_[i] = !m_.tri || !Beyond(s, X, s * m_.D2) ? s : 2 * s;
        enter_[j] = 11;
        Line(xe, 0.0, m_.k0);
        if (Beyond(s, X, s * m_.D1)) {
          tx_[i] = X, tf_[i] = F;
        } else {
          tx_[i] = s * m_.D1, tf_[i] = s * m_.F1;
        }
        tx_[j] = xe, tf_[j] = 0.0;
        return true;
      }
    }
    return false;
  }

  // The fourth degrading trilinear rule: the unloading depends on how far the other side has
  // gone (c), each side keeps its unloading stiffness and its last turn on a yielded reloading
  // line, and the side that yielded last sends the other one back to that turn.
  void Reverse10(int s, int mag, double xr, double Fr) {
    const int o = -s, i = Side(s), j = Side(o);
    const int c = m_.tri && Beyond(o, px_[j], o * m_.D2) ? 2 : Beyond(o, px_[j], o * m_.D1) ? 1
                                                                                            : 0;
    const double ks = (m_.F1 + m_.F2) / (m_.D1 + m_.D2);
    switch (mag) {
      case 1:
        if (c < 2) enter_[j] = c == 0 ? o : o * 11;
        enter_[i] = s;
        break;
      case 2:
        enter_[j] = o * 21, enter_[i] = s * 2, last_ = o;
        break;
      case 11: enter_[j] = o * 11, enter_[i] = s * 11; break;
      case 21:
        enter_[j] = last_ == o ? o * 22 : o * 21, enter_[i] = s * 21;
        break;
      case 22: enter_[j] = o * 22, enter_[i] = s * 22; break;
    }
    const int back = std::abs(enter_[i]);
    tf_[i] = Fr;
    tf_[j] = (back == 1 || back == 2) && c == 0 ? o * m_.F1 : 0.0;
    double k;
    if (back == 1) {
      k = (o * m_.F1 - Fr) / (o * m_.D1 - xr);
      if (c == 1) k = std::min(k, unload_[j]);
    } else if (back == 2) {
      k = std::max((pf_[j] - Fr) / (px_[j] - xr), ks * std::pow(std::fabs(px_[i] / m_.D2), -m_.r));
    } else {
      k = unload_[i];
    }
    Line(xr, Fr, k);
    if (back == 21) turnF_[i] = Fr, turnX_[i] = xr;
    if (back == 2) unload_[j] = c == 0 ? ks : k;
    if (back == 1 || back == 2) unload_[i] = k;
  }

  // One crossing of the end of the present line, if the step's end lies beyond it.
  bool Cross(double x) {
    if (rule_ == 6) return Cross6(x);
    if (rule_ == 12) return Cross12(x);
    if (rule_ == 13) return Cross13(x);
    const double f = At(x);
    const bool points = rule_ == 2 || rule_ == 3 || rule_ == 4;
    for (int s : {1, -1}) {
      const int i = Side(s);
      const bool past = points ? Beyond(s, x, tx_[i]) : Beyond(s, f, tf_[i]);
      if (!past) continue;
      const int mag = Sign(code_) == s ? std::abs(code_) : code_ == 0 ? 0
                                                                      : -1;
      if (rule_ == 4) {
        if (code_ == 0) {
          Enter(s, enter_[i]);
          return true;
        }
        if (code_ == 11) {
          // The slip ends at its target point, whatever the force on the slip line was.
          const double xs = tx_[i], Fs = tf_[i];
          code_ = 0;
          enter_[i] = s;
          enter_[Side(-s)] = 11;
          tx_[i] = xs + s * m_.D1, tf_[i] = Fs + s * m_.F1;
          tx_[Side(-s)] = xs, tf_[Side(-s)] = Fs;
          Line(xs, Fs, m_.k0);
          return true;
        }
        continue;
      }
      if (mag == 0) {
        Enter(s, enter_[i]);
        return true;
      }
      if ((rule_ == 9 || rule_ == 10) && mag == 11) {
        Enter(s, s);
        if (rule_ == 10) tf_[i] = s * m_.F2;
        return true;
      }
      if (rule_ == 10 && m_.tri && mag == 22) {
        const double fe = tf_[i], xe = lx_ + (fe - lf_) / k_;
        code_ = 21 * s;
        tf_[i] = Out(s, pf_[i], s * m_.F2);
        Line(xe, fe, reload21_[i]);
        return true;
      }
      if (m_.tri && (mag == 1 || mag == 21)) {
        Enter(s, 2 * s);
        return true;
      }
    }
    return false;
  }

  // Enters the branch or line of code c on side s where the present line reaches its end there.
  void Enter(int s, int c) {
    const int i = Side(s), mag = std::abs(c);
    const bool points = rule_ == 2 || rule_ == 3 || rule_ == 4;
    const double fe = tf_[i], xe = points ? tx_[i] : lx_ + (fe - lf_) / k_;
    code_ = c;
    if (rule_ == 4) {
      Line(xe, fe, m_.k0 * m_.a2);
      if (c == 11) {
        // Short of the largest excursions reached before: the step's end is not reached yet.
        tx_[0] = std::max(px_[0], m_.D1) - m_.D1, tf_[0] = std::max(pf_[0], m_.F1) - m_.F1;
        tx_[1] = std::min(px_[1], -m_.D1) + m_.D1, tf_[1] = std::min(pf_[1], -m_.F1) + m_.F1;
      }
      return;
    }
    if (mag == 1) {
      Line(xe, fe, m_.k0 * m_.a2);
      if (m_.tri) {
        switch (rule_) {
          case 1: {
            const double t = Out(-s, fe + s * 2.0 * (m_.F2 - m_.F1), cap_[i]);
            tf_[i] = cap_[i] = t;
            break;
          }
          case 7: tf_[i] = Out(s, pf_[i], s * m_.F2); break;
          default: tf_[i] = s * m_.F2, tx_[i] = s * m_.D2;
        }
      }
    } else if (mag == 2) {
      Line(xe, fe, m_.k0 * m_.a3);
    } else if (rule_ == 10) {
      // 11 towards the peak as it stands, 21 towards the peak beyond the second break point, 22
      // towards the last turn on the yielded reloading line.
      if (mag == 11) tx_[i] = px_[i], tf_[i] = pf_[i];
      if (mag == 21) tx_[i] = Out(s, px_[i], s * m_.D2), tf_[i] = Out(s, pf_[i], s * m_.F2);
      if (mag == 22) tx_[i] = turnX_[i], tf_[i] = turnF_[i];
      Line(xe, fe, (tf_[i] - fe) / (tx_[i] - xe));
      if (mag == 21) reload21_[i] = k_;
    } else if (rule_ == 7) {  // 21
      Line(xe, fe, m_.k0 * m_.a2 * G());
      tf_[i] = Out(s, pf_[i], s * m_.F2);
    } else {  // 11 or 21: towards the peak point, at least the first or the second break point
      const bool first = mag == 11;
      tx_[i] = Out(s, px_[i], s * (first ? m_.D1 : m_.D2));
      tf_[i] = Out(s, pf_[i], s * (first ? m_.F1 : m_.F2));
      Line(xe, fe, (tf_[i] - fe) / (tx_[i] - xe));
    }
  }

  int rule_;
  Member m_;
  int code_ = 0, dir_ = 0, last_ = 0, from_ = 0, mv_ = 0;
  bool falling_ = false;
  double hiX_ = 0.0, hiF_ = 0.0, loX_ = 0.0, loF_ = 0.0;  // points of the largest and smallest deformation
  double turnF_[2] = {0.0, 0.0}, turnX_[2] = {0.0, 0.0}, unload_[2] = {0.0, 0.0}, reload21_[2] = {0.0, 0.0};
  int enter_[2];
  double tf_[2], tx_[2], cap_[2];
  double pf_[2] = {0.0, 0.0}, px_[2] = {0.0, 0.0};
  double lx_ = 0.0, lf_ = 0.0, k_ = 0.0, xp_ = 0.0, fp_ = 0.0;
};

// Random member values, none of them 0 or 1; the break deformations follow the forces.

// A cyclic path in steps, with D1 the first break deformation and reach the last one: amplitudes that grow, shrink and jump, small reversals inside loops,
// runs that stay on one side; steps of uneven length ending exactly at each turning point.
inline std::vector<double> RandomPath(std::mt19937& g, double D1, double reach) {
  auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  std::vector<double> turns;
  double amplitude = u(0.3, 1.5) * D1, x = 0.0;
  int side = g() % 2 ? 1 : -1;
  const int n = 8 + g() % 14;
  for (int k = 0; k < n; ++k) {
    const int kind = g() % 6;
    double target;
    if (kind == 0) {
      target = x - Sign(x > 0.0 ? 1 : -1) * u(0.05, 0.8) * D1;  // a small reversal inside a loop
    } else if (kind == 1) {
      target = side * u(0.1, 0.9) * std::fabs(x);  // back short of zero
    } else {
      amplitude = kind == 2   ? amplitude * u(1.1, 1.8)
                  : kind == 3 ? amplitude * u(0.4, 0.9)
                              : u(0.2, 4.0) * reach;
      target = side * amplitude;
      side = -side;
    }
    turns.push_back(target);
    x = target;
  }
  std::vector<double> path;
  x = 0.0;
  for (double t : turns) {
    while (std::fabs(t - x) > 1e-12) {
      // Mostly short steps, now and then one across several break points.
      const double h = (g() % 10 == 0 ? u(0.5, 3.0) : u(0.02, 0.35)) * D1;
      x = std::fabs(t - x) <= h ? t : x + (t > x ? h : -h);
      path.push_back(x);
    }
  }
  return path;
}

// The motion handed to the rule at the end of each step of a path: none (a still path), or on
// every other path a velocity of the step's rate times a factor from -0.5 to 1.5 and an
// acceleration slowing it, which puts a turn within the step where that motion stops (at most a
// step's length on).
class StepMotion {
 public:
  StepMotion(bool moving, std::uint32_t seed, double dt) : moving_(moving), g_(seed), dt_(dt) {}
  // Velocity and acceleration at the end of step i of `path`.
  void At(const std::vector<double>& path, std::size_t i, double& v, double& a) {
    v = a = 0.0;
    if (!moving_) return;
    const double rate = (path[i] - (i > 0 ? path[i - 1] : 0.0)) / dt_;
    v = rate * std::uniform_real_distribution<double>(-0.5, 1.5)(g_);
    a = -v / dt_ * std::uniform_real_distribution<double>(0.3, 4.0)(g_);
  }

 private:
  bool moving_;
  std::mt19937 g_;
  double dt_;
};

}  // namespace framelaw
