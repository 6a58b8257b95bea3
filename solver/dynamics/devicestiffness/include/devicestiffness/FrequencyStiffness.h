// The stiffness of the frequency-dependent devices at the first natural circular frequency
// omega1 of the structure, and the fixed-point iteration between it and the eigen analysis.
//
// Mode 0 evaluates every device with its initial properties (eigenvalue program), mode 1 in its
// current state from the response store (response program).
//
// Where the matrices of one pass live between the routines that build them and the one that
// places them:
//   frames: unit 26 pair kind 33 field 7, the frames' work slot (also written by the P-delta
//     stiffness, which reads it right back, and by the device matrix in mode 0);
//   multi-shear-spring elements: FrequencyStiffnessWork::mss, owned by the caller and used by
//     these routines alone. Unit 34 kind 35 fields 5 and 6 belong to the device matrix and
//     unit 26 kind 35 field 7 holds one matrix per element only, so neither can carry the two
//     spring matrices of mode 1; mode 0 still leaves its matrix in unit 26 kind 35 field 7.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "linalg/EigenAnalysis.h"
#include "solvercore/catalogue.h"
#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"

namespace dynamics {

// Passes of the iteration (eigen analyses) before it gives up on an omega1 that does not settle.
inline constexpr int FREQUENCY_ITERATION_LIMIT = 50;
// |omega1 - previous| at or below this ends the iteration (the single-precision 0.00001).
inline constexpr double FREQUENCY_TOLERANCE = 9.999999747378752e-6;
// omega1 is kept in TABLE_BUILDING: the eigenvalue program's in unit 25
// (BUILDING_EIGEN_CIRCULAR_FREQUENCY), the response program's in unit 33 (FIRST_CIRCULAR_FREQUENCY_FIELD).

struct FrequencyStiffnessWork {
  explicit FrequencyStiffnessWork(const core::DimensionLimits& limits);
  core::ZeroedVector<double> frame;  // frame order, leading dimension core::DimensionLimits(3)
  core::ZeroedVector<double> floor;  // floor order, leading dimension core::DimensionLimits(1)
  std::vector<double> mss;           // per element: the 2 x 2 of the first spring (X), then the second (Y)
  core::ZeroedVector<double> T;      // structure order
  std::vector<double> x, y, a, b, w;
  // The VED1 catalogue set that code 1032 is evaluated with (the caller's DeviceCatalogueTables);
  // without it a 1032 device is refused.
  const core::CatalogueTableSet* ved1 = nullptr;
  double* Mss(int element, int spring) { return mss.data() + 8 * (element - 1) + 4 * (spring - 1); }
};

// The device stiffness k at omega1 of one element (spring 1 or 2 of a multi-shear-spring or
// base multi-shear-spring element; 1 otherwise). Codes without a frequency rule give 0.
double FrequencyDeviceStiffness(core::CoreState& state, int mode, int kind, int item, int sub1, int sub2, double omega1,
                                int spring, const core::CatalogueTableSet* ved1 = nullptr);

// What the viscoelastic codes 1031 and 1032 share at omega1 (their family routines evaluate the
// device on a copy of the element's restoring-force definition):
// the definition (TABLE_REST item = unit 23 field 1 of the element): integers[n - 1] = field n
// of unit 23 (n = 1..10), reals[n - 1] = field n of unit 25 (n = 1..20).
void CopyRestoringForceDefinition(core::CoreState& state, int kind, int item, int sub1, int sub2, int16_t* integers,
                                  double* reals);
// The stiffness of an evaluated code-1031 copy: integer 6 = 0 real 1, = 1 real 1 in series
// with real 11, anything else 0.
double ViscoelasticFrequencyStiffness(const int16_t* integers, const double* reals);
// Mode 0 leaves reals 1 and 2 of the evaluated copy in unit 25 fields 41 and 42 of the element,
// where the later programs find them; mode 1 writes nothing.
void StoreEvaluatedDefinition(core::CoreState& state, int mode, int kind, int item, int sub1, int sub2,
                              const double* reals);

// One matrix per frame of form 0 or 1 from its device elements, stored in the frames' slot.
void UpdateFrameElementFrequencyStiffness(core::CoreState& state, int mode, const core::ModelCountTables& counts,
                                          double omega1, FrequencyStiffnessWork& work);
// The two 2 x 2 matrices of every multi-shear-spring element with a device (zero for the others).
void UpdateMultiShearFrequencyStiffness(core::CoreState& state, int mode, FrequencyStiffnessWork& work);
// Kf := the structure matrix of the frequency-dependent stiffness (whole-structure order).
void UpdateSpringFrequencyStiffness(core::CoreState& state, int mode, const core::ModelCountTables& counts,
                                    double omega1, double* Kf, FrequencyStiffnessWork& work);

// The iteration: K0 := K, Kf := 0; eigen analysis of (M, K0) for the whole structure, omega1 the
// first circular frequency; stop when it moved by at most FREQUENCY_TOLERANCE from the previous
// positive one, else re-evaluate the devices at omega1, K0 := K + Kf and repeat. After
// FREQUENCY_ITERATION_LIMIT analyses without that, a console line says so (SilentMode 0) and the
// last values stand. omega1 is stored (mode 0: unit 25, mode 1: unit 33 TABLE_BUILDING) and
// returned; lambda, Phi and omega hold the last analysis. Returns the number of analyses run.
int IterateFrequencyStiffness(core::CoreState& state, core::EigenDriverState& driver, int mode,
                              const core::ModelCountTables& counts, const double* M, const double* K, double* K0,
                              double* Kf, double* lambda, double* Phi, double* omega, core::EigenWorkspace& eigenWork,
                              FrequencyStiffnessWork& work, double& omega1);

}  // namespace dynamics
