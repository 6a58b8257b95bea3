// The time-history files: per wave number with kept histories a folder "History(n)" under the
// history root with one file per element that has histories, the wave file and the energies.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Sorvane.h"
#include "csvexporter.h"
#include "platform/file.h"
#include "platform/memoryadvice.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "resultcases/exportnames.h"
#include "resultreader.h"
#include "solvercore/constants.h"
#include "writebehind.h"

namespace tabbrel {

namespace {
struct TimeOpen {
  explicit TimeOpen(int wave) : wave_(wave) { OpenTimeFile(wave_); }
  ~TimeOpen() { CloseTimeFile(wave_); }
  int wave_;
};

std::vector<std::string> Prefixed(const char* prefix, std::initializer_list<const char*> headings) {
  std::vector<std::string> out;
  for (const char* h : headings) out.push_back(std::string(prefix) + h);
  return out;
}

std::string Join(std::initializer_list<std::vector<std::string>> groups) {
  std::string line;
  for (const auto& group : groups) {
    for (const std::string& h : group) line += h + ",";
  }
  if (!line.empty()) line.pop_back();
  return line;
}

const char* const kMotion[] = {"絶対加速度(cm/sec2)", "相対加速度(cm/sec2)", "速度(cm/sec)", "変位(cm)"};

// A cell of an element's file: the value of a field times a scale; a field of 0 is a cell left
// empty.
struct HistoryCell {
  int field;
  double scale;
};
// The cells of each kind's files. The export's reader is told that they are all it reads.
// clang-format off
constexpr HistoryCell kFloorCells[] = {{1, 1.0}, {2, 1.0},  {3, 1.0},  {4, 1.0},  {6, 1.0},  {7, 1.0},
                                       {8, 1.0}, {9, 1.0}, {11, 1.0}, {12, 1.0}, {13, 1.0}, {14, 1.0}};
constexpr HistoryCell kStoryCells[] = {{4, 1.0}, {6, 1.0}, {7, 0.01}, {14, 1.0}, {16, 1.0}, {17, 0.01}};
constexpr HistoryCell kBaseSwayCells[] = {{1, 1.0}, {2, 1.0},  {3, 1.0},  {4, 1.0},  {5, 1.0},  {6, 1.0},  {7, 1.0},
                                          {8, 1.0}, {9, 1.0}, {10, 1.0}, {11, 1.0}, {12, 1.0}, {13, 1.0}, {14, 1.0}};
constexpr HistoryCell kBaseRockingCells[] = {{21, 1.0}, {22, 1.0}, {23, 1.0}, {24, 1.0}, {25, 1.0},
                                             {26, 1.0}, {27, 1.0}, {28, 1.0}, {29, 1.0}, {30, 1.0}};
// clang-format on
constexpr HistoryCell kNodeCells[] = {{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}};
constexpr HistoryCell kFrameElementCells[] = {{4, 1.0}, {7, 1.0}, {8, 1.0}, {9, 0.01}, {10, 1.0}};
constexpr HistoryCell kFrameElementPCells[] = {{0, 1.0}, {11, 1.0}, {12, 1.0}, {13, 1.0}};
constexpr HistoryCell kMssCells[] = {{4, 1.0}, {8, 1.0}, {10, 1.0}, {14, 1.0}, {18, 1.0}, {20, 1.0}};
constexpr HistoryCell kSpringCells[] = {{4, 1.0}, {8, 1.0}, {10, 1.0}};  // sways and rockings
constexpr HistoryCell kSpringPCells[] = {{11, 1.0}, {12, 1.0}};
constexpr int kWaveFields[] = {1, 2, 3};
constexpr int kEnergyFields[] = {4, 5, 6, 7};

// The values the row in hand does not answer: the reader's long way, out of line. Nothing may
// escape from it, as nothing escapes from the exported getters (the value is then 0).
[[gnu::noinline]] double OtherHistoryValue(sorvane::ResultReader& reader, int32_t t, int32_t start, int32_t interval,
                                           int32_t kind, int32_t field, int32_t position) noexcept {
  try {
    return reader.TableHistoryReal(t, start, interval, core::UNIT_HISTORY_REAL, kind, field, position);
  } catch (...) {
    return 0.0;
  }
}

[[gnu::noinline]] int16_t OtherHistoryState(sorvane::ResultReader& reader, int32_t t, int32_t start,
                                            int32_t interval, int32_t kind, int32_t position) noexcept {
  try {
    return reader.TableHistoryShort(t, start, interval, core::UNIT_HISTORY_SHORT, kind, 1, position);
  } catch (...) {
    return 0;
  }
}

// The export's own reader of the wave's history files, when it reads the folder as the
// library's reader does; null otherwise (the exported getters then serve the values).
std::unique_ptr<sorvane::ResultReader> OpenHistoryReader(int wave, const CsvExporter::HistoryReaderSizes& sizes) {
  using sorvane::ResultReader;
  auto or_own = [](size_t size, size_t own) { return size != 0 ? size : own; };
  try {
    auto reader = std::make_unique<ResultReader>(
        or_own(sizes.tableBytes, ResultReader::kHistoryTableBytes), ResultReader::kHistoryWindowBytes,
        ResultReader::kHistoryGapBytes, or_own(sizes.smallTableBytes, ResultReader::kSmallTableBytes),
        ResultReader::kRiderShare, or_own(sizes.wholeFileBytes, ResultReader::kWholeFileBytes));
    if (reader->Init() != 0 || reader->OpenHistory(wave) != 0) return nullptr;
    return reader;
  } catch (...) {
    return nullptr;
  }
}
}  // namespace

CsvExporter::~CsvExporter() = default;

inline int CsvExporter::HistoryState(int32_t t, int kind, int position) {
  if (history_ == nullptr) return GetTimeShtData(t, start_, interval_, core::UNIT_HISTORY_SHORT, kind, 1, position);
  int16_t value;
  if (history_->RowShort(t, start_, interval_, core::UNIT_HISTORY_SHORT, kind, 1, position, value)) return value;
  return OtherHistoryState(*history_, t, start_, interval_, kind, position);
}

// One file of an element: a cell is (field, scale); a field of 0 is a cell left empty.
struct CsvExporter::HistoryFile {
  using Cell = HistoryCell;
  std::string name;
  std::string label;
  std::string headings;
  int kind = 0;
  int position = 0;
  std::vector<Cell> cells;
  int stateKind = 0;         // elements with state rows: their kind
  std::vector<Cell> pCells;  // the "P" row's cells
};

namespace {
char* PutText(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

// The rows' labels and time cells are short: each is copied in one move of a fixed size, from a
// source padded to hold that many bytes from the text's start, into row space that has them
// (see step_bytes), rather than by a call per text and row.
constexpr size_t kPaddedBytes = 16;
char* PutPadded(char* out, std::string_view text) {
  if (text.size() > kPaddedBytes) return PutText(out, text);
  std::memcpy(out, text.data(), kPaddedBytes);
  return out + text.size();
}

// A step's rows of a history file: where its state shows one, the "P" row, then the step's own
// row, its label (when the file's rows have one), time and cells. `cells(out, p_row)` puts the
// cells of a row. The label and time are padded (see PutPadded).
template <class Cells>
char* PutStepRows(char* out, std::string_view label, bool labelled, std::string_view time, int state,
                  const Cells& cells) {
  // The column sets cover the states 0 and 1; a higher state shows both of their rows.
  if (state >= 1) {
    out = PutPadded(out, label);
    out = PutText(out, ",P,");
    out = cells(out, true);
    out = PutText(out, ",\r\n");
  }
  if (labelled) {
    out = PutPadded(out, label);
    *out++ = ',';
  }
  out = PutPadded(out, time);
  *out++ = ',';
  out = cells(out, false);
  return PutText(out, "\r\n");
}
}  // namespace

void CsvExporter::MakeRowSpace(size_t bytes) {
  // The block is written out when the next rows might not fit, and used again. Its memory is
  // taken whole at once and never cleared: only the pages the rows reach are touched (growing by
  // moving to larger memory would touch fresh pages again at each move, a fault for each).
  const size_t block_bytes = rowBlockBytes_;
  if (rowsUsed_ > 0 && rowsUsed_ + bytes > block_bytes) PutRows();
  rows_.Reserve(std::max(rowsUsed_ + bytes, block_bytes), rowsUsed_);
}

void CsvExporter::RowsLine(std::string_view text) {
  char* p = RowSpace(2 * text.size() + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) *p++ = '\r';
    *p++ = text[i];
  }
  p = PutText(p, "\r\n");
  RowsEnd(p);
}

// The cells of a plan whose values the row holds. Most files scale none of their values: their
// cells leave out the product with 1, which gives every value back as it is (a value read as a
// float is never a signalling NaN that the product would change), and they have no empty cell.
template <bool kScaled>
char* CsvExporter::PutPlannedCells(char* out, const CellPlan& plan, const unsigned char* row) {
  // Every cell is followed by its comma, the last one's taken back at the end. A zero (many
  // cells: the directions a model does not move in) is told by its bits, before any conversion.
  const CellPlan::Cell* const end = plan.cells.data() + plan.cells.size();
  for (const CellPlan::Cell* c = plan.cells.data(); c != end; ++c) {
    if (kScaled) {
      if (c->offset >= 0) {
        const double value =
            static_cast<double>(core::DecodeFloat(row + static_cast<uint32_t>(c->offset))) * c->scale;
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        if (bits << 1 == 0) {
          out = ZeroCellAndComma(out, bits >> 63);
          continue;
        }
        out = ExponentCell(out, value);
      }
    } else {
      const float value = core::DecodeFloat(row + static_cast<uint32_t>(c->offset));
      const uint32_t bits = std::bit_cast<uint32_t>(value);
      if (bits << 1 == 0) {
        out = ZeroCellAndComma(out, bits >> 31);
        continue;
      }
      out = NonzeroFloatCell(out, value);
    }
    *out++ = ',';
  }
  return out - 1;
}

char* CsvExporter::PutRunRows(char* out, const RowRun& run, size_t first, size_t end) {
  const CellPlan& plan = *run.plan;
  const unsigned char* row = run.row + static_cast<ptrdiff_t>(first - run.first) * run.stride;
  const unsigned char* state =
      run.states != nullptr ? run.states + static_cast<ptrdiff_t>(first - run.first) * run.stateStride : nullptr;
  for (size_t step = first; step < end; ++step, row += run.stride) {
    int value = 0;
    if (state != nullptr) {
      value = core::DecodeShort(state);
      state += run.stateStride;
      if (value < 0) continue;
    }
    out = PutStepRows(out, run.label, run.labelled, run.exporter->TimeText(step), value,
                      [&plan, &run, row](char* at, bool p_row) {
                        const CellPlan& cells = p_row ? *run.pPlan : plan;
                        return cells.plain ? PutPlannedCells<false>(at, cells, row)
                                           : PutPlannedCells<true>(at, cells, row);
                      });
  }
  return out;
}

char* CsvExporter::PutCells(char* out, const HistoryFile& h, bool p_row, int32_t t) {
  // Nearly every row: the reader holds the item's row at this time and the file's plan, made for
  // that row's column list, takes every cell. That test keeps nothing across a call, so it goes
  // first and on its own; the rest, which finds the row again and may make the plan, is out of
  // line.
  if (sorvane::ResultReader* const reader = history_.get(); reader != nullptr && h.position > 0) {
    const unsigned char* row;
    const int32_t* column;
    const CellPlan& plan = cellPlans_[p_row ? 1 : 0];
    if (reader->RealRowAt(t, start_, interval_, h.kind, h.position, row, column) && column == plan.column &&
        reader->history_table_loads() == plan.loads && plan.whole) {
      return plan.plain ? PutPlannedCells<false>(out, plan, row) : PutPlannedCells<true>(out, plan, row);
    }
  }
  return [ this, out, &h, p_row, t ]() mutable __attribute__((noinline))->char* {
    const std::vector<HistoryFile::Cell>& set = p_row ? h.pCells : h.cells;
    if (set.empty()) return out;
    // Held in locals: the getter is an outside call, after which members would be read again.
    const HistoryFile::Cell* cell = set.data();
    const HistoryFile::Cell* const last = cell + set.size() - 1;
    if (h.position <= 0) return std::fill_n(out, last - cell, ',');  // every cell empty
    const int32_t start = start_, interval = interval_;
    const int kind = h.kind, position = h.position;
    if (sorvane::ResultReader* const reader = history_.get()) {
      // The item's row at this time, found once for all its cells; a value it does not hold is
      // read the long way, which may hold another row, found again for the next cell.
      const unsigned char* row = nullptr;
      const int32_t* column = nullptr;
      bool held = reader->RealRowAt(t, start, interval, kind, position, row, column);
      if (held) {
        CellPlan& plan = cellPlans_[p_row ? 1 : 0];
        const int64_t loads = reader->history_table_loads();
        if (column != plan.column || loads != plan.loads) MakeCellPlan(plan, h, p_row, column, loads);
        if (plan.whole) {
          // The row holds every value: no value read the long way, no row to find again.
          if (plan.plain) return PutPlannedCells<false>(out, plan, row);
          return PutPlannedCells<true>(out, plan, row);
        }
      }
      for (;; ++cell) {
        const int field = cell->field;
        if (field != 0) {
          double value;
          int32_t c;
          if (held && static_cast<uint32_t>(field) <= static_cast<uint32_t>(sorvane::ResultReader::kRowFields) &&
              (c = column[field]) >= 0) {
            value = static_cast<double>(core::DecodeFloat(row + static_cast<uint32_t>(c) * size_t(4)));
          } else {
            value = OtherHistoryValue(*reader, t, start, interval, kind, field, position);
            held = reader->RealRowAt(t, start, interval, kind, position, row, column);
          }
          out = ExponentCell(out, value * cell->scale);
        }
        if (cell == last) return out;
        *out++ = ',';
      }
    }
    for (;; ++cell) {
      if (cell->field != 0) {
        const double value = GetTimeDblData(t, start, interval, core::UNIT_HISTORY_REAL, kind, cell->field, position);
        out = ExponentCell(out, value * cell->scale);
      }
      if (cell == last) return out;
      *out++ = ',';
    }
  }
  ();
}

void CsvExporter::MakeCellPlan(CellPlan& plan, const HistoryFile& h, bool p_row, const int32_t* column,
                               int64_t loads) {
  plan.column = column;
  plan.loads = loads;
  plan.whole = true;
  plan.plain = true;
  plan.cells.clear();
  for (const HistoryFile::Cell& cell : p_row ? h.pCells : h.cells) {
    int32_t offset = -1;
    if (cell.field != 0) {
      if (static_cast<uint32_t>(cell.field) > static_cast<uint32_t>(sorvane::ResultReader::kRowFields) ||
          column[cell.field] < 0) {
        plan.whole = false;
      } else {
        offset = column[cell.field] * 4;
      }
    }
    if (offset < 0 || cell.scale != 1.0) plan.plain = false;
    plan.cells.push_back({offset, cell.scale});
  }
}

int CsvExporter::WriteHistoryCsvs() {
  if (!BuildCaseTable()) return Fail(Failure::kMemory);
  int result = 0;
  for (int index = 0; index < table_.WaveCount() && result == 0; ++index) {
    int wave = table_.WaveNumberAt(index);
    if (wave > 0) result = WriteHistoryWave(wave);
  }
  return result;
}

int CsvExporter::WriteHistoryWave(int wave) {
  bool any = false;
  for (int c = 1; c <= 3; ++c) {
    component_[c] = GetLongData(core::UNIT_WAVE_TABLE, 0, 1, wave, c, 0) > 0;
    any = any || GetLongData(core::UNIT_WAVE_TABLE, 0, 1, wave, c, 0) != 0;
  }
  if (!any || table_.WaveHistoryFlag(wave) == 0) return 0;
  // The rows advance by the interval: without one there are no steps to write.
  if (table_.WaveOutputInterval(wave) <= 0) return 0;
  // No table is written from history files that are missing or cut short.
  {
    const bool complete = OpenTimeFile(wave) == 0;
    CloseTimeFile(wave);
    if (!complete) return FailOnFile(resultcases::RefusedHistoryFiles(wave));
  }

  wave_ = wave;
  historyFolder_ = historyRoot_;
  while (!historyFolder_.empty() && historyFolder_.back() == '/') historyFolder_.pop_back();
  historyFolder_ += "/" + resultcases::HistoryFolderName(wave);
  // Only the files of the last export go (see staleFiles_).
  if (SetAsideLastExport() != 0) return -1;
  if (!plat::CreateDirectories(historyFolder_)) {
    staleFiles_.clear();
    return Fail(Failure::kFolder);
  }

  start_ = table_.WaveOutputStart(wave);
  end_ = table_.WaveOutputEnd(wave);
  interval_ = table_.WaveOutputInterval(wave);
  // Every element's file has a row at each of these times: their cells are written once.
  timeTexts_.clear();
  timeEnds_.clear();
  for (int64_t t64 = start_; t64 <= end_; t64 += interval_) {
    char cell[kCellBytes];
    timeTexts_.append(cell, TimeCell(cell, static_cast<int32_t>(t64)));
    timeEnds_.push_back(timeTexts_.size());
  }
  timeTexts_.append(kPaddedBytes, '\0');  // for PutPadded
  waveLabel_.clear();
  const char* marks[4] = {"", "(X)", "(Y)", "(θ)"};
  for (int c = 1; c <= 3; ++c) {
    if (!component_[c]) continue;
    if (!waveLabel_.empty() && c > 1) waveLabel_ += "  ";
    waveLabel_ += marks[c] + table_.WaveTitle(c, wave, false);
  }

  int (CsvExporter::*writers[])() = {
      &CsvExporter::WriteFloorHistoryCsv, &CsvExporter::WriteStoryHistoryCsv,
      &CsvExporter::WriteBaseSwayHistoryCsv, &CsvExporter::WriteBaseRockingHistoryCsv,
      &CsvExporter::WriteFrameNodeHistoryCsv, &CsvExporter::WriteFrameElementHistoryCsv,
      &CsvExporter::WriteMssHistoryCsv, &CsvExporter::WriteSwayHistoryCsv,
      &CsvExporter::WriteBaseMssHistoryCsv, &CsvExporter::WriteRockingHistoryCsv,
      &CsvExporter::WriteWaveHistoryCsv, &CsvExporter::WriteEnergyHistoryCsv};
  // The time files stay open for all the tables, so that each is read once, not once a table.
  history_ = ownHistoryReader_ ? OpenHistoryReader(wave, readerSizes_) : nullptr;
  if (history_ != nullptr) KeepHistoryFields(*history_);
  std::unique_ptr<TimeOpen> files = history_ == nullptr ? std::make_unique<TimeOpen>(wave) : nullptr;
  // The files' work goes to threads of the wave's own, ended here also when a table throws.
  StartHistoryWork();
  struct WorkEnd {
    std::unique_ptr<HistoryWork>& work;
    std::unique_ptr<sorvane::ResultReader>& reader;
    // The reader's calls into the threads end before the threads do.
    void ReleaseReader() {
      if (reader != nullptr) {
        reader->set_loadSpread({}, 1);
        reader->set_beforeTablesChange({});
      }
    }
    ~WorkEnd() {
      ReleaseReader();
      work.reset();
    }
  } work_end{work_, history_};
  if (work_ != nullptr && history_ != nullptr) {
    HistoryWork* const work = work_.get();
    // The rows handed to the formatters are read from the reader's tables in hand: none is
    // changed before they are formatted.
    history_->set_beforeTablesChange([work] { work->WaitFormatted(); });
    // Then the threads are free: the load's steps go to them too.
    if (work_->Participants() > 1) {
      history_->set_loadSpread(
          [work](size_t parts, const std::function<void(size_t)>& part) { work->Spread(parts, part); },
          work_->Participants());
    }
  }
  int result = 0;
  for (auto writer : writers) {
    result = (this->*writer)();
    if (result != 0) break;
  }
  if (work_ != nullptr) {
    work_end.ReleaseReader();
    // Everything handed to the writer done: a file it could not open, write or close stops the
    // wave here as it stopped the tables.
    if (!work_->Finish()) result = -1;
    work_.reset();
  }
  files.reset();
  history_.reset();
  // Also when a table failed: none of the last export's files outlives a new export.
  const int removed = RemoveStaleFiles();
  return result != 0 ? result : removed;
}

void CsvExporter::KeepHistoryFields(sorvane::ResultReader& reader) {
  uint64_t fields[31] = {};  // of each kind, bit f - 1 for field f
  auto keep = [&fields](int kind, int field) {
    if (field >= 1 && field <= sorvane::ResultReader::kRowFields) fields[kind] |= uint64_t(1) << (field - 1);
  };
  // clang-format off
  const std::pair<int, std::span<const HistoryCell>> files[] = {
      {core::TABLE_FLOR, kFloorCells},         {core::TABLE_FLEL, kStoryCells},
      {core::TABLE_BUILDING, kBaseSwayCells},  {core::TABLE_BUILDING, kBaseRockingCells},
      {core::TABLE_FRMA, kNodeCells},          {core::TABLE_FREL, kFrameElementCells},
      {core::TABLE_FREL, kFrameElementPCells}, {core::TABLE_MUSS, kMssCells},
      {core::TABLE_BMSS, kMssCells},           {core::TABLE_SWAY, kSpringCells},
      {core::TABLE_SWAY, kSpringPCells},       {core::TABLE_ROCK, kSpringCells},
      {core::TABLE_ROCK, kSpringPCells}};
  // clang-format on
  for (const auto& [kind, cells] : files) {
    for (const HistoryCell& cell : cells) keep(kind, cell.field);
  }
  for (int field : kWaveFields) keep(core::TABLE_WAVE, field);
  for (int field : kEnergyFields) keep(core::TABLE_WAVE, field);
  for (int kind = 1; kind <= 30; ++kind) {
    if (fields[kind] != 0) reader.KeepHistoryFields(core::UNIT_HISTORY_REAL, kind, fields[kind]);
  }
  // The states: field 1 of the elements with "P" rows.
  for (int kind : {core::TABLE_FREL, core::TABLE_SWAY, core::TABLE_ROCK})
    reader.KeepHistoryFields(core::UNIT_HISTORY_SHORT, kind, 1);
}

void CsvExporter::StartHistoryWork() {
  work_.reset();
  int threads = historyThreads_;
  if (threads < 0) {
    // The caller formats, one thread writes, and one more formats where the processors the
    // process may run on leave room. A third formatter took a tenth off the time of a large
    // wave for a quarter more processor time, and the threads of a small wave's files cost
    // more processor time than they save: its files are written on this thread alone.
    int cores = plat::AllowedCores();
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    threads = cores >= 4 ? 2 : (cores >= 2 ? 1 : 0);
    if (history_ != nullptr && history_->HistoryValueBytes() < kThreadedHistoryBytes) threads = 0;
  }
  if (threads <= 0) return;
  try {
    work_ = std::make_unique<HistoryWork>(*this, threads - 1, rowBlockBytes_);
  } catch (...) {
    work_.reset();  // no threads to be had: the tables are written on this one, as without
  }
}

int CsvExporter::SetAsideLastExport() {
  staleFiles_.clear();
  // What an export that was killed left half written beside its tables.
  plat::RemoveStaleReplacements(historyFolder_);
  for (const std::string& entry : plat::ListDirectory(historyFolder_)) {
    const std::string path = historyFolder_ + "/" + entry;
    // Only the export's own files: folders, and files the engineer put there, are left alone.
    // A link is set aside and removed as itself, the file it leads to left alone.
    if (plat::DirectoryExists(path)) continue;
    if (entry.back() == '~') {
      // Set aside by an export that did not finish.
      if (resultcases::IsHistoryTableName(std::string_view(entry).substr(0, entry.size() - 1)))
        staleFiles_.push_back(entry);
      continue;
    }
    if (!resultcases::IsHistoryTableName(entry)) continue;
    std::string aside = entry + "~";
    if (plat::RenameFile(path, historyFolder_ + "/" + aside)) {
      staleFiles_.push_back(std::move(aside));
    } else if (!plat::RemoveFile(path) && plat::FileExists(path)) {
      staleFiles_.clear();
      return Fail(Failure::kDelete);
    }
  }
  std::sort(staleFiles_.begin(), staleFiles_.end());
  staleFiles_.erase(std::unique(staleFiles_.begin(), staleFiles_.end()), staleFiles_.end());
  return 0;
}

int CsvExporter::OpenHistoryFile(std::string_view name) { return OpenFile(historyFolder_ + std::string(name), false); }

int CsvExporter::RemoveStaleFiles() {
  DropFile();
  int result = 0;
  for (const std::string& entry : staleFiles_) {
    const std::string path = historyFolder_ + "/" + entry;
    if (!plat::RemoveFile(path) && plat::FileExists(path)) result = Fail(Failure::kDelete);
  }
  staleFiles_.clear();
  return result;
}

int CsvExporter::WriteElementHistory(const HistoryFile& h) {
  if (StartHistoryFile(h.name) != 0) return -1;
  // The plans of the last file: its cells, and perhaps another reader's lists at the same places.
  for (CellPlan& plan : cellPlans_) plan.column = nullptr;
  StartRows(h.label.find('\n') == std::string::npos);
  RowsLine(waveLabel_);
  RowsLine(Convert("名称,解析時刻(sec)," + h.headings));
  // Room for a step's rows: the "P" row and the row of the step, and the padding PutPadded moves.
  const size_t step_bytes =
      2 * h.label.size() + 8 + kCellBytes + (h.cells.size() + h.pCells.size()) * (kCellBytes + 1) + kPaddedBytes;
  const std::string padded_label = h.label + std::string(kPaddedBytes, '\0');
  WriteStepRows(h, std::string_view(padded_label.data(), h.label.size()), true, step_bytes);
  return EndHistoryFile();
}

void CsvExporter::WriteStepRows(const HistoryFile& h, std::string_view label, bool labelled, size_t step_bytes) {
  // With threads to format rows, the steps from the first whose rows the reader holds with every
  // one after it go out in a run (see WriteRowRun).
  const bool runs = work_ != nullptr && history_ != nullptr && h.position > 0 && !h.cells.empty() &&
                    (h.stateKind == 0 || !h.pCells.empty()) && rowsPlain_ && step_bytes <= rowBlockBytes_;
  size_t step = 0;
  for (int64_t t64 = start_; t64 <= end_; t64 += interval_, ++step) {
    const int32_t t = static_cast<int32_t>(t64);
    if (runs && WriteRowRun(h, step, t, label, step_bytes, labelled)) break;
    char* p = RowSpace(step_bytes);
    const int state = h.stateKind != 0 && h.position > 0 ? HistoryState(t, h.stateKind, h.position) : 0;
    if (state < 0) continue;
    p = PutStepRows(p, label, labelled, TimeText(step), state,
                    [this, &h, t](char* at, bool p_row) { return PutCells(at, h, p_row, t); });
    RowsEnd(p);
  }
  PutRows();
}

// A run's rows are what the steps' own rows would be: each row a fixed stride on from the last
// in the table in hand, the cells placed by the plan the step's PutCells would make (made here
// as it would make it: the same column list and loads), each state read where the step's
// HistoryState would read it. The reader's rows are left where the steps' reads would leave them.
bool CsvExporter::WriteRowRun(const HistoryFile& h, size_t step, int32_t t, std::string_view label,
                              size_t step_bytes, bool labelled) {
  sorvane::ResultReader& reader = *history_;
  const size_t steps = timeEnds_.size();
  const int64_t rest = static_cast<int64_t>(steps - 1 - step);  // the steps after this one
  RowRun run;
  int64_t after = 0;
  if (h.stateKind != 0) {
    int32_t state_column = -1;
    if (!reader.ShortRowRun(t, start_, interval_, h.stateKind, h.position, run.states, state_column, run.stateStride,
                            after) ||
        state_column < 0 || after < rest) {
      return false;
    }
    run.states += static_cast<size_t>(state_column) * 2;
    // A step without rows reads no values: the run starts at a step that shows them.
    if (core::DecodeShort(run.states) < 0) return false;
  }
  const int32_t* column = nullptr;
  if (!reader.RealRowRun(t, start_, interval_, h.kind, h.position, run.row, column, run.stride, after) ||
      after < rest) {
    return false;
  }
  const int64_t loads = reader.history_table_loads();
  CellPlan& plan = cellPlans_[0];
  if (column != plan.column || loads != plan.loads) MakeCellPlan(plan, h, false, column, loads);
  if (!plan.whole) return false;
  // The last step that shows its rows (a negative state shows none), and whether any shows a
  // "P" row.
  size_t shown = step;
  if (run.states != nullptr) {
    bool p_rows = false;
    shown = steps;
    const unsigned char* state = run.states;
    for (size_t k = step; k < steps; ++k, state += run.stateStride) {
      const int value = core::DecodeShort(state);
      if (value >= 0) shown = k;
      p_rows = p_rows || value >= 1;
    }
    if (p_rows) {
      CellPlan& p_plan = cellPlans_[1];
      if (column != p_plan.column || loads != p_plan.loads) MakeCellPlan(p_plan, h, true, column, loads);
      if (!p_plan.whole) return false;
      run.pPlan = &p_plan;
    }
  }
  PutRows();
  run.exporter = this;
  run.plan = &plan;
  run.label = label;
  run.labelBytes = label.size() + kPaddedBytes;
  run.labelled = labelled;
  run.first = step;
  run.end = steps;
  run.stepBytes = step_bytes;
  // Blocks small enough that every thread has a few of the run to take.
  const size_t share = (steps - step + 2 * work_->Participants() - 1) / (2 * work_->Participants());
  run.chunkSteps = std::max<size_t>(1, std::min(rowBlockBytes_ / step_bytes, share));
  work_->FormatRun(run);
  if (run.states != nullptr) {
    reader.SkipShortRow(rest);
    if (shown < steps) reader.SkipRealRow(static_cast<int64_t>(shown - step));
  } else {
    reader.SkipRealRow(rest);
  }
  return true;
}

int CsvExporter::WriteFloorHistoryCsv() {
  for (int f = 1; f <= floors_; ++f) {
    HistoryFile h;
    h.position = GetHisNo(core::TABLE_FLOR, f, 0, 0);
    if (h.position <= 0) continue;
    h.name = plat::Format("/Fl-%02d.csv", f);
    h.label = Label(core::TABLE_FLOR, f);
    h.headings = Join({Prefixed("X-", {kMotion[0], kMotion[1], kMotion[2], kMotion[3]}),
                       Prefixed("Y-", {kMotion[0], kMotion[1], kMotion[2], kMotion[3]}),
                       Prefixed("Z-", {"絶対回転加速度(rad/sec2)", "相対回転加速度(rad/sec2)", "回転速度(cm/sec)",
                                       "回転変位(rad)"})});
    h.kind = core::TABLE_FLOR;
    h.cells.assign(std::begin(kFloorCells), std::end(kFloorCells));
    if (WriteElementHistory(h) != 0) return -1;
  }
  return 0;
}

int CsvExporter::WriteStoryHistoryCsv() {
  for (int e = 1; e <= floorElements_; ++e) {
    HistoryFile h;
    h.position = GetHisNo(core::TABLE_FLEL, e, 0, 0);
    if (h.position <= 0) continue;
    h.name = plat::Format("/Fe-%02d.csv", e);
    h.label = Label(core::TABLE_FLEL, e);
    h.headings = Join({Prefixed("X-", {"層間変位(cm)", "層せん断力(tf)", "歪みエネルギー(tf･m)"}),
                       Prefixed("Y-", {"層間変位(cm)", "層せん断力(tf)", "歪みエネルギー(tf･m)"})});
    h.kind = core::TABLE_FLEL;
    h.cells.assign(std::begin(kStoryCells), std::end(kStoryCells));
    if (WriteElementHistory(h) != 0) return -1;
  }
  return 0;
}

int CsvExporter::WriteBaseSwayHistoryCsv() {
  HistoryFile h;
  h.position = GetHisNo(core::TABLE_BUILDING, 0, 0, 0);
  if (h.position <= 0) return 0;
  h.name = "/Base-Sw.csv";
  h.label = "スウェイ";
  h.headings = Join({Prefixed("X-", {kMotion[0], kMotion[1], kMotion[2], kMotion[3], "せん断力(tf)"}),
                     Prefixed("Y-", {kMotion[0], kMotion[1], kMotion[2], kMotion[3], "せん断力(tf)"}),
                     Prefixed("Z-", {"絶対回転加速度(rad/sec2)", "相対回転加速度(rad/sec2)", "回転速度(cm/sec)",
                                     "回転変位(rad)"})});
  h.kind = core::TABLE_BUILDING;
  h.cells.assign(std::begin(kBaseSwayCells), std::end(kBaseSwayCells));
  return WriteElementHistory(h);
}

int CsvExporter::WriteBaseRockingHistoryCsv() {
  HistoryFile h;
  h.position = GetHisNo(core::TABLE_BUILDING, 0, 0, 0);
  if (h.position <= 0) return 0;
  h.name = "/Base-Rc.csv";
  h.label = "ロッキング";
  auto group = [](const char* prefix) {
    return Prefixed(prefix, {"絶対ロッキング加速度(cm/sec2)", "相対ロッキング加速度(cm/sec2)", "ロッキング速度(cm/sec)",
                             "ロッキング変位(cm)", "ロッキング･モーメント(tf･cm)"});
  };
  h.headings = Join({group("X-"), group("Y-")});
  h.kind = core::TABLE_BUILDING;
  h.cells.assign(std::begin(kBaseRockingCells), std::end(kBaseRockingCells));
  return WriteElementHistory(h);
}

int CsvExporter::WriteFrameNodeHistoryCsv() {
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= frames_[d]; ++f) {
      const std::string frame = Label(core::TABLE_FRAM, d, f);
      const int nodes = FrameCount(d, f, 1);
      for (int i = 1; i <= nodes; ++i) {
        HistoryFile h;
        h.position = GetHisNo(core::TABLE_FRMA, d, f, i);
        if (h.position <= 0) continue;
        h.name = plat::Format(d == 1 ? "/Ma-X%02d%02d.csv" : "/Ma-Y%02d%02d.csv", f, i);
        h.label = frame + "-" + Label(core::TABLE_FLOR, Short(core::TABLE_FRMA, 1, d, f, i));
        h.headings = Join({Prefixed(d == 1 ? "X-" : "Y-", {kMotion[0], kMotion[1], kMotion[2], kMotion[3]})});
        h.kind = core::TABLE_FRMA;
        h.cells.assign(std::begin(kNodeCells), std::end(kNodeCells));
        if (WriteElementHistory(h) != 0) return -1;
      }
    }
  }
  return 0;
}

