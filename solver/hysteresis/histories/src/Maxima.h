// The keepers of an element's maxima and their times, and what each kind keeps.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "PlainWriter.h"
#include "histories/HistoryElements.h"
#include "hysteresis/Histories.h"
#include "hysteresis/HysteresisState.h"
#include "solvercore/constants.h"
#include "solvercore/state.h"

namespace hyst {
namespace {

// An element's maxima (unit 33) and their times (unit 32): straight in the columns of the units'
// copies, through the record store where the element's fields are not all held.
struct MaximaKeeper {
  MaximaKeeper(const HistoryElements& elements, std::size_t k, std::int32_t time)
      : elements(elements), k(k), time(time), maxima(elements.Maxima(k)), times(elements.Times(k)) {}
  const HistoryElements& elements;
  std::size_t k;
  std::int32_t time;
  FieldColumn<double> maxima;
  FieldColumn<std::int32_t> times;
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
    if (std::fabs(elements.Maximum(k, fieldMax)) < std::fabs(value)) {
      elements.PutMaximum(k, fieldMax, std::fabs(value));
      elements.PutTime(k, fieldTime, time);
    }
  }
};

// The same where the caller has made sure every field kept lies in the columns: nothing of it
// reaches the record store, so it stays in registers.
struct HeldMaxima {
  FieldColumn<double> maxima;
  FieldColumn<std::int32_t> times;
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

// The last maxima and time fields an element of the kind keeps (0 when it keeps none).
[[maybe_unused]] std::pair<int, int> LastMaximaFields(int kind, int mode) {
  switch (kind) {
    case core::TABLE_BUILDING: return {64, 64};
    case core::TABLE_FLEL: return {54, 54};
    case core::TABLE_MUSS:
    case core::TABLE_BMSS: return {25, 15};
    case core::TABLE_FREL: return mode == 0 ? std::pair{44, 14} : mode == 1 ? std::pair{10, 10}
                                                                            : std::pair{0, 0};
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
        const int o = 5 * (j - 1);
        for (int q = 0; q < 4; ++q) same(51 + o + q, w.W(WorkDirectionSlot(RESULTANT_W_LARGEST + q, j)));
        if (j <= 2) {
          same(8 + 10 * (j - 1), w.W(WorkDirectionSlot(RESULTANT_W_FORCE_SUM, j)));
          same(38 + 10 * (j - 1), w.W(WorkDirectionSlot(RESULTANT_W_ROCKING_FORCE_SUM, j)));
        }
      }
      return;
    case core::TABLE_FLEL:
      if constexpr (std::is_same_v<Keeper, HeldMaxima>) {
        // Every field in the columns: neighbouring fields two at a time (each field is its own, so
        // the order does not matter).
        // A floor element's maxima fields are its slots' numbers.
        for (int j = 1; j <= 3; ++j) {
          auto slot = [j](int xSlot) { return WorkDirectionSlot(xSlot, j); };
          const int q1 = slot(RESULTANT_W_QUANTITIES), l1 = slot(RESULTANT_W_LARGEST);
          keeper.KeepTwo(q1, w.W(q1), w.W(q1 + 1));
          keeper.KeepTwo(q1 + 2, w.W(q1 + 2), w.W(q1 + 3));
          keeper.KeepTwo(l1, w.W(l1), w.W(l1 + 1));
          keeper.KeepTwo(l1 + 2, w.W(l1 + 2), w.W(l1 + 3));
          if (j <= 2) {
            const int sum = slot(RESULTANT_W_FORCE_SUM), transferred = slot(RESULTANT_W_TRANSFERRED_FORCE);
            keeper.KeepTwo(sum, w.W(sum), w.W(slot(RESULTANT_W_UNFILLED)));
            same(transferred, w.W(transferred));
          }
        }
        same(RESULTANT_W_FLOOR_ROTATION, w.W(RESULTANT_W_FLOOR_ROTATION));
        return;
      }
      for (int j = 1; j <= 3; ++j) {
        auto slot = [j](int xSlot) { return WorkDirectionSlot(xSlot, j); };
        for (int q = 0; q < 4; ++q) {
          same(slot(RESULTANT_W_QUANTITIES + q), w.W(slot(RESULTANT_W_QUANTITIES + q)));
          same(slot(RESULTANT_W_LARGEST + q), w.W(slot(RESULTANT_W_LARGEST + q)));
        }
        if (j <= 2)  // the force sum, the unfilled slot and the transferred force
          for (int q = 0; q < 3; ++q) same(slot(RESULTANT_W_FORCE_SUM + q), w.W(slot(RESULTANT_W_FORCE_SUM + q)));
      }
      same(RESULTANT_W_FLOOR_ROTATION, w.W(RESULTANT_W_FLOOR_ROTATION));
      return;
    case core::TABLE_MUSS:
    case core::TABLE_BMSS:
      for (int j = 1; j <= 2; ++j) {
        const int m = 20 * (j - 1), t = 10 * (j - 1);
        auto W = [&](int xSlot) { return w.W(WorkDirectionSlot(xSlot, j)); };
        keep(m + 1, t + 1, W(MSS_W_X_ABSOLUTE_ACCELERATION));
        // Acceleration, velocity and deformation, relative or with the rocking.
        for (int n = 2; n <= 4; ++n)
          keep(m + n, t + n,
               relative ? W(MSS_W_X_RELATIVE_ACCELERATION + n - 2) : W(MSS_W_X_ROCKING_ACCELERATION + n - 2));
        keep(m + 5, t + 5, W(MSS_W_X_FORCE));
      }
      return;
    case core::TABLE_FRMA:
      for (int j = 1; j <= 4; ++j) same(j, SlotQuantity(relative, s, j));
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
  for (int j = 1; j <= 4; ++j) same(j, SlotQuantity(relative, s, j));
  same(5, s.R(kForce));
  if (kind == core::TABLE_FREL) {
    keep(41, 11, s.R(kAbsoluteAcceleration) - s.R(kRelativeAcceleration) + s.R(kDeformationAcceleration));
    keep(42, 12, s.R(kDeformationAcceleration));
    keep(43, 13, s.R(kDeformationVelocity));
    keep(44, 14, s.R(kDeformation));
  }
}

// kKind, when not 0, is the element's kind, known to the compiler (the kinds of which a building
// has one or more per storey): the tests of the kind then fold away. Out of line: it is the callers'
// rare way, and in line it would weigh on their usual one.
template <int kKind>
[[gnu::noinline]] void UpdateElementMaximaOf(core::CoreState& core, std::int32_t time, const HistoryElements& elements,
                                             std::size_t k, int mode, const HysteresisState& s,
                                             const MultiShearWork& w) {
  const int kind = kKind != 0 ? kKind : elements.At(k).kind;
  const auto [lastMax, lastTime] = LastMaximaFields(kind, mode);
  if (lastMax == 0) return;  // the kind keeps no maxima
  const bool relative = core.options(core::OPTION_ROCKING_ACCUMULATION) == 1;
  // The columns as the element was located (with its kind's spans, as the step driver locates most):
  // where every field the kind keeps lies in them, no keep needs to ask.
  const HeldMaxima located{elements.LocatedMaxima(k), elements.LocatedTimes(k), time};
  if (located.maxima.fields >= lastMax && located.times.fields >= lastTime) {
    KeepElementMaxima(located, kind, mode, relative, s, w);
    return;
  }
  const HeldMaxima held{elements.Maxima(k), elements.Times(k), time};
  if (held.maxima.Has(lastMax) && held.times.Has(lastTime))
    KeepElementMaxima(held, kind, mode, relative, s, w);
  else
    KeepElementMaxima(MaximaKeeper(elements, k, time), kind, mode, relative, s, w);
}

}  // namespace
}  // namespace hyst
