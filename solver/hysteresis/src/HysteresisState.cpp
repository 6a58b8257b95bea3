#include "hysteresis/HysteresisState.h"

namespace hyst {

void ClearHysteresisState(HysteresisState& state) {
  state.ints.fill(0);
  state.reals.fill(0.0);
}

}  // namespace hyst
