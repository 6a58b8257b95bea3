// The per-case result files W##Rsp01.KX5 to W##Rsp04.KX5 (units 31-34, addressed like the
// model store) and time-history files W##Stp01.KX5, W##Stp03.KX5, W##Stp04.KX5 (units 36, 38,
// 39: one block of SIZE(unit) records per output step, items in output-number order).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Output number p of an item among the history items of its kind; 0 when it has none. Inline:
// every history item of every output step asks it, and the kind is often known where it is asked.
inline int32_t TimeHistoryItemPosition(const CoreState& state, int32_t kind, int item, int sub1, int sub2) {
  const DimensionLimits& L = state.limits;
  int64_t index = 0;
  switch (kind) {
    case 1:
    case 21:
      index = 1;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 9:
    case 15:
      index = item;
      break;
    case 8:
      if (sub1 < 1 || sub1 > L(LIMIT_TORSION_SPRINGS)) return 0;
      index = static_cast<int64_t>(item - 1) * L(LIMIT_TORSION_SPRINGS) + sub1;
      break;
    case 10:
    case 11:
      if (item < 1 || item > 2 || sub1 < 1 || sub1 > L(LIMIT_SWAY_ROCKING)) return 0;
      index = static_cast<int64_t>(item - 1) * L(LIMIT_SWAY_ROCKING) + sub1;
      break;
    case 13:
    case 14:
      if (item < 1 || item > 2 || sub1 < 1 || sub1 > L(LIMIT_FRAMES) || sub2 < 1 || sub2 > L(LIMIT_FRAME_MEMBERS))
        return 0;
      index = (static_cast<int64_t>(item - 1) * L(LIMIT_FRAMES) + sub1 - 1) * L(LIMIT_FRAME_MEMBERS) + sub2;
      break;
    default:
      return 0;
  }
  const PositionMapLayout& layout = state.store.layout;
  if (index < 1 || index > layout.historyLength[static_cast<size_t>(kind)]) return 0;
  size_t at = static_cast<size_t>(layout.historyBase[static_cast<size_t>(kind)] + index);
  if (at >= state.store.PositionMap.size()) return 0;
  return std::max(state.store.PositionMap[at], 0);
}

// START + FIELDS * (p - 1) + field + SIZE * ((t - t0) / dt) for units 36-39; 0 otherwise.
int32_t TimeHistoryRecordNumber(const CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                                int32_t field, int32_t p);
// Gets answer 0 for another unit, an address outside the tables, a record below 1 or a record
// past the end of the file.
int16_t TimeHistoryGetShort(CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                            int32_t field, int32_t p);
double TimeHistoryGetReal(CoreState& state, int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                          int32_t field, int32_t p);
// A history value as it is stored: a 32-bit real, 0 below 1e-10 in magnitude, clamped to +-1e10.
inline float TimeHistoryStoredValue(double value) {
  const double size = std::fabs(value);
  if (size < 1e-10) return 0.0f;
  if (size <= 1e10) [[likely]]
    return static_cast<float>(value);
  // Beyond the range, or not a number (no comparison holds for it: it is stored as it is).
  if (value < -1e10) return -1e10f;
  if (value > 1e10) return 1e10f;
  return static_cast<float>(value);
}
namespace detail {
// True where the processor has the 256-bit vector instructions EncodeStoredValuesWide needs.
extern const bool kWideStoredValues;
// EncodeStoredValues of the leading multiple of eight values, eight at a time (only where
// kWideStoredValues holds); returns how many it stored, always n rounded down to a multiple of 8.
int EncodeStoredValuesWide(const double* values, int n, unsigned char* out);
}  // namespace detail

