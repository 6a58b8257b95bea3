#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "reference.h"
#include "linalg/DenseKernels.h"

using namespace core;
using testref::Mat;

namespace {

constexpr double kSentinel = 777.0;

#ifdef SUITE_HAVE_LAPACK
// C := op(A)*op(B) over the block by the reference BLAS.
Mat Gemm(const Mat& A, bool ta, const Mat& B, bool tb, int i1, int i2) {
  const int N = i2 - i1 + 1;
  auto a = testref::Block(A, i1, i2);
  auto b = testref::Block(B, i1, i2);
  std::vector<double> c(static_cast<size_t>(N) * N);
  const double one = 1.0, zero = 0.0;
  const char cta = ta ? 'T' : 'N', ctb = tb ? 'T' : 'N';
  dgemm_(&cta, &ctb, &N, &N, &N, &one, a.data(), &N, b.data(), &N, &zero, c.data(), &N);
  Mat C(A.n, kSentinel);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) C(i1 + i, i1 + j) = c[static_cast<size_t>(j) * N + i];
  return C;
}
#endif  // SUITE_HAVE_LAPACK

struct Operands {
  Mat A, B, C;
  std::vector<double> x, y, z, w;
  explicit Operands(int ld, int i1, int i2)
      : A(testref::RandomGeneral(ld, i1, i2, 11, kSentinel)),
        B(testref::RandomGeneral(ld, i1, i2, 12, kSentinel)),
        C(ld, kSentinel),
        x(ld, kSentinel), y(ld, kSentinel), z(ld, kSentinel), w(ld, kSentinel) {
    for (int i = i1; i <= i2; ++i) {
      x[i - 1] = 0.5 + i;
      y[i - 1] = 1.5 - i;
      z[i - 1] = 2.0;
    }
  }
};

bool OutsideUntouched(const Mat& M, int i1, int i2) {
  for (int j = 1; j <= M.n; ++j)
    for (int i = 1; i <= M.n; ++i) {
      const bool inside = i >= i1 && i <= i2 && j >= i1 && j <= i2;
      if (!inside && M(i, j) != kSentinel) return false;
    }
  return true;
}

bool OutsideUntouched(const std::vector<double>& v, int i1, int i2) {
  for (int i = 1; i <= static_cast<int>(v.size()); ++i)
    if ((i < i1 || i > i2) && v[i - 1] != kSentinel) return false;
  return true;
}

// Rows i1..i2 of A x (from +0) and of y0 + A (c x), each row's terms added in column order.
void RowSums(const Mat& A, const std::vector<double>& x, const std::vector<double>& y0, double c, int i1, int i2,
             std::vector<double>& product, std::vector<double>& sum) {
  for (int i = i1; i <= i2; ++i) {
    double p = 0.0, q = y0[size_t(i - 1)];
    for (int k = i1; k <= i2; ++k) {
      p += A(i, k) * x[size_t(k - 1)];
      q += A(i, k) * (c * x[size_t(k - 1)]);
    }
    product[size_t(i - 1)] = p;
    sum[size_t(i - 1)] = q;
  }
}
}  // namespace

// Every kernel must keep to rows and columns i1..i2 of its operands.
TEST(DenseKernels, TouchOnlyTheIndexBlock) {
  const int ld = 7, i1 = 2, i2 = 5;
  using Fn = std::function<void(Operands&)>;
  const std::vector<std::pair<std::string, Fn>> cases = {
      {"FillMatrix", [&](Operands& o) { FillMatrix(ld, i1, i2, 3.0, o.A.data()); }},
      {"CopyMatrix", [&](Operands& o) { CopyMatrix(ld, i1, i2, o.A.data(), o.C.data()); }},
      {"MultiplyMatrices", [&](Operands& o) { MultiplyMatrices(ld, i1, i2, o.A.data(), o.B.data(), o.C.data()); }},
      {"PremultiplyMatrix", [&](Operands& o) { PremultiplyMatrix(ld, i1, i2, o.A.data(), o.B.data(), o.w.data()); }},
      {"PremultiplyTransposed", [&](Operands& o) { PremultiplyTransposed(ld, i1, i2, o.A.data(), o.B.data(), o.w.data()); }},
      {"MultiplyTransposedMatrix", [&](Operands& o) { MultiplyTransposedMatrix(ld, i1, i2, o.A.data(), o.B.data(), o.C.data()); }},
      {"CongruenceTransform", [&](Operands& o) { CongruenceTransform(ld, i1, i2, o.A.data(), o.B.data(), o.C.data(), o.w.data()); }},
      {"CongruenceTransformInPlace", [&](Operands& o) { CongruenceTransformInPlace(ld, i1, i2, o.A.data(), o.B.data(), o.w.data()); }},
      {"TransposedCongruenceTransform", [&](Operands& o) { TransposedCongruenceTransform(ld, i1, i2, o.A.data(), o.B.data(), o.C.data(), o.w.data()); }},
      {"ScaleMatrixRows", [&](Operands& o) { ScaleMatrixRows(ld, i1, i2, o.x.data(), o.A.data()); }},
      {"ScaleMatrixColumns", [&](Operands& o) { ScaleMatrixColumns(ld, i1, i2, o.A.data(), o.x.data(), o.C.data()); }},
      {"ScaleMatrixBothSides", [&](Operands& o) { ScaleMatrixBothSides(ld, i1, i2, o.x.data(), o.A.data(), o.y.data()); }},
      {"ScaleAddMatrix", [&](Operands& o) { ScaleAddMatrix(ld, i1, i2, o.A.data(), 2.0, o.B.data(), 3.0); }},
      {"CombineMatrices", [&](Operands& o) { CombineMatrices(ld, i1, i2, o.A.data(), 2.0, o.B.data(), 3.0, o.C.data()); }},
      {"MultiplyMatrixVector", [&](Operands& o) { MultiplyMatrixVector(ld, i1, i2, o.A.data(), o.x.data(), o.y.data()); }},
      {"MultiplyVectorInPlace", [&](Operands& o) { MultiplyVectorInPlace(ld, i1, i2, o.A.data(), o.x.data()); }},
      {"InvertMatrix", [&](Operands& o) { double det; InvertMatrix(ld, i1, i2, o.A.data(), det); }},
      {"InvertMatrixCopy", [&](Operands& o) { double det; InvertMatrixCopy(ld, i1, i2, o.A.data(), o.C.data(), det); }},
      {"CholeskyFactor", [&](Operands& o) {
         o.A = testref::RandomSpd(ld, i1, i2, 5, kSentinel);
         CholeskyFactor(ld, i1, i2, o.A.data(), o.C.data()); }},
      {"FillVector", [&](Operands& o) { FillVector(ld, i1, i2, 1.0, o.x.data()); }},
      {"ScaleVector", [&](Operands& o) { ScaleVector(ld, i1, i2, 2.0, o.x.data()); }},
      {"MultiplyVectorElementwise", [&](Operands& o) { MultiplyVectorElementwise(ld, i1, i2, o.x.data(), o.y.data()); }},
      {"ElementwiseProduct", [&](Operands& o) { ElementwiseProduct(ld, i1, i2, o.x.data(), o.y.data(), o.z.data()); }},
      {"ScaleAddVector", [&](Operands& o) { ScaleAddVector(ld, i1, i2, o.x.data(), 2.0, o.y.data(), 3.0); }},
      {"SignedSquareRootVector", [&](Operands& o) { SignedSquareRootVector(ld, i1, i2, o.y.data(), -1, 0.0, o.z.data()); }},
      {"ReciprocalVectorInPlace", [&](Operands& o) { ReciprocalVectorInPlace(ld, i1, i2, o.x.data(), 1, 0.0); }},
      {"ReciprocalVector", [&](Operands& o) { ReciprocalVector(ld, i1, i2, o.x.data(), 1, 0.0, o.z.data()); }},
  };
  for (const auto& [name, fn] : cases) {
    Operands o(ld, i1, i2);
    fn(o);
    EXPECT_TRUE(OutsideUntouched(o.A, i1, i2)) << name << " A";
    EXPECT_TRUE(OutsideUntouched(o.B, i1, i2)) << name << " B";
    EXPECT_TRUE(OutsideUntouched(o.C, i1, i2)) << name << " C";
    EXPECT_TRUE(OutsideUntouched(o.x, i1, i2)) << name << " x";
    EXPECT_TRUE(OutsideUntouched(o.y, i1, i2)) << name << " y";
    EXPECT_TRUE(OutsideUntouched(o.z, i1, i2)) << name << " z";
    EXPECT_TRUE(OutsideUntouched(o.w, i1, i2)) << name << " w";
  }
}

