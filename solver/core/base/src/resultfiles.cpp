#include "solvercore/resultfiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "solvercore/control.h"
#include "solvercore/filenames.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"

namespace core {

std::string ResultFileName(int caseNumber, const char* part) {
  if (caseNumber < 1 || caseNumber > MAX_CASE_NUMBER) {
    FailRun("case number " + std::to_string(caseNumber) + " does not fit the result file names (1-99)");
  }
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", caseNumber);
  return std::string(RESULT_FILE_PREFIX) + digits + part;
}

void OpenResultFiles(CoreState& state, int mode, int caseNumber, int32_t historySwitch) {
  const int history_units[] = {UNIT_HISTORY_SHORT, UNIT_HISTORY_REAL, UNIT_HISTORY_EMPTY};
  if (mode == 0) {
    // Nothing of an earlier run may survive: each file starts empty (an earlier run's file only
    // lends its storage) or goes.
    for (int unit = UNIT_RESULT_SHORT; unit <= UNIT_RESULT_PAIR; ++unit) {
      std::string path = WorkFilePath(state.slots, ResultFileName(caseNumber, StoreUnitFileName(unit)));
      state.files.OpenDirectAnew(unit, path, StoreUnitRecordLength(unit));
    }
    for (int unit : history_units) {
      std::string path = WorkFilePath(state.slots, ResultFileName(caseNumber, StoreUnitFileName(unit)));
      if (historySwitch == 1) {
        state.files.OpenDirectAnew(unit, path, StoreUnitRecordLength(unit));
      } else {
        RemoveUnitFile(path);
      }
    }
    for (int unit = UNIT_RESULT_SHORT; unit <= UNIT_RESULT_PAIR; ++unit) ZeroFillUnit(state, unit);
  } else if (mode == 1) {
    std::vector<int> units = {UNIT_RESULT_SHORT, UNIT_RESULT_LONG, UNIT_RESULT_REAL, UNIT_RESULT_PAIR};
    for (int unit = UNIT_RESULT_SHORT; unit <= UNIT_RESULT_PAIR; ++unit) WriteBackUnit(state, unit);
    if (historySwitch == 1) {
      for (int unit : history_units) {
        // Steps whose last fields were never written still belong to the file: a reader tells
        // a complete file from one cut short by its length.
        const int64_t due = HistoryRecordsDue(state, unit, caseNumber);
        if (due > state.files.RecordCount(unit)) {
          const std::vector<unsigned char> zero(static_cast<size_t>(state.files.RecordLength(unit)), 0);
          state.files.WriteRecord(unit, due, zero.data());
        }
        units.push_back(unit);
      }
    }
    for (int unit : units) state.files.Close(unit, CloseStatus::kKeep);
  }
}

int64_t HistoryOutputSteps(CoreState& state, int caseNumber) {
  if (!state.files.IsOpen(UNIT_WAVE_TABLE) ||
      !RecordStoreAddressValid(state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, 7, caseNumber, 4, 0))
    return 0;
  auto field = [&](int f) {
    return static_cast<int64_t>(RecordStoreGetLong(state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, f, caseNumber, 4, 0));
  };
  const int64_t start = field(5), end = std::min(field(2), field(6)), interval = field(7);
  if (interval <= 0 || end < start) return 0;
  return (end - start) / interval + 1;
}

int64_t HistoryRecordsDue(CoreState& state, int unit, int caseNumber) {
  return static_cast<int64_t>(UnitRecordCount(state.store, unit)) * HistoryOutputSteps(state, caseNumber);
}

namespace {
int32_t HistoryFields(const RecordStore& store, int32_t unit, int32_t kind) {
  if (unit < 36 || unit > 39 || kind < 1 || kind > 30) return 0;
  return store.FieldsPerKind[static_cast<size_t>((kind - 1) * 20 + (unit - 21))];
}

// True when the field and output number lie inside the kind's block.
bool HistoryAddressInside(const CoreState& state, int32_t unit, int32_t kind, int32_t field, int32_t p) {
  int32_t fields = HistoryFields(state.store, unit, kind);
  int32_t count = state.store.TableItemCounts[static_cast<size_t>(HISTORY_COUNT_OFFSET + kind)];
  return field >= 1 && field <= fields && p >= 1 && p <= count;
}
}  // namespace

int32_t TimeHistoryRecordNumber(const CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                                int32_t field, int32_t p) {
  if (unit < 36 || unit > 39 || kind < 1 || kind > 30 || dt == 0) return 0;
  const RecordStore& store = state.store;
  int64_t step = (static_cast<int64_t>(t) - t0) / dt;
  int64_t record = static_cast<int64_t>(store.TableStartRecords[static_cast<size_t>(unit - 20)][static_cast<size_t>(kind)]) +
                   static_cast<int64_t>(HistoryFields(store, unit, kind)) * (p - 1) + field +
                   static_cast<int64_t>(UnitRecordCount(store, unit)) * step;
  if (record > std::numeric_limits<int32_t>::max() || record < std::numeric_limits<int32_t>::min()) return 0;
  return static_cast<int32_t>(record);
}

namespace {
// The record of a get, or 0 when nothing is to be read.
int32_t GetRecord(CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind, int32_t field,
                  int32_t p) {
  if (!HistoryAddressInside(state, unit, kind, field, p)) return 0;
  int32_t record = TimeHistoryRecordNumber(state, t, t0, dt, unit, kind, field, p);
  if (record < 1 || !state.files.IsOpen(unit)) return 0;
  return record;
}
}  // namespace

int16_t TimeHistoryGetShort(CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                            int32_t field, int32_t p) {
  if (unit != UNIT_HISTORY_SHORT) return 0;
  int32_t record = GetRecord(state, t, t0, dt, unit, kind, field, p);
  return record > 0 ? state.files.ReadShort(unit, record) : 0;
}

double TimeHistoryGetReal(CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                          int32_t field, int32_t p) {
  if (unit != UNIT_HISTORY_REAL && unit != UNIT_HISTORY_EMPTY) return 0.0;
  int32_t record = GetRecord(state, t, t0, dt, unit, kind, field, p);
  return record > 0 ? static_cast<double>(state.files.ReadFloat(unit, record)) : 0.0;
}

namespace {
// The record of a put, or 0 when the put is to be ignored.
int32_t PutRecord(const CoreState& state, int32_t unit, int32_t kind, int32_t field, int32_t p, int32_t t, int32_t t0,
                  int32_t dt) {
  if (unit < 36 || unit > 39) return 0;
  // A time before the history start would give a negative record.
  if (dt <= 0 || t < t0 || p == 0) return 0;
  if (!HistoryAddressInside(state, unit, kind, field, p)) {
    FailUnit(unit, state.files.IsOpen(unit) ? state.files.Path(unit) : std::string(),
             "bad history address (unit " + std::to_string(unit) + ", kind " + std::to_string(kind) + ", field " +
                 std::to_string(field) + ", output number " + std::to_string(p) + ")");
  }
  return TimeHistoryRecordNumber(state, t, t0, dt, unit, kind, field, p);
}
}  // namespace

void TimeHistoryPutShort(CoreState& state, int32_t unit, int32_t kind, int32_t field, int32_t p, int32_t t, int32_t t0,
                         int32_t dt, int16_t value) {
  if (unit != UNIT_HISTORY_SHORT) return;
  int32_t record = PutRecord(state, unit, kind, field, p, t, t0, dt);
  if (record > 0) state.files.WriteShort(unit, record, value);
}

void TimeHistoryPutReal(CoreState& state, int32_t unit, int32_t kind, int32_t field, int32_t p, int32_t t, int32_t t0,
                        int32_t dt, double value) {
  int32_t record = PutRecord(state, unit, kind, field, p, t, t0, dt);
  if (record <= 0) return;
  state.files.WriteFloat(unit, record, TimeHistoryStoredValue(value));
}

void TimeHistoryPutReal(CoreState& state, const TimeHistoryItemRecords& item, int32_t field, double value) {
  if (field < 1 || field > item.fields) {
    TimeHistoryPutReal(state, item.unit, item.kind, field, item.p, item.t, item.t0, item.dt, value);
    return;
  }
  const int64_t record = item.base + field;
  if (record <= 0 || record > std::numeric_limits<int32_t>::max()) return;
  state.files.WriteFloat(item.unit, record, TimeHistoryStoredValue(value));
}

namespace {
// A step's block larger than this goes to the file item by item.
constexpr int64_t kStepImageBytes = int64_t(16) << 20;

// Calls run(first, length) for each run of set bits of `set`, bit first being the run's first.
template <typename Run>
void ForEachRun(uint64_t set, Run run) {
  for (uint64_t left = set; left != 0;) {
    const int first = std::countr_zero(left);
    const int length = std::countr_one(left >> first);
    run(first, length);
    left &= first + length >= 64 ? 0 : ~uint64_t(0) << (first + length);
  }
}

// The first bit at or after `from` (below n) that is `value`; n when there is none.
int64_t NextBit(const std::vector<uint64_t>& bits, int64_t from, int64_t n, bool value) {
  while (from < n) {
    const uint64_t word = value ? bits[static_cast<size_t>(from >> 6)] : ~bits[static_cast<size_t>(from >> 6)];
    const uint64_t left = word >> (from & 63);
    if (left != 0) return std::min<int64_t>(n, from + std::countr_zero(left));
    from = (from | 63) + 1;
  }
  return n;
}
}  // namespace

void TimeHistoryItemBuffer::TakeBack() {
  if (!claimed_) return;
  const int width = shorts_ ? 2 : 4;
  ForEachRun(set_, [&](int first, int length) {
    std::memcpy(bytes_.data() + width * first, out_ + width * first, static_cast<size_t>(width * length));
  });
  out_ = bytes_.data();
  claimed_ = false;
}

void TimeHistoryItemBuffer::PutLongWay(int32_t field, bool isShort, double real, int16_t state) {
  // What was gathered goes to the file first, as the single puts would have left it.
  if (claimed_) {
    TakeBack();
    image_->Unclaim(item_.unit);
  }
  WriteTo(nullptr);
  if (isShort) TimeHistoryPutShort(state_, item_, field, state);
  else TimeHistoryPutReal(state_, item_, field, real);
}

void TimeHistoryStepImage::HandBack(Block& b) {
  if (b.claimant == nullptr) return;
  b.claimant->TakeBack();
  b.claimant = nullptr;
}

bool TimeHistoryStepImage::Put(CoreState& state, int32_t unit, int64_t base, uint64_t set,
                               const unsigned char* bytes, int width) {
  if (set == 0) return true;
  if (unit < UNIT_HISTORY_SHORT || unit > UNIT_HISTORY_EMPTY) return false;
  Block& b = blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)];
  HandBack(b);
  const int low = std::countr_zero(set), high = 63 - std::countl_zero(set);
  const int64_t first = base + 1 + low, last = base + 1 + high;
  if (b.before < 0 || first <= b.before || last > b.before + b.records || width != b.width) {
    if (!Start(state, unit, b, first, last, width)) return false;
  }
  const int64_t o = base - b.before;  // field f is record o + f - 1 of the block
  // Value by value: the sets that come here are mostly an item's second write of records the step
  // holds already, a value or a few, for which a call of memcpy per run costs more than the copies.
  unsigned char* const to = b.data + o * width;
  for (uint64_t left = set; left != 0; left &= left - 1) {
    const int f = std::countr_zero(left);
    if (width == 4) std::memcpy(to + 4 * f, bytes + 4 * f, 4);
    else std::memcpy(to + static_cast<size_t>(f) * width, bytes + static_cast<size_t>(f) * width, static_cast<size_t>(width));
  }
  Mark(b, base + 1, set);
  return true;
}

