#pragma once
// One time step of the equations of motion M*a + Fd + Fs = -M*g (a relative to the ground),
// by modal superposition or by direct integration, and the preparation of each method after a
// rebuild of the structure matrices. Conventions as in linalg/DenseKernels.h: column-major
// matrices with leading dimension n, vectors and indices counted from 1, blocks i1 ... i2.
// No step allocates; every matrix, vector and work vector comes from the caller, and a rebuild
// only grows the room an EffectiveBand keeps.

#include <string>
#include <vector>

#include "linalg/DenseKernels.h"

namespace dynamics {

// beta of the Newmark method: 1/code, and 0.0 for code -1.
double NewmarkBeta(int integratorCode);

// Checks the option words that choose the integrator (AnalysisKind, IntegratorCode,
// AddedDampingSwitch, NewmarkForm). Returns an empty text when a step routine exists for the
// combination, otherwise the reason; a combination without a step routine would integrate
// nothing and write zeros as a result, and beta 0 with the displacement form divides by zero.
std::string CheckIntegratorOptions(int analysisKind, int integratorCode, int addedDamping,
                                   int newmarkForm);

// Work vectors of a step (each of n entries); only as many as the routine needs are used.
struct StepWork {
  double* w[8] = {};
};

// Where the nonzero entries of the step's matrices lie (worked out when they are built); a
// missing entry means the matrix is taken as full. The steps give the same bits either way.
struct StepMatrixSpans {
  const core::ColumnSpans* M = nullptr;
  const core::ColumnSpans* C = nullptr;
  const core::ColumnSpans* K = nullptr;
  const core::ColumnSpans* Cd = nullptr;
  const core::ColumnSpans* S = nullptr;
  const core::ColumnSpans* P = nullptr;  // Runge-Kutta's M^-1 C
  const core::ColumnSpans* Q = nullptr;  // and M^-1 K
};

// The Newmark effective matrix as L*D*L' factors where it is a band narrow enough to pay: the
// step then solves with them, in proportion to the band, instead of multiplying by the full
// inverse, and a rebuild factors the band instead of inverting the whole. The room for the
// factors is taken once; order 0 means S holds the inverse as before. While the factors are
// those of S's block, S holds the effective matrix itself: apply its inverse through
// ApplyEffectiveInverse, never by multiplying with S.
struct EffectiveBand {
  explicit EffectiveBand(int maxOrder = 0);
  // True when a block of this order and half bandwidth goes as a band: large enough for the
  // rounding of a solve to be taken for the inverse's product, and at most a quarter of it wide.
  static bool Pays(int order, int kd) { return order >= kMinOrder && kd >= 0 && 4 * kd <= order; }
  static constexpr int kMinOrder = 16;
  int order = 0;
  int kd = 0;
  std::vector<double> factors;

