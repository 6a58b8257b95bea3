// Modified PS model: a pinching rule. Before yielding, unloading aims at a pinching point on the
// same side, reloading at the largest earlier excursion on the other; after yielding the
// unloading stiffness degrades with the ductility. R(13) sets both the pinching force and the
// unloading stiffness.
#include <cmath>

#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {
namespace {

using detail::Div;

struct Pinch {
  double Dp, Fp;
};

// Pinching point (magnitudes) derived from the turning point (xt, Ft).
Pinch PinchFrom(const HysteresisState& s, double xt, double Ft) {
  const double k0 = s.R(1), r13 = s.R(13);
  const double a = Div(std::fabs(Ft), std::fabs(xt), k0);
  const double ku = (1.0 - r13) * (k0 - a) + a;
  Pinch p;
  p.Fp = 0.8 * r13 * s.R(16);
  p.Dp = Div(p.Fp, k0, 0.0) + (std::fabs(xt) - Div(std::fabs(Ft), ku, 0.0));
  return p;
}

// Unloading stiffness after yielding, for the deformation u reached.
double YieldUnloading(const HysteresisState& s, double u) {
  const double k0 = s.R(1), r13 = s.R(13);
  const double ky = Div(s.R(17), s.R(19), k0);
  return (Div(r13 * s.R(19), u, r13) + 1.0 - r13) * ((1.0 - r13) * (k0 - ky) + ky);
}

}  // namespace

