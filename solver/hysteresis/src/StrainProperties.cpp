/*
 * Evaluates catalogue curves that depend on strain and turns them into stiffnesses, forces and
 * yield points. The at-strain functions first make gamma and x agree, then LocateStrainSegment
 * clamps the strain to each table's range, a shape function evaluates that segment's coefficients,
 * and the entry's parameters P scale the result. The history functions take the strain from the
 * largest recorded displacement instead. Nothing is kept between calls, but the at-strain
 * functions may overwrite the caller's gamma or x.
 */
#include "hysteresis/StrainProperties.h"

#include <cmath>

namespace hyst {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLn10 = 2.302585092994046;

double Pow(double g, double p) { return std::pow(g, p); }

// Looks the strain up in the table and returns the lookup, doing the mode conversion first.
double ConvertedStrain(std::int32_t mode, double H, double& gamma, double& x) {
  // Must run before gamma is read: in mode 1 the incoming gamma is stale and is replaced here, in
  // the caller's variable too.
  StrainToDisplacement(mode, H, gamma, x);
  return gamma;
}

}  // namespace

// Mode 0 derives x from gamma, mode 1 derives gamma from x, so H must not be zero there. Any other
// mode leaves both as given, and the caller must already have made them consistent.
void StrainToDisplacement(std::int32_t mode, double H, double& gamma, double& x) {
  if (mode == 0) {
    x = H * gamma;
  } else if (mode == 1) {
    gamma = x / H;
  }
}

// Works on the size of gamma, so both signs give the same answer. The index reports where the
// strain fell (0 below the table, N + 1 above it or in a gap), while segment and strain say what
// to evaluate and stay within the table.
StrainSegment LocateStrainSegment(const StrainTable& t, double gamma) {
  StrainSegment out;
  const int N = t.N < 0 ? 0 : (t.N > kStrainSegments ? kStrainSegments : t.N);
  const double a = std::fabs(gamma);
  if (N == 0) {
    // No segment to evaluate: the loaders refuse such entries; keep a defined answer anyway.
    out.index = 1;
    out.strain = t.Lo(1);
    out.segment = 1;
    return out;
  }
  if (a <= t.Lo(1)) {
    out.index = 0;
    out.strain = t.Lo(1);
    out.segment = 1;
    return out;
  }
  if (a > t.Hi(N)) {
    out.index = static_cast<std::int16_t>(N + 1);
    out.strain = t.Hi(N);
    out.segment = static_cast<std::int16_t>(N);
    return out;
  }
  for (int p = 1; p <= N; ++p) {
    // Segments are open below and closed above, so a strain on a shared bound belongs to the lower
    // segment.
    if (t.Lo(p) < a && a <= t.Hi(p)) {
      out.index = static_cast<std::int16_t>(p);
      out.strain = a;
      out.segment = static_cast<std::int16_t>(p);
      return out;
    }
  }
  // A gap between segments: the nearest bound of any segment, the lower segment on a tie.
  double best = INFINITY;
  // With segments 0.1 to 0.5 and 0.7 to 1.0, a strain of 0.55 is 0.05 from 0.5, so it is evaluated
  // at 0.5 in segment 1 and reported with index 3.
  for (int p = 1; p <= N; ++p) {
    const double dLo = std::fabs(a - t.Lo(p));
    const double dHi = std::fabs(a - t.Hi(p));
    if (dLo < best) {
      best = dLo;
      out.strain = t.Lo(p);
      out.segment = static_cast<std::int16_t>(p);
    }
    if (dHi < best) {
      best = dHi;
      out.strain = t.Hi(p);
      out.segment = static_cast<std::int16_t>(p);
    }
  }
  out.index = static_cast<std::int16_t>(N + 1);
  return out;
}

double QuinticPlusPower(const StrainTable& t, const StrainSegment& at) {
  const int s = at.segment;
  const double g = at.strain;
  return t.C(s, 1) + g * (t.C(s, 2) + g * (t.C(s, 3) + g * (t.C(s, 4) + g * (t.C(s, 5) + g * t.C(s, 6))))) +
         t.C(s, 7) * Pow(g, t.C(s, 8));
}

