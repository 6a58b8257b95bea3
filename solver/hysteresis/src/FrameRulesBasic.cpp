// Standard, origin-oriented and peak-oriented rules: one frame of branch events, three ways of
// choosing the line after a reversal. Rule 1 compares forces with its targets, rules 2 and 3
// deformations.
#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {
namespace {

using detail::Div;
using detail::kOffSkeleton, detail::kSecondBranch, detail::kThirdBranch;
// Rule 1's forces at which the element enters the third branch on each side.
constexpr int kPositiveThirdBranchForce = 31, kNegativeThirdBranchForce = 33;

// Each call has two stages. A reversal block replaces the branch being left with an unloading
// line, giving each side a target and the branch to take beyond it. The checks after it then move
// the element onto such a branch once its target is passed. Targets and next branches stay in s
// between frames, so later calls depend on what the last reversal wrote.
void BasicRule(int rule, std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
               HysteresisState& s) {
  // Any other skeleton leaves both the state and level untouched. Only skeleton 2 has a third
  // branch; with skeleton 1 the second branch has no end.
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  // These are copies taken before anything is changed. R(kForce) is read afresh instead, because
  // changing line within the frame also changes the force.
  const double k0 = R(kInitialStiffness), x0 = R(kPreviousDeformation), F0 = R(kPreviousForce), x1 = R(kDeformation);

  if (dir == 1 && (I(kBranchCode) == -kSecondBranch || I(kBranchCode) == -kThirdBranch)) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    // The turning point may lie inside the frame, so it is taken at least as far out as both frame
    // ends: an estimate of -4.8 with ends -5.0 and -4.7 becomes -5.0.
    xr = detail::Min3(xr, x1, x0);
    // Rules 2 and 3 recompute the force on the old tangent at xr, so that the point (xr, Fr) stays
    // on the line that their secant stiffness is later derived from.
    Fr = rule == 1 ? detail::Min3(Fr, R(kForce), F0) : F0 + R(kTangentStiffness) * (xr - x0);
    // The element may have passed the second break point before turning back within the same
    // frame. Fr would then lie on an extended second branch, so it is moved to the third.
    if (tri && I(kBranchCode) == -kSecondBranch) {
      bool crossed = false;
      double xc = 0.0;
      if (rule == 1 && Fr < R(kNegativeTargetForce)) {
        crossed = true;
        xc = BranchDisplacement(R(kNegativeTargetForce), x0, F0, R(kTangentStiffness));
      } else if (rule != 1 && xr < R(kNegativeTargetDeformation)) {
        crossed = true;
        xc = R(kNegativeTargetDeformation);
      }
      if (crossed) {
        level = 2;
        I(kBranchCode) = -kThirdBranch;
        R(kStiffnessRatio) = R(kThirdBranchRatio);
        R(kTangentStiffness) = k0 * R(kThirdBranchRatio);
        // Only the part beyond the crossing uses the third stiffness: a target force of -30 at xc
        // = -3 with stiffness 1 and xr = -4 gives Fr = -31.
        Fr = R(kNegativeTargetForce) + R(kTangentStiffness) * (xr - xc);
      }
    }
    // Read after the overshoot check, so a branch change found there decides where reloading
    // resumes.
    const std::int16_t from = I(kBranchCode);
    I(kBranchCode) = kOffSkeleton;
    double k = k0;
    if (rule == 1) {
      I(kPositiveNextBranch) = kSecondBranch;
      I(kNegativeNextBranch) = from;
      // The unloading line spans twice the first break force: Fr = -15 with a break force of 10
      // puts the positive target at 5. The negative target is the reversal force itself, so
      // loading back past it resumes the branch just left.
      R(kPositiveTargetForce) = Fr + 2.0 * R(kFirstBreakForce);
      R(kNegativeTargetForce) = Fr;
      if (from == -kThirdBranch) R(kNegativeThirdBranchForce) = Fr;
    } else if (rule == 2) {
      I(kPositiveNextBranch) = static_cast<std::int16_t>(-from);
      I(kNegativeNextBranch) = from;
      // The targets are mirrored about the origin and the line passes through it: a reversal at
      // (-3, -12) gives stiffness 4 and the opposite target (3, 12).
      R(kPositiveTargetDeformation) = -xr;
      R(kPositiveTargetForce) = -Fr;
      R(kNegativeTargetDeformation) = xr;
      R(kNegativeTargetForce) = Fr;
      k = Div(Fr, xr, k0);
    } else {
      // The positive next branch is deliberately not written here; it keeps what the last reversal
      // on the positive side recorded.
      I(kNegativeNextBranch) = from;
      // The line aims at the largest positive excursion, but at least at the first break point, so
      // a side that has not yielded still has a target. From (-2, -12) towards (4, 12) the
      // stiffness is 24 / 6 = 4.
      R(kPositiveTargetDeformation) = std::max(R(kMaxDeformation), R(kFirstBreakDeformation));
      R(kPositiveTargetForce) = std::max(R(kMaxForce), R(kFirstBreakForce));
      R(kNegativeTargetDeformation) = xr;
      R(kNegativeTargetForce) = Fr;
      k = Div(R(kPositiveTargetForce) - Fr, R(kPositiveTargetDeformation) - xr, k0);
    }
    R(kMinForce) = std::min(R(kMinForce), Fr);
    R(kMinDeformation) = std::min(R(kMinDeformation), xr);
    detail::SetLine(s, xr, Fr, k);
  }

