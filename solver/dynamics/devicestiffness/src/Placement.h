// Placement of frame and multi-shear-spring matrices into the floor blocks of a structure
// matrix, shared by the device matrix and the frequency-dependent stiffness; the same rules as
// the stiffness assembly.
#pragma once

#include "solvercore/recordstore.h"
#include "solvercore/state.h"
#include "structure/FloorPlacement.h"
#include "structure/StoreAccess.h"

namespace dynamics::devstiff {

inline double& At(double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }
inline double At(const double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }

using core::structure::AddAtFloors;
using core::structure::GroupCount;
using core::structure::GroupFirst;
using core::structure::HasSwayOrTorsion;
using core::structure::ModelMssLever;
using core::structure::ModelReal;
using core::structure::PutFloorBlock;
using core::structure::Short;

inline double ResultReal(core::CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetReal(s, core::UNIT_RESULT_REAL, kind, field, item, sub1, sub2);
}
inline bool HasDeviceFlag(core::CoreState& s, int kind, int item, int sub1 = 0, int sub2 = 0) {
  return Short(s, kind, core::DEVICE_ELEMENT_FLAG_FIELD, item, sub1, sub2) != 0;
}

// K2 := S'K2S with the sign matrix of a direction code.
void TransformByDirectionCode(int code, double* K2);
// Adds the frame matrix (order m, leading dimension ldl, scaled here by the levels' projection
// factors of block t) into the floor matrix A at the floors of its levels.
void AddFrameAtFloors(core::CoreState& s, int t, int d, int f, int m, double* frame, int ldl, double* A, int ldf,
                      double* a, double* b);
// Adds an element's transformed 2 x 2 matrix of direction d at its two floors with the
// projection factors of its ends.
void AddMultiShearAtFloors(core::CoreState& s, int t, int e, int d, const double* K2, double* A, int ldf);
// The cross term v of an element at its two floors through its sign matrix and eccentricities.
void AddMultiShearCrossAtFloors(core::CoreState& s, int t, int e, double v, double* A, int ldf);
// K := T'KT with the base-relative mapping, when a sway or base torsion freedom is present.
void MapBaseRelative(core::CoreState& s, double* K, double* T, double* x, double* y, double* w);

}  // namespace dynamics::devstiff
