// The CSV exporter: one object per export call, holding the bases, the model counts and the
// file being written; the table writers are its members, spread over the files named below.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exponentcell.h"
#include "platform/file.h"
#include "platform/textfile.h"
#include "resultcases/casewavetable.h"

namespace sorvane {
class ResultReader;
}

namespace tabbrel {

// "%-6.4E" with the exponent rewritten: no exponent for 0, "E04" for 4, "E-04" for -4; an
// exponent above 99 or a text without one stays as printed.
inline constexpr const char* kExponentFormat = "%-6.4E";
std::string FormatExponent(double value, const char* format = kExponentFormat);
// The same, appended to `out` without a string of its own.
void AppendExponent(std::string& out, double value);
// A time in microseconds as seconds, "%.4f", written at `out`; returns the end of the text.
char* TimeCell(char* out, int32_t t);
void AppendTimeCell(std::string& out, int32_t t);
// With unit system 0 every "tf" of a heading becomes "kN"; any other value leaves it alone.
void ConvertUnitLabel(std::string& text, int unit_system);
// Whether a parameter row may show its values for this hysteresis rule and skeleton type.
bool RuleSkeletonMatches(int rule, int skeleton);

// What stopped an export; it picks the warning text.
enum class Failure {
  kNone,
  kCreate,
  kWrite,
  kDelete,
  kFolder,
  kArguments,
  kNoResults,
  kMemory,
  kIncompleteRun,  // the run stage says the response analysis did not complete
  kResultFile,     // a result file is missing or cut short (failedFile() names it)
};
const char* FailureText(Failure failure);
extern const char* const kWarningCaption;

class CsvExporter {
 public:
  // Null bases leave their files out.
  CsvExporter(const char* eigen_base, const char* response_base, const char* model_base, const char* history_root);
  ~CsvExporter();

  // The whole export: 0, or -1 with failure() telling what stopped it.
  int Run();
  Failure failure() const { return failure_; }
  // The file a kResultFile failure is about.
  const std::string& failedFile() const { return failedFile_; }
  // The history values come from a reader of the export's own (see history_); false reads them
  // through the result reader's exported functions, one call a value, as before.
  void set_ownHistoryReader(bool own) { ownHistoryReader_ = own; }
  // The own reader's sizes (see sorvane::ResultReader); 0 keeps the reader's own. Tests make it
  // keep few fields and items, so that it loads its tables again while a file is written.
  struct HistoryReaderSizes {
    size_t tableBytes = 0, smallTableBytes = 0, wholeFileBytes = 0;
  };
  void set_historyReaderSizes(const HistoryReaderSizes& sizes) { readerSizes_ = sizes; }
  // Threads beside the caller's for the history files: 0 none (everything on the caller's
  // thread), 1 a writer thread that does the files' work, n > 1 the writer and n - 1 threads
  // that format rows with the caller; -1 (the default) as many as the machine has room for, up
  // to 2, and none for a wave of small history files (kThreadedHistoryBytes). Started and ended
  // within each wave's tables: none outlives Run().
  void set_historyThreads(int threads) { historyThreads_ = threads; }
  // The bytes of a block of rows (tests make it small, so that a file goes out in many).
  void set_rowBlockBytes(size_t bytes) { rowBlockBytes_ = bytes != 0 ? bytes : kRowBlockBytes; }

  struct MaxRow;
  struct HistoryFile;
  struct RowBlock;
  // Memory for rows, each byte written before it is read: never cleared, so that only the pages
  // the rows reach are touched (a block's room is reckoned for the longest rows).
  struct RowBuffer {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    char* data() const { return bytes.get(); }
    // At least n bytes, the first `keep` kept.
    void Reserve(size_t n, size_t keep) {
      if (n <= size) return;
      std::unique_ptr<char[]> more(new char[n]);
      if (keep > 0) std::memcpy(more.get(), bytes.get(), keep);
      bytes = std::move(more);
      size = n;
    }
  };
  class HistoryWork;
  struct RowRun;

