// Placement of frame and multi-shear-spring matrices into the floor blocks of a structure
// matrix, shared by the device matrix and the frequency-dependent stiffness; the same rules as
// the stiffness assembly.
#pragma once

#include "solvercore/recordstore.h"
#include "solvercore/state.h"

namespace core::devstiff {

inline double& At(double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }
inline double At(const double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }

inline int16_t Short(CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetShort(s, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
}
inline double ModelReal(CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetReal(s, UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
}
inline double ResultReal(CoreState& s, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
  return RecordStoreGetReal(s, UNIT_RESULT_REAL, kind, field, item, sub1, sub2);
}
inline bool HasDeviceFlag(CoreState& s, int kind, int item, int sub1 = 0, int sub2 = 0) {
  return Short(s, kind, DEVICE_ELEMENT_FLAG_FIELD, item, sub1, sub2) != 0;
}
inline int GroupCount(const CoreState& s, int g) { return s.dofs.count[static_cast<size_t>(g)]; }
inline int GroupFirst(const CoreState& s, int g) { return s.dofs.first[static_cast<size_t>(g)]; }
inline bool HasSwayOrTorsion(const CoreState& s) {
  return GroupCount(s, 4) > 0 || GroupCount(s, 5) > 0 || GroupCount(s, 6) > 0;
}

// K2 := S'K2S with the sign matrix of a direction code.
void TransformByDirectionCode(int code, double* K2);
// Adds the frame matrix (order m, leading dimension ldl, scaled here by the levels' projection
// factors of block t) into the floor matrix A at the floors of its levels.
void AddFrameAtFloors(CoreState& s, int t, int d, int f, int m, double* frame, int ldl, double* A, int ldf,
                      double* a, double* b);
// Adds the 2 x 2 K2 with rows scaled by a and columns by b at two floors (a floor outside
// 1..F has no freedom).
void AddAtFloors(const double* K2, const double* a, const double* b, int floor1, int floor2, int F, int ld, double* A);
// Adds an element's transformed 2 x 2 matrix of direction d at its two floors with the
// projection factors of its ends.
void AddMultiShearAtFloors(CoreState& s, int t, int e, int d, const double* K2, double* A, int ldf);
// The cross term v of an element at its two floors through its sign matrix and eccentricities.
void AddMultiShearCrossAtFloors(CoreState& s, int t, int e, double v, double* A, int ldf);
// K(first(g1) + i - 1, first(g2) + j - 1) := A(i, j) and the mirrored entry.
void PutFloorBlock(const double* A, int ldA, int F, int r, int c, int ld, double* K);
// K := T'KT with the base-relative mapping, when a sway or base torsion freedom is present.
void MapBaseRelative(CoreState& s, double* K, double* T, double* x, double* y, double* w);

}  // namespace core::devstiff