// values[0 .. n - 1] as TimeHistoryStoredValue gives them, little-endian at out, out + 4, ...
// Eight (where the processor can), four, then two at a time where all are 0 by the rule or inside
// the range (nearly every value): a value below 1e-10 in magnitude becomes +0 before the
// conversion, which rounds as the single one does; a group with a value beyond the range or not a
// number goes one by one.
// Inline always: where n is known to the compiler the rest after the eights folds to straight code.
[[gnu::always_inline]] inline void EncodeStoredValues(const double* values, int n, unsigned char* out) {
  int i = 0;
#if defined(__SSE2__)
  if (n >= 8 && detail::kWideStoredValues) {
    detail::EncodeStoredValuesWide(values, n, out);
    i = n & ~7;  // what it returns, known here
  }
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  const __m128d tiny = _mm_set1_pd(1e-10), huge = _mm_set1_pd(1e10);
  // One test and one store for four values: the items' runs are mostly 20 or 30 values long. A
  // size below 1e-10 is inside the range as well, and not a number is neither: the range test
  // alone tells the groups that take the common way.
  for (; i + 4 <= n; i += 4) {
    const __m128d a = _mm_loadu_pd(values + i), b = _mm_loadu_pd(values + i + 2);
    const __m128d sizeA = _mm_and_pd(a, magnitude), sizeB = _mm_and_pd(b, magnitude);
    const __m128d takes = _mm_and_pd(_mm_cmple_pd(sizeA, huge), _mm_cmple_pd(sizeB, huge));
    if (_mm_movemask_pd(takes) == 3) [[likely]] {
      const __m128d zeroA = _mm_cmplt_pd(sizeA, tiny), zeroB = _mm_cmplt_pd(sizeB, tiny);
      const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(_mm_andnot_pd(zeroA, a)), _mm_cvtpd_ps(_mm_andnot_pd(zeroB, b)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_castps_si128(f));
    } else {
      for (int k = i; k < i + 4; ++k) EncodeFloat(TimeHistoryStoredValue(values[k]), out + 4 * k);
    }
  }
  for (; i + 2 <= n; i += 2) {
    const __m128d v = _mm_loadu_pd(values + i);
    const __m128d size = _mm_and_pd(v, magnitude);
    if (_mm_movemask_pd(_mm_cmple_pd(size, huge)) == 3) [[likely]] {  // false for not a number
      const __m128d zero = _mm_cmplt_pd(size, tiny);
      const __m128 f = _mm_cvtpd_ps(_mm_andnot_pd(zero, v));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), _mm_castps_si128(f));
    } else {
      EncodeFloat(TimeHistoryStoredValue(values[i]), out + 4 * i);
      EncodeFloat(TimeHistoryStoredValue(values[i + 1]), out + 4 * (i + 1));
    }
  }
#endif
  for (; i < n; ++i) EncodeFloat(TimeHistoryStoredValue(values[i]), out + 4 * i);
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
class TimeHistoryStepImage;
// Inline: every history item of every output step starts here. With an image, the output step's
// number comes from it (one division per step, not one per item).
inline TimeHistoryItemRecords TimeHistoryRecordsOf(const CoreState& state, int32_t unit, int32_t kind, int32_t p,
                                                   int32_t t, int32_t t0, int32_t dt,
                                                   TimeHistoryStepImage* image = nullptr);
void TimeHistoryPutReal(CoreState& state, const TimeHistoryItemRecords& item, int32_t field, double value);
void TimeHistoryPutShort(CoreState& state, const TimeHistoryItemRecords& item, int32_t field, int16_t value);

class TimeHistoryItemBuffer;

