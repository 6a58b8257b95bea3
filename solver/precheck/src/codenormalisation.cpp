/*
 * Turns the input's codes for an explicit choice into plain values, item by item through the
 * element and frame tables: 10 to 13 become 0 to 3, and -1 becomes 0. It must run after the
 * defaults, which would take a plain 0 for an unset field and fill it. A second run changes
 * nothing more, since no result is itself a code.
 */
#include "itemaccess.h"
#include "precheck/wavecounts.h"

namespace precheck {

using namespace core;

namespace {

// 10, 11, 12 (and 13 where allowed) become 0, 1, 2 (3); other values stay.
void Translate(const ItemRef& it, int field, int highest) {
  // `highest` is the last code the field allows: with 11, a 10 becomes 0 and a 12 stays 12.
  int v = it.S(field);
  if (v >= 10 && v <= highest) it.SetS(field, v - 10);
}
void MinusOneToZero(const ItemRef& it, int field) {
  if (it.S(field) == -1) it.SetS(field, 0);
}

}  // namespace

void NormalizeElementCodes(PreCheckState& state) {
  CoreState& c = state.core;
  const ModelHeader& h = c.header;
  auto item = [&](int kind, int i, int s1 = 1, int s2 = 1) { return ItemRef{c, kind, i, s1, s2}; };
  for (int i = 1; i <= h(HEADER_FLOOR_ELEMENTS); ++i) MinusOneToZero(item(TABLE_FLEL, i), 1);
  for (int i = 1; i <= h(HEADER_MSS_ELEMENTS); ++i) {
    Translate(item(TABLE_MUSS, i), 4, 12);
    MinusOneToZero(item(TABLE_MUSS, i), 42);
  }
  for (int i = 1; i <= h(HEADER_BASE_MSS_ELEMENTS); ++i) Translate(item(TABLE_BMSS, i), 4, 12);
  for (int f = 1; f <= h(HEADER_FLOORS); ++f) {
    for (int j = 1; j <= state.counts.FloorItemCounts(f, 1); ++j) Translate(item(TABLE_FLTO, f, j), 4, 12);
  }
  for (int i = 1; i <= h(HEADER_BASE_TORSION_SPRINGS); ++i) Translate(item(TABLE_BATO, i), 4, 12);
  for (int d = c.dofs.swayFirst; d <= c.dofs.swayLast; ++d) {
    for (int j = 1; j <= h(HeaderSwayWord(d)); ++j) Translate(item(TABLE_SWAY, d, j), 4, 12);
  }
  for (int d = c.dofs.rockFirst; d <= c.dofs.rockLast; ++d) {
    for (int j = 1; j <= h(HeaderRockingWord(d)); ++j) Translate(item(TABLE_ROCK, d, j), 4, 12);
  }
  for (int d = c.dofs.frameFirst; d <= c.dofs.frameLast; ++d) {
    for (int j = 1; j <= h(HeaderFramesWord(d)); ++j) {
      ItemRef frame = item(TABLE_FRAM, d, j);
      // The upper limits differ because the fields have different numbers of choices: a 13 becomes
      // 3 in field 7 but stays 13 in fields 1 and 2.
      Translate(frame, 1, 12);
      Translate(frame, 2, 11);
      Translate(frame, 7, 13);
    }
  }
  for (int d = c.dofs.frameFirst; d <= c.dofs.frameLast; ++d) {
    for (int j = 1; j <= h(HeaderFramesWord(d)); ++j) {
      for (int k = 1; k <= state.counts.FrameSizeTable(d, j, 2); ++k) {
        ItemRef e = item(TABLE_FREL, d, j, k);
        Translate(e, 4, 12);
        MinusOneToZero(e, 42);
        Translate(e, 45, 11);
      }
    }
  }
  for (int i = 1; i <= h(HEADER_VERTICAL_SPRINGS); ++i) Translate(item(TABLE_VERT, i), 4, 12);
}

}  // namespace precheck
