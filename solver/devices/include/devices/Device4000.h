// Codes 4000 and 4005: velocity-dependent devices with an elastic part. Both work with the
// assembly value K = (elastic coefficient) dt + (velocity coefficient), the force increment per
// unit velocity increment over a step. On a multi-shear-spring element the pre-check spreads
// the element's parameters over its shear springs, each stepped as a device of its own.
#pragma once

#include <string>

#include "devices/DeviceConventions.h"
#include "solvercore/state.h"

namespace devices {

// The three derived values p1 (elastic coefficient), p2 (velocity coefficient), p3 (stored).
struct Device4000Values {
  double p1 = 0.0, p2 = 0.0, p3 = 0.0;
};
Device4000Values Device4000ValuesOf(core::CoreState& state, const ElementAddress& element);
Device4000Values Device4005ValuesOf(core::CoreState& state, const ElementAddress& element);

// Refusal of the pre-check ("" when valid): code 4005 divides by r41, r48 and r49.
std::string CheckDevice4005Record(core::CoreState& state, const ElementAddress& element);

// Mode 0 (pre-check, x = 0): model fields 28 and 38; mode 1 (before each wave, x = dt): the
// start state of every kind that can carry the device.
void InitDevice4000(core::CoreState& state, const ElementAddress& element, int mode, double x);
void InitDevice4005(core::CoreState& state, const ElementAddress& element, int mode, double x);

// One step: uPrev and FPrev the element's deformation and force of the previous step, u the
// deformation at its end; F receives the force.
void UpdateDevice4000(core::CoreState& state, const ElementAddress& element, double dt, double uPrev, double FPrev,
                      double u, double& F);
void UpdateDevice4005(core::CoreState& state, const ElementAddress& element, double dt, double uPrev, double FPrev,
                      double u, double& F);
// The force law of code 4005 at velocity v: damping force and velocity tangent.
void Device4005Force(double A, double B, double r44, double r48, double v, double& Fd, double& kt);

// Pre-check, multi-shear-spring element of kind 4 or 5 with n springs. False, writing nothing,
// for another kind or a direction set that cannot carry a spread value.
bool ExpandDevice4000Springs(core::CoreState& state, const ElementAddress& element, int n);
bool ExpandDevice4005Springs(core::CoreState& state, const ElementAddress& element, int n);

}  // namespace devices
