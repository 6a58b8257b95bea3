#include "resultreader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/encoding.h"
#include "platform/memoryadvice.h"
#include "solvercore/control.h"
#include "solvercore/filenames.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "solvercore/waverecord.h"

namespace sorvane {

namespace {
// The wave list of the wave folder is opened for callers that keep it open; it is never read.
constexpr int kWaveListRecordLength = 6;

// 16-bit store quantities passed as 32-bit arguments: only the low half takes effect.
int Low16(int value) { return static_cast<int16_t>(value); }

// Copies `bytes` (2 or more, a whole number of values) in moves of a fixed size, the last one
// overlapping the one before it where they do not come out even.
[[gnu::always_inline]] inline void CopyRun(unsigned char* to, const unsigned char* from, size_t bytes) {
  if (bytes >= 16) {
    for (size_t at = 0; at + 16 < bytes; at += 16) std::memcpy(to + at, from + at, 16);
    std::memcpy(to + bytes - 16, from + bytes - 16, 16);
  } else if (bytes >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + bytes - 8, from + bytes - 8, 8);
  } else if (bytes >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + bytes - 4, from + bytes - 4, 4);
  } else {
    std::memcpy(to, from, 2);
  }
}

}  // namespace

ResultReader::KeptRuns ResultReader::RunsOf(const std::vector<size_t>& kept, int width) {
  KeptRuns runs;
  for (size_t c = 0; c < kept.size(); ++c) {
    const uint32_t from = static_cast<uint32_t>(kept[c] * static_cast<size_t>(width));
    if (c > 0 && kept[c] == kept[c - 1] + 1) {
      runs.back().bytes += static_cast<uint32_t>(width);
    } else {
      runs.push_back({from, static_cast<uint32_t>(width)});
    }
  }
  return runs;
}

void ResultReader::LayOutItemSteps(unsigned char* to, const unsigned char* from, int64_t n, int64_t stride,
                                   int32_t fields, const KeptRuns* runs, int width) {
  if (runs == nullptr) {
    const size_t bytes = static_cast<size_t>(fields) * static_cast<size_t>(width);
    for (int64_t k = 0; k < n; ++k, to += bytes) std::memcpy(to, from + k * stride, bytes);
    return;
  }
  for (int64_t k = 0; k < n; ++k) {
    const unsigned char* record = from + k * stride;
    for (const KeptRun& run : *runs) {
      CopyRun(to, record + run.from, run.bytes);
      to += run.bytes;
    }
  }
}

size_t CopyFinishedText(std::string_view text, size_t max_chars, char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  size_t length = text.size();
  while (length > 0 && text[length - 1] == ' ') --length;
  size_t limit = std::min({length, max_chars, size - 1});
  // Walk by characters so that a cut never keeps the first byte of a double-byte character, nor
  // does a text that ends in one (a name cut short before it came here).
  size_t n = 0;
  while (n < limit) {
    const size_t width = plat::IsCp932LeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
    if (n + width > limit) break;
    n += width;
  }
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n;
}

ResultReader::ResultReader(size_t history_table_bytes, size_t history_window_bytes, size_t history_gap_bytes,
                           size_t small_table_bytes, int64_t rider_share, size_t whole_file_bytes,
                           size_t history_read_bytes)
    : state_(std::make_unique<core::CoreState>()),
      historyTableBytes_(history_table_bytes),
      historyWindowBytes_(history_window_bytes),
      historyGapBytes_(history_gap_bytes),
      smallTableBytes_(small_table_bytes),
      riderShare_(rider_share),
      wholeFileBytes_(whole_file_bytes),
      historyReadBytes_(history_read_bytes) {}
ResultReader::~ResultReader() = default;

void ResultReader::NoteFailure() noexcept {
  try {
    throw;
  } catch (const core::FatalError& e) {
    NoteFailure(e.unit(), e.path(), e.what());
  } catch (const std::exception& e) {
    NoteFailure(0, std::string(), e.what());
  } catch (...) {
    NoteFailure(0, std::string(), "unknown failure");
  }
}

void ResultReader::NoteFailure(int unit, const std::string& path, const std::string& what) noexcept {
  try {
    failure_.unit = unit;
    failure_.path = path;
    // A text that names the unit and the file already (a FatalError's) is kept as it is.
    failure_.text = what.rfind("File error", 0) == 0 ? what : core::FatalError(unit, path, what).what();
  } catch (...) {
    failure_ = Failure{unit, std::string(), std::string()};  // out of memory: the unit at least
  }
}

bool ResultReader::ReadLayout(uint32_t copies, bool positionMap) {
  ForgetHistoryTables();
  state_ = std::make_unique<core::CoreState>();  // the previous folder's units close here
  counts_ = core::ModelCountTables();
  ready_ = false;
  historyReady_ = false;
  init_status_ = -1;
  failure_ = Failure();
  core::CoreState& state = *state_;
  try {
    state.SilentMode = 1;
    core::SetDimensionLimits(state.limits, core::STANDARD_DIMENSION_LIMITS);
    core::LoadControlFiles(state);
    core::UnitGuard header(state.files, core::UNIT_MODEL_HEADER);
    core::LoadModelHeader(state, counts_, copies, positionMap);
  } catch (...) {
    NoteFailure();
    return false;
  }
  historyReady_ = true;
  return true;
}

int32_t ResultReader::Init() {
  // Header, sizes, field table, offsets, position map. The getters read the model and result
  // units through their files; only the model's shorts are held (the analysis options come
  // from them): the other copies would be cleared fresh memory no getter reads.
  if (!ReadLayout(core::StoreCopyBit(core::UNIT_MODEL_SHORT), true)) return -1;
  ready_ = true;
  init_status_ = -2;
  core::CoreState& state = *state_;
  try {
    core::OpenStoreUnit(state, core::UNIT_MODEL_SHORT, core::OpenStatus::kOld);
    core::UnitGuard shorts(state.files, core::UNIT_MODEL_SHORT);
    core::PreloadUnit(state, core::UNIT_MODEL_SHORT);
    core::TransferAnalysisOptions(state, 1);
  } catch (...) {
    NoteFailure();
    state.options = core::AnalysisOptions();
    return -2;
  }
  init_status_ = 0;
  return 0;
}

