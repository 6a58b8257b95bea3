// The line layouts of the restoring-force definitions ("*RestData"): the one table that the
// pre-check reads the lines with and the solver input library writes them with, so that every
// parameter the desktop writes reaches the solver in the field the solver reads it from.
//
// After the first and last definition number and the model code, a layout lists its line fields
// in runs: "I2-4" three integer fields going to definition integers 2 to 4, "R1-7" seven real
// fields going to definition reals 1 to 7, in the order of the line.
#pragma once

#include <array>
#include <cstdint>

namespace pallix {

struct RestDataLayoutText {
  std::array<int32_t, 8> codes;  // the model codes that share the layout; unused entries are 0
  const char* fields;
  int16_t constantInteger = 0;  // a definition integer that the code fixes (0: none)
  int16_t constantValue = 0;
};

namespace restdata_detail {
// The rule-group fields of the multi-shear-spring codes.
inline constexpr const char* kGroup1000 = "I3 R1-10 I6-8 R11-17 I9 R18 I10 R19";
inline constexpr const char* kGroup1010 = "I3 R1-10 I6-8 R11-17";
}  // namespace restdata_detail

inline constexpr RestDataLayoutText kRestDataLayouts[] = {
    // Spring hysteresis models and devices below 100.
    {{10}, "I2 R1-4"},
    {{11, 31}, "R1-7"},
    {{20, 93}, "R1-2"},
    {{30}, "R1-4"},
    {{80, 81, 82}, "I2-4 R1-12"},
    {{90}, "I2 R1 I3-5 R2-7 I6 R8-10 I7"},
    {{91}, "R1-4 I2 R5-6 I3 R7-9 I4"},
    {{92}, "R1-8"},
    {{95}, "R1-9"},
    {{96}, "R1-4 I2 R5"},
    {{97}, "R1-4 I2"},
    {{98}, "I2 R1-6"},
    // Catalogue families.
    {{100, 101, 102, 103}, "I2 R1-2 I3-4 R3-5 I5 R6"},
    {{110, 111, 112, 113, 117, 120, 121, 122}, "I2 R1-3 I3-4 R4-7"},
    {{130, 131}, "I2 R1-7 I3-4 R8-13"},
    {{140, 141, 142, 143}, "I2 R1-3 I3-4 R4-7 I5"},
    {{150}, "I2 R1-3 I3-4 R4-6"},
    {{151}, "I2 R1-4 I3-4 R5-7"},
    {{200, 201, 202, 203}, "I2 R1-2 I3-4 R3-5 I5 R6-7"},
    {{210, 211, 212, 213}, "I2 R1-3 I3-4 R4-7 I5 R8-9"},
    {{217}, "I2 R1-3 I3-4 R4-7 I5 R8-10"},
    {{300, 301}, "I2 R1-2 I3-4 R3-5"},
    // Multi-shear-spring rule groups and devices: integer 2 (or 3) is fixed by the code.
    {{1000}, restdata_detail::kGroup1000, 2, 2},
    {{1100}, restdata_detail::kGroup1000, 2, 1},
    {{1010, 1020, 1030}, restdata_detail::kGroup1010, 2, 2},
    {{1110, 1120, 1130}, restdata_detail::kGroup1010, 2, 1},
    {{2000}, "I2 R1-10 I6-8 R11-17", 3, 0},
    {{1101}, "R1-5 I2"},
    {{1102}, "I2 R1-5"},
    {{1021}, "I2 R1-3 I3 R4-7 I4"},
    {{1022}, "R1-4 I2 R5-7 I3"},
    {{1031}, "I2 R1-2 I3 R3 I4 R4 I5 R5-8 I6"},
    {{1032}, "I2 R1-3 I3 R4 I4 R5-9 I5"},
    {{2001, 2002}, "I2-3 R1 I4 R2-3 I5 R4-7"},
    // Devices.
    {{3011}, "I2 R1-2 I3 R3-4 I4 R5-7 I5"},
    {{3012}, "I2 R1-5 I3 R6-8 I4"},
    {{3013}, "I2 R1-2 I3 R3-4 I4-6 R5 I7 R6-8 I8"},
    {{4000}, "R1-3"},
    {{4005}, "R1-3 I2 R4-7 I3 R8-10"},
    {{5001}, "R1 I2 R2-4 I3 R5 I4 R6-12 I5 R13"},
    {{5002}, "I2 R1-2 I3 R3 I4 R4 I5 R5 I6 R6-9 I7 R10"},
    {{5003}, "I2 R1-5 I3 R6-15 I4 R16"},
    // Entries of the numbered catalogues.
    {{10051}, "R1 I2-3 R2-4 I4"},
    {{10911}, "I2 R1 I3 R2-4 I4"},
    {{11101, 11102, 11103, 11104, 11105}, "I2 R1-4 I3 R5-7 I4"},
    {{11011, 11012}, "I2-3 R1 I4 R2 I5 R3-7 I6"},
    {{11021}, "I2-3 R1 I4 R2-5 I5"},
    {{11121}, "I2-3 R1-4 I4"},
    {{13001}, "I2-3 R1-5 I4"},
};

// The layout of a model code (exact match), nullptr when the code has none.
inline const RestDataLayoutText* FindRestDataLayoutText(int32_t code) {
  if (code == 0) return nullptr;
  for (const RestDataLayoutText& layout : kRestDataLayouts)
    for (int32_t c : layout.codes)
      if (c == code) return &layout;
  return nullptr;
}

// Calls field(type, definitionField) for every line field of a layout text, in line order;
// type is 'I' or 'R'.
template <class Field>
void ForEachRestDataField(const char* text, Field field) {
  const char* p = text;
  auto number = [&p] {
    int value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
    return value;
  };
  while (*p != '\0') {
    if (*p == ' ') {
      ++p;
      continue;
    }
    const char type = *p++;
    const int first = number();
    int last = first;
    if (*p == '-') {
      ++p;
      last = number();
    }
    for (int f = first; f <= last; ++f) field(type, f);
  }
}

}  // namespace pallix