unsigned char* TimeHistoryStepImage::ClaimSlowly(CoreState& state, int32_t unit, int64_t first, int n, int width,
                                                 TimeHistoryItemBuffer* buffer) {
  if (unit < UNIT_HISTORY_SHORT || unit > UNIT_HISTORY_EMPTY || n < 1 || n > 64) return nullptr;
  Block& b = blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)];
  HandBack(b);
  const int64_t last = first + n - 1;
  if (b.before < 0 || first <= b.before || last > b.before + b.records || width != b.width) {
    if (!Start(state, unit, b, first, last, width)) return nullptr;
  }
  // A record already held keeps its value until the buffer's own Write: the buffer gathers.
  if (Held(b, first, n)) return nullptr;
  b.claimant = buffer;
  return b.data + (first - 1 - b.before) * width;
}

// Writes what the block holds and sets it on the step of records first..last; false when they
// do not fit in one step's block of the unit or the image cannot take the unit.
bool TimeHistoryStepImage::Start(CoreState& state, int32_t unit, Block& b, int64_t first, int64_t last, int width) {
  WriteBlock(state, unit, b);
  const int64_t records = UnitRecordCount(state.store, unit);
  if (first < 1 || records <= 0 || records * width > kStepImageBytes || state.files.RecordLength(unit) != width)
    return false;
  const int64_t before = (first - 1) / records * records;
  if (last > before + records) return false;
  b.before = before;
  b.end = before + records;
  b.records = records;
  b.width = width;
  // Straight in the unit's page where it can hold the step's records there, else in the image's own bytes.
  b.data = state.files.HoldFresh(unit, before + 1, records, &b);
  if (b.data != nullptr) {
    b.heldBy = &state.files;
  } else {
    b.bytes.resize(static_cast<size_t>(records * width));
    b.data = b.bytes.data();
  }
  b.set.assign(static_cast<size_t>((records + 63) / 64 + 1), 0);
  return true;
}

