// Stores of one parsed line over the items its keys select. Two keys a and b select the items
// max(1, min(a, b)) to min(count, max(a, b)); a direction key must be 1 or 2 (an axis key 1 to
// 3); nested ranges are clipped anew for every outer item. Keys that select nothing are silent.
#pragma once

#include <cstdint>
#include <string>

#include "precheck/state.h"

namespace precheck {

// The five keys K1 to K5 of a line.
struct RangeKeys {
  int16_t k[5] = {};
  int16_t operator()(int n) const { return k[n - 1]; }
};

// One name to field `field` of every selected item: the 5-character label (unit 22) or the
// 60-character name (unit 21); a unit that does not suit the kind stores nothing. For the wave
// table (unit 21) K1 is the wave and K2 the field (1 to 3); K2 is handed back in `field`.
void StoreNameRange(PreCheckState& state, int unit, int kind, int& field, const RangeKeys& keys,
                    const std::string& name60, const std::string& name5);

// List entries first..last (indexed from 1) to fields firstField, firstField + 1, ... of every
// selected item: the 16-bit list to unit 23, the 64-bit list to unit 25, the 32-bit list to the
// case wave table (unit 24, kind 0: K1 the case, K2 the block 1 to 4). Other units store nothing.
void StoreValueRange(PreCheckState& state, int unit, int kind, int firstField, const RangeKeys& keys, int first,
                     int last, const int16_t* integers, const int32_t* longs, const double* reals);

}  // namespace precheck
