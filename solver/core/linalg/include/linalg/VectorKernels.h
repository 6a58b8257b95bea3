#pragma once
// Vector kernels that the integrators share with the element update, and the symmetric
// solver of small element systems. Conventions as in DenseKernels.h.

namespace core {

// z(i) := c*y(i) + d*x(i).
void CombineVectors(int n, int i1, int i2, const double* x, double d, const double* y, double c,
                    double* z);
// z(i) := c*y(i) + b*x(i) + e*w(i).
void CombineThreeVectors(int n, int i1, int i2, const double* x, double b, const double* y,
                         double c, const double* w, double e, double* z);
// x(i) := c*x(i) + d.
void AffineUpdateVector(int n, int i1, int i2, double* x, double c, double d);
// Solves A*x = b in place for a symmetric A given by its lower triangle: elimination without
// pivot search, then back substitution; b becomes x and A is overwritten. Returns the number
// of pivots met that are zero, non-finite or cancelled to rounding of their diagonal entry (the
// solution is then not usable).
int SolveSymmetricSystem(int n, int i1, int i2, double* A, double* b);

}  // namespace core
