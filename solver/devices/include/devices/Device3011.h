// Code 3011: a shear damping device whose stress is a rate-independent hysteretic part (a
// Menegotto-Pinto branch curve with memory of the peak branches) plus a rate-dependent part
// built on a Grünwald-Letnikov fractional derivative over the newest 3000 strains, both shifted
// by the device temperature; with an optional series spring and an installation angle.
#pragma once

#include <string>

#include "devices/DeviceConventions.h"
#include "devices/DeviceHistoryStore.h"
#include "solvercore/state.h"

namespace devices {

inline constexpr int DEVICE3011_WINDOW = 3000;
inline constexpr int DEVICE3011_MAX_PASSES = 101;

// Menegotto-Pinto branch with stiffnesses scaled by `scale`; refStrain receives the strain at
// which the initial stiffness reaches the target stress Ft.
double Device3011BranchStress(double K1, double K2, double R, double scale, double x0, double F0, double Ft,
                              double& refStrain, double x);
double Device3011BranchTarget(double base, double slope, double limit, double F0);

// "" when the element's record can be stepped, else the refusal (the height, the area, the
// material scale and, with the series spring, its stiffness must not be zero).
std::string CheckDevice3011Record(core::CoreState& state, const ElementAddress& element);

// Mode 1 writes the wave's start state; mode 0 writes nothing. False when the family does not
// act (kind, model variant other than 3, refused record).
bool InitDevice3011(core::CoreState& state, const ElementAddress& element, int unitFlag, int mode);
// The device adds nothing to the assembled stiffness.
void Device3011Stiffness(int mode, double h, double& stiffness, double& ratio);
// One step; passes receives the number of passes of the series-spring iteration (0 when the
// family does not act).
void UpdateDevice3011(core::CoreState& state, const ElementAddress& element, int unitFlag, int32_t N, int32_t d,
                      int32_t c, double dt, double referenceForce, double deformation, double& force,
                      DeviceHistoryArrays& history, int* passes = nullptr);

}  // namespace devices
