// Pieces shared by the frame-member rules.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hysteresis/BranchHelpers.h"
#include "hysteresis/HysteresisState.h"

namespace hyst::detail {

// The branch codes every frame rule shares (their sign gives the side); each rule numbers its own
// lines from 10 up.
inline constexpr std::int16_t kOffSkeleton = 0;  // a line between the skeleton's branches
inline constexpr std::int16_t kSecondBranch = 1, kThirdBranch = 2;

// Quotient with a stated value where the divisor is zero (zero break points, zero ratios or
// zero stiffness in the input), so that a degenerate element keeps finite forces.
inline double Div(double num, double den, double fallback) {
  if (den == 0.0) return fallback;
  const double q = num / den;
  return std::isfinite(q) ? q : fallback;
}

inline double Min3(double a, double b, double c) { return std::min(std::min(a, b), c); }
inline double Max3(double a, double b, double c) { return std::max(std::max(a, b), c); }

// Puts the element on the line through (x, F) with stiffness k and takes the force at the end
// of the step on it.
inline void SetLine(HysteresisState& s, double x, double F, double k) {
  s.R(kOriginDeformation) = x;
  s.R(kOriginForce) = F;
  s.R(kTangentStiffness) = k;
  s.R(kStiffnessRatio) = Div(k, s.R(kInitialStiffness), 0.0);
  s.R(kForce) = F + k * (s.R(kDeformation) - x);
}

// Onto a skeleton branch whose stiffness is `ratio` times the initial one.
inline void SetBranch(HysteresisState& s, double x, double F, double ratio) {
  s.R(kOriginDeformation) = x;
  s.R(kOriginForce) = F;
  s.R(kStiffnessRatio) = ratio;
  s.R(kTangentStiffness) = s.R(kInitialStiffness) * ratio;
  s.R(kForce) = F + s.R(kTangentStiffness) * (s.R(kDeformation) - x);
}

// Provisional extremes of the step, taken again after every event that moves the end point.
struct Peaks {
  double pmax, xmax, pmin, xmin;
  static Peaks From(const HysteresisState& s) {
    return {std::max(s.R(kMaxForce), s.R(kForce)), std::max(s.R(kMaxDeformation), s.R(kDeformation)),
            std::min(s.R(kMinForce), s.R(kForce)), std::min(s.R(kMinDeformation), s.R(kDeformation))};
  }
  void Positive(const HysteresisState& s) {
    pmax = std::max(s.R(kMaxForce), s.R(kForce));
    xmax = std::max(s.R(kMaxDeformation), s.R(kDeformation));
  }
  void Negative(const HysteresisState& s) {
    pmin = std::min(s.R(kMinForce), s.R(kForce));
    xmin = std::min(s.R(kMinDeformation), s.R(kDeformation));
  }
  void Store(HysteresisState& s) const {
    s.R(kMaxForce) = pmax;
    s.R(kMaxDeformation) = xmax;
    s.R(kMinForce) = pmin;
    s.R(kMinDeformation) = xmin;
  }
};

// Reversal point of the step from the motion stored at the end of the previous step.
inline void ReversalPoint(const HysteresisState& s, double dt, double& xr, double& Fr) {
  LocateVelocityReversal(dt, s.R(kPreviousDeformationAcceleration), s.R(kPreviousDeformationVelocity),
                         s.R(kPreviousDeformation), s.R(kPreviousForce), s.R(kTangentStiffness), xr, Fr);
}

// Deformation at which the current line, taken through the reference point, reaches force F:
// the start of the step for the first event, the origin of the current line afterwards.
inline double EntryDeformation(const HysteresisState& s, int level, double F) {
  if (level == 1) return BranchDisplacement(F, s.R(kPreviousDeformation), s.R(kPreviousForce), s.R(kTangentStiffness));
  return BranchDisplacement(F, s.R(kOriginDeformation), s.R(kOriginForce), s.R(kTangentStiffness));
}

// The line the element is on while a reversal point is traced through the crossings the step
// passed before the reversal. Each crossing starts the next line at the crossing point itself.
struct TracedLine {
  double x, F, k;
  // Moves onto the line of stiffness kNew at the point where this line reaches force target;
  // returns the force of the new line at deformation xr.
  double Cross(double target, double kNew, double xr) {
    x = BranchDisplacement(target, x, F, k);
    F = target;
    k = kNew;
    return F + k * (xr - x);
  }
};

}  // namespace hyst::detail
