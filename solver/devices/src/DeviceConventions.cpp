/*
 * Gathers the shared rules for reading a device's restoring-force record from the model store and
 * for converting units and angles. An element is addressed by kind, item and two sub-indexes, and
 * the helpers pass that address on to the record store. The flag and catalogue number both start
 * from the element's restoring-force code, so that code must be stored before they are used.
 */
#include "devices/DeviceConventions.h"

#include <cmath>

#include "solvercore/elementfields.h"
#include "solvercore/recordstore.h"

namespace devices {

bool KindCanCarryDevice(int kind) {
  switch (kind) {
    case core::TABLE_MUSS:
    case core::TABLE_BMSS:
    case core::TABLE_MUSS_SPRING:
    case core::TABLE_BMSS_SPRING:
    case core::TABLE_FLTO:
    case core::TABLE_BATO:
    case core::TABLE_SWAY:
    case core::TABLE_ROCK:
    case core::TABLE_FREL:
    case core::TABLE_VERT:
      return true;
    default:
      return false;
  }
}

RestoringForceRecord ReadRestoringForceRecord(core::CoreState& state, const ElementAddress& e) {
  RestoringForceRecord r;
  for (int n = 1; n <= REST_INTEGER_COUNT; ++n)
    r.integers[static_cast<size_t>(n - 1)] =
        core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, e.kind, RestIntegerField(n), e.item, e.sub1, e.sub2);
  for (int n = 1; n <= REST_REAL_COUNT; ++n)
    r.reals[static_cast<size_t>(n - 1)] =
        core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, e.kind, RestRealField(n), e.item, e.sub1, e.sub2);
  return r;
}

int16_t RestoringForceCode(core::CoreState& state, const ElementAddress& e) {
  return core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, e.kind, RESTORING_FORCE_CODE_FIELD, e.item,
                                   e.sub1, e.sub2);
}

// The listed ranges give 1 and other codes 0: 1199 is flagged, while 1200, 300 and 91 are not.
int16_t DeviceElementFlag(int code) {
  const bool stepped = (code >= 1000 && code <= 1199) || (code >= 2000 && code <= 2099) ||
                       (code >= 3000 && code <= 3099) || (code >= 4000 && code <= 4099) ||
                       (code >= 5000 && code <= 5099);
  return stepped ? 1 : 0;
}

void PutDeviceElementFlag(core::CoreState& state, const ElementAddress& e) {
  core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, e.kind, core::DEVICE_ELEMENT_FLAG_FIELD, e.item, e.sub1,
                            e.sub2, DeviceElementFlag(RestoringForceCode(state, e)));
}

// For codes 300 to 309 on a spring kind, the number belongs to the parent MUSS or BMSS element,
// stored with both sub-indexes at 0. Other elements read integer 3 of their own record.
int16_t DeviceCatalogueEntryNumber(core::CoreState& state, const ElementAddress& e) {
  ElementAddress owner = e;
  const int code = RestoringForceCode(state, e);
  if (code >= 300 && code <= 309 && (e.kind == core::TABLE_MUSS_SPRING || e.kind == core::TABLE_BMSS_SPRING)) {
    owner.kind = e.kind == core::TABLE_MUSS_SPRING ? core::TABLE_MUSS : core::TABLE_BMSS;
    owner.sub1 = 0;
    owner.sub2 = 0;
  }
  return core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, owner.kind, RestIntegerField(3), owner.item,
                                   owner.sub1, owner.sub2);
}

double DeviceUnitFactor(int unitSwitch) { return unitSwitch == 1 ? core::UNIT_FACTOR : 1.0; }

double DegreesToRadians(double degrees) { return degrees * (DEVICE_PI / 180.0); }

// Stiffness takes the cosine twice and force or deformation once, so 60 degrees leaves a quarter
// of the stiffness but half of the force.
double InclinedStiffness(double k, double degrees) {
  const double c = std::cos(DegreesToRadians(degrees));
  return k * c * c;
}
double InclinedForce(double f, double degrees) { return f * std::cos(DegreesToRadians(degrees)); }
double InclinedDeformation(double d, double degrees) { return d * std::cos(DegreesToRadians(degrees)); }

}  // namespace devices
