/*
 * Advances a spring with a symmetric skeleton of one to three straight segments by one time step.
 * RunModel80 gathers the parameters and calls UpdateModel80Core, which builds a Model80Step on the
 * state, handles a reversal if the direction contradicts the current branch, and then lets Advance
 * carry the element over the corners it passed. The current branch is a line from an origin
 * towards a target; passing the target selects the next line. What must last between steps lives
 * in HysteresisState, while the mirrored peak and the running force extremes last for one step.
 */
#include "hysteresis/Model80.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "SpringDriverCommon.h"

namespace hyst {

// Gives the larger of the two excursions as a point on the positive side; a tie goes to xp. xp =
// 3, xn = -5 and Fn = -40 give mx = 5 and mF = 40.
void MirrorPeak(double xp, double Fp, double xn, double Fn, double& mx, double& mF) {
  if (xp >= -xn) {
    mx = xp;
    mF = Fp;
  } else {
    mx = -xn;
    mF = -Fn;
  }
}

namespace {

// Slope between two points; where their deformations coincide (or the quotient is not a
// number) the slope in force stays as it was.
double SlopeOr(double dF, double dx, double keep) {
  if (dx == 0.0) return keep;
  const double q = dF / dx;
  return std::isfinite(q) ? q : keep;
}

// Deformation where the line through (x0, F0) of slope K reaches force F; a flat line has no
// such point and stays at x0.
double Reach(double x0, double F0, double K, double F) {
  if (K == 0.0) return x0;
  const double x = x0 + (F - F0) / K;
  return std::isfinite(x) ? x : x0;
}

// Intersects the line of slope Kr through (xo, Fo) with the line of slope Ks through (xw, Fw). The
// callers have already turned away Ks <= Kr, which keeps the divisor from being zero.
void PinchTarget(double xo, double Fo, double xw, double Fw, double Kr, double Ks, double& xt, double& Ft) {
  xt = (Kr * xo + Fw - Fo - Ks * xw) / (Kr - Ks);
  // Not beyond the aim point in the direction of its sign.
  if (xw >= 0.0 ? xt > xw : xt < xw) xt = xw;
  Ft = Fo + Kr * (xt - xo);
}

}  // namespace

// Reloads in two lines: a soft one of slope Kr up to (xt, Ft), then a steeper one to the aim point
// (xw, Fw). From the origin to (4, 8) with x2 = 2, gamma = 1 and beta = 1.5, k is 2, Kr is 1 and
// Ks is 3, so the lines meet at (2, 2).
void Unload2(double xo, double Fo, double xw, double Fw, double x2, double gamma, double beta, std::int16_t& flag,
             double& Kr, double& Ks, double& xt, double& Ft) {
  const double k = (Fw - Fo) / (xw - xo);
  Kr = k * std::pow(std::fabs(xw / x2), -gamma);
  Ks = beta * Fw / xw;
  // A second line no steeper than the direct one leaves no room for a pinch; flag = 1 then returns
  // the direct line, while flag = 0 marks a pinch.
  if (Ks <= k || Ks <= Kr) {
    flag = 1;
    Kr = Ks = k;
    xt = xw;
    Ft = Fw;
    return;
  }
  flag = 0;
  PinchTarget(xo, Fo, xw, Fw, Kr, Ks, xt, Ft);
}

// Differs from Unload2 in its reference: (xa, Fa) is the extreme of the opposite side, and xz is
// where the line of slope Ka through it meets zero force. With xa = -4, Fa = -8, Ka = 4 and xw =
// 4, xz is -2 and the factor 4 / 6, so gamma = 1 lowers k by a third.
void Unload3(double xa, double Fa, double Ka, double xo, double Fo, double xw, double Fw, double gamma, double beta,
             std::int16_t& flag, double& Kr, double& Ks, double& xt, double& Ft) {
  const double xz = xa - Fa / Ka;
  const double k = (Fw - Fo) / (xw - xo);
  Kr = k * std::pow(std::fabs(xw / (xw - xz)), gamma);
  Ks = beta * (Fw - Fa) / (xw - xa);
  if (Ks <= k || Ks <= Kr) {
    flag = 1;
    Kr = Ks = k;
    xt = xw;
    Ft = Fw;
    return;
  }
  flag = 0;
  PinchTarget(xo, Fo, xw, Fw, Kr, Ks, xt, Ft);
}

namespace {

// Codes in BR() carry the side in their sign. 1, 2 and 3 are the skeleton segments, 11 heads for a
// peak on segment 1, 21 and 31 for the peak, 22 and 32 for the stored turn, and 201, 202, 301 and
// 302 are pinched lines. 0 is the line after a reversal, which leads to P() beyond Tx() and back
// to N() beyond Qx().
class Model80Step {
 public:
  Model80Step(const Model80Parameters& p, HysteresisState& s) : p_(p), s_(s) {
    MirrorPeak(xp(), Fp(), xn(), Fn(), mx_, mF_);
  }

