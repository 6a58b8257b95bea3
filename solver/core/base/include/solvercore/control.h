// Limits, control files, text helpers and work-file names: what every solver program and the
// result reader call first.
#pragma once

#include <cstdint>
#include <string>
#include <iosfwd>
#include <string_view>

#include "solvercore/state.h"

namespace core {

void SetDimensionLimits(DimensionLimits& limits, const int32_t (&values)[DIMENSION_LIMIT_COUNT]);

// Reads VELKORA5.KX5 and VELKWAVE.KX5 of the current folder into the slots; prints
// "File Name : " and slot 6 while SilentMode is 0.
void LoadControlFiles(CoreState& state);
// The same over the two files at the given paths (the current folder's names by default).
void LoadControlFilesFrom(CoreState& state, std::string_view control_path, std::string_view wave_path);

// Position (1-based) of the last non-blank character, 0 when all are blank.
int16_t TrimmedLength60(std::string_view text);
int16_t TrimmedLength256(std::string_view text);
// Position of the first non-blank character of a line, 0 for a blank line.
int16_t FirstNonBlank1000(std::string_view line);
// Width of the n-th comma-separated field of a 1000-character line; 0 without any comma.
int16_t CommaFieldLength(std::string_view line, int n);

// The path of `name` in the folder of control slot `slot` (1 data, 2 work, 5 waves). A blank
// folder slot would put the file at the root of the file system: it is a fatal error.
std::string SlotPath(const ControlFileSlots& slots, int slot, std::string_view name);
inline std::string WorkFilePath(const ControlFileSlots& slots, std::string_view name) {
  return SlotPath(slots, 2, name);
}
// The solver input text: the data folder (slot 1) and the input file name (slot 6).
std::string InputFilePath(const ControlFileSlots& slots);

// Name of an element's history work file. Numbers that fit their fields give the fixed
// 12-character name "U_______.KX5" pattern; when one does not fit, a longer name that no other
// element can share is given instead.
std::string BuildWorkFileName(int32_t kind, int a, int b, int c);

// Writes one line to the console while SilentMode is 0 (a blank leads it, as carriage control).
void ConsoleLine(const CoreState& state, std::string_view text);

// The closing prompt of the three solver programs.
inline constexpr const char* kPauseMessage = "Program is stop! Error(s) in data. Press Enter key.";
// When the run counted input errors (and SilentMode is 0): the prompt, then one line read from
// `input`. End of input returns as well, so a program started without a terminal never waits.
void PauseAfterErrors(const CoreState& state, int errorCount, std::istream& input);

}  // namespace core