int32_t ResultReader::InitHistoryReads() {
  // Init's reading without the position map nor a copy: the history records' places come from
  // the counts and the field table, and the wave table is addressed by its cases.
  if (!ReadLayout(0, false)) return -1;
  init_status_ = 0;
  return 0;
}

bool ResultReader::RecordPresent(int unit, int32_t record) const {
  // A record cut short by the end of the file is not read in part.
  const core::FileUnits& files = state_->files;
  return record >= 1 && files.IsOpen(unit) && record <= files.RecordCount(unit);
}

int32_t ResultReader::OpenUnit(int unit, const std::string& path, int record_length) {
  core::FileUnits& files = state_->files;
  if (files.IsOpen(unit)) {
    if (files.Path(unit) == path) return 0;  // already open on this file: harmless
    files.Close(unit);                       // another wave's file: this one takes its place
  }
  files.OpenDirect(unit, path, record_length, core::OpenStatus::kOld);
  return 0;
}

int32_t ResultReader::OpenModelStore() {
  if (!ready_) return NotReady();
  int32_t result = 0;
  for (int unit : {23, 25, 26, 22, 24, 21}) {
    try {
      OpenUnit(unit, core::WorkFilePath(state_->slots, core::StoreUnitFileName(unit)), core::StoreUnitRecordLength(unit));
    } catch (...) {
      NoteFailure();
      result = -1;  // the others still open: their getters work
    }
  }
  return result;
}

int32_t ResultReader::CloseModelStore() {
  for (int unit : {23, 25, 26, 22, 24, 21}) state_->files.Close(unit);
  return 0;
}

int16_t ResultReader::GetShort(int unit, int kind, int field, int item, int sub1, int sub2) {
  if (!ready_) return 0;
  try {
    if (!RecordPresent(unit, core::RecordStoreRecordNumber(*state_, unit, kind, field, Low16(item), Low16(sub1),
                                                           Low16(sub2)))) {
      return 0;
    }
    return core::RecordStoreReadShort(*state_, unit, kind, field, Low16(item), Low16(sub1), Low16(sub2));
  } catch (...) {
    NoteFailure();
    return 0;
  }
}

int32_t ResultReader::GetLong(int unit, int kind, int field, int item, int sub1, int sub2) {
  if (!ready_) return 0;
  try {
    if (!RecordPresent(unit, core::RecordStoreRecordNumber(*state_, unit, kind, field, Low16(item), Low16(sub1),
                                                           Low16(sub2)))) {
      return 0;
    }
    return core::RecordStoreGetLong(*state_, unit, kind, field, Low16(item), Low16(sub1), Low16(sub2));
  } catch (...) {
    NoteFailure();
    return 0;
  }
}

double ResultReader::GetReal(int unit, int kind, int field, int item, int sub1, int sub2) {
  if (!ready_) return 0.0;
  try {
    if (!RecordPresent(unit, core::RecordStoreRecordNumber(*state_, unit, kind, field, Low16(item), Low16(sub1),
                                                           Low16(sub2)))) {
      return 0.0;
    }
    return core::RecordStoreReadReal(*state_, unit, kind, field, Low16(item), Low16(sub1), Low16(sub2));
  } catch (...) {
    NoteFailure();
    return 0.0;
  }
}

int32_t ResultReader::RecordNumber(int unit, int kind, int field, int item, int sub1, int sub2) {
  if (!ready_) return 0;
  return core::RecordStoreRecordNumber(*state_, unit, kind, field, Low16(item), Low16(sub1), Low16(sub2));
}

int16_t ResultReader::HeaderWord(int n) const {
  n = Low16(n);
  if (!ready_ || n < 1 || n > core::MODEL_HEADER_WORDS) return 0;
  return state_->header(n);
}

bool ResultReader::RereadHeader() {
  if (!ready_) return false;
  core::CoreState& state = *state_;
  try {
    core::OpenModelHeaderFile(state, 0);
    core::UnitGuard header(state.files, core::UNIT_MODEL_HEADER);
    core::ReadModelHeader(state, counts_);
    core::OpenModelHeaderFile(state, 1);
    return true;
  } catch (...) {
    NoteFailure();
    return false;
  }
}

int16_t ResultReader::HeaderTable(int a, int b, int c) {
  a = Low16(a);
  b = Low16(b);
  c = Low16(c);
  if (!RereadHeader()) return 0;
  try {
    if (a != 0) return counts_.FrameSizeTable(a, b, c);
    if (b == 0) return counts_.GroupCaseCounts(c);
    return counts_.FloorItemCounts(c, b);
  } catch (...) {
    NoteFailure();
    return 0;  // an index outside the table's shape
  }
}

int16_t ResultReader::GroupCases(int n) { return HeaderTable(0, 0, n); }

int16_t ResultReader::FloorOrGroupCount(int n, int column) {
  column = Low16(column);
  return column == 0 ? HeaderTable(0, 0, n) : HeaderTable(0, column, n);
}

int16_t ResultReader::OptionWord(int n) const {
  n = Low16(n);
  if (n < 1 || n > core::ANALYSIS_OPTION_COUNT) return 0;
  return state_->options(n);
}

int16_t ResultReader::DofCount(int n) const {
  n = Low16(n);
  if (!ready_ || n < 1 || n > 8) return 0;
  return state_->dofs.count[static_cast<size_t>(n)];
}

int32_t ResultReader::Slot(int n, char* out, size_t size) const {
  if (out == nullptr || size == 0) return 0;
  n = Low16(n);
  if (n < 1 || n > core::CONTROL_SLOT_COUNT) {
    out[0] = '\0';
    return 1;
  }
  return static_cast<int32_t>(CopyFinishedText(state_->slots(n), core::CONTROL_SLOT_WIDTH - 1, out, size)) + 1;
}

