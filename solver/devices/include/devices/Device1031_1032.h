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
// Replaces the record with the derived record; a refused record is left as it is (false). energy
// is the absorbed energy per device that heats the material in temperature mode 1 (T = field 43
// + energy / 187); mode 0 ignores it.
bool ViscoelasticFractionalProperties(int unitFlag, double omega, double energy, RestoringForceRecord& record);
// The same on the element update's work copy of a definition: integers[0..9] are the 16-bit
// fields 1-10, reals[0..19] the 64-bit fields 1-20; both are replaced by the derived record.
bool ViscoelasticFractionalProperties(int unitFlag, double omega, double energy, int16_t* integers, double* reals);

// The series spring in series with a spring K and dashpot C at circular frequency w.
void SeriesCombined(double K, double C, double ks, double w, double& Ks, double& Cs);

// The state of a code-1032 element that its caller keeps from step to step.
struct Mss1032State {
  double xPrev = 0.0, x = 0.0, v = 0.0;  // previous and current displacement, velocity
  double amplitude = 0.0;                // largest strain amplitude so far
  double branch[3] = {};                 // Maxwell branch deformations
  int direction = 0;                     // -1, 0, 1
  int frictionState = 0;                 // -1, 0, 1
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

// The same with the caller's state words one by one, as the element update keeps them (unit 33
// fields 27, 31, 36-38, 32-34 and unit 31 fields 9, 10): the copies are updated in place except
// xPrev, x and v, which the routine only reads (it works on them times cos theta). The work copy of
// the definition (integers[0..9], reals[0..19]) is replaced by the derived record; the catalogue is
// the VED1 set's 16-bit block and value block with their lengths (set.integers, set.values).
bool UpdateMssDevice(int unitFlag, int mode, int timeMode, double dt, double omegaEigen, double omegaCurrent,
                     double& xPrev, double& x, double& v, double& amplitude, double* branchDeformations,
                     int16_t& direction, int16_t& frictionState, double& upperBound, double& lowerBound,
                     double& frictionForce, int16_t* integers, double* reals, const int16_t* catalogueCounts,
                     size_t countSize, const double* catalogueValues, size_t valueSize);

// The VED1 set as the catalogue readers keep it, seen as the blocks the routine indexes.
Ved1Catalogue Ved1CatalogueOf(const core::CatalogueTableSet& ved1);

// The pre-check's conversion of a code-1031 / 1032 definition into the derived record (frequency
// 0, design evaluation); a refused definition ends the run with the refusal.
void ConvertDevice1031(int unitFlag, RestoringForceRecord& record);
void ConvertDevice1032(int unitFlag, RestoringForceRecord& record, const core::CatalogueTableSet& ved1);

// The element's restoring-force definition (the TABLE_REST item of unit 23 field 1), the input the
// family routines evaluate; the element's own record holds the derived one.
RestoringForceRecord ReadRestoringForceDefinition(core::CoreState& state, const ElementAddress& element);

// The stiffness at the first circular frequency omega1 of the frequency iteration: the definition
// evaluated at omega1; code 1031 gives real 1, alone or in series with real 11 (integer 6 = 0 or
// 1, else 0), code 1032 the series-combined real 19; c is real 2 (20 for code 1032). Code 1032 is
// evaluated in mode 0 from rest at the eigen frequency omega1, in mode 1 from the element's state
// words with the model's eigen frequency and omega1 as the current one. Mode 0 keeps reals 1 and
// 2 in the element's fields 41 and 42. A refused definition leaves k and c untouched.
void Device1031FrequencyStiffness(core::CoreState& state, const ElementAddress& element, int mode, double omega1,
                                  double& k, double& c);
void Device1032FrequencyStiffness(core::CoreState& state, const ElementAddress& element, int mode, double omega1,
                                  const core::CatalogueTableSet& ved1, double& k, double& c);

// The start state of a code-1032 element at every wave.
void InitDevice1032(core::CoreState& state, const ElementAddress& element);

}  // namespace devices
