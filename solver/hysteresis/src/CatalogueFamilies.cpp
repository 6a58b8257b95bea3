/*
 * Runs one step of a catalogue isolator element: a public entry point passes its Kind to
 * RunFamily, which finds the loading direction, loads the catalogue entry and lets the matching
 * core advance a copy of the element's state. Selected slots of that copy then go back into the
 * caller's state. History kinds also get their open loops from a work file that is open only for
 * the duration of the call. Nothing is kept here between steps; what persists is in the state and
 * the history file.
 */
#include "hysteresis/CatalogueFamilies.h"

#include <ostream>

#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"
#include "hysteresis/FrameHysteresis.h"
#include "solvercore/elementhistoryfile.h"
#include "solvercore/recordstore.h"

namespace hyst {

namespace {

// The two history kinds load the same catalogue families as HDR1 and LPR1 but run cores of their
// own.
enum class Kind {
  HDR1,
  LPR1,
  LPR2,
  LPR3,
  SNR1,
  ERB1,
  HDR1_HISTORY,
  LPR1_HISTORY
};

struct DriverRow {
  int firstCode;  // accepted codes: firstCode to firstCode + 9
  CatalogueFamily family;
  bool history;
};

// LPR1, for example, accepts codes 110 to 119 and its history kind 210 to 219. The last return is
// reached only by a value outside the enumerators.
DriverRow RowOf(Kind k) {
  switch (k) {
    case Kind::HDR1: return {100, CatalogueFamily::HDR1, false};
    case Kind::LPR1: return {110, CatalogueFamily::LPR1, false};
    case Kind::LPR2: return {120, CatalogueFamily::LPR2, false};
    case Kind::LPR3: return {130, CatalogueFamily::LPR3, false};
    case Kind::SNR1: return {140, CatalogueFamily::SNR1, false};
    case Kind::ERB1: return {150, CatalogueFamily::ERB1, false};
    case Kind::HDR1_HISTORY: return {200, CatalogueFamily::HDR1, true};
    case Kind::LPR1_HISTORY: return {210, CatalogueFamily::LPR1, true};
  }
  return {0, CatalogueFamily::HDR1, false};
}

// The open loops of a history element kept in its history work file.
class FileLoopHistory : public LoopHistory {
 public:
  explicit FileLoopHistory(core::ElementHistoryFile& file) : file_(file) {}
  void WritePoint(int k, const std::array<double, 4>& point) override { file_.WritePoint(k, point); }
  std::array<double, 4> ReadPoint(int k) override { return file_.ReadPoint(k); }

