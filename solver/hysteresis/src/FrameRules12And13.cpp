// Rule 12, a self-centring loop whose return path regains the elastic line at R(13) times the
// first break point, and rule 13, elastic unloading to zero force with a zero-force slip and a
// third branch that may soften down to zero force.
#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {

using detail::Div;
using detail::kOffSkeleton, detail::kSecondBranch, detail::kThirdBranch;
// Rule 12: the elastic unloading lines after a reversal from a second- or a third-branch state (no
// side), and the return lines with the stiffness of the second and of the third branch.
constexpr std::int16_t kUnloadFromSecond = 10, kUnloadFromThird = 20;
// A negative code stands for the mirrored line, travelled towards negative deformation. The codes
// 10 and 20 need no sign, because the two next-branch entries say what lies at either end of the
// unloading line.
constexpr std::int16_t kReturnOnSecond = 11, kReturnOnThird = 21;
// Rule 13: the slip line (zero force, zero stiffness).
constexpr std::int16_t kSlipLine = 11;

// Corners are tested by deformation and not by force, so a flat branch, on which the force does
// not change, is handled like the others. A turn first finds the line on which it took place; the
// tests after it then carry the step's end over the corners ahead. Skeletons other than 1 and 2
// leave s and level untouched.
void FrameRule12(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                 HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(kInitialStiffness), x0 = R(kPreviousDeformation), F0 = R(kPreviousForce), x1 = R(kDeformation),
               r13 = R(kRuleConstant);
  // Unloading covers this fixed stretch, which makes the return line parallel to the branch that
  // was left. With a first break at (1, 10) and r13 = 0.2 the stretch is (0.8, 8). A turn at (3,
  // 12) unloads to (2.2, 4), and a return slope of 1 leads from there to (0.2, 2), which is 0.2
  // times the break point.
  const double ex = (1.0 - r13) * R(kFirstBreakDeformation),
               eF = (1.0 - r13) * R(kFirstBreakForce);  // elastic unloading range

  const std::int16_t g = I(kBranchCode);
  // The codes 0, 10 and 20 are missing here because those lines are elastic: a turn on them
  // changes neither line nor targets.
  if (dir == 1 && (g == -kSecondBranch || g == -kThirdBranch || g == -kReturnOnSecond || g == -kReturnOnThird)) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    // Of the reversal point just the deformation is kept. The force is computed anew by the walk,
    // whose ways out all set Fr on the line finally reached.
    xr = detail::Min3(xr, x1, x0);
    // Walk from the start of the step along the lines the element passed down to xr.
    double xs = x0, Fs = F0, tx = R(kNegativeTargetDeformation), tF = R(kNegativeTargetForce);
    std::int16_t c = g;
    // c can run through -21, -11, 0, -1 and -2 in that order, and a pass that moves on restarts at
    // the corner just passed, so five passes are the limit. For example, from (1.2, 3) on -11 with
    // its corner at (0.2, 2) and k0 = 10, a turn at -0.5 moves on to the elastic line and gets the
    // force 2 + 10 * (-0.7) = -5.
    for (;;) {
      if (c == -kReturnOnThird) {
        if (xr < tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = -kReturnOnSecond;
          xs = tx;
          Fs = tF;
          // The corner lies on the positive side, because a return line with a negative code comes
          // down from positive deformation.
          tx = r13 * R(kFirstBreakDeformation);
          tF = r13 * R(kFirstBreakForce);
          continue;
        }
        Fr = Fs + k0 * R(kThirdBranchRatio) * (xr - xs);
      } else if (c == -kReturnOnSecond) {
        if (xr < tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = kOffSkeleton;
          xs = tx;
          Fs = tF;
          tx = -R(kFirstBreakDeformation);
          tF = -R(kFirstBreakForce);
          continue;
        }
        Fr = Fs + k0 * R(kSecondBranchRatio) * (xr - xs);
      } else if (c == kOffSkeleton) {
        if (xr < tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = -kSecondBranch;
          xs = tx;
          Fs = tF;
          // For a bilinear skeleton tx stays at the corner already passed. The branch -1 case asks
          // for !tri first, so this old value is not used.
          if (tri) {
            tx = -R(kSecondBreakDeformation);
            tF = -R(kSecondBreakForce);
          }
          continue;
        }
        Fr = Fs + k0 * (xr - xs);
      } else if (c == -kSecondBranch) {
        if (!tri || xr >= tx) {
          Fr = Fs + k0 * R(kSecondBranchRatio) * (xr - xs);
        } else {
          level = static_cast<std::int16_t>(level + 1);
          c = -kThirdBranch;
          xs = tx;
          Fs = tF;
          continue;
        }
      } else {
        Fr = Fs + k0 * R(kThirdBranchRatio) * (xr - xs);
      }
      break;
    }
    // The next branches name what bounds the unloading line: the line just left on the side of the
    // turn, and its parallel partner on the other. A turn on a skeleton branch leads to the return
    // line of the same slope, and a turn on a return line leads back to the skeleton.
    switch (c) {
      case -kReturnOnThird:
        I(kPositiveNextBranch) = kThirdBranch;
        I(kNegativeNextBranch) = -kReturnOnThird;
        I(kBranchCode) = kUnloadFromThird;
        break;
      case -kThirdBranch:
        I(kPositiveNextBranch) = kReturnOnThird;
        I(kNegativeNextBranch) = -kThirdBranch;
        I(kBranchCode) = kUnloadFromThird;
        break;
      case -kReturnOnSecond:
        I(kPositiveNextBranch) = kSecondBranch;
        I(kNegativeNextBranch) = -kReturnOnSecond;
        I(kBranchCode) = kUnloadFromSecond;
        break;
      case -kSecondBranch:
        I(kPositiveNextBranch) = kReturnOnSecond;
        I(kNegativeNextBranch) = -kSecondBranch;
        I(kBranchCode) = kUnloadFromSecond;
        break;
      // The turn took place on the elastic line itself. No unloading line is set up, and both
      // sides lead to the second branches at the first break points.
      default:
        I(kPositiveNextBranch) = kSecondBranch;
        I(kNegativeNextBranch) = -kSecondBranch;
        I(kBranchCode) = kOffSkeleton;
        break;
    }
    detail::SetLine(s, xr, Fr, k0);
    if (I(kBranchCode) == kOffSkeleton) {
      R(kPositiveTargetDeformation) = R(kFirstBreakDeformation);
      R(kPositiveTargetForce) = R(kFirstBreakForce);
      R(kNegativeTargetDeformation) = -R(kFirstBreakDeformation);
      R(kNegativeTargetForce) = -R(kFirstBreakForce);
    } else {
      // The turn is the lower end of the unloading line. A turn at (1.2, 3) on the return line,
      // with the stretch (0.8, 8), gives the upper end (2, 11). This lies on the second branch of
      // slope 1 through (1, 10), so the element rejoins the skeleton without a jump.
      R(kPositiveTargetDeformation) = xr + ex;
      R(kPositiveTargetForce) = Fr + eF;
      R(kNegativeTargetDeformation) = xr;
      R(kNegativeTargetForce) = Fr;
    }
    R(kMinDeformation) = std::min(R(kMinDeformation), xr);
    R(kMinForce) = std::min(R(kMinForce), Fr);
  }

  // Mirror image for a turn towards negative, with the walk going upwards over 21, 11, 0, 1 and 2.
  // Both blocks have to stay in step, or loops on the two sides would differ.
  if (dir == -1 && (g == kSecondBranch || g == kThirdBranch || g == kReturnOnSecond || g == kReturnOnThird)) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    double xs = x0, Fs = F0, tx = R(kPositiveTargetDeformation), tF = R(kPositiveTargetForce);
    std::int16_t c = g;
    for (;;) {
      if (c == kReturnOnThird) {
        if (xr > tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = kReturnOnSecond;
          xs = tx;
          Fs = tF;
          // Coming from negative deformation, the return line regains the elastic line below zero,
          // at (-0.2, -2) for a first break at (1, 10) and r13 = 0.2.
          tx = -r13 * R(kFirstBreakDeformation);
          tF = -r13 * R(kFirstBreakForce);
          continue;
        }
        Fr = Fs + k0 * R(kThirdBranchRatio) * (xr - xs);
      } else if (c == kReturnOnSecond) {
        if (xr > tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = kOffSkeleton;
          xs = tx;
          Fs = tF;
          tx = R(kFirstBreakDeformation);
          tF = R(kFirstBreakForce);
          continue;
        }
        Fr = Fs + k0 * R(kSecondBranchRatio) * (xr - xs);
      } else if (c == kOffSkeleton) {
        if (xr > tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = kSecondBranch;
          xs = tx;
          Fs = tF;
          if (tri) {
            tx = R(kSecondBreakDeformation);
            tF = R(kSecondBreakForce);
          }
          continue;
        }
        Fr = Fs + k0 * (xr - xs);
      } else if (c == kSecondBranch) {
        if (!tri || xr <= tx) {
          Fr = Fs + k0 * R(kSecondBranchRatio) * (xr - xs);
        } else {
          level = static_cast<std::int16_t>(level + 1);
          c = kThirdBranch;
          xs = tx;
          Fs = tF;
          continue;
        }
      } else {
        Fr = Fs + k0 * R(kThirdBranchRatio) * (xr - xs);
      }
      break;
    }
    // The sides are swapped against the block above: the turn is now the upper end, so the line
    // just left goes into the positive entry and its partner into the negative one.
    switch (c) {
      case kReturnOnThird:
        I(kPositiveNextBranch) = kReturnOnThird;
        I(kNegativeNextBranch) = -kThirdBranch;
        I(kBranchCode) = kUnloadFromThird;
        break;
      case kThirdBranch:
        I(kPositiveNextBranch) = kThirdBranch;
        I(kNegativeNextBranch) = -kReturnOnThird;
        I(kBranchCode) = kUnloadFromThird;
        break;
      case kReturnOnSecond:
        I(kPositiveNextBranch) = kReturnOnSecond;
        I(kNegativeNextBranch) = -kSecondBranch;
        I(kBranchCode) = kUnloadFromSecond;
        break;
      case kSecondBranch:
        I(kPositiveNextBranch) = kSecondBranch;
        I(kNegativeNextBranch) = -kReturnOnSecond;
        I(kBranchCode) = kUnloadFromSecond;
        break;
      default:
        I(kPositiveNextBranch) = kSecondBranch;
        I(kNegativeNextBranch) = -kSecondBranch;
        I(kBranchCode) = kOffSkeleton;
        break;
    }
    detail::SetLine(s, xr, Fr, k0);
    if (I(kBranchCode) == kOffSkeleton) {
      R(kPositiveTargetDeformation) = R(kFirstBreakDeformation);
      R(kPositiveTargetForce) = R(kFirstBreakForce);
      R(kNegativeTargetDeformation) = -R(kFirstBreakDeformation);
      R(kNegativeTargetForce) = -R(kFirstBreakForce);
    } else {
      // Keeping the turn itself as the upper target lets renewed loading rejoin the line exactly
      // where it was left. With r13 = 1 the stretch is zero and both targets coincide, so the
      // element passes to the return line at once.
      R(kPositiveTargetDeformation) = xr;
      R(kPositiveTargetForce) = Fr;
      R(kNegativeTargetDeformation) = xr - ex;
      R(kNegativeTargetForce) = Fr - eF;
    }
    R(kMaxDeformation) = std::max(R(kMaxDeformation), xr);
    R(kMaxForce) = std::max(R(kMaxForce), Fr);
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  // The current target is the corner at which the new line starts. A caller therefore has to set
  // the next target after this call; set earlier, the line would start one corner too far on.
  const auto enterPositive = [&](std::int16_t code, double ratio) {
    level = static_cast<std::int16_t>(level + 1);
    I(kBranchCode) = code;
    detail::SetBranch(s, R(kPositiveTargetDeformation), R(kPositiveTargetForce), ratio);
    peaks.Positive(s);
  };
  const auto enterNegative = [&](std::int16_t code, double ratio) {
    level = static_cast<std::int16_t>(level + 1);
    I(kBranchCode) = code;
    detail::SetBranch(s, R(kNegativeTargetDeformation), R(kNegativeTargetForce), ratio);
    peaks.Negative(s);
  };
  // Both sides are reset, because a return line leaves the end of the old unloading line in the
  // opposite target and the tests on code 0 read both.
  const auto elasticTargets = [&] {
    R(kPositiveTargetDeformation) = R(kFirstBreakDeformation);
    R(kPositiveTargetForce) = R(kFirstBreakForce);
    R(kNegativeTargetDeformation) = -R(kFirstBreakDeformation);
    R(kNegativeTargetForce) = -R(kFirstBreakForce);
  };

  // A test stands below those that can lead to it, so a step that starts on 20 can run through 21,
  // 11, 0, 1 and 2 in one call.
  if (I(kBranchCode) == kUnloadFromThird && x1 > R(kPositiveTargetDeformation)) {
    enterPositive(I(kPositiveNextBranch), R(kThirdBranchRatio));
    if (I(kBranchCode) == kReturnOnThird) {
      // The mirrored second break point, moved by the elastic stretch. With a second break at (4,
      // 13) and the stretch (0.8, 8) this is (-3.2, -5), and a second slope of 1 leads from there
      // to (-0.2, -2), the corner set for the next return line.
      R(kPositiveTargetDeformation) = ex - R(kSecondBreakDeformation);
      R(kPositiveTargetForce) = eF - R(kSecondBreakForce);
    }
  }
  if (I(kBranchCode) == kReturnOnThird && x1 > R(kPositiveTargetDeformation)) {
    enterPositive(kReturnOnSecond, R(kSecondBranchRatio));
    R(kPositiveTargetDeformation) = -r13 * R(kFirstBreakDeformation);
    R(kPositiveTargetForce) = -r13 * R(kFirstBreakForce);
  }
  if (I(kBranchCode) == kUnloadFromSecond && x1 > R(kPositiveTargetDeformation)) {
    enterPositive(I(kPositiveNextBranch), R(kSecondBranchRatio));
    // The corner ahead depends on where the unloading line led. A return line ends on the elastic
    // line, whereas the skeleton's second branch has a further corner in the trilinear case alone.
    if (I(kBranchCode) == kReturnOnSecond) {
      R(kPositiveTargetDeformation) = -r13 * R(kFirstBreakDeformation);
      R(kPositiveTargetForce) = -r13 * R(kFirstBreakForce);
    } else if (I(kBranchCode) == kSecondBranch && tri) {
      R(kPositiveTargetDeformation) = R(kSecondBreakDeformation);
      R(kPositiveTargetForce) = R(kSecondBreakForce);
    }
  }
  if (I(kBranchCode) == kReturnOnSecond && x1 > R(kPositiveTargetDeformation)) {
    // The ratio 1.0 gives the line the initial stiffness again.
    enterPositive(kOffSkeleton, 1.0);
    elasticTargets();
  }
  if (I(kBranchCode) == kOffSkeleton && x1 > R(kPositiveTargetDeformation)) {
    enterPositive(kSecondBranch, R(kSecondBranchRatio));
    if (tri) {
      R(kPositiveTargetDeformation) = R(kSecondBreakDeformation);
      R(kPositiveTargetForce) = R(kSecondBreakForce);
    }
  }
  if (tri && I(kBranchCode) == kSecondBranch && x1 > R(kPositiveTargetDeformation))
    enterPositive(kThirdBranch, R(kThirdBranchRatio));

  // Mirror image for falling deformation. A positive test that has fired leaves 1, 2, 11 or 21,
  // which none of these tests accepts, or the elastic line with both targets fresh, so old
  // negative targets cause no false event.
  if (I(kBranchCode) == kUnloadFromThird && x1 < R(kNegativeTargetDeformation)) {
    enterNegative(I(kNegativeNextBranch), R(kThirdBranchRatio));
    if (I(kBranchCode) == -kReturnOnThird) {
      // With the same numbers the return line on the third slope ends at (3.2, 5), and the second
      // slope leads on down to (0.2, 2).
      R(kNegativeTargetDeformation) = R(kSecondBreakDeformation) - ex;
      R(kNegativeTargetForce) = R(kSecondBreakForce) - eF;
    }
  }
  if (I(kBranchCode) == -kReturnOnThird && x1 < R(kNegativeTargetDeformation)) {
    enterNegative(-kReturnOnSecond, R(kSecondBranchRatio));
    R(kNegativeTargetDeformation) = r13 * R(kFirstBreakDeformation);
    R(kNegativeTargetForce) = r13 * R(kFirstBreakForce);
  }
  if (I(kBranchCode) == kUnloadFromSecond && x1 < R(kNegativeTargetDeformation)) {
    enterNegative(I(kNegativeNextBranch), R(kSecondBranchRatio));
    if (I(kBranchCode) == -kReturnOnSecond) {
      R(kNegativeTargetDeformation) = r13 * R(kFirstBreakDeformation);
      R(kNegativeTargetForce) = r13 * R(kFirstBreakForce);
    } else if (I(kBranchCode) == -kSecondBranch && tri) {
      R(kNegativeTargetDeformation) = -R(kSecondBreakDeformation);
      R(kNegativeTargetForce) = -R(kSecondBreakForce);
    }
  }
  if (I(kBranchCode) == -kReturnOnSecond && x1 < R(kNegativeTargetDeformation)) {
    enterNegative(kOffSkeleton, 1.0);
    elasticTargets();
  }
  if (I(kBranchCode) == kOffSkeleton && x1 < R(kNegativeTargetDeformation)) {
    enterNegative(-kSecondBranch, R(kSecondBranchRatio));
    if (tri) {
      R(kNegativeTargetDeformation) = -R(kSecondBreakDeformation);
      R(kNegativeTargetForce) = -R(kSecondBreakForce);
    }
  }
  // Without tri a bilinear element would go on to the third branch at once, since its negative
  // target is still the corner at which it has just entered branch -1.
  if (tri && I(kBranchCode) == -kSecondBranch && x1 < R(kNegativeTargetDeformation))
    enterNegative(-kThirdBranch, R(kThirdBranchRatio));
  peaks.Store(s);
}