 private:
  // ---- file control and line output (csvexporter.cpp) ----
  // Every file is written beside its name and takes the name only whole, at CloseFile: neither
  // a full disk nor a kill leaves a table cut short or mixed under its name. `durable`: the
  // file is on the disk before it takes its name (the few tables); the history files, thousands
  // of them, are only written whole.
  int OpenFile(const std::string& path, bool durable);
  // Opens the table file at `path` (the model, eigen and response tables), removing what an
  // unfinished export of an earlier version set aside under its name and "~".
  int OpenTableFile(const std::string& path);
  // Opens the history file `name` ("/" and the file name) of the wave in hand.
  int OpenHistoryFile(std::string_view name);
  // Sets the last export's files in the history folder aside (see staleFiles_); -1 (kDelete)
  // when one can be neither set aside nor removed.
  int SetAsideLastExport();
  // Removes the last export's files set aside; -1 (kDelete) when one stays.
  int RemoveStaleFiles();
  // Gives the file written its name; -1 (kWrite, naming the file and why) when it could not be
  // written whole, the name then keeping what it held.
  int CloseFile();
  // Drops a file that was not finished: its name keeps what it held.
  void DropFile();
  int Fail(Failure failure);
  int FailOnFile(const std::string& path);
  // Opens a wave's result files that the maximum tables read; -1 (failed) when one is missing or
  // cut short. Closed again by CloseResults.
  int OpenResults(int wave);
  static void CloseResults(int wave);
  // Has the wave's result files of the maximum tables open: they stay open, for every table of
  // the group, until another wave's are asked for or ReleaseResults.
  void UseResults(int wave);
  void ReleaseResults();
  // A frame's count of the header's tables (GetVol12Data(d, f, c)), read from the header file
  // once an export rather than at every call.
  int FrameCount(int d, int f, int c);
  // The case and wave table, read once an export (the model store is open).
  bool BuildCaseTable();
  void Put(std::string_view text) { file_.Write(text); }
  void Line(std::string_view text) {
    file_.Write(text);
    file_.Write("\n");
  }
  // History rows, each ended by CR LF, are formatted straight into the block `rows_` (its first
  // `rowsUsed_` bytes) and written out when the next rows might not fit.
  char* RowSpace(size_t bytes) {
    if (rows_.size - rowsUsed_ < bytes) MakeRowSpace(bytes);
    return rows_.data() + rowsUsed_;
  }
  void MakeRowSpace(size_t bytes);
  // A line ahead of the rows, in the block as Line would write it (each "\n" not after a "\r"
  // as CR LF, then CR LF), so that a table's lines go out together with its rows.
  void RowsLine(std::string_view text);
  void RowsEnd(const char* end) { rowsUsed_ = static_cast<size_t>(end - rows_.data()); }
  // rowsPlain_: the rows' only "\n" are those of their CR LF ends (the table's label has none),
  // so that the block goes out as it stands, without the writer's pass over it.
  void StartRows(bool plain) {
    rowsUsed_ = 0;
    rowsPlain_ = plain;
  }
  void PutRows() {
    if (work_ != nullptr) return QueueRows();
    const std::string_view rows(rows_.data(), rowsUsed_);
    if (rowsPlain_) {
      file_.WriteBytes(rows);
    } else {
      file_.Write(rows);
    }
    rowsUsed_ = 0;
  }
  static constexpr size_t kRowBlockBytes = size_t(256) << 10;
  // A wave whose history values take fewer bytes than this is written without threads.
  static constexpr int64_t kThreadedHistoryBytes = int64_t(8) << 20;
  // ---- the history files' work off the formatting thread (writebehind.cpp) ----
  // With work_, a history file's opening, its blocks of rows and its closing are handed to the
  // writer thread, which does them in the order handed; the first that fails stops it, and the
  // calls below then give -1. Without, they are done here and then.
  // Tells the export's reader which fields of each kind the wave's files read.
  static void KeepHistoryFields(sorvane::ResultReader& reader);
  void StartHistoryWork();
  int StartHistoryFile(std::string_view name);
  int EndHistoryFile();
  // Writes the rows of an element's file from step `step` (at time t) to its end in a run, when
  // every one of them lies in the reader's tables in hand (see WriteElementHistory); false, with
  // nothing written, when they do not (the reader's rows then stand at t at most, where the
  // step's own reads take them).
  bool WriteRowRun(const HistoryFile& file, size_t step, int32_t t, std::string_view label, size_t step_bytes,
                   bool labelled = true);
  // The rows of a file from its first step on: a step's own rows, or a run of them (see
  // WriteRowRun) where the rows allow one; `labelled`: the rows start with the label.
  void WriteStepRows(const HistoryFile& file, std::string_view label, bool labelled, size_t step_bytes);
  // The wave's and the energies' rows: the time cell, then their cells as a file's, without a
  // label.
  HistoryFile GroundFile(int position, std::span<const int> fields, double scale);
  void WriteGroundRows(const HistoryFile& file);
  static constexpr size_t kGroundStepBytes = 8 * (kCellBytes + 1);  // room for a row of theirs
  // Hands the block in hand to the writer and takes another for the rows that follow.
  void QueueRows();
  // Writes a block's rows to the file in hand, as PutRows writes them.
  void WriteBlock(const RowBlock& block);
  // The rows of a run of steps of an element's file whose every row lies in the reader's table
  // in hand (see WriteElementHistory), each formatted as the step's rows, written at `out`.
  static char* PutRunRows(char* out, const RowRun& run, size_t first, size_t end);
  std::string Heading(std::initializer_list<const char*> headings) const;
  std::string Heading(const std::vector<std::string>& headings) const;
  std::string Convert(std::string text) const;
  bool ArgumentsUsable() const;