int CsvExporter::WriteFrameElementHistoryCsv() {
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= frames_[d]; ++f) {
      const std::string frame = Label(core::TABLE_FRAM, d, f);
      const int elements = FrameCount(d, f, 2);
      for (int i = 1; i <= elements; ++i) {
        HistoryFile h;
        h.position = GetHisNo(core::TABLE_FREL, d, f, i);
        if (h.position <= 0) continue;
        h.name = plat::Format(d == 1 ? "/El-X%02d%02d.csv" : "/El-Y%02d%02d.csv", f, i);
        h.label = frame + "-" + Label(core::TABLE_FREL, d, f, i);
        h.headings = Join({Prefixed(d == 1 ? "X-" : "Y-", {"層間変位(cm)", "層間変位･EP(cm)", "層せん断力(tf)",
                                                           "歪みエネルギー(tf･m)", "バネ定数(tf/cm)"})});
        h.kind = core::TABLE_FREL;
        h.cells.assign(std::begin(kFrameElementCells), std::end(kFrameElementCells));
        h.stateKind = core::TABLE_FREL;
        h.pCells.assign(std::begin(kFrameElementPCells), std::end(kFrameElementPCells));
        if (WriteElementHistory(h) != 0) return -1;
      }
    }
  }
  return 0;
}

