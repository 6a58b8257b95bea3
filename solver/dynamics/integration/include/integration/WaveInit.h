#pragma once
// The start of every analysis case: each element's initial hysteresis state in the response
// store, and the reset of the integrator vectors, ground accelerations, energies and rebuild
// flags.

#include <cstdint>

#include "solvercore/state.h"
#include "structure/StiffnessAssembly.h"

namespace dynamics {

// Initialises every element of the model for a case, kinds in a fixed order. Every element
// starts from a defined state: one whose code has no initialiser of its own gets the common
// spring state. frameWork: a matrix of leading dimension DimensionLimits(3).
void InitElementsForWave(core::CoreState& state, const core::ModelCountTables& counts, double dt, double* frameWork);
// The common initial state of a spring-like element (kinds 4-11, 14, 15). Ends the run with a
// message when a code-95 spring has no finite starting point.
void InitSpringState(core::CoreState& state, int kind, int item, int sub1, int sub2);
// The initial state of a frame element with code 0 and element class 1.
void InitFrameElementState(core::CoreState& state, int kind, int item, int sub1, int sub2);

// The per-case values the reset clears.
struct WaveResetData {
  int16_t stiffnessChanged = 0;
  int16_t dampingEigenMode = 0;
  double ground[3][3] = {};  // [level: current, previous, before previous][X, Y, R]
  double energy[5] = {};     // E1 ... E5
};

// Clears the flags, ground accelerations and energies, raises the three rebuild-flag sets, sets
// the damping eigen mode and fills the given vectors (each of the whole-structure order) with 0.
void ResetWaveState(const core::CoreState& state, WaveResetData& data, core::RebuildFlagSets& flags,
                    double* const* vectors, int vectorCount);

}  // namespace dynamics
