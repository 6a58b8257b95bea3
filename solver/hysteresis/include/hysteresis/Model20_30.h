// Restoring-force codes 20 and 30: a hyperbolic skeleton F = x / (1/K0 + |x|/Fm) with Masing
// branches from the last turning point and the turning-point stack of code 10. Code 20 draws
// its branches from the skeleton doubled; code 30 refits every branch so that a loop through
// the largest amplitude has the damping h = max(hmin, hmax (1 - G/K0)), G the secant stiffness
// at that amplitude.
#pragma once

#include <cstdint>

#include "hysteresis/HysteresisState.h"
#include "hysteresis/RootSearch.h"
#include "hysteresis/SpringModelContext.h"

namespace core {
class ElementHistoryFile;
}  // namespace core

namespace hyst {

// Tolerance of the fit on the damping ratio.
inline constexpr double kModel30DampingTolerance = 1e-5;

double Model30DampingRatio(double K0, double hmax, double ratio);

// Damping of the Masing loop of a hyperbola with reference displacement lambda at amplitude xa.
double Model30LoopDamping(double xa, double lambda);

// lambda whose loop damping at amplitude xa is h, by capped doubling and bisection. A target of
// 0 or below is an undamped loop: lambda is infinite and the branch is the secant line. A
// target the loop cannot reach (2/pi or more) ends at the cap with converged = false.
RootSearchResult Model30ReferenceDisplacementSearch(double xa, double h, double tol);
double Model30ReferenceDisplacement(double xa, double h, double tol);

double Model30BranchStiffness(double xa, double Fa, double lambda);

// Skeleton and branch curves (force and tangent at x).
void Model20Skeleton(double K0, double Fm, double x, double& F, double& k);
void Model20Branch(double K0, double Fm, double xr, double Fr, double x, double& F, double& k);
void Model30Branch(double Kb, double lambda, double xr, double Fr, double x, double& F, double& k);

// One step on the state slots; each acts only for its own code. The history file must be open.
void Model20Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double K0, double Fm,
                 HysteresisState& state, core::ElementHistoryFile& file);
void Model30Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double K0, double Fm, double hmin,
                 double hmax, HysteresisState& state, core::ElementHistoryFile& file, RootSearchReport* searches,
                 const ElementKey& element);

// The driver of both codes: AnalysisKind 3 and code exactly 20 or 30; reads Fm, hmin, hmax
// (unit 25 fields 42, 43, 44) and keeps the history file open around the core.
void RunModel20(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context);

}  // namespace hyst
