// Store access of the restoring-force preparation: one item's fields, where every real written
// is checked first. A value that is not a finite number (a division by an input zero) is an
// input error in the report and is not stored.
#pragma once

#include <cmath>
#include <cstdint>

#include "precheck/analysisdefaults.h"
#include "precheck/state.h"
#include "solvercore/catalogue.h"
#include "solvercore/constants.h"
#include "solvercore/recordstore.h"

namespace precheck {

// TABLE_BUILDING field of the eigenvalue re-analysis level (the AnalysisConditions word).
inline constexpr int REANALYSIS_LEVEL_FIELD = 36;

// Raises the level to `level` when it is lower; a higher level stays.
void RaiseReanalysisLevel(core::CoreState& core, int16_t level);

// The set of a catalogue code (codes 200-217 share the sets of 100-117), or nullptr.
const core::CatalogueTableSet* FindFamilySet(const core::DeviceCatalogueTables& tables, int32_t code);

struct CheckedItem {
  CheckedItem(PreCheckState& state, int kind, int item, int sub1, int sub2)
      : s(state), kind(kind), item(item), sub1(sub1), sub2(sub2) {}

  int16_t S(int f) const {
    return core::RecordStoreGetShort(s.core, core::UNIT_MODEL_SHORT, kind, f, item, sub1, sub2);
  }
  double R(int f) const { return core::RecordStoreGetReal(s.core, core::UNIT_MODEL_REAL, kind, f, item, sub1, sub2); }
  void PutS(int f, int v) const {
    core::RecordStorePutShort(s.core, core::UNIT_MODEL_SHORT, kind, f, item, sub1, sub2, static_cast<int16_t>(v));
  }
  // False (and reported) when the value is not finite.
  bool PutR(int f, double v) const {
    if (!std::isfinite(v)) {
      WriteNonFiniteValue(s.report, kind, item, sub1, sub2, f);
      return false;
    }
    core::RecordStorePutReal(s.core, core::UNIT_MODEL_REAL, kind, f, item, sub1, sub2, v);
    return true;
  }

  PreCheckState& s;
  int kind, item, sub1, sub2;
};

}  // namespace precheck
