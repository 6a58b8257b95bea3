// The maxima of the elements with their times, kept at every step.
#include "HistoryWriters.h"
#include "Maxima.h"

namespace hyst {

// The item is located once and all the given fields go through that one keeper, so a call with
// several fields costs a single look-up.
void UpdateResponseMaxima(core::CoreState& core, int kind, std::int32_t time, int item, int sub1, int sub2,
                          std::initializer_list<std::pair<int, double>> fieldValues) {
  const detail::Fields el = detail::At(core, kind, item, sub1, sub2);
  const MaximaKeeper keeper(el, time);
  // The field number serves twice, for the maximum and for its time: a value given for field 10 is
  // kept in field 10 of both.
  for (const auto& [field, value] : fieldValues) keeper.Keep(field, field, value);
}

void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const ElementAddress& at, int mode,
                         const HysteresisState& s, const MultiShearWork& w) {
  UpdateElementMaxima(core, time, detail::At(core, at), mode, s, w);
}

// Checks once, against the highest fields the element's kind keeps, that both columns reach far
// enough, so that the later keeps need no look-up.
KeptMaxima KeepMaxima(const detail::Fields& el) {
  // Mode 0 reaches the last fields of every mode.
  const auto [lastMax, lastTime] = LastMaximaFields(el.at.kind, 0);
  const KeptMaxima located{el.LocatedColumnOf<double>(33), el.LocatedColumnOf<std::int32_t>(32)};
  // Both columns must pass, or neither is kept. A column of 0 fields (not all in the copy) or -1
  // (not looked for yet) falls short of any lastMax from 1 up, and the empty result has a null
  // `first`.
  if (lastMax == 0 || located.maxima.fields < lastMax || located.times.fields < lastTime) return {};
  return located;
}

// kKind must be the kind of `el`: KeepMaxima measured the columns by el.at.kind, and nothing here
// compares the two.
template <int kKind>
void UpdateKeptMaxima(core::CoreState& core, std::int32_t time, const detail::Fields& el, const KeptMaxima& kept,
                      int mode, const HysteresisState& s, const MultiShearWork& w) {
  // Null is how KeepMaxima says that the columns cannot be used.
  if (kept.maxima.first == nullptr) {
    UpdateElementMaximaOf<kKind>(core, time, el, mode, s, w);
    return;
  }
  KeepElementMaxima(HeldMaxima{kept.maxima, kept.times, time}, kKind, mode,
                    core.options(core::OPTION_ROCKING_ACCUMULATION) == 1, s, w);
}
// The template's body is in this file alone, so a kind used elsewhere needs its instantiation here
// to link.
template void UpdateKeptMaxima<core::TABLE_FRMA>(core::CoreState&, std::int32_t, const detail::Fields&,
                                                 const KeptMaxima&, int, const HysteresisState&, const MultiShearWork&);
template void UpdateKeptMaxima<core::TABLE_FREL>(core::CoreState&, std::int32_t, const detail::Fields&,
                                                 const KeptMaxima&, int, const HysteresisState&, const MultiShearWork&);
template void UpdateKeptMaxima<core::TABLE_FLEL>(core::CoreState&, std::int32_t, const detail::Fields&,
                                                 const KeptMaxima&, int, const HysteresisState&, const MultiShearWork&);

// Turns the run-time kind into a template argument; kinds without a case share the instance for 0,
// which fixes none.
void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const detail::Fields& el, int mode,
                         const HysteresisState& s, const MultiShearWork& w) {
  switch (el.at.kind) {
    case core::TABLE_FLEL: UpdateElementMaximaOf<core::TABLE_FLEL>(core, time, el, mode, s, w); return;
    case core::TABLE_FRMA: UpdateElementMaximaOf<core::TABLE_FRMA>(core, time, el, mode, s, w); return;
    case core::TABLE_FREL: UpdateElementMaximaOf<core::TABLE_FREL>(core, time, el, mode, s, w); return;
    default: UpdateElementMaximaOf<0>(core, time, el, mode, s, w); return;
  }
}

}  // namespace hyst
