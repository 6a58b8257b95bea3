// Slip rule on a bilinear skeleton and the retrograde (nonlinear-elastic) rule.
#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {

using detail::Div;
using detail::kOffSkeleton, detail::kSecondBranch, detail::kThirdBranch;
// Rule 4's slip line, which carries no side.
constexpr std::int16_t kSlipLine = 11;

// Follows elastic lines of slope k0, the second branches and the slip line between them. A
// reversal on a second branch first lays a new elastic line through the reversal point; the passes
// further down then carry the element over the line ends that the step crosses. Reversals on an
// elastic or slip line need no handling, since those lines are followed both ways between their
// two targets.
void FrameRuleSlip(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                   HysteresisState& s) {
  if (skeleton != 1) return;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(kInitialStiffness), x0 = R(kPreviousDeformation), F0 = R(kPreviousForce), x1 = R(kDeformation);

  if (dir == 1 && I(kBranchCode) == -kSecondBranch) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    Fr = detail::Min3(Fr, R(kForce), F0);
    I(kBranchCode) = kOffSkeleton;
    I(kPositiveNextBranch) = kSlipLine;
    I(kNegativeNextBranch) = -kSecondBranch;
    // One first-break length above the reversal the elastic line gives way to the slip line; going
    // back below the reversal resumes the negative second branch. With k0 = 100, a first break at
    // 1 and 100 and a second-branch ratio of 0.1, a reversal at -3 and -120 gives a positive
    // target of -2 and -20.
    R(kPositiveTargetDeformation) = xr + R(kFirstBreakDeformation);
    R(kPositiveTargetForce) = Fr + R(kFirstBreakForce);
    R(kNegativeTargetDeformation) = xr;
    R(kNegativeTargetForce) = Fr;
    detail::SetLine(s, xr, Fr, k0);
    // Only the reversal point is reached so far: the end of the step enters the peaks after
    // the step's own events, as its force on the new line may still lie beyond the skeleton.
    R(kMinForce) = std::min(R(kMinForce), Fr);
    R(kMinDeformation) = std::min(R(kMinDeformation), xr);
  }
  if (dir == -1 && I(kBranchCode) == kSecondBranch) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = detail::Max3(Fr, R(kForce), F0);
    I(kBranchCode) = kOffSkeleton;
    I(kPositiveNextBranch) = kSecondBranch;
    I(kNegativeNextBranch) = kSlipLine;
    R(kPositiveTargetDeformation) = xr;
    R(kPositiveTargetForce) = Fr;
    R(kNegativeTargetDeformation) = xr - R(kFirstBreakDeformation);
    R(kNegativeTargetForce) = Fr - R(kFirstBreakForce);
    detail::SetLine(s, xr, Fr, k0);
    R(kMaxForce) = std::max(R(kMaxForce), Fr);
    R(kMaxDeformation) = std::max(R(kMaxDeformation), xr);
  }

  // Taken after the reversal blocks so that the copy already holds the reversal point. It is
  // stored back only after the loop, because slipTargets reads the peaks in the state during the
  // passes.
  detail::Peaks peaks = detail::Peaks::From(s);
  // The slip aims short of the excursions reached before this step: the trial force at the end
  // of the step is no point the element reached, and taking it would let a long step end
  // above the skeleton.
  const auto slipTargets = [&] {
    // A peak inside the first break counts as the break itself, which puts the slip end at zero on
    // a side that has not yielded. With the numbers of the reversal above, the positive end is 0
    // and 0, the negative end -2 and -20, and the line between them has slope 10, the
    // second-branch ratio times k0.
    R(kPositiveTargetDeformation) = std::max(R(kMaxDeformation), R(kFirstBreakDeformation)) - R(kFirstBreakDeformation);
    R(kPositiveTargetForce) = std::max(R(kMaxForce), R(kFirstBreakForce)) - R(kFirstBreakForce);
    R(kNegativeTargetDeformation) =
        std::min(R(kMinDeformation), -R(kFirstBreakDeformation)) + R(kFirstBreakDeformation);
    R(kNegativeTargetForce) = std::min(R(kMinForce), -R(kFirstBreakForce)) + R(kFirstBreakForce);
  };
  // Each pass moves the element on by one line; a well-formed skeleton settles within a few
  // passes, the bound only keeps a malformed one (negative break points) from looping.
  for (int pass = 0; pass < 16; ++pass) {
    bool changed = false;
    if (I(kBranchCode) == kOffSkeleton && x1 > R(kPositiveTargetDeformation)) {
      level = static_cast<std::int16_t>(level + 1);
      // The target is copied first because slipTargets overwrites it, while the next line has to
      // start where the elastic line ended.
      const double xt = R(kPositiveTargetDeformation), Ft = R(kPositiveTargetForce);
      I(kBranchCode) = I(kPositiveNextBranch);
      if (I(kPositiveNextBranch) == kSlipLine) slipTargets();
      detail::SetBranch(s, xt, Ft, R(kSecondBranchRatio));
      peaks.Positive(s);
      changed = true;
    }
    if (I(kBranchCode) == kOffSkeleton && x1 < R(kNegativeTargetDeformation)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xt = R(kNegativeTargetDeformation), Ft = R(kNegativeTargetForce);
      I(kBranchCode) = I(kNegativeNextBranch);
      if (I(kNegativeNextBranch) == kSlipLine) slipTargets();
      detail::SetBranch(s, xt, Ft, R(kSecondBranchRatio));
      peaks.Negative(s);
      changed = true;
    }
    // The slip code has no sign, so both ends are tested. Past the upper end an elastic line
    // climbs one first-break length back to the earlier peak: with a first break of 1 and a peak
    // of 3 the slip ends at 2 and the elastic line at 3, where the second branch takes over.
    if (I(kBranchCode) == kSlipLine && x1 > R(kPositiveTargetDeformation)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xs = R(kPositiveTargetDeformation), Fs = R(kPositiveTargetForce);
      I(kBranchCode) = kOffSkeleton;
      I(kPositiveNextBranch) = kSecondBranch;
      I(kNegativeNextBranch) = kSlipLine;
      R(kPositiveTargetDeformation) = xs + R(kFirstBreakDeformation);
      R(kPositiveTargetForce) = Fs + R(kFirstBreakForce);
      R(kNegativeTargetDeformation) = xs;
      R(kNegativeTargetForce) = Fs;
      detail::SetLine(s, xs, Fs, k0);
      peaks.Positive(s);
      changed = true;
    }
    if (I(kBranchCode) == kSlipLine && x1 < R(kNegativeTargetDeformation)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xs = R(kNegativeTargetDeformation), Fs = R(kNegativeTargetForce);
      I(kBranchCode) = kOffSkeleton;
      I(kPositiveNextBranch) = kSlipLine;
      I(kNegativeNextBranch) = -kSecondBranch;
      R(kPositiveTargetDeformation) = xs;
      R(kPositiveTargetForce) = Fs;
      R(kNegativeTargetDeformation) = xs - R(kFirstBreakDeformation);
      R(kNegativeTargetForce) = Fs - R(kFirstBreakForce);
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
    // The outermost segments set only their inner target. The outer one keeps its old value, which
    // is not acted on because canRise and canFall refuse to go further out.
    case -kThirdBranch:
      R(kPositiveTargetDeformation) = -R(kSecondBreakDeformation);
      R(kPositiveTargetForce) = -R(kSecondBreakForce);
      R(kStiffnessRatio) = R(kThirdBranchRatio);
      break;
    case -kSecondBranch:
      R(kPositiveTargetDeformation) = -R(kFirstBreakDeformation);
      R(kPositiveTargetForce) = -R(kFirstBreakForce);
      R(kNegativeTargetDeformation) = -R(kSecondBreakDeformation);
      R(kNegativeTargetForce) = -R(kSecondBreakForce);
      R(kStiffnessRatio) = R(kSecondBranchRatio);
      break;
    case kOffSkeleton:
      R(kPositiveTargetDeformation) = R(kFirstBreakDeformation);
      R(kPositiveTargetForce) = R(kFirstBreakForce);
      R(kNegativeTargetDeformation) = -R(kFirstBreakDeformation);
      R(kNegativeTargetForce) = -R(kFirstBreakForce);
      R(kStiffnessRatio) = 1.0;
      break;
    case kSecondBranch:
      R(kPositiveTargetDeformation) = R(kSecondBreakDeformation);
      R(kPositiveTargetForce) = R(kSecondBreakForce);
      R(kNegativeTargetDeformation) = R(kFirstBreakDeformation);
      R(kNegativeTargetForce) = R(kFirstBreakForce);
      R(kStiffnessRatio) = R(kSecondBranchRatio);
      break;
    default:
      R(kNegativeTargetDeformation) = R(kSecondBreakDeformation);
      R(kNegativeTargetForce) = R(kSecondBreakForce);
      R(kStiffnessRatio) = R(kThirdBranchRatio);
      break;
  }
  s.I(kBranchCode) = segment;
  R(kTangentStiffness) = R(kInitialStiffness) * R(kStiffnessRatio);
  // The caller must have moved the origin to the crossed break point, since the force is measured
  // from there with the new stiffness.
  R(kForce) = R(kOriginForce) + R(kTangentStiffness) * (R(kDeformation) - R(kOriginDeformation));
}

}  // namespace

