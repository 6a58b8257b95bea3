// Strain-dependent properties of the isolator catalogue families. A catalogue entry describes
// each property as a piecewise function of the shear strain (displacement over the element's
// height) over at most five segments; the evaluators turn a displacement or a strain into the
// family's stiffnesses, forces and break points.
#pragma once

#include <array>
#include <cstdint>

namespace hyst {

inline constexpr int kStrainSegments = 5;
inline constexpr int kStrainCoefficients = 10;  // eight for most families, ten for ERB1

// One property of one catalogue entry.
struct StrainTable {
  std::int16_t N = 0;                                                        // segments in use, 1 to 5
  std::array<double, kStrainSegments> lo{}, hi{};                            // bounds of segment p at [p - 1]
  std::array<std::array<double, kStrainCoefficients>, kStrainSegments> c{};  // c[p - 1][k - 1]

  double Lo(int p) const { return lo.at(static_cast<std::size_t>(p - 1)); }
  double Hi(int p) const { return hi.at(static_cast<std::size_t>(p - 1)); }
  double C(int p, int k) const {
    return c.at(static_cast<std::size_t>(p - 1)).at(static_cast<std::size_t>(k - 1));
  }
};

// What a loader delivers for one element: the parameters P1.. (P1 the height H) and the tables.
struct CatalogueEntry {
  std::int16_t index = 0;               // catalogue entry, 1 to 20
  std::array<double, 14> param{};       // P(1)..P(13) at [1]..[13]
  std::array<StrainTable, 3> tables{};  // tables 1 to 3
  double Q1 = 0.0, Q2 = 0.0;            // SNR1: the point of table 3 chosen by the switch

  double P(int n) const { return param.at(static_cast<std::size_t>(n)); }
  double& P(int n) { return param.at(static_cast<std::size_t>(n)); }
  const StrainTable& Table(int t) const { return tables.at(static_cast<std::size_t>(t - 1)); }
  StrainTable& Table(int t) { return tables.at(static_cast<std::size_t>(t - 1)); }
};

// mode 0: x = H * gamma; mode 1: gamma = x / H; any other mode changes nothing.
void StrainToDisplacement(std::int32_t mode, double H, double& gamma, double& x);

struct StrainSegment {
  std::int16_t index = 0;    // 0 below the table, N + 1 above it or in a gap, else the segment
  double strain = 0.0;       // the clamped strain g
  std::int16_t segment = 1;  // the clamped segment s
};

// Looks |gamma| up. A strain that falls in a gap between segments (or a table without any
// segment) takes the nearest segment bound, the lower segment on a tie, so the result never
// depends on an earlier lookup.
StrainSegment LocateStrainSegment(const StrainTable& table, double gamma);

// Function shapes at the clamped strain of a lookup.
double QuinticPlusPower(const StrainTable& t, const StrainSegment& at);
double QuinticPlusPowerSlopeForm(const StrainTable& t, const StrainSegment& at);  // d(g f)/dg
double PowerPlusLog(const StrainTable& t, const StrainSegment& at);
double FivePowers(const StrainTable& t, const StrainSegment& at);
double Quintic(const StrainTable& t, const StrainSegment& at);
double QuinticSlopeForm(const StrainTable& t, const StrainSegment& at);
double Exponential10(const StrainTable& t, const StrainSegment& at);
double Exponential10SlopeForm(const StrainTable& t, const StrainSegment& at);

struct Hdr1Properties {
  double Ks = 0.0, Kt = 0.0, F = 0.0;
  std::int16_t segment = 0;
};
// Table 1 of an HDR1 entry: secant Ks, tangent Kt and force F = Ks x.
Hdr1Properties Hdr1PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x);

struct GoverningProperties {
  double Fmax = 0.0, Dmax = 0.0, Keq = 0.0;
  double ValA = 0.0, ValB = 0.0;         // HDR1: tables A and B scaled
  double Kd = 0.0, Qd = 0.0, heq = 0.0;  // LPR1
};
// The governing amplitude of a history element: the larger of the two peaks (the positive one on
// a tie), replaced by the reference point (F0, D0) when D0 is larger. HDR1 reads tables 2 and 3
// with the scale factors P4 and P5.
GoverningProperties Hdr1HistoryPropertiesAtStrain(const CatalogueEntry& e, double F0, double D0, double Fp,
                                                  double Dp, double Fn, double Dn);
GoverningProperties Lpr1HistoryPropertiesAtStrain(const CatalogueEntry& e, double F0, double D0, double Fp,
                                                  double Dp, double Fn, double Dn);

struct BilinearProperties {
  double Kd = 0.0, Qd = 0.0, Keq = 0.0, Ku = 0.0, Fsk = 0.0, Fy = 0.0, delta_y = 0.0;
  std::int16_t segment1 = 0, segment2 = 0;
};
BilinearProperties Lpr1PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x);
BilinearProperties Erb1PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x);

struct Lpr2Properties {
  double Kd = 0.0, Keq = 0.0, Kt = 0.0, Ku = 0.0, Qd = 0.0, delta_y = 0.0, Fsk = 0.0;
  std::int16_t segment1 = 0, segment2 = 0, segment3 = 0;
};
Lpr2Properties Lpr2PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x);

struct Lpr3Properties {
  double Ku = 0.0, K3 = 0.0, Kd = 0.0, Keq = 0.0, e = 0.0, v = 0.0, delta_y = 0.0, Kue = 0.0, Fv = 0.0,
         Fy = 0.0, Qd = 0.0, Fsk = 0.0;
  std::int16_t segment1 = 0, segment2 = 0;
};
Lpr3Properties Lpr3PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x);

}  // namespace hyst
