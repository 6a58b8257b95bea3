// What the spring and frame device drivers share once the element's motion is loaded: the step
// of a device of code 3000 and above, and the spring-set path of the codes below (component
// force terms, the multi-shear rules and devices, the rate values).
#pragma once

#include <string>

#include "hysteresis/ElementUpdate.h"
#include "solvercore/state.h"

namespace hyst::detail {

// "(kind, item, sub1, sub2)" of an element, for messages.
std::string ElementName(const ElementAddress& at);

// One step of the device of a code of 3000 and above, from the deformation slots to the force. A
// code no device step routine takes ends the run.
void RunDeviceCode(core::CoreState& core, const ElementAddress& at, int code, double dt, DeviceDriverContext& dc,
                   HysteresisState& s);

// The path of the codes below 3000. The relative increments and the loaded state (mode 0) are in place;
// copyMode and keepSkeleton are handed to the mode-2 load.
void RunSpringSetPath(core::CoreState& core, const ElementAddress& at, double dt, int copyMode, int keepSkeleton,
                      const DeviceDriverContext& dc, HysteresisState& s);

}  // namespace hyst::detail
