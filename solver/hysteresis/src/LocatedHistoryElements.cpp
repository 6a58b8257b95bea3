// The located elements as the history writers see them, and the histories' entry points that
// locate an element for the writers.
#include "LocatedHistoryElements.h"

namespace hyst::detail {
namespace {
template <typename T>
FieldColumn<T> AsFieldColumn(const Fields::Column<T>& c) {
  return {c.first, c.stride, c.fields};
}
}  // namespace

// Column 33 is read as doubles for the maxima and column 32 as 32-bit integers for their times.
// The Located forms and the plain ones use the same two numbers and differ in the lookup they call
// on element k.
FieldColumn<double> LocatedHistoryElements::LocatedMaxima(std::size_t k) const {
  return AsFieldColumn(elements_[k].LocatedColumnOf<double>(33));
}
FieldColumn<std::int32_t> LocatedHistoryElements::LocatedTimes(std::size_t k) const {
  return AsFieldColumn(elements_[k].LocatedColumnOf<std::int32_t>(32));
}
FieldColumn<double> LocatedHistoryElements::Maxima(std::size_t k) const {
  return AsFieldColumn(elements_[k].ColumnOf<double>(33));
}
FieldColumn<std::int32_t> LocatedHistoryElements::Times(std::size_t k) const {
  return AsFieldColumn(elements_[k].ColumnOf<std::int32_t>(32));
}
// Reads a single field of the column that Maxima returns whole and PutMaximum writes.
double LocatedHistoryElements::Maximum(std::size_t k, int field) const { return elements_[k].Rv(33, field); }
void LocatedHistoryElements::PutMaximum(std::size_t k, int field, double value) const {
  elements_[k].PutR(33, field, value);
}
void LocatedHistoryElements::PutTime(std::size_t k, int field, std::int32_t time) const {
  elements_[k].PutL(field, time);
}
// Fixes two arguments of the update, 2 and true, so a caller chooses just the element, the vectors
// and the work area.
void LocatedHistoryElements::ReadFloorElementResponse(std::size_t k, core::CoreState& core,
                                                      const ResponseVectors& vectors, MultiShearWork& w) const {
  UpdateFloorElementResponse(core, elements_[k], 2, vectors, w, true);
}

}  // namespace hyst::detail

namespace hyst {

// Wraps the element as a run of one, which makes 0 the one valid index. The wrapper keeps a span
// onto el rather than a copy, so el has to outlive the call.
void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const detail::Fields& el, int mode,
                         const HysteresisState& s, const MultiShearWork& w) {
  UpdateElementMaxima(core, time, detail::LocatedHistoryElements(el), 0, mode, s, w);
}

KeptMaxima KeepMaxima(const detail::Fields& el) { return KeepMaxima(detail::LocatedHistoryElements(el), 0); }

void UpdateResponseMaxima(core::CoreState& core, int kind, std::int32_t time, int item, int sub1, int sub2,
                          std::initializer_list<std::pair<int, double>> fieldValues) {
  // Kept in a named local because the wrapper built on the next line refers to it.
  const detail::Fields el = detail::At(core, kind, item, sub1, sub2);
  KeepResponseMaxima(detail::LocatedHistoryElements(el), 0, time, fieldValues);
}

// Resolves the address, then goes through the overload for a located element.
void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const ElementAddress& at, int mode,
                         const HysteresisState& s, const MultiShearWork& w) {
  UpdateElementMaxima(core, time, detail::At(core, at), mode, s, w);
}

void WriteFloorHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                         int item, const ResponseVectors& vectors) {
  // Other kinds pass a null pointer in place of the building's elements.
  if (kind != core::TABLE_BUILDING) {
    WriteFloorHistories(core, time, window, kind, item, vectors, nullptr);
    return;
  }
  // The building's fields are located only for the building: a floor has no use for them.
  const detail::Fields building(core, ElementAddress{core::TABLE_BUILDING, 1, 0, 0});
  // Refers to the local above, so both must live until the writer returns. The building is located
  // as item 1, whatever item was passed in.
  const detail::LocatedHistoryElements located(building);
  WriteFloorHistories(core, time, window, kind, item, vectors, &located);
}

}  // namespace hyst
