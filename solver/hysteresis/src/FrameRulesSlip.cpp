// Slip rule on a bilinear skeleton and the retrograde (nonlinear-elastic) rule.
#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {

using detail::Div;

void FrameRuleSlip(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                   HysteresisState& s) {
  if (skeleton != 1) return;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(1), x0 = R(74), F0 = R(65), x1 = R(54);

  if (dir == 1 && I(16) == -1) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    Fr = detail::Min3(Fr, R(45), F0);
    I(16) = 0;
    I(17) = 11;
    I(18) = -1;
    R(24) = xr + R(18);
    R(23) = Fr + R(16);
    R(26) = xr;
    R(25) = Fr;
    detail::SetLine(s, xr, Fr, k0);
    // Only the reversal point is reached so far: the end of the step enters the peaks after
    // the step's own events, as its force on the new line may still lie beyond the skeleton.
    R(29) = std::min(R(29), Fr);
    R(30) = std::min(R(30), xr);
  }
  if (dir == -1 && I(16) == 1) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = detail::Max3(Fr, R(45), F0);
    I(16) = 0;
    I(17) = 1;
    I(18) = 11;
    R(24) = xr;
    R(23) = Fr;
    R(26) = xr - R(18);
    R(25) = Fr - R(16);
    detail::SetLine(s, xr, Fr, k0);
    R(27) = std::max(R(27), Fr);
    R(28) = std::max(R(28), xr);
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  // The slip aims short of the excursions reached before this step: the trial force at the end
  // of the step is no point the element reached, and taking it would let a long step end
  // above the skeleton.
  const auto slipTargets = [&] {
    R(24) = std::max(R(28), R(18)) - R(18);
    R(23) = std::max(R(27), R(16)) - R(16);
    R(26) = std::min(R(30), -R(18)) + R(18);
    R(25) = std::min(R(29), -R(16)) + R(16);
  };
  // Each pass moves the element on by one line; a well-formed skeleton settles within a few
  // passes, the bound only keeps a malformed one (negative break points) from looping.
  for (int pass = 0; pass < 16; ++pass) {
    bool changed = false;
    if (I(16) == 0 && x1 > R(24)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xt = R(24), Ft = R(23);
      I(16) = I(17);
      if (I(17) == 11) slipTargets();
      detail::SetBranch(s, xt, Ft, R(11));
      peaks.Positive(s);
      changed = true;
    }
    if (I(16) == 0 && x1 < R(26)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xt = R(26), Ft = R(25);
      I(16) = I(18);
      if (I(18) == 11) slipTargets();
      detail::SetBranch(s, xt, Ft, R(11));
      peaks.Negative(s);
      changed = true;
    }
    if (I(16) == 11 && x1 > R(24)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xs = R(24), Fs = R(23);
      I(16) = 0;
      I(17) = 1;
      I(18) = 11;
      R(24) = xs + R(18);
      R(23) = Fs + R(16);
      R(26) = xs;
      R(25) = Fs;
      detail::SetLine(s, xs, Fs, k0);
      peaks.Positive(s);
      changed = true;
    }
    if (I(16) == 11 && x1 < R(26)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xs = R(26), Fs = R(25);
      I(16) = 0;
      I(17) = 11;
      I(18) = -1;
      R(24) = xs;
      R(23) = Fs;
      R(26) = xs - R(18);
      R(25) = Fs - R(16);
      detail::SetLine(s, xs, Fs, k0);
      peaks.Negative(s);
      changed = true;
    }
    if (!changed) break;
  }
  peaks.Store(s);
}

namespace {

// Ends and stiffness ratio of the skeleton segments -2..2 of the retrograde rule.
void EnterSegment(HysteresisState& s, std::int16_t segment) {
  auto R = [&](int n) -> double& { return s.R(n); };
  switch (segment) {
    case -2:
      R(24) = -R(19);
      R(23) = -R(17);
      R(22) = R(12);
      break;
    case -1:
      R(24) = -R(18);
      R(23) = -R(16);
      R(26) = -R(19);
      R(25) = -R(17);
      R(22) = R(11);
      break;
    case 0:
      R(24) = R(18);
      R(23) = R(16);
      R(26) = -R(18);
      R(25) = -R(16);
      R(22) = 1.0;
      break;
    case 1:
      R(24) = R(19);
      R(23) = R(17);
      R(26) = R(18);
      R(25) = R(16);
      R(22) = R(11);
      break;
    default:
      R(26) = R(19);
      R(25) = R(17);
      R(22) = R(12);
      break;
  }
  s.I(16) = segment;
  R(21) = R(1) * R(22);
  R(45) = R(102) + R(21) * (R(54) - R(101));
}

}  // namespace

void FrameRuleRetrograde(std::int16_t skeleton, std::int16_t& level, HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto R = [&](int n) -> double& { return s.R(n); };
  const double x1 = R(54);

  const auto canRise = [&] {
    const std::int16_t g = s.I(16);
    return g == 0 || g == -1 || (tri && (g == 1 || g == -2));
  };
  const auto canFall = [&] {
    const std::int16_t g = s.I(16);
    return g == 1 || g == 0 || (tri && (g == 2 || g == -1));
  };
  while (x1 > R(24) && canRise()) {
    level = static_cast<std::int16_t>(level + 1);
    R(101) = R(24);
    R(102) = R(23);
    EnterSegment(s, static_cast<std::int16_t>(s.I(16) + 1));
  }
  while (x1 < R(26) && canFall()) {
    level = static_cast<std::int16_t>(level + 1);
    R(101) = R(26);
    R(102) = R(25);
    EnterSegment(s, static_cast<std::int16_t>(s.I(16) - 1));
  }
  R(27) = std::max(R(27), R(45));
  R(28) = std::max(R(28), x1);
  R(29) = std::min(R(29), R(45));
  R(30) = std::min(R(30), x1);
}

}  // namespace hyst
