#include "eigen/EigenMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "devicestiffness/DeviceStiffness.h"
#include "devicestiffness/FrequencyStiffness.h"
#include "linalg/DenseKernels.h"
#include "linalg/EigenAnalysis.h"
#include "linalg/EigenDriver.h"
#include "solvercore/catalogue.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/elementfields.h"
#include "solvercore/fileunits.h"
#include "solvercore/modelfiles.h"
#include "solvercore/prefault.h"
#include "solvercore/recordstore.h"
#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"
#include "structure/DampingForms.h"
#include "structure/MassDamping.h"
#include "structure/PDelta.h"
#include "structure/StiffnessAssembly.h"

namespace eigen {

using namespace core;

namespace {

using Vector = std::vector<double>;
// Square work arrays sized by the limits: memory only where the model's order reaches.
using Matrix = ZeroedVector<double>;

Vector Sized(size_t n) { return Vector(n, 0.0); }

// An eigen analysis that gave no usable modes: nothing more is stored, the stage stays 1.
struct EigenFailed {
  std::string what;
};

// Everything one run works on, sized once after the limits are set.
struct EigenRun {
  explicit EigenRun(CoreState& s)
      : state(s),
        ld(s.limits(LIMIT_DOFS)),
        counts(s.limits),
        flags(s.limits(LIMIT_FRAMES)),
        springWork(s.limits),
        frequencyWork(s.limits),
        eigenWork(s.limits(LIMIT_DOFS)),
        results(s.limits(LIMIT_DOFS)) {
    const size_t n = size_t(ld), nn = n * n;
    for (Matrix* m : {&M, &K, &Kw, &dK, &Kp, &C, &Cd, &Phi, &W, &massT}) *m = Matrix(nn);
    for (Vector* v : {&lambda, &omega, &zeta, &work1, &work2, &work3}) *v = Sized(n);
    for (Vector* b : {&baseMass, &baseStiffness, &baseDamping, &basePDelta, &baseDevice, &T5}) *b = Sized(BASE_MATRIX_LD * BASE_MATRIX_LD);
    const size_t l1 = size_t(s.limits(LIMIT_FLOORS)), l3 = size_t(s.limits(LIMIT_FRAME_MEMBERS));
    floorWork = Matrix(l1 * l1);
    frameLateral = Matrix(l3 * l3);
    frameFull = Matrix(4 * l3 * l3);
    frameWork = Matrix(l3 * l3);
  }

  CoreState& state;
  int ld;
  ModelCountTables counts;
  int16_t errorCount = 0;
  bool analysed = false;  // the analysis ended: its files closed by CloseAnalysedFiles