void ResultReader::Label(int unit, int kind, int field, int item, int sub1, int sub2, char* out, size_t size) {
  std::string label;
  if (ready_) {
    try {
      label = core::RecordStoreGetLabel(*state_, unit, kind, field, Low16(item), Low16(sub1), Low16(sub2));
    } catch (...) {
      NoteFailure();
      label.clear();
    }
  }
  // The multi-shear-spring labels use all five characters; every other label is cut to four.
  size_t keep = (kind == core::TABLE_MUSS || kind == core::TABLE_BMSS) ? 5 : 4;
  CopyFinishedText(label, keep, out, size);
}

void ResultReader::Name(int unit, int kind, int field, int item, int sub1, int sub2, char* out, size_t size) {
  std::string name;
  if (ready_) {
    try {
      name = core::RecordStoreGetName(*state_, unit, kind, field, Low16(item), Low16(sub1), Low16(sub2));
    } catch (...) {
      NoteFailure();
      name.clear();
    }
  }
  CopyFinishedText(name, core::RECL_NAMES, out, size);
}

void ResultReader::WaveTitle(const char* name, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = '\0';
  if (!ready_ || name == nullptr) return;
  std::string field(core::WAVE_TEXT_BYTES, ' ');
  size_t n = strnlen(name, core::WAVE_TEXT_BYTES);
  field.replace(0, n, name, n);
  // The name is a bare file name of the wave folder; one that leads elsewhere names no wave.
  std::string_view trimmed(field.data(), static_cast<size_t>(core::TrimmedLength256(field)));
  if (trimmed.empty() || plat::FindChar(trimmed, '/') != std::string_view::npos ||
      plat::FindChar(trimmed, '\\') != std::string_view::npos) {
    return;
  }
  try {
    core::WaveTexts texts;
    core::ReadWaveRecordTexts(*state_, core::UNIT_WAVE_RECORD, state_->slots(5), field, texts);
    CopyFinishedText(texts[0], core::WAVE_TEXT_BYTES, out, size);
  } catch (...) {
    NoteFailure();
    out[0] = '\0';  // missing or shorter than its texts
  }
}

bool ResultReader::Complete(int unit, int64_t records) {
  core::FileUnits& files = state_->files;
  if (files.RecordCount(unit) >= records) return true;
  NoteFailure(unit, files.Path(unit),
              "cut short: " + std::to_string(files.RecordCount(unit)) + " of " + std::to_string(records) + " records");
  files.Close(unit);  // nothing is read from a file cut short
  return false;
}

int32_t ResultReader::NotReady() {
  NoteFailure(0, std::string(), "the analysis folder's model header has not been read");
  return -1;
}

int32_t ResultReader::OpenResult(int wave, int unit) {
  wave = Low16(wave);
  unit = Low16(unit);
  if (!ready_) return NotReady();
  if (unit < core::UNIT_RESULT_SHORT || unit > core::UNIT_RESULT_PAIR) {
    NoteFailure(unit, std::string(), "not a result unit");
    return -1;
  }
  try {
    std::string name = core::ResultFileName(wave, core::StoreUnitFileName(unit));
    OpenUnit(unit, core::WorkFilePath(state_->slots, name), core::StoreUnitRecordLength(unit));
    // The response program writes every record of a result file.
    return Complete(unit, core::UnitRecordCount(state_->store, unit)) ? 0 : -1;
  } catch (...) {
    NoteFailure();
    return -1;
  }
}

int32_t ResultReader::CloseResult(int /*wave*/, int unit) {
  unit = Low16(unit);
  if (unit < core::UNIT_RESULT_SHORT || unit > core::UNIT_RESULT_PAIR) return -1;
  state_->files.Close(unit);
  return 0;
}

int32_t ResultReader::OpenWaveList() {
  if (!ready_) return NotReady();
  try {
    return OpenUnit(core::UNIT_WAVE_LIST, core::SlotPath(state_->slots, 5, core::WAVE_LIST_FILE_NAME), kWaveListRecordLength);
  } catch (...) {
    NoteFailure();
    return -1;
  }
}

int32_t ResultReader::CloseWaveList() {
  state_->files.Close(core::UNIT_WAVE_LIST);
  return 0;
}

int64_t ResultReader::HistoryValueBytes() const {
  const core::FileUnits& files = state_->files;
  if (!files.IsOpen(core::UNIT_HISTORY_REAL)) return 0;
  return files.RecordCount(core::UNIT_HISTORY_REAL) * files.RecordLength(core::UNIT_HISTORY_REAL);
}

int32_t ResultReader::OpenHistory(int wave) {
  wave = Low16(wave);
  if (!historyReady_) return NotReady();
  // How many steps the wave's window holds comes from the wave table, open or not.
  int64_t steps = -1;
  try {
    core::CoreState& state = *state_;
    const bool open = state.files.IsOpen(core::UNIT_WAVE_TABLE);
    if (!open) core::OpenStoreUnit(state, core::UNIT_WAVE_TABLE, core::OpenStatus::kOld);
    // Closed again only when it was opened here (unit 0 is never open).
    core::UnitGuard table(state.files, open ? 0 : core::UNIT_WAVE_TABLE);
    steps = core::HistoryOutputSteps(state, wave);
  } catch (...) {
    NoteFailure();
    steps = -1;
  }
  ForgetHistoryTables();
  int32_t result = steps < 0 ? -1 : 0;
  // The call's first failure is its cause: the files after it are still opened.
  Failure first = failure_;
  for (int unit : {core::UNIT_HISTORY_SHORT, core::UNIT_HISTORY_REAL, core::UNIT_HISTORY_EMPTY}) {
    const bool failed = result != 0;
    try {
      std::string name = core::ResultFileName(wave, core::StoreUnitFileName(unit));
      OpenUnit(unit, core::WorkFilePath(state_->slots, name), core::StoreUnitRecordLength(unit));
      // A complete file reaches the end of the window's last step.
      if (steps >= 0 && !Complete(unit, core::UnitRecordCount(state_->store, unit) * steps)) result = -1;
    } catch (...) {
      NoteFailure();
      result = -1;
    }
    if (!failed && result != 0) first = failure_;
  }
  if (result != 0) failure_ = std::move(first);
  return result;
}