  void ReverseToPositive(std::int16_t& L, double dt);
  void ReverseToNegative(std::int16_t& L, double dt);
  void Advance(std::int16_t& L);

 private:
  std::int16_t& BR() { return s_.I(kBranchCode); }
  std::int16_t& P() { return s_.I(kPositiveNextBranch); }
  std::int16_t& N() { return s_.I(kNegativeNextBranch); }
  std::int16_t& S() { return s_.I(19); }
  double& K() { return s_.R(kTangentStiffness); }
  double& TF() { return s_.R(kPositiveTargetForce); }
  double& Tx() { return s_.R(kPositiveTargetDeformation); }
  double& QF() { return s_.R(kNegativeTargetForce); }
  double& Qx() { return s_.R(kNegativeTargetDeformation); }
  double& Fmax() { return s_.R(kMaxForce); }
  double& xp() { return s_.R(kMaxDeformation); }
  double& Fmin() { return s_.R(kMinForce); }
  double& xn() { return s_.R(kMinDeformation); }
  // Turning point of the last reversal from branch 21 or 31; the Am pair holds the same for -21
  // and -31. Branches 22 and 32 and their mirrors aim at these points.
  double& ApF() { return s_.R(31); }
  double& Apx() { return s_.R(32); }
  double& AmF() { return s_.R(33); }
  double& Amx() { return s_.R(34); }
  // Unloading stiffnesses kept from turns off the skeleton, Kn towards the negative side and Kp
  // towards the positive; inner loops reuse them.
  double& Kn() { return s_.R(35); }
  double& Kp() { return s_.R(36); }
  double& Fp() { return s_.R(37); }
  double& Fn() { return s_.R(38); }
  double& x0() { return s_.R(kOriginDeformation); }
  double& F0() { return s_.R(kOriginForce); }
  double x() const { return s_.R(kDeformation); }
  double& F() { return s_.R(kForce); }

  void SetT(double x, double F) {
    Tx() = x;
    TF() = F;
  }
  void SetQ(double x, double F) {
    Qx() = x;
    QF() = F;
  }
  void SetOrigin(double x, double F) {
    x0() = x;
    F0() = F;
  }
  // The branch of stiffness k from the origin; the force at the end of the step on it.
  void Line(double k) {
    // The force is computed afresh from the origin, so when several corners fall in one step only
    // the last line's force remains.
    K() = k;
    s_.R(kStiffnessRatio) = k / p_.k0;
    F() = F0() + k * (x() - x0());
  }
  // Must follow a change of a peak in a reversal, since targets and pinches read this copy in mode
  // 1. Advance does not refresh it, so its targets rest on the peaks from before its own move.
  void Remirror() { MirrorPeak(xp(), Fp(), xn(), Fn(), mx_, mF_); }

