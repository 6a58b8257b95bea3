// What every device family shares: the element address, the restoring-force record of the
// model store, the state block of the result store, the unit factor, installation angles and
// the initialiser modes.
#pragma once

#include <array>
#include <cstdint>

#include "solvercore/constants.h"
#include "solvercore/elementfields.h"
#include "solvercore/state.h"

namespace devices {

// An element as it enters a record-store address: table kind, item and two sub-indexes.
struct ElementAddress {
  int kind = 0;
  int item = 0;
  int sub1 = 0;
  int sub2 = 0;
};

// The kinds that can carry a device (multi-shear-spring elements and their springs, floor and
// base torsion, sway, rocking, frame and vertical springs).
bool KindCanCarryDevice(int kind);

// An initialiser called by the pre-check writes derived constants into the model store only;
// called before a wave it writes the start state into the result store only.
enum DeviceInitMode : int {
  DEVICE_INIT_PRECHECK = 0,
  DEVICE_INIT_WAVE = 1,
};

// Model-store fields (unit 25) of a device element: the device layer's names for the element
// fields of solvercore/elementfields.h, where their numbers live.
inline constexpr int REST_FACTOR_FIELD = core::ELEMENT_REST_FACTOR;
inline constexpr int ELASTIC_STIFFNESS_FIELD = core::ELEMENT_INITIAL_STIFFNESS;
inline constexpr int AMPLITUDE_FIELD = core::ELEMENT_DESIGN_AMPLITUDE;
inline constexpr int EQUIVALENT_FORCE_FIELD = core::ELEMENT_EQUIVALENT_FORCE;
inline constexpr int EQUIVALENT_STIFFNESS_FIELD = core::ELEMENT_EQUIVALENT_STIFFNESS;

// The restoring-force record: integer n (1..10) is unit 23 field 20 + n, real n (1..20) is
// unit 25 field 40 + n. Integer 1 is the restoring-force code.
inline constexpr int REST_INTEGER_COUNT = 10;
inline constexpr int REST_REAL_COUNT = 20;
inline constexpr int RestIntegerField(int n) { return 20 + n; }
inline constexpr int RestRealField(int n) { return 40 + n; }
inline constexpr int RESTORING_FORCE_CODE_FIELD = core::ELEMENT_RESTORING_FORCE_CODE;

struct RestoringForceRecord {
  std::array<int16_t, REST_INTEGER_COUNT> integers{};  // integers[n - 1] = integer n
  std::array<double, REST_REAL_COUNT> reals{};         // reals[n - 1] = real n
  int16_t code() const { return integers[0]; }
};
RestoringForceRecord ReadRestoringForceRecord(core::CoreState& state, const ElementAddress& element);
int16_t RestoringForceCode(core::CoreState& state, const ElementAddress& element);

// The device flag the pre-check puts into DEVICE_ELEMENT_FLAG_FIELD: 1 for the codes that the
// device drivers step, 0 for those stepped by the hysteresis dispatcher.
int16_t DeviceElementFlag(int code);

// The pre-check's write of that flag from the element's restoring-force code.
void PutDeviceElementFlag(core::CoreState& state, const ElementAddress& element);

// Integer parameter 3 of a code of the 300 family, its catalogue entry number: a shear spring
// (kind 6 or 7) takes it from its parent element (kind 4 or 5), every other element from its
// own record.
int16_t DeviceCatalogueEntryNumber(core::CoreState& state, const ElementAddress& element);

// The common state block of codes below 3000: unit 31 fields 1-10 and unit 33 fields 21-40;
// unit 33 field 21 always holds the current tangent stiffness.
inline constexpr int STATE_BLOCK_SHORT_FIRST = 1;
inline constexpr int STATE_BLOCK_SHORT_LAST = 10;
inline constexpr int STATE_BLOCK_REAL_FIRST = 21;
inline constexpr int STATE_BLOCK_REAL_LAST = 40;
inline constexpr int TANGENT_STIFFNESS_FIELD = core::RESULT_TANGENT_STIFFNESS;
// Codes 3000 and above keep their own state at o + n, o = 40 on a frame element, else 0.
inline constexpr int DEVICE_FIELD_OFFSET_FREL = 40;
inline constexpr int DeviceFieldOffset(int kind) { return kind == core::TABLE_FREL ? DEVICE_FIELD_OFFSET_FREL : 0; }
inline constexpr int DeviceStateField(int kind, int n) { return DeviceFieldOffset(kind) + n; }

// 1.0 for unit switch 0, UNIT_FACTOR for 1 (forces and stiffnesses are multiplied by it);
// any other switch is treated as 0.
double DeviceUnitFactor(int unitSwitch);

// Installation angles are given in degrees.
inline constexpr double DEVICE_PI = 3.141592653589793;
double DegreesToRadians(double degrees);
// A device inclined by theta (degrees) to the element axis: stiffness times cos^2, force times
// cos, and it sees the element deformation times cos.
double InclinedStiffness(double k, double degrees);
double InclinedForce(double f, double degrees);
double InclinedDeformation(double d, double degrees);

}  // namespace devices