  if (dir == -1 && (I(kBranchCode) == kSecondBranch || I(kBranchCode) == kThirdBranch)) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = rule == 1 ? detail::Max3(Fr, R(kForce), F0) : F0 + R(kTangentStiffness) * (xr - x0);
    if (tri && I(kBranchCode) == kSecondBranch) {
      bool crossed = false;
      double xc = 0.0;
      // For rule 1 the crossing deformation has to be solved from the force, since this rule sets
      // no target deformations.
      if (rule == 1 && Fr > R(kPositiveTargetForce)) {
        crossed = true;
        xc = BranchDisplacement(R(kPositiveTargetForce), x0, F0, R(kTangentStiffness));
      } else if (rule != 1 && xr > R(kPositiveTargetDeformation)) {
        crossed = true;
        xc = R(kPositiveTargetDeformation);
      }
      if (crossed) {
        level = static_cast<std::int16_t>(level + 1);
        I(kBranchCode) = kThirdBranch;
        R(kStiffnessRatio) = R(kThirdBranchRatio);
        R(kTangentStiffness) = k0 * R(kThirdBranchRatio);
        Fr = R(kPositiveTargetForce) + R(kTangentStiffness) * (xr - xc);
      }
    }
    const std::int16_t from = I(kBranchCode);
    I(kBranchCode) = kOffSkeleton;
    double k = k0;
    if (rule == 1) {
      I(kPositiveNextBranch) = from;
      I(kNegativeNextBranch) = -kSecondBranch;
      R(kPositiveTargetForce) = Fr;
      R(kNegativeTargetForce) = Fr - 2.0 * R(kFirstBreakForce);
      // A reversal from the third branch records its force, which later limits how far the second
      // branch may run before the third starts again.
      if (from == kThirdBranch) R(kPositiveThirdBranchForce) = Fr;
    } else if (rule == 2) {
      I(kPositiveNextBranch) = from;
      I(kNegativeNextBranch) = static_cast<std::int16_t>(-from);
      R(kPositiveTargetDeformation) = xr;
      R(kPositiveTargetForce) = Fr;
      R(kNegativeTargetDeformation) = -xr;
      R(kNegativeTargetForce) = -Fr;
      k = Div(Fr, xr, k0);
    } else {
      I(kPositiveNextBranch) = from;
      R(kPositiveTargetDeformation) = xr;
      R(kPositiveTargetForce) = Fr;
      // Mirror of the positive case: the smaller of the recorded minimum and the negative first
      // break point. Both differences in the secant are then negative, so the stiffness comes out
      // positive.
      R(kNegativeTargetDeformation) = std::min(R(kMinDeformation), -R(kFirstBreakDeformation));
      R(kNegativeTargetForce) = std::min(R(kMinForce), -R(kFirstBreakForce));
      k = Div(R(kNegativeTargetForce) - Fr, R(kNegativeTargetDeformation) - xr, k0);
    }
    R(kMaxForce) = std::max(R(kMaxForce), Fr);
    R(kMaxDeformation) = std::max(R(kMaxDeformation), xr);
    detail::SetLine(s, xr, Fr, k);
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  // The comparisons are strict, so an element exactly on its target stays on the current line.
  const auto positiveReached = [&] {
    return rule == 1 ? R(kForce) > R(kPositiveTargetForce) : x1 > R(kPositiveTargetDeformation);
  };
  const auto negativeReached = [&] {
    return rule == 1 ? R(kForce) < R(kNegativeTargetForce) : x1 < R(kNegativeTargetDeformation);
  };
  // Entry point of a target on the current line.
  const auto enter = [&](double targetX, double targetF, double ratio) {
    double x = targetX;
    // This must run before SetBranch, because it needs the line the element is still on.
    if (rule == 1) x = detail::EntryDeformation(s, level, targetF);
    detail::SetBranch(s, x, targetF, ratio);
  };

