#pragma once
// Solvers of the standard symmetric eigenproblem A*y = lambda*y over an index block
// (conventions as in DenseKernels.h).
//
// Tolerance argument q: on entry the tolerance is 1/q; on return the achieved precision, the
// reciprocal of the final error measure rounded to the nearest integer, capped at
// kPrecisionCap when the measure is below 1e-9 (0 when the measure is not finite).
// Iteration argument r: on entry the iteration limit, on return the iterations used.
// flag: 0 on success, 1 when an iteration limit stopped a search.

#include <cstdint>

namespace core {

inline constexpr std::int32_t kPrecisionCap = 1000000000;

// Achieved-precision value of an error measure: the rounded reciprocal, kPrecisionCap below
// 1e-9, 0 for a measure that is not finite.
std::int32_t AchievedPrecision(double measure);

// Reduces the symmetric A (lower triangle used) to the tridiagonal matrix d, e (e(k) couples
// rows k and k + 1). The reflection of column k stays in A(k + 1 ... i2, k) with 1/H in w(k);
// u, p, q are work vectors.
void TridiagonalizeHouseholder(int n, int i1, int i2, double* A, double* d, double* e, double* w,
                               double* u, double* p, double* q);

// Eigenvalues of the tridiagonal matrix by Sturm-sequence bisection, largest first for
// dir >= 0, smallest first for dir < 0. Every value lies on the near side of its eigenvalue
// (below it for largest first). e(i2) is set to 0.0; e2 is a work vector.
void BisectEigenvalues(int n, int i1, int i2, const double* d, double* e, std::int32_t& q,
                       std::int32_t& r, int dir, double* lambda, std::int16_t& flag, double* e2);

// Eigenvectors of the tridiagonal matrix for the eigenvalues lambda (in the order given) by
// inverse iteration, back-transformed with the reflections left in A and w, of unit length,
// in the columns of V. t1 ... t4 and m are work vectors, f a work vector of 16-bit integers.
void InverseIterationVectors(int n, int i1, int i2, const double* d, const double* e,
                             const double* A, const double* w, const double* lambda, double* V,
                             double* t1, double* t2, double* t3, double* t4, double* m,
                             std::int16_t* f);

// Classical Jacobi method (rotation on the largest off-diagonal element). Eigenvalues by
// index (unsorted) into lambda, eigenvectors into the columns of V; A is overwritten.
void JacobiEigen(int n, int i1, int i2, double* A, std::int32_t& q, std::int32_t& r,
                 double* lambda, double* V, std::int16_t& flag);

}  // namespace core
