/*
 * Fills a CatalogueEntry for one element from two sources, the model store and a catalogue's value
 * tables. A fixed layout per family says how many strain tables to copy and which fields supply
 * the parameters, so one loader serves all six families and the named loaders merely pick the
 * layout. The loader validates the entry number and the segment counts first, then writes
 * parameters, tables and, for SNR1, two further products. No state is kept between calls; the
 * caller owns the entry and must look at the returned status before using it.
 */
#include "hysteresis/CatalogueLoaders.h"

#include "solvercore/constants.h"
#include "solvercore/recordstore.h"

namespace hyst {

namespace {

constexpr int kSwitch = -1;  // the parameter is the switch w, not a real field

struct ParamSource {
  int field;    // field of the 64-bit parameters, or kSwitch
  bool scaled;  // multiplied by the unit count n
};

struct FamilyLayout {
  int tableCount;
  bool hasSwitch;
  bool openLastBound;  // the last upper bound of each table becomes 99
  int paramCount;
  // Sized for the longest list, LPR3's 13. Unlisted places are zero-filled, so paramCount must
  // equal the number listed, or field 0 would be read as a parameter.
  ParamSource params[13];
};

// The position in a list is the parameter's number: place i fills P(i + 1). Reordering a list
// therefore renumbers what the rules read. The layouts are built once and the returned reference
// stays valid for the whole run.
const FamilyLayout& Layout(CatalogueFamily f) {
  // clang-format off
  static const FamilyLayout hdr1{3, true, false, 8,
                                 {{41, false}, {42, true}, {43, false}, {44, false}, {45, false}, {kSwitch, false},
                                  {46, false}, {47, false}}};
  // The switch sits between real fields here: P(7) is field 47, P(8) is w and P(9) is field 48.
  static const FamilyLayout lpr1{2, true, true, 10,
                                 {{41, false}, {42, true}, {43, true}, {44, false}, {45, false}, {46, false},
                                  {47, false}, {kSwitch, false}, {48, false}, {49, false}}};
  static const FamilyLayout lpr2{3, false, false, 7,
                                 {{41, false}, {42, true}, {43, true}, {44, false}, {45, false}, {46, false},
                                  {47, false}}};
  // The fields are not consecutive: 42 to 45 and 54 to 55 are skipped, so P(2) is field 46 and
  // P(10) is field 56.
  static const FamilyLayout lpr3{2, false, true, 13,
                                 {{41, false}, {46, true}, {47, true}, {48, false}, {49, false}, {50, false},
                                  {51, false}, {52, false}, {53, false}, {56, false}, {57, false}, {58, false},
                                  {59, false}}};
  static const FamilyLayout snr1{2, true, true, 8,
                                 {{41, false}, {42, true}, {43, true}, {44, false}, {45, false}, {46, false},
                                  {47, false}, {kSwitch, false}}};
  static const FamilyLayout erb1{2, false, false, 6,
                                 {{41, false}, {42, true}, {43, true}, {44, false}, {45, false}, {46, false}}};
  // clang-format on
  switch (f) {
    case CatalogueFamily::HDR1: return hdr1;
    case CatalogueFamily::LPR1: return lpr1;
    case CatalogueFamily::LPR2: return lpr2;
    case CatalogueFamily::LPR3: return lpr3;
    case CatalogueFamily::SNR1: return snr1;
    case CatalogueFamily::ERB1: return erb1;
  }
  return hdr1;
}

}  // namespace

// On IndexOutOfRange or BadSegmentCount only entry.index has been written; parameters and tables
// still hold whatever the caller passed in.
EntryLoad LoadCatalogueEntry(CatalogueFamily family, core::CoreState& state, const ElementAddress& at,
                             const core::CatalogueTableSet& catalogue, CatalogueEntry& entry) {
  const FamilyLayout& layout = Layout(family);
  // The shear springs of a multi-shear-spring element take the entry from their element.
  const bool spring = at.kind == 6 || at.kind == 7;
  // Kind 6 reads from kind 4 and kind 7 from kind 5, with both sub-indices 0. Only the entry
  // number is redirected: n, w and the parameters below still come from the spring's own record.
  const std::int16_t e =
      spring ? core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, at.kind - 2, 23, at.item, 0, 0)
             : core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, at.kind, 23, at.item, at.sub1, at.sub2);
  entry.index = e;
  if (e < 1 || e > core::CATALOGUE_ENTRIES) return EntryLoad::IndexOutOfRange;

  // Five segments fit a row of the value table; more would read the next value column.
  for (int t = 1; t <= layout.tableCount; ++t) {
    // The lower limit matters too: with N at least 1, the index N - 1 used for the last bound
    // below is valid.
    const int count = catalogue.Integer(e, t);
    if (count < 1 || count > kStrainSegments) return EntryLoad::BadSegmentCount;
  }

  const double n = core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, at.kind, 24, at.item, at.sub1, at.sub2);
  const std::int16_t w = layout.hasSwitch ? core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, at.kind, 25,
                                                                      at.item, at.sub1, at.sub2)
                                          : 0;
  for (int i = 0; i < layout.paramCount; ++i) {
    const ParamSource& src = layout.params[i];
    double v = 0.0;
    if (src.field == kSwitch) {
      v = w;
    } else {
      v = core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, at.kind, src.field, at.item, at.sub1, at.sub2);
      // With n = 4 and a stored 2.5 a scaled parameter becomes 10, an unscaled one stays 2.5.
      if (src.scaled) v *= n;
    }
    entry.P(i + 1) = v;
  }

  int coefficients = family == CatalogueFamily::ERB1 ? 10 : 8;
  // Columns 1 and 2 of a row are the segment's bounds, so coefficient k is in column k + 2. A
  // catalogue of 10 values per row leaves 8 coefficients, even for ERB1, which asks for 10.
  // Coefficients past the limit are not written.
  if (coefficients > catalogue.valuesPerRow - 2) coefficients = catalogue.valuesPerRow - 2;
  for (int t = 1; t <= layout.tableCount; ++t) {
    StrainTable& table = entry.Table(t);
    table.N = catalogue.Integer(e, t);
    for (int p = 1; p <= table.N; ++p) {
      table.lo[static_cast<std::size_t>(p - 1)] = catalogue.Value(e, t, p, 1);
      table.hi[static_cast<std::size_t>(p - 1)] = catalogue.Value(e, t, p, 2);
      for (int k = 1; k <= coefficients; ++k) {
        table.c[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(k - 1)] = catalogue.Value(e, t, p, k + 2);
      }
    }
    // The bound read from the catalogue is replaced: with N = 3, hi[2] becomes 99.
    if (layout.openLastBound) table.hi[static_cast<std::size_t>(table.N - 1)] = 99.0;
  }

  if (family == CatalogueFamily::SNR1) {
    // Table 3 lies beyond the two strain tables copied above, and w picks its row, so only 1 and 2
    // may be used as an index. P(2) already contains n: with field 42 = 1.5 and n = 2, both row
    // values are multiplied by 3.
    if (w == 1 || w == 2) {
      entry.Q1 = entry.P(2) * catalogue.Value(e, 3, w, 3);
      entry.Q2 = entry.P(2) * catalogue.Value(e, 3, w, 4);
    } else {
      // Written out so that an entry reused from another element does not keep its old products.
      entry.Q1 = 0.0;
      entry.Q2 = 0.0;
    }
  }
  return EntryLoad::Loaded;
}

