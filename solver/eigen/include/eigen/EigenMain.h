#pragma once
// The eigenvalue program Modrin: the natural modes of the model that the pre-check stored, the
// matrices they are built from and the damping matrix, stored back into the model work files.

#include <cstdint>
#include <istream>

#include "solvercore/control.h"

namespace eigen {

using core::kPauseMessage;

// Runs the program in the current folder. `silentMode` 0 allows the console lines and the
// closing prompt, which reads one line of `input` and returns at its end as well.
//
// Returns the exit status: 0 when the eigen analysis is stored and the run stage is 2; 1 when
// the pre-check counted errors, the model is not a checked one, an eigen analysis failed or a
// file could not be read or written.
int EigenMain(int32_t silentMode, std::istream& input);

}  // namespace eigen
