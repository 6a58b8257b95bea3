/*
 * Gives the viscous and viscoelastic device codes the call shapes the dispatch table expects.
 * Setup and WaveInit functions share one initialisation routine per code and differ in the phase
 * constant they pass. Step functions take their inputs from the numbered hysteresis words and let
 * the family routine write the force word through a reference. Codes 3011 and 3013 also need the
 * shared history store and the device's number in it. A missing word array, history store or
 * required catalogue ends the run before it is dereferenced.
 */
#include "DeviceViscousRoutines.h"

#include "devices/Device1031_1032.h"
#include "devices/Device3001.h"
#include "devices/Device3011.h"
#include "devices/Device3012.h"
#include "devices/Device3013.h"

namespace devices::viscous {

namespace {

// Read from the options at each call; the Convert functions instead receive the switch as an
// argument.
int UnitSwitch(core::CoreState& s) { return s.options(core::OPTION_UNIT_SWITCH); }

// Hysteresis words (numbered from 1) a device step exchanges with the element update.
double& Real(DeviceStepArgs& a, int n) {
  // FailRun does not return, so the access below cannot run on a null array.
  if (a.reals == nullptr) core::FailRun("device step without hysteresis words");
  return a.reals[n - 1];
}
// These are word numbers for Real, not array indexes: kForce reaches reals[44]. A change here must
// match the layout the element update fills.
constexpr int kAcceleration = 52, kVelocity = 53, kForce = 45, kDeformation = 54, kPreviousDeformation = 74, kPreviousForce = 65;

DeviceHistoryArrays& History(DeviceStepArgs& a) {
  if (a.history == nullptr) core::FailRun("history device step without the device history store");
  return *a.history;
}

}  // namespace

void Frequency1031(core::CoreState& s, const ElementAddress& e, int mode, double omega, double& k, double& c) {
  Device1031FrequencyStiffness(s, e, mode, omega, k, c);
}
// Carries an extra catalogue argument that Frequency1031 does not have, because this family's
// stiffness is computed from the catalogue tables.
void Frequency1032(core::CoreState& s, const ElementAddress& e, int mode, double omega,
                   const core::CatalogueTableSet* catalogue, double& k, double& c) {
  if (catalogue == nullptr) core::FailRun("復元力特性コード 1032 の UpdateMssDevice には VED1 カタログが必要です");
  Device1032FrequencyStiffness(s, e, mode, omega, *catalogue, k, c);
}
void Convert1031(int unitSwitch, RestoringForceRecord& r, double, const core::NumberedCatalogueTable*) {
  ConvertDevice1031(unitSwitch, r);
}

// This initialisation takes no phase or unit switch, so unlike the other codes here it has no
// separate pre-check variant.
void WaveInit1032(core::CoreState& s, const ElementAddress& e, double) { InitDevice1032(s, e); }

// A missing catalogue stops the run here, because the record cannot be converted without its
// entry. The unit switch and factor play no part.
void Convert13001(int, RestoringForceRecord& r, double, const core::NumberedCatalogueTable* catalogue) {
  if (catalogue == nullptr) core::FailRun("catalogue 13001 is not loaded");
  SetDevice3001FromCatalogue(r, *catalogue);
}
void Setup3001(core::CoreState& s, const ElementAddress& e) { InitDevice3001(s, e, UnitSwitch(s), DEVICE_INIT_PRECHECK); }
void WaveInit3001(core::CoreState& s, const ElementAddress& e, double) {
  InitDevice3001(s, e, UnitSwitch(s), DEVICE_INIT_WAVE);
}
// The last output is a ratio, whereas Stiffness3013 returns c in the same place; callers must not
// treat the two alike.
void Stiffness3001(core::CoreState& s, const ElementAddress& e, int mode, double h, double& k, double& ratio) {
  Device3001Stiffness(s, e, mode, h, k, ratio);
}
// The one step here that uses the acceleration word; it needs no previous-step words, so just the
// current motion has to be loaded.
void Step3001(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) {
  UpdateDevice3001(s, e, UnitSwitch(s), a.dt, Real(a, kAcceleration), Real(a, kVelocity), Real(a, kDeformation),
                   Real(a, kForce));
}

void Setup3011(core::CoreState& s, const ElementAddress& e) { InitDevice3011(s, e, UnitSwitch(s), DEVICE_INIT_PRECHECK); }
void WaveInit3011(core::CoreState& s, const ElementAddress& e, double) {
  InitDevice3011(s, e, UnitSwitch(s), DEVICE_INIT_WAVE);
}
// State and element are ignored: the result depends on nothing but the arguments, and so is the
// same for each element given the same mode and h.
void Stiffness3011(core::CoreState&, const ElementAddress&, int mode, double h, double& k, double& ratio) {
  Device3011Stiffness(mode, h, k, ratio);
}
// Needs the previous force but not the previous deformation. historyDevice must lie in 1 to
// historyDevices, the range the history store accepts, and History checks the pointer before the
// update starts.
void Step3011(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) {
  UpdateDevice3011(s, e, UnitSwitch(s), a.historyDevices, a.historyDevice, a.step, a.dt, Real(a, kPreviousForce),
                   Real(a, kDeformation), Real(a, kForce), History(a));
}

// Works from the unit switch and the record alone, so a null catalogue is acceptable.
void Convert3012(int unitSwitch, RestoringForceRecord& r, double, const core::NumberedCatalogueTable*) {
  ConvertDevice3012(unitSwitch, r);
}
void WaveInit3012(core::CoreState& s, const ElementAddress& e, double) {
  InitDevice3012(s, e, UnitSwitch(s), DEVICE_INIT_WAVE);
}
void Stiffness3012(core::CoreState& s, const ElementAddress& e, int mode, double h, double& k, double& ratio) {
  Device3012Stiffness(s, e, mode, h, k, ratio);
}
void Frequency3012(core::CoreState& s, const ElementAddress& e, int mode, double omega, double& k, double& c) {
  Device3012FrequencyStiffness(s, e, mode, omega, k, c);
}
// Driven by velocity and deformation, with no history store, so args.history may be null for this
// code.
void Step3012(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) {
  UpdateDevice3012(s, e, UnitSwitch(s), a.dt, Real(a, kVelocity), Real(a, kDeformation), Real(a, kForce));
}

void Setup3013(core::CoreState& s, const ElementAddress& e) { InitDevice3013(s, e, UnitSwitch(s), DEVICE_INIT_PRECHECK); }
void WaveInit3013(core::CoreState& s, const ElementAddress& e, double) {
  InitDevice3013(s, e, UnitSwitch(s), DEVICE_INIT_WAVE);
}
void Stiffness3013(core::CoreState& s, const ElementAddress& e, int mode, double x, double& k, double& c) {
  Device3013Stiffness(s, e, mode, x, k, c);
}
void Frequency3013(core::CoreState& s, const ElementAddress& e, int mode, double omega, double& k, double& c) {
  Device3013FrequencyStiffness(s, e, mode, omega, k, c);
}
// Takes both previous words, deformation and force, and no unit switch. Both must still hold the
// last step's values when this runs, before the caller shifts them.
void Step3013(core::CoreState& s, const ElementAddress& e, DeviceStepArgs& a) {
  UpdateDevice3013(s, e, a.historyDevices, a.historyDevice, a.step, a.dt, Real(a, kPreviousDeformation),
                   Real(a, kPreviousForce), Real(a, kDeformation), Real(a, kForce), History(a));
}

}  // namespace devices::viscous