  Matrix M, K, Kw, dK, Kp, C, Cd, Phi, W, massT;
  Vector lambda, omega, zeta, work1, work2, work3;
  Vector baseMass, baseStiffness, baseDamping, basePDelta, baseDevice, T5;
  Matrix floorWork, frameLateral, frameFull, frameWork;
  RebuildFlagSets flags;
  SpringAssemblyWork springWork;
  dynamics::FrequencyStiffnessWork frequencyWork;
  EigenWorkspace eigenWork;
  EigenDriverState driver;
  EigenCaseResults results;
  DeviceCatalogueTables catalogues;
  double omega1 = 0.0;
};

// The freedom as the engineer knows it: the floor and direction, or the base freedom.
std::string FreedomText(const CoreState& s, int dof) {
  static const char* const kGroups[9] = {"", "X方向", "Y方向", "回転", "基礎のX方向", "基礎のY方向", "基礎の回転",
                                         "基礎のX方向ロッキング", "基礎のY方向ロッキング"};
  for (int g = 1; g <= 8; ++g) {
    const int first = s.dofs.first[size_t(g)], count = s.dofs.count[size_t(g)];
    if (count <= 0 || dof < first || dof >= first + count) continue;
    if (g <= 3) return "第" + std::to_string(dof - first + 1) + "層の" + kGroups[g];
    return kGroups[g];
  }
  return "自由度" + std::to_string(dof);
}

// A freedom with a negative mass has no meaning and makes the mass matrix indefinite; one
// without mass stops only a method that needs every freedom to have one, and is named then.
void CheckMass(EigenRun& r, bool zeroToo) {
  const int N = r.state.dofs.wholeOrder;
  for (int i = 1; i <= N; ++i) {
    const double m = r.M[size_t(i - 1) + size_t(i - 1) * size_t(r.ld)];
    if (m < 0.0 || (zeroToo && m == 0.0))
      throw EigenFailed{FreedomText(r.state, i) + "の質量が" + (m < 0.0 ? "負です" : "0です") +
                        "。層の重量を確かめてください。"};
  }
}

// A mode without stiffness (a storey or direction that nothing holds, or a stiffness that
// takes more than it gives) has no period: the case is refused before anything of it is
// stored, naming the mode and the freedom that moves most in it.
void CheckMechanism(EigenRun& r, int eigenCase, int order) {
  const EigenCaseResults& res = r.results;
  double largest = 0.0;
  for (int k = 1; k <= order; ++k) largest = std::max(largest, std::fabs(res.lambda[size_t(k - 1)]));
  constexpr double kRelativeZero = 1e-12;
  for (int k = 1; k <= order; ++k) {
    const double lambda = res.lambda[size_t(k - 1)];
    if (lambda > kRelativeZero * largest) continue;
    int moving = 1;
    double amplitude = -1.0;
    for (int i = 1; i <= order; ++i) {
      const double a = std::fabs(res.Phi[size_t(i - 1) + size_t(k - 1) * size_t(r.ld)]);
      if (a > amplitude) amplitude = a, moving = i;
    }
    char value[32];
    std::snprintf(value, sizeof value, "%.3g", lambda);
    throw EigenFailed{std::string(eigenCase == EIGEN_CASE_UPPER ? "上部構造" : "建物全体") + "の第" +
                      std::to_string(k) + "次モードに剛性がありません（固有値 " + value + "）。" +
                      FreedomText(r.state, moving) + "を支える部材がないか、剛性が0か負です。"};
  }
}

bool ModalBaseDampingType(int word52) {
  return word52 == 0 || word52 == 11 || word52 == 21 || word52 == 22 || word52 == 23 || word52 == 24 || word52 == 31;
}

void ReadGivenMatrix(EigenRun& r, int field, double* A) {
  RecordStoreTransferSymmetricMatrix(r.state, r.ld, 1, UNIT_MODEL_PAIR, 44, field, 1, 0, 0, 1, r.state.dofs.wholeOrder,
                                     A);
}

void AssembleMatrices(EigenRun& r) {
  CoreState& s = r.state;
  const auto& o = s.options;
  const int ld = r.ld, N = s.dofs.wholeOrder;
  // The matrices are zero as the run's constructor made them, and this runs once per run: they
  // are not cleared again, which would touch the zero pages of those a model may never write
  // (dK without the frequency iteration, Cd without devices, Kp without P-delta).
  for (Vector* v : {&r.lambda, &r.omega, &r.zeta, &r.work1, &r.work2, &r.work3}) FillVector(ld, 1, N, 0.0, v->data());
  if (o(OPTION_MASS_SOURCE) == 0)
    AssembleMassMatrix(s, 0, 1, r.M.data(), r.baseMass.data(), r.massT.data(), r.floorWork.data(), r.work1.data(),
                       r.work2.data(), r.work3.data());
  else if (o(OPTION_MASS_SOURCE) == 1)
    ReadGivenMatrix(r, 1, r.M.data());
  if (o(OPTION_PDELTA_SWITCH) == 1) {
    AddFrameElementPDeltaStiffness(s, r.counts, r.frameWork.data());
    AddMultiShearPDeltaStiffness(s);
    AddSwayBasePDeltaStiffness(s, r.counts, r.Kp.data(), r.basePDelta.data(), r.springWork);
  }
  // The VED1 catalogue evaluates the frequency-dependent devices of code 1032.
  if (CatalogueTableSet* set = r.catalogues.Find(VED1_CATALOGUE_CODE)) {
    ReadDeviceCatalogue(s, VED1_CATALOGUE_CODE, *set);
    r.frequencyWork.ved1 = set;
  }
  if (o(OPTION_STIFFNESS_SOURCE) == 0) {
    AssembleFrameElementStiffness(s, 0, ASSEMBLY_STIFFNESS, r.counts, r.flags.stiffness, r.frameLateral.data(),
                                  r.frameFull.data());
    AssembleMultiShearStiffness(s, 0, ASSEMBLY_STIFFNESS, r.flags.stiffness);
    AssembleSpringElementStiffness(s, 0, ASSEMBLY_STIFFNESS, r.counts, r.flags.stiffness, r.K.data(),
                                   r.baseStiffness.data(), r.Kp.data(), r.basePDelta.data(), r.springWork);
  } else if (o(OPTION_STIFFNESS_SOURCE) == 1) {
    ReadGivenMatrix(r, 2, r.K.data());
  }
  CopyMatrix(ld, 1, N, r.K.data(), r.Kw.data());
}

// The eigen cases with their results and the damping matrix from the case that builds it.
void AnalyseCases(EigenRun& r) {
  CoreState& s = r.state;
  const auto& o = s.options;
  const int ld = r.ld, N = s.dofs.wholeOrder;
  const int method = o(OPTION_EIGEN_METHOD);
  const int cases = s.dofs.baseOrder > 0 ? 2 : 1;
  int16_t dampingFlag = 0;
  int16_t order = 0;
  int32_t resultKind = 0;
  for (int eigenCase = EIGEN_CASE_UPPER; eigenCase < EIGEN_CASE_UPPER + cases; ++eigenCase) {
    if (method == EIGEN_METHOD_HOUSEHOLDER || method == EIGEN_METHOD_JACOBI) {
      int32_t q = 0, rr = 0, pairKind = 0, matrixKind = 0;
      GetEigenSettings(s, eigenCase, 1, order, q, rr, resultKind, pairKind, matrixKind, dampingFlag);
      EigenCaseResults& res = r.results;
      const int status = EigenAnalysis(r.driver, ld, 1, order, method, s.SilentMode == 0 ? 2 : 0, q, rr, r.M.data(),
                                       r.Kw.data(), res.lambda.data(), res.Phi.data(), r.eigenWork);
      if (status != EIGEN_OK) {
        CheckMass(r, true);
        throw EigenFailed{std::string(eigenCase == EIGEN_CASE_UPPER ? "上部構造" : "建物全体") +
                          "の固有値解析でモードが得られませんでした（状態 " + std::to_string(status) + "）。"};
      }
      CheckMechanism(r, eigenCase, order);
      StoreEigenResults(s, r.driver, eigenCase, order, resultKind, matrixKind, r.M.data(), r.Kw.data(), res);
    }
    if (dampingFlag == 1 && o(OPTION_DAMPING_SOURCE) == 0) {
      const int type = o(OPTION_DAMPING_TYPE);
      FillMatrix(ld, 1, N, 0.0, r.C.data());
      if (type == DAMPING_ELEMENT_PERIOD1 || type == DAMPING_ELEMENT_PERIOD ||
          type == DAMPING_ELEMENT_STIFFNESS_WEIGHTED || type == DAMPING_ELEMENT_COEFFICIENT) {
        AssembleFrameElementStiffness(s, 0, type, r.counts, r.flags.damping, r.frameLateral.data(),
                                      r.frameFull.data());
        AssembleMultiShearStiffness(s, 0, type, r.flags.damping);
        AssembleSpringElementStiffness(s, 0, type, r.counts, r.flags.damping, r.C.data(), r.T5.data(), r.Kp.data(),
                                       r.basePDelta.data(), r.springWork);
      } else if (type == DAMPING_FLOOR_MASS_WEIGHTED) {
        AssembleMassMatrix(s, 0, DAMPING_FLOOR_MASS_WEIGHTED, r.C.data(), r.T5.data(), r.massT.data(),
                           r.floorWork.data(), r.work1.data(), r.work2.data(), r.work3.data());
      }
      AssembleDampingMatrix(s, 0, eigenCase, r.results.omega.data(), r.M.data(), r.K.data(), r.results.Phi.data(),
                            r.zeta.data(), r.C.data(), r.W.data(), r.work1.data());
      StoreGeneralizedDamping(s, order, resultKind, r.C.data(), r.results);
    } else if (dampingFlag == 1 && o(OPTION_DAMPING_SOURCE) == 1) {
      // A damping matrix given in the input damps the modes as an element-wise one does: its
      // modal ratios are reported, not the zeros of a structure without damping.
      ReadGivenMatrix(r, 3, r.C.data());
      EquivalentModalDampingRatios(ld, order, r.results.omega.data(), r.M.data(), r.results.Phi.data(), r.C.data(),
                                   r.W.data(), r.work1.data(), r.zeta.data());
      for (int i = 1; i <= order; ++i)
        RecordStorePutReal(s, UNIT_MODEL_REAL, resultKind, EIGEN_DAMPING_RATIO, i, 0, 0, r.zeta[size_t(i - 1)]);
      StoreGeneralizedDamping(s, order, resultKind, r.C.data(), r.results);
    }
  }
}

void Analyse(EigenRun& r) {
  CoreState& s = r.state;
  TransferAnalysisOptions(s, 1);
  const auto& o = s.options;
  // Without a method no mode is found: the run would end well with no periods at all.
  const int method = o(OPTION_EIGEN_METHOD);
  if (method != EIGEN_METHOD_HOUSEHOLDER && method != EIGEN_METHOD_JACOBI)
    throw EigenFailed{"固有値解析の方法" + std::to_string(method) + "は使えません（*Eign の1番目の値は1か2です）。"};
  AssembleMatrices(r);
  CheckMass(r, false);
  const int rule = o(OPTION_EIGEN_ITERATION_RULE);
  if (rule == 1 || rule == 2) {
    // Bounded: after FREQUENCY_ITERATION_LIMIT analyses the last first circular frequency is
    // stored and the console says that it did not settle.
    dynamics::IterateFrequencyStiffness(s, r.driver, 0, r.counts, r.M.data(), r.K.data(), r.Kw.data(), r.dK.data(),
                                        r.lambda.data(), r.Phi.data(), r.omega.data(), r.eigenWork, r.frequencyWork,
                                        r.omega1);
  }
  if (o(OPTION_ADDED_DAMPING_SWITCH) > 0) {
    dynamics::AssembleFrameElementDeviceStiffness(s, 0, ASSEMBLY_DEVICE, r.counts, r.flags.device, 0.0,
                                                  r.frameLateral.data());
    dynamics::AssembleMultiShearDeviceStiffness(s, 0, ASSEMBLY_DEVICE, r.flags.device);
    dynamics::AssembleSpringDeviceStiffness(s, 0, ASSEMBLY_DEVICE, r.counts, r.flags.device, 0.0, r.Cd.data(),
                                            r.baseDevice.data(), r.springWork);
  }
  OpenEigenModelFiles(s, 2, r.errorCount);
  AnalyseCases(r);
  if (o(OPTION_DAMPING_SOURCE) == 0 && s.dofs.baseOrder > 0 && ModalBaseDampingType(o(OPTION_BASE_DAMPING_TYPE)))
    AssembleBaseDamping(s, 0, r.baseMass.data(), r.baseStiffness.data(), r.C.data(), r.baseDamping.data(),
                        r.massT.data(), r.work1.data(), r.work2.data(), r.work3.data());
  r.analysed = true;
}

// The files' close after an analysis: the modes reach their files before the stage says they are
// there, so that a run cut off while it writes them leaves a checked model, which no response
// analysis takes for analysed. Each unit is written once.
void CloseAnalysedFiles(CoreState& s) {
  for (int unit : {UNIT_MODEL_REAL, UNIT_MODEL_PAIR, UNIT_MODEL_SHORT}) {
    WriteBackUnit(s, unit);
    s.files.Flush(unit);
  }
  StoreRunStage(s, 2);
  for (int unit : {UNIT_MODEL_REAL, UNIT_MODEL_PAIR, UNIT_MODEL_SHORT}) s.files.Close(unit);
}

int Run(CoreState& state, std::istream& input) {
  SetDimensionLimits(state.limits, STANDARD_DIMENSION_LIMITS);
  LoadControlFiles(state);
  // The run's work space and the file units' pages: mapped at once.
  PrefaultHeap(size_t(1) << 20);
  auto run = std::make_unique<EigenRun>(state);
  EigenRun& r = *run;
  LoadModelHeader(state, r.counts);
  // The corners of the matrices the analysis fills, now that the model's order is known.
  PrefaultCorners(r.ld, state.dofs.wholeOrder,
                  {&r.M, &r.K, &r.Kw, &r.C, &r.W, &r.eigenWork.L, &r.eigenWork.A, &r.eigenWork.V, &r.results.Phi,
                   &r.results.PhiB, &r.results.W});
  PrefaultCorners(state.limits(LIMIT_FLOORS), state.header(HEADER_FLOORS), {&r.floorWork, &r.springWork.floorWork});
  OpenEigenModelFiles(state, 0, r.errorCount);
  int status = 0;
  if (r.errorCount <= 0) {
    // A pre-check that stopped early leaves no stage: those files are no checked model.
    const int stage = RecordStoreGetShort(state, UNIT_MODEL_SHORT, TABLE_BUILDING, RUN_STAGE_FIELD, 1, 0, 0);
    if (stage < 1) {
      OpenEigenModelFiles(state, 1, r.errorCount);
      FailRun("the pre-check has not completed (run stage " + std::to_string(stage) +
              "): run it before the eigenvalue analysis");
    }
    try {
      Analyse(r);
    } catch (const EigenFailed& e) {
      std::fflush(stdout);
      std::fprintf(stderr, " 固有値解析を中止しました: %s\n", e.what.c_str());
      std::fflush(stderr);
      status = 1;
    }
  } else {
    status = 1;
  }
  if (r.analysed) CloseAnalysedFiles(state);
  else OpenEigenModelFiles(state, 1, r.errorCount);
  PauseAfterErrors(state, r.errorCount, input);
  return status;
}

}  // namespace

int EigenMain(int32_t silentMode, std::istream& input) {
  return RunSolverProgram([&]() {
    CoreState state;
    state.SilentMode = silentMode;
    return Run(state, input);
  });
}

}  // namespace eigen
