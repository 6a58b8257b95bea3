// The per-case result files W##Rsp01.KX5 to W##Rsp04.KX5 (units 31-34, addressed like the
// model store) and time-history files W##Stp01.KX5, W##Stp03.KX5, W##Stp04.KX5 (units 36, 38,
// 39: one block of SIZE(unit) records per output step, items in output-number order).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "solvercore/state.h"

namespace core {

// "W", the case in two digits, and the file's part: W07Rsp01.KX5. Cases outside 1-99 do not
// fit the name and end the run.
std::string ResultFileName(int caseNumber, const char* part);

// Mode 0 creates the case's files (result files zero-filled; history files when the switch is
// 1, otherwise stale history files of the same case are deleted so that no reader takes them
// for this run's); mode 1 writes them back, brings the history files to their full length,
// hands everything to the disk and closes them. Other modes do nothing.
void OpenResultFiles(CoreState& state, int mode, int caseNumber, int32_t historySwitch);

// The output steps of a case's history window as every reader counts them: from the window's
// start (wave table block 4, field 5) to the earlier of the analysis end (field 2) and the
// window's end (field 6), by its interval (field 7); 0 when the window holds no step, and when
// the wave table (unit 24) is not open or has no such case.
int64_t HistoryOutputSteps(CoreState& state, int caseNumber);
// Records a complete history file of the unit holds for the case: one block of SIZE(unit)
// records per output step.
int64_t HistoryRecordsDue(CoreState& state, int unit, int caseNumber);

// Output number p of an item among the history items of its kind; 0 when it has none.
int32_t TimeHistoryItemPosition(const CoreState& state, int32_t kind, int item, int sub1, int sub2);
// START + FIELDS * (p - 1) + field + SIZE * ((t - t0) / dt) for units 36-39; 0 otherwise.
int32_t TimeHistoryRecordNumber(const CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                                int32_t field, int32_t p);
// Gets answer 0 for another unit, an address outside the tables, a record below 1 or a record
// past the end of the file.
int16_t TimeHistoryGetShort(CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                            int32_t field, int32_t p);
int32_t TimeHistoryGetLong(CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                           int32_t field, int32_t p);
double TimeHistoryGetReal(CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                          int32_t field, int32_t p);
// A history value as it is stored: a 32-bit real, 0 below 1e-10 in magnitude, clamped to +-1e10.
inline float TimeHistoryStoredValue(double value) {
  if (std::fabs(value) < 1e-10) return 0.0f;
  if (value < -1e10) return -1e10f;
  if (value > 1e10) return 1e10f;
  return static_cast<float>(value);
}

// Writes the value as a 32-bit real (0 below 1e-10 in magnitude, clamped to +-1e10). Puts with
// a time before the history start, a non-positive interval, an output number 0 or a unit
// outside 36-39 are ignored; a field or output number outside the kind's tables ends the run.
void TimeHistoryPutReal(CoreState& state, int32_t unit, int32_t kind, int32_t field, int32_t p, int32_t t, int32_t t0,
                        int32_t dt, double value);

// The 16-bit element states of unit 36, written at TimeHistoryRecordNumber under the same
// guards as TimeHistoryPutReal.
void TimeHistoryPutShort(CoreState& state, int32_t unit, int32_t kind, int32_t field, int32_t p, int32_t t, int32_t t0,
                         int32_t dt, int16_t value);

// The records of one item at one output step, worked out once for its many fields: the puts
// through it write and refuse exactly what the puts above would.
struct TimeHistoryItemRecords {
  int32_t unit = 0, kind = 0, p = 0, t = 0, t0 = 0, dt = 0;
  int32_t fields = 0;  // the kind's fields; 0 when the puts go the long way (ignored or refused)
  int64_t base = 0;    // the record of field f is base + f
};
TimeHistoryItemRecords TimeHistoryRecordsOf(const CoreState& state, int32_t unit, int32_t kind, int32_t p, int32_t t,
                                            int32_t t0, int32_t dt);
void TimeHistoryPutReal(CoreState& state, const TimeHistoryItemRecords& item, int32_t field, double value);
void TimeHistoryPutShort(CoreState& state, const TimeHistoryItemRecords& item, int32_t field, int16_t value);

// A history unit's records of one output step (one block of SIZE(unit) records) gathered in memory
// from the items' buffers, and written as runs of neighbouring records when the records of
// another step arrive or Write() is called: a few transfers a step rather than one per item. The
// owner calls Write() when the case ends, and before anything reads the history files.
class TimeHistoryStepImage {
 public:
  // Takes the records base + f of the unit for every bit f - 1 of `set` (values of `width` bytes,
  // field f's at bytes + width * (f - 1)); false, after writing what it holds, when they do not
  // lie in one block or the unit's records are not of that width (the caller then writes them).
  bool Put(CoreState& state, int32_t unit, int64_t base, uint64_t set, const unsigned char* bytes, int width);
  void Write(CoreState& state);
  bool Empty() const;

 private:
  struct Block {
    int64_t before = -1;  // the record before the block; -1 when nothing is held
    int64_t records = 0;
    int width = 0;
    std::vector<unsigned char> bytes;
    std::vector<uint64_t> set;  // bit r: record before + 1 + r held
  };
  bool Start(CoreState& state, int32_t unit, Block& b, int64_t first, int64_t last, int width);
  void WriteBlock(CoreState& state, int32_t unit, Block& b);
  std::array<Block, 4> blocks_;  // units 36-39
};

// One item's values at one output step gathered, then written by Write() as runs of neighbouring
// records, one transfer per run instead of one per value. The file ends as the puts above would
// leave it, refusals included; a put the buffer cannot hold goes the long way at once, after the
// values gathered before it.
class TimeHistoryItemBuffer {
 public:
  // Reals (4-byte records) or the 16-bit states of unit 36.
  TimeHistoryItemBuffer(CoreState& state, const TimeHistoryItemRecords& item, bool shorts)
      : state_(state), item_(item), shorts_(shorts) {}
  void PutReal(int32_t field, double value) {
    if (shorts_ || !Holds(field)) return PutLongWay(field, false, value, 0);
    EncodeFloat(TimeHistoryStoredValue(value), bytes_.data() + 4 * (field - 1));
    set_ |= uint64_t(1) << (field - 1);
  }
  void PutShort(int32_t field, int16_t value) {
    if (!shorts_ || !Holds(field)) return PutLongWay(field, true, 0.0, value);
    EncodeShort(value, bytes_.data() + 2 * (field - 1));
    set_ |= uint64_t(1) << (field - 1);
  }
  // With an image, the runs go into it (and to the file when it cannot take them).
  void Write(TimeHistoryStepImage* image = nullptr);

 private:
  static constexpr int32_t kFields = 64;
  void PutLongWay(int32_t field, bool isShort, double real, int16_t state);
  bool Holds(int32_t field) const { return item_.fields > 0 && item_.fields <= kFields && field >= 1 && field <= item_.fields; }
  CoreState& state_;
  TimeHistoryItemRecords item_;
  bool shorts_;
  uint64_t set_ = 0;  // bit f - 1: field f gathered
  std::array<unsigned char, 4 * kFields> bytes_;  // only the bytes of gathered fields are read
};

}  // namespace core
