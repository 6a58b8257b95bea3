/*
 * Serves element model values straight from the record store, short integers from one unit and
 * reals from another, addressed by the element key and field, without keeping a copy between
 * calls.
 */
#include "hysteresis/SpringModelContext.h"

#include "solvercore/constants.h"
#include "solvercore/recordstore.h"

namespace hyst {

std::int16_t RecordStoreElementParameters::Short(const ElementKey& element, int field) {
  return core::RecordStoreGetShort(state_, core::UNIT_MODEL_SHORT, element.kind, field, element.item, element.sub1,
                                   element.sub2);
}

double RecordStoreElementParameters::Real(const ElementKey& element, int field) {
  return core::RecordStoreGetReal(state_, core::UNIT_MODEL_REAL, element.kind, field, element.item, element.sub1,
                                  element.sub2);
}

}  // namespace hyst
