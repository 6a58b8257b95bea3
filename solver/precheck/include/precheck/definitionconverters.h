// The converters of restoring-force definitions: each turns the integers I1..I10 and reals
// R1..R20 of one definition (a copy, never the stored one) into the parameters of the model code
// the solvers use. Pure functions except ConvertCode82, which reads the element's own input.
//
// Divisions by input values are not guarded here: the caller checks every value it stores and
// reports a value that is not a finite number as an input error.
#pragma once

#include <cstdint>
#include <string>

#include "devices/DeviceConventions.h"
#include "precheck/state.h"
#include "solvercore/catalogue.h"

namespace precheck {

using devices::RestoringForceRecord;

// The unit factors of the converters for *Unit 0 / 1.
double UnitFactorOther(int unitSwitch);       // 9.80665 or 1.0: constants stated in the other unit
double UnitFactorDivided(int unitSwitch);     // 1.0 or 1 / 9.80665
double UnitFactorMultiplied(int unitSwitch);  // 1.0 or 9.80665

// 96 (series spring), 1101, 1102, 1022: in place.
void ConvertCode96(RestoringForceRecord& r);
void ConvertCode1101(RestoringForceRecord& r);
void ConvertCode1102(RestoringForceRecord& r);
void ConvertCode1022(RestoringForceRecord& r);
// With the unit switch (*Unit). 11 to 10 and 31 to 30: the soil spring of values in fixed units
// (m, t/m3, m/s, m2), its stiffness and strength in the data's force unit.
void ConvertCode11(int unitSwitch, RestoringForceRecord& r);
void ConvertCode31(int unitSwitch, RestoringForceRecord& r);
void ConvertCode117(int unitSwitch, RestoringForceRecord& r);
void ConvertCode151(int unitSwitch, RestoringForceRecord& r);
void ConvertCode1021(int unitSwitch, RestoringForceRecord& r);
// 82 to 80: parameters left open are taken from the element's own input fields; `frameSwitch` is
// the frame-element model switch (0 for kinds other than 14).
void ConvertCode82(core::CoreState& core, int kind, int item, int sub1, int sub2, int frameSwitch,
                   RestoringForceRecord& r);

// The family tables of 2001 and 2002: entry I3 (1-20) of `set`. False, leaving the record as it
// was, for an entry outside 1-20. An entry other than 1 and 2 has no temperature factor (1.0).
bool ConvertVed1Code(int unitSwitch, int16_t code, RestoringForceRecord& r, const core::CatalogueTableSet& set);

// ---- The numbered catalogues -------------------------------------------------------------------
// Row (from 1) of the first entry whose identifier is `id`, or 0 when none has it. Identifier 0
// names no entry: the rows the catalogue file did not fill hold 0.
int FindCatalogueEntry(const core::NumberedCatalogueTable& table, int16_t id);

// Each converter answers whether the entry I2 was found. Not found: 10051 leaves code 0 with a
// zero skeleton, the others code 0 with every value 0.
enum class CatalogueResult {
  kConverted,
  kEntryMissing,
  kEntryTypeUnknown
};
// 10051 also answers kEntryTypeUnknown for an entry type other than 51 and 52 (zero skeleton).
CatalogueResult ConvertCatalogue10051(int unitSwitch, RestoringForceRecord& r, const core::NumberedCatalogueTable& t);
CatalogueResult ConvertCatalogue1100(int unitSwitch, RestoringForceRecord& r, const core::NumberedCatalogueTable& t);
CatalogueResult ConvertCatalogue1010(int unitSwitch, RestoringForceRecord& r, const core::NumberedCatalogueTable& t);
CatalogueResult ConvertCatalogue1020(int unitSwitch, RestoringForceRecord& r, const core::NumberedCatalogueTable& t);
CatalogueResult ConvertCatalogue1120(int unitSwitch, RestoringForceRecord& r, const core::NumberedCatalogueTable& t);

}  // namespace precheck
