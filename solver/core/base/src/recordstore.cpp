/*
 * Turns an address (unit, kind, field, item, sub-indexes) into a record number and moves the value
 * there, in memory or in the file. Set-up comes first: the field table, then the offsets, sizes
 * and held copies, then the position map for kinds whose items own runs of entries. A get or put
 * finds the item's position, adds it to the start of its kind and field, checks the result against
 * the unit, and uses the unit's copy if there is one or its file if not. The block transfers use
 * the same arithmetic on runs of records.
 */
#include "solvercore/recordstore.h"

#include "solvercore/historyfields.h"
#include "solvercore/historysections.h"
#include "solvercore/prefault.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <type_traits>

namespace core {

namespace {

// The built-in fields per kind, one row per kind 1-30: units 21, 22, 23, 25, 31, 32, 33; those of
// the history units 36 and 38 are the histories' own (historyfields.h). The other units have no
// fields, except the pair tables of units 26 and 34 below.
struct FieldsRow {
  int16_t u21, u22, u23, u25, u31, u32, u33;
};
// A row gives the fields of one kind in the units named by FieldsRow; 0 means that any field of
// the kind is refused in that unit. The widths decide where later kinds start: one item of kind 1,
// with 120 fields in unit 23, puts kind 2 after record 120, so changing a number moves the
// contents of the files.
constexpr FieldsRow kSingleFields[30] = {
    /* 1 */ {5, 0, 120, 80, 0, 70, 90},
    /* 2 */ {0, 1, 15, 40, 0, 30, 30},
    /* 3 */ {0, 1, 10, 10, 0, 60, 120},
    /* 4 */ {0, 1, 50, 80, 0, 20, 60},
    /* 5 */ {0, 1, 50, 80, 0, 20, 60},
    /* 6 */ {0, 0, 40, 70, 10, 10, 60},
    /* 7 */ {0, 0, 40, 70, 10, 10, 60},
    /* 8 */ {0, 1, 40, 60, 10, 10, 80},
    /* 9 */ {0, 1, 40, 60, 10, 10, 80},
    /* 10 */ {0, 1, 50, 80, 10, 10, 80},
    /* 11 */ {0, 1, 50, 80, 10, 10, 80},
    /* 12 */ {0, 1, 10, 15, 0, 0, 0},
    /* 13 */ {0, 0, 15, 15, 0, 5, 5},
    /* 14 */ {0, 1, 60, 140, 10, 20, 120},
    /* 15 */ {0, 1, 50, 70, 10, 10, 80},
    /* 16 */ {0, 1, 10, 20, 0, 0, 0},
    /* 17 */ {0, 0, 5, 15, 0, 0, 0},
    /* 18 */ {0, 0, 0, 2, 0, 0, 0},
    /* 19 */ {0, 0, 5, 5, 0, 0, 0},
    /* 20 */ {0, 0, 0, 1, 0, 0, 0},
    /* 21 */ {3, 0, 0, 0, 0, 0, 0},
    /* 22 */ {1, 0, 0, 0, 0, 0, 0},
    /* 23 */ {1, 0, 5, 0, 0, 0, 0},
    /* 24 */ {0, 0, 0, 0, 0, 0, 0},
    /* 25 */ {0, 0, 0, 0, 0, 0, 0},
    /* 26 */ {0, 0, 0, 0, 0, 0, 0},
    /* 27 */ {0, 0, 0, 13, 0, 0, 0},
    /* 28 */ {0, 0, 0, 11, 0, 10, 10},
    /* 29 */ {0, 0, 0, 2, 0, 0, 0},
    /* 30 */ {0, 0, 0, 4, 0, 0, 0},
};
// Pair kinds 31-60 (column k = kind - 30) of units 26 and 34.
// clang-format off
struct PairRow { int kind; int16_t u26, u34; };
constexpr PairRow kPairFields[] = {
    {31, 4, 0}, {32, 3, 0}, {33, 7, 3}, {34, 2, 2}, {35, 7, 6}, {41, 21, 0}, {42, 4, 0}, {43, 4, 0}, {44, 4, 0},
};
// clang-format on

bool IsSingleUnit(int unit) {
  return unit == 21 || unit == 22 || unit == 23 || unit == 25 || unit == 31 || unit == 32 || unit == 33;
}
bool IsPairUnit(int unit) { return unit == 26 || unit == 34; }
bool IsHistoryUnit(int unit) { return unit >= 36 && unit <= 39; }

// For these kinds the item number is the position itself, with no map entry and the sub-indexes
// unused.
bool ItemKind(int kind) {
  switch (kind) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 9:
    case 15:
    case 16:
    case 17:
    case 20:
    case 21:
    case 22:
    case 27:
    case 28:
      return true;
    default:
      return false;
  }
}
// An item of these kinds owns a run of entries that the position map locates. The kinds here and
// in MappedByFrame have to stay the ones for which ComputePositionMapLayout makes sections.
bool MappedByItem(int kind) {
  switch (kind) {
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 18:
    case 19:
    case 23:
      return true;
    default:
      return false;
  }
}
bool MappedByFrame(int kind) { return kind == 13 || kind == 14 || (kind >= 31 && kind <= 34); }

// The bodies of PositionMapEntry and RecordStorePosition, internal so that the compiler takes them
// inline into RecordStoreItemOf (once per element and step in the element update) and the
// address forms: in position-independent code it does not inline one external function into another.
inline int32_t MapEntry(const CoreState& state, int kind, int item, int sub1) {
  const RecordStore& store = state.store;
  if (kind < 0 || kind > 60) return 0;
  int64_t index;
  if (MappedByItem(kind)) {
    index = item;
  } else if (MappedByFrame(kind)) {
    // The frame sections hold direction 1 and then direction 2, a full frame limit apart: with a
    // limit of 20, frame 3 of direction 2 is index 20 + 3 = 23.
    if (item < 1 || item > 2 || sub1 < 1 || sub1 > state.limits(LIMIT_FRAMES)) return 0;
    index = static_cast<int64_t>(state.limits(LIMIT_FRAMES)) * (item - 1) + sub1;
  } else {
    return 0;
  }
  int32_t length = store.layout.length[static_cast<size_t>(kind)];
  // Tested against the kind's own section, since a larger index would read the next kind's
  // entries.
  if (index < 1 || index > length) return 0;
  size_t at = static_cast<size_t>(store.layout.base[static_cast<size_t>(kind)] + index);
  // Covers a map that has not been read: the answer is then 0, the same as for a missing item.
  if (at >= store.PositionMap.size()) return 0;
  return store.PositionMap[at];
}

inline int32_t Position(const CoreState& state, int kind, int item, int sub1, int sub2) {
  // The building has one entry per field, so item and sub-indexes are ignored; StoreRunStage
  // passes zeros for the sub-indexes.
  if (kind == TABLE_BUILDING) return 1;
  if (ItemKind(kind)) return item;
  if (MappedByItem(kind)) {
    int32_t entry = MapEntry(state, kind, item, sub1);
    // An absent item or a sub-index below 1 would address another item's values.
    if (entry <= 0 || sub1 < 1) return 0;
    // The map gives the first entry of the item: entry 15 and sub-index 3 lead to position 17.
    return entry + sub1 - 1;
  }
  if (kind == TABLE_FRMA || kind == TABLE_FREL) {
    int32_t entry = MapEntry(state, kind, item, sub1);
    if (entry <= 0 || sub2 < 1) return 0;
    return entry + sub2 - 1;
  }
  if (kind == TABLE_MATRIX_UPPER || kind == TABLE_MATRIX_ALL) {
    int32_t order = kind == TABLE_MATRIX_UPPER ? state.dofs.superstructureOrder : state.dofs.wholeOrder;
    if (item < 1 || item > order || sub1 < 1 || sub1 > order) return 0;
    // Rows follow one another in full: in a matrix of order 30, row 2 and column 5 is 5 + 30 =
    // position 35.
    return sub1 + order * (item - 1);
  }
  return 0;
}

[[noreturn]] void FailAddress(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                              int64_t record, const std::string& what) {
  std::string path = state.files.IsOpen(unit) ? state.files.Path(unit) : std::string();
  FailUnit(unit, path,
           "bad record-store address (unit " + std::to_string(unit) + ", kind " + std::to_string(kind) + ", field " +
               std::to_string(field) + ", item " + std::to_string(item) + ", sub-indexes " + std::to_string(sub1) +
               " " + std::to_string(sub2) + ", record " + std::to_string(record) + "): " + what);
}

int32_t Count(const RecordStore& store, int kind) {
  if (kind < 1 || kind > TABLE_ITEM_COUNT_ENTRIES) return 0;
  return store.TableItemCounts[static_cast<size_t>(kind)];
}

int32_t Start(const RecordStore& store, int unit, int kind) {
  if (unit < 20 || unit > 40 || kind < 0 || kind > 60) return 0;
  return store.TableStartRecords[static_cast<size_t>(unit - 20)][static_cast<size_t>(kind)];
}

// Why a single-kind address does not lie in its file; empty when it does.
std::string SingleProblem(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                          int32_t& record) {
  // The tests go from the outside in, because the later formulas make sense only with a valid
  // kind, field and position. Until the last step the record stays 0, which is what the failure
  // message then shows.
  const RecordStore& store = state.store;
  record = 0;
  if (unit == UNIT_WAVE_TABLE) {
    if (kind != 0) return "unit 24 holds kind 0 only";
    if (field < 1 || field > 20) return "field outside 1-20";
    if (sub1 < 1 || sub1 > 4) return "block outside 1-4";
    if (item < 1 || item > Count(store, TABLE_WAVE)) return "case outside the wave table";
    record = RecordStoreRecordNumber(state, unit, kind, field, item, sub1, sub2);
  } else {
    if (!IsSingleUnit(unit) || kind < 1 || kind > 30) return "unit or kind outside the single tables";
    if (field < 1 || field > FieldsOf(store, unit, kind)) return "field outside the kind's fields";
    int32_t position = Position(state, kind, item, sub1, sub2);
    if (position < 1 || position > Count(store, kind)) return "no such item (position " + std::to_string(position) + ")";
    record = RecordStoreRecordNumber(state, unit, kind, field, item, sub1, sub2);
  }
  if (record < 1 || record > UnitRecordCount(store, unit)) return "record outside the file";
  return std::string();
}

std::string PairProblem(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int row,
                        int column, int32_t& record) {
  const RecordStore& store = state.store;
  record = 0;
  if (!IsPairUnit(unit) || kind < 31 || kind > 60) return "unit or kind outside the pair tables";
  if (field < 1 || field > FieldsOf(store, unit, kind)) return "field outside the kind's fields";
  int32_t position = RecordStorePairPosition(state, kind, item, sub1, sub2, row, column);
  if (position < 1 || position > Count(store, kind)) return "no such entry (position " + std::to_string(position) + ")";
  record = RecordStorePairRecordNumber(state, unit, kind, field, item, sub1, sub2, row, column);
  if (record < 1 || record > UnitRecordCount(store, unit)) return "record outside the file";
  return std::string();
}

// The record of an address of units 21-23, 25, 31-33 that lies inside its file, else 0: the
// arithmetic of every get and put, so it runs without building any text.
inline int32_t SingleRecordInside(const CoreState& state, int unit, int kind, int field, int item, int sub1,
                                  int sub2) {
  // Returns 0 instead of a reason. With a start of 120, a count of 10, field 3 and position 4, the
  // record is 120 + 20 + 4 = 144.
  const RecordStore& store = state.store;
  if (kind < 1 || kind > 30 || unit < 21 || unit > 40) return 0;
  // Twenty units per kind from unit 21, the order CopyFieldsPerKind writes: kind 2 in unit 23 is
  // element 22.
  const int32_t fields = store.FieldsPerKind[static_cast<size_t>((kind - 1) * 20 + (unit - 21))];
  if (field < 1 || field > fields) return 0;
  const int32_t position = Position(state, kind, item, sub1, sub2);
  const int32_t count = store.TableItemCounts[static_cast<size_t>(kind)];
  if (position < 1 || position > count) return 0;
  // Worked out in 64 bits, so a wrong address cannot wrap round to a number that looks valid.
  const int64_t record = static_cast<int64_t>(store.TableStartRecords[static_cast<size_t>(unit - 20)][static_cast<size_t>(kind)]) +
                         static_cast<int64_t>(field - 1) * count + position;
  if (record < 1 || record > store.UnitSize[static_cast<size_t>(unit - 20)]) return 0;
  return static_cast<int32_t>(record);
}

// Tries the quick arithmetic first and goes through SingleProblem when that gives nothing, either
// to put the reason into words or to answer for unit 24, whose layout the quick form does not
// cover. It returns only with a record inside the file.
int32_t CheckedSingle(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  if (IsSingleUnit(unit)) {
    const int32_t record = SingleRecordInside(state, unit, kind, field, item, sub1, sub2);
    if (record > 0) return record;
  }
  int32_t record = 0;
  std::string problem = SingleProblem(state, unit, kind, field, item, sub1, sub2, record);
  if (!problem.empty()) FailAddress(state, unit, kind, field, item, sub1, sub2, record, problem);
  return record;
}

int32_t CheckedPair(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int row,
                    int column) {
  int32_t record = 0;
  std::string problem = PairProblem(state, unit, kind, field, item, sub1, sub2, row, column, record);
  if (!problem.empty()) FailAddress(state, unit, kind, field, item, sub1, sub2, record, problem);
  return record;
}

// Only 25, 26, 33 and 34 hold doubles in memory. GetRealAt and PutRealAt use the pointer untested,
// so they must be given one of these units.
StoreCopy<double>* RealCopy(RecordStore& store, int unit) {
  switch (unit) {
    case 25: return &store.copy25;
    case 26: return &store.copy26;
    case 33: return &store.copy33;
    case 34: return &store.copy34;
    default: return nullptr;
  }
}

// A unit's copy is sized exactly when the unit is held in memory (ComputeRecordStoreOffsets).
double GetRealAt(CoreState& state, int unit, int32_t record) {
  const StoreCopy<double>& copy = *RealCopy(state.store, unit);
  if (!copy.empty()) return copy[static_cast<size_t>(record - 1)];
  return state.files.ReadReal(unit, record);
}

// With a copy held, the file keeps the old value until WriteBackUnit.
void PutRealAt(CoreState& state, int unit, int32_t record, double value) {
  StoreCopy<double>& copy = *RealCopy(state.store, unit);
  if (!copy.empty()) {
    copy[static_cast<size_t>(record - 1)] = value;
  } else {
    state.files.WriteReal(unit, record, value);
  }
}

// Checks a record computed by a block transfer against the file.
void CheckBlockRecord(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                      int64_t position, int64_t record) {
  // The position is tested as well as the record because a run can leave its field and still be
  // inside the file: with a count of 10, position 11 of field 1 is the first entry of field 2.
  if (position < 1 || position > Count(state.store, kind)) {
    FailAddress(state, unit, kind, field, item, sub1, sub2, record, "block runs outside the kind's entries");
  }
  if (record < 1 || record > UnitRecordCount(state.store, unit)) {
    FailAddress(state, unit, kind, field, item, sub1, sub2, record, "record outside the file");
  }
}

}  // namespace