  // Reloading targets without a pinch.
  void PositivePeakTargetOnCatchUp(double& x, double& F) {
    if (p_.peakMode == 1) {
      x = mx_;
      F = mF_;
    } else {
      x = std::max(xp(), p_.x2);
      F = xp() >= p_.x2 ? Fp() : p_.F2;
    }
  }
  void NegativePeakTargetOnCatchUp(double& x, double& F) {
    if (p_.peakMode == 1) {
      x = -mx_;
      F = -mF_;
    } else {
      x = std::min(-p_.x2, xn());
      F = xn() <= -p_.x2 ? Fn() : -p_.F2;
    }
  }
  // Unlike the catch-up form, this one chooses the force by the largest force so far and not by
  // the deformation. The two part when Fmax() has reached F2 while xp() is still short of x2, so
  // they are not interchangeable.
  void PositivePeakTarget(double& x, double& F) {
    if (p_.peakMode == 1) {
      x = mx_;
      F = mF_;
    } else {
      x = std::max(p_.x2, xp());
      F = p_.F2 <= Fmax() ? Fp() : p_.F2;
    }
  }
  void NegativePeakTarget(double& x, double& F) {
    if (p_.peakMode == 1) {
      x = -mx_;
      F = -mF_;
    } else {
      x = std::min(-p_.x2, xn());
      F = Fmin() <= -p_.F2 ? Fn() : -p_.F2;
    }
  }
  bool Pinched(bool positive) {
    return (p_.reloadMode == 1 || p_.reloadMode == 2) && (positive ? xp() > p_.x2 : xn() < -p_.x2);
  }
  // The pinched choice from the current origin towards the aim point of the side.
  std::int16_t Pinch(bool positive, double& Kr, double& xt, double& Ft) {
    double wx, wF;
    if (positive) {
      wx = p_.peakMode == 1 ? mx_ : xp();
      wF = p_.peakMode == 1 ? mF_ : Fp();
    } else {
      wx = p_.peakMode == 1 ? -mx_ : xn();
      wF = p_.peakMode == 1 ? -mF_ : Fn();
    }
    std::int16_t flag = 1;
    double Ks = 0.0;
    if (p_.reloadMode == 1) {
      Unload2(x0(), F0(), wx, wF, p_.x2, p_.gamma, p_.beta, flag, Kr, Ks, xt, Ft);
    } else if (positive) {
      Unload3(xn(), Fmin(), Kp(), x0(), F0(), wx, wF, p_.gamma, p_.beta, flag, Kr, Ks, xt, Ft);
    } else {
      Unload3(xp(), Fmax(), Kn(), x0(), F0(), wx, wF, p_.gamma, p_.beta, flag, Kr, Ks, xt, Ft);
    }
    return flag;
  }
  // Running extremes and the peak forces after an event of one side.
  void AfterEvent(bool positive, bool withOrigin) {
    // Fmax() and Fmin() stay untouched until Advance ends, so each call starts again from them and
    // drops the force of a line already left. withOrigin also counts the corner, which holds the
    // extreme force when the new segment falls.
    if (positive) {
      Fplus_ = std::max(Fmax(), F());
      if (withOrigin) Fplus_ = std::max(Fplus_, F0());
    } else {
      Fminus_ = std::min(Fmin(), F());
      if (withOrigin) Fminus_ = std::min(Fminus_, F0());
    }
    if (x() > xp()) Fp() = F();
    if (x() < xn()) Fn() = F();
  }

  const Model80Parameters& p_;
  HysteresisState& s_;
  double mx_ = 0.0, mF_ = 0.0;
  double Fplus_ = 0.0, Fminus_ = 0.0;
};

bool IsOneOf(std::int16_t v, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), v) != codes.end();
}

