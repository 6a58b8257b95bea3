// Restoring-force definitions of the nonlinear elements: the conversion of a definition's input
// code (or of the catalogue entry it names) into the element's restoring-force record, and the
// element's skeleton block built from that record.
//
// Elements are addressed as the record store addresses them: kind, item and two sub-indexes.
// Both routines work through the record store of state.core; a catalogue entry that is not found
// and a derived value that is not a finite number are input errors, written to the pre-check
// report (state.report) and counted there.
#pragma once

#include <array>
#include <cstdint>

#include "precheck/state.h"
#include "solvercore/catalogue.h"

namespace precheck {

inline constexpr int NUMBERED_CATALOGUE_COUNT = 12;

// The twelve numbered catalogues, in core::NUMBERED_CATALOGUE_ORDER (10051, 10911, 11101-11105,
// 11011, 11012, 11021, 11121, 13001). The program reads them once before the elements are
// prepared.
struct NumberedCatalogues {
  std::array<core::NumberedCatalogueTable, NUMBERED_CATALOGUE_COUNT> tables;
  // The table of a catalogue number, or nullptr for a number that is not one of the twelve.
  core::NumberedCatalogueTable* Find(int32_t code);
  const core::NumberedCatalogueTable* Find(int32_t code) const;
};

// Reads the definition `restNumber` (TABLE_REST), converts it by its input code, writes the
// element's restoring-force record (unit 23 fields 21-30, unit 25 fields 41-60), the skeleton of
// codes 90 and 10051, the pre-check initial values of device codes, raises the eigenvalue
// re-analysis level where the code needs it and writes the device flag (unit 23 field 5).
// `families` supplies the tables of 1032, 2001 and 2002, `numbered` the numbered catalogues.
// convertedCode receives the converted restoring-force code, deviceFlag the flag written.
void ApplyRestoringForceDefinition(PreCheckState& state, int kind, int item, int sub1, int sub2, int16_t restNumber,
                                   const core::DeviceCatalogueTables& families, const NumberedCatalogues& numbered,
                                   int16_t& convertedCode, int16_t& deviceFlag);

// Builds the element's skeleton block (unit 25 fields 11-29, and unit 23 fields 2 and 3 for some
// codes) from its restoring-force record by the converted code. The catalogue families take
// their entry from the matching set of `families`. A code without a skeleton family does nothing.
void InitModelSkeleton(PreCheckState& state, int kind, int item, int sub1, int sub2, int16_t convertedCode,
                       const core::DeviceCatalogueTables& families);

}  // namespace precheck
