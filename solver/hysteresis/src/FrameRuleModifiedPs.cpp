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
using detail::kOffSkeleton, detail::kSecondBranch, detail::kThirdBranch;
// Unloading lines from a reversal before yielding and after the third branch was reached (no
// side: the targets tell it), and reloading lines towards the largest earlier excursion before
// and after yielding.
constexpr std::int16_t kUnloadBeforeYield = 10, kUnloadAfterThird = 20;
// The sign of a reloading code gives the side it loads towards, unlike the codes 10 and 20, which
// are stored without one.
constexpr std::int16_t kReloadBeforeYield = 11, kReloadAfterYield = 21;
// Set on entering a reloading line: 1 when the elastic line through the pinching point crosses it
// before the pinching deformation.
constexpr int kCrossesBeforePinch = 19;
// The last turning points on each side.
constexpr int kPositiveTurningForce = 31, kPositiveTurningDeformation = 32;
constexpr int kNegativeTurningForce = 33, kNegativeTurningDeformation = 34;

// Both values are magnitudes; the code for the negative side negates them where it uses them.
struct Pinch {
  double Dp, Fp;
};

// Pinching point (magnitudes) derived from the turning point (xt, Ft).
Pinch PinchFrom(const HysteresisState& s, double xt, double Ft) {
  const double k0 = s.R(kInitialStiffness), r13 = s.R(kRuleConstant);
  // Secant stiffness to the turning point. The line below blends it with the initial stiffness: a
  // rule constant of 0 gives k0, 1 gives the secant. With k0 = 10, turning point (3, 12) and
  // constant 0.5, a = 4 and ku = 7.
  const double a = Div(std::fabs(Ft), std::fabs(xt), k0);
  const double ku = (1.0 - r13) * (k0 - a) + a;
  Pinch p;
  p.Fp = 0.8 * r13 * s.R(kFirstBreakForce);
  // The point lies on an elastic line that starts where unloading with ku reaches zero force. With
  // the numbers above and a first break force of 10, Fp = 4, the zero point is 3 - 12/7 = 1.286
  // and Dp = 0.4 + 1.286 = 1.686.
  p.Dp = Div(p.Fp, k0, 0.0) + (std::fabs(xt) - Div(std::fabs(Ft), ku, 0.0));
  return p;
}

// Unloading stiffness after yielding, for the deformation u reached.
double YieldUnloading(const HysteresisState& s, double u) {
  const double k0 = s.R(kInitialStiffness), r13 = s.R(kRuleConstant);
  const double ky = Div(s.R(kSecondBreakForce), s.R(kSecondBreakDeformation), k0);
  // The first factor is 1 at the second break deformation and falls as u grows; u = 0 also gives 1
  // through the fallback. With k0 = 10, ky = 5, constant 0.5 and u at twice the break deformation
  // it is 0.75 * 7.5 = 5.625. Callers pass u as a magnitude.
  return (Div(r13 * s.R(kSecondBreakDeformation), u, r13) + 1.0 - r13) * ((1.0 - r13) * (k0 - ky) + ky);
}

}  // namespace

