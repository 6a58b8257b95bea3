// Working record of one nonlinear element while its restoring force is advanced by one step.
// Slots are numbered from 1 as in the solver's slot tables: I(1)..I(40), R(1)..R(200).
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace hyst {

struct HysteresisState {
  static constexpr int kIntegerSlots = 40;
  static constexpr int kFloatSlots = 200;

  std::array<std::int16_t, kIntegerSlots> ints{};
  std::array<double, kFloatSlots> reals{};

  std::int16_t& I(int n) {
    assert(n >= 1 && n <= kIntegerSlots);
    return ints[static_cast<std::size_t>(n - 1)];
  }
  std::int16_t I(int n) const {
    assert(n >= 1 && n <= kIntegerSlots);
    return ints[static_cast<std::size_t>(n - 1)];
  }
  double& R(int n) {
    assert(n >= 1 && n <= kFloatSlots);
    return reals[static_cast<std::size_t>(n - 1)];
  }
  double R(int n) const {
    assert(n >= 1 && n <= kFloatSlots);
    return reals[static_cast<std::size_t>(n - 1)];
  }
};

// Every element starts its update from all-zero slots.
void ClearHysteresisState(HysteresisState& state);

}  // namespace hyst
