/*
 * Reads the size lines of the input into the header counts and the per-item count tables of
 * PreCheckState, then fills in what was not given. ReadSizeSections clears both, has each line
 * split into integers, checked by SizeValuesInRange and stored by ApplySizeLine, and finally
 * compares the resulting sizes with the limits. A count of 0 stands for "not given" throughout.
 * Item ranges are clipped to the counts already in the header, so a count line has to be applied
 * before the range lines that depend on it. RefuseModelWithoutFloors needs the line records left
 * by the reading, and ApplySizeDefaults must come after it because it overwrites the zeros.
 */
#include <algorithm>
#include <initializer_list>

#include "precheck/passes.h"
#include "precheck/report.h"
#include "solvercore/modelfiles.h"

namespace precheck {

namespace {

// clang-format off
constexpr Keyword kSizeKeywords[] = {
    {"*Disp", 1},      {"*Flor", 2},       {"*FlorElem", 3},  {"*Fram", 4},      {"*FramMaEl", 5},
    {"*Sway", 6},      {"*Rock", 7},       {"*Vert", 8},      {"*MuSS", 9},      {"*MuSSShSp", 10},
    {"*BaseMuSS", 11}, {"*BMSSShSp", 12},  {"*FlorTors", 13}, {"*BaseTors", 14}, {"*Rest", 15},
    {"*Panl", 16},     {"*Grid", 17},      {"*FlorPont", 18}, {"*Wave", 19},     {"*Grop", 20},
    {"*Case", 21},
};
// clang-format on

// Fields per section code (index = code).
constexpr int kSizeFieldCounts[22] = {0, 8, 1, 1, 2, 5, 2, 2, 1, 1, 3, 1, 3, 3, 1, 1, 1, 3, 3, 1, 1, 3};

// Takes v into target when 0 < v <= limit; anything else leaves the target as it was.
void TakeCount(int16_t v, int32_t limit, int16_t& target) {
  if (v > 0 && v <= limit) target = v;
}

// The items from..to in either order, clipped to 1..count.
struct Range {
  int first, last;
};
// With a count of 4, the pair 5, 2 becomes 2..4. A count of 0 or the pair 0, 0 gives a last below
// first, so the callers' loops run zero times and need no test for an empty range.
Range ClipRange(int a, int b, int count) { return {std::max(1, std::min(a, b)), std::min(count, std::max(a, b))}; }

// Where the last line that changed the order came from, for the report.
struct OrderSource {
  int32_t line = 0;
  std::string keywordField = std::string(KEYWORD_WIDTH, ' ');
  int32_t floorLine = 0;  // the "*Flor" line that set the floors
  std::string floorKeywordField = std::string(KEYWORD_WIDTH, ' ');
};

// The element preparation spreads a multi-shear-spring element's springs over fixed work sets of
// this many entries: a larger count would be read as the default and its springs lost silently.
void RefuseSpringCountAboveLimit(PreCheckState& state, int16_t v, int32_t limit, const PassPosition& pos) {
  // Called once per line and outside the item loop, so a wide range gives one error, and an empty
  // range still gives it. A count equal to the limit is accepted.
  if (v > limit) WriteErrorLine(state.report, pos.lineCounter, core::Message::kTooManyShearSprings, pos.keywordField);
}

// Whether the counts and switches of a line lie in their ranges: counts from 0 (not given) to
// their limit, the switches of "*Disp" 0 or 1. A value outside would be passed over and the
// model analysed without what it asked for, so the line is an input error. Keys (directions and
// item ranges) select items and are not checked here; the shear-spring counts above their limit
// have an error line of their own.
bool SizeValuesInRange(int16_t code, const int16_t* v, const core::DimensionLimits& L) {
  auto within = [&](std::initializer_list<int> indexes, int32_t limit) {
    for (int i : indexes)
      if (v[i] < 0 || v[i] > limit) return false;
    return true;
  };
  switch (code) {
    case 1:
      for (int n = 0; n < 8; ++n)
        if (v[n] != 0 && v[n] != 1) return false;
      return true;
    case 2:
    case 3: return within({0}, L(core::LIMIT_FLOORS));
    case 4: return within({0, 1}, L(core::LIMIT_FRAMES));
    case 5: return within({3, 4}, L(core::LIMIT_FRAME_MEMBERS));
    case 6:
    case 7: return within({0, 1}, L(core::LIMIT_SWAY_ROCKING));
    case 8: return within({0}, L(core::LIMIT_VERTICAL_SPRINGS));
    case 9: return within({0}, L(core::LIMIT_MSS_ELEMENTS));
    case 10:
    // Only negative counts fail here. One above the limit must pass, because ApplySizeLine reports
    // it with kTooManyShearSprings; refusing it here would replace that message by the general
    // one.
    case 12: return v[2] >= 0;
    case 11: return within({0}, L(core::LIMIT_BASE_MSS_ELEMENTS));
    case 13: return within({2}, L(core::LIMIT_TORSION_SPRINGS));
    case 14: return within({0}, L(core::LIMIT_TORSION_SPRINGS));
    case 15: return within({0}, L(core::LIMIT_RESTORING_FORCES));
    case 16: return within({0}, L(core::LIMIT_PANELS));
    case 17: return within({0, 1, 2}, L(core::LIMIT_GRID_LINES));
    case 18: return within({2}, L(core::LIMIT_FLOOR_POINTS));
    case 19: return within({0}, L(core::LIMIT_WAVES));
    case 20: return within({0}, L(core::LIMIT_GROUPS));
    case 21: return within({2}, L(core::LIMIT_GROUP_CASES));
    default: return true;
  }
}

// Stores one line that has passed SizeValuesInRange. The meaning of v depends on the code: plain
// counts go to header words, while range lines write the same count to each selected item of a
// table. Repeated lines overlay each other, so the last positive count for an item stands and a
// later 0 does not erase it.
void ApplySizeLine(PreCheckState& state, int16_t code, const int16_t* v, const PassPosition& pos,
                   OrderSource& orderSource) {
  core::ModelHeader& h = state.core.header;
  core::ModelCountTables& c = state.counts;
  const core::DimensionLimits& L = state.core.limits;
  switch (code) {
    case 1: {  // *Disp
      bool changed = false;
      for (int n = 1; n <= core::HEADER_DOF_SWITCHES; ++n) {
        if (v[n - 1] == 0 || v[n - 1] == 1) {
          // Compared before the assignment on the next line; only a real change makes this the
          // line to blame. A second "*Disp" with the same switches leaves the source at the
          // earlier line.
          changed = changed || h(n) != v[n - 1];
          h(n) = v[n - 1];
        }
      }
      if (changed) {
        orderSource.line = pos.lineCounter;
        orderSource.keywordField = pos.keywordField;
      }
      break;
    }
    case 2: {  // *Flor
      int16_t before = h(core::HEADER_FLOORS);
      TakeCount(v[0], L(core::LIMIT_FLOORS), h(core::HEADER_FLOORS));
      if (h(core::HEADER_FLOORS) != before) {
        // The floor fields are kept apart from the general ones because a later "*Disp" may take
        // over line and keywordField, while the frame level check must still point to the "*Flor"
        // line.
        orderSource.line = orderSource.floorLine = pos.lineCounter;
        orderSource.keywordField = orderSource.floorKeywordField = pos.keywordField;
      }
      break;
    }
    case 3: TakeCount(v[0], L(core::LIMIT_FLOORS), h(core::HEADER_FLOOR_ELEMENTS)); break;
    case 4:
      TakeCount(v[0], L(core::LIMIT_FRAMES), h(core::HEADER_FRAMES_X));
      TakeCount(v[1], L(core::LIMIT_FRAMES), h(core::HEADER_FRAMES_Y));
      break;
    case 5: {  // *FramMaEl: direction, frame from, frame to, members, elements
      int d = v[0];
      // The direction selects both the header word and the table part used below, so another value
      // has to leave before either is addressed.
      if (d != 1 && d != 2) break;
      Range r = ClipRange(v[1], v[2], h(core::HeaderFramesWord(d)));
      for (int f = r.first; f <= r.last; ++f) {
        // The two counts are independent: a 0 in one leaves that entry as it was and still lets
        // the other be stored.
        TakeCount(v[3], L(core::LIMIT_FRAME_MEMBERS), c.FrameSizeTable(d, f, 1));
        TakeCount(v[4], L(core::LIMIT_FRAME_MEMBERS), c.FrameSizeTable(d, f, 2));
      }
      break;
    }
    case 6:
      TakeCount(v[0], L(core::LIMIT_SWAY_ROCKING), h(core::HEADER_SWAY_X));
      TakeCount(v[1], L(core::LIMIT_SWAY_ROCKING), h(core::HEADER_SWAY_Y));
      break;
    case 7:
      TakeCount(v[0], L(core::LIMIT_SWAY_ROCKING), h(core::HEADER_ROCKING_X));
      TakeCount(v[1], L(core::LIMIT_SWAY_ROCKING), h(core::HEADER_ROCKING_Y));
      break;
    case 8: TakeCount(v[0], L(core::LIMIT_VERTICAL_SPRINGS), h(core::HEADER_VERTICAL_SPRINGS)); break;
    case 9: TakeCount(v[0], L(core::LIMIT_MSS_ELEMENTS), h(core::HEADER_MSS_ELEMENTS)); break;
    case 10: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_MSS_ELEMENTS));
      for (int e = r.first; e <= r.last; ++e) TakeCount(v[2], L(core::LIMIT_SHEAR_SPRINGS), c.MssSpringCounts(e));
      RefuseSpringCountAboveLimit(state, v[2], L(core::LIMIT_SHEAR_SPRINGS), pos);
      break;
    }
    case 11: TakeCount(v[0], L(core::LIMIT_BASE_MSS_ELEMENTS), h(core::HEADER_BASE_MSS_ELEMENTS)); break;
    case 12: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_BASE_MSS_ELEMENTS));
      for (int e = r.first; e <= r.last; ++e) TakeCount(v[2], L(core::LIMIT_SHEAR_SPRINGS), c.BmssSpringCounts(e));
      RefuseSpringCountAboveLimit(state, v[2], L(core::LIMIT_SHEAR_SPRINGS), pos);
      break;
    }
    case 13: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_FLOORS));
      // Column 1 of the floor item counts holds the torsion springs; column 2 is filled by
      // "*FlorPont". Swapping the columns would mix the two without any error.
      for (int f = r.first; f <= r.last; ++f) TakeCount(v[2], L(core::LIMIT_TORSION_SPRINGS), c.FloorItemCounts(f, 1));
      break;
    }
    case 14: TakeCount(v[0], L(core::LIMIT_TORSION_SPRINGS), h(core::HEADER_BASE_TORSION_SPRINGS)); break;
    case 15: TakeCount(v[0], L(core::LIMIT_RESTORING_FORCES), h(core::HEADER_RESTORING_FORCES)); break;
    case 16: TakeCount(v[0], L(core::LIMIT_PANELS), h(core::HEADER_PANELS)); break;
    case 17:
      // Relies on the three grid counts being consecutive header words in the order X, Y, Z.
      for (int n = 0; n < 3; ++n) TakeCount(v[n], L(core::LIMIT_GRID_LINES), h(core::HEADER_GRIDS_X + n));
      break;
    case 18: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_FLOORS));
      for (int f = r.first; f <= r.last; ++f) TakeCount(v[2], L(core::LIMIT_FLOOR_POINTS), c.FloorItemCounts(f, 2));
      break;
    }
    case 19: TakeCount(v[0], L(core::LIMIT_WAVES), h(core::HEADER_WAVES)); break;
    case 20:
      TakeCount(v[0], L(core::LIMIT_GROUPS), h(core::HEADER_GROUPS));
      // A "*Grop" line with 0 still gives one group at once, so that a "*Case" line applied after
      // it has group 1 to clip its range to.
      if (h(core::HEADER_GROUPS) == 0) h(core::HEADER_GROUPS) = 1;
      break;
    case 21: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_GROUPS));
      for (int g = r.first; g <= r.last; ++g) TakeCount(v[2], L(core::LIMIT_GROUP_CASES), c.GroupCaseCounts(g));
      break;
    }
    default: break;
  }
}

}  // namespace