void TimeHistoryStepImage::WriteBlock(CoreState& state, int32_t unit, Block& b) {
  HandBack(b);
  if (b.before < 0) return;
  const int64_t before = b.before;
  b.before = b.end = -1;  // given up even if a write below fails: the unit's own fault reports it
  // Held by the units of another state than the one written to: the values go the usual way.
  if (b.heldBy != nullptr && b.heldBy != &state.files) b.heldBy->GiveBackHeld(unit);
  FileUnits* const held = b.heldBy;
  b.heldBy = nullptr;
  try {
    for (int64_t r = NextBit(b.set, 0, b.records, true); r < b.records;) {
      const int64_t end = NextBit(b.set, r, b.records, false);
      // Held: the values lie in the unit's page already, and only count as written from here.
      if (held != nullptr) held->CommitHeld(unit, before + 1 + r, end - r);
      else state.files.WriteRecords(unit, before + 1 + r, end - r, b.data + r * b.width);
      r = NextBit(b.set, end, b.records, true);
    }
  } catch (...) {
    if (held != nullptr) held->EndHold(unit);
    throw;
  }
  if (held != nullptr) held->EndHold(unit);
}

TimeHistoryStepImage::~TimeHistoryStepImage() {
  for (size_t k = 0; k < blocks_.size(); ++k) {
    if (blocks_[k].heldBy == nullptr) continue;
    try {
      blocks_[k].heldBy->EndHold(UNIT_HISTORY_SHORT + static_cast<int32_t>(k));
    } catch (...) {
    }
  }
}

