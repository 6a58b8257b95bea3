/*
 * Maps a restoring-force code to the routine each solver stage should run. A lookup finds the row
 * for the code, the stage picks one entry from that row, and the Run functions first stop the run
 * if a required family routine has no function, then call it. Entries for kernels, stored
 * stiffness, element stiffness or spring reset call nothing here and leave that work to the
 * caller. A second table handles record conversions, keyed by exact source code. Both tables are
 * constant, so lookups share no changing state.
 */
#include "devices/DeviceDispatch.h"

#include <iterator>

#include "DeviceFamilyAdapters.h"
#include "DeviceViscousRoutines.h"
#include "solvercore/fileunits.h"

namespace devices {

namespace {

// These small builders keep the table below readable. The name passed in is text for messages; it
// does not bind a function, which With adds separately.
constexpr DeviceEntry None() { return DeviceEntry{}; }
constexpr DeviceEntry Family(const char* routine) { return DeviceEntry{DeviceAction::kFamilyRoutine, routine}; }
constexpr DeviceEntry FamilyThenKernels(const char* routine) {
  return DeviceEntry{DeviceAction::kFamilyThenKernels, routine};
}
constexpr DeviceEntry FamilyThenStored(const char* routine) {
  return DeviceEntry{DeviceAction::kFamilyThenStored, routine};
}
constexpr DeviceEntry Kernels() { return DeviceEntry{DeviceAction::kMultiShearKernels, "multi-shear-spring kernels"}; }
constexpr DeviceEntry Stored() { return DeviceEntry{DeviceAction::kStoredStiffness, "stored stiffness"}; }
constexpr DeviceEntry Element() { return DeviceEntry{DeviceAction::kElementStiffness, "element stiffness"}; }
constexpr DeviceEntry SpringReset() { return DeviceEntry{DeviceAction::kSpringStateReset, "InitSpringState"}; }
// A family routine with its implementation.
constexpr DeviceEntry With(DeviceEntry e, DeviceSetupFn f) {
  e.setup = f;
  return e;
}
// The overloads differ just in the type of function pointer, so the routine's signature decides
// which slot is filled. The entry is taken by value and returned changed, which lets calls nest
// inside the table.
constexpr DeviceEntry With(DeviceEntry e, DeviceWaveInitFn f) {
  e.waveInit = f;
  return e;
}
constexpr DeviceEntry With(DeviceEntry e, DeviceStiffnessFn f) {
  e.stiffness = f;
  return e;
}
constexpr DeviceEntry With(DeviceEntry e, DeviceStepFn f) {
  e.stepRoutine = f;
  return e;
}
constexpr DeviceEntry With(DeviceEntry e, DeviceCatalogueStiffnessFn f) {
  e.catalogueStiffness = f;
  return e;
}
using namespace adapters;

// Columns: pre-check set-up, per-wave initialiser, assembly stiffness, frequency stiffness,
// step routine. A family fills in its routines where it names them; the first row whose range
// holds the code is used, so single codes come before the ranges around them.
// clang-format off
const DeviceCodeRow kRows[] = {
    {91, 91, "91",
     {With(Family("InitDevice91, Device91EquivalentStiffness"), &Setup91), With(Family("InitDevice91"), &WaveInit91),
      Element(), None(), With(Family("UpdateDevice91"), &Step91)}},
    {92, 92, "92",
     {With(Family("InitDevice92, Device92EquivalentStiffness"), &Setup92), With(Family("InitDevice92"), &WaveInit92),
      Element(), None(), With(Family("UpdateDevice92"), &Step92)}},
    {300, 301, "HDK1",
     {Family("PrepareDevice300, ExpandDevice300Springs, Device300EquivalentStiffness"),
      With(Family("InitDevice300"), &WaveInit300), Element(), None(), With(Family("UpdateDevice300"), &Step300)}},
    {302, 309, "HDK1",
     {Family("ExpandDevice300Springs"), With(Family("InitDevice300"), &WaveInit300), Element(), None(), None()}},
    // The steps of 1031 and 1032 belong to the element update's multi-shear path.
    {1031, 1031, "viscoelastic",
     {None(), SpringReset(), Kernels(),
      With(Family("ViscoelasticFractionalProperties"), &viscous::Frequency1031),
      FamilyThenKernels("ViscoelasticFractionalProperties")}},
    {1032, 1032, "viscoelastic",
     {None(), With(Family("InitDevice1032"), &viscous::WaveInit1032), Kernels(),
      With(Family("UpdateMssDevice"), &viscous::Frequency1032), FamilyThenKernels("UpdateMssDevice")}},
    {1030, 1039, "multi-shear", {None(), SpringReset(), Kernels(), None(), Kernels()}},
    {1130, 1139, "multi-shear", {None(), SpringReset(), Kernels(), None(), Kernels()}},
    // The other spring-set codes enter the device matrix through the kernels; their step
    // belongs to the element update.
    {1000, 1199, "multi-shear", {None(), None(), Kernels(), None(), None()}},
    {2000, 2099, "multi-shear", {None(), None(), Kernels(), None(), None()}},
    {3001, 3001, "3001",
     {With(Family("InitDevice3001"), &viscous::Setup3001), With(Family("InitDevice3001"), &viscous::WaveInit3001),
      With(Family("Device3001Stiffness"), &viscous::Stiffness3001), None(),
      With(Family("UpdateDevice3001"), &viscous::Step3001)}},
    {3011, 3011, "3011",
     {With(Family("InitDevice3011"), &viscous::Setup3011), With(Family("InitDevice3011"), &viscous::WaveInit3011),
      With(Family("Device3011Stiffness"), &viscous::Stiffness3011), None(),
      With(Family("UpdateDevice3011"), &viscous::Step3011)}},
    {3012, 3012, "3012",
     {None(), With(Family("InitDevice3012"), &viscous::WaveInit3012),
      With(Family("Device3012Stiffness"), &viscous::Stiffness3012),
      With(Family("Device3012FrequencyStiffness"), &viscous::Frequency3012),
      With(Family("UpdateDevice3012"), &viscous::Step3012)}},
    {3013, 3013, "3013",
     {With(Family("InitDevice3013"), &viscous::Setup3013), With(Family("InitDevice3013"), &viscous::WaveInit3013),
      With(Family("Device3013Stiffness"), &viscous::Stiffness3013),
      With(Family("Device3013FrequencyStiffness"), &viscous::Frequency3013),
      With(Family("UpdateDevice3013"), &viscous::Step3013)}},
    {4000, 4000, "4000",
     {Family("InitDevice4000, ExpandDevice4000Springs"), With(Family("InitDevice4000"), &WaveInit4000), Stored(),
      Stored(), With(Family("UpdateDevice4000"), &Step4000)}},
    {4005, 4005, "4005",
     {Family("InitDevice4005, ExpandDevice4005Springs"), With(Family("InitDevice4005"), &WaveInit4005), Stored(),
      Stored(), With(Family("UpdateDevice4005"), &Step4005)}},
    {4001, 4009, "4000", {None(), None(), Stored(), Stored(), None()}},
    {5001, 5001, "5001",
     {With(Family("PrepareDevice5001, InitDevice5001"), &Setup5001), With(Family("InitDevice5001"), &WaveInit5001),
      Stored(), None(), With(Family("UpdateDevice5001"), &Step5001)}},
    {5002, 5002, "5002",
     {With(Family("PrepareDevice5002"), &Setup5002), With(Family("InitDevice5002"), &WaveInit5002),
      With(FamilyThenStored("InitDevice5002"), &Assembly5002),
      With(Family("Device5002FrequencyStiffness"), &Frequency5002), With(Family("UpdateDevice5002"), &Step5002)}},
};
// clang-format on

const DeviceConversionRow kConversions[] = {
    {90, 0, "PrepareDevice90", &Convert90},
    {93, 92, "SetDevice92FromCode93", &Convert93},
    {10911, 91, "SetDevice91FromCatalogue", &Convert10911},
    {13001, 3001, "SetDevice3001FromCatalogue", &viscous::Convert13001},
    {1031, 1031, "ViscoelasticFractionalProperties", &viscous::Convert1031},
    // Needs the VED1 keyword catalogue, which a conversion is not given: the pre-check calls
    // ConvertDevice1032 itself.
    {1032, 1032, "UpdateMssDevice", nullptr},
    {3012, 3012, "PrepareDevice3012", &viscous::Convert3012},
};

// kFamilyThenKernels is left out on purpose of this test: the steps of 1031 and 1032 have no
// function in their entries, and would otherwise be reported as missing.
bool NeedsFamily(DeviceAction a) {
  return a == DeviceAction::kFamilyRoutine || a == DeviceAction::kFamilyThenStored;
}

// Has static lifetime because SelectDeviceEntry returns it by reference for codes without a row.
// It equals what None() builds.
const DeviceEntry kNoEntry{};

}  // namespace

// Tells whether the stage can be served: an entry that needs no family routine passes at once, and
// one that does must have the function for that stage. Both stiffness stages accept either the
// plain or the catalogue form.
bool DeviceEntryBuilt(DeviceCaller caller, const DeviceEntry& e) {
  if (!NeedsFamily(e.action)) return true;
  switch (caller) {
    case DeviceCaller::kPrecheckSetup: return e.setup != nullptr;
    case DeviceCaller::kWaveInit: return e.waveInit != nullptr;
    case DeviceCaller::kAssemblyStiffness:
    case DeviceCaller::kFrequencyStiffness: return e.stiffness != nullptr || e.catalogueStiffness != nullptr;
    case DeviceCaller::kStep: return e.stepRoutine != nullptr;
  }
  // Reached only with a value outside the enumeration, which counts as not built.
  return false;
}

const char* DeviceCallerName(DeviceCaller caller) {
  switch (caller) {
    case DeviceCaller::kPrecheckSetup: return "pre-check set-up";
    case DeviceCaller::kWaveInit: return "per-wave initialisation";
    case DeviceCaller::kAssemblyStiffness: return "device stiffness";
    case DeviceCaller::kFrequencyStiffness: return "frequency stiffness";
    case DeviceCaller::kStep: return "step";
  }
  return "";
}

const DeviceCodeRow* FindDeviceCodeRow(int code) {
  // Rows are scanned in table order, so overlapping ranges depend on it. Code 1031 stops at its
  // own row, 1035 falls to the 1030 to 1039 row and 1050 to the 1000 to 1199 row. Moving a wide
  // range up would hide the single codes.
  for (const DeviceCodeRow& row : kRows)
    if (code >= row.first && code <= row.last) return &row;
  return nullptr;
}

// The caller's enumeration value is used directly as the column index, so the enumeration order
// must match the column order of the table: set-up, wave start, assembly, frequency, step. Adding
// a stage means changing both.
const DeviceEntry& SelectDeviceEntry(DeviceCaller caller, int code) {
  const DeviceCodeRow* row = FindDeviceCodeRow(code);
  if (row == nullptr) return kNoEntry;
  return row->entry[static_cast<int>(caller)];
}

// Needs an exact match, unlike the range lookup above. Null means that the table has no conversion
// for this code.
const DeviceConversionRow* FindDeviceConversion(int sourceCode) {
  for (const DeviceConversionRow& row : kConversions)
    if (row.sourceCode == sourceCode) return &row;
  return nullptr;
}

int DeviceCodeRowCount() { return static_cast<int>(std::size(kRows)); }
// The index is not checked; it must lie from 0 to DeviceCodeRowCount() - 1.
const DeviceCodeRow& DeviceCodeRowAt(int index) { return kRows[index]; }

std::string DeviceRoutineMissingMessage(DeviceCaller caller, int code, const char* routine) {
  return "復元力特性コード " + std::to_string(code) + " の " + routine + "（" + DeviceCallerName(caller) +
         "）は組み込まれていません";
}

// Ends the run with a message naming the code, routine and stage. Callers can use it ahead of
// time, and the Run functions repeat it so that a missing routine is not skipped silently.
void RequireDeviceRoutine(DeviceCaller caller, int code) {
  const DeviceEntry& e = SelectDeviceEntry(caller, code);
  if (!DeviceEntryBuilt(caller, e)) core::FailRun(DeviceRoutineMissingMessage(caller, code, e.routine));
}

// A code without a row passes, since it needs no conversion. A row with a null function, as for
// 1032, fails the run, so that code must be converted by its own call instead.
void RequireDeviceConversion(int sourceCode) {
  const DeviceConversionRow* row = FindDeviceConversion(sourceCode);
  if (row != nullptr && row->convert == nullptr)
    core::FailRun("復元力特性コード " + std::to_string(sourceCode) + " の " + row->routine +
                  "（conversion）は組み込まれていません");
}

// Calls the set-up function if the entry needs one; for other actions it returns without touching
// the model.
void RunDeviceSetup(core::CoreState& state, const ElementAddress& element, int code) {
  RequireDeviceRoutine(DeviceCaller::kPrecheckSetup, code);
  const DeviceEntry& e = SelectDeviceEntry(DeviceCaller::kPrecheckSetup, code);
  if (NeedsFamily(e.action) && e.setup != nullptr) e.setup(state, element);
}

// callerValue is handed to the routine unchanged. A spring-reset entry, such as that of code 1031,
// does nothing here, so the caller has to reset the spring state.
void RunDeviceWaveInit(core::CoreState& state, const ElementAddress& element, int code, double callerValue) {
  RequireDeviceRoutine(DeviceCaller::kWaveInit, code);
  const DeviceEntry& e = SelectDeviceEntry(DeviceCaller::kWaveInit, code);
  if (NeedsFamily(e.action) && e.waveInit != nullptr) e.waveInit(state, element, callerValue);
}

void RunDeviceStiffness(DeviceCaller caller, core::CoreState& state, const ElementAddress& element, int code, int mode,
                        double x, double& k, double& c, const core::CatalogueTableSet* catalogue) {
  RequireDeviceRoutine(caller, code);
  const DeviceEntry& e = SelectDeviceEntry(caller, code);
  // Returning here leaves k and c as the caller set them, so codes served by kernels, stored or
  // element stiffness need their values from elsewhere. For a family-then-stored entry the family
  // routine runs below, and the stored part is again up to the caller.
  if (!NeedsFamily(e.action)) return;
  // Just the catalogue form receives the catalogue pointer, and it is passed on without a null
  // test.
  if (e.stiffness != nullptr) e.stiffness(state, element, mode, x, k, c);
  else if (e.catalogueStiffness != nullptr) e.catalogueStiffness(state, element, mode, x, catalogue, k, c);
}

// Runs the family step where the entry has one. The kernel steps of 1030 to 1039, and codes whose
// step entry is None, are not advanced by this call.
void RunDeviceStep(core::CoreState& state, const ElementAddress& element, int code, DeviceStepArgs& args) {
  RequireDeviceRoutine(DeviceCaller::kStep, code);
  const DeviceEntry& e = SelectDeviceEntry(DeviceCaller::kStep, code);
  if (NeedsFamily(e.action) && e.stepRoutine != nullptr) e.stepRoutine(state, element, args);
}

void RunDeviceConversion(int sourceCode, int unitSwitch, RestoringForceRecord& record, double factor,
                         const core::NumberedCatalogueTable* catalogue) {
  RequireDeviceConversion(sourceCode);
  // The function pointer is called without a null test, which relies on the check above ending the
  // run for a row that has none. A source code with no row leaves the record as it is.
  const DeviceConversionRow* row = FindDeviceConversion(sourceCode);
  if (row != nullptr) row->convert(unitSwitch, record, factor, catalogue);
}

// Says which element kinds may carry a code. Codes not named here are allowed on any kind: 4000 is
// limited to the kinds in KindCanCarryDevice, while 4001 passes everywhere.
bool DeviceCodeAllowedOnKind(int code, int kind) {
  using namespace core;
  const bool springs = kind == TABLE_FLTO || kind == TABLE_BATO || kind == TABLE_SWAY || kind == TABLE_ROCK ||
                       kind == TABLE_FREL || kind == TABLE_VERT;
  if (code == 91 || code == 92) return springs;
  // This compares kind numbers as a range, so it relies on the MUSS to BMSS_SPRING table constants
  // being consecutive, with no unrelated kind between them.
  if (code >= 300 && code <= 309) return springs || (kind >= TABLE_MUSS && kind <= TABLE_BMSS_SPRING);
  if (code == 3001 || code == 3011 || code == 3012 || code == 3013) return springs;
  if (code == 5001) return kind == TABLE_BATO || kind == TABLE_SWAY || kind == TABLE_FREL;
  if (code == 5002) return kind == TABLE_FREL;
  if (code == 4000 || code == 4005) return KindCanCarryDevice(kind);
  return true;
}

// Leaves out one combination: FREL elements of sub-type 1 with a code of 3000 or more. Code 3011
// there gives false, while code 300 there, or 3011 on another kind, gives true.
bool DeviceWaveInitApplies(int code, int kind, int frameSubType) {
  return !(kind == core::TABLE_FREL && frameSubType == 1 && code >= 3000);
}

}  // namespace devices
