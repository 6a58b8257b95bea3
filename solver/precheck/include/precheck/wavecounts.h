// The passes after the defaults: explicit-zero codes turned into their values, and the wave
// table completed from the wave record headers.
#pragma once

#include "precheck/state.h"

namespace precheck {

// The input states 0, 1, 2 (3) of a switch with a non-zero default as 10, 11, 12 (13) and a
// floor or node 0 as -1: every such field gets its plain value.
void NormalizeElementCodes(PreCheckState& state);

// For every wave and component with a record: duration, step and recorded peaks from the
// record's header, the scaled levels by the scaling mode, then the time window of the wave. A
// record that can no longer be read is reported and its component left as the input gave it.
void CountWaveRecords(PreCheckState& state);

}  // namespace precheck
