// The spring and device drivers of the element update: springs and frame elements that carry a
// device, and the multi-shear-spring elements.
#pragma once

#include <cstdint>

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/ElementWork.h"
#include "hysteresis/HysteresisState.h"
#include "hysteresis/StateLoading.h"

namespace core {
struct CoreState;
struct FactorTable;
class ModelCountTables;
}  // namespace core

namespace devices {
struct DeviceHistoryArrays;
}

namespace hyst {

struct DeviceDriverContext {
  // Steps since the case start, from 1; 0 = time over step length, plus 1.
  std::int32_t stepNumber = 0;
  devices::DeviceHistoryArrays* deviceHistory = nullptr;  // the store of the history devices
  // The VED1 catalogue (code 1032), the dependence table of the multi-shear rules and the frame
  // counts; the element update fills what is not set from its own context.
  const core::CatalogueTableSet* ved1 = nullptr;
  const core::FactorTable* dependence = nullptr;
  const core::ModelCountTables* counts = nullptr;
};
void LoadDeviceElementState(core::CoreState& core, const ElementAddress& at, int mode, int copyMode,
                            int keepSkeleton, HysteresisState& s);
// Springs of kinds 8, 9, 10, 11 and 15 that carry a device: codes 3000 and above through the
// device step routines, codes below through the spring-set path (multi-shear rules and devices).
void UpdateSpringDevices(LoadContext& lc, const ElementAddress& at, DeviceDriverContext& dc, HysteresisState& s);
// Frame elements (kind 14, mode 0) that carry a device, their motion from the frame's level
// vectors; fw.previousEnds are the ends of the element before. Type 2 (frame model 2) also lets
// an element follow the device motion of another element of its frame (u23 f46).
void UpdateFrameDevicesType1(LoadContext& lc, const ElementAddress& at, int mode, const FrameWork& fw,
                             DeviceDriverContext& dc, HysteresisState& s);
void UpdateFrameDevicesType2(LoadContext& lc, const ElementAddress& at, int mode, const FrameWork& fw,
                             DeviceDriverContext& dc, HysteresisState& s);
void UpdateMultiShearElement(LoadContext& lc, const ElementAddress& at, MultiShearWork& w);
void UpdateShearSpringDevices(LoadContext& lc, const ElementAddress& at, const MultiShearWork& w,
                              HysteresisState& s);

}  // namespace hyst
