// Degrading trilinear rules, types 1 to 3: the standard rule's frame of branch events with
// unloading and reloading stiffnesses that degrade with the largest excursions.
#include <cmath>

#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {
namespace {

using detail::Div;
using detail::kOffSkeleton, detail::kSecondBranch, detail::kThirdBranch;
// Reloading lines before (rule 9 only) and after the element reached the third branch on that side.
constexpr std::int16_t kReloadBeforeThird = 11, kReloadAfterThird = 21;

// Degradation ratio of type 1 from the peak box; 1 (no degradation) where the skeleton makes
// it undefined (flat second branch, zero break points).
double DegradationRatio(HysteresisState& s) {
  // The ratio compares the deformation an undegraded loop needs between the two force peaks with
  // the deformation actually spanned.
  const double k0 = s.R(kInitialStiffness);
  // Each peak is taken at least as far out as the second break point, so the ratio is defined
  // before either side has gone that far.
  const double P = std::max(s.R(kMaxForce), s.R(kSecondBreakForce)),
               D = std::max(s.R(kMaxDeformation), s.R(kSecondBreakDeformation));
  const double m = std::min(s.R(kMinForce), -s.R(kSecondBreakForce)),
               d = std::min(s.R(kMinDeformation), -s.R(kSecondBreakDeformation));
  if (k0 == 0.0 || s.R(kSecondBranchRatio) == 0.0 || D - d == 0.0) return 1.0;
  // The force range is split into an elastic part of twice the first break force and a rest at the
  // second stiffness. With k0 = 10, second ratio 0.5, first break force 10 and peaks (4.2, 17) and
  // (-4.2, -17), this is (14 / 5 + 2) / 8.4 = 0.57. With peaks at the skeleton's own second break
  // points (2.2, 16) it is 1.
  const double g =
      ((P - 2.0 * s.R(kFirstBreakForce) - m) / (k0 * s.R(kSecondBranchRatio)) + 2.0 * s.R(kFirstBreakForce) / k0) /
      (D - d);
  return std::isfinite(g) ? g : 1.0;
}

// Lower bound of type 3's unloading stiffness: k0 times the ductility to the power -R(13).
double DuctilityFactor(const HysteresisState& s, double xr) {
  const double mu = std::fabs(Div(xr, s.R(kFirstBreakDeformation), 0.0));
  // Zero ductility is caught here because a negative power of zero is infinite.
  if (mu == 0.0) return 1.0;
  // A ductility of 4 with a constant of 0.5 gives 0.5, so k0 is halved.
  const double h = std::pow(mu, -s.R(kRuleConstant));
  return std::isfinite(h) ? h : 1.0;
}

// rule is 7, 8 or 9 for types 1, 2 and 3. All three decide their branch changes by force. As in
// the standard rule, a reversal stores a force target and a next branch for each side, and enter
// performs the later changes; the two reversal blocks mirror each other.
void DTriLinear(int rule, std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(kInitialStiffness), x0 = R(kPreviousDeformation), F0 = R(kPreviousForce), x1 = R(kDeformation);

  if (dir == 1 && (I(kBranchCode) == -kSecondBranch || I(kBranchCode) == -kThirdBranch ||
                   I(kBranchCode) == -kReloadAfterThird || (rule == 9 && I(kBranchCode) == -kReloadBeforeThird))) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    Fr = detail::Min3(Fr, R(kForce), F0);
    // Holds the line followed up to now, from the previous point with the old tangent, so that Fr
    // can be corrected if the element changed branch before turning back.
    detail::TracedLine line{x0, F0, R(kTangentStiffness)};
    if (rule == 9 && I(kBranchCode) == -kReloadBeforeThird && Fr < R(kNegativeTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = -kSecondBranch;
      Fr = line.Cross(R(kNegativeTargetForce), k0 * R(kSecondBranchRatio), xr);
      // The new target must be in place before the next check, which may find that the same frame
      // also ran through the second branch into the third.
      R(kNegativeTargetForce) = -R(kSecondBreakForce);
    }
    if (tri &&
        (I(kBranchCode) == -kSecondBranch || I(kBranchCode) == -kReloadAfterThird ||
         I(kBranchCode) == -kReloadBeforeThird) &&
        Fr < R(kNegativeTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = -kThirdBranch;
      Fr = line.Cross(R(kNegativeTargetForce), k0 * R(kThirdBranchRatio), xr);
    }
    const std::int16_t from = I(kBranchCode);
    I(kBranchCode) = kOffSkeleton;
    if (from == -kSecondBranch) {
      I(kPositiveNextBranch) = rule == 9 ? kReloadBeforeThird : kSecondBranch;
      I(kNegativeNextBranch) = -kSecondBranch;
    } else if (from == -kThirdBranch) {
      I(kPositiveNextBranch) = kReloadAfterThird;
      I(kNegativeNextBranch) = -kThirdBranch;
    } else if (from == -kReloadAfterThird) {
      I(kPositiveNextBranch) = kReloadAfterThird;
      I(kNegativeNextBranch) = -kReloadAfterThird;
    } else {
      I(kPositiveNextBranch) = kReloadBeforeThird;
      I(kNegativeNextBranch) = -kReloadBeforeThird;
    }
    // Reloading to the reversal force resumes the line that was left.
    R(kNegativeTargetForce) = Fr;
    // The extremes are updated before the stiffness is chosen, because DegradationRatio and the
    // rule 9 secant read them.
    R(kMinForce) = std::min(R(kMinForce), Fr);
    R(kMinDeformation) = std::min(R(kMinDeformation), xr);
    double k = k0;
    if (rule == 7) {
      // The unloading line covers twice the first break force, so Fr = -12 with a break force of
      // 10 ends at 8. Its stiffness stays k0 after the second branch and is degraded otherwise.
      R(kPositiveTargetForce) = Fr + 2.0 * R(kFirstBreakForce);
      if (from != -kSecondBranch) k = k0 * DegradationRatio(s);
    } else if (rule == 8) {
      // From the second branch the line runs through the origin to the mirrored force: (-3, -12)
      // gives stiffness 4 and target 12. After that stage it stops at zero force, with the secant
      // to the second break point as stiffness.
      R(kPositiveTargetForce) = from == -kSecondBranch ? -Fr : 0.0;
      k = from == -kSecondBranch ? Div(Fr, xr, k0) : Div(R(kSecondBreakForce), R(kSecondBreakDeformation), k0);
    } else {
      R(kPositiveTargetForce) = 0.0;
      const bool first = I(kPositiveNextBranch) == kReloadBeforeThird;
      const double Dt = std::max(R(kMaxDeformation), first ? R(kFirstBreakDeformation) : R(kSecondBreakDeformation));
      const double Pt = std::max(R(kMaxForce), first ? R(kFirstBreakForce) : R(kSecondBreakForce));
      const double S = Div(Pt - R(kMinForce), Dt - R(kMinDeformation), 0.0);
      // The steeper of two stiffnesses wins: the secant between the extremes and the ductility
      // bound. With a minimum of (-4, -14) and a target of (2, 10) the secant is 4; with k0 = 10
      // and a factor of 0.5 the bound is 5, so k = 5. Both use the largest excursion, not the
      // current reversal point.
      k = std::max(S, k0 * DuctilityFactor(s, R(kMinDeformation)));
    }
    detail::SetLine(s, xr, Fr, k);
  }

  if (dir == -1 && (I(kBranchCode) == kSecondBranch || I(kBranchCode) == kThirdBranch ||
                    I(kBranchCode) == kReloadAfterThird || (rule == 9 && I(kBranchCode) == kReloadBeforeThird))) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = detail::Max3(Fr, R(kForce), F0);
    detail::TracedLine line{x0, F0, R(kTangentStiffness)};
    if (rule == 9 && I(kBranchCode) == kReloadBeforeThird && Fr > R(kPositiveTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = kSecondBranch;
      Fr = line.Cross(R(kPositiveTargetForce), k0 * R(kSecondBranchRatio), xr);
      R(kPositiveTargetForce) = R(kSecondBreakForce);
    }
    if (tri &&
        (I(kBranchCode) == kSecondBranch || I(kBranchCode) == kReloadAfterThird ||
         I(kBranchCode) == kReloadBeforeThird) &&
        Fr > R(kPositiveTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = kThirdBranch;
      Fr = line.Cross(R(kPositiveTargetForce), k0 * R(kThirdBranchRatio), xr);
    }
    // Taken after the corrections above, so from names the branch on which the element really
    // turned.
    const std::int16_t from = I(kBranchCode);
    I(kBranchCode) = kOffSkeleton;
    if (from == kSecondBranch) {
      I(kPositiveNextBranch) = kSecondBranch;
      I(kNegativeNextBranch) = rule == 9 ? -kReloadBeforeThird : -kSecondBranch;
    } else if (from == kThirdBranch) {
      I(kPositiveNextBranch) = kThirdBranch;
      I(kNegativeNextBranch) = -kReloadAfterThird;
    } else if (from == kReloadAfterThird) {
      I(kPositiveNextBranch) = kReloadAfterThird;
      I(kNegativeNextBranch) = -kReloadAfterThird;
    } else {
      I(kPositiveNextBranch) = kReloadBeforeThird;
      I(kNegativeNextBranch) = -kReloadBeforeThird;
    }
    R(kPositiveTargetForce) = Fr;
    R(kMaxForce) = std::max(R(kMaxForce), Fr);
    R(kMaxDeformation) = std::max(R(kMaxDeformation), xr);
    double k = k0;
    if (rule == 7) {
      // The mirrored elastic range: Fr = 12 with a break force of 10 ends at -8.
      R(kNegativeTargetForce) = Fr - 2.0 * R(kFirstBreakForce);
      if (from != kSecondBranch) k = k0 * DegradationRatio(s);
    } else if (rule == 8) {
      R(kNegativeTargetForce) = from == kSecondBranch ? -Fr : 0.0;
      k = from == kSecondBranch ? Div(Fr, xr, k0) : Div(R(kSecondBreakForce), R(kSecondBreakDeformation), k0);
    } else {
      R(kNegativeTargetForce) = 0.0;
      const bool first = I(kNegativeNextBranch) == -kReloadBeforeThird;
      const double Dt = std::min(R(kMinDeformation), first ? -R(kFirstBreakDeformation) : -R(kSecondBreakDeformation));
      const double Pt = std::min(R(kMinForce), first ? -R(kFirstBreakForce) : -R(kSecondBreakForce));
      // Both differences are negative, which keeps the secant positive: from (5, 14) to (-1, -10)
      // it is -24 / -6 = 4.
      const double S = Div(Pt - R(kMaxForce), Dt - R(kMaxDeformation), 0.0);
      k = std::max(S, k0 * DuctilityFactor(s, R(kMaxDeformation)));
    }
    detail::SetLine(s, xr, Fr, k);
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  // Puts the element on the line of code at the point where the current line reaches force F.
  const auto enter = [&](std::int16_t code, double F) {
    level = static_cast<std::int16_t>(level + 1);
    // The entry point is found while s still describes the old line; the origin and tangent are
    // overwritten only afterwards. F is a copy, so the target it came from can be replaced below.
    const double xe = detail::EntryDeformation(s, level, F);
    const int side = code > 0 ? 1 : -1;
    I(kBranchCode) = code;
    R(kOriginDeformation) = xe;
    R(kOriginForce) = F;
    const int magnitude = code * side;
    double k = k0 * R(kSecondBranchRatio);
    if (magnitude == kThirdBranch) {
      k = k0 * R(kThirdBranchRatio);
    } else if (magnitude == kSecondBranch) {
      // The second branch needs an end only if a third one follows. Rule 7 moves that end out to
      // the largest force reached on that side; the others use the second break force.
      if (tri) {
        if (rule == 7) {
          if (side > 0)
            R(kPositiveTargetForce) = std::max(R(kMaxForce), R(kSecondBreakForce));
          else
            R(kNegativeTargetForce) = std::min(R(kMinForce), -R(kSecondBreakForce));
        } else {
          if (side > 0)
            R(kPositiveTargetForce) = R(kSecondBreakForce);
          else
            R(kNegativeTargetForce) = -R(kSecondBreakForce);
        }
      }
    } else if (magnitude == kReloadAfterThird && rule == 7) {
      // Unloading and reloading are scaled by the same ratio, so a loop leaving one peak arrives
      // at the other. In the example of DegradationRatio, unloading from (-4.2, -17) reaches
      // (-0.7, 3) and reloading at 2.86 then reaches (4.2, 17).
      k = k0 * R(kSecondBranchRatio) * DegradationRatio(s);
      if (side > 0)
        R(kPositiveTargetForce) = std::max(R(kMaxForce), R(kSecondBreakForce));
      else
        R(kNegativeTargetForce) = std::min(R(kMinForce), -R(kSecondBreakForce));
    } else {
      // Reloading towards the largest earlier excursion (21: at least the second break point,
      // 11: at least the first).
      const bool second = magnitude == kReloadAfterThird;
      double Dt, Pt;
      if (side > 0) {
        Dt = std::max(R(kMaxDeformation), second ? R(kSecondBreakDeformation) : R(kFirstBreakDeformation));
        Pt = std::max(R(kMaxForce), second ? R(kSecondBreakForce) : R(kFirstBreakForce));
        R(kPositiveTargetDeformation) = Dt;
        R(kPositiveTargetForce) = Pt;
      } else {
        Dt = std::min(R(kMinDeformation), second ? -R(kSecondBreakDeformation) : -R(kFirstBreakDeformation));
        Pt = std::min(R(kMinForce), second ? -R(kSecondBreakForce) : -R(kFirstBreakForce));
        R(kNegativeTargetDeformation) = Dt;
        R(kNegativeTargetForce) = Pt;
      }
      // A secant from the entry point to the target: entering at zero force and -1.2 with the
      // target (4, 13) gives 13 / 5.2 = 2.5.
      k = Div(Pt - F, Dt - xe, k0);
    }
    R(kTangentStiffness) = k;
    R(kStiffnessRatio) = Div(k, k0, 0.0);
    // The force is recomputed on the new line at the current deformation, because the checks that
    // follow decide by it.
    R(kForce) = F + k * (x1 - xe);
    if (side > 0) peaks.Positive(s);
    else peaks.Negative(s);
  };

  if (I(kBranchCode) == kOffSkeleton && R(kForce) > R(kPositiveTargetForce))
    enter(I(kPositiveNextBranch), R(kPositiveTargetForce));
  if (I(kBranchCode) == kOffSkeleton && R(kForce) < R(kNegativeTargetForce))
    enter(I(kNegativeNextBranch), R(kNegativeTargetForce));
  if (rule == 9 && I(kBranchCode) == kReloadBeforeThird && R(kForce) > R(kPositiveTargetForce)) {
    enter(kSecondBranch, R(kPositiveTargetForce));
    R(kPositiveTargetForce) = R(kSecondBreakForce);
  }
  if (rule == 9 && I(kBranchCode) == -kReloadBeforeThird && R(kForce) < R(kNegativeTargetForce)) {
    enter(-kSecondBranch, R(kNegativeTargetForce));
    R(kNegativeTargetForce) = -R(kSecondBreakForce);
  }
  if (tri && (I(kBranchCode) == kSecondBranch || I(kBranchCode) == kReloadAfterThird) &&
      R(kForce) > R(kPositiveTargetForce))
    enter(kThirdBranch, R(kPositiveTargetForce));
  if (tri && (I(kBranchCode) == -kSecondBranch || I(kBranchCode) == -kReloadAfterThird) &&
      R(kForce) < R(kNegativeTargetForce))
    enter(-kThirdBranch, R(kNegativeTargetForce));
  peaks.Store(s);
}

}  // namespace

// Type 1 scales both unloading and reloading stiffness by DegradationRatio once the element has
// left the second-branch stage.
void FrameRuleDTriLinear1(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s) {
  DTriLinear(7, skeleton, dir, level, dt, s);
}

// Type 2 unloads through the origin after the second branch, and later to zero force before
// heading for the earlier peak.
void FrameRuleDTriLinear2(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s) {
  DTriLinear(8, skeleton, dir, level, dt, s);
}

// Type 3 unloads to zero force at every stage and bounds that stiffness from below by the
// ductility.
void FrameRuleDTriLinear3(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s) {
  DTriLinear(9, skeleton, dir, level, dt, s);
}

}  // namespace hyst