void TimeHistoryStepImage::StartPlanStep(const CoreState& state, int32_t t, int32_t t0, int32_t dt) {
  const RecordStore& store = state.store;
  const std::array<int32_t, 2> sizes{store.UnitSize[static_cast<size_t>(UNIT_HISTORY_REAL - 20)],
                                     store.UnitSize[static_cast<size_t>(UNIT_HISTORY_SHORT - 20)]};
  const bool same = planState_ == &state && t0 == planStart_ && dt == planInterval_ && sizes == planSizes_ &&
                    store.PositionMap.data() == planPositions_ && store.PositionMap.size() == planPositionCount_;
  if (!same) {
    plan_.clear();
    planState_ = &state;
    planStart_ = t0;
    planInterval_ = dt;
    planSizes_ = sizes;
    planPositions_ = store.PositionMap.data();
    planPositionCount_ = store.PositionMap.size();
  }
  planTime_ = t;
  planTurn_ = 0;
  learnTurn_ = SIZE_MAX;
  // Times before the start and intervals of 0 or less are put the usual way (which ignores them).
  planOn_ = dt > 0 && t >= t0;
  planLimit_ = planOn_ ? plan_.size() : 0;
  planBefore_ = planEnd_ = {-2, -2};
  if (planOn_) {
    const int64_t step = StepOf(t, t0, dt);
    for (size_t k = 0; k < 2; ++k) {
      // Where the step's block is that of a record the puts accept, its first record on.
      planFirst_[k] = int64_t(sizes[k]) * step;
      if (sizes[k] > 0 && planFirst_[k] + sizes[k] <= std::numeric_limits<int32_t>::max()) {
        planBefore_[k] = planFirst_[k];
        planEnd_[k] = planFirst_[k] + sizes[k];
      }
    }
  }
}