// ---- Set-up -------------------------------------------------------------------------------------

int16_t BuiltInFieldsPerKind(int unit, int k) {
  // Here k is a column from 1 to 30. For units 26 and 34 it stands for kind 30 + k, so column 3
  // means kind 33; elsewhere it is the kind.
  if (k < 1 || k > 30) return 0;
  const FieldsRow& row = kSingleFields[k - 1];
  switch (unit) {
    case 21: return row.u21;
    case 22: return row.u22;
    case 23: return row.u23;
    case 25: return row.u25;
    case 31: return row.u31;
    case 32: return row.u32;
    case 33: return row.u33;
    case 36:
    case 38: return static_cast<int16_t>(HistoryFieldCount(unit, k));
    case 26:
    case 34:
      for (const PairRow& p : kPairFields) {
        if (p.kind == 30 + k) return unit == 26 ? p.u26 : p.u34;
      }
      return 0;
    default: return 0;
  }
}

// Fills the table that the address arithmetic reads, and so must run before
// ComputeRecordStoreOffsets, which multiplies its numbers by the item counts. Units without fields
// get 0.
void CopyFieldsPerKind(RecordStore& store) {
  for (int k = 1; k <= 30; ++k) {
    for (int unit = 21; unit <= 40; ++unit) {
      store.FieldsPerKind[static_cast<size_t>((k - 1) * 20 + (unit - 21))] = BuiltInFieldsPerKind(unit, k);
    }
  }
}

