// Placement of element matrices into the floor-order blocks of a structure matrix, shared by
// the stiffness assembly, the device matrix and the frequency-dependent stiffness.
#pragma once

namespace core::structure {

// Adds the scaled 2 x 2 K2 (rows times a, columns times b) into the floor matrix A at two
// floors; a floor outside 1..F has no freedom.
void AddAtFloors(const double* K2, const double* a, const double* b, int floor1, int floor2, int F, int ld, double* A);
// Writes the floor-order block A into K at the rows of one group and the columns of another,
// with the mirrored entries.
void PutFloorBlock(const double* A, int ldA, int F, int r, int c, int ld, double* K);

}  // namespace core::structure
