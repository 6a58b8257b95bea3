#include "hysteresis/HysteresisState.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace hyst {

static_assert(std::is_trivially_copyable_v<HysteresisState>);

void ClearHysteresisState(HysteresisState& state) {
  // The size is hidden from the compiler so that it calls the library's memset, whose vector
  // stores clear the 1.7 KiB several times faster than the string store (rep stos) it would put in
  // line for a size it knows; the state is all integers and reals, whose zero is all zero bits.
  std::size_t bytes = sizeof state;
  asm("" : "+r"(bytes));
  std::memset(static_cast<void*>(&state), 0, bytes);
}

}  // namespace hyst
