// Code 3013: a viscoelastic layer following a fractional Zener law with temperature shift,
// self-heating, a strain-rate component and strain-amplitude dependence, at an installation
// angle and optionally in series with its support spring. The window of past (strain,
// fractional stress) pairs lives in the device history store.
#pragma once

#include <array>
#include <string>

#include "devices/DeviceConventions.h"
#include "devices/DeviceHistoryStore.h"
#include "solvercore/state.h"

namespace devices {

inline constexpr int DEVICE3013_MATERIAL_COUNT = 20;
// The constants m1 .. m20 of a material (index 0 = m1), or false for a number without one.
bool Device3013Material(int material, std::array<double, DEVICE3013_MATERIAL_COUNT>& m);

// "" when the element's record can be used, else the refusal: the material number and the
// heating, frequency-source and series switches must be among the listed values (an unlisted
// one would take what an earlier device left).
std::string CheckDevice3013Record(core::CoreState& state, const ElementAddress& element);

// Mode 0 writes the material into the model store, mode 1 the wave's start state into the result
// store; other modes, other kinds and refused records write nothing (false).
bool InitDevice3013(core::CoreState& state, const ElementAddress& element, int unitSwitch, int mode);

// Storage modulus and loss factor of the fractional Zener law at circular frequency w.
void FractionalZenerModulus(double G, double b, double c, double alpha, double w, double& storage, double& loss);
// Stiffness and damping coefficient of the layer (and its support spring when series is 1).
void Device3013ComplexStiffness(double storage, double loss, double Aa, double t, int series, double Kb, double w,
                                double& k, double& cd);

// Stiffness and damping at the frequency, projected by cos^2; mode 0 into the model store, mode 1
// into the state. False (outputs untouched) for kinds or records the family does not serve.
bool Device3013FrequencyStiffness(core::CoreState& state, const ElementAddress& element, int mode, double omega,
                                  double& k, double& c);
// k = A x + B from the stored frequency values, ratio 0; other kinds leave k and ratio untouched.
void Device3013Stiffness(core::CoreState& state, const ElementAddress& element, int mode, double x, double& k,
                         double& ratio);

// The window length of a step: min(trunc(m12 / dt) + 1, 5000).
int Device3013WindowLength(double memorySeconds, double dt);

// One step to the deformation u; F receives the force.
void UpdateDevice3013(core::CoreState& state, const ElementAddress& element, int32_t N, int32_t d, int32_t step,
                      double dt, double uPrev, double FPrev, double u, double& F, DeviceHistoryArrays& history);

}  // namespace devices
