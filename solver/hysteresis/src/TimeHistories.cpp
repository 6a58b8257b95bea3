// Per-step maxima with their times, and the time histories written at the output steps.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ElementStore.h"
#include "hysteresis/ElementUpdate.h"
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
}  // namespace

bool IsOutputStep(const HistoryOutputWindow& window, std::int32_t time) { return OutputStepOf(window, time); }

namespace {

bool IsSpringKind(int kind) {
  return (kind >= core::TABLE_MUSS_SPRING && kind <= core::TABLE_ROCK) || kind == core::TABLE_VERT;
}

// The item's records at this output step are worked out once for all its fields, and its values
// go out together when the writer is done (Write). Most kinds have no 16-bit states: their
// records are worked out only when one is put.
struct HistoryWriter {
  // `claim`: the values go straight into the step image's block. An item that writes again
  // records the step holds already gathers them instead and hands them over at Write (the same
  // bytes; the claim would only be refused).
  HistoryWriter(core::CoreState& c, const HistoryOutputWindow& window, std::int32_t time, int kind, std::int32_t p,
                bool claim = true)
      : core(c),
        window(window),
        time(time),
        kind(kind),
        p(p),
        reals(c,
              core::TimeHistoryRecordsOf(c, core::UNIT_HISTORY_REAL, kind, p, time, window.first, window.interval,
                                         window.image),
              false, claim ? window.image : nullptr) {}
  core::CoreState& core;
  const HistoryOutputWindow& window;
  std::int32_t time;
  int kind;
  std::int32_t p;
  core::TimeHistoryItemBuffer reals;
  std::optional<core::TimeHistoryItemBuffer> shorts;
  void Real(int field, double value) { reals.PutReal(field, value); }
  // Fields first .. first + n - 1 at once.
  void Reals(int first, const double* values, int n) { reals.PutReals(first, values, n); }
  // True when fields 1 .. last are all gathered: they may then be put in any order.
  bool Takes(int last) const { return reals.TakesReals(last); }
  void Short(int field, std::int16_t value) { Shorts().PutShort(field, value); }
  void Shorts(int first, const std::int16_t* values, int n) { Shorts().PutShorts(first, values, n); }
  core::TimeHistoryItemBuffer& Shorts() {
    if (!shorts)
      shorts.emplace(core,
                     core::TimeHistoryRecordsOf(core, core::UNIT_HISTORY_SHORT, kind, p, time, window.first,
                                                window.interval, window.image),
                     true, window.image);
    return *shorts;
  }
  void Write() {
    if (shorts) shorts->Write();
    reals.Write(window.image);
  }
};

// A frame element's output load (field 20) straight into the step image's block when that block
// is on the step already: what the writer's one put and Write would leave, without the writer.
// False, nothing written, where the writer must go its own way (a put it would ignore, refuse or
// write to the file, or a block to be set on the step).
bool WriteOutputLoadInStep(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                           std::int32_t p, double value) {
  constexpr int kField = 20;
  const core::TimeHistoryItemRecords r = core::TimeHistoryRecordsOf(
      core, core::UNIT_HISTORY_REAL, core::TABLE_FREL, p, time, window.first, window.interval, window.image);
  if (r.fields < kField || r.fields > 64 || r.base + 1 <= 0 ||
      r.base + r.fields > std::numeric_limits<std::int32_t>::max())
    return false;
  unsigned char bytes[4];
  core::EncodeFloat(core::TimeHistoryStoredValue(value), bytes);
  return window.image->PutHeldStepReal(core::UNIT_HISTORY_REAL, r.base + kField, bytes);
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

// Fields 1 .. n of an item (after its states 1 .. ns where it has some) through a writer: one put
// of each run is the puts of each in turn. Out of line: the step's block takes most items.
[[gnu::noinline]] void WriteItemThroughWriter(core::CoreState& core, std::int32_t time,
                                              const HistoryOutputWindow& window, int kind, std::int32_t p,
                                              const double* values, int n, const std::int16_t* states, int ns) {
  HistoryWriter h{core, window, time, kind, p};
  if (ns > 0) h.Shorts(1, states, ns);
  h.Reals(1, values, n);
  h.Write();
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
std::uint64_t PlanKey(int kind, int item, int sub1, int sub2, int mode) {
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
[[gnu::noinline]] void LearnItem(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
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

}  // namespace

namespace {
// An element's maxima (unit 33) and their times (unit 32): straight in the columns of the units'
// copies, through the record store where the element's fields are not all held.
struct MaximaKeeper {
  MaximaKeeper(const detail::Fields& el, std::int32_t time)
      : el(el), time(time), maxima(el.ColumnOf<double>(33)), times(el.ColumnOf<std::int32_t>(32)) {}
  const detail::Fields& el;
  std::int32_t time;
  detail::Fields::Column<double> maxima;
  detail::Fields::Column<std::int32_t> times;
  void Keep(int fieldMax, int fieldTime, double value) const {
    if (maxima.Has(fieldMax) && times.Has(fieldTime)) {
      double& kept = maxima(fieldMax);
      if (std::fabs(kept) < std::fabs(value)) {
        kept = std::fabs(value);
        times(fieldTime) = time;
      }
      return;
    }
    KeepThroughStore(fieldMax, fieldTime, value);
  }
  [[gnu::noinline]] void KeepThroughStore(int fieldMax, int fieldTime, double value) const {
    if (std::fabs(el.Rv(33, fieldMax)) < std::fabs(value)) {
      el.PutR(33, fieldMax, std::fabs(value));
      el.PutL(fieldTime, time);
    }
  }
};

// The same where the caller has made sure every field kept lies in the columns: nothing of it
// reaches the record store, so it stays in registers.
struct HeldMaxima {
  detail::Fields::Column<double> maxima;
  detail::Fields::Column<std::int32_t> times;
  std::int32_t time;
  void Keep(int fieldMax, int fieldTime, double value) const {
    double& kept = maxima(fieldMax);
    if (std::fabs(kept) < std::fabs(value)) {
      kept = std::fabs(value);
      times(fieldTime) = time;
    }
  }
  // Fields f and f + 1 (their times the same fields) kept as Keep keeps each: the sizes of both
  // compared at once (the same ordered comparison in each lane, false where either is not a
  // number), and nothing stored where neither grew. For neighbouring values, as a floor element's:
  // two values gathered from apart cost more than the compare saves.
  void KeepTwo(int f, double first, double second) const {
#if defined(__SSE2__)
    KeepPair(f, _mm_set_pd(second, first));
#else
    Keep(f, f, first);
    Keep(f + 1, f + 1, second);
#endif
  }
#if defined(__SSE2__)
  // KeepTwo of the values in a pair's lanes (fields f, f + 1).
  void KeepPair(int f, __m128d values) const {
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    double& kept0 = maxima(f);
    double& kept1 = maxima(f + 1);
    const __m128d size = _mm_and_pd(values, magnitude);
    const __m128d keptSize = _mm_and_pd(_mm_set_pd(kept1, kept0), magnitude);
    const int grew = _mm_movemask_pd(_mm_cmplt_pd(keptSize, size));
    if (grew == 0) [[likely]]
      return;
    if ((grew & 1) != 0) {
      kept0 = _mm_cvtsd_f64(size);
      times(f) = time;
    }
    if ((grew & 2) != 0) {
      kept1 = _mm_cvtsd_f64(_mm_unpackhi_pd(size, size));
      times(f + 1) = time;
    }
  }
#endif
};
}  // namespace

void UpdateResponseMaxima(core::CoreState& core, int kind, std::int32_t time, int item, int sub1, int sub2,
                          std::initializer_list<std::pair<int, double>> fieldValues) {
  const detail::Fields el = detail::At(core, kind, item, sub1, sub2);
  const MaximaKeeper keeper(el, time);
  for (const auto& [field, value] : fieldValues) keeper.Keep(field, field, value);
}

void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const ElementAddress& at, int mode,
                         const HysteresisState& s, const MultiShearWork& w) {
  UpdateElementMaxima(core, time, detail::At(core, at), mode, s, w);
}

namespace {
// The last maxima and time fields an element of the kind keeps (0 when it keeps none).
std::pair<int, int> LastMaximaFields(int kind, int mode) {
  switch (kind) {
    case core::TABLE_BUILDING: return {64, 64};
    case core::TABLE_FLEL: return {54, 54};
    case core::TABLE_MUSS:
    case core::TABLE_BMSS: return {25, 15};
    case core::TABLE_FREL: return mode == 0 ? std::pair{44, 14} : mode == 1 ? std::pair{10, 10} : std::pair{0, 0};
    case core::TABLE_FRMA: return {4, 4};
    default: return IsSpringKind(kind) ? std::pair{5, 5} : std::pair{0, 0};
  }
}

// The maxima of an element whose kind keeps some (LastMaximaFields not 0), each field in the
// order of the kind's list.
template <typename Keeper>
[[gnu::always_inline]] inline void KeepElementMaxima(const Keeper& keeper, int kind, int mode, bool relative,
                                                     const HysteresisState& s, const MultiShearWork& w) {
  // Inline wherever used: out of line, each field's keep is a call.
  auto keep = [&](int field, int timeField, double value)
                  __attribute__((always_inline)) { keeper.Keep(field, timeField, value); };
  auto same = [&](int field, double value) __attribute__((always_inline)) { keep(field, field, value); };
  switch (kind) {
    case core::TABLE_BUILDING:
      for (int j = 1; j <= 3; ++j) {
        const int o = 5 * (j - 1), ww = 20 * (j - 1);
        for (int q = 0; q < 4; ++q) same(51 + o + q, w.W(6 + ww + q));
        if (j <= 2) {
          same(8 + 10 * (j - 1), w.W(11 + ww));
          same(38 + 10 * (j - 1), w.W(16 + ww));
        }
      }
      return;
    case core::TABLE_FLEL:
      if constexpr (std::is_same_v<Keeper, HeldMaxima>) {
        // Every field in the columns: neighbouring fields two at a time (each field is its own, so
        // the order does not matter).
        for (int j = 1; j <= 3; ++j) {
          const int o = 20 * (j - 1);
          keeper.KeepTwo(1 + o, w.W(1 + o), w.W(2 + o));
          keeper.KeepTwo(3 + o, w.W(3 + o), w.W(4 + o));
          keeper.KeepTwo(6 + o, w.W(6 + o), w.W(7 + o));
          keeper.KeepTwo(8 + o, w.W(8 + o), w.W(9 + o));
          if (j <= 2) {
            keeper.KeepTwo(11 + o, w.W(11 + o), w.W(12 + o));
            same(13 + o, w.W(13 + o));
          }
        }
        same(54, w.W(54));
        return;
      }
      for (int j = 1; j <= 3; ++j) {
        const int o = 20 * (j - 1);
        for (int q = 0; q < 4; ++q) {
          same(1 + o + q, w.W(1 + o + q));
          same(6 + o + q, w.W(6 + o + q));
        }
        if (j <= 2)
          for (int q = 0; q < 3; ++q) same(11 + o + q, w.W(11 + o + q));
      }
      same(54, w.W(54));
      return;
    case core::TABLE_MUSS:
    case core::TABLE_BMSS:
      for (int j = 1; j <= 2; ++j) {
        const int m = 20 * (j - 1), t = 10 * (j - 1), ww = 20 * (j - 1);
        keep(m + 1, t + 1, w.W(31 + ww));
        for (int n = 2; n <= 4; ++n) keep(m + n, t + n, relative ? w.W(30 + n + ww) : w.W(25 + n + ww));
        keep(m + 5, t + 5, w.W(35 + ww));
      }
      return;
    case core::TABLE_FRMA:
      for (int j = 1; j <= 4; ++j) same(j, detail::SlotQuantity(relative, s, j));
      return;
    case core::TABLE_FREL:
      if (mode == 1) {
        same(10, s.R(kFramePassForce));
        return;
      }
      break;  // mode 0: a spring's maxima and its own
    default: break;
  }
  // The springs, and a frame element in mode 0.
  for (int j = 1; j <= 4; ++j) same(j, detail::SlotQuantity(relative, s, j));
  same(5, s.R(kForce));
  if (kind == core::TABLE_FREL) {
    keep(41, 11, s.R(kAbsoluteAcceleration) - s.R(kRelativeAcceleration) + s.R(kDeformationAcceleration));
    keep(42, 12, s.R(kDeformationAcceleration));
    keep(43, 13, s.R(kDeformationVelocity));
    keep(44, 14, s.R(kDeformation));
  }
}

// kKind, when not 0, is the element's kind, known to the compiler (the kinds of which a building
// has one or more per storey): the tests of the kind then fold away.
template <int kKind>
void UpdateElementMaximaOf(core::CoreState& core, std::int32_t time, const detail::Fields& el, int mode,
                           const HysteresisState& s, const MultiShearWork& w) {
  const int kind = kKind != 0 ? kKind : el.at.kind;
  const auto [lastMax, lastTime] = LastMaximaFields(kind, mode);
  if (lastMax == 0) return;  // the kind keeps no maxima
  const bool relative = core.options(66) == 1;
  // The columns as the element was located (with its kind's spans, as the step driver locates most):
  // where every field the kind keeps lies in them, no keep needs to ask.
  const HeldMaxima located{el.LocatedColumnOf<double>(33), el.LocatedColumnOf<std::int32_t>(32), time};
  if (located.maxima.fields >= lastMax && located.times.fields >= lastTime) {
    KeepElementMaxima(located, kind, mode, relative, s, w);
    return;
  }
  const HeldMaxima held{el.ColumnOf<double>(33), el.ColumnOf<std::int32_t>(32), time};
  if (held.maxima.Has(lastMax) && held.times.Has(lastTime)) KeepElementMaxima(held, kind, mode, relative, s, w);
  else KeepElementMaxima(MaximaKeeper(el, time), kind, mode, relative, s, w);
}
}  // namespace

KeptMaxima KeepMaxima(const detail::Fields& el) {
  // Mode 0 reaches the last fields of every mode.
  const auto [lastMax, lastTime] = LastMaximaFields(el.at.kind, 0);
  const KeptMaxima located{el.LocatedColumnOf<double>(33), el.LocatedColumnOf<std::int32_t>(32)};
  if (lastMax == 0 || located.maxima.fields < lastMax || located.times.fields < lastTime) return {};
  return located;
}

template <int kKind>
void UpdateKeptMaxima(core::CoreState& core, std::int32_t time, const detail::Fields& el, const KeptMaxima& kept,
                      int mode, const HysteresisState& s, const MultiShearWork& w) {
  if (kept.maxima.first == nullptr) {
    UpdateElementMaximaOf<kKind>(core, time, el, mode, s, w);
    return;
  }
  KeepElementMaxima(HeldMaxima{kept.maxima, kept.times, time}, kKind, mode, core.options(66) == 1, s, w);
}
template void UpdateKeptMaxima<core::TABLE_FRMA>(core::CoreState&, std::int32_t, const detail::Fields&,
                                                 const KeptMaxima&, int, const HysteresisState&, const MultiShearWork&);
template void UpdateKeptMaxima<core::TABLE_FREL>(core::CoreState&, std::int32_t, const detail::Fields&,
                                                 const KeptMaxima&, int, const HysteresisState&, const MultiShearWork&);
template void UpdateKeptMaxima<core::TABLE_FLEL>(core::CoreState&, std::int32_t, const detail::Fields&,
                                                 const KeptMaxima&, int, const HysteresisState&, const MultiShearWork&);

void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const detail::Fields& el, int mode,
                         const HysteresisState& s, const MultiShearWork& w) {
  switch (el.at.kind) {
    case core::TABLE_FLEL: UpdateElementMaximaOf<core::TABLE_FLEL>(core, time, el, mode, s, w); return;
    case core::TABLE_FRMA: UpdateElementMaximaOf<core::TABLE_FRMA>(core, time, el, mode, s, w); return;
    case core::TABLE_FREL: UpdateElementMaximaOf<core::TABLE_FREL>(core, time, el, mode, s, w); return;
    default: UpdateElementMaximaOf<0>(core, time, el, mode, s, w); return;
  }
}

void WriteElementHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                           const ElementAddress& at, int mode, const HysteresisState& s, const MultiShearWork& w) {
  if (IsOutputStep(window, time)) WriteOutputStepHistories(core, time, window, at, mode, s, w);
}

namespace {
// A floor element's fields 1 .. 30 as pairs; field 29 ends as W(54), the last value put there.
[[gnu::always_inline]] inline void FloorElementPairs(const MultiShearWork& w, ValuePair (&pairs)[15]) {
  for (int j = 1; j <= 3; ++j) {
    ValuePair* const o = pairs + 5 * (j - 1);
    const int ww = 20 * (j - 1);
    o[0] = MakePair(w.W(1 + ww), w.W(2 + ww));
    o[1] = MakePair(w.W(3 + ww), w.W(4 + ww));
    o[2] = MakePair(0.0, j <= 2 ? w.W(11 + ww) : 0.0);
    o[3] = j <= 2 ? MakePair(w.W(19 + ww), w.W(13 + ww)) : MakePair(0.0, 0.0);
    o[4] = MakePair(j == 3 ? w.W(54) : 0.0, 0.0);
  }
}

// A floor element's fields where its planned place did not take them (`p` its output number, 0:
// not yet worked out): the same values gathered again from w, out of line so that the planned
// place's code keeps them in registers.
[[gnu::noinline]] void WriteFloorElementOtherwise(core::CoreState& core, std::int32_t time,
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
    // One by one, in the order a refusal sees them (field 29 first as 0, last as W(54)).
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

// kKind, when not 0, is the element's kind and kMode, when not -1, the mode, both known to the
// compiler (the kinds a frame or floor pass writes element by element): the tests of them fold away.
// `chain` (a level or a frame element, in a run of items of its kind and mode) says whether the item
// before went straight to its planned place at this step, nothing having used the image since: the
// item then takes the next place without the plan's checks (NextPlannedRun, NextPlannedItem for a
// frame element's states and values), and tells the next one whether it went straight.
template <int kKind, int kMode>
[[gnu::always_inline]] inline void WriteOutputStepHistoriesOf(core::CoreState& core, std::int32_t time,
                                                              const HistoryOutputWindow& window,
                                                              const ElementAddress& at, int givenMode,
                                                              const HysteresisState& s, const MultiShearWork& w,
                                                              HistoryChain* chain = nullptr) {
  const int kind = kKind != 0 ? kKind : at.kind;
  const int mode = kMode >= 0 ? kMode : givenMode;
  const bool written = kind == core::TABLE_FLEL || kind == core::TABLE_MUSS || kind == core::TABLE_BMSS ||
                       (kind >= core::TABLE_FLTO && kind <= core::TABLE_ROCK) || kind == core::TABLE_FRMA ||
                       kind == core::TABLE_FREL || kind == core::TABLE_VERT;
  if (!written) return;
  // Only the output load (mode 1) of a frame element writes, besides its own pass (mode 0).
  if (kind == core::TABLE_FREL && mode != 0 && mode != 1) return;
  const bool relative = core.options(66) == 1;
  // The four quantities of a spring's or frame element's slot (SlotQuantity 1 .. 4).
  auto slot = [&](ValuePair* o) {
    o[0] = MakePair(s.R(kAbsoluteAcceleration), relative ? s.R(kRelativeAcceleration) : s.R(kRockingAcceleration));
    o[1] = relative ? MakePair(s.R(kRelativeVelocity), s.R(kRelativeDeformation))
                    : MakePair(s.R(kRockingVelocity), s.R(kRockingDeformation));
  };
  // A spring's or a frame element's fields 1 .. 20 (mode 0) as pairs.
  auto springPairs = [&](ValuePair* pairs) {
    slot(pairs);
    pairs[2] = MakePair(s.R(kDeformationAcceleration), s.R(kDeformationVelocity));
    pairs[3] = MakePair(s.R(kDeformation), s.R(kForce));
    pairs[4] = MakePair(s.R(kEnergy), s.R(kTangentStiffness));
    pairs[5] = MakePair(s.R(kOriginDeformation), s.R(kOriginForce));
    for (int k = 6; k < 10; ++k) pairs[k] = MakePair(0.0, 0.0);  // fields 13 .. 20
  };
  constexpr bool kChained = kKind == core::TABLE_FRMA || kKind == core::TABLE_FREL;
  if constexpr (kChained) {
    if (chain != nullptr && chain->straight) {
      core::TimeHistoryStepImage* const image = window.image;
      if constexpr (kKind == core::TABLE_FRMA) {
        if (const auto* const run = image->NextPlannedRun(PlanKey(kind, at, mode), 5)) {
          ValuePair pairs[3];
          slot(pairs);
          pairs[2] = MakePair(0.0, 0.0);
          StoredPairsAt<5>(pairs, image->NextPlannedAt(*run));
          image->MarkPlanned(core::UNIT_HISTORY_REAL, *run, 1, 5);
          return;
        }
      } else if constexpr (kMode == 0) {
        // Its states first, then its reals, as WritePlannedPairs puts them.
        if (const auto* const item = image->NextPlannedItem(PlanKey(kind, at, mode), 20, 5)) {
          unsigned char* const shortsAt = image->NextPlannedShortsAt(item->shorts);
          core::EncodeShort(s.I(kTransitionLevel), shortsAt);
          core::EncodeShort(s.I(kBranchCode), shortsAt + 2);
          std::memset(shortsAt + 4, 0, 2 * (5 - 2));
          image->MarkPlanned(core::UNIT_HISTORY_SHORT, item->shorts, 1, 5);
          ValuePair pairs[10];
          springPairs(pairs);
          StoredPairsAt<20>(pairs, image->NextPlannedAt(item->reals));
          image->MarkPlanned(core::UNIT_HISTORY_REAL, item->reals, 1, 20);
          return;
        }
      } else {
        constexpr int kField = 20;
        if (const auto* const run = image->NextPlannedRun(PlanKey(kind, at, mode), kField)) {
          core::EncodeFloat(core::TimeHistoryStoredValue(s.R(kFramePassForce)),
                            image->NextPlannedAt(*run) + 4 * (kField - 1));
          image->MarkPlanned(core::UNIT_HISTORY_REAL, *run, kField, 1);
          return;
        }
      }
    }
    // The usual way; it says at its planned place whether the item went straight.
    if (chain != nullptr) chain->straight = false;
  }
  const Turn turn = TurnOf(core, time, window, PlanKey(kind, at, mode));
  // The output number where the plan holds no place for the item (an item without one writes
  // nothing); worked out later where a block is not ready for the planned place.
  std::int32_t p = 0;
  if (!turn.Placed()) [[unlikely]] {
    const bool hasStates = IsSpringKind(kind) || (kind == core::TABLE_FREL && mode == 0);
    p = PositionOf(core, time, window, turn, kind, at.item, at.sub1, at.sub2, hasStates);
    if (p <= 0) return;
  }
  auto position = [&]() {
    if (p == 0) p = core::TimeHistoryItemPosition(core, kind, at.item, at.sub1, at.sub2);
    return p;
  };
  double v[30];
  if (kind == core::TABLE_FLEL) {
    ValuePair pairs[15];
    FloorElementPairs(w, pairs);
    // All 30 taken (straight or by the writer): the order of the puts does not matter.
    if (WritePlannedPairs<30>(core, window, turn, pairs)) return;
    WriteFloorElementOtherwise(core, time, window, at, p, w);
    return;
  }
  if (kind == core::TABLE_FREL && mode == 1) {
    // The output load writes the element's field 20, which its own pass has mostly written in
    // this step already: straight into the block where it is on the step, else through a writer
    // that gathers nothing into the block.
    constexpr int kField = 20;
    const double load = s.R(kFramePassForce);
    if (turn.item != nullptr) {
      core::TimeHistoryStepImage* const image = window.image;
      if (unsigned char* const at20 = image->PlannedStepRun(core::UNIT_HISTORY_REAL, turn.item->reals, kField, 4)) {
        core::EncodeFloat(core::TimeHistoryStoredValue(load), at20 + 4 * (kField - 1));
        image->MarkPlanned(core::UNIT_HISTORY_REAL, turn.item->reals, kField, 1);
        if (kChained && chain != nullptr) chain->straight = true;
        return;
      }
    }
    if (window.image != nullptr && WriteOutputLoadInStep(core, time, window, position(), load)) return;
    HistoryWriter h{core, window, time, kind, position(), false};
    h.Real(kField, load);
    h.Write();
    return;
  }
  // The rest put fields 1 .. n in order (and states 1 .. 5 first where they have them), n and the
  // states' count as constants in each call.
  if (kind == core::TABLE_MUSS || kind == core::TABLE_BMSS) {
    ValuePair pairs[10];
    for (int j = 1; j <= 2; ++j) {
      ValuePair* const o = pairs + 5 * (j - 1);
      const int ww = 20 * (j - 1);
      // W(31), then W(32 .. 34) relative or W(27 .. 29), W(32 .. 35), W(26) and W(21).
      o[0] = MakePair(w.W(31 + ww), relative ? w.W(32 + ww) : w.W(27 + ww));
      o[1] = relative ? MakePair(w.W(33 + ww), w.W(34 + ww)) : MakePair(w.W(28 + ww), w.W(29 + ww));
      o[2] = MakePair(w.W(32 + ww), w.W(33 + ww));
      o[3] = MakePair(w.W(34 + ww), w.W(35 + ww));
      o[4] = MakePair(w.W(26 + ww), w.W(21 + ww));
    }
    if (WritePlannedPairs<20>(core, window, turn, pairs)) return;
    StorePairs(pairs, 10, v);
    WriteItem(core, time, window, kind, position(), v, 20);
  } else if (kind == core::TABLE_FRMA) {
    ValuePair pairs[3];
    slot(pairs);
    pairs[2] = MakePair(0.0, 0.0);  // field 5, and nothing
    if (WritePlannedPairs<5>(core, window, turn, pairs)) {
      if (kChained && chain != nullptr) chain->straight = true;
      return;
    }
    StorePairs(pairs, 3, v);
    WriteItem(core, time, window, kind, position(), v, 5);
  } else {
    ValuePair pairs[10];
    springPairs(pairs);
    if (WritePlannedPairs<20>(core, window, turn, pairs, {true, s.I(kTransitionLevel), s.I(kBranchCode)})) {
      if (kChained && chain != nullptr) chain->straight = true;
      return;
    }
    StorePairs(pairs, 10, v);
    const std::int16_t states[5] = {s.I(kTransitionLevel), s.I(kBranchCode), 0, 0, 0};
    WriteItem(core, time, window, kind, position(), v, 20, states, 5);
  }
}

}  // namespace

void WriteOutputStepHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                              const ElementAddress& at, int mode, const HysteresisState& s, const MultiShearWork& w) {
  WriteOutputStepHistoriesOf<0, -1>(core, time, window, at, mode, s, w);
}

template <int kKind, int kMode>
void WriteOutputStepHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                              const ElementAddress& at, const HysteresisState& s, const MultiShearWork& w) {
  WriteOutputStepHistoriesOf<kKind, kMode>(core, time, window, at, kMode, s, w);
}

