// The fast ways of the writers into the step image (see HistoryWriters.h for the words): straight
// into a block that is on the step, at an item's planned place, or from values held two at a time.
// Each writes what the plain writer would, or writes nothing and says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "PlainWriter.h"
#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/ElementWork.h"
#include "hysteresis/Histories.h"
#include "solvercore/historyfields.h"
#include "solvercore/resultfiles.h"

namespace hyst {
namespace {

// Inline where every floor of every step asks it.
[[gnu::always_inline]] inline bool OutputStepOf(const HistoryOutputWindow& window, std::int32_t time) {
  if (window.outputSwitch != 1 || window.interval <= 0) return false;
  if (time < window.first || time > window.last) return false;
  // A whole number of intervals from the first output step (exactly what the quotient of the two
  // as reals being whole says, for times and intervals of 32 bits).
  return (static_cast<std::int64_t>(time) - window.first) % window.interval == 0;
}

// Fields 1 .. n of an item, and its 16-bit states 1 .. ns where it has some, straight into the
// step image's blocks where both are on the step already, nobody has claimed them and they hold
// all the item's records: what a writer's puts of them and its Write leave there (the same
// encoding, the same marks), without the writer. False, nothing written, where the writer must go
// its own way (a block to be set on the step, a claim held, a put it would ignore, refuse or
// write to the file).
// Inline always: most callers give n as a constant, and the encoding then folds to straight code.
[[gnu::always_inline]] inline bool WriteItemInStep(core::CoreState& core, std::int32_t time,
                                                   const HistoryOutputWindow& window, int kind, std::int32_t p,
                                                   const double* values, int n, const std::int16_t* states = nullptr,
                                                   int ns = 0) {
  core::TimeHistoryStepImage* const image = window.image;
  if (image == nullptr) return false;
  const core::TimeHistoryItemRecords reals =
      core::TimeHistoryRecordsOf(core, core::UNIT_HISTORY_REAL, kind, p, time, window.first, window.interval, image);
  unsigned char* const realsAt = image->HeldStepItem(reals, n, 4);
  if (realsAt == nullptr) return false;
  if (ns > 0) {
    const core::TimeHistoryItemRecords shorts = core::TimeHistoryRecordsOf(
        core, core::UNIT_HISTORY_SHORT, kind, p, time, window.first, window.interval, image);
    unsigned char* const shortsAt = image->HeldStepItem(shorts, ns, 2);
    if (shortsAt == nullptr) return false;
    for (int i = 0; i < ns; ++i) core::EncodeShort(states[i], shortsAt + 2 * i);
    image->MarkHeldRun(core::UNIT_HISTORY_SHORT, shorts.base, ns);
  }
  core::EncodeStoredValues(values, n, realsAt);
  image->MarkHeldRun(core::UNIT_HISTORY_REAL, reals.base, n);
  return true;
}

// The same, straight into the step where the fields may go.
[[gnu::always_inline]] inline void WriteItem(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                                             int kind, std::int32_t p, const double* values, int n,
                                             const std::int16_t* states = nullptr, int ns = 0) {
  if (!WriteItemInStep(core, time, window, kind, p, values, n, states, ns))
    WriteItemThroughWriter(core, time, window, kind, p, values, n, states, ns);
}

// An item's turn in the step image's plan (see TimeHistoryStepImage::Planned): where its values go
// at this output step, without a look-up, where the plan holds a place for it.
struct Turn {
  const core::TimeHistoryStepImage::PlannedItem* item = nullptr;
  std::uint64_t key = 0;
  // True when the plan holds the item's place: it has records of its own (an output number).
  bool Placed() const { return item != nullptr && item->reals.fields > 0; }
};

// The item's name in the plan: its kind and address, and the mode of a frame element's writes.
// One name per item for kinds below 256, modes 0 and 1 and parts of 16 bits (every element's
// address; a floor's number is checked by its caller).
[[maybe_unused]] std::uint64_t PlanKey(int kind, int item, int sub1, int sub2, int mode) {
  return static_cast<std::uint64_t>(static_cast<std::uint8_t>(kind)) |
         static_cast<std::uint64_t>(static_cast<std::uint8_t>(mode)) << 8 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(item)) << 16 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(sub1)) << 32 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(sub2)) << 48;
}
// The same name's parts from an element's address (of kind `kind`, its own or as the caller knows
// it) in fewer loads: its item and first sub-address as they lie side by side (both 16 bits, so
// each still has its own bits of the name).
[[gnu::always_inline]] inline std::uint64_t PlanKey(int kind, const ElementAddress& at, int mode) {
  std::uint32_t itemAndSub1;
  static_assert(offsetof(ElementAddress, sub1) == offsetof(ElementAddress, item) + 2);
  std::memcpy(&itemAndSub1, &at.item, sizeof itemAndSub1);
  return static_cast<std::uint64_t>(static_cast<std::uint8_t>(kind)) |
         static_cast<std::uint64_t>(static_cast<std::uint8_t>(mode)) << 8 |
         static_cast<std::uint64_t>(itemAndSub1) << 16 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(at.sub2)) << 48;
}

