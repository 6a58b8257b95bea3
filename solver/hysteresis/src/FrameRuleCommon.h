// Pieces shared by the frame-member rules.
#pragma once

#include <algorithm>
#include <cmath>

#include "hysteresis/BranchHelpers.h"
#include "hysteresis/HysteresisState.h"

namespace hyst::detail {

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
  s.R(101) = x;
  s.R(102) = F;
  s.R(21) = k;
  s.R(22) = Div(k, s.R(1), 0.0);
  s.R(45) = F + k * (s.R(54) - x);
}

// Skeleton branch ratio ±1 -> R(11), ±2 -> R(12).
inline void SetBranch(HysteresisState& s, double x, double F, double ratio) {
  s.R(101) = x;
  s.R(102) = F;
  s.R(22) = ratio;
  s.R(21) = s.R(1) * ratio;
  s.R(45) = F + s.R(21) * (s.R(54) - x);
}

// Provisional extremes of the step, taken again after every event that moves the end point.
struct Peaks {
  double pmax, xmax, pmin, xmin;
  static Peaks From(const HysteresisState& s) {
    return {std::max(s.R(27), s.R(45)), std::max(s.R(28), s.R(54)), std::min(s.R(29), s.R(45)),
            std::min(s.R(30), s.R(54))};
  }
  void Positive(const HysteresisState& s) {
    pmax = std::max(s.R(27), s.R(45));
    xmax = std::max(s.R(28), s.R(54));
  }
  void Negative(const HysteresisState& s) {
    pmin = std::min(s.R(29), s.R(45));
    xmin = std::min(s.R(30), s.R(54));
  }
  void Store(HysteresisState& s) const {
    s.R(27) = pmax;
    s.R(28) = xmax;
    s.R(29) = pmin;
    s.R(30) = xmin;
  }
};

// Reversal point of the step from the motion stored at the end of the previous step.
inline void ReversalPoint(const HysteresisState& s, double dt, double& xr, double& Fr) {
  LocateVelocityReversal(dt, s.R(72), s.R(73), s.R(74), s.R(65), s.R(21), xr, Fr);
}

// Deformation at which the current line, taken through the reference point, reaches force F:
// the start of the step for the first event, the origin of the current line afterwards.
inline double EntryDeformation(const HysteresisState& s, int level, double F) {
  if (level == 1) return BranchDisplacement(F, s.R(74), s.R(65), s.R(21));
  return BranchDisplacement(F, s.R(101), s.R(102), s.R(21));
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