TEST(DenseKernels, EmptyBlockTouchesNothingAndSetsStartValues) {
  Operands o(4, 1, 4);
  const Operands before = o;
  double det = -5.0, r = -5.0;
  EXPECT_EQ(InvertMatrix(4, 3, 2, o.A.data(), det), 0);
  EXPECT_EQ(det, 1.0);
  DotProduct(4, 3, 2, o.x.data(), o.y.data(), r);
  EXPECT_EQ(r, 0.0);
  FillMatrix(4, 3, 2, 9.0, o.A.data());
  CongruenceTransformInPlace(4, 3, 2, o.B.data(), o.A.data(), o.w.data());
  EXPECT_EQ(CondenseMatrix(4, 3, 2, o.A.data(), o.B.data()), 0);
  EXPECT_EQ(o.A.a, before.A.a);
  EXPECT_EQ(o.B.a, before.B.a);
  EXPECT_EQ(o.w, before.w);
}

#ifdef SUITE_HAVE_LAPACK
// Products and congruence transformations against the reference BLAS on an inner block.
TEST(DenseKernels, ProductsMatchReference) {
  const int ld = 9, i1 = 3, i2 = 8;
  const Mat A0 = testref::RandomGeneral(ld, i1, i2, 21, kSentinel);
  const Mat B0 = testref::RandomGeneral(ld, i1, i2, 22, kSentinel);
  const Mat AB = Gemm(A0, false, B0, false, i1, i2);
  const Mat AtB = Gemm(A0, true, B0, false, i1, i2);
  const Mat AtBA = Gemm(AtB, false, A0, false, i1, i2);
  const Mat ABAt = Gemm(AB, false, A0, true, i1, i2);
  std::vector<double> w(ld, kSentinel);
  struct Case {
    std::string name;
    std::function<Mat()> run;
    const Mat* expected;
    bool diagInW;
  };
  const std::vector<Case> cases = {
      {"MultiplyMatrices", [&] { Mat C(ld, kSentinel); MultiplyMatrices(ld, i1, i2, A0.data(), B0.data(), C.data()); return C; }, &AB, false},
      {"PremultiplyMatrix", [&] { Mat B = B0; PremultiplyMatrix(ld, i1, i2, A0.data(), B.data(), w.data()); return B; }, &AB, false},
      {"PremultiplyTransposed", [&] { Mat B = B0; PremultiplyTransposed(ld, i1, i2, A0.data(), B.data(), w.data()); return B; }, &AtB, false},
      {"MultiplyTransposedMatrix", [&] { Mat C(ld, kSentinel); MultiplyTransposedMatrix(ld, i1, i2, A0.data(), B0.data(), C.data()); return C; }, &AtB, false},
      {"CongruenceTransform", [&] { Mat C(ld, kSentinel); Mat B = B0; CongruenceTransform(ld, i1, i2, A0.data(), B.data(), C.data(), w.data());
                                     EXPECT_EQ(B.a, B0.a); return C; }, &AtBA, true},
      {"CongruenceTransformInPlace", [&] { Mat B = B0; CongruenceTransformInPlace(ld, i1, i2, A0.data(), B.data(), w.data()); return B; }, &AtBA, true},
      {"TransposedCongruenceTransform", [&] { Mat C(ld, kSentinel); TransposedCongruenceTransform(ld, i1, i2, A0.data(), B0.data(), C.data(), w.data()); return C; }, &ABAt, false},
  };
  for (const auto& c : cases) {
    const Mat got = c.run();
    EXPECT_LT(testref::MaxAbsDiffBlock(got, *c.expected, i1, i2), 1e-12) << c.name;
    if (c.diagInW) {
      for (int i = i1; i <= i2; ++i) EXPECT_EQ(w[i - 1], got(i, i)) << c.name << " w(" << i << ")";
    }
  }
}
#endif  // SUITE_HAVE_LAPACK

TEST(DenseKernels, ScalingsAndCombinations) {
  const int ld = 3;
  Mat A(ld), B(ld);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      A(i, j) = 10 * i + j;
      B(i, j) = i - j;
    }
  const std::vector<double> x = {1, 2, 3}, y = {-1, 0, 2};
  Mat R = A;
  ScaleMatrixRows(ld, 1, 3, x.data(), R.data());
  EXPECT_EQ(R(3, 2), 3 * 32.0);
  Mat C(ld);
  ScaleMatrixColumns(ld, 1, 3, A.data(), x.data(), C.data());
  EXPECT_EQ(C(1, 3), 13.0 * 3);
  R = A;
  ScaleMatrixBothSides(ld, 1, 3, x.data(), R.data(), y.data());
  EXPECT_EQ(R(2, 3), 2 * 23.0 * 2);
  EXPECT_EQ(R(2, 2), 0.0);
  R = B;
  ScaleAddMatrix(ld, 1, 3, A.data(), 2.0, R.data(), -1.0);  // B := -B + 2A
  EXPECT_EQ(R(3, 1), -2.0 + 2 * 31.0);
  CombineMatrices(ld, 1, 3, A.data(), 0.5, B.data(), 4.0, C.data());
  EXPECT_EQ(C(1, 2), 4.0 * -1 + 0.5 * 12.0);
  std::vector<double> v(3);
  MultiplyMatrixVector(ld, 1, 3, A.data(), x.data(), v.data());
  EXPECT_EQ(v[1], 21 + 2 * 22 + 3 * 23.0);
}

TEST(DenseKernels, MultiplyVectorInPlaceParksResultOnDiagonal) {
  Mat A(2);
  A(1, 1) = 1;
  A(1, 2) = 2;
  A(2, 1) = 3;
  A(2, 2) = 4;
  std::vector<double> x = {1, 1};
  MultiplyVectorInPlace(2, 1, 2, A.data(), x.data());
  EXPECT_EQ(x, (std::vector<double>{3, 7}));
  EXPECT_EQ(A.a, (std::vector<double>{3, 3, 2, 7}));
}

TEST(DenseKernels, CongruenceWithPermutationSwapsFreedoms) {
  Mat P(2), B(2);
  P(1, 2) = 1;
  P(2, 1) = 1;
  B(1, 1) = 5;
  B(1, 2) = 1;
  B(2, 1) = 2;
  B(2, 2) = 9;
  std::vector<double> w(2);
  CongruenceTransformInPlace(2, 1, 2, P.data(), B.data(), w.data());
  EXPECT_EQ(B.a, (std::vector<double>{9, 1, 2, 5}));
  EXPECT_EQ(w, (std::vector<double>{9, 5}));
}

#ifdef SUITE_HAVE_LAPACK
// Inverse, determinant and Cholesky factor against LAPACK on random SPD blocks, with the
// block away from the array's first row and garbage in the unused triangle.
TEST(DenseKernels, InverseAndCholeskyMatchLapack) {
  struct Case {
    int ld, i1, i2;
    unsigned seed;
  };
  for (const Case c : {Case{1, 1, 1, 1}, Case{6, 2, 5, 2}, Case{40, 4, 33, 3}, Case{215, 1, 215, 4}}) {
    const int N = c.i2 - c.i1 + 1;
    const Mat A = testref::RandomSpd(c.ld, c.i1, c.i2, c.seed);
    auto ref = testref::Block(A, c.i1, c.i2);
    int info = 0;
    dpotrf_("L", &N, ref.data(), &N, &info);
    ASSERT_EQ(info, 0);
    double logdet = 0.0;
    for (int i = 0; i < N; ++i) logdet += 2.0 * std::log(ref[static_cast<size_t>(i) * N + i]);

    // Cholesky reads only the lower triangle.
    Mat Aup = A;
    for (int j = c.i1; j <= c.i2; ++j)
      for (int i = c.i1; i < j; ++i) Aup(i, j) = 1e6;
    Mat L(c.ld, -3.0);
    EXPECT_EQ(CholeskyFactor(c.ld, c.i1, c.i2, Aup.data(), L.data()), 0);
    double err = 0.0;
    for (int j = 0; j < N; ++j)
      for (int i = 0; i < N; ++i) {
        const double want = i >= j ? ref[static_cast<size_t>(j) * N + i] : 0.0;
        err = std::fmax(err, std::fabs(L(c.i1 + i, c.i1 + j) - want));
      }
    EXPECT_LT(err, 1e-10) << "Cholesky order " << N;

    dpotri_("L", &N, ref.data(), &N, &info);
    ASSERT_EQ(info, 0);
    Mat B(c.ld, -3.0);
    double det = 0.0;
    EXPECT_EQ(InvertMatrixCopy(c.ld, c.i1, c.i2, A.data(), B.data(), det), 0);
    Mat Ainv = A;
    double det2 = 0.0;
    EXPECT_EQ(InvertMatrix(c.ld, c.i1, c.i2, Ainv.data(), det2), 0);
    EXPECT_EQ(testref::MaxAbsDiffBlock(Ainv, B, c.i1, c.i2), 0.0);
    err = 0.0;
    for (int j = 0; j < N; ++j)
      for (int i = 0; i < N; ++i) {
        const double want = ref[static_cast<size_t>(std::min(i, j)) * N + std::max(i, j)];
        err = std::fmax(err, std::fabs(B(c.i1 + i, c.i1 + j) - want));
      }
    EXPECT_LT(err, 1e-10) << "inverse order " << N;
    if (logdet < 700.0) {  // the product of the pivots overflows beyond
      EXPECT_NEAR(std::log(det), logdet, 1e-9 * std::fabs(logdet) + 1e-12) << "det order " << N;
    }
  }
}
#endif  // SUITE_HAVE_LAPACK