// Handles a turn first, then repeats the event tests until the state fits the step's end, and
// updates the peaks last. Skeleton 0 is accepted besides 1 and 2, but the tests let it leave the
// elastic line for the slip line alone.
void FrameRule13(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                 HysteresisState& s) {
  if (skeleton != 0 && skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(kInitialStiffness), x0 = R(kPreviousDeformation), F0 = R(kPreviousForce), x1 = R(kDeformation);
  // The deformation at which the elastic line through (x, F) has zero force: (3, 12) with k0 = 10
  // gives 3 - 12 / 10 = 1.8.
  const auto zeroForceX = [&](double x, double F) { return x - Div(F, k0, 0.0); };

  if (dir == 1 && (I(kBranchCode) == -kSecondBranch || I(kBranchCode) == -kThirdBranch)) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    // The force at the turn follows from the step's start, or from the second break point if the
    // turn lies beyond it. In that case the branch code is changed as well, so that the third
    // branch is recorded below as the one to resume.
    if (I(kBranchCode) == -kSecondBranch) {
      if (!tri || xr >= R(kNegativeTargetDeformation)) {
        Fr = F0 + k0 * R(kSecondBranchRatio) * (xr - x0);
      } else {
        level = 2;
        I(kBranchCode) = -kThirdBranch;
        Fr = R(kNegativeTargetForce) + k0 * R(kThirdBranchRatio) * (xr - R(kNegativeTargetDeformation));
      }
    } else {
      // On the third branch the element may already stand at zero force (flat line).
      Fr = F0 + R(kTangentStiffness) * (xr - x0);
    }
    I(kPositiveNextBranch) = kSlipLine;
    // Has to stand after the possible change to -2 above and before the reset to 0 below, because
    // it keeps the branch that renewed loading resumes.
    I(kNegativeNextBranch) = I(kBranchCode);
    I(kBranchCode) = kOffSkeleton;
    R(kPositiveTargetDeformation) = zeroForceX(xr, Fr);
    R(kPositiveTargetForce) = 0.0;
    R(kNegativeTargetDeformation) = xr;
    R(kNegativeTargetForce) = Fr;
    detail::SetLine(s, xr, Fr, k0);
    // The end of the step becomes a point only after the step's own events (step's end below):
    // its force on the new line may still lie beyond the skeleton.
    if (xr < R(kMinDeformation)) {
      // Deformation and force are replaced as a pair, so they stay one point of the path. The slip
      // ends are found on an elastic line through this point, and on a falling third branch the
      // largest force need not belong to the largest deformation.
      R(kMinDeformation) = xr;
      R(kMinForce) = Fr;
    }
  }
  // Mirror image for a turn towards negative. As above, the slip line is not listed: its force is
  // zero in both directions, so a turn on it changes nothing.
  if (dir == -1 && (I(kBranchCode) == kSecondBranch || I(kBranchCode) == kThirdBranch)) {
    const std::int16_t before = level;
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    if (I(kBranchCode) == kSecondBranch) {
      if (!tri || xr <= R(kPositiveTargetDeformation)) {
        Fr = F0 + k0 * R(kSecondBranchRatio) * (xr - x0);
      } else {
        level = static_cast<std::int16_t>(before + 2);
        I(kBranchCode) = kThirdBranch;
        Fr = R(kPositiveTargetForce) + k0 * R(kThirdBranchRatio) * (xr - R(kPositiveTargetDeformation));
      }
    } else {
      Fr = F0 + R(kTangentStiffness) * (xr - x0);
    }
    I(kPositiveNextBranch) = I(kBranchCode);
    I(kNegativeNextBranch) = kSlipLine;
    I(kBranchCode) = kOffSkeleton;
    R(kPositiveTargetDeformation) = xr;
    R(kPositiveTargetForce) = Fr;
    R(kNegativeTargetDeformation) = zeroForceX(xr, Fr);
    R(kNegativeTargetForce) = 0.0;
    detail::SetLine(s, xr, Fr, k0);
    if (xr > R(kMaxDeformation)) {
      R(kMaxDeformation) = xr;
      R(kMaxForce) = Fr;
    }
  }

  // Running points of largest and smallest deformation within the step. A point on the slip
  // line is no excursion: the slip runs at zero force between the elastic lines of the peaks.
  double Xx = R(kMaxDeformation), XF = R(kMaxForce), xx = R(kMinDeformation), xF = R(kMinForce);
  const double storedX = R(kMaxDeformation);
  // Works on local copies, so that the slip targets can already take the step's end into account
  // while the peaks in s wait for the final force.
  const auto track = [&] {
    if (I(kBranchCode) == kSlipLine) return;
    if (x1 > Xx) {
      Xx = x1;
      XF = R(kForce);
    }
    if (x1 < xx) {
      xx = x1;
      xF = R(kForce);
    }
  };
  // The slip runs between the zero crossings of the elastic lines through the two running peaks.
  // With a first break at (1, 10), k0 = 10 and a largest point of (3, 12) its upper end is 1.8. On
  // a side that has not yielded, the bound from the first break point gives 1 - 10 / 10 = 0, so
  // this slip runs from 0 to 1.8.
  const auto slipTargets = [&] {
    R(kPositiveTargetDeformation) =
        std::max(zeroForceX(Xx, XF), R(kFirstBreakDeformation) - Div(R(kFirstBreakForce), k0, 0.0));
    R(kPositiveTargetForce) = 0.0;
    R(kNegativeTargetDeformation) =
        std::min(zeroForceX(xx, xF), Div(R(kFirstBreakForce), k0, 0.0) - R(kFirstBreakDeformation));
    R(kNegativeTargetForce) = 0.0;
  };
  // x and F are passed by value for a reason: callers hand in the current target, and the target
  // is overwritten here before SetBranch uses the point. With references the branch would start at
  // the next corner.
  const auto enter = [&](std::int16_t code, double x, double F) {
    level = static_cast<std::int16_t>(level + 1);
    I(kBranchCode) = code;
    double ratio = R(kSecondBranchRatio);
    if (code == kSlipLine) {
      ratio = 0.0;
      slipTargets();
    } else if (code == kThirdBranch || code == -kThirdBranch) {
      ratio = R(kThirdBranchRatio);
    } else if (code == kSecondBranch) {
      R(kPositiveTargetDeformation) = R(kSecondBreakDeformation);
      R(kPositiveTargetForce) = R(kSecondBreakForce);
    } else if (code == -kSecondBranch) {
      R(kNegativeTargetDeformation) = -R(kSecondBreakDeformation);
      R(kNegativeTargetForce) = -R(kSecondBreakForce);
    }
    detail::SetBranch(s, x, F, ratio);
    track();
  };
  // A softening third branch becomes flat at zero force but keeps its branch code. The zero
  // stiffness stored here makes a later turn find zero force as well, and the force of exactly
  // zero keeps the strict sign tests from firing again.
  const auto toZeroForce = [&](double x) {
    level = static_cast<std::int16_t>(level + 1);
    R(kOriginDeformation) = x;
    R(kOriginForce) = 0.0;
    R(kStiffnessRatio) = 0.0;
    R(kTangentStiffness) = 0.0;
    R(kForce) = 0.0;
    track();
  };

  // An event raises level, so a pass that leaves it unchanged has found nothing more to do and
  // ends the loop. Repeating is needed because a slip can end on a reloading line whose own target
  // has been passed too. The limit of 16 passes bounds the work in a step.
  for (int pass = 0; pass < 16; ++pass) {
    const std::int16_t levelBefore = level;
    // With skeleton 0 the break points lead nowhere: the element stays on the elastic line unless
    // the next branch is the slip line.
    if (I(kBranchCode) == kOffSkeleton && x1 > R(kPositiveTargetDeformation) &&
        (skeleton != 0 || I(kPositiveNextBranch) == kSlipLine))
      enter(I(kPositiveNextBranch), R(kPositiveTargetDeformation), R(kPositiveTargetForce));
    if (tri && I(kBranchCode) == kSecondBranch && x1 > R(kPositiveTargetDeformation))
      enter(kThirdBranch, R(kPositiveTargetDeformation), R(kPositiveTargetForce));
    // The zero crossing is found from the second break point. With that point at (4, 13) and a
    // third slope of -1 it is 4 - 13 / (-1) = 17.
    if (tri && I(kBranchCode) == kThirdBranch && R(kForce) < 0.0)
      toZeroForce(R(kSecondBreakDeformation) - Div(R(kSecondBreakForce), k0 * R(kThirdBranchRatio), 0.0));
    if (I(kBranchCode) == kOffSkeleton && x1 < R(kNegativeTargetDeformation) &&
        (skeleton != 0 || I(kNegativeNextBranch) == kSlipLine))
      enter(I(kNegativeNextBranch), R(kNegativeTargetDeformation), R(kNegativeTargetForce));
    if (tri && I(kBranchCode) == -kSecondBranch && x1 < R(kNegativeTargetDeformation))
      enter(-kThirdBranch, R(kNegativeTargetDeformation), R(kNegativeTargetForce));
    if (tri && I(kBranchCode) == -kThirdBranch && R(kForce) > 0.0)
      toZeroForce(Div(R(kSecondBreakForce), k0 * R(kThirdBranchRatio), 0.0) - R(kSecondBreakDeformation));
    if (I(kBranchCode) == kSlipLine && x1 > R(kPositiveTargetDeformation)) {
      level = static_cast<std::int16_t>(level + 1);
      // Copied first, because the target is overwritten below, while the reloading line starts at
      // this point and has it as its lower end.
      const double xs = R(kPositiveTargetDeformation);
      I(kBranchCode) = kOffSkeleton;
      I(kPositiveNextBranch) = (!tri || Xx <= R(kSecondBreakDeformation)) ? kSecondBranch : kThirdBranch;
      I(kNegativeNextBranch) = kSlipLine;
      // Reloading aims at the running peak if this lies past the first break, otherwise at the
      // break point itself. An element that has yielded on the other side alone thus still reaches
      // its full first break force here.
      if (Xx > R(kFirstBreakDeformation)) {
        R(kPositiveTargetDeformation) = Xx;
        R(kPositiveTargetForce) = XF;
      } else {
        R(kPositiveTargetDeformation) = R(kFirstBreakDeformation);
        R(kPositiveTargetForce) = R(kFirstBreakForce);
      }
      // Unloading from the reloading line leads back to the slip line at the very point where it
      // was left.
      R(kNegativeTargetDeformation) = xs;
      R(kNegativeTargetForce) = 0.0;
      detail::SetLine(s, xs, 0.0, k0);
      track();
    }
    // Mirror image at the negative end. It cannot fire in the same pass as the block above,
    // because that block leaves the code at 0.
    if (I(kBranchCode) == kSlipLine && x1 < R(kNegativeTargetDeformation)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xs = R(kNegativeTargetDeformation);
      I(kBranchCode) = kOffSkeleton;
      I(kPositiveNextBranch) = kSlipLine;
      I(kNegativeNextBranch) = (!tri || xx >= -R(kSecondBreakDeformation)) ? -kSecondBranch : -kThirdBranch;
      if (xx < -R(kFirstBreakDeformation)) {
        R(kNegativeTargetDeformation) = xx;
        R(kNegativeTargetForce) = xF;
      } else {
        R(kNegativeTargetDeformation) = -R(kFirstBreakDeformation);
        R(kNegativeTargetForce) = -R(kFirstBreakForce);
      }
      R(kPositiveTargetDeformation) = xs;
      R(kPositiveTargetForce) = 0.0;
      detail::SetLine(s, xs, 0.0, k0);
      track();
    }
    if (level == levelBefore) break;
  }

  // Written after the loop, when R(kForce) belongs to the line on which the step ends; during the
  // loop it may still lie on a line that the step has left.
  if (x1 > storedX) {
    R(kMaxDeformation) = x1;
    R(kMaxForce) = R(kForce);
  }
  if (x1 < R(kMinDeformation)) {
    R(kMinDeformation) = x1;
    R(kMinForce) = R(kForce);
  }
}

}  // namespace hyst