// The span views a static table and stays valid for the whole run. A new keyword also needs a
// field count at the index of its code and a case in both switches; without one in
// SizeValuesInRange its values pass unchecked.
std::span<const Keyword> SizeKeywords() { return kSizeKeywords; }

void ReadSizeSections(PreCheckState& state) {
  state.core.header = core::ModelHeader{};
  state.counts.Resize(state.core.limits);
  OrderSource orderSource;
  // Clears the records of an earlier reading, since RefuseModelWithoutFloors takes line number 0
  // to mean that the section never appeared.
  state.dispLine = state.floorLine = PreCheckState::SizeLine{};
  ReadInputPass(state.core, SizeKeywords(), [&](PassPosition& pos, const std::string& line) {
    // Eight entries are enough for the widest line, "*Disp"; a larger field count in the table
    // would need a larger array here.
    int16_t v[8] = {};
    PreCheckState::SizeLine* last =
        pos.sectionCode == 1 ? &state.dispLine : (pos.sectionCode == 2 ? &state.floorLine : nullptr);
    // Marked as reported before the checks, so both error returns below leave the mark set and the
    // same line is not reported again for a missing floor or freedom. The mark is cleared only
    // once the line has passed, and a later line of the section replaces the record.
    if (last != nullptr) *last = {pos.lineCounter, pos.keywordField, true};
    if (!ReadIntegerFields(line, kSizeFieldCounts[pos.sectionCode], v)) {
      WriteSyntaxError(state.report, pos.lineCounter, pos.keywordField);
      return;
    }
    if (!SizeValuesInRange(pos.sectionCode, v, state.core.limits)) {
      WriteErrorLine(state.report, pos.lineCounter, core::Message::kValueOutOfRange, pos.keywordField);
      return;
    }
    if (last != nullptr) last->reported = false;
    ApplySizeLine(state, pos.sectionCode, v, pos, orderSource);
  });

  // The structure matrices have the sixteenth limit as leading dimension.
  const core::ModelHeader& h = state.core.header;
  // Checked after the whole input, as floors and switches come from different lines and only their
  // combination gives the order.
  if (core::WholeStructureOrder(h) > state.core.limits(core::LIMIT_DOFS)) {
    WriteErrorLine(state.report, orderSource.line, core::Message::kTooManyFreedoms, orderSource.keywordField);
  }
  // A frame without a level count gets one level per floor, and its lateral matrices have the
  // third limit as leading dimension: more floors than that cannot be taken by such a frame.
  bool frameTakesFloors = false;
  // A zero entry is still recognisable here; ApplySizeDefaults later turns it into the floor
  // count.
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= h(core::HeaderFramesWord(d)); ++f)
      frameTakesFloors = frameTakesFloors || state.counts.FrameSizeTable(d, f, 1) == 0;
  }
  if (frameTakesFloors && h(core::HEADER_FLOORS) > state.core.limits(core::LIMIT_FRAME_MEMBERS)) {
    WriteErrorLine(state.report, orderSource.floorLine, core::Message::kTooManyFrameLevels, orderSource.floorKeywordField);
  }
}

