// Names of the model header words (ModelHeader, records 1 to 40 of the header file). The number
// beside each name is the word's place in the file, which the pre-check writes and every solver
// program and the result reader read: it must not change.
#pragma once

namespace core {

// Degree-of-freedom switches, 1 = present, 0 = absent.
inline constexpr int HEADER_DOF_X = 1;           // floor X
inline constexpr int HEADER_DOF_Y = 2;           // floor Y
inline constexpr int HEADER_DOF_THETA = 3;       // floor rotation about the vertical axis
inline constexpr int HEADER_DOF_BASE_X = 4;      // base Xo
inline constexpr int HEADER_DOF_BASE_Y = 5;      // base Yo
inline constexpr int HEADER_DOF_BASE_THETA = 6;  // base rotation theta-o
inline constexpr int HEADER_DOF_ROCK_X = 7;      // base rocking Rx
inline constexpr int HEADER_DOF_ROCK_Y = 8;      // base rocking Ry
inline constexpr int HEADER_DOF_SWITCHES = 8;    // words 1 to 8 are the switches

// Item counts.
inline constexpr int HEADER_FLOORS = 11;                // floors (TABLE_FLOR)
inline constexpr int HEADER_FLOOR_ELEMENTS = 12;        // floor elements (TABLE_FLEL)
inline constexpr int HEADER_GRIDS_X = 16;               // grid lines in X (TABLE_GRID axis 1)
inline constexpr int HEADER_GRIDS_Y = 17;               // grid lines in Y (axis 2)
inline constexpr int HEADER_GRIDS_Z = 18;               // grid lines in Z, one per floor (axis 3)
inline constexpr int HEADER_PANELS = 20;                // panels (TABLE_PANL)
inline constexpr int HEADER_FRAMES_X = 21;              // frames in X (TABLE_FRAM direction 1)
inline constexpr int HEADER_FRAMES_Y = 22;              // frames in Y (direction 2)
inline constexpr int HEADER_SWAY_X = 23;                // sway springs in X (TABLE_SWAY)
inline constexpr int HEADER_SWAY_Y = 24;                // sway springs in Y
inline constexpr int HEADER_ROCKING_X = 25;             // rocking springs in X (TABLE_ROCK)
inline constexpr int HEADER_ROCKING_Y = 26;             // rocking springs in Y
inline constexpr int HEADER_VERTICAL_SPRINGS = 31;      // vertical springs (TABLE_VERT)
inline constexpr int HEADER_MSS_ELEMENTS = 32;          // multi-shear-spring elements (TABLE_MUSS)
inline constexpr int HEADER_BASE_MSS_ELEMENTS = 33;     // base multi-shear-spring elements (TABLE_BMSS)
inline constexpr int HEADER_BASE_TORSION_SPRINGS = 34;  // base torsion springs (TABLE_BATO)
inline constexpr int HEADER_RESTORING_FORCES = 35;      // restoring-force definitions (TABLE_REST)
inline constexpr int HEADER_WAVES = 39;                 // waves (TABLE_WAVE), the default case count of a group
inline constexpr int HEADER_GROUPS = 40;                // analysis groups (TABLE_GROP)

// The per-direction counts, direction 1 X or 2 Y (frames 20 + d, sway 22 + d, rocking 24 + d),
// and the grid lines of axis 1 X, 2 Y or 3 Z (15 + axis).
constexpr int HeaderFramesWord(int d) { return HEADER_FRAMES_X - 1 + d; }
constexpr int HeaderSwayWord(int d) { return HEADER_SWAY_X - 1 + d; }
constexpr int HeaderRockingWord(int d) { return HEADER_ROCKING_X - 1 + d; }
constexpr int HeaderGridsWord(int axis) { return HEADER_GRIDS_X - 1 + axis; }

}  // namespace core
