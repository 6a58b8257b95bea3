// Step drivers of the frame elements that carry a device: the element's motion is the difference
// of its two end levels in the frame's level vectors, its device block lies 40 fields above a
// spring's.
#include <string>

#include "DeviceDriverCommon.h"
#include "ElementStore.h"
#include "hysteresis/ModelCodes.h"
#include "solvercore/fileunits.h"
#include "solvercore/state.h"

namespace hyst {

namespace {

// Level vectors in slot order: 41, 42, 43, 44, 57, 58, 59, then the increments 82, 83, 84.
constexpr int kLevelSlots[10] = {41, 42, 43, 44, 57, 58, 59, 82, 83, 84};

// value(upper) - value(lower); a lower end below 1 is the frame's base, which the level vectors
// are already taken relative to.
double EndValue(const std::vector<double>& lv, const ElementEnds& ends) {
  auto at = [&](int j) {
    return j >= 1 && static_cast<std::size_t>(j) <= lv.size() ? lv[static_cast<std::size_t>(j - 1)] : 0.0;
  };
  return ends.lower >= 1 ? at(ends.upper) - at(ends.lower) : at(ends.upper);
}

void FrameDevices(int type, LoadContext& lc, const ElementAddress& at, int mode, const FrameWork& fw,
                  DeviceDriverContext& dc, HysteresisState& s) {
  if (at.kind != core::TABLE_FREL || mode != 0) return;
  core::CoreState& c = lc.core;
  const detail::Fields el = detail::At(c, at);
  const double dt = static_cast<double>(lc.step) / 1000000.0;
  const ElementEnds ends = ResolveEnds(el.S(23, core::ELEMENT_END_1), el.S(23, core::ELEMENT_END_2),
                                       el.S(23, core::ELEMENT_END_ORDER), fw.previousEnds);
  s.R(kLength) = el.Rv(25, core::FRAME_ELEMENT_LENGTH);
  s.R(kPreviousRelativeDeformation) = el.Rv(33, core::RESULT_RELATIVE_DEFORMATION);
  s.R(kEnergy) = el.Rv(33, core::RESULT_ENERGY);
  for (int q = 0; q < 7; ++q) s.R(kLevelSlots[q]) = EndValue(fw.LV[static_cast<std::size_t>(q)], ends);
  LoadDeviceElementState(c, at, 0, 0, 0, s);
  if (c.options(core::OPTION_ANALYSIS_KIND) != 3) return;
  for (int q = 7; q < 10; ++q) s.R(kLevelSlots[q]) = EndValue(fw.LV[static_cast<std::size_t>(q)], ends);
  const int code = el.S(23, core::ELEMENT_RESTORING_FORCE_CODE);

  // A follower takes the device motion and its increments from the element it follows.
  const int m = type == 2 ? el.S(23, core::FRAME_ELEMENT_FOLLOWS) : 0;
  if (m != 0) {
    const int elements = dc.counts != nullptr ? dc.counts->FrameSizeTable(at.item, at.sub1, 2) : m;
    if (m < 1 || m > elements)
      throw core::FatalError(
          0, "",
          "フレーム要素" + detail::ElementName(at) + "が従う要素" + std::to_string(m) + "はそのフレームにありません");
    const detail::Fields leader = detail::At(c, core::TABLE_FREL, at.item, at.sub1, m);
    for (int k = 0; k < 3; ++k) {
      s.R(52 + k) = leader.Rv(33, 12 + k);
      s.R(82 + k) = leader.Rv(33, 57 + k);
    }
  }

  if (code >= kDeviceStepCodeFirst) {
    if (m == 0) {
      s.R(kDeformationAcceleration) = s.R(kRelativeAcceleration);
      s.R(kDeformationVelocity) = s.R(kRelativeVelocity);
      s.R(kDeformation) = s.R(kRelativeDeformation);
    }
    detail::RunDeviceCode(c, at, code, dt, dc, s);
    return;
  }
  const int keepSkeleton = (code == 0 && el.S(23, core::FRAME_ELEMENT_FORM) == 1) ? 1 : 0;
  detail::RunSpringSetPath(c, at, dt, m != 0 ? 1 : 0, keepSkeleton, dc, s);
}

}  // namespace

void UpdateFrameDevicesType1(LoadContext& lc, const ElementAddress& at, int mode, const FrameWork& fw,
                             DeviceDriverContext& dc, HysteresisState& s) {
  FrameDevices(1, lc, at, mode, fw, dc, s);
}

void UpdateFrameDevicesType2(LoadContext& lc, const ElementAddress& at, int mode, const FrameWork& fw,
                             DeviceDriverContext& dc, HysteresisState& s) {
  FrameDevices(2, lc, at, mode, fw, dc, s);
}

}  // namespace hyst
