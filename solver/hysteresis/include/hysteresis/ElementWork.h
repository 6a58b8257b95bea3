// The work the element update hands between its steps: the response vectors over the degrees of
// freedom and the block of the multi-shear-spring element under update.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hyst {

// The ten response vectors V1..V10 over the degrees of freedom (dof numbered from 1).
struct ResponseVectors {
  std::array<std::vector<double>, 10> v;
  // Value of Vk at dof; 0 for a dof outside the vector (an absent group).
  double At(int k, int dof) const;
  std::vector<double>& V(int k) { return v.at(static_cast<std::size_t>(k - 1)); }
};

// The values X, Y, R of a response vector at three freedoms.
struct FreedomValues {
  double X, Y, R;
};

// A response vector's values at freedoms, 0 for a freedom outside it (0 for an absent one), with
// the vector's bounds loaded once.
struct VectorValues {
  const double* first;
  std::size_t size;
  explicit VectorValues(const std::vector<double>& x) : first(x.data()), size(x.size()) {}
  double operator()(int dof) const {
    // dof - 1 below size as an unsigned number: 1 <= dof <= size.
    const std::size_t i = static_cast<std::size_t>(static_cast<std::int64_t>(dof) - 1);
    return i < size ? first[i] : 0.0;
  }
  FreedomValues Read(int gx, int gy, int gr) const { return {(*this)(gx), (*this)(gy), (*this)(gr)}; }
};

// The vector's value at a freedom; 0 for a freedom outside it.
inline double ValueAt(const std::vector<double>& x, int dof) { return VectorValues(x)(dof); }