template <int kKind, int kMode>
void WriteOutputStepHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                              const ElementAddress& at, const HysteresisState& s, const MultiShearWork& w,
                              HistoryChain& chain) {
  WriteOutputStepHistoriesOf<kKind, kMode>(core, time, window, at, kMode, s, w, &chain);
}
template void WriteOutputStepHistories<core::TABLE_FRMA, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&, HistoryChain&);
template void WriteOutputStepHistories<core::TABLE_FREL, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&, HistoryChain&);
template void WriteOutputStepHistories<core::TABLE_FREL, 1>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&, HistoryChain&);
template void WriteOutputStepHistories<core::TABLE_FRMA, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&);
template void WriteOutputStepHistories<core::TABLE_FREL, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&);
template void WriteOutputStepHistories<core::TABLE_FREL, 1>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&);
template void WriteOutputStepHistories<core::TABLE_FLEL, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&);

namespace {
// The resultant of the two directions, v[15 + k] = sqrt(v[k]^2 + v[5 + k]^2) for k = 0 .. 3, two
// at a time: each lane multiplies, adds and takes the root as the one-value expression does (no
// contraction into a fused multiply-add on this target), and a sum of squares is never negative,
// so the library's root would set nothing aside from the value either.
void Resultants(double* v) {
#if defined(__SSE2__)
  for (int k = 0; k < 4; k += 2) {
    const __m128d x = _mm_loadu_pd(v + k), y = _mm_loadu_pd(v + 5 + k);
    _mm_storeu_pd(v + 15 + k, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y))));
  }
