// Weights of the discrete fractional derivatives the history devices use.
#pragma once

#include <vector>

namespace devices {

// Grünwald-Letnikov weights w0 .. w(n-1) of order alpha at step dt: w0 = dt^-alpha,
// wj = w(j-1) * ((j - 1) - alpha) / j.
std::vector<double> GrunwaldLetnikovWeights(double alpha, double dt, int n);

// Gamma(2 - alpha) by the finite product (1 / (2 - alpha)) * prod_{k=1}^{10000} k / (k + 2 - alpha)
// * 10000^(2 - alpha); the device law was fitted with this value, so it stays.
double GammaTwoMinusAlpha(double alpha);

// The L1 weights of order alpha over a window of m entries: kappa = 1 / (dt^alpha Gamma(2 - alpha)),
// W(k) = kappa ((k+1)^b - 2 k^b + (k-1)^b) for k = 1 .. m-1 and the end weight
// W(m) = kappa ((m-1)^b - m^b + b m^-alpha), b = 1 - alpha. Index 0 of the result is unused.
std::vector<double> L1Weights(double alpha, double dt, int m, double& kappa);
// The end weight of a window of `last` entries, kappa ((last-1)^b - last^b + b last^-alpha).
double L1EndWeight(double alpha, double kappa, int last);

}  // namespace devices
