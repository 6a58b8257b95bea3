// Restoring-force code 95: branches of the Menegotto-Pinto form from the last reversal point,
// bending from the initial stiffness E0 towards a post-yield asymptote of stiffness E1 = b E0.
// The asymptote of a branch passes through the point where the elastic line of the side's
// anchor meets a bounding strength q0 + q1 |x| + q2 x^2. Reversal points are kept on a stack in
// the element's history file: point n holds a rising-branch origin in records 4n-3, 4n-2 and a
// falling-branch origin in records 4n-1, 4n.
#pragma once

#include <cstdint>

#include "hysteresis/HysteresisState.h"
#include "hysteresis/SpringModelContext.h"

namespace core {
class ElementHistoryFile;
}  // namespace core

namespace hyst {

struct Model95Parameters {
  double b = 0.0;                       // post-yield stiffness ratio
  double q0 = 0.0, q1 = 0.0, q2 = 0.0;  // bounding strength
  double R0 = 0.0, A1 = 0.0, A2 = 0.0;  // curvature exponent R = R0 - A1 xi / (A2 + xi)
  double rho = 0.0;                     // share of the way to the asymptote that makes a reversal complete
};

// Branch from origin (xr, Fr) with asymptote point x*, at deformation x; sets k.
double Model95BranchForce(double x, double xStar, double xr, double Fr, double R0, double A1, double A2, double xi,
                          double E0, double E1, double& k);

// A branch ready for evaluation: origin, asymptote point and plastic excursion.
struct Model95Branch {
  double xr = 0.0, Fr = 0.0;
  double xb = 0.0, Fb = 0.0;        // point of the post-yield line on the bound
  double xStar = 0.0, FStar = 0.0;  // asymptote point
  double xi = 0.0;                  // plastic excursion
};

// Sets up the rising (direction +1) or falling (-1) branch from (xr, Fr), with the side's
// anchor and extreme reversal point taken from the state.
Model95Branch Model95SetUpBranch(int direction, double xr, double Fr, double E0, const Model95Parameters& p,
                                 const HysteresisState& state);

// One step on the state slots; acts only for code 95. The history file must be open.
void Model95Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double E0,
                 const Model95Parameters& p, HysteresisState& state, core::ElementHistoryFile& file);

// The driver: AnalysisKind 3 and code exactly 95; reads unit 25 fields 42 to 49.
void RunModel95(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context);

}  // namespace hyst