// Turns a negative branch into a line towards the positive side. It first moves the turning point
// onto the branch really reached, then picks the next branches, extends the negative peak, and
// last sets stiffness and targets; the stiffness reads the extended peak, so the order counts.
void Model80Step::ReverseToPositive(std::int16_t& L, double dt) {
  L = 1;
  int c = 0;
  if (p_.n >= 1 && xp() > p_.x1) c = 1;
  if (p_.n >= 2 && xp() > p_.x2) c = 2;
  double xr = 0.0, Fr = 0.0;
  LocateVelocityReversal(dt, s_.R(kPreviousDeformationAcceleration), s_.R(kPreviousDeformationVelocity),
                         s_.R(kPreviousDeformation), s_.R(kPreviousForce), K(), xr, Fr);
  // The smallest of the located, current and previous values keeps the turning point at least as
  // far out as both ends of the step.
  SetOrigin(std::min(std::min(xr, x()), s_.R(kPreviousDeformation)), std::min(std::min(Fr, F()), s_.R(kPreviousForce)));

  // Catch-ups: the reversal point lies beyond the negative target, so the element had passed
  // it before turning.
  auto fromQ = [this](double k) { F0() = QF() + k * (x0() - Qx()); };
  // The tests run in branch order and read BR() afresh, so one turn may pass from -11 to -1, -2
  // and -3. fromQ needs the old target and therefore comes before SetQ.
  if (BR() == -11 && x0() < Qx()) {
    BR() = -1;
    L = 2;
    K() = p_.a1 * p_.k0;
    fromQ(K());
    SetQ(-p_.x2, -p_.F2);
  }
  if (IsOneOf(BR(), {-22, -201, -202}) && x0() < Qx()) {
    BR() = -21;
    ++L;
    double nx, nF;
    NegativePeakTargetOnCatchUp(nx, nF);
    K() = SlopeOr(nF - QF(), nx - Qx(), K());
    fromQ(K());
    SetQ(nx, nF);
  }
  // The pinched lines and the line to the last turn become the line to the peak first, so that a
  // turn past a peak on segment 2 goes on along segment 2 like any line aimed at that peak.
  if (IsOneOf(BR(), {-32, -301, -302}) && x0() < Qx()) {
    BR() = -31;
    ++L;
    double nx, nF;
    NegativePeakTargetOnCatchUp(nx, nF);
    K() = SlopeOr(nF - QF(), nx - Qx(), K());
    fromQ(K());
    SetQ(nx, nF);
  }
  if ((((BR() == -1 || BR() == -21) && p_.n >= 2) || (BR() == -31 && p_.n == 3 && xn() >= -p_.x3)) &&
      x0() < Qx()) {
    BR() = -2;
    ++L;
    K() = p_.a2 * p_.k0;
    fromQ(K());
    // A target already at or beyond -x3 stays, so that with three segments the next test moves on
    // to segment 3.
    if (Qx() > -p_.x3) SetQ(-p_.x3, -p_.F3);
  }
  if ((BR() == -2 || BR() == -31) && p_.n == 3 && x0() < Qx()) {
    BR() = -3;
    ++L;
    K() = p_.a3 * p_.k0;
    fromQ(K());
  }

  // A turn on a pinched line stores the unpinched code in N(), so that the pinch is worked out
  // anew if that branch is resumed.
  const std::int16_t from = BR();
  switch (from) {
    case -1:
      N() = -1;
      if (c == 0) P() = 1;
      if (c == 1) P() = 11;
      break;
    case -2:
      N() = -2;
      P() = 21;
      S() = 1;
      break;
    case -3:
      N() = -3;
      P() = 31;
      S() = 1;
      break;
    case -11:
      N() = -11;
      P() = 11;
      break;
    case -21:
    case -201:
      N() = -21;
      P() = S() == 1 ? 22 : 21;
      break;
    case -22:
    case -202:
      N() = -22;
      P() = 22;
      break;
    case -31:
    case -301:
      N() = -31;
      P() = S() == 1 ? 32 : 31;
      break;
    case -32:
    case -302:
      N() = -32;
      P() = 32;
      break;
    default: break;
  }
  BR() = 0;
  if (x0() < xn()) {
    xn() = x0();
    Fn() = F0();
  }
  Fmin() = std::min(Fmin(), F0());
  Remirror();

  double k = K();
  const double w = SlopeOr(p_.F1 + p_.F2, p_.x1 + p_.x2, 0.0);
  if (from == -2 || from == -3) {
    // The slope to the opposite peak is the lower bound; above it the stiffness declines as the
    // peak grows. F1 = 10, F2 = 20, x1 = 1 and x2 = 5 give w = 5, and xn() = -20 with alpha = 0.5
    // gives 5 / 2 = 2.5.
    k = std::max(SlopeOr(Fp() - F0(), xp() - x0(), K()), w * std::pow(std::fabs(xn() / p_.x2), -p_.alpha));
  } else if (IsOneOf(from, {-21, -11, -22, -31, -32, -201, -202, -301, -302})) {
    // Inner loops aim at the positive peak or the stored turn, but no softer than mu times the
    // kept stiffness.
    if (P() == 11) {
      k = std::max(SlopeOr(Fmax() - F0(), xp() - x0(), K()), p_.mu * Kp());
    } else if (((P() == 21 || P() == 31) && S() == 1) || P() == 22 || P() == 32) {
      k = std::max(SlopeOr(ApF() - F0(), Apx() - x0(), K()), p_.mu * Kp());
    } else {
      k = Kp();
    }
  } else if (from == -1) {
    k = SlopeOr(p_.F1 - F0(), p_.x1 - x0(), K());
    if (c == 1) k = std::min(k, Kn());
  }
  Line(k);
  SetQ(x0(), F0());
  // While the positive side has not passed x1, the line runs through zero up to force F1;
  // otherwise it ends at zero force, where reloading takes a slope of its own. From (-3, -12) with
  // K = 4 that is x = 0, or x = 2 for F1 = 8.
  if ((from == -1 || from == -2 || from == -3) && c == 0) {
    SetT(Reach(x0(), F0(), K(), p_.F1), p_.F1);
  } else {
    SetT(Reach(x0(), F0(), K(), 0.0), 0.0);
  }
  // Turns on pinched lines or on -22 and -32 leave the stored point alone, so smaller loops keep
  // aiming at the outer turn.
  if (from == -31 || from == -21) {
    Amx() = x0();
    AmF() = F0();
  }
  if (from == -2 || from == -3) Kn() = c == 0 ? w : K();
  if (from == -1 || from == -2 || from == -3) Kp() = K();
}

