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
#include "exportfiles.h"
#include "platform/file.h"
#include "platform/textfile.h"
#include "resultcases/casewavetable.h"
#include "workers.h"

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

// Memory of the export's large buffers (a table's text, a batch's values, a piece of the history
// files), kept for the whole export and grown as needed: fresh memory costs more at its first
// touch than what the export writes into it, so the export takes little of it and uses it again.
// Its bytes are never cleared: each is written before it is read. In a program that leaves its
// mappings to its end (core::LeaveMappingsToExit) a block is not given back: the end of the
// process unmaps them all at once, where each unmapping of its own would flush the address caches
// of every processor the export's threads ran on.
class PageMemory {
 public:
  static constexpr size_t kHugePageBytes = size_t(2) << 20;
  unsigned char* data() const { return bytes_.get(); }
  size_t capacity() const { return capacity_; }
  // At least `bytes`, the first `keep` kept.
  void Reserve(size_t bytes, size_t keep = 0);

 private:
  // A block on huge pages starts on a huge page; a small one on a small page. Aligned to a huge
  // page, a small block would be a mapping of its own of twice that size, made and unmapped again
  // for every such buffer (each unmapping flushes the address caches of the processors the
  // export ran on); on a small page it comes from the heap.
  struct Delete {
    Delete() noexcept : alignment(kHugePageBytes) {}
    explicit Delete(size_t block_alignment) noexcept : alignment(block_alignment) {}
    size_t alignment;
    void operator()(unsigned char* p) const;
  };
  std::unique_ptr<unsigned char[], Delete> bytes_;
  size_t capacity_ = 0;
};

// One block of memory in equal slices, one a thread: the threads' buffers together, on huge
// pages when they come to half of one, rather than each in small pages of its own. A slice's
// bytes are not kept from one Reserve to the next.
class SlicedMemory {
 public:
  // `slices` slices of at least `bytes` each.
  void Reserve(size_t slices, size_t bytes);
  unsigned char* Slice(size_t slice) const { return memory_.data() + slice * sliceBytes_; }

 private:
  PageMemory memory_;
  size_t sliceBytes_ = 0;
};

// A text made in memory, appended to: a table's, before it is handed over whole.
class TextBuffer {
 public:
  void Append(const char* text, size_t n) {
    if (size_ + n > memory_.capacity()) memory_.Reserve(size_ + n, size_);
    std::memcpy(memory_.data() + size_, text, n);
    size_ += n;
  }
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  void Clear() { size_ = 0; }
  std::string_view View() const { return {reinterpret_cast<const char*>(memory_.data()), size_}; }

 private:
  PageMemory memory_;
  size_t size_ = 0;
};

class CsvExporter {
 public:
  // Null bases leave their files out.
  CsvExporter(const char* eigen_base, const char* response_base, const char* model_base, const char* history_root);
  ~CsvExporter();

  // The whole export: 0, or -1 with failure() telling what stopped it. Every file it writes takes
  // its name only when all of them are written (see ExportFiles): a failure leaves each name as it
  // was.
  int Run();
  Failure failure() const { return failure_; }
  // The file a failure is about and why, when it has one.
  const std::string& failedFile() const { return failedFile_; }
  // The history values are read from the files in large pieces and laid out a file's values
  // together (see HistoryBatch); false reads them through the result reader's exported functions,
  // one call a value: the reference the tests compare with.
  void set_bulkHistoryReads(bool bulk) { bulkHistories_ = bulk; }
  // The bytes the history values of one batch of files may take (tests make it small, so that a
  // wave's files take many batches); 0 lets the export pick it for the files in hand.
  void set_historyBatchBytes(size_t bytes) {
    batchBytes_ = bytes != 0 ? bytes : kHistoryBatchBytes;
    batchBytesGiven_ = bytes != 0;
  }
  // The most one read of the history files takes (tests make it small); 0 keeps kHistoryReadBytes.
  void set_historyReadBytes(size_t bytes) { readBytes_ = bytes != 0 ? bytes : kHistoryReadBytes; }
  // Threads that read a batch's history values (stretches of steps) and make and write its files
  // (a file at a time): 1 (or 0) the caller's alone; -1 (the default) one for each
  // kThreadedHistoryBytes of the batch's values, as many as the processors allow, at most
  // kMostHistoryThreads.
  void set_historyThreads(int threads) { historyThreads_ = threads; }
  // The most bytes between one step's records and the next's that a read takes along, so as to
  // read a stretch of steps whole, rather than each step's records on their own (tests make it 0).
  void set_historyGapBytes(size_t bytes) { gapBytes_ = bytes; }