#ifdef SUITE_HAVE_LAPACK
// The Schur complement of the leading half against a LAPACK solve of K11*X = K12.
TEST(DenseKernels, CondensationMatchesSchurComplement) {
  const int n = 8;  // W has leading dimension 16
  for (const auto& [i1, i2] : {std::pair{1, 1}, std::pair{2, 5}, std::pair{1, 8}}) {
    const int m = i2 - i1 + 1;
    const Mat K = testref::RandomSpd(2 * n, i1, i1 + 2 * m - 1, 40 + m);
    // K11 = rows/cols i1..i1+m-1, K22 = the next m.
    std::vector<double> k11(static_cast<size_t>(m) * m), x(static_cast<size_t>(m) * m);
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        k11[static_cast<size_t>(j) * m + i] = K(i1 + i, i1 + j);
        x[static_cast<size_t>(j) * m + i] = K(i1 + i, i1 + m + j);
      }
    int info = 0;
    dposv_("L", &m, &m, k11.data(), &m, x.data(), &m, &info);
    ASSERT_EQ(info, 0);
    Mat W = K;
    for (int j = 1; j <= 2 * n; ++j)  // only the lower triangle is given
      for (int i = 1; i < j; ++i) W(i, j) = 0.0;
    Mat B(n, kSentinel);
    EXPECT_EQ(CondenseMatrix(n, i1, i2, W.data(), B.data()), 0);
    for (int t = 0; t < m; ++t)
      for (int s = 0; s < m; ++s) {
        double want = K(i1 + m + t, i1 + m + s);
        for (int k = 0; k < m; ++k) want -= K(i1 + m + t, i1 + k) * x[static_cast<size_t>(s) * m + k];
        EXPECT_NEAR(B(i1 + t, i1 + s), want, 1e-10) << m << " " << t << " " << s;
      }
    EXPECT_TRUE(OutsideUntouched(B, i1, i2));
  }
}
#endif  // SUITE_HAVE_LAPACK

TEST(DenseKernels, CondensationOfSpringInSeries) {
  const double k = 3.0, s = 2.0;
  Mat W(2), B(1);
  W(1, 1) = k;
  W(2, 1) = -k;
  W(1, 2) = -k;
  W(2, 2) = k + s;
  EXPECT_EQ(CondenseMatrix(1, 1, 1, W.data(), B.data()), 0);
  EXPECT_DOUBLE_EQ(B(1, 1), s);
}

TEST(DenseKernels, CondensationClearsRoundOffAtTheThreshold) {
  // K22 - K21*K11^-1*K12 = (5 + 1e-20) - 5 would leave round-off; here the entries themselves
  // sit at and just above the threshold.
  for (const auto& [value, want] : {std::pair{1e-20, 0.0}, std::pair{-1e-20, 0.0}, std::pair{2e-20, 2e-20}}) {
    Mat W(2), B(1);
    W(1, 1) = 1.0;
    W(2, 1) = 0.0;
    W(2, 2) = value;
    CondenseMatrix(1, 1, 1, W.data(), B.data());
    EXPECT_EQ(B(1, 1), want) << value;
  }
}

// A zero or non-positive pivot is reported to the caller.
TEST(DenseKernels, ZeroPivotsAreReported) {
  Mat S(2);
  S(1, 1) = 1;
  S(1, 2) = 1;
  S(2, 1) = 1;
  S(2, 2) = 1;  // singular
  Mat Z(2);
  Z(1, 2) = 1;
  Z(2, 1) = 1;  // regular, but needs a row swap the elimination does not make
  Mat I(2);
  I(1, 1) = 1;
  I(2, 1) = 2;
  I(1, 2) = 2;
  I(2, 2) = 1;  // indefinite
  double det;
  struct Case {
    std::string name;
    std::function<int()> run;
    int want;
  };
  const std::vector<Case> cases = {
      {"invert singular", [&] { Mat A = S; return InvertMatrix(2, 1, 2, A.data(), det); }, 1},
      {"invert zero first pivot", [&] { Mat A = Z; return InvertMatrix(2, 1, 2, A.data(), det); }, 2},
      {"invert copy singular", [&] { Mat B(2); return InvertMatrixCopy(2, 1, 2, S.data(), B.data(), det); }, 1},
      {"invert indefinite is fine", [&] { Mat A = I; return InvertMatrix(2, 1, 2, A.data(), det); }, 0},
      {"cholesky indefinite", [&] { Mat L(2); return CholeskyFactor(2, 1, 2, I.data(), L.data()); }, 1},
      {"cholesky singular", [&] { Mat L(2); return CholeskyFactor(2, 1, 2, S.data(), L.data()); }, 1},
      {"condense zero pivot", [&] { Mat W(2), B(1); W(2, 2) = 4; return CondenseMatrix(1, 1, 1, W.data(), B.data()); }, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.want) << c.name;
}

TEST(DenseKernels, ElementwiseVectorKernels) {
  std::vector<double> x = {1, 2, 3}, y = {4, 5, 6}, z(3);
  ElementwiseProduct(3, 1, 3, x.data(), y.data(), z.data());
  EXPECT_EQ(z, (std::vector<double>{4, 10, 18}));
  MultiplyVectorElementwise(3, 2, 3, x.data(), y.data());
  EXPECT_EQ(y, (std::vector<double>{4, 10, 18}));
  ScaleAddVector(3, 1, 3, x.data(), 2.0, y.data(), 0.5);  // y := 0.5y + 2x
  EXPECT_EQ(y, (std::vector<double>{4, 9, 15}));
  ScaleVector(3, 1, 2, -1.0, y.data());
  EXPECT_EQ(y, (std::vector<double>{-4, -9, 15}));
  double r = 99.0;
  DotProduct(3, 1, 3, x.data(), y.data(), r);
  EXPECT_EQ(r, -4 - 18 + 45.0);
  FillVector(3, 2, 2, 7.0, x.data());
  EXPECT_EQ(x, (std::vector<double>{1, 7, 3}));
}

TEST(DenseKernels, SignedSquareRootRules) {
  const std::vector<double> x = {4, -9, 0};
  struct Case {
    int mode;
    std::vector<double> want;
  };
  for (const auto& c : {Case{-1, {2, -3, 0}}, Case{1, {2, 3, 0}}, Case{2, {2, 0.25, 0.25}},
                        Case{7, {2, 5, 5}}}) {
    std::vector<double> y = {5, 5, 5};
    SignedSquareRootVector(3, 1, 3, x.data(), c.mode, 0.25, y.data());
    EXPECT_EQ(y, c.want) << "mode " << c.mode;
    if (c.mode == -1) {
      EXPECT_FALSE(std::signbit(y[2])) << "zero frequency must not be -0";
    }
  }
  std::vector<double> y = {5, 5, 5};
  SignedSquareRootVector(3, 1, 3, x.data(), 0, 0.25, y.data());
  EXPECT_EQ(y[0], 2.0);
  EXPECT_TRUE(std::isnan(y[1]));
  EXPECT_EQ(y[2], 0.0);
}

TEST(DenseKernels, ReciprocalZeroRule) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int mode;
    double want;
  };
  for (const auto& c : {Case{1, 1e10}, Case{0, inf}, Case{5, -8.0}}) {
    const std::vector<double> x = {2, 0};
    std::vector<double> y = {-8, -8};
    ReciprocalVector(2, 1, 2, x.data(), c.mode, 1e10, y.data());
    EXPECT_EQ(y[0], 0.5);
    EXPECT_EQ(y[1], c.want) << "mode " << c.mode;
    EXPECT_EQ(x, (std::vector<double>{2, 0}));
    std::vector<double> xi = {2, 0};
    ReciprocalVectorInPlace(2, 1, 2, xi.data(), c.mode, 1e10);
    EXPECT_EQ(xi[0], 0.5);
    EXPECT_EQ(xi[1], c.mode == 5 ? 0.0 : c.want) << "in place, mode " << c.mode;
  }
  std::vector<double> negzero = {-0.0};
  ReciprocalVectorInPlace(1, 1, 1, negzero.data(), 0, 0.0);
  EXPECT_EQ(negzero[0], -inf);
}