[[gnu::always_inline]] inline Turn TurnOf(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                                          std::uint64_t key) {
  Turn turn;
  turn.key = key;
  if (window.image != nullptr) turn.item = window.image->Planned(core, time, window.first, window.interval, key);
  return turn;
}

// Tells the plan the item's records at this step (none where it has no output number).
[[gnu::noinline]] inline void LearnItem(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                                        std::uint64_t key, int kind, std::int32_t p, bool states) {
  core::TimeHistoryStepImage* const image = window.image;
  if (p <= 0) {
    image->Learn(key, nullptr, nullptr);
    return;
  }
  const core::TimeHistoryItemRecords reals =
      core::TimeHistoryRecordsOf(core, core::UNIT_HISTORY_REAL, kind, p, time, window.first, window.interval, image);
  const core::TimeHistoryItemRecords shorts =
      states ? core::TimeHistoryRecordsOf(core, core::UNIT_HISTORY_SHORT, kind, p, time, window.first, window.interval,
                                          image)
             : core::TimeHistoryItemRecords{};
  image->Learn(key, &reals, states ? &shorts : nullptr);
}

// The item's output number, taught to the plan where it asks for it.
[[gnu::always_inline]] inline std::int32_t PositionOf(core::CoreState& core, std::int32_t time,
                                                      const HistoryOutputWindow& window, const Turn& turn, int kind,
                                                      int item, int sub1, int sub2, bool states) {
  const std::int32_t p = core::TimeHistoryItemPosition(core, kind, item, sub1, sub2);
  if (window.image != nullptr && window.image->Learning(turn.key)) LearnItem(core, time, window, turn.key, kind, p, states);
  return p;
}

// The turn in the plan of a floor, the building or the system, items with no sub-addresses and no
// states, and the output number where the plan holds no place for the item (0 where it does);
// false where the item has no output number: nothing is written. A number past 16 bits has no
// name in the plan: such an item goes without one.
[[gnu::always_inline]] inline bool ItemTurn(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                                            int kind, int item, Turn& turn, std::int32_t& p) {
  const bool named = item >= 0 && item <= 0xffff;
  if (named) turn = TurnOf(core, time, window, PlanKey(kind, item, 0, 0, 0));
  p = 0;
  if (!turn.Placed()) {
    p = PositionOf(core, time, window, turn, kind, item, 0, 0, false);
    if (p <= 0) return false;
  }
  return true;
}

// The output number of an item ItemTurn gave 0 for (the plan held its place), worked out where a
// block was not ready for that place after all.
[[gnu::always_inline]] inline std::int32_t ItemPosition(core::CoreState& core, int kind, int item, std::int32_t p) {
  return p != 0 ? p : core::TimeHistoryItemPosition(core, kind, item, 0, 0);
}

// Fields 1 .. n of an item, and its states 1 .. ns where it has some, straight into the step's
// blocks at its planned place: what WriteItemInStep does there (the same checks of the blocks and
// of the item's records, the same encoding and marks). False, nothing written, where the plan holds
// no place for it or a block is not ready for it: the caller goes the usual way.
[[gnu::always_inline]] inline bool WritePlanned(core::CoreState& core, const HistoryOutputWindow& window,
                                                const Turn& turn, const double* values, int n,
                                                const std::int16_t* states = nullptr, int ns = 0) {
  if (turn.item == nullptr) return false;
  core::TimeHistoryStepImage* const image = window.image;
  // The step's first item sets the blocks on the step as its writer's claims would (reals first).
  unsigned char* const realsAt = image->PlannedStepRunStarting(core, core::UNIT_HISTORY_REAL, turn.item->reals, n, 4);
  if (realsAt == nullptr) return false;
  if (ns > 0) {
    unsigned char* const shortsAt =
        image->PlannedStepRunStarting(core, core::UNIT_HISTORY_SHORT, turn.item->shorts, ns, 2);
    if (shortsAt == nullptr) return false;
    for (int i = 0; i < ns; ++i) core::EncodeShort(states[i], shortsAt + 2 * i);
    image->MarkPlanned(core::UNIT_HISTORY_SHORT, turn.item->shorts, 1, ns);
  }
  core::EncodeStoredValues(values, n, realsAt);
  image->MarkPlanned(core::UNIT_HISTORY_REAL, turn.item->reals, 1, n);
  return true;
}