  struct MaxRow;
  struct HistoryFile;
  struct HistoryEntry;
  struct HistoryBatch;
  struct HistoryWork;

 private:
  // ---- the tables (csvexporter.cpp) ----
  // Starts the table `path` (the model, eigen and response tables): its text is made in memory
  // (Put, Line) and handed over whole at CloseFile. What an unfinished export of an earlier
  // version set aside under its name and "~" goes.
  int OpenTableFile(const std::string& path);
  // Hands the table in hand to the export's files; -1 (naming the file and why) when it cannot be
  // written.
  int CloseFile();
  int Fail(Failure failure);
  int FailOnFile(const std::string& path);
  // What stopped a part of the export, and the file it is about (failedFile()).
  struct FailureNote {
    Failure failure = Failure::kNone;
    std::string file;
  };
  int Fail(const FailureNote& note);
  // The export's files' problem as the export's failure.
  FailureNote FilesFailure() const;
  int FailOnFiles();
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
  // Text of the table in hand, each "\n" of a piece not after a "\r" of it as CR LF (as the text
  // writer writes a piece); Line ends it with CR LF.
  void Put(std::string_view text);
  void Line(std::string_view text) {
    Put(text);
    text_.Append("\r\n", 2);
  }
  std::string Heading(std::initializer_list<const char*> headings) const;
  std::string Heading(const std::vector<std::string>& headings) const;
  std::string Convert(std::string text) const;
  bool ArgumentsUsable() const;

  // ---- model data (modeltables.cpp, elementtables.cpp) ----
  // The model, eigen and response tables, as the run stage allows.
  int WriteTables();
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
  // The wave's files, in the order they are written, each with what its rows read.
  void FloorHistoryFiles(std::vector<HistoryFile>& files);
  void StoryHistoryFiles(std::vector<HistoryFile>& files);
  void BaseHistoryFiles(std::vector<HistoryFile>& files);
  void FrameNodeHistoryFiles(std::vector<HistoryFile>& files);
  void FrameElementHistoryFiles(std::vector<HistoryFile>& files);
  void MssHistoryFiles(std::vector<HistoryFile>& files);
  void SpringHistoryFiles(std::vector<HistoryFile>& files, int kind);
  void BaseMssHistoryFiles(std::vector<HistoryFile>& files);
  void GroundHistoryFiles(std::vector<HistoryFile>& files);
  std::string WaveHead() const;
  // The lines ahead of rows, each as the text writer writes a line.
  static void AppendLine(std::string& out, std::string_view text);
  // The file's head and label as written: the wave's line and the headings, line feeds as CR LF.
  void Prepare(HistoryFile& file) const;
  // Lays out the files of the wave, to be written in batches (WriteHistoryBatches): their values
  // read from the files in large pieces (ReadBatch), each file's rows then made from its own
  // values (WriteBatchFiles). The batches are left to the next wave's turn (FinishHistories, which
  // gives what stopped them as the failure) or, for the last wave, to go on beside the model,
  // eigen and response tables.
  int WriteBulkHistories(const std::vector<HistoryFile>& files);
  // The wave's own reader for the files laid out, and where each file's values lie; -1, with
  // `note` telling why and the work dropped, when the reader cannot be had. The files whose
  // values the history files do not lay out as they should go to `refused`, to be written by
  // WriteReferenceHistories (through the tables' reader).
  int OpenHistoryWork(FailureNote& note, std::vector<HistoryFile>& refused);
  FailureNote WriteHistoryBatches();
  // The wave laid out before, opened and written whole.
  int FinishHistories();
  // The last wave's batches, beside the other tables: its files refused by its own reader are
  // kept for WriteRefusedHistories, once the tables' reader is free.
  FailureNote WriteLastHistories();
  int WriteRefusedHistories();
  // Whether the last wave's batches take more than one thread, by the values their files' cells
  // read: only then do the other tables go on a thread of their own beside them.
  bool LastHistoriesThreaded() const;
  // The bytes an entry's values and states take.
  static size_t EntryBytes(const HistoryEntry& entry, size_t steps);
  // -1, with `note` telling why, when the history files cannot be read.
  int ReadBatch(HistoryBatch& batch, FailureNote& note);
  // The bytes a batch's values may take, of the wave's `values` over `steps` steps.
  size_t HistoryBatchBytes(size_t values, size_t steps) const;
  // -1, with `note` telling why, when a file cannot be written.
  int WriteBatchFiles(const HistoryBatch& batch, FailureNote& note);
  // The bytes the rows of an entry's file may take, the head included.
  static size_t FileTextBytes(const HistoryBatch& batch, const HistoryEntry& entry);
  // The rows of an entry's file made whole from `begin` (the head first; FileTextBytes of room);
  // the text.
  std::string_view FormatFile(const HistoryBatch& batch, const HistoryEntry& entry, char* begin) const;
  // Each file's rows from values read one by one through the exported getters.
  int WriteReferenceHistories(const std::vector<HistoryFile>& files);
  // The time cell of the wave's row `step` (from 0).
  std::string_view TimeText(size_t step) const {
    const size_t begin = step == 0 ? 0 : timeEnds_[step - 1];
    return std::string_view(timeTexts_).substr(begin, timeEnds_[step] - begin);
  }