// The derivative of g times QuinticPlusPower: each power gains its exponent plus one as a factor.
// As force is stiffness times displacement, this gives the tangent where the plain form gives the
// secant.
double QuinticPlusPowerSlopeForm(const StrainTable& t, const StrainSegment& at) {
  const int s = at.segment;
  const double g = at.strain;
  return t.C(s, 1) +
         g * (2.0 * t.C(s, 2) + g * (3.0 * t.C(s, 3) + g * (4.0 * t.C(s, 4) +
                                                            g * (5.0 * t.C(s, 5) + g * 6.0 * t.C(s, 6))))) +
         (t.C(s, 8) + 1.0) * t.C(s, 7) * Pow(g, t.C(s, 8));
}

// The logarithm needs a positive strain. Zero strain is clamped to Lo(1), so that bound must be
// above zero in tables used with this shape.
double PowerPlusLog(const StrainTable& t, const StrainSegment& at) {
  const int s = at.segment;
  return t.C(s, 1) * Pow(at.strain, t.C(s, 2)) + t.C(s, 3) * std::log(at.strain);
}

double FivePowers(const StrainTable& t, const StrainSegment& at) {
  const int s = at.segment;
  double sum = 0.0;
  // Coefficients come in pairs, factor at odd k and exponent at k + 1, hence the step of 2 up to
  // 9.
  for (int k = 1; k <= 9; k += 2) sum += t.C(s, k) * Pow(at.strain, t.C(s, k + 1));
  return sum;
}

double Quintic(const StrainTable& t, const StrainSegment& at) {
  const int s = at.segment;
  const double g = at.strain;
  return t.C(s, 1) + g * (t.C(s, 2) + g * (t.C(s, 3) + g * (t.C(s, 4) + g * (t.C(s, 5) + g * t.C(s, 6)))));
}

// The derivative of g times Quintic, for tangent stiffness.
double QuinticSlopeForm(const StrainTable& t, const StrainSegment& at) {
  const int s = at.segment;
  const double g = at.strain;
  return t.C(s, 1) + g * (2.0 * t.C(s, 2) + g * (3.0 * t.C(s, 3) + g * (4.0 * t.C(s, 4) +
                                                                        g * (5.0 * t.C(s, 5) + g * 6.0 * t.C(s, 6)))));
}

double Exponential10(const StrainTable& t, const StrainSegment& at) {
  const int s = at.segment;
  return t.C(s, 1) * Pow(t.C(s, 2), t.C(s, 3) * at.strain);
}

// The derivative of g times Exponential10. The factor uses ln 10, so it matches only where the
// base C(s, 2) is 10.
double Exponential10SlopeForm(const StrainTable& t, const StrainSegment& at) {
  const int s = at.segment;
  return Exponential10(t, at) * (1.0 + kLn10 * t.C(s, 3) * at.strain);
}

Hdr1Properties Hdr1PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x) {
  const double H = e.P(1);
  const double g = ConvertedStrain(mode, H, gamma, x);
  const StrainTable& t = e.Table(1);
  const StrainSegment at = LocateStrainSegment(t, g);
  Hdr1Properties out;
  out.segment = at.index;
  const double scale = e.P(3) / 1000.0 * e.P(2) / H;
  out.Ks = QuinticPlusPower(t, at) * scale;
  out.F = out.Ks * x;
  const double a = std::fabs(g);
  // Kept at 1 or more so that Hi(N) names a real segment even for an empty table.
  const int N = t.N < 1 ? 1 : (t.N > kStrainSegments ? kStrainSegments : t.N);
  // Where the lookup clamps, Ks is constant and the tangent equals the secant. The upper bound
  // itself counts as outside here, although LocateStrainSegment still places it in segment N.
  if (a <= t.Lo(1) || a >= t.Hi(N)) {
    out.Kt = out.Ks;
  } else {
    out.Kt = QuinticPlusPowerSlopeForm(t, at) * scale;
  }
  return out;
}

namespace {

// Picks the point with the largest displacement, and its own force, not the largest force. With Dp
// = 10, Dn = -12 and D0 = 11 the result is 12 with the size of Fn. Ties keep the earlier
// candidate, and D0 is compared with its sign, so a negative one is not chosen.
void GoverningPoint(double F0, double D0, double Fp, double Dp, double Fn, double Dn, double& Fmax, double& Dmax) {
  Fmax = std::fabs(Fp);
  Dmax = std::fabs(Dp);
  if (std::fabs(Dn) > std::fabs(Dp)) {
    Fmax = std::fabs(Fn);
    Dmax = std::fabs(Dn);
  }
  if (D0 > Dmax) {
    Fmax = F0;
    Dmax = D0;
  }
}

}  // namespace