// Each of the two sections ends in one of three ways: no line at all gives a missing section
// error, a line that passed its checks but left nothing usable gives a range error, and a line
// already reported gives nothing more. For example, "*Disp" with only zeros is in range, yet
// leaves no freedom and is refused here.
void RefuseModelWithoutFloors(PreCheckState& state) {
  const core::ModelHeader& h = state.core.header;
  const auto refuse = [&](const PreCheckState::SizeLine& last, const char* keyword) {
    if (last.lineNumber == 0)
      WriteErrorLine(state.report, 0, core::Message::kMissingSection, KeywordField(keyword));
    else if (!last.reported)
      WriteErrorLine(state.report, last.lineNumber, core::Message::kValueOutOfRange, last.keywordField);
  };
  if (h(core::HEADER_FLOORS) == 0) refuse(state.floorLine, "*Flor");
  if (h(core::HEADER_DOF_X) + h(core::HEADER_DOF_Y) + h(core::HEADER_DOF_THETA) == 0) refuse(state.dispLine, "*Disp");
}

void ApplySizeDefaults(PreCheckState& state) {
  core::ModelHeader& h = state.core.header;
  core::ModelCountTables& c = state.counts;
  if (h(core::HEADER_FLOOR_ELEMENTS) == 0) h(core::HEADER_FLOOR_ELEMENTS) = h(core::HEADER_FLOORS);
  // Grid lines follow the frames of both directions. With 3 X frames and 4 Y frames, X gets max(2,
  // 4) = 4 lines and Y gets max(3, 2) = 3; without frames both stay 0.
  if (h(core::HEADER_GRIDS_X) == 0) {
    if (h(core::HEADER_FRAMES_X) > 0) h(core::HEADER_GRIDS_X) = 2;
    if (h(core::HEADER_FRAMES_Y) > 0)
      h(core::HEADER_GRIDS_X) = std::max(h(core::HEADER_GRIDS_X), h(core::HEADER_FRAMES_Y));
  }
  if (h(core::HEADER_GRIDS_Y) == 0) {
    if (h(core::HEADER_FRAMES_X) > 0) h(core::HEADER_GRIDS_Y) = h(core::HEADER_FRAMES_X);
    if (h(core::HEADER_FRAMES_Y) > 0) h(core::HEADER_GRIDS_Y) = std::max<int16_t>(h(core::HEADER_GRIDS_Y), 2);
  }
  if (h(core::HEADER_GRIDS_Z) == 0) h(core::HEADER_GRIDS_Z) = h(core::HEADER_FLOORS);
  // Must precede the group loop at the end, which copies this count into groups without a case
  // count.
  if (h(core::HEADER_WAVES) == 0) h(core::HEADER_WAVES) = 5;
  if (h(core::HEADER_GROUPS) == 0) h(core::HEADER_GROUPS) = 1;
  for (int f = 1; f <= h(core::HEADER_FLOORS); ++f) {
    if (c.FloorItemCounts(f, 2) == 0) c.FloorItemCounts(f, 2) = 4;
  }
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= h(core::HeaderFramesWord(d)); ++f) {
      // The order matters, since the second entry falls back on the first. With 6 floors and
      // nothing given both become 6; with 4 given for the first, the second becomes 4.
      if (c.FrameSizeTable(d, f, 1) == 0) c.FrameSizeTable(d, f, 1) = h(core::HEADER_FLOORS);
      if (c.FrameSizeTable(d, f, 2) == 0) c.FrameSizeTable(d, f, 2) = c.FrameSizeTable(d, f, 1);
    }
  }
  for (int e = 1; e <= h(core::HEADER_MSS_ELEMENTS); ++e) {
    if (c.MssSpringCounts(e) == 0) c.MssSpringCounts(e) = 8;
  }
  for (int e = 1; e <= h(core::HEADER_BASE_MSS_ELEMENTS); ++e) {
    if (c.BmssSpringCounts(e) == 0) c.BmssSpringCounts(e) = 8;
  }
  // The group count was raised to at least 1 above, so even a model without group lines gets a
  // case count for group 1.
  for (int g = 1; g <= h(core::HEADER_GROUPS); ++g) {
    if (c.GroupCaseCounts(g) == 0) c.GroupCaseCounts(g) = h(core::HEADER_WAVES);
  }
}

}  // namespace precheck