int32_t FieldsOf(const RecordStore& store, int unit, int kind) {
  if (unit < 21 || unit > 40) return 0;
  int k = kind;
  if (IsPairUnit(unit)) {
    if (kind < 31 || kind > 60) return 0;
    k = kind - 30;
  } else if (kind < 1 || kind > 30) {
    return 0;
  }
  return store.FieldsPerKind[static_cast<size_t>((k - 1) * 20 + (unit - 21))];
}

// Lays the sections of the header file end to end. A base is the index just before its section, as
// items count from 1: if the counts end at 200 and kind 6 has 5 entries, kind 6 runs from 201 to
// 205 and kind 7 has base 205. The order of the section calls is the file format, so a new one in
// between would shift the rest.
PositionMapLayout ComputePositionMapLayout(const DimensionLimits& L) {
  PositionMapLayout layout;
  layout.countsEnd = 40 + 2 * L(LIMIT_FLOORS) + L(LIMIT_MSS_ELEMENTS) + L(LIMIT_BASE_MSS_ELEMENTS) +
                     4 * L(LIMIT_FRAMES) + L(LIMIT_GROUPS) + TABLE_ITEM_COUNT_ENTRIES;
  int32_t index = layout.countsEnd;
  auto section = [&](int kind, int32_t length) {
    layout.base[static_cast<size_t>(kind)] = index;
    layout.length[static_cast<size_t>(kind)] = length;
    index += length;
  };
  section(6, L(LIMIT_MSS_ELEMENTS));
  section(7, L(LIMIT_BASE_MSS_ELEMENTS));
  section(8, L(LIMIT_FLOORS));
  section(10, 2);
  section(11, 2);
  section(12, 2);
  section(13, 2 * L(LIMIT_FRAMES));
  section(14, 2 * L(LIMIT_FRAMES));
  section(18, 3);
  section(19, L(LIMIT_FLOORS));
  section(23, L(LIMIT_GROUPS));
  for (int kind = 31; kind <= 34; ++kind) section(kind, 2 * L(LIMIT_FRAMES));
  // History sections are recorded in arrays of their own, so a kind can have a history section
  // beside an ordinary one.
  auto history = [&](int kind, int32_t length) {
    layout.historyBase[static_cast<size_t>(kind)] = index;
    layout.historyLength[static_cast<size_t>(kind)] = length;
    index += length;
  };
  for (int kind : HISTORY_SECTION_KINDS) history(kind, HistorySectionLength(L, kind));
  layout.total = index;
  return layout;
}