// Mirror of ReverseToPositive: signs, minima and maxima, Q and T, and Kn and Kp change places. A
// change to one must be made in both, or the loops lose their symmetry.
void Model80Step::ReverseToNegative(std::int16_t& L, double dt) {
  L = 1;
  int c = 0;
  if (p_.n >= 1 && xn() < -p_.x1) c = 1;
  if (p_.n >= 2 && xn() < -p_.x2) c = 2;
  double xr = 0.0, Fr = 0.0;
  LocateVelocityReversal(dt, s_.R(kPreviousDeformationAcceleration), s_.R(kPreviousDeformationVelocity),
                         s_.R(kPreviousDeformation), s_.R(kPreviousForce), K(), xr, Fr);
  SetOrigin(std::max(std::max(xr, x()), s_.R(kPreviousDeformation)), std::max(std::max(Fr, F()), s_.R(kPreviousForce)));

  auto fromT = [this](double k) { F0() = TF() + k * (x0() - Tx()); };
  if (BR() == 11 && x0() > Tx()) {
    BR() = 1;
    L = 2;
    K() = p_.a1 * p_.k0;
    fromT(K());
    SetT(p_.x2, p_.F2);
  }
  if (IsOneOf(BR(), {22, 201, 202}) && x0() > Tx()) {
    BR() = 21;
    ++L;
    double nx, nF;
    PositivePeakTargetOnCatchUp(nx, nF);
    K() = SlopeOr(nF - TF(), nx - Tx(), K());
    fromT(K());
    SetT(nx, nF);
  }
  // As on the negative side: the line to the peak first, then segment 2 past a peak on it.
  if (IsOneOf(BR(), {32, 301, 302}) && x0() > Tx()) {
    BR() = 31;
    ++L;
    double nx, nF;
    PositivePeakTargetOnCatchUp(nx, nF);
    K() = SlopeOr(nF - TF(), nx - Tx(), K());
    fromT(K());
    SetT(nx, nF);
  }
  if ((((BR() == 1 || BR() == 21) && p_.n >= 2) || (BR() == 31 && p_.n == 3 && xp() <= p_.x3)) && x0() > Tx()) {
    BR() = 2;
    ++L;
    K() = p_.a2 * p_.k0;
    fromT(K());
    if (Tx() < p_.x3) SetT(p_.x3, p_.F3);
  }
  if ((BR() == 2 || BR() == 31) && p_.n == 3 && x0() > Tx()) {
    BR() = 3;
    ++L;
    K() = p_.a3 * p_.k0;
    fromT(K());
  }

  const std::int16_t from = BR();
  switch (from) {
    case 1:
      P() = 1;
      if (c == 0) N() = -1;
      if (c == 1) N() = -11;
      break;
    case 2:
      P() = 2;
      N() = -21;
      S() = -1;
      break;
    case 3:
      P() = 3;
      N() = -31;
      S() = -1;
      break;
    case 11:
      P() = 11;
      N() = -11;
      break;
    case 21:
    case 201:
      P() = 21;
      // After a skeleton turn on the negative side the element aims at the negative peak, after
      // one on the positive side at the stored negative turn.
      N() = S() == 1 ? -21 : -22;
      break;
    case 22:
    case 202:
      P() = 22;
      N() = -22;
      break;
    case 31:
    case 301:
      P() = 31;
      N() = S() == 1 ? -31 : -32;
      break;
    case 32:
    case 302:
      P() = 32;
      N() = -32;
      break;
    default: break;
  }
  BR() = 0;
  if (x0() > xp()) {
    xp() = x0();
    Fp() = F0();
  }
  Fmax() = std::max(Fmax(), F0());
  Remirror();

  double k = K();
  const double w = SlopeOr(p_.F1 + p_.F2, p_.x1 + p_.x2, 0.0);
  if (from == 2 || from == 3) {
    k = std::max(SlopeOr(Fn() - F0(), xn() - x0(), K()), w * std::pow(std::fabs(xp() / p_.x2), -p_.alpha));
  } else if (IsOneOf(from, {21, 11, 22, 31, 32, 201, 202, 301, 302})) {
    if (N() == -11) {
      k = std::max(SlopeOr(Fmin() - F0(), xn() - x0(), K()), p_.mu * Kn());
    } else if (((N() == -21 || N() == -31) && S() == -1) || N() == -22 || N() == -32) {
      k = std::max(SlopeOr(AmF() - F0(), Amx() - x0(), K()), p_.mu * Kn());
    } else {
      k = Kn();
    }
  } else if (from == 1) {
    // Slope from (-x1, -F1) to the turning point; once the negative side has passed x1 it may not
    // exceed Kp().
    k = SlopeOr(F0() + p_.F1, x0() + p_.x1, K());
    if (c == 1) k = std::min(k, Kp());
  }
  Line(k);
  SetT(x0(), F0());
  if ((from == 1 || from == 2 || from == 3) && c == 0) {
    SetQ(Reach(x0(), F0(), K(), -p_.F1), -p_.F1);
  } else {
    SetQ(Reach(x0(), F0(), K(), 0.0), 0.0);
  }
  if (from == 31 || from == 21) {
    Apx() = x0();
    ApF() = F0();
  }
  if (from == 2 || from == 3) Kp() = c == 0 ? w : K();
  if (from == 1 || from == 2 || from == 3) Kn() = K();
}