#else
  for (int k = 0; k < 4; ++k) v[15 + k] = std::sqrt(v[k] * v[k] + v[5 + k] * v[5 + k]);
#endif
}

// The four quantities of a freedom the floors' and the building's histories show: V1, then V2..V4
// or V5..V7; 0 outside a vector. The vectors' bounds are loaded once for all the step's floors.
struct FreedomQuantities {
  FreedomQuantities(const core::CoreState& core, const ResponseVectors& vectors)
      : FreedomQuantities(vectors, core.options(66) == 1) {}
  FreedomQuantities(const ResponseVectors& vectors, bool relative)
      : from{detail::VectorValues(vectors.v[0]), detail::VectorValues(vectors.v[relative ? 4 : 1]),
             detail::VectorValues(vectors.v[relative ? 5 : 2]), detail::VectorValues(vectors.v[relative ? 6 : 3])} {}
  detail::VectorValues from[4];
  void Read(int dof, double* q) const {
    for (int k = 0; k < 4; ++k) q[k] = dof > 0 ? from[k](dof) : 0.0;
  }
};

// The histories of the building with its maxima (`building`, its fields). `p` is its output
// number, or 0 where its turn in the plan holds its place (worked out only where a block is not
// ready for it).
void WriteBuildingHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                            std::int32_t p, const Turn& turn, const ResponseVectors& vectors,
                            const detail::Fields& building) {
  constexpr int kind = core::TABLE_BUILDING, item = 1;
  const core::DofGroups& g = core.dofs;
  const FreedomQuantities quantities(core, vectors);
  // The fifth values are the building's maxima. The fields follow one another: they are laid out
  // in order and go to the buffer at once.
  double v[30];
  for (int c = 1; c <= 3; ++c) {
    const int group = 3 + c;
    const int dof = g.count[static_cast<std::size_t>(group)] < 1 ? 0 : g.first[static_cast<std::size_t>(group)];
    double* q = v + 5 * (c - 1);  // fields 5c - 4 .. 5c
    quantities.Read(dof, q);
    q[4] = dof > 0 && c <= 2 ? building.Rv(33, c == 1 ? 75 : 80) : 0.0;
  }
  Resultants(v);
  v[19] = 0.0;
  for (int k = 1; k <= 2; ++k) {
    const int group = 6 + k;
    const bool present = g.count[static_cast<std::size_t>(group)] == 1;
    double* r = v + 20 + 5 * (k - 1);  // fields 21 .. 25 and 26 .. 30
    quantities.Read(present ? g.first[static_cast<std::size_t>(group)] : 0, r);
    r[4] = present ? building.Rv(33, 85 + k) : 0.0;
  }
  if (WritePlanned(core, window, turn, v, 30)) return;
  WriteItem(core, time, window, kind, ItemPosition(core, kind, item, p), v, 30);
}

