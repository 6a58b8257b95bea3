// Viscoelastic devices of multi-shear-spring and spring elements seen as an equivalent spring
// and dashpot: code 1031 (fractional-derivative material) and code 1032 (catalogue material of
// three Maxwell branches and a friction element). Both turn the element's restoring-force record
// into a derived record: integer 1 the code, integer 2 = 2, integer 6 the series switch; real 1
// K, real 2 C, real 11 the projected series stiffness, reals 19 and 20 the series-combined
// stiffness and damping (code 1032 also real 10 the force and real 18 the friction displacement).
#pragma once

#include <string>

#include "devices/DeviceConventions.h"
#include "solvercore/catalogue.h"
#include "solvercore/state.h"

namespace devices {

// "" when the code-1031 record can be evaluated, else the refusal: only material 111 has
// constants, and the temperature and frequency modes must be among the listed values (an
// unlisted mode would take another device's earlier value).
std::string CheckViscoelasticFractionalRecord(const RestoringForceRecord& record);
// Replaces the record with the derived record; a refused record is left as it is (false).
bool ViscoelasticFractionalProperties(int unitFlag, double omega, double energy, RestoringForceRecord& record);

// The series spring in series with a spring K and dashpot C at circular frequency w.
void SeriesCombined(double K, double C, double ks, double w, double& Ks, double& Cs);

// The state of a code-1032 element that its caller keeps from step to step.
struct Mss1032State {
  double xPrev = 0.0, x = 0.0, v = 0.0;  // previous and current displacement, velocity
  double amplitude = 0.0;                 // largest strain amplitude so far
  double branch[3] = {};                  // Maxwell branch deformations
  int direction = 0;                      // -1, 0, 1
  int frictionState = 0;                  // -1, 0, 1
  double upper = 0.0, lower = 0.0, frictionForce = 0.0;
};

// The catalogue blocks of the VED1 set: counts[n - 1] is integer n, reals[p - 1] real position p.
struct Ved1Catalogue {
  const int16_t* counts = nullptr;
  size_t countSize = 0;
  const double* reals = nullptr;
  size_t realSize = 0;
};

// "" when the code-1032 record can be evaluated, else the refusal: the catalogue entry must be
// 1-20 and the frequency mode 1-3 (another mode would take an earlier device's frequency).
std::string CheckMssDeviceRecord(const RestoringForceRecord& record);

// Code 1032: mode 0 the design evaluation at the amplitude of field 49, mode 1 the step with the
// caller's motion; timeMode 1 allows the time-domain update of the branches. Replaces the record
// with the derived record; a refused record is left as it is (false).
bool UpdateMssDevice(int unitFlag, int mode, int timeMode, double dt, double omegaEigen, double omegaCurrent,
                     Mss1032State& state, RestoringForceRecord& record, const Ved1Catalogue& catalogue);

// The start state of a code-1032 element at every wave.
void InitDevice1032(core::CoreState& state, const ElementAddress& element);

}  // namespace devices