GoverningProperties Hdr1HistoryPropertiesAtStrain(const CatalogueEntry& e, double F0, double D0, double Fp,
                                                  double Dp, double Fn, double Dn) {
  GoverningProperties out;
  GoverningPoint(F0, D0, Fp, Dp, Fn, Dn, out.Fmax, out.Dmax);
  const double g = out.Dmax / e.P(1);
  out.ValA = e.P(4) * QuinticPlusPower(e.Table(2), LocateStrainSegment(e.Table(2), g));
  out.ValB = e.P(5) * QuinticPlusPower(e.Table(3), LocateStrainSegment(e.Table(3), g));
  // A secant through the governing point; Dmax must not be zero.
  out.Keq = out.Fmax / out.Dmax;
  return out;
}

GoverningProperties Lpr1HistoryPropertiesAtStrain(const CatalogueEntry& e, double F0, double D0, double Fp,
                                                  double Dp, double Fn, double Dn) {
  GoverningProperties out;
  GoverningPoint(F0, D0, Fp, Dp, Fn, Dn, out.Fmax, out.Dmax);
  const double g = out.Dmax / e.P(1);
  const double alpha = e.P(6);
  out.Kd = e.P(4) * e.P(2) * PowerPlusLog(e.Table(1), LocateStrainSegment(e.Table(1), g));
  out.Qd = e.P(5) * e.P(3) * PowerPlusLog(e.Table(2), LocateStrainSegment(e.Table(2), g));
  const double delta_y = out.Qd / (alpha * out.Kd - out.Kd);
  // Loop area 4 Qd (Dmax - delta_y) over 2 pi Fmax Dmax. With Qd = 10, delta_y = 1, Dmax = 11 and
  // Fmax = 21 this is about 0.276.
  out.heq = 2.0 * out.Qd * (out.Dmax - delta_y) / (kPi * out.Dmax * out.Fmax);
  out.Keq = out.Fmax / out.Dmax;
  return out;
}

namespace {

// The two bilinear types differ only in shape, which is applied to table 1 for Kd and table 2 for
// Qd. Each table is searched separately, as their segment bounds may differ.
template <class Shape>
BilinearProperties Bilinear(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x, Shape shape) {
  const double g = ConvertedStrain(mode, e.P(1), gamma, x);
  const double alpha = e.P(6);
  BilinearProperties out;
  const StrainSegment at1 = LocateStrainSegment(e.Table(1), g);
  const StrainSegment at2 = LocateStrainSegment(e.Table(2), g);
  out.segment1 = at1.index;
  out.segment2 = at2.index;
  out.Kd = e.P(4) * e.P(2) * shape(e.Table(1), at1);
  out.Qd = e.P(5) * e.P(3) * shape(e.Table(2), at2);
  // Qd acts in the direction of x, with zero counted as positive. Keq then divides by x, so x must
  // not be zero.
  out.Fsk = x >= 0.0 ? out.Kd * x + out.Qd : out.Kd * x - out.Qd;
  out.Keq = out.Fsk / x;
  out.Ku = alpha * out.Kd;
  // Where the line of slope Ku from the origin meets Kd x + Qd. With Kd = 2, Qd = 18 and alpha =
  // 10, delta_y is 1 and Fy is 20, which is also 2 + 18. Alpha must differ from 1.
  out.delta_y = out.Qd / ((alpha - 1.0) * out.Kd);
  out.Fy = out.Ku * out.delta_y;
  return out;
}

}  // namespace

BilinearProperties Lpr1PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x) {
  return Bilinear(e, mode, gamma, x, PowerPlusLog);
}

BilinearProperties Erb1PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x) {
  return Bilinear(e, mode, gamma, x, FivePowers);
}