  // ---- model data (modeltables.cpp, elementtables.cpp) ----
  int WriteModelDataCsv();
  void WriteConditionsBlock();
  void WriteMassTable();
  void WriteKineticDampingTable();
  void WriteModalDampingTable();
  void WriteBaseDampingTable();
  void WriteFloorElementTable();
  void WriteFrameTables();
  void WriteFrameTablesOf(const std::string& name, int f, int d);
  void WriteMssTables();
  void WriteBaseTables();
  void WriteBasePart(int part);
  bool ConstantsTables() const;
  bool CoefficientsTables() const;

  // ---- eigenvalues and maxima (responsetables.cpp) ----
  int WriteEigenCsv();
  void WriteEigenTables();
  int WriteResponseCsvs();
  void WriteResponseConditions(int group);
  void WriteMaximumTable(const char* title, const std::vector<std::string>& quantities,
                         const std::vector<std::vector<MaxRow>>& rows);
  void WriteCentreMaxima();
  void WriteStoryMaxima();
  void WriteFrameNodeMaxima();
  void WriteFrameElementMaxima();
  void WriteMssMaxima();
  void WriteSwayMaxima();
  void WriteBaseMssMaxima();
  void WriteRockingMaxima();

  // ---- time histories (historytables.cpp) ----
  int WriteHistoryCsvs();
  int WriteHistoryWave(int wave);
  int WriteElementHistory(const HistoryFile& file);
  int WriteFloorHistoryCsv();
  int WriteStoryHistoryCsv();
  int WriteBaseSwayHistoryCsv();
  int WriteBaseRockingHistoryCsv();
  int WriteFrameNodeHistoryCsv();
  int WriteFrameElementHistoryCsv();
  int WriteMssHistoryCsv();
  int WriteSwayHistoryCsv();
  int WriteBaseMssHistoryCsv();
  int WriteRockingHistoryCsv();
  int WriteWaveHistoryCsv();
  int WriteEnergyHistoryCsv();
  void WriteWaveHead();
  char* PutCells(char* out, const HistoryFile& file, bool p_row, int32_t t);
  // Where each cell of a file's row lies in the rows of the reader's table in hand, worked out
  // once for the rows that share its column list rather than per cell and row.
  struct CellPlan {
    const int32_t* column = nullptr;  // the column list it was made for, null: none
    int64_t loads = 0;                // the reader's table loads then: a load may refill the list
    bool whole = false;               // every cell with a field lies in the row
    bool plain = false;               // no cell left empty, every scale 1
    struct Cell {
      int32_t offset;  // bytes into the row; -1 for a cell left empty
      double scale;
    };
    std::vector<Cell> cells;
  };
  void MakeCellPlan(CellPlan& plan, const HistoryFile& file, bool p_row, const int32_t* column, int64_t loads);
  template <bool kScaled>
  static char* PutPlannedCells(char* out, const CellPlan& plan, const unsigned char* row);
  // The element state (unit 36) of the wave in hand.
  inline int HistoryState(int32_t t, int kind, int position);
  // The time cell of the wave's output step `step` (from 0).
  std::string_view TimeText(size_t step) const {
    const size_t begin = step == 0 ? 0 : timeEnds_[step - 1];
    return std::string_view(timeTexts_).substr(begin, timeEnds_[step] - begin);
  }

