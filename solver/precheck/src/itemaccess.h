// Field access to one item of the model store, for the completion and derivation passes.
#pragma once

#include <cstdint>

#include "precheck/analysisdefaults.h"
#include "solvercore/constants.h"
#include "solvercore/recordstore.h"
#include "solvercore/state.h"

namespace precheck {

// Holds a reference to the state and an address, no field values: each read or write goes to the
// record store. It must not outlive the state, and its const methods still change the stored
// model.
struct ItemRef {
  core::CoreState& c;
  int kind, item, sub1 = 1, sub2 = 1;

  // Short and real fields live in separate units, so S(f) and R(f) with the same f read different
  // data.
  int16_t S(int f) const { return core::RecordStoreGetShort(c, core::UNIT_MODEL_SHORT, kind, f, item, sub1, sub2); }
  double R(int f) const { return core::RecordStoreGetReal(c, core::UNIT_MODEL_REAL, kind, f, item, sub1, sub2); }
  // The value must fit in 16 bits, as the cast gives no sign when it does not.
  void SetS(int f, int v) const {
    core::RecordStorePutShort(c, core::UNIT_MODEL_SHORT, kind, f, item, sub1, sub2, static_cast<int16_t>(v));
  }
  void SetR(int f, double v) const { core::RecordStorePutReal(c, core::UNIT_MODEL_REAL, kind, f, item, sub1, sub2, v); }
  // Only into an unset field.
  void DefS(int f, int v) const {
    PutDefaultValue(c, core::UNIT_MODEL_SHORT, kind, f, item, sub1, sub2, "", "", static_cast<int16_t>(v), 0, 0.0);
  }
  void DefR(int f, double v) const { PutDefaultValue(c, core::UNIT_MODEL_REAL, kind, f, item, sub1, sub2, "", "", 0, 0, v); }
  void DefLabel(const std::string& label) const {
    PutDefaultValue(c, core::UNIT_LABELS, kind, 1, item, sub1, sub2, label, "", 0, 0, 0.0);
  }
  void DefName(const std::string& name) const {
    PutDefaultValue(c, core::UNIT_NAMES, kind, 1, item, sub1, sub2, "", name, 0, 0, 0.0);
  }
};

}  // namespace precheck