// Tests the corners in the order in which loading meets them, so a long step can cross several in
// one call: each block moves BR(), and the next reads it. Without an event the force stays as it
// was on entry. Peak deformations and force extremes are stored only at the end, because tests and
// targets need the earlier ones.
void Model80Step::Advance(std::int16_t& L) {
  const double x = this->x();
  const double xpKept = xp(), xnKept = xn();
  Fplus_ = std::max(Fmax(), F());
  Fminus_ = std::min(Fmin(), F());
  const double k0 = p_.k0;
  const int n = p_.n;

  // 3.1 and 3.2: from the unloading or reloading line onto the branch chosen at the reversal.
  if (BR() == 0 && x > Tx()) {
    ++L;
    const std::int16_t to = P();
    BR() = to;
    // The old target becomes the new origin, so this must come before any SetT below.
    SetOrigin(Tx(), TF());
    double k = K();
    bool pinched = false;
    switch (to) {
      case 1:
        if (n > 1) SetT(p_.x2, p_.F2);
        k = p_.a1 * k0;
        break;
      case 2:
        if (n == 3) SetT(p_.x3, p_.F3);
        k = p_.a2 * k0;
        break;
      case 3: k = p_.a3 * k0; break;
      case 11: SetT(xp(), Fmax()); break;
      case 21:
      case 31:
        if ((to == 21 && n > 1) || (to == 31 && n == 3)) {
          double tx, tF, Kr = 0.0;
          if (Pinched(true) && Pinch(true, Kr, tx, tF) == 0) {
            BR() = to == 21 ? 201 : 301;
            SetT(tx, tF);
            k = Kr;
            // The slope test after the switch looks at the unpinched code, so this flag keeps Kr
            // from being overwritten.
            pinched = true;
          } else {
            PositivePeakTarget(tx, tF);
            SetT(tx, tF);
          }
        }
        break;
      case 22:
      case 32:
        if ((to == 22 && n > 1) || (to == 32 && n == 3)) {
          double tx, tF, Kr = 0.0;
          if (Pinched(true) && Pinch(true, Kr, tx, tF) == 0) {
            BR() = to == 22 ? 202 : 302;
            SetT(tx, tF);
            k = Kr;
            pinched = true;
          } else {
            // Without a pinch the line goes back to the stored turn, and 3.4 then bends it towards
            // the peak.
            SetT(Apx(), ApF());
          }
        }
        break;
      default: break;
    }
    if (!pinched && IsOneOf(to, {11, 21, 22, 31, 32})) k = SlopeOr(TF() - F0(), Tx() - x0(), K());
    Line(k);
    AfterEvent(true, false);
  }
  if (BR() == 0 && x < Qx()) {
    ++L;
    const std::int16_t to = N();
    BR() = to;
    SetOrigin(Qx(), QF());
    double k = K();
    bool pinched = false;
    switch (to) {
      case -1:
        if (n > 1) SetQ(-p_.x2, -p_.F2);
        k = p_.a1 * k0;
        break;
      case -2:
        if (n == 3) SetQ(-p_.x3, -p_.F3);
        k = p_.a2 * k0;
        break;
      case -3: k = p_.a3 * k0; break;
      case -11: SetQ(xn(), Fmin()); break;
      case -21:
      case -31:
        if ((to == -21 && n > 1) || (to == -31 && n == 3)) {
          double qx, qF, Kr = 0.0;
          if (Pinched(false) && Pinch(false, Kr, qx, qF) == 0) {
            BR() = to == -21 ? -201 : -301;
            SetQ(qx, qF);
            k = Kr;
            pinched = true;
          } else {
            NegativePeakTarget(qx, qF);
            SetQ(qx, qF);
          }
        }
        break;
      case -22:
      case -32:
        if ((to == -22 && n > 1) || (to == -32 && n == 3)) {
          double qx, qF, Kr = 0.0;
          if (Pinched(false) && Pinch(false, Kr, qx, qF) == 0) {
            BR() = to == -22 ? -202 : -302;
            SetQ(qx, qF);
            k = Kr;
            pinched = true;
          } else {
            SetQ(Amx(), AmF());
          }
        }
        break;
      default: break;
    }
    if (!pinched && IsOneOf(to, {-11, -21, -22, -31, -32})) k = SlopeOr(QF() - F0(), Qx() - x0(), K());
    Line(k);
    AfterEvent(false, false);
  }

  // 3.3: the peak of segment 1 reached again.
  if (BR() == 11 && x > Tx()) {
    ++L;
    BR() = 1;
    SetOrigin(Tx(), TF());
    SetT(p_.x2, p_.F2);
    Line(p_.a1 * k0);
    AfterEvent(true, false);
  }
  if (BR() == -11 && x < Qx()) {
    ++L;
    BR() = -1;
    SetOrigin(Qx(), QF());
    SetQ(-p_.x2, -p_.F2);
    Line(p_.a1 * k0);
    AfterEvent(false, false);
  }

  // 3.4: a pinched branch or a reloading towards the last reversal point reaches its target and
  // goes on towards the peak.
  if (((IsOneOf(BR(), {201, 22, 202}) && n > 1) || (IsOneOf(BR(), {301, 32, 302}) && n == 3)) && x > Tx()) {
    ++L;
    BR() = IsOneOf(BR(), {201, 22, 202}) ? 21 : 31;
    SetOrigin(Tx(), TF());
    double tx, tF;
    PositivePeakTarget(tx, tF);
    // Starts from the old target, hence before SetT. If that target is the peak itself, the slope
    // stays, and since x is still beyond Tx(), 3.5 or 3.6 takes over in the same step.
    const double k = SlopeOr(tF - TF(), tx - Tx(), K());
    SetT(tx, tF);
    Line(k);
    AfterEvent(true, false);
  }
  if (((IsOneOf(BR(), {-201, -22, -202}) && n > 1) || (IsOneOf(BR(), {-301, -32, -302}) && n == 3)) &&
      x < Qx()) {
    ++L;
    BR() = IsOneOf(BR(), {-201, -22, -202}) ? -21 : -31;
    SetOrigin(Qx(), QF());
    double qx, qF;
    NegativePeakTarget(qx, qF);
    const double k = SlopeOr(qF - QF(), qx - Qx(), K());
    SetQ(qx, qF);
    Line(k);
    AfterEvent(false, false);
  }

  // 3.5: onto skeleton segment 2.
  if ((((BR() == 1 || BR() == 21) && n > 1) || (BR() == 31 && n == 3 && xp() <= p_.x3)) && x > Tx()) {
    ++L;
    BR() = 2;
    SetOrigin(Tx(), TF());
    if (Tx() < p_.x3) SetT(p_.x3, p_.F3);
    Line(p_.a2 * k0);
    AfterEvent(true, true);
  }
  if ((((BR() == -1 || BR() == -21) && n > 1) || (BR() == -31 && n == 3 && xn() >= -p_.x3)) && x < Qx()) {
    ++L;
    BR() = -2;
    SetOrigin(Qx(), QF());
    if (Qx() > -p_.x3) SetQ(-p_.x3, -p_.F3);
    Line(p_.a2 * k0);
    AfterEvent(false, true);
  }

  // 3.6: onto skeleton segment 3.
  if ((BR() == 2 || BR() == 31) && n == 3 && x > Tx()) {
    ++L;
    BR() = 3;
    SetOrigin(Tx(), TF());
    Line(p_.a3 * k0);
    AfterEvent(true, true);
  }
  if ((BR() == -2 || BR() == -31) && n == 3 && x < Qx()) {
    ++L;
    BR() = -3;
    SetOrigin(Qx(), QF());
    Line(p_.a3 * k0);
    AfterEvent(false, true);
  }

  // 3.7: a softening last segment ends flat at the residual force. A rising last segment has no
  // floor to meet: code 81's fourth point lies on it, and the force must not jump up to it.
  const double lastRatio = n == 2 ? p_.a2 : p_.a3;
  if (((BR() == 2 && n == 2) || (BR() == 3 && n == 3)) && lastRatio < 0.0 && F() < p_.Fres) {
    ++L;
    if (BR() == 2) {
      // Starts the flat line where the segment from (x2, F2) comes down to Fres: x2 = 2, F2 = 10,
      // Fres = 4 and a2 * k0 = -3 give 2 + 6 / 3 = 4. BR() keeps its code.
      SetOrigin(p_.x2 - (p_.F2 - p_.Fres) / p_.a2 / k0, p_.Fres);
    } else {
      SetOrigin(p_.x3 - (p_.F3 - p_.Fres) / p_.a3 / k0, p_.Fres);
    }
    Line(0.0);
    AfterEvent(true, true);
  }
  if (((BR() == -2 && n == 2) || (BR() == -3 && n == 3)) && lastRatio < 0.0 && F() > -p_.Fres) {
    ++L;
    if (BR() == -2) {
      SetOrigin(-p_.x2 + (p_.F2 - p_.Fres) / p_.a2 / k0, -p_.Fres);
    } else {
      SetOrigin(-p_.x3 + (p_.F3 - p_.Fres) / p_.a3 / k0, -p_.Fres);
    }
    Line(0.0);
    AfterEvent(false, true);
  }

  // Takes the force of the last line reached, which replaces a value noted for an intermediate
  // one.
  if (x > xpKept) Fp() = F();
  if (x < xnKept) Fn() = F();
  xp() = std::max(xpKept, x);
  Fmax() = Fplus_;
  xn() = std::min(xnKept, x);
  Fmin() = Fminus_;
}

}  // namespace

