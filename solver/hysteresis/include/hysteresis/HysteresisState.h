// Working record of one nonlinear element while its restoring force is advanced by one step.
// Slots are numbered from 1 as in the solver's slot tables: I(1)..I(40), R(1)..R(200).
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace hyst {

struct HysteresisState {
  static constexpr int kIntegerSlots = 40;
  static constexpr int kFloatSlots = 200;

  std::array<std::int16_t, kIntegerSlots> ints{};
  std::array<double, kFloatSlots> reals{};

  std::int16_t& I(int n) {
    assert(n >= 1 && n <= kIntegerSlots);
    return ints[static_cast<std::size_t>(n - 1)];
  }
  std::int16_t I(int n) const {
    assert(n >= 1 && n <= kIntegerSlots);
    return ints[static_cast<std::size_t>(n - 1)];
  }
  double& R(int n) {
    assert(n >= 1 && n <= kFloatSlots);
    return reals[static_cast<std::size_t>(n - 1)];
  }
  double R(int n) const {
    assert(n >= 1 && n <= kFloatSlots);
    return reals[static_cast<std::size_t>(n - 1)];
  }
};

// Every element starts its update from all-zero slots.
void ClearHysteresisState(HysteresisState& state);

// The slots with one meaning for every element, by their numbers; uNN fK is field K of store unit
// NN under the element's address. Slots not named here are the rules' and drivers' own, named
// where they are used.

// Integer slots I(n).
inline constexpr int kRestoringForceCode = 1;  // u23 f21
inline constexpr int kRuleType = 2;            // u23 f2: a frame element's FrameRuleType
inline constexpr int kSkeletonType = 3;        // u23 f3: 0 linear, 1 bilinear, 2 trilinear
inline constexpr int kModelFlag = 5;           // u23 f5: 0 hysteresis element, 1 device element
// The direction words of the previous step (u31 f1, f2) and of this one, stored back there.
inline constexpr int kPreviousDirectionWord1 = 9, kPreviousDirectionWord2 = 10;
inline constexpr int kDirectionWord1 = 11, kDirectionWord2 = 12;
inline constexpr int kGoverningDirection = 13;  // +1, -1, or 0 before the first motion
inline constexpr int kReversal = 14;            // 1 when the governing direction turned
// Branch changes the rule counted in the step (0 none); RecordYieldFlags reads it.
inline constexpr int kTransitionLevel = 15;
// The branch the element is on (its sign the side) and the branches it enters at the positive and
// the negative target; u31 f3 to f5.
inline constexpr int kBranchCode = 16;
inline constexpr int kPositiveNextBranch = 17, kNegativeNextBranch = 18;

// Real slots R(n).
inline constexpr int kInitialStiffness = 1;  // u25 f21
// Frame elements: Young's modulus, second moment, shear modulus (u25 f81, f86, f101), the
// reference stiffness and the length (u25 f61).
inline constexpr int kYoungModulus = 2, kSecondMoment = 3, kShearModulus = 4;
inline constexpr int kReferenceStiffness = 5, kLength = 6;
// The skeleton: stiffness ratios of its second and third branches and a third rule constant, the
// forces and the deformations of its first and second break points.
inline constexpr int kSecondBranchRatio = 11, kThirdBranchRatio = 12, kRuleConstant = 13;
inline constexpr int kFirstBreakForce = 16, kSecondBreakForce = 17;
inline constexpr int kFirstBreakDeformation = 18, kSecondBreakDeformation = 19;
// The rule state, u33 f21 to f40: the tangent stiffness (read by the structure matrices) and its
// ratio to the initial one, the targets (the point at which the current line ends on each side)
// and the peaks reached.
inline constexpr int kTangentStiffness = 21, kStiffnessRatio = 22;
inline constexpr int kPositiveTargetForce = 23, kPositiveTargetDeformation = 24;
inline constexpr int kNegativeTargetForce = 25, kNegativeTargetDeformation = 26;
inline constexpr int kMaxForce = 27, kMaxDeformation = 28, kMinForce = 29, kMinDeformation = 30;
inline constexpr int kReferenceTangent = 40;  // R(kReferenceStiffness) x R(kStiffnessRatio)
// The element's values of the response vectors: V1 the absolute acceleration, V5 to V7 the
// relative acceleration, velocity and deformation, V2 to V4 the same with the rocking.
inline constexpr int kAbsoluteAcceleration = 41;
inline constexpr int kRelativeAcceleration = 42, kRelativeVelocity = 43, kRelativeDeformation = 44;
inline constexpr int kRockingAcceleration = 57, kRockingVelocity = 58, kRockingDeformation = 59;
// Their increments over the step, from V8 to V10 (elasto-plastic analysis only).
inline constexpr int kRelativeAccelerationIncrement = 82, kRelativeVelocityIncrement = 83;
inline constexpr int kRelativeDeformationIncrement = 84;
// The force: the trial force on entry to a rule, the force at the end of the step on exit.
inline constexpr int kForce = 45;
inline constexpr int kEnergy = 46;          // absorbed since the start of the wave, u33 f20
inline constexpr int kFramePassForce = 49;  // a frame element's force from the frame pass, u33 f16
// The deformation's acceleration, velocity and value at the end of the step, u33 f12 to f14.
inline constexpr int kDeformationAcceleration = 52, kDeformationVelocity = 53, kDeformation = 54;
// What the end of the previous step left: R(kRelativeDeformation) (u33 f19), the force (u33 f15),
// the frame pass force (frame model 2) and the deformation's acceleration, velocity and value.
inline constexpr int kPreviousRelativeDeformation = 64, kPreviousForce = 65, kPreviousFramePassForce = 69;
inline constexpr int kPreviousDeformationAcceleration = 72, kPreviousDeformationVelocity = 73;
inline constexpr int kPreviousDeformation = 74;
// Increments over the step.
inline constexpr int kForceIncrement = 85;
inline constexpr int kFramePassForceIncrement = 89;  // frame model 2, elasto-plastic analysis
inline constexpr int kDeformationAccelerationIncrement = 92, kDeformationVelocityIncrement = 93;
inline constexpr int kDeformationIncrement = 94;
// The origin of the line the force lies on; on entry the previous step's point.
inline constexpr int kOriginDeformation = 101, kOriginForce = 102;
inline constexpr int kFramePassLevelValue = 103;  // a frame element's level value from the frame pass
// Spring results summed into a multi-shear-spring element: a second stiffness, two forces.
inline constexpr int kSummedSecondStiffness = 131, kSummedForce1 = 136, kSummedForce2 = 137;
// Force-driven frame elements: the two divisors from force to deformation, and the section
// factor (u33 f80) or reference force.
inline constexpr int kForceDivisor1 = 138, kForceDivisor2 = 139, kSectionFactor = 140;

// Quantity j (1..4) of a spring, frame level or frame element from its slots: the
// deformations (`relative`, analysis option 66 = 1) or the relative values.
inline double SlotQuantity(bool relative, const HysteresisState& s, int j) {
  if (j == 1) return s.R(kAbsoluteAcceleration);
  return relative ? s.R(40 + j) : s.R(55 + j);
}

}  // namespace hyst
