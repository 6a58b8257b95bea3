#pragma once
// The response analysis program: set-up, the model-wide preparation and one time-history
// analysis per analysis case.

#include <cstdint>
#include <istream>

namespace response {

// Runs the program in the current folder. Returns the exit status: 0 when every case ran,
// 1 after a fatal error, refused input or a stopped case. The closing prompt reads one line of
// `input` and returns at its end.
int ResponseMain(int32_t silentMode, std::istream& input);

}  // namespace response