TEST(DenseKernels, Polynomials) {
  EXPECT_EQ(EvaluateQuintic(1, 2, 3, 4, 5, 6, 2.0), 1 + 4 + 12 + 32 + 80 + 192.0);
  EXPECT_EQ(EvaluateQuintic(1, 2, 3, 4, 5, 6, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(EvaluateQuinticPlusPower(1, 0, 0, 0, 0, 0, 2.0, 0.5, 4.0), 1.0 + 4.0);
  EXPECT_DOUBLE_EQ(EvaluateQuinticPlusPower(0, 1, 0, 0, 0, 0, 1.0, 1.5, 0.25), 0.25 + 0.125);
}

namespace {

// Bit for bit: -0 differs from +0, and a NaN equals a NaN of the same pattern.
// Every bit the same, but for which NaN: an x86 add of two NaNs gives its first operand's, and a
// compiler may swap the operands of a sum it vectorises, so a NaN's sign says nothing.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0 && !(std::isnan(a[i]) && std::isnan(b[i]))) return false;
  return true;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Structured matrices on the block i1..i2 of an ld array; the rest holds the sentinel, which the
// spans must never take for part of the block.
struct Shape {
  std::string name;
  std::function<double(int i, int j)> entry;  // i, j counted from the block's first row
};

std::vector<Shape> StructuredShapes() {
  return {
      {"diagonal", [](int i, int j) { return i == j ? 2.0 + i : 0.0; }},
      {"tridiagonal", [](int i, int j) { return i == j ? 4.0 : (std::abs(i - j) == 1 ? -1.5 : 0.0); }},
      {"band with zeros inside",
       [](int i, int j) { return std::abs(i - j) > 2 || (i + j) % 3 == 0 ? 0.0 : 1.0 + 0.25 * i - 0.5 * j; }},
      {"column of zeros", [](int i, int j) { return j == 3 ? 0.0 : (std::abs(i - j) <= 1 ? 3.0 - i : 0.0); }},
      {"negative zeros", [](int i, int j) { return std::abs(i - j) <= 1 ? (i == j ? -0.0 : 0.5 * (i - j)) : -0.0; }},
      {"lower triangle", [](int i, int j) { return i >= j ? 1.0 / (1 + i + j) : 0.0; }},
      {"dense", [](int i, int j) { return 1.0 + 0.1 * i - 0.3 * j; }},
      {"zero", [](int, int) { return 0.0; }},
  };
}

Mat Build(const Shape& s, int ld, int i1, int i2) {
  Mat A(ld, kSentinel);
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) A(i, j) = s.entry(i - i1, j - i1);
  return A;
}

// The spans of A's block i1..i2, worked out with nothing asked of them (every block takes them).
ColumnSpans SpansOfBlock(const Mat& A, int ld, int i1, int i2) {
  ColumnSpans spans(ld);
  FindColumnSpans(ld, i1, i2, A.data(), spans, 0);
  return spans;
}

// An ordinary factor for column k, of either sign.
double OrdinaryFactor(int k) { return (k % 3 == 0 ? -0.75 : 1.25) * (1 + k % 5); }

}  // namespace

// The product through column spans skips only zero entries: every bit of y, signed zeros and
// NaN included, is the plain product's, for finite and non-finite x alike.
TEST(DenseKernels, ProductThroughColumnSpansGivesThePlainBits) {
  const int i1 = 2;
  const std::vector<std::pair<std::string, std::vector<double>>> xs = {
      {"finite", {0.0, 1.5, -2.0, 0.25, 3.0, -1.0, 0.5, 0.0, 0.0}},
      {"signed zeros", {0.0, -0.0, 0.0, -0.0, 2.0, -0.0, -3.0, 0.0, 0.0}},
      {"all negative zeros", {0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, 0.0, 0.0}},
      {"infinity", {0.0, 1.0, kInf, 2.0, -1.0, 0.5, 1.0, 0.0, 0.0}},
      {"minus infinity last", {0.0, 1.0, 2.0, 0.0, -1.0, 0.5, -kInf, 0.0, 0.0}},
      {"NaN", {0.0, 1.0, 2.0, -0.0, kNaN, 0.5, 1.0, 0.0, 0.0}},
      {"overflowing", {0.0, 1e308, -1e308, 1e308, 1e308, -1e308, 1e308, 0.0, 0.0}},
  };
  // Six columns go by rows; twelve through the column groups (the x above repeated).
  for (const int i2 : {7, 13}) {
    const int ld = i2 + 2;
    for (const Shape& shape : StructuredShapes()) {
      const Mat A = Build(shape, ld, i1, i2);
      const ColumnSpans spans = SpansOfBlock(A, ld, i1, i2);
      ASSERT_TRUE(spans.Describe(i1, i2)) << shape.name;
      for (const auto& [xname, x6] : xs) {
        std::vector<double> x(ld, 0.0);
        for (int k = i1; k <= i2; ++k) x[size_t(k - 1)] = x6[size_t(i1 - 1 + (k - i1) % 6)];
        std::vector<double> plain(ld, kSentinel), structured(ld, kSentinel);
        MultiplyMatrixVector(ld, i1, i2, A.data(), x.data(), plain.data());
        MultiplyMatrixVector(ld, i1, i2, A.data(), spans, x.data(), structured.data());
        EXPECT_TRUE(SameBits(plain, structured)) << shape.name << ", x " << xname << ", to row " << i2;
      }
    }
  }
}

// A block wider than eight columns goes through the groups of eight, then four, then single
// columns: every bit of y is the row sum's (+0 and the terms in column order), with the spans and
// without, wherever a non-finite or signed-zero factor falls among the groups.
TEST(DenseKernels, ColumnGroupsGiveTheRowSumBits) {
  const int ld = 24, i1 = 2, i2 = 22;  // 21 columns: two groups of eight, one of four, one alone
  auto rowSums = [&](const Mat& A, const std::vector<double>& x) {
    std::vector<double> y(ld, kSentinel);
    for (int i = i1; i <= i2; ++i) {
      double s = 0.0;
      for (int k = i1; k <= i2; ++k) s += A(i, k) * x[size_t(k - 1)];
      y[size_t(i - 1)] = s;
    }
    return y;
  };
  struct Factors {
    std::string name;
    int at;
    double value;
  };
  const std::vector<Factors> factors = {
      {"finite", 0, 0.0},
      {"infinity in the first group", 5, kInf},
      {"NaN in the second group", 17, kNaN},
      {"minus infinity among the four", 19, -kInf},
      {"NaN alone at the end", 22, kNaN},
      {"negative zero", 12, -0.0},
      {"overflowing", 9, 1e308},
  };
  for (const Shape& shape : StructuredShapes()) {
    const Mat A = Build(shape, ld, i1, i2);
    const ColumnSpans spans = SpansOfBlock(A, ld, i1, i2);
    ASSERT_TRUE(spans.Describe(i1, i2)) << shape.name;
    for (const Factors& f : factors) {
      std::vector<double> x(ld, kSentinel);
      for (int k = i1; k <= i2; ++k) x[size_t(k - 1)] = OrdinaryFactor(k);
      if (f.at > 0) x[size_t(f.at - 1)] = f.value;
      const std::vector<double> want = rowSums(A, x);
      std::vector<double> plain(ld, kSentinel), structured(ld, kSentinel);
      MultiplyMatrixVector(ld, i1, i2, A.data(), x.data(), plain.data());
      MultiplyMatrixVector(ld, i1, i2, A.data(), spans, x.data(), structured.data());
      EXPECT_TRUE(SameBits(want, plain)) << shape.name << ", " << f.name;
      EXPECT_TRUE(SameBits(want, structured)) << shape.name << ", " << f.name << " (spans)";
    }
  }
}

// A large block without spans goes by blocks of 32, 16, 8 and 4 rows, and the one to three rows
// left by a last block of four that reaches back over rows already done: for block sizes that
// leave every kind of remainder, the product and the scaled sum added into y give each row's sum
// bit for bit (the terms in column order, from +0 or from y) whatever the factors, and rows
// outside the block stay untouched.
TEST(DenseKernels, RowBlocksGiveTheRowSumBits) {
  struct Factors {
    std::string name;
    int at;
    double value;
  };  // at: the block's column (modulo its size)
  const std::vector<Factors> factors = {
      {"finite", -1, 0.0},
      {"negative zero", 2, -0.0},
      {"infinity", 0, kInf},
      {"NaN", 7, kNaN},
      {"minus infinity at the last column", -2, -kInf},
      {"overflowing", 3, 1e308},
  };
  const double c = -1.75;
  for (const int m : {9, 10, 11, 12, 13, 19, 31, 32, 33, 34, 35, 50, 63}) {
    const int i1 = 2, i2 = i1 + m - 1, ld = i2 + 3;
    Mat A(ld, kSentinel);
    for (int j = i1; j <= i2; ++j)
      for (int i = i1; i <= i2; ++i)
        A(i, j) = (i * 5 + j) % 7 == 0 ? ((i + j) % 2 == 0 ? 0.0 : -0.0) : 0.5 + 0.03125 * (i - 2 * j);
    for (const Factors& f : factors) {
      std::vector<double> x(ld, kSentinel), y0(ld, kSentinel);
      for (int k = i1; k <= i2; ++k) {
        x[size_t(k - 1)] = OrdinaryFactor(k);
        y0[size_t(k - 1)] = k % 3 == 0 ? -0.0 : 0.25 * k - 3.0;  // no spans: -0 may start a sum
      }
      if (f.at != -1) x[size_t(i1 - 1 + (f.at + m) % m)] = f.value;
      std::vector<double> product(ld, kSentinel), sum = y0;
      RowSums(A, x, y0, c, i1, i2, product, sum);
      const std::string what = f.name + ", " + std::to_string(m) + " rows";
      std::vector<double> plain(ld, kSentinel), added = y0;
      MultiplyMatrixVector(ld, i1, i2, A.data(), x.data(), plain.data());
      AddScaledProduct(ld, i1, i2, A.data(), nullptr, x.data(), c, added.data());
      EXPECT_TRUE(SameBits(product, plain)) << what;
      EXPECT_TRUE(SameBits(sum, added)) << what << " (scaled sum)";
    }
  }
}

// Blocks of up to eight rows go by rows, four a vector and the rest one at a time, and a ninth
// row sends the block back through the column groups: for every size, the product and the scaled
// sum added into y give each row's sum bit for bit (the terms in column order, from +0 or from y),
// with the spans and without, whatever the factors, and rows outside the block stay untouched.
TEST(DenseKernels, SmallBlocksGiveTheRowSumBits) {
  struct Factors {
    std::string name;
    int at;
    double value;
  };  // at: the block's column (modulo its size)
  const std::vector<Factors> factors = {
      {"finite", -1, 0.0},
      {"negative zero first", 0, -0.0},
      {"infinity", 2, kInf},
      {"NaN", 8, kNaN},
      {"minus infinity in the fourth", 3, -kInf},
      {"overflowing", 4, 1e308},
  };
  const double c = 0.75;
  for (int m = 1; m <= 9; ++m) {
    const int i1 = 3, i2 = i1 + m - 1, ld = i2 + 1;
    for (const Shape& shape : StructuredShapes()) {
      const Mat A = Build(shape, ld, i1, i2);
      const ColumnSpans spans = SpansOfBlock(A, ld, i1, i2);
      ASSERT_TRUE(spans.Describe(i1, i2)) << shape.name;
      for (const Factors& f : factors) {
        std::vector<double> x(ld, kSentinel), y0(ld, kSentinel);
        for (int k = i1; k <= i2; ++k) {
          x[size_t(k - 1)] = OrdinaryFactor(k);
          y0[size_t(k - 1)] = k % 4 == 0 ? 0.0 : 0.5 - k;  // +0 and others, no -0 (as the spans ask)
        }
        if (f.at >= 0) x[size_t(i1 - 1 + f.at % m)] = f.value;
        std::vector<double> product(ld, kSentinel), sum(ld, kSentinel);
        RowSums(A, x, y0, c, i1, i2, product, sum);
        const std::string what = shape.name + ", " + f.name + ", " + std::to_string(m) + " rows";
        std::vector<double> plain(ld, kSentinel), structured(ld, kSentinel);
        MultiplyMatrixVector(ld, i1, i2, A.data(), x.data(), plain.data());
        MultiplyMatrixVector(ld, i1, i2, A.data(), spans, x.data(), structured.data());
        EXPECT_TRUE(SameBits(product, plain)) << what;
        EXPECT_TRUE(SameBits(product, structured)) << what << " (spans)";
        std::vector<double> added = y0, addedSpanned = y0;
        AddScaledProduct(ld, i1, i2, A.data(), nullptr, x.data(), c, added.data());
        AddScaledProduct(ld, i1, i2, A.data(), &spans, x.data(), c, addedSpanned.data());
        EXPECT_TRUE(SameBits(sum, added)) << what << " (scaled sum)";
        EXPECT_TRUE(SameBits(sum, addedSpanned)) << what << " (scaled sum, spans)";
      }
    }
  }
}

// A block whose entries keep to a narrow band goes row by row over the band, four rows a vector
// where the whole band lies in the block and one at a time at its ends. For bands of every
// width it takes and shape (below and above the diagonal), one just too wide for it, blocks of
// 9 to 17 rows and factors of every kind, the product and the scaled sum give each row's sum bit
// for bit, and rows outside the block stay untouched.
TEST(DenseKernels, BandedBlocksGiveTheRowSumBits) {
  // clang-format off
  struct Band { int below, above; bool banded; };
  const std::vector<Band> bands = {
      {0, 0, true}, {1, 1, true}, {0, 1, true}, {2, 0, true}, {0, 4, true},
      {2, 2, true}, {1, 3, true}, {3, 2, false},
  };
  // clang-format on
  struct Factors {
    std::string name;
    int at;
    double value;
  };  // at: the block's column (modulo its size)
  const std::vector<Factors> factors = {
      {"finite", -1, 0.0},
      {"negative zero", 1, -0.0},
      {"infinity at the first column", 0, kInf},
      {"NaN inside", 6, kNaN},
      {"minus infinity at the last column", -2, -kInf},
      {"overflowing", 5, 1e308},
  };
  // The second scale takes the overflowing factor past the largest double: the band's test is on
  // the scaled factors, not on x.
  for (const double c : {-0.625, 4.0})
    for (const Band& band : bands) {
      for (const int m : {9, 10, 11, 12, 13, 17}) {
        const int i1 = 2, i2 = i1 + m - 1, ld = i2 + 2;
        // The band's outer diagonals hold entries, zeros of both signs lie inside it, and every
        // entry outside it is +0 or -0.
        Mat A(ld, kSentinel);
        for (int j = i1; j <= i2; ++j)
          for (int i = i1; i <= i2; ++i) {
            const int d = j - i;  // above the diagonal when positive
            const bool inside = d >= -band.below && d <= band.above;
            const bool zeroInside = (i * 7 + j) % 5 == 0 && d != band.above && d != -band.below;
            A(i, j) = !inside ? ((i + j) % 2 == 0 ? 0.0 : -0.0) : (zeroInside ? -0.0 : 1.5 - 0.25 * i + 0.125 * j * d);
          }
        const ColumnSpans spans = SpansOfBlock(A, ld, i1, i2);
        const std::string block = "band " + std::to_string(band.below) + "/" + std::to_string(band.above) + ", " +
                                  std::to_string(m) + " rows";
        ASSERT_TRUE(spans.Describe(i1, i2)) << block;
        EXPECT_EQ(spans.banded, band.banded) << block;
        if (band.banded) {
          EXPECT_EQ(spans.below, band.below) << block;
          EXPECT_EQ(spans.above, band.above) << block;
        }
        for (const Factors& f : factors) {
          std::vector<double> x(ld, kSentinel), y0(ld, kSentinel);
          for (int k = i1; k <= i2; ++k) {
            x[size_t(k - 1)] = OrdinaryFactor(k) * (k % 4 == 1 ? 1e-3 : 1.0);
            y0[size_t(k - 1)] = k % 3 == 0 ? 0.0 : 1.0 / k - 0.2;  // +0 and others, no -0 (as the spans ask)
          }
          if (f.at != -1) x[size_t(i1 - 1 + (f.at + m) % m)] = f.value;
          std::vector<double> product(ld, kSentinel), sum = y0;
          RowSums(A, x, y0, c, i1, i2, product, sum);
          const std::string what = block + ", " + f.name + ", scale " + std::to_string(c);
          std::vector<double> structured(ld, kSentinel), added = y0;
          MultiplyMatrixVector(ld, i1, i2, A.data(), spans, x.data(), structured.data());
          AddScaledProduct(ld, i1, i2, A.data(), &spans, x.data(), c, added.data());
          EXPECT_TRUE(SameBits(product, structured)) << what;
          EXPECT_TRUE(SameBits(sum, added)) << what << " (scaled sum)";
        }
      }
    }
}

// The spans say whether a block keeps its diagonal alone (a lumped mass), which a column of
// zeros, an entry off the diagonal or a block other than the one worked out spoil.
TEST(DenseKernels, ColumnSpansTellADiagonalBlock) {
  const int ld = 8;
  struct Case {
    std::string name;
    int i1, i2, offRow, offColumn;
    double diagonalEntry;
    bool diagonal;
  };
  const std::vector<Case> cases = {
      {"diagonal", 1, 6, 0, 0, 2.0, true},
      {"diagonal inside the array", 3, 7, 0, 0, 2.0, true},
      {"one entry off the diagonal", 1, 6, 5, 2, 2.0, false},
      {"one just below it", 3, 7, 5, 4, 2.0, false},
      {"a zero on the diagonal", 1, 6, 0, 0, 0.0, false},
  };
  for (const Case& c : cases) {
    Mat A(ld, 0.0);
    for (int k = c.i1; k <= c.i2; ++k) A(k, k) = k == c.i1 + 1 ? c.diagonalEntry : 1.0 + k;
    if (c.offRow > 0) A(c.offRow, c.offColumn) = -0.5;
    ColumnSpans spans(ld);
    FindColumnSpans(ld, c.i1, c.i2, A.data(), spans, 0);
    EXPECT_EQ(spans.diagonal, c.diagonal) << c.name;
  }
}

// When the spans apply: only to the block they were worked out on, only within their room, and
// only when they leave out enough entries to pay for themselves.
TEST(DenseKernels, ColumnSpansApplyOnlyWhereWorkedOut) {
  const int ld = 8;
  const Shape diagonal = StructuredShapes()[0];
  const Mat D = Build(diagonal, ld, 1, 6);  // 5 of 6 entries of a column are zero
  struct Case {
    std::string name;
    int room, i1, i2, minSkipped, askI1, askI2;
    bool applies;
  };
  const std::vector<Case> cases = {
      {"worked-out block", ld, 1, 6, 0, 1, 6, true},
      {"five zeros a column pay for five", ld, 1, 6, 5, 1, 6, true},
      {"but not for six", ld, 1, 6, 6, 1, 6, false},
      {"another block", ld, 1, 6, 0, 2, 6, false},
      {"block larger than the room", 5, 1, 6, 0, 1, 6, false},
      {"never worked out", ld, 1, 0, -1, 1, 6, false},
  };
  for (const Case& c : cases) {
    ColumnSpans spans(c.room);
    if (c.minSkipped >= 0) FindColumnSpans(ld, c.i1, c.i2, D.data(), spans, c.minSkipped);
    EXPECT_EQ(spans.Describe(c.askI1, c.askI2), c.applies) << c.name;
    // Whether they apply or not, the product is the plain one.
    const std::vector<double> x = {1.0, -2.0, 3.0, kInf, 0.5, -0.0, 0.0, 0.0};
    std::vector<double> plain(ld, kSentinel), structured(ld, kSentinel);
    MultiplyMatrixVector(ld, c.askI1, c.askI2, D.data(), x.data(), plain.data());
    MultiplyMatrixVector(ld, c.askI1, c.askI2, D.data(), spans, x.data(), structured.data());
    EXPECT_TRUE(SameBits(plain, structured)) << c.name;
  }
  // Spans of a block hold its first and last nonzero rows, a zero column none.
  Mat T(ld, kSentinel);
  for (int j = 2; j <= 5; ++j)
    for (int i = 2; i <= 5; ++i) T(i, j) = (j == 4 || std::abs(i - j) > 1) ? 0.0 : 1.0;
  ColumnSpans spans(ld);
  FindColumnSpans(ld, 2, 5, T.data(), spans, 0);
  EXPECT_FALSE(spans.diagonal);
  const std::vector<std::pair<int, int>> want = {{2, 3}, {2, 4}, {1, 0}, {4, 5}};
  for (int j = 2; j <= 5; ++j) {
    if (want[size_t(j - 2)].first > want[size_t(j - 2)].second) {
      EXPECT_GT(spans.first[size_t(j - 2)], spans.last[size_t(j - 2)]) << "column " << j;
    } else {
      EXPECT_EQ(spans.first[size_t(j - 2)], want[size_t(j - 2)].first) << "column " << j;
      EXPECT_EQ(spans.last[size_t(j - 2)], want[size_t(j - 2)].second) << "column " << j;
    }
  }
}

// A block is finite unless one of its own entries is an infinity or a NaN, wherever it lies; the
// largest double, a denormal and -0 are finite, and entries outside the block do not count.
TEST(DenseKernels, BlockIsFiniteLooksAtEveryEntryOfTheBlockAlone) {
  struct Value {
    std::string name;
    double value;
    bool finite;
  };
  const std::vector<Value> values = {
      {"infinity", kInf, false},
      {"minus infinity", -kInf, false},
      {"NaN", kNaN, false},
      {"largest double", -std::numeric_limits<double>::max(), true},
      {"denormal", std::numeric_limits<double>::denorm_min(), true},
      {"negative zero", -0.0, true},
  };
  // clang-format off
  struct Place { std::string name; int i, j; bool inside; };
  const int ld = 12, i1 = 2, i2 = 10;
  const std::vector<Place> places = {
      {"first entry", i1, i1, true},   {"last entry", i2, i2, true},     {"last row, first column", i2, i1, true},
      {"middle", 6, 7, true},          {"row before the block", i1 - 1, 5, false},
      {"row after the block", i2 + 1, i2, false}, {"column after the block", 5, i2 + 1, false},
  };
  // clang-format on
  for (const Value& v : values)
    for (const Place& p : places) {
      Mat A(ld, 1.5);
      A(p.i, p.j) = v.value;
      EXPECT_EQ(BlockIsFinite(ld, i1, i2, A.data()), v.finite || !p.inside) << v.name << " at " << p.name;
    }
  EXPECT_TRUE(BlockIsFinite(ld, 3, 2, Mat(ld, kNaN).data()));  // an empty block
}

// A column's span runs from its first entry that is not zero to its last (a NaN, an infinity or a
// denormal is not zero, a -0 is), wherever they lie among the rows taken two at a time: blocks of
// odd and even size, an entry at either end, next to each other or alone, and columns of zeros.
TEST(DenseKernels, ColumnSpansFindTheFirstAndLastEntries) {
  const double kTiny = std::numeric_limits<double>::denorm_min();
  struct Entry {
    int at;
    double value;
  };  // at: the row counted from the block's first
  struct Case {
    std::string name;
    std::vector<Entry> entries;
    int first, last;
  };  // first > last: none
  for (const int m : {1, 2, 5, 6, 9}) {
    const std::vector<Case> cases = {
        {"zeros", {}, 1, 0},
        {"negative zeros", {{0, -0.0}, {m - 1, -0.0}}, 1, 0},
        {"first row", {{0, 2.0}}, 0, 0},
        {"last row", {{m - 1, -3.0}}, m - 1, m - 1},
        {"both ends", {{0, kTiny}, {m - 1, kNaN}}, 0, m - 1},
        {"NaN in the middle", {{m / 2, kNaN}}, m / 2, m / 2},
        {"neighbours", {{m / 2, kInf}, {std::min(m - 1, m / 2 + 1), 1.0}}, m / 2, std::min(m - 1, m / 2 + 1)},
        // clang-format off
        {"second and second last", {{std::min(1, m - 1), 0.5}, {std::max(0, m - 2), -kTiny}},
         std::min(std::min(1, m - 1), std::max(0, m - 2)), std::max(std::min(1, m - 1), std::max(0, m - 2))},
        // clang-format on
    };
    for (const Case& c : cases) {
      const int i1 = 2, i2 = i1 + m - 1, ld = i2 + 1;
      Mat A(ld, kSentinel);
      for (int j = i1; j <= i2; ++j)
        for (int i = i1; i <= i2; ++i) A(i, j) = 0.0;
      for (const Entry& e : c.entries) A(i1 + e.at, i1) = e.value;  // the first column
      ColumnSpans spans(ld);
      FindColumnSpans(ld, i1, i2, A.data(), spans, 0);
      const std::string what = c.name + ", " + std::to_string(m) + " rows";
      if (c.first > c.last) {
        EXPECT_GT(spans.first[0], spans.last[0]) << what;
      } else {
        EXPECT_EQ(spans.first[0], i1 + c.first) << what;
        EXPECT_EQ(spans.last[0], i1 + c.last) << what;
      }
    }
  }
}

namespace {

// The elimination as the kernel first ran it, row by row, kept as the reference for the bits.
int RowByRowGaussJordan(int n, int i1, int i2, double* A, double& det) {
  auto at = [&](int i, int j) -> double& { return A[size_t(j - 1) * n + size_t(i - 1)]; };
  det = 1.0;
  int bad = 0;
  for (int i = i1; i <= i2; ++i) {
    const double e = at(i, i);
    if (e == 0.0 || !std::isfinite(e)) ++bad;
    det *= e;
    for (int k = i1; k <= i2; ++k) at(i, k) /= e;
    for (int j = i1; j <= i2; ++j) {
      if (j == i) continue;
      const double g = at(j, i);
      if (g == 0.0) continue;
      for (int k = i1; k <= i2; ++k)
        if (k != i) at(j, k) -= g * at(i, k);
      at(j, i) = -g / e;
    }
    at(i, i) = 1.0 / e;
  }
  return bad;
}

}  // namespace

// The elimination runs column by column over contiguous memory and passes over the columns whose
// pivot-row entry is zero: every bit of the inverse, of the determinant and the count of bad
// pivots is the row-by-row elimination's, zero multipliers, signed zeros (a -0 met late, made by a
// negative pivot or kept from the start), negative pivots and non-finite entries included.
TEST(DenseKernels, InverseIsTheRowByRowEliminationBitForBit) {
  // Six columns: a group of four and one alone besides the pivot's; thirteen: three groups;
  // forty: the sparse blocks' long runs of passed columns.
  for (const int m : {6, 13, 40}) {
    const int i1 = 2, i2 = i1 + m - 1, ld = i2 + 2;
    std::vector<Shape> shapes = StructuredShapes();
    shapes.push_back({"zero pivot in a full block", [](int i, int j) {
                        return i == j && i == 2 ? 0.0 : 1.0 + 0.1 * i - 0.3 * j + (i == j ? 4.0 : 0.0);
                      }});
    shapes.push_back({"infinite pivot in a full block", [](int i, int j) {
                        return i == j && i == 3 ? kInf : 1.0 + 0.1 * i - 0.3 * j + (i == j ? 4.0 : 0.0);
                      }});
    shapes.push_back({"NaN pivot in a full block", [](int i, int j) {
                        return i == j && i == 1 ? kNaN : 0.5 - 0.2 * i + 0.1 * j + (i == j ? 3.0 : 0.0);
                      }});
    shapes.push_back(
        {"negative pivots", [](int i, int j) { return i == j ? -3.0 - i : (std::abs(i - j) == 1 ? 0.7 : 0.0); }});
    shapes.push_back({"negative zeros and negative pivots", [](int i, int j) {
                        return i == j ? (i % 2 ? -2.0 : 2.5) : (std::abs(i - j) == 1 ? -0.5 : -0.0);
                      }});
    shapes.push_back({"singular", [](int i, int j) { return i < 2 && j < 2 ? 1.0 : (i == j ? 1.0 : 0.0); }});
    shapes.push_back({"infinite entry", [](int i, int j) { return i == j ? 2.0 : (i == 4 && j == 1 ? kInf : 0.1); }});
    shapes.push_back({"NaN entry", [](int i, int j) { return i == j ? 2.0 : (i == 0 && j == 5 ? kNaN : 0.0); }});
    const auto random = testref::RandomGeneral(m, 1, m, 21);
    shapes.push_back({"random", [&random](int i, int j) { return random(i + 1, j + 1) + (i == j ? 3 : 0); }});
    // A frame's element incidence: +1 at an element's upper level, -1 at its lower one.
    shapes.push_back({"incidence", [](int i, int j) { return i == j ? 1.0 : (i + 1 == j ? -1.0 : 0.0); }});
    shapes.push_back({"incidence turned round", [](int i, int j) { return i == j ? -1.0 : (i + 1 == j ? 1.0 : 0.0); }});
    shapes.push_back({"incidence from the top", [](int i, int j) { return i == j ? 1.0 : (i == j + 1 ? -1.0 : 0.0); }});
    shapes.push_back({"one negative zero late", [](int i, int j) {
                        return i == j ? 2.0 + i : (i == 4 && j == 5 ? -0.0 : (i + 1 == j ? 0.5 : 0.0));
                      }});
    shapes.push_back({"a negative pivot half way", [](int i, int j) {
                        return i == j ? (i == 3 ? -2.0 : 3.0) : (std::abs(i - j) == 1 ? 0.25 * (i - j) : 0.0);
                      }});
    // Pivot 1's row holds -0 where row 2 holds -0 and a multiplier of 1: the update makes it +0.
    shapes.push_back({"negative zeros under a zero of the pivot row", [](int i, int j) {
                        return i == j ? 1.0 : (j == 0 && i == 1 ? 1.0 : (j == 2 && i <= 1 ? -0.0 : 0.0));
                      }});
    shapes.push_back({"arrow", [](int i, int j) { return i == j ? 5.0 + i : (i == 0 || j == 0 ? 0.5 : 0.0); }});
    for (const Shape& shape : shapes) {
      // The rank-two block of thirteen or more turns every later pivot into 0/0: which sign its NaNs carry
      // depends on the order the compiler gives the operands of a product, in the reference too.
      if (m >= 13 && shape.name == "dense") continue;
      Mat A = Build(shape, ld, i1, i2), B = A;
      double detA = 0.0, detB = 0.0;
      const int badA = InvertMatrix(ld, i1, i2, A.data(), detA);
      const int badB = RowByRowGaussJordan(ld, i1, i2, B.data(), detB);
      EXPECT_EQ(badA, badB) << shape.name << ", " << m << " columns";
      EXPECT_TRUE(SameBits({detA}, {detB})) << shape.name << ", " << m << " columns";
      EXPECT_TRUE(SameBits(A.a, B.a)) << shape.name << ", " << m << " columns";
    }
  }
}

namespace {

// The products as the kernels first ran them, entry by entry, kept as the reference for the bits.
using Entry = std::function<double(int, int)>;
Mat PlainProduct(int ld, int i1, int i2, const Entry& left, const Entry& right) {
  Mat C(ld, kSentinel);
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) {
      double s = 0.0;
      for (int k = i1; k <= i2; ++k) s += left(i, k) * right(k, j);
      C(i, j) = s;
    }
  return C;
}

}  // namespace

