// Codes 5001 and 5002: damping devices stepped as a chain of a support spring (which may slip)
// and two parallel branches. 5001: dashpot and inertance; 5002: the storage stiffness and the
// damping coefficient of a viscoelastic material at a circular frequency.
#pragma once

#include <string>

#include "devices/DeviceConventions.h"
#include "solvercore/state.h"

namespace devices {

// Refusals of the pre-check: "" when the record is valid, else the message it counts as an
// error. Slip and support-stiffness switches, material numbers and the frequency source must be
// among the listed values; the set-up routines write nothing for a refused record.
std::string CheckDevice5001Record(core::CoreState& state, const ElementAddress& element);
std::string CheckDevice5002Record(core::CoreState& state, const ElementAddress& element);

bool PrepareDevice5001(core::CoreState& state, const ElementAddress& element);
bool PrepareDevice5002(core::CoreState& state, const ElementAddress& element);
// Mode 0: the assembly value at dt = 0.005 into the model store; mode 1: the start state of the
// wave (x = dt in seconds) into the result store. Other modes write nothing.
void InitDevice5001(core::CoreState& state, const ElementAddress& element, int mode, double x);
void InitDevice5002(core::CoreState& state, const ElementAddress& element, int mode, double x);
// One step to the element deformation u; F receives the element force.
void UpdateDevice5001(core::CoreState& state, const ElementAddress& element, double dt, double u, double& F);
void UpdateDevice5002(core::CoreState& state, const ElementAddress& element, double dt, double u, double& F);

// Mode 0 (eigenvalue program) writes K, C, KD, CD into the model store, mode 1 (response
// program) into the state, where KD and CD become the chain's current branch values. Returns
// false, writing nothing, for a frequency source other than 0 and 1.
bool Device5002FrequencyStiffness(core::CoreState& state, const ElementAddress& element, int mode, double omega,
                                  double& K, double& C);
// False for a material number other than 1 and 2 (outputs untouched).
bool Device5002MaterialConstants(int material, double T, double& G, double& a, double& b, double& alpha);
void Device5002ComplexStiffness(double G, double a, double b, double alpha, double A, double t, int seriesFlag,
                                double ks, double w, double& KD, double& CD, double& K, double& C);

}  // namespace devices
