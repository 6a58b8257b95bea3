/*
 * Chooses the settings for an eigenvalue analysis of the superstructure or the whole structure and
 * stores its modal results. Option words and the case give the tolerance, limits and record kinds.
 * Once eigenvalues and modes stand in EigenCaseResults, they are turned into frequencies, periods,
 * participation factors and generalised mass, stiffness and damping, which go to the record store.
 * Result arrays double as scratch, so the order of the steps matters.
 */
#include "linalg/EigenDriver.h"

#include "linalg/DenseKernels.h"
#include "solvercore/constants.h"
#include "solvercore/elementfields.h"
#include "solvercore/recordstore.h"

namespace core {

namespace {

// 10 to the power of an option word without overflow: 1 for a word of 0 or less, capped at
// the largest power of ten a 32-bit value holds.
std::int32_t PowerOfTen(int word) {
  std::int32_t v = 1;
  for (int k = 0; k < word && v < 1000000000; ++k) v *= 10;
  return v;
}

bool ModalBaseDamping(int word52) {
  switch (word52) {
    case 0:
    case 11:
    case 21:
    case 22:
    case 23:
    case 24:
    case 31: return true;
    default: return false;
  }
}

}  // namespace

// q and r are set for every case, but an unknown eigenCase returns with order, the kinds and
// dampingFlag as the caller had them.
void GetEigenSettings(const CoreState& state, int eigenCase, int mode, std::int16_t& order,
                      std::int32_t& q, std::int32_t& r, std::int32_t& resultKind,
                      std::int32_t& pairKind, std::int32_t& matrixKind,
                      std::int16_t& dampingFlag) {
  // An option word of 6 gives q = 1000000, which the solvers read as a tolerance of 1/q = 1e-6.
  q = PowerOfTen(state.options(OPTION_EIGEN_TOLERANCE_EXPONENT));
  r = PowerOfTen(state.options(OPTION_EIGEN_ITERATION_EXPONENT));
  if (eigenCase == EIGEN_CASE_UPPER) {
    order = state.dofs.superstructureOrder;
    resultKind = TABLE_EIGEN_UPPER;
    pairKind = PAIR_UPPER;
    matrixKind = TABLE_MATRIX_UPPER;
  } else if (eigenCase == EIGEN_CASE_ALL) {
    order = state.dofs.wholeOrder;
    resultKind = TABLE_EIGEN_ALL;
    pairKind = PAIR_ALL;
    matrixKind = TABLE_MATRIX_ALL;
  } else {
    return;
  }
  if (mode != 1) return;
  const int word52 = state.options(OPTION_BASE_DAMPING_TYPE);
  const bool modal = ModalBaseDamping(word52);
  // With a base present the two cases get opposite flags: a modal word gives 1 for the upper
  // structure and 0 for the whole, word 1 the reverse. Other words, such as 2, leave the flag
  // alone.
  if (eigenCase == EIGEN_CASE_UPPER) {
    if (state.dofs.baseOrder == 0 || modal) dampingFlag = 1;
    else if (word52 == 1) dampingFlag = 0;
  } else {
    if (modal) dampingFlag = 0;
    else if (word52 == 1) dampingFlag = 1;
  }
}

// Each factor is phi^T*M*r / (phi^T*M*phi) for a mode phi and influence vector r. Masses 2 and 1
// with phi = (1, 2) and r = (1, 1) give 4/6 = 0.667. An eigenCase that is neither of the two keeps
// the participationOrder of the previous call.
void ComputeParticipationFactors(const CoreState& state, EigenDriverState& driver, int n,
                                 int eigenCase, const double* M, const double* Phi, double* betaX,
                                 double* betaY, double* betaR, double* W, double* w) {
  if (eigenCase == EIGEN_CASE_UPPER) driver.participationOrder = state.dofs.superstructureOrder;
  else if (eigenCase == EIGEN_CASE_ALL) driver.participationOrder = state.dofs.wholeOrder;
  const int order = driver.participationOrder;
  FillVector(n, 1, order, 0.0, betaX);
  FillVector(n, 1, order, 0.0, betaY);
  FillVector(n, 1, order, 0.0, betaR);
  if (order <= 0) return;

  // Only the diagonal of Phi^T*M*Phi, left in w, is wanted here. W is then overwritten with
  // Phi^T*M and its rows divided by that diagonal, so one matrix serves all three directions.
  CongruenceTransform(n, 1, order, Phi, M, W, w);
  ReciprocalVectorInPlace(n, 1, order, w, 0, 0.0);
  MultiplyTransposedMatrix(n, 1, order, Phi, M, W);
  ScaleMatrixRows(n, 1, order, w, W);

  // w is free again and carries the influence vector.
  const int floors = state.header(HEADER_FLOORS);
  double* beta[3] = {betaX, betaY, betaR};
  // A direction counts when the floors or, for the whole structure, the base move in it: the
  // ground moves the base's freedom of a direction whether or not the floors have one.
  for (int g = 1; g <= 3; ++g) {
    const bool floors_move = state.dofs.count[static_cast<size_t>(g)] > 0;
    const bool base_moves = eigenCase == EIGEN_CASE_ALL && state.dofs.count[static_cast<size_t>(g + 3)] == 1;
    if (!floors_move && !base_moves) continue;
    FillVector(n, 1, order, 0.0, w);
    if (floors_move) {
      const int first = state.dofs.first[static_cast<size_t>(g)];
      for (int f = first; f < first + floors && f <= order; ++f) w[f - 1] = 1.0;
    }
    if (base_moves) {
      const int b = state.dofs.first[static_cast<size_t>(g + 3)];
      if (b >= 1 && b <= order) w[b - 1] = 1.0;
    }
    MultiplyMatrixVector(n, 1, order, W, w, beta[g - 1]);
  }
}

EigenCaseResults::EigenCaseResults(int ld)
    : n(ld),
      lambda(ld), omega(ld), period(ld), frequency(ld), betaX(ld), betaY(ld), betaR(ld),
      mGen(ld), kGen(ld),
      Phi(static_cast<size_t>(ld) * ld), PhiB(static_cast<size_t>(ld) * ld),
      W(static_cast<size_t>(ld) * ld), w(ld) {}

void StoreEigenResults(CoreState& state, EigenDriverState& driver, int eigenCase, int order,
                       int resultKind, int matrixKind, const double* M, const double* K,
                       EigenCaseResults& res) {
  if (order <= 0) return;
  const int n = res.n;
  constexpr double kTwoPi = 6.283185307179586;
  auto put = [&](int field, double* values) {
    RecordStoreTransferReals(state, n, 2, UNIT_MODEL_REAL, resultKind, field, 0, 0, 1, order,
                             values);
  };
  put(EIGEN_VALUE, res.lambda.data());
  RecordStoreTransferSquareMatrix(state, n, 2, UNIT_MODEL_REAL, matrixKind, 1, 1, order,
                                  res.Phi.data());
  // Mode -1 keeps the sign: an eigenvalue of -9 gives a circular frequency of -3 and a negative
  // period rather than NaN.
  SignedSquareRootVector(n, 1, order, res.lambda.data(), -1, 0.0, res.omega.data());
  put(EIGEN_CIRCULAR_FREQUENCY, res.omega.data());
  // A zero circular frequency gets the reciprocal 1e10 rather than an infinite period.
  ReciprocalVector(n, 1, order, res.omega.data(), 1, 1e10, res.period.data());
  // An eigenvalue of 4 gives circular frequency 2, period 3.1416 and frequency 0.3183; a zero one
  // gives a period of about 6.28e10.
  ScaleVector(n, 1, order, kTwoPi, res.period.data());
  put(EIGEN_PERIOD, res.period.data());
  ReciprocalVector(n, 1, order, res.period.data(), 0, 0.0, res.frequency.data());
  put(EIGEN_FREQUENCY, res.frequency.data());

  ComputeParticipationFactors(state, driver, n, eigenCase, M, res.Phi.data(), res.betaX.data(),
                              res.betaY.data(), res.betaR.data(), res.W.data(), res.w.data());
  put(EIGEN_PARTICIPATION_X, res.betaX.data());
  put(EIGEN_PARTICIPATION_Y, res.betaY.data());
  put(EIGEN_PARTICIPATION_R, res.betaR.data());
  // betaY becomes betaX + betaY here, so it has to be stored before this line. The modes scaled by
  // that sum take nothing from betaR.
  ScaleAddVector(n, 1, order, res.betaX.data(), 1.0, res.betaY.data(), 1.0);
  ScaleMatrixColumns(n, 1, order, res.Phi.data(), res.betaY.data(), res.PhiB.data());
  RecordStoreTransferSquareMatrix(state, n, 2, UNIT_MODEL_REAL, matrixKind, 2, 1, order,
                                  res.PhiB.data());

  // For modes normalised as EigenAnalysis delivers them, the masses come out as 1 and the
  // stiffnesses as the eigenvalues, up to rounding.
  CongruenceTransform(n, 1, order, res.Phi.data(), M, res.W.data(), res.mGen.data());
  put(EIGEN_GENERALISED_MASS, res.mGen.data());
  CongruenceTransform(n, 1, order, res.Phi.data(), K, res.W.data(), res.kGen.data());
  put(EIGEN_GENERALISED_STIFFNESS, res.kGen.data());
}

// Relies on res.Phi still holding the modes of the same case. Only the diagonal of Phi^T*C*Phi is
// stored, so coupling between modes is dropped; W and w are overwritten.
void StoreGeneralizedDamping(CoreState& state, int order, int resultKind, const double* C,
                             EigenCaseResults& res) {
  if (order <= 0) return;
  CongruenceTransform(res.n, 1, order, res.Phi.data(), C, res.W.data(), res.w.data());
  RecordStoreTransferReals(state, res.n, 2, UNIT_MODEL_REAL, resultKind, EIGEN_GENERALISED_DAMPING, 0, 0, 1, order,
                           res.w.data());
}

}  // namespace core
