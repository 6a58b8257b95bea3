// The pre-check program Cavell: reads the solver input text named by the control files of the
// current folder, reports its input errors in PreCheck.txt and builds the model work files that
// the eigenvalue and the response programs read.
#pragma once

#include <cstdint>
#include <istream>

#include "solvercore/control.h"
#include "solvercore/fileunits.h"

namespace precheck {

// The message of the closing prompt, shown when errors were counted.
using core::kPauseMessage;

// Runs every phase in the current folder. `silentMode` 0 allows the console lines and the
// closing prompt, which reads one line of `input` and returns at its end as well.
//
// Returns the exit status: 0 when the input is free of errors; 1 when errors were counted or
// the run ended early. A run that ends early after the report was opened still writes the
// stopping line and the summary (its count is at least 1), and model files that already exist
// get their header and that error count, so that no later program takes them for a checked
// model.
int PreCheckMain(int32_t silentMode, std::istream& input);

}  // namespace precheck