int CsvExporter::WriteMssHistoryCsv() {
  for (int e = 1; e <= mss_; ++e) {
    HistoryFile h;
    h.position = GetHisNo(core::TABLE_MUSS, e, 0, 0);
    if (h.position <= 0) continue;
    h.name = plat::Format("/Fm-%03d.csv", e);
    h.label = Label(core::TABLE_MUSS, e);
    h.headings = Join({Prefixed("X-", {"層間変位(cm)", "層せん断力(tf)", "バネ定数(tf/cm)"}),
                       Prefixed("Y-", {"層間変位(cm)", "層せん断力(tf)", "バネ定数(tf/cm)"})});
    h.kind = core::TABLE_MUSS;
    h.cells.assign(std::begin(kMssCells), std::end(kMssCells));
    if (WriteElementHistory(h) != 0) return -1;
  }
  return 0;
}

int CsvExporter::WriteBaseMssHistoryCsv() {
  for (int e = 1; e <= baseMss_; ++e) {
    HistoryFile h;
    h.position = GetHisNo(core::TABLE_BMSS, e, 0, 0);
    if (h.position <= 0) continue;
    h.name = plat::Format("/Bm-%02d.csv", e);
    h.label = Label(core::TABLE_BMSS, e);
    h.headings = Join({Prefixed("X-", {"変位(cm)", "せん断力(tf)", "バネ定数(tf/cm)"}),
                       Prefixed("Y-", {"変位(cm)", "せん断力(tf)", "バネ定数(tf/cm)"})});
    h.kind = core::TABLE_BMSS;
    h.cells.assign(std::begin(kMssCells), std::end(kMssCells));
    if (WriteElementHistory(h) != 0) return -1;
  }
  return 0;
}

