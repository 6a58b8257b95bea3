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

namespace devices {

// "" when the code-1031 record can be evaluated, else the refusal: only material 111 has
// constants, and the temperature and frequency modes must be among the listed values (an
// unlisted mode would take another device's earlier value).
std::string CheckViscoelasticFractionalRecord(const RestoringForceRecord& record);
// Replaces the record with the derived record; a refused record is left as it is (false).
bool ViscoelasticFractionalProperties(int unitFlag, double omega, double energy, RestoringForceRecord& record);

// The series spring in series with a spring K and dashpot C at circular frequency w.
void SeriesCombined(double K, double C, double ks, double w, double& Ks, double& Cs);

}  // namespace devices
