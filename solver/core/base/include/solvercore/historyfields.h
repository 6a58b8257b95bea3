// The fields of the items of the time-history files by name: the 32-bit reals of unit 38 and the
// 16-bit states of unit 36, as the response program's writers put them and the result reader, the
// CSV exporter and the animation exporter read them. The number of each name is the field's place
// in its item's records, fixed by the files: it must not change. Writers, readers and the tests'
// fixtures take the fields from here; HISTORY_WRITTEN_FIELDS lists those the writers fill, every
// other field of an item is written as 0.
#pragma once

#include <initializer_list>

#include "solvercore/constants.h"

namespace core {

// ---- The fields each item of a history kind has ----
inline constexpr int HISTORY_BUILDING_FIELDS = 60;       // TABLE_BUILDING: the base and its rocking
inline constexpr int HISTORY_FLOOR_FIELDS = 20;          // TABLE_FLOR
inline constexpr int HISTORY_FLOOR_ELEMENT_FIELDS = 30;  // TABLE_FLEL
inline constexpr int HISTORY_MSS_FIELDS = 20;            // TABLE_MUSS, TABLE_BMSS
inline constexpr int HISTORY_SPRING_FIELDS = 20;         // TABLE_FLTO .. TABLE_ROCK, TABLE_FREL, TABLE_VERT
inline constexpr int HISTORY_LEVEL_FIELDS = 5;           // TABLE_FRMA
inline constexpr int HISTORY_SYSTEM_FIELDS = 8;          // TABLE_WAVE
inline constexpr int HISTORY_STATE_FIELDS = 5;           // unit 36: springs and frame elements

// ---- The four quantities of a freedom, from a group's first field: V1, then V2 .. V4 (relative)
// or V5 .. V7 (with the rocking), by the analysis option of the rocking's accumulation ----
inline constexpr int HISTORY_ABSOLUTE_ACCELERATION = 0;
inline constexpr int HISTORY_RELATIVE_ACCELERATION = 1;
inline constexpr int HISTORY_VELOCITY = 2;
inline constexpr int HISTORY_DISPLACEMENT = 3;
// A group's fifth field (after its four quantities): the base's maximum shear or moment so far.
inline constexpr int HISTORY_GROUP_FIFTH = 4;

// ---- Floors (TABLE_FLOR) and the base (TABLE_BUILDING): a group of five fields per direction ----
inline constexpr int HISTORY_X = 1;           // the X freedom's group
inline constexpr int HISTORY_Y = 6;           // the Y freedom's
inline constexpr int HISTORY_ROTATION = 11;   // the rotation's
inline constexpr int HISTORY_RESULTANT = 16;  // sqrt(x^2 + y^2) of each quantity of X and Y
// The building only: the X and Y rocking's groups, each with the rocking moment as its fifth.
inline constexpr int HISTORY_ROCKING_X = 21;
inline constexpr int HISTORY_ROCKING_Y = 26;

// ---- Floor elements (TABLE_FLEL): a group of ten fields per direction, the four quantities of
// the storey (relative), then these ----
inline constexpr int HISTORY_STOREY_X = 1;
inline constexpr int HISTORY_STOREY_Y = 11;
inline constexpr int HISTORY_STOREY_ROTATION = 21;  // its four quantities only
inline constexpr int HISTORY_STOREY_SHEAR = 5;      // from the group's first field
inline constexpr int HISTORY_STOREY_STRAIN_ENERGY = 6;
inline constexpr int HISTORY_STOREY_TRANSFERRED_SHEAR = 7;  // 0 unless the transfer is asked for
inline constexpr int HISTORY_FLOOR_ELEMENT_FLOOR_ROTATION = 29;

// ---- Multi-shear-spring elements (TABLE_MUSS, TABLE_BMSS): a group of ten fields per direction,
// the element's sums: its four quantities, then these ----
inline constexpr int HISTORY_MSS_X = 1;
inline constexpr int HISTORY_MSS_Y = 11;
inline constexpr int HISTORY_MSS_DEFORMATION_ACCELERATION = 4;  // relative, from the group's first
inline constexpr int HISTORY_MSS_DEFORMATION_VELOCITY = 5;
inline constexpr int HISTORY_MSS_DEFORMATION = 6;
inline constexpr int HISTORY_MSS_FORCE = 7;
inline constexpr int HISTORY_MSS_STRAIN_ENERGY = 8;
inline constexpr int HISTORY_MSS_TANGENT_STIFFNESS = 9;

// ---- Springs (TABLE_FLTO, TABLE_BATO, TABLE_SWAY, TABLE_ROCK, TABLE_VERT) and frame elements
// (TABLE_FREL): the four quantities from field 1, then these ----
inline constexpr int HISTORY_ELEMENT = 1;  // the quantities' group
inline constexpr int HISTORY_ELEMENT_DEFORMATION_ACCELERATION = 5;
inline constexpr int HISTORY_ELEMENT_DEFORMATION_VELOCITY = 6;
inline constexpr int HISTORY_ELEMENT_DEFORMATION = 7;
inline constexpr int HISTORY_ELEMENT_FORCE = 8;
inline constexpr int HISTORY_ELEMENT_STRAIN_ENERGY = 9;
inline constexpr int HISTORY_ELEMENT_TANGENT_STIFFNESS = 10;
inline constexpr int HISTORY_ELEMENT_ORIGIN_DEFORMATION = 11;  // of the branch in hand
inline constexpr int HISTORY_ELEMENT_ORIGIN_FORCE = 12;
// Written as 0; the frame elements' "P" rows of the CSV tables show it.
inline constexpr int HISTORY_ELEMENT_P_ROW_ZERO = 13;
// Frame elements of frame models 1 and 2: the frame's pass force at the element's upper end (the
// output load, written after the element's own fields at the step).
inline constexpr int HISTORY_FRAME_ELEMENT_PASS_FORCE = 20;
// Their states (unit 36): the element's state and its branch.
inline constexpr int HISTORY_STATE = 1;
inline constexpr int HISTORY_STATE_BRANCH = 2;

// ---- Frame levels (TABLE_FRMA): the four quantities from field 1 ----
inline constexpr int HISTORY_LEVEL = 1;

// ---- The whole structure (TABLE_WAVE) ----
inline constexpr int HISTORY_GROUND_X = 1;  // the ground's input acceleration
inline constexpr int HISTORY_GROUND_Y = 2;
inline constexpr int HISTORY_GROUND_ROTATION = 3;
inline constexpr int HISTORY_INPUT_ENERGY = 4;
inline constexpr int HISTORY_KINETIC_ENERGY = 5;
inline constexpr int HISTORY_DAMPING_ENERGY = 6;
inline constexpr int HISTORY_STRAIN_ENERGY = 7;
inline constexpr int HISTORY_PDELTA_ENERGY = 8;

// The fields of a history kind's items in the unit (38 the reals, 36 the states); 0 for a kind
// without histories there.
constexpr int HistoryFieldCount(int unit, int kind) {
  if (unit == UNIT_HISTORY_SHORT) {
    return kind == TABLE_FLTO || kind == TABLE_BATO || kind == TABLE_SWAY || kind == TABLE_ROCK ||
                   kind == TABLE_FREL || kind == TABLE_VERT
               ? HISTORY_STATE_FIELDS
               : 0;
  }
  if (unit != UNIT_HISTORY_REAL) return 0;
  switch (kind) {
    case TABLE_BUILDING: return HISTORY_BUILDING_FIELDS;
    case TABLE_FLOR: return HISTORY_FLOOR_FIELDS;
    case TABLE_FLEL: return HISTORY_FLOOR_ELEMENT_FIELDS;
    case TABLE_MUSS:
    case TABLE_BMSS: return HISTORY_MSS_FIELDS;
    case TABLE_FLTO:
    case TABLE_BATO:
    case TABLE_SWAY:
    case TABLE_ROCK:
    case TABLE_FREL:
    case TABLE_VERT: return HISTORY_SPRING_FIELDS;
    case TABLE_FRMA: return HISTORY_LEVEL_FIELDS;
    case TABLE_WAVE: return HISTORY_SYSTEM_FIELDS;
    default: return 0;
  }
}

// The fields the writers fill of each history kind's items (in unit 38, or 36 for the states),
// ascending; every other field is written as 0. A name above that a writer fills belongs here.
struct HistoryWrittenFields {
  int unit, kind;
  std::initializer_list<int> fields;
};
// clang-format off
inline constexpr HistoryWrittenFields HISTORY_WRITTEN_FIELDS[] = {
    {UNIT_HISTORY_REAL, TABLE_BUILDING, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19,
                                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
    {UNIT_HISTORY_REAL, TABLE_FLOR, {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19}},
    {UNIT_HISTORY_REAL, TABLE_FLEL, {1, 2, 3, 4, 6, 7, 8, 11, 12, 13, 14, 16, 17, 18, 21, 22, 23, 24, 29}},
    {UNIT_HISTORY_REAL, TABLE_MUSS, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    {UNIT_HISTORY_REAL, TABLE_BMSS, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    {UNIT_HISTORY_REAL, TABLE_FLTO, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {UNIT_HISTORY_REAL, TABLE_BATO, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {UNIT_HISTORY_REAL, TABLE_SWAY, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {UNIT_HISTORY_REAL, TABLE_ROCK, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {UNIT_HISTORY_REAL, TABLE_FRMA, {1, 2, 3, 4}},
    {UNIT_HISTORY_REAL, TABLE_FREL, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20}},
    {UNIT_HISTORY_REAL, TABLE_VERT, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {UNIT_HISTORY_REAL, TABLE_WAVE, {1, 2, 3, 4, 5, 6, 7, 8}},
    {UNIT_HISTORY_SHORT, TABLE_FLTO, {1, 2}},
    {UNIT_HISTORY_SHORT, TABLE_BATO, {1, 2}},
    {UNIT_HISTORY_SHORT, TABLE_SWAY, {1, 2}},
    {UNIT_HISTORY_SHORT, TABLE_ROCK, {1, 2}},
    {UNIT_HISTORY_SHORT, TABLE_FREL, {1, 2}},
    {UNIT_HISTORY_SHORT, TABLE_VERT, {1, 2}},
};
// clang-format on

// Whether the writers fill field `field` of the kind's items in the unit.
constexpr bool HistoryFieldWritten(int unit, int kind, int field) {
  for (const HistoryWrittenFields& w : HISTORY_WRITTEN_FIELDS) {
    if (w.unit != unit || w.kind != kind) continue;
    for (int f : w.fields)
      if (f == field) return true;
  }
  return false;
}

}  // namespace core