  static constexpr size_t kHistoryBatchBytes = size_t(12) << 20;
  static constexpr size_t kHistoryReadBytes = size_t(256) << 10;
  // The most one read takes where a batch is read on one thread.
  static constexpr size_t kOneThreadReadBytes = size_t(64) << 10;
  static constexpr size_t kHistoryGapBytes = size_t(16) << 10;
  static constexpr size_t kThreadedHistoryBytes = size_t(512) << 10;
  static constexpr size_t kMostHistoryThreads = 8;
  // The threads for a batch of `values` bytes (see set_historyThreads).
  size_t HistoryThreads(size_t values) const;

  // The bases as given; `has*` false when the caller passed none.
  std::string eigenBase_, responseBase_, modelBase_, historyRoot_;
  bool hasEigen_, hasResponse_, hasModel_, hasHistory_;

  std::string historyFolder_;
  ExportFiles files_;
  std::string tablePath_;  // of the table in hand
  TextBuffer text_;        // its text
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
  // The rows: the output slots the response program writes, from first_ every period_ (the
  // window's start and interval where the analysis steps meet every slot); a row's slot from the
  // window's start is firstSlot_ + row * slotsPerRow_.
  int64_t first_ = 0, period_ = 0, firstSlot_ = 0, slotsPerRow_ = 1;
  std::string waveLabel_;
  std::string timeTexts_;         // the time cells of the wave's rows, one after another
  std::vector<size_t> timeEnds_;  // where each ends in timeTexts_
  bool component_[4] = {};
  // The wave's history files, opened for the bulk reads; null for the reference reads.
  std::unique_ptr<sorvane::ResultReader> history_;
  bool bulkHistories_ = true;
  size_t batchBytes_ = kHistoryBatchBytes;
  bool batchBytesGiven_ = false;  // else the export picks it (HistoryBatchBytes)
  size_t readBytes_ = kHistoryReadBytes;
  Workers workers_;  // the threads of the history tables
  // The other tables' thread may be lent to the history batches (Workers::Lend) once its own
  // tables are written: the threads' memory keeps a slice for it.
  bool lending_ = false;
  int historyThreads_ = -1;
  size_t gapBytes_ = kHistoryGapBytes;
  // A thread's piece of the history files while a batch is read, the rows of its file while the
  // batch's files are made: the two take turns in the same pages.
  SlicedMemory threadMemory_;
  // The memory of a batch's values, kept from one wave to the next rather than taken afresh.
  PageMemory waveValues_;
  // The wave's files laid out and not yet written.
  struct HistoryWorkDelete {
    void operator()(HistoryWork* work) const;
  };
  std::unique_ptr<HistoryWork, HistoryWorkDelete> historyWork_;
  // The last wave's files left to WriteRefusedHistories.
  std::unique_ptr<HistoryWork, HistoryWorkDelete> refusedWork_;
};

// Reader helpers shared by the writers.
std::string Label(int kind, int item, int sub1 = 0, int sub2 = 0);
std::string Name(int kind, int field, int item, int sub1 = 0);
int Short(int kind, int field, int item, int sub1 = 0, int sub2 = 0);
double Real(int kind, int field, int item, int sub1 = 0, int sub2 = 0);
std::string Fixed(const char* format, double value);

}  // namespace tabbrel
