// The twenty dimension limits of the solver programs, numbered 1 to 20: the largest count of each
// kind of item a solver input may give. The solvers size their arrays and the model files' count
// tables and position map by them, so their order and values are part of the file layout; the
// model library bounds the counts of a solver input it reads by the same values, so that it
// reads a file as the solvers do.
#pragma once

#include <cstdint>

namespace pallix {

inline constexpr int DIMENSION_LIMIT_COUNT = 20;
inline constexpr int32_t STANDARD_DIMENSION_LIMITS[DIMENSION_LIMIT_COUNT] = {
    200, 50, 100, 250, 250, 250, 250, 32, 100, 250, 20000, 100, 40, 0, 0, 215, 50, 20, 20, 20};
// The limits by number, limit n = STANDARD_DIMENSION_LIMITS[n - 1].
inline constexpr int LIMIT_FLOORS = 1;             // floors; also floor elements and the floor-order matrices
inline constexpr int LIMIT_FRAMES = 2;             // frames per direction
inline constexpr int LIMIT_FRAME_MEMBERS = 3;      // levels and elements per frame, the frame-order matrices
inline constexpr int LIMIT_SWAY_ROCKING = 4;       // sway springs and rocking springs per direction
inline constexpr int LIMIT_VERTICAL_SPRINGS = 5;   // vertical springs
inline constexpr int LIMIT_MSS_ELEMENTS = 6;       // multi-shear-spring elements
inline constexpr int LIMIT_BASE_MSS_ELEMENTS = 7;  // base multi-shear-spring elements
inline constexpr int LIMIT_SHEAR_SPRINGS = 8;      // shear springs per (base) multi-shear-spring element
inline constexpr int LIMIT_TORSION_SPRINGS = 9;    // torsion springs per floor, base torsion springs
inline constexpr int LIMIT_RESTORING_FORCES = 10;  // restoring-force definitions (pre-check bound)
inline constexpr int LIMIT_PANELS = 11;            // panels (pre-check bound)
// Grid lines per axis as the pre-check bounds them; the response program also passes it as the
// count bound of the floor elements' transfer.
inline constexpr int LIMIT_GRID_LINES = 12;
inline constexpr int LIMIT_FLOOR_POINTS = 13;  // points per floor (pre-check bound)
inline constexpr int LIMIT_DOFS = 16;          // leading dimension of the structure matrices and vectors
inline constexpr int LIMIT_WAVES = 18;         // waves (pre-check bound)
inline constexpr int LIMIT_GROUPS = 19;        // analysis groups
inline constexpr int LIMIT_GROUP_CASES = 20;   // cases per group (pre-check bound)
// Limits 14, 15 and 17 are read by no program.

constexpr int32_t StandardDimensionLimit(int n) { return STANDARD_DIMENSION_LIMITS[n - 1]; }

}  // namespace pallix
