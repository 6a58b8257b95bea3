// Slot access shared by the catalogue cores: the targets, peaks and next-state words of a side
// (d = 1 positive, d = -1 negative), so that each rule is written once for both sides.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hysteresis/BranchHelpers.h"
#include "hysteresis/HysteresisState.h"

namespace hyst::side {

inline double& TX(HysteresisState& w, int d) {
  return d > 0 ? w.R(kPositiveTargetDeformation) : w.R(kNegativeTargetDeformation);
}
inline double& TF(HysteresisState& w, int d) { return d > 0 ? w.R(kPositiveTargetForce) : w.R(kNegativeTargetForce); }
inline double& PX(HysteresisState& w, int d) { return d > 0 ? w.R(kMaxDeformation) : w.R(kMinDeformation); }
inline double& PF(HysteresisState& w, int d) { return d > 0 ? w.R(kMaxForce) : w.R(kMinForce); }
inline std::int16_t& Next(HysteresisState& w, int d) {
  return d > 0 ? w.I(kPositiveNextBranch) : w.I(kNegativeNextBranch);
}

// The outer of two values on side d (the larger for d = 1, the smaller for d = -1).
inline double Outer(int d, double a, double b) { return d > 0 ? std::max(a, b) : std::min(a, b); }
inline double Outer(int d, double a, double b, double c) { return Outer(d, Outer(d, a, b), c); }
// x lies beyond y on side d.
inline bool Beyond(int d, double x, double y) { return d > 0 ? x > y : x < y; }

inline std::int16_t S(int v) { return static_cast<std::int16_t>(v); }

// Amplitudes over both sides from the peaks as they stand.
inline double DeformationAmplitude(const HysteresisState& w) {
  return std::max(std::fabs(w.R(kMaxDeformation)), std::fabs(w.R(kMinDeformation)));
}
inline double ForceAmplitude(const HysteresisState& w) {
  return std::max(std::fabs(w.R(kMaxForce)), std::fabs(w.R(kMinForce)));
}

// Origin of the current line.
inline void SetOrigin(HysteresisState& w, double x0, double F0) {
  w.R(kOriginDeformation) = x0;
  w.R(kOriginForce) = F0;
}

// The peaks of one side after the step's checks on that side.
inline void UpdatePeaks(HysteresisState& w, int d, double xe, double Fe) {
  PF(w, d) = Outer(d, PF(w, d), Fe);
  PX(w, d) = Outer(d, PX(w, d), xe);
}

// How a reversal counts on the transition level L: on from the level it found, or from 1.
enum class ReversalLevel {
  kCountOn,
  kRestart
};

// The point (x0, F0) where the velocity turned in this step, found back from the previous step's
// end along the tangent and never beyond the start or the end of the step on the side left (-d).
inline void LocateReversal(const HysteresisState& w, int d, double dt, ReversalLevel level, std::int16_t& L, double& x0,
                           double& F0) {
  L = level == ReversalLevel::kCountOn ? S(L + 1) : S(1);
  LocateVelocityReversal(dt, w.R(kPreviousDeformationAcceleration), w.R(kPreviousDeformationVelocity),
                         w.R(kPreviousDeformation), w.R(kPreviousForce), w.R(kTangentStiffness), x0, F0);
  x0 = Outer(-d, x0, w.R(kDeformation), w.R(kPreviousDeformation));
  F0 = Outer(-d, F0, w.R(kForce), w.R(kPreviousForce));
}

// The unloading line a reversal at (x0, F0) starts with stiffness k: the force at the step's end
// on it, and the reversal point the side left's target and the line's origin. The target ahead and
// the stiffness ratio are each family's own.
inline void StartUnloading(HysteresisState& w, int d, double x0, double F0, double k) {
  w.R(kTangentStiffness) = k;
  w.R(kForce) = BranchForce(F0, x0, w.R(kDeformation), k);
  TX(w, -d) = x0;
  TF(w, -d) = F0;
  SetOrigin(w, x0, F0);
}

}  // namespace hyst::side
