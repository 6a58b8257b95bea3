// Short reads and writes of one element's model-store and result-store fields.
#pragma once

#include "devices/DeviceConventions.h"
#include "solvercore/recordstore.h"

namespace devices::io {

// These accessors spread the element address into the store's argument order, with the field
// number between kind and item. Short and real values sit in separate units, so the same field
// number in ModelShort and ModelReal addresses different data.
inline int16_t ModelShort(core::CoreState& s, const ElementAddress& e, int field) {
  return core::RecordStoreGetShort(s, core::UNIT_MODEL_SHORT, e.kind, field, e.item, e.sub1, e.sub2);
}
// Takes the value as int16_t, so a wider integer is narrowed before it arrives here.
inline void PutModelShort(core::CoreState& s, const ElementAddress& e, int field, int16_t v) {
  core::RecordStorePutShort(s, core::UNIT_MODEL_SHORT, e.kind, field, e.item, e.sub1, e.sub2, v);
}
inline double ModelReal(core::CoreState& s, const ElementAddress& e, int field) {
  return core::RecordStoreGetReal(s, core::UNIT_MODEL_REAL, e.kind, field, e.item, e.sub1, e.sub2);
}
// Model fields also pass results between routines: PrepareDevice300 writes the elastic stiffness
// that InitDevice300 later reads.
inline void PutModelReal(core::CoreState& s, const ElementAddress& e, int field, double v) {
  core::RecordStorePutReal(s, core::UNIT_MODEL_REAL, e.kind, field, e.item, e.sub1, e.sub2, v);
}
inline int16_t ResultShort(core::CoreState& s, const ElementAddress& e, int field) {
  return core::RecordStoreGetShort(s, core::UNIT_RESULT_SHORT, e.kind, field, e.item, e.sub1, e.sub2);
}
// Result units are distinct from the model units, so resetting an element's state here leaves its
// definition intact.
inline void PutResultShort(core::CoreState& s, const ElementAddress& e, int field, int16_t v) {
  core::RecordStorePutShort(s, core::UNIT_RESULT_SHORT, e.kind, field, e.item, e.sub1, e.sub2, v);
}
inline double ResultReal(core::CoreState& s, const ElementAddress& e, int field) {
  return core::RecordStoreGetReal(s, core::UNIT_RESULT_REAL, e.kind, field, e.item, e.sub1, e.sub2);
}
inline void PutResultReal(core::CoreState& s, const ElementAddress& e, int field, double v) {
  core::RecordStorePutReal(s, core::UNIT_RESULT_REAL, e.kind, field, e.item, e.sub1, e.sub2, v);
}

}  // namespace devices::io