  // Where the matrix is not a band that pays, S holds its inverse. Between two rebuilds of the
  // same block a yielding storey or member changes the effective matrix in a few rows and
  // columns only: a rebuild then updates the inverse it has (n^2 operations a changed row)
  // instead of inverting again (n^3), and checks the result on a trial vector; it inverts anew
  // when more than a quarter of the rows changed, when the rows changed since the last inversion
  // reach the order, or when the check fails. `formed` holds the effective matrix that S's
  // inverse is of and `inverse` a copy of it, both taken at the first dense rebuild of a block of
  // at least kMinOrder. ForgetInverse makes the next rebuild invert anew: a case starts from an
  // inversion, so that its figures do not depend on the cases run before it.
  void ForgetInverse() { inverseOrder = 0; }
  int inverseOrder = 0, inverseFirst = 0, rowsSinceInversion = 0;
  int inversions = 0, updates = 0;  // counted over the run
  std::vector<double> formed, inverse, updateWork;
  std::vector<int> changedRows;
  std::vector<unsigned char> changedMarks;
};

// y := S^-1 x over the block (y not x): a solve with the band's factors where they are S's,
// the product with S (the inverse, with its spans when given) otherwise.
void ApplyEffectiveInverse(int n, int i1, int i2, const double* S, const core::ColumnSpans* spans,
                           const EffectiveBand* band, const double* x, double* y);

// --- preparation -----------------------------------------------------------------------
// s*(j) := 1 + dt*C*(j)/M*(j)/2 + beta*dt^2*K*(j)/M*(j). Returns the number of modes whose
// generalised mass is not positive and finite or whose divisor is zero or not finite.
int ModalNewmarkCoefficients(int n, int i1, int i2, int integratorCode, double dt,
                             const double* mStar, const double* cStar, const double* kStar,
                             double* sStar);
// The effective matrices, inverted into S, or, given `band` and a band that pays, left in S and
// factored into `band`. Each returns the number of zero or non-finite pivots plus 1 when the
// inverse (or the factors) hold a non-finite entry: 0 means S is usable.
int NewmarkEffectiveMass(int n, int i1, int i2, int integratorCode, double dt, const double* M, const double* C,
                         const double* K, double* S, EffectiveBand* band = nullptr);
int NewmarkEffectiveStiffness(int n, int i1, int i2, int integratorCode, double dt, const double* M, const double* C,
                              const double* K, double* S, EffectiveBand* band = nullptr);
int NewmarkEffectiveMassWithDevices(int n, int i1, int i2, int integratorCode, double dt, const double* M,
                                    const double* C, const double* K, const double* Cd, double* S,
                                    EffectiveBand* band = nullptr);
// Runge-Kutta: S := M^-1, P := S*C, Q := S*K. Same result convention.
int RungeKuttaPreparation(int n, int i1, int i2, const double* M, const double* C,
                          const double* K, double* S, double* P, double* Q);

// --- steps -----------------------------------------------------------------------------
// The Newmark steps solve with `band` where it holds the factors of S's block, and multiply by
// S (the inverse) otherwise.
void ModalRungeKuttaStep(int n, int i1, int i2, double dt, double aXp, double aYp, double aRp,
                         double aX, double aY, double aR, const double* bX, const double* bY,
                         const double* bR, const double* mStar, const double* cStar,
                         const double* kStar, double* qa, double* qv, double* q);
void ModalNewmarkStep(int n, int i1, int i2, int integratorCode, double dt, double aX, double aY,
                      double aR, const double* bX, const double* bY, const double* bR,
                      const double* mStar, const double* cStar, const double* kStar,
                      const double* sStar, double* qa, double* qv, double* q);
// z(i) := sum over j = 1 ... m of Phi(i, j)*y(j).
void ModalToPhysical(int n, int i1, int i2, int m, const double* Phi, const double* y, double* z);

// g1, g: load vectors at the start and at the end of the step. The classical fourth-order
// Runge-Kutta method on the total state, whose stages feel Fd and Fs as the step found them
// (the elements' own forces after a rebuild) plus C and K times the stage's increments.
void DirectRungeKuttaStep(int n, int i1, int i2, double dt, const double* g1, const double* g, const double* S,
                          const double* P, const double* Q, const double* a, const double* v, const double* Fd,
                          const double* Fs, double* da, double* dv, double* dx, StepWork& work,
                          const StepMatrixSpans& spans = {});
void NewmarkAccelerationStep(int n, int i1, int i2, int integratorCode, double dt, const double* g, const double* M,
                             const double* C, const double* K, const double* S, const double* a, const double* v,
                             const double* Fd, const double* Fs, double* da, double* dv, double* dx, StepWork& work,
                             const StepMatrixSpans& spans = {}, const EffectiveBand* band = nullptr);
void NewmarkDisplacementStep(int n, int i1, int i2, int integratorCode, double dt, const double* g, const double* M,
                             const double* C, const double* S, const double* a, const double* v, const double* Fd,
                             const double* Fs, double* da, double* dv, double* dx, StepWork& work,
                             const StepMatrixSpans& spans = {}, const EffectiveBand* band = nullptr);
void NewmarkDeviceStep(int n, int i1, int i2, int integratorCode, double dt, const double* g, const double* M,
                       const double* C, const double* K, const double* Cd, const double* S, const double* a,
                       const double* v, const double* Fd, const double* Fs, const double* D3, const double* D4,
                       const double* D2, double* da, double* dv, double* dx, StepWork& work,
                       const StepMatrixSpans& spans = {}, const EffectiveBand* band = nullptr);

}  // namespace dynamics
