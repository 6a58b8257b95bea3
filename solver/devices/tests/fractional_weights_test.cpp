#include "devices/FractionalWeights.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace devices;

TEST(FractionalWeights, GrunwaldLetnikovAreTheBinomialWeights) {
  // w_j = dt^-a (-1)^j binom(a, j) = dt^-a Gamma(j - a) / (Gamma(-a) Gamma(j + 1)).
  for (double a : {0.279, 0.558, 0.9}) {
    const double dt = 0.01;
    const auto w = GrunwaldLetnikovWeights(a, dt, 40);
    for (int j = 0; j < 40; ++j) {
      const double exact = std::pow(dt, -a) * std::tgamma(j - a) / (std::tgamma(-a) * std::tgamma(j + 1.0));
      EXPECT_NEAR(w[static_cast<size_t>(j)], exact, 1e-10 * std::fabs(exact) + 1e-14) << a << " " << j;
    }
  }
}

TEST(FractionalWeights, GammaProductIsCloseToTheGammaFunction) {
  for (double a : {0.1, 0.279, 0.558, 0.9}) {
    // The finite product falls short of the function by a few parts in 10^4, which the device
    // law was fitted with.
    EXPECT_NEAR(GammaTwoMinusAlpha(a), std::tgamma(2.0 - a), 5e-4 * std::tgamma(2.0 - a)) << a;
    EXPECT_LT(GammaTwoMinusAlpha(a), std::tgamma(2.0 - a)) << a;
  }
}

// D^a of f(t) = t is t^(1-a) / Gamma(2 - a); both discrete forms reproduce it at t = n dt.
TEST(FractionalWeights, DerivativeOfTheIdentity) {
  const double dt = 0.01;
  const int n = 400;
  const double t = n * dt;
  for (double a : {0.279, 0.558}) {
    const double exact = std::pow(t, 1.0 - a) / std::tgamma(2.0 - a);
    const auto w = GrunwaldLetnikovWeights(a, dt, n + 1);
    double gl = 0.0;
    for (int j = 0; j <= n; ++j) gl += w[static_cast<size_t>(j)] * (n - j) * dt;
    EXPECT_NEAR(gl, exact, 2e-3 * exact) << a;
    // L1: kappa f(t_n) + sum W(k) f(t_{n-k}) is exact for a straight line with f(0) = 0, up to
    // the product form of Gamma.
    double kappa = 0.0;
    const auto W = L1Weights(a, dt, n, kappa);
    EXPECT_NEAR(kappa, 1.0 / (std::pow(dt, a) * GammaTwoMinusAlpha(a)), 1e-12 * kappa);
    double sum = 0.0;
    for (int k = 1; k < n; ++k) sum += W[static_cast<size_t>(k)] * (n - k) * dt;
    const double l1 = kappa * t + sum;
    EXPECT_NEAR(l1, exact, 1e-3 * exact) << a;
  }
}

TEST(FractionalWeights, EndWeightOfTheFirstEntry) {
  const double a = 0.558;
  double kappa = 0.0;
  const auto W = L1Weights(a, 0.01, 1, kappa);
  EXPECT_DOUBLE_EQ(W[1], kappa * (0.0 - 1.0 + (1.0 - a)));
  EXPECT_DOUBLE_EQ(L1EndWeight(a, kappa, 1), W[1]);
}

}  // namespace