// The matrix products take several entries at once (four rows a vector, sixteen rows or four
// columns side by side), each entry still summed from +0 in the order of k: every bit is the plain
// loop's, for every remainder of rows and columns, signed zeros and non-finite entries included.
TEST(DenseKernels, MatrixProductsGiveThePlainLoopBits) {
  for (const int m : {1, 3, 4, 5, 15, 16, 17, 23, 40}) {
    const int i1 = 2, i2 = i1 + m - 1, ld = i2 + 3;
    Mat A = testref::RandomGeneral(ld, i1, i2, 31, kSentinel), B = testref::RandomGeneral(ld, i1, i2, 32, kSentinel);
    if (m >= 5) {
      A(i1 + 1, i1 + 2) = -0.0;
      B(i1 + 3, i1) = -0.0;
      B(i1 + 2, i1 + 4) = kInf;
      A(i2, i2 - 1) = kNaN;
    }
    auto a = [&](int i, int k) { return A(i, k); };
    auto at = [&](int i, int k) { return A(k, i); };
    auto b = [&](int k, int j) { return B(k, j); };
    const Mat AB = PlainProduct(ld, i1, i2, a, b), AtB = PlainProduct(ld, i1, i2, at, b);
    const Mat AtBA = PlainProduct(
        ld, i1, i2, [&](int i, int k) { return AtB(i, k); }, a);
    const Mat ABAt = PlainProduct(
        ld, i1, i2, [&](int i, int k) { return AB(i, k); }, at);
    std::vector<double> w(size_t(ld), kSentinel), diagonal(size_t(ld), kSentinel);
    for (int i = i1; i <= i2; ++i) diagonal[size_t(i - 1)] = AtBA(i, i);
    const std::string size = std::to_string(m) + " rows";
    {
      Mat C(ld, kSentinel);
      MultiplyMatrices(ld, i1, i2, A.data(), B.data(), C.data());
      EXPECT_TRUE(SameBits(C.a, AB.a)) << "MultiplyMatrices, " << size;
      MultiplyTransposedMatrix(ld, i1, i2, A.data(), B.data(), C.data());
      EXPECT_TRUE(SameBits(C.a, AtB.a)) << "MultiplyTransposedMatrix, " << size;
      CongruenceTransform(ld, i1, i2, A.data(), B.data(), C.data(), w.data());
      EXPECT_TRUE(SameBits(C.a, AtBA.a)) << "CongruenceTransform, " << size;
      EXPECT_TRUE(SameBits(w, diagonal)) << "CongruenceTransform diagonal, " << size;
      TransposedCongruenceTransform(ld, i1, i2, A.data(), B.data(), C.data(), w.data());
      EXPECT_TRUE(SameBits(C.a, ABAt.a)) << "TransposedCongruenceTransform, " << size;
    }
    Mat P = B;
    PremultiplyMatrix(ld, i1, i2, A.data(), P.data(), w.data());
    EXPECT_TRUE(SameBits(P.a, AB.a)) << "PremultiplyMatrix, " << size;
    P = B;
    PremultiplyTransposed(ld, i1, i2, A.data(), P.data(), w.data());
    EXPECT_TRUE(SameBits(P.a, AtB.a)) << "PremultiplyTransposed, " << size;
    P = B;
    CongruenceTransformInPlace(ld, i1, i2, A.data(), P.data(), w.data());
    EXPECT_TRUE(SameBits(P.a, AtBA.a)) << "CongruenceTransformInPlace, " << size;
  }
}

