// Restoring-force code 10: a Ramberg-Osgood skeleton with Masing branches and a turning-point
// stack in the element's history file.
//   skeleton  x(F) = F / K0 (1 + a |F / Fy|^(e - 1))
//   branch    x(F) = xr + (F - Fr) / K0 (1 + a |(F - Fr) / (2 Fy)|^(e - 1))
// with e = p44 for form 0 and p44 + 1 for form 1.
#pragma once

#include <cstdint>

#include "hysteresis/HysteresisState.h"
#include "hysteresis/RootSearch.h"
#include "hysteresis/SpringModelContext.h"

namespace core {
class ElementHistoryFile;
}  // namespace core

namespace hyst {

// The exponent of the law. A form other than 0 or 1 is read as form 0.
double Model10Exponent(std::int16_t n, double p44);

// mode 0: the skeleton force F at deformation x by capped bisection (tolerance tol on the
// deformation); mode 1: the deformation x of force F. Both then set k, the tangent at F.
// Returns false when the bisection stopped at its cap; F is then the best estimate.
bool Model10Bisection(std::int16_t n, std::int32_t mode, double K0, double Fy, double a, double p44, double& x,
                      double& F, double& k, double tol);

// The same on the branch from the turning point (xr, Fr). The bracket starts at (-|Fr|, |Fr|)
// and widens until it holds the root; with Fr = 0 it is first opened by the elastic estimate.
bool Model10Properties(std::int16_t n, std::int32_t mode, double K0, double Fy, double a, double p44, double xr,
                       double Fr, double& x, double& F, double& k, double tol);

// One step of the core on the state slots (see TurningPointStep for the slots); acts only for
// code 10. The element's history file must be open. Searches that stop at their cap are
// reported through `searches` under `element`.
void Model10Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double K0, std::int16_t n,
                 double p42, double p43, double p44, HysteresisState& state, core::ElementHistoryFile& file,
                 RootSearchReport* searches, const ElementKey& element);

// The driver: AnalysisKind 3 and codes 10 to 19; reads form (unit 23 field 22) and p42..p44
// (unit 25 fields 42..44), keeps the history file open around the core.
void RunModel10(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context);

}  // namespace hyst
