#include "response/ResponseMain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "devices/DeviceHistoryStore.h"
#include "devicestiffness/DeviceStiffness.h"
#include "hysteresis/ElementUpdate.h"
#include "hysteresis/FrameHysteresis.h"
#include "linalg/DenseKernels.h"
#include "linalg/EigenDriver.h"
#include "linalg/VectorKernels.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "response/ResponseRun.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/elementfields.h"
#include "solvercore/filenames.h"
#include "solvercore/fileunits.h"
#include "solvercore/messages.h"
#include "solvercore/modelfiles.h"
#include "solvercore/prefault.h"
#include "solvercore/recordstore.h"
#include "solvercore/refusals.h"
#include "solvercore/resultfiles.h"
#include "structure/MassDamping.h"
#include "structure/PDelta.h"

namespace response {

using namespace core;

namespace {

// A case that cannot go on (singular matrices): the case stops, the others still run.
struct CaseStopped {
  std::string what;
};

Vector Sized(size_t n) { return Vector(n, 0.0); }

}  // namespace

ResponseRun::ResponseRun(CoreState& s)
    : state(s),
      ld(s.limits(LIMIT_DOFS)),
      counts(s.limits),
      spansM(ld),
      spansC(ld),
      spansK(ld),
      spansKp(ld),
      spansCd(ld),
      spansS(ld),
      spansP(ld),
      spansQ(ld),
      stepSpans{&spansM, &spansC, &spansK, &spansCd, &spansS, &spansP, &spansQ},
      band(s.limits(LIMIT_DOFS)),
      flags(s.limits(LIMIT_FRAMES)),
      frameForces(s.limits),
      springWork(s.limits),
      frequencyWork(s.limits),
      eigenWork(s.limits(LIMIT_DOFS)),
      yieldFlags(s.limits(LIMIT_FRAMES)),
      elementHistory(s.files, s.slots),
      searches(std::cout) {
  const size_t n = size_t(ld), nn = n * n;
  for (Matrix* m : {&M, &C, &Ce, &K, &K0, &Kf, &Kp, &Cd, &Phi, &PhiD, &S, &P, &Q, &W, &massT}) *m = Matrix(nn);
  for (Vector* v : {&lambda, &omega, &lambdaD, &omegaD, &zeta, &mStar, &cStar, &kStar, &sStar, &betaX, &betaY,
                    &betaR, &a, &v, &x, &da, &dv, &dx, &Fd, &Fs, &Fp, &g, &g1, &absAcc, &relA, &relV, &relX, &D2, &D3, &D4, &work1, &work2, &work3})
    *v = Sized(n);
  for (Vector* b : {&restoringBefore, &xBefore, &gBefore, &dampingBefore, &balanceWork}) *b = Sized(n);
  for (Vector* b : {&baseMass, &baseStiffness, &baseDamping, &basePDelta, &baseDevice, &T5}) *b = Sized(BASE_MATRIX_LD * BASE_MATRIX_LD);
  const size_t l1 = size_t(s.limits(LIMIT_FLOORS)), l3 = size_t(s.limits(LIMIT_FRAME_MEMBERS));
  floorWork = Matrix(l1 * l1);
  // The floor-element incidence (floors x floors) is sized by the run that builds it.
  // A model has up to one floor element per floor (the pre-check bounds their count by the floor
  // limit), more than the limit of word 12 allows.
  floorElements = Sized(size_t(std::max(s.limits(LIMIT_FLOORS), s.limits(LIMIT_GRID_LINES))) + 1);
  floorEnergy = Sized(l1);
  frameLateral = Matrix(l3 * l3);
  frameFull = Matrix(4 * l3 * l3);
  frameWork = Matrix(l3 * l3);
  for (int i = 0; i < 8; ++i) {
    stepWork[i] = Sized(n);
    step.w[i] = stepWork[i].data();
  }
}

namespace {

void ReadStoredMatrix(ResponseRun& r, int field, double* A) {
  RecordStoreTransferSymmetricMatrix(r.state, r.ld, 1, UNIT_MODEL_PAIR, 44, field, 1, 0, 0, 1, r.state.dofs.wholeOrder,
                                     A);
}

// Why an eigenvalue analysis gave no modes, in the engineer's terms.
std::string EigenFailureCause(int status, int method) {
  switch (status) {
    case EIGEN_MASS_NOT_POSITIVE: return "質量行列が正定値ではありません（すべての自由度に質量がありますか）";
    case EIGEN_BAD_METHOD:
      return "固有値解析の方法" + std::to_string(method) + "は1（ハウスホルダー法）でも2（ヤコビ法）でもありません";
    default: return "固有値解析の値が数値になりません";
  }
}

std::string NoModeShapes(int status, int method) {
  return "モード重ね合わせに使う建物全体のモードが得られません: " + EigenFailureCause(status, method);
}

void CheckMatrixFinite(ResponseRun& r, const Matrix& A, const char* name) {
  if (!BlockIsFinite(r.ld, 1, r.state.dofs.wholeOrder, A.data()))
    throw CaseStopped{std::string(name) + "行列に数値でない値があります"};
}

// The restoring force the integrator carried up to a rebuild against the elements' own forces
// that the rebuild takes up: their difference, summed over the floors above each storey, is the
// unbalance the step scheme carried in that storey. It is kept as a share of the largest storey
// shear of the case so far.
void WatchUnbalance(ResponseRun& r, bool first) {
  const DofGroups& g = r.state.dofs;
  ResponseRun::CaseWatch& w = r.watch;
  const size_t floors = size_t(std::max(0, int(r.state.header(HEADER_FLOORS))));
  if (first) w.peakShear.assign(2 * floors, 0.0);
  for (int group = 1; group <= 2; ++group) {
    if (g.count[size_t(group)] <= 0) continue;
    const size_t n = std::min(floors, size_t(g.count[size_t(group)]));
    double shear = 0.0, unbalance = 0.0;
    for (size_t k = n; k-- > 0;) {
      const size_t dof = size_t(g.first[size_t(group)]) + k - 1;
      shear += r.Fs[dof];
      if (!first) unbalance += r.Fs[dof] - r.restoringBefore[dof];
      double& peak = w.peakShear[size_t(group - 1) * floors + k];
      peak = std::max(peak, std::fabs(shear));
      if (!first && peak > 0.0) w.largestUnbalance = std::max(w.largestUnbalance, std::fabs(unbalance) / peak);
    }
  }
}

// The rebuild of the structure matrices and of the integrator after a stiffness change.
void Rebuild(ResponseRun& r, bool first) {
  CoreState& s = r.state;
  const int ld = r.ld, N = s.dofs.wholeOrder;
  const auto& o = s.options;
  // A case's effective matrix is inverted anew, never updated from the case before it.
  if (first) r.band.ForgetInverse();
  if (o(OPTION_STIFFNESS_SOURCE) == 0) {
    AssembleFrameElementStiffness(s, 1, ASSEMBLY_STIFFNESS, r.counts, r.flags.stiffness, r.frameLateral.data(),
                                  r.frameFull.data());
    AssembleMultiShearStiffness(s, 1, ASSEMBLY_STIFFNESS, r.flags.stiffness);
    AssembleSpringElementStiffness(s, 1, ASSEMBLY_STIFFNESS, r.counts, r.flags.stiffness, r.K.data(),
                                   r.baseStiffness.data(), r.Kp.data(), r.basePDelta.data(), r.springWork);
  } else if (o(OPTION_STIFFNESS_SOURCE) == 1) {
    ReadStoredMatrix(r, 2, r.K.data());
  }
  CheckMatrixFinite(r, r.K, "剛性");
  FillMatrix(ld, 1, N, 0.0, r.Kf.data());
  CopyMatrix(ld, 1, N, r.K.data(), r.K0.data());
  const int rule = o(OPTION_EIGEN_ITERATION_RULE), kind = o(OPTION_ANALYSIS_KIND);
  const bool iterated = rule == 2 || (rule == 1 && first);
  if (iterated) {
    r.frequencyWork.ved1 = r.catalogues.Find(VED1_CATALOGUE_CODE);
    IterateFrequencyStiffness(s, r.driver, 1, r.counts, r.M.data(), r.K.data(), r.K0.data(), r.Kf.data(),
                              r.lambda.data(), r.Phi.data(), r.omega.data(), r.eigenWork, r.frequencyWork, r.omega1);
  }
  if (kind == 1 && first) {
    // The modal superposition needs the modes of the whole structure whatever word 36 asks of
    // the frequency iteration (the damping analysis below may cover the superstructure only).
    // After the iteration this repeats its last analysis, silently, for the status.
    int16_t order = 0, unused = 0;
    int32_t q = 0, rr = 0, resultKind = 0, pairKind = 0, matrixKind = 0;
    GetEigenSettings(s, EIGEN_CASE_ALL, 0, order, q, rr, resultKind, pairKind, matrixKind, unused);
    const int report = s.SilentMode == 0 && !iterated ? 1 : 0;
    const int status = EigenAnalysis(r.driver, ld, 1, order, o(OPTION_EIGEN_METHOD), report, q, rr, r.M.data(),
                                     r.K0.data(), r.lambda.data(), r.Phi.data(), r.eigenWork);
    if (status != EIGEN_OK) throw CaseStopped{NoModeShapes(status, o(OPTION_EIGEN_METHOD))};
    SignedSquareRootVector(ld, 1, order, r.lambda.data(), -1, 0.0, r.omega.data());
  }
  if (o(OPTION_ADDED_DAMPING_SWITCH) > 0) {
    dynamics::AssembleFrameElementDeviceStiffness(s, 1, ASSEMBLY_DEVICE, r.counts, r.flags.device, r.dt,
                                                  r.frameLateral.data());
    dynamics::AssembleMultiShearDeviceStiffness(s, 1, ASSEMBLY_DEVICE, r.flags.device);
    dynamics::AssembleSpringDeviceStiffness(s, 1, ASSEMBLY_DEVICE, r.counts, r.flags.device, r.dt, r.Cd.data(),
                                            r.baseDevice.data(), r.springWork);
    CheckMatrixFinite(r, r.Cd, "装置の減衰");
  }
  int16_t dampingApplies = 0;
  if (first || o(OPTION_DAMPING_REBUILD) == 2) {
    int16_t order = 0;
    int32_t q = 0, rr = 0, resultKind = 0, pairKind = 0, matrixKind = 0;
    GetEigenSettings(s, r.reset.dampingEigenMode, 1, order, q, rr, resultKind, pairKind, matrixKind, dampingApplies);
    // Report mode 1: a rebuild on every step must not print a report each time.
    const int status = EigenAnalysis(r.driver, ld, 1, order, o(OPTION_EIGEN_METHOD), s.SilentMode == 0 ? 1 : 0, q, rr,
                                     r.M.data(), r.K0.data(), r.lambdaD.data(), r.PhiD.data(), r.eigenWork);
    if (status != EIGEN_OK)
      throw CaseStopped{"減衰行列に使うモードが得られません: " + EigenFailureCause(status, o(OPTION_EIGEN_METHOD))};
    SignedSquareRootVector(ld, 1, order, r.lambdaD.data(), -1, 0.0, r.omegaD.data());
  } else {
    int16_t order = 0;
    int32_t q = 0, rr = 0, resultKind = 0, pairKind = 0, matrixKind = 0;
    GetEigenSettings(s, r.reset.dampingEigenMode, 1, order, q, rr, resultKind, pairKind, matrixKind, dampingApplies);
  }
  if (first || o(OPTION_DAMPING_REBUILD) == 1 || o(OPTION_DAMPING_REBUILD) == 2) {
    if (dampingApplies == 1 && o(OPTION_DAMPING_SOURCE) == 0) {
      const int type = o(OPTION_DAMPING_TYPE);
      if (type == 21 || type == 22 || type == 23 || type == 31) {
        // The element-wise matrix lives on over the case: update mode rebuilds only the parts
        // whose elements changed, so it must never be cleared here. C is completed from a copy,
        // as type 23 turns it into the modal matrix.
        AssembleFrameElementStiffness(s, 1, type, r.counts, r.flags.damping, r.frameLateral.data(),
                                      r.frameFull.data());
        AssembleMultiShearStiffness(s, 1, type, r.flags.damping);
        AssembleSpringElementStiffness(s, 1, type, r.counts, r.flags.damping, r.Ce.data(), r.T5.data(), r.Kp.data(),
                                       r.basePDelta.data(), r.springWork);
        CopyMatrix(ld, 1, N, r.Ce.data(), r.C.data());
      } else {
        FillMatrix(ld, 1, N, 0.0, r.C.data());
        if (type == 24)
          AssembleMassMatrix(s, 1, 24, r.C.data(), r.T5.data(), r.massT.data(), r.floorWork.data(), r.work1.data(),
                             r.work2.data(), r.work3.data());
      }
      AssembleDampingMatrix(s, 1, r.reset.dampingEigenMode, r.omegaD.data(), r.M.data(), r.K0.data(), r.PhiD.data(),
                            r.zeta.data(), r.C.data(), r.W.data(), r.work1.data());
      if (r.reset.dampingEigenMode == 0 && s.dofs.baseOrder > 0)
        AssembleBaseDamping(s, 1, r.baseMass.data(), r.baseStiffness.data(), r.C.data(), r.baseDamping.data(),
                            r.massT.data(), r.work1.data(), r.work2.data(), r.work3.data());
    } else if (o(OPTION_DAMPING_SOURCE) == 1) {
      ReadStoredMatrix(r, 3, r.C.data());
    }
    CheckMatrixFinite(r, r.C, "減衰");
  }
  const int code = o(OPTION_INTEGRATOR_CODE);
  int bad = 0;
  const char* what = "";
  if (kind == 1) {
    CongruenceTransform(ld, 1, N, r.Phi.data(), r.M.data(), r.W.data(), r.mStar.data());
    CongruenceTransform(ld, 1, N, r.Phi.data(), r.K0.data(), r.W.data(), r.kStar.data());
    CongruenceTransform(ld, 1, N, r.Phi.data(), r.C.data(), r.W.data(), r.cStar.data());
    ComputeParticipationFactors(s, r.driver, ld, EIGEN_CASE_ALL, r.M.data(), r.Phi.data(), r.betaX.data(),
                                r.betaY.data(), r.betaR.data(), r.W.data(), r.work1.data());
    if (code != 0)
      bad = dynamics::ModalNewmarkCoefficients(ld, 1, N, code, r.dt, r.mStar.data(), r.cStar.data(), r.kStar.data(),
                                               r.sStar.data());
    what = "この時間刻みではニューマーク法でモードを計算できません（除数が0か数値ではありません）";
  } else if (kind == 2 || kind == 3) {
    if (code == 0) {
      bad = dynamics::RungeKuttaPreparation(ld, 1, N, r.M.data(), r.C.data(), r.K.data(), r.S.data(), r.P.data(),
                                            r.Q.data());
      what = "質量行列の逆行列が求められません（すべての自由度に質量がありますか）";
    } else if (o(OPTION_ADDED_DAMPING_SWITCH) == 0) {
      bad = o(OPTION_NEWMARK_FORM) == 0
                ? dynamics::NewmarkEffectiveMass(ld, 1, N, code, r.dt, r.M.data(), r.C.data(), r.K.data(), r.S.data(),
                                                 &r.band)
                : dynamics::NewmarkEffectiveStiffness(ld, 1, N, code, r.dt, r.M.data(), r.C.data(), r.K.data(),
                                                      r.S.data(), &r.band);
      what = "ニューマーク法の有効行列の逆行列が求められません";
    } else {
      bad = dynamics::NewmarkEffectiveMassWithDevices(ld, 1, N, code, r.dt, r.M.data(), r.C.data(), r.K.data(),
                                                      r.Cd.data(), r.S.data(), &r.band);
      what = "ニューマーク法の有効行列の逆行列が求められません";
    }
  }
  if (bad != 0) throw CaseStopped{what};
  // The step's products skip the zeros outside these spans until the next rebuild; every matrix
  // they multiply is final here.
  FindColumnSpans(ld, 1, N, r.M.data(), r.spansM);
  FindColumnSpans(ld, 1, N, r.C.data(), r.spansC);
  FindColumnSpans(ld, 1, N, r.K.data(), r.spansK);
  FindColumnSpans(ld, 1, N, r.Kp.data(), r.spansKp);
  FindColumnSpans(ld, 1, N, r.Cd.data(), r.spansCd);
  FindColumnSpans(ld, 1, N, r.S.data(), r.spansS);
  if ((kind == 2 || kind == 3) && code == 0) {
    FindColumnSpans(ld, 1, N, r.P.data(), r.spansP);
    FindColumnSpans(ld, 1, N, r.Q.data(), r.spansQ);
  }
  if (!first) {
    std::copy(r.Fs.begin(), r.Fs.begin() + N, r.restoringBefore.begin());
    ++r.watch.rebuilds;
  }
  AssembleElementForces(s, 1, r.counts, r.Fs, r.frameForces);
  // The vertical springs' moments, which the elements' own forces leave out, stay in Fs.
  if (o(OPTION_STIFFNESS_SOURCE) == 0) dynamics::AddVerticalSpringMoments(s, r.x.data(), r.Fs.data());
  if (o(OPTION_PDELTA_SWITCH) == 1) ScaleAddVector(ld, 1, N, r.Fp.data(), 1.0, r.Fs.data(), 1.0);
  WatchUnbalance(r, first);
  r.reset.stiffnessChanged = 0;
}

void BuildLoad(ResponseRun& r, int level, double* g) {
  dynamics::BuildGroundLoadVector(r.state.dofs, r.state.header(HEADER_FLOORS), r.reset.ground[level][0],
                                  r.reset.ground[level][1], r.reset.ground[level][2], g);
}

hyst::HistoryOutputWindow HistoryWindow(ResponseRun& r) {
  return {r.wave.historySwitch, r.wave.historyStart, r.wave.historyEnd, r.wave.historyInterval, &r.historyImage};
}

// Whatever ends a case, the history values gathered so far go to their files: a stop leaves
// every value computed before it. A failing write while the stop unwinds is left to the unit.
struct HistoryImageWriter {
  ResponseRun& r;
  ~HistoryImageWriter() {
    try {
      r.historyImage.Write(r.state);
    } catch (...) {
    }
  }
};

// Raises the assembly flags of one set from the flags the element update raised in the step.
void MergeFlags(hyst::RebuildFlagSet& from, RebuildFlags& to, int frames) {
  for (int g = 1; g <= 4; ++g)
    if (from.Group(g) > 0) to.Group(g) = 1;
  const std::vector<int16_t>& raised = from.FrameFlags();
  // The flags past the set's reach are 0.
  const size_t count = std::min({raised.size(), size_t(2 * std::max(frames, 0)), from.Reach()});
  // Most steps raise none: one pass over the table tells (it runs over it without a branch).
  int16_t highest = 0;
  for (size_t k = 0; k < count; ++k) highest = std::max(highest, raised[k]);
  if (highest > 0)
    for (size_t k = 0; k < count; ++k)
      if (raised[k] > 0) to.Frame(int(k % 2) + 1, int(k / 2) + 1) = 1;
  from.Clear();
}

// Every element that can carry a restoring-force code or a device, by its address.
template <typename Visit>
void ForEachElement(ResponseRun& r, Visit visit) {
  const ModelHeader& h = r.state.header;
  for (int e = 1; e <= h(HEADER_BASE_TORSION_SPRINGS); ++e) visit(TABLE_BATO, e, 0, 0);
  for (int e = 1; e <= h(HEADER_BASE_MSS_ELEMENTS); ++e) {
    visit(TABLE_BMSS, e, 0, 0);
    for (int j = 1; j <= r.counts.BmssSpringCounts(e); ++j) visit(TABLE_BMSS_SPRING, e, j, 0);
  }
  for (int e = 1; e <= h(HEADER_MSS_ELEMENTS); ++e) {
    visit(TABLE_MUSS, e, 0, 0);
    for (int j = 1; j <= r.counts.MssSpringCounts(e); ++j) visit(TABLE_MUSS_SPRING, e, j, 0);
  }
  for (int d = 1; d <= 2; ++d) {
    for (int j = 1; j <= h(HeaderSwayWord(d)); ++j) visit(TABLE_SWAY, d, j, 0);
    for (int j = 1; j <= h(HeaderRockingWord(d)); ++j) visit(TABLE_ROCK, d, j, 0);
    for (int f = 1; f <= h(HeaderFramesWord(d)); ++f)
      for (int e = 1; e <= r.counts.FrameSizeTable(d, f, 2); ++e) visit(TABLE_FREL, d, f, e);
  }
  for (int e = 1; e <= h(HEADER_VERTICAL_SPRINGS); ++e) visit(TABLE_VERT, e, 0, 0);
  for (int k = 1; k <= h(HEADER_FLOORS); ++k)
    for (int j = 1; j <= r.counts.FloorItemCounts(k, 1); ++j) visit(TABLE_FLTO, k, j, 0);
}

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// An element as the engineer finds it in the editors.
std::string ElementText(const hyst::ElementAddress& at) {
  const char* direction = at.item == 2 ? "Y" : "X";
  switch (at.kind) {
    case TABLE_FREL: return Formatted("フレーム要素（%s方向 フレーム%d 要素%d）", direction, at.sub1, at.sub2);
    case TABLE_FRAM: return Formatted("%s方向のフレーム%d", direction, at.sub1);
    case TABLE_FRMA: return Formatted("%s方向のフレーム%dの層%d", direction, at.sub1, at.sub2);
    case TABLE_SWAY: return Formatted("スウェイ要素（%s方向 %d）", direction, at.sub1);
    case TABLE_ROCK: return Formatted("ロッキング要素（%s方向 %d）", direction, at.sub1);
    case TABLE_MUSS: return Formatted("MSS要素%d", at.item);
    case TABLE_MUSS_SPRING: return Formatted("MSS要素%dのせん断ばね%d", at.item, at.sub1);
    case TABLE_BMSS: return Formatted("基礎部MSS要素%d", at.item);
    case TABLE_BMSS_SPRING: return Formatted("基礎部MSS要素%dのせん断ばね%d", at.item, at.sub1);
    case TABLE_FLTO: return Formatted("第%d層のねじれ要素%d", at.item, at.sub1);
    case TABLE_BATO: return Formatted("基礎のねじれ要素%d", at.item);
    case TABLE_VERT: return Formatted("鉛直ばね%d", at.item);
    case TABLE_FLEL: return Formatted("剛床要素%d", at.item);
    default: return Formatted("要素（種類%d %d-%d-%d）", int(at.kind), at.item, at.sub1, at.sub2);
  }
}

// "ステップn（時刻 t 秒）" of the step in hand (t in microseconds).
std::string StepText(int32_t step, int32_t t) { return Formatted("ステップ%d（時刻 %.6g 秒）", step, t / 1e6); }

// A response beyond this (cm or rad, relative to the ground) has run away: no structure moves so
// far, and a step scheme that got there only grows on to overflow.
constexpr double kRunawayDisplacement = 1.0e5;

// On a diverged step, the element that tells it: the first whose force or deformation after the
// step is no number, else the one of the largest deformation.
hyst::ElementAddress DivergedElement(ResponseRun& r, double& deformation) {
  CoreState& s = r.state;
  hyst::ElementAddress found{}, largest{};
  bool notFinite = false;
  double most = -1.0;
  ForEachElement(r, [&](int kind, int item, int sub1, int sub2) {
    if (notFinite) return;
    const bool mss = kind == TABLE_MUSS || kind == TABLE_BMSS;
    const hyst::ElementAddress at{kind, int16_t(item), int16_t(sub1), int16_t(sub2)};
    for (const auto& [x, f] :
         mss ? std::vector<std::pair<int, int>>{{18, 15}, {38, 35}} : std::vector<std::pair<int, int>>{{19, 15}}) {
      const double value = RecordStoreGetReal(s, UNIT_RESULT_REAL, kind, x, item, sub1, sub2);
      const double force = RecordStoreGetReal(s, UNIT_RESULT_REAL, kind, f, item, sub1, sub2);
      if (!std::isfinite(value) || !std::isfinite(force)) {
        notFinite = true;
        found = at;
        deformation = value;
        return;
      }
      if (std::fabs(value) > most) {
        most = std::fabs(value);
        largest = at;
      }
    }
  });
  if (notFinite) return found;
  deformation = most;
  return largest;
}

// What the element update and the integration of the step tell of the step scheme: a frame
// system without a solution, a response that is no number or has run away stop the case; an
// element that passed two branch changes or more is counted.
void WatchStep(ResponseRun& r, int32_t t) {
  const hyst::StepWatch& s = r.yieldFlags.watch;
  if (s.singularFrames > 0)
    throw CaseStopped{StepText(r.stepNumber, t) + "に" + ElementText(s.firstSingularFrame) +
                      "の層の連立方程式が解けなくなりました（剛性のない層があります）"};
  // One pass without branches (a comparison with a NaN is false); which of the two only when it is either.
  const size_t N = size_t(std::max(0, int(r.state.dofs.wholeOrder)));
  bool within = true;
  for (size_t k = 0; k < N; ++k)
    within &=
        (std::fabs(r.x[k]) <= kRunawayDisplacement) & (std::fabs(r.v[k]) <= DBL_MAX) & (std::fabs(r.a[k]) <= DBL_MAX);
  bool finite = true, runaway = false;
  if (!within)
    for (size_t k = 0; k < N; ++k) {
      finite = finite && std::isfinite(r.x[k]) && std::isfinite(r.v[k]) && std::isfinite(r.a[k]);
      runaway = runaway || std::fabs(r.x[k]) > kRunawayDisplacement;
    }
  if (s.notFinite > 0 || !finite) {
    double deformation = 0.0;
    const hyst::ElementAddress at = s.notFinite > 0 ? s.firstNotFinite : DivergedElement(r, deformation);
    throw CaseStopped{StepText(r.stepNumber, t) + "に応答が発散しました: " + ElementText(at) +
                      "の力または変形が数値になりません。"};
  }
  if (runaway) {
    double deformation = 0.0;
    const hyst::ElementAddress at = DivergedElement(r, deformation);
    throw CaseStopped{StepText(r.stepNumber, t) + "に応答が発散しました: 変位が" +
                      Formatted("%.3g", kRunawayDisplacement) + "を超えました（最大の変形は" + ElementText(at) + "の" +
                      Formatted("%.4g", deformation) + "）。"};
  }
  ResponseRun::CaseWatch& w = r.watch;
  if (s.multipleTransitions > 0 && w.multipleSteps++ == 0) {
    w.firstMultiple = s.firstMultiple;
    w.firstMultipleStep = r.stepNumber;
    w.firstMultipleTime = t;
  }
}

// What the step scheme did not balance: the work the ground put in, less the kinetic energy, the
// work of the damping forces and what the elements hold or spent (and the P-delta work). Each
// work is summed over the step's displacement increment with the mean of the forces at its two
// ends: for Newmark's beta 1/4 on elastic elements the balance closes to rounding, and as the step
// shrinks it closes for every rule and integrator; what a restoring force that ran off the
// elements' own, or an integrator's own damping, did stays in it.
void WatchEnergyBalance(ResponseRun& r, const dynamics::EnergySums& e) {
  CoreState& s = r.state;
  const int ld = r.ld, N = s.dofs.wholeOrder;
  ResponseRun::CaseWatch& w = r.watch;
  double* Mw = r.balanceWork.data();
  for (int i = 0; i < N; ++i) r.gBefore[size_t(i)] += r.g[size_t(i)];
  MultiplyMatrixVector(ld, 1, N, r.M.data(), r.spansM, r.gBefore.data(), Mw);
  double input = 0.0, damping = 0.0;
  for (int i = 0; i < N; ++i) {
    const double dx = r.x[size_t(i)] - r.xBefore[size_t(i)];
    input -= dx * Mw[i] / 2.0;
    damping += dx * (r.Fd[size_t(i)] + r.dampingBefore[size_t(i)]) / 2.0;
  }
  MultiplyMatrixVector(ld, 1, N, r.M.data(), r.spansM, r.v.data(), Mw);
  double kinetic = 0.0;
  for (int i = 0; i < N; ++i) kinetic += r.v[size_t(i)] * Mw[i] / 2.0;
  w.inputWork += input;
  w.dampingWork += damping;
  // E5, the loads' work, is already exact: half the displacement times their force.
  const double residual = w.inputWork - kinetic - w.dampingWork - e.E4 - e.E5;
  if (std::isfinite(residual)) w.largestResidual = std::max(w.largestResidual, std::fabs(residual));
  if (std::isfinite(w.inputWork)) w.largestInput = std::max(w.largestInput, std::fabs(w.inputWork));
  std::copy(r.x.begin(), r.x.begin() + N, r.xBefore.begin());
  std::copy(r.g.begin(), r.g.begin() + N, r.gBefore.begin());
  std::copy(r.Fd.begin(), r.Fd.begin() + N, r.dampingBefore.begin());
}

// The steps of a case chattered when elements passed two branch changes within a step while the
// unbalance the scheme carried to a rebuild went beyond this share of a storey's largest shear:
// the step is too long for the elements' branches and their forces run ahead of the motion.
constexpr double kUnbalanceShare = 0.5;

// A case whose energy balance the steps left open by more than this share of the largest work
// put in is far from converged for its model. The examples and the convergence table's runs at
// 0.01 s leave 1.5 % at most (a share that falls as the square of the step), 0.001 s 0.05 %;
// Runge-Kutta near its limit of stability (0.04 s on a storey of 2000 kN/cm and 1 t) leaves 9 %
// with peak drifts 6 % off, a step that yields storeys too coarsely more.
constexpr double kResidualShare = 0.05;

// The longest step (microseconds) at which the slip rules 6 and 13 are taken to converge.
constexpr int32_t kSlipRuleStep = 2000;

// The case's warning, "" when its steps neither chattered nor left the energy unbalanced.
std::string CaseWarning(const ResponseRun& r, int c) {
  const ResponseRun::CaseWatch& w = r.watch;
  if (w.multipleSteps == 0 || !(w.largestUnbalance > kUnbalanceShare)) {
    // Springs that slip (rule 6, the slip type for timber, and rule 13, which slips at zero force)
    // at a step of 0.01 s leave the convergence table's building up to 18 % and 41 % off the
    // converged drifts while the energy balances and the unbalance stays below that of buildings
    // that have converged: no measure of the run tells those runs apart, the rule and the step do.
    if (w.slipSpring && w.rebuilds > 0)
      return Formatted("解析ケース%d: ", c) + ElementText(w.firstSlipSpring) +
             Formatted("ほかスリップする復元力特性（型6または型13）の要素が分岐を移りました。これらの型は時間刻みが%.3g秒を超える"
                       "と応答が収束していない恐れがあります。時間刻みを小さくして結果を確かめてください。",
                       kSlipRuleStep / 1e6);
    const double share = w.largestInput > 0.0 ? w.largestResidual / w.largestInput : 0.0;
    if (!(share > kResidualShare)) return {};
    return Formatted("解析ケース%d: エネルギーの釣合いが入力エネルギーの%.0f%%だけ合いません。この時間刻みでは応答が収束"
                     "していない恐れがあります。時間刻みを小さくして結果を確かめてください。",
                     c, 100.0 * share);
  }
  return Formatted("解析ケース%d: 要素が1ステップに2回以上分岐を移ったステップが%lld回あり（最初は", c,
                   (long long)w.multipleSteps) +
         StepText(w.firstMultipleStep, w.firstMultipleTime) + "の" + ElementText(w.firstMultiple) +
         Formatted(
             "）、持ち越された不釣合い力が層せん断力の%.0f%%に達しました。時間刻みを小さくして結果を確かめてください。",
             100.0 * w.largestUnbalance);
}

// The element update of the step: every nonlinear element and device from the step's response;
// a transition in any of them has the next step rebuild the matrices.
void UpdateElements(ResponseRun& r, int32_t t) {
  CoreState& s = r.state;
  const int factorMode = s.options(OPTION_FACTOR_MODE);
  hyst::DispatchContext dispatch;
  dispatch.catalogues = &r.catalogues;
  dispatch.dependenceRows = factorMode == 1 || factorMode == 2 ? r.factors.rowCounts[size_t(factorMode - 1)] : 0;
  dispatch.dependence = &r.factors;
  dispatch.model97Catalogue = &r.dependence;
  dispatch.console = &std::cout;
  dispatch.searches = &r.searches;
  dispatch.history = &r.elementHistory;
  hyst::DeviceDriverContext drivers;
  drivers.stepNumber = r.stepNumber;
  drivers.deviceHistory = &r.deviceHistory;
  drivers.ved1 = r.catalogues.Find(VED1_CATALOGUE_CODE);
  drivers.dependence = &r.factors;
  drivers.counts = &r.counts;
  const bool floorElements = s.options(OPTION_FLOOR_ELEMENT_INCIDENCE) == 1;
  hyst::ElementStepContext ctx{s,
                               r.counts,
                               dispatch,
                               t,
                               r.wave.step,
                               HistoryWindow(r),
                               &r.vectors,
                               &r.yieldFlags,
                               floorElements ? &r.incidence : nullptr,
                               floorElements ? &r.floorElements : nullptr,
                               drivers,
                               &r.elementWork};
  r.yieldFlags.level = 0;
  r.yieldFlags.watch.Clear();
  hyst::UpdateElementsStep(ctx);
  WatchStep(r, t);
  const int frames = s.limits(LIMIT_FRAMES);
  MergeFlags(r.yieldFlags.stiffness, r.flags.stiffness, frames);
  MergeFlags(r.yieldFlags.damping, r.flags.damping, frames);
  MergeFlags(r.yieldFlags.device, r.flags.device, frames);
  if (r.yieldFlags.level > 0) r.reset.stiffnessChanged = r.yieldFlags.level;
  r.yieldFlags.level = 0;
}

void TimeStep(ResponseRun& r, int32_t t, bool first) {
  CoreState& s = r.state;
  const auto& o = s.options;
  const int ld = r.ld, N = s.dofs.wholeOrder;
  auto& gr = r.reset.ground;
  for (int d = 0; d < 3; ++d) {
    gr[2][d] = gr[1][d];
    gr[1][d] = gr[0][d];
  }
  GroundAccelerationStep(s, r.wave, t, r.fit, gr[0][0], gr[0][1], gr[0][2]);
  BuildLoad(r, 0, r.g.data());
  if (first || r.reset.stiffnessChanged > 0) Rebuild(r, first);
  const bool devices = o(OPTION_ADDED_DAMPING_SWITCH) > 0;
  if (devices) {
    AssembleElementForces(s, 2, r.counts, r.D2, r.frameForces);
    AssembleElementForces(s, 3, r.counts, r.D3, r.frameForces);
    AssembleElementForces(s, 4, r.counts, r.D4, r.frameForces);
  }
  if (o(OPTION_FACTOR_MODE) == 1) {
    dynamics::StoreFloorRestoringForces(s, r.Fs.data(), r.D2.data());
    UpdateFloorFactors(s, r.factors);
  } else if (o(OPTION_FACTOR_MODE) == 2) {
    UpdateFloorElementFactors(s, r.factors);
  }
  const int kind = o(OPTION_ANALYSIS_KIND), code = o(OPTION_INTEGRATOR_CODE);
  if (kind == 1) {
    if (code == 0)
      dynamics::ModalRungeKuttaStep(ld, 1, N, r.dt, gr[1][0], gr[1][1], gr[1][2], gr[0][0], gr[0][1], gr[0][2],
                                    r.betaX.data(), r.betaY.data(), r.betaR.data(), r.mStar.data(), r.cStar.data(),
                                    r.kStar.data(), r.da.data(), r.dv.data(), r.dx.data());
    else
      dynamics::ModalNewmarkStep(ld, 1, N, code, r.dt, gr[0][0], gr[0][1], gr[0][2], r.betaX.data(), r.betaY.data(),
                                 r.betaR.data(), r.mStar.data(), r.cStar.data(), r.kStar.data(), r.sStar.data(),
                                 r.da.data(), r.dv.data(), r.dx.data());
    const int modes = std::max(0, std::min<int>(o(OPTION_SUPERPOSITION_MODE_COUNT), N));
    dynamics::ModalToPhysical(ld, 1, N, modes, r.Phi.data(), r.da.data(), r.a.data());
    dynamics::ModalToPhysical(ld, 1, N, modes, r.Phi.data(), r.dv.data(), r.v.data());
    dynamics::ModalToPhysical(ld, 1, N, modes, r.Phi.data(), r.dx.data(), r.x.data());
    MultiplyMatrixVector(ld, 1, N, r.C.data(), r.spansC, r.v.data(), r.Fd.data());
    MultiplyMatrixVector(ld, 1, N, r.K.data(), r.spansK, r.x.data(), r.Fs.data());
  } else if (kind == 2 || kind == 3) {
    if (code == 0) {
      BuildLoad(r, 1, r.g1.data());
      DirectRungeKuttaStep(ld, 1, N, r.dt, r.g1.data(), r.g.data(), r.S.data(), r.P.data(), r.Q.data(), r.a.data(),
                           r.v.data(), r.Fd.data(), r.Fs.data(), r.da.data(), r.dv.data(), r.dx.data(), r.step,
                           r.stepSpans);
    } else if (!devices) {
      if (o(OPTION_NEWMARK_FORM) == 0)
        NewmarkAccelerationStep(ld, 1, N, code, r.dt, r.g.data(), r.M.data(), r.C.data(), r.K.data(), r.S.data(),
                                r.a.data(), r.v.data(), r.Fd.data(), r.Fs.data(), r.da.data(), r.dv.data(), r.dx.data(),
                                r.step, r.stepSpans, &r.band);
      else
        NewmarkDisplacementStep(ld, 1, N, code, r.dt, r.g.data(), r.M.data(), r.C.data(), r.S.data(), r.a.data(),
                                r.v.data(), r.Fd.data(), r.Fs.data(), r.da.data(), r.dv.data(), r.dx.data(), r.step,
                                r.stepSpans, &r.band);
    } else {
      NewmarkDeviceStep(ld, 1, N, code, r.dt, r.g.data(), r.M.data(), r.C.data(), r.K.data(), r.Cd.data(), r.S.data(),
                        r.a.data(), r.v.data(), r.Fd.data(), r.Fs.data(), r.D3.data(), r.D4.data(), r.D2.data(),
                        r.da.data(), r.dv.data(), r.dx.data(), r.step, r.stepSpans, &r.band);
    }
    ScaleAddVector(ld, 1, N, r.da.data(), 1.0, r.a.data(), 1.0);
    ScaleAddVector(ld, 1, N, r.dv.data(), 1.0, r.v.data(), 1.0);
    ScaleAddVector(ld, 1, N, r.dx.data(), 1.0, r.x.data(), 1.0);
    if (o(OPTION_DAMPING_FORCE_MODE) == 0) {
      MultiplyMatrixVector(ld, 1, N, r.C.data(), r.spansC, r.v.data(), r.Fd.data());
    } else if (o(OPTION_DAMPING_FORCE_MODE) == 1) {
      MultiplyMatrixVector(ld, 1, N, r.C.data(), r.spansC, r.dv.data(), r.work1.data());
      ScaleAddVector(ld, 1, N, r.work1.data(), 1.0, r.Fd.data(), 1.0);
    }
    MultiplyMatrixVector(ld, 1, N, r.K.data(), r.spansK, r.dx.data(), r.work1.data());
    ScaleAddVector(ld, 1, N, r.work1.data(), 1.0, r.Fs.data(), 1.0);
  }
  dynamics::AddRockingComponent(s, r.a.data(), r.relA.data());
  dynamics::AddRockingComponent(s, r.v.data(), r.relV.data());
  dynamics::AddRockingComponent(s, r.x.data(), r.relX.data());
  CombineVectors(ld, 1, N, r.g.data(), 1.0, r.relA.data(), 1.0, r.absAcc.data());
  if (o(OPTION_PDELTA_SWITCH) == 1)
    MultiplyMatrixVector(ld, 1, N, r.Kp.data(), r.spansKp, r.x.data(), r.Fp.data());
  UpdateElements(r, t);
  AccumulateEnergies(s, r.counts, r.dt, r.M.data(), r.g.data(), r.a.data(), r.v.data(), r.x.data(), r.Fp.data(),
                     r.energy, r.floorEnergy.data(), r.work1.data(), &r.spansM);
  // In the elasto-plastic analysis the elements' forces drive the steps and their energies are
  // the work of those forces.
  if (o(OPTION_ANALYSIS_KIND) == 3) WatchEnergyBalance(r, r.energy);
  RecordStepOutput(s, t, HistoryWindow(r), r.vectors, r.Fd.data(), r.Fs.data(), gr[0][0], gr[0][1], gr[0][2],
                   r.energy);
}

// Tells the device history store which of the two history codes the model holds, so that a model
// with both keeps every device's entries apart.
void DeclareHistoryCodes(ResponseRun& r) {
  bool has3011 = false, has3013 = false;
  ForEachElement(r, [&](int kind, int item, int sub1, int sub2) {
    const int code = RecordStoreGetShort(r.state, UNIT_MODEL_SHORT, kind, 21, item, sub1, sub2);
    has3011 = has3011 || code == devices::HISTORY_CODE_3011;
    has3013 = has3013 || code == devices::HISTORY_CODE_3013;
  });
  devices::SetHistoryCodesPresent(r.deviceHistory, has3011, has3013);
}

bool HasDeviceElements(ResponseRun& r) {
  bool any = false;
  ForEachElement(r, [&](int kind, int item, int sub1, int sub2) {
    any = any || RecordStoreGetShort(r.state, UNIT_MODEL_SHORT, kind, DEVICE_ELEMENT_FLAG_FIELD, item, sub1, sub2) == 1;
  });
  return any;
}

// A warning of the run on standard error, whatever the silent mode, after what the console has.
void ReportWarning(const std::string& warning) {
  std::fflush(stdout);
  std::fprintf(stderr, " %s\n", warning.c_str());
  std::fflush(stderr);
}

// One line on standard error, whatever the silent mode: the case has no results.
void ReportCaseStopped(int c, const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, " %s\n", StopLine(Message::kCaseStopped, why, {c}).c_str());
  std::fflush(stderr);
}

std::string Right(int value, int width) {
  std::string s = std::to_string(value);
  return s.size() >= size_t(width) ? s : std::string(size_t(width) - s.size(), ' ') + s;
}

// One analysis case; false when the case was stopped.
bool RunCase(ResponseRun& r, int c) {
  CoreState& s = r.state;
  dynamics::GroundMotionCase& w = r.wave;
  dynamics::LoadWaveComponents(s, c, w);
  if (w.caseActive != 1 || (w.waveFlag[0] != 1 && w.waveFlag[1] != 1 && w.waveFlag[2] != 1)) return true;
  if (w.step <= 0) {
    ReportCaseStopped(c, "時間刻み" + std::to_string(w.step) + "マイクロ秒が正ではありません");
    return false;
  }
  // The work file's step as it stands could make the run hundreds of times longer: it must lie
  // within what the pre-check accepts.
  const int64_t steps = (int64_t(w.end) - w.start + w.step) / w.step;
  if (w.step < MIN_ANALYSIS_STEP_US || steps > MAX_ANALYSIS_STEPS) {
    ReportCaseStopped(c, "解析時間刻み" + std::to_string(w.step) + "マイクロ秒では" + std::to_string(steps) +
                             "ステップになります。プレチェックが受け付けるのは" + std::to_string(MIN_ANALYSIS_STEP_US) +
                             "マイクロ秒以上の刻みで" + std::to_string(MAX_ANALYSIS_STEPS) + "ステップまでです");
    return false;
  }
  r.dt = w.step / 1e6;
  ConsoleLine(s, "CalculateWaveNo:" + Right(c, 2));
  const char* tags[3] = {"   [X]:", "   [Y]:", "   [R]:"};
  for (int d = 0; d < 3; ++d) {
    // A record's name is zero-padded in its file: the name ends at the first zero byte, and the
    // line is padded with blanks as for a shorter name.
    const std::string& name = w.displayName[size_t(d)];
    std::string line = std::string(tags[d]) + name.substr(0, std::min<size_t>(20, name.find('\0')));
    line.resize(27, ' ');
    ConsoleLine(s, line.substr(0, 24));
  }
  OpenResultFiles(s, 0, c, w.historySwitch);
  bool stopped = false;
  const bool spill = RecordStoreGetShort(s, UNIT_MODEL_SHORT, TABLE_BUILDING, core::BUILDING_HISTORY_DEVICES, 1,
                                         0, 0) >= 1;
  try {
    dynamics::InitElementsForWave(s, r.counts, r.dt, r.frameWork.data());
    double* vectors[] = {r.absAcc.data(), r.a.data(), r.Fp.data(), r.v.data(), r.x.data(), r.Fd.data(),
                         r.Fs.data(), r.da.data(), r.dv.data(), r.dx.data(), r.g1.data(), r.mStar.data(), r.kStar.data(),
                         r.cStar.data(), r.sStar.data(), r.D2.data(), r.D3.data(), r.D4.data()};
    ResetWaveState(s, r.reset, r.flags, vectors, int(sizeof(vectors) / sizeof(vectors[0])));
    r.energy = dynamics::EnergySums{};
    r.watch = ResponseRun::CaseWatch{};
    for (Vector* b : {&r.xBefore, &r.gBefore, &r.dampingBefore}) std::fill(b->begin(), b->end(), 0.0);
    if (w.step > kSlipRuleStep)
      ForEachElement(r, [&](int kind, int item, int sub1, int sub2) {
        if (kind != TABLE_FREL || r.watch.slipSpring) return;
        const int rule = RecordStoreGetShort(s, UNIT_MODEL_SHORT, kind, ELEMENT_RULE_TYPE, item, sub1, sub2);
        const int skeleton = RecordStoreGetShort(s, UNIT_MODEL_SHORT, kind, ELEMENT_SKELETON_TYPE, item, sub1, sub2);
        if (rule == hyst::FRAME_RULE_SLIP_TIMBER || (rule == hyst::FRAME_RULE_13 && (skeleton == 1 || skeleton == 2))) {
          r.watch.slipSpring = true;
          r.watch.firstSlipSpring = {kind, int16_t(item), int16_t(sub1), int16_t(sub2)};
        }
      });
    r.yieldFlags.stiffness.Clear();
    r.yieldFlags.damping.Clear();
    r.yieldFlags.device.Clear();
    r.yieldFlags.level = 0;
    if (spill) devices::OpenDeviceHistorySpill(s, r.deviceHistory);
    const HistoryImageWriter historyImageWriter{r};
    int32_t t = w.start;
    for (int64_t k = 0; k < steps; ++k) {
      r.stepNumber = devices::HistoryStepNumber(t, w.start, w.step);
      TimeStep(r, t, k == 0);
      t += w.step;
    }
    hyst::WriteWaveMaxima(s, r.counts);
    r.historyImage.Write(s);
    if (const std::string warning = CaseWarning(r, c); !warning.empty()) {
      ReportWarning(warning);
      r.warnings.push_back(warning);
    }
  } catch (const CaseStopped& e) {
    ReportCaseStopped(c, e.what);
    stopped = true;
  }
  OpenResultFiles(s, 1, c, w.historySwitch);
  if (spill) devices::CloseDeviceHistorySpill(s);
  return !stopped;
}

// A frame of model 1 turns its level forces into element forces through the inverse of its
// element incidence, taken without pivoting: where that inversion meets a bad pivot, every member
// value of the frame would be no number from the first step on. The inverse is kept for the steps.
// A frame given by its stiffness matrix in another model would hand its elements, and its storeys,
// none of the matrix's forces.
void RefuseFramesWithoutElementForces(ResponseRun& r) {
  CoreState& s = r.state;
  for (int d = s.dofs.frameFirst; d <= s.dofs.frameLast; ++d)
    for (int f = 1; f <= s.header(HeaderFramesWord(d)); ++f) {
      const int model = RecordStoreGetShort(s, UNIT_MODEL_SHORT, TABLE_FRAM, 1, d, f, 0);
      const int loading = RecordStoreGetShort(s, UNIT_MODEL_SHORT, TABLE_FRAM, 7, d, f, 0);
      if (hyst::MatrixFrameWithoutElementForces(model, loading)) FailRun(MatrixFrameWithoutElementForces(d, f));
      if (!hyst::FrameTakesElementForces(model, loading, r.counts.FrameSizeTable(d, f, 2))) continue;
      if (hyst::KeepFrameIncidence(r.elementWork, s, r.counts, d, f) > 0) FailRun(FrameWithoutElementForces(d, f));
    }
}

// The warnings of the run, for the desktop to show after the run (CR LF lines, CP932).
void WriteWarnings(const std::string& path, const std::vector<std::string>& warnings) {
  plat::TextWriter file;
  if (!file.Open(path)) FailUnit(0, path, "警告を書き込めません");
  for (const std::string& line : warnings) file.WriteLine(line);
  if (!file.Close()) FailUnit(0, path, "警告を書き込めません");
}

int Run(CoreState& state, std::istream& input) {
  SetDimensionLimits(state.limits, STANDARD_DIMENSION_LIMITS);
  LoadControlFiles(state);
  // An earlier run's warnings must never pass for this run's.
  const std::string warningFile = SlotPath(state.slots, 1, RESPONSE_WARNING_FILE_NAME);
  if (plat::FileExists(warningFile) && !plat::RemoveFile(warningFile))
    FailUnit(0, warningFile, "前回の解析の警告を削除できません");
  // The run's work space, the file units' pages and the step's tables take about a megabyte of
  // heap (5 to 50 storeys): mapped at once rather than a page fault at a time (160 of them).
  PrefaultHeap(size_t(1) << 20);
  auto run = std::make_unique<ResponseRun>(state);
  ResponseRun& r = *run;
  // Every step rewrites the model's result files and reads its store: held whole in memory, as
  // the small ones are, where they fit in half the machine's memory; what does not fit stays in
  // the file units' pages from step to step rather than paging through a few of them.
  const uint64_t machine = MachineMemoryBytes();
  state.store.wholeCopyBytes = machine / 2;
  LoadModelHeader(state, r.counts);
  state.files.SetBudget(ModelFileBudget(state.store, machine / 2));
  PrefaultCorners(r.ld, state.dofs.wholeOrder,
                  {&r.M, &r.C, &r.K, &r.K0, &r.Kf, &r.Kp, &r.Cd, &r.PhiD, &r.S, &r.W, &r.eigenWork.L, &r.eigenWork.A,
                   &r.eigenWork.V});
  PrefaultCorners(state.limits(LIMIT_FLOORS), state.header(HEADER_FLOORS), {&r.floorWork, &r.springWork.floorWork});
  r.flags = RebuildFlagSets(state.limits(LIMIT_FRAMES));
  OpenModelFiles(state, 0, r.errorCount);
  int status = 0;
  if (r.errorCount <= 0) {
    // Without the eigenvalue program's results the analysis would run on missing data.
    const int stage = RecordStoreGetShort(state, UNIT_MODEL_SHORT, TABLE_BUILDING, RUN_STAGE_FIELD, 1, 0, 0);
    if (stage < 2) {
      OpenModelFiles(state, 1, r.errorCount);
      FailRun("固有値解析が終わっていません（実行段階" + std::to_string(stage) +
              "）。応答解析の前に固有値解析を実行してください");
    }
    TransferAnalysisOptions(state, 1);
    const auto& o = state.options;
    const std::string problem = dynamics::CheckIntegratorOptions(
        o(OPTION_ANALYSIS_KIND), o(OPTION_INTEGRATOR_CODE), o(OPTION_ADDED_DAMPING_SWITCH), o(OPTION_NEWMARK_FORM));
    if (!problem.empty()) FailRun("解析条件: " + problem);
    // The devices step only in the elasto-plastic analysis; in the others their force vectors
    // would keep their starting values and the result would leave the devices out. Runge-Kutta
    // takes no device forces at all.
    if (o(OPTION_ADDED_DAMPING_SWITCH) > 0 && HasDeviceElements(r)) {
      if (o(OPTION_ANALYSIS_KIND) != 3) FailRun(DevicesNeedElastoPlasticAnalysis(o(OPTION_ANALYSIS_KIND)));
      if (o(OPTION_INTEGRATOR_CODE) == 0) FailRun(DevicesNeedNewmark());
    }
    // The matrices and vectors the cases start from (M, K, Phi, C, Ce, Cd, Kf, Kp, K0, lambda,
    // omegaD) are zero as the run's constructor made them: the zero pages of a matrix that the
    // model never uses stay untouched.
    if (state.header(HEADER_FLOOR_ELEMENTS) >= 1)
      RecordStoreTransferReals(state, state.limits(LIMIT_GRID_LINES), 1, UNIT_MODEL_REAL, TABLE_FLEL, 1, 1, 0, 1,
                               state.header(HEADER_FLOOR_ELEMENTS), r.floorElements.data());
    if (o(OPTION_FLOOR_ELEMENT_INCIDENCE) == 1) {
      // Sized here, not with the run, and to the columns the model has: the matrix keeps the
      // floor limit as its leading dimension, but only its leading max(floors, elements) columns
      // are built and read, and the rest would be fresh memory cleared for nothing.
      const int ld = state.limits(LIMIT_FLOORS);
      const int columns =
          std::clamp<int>(std::max(state.header(HEADER_FLOORS), state.header(HEADER_FLOOR_ELEMENTS)), 1, ld);
      r.incidence = Sized(size_t(ld) * size_t(columns));
      if (BuildIncidenceMatrix(state, 4, r.incidence.data()) > 0) FailRun(FloorElementsWithoutForces());
      // The element update's transfer skips the matrix's zeros from here on: note it again after any change.
      hyst::NoteFloorElementMatrix(r.elementWork, r.incidence, state.limits(LIMIT_FLOORS),
                                   state.header(HEADER_FLOOR_ELEMENTS));
    }
    RefuseFramesWithoutElementForces(r);
    if (o(OPTION_MASS_SOURCE) == 0)
      AssembleMassMatrix(state, 1, 1, r.M.data(), r.baseMass.data(), r.massT.data(), r.floorWork.data(),
                         r.work1.data(), r.work2.data(), r.work3.data());
    else if (o(OPTION_MASS_SOURCE) == 1)
      ReadStoredMatrix(r, 1, r.M.data());
    if (o(OPTION_PDELTA_SWITCH) == 1) {
      AddFrameElementPDeltaStiffness(state, r.counts, r.frameWork.data());
      AddMultiShearPDeltaStiffness(state);
      AddSwayBasePDeltaStiffness(state, r.counts, r.Kp.data(), r.basePDelta.data(), r.springWork);
    }
    ReadDeviceCatalogues(state, r.catalogues, RESPONSE_CATALOGUE_COUNT);
    if (o(OPTION_FACTOR_MODE) == 1) {
      ReadFloorFactors(state, r.factors);
      ReadDependenceData(state, DEPENDENCE_CODE, r.dependence);
    } else if (o(OPTION_FACTOR_MODE) == 2) {
      ReadFloorElementFactors(state, r.factors);
    }
    if (RecordStoreGetShort(state, UNIT_MODEL_SHORT, TABLE_BUILDING, core::BUILDING_HISTORY_DEVICES, 1, 0, 0) >= 1)
      DeclareHistoryCodes(r);
    // The result files of an earlier complete run are about to be replaced: until every case
    // is done and its files are closed, the stage says only the eigenvalues are there.
    if (stage > 2) StoreRunStage(state, 2);
    bool allRan = true;
    for (int c = 1; c <= state.header(HEADER_WAVES); ++c) allRan = RunCase(r, c) && allRan;
    if (!r.warnings.empty()) WriteWarnings(warningFile, r.warnings);
    if (allRan)
      StoreRunStage(state, 3);
    else
      status = 1;
  } else {
    status = 1;
  }
  OpenModelFiles(state, 1, r.errorCount);
  PauseAfterErrors(state, r.errorCount, input);
  return status;
}

}  // namespace

int ResponseMain(int32_t silentMode, std::istream& input) {
  return RunSolverProgram([&]() {
    CoreState state;
    state.SilentMode = silentMode;
    return Run(state, input);
  });
}

}  // namespace response
