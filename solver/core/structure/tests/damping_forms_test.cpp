/*
 * Checks the damping builders on a two-freedom system small enough to work out by hand. Each test
 * takes a fresh fixture, adjusts it, and compares the resulting damping matrix, ratios and return
 * counts with closed forms. In the modal test the calls depend on order: the matrix built first is
 * the input from which both ratio functions recover their values.
 */
#include "structure/DampingForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Matrix = std::vector<double>;
// One more than the order of 2, so entry (2,2) sits at index 4 and a mix-up of stride and order
// would show.
constexpr int ld = 3;

double At(const Matrix& A, int i, int j) { return A[static_cast<size_t>((j - 1) * ld + (i - 1))]; }

// Two freedoms with diagonal M and K: the modes are the unit vectors, here scaled so that they
// are not mass-normalised.
struct TwoFreedoms {
  Matrix M{2.0, 0, 0, 0, 3.0, 0, 0, 0, 0};
  Matrix K{8.0, 0, 0, 0, 27.0, 0, 0, 0, 0};
  // The modal masses are 25 * 2 = 50 and 0.25 * 3 = 0.75, so a formula that assumes 1 fails.
  Matrix Phi{5.0, 0, 0, 0, 0.5, 0, 0, 0, 0};
  std::vector<double> omega{2.0, 3.0, 0.0};
  Matrix C = Matrix(9, 0.0), W = Matrix(9, 0.0);
  std::vector<double> zeta = std::vector<double>(3, 0.0), w = std::vector<double>(3, 0.0);
};

TEST(DampingForms, ModalDampingDoesNotRelyOnMassNormalisedModes) {
  TwoFreedoms t;
  const std::vector<double> z = {0.05, 0.02};
  ASSERT_EQ(core::ModalDampingMatrix(ld, 2, z.data(), t.omega.data(), t.M.data(), t.Phi.data(), t.C.data(), t.W.data(),
                                     t.w.data()),
            0);
  EXPECT_NEAR(At(t.C, 1, 1), 2 * 0.05 * 2.0 * 2.0, 1e-12);  // 2 zeta omega m
  EXPECT_NEAR(At(t.C, 2, 2), 2 * 0.02 * 3.0 * 3.0, 1e-12);
  EXPECT_EQ(At(t.C, 1, 2), 0.0);
  ASSERT_EQ(core::EquivalentModalDampingRatios(ld, 2, t.omega.data(), t.M.data(), t.Phi.data(), t.C.data(), t.W.data(),
                                               t.w.data(), t.zeta.data()),
            0);
  EXPECT_NEAR(t.zeta[0], 0.05, 1e-12);
  EXPECT_NEAR(t.zeta[1], 0.02, 1e-12);
  ASSERT_EQ(core::WeightedModalDampingRatios(ld, 2, t.K.data(), t.Phi.data(), t.C.data(), t.W.data(), t.w.data(),
                                             t.zeta.data()),
            0);
  // The weight here is stiffness, and the mode scale cancels: 25 * 0.4 / (25 * 8) = 0.05. Mode 2
  // gives 0.0133, not the 0.02 put in.
  EXPECT_NEAR(t.zeta[0], 0.4 / 8.0, 1e-12);
  EXPECT_NEAR(t.zeta[1], 0.36 / 27.0, 1e-12);
}

TEST(DampingForms, RayleighWithEqualFrequenciesStaysFinite) {
  TwoFreedoms t;
  // Solving for the two Rayleigh coefficients divides by a difference of the frequencies, which is
  // zero here.
  t.omega = {2.0, 2.0, 0.0};
  core::RayleighDampingFromModes(ld, 2, 0.02, 0.02, t.omega.data(), t.M.data(), t.K.data(), t.zeta.data(), t.C.data());
  for (double v : t.C) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(t.omega[1], 2.0);  // the shift is not written back
  EXPECT_NEAR(t.zeta[0], 0.02, 1e-6);
}

TEST(DampingForms, ZeroDivisorsGiveZeroRatiosAndAreCounted) {
  TwoFreedoms t;
  t.omega = {2.0, 0.0, 0.0};
  EXPECT_EQ(core::MassProportionalDamping(ld, 2, 0.03, t.omega.data(), t.M.data(), t.zeta.data(), t.C.data()), 1);
  EXPECT_EQ(t.zeta[1], 0.0);
  EXPECT_NEAR(t.zeta[0], 0.03, 1e-15);
  t.Phi[4] = 0.0;  // a zero mode: no modal mass
  const std::vector<double> z = {0.05, 0.02};
  // Mode 2 now lacks both frequency and modal mass, yet it is expected to count once.
  EXPECT_EQ(core::ModalDampingMatrix(ld, 2, z.data(), t.omega.data(), t.M.data(), t.Phi.data(), t.C.data(), t.W.data(),
                                     t.w.data()),
            1);
  for (double v : t.C) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
