#pragma once
// Dense kernels shared by the three solver programs and the element update.
//
// Conventions (every routine here):
// - A matrix is a column-major array of doubles with leading dimension n: element (i, j),
//   counted from 1, lies at A[(j - 1) * n + (i - 1)]. n is the declared row count of the
//   array, never the order of the problem.
// - A vector is indexed from 1: x(i) is x[i - 1].
// - A kernel reads and writes only rows and columns i1 ... i2 (inclusive) of its matrices and
//   positions i1 ... i2 of its vectors; when i2 < i1 nothing is touched.
// - Kernels never allocate; work vectors come from the caller and are indexed like the
//   operands (positions i1 ... i2).
// - The elimination kernels return the number of pivots they met that were zero, not finite,
//   or (Cholesky) not positive, so that a caller can stop on a singular or indefinite matrix
//   instead of carrying infinities on. The arithmetic itself is unchanged.

#include <cstddef>
#include <vector>

namespace core {

// Where the entries of a matrix that are not exactly zero lie, column by column: within block
// i1 ... i2, column j holds them all in rows first[j - i1] ... last[j - i1] (first > last for a
// column of zeros; a NaN is not zero). Worked out once when the matrix is built or rebuilt, it
// lets the products below skip the zeros outside, bit for bit as if they ran over the whole
// block. The room is taken at construction; spans of a block larger than it, or never worked
// out, cover nothing, and the products then run over the whole block.
struct ColumnSpans {
  // The products take the columns eight at a time (from i1), each group over the union of its
  // columns' spans.
  static constexpr int kGroup = 8;
  explicit ColumnSpans(int order = 0)
      : first(std::size_t(order > 0 ? order : 0)),
        last(first.size()),
        groupFirst((first.size() + kGroup - 1) / kGroup),
        groupLast(groupFirst.size()) {}
  // True when the spans describe exactly block i1 ... i2.
  bool Describe(int b1, int b2) const { return valid && b1 == i1 && b2 == i2; }
  // True when every entry of block b1 ... b2 was finite when the spans were worked out on it
  // (whether or not they pay for themselves).
  bool FiniteBlock(int b1, int b2) const { return finite && b1 == i1 && b2 == i2; }

