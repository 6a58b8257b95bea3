#pragma once
// The response analysis program: set-up, the model-wide preparation and one time-history
// analysis per analysis case.

#include <cstdint>
#include <istream>

#include "integration/ElementForces.h"
#include "solvercore/state.h"
#include "structure/StiffnessAssembly.h"

namespace response {

struct ResponseRun;

// The element update of a step and the maxima of a case, supplied by the element-update
// library. Without an element update only elastic analyses without devices can run.
struct ElementServices {
  void (*updateElements)(ResponseRun& run, int32_t t) = nullptr;
  void (*writeWaveMaxima)(core::CoreState& state, const core::ModelCountTables& counts) = nullptr;
  core::HistoryWriters histories;
};

// Runs the program in the current folder. Returns the exit status: 0 when every case ran,
// 1 after a fatal error, refused input or a stopped case. The closing prompt reads one line of
// `input` and returns at its end.
int ResponseMain(int32_t silentMode, const ElementServices& services, std::istream& input);

}  // namespace response
