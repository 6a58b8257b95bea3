// Which routine each caller runs for a restoring-force code. One row per code range lists,
// for every caller, what it does with an element of that code; a family routine is named and
// points at its implementation. A family that is not built yet keeps its rows with no
// implementation, so that its codes are refused with a message naming code and routine
// instead of being passed over as if they had no routine.
#pragma once

#include <cstdint>
#include <string>

#include "devices/DeviceConventions.h"
#include "solvercore/catalogue.h"
#include "solvercore/state.h"

namespace devices {

struct DeviceHistoryArrays;

enum class DeviceCaller : int {
  kPrecheckSetup = 0,       // the pre-check's set-up after conversion
  kWaveInit = 1,            // the per-wave initialisation
  kAssemblyStiffness = 2,   // the device matrix of the structure assembly
  kFrequencyStiffness = 3,  // the stiffness at the first natural frequency
  kStep = 4,                // the per-step update
};
inline constexpr int DEVICE_CALLER_COUNT = 5;
const char* DeviceCallerName(DeviceCaller caller);

enum class DeviceAction : int {
  kNone,           // the caller runs nothing of its own for the code
  kFamilyRoutine,  // the family's routine
  // The family's routine, then the multi-shear-spring kernels: the element update's multi-shear
  // path runs both itself with its own work copies (definition, state words, VED1 catalogue), so
  // the table has nothing to run and refuses nothing.
  kFamilyThenKernels,
  kFamilyThenStored,   // the family's routine, then the stored stiffness
  kMultiShearKernels,  // the multi-shear-spring kernels alone
  kStoredStiffness,    // the stiffness the device's initialiser stored
  kElementStiffness,   // the element's own stiffness in the stiffness of the nonlinear elements
  kSpringStateReset,   // the common spring state reset of the per-wave initialisation
};

// The step quantities a step routine exchanges with the element update. integers and reals
// are the element's hysteresis words, numbered from 1 (integers[n - 1] is word n).
struct DeviceStepArgs {
  int16_t* integers = nullptr;
  double* reals = nullptr;
  double dt = 0.0;             // step length in seconds
  int32_t step = 0;            // step number
  int32_t historyDevices = 0;  // history device count and this device's number
  int32_t historyDevice = 0;
  double* historyArrays = nullptr;
  DeviceHistoryArrays* history = nullptr;  // the store of the history devices
  const core::CatalogueTableSet* catalogue = nullptr;
};

using DeviceSetupFn = void (*)(core::CoreState& state, const ElementAddress& element);
using DeviceWaveInitFn = void (*)(core::CoreState& state, const ElementAddress& element, double callerValue);
using DeviceStiffnessFn = void (*)(core::CoreState& state, const ElementAddress& element, int mode, double x,
                                   double& k, double& c);
// A stiffness routine that evaluates a keyword catalogue (code 1032: the VED1 set).
using DeviceCatalogueStiffnessFn = void (*)(core::CoreState& state, const ElementAddress& element, int mode, double x,
                                            const core::CatalogueTableSet* catalogue, double& k, double& c);
using DeviceStepFn = void (*)(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);
// A converter works in place on the parameters of one restoring-force definition.
using DeviceConversionFn = void (*)(int unitSwitch, RestoringForceRecord& record, double factor,
                                    const core::NumberedCatalogueTable* catalogue);

struct DeviceEntry {
  DeviceAction action = DeviceAction::kNone;
  const char* routine = "";  // what the caller runs, by name ("" for none)
  // The implementation of a family routine, the one of the entry's caller; null while the
  // family is not built. The stiffness of kFamilyThenStored is run in mode 0 for what it leaves
  // in the store, its k and c are not used.
  DeviceSetupFn setup = nullptr;
  DeviceWaveInitFn waveInit = nullptr;
  DeviceStiffnessFn stiffness = nullptr;
  DeviceStepFn stepRoutine = nullptr;
  DeviceCatalogueStiffnessFn catalogueStiffness = nullptr;  // in place of stiffness
};
// True when the entry needs no family routine or the caller's routine is there.
bool DeviceEntryBuilt(DeviceCaller caller, const DeviceEntry& entry);

struct DeviceCodeRow {
  int16_t first = 0, last = 0;  // code range, both included
  const char* family = "";
  DeviceEntry entry[DEVICE_CALLER_COUNT];
};

// The conversions of the pre-check are selected by the input or catalogue code, which the
// conversion replaces with the device code.
struct DeviceConversionRow {
  int16_t sourceCode = 0;
  int16_t resultCode = 0;
  const char* routine = "";
  DeviceConversionFn convert = nullptr;
};

// The row of a code, or null when no caller has a routine for it.
const DeviceCodeRow* FindDeviceCodeRow(int code);
// The entry of a caller for a code; a code without a row gives kNone.
const DeviceEntry& SelectDeviceEntry(DeviceCaller caller, int code);
// The conversion row of an input or catalogue code, or null.
const DeviceConversionRow* FindDeviceConversion(int sourceCode);

// The rows themselves, for the tests and the pre-check's listings.
int DeviceCodeRowCount();
const DeviceCodeRow& DeviceCodeRowAt(int index);

// Ends the run (FatalError) when the caller's entry for the code names a family routine that
// is not built; does nothing otherwise.
void RequireDeviceRoutine(DeviceCaller caller, int code);
void RequireDeviceConversion(int sourceCode);
// The message of that refusal.
std::string DeviceRoutineMissingMessage(DeviceCaller caller, int code, const char* routine);

// Runs the family routine of the entry (after RequireDeviceRoutine); a caller whose entry has
// no family routine gets nothing run, and k and c untouched.
void RunDeviceSetup(core::CoreState& state, const ElementAddress& element, int code);
void RunDeviceWaveInit(core::CoreState& state, const ElementAddress& element, int code, double callerValue);
// catalogue: the keyword catalogue set of the code where its routine evaluates one (the VED1 set
// for code 1032, which is refused without it); other codes ignore it.
void RunDeviceStiffness(DeviceCaller caller, core::CoreState& state, const ElementAddress& element, int code, int mode,
                        double x, double& k, double& c, const core::CatalogueTableSet* catalogue = nullptr);
void RunDeviceStep(core::CoreState& state, const ElementAddress& element, int code, DeviceStepArgs& args);
void RunDeviceConversion(int sourceCode, int unitSwitch, RestoringForceRecord& record, double factor,
                         const core::NumberedCatalogueTable* catalogue);

// True when the code may sit on an element of that kind.
bool DeviceCodeAllowedOnKind(int code, int kind);
// The per-wave initialiser applies to the element: on a frame element of sub-type 1 (unit 23
// field 45) codes of 3000 and above get none.
bool DeviceWaveInitApplies(int code, int kind, int frameSubType);

}  // namespace devices
