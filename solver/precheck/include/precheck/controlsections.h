// The control and run sections (codes above 500): element ductility, initial forces, dependence
// factors and P-delta values, the model-wide seismic values, the waves of the analysis and the
// raw store writes. ParseControlSection itself is declared with the data pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "precheck/state.h"
#include "solvercore/state.h"

namespace precheck {

inline constexpr int WAVE_FOLDER_SLOT = 5;
// The name buffer holds 60 characters; a name of 59 leaves room for the comma behind it.
inline constexpr size_t WAVE_NAME_MAX = 59;

// One "*WaveData" line: the keys, the name blank-filled to 60 and the seven wave table values
// (1, scaling mode, the four levels x 10,000, the time x 1,000,000).
struct WaveDataLine {
  int16_t wave = 0;
  int16_t component = 0;
  std::string name;
  int32_t values[7] = {};
};

// Reads a "*WaveData" line. The name is what lies between the second and the third comma; a
// line without a third comma, an empty name, a name above 59 characters, a field that does not
// convert or a scaled value beyond 32 bits answers false.
bool ReadWaveDataFields(const std::string& line, WaveDataLine& data);

// After the data pass: a "*CaseWave" line whose wave lies outside the model's waves or is
// named by no "*WaveData" line would give its case no analysis; each is an input error.
void CheckCaseWaves(PreCheckState& state);

// A wave name names a file inside the wave folder only: no separator, no "..", not blank.
bool SafeWaveName(std::string_view name);

// True when the wave record of `name` exists in `folder` and opens for reading (on the wave
// record unit, closed again at once). A blank folder or an unsafe name is never looked up.
bool WaveRecordExists(core::CoreState& core, std::string_view folder, std::string_view name);

}  // namespace precheck
