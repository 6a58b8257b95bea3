// The history sections of the position map: one entry per item that may have output, the
// pre-check's output switch before it becomes the item's output number.
#pragma once

#include <cstdint>

#include "solvercore/state.h"

namespace core {

// The history kinds with a section, in the order the sections follow each other in the map.
inline constexpr int HISTORY_SECTION_KINDS[] = {TABLE_BUILDING, TABLE_FLOR, TABLE_FLEL, TABLE_MUSS, TABLE_BMSS,
                                                TABLE_FLTO,     TABLE_BATO, TABLE_SWAY, TABLE_ROCK, TABLE_FRMA,
                                                TABLE_FREL,     TABLE_VERT, TABLE_WAVE};

// Entries of the section of history kind `kind` (the table kind it describes) under the limits L.
inline int32_t HistorySectionLength(const DimensionLimits& L, int kind) {
  switch (kind) {
    case TABLE_BUILDING: return 1;
    case TABLE_FLOR: return L(1);
    case TABLE_FLEL: return L(1);
    case TABLE_MUSS: return L(6);
    case TABLE_BMSS: return L(7);
    case TABLE_FLTO: return L(1) * L(9);  // per floor, its torsion springs
    case TABLE_BATO: return L(9);
    case TABLE_SWAY: return 2 * L(4);  // per direction
    case TABLE_ROCK: return 2 * L(4);
    case TABLE_FRMA: return 2 * L(2) * L(3);  // per direction and frame
    case TABLE_FREL: return 2 * L(2) * L(3);
    case TABLE_VERT: return L(5);
    case TABLE_WAVE: return 1;
    default: return 0;
  }
}

}  // namespace core