int64_t ResultReader::HistoryStepRecords(int32_t unit) const {
  if (!historyReady_ || unit < core::UNIT_HISTORY_SHORT || unit > core::UNIT_HISTORY_EMPTY) return 0;
  if (!state_->files.IsOpen(unit)) return 0;
  return core::UnitRecordCount(state_->store, unit);
}

bool ResultReader::HistoryItemBase(int32_t unit, int32_t kind, int32_t p, int64_t& base, int32_t& fields) const {
  if (HistoryStepRecords(unit) <= 0) return false;
  const core::TimeHistoryItemRecords item = core::TimeHistoryRecordsOf(*state_, unit, kind, p, 0, 0, 1);
  if (item.fields <= 0) return false;
  base = item.base;
  fields = item.fields;
  return true;
}

void ResultReader::ReadHistoryRecords(int32_t unit, int64_t first, int64_t count, void* bytes) {
  state_->files.ReadRecordsDirect(unit, first, count, bytes);
}

int32_t ResultReader::CloseHistory(int /*wave*/) {
  ForgetHistoryTables();
  for (HistoryTable& table : historyTables_) table = HistoryTable();  // their memory too
  historyStaging_ = Staging();
  std::vector<Staging>().swap(partStaging_);
  for (int unit : {core::UNIT_HISTORY_SHORT, core::UNIT_HISTORY_REAL, core::UNIT_HISTORY_EMPTY}) {
    state_->files.Close(unit);
  }
  return 0;
}

int32_t ResultReader::HistoryPosition(int kind, int item, int sub1, int sub2) const {
  if (!ready_) return 0;
  return core::TimeHistoryItemPosition(*state_, kind, Low16(item), Low16(sub1), Low16(sub2));
}

void ResultReader::ForgetHistoryTables() {
  if (beforeTablesChange_) beforeTablesChange_();
  realRow_ = HistoryRow();
  shortRow_ = HistoryRow();
  for (std::vector<HistoryTable>& riders : historyRiders_) riders.clear();
  for (auto& blocks : riderBlocks_) blocks.clear();
  riderPlans_.clear();
  plannedRiders_.clear();
  for (HistoryTable& table : historyTables_) table.kind = 0;
  for (bool& direct : historyDirect_) direct = false;
  for (HistoryWindow& window : historyWindows_) window = HistoryWindow();
  for (auto& kinds : historyFields_) {
    for (uint64_t& mask : kinds) mask = 0;
  }
  for (auto& kinds : keptFields_) {
    for (uint64_t& mask : kinds) mask = 0;
  }
}

const ResultReader::HistoryTable* ResultReader::OtherHistoryTableOf(int32_t unit, int32_t kind, int32_t field,
                                                                    int32_t p, int32_t t) {
  if (unit < core::UNIT_HISTORY_SHORT || unit > core::UNIT_HISTORY_EMPTY) return nullptr;
  const size_t slot = static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT);
  HistoryTable& table = historyTables_[slot];
  if (kind < 1 || kind > 30) return nullptr;
  // A small kind read along with another's table: all its items, and its fields but those a
  // caller said it does not read.
  bool rider_holds = false;
  for (const HistoryTable& rider : historyRiders_[slot]) {
    if (rider.kind == kind && p >= rider.first && p - rider.first < rider.items) {
      if (rider.Answers(field)) return &rider;
      rider_holds = true;
    }
  }
  if (historyDirect_[slot]) return nullptr;
  uint64_t& asked = historyFields_[slot][kind];
  if (field >= 1 && field <= kMaskFields) asked |= uint64_t(1) << (field - 1);  // beyond the kind's: never kept
  // The first values of an item come from the step's window; the table only once the caller
  // goes on to the item's next time (a table costs a pass over the file). By then the fields it
  // reads of the item are known.
  HistoryWindow& window = historyWindows_[slot];
  if (window.kind != kind || window.p != p || window.t == t) {
    // Another item at the time the window answered a new one: the caller reads across the items,
    // and would load a table for a few values each time. (An item the table holds, asked for a
    // field it does not keep, is no new item: the caller goes on with it from the table.)
    if (window.kind != 0 && !window.held && window.t == t && (window.kind != kind || window.p != p)) {
      historyDirect_[slot] = true;
    }
    window.held = rider_holds || (table.kind == kind && p >= table.first && p - table.first < table.items);
    window.kind = kind;
    window.p = p;
    window.t = t;
    return nullptr;
  }
  const core::FileUnits& files = state_->files;
  const int width = unit == core::UNIT_HISTORY_SHORT ? 2 : 4;
  if (!files.IsOpen(unit) || files.RecordLength(unit) != width) return nullptr;
  // Fields 0 also for a position outside the kind's items.
  if (core::TimeHistoryRecordsOf(*state_, unit, kind, p, 0, 0, 1).fields <= 0) return nullptr;
  if (core::UnitRecordCount(state_->store, unit) <= 0) return nullptr;
  window.kind = 0;  // the item's first time is over: what comes next says nothing of this one
  try {
    ++historyTableLoads_;
    LoadHistoryTable(table, unit, kind, p, asked);
  } catch (...) {
    NoteFailure();
    table.kind = 0;
    return nullptr;
  }
  return &table;
}