Lpr2Properties Lpr2PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x) {
  const double H = e.P(1);
  const double g = ConvertedStrain(mode, H, gamma, x);
  Lpr2Properties out;
  const StrainTable& t1 = e.Table(1);
  const StrainTable& t2 = e.Table(2);
  const StrainTable& t3 = e.Table(3);
  const StrainSegment at1 = LocateStrainSegment(t1, g);
  const StrainSegment at2 = LocateStrainSegment(t2, g);
  const StrainSegment at3 = LocateStrainSegment(t3, g);
  out.segment1 = at1.index;
  out.segment2 = at2.index;
  out.segment3 = at3.index;
  const double s1 = e.P(4) / 1000.0 * e.P(2) / H;
  const double s2 = e.P(5) / 1000.0 * e.P(3) / H;
  const double Kq = Quintic(t1, at1) * s1;
  const double Kb = Exponential10(t2, at2) * s2;
  // Table 3 is a step function: only the first coefficient of the segment is used, with no
  // dependence on strain inside it.
  out.Qd = t3.C(at3.segment, 1) * e.P(6) / 1000.0 * e.P(3);
  out.Kd = Kq + Kb;
  // Dividing by the size of x makes the Qd part of Fsk take the sign of x; x must not be zero.
  out.Keq = out.Kd + out.Qd / std::fabs(x);
  out.Fsk = out.Keq * x;
  const double a = std::fabs(g);
  const int N1 = t1.N < 1 ? 1 : (t1.N > kStrainSegments ? kStrainSegments : t1.N);
  // Only table 1's range decides between tangent and secant; its upper bound still counts as
  // inside.
  if (a <= t1.Lo(1) || a > t1.Hi(N1)) {
    out.Kt = out.Kd;
  } else {
    // Qd is left out because a constant force adds nothing to the slope.
    out.Kt = QuinticSlopeForm(t1, at1) * s1 + Exponential10SlopeForm(t2, at2) * s2;
  }
  out.Ku = e.P(7) * out.Kd;
  out.delta_y = out.Qd / ((e.P(7) - 1.0) * out.Kd);
  return out;
}

Lpr3Properties Lpr3PropertiesAtStrain(const CatalogueEntry& e, std::int32_t mode, double& gamma, double& x) {
  const double g = ConvertedStrain(mode, e.P(1), gamma, x);
  const double alpha = e.P(6), beta = e.P(7), rmin = e.P(8);
  Lpr3Properties out;
  const StrainSegment at1 = LocateStrainSegment(e.Table(1), g);
  const StrainSegment at2 = LocateStrainSegment(e.Table(2), g);
  out.segment1 = at1.index;
  out.segment2 = at2.index;
  out.Kd = e.P(4) * e.P(2) * PowerPlusLog(e.Table(1), at1) / 0.9;
  out.Qd = e.P(5) * e.P(3) * PowerPlusLog(e.Table(2), at2) / 1.08;
  out.Fsk = x >= 0.0 ? out.Kd * x + out.Qd : out.Kd * x - out.Qd;
  out.Keq = out.Fsk / x;
  out.Ku = alpha * out.Kd;
  out.K3 = beta * out.Kd;
  out.delta_y = out.Qd / ((alpha - 1.0) * out.Kd);
  out.Fy = out.Ku * out.delta_y;
  const double D = out.K3 - out.Kd;
  // The first break e that would put the second break v exactly at the size of x.
  const double B = (out.Qd - std::fabs(x) * D) / (out.Ku - out.K3);
  const double Y = out.K3 * out.Qd - (out.Ku - out.K3) * out.Kd * B;
  // Left unclamped, this ratio makes e below equal to B. With Kd = 1, K3 = 4, Ku = 10, Qd = 18 and
  // x = 4, B is 1, Y is 66, r is 3/66 and e is 1. The clamp to rmin and 1 moves the breaks away
  // from x.
  double r = B * B * D / Y;
  if (r < rmin) r = rmin;
  if (r > 1.0) r = 1.0;
  out.e = r * out.K3 * out.Qd / (B * D + r * (out.Ku - out.K3) * out.Kd);
  // Solves for where the K3 branch from e meets Kd x + Qd. For e = 1 above, v = (18 - 6) / 3 = 4
  // and Fv = 10 + 12 = 22, which equals 4 + 18. Beta must differ from 1.
  out.v = (out.Qd - out.e * (out.Ku - out.K3)) / D;
  // A force, the one reached at the first break, not a stiffness.
  out.Kue = out.e * out.Ku;
  out.Fv = out.e * out.Ku + (out.v - out.e) * out.K3;
  return out;
}

}  // namespace hyst
