#include "precheck/report.h"

#include <limits>

#include "platform/blanks.h"
#include "solvercore/control.h"
#include "solvercore/filenames.h"
#include "solvercore/fileunits.h"

namespace precheck {

void ManagePreCheckReport(PreCheckReport& report, const core::ControlFileSlots& slots, int mode) {
  if (mode == 0) {
    report.path = core::SlotPath(slots, 1, core::PRECHECK_REPORT_FILE_NAME);
    if (report.file.IsOpen()) report.file.Close();
    if (!report.file.Open(report.path, /*append=*/false)) {
      core::FailUnit(UNIT_PRECHECK_REPORT, report.path, "the report cannot be created");
    }
    report.errorCount = 0;
  } else if (mode == 1) {
    if (!report.file.IsOpen()) core::FailUnit(UNIT_PRECHECK_REPORT, report.path, "the report is not open");
    report.file.WriteLine(SummaryLine(slots, report.errorCount));
    if (!report.file.Close()) core::FailUnit(UNIT_PRECHECK_REPORT, report.path, "the report could not be written");
  }
}

std::string ErrorLine(int32_t lineNumber, std::string_view message, std::string_view keywordField) {
  std::string field(keywordField.substr(0, 10));
  field.resize(10, ' ');
  std::string line = plat::Format("%5d", static_cast<int>(lineNumber));
  line += " -line : ";
  line += message;
  line += " (";
  line += field;
  line += ")";
  return line;
}

std::string SummaryLine(const core::ControlFileSlots& slots, int16_t errorCount) {
  std::string line(plat::Trim(slots(6), plat::Blanks::Spaces, plat::Ends::Back));
  line += " - ";
  line += plat::Format("%5d", static_cast<int>(errorCount));
  line += " error(s).";
  return line;
}

void WriteErrorLine(PreCheckReport& report, int32_t lineNumber, std::string_view message,
                    std::string_view keywordField) {
  if (!report.file.IsOpen()) core::FailUnit(UNIT_PRECHECK_REPORT, report.path, "the report is not open");
  if (report.errorCount < std::numeric_limits<int16_t>::max()) ++report.errorCount;
  report.file.WriteLine(ErrorLine(lineNumber, message, keywordField));
}

}  // namespace precheck
