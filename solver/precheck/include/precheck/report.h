// The pre-check report PreCheck.txt in the data folder: one line per input error, then the
// summary line. Lines end in CR LF; texts are written byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/textfile.h"
#include "solvercore/constants.h"
#include "solvercore/messages.h"
#include "solvercore/state.h"

namespace precheck {

using core::UNIT_PRECHECK_REPORT;

// The open report and the count of its error lines. Lines reach it only through the writers
// below, each with a message of the solver programs' table.
class PreCheckReport {
 public:
  bool IsOpen() const { return file_.IsOpen(); }
  // Error lines written in this run. It stops at 32767 instead of wrapping: a negative count
  // would read as "no error" to the programs that come after the pre-check.
  int16_t errorCount = 0;

 private:
  friend struct ReportFile;  // the writers below
  plat::TextWriter file_;
  std::string path_;
};

// Mode 0 opens the report (truncated, so that an earlier run's lines never remain) and sets the
// error count to 0; mode 1 writes the summary line and closes it; other modes do nothing. A
// report that cannot be opened or written ends the run (core::FatalError).
void ManagePreCheckReport(PreCheckReport& report, const core::ControlFileSlots& slots, int mode);

// The error line of an input line: the line number right-aligned in 5 columns, the message and
// the 10-character keyword field of the section in parentheses. Numbers above 99,999 need more
// than the 5 columns and widen the line rather than lose digits.
std::string ErrorLine(int32_t lineNumber, core::Message message, std::string_view keywordField);
// The summary: the input file name (slot 6 without trailing blanks), " - ", the error count in
// 5 columns and " error(s).".
std::string SummaryLine(const core::ControlFileSlots& slots, int16_t errorCount);

// Each writer raises the error count and writes one line on the open report (core::FatalError
// when it is not open).
// The error line of an input line, of an item of the model, of an element's restoring-force
// definition, of a wave's component, and a line of the message's words alone.
void WriteErrorLine(PreCheckReport& report, int32_t lineNumber, core::Message message, std::string_view keywordField,
                    const core::MessageValues& values = {});
void WriteItemError(PreCheckReport& report, core::Message message, const core::ReportItem& at, int field);
void WriteDefinitionError(PreCheckReport& report, core::Message message, const core::ReportItem& at, int definition,
                          const core::MessageValues& values = {});
void WriteWaveError(PreCheckReport& report, core::Message message, int wave, int component);
void WriteTextError(PreCheckReport& report, core::Message message, const core::MessageValues& values = {});
// The line that names what ended the run.
void WriteStopLine(PreCheckReport& report, std::string_view why);
inline void WriteSyntaxError(PreCheckReport& report, int32_t lineNumber, std::string_view keywordField) {
  WriteErrorLine(report, lineNumber, core::Message::kSyntaxError, keywordField);
}
inline void WriteMissingWaveFile(PreCheckReport& report, int32_t lineNumber, std::string_view keywordField) {
  WriteErrorLine(report, lineNumber, core::Message::kMissingWaveFile, keywordField);
}

}  // namespace precheck
