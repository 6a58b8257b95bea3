#include <gtest/gtest.h>

#include <vector>

#include "reference.h"
#include "linalg/VectorKernels.h"

using namespace core;
using testref::Mat;

TEST(VectorKernels, CombinationsOverTheBlock) {
  const std::vector<double> x = {1, 2, 3, 4}, y = {10, 20, 30, 40}, w = {-1, -2, -3, -4};
  std::vector<double> z(4, 99.0);
  CombineVectors(4, 2, 3, x.data(), 3.0, y.data(), 0.5, z.data());
  EXPECT_EQ(z, (std::vector<double>{99, 16, 24, 99}));
  CombineThreeVectors(4, 1, 4, x.data(), 2.0, y.data(), 1.0, w.data(), 10.0, z.data());
  EXPECT_EQ(z, (std::vector<double>{2, 4, 6, 8}));
  std::vector<double> a = {1, 2, 3, 4};
  AffineUpdateVector(4, 3, 4, a.data(), -2.0, 1.0);
  EXPECT_EQ(a, (std::vector<double>{1, 2, -5, -7}));
  // Output may be one of the inputs.
  std::vector<double> yy = y;
  CombineVectors(4, 1, 4, x.data(), 1.0, yy.data(), 2.0, yy.data());
  EXPECT_EQ(yy, (std::vector<double>{21, 42, 63, 84}));
}

#ifdef SUITE_HAVE_LAPACK
// Solution against LAPACK on random SPD systems of several orders, lower triangle only.
TEST(VectorKernels, SymmetricSolveMatchesLapack) {
  struct Case {
    int ld, i1, i2;
    unsigned seed;
  };
  for (const Case c : {Case{1, 1, 1, 1}, Case{4, 2, 4, 2}, Case{30, 3, 27, 3}, Case{215, 1, 215, 4}}) {
    const int N = c.i2 - c.i1 + 1;
    const Mat A = testref::RandomSpd(c.ld, c.i1, c.i2, c.seed);
    std::vector<double> b(c.ld, 555.0);
    for (int i = c.i1; i <= c.i2; ++i) b[i - 1] = 0.3 * i - 2.0;
    auto ref = testref::Block(A, c.i1, c.i2);
    std::vector<double> rb(b.begin() + (c.i1 - 1), b.begin() + c.i2);
    const int one = 1;
    int info = 0;
    dposv_("L", &N, &one, ref.data(), &N, rb.data(), &N, &info);
    ASSERT_EQ(info, 0);
    Mat W = A;
    for (int j = c.i1; j <= c.i2; ++j)
      for (int i = c.i1; i < j; ++i) W(i, j) = -1e9;  // upper triangle is not read
    EXPECT_EQ(SolveSymmetricSystem(c.ld, c.i1, c.i2, W.data(), b.data()), 0);
    for (int i = 1; i <= c.ld; ++i) {
      if (i < c.i1 || i > c.i2) {
        EXPECT_EQ(b[i - 1], 555.0);
      } else {
        EXPECT_NEAR(b[i - 1], rb[i - c.i1], 1e-10) << "order " << N << " row " << i;
      }
    }
  }
}
#endif  // SUITE_HAVE_LAPACK

TEST(VectorKernels, SymmetricSolveReportsZeroPivots) {
  struct Case {
    int order;
    std::vector<double> a;
    int want;
  };
  // Column-major: singular, zero first pivot, zero last pivot only, regular; singular with a third
  // row the sum of the other two, whose last pivot the elimination leaves at 2.2e-16 (1 - 0.9 -
  // 0.1 in binary), not 0; regular with a last pivot of 1e-9 of its diagonal.
  for (const auto& c : {Case{2, {1, 1, 1, 1}, 1}, Case{2, {0, 1, 1, 0}, 2}, Case{2, {1, 0, 0, 0}, 1},
                        Case{2, {2, 1, 1, 2}, 0}, Case{3, {0.1, 0.2, 0.3, 0.2, 0.5, 0.7, 0.3, 0.7, 1.0}, 1},
                        Case{2, {1, 1, 1, 1 + 1e-9}, 0}}) {
    SCOPED_TRACE(testing::PrintToString(c.a));
    std::vector<double> a = c.a, b(static_cast<size_t>(c.order), 1.0);
    EXPECT_EQ(SolveSymmetricSystem(c.order, 1, c.order, a.data(), b.data()), c.want);
  }
}