void TimeHistoryStepImage::Write(CoreState& state) {
  // The case ends: its plan goes with it.
  planState_ = nullptr;
  plan_.clear();
  planLimit_ = 0;
  learnTurn_ = SIZE_MAX;
  for (size_t k = 0; k < blocks_.size(); ++k) WriteBlock(state, UNIT_HISTORY_SHORT + static_cast<int32_t>(k), blocks_[k]);
}

bool TimeHistoryStepImage::Empty() const {
  for (const Block& b : blocks_)
    if (b.before >= 0) return false;
  return true;
}

void TimeHistoryItemBuffer::WriteTo(TimeHistoryStepImage* image) {
  if (set_ == 0) return;
  const int width = shorts_ ? 2 : 4;
  const uint64_t set = set_;
  set_ = 0;
  // A record outside the numbers the puts accept, or a file whose records are not of the
  // value's width: the puts one by one skip or refuse exactly as they always have.
  const bool inRange = item_.base + 1 > 0 && item_.base + item_.fields <= std::numeric_limits<int32_t>::max();
  const bool suits = !shorts_ || item_.unit == UNIT_HISTORY_SHORT;
  // The image checks the unit's record length itself.
  if (inRange && suits && image != nullptr && image->Put(state_, item_.unit, item_.base, set, bytes_.data(), width))
    return;
  if (!inRange || state_.files.RecordLength(item_.unit) != width || !suits) {
    if (shorts_ && item_.unit != UNIT_HISTORY_SHORT) return;
    if (image != nullptr) image->Write(state_);  // what was gathered before goes first
    for (int32_t f = 1; f <= item_.fields; ++f) {
      const int64_t record = item_.base + f;
      if ((set >> (f - 1) & 1) == 0 || record <= 0 || record > std::numeric_limits<int32_t>::max()) continue;
      const unsigned char* b = bytes_.data() + width * (f - 1);
      if (shorts_) state_.files.WriteShort(item_.unit, record, DecodeShort(b));
      else state_.files.WriteFloat(item_.unit, record, DecodeFloat(b));
    }
    return;
  }
  // Field first + 1 starts a run of `length` fields.
  ForEachRun(set, [&](int first, int length) {
    state_.files.WriteRecords(item_.unit, item_.base + first + 1, length, bytes_.data() + width * first);
  });
}

void TimeHistoryPutShort(CoreState& state, const TimeHistoryItemRecords& item, int32_t field, int16_t value) {
  if (item.unit != UNIT_HISTORY_SHORT) return;
  if (field < 1 || field > item.fields) {
    TimeHistoryPutShort(state, item.unit, item.kind, field, item.p, item.t, item.t0, item.dt, value);
    return;
  }
  const int64_t record = item.base + field;
  if (record <= 0 || record > std::numeric_limits<int32_t>::max()) return;
  state.files.WriteShort(item.unit, record, value);
}

}  // namespace core