  bool valid = false;
  bool finite = false;
  bool diagonal = false;  // every column k of the block holds row k alone
  // A narrow band: every nonzero entry (i, k) of the block lies within k - above <= i <= k + below,
  // and the band is at most kBand entries wide. The products then go row by row over the band.
  static constexpr int kBand = 5;
  bool banded = false;
  int below = 0, above = 0;
  int i1 = 1, i2 = 0;
  std::vector<int> first, last;
  // Group g (from 0: columns i1 + 8g ... i1 + 8g + 7) holds its nonzero entries in rows
  // groupFirst[g] ... groupLast[g] (first > last for a group of zeros).
  std::vector<int> groupFirst, groupLast;
};

void FillMatrix(int n, int i1, int i2, double value, double* A);
void CopyMatrix(int n, int i1, int i2, const double* A, double* B);
// C := A*B; C must not be A or B.
void MultiplyMatrices(int n, int i1, int i2, const double* A, const double* B, double* C);
// B := A*B column by column through w.
void PremultiplyMatrix(int n, int i1, int i2, const double* A, double* B, double* w);
// B := A'*B column by column through w.
void PremultiplyTransposed(int n, int i1, int i2, const double* A, double* B, double* w);
// C := A'*B.
void MultiplyTransposedMatrix(int n, int i1, int i2, const double* A, const double* B, double* C);
// C := A'*B*A; on return w(i) = C(i, i). B is unchanged.
void CongruenceTransform(int n, int i1, int i2, const double* A, const double* B, double* C,
                         double* w);
// B := A'*B*A in place; on return w(i) = B(i, i).
void CongruenceTransformInPlace(int n, int i1, int i2, const double* A, double* B, double* w);
// C := A*B*A'; w is scratch.
void TransposedCongruenceTransform(int n, int i1, int i2, const double* A, const double* B,
                                   double* C, double* w);
// A(i, j) := x(i)*A(i, j).
void ScaleMatrixRows(int n, int i1, int i2, const double* x, double* A);
// C(i, j) := A(i, j)*x(j).
void ScaleMatrixColumns(int n, int i1, int i2, const double* A, const double* x, double* C);
// A(i, j) := x(i)*A(i, j)*y(j).
void ScaleMatrixBothSides(int n, int i1, int i2, const double* x, double* A, const double* y);
// B := b*B + a*A.
void ScaleAddMatrix(int n, int i1, int i2, const double* A, double a, double* B, double b);
// C := b*B + a*A.
void CombineMatrices(int n, int i1, int i2, const double* A, double a, const double* B, double b,
                     double* C);
// y := A*x. Every y(i) starts at +0 and adds its terms A(i, k)*x(k) one at a time in the order
// of k (eight columns go together over contiguous memory). When y is x, each row instead reads
// the entries of x the rows before it have already replaced.
void MultiplyMatrixVector(int n, int i1, int i2, const double* A, const double* x, double* y);
// Records in `spans` where the nonzero entries of block i1 ... i2 of A lie, when the spans
// leave out at least `minSkipped` entries a column on average: fewer cost more to skip than to
// multiply, and the spans then cover nothing. Records as well whether every entry of the block
// is finite.
void FindColumnSpans(int n, int i1, int i2, const double* A, ColumnSpans& spans,
                     int minSkipped = 8);
// y := A*x over the rows that `spans` gives (spans worked out on A as it is now), with every
// bit of y as MultiplyMatrixVector gives it. y must not be x.
void MultiplyMatrixVector(int n, int i1, int i2, const double* A, const ColumnSpans& spans,
                          const double* x, double* y);
// y := y + A*(c*x): every y(i) adds A(i, k)*(c*x(k)) for k = i1 ... i2 one term at a time in the
// order of k, each factor c*x(k) rounded once; no column is left out for a zero factor. Spans
// that describe the block let the columns skip their zeros, with the same bits, only when no
// y(i) is -0 on entry (the caller's to know). y must not be x.
void AddScaledProduct(int n, int i1, int i2, const double* A, const ColumnSpans* spans, const double* x,
                      double c, double* y);
// True when every entry of block i1 ... i2 of A is finite (true for an empty block).
bool BlockIsFinite(int n, int i1, int i2, const double* A);
// x := A*x. The row sums are parked on A's diagonal: on return A(i, i) holds x(i), the rest of
// A is unchanged.
void MultiplyVectorInPlace(int n, int i1, int i2, double* A, double* x);
// A := inverse of A by Gauss-Jordan elimination without pivot search; det := product of the
// pivots (1.0 for an empty block). Returns the number of zero or non-finite pivots.
int InvertMatrix(int n, int i1, int i2, double* A, double& det);
// B := A, then the same elimination on B; A is unchanged.
int InvertMatrixCopy(int n, int i1, int i2, const double* A, double* B, double& det);
// Given B, the inverse of a matrix A over block i1 ... i2, makes B the inverse of A + E*D*E',
// where E holds the columns of the identity numbered rows[0 ... r - 1] (within the block) and D is
// r x r (column-major, leading dimension r): a change of A in those rows and columns only. By
// the Sherman-Morrison-Woodbury formula, B := B - B*E * (I + D*E'*B*E)^-1 * D * E'*B, in n^2 r
// operations instead of an inversion's n^3; the rounding is not an inversion's. work holds at
// least 2*m*r + 2*r*r + r doubles (m the block's order). Returns the number of zero or non-finite
// pivots of the r x r matrix inverted (B is then left as it was).
int UpdateInverse(int n, int i1, int i2, double* B, int r, const int* rows, const double* D, double* work);
// L := lower Cholesky factor of the symmetric matrix whose lower triangle A holds; the strict
// upper triangle of L is zero. Returns the number of pivots that were not positive or not
// finite.
int CholeskyFactor(int n, int i1, int i2, const double* A, double* L);
// Static condensation of the symmetric 2m x 2m block of W (leading dimension 2n, rows and
// columns i1 ... i1 + 2m - 1, m = i2 - i1 + 1) onto its last m freedoms, written into
// B(i1 ... i2, i1 ... i2). W is overwritten. Returns the number of zero or non-finite pivots.
int CondenseMatrix(int n, int i1, int i2, double* W, double* B);

// The half bandwidth of block i1 ... i2 of A: the largest |i - j| of an entry (i, j) that is not
// zero (a NaN is not zero), 0 for a diagonal or empty block; -1 when the block is not exactly
// symmetric.
int SymmetricBandwidth(int n, int i1, int i2, const double* A);
// The L*D*L' factors of the symmetric band matrix of half bandwidth kd in block i1 ... i2 of A (its
// lower band read), without pivot search, as a Gauss-Jordan inversion of it would pivot. F holds
// them by columns of kd + 1 entries: F[(j - i1)*(kd + 1)] = D(j), F[(j - i1)*(kd + 1) + d] =
// L(j + d, j). Returns the number of pivots D(j) that were zero or not finite.
int FactorSymmetricBand(int n, int i1, int i2, const double* A, int kd, double* F);
// x := A^-1 x for the factors of FactorSymmetricBand (positions i1 ... i2 of x).
void SolveSymmetricBand(int i1, int i2, int kd, const double* F, double* x);

void FillVector(int n, int i1, int i2, double value, double* x);
void ScaleVector(int n, int i1, int i2, double c, double* x);
// y(i) := x(i)*y(i).
void MultiplyVectorElementwise(int n, int i1, int i2, const double* x, double* y);
// z(i) := x(i)*y(i).
void ElementwiseProduct(int n, int i1, int i2, const double* x, const double* y, double* z);
// y(i) := c*y(i) + d*x(i).
void ScaleAddVector(int n, int i1, int i2, const double* x, double d, double* y, double c);
// r := sum of x(i)*y(i) (0.0 for an empty block).
void DotProduct(int n, int i1, int i2, const double* x, const double* y, double& r);
// y(i) := sqrt(x(i)) for positive x(i) (or any x(i) in mode 0); otherwise by mode:
// -1 gives -sqrt(-x(i)), 1 gives sqrt(-x(i)), 2 gives fill, any other mode leaves y(i).
void SignedSquareRootVector(int n, int i1, int i2, const double* x, int mode, double fill,
                            double* y);
// x(i) := 1/x(i); a zero entry gets 1/x in mode 0, fill in mode 1, and stays in other modes.
void ReciprocalVectorInPlace(int n, int i1, int i2, double* x, int mode, double fill);
// y(i) := 1/x(i) with the same zero rule; x is never modified.
void ReciprocalVector(int n, int i1, int i2, const double* x, int mode, double fill, double* y);

double EvaluateQuintic(double c0, double c1, double c2, double c3, double c4, double c5, double x);
// The quintic plus c*x^e (real power).
double EvaluateQuinticPlusPower(double c0, double c1, double c2, double c3, double c4, double c5,
                                double c, double e, double x);

}  // namespace core