void UpdateModel80Core(const Model80Parameters& p, std::int16_t direction, std::int16_t& level, double dt,
                       HysteresisState& state) {
  if (p.n < 1 || p.n > 3) return;
  level = 0;
  Model80Step step(p, state);
  // On branch 0 a change of direction needs no reversal, as the line is the same both ways until a
  // target is passed.
  if (direction == 1 && state.I(kBranchCode) < 0) {
    step.ReverseToPositive(level, dt);
  } else if (direction == -1 && state.I(kBranchCode) > 0) {
    step.ReverseToNegative(level, dt);
  }
  // Runs after a reversal too, since the rest of the step may already pass a target of the new
  // line.
  step.Advance(level);
}

void RunModel80(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context) {
  if (context.options.analysisKind != 3) return;
  const std::int16_t code = state.I(kRuleType);
  if ((code == RF_MODEL_80 || code == RF_MODEL_81) && state.I(kSkeletonType) >= 1 && state.I(kSkeletonType) <= 3) {
    detail::RequireContext(context, false);
    const double dt = detail::StepSeconds(stepMicroseconds);
    const std::int16_t s = detail::PickStepDirection(state, context.options);
    ElementParameters& par = *context.parameters;
    Model80Parameters p;
    p.n = state.I(kSkeletonType);
    p.reloadMode = par.Short(element, 23);
    p.peakMode = par.Short(element, 24);
    p.k0 = state.R(kInitialStiffness);
    p.a1 = par.Real(element, 43);
    // The two codes keep the ratios of segments 2 and 3 in different slots and share the others.
    p.a2 = par.Real(element, code == RF_MODEL_80 ? 45 : 56);
    p.a3 = par.Real(element, code == RF_MODEL_80 ? 47 : 57);
    p.x1 = state.R(kFirstBreakDeformation);
    p.F1 = state.R(kFirstBreakForce);
    p.x2 = state.R(kSecondBreakDeformation);
    p.F2 = state.R(kSecondBreakForce);
    p.x3 = par.Real(element, 13);
    p.F3 = par.Real(element, 28);
    p.Fres = par.Real(element, 29);
    p.alpha = par.Real(element, 49);
    p.gamma = par.Real(element, 50);
    p.beta = par.Real(element, 51);
    p.mu = par.Real(element, 52);
    std::int16_t L = 0;
    UpdateModel80Core(p, s, L, dt, state);
    detail::CloseStep(state, L);
  }
  detail::ReportTransition(state, context);
}

}  // namespace hyst
