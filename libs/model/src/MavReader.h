// Solver input -> model: one routine per record family, reading the lines of an in-memory
// solver input file into the model tables. Every problem met becomes one line of the read log.
#pragma once

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Pallix.h"
#include "VK08Data.h"
#include "platform/textfile.h"

namespace vk08read {

// Reading flags of ReadVK08MavFile.
constexpr int kKeepElementValues = 0x10;  // keep the modeller's stiffness, yield, data and type values
constexpr int kKeepFrames = 0x20;         // keep frame counts, names, placements and element counts
constexpr int kKeepModeller = 0x40;       // keep modeller numbers, third plastic value, type and ductility

// Counts and row numbers from a file never reach beyond this many rows of one table.
constexpr int kMaxRows = MODEL_RECORD_LIMIT;
// The waves the solvers count where no "*Wave" line gives a count within their bound.
constexpr int kDefaultWaveCount = 5;

// The read log: "time,context,line,message" lines written beside the input file. A problem that
// many lines share is written for its first lines, then counted: one line at the end tells how
// many more there were, so that the log stays a small part of the input however it repeats.
class MavReadLog {
 public:
  // Lines written of each problem (context and message) before the rest is only counted.
  static constexpr int kShownPerProblem = 100;

  void Add(const std::string& context, const std::string& line, const std::string& message);
  // Creates or empties the file and writes every line; failures go to the standard error report.
  bool Write(const std::string& path) const;
  // The lines as they are written, the counts of the problems not written line by line last.
  std::vector<std::string> Lines() const;

  // Whether a line the model cannot keep is still told one by one (the engineer's list and the
  // model log); false beyond kShownPerProblem of one problem, which is then counted.
  bool TellNotKept(const std::string& context, const std::string& message);
  // The problems whose not-kept lines were counted beyond the list: (context, message, count).
  struct Omitted {
    std::string context, message;
    long long count;
  };
  std::vector<Omitted> OmittedNotKept() const;
  // A line of that context and text is in the log.
  bool Has(const std::string& context, const std::string& line) const;
  // Whether a line of that context and text is met as not kept for the first time.
  bool FirstNotKept(const std::string& context, const std::string& line);

 private:
  struct Problem {
    std::string context, message;
    long long seen = 0;
  };
  // A problem's place in its list (a type of the library's own, so the map stays inside it).
  struct Slot {
    size_t index;
  };
  using ProblemIndex = std::unordered_map<std::string, Slot>;
  // The problem of a context and message, counted once more.
  static Problem& Count(std::vector<Problem>& problems, ProblemIndex& index, const std::string& context,
                        const std::string& message);
  std::vector<std::string> lines_;
  std::vector<Problem> problems_;
  ProblemIndex problemIndex_;
  std::vector<Problem> notKept_;
  ProblemIndex notKeptIndex_;
  ProblemIndex named_;         // "context\nline" of each log line
  ProblemIndex notKeptLines_;  // "context\nline" of each line met as not kept
};

// The log path in the input's own folder, or the current folder when the path has none.
std::string LogPathBeside(const std::string& input, const char* name);

// The lines of one keyword of the file, looked at one at a time: the file keeps them as text and
// a line is parsed into a record of this object's own when it is asked for, so that a file of
// millions of short lines costs the reader no record per line. The record of line i stays valid
// until a line whose number has the same remainder by kHeld is asked for: a reader holds one line
// of a keyword at a time, and numbers where it keeps more.
class MavLines {
 public:
  static constexpr int kHeld = 64;
  MavLines(CPallixMavData* mav, std::string keyword);
  ~MavLines();
  MavLines(const MavLines&) = delete;
  MavLines& operator=(const MavLines&) = delete;
  int Count() const { return count_; }
  CData2* At(int i);
  const std::string& Keyword() const { return keyword_; }

 private:
  CPallixMavData* mav_;
  std::string keyword_;
  int count_;
  int held_[kHeld];
  CData2* records_[kHeld];
};

// The lines of a keyword (a keyword the file lacks has none). The objects live as long as the
// read that made them (MavLinesScope).
MavLines* Lines(CPallixMavData* mav, const char* keyword);
int LineCount(MavLines* lines);
int LineCount(CData2Ext* lines);
CData2* LineAt(MavLines* lines, int index);
CData2* LineAt(CData2Ext* lines, int index);
// While it lives, the line objects of the file object's keywords are kept and found again.
class MavLinesScope {
 public:
  explicit MavLinesScope(CPallixMavData* mav) : mav_(mav) {}
  ~MavLinesScope();
  MavLinesScope(const MavLinesScope&) = delete;
  MavLinesScope& operator=(const MavLinesScope&) = delete;

