// A small model for the tests: 10 floors with X and Y freedoms, base sway X and Y, 3 floor
// elements, 2 multi-shear-spring elements (6 and 8 springs), one X frame of 3 levels and
// 4 elements, 2 cases in one group.
#pragma once

#include "solvercore/control.h"
#include "solvercore/modelfiles.h"
#include "solvercore/state.h"
#include "solvercore/workfilebuilder.h"
#include "testsupport.h"

namespace coretest {

inline void InitState(core::CoreState& state, const std::string& work) {
  state.SilentMode = 1;
  core::SetDimensionLimits(state.limits, core::STANDARD_DIMENSION_LIMITS);
  state.slots(2) = work + std::string(256 - work.size(), ' ');
}

inline core::HeaderImage SmallModel(const core::DimensionLimits& limits, core::ModelCountTables& counts) {
  core::HeaderImage image(limits);
  counts.Resize(limits);
  image.SetWord(core::HEADER_DOF_X, 1);
  image.SetWord(core::HEADER_DOF_Y, 1);
  image.SetWord(core::HEADER_DOF_BASE_X, 1);
  image.SetWord(core::HEADER_DOF_BASE_Y, 1);
  image.SetWord(core::HEADER_FLOORS, 10);
  image.SetWord(core::HEADER_FLOOR_ELEMENTS, 3);
  image.SetWord(core::HEADER_FRAMES_X, 1);
  image.SetWord(core::HEADER_MSS_ELEMENTS, 2);
  image.SetWord(core::HEADER_WAVES, 2);
  image.SetWord(core::HEADER_GROUPS, 1);
  counts.MssSpringCounts(1) = 6;
  counts.MssSpringCounts(2) = 8;
  counts.FrameSizeTable(1, 1, 1) = 3;
  counts.FrameSizeTable(1, 1, 2) = 4;
  counts.GroupCaseCounts(1) = 2;
  for (int f = 1; f <= 10; ++f) counts.FloorItemCounts(f, 2) = 4;
  image.SetCounts(counts);
  image.DeriveItemCounts(counts);
  return image;
}

}  // namespace coretest