int32_t UnitCacheLimit(int unit) {
  switch (unit) {
    case 23: return CACHE_LIMIT_UNIT23;
    case 25: return CACHE_LIMIT_UNIT25;
    case 26: return CACHE_LIMIT_UNIT26;
    case 31: return CACHE_LIMIT_UNIT31;
    case 32: return CACHE_LIMIT_UNIT32;
    case 33: return CACHE_LIMIT_UNIT33;
    case 34: return CACHE_LIMIT_UNIT34;
    default: return 0;
  }
}

int32_t UnitRecordCount(const RecordStore& store, int unit) {
  if (unit < 20 || unit > 40) return 0;
  return store.UnitSize[static_cast<size_t>(unit - 20)];
}

// An empty unit is not held. Otherwise a unit counts as held when it is small enough or when
// ComputeRecordStoreOffsets picked it for a whole copy, so the answer has a meaning only after
// that call.
bool UnitIsCached(const RecordStore& store, int unit) {
  int32_t size = UnitRecordCount(store, unit);
  return size > 0 && (size <= UnitCacheLimit(unit) || (store.wholeCopies & StoreCopyBit(unit)) != 0);
}

// Rebuilds what follows from the item counts: layout, start records, unit sizes, and the copies
// for the units whose bits are in copies. Fields and counts must be in place, and the copies come
// last because their sizes depend on the rest. Values held in earlier copies are dropped.
void ComputeRecordStoreOffsets(CoreState& state, uint32_t copies) {
  RecordStore& store = state.store;
  store.layout = ComputePositionMapLayout(state.limits);
  for (auto& row : store.TableStartRecords) row.fill(0);
  store.UnitSize.fill(0);
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // A kind's start is the number of records before it. With 120 fields of 1 item and then 15
  // fields of 10 items, kind 2 starts at 120 and kind 3 at 270.
  auto sum_up = [&](int unit, int first_kind, int last_kind, int count_offset) {
    int64_t total = 0;
    for (int k = first_kind; k <= last_kind; ++k) {
      store.TableStartRecords[static_cast<size_t>(unit - 20)][static_cast<size_t>(k)] = static_cast<int32_t>(total);
      int32_t fields = IsHistoryUnit(unit) ? store.FieldsPerKind[static_cast<size_t>((k - 1) * 20 + (unit - 21))]
                                           : FieldsOf(store, unit, k);
      total += static_cast<int64_t>(fields) * Count(store, k + count_offset);
      // Record numbers are 32-bit, so the sum is kept in 64 bits and the run fails before a start
      // or size can be cut off.
      if (total > kMax) FailRun("record store of unit " + std::to_string(unit) + " exceeds the largest file");
    }
    store.UnitSize[static_cast<size_t>(unit - 20)] = static_cast<int32_t>(total);
  };
  for (int unit : {21, 22, 23, 25, 31, 32, 33}) sum_up(unit, 1, 30, 0);
  for (int unit : {26, 34}) sum_up(unit, 31, 60, 0);
  // The histories keep item counts of their own, so kind k finds its count at k +
  // HISTORY_COUNT_OFFSET.
  for (int unit = UNIT_HISTORY_SHORT; unit <= UNIT_HISTORY_EMPTY; ++unit) sum_up(unit, 1, 30, HISTORY_COUNT_OFFSET);
  store.UnitSize[4] = 80 * Count(store, TABLE_WAVE);  // unit 24: 4 blocks of 20 per case
  store.UnitSize[0] = store.layout.total;             // unit 20: the header file

  // Units beyond their limits held whole while they fit: the results, rewritten every step,
  // before the model's values.
  store.wholeCopies = 0;
  uint64_t room = store.wholeCopyBytes;
  // Units are taken in this order while there is room, and one that is too large is passed over:
  // with room for 100 MB, 80 MB for unit 33 leaves 20, unit 34 with 30 is skipped, and unit 31
  // with 10 still fits. Units within their cache limits are not charged to this room.
  for (int unit : {33, 34, 31, 32, 25, 26, 23}) {
    const uint64_t records = static_cast<uint64_t>(std::max(0, UnitRecordCount(store, unit)));
    const uint64_t bytes = records * static_cast<uint64_t>(unit == 23 || unit == 31 ? 2 : (unit == 32 ? 4 : 8));
    if ((copies & StoreCopyBit(unit)) == 0 || records <= static_cast<uint64_t>(UnitCacheLimit(unit)) || bytes > room)
      continue;
    store.wholeCopies |= StoreCopyBit(unit);
    room -= bytes;
  }
  // Fresh zero pages: a copy is then read from its file or cleared whole, and only that touches
  // its pages (ReadCopy, ZeroFillUnit).
  store.pristineCopies = 0;
  auto size_copy = [&](auto& copy, int unit) {
    // UnitIsCached looks at wholeCopies, so this has to follow the choice above. A unit not asked
    // for through copies gets an empty copy, and its gets and puts go to the file.
    const bool held = (copies & StoreCopyBit(unit)) != 0 && UnitIsCached(store, unit);
    copy = std::remove_reference_t<decltype(copy)>(held ? static_cast<size_t>(UnitRecordCount(store, unit)) : 0);
    if (held) store.pristineCopies |= StoreCopyBit(unit);
  };
  size_copy(store.copy23, 23);
  size_copy(store.copy25, 25);
  size_copy(store.copy26, 26);
  size_copy(store.copy31, 31);
  size_copy(store.copy32, 32);
  size_copy(store.copy33, 33);
  size_copy(store.copy34, 34);
}

