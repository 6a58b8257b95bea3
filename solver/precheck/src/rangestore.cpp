/*
 * Writes one name, label or run of values into the record store for a whole range of items at
 * once. The two entry functions check that the store unit, the table kind and the supplied array
 * fit together, then hand a small writer to ForEachItem, which turns the keys into item addresses.
 * The ranges are clipped to the counts in the model header and the count tables, so those must be
 * filled before a call. Wave names and wave table values skip that walk and address a single wave.
 * A combination that does not fit writes nothing and reports nothing.
 */
#include "precheck/rangestore.h"

#include <algorithm>
#include <functional>

#include "solvercore/recordstore.h"

namespace precheck {

namespace {

// Inclusive range of item numbers counted from 1. It is empty when last is below first, and the
// loops then simply do not run.
struct Span {
  int first, last;
};
// The two keys may come in either order, and the result stays within 1..count. Clip(7, 3, 5) gives
// 3..5, while Clip(0, 0, 5) gives 1..0 and Clip(8, 9, 5) gives 8..5, both empty.
Span Clip(int a, int b, int count) { return {std::max(1, std::min(a, b)), std::min(count, std::max(a, b))}; }

// Calls visit(item, sub1, sub2) for every item of `kind` that the keys select, in ascending
// order; false when the kind has no key rule here.
bool ForEachItem(PreCheckState& state, int kind, const RangeKeys& K, const std::function<void(int, int, int)>& visit) {
  const core::ModelHeader& h = state.core.header;
  const core::ModelCountTables& c = state.counts;
  // Keys 1 and 2 bound the item number; both sub-numbers are fixed at 1.
  auto flat = [&](int count) {
    Span s = Clip(K(1), K(2), count);
    for (int i = s.first; i <= s.last; ++i) visit(i, 1, 1);
  };
  // Keys 3 and 4 are clipped again for each outer item against that item's own count. Keys 1, 2,
  // 1, 9 with inner counts of 4 and 6 therefore visit 4 + 6 = 10 items.
  auto nested = [&](int outerCount, const std::function<int(int)>& innerCount) {
    Span s = Clip(K(1), K(2), outerCount);
    for (int i = s.first; i <= s.last; ++i) {
      Span t = Clip(K(3), K(4), innerCount(i));
      for (int j = t.first; j <= t.last; ++j) visit(i, j, 1);
    }
  };
  // Key 1 is a direction here and not the start of a range, so the range moves to keys 2 and 3. A
  // direction other than 1 or 2 selects nothing, but the kind still counts as known.
  auto directed = [&](int (*countWord)(int)) {
    int d = K(1);
    if (d != 1 && d != 2) return;
    Span s = Clip(K(2), K(3), h(countWord(d)));
    for (int i = s.first; i <= s.last; ++i) visit(d, i, 1);
  };
  // Three levels: direction, frame, then the item within the frame. j picks which of the frame's
  // sizes bounds the innermost range, 1 for TABLE_FRMA and 2 for TABLE_FREL.
  auto frameItems = [&](int j) {
    int d = K(1);
    if (d != 1 && d != 2) return;
    Span s = Clip(K(2), K(3), h(core::HeaderFramesWord(d)));
    for (int f = s.first; f <= s.last; ++f) {
      Span t = Clip(K(4), K(5), c.FrameSizeTable(d, f, j));
      for (int e = t.first; e <= t.last; ++e) visit(d, f, e);
    }
  };
  switch (kind) {
    case core::TABLE_BUILDING: visit(1, 1, 1); return true;
    case core::TABLE_FLOR: flat(h(core::HEADER_FLOORS)); return true;
    case core::TABLE_FLEL: flat(h(core::HEADER_FLOOR_ELEMENTS)); return true;
    case core::TABLE_MUSS: flat(h(core::HEADER_MSS_ELEMENTS)); return true;
    case core::TABLE_BMSS: flat(h(core::HEADER_BASE_MSS_ELEMENTS)); return true;
    case core::TABLE_MUSS_SPRING:
      nested(h(core::HEADER_MSS_ELEMENTS), [&](int e) { return c.MssSpringCounts(e); });
      return true;
    case core::TABLE_BMSS_SPRING:
      nested(h(core::HEADER_BASE_MSS_ELEMENTS), [&](int e) { return c.BmssSpringCounts(e); });
      return true;
    case core::TABLE_FLTO: nested(h(core::HEADER_FLOORS), [&](int f) { return c.FloorItemCounts(f, 1); }); return true;
    case core::TABLE_BATO: flat(h(core::HEADER_BASE_TORSION_SPRINGS)); return true;
    case core::TABLE_SWAY: directed(core::HeaderSwayWord); return true;
    case core::TABLE_ROCK: directed(core::HeaderRockingWord); return true;
    case core::TABLE_FRAM: directed(core::HeaderFramesWord); return true;
    case core::TABLE_FRMA: frameItems(1); return true;
    case core::TABLE_FREL: frameItems(2); return true;
    case core::TABLE_VERT: flat(h(core::HEADER_VERTICAL_SPRINGS)); return true;
    case core::TABLE_REST: flat(h(core::HEADER_RESTORING_FORCES)); return true;
    case core::TABLE_PANL: flat(h(core::HEADER_PANELS)); return true;
    case core::TABLE_GRID: {
      int axis = K(1);
      // An axis outside 1..3 selects no item; true still says that the kind has a rule.
      if (axis < 1 || axis > 3) return true;
      Span s = Clip(K(2), K(3), h(core::HeaderGridsWord(axis)));
      for (int i = s.first; i <= s.last; ++i) visit(axis, i, 1);
      return true;
    }
    case core::TABLE_FLPO: nested(h(core::HEADER_FLOORS), [&](int f) { return c.FloorItemCounts(f, 2); }); return true;
    // The mode table holds min(215, 3 x floors + 5) items: its own count is the bound.
    case core::TABLE_MODE: flat(state.core.store.TableItemCounts[core::TABLE_MODE]); return true;
    case core::TABLE_WAVE: flat(h(core::HEADER_WAVES)); return true;
    case core::TABLE_GROP: flat(h(core::HEADER_GROUPS)); return true;
    case core::TABLE_CASE: nested(h(core::HEADER_GROUPS), [&](int g) { return c.GroupCaseCounts(g); }); return true;
    default: return false;
  }
}

// Kinds whose items take a short label; StoreNameRange ignores a label for other kinds.
bool LabelKind(int kind) {
  switch (kind) {
    case core::TABLE_FLOR:
    case core::TABLE_FLEL:
    case core::TABLE_MUSS:
    case core::TABLE_BMSS:
    case core::TABLE_BATO:
    case core::TABLE_VERT:
    case core::TABLE_REST:
    case core::TABLE_FLTO:
    case core::TABLE_SWAY:
    case core::TABLE_ROCK:
    case core::TABLE_FRAM:
    case core::TABLE_FREL:
      return true;
    default:
      return false;
  }
}

bool NameKind(int kind) {
  return kind == core::TABLE_BUILDING || kind == core::TABLE_GROP || kind == core::TABLE_CASE;
}

}  // namespace

// field is both input and output: for a wave name it is replaced by the field taken from the keys,
// so the caller sees where the text went. In the other branches it is used as given.
void StoreNameRange(PreCheckState& state, int unit, int kind, int& field, const RangeKeys& keys,
                    const std::string& name60, const std::string& name5) {
  core::CoreState& c = state.core;
  if (unit == core::UNIT_LABELS && LabelKind(kind)) {
    ForEachItem(state, kind, keys, [&](int item, int sub1, int sub2) {
      core::RecordStorePutLabel(c, unit, kind, field, item, sub1, sub2, name5);
    });
  } else if (unit == core::UNIT_NAMES && kind == core::TABLE_WAVE) {
    // For waves key 2 is the field, 1 to 3, and not the end of a range. Keys out of range leave
    // field untouched.
    if (keys(1) < 1 || keys(1) > c.header(core::HEADER_WAVES) || keys(2) < 1 || keys(2) > 3) return;
    field = keys(2);
    core::RecordStorePutName(c, unit, kind, field, keys(1), 1, 1, name60);
  } else if (unit == core::UNIT_NAMES && NameKind(kind)) {
    ForEachItem(state, kind, keys, [&](int item, int sub1, int sub2) {
      core::RecordStorePutName(c, unit, kind, field, item, sub1, sub2, name60);
    });
  }
}

// first and last are positions counted from 1 in the supplied array, and the values go to
// consecutive fields starting at firstField. With firstField 11, first 3 and last 5, array
// elements 2, 3 and 4 land in fields 11, 12 and 13 of every selected item.
void StoreValueRange(PreCheckState& state, int unit, int kind, int firstField, const RangeKeys& keys, int first,
                     int last, const int16_t* integers, const int32_t* longs, const double* reals) {
  core::CoreState& c = state.core;
  if (last < first) return;
  // The wave table holds long integers and is addressed by wave and a sub-number of 1 to 4, so
  // exactly one item is written.
  if (unit == core::UNIT_WAVE_TABLE) {
    if (kind != core::TABLE_WAVE_CASES || longs == nullptr) return;
    if (keys(1) < 1 || keys(1) > c.header(core::HEADER_WAVES) || keys(2) < 1 || keys(2) > 4) return;
    for (int v = first; v <= last; ++v) {
      core::RecordStorePutLong(c, unit, kind, firstField + (v - first), keys(1), keys(2), 1, longs[v - 1]);
    }
    return;
  }
  // The unit decides which array is read, so the array of the other unit may be null.
  if (unit == core::UNIT_MODEL_SHORT && integers == nullptr) return;
  if (unit == core::UNIT_MODEL_REAL && reals == nullptr) return;
  if (unit != core::UNIT_MODEL_SHORT && unit != core::UNIT_MODEL_REAL) return;
  ForEachItem(state, kind, keys, [&](int item, int sub1, int sub2) {
    for (int v = first; v <= last; ++v) {
      int field = firstField + (v - first);
      if (unit == core::UNIT_MODEL_SHORT) {
        core::RecordStorePutShort(c, unit, kind, field, item, sub1, sub2, integers[v - 1]);
      } else {
        core::RecordStorePutReal(c, unit, kind, field, item, sub1, sub2, reals[v - 1]);
      }
    }
  });
}

}  // namespace precheck