int CsvExporter::WriteSwayHistoryCsv() {
  for (int d = 1; d <= 2; ++d) {
    for (int j = 1; j <= sways_[d]; ++j) {
      HistoryFile h;
      h.position = GetHisNo(core::TABLE_SWAY, d, j, 0);
      if (h.position <= 0) continue;
      h.name = plat::Format(d == 1 ? "/Sw-X%02d.csv" : "/Sw-Y%02d.csv", j);
      h.label = (d == 1 ? "X-" : "Y-") + Label(core::TABLE_SWAY, d, j);
      h.headings = Join({Prefixed("", {"変位(cm)", "せん断力(tf)", "バネ定数(tf/cm)"})});
      h.kind = core::TABLE_SWAY;
      h.cells.assign(std::begin(kSpringCells), std::end(kSpringCells));
      h.stateKind = core::TABLE_SWAY;
      h.pCells.assign(std::begin(kSpringPCells), std::end(kSpringPCells));
      if (WriteElementHistory(h) != 0) return -1;
    }
  }
  return 0;
}

int CsvExporter::WriteRockingHistoryCsv() {
  for (int d = 1; d <= 2; ++d) {
    for (int j = 1; j <= rockings_[d]; ++j) {
      HistoryFile h;
      h.position = GetHisNo(core::TABLE_ROCK, d, j, 0);
      if (h.position <= 0) continue;
      h.name = plat::Format(d == 1 ? "/Rc-X%02d.csv" : "/Rc-Y%02d.csv", j);
      h.label = (d == 1 ? "X-" : "Y-") + Label(core::TABLE_ROCK, d, j);
      // The doubled ")" is what the files have always carried; readers of them may match it.
      h.headings = Join({Prefixed("", {"ロッキング変位(cm)", "ロッキング･モーメント(tf･cm))", "バネ定数(tf/cm)"})});
      h.kind = core::TABLE_ROCK;
      h.cells.assign(std::begin(kSpringCells), std::end(kSpringCells));
      h.stateKind = core::TABLE_ROCK;
      h.pCells.assign(std::begin(kSpringPCells), std::end(kSpringPCells));
      if (WriteElementHistory(h) != 0) return -1;
    }
  }
  return 0;
}

