#include "linalg/VectorKernels.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "Index.h"

namespace core {

using detail::At;
using detail::V;

// Several entries an instruction where the processor has the wider registers: each entry goes
// through the same operations (no fused multiply-add).
[[gnu::target_clones("avx2", "default")]] void CombineVectors(int /*n*/, int i1, int i2, const double* x, double d,
                                                              const double* y, double c, double* z) {
  for (int i = i1; i <= i2; ++i) V(z, i) = c * V(y, i) + d * V(x, i);
}

void CombineThreeVectors(int /*n*/, int i1, int i2, const double* x, double b, const double* y,
                         double c, const double* w, double e, double* z) {
  for (int i = i1; i <= i2; ++i) V(z, i) = c * V(y, i) + b * V(x, i) + e * V(w, i);
}

void AffineUpdateVector(int /*n*/, int i1, int i2, double* x, double c, double d) {
  for (int i = i1; i <= i2; ++i) V(x, i) = c * V(x, i) + d;
}

int SolveSymmetricSystem(int n, int i1, int i2, double* A, double* b) {
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i < j; ++i) At(A, n, i, j) = At(A, n, j, i);
  // A singular system seldom leaves a pivot of exactly 0: the elimination cancels it to rounding
  // of its diagonal, and the solution is then as arbitrary. A pivot that is no more than that
  // counts as a zero one; a solvable system's pivots stay many orders above it.
  constexpr double kCancelled = 1e-12;
  thread_local std::vector<double> diagonal;
  diagonal.clear();
  for (int k = i1; k <= i2; ++k) diagonal.push_back(std::fabs(At(A, n, k, k)));
  auto unusable = [&](int k, double piv) {
    return piv == 0.0 || !std::isfinite(piv) || std::fabs(piv) <= kCancelled * diagonal[static_cast<size_t>(k - i1)];
  };
  int bad = 0;
  for (int k = i1; k < i2; ++k) {
    const double piv = At(A, n, k, k);
    if (unusable(k, piv)) ++bad;
    for (int m = k + 1; m <= i2; ++m) {
      const double t = At(A, n, k, m) / piv;
      V(b, m) -= t * V(b, k);
      for (int j = m; j <= i2; ++j) At(A, n, m, j) -= t * At(A, n, k, j);
    }
  }
  for (int i = i2; i >= i1; --i) {
    const double piv = At(A, n, i, i);
    if (i == i2 && unusable(i, piv)) ++bad;
    double s = V(b, i);
    for (int j = i + 1; j <= i2; ++j) s -= At(A, n, i, j) * V(b, j);
    V(b, i) = s / piv;
  }
  return bad;
}

}  // namespace core
