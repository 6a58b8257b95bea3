// Step drivers of the isolator catalogue families (HDR1, LPR1, LPR2, LPR3, SNR1, ERB1 and the
// HDR1 and LPR1 history families). Each runs one element over one step: it picks the governing
// direction, loads the element's catalogue entry, runs the family's core on a working copy of
// the state, stores the results back and prints the transition report when one is due.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/HysteresisState.h"
#include "solvercore/catalogue.h"
#include "solvercore/state.h"

namespace hyst {

// step: the step length in microseconds. The analysis kind (options word 61), the direction
// selector (word 65) and SilentMode come from the core state; the history families open the
// element's loop file in the work folder.
#define HYST_CATALOGUE_DRIVER(Name)                                             \
  void Name(core::CoreState& core, const ElementAddress& at, std::int32_t step, \
            const core::CatalogueTableSet& catalogue, HysteresisState& state, std::ostream& console);

HYST_CATALOGUE_DRIVER(RunHdr1Family)
HYST_CATALOGUE_DRIVER(RunLpr1Family)
HYST_CATALOGUE_DRIVER(RunLpr2Family)
HYST_CATALOGUE_DRIVER(RunLpr3Family)
HYST_CATALOGUE_DRIVER(RunSnr1Family)
HYST_CATALOGUE_DRIVER(RunErb1Family)
HYST_CATALOGUE_DRIVER(RunHdr1HistoryFamily)
HYST_CATALOGUE_DRIVER(RunLpr1HistoryFamily)

#undef HYST_CATALOGUE_DRIVER

}  // namespace hyst