// The band of a symmetric block: its half bandwidth, -1 for a block that is not exactly symmetric.
TEST(DenseKernels, SymmetricBandwidthOfABlock) {
  struct Case {
    std::string name;
    std::function<double(int, int)> entry;
    int kd;
  };
  const std::vector<Case> cases = {
      {"diagonal", [](int i, int j) { return i == j ? 2.0 : 0.0; }, 0},
      {"tridiagonal", [](int i, int j) { return std::abs(i - j) <= 1 ? 1.0 + (i == j) : 0.0; }, 1},
      {"one far pair",
       [](int i, int j) { return i == j ? 3.0 : ((i == 1 && j == 5) || (i == 5 && j == 1) ? 0.5 : 0.0); }, 4},
      {"NaN pair", [](int i, int j) { return i == j ? 3.0 : ((i == 0 && j == 2) || (i == 2 && j == 0) ? kNaN : 0.0); },
       2},
      {"negative zeros only off the diagonal", [](int i, int j) { return i == j ? 1.0 : -0.0; }, 0},
      {"not symmetric", [](int i, int j) { return i == j ? 2.0 : (i == j + 1 ? 0.5 : 0.0); }, -1},
      {"a zero and a negative zero facing", [](int i, int j) { return i == j ? 2.0 : (i == 3 && j == 1 ? -0.0 : 0.0); },
       -1},
  };
  const int i1 = 2, i2 = 8, ld = 10;
  for (const Case& c : cases) {
    const Mat A = Build({c.name, c.entry}, ld, i1, i2);
    EXPECT_EQ(SymmetricBandwidth(ld, i1, i2, A.data()), c.kd) << c.name;
  }
}

