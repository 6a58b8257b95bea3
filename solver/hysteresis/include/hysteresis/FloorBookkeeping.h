// The floor-element and resultant bookkeeping of the element update.
#pragma once

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/ElementWork.h"
#include "hysteresis/HysteresisState.h"

namespace core {
struct CoreState;
}  // namespace core

namespace hyst {

void UpdateResultantResponse(core::CoreState& core, const ElementAddress& at, int mode, const HysteresisState& s,
                             const MultiShearWork& w);
void UpdateFloorElementResponse(core::CoreState& core, const ElementAddress& at, int mode,
                                const ResponseVectors& vectors, MultiShearWork& w);

}  // namespace hyst
