// Standard, origin-oriented and peak-oriented rules: one frame of branch events, three ways of
// choosing the line after a reversal. Rule 1 compares forces with its targets, rules 2 and 3
// deformations.
#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {
namespace {

using detail::Div;

void BasicRule(int rule, std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
               HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(1), x0 = R(74), F0 = R(65), x1 = R(54);

  if (dir == 1 && (I(16) == -1 || I(16) == -2)) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    Fr = rule == 1 ? detail::Min3(Fr, R(45), F0) : F0 + R(21) * (xr - x0);
    if (tri && I(16) == -1) {
      bool crossed = false;
      double xc = 0.0;
      if (rule == 1 && Fr < R(25)) {
        crossed = true;
        xc = BranchDisplacement(R(25), x0, F0, R(21));
      } else if (rule != 1 && xr < R(26)) {
        crossed = true;
        xc = R(26);
      }
      if (crossed) {
        level = 2;
        I(16) = -2;
        R(22) = R(12);
        R(21) = k0 * R(12);
        Fr = R(25) + R(21) * (xr - xc);
      }
    }
    const std::int16_t from = I(16);
    I(16) = 0;
    double k = k0;
    if (rule == 1) {
      I(17) = 1;
      I(18) = from;
      R(23) = Fr + 2.0 * R(16);
      R(25) = Fr;
      if (from == -2) R(33) = Fr;
    } else if (rule == 2) {
      I(17) = static_cast<std::int16_t>(-from);
      I(18) = from;
      R(24) = -xr;
      R(23) = -Fr;
      R(26) = xr;
      R(25) = Fr;
      k = Div(Fr, xr, k0);
    } else {
      I(18) = from;
      R(24) = std::max(R(28), R(18));
      R(23) = std::max(R(27), R(16));
      R(26) = xr;
      R(25) = Fr;
      k = Div(R(23) - Fr, R(24) - xr, k0);
    }
    R(29) = std::min(R(29), Fr);
    R(30) = std::min(R(30), xr);
    detail::SetLine(s, xr, Fr, k);
  }

  if (dir == -1 && (I(16) == 1 || I(16) == 2)) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = rule == 1 ? detail::Max3(Fr, R(45), F0) : F0 + R(21) * (xr - x0);
    if (tri && I(16) == 1) {
      bool crossed = false;
      double xc = 0.0;
      if (rule == 1 && Fr > R(23)) {
        crossed = true;
        xc = BranchDisplacement(R(23), x0, F0, R(21));
      } else if (rule != 1 && xr > R(24)) {
        crossed = true;
        xc = R(24);
      }
      if (crossed) {
        level = static_cast<std::int16_t>(level + 1);
        I(16) = 2;
        R(22) = R(12);
        R(21) = k0 * R(12);
        Fr = R(23) + R(21) * (xr - xc);
      }
    }
    const std::int16_t from = I(16);
    I(16) = 0;
    double k = k0;
    if (rule == 1) {
      I(17) = from;
      I(18) = -1;
      R(23) = Fr;
      R(25) = Fr - 2.0 * R(16);
      if (from == 2) R(31) = Fr;
    } else if (rule == 2) {
      I(17) = from;
      I(18) = static_cast<std::int16_t>(-from);
      R(24) = xr;
      R(23) = Fr;
      R(26) = -xr;
      R(25) = -Fr;
      k = Div(Fr, xr, k0);
    } else {
      I(17) = from;
      R(24) = xr;
      R(23) = Fr;
      R(26) = std::min(R(30), -R(18));
      R(25) = std::min(R(29), -R(16));
      k = Div(R(25) - Fr, R(26) - xr, k0);
    }
    R(27) = std::max(R(27), Fr);
    R(28) = std::max(R(28), xr);
    detail::SetLine(s, xr, Fr, k);
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  const auto positiveReached = [&] { return rule == 1 ? R(45) > R(23) : x1 > R(24); };
  const auto negativeReached = [&] { return rule == 1 ? R(45) < R(25) : x1 < R(26); };
  // Entry point of a target on the current line.
  const auto enter = [&](double targetX, double targetF, double ratio) {
    double x = targetX;
    if (rule == 1) x = detail::EntryDeformation(s, level, targetF);
    detail::SetBranch(s, x, targetF, ratio);
  };

  if (I(16) == 0 && positiveReached()) {
    level = static_cast<std::int16_t>(level + 1);
    I(16) = I(17);
    enter(R(24), R(23), I(16) == 1 ? R(11) : R(12));
    if (tri && I(16) == 1) {
      if (rule == 1) {
        const double t = std::min(R(102) + 2.0 * (R(17) - R(16)), R(31));
        R(23) = t;
        R(31) = t;
      } else {
        R(24) = R(19);
        R(23) = R(17);
      }
    }
    peaks.Positive(s);
  }
  if (I(16) == 0 && negativeReached()) {
    level = static_cast<std::int16_t>(level + 1);
    I(16) = I(18);
    enter(R(26), R(25), I(16) == -1 ? R(11) : R(12));
    if (tri && I(16) == -1) {
      if (rule == 1) {
        const double t = std::max(R(102) - 2.0 * (R(17) - R(16)), R(33));
        R(25) = t;
        R(33) = t;
      } else {
        R(26) = -R(19);
        R(25) = -R(17);
      }
    }
    peaks.Negative(s);
  }
  if (tri && I(16) == 1 && positiveReached()) {
    level = static_cast<std::int16_t>(level + 1);
    I(16) = 2;
    enter(R(24), R(23), R(12));
    peaks.Positive(s);
  }
  if (tri && I(16) == -1 && negativeReached()) {
    level = static_cast<std::int16_t>(level + 1);
    I(16) = -2;
    enter(R(26), R(25), R(12));
    peaks.Negative(s);
  }
  peaks.Store(s);
}

}  // namespace

void FrameRuleStandard(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                       HysteresisState& s) {
  BasicRule(1, skeleton, dir, level, dt, s);
}

void FrameRuleOriginOriented(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                             HysteresisState& s) {
  BasicRule(2, skeleton, dir, level, dt, s);
}

void FrameRulePeakOriented(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                           HysteresisState& s) {
  BasicRule(3, skeleton, dir, level, dt, s);
}

}  // namespace hyst