void FrameRuleModifiedPs(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                         HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(1), x0 = R(74), F0 = R(65), x1 = R(54);
  // Slope from the reversal point to the pinching point, and the slope towards the zero-force
  // point of the elastic line through the pinching point.
  const auto kp = [&](double xr, double Fr, const Pinch& p) {
    return Div(std::fabs(Fr) - p.Fp, std::fabs(xr) - p.Dp, k0);
  };
  const auto xzMagnitude = [&](const Pinch& p) { return p.Dp - Div(p.Fp, k0, 0.0); };
  const auto kz = [&](double xr, double Fr, const Pinch& p) {
    return Div(std::fabs(Fr), std::fabs(xr) - xzMagnitude(p), k0);
  };
  const auto crossX = [&](double xa, double Fa, double ka, double xb, double Fb, double kb) {
    double x, F;
    IntersectLines(xa, Fa, ka, xb, Fb, kb, x, F);
    return x;
  };

  const std::int16_t g = I(16);
  if (dir == 1 && (g == -1 || g == -11 || g == -2 || g == -21)) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    Fr = F0 + R(21) * (xr - x0);
    double kcur = R(21);
    double k = k0;
    if (g == -1) {
      if (tri && xr < R(26)) {
        level = static_cast<std::int16_t>(level + 1);
        Fr = R(25) + k0 * R(12) * (xr - R(26));
      }
      I(16) = 10;
      I(17) = 0;
      const Pinch p = PinchFrom(s, xr, Fr);
      k = kp(xr, Fr, p);
      R(24) = -p.Dp;
      R(23) = -p.Fp;
    } else if (g == -2) {
      I(16) = 0;
      I(17) = 21;
      I(18) = -2;
      k = YieldUnloading(s, std::fabs(xr));
      R(24) = xr + Div(std::fabs(Fr), k, 0.0);
      R(23) = 0.0;
    } else {
      // Reversal on a reloading line: crossings of its targets first.
      if (xr < R(26)) {
        level = static_cast<std::int16_t>(level + 1);
        const std::int16_t next = g == -11 ? std::int16_t(-1) : I(18);
        I(16) = next;
        kcur = k0 * (next == -1 ? R(11) : R(12));
        Fr = R(25) + kcur * (xr - R(26));
        if (next == -1) {
          R(26) = -R(19);
          R(25) = -R(17);
        }
      }
      if (tri && I(16) == -1 && xr < R(26)) {
        level = static_cast<std::int16_t>(level + 1);
        I(16) = -2;
        kcur = k0 * R(12);
        Fr = R(25) + kcur * (xr - R(26));
      }
      I(18) = I(16);
      const double d = R(30);
      const bool pinches = g == -11 ? (d < -R(18) && !(tri && d < -R(19)))
                                    : (d >= -R(19) && d < -R(18));
      Pinch p{0.0, 0.0};
      I(16) = 0;
      if (pinches) {
        p = PinchFrom(s, std::min(d, -R(18)), std::min(R(29), -R(16)));
        const double X = crossX(-p.Dp, -p.Fp, k0, xr, Fr, kcur);
        I(16) = xr > X ? 0 : (g == -11 ? 10 : 20);
      }
      const std::int16_t reload = g == -11 ? 11 : 21;
      if (I(16) == 0) {
        I(17) = reload;
        if (g == -11) k = (tri && d < -R(19)) ? YieldUnloading(s, std::fabs(d)) : k0;
        else k = d >= -R(19) ? k0 : YieldUnloading(s, std::fabs(d));
        R(24) = xr + std::fabs(Div(Fr, k, 0.0));
        R(23) = 0.0;
      } else {
        I(17) = I(19) == 0 ? std::int16_t(0) : reload;
        k = I(19) == 0 ? kp(xr, Fr, p) : kz(xr, Fr, p);
        if (I(19) == 0) {
          R(24) = -p.Dp;
          R(23) = -p.Fp;
        } else {
          R(24) = -xzMagnitude(p);
          R(23) = 0.0;
        }
      }
    }
    R(26) = xr;
    R(25) = Fr;
    R(33) = Fr;
    R(34) = xr;
    R(30) = std::min(R(30), xr);
    R(29) = std::min(R(29), Fr);
    detail::SetLine(s, xr, Fr, k);
  }

  if (dir == -1 && (g == 1 || g == 11 || g == 2 || g == 21)) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = F0 + R(21) * (xr - x0);
    double kcur = R(21);
    double k = k0;
    const double D = R(28);
    if (g == 1) {
      if (tri && xr > R(24)) {
        level = static_cast<std::int16_t>(level + 1);
        Fr = R(23) + k0 * R(12) * (xr - R(24));
      }
      I(16) = 10;
      I(18) = 0;
      const Pinch p = PinchFrom(s, xr, Fr);
      k = kp(xr, Fr, p);
      R(26) = p.Dp;
      R(25) = p.Fp;
    } else if (g == 2) {
      I(16) = 0;
      I(17) = 2;
      I(18) = -21;
      k = YieldUnloading(s, std::fabs(xr));
      R(26) = xr - Div(std::fabs(Fr), k, 0.0);
      R(25) = 0.0;
    } else {
      if (xr > R(24)) {
        level = static_cast<std::int16_t>(level + 1);
        const std::int16_t next = g == 11 ? std::int16_t(1) : I(17);
        I(16) = next;
        kcur = k0 * (next == 1 ? R(11) : R(12));
        Fr = R(23) + kcur * (xr - R(24));
        if (next == 1) {
          R(24) = R(19);
          R(23) = R(17);
        }
      }
      if (tri && I(16) == 1 && xr > R(24)) {
        level = static_cast<std::int16_t>(level + 1);
        I(16) = 2;
        kcur = k0 * R(12);
        Fr = R(23) + kcur * (xr - R(24));
      }
      I(17) = I(16);
      const bool pinches = g == 11 ? (D > R(18) && (!tri || D <= R(19))) : (D <= R(19) && D > R(18));
      Pinch p{0.0, 0.0};
      I(16) = 0;
      if (pinches) {
        p = PinchFrom(s, std::max(D, R(18)), std::max(R(27), R(16)));
        const double X = crossX(p.Dp, p.Fp, k0, xr, Fr, kcur);
        I(16) = xr < X ? 0 : (g == 11 ? 10 : 20);
      }
      const std::int16_t reload = g == 11 ? -11 : -21;
      if (I(16) == 0) {
        I(18) = reload;
        if (g == 11) k = (tri && D > R(19)) ? YieldUnloading(s, std::fabs(D)) : k0;
        else k = D <= R(19) ? k0 : YieldUnloading(s, std::fabs(D));
        R(26) = xr - std::fabs(Div(Fr, k, 0.0));
        R(25) = 0.0;
      } else {
        I(18) = I(19) == 0 ? std::int16_t(0) : reload;
        k = I(19) == 0 ? kp(xr, Fr, p) : kz(xr, Fr, p);
        if (I(19) == 0) {
          R(26) = p.Dp;
          R(25) = p.Fp;
        } else {
          R(26) = xzMagnitude(p);
          R(25) = 0.0;
        }
      }
    }
    R(24) = xr;
    R(23) = Fr;
    R(31) = Fr;
    R(32) = xr;
    R(27) = std::max(R(27), Fr);
    R(28) = std::max(D, xr);
    detail::SetLine(s, xr, Fr, k);
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  const auto inAny = [](std::int16_t v, std::initializer_list<int> set) {
    for (int c : set)
      if (v == c) return true;
    return false;
  };
  // Enters the line of stiffness k exactly at the target point (x, F).
  const auto enter = [&](double x, double F, double k, int side) {
    level = static_cast<std::int16_t>(level + 1);
    detail::SetLine(s, x, F, k);
    if (side > 0) peaks.Positive(s);
    else peaks.Negative(s);
  };

  if (x1 > R(24) && I(16) == 0 && (I(17) == 10 || I(17) == 20)) {
    const double ex = R(24), eF = R(23), P = R(27), D = R(28);
    I(16) = I(17);
    I(17) = 1;
    I(18) = 0;
    R(24) = D;
    R(23) = P;
    R(26) = ex;
    R(25) = eF;
    enter(ex, eF, Div(P - eF, D - ex, k0), 1);
  }
  if (x1 > R(24) && I(17) == 0 && (I(16) == 10 || I(16) == 20)) {
    const double ex = R(24), eF = R(23);
    I(17) = I(16) == 10 ? 11 : 21;
    I(18) = I(16);
    I(16) = 0;
    R(24) = ex + Div(std::fabs(eF), k0, 0.0);
    R(23) = 0.0;
    R(26) = ex;
    R(25) = eF;
    enter(ex, eF, k0, 1);
  }
  if (x1 > R(24) && (I(17) == 11 || I(17) == 21) && inAny(I(16), {20, 0, 10})) {
    const double ex = R(24), eF = R(23), P = R(27), D = R(28);
    I(16) = I(17);
    I(17) = (!tri || D <= R(19)) ? 1 : 2;
    const double Dt = std::max(D, R(18)), Pt = std::max(P, R(16));
    const double k = Div(Pt - eF, Dt - ex, k0);
    if (I(17) == 1) {
      const Pinch p = PinchFrom(s, Dt, Pt);
      I(19) = crossX(p.Dp, p.Fp, k0, ex, eF, k) < p.Dp ? 1 : 0;
    }
    R(24) = Dt;
    R(23) = Pt;
    enter(ex, eF, k, 1);
  }
  if (x1 > R(24) && I(17) == 1 && inAny(I(16), {21, 20, 11, 0, 10})) {
    const double ex = R(24), eF = R(23);
    I(16) = 1;
    R(24) = R(19);
    R(23) = R(17);
    enter(ex, eF, k0 * R(11), 1);
  }
  if (tri && x1 > R(24) && (I(16) == 1 || (inAny(I(16), {21, 0, 11}) && I(17) == 2))) {
    const double ex = R(24), eF = R(23);
    I(16) = 2;
    enter(ex, eF, k0 * R(12), 1);
  }
  if (x1 < R(26) && I(16) == 0 && (I(18) == 10 || I(18) == 20)) {
    const double ex = R(26), eF = R(25), m = R(29), d = R(30);
    I(16) = I(18);
    I(18) = -1;
    I(17) = 0;
    R(26) = d;
    R(25) = m;
    R(24) = ex;
    R(23) = eF;
    enter(ex, eF, Div(m - eF, d - ex, k0), -1);
  }
  if (x1 < R(26) && I(18) == 0 && (I(16) == 10 || I(16) == 20)) {
    const double ex = R(26), eF = R(25);
    I(17) = I(16);
    I(18) = I(16) == 10 ? -11 : -21;
    I(16) = 0;
    R(26) = ex - Div(std::fabs(eF), k0, 0.0);
    R(25) = 0.0;
    R(24) = ex;
    R(23) = eF;
    enter(ex, eF, k0, -1);
  }
  if (x1 < R(26) && (I(18) == -11 || I(18) == -21) && inAny(I(16), {20, 0, 10})) {
    const double ex = R(26), eF = R(25), m = R(29), d = R(30);
    I(16) = I(18);
    I(18) = (!tri || d >= -R(19)) ? -1 : -2;
    const double Dt = std::min(d, -R(18)), Pt = std::min(m, -R(16));
    const double k = Div(Pt - eF, Dt - ex, k0);
    if (I(18) == -1) {
      const Pinch p = PinchFrom(s, Dt, Pt);
      I(19) = crossX(-p.Dp, -p.Fp, k0, ex, eF, k) > -p.Dp ? 1 : 0;
    }
    R(26) = Dt;
    R(25) = Pt;
    enter(ex, eF, k, -1);
  }
  if (x1 < R(26) && I(18) == -1 && inAny(I(16), {-21, 20, -11, 0, 10})) {
    const double ex = R(26), eF = R(25);
    I(16) = -1;
    R(26) = -R(19);
    R(25) = -R(17);
    enter(ex, eF, k0 * R(11), -1);
  }
  if (tri && x1 < R(26) && (I(16) == -1 || (inAny(I(16), {-21, 0, -11}) && I(18) == -2))) {
    const double ex = R(26), eF = R(25);
    I(16) = -2;
    enter(ex, eF, k0 * R(12), -1);
  }
  peaks.Store(s);
}

}  // namespace hyst
