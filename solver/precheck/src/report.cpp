/*
 * Keeps the pre-check report file and its error count in step. The report is opened with mode 0,
 * which starts the count at zero; the writing functions then format their line through the core
 * library and pass it to one common writer that counts and appends it; mode 1 adds the summary
 * line and closes the file. Writing or closing without an open report ends in core::FailUnit.
 */
#include "precheck/report.h"

#include <limits>

#include "platform/blanks.h"
#include "solvercore/control.h"
#include "solvercore/filenames.h"
#include "solvercore/fileunits.h"

namespace precheck {

// Gathers the code that touches the report's path and file; the free functions below go through
// it.
struct ReportFile {
  static void Manage(PreCheckReport& report, const core::ControlFileSlots& slots, int mode) {
    // A mode other than 0 or 1 does nothing.
    if (mode == 0) {
      report.path_ = core::SlotPath(slots, 1, core::PRECHECK_REPORT_FILE_NAME);
      // A report still open is closed without a summary line, and the new one replaces the file's
      // content rather than adding to it.
      if (report.file_.IsOpen()) report.file_.Close();
      if (!report.file_.Open(report.path_, /*append=*/false)) {
        core::FailUnit(UNIT_PRECHECK_REPORT, report.path_, "the report cannot be created");
      }
      report.errorCount = 0;
    } else if (mode == 1) {
      if (!report.file_.IsOpen()) core::FailUnit(UNIT_PRECHECK_REPORT, report.path_, "the report is not open");
      report.file_.WriteLine(SummaryLine(slots, report.errorCount));
      // The result of the close decides whether the report counts as written.
      if (!report.file_.Close()) core::FailUnit(UNIT_PRECHECK_REPORT, report.path_, "the report could not be written");
    }
  }
  static void WriteError(PreCheckReport& report, const std::string& line) {
    if (!report.file_.IsOpen()) core::FailUnit(UNIT_PRECHECK_REPORT, report.path_, "the report is not open");
    // The count is a 16-bit number and stops at 32767 rather than wrapping to a negative value,
    // which would read as no errors. Lines are still written beyond that.
    if (report.errorCount < std::numeric_limits<int16_t>::max()) ++report.errorCount;
    report.file_.WriteLine(line);
  }
};

void ManagePreCheckReport(PreCheckReport& report, const core::ControlFileSlots& slots, int mode) {
  ReportFile::Manage(report, slots, mode);
}

// Returns the text alone; nothing is written or counted.
std::string ErrorLine(int32_t lineNumber, core::Message message, std::string_view keywordField) {
  return core::InputLineReport(lineNumber, message, keywordField);
}

// The count is right-aligned in five columns, enough for its largest value 32767: a count of 3 is
// printed as four blanks and the digit.
std::string SummaryLine(const core::ControlFileSlots& slots, int16_t errorCount) {
  std::string line(plat::Trim(slots(6), plat::Blanks::Spaces, plat::Ends::Back));
  line += " - ";
  line += plat::Format("%5d", static_cast<int>(errorCount));
  line += " error(s).";
  return line;
}

void WriteErrorLine(PreCheckReport& report, int32_t lineNumber, core::Message message, std::string_view keywordField,
                    const core::MessageValues& values) {
  ReportFile::WriteError(report, core::InputLineReport(lineNumber, message, keywordField, values));
}

void WriteItemError(PreCheckReport& report, core::Message message, const core::ReportItem& at, int field) {
  ReportFile::WriteError(report, core::ItemReport(message, at, field));
}

void WriteDefinitionError(PreCheckReport& report, core::Message message, const core::ReportItem& at, int definition,
                          const core::MessageValues& values) {
  ReportFile::WriteError(report, core::DefinitionReport(message, at, definition, values));
}

void WriteWaveError(PreCheckReport& report, core::Message message, int wave, int component) {
  ReportFile::WriteError(report, core::WaveReport(message, wave, component));
}

void WriteTextError(PreCheckReport& report, core::Message message, const core::MessageValues& values) {
  ReportFile::WriteError(report, core::TextReport(message, values));
}

// The stop line is counted like an error, so a stopped run cannot end with a count of zero.
void WriteStopLine(PreCheckReport& report, std::string_view why) {
  ReportFile::WriteError(report, core::StopLine(core::Message::kRunStopped, why));
}

}  // namespace precheck