void ResultReader::LoadHistoryTable(HistoryTable& table, int32_t unit, int32_t kind, int32_t p, uint64_t mask) {
  if (beforeTablesChange_) beforeTablesChange_();
  table.kind = 0;
  // Their bytes and columns may be the old table's, or a rider's that moves as riders are added.
  realRow_ = HistoryRow();
  shortRow_ = HistoryRow();
  core::CoreState& state = *state_;
  const core::TimeHistoryItemRecords one = core::TimeHistoryRecordsOf(state, unit, kind, 1, 0, 0, 1);
  const int32_t fields = one.fields;
  const int32_t count = state.store.TableItemCounts[static_cast<size_t>(core::HISTORY_COUNT_OFFSET + kind)];
  const int64_t size = core::UnitRecordCount(state.store, unit);  // records per step
  const bool shorts = unit == core::UNIT_HISTORY_SHORT;
  const int width = shorts ? 2 : 4;
  // Records past the end of the file, or past what a record number can name, read 0, as the
  // record-by-record reads answer.
  const int64_t last = std::min<int64_t>(state.files.RecordCount(unit), std::numeric_limits<int32_t>::max());
  auto steps_from = [&](int64_t first_record) { return last < first_record ? 0 : (last - first_record) / size + 1; };

  // The fields kept: those asked for and those the caller said it reads, or all of them when the
  // caller said nothing and the kind's items from p on take little memory anyway (then a field
  // asked for later costs no new pass over the file).
  const uint64_t said = keptFields_[static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT)][kind];
  mask |= said;
  const int64_t whole = steps_from(one.base + 1) * fields * width * (count - p + 1);
  table.fields = fields;
  table.allFields = fields > kMaskFields || mask == 0 || (said == 0 && whole <= static_cast<int64_t>(smallTableBytes_));
  std::vector<size_t> kept;  // the fields kept, in order, from 0
  table.columns = 0;
  for (int32_t f = 1; f <= kMaskFields; ++f) {
    const bool keep = f <= fields && (table.allFields || (mask >> (f - 1) & 1) != 0);
    table.column[f] = keep ? table.columns++ : -1;
    if (keep) kept.push_back(static_cast<size_t>(f - 1));
  }
  table.column[0] = -1;
  if (table.columns == std::min(fields, kMaskFields)) {
    table.allFields = true;  // the whole item: one copy a step
    table.columns = fields;
  }
  const KeptRuns kept_runs = table.allFields ? KeptRuns() : RunsOf(kept, width);
  // In batches of whole items, so that each batch is read in one pass over the file.
  const int64_t item_bytes = std::max<int64_t>(1, steps_from(one.base + 1) * table.columns * width);
  const int64_t batch = std::clamp<int64_t>(static_cast<int64_t>(historyTableBytes_) / item_bytes, 1, count);
  // From the item asked for on: the items before it were read already.
  table.first = p;
  table.items = static_cast<int32_t>(std::min<int64_t>(batch, count - table.first + 1));
  const int64_t first_record = one.base + static_cast<int64_t>(fields) * (table.first - 1) + 1;
  table.steps = steps_from(first_record);
  table.width = width;
  const size_t bytes = table.Bytes();
  // The batch's records of a step lie together, a step's length apart. The steps of a block are
  // read in one go when little lies between their records (a read costs more than copying a few
  // KiB more), step by step otherwise, and then laid out item by item.
  const int64_t block = HistoryTable::kBlockSteps;
  const int64_t per_step = static_cast<int64_t>(table.items) * fields;
  const size_t item_bytes_step = static_cast<size_t>(fields) * static_cast<size_t>(width);
  const size_t kept_bytes_step = static_cast<size_t>(table.columns) * static_cast<size_t>(width);
  const int64_t step_bytes = size * width;
  const int64_t gap = step_bytes - per_step * width;
  // Of a small file the first load takes every kind along (see kWholeFileBytes), in whole steps.
  const bool whole_file = table.first == 1 && WholeFileTables(unit, table.steps);
  const bool together = (whole_file || gap <= static_cast<int64_t>(historyGapBytes_)) &&
                        (block - 1) * step_bytes <= static_cast<int64_t>(kHistoryChunkBytes);
  // Blocks read together are read in one go, as many as fit in historyReadBytes_: a read of a
  // small unit's block costs more than its copying.
  const int64_t group =
      together ? std::max<int64_t>(1, static_cast<int64_t>(historyReadBytes_) / std::max<int64_t>(1, block * step_bytes)) : 1;
  const int64_t steps_in_hand = std::clamp<int64_t>(table.steps, 1, group * block);
  // Small kinds ride along with the first batch: when whole steps come in one go anyway (the
  // blocks are then read from the start of their first step to the end of their last), or, when
  // each step's records are read on their own, those lying next to them (each step's read then
  // spans them too).
  riderPlans_.clear();
  int64_t span[2] = {first_record - 1, first_record - 1 + per_step};  // of a step's records read
  // Of a small file, a table of all the kind's items goes into the riders' block too: every other
  // kind rides along, so that no table of the unit loads after it, and one block on huge pages
  // takes fewer faults than two.
  const size_t own_bytes = whole_file && table.items == count ? bytes : 0;
  unsigned char* in_block = nullptr;
  if (table.first == 1) {
    in_block = PlanHistoryRiders(unit, kind, last, table.steps, together ? nullptr : span, whole_file, own_bytes);
  }
  if (in_block != nullptr) {
    table.data = in_block;
  } else {
    if (bytes > table.capacity) {
      // The budget at once rather than growing to it: memory given back and asked for again
      // comes back as fresh pages, a fault each, while pages never written cost nothing.
      table.records.reset();
      table.capacity = 0;
      // A little over the budget, as a batch's last block may run past it, in whole huge pages.
      const size_t capacity = (std::max(bytes, historyTableBytes_ + historyTableBytes_ / 16) + kHugePageBytes - 1) /
                              kHugePageBytes * kHugePageBytes;
      table.records.reset(static_cast<unsigned char*>(::operator new[](capacity, std::align_val_t(kHugePageBytes))));
      table.capacity = capacity;
    }
    table.data = table.records.get();
    // Huge pages for the part the load fills (see HugeBytes). (The capacity is whole huge pages.)
    const size_t huge_bytes = std::min(table.capacity, HugeBytes(bytes));
    if (huge_bytes > 0) plat::AdviseHugePages(table.data, huge_bytes);  // only advice: failure is harmless
  }
  const bool whole_steps = together && !riderPlans_.empty();
  const bool spans = !together && !riderPlans_.empty();
  const int64_t span_first = whole_steps ? 0 : span[0];                           // where the staging of a step starts
  const int64_t lead = whole_steps || spans ? first_record - 1 - span_first : 0;  // records before the batch's
  const int64_t step_records = spans ? span[1] - span[0] : per_step;              // records a step's own read reads
  const int64_t stride = (together ? size : step_records) * width;                // staging bytes from one step to the next
  const size_t staging_bytes = static_cast<size_t>(whole_steps ? steps_in_hand * step_bytes
                                                   : together  ? (steps_in_hand - 1) * step_bytes + per_step * width
                                                               : steps_in_hand * stride);
  // Reads `count` records from `record` on, those past the last that may be read as 0.
  auto read = [&](int64_t record, int64_t count, unsigned char* out) {
    const int64_t have = std::min(count, last - record + 1);
    state.files.ReadRecordsDirect(unit, record, have, out);
    std::memset(out + have * width, 0, static_cast<size_t>((count - have) * width));
  };
  // The blocks of steps from s_first (a block's first step) up to s_end, through `staged`.
  auto load_steps = [&](int64_t s_first, int64_t s_end, unsigned char* const staged) {
    for (int64_t s = s_first; s < s_end; s += block) {
      const int64_t n = std::min(block, table.steps - s);
      const int64_t record = first_record + size * s;
      unsigned char* staging = staged;  // the block's steps, laid out as its own read would lay them
      if (together) {
        // A group's read lays its blocks one after the other, each where its own read would.
        const int64_t in_group = (s - s_first) % (group * block);
        if (in_group == 0) {
          const int64_t steps = std::min(group * block, s_end - s);
          if (whole_steps) {
            read(record - lead, steps * size, staged);
          } else {
            read(record, (steps - 1) * size + per_step, staged);
          }
        }
        staging = staged + in_group * step_bytes;
      } else {
        for (int64_t k = 0; k < n; ++k) read(record - lead + size * k, step_records, staging + k * stride);
      }
      for (const RiderPlan& plan : riderPlans_) {
        // Every item: one copy per item and step of all its fields, or one per value kept.
        HistoryTable& rider = *plan.table;
        const size_t source_step = static_cast<size_t>(rider.fields) * static_cast<size_t>(width);
        const size_t bytes_step = static_cast<size_t>(rider.columns) * static_cast<size_t>(width);
        const int64_t steps = std::clamp<int64_t>(rider.steps - s, 0, n);
        for (int32_t i = 0; i < rider.items; ++i) {
          const unsigned char* from =
              staging + (plan.base - span_first) * width + static_cast<int64_t>(i) * static_cast<int64_t>(source_step);
          unsigned char* to = rider.data + static_cast<size_t>(i * rider.steps + s) * bytes_step;
          LayOutItemSteps(to, from, steps, stride, rider.fields, rider.allFields ? nullptr : &plan.runs, width);
        }
      }
      for (int32_t i = 0; i < table.items; ++i) {
        const unsigned char* from = staging + static_cast<size_t>(lead * width) + static_cast<size_t>(i) * item_bytes_step;
        unsigned char* to = table.data + static_cast<size_t>(i * table.steps + s) * kept_bytes_step;
        LayOutItemSteps(to, from, n, stride, fields, table.allFields ? nullptr : &kept_runs, width);
      }
    }
  };
  unsigned char* const staging = historyStaging_.Hold(staging_bytes);
  const int64_t blocks = (table.steps + block - 1) / block;
  // Only reads of the file itself go side by side: a unit with pages written here reads them
  // through the shared pages.
  const int64_t parts = state.files.ChangedBytes() != 0 ? 1 : std::min<int64_t>(loadThreads_, blocks);
  if (parts <= 1) {
    load_steps(0, table.steps, staging);
  } else {
    // Each part a stretch of whole blocks, the blocks laid out as in one pass.
    if (partStaging_.size() < static_cast<size_t>(parts - 1)) partStaging_.resize(static_cast<size_t>(parts - 1));
    for (int64_t i = 0; i + 1 < parts; ++i) partStaging_[static_cast<size_t>(i)].Hold(staging_bytes);
    partErrors_.assign(static_cast<size_t>(parts), nullptr);
    // A fresh page is cleared at its first touch, a huge page by the one thread that touches it
    // first while the others touching it wait: each part first has its share of the pages the
    // load fills made (a part writing to another's page meanwhile waits for it as before), so
    // that the pages are cleared side by side. Made as written to, their bytes are not touched.
    auto make_pages = [&](size_t i, unsigned char* memory, size_t length) {
      if (!plat::CanPopulateForWrite()) return;
      for (size_t at = i * kHugePageBytes; at < length; at += static_cast<size_t>(parts) * kHugePageBytes) {
        plat::PopulateForWrite(memory + at, std::min(kHugePageBytes, length - at));  // advice: may fail
      }
    };
    unsigned char* const riders_block =
        riderPlans_.empty() ? nullptr : riderBlocks_[static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT)].back().get();
    loadSpread_(static_cast<size_t>(parts), [&](size_t i) {
      if (table.data != riders_block) make_pages(i, table.data, bytes);
      if (riders_block != nullptr) make_pages(i, riders_block, riderBlockBytes_);
      const int64_t part = static_cast<int64_t>(i);
      const int64_t first = blocks * part / parts * block;
      const int64_t end = std::min(table.steps, blocks * (part + 1) / parts * block);
      try {
        load_steps(first, end, part == 0 ? staging : partStaging_[i - 1].bytes.get());
      } catch (...) {
        partErrors_[i] = std::current_exception();
      }
    });
    for (const std::exception_ptr& error : partErrors_) {
      if (error) std::rethrow_exception(error);
    }
  }
  std::vector<HistoryTable>& riders = historyRiders_[static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT)];
  for (const RiderPlan& plan : riderPlans_) riders.push_back(std::move(*plan.table));
  riderPlans_.clear();
  table.kind = kind;
}

