// The chain of the 5000 devices: a series group (spring, dashpot, inertance) followed by up to
// five parallel branches of the same three elements in series. Every element is integrated
// over the step with h = dt / q (q = 2: trapezoidal rule); nonlinear springs and dashpots are
// iterated until their secants agree with the stiffnesses used. The solver knows nothing of
// records or codes: the device families fill the two work records, call it and store them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace devices {

inline constexpr int DEVICE5000_MAX_BRANCHES = 5;
// Passes of the secant iteration after the first; a step that does not settle keeps the last.
inline constexpr int DEVICE5000_PASS_LIMIT = 10000;

// Integer work record, words numbered from 1.
struct Device5000Ints {
  std::array<int32_t, 40> word{};
  int32_t& operator()(int n) { return word.at(static_cast<std::size_t>(n - 1)); }
  int32_t operator()(int n) const { return word.at(static_cast<std::size_t>(n - 1)); }
};
// Real work record, words numbered from 1; branch i starts at word 41 + 20 (i - 1).
struct Device5000Reals {
  std::array<double, 140> word{};
  double& operator()(int n) { return word.at(static_cast<std::size_t>(n - 1)); }
  double operator()(int n) const { return word.at(static_cast<std::size_t>(n - 1)); }
};
inline constexpr int Device5000BranchWord(int i) { return 41 + 20 * (i - 1); }
inline constexpr int Device5000BranchInt(int i) { return 17 + 4 * (i - 1); }

// Spring laws: 1 bilinear hysteretic, 5 trilinear elastic, other linear. Dashpot laws:
// 0 linear, 1 bilinear in velocity, 2 power law, other linear with the current coefficient.
inline constexpr int SPRING_LAW_BILINEAR = 1;
inline constexpr int SPRING_LAW_TRILINEAR = 5;
inline constexpr int DASHPOT_LAW_LINEAR = 0;
inline constexpr int DASHPOT_LAW_BILINEAR = 1;
inline constexpr int DASHPOT_LAW_POWER = 2;

// Start state of the chain; dt in seconds.
void Device5000Core(double dt, Device5000Ints& ints, Device5000Reals& reals);
// One step to the chain deformation x; F receives the chain force. Returns the passes used.
int Device5000Step(double dt, double x, double& F, Device5000Ints& ints, Device5000Reals& reals);

// The element laws, exposed for their tests.
void NonlinearSpringIncrement(int law, double k, double F1, double r2, double F2, double r3, double xAcc,
                              double FPrev, double& dF, int32_t& state, int32_t& direction, bool& repeat,
                              double& kCur, double& kTan);
void BilinearSpringLaw(double k, double F1, double r2, int32_t& state, int32_t& direction, double xAcc, double FPrev,
                       double xTry, double& kCur, double& kTan, double& FTry);
void TrilinearSpringLaw(double k, double F1, double r2, double F2, double r3, double x, double& kTan, double& F);
void NonlinearDashpotIncrement(int law, double c, double vLim, double alpha, double vAcc, double& dF, bool& repeat,
                               double& cCur, double& cTan);
void DashpotLaw(int law, double c, double vLim, double alpha, double v, double& cTan, double& F);

}  // namespace devices
