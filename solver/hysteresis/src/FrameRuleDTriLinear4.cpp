// Degrading trilinear rule, type 4: each side remembers its unloading and reloading stiffnesses
// and its last turning point on a reloading line; unloading after yielding follows the Takeda
// form, the secant stiffness to the second break point scaled by the ductility to the power -R(13).
#include <cmath>

#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {
namespace {

using detail::Div;
using detail::kOffSkeleton, detail::kSecondBranch, detail::kThirdBranch;
// Reloading lines towards the largest earlier excursion, after yielding and towards the remembered
// turning point of that side.
constexpr std::int16_t kReloadToLargest = 11, kReloadAfterYield = 21, kReloadToTurningPoint = 22;
// The side that yielded last: +1 after a reversal from the negative third branch, -1 from the
// positive one.
constexpr int kLastYield = 19;
// The last reversal on each side's line 21, the remembered unloading stiffnesses and the
// stiffnesses of the lines 21.
constexpr int kPositiveReversalForce = 31, kPositiveReversalDeformation = 32;
constexpr int kNegativeReversalForce = 33, kNegativeReversalDeformation = 34;
constexpr int kPositiveUnloadingStiffness = 35, kNegativeUnloadingStiffness = 36;
constexpr int kPositiveReloadStiffness = 37, kNegativeReloadStiffness = 38;

// The ductility abs(u) over the second break deformation to the power -(rule constant); 1 where
// the ductility is undefined.
double TakedaFactor(const HysteresisState& s, double u) {
  // Div gives 0 for a zero second break deformation, so the test below covers that case as well as
  // u = 0. For u at 4 times the break deformation and a rule constant of 0.5 the factor is 4^-0.5
  // = 0.5.
  const double mu = std::fabs(Div(u, s.R(kSecondBreakDeformation), 0.0));
  if (mu == 0.0) return 1.0;
  const double f = std::pow(mu, -s.R(kRuleConstant));
  return std::isfinite(f) ? f : 1.0;
}

}  // namespace