 private:
  core::ElementHistoryFile& file_;
};

// The history kinds dereference loops, so it must not be null for them; RunFamily ensures this
// through the history flag of RowOf, and passes null for the other kinds.
void RunCore(Kind kind, core::CoreState& core, const ElementAddress& at, const CatalogueEntry& entry,
             std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w, LoopHistory* loops) {
  switch (kind) {
    case Kind::HDR1: Hdr1Core(entry, dir, level, dt, w); break;
    case Kind::LPR1: Lpr1Core(entry, dir, level, dt, w); break;
    case Kind::LPR2: Lpr2Core(entry, dir, level, dt, w); break;
    case Kind::LPR3: Lpr3Core(entry, dir, level, dt, w); break;
    case Kind::SNR1: {
      // SNR1 takes two values from the element's own model records, fields 59 and 60, in addition
      // to its catalogue entry.
      const double Ks1 = core::RecordStoreGetReal(core, core::UNIT_MODEL_REAL, at.kind, 59, at.item, at.sub1, at.sub2);
      const double Ks2 = core::RecordStoreGetReal(core, core::UNIT_MODEL_REAL, at.kind, 60, at.item, at.sub1, at.sub2);
      Snr1Core(entry, Ks1, Ks2, dir, level, dt, w);
      break;
    }
    case Kind::ERB1: Erb1Core(entry, dir, level, dt, w); break;
    case Kind::HDR1_HISTORY: Hdr1HistoryCore(entry, dir, level, dt, w, *loops); break;
    case Kind::LPR1_HISTORY: Lpr1HistoryCore(entry, dir, level, dt, w, *loops); break;
  }
}

void RunFamily(Kind kind, core::CoreState& core, const ElementAddress& at, std::int32_t step,
               const core::CatalogueTableSet& catalogue, HysteresisState& state, std::ostream& console) {
  // Any other analysis kind leaves the state as it came and prints no report.
  if (core.options(core::OPTION_ANALYSIS_KIND) != 3) return;
  const DriverRow row = RowOf(kind);
  const int code = state.I(kRestoringForceCode);
  if (code >= row.firstCode && code <= row.firstCode + 9) {
    // The core works on a copy, so whatever it changes outside the slots copied back below is
    // dropped.
    HysteresisState w = state;
    // The step comes in microseconds: 5000 gives dt = 0.005 s.
    const double dt = static_cast<double>(step) / 1000000.0;
    std::int16_t level = 0;
    std::int16_t d1 = 0, d2 = 0, dir = 0, reversal = 0;
    // The velocity is passed as w2 and the increment as w1, so selector 1 lets the velocity govern
    // the direction and any other value the increment.
    PickDirectionState(core.options(core::OPTION_DIRECTION_SELECTOR), state.I(kPreviousDirectionWord1),
                       state.I(kPreviousDirectionWord2), state.R(kDeformationVelocity), state.R(kDeformationIncrement),
                       d1, d2, dir, reversal);

    CatalogueEntry entry;
    const EntryLoad load = LoadCatalogueEntry(row.family, core, at, catalogue, entry);
    if (row.history) {
      // The file is opened whatever the entry, so that every history element has one.
      core::ElementHistoryFile file(core.files, core.slots);
      // The scope and the loop adapter are declared after the file they refer to, so they are
      // destroyed before it.
      core::HistoryFileScope scope(&file, core::ElementKey{at.kind, at.item, at.sub1, at.sub2});
      FileLoopHistory loops(file);
      if (load == EntryLoad::Loaded) RunCore(kind, core, at, entry, dir, level, dt, w, &loops);
    } else if (load == EntryLoad::Loaded) {
      RunCore(kind, core, at, entry, dir, level, dt, w, nullptr);
    }

    // These words are stored even when no entry was loaded: the directions still advance, the
    // level becomes 0, and the slots copied from w keep their old values because no core ran.
    state.I(kDirectionWord1) = d1;
    state.I(kDirectionWord2) = d2;
    state.I(kGoverningDirection) = dir;
    state.I(kReversal) = reversal;
    state.I(kTransitionLevel) = level;
    for (int i = 16; i <= 19; ++i) state.I(i) = w.I(i);
    for (int r = 21; r <= 38; ++r) state.R(r) = w.R(r);
    state.R(kForce) = w.R(kForce);
    state.R(kDeformation) = w.R(kDeformation);
    state.R(kOriginDeformation) = w.R(kOriginDeformation);
    state.R(kOriginForce) = w.R(kOriginForce);
    // Computed last, from the state's own slots as they stand after the copy-back.
    state.R(kReferenceTangent) = state.R(kReferenceStiffness) * state.R(kStiffnessRatio);
  }
  // A level of 2 or more means that the element passed at least two branch changes within one
  // step.
  if (core.SilentMode == 0 && state.I(kTransitionLevel) >= 2) TransitionReport(state.I(kTransitionLevel), console);
}

}  // namespace

// The public drivers share one signature and differ only in the Kind they pass, so a new family
// needs a Kind, a row in RowOf, a case in RunCore and a line below.
#define HYST_DEFINE_DRIVER(Name, K)                                                                    \
  void Name(core::CoreState& core, const ElementAddress& at, std::int32_t step,                        \
            const core::CatalogueTableSet& catalogue, HysteresisState& state, std::ostream& console) { \
    RunFamily(K, core, at, step, catalogue, state, console);                                           \
  }

HYST_DEFINE_DRIVER(RunHdr1Family, Kind::HDR1)
HYST_DEFINE_DRIVER(RunLpr1Family, Kind::LPR1)
HYST_DEFINE_DRIVER(RunLpr2Family, Kind::LPR2)
HYST_DEFINE_DRIVER(RunLpr3Family, Kind::LPR3)
HYST_DEFINE_DRIVER(RunSnr1Family, Kind::SNR1)
HYST_DEFINE_DRIVER(RunErb1Family, Kind::ERB1)
HYST_DEFINE_DRIVER(RunHdr1HistoryFamily, Kind::HDR1_HISTORY)
HYST_DEFINE_DRIVER(RunLpr1HistoryFamily, Kind::LPR1_HISTORY)

}  // namespace hyst
