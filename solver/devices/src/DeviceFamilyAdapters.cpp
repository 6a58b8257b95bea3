/*
 * Fits the device routines of several codes to the uniform signatures that a dispatch table can
 * call. The Setup functions prepare an element in the pre-check phase, the WaveInit functions
 * reset it for the wave phase, and the Step functions unpack numbered words from DeviceStepArgs
 * and hand them to the family's update. The Convert functions rewrite a restoring-force record in
 * place. Nothing is kept here between calls: results go to the core state, the record or the
 * caller's words.
 */
#include "DeviceFamilyAdapters.h"

#include "devices/Device4000.h"
#include "devices/Device5001_5002.h"
#include "devices/Device90_93.h"
#include "devices/Hdk1.h"

namespace devices::adapters {

namespace {

// Picks the element kinds for which Setup91 and Setup92 go on to the equivalent stiffness; other
// kinds stop after the initialisation.
bool SpringKind(int kind) {
  return kind == core::TABLE_FLTO || kind == core::TABLE_BATO || kind == core::TABLE_SWAY ||
         kind == core::TABLE_ROCK || kind == core::TABLE_FREL || kind == core::TABLE_VERT;
}
// Words are numbered from 1, so Real(a, 45) is reals[44]. The reference lets an update routine
// write into the caller's array, which must not be null.
double& Real(DeviceStepArgs& a, int n) { return a.reals[n - 1]; }

}  // namespace

void Setup91(core::CoreState& s, const ElementAddress& e) {
  InitDevice91(s, e, DEVICE_INIT_PRECHECK);
  if (SpringKind(e.kind)) Device91EquivalentStiffness(s, e);
}
void Setup92(core::CoreState& s, const ElementAddress& e) {
  InitDevice92(s, e, DEVICE_INIT_PRECHECK);
  if (SpringKind(e.kind)) Device92EquivalentStiffness(s, e);
}
// The initialisation depends on the preparation: when PrepareDevice5001 returns false,
// InitDevice5001 is not run.
void Setup5001(core::CoreState& s, const ElementAddress& e) {
  if (PrepareDevice5001(s, e)) InitDevice5001(s, e, DEVICE_INIT_PRECHECK, 0.0);
}
void Setup5002(core::CoreState& s, const ElementAddress& e) { PrepareDevice5002(s, e); }

void WaveInit91(core::CoreState& s, const ElementAddress& e, double) { InitDevice91(s, e, DEVICE_INIT_WAVE); }
void WaveInit92(core::CoreState& s, const ElementAddress& e, double) { InitDevice92(s, e, DEVICE_INIT_WAVE); }
void WaveInit300(core::CoreState& s, const ElementAddress& e, double) { InitDevice300(s, e); }
// From here on the caller's value is passed through; the three functions above drop it because
// their routines take no such argument.
void WaveInit4000(core::CoreState& s, const ElementAddress& e, double x) { InitDevice4000(s, e, DEVICE_INIT_WAVE, x); }
void WaveInit4005(core::CoreState& s, const ElementAddress& e, double x) { InitDevice4005(s, e, DEVICE_INIT_WAVE, x); }
void WaveInit5001(core::CoreState& s, const ElementAddress& e, double x) { InitDevice5001(s, e, DEVICE_INIT_WAVE, x); }
void WaveInit5002(core::CoreState& s, const ElementAddress& e, double x) { InitDevice5002(s, e, DEVICE_INIT_WAVE, x); }

// The mode, x and both output references are unused, so k and c come back exactly as the caller
// passed them.
void Assembly5002(core::CoreState& s, const ElementAddress& e, int, double, double&, double&) {
  // The caller then reads the stored value this leaves.
  InitDevice5002(s, e, DEVICE_INIT_PRECHECK, 0.0);
}
void Frequency5002(core::CoreState& s, const ElementAddress& e, int mode, double x, double& k, double&) {
  // Local results keep the caller's k intact when the routine returns false. C is dropped in
  // either case, so c never changes here.
  double K = 0.0, C = 0.0;
  if (Device5002FrequencyStiffness(s, e, mode, x, K, C)) k = K;
}

void Step91(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) { UpdateDevice91(s, e, a.integers, a.reals); }
void Step92(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) { UpdateDevice92(s, e, a.integers, a.reals); }
void Step300(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) {
  // Without a catalogue the step is skipped and the force word keeps the value it had on entry.
  if (a.catalogue != nullptr) UpdateDevice300(s, e, *a.catalogue, a.integers, a.reals);
}
// The previous step's deformation and force come in words 74 and 65, as the element update loads them.
void Step4000(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) {
  UpdateDevice4000(s, e, a.dt, Real(a, 74), Real(a, 65), Real(a, 54), Real(a, 45));
}
void Step4005(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) {
  UpdateDevice4005(s, e, a.dt, Real(a, 74), Real(a, 65), Real(a, 54), Real(a, 45));
}
// Unlike codes 4000 and 4005, this pair is given no previous deformation or force, just words 54
// and 45.
void Step5001(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) {
  UpdateDevice5001(s, e, a.dt, Real(a, 54), Real(a, 45));
}
void Step5002(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) {
  UpdateDevice5002(s, e, a.dt, Real(a, 54), Real(a, 45));
}

void Convert90(int, RestoringForceRecord& r, double factor, const core::NumberedCatalogueTable*) {
  PrepareDevice90(r, factor);
}
// This conversion needs both the unit switch and the factor, whereas Convert90 uses the factor
// alone.
void Convert93(int unitSwitch, RestoringForceRecord& r, double factor, const core::NumberedCatalogueTable*) {
  SetDevice92FromCode93(unitSwitch, r, factor);
}
void Convert10911(int unitSwitch, RestoringForceRecord& r, double, const core::NumberedCatalogueTable* table) {
  // Without a catalogue nothing is found: the definition keeps its code and the pre-check
  // reports it (CatalogueEntryUnconverted).
  if (table != nullptr) SetDevice91FromCatalogue(unitSwitch, r, *table);
}

}  // namespace devices::adapters