void CsvExporter::WriteWaveHead() {
  const char* marks[4] = {"", "(X)", "(Y)", "(θ)"};
  std::string titles, peaks = "入力最大加速度,";
  for (int c = 1; c <= 3; ++c) {
    titles += ",";
    if (c > 1) peaks += ",";
    if (!component_[c]) continue;
    titles += marks[c] + table_.WaveTitle(c, wave_, false);
    peaks += FormatExponent(GetLongData(core::UNIT_WAVE_TABLE, 0, 3, wave_, c, 0) * 0.0001) + "(cm/sec2)";
  }
  RowsLine(titles);
  RowsLine(peaks);
}

// The wave's and the energies' file as an element's whose rows have no label: the time cell,
// then each field's value (read as a float, widened) times the scale.
CsvExporter::HistoryFile CsvExporter::GroundFile(int position, std::span<const int> fields, double scale) {
  HistoryFile h;
  h.kind = core::TABLE_WAVE;
  h.position = position;
  for (int field : fields) h.cells.push_back({field, scale});
  // The plans of the last file: its cells, and perhaps the same list at the same place.
  for (CellPlan& plan : cellPlans_) plan.column = nullptr;
  return h;
}

void CsvExporter::WriteGroundRows(const HistoryFile& h) {
  static const std::string no_label(kPaddedBytes, '\0');
  WriteStepRows(h, std::string_view(no_label.data(), 0), false, kGroundStepBytes);
}