// Needs the open header file and the layout from ComputeRecordStoreOffsets. The map has one
// element more than the records it takes in, so index i is record i and element 0 is unused; the
// header words and counts are therefore in it too, ahead of the positions.
void ReadPositionMap(CoreState& state) {
  RecordStore& store = state.store;
  int32_t n = store.layout.total;
  if (state.files.RecordCount(UNIT_MODEL_HEADER) < n) {
    state.files.Fail(UNIT_MODEL_HEADER, "header file holds " + std::to_string(state.files.RecordCount(UNIT_MODEL_HEADER)) +
                                            " records, the layout needs " + std::to_string(n));
  }
  store.PositionMap = StoreCopy<int32_t>(static_cast<size_t>(n) + 1);
  if (state.files.RecordLength(UNIT_MODEL_HEADER) != RECL_MODEL_HEADER) state.files.Fail(UNIT_MODEL_HEADER, "bad record length");
  // The map is read once, straight into its own fresh pages, and decoded where it lies: no copy of
  // the file is kept in the unit's pages or in a buffer, and no page is cleared before the read.
  static_assert(RECL_MODEL_HEADER == sizeof(int32_t));
  int32_t* map = store.PositionMap.data();
  PrefaultForWrite(map + 1, static_cast<size_t>(n) * sizeof(int32_t));
  state.files.ReadRecordsDirect(UNIT_MODEL_HEADER, 1, n, map + 1);
  // A record is decoded into the same four bytes it came from, so no second array is needed.
  if constexpr (std::endian::native != std::endian::little) {
    for (int32_t i = 1; i <= n; ++i) map[i] = DecodeLong(reinterpret_cast<const unsigned char*>(map + i));
  }
  // Past the counts every entry is a position: one pass finds the lowest (several entries an
  // instruction), and only a negative one is looked for again to be named.
  const int32_t first = std::max<int32_t>(store.layout.countsEnd + 1, 1);
  int32_t lowest = 0;
  // Starting from 0, the minimum ignores valid entries: 5, 0 and -3 leave -3, while 5 and 0 leave
  // 0.
  for (int32_t i = first; i <= n; ++i) lowest = std::min(lowest, map[i]);
  if (lowest < 0) {
    for (int32_t i = first; i <= n; ++i) {
      if (map[i] < 0)
        state.files.Fail(UNIT_MODEL_HEADER,
                         "negative position " + std::to_string(map[i]) + " at map index " + std::to_string(i));
    }
  }
}

// ---- Arithmetic ---------------------------------------------------------------------------------

int32_t PositionMapEntry(const CoreState& state, int kind, int item, int sub1) {
  return MapEntry(state, kind, item, sub1);
}

// Gives 0 when a mapped item is missing but does not compare the position with the kind's count;
// the checked gets and puts do.
int32_t RecordStorePosition(const CoreState& state, int kind, int item, int sub1, int sub2) {
  return Position(state, kind, item, sub1, sub2);
}

// Pure arithmetic: the field and the position are not tested, so a missing item would yield the
// number of some other entry. It suits an address that has been checked, as in StoreRunStage after
// its put.
int32_t RecordStoreRecordNumber(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  const RecordStore& store = state.store;
  if (IsSingleUnit(unit)) {
    if (kind < 1 || kind > 30) return 0;
    int64_t r = static_cast<int64_t>(Start(store, unit, kind)) + static_cast<int64_t>(field - 1) * Count(store, kind) +
                Position(state, kind, item, sub1, sub2);
    return static_cast<int32_t>(r);
  }
  if (unit == UNIT_WAVE_TABLE) {
    if (kind != 0) return 0;
    // Four blocks of 20 fields make 80 records per case: field 2 of block 3 in case 2 is 2 + 40 +
    // 80 = 122.
    return field + 20 * (sub1 - 1) + 80 * (item - 1);
  }
  return 0;
}