std::vector<size_t> ResultReader::KeptFieldsOf(int32_t unit, int32_t kind, int32_t fields) const {
  std::vector<size_t> kept;
  const size_t slot = static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT);
  const uint64_t said = keptFields_[slot][kind];
  if (said != 0 && fields <= kMaskFields) {
    const uint64_t mask = said | historyFields_[slot][kind];
    for (int32_t f = 1; f <= fields; ++f) {
      if ((mask >> (f - 1) & 1) != 0) kept.push_back(static_cast<size_t>(f - 1));
    }
    if (kept.size() == static_cast<size_t>(fields)) kept.clear();
  }
  return kept;
}

bool ResultReader::WholeFileTables(int32_t unit, int64_t steps) const {
  const core::CoreState& state = *state_;
  const int width = unit == core::UNIT_HISTORY_SHORT ? 2 : 4;
  int64_t total = 0;
  for (int32_t k = 1; k <= 30; ++k) {
    const int32_t count = state.store.TableItemCounts[static_cast<size_t>(core::HISTORY_COUNT_OFFSET + k)];
    if (count <= 0) continue;
    const int32_t fields = core::TimeHistoryRecordsOf(state, unit, k, 1, 0, 0, 1).fields;
    if (fields <= 0) continue;
    const std::vector<size_t> kept = KeptFieldsOf(unit, k, fields);
    const int64_t columns = kept.empty() ? fields : static_cast<int64_t>(kept.size());
    total += steps * columns * width * count;
  }
  return total <= static_cast<int64_t>(wholeFileBytes_);
}