// Loading and unloading follow the same skeleton, so no direction is needed and reversals have no
// special treatment. When no break is crossed, the force set before the call is kept.
void FrameRuleRetrograde(std::int16_t skeleton, std::int16_t& level, HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto R = [&](int n) -> double& { return s.R(n); };
  const double x1 = R(kDeformation);

  const auto canRise = [&] {
    const std::int16_t g = s.I(kBranchCode);
    return g == kOffSkeleton || g == -kSecondBranch || (tri && (g == kSecondBranch || g == -kThirdBranch));
  };
  const auto canFall = [&] {
    const std::int16_t g = s.I(kBranchCode);
    return g == kSecondBranch || g == kOffSkeleton || (tri && (g == kThirdBranch || g == -kSecondBranch));
  };
  // A long step can cross several breaks. For a trilinear skeleton with breaks at 1 and 3, a step
  // from 0 to 4 moves the origin to 1 and then to 3 and ends in segment 2, where canRise stops the
  // loop. The origin is set first because EnterSegment replaces the targets.
  while (x1 > R(kPositiveTargetDeformation) && canRise()) {
    level = static_cast<std::int16_t>(level + 1);
    R(kOriginDeformation) = R(kPositiveTargetDeformation);
    R(kOriginForce) = R(kPositiveTargetForce);
    EnterSegment(s, static_cast<std::int16_t>(s.I(kBranchCode) + 1));
  }
  while (x1 < R(kNegativeTargetDeformation) && canFall()) {
    level = static_cast<std::int16_t>(level + 1);
    R(kOriginDeformation) = R(kNegativeTargetDeformation);
    R(kOriginForce) = R(kNegativeTargetForce);
    EnterSegment(s, static_cast<std::int16_t>(s.I(kBranchCode) - 1));
  }
  R(kMaxForce) = std::max(R(kMaxForce), R(kForce));
  R(kMaxDeformation) = std::max(R(kMaxDeformation), x1);
  R(kMinForce) = std::min(R(kMinForce), R(kForce));
  R(kMinDeformation) = std::min(R(kMinDeformation), x1);
}

}  // namespace hyst