// An item's values two at a time as they are gathered: fields 2k + 1 and 2k + 2 in pair k. Where
// the values stay in registers up to their stored forms, no vector load has to wait for values
// just stored one by one.
#if defined(__SSE2__)
using ValuePair = __m128d;
[[gnu::always_inline]] inline ValuePair MakePair(double first, double second) { return _mm_set_pd(second, first); }
[[gnu::always_inline]] inline void StorePairs(const ValuePair* pairs, int count, double* v) {
  for (int k = 0; k < count; ++k) _mm_storeu_pd(v + 2 * k, pairs[k]);
}
#else
struct ValuePair {
  double first, second;
};
inline ValuePair MakePair(double first, double second) { return {first, second}; }
inline void StorePairs(const ValuePair* pairs, int count, double* v) {
  for (int k = 0; k < count; ++k) {
    v[2 * k] = pairs[k].first;
    v[2 * k + 1] = pairs[k].second;
  }
}
#endif

// A spring's or frame element's 16-bit states 1 .. 5: the first two given, the rest 0 (none where
// `has` is false). Held as values, not laid out: stored one by one, they would keep a wide load of
// them waiting.
struct FirstTwoStates {
  bool has = false;
  std::int16_t first = 0, second = 0;
};

#if defined(__SSE2__)
// The stored forms of fields 1 .. n given as pairs (see WritePlannedPairs) at `at`: straight from
// the pairs where every value (both of every pair) is inside the range (a size of 1e10 or less;
// false for not a number), else through the values laid out in order. Inside the range a pair's
// stored forms are EncodeStoredValues' (a size below 1e-10 made +0 first, each lane converted as
// the single value is). Each pair's size is taken once, for its range test and its stored form
// both, and the stored forms go out as they are made: where a value lies outside the range, the
// values laid out in order then write all n fields over them.
template <int n>
[[gnu::always_inline]] inline void StoredPairsAt(const ValuePair (&pairs)[(n + 1) / 2], unsigned char* at) {
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff)), huge = _mm_set1_pd(1e10),
                tiny = _mm_set1_pd(1e-10);
  __m128d in = _mm_castsi128_pd(_mm_set1_epi64x(-1));
  for (int k = 0; k < (n + 1) / 2; ++k) {
    const __m128d size = _mm_and_pd(pairs[k], magnitude);
    in = _mm_and_pd(in, _mm_cmple_pd(size, huge));
    const __m128 stored = _mm_cvtpd_ps(_mm_andnot_pd(_mm_cmplt_pd(size, tiny), pairs[k]));
    if (2 * k + 1 < n)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 8 * k), _mm_castps_si128(stored));
    else
      _mm_store_ss(reinterpret_cast<float*>(at + 8 * k), stored);
  }
  if (_mm_movemask_pd(in) != 3) [[unlikely]] {
    double v[2 * ((n + 1) / 2)];
    StorePairs(pairs, (n + 1) / 2, v);
    core::EncodeStoredValues(v, n, at);
  }
}
#endif