  if (I(kBranchCode) == kOffSkeleton && positiveReached()) {
    level = static_cast<std::int16_t>(level + 1);
    I(kBranchCode) = I(kPositiveNextBranch);
    // The targets are passed by value, so the new targets written below do not disturb the entry
    // point.
    enter(R(kPositiveTargetDeformation), R(kPositiveTargetForce),
          I(kBranchCode) == kSecondBranch ? R(kSecondBranchRatio) : R(kThirdBranchRatio));
    if (tri && I(kBranchCode) == kSecondBranch) {
      if (rule == 1) {
        // The second branch ends twice the difference of the break forces beyond its origin force,
        // but no later than the recorded third-branch force. With origin 5, breaks 10 and 16 and a
        // recorded 16, min(5 + 12, 16) gives 16.
        const double t = std::min(R(kOriginForce) + 2.0 * (R(kSecondBreakForce) - R(kFirstBreakForce)),
                                  R(kPositiveThirdBranchForce));
        R(kPositiveTargetForce) = t;
        R(kPositiveThirdBranchForce) = t;
      } else {
        R(kPositiveTargetDeformation) = R(kSecondBreakDeformation);
        R(kPositiveTargetForce) = R(kSecondBreakForce);
      }
    }
    peaks.Positive(s);
  }
  if (I(kBranchCode) == kOffSkeleton && negativeReached()) {
    level = static_cast<std::int16_t>(level + 1);
    I(kBranchCode) = I(kNegativeNextBranch);
    enter(R(kNegativeTargetDeformation), R(kNegativeTargetForce),
          I(kBranchCode) == -kSecondBranch ? R(kSecondBranchRatio) : R(kThirdBranchRatio));
    if (tri && I(kBranchCode) == -kSecondBranch) {
      if (rule == 1) {
        // With the signs reversed max is the nearer limit: origin -5 gives -17, and a recorded -16
        // wins.
        const double t = std::max(R(kOriginForce) - 2.0 * (R(kSecondBreakForce) - R(kFirstBreakForce)),
                                  R(kNegativeThirdBranchForce));
        R(kNegativeTargetForce) = t;
        R(kNegativeThirdBranchForce) = t;
      } else {
        R(kNegativeTargetDeformation) = -R(kSecondBreakDeformation);
        R(kNegativeTargetForce) = -R(kSecondBreakForce);
      }
    }
    peaks.Negative(s);
  }
  // Tested after the entries above and against the targets they just wrote, so one large step can
  // go from unloading through the second branch to the third within a frame.
  if (tri && I(kBranchCode) == kSecondBranch && positiveReached()) {
    level = static_cast<std::int16_t>(level + 1);
    I(kBranchCode) = kThirdBranch;
    enter(R(kPositiveTargetDeformation), R(kPositiveTargetForce), R(kThirdBranchRatio));
    peaks.Positive(s);
  }
  if (tri && I(kBranchCode) == -kSecondBranch && negativeReached()) {
    level = static_cast<std::int16_t>(level + 1);
    I(kBranchCode) = -kThirdBranch;
    enter(R(kNegativeTargetDeformation), R(kNegativeTargetForce), R(kThirdBranchRatio));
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
