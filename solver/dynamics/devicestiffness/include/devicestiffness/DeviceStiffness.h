// The device matrix Cd: the velocity-proportional coefficients of the device elements (device
// flag not 0), placed by the rules of the stiffness assembly. Mode 0 (eigenvalue program) takes
// the initial values and stores what it builds in unit 26; mode 1 (response program) takes the
// current values, rebuilds only what the device rebuild flags mark and keeps the frame and
// element matrices in unit 34. Run in this order: frames, multi-shear-spring elements, springs.
//
// Pair slots written: kind 31 (unit 26, mode 0) fields 1 sign, 4 device spring matrix; kind 33
// field 7 (unit 26) or 3 (unit 34) the device lateral matrix of a frame; kind 35 (unit 26) 1 sign,
// 6 device spring matrix, 7 its S'KS; kind 35 (unit 34) 5 and 6 the S'KS in X and Y; kind 41 field
// 15 + block (mode 0) the floor blocks; kinds 42, 43, 44 field 4 (mode 0) Cd and the base block.
#pragma once

#include "solvercore/state.h"
#include "structure/StiffnessAssembly.h"

namespace dynamics {

// The value k / (1 + r) of one device element by its code. x is the caller's step (seconds) in
// mode 1; in mode 0 the spring-set codes take their own step from unit 25 field 57, and x is
// handed unchanged to the family routines.
double DeviceAssemblyValue(core::CoreState& state, int mode, int kind, int item, int sub1, int sub2, double x);
// The value of a multi-shear-spring or base element in direction d (codes 4000-4009 only).
double MultiShearDeviceValue(core::CoreState& state, int mode, int kind, int element, int d);

void AssembleFrameElementDeviceStiffness(core::CoreState& state, int mode, int type,
                                         const core::ModelCountTables& counts, core::RebuildFlags& flags, double x,
                                         double* lateral);
void AssembleMultiShearDeviceStiffness(core::CoreState& state, int mode, int type, core::RebuildFlags& flags);
// Cd (structure order) and base, the base 5 x 5 block before the base-relative mapping.
void AssembleSpringDeviceStiffness(core::CoreState& state, int mode, int type, const core::ModelCountTables& counts,
                                   core::RebuildFlags& flags, double x, double* Cd, double* base,
                                   core::SpringAssemblyWork& work);

}  // namespace dynamics