// A history unit's records of one output step (one block of SIZE(unit) records) gathered in memory
// from the items' buffers, and written as runs of neighbouring records when the records of
// another step arrive or Write() is called: a few transfers a step rather than one per item. The
// owner calls Write() when the case ends, and before anything reads the history files.
class TimeHistoryStepImage {
 public:
  TimeHistoryStepImage() = default;
  // Ends the units' holds of the blocks (what they hold unwritten is dropped, as the image's own
  // memory would be).
  ~TimeHistoryStepImage();
  TimeHistoryStepImage(const TimeHistoryStepImage&) = delete;
  TimeHistoryStepImage& operator=(const TimeHistoryStepImage&) = delete;
  // Takes the records base + f of the unit for every bit f - 1 of `set` (values of `width` bytes,
  // field f's at bytes + width * (f - 1)); false, after writing what it holds, when they do not
  // lie in one block or the unit's records are not of that width (the caller then writes them).
  bool Put(CoreState& state, int32_t unit, int64_t base, uint64_t set, const unsigned char* bytes, int width);
  void Write(CoreState& state);
  bool Empty() const;
  // One 4-byte record put as Put would put it, where the unit's block is on the record's step
  // already, holds records of that width and nobody has claimed it; false otherwise (nothing done:
  // the caller goes the usual way).
  bool PutHeldStepReal(int32_t unit, int64_t record, const unsigned char* bytes) {
    unsigned char* const at = HeldStepRun(unit, record - 1, 1, 4);
    if (at == nullptr) return false;
    std::copy_n(bytes, 4, at);
    MarkHeldRun(unit, record - 1, 1);
    return true;
  }
  // Where the values of records base + 1 .. base + n (n 1 to 64) go when the unit's block is on
  // their step already, holds records of `width` bytes and nobody has claimed it: where a buffer
  // made with the image puts them too (straight, or at its Write where the step holds some of them
  // already). nullptr otherwise, nothing done: the caller goes the usual way. The values count as
  // written once MarkHeldRun marks them, as a buffer's Write marks what it put.
  unsigned char* HeldStepRun(int32_t unit, int64_t base, int n, int width) {
    if (unit < UNIT_HISTORY_SHORT || unit > UNIT_HISTORY_EMPTY || n < 1 || n > 64) return nullptr;
    Block& b = blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)];
    if (b.claimant != nullptr || b.before < 0 || base < b.before || base + n > b.end || b.width != width) return nullptr;
    return b.data + (base - b.before) * width;
  }
  // Where fields 1 .. n of the item go, as HeldStepRun, where the puts of them through a buffer
  // made with the image would all be taken: every record of the item (all the kind's fields) a
  // record the puts accept and inside the block, 16-bit values only on their unit.
  unsigned char* HeldStepItem(const TimeHistoryItemRecords& item, int n, int width) {
    if (n < 1 || n > item.fields || item.fields > 64 || item.base + 1 <= 0 ||
        item.base + item.fields > INT32_MAX || (width == 2 && item.unit != UNIT_HISTORY_SHORT))
      return nullptr;
    return HeldStepRun(item.unit, item.base, item.fields, width);
  }
  // Marks records base + 1 .. base + n (n 1 to 64) of the unit's block written: after the values
  // went where HeldStepRun or HeldStepItem said.
  void MarkHeldRun(int32_t unit, int64_t base, int n) {
    Mark(blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)], base + 1, ~uint64_t(0) >> (64 - n));
  }
  // The step plan: the items of an output step in the order their writers come, each with its
  // records' place relative to the step's first record of its unit, so that from the second output
  // step on an item finds where its values go with no look-up of its output number or records (an
  // item's records move by one block from one output step to the next; its place in the block
  // stays). `key` is the writer's name for the item, the same at every step.
  //
  // What is kept came from the state's record store (history layout, output numbers, unit sizes)
  // and the window's start and interval: Write (the end of a case) drops it, and so does an output
  // step of another state, another window, other unit sizes or another output-number map. An item
  // that does not come in its turn drops the rest of the plan and is learned in its place.
  struct PlannedRun {
    int64_t offset = 0;  // field f at the step's block's record offset + f (from 0)
    int32_t fields = 0;  // the kind's fields; 0: no place
  };
  struct PlannedItem {
    uint64_t key = 0;
    PlannedRun reals, shorts;  // units 38 and 36
  };
  // The item's entry when it comes in its turn at the output step t (the turn passes on); nullptr
  // when the plan has none for it here: then the caller goes the usual way and tells the plan what
  // it found with Learn. The entry stays valid until the next Learn.
  const PlannedItem* Planned(CoreState& state, int32_t t, int32_t t0, int32_t dt, uint64_t key) {
    if (t != planTime_ || &state != planState_ || t0 != planStart_ || dt != planInterval_) StartPlanStep(state, t, t0, dt);
    if (planTurn_ < planLimit_ && plan_[planTurn_].key == key) [[likely]]
      return &plan_[planTurn_++];
    learnKey_ = key;
    learnTurn_ = planOn_ ? planTurn_ : SIZE_MAX;
    return nullptr;
  }
  // True after Planned said nullptr for `key` at this item's turn: Learn takes what it found.
  bool Learning(uint64_t key) const { return learnTurn_ == planTurn_ && learnKey_ == key; }
  // The item's records at this step (null where it has none of that width) become its entry in its
  // turn, in place of the rest of the plan.
  void Learn(uint64_t key, const TimeHistoryItemRecords* reals, const TimeHistoryItemRecords* shorts) {
    if (!Learning(key)) return;
    learnTurn_ = SIZE_MAX;
    plan_.resize(planTurn_);
    plan_.push_back({key, PlanRunOf(reals, 0), PlanRunOf(shorts, 1)});
    planLimit_ = plan_.size();
    ++planTurn_;
  }
  // Where field 1 of a planned run goes at this step: where the unit's block is on the step, of
  // `width` and unclaimed, and n fields may go (the run's records lie in the block by the plan). What
  // HeldStepItem says of the item's records at this step; nullptr otherwise (the caller goes the
  // usual way).
  unsigned char* PlannedStepRun(int32_t unit, const PlannedRun& run, int n, int width) {
    const int which = unit == UNIT_HISTORY_REAL ? 0 : 1;
    Block& b = blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)];
    if (n > run.fields || b.before != planBefore_[which] || b.end != planEnd_[which] || b.claimant != nullptr ||
        b.width != width)
      return nullptr;
    return b.data + run.offset * width;
  }
  // PlannedStepRun, where the unit's block must first be set on the step (it holds another step's
  // records, or none) and nobody has claimed it: set there as a writer's claim of the run's
  // records would set it (what it held written out first), then taken as PlannedStepRun takes it.
  // nullptr where a writer would not set it so, or it cannot be set: the caller goes the usual way
  // (which then finds the block as a claim would have left it).
  unsigned char* PlannedStepRunStarting(CoreState& state, int32_t unit, const PlannedRun& run, int n, int width) {
    if (unsigned char* const at = PlannedStepRun(unit, run, n, width)) [[likely]]
      return at;
    return StartPlannedStep(state, unit, run, n, width);
  }
  // Planned and then PlannedStepRun of unit 38 at once for the next item of a pass, where the item
  // before it went straight to its planned place in unit 38 at the same output step and nothing
  // has used the image since (the step, the plan and the block are then as that item left them).
  // The item's real run, taken with its turn, where the plan holds it in this turn with n fields or
  // more; nullptr otherwise, its turn not taken: the caller goes the usual way (Planned first).
  const PlannedRun* NextPlannedRun(uint64_t key, int n) {
    if (planTurn_ >= planLimit_ || plan_[planTurn_].key != key || plan_[planTurn_].reals.fields < n) return nullptr;
    return &plan_[planTurn_++].reals;
  }
  // Where field 1 of a run NextPlannedRun gave goes (what PlannedStepRun says of it there).
  unsigned char* NextPlannedAt(const PlannedRun& run) {
    return blocks_[static_cast<size_t>(UNIT_HISTORY_REAL - UNIT_HISTORY_SHORT)].data + run.offset * 4;
  }
  // NextPlannedRun for an item with 16-bit states, where the item before went straight to its
  // planned places in units 38 and 36: its entry, taken with its turn, where the plan holds it in
  // this turn with n real fields and ns states or more; nullptr otherwise, its turn not taken.
  const PlannedItem* NextPlannedItem(uint64_t key, int n, int ns) {
    if (planTurn_ >= planLimit_) return nullptr;
    const PlannedItem& item = plan_[planTurn_];
    if (item.key != key || item.reals.fields < n || item.shorts.fields < ns) return nullptr;
    ++planTurn_;
    return &item;
  }
  // Where field 1 of an entry's run of unit 36 goes (what PlannedStepRun says of it there).
  unsigned char* NextPlannedShortsAt(const PlannedRun& run) {
    return blocks_[static_cast<size_t>(UNIT_HISTORY_SHORT - UNIT_HISTORY_SHORT)].data + run.offset * 2;
  }
  // Marks fields first .. first + n - 1 of the planned run written, after PlannedStepRun.
  void MarkPlanned(int32_t unit, const PlannedRun& run, int first, int n) {
    Block& b = blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)];
    Mark(b, b.before + run.offset + first, ~uint64_t(0) >> (64 - n));
  }
  // (t - t0) / dt for dt > 0, worked out once for the many items of one output step. Only the last
  // question is kept, and any change of t, t0 or dt (the next step, another case's window) asks anew.
  int64_t StepOf(int32_t t, int32_t t0, int32_t dt) {
    if (t != stepTime_ || t0 != stepStart_ || dt != stepInterval_) {
      step_ = (static_cast<int64_t>(t) - t0) / dt;
      stepTime_ = t;
      stepStart_ = t0;
      stepInterval_ = dt;
    }
    return step_;
  }

 private:
  friend class TimeHistoryItemBuffer;
  struct Block final : FileUnits::Holder {
    int64_t before = -1;  // the record before the block; -1 when nothing is held
    int64_t end = -1;     // its last record, before + records; -1 when nothing is held
    int64_t records = 0;
    int width = 0;
    // The block's values: in the unit's own page memory where the unit holds the step's records
    // for the image (heldBy, see FileUnits::HoldFresh), so that they need no copy there; else in
    // `bytes`.
    unsigned char* data = nullptr;
    FileUnits* heldBy = nullptr;
    std::vector<unsigned char> bytes;
    // The unit needs its page back before the step is written: the values move to `bytes`.
    void GiveBack(const unsigned char* held) override {
      bytes.assign(held, held + records * width);
      data = bytes.data();
      heldBy = nullptr;
    }
    // Bit r: record before + 1 + r held. One word more than the records need, always zero, so
    // that a run of up to 64 bits is read and marked without a test for the last word.
    std::vector<uint64_t> set;
    // The buffer whose values go straight into `data` (see Claim); anything else done to the
    // block first hands its values back to it. Values left in the block unmarked are never
    // written, in the image's memory or the unit's page alike (a held page's bytes count only as
    // far as CommitHeld says).
    TimeHistoryItemBuffer* claimant = nullptr;
  };
  // Where the values of records first .. first + n - 1 (n at most 64) go in the block of their
  // step, the block set on that step first if need be; nullptr when the image cannot take them or
  // holds one of them already. The claim lasts until Settle, Unclaim or any other use of the block.
  unsigned char* Claim(CoreState& state, int32_t unit, int64_t first, int n, int width, TimeHistoryItemBuffer* buffer) {
    // Inline for the usual case: the block is on the step already and nobody holds it.
    if (unit >= UNIT_HISTORY_SHORT && unit <= UNIT_HISTORY_EMPTY && n >= 1 && n <= 64) {
      Block& b = blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)];
      if (b.claimant == nullptr && first > b.before && first + n - 1 <= b.end && width == b.width) {
        if (Held(b, first, n)) return nullptr;
        b.claimant = buffer;
        return b.data + (first - 1 - b.before) * width;
      }
    }
    return ClaimSlowly(state, unit, first, n, width, buffer);
  }
  unsigned char* ClaimSlowly(CoreState& state, int32_t unit, int64_t first, int n, int width,
                             TimeHistoryItemBuffer* buffer);
  // True when the block holds one of the records first .. first + n - 1 (inside the block).
  static bool Held(const Block& b, int64_t first, int n) {
    const int64_t o = first - 1 - b.before;
    const uint64_t* word = b.set.data() + (o >> 6);
    const int shift = static_cast<int>(o & 63);
    // (x << 1) << (63 - shift) is x << (64 - shift), and 0 for shift 0.
    const uint64_t held = (word[0] >> shift) | ((word[1] << 1) << (63 - shift));
    return (held & (~uint64_t(0) >> (64 - n))) != 0;
  }
  // Marks record first + r held for every bit r of `set` and ends the claim.
  void Settle(int32_t unit, int64_t first, uint64_t set) {
    Block& b = blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)];
    b.claimant = nullptr;
    if (set != 0) Mark(b, first, set);
  }
  void Unclaim(int32_t unit) { blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)].claimant = nullptr; }
  static void HandBack(Block& b);
  static void Mark(Block& b, int64_t first, uint64_t set) {
    const int64_t o = first - 1 - b.before;  // bit r of `set` is record o + r of the block
    uint64_t* word = b.set.data() + (o >> 6);
    const int shift = static_cast<int>(o & 63);
    word[0] |= set << shift;
    word[1] |= (set >> 1) >> (63 - shift);  // set >> (64 - shift), and 0 for shift 0
  }
  bool Start(CoreState& state, int32_t unit, Block& b, int64_t first, int64_t last, int width);
  // Out of line: once a unit and output step, for the step's first item.
  [[gnu::noinline]] unsigned char* StartPlannedStep(CoreState& state, int32_t unit, const PlannedRun& run, int n,
                                                    int width) {
    const int which = unit == UNIT_HISTORY_REAL ? 0 : 1;
    if (n > run.fields || planBefore_[static_cast<size_t>(which)] < 0) return nullptr;
    Block& b = blocks_[static_cast<size_t>(unit - UNIT_HISTORY_SHORT)];
    // A claim of the run's records (all the kind's fields) sets the block on their step only where it
    // is free and does not hold them; its first test (records of 1 to 64 fields, a record the puts
    // accept) the plan's run and step passed already.
    const int64_t first = planBefore_[static_cast<size_t>(which)] + run.offset + 1, last = first + run.fields - 1;
    if (b.claimant != nullptr || (b.before >= 0 && first > b.before && last <= b.before + b.records && width == b.width))
      return nullptr;
    if (!Start(state, unit, b, first, last, width)) return nullptr;
    return PlannedStepRun(unit, run, n, width);
  }
  void WriteBlock(CoreState& state, int32_t unit, Block& b);
  void StartPlanStep(const CoreState& state, int32_t t, int32_t t0, int32_t dt);
  // A run of the item's records in its unit's block (none where they do not all lie in it).
  PlannedRun PlanRunOf(const TimeHistoryItemRecords* records, int which) const {
    const int32_t unit = which == 0 ? UNIT_HISTORY_REAL : UNIT_HISTORY_SHORT;
    if (records == nullptr || records->unit != unit || records->fields < 1 || records->fields > 64) return {};
    const int64_t offset = records->base - planFirst_[which];
    if (offset < 0 || offset + records->fields > planSizes_[static_cast<size_t>(which)]) return {};
    return {offset, records->fields};
  }
  std::array<Block, 4> blocks_;  // units 36-39
  int64_t step_ = 0;
  int32_t stepTime_ = 0, stepStart_ = 0, stepInterval_ = 0;  // StepOf's last question; interval 0: none
  // The step plan (see Planned) and what it was made from.
  std::vector<PlannedItem> plan_;
  size_t planTurn_ = 0, planLimit_ = 0;  // limit: the entries in use (none where the step writes nothing)
  bool planOn_ = false;
  uint64_t learnKey_ = 0;
  size_t learnTurn_ = SIZE_MAX;           // the turn that asked to learn; SIZE_MAX: none
  const CoreState* planState_ = nullptr;  // none: the next output step starts the plan anew
  int32_t planTime_ = 0, planStart_ = 0, planInterval_ = 0;
  std::array<int32_t, 2> planSizes_{};      // the unit sizes of units 38 and 36
  const int32_t* planPositions_ = nullptr;  // the output-number map
  size_t planPositionCount_ = 0;
  // The record before the step's block and its last record, units 38 and 36 (-2: the step's block
  // cannot be used straight, as its records pass the largest record number).
  std::array<int64_t, 2> planFirst_{}, planBefore_{-2, -2}, planEnd_{-2, -2};
};

