// Code 3012: a shear device of a built-in material (types 1 and 2) whose stress is a hysteretic
// power-law part, a second power-law part and a viscous part growing with a power of the strain
// rate, scaled by a temperature polynomial, optionally in series with an elastic spring and at an
// installation angle. Type 4 is refused: its frequency scaling is not known.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/DeviceConventions.h"
#include "solvercore/state.h"

namespace devices {

inline constexpr int DEVICE3012_MATERIAL_COUNT = 25;
using Device3012Material = std::array<double, DEVICE3012_MATERIAL_COUNT + 1>;  // m[1] .. m[25]

// "" for material types 1 and 2; type 4 is refused, its frequency scaling not being known, and
// any other type has no constants.
std::string CheckDevice3012Type(int type);
// The type, then the series switch (0 or 1), then the divisors A, t and, with the spring, the
// spring stiffness; "" when the record can be used.
std::string CheckDevice3012Record(const RestoringForceRecord& record);
// The constants of type 1 or 2 at temperature T with the inputs a44, a45; false for other types
// (m untouched).
bool Device3012MaterialTable12(int type, double unitFactor, double T, double a44, double a45, Device3012Material& m);

// The inputs of the record (fields 22-24 and 41-48).
struct Device3012Params {
  int type = 0, series = 0, count = 0;
  double A = 0.0, t = 0.0, T = 0.0, a44 = 0.0, a45 = 0.0, ks = 0.0, theta = 0.0, m48 = 0.0;
};
Device3012Params Device3012ParamsOf(const RestoringForceRecord& record);

// The state of one device, 1-based: I[1..7] live in unit 31 fields 1-7, S[1..13] in unit 33
// fields o+21..o+33 and S[16..40] in o+56..o+80 (S40 also in o+46); S14 and S15 are not kept.
// Types 1 and 2 use the free words as follows:
//   I1 direction (-1, 0, 1), I2 reversal of the last step (-1, 0, 1),
//   I3 first-component state (0, +-1 skeleton, +-11 aimed at a target, 10 between two points),
//   I4, I5 its saved states for the positive and negative side, I6 second-component state
//   (0, +-1, 10), I7 unused;
//   S1, S2 / S3, S4 the first component's positive / negative branch point (strain, stress),
//   S5 its tangent, S6, S7 the second component's positive and negative bounds, S8 its tangent,
//   S9 the largest absolute strain, S10 the viscous amplitude factor, S11 the viscous tangent,
//   S12, S13 unused; S24 (the fourth component of type 4) stays 0.
struct Device3012State {
  std::array<int16_t, 8> I{};
  std::array<double, 41> S{};
};

// Mode 1 saves state into saved, mode 2 restores it from saved.
void Device3012StateCopy(int mode, Device3012State& state, Device3012State& saved);

// sign(x) a |x|^n and its tangent a n |x|^(n - 1).
void Device3012PowerBranch(double a, double n, double x, double& stress, double& tangent);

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

// Raises S9 to |g| and sets I1 (direction) and I2 (reversal) from the move gp -> g.
void Device3012Direction(double gp, double g, Device3012State& state);
// The first and second components at strain g (previous strain gp, previous stresses S21, S22);
// they update their words of the state and return stress and tangent.
void Device3012HystereticPart12(const Device3012Material& m, double gp, double g, Device3012State& state,
                                double& stress, double& tangent);
void Device3012SecondPart12(const Device3012Material& m, double gp, double g, Device3012State& state, double& stress,
                            double& tangent);

// Stresses and tangents of the three components at one strain.
struct Device3012Stresses {
  double tau1 = 0.0, tau2 = 0.0, tau3 = 0.0;
  double k1 = 0.0, k2 = 0.0, kv = 0.0;
};
// One material step from the stored strain S20 to g.
Device3012Stresses Device3012Step12(const Device3012Material& m, double dt, double g, Device3012State& state);

// The start state of types 1 and 2: every branch at the origin; the first and second components
// start with their secants at the reference strains m1 and m10, the viscous part with the
// amplitude factor of a full-amplitude reversal (1.0) at rest.
void Device3012InitialState12(const Device3012Material& m, Device3012State& state);

// Material evaluation at circular frequency omega: the start state and the coefficients S31-S38
// (S38 = 0) of a record; false (out untouched) for a refused record.
bool PrepareDevice3012(int unitFlag, double omega, const RestoringForceRecord& record, Device3012State& out);

// The pre-check's conversion: the record keeps its inputs and receives the start coefficients K,
// C and ks (S33-S35 at omega 0) as reals 16-18 (fields 56-58), read by the stiffness routines in
// mode 0. A refused record ends the run with the refusal.
void ConvertDevice3012(int unitFlag, RestoringForceRecord& record);

// Mode 1 writes the wave's start state into the result store, mode 0 the start coefficients into
// model-store fields 56-58; other modes, other kinds and refused records write nothing (false).
bool InitDevice3012(core::CoreState& state, const ElementAddress& element, int unitFlag, int mode);

// k = K0 h + C0 divided by (k / h) / ks + 1 with the series spring; ratio 0.
void Device3012Stiffness(core::CoreState& state, const ElementAddress& element, int mode, double h,
                         double& stiffness, double& ratio);
// Stiffness and damping at omega with the series spring combined; written to the model store
// (mode 0) or the state (mode 1).
void Device3012FrequencyStiffness(core::CoreState& state, const ElementAddress& element, int mode, double omega,
                                  double& stiffness, double& damping);

// The series iteration stops after this many passes at the latest.
inline constexpr int DEVICE3012_MAX_PASSES = 101;
// One step to the element deformation at the element velocity; omega is the case's first circular
// frequency. Returns the number of passes run.
int Device3012StepCore(const Device3012Params& params, const Device3012Material& m, double omega, double dt,
                       double velocity, double deformation, Device3012State& state);

// One step of the element's device: reads record and state, runs the step, stores the state and
// leaves the projected device force in force. Refused records and other kinds do nothing.
void UpdateDevice3012(core::CoreState& state, const ElementAddress& element, int unitFlag, double dt,
                      double velocity, double deformation, double& force);

}  // namespace devices
