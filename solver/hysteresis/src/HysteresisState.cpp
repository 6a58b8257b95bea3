/*
 * Clears a state bytewise, which is valid because the type is asserted trivially copyable.
 */
#include "hysteresis/HysteresisState.h"

#include <type_traits>

#include "ElementStore.h"

namespace hyst {

static_assert(std::is_trivially_copyable_v<HysteresisState>);

void ClearHysteresisState(HysteresisState& state) { detail::ClearBytes(&state, sizeof state); }

}  // namespace hyst