// The band factors solve as the full inverse multiplies, to rounding, definite or not, and a
// pivot that the inversion would meet as zero is reported as it reports it.
TEST(DenseKernels, BandFactorsSolveAsTheInverseMultiplies) {
  struct Case {
    std::string name;
    int kd;
    std::function<double(int, int)> entry;
  };
  const std::vector<Case> cases = {
      {"shear building", 1, [](int i, int j) { return i == j ? 2.0 + 0.01 * i : (std::abs(i - j) == 1 ? -1.0 : 0.0); }},
      {"five wide", 2,
       [](int i, int j) {
         return i == j ? 6.0 : (std::abs(i - j) == 1 ? -1.5 + 0.01 * (i + j) : (std::abs(i - j) == 2 ? 0.25 : 0.0));
       }},
      {"indefinite", 1,
       [](int i, int j) { return i == j ? (i % 3 == 2 ? -3.0 : 4.0) : (std::abs(i - j) == 1 ? 1.0 : 0.0); }},
      {"diagonal", 0, [](int i, int j) { return i == j ? 0.5 + i : 0.0; }},
      {"zeros inside the band", 3, [](int i, int j) { return i == j ? 5.0 : (std::abs(i - j) == 3 ? 0.75 : 0.0); }},
  };
  for (const int m : {1, 7, 40}) {
    const int i1 = 3, i2 = i1 + m - 1, ld = i2 + 2;
    for (const Case& c : cases) {
      const Mat A = Build({c.name, c.entry}, ld, i1, i2);
      std::vector<double> F(size_t(m) * size_t(c.kd + 1), kSentinel);
      EXPECT_EQ(FactorSymmetricBand(ld, i1, i2, A.data(), c.kd, F.data()), 0) << c.name;
      Mat inverse = A;
      double det = 0.0;
      ASSERT_EQ(InvertMatrix(ld, i1, i2, inverse.data(), det), 0) << c.name;
      std::vector<double> b(size_t(ld), kSentinel), x, want(size_t(ld), kSentinel);
      for (int i = i1; i <= i2; ++i) b[size_t(i - 1)] = std::sin(1.0 + i) * (i % 4 == 0 ? -3.0 : 1.0);
      x = b;
      SolveSymmetricBand(i1, i2, c.kd, F.data(), x.data());
      MultiplyMatrixVector(ld, i1, i2, inverse.data(), b.data(), want.data());
      double scale = 0.0;
      for (int i = i1; i <= i2; ++i) scale = std::max(scale, std::fabs(want[size_t(i - 1)]));
      for (int i = 1; i <= ld; ++i) {
        if (i < i1 || i > i2) {
          EXPECT_EQ(x[size_t(i - 1)], kSentinel) << c.name << ", outside the block";
          continue;
        }
        EXPECT_NEAR(x[size_t(i - 1)], want[size_t(i - 1)], 1e-13 * scale) << c.name << ", " << m << " rows, row " << i;
      }
    }
  }
  // A zero pivot: the second leading minor of [[1, 1], [1, 1]] vanishes, for both.
  const Mat Z =
      Build({"singular", [](int i, int j) { return std::abs(i - j) <= 1 && i + j <= 2 ? 1.0 : (i == j ? 2.0 : 0.0); }},
            5, 1, 4);
  std::vector<double> F(4 * 2);
  Mat inverse = Z;
  double det = 0.0;
  EXPECT_GE(InvertMatrix(5, 1, 4, inverse.data(), det), 1);
  EXPECT_GE(FactorSymmetricBand(5, 1, 4, Z.data(), 1, F.data()), 1);
}