inline TimeHistoryItemRecords TimeHistoryRecordsOf(const CoreState& state, int32_t unit, int32_t kind, int32_t p,
                                                   int32_t t, int32_t t0, int32_t dt, TimeHistoryStepImage* image) {
  TimeHistoryItemRecords item{unit, kind, p, t, t0, dt, 0, 0};
  if (unit < 36 || unit > 39 || kind < 1 || kind > 30 || dt <= 0 || t < t0 || p < 1) return item;
  const RecordStore& store = state.store;
  const int32_t fields = store.FieldsPerKind[static_cast<size_t>((kind - 1) * 20 + (unit - 21))];
  if (p > store.TableItemCounts[static_cast<size_t>(HISTORY_COUNT_OFFSET + kind)]) return item;
  const int64_t step = image != nullptr ? image->StepOf(t, t0, dt) : (static_cast<int64_t>(t) - t0) / dt;
  item.base = static_cast<int64_t>(store.TableStartRecords[static_cast<size_t>(unit - 20)][static_cast<size_t>(kind)]) +
              static_cast<int64_t>(fields) * (p - 1) +
              static_cast<int64_t>(store.UnitSize[static_cast<size_t>(unit - 20)]) * step;
  item.fields = fields;
  return item;
}

// One item's values at one output step gathered, then written by Write() as runs of neighbouring
// records, one transfer per run instead of one per value. The file ends as the puts above would
// leave it, refusals included; a put the buffer cannot hold goes the long way at once, after the
// values gathered before it.
class TimeHistoryItemBuffer {
 public:
  // Reals (4-byte records) or the 16-bit states of unit 36.
  TimeHistoryItemBuffer(CoreState& state, const TimeHistoryItemRecords& item, bool shorts)
      : TimeHistoryItemBuffer(state, item, shorts, nullptr) {}
  // With an image, the values go straight into its block of the step where it can take them, and
  // Write() only marks them there: no copy per item. Items of one unit are best written one after
  // another; whatever comes between takes the values back into the buffer first.
  TimeHistoryItemBuffer(CoreState& state, const TimeHistoryItemRecords& item, bool shorts, TimeHistoryStepImage* image)
      : state_(state), item_(item), shorts_(shorts), image_(image) {
    out_ = bytes_.data();
    const uint32_t fields = item.fields > 0 && item.fields <= kFields ? static_cast<uint32_t>(item.fields) : 0;
    (shorts ? shortFields_ : realFields_) = fields;
    if (image != nullptr && fields > 0) ClaimImage();
  }
  TimeHistoryItemBuffer(const TimeHistoryItemBuffer&) = delete;
  TimeHistoryItemBuffer& operator=(const TimeHistoryItemBuffer&) = delete;
  ~TimeHistoryItemBuffer() {
    if (claimed_) image_->Unclaim(item_.unit);
  }
  void PutReal(int32_t field, double value) {
    if (static_cast<uint32_t>(field - 1) >= realFields_) return PutLongWay(field, false, value, 0);
    EncodeFloat(TimeHistoryStoredValue(value), out_ + 4 * (field - 1));
    set_ |= uint64_t(1) << (field - 1);
  }
  // Fields first .. first + n - 1 from values[0 .. n - 1]: what PutReal of each in turn does,
  // with the buffer's own state kept out of the loop (its stores may alias anything).
  void PutReals(int32_t first, const double* values, int n) {
    if (first < 1 || n < 1 || n > kFields || static_cast<uint32_t>(first - 1 + n) > realFields_) {
      for (int i = 0; i < n; ++i) PutReal(first + i, values[i]);
      return;
    }
    EncodeStoredValues(values, n, out_ + 4 * (first - 1));
    set_ |= (n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1) << (first - 1);
  }
  // True when fields 1 .. last are all real fields the buffer gathers: puts of them in any order
  // leave what a put of each in turn leaves, nothing ignored or refused.
  bool TakesReals(int32_t last) const { return last >= 1 && static_cast<uint32_t>(last) <= realFields_; }
  // Shorts as PutReals does reals.
  void PutShorts(int32_t first, const int16_t* values, int n) {
    if (first < 1 || n < 1 || n > kFields || static_cast<uint32_t>(first - 1 + n) > shortFields_) {
      for (int i = 0; i < n; ++i) PutShort(first + i, values[i]);
      return;
    }
    unsigned char* out = out_ + 2 * (first - 1);
    for (int i = 0; i < n; ++i) EncodeShort(values[i], out + 2 * i);
    set_ |= (n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1) << (first - 1);
  }
  void PutShort(int32_t field, int16_t value) {
    if (static_cast<uint32_t>(field - 1) >= shortFields_) return PutLongWay(field, true, 0.0, value);
    EncodeShort(value, out_ + 2 * (field - 1));
    set_ |= uint64_t(1) << (field - 1);
  }
  // The values go into the image the buffer was made with, else into `image` when one is given
  // (and to the file as runs when it cannot take them).
  void Write(TimeHistoryStepImage* image = nullptr) {
    if (claimed_) {
      // The values lie in the image's block already: they only need marking there.
      claimed_ = false;
      image_->Settle(item_.unit, item_.base + 1, set_);
      out_ = bytes_.data();
      set_ = 0;
      return;
    }
    WriteTo(image_ != nullptr ? image_ : image);
  }

