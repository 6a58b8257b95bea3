// The line layouts of the restoring-force definitions ("*RestData"): after the first and last
// definition number and the model code, each code has its own fields, each going to one
// definition integer (unit 23) or real (unit 25) of TABLE_REST.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "precheck/sections.h"

namespace precheck {

struct RestDataConstant {
  int16_t integer;  // definition integer
  int16_t value;
};

struct RestDataLayout {
  std::vector<int32_t> codes;       // the model codes that share the layout
  std::vector<ValueColumn> fields;  // line fields from the fourth on
  std::vector<RestDataConstant> constants;
};

// Every layout of the table.
std::span<const RestDataLayout> RestDataLayouts();
// The layout of a model code (exact match), nullptr when the code has none.
const RestDataLayout* FindRestDataLayout(int32_t code);
// Whether a definition integer of the code takes 0 as a choice of its own although the defaults
// give it another value when left out: a 0 typed on the line then stays 0. `reals` are the line's
// definition reals by number.
bool ZeroIsAChoice(int32_t code, int integer, const std::map<int, double>& reals);

}  // namespace precheck