  // The bases as given; `has*` false when the caller passed none.
  std::string eigenBase_, responseBase_, modelBase_, historyRoot_;
  bool hasEigen_, hasResponse_, hasModel_, hasHistory_;

  std::string historyFolder_;
  // The last export's files of the history folder (its own names only: what else lies there is
  // the engineer's), set aside under their names and "~" before the wave's files are written,
  // and removed when they are: after an export that was stopped or killed no name shows the
  // last export's bytes beside this one's, and each set-aside file is still whole.
  std::vector<std::string> staleFiles_;
  std::string path_;
  plat::FileReplacement replacement_;  // of the file being written (path_)
  bool durable_ = true;
  plat::TextWriter file_;
  RowBuffer rows_;
  size_t rowsUsed_ = 0;
  bool rowsPlain_ = false;
  Failure failure_ = Failure::kNone;
  std::string failedFile_;

  int dof_[9] = {};  // header words 1-8: X, Y, θ, Xo, Yo, θo, Rx, Ry (index 0 unused)
  int upperDof_ = 0, totalDof_ = 0;
  int floors_ = 0, floorElements_ = 0, frames_[3] = {}, sways_[3] = {}, rockings_[3] = {};
  int mss_ = 0, baseMss_ = 0, caseCap_ = 0;
  int runStage_ = 0, unitSystem_ = 0;
  bool baseFlag_[9] = {};  // degree-of-freedom groups 4-8 present
  bool anyBase_ = false;
  int dampingType_ = 0, baseDampingType_ = 0;
  bool zeroDuctility_ = false;

  // Response and history writers.
  resultcases::CaseWaveTable table_;
  bool tableBuilt_ = false;
  std::vector<int> casePositions_, caseWaves_;
  int group_ = 0;
  std::string groupHeader_;                      // the group's case heading (its wave titles read once a group)
  int resultsWave_ = 0;                          // the wave whose result files are open (UseResults), 0 none
  std::vector<std::array<int, 4>> frameCounts_;  // d, f, c and the count, as read

  // The wave in hand of the history writers.
  int wave_ = 0;
  int32_t start_ = 0, end_ = 0, interval_ = 0;
  std::string waveLabel_;
  std::string timeTexts_;         // the time cells of the wave's output steps, one after another
  std::vector<size_t> timeEnds_;  // where each ends in timeTexts_
  bool component_[4] = {};
  // The wave's history files read by a reader of this export's own, the same reader code that
  // serves the exported getters, reached without a call through the library's face for each of
  // the millions of values; null: the exported getters serve them.
  std::unique_ptr<sorvane::ResultReader> history_;
  bool ownHistoryReader_ = true;
  HistoryReaderSizes readerSizes_;
  CellPlan cellPlans_[2];  // of the file in hand: its rows' cells and its "P" rows' cells
  int historyThreads_ = -1;
  size_t rowBlockBytes_ = kRowBlockBytes;
  std::unique_ptr<HistoryWork> work_;  // of the wave in hand, while its tables are written
};

// Reader helpers shared by the writers.
std::string Label(int kind, int item, int sub1 = 0, int sub2 = 0);
std::string Name(int kind, int field, int item, int sub1 = 0);
int Short(int kind, int field, int item, int sub1 = 0, int sub2 = 0);
double Real(int kind, int field, int item, int sub1 = 0, int sub2 = 0);
std::string Fixed(const char* format, double value);

}  // namespace tabbrel
