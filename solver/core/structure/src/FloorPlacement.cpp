/*
 * Adds 2 x 2 spring matrices into a floor-by-floor matrix and copies a finished floor block into a
 * larger symmetric one. AddMultiShearCrossAtFloors turns the X-Y coupling of an element into row
 * and column factors and leaves the summing to AddAtFloors. The sums accumulate in A, so a caller
 * clears A first and calls PutFloorBlock once all elements are in.
 */
#include "structure/FloorPlacement.h"

#include "structure/ElementMatrices.h"

namespace core::structure {

namespace {

// Column-major storage with 1-based indices: with ld 10, entry (3, 2) is A[12].
inline double& At(double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }
inline double At(const double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }

}  // namespace

// Adds a[i] * K2(i, j) * b[j] at the floors of the two ends. An end outside 1..F drops out with
// its row and column, so a spring from floor 0 to floor 3 adds just a[1] * K2[3] * b[1] at (3, 3).
void AddAtFloors(const double* K2, const double* a, const double* b, int floor1, int floor2, int F, int ld, double* A) {
  const int fl[2] = {floor1, floor2};
  for (int i = 0; i < 2; ++i) {
    if (fl[i] < 1 || fl[i] > F) continue;
    for (int j = 0; j < 2; ++j) {
      if (fl[j] < 1 || fl[j] > F) continue;
      At(A, ld, fl[i], fl[j]) += a[i] * K2[j * 2 + i] * b[j];
    }
  }
}

void AddMultiShearCrossAtFloors(const double* K2, int block, const double* leverX, const double* leverY, int floor1,
                                int floor2, int F, int ld, double* A) {
  const double one[2] = {1.0, 1.0};
  const double minusX[2] = {-leverX[0], -leverX[1]};
  switch (block) {
    case BLOCK_TT:
      // The coupling enters torsion once as X times Y and once as Y times X; the two products
      // together keep the block symmetric.
      AddAtFloors(K2, minusX, leverY, floor1, floor2, F, ld, A);
      AddAtFloors(K2, leverY, minusX, floor1, floor2, F, ld, A);
      break;
    case BLOCK_XY:
      AddAtFloors(K2, one, one, floor1, floor2, F, ld, A);
      break;
    case BLOCK_XT:
      AddAtFloors(K2, one, leverY, floor1, floor2, F, ld, A);
      break;
    case BLOCK_YT:
      AddAtFloors(K2, one, minusX, floor1, floor2, F, ld, A);
      break;
    default:
      break;
  }
}

void PutFloorBlock(const double* A, int ldA, int F, int r, int c, int ld, double* K) {
  for (int i = 1; i <= F; ++i) {
    for (int j = 1; j <= F; ++j) {
      double v = At(A, ldA, i, j);
      At(K, ld, r + i - 1, c + j - 1) = v;
      // For a diagonal block r equals c and this write lands in the same block, so A has to be
      // symmetric there.
      At(K, ld, c + j - 1, r + i - 1) = v;
    }
  }
}

}  // namespace core::structure