// The histories of floors first .. last at an output step, one after another as their writers
// would come one by one.
void WriteFloorsAt(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int first, int last,
                   const ResponseVectors& vectors) {
  constexpr int kind = core::TABLE_FLOR;
  const core::DofGroups& g = core.dofs;
  const FreedomQuantities quantities(core, vectors);
  // A floor's freedom in each direction is the floor's place in that direction's group; none
  // where the group is empty.
  bool present[3];
  int before[3];
  for (int c = 0; c < 3; ++c) {
    present[c] = g.count[static_cast<std::size_t>(c + 1)] >= 1;
    before[c] = g.first[static_cast<std::size_t>(c + 1)] - 1;
  }
  // Where every floor's freedom of a group lies in all four vectors (the usual case), the values
  // are read with no test of each, kept in registers and stored straight from them (see
  // WritePlannedPairs): a vector load of values just stored one by one waits for the stores to land.
  bool inside = false;
#if defined(__SSE2__)
  inside = window.image != nullptr;
  for (int c = 0; c < 3 && inside; ++c)
    for (int k = 0; k < 4 && present[c]; ++k)
      inside = std::int64_t{first} + before[c] >= 1 &&
               std::int64_t{last} + before[c] <= static_cast<std::int64_t>(quantities.from[k].size);
#endif
  // True while the floor before went straight to its planned place at this step: the next one
  // then finds its place with no test of the step or the block (see NextPlannedRun).
  bool straight = false;
#if defined(__SSE2__)
  // One floor whose freedoms lie in all four vectors; `xAlone` true (known to the compiler) where
  // only the X group is present, so that the absent groups' zeros fold into what they give.
  auto insideFloor = [&](int item, auto xAlone) __attribute__((always_inline)) {
    constexpr bool kXAlone = decltype(xAlone)::value;
    double v[20];
    {
      // Quantities 1, 2 and 3, 4 of each group's freedom; 0 for an absent group.
      __m128d pairs[6];
      for (int c = 0; c < 3; ++c) {
        if (kXAlone ? c > 0 : !present[c]) {
          pairs[2 * c] = pairs[2 * c + 1] = _mm_setzero_pd();
          continue;
        }
        const std::size_t i = static_cast<std::size_t>(item + before[c] - 1);
        pairs[2 * c] = _mm_set_pd(quantities.from[1].first[i], quantities.from[0].first[i]);
        pairs[2 * c + 1] = _mm_set_pd(quantities.from[3].first[i], quantities.from[2].first[i]);
      }
      // The resultants as Resultants works them out; fields 5, 10, 15 and 20 are 0.
      const __m128d r01 = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(pairs[0], pairs[0]), _mm_mul_pd(pairs[2], pairs[2])));
      const __m128d r23 = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(pairs[1], pairs[1]), _mm_mul_pd(pairs[3], pairs[3])));
      const __m128d zero = _mm_setzero_pd();
      const ValuePair fields[10] = {pairs[0],
                                    pairs[1],
                                    _mm_unpacklo_pd(zero, pairs[2]),
                                    _mm_shuffle_pd(pairs[2], pairs[3], 1),
                                    _mm_unpackhi_pd(pairs[3], zero),
                                    pairs[4],
                                    pairs[5],
                                    _mm_unpacklo_pd(zero, r01),
                                    _mm_shuffle_pd(r01, r23, 1),
                                    _mm_unpackhi_pd(r23, zero)};
      if (straight && item <= 0xffff) {
        core::TimeHistoryStepImage* const image = window.image;
        if (const auto* const run = image->NextPlannedRun(PlanKey(kind, item, 0, 0, 0), 20)) {
          StoredPairsAt<20>(fields, image->NextPlannedAt(*run));
          image->MarkPlanned(core::UNIT_HISTORY_REAL, *run, 1, 20);
          return;
        }
      }
      straight = false;
      Turn turn;
      std::int32_t p = 0;
      if (!ItemTurn(core, time, window, kind, item, turn, p)) return;
      if (WritePlannedPairs<20>(core, window, turn, fields)) {
        straight = true;
        return;
      }
      StorePairs(fields, 10, v);  // the usual way, from the same values
      WriteItem(core, time, window, kind, ItemPosition(core, kind, item, p), v, 20);
    }
  };
  if (inside) {
    if (present[0] && !present[1] && !present[2]) {
      for (int item = first; item <= last; ++item) insideFloor(item, std::true_type{});
    } else {
      for (int item = first; item <= last; ++item) insideFloor(item, std::false_type{});
    }
    return;
  }
