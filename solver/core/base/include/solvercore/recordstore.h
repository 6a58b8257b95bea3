// The record store: every model and result value has a record number computed from its
// address (unit, table kind, field, item, sub-indexes, and row and column for the pair
// tables). Small files are held in memory between their open and their close.
//
// Gets and puts outside an operation's units or kinds answer 0 (or blanks) or do nothing. An
// address inside them whose field, position or record lies outside the file's tables (an item
// missing from the position map, say) is a fault of the caller: it ends the run with a
// FatalError naming unit, kind, field and item, instead of reaching another value.
#pragma once

#include <cstdint>
#include <string>

#include "solvercore/state.h"

namespace core {

// ---- Set-up -------------------------------------------------------------------------------------
// Copies the built-in FieldsPerKindTable into the working table.
void CopyFieldsPerKind(RecordStore& store);
// FIELDS(unit, k) of the built-in table (units 21-40, k 1-30); 0 elsewhere.
int16_t BuiltInFieldsPerKind(int unit, int k);
// The section layout of the position map for the given limits.
PositionMapLayout ComputePositionMapLayout(const DimensionLimits& limits);
// The units whose in-memory copies ComputeRecordStoreOffsets sizes: bit (unit - 20) for each.
inline constexpr uint32_t kEveryStoreCopy = ~uint32_t(0);
constexpr uint32_t StoreCopyBit(int unit) { return uint32_t(1) << (unit - 20); }
// START and SIZE of every unit from the limits, the field table and the item counts; sizes the
// in-memory copies of the units within their limits (all zero), and of those beyond them that
// fit in the store's wholeCopyBytes. Only the copies named in `copies` are sized: a unit whose
// copy stays empty is read and written through its file.
void ComputeRecordStoreOffsets(CoreState& state, uint32_t copies = kEveryStoreCopy);
// Reads the position map from the open header file (unit 20).
void ReadPositionMap(CoreState& state);

// Fields of (unit, kind): single kinds 1-30, pair kinds 31-60 for units 26 and 34.
int32_t FieldsOf(const RecordStore& store, int unit, int kind);
// SIZE(unit): records of the unit's file.
int32_t UnitRecordCount(const RecordStore& store, int unit);
// The in-memory limit of a unit in records (0 for units never held in memory).
int32_t UnitCacheLimit(int unit);
// True while the unit's values live in its in-memory copy: SIZE within the unit's limit, or the
// unit held whole beyond it.
bool UnitIsCached(const RecordStore& store, int unit);

// ---- Arithmetic ---------------------------------------------------------------------------------
int32_t PositionMapEntry(const CoreState& state, int kind, int item, int sub1);
int32_t RecordStorePosition(const CoreState& state, int kind, int item, int sub1, int sub2);
int32_t RecordStoreRecordNumber(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
int32_t RecordStorePairPosition(const CoreState& state, int kind, int item, int sub1, int sub2, int row, int column);
int32_t RecordStorePairRecordNumber(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                                    int row, int column);
// True when the address lies inside the file's tables (what every access checks).
bool RecordStoreAddressValid(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
bool RecordStorePairAddressValid(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                                 int row, int column);

// ---- Values ---------------------------------------------------------------------------------------
int16_t RecordStoreGetShort(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
int16_t RecordStoreReadShort(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
void RecordStorePutShort(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int16_t value);
int32_t RecordStoreGetLong(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
int32_t RecordStoreGetResultLong(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
void RecordStorePutResultLong(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                              int32_t value);
double RecordStoreGetReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
double RecordStoreReadReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
void RecordStorePutReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, double value);
double RecordStoreGetPairReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int row,
                              int column);
void RecordStorePutPairReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int row,
                            int column, double value);
// 60 and 5 characters; blanks outside their unit and kinds.
std::string RecordStoreGetName(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
std::string RecordStoreGetLabel(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2);
// Direct writes of the text units and of the unit-24 wave table (the pre-check's use).
void RecordStorePutName(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                        const std::string& text);
void RecordStorePutLabel(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                         const std::string& text);
void RecordStorePutLong(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int32_t value);

// ---- Many fields of one item ----------------------------------------------------------------------
// An item's address with its position (RecordStorePosition) worked out once. The gets and puts
// through it give exactly what the address forms give, faults included, without searching the
// position map again for every field.
struct RecordStoreItem {
  int kind = 0, item = 0, sub1 = 0, sub2 = 0;
  int32_t position = 0;
};
RecordStoreItem RecordStoreItemOf(const CoreState& state, int kind, int item, int sub1, int sub2);

// The record of a field of an item whose position is known, 0 when it lies outside the file
// (the address form then reports why). The item forms below run in the element update's inner
// loops: held here so that a field of a unit held in memory costs an array access.
inline int32_t RecordStoreItemRecord(const RecordStore& store, int unit, const RecordStoreItem& at, int field) {
  const int32_t fields = store.FieldsPerKind[static_cast<size_t>((at.kind - 1) * 20 + (unit - 21))];
  if (field < 1 || field > fields) return 0;
  const int32_t count = store.TableItemCounts[static_cast<size_t>(at.kind)];
  if (at.position < 1 || at.position > count) return 0;
  const int64_t record =
      static_cast<int64_t>(store.TableStartRecords[static_cast<size_t>(unit - 20)][static_cast<size_t>(at.kind)]) +
      static_cast<int64_t>(field - 1) * count + at.position;
  if (record < 1 || record > store.UnitSize[static_cast<size_t>(unit - 20)]) return 0;
  return static_cast<int32_t>(record);
}

inline int16_t RecordStoreGetShort(CoreState& state, int unit, const RecordStoreItem& at, int field) {
  if ((unit != 23 && unit != 31) || at.kind < 1 || at.kind > 30) return 0;
  const int32_t r = RecordStoreItemRecord(state.store, unit, at, field);
  if (r == 0) return RecordStoreGetShort(state, unit, at.kind, field, at.item, at.sub1, at.sub2);
  const StoreCopy<int16_t>& copy = unit == 23 ? state.store.copy23 : state.store.copy31;
  if (!copy.empty()) return copy[static_cast<size_t>(r - 1)];
  return state.files.ReadShort(unit, r);
}

inline void RecordStorePutShort(CoreState& state, int unit, const RecordStoreItem& at, int field, int16_t value) {
  if ((unit != 23 && unit != 31) || at.kind < 1 || at.kind > 30) return;
  const int32_t r = RecordStoreItemRecord(state.store, unit, at, field);
  if (r == 0) return RecordStorePutShort(state, unit, at.kind, field, at.item, at.sub1, at.sub2, value);
  StoreCopy<int16_t>& copy = unit == 23 ? state.store.copy23 : state.store.copy31;
  if (!copy.empty()) {
    copy[static_cast<size_t>(r - 1)] = value;
  } else {
    state.files.WriteShort(unit, r, value);
  }
}

inline int32_t RecordStoreGetResultLong(CoreState& state, int unit, const RecordStoreItem& at, int field) {
  if (unit != 32 || at.kind < 1 || at.kind > 30) return 0;
  const int32_t r = RecordStoreItemRecord(state.store, unit, at, field);
  if (r == 0) return RecordStoreGetResultLong(state, unit, at.kind, field, at.item, at.sub1, at.sub2);
  if (!state.store.copy32.empty()) return state.store.copy32[static_cast<size_t>(r - 1)];
  return state.files.ReadLong(unit, r);
}

inline void RecordStorePutResultLong(CoreState& state, int unit, const RecordStoreItem& at, int field, int32_t value) {
  if (unit != 32 || at.kind < 1 || at.kind > 30) return;
  const int32_t r = RecordStoreItemRecord(state.store, unit, at, field);
  if (r == 0) return RecordStorePutResultLong(state, unit, at.kind, field, at.item, at.sub1, at.sub2, value);
  if (!state.store.copy32.empty()) {
    state.store.copy32[static_cast<size_t>(r - 1)] = value;
  } else {
    state.files.WriteLong(unit, r, value);
  }
}

inline double RecordStoreGetReal(CoreState& state, int unit, const RecordStoreItem& at, int field) {
  if ((unit != 25 && unit != 33) || at.kind < 1 || at.kind > 30) return 0.0;
  const int32_t r = RecordStoreItemRecord(state.store, unit, at, field);
  if (r == 0) return RecordStoreGetReal(state, unit, at.kind, field, at.item, at.sub1, at.sub2);
  const StoreCopy<double>& copy = unit == 25 ? state.store.copy25 : state.store.copy33;
  if (!copy.empty()) return copy[static_cast<size_t>(r - 1)];
  return state.files.ReadReal(unit, r);
}

inline void RecordStorePutReal(CoreState& state, int unit, const RecordStoreItem& at, int field, double value) {
  if ((unit != 25 && unit != 33) || at.kind < 1 || at.kind > 30) return;
  const int32_t r = RecordStoreItemRecord(state.store, unit, at, field);
  if (r == 0) return RecordStorePutReal(state, unit, at.kind, field, at.item, at.sub1, at.sub2, value);
  StoreCopy<double>& copy = unit == 25 ? state.store.copy25 : state.store.copy33;
  if (!copy.empty()) {
    copy[static_cast<size_t>(r - 1)] = value;
  } else {
    state.files.WriteReal(unit, r, value);
  }
}

// ---- Blocks (mode 1 reads into the array, mode 2 writes from it; other modes do nothing) --------
// Matrices are column-major with leading dimension ld, element (r, c) at matrix[(r-1) + (c-1)*ld];
// arrays are indexed from 1 at array[i - 1].
void RecordStoreTransferSymmetricMatrix(CoreState& state, int ld, int mode, int unit, int kind, int field, int item,
                                        int sub1, int sub2, int first, int last, double* matrix);
void RecordStoreTransferSquareMatrix(CoreState& state, int ld, int mode, int unit, int kind, int field, int first,
                                     int last, double* matrix);
void RecordStoreTransferReals(CoreState& state, int ld, int mode, int unit, int kind, int field, int item, int sub1,
                              int first, int last, double* array);
void RecordStoreMultiplyReals(CoreState& state, int unit, int kind, int field_a, int field_b, int target, int item,
                              int sub1, int sub2);

}  // namespace core
