// Codes 90-93: piecewise-linear springs. Code 91 is a bilinear device capped at a maximum force
// whose re-yield point moves along a line through a yield anchor; code 92 is a bilinear spring
// in parallel with a trilinear spring that slips. Codes 90 and 93 and catalogue number 10911
// are input forms that the pre-check converts.
#pragma once

#include <string>

#include "devices/DeviceConventions.h"
#include "solvercore/catalogue.h"
#include "solvercore/state.h"

namespace devices {

// Refusals of the pre-check ("" when valid): sub-codes outside their listed values.
std::string CheckDevice90Record(const RestoringForceRecord& record);
std::string CheckDevice91Record(const RestoringForceRecord& record);
// After a conversion: true when the definition still has its catalogue code (10911, 13001): the
// converter found no entry to convert it from.
bool CatalogueEntryUnconverted(int sourceCode, const RestoringForceRecord& after);

// Converters, in place on one restoring-force definition.
void PrepareDevice90(RestoringForceRecord& record, double factor);
void SetDevice92FromCode93(int unitSwitch, RestoringForceRecord& record, double factor);
// False, leaving the definition unchanged, when no row of the catalogue has the number.
bool SetDevice91FromCatalogue(int unitSwitch, RestoringForceRecord& record, const core::NumberedCatalogueTable& rows);

// The point where the line through (x1, F1) with slope k1 meets the line through (x2, F2) with
// slope k2; (0, 0) for parallel lines.
void IntersectBranchLines(double x1, double F1, double k1, double x2, double F2, double k2, double& x, double& F);

// Derived code-91 constants D1..D10.
struct Device91Constants {
  double K0s = 0.0, F1 = 0.0, ratio = 0.0, Fmax = 0.0, d5 = 0.0, Kup = 0.0, Kdn = 0.0, cosine = 1.0, units = 0.0,
         KE = 0.0;
};
Device91Constants Device91InitialState(const RestoringForceRecord& record);

// Code-91 state of the element (the state block words).
struct Device91State {
  int direction = 0, branch = 0, positiveTarget = 1, negativeTarget = -1;
  double elementStiffness = 0.0, k = 0.0, x0 = 0.0, F0 = 0.0, xp = 0.0, Fp = 0.0, xn = 0.0, Fn = 0.0, xLast = 0.0,
         FLast = 0.0;
};
struct DeviceStepResult {
  double force = 0.0;      // element force
  double stiffness = 0.0;  // element tangent stiffness
  int events = 0;          // branch changes in the step
};
Device91State Device91StartState(const Device91Constants& D);
// One step to the element deformation u. anchor: 1 the yield point, 2 the intercept.
DeviceStepResult Device91Rule(const Device91Constants& D, int anchor, double u, Device91State& s);
// Element force and secant stiffness of the skeleton at the amplitude.
void Device91SkeletonAtAmplitude(const Device91Constants& D, double amplitude, double& force, double& stiffness);

// Code-92 parameters a1..a8 and state.
struct Device92Params {
  double a[9] = {};  // a[1]..a[8]
};
struct Device92State {
  int direction = 0, bA = 0, bB = 0, tP = 1, tN = -1;
  double K = 0.0, secant = 0.0, x = 0.0, FA = 0.0, kA = 0.0, xAp = 0.0, FAp = 0.0, xAn = 0.0, FAn = 0.0, FB = 0.0,
         kB = 0.0, xBp = 0.0, FBp = 0.0, xmax = 0.0, Fmax = 0.0, xBn = 0.0, FBn = 0.0, xmin = 0.0, Fmin = 0.0;
};
Device92Params Device92ParamsOf(const RestoringForceRecord& record);
Device92State Device92StartState(const Device92Params& p);
DeviceStepResult Device92Rule(const Device92Params& p, double x, Device92State& s);
void Device92SkeletonAtAmplitude(const Device92Params& p, double d, double& force, double& stiffness);

// Record-store routines of codes 91 and 92 (mode 0 pre-check, 1 before each wave).
void InitDevice91(core::CoreState& state, const ElementAddress& element, int mode);
void InitDevice92(core::CoreState& state, const ElementAddress& element, int mode);
// One step on the hysteresis words (integers[n - 1] is word n); nothing unless integer 1 is the code.
void UpdateDevice91(core::CoreState& state, const ElementAddress& element, int16_t* integers, double* reals);
void UpdateDevice92(core::CoreState& state, const ElementAddress& element, int16_t* integers, double* reals);
void Device91EquivalentStiffness(core::CoreState& state, const ElementAddress& element);
void Device92EquivalentStiffness(core::CoreState& state, const ElementAddress& element);

}  // namespace devices