EntryLoad LoadHdr1Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry) {
  return LoadCatalogueEntry(CatalogueFamily::HDR1, state, at, catalogue, entry);
}
EntryLoad LoadLpr1Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry) {
  return LoadCatalogueEntry(CatalogueFamily::LPR1, state, at, catalogue, entry);
}
EntryLoad LoadLpr2Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry) {
  return LoadCatalogueEntry(CatalogueFamily::LPR2, state, at, catalogue, entry);
}
EntryLoad LoadLpr3Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry) {
  return LoadCatalogueEntry(CatalogueFamily::LPR3, state, at, catalogue, entry);
}
EntryLoad LoadSnr1Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry) {
  return LoadCatalogueEntry(CatalogueFamily::SNR1, state, at, catalogue, entry);
}
EntryLoad LoadErb1Entry(core::CoreState& state, const ElementAddress& at, const core::CatalogueTableSet& catalogue,
                        CatalogueEntry& entry) {
  return LoadCatalogueEntry(CatalogueFamily::ERB1, state, at, catalogue, entry);
}

// The unloading rule is restricted for codes 100 to 109 alone: code 103 with rule 0 is rejected,
// code 110 with rule 0 passes.
bool Hdr1DefinitionValid(std::int32_t code, std::int16_t unloadingRule) {
  if (code < 100 || code > 109) return true;
  return unloadingRule == 1 || unloadingRule == 2;
}

}  // namespace hyst
