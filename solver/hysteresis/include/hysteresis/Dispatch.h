// The dispatch of an element's step to the restoring-force rule, model, catalogue family or device
// its code selects.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/FrameHysteresis.h"
#include "hysteresis/HysteresisState.h"
#include "hysteresis/RootSearch.h"

namespace core {
struct CoreState;
struct DeviceCatalogueTables;
struct FactorTable;
struct DependenceTable;
class ElementHistoryFile;
}  // namespace core

namespace hyst {

// The analysis settings the rules read, from options words 61 and 65 and SilentMode.
HysteresisOptions HysteresisOptionsOf(const core::CoreState& core);

// What the dispatch hands on besides the element: the catalogue tables of the families, the
// dependence table and the code-97 catalogue, the console, the search report and the element
// history file of the models that keep turning points.
struct DispatchContext {
  core::CatalogueTableSet* Catalogue(int code) const;
  core::DeviceCatalogueTables* catalogues = nullptr;
  std::int32_t dependenceRows = 0;
  const core::FactorTable* dependence = nullptr;
  const core::DependenceTable* model97Catalogue = nullptr;
  std::ostream* console = nullptr;
  RootSearchReport* searches = nullptr;
  core::ElementHistoryFile* history = nullptr;
};

// Runs the rule, model, catalogue family or device that the restoring-force code selects; other codes leave the
// state as loaded. springCount: springs of the element's multi-shear-spring element, else 0.
void DispatchHysteresis(core::CoreState& core, const ElementAddress& at, std::int32_t step, DispatchContext& context,
                        HysteresisState& s, std::int16_t springCount);
// The routine name the dispatch runs for a code ("" for none), for listings and tests.
const char* DispatchRoutineName(int code);

}  // namespace hyst