#endif
  for (int item = first; item <= last; ++item) {
    double v[20];
    Turn turn;
    std::int32_t p = 0;
    if (!ItemTurn(core, time, window, kind, item, turn, p)) continue;
    {
      for (int c = 0; c < 3; ++c) {
        double* q = v + 5 * c;  // fields 5c + 1 .. 5c + 5; a floor has no maxima
        quantities.Read(present[c] ? item + before[c] : 0, q);
        q[4] = 0.0;
      }
      Resultants(v);
      v[19] = 0.0;
      if (WritePlanned(core, window, turn, v, 20)) continue;
    }
    WriteItem(core, time, window, kind, ItemPosition(core, kind, item, p), v, 20);
  }
}
}  // namespace

void WriteFloorHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                         int item, const ResponseVectors& vectors) {
  if (kind != core::TABLE_BUILDING && kind != core::TABLE_FLOR) return;
  if (!OutputStepOf(window, time)) return;
  if (kind == core::TABLE_FLOR) {
    WriteFloorsAt(core, time, window, item, item, vectors);
    return;
  }
  Turn turn;
  std::int32_t p = 0;
  if (!ItemTurn(core, time, window, kind, 1, turn, p)) return;
  // The building's fields are located only for the building: a floor has no use for them.
  const detail::Fields building(core, ElementAddress{core::TABLE_BUILDING, 1, 0, 0});
  WriteBuildingHistories(core, time, window, p, turn, vectors, building);
}

void WriteStoreyHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int floors,
                          const ResponseVectors& vectors) {
  if (OutputStepOf(window, time)) WriteFloorsAt(core, time, window, 1, floors, vectors);
}

void WriteSystemHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                          int item, const std::array<double, 8>& values) {
  if (kind != core::TABLE_WAVE || !IsOutputStep(window, time)) return;
  Turn turn;
  std::int32_t p = 0;
  if (!ItemTurn(core, time, window, kind, item, turn, p)) return;
  constexpr int n = 8;  // the values' count
  if (WritePlanned(core, window, turn, values.data(), n)) return;
  WriteItem(core, time, window, kind, ItemPosition(core, kind, item, p), values.data(), n);
}

template <int kKind>
void KeepMaximaAndWrite(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, bool outputStep,
                        const detail::Fields& el, const KeptMaxima& kept, const HysteresisState& s,
                        const MultiShearWork& w, HistoryChain& chain) {
  if (kept.maxima.first != nullptr) [[likely]]
    KeepElementMaxima(HeldMaxima{kept.maxima, kept.times, time}, kKind, 0, core.options(66) == 1, s, w);
  else
    UpdateElementMaximaOf<kKind>(core, time, el, 0, s, w);
  if (outputStep) WriteOutputStepHistoriesOf<kKind, 0>(core, time, window, el.at, 0, s, w, &chain);
}
template void KeepMaximaAndWrite<core::TABLE_FRMA>(core::CoreState&, std::int32_t, const HistoryOutputWindow&, bool,
                                                   const detail::Fields&, const KeptMaxima&, const HysteresisState&,
                                                   const MultiShearWork&, HistoryChain&);
