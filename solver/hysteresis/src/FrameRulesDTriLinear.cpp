// Degrading trilinear rules, types 1 to 3: the standard rule's frame of branch events with
// unloading and reloading stiffnesses that degrade with the largest excursions.
#include <cmath>

#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {
namespace {

using detail::Div;

// Degradation ratio of type 1 from the peak box; 1 (no degradation) where the skeleton makes
// it undefined (flat second branch, zero break points).
double DegradationRatio(HysteresisState& s) {
  const double k0 = s.R(1);
  const double P = std::max(s.R(27), s.R(17)), D = std::max(s.R(28), s.R(19));
  const double m = std::min(s.R(29), -s.R(17)), d = std::min(s.R(30), -s.R(19));
  if (k0 == 0.0 || s.R(11) == 0.0 || D - d == 0.0) return 1.0;
  const double g = ((P - 2.0 * s.R(16) - m) / (k0 * s.R(11)) + 2.0 * s.R(16) / k0) / (D - d);
  return std::isfinite(g) ? g : 1.0;
}

// Lower bound of type 3's unloading stiffness: k0 times the ductility to the power -R(13).
double DuctilityFactor(const HysteresisState& s, double xr) {
  const double mu = std::fabs(Div(xr, s.R(18), 0.0));
  if (mu == 0.0) return 1.0;
  const double h = std::pow(mu, -s.R(13));
  return std::isfinite(h) ? h : 1.0;
}

void DTriLinear(int rule, std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(1), x0 = R(74), F0 = R(65), x1 = R(54);

  if (dir == 1 && (I(16) == -1 || I(16) == -2 || I(16) == -21 || (rule == 9 && I(16) == -11))) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    Fr = detail::Min3(Fr, R(45), F0);
    detail::TracedLine line{x0, F0, R(21)};
    if (rule == 9 && I(16) == -11 && Fr < R(25)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = -1;
      Fr = line.Cross(R(25), k0 * R(11), xr);
      R(25) = -R(17);
    }
    if (tri && (I(16) == -1 || I(16) == -21 || I(16) == -11) && Fr < R(25)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = -2;
      Fr = line.Cross(R(25), k0 * R(12), xr);
    }
    const std::int16_t from = I(16);
    I(16) = 0;
    if (from == -1) {
      I(17) = rule == 9 ? 11 : 1;
      I(18) = -1;
    } else if (from == -2) {
      I(17) = 21;
      I(18) = -2;
    } else if (from == -21) {
      I(17) = 21;
      I(18) = -21;
    } else {
      I(17) = 11;
      I(18) = -11;
    }
    R(25) = Fr;
    R(29) = std::min(R(29), Fr);
    R(30) = std::min(R(30), xr);
    double k = k0;
    if (rule == 7) {
      R(23) = Fr + 2.0 * R(16);
      if (from != -1) k = k0 * DegradationRatio(s);
    } else if (rule == 8) {
      R(23) = from == -1 ? -Fr : 0.0;
      k = from == -1 ? Div(Fr, xr, k0) : Div(R(17), R(19), k0);
    } else {
      R(23) = 0.0;
      const bool first = I(17) == 11;
      const double Dt = std::max(R(28), first ? R(18) : R(19));
      const double Pt = std::max(R(27), first ? R(16) : R(17));
      const double S = Div(Pt - R(29), Dt - R(30), 0.0);
      k = std::max(S, k0 * DuctilityFactor(s, R(30)));
    }
    detail::SetLine(s, xr, Fr, k);
  }

