// Quantities the solvers need but the input only implies: grid positions and absolute
// coordinates, model and frame rank flags, element lengths and directions, floor and base
// weights, centres and inertias, carried weights, and element offsets from the floor and base
// centres. Called once each, in this order, after the code normalisation. Every value is written
// directly; a value that comes out non-finite (a division by an input zero) is reported in the
// pre-check report and not stored.
#pragma once

#include "precheck/state.h"

namespace precheck {

void DeriveFloorFlags(PreCheckState& state);
// Position of grid line `line` of direction d plus the offset; the offset alone for a line
// number below 1. A line number beyond the direction's lines is reported and gives the offset.
double GridCoordinate(PreCheckState& state, int direction, int line, double offset);
void DeriveGridTotals(PreCheckState& state);
void DeriveSpringOrientation(PreCheckState& state);
void DeriveFloorCentroids(PreCheckState& state);
void DeriveFloorInertia(PreCheckState& state);
void DeriveFloorInertiaFromExtent(PreCheckState& state);
void DeriveBaseInertia(PreCheckState& state);
void DeriveBaseInertiaFromExtent(PreCheckState& state);
void DeriveRelativeFloorCoordinates(PreCheckState& state);
void SumFloorValues(PreCheckState& state);
void RotateElementCoordinates(PreCheckState& state);

// All of the above in their order.
void DeriveModelQuantities(PreCheckState& state);

}  // namespace precheck