unsigned char* ResultReader::PlanHistoryRiders(int32_t unit, int32_t kind, int64_t last, int64_t steps_read,
                                               int64_t* span, bool whole_file, size_t lead) {
  core::CoreState& state = *state_;
  std::vector<HistoryTable>& riders = historyRiders_[static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT)];
  const int64_t size = core::UnitRecordCount(state.store, unit);
  const int width = unit == core::UNIT_HISTORY_SHORT ? 2 : 4;
  size_t total = 0;
  for (const HistoryTable& rider : riders) total += rider.Bytes();
  // The plans point into this list: room for every kind first, so that none moves.
  plannedRiders_.clear();
  plannedRiders_.reserve(30);
  // Near a span, a kind taken widens it: the kinds are gone through again until none is taken.
  for (bool taken = true; taken;) {
    taken = false;
    for (int32_t k = 1; k <= 30; ++k) {
      if (k == kind) continue;
      bool held = false;
      for (const HistoryTable& rider : riders) held = held || rider.kind == k;
      for (const HistoryTable& rider : plannedRiders_) held = held || rider.kind == k;
      if (held) continue;
      const int32_t count = state.store.TableItemCounts[static_cast<size_t>(core::HISTORY_COUNT_OFFSET + k)];
      if (count <= 0) continue;
      const core::TimeHistoryItemRecords one = core::TimeHistoryRecordsOf(state, unit, k, 1, 0, 0, 1);
      if (one.fields <= 0 || one.base < 0 || one.base + static_cast<int64_t>(one.fields) * count > size) continue;
      // Only the steps the load reads: a kind whose records reach into a step cut short by the
      // end of the file is left to its own table.
      const int64_t steps = last < one.base + 1 ? 0 : (last - one.base - 1) / size + 1;
      if (steps != steps_read) continue;
      // Its fields but those the caller said it does not read.
      const std::vector<size_t> kept = KeptFieldsOf(unit, k, one.fields);
      const int64_t columns = kept.empty() ? one.fields : static_cast<int64_t>(kept.size());
      const size_t bytes = static_cast<size_t>(steps * columns * width * count);
      // Only kinds that take a small part of the file, together (see kRiderBytes); of a small file
      // every kind (see kWholeFileBytes).
      const int64_t file_bytes = size * width * steps_read;
      if (bytes == 0 || (!whole_file && (total + bytes > kRiderBytes ||
                                         static_cast<int64_t>(total + bytes) * riderShare_ > file_bytes))) {
        continue;
      }
      const int64_t end = one.base + static_cast<int64_t>(one.fields) * count;  // of its records in a step
      if (span != nullptr) {
        if (std::max(span[0] - end, one.base - span[1]) * width > kSpanGapBytes) continue;
        span[0] = std::min(span[0], one.base);
        span[1] = std::max(span[1], end);
      }
      taken = true;
      HistoryTable& rider = plannedRiders_.emplace_back();
      rider.first = 1;
      rider.items = count;
      rider.fields = one.fields;
      rider.columns = static_cast<int32_t>(columns);
      rider.allFields = kept.empty();
      for (int32_t f = 1; f <= kMaskFields; ++f) rider.column[f] = f <= one.fields && kept.empty() ? f - 1 : -1;
      for (size_t c = 0; c < kept.size(); ++c) rider.column[kept[c] + 1] = static_cast<int32_t>(c);
      rider.column[0] = -1;
      rider.width = width;
      rider.steps = steps;
      rider.capacity = bytes;
      rider.kind = k;  // answers only once the load is over: the plans move into the riders then
      total += bytes;
      riderPlans_.push_back({&rider, one.base, RunsOf(kept, width)});
    }
    if (span == nullptr) break;
  }
  if (riderPlans_.empty()) return nullptr;
  // One block for them all, each part on a 64-byte line of its own.
  size_t block = (lead + 63) / 64 * 64;
  for (const RiderPlan& plan : riderPlans_) block += (plan.table->capacity + 63) / 64 * 64;
  const size_t huge_bytes = HugeBytes(block);
  block = (block + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  auto& blocks = riderBlocks_[static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT)];
  blocks.emplace_back(static_cast<unsigned char*>(::operator new[](block, std::align_val_t(kHugePageBytes))));
  riderBlockBytes_ = block;
  if (huge_bytes > 0) plat::AdviseHugePages(blocks.back().get(), huge_bytes);  // only advice: failure is harmless
  unsigned char* next = blocks.back().get() + (lead + 63) / 64 * 64;
  for (const RiderPlan& plan : riderPlans_) {
    plan.table->data = next;
    next += (plan.table->capacity + 63) / 64 * 64;
  }
  return lead > 0 ? blocks.back().get() : nullptr;
}

