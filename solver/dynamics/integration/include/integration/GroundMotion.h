#pragma once
// Ground motion of an analysis case: the wave set-up, the ground accelerations at a time
// (linear or curve interpolation between the samples, the direction angle and factors), the
// ground-acceleration load vector and the relative responses including the base rocking.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "solvercore/constants.h"
#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"

namespace dynamics {

inline constexpr int MAX_INTERPOLATION_POINTS = core::GROUND_POINTS_MOST;

// The wave settings of one case (owned by the main routine; the sample arrays are sized once).
struct GroundMotionCase {
  GroundMotionCase();
  std::array<int32_t, 3> waveFlag{};
  int32_t caseActive = 0;
  int32_t start = 0, end = 0, step = 0;
  int32_t historySwitch = 0, historyStart = 0, historyEnd = 0, historyInterval = 0;
  std::array<std::string, 3> displayName;
  std::array<int32_t, 3> endTime{};
  std::array<int32_t, 3> sampleStep{};
  std::array<double, 3> scale{};
  std::array<core::ZeroedVector<double>, 3> samples;  // WAVE_SAMPLE_CAPACITY each, memory where a record lies
  std::array<int32_t, 3> samplesHeld{};               // samples of the record last read into each
};

// Fixed work arrays of the polynomial fit.
struct FitWork {
  std::array<double, MAX_INTERPOLATION_POINTS> x{}, y{}, w{}, c{}, scale{}, diag{}, norm{}, b{};
  std::array<int16_t, MAX_INTERPOLATION_POINTS> perm{};
  std::array<double, MAX_INTERPOLATION_POINTS * MAX_INTERPOLATION_POINTS> A{};
};

// Reads case c's wave table row and wave records. Ends the run with a message when a wave of
// the case has a sample step of 0 or less or a scale denominator of 0, and when
// GroundInterpolationPoints is not 0 or 2 to 20.
void LoadWaveComponents(core::CoreState& state, int c, GroundMotionCase& wave);

// Checks GroundInterpolationPoints; empty when usable.
std::string CheckInterpolationPoints(int points);

// Least-squares fit c1 + c2*x + ... + cm*x^(m-1) to rows points (Householder with column
// pivoting); rows and columns at most MAX_INTERPOLATION_POINTS.
void FitInterpolationPolynomial(int rows, int columns, const double* x, const double* y,
                                const double* w, int16_t& rank, double& condition, double* c,
                                FitWork& work);

// The unscaled ground acceleration of one record at t (microseconds).
double GroundAccelerationAt(int points, int32_t t, int32_t tEnd, int32_t sampleStep,
                            const double* samples, FitWork& work);

// aX, aY, aR at t from the case's waves and the model's direction angle and factors.
void GroundAccelerationStep(core::CoreState& state, const GroundMotionCase& wave, int32_t t, FitWork& work, double& aX,
                            double& aY, double& aR);
// The same combination from the three working values and the direction data.
void CombineGroundDirections(double uX, double uY, double uR, double angleDegrees, double fX,
                             double fY, double fR, double& aX, double& aY, double& aR);

// g over the degrees of freedom (leading dimension n).
void BuildGroundLoadVector(const core::DofGroups& dofs, int floors, double aX, double aY, double aR, double* g);

// y := x plus the floor heights times the base rotations.
void AddRockingComponent(core::CoreState& state, const double* x, double* y);

}  // namespace dynamics
