// The pre-check report PreCheck.txt in the data folder: one line per input error, then the
// summary line. Lines end in CR LF; texts are written byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/textfile.h"
#include "solvercore/constants.h"
#include "solvercore/state.h"

namespace precheck {

using core::UNIT_PRECHECK_REPORT;

struct PreCheckReport {
  plat::TextWriter file;
  std::string path;
  // Error lines written in this run. It stops at 32767 instead of wrapping: a negative count
  // would read as "no error" to the programs that come after the pre-check.
  int16_t errorCount = 0;
};

// Mode 0 opens the report (truncated, so that an earlier run's lines never remain) and sets the
// error count to 0; mode 1 writes the summary line and closes it; other modes do nothing. A
// report that cannot be opened or written ends the run (core::FatalError).
void ManagePreCheckReport(PreCheckReport& report, const core::ControlFileSlots& slots, int mode);

// The error line forms: the line number right-aligned in 5 columns, the message and the
// 10-character keyword field of the section in parentheses. Numbers above 99,999 need more than
// the 5 columns and widen the line rather than lose digits.
std::string ErrorLine(int32_t lineNumber, std::string_view message, std::string_view keywordField);
// The summary: the input file name (slot 6 without trailing blanks), " - ", the error count in
// 5 columns and " error(s).".
std::string SummaryLine(const core::ControlFileSlots& slots, int16_t errorCount);

inline constexpr const char* kSyntaxErrorMessage = "Syntax error";
inline constexpr const char* kMissingWaveFileMessage = "Wave file not exist";
inline constexpr const char* kValueOutOfRangeMessage = "Value out of range";
// A section the model cannot do without; the line number is 0.
inline constexpr const char* kMissingSectionMessage = "Section missing";
inline constexpr const char* kTooManyFreedomsMessage = "Too many degrees of freedom";
inline constexpr const char* kTooManyFrameLevelsMessage = "Too many frame levels";
inline constexpr const char* kTooManyShearSpringsMessage = "Too many shear springs";
// Values no building can have: a response computed from them would mean nothing.
inline constexpr const char* kNegativeWeightMessage = "Negative weight";
inline constexpr const char* kNegativeStiffnessMessage = "Negative stiffness";

// Raise the error count and write one error line on the open report.
void WriteErrorLine(PreCheckReport& report, int32_t lineNumber, std::string_view message,
                    std::string_view keywordField);
inline void WriteSyntaxError(PreCheckReport& report, int32_t lineNumber, std::string_view keywordField) {
  WriteErrorLine(report, lineNumber, kSyntaxErrorMessage, keywordField);
}
inline void WriteMissingWaveFile(PreCheckReport& report, int32_t lineNumber, std::string_view keywordField) {
  WriteErrorLine(report, lineNumber, kMissingWaveFileMessage, keywordField);
}

}  // namespace precheck