int CsvExporter::WriteWaveHistoryCsv() {
  const int position = GetHisNo(core::TABLE_WAVE, 0, 0, 0);
  if (position <= 0) return 0;
  if (StartHistoryFile("/Wave.csv") != 0) return -1;
  StartRows(true);  // times and numbers only, and lines without a "\n" of their own
  WriteWaveHead();
  RowsLine("解析時刻(sec),(X)入力加速度(cm/sec2),(Y)入力加速度(cm/sec2),(θ)入力加速度(cm/sec2)");
  WriteGroundRows(GroundFile(position, kWaveFields, 1.0));
  return EndHistoryFile();
}

int CsvExporter::WriteEnergyHistoryCsv() {
  const int position = GetHisNo(core::TABLE_WAVE, 0, 0, 0);
  if (position <= 0) return 0;
  if (StartHistoryFile("/Energy.csv") != 0) return -1;
  StartRows(true);  // times and numbers only, and lines without a "\n" of their own
  WriteWaveHead();
  RowsLine(Convert("解析時刻(sec),入力エネルギー(tf･m),運動エネルギー(tf･m),減衰エネルギー(tf･m),歪みエネルギー(tf･m)"));
  WriteGroundRows(GroundFile(position, kEnergyFields, 0.01));
  return EndHistoryFile();
}

}  // namespace tabbrel