// Treats a symmetric matrix as its lower triangle, row by row, and swaps row and column where
// needed: (3,2) and (2,3) are both 3 + 2 = entry 5. The kinds differ in how they find the start of
// the triangle; 0 means that there is no such entry.
int32_t RecordStorePairPosition(const CoreState& state, int kind, int item, int sub1, int sub2, int row, int column) {
  int a = std::max(row, column);
  int b = std::min(row, column);
  if (b < 1) return 0;
  int32_t t = a * (a - 1) / 2 + b;
  switch (kind) {
    case 31:
    case 32: {
      int32_t entry = MapEntry(state, kind, item, sub1);
      int size = kind == 31 ? 2 : 4;
      if (entry <= 0 || sub2 < 1 || a > size) return 0;
      // A member has 3 entries (2 by 2) in kind 31 and 10 (4 by 4) in kind 32. For kind 31, map
      // entry 7, member 3 and t = 2, the position is 7 + 6 + 2 - 1 = 14.
      return entry + (kind == 31 ? 3 : 10) * (sub2 - 1) + t - 1;
    }
    case 33:
    case 34: {
      int32_t entry = MapEntry(state, kind, item, sub1);
      if (entry <= 0) return 0;
      // One triangle per frame; its order is not known here, so the caller keeps row and column
      // within the frame.
      return entry + t - 1;
    }
    case 35:
      if (item < 1 || a > 2) return 0;
      // No map is needed, as these triangles are all 3 entries long: item 2, entry (2,2) is 3 + 3
      // = 6.
      return 3 * (item - 1) + t;
    case 41:
    case 42:
    case 44:
      return t;
    case 43:
      return state.dofs.baseOrder > 0 ? t : 0;
    default:
      return 0;
  }
}

int32_t RecordStorePairRecordNumber(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                                    int row, int column) {
  if (!IsPairUnit(unit) || kind < 31 || kind > 60) return 0;
  const RecordStore& store = state.store;
  int64_t r = static_cast<int64_t>(Start(store, unit, kind)) + static_cast<int64_t>(field - 1) * Count(store, kind) +
              RecordStorePairPosition(state, kind, item, sub1, sub2, row, column);
  return static_cast<int32_t>(r);
}

// Runs the same tests as the checked gets but answers false instead of failing, which suits
// callers that expect missing items.
bool RecordStoreAddressValid(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  int32_t record = 0;
  return SingleProblem(state, unit, kind, field, item, sub1, sub2, record).empty();
}

bool RecordStorePairAddressValid(const CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                                 int row, int column) {
  int32_t record = 0;
  return PairProblem(state, unit, kind, field, item, sub1, sub2, row, column, record).empty();
}

// ---- Values ---------------------------------------------------------------------------------------

namespace {
bool ShortUnit(int unit, int kind) { return (unit == 23 || unit == 31) && kind >= 1 && kind <= 30; }
bool RealUnit(int unit, int kind) { return (unit == 25 || unit == 33) && kind >= 1 && kind <= 30; }
bool PairUnit(int unit, int kind) { return IsPairUnit(unit) && kind >= 31 && kind <= 60; }
// Any unit but 23 yields the copy of 31, so ShortUnit has to be tested first.
StoreCopy<int16_t>& ShortCopy(RecordStore& store, int unit) { return unit == 23 ? store.copy23 : store.copy31; }
}  // namespace

// A unit or kind of the wrong type quietly gives 0, while a right one with a bad field or item
// fails. The other typed gets and puts draw the same line, with blanks in place of 0 for text and
// no action for a put.
int16_t RecordStoreGetShort(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  if (!ShortUnit(unit, kind)) return 0;
  int32_t r = CheckedSingle(state, unit, kind, field, item, sub1, sub2);
  const StoreCopy<int16_t>& copy = ShortCopy(state.store, unit);
  if (!copy.empty()) return copy[static_cast<size_t>(r - 1)];
  return state.files.ReadShort(unit, r);
}

// Reads the file even when a copy is held, so it misses puts made to the copy since the last
// WriteBackUnit.
int16_t RecordStoreReadShort(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  if (!ShortUnit(unit, kind)) return 0;
  return state.files.ReadShort(unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2));
}

void RecordStorePutShort(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int16_t value) {
  if (!ShortUnit(unit, kind)) return;
  int32_t r = CheckedSingle(state, unit, kind, field, item, sub1, sub2);
  StoreCopy<int16_t>& copy = ShortCopy(state.store, unit);
  if (!copy.empty()) {
    copy[static_cast<size_t>(r - 1)] = value;
  } else {
    state.files.WriteShort(unit, r, value);
  }
}

// Goes to the file, also for unit 32; values put into a held copy of 32 are seen through
// RecordStoreGetResultLong.
int32_t RecordStoreGetLong(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  bool ok = (unit == UNIT_WAVE_TABLE && kind == 0) || (unit == 32 && kind >= 1 && kind <= 30);
  if (!ok) return 0;
  return state.files.ReadLong(unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2));
}

int32_t RecordStoreGetResultLong(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  if (unit != 32 || kind < 1 || kind > 30) return 0;
  int32_t r = CheckedSingle(state, unit, kind, field, item, sub1, sub2);
  if (!state.store.copy32.empty()) return state.store.copy32[static_cast<size_t>(r - 1)];
  return state.files.ReadLong(unit, r);
}

void RecordStorePutResultLong(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                              int32_t value) {
  if (unit != 32 || kind < 1 || kind > 30) return;
  int32_t r = CheckedSingle(state, unit, kind, field, item, sub1, sub2);
  if (!state.store.copy32.empty()) {
    state.store.copy32[static_cast<size_t>(r - 1)] = value;
  } else {
    state.files.WriteLong(unit, r, value);
  }
}

void RecordStorePutLong(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int32_t value) {
  if (unit != UNIT_WAVE_TABLE || kind != 0) return;
  state.files.WriteLong(unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2), value);
}

double RecordStoreGetReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  if (!RealUnit(unit, kind)) return 0.0;
  return GetRealAt(state, unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2));
}

double RecordStoreReadReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  if (!RealUnit(unit, kind)) return 0.0;
  return state.files.ReadReal(unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2));
}

void RecordStorePutReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, double value) {
  if (!RealUnit(unit, kind)) return;
  PutRealAt(state, unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2), value);
}

double RecordStoreGetPairReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int row,
                              int column) {
  if (!PairUnit(unit, kind)) return 0.0;
  return GetRealAt(state, unit, CheckedPair(state, unit, kind, field, item, sub1, sub2, row, column));
}

// Row and column are interchangeable, so a put to (2,3) also sets (3,2).
void RecordStorePutPairReal(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2, int row,
                            int column, double value) {
  if (!PairUnit(unit, kind)) return;
  PutRealAt(state, unit, CheckedPair(state, unit, kind, field, item, sub1, sub2, row, column), value);
}