const unsigned char* ResultReader::HistoryWindowRecord(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                                                       int32_t field, int32_t p) {
  core::CoreState& state = *state_;
  // The checks of the record-by-record getters: the address inside the kind's tables, the
  // record inside the file.
  const core::TimeHistoryItemRecords item = core::TimeHistoryRecordsOf(state, unit, kind, p, t, t0, dt);
  const int width = unit == core::UNIT_HISTORY_SHORT ? 2 : 4;
  if (item.fields <= 0 || field < 1 || field > item.fields || !state.files.IsOpen(unit) ||
      state.files.RecordLength(unit) != width) {
    return nullptr;
  }
  const int64_t record = item.base + field;
  if (record < 1 || record > std::numeric_limits<int32_t>::max() || record > state.files.RecordCount(unit)) {
    return nullptr;
  }
  HistoryWindow& window = historyWindows_[static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT)];
  if (record < window.first || record >= window.first + window.count) {
    // The step's records, or the stretch of them that holds the record when the step is large.
    const int64_t size = std::max<int64_t>(1, core::UnitRecordCount(state.store, unit));
    const int64_t step_first = (record - 1) / size * size + 1;
    const int64_t span = std::clamp<int64_t>(static_cast<int64_t>(historyWindowBytes_) / width, 1, size);
    const int64_t first = step_first + (record - step_first) / span * span;
    // Whole steps from this one on, as many as the window holds (at most a block of them), but
    // only records the file holds.
    const int64_t steps = std::clamp<int64_t>(static_cast<int64_t>(historyWindowBytes_) / (size * width), 1,
                                              HistoryTable::kBlockSteps);
    const int64_t count = std::min(span == size ? steps * size : std::min(span, step_first + size - first),
                                   state.files.RecordCount(unit) - first + 1);
    window.count = 0;
    window.bytes.resize(static_cast<size_t>(count * width));
    state.files.ReadRecordsDirect(unit, first, count, window.bytes.data());
    window.first = first;
    window.count = count;
  }
  return window.bytes.data() + (record - window.first) * width;
}

double ResultReader::TableHistoryReal(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind, int32_t field,
                                      int32_t p) {
  if (ready_ && unit == core::UNIT_HISTORY_REAL && dt > 0 && t >= t0) {
    HistoryTable& table = historyTables_[static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT)];
    if (table.kind == kind && p >= table.first && p - table.first < table.items) {
      if (field < 1 || field > table.fields) return 0.0;
      const int32_t column = table.Column(field);
      if (column >= 0) {
        const int64_t step = StepOf(t, t0, dt);
        if (step >= table.steps) return 0.0;
        HoldRow(realRow_, table, kind, p, t, t0, dt, step);
        return static_cast<double>(core::DecodeFloat(table.At(p, step, column)));
      }
    }
  }
  return OtherHistoryReal(t, t0, dt, unit, kind, field, p);
}

double ResultReader::OtherHistoryReal(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind, int32_t field,
                                      int32_t p) {
  if (!ready_) return 0.0;
  try {
    if ((unit == core::UNIT_HISTORY_REAL || unit == core::UNIT_HISTORY_EMPTY) && dt > 0 && t >= t0) {
      if (const HistoryTable* table = HistoryTableOf(unit, kind, field, p, t)) {
        if (field < 1 || field > table->fields) return 0.0;
        const int64_t step = StepOf(t, t0, dt);
        if (step >= table->steps) return 0.0;
        if (unit == core::UNIT_HISTORY_REAL) HoldRow(realRow_, *table, kind, p, t, t0, dt, step);
        return static_cast<double>(core::DecodeFloat(table->At(p, step, table->Column(field))));
      }
      const unsigned char* bytes = HistoryWindowRecord(t, t0, dt, unit, kind, field, p);
      return bytes != nullptr ? static_cast<double>(core::DecodeFloat(bytes)) : 0.0;
    }
    if (!RecordPresent(unit, core::TimeHistoryRecordNumber(*state_, t, t0, dt, unit, kind, field, p))) return 0.0;
    return core::TimeHistoryGetReal(*state_, t, t0, dt, unit, kind, field, p);
  } catch (...) {
    NoteFailure();
    return 0.0;
  }
}

int16_t ResultReader::TableHistoryShort(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind, int32_t field,
                                        int32_t p) {
  if (!ready_) return 0;
  try {
    if (unit == core::UNIT_HISTORY_SHORT && dt > 0 && t >= t0) {
      if (const HistoryTable* table = HistoryTableOf(unit, kind, field, p, t)) {
        if (field < 1 || field > table->fields) return 0;
        const int64_t step = StepOf(t, t0, dt);
        if (step >= table->steps) return 0;
        HoldRow(shortRow_, *table, kind, p, t, t0, dt, step);
        return core::DecodeShort(table->At(p, step, table->Column(field)));
      }
      const unsigned char* bytes = HistoryWindowRecord(t, t0, dt, unit, kind, field, p);
      return bytes != nullptr ? core::DecodeShort(bytes) : int16_t{0};
    }
    if (!RecordPresent(unit, core::TimeHistoryRecordNumber(*state_, t, t0, dt, unit, kind, field, p))) return 0;
    return core::TimeHistoryGetShort(*state_, t, t0, dt, unit, kind, field, p);
  } catch (...) {
    NoteFailure();
    return 0;
  }
}

}  // namespace sorvane