// Reversals on a loading line come first and set a target point for either side. The blocks after
// them compare the end deformation with those targets and follow the lines in loading order,
// positive side first. Targets are points here, so a line is entered exactly at its target.
void FrameRuleModifiedPs(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                         HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(kInitialStiffness), x0 = R(kPreviousDeformation), F0 = R(kPreviousForce), x1 = R(kDeformation);
  // Slope from the reversal point to the pinching point, and the slope towards the zero-force
  // point of the elastic line through the pinching point.
  const auto kp = [&](double xr, double Fr, const Pinch& p) {
    // From (3, 12) to the pinching point (1.686, 4) the slope is 8 / 1.314 = 6.09.
    return Div(std::fabs(Fr) - p.Fp, std::fabs(xr) - p.Dp, k0);
  };
  const auto xzMagnitude = [&](const Pinch& p) { return p.Dp - Div(p.Fp, k0, 0.0); };
  const auto kz = [&](double xr, double Fr, const Pinch& p) {
    // From (3, 12) to the zero-force point at 1.286 the slope is 12 / 1.714 = 7.
    return Div(std::fabs(Fr), std::fabs(xr) - xzMagnitude(p), k0);
  };
  const auto crossX = [&](double xa, double Fa, double ka, double xb, double Fb, double kb) {
    double x, F;
    IntersectLines(xa, Fa, ka, xb, Fb, kb, x, F);
    return x;
  };

  const std::int16_t g = I(kBranchCode);
  if (dir == 1 && (g == -kSecondBranch || g == -kReloadBeforeYield || g == -kThirdBranch || g == -kReloadAfterYield)) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    // The force is taken again on the current line, as the deformation may have been moved by the
    // limits above and the pair has to lie on that line.
    Fr = F0 + R(kTangentStiffness) * (xr - x0);
    double kcur = R(kTangentStiffness);
    double k = k0;
    if (g == -kSecondBranch) {
      // The step passed the second break before it turned, so the force at the turning point comes
      // from the third branch.
      if (tri && xr < R(kNegativeTargetDeformation)) {
        level = static_cast<std::int16_t>(level + 1);
        Fr = R(kNegativeTargetForce) + k0 * R(kThirdBranchRatio) * (xr - R(kNegativeTargetDeformation));
      }
      I(kBranchCode) = kUnloadBeforeYield;
      // Code 0 as the next line means that at the pinching point the element changes to the
      // elastic line.
      I(kPositiveNextBranch) = kOffSkeleton;
      const Pinch p = PinchFrom(s, xr, Fr);
      k = kp(xr, Fr, p);
      R(kPositiveTargetDeformation) = -p.Dp;
      R(kPositiveTargetForce) = -p.Fp;
    } else if (g == -kThirdBranch) {
      I(kBranchCode) = kOffSkeleton;
      I(kPositiveNextBranch) = kReloadAfterYield;
      I(kNegativeNextBranch) = -kThirdBranch;
      k = YieldUnloading(s, std::fabs(xr));
      R(kPositiveTargetDeformation) = xr + Div(std::fabs(Fr), k, 0.0);
      R(kPositiveTargetForce) = 0.0;
    } else {
      // Reversal on a reloading line: crossings of its targets first.
      if (xr < R(kNegativeTargetDeformation)) {
        level = static_cast<std::int16_t>(level + 1);
        // A line -11 leads to the second branch. A line -21 leads to the branch chosen when it was
        // entered, which depends on how far the side had gone.
        const std::int16_t next = g == -kReloadBeforeYield ? std::int16_t(-kSecondBranch) : I(kNegativeNextBranch);
        I(kBranchCode) = next;
        kcur = k0 * (next == -kSecondBranch ? R(kSecondBranchRatio) : R(kThirdBranchRatio));
        Fr = R(kNegativeTargetForce) + kcur * (xr - R(kNegativeTargetDeformation));
        // The second break becomes the target, so that the next test can carry the same step on to
        // the third branch.
        if (next == -kSecondBranch) {
          R(kNegativeTargetDeformation) = -R(kSecondBreakDeformation);
          R(kNegativeTargetForce) = -R(kSecondBreakForce);
        }
      }
      if (tri && I(kBranchCode) == -kSecondBranch && xr < R(kNegativeTargetDeformation)) {
        level = static_cast<std::int16_t>(level + 1);
        I(kBranchCode) = -kThirdBranch;
        kcur = k0 * R(kThirdBranchRatio);
        Fr = R(kNegativeTargetForce) + kcur * (xr - R(kNegativeTargetDeformation));
      }
      // The line the element was on at the turning point, to be resumed if it loads back past that
      // point.
      I(kNegativeNextBranch) = I(kBranchCode);
      // Still the extreme from before this reversal; it is updated at the end of the block.
      const double d = R(kMinDeformation);
      // Pinching applies while the largest excursion lies between the two breaks. With breaks at 1
      // and 4, d = -3 pinches and d = -5 does not on a trilinear skeleton.
      const bool pinches = g == -kReloadBeforeYield
                               ? (d < -R(kFirstBreakDeformation) && !(tri && d < -R(kSecondBreakDeformation)))
                               : (d >= -R(kSecondBreakDeformation) && d < -R(kFirstBreakDeformation));
      Pinch p{0.0, 0.0};
      I(kBranchCode) = kOffSkeleton;
      if (pinches) {
        p = PinchFrom(s, std::min(d, -R(kFirstBreakDeformation)), std::min(R(kMinForce), -R(kFirstBreakForce)));
        const double X = crossX(-p.Dp, -p.Fp, k0, xr, Fr, kcur);
        I(kBranchCode) = xr > X ? kOffSkeleton : (g == -kReloadBeforeYield ? kUnloadBeforeYield : kUnloadAfterThird);
      }
      const std::int16_t reload = g == -kReloadBeforeYield ? 11 : 21;
      if (I(kBranchCode) == kOffSkeleton) {
        I(kPositiveNextBranch) = reload;
        // Up to the second break the straight unloading is elastic; beyond it the stiffness
        // degrades with the largest excursion.
        if (g == -kReloadBeforeYield)
          k = (tri && d < -R(kSecondBreakDeformation)) ? YieldUnloading(s, std::fabs(d)) : k0;
        else
          k = d >= -R(kSecondBreakDeformation) ? k0 : YieldUnloading(s, std::fabs(d));
        R(kPositiveTargetDeformation) = xr + std::fabs(Div(Fr, k, 0.0));
        R(kPositiveTargetForce) = 0.0;
      } else {
        // The flag was set when the reloading line was entered. At 0 the element heads for the
        // pinching point and then the elastic line; at 1 it skips that point and heads straight
        // for zero force, where reloading on the other side begins.
        I(kPositiveNextBranch) = I(kCrossesBeforePinch) == 0 ? std::int16_t(kOffSkeleton) : reload;
        k = I(kCrossesBeforePinch) == 0 ? kp(xr, Fr, p) : kz(xr, Fr, p);
        if (I(kCrossesBeforePinch) == 0) {
          R(kPositiveTargetDeformation) = -p.Dp;
          R(kPositiveTargetForce) = -p.Fp;
        } else {
          R(kPositiveTargetDeformation) = -xzMagnitude(p);
          R(kPositiveTargetForce) = 0.0;
        }
      }
    }
    // The turning point becomes the negative target, so passing it again leads back to the line
    // stored as the next negative one.
    R(kNegativeTargetDeformation) = xr;
    R(kNegativeTargetForce) = Fr;
    R(kNegativeTurningForce) = Fr;
    R(kNegativeTurningDeformation) = xr;
    R(kMinDeformation) = std::min(R(kMinDeformation), xr);
    R(kMinForce) = std::min(R(kMinForce), Fr);
    detail::SetLine(s, xr, Fr, k);
  }

  if (dir == -1 && (g == kSecondBranch || g == kReloadBeforeYield || g == kThirdBranch || g == kReloadAfterYield)) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = F0 + R(kTangentStiffness) * (xr - x0);
    double kcur = R(kTangentStiffness);
    double k = k0;
    // Read before the maximum is updated, because the choices below depend on the excursion before
    // this reversal.
    const double D = R(kMaxDeformation);
    if (g == kSecondBranch) {
      // As on the negative side, a turn beyond the second break takes its force from the third
      // branch.
      if (tri && xr > R(kPositiveTargetDeformation)) {
        level = static_cast<std::int16_t>(level + 1);
        Fr = R(kPositiveTargetForce) + k0 * R(kThirdBranchRatio) * (xr - R(kPositiveTargetDeformation));
      }
      I(kBranchCode) = kUnloadBeforeYield;
      I(kNegativeNextBranch) = kOffSkeleton;
      const Pinch p = PinchFrom(s, xr, Fr);
      k = kp(xr, Fr, p);
      R(kNegativeTargetDeformation) = p.Dp;
      R(kNegativeTargetForce) = p.Fp;
    } else if (g == kThirdBranch) {
      I(kBranchCode) = kOffSkeleton;
      I(kPositiveNextBranch) = kThirdBranch;
      I(kNegativeNextBranch) = -kReloadAfterYield;
      k = YieldUnloading(s, std::fabs(xr));
      // Unloading from the positive side moves towards smaller deformations, so the zero-force
      // distance is subtracted.
      R(kNegativeTargetDeformation) = xr - Div(std::fabs(Fr), k, 0.0);
      R(kNegativeTargetForce) = 0.0;
    } else {
      if (xr > R(kPositiveTargetDeformation)) {
        level = static_cast<std::int16_t>(level + 1);
        const std::int16_t next = g == kReloadBeforeYield ? std::int16_t(kSecondBranch) : I(kPositiveNextBranch);
        I(kBranchCode) = next;
        kcur = k0 * (next == kSecondBranch ? R(kSecondBranchRatio) : R(kThirdBranchRatio));
        Fr = R(kPositiveTargetForce) + kcur * (xr - R(kPositiveTargetDeformation));
        // Moves the target on to the second break for the test that follows.
        if (next == kSecondBranch) {
          R(kPositiveTargetDeformation) = R(kSecondBreakDeformation);
          R(kPositiveTargetForce) = R(kSecondBreakForce);
        }
      }
      if (tri && I(kBranchCode) == kSecondBranch && xr > R(kPositiveTargetDeformation)) {
        level = static_cast<std::int16_t>(level + 1);
        I(kBranchCode) = kThirdBranch;
        kcur = k0 * R(kThirdBranchRatio);
        Fr = R(kPositiveTargetForce) + kcur * (xr - R(kPositiveTargetDeformation));
      }
      I(kPositiveNextBranch) = I(kBranchCode);
      const bool pinches = g == kReloadBeforeYield
                               ? (D > R(kFirstBreakDeformation) && (!tri || D <= R(kSecondBreakDeformation)))
                               : (D <= R(kSecondBreakDeformation) && D > R(kFirstBreakDeformation));
      Pinch p{0.0, 0.0};
      I(kBranchCode) = kOffSkeleton;
      if (pinches) {
        p = PinchFrom(s, std::max(D, R(kFirstBreakDeformation)), std::max(R(kMaxForce), R(kFirstBreakForce)));
        // On this side a turning point below the crossing is the one that unloads straight to zero
        // force.
        const double X = crossX(p.Dp, p.Fp, k0, xr, Fr, kcur);
        I(kBranchCode) = xr < X ? kOffSkeleton : (g == kReloadBeforeYield ? kUnloadBeforeYield : kUnloadAfterThird);
      }
      const std::int16_t reload = g == kReloadBeforeYield ? -11 : -21;
      if (I(kBranchCode) == kOffSkeleton) {
        I(kNegativeNextBranch) = reload;
        if (g == kReloadBeforeYield)
          k = (tri && D > R(kSecondBreakDeformation)) ? YieldUnloading(s, std::fabs(D)) : k0;
        else
          k = D <= R(kSecondBreakDeformation) ? k0 : YieldUnloading(s, std::fabs(D));
        // The magnitude is subtracted, which puts the target on the unloading side of the turning
        // point.
        R(kNegativeTargetDeformation) = xr - std::fabs(Div(Fr, k, 0.0));
        R(kNegativeTargetForce) = 0.0;
      } else {
        I(kNegativeNextBranch) = I(kCrossesBeforePinch) == 0 ? std::int16_t(kOffSkeleton) : reload;
        k = I(kCrossesBeforePinch) == 0 ? kp(xr, Fr, p) : kz(xr, Fr, p);
        if (I(kCrossesBeforePinch) == 0) {
          R(kNegativeTargetDeformation) = p.Dp;
          R(kNegativeTargetForce) = p.Fp;
        } else {
          R(kNegativeTargetDeformation) = xzMagnitude(p);
          R(kNegativeTargetForce) = 0.0;
        }
      }
    }
    // Stored after the branches above, which still need the old positive target to find the force
    // beyond it.
    R(kPositiveTargetDeformation) = xr;
    R(kPositiveTargetForce) = Fr;
    R(kPositiveTurningForce) = Fr;
    R(kPositiveTurningDeformation) = xr;
    R(kMaxForce) = std::max(R(kMaxForce), Fr);
    R(kMaxDeformation) = std::max(D, xr);
    detail::SetLine(s, xr, Fr, k);
  }

  // The stored extremes keep their values until the end, so the blocks below can use them as the
  // targets of new lines.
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

  if (x1 > R(kPositiveTargetDeformation) && I(kBranchCode) == kOffSkeleton &&
      (I(kPositiveNextBranch) == kUnloadBeforeYield || I(kPositiveNextBranch) == kUnloadAfterThird)) {
    const double ex = R(kPositiveTargetDeformation), eF = R(kPositiveTargetForce), P = R(kMaxForce),
                 D = R(kMaxDeformation);
    I(kBranchCode) = I(kPositiveNextBranch);
    I(kPositiveNextBranch) = kSecondBranch;
    I(kNegativeNextBranch) = kOffSkeleton;
    R(kPositiveTargetDeformation) = D;
    R(kPositiveTargetForce) = P;
    // The point just passed becomes the negative target, so that a later return changes to the
    // elastic line there again.
    R(kNegativeTargetDeformation) = ex;
    R(kNegativeTargetForce) = eF;
    enter(ex, eF, Div(P - eF, D - ex, k0), 1);
  }
  // Coming from a negative turning point, the element has reached the pinching point and changes
  // to the elastic line. That line ends at zero force: from (-1.686, -4) with k0 = 10 the new
  // target is -1.686 + 0.4 = -1.286.
  if (x1 > R(kPositiveTargetDeformation) && I(kPositiveNextBranch) == kOffSkeleton &&
      (I(kBranchCode) == kUnloadBeforeYield || I(kBranchCode) == kUnloadAfterThird)) {
    const double ex = R(kPositiveTargetDeformation), eF = R(kPositiveTargetForce);
    I(kPositiveNextBranch) = I(kBranchCode) == kUnloadBeforeYield ? kReloadBeforeYield : kReloadAfterYield;
    I(kNegativeNextBranch) = I(kBranchCode);
    I(kBranchCode) = kOffSkeleton;
    R(kPositiveTargetDeformation) = ex + Div(std::fabs(eF), k0, 0.0);
    R(kPositiveTargetForce) = 0.0;
    R(kNegativeTargetDeformation) = ex;
    R(kNegativeTargetForce) = eF;
    enter(ex, eF, k0, 1);
  }
  // Reloading starts where the unloading line reached zero force. This follows the pinching block,
  // whose new target a long step may pass as well.
  if (x1 > R(kPositiveTargetDeformation) &&
      (I(kPositiveNextBranch) == kReloadBeforeYield || I(kPositiveNextBranch) == kReloadAfterYield) &&
      inAny(I(kBranchCode), {20, 0, 10})) {
    const double ex = R(kPositiveTargetDeformation), eF = R(kPositiveTargetForce), P = R(kMaxForce),
                 D = R(kMaxDeformation);
    I(kBranchCode) = I(kPositiveNextBranch);
    I(kPositiveNextBranch) = (!tri || D <= R(kSecondBreakDeformation)) ? kSecondBranch : kThirdBranch;
    // The aim is at least the first break point, so a side not yet loaded that far is headed for
    // its first break.
    const double Dt = std::max(D, R(kFirstBreakDeformation)), Pt = std::max(P, R(kFirstBreakForce));
    const double k = Div(Pt - eF, Dt - ex, k0);
    if (I(kPositiveNextBranch) == kSecondBranch) {
      const Pinch p = PinchFrom(s, Dt, Pt);
      // Recorded for a later reversal on this line. It is 1 when the elastic line meets the
      // reloading line at a deformation below the pinching one.
      I(kCrossesBeforePinch) = crossX(p.Dp, p.Fp, k0, ex, eF, k) < p.Dp ? 1 : 0;
    }
    R(kPositiveTargetDeformation) = Dt;
    R(kPositiveTargetForce) = Pt;
    enter(ex, eF, k, 1);
  }
  // The largest excursion is reached and the second branch takes over, with the second break as
  // the next target.
  if (x1 > R(kPositiveTargetDeformation) && I(kPositiveNextBranch) == kSecondBranch &&
      inAny(I(kBranchCode), {21, 20, 11, 0, 10})) {
    const double ex = R(kPositiveTargetDeformation), eF = R(kPositiveTargetForce);
    I(kBranchCode) = kSecondBranch;
    R(kPositiveTargetDeformation) = R(kSecondBreakDeformation);
    R(kPositiveTargetForce) = R(kSecondBreakForce);
    enter(ex, eF, k0 * R(kSecondBranchRatio), 1);
  }
  // Reached from the second branch at the second break, or directly from a line whose next branch
  // is the third because the side had yielded earlier.
  if (tri && x1 > R(kPositiveTargetDeformation) &&
      (I(kBranchCode) == kSecondBranch ||
       (inAny(I(kBranchCode), {21, 0, 11}) && I(kPositiveNextBranch) == kThirdBranch))) {
    const double ex = R(kPositiveTargetDeformation), eF = R(kPositiveTargetForce);
    I(kBranchCode) = kThirdBranch;
    enter(ex, eF, k0 * R(kThirdBranchRatio), 1);
  }
  // The negative blocks mirror the positive ones. The positive events that reset the negative
  // target put it at the point just passed, which lies below the end deformation, so they do not
  // set off a negative event in the same step.
  if (x1 < R(kNegativeTargetDeformation) && I(kBranchCode) == kOffSkeleton &&
      (I(kNegativeNextBranch) == kUnloadBeforeYield || I(kNegativeNextBranch) == kUnloadAfterThird)) {
    const double ex = R(kNegativeTargetDeformation), eF = R(kNegativeTargetForce), m = R(kMinForce),
                 d = R(kMinDeformation);
    I(kBranchCode) = I(kNegativeNextBranch);
    I(kNegativeNextBranch) = -kSecondBranch;
    I(kPositiveNextBranch) = kOffSkeleton;
    R(kNegativeTargetDeformation) = d;
    R(kNegativeTargetForce) = m;
    R(kPositiveTargetDeformation) = ex;
    R(kPositiveTargetForce) = eF;
    enter(ex, eF, Div(m - eF, d - ex, k0), -1);
  }
  if (x1 < R(kNegativeTargetDeformation) && I(kNegativeNextBranch) == kOffSkeleton &&
      (I(kBranchCode) == kUnloadBeforeYield || I(kBranchCode) == kUnloadAfterThird)) {
    const double ex = R(kNegativeTargetDeformation), eF = R(kNegativeTargetForce);
    I(kPositiveNextBranch) = I(kBranchCode);
    I(kNegativeNextBranch) = I(kBranchCode) == kUnloadBeforeYield ? -kReloadBeforeYield : -kReloadAfterYield;
    I(kBranchCode) = kOffSkeleton;
    // Zero-force end of the elastic line, now on the lower side of the pinching point.
    R(kNegativeTargetDeformation) = ex - Div(std::fabs(eF), k0, 0.0);
    R(kNegativeTargetForce) = 0.0;
    R(kPositiveTargetDeformation) = ex;
    R(kPositiveTargetForce) = eF;
    enter(ex, eF, k0, -1);
  }
  if (x1 < R(kNegativeTargetDeformation) &&
      (I(kNegativeNextBranch) == -kReloadBeforeYield || I(kNegativeNextBranch) == -kReloadAfterYield) &&
      inAny(I(kBranchCode), {20, 0, 10})) {
    const double ex = R(kNegativeTargetDeformation), eF = R(kNegativeTargetForce), m = R(kMinForce),
                 d = R(kMinDeformation);
    I(kBranchCode) = I(kNegativeNextBranch);
    // The branch that follows the reloading line: the third if the side had already gone past the
    // second break of a trilinear skeleton, else the second.
    I(kNegativeNextBranch) = (!tri || d >= -R(kSecondBreakDeformation)) ? -kSecondBranch : -kThirdBranch;
    const double Dt = std::min(d, -R(kFirstBreakDeformation)), Pt = std::min(m, -R(kFirstBreakForce));
    const double k = Div(Pt - eF, Dt - ex, k0);
    if (I(kNegativeNextBranch) == -kSecondBranch) {
      const Pinch p = PinchFrom(s, Dt, Pt);
      // Signs are turned round here: meeting the elastic line before the pinching point means a
      // crossing that lies closer to zero, thus above -Dp.
      I(kCrossesBeforePinch) = crossX(-p.Dp, -p.Fp, k0, ex, eF, k) > -p.Dp ? 1 : 0;
    }
    R(kNegativeTargetDeformation) = Dt;
    R(kNegativeTargetForce) = Pt;
    enter(ex, eF, k, -1);
  }
  // Code 0 is in the list because an element that unloaded after a turn on the second branch
  // rejoins it at that turning point.
  if (x1 < R(kNegativeTargetDeformation) && I(kNegativeNextBranch) == -kSecondBranch &&
      inAny(I(kBranchCode), {-21, 20, -11, 0, 10})) {
    const double ex = R(kNegativeTargetDeformation), eF = R(kNegativeTargetForce);
    I(kBranchCode) = -kSecondBranch;
    R(kNegativeTargetDeformation) = -R(kSecondBreakDeformation);
    R(kNegativeTargetForce) = -R(kSecondBreakForce);
    enter(ex, eF, k0 * R(kSecondBranchRatio), -1);
  }
  if (tri && x1 < R(kNegativeTargetDeformation) &&
      (I(kBranchCode) == -kSecondBranch ||
       (inAny(I(kBranchCode), {-21, 0, -11}) && I(kNegativeNextBranch) == -kThirdBranch))) {
    const double ex = R(kNegativeTargetDeformation), eF = R(kNegativeTargetForce);
    I(kBranchCode) = -kThirdBranch;
    enter(ex, eF, k0 * R(kThirdBranchRatio), -1);
  }
  // Written once at the end, so the extremes come from the line the element finally lies on and
  // not from lines it passed during the step.
  peaks.Store(s);
}

}  // namespace hyst
