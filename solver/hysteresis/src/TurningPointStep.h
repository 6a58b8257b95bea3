// One step of the springs with a skeleton, Masing branches from the last turning point and a
// stack of turning points in the element's history file (restoring-force codes 10, 20, 30).
// The models differ only in their curves: `curves.Skeleton(x, F, k)` and
// `curves.Branch(xr, Fr, x, F, k)` give the force and tangent stiffness at deformation x.
//
// The origin slots hold the last point passed, the targets the furthest points of the current
// upward and downward curves. A stack point holds the lower turning point's deformation and force,
// then the upper one's.
#pragma once

#include <algorithm>

#include "hysteresis/BranchHelpers.h"
#include "hysteresis/HysteresisState.h"
#include "solvercore/elementhistoryfile.h"

namespace hyst::detail {

// The branch code of these springs: its sign gives the side.
inline constexpr std::int16_t kTurningNotLoaded = 0, kTurningSkeleton = 1, kTurningBranch = 10;
// The stack depth and the last upper and lower turning points.
inline constexpr int kTurningStackDepth = 19;
inline constexpr int kUpperTurningForce = 31, kUpperTurningDeformation = 32;
inline constexpr int kLowerTurningForce = 33, kLowerTurningDeformation = 34;

template <class Curves>
void TurningPointStep(std::int16_t s, std::int16_t& L, double dt, double K0, HysteresisState& st,
                      core::ElementHistoryFile& file, Curves& curves) {
  std::int16_t& state = st.I(kBranchCode);
  std::int16_t& depth = st.I(kTurningStackDepth);
  const double xe = st.R(kDeformation);
  L = 0;

  auto turningPoints = [&st]() {
    return core::HistoryPoint{st.R(kLowerTurningDeformation), st.R(kLowerTurningForce), st.R(kUpperTurningDeformation),
                              st.R(kUpperTurningForce)};
  };
  auto readBack = [&st](const core::HistoryPoint& p) {
    st.R(kLowerTurningDeformation) = p[0];
    st.R(kLowerTurningForce) = p[1];
    st.R(kUpperTurningDeformation) = p[2];
    st.R(kUpperTurningForce) = p[3];
  };
  auto setEnd = [&st, K0](double F, double k) {
    st.R(kForce) = F;
    st.R(kTangentStiffness) = k;
    st.R(kStiffnessRatio) = k / K0;
  };
  auto passed = [&st](double x, double F) {
    st.R(kOriginDeformation) = x;
    st.R(kOriginForce) = F;
  };
  double F = 0.0, k = 0.0;

  // Reversal into the positive direction.
  if (s == 1 && (state == -kTurningSkeleton || state == -kTurningBranch)) {
    L = 1;
    double xr = 0.0, Fr = 0.0;
    LocateVelocityReversal(dt, st.R(kPreviousDeformationAcceleration), st.R(kPreviousDeformationVelocity),
                           st.R(kPreviousDeformation), st.R(kPreviousForce), st.R(kTangentStiffness), xr, Fr);
    const double x0 = std::min(std::min(xr, xe), st.R(kPreviousDeformation));
    while (state == -kTurningBranch && x0 < st.R(kLowerTurningDeformation)) {
      core::HistoryPoint p;
      if (file.Pop(depth, p)) {
        readBack(p);
      } else {
        state = -kTurningSkeleton;
      }
    }
    double F0 = 0.0, k0 = 0.0;
    if (state == -kTurningBranch) {
      L = 2;
      curves.Branch(st.R(kUpperTurningDeformation), st.R(kUpperTurningForce), x0, F0, k0);
    } else {
      ++L;
      curves.Skeleton(x0, F0, k0);
    }
    st.R(kNegativeTargetDeformation) = x0;
    st.R(kNegativeTargetForce) = F0;
    ++L;
    if (state != -kTurningBranch) {
      // Off the skeleton: a fresh stack whose upper end is the mirror point, where the new
      // branch meets the positive skeleton.
      depth = 0;
      st.R(kUpperTurningDeformation) = -x0;
      st.R(kUpperTurningForce) = -F0;
    }
    st.R(kLowerTurningDeformation) = x0;
    st.R(kLowerTurningForce) = F0;
    file.Push(depth, turningPoints());
    state = kTurningBranch;
    passed(x0, F0);
    curves.Branch(st.R(kLowerTurningDeformation), st.R(kLowerTurningForce), xe, F, k);
    setEnd(F, k);
    st.R(kPositiveTargetDeformation) = xe;
    st.R(kPositiveTargetForce) = F;
    st.R(kMinDeformation) = std::min(st.R(kMinDeformation), x0);
    st.R(kMinForce) = std::min(st.R(kMinForce), F0);
  }

  // Reversal into the negative direction.
  if (s == -1 && (state == kTurningSkeleton || state == kTurningBranch)) {
    L = 1;
    double xr = 0.0, Fr = 0.0;
    LocateVelocityReversal(dt, st.R(kPreviousDeformationAcceleration), st.R(kPreviousDeformationVelocity),
                           st.R(kPreviousDeformation), st.R(kPreviousForce), st.R(kTangentStiffness), xr, Fr);
    const double x0 = std::max(std::max(xr, xe), st.R(kPreviousDeformation));
    while (state == kTurningBranch && x0 > st.R(kUpperTurningDeformation)) {
      core::HistoryPoint p;
      if (file.Pop(depth, p)) {
        readBack(p);
      } else {
        state = kTurningSkeleton;
      }
    }
    double F0 = 0.0, k0 = 0.0;
    if (state == kTurningBranch) {
      L = 2;
      curves.Branch(st.R(kLowerTurningDeformation), st.R(kLowerTurningForce), x0, F0, k0);
    } else {
      ++L;
      curves.Skeleton(x0, F0, k0);
    }
    st.R(kPositiveTargetDeformation) = x0;
    st.R(kPositiveTargetForce) = F0;
    ++L;
    if (state != kTurningBranch) {
      depth = 0;
      st.R(kLowerTurningDeformation) = -x0;
      st.R(kLowerTurningForce) = -F0;
    }
    st.R(kUpperTurningDeformation) = x0;
    st.R(kUpperTurningForce) = F0;
    file.Push(depth, turningPoints());
    state = -kTurningBranch;
    passed(x0, F0);
    curves.Branch(st.R(kUpperTurningDeformation), st.R(kUpperTurningForce), xe, F, k);
    setEnd(F, k);
    st.R(kNegativeTargetDeformation) = xe;
    st.R(kNegativeTargetForce) = F;
    st.R(kMaxDeformation) = std::max(st.R(kMaxDeformation), x0);
    st.R(kMaxForce) = std::max(st.R(kMaxForce), F0);
  }

  // Forward moves on the positive side.
  if (state == kTurningNotLoaded && xe > st.R(kPositiveTargetDeformation)) {
    ++L;
    passed(st.R(kPositiveTargetDeformation), st.R(kPositiveTargetForce));
    state = kTurningSkeleton;
    curves.Skeleton(xe, F, k);
    setEnd(F, k);
    st.R(kPositiveTargetDeformation) = xe;
    st.R(kPositiveTargetForce) = F;
  }
  if (state == kTurningBranch && xe > st.R(kPositiveTargetDeformation)) {
    ++L;
    passed(st.R(kPositiveTargetDeformation), st.R(kPositiveTargetForce));
    curves.Branch(st.R(kLowerTurningDeformation), st.R(kLowerTurningForce), xe, F, k);
    setEnd(F, k);
    st.R(kPositiveTargetDeformation) = xe;
    st.R(kPositiveTargetForce) = F;
  }
  while (state == kTurningBranch && xe > st.R(kUpperTurningDeformation)) {
    // The branch passed the last upper turning point: that loop and the one it interrupted
    // are closed, and the older branch (or the skeleton) carries on.
    ++L;
    passed(st.R(kUpperTurningDeformation), st.R(kUpperTurningForce));
    core::HistoryPoint p;
    if (file.Pop(depth, p)) {
      readBack(p);
      curves.Branch(st.R(kLowerTurningDeformation), st.R(kLowerTurningForce), xe, F, k);
    } else {
      state = kTurningSkeleton;
      curves.Skeleton(xe, F, k);
    }
    setEnd(F, k);
    st.R(kPositiveTargetDeformation) = xe;
    st.R(kPositiveTargetForce) = F;
  }
  if (state == kTurningSkeleton && xe > st.R(kPositiveTargetDeformation)) {
    ++L;
    passed(st.R(kPositiveTargetDeformation), st.R(kPositiveTargetForce));
    curves.Skeleton(xe, F, k);
    setEnd(F, k);
    st.R(kPositiveTargetDeformation) = xe;
    st.R(kPositiveTargetForce) = F;
  }

  // Forward moves on the negative side.
  if (state == kTurningNotLoaded && xe < st.R(kNegativeTargetDeformation)) {
    ++L;
    passed(st.R(kNegativeTargetDeformation), st.R(kNegativeTargetForce));
    state = -kTurningSkeleton;
    curves.Skeleton(xe, F, k);
    setEnd(F, k);
    st.R(kNegativeTargetDeformation) = xe;
    st.R(kNegativeTargetForce) = F;
  }
  if (state == -kTurningBranch && xe < st.R(kNegativeTargetDeformation)) {
    ++L;
    passed(st.R(kNegativeTargetDeformation), st.R(kNegativeTargetForce));
    curves.Branch(st.R(kUpperTurningDeformation), st.R(kUpperTurningForce), xe, F, k);
    setEnd(F, k);
    st.R(kNegativeTargetDeformation) = xe;
    st.R(kNegativeTargetForce) = F;
  }
  while (state == -kTurningBranch && xe < st.R(kLowerTurningDeformation)) {
    ++L;
    passed(st.R(kLowerTurningDeformation), st.R(kLowerTurningForce));
    core::HistoryPoint p;
    if (file.Pop(depth, p)) {
      readBack(p);
      curves.Branch(st.R(kUpperTurningDeformation), st.R(kUpperTurningForce), xe, F, k);
    } else {
      state = -kTurningSkeleton;
      curves.Skeleton(xe, F, k);
    }
    setEnd(F, k);
    st.R(kNegativeTargetDeformation) = xe;
    st.R(kNegativeTargetForce) = F;
  }
  if (state == -kTurningSkeleton && xe < st.R(kNegativeTargetDeformation)) {
    ++L;
    passed(st.R(kNegativeTargetDeformation), st.R(kNegativeTargetForce));
    curves.Skeleton(xe, F, k);
    setEnd(F, k);
    st.R(kNegativeTargetDeformation) = xe;
    st.R(kNegativeTargetForce) = F;
  }

  st.R(kMaxDeformation) = std::max(st.R(kMaxDeformation), xe);
  st.R(kMaxForce) = std::max(st.R(kMaxForce), st.R(kForce));
  st.R(kMinDeformation) = std::min(st.R(kMinDeformation), xe);
  st.R(kMinForce) = std::min(st.R(kMinForce), st.R(kForce));
}

}  // namespace hyst::detail