// A reversal on a loading line is settled first: the crossings before the turning point are
// traced, the next line of either side is chosen, and an off-skeleton line is laid through the
// turning point. The tests after that compare the end force with the stored targets and move the
// element from line to line. The extremes are stored last.
void FrameRuleDTriLinear4(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(kInitialStiffness), x0 = R(kPreviousDeformation), F0 = R(kPreviousForce), x1 = R(kDeformation);
  // Slope from the first break point of one side to the second break point of the other. With
  // break points (1, 10) and (4, 20) it is 30 / 5 = 6.
  const double ks =
      Div(R(kFirstBreakForce) + R(kSecondBreakForce), R(kFirstBreakDeformation) + R(kSecondBreakDeformation), k0);

  // Code 0 is missing from both reversal tests: an off-skeleton line is followed in both
  // directions with the same stiffness, so turning round on it needs no new line.
  const std::int16_t g = I(kBranchCode);
  if (dir == 1 && (g == -kSecondBranch || g == -kThirdBranch || g == -kReloadToLargest || g == -kReloadAfterYield ||
                   g == -kReloadToTurningPoint)) {
    level = 1;
    // How far the opposite side has been loaded: 0 within the first break, 1 beyond it, 2 beyond
    // the second break of a trilinear skeleton. It decides what the element heads for after the
    // reversal.
    const int c = (tri && R(kMaxDeformation) > R(kSecondBreakDeformation))
                      ? 2
                      : (R(kMaxDeformation) > R(kFirstBreakDeformation) ? 1 : 0);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    // The turning point may not be less extreme than either end of the step, whatever the
    // interpolated motion gives.
    xr = detail::Min3(xr, x1, x0);
    Fr = detail::Min3(Fr, R(kForce), F0);
    detail::TracedLine line{x0, F0, R(kTangentStiffness)};
    // The reversal may lie beyond the target of the line. The force is then found again on the
    // second branch, and the target moves to the second break so that the third-branch test below
    // can still apply.
    if (I(kBranchCode) == -kReloadToLargest && Fr < R(kNegativeTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = -kSecondBranch;
      Fr = line.Cross(R(kNegativeTargetForce), k0 * R(kSecondBranchRatio), xr);
      R(kNegativeTargetForce) = -R(kSecondBreakForce);
    }
    if (I(kBranchCode) == -kReloadToTurningPoint && Fr < R(kNegativeTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = -kReloadAfterYield;
      Fr = line.Cross(R(kNegativeTargetForce), R(kNegativeReloadStiffness), xr);
      R(kNegativeTargetForce) = std::min(-R(kSecondBreakForce), R(kMinForce));
    }
    // Runs after the two crossings above, with the target they may have replaced, so one step can
    // pass from a reloading line over the second branch to the third before it turns.
    if (tri &&
        (I(kBranchCode) == -kSecondBranch || I(kBranchCode) == -kReloadToLargest ||
         I(kBranchCode) == -kReloadAfterYield || I(kBranchCode) == -kReloadToTurningPoint) &&
        Fr < R(kNegativeTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = -kThirdBranch;
      Fr = line.Cross(R(kNegativeTargetForce), k0 * R(kThirdBranchRatio), xr);
    }
    // Works on the code left by the tracing, not on the one at the start of the step. The negative
    // side gets the line just left, so that loading back past the turning point resumes it.
    switch (I(kBranchCode)) {
      case -kSecondBranch:
        if (c == 0)
          I(kPositiveNextBranch) = kSecondBranch;
        else if (c == 1)
          I(kPositiveNextBranch) = kReloadToLargest;
        I(kNegativeNextBranch) = -kSecondBranch;
        break;
      case -kThirdBranch:
        I(kPositiveNextBranch) = kReloadAfterYield;
        I(kNegativeNextBranch) = -kThirdBranch;
        I(kLastYield) = 1;
        break;
      case -kReloadToLargest:
        I(kPositiveNextBranch) = kReloadToLargest;
        I(kNegativeNextBranch) = -kReloadToLargest;
        break;
      case -kReloadAfterYield:
        if (I(kLastYield) == 1)
          I(kPositiveNextBranch) = kReloadToTurningPoint;
        else if (I(kLastYield) == -1)
          I(kPositiveNextBranch) = kReloadAfterYield;
        I(kNegativeNextBranch) = -kReloadAfterYield;
        break;
      default:
        I(kPositiveNextBranch) = kReloadToTurningPoint;
        I(kNegativeNextBranch) = -kReloadToTurningPoint;
        break;
    }
    I(kBranchCode) = kOffSkeleton;
    // From here the targets are the forces at which the off-skeleton line ends. Coming from the
    // skeleton with an unbroken positive side, it runs up to the first break force; otherwise it
    // ends at zero force, where a reloading line starts.
    R(kNegativeTargetForce) = Fr;
    R(kPositiveTargetForce) =
        ((I(kNegativeNextBranch) == -kSecondBranch || I(kNegativeNextBranch) == -kThirdBranch) && c == 0)
            ? R(kFirstBreakForce)
            : 0.0;
    R(kMinForce) = std::min(R(kMinForce), Fr);
    R(kMinDeformation) = std::min(R(kMinDeformation), xr);
    double k;
    if (I(kNegativeNextBranch) == -kSecondBranch) {
      // Aims at the positive first break point. From (-3, -14) towards (1, 10) the slope is 24 / 4
      // = 6. If the positive side is already past its first break, the slope may not exceed the
      // unloading stiffness remembered there.
      k = Div(R(kFirstBreakForce) - Fr, R(kFirstBreakDeformation) - xr, k0);
      if (c == 1) k = std::min(k, R(kPositiveUnloadingStiffness));
    } else if (I(kNegativeNextBranch) == -kThirdBranch) {
      // The minimum deformation was updated above, so the ductility includes this reversal. With
      // ks = 6 and a factor of 0.5 the degraded stiffness is 3, unless the slope to the largest
      // positive excursion is steeper.
      k = std::max(Div(R(kMaxForce) - Fr, R(kMaxDeformation) - xr, k0), ks * TakedaFactor(s, R(kMinDeformation)));
    } else {
      k = R(kNegativeUnloadingStiffness);
    }
    detail::SetLine(s, xr, Fr, k);
    // Remembered as the point a later line -22 aims at.
    if (I(kNegativeNextBranch) == -kReloadAfterYield) {
      R(kNegativeReversalForce) = Fr;
      R(kNegativeReversalDeformation) = xr;
    }
    // Yielding on this side also sets the unloading stiffness of the other: ks while that side is
    // within its first break, the new stiffness once it is past it.
    if (I(kNegativeNextBranch) == -kThirdBranch) R(kPositiveUnloadingStiffness) = c == 0 ? ks : k;
    if (I(kNegativeNextBranch) == -kSecondBranch || I(kNegativeNextBranch) == -kThirdBranch)
      R(kNegativeUnloadingStiffness) = k;
  }

  if (dir == -1 && (g == kSecondBranch || g == kThirdBranch || g == kReloadToLargest || g == kReloadAfterYield ||
                    g == kReloadToTurningPoint)) {
    level = static_cast<std::int16_t>(level + 1);
    // Same grading as above for a reversal from the positive side, now taken from the largest
    // negative excursion.
    const int c = (tri && R(kMinDeformation) < -R(kSecondBreakDeformation))
                      ? 2
                      : (R(kMinDeformation) < -R(kFirstBreakDeformation) ? 1 : 0);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = detail::Max3(Fr, R(kForce), F0);
    detail::TracedLine line{x0, F0, R(kTangentStiffness)};
    // Crossings on the way to a positive turning point, in the order the lines follow one another;
    // a later test sees the force and target set by an earlier one.
    if (I(kBranchCode) == kReloadToLargest && Fr > R(kPositiveTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = kSecondBranch;
      Fr = line.Cross(R(kPositiveTargetForce), k0 * R(kSecondBranchRatio), xr);
      R(kPositiveTargetForce) = R(kSecondBreakForce);
    }
    if (I(kBranchCode) == kReloadToTurningPoint && Fr > R(kPositiveTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = kReloadAfterYield;
      Fr = line.Cross(R(kPositiveTargetForce), R(kPositiveReloadStiffness), xr);
      R(kPositiveTargetForce) = std::max(R(kMaxForce), R(kSecondBreakForce));
    }
    if (tri &&
        (I(kBranchCode) == kSecondBranch || I(kBranchCode) == kReloadToLargest || I(kBranchCode) == kReloadAfterYield ||
         I(kBranchCode) == kReloadToTurningPoint) &&
        Fr > R(kPositiveTargetForce)) {
      level = static_cast<std::int16_t>(level + 1);
      I(kBranchCode) = kThirdBranch;
      Fr = line.Cross(R(kPositiveTargetForce), k0 * R(kThirdBranchRatio), xr);
    }
    switch (I(kBranchCode)) {
      case kSecondBranch:
        I(kPositiveNextBranch) = kSecondBranch;
        if (c == 0)
          I(kNegativeNextBranch) = -kSecondBranch;
        else if (c == 1)
          I(kNegativeNextBranch) = -kReloadToLargest;
        break;
      case kThirdBranch:
        I(kPositiveNextBranch) = kThirdBranch;
        I(kNegativeNextBranch) = -kReloadAfterYield;
        I(kLastYield) = -1;
        break;
      case kReloadToLargest:
        I(kPositiveNextBranch) = kReloadToLargest;
        I(kNegativeNextBranch) = -kReloadToLargest;
        break;
      case kReloadAfterYield:
        I(kPositiveNextBranch) = kReloadAfterYield;
        if (I(kLastYield) == 1)
          I(kNegativeNextBranch) = -kReloadAfterYield;
        else if (I(kLastYield) == -1)
          I(kNegativeNextBranch) = -kReloadToTurningPoint;
        break;
      default:
        I(kPositiveNextBranch) = kReloadToTurningPoint;
        I(kNegativeNextBranch) = -kReloadToTurningPoint;
        break;
    }
    I(kBranchCode) = kOffSkeleton;
    R(kPositiveTargetForce) = Fr;
    R(kNegativeTargetForce) =
        ((I(kPositiveNextBranch) == kSecondBranch || I(kPositiveNextBranch) == kThirdBranch) && c == 0)
            ? -R(kFirstBreakForce)
            : 0.0;
    R(kMaxForce) = std::max(R(kMaxForce), Fr);
    R(kMaxDeformation) = std::max(R(kMaxDeformation), xr);
    double k;
    if (I(kPositiveNextBranch) == kSecondBranch) {
      // Slope to the negative first break point: from (3, 14) towards (-1, -10) it is 24 / 4 = 6.
      k = Div(Fr + R(kFirstBreakForce), xr + R(kFirstBreakDeformation), k0);
      if (c == 1) k = std::min(k, R(kNegativeUnloadingStiffness));
    } else if (I(kPositiveNextBranch) == kThirdBranch) {
      // Needs the maximum deformation updated just above, so that the ductility counts this
      // excursion.
      k = std::max(Div(R(kMinForce) - Fr, R(kMinDeformation) - xr, k0), ks * TakedaFactor(s, R(kMaxDeformation)));
    } else {
      k = R(kPositiveUnloadingStiffness);
    }
    detail::SetLine(s, xr, Fr, k);
    if (I(kPositiveNextBranch) == kReloadAfterYield) {
      R(kPositiveReversalForce) = Fr;
      R(kPositiveReversalDeformation) = xr;
    }
    if (I(kPositiveNextBranch) == kSecondBranch || I(kPositiveNextBranch) == kThirdBranch)
      R(kPositiveUnloadingStiffness) = k;
    if (I(kPositiveNextBranch) == kThirdBranch) R(kNegativeUnloadingStiffness) = c == 0 ? ks : k;
  }

  // Taken after the reversal has replaced the end force. The stored extremes stay as they are
  // until the end of the function, so the targets below aim at earlier excursions and not at the
  // provisional end of this step.
  detail::Peaks peaks = detail::Peaks::From(s);
  // Moves onto a line at the point where the current line reaches force F; returns the
  // entry deformation.
  const auto entry = [&](std::int16_t code, double F) {
    // Raised before the lookup: at level 1 EntryDeformation measures from the start of the step,
    // at later levels from the origin of the line set by the previous event.
    level = static_cast<std::int16_t>(level + 1);
    const double xe = detail::EntryDeformation(s, level, F);
    I(kBranchCode) = code;
    R(kOriginDeformation) = xe;
    R(kOriginForce) = F;
    return xe;
  };
  // Needs the origin that entry has just set. The new end force replaces the one on the line left
  // behind, so the provisional extremes of that side are taken again.
  const auto finish = [&](double k, int side) {
    R(kTangentStiffness) = k;
    R(kStiffnessRatio) = Div(k, k0, 0.0);
    R(kForce) = R(kOriginForce) + k * (x1 - R(kOriginDeformation));
    if (side > 0)
      peaks.Positive(s);
    else
      peaks.Negative(s);
  };
  const auto aim = [&](double xe, double F, double Dt, double Pt) { return Div(Pt - F, Dt - xe, k0); };

  if (I(kBranchCode) == kOffSkeleton && R(kForce) > R(kPositiveTargetForce)) {
    const double F = R(kPositiveTargetForce);
    const std::int16_t code = I(kPositiveNextBranch);
    const double xe = entry(code, F);
    // Holds for the second branch; the other codes replace it below.
    double k = k0 * R(kSecondBranchRatio);
    if (code == kReloadToLargest) {
      R(kPositiveTargetDeformation) = R(kMaxDeformation);
      R(kPositiveTargetForce) = R(kMaxForce);
      k = aim(xe, F, R(kPositiveTargetDeformation), R(kPositiveTargetForce));
    } else if (code == kReloadAfterYield) {
      R(kPositiveTargetDeformation) = std::max(R(kMaxDeformation), R(kSecondBreakDeformation));
      R(kPositiveTargetForce) = std::max(R(kMaxForce), R(kSecondBreakForce));
      k = aim(xe, F, R(kPositiveTargetDeformation), R(kPositiveTargetForce));
      R(kPositiveReloadStiffness) = k;
    } else if (code == kReloadToTurningPoint) {
      R(kPositiveTargetDeformation) = R(kPositiveReversalDeformation);
      R(kPositiveTargetForce) = R(kPositiveReversalForce);
      k = aim(xe, F, R(kPositiveTargetDeformation), R(kPositiveTargetForce));
    } else if (code == kThirdBranch) {
      k = k0 * R(kThirdBranchRatio);
    } else if (tri) {
      // The second break becomes the next target, which the third-branch test further down
      // compares with the new end force.
      R(kPositiveTargetForce) = R(kSecondBreakForce);
    }
    finish(k, 1);
  }
  if (I(kBranchCode) == kOffSkeleton && R(kForce) < R(kNegativeTargetForce)) {
    const double F = R(kNegativeTargetForce);
    const std::int16_t code = I(kNegativeNextBranch);
    const double xe = entry(code, F);
    double k = k0 * R(kSecondBranchRatio);
    if (code == -kReloadToLargest) {
      R(kNegativeTargetDeformation) = R(kMinDeformation);
      R(kNegativeTargetForce) = R(kMinForce);
      k = aim(xe, F, R(kNegativeTargetDeformation), R(kNegativeTargetForce));
    } else if (code == -kReloadAfterYield) {
      R(kNegativeTargetDeformation) = std::min(R(kMinDeformation), -R(kSecondBreakDeformation));
      R(kNegativeTargetForce) = std::min(R(kMinForce), -R(kSecondBreakForce));
      k = aim(xe, F, R(kNegativeTargetDeformation), R(kNegativeTargetForce));
      R(kNegativeReloadStiffness) = k;
    } else if (code == -kReloadToTurningPoint) {
      R(kNegativeTargetDeformation) = R(kNegativeReversalDeformation);
      R(kNegativeTargetForce) = R(kNegativeReversalForce);
      k = aim(xe, F, R(kNegativeTargetDeformation), R(kNegativeTargetForce));
    } else if (code == -kThirdBranch) {
      k = k0 * R(kThirdBranchRatio);
    } else if (tri) {
      R(kNegativeTargetForce) = -R(kSecondBreakForce);
    }
    finish(k, -1);
  }
  // The tests from here on run in the order of the lines. As finish renews the end force, a long
  // step can go from 11 to the second branch at the old maximum and on to the third at the second
  // break.
  if (I(kBranchCode) == kReloadToLargest && R(kForce) > R(kPositiveTargetForce)) {
    entry(1, R(kPositiveTargetForce));
    R(kPositiveTargetForce) = R(kSecondBreakForce);
    finish(k0 * R(kSecondBranchRatio), 1);
  }
  if (I(kBranchCode) == -kReloadToLargest && R(kForce) < R(kNegativeTargetForce)) {
    entry(-1, R(kNegativeTargetForce));
    R(kNegativeTargetForce) = -R(kSecondBreakForce);
    finish(k0 * R(kSecondBranchRatio), -1);
  }
  if (tri && I(kBranchCode) == kReloadToTurningPoint && R(kForce) > R(kPositiveTargetForce)) {
    entry(21, R(kPositiveTargetForce));
    R(kPositiveTargetForce) = std::max(R(kMaxForce), R(kSecondBreakForce));
    finish(R(kPositiveReloadStiffness), 1);
  }
  if (tri && I(kBranchCode) == -kReloadToTurningPoint && R(kForce) < R(kNegativeTargetForce)) {
    entry(-21, R(kNegativeTargetForce));
    R(kNegativeTargetForce) = std::min(R(kMinForce), -R(kSecondBreakForce));
    finish(R(kNegativeReloadStiffness), -1);
  }
  if (tri && (I(kBranchCode) == kSecondBranch || I(kBranchCode) == kReloadAfterYield) &&
      R(kForce) > R(kPositiveTargetForce)) {
    entry(2, R(kPositiveTargetForce));
    finish(k0 * R(kThirdBranchRatio), 1);
  }
  if (tri && (I(kBranchCode) == -kSecondBranch || I(kBranchCode) == -kReloadAfterYield) &&
      R(kForce) < R(kNegativeTargetForce)) {
    entry(-2, R(kNegativeTargetForce));
    finish(k0 * R(kThirdBranchRatio), -1);
  }
  // Last, because the aiming above still needs the extremes from before these events.
  peaks.Store(s);
}

}  // namespace hyst
