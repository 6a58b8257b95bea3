#pragma once
#include <cstddef>

// Element access with the indices counted from 1, column-major with leading dimension n.
namespace core::detail {

inline std::ptrdiff_t Pos(int n, int i, int j) {
  return static_cast<std::ptrdiff_t>(j - 1) * n + (i - 1);
}
inline double& At(double* A, int n, int i, int j) { return A[Pos(n, i, j)]; }
inline double At(const double* A, int n, int i, int j) { return A[Pos(n, i, j)]; }
inline double& V(double* x, int i) { return x[i - 1]; }
inline double V(const double* x, int i) { return x[i - 1]; }

}  // namespace core::detail