// Slots of MultiShearWork. The values of a direction lie in a block of 20 slots, X from 21, Y from
// 41: a Y slot is its X slot + MSS_W_DIRECTION_STRIDE (WorkDirectionSlot). The u33/u25/u23 fields
// named are those of the element the slot is loaded from or stored back to.
inline constexpr int MSS_W_DIRECTION_STRIDE = 20;
// u25 f11 and f12 of the element, its skeleton's break deformations (elasto-plastic analysis only);
// no step of the update reads them back.
inline constexpr int MSS_W_FIRST_BREAK_DEFORMATION = 18;
inline constexpr int MSS_W_SECOND_BREAK_DEFORMATION = 19;
// Sums over the springs, each spring's value times its direction cosine c (X) or sine s (Y):
// c^2 R(21) and c^2 R(131), stored to u33 f11 and f41 (f31 and f51 for Y).
inline constexpr int MSS_W_X_TANGENT_STIFFNESS = 21, MSS_W_Y_TANGENT_STIFFNESS = 41;
inline constexpr int MSS_W_X_SUMMED_SECOND_STIFFNESS = 22, MSS_W_Y_SUMMED_SECOND_STIFFNESS = 42;
// The previous step's deformation, force and the energy (u33 f18, f15, f19; Y f38, f35, f39); the
// energy slot gains the step's trapezoid and is stored back.
inline constexpr int MSS_W_X_PREVIOUS_DEFORMATION = 24, MSS_W_Y_PREVIOUS_DEFORMATION = 44;
inline constexpr int MSS_W_X_PREVIOUS_FORCE = 25, MSS_W_Y_PREVIOUS_FORCE = 45;
inline constexpr int MSS_W_X_ENERGY = 26, MSS_W_Y_ENERGY = 46;
// The element's values of the response vectors between its ends: V2 to V4 (with the rocking),
// V1 (absolute acceleration), V5 to V7 (relative acceleration, velocity, deformation) and V8 to
// V10 (their increments, elasto-plastic analysis only).
inline constexpr int MSS_W_X_ROCKING_ACCELERATION = 27, MSS_W_Y_ROCKING_ACCELERATION = 47;
inline constexpr int MSS_W_X_ROCKING_VELOCITY = 28, MSS_W_Y_ROCKING_VELOCITY = 48;
inline constexpr int MSS_W_X_ROCKING_DEFORMATION = 29, MSS_W_Y_ROCKING_DEFORMATION = 49;
inline constexpr int MSS_W_X_ABSOLUTE_ACCELERATION = 31, MSS_W_Y_ABSOLUTE_ACCELERATION = 51;
inline constexpr int MSS_W_X_RELATIVE_ACCELERATION = 32, MSS_W_Y_RELATIVE_ACCELERATION = 52;
inline constexpr int MSS_W_X_RELATIVE_VELOCITY = 33, MSS_W_Y_RELATIVE_VELOCITY = 53;
inline constexpr int MSS_W_X_RELATIVE_DEFORMATION = 34, MSS_W_Y_RELATIVE_DEFORMATION = 54;
inline constexpr int MSS_W_X_ACCELERATION_INCREMENT = 37, MSS_W_Y_ACCELERATION_INCREMENT = 57;
inline constexpr int MSS_W_X_VELOCITY_INCREMENT = 38, MSS_W_Y_VELOCITY_INCREMENT = 58;
inline constexpr int MSS_W_X_DEFORMATION_INCREMENT = 39, MSS_W_Y_DEFORMATION_INCREMENT = 59;
// Sums over the springs of c R(45) (the force), c R(136) and c R(137), stored to u33 f15, f16 and
// f20 (Y: s times them, f35, f36, f40).
inline constexpr int MSS_W_X_FORCE = 35, MSS_W_Y_FORCE = 55;
inline constexpr int MSS_W_X_SUMMED_FORCE_1 = 36, MSS_W_Y_SUMMED_FORCE_1 = 56;
inline constexpr int MSS_W_X_SUMMED_FORCE_2 = 40, MSS_W_Y_SUMMED_FORCE_2 = 60;
// Coupling sums c s R(21) and c s R(131), stored to u33 f48 and f49.
inline constexpr int MSS_W_XY_TANGENT_STIFFNESS = 76;
inline constexpr int MSS_W_XY_SUMMED_SECOND_STIFFNESS = 77;
// A floor element's floor rotation between its ends (V7), stored to u33 f114.
inline constexpr int MSS_W_FLOOR_ROTATION = 74;
// The element's u23 fields (elasto-plastic analysis only): f21, f2, f3 and f6; S(5) stays 0.
inline constexpr int MSS_S_RESTORING_FORCE_CODE = 1;
inline constexpr int MSS_S_RULE_TYPE = 2;
inline constexpr int MSS_S_SKELETON_TYPE = 3;
inline constexpr int MSS_S_DEPENDENCE_ROW = 4;

