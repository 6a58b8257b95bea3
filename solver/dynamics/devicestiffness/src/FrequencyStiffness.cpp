/*
 * Finds the first circular frequency of a structure in which the stiffness of some devices depends
 * on that same frequency. IterateFrequencyStiffness solves the eigenproblem, evaluates the devices
 * at the frequency found, adds their matrix Kf to the fixed K and solves again until two
 * successive frequencies agree. Within a pass the frame and multi-shear updates must run before
 * the spring update, which fetches their matrices from the record store and the work buffers,
 * places them by floor and adds the base springs.
 */
#include "devicestiffness/FrequencyStiffness.h"

#include <algorithm>
#include <cmath>

#include "Placement.h"
#include "devices/DeviceConventions.h"
#include "devices/DeviceDispatch.h"
#include "linalg/DenseKernels.h"
#include "linalg/EigenDriver.h"
#include "solvercore/elementfields.h"
#include "structure/ElementMatrices.h"
#include "structure/MassDamping.h"
#include "structure/StiffnessAssembly.h"

namespace dynamics {

using namespace devstiff;

namespace {

// Codes 4000 to 4009, both ends included, have their stiffness read straight from the store, so
// omega1 plays no part.
bool StoredStiffnessCode(int code) { return code >= 4000 && code <= 4009; }
// These codes are computed at omega1 by the device dispatch. A code in neither list counts as zero
// stiffness, so a new frequency-dependent family has to be added here.
bool FamilyFrequencyCode(int code) {
  return code == 1031 || code == 1032 || code == 3012 || code == 3013 || code == 5002;
}

}  // namespace

FrequencyStiffnessWork::FrequencyStiffnessWork(const core::DimensionLimits& limits) {
  const size_t n = static_cast<size_t>(limits(core::LIMIT_DOFS)), f = static_cast<size_t>(limits(core::LIMIT_FLOORS)),
               l = static_cast<size_t>(limits(core::LIMIT_FRAME_MEMBERS)),
               e = static_cast<size_t>(limits(core::LIMIT_MSS_ELEMENTS));
  // The scratch vectors serve floors, frame levels and whole-order freedoms in turn, so each takes
  // the largest of the three limits.
  const size_t v = std::max({n, f, l});
  frame = core::ZeroedVector<double>(l * l);
  floor = core::ZeroedVector<double>(f * f);
  mss.assign(8 * e, 0.0);
  T = core::ZeroedVector<double>(n * n);
  x.assign(v, 0.0);
  y.assign(v, 0.0);
  a.assign(v, 0.0);
  b.assign(v, 0.0);
  w.assign(v, 0.0);
}

// Picks the source of one element's stiffness from its restoring-force code. The spring argument
// matters only for stored multi-shear values outside mode 0, where 1 selects X and any other value
// Y; mode 0 has one stiffness for both.
double FrequencyDeviceStiffness(core::CoreState& state, int mode, int kind, int item, int sub1, int sub2, double omega1,
                                int spring, const core::CatalogueTableSet* ved1) {
  const int code = Short(state, kind, core::ELEMENT_RESTORING_FORCE_CODE, item, sub1, sub2);
  const bool mss = kind == core::TABLE_MUSS || kind == core::TABLE_BMSS;
  if (StoredStiffnessCode(code)) {
    if (mode == 0) return ModelReal(state, kind, core::ELEMENT_EQUIVALENT_STIFFNESS, item, sub1, sub2);
    if (mss) {
      return ResultReal(state, kind,
                        spring == 1 ? core::MSS_RESULT_X_TANGENT_STIFFNESS : core::MSS_RESULT_Y_TANGENT_STIFFNESS, item,
                        sub1, sub2);
    }
    return ResultReal(state, kind, core::RESULT_TANGENT_STIFFNESS, item, sub1, sub2);
  }
  // The spring elements of the multi-shear kinds know only the stored stiffness.
  if (mss || !FamilyFrequencyCode(code)) return 0.0;
  double k = 0.0, c = 0.0;
  devices::RunDeviceStiffness(devices::DeviceCaller::kFrequencyStiffness, state,
                              devices::ElementAddress{kind, item, sub1, sub2}, code, mode, omega1, k, c, ved1);
  return k;
}

// Looks up the element's definition number, then copies that definition's fields. Fields count
// from 1 and the arrays from 0, so field 6 lands in integers[5] and field 11 in reals[10], where
// ViscoelasticFrequencyStiffness reads them. The arrays need room for 10 and 20 values.
void CopyRestoringForceDefinition(core::CoreState& state, int kind, int item, int sub1, int sub2, int16_t* integers,
                                  double* reals) {
  const int definition = Short(state, kind, core::ELEMENT_DEFINITION, item, sub1, sub2);
  for (int n = 1; n <= 10; ++n) integers[n - 1] = Short(state, core::TABLE_REST, n, definition);
  for (int n = 1; n <= 20; ++n) reals[n - 1] = ModelReal(state, core::TABLE_REST, n, definition);
}

// A combination code of 0 takes reals[0] alone; 1 puts reals[0] and reals[10] in series, so 6 and
// 3 give 6 / (6 / 3 + 1) = 2; any other code gives zero.
double ViscoelasticFrequencyStiffness(const int16_t* integers, const double* reals) {
  switch (integers[5]) {
    case 0: return reals[0];
    case 1: return reals[0] / (reals[0] / reals[10] + 1.0);
    default: return 0.0;
  }
}

// Writes the first two reals into the element's own record, not into the definition they were
// copied from, which other elements may refer to.
void StoreEvaluatedDefinition(core::CoreState& state, int mode, int kind, int item, int sub1, int sub2,
                              const double* reals) {
  if (mode != 0) return;
  RecordStorePutReal(state, core::UNIT_MODEL_REAL, kind, devices::RestRealField(1), item, sub1, sub2, reals[0]);
  RecordStorePutReal(state, core::UNIT_MODEL_REAL, kind, devices::RestRealField(2), item, sub1, sub2, reals[1]);
}

// Builds one lateral matrix per frame from its device elements and stores it for
// UpdateSpringFrequencyStiffness. A frame without devices still stores a zero matrix, which
// replaces whatever the slot held before.
void UpdateFrameElementFrequencyStiffness(core::CoreState& state, int mode, const core::ModelCountTables& counts,
                                          double omega1, FrequencyStiffnessWork& work) {
  const int ldl = state.limits(core::LIMIT_FRAME_MEMBERS);
  double* frame = work.frame.data();
  for (int d = state.dofs.frameFirst; d <= state.dofs.frameLast; ++d) {
    for (int f = 1; f <= state.header(core::HeaderFramesWord(d)); ++f) {
      const int form = Short(state, core::TABLE_FRAM, core::FRAME_LOADING_MODE, d, f);
      // Must match the test in UpdateSpringFrequencyStiffness: a frame skipped here but read there
      // would bring in an old matrix.
      if (form != 0 && form != 1) continue;
      const int m = counts.FrameSizeTable(d, f, 1);
      core::FillMatrix(ldl, 1, m, 0.0, frame);
      for (int e = 1; e <= counts.FrameSizeTable(d, f, 2); ++e) {
        if (!HasDeviceFlag(state, core::TABLE_FREL, d, f, e)) continue;
        double K2[4];
        core::BuildSpringMatrix(FrequencyDeviceStiffness(state, mode, core::TABLE_FREL, d, f, e, omega1, 1, work.ved1),
                                K2);
        TransformByDirectionCode(Short(state, core::TABLE_FREL, core::ELEMENT_END_ORDER, d, f, e), K2);
        core::ScatterSpringMatrix(K2, Short(state, core::TABLE_FREL, core::ELEMENT_END_1, d, f, e),
                                  Short(state, core::TABLE_FREL, core::ELEMENT_END_2, d, f, e), m, ldl, frame);
      }
      // The argument 2 after ldl writes the slot; the placing routine passes 1 there to read it
      // back.
      RecordStoreTransferSymmetricMatrix(state, ldl, 2, core::UNIT_MODEL_PAIR, core::PAIR_FRAME_MEMBER, 7, d, f, 0, 1,
                                         m, frame);
    }
  }
}

void UpdateMultiShearFrequencyStiffness(core::CoreState& state, int mode, FrequencyStiffnessWork& work) {
  // The placing loop adds each element without looking at its device flag, so elements skipped
  // below must be left at zero.
  std::fill(work.mss.begin(), work.mss.end(), 0.0);
  const int elements = std::min<int>(state.header(core::HEADER_MSS_ELEMENTS), static_cast<int>(work.mss.size() / 8));
  for (int e = 1; e <= elements; ++e) {
    if (!HasDeviceFlag(state, core::TABLE_MUSS, e)) continue;
    for (int s = 1; s <= 2; ++s) {
      double* K2 = work.Mss(e, s);
      core::BuildSpringMatrix(FrequencyDeviceStiffness(state, mode, core::TABLE_MUSS, e, 0, 0, 0.0, s, work.ved1), K2);
      TransformByDirectionCode(Short(state, core::TABLE_MUSS, core::ELEMENT_END_ORDER, e), K2);
      // Only mode 0 leaves a copy in the store; the placement reads work.mss in either mode.
      if (mode == 0)
        RecordStoreTransferSymmetricMatrix(state, 2, 2, core::UNIT_MODEL_PAIR, core::PAIR_MUSS, 7, e, 0, 0, 1, 2, K2);
    }
  }
}

// Rebuilds Kf from zero: floor blocks, then base entries, then the mapping that couples the two.
// The six values of t run over pairs of freedom groups, and a pair with an absent group is
// skipped.
void UpdateSpringFrequencyStiffness(core::CoreState& state, int mode, const core::ModelCountTables& counts,
                                    double omega1, double* Kf, FrequencyStiffnessWork& work) {
  const int ld = state.limits(core::LIMIT_DOFS), ldf = state.limits(core::LIMIT_FLOORS),
            ldl = state.limits(core::LIMIT_FRAME_MEMBERS);
  const int F = state.header(core::HEADER_FLOORS), nup = state.dofs.superstructureOrder, nall = state.dofs.wholeOrder;
  double* A = work.floor.data();
  core::FillMatrix(ld, 1, nall, 0.0, Kf);
  for (int t = 1; t <= 6; ++t) {
    int g1 = 0, g2 = 0;
    core::BlockGroups(t, g1, g2);
    if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
    core::FillMatrix(ldf, 1, F, 0.0, A);
    for (int d = state.dofs.frameFirst; d <= state.dofs.frameLast; ++d) {
      for (int f = 1; f <= state.header(core::HeaderFramesWord(d)); ++f) {
        const int form = Short(state, core::TABLE_FRAM, core::FRAME_LOADING_MODE, d, f);
        if (form != 0 && form != 1) continue;  // no matrix of this pass
        const int m = counts.FrameSizeTable(d, f, 1);
        // AddFrameAtFloors scales this buffer in place with the factors of block t, so a fresh
        // copy is read for each block.
        RecordStoreTransferSymmetricMatrix(state, ldl, 1, core::UNIT_MODEL_PAIR, core::PAIR_FRAME_MEMBER, 7, d, f, 0, 1,
                                           m, work.frame.data());
        AddFrameAtFloors(state, t, d, f, m, work.frame.data(), ldl, A, ldf, work.a.data(), work.b.data());
      }
    }
    const int elements = std::min<int>(state.header(core::HEADER_MSS_ELEMENTS), static_cast<int>(work.mss.size() / 8));
    for (int e = 1; e <= elements; ++e)
      for (int d = 1; d <= 2; ++d) AddMultiShearAtFloors(state, t, e, d, work.Mss(e, d), A, ldf);
    PutFloorBlock(A, ldf, F, GroupFirst(state, g1), GroupFirst(state, g2), ld, Kf);
  }
  if (state.dofs.baseOrder <= 0) return;
  for (int t = 1; t <= 6; ++t) {
    int g1 = 0, g2 = 0;
    core::BlockGroups(t, g1, g2);
    // The base groups follow the three floor groups, hence the shift; each pair takes a single
    // coefficient s instead of a floor matrix.
    g1 += 3;
    g2 += 3;
    if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
    double s = 0.0;
    for (int d = state.dofs.swayFirst; d <= state.dofs.swayLast; ++d) {
      for (int j = 1; j <= state.header(core::HeaderSwayWord(d)); ++j) {
        if (!HasDeviceFlag(state, core::TABLE_SWAY, d, j)) continue;
        const double k = FrequencyDeviceStiffness(state, mode, core::TABLE_SWAY, d, j, 0, omega1, 1, work.ved1);
        double fa = 0.0, fb = 0.0;
        core::ProjectionFactors(t, d, ModelReal(state, core::TABLE_SWAY, core::ELEMENT_SPRING_ANGLE, d, j),
                                ModelReal(state, core::TABLE_SWAY, core::ELEMENT_SPRING_LEVER, d, j), fa, fb);
        s += fa * k * fb;
      }
    }
    for (int e = 1; e <= state.header(core::HEADER_BASE_MSS_ELEMENTS); ++e) {
      if (!HasDeviceFlag(state, core::TABLE_BMSS, e)) continue;
      double projected = 0.0;
      for (int sp = 1; sp <= 2; ++sp) {
        const double k = FrequencyDeviceStiffness(state, mode, core::TABLE_BMSS, e, 0, 0, omega1, sp, work.ved1);
        double fa = 0.0, fb = 0.0;
        core::ProjectionFactors(t, sp, 0.0, ModelMssLever(state, core::TABLE_BMSS, 2, sp, e), fa, fb);
        projected = fa * k * fb;
        s += projected;
      }
      MultiShearCrossStiffness(state, mode, core::ASSEMBLY_PROJECT_VALUE, core::TABLE_BMSS, e, t, projected);
      s += projected;
    }
    const int r = GroupFirst(state, g1), c = GroupFirst(state, g2);
    At(Kf, ld, r, c) = s;
    At(Kf, ld, c, r) = s;
  }
  (void)nup;
  // Has to come last. Floor springs of 10 and 20 give the floor block 30, -20, -20, 20; with a
  // sway freedom the mapping adds the couplings -10 and 0 and puts 10 on the sway diagonal, which
  // the plain assignment of s above would overwrite if it ran afterwards.
  MapBaseRelative(state, Kf, work.T.data(), work.x.data(), work.y.data(), work.w.data());
}

// Returns the number of eigenvalue analyses made. The first uses K alone, since no frequency is
// known yet. The results returned belong to the last analysis, whose device stiffness was
// evaluated at the frequency of the one before. When no device contributes, the second analysis
// repeats the first and a positive frequency ends the loop with 2.
int IterateFrequencyStiffness(core::CoreState& state, core::EigenDriverState& driver, int mode,
                              const core::ModelCountTables& counts, const double* M, const double* K, double* K0,
                              double* Kf, double* lambda, double* Phi, double* omega, core::EigenWorkspace& eigenWork,
                              FrequencyStiffnessWork& work, double& omega1) {
  const int ld = state.limits(core::LIMIT_DOFS), nall = state.dofs.wholeOrder;
  core::CopyMatrix(ld, 1, nall, K, K0);
  core::FillMatrix(ld, 1, nall, 0.0, Kf);
  double previous = 0.0;
  int passes = 0;
  const int report = state.SilentMode == 0 ? 1 : 0;
  for (;;) {
    int16_t order = 0, flag = 0;
    int32_t q = 1, r = 1, resultKind = 0, pairKind = 0, matrixKind = 0;
    GetEigenSettings(state, core::EIGEN_CASE_ALL, 0, order, q, r, resultKind, pairKind, matrixKind, flag);
    EigenAnalysis(driver, ld, 1, order, state.options(core::OPTION_EIGEN_METHOD), report, q, r, M, K0, lambda, Phi,
                  eigenWork);
    core::SignedSquareRootVector(ld, 1, order, lambda, -1, 0.0, omega);
    omega1 = order >= 1 ? omega[0] : 0.0;
    ++passes;
    // previous starts at 0.0, so the first analysis cannot pass and the devices are evaluated
    // before any convergence is accepted. The tolerance is an absolute difference, not a relative
    // one.
    if (previous > 0.0 && std::fabs(omega1 - previous) <= FREQUENCY_TOLERANCE) break;
    // A first frequency that never settles (or a negative first eigenvalue, whose root never
    // passes the test above) would loop for ever: give up with the last analysis.
    if (passes >= FREQUENCY_ITERATION_LIMIT) {
      if (state.SilentMode == 0 && driver.console != nullptr)
        std::fprintf(driver.console, " 1次固有円振動数が%d回の反復で収束しません（ω1 =%14.6E）。最後の値で続けます\n",
                     passes, omega1);
      break;
    }
    UpdateFrameElementFrequencyStiffness(state, mode, counts, omega1, work);
    UpdateMultiShearFrequencyStiffness(state, mode, work);
    UpdateSpringFrequencyStiffness(state, mode, counts, omega1, Kf, work);
    previous = omega1;
    // The sum starts from the unchanged K each time; adding Kf to the last K0 would pile up device
    // stiffness pass after pass.
    core::CombineMatrices(ld, 1, nall, Kf, 1.0, K, 1.0, K0);
  }
  // The last omega1 is stored whether the loop settled or reached its limit.
  if (mode == 0)
    RecordStorePutReal(state, core::UNIT_MODEL_REAL, core::TABLE_BUILDING, core::BUILDING_EIGEN_CIRCULAR_FREQUENCY, 1,
                       0, 0, omega1);
  else
    RecordStorePutReal(state, core::UNIT_RESULT_REAL, core::TABLE_BUILDING, core::FIRST_CIRCULAR_FREQUENCY_FIELD, 1, 0,
                       0, omega1);
  return passes;
}

}  // namespace dynamics
