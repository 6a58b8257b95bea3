// Restoring-force codes (u23 f21) that the solver programs tell apart outside the dispatch table,
// by the names the rules go by.
#pragma once

namespace hyst {

// Degrading multi-linear springs: 80 gives the stiffness ratios of segments 2 and 3, 81 their
// break deformations.
inline constexpr int kModel80Code = 80, kModel81Code = 81;
// The models of codes 96 and 97 (97 reads its factors from the dependence table).
inline constexpr int kModel96Code = 96, kModel97Code = 97;

// Spring-set codes: the multi-shear rules and devices a spring steps through the spring-set path.
inline constexpr int kSpringSetCodeFirst = 1000, kSpringSetCodeLast = 1199;
inline constexpr int kSpringSetDeviceCodeFirst = 2000, kSpringSetDeviceCodeLast = 2099;
// Spring-set devices with a path of their own: the fractional viscoelastic damper of code 1031,
// whose heating sets its temperature, and VED1 (core::VED1_CATALOGUE_CODE).
inline constexpr int kViscoelasticFractionalCode = 1031;
// From this code on a device is stepped by the device routines, not by a spring set.
inline constexpr int kDeviceStepCodeFirst = 3000;
// The devices stepped from the previous step's deformation and force.
inline constexpr int kDevice4000Code = 4000, kDevice4005Code = 4005;

inline bool IsSpringSetCode(int code) {
  return (code >= kSpringSetCodeFirst && code <= kSpringSetCodeLast) ||
         (code >= kSpringSetDeviceCodeFirst && code <= kSpringSetDeviceCodeLast);
}

}  // namespace hyst
