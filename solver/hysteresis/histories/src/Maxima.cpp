// The maxima of the elements with their times, kept at every step.
#include "Maxima.h"
#include "histories/HistoryWriters.h"

namespace hyst {

void KeepResponseMaxima(const HistoryElements& elements, std::size_t k, std::int32_t time,
                        std::initializer_list<std::pair<int, double>> fieldValues) {
  const MaximaKeeper keeper(elements, k, time);
  for (const auto& [field, value] : fieldValues) keeper.Keep(field, field, value);
}

// Checks the columns once, so that UpdateKeptMaxima can write to them at every step without asking
// again.
KeptMaxima KeepMaxima(const HistoryElements& elements, std::size_t k) {
  // Mode 0 reaches the last fields of every mode.
  const auto [lastMax, lastTime] = LastMaximaFields(elements.At(k).kind, 0);
  const KeptMaxima located{elements.LocatedMaxima(k), elements.LocatedTimes(k)};
  // A frame element (TABLE_FREL) needs 44 maxima and 14 time fields here; with 43 maxima located
  // the result is empty, and updates take the checked way.
  if (lastMax == 0 || located.maxima.fields < lastMax || located.times.fields < lastTime) return {};
  return located;
}

// `kept` must come from KeepMaxima for this same element, and kKind must be its kind: the direct
// way tests neither.
template <int kKind>
void UpdateKeptMaxima(core::CoreState& core, std::int32_t time, const HistoryElements& elements, std::size_t k,
                      const KeptMaxima& kept, int mode, const HysteresisState& s, const MultiShearWork& w) {
  if (kept.maxima.first == nullptr) {
    UpdateElementMaximaOf<kKind>(core, time, elements, k, mode, s, w);
    return;
  }
  KeepElementMaxima(HeldMaxima{kept.maxima, kept.times, time}, kKind, mode,
                    core.options(core::OPTION_ROCKING_ACCUMULATION) == 1, s, w);
}
// The template's body is in this source file, so other sources can link only the kinds
// instantiated here.
template void UpdateKeptMaxima<core::TABLE_FRMA>(core::CoreState&, std::int32_t, const HistoryElements&, std::size_t,
                                                 const KeptMaxima&, int, const HysteresisState&, const MultiShearWork&);
template void UpdateKeptMaxima<core::TABLE_FREL>(core::CoreState&, std::int32_t, const HistoryElements&, std::size_t,
                                                 const KeptMaxima&, int, const HysteresisState&, const MultiShearWork&);
template void UpdateKeptMaxima<core::TABLE_FLEL>(core::CoreState&, std::int32_t, const HistoryElements&, std::size_t,
                                                 const KeptMaxima&, int, const HysteresisState&, const MultiShearWork&);

void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const HistoryElements& elements, std::size_t k,
                         int mode, const HysteresisState& s, const MultiShearWork& w) {
  switch (elements.At(k).kind) {
    case core::TABLE_FLEL: UpdateElementMaximaOf<core::TABLE_FLEL>(core, time, elements, k, mode, s, w); return;
    case core::TABLE_FRMA: UpdateElementMaximaOf<core::TABLE_FRMA>(core, time, elements, k, mode, s, w); return;
    case core::TABLE_FREL: UpdateElementMaximaOf<core::TABLE_FREL>(core, time, elements, k, mode, s, w); return;
    // With 0 the kind is read at run time; springs arrive here, and kinds without maxima return at
    // once.
    default: UpdateElementMaximaOf<0>(core, time, elements, k, mode, s, w); return;
  }
}

}  // namespace hyst
