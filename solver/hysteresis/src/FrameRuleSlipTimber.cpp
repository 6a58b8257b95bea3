// Slip rule for timber structures: elastic unloading, a slip line with the skeleton's second-
// (after yielding third-) branch slope where unloading would pass zero force, elastic reloading
// to the largest earlier excursion, then the skeleton.
#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {
namespace {

using detail::Div;
using detail::kOffSkeleton, detail::kSecondBranch, detail::kThirdBranch;
// Slip lines with the stiffness of the second and of the third branch.
constexpr std::int16_t kSlipOnSecond = 11, kSlipOnThird = 21;

struct Point {
  double x, F;
};

// Each line is given by a point and a slope. The result starts at zero, so a coordinate that
// IntersectLines left unwritten would read as zero and not as an arbitrary number.
Point Intersect(double x1, double F1, double k1, double x2, double F2, double k2) {
  Point p{};
  IntersectLines(x1, F1, k1, x2, F2, k2, p.x, p.F);
  return p;
}

}  // namespace

// Works on the state s in two stages. A turn, dir 1 towards positive and -1 towards negative,
// first sets up the elastic line through the reversal point. The tests further down then compare
// the force at the step's end with the target force of either side and carry the element over the
// corners it has passed, while level counts these events. Skeletons other than 1 (two branches)
// and 2 (three branches) leave s and level untouched.
void FrameRuleSlipTimber(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                         HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(kInitialStiffness), x0 = R(kPreviousDeformation), F0 = R(kPreviousForce), x1 = R(kDeformation);
  // Deformation at force F on the elastic line through (x, Fx).
  const auto onElastic = [&](double x, double Fx, double F) { return x + Div(F - Fx, k0, 0.0); };
  // The point that elastic reloading aims at: the largest excursion, or the first break point as
  // long as the excursion falls short of it. It reads the state when called, so the tests after a
  // reversal block see the peaks that block has stored.
  const auto positivePeak = [&] {
    return R(kMaxDeformation) >= R(kFirstBreakDeformation) ? Point{R(kMaxDeformation), R(kMaxForce)}
                                                           : Point{R(kFirstBreakDeformation), R(kFirstBreakForce)};
  };
  const auto negativePeak = [&] {
    return R(kMinDeformation) <= -R(kFirstBreakDeformation) ? Point{R(kMinDeformation), R(kMinForce)}
                                                            : Point{-R(kFirstBreakDeformation), -R(kFirstBreakForce)};
  };

  // Taken once, because the reversal blocks overwrite the branch code while they still need the
  // branch on which the step began.
  const std::int16_t g = I(kBranchCode);
  // A turn matters here if it leaves a branch that runs towards negative. On the elastic line
  // (code 0) it needs no work, since that line is travelled both ways with the same targets.
  if (dir == 1 && (g == -kSecondBranch || g == -kThirdBranch || g == -kSlipOnSecond || g == -kSlipOnThird)) {
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    // The turn is the lowest point of the step, so neither end of the step may lie below it.
    xr = detail::Min3(xr, x1, x0);
    Fr = detail::Min3(Fr, R(kForce), F0);
    // The line starts at the step's start with the slope valid there. For a corner passed before
    // the turn, Cross gets the corner's force, the slope beyond it and xr, and gives the force at
    // xr on the bent path. The calls therefore have to follow the corners in the order of loading.
    detail::TracedLine line{x0, F0, R(kTangentStiffness)};
    bool slipEnded = false;
    std::int16_t LN = kOffSkeleton;
    if (g == -kSecondBranch) {
      LN = -kSecondBranch;
      level = 1;
      // On branch -1 the negative target is the second break point. A turn below its force means
      // that the step also went over that corner, so the force at xr is taken on the third slope.
      if (tri && Fr < R(kNegativeTargetForce)) {
        level = 2;
        Fr = line.Cross(R(kNegativeTargetForce), k0 * R(kThirdBranchRatio), xr);
        LN = -kThirdBranch;
      }
      // The unloading line is cut with the positive second branch, extended backwards. With k0 =
      // 10, a first break at (1, 10) and a second slope of 1, a turn at (-3, -12) meets it at (-1,
      // 8). That is above zero, so the target becomes zero force at -3 + 12 / 10 = -1.8, where a
      // slip begins. A turn at (-20, -29) meets it at (-18, -9), and the element goes straight on
      // to branch 1.
      Point p = Intersect(xr, Fr, k0, R(kFirstBreakDeformation), R(kFirstBreakForce), k0 * R(kSecondBranchRatio));
      if (Fr <= 0.0) p.F = std::min(p.F, 0.0);
      R(kPositiveTargetForce) = p.F;
      R(kPositiveTargetDeformation) = onElastic(xr, Fr, p.F);
      I(kPositiveNextBranch) =
          (tri && R(kMaxDeformation) > R(kSecondBreakDeformation)) ? 21 : (R(kPositiveTargetForce) < 0.0 ? 1 : 11);
    } else if (g == -kThirdBranch) {
      level = static_cast<std::int16_t>(level + 1);
      LN = -kThirdBranch;
      // After a turn on the third branch the line to meet is the opposite third branch, drawn back
      // through the second break point. The sign of the clamped force again decides between that
      // branch and a slip.
      Point p = Intersect(xr, Fr, k0, R(kSecondBreakDeformation), R(kSecondBreakForce), k0 * R(kThirdBranchRatio));
      if (Fr <= 0.0) p.F = std::min(p.F, 0.0);
      R(kPositiveTargetForce) = p.F;
      R(kPositiveTargetDeformation) = onElastic(xr, Fr, p.F);
      I(kPositiveNextBranch) = R(kPositiveTargetForce) < 0.0 ? kThirdBranch : kSlipOnThird;
    } else {
      const std::int16_t before = level;
      level = static_cast<std::int16_t>(level + 1);
      LN = g;
      // A slip on the second slope ends on the elastic reloading line. A slip on the third slope
      // does so when its next branch is 0, which serves as a mark; with -1 there it runs into the
      // second branch and is treated in the else part.
      if ((g == -kSlipOnSecond || (g == -kSlipOnThird && I(kNegativeNextBranch) == kOffSkeleton)) &&
          Fr < R(kNegativeTargetForce)) {
        // The slip had ended before the reversal: the element reverses on the elastic
        // reloading line, which is no event of its own; it keeps that line and its targets.
        level = static_cast<std::int16_t>(before + 2);
        Fr = line.Cross(R(kNegativeTargetForce), k0, xr);
        const Point pn = negativePeak();
        I(kBranchCode) = kOffSkeleton;
        I(kPositiveNextBranch) = static_cast<std::int16_t>(-g);
        I(kNegativeNextBranch) =
            (tri && R(kMinDeformation) < -R(kSecondBreakDeformation)) ? -kThirdBranch : -kSecondBranch;
        R(kNegativeTargetDeformation) = pn.x;
        R(kNegativeTargetForce) = pn.F;
        // Unloading from the reloading line goes down to zero force and then slips with the same
        // slope as before, hence the next branch -g set above.
        R(kPositiveTargetForce) = 0.0;
        R(kPositiveTargetDeformation) = onElastic(line.x, line.F, 0.0);
        detail::SetLine(s, xr, Fr, k0);
        // Keeps the shared end of this block from storing the turning point in place of the peak
        // as the negative target.
        slipEnded = true;
        // The reversal may lie beyond the peak that line aims at: the element passed it within
        // the step and turns on the skeleton, not above it.
        const std::int16_t next = I(kNegativeNextBranch);
        if (Fr < R(kNegativeTargetForce)) {
          level = static_cast<std::int16_t>(level + 1);
          I(kBranchCode) = next;
          Fr = line.Cross(R(kNegativeTargetForce),
                          k0 * R(next == -kSecondBranch ? kSecondBranchRatio : kThirdBranchRatio), xr);
          LN = next;
          // The second corner is crossed at the break force itself, because the stored target
          // still holds the peak. A turn past both corners thus bends twice.
          if (tri && next == -kSecondBranch && Fr < -R(kSecondBreakForce)) {
            level = static_cast<std::int16_t>(level + 1);
            Fr = line.Cross(-R(kSecondBreakForce), k0 * R(kThirdBranchRatio), xr);
            LN = -kThirdBranch;
          }
          // The element now unloads from the skeleton, so its zero crossing moves with the new
          // turning point. Clearing slipEnded lets the shared end store that point as the target,
          // with LN as the branch to resume.
          R(kPositiveTargetDeformation) = onElastic(xr, Fr, 0.0);
          slipEnded = false;
        }
      } else {
        if ((I(kBranchCode) == -kSlipOnThird || I(kBranchCode) == kOffSkeleton) &&
            I(kNegativeNextBranch) == -kSecondBranch && Fr < R(kNegativeTargetForce)) {
          level = static_cast<std::int16_t>(level + 1);
          I(kBranchCode) = -kSecondBranch;
          Fr = line.Cross(R(kNegativeTargetForce), k0 * R(kSecondBranchRatio), xr);
          LN = -kSecondBranch;
          // Next on branch -1 is the second break point.
          R(kNegativeTargetDeformation) = -R(kSecondBreakDeformation);
          R(kNegativeTargetForce) = -R(kSecondBreakForce);
        }
        if (tri && I(kBranchCode) == -kSecondBranch && Fr < R(kNegativeTargetForce)) {
          level = static_cast<std::int16_t>(level + 1);
          Fr = line.Cross(R(kNegativeTargetForce), k0 * R(kThirdBranchRatio), xr);
          LN = -kThirdBranch;
        }
        if (I(kBranchCode) == -kSlipOnSecond)
          R(kPositiveTargetForce) =
              Intersect(xr, Fr, k0, R(kFirstBreakDeformation), R(kFirstBreakForce), k0 * R(kSecondBranchRatio)).F;
        else if (I(kBranchCode) == -kSlipOnThird)
          R(kPositiveTargetForce) =
              Intersect(xr, Fr, k0, R(kSecondBreakDeformation), R(kSecondBreakForce), k0 * R(kThirdBranchRatio)).F;
        R(kPositiveTargetForce) = std::min(R(kPositiveTargetForce), 0.0);
        R(kPositiveTargetDeformation) = onElastic(xr, Fr, R(kPositiveTargetForce));
        // The exact comparison works because the clamp stores a literal zero. Zero means that
        // unloading gets to zero force and slips; a value below zero means that the opposite
        // skeleton branch is met first.
        if (I(kBranchCode) == -kSlipOnSecond)
          I(kPositiveNextBranch) = R(kPositiveTargetForce) == 0.0 ? 11 : 1;
        else if (I(kBranchCode) == -kSlipOnThird)
          I(kPositiveNextBranch) = R(kPositiveTargetForce) == 0.0 ? 21 : 2;
      }
    }
    // Shared end of the turn. The turning point becomes the negative target, so that loading
    // towards negative again comes back to it on the elastic line and resumes branch LN there.
    if (!slipEnded) {
      detail::SetLine(s, xr, Fr, k0);
      R(kNegativeTargetDeformation) = xr;
      R(kNegativeTargetForce) = Fr;
      I(kBranchCode) = kOffSkeleton;
      I(kNegativeNextBranch) = LN;
    }
    R(kMinForce) = std::min(R(kMinForce), Fr);
    R(kMinDeformation) = std::min(R(kMinDeformation), xr);
  }

  // Mirror image for a turn towards negative: break points change sign and minima become maxima. A
  // change in one block has to be carried over to the other, or positive and negative loops no
  // longer match.
  if (dir == -1 && (g == kSecondBranch || g == kThirdBranch || g == kSlipOnSecond || g == kSlipOnThird)) {
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = detail::Max3(Fr, R(kForce), F0);
    detail::TracedLine line{x0, F0, R(kTangentStiffness)};
    bool slipEnded = false;
    std::int16_t LP = kOffSkeleton;
    if (g == kSecondBranch) {
      LP = kSecondBranch;
      level = static_cast<std::int16_t>(level + 1);
      if (tri && Fr > R(kPositiveTargetForce)) {
        level = static_cast<std::int16_t>(level + 1);
        Fr = line.Cross(R(kPositiveTargetForce), k0 * R(kThirdBranchRatio), xr);
        LP = kThirdBranch;
      }
      Point p = Intersect(xr, Fr, k0, -R(kFirstBreakDeformation), -R(kFirstBreakForce), k0 * R(kSecondBranchRatio));
      // The clamp is tied to the sign of the turn. A turn at a force below zero unloads further
      // downwards, and a target raised to zero would then lie behind the element.
      if (Fr >= 0.0) p.F = std::max(p.F, 0.0);
      R(kNegativeTargetForce) = p.F;
      R(kNegativeTargetDeformation) = onElastic(xr, Fr, p.F);
      I(kNegativeNextBranch) =
          (tri && R(kMinDeformation) < -R(kSecondBreakDeformation)) ? -21 : (R(kNegativeTargetForce) <= 0.0 ? -11 : -1);
    } else if (g == kThirdBranch) {
      level = static_cast<std::int16_t>(level + 1);
      LP = kThirdBranch;
      Point p = Intersect(xr, Fr, k0, -R(kSecondBreakDeformation), -R(kSecondBreakForce), k0 * R(kThirdBranchRatio));
      if (Fr >= 0.0) p.F = std::max(p.F, 0.0);
      R(kNegativeTargetForce) = p.F;
      R(kNegativeTargetDeformation) = onElastic(xr, Fr, p.F);
      I(kNegativeNextBranch) = R(kNegativeTargetForce) <= 0.0 ? -kSlipOnThird : -kThirdBranch;
    } else {
      const std::int16_t before = level;
      level = static_cast<std::int16_t>(level + 1);
      LP = g;
      if ((g == kSlipOnSecond || (g == kSlipOnThird && I(kPositiveNextBranch) == kOffSkeleton)) &&
          Fr > R(kPositiveTargetForce)) {
        level = static_cast<std::int16_t>(before + 2);
        Fr = line.Cross(R(kPositiveTargetForce), k0, xr);
        const Point pp = positivePeak();
        I(kBranchCode) = kOffSkeleton;
        I(kNegativeNextBranch) = static_cast<std::int16_t>(-g);
        I(kPositiveNextBranch) =
            (tri && R(kMaxDeformation) > R(kSecondBreakDeformation)) ? kThirdBranch : kSecondBranch;
        R(kPositiveTargetDeformation) = pp.x;
        R(kPositiveTargetForce) = pp.F;
        R(kNegativeTargetForce) = 0.0;
        R(kNegativeTargetDeformation) = onElastic(line.x, line.F, 0.0);
        detail::SetLine(s, xr, Fr, k0);
        slipEnded = true;
        // The reversal may lie beyond the peak that line aims at (see the negative side).
        const std::int16_t next = I(kPositiveNextBranch);
        if (Fr > R(kPositiveTargetForce)) {
          level = static_cast<std::int16_t>(level + 1);
          I(kBranchCode) = next;
          Fr = line.Cross(R(kPositiveTargetForce),
                          k0 * R(next == kSecondBranch ? kSecondBranchRatio : kThirdBranchRatio), xr);
          LP = next;
          if (tri && next == kSecondBranch && Fr > R(kSecondBreakForce)) {
            level = static_cast<std::int16_t>(level + 1);
            Fr = line.Cross(R(kSecondBreakForce), k0 * R(kThirdBranchRatio), xr);
            LP = kThirdBranch;
          }
          R(kNegativeTargetDeformation) = onElastic(xr, Fr, 0.0);
          slipEnded = false;
        }
      } else {
        if ((I(kBranchCode) == kSlipOnThird || I(kBranchCode) == kOffSkeleton) &&
            I(kPositiveNextBranch) == kSecondBranch && Fr > R(kPositiveTargetForce)) {
          level = static_cast<std::int16_t>(level + 1);
          I(kBranchCode) = kSecondBranch;
          Fr = line.Cross(R(kPositiveTargetForce), k0 * R(kSecondBranchRatio), xr);
          LP = kSecondBranch;
          // With the second break point as target, the test below can add the third slope within
          // the same step. For a bilinear skeleton the pair is stored too, but that test is closed
          // by tri.
          R(kPositiveTargetDeformation) = R(kSecondBreakDeformation);
          R(kPositiveTargetForce) = R(kSecondBreakForce);
        }
        if (tri && I(kBranchCode) == kSecondBranch && Fr > R(kPositiveTargetForce)) {
          level = static_cast<std::int16_t>(level + 1);
          Fr = line.Cross(R(kPositiveTargetForce), k0 * R(kThirdBranchRatio), xr);
          LP = kThirdBranch;
        }
        if (I(kBranchCode) == kSlipOnSecond)
          R(kNegativeTargetForce) =
              Intersect(xr, Fr, k0, -R(kFirstBreakDeformation), -R(kFirstBreakForce), k0 * R(kSecondBranchRatio)).F;
        else if (I(kBranchCode) == kSlipOnThird)
          R(kNegativeTargetForce) =
              Intersect(xr, Fr, k0, -R(kSecondBreakDeformation), -R(kSecondBreakForce), k0 * R(kThirdBranchRatio)).F;
        R(kNegativeTargetForce) = std::max(R(kNegativeTargetForce), 0.0);
        R(kNegativeTargetDeformation) = onElastic(xr, Fr, R(kNegativeTargetForce));
        if (I(kBranchCode) == kSlipOnSecond)
          I(kNegativeNextBranch) = R(kNegativeTargetForce) == 0.0 ? -11 : -1;
        else if (I(kBranchCode) == kSlipOnThird)
          I(kNegativeNextBranch) = R(kNegativeTargetForce) == 0.0 ? -21 : -2;
      }
    }
    if (!slipEnded) {
      detail::SetLine(s, xr, Fr, k0);
      R(kPositiveTargetDeformation) = xr;
      R(kPositiveTargetForce) = Fr;
      I(kBranchCode) = kOffSkeleton;
      I(kPositiveNextBranch) = LP;
    }
    R(kMaxForce) = std::max(R(kMaxForce), Fr);
    R(kMaxDeformation) = std::max(R(kMaxDeformation), xr);
  }

  // The running peaks are taken up after the reversal blocks, so that a turning point stored there
  // is included.
  detail::Peaks peaks = detail::Peaks::From(s);
  // Moves the element on to another line at force F. level is raised first because
  // EntryDeformation takes the new number. The old branch code is lost here, so a caller that
  // still needs it has to read it beforehand.
  const auto entry = [&](std::int16_t code, double F) {
    level = static_cast<std::int16_t>(level + 1);
    const double xe = detail::EntryDeformation(s, level, F);
    I(kBranchCode) = code;
    R(kOriginDeformation) = xe;
    R(kOriginForce) = F;
    return xe;
  };
  // Puts the step's end on the line through the origin set by entry, so it has to follow entry.
  // With the origin at (0.2, 2), k = 10 and x1 = 0.7 the force becomes 2 + 10 * 0.5 = 7, and the
  // following tests compare this value with the next target.
  const auto finish = [&](double k, int side) {
    R(kTangentStiffness) = k;
    R(kStiffnessRatio) = Div(k, k0, 0.0);
    R(kForce) = R(kOriginForce) + k * (x1 - R(kOriginDeformation));
    if (side > 0)
      peaks.Positive(s);
    else
      peaks.Negative(s);
  };

  // The positive tests stand in the order of the load path: slip, elastic reloading, second
  // branch, third branch. They work on the code, force and targets left by the test before, so a
  // large step can pass several corners in one call. In another order a corner could be missed.
  if (I(kBranchCode) == kOffSkeleton &&
      (I(kPositiveNextBranch) == kSlipOnSecond || I(kPositiveNextBranch) == kSlipOnThird) &&
      R(kForce) > R(kPositiveTargetForce)) {
    const std::int16_t code = I(kPositiveNextBranch);
    const double F = R(kPositiveTargetForce);
    const double xe = entry(code, F);
    const Point P = positivePeak();
    Point end{};
    if (code == kSlipOnSecond) {
      // The slip ends where it cuts the elastic line through the peak. A slip of slope 1 from
      // (-1.8, 0) and a peak at (1, 10) with k0 = 10 meet at (0.2, 2).
      end = Intersect(xe, F, k0 * R(kSecondBranchRatio), P.x, P.F, k0);
    } else {
      end = Intersect(xe, F, k0 * R(kThirdBranchRatio), P.x, P.F, k0);
      // If the crossing lies beyond the peak, the slip is cut with the second branch instead and
      // next branch 1 records this. Otherwise 0 marks an end on the reloading line; the two tests
      // below tell the cases apart by this entry.
      if (end.x > P.x) {
        end = Intersect(xe, F, k0 * R(kThirdBranchRatio), R(kSecondBreakDeformation), R(kSecondBreakForce),
                        k0 * R(kSecondBranchRatio));
        I(kPositiveNextBranch) = kSecondBranch;
      } else {
        I(kPositiveNextBranch) = kOffSkeleton;
      }
    }
    R(kPositiveTargetForce) = end.F;
    R(kPositiveTargetDeformation) = xe + Div(end.F - F, k0 * R(kThirdBranchRatio), 0.0);
    finish(code == kSlipOnSecond ? k0 * R(kSecondBranchRatio) : k0 * R(kThirdBranchRatio), 1);
  }
  if ((I(kBranchCode) == kSlipOnSecond || (I(kBranchCode) == kSlipOnThird && I(kPositiveNextBranch) == kOffSkeleton)) &&
      R(kForce) > R(kPositiveTargetForce)) {
    // Read before entry sets the code to 0. A later unloading from the reloading line slips on the
    // other side with the same slope: 11 leads to -11 and 21 to -21.
    const std::int16_t left = I(kBranchCode);
    const double F = R(kPositiveTargetForce);
    const double xe = entry(0, F);
    const Point P = positivePeak();
    I(kNegativeNextBranch) = static_cast<std::int16_t>(-left);
    I(kPositiveNextBranch) = (tri && R(kMaxDeformation) > R(kSecondBreakDeformation)) ? kThirdBranch : kSecondBranch;
    R(kPositiveTargetDeformation) = P.x;
    R(kPositiveTargetForce) = P.F;
    R(kNegativeTargetForce) = 0.0;
    R(kNegativeTargetDeformation) = onElastic(xe, F, 0.0);
    finish(k0, 1);
  }
  if ((I(kBranchCode) == kOffSkeleton || I(kBranchCode) == kSlipOnThird) && I(kPositiveNextBranch) == kSecondBranch &&
      R(kForce) > R(kPositiveTargetForce)) {
    entry(1, R(kPositiveTargetForce));
    R(kPositiveTargetDeformation) = R(kSecondBreakDeformation);
    R(kPositiveTargetForce) = R(kSecondBreakForce);
    finish(k0 * R(kSecondBranchRatio), 1);
  }
  if (((tri && I(kBranchCode) == kSecondBranch) ||
       (I(kBranchCode) == kOffSkeleton && I(kPositiveNextBranch) == kThirdBranch)) &&
      R(kForce) > R(kPositiveTargetForce)) {
    // No corner follows on the third branch, so the targets stay as they are and no further test
    // applies until the direction turns.
    entry(2, R(kPositiveTargetForce));
    finish(k0 * R(kThirdBranchRatio), 1);
  }

  // The same order for falling force. Slopes keep their sign, because force and deformation change
  // sign together, while the comparisons with targets and peaks are reversed.
  if (I(kBranchCode) == kOffSkeleton &&
      (I(kNegativeNextBranch) == -kSlipOnSecond || I(kNegativeNextBranch) == -kSlipOnThird) &&
      R(kForce) < R(kNegativeTargetForce)) {
    const std::int16_t code = I(kNegativeNextBranch);
    const double F = R(kNegativeTargetForce);
    const double xe = entry(code, F);
    const Point P = negativePeak();
    Point end{};
    if (code == -kSlipOnSecond) {
      end = Intersect(xe, F, k0 * R(kSecondBranchRatio), P.x, P.F, k0);
    } else {
      end = Intersect(xe, F, k0 * R(kThirdBranchRatio), P.x, P.F, k0);
      if (end.x < P.x) {
        end = Intersect(xe, F, k0 * R(kThirdBranchRatio), -R(kSecondBreakDeformation), -R(kSecondBreakForce),
                        k0 * R(kSecondBranchRatio));
        I(kNegativeNextBranch) = -kSecondBranch;
      } else {
        I(kNegativeNextBranch) = kOffSkeleton;
      }
    }
    R(kNegativeTargetForce) = end.F;
    R(kNegativeTargetDeformation) = xe + Div(end.F - F, k0 * R(kThirdBranchRatio), 0.0);
    finish(code == -kSlipOnSecond ? k0 * R(kSecondBranchRatio) : k0 * R(kThirdBranchRatio), -1);
  }
  if ((I(kBranchCode) == -kSlipOnSecond ||
       (I(kBranchCode) == -kSlipOnThird && I(kNegativeNextBranch) == kOffSkeleton)) &&
      R(kForce) < R(kNegativeTargetForce)) {
    const std::int16_t left = I(kBranchCode);
    const double F = R(kNegativeTargetForce);
    const double xe = entry(0, F);
    const Point P = negativePeak();
    I(kPositiveNextBranch) = static_cast<std::int16_t>(-left);
    I(kNegativeNextBranch) = (tri && R(kMinDeformation) < -R(kSecondBreakDeformation)) ? -kThirdBranch : -kSecondBranch;
    R(kNegativeTargetDeformation) = P.x;
    R(kNegativeTargetForce) = P.F;
    R(kPositiveTargetForce) = 0.0;
    R(kPositiveTargetDeformation) = onElastic(xe, F, 0.0);
    finish(k0, -1);
  }
  // Reached from the elastic line when the peak has not passed the second break point, or from a
  // slip on the third slope whose next branch was set to -1 above. A slip on the second slope has
  // to go over the reloading line first.
  if ((I(kBranchCode) == kOffSkeleton || I(kBranchCode) == -kSlipOnThird) && I(kNegativeNextBranch) == -kSecondBranch &&
      R(kForce) < R(kNegativeTargetForce)) {
    entry(-1, R(kNegativeTargetForce));
    R(kNegativeTargetDeformation) = -R(kSecondBreakDeformation);
    R(kNegativeTargetForce) = -R(kSecondBreakForce);
    finish(k0 * R(kSecondBranchRatio), -1);
  }
  if (((tri && I(kBranchCode) == -kSecondBranch) ||
       (I(kBranchCode) == kOffSkeleton && I(kNegativeNextBranch) == -kThirdBranch)) &&
      R(kForce) < R(kNegativeTargetForce)) {
    entry(-2, R(kNegativeTargetForce));
    finish(k0 * R(kThirdBranchRatio), -1);
  }
  peaks.Store(s);
}

}  // namespace hyst
