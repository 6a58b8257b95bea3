/*
 * Runs two symmetric eigenvalue solvers, a three-step tridiagonal method and a Jacobi method, and
 * checks their values and vectors against known answers. Two wrappers give them one signature, so
 * a test can loop over kMethods and use the name in its failure messages. A test builds a matrix,
 * passes it by value to a method, and gets back an EigenResult whose q and r carry the request in
 * and the solver's report out. Values are compared after sorting, because the methods return them
 * in different orders. Vectors are judged by Check, which needs the untouched matrix and each
 * value still beside its own vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "reference.h"
#include "linalg/EigenSolvers.h"

using namespace core;
using testref::Mat;

namespace {

// The flag starts at -1, a value no test expects, so a solver that leaves it unset fails the
// comparison with 0 or 1.
struct EigenResult {
  std::vector<double> lambda;  // indexed from 1 like the solver's vectors
  Mat V;
  std::int32_t q = 0, r = 0;
  std::int16_t flag = -1;
  explicit EigenResult(int ld) : lambda(ld, 0.0), V(ld, 0.0) {}
};

// Method 1: tridiagonalisation, bisection (largest first), inverse iteration.
EigenResult Householder(Mat A, int i1, int i2, std::int32_t q, std::int32_t r) {
  const int ld = A.n;
  EigenResult res(ld);
  // Of these vectors, d, e and w pass from the reduction to the inverse iteration, so they must
  // stay unchanged in between.
  std::vector<double> d(ld), e(ld), w(ld, std::numeric_limits<double>::quiet_NaN()), u(ld), p(ld),
      qq(ld), e2(ld), t1(ld), t2(ld), t3(ld), t4(ld), m(ld);
  std::vector<std::int16_t> f(ld);
  TridiagonalizeHouseholder(ld, i1, i2, A.data(), d.data(), e.data(), w.data(), u.data(), p.data(),
                            qq.data());
  res.q = q;
  res.r = r;
  // The bisection needs d and e from the reduction, and the inverse iteration below needs the
  // finished lambda, so the three calls can't be reordered. Direction 1 asks for the largest value
  // first.
  BisectEigenvalues(ld, i1, i2, d.data(), e.data(), res.q, res.r, 1, res.lambda.data(), res.flag,
                    e2.data());
  InverseIterationVectors(ld, i1, i2, d.data(), e.data(), A.data(), w.data(), res.lambda.data(),
                          res.V.data(), t1.data(), t2.data(), t3.data(), t4.data(), m.data(),
                          f.data());
  return res;
}

EigenResult Jacobi(Mat A, int i1, int i2, std::int32_t q, std::int32_t r) {
  EigenResult res(A.n);
  res.q = q;
  res.r = r;
  JacobiEigen(A.n, i1, i2, A.data(), res.q, res.r, res.lambda.data(), res.V.data(), res.flag);
  return res;
}

using Method = std::function<EigenResult(Mat, int, int, std::int32_t, std::int32_t)>;
// Both entries take the matrix by value, so a solver may overwrite its array while the caller
// keeps the original for Check and for the next method.
const std::vector<std::pair<std::string, Method>> kMethods = {{"householder", Householder},
                                                              {"jacobi", Jacobi}};

#ifdef SUITE_HAVE_LAPACK
std::vector<double> ReferenceEigenvalues(const Mat& A, int i1, int i2) {
  const int N = i2 - i1 + 1;
  auto a = testref::Block(A, i1, i2);
  std::vector<double> w(N);
  int lwork = -1, info = 0;
  double query = 0.0;
  // With lwork = -1, dsyev computes nothing but the best workspace size, which it returns in
  // query. The second call does the work and overwrites a, here a dense copy of the block.
  dsyev_("N", "L", &N, a.data(), &N, w.data(), &query, &lwork, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(lwork);
  dsyev_("N", "L", &N, a.data(), &N, w.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  return w;  // ascending
}
#endif  // SUITE_HAVE_LAPACK

// Largest deviation from V'V = I and from A*V = V*diag(lambda) over the block.
struct Quality {
  double orth = 0.0, residual = 0.0;
};
// Compares each pair of vectors in the block for orth, then takes the residual of each vector with
// the value at the same index. Sorting lambda beforehand would break that pairing.
Quality Check(const Mat& A, const EigenResult& res, int i1, int i2) {
  Quality qu;
  for (int a = i1; a <= i2; ++a) {
    for (int b = i1; b <= i2; ++b) {
      double s = 0.0;
      for (int k = i1; k <= i2; ++k) s += res.V(k, a) * res.V(k, b);
      qu.orth = std::fmax(qu.orth, std::fabs(s - (a == b ? 1.0 : 0.0)));
    }
    for (int i = i1; i <= i2; ++i) {
      double s = 0.0;
      // Reads the lower triangle for both halves, so the upper one has no effect on the residual.
      for (int k = i1; k <= i2; ++k) s += A(std::max(i, k), std::min(i, k)) * res.V(k, a);
      qu.residual = std::fmax(qu.residual, std::fabs(s - res.lambda[a - 1] * res.V(i, a)));
    }
  }
  return qu;
}

// Turns the 1-based inclusive range into a half-open iterator range: i1=2, i2=4 takes v[1] to
// v[3].
std::vector<double> SortedBlock(const std::vector<double>& v, int i1, int i2) {
  std::vector<double> s(v.begin() + (i1 - 1), v.begin() + i2);
  std::sort(s.begin(), s.end());
  return s;
}

// Uniform shear chain, fixed base, unit masses: K/m is the standard matrix.
Mat ShearChain(int ld, int i1, int N, double k) {
  Mat A(ld);
  for (int s = 0; s < N; ++s) {
    const int i = i1 + s;
    // The top mass has no storey above it, so its diagonal holds one stiffness instead of two. For
    // N=2 and k=1 the block is 2, -1 / -1, 1.
    A(i, i) = (s == N - 1) ? k : 2.0 * k;
    if (s + 1 < N) {
      A(i + 1, i) = -k;
      A(i, i + 1) = -k;
    }
  }
  return A;
}

}  // namespace

TEST(EigenSolvers, AchievedPrecisionRoundsAndCaps) {
  struct Case {
    double measure;
    std::int32_t want;
  };
  // The result is the rounded reciprocal: 0.4 gives 2.5, which rounds up to 3. The reciprocal of
  // 1e-10 is too large for 32 bits and gets the cap, as does zero, while infinity and NaN give 0.
  for (const auto& c : {Case{0.5, 2}, Case{0.4, 3}, Case{1.0 / 2.5, 3}, Case{1e-3, 1000},
                        Case{1e-9, 1000000000}, Case{1e-10, kPrecisionCap}, Case{0.0, kPrecisionCap},
                        Case{std::numeric_limits<double>::infinity(), 0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    EXPECT_EQ(AchievedPrecision(c.measure), c.want) << c.measure;
  }
}

#ifdef SUITE_HAVE_LAPACK
// Both methods on random symmetric matrices (block inside a larger array) against LAPACK.
TEST(EigenSolvers, RandomSymmetricMatchesLapack) {
  struct Case {
    int ld, i1, i2;
    unsigned seed;
  };
  // The blocks have orders 2, 3, 12 and 35. The second and fourth start past index 1 and end
  // before ld, so a mix-up between block order and leading dimension would show.
  for (const Case c : {Case{2, 1, 2, 1}, Case{5, 2, 4, 2}, Case{12, 1, 12, 3}, Case{40, 3, 37, 4}}) {
    Mat A = testref::RandomGeneral(c.ld, c.i1, c.i2, c.seed);
    for (int j = c.i1; j <= c.i2; ++j)
      for (int i = c.i1; i < j; ++i) A(i, j) = A(j, i);  // symmetric
    const auto ref = ReferenceEigenvalues(A, c.i1, c.i2);
    for (const auto& [name, method] : kMethods) {
      const auto res = method(A, c.i1, c.i2, 100000000, 1000000);
      EXPECT_EQ(res.flag, 0) << name;
      const auto got = SortedBlock(res.lambda, c.i1, c.i2);
      for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], ref[k], 1e-7) << name << " order " << got.size();
      const Quality qu = Check(A, res, c.i1, c.i2);
      EXPECT_LT(qu.orth, 1e-9) << name << " order " << got.size();
      EXPECT_LT(qu.residual, 1e-7) << name << " order " << got.size();
      EXPECT_GT(res.q, 0) << name;
    }
  }
}
#endif  // SUITE_HAVE_LAPACK

// Closed form of a uniform N-storey shear chain: lambda_j = 4k/m sin^2((2j-1)pi/(2(2N+1))).
TEST(EigenSolvers, ShearChainClosedForm) {
  const double k = 2500.0;
  for (const int N : {2, 3, 10, 50}) {
    // The leading dimension is one more than N, which leaves a zero row and column that the
    // solvers must not take into the block.
    const Mat A = ShearChain(N + 1, 1, N, k);
    for (const auto& [name, method] : kMethods) {
      const auto res = method(A, 1, N, 1000000, 1000000);
      EXPECT_EQ(res.flag, 0);
      const auto got = SortedBlock(res.lambda, 1, N);
      for (int j = 1; j <= N; ++j) {
        // For N=2 and k=2500 the sines are sin(pi/10) and sin(3pi/10), giving about 954.9 and
        // 6545.1. Their sum is 7500, the trace of the matrix.
        const double s = std::sin((2 * j - 1) * std::numbers::pi / (2.0 * (2 * N + 1)));
        EXPECT_NEAR(got[j - 1], 4.0 * k * s * s, 1e-5) << name << " N=" << N << " mode " << j;
      }
      const Quality qu = Check(A, res, 1, N);
      EXPECT_LT(qu.orth, 1e-9) << name << " N=" << N;
    }
  }
}

TEST(EigenSolvers, JacobiOnDiagonalMakesNoRotation) {
  Mat A(3);
  A(1, 1) = 4;
  A(2, 2) = -1;
  A(3, 3) = 2.5;
  const auto res = Jacobi(A, 1, 3, 1000, 50);
  EXPECT_EQ(res.q, kPrecisionCap);
  EXPECT_EQ(res.r, 0);
  EXPECT_EQ(res.flag, 0);
  // Exact comparison works because no rotation changes the numbers. The values stay in diagonal
  // order, unsorted.
  EXPECT_EQ(res.lambda, (std::vector<double>{4, -1, 2.5}));
  Mat I(3);
  I(1, 1) = I(2, 2) = I(3, 3) = 1;
  EXPECT_EQ(res.V.a, I.a);
}

// Every bisection value lies on the near side of its eigenvalue, in the order asked for.
TEST(EigenSolvers, BisectionOrderAndSide) {
  // With zero off-diagonals the eigenvalues are the diagonal entries themselves, so the side on
  // which each result lies can be checked exactly.
  const std::vector<double> d = {1, 2, 3};
  for (const int dir : {1, -1}) {
    std::vector<double> e = {0, 0, 0}, e2(3), lambda(3);
    std::int32_t q = 10000, r = 1000;
    std::int16_t flag = -1;
    BisectEigenvalues(3, 1, 3, d.data(), e.data(), q, r, dir, lambda.data(), flag, e2.data());
    EXPECT_EQ(flag, 0);
    const std::vector<double> exact = dir > 0 ? std::vector<double>{3, 2, 1} : std::vector<double>{1, 2, 3};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lambda[k], exact[k], 2e-4) << dir;
      if (dir > 0) {
        // Largest first, a result may fall short of its eigenvalue but not pass it; smallest
        // first, the bound is reversed.
        EXPECT_LE(lambda[k], exact[k]);
      } else {
        EXPECT_GE(lambda[k], exact[k]);
      }
    }
    EXPECT_GE(q, 10000);
    EXPECT_GT(r, 0);
  }
}

// Asks for the finest precision that q can express, and the bisection must still finish within the
// limit of 1000 with the flag clear.
TEST(EigenSolvers, BisectionAtTheToleranceCap) {
  const Mat A = ShearChain(4, 1, 4, 1.0);
  const auto res = Householder(A, 1, 4, kPrecisionCap, 1000);
  EXPECT_EQ(res.q, kPrecisionCap);
  EXPECT_EQ(res.flag, 0);
}

// Repeated eigenvalues: method 1 must still give orthonormal vectors.
TEST(EigenSolvers, RepeatedEigenvaluesGiveOrthonormalVectors) {
  // Two identical uncoupled chains, and the same rotated by a dense orthogonal matrix.
  Mat A(6);
  for (int b : {0, 3}) {
    A(b + 1, b + 1) = 2;
    A(b + 2, b + 2) = 2;
    A(b + 3, b + 3) = 1;
    A(b + 2, b + 1) = A(b + 1, b + 2) = -1;
    A(b + 3, b + 2) = A(b + 2, b + 3) = -1;
  }
  const Mat G = testref::RandomGeneral(6, 1, 6, 99);
  // Q from Gram-Schmidt of G.
  Mat Q = G;
  // Each column loses its components along the earlier ones, which already have unit length, so
  // the projection needs no division. Normalising must come last.
  for (int c = 1; c <= 6; ++c) {
    for (int p = 1; p < c; ++p) {
      double s = 0.0;
      for (int k = 1; k <= 6; ++k) s += Q(k, c) * Q(k, p);
      for (int k = 1; k <= 6; ++k) Q(k, c) -= s * Q(k, p);
    }
    double s = 0.0;
    for (int k = 1; k <= 6; ++k) s += Q(k, c) * Q(k, c);
    for (int k = 1; k <= 6; ++k) Q(k, c) /= std::sqrt(s);
  }
  Mat R(6);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) {
      double s = 0.0;
      for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) s += Q(i, a) * A(a, b) * Q(j, b);
      // R = Q*A*Q' keeps the eigenvalues of A because Q is orthogonal, but it couples all six
      // freedoms, so the repeated values no longer come from separate blocks.
      R(i, j) = s;
    }
  for (const Mat* M : {&A, &R}) {
    // Each chain is a 3-storey unit shear chain: 4 sin^2((2j-1)pi/14), twice each.
    std::vector<double> ref;
    for (int j = 1; j <= 3; ++j) {
      const double sn = std::sin((2 * j - 1) * std::numbers::pi / 14.0);
      // Each value goes in twice, once per chain: about 0.198, 1.555 and 3.247, which add up to 5,
      // the trace of one chain.
      ref.insert(ref.end(), 2, 4.0 * sn * sn);
    }
    std::sort(ref.begin(), ref.end());
    for (const auto& [name, method] : kMethods) {
      const auto res = method(*M, 1, 6, 1000000000, 100000);
      const auto got = SortedBlock(res.lambda, 1, 6);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], ref[k], 1e-8) << name;
      const Quality qu = Check(*M, res, 1, 6);
      EXPECT_LT(qu.orth, 1e-8) << name << (M == &A ? " uncoupled" : " rotated");
      EXPECT_LT(qu.residual, 1e-7) << name;
    }
  }
}

// A method that returned magnitudes would give 1 and 3 here and fail on the first sorted value.
TEST(EigenSolvers, NegativeEigenvalueStaysNegative) {
  Mat A(2);
  A(1, 1) = 1;
  A(2, 2) = 1;
  A(1, 2) = A(2, 1) = 2;  // eigenvalues 3 and -1
  for (const auto& [name, method] : kMethods) {
    const auto res = method(A, 1, 2, 100000000, 1000);
    const auto got = SortedBlock(res.lambda, 1, 2);
    EXPECT_NEAR(got[0], -1.0, 1e-7) << name;
    EXPECT_NEAR(got[1], 3.0, 1e-7) << name;
  }
}

TEST(EigenSolvers, IterationLimitSetsTheFlag) {
  Mat A(3);
  A(1, 1) = 1;
  A(2, 2) = 2;
  A(3, 3) = 3;
  A(2, 1) = A(1, 2) = 40;
  A(3, 1) = A(1, 3) = 30;
  A(3, 2) = A(2, 3) = 50;
  for (const auto& [name, method] : kMethods) {
    // One step can't settle three non-zero couplings, so both methods must stop at the limit,
    // report r = 1 and raise the flag.
    const auto res = method(A, 1, 3, 1000000, 1);
    EXPECT_EQ(res.flag, 1) << name;
    EXPECT_EQ(res.r, 1) << name;
  }
  // A 2x2 matrix needs exactly one rotation.
  Mat B(2);
  B(1, 1) = 1;
  B(2, 2) = 5;
  B(1, 2) = B(2, 1) = 3;
  // The single rotation clears the one off-diagonal pair. Using up the limit is therefore no
  // failure in itself: the flag stays 0 when the result has converged.
  const auto res = Jacobi(B, 1, 2, 1000000, 1);
  EXPECT_EQ(res.flag, 0);
  EXPECT_EQ(res.r, 1);
  EXPECT_EQ(res.q, kPrecisionCap);
}

// Non-finite input ends the bisection at once instead of running to the iteration limit.
TEST(EigenSolvers, BisectionStopsOnNonFiniteInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> d, e;
  };
  for (const auto& c : {Case{{nan, 1, 2}, {0.5, 0.5, 0}}, Case{{1, 2, 3}, {0.5, nan, 0}},
                        Case{{1, inf, 3}, {0.5, 0.5, 0}}}) {
    // The 7.0 fill shows that every lambda is really overwritten with NaN.
    std::vector<double> e = c.e, e2(3), lambda(3, 7.0);
    // Limits at the cap would make a loop that never converges run for a very long time, so r = 0
    // below proves the early exit.
    std::int32_t q = kPrecisionCap, r = kPrecisionCap;
    std::int16_t flag = 0;
    BisectEigenvalues(3, 1, 3, c.d.data(), e.data(), q, r, 1, lambda.data(), flag, e2.data());
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(q, 0);
    for (double l : lambda) EXPECT_TRUE(std::isnan(l));
  }
}
