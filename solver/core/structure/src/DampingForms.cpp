/*
 * Turns damping ratios or coefficients into a damping matrix C, or reads modal ratios back from
 * given matrices. The proportional and Rayleigh forms combine M and K and get zeta from the
 * frequencies alone, without mode shapes. The modal forms go through the congruence Phi' A Phi,
 * whose diagonal lands in the vector w. Divisions by a frequency or modal mass that may be zero
 * pass through one guarded helper, which also keeps the returned count.
 */
#include "structure/DampingForms.h"

#include "linalg/DenseKernels.h"

namespace core {

namespace {
// a / b, or 0.0 with the count raised when b is zero.
double Ratio(double a, double b, int& undefined) {
  if (b == 0.0) {
    ++undefined;
    return 0.0;
  }
  return a / b;
}

// A zero frequency gives 0.0 here, since the beta term vanishes too, and it is counted even when
// alpha is 0.
void RayleighRatios(int n, double alpha, double beta, const double* omega, double* zeta, int& undefined) {
  for (int i = 1; i <= n; ++i) zeta[i - 1] = beta * omega[i - 1] / 2.0 + Ratio(alpha, 2.0 * omega[i - 1], undefined);
}
}  // namespace

int MassProportionalDamping(int ld, int n, double h, const double* omega, const double* M, double* zeta, double* C) {
  int undefined = 0;
  FillVector(ld, 1, n, 0.0, zeta);
  FillMatrix(ld, 1, n, 0.0, C);
  if (n < 1) return 0;
  double w1 = omega[0];
  // The kernel combines two matrices, so M is passed twice and the factor 0.0 drops the second.
  CombineMatrices(ld, 1, n, M, 2.0 * h * w1, M, 0.0, C);
  for (int i = 1; i <= n; ++i) zeta[i - 1] = Ratio(h * w1, omega[i - 1], undefined);
  return undefined;
}

int StiffnessProportionalDamping(int ld, int n, double h, const double* omega, const double* K, double* zeta,
                                 double* C) {
  int undefined = 0;
  FillVector(ld, 1, n, 0.0, zeta);
  FillMatrix(ld, 1, n, 0.0, C);
  if (n < 1) return 0;
  double w1 = omega[0];
  double beta = Ratio(2.0 * h, w1, undefined);
  // This return protects the division by w1 below; C and zeta stay zero and the count is 1, not n.
  if (undefined > 0) return undefined;
  CombineMatrices(ld, 1, n, K, beta, K, 0.0, C);
  for (int i = 1; i <= n; ++i) zeta[i - 1] = h * omega[i - 1] / w1;
  return undefined;
}

int RayleighDampingFromModes(int ld, int n, double h1, double h2, const double* omega, const double* M,
                             const double* K, double* zeta, double* C) {
  int undefined = 0;
  FillVector(ld, 1, n, 0.0, zeta);
  FillMatrix(ld, 1, n, 0.0, C);
  if (n < 1) return 0;
  double w1 = omega[0];
  // With a single mode the first frequency stands in for the second, so the shift below applies.
  double w2 = n >= 2 ? omega[1] : omega[0];
  // Equal frequencies would make the two conditions one; the tiny shift keeps them apart.
  if (w1 == w2) w2 += 1e-10;
  double d = w2 * w2 - w1 * w1;
  // Solves h = alpha / (2 omega) + beta omega / 2 at both modes. With h1 = h2 = 0.05 and
  // frequencies 10 and 30, d = 800, beta = 0.0025 and alpha = 0.75; mode 1 gets back 0.0375 +
  // 0.0125 = 0.05.
  double beta = 2.0 * (h2 * w2 - h1 * w1) / d;
  double alpha = 2.0 * w1 * w2 * (h1 * w2 - h2 * w1) / d;
  CombineMatrices(ld, 1, n, M, alpha, K, beta, C);
  RayleighRatios(n, alpha, beta, omega, zeta, undefined);
  return undefined;
}

int RayleighDampingFromCoefficients(int ld, int n, double alpha, double beta, const double* omega, const double* M,
                                    const double* K, double* zeta, double* C) {
  int undefined = 0;
  FillVector(ld, 1, n, 0.0, zeta);
  FillMatrix(ld, 1, n, 0.0, C);
  if (n < 1) return 0;
  CombineMatrices(ld, 1, n, M, alpha, K, beta, C);
  RayleighRatios(n, alpha, beta, omega, zeta, undefined);
  return undefined;
}

int ModalDampingMatrix(int ld, int n, const double* zeta, const double* omega, const double* M, const double* Phi,
                       double* C, double* W, double* w) {
  int undefined = 0;
  FillMatrix(ld, 1, n, 0.0, C);
  if (n < 1) return 0;
  // C only lends its space here; the last product gives its result.
  CongruenceTransform(ld, 1, n, Phi, M, C, w);  // w := the modal masses
  // Replaces each modal mass in place: ratio 0.05, frequency 10 and mass 2 give 0.5. An undefined
  // mode gets 0.0 and adds no damping.
  for (int i = 1; i <= n; ++i) w[i - 1] = Ratio(2.0 * zeta[i - 1] * omega[i - 1], w[i - 1], undefined);
  MultiplyTransposedMatrix(ld, 1, n, Phi, M, W);  // W := Phi' M
  // The scaling must use w before the next call takes it as work space.
  ScaleMatrixRows(ld, 1, n, w, W);
  PremultiplyMatrix(ld, 1, n, Phi, W, w);  // W := Phi diag Phi' M
  MultiplyMatrices(ld, 1, n, M, W, C);
  return undefined;
}

int WeightedModalDampingRatios(int ld, int n, const double* X, const double* Phi, const double* Z, double* W,
                               double* w, double* zeta) {
  int undefined = 0;
  FillVector(ld, 1, n, 0.0, zeta);
  if (n < 1) return 0;
  CongruenceTransform(ld, 1, n, Phi, Z, W, w);
  // The numerators wait in zeta because the second transform overwrites w.
  for (int i = 1; i <= n; ++i) zeta[i - 1] = w[i - 1];
  CongruenceTransform(ld, 1, n, Phi, X, W, w);
  for (int i = 1; i <= n; ++i) zeta[i - 1] = Ratio(zeta[i - 1], w[i - 1], undefined);
  return undefined;
}

int EquivalentModalDampingRatios(int ld, int n, const double* omega, const double* M, const double* Phi,
                                 const double* C, double* W, double* w, double* zeta) {
  int undefined = 0;
  FillVector(ld, 1, n, 0.0, zeta);
  if (n < 1) return 0;
  CongruenceTransform(ld, 1, n, Phi, C, W, w);
  for (int i = 1; i <= n; ++i) zeta[i - 1] = w[i - 1];
  CongruenceTransform(ld, 1, n, Phi, M, W, w);
  // A zero modal mass and a zero frequency both make this divisor zero, so either one counts the
  // mode as undefined.
  for (int i = 1; i <= n; ++i) zeta[i - 1] = Ratio(zeta[i - 1], 2.0 * w[i - 1] * omega[i - 1], undefined);
  return undefined;
}

}  // namespace core