 private:
  friend class TimeHistoryStepImage;
  static constexpr int32_t kFields = 64;
  // Inline: every item made with an image claims its records.
  void ClaimImage() {
    // Straight into the image only where Write would put the values there: records the puts
    // accept, a unit whose records hold the value.
    const int n = static_cast<int>(shorts_ ? shortFields_ : realFields_);
    const int64_t first = item_.base + 1, last = item_.base + item_.fields;
    if (first <= 0 || last > INT32_MAX || (shorts_ && item_.unit != UNIT_HISTORY_SHORT)) return;
    if (unsigned char* at = image_->Claim(state_, item_.unit, first, n, shorts_ ? 2 : 4, this)) {
      out_ = at;
      claimed_ = true;
    }
  }
  void PutLongWay(int32_t field, bool isShort, double real, int16_t state);
  void WriteTo(TimeHistoryStepImage* image);
  // The values put so far come back from the image's block into the buffer's own bytes.
  void TakeBack();
  CoreState& state_;
  TimeHistoryItemRecords item_;
  bool shorts_;
  bool claimed_ = false;  // out_ lies in the image's block
  // Fields 1 .. n of the kind are gathered (n 0 when the buffer holds none of that type).
  uint32_t realFields_ = 0, shortFields_ = 0;
  uint64_t set_ = 0;    // bit f - 1: field f gathered
  unsigned char* out_;  // field f's value at out_ + width * (f - 1)
  TimeHistoryStepImage* image_;
  std::array<unsigned char, 4 * kFields> bytes_;  // only the bytes of gathered fields are read
};

}  // namespace core