// The slot of direction k (1 X, 2 Y) of a quantity given by its X slot.
constexpr int WorkDirectionSlot(int xSlot, int k) { return xSlot + MSS_W_DIRECTION_STRIDE * (k - 1); }
// The loops over the two directions take a Y slot as its X slot's: every named pair must keep to it.
static_assert(MSS_W_Y_TANGENT_STIFFNESS == WorkDirectionSlot(MSS_W_X_TANGENT_STIFFNESS, 2) &&
              MSS_W_Y_SUMMED_SECOND_STIFFNESS == WorkDirectionSlot(MSS_W_X_SUMMED_SECOND_STIFFNESS, 2) &&
              MSS_W_Y_PREVIOUS_DEFORMATION == WorkDirectionSlot(MSS_W_X_PREVIOUS_DEFORMATION, 2) &&
              MSS_W_Y_PREVIOUS_FORCE == WorkDirectionSlot(MSS_W_X_PREVIOUS_FORCE, 2) &&
              MSS_W_Y_ENERGY == WorkDirectionSlot(MSS_W_X_ENERGY, 2) &&
              MSS_W_Y_ROCKING_ACCELERATION == WorkDirectionSlot(MSS_W_X_ROCKING_ACCELERATION, 2) &&
              MSS_W_Y_ROCKING_VELOCITY == WorkDirectionSlot(MSS_W_X_ROCKING_VELOCITY, 2) &&
              MSS_W_Y_ROCKING_DEFORMATION == WorkDirectionSlot(MSS_W_X_ROCKING_DEFORMATION, 2) &&
              MSS_W_Y_ABSOLUTE_ACCELERATION == WorkDirectionSlot(MSS_W_X_ABSOLUTE_ACCELERATION, 2) &&
              MSS_W_Y_RELATIVE_ACCELERATION == WorkDirectionSlot(MSS_W_X_RELATIVE_ACCELERATION, 2) &&
              MSS_W_Y_RELATIVE_VELOCITY == WorkDirectionSlot(MSS_W_X_RELATIVE_VELOCITY, 2) &&
              MSS_W_Y_RELATIVE_DEFORMATION == WorkDirectionSlot(MSS_W_X_RELATIVE_DEFORMATION, 2) &&
              MSS_W_Y_ACCELERATION_INCREMENT == WorkDirectionSlot(MSS_W_X_ACCELERATION_INCREMENT, 2) &&
              MSS_W_Y_VELOCITY_INCREMENT == WorkDirectionSlot(MSS_W_X_VELOCITY_INCREMENT, 2) &&
              MSS_W_Y_DEFORMATION_INCREMENT == WorkDirectionSlot(MSS_W_X_DEFORMATION_INCREMENT, 2) &&
              MSS_W_Y_FORCE == WorkDirectionSlot(MSS_W_X_FORCE, 2) &&
              MSS_W_Y_SUMMED_FORCE_1 == WorkDirectionSlot(MSS_W_X_SUMMED_FORCE_1, 2) &&
              MSS_W_Y_SUMMED_FORCE_2 == WorkDirectionSlot(MSS_W_X_SUMMED_FORCE_2, 2));

// The same block read back for the maxima and histories of a floor element or of the building
// (UpdateFloorElementResponse mode 2): their u33 resultant fields in blocks of 20, X from 1, Y from
// 21 and the X-Y magnitude from 41 (WorkDirectionSlot with k = 3). For a floor element slot n holds
// its field 60 + n (f61 to f114); for the building, fields 71 to 87 as named below.
// The floor element's own quantities 1-4 (f61-f64): absolute acceleration, then acceleration,
// velocity and deformation, relative or with the rocking.
inline constexpr int RESULTANT_W_QUANTITIES = 1;
// 6-9: the largest in size of quantities 1-4 of the elements on it (floor element f66-f69,
// building f71-f74).
inline constexpr int RESULTANT_W_LARGEST = 6;
// X and Y only: the sum of its elements' forces (floor element f71, building f75), slot 12 never
// filled (stays 0), the force sums through the floor elements' transfer matrix (floor element f73),
// the rocking springs' force sums (building f86, f87) and the energy its multi-shear-spring and
// frame elements add (floor element f79).
inline constexpr int RESULTANT_W_FORCE_SUM = 11;
inline constexpr int RESULTANT_W_UNFILLED = 12;
inline constexpr int RESULTANT_W_TRANSFERRED_FORCE = 13;
inline constexpr int RESULTANT_W_ROCKING_FORCE_SUM = 16;
inline constexpr int RESULTANT_W_ENERGY = 19;
// The floor element's floor rotation (f114, stored from MSS_W_FLOOR_ROTATION).
inline constexpr int RESULTANT_W_FLOOR_ROTATION = 54;

// The block of the multi-shear-spring element under update: W(1..100) and S(1..5).
struct MultiShearWork {
  std::array<double, 100> w{};
  std::array<std::int16_t, 5> s{};
  double& W(int n) { return w.at(static_cast<std::size_t>(n - 1)); }
  double W(int n) const { return w.at(static_cast<std::size_t>(n - 1)); }
  std::int16_t& S(int n) { return s.at(static_cast<std::size_t>(n - 1)); }
  void Clear() {
    w.fill(0.0);
    s.fill(0);
  }
};

}  // namespace hyst
