// Solver input -> model: one routine per record family, reading the lines of an in-memory
// solver input file into the model tables. Every problem met becomes one line of the read log.
#pragma once

#include <string>
#include <vector>

#include "Pallix.h"
#include "VK08Data.h"

namespace vk08read {

// Reading flags of ReadVK08MavFile.
constexpr int kKeepElementValues = 0x10;  // keep the modeller's stiffness, yield, data and type values
constexpr int kKeepFrames = 0x20;         // keep frame counts, names, placements and element counts
constexpr int kKeepModeller = 0x40;       // keep modeller numbers, third plastic value, type and ductility

// Counts and row numbers from a file never reach beyond this many rows of one table.
constexpr int kMaxRows = MODEL_RECORD_LIMIT;

// The read log: "time,context,line,message" lines written beside the input file.
class MavReadLog {
 public:
  void Add(const std::string& context, const std::string& line, const std::string& message);
  // Creates or empties the file and writes every line; failures go to the standard error report.
  bool Write(const std::string& path) const;
  const std::vector<std::string>& Lines() const { return lines_; }
  // A line of that context and text is in the log.
  bool Has(const std::string& context, const std::string& line) const;

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> named_;  // "context,line" of each log line
};

// The log path in the input's own folder, or the current folder when the path has none.
std::string LogPathBeside(const std::string& input, const char* name);

// The line list of a keyword, created when missing (a missing keyword reads as one without lines).
CData2Ext* Lines(CPallixMavData* mav, const char* keyword);
int LineCount(CData2Ext* lines);
// The keyword without its asterisk: the context of its log lines.
std::string Context(const char* keyword);
// String 0 of a line: the line as read.
std::string LineText(const CData2* line);
// A line the model cannot keep: one read-log line, one warning of the model log and one text of
// the model's list for the engineer.
void LogNotKept(CVK08Data& model, MavReadLog& log, const std::string& context, const CData2* line,
                const char* message);
void LogNotKept(CVK08Data& model, MavReadLog& log, const std::string& context, const std::string& line,
                const char* message);
// After a whole read (MavReadKept.cpp): the solver input the model writes back compared with the
// file at `path`, item by item and column by column as the solvers read them. A line whose
// values would not come back the same is reported as not kept, once; what `flags` keeps out of
// the model on purpose is left out.
void ReportLinesNotKept(CVK08Data& model, const std::string& path, MavReadLog& log, int flags);
// A device row's ductility text for the code and value of a ductility line: the named break
// points for 1 and 11, 2 and 12; none for a code of 0 without a value (the model-wide base);
// otherwise the value, as a text that reads back as the same number.
std::string DuctilityText(int code, double value);
// The record number of grid line `number` (from 1, as the solvers number them) of an axis (0 X,
// 1 Y); -1 for a line the axis does not have.
int32_t GridRecord(const CVK08Data& model, int axis, int number);
// A count from the file limited to 0 .. kMaxRows; a value outside is logged once.
int ClampCount(MavReadLog& log, const std::string& context, const CData2* line, long long value);

// Rows from min(a, b) to max(a, b) of a table: each row within the table is handed to `store`
// as (position, row); numbers outside the table are logged once for the line.
struct RangeMessages {
  const char* outOfRange;
  const char* missingRow;
};
template <class Store>
void ForRange(MavReadLog& log, const std::string& context, const CData2* line, const CVK08Part* table, long long a,
              long long b, const RangeMessages& messages, Store store);

// Building level (MavReadBuilding.cpp).
void ReadTitle(CVK08Data& model, CPallixMavData* mav);
void ReadGridCount(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadGridLength(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadFloorCount(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadFloorWeightFirstPass(CVK08Data& model, CPallixMavData* mav);
void ReadFloors(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadFloorElements(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadPanels(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadFoundation(CVK08Data& model, CPallixMavData* mav);
void ReadModeDamping(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadConditions(CVK08Data& model, CPallixMavData* mav);

// Frames (MavReadFrames.cpp).
void ReadFrames(CVK08Data& model, CPallixMavData* mav, MavReadLog& log, int flags);
void ReadFrameElements(CVK08Data& model, CPallixMavData* mav, MavReadLog& log, int flags, int dir);

// Springs, restoring-force names and data, waves (MavReadSprings.cpp).
void ReadBaseMultiShear(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
// Multi-shear springs; after the element groups.
void ReadMultiShear(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadRestNames(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadRestData(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadRocking(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadSway(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);
void ReadWaves(CVK08Data& model, CPallixMavData* mav, MavReadLog& log);

// ---- template body ----

void LogLine(MavReadLog& log, const std::string& context, const CData2* line, const char* message);

template <class Store>
void ForRange(MavReadLog& log, const std::string& context, const CData2* line, const CVK08Part* table, long long a,
              long long b, const RangeMessages& messages, Store store) {
  if (!table || !table->List()) {
    LogLine(log, context, line, "Not Data Flor");
    return;
  }
  long long from = a < b ? a : b, to = a < b ? b : a;
  long long rows = table->Count();
  if (from < 1 || to > rows) LogLine(log, context, line, messages.outOfRange);
  for (long long k = from < 1 ? 1 : from; k <= (to < rows ? to : rows); ++k) {
    CData2* row = table->At(static_cast<int>(k - 1));
    if (!row) {
      LogLine(log, context, line, messages.missingRow);
      continue;
    }
    store(static_cast<int>(k), row);
  }
}

}  // namespace vk08read