template void KeepMaximaAndWrite<core::TABLE_FREL>(core::CoreState&, std::int32_t, const HistoryOutputWindow&, bool,
                                                   const detail::Fields&, const KeptMaxima&, const HysteresisState&,
                                                   const MultiShearWork&, HistoryChain&);

void UpdateFrameOutputLoads(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                            bool outputStep, std::span<const detail::Fields> elements,
                            std::span<const ElementEnds> ends, std::span<const KeptMaxima> maxima, const FrameWork& fw,
                            HysteresisState& s, const MultiShearWork& w) {
  const bool full = core.options(61) == 3;
  // An entry of a vector at j, 0 outside it (as the loader reads it).
  auto entry = [](const std::vector<double>& x, int j) {
    return j >= 1 && static_cast<std::size_t>(j) <= x.size() ? x[static_cast<std::size_t>(j - 1)] : 0.0;
  };
  // Between two loads' histories only the load and its maximum: nothing uses the image.
  HistoryChain chain;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    const detail::Fields& el = elements[k];
    if (el.at.kind == core::TABLE_FREL) {
      s.R(kFramePassForce) = entry(fw.F6, ends[k].upper);
      if (full) s.R(kFramePassLevelValue) = entry(fw.F7, ends[k].upper);
    }
    const KeptMaxima& kept = maxima[k];
    if (kept.maxima.first != nullptr) [[likely]]
      HeldMaxima{kept.maxima, kept.times, time}.Keep(10, 10, s.R(kFramePassForce));
    else
      UpdateElementMaximaOf<core::TABLE_FREL>(core, time, el, 1, s, w);
    if (outputStep) WriteOutputStepHistoriesOf<core::TABLE_FREL, 1>(core, time, window, el.at, 1, s, w, &chain);
  }
}

namespace {
// A floor element's histories the usual way where its planned place did not take them (`p` its
// output number, 0: not yet worked out), from the values mode 2 reads of its fields into a cleared
// work, as the final loop hands them on. Out of line: the walk keeps its values in registers.
[[gnu::noinline]] void WriteFloorElementFromFields(core::CoreState& core, std::int32_t time,
                                                   const HistoryOutputWindow& window, const detail::Fields& el,
                                                   std::int32_t p, const ResponseVectors& vectors) {
  MultiShearWork w;
  UpdateFloorElementResponse(core, el, 2, vectors, w, true);
  WriteFloorElementOtherwise(core, time, window, el.at, p, w);
}

#if defined(__SSE2__)
// WriteOutputStepHistories of a floor element in mode 0 with its fields 1 .. 30 as pairs: true where
// they went straight to the element's planned place. Out of line: the walk takes this way for the
// first element of a step only, the others following it straight.
[[gnu::noinline]] bool WriteFloorElementInTurn(core::CoreState& core, std::int32_t time,
                                               const HistoryOutputWindow& window, const detail::Fields& el,
                                               std::uint64_t key, const ValuePair (&pairs)[15],
                                               const ResponseVectors& vectors) {
  constexpr int kind = core::TABLE_FLEL;
  const ElementAddress& at = el.at;
  const Turn turn = TurnOf(core, time, window, key);
  std::int32_t p = 0;
  if (!turn.Placed()) {
    p = PositionOf(core, time, window, turn, kind, at.item, at.sub1, at.sub2, false);
    if (p <= 0) return false;
  }
  if (WritePlannedPairs<30>(core, window, turn, pairs)) return true;
  WriteFloorElementFromFields(core, time, window, el, p, vectors);
  return false;
}
#endif
}  // namespace

