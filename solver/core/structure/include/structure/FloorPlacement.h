// Placement of element matrices into the floor-order blocks of a structure matrix, shared by
// the stiffness assembly, the device matrix and the frequency-dependent stiffness.
#pragma once

namespace core::structure {

// Adds the scaled 2 x 2 K2 (rows times a, columns times b) into the floor matrix A at two
// floors; a floor outside 1..F has no freedom.
void AddAtFloors(const double* K2, const double* a, const double* b, int floor1, int floor2, int F, int ld, double* A);
// Adds the cross (XY) term of a multi-shear-spring element, the 2 x 2 K2 of its coupling, to the
// floor matrix A of block type `block` at its two floors, with each end's levers in plan (leverX
// the lever of the X deformation X - leverX theta, leverY that of Y + leverY theta). The coupling
// joins one end's X with the other's Y, so each block takes the other direction's lever.
void AddMultiShearCrossAtFloors(const double* K2, int block, const double* leverX, const double* leverY, int floor1,
                                int floor2, int F, int ld, double* A);
// Writes the floor-order block A into K at the rows of one group and the columns of another,
// with the mirrored entries.
void PutFloorBlock(const double* A, int ldA, int F, int r, int c, int ld, double* K);

}  // namespace core::structure
