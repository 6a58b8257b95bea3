// Code 3001: a viscous and inertial device. Its force is a temperature-corrected, shear-thinning
// viscous force that weakens with the dissipated energy, two velocity-limited constant forces and
// an inertial force, divided between a driving and a driven direction by two factors; with an
// optional series spring and an installation angle.
#pragma once

#include <string>

#include "devices/DeviceConventions.h"
#include "solvercore/catalogue.h"
#include "solvercore/state.h"

namespace devices {

// Fills the record from catalogue entry integer 2: code 3001 and reals 1-15 from the entry's
// row; an entry number that is not in the catalogue leaves the record cleared (false).
bool SetDevice3001FromCatalogue(RestoringForceRecord& record, const core::NumberedCatalogueTable& catalogue);

// "" when the element's record can be stepped, else the refusal: the series switch must be 0 or
// 1 (another value would reuse factors of an earlier element), and the parameters the law
// divides by must not be zero.
std::string CheckDevice3001Record(core::CoreState& state, const ElementAddress& element);

struct Device3001Parameters {
  double p[16] = {};  // p[1] .. p[15]
  double Sf = 0.0;    // force scale times the unit factor
  double T = 0.0;     // temperature
};

struct Device3001Result {
  double k = 0.0;                                                                       // drive factor used
  double Ft = 0.0, Fv = 0.0, Fa = 0.0, Fb = 0.0, Fi = 0.0, drive1 = 0.0, drive2 = 0.0;  // times Sf
  double E = 0.0;                                                                       // dissipated viscous energy
  double heating = 1.0;                                                                 // heating factor for the next step
  double secant = 0.0, tangent = 0.0, mass = 0.0;                                       // unprojected coefficients
};

// The force and coefficients at relative acceleration a, velocity v and displacement x, with the
// previous relative displacement xp, viscous force Fvp, energy Ep and heating factor r.
Device3001Result Device3001Coefficients(const Device3001Parameters& prm, double xp, double Fvp, double Ep, double r,
                                        double a, double v, double x);

// Mode 0 writes the projected coefficients into the model store, mode 1 the wave's start values
// into the state; other modes, kinds and refused records write nothing.
bool InitDevice3001(core::CoreState& state, const ElementAddress& element, int unitFlag, int mode);
// The share in the assembled matrices: 2 m / h + ct (ct alone for h <= 0), with the series
// spring the ratio (2 stiffness / h) / ks.
void Device3001Stiffness(core::CoreState& state, const ElementAddress& element, int mode, double h, double& stiffness,
                         double& ratio);
// One step to the deformation; acceleration and velocity are overwritten with the trapezoidal
// values, force receives the device force.
void UpdateDevice3001(core::CoreState& state, const ElementAddress& element, int unitFlag, double dt,
                      double& acceleration, double& velocity, double deformation, double& force);

}  // namespace devices
