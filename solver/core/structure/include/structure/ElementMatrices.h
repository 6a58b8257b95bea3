#pragma once
// Small, stateless building blocks of the structure matrices: freedom mappings, sign, spring and
// beam matrices, scatter into frame matrices and the projection factors of the blocks.
//
// Matrices follow the kernels' conventions (DenseKernels.h): column-major, indices from 1,
// explicit leading dimension. The 2 x 2, 4 x 4 element matrices have leading dimension 2 and 4.

#include "solvercore/state.h"

namespace core {

// Blocks of the structure matrix by the freedom kinds of their rows and columns.
inline constexpr int BLOCK_XX = 1;
inline constexpr int BLOCK_YY = 2;
inline constexpr int BLOCK_TT = 3;  // rotation with rotation
inline constexpr int BLOCK_XY = 4;
inline constexpr int BLOCK_XT = 5;
inline constexpr int BLOCK_YT = 6;
inline constexpr int BLOCK_RXRX = 7;
inline constexpr int BLOCK_RYRY = 8;
inline constexpr int BLOCK_RXRY = 9;

// The freedom groups of the rows and the columns of a block: blocks 1-6 over the floor groups
// 1-3 (add 3 for the base groups Xo, Yo, theta-o), blocks 7-9 over the rocking groups 7 and 8.
// Returns false for any other block.
bool BlockGroups(int block, int& rowGroup, int& columnGroup);

// T := the mapping of the rocking freedoms onto the floors: identity on every present freedom,
// plus h(i) in the X row of floor i of the Rx column and in the Y row of the Ry column.
void BuildDofMappingMatrix(int order, int ld, int floors, const DofGroups& dofs, const double* h, double* T);
// T := the mapping of absolute floor motion to motion relative to the moving base: identity,
// -1 from Xo to every floor X, from Yo to every floor Y and from theta-o to every floor
// rotation, and, with floor rotations present, +y(i) (X row) and -x(i) (Y row) in the theta-o
// column.
void BuildRelativeDofMappingMatrix(int order, int ld, int floors, const DofGroups& dofs, const double* x,
                                   const double* y, double* T);

// Direction codes 1, 2: diag(-1, -1); 3, 4: identity; any other code: zero.
void BuildSignMatrix2(int code, double* S);
// diag(s, 1, s, 1) with s as above; any other code: zero.
void BuildSignMatrix4(int code, double* S);
// K := [k, -k; -k, k].
void BuildSpringMatrix(double k, double* K);
// 4 x 4 beam stiffness in the order (translation 1, rotation 1, translation 2, rotation 2).
// Mode 0 takes shear deformation into account (phi = 6EI / (L^2 G A')), mode 1 does not.
// A beam without shear stiffness (G A' = 0 in mode 0) takes the limit of an infinitely
// shear-flexible member; L = 0 gives a zero matrix.
void BuildBeamStiffness(int mode, double L, double E, double I, double G, double shearArea, double factor,
                        double* K);

// Adds the 2 x 2 K2 into the frame matrix F (order m, leading dimension ld) at two levels; a
// level of 0 (the ground) or outside 1..m has no freedom and its rows are left out.
void ScatterSpringMatrix(const double* K2, int level1, int level2, int m, int ld, double* F);
// Adds the 4 x 4 K4 into the full frame matrix (order 2m, rotations 1..m, translations
// m+1..2m) at freedoms (m + level1, level1, m + level2, level2).
void ScatterBeamMatrix(const double* K4, int level1, int level2, int m, int ld, double* F);
// As ScatterSpringMatrix, at the translation freedoms m + level of the full frame matrix.
void ScatterSpringMatrixFullFrame(const double* K2, int level1, int level2, int m, int ld, double* F);

// Row factor a and column factor b of one element (or frame level) for one block, direction
// 1 (X) or 2 (Y), angle theta in radians, eccentricity e. Unknown blocks or directions leave a
// and b as they are.
void ProjectionFactors(int block, int direction, double theta, double e, double& a, double& b);
// The same for a two-end element with the eccentricities e1, e2 of its ends.
void ProjectionFactorsTwoEnds(int block, int direction, double theta, double e1, double e2, double* a,
                              double* b);

}  // namespace core