// The inverse updated for a change in a few rows and columns against a fresh inversion of the
// changed matrix: one row (Sherman-Morrison), a storey's two neighbouring rows, rows far apart,
// in blocks that start at the first freedom and after it; entries outside the block untouched.
// A change that makes the matrix singular is refused and leaves the inverse as it was.
TEST(DenseKernels, UpdatedInverseIsTheInverseOfTheChangedMatrix) {
  struct Case {
    const char* name;
    int ld, i1, i2;
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {"one row", 20, 1, 20, {7}},
      {"a storey's two rows", 20, 1, 20, {9, 10}},
      {"rows far apart, block after the first freedom", 45, 4, 43, {4, 17, 18, 43}},
      {"the first and last rows", 16, 1, 16, {1, 16}},
  };
  for (const Case& c : cases) {
    const int r = int(c.rows.size());
    const Mat A = testref::RandomSpd(c.ld, c.i1, c.i2, 21, kSentinel);
    Mat changed = A;
    std::vector<double> D(size_t(r) * size_t(r));
    for (int b = 0; b < r; ++b)
      for (int a = 0; a <= b; ++a) {
        const double d = a == b ? -0.3 * A(c.rows[a], c.rows[a]) : 0.05 * (a + 1) - 0.02 * b;
        D[size_t(b) * r + a] = D[size_t(a) * r + b] = d;
        changed(c.rows[a], c.rows[b]) += d;
        if (a != b) changed(c.rows[b], c.rows[a]) += d;
      }
    Mat updated = A, fresh = changed;
    double det = 0.0;
    ASSERT_EQ(InvertMatrix(c.ld, c.i1, c.i2, updated.data(), det), 0) << c.name;
    ASSERT_EQ(InvertMatrix(c.ld, c.i1, c.i2, fresh.data(), det), 0) << c.name;
    const int m = c.i2 - c.i1 + 1;
    std::vector<double> work(size_t(2 * m * r + 2 * r * r + r));
    EXPECT_EQ(UpdateInverse(c.ld, c.i1, c.i2, updated.data(), r, c.rows.data(), D.data(), work.data()), 0) << c.name;
    double scale = 0.0;
    for (int j = c.i1; j <= c.i2; ++j)
      for (int i = c.i1; i <= c.i2; ++i) scale = std::max(scale, std::fabs(fresh(i, j)));
    EXPECT_LT(testref::MaxAbsDiffBlock(updated, fresh, c.i1, c.i2), 1e-12 * scale) << c.name;
    EXPECT_TRUE(OutsideUntouched(updated, c.i1, c.i2)) << c.name;
  }
  // A diagonal matrix whose one entry the change takes to zero (a power of two: exact inverse).
  const int ld = 18, row = 5;
  Mat A(ld, kSentinel);
  for (int j = 1; j <= ld; ++j)
    for (int i = 1; i <= ld; ++i) A(i, j) = i != j ? 0.0 : i == row ? 4.0
                                                                    : 2.0 + i;
  double det = 0.0;
  ASSERT_EQ(InvertMatrix(ld, 1, ld, A.data(), det), 0);
  const Mat before = A;
  const double D = -4.0;
  std::vector<double> work(size_t(2 * ld + 3));
  EXPECT_GT(UpdateInverse(ld, 1, ld, A.data(), 1, &row, &D, work.data()), 0);
  EXPECT_EQ(testref::MaxAbsDiffBlock(A, before, 1, ld), 0.0);
}
