/*
 * Rewrites definition records in place, from the values typed for a device or material into the
 * parameters of the restoring-force model that will use them. Each converter first copies the
 * typed values it still needs, then overwrites the same slots with results in a new layout, often
 * under another code in I(1). Input and result share the slots, so a record must be converted once
 * only; a second call would take results for typed values. The unit factors bring constants and
 * results to the force unit chosen by the unit switch.
 */
#include "precheck/definitionconverters.h"
#include "DeviceParameters.h"
#include "definitionrecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/textfile.h"
#include "solvercore/fileunits.h"
#include "solvercore/constants.h"
#include "solvercore/recordstore.h"

namespace precheck {

using convert::Radians;
using convert::Rec;

// The three factors differ in which state of the switch they act: this one multiplies when the
// switch is not 1, the other two when it is 1. Any value other than 1 is treated like 0.
double UnitFactorOther(int unitSwitch) { return unitSwitch == 1 ? 1.0 : core::GRAVITY_FACTOR; }
double UnitFactorDivided(int unitSwitch) { return unitSwitch == 1 ? core::UNIT_FACTOR : 1.0; }
double UnitFactorMultiplied(int unitSwitch) { return unitSwitch == 1 ? core::GRAVITY_FACTOR : 1.0; }

// The soil's values are in fixed units (m, t/m3, m/s, m2): its stiffness comes out in kN/cm and its
// strength in kN, which u takes to the data's force unit.
void ConvertCode11(int unitSwitch, RestoringForceRecord& record) {
  Rec d{record};
  using pallix::DeclaredReal;
  const double u = UnitFactorDivided(unitSwitch);
  const double H = d.R(DeclaredReal(11, "thickness")), inverseStrain = d.R(DeclaredReal(11, "inverseStrain"));
  const double alpha = d.R(DeclaredReal(11, "alpha")), beta = d.R(DeclaredReal(11, "beta"));
  const double A = d.R(DeclaredReal(11, "area"));
  const double Vs = d.R(DeclaredReal(11, "waveSpeed"));
  // Density times wave speed squared is the shear modulus: 1.8 t/m3 and 100 m/s give 18000 kN/m2.
  // With an area of 100 m2 and a thickness of 10 m the stiffness below is 100 * 18000 / 10 / 100 =
  // 1800 kN/cm.
  const double h = d.R(DeclaredReal(11, "density")) * Vs * Vs;
  // Clear wipes the typed values, so everything needed from them must be in a local by now. The
  // same holds for the other converters that call it.
  d.Clear();
  d.R(1) = A * h / H / 100.0 * u;
  d.R(2) = A * h / inverseStrain * u;
  d.R(3) = alpha;
  d.R(4) = beta;
  d.I(1) = 10;
  d.I(2) = 1;
}

void ConvertCode31(int unitSwitch, RestoringForceRecord& record) {
  Rec d{record};
  using pallix::DeclaredReal;
  const double u = UnitFactorDivided(unitSwitch);
  const double H = d.R(DeclaredReal(31, "thickness")), strain = d.R(DeclaredReal(31, "strain"));
  const double hMin = d.R(DeclaredReal(31, "hMin")), hMax = d.R(DeclaredReal(31, "hMax"));
  const double Vs = d.R(DeclaredReal(31, "waveSpeed"));
  // Unlike in code 11, area and thickness are already included, so this is a stiffness in kN/m.
  // Dividing by 100 gives kN/cm, and multiplying by thickness times strain, a displacement in m,
  // gives the strength in kN.
  const double g = d.R(DeclaredReal(31, "density")) * Vs * Vs * d.R(DeclaredReal(31, "area")) / H;
  d.Clear();
  d.R(1) = g / 100.0 * u;
  d.R(2) = H * strain * g * u;
  d.R(3) = hMin;
  d.R(4) = hMax;
  d.I(1) = 30;
}

// Puts a spring of stiffness R(5) in series with the skeleton by adding its flexibility c to that
// of each branch. Records whose I(2) is not 1 are left unchanged.
void ConvertCode96(RestoringForceRecord& record) {
  Rec d{record};
  if (d.I(2) != 1) return;
  const double R1 = d.R(1);
  const double c = 1.0 / d.R(5);
  const double newR1 = 1.0 / (1.0 / R1 + c);
  // R(3) is a ratio to the first stiffness, so it is turned into a stiffness, softened, and
  // divided by the new first stiffness. With R(1) = 100, R(5) = 100 and R(3) = 0.5, the first
  // stiffness becomes 50, the second 33.3, and the ratio 0.667.
  d.R(3) = (1.0 / (1.0 / (R1 * d.R(3)) + c)) / newR1;
  // R(4) is the size of a falling slope, which is why its flexibility is subtracted and the result
  // negated. In the same example R(4) = 0.5 gives 1 / (0.01 - 0.02) = -100 and thus a ratio of 2.
  d.R(4) = -(1.0 / (c - 1.0 / (R1 * d.R(4)))) / newR1;
  d.R(1) = newR1;
}

void ConvertCode117(int unitSwitch, RestoringForceRecord& record) {
  Rec d{record};
  const double u = UnitFactorOther(unitSwitch);
  double a = 0.0, b = 0.0, c = 0.0;
  if (d.I(3) == 4) {
    a = 3.93 * u, b = 5.945 * u, c = 81.24 * u;
  } else if (d.I(3) == 6) {
    a = 5.5 * u, b = 9.0 * u, c = 85.0 * u;
  }
  const double R1 = d.R(1), R3 = d.R(3);
  // Taken before R(2) is overwritten and needed again for R(9). With I(3) = 4, unit switch 1 and
  // 100, 200, 50 in R(1) to R(3), t is 7.86, R(2) becomes 0.0108325 and R(3) becomes 4.062.
  const double t = a * d.R(2) / R1;
  d.R(2) = (b * R3 / R1 + t) * 0.001;
  d.R(3) = c * R3 * 0.001;
  d.I(3) = 1;
  if (d.I(5) == 3) {
    d.I(5) = 2;
    d.R(9) = t * d.R(10) * 0.001;
  }
}

void ConvertCode151(int unitSwitch, RestoringForceRecord& record) {
  Rec d{record};
  const double u = UnitFactorDivided(unitSwitch);
  double e = 0.0, f = 0.0, g = 0.0;
  if (d.I(3) == 4) {
    // The products as the catalogue stored them, not the nearest doubles to 0.6446, 0.47, 0.0385.
    e = 0.6446000000000001 * u, f = 0.47000000000000003 * u, g = 0.038500000000000006 * u;
  }
  const double x = 10.0 * d.R(4);
  // Both reductions are capped at 1, so x up to 180 leaves h at 1 and x up to 200 leaves l at 1.
  // For R(4) = 30, x is 300 and the factors are 0.74068 and 0.5721.
  const double h = std::min(1.0 - (x - 180.0) * 0.002161, 1.0);
  const double l = std::min(1.0 - (x - 200.0) * 0.004279, 1.0);
  const double R1 = d.R(1), R2 = d.R(2), R3 = d.R(3);
  d.R(2) = (f * R3 / R1 + g * R2 / R1) * h;
  d.R(3) = e * R3 * l;
  // R(4) is used up in x, so the remaining values move down one slot. The moves must run upwards,
  // or a value would be overwritten before it is copied.
  d.R(4) = d.R(5);
  d.R(5) = d.R(6);
  d.R(6) = d.R(7);
  d.R(7) = 0.0;
  d.I(3) = 1;
}

void ConvertCode1101(RestoringForceRecord& record) {
  Rec d{record};
  const double n = d.I(2);
  const double R1 = d.R(1), R2 = d.R(2), R3 = d.R(3);
  const double A = d.R(4) * d.R(5);
  // The number of units n is folded into the coefficient, which is why I(2) is set to 1 below.
  // With n = 2, R1 = 3 and A = 2, K is 2 * 4 * 3 = 24.
  const double K = n * A * A * R1;
  d.Clear();
  d.R(1) = 1.0e10;
  d.R(2) = K;
  d.R(3) = R2 / R1 / A;
  d.R(4) = K * R3;
  d.I(1) = 1101;
  d.I(2) = 1;
  d.I(3) = 1;
}

void ConvertCode1102(RestoringForceRecord& record) {
  Rec d{record};
  const double n = d.I(2);
  const double R1 = d.R(1), R2 = d.R(2), R3 = d.R(3);
  const double A = d.R(4) * d.R(5);
  d.Clear();
  d.R(1) = 1.0e10;
  d.R(2) = n * A * A * R1;
  // The typed R(2) and R(3) have the opposite roles to code 1101, and R(2) is an absolute value
  // here: it is multiplied by n and A squared, but not by R(1).
  d.R(3) = R3 / R1 / A;
  d.R(4) = n * A * A * R2;
  d.I(1) = 1102;
  d.I(2) = 1;
  d.I(3) = 1;
}

void ConvertCode1021(int unitSwitch, RestoringForceRecord& record) {
  Rec d{record};
  const double u = UnitFactorDivided(unitSwitch);
  const double n = d.I(2), m = d.I(4);
  const int16_t oldI3 = d.I(3);
  const double R2 = d.R(2);
  const double C = std::cos(Radians(d.R(6)));
  const double T = 2.0 * n * d.R(1);
  const double E = std::exp(-0.043 * d.R(3));
  const double W = u * d.R(5) * d.R(7);
  // The cosine's exponent is the term's own exponent plus one: 1.4 for 0.4 here and 1.59 for 0.59
  // below. One power resolves the force along the axis, the rest the motion. The same rule gives
  // R3 + 1 in code 1022.
  const double X1 = 0.001 * m * W * std::pow(C, 1.4) * (6.3743225 * E * T / std::pow(R2, 0.4));
  // Exponent and factor as the device tables store them.
  const double X2 =
      0.001 * m * W * std::pow(C, 1.5899999999999999) * (4.118792999999999 * E * T / std::pow(R2, 0.59));
  const double Z = m * d.R(4) * d.R(7) * C * C;
  d.Clear();
  d.I(1) = 1021;
  d.I(2) = 2;
  d.I(3) = 2;
  d.I(6) = oldI3;
  d.R(2) = R2;
  d.R(3) = X2;
  d.R(4) = 0.59;
  d.R(6) = 10.0 * R2;
  d.R(7) = X1;
  d.R(8) = 0.4;
  d.R(11) = Z;
}

void ConvertCode1022(RestoringForceRecord& record) {
  Rec d{record};
  const double m = d.I(3);
  const int16_t oldI2 = d.I(2);
  const double R3 = d.R(3);
  const double C = std::cos(Radians(d.R(6)));
  const double P = d.R(1) * d.R(4) * d.R(7) / std::pow(d.R(2), R3);
  const double K2 = m * P * std::pow(C, R3 + 1.0);
  // The typed I(2) decides whether this term exists at all; any value but 1 gives zero. It is also
  // kept in I(6), as I(2) itself is overwritten.
  const double Z = oldI2 == 1 ? m * d.R(5) * d.R(7) * C * C : 0.0;
  d.Clear();
  d.I(1) = 1022;
  d.I(2) = 2;
  d.I(3) = 1;
  d.I(6) = oldI2;
  d.R(2) = 0.1;
  d.R(3) = K2;
  d.R(4) = R3;
  d.R(11) = Z;
}

// Completes a record from the element's stored reals: a value typed as 0.0 is replaced, any other
// is kept. Switch 0 takes the fields of the first frame model and 1 those of the second. With
// another switch only the code, R(2) and R(4) are settled.
void ConvertCode82(core::CoreState& core, int kind, int item, int sub1, int sub2, int frameSwitch,
                   RestoringForceRecord& record) {
  Rec d{record};
  auto field = [&](int f) { return core::RecordStoreGetReal(core, core::UNIT_MODEL_REAL, kind, f, item, sub1, sub2); };
  d.I(1) = 80;
  const bool known = frameSwitch == 0 || frameSwitch == 1;
  if (d.R(2) == 0.0) d.R(2) = field(6);
  if (d.R(4) == 0.0) d.R(4) = field(7);
  if (!known) return;
  const bool second = frameSwitch == 1;
  // The shear stiffness G A / L as typed: the skeleton multiplies it by the element's enlargement
  // factor (field 105 here, as field 4 for the first model), so it must not carry it already.
  if (d.R(1) == 0.0) d.R(1) = second ? field(101) * field(102) / field(61) : field(1);
  // -1.0 states an explicit zero; 0.0 leaves the value to the element.
  const struct {
    int n, first, second;
  } open[] = {{3, 16, 126}, {5, 17, 127}, {9, 18, 128}};
  for (const auto& o : open) {
    // The test for -1.0 must come first and exclude the other, or the zero it writes would be
    // filled from the element at once. With switch 1, R(5) = -1.0 ends as 0.0, while R(5) = 0.0
    // takes field 127.
    if (d.R(o.n) == -1.0) {
      d.R(o.n) = 0.0;
    } else if (d.R(o.n) == 0.0) {
      d.R(o.n) = field(second ? o.second : o.first);
    }
  }
}

// Builds the record from a catalogue entry whose number is typed in I(3). An entry outside the
// catalogue returns false before anything is written, so the record is then unchanged.
bool ConvertVed1Code(int unitSwitch, int16_t code, RestoringForceRecord& record, const core::CatalogueTableSet& set) {
  Rec d{record};
  const int e = d.I(3);
  if (e < 1 || e > core::CATALOGUE_ENTRIES) return false;
  const double u = UnitFactorOther(unitSwitch);
  const double m = d.I(4);
  const double C = std::cos(Radians(d.R(5)));
  // T(e, k): the real block as 20 rows of 250 columns.
  auto T = [&](int k) { return set.values.at(static_cast<size_t>((e - 1) + core::CATALOGUE_ENTRIES * (k - 1))); };
  d.I(2) = set.Integer(e, 1);
  // I(5) must be saved into I(6) before the next line clears it. The entry and the multiplier from
  // I(3) and I(4) are already in locals.
  d.I(6) = d.I(5);
  d.I(3) = d.I(4) = d.I(5) = 0;
  const double R3 = d.R(3);
  // The temperature factor of the two entries the catalogues describe; the exponents are the
  // single-precision constants widened. Other entries are taken at the reference temperature.
  double S = 1.0;
  if (code == 2001 && e == 1) {
    // Each factor is exactly 1 at R3 = 20, the reference temperature, and grows as it gets colder:
    // this one is about 1.81 at 10.
    S = std::pow(300.0 / (R3 + 280.0), 17.5);
  } else if (code == 2001 && e == 2) {
    S = std::pow(80.0 / (R3 + 60.0), 7.130000114440918);
  } else if (code == 2002 && (e == 1 || e == 2)) {
    S = std::pow(140.0 / (R3 + 120.0), 10.076000213623047);
  }
  const double V = u * (m * d.R(1) / d.R(2)) * C * C * S * 0.001;
  // Copied first because the results below overwrite slots 4 and 6 while these typed values are
  // still needed.
  const double R4 = d.R(4), R6 = d.R(6), R7 = d.R(7);
  d.R(1) = V * T(1) * R6;
  d.R(2) = V * T(2) * R7;
  d.R(3) = V * T(6) * R6;
  d.R(4) = V * T(7) * R7;
  d.R(5) = V * T(11) * R6;
  d.R(6) = V * T(12) * R7;
  d.R(7) = 0.0;
  d.R(11) = R4 * C * C;
  return true;
}

}  // namespace precheck
