#pragma once
// The structure stiffness from the frames, the multi-shear-spring elements and the springs of
// the floors and the base; with an element-wise damping type the same routines build the
// element-wise damping matrix.
//
// Mode 0 takes the initial element values of the model store and stores every element, frame
// and structure matrix in unit 26 (eigenvalue program); mode 1 takes the current values of the
// response store, rebuilds only what the rebuild flags mark and keeps frame and element
// matrices in unit 34 (response program). Device elements (DEVICE_ELEMENT_FLAG_FIELD 1) are
// left to the device assembly.
//
// Each routine returns the number of problems it reported on the console (elements left out
// for a zero length or height, undefined condensation, non-finite entries); 0 when all went
// well.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"

namespace core {

// Assembly types: the stiffness, the element-wise damping of a damping type, the device matrix.
inline constexpr int ASSEMBLY_STIFFNESS = 1;
inline constexpr int ASSEMBLY_DEVICE = 41;
// A type that only carries a value through MultiShearCrossStiffness.
inline constexpr int ASSEMBLY_PROJECT_VALUE = 51;

// Group flags: 1 anything to rebuild; 2 the superstructure (frames, multi-shear-spring elements,
// floor springs); 3 sway, base torsion and base multi-shear springs; 4 vertical and rocking
// springs; 5 not used by the assemblies. Plus one flag per frame (direction, frame).
struct RebuildFlags {
  RebuildFlags() = default;
  explicit RebuildFlags(int framesPerDirection) { Resize(framesPerDirection); }
  void Resize(int framesPerDirection) {
    frames = framesPerDirection;
    frame.assign(static_cast<size_t>(2 * frames), 0);
  }
  void RaiseAll() {
    group.fill(1);
    std::fill(frame.begin(), frame.end(), int16_t{1});
  }
  int16_t& Group(int g) { return group.at(static_cast<size_t>(g)); }
  int16_t& Frame(int d, int f) { return frame.at(static_cast<size_t>(frames * (d - 1) + f - 1)); }

  std::array<int16_t, 6> group{};  // index 0 unused
  std::vector<int16_t> frame;
  int frames = 0;
};

// The three sets: stiffness, element-wise damping, devices.
struct RebuildFlagSets {
  explicit RebuildFlagSets(int framesPerDirection)
      : stiffness(framesPerDirection), damping(framesPerDirection), device(framesPerDirection) {}
  RebuildFlags stiffness, damping, device;
};

// The element value of an assembly type for an element of stiffness k0: k0 (type 1),
// k0 h T1 / pi (21), k0 h T / pi (22), k0 h (23), the damping coefficient (31); h, the
// coefficient and T are fields 31, 32 and 33 of the element. T1 is the first period of the
// superstructure (eigenKind 27) or of the whole structure (28).
double ElementwiseDampingValue(CoreState& state, int type, double k0, int kind, int item, int sub1, int sub2,
                               int eigenKind);

// One lateral matrix per frame (lateral: leading dimension DimensionLimits(3); full: twice that).
int AssembleFrameElementStiffness(CoreState& state, int mode, int type, const ModelCountTables& counts,
                                  RebuildFlags& flags, double* lateral, double* full);
// One 2 x 2 matrix per multi-shear-spring element and direction.
int AssembleMultiShearStiffness(CoreState& state, int mode, int type, RebuildFlags& flags);

// Work space of AssembleSpringElementStiffness, sized for the limits.
struct SpringAssemblyWork {
  explicit SpringAssemblyWork(const DimensionLimits& limits);
  ZeroedVector<double> T;            // structure order
  ZeroedVector<double> floorWork;    // floor order
  ZeroedVector<double> floorBlocks;  // six of floor order, one per block
  ZeroedVector<double> frameWork;    // frame order
  std::vector<double> vector, x, y, a, b;
};

// Places the frame and multi-shear-spring matrices and every other spring into K (structure
// order); base returns the base 5 x 5 block before the base-relative mapping. Kpd and
// basePDelta are the P-delta stiffness and its base block, added with type 1 when the P-delta
// switch is on.
int AssembleSpringElementStiffness(CoreState& state, int mode, int type, const ModelCountTables& counts,
                                   RebuildFlags& flags, double* K, double* base, const double* Kpd,
                                   const double* basePDelta, SpringAssemblyWork& work);

// The cross (XY) term of a multi-shear-spring element (kind 4) or base element (kind 5) for
// one block; value carries the value in and out for the types that only project it.
void MultiShearCrossStiffness(CoreState& state, int mode, int type, int kind, int element, int block, double& value);

}  // namespace core
