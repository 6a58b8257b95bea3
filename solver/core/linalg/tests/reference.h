/*
 * Places a test block i1..i2 inside a larger square array and fills the rest with a chosen value.
 * Solvers get the whole array through data(), while Block cuts out the dense copy that LAPACK
 * takes. Each random builder seeds its own generator, so equal arguments repeat the same matrix
 * within a build.
 */
#pragma once
// Test helpers: 1-based matrices with a leading dimension, seeded random matrices, and the
// reference LAPACK/BLAS routines the results are compared with where LAPACK is present.

#include <cmath>
#include <random>
#include <vector>

#ifdef SUITE_HAVE_LAPACK
extern "C" {
// These follow the Fortran convention: every argument goes by pointer, even sizes, and matrices
// are column-major.
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dpotri_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dposv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, double* b,
            const int* ldb, int* info);
void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a,
            const int* lda, double* b, const int* ldb, double* w, double* work, const int* lwork,
            int* info);
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
            double* work, const int* lwork, int* info);
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
}
#endif

namespace testref {

// Storage is column-major: with n = 5, element (2, 3) sits at 2*5 + 1 = 11. Indices aren't
// range-checked.
struct Mat {
  int n;  // leading dimension
  std::vector<double> a;
  explicit Mat(int ld, double fill = 0.0) : n(ld), a(static_cast<size_t>(ld) * ld, fill) {}
  double& operator()(int i, int j) { return a[static_cast<size_t>(j - 1) * n + (i - 1)]; }
  double operator()(int i, int j) const { return a[static_cast<size_t>(j - 1) * n + (i - 1)]; }
  double* data() { return a.data(); }
  const double* data() const { return a.data(); }
};

// Dense copy of block i1..i2 of A as an order-N column-major array for LAPACK.
inline std::vector<double> Block(const Mat& A, int i1, int i2) {
  // For block 2..4, N is 3 and A(4, 3) lands at 1*3 + 2 = 5, so LAPACK can use N as its leading
  // dimension.
  const int N = i2 - i1 + 1;
  std::vector<double> b(static_cast<size_t>(N) * N);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) b[static_cast<size_t>(j) * N + i] = A(i1 + i, i1 + j);
  return b;
}

// Random symmetric positive definite block i1..i2 (both triangles), the rest filled with
// `outside`.
inline Mat RandomSpd(int ld, int i1, int i2, unsigned seed, double outside = 0.0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const int N = i2 - i1 + 1;
  std::vector<double> G(static_cast<size_t>(N) * N);
  for (auto& g : G) g = u(gen);
  Mat A(ld, outside);
  for (int j = 0; j < N; ++j) {
    for (int i = 0; i < N; ++i) {
      double s = 0.0;
      for (int k = 0; k < N; ++k) s += G[static_cast<size_t>(k) * N + i] * G[static_cast<size_t>(k) * N + j];
      // The sum is G*G', which has no negative eigenvalues. Adding N to the diagonal lifts them
      // all to at least N, apart from rounding, so the block is well away from singular.
      A(i1 + i, i1 + j) = s + (i == j ? N : 0.0);
    }
  }
  return A;
}

// The two triangles are drawn independently, so a caller that needs symmetry must mirror one
// itself.
inline Mat RandomGeneral(int ld, int i1, int i2, unsigned seed, double outside = 0.0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Mat A(ld, outside);
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) A(i, j) = u(gen);
  return A;
}

// Entries outside the block don't count, and an empty range gives 0.
inline double MaxAbsDiffBlock(const Mat& A, const Mat& B, int i1, int i2) {
  double m = 0.0;
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) m = std::fmax(m, std::fabs(A(i, j) - B(i, j)));
  return m;
}

}  // namespace testref
