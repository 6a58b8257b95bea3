#pragma once
// The damping forms that the damping assembly chooses from. Every routine works over rows and
// columns 1..n of matrices with leading dimension ld, clears its outputs first, and indexes
// the vectors (circular frequencies omega, ratios zeta) from 1 at [i - 1].
//
// A ratio whose divisor is zero (a zero circular frequency or a zero modal mass) is given as
// 0.0: such a mode has no defined damping ratio, and an infinity would spread into every
// stored result. The returned count says how many ratios or terms were undefined.

namespace core {

// C := 2 h omega1 M; zeta(i) := h omega1 / omega(i).
int MassProportionalDamping(int ld, int n, double h, const double* omega, const double* M, double* zeta, double* C);
// C := (2 h / omega1) K; zeta(i) := h omega(i) / omega1. A zero omega1 leaves C zero.
int StiffnessProportionalDamping(int ld, int n, double h, const double* omega, const double* K, double* zeta,
                                 double* C);
// Rayleigh damping alpha M + beta K that gives h1 at mode 1 and h2 at mode 2.
int RayleighDampingFromModes(int ld, int n, double h1, double h2, const double* omega, const double* M,
                             const double* K, double* zeta, double* C);
// C := alpha M + beta K.
int RayleighDampingFromCoefficients(int ld, int n, double alpha, double beta, const double* omega, const double* M,
                                    const double* K, double* zeta, double* C);
// C := M Phi diag(2 zeta(i) omega(i) / m(i)) Phi' M with m(i) = phi_i' M phi_i. W and w are
// work space (n x n, n).
int ModalDampingMatrix(int ld, int n, const double* zeta, const double* omega, const double* M, const double* Phi,
                       double* C, double* W, double* w);
// zeta(i) := (phi_i' Z phi_i) / (phi_i' X phi_i).
int WeightedModalDampingRatios(int ld, int n, const double* X, const double* Phi, const double* Z, double* W,
                               double* w, double* zeta);
// zeta(i) := (phi_i' C phi_i) / (2 m(i) omega(i)); C is not changed.
int EquivalentModalDampingRatios(int ld, int n, const double* omega, const double* M, const double* Phi,
                                 const double* C, double* W, double* w, double* zeta);

}  // namespace core
