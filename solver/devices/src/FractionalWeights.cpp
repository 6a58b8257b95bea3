/*
 * Computes convolution weights for a fractional derivative of order alpha at a uniform step dt, by
 * the Grünwald-Letnikov and L1 schemes.
 */
#include "devices/FractionalWeights.h"

#include <cmath>

namespace devices {

// Each weight follows from the one before: alpha = 0.5 and dt = 1 give 1, -0.5, -0.125.
std::vector<double> GrunwaldLetnikovWeights(double alpha, double dt, int n) {
  std::vector<double> w(n > 0 ? static_cast<size_t>(n) : 0);
  if (n <= 0) return w;
  w[0] = std::pow(dt, -alpha);
  for (int j = 1; j < n; ++j) w[static_cast<size_t>(j)] = w[static_cast<size_t>(j - 1)] * ((j - 1) - alpha) / j;
  return w;
}

// Gauss's product limit for the gamma function, cut off at 10000 factors.
double GammaTwoMinusAlpha(double alpha) {
  double g = 1.0 / (2.0 - alpha);
  for (int k = 1; k <= 10000; ++k) g *= k / (k + 2.0 - alpha);
  return g * std::pow(10000.0, 2.0 - alpha);
}

// Needs last >= 1; for alpha below 1, last = 1 gives -alpha * kappa.
double L1EndWeight(double alpha, double kappa, int last) {
  const double b = 1.0 - alpha;
  return kappa * (std::pow(last - 1.0, b) - std::pow(static_cast<double>(last), b) +
                  b * std::pow(static_cast<double>(last), -alpha));
}

// w[0] stays 0; kappa is returned separately.
std::vector<double> L1Weights(double alpha, double dt, int m, double& kappa) {
  kappa = 1.0 / (std::pow(dt, alpha) * GammaTwoMinusAlpha(alpha));
  std::vector<double> w(static_cast<size_t>(m > 0 ? m : 0) + 1, 0.0);
  const double b = 1.0 - alpha;
  for (int k = 1; k <= m - 1; ++k)
    w[static_cast<size_t>(k)] = kappa * (std::pow(k + 1.0, b) - 2.0 * std::pow(static_cast<double>(k), b) +
                                         std::pow(k - 1.0, b));
  if (m >= 1) w[static_cast<size_t>(m)] = L1EndWeight(alpha, kappa, m);
  return w;
}

}  // namespace devices
