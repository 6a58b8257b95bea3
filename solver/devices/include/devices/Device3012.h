// Code 3012: a shear device of a built-in material (types 1 and 2) whose stress is a hysteretic
// power-law part, a second power-law part and a viscous part growing with a power of the strain
// rate, scaled by a temperature polynomial. The material routines and the stiffness routines
// that read the stored coefficients are here; the step and its start state are not built yet.
#pragma once

#include <array>
#include <string>

#include "devices/DeviceConventions.h"
#include "solvercore/state.h"

namespace devices {

inline constexpr int DEVICE3012_MATERIAL_COUNT = 25;
using Device3012Material = std::array<double, DEVICE3012_MATERIAL_COUNT + 1>;  // m[1] .. m[25]

// "" for material types 1 and 2; type 4 is refused, its frequency scaling not being known, and
// any other type has no constants.
std::string CheckDevice3012Type(int type);
// The constants of type 1 or 2 at temperature T with the inputs a44, a45; false for other types
// (m untouched).
bool Device3012MaterialTable12(int type, double unitFactor, double T, double a44, double a45, Device3012Material& m);

// sign(x) a |x|^n and its tangent a n |x|^(n - 1).
void Device3012PowerBranch(double a, double n, double x, double& stress, double& tangent);
// c x^n x with secant c x^n and tangent (n + 1) c x^n.
void Device3012PowerSkeleton(double c, double n, double x, double& secant, double& stress, double& tangent);

// The branch a reversal at (gp, tp) aims at: s = -1 for an upward, +1 for a downward reversal;
// gm the largest absolute strain.
struct Device3012Branch {
  double xt = 0.0, tt = 0.0, k12 = 0.0, closing = 0.0;
};
Device3012Branch Device3012UnloadingBranch(const Device3012Material& m, double s, double gm, double gp, double tp);

// The viscous part at the strain rate (g - gp) / dt; on a reversal the amplitude factor is
// renewed from |gp| / gm.
void Device3012ViscousPart(const Device3012Material& m, double dt, double gp, double g, double gm, bool reversal,
                           double& amplitudeFactor, double& stress, double& tangent);

// k = K0 h + C0 divided by (k / h) / ks + 1 with the series spring; ratio 0.
void Device3012Stiffness(core::CoreState& state, const ElementAddress& element, int mode, double h,
                         double& stiffness, double& ratio);
// Stiffness and damping at omega with the series spring combined; written to the model store
// (mode 0) or the state (mode 1).
void Device3012FrequencyStiffness(core::CoreState& state, const ElementAddress& element, int mode, double omega,
                                  double& stiffness, double& damping);

}  // namespace devices
