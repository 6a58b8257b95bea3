// Restoring-force codes 96 and 97: springs with a yield level and elastic unloading.
// Code 96 re-aims its yield point at every reversal (the crossing of the elastic line from the
// reversal point with the previous yield line of the side, or with a descending cap line
// through the first break point). Code 97 yields at a force that moves during the wave: the
// strength times a state value t from the element's dependence row, times factors read from
// the element's catalogue tables at a value scaled from t and at the deformation velocity.
#pragma once

#include <cstdint>

#include "hysteresis/HysteresisState.h"
#include "hysteresis/SpringModelContext.h"

namespace core {
struct FactorTable;
struct DependenceTable;
}  // namespace core

namespace hyst {

// Points per table of a code-97 catalogue entry, and entries of the catalogue.
inline constexpr int kModel97TablePoints = 10;
inline constexpr int kModel97Entries = 20;

// mode 1: y at x; mode 2: x at y; by straight lines between the points (rising order), the
// first value below the first point and the last beyond the last, slope 0 between points of
// equal abscissa. A count above the capacity is cut to it; a count of 0 or below, or another
// mode, leaves the result as it was.
void InterpolateTable(int capacity, int count, const double* xs, const double* ys, int mode, double& x, double& y);

// One step on the state slots; each acts only for its own code.
void Model96Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double k0, double r, double F1,
                 double x1, double c, HysteresisState& state);
void Model97Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double k0, double r, double strength,
                 double f1, double f2, double f3, double t, HysteresisState& state);

// The three table factors and the state value t of a code-97 element.
struct Model97Factors {
  double f1 = 1.0, f2 = 1.0, f3 = 1.0, t = 0.0;
};
// entry: catalogue entry (unit 23 field 22); base, scale: unit 25 fields 42 and 44; row: the
// dependence row (unit 23 field 6); velocity: R(53). Shear springs of multi-shear-spring
// elements (kinds 6, 7) share the row's value among springCount springs.
Model97Factors Model97PrepareFactors(std::int32_t kind, std::int16_t entry, double base, double scale,
                                     std::int16_t row, double velocity, std::int32_t dependenceRows,
                                     const core::FactorTable& dependence, const core::DependenceTable& catalogue,
                                     std::int16_t springCount);

// Drivers: AnalysisKind 3 and their own code.
void RunModel96(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context);
void RunModel97(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context, std::int32_t dependenceRows, const core::FactorTable& dependence,
                const core::DependenceTable& catalogue, std::int16_t springCount);

}  // namespace hyst
