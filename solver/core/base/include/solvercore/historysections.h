// The history sections of the position map: one entry per item that may have output, the
// pre-check's output switch before it becomes the item's output number.
#pragma once

#include <cstdint>

#include "solvercore/state.h"

namespace core {

// The history kinds with a section, in the order the sections follow each other in the map.
inline constexpr int HISTORY_SECTION_KINDS[] = {TABLE_BUILDING, TABLE_FLOR, TABLE_FLEL, TABLE_MUSS, TABLE_BMSS,
                                                TABLE_FLTO, TABLE_BATO, TABLE_SWAY, TABLE_ROCK, TABLE_FRMA,
                                                TABLE_FREL, TABLE_VERT, TABLE_WAVE};

// Entries of the section of history kind `kind` (the table kind it describes) under the limits L.
inline int32_t HistorySectionLength(const DimensionLimits& L, int kind) {
  switch (kind) {
    case TABLE_BUILDING: return 1;
    case TABLE_FLOR: return L(LIMIT_FLOORS);
    case TABLE_FLEL: return L(LIMIT_FLOORS);
    case TABLE_MUSS: return L(LIMIT_MSS_ELEMENTS);
    case TABLE_BMSS: return L(LIMIT_BASE_MSS_ELEMENTS);
    case TABLE_FLTO: return L(LIMIT_FLOORS) * L(LIMIT_TORSION_SPRINGS);  // per floor, its torsion springs
    case TABLE_BATO: return L(LIMIT_TORSION_SPRINGS);
    case TABLE_SWAY: return 2 * L(LIMIT_SWAY_ROCKING);  // per direction
    case TABLE_ROCK: return 2 * L(LIMIT_SWAY_ROCKING);
    case TABLE_FRMA: return 2 * L(LIMIT_FRAMES) * L(LIMIT_FRAME_MEMBERS);  // per direction and frame
    case TABLE_FREL: return 2 * L(LIMIT_FRAMES) * L(LIMIT_FRAME_MEMBERS);
    case TABLE_VERT: return L(LIMIT_VERTICAL_SPRINGS);
    case TABLE_WAVE: return 1;
    default: return 0;
  }
}

}  // namespace core