 private:
  CPallixMavData* mav_;
};
// The keyword without its asterisk: the context of its log lines.
std::string Context(const char* keyword);
// String 0 of a line: the line as read.
std::string LineText(const CData2* line);
// Column k (from 0) of the line as read is empty or missing.
bool EmptyColumn(const CData2* line, size_t k);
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
// Sets a device row's ductility from a line's code and value, keeping the code as given.
void StoreDuctility(CData2* device, int code, double value);
// The columns of a line the format library carries as read. Commas are below the trail-byte
// range: a byte split is safe in CP932.
std::vector<std::string> CarriedFields(const std::string& text);

// The columns of a carried line from column `from` on, by number from 0; a column the line leaves
// out reads as 0.
struct CarriedColumns {
  const std::vector<std::string>& f;
  size_t from = 0;
  double Real(size_t c) const { return from + c < f.size() ? plat::AtoF(f[from + c]) : 0.0; }
  int Integer(size_t c) const { return from + c < f.size() ? static_cast<int>(plat::AtoI(f[from + c])) : 0; }
  std::string Text(size_t c) const { return from + c < f.size() ? f[from + c] : std::string(); }
};

// Each carried line of `keyword` split into its columns, in the order of the file.
template <class Visit>
void ForCarriedLines(CPallixMavData* mav, const char* keyword, Visit visit) {
  CData2* line = CreateCData2();
  for (int n = 0; n < GetCPallixCarriedLineNum(mav, keyword); ++n)
    if (GetCPallixCarriedLine(mav, keyword, n, line) == 0) visit(CarriedFields(vk08::GetStr(line, 0)));
  DeleteCData2(line);
}

// The record number of grid line `number` (from 1, as the solvers number them) of an axis (0 X,
// 1 Y); -1 for a line the axis does not have.
int32_t GridRecord(const CVK08Data& model, int axis, int number);
// The record number of the element group of row `number` (from 1), which the elements keep;
// a number the model has no row for stays as it is.
int32_t GroupRecord(const CVK08Data& model, int number);
// A count from the file limited to 0 .. kMaxRows; a value outside is logged once.
int ClampCount(MavReadLog& log, const std::string& context, const CData2* line, long long value);
// The line whose count (integer column `column`) the solvers keep: each line in turn replaces the
// count when it gives one above 0, so a later 0 leaves the earlier count. A negative count is
// logged and passed over. Null when no line gives a count.
CData2* CountLine(MavReadLog& log, const std::string& context, MavLines* lines, int column);

// Rows from min(a, b) to max(a, b) of a table: each row within the table is handed to `store`
// as (position, row); numbers outside the table are logged once for the line.
struct RangeMessages {
  const char* outOfRange;
  const char* missingRow;
};
template <class Store>
void ForRange(MavReadLog& log, const std::string& context, const CData2* line, const CVK08Part* table, long long a,
              long long b, const RangeMessages& messages, Store store);

// Lines that store into the rows of a table by their ranges, later lines over earlier ones:
// each row is handed only the last line that reaches it, and the rows go in the order the lines
// would have reached them, so that what a row and anything beside it end with is what every line
// in turn would leave. The work is the lines and the rows once each, however wide or many the
// ranges. `range(line, from, to)` gives a line's numbers (false: the line stores nothing);
// `store(k, row, line, index)` stores line number `index` into row k (1-based).
struct RangeLines {
  MavReadLog& log;
  std::string context;
  RangeMessages messages;
};
template <class Range, class Store>
void ForRangeLines(const RangeLines& how, MavLines* lines, const CVK08Part* table, Range range, Store store);

// The range of most lines: their first two numbering columns.
inline bool FirstTwoColumns(const CData2* line, long long& from, long long& to) {
  from = GetCData2LongData(line, 0);
  to = GetCData2LongData(line, 1);
  return true;
}

// The same over a table of tables (frames and their elements): `outer` rows from the line's
// first range, the cells of each from its second range within `inner(row)` (null: none).
// `range(line, from1, to1, from2, to2)`; `store(outerRow, cell, line)`.
template <class Range, class Inner, class Store>
void ForCellLines(MavLines* lines, int outerRows, Range range, Inner inner, Store store);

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
// The unit system the data says (MODEL_BASE_UNIT_SLOT), from "*Unit".
void ReadUnit(CVK08Data& model, CPallixMavData* mav);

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

namespace detail {

// The rows 1..rows that each of `count` lines reaches last, from the last line back: a row once
// taken is skipped by a jump over the taken rows after it, so that every row is taken once.
// A range reaches the same rows either way round (3,1 as 1,3), as the solvers read it.
// Gives (line, row) pairs ordered by line, then row.
template <class Range>
std::vector<std::pair<int, int>> LastLineOfRows(int count, long long rows, Range range) {
  std::vector<int> next(static_cast<size_t>(rows) + 2);
  std::iota(next.begin(), next.end(), 0);
  auto find = [&](int k) {
    int root = k;
    while (next[static_cast<size_t>(root)] != root) root = next[static_cast<size_t>(root)];
    while (next[static_cast<size_t>(k)] != root) k = std::exchange(next[static_cast<size_t>(k)], root);
    return root;
  };
  std::vector<std::pair<int, int>> taken;
  for (int i = count - 1; i >= 0; --i) {
    long long from = 0, to = -1;
    if (!range(i, from, to)) continue;
    if (from > to) std::swap(from, to);
    from = std::max<long long>(from, 1);
    to = std::min<long long>(to, rows);
    for (int k = find(static_cast<int>(std::min<long long>(from, rows + 1))); k <= to; k = find(k)) {
      taken.emplace_back(i, k);
      next[static_cast<size_t>(k)] = k + 1;
    }
  }
  // Sorted through pointers: the vector's iterators would bring the library a comparison symbol
  // of the standard library's into its exports.
  std::sort(taken.data(), taken.data() + taken.size(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
  return taken;
}

}  // namespace detail

template <class Range, class Store>
void ForRangeLines(const RangeLines& how, MavLines* lines, const CVK08Part* table, Range range, Store store) {
  const int count = LineCount(lines);
  auto numbers = [&](int i, long long& from, long long& to) {
    long long a = 0, b = 0;
    if (!range(LineAt(lines, i), a, b)) return false;
    from = std::min(a, b);
    to = std::max(a, b);
    return true;
  };
  const bool hasTable = table && table->List();
  const long long rows = hasTable ? table->Count() : 0;
  for (int i = 0; i < count; ++i) {
    long long from = 0, to = 0;
    if (!numbers(i, from, to)) continue;
    const CData2* line = LineAt(lines, i);
    if (!hasTable)
      LogLine(how.log, how.context, line, "Not Data Flor");
    else if (from < 1 || to > rows)
      LogLine(how.log, how.context, line, how.messages.outOfRange);
  }
  if (!hasTable) return;
  for (const auto& [i, k] : detail::LastLineOfRows(count, rows, numbers)) {
    CData2* line = LineAt(lines, i);
    CData2* row = table->At(k - 1);
    if (!row) {
      LogLine(how.log, how.context, line, how.messages.missingRow);
      continue;
    }
    store(k, row, line, i);
  }
}

template <class Range, class Inner, class Store>
void ForCellLines(MavLines* lines, int outerRows, Range range, Inner inner, Store store) {
  struct Cell {
    int line, outer, cell;
    bool operator<(const Cell& o) const {
      return line != o.line ? line < o.line : (outer != o.outer ? outer < o.outer : cell < o.cell);
    }
  };
  const int count = LineCount(lines);
  std::vector<Cell> taken;
  for (int o = 1; o <= outerRows; ++o) {
    const CVK08Part* cells = inner(o);
    if (!cells) continue;
    for (const auto& [i, k] : detail::LastLineOfRows(count, cells->Count(), [&](int i, long long&from, long long&to) {
           long long f1 = 0, t1 = 0, f2 = 0, t2 = 0;
           if (!range(LineAt(lines, i), f1, t1, f2, t2) || o < std::min(f1, t1) || o > std::max(f1, t1)) return false;
           from = std::min(f2, t2);
           to = std::max(f2, t2);
           return true;
         }))
      taken.push_back({i, o, k});
  }
  std::sort(taken.data(), taken.data() + taken.size());
  for (const Cell& c : taken) store(c.outer, c.cell, LineAt(lines, c.line));
}

}  // namespace vk08read