// WritePlanned of fields 1 .. n given as pairs (an odd n leaves the last pair's second value
// unwritten; it must be inside the range, 0 say), stored straight from them where every value is
// inside the range, else through the values laid out in order.
template <int n>
[[gnu::always_inline]] inline bool WritePlannedPairs(core::CoreState& core, const HistoryOutputWindow& window,
                                                     const Turn& turn, const ValuePair (&pairs)[(n + 1) / 2],
                                                     FirstTwoStates states = {}) {
  constexpr int ns = 5;
#if defined(__SSE2__)
  if (turn.item == nullptr) return false;
  core::TimeHistoryStepImage* const image = window.image;
  unsigned char* const realsAt = image->PlannedStepRunStarting(core, core::UNIT_HISTORY_REAL, turn.item->reals, n, 4);
  if (realsAt == nullptr) return false;
  if (states.has) {
    unsigned char* const shortsAt =
        image->PlannedStepRunStarting(core, core::UNIT_HISTORY_SHORT, turn.item->shorts, ns, 2);
    if (shortsAt == nullptr) return false;
    core::EncodeShort(states.first, shortsAt);
    core::EncodeShort(states.second, shortsAt + 2);
    std::memset(shortsAt + 4, 0, 2 * (ns - 2));
    image->MarkPlanned(core::UNIT_HISTORY_SHORT, turn.item->shorts, 1, ns);
  }
  StoredPairsAt<n>(pairs, realsAt);
  image->MarkPlanned(core::UNIT_HISTORY_REAL, turn.item->reals, 1, n);
  return true;
#else
  double v[2 * ((n + 1) / 2)];
  StorePairs(pairs, (n + 1) / 2, v);
  const std::int16_t laid[ns] = {states.first, states.second, 0, 0, 0};
  return WritePlanned(core, window, turn, v, n, states.has ? laid : nullptr, states.has ? ns : 0);
#endif
}

// A floor element's fields 1 .. 30 as pairs, pair k holding fields 2k + 1 and 2k + 2; field 29 ends
// as the floor rotation, the last value put there.
static_assert(core::HISTORY_STOREY_X == 1 && core::HISTORY_STOREY_Y == 11 && core::HISTORY_STOREY_ROTATION == 21 &&
              core::HISTORY_STOREY_SHEAR == 5 && core::HISTORY_STOREY_STRAIN_ENERGY == 6 &&
              core::HISTORY_STOREY_TRANSFERRED_SHEAR == 7 && core::HISTORY_FLOOR_ELEMENT_FLOOR_ROTATION == 29 &&
              core::HISTORY_FLOOR_ELEMENT_FIELDS == 30);
[[gnu::always_inline]] inline void FloorElementPairs(const MultiShearWork& w, ValuePair (&pairs)[15]) {
  for (int j = 1; j <= 3; ++j) {
    ValuePair* const o = pairs + 5 * (j - 1);
    auto W = [&](int xSlot) { return w.W(WorkDirectionSlot(xSlot, j)); };
    o[0] = MakePair(W(RESULTANT_W_QUANTITIES), W(RESULTANT_W_QUANTITIES + 1));
    o[1] = MakePair(W(RESULTANT_W_QUANTITIES + 2), W(RESULTANT_W_QUANTITIES + 3));
    o[2] = MakePair(0.0, j <= 2 ? W(RESULTANT_W_FORCE_SUM) : 0.0);
    o[3] = j <= 2 ? MakePair(W(RESULTANT_W_ENERGY), W(RESULTANT_W_TRANSFERRED_FORCE)) : MakePair(0.0, 0.0);
    o[4] = MakePair(j == 3 ? w.W(RESULTANT_W_FLOOR_ROTATION) : 0.0, 0.0);
  }
}

// A floor element's fields where its planned place did not take them (`p` its output number, 0:
// not yet worked out): the same values gathered again from w, out of line so that the planned
// place's code keeps them in registers.
[[gnu::noinline]] inline void WriteFloorElementOtherwise(core::CoreState& core, std::int32_t time,
                                                         const HistoryOutputWindow& window, const ElementAddress& at,
                                                         std::int32_t p, const MultiShearWork& w) {
  constexpr int kind = core::TABLE_FLEL;
  auto position = [&]() {
    if (p == 0) p = core::TimeHistoryItemPosition(core, kind, at.item, at.sub1, at.sub2);
    return p;
  };
  ValuePair pairs[15];
  FloorElementPairs(w, pairs);
  double v[30];
  StorePairs(pairs, 15, v);
  if (WriteItemInStep(core, time, window, kind, position(), v, 30)) return;
  HistoryWriter h{core, window, time, kind, position()};
  if (h.Takes(30)) {
    h.Reals(1, v, 30);
  } else {
    // One by one, in the order a refusal sees them (field 29 first as 0, last as the floor rotation).
    for (int o = 0; o < 30; o += 10) {
      for (int f = o + 1; f <= o + 4; ++f) h.Real(f, v[f - 1]);
      for (int f = o + 6; f <= o + 8; ++f) h.Real(f, v[f - 1]);
      h.Real(o + 5, 0.0);
      h.Real(o + 9, 0.0);
      h.Real(o + 10, 0.0);
    }
    h.Real(29, v[28]);
  }
  h.Write();
}

}  // namespace
}  // namespace hyst