// A wrong unit or kind gives sixty blanks, so the caller still gets a string of fixed width.
std::string RecordStoreGetName(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  if (unit != UNIT_NAMES || kind < 1 || kind > 30) return std::string(60, ' ');
  return state.files.ReadText(unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2));
}

std::string RecordStoreGetLabel(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2) {
  if (unit != UNIT_LABELS || kind < 1 || kind > 30) return std::string(5, ' ');
  return state.files.ReadText(unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2));
}

void RecordStorePutName(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                        const std::string& text) {
  if (unit != UNIT_NAMES || kind < 1 || kind > 30) return;
  state.files.WriteText(unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2), text);
}

void RecordStorePutLabel(CoreState& state, int unit, int kind, int field, int item, int sub1, int sub2,
                         const std::string& text) {
  if (unit != UNIT_LABELS || kind < 1 || kind > 30) return;
  state.files.WriteText(unit, CheckedSingle(state, unit, kind, field, item, sub1, sub2), text);
}

// ---- Many fields of one item ----------------------------------------------------------------------

RecordStoreItem RecordStoreItemOf(const CoreState& state, int kind, int item, int sub1, int sub2) {
  // Works the position out once, so that several fields of an item can be reached without
  // repeating the map lookup. It stays 0 for a missing mapped item and for kinds outside 1 to 30.
  RecordStoreItem at{kind, item, sub1, sub2, 0};
  if (kind >= 1 && kind <= 30) at.position = Position(state, kind, item, sub1, sub2);
  return at;
}

// ---- Blocks ---------------------------------------------------------------------------------------

void RecordStoreTransferSymmetricMatrix(CoreState& state, int ld, int mode, int unit, int kind, int field, int item,
                                        int sub1, int sub2, int first, int last, double* matrix) {
  // Mode 1 reads the block into matrix and mode 2 writes it out. Rows first to last of matrix,
  // stored by columns with leading dimension ld, correspond to rows 1 to n of the stored triangle,
  // so first shifts the place in memory and not in the file.
  if (mode != 1 && mode != 2) return;
  if (!IsPairUnit(unit)) return;
  bool defined = (kind >= 31 && kind <= 35) || (kind >= 41 && kind <= 44);
  if (!defined) FailAddress(state, unit, kind, field, item, sub1, sub2, 0, "no matrix block for this kind");
  if (last < first) return;
  if (field < 1 || field > FieldsOf(state.store, unit, kind)) {
    FailAddress(state, unit, kind, field, item, sub1, sub2, 0, "field outside the kind's fields");
  }
  if (first < 1 || last > ld) FailAddress(state, unit, kind, field, item, sub1, sub2, 0, "rows outside the matrix");
  // Position of the block's entry before (1,1): the pair position with t = 0.
  int64_t p0 = static_cast<int64_t>(RecordStorePairPosition(state, kind, item, sub1, sub2, 1, 1)) - 1;
  if (p0 < 0) FailAddress(state, unit, kind, field, item, sub1, sub2, 0, "no such matrix");
  // With the record before the first entry in r0, entry t is simply record r0 + t.
  int64_t r0 = static_cast<int64_t>(Start(state.store, unit, kind)) +
               static_cast<int64_t>(field - 1) * Count(state.store, kind) + p0;
  // The block's entries are consecutive records: when its two ends lie inside, all do, and no
  // entry needs its own check; otherwise each is checked on the way, failing where it always has.
  const int64_t n = last - first + 1, entries = n * (n + 1) / 2;
  auto inside = [&](int64_t t) {
    return p0 + t >= 1 && p0 + t <= Count(state.store, kind) && r0 + t >= 1 &&
           r0 + t <= UnitRecordCount(state.store, unit);
  };
  const bool checkEach = !inside(1) || !inside(entries);
  StoreCopy<double>& copy = *RealCopy(state.store, unit);
  // Inside the file, row r of the packed lower triangle is a run of consecutive records: taken
  // from the copy, or from the file in one transfer a row where the records are the values' own
  // bytes, instead of value by value.
  if (!checkEach && (!copy.empty() || std::endian::native == std::endian::little)) {
    // Holds a piece of a row for writing, because a row's values lie ld apart in memory while the
    // records are consecutive.
    double buffer[256];
    for (int r = first; r <= last; ++r) {
      // Row i is records start + 1 ... start + i.
      const int64_t i = r - first + 1, start = r0 + i * (i - 1) / 2;
      double* const column = matrix + static_cast<int64_t>(r - 1) * ld;             // (c, r) for c = first ... r
      const double* row = matrix + (r - 1) + static_cast<int64_t>(first - 1) * ld;  // (r, c), a column apart
      if (mode == 1) {
        if (!copy.empty()) {
          std::copy_n(copy.data() + start, i, column + (first - 1));
        } else {
          state.files.ReadRecords(unit, start + 1, i, column + (first - 1));
        }
        // The row was read into column r, where its values are adjacent, so it is now mirrored
        // into row r. The diagonal needs no copying.
        for (int c = first; c < r; ++c) matrix[(r - 1) + static_cast<int64_t>(c - 1) * ld] = column[c - 1];
      } else if (!copy.empty()) {
        double* const run = copy.data() + start;
        // Writing takes the lower triangle; the values above the diagonal are not looked at.
        for (int c = first; c <= r; ++c, row += ld) run[c - first] = *row;
      } else {
        // A row of 600 values goes out as 256, 256 and 88.
        for (int c = first; c <= r;) {
          const int m = std::min(r - c + 1, 256);
          for (int t = 0; t < m; ++t, row += ld) buffer[t] = *row;
          state.files.WriteRecords(unit, start + 1 + (c - first), m, buffer);
          c += m;
        }
      }
    }
    return;
  }
  // Value by value, for a block with an end outside its kind or file, or for files on a big-endian
  // machine. Entries before the first bad one have already been moved when the check fails.
  for (int r = first; r <= last; ++r) {
    for (int c = first; c <= r; ++c) {
      int64_t i = r - first + 1, j = c - first + 1;
      int64_t t = i * (i - 1) / 2 + j;
      if (checkEach) CheckBlockRecord(state, unit, kind, field, item, sub1, sub2, p0 + t, r0 + t);
      const int32_t record = static_cast<int32_t>(r0 + t);
      size_t rc = static_cast<size_t>((r - 1) + static_cast<int64_t>(c - 1) * ld);
      if (mode == 1) {
        double v = copy.empty() ? state.files.ReadReal(unit, record) : copy[static_cast<size_t>(record - 1)];
        matrix[rc] = v;
        matrix[static_cast<size_t>((c - 1) + static_cast<int64_t>(r - 1) * ld)] = v;
      } else if (copy.empty()) {
        state.files.WriteReal(unit, record, matrix[rc]);
      } else {
        copy[static_cast<size_t>(record - 1)] = matrix[rc];
      }
    }
  }
}

