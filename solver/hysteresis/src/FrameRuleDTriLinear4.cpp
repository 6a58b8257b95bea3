// Degrading trilinear rule, type 4: each side remembers its unloading and reloading stiffnesses
// and its last turning point on a reloading line; unloading after yielding follows the Takeda
// form, the secant stiffness to the second break point scaled by the ductility to the power -R(13).
#include <cmath>

#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {
namespace {

using detail::Div;

// abs(u / R(19)) to the power -R(13); 1 where the ductility is undefined.
double TakedaFactor(const HysteresisState& s, double u) {
  const double mu = std::fabs(Div(u, s.R(19), 0.0));
  if (mu == 0.0) return 1.0;
  const double f = std::pow(mu, -s.R(13));
  return std::isfinite(f) ? f : 1.0;
}

}  // namespace

void FrameRuleDTriLinear4(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(1), x0 = R(74), F0 = R(65), x1 = R(54);
  const double ks = Div(R(16) + R(17), R(18) + R(19), k0);

  const std::int16_t g = I(16);
  if (dir == 1 && (g == -1 || g == -2 || g == -11 || g == -21 || g == -22)) {
    level = 1;
    const int c = (tri && R(28) > R(19)) ? 2 : (R(28) > R(18) ? 1 : 0);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    Fr = detail::Min3(Fr, R(45), F0);
    detail::TracedLine line{x0, F0, R(21)};
    if (I(16) == -11 && Fr < R(25)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = -1;
      Fr = line.Cross(R(25), k0 * R(11), xr);
      R(25) = -R(17);
    }
    if (I(16) == -22 && Fr < R(25)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = -21;
      Fr = line.Cross(R(25), R(38), xr);
      R(25) = std::min(-R(17), R(29));
    }
    if (tri && (I(16) == -1 || I(16) == -11 || I(16) == -21 || I(16) == -22) && Fr < R(25)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = -2;
      Fr = line.Cross(R(25), k0 * R(12), xr);
    }
    switch (I(16)) {
      case -1:
        if (c == 0) I(17) = 1;
        else if (c == 1) I(17) = 11;
        I(18) = -1;
        break;
      case -2:
        I(17) = 21;
        I(18) = -2;
        I(19) = 1;
        break;
      case -11:
        I(17) = 11;
        I(18) = -11;
        break;
      case -21:
        if (I(19) == 1) I(17) = 22;
        else if (I(19) == -1) I(17) = 21;
        I(18) = -21;
        break;
      default:
        I(17) = 22;
        I(18) = -22;
        break;
    }
    I(16) = 0;
    R(25) = Fr;
    R(23) = ((I(18) == -1 || I(18) == -2) && c == 0) ? R(16) : 0.0;
    R(29) = std::min(R(29), Fr);
    R(30) = std::min(R(30), xr);
    double k;
    if (I(18) == -1) {
      k = Div(R(16) - Fr, R(18) - xr, k0);
      if (c == 1) k = std::min(k, R(35));
    } else if (I(18) == -2) {
      k = std::max(Div(R(27) - Fr, R(28) - xr, k0), ks * TakedaFactor(s, R(30)));
    } else {
      k = R(36);
    }
    detail::SetLine(s, xr, Fr, k);
    if (I(18) == -21) {
      R(33) = Fr;
      R(34) = xr;
    }
    if (I(18) == -2) R(35) = c == 0 ? ks : k;
    if (I(18) == -1 || I(18) == -2) R(36) = k;
  }

  if (dir == -1 && (g == 1 || g == 2 || g == 11 || g == 21 || g == 22)) {
    level = static_cast<std::int16_t>(level + 1);
    const int c = (tri && R(30) < -R(19)) ? 2 : (R(30) < -R(18) ? 1 : 0);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = detail::Max3(Fr, R(45), F0);
    detail::TracedLine line{x0, F0, R(21)};
    if (I(16) == 11 && Fr > R(23)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = 1;
      Fr = line.Cross(R(23), k0 * R(11), xr);
      R(23) = R(17);
    }
    if (I(16) == 22 && Fr > R(23)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = 21;
      Fr = line.Cross(R(23), R(37), xr);
      R(23) = std::max(R(27), R(17));
    }
    if (tri && (I(16) == 1 || I(16) == 11 || I(16) == 21 || I(16) == 22) && Fr > R(23)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = 2;
      Fr = line.Cross(R(23), k0 * R(12), xr);
    }
    switch (I(16)) {
      case 1:
        I(17) = 1;
        if (c == 0) I(18) = -1;
        else if (c == 1) I(18) = -11;
        break;
      case 2:
        I(17) = 2;
        I(18) = -21;
        I(19) = -1;
        break;
      case 11:
        I(17) = 11;
        I(18) = -11;
        break;
      case 21:
        I(17) = 21;
        if (I(19) == 1) I(18) = -21;
        else if (I(19) == -1) I(18) = -22;
        break;
      default:
        I(17) = 22;
        I(18) = -22;
        break;
    }
    I(16) = 0;
    R(23) = Fr;
    R(25) = ((I(17) == 1 || I(17) == 2) && c == 0) ? -R(16) : 0.0;
    R(27) = std::max(R(27), Fr);
    R(28) = std::max(R(28), xr);
    double k;
    if (I(17) == 1) {
      k = Div(Fr + R(16), xr + R(18), k0);
      if (c == 1) k = std::min(k, R(36));
    } else if (I(17) == 2) {
      k = std::max(Div(R(29) - Fr, R(30) - xr, k0), ks * TakedaFactor(s, R(28)));
    } else {
      k = R(35);
    }
    detail::SetLine(s, xr, Fr, k);
    if (I(17) == 21) {
      R(31) = Fr;
      R(32) = xr;
    }
    if (I(17) == 1 || I(17) == 2) R(35) = k;
    if (I(17) == 2) R(36) = c == 0 ? ks : k;
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  // Moves onto a line at the point where the current line reaches force F; returns the
  // entry deformation.
  const auto entry = [&](std::int16_t code, double F) {
    level = static_cast<std::int16_t>(level + 1);
    const double xe = detail::EntryDeformation(s, level, F);
    I(16) = code;
    R(101) = xe;
    R(102) = F;
    return xe;
  };
  const auto finish = [&](double k, int side) {
    R(21) = k;
    R(22) = Div(k, k0, 0.0);
    R(45) = R(102) + k * (x1 - R(101));
    if (side > 0) peaks.Positive(s);
    else peaks.Negative(s);
  };
  const auto aim = [&](double xe, double F, double Dt, double Pt) { return Div(Pt - F, Dt - xe, k0); };

  if (I(16) == 0 && R(45) > R(23)) {
    const double F = R(23);
    const std::int16_t code = I(17);
    const double xe = entry(code, F);
    double k = k0 * R(11);
    if (code == 11) {
      R(24) = R(28);
      R(23) = R(27);
      k = aim(xe, F, R(24), R(23));
    } else if (code == 21) {
      R(24) = std::max(R(28), R(19));
      R(23) = std::max(R(27), R(17));
      k = aim(xe, F, R(24), R(23));
      R(37) = k;
    } else if (code == 22) {
      R(24) = R(32);
      R(23) = R(31);
      k = aim(xe, F, R(24), R(23));
    } else if (code == 2) {
      k = k0 * R(12);
    } else if (tri) {
      R(23) = R(17);
    }
    finish(k, 1);
  }
  if (I(16) == 0 && R(45) < R(25)) {
    const double F = R(25);
    const std::int16_t code = I(18);
    const double xe = entry(code, F);
    double k = k0 * R(11);
    if (code == -11) {
      R(26) = R(30);
      R(25) = R(29);
      k = aim(xe, F, R(26), R(25));
    } else if (code == -21) {
      R(26) = std::min(R(30), -R(19));
      R(25) = std::min(R(29), -R(17));
      k = aim(xe, F, R(26), R(25));
      R(38) = k;
    } else if (code == -22) {
      R(26) = R(34);
      R(25) = R(33);
      k = aim(xe, F, R(26), R(25));
    } else if (code == -2) {
      k = k0 * R(12);
    } else if (tri) {
      R(25) = -R(17);
    }
    finish(k, -1);
  }
  if (I(16) == 11 && R(45) > R(23)) {
    entry(1, R(23));
    R(23) = R(17);
    finish(k0 * R(11), 1);
  }
  if (I(16) == -11 && R(45) < R(25)) {
    entry(-1, R(25));
    R(25) = -R(17);
    finish(k0 * R(11), -1);
  }
  if (tri && I(16) == 22 && R(45) > R(23)) {
    entry(21, R(23));
    R(23) = std::max(R(27), R(17));
    finish(R(37), 1);
  }
  if (tri && I(16) == -22 && R(45) < R(25)) {
    entry(-21, R(25));
    R(25) = std::min(R(29), -R(17));
    finish(R(38), -1);
  }
  if (tri && (I(16) == 1 || I(16) == 21) && R(45) > R(23)) {
    entry(2, R(23));
    finish(k0 * R(12), 1);
  }
  if (tri && (I(16) == -1 || I(16) == -21) && R(45) < R(25)) {
    entry(-2, R(25));
    finish(k0 * R(12), -1);
  }
  peaks.Store(s);
}

}  // namespace hyst
