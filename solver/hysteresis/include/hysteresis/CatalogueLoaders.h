// Loaders of the isolator catalogue entries: the element's parameters from its restoring-force
// record and the strain tables of the catalogue entry that the record names. Used by the family
// drivers of the response program and by the pre-check's parameter routines.
#pragma once

#include <cstdint>

#include "hysteresis/StrainProperties.h"
#include "solvercore/catalogue.h"
#include "solvercore/state.h"

namespace hyst {

enum class CatalogueFamily {
  HDR1,
  LPR1,
  LPR2,
  LPR3,
  SNR1,
  ERB1
};

enum class EntryLoad {
  Loaded,           // parameters and tables delivered
  IndexOutOfRange,  // entry index not 1 to 20: nothing else read, the entry keeps what it held
  BadSegmentCount,  // a table of the entry has no segment or more than five: an input error
};

// Element address in the record store.
struct ElementAddress {
  std::int32_t kind = 0;
  std::int16_t item = 0, sub1 = 0, sub2 = 0;
};

EntryLoad LoadCatalogueEntry(CatalogueFamily family, core::CoreState& state, const ElementAddress& at,
                             const core::CatalogueTableSet& catalogue, CatalogueEntry& entry);

EntryLoad LoadHdr1Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry);
EntryLoad LoadLpr1Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry);
EntryLoad LoadLpr2Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry);
EntryLoad LoadLpr3Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry);
EntryLoad LoadSnr1Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry);
EntryLoad LoadErb1Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry);

// The HDR1 unloading rule (switch w, field 25 of the element's 16-bit parameters) must be 1 or 2
// for the plain HDR1 codes 100 to 103; the pre-check refuses any other value. The history codes
// use the same switch for their initial loop stiffness and accept any value.
bool Hdr1DefinitionValid(std::int32_t code, std::int16_t unloadingRule);

}  // namespace hyst
