// Step drivers of the springs that carry a device, and of the multi-shear-spring elements
// whose springs are devices.
#include <string>

#include "DeviceDriverCommon.h"
#include "ElementStore.h"
#include "devices/Device4000.h"
#include "devices/Device5001_5002.h"
#include "devices/DeviceDispatch.h"
#include "hysteresis/ElementUpdate.h"
#include "hysteresis/ModelCodes.h"
#include "solvercore/fileunits.h"

namespace hyst {

namespace {

// The two tables are read side by side: slot kQuantitySlots[q] takes response vector
// kQuantityVectors[q]. The vectors are not in slot order, so slot 42 takes vector 5 while slot 57
// takes vector 2. Reorder both tables together or neither.
constexpr int kQuantitySlots[7] = {41, 42, 43, 44, 57, 58, 59};
constexpr int kQuantityVectors[7] = {1, 5, 6, 7, 2, 3, 4};

devices::ElementAddress DeviceAddress(const ElementAddress& at) {
  return devices::ElementAddress{at.kind, at.item, at.sub1, at.sub2};
}

}  // namespace

namespace detail {

// Puts the four address parts in parentheses for the error texts, so kind 7, item 3 without
// sub-numbers reads "(7, 3, 0, 0)".
std::string ElementName(const ElementAddress& at) {
  return "(" + std::to_string(at.kind) + ", " + std::to_string(at.item) + ", " + std::to_string(at.sub1) + ", " +
         std::to_string(at.sub2) + ")";
}

// Runs one step of the device named by the code on the state s. The caller must have put this
// step's deformation and the previous step's values into s beforehand, since the device routines
// are given those slots directly.
void RunDeviceCode(core::CoreState& core, const ElementAddress& at, int code, double dt, DeviceDriverContext& dc,
                   HysteresisState& s) {
  const devices::ElementAddress device = DeviceAddress(at);
  switch (code) {
    case kDevice4000Code:
      devices::UpdateDevice4000(core, device, dt, s.R(kPreviousDeformation), s.R(kPreviousForce), s.R(kDeformation),
                                s.R(kForce));
      break;
    case kDevice4005Code:
      devices::UpdateDevice4005(core, device, dt, s.R(kPreviousDeformation), s.R(kPreviousForce), s.R(kDeformation),
                                s.R(kForce));
      break;
    case 5001: devices::UpdateDevice5001(core, device, dt, s.R(kDeformation), s.R(kForce)); break;
    case 5002: devices::UpdateDevice5002(core, device, dt, s.R(kDeformation), s.R(kForce)); break;
    default: {
      // The other devices are run by the devices' own table, which refuses a code whose
      // routine is not there; a code no device knows is an input the pre-check lets through.
      if (devices::FindDeviceCodeRow(code) == nullptr ||
          devices::SelectDeviceEntry(devices::DeviceCaller::kStep, code).action == devices::DeviceAction::kNone) {
        throw core::FatalError(0, "",
                               "要素" + ElementName(at) + "の復元力特性コード" + std::to_string(code) +
                                   "には装置の計算ルーチンがありません");
      }
      // The arguments point into the arrays of s itself rather than at a copy, so s must outlive
      // the call and the routine works on the same slots the caller holds.
      devices::DeviceStepArgs args;
      args.integers = s.ints.data();
      args.reals = s.reals.data();
      args.dt = dt;
      args.step = dc.stepNumber;
      args.historyDevices = detail::At(core, core::TABLE_BUILDING, 1).S(23, core::BUILDING_HISTORY_DEVICES);
      args.historyDevice = detail::At(core, at).S(23, core::ELEMENT_HISTORY_DEVICE);
      args.history = dc.deviceHistory;
      devices::RunDeviceStep(core, device, code, args);
      break;
    }
  }
  // Reached only when a device routine has returned. A refused code throws earlier and leaves both
  // slots as they were.
  s.I(kRestoringForceCode) = static_cast<std::int16_t>(code);
  s.I(kTransitionLevel) = 1;
}

}  // namespace detail

// Works in two stages chosen by mode. Mode 0 fetches the stored end of the last step; mode 2
// builds this step on top of it, so it needs the mode 0 values already in s. Another mode changes
// nothing.
void LoadDeviceElementState(core::CoreState& core, const ElementAddress& at, int mode, int copyMode,
                            int keepSkeleton, HysteresisState& s) {
  const detail::Fields el = detail::At(core, at);
  if (mode == 0) {
    s.R(kPreviousForce) = el.Rv(33, core::RESULT_FORCE);
    s.R(kPreviousDeformationAcceleration) = el.Rv(33, core::RESULT_DEFORMATION_ACCELERATION);
    s.R(kPreviousDeformationVelocity) = el.Rv(33, core::RESULT_DEFORMATION_VELOCITY);
    s.R(kPreviousDeformation) = el.Rv(33, core::RESULT_DEFORMATION);
    return;
  }
  if (mode != 2) return;
  // The force is a trial value: the last step's force plus the increment, for example 120 + 5 =
  // 125.
  s.R(kForce) = s.R(kPreviousForce) + s.R(kForceIncrement);
  s.R(kDeformationIncrement) = s.R(kRelativeDeformationIncrement);
  if (copyMode == 0) {
    s.R(kDeformationAcceleration) = s.R(kRelativeAcceleration);
    s.R(kDeformationVelocity) = s.R(kRelativeVelocity);
    s.R(kDeformation) = s.R(kRelativeDeformation);
  }
  // This block derives slots 132 to 134 from the stored tangent. With a force increment of 10 and
  // a tangent of 200, slot 174 is 0.05; with 0.15 in slot 154, slot 134 becomes 0.2.
  if (s.I(7) == 1) {
    s.R(kTangentStiffness) = el.Rv(33, core::RESULT_TANGENT_STIFFNESS);
    // A zero tangent gives a zero part instead of a division by zero.
    s.R(174) = s.R(kTangentStiffness) != 0.0 ? s.R(kForceIncrement) / s.R(kTangentStiffness) : 0.0;
    s.R(134) = s.R(154) + s.R(174);
    // The acceleration, and the velocity below, are scaled by the share slot 134 has in the
    // relative deformation. With 0.2 of 0.4, a relative velocity of 3 gives 1.5. A zero relative
    // deformation gives 0.
    s.R(132) =
        s.R(kRelativeDeformation) != 0.0 ? s.R(kRelativeAcceleration) * s.R(134) / s.R(kRelativeDeformation) : 0.0;
    s.R(133) = s.R(kRelativeDeformation) != 0.0 ? s.R(kRelativeVelocity) * s.R(134) / s.R(kRelativeDeformation) : 0.0;
    s.R(kInitialStiffness) = el.Rv(25, core::ELEMENT_INITIAL_STIFFNESS);
    if (keepSkeleton == 0)
      detail::LoadSkeletonBreaks(el, s, core::ELEMENT_FIRST_BREAK_DEFORMATION, core::ELEMENT_STIFFNESS_RATIOS);
    s.R(kOriginDeformation) = s.R(154);
    detail::LoadRuleWorkState(el, s);
    s.I(4) = el.S(23, core::ELEMENT_DEPENDENCE_ROW);
  }
  // Slot 16 lies at RESULT_RULE_INTEGERS, so slot 20 is four fields further on. It is read in mode
  // 2 whatever slot 7 holds.
  s.I(20) = el.S(31, core::RESULT_RULE_INTEGERS + 20 - 16);
}

// Fills the response quantities and the last step's values for the five spring kinds, then, in
// analysis kind 3 alone, advances the device. Codes from kDeviceStepCodeFirst upwards run
// directly; lower ones go through the spring-set path.
void UpdateSpringDevices(LoadContext& lc, const ElementAddress& at, DeviceDriverContext& dc, HysteresisState& s) {
  const int kind = at.kind;
  if (kind != core::TABLE_FLTO && kind != core::TABLE_BATO && kind != core::TABLE_SWAY && kind != core::TABLE_ROCK &&
      kind != core::TABLE_VERT)
    return;
  core::CoreState& c = lc.core;
  const detail::Fields el = detail::At(c, at);
  const ResponseVectors& v = *lc.vectors;
  const core::DofGroups& g = c.dofs;
  // The step is held in whole microseconds, so 5000 becomes 0.005 s.
  const double dt = static_cast<double>(lc.step) / 1000000.0;
  s.R(kPreviousRelativeDeformation) = el.Rv(33, core::RESULT_RELATIVE_DEFORMATION);
  s.R(kEnergy) = el.Rv(33, core::RESULT_ENERGY);
  // Reads vector k, counted from 1, as this spring sees it. Freedoms that do not exist count as
  // zero motion.
  auto value = [&](int k) -> double {
    const std::vector<double>& x = v.v[static_cast<std::size_t>(k - 1)];
    switch (kind) {
      case core::TABLE_FLTO: {
        // The item numbers the floor within the group: with a first freedom of 21, item 3 reads
        // freedom 23. The base's part is taken off only when there is exactly one such freedom.
        const double floor = g.count[3] > 0 ? v.At(k, g.first[3] + at.item - 1) : 0.0;
        const double base = g.baseOrder > 0 && g.count[6] == 1 ? v.At(k, g.first[6]) : 0.0;
        return floor - base;
      }
      case core::TABLE_BATO: return g.count[6] > 0 ? v.At(k, g.first[6]) : 0.0;
      case core::TABLE_SWAY:
        return AngledSpringValue(c, at.item, el.Rv(25, core::ELEMENT_SPRING_ANGLE),
                                 el.Rv(25, core::ELEMENT_SPRING_LEVER), x);
      case core::TABLE_ROCK: return BaseSpringValue(c, at.item, el.Rv(25, core::ELEMENT_SPRING_ANGLE), x);
      default: return 0.0;
    }
  };
  for (int q = 0; q < 7; ++q) s.R(kQuantitySlots[q]) = value(kQuantityVectors[q]);
  LoadDeviceElementState(c, at, 0, 0, 0, s);
  if (c.options(core::OPTION_ANALYSIS_KIND) != 3) return;
  // Slots 82 to 84 take vectors 8 to 10, which are read only after the analysis kind has been
  // checked.
  for (int q = 0; q < 3; ++q) s.R(82 + q) = value(8 + q);
  const int code = el.S(23, core::ELEMENT_RESTORING_FORCE_CODE);
  if (code >= kDeviceStepCodeFirst) {
    s.R(kDeformationAcceleration) = s.R(kRelativeAcceleration);
    s.R(kDeformationVelocity) = s.R(kRelativeVelocity);
    s.R(kDeformation) = s.R(kRelativeDeformation);
    detail::RunDeviceCode(c, at, code, dt, dc, s);
    return;
  }
  detail::RunSpringSetPath(c, at, dt, 0, 0, dc, s);
}

// The work is cleared before the kind is checked, so an element of another kind leaves it cleared
// rather than holding the previous element's values.
void UpdateMultiShearElement(LoadContext& lc, const ElementAddress& at, MultiShearWork& w) {
  w.Clear();
  if (at.kind != core::TABLE_MUSS && at.kind != core::TABLE_BMSS) return;
  LoadMultiShearWork(lc, detail::At(lc.core, at), kDeviceReading, w);
}

// Projects the element's work w onto one shear spring and advances its device. w must have been
// filled by UpdateMultiShearElement for the parent element first.
void UpdateShearSpringDevices(LoadContext& lc, const ElementAddress& at, const MultiShearWork& w,
                              HysteresisState& s) {
  if (at.kind != core::TABLE_MUSS_SPRING && at.kind != core::TABLE_BMSS_SPRING) return;
  core::CoreState& c = lc.core;
  const detail::Fields el = detail::At(c, at);
  const bool full = c.options(core::OPTION_ANALYSIS_KIND) == 3;
  ProjectShearSpringWork(el, w, kDeviceReading, full, s);
  LoadDeviceElementState(c, at, 0, 0, 0, s);
  if (!full) return;
  const int code = el.S(23, core::ELEMENT_RESTORING_FORCE_CODE);
  // Lower codes end here with the projected response and the last step's values loaded, but no new
  // force from a device.
  if (code < kDeviceStepCodeFirst) return;
  s.R(kDeformationAcceleration) = s.R(kRelativeAcceleration);
  s.R(kDeformationVelocity) = s.R(kRelativeVelocity);
  s.R(kDeformation) = s.R(kRelativeDeformation);
  const double dt = static_cast<double>(lc.step) / 1000000.0;
  const devices::ElementAddress device = DeviceAddress(at);
  if (code == kDevice4000Code) {
    devices::UpdateDevice4000(c, device, dt, s.R(kPreviousDeformation), s.R(kPreviousForce), s.R(kDeformation),
                              s.R(kForce));
  } else if (code == kDevice4005Code) {
    devices::UpdateDevice4005(c, device, dt, s.R(kPreviousDeformation), s.R(kPreviousForce), s.R(kDeformation),
                              s.R(kForce));
  } else {
    // Device codes other than the two above leave with the deformation set and the code, level and
    // stiffness slots untouched.
    return;
  }
  s.I(kRestoringForceCode) = static_cast<std::int16_t>(code);
  s.I(kTransitionLevel) = 1;
  // Taken from the store after the device call, not before, so that results the device may write
  // there are the ones picked up.
  s.R(kTangentStiffness) = el.Rv(33, core::RESULT_TANGENT_STIFFNESS);
  s.R(kSummedSecondStiffness) = el.Rv(33, core::RESULT_SUMMED_SECOND_STIFFNESS);
  s.R(kSummedForce1) = el.Rv(33, core::RESULT_SUMMED_FORCE_1);
  s.R(kSummedForce2) = 0.0;
}

// Applies to spring-set codes alone, where the code parameter is the number of component springs.
// Five pass, six stop the run with a message naming the element.
void CheckComponentSpringCount(core::CoreState& core, const ElementAddress& at) {
  const detail::Fields el = detail::At(core, at);
  const int code = el.S(23, core::ELEMENT_RESTORING_FORCE_CODE);
  if (!IsSpringSetCode(code)) return;
  const int n = el.S(23, core::ELEMENT_CODE_PARAMETER);
  if (n > 5) {
    throw core::FatalError(
        0, "", "要素" + detail::ElementName(at) + "の構成ばねが" + std::to_string(n) + "個あります（5個まで）");
  }
}

}  // namespace hyst