void UpdateFloorElementsInOneWalk(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                                  bool outputStep, std::span<const detail::Fields> elements,
                                  const FloorElementWalks& walks, const ResponseVectors& vectors,
                                  const std::array<std::vector<double>, 2>* transferred) {
#if defined(__SSE2__)
  constexpr int kind = core::TABLE_FLEL;
  const bool relative = core.options(66) == 1;
  const core::DofGroups& g = core.dofs;
  // The four quantities of mode 1's resultants: V1, then V2 .. V4 or (relative) V5 .. V7.
  const double* const q0 = vectors.v[0].data();
  const double* const q1 = vectors.v[relative ? 4 : 1].data();
  const double* const q2 = vectors.v[relative ? 5 : 2].data();
  const double* const q3 = vectors.v[relative ? 6 : 3].data();
  const __m128d zero = _mm_setzero_pd();
  const double* const to73 = transferred != nullptr ? (*transferred)[0].data() : nullptr;
  const double* const to93 = transferred != nullptr ? (*transferred)[1].data() : nullptr;
  // True while the element before went straight to its planned place at this step: nothing between
  // two elements uses the image, so the next one finds its place as the floors do (NextPlannedRun).
  bool straight = false;
  for (std::size_t k = 0; k < walks.items.size(); ++k) {
    const FloorElementWalk& fe = walks.items[k];
    double* const reals = fe.reals;
    const std::ptrdiff_t stride = fe.stride;
    auto field = [reals, stride](int f) -> double& { return reals[static_cast<std::ptrdiff_t>(f - 1) * stride]; };
    // Mode 1 as XAloneRelative and TorsionRelative make it, two quantities a pair of lanes, and its
    // resultants as RelativeResultants stores them.
    __m128d x01, x23, y01, y23;
    {
      const __m128d u01 = _mm_set_pd(q1[fe.ux], q0[fe.ux]), u23 = _mm_set_pd(q3[fe.ux], q2[fe.ux]);
      x01 = u01 + zero;
      x23 = u23 + zero;
      y01 = (zero - u01 * zero) + zero;
      y23 = (zero - u23 * zero) + zero;
      if (fe.hasLower) {
        const __m128d l01 = _mm_set_pd(q1[fe.lx], q0[fe.lx]), l23 = _mm_set_pd(q3[fe.lx], q2[fe.lx]);
        x01 = x01 - (l01 + zero);
        x23 = x23 - (l23 + zero);
        y01 = y01 - ((zero - l01 * zero) + zero);
        y23 = y23 - ((zero - l23 * zero) + zero);
      }
    }
    double torsion = 0.0;
    if (g.count[3] > 0) {
      const std::vector<double>& v7 = vectors.v[6];
      const double upper = fe.ends.upper >= 1 ? detail::ValueAt(v7, g.first[3] + fe.ends.upper - 1) : 0.0;
      double lower = 0.0;
      if (fe.ends.lower >= 1) {
        lower = detail::ValueAt(v7, g.first[3] + fe.ends.lower - 1);
      } else if (g.count[6] == 1) {
        lower = detail::ValueAt(v7, g.first[6]);
      }
      torsion = upper - lower;
    }
    const __m128d r01 = _mm_sqrt_pd(x01 * x01 + y01 * y01), r23 = _mm_sqrt_pd(x23 * x23 + y23 * y23);
    auto put = [&](int f, __m128d pair) __attribute__((always_inline)) {
      _mm_storel_pd(&field(f), pair);
      _mm_storeh_pd(&field(f + 1), pair);
    };
    put(61, x01);
    put(63, x23);
    put(81, y01);
    put(83, y23);
    put(101, r01);
    put(103, r23);
    field(114) = torsion;
    // Mode 2 reads the rest from the fields the other elements and the transfer wrote.
    auto pairAt = [&](int f) __attribute__((always_inline)) { return _mm_set_pd(field(f + 1), field(f)); };
    const __m128d f66 = pairAt(66), f68 = pairAt(68), f86 = pairAt(86), f88 = pairAt(88), f106 = pairAt(106),
                  f108 = pairAt(108);
    double f73, f93;
    if (to73 != nullptr) {
      f73 = to73[k];
      f93 = to93[k];
      field(73) = f73;
      field(93) = f93;
    } else {
      f73 = field(73);
      f93 = field(93);
    }
    const double f71 = field(71), f79 = field(79), f91 = field(91), f99 = field(99);
    // The maxima, each field on its own. Fields 12 and 32 keep the work's cleared slots W(12) and
    // W(32), whose size 0 never passes a kept size: nothing to do for them.
    const HeldMaxima keeper{fe.maxima.maxima, fe.maxima.times, time};
    keeper.KeepPair(1, x01);
    keeper.KeepPair(3, x23);
    keeper.KeepPair(6, f66);
    keeper.KeepPair(8, f68);
    keeper.Keep(11, 11, f71);
    keeper.Keep(13, 13, f73);
    keeper.KeepPair(21, y01);
    keeper.KeepPair(23, y23);
    keeper.KeepPair(26, f86);
    keeper.KeepPair(28, f88);
    keeper.Keep(31, 31, f91);
    keeper.Keep(33, 33, f93);
    keeper.KeepPair(41, r01);
    keeper.KeepPair(43, r23);
    keeper.KeepPair(46, f106);
    keeper.KeepPair(48, f108);
    keeper.Keep(54, 54, torsion);
    if (!outputStep) continue;
    // Fields 1 .. 30 as FloorElementPairs gathers them from mode 2's work.
    const ValuePair pairs[15] = {x01,
                                 x23,
                                 MakePair(0.0, f71),
                                 MakePair(f79, f73),
                                 zero,
                                 y01,
                                 y23,
                                 MakePair(0.0, f91),
                                 MakePair(f99, f93),
                                 zero,
                                 r01,
                                 r23,
                                 zero,
                                 zero,
                                 MakePair(torsion, 0.0)};
    const std::uint64_t key = PlanKey(kind, elements[k].at, 0);
    if (straight) {
      core::TimeHistoryStepImage* const image = window.image;
      if (const auto* const run = image->NextPlannedRun(key, 30)) {
        StoredPairsAt<30>(pairs, image->NextPlannedAt(*run));
        image->MarkPlanned(core::UNIT_HISTORY_REAL, *run, 1, 30);
        continue;
      }
    }
    straight = WriteFloorElementInTurn(core, time, window, elements[k], key, pairs, vectors);
  }
#else
  (void)core, (void)time, (void)window, (void)outputStep, (void)elements, (void)walks, (void)vectors, (void)transferred;
#endif
}

}  // namespace hyst