// Moves a full matrix, stored by rows in the file and by columns in memory. Row first of matrix is
// row 1 in the file: with order 30 and first 4, element (5,8) is position 30 + 4 + 1 = 35.
void RecordStoreTransferSquareMatrix(CoreState& state, int ld, int mode, int unit, int kind, int field, int first,
                                     int last, double* matrix) {
  if (mode != 1 && mode != 2) return;
  if (unit != UNIT_MODEL_REAL) return;
  if (kind != TABLE_MATRIX_UPPER && kind != TABLE_MATRIX_ALL) {
    FailAddress(state, unit, kind, field, 0, 0, 0, 0, "no square matrix for this kind");
  }
  if (last < first) return;
  if (field < 1 || field > FieldsOf(state.store, unit, kind)) {
    FailAddress(state, unit, kind, field, 0, 0, 0, 0, "field outside the kind's fields");
  }
  int64_t order = kind == TABLE_MATRIX_UPPER ? state.dofs.superstructureOrder : state.dofs.wholeOrder;
  if (first < 1 || last > ld) FailAddress(state, unit, kind, field, 0, 0, 0, 0, "rows outside the matrix");
  int64_t r0 = static_cast<int64_t>(Start(state.store, unit, kind)) +
               static_cast<int64_t>(field - 1) * Count(state.store, kind);
  for (int c = first; c <= last; ++c) {
    for (int r = first; r <= last; ++r) {
      int64_t p = (r - first) * order + (c - first) + 1;
      if (c - first >= order) p = -1;  // a column past the order would spill into the next row
      CheckBlockRecord(state, unit, kind, field, r, c, 0, p, r0 + p);
      size_t rc = static_cast<size_t>((r - 1) + static_cast<int64_t>(c - 1) * ld);
      if (mode == 1) {
        matrix[rc] = GetRealAt(state, unit, static_cast<int32_t>(r0 + p));
      } else {
        PutRealAt(state, unit, static_cast<int32_t>(r0 + p), matrix[rc]);
      }
    }
  }
}

// Moves a run of consecutive entries to or from array, whose index first matches the run's
// beginning: with a map entry of 7, first 3 and last 5, elements 3, 4 and 5 take positions 7, 8
// and 9. A missing item is an error, unless the range is empty.
void RecordStoreTransferReals(CoreState& state, int /*ld*/, int mode, int unit, int kind, int field, int item, int sub1,
                              int first, int last, double* array) {
  if (mode != 1 && mode != 2) return;
  if (unit != UNIT_MODEL_REAL && unit != UNIT_RESULT_REAL) return;
  int64_t p0;
  if (ItemKind(kind)) {
    // These kinds have one entry per item, so the run covers items 1, 2 and so on, and the item
    // argument is not used.
    p0 = 1;
  } else if (MappedByItem(kind) || kind == TABLE_FRMA || kind == TABLE_FREL) {
    p0 = MapEntry(state, kind, item, sub1);
  } else {
    FailAddress(state, unit, kind, field, item, sub1, 0, 0, "no run of values for this kind");
  }
  if (last < first) return;
  if (first < 1) FailAddress(state, unit, kind, field, item, sub1, 0, 0, "array index below 1");
  if (p0 < 1) FailAddress(state, unit, kind, field, item, sub1, 0, 0, "item missing from the position map");
  if (field < 1 || field > FieldsOf(state.store, unit, kind)) {
    FailAddress(state, unit, kind, field, item, sub1, 0, 0, "field outside the kind's fields");
  }
  int64_t r0 = static_cast<int64_t>(Start(state.store, unit, kind)) +
               static_cast<int64_t>(field - 1) * Count(state.store, kind);
  for (int64_t i = 0; i <= last - first; ++i) {
    int64_t p = p0 + i;
    CheckBlockRecord(state, unit, kind, field, item, sub1, 0, p, r0 + p);
    double& v = array[static_cast<size_t>(first + i - 1)];
    if (mode == 1) {
      v = GetRealAt(state, unit, static_cast<int32_t>(r0 + p));
    } else {
      PutRealAt(state, unit, static_cast<int32_t>(r0 + p), v);
    }
  }
}

// Both factors are read before the product is stored, so target may be one of them. The three
// addresses are checked as in the single gets and puts.
void RecordStoreMultiplyReals(CoreState& state, int unit, int kind, int field_a, int field_b, int target, int item,
                              int sub1, int sub2) {
  if (unit != UNIT_MODEL_REAL && unit != UNIT_RESULT_REAL) return;
  double a = RecordStoreGetReal(state, unit, kind, field_a, item, sub1, sub2);
  double b = RecordStoreGetReal(state, unit, kind, field_b, item, sub1, sub2);
  RecordStorePutReal(state, unit, kind, target, item, sub1, sub2, a * b);
}

}  // namespace core