  if (dir == -1 && (I(16) == 1 || I(16) == 2 || I(16) == 21 || (rule == 9 && I(16) == 11))) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = detail::Max3(Fr, R(45), F0);
    detail::TracedLine line{x0, F0, R(21)};
    if (rule == 9 && I(16) == 11 && Fr > R(23)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = 1;
      Fr = line.Cross(R(23), k0 * R(11), xr);
      R(23) = R(17);
    }
    if (tri && (I(16) == 1 || I(16) == 21 || I(16) == 11) && Fr > R(23)) {
      level = static_cast<std::int16_t>(level + 1);
      I(16) = 2;
      Fr = line.Cross(R(23), k0 * R(12), xr);
    }
    const std::int16_t from = I(16);
    I(16) = 0;
    if (from == 1) {
      I(17) = 1;
      I(18) = rule == 9 ? -11 : -1;
    } else if (from == 2) {
      I(17) = 2;
      I(18) = -21;
    } else if (from == 21) {
      I(17) = 21;
      I(18) = -21;
    } else {
      I(17) = 11;
      I(18) = -11;
    }
    R(23) = Fr;
    R(27) = std::max(R(27), Fr);
    R(28) = std::max(R(28), xr);
    double k = k0;
    if (rule == 7) {
      R(25) = Fr - 2.0 * R(16);
      if (from != 1) k = k0 * DegradationRatio(s);
    } else if (rule == 8) {
      R(25) = from == 1 ? -Fr : 0.0;
      k = from == 1 ? Div(Fr, xr, k0) : Div(R(17), R(19), k0);
    } else {
      R(25) = 0.0;
      const bool first = I(18) == -11;
      const double Dt = std::min(R(30), first ? -R(18) : -R(19));
      const double Pt = std::min(R(29), first ? -R(16) : -R(17));
      const double S = Div(Pt - R(27), Dt - R(28), 0.0);
      k = std::max(S, k0 * DuctilityFactor(s, R(28)));
    }
    detail::SetLine(s, xr, Fr, k);
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  // Puts the element on the line of code at the point where the current line reaches force F.
  const auto enter = [&](std::int16_t code, double F) {
    level = static_cast<std::int16_t>(level + 1);
    const double xe = detail::EntryDeformation(s, level, F);
    const int side = code > 0 ? 1 : -1;
    I(16) = code;
    R(101) = xe;
    R(102) = F;
    const int magnitude = code * side;
    double k = k0 * R(11);
    if (magnitude == 2) {
      k = k0 * R(12);
    } else if (magnitude == 1) {
      if (tri) {
        if (rule == 7) {
          if (side > 0) R(23) = std::max(R(27), R(17));
          else R(25) = std::min(R(29), -R(17));
        } else {
          if (side > 0) R(23) = R(17);
          else R(25) = -R(17);
        }
      }
    } else if (magnitude == 21 && rule == 7) {
      k = k0 * R(11) * DegradationRatio(s);
      if (side > 0) R(23) = std::max(R(27), R(17));
      else R(25) = std::min(R(29), -R(17));
    } else {
      // Reloading towards the largest earlier excursion (21: at least the second break point,
      // 11: at least the first).
      const bool second = magnitude == 21;
      double Dt, Pt;
      if (side > 0) {
        Dt = std::max(R(28), second ? R(19) : R(18));
        Pt = std::max(R(27), second ? R(17) : R(16));
        R(24) = Dt;
        R(23) = Pt;
      } else {
        Dt = std::min(R(30), second ? -R(19) : -R(18));
        Pt = std::min(R(29), second ? -R(17) : -R(16));
        R(26) = Dt;
        R(25) = Pt;
      }
      k = Div(Pt - F, Dt - xe, k0);
    }
    R(21) = k;
    R(22) = Div(k, k0, 0.0);
    R(45) = F + k * (x1 - xe);
    if (side > 0) peaks.Positive(s);
    else peaks.Negative(s);
  };

  if (I(16) == 0 && R(45) > R(23)) enter(I(17), R(23));
  if (I(16) == 0 && R(45) < R(25)) enter(I(18), R(25));
  if (rule == 9 && I(16) == 11 && R(45) > R(23)) {
    enter(1, R(23));
    R(23) = R(17);
  }
  if (rule == 9 && I(16) == -11 && R(45) < R(25)) {
    enter(-1, R(25));
    R(25) = -R(17);
  }
  if (tri && (I(16) == 1 || I(16) == 21) && R(45) > R(23)) enter(2, R(23));
  if (tri && (I(16) == -1 || I(16) == -21) && R(45) < R(25)) enter(-2, R(25));
  peaks.Store(s);
}

}  // namespace

void FrameRuleDTriLinear1(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s) {
  DTriLinear(7, skeleton, dir, level, dt, s);
}

void FrameRuleDTriLinear2(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s) {
  DTriLinear(8, skeleton, dir, level, dt, s);
}

void FrameRuleDTriLinear3(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s) {
  DTriLinear(9, skeleton, dir, level, dt, s);
}

}  // namespace hyst
