#include "precheck/restdata.h"

namespace precheck {

namespace {

RestDataLayout L(std::vector<int32_t> codes, const char* fields, std::vector<RestDataConstant> constants = {}) {
  return RestDataLayout{std::move(codes), Columns(fields), std::move(constants)};
}

const std::vector<RestDataLayout>& Table() {
  // The rule-group fields of the multi-shear-spring codes.
  static const char* const kGroup1000 = "I3 R1-10 I6-8 R11-17 I9 R18 I10 R19";
  static const char* const kGroup1010 = "I3 R1-10 I6-8 R11-17";
  static const std::vector<RestDataLayout> table = {
      // Spring hysteresis models and devices below 100.
      L({10}, "I2 R1-4"),
      L({11, 31}, "R1-7"),
      L({20, 93}, "R1-2"),
      L({30}, "R1-4"),
      L({80, 81, 82}, "I2-4 R1-12"),
      L({90}, "I2 R1 I3-5 R2-7 I6 R8-10 I7"),
      L({91}, "R1-4 I2 R5-6 I3 R7-9 I4"),
      L({92}, "R1-8"),
      L({95}, "R1-9"),
      L({96}, "R1-4 I2 R5"),
      L({97}, "R1-4 I2"),
      L({98}, "I2 R1-6"),
      // Catalogue families.
      L({100, 101, 102, 103}, "I2 R1-2 I3-4 R3-5 I5 R6"),
      L({110, 111, 112, 113, 117, 120, 121, 122}, "I2 R1-3 I3-4 R4-7"),
      L({130, 131}, "I2 R1-7 I3-4 R8-13"),
      L({140, 141, 142, 143}, "I2 R1-3 I3-4 R4-7 I5"),
      L({150}, "I2 R1-3 I3-4 R4-6"),
      L({151}, "I2 R1-4 I3-4 R5-7"),
      L({200, 201, 202, 203}, "I2 R1-2 I3-4 R3-5 I5 R6-7"),
      L({210, 211, 212, 213}, "I2 R1-3 I3-4 R4-7 I5 R8-9"),
      L({217}, "I2 R1-3 I3-4 R4-7 I5 R8-10"),
      L({300, 301}, "I2 R1-2 I3-4 R3-5"),
      // Multi-shear-spring rule groups and devices: integer 2 (or 3) is fixed by the code.
      L({1000}, kGroup1000, {{2, 2}}),
      L({1100}, kGroup1000, {{2, 1}}),
      L({1010, 1020, 1030}, kGroup1010, {{2, 2}}),
      L({1110, 1120, 1130}, kGroup1010, {{2, 1}}),
      L({2000}, "I2 R1-10 I6-8 R11-17", {{3, 0}}),
      L({1101}, "R1-5 I2"),
      L({1102}, "I2 R1-5"),
      L({1021}, "I2 R1-3 I3 R4-7 I4"),
      L({1022}, "R1-4 I2 R5-7 I3"),
      L({1031}, "I2 R1-2 I3 R3 I4 R4 I5 R5-8 I6"),
      L({1032}, "I2 R1-3 I3 R4 I4 R5-9 I5"),
      L({2001, 2002}, "I2-3 R1 I4 R2-3 I5 R4-7"),
      // Devices.
      L({3011}, "I2 R1-2 I3 R3-4 I4 R5-7 I5"),
      L({3012}, "I2 R1-5 I3 R6-8 I4"),
      L({3013}, "I2 R1-2 I3 R3-4 I4-6 R5 I7 R6-8 I8"),
      L({4000}, "R1-3"),
      L({4005}, "R1-3 I2 R4-7 I3 R8-10"),
      L({5001}, "R1 I2 R2-4 I3 R5 I4 R6-12 I5 R13"),
      L({5002}, "I2 R1-2 I3 R3 I4 R4 I5 R5 I6 R6-9 I7 R10"),
      L({5003}, "I2 R1-5 I3 R6-15 I4 R16"),
      // Entries of the numbered catalogues.
      L({10051}, "R1 I2-3 R2-4 I4"),
      L({10911}, "I2 R1 I3 R2-4 I4"),
      L({11101, 11102, 11103, 11104, 11105}, "I2 R1-4 I3 R5-7 I4"),
      L({11011, 11012}, "I2-3 R1 I4 R2 I5 R3-7 I6"),
      L({11021}, "I2-3 R1 I4 R2-5 I5"),
      L({11121}, "I2-3 R1-4 I4"),
      L({13001}, "I2-3 R1-5 I4"),
  };
  return table;
}

}  // namespace

std::span<const RestDataLayout> RestDataLayouts() { return Table(); }

const RestDataLayout* FindRestDataLayout(int32_t code) {
  for (const RestDataLayout& layout : Table()) {
    for (int32_t c : layout.codes) {
      if (c == code) return &layout;
    }
  }
  return nullptr;
}

}  // namespace precheck
