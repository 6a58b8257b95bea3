// The devices as the engineer types them, every value its own: one storey on a linear member with a
// device beside it, run through the chain with every step printed. The device's printed force
// history is held against the device's law written out here from its description and driven by the
// printed deformation history; the eigenvalue analysis is held against the stiffness the device
// lends the structure (its elastic stiffness, or none for a device that only damps).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Number;

constexpr double kGravity = 9.80665;
constexpr double kDt = 0.01;
constexpr double kMember = 150.0;  // kN/cm, the storey's member beside the device

// One step of a device law: the element deformation at the end of the step in, the element force out.
using Law = std::function<double(double)>;

// ---------------------------------------------------------------------------------------------
// Independent device laws.

// Point where the line through (x1, F1) of slope k1 meets the line through (x2, F2) of slope k2.
void Meet(double x1, double F1, double k1, double x2, double F2, double k2, double& x, double& F) {
  x = ((F1 - F2) - k1 * x1 + k2 * x2) / (k2 - k1);
  F = F1 + k1 * (x - x1);
}

// Code 91: bilinear up to a force cap, elastic unloading, re-yield towards an anchor along K3.
struct Device91 {
  double K0s, F1, K1, Fmax, Kup, Kdn, c, n, eps, xy, Fy;
  int dir = 0, b = 0, tP = 1, tN = -1;
  double k, x0 = 0.0, F0 = 0.0, xp, Fp, xn, Fn;
  // The typed values: K0, F1, r, Fmax, anchor, K3, m, series, ks, angle, multiplier, count.
  explicit Device91(const std::vector<double>& v) {
    const double K0 = v[0] * v[6], f1 = v[1] * v[6], r = v[2], fmax = v[3] * v[6], K3 = v[5] * v[6], ks = v[8];
    const bool series = v[7] == 1.0;
    auto inSeries = [&](double k0) { return series ? 1.0 / (1.0 / k0 + 1.0 / ks) : k0; };
    K0s = inSeries(K0);
    K1 = inSeries(r * K0);
    F1 = f1;
    Fmax = fmax;
    Kup = inSeries(K3);
    Kdn = series ? (K3 == ks ? 1e10 : std::min(1.0 / (1.0 / -K3 + 1.0 / ks), 1e10)) : -K3;
    c = std::cos(v[9] * M_PI / 180.0);
    n = v[11] * v[10];
    eps = K0s * 1e-10;
    const double dy = F1 / K0s;
    xy = v[4] == 1.0 ? dy : 0.0;
    Fy = v[4] == 1.0 ? F1 : (K0s - K1) * dy;
    k = K0s;
    xp = dy;
    Fp = F1;
    xn = -dy;
    Fn = -F1;
  }
  double Elastic() const { return n * c * c * K0s; }
  // The secant of the skeleton at the element's amplitude a, as the eigen analysis takes it.
  double AtAmplitude(double a) const {
    const double d = c * a, dy = F1 / K0s, x2 = (Fmax - F1) / K1 + dy;
    const double F = d <= dy ? K0s * d : d <= x2 ? (d - dy) * K1 + F1
                                                 : Fmax;
    return n * F / d * c * c;
  }
  double operator()(double u) {
    const double d = c * u;
    int R = 0;
    if (d > x0) {
      R = dir == -1 ? 1 : 0;
      dir = 1;
    } else if (d < x0) {
      R = dir == 1 ? -1 : 0;
      dir = -1;
    }
    if (R == 1 && (b == -1 || b == -2)) {
      k = K0s;
      const double xi = (Fy - F0) / K0s + x0;
      Meet(x0, F0, K0s, xy, Fy, xi <= xy ? Kdn : Kup, xp, Fp);
      tP = 1;
      if (Fp > Fmax) {
        Meet(x0, F0, K0s, 0.0, Fmax, 0.0, xp, Fp);
        tP = 2;
      }
      xn = x0;
      Fn = F0;
      tN = b;
      b = 0;
    } else if (R == -1 && (b == 1 || b == 2)) {
      k = K0s;
      const double xi = -(Fy + F0) / K0s + x0;
      Meet(x0, F0, K0s, -xy, -Fy, xi >= -xy ? Kdn : Kup, xn, Fn);
      tN = -1;
      if (Fn < -Fmax) {
        Meet(x0, F0, K0s, 0.0, -Fmax, 0.0, xn, Fn);
        tN = -2;
      }
      xp = x0;
      Fp = F0;
      tP = b;
      b = 0;
    }
    double F = (d - x0) * k + F0;
    if (b == 0 && F > Fp) {
      const double xo = xp, Fo = Fp;
      b = tP;
      if (b == 1) {
        k = K1;
        xp = (Fmax - Fp) / K1 + xp;
        Fp = Fmax;
      } else {
        k = eps;
      }
      F = (d - xo) * k + Fo;
    }
    if (b == 1 && F > Fp) {
      b = 2;
      k = eps;
      F = (d - xp) * eps + Fp;
    }
    if (b == 2 && F > Fmax) F = Fmax;
    if (b == 0 && F < Fn) {
      const double xo = xn, Fo = Fn;
      b = tN;
      if (b == -1) {
        k = K1;
        xn = -(Fmax + Fn) / K1 + xn;
        Fn = -Fmax;
      } else {
        k = eps;
      }
      F = (d - xo) * k + Fo;
    }
    if (b == -1 && F < Fn) {
      b = -2;
      k = eps;
      F = (d - xn) * eps + Fn;
    }
    if (b == -2 && F < -Fmax) F = -Fmax;
    x0 = d;
    F0 = F;
    return n * c * F;
  }
};

// Code 92: spring A bilinear with kinematic reversal beside spring B, trilinear with a slip phase
// that reloads towards its largest past excursion.
struct Device92 {
  double a1, a2, a4, a5, a7, xA, kA2, x1, kB1, x2, kB2;
  int bA = 0, bB = 0, tP = 1, tN = -1;
  double x = 0.0, FA = 0.0, kA, xAp, FAp, xAn, FAn, FB = 0.0, kB, xBp, FBp, xmax, Fmax, xBn, FBn, xmin, Fmin;
  explicit Device92(const std::vector<double>& a) {
    a1 = a[0], a2 = a[1], a4 = a[3], a5 = a[4], a7 = a[6];
    xA = a2 / a1;
    kA2 = a[2] * a1;
    x1 = a5 / a4;
    kB1 = a[5] * a4;
    x2 = (a7 - a5) / kB1 + x1;
    kB2 = a[7] * a4;
    kA = a1;
    xAp = xA, FAp = a2, xAn = -xA, FAn = -a2;
    kB = a4;
    xBp = xmax = x1;
    FBp = Fmax = a5;
    xBn = xmin = -x1;
    FBn = Fmin = -a5;
  }
  int dir = 0;
  double Elastic() const { return a1 + a4; }
  double AtAmplitude(double d) const {
    const double FA = d <= xA ? a1 * d : (d - xA) * kA2 + a2;
    const double FB = d <= x1 ? a4 * d : d <= x2 ? (d - x1) * kB1 + a5
                                                 : (d - x2) * kB2 + a7;
    return (FA + FB) / d;
  }
  double operator()(double u) {
    const double xo = x;
    int R = 0, moving = 0;
    if (u > xo) {
      R = dir == -1 ? 1 : 0;
      dir = moving = 1;
    } else if (u < xo) {
      R = dir == 1 ? -1 : 0;
      dir = moving = -1;
    }
    // Spring A.
    if (R == 1 && bA == -1) {
      bA = 0, kA = a1;
      xAp = xo + 2.0 * xA, FAp = FA + 2.0 * a2, xAn = xo, FAn = FA;
    } else if (R == -1 && bA == 1) {
      bA = 0, kA = a1;
      xAp = xo, FAp = FA, xAn = xo - 2.0 * xA, FAn = FA - 2.0 * a2;
    }
    double fa = kA * (u - xo) + FA;
    if (moving == 1 && bA == 0 && u > xAp) {
      bA = 1, kA = kA2, fa = (u - xAp) * kA2 + FAp;
    } else if (moving == -1 && bA == 0 && u < xAn) {
      bA = -1, kA = kA2, fa = (u - xAn) * kA2 + FAn;
    }
    // Spring B.
    if (R == -1 && (bB == 1 || bB == 2)) {
      tP = bB, tN = 10, kB = a4, bB = 0;
      xBp = xo, FBp = FB, xBn = xo - FB / a4, FBn = 0.0;
    } else if (R == 1 && (bB == -1 || bB == -2)) {
      tP = 10, tN = bB, kB = a4, bB = 0;
      xBp = xo - FB / a4, FBp = 0.0, xBn = xo, FBn = FB;
    }
    double fb = kB * (u - xo) + FB;
    if (moving == 1) {
      if (u > xBp && tP == 10 && bB == 0) {
        bB = 10, kB = 0.0, fb = 0.0;
        xBn = xBp, FBn = FBp;
        xBp = xmax > x1 ? xmax - Fmax / a4 : 0.0, FBp = 0.0;
      }
      if (bB == 10 && u > xBp) {
        kB = a4, bB = 0, fb = (u - xBp) * a4;
        tP = xmax > x2 ? 2 : 1;
        xBn = xBp, FBn = FBp, tN = 10;
        xBp = xmax, FBp = Fmax;
      }
      if (u > xBp && tP == 1 && bB == 0) {
        kB = kB1, bB = 1, fb = (u - x1) * kB1 + a5;
        xBp = x2, FBp = a7;
      }
      if (u > xBp && (bB == 1 || (bB == 0 && tP == 2))) {
        kB = kB2, bB = 2, fb = (u - x2) * kB2 + a7;
      }
      if (bB == 2 && fb < 0.0) kB = 0.0, fb = 0.0;
    } else if (moving == -1) {
      if (u < xBn && tN == 10 && bB == 0) {
        bB = 10, kB = 0.0, fb = 0.0;
        xBp = xBn, FBp = FBn;
        xBn = xmin < -x1 ? xmin - Fmin / a4 : 0.0, FBn = 0.0;
      }
      if (bB == 10 && u < xBn) {
        kB = a4, bB = 0, fb = (u - xBn) * a4;
        tN = xmin < -x2 ? -2 : -1;
        xBp = xBn, FBp = FBn, tP = 10;
        xBn = xmin, FBn = Fmin;
      }
      if (u < xBn && tN == -1 && bB == 0) {
        kB = kB1, bB = -1, fb = (u + x1) * kB1 - a5;
        xBn = -x2, FBn = -a7;
      }
      if (u < xBn && (bB == -1 || (bB == 0 && tN == -2))) {
        kB = kB2, bB = -2, fb = (u + x2) * kB2 - a7;
      }
      if (bB == -2 && fb > 0.0) kB = 0.0, fb = 0.0;
    }
    if (u > xmax) xmax = u, Fmax = fb;
    if (u < xmin) xmin = u, Fmin = fb;
    x = u, FA = fa, FB = fb;
    return fa + fb;
  }
};

// Code 93 as the code-92 values it stands for: length L (m), strength S (kN) on the element's
// factor R, in data of kN (f = 1) or tf (f = 1 / g).
std::vector<double> Code93As92(double L, double S, double R, double f) {
  const double Q = f * S * R, u = Q / (L * 100.0);
  return {190.5 * u, 0.13 * Q, 9.53 / 190.5, 95.3 * u, 0.79 * Q, 22.5 / 95.3, 1.35 * Q, -31.1 / 95.3};
}

// Code 4000: an elastic coefficient a and a velocity coefficient c0 on the step's velocity.
struct Device4000 {
  double a, c0, u0 = 0.0, v0 = 0.0, F0 = 0.0;
  double operator()(double u) {
    const double v = (u - u0) / kDt;
    const double F = F0 + a * (u - u0) + c0 * (v - v0);
    u0 = u, v0 = v, F0 = F;
    return F;
  }
};

// Code 4005, typed as length1, stiffness coefficient, b1, (spare), temperature, length2, b2, area,
// count, linear velocity, divisor, (spare).
struct Device4005 {
  double A, B, kv, vl, q, u0 = 0.0;
  explicit Device4005(const std::vector<double>& v) {
    A = v[8] * v[7] * v[1];
    B = v[6] * v[2];
    kv = A / (2.0 * v[0] / v[5]);
    vl = v[9];
    q = 1.258 * std::exp(-0.011 * v[4]);
  }
  double operator()(double u) {
    const double v = (u - u0) / kDt;
    u0 = u;
    const double s = v > 0.0 ? 1.0 : v < 0.0 ? -1.0
                                             : 0.0;
    const double g = 1.0 - 0.55 * std::exp(-0.019 * 10.0 * vl);
    const double phi = std::fabs(v) >= vl ? 1.0 - 0.55 * std::exp(-0.19 * std::fabs(v)) : std::fabs(v) * g / vl;
    return kv * u + s * A * phi * B * q;
  }
};

// Code 5001: a support spring k0 (0: none, the branches follow the deformation) in series with a
// dashpot c1 of law `law` beside an inertance m2, each integrated by the trapezoidal rule. The
// branch deformation y, its rate w and the rate's rate a are the state; the force is
// S(u - y) = D(w) + m2 a, with S the support spring: linear, or with a slip force F1 bilinear
// with kinematic hardening of slope r2 k0.
struct Device5001 {
  double k0, c1, m2;
  int law = 0;  // 0 linear, 1 bilinear in the rate (slope ratio alpha beyond vl), 2 power alpha beyond vl
  double vl = 0.0, alpha = 1.0;
  double F1 = 0.0, r2 = 1.0;  // the support spring's slip force (0: none) and second slope ratio
  double kb = 0.0;            // a spring beside the dashpot (code 5002)
  double h = kDt / 2.0;
  double y = 0.0, w = 0.0, a = 0.0;
  double xs = 0.0, Fs = 0.0;  // the support spring's deformation and force
  double Support(double x) const {
    const double F = Fs + k0 * (x - xs);
    if (F1 <= 0.0) return F;
    const double k2 = r2 * k0, reach = F1 - k2 * F1 / k0;
    return std::clamp(F, k2 * x - reach, k2 * x + reach);
  }
  double Dashpot(double v) const {
    const double s = v < 0.0 ? -1.0 : 1.0, r = std::fabs(v);
    if (law == 1) return r <= vl ? c1 * v : s * (alpha * c1 * (r - vl) + c1 * vl);
    if (law == 2) return r <= vl ? c1 * std::pow(vl, alpha - 1.0) * v : s * c1 * std::pow(r, alpha);
    return c1 * v;
  }
  double operator()(double u) {
    // y1 = y + h (w + w1), w1 = w + h (a + a1): w1 and a1 follow from y1.
    auto rates = [&](double y1, double& w1, double& a1) {
      w1 = (y1 - y) / h - w;
      a1 = (w1 - w) / h - a;
    };
    double y1 = u, w1, a1;
    if (k0 > 0.0) {
      // k0 (u - y1) = D(w1) + m2 a1; the right side less the left grows with y1.
      double lo = y - 100.0, hi = y + 100.0;
      for (int k = 0; k < 200; ++k) {
        y1 = 0.5 * (lo + hi);
        rates(y1, w1, a1);
        (kb * y1 + Dashpot(w1) + m2 * a1 - Support(u - y1) > 0.0 ? hi : lo) = y1;
      }
      Fs = Support(u - y1);
      xs = u - y1;
    }
    rates(y1, w1, a1);
    y = y1, w = w1, a = a1;
    return kb * y1 + Dashpot(w1) + m2 * a1;
  }
};

// ---------------------------------------------------------------------------------------------
// The chain run.

struct DeviceCase {
  const char* name;
  int code;
  std::vector<double> values;  // after the code, in the grid's order, as typed in the case's units
  bool tf = false;             // the data's force unit
  double restFactor = 0.0;     // the element's factor on its definition (0: none written)
  // The law of the typed values, and the stiffness it lends the structure's eigen analysis (kN/cm):
  // a velocity device lends its typed equivalent stiffness there.
  std::function<Law()> law;
  double elastic = 0.0;
  bool between = false;  // beside the second of two storeys, not down to the base
  bool paired = false;   // held by the mean of each two steps' forces
  // Of the largest force: a slipping spring is solved by iteration to a thousandth of its secant.
  double tolerance = 2e-3;
  bool y = false;  // beside the member of a Y frame, the wave in Y
  // The device's value in the devices' matrix of the eigenvalue program (at no time step), in the
  // data's units; negative: not held.
  double damping = -1.0;
  bool sway = false;  // the second of two sway springs under a base in X, the first a linear one
  // Not held at the steps next to a reversal: a fluid whose force there turns on a rate that the
  // printed deformations give only to their last digits.
  bool reversals = true;
  // The number of shear springs of a multi-shear-spring element beside the storey's one, of which
  // the device is the definition (0: the device is a frame element).
  int springs = 0;
  // With `springs`: the element is the second of two multi-shear-spring elements under a base in
  // X, the first a linear one (the sway building's).
  bool base = false;
  // The switch of the damping elements: 1 the springs' rate values by the trapezoidal rule, 2 the
  // step's mean rate (storey buildings only).
  int rateRule = 1;
};

std::ostream& operator<<(std::ostream& out, const DeviceCase& c) { return out << c.name; }

std::string Values(const std::vector<double>& values) {
  std::string t;
  for (double v : values) t += "," + Number(v);
  return t;
}

// The sections a case's input holds besides, with the device element's keys.
std::string CaseSections(const DeviceCase& c, const std::string& element, const std::string& amplitudes = "*FrElInDi");

// Storeys of 980 kN (a mass of 1 kN s2/cm) on members of 150 kN/cm, with the device of definition 1
// beside the first storey (down to the base) or, with `between`, beside the second of two storeys
// (between two floors), under the first 4 s of El Centro NS, every step printed. The device is the
// frame's last element.
// One storey of 980 kN with a member of 150 kN/cm on the X frame X1 and on the Y frame Y1, the device
// of definition 1 beside the Y frame's member, under El Centro NS in Y.
std::string BuildingInY(const DeviceCase& c) {
  const double f = c.tf ? 1.0 / kGravity : 1.0;
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Device in Y", "*Unit", c.tf ? "1" : "0", "*Disp", "1,1,0,0,0,0,0,0", "*Flor", "1", "*Fram", "1,1",
           "*FramMaEl", "1,1,1,1,1", "2,1,1,1,2", "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr",
           "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*Modl", "0,0,1,0,0", "*FlorName", "1,1,RF",
           "*FlorHeig", "1,1,1,350.0", "*FlorWeig", "1,1," + Number(980.0 * f) + "," + Number(980.0 * f) + ",0.0",
           "*FramName", "1,1,1,X1", "2,1,1,Y1", "*FrMaData", "1,1,1,1,1,1", "2,1,1,1,1,1", "*FrElData",
           "1,1,1,1,1,1,-1,1,1", "2,1,1,1,1,1,-1,1,1", "2,1,1,2,2,1,-1,1,1", "*FrElStif",
           "1,1,1,1,1," + Number(kMember * f), "2,1,1,1,1," + Number(kMember * f), "*FrElRest",
           "2,1,1,2,2,1" + (c.restFactor != 0.0 ? "," + Number(c.restFactor) : std::string()), "*RestName", "1,1,DEV",
           "*RestData", "1,1," + std::to_string(c.code) + Values(c.values), "*FrElStep", "2,1,1,2,2,1", "*ModeDamp1",
           "1,2,0.02", "*WaveData", "1,2,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.01",
           "*CaseWave", "1,1,1"})
    line(l);
  return t + CaseSections(c, "2,1,1,2,2");
}

// One storey of 980 kN on a member of 150 kN/cm over a base of 1470 kN that sways in X on two
// springs: a linear one of 400 kN/cm and the device of definition 1, under El Centro NS in X.
constexpr double kBaseMass = 1.5, kSway = 400.0;
std::string BuildingOnSway(const DeviceCase& c) {
  const double f = c.tf ? 1.0 / kGravity : 1.0;
  std::string t;
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Device on a sway spring", "*Unit", c.tf ? "1" : "0", "*Disp", "1,0,0,1,0,0,0,0", "*Flor", "1",
           "*Fram", "1,0", "*FramMaEl", "1,1,1,1,1", "*Sway", "2,0", "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case",
           "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*Modl", "0,0,1,0,0",
           "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorWeig",
           "1,1," + Number(980.0 * f) + "," + Number(980.0 * f) + ",0.0", "*BaseWeig", Number(kBaseMass * 980.0 * f),
           "*FramName", "1,1,1,X1", "*FramModl", "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "*FrElData",
           "1,1,1,1,1,1,-1,1,1", "*FrElStif", "1,1,1,1,1," + Number(kMember * f), "*SwayStif",
           "1,1,1," + Number(kSway * f), "*SwayRest",
           "1,2,2,1" + (c.restFactor != 0.0 ? "," + Number(c.restFactor) : std::string()), "*SwayStep", "1,2,2,1",
           "*RestName", "1,1,DEV", "*RestData", "1,1," + std::to_string(c.code) + Values(c.values), "*ModeDamp1",
           "1,2,0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.01",
           "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  return t + CaseSections(c, "1,2,2", "*SwayInDi");
}

// One floor of 980 kN moving in X on two multi-shear-spring elements down to the ground: the first
// a linear one of 150 kN/cm, the second of the device of definition 1 on its shear springs, under El
// Centro NS in X.
std::string BuildingOnShearSprings(const DeviceCase& c) {
  const double f = c.tf ? 1.0 / kGravity : 1.0;
  std::string t;
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Device on shear springs", "*Unit", c.tf ? "1" : "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "1",
           "*MuSS", "2", "*MuSSShSp", "1,1,2", "2,2," + std::to_string(c.springs), "*Rest", "1", "*Wave", "1", "*Grop",
           "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*Modl",
           "0,0,1,0,0", "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorWeig",
           "1,1," + Number(980.0 * f) + "," + Number(980.0 * f) + ",0.0", "*MuSSData", "1,2,1,0,1,2", "*MuSSCord",
           "1,2,0.0,0,0,0.0,0.0", "*MuSSType", "1,2,0,0", "*MuSSStif", "1,1," + Number(kMember * f), "*MuSSRest",
           "2,2,1", "*MuSSStep", "2,2,1", "*RestName", "1,1,DEV", "*RestData",
           "1,1," + std::to_string(c.code) + Values(c.values), "*ModeDamp1", "1,1,0.02", "*WaveData",
           "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.01", "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  return t + CaseSections(c, "2,2", "*MuSSInDi");
}

// The sway building with two multi-shear-spring elements under its base in place of the sway
// springs: a linear one of 400 kN/cm and the device of definition 1 on its shear springs.
std::string BuildingOnBaseShearSprings(const DeviceCase& c) {
  const double f = c.tf ? 1.0 / kGravity : 1.0;
  std::string t;
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Device on base shear springs", "*Unit", c.tf ? "1" : "0", "*Disp", "1,0,0,1,0,0,0,0", "*Flor",
           "1", "*Fram", "1,0", "*FramMaEl", "1,1,1,1,1", "*BaseMuSS", "2", "*BMSSShSp", "1,1,2",
           "2,2," + std::to_string(c.springs), "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0",
           "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*Modl", "0,0,1,0,0", "*FlorName", "1,1,RF",
           "*FlorHeig", "1,1,1,350.0", "*FlorWeig", "1,1," + Number(980.0 * f) + "," + Number(980.0 * f) + ",0.0",
           "*BaseWeig", Number(kBaseMass * 980.0 * f), "*FramName", "1,1,1,X1", "*FramModl", "1,1,1,0,0", "*FrMaData",
           "1,1,1,1,1,1", "*FrElData", "1,1,1,1,1,1,-1,1,1", "*FrElStif", "1,1,1,1,1," + Number(kMember * f),
           "*BMSSCord", "1,2,0.0,0,0,0.0,0.0", "*BMSSType", "1,2,0,0", "*BMSSStif", "1,1," + Number(kSway * f),
           "*BMSSRest", "2,2,1,0.0", "*BMSSStep", "2,2,1", "*RestName", "1,1,DEV", "*RestData",
           "1,1," + std::to_string(c.code) + Values(c.values), "*ModeDamp1", "1,2,0.02", "*WaveData",
           "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.01", "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  return t + CaseSections(c, "2,2", "*BMSSInDi");
}

std::string Building(const DeviceCase& c) {
  if (c.y) return BuildingInY(c);
  if (c.base) return BuildingOnBaseShearSprings(c);
  if (c.springs > 0) return BuildingOnShearSprings(c);
  if (c.sway) return BuildingOnSway(c);
  const std::string n = std::to_string((c.between ? 2 : 1) + 1);
  const std::string device = "1,1,1," + n + "," + n;
  std::string t = chaintest::StoreyDeviceText({"Device in a storey", c.tf, c.between, 4, c.rateRule, kMember,
                                               ",1" + (c.restFactor != 0.0 ? "," + Number(c.restFactor) : ""), "DEV",
                                               std::to_string(c.code) + Values(c.values)});
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
  line("*WaveTime");
  line("1,0.0,4.0,0.01,1,0.0,4.0,0.01");
  line("*CaseWave");
  line("1,1,1");
  return t + CaseSections(c, device);
}

struct DeviceHistory {
  std::vector<double> u, F;
  std::vector<double> periods, allPeriods;
  std::vector<double> strainEnergy;   // of the energy table, per step (data force unit x m)
  std::vector<double> deviceDamping;  // the devices' matrix the eigenvalue program stored (superstructure)
};

// The catalogue files a case puts in the solver folder in place of the installed ones.
std::map<std::string, std::string> CaseCatalogues(const DeviceCase& c);

DeviceHistory RunDevice(const std::string& text, const std::string& history,
                        const std::map<std::string, std::string>& catalogues) {
  DeviceHistory h;
  chaintest::Chain chain(chaintest::Chain::FromText{}, "device", text);
  for (const auto& [name, content] : catalogues) testsupport::WriteBytes(chain.solver + "/" + name, content);
  chain.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : chain.Report()) ADD_FAILURE() << l;
    return h;
  }
  const chaintest::Chain::Store store = chain.ReadStore();
  h.periods = store.periods;
  h.allPeriods = store.allPeriods;
  h.deviceDamping = chain.WithModelStore([](core::CoreState& state, const core::ModelCountTables&) {
    const int ld = state.limits(core::LIMIT_DOFS), n = state.dofs.superstructureOrder;
    std::vector<double> full(size_t(ld) * size_t(ld), 0.0), matrix;
    core::RecordStoreTransferSymmetricMatrix(state, ld, 1, core::UNIT_MODEL_PAIR, 42, 4, 1, 0, 0, 1, n, full.data());
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) matrix.push_back(full[size_t(j) * size_t(ld) + size_t(i)]);
    return matrix;
  });
  std::string out;
  EXPECT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  for (const auto& row : chaintest::HistoryRows(chain.data + "/History(1)/Energy.csv", 0))
    h.strainEnergy.push_back(row[4]);
  // A spring's table has no column of the element's own deformation.
  const size_t column =
      history.rfind("Sw-", 0) == 0 || history.rfind("Fm-", 0) == 0 || history.rfind("Bm-", 0) == 0 ? 2 : 3;
  for (const auto& row : chaintest::HistoryRows(chain.data + "/History(1)/" + history, 1)) {
    h.u.push_back(row[column]);
    h.F.push_back(row[column + 1]);
  }
  return h;
}

class DeviceLaws : public testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceLaws, PrintedForcesFollowTheDeviceLaw) {
  const DeviceCase& c = GetParam();
  const DeviceHistory run = RunDevice(Building(c),
                                      c.y             ? "El-Y0102.csv"
                                      : c.sway        ? "Sw-X02.csv"
                                      : c.base        ? "Bm-02.csv"
                                      : c.springs > 0 ? "Fm-002.csv"
                                      : c.between     ? "El-X0103.csv"
                                                      : "El-X0102.csv",
                                      CaseCatalogues(c));
  ASSERT_GT(run.u.size(), 300u);
  ASSERT_EQ(run.F.size(), run.u.size());
  // The eigen analysis: the members and the device's elastic stiffness (masses of 1 kN s2/cm).
  const double f = c.tf ? 1.0 / kGravity : 1.0;
  // A negative stiffness: the device's stiffness in the eigen analysis is not held.
  std::vector<double> periods = {2.0 * M_PI * std::sqrt(1.0 / (kMember + c.elastic))};
  if (c.elastic < 0.0) {
    periods = run.periods;
  } else if (c.sway || c.base) {
    periods = {2.0 * M_PI * std::sqrt(1.0 / kMember)};
  } else if (c.between) {
    periods = chaintest::Periods(
        {1.0, 1.0}, {2 * kMember + c.elastic, -kMember - c.elastic, -kMember - c.elastic, kMember + c.elastic});
  } else if (c.y) {
    periods = {2.0 * M_PI * std::sqrt(1.0 / kMember), 2.0 * M_PI * std::sqrt(1.0 / (kMember + c.elastic))};
  }
  ASSERT_EQ(run.periods.size(), periods.size());
  for (size_t i = 0; i < periods.size(); ++i)
    EXPECT_NEAR(run.periods[i], periods[i], 1e-5 * periods[i]) << "the eigenvalue analysis' stiffness of the device";
  if ((c.sway || c.base) && c.elastic >= 0.0) {
    // The whole structure: the floor and the base, the base held by both springs.
    const std::vector<double> all = chaintest::Periods(
        {1.0, kBaseMass}, {kMember, -kMember, -kMember, kMember + kSway + c.elastic});
    ASSERT_EQ(run.allPeriods.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_NEAR(run.allPeriods[i], all[i], 1e-5 * all[i]) << "the eigenvalue analysis' stiffness of the device";
  }
  if (c.damping >= 0.0) {
    ASSERT_EQ(run.deviceDamping.size(), 1u);
    // (To the eigen analysis' iteration of the first frequency for a device that depends on it.)
    EXPECT_NEAR(run.deviceDamping[0], c.damping, 1e-6 * c.damping) << "the devices' matrix of the eigenvalue program";
  }
  Law law = c.law();
  double largest = 0.0;
  for (double v : run.F) largest = std::max(largest, std::fabs(v));
  ASSERT_GT(largest, 1.0 * f) << "the device carries no force";
  int wrong = 0;
  double before = 0.0;
  for (size_t i = 0; i < run.u.size(); ++i) {
    const double expected = law(run.u[i]);
    // A velocity taken by the trapezoidal rule from printed deformations alone carries their rounding
    // from step to step with alternating sign: two steps' mean cancels it.
    const double printed = c.paired && i > 0 ? 0.5 * (run.F[i] + run.F[i - 1]) : run.F[i];
    const double held = c.paired && i > 0 ? 0.5 * (expected + before) : expected;
    before = expected;
    auto turns = [&](size_t k) {  // the motion turns at step k
      return k >= 1 && k + 1 < run.u.size() && (run.u[k] - run.u[k - 1]) * (run.u[k + 1] - run.u[k]) <= 0.0;
    };
    if (!c.reversals && (turns(i - (i > 0 ? 1 : 0)) || turns(i) || (i > 1 && turns(i - 2)))) continue;
    if (std::fabs(printed - held) > c.tolerance * largest && ++wrong <= 5)
      ADD_FAILURE() << "step " << i + 1 << " at " << run.u[i] << ": printed " << printed << ", the law gives " << held;
  }
  EXPECT_EQ(wrong, 0) << "steps whose printed force is not the law's";
  // The strain energy: the member's and the device's work on the printed steps (trapezoid rule),
  // where the device's storey is the building's only moving one.
  if (c.between || c.sway || c.springs > 0) return;
  ASSERT_EQ(run.strainEnergy.size(), run.u.size());
  double work = 0.0, most = 0.0;
  for (size_t i = 1; i < run.u.size(); ++i) most = std::max(most, std::fabs(run.strainEnergy[i]));
  ASSERT_GT(most, 0.0);
  int off = 0;
  for (size_t i = 1; i < run.u.size(); ++i) {
    work += 0.5 * (run.F[i] + run.F[i - 1]) * (run.u[i] - run.u[i - 1]);
    const double expected = (0.5 * kMember * f * run.u[i] * run.u[i] + work) * 0.01;
    if (std::fabs(run.strainEnergy[i] - expected) > 5e-3 * most && ++off <= 5)
      ADD_FAILURE() << "step " << i + 1 << ": printed strain energy " << run.strainEnergy[i] << ", the work done "
                    << expected;
  }
  EXPECT_EQ(off, 0) << "steps whose printed strain energy is not the work done";
}

// clang-format off
const std::vector<double> k91Plain = {90.0, 30.0, 0.08, 55.0, 1, 40.0, 1.3, 0, 0.0, 0.0, 1.0, 1};
const std::vector<double> k91Every = {90.0, 30.0, 0.08, 55.0, 2, 40.0, 1.3, 1, 700.0, 25.0, 1.5, 2};
const std::vector<double> k92 = {120.0, 20.0, 0.05, 80.0, 15.0, 0.3, 35.0, -0.2};
const std::vector<double> k91AnchorSeries = {90.0, 30.0, 0.08, 55.0, 1, 40.0, 1.3, 1, 700.0, 25.0, 1.5, 2};
// Scale, multiplier and count left 0: the pre-check takes 1 for each.
const std::vector<double> k91Left = {90.0, 30.0, 0.08, 55.0, 2, 40.0, 0.0, 0, 0.0, 10.0, 0.0, 0};
const std::vector<double> k91Taken = {90.0, 30.0, 0.08, 55.0, 2, 40.0, 1.0, 0, 0.0, 10.0, 1.0, 1};
const std::vector<double> k92Hardening = {110.0, 18.0, 0.07, 85.0, 12.0, 0.35, 30.0, 0.04};
// Code 5001 typed as: damping, law, limit velocity, exponent, inertance, slip, slip force, support
// source, support stiffness, second support stiffness, the four factors, angle, count, multiplier.
const std::vector<double> k5001Support = {3.0, 0, 20.0, 0.4, 0.05, 0, 0.0, 1, 400.0, 250.0, 1.1, 0.9, 1.0, 1.2, 20.0, 2, 1.5};
const std::vector<double> k5001Second = {3.0, 0, 20.0, 0.4, 0.05, 0, 0.0, 2, 400.0, 250.0, 1.1, 0.9, 1.0, 1.2, 20.0, 2, 1.5};
const std::vector<double> k5001Both = {3.0, 0, 20.0, 0.4, 0.05, 0, 0.0, 3, 400.0, 250.0, 1.1, 0.9, 1.0, 1.2, 20.0, 2, 1.5};
// Without a support spring the dashpot follows the deformation itself; without an inertance there,
// as the force would rest on the printed deformation's second differences.
// The same with a dashpot bilinear in its rate and one of a power law.
const std::vector<double> k5001Bilinear = {3.0, 1, 8.0, 0.3, 0.05, 0, 0.0, 3, 400.0, 250.0, 1.1, 0.9, 1.0, 1.2, 20.0, 2, 1.5};
const std::vector<double> k5001Power = {3.0, 2, 4.0, 0.45, 0.05, 0, 0.0, 3, 400.0, 250.0, 1.1, 0.9, 1.0, 1.2, 20.0, 2, 1.5};
// A support spring that slips at 25 kN a device (on a factor of 1.3).
const std::vector<double> k5001Slip = {3.0, 0, 20.0, 0.4, 0.05, 1, 25.0, 1, 400.0, 250.0, 1.1, 0.9, 1.3, 1.2, 20.0, 2, 1.5};
// The four factors, the count and its multiplier left 0: the pre-check takes 1 for each.
const std::vector<double> k5001Left = {9.0, 0, 20.0, 0.4, 0.15, 0, 0.0, 1, 1200.0, 250.0, 0.0, 0.0, 0.0, 0.0, 20.0, 0, 0.0};
const std::vector<double> k5001Taken = {9.0, 0, 20.0, 0.4, 0.15, 0, 0.0, 1, 1200.0, 250.0, 1.0, 1.0, 1.0, 1.0, 20.0, 1, 1.0};
const std::vector<double> k5001Rigid = {3.0, 0, 20.0, 0.4, 0.0, 0, 0.0, 0, 400.0, 250.0, 1.1, 0.9, 1.0, 1.2, 20.0, 2, 1.5};
// A slipping support whose stiffness the pre-check derives from the dashpot's coefficient.
const std::vector<double> k5001Derived = {3.0, 0, 20.0, 0.4, 0.05, 1, 25.0, 0, 0.0, 0.0, 1.1, 0.9, 1.3, 1.0, 20.0, 2, 1.5};

// The code-5001 chain of the typed values: every law's coefficient is that of one device times its
// factor, the devices' count and the angle's projection (the power law's coefficient by the rate's
// projection to its power); the limit velocity is the device's, seen along the element.
Device5001 Chain5001(const std::vector<double>& v) {
  const double c = std::cos(v[14] * M_PI / 180.0), N = v[15] * v[16], c2 = c * c;
  const int law = static_cast<int>(v[1]);
  const double c1 = v[0] * v[10] * N * (law == 2 ? std::pow(c, v[3] + 1.0) : c2);
  double k0 = 0.0;
  switch (static_cast<int>(v[7])) {
    case 1: k0 = v[13] * v[8] * N * c2; break;
    case 2: k0 = v[9] * N * c2; break;
    case 3: k0 = N * c2 / (1.0 / (v[13] * v[8]) + 1.0 / v[9]); break;
    default: k0 = v[5] == 1.0 ? 100.0 * c1 : 0.0; break;  // derived for a slipping one: 100 c1
  }
  Device5001 d{k0, c1, v[4] * v[11] * N * c2, law, law == 0 ? v[2] : v[2] / c, v[3]};
  if (v[5] == 1.0) d.F1 = v[6] * v[12] * N * c, d.r2 = 0.00001;
  return d;
}

// Code 5002 typed as: material, area factor 1, thickness, frequency source, period, (spare),
// temperature, slip, slip force, support source, support stiffness, area factor 2, slip factor,
// angle, count, multiplier. Its material at the period's frequency is a spring KD beside a
// dashpot CD, behind the support spring.
struct Device5002Values {
  double KD, CD, ks, K;  // K: the stiffness it lends the eigen analysis
  Device5001 chain;
};
Device5002Values Chain5002(const std::vector<double>& v, bool tf, double omega = 0.0) {
  struct Material {
    double a, b, alpha, G, C1, C2, Tr;
  };
  const Material materials[2] = {{0.000056, 2.1, 0.558, 3.92, 14.06, 97.32, 20.0},
                                 {0.0000409, 2.481, 0.5779, 6.022, 13.93, 85.35, 20.0}};
  const Material& m = materials[static_cast<int>(v[0]) - 1];
  const double T = v[6], aT = std::exp(-m.C1 * (T - m.Tr) / (m.C2 + T - m.Tr));
  const double a = m.a * std::pow(aT, m.alpha), b = m.b * std::pow(aT, m.alpha);
  const double G = m.G / 1000.0 / (tf ? kGravity : 1.0);  // kN/cm2 of the material, in the data's unit
  const double c = std::cos(v[13] * M_PI / 180.0), N = v[14] * v[15];
  const double A = v[11] * v[1] * N * c * c, t = v[2];
  const double w = v[3] == 1.0 ? omega : 2.0 * M_PI / v[4];
  const double X = std::pow(w, m.alpha), X2 = std::pow(w, 2.0 * m.alpha);
  const double cs = std::cos(m.alpha * M_PI / 2.0), sn = std::sin(m.alpha * M_PI / 2.0);
  const double N1 = 1.0 + a * b * X2 + (a + b) * cs * X, D = 1.0 + a * a * X2 + 2.0 * a * cs * X;
  Device5002Values d{};
  d.KD = G * N1 / D * A / t;
  const double eta = (b - a) * X * sn / N1;
  d.CD = eta * d.KD / w;
  // Typed, or derived for a slipping one from the devices' shear area: 100 G A / t.
  d.ks = v[9] == 1.0 ? v[10] * N * c * c : (v[7] == 1.0 ? 100.0 * G * A / t : 0.0);
  // The eigen analysis takes the support spring only when its stiffness is typed.
  d.K = d.ks > 0.0 && v[9] == 1.0 ? d.KD * d.ks / (d.KD + d.ks / (1.0 + eta * eta / (d.ks / d.KD + 1.0))) : d.KD;
  d.chain = Device5001{d.ks, d.CD, 0.0};
  d.chain.kb = d.KD;
  if (v[7] == 1.0) d.chain.F1 = v[8] * v[12] * N * c, d.chain.r2 = 0.00001;
  return d;
}
// At the structure's first circular frequency: the member and the device's stiffness there (a mass
// of 1), found as the eigen analysis finds it, from the member alone to a change below 1e-5.
Device5002Values Chain5002AtFirstFrequency(const std::vector<double>& v, bool tf) {
  double omega = std::sqrt(kMember), before = 0.0;
  while (std::fabs(omega - before) > 1e-9) {
    before = omega;
    omega = std::sqrt(kMember + Chain5002(v, false, omega).K);
  }
  return Chain5002(v, tf, omega);
}
const std::vector<double> k5002Support = {1, 900.0, 1.4, 0, 0.8, 0, 28.0, 0, 0.0, 1, 600.0, 1.2, 1.0, 15.0, 2, 1.5};
const std::vector<double> k5002Slip = {2, 900.0, 1.4, 0, 0.8, 0, 12.0, 1, 6.0, 1, 600.0, 1.2, 1.3, 15.0, 2, 1.5};
const std::vector<double> k5002Eigen = {1, 900.0, 1.4, 1, 0.0, 0, 28.0, 0, 0.0, 1, 600.0, 1.2, 1.0, 15.0, 2, 1.5};
const std::vector<double> k5002Rigid = {2, 900.0, 1.4, 0, 0.6, 0, 12.0, 0, 0.0, 0, 600.0, 1.2, 1.0, 15.0, 2, 1.5};
const std::vector<double> k5002Derived = {2, 900.0, 1.4, 0, 0.8, 0, 12.0, 1, 6.0, 0, 0.0, 1.2, 1.3, 15.0, 2, 1.5};

// Code 3012 typed as: material type, area A (cm2), thickness t (cm), temperature, the material's
// two inputs, series spring switch, its stiffness per unit, angle, multiplier, count. The shear
// stress of its layer is a hysteretic power-law part, a second power-law part and a viscous part
// of the strain rate; the force is the stress on the area over 10 (N/mm2 x cm2 to kN), times the
// count, the multiplier and the angle's cosine.
struct Device3012 {
  int type, series;
  double A, t, ks, c, scale;  // scale: count x multiplier
  double m[26] = {};
  double dt = kDt;
  // The material's state.
  int dir = 0, rev = 0;
  int b1 = 0, savedP = 0, savedN = 0, b2 = 0;
  double xP = 0.0, tP = 0.0, xN = 0.0, tN = 0.0, k1 = 0.0;  // first part: branch points and tangent
  double upper = 0.0, lower = 0.0, k2 = 0.0;                // second part: bounds and tangent
  double gm = 0.0, amplitude = 1.0, kv = 0.0;               // largest strain, viscous factor, tangent
  double g = 0.0, tau1 = 0.0, tau2 = 0.0;
  // The device's step state: deformation along it, force, the damper's rate and deformation, the
  // tangent stiffness and damping of the last step.
  double u0 = 0.0, F0 = 0.0, rate = 0.0, ud0 = 0.0, Ke = 0.0, Ce = 0.0;
  // The last step's strain passed a bound of the second part, whose stress jumps there.
  bool crossed = false;

  Device3012(const std::vector<double>& v, bool tf) {
    type = static_cast<int>(v[0]);
    A = v[1], t = v[2];
    const double T = v[3], a44 = v[4], a45 = v[5];
    series = static_cast<int>(v[6]);
    ks = v[7];
    c = std::cos(v[8] * M_PI / 180.0);
    scale = v[9] * v[10];
    const double f = tf ? 1.0 / kGravity : 1.0;
    // m1 .. m21 of the two materials, the forces' constants in the data's unit.
    const double one[21] = {0.001, 0.32 * f, 0.38, 0.11 * f,   0.38, 1.2,  0.8,  2.0,  0.2,  0.005, 0.1 * f,
                            -0.66, 0.0,      1.0,  1.0,        0.1,  0.0936 * f, 0.25, 0.85, 0.35, 0.15};
    const double two[21] = {0.001,   0.6225 * f, 0.51, -0.0415 * f, 0.51, 1.2,  0.7,        3.5, 0.3, 0.005, 0.2039 * f,
                            -0.6526, 0.9,        2.0,  0.1,         0.1,  0.1302 * f, 0.5, 0.8, 4.0,   0.2};
    for (int k = 0; k < 21; ++k) m[k + 1] = type == 1 ? one[k] : two[k];
    m[22] = type == 1 ? 1.61 - 0.0467 * T + 0.000959 * T * T - 8e-06 * T * T * T : 1.474 - 0.0297 * T + 0.0003 * T * T;
    m[23] = a44;
    m[24] = a45;
    m[25] = type == 1 ? 2.7824 - 1.7824 * a45 : 15.496 * a45 - 14.496;
    // At rest: the first and second parts on their secants at the strains m1 and m10, the viscous
    // part linear below its threshold rate with the factor of a full reversal.
    k1 = m[22] * m[23] * m[6] * m[2] * std::pow(m[1], m[3] - 1.0);
    k2 = m[22] * m[23] * m[11] * std::pow(m[10], m[12]);
    kv = Q() * std::pow(m[16], m[18] - 1.0);
    Ke = (k1 + k2) * A / t / 10.0;
    Ce = kv * A / t / 10.0;
  }
  double Q() const { return m[17] * m[22] * m[23] * amplitude * m[24]; }
  // The stiffness, damping and series spring the structure sees at rest (projected).
  double K0() const { return Ke * scale * c * c; }
  double C0() const { return Ce * scale * c * c; }
  double Ks() const { return ks * scale * c * c; }
  // The device's stiffness at circular frequency w: the Kelvin pair K0 + i w C0 behind the spring.
  double AtFrequency(double w) const {
    if (series != 1) return K0();
    const std::complex<double> z(K0(), w * C0());
    return (z * Ks() / (z + Ks())).real();
  }

  // The first part at strain x of the previous strain xp (tangent k1, stress tau1).
  void First(double xp, double x) {
    const double cs = m[22] * m[23] * m[6] * m[2], ce = m[22] * m[23] * m[2];
    auto unloading = [&](double s, double& xt, double& tt, double& k12) {
      const double c1 = m[22] * m[23] * m[2], c2 = m[25] * m[4];
      const double beta = m[7] * std::pow(std::fabs(xp) / gm, m[8]) + m[9];
      const double r = 0.94 / (0.01 / std::pow(gm, 0.73) + 1.0);
      const double x1 = s * gm, y1 = s * c1 * std::pow(gm, m[3]);
      const double x2 = s * r * gm, y2 = s * c2 * std::pow(r * gm, m[5]);
      k12 = (y2 - y1) / (x2 - x1);
      const double k0 = (y1 + y2) / (x1 + x2);
      const double xi = (k12 * xp - x2 * k0 - tau1 + y2) / (k12 - k0);
      xt = (xi - xp) * (beta + 1.0) * 0.5 + xp;
      tt = (xi - xp) * k12 * (beta + 1.0) * 0.5 + tau1;
    };
    if (rev == 1 && (b1 == -1 || b1 == -11)) {
      unloading(-1.0, xP, tP, k1);
      savedP = 11, savedN = b1, xN = xp, tN = tau1, b1 = 10;
    } else if (rev == -1 && (b1 == 1 || b1 == 11)) {
      unloading(1.0, xN, tN, k1);
      savedN = -11, savedP = b1, xP = xp, tP = tau1, b1 = 10;
    }
    double tau = (x - xp) * k1 + tau1;
    auto skeleton = [&](double y) {
      tau = (y > 0.0 ? 1.0 : -1.0) * cs * std::pow(std::fabs(y), m[3]);
      k1 = cs * m[3] * std::pow(std::fabs(y), m[3] - 1.0);
    };
    if (x > xP) {
      if (b1 == 10 && savedP == 11) {
        const double aim = ce * std::pow(gm, m[3]);
        k1 = (aim - tP) / (gm - xP);
        tau = (x - xP) * k1 + tP;
        xP = gm, tP = aim, b1 = 11;
      } else if (b1 == 0 || b1 == 1 || b1 == 11 || b1 == 10) {
        skeleton(x);
        xP = x, tP = tau, b1 = 1;
      }
    } else if (x < xN) {
      if (b1 == 10 && savedN == -11) {
        const double aim = -ce * std::pow(gm, m[3]);
        k1 = (aim - tN) / (-gm - xN);
        tau = (x - xN) * k1 + tN;
        xN = -gm, tN = aim, b1 = -11;
      } else if (b1 == 0 || b1 == -1 || b1 == -11 || b1 == 10) {
        skeleton(x);
        xN = x, tN = tau, b1 = -1;
      }
    }
    tau1 = tau;
  }
  // The second part.
  void Second(double xp, double x) {
    const double cc = m[22] * m[23] * m[11];
    double tau;
    if ((rev == 1 && (b2 == -1 || b2 == 10)) || (rev == -1 && (b2 == 1 || b2 == 10))) {
      const double phi = m[13] * std::pow(std::fabs(xp) / gm, m[14]) + m[15];
      k2 = phi * std::pow(gm, m[12]) * cc;
      upper = gm, lower = -gm, b2 = 10;
      tau = k2 * x;
    } else {
      tau = (x - xp) * k2 + tau2;
    }
    if (x > upper || x < lower) {
      tau = cc * std::pow(gm, m[12]) * x;
      k2 = (m[12] + 1.0) * cc * std::pow(gm, m[12]);
      b2 = x > upper ? 1 : -1;
      (x > upper ? upper : lower) = x;
    }
    tau2 = tau;
  }
  // One material step to strain x: the sum of the three stresses.
  double Material(double x) {
    const double xp = g;
    gm = std::max(gm, std::fabs(x));
    rev = 0;
    if (x > xp) {
      rev = dir == -1 ? 1 : 0;
      dir = 1;
    } else if (x < xp) {
      rev = dir == 1 ? -1 : 0;
      dir = -1;
    }
    First(xp, x);
    Second(xp, x);
    const double r = (x - xp) / dt, s = r > 0.0 ? 1.0 : r < 0.0 ? -1.0 : 0.0;
    if (rev != 0) amplitude = m[19] * std::pow(std::fabs(xp) / gm, m[20]) + m[21];
    double tau3;
    if (std::fabs(r) < m[16]) {
      kv = Q() * std::pow(m[16], m[18] - 1.0);
      tau3 = s * kv * std::fabs(r);
    } else {
      tau3 = s * Q() * std::pow(std::fabs(r), m[18]);
      kv = Q() * m[18] * std::pow(std::fabs(r), m[18] - 1.0);
    }
    g = x;
    return tau1 + tau2 + tau3;
  }
  double operator()(double deformation) {
    const int second = b2;
    const double u = c * deformation;
    const double gs = series == 1 ? 1.0 / ((Ce / dt + Ke) / ks + 1.0) : 1.0;
    double Ft = ((Ce / dt + Ke) * (u - u0) - Ce * rate) * gs + F0;
    const Device3012 start = *this;
    double ud = u, F = 0.0;
    for (int pass = 1;; ++pass) {
      ud = series == 1 ? u - Ft / ks : u;
      F = Material(ud / t) * A / 10.0;
      if (pass > 100 || series != 1 || F == 0.0 || std::fabs((F - Ft) / F) <= 0.01) break;
      // Each pass starts the material from the step's start.
      const double keep = Ft;
      *this = start;
      Ft = (F - keep) * 0.01 + keep;
    }
    Ke = (k1 + k2) * A / t / 10.0;
    Ce = kv * A / t / 10.0;
    rate = (ud - ud0) / dt;
    u0 = u, F0 = F, ud0 = ud;
    crossed = second == 10 && b2 != 10;
    return F * scale * c;
  }
};
// Where the device's stiffness at the first frequency of the storey (a mass of 1, on the member)
// and that frequency agree, found as the eigen analysis finds it: the device's stiffness at the
// circular frequency of the storey without it, and so on to a change below 1e-9.
// The first circular frequency of a structure whose device lends it e, given by `first`.
double Device3012FixedPoint(const Device3012& d, const std::function<double(double)>& first) {
  double omega = first(0.0), before = -1.0;
  while (std::fabs(omega - before) > 1e-9) {
    before = omega;
    omega = first(d.AtFrequency(omega));
  }
  return omega;
}
double Device3012FirstFrequency(const Device3012& d, bool between = false) {
  return Device3012FixedPoint(d, [between](double e) {
    if (!between) return std::sqrt(kMember + e);
    // Two storeys of a mass of 1: the member below, the member and the device above.
    const double k = kMember, trace = 3.0 * k + 2.0 * e, det = k * (k + e);
    return std::sqrt(0.5 * (trace - std::sqrt(trace * trace - 4.0 * det)));
  });
}
double Device3012AtFirstFrequency(const Device3012& d, bool between = false) {
  return d.AtFrequency(Device3012FirstFrequency(d, between));
}
// The printed forces (column f) of a code-3012 device against its law driven by the printed
// deformations (column u): one failure for each of the first five steps that differ by more than
// 2e-3 of the largest force, and their count. The second part's stress jumps where its strain passes
// its bound: a strain that lies at the bound within the rounding of the printed deformation may
// land on either side, in that step or the next, so up to two such steps are let pass.
int Device3012Mismatches(Device3012 law, const std::vector<std::vector<double>>& rows, size_t u, size_t f) {
  const size_t n = rows.size();
  std::vector<double> expected(n);
  std::vector<bool> crossing(n + 1, false);
  double largest = 0.0;
  for (size_t i = 0; i < n; ++i) {
    expected[i] = law(rows[i][u]);
    crossing[i] = law.crossed;
    largest = std::max(largest, std::fabs(rows[i][f]));
  }
  int wrong = 0, crossings = 0;
  for (size_t i = 0; i < n; ++i) {
    const bool nearCrossing = crossing[i] || crossing[i + 1] || (i > 0 && crossing[i - 1]);
    if (std::fabs(rows[i][f] - expected[i]) > 2e-3 * largest && (!nearCrossing || ++crossings > 2) && ++wrong <= 5)
      ADD_FAILURE() << "step " << i + 1 << " at " << rows[i][u] << ": printed " << rows[i][f] << ", the law gives "
                    << expected[i];
  }
  return wrong;
}
// Every value its own: type 1 at an angle with three units on a multiplier, type 2 behind a
// series spring; the same type 1 behind its spring.
const std::vector<double> k3012 = {1, 260.0, 2.4, 23.0, 1.15, 0.93, 0, 0.0, 16.0, 1.25, 3};
const std::vector<double> k3012Series = {2, 180.0, 1.7, 27.0, 0.88, 1.04, 1, 420.0, 11.0, 1.4, 2};
const std::vector<double> k3012Type1Series = {1, 260.0, 2.4, 23.0, 1.15, 0.93, 1, 160.0, 16.0, 1.25, 3};

// Code 1031 typed as: material, area, thickness, temperature mode, temperature, frequency mode,
// period, series spring, its stiffness, modulus factor, angle, multiplier, count. At the period's
// frequency its material is a spring K beside a dashpot C.
struct Kelvin1031 {
  double K, C;
  double u0 = 0.0, v0 = 0.0;
  double operator()(double u) {
    const double v = 2.0 * (u - u0) / kDt - v0;
    u0 = u, v0 = v;
    return K * u + C * v;
  }
};
// With frequency mode 0 at the structure's first circular frequency w1.
Kelvin1031 Device1031(const std::vector<double>& v, bool tf, double w1 = 0.0) {
  const double a = 5.6e-05, b = 2.1, alpha = 0.558, G = 3.92;
  const double f = tf ? 1.0 / kGravity : 1.0, T = v[4], omega = v[5] == 1.0 ? 2.0 * M_PI / v[6] : w1;
  const double aT = std::exp(-((T - 20.0) * 14.06) / ((97.32 + T) - 20.0));
  const double A1 = a * std::pow(aT, alpha), B1 = b * std::pow(aT, alpha), w = std::pow(omega, alpha);
  const double phi = alpha * M_PI * 0.5;
  const double R = A1 * B1 * w * w + 1.0 + (A1 + B1) * w * std::cos(phi);
  const double D = 1.0 + 2.0 * A1 * w * std::cos(phi) + A1 * A1 * w * w;
  const double G1 = v[9] * (f * G * R / D) * v[1] / v[2] / 1000.0;
  const double c = std::cos(v[10] * M_PI / 180.0), scale = c * c * v[11] * v[12];
  const double K = G1 * scale, C = (B1 - A1) * w * std::sin(phi) / R * G1 / omega * scale;
  return Kelvin1031{K, C};
}
// Springs each in series with its dashpot, side by side, whose rate values are the step's mean
// rate: each pair's force grows in a step by its Maxwell terms on the step's velocity change and
// on the rate value, and the rate value then is the growth over the step (not the trapezoidal
// rule's end rate). The velocity is the trapezoidal rule's from the deformations, as the
// integrator of average acceleration steps them.
struct MeanRateMaxwell {
  std::vector<std::pair<double, double>> pairs;  // k, c
  std::vector<double> rate = std::vector<double>(pairs.size(), 0.0);
  double u0 = 0.0, v0 = 0.0, F = 0.0;
  double operator()(double u) {
    const double v = 2.0 * (u - u0) / kDt - v0;
    for (size_t i = 0; i < pairs.size(); ++i) {
      const auto [k, c] = pairs[i];
      const double e = kDt * k + 2.0 * c, kd = kDt * c * k / e, cd = 2.0 * kDt * c / e;
      const double dF = cd * rate[i] + kd * (v - v0);
      F += dF;
      rate[i] = dF / kDt;
    }
    u0 = u, v0 = v;
    return F;
  }
};
// Codes 1030 (spring k beside dashpot c) and 1130 (spring k in series with dashpot c), typed as:
// (spare), k, c, nine spares, rate switch, two spares, reference value, six spares.
std::vector<double> Pair(double k, double c) {
  return {0, k, c, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
}
std::vector<double> PairWithReference(double k, double c, double reference) {
  std::vector<double> v = Pair(k, c);
  v[11] = 1;
  v[14] = reference;
  return v;
}
const std::vector<double> k1031 = {111, 2400.0, 1.5, 0, 24.0, 1, 0.7, 0, 0.0, 1.15, 18.0, 1.5, 2};
const std::vector<double> k1031Series = {111, 2400.0, 1.5, 0, 24.0, 1, 0.7, 1, 300.0, 1.15, 18.0, 1.5, 2};
// With a spring in series (its stiffness projected as the pair's): the pair behind the spring.
Law Device1031Series(const std::vector<double>& v, bool tf, double w1 = 0.0) {
  const Kelvin1031 pair = Device1031(v, tf, w1);
  const double c = std::cos(v[10] * M_PI / 180.0);
  Device5001 chain{v[8] * c * c * v[11] * v[12], pair.C, 0.0};
  chain.kb = pair.K;
  return chain;
}
// The stiffness it lends the eigen analysis: the pair's spring in series with the spring.
double Device1031SeriesStiffness(const std::vector<double>& v, double w1 = 0.0) {
  const double K = Device1031(v, false, w1).K, c = std::cos(v[10] * M_PI / 180.0), ks = v[8] * c * c * v[11] * v[12];
  return K * ks / (K + ks);
}
// Frequency mode 0: the first circular frequency of the storey (a mass of 1 on the member) where
// the device's stiffness at it (its storage stiffness, behind its spring where it has one) and the
// storey's frequency agree, from the member alone to a change below 1e-9.
double Device1031FirstFrequency(const std::vector<double>& v) {
  double omega = std::sqrt(kMember), before = -1.0;
  while (std::fabs(omega - before) > 1e-9) {
    before = omega;
    omega = std::sqrt(kMember + (v[7] == 1.0 ? Device1031SeriesStiffness(v, omega) : Device1031(v, false, omega).K));
  }
  return omega;
}
const std::vector<double> k1031First = {111, 2400.0, 1.5, 0, 24.0, 0, 0.0, 0, 0.0, 1.15, 18.0, 1.5, 2};
const std::vector<double> k1031FirstSeries = {111, 1800.0, 1.2, 0, 27.0, 0, 0.0, 1, 260.0, 1.1, 14.0, 1.3, 3};

// The value of a code-5001 chain in the devices' matrix: the step's coefficient h Keff at the
// pre-check's step of 0.005 s (h = 0.0025).
double Assembly5001(const std::vector<double>& v) {
  const Device5001 d = Chain5001(v);
  const double h = 0.0025, branches = d.c1 / h + d.m2 / (h * h);
  return h * (d.k0 > 0.0 ? 1.0 / (1.0 / d.k0 + 1.0 / branches) : branches);
}

const std::vector<double> k4005 = {2.5, 3.0, 0.047, 0, 20.0, 1.6, 1.2, 40.0, 2, 0.5, 0.1, 40.0};
// Its velocity coefficient at the linear velocity 0.5: the law's value there over 0.5.
// b1, length 2, b2, area, count, linear velocity and divisor left 0: the pre-check takes 0.047, 1,
// 1, 1, 1, 0.5 and 0.1.
const std::vector<double> k4005Left = {2.5, 300.0, 0.0, 0, 20.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0.0};
const std::vector<double> k4005Taken = {2.5, 300.0, 0.047, 0, 20.0, 1.0, 1.0, 1.0, 1, 0.5, 0.1, 40.0};
const double k4005Velocity = (1.0 - 0.55 * std::exp(-0.019 * 10.0 * 0.5)) * 2 * 40.0 * 3.0 * 0.047 * 1.2 / 0.5;
// The stiffness that code 4005 lends the eigen analysis: count x area x coefficient x b1 x b2 over
// the divisor.
constexpr double k4005Equivalent = 2 * 40.0 * 3.0 * 0.047 * 1.2 / 0.1;

// Code 300: an HDK1 entry of the input's loop sections, typed as: (spare), height, area per unit,
// entry, count, and the multipliers of properties 1 to 3. Property k of the entry at strain g is
// the sum of six power terms of its first row whose bounds take g.
struct Hdk1Row {
  double lower, upper;
  std::vector<double> terms;  // c1, e1, ..., c6, e6
};
struct Hdk1Entry {
  std::vector<Hdk1Row> tables[4];
  double bmax, gw, lambda;
  double Property(int k, double g) const {
    const std::vector<Hdk1Row>& rows = tables[k - 1];
    const Hdk1Row* row = &rows.back();
    for (const Hdk1Row& r : rows)
      if (g < r.lower || g <= r.upper) {
        row = &r;
        break;
      }
    double sum = 0.0;
    for (size_t m = 0; m + 1 < row->terms.size(); m += 2) sum += row->terms[m] * std::pow(g, row->terms[m + 1]);
    return sum;
  }
};
// Strain-softening stiffness in two rows, a damping share and a component share that grow with the
// strain, a loop shape above 1, a correction above a threshold.
const Hdk1Entry kHdk1 = {{{{0.05, 0.8, {3.0, 0.0, -1.5, 0.5, 0.2, 2.0}}, {0.8, 5.0, {1.9, 0.0, -0.2, 1.0}}},
                          {{0.0, 5.0, {0.12, 0.0, 0.1, 0.7}}},
                          {{0.0, 5.0, {0.45, 0.0, 0.2, 1.0}}},
                          {{0.0, 5.0, {1.4, 0.0, 0.3, 1.0}}}},
                         4.0,
                         0.02,
                         1.5};

// The same with the loop exponent held at a limit below its root, so that branches across zero
// carry their correction term.
Hdk1Entry Capped(Hdk1Entry e) {
  e.bmax = 1.6;
  return e;
}
const Hdk1Entry kHdk1Capped = Capped(kHdk1);

// The input's loop sections holding the entry as number `number`, its stiffness terms in the data's
// force unit of kN.
std::string Hdk1Sections(const Hdk1Entry& e, int number) {
  auto i10 = [](int v) {
    char text[32];
    std::snprintf(text, sizeof text, "%10d", v);
    return std::string(text);
  };
  auto f20 = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%20.10f", v);
    return std::string(text);
  };
  std::string t = "*HDK1     \r\n" + i10(number);
  for (const auto& rows : e.tables) t += i10(static_cast<int>(rows.size()));
  t += i10(3) + "HDK-LAW   \r\n*HDK1Data \r\n";
  auto row = [&](int table, int r, std::vector<double> values) {
    values.resize(20, 0.0);
    t += i10(number) + i10(table) + i10(r);
    for (double v : values) t += f20(v);
    t += "\r\n";
  };
  for (int k = 0; k < 4; ++k)
    for (size_t r = 0; r < e.tables[k].size(); ++r) {
      std::vector<double> values = {e.tables[k][r].lower, e.tables[k][r].upper};
      values.insert(values.end(), e.tables[k][r].terms.begin(), e.tables[k][r].terms.end());
      row(k + 1, static_cast<int>(r) + 1, values);
    }
  row(5, 1, {0.0, e.bmax});
  row(5, 2, {e.gw});
  row(5, 3, {e.lambda});
  return t;
}

struct Device300 {
  Hdk1Entry e;
  double h, A, p3, p4, p5;
  int s = 0, branch = 0, k = 0;
  double xP = 0.0, TP = 0.0, xQ = 0.0, TQ = 0.0, xmax = 0.0, Fmax = 0.0, xmin = 0.0, Fmin = 0.0, xo = 0.0, Fo = 0.0;
  std::vector<std::array<double, 4>> stack;  // level k: xP, TP, xQ, TQ
  Device300(const Hdk1Entry& entry, const std::vector<double>& v, bool tf) : e(entry) {
    if (tf)
      for (Hdk1Row& r : e.tables[0])
        for (size_t m = 0; m < r.terms.size(); m += 2) r.terms[m] /= kGravity;
    h = v[1], A = v[4] * v[2], p3 = v[5], p4 = v[6], p5 = v[7];
  }
  // The exponent b of (1 - exp(-2b)) / b = 1 - g2 pi / 2 / g, by Newton's steps from b = 1.
  double LoopExponent(double g, double g2) const {
    const double c = 1.0 - g2 * M_PI / 2.0 / g;
    double b = 1.0 - (1.0 - std::exp(-2.0) - c) / (3.0 * std::exp(-2.0) - 1.0), before = 1.0;
    if (b > e.bmax) return e.bmax;
    while (std::fabs(b - before) > 1e-5) {
      const double E = std::exp(-2.0 * b);
      const double next = b - ((1.0 - E) / b - c) / ((2.0 * b * E - (1.0 - E)) / (b * b));
      if (next > e.bmax) return e.bmax;
      before = b;
      b = next;
    }
    return b;
  }
  double Stiffness(double x) const { return 0.1 * p3 * e.Property(1, std::fabs(x / h)) * A / h; }
  // The skeleton's second component at x.
  double SkeletonShare(double x) const { return p5 * e.Property(3, std::fabs(x / h)) * Stiffness(x) * x; }
  // The inner branch from (xb, Tb) towards (xa, Ta) at x.
  double Branch(double xamp, double Famp, double xa, double Ta, double xb, double Tb, double x, double* second) const {
    const double xi = x / std::fabs(xamp), xia = xa / std::fabs(xamp), xib = xb / std::fabs(xamp);
    const double ga = std::fabs(xamp / h), ga2 = p4 * e.Property(2, ga), ga3 = p5 * e.Property(3, ga);
    const double ga4 = e.Property(4, ga), ba = LoopExponent(ga3, ga2);
    const double gb = std::fabs(xb / h), gb2 = p4 * e.Property(2, gb), gb3 = p5 * e.Property(3, gb);
    const double bb = LoopExponent(gb3, gb2), L = e.lambda;
    const double w = gb > e.gw ? L * L * (2.0 * gb2 * M_PI / 2.0 / gb3 - ((2.0 / bb) * (std::exp(-2.0 * bb) - 1.0) + 2.0))
                               : 0.0;
    const double F1 = ((x >= 0.0 ? 1.0 : -1.0) * std::pow(std::fabs(xi), ga4) + xi) * (1.0 - ga3) * 0.5 * Famp;
    const double G = ga3 * Famp;
    double F2 = Tb;
    if (x > xb) {
      const double D = 2.0 - 2.0 * std::exp(ba * (xib - xia)), r0 = (Tb - Ta) / (-G * D);
      if (xa * xb > 0.0) {
        F2 = r0 * G * (2.0 - 2.0 * std::exp(-ba * (xi - xib))) + Tb;
      } else {
        // Across zero the branch still ends at its target: a branch that missed it would jump.
        const double D1 = D - w * (xib - xia) * std::exp(L * (xib - xia)), r = (Tb - Ta) / (-G * D1);
        F2 = r * G * ((2.0 - 2.0 * std::exp(-ba * (xi - xib))) + w * (xi - xib) * std::exp(-L * (xi - xib))) + Tb;
      }
    } else if (x < xb) {
      const double D = 2.0 - 2.0 * std::exp(-ba * (xib - xia)), r0 = (Tb - Ta) / (G * D);
      if (xa * xb > 0.0) {
        F2 = Tb - r0 * G * (2.0 - 2.0 * std::exp(ba * (xi - xib)));
      } else {
        const double D1 = D + w * (xib - xia) * std::exp(-L * (xib - xia)), r = (Tb - Ta) / (G * D1);
        F2 = Tb - r * G * ((2.0 - 2.0 * std::exp(ba * (xi - xib))) - w * (xi - xib) * std::exp(L * (xi - xib)));
      }
    }
    if (second) *second = F2;
    return F1 + F2;
  }
  void Level(int level, bool write) {
    if (stack.size() < size_t(level)) stack.resize(size_t(level));
    std::array<double, 4>& r = stack[size_t(level) - 1];
    if (write) {
      r = {xP, TP, xQ, TQ};
    } else {
      xP = r[0], TP = r[1], xQ = r[2], TQ = r[3];
    }
  }
  double operator()(double x) {
    const double xamp = std::max(xmax, -xmin), Famp = std::max(Fmax, -Fmin);
    int reversal = 0;
    if (x < xo) {
      if (s == 1) {
        if (branch == 1) {
          TQ = SkeletonShare(xo), k = 1, xP = -xo, TP = -TQ;
        } else if (branch == 10) {
          Level(k, false);
          Branch(xamp, Famp, xQ, TQ, xP, TP, xo, &TQ);
          ++k;
        }
        reversal = -1, branch = -10, xQ = xo;
      }
      s = -1;
    } else if (x > xo) {
      if (s == -1) {
        if (branch == -1) {
          TP = SkeletonShare(xo), k = 1, xQ = -xo, TQ = -TP;
        } else if (branch == -10) {
          Level(k, false);
          Branch(xamp, Famp, xP, TP, xQ, TQ, xo, &TP);
          ++k;
        }
        reversal = 1, branch = 10, xP = xo;
      }
      s = 1;
    }
    if (reversal != 0) Level(k, true);
    if (branch == 0) branch = s == 1 ? 1 : s == -1 ? -1 : 0;
    double F = 0.0;
    bool done = false;
    if (branch == 10) {
      while (k > 0) {
        Level(k, false);
        if (x < xQ) {
          F = Branch(xamp, Famp, xQ, TQ, xP, TP, x, nullptr), done = true;
          break;
        }
        k -= 2;
      }
      if (!done) branch = 1;
    } else if (branch == -10) {
      while (k > 0) {
        Level(k, false);
        if (x > xP) {
          F = Branch(xamp, Famp, xP, TP, xQ, TQ, x, nullptr), done = true;
          break;
        }
        k -= 2;
      }
      if (!done) branch = -1;
    }
    if (!done) F = Stiffness(x) * x;
    xmax = std::max(xmax, x), Fmax = std::max(Fmax, F), xmin = std::min(xmin, x), Fmin = std::min(Fmin, F);
    xo = x, Fo = F;
    return F;
  }
};
// Typed as: (spare), height, area per unit, entry, count, multipliers of properties 1 to 3.
const std::vector<double> k300 = {1, 8.0, 650.0, 2, 2, 1.2, 0.9, 1.1};
const std::vector<double> k300Capped = {1, 8.0, 650.0, 3, 2, 1.2, 0.9, 1.1};

// The eigen analysis takes a device's secant at the element's design amplitude: given to the
// code-300 cases and to those named so.
constexpr double kDesignAmplitude = 1.6;
std::string CaseSections(const DeviceCase& c, const std::string& element, const std::string& amplitudes) {
  const std::string name = c.name;
  const bool amplitude = c.code == 300 || c.code == 301 || name.find("AtAmplitude") != std::string::npos;
  return (c.code == 300 ? Hdk1Sections(kHdk1, 2) + Hdk1Sections(kHdk1Capped, 3) : std::string()) +
         (amplitude ? amplitudes + "\r\n" + element + "," + Number(kDesignAmplitude) +
                          (amplitudes == "*MuSSInDi" || amplitudes == "*BMSSInDi" ? ",0.0" : "") + "\r\n"
                    : std::string());
}

std::vector<double> Tf(std::vector<double> values, std::initializer_list<size_t> forces) {
  for (size_t k : forces) values[k] /= kGravity;
  return values;
}

// The fifteen parameters of entries 1 and 2 of the viscous inertial devices. Entry 2 has a lighter
// flywheel, a longer and thicker fluid and small constant forces, so that the storey moves; its
// drive shares are none, so that its force does not turn on the sign of an acceleration that the
// printed deformations give only roughly.
const std::vector<double> kRow13001 = {0.01, 0.02, 0.005, 0.04, 0.1, 0.5, 0.004, 0.01, 80000.0, 0.1, 0.05, 1.0, 1.0, 10.0, 1000.0};
const std::vector<double> kRow13001Light = {0.01, 0.02, 0.005, 0.04, 0.1, 5000.0, 0.004, 0.00005, 300000.0, 0.0, 0.0, 1.3, 0.8, 0.005, 0.00002};
// Code 301 reads the same entry from its catalogue file.
std::map<std::string, std::string> CaseCatalogues(const DeviceCase& c) {
  if (c.code == 13001) {
    // Entry 1 of the viscous inertial devices: the fifteen parameters of its law.
    std::string rows;
    for (const auto* entry : {&kRow13001, &kRow13001Light}) {
      rows += entry == &kRow13001 ? "         1" : "         2";
      for (double v : *entry) {
        char text[32];
        std::snprintf(text, sizeof text, "%20.6f", v);
        rows += text;
      }
      rows += entry == &kRow13001 ? "RDT-1     \r\n" : "RDT-2     \r\n";
    }
    return {{"RDT13001.KX5", rows}};
  }
  if (c.code != 301) return {};
  return {{"BSHDRK01.KX5", "C Loop family catalogue of the test\r\n" + Hdk1Sections(kHdk1, 2)}};
}

// Code 3013 typed as: material, area factor 1, thickness, heating, temperature, area factor 2, rate
// switch, amplitude switch, frequency source, period, series switch, support stiffness, angle, area
// factor 3, count. A fractional layer whose stress carries the memory of its whole past, with its
// coefficients shifted by its temperature, a rate stress beside it and a support spring behind it.
struct Device3013 {
  double U, G1, m2, m3, alpha, m5, m6, m7, m8, m9, m10;
  double Aa, t, T0, Kb, cth;
  int heating, rate, amplitude, series;
  int m = 0, step = 1;
  double kappa = 0.0;
  std::vector<double> W;  // the weights of the window, W[k] for k = 1 ... m
  // The layer's state.
  double G, b, c, kr = 0.0, gamma = 0.0, tauf = 0.0, taua = 0.0, tau = 0.0, shift, fastest = 0.0, reference = 0.0, T,
                 gmax = 0.0, Fprev = 0.0, sb = 0.0;
  int flag = 0, rateState = 1;
  bool unsettledBefore = false;
  // Behind a support spring: the share of the spring solved to the last digits, where the layer's
  // and the spring's forces are one, rather than by the device's own iteration to 1 %.
  bool exactSeries = false;
  // (strain, fractional stress), newest first: the wave's first step, at time 0, left the rest.
  std::vector<std::pair<double, double>> window = {{0.0, 0.0}};
  Device3013(const std::vector<double>& v, bool tf) {
    U = tf ? 1.0 / kGravity : 1.0;
    G1 = 3.92 * U, m2 = 0.000056, m3 = 2.1, alpha = 0.558, m5 = 14.1, m6 = 97.3, m7 = 0.124, m8 = -0.182;
    m9 = 0.278 * U, m10 = 187.0 * U;
    const double n = v[14];
    Aa = n * v[1] * v[5] * v[13];
    t = v[2];
    T0 = v[4];
    Kb = n * v[13] * v[11];
    cth = std::cos(v[12] * M_PI / 180.0);
    heating = static_cast<int>(v[3]), rate = static_cast<int>(v[6]), amplitude = static_cast<int>(v[7]);
    series = static_cast<int>(v[10]);
    T = T0;
    shift = Shift(T0);
    const double P = std::pow(shift, alpha);
    G = G1, b = m2 * P, c = m3 * P;
    m = std::min(static_cast<int>(10.0 / kDt) + 1, 5000);
    // Gamma(2 - alpha) by Gauss's product to 10000 factors.
    const double z = 2.0 - alpha;
    double gam = 1.0 / z;
    for (int k = 1; k <= 10000; ++k) gam *= k / (k + z);
    gam *= std::pow(10000.0, z);
    kappa = 1.0 / (std::pow(kDt, alpha) * gam);
    const double beta = 1.0 - alpha;
    W.assign(size_t(m) + 1, 0.0);
    for (int k = 1; k < m; ++k)
      W[size_t(k)] = kappa * (std::pow(k + 1.0, beta) - 2.0 * std::pow(k, beta) + std::pow(k - 1.0, beta));
    W[size_t(m)] = kappa * (std::pow(m - 1.0, beta) - std::pow(m, beta) + beta * std::pow(m, -alpha));
  }
  double Shift(double temperature) const { return std::exp(-m5 * (temperature - 20.0) / (m6 + temperature - 20.0)); }
  // Storage stiffness and damping coefficient at the circular frequency w, at the pre-check's
  // temperature, projected along the element: what the eigen analysis takes.
  std::pair<double, double> AtFrequency(double w) const {
    const double P = std::pow(Shift(T0), alpha), bb = m2 * P, cc = m3 * P;
    const double x = std::pow(w, alpha), y = std::pow(w, 2.0 * alpha), C = std::cos(alpha * M_PI / 2.0),
                 S = std::sin(alpha * M_PI / 2.0);
    const double num = 1.0 + (bb + cc) * x * C + bb * cc * y, D = 1.0 + 2.0 * bb * x * C + bb * bb * y;
    const double K = G1 * num / D * Aa / t / 1000.0, eta = (cc - bb) * x * S / num, Cd = eta * K / w;
    if (series != 1) return {K * cth * cth, Cd * cth * cth};
    const double L = Cd * w, d = (K + Kb) * (K + Kb) + L * L;
    return {Kb * (K * K + K * Kb + L * L) / d * cth * cth, Kb * Kb * Cd / d * cth * cth};
  }
  double operator()(double u) {
    ++step;
    const double beta = 1.0 - alpha;
    double H = 0.0;
    if (step >= 2) {
      auto term = [&](size_t k) { return c * G * window[k - 1].first - b * window[k - 1].second; };
      if (step - 1 <= m) {
        for (int k = 1; k <= step - 2; ++k) H += term(size_t(k)) * W[size_t(k)];
        const double s = step;
        H += term(size_t(step - 1)) * kappa *
             (std::pow(s - 2.0, beta) - std::pow(s - 1.0, beta) + beta * std::pow(s - 1.0, -alpha));
      } else {
        for (int k = 1; k <= m; ++k) H += term(size_t(k)) * W[size_t(k)];
      }
    }
    const double ua = u * cth, FaPrev = Fprev / cth;
    double rv = 0.0;  // the layer's share of a change of the deformation, as the estimate's stiffness has it
    if (series == 1) {
      const double den = b * kappa + 1.0, Kv = ((c * kappa + 1.0) / den * G + kr) * Aa / t;
      const double Ks = 1.0 / (1.0 / Kv + 1.0 / (1000.0 * Kb)), rs = Ks / (1000.0 * Kb);
      rv = Ks / Kv;
      // The spring's force in equilibrium with the layer whose rate slope stays as stored: the
      // previous force (kN) less its share rs, the layer's terms in N over 1000.
      const double Fe = FaPrev - rs * FaPrev + (rv * Aa * (H / den - tauf - kr * gamma) + Ks * ua) / 1000.0;
      sb = Fe / Kb;
    } else {
      sb = 0.0;
    }
    double g = 0.0, tf = 0.0, ta = 0.0, Fa = 0.0, kr1 = kr, fastest1 = fastest, reference1 = reference;
    int flag1 = flag, state1 = rateState;
    // The layer's force with the spring's share sb of the deformation; gives the spring's share
    // that force would stretch it by, less sb.
    auto evaluate = [&](double share) {
      g = (ua - share) / t;
      tf = ((c * kappa + 1.0) * G * g + H) / (b * kappa + 1.0);
      kr1 = kr, fastest1 = fastest, reference1 = reference, flag1 = flag, state1 = rateState, ta = taua;
      if (rate == 0) {
        ta = 0.0;
      } else if (rate == 1) {
        bool reversal = false;
        if (g > gamma) {
          reversal = flag1 == -1;
          flag1 = 1;
        } else if (g < gamma) {
          reversal = flag1 == 1;
          flag1 = -1;
        }
        const double r = shift * (g - gamma) / kDt;
        if (r != 0.0) {
          if (std::fabs(r) >= fastest1) {
            fastest1 = std::fabs(r);
            kr1 = m9 * std::min(std::fabs(std::fabs(r) - reference1), 100.0);
            state1 = 2;
          }
          if (state1 == 1) {
            ta = 0.0;
          } else if (state1 == 2 && !reversal) {
            ta += kr1 * (g - gamma);
          } else if (state1 == 2 && std::fabs(g) > 0.05) {
            reference1 = fastest1, state1 = 1, ta = 0.0;
          }
        }
      }
      Fa = (tf + ta) * Aa / 1000.0;
      return Fa / Kb - share;
    };
    if (exactSeries && series == 1) {
      // The spring and the layer carry one force: the share where the layer's force stretches the
      // spring by that share, bracketed from the estimate and halved to the last digits (the
      // layer's force falls as the spring takes more).
      double low = sb, high = sb, step = std::max(std::fabs(sb), 1e-9);
      for (int k = 0; k < 200 && evaluate(low) < 0.0; ++k) low -= (step *= 2.0);
      step = std::max(std::fabs(sb), 1e-9);
      for (int k = 0; k < 200 && evaluate(high) > 0.0; ++k) high += (step *= 2.0);
      for (int k = 0; k < 200 && high - low > 1e-13 * std::max(std::fabs(low), std::fabs(high)); ++k) {
        const double middle = 0.5 * (low + high);
        (evaluate(middle) > 0.0 ? low : high) = middle;
      }
      sb = 0.5 * (low + high);
      evaluate(sb);
    } else {
      for (int e = 1;; ++e) {
        evaluate(sb);
        if (series != 1 || sb == 0.0 || e >= 51) break;
        const double x = Fa / Kb;
        if (std::fabs(x - sb) / std::fabs(sb) < 0.01) break;
        sb += rv * (x - sb);
      }
    }
    // Behind a support spring with the rate component on, the rate stress drops to 0 where the
    // layer's strain turns; the series iteration settles the strain to 1 % only, so where a step
    // moves it less than that, the turn may fall on this step or its neighbour: not held there.
    const bool unsettled = series == 1 && rate == 1 && std::fabs(g - gamma) < 0.01 * std::fabs(g);
    const bool held = !unsettled && !unsettledBefore;
    unsettledBefore = unsettled;
    window.insert(window.begin(), {g, tf});
    if (window.size() > size_t(m)) window.pop_back();
    const double tau1 = tf + ta, dE = 0.5 * (tau1 + tau) * (g - gamma);
    if (heating == 1) T += dE / m10;
    shift = Shift(T);
    const double P = std::pow(shift, alpha);
    b = m2 * P, c = m3 * P;
    gmax = std::max(gmax, std::fabs(g));
    if (amplitude == 1 && gmax >= 1.0 && T0 > 25.0) {
      c *= 1.0 + m7 * (gmax - 1.0);
      G = G1 * (1.0 + m8 * (gmax - 1.0));
    }
    kr = kr1, fastest = fastest1, reference = reference1, flag = flag1, rateState = state1;
    gamma = g, tauf = tf, taua = ta, tau = tau1;
    Fprev = Fa * cth;
    return held ? Fprev : std::numeric_limits<double>::quiet_NaN();
  }
};
// The pre-check takes 1 for the material, the count and the second and third area factors left 0;
// the switches keep a typed 0 (the desktop writes every field): the rate component and the
// amplitude dependence off, the frequency from the typed period (without a period, the
// structure's first frequency).
std::vector<double> Taken3013(std::vector<double> v) {
  for (size_t k : {0, 5, 13, 14})
    if (v[k] == 0.0) v[k] = 1.0;
  if (v[8] == 0.0 && v[9] == 0.0) v[8] = 1.0;
  return v;
}
const std::vector<double> k3013 = {1, 250.0, 0.5, 0, 22.0, 1.25, 1, 1, 1, 0.8, 0, 40.0, 15.0, 1.6, 2};
const std::vector<double> k3013Heated = {1, 250.0, 0.5, 1, 22.0, 1.25, 1, 1, 2, 0.8, 0, 40.0, 15.0, 1.6, 2};
const std::vector<double> k3013Left = {0, 250.0, 0.5, 0, 22.0, 0.0, 0, 0, 0, 0.8, 0, 40.0, 15.0, 0.0, 0};
const std::vector<double> k3013NoPeriod = {0, 250.0, 0.5, 0, 22.0, 0.0, 0, 0, 0, 0.0, 0, 40.0, 15.0, 0.0, 0};
// Warmer than 25 degrees, so that strains beyond 1 soften the layer (a thicker one, whose strains
// stay where its modulus is positive).
const std::vector<double> k3013Amplitude = {1, 500.0, 1.0, 1, 28.0, 1.25, 1, 1, 1, 0.8, 0, 40.0, 15.0, 1.6, 2};
const std::vector<double> k3013Series = {1, 250.0, 0.5, 0, 22.0, 1.25, 1, 1, 1, 0.8, 1, 40.0, 15.0, 1.6, 2};
// A thinner layer behind a support of a two-hundred-and-sixtieth of its stiffness.
const std::vector<double> k3013SoftSupport = {1, 250.0, 0.25, 0, 22.0, 1.25, 1, 1, 1, 0.8, 1, 0.5, 15.0, 1.6, 2};
// Without the rate component the support spring's force is the layer's at every step.
const std::vector<double> k3013SeriesRateOff = {1, 250.0, 0.5, 0, 22.0, 1.25, 0, 1, 1, 0.8, 1, 40.0, 15.0, 1.6, 2};
// The stiffness and damping coefficient the eigen analysis takes of one storey with the device
// beside its member: at the structure's first circular frequency (a mass of 1), found as the eigen
// analysis finds it, from the member alone to a change below 1e-9.
std::pair<double, double> AtFirstFrequency3013(const std::vector<double>& v, bool tf) {
  // Frequency source 0: at the typed period, whatever the structure's frequency.
  if (Taken3013(v)[8] == 0.0) return Device3013(Taken3013(v), tf).AtFrequency(2.0 * M_PI / v[9]);
  const Device3013 d(Taken3013(v), false);
  double omega = std::sqrt(kMember), before = 0.0;
  while (std::fabs(omega - before) > 1e-9) {
    before = omega;
    omega = std::sqrt(kMember + d.AtFrequency(omega).first);
  }
  return Device3013(Taken3013(v), tf).AtFrequency(omega);
}
Law Law3013(const std::vector<double>& v, bool tf) { return Device3013(Taken3013(v), tf); }
Law Law3013Settled(const std::vector<double>& v) {
  Device3013 d(Taken3013(v), false);
  d.exactSeries = true;
  return d;
}

// Code 3001, catalogue entry 13001 typed as: entry, series switch, series stiffness, temperature,
// force scale, angle, multiplier, count; the entry's fifteen parameters from its catalogue row. A
// viscous force of a shear-thinning fluid that tires with its work, two constant forces ramped in
// by the rate, an inertial force, each shared between the two senses of drive.
struct Device3001 {
  std::array<double, 16> p{};  // p[1] ... p[15]
  double T, Sf, c, Cn, ks;
  bool series;
  // The state: the element's last motion, the inner point behind the spring, the coefficients.
  double up = 0.0, vp = 0.0, ap = 0.0, xsp = 0.0, vsp = 0.0, asp = 0.0, cs = 0.0, ct = 0.0, mass = 0.0, Fv = 0.0,
         E = 0.0, r = 1.0;
  struct Coefficients {
    double secant, tangent, mass, Fv, E, r;
  };
  Device3001(const std::vector<double>& row, const std::vector<double>& v, bool tf) {
    for (size_t k = 0; k < 15; ++k) p[k + 1] = row[k];
    series = v[1] == 1.0;
    T = v[3];
    Sf = v[4] * (tf ? 1.0 / kGravity : 1.0);
    c = std::cos(v[5] * M_PI / 180.0);
    Cn = v[7] * v[6];
    ks = c * v[2] * c * Cn;
    const Coefficients start = At(0.0, 0.1, 0.0, 0.0, 0.0, 0.0, 1.0);
    cs = start.secant * c * c * Cn, ct = start.tangent * c * c * Cn, mass = start.mass * c * c * Cn;
  }
  Coefficients At(double a, double v, double x, double xp, double Fvp, double Ep, double heat) const {
    const double pi2 = 2.0 * M_PI, r4 = p[4] * 0.5, w = r4 * pi2 / p[2], g = p[3] * 0.5 * pi2 / p[2];
    const double e = p[2] / (p[1] * 0.5 * pi2), E2 = 1.0 / e + e;
    const double kA = 1.0 / ((1.0 - p[10] * E2 / (e * p[10] + 1.0)) - g * p[11]);
    const double kB = 1.0 / (p[10] * E2 / (1.0 - e * p[10]) + 1.0 + g * p[11]);
    const double nu = std::pow(1.02, 25.0 - T) * p[9], s1 = std::pow(nu, 0.276) * 0.000472,
                 s2 = std::pow(nu, 0.081) * 0.308;
    const double Rv = std::fabs(w * std::fabs(v) / p[7] * 10.0), A6 = r4 * pi2 * p[6] * 0.01;
    const double fv = w * (nu / (std::pow(Rv, s2) * s1 + 1.0) * 1e-10) * (w * v / p[7] * 10.0) * A6 * heat;
    const double Fa = w * 2.0 * 2.0 * M_PI * r4 * p[14], Fb = (p[8] * 0.5 * pi2 / p[2]) * p[12] * p[13];
    const double ramp = v < -0.1 ? -1.0 : v > 0.1 ? 1.0 : v / 0.1;
    const double m = (pi2 / p[2]) * (pi2 / p[2]) * ((p[5] * p[5] + p[4] * p[4]) * p[15] * 0.125 * 0.0001) * 100.0;
    const double Fi = m * a, Fs = (Fa + Fb) * ramp;
    const double k = Fi * fv >= 0.0 || std::fabs(Fi) <= std::fabs(Fs + fv) ? kA : kB;
    Coefficients out{};
    out.Fv = fv * Sf;
    out.E = (Sf * fv + Fvp) * (x - xp) * 0.5 * 10.0 + Ep;
    const double Ah = ((r4 + p[7]) * (r4 + p[7]) - r4 * r4) * M_PI * p[6] * 0.001;
    const double cnu = nu <= 100000.0   ? 0.011
                       : nu < 500000.0 ? 0.0122 * std::exp(-1.037e-06 * nu)
                                       : 0.0073;
    out.r = std::max(0.7, 1.0 / std::pow(1.0 + cnu * out.E / Ah, 0.394));
    const double c0 = k * heat * w * w * nu * A6 * 1e-09, d4 = s1 * p[7] * std::pow(w / p[7] * 10.0, s2);
    const double D = d4 * std::pow(std::fabs(v), s2) + p[7], Ff = (Fa + Fb) * k / std::max(std::fabs(v), 0.1);
    out.secant = (c0 / D + Ff) * Sf;
    out.tangent = ((c0 * D - c0 * d4 * s2 * std::pow(std::fabs(v), s2)) / (D * D) + (std::fabs(v) <= 0.1 ? Ff : 0.0)) * Sf;
    out.mass = m * Sf;
    return out;
  }
  double operator()(double u) {
    const double v = 2.0 * (u - up) / kDt - vp, a = 2.0 * (v - vp) / kDt - ap;
    double xs = 0.0, vs = 0.0, as = 0.0;
    if (series) {
      const double Keq = 2.0 * mass / kDt + ct, G = (2.0 * Keq / kDt) / ks + 1.0;
      const double Q = (v - vp) * Keq + 2.0 * Keq * vsp;
      const double d = ((Q - (ap - asp) * mass * 2.0) / G) / ks;
      xs = xsp + d;
      vs = 2.0 * d / kDt - vsp;
      as = 4.0 * d / kDt / kDt - 4.0 * vsp / kDt - asp;
    }
    const double ar = c * (a - as), vr = c * (v - vs), xr = c * (u - xs);
    const Coefficients k = At(ar, vr, xr, c * (up - xsp), Fv, E, r);
    const double F = (k.secant * vr + k.mass * ar) * c * Cn;
    cs = k.secant * c * c * Cn, ct = k.tangent * c * c * Cn, mass = k.mass * c * c * Cn;
    Fv = k.Fv, E = k.E, r = k.r;
    up = u, vp = v, ap = a, xsp = xs, vsp = vs, asp = as;
    return F;
  }
};

// Entry 2 typed as: entry, series switch, series stiffness, temperature, force scale, angle,
// multiplier, count. The devices' matrix of the eigenvalue program, which passes no step, holds
// the tangent damping at a rate of 0.1.
const std::vector<double> k13001 = {2, 0, 0.0, 22.0, 3.0, 10.0, 1.5, 2};
const std::vector<double> k13001Cold = {2, 0, 0.0, 10.0, 2.5, 25.0, 1.2, 3};
const std::vector<double> k13001Series = {2, 1, 8000.0, 18.0, 3.0, 10.0, 1.5, 2};
Law Law3001(const std::vector<double>& v, bool tf) { return Device3001(kRow13001Light, v, tf); }

// A device spread over the n shear springs of a multi-shear-spring element moving in X alone: spring
// j at (j - 1) pi / n from X sees the element's deformation along it and gives its force back along
// X. The spread value of each spring: the element's value times `share` (by the sums S1 of the
// springs' sines and S2 of their squared sines) for the values named, the element's value for the
// others.
struct ShearSprings {
  std::vector<Law> springs;
  std::vector<double> c;
  double operator()(double x) {
    double F = 0.0;
    for (size_t j = 0; j < springs.size(); ++j) F += springs[j](x * c[j]) * c[j];
    return F;
  }
};
using Share = std::function<double(double, double)>;
template <class Device>
Law OnShearSprings(int n, const std::vector<double>& v, const std::vector<std::pair<size_t, Share>>& spread) {
  double S1 = 0.0, S2 = 0.0;
  for (int j = 0; j < n; ++j) {
    const double theta = j * M_PI / n;
    S1 += std::sin(theta);
    S2 += std::sin(theta) * std::sin(theta);
  }
  std::vector<double> each = v;
  for (const auto& [k, share] : spread) each[k] = share(S1, S2) * v[k];
  ShearSprings set;
  for (int j = 0; j < n; ++j) {
    set.springs.push_back(Device(each));
    set.c.push_back(std::cos(j * M_PI / n));
  }
  return set;
}
// Code 4005 spreads its lengths and velocities (its first length, linear velocity, divisor and last
// value) by S2 / S1 and its stiffness coefficient, which makes its forces, by 1 / S1: the springs
// together then give the element the device's stiffness and viscous force in any direction, with
// any number of springs. Code 4000 spreads its three coefficients by 1 / S2.
Law Device4005OnSprings(int n, const std::vector<double>& v) {
  const Share length = [](double S1, double S2) { return S2 / S1; };
  return OnShearSprings<Device4005>(n, v,
                                    {{0, length},
                                     {1, [](double S1, double) { return 1.0 / S1; }},
                                     {9, length},
                                     {10, length},
                                     {11, length}});
}
// Code 300 spreads its height as a length (by S2 / S1) and its area per unit as a force (by 1 / S1).
template <bool tf>
struct Device300Entry : Device300 {
  explicit Device300Entry(const std::vector<double>& v) : Device300(kHdk1, v, tf) {}
};
template <bool tf>
Law Device300OnSprings(int n, const std::vector<double>& v) {
  return OnShearSprings<Device300Entry<tf>>(
      n, v, {{1, [](double S1, double S2) { return S2 / S1; }}, {2, [](double S1, double) { return 1.0 / S1; }}});
}
// The secant the eigen analysis takes of the element at the design amplitude in X: every spring's
// skeleton secant at its share of the amplitude, along X.
double Device300OnSpringsAtAmplitude(int n, const std::vector<double>& v) {
  double S1 = 0.0, S2 = 0.0, K = 0.0;
  for (int j = 0; j < n; ++j) {
    S1 += std::sin(j * M_PI / n);
    S2 += std::sin(j * M_PI / n) * std::sin(j * M_PI / n);
  }
  std::vector<double> each = v;
  each[1] *= S2 / S1;
  each[2] /= S1;
  const Device300 spring(kHdk1, each, false);
  for (int j = 0; j < n; ++j) {
    const double c = std::cos(j * M_PI / n);
    K += spring.Stiffness(kDesignAmplitude * c) * c * c;
  }
  return K;
}
struct Device4000Values : Device4000 {
  explicit Device4000Values(const std::vector<double>& v) : Device4000{v[0], v[1]} {}
};
Law Device4000OnSprings(int n, const std::vector<double>& v) {
  const Share stiffness = [](double, double S2) { return 1.0 / S2; };
  return OnShearSprings<Device4000Values>(n, v, {{0, stiffness}, {1, stiffness}, {2, stiffness}});
}

// Code 3011 typed as: variant (3), area per unit, height, area count, temperature, material scale,
// series switch, series stiffness, angle, multiplier, multiplier count. A hysteretic stress of
// Menegotto-Pinto branches that remember their peaks beside a fractional stress over the last 3000
// strains, its viscosity shifted by the strain amplitude reached.
struct Device3011 {
  double unit, P, T, A, h, M, cth, tf, Ks;
  bool series;
  double K1s, K2s, Rs, Fs, K1u, Ru, P1, G0, alpha, C1, C2, C3, C4, P2, beta, aT1;
  int I[11] = {0, 0, 0, 0, -1, 1, 0, 0, 1, 0, 0};  // I[1] ... I[10]
  std::map<int, double> o;                         // the real state by its field number
  std::vector<double> window;                      // the strains, newest first
  int step = 0;
  Device3011(const std::vector<double>& v, bool tfUnits) {
    unit = tfUnits ? 1.0 / kGravity : 1.0;
    P = v[5] * unit;
    T = v[4], A = v[3] * v[1], h = v[2], M = v[10] * v[9], cth = std::cos(v[8] * M_PI / 180.0);
    series = v[6] == 1.0, Ks = v[7];
    K1s = 20.3 * P, K2s = 0.28 * P, Rs = 0.998, Fs = 0.4 * P, K1u = 20.3 * P, Ru = 0.998;
    P1 = 0.0001928 * P, G0 = 902.5, alpha = 0.279, C1 = -15.44, C2 = -195.9, C3 = 14.75, C4 = 6.205;
    P2 = 0.0878 * P, beta = 0.4496;
    tf = 1.0 + (T - 20.0) * -0.02;
    aT1 = std::exp(-((T - 20.0) * C1) / ((C2 + T) - 20.0));
    for (int f : {21, 22, 26, 27, 31, 32, 33, 34, 35, 36, 39, 40, 41, 52, 54, 55, 56, 57, 58, 59, 60, 71, 72, 73, 74})
      o[f] = 0.0;
    o[23] = K1s, o[24] = K2s, o[25] = Rs, o[29] = Fs, o[30] = tf;
    o[37] = -K2s, o[38] = -Fs, o[61] = K2s, o[62] = Fs;
    o[51] = G0 * std::pow(aT1, alpha) * std::pow(aT2(0.5), alpha);
    o[53] = P2 * std::pow(aT1 * aT2(0.5), beta);
    o[63] = Skeleton(0.001) / 0.001;
    // The wave's first step, at time 0, at rest.
    (*this)(0.0);
  }
  double aT2(double m) const { return std::exp(-((m - 1.0) * C3) / ((m + C4) - 1.0)); }
  static double Branch(double K1in, double K2in, double R, double scale, double x0, double F0, double Ft, double x) {
    const double K1 = scale * K1in, K2 = scale * K2in, xr = (Ft - F0) / K1 + x0, d = xr - x0;
    const double xi = d != 0.0 ? std::fabs((x - x0) / d) : 0.0;
    return F0 + (x - x0) * (K2 + (K1 - K2) / std::pow(1.0 + std::pow(xi, R), 1.0 / R));
  }
  double Target(double x) const { return 0.15 * P * std::max(0.0, 1.0 - x / (0.3 * P)); }
  // The second stiffnesses of the branches and the stress that moves the viscosity to its second
  // mode are laws of the stress in data of kN: data of tf take them at the same stress, so that
  // a building answers alike in both.
  double QA(double stress) const {
    const double x = std::min(stress / unit, 0.96 / 0.82);
    return unit * (0.76 - 0.96 * x + 0.41 * x * x);
  }
  double QB(double stress) const {
    const double x = std::min(stress / unit, 0.49 / 0.48);
    return unit * (0.49 - 0.49 * x + 0.24 * x * x);
  }
  double Skeleton(double x) const { return Branch(K1s, K2s, Rs, tf, 0.0, 0.0, Fs, x); }
  double Current(double x) const { return Branch(o.at(23), o.at(24), o.at(25), tf, o.at(26), o.at(27), o.at(29), x); }
  double Hysteresis(double g) {
    const double go = o[21], to = o[22];
    if (g > go) {
      I[2] = I[1] == -1 ? 1 : 0, I[1] = 1;
    } else if (g < go) {
      I[2] = I[1] == 1 ? -1 : 0, I[1] = -1;
    } else {
      I[2] = 0;
    }
    o[30] = tf;
    const double Amp = std::max(-o[33], o[31]);
    if (I[3] != 0 && I[2] != 0) {
      const int s = I[3];
      const double x0 = go, F0 = to, a = std::fabs(F0);
      o[26] = x0, o[27] = F0, o[23] = K1u, o[25] = Ru;
      const bool down = I[2] == -1;
      o[29] = down ? -Target(a) : Target(a);
      // The peak branch of the other side: its start, stress, second stiffness, target and state.
      const int pS = down ? 35 : 39, pF = down ? 36 : 40, pK = down ? 37 : 61, pB = down ? 38 : 62;
      const int saved = down ? I[4] : I[5], sign = down ? -1 : 1;
      auto follow = [&] {
        o[24] = o[pK], o[29] = o[pB];
        if (down && x0 > o[31]) o[29] = -Target(a);
        if (!down && x0 < o[33]) o[29] = Target(a);
        I[3] = saved, I[7] = 1;
      };
      auto set = [&](double K2, int state) { o[24] = K2, I[3] = state, I[7] = 0; };
      // Mirror the strain and the stresses for an upward reversal.
      const int ss = -sign * s;  // the old state as seen going down
      const double X0 = -sign * x0;
      const bool beyond = -sign * F0 < -sign * o[pF];  // F0 < F0p going down, F0 > F0n going up
      auto g = [&] { return Branch(o[23], o[pK], o[25], tf, o[pS], o[pF], o[pB], x0); };
      if (ss == 1) {
        set(QB(a), sign * 4);
      } else if (((ss == 2 || ss == 3) && X0 >= Amp) || ((ss == 4 || ss == 5) && X0 >= 1.05 * Amp)) {
        if (beyond) {
          follow();
        } else {
          set(QA(a), sign * 2);
        }
      } else if (((ss == 4 || ss == 5) && X0 <= Amp) || ((ss == 2 || ss == 3) && X0 <= 0.95 * Amp)) {
        if (beyond && -sign * F0 < -sign * g()) {
          follow();
        } else if (a > 0.0) {
          set(QB(a), sign * 4);
        } else {
          set(QA(a), sign * 2);
        }
      } else {
        const bool off = !beyond || -sign * g() <= -sign * F0;
        if (off) {
          if (a > 0.0) {
            if (ss == 2 || ss == 3) {
              o[24] = (QA(a) - QB(a)) * (std::fabs(x0) / Amp - 0.95) / 0.05 + QB(a), I[3] = sign * 3;
            } else if (ss == 4 || ss == 5) {
              o[24] = (QA(a) - QB(a)) * (std::fabs(x0) / Amp - 1.0) / 0.05 + QB(a), I[3] = sign * 5;
            }
            I[7] = 0;
          } else {
            set(QA(a), sign * 2);
          }
        } else {
          follow();
        }
      }
    }
    if (I[2] != 0) I[6] = 0;
    const double x0 = o[26], F0 = o[27];
    if (x0 > o[31] && F0 > o[36]) o[35] = x0, o[36] = F0, o[37] = o[24], o[38] = o[29], I[4] = I[3];
    if (x0 < o[33] && F0 < o[40]) o[39] = x0, o[40] = F0, o[61] = o[24], o[62] = o[29], I[5] = I[3];
    o[31] = std::max(o[31], x0), o[32] = std::max(o[32], F0), o[33] = std::min(o[33], x0), o[34] = std::min(o[34], F0);
    double tau = 0.0;
    if (I[3] == 0 && std::fabs(g) <= 0.001) {
      tau = Current(0.001) * g / 0.001;
    } else if (I[1] == 1) {
      if (I[3] == 0) I[3] = 1;
      tau = Current(g);
      if (o[39] < o[26] && I[5] >= 2 && I[3] != 1 && I[7] == 0) {
        const double p = Branch(o[23], o[61], o[25], tf, o[39], o[40], o[62], g);
        if (p < tau && to < p) o[24] = o[61], o[29] = o[62], o[26] = o[39], o[27] = o[40], I[3] = I[5], tau = p;
      }
      if (g >= 0.0) {
        const double sk = Skeleton(g);
        if (tau < sk) I[6] = 1;
        if (I[6] == 1 && tau > sk)
          o[23] = K1s, o[24] = K2s, o[25] = Rs, o[26] = 0.0, o[27] = 0.0, o[29] = Fs, I[7] = 1, tau = sk;
      }
    } else if (I[1] == -1) {
      if (I[3] == 0) I[3] = -1;
      tau = Current(g);
      if (o[26] < o[35] && I[4] <= -2 && I[3] != -1 && I[7] == 0) {
        const double p = Branch(o[23], o[37], o[25], tf, o[35], o[36], o[38], g);
        if (p > tau && to > p) o[24] = o[37], o[29] = o[38], o[26] = o[35], o[27] = o[36], I[3] = I[4], tau = p;
      }
      if (g <= 0.0) {
        const double sk = Skeleton(g);
        if (tau > sk) I[6] = 1;
        if (I[6] == 1 && tau < sk)
          o[23] = K1s, o[24] = K2s, o[25] = Rs, o[26] = 0.0, o[27] = 0.0, o[29] = Fs, I[7] = 1, tau = sk;
      }
    }
    return tau;
  }
  double Fractional(double g) {
    const double gp = o[54], v = (g - gp) / kDt;
    const double tauf = v * o[53] + (o[51] / std::pow(kDt, alpha) + 1.0) * P1 * g + o[52];
    int rg = 0, rt = 0;
    if (g > gp) {
      rg = I[9] == -1 ? 1 : 0, I[9] = 1;
    } else if (g < gp) {
      rg = I[9] == 1 ? -1 : 0, I[9] = -1;
    }
    if (tauf > 0.0) {
      rt = I[10] == -1 ? 1 : 0, I[10] = 1;
    } else if (tauf < 0.0) {
      rt = I[10] == 1 ? -1 : 0, I[10] = -1;
    }
    o[57] = std::max(o[57], std::fabs(g)), o[60] = std::min(o[60], g), o[59] = std::max(o[59], g);
    const int mode = I[8];
    const double m = mode == 1 ? 0.5 : mode == 2 ? std::max(0.5, (o[59] - o[60]) * 0.5) : std::max(0.5, (o[71] - o[72]) * 0.5);
    o[51] = G0 * std::pow(aT1, alpha) * std::pow(aT2(m), alpha);
    const int n = std::min(3000, step);
    window.insert(window.begin(), g);
    if (window.size() > size_t(n)) window.resize(size_t(n));
    double w = std::pow(kDt, -alpha), sum = 0.0;
    for (int j = 1; j <= n; ++j) {
      w *= ((j - 1) - alpha) / j;
      sum += w * window[size_t(j - 1)];
    }
    o[52] = P1 * o[51] * sum;
    if (rt != 0) o[74] = gp;
    double r1 = 1.0, r2 = 1.0;
    if (mode != 1) {
      r1 = std::max(0.0, std::fabs(g) / o[58] - 1.0);
      if (o[57] >= 0.2) r1 += (o[57] - 0.2) / 1.8;
      r1 = std::min(r1, 1.0);
      r2 = std::fabs(o[74]) > 0.0 ? std::min(1.0, std::fabs(g / o[74])) : 1.0;
    }
    o[53] = r1 * r2 * P2 * std::pow(aT1 * aT2(m), beta) * std::pow(std::max(std::fabs(v), 1.0), beta - 1.0);
    if (rg != 0) {
      o[56] = gp, o[72] = std::min(o[72], gp), o[71] = std::max(o[71], gp), o[58] = std::max(o[58], std::fabs(gp));
      if (I[8] == 1 && o[73] > 0.1 * unit) I[8] = 2;
      if (I[8] == 2 && (o[59] - o[60]) * 0.5 > 0.5) I[8] = 3;
    }
    o[73] = std::max(o[73], std::fabs(tauf));
    o[54] = g, o[55] = tauf;
    return tauf;
  }
  // The stresses at the strain g from the state as the last step left it; the secant of the
  // hysteretic stress over the step.
  double Stresses(double g) {
    const double th = Hysteresis(g);
    if (g != o[21]) o[63] = (th - o[22]) / (g - o[21]);
    o[21] = g, o[22] = th;
    return th + Fractional(g);
  }
  double operator()(double u) {
    ++step;
    const double ua = cth * u;
    if (!series) return Stresses(ua / h) * A / 10.0 * cth * M;
    // Behind the series spring: a trial force from the step's linearised layer, then passes that
    // move it a step's share towards the layer's force, each from the state as the last step left it.
    const double Ga = o[51], kappa = o[63], eta = o[53];
    const double Kv = ((Ga / std::pow(kDt, alpha) + 1.0) * P1 + kappa + eta / kDt) * A / h / 10.0;
    const double Fr = (o[52] - (kappa + eta / kDt) * o[21]) - o[55];
    const double Keff = 1.0 / (1.0 / Kv + 1.0 / Ks), F0 = o[41];
    double Ft = ((ua - F0 / Ks) + (Fr * A / 10.0) / Kv) * Keff + F0, tau = 0.0;
    const Device3011 saved = *this;
    for (int pass = 1;; ++pass) {
      *this = saved;
      tau = Stresses((ua - Ft / Ks) / h);
      const double F = tau * A / 10.0;
      if (pass > 100 || std::fabs(F - Ft) <= 0.01 * std::fabs(Ft)) {
        Ft = F;
        break;
      }
      Ft += kDt * (F - Ft);
    }
    o[41] = Ft;
    return tau * A / 10.0 * cth * M;
  }
};
const std::vector<double> k3011 = {3, 40.0, 0.8, 2, 24.0, 1.3, 0, 0.0, 12.0, 1.25, 2};
const std::vector<double> k3011Cold = {3, 40.0, 0.8, 3, 12.0, 1.1, 0, 0.0, 20.0, 1.1, 2};
const std::vector<double> k3011Series = {3, 40.0, 0.8, 2, 24.0, 1.3, 1, 90.0, 12.0, 1.25, 2};
// Variant, area, height, area count, scale, multiplier and its count left 0: the pre-check takes 3,
// 3200, 1.6, 1, 1, 1 and 1.
const std::vector<double> k3011Left = {0, 0.0, 0.0, 0, 24.0, 0.0, 0, 0.0, 12.0, 0.0, 0};
const std::vector<double> k3011Taken = {3, 3200.0, 1.6, 1, 24.0, 1.0, 0, 0.0, 12.0, 1.0, 1};

const DeviceCase kCases[] = {
    {"Code91", 91, k91Plain, false, 0.0, [] { return Law(Device91(k91Plain)); }, Device91(k91Plain).Elastic()},
    {"Code91EveryValue", 91, k91Every, false, 0.0, [] { return Law(Device91(k91Every)); }, Device91(k91Every).Elastic()},
    {"Code91InTf", 91, Tf(k91Every, {0, 1, 3, 5, 8}), true, 0.0,
     [] { return Law(Device91(Tf(k91Every, {0, 1, 3, 5, 8}))); }, Device91(k91Every).Elastic()},
    {"Code91AnchorAtYieldInSeries", 91, k91AnchorSeries, false, 0.0, [] { return Law(Device91(k91AnchorSeries)); },
     Device91(k91AnchorSeries).Elastic()},
    {"Code91ValuesLeftZero", 91, k91Left, false, 0.0, [] { return Law(Device91(k91Taken)); },
     Device91(k91Taken).Elastic()},
    {"Code93StrengthLeftZero", 93, {3.5, 0.0}, false, 60.0, [] { return Law(Device92(Code93As92(3.5, 1.96, 60.0, 1.0))); }, (190.5 + 95.3) * 1.96 * 60.0 / 350.0},
    {"Code93StrengthLeftZeroInTf", 93, {3.5, 0.0}, true, 60.0, [] { return Law(Device92(Code93As92(3.5, 1.96, 60.0, 1.0 / kGravity))); }, (190.5 + 95.3) * 1.96 * 60.0 / 350.0},
    {"Code4005ValuesLeftZero", 4005, k4005Left, false, 0.0, [] { return Law(Device4005(k4005Taken)); },
     300.0 * 0.047 / 0.1},
    {"Code5001ValuesLeftZero", 5001, k5001Left, false, 0.0, [] { return Law(Chain5001(k5001Taken)); }, 0.0},
    {"Code92", 92, k92, false, 0.0, [] { return Law(Device92(k92)); }, 200.0},
    {"Code92InTf", 92, Tf(k92, {0, 1, 3, 4, 6}), true, 0.0, [] { return Law(Device92(Tf(k92, {0, 1, 3, 4, 6}))); },
     200.0},
    {"Code92Hardening", 92, k92Hardening, false, 0.0, [] { return Law(Device92(k92Hardening)); }, 195.0},
    {"Code93", 93, {3.5, 120.0}, false, 1.3, [] { return Law(Device92(Code93As92(3.5, 120.0, 1.3, 1.0))); }, (190.5 + 95.3) * 120.0 * 1.3 / 350.0},
    {"Code93InTf", 93, {3.5, 120.0}, true, 1.3, [] { return Law(Device92(Code93As92(3.5, 120.0, 1.3, 1.0 / kGravity))); }, (190.5 + 95.3) * 120.0 * 1.3 / 350.0},
    {"Code4000", 4000, {35.0, 4.0, 60.0}, false, 0.0, [] { return Law(Device4000{35.0, 4.0}); }, 60.0, false, false, 2e-3, false, 4.0},
    {"Code4000InTf", 4000, Tf({35.0, 4.0, 60.0}, {0, 1, 2}), true, 0.0,
     [] { return Law(Device4000{35.0 / kGravity, 4.0 / kGravity}); }, 60.0, false, false, 2e-3, false, 4.0 / kGravity},
    {"Code4005", 4005, k4005, false, 0.0, [] { return Law(Device4005(k4005)); }, k4005Equivalent,
     false, false, 2e-3, false, k4005Velocity},
    {"Code4005InTf", 4005, Tf(k4005, {1}), true, 0.0, [] { return Law(Device4005(Tf(k4005, {1}))); }, k4005Equivalent,
     false, false, 2e-3, false, k4005Velocity / kGravity},
    {"Code5001Support", 5001, k5001Support, false, 0.0, [] { return Law(Chain5001(k5001Support)); }, 0.0,
     false, false, 2e-3, false, Assembly5001(k5001Support)},
    {"Code5001SecondSupport", 5001, k5001Second, false, 0.0, [] { return Law(Chain5001(k5001Second)); }, 0.0},
    {"Code5001BothSupports", 5001, k5001Both, false, 0.0, [] { return Law(Chain5001(k5001Both)); }, 0.0,
     false, false, 2e-3, false, Assembly5001(k5001Both)},
    {"Code5001BilinearDashpot", 5001, k5001Bilinear, false, 0.0, [] { return Law(Chain5001(k5001Bilinear)); }, 0.0},
    {"Code5001PowerDashpot", 5001, k5001Power, false, 0.0, [] { return Law(Chain5001(k5001Power)); }, 0.0},
    {"Code5001PowerDashpotInTf", 5001, Tf(k5001Power, {0, 4, 6, 8, 9}), true, 0.0,
     [] { return Law(Chain5001(Tf(k5001Power, {0, 4, 6, 8, 9}))); }, 0.0},
    {"Code5001SlippingSupport", 5001, k5001Slip, false, 0.0, [] { return Law(Chain5001(k5001Slip)); }, 0.0},
    {"Code5001SlippingSupportInTf", 5001, Tf(k5001Slip, {0, 4, 6, 8, 9}), true, 0.0,
     [] { return Law(Chain5001(Tf(k5001Slip, {0, 4, 6, 8, 9}))); }, 0.0},
    {"Code5002", 5002, k5002Support, false, 0.0, [] { return Law(Chain5002(k5002Support, false).chain); },
     Chain5002(k5002Support, false).K},
    {"Code5002InTf", 5002, Tf(k5002Support, {8, 10}), true, 0.0,
     [] { return Law(Chain5002(Tf(k5002Support, {8, 10}), true).chain); }, Chain5002(k5002Support, false).K},
    {"Code5002SlippingSupport", 5002, k5002Slip, false, 0.0, [] { return Law(Chain5002(k5002Slip, false).chain); },
     Chain5002(k5002Slip, false).K, false, false, 5e-3},
    {"Code5002AtTheFirstFrequency", 5002, k5002Eigen, false, 0.0,
     [] { return Law(Chain5002AtFirstFrequency(k5002Eigen, false).chain); },
     Chain5002AtFirstFrequency(k5002Eigen, false).K},
    {"Code5002Rigid", 5002, k5002Rigid, false, 0.0, [] { return Law(Chain5002(k5002Rigid, false).chain); },
     Chain5002(k5002Rigid, false).K, false, true},
    // Derived supports of two devices on a multiplier, at an angle: the count and the angle once.
    {"Code5001DerivedSupport", 5001, k5001Derived, false, 0.0, [] { return Law(Chain5001(k5001Derived)); }, 0.0},
    {"Code5002DerivedSupport", 5002, k5002Derived, false, 0.0, [] { return Law(Chain5002(k5002Derived, false).chain); },
     Chain5002(k5002Derived, false).K, false, false, 5e-3},
    // In a Y frame.
    {"Code91InY", 91, k91Every, false, 0.0, [] { return Law(Device91(k91Every)); }, Device91(k91Every).Elastic(), false,
     false, 2e-3, true},
    {"Code93InY", 93, {3.5, 120.0}, true, 1.3, [] { return Law(Device92(Code93As92(3.5, 120.0, 1.3, 1.0 / kGravity))); }, (190.5 + 95.3) * 120.0 * 1.3 / 350.0, false, false, 2e-3, true},
    {"Code4005InY", 4005, k4005, false, 0.0, [] { return Law(Device4005(k4005)); }, k4005Equivalent, false, false, 2e-3,
     true},
    {"Code5001InY", 5001, k5001Slip, false, 0.0, [] { return Law(Chain5001(k5001Slip)); }, 0.0, false, false, 2e-3,
     true},
    {"Code5002InY", 5002, k5002Support, false, 0.0, [] { return Law(Chain5002(k5002Support, false).chain); },
     Chain5002(k5002Support, false).K, false, false, 2e-3, true},
    {"Code1031", 1031, k1031, false, 0.0, [] { return Law(Device1031(k1031, false)); }, Device1031(k1031, false).K,
     false, true},
    {"Code1031InTf", 1031, k1031, true, 0.0, [] { return Law(Device1031(k1031, true)); }, Device1031(k1031, false).K,
     false, true},
    {"Code1031InSeries", 1031, k1031Series, false, 0.0, [] { return Device1031Series(k1031Series, false); },
     Device1031SeriesStiffness(k1031Series)},
    {"Code1031InSeriesInTf", 1031, Tf(k1031Series, {8}), true, 0.0,
     [] { return Device1031Series(Tf(k1031Series, {8}), true); }, Device1031SeriesStiffness(k1031Series)},
    // At the structure's first circular frequency.
    {"Code1031AtTheFirstFrequency", 1031, k1031First, false, 0.0,
     [] { return Law(Device1031(k1031First, false, Device1031FirstFrequency(k1031First))); },
     Device1031(k1031First, false, Device1031FirstFrequency(k1031First)).K, false, true},
    {"Code1031AtTheFirstFrequencyInTf", 1031, k1031First, true, 0.0,
     [] { return Law(Device1031(k1031First, true, Device1031FirstFrequency(k1031First))); },
     Device1031(k1031First, false, Device1031FirstFrequency(k1031First)).K, false, true},
    {"Code1031InSeriesAtTheFirstFrequency", 1031, k1031FirstSeries, false, 0.0,
     [] { return Device1031Series(k1031FirstSeries, false, Device1031FirstFrequency(k1031FirstSeries)); },
     Device1031SeriesStiffness(k1031FirstSeries, Device1031FirstFrequency(k1031FirstSeries))},
    {"Code1030", 1030, Pair(70.0, 6.0), false, 0.0, [] { return Law(Kelvin1031{70.0, 6.0}); }, 0.0, false, true},
    {"Code1030RateSwitch", 1030, PairWithReference(70.0, 6.0, 500.0), false, 0.0,
     [] {
       Device5001 chain{500.0, 6.0, 0.0};
       chain.kb = 70.0;
       return Law(chain);
     },
     0.0},
    {"Code2000", 2000, {3, 300.0, 5.0, 150.0, 1.5, 60.0, 12.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, false, 0.0, [] {
       // Three springs, each in series with its dashpot, side by side.
       std::vector<Device5001> terms = {{300.0, 5.0, 0.0}, {150.0, 1.5, 0.0}, {60.0, 12.0, 0.0}};
       return Law([terms](double u) mutable {
         double F = 0.0;
         for (Device5001& t : terms) F += t(u);
         return F;
       });
     },
     0.0},
    {"Code1130", 1130, Pair(400.0, 6.0), false, 0.0, [] { return Law(Device5001{400.0, 6.0, 0.0}); }, 0.0},
    // The step's mean rate for the rate values ("*Modl" 3 = 2).
    {"Code1130MeanRate", 1130, Pair(400.0, 6.0), false, 0.0,
     [] { return Law(MeanRateMaxwell{{{400.0, 6.0}}}); }, 0.0, false, false, 2e-3, false, -1.0, false, true, 0, false,
     2},
    {"Code2000MeanRate", 2000, {3, 300.0, 5.0, 150.0, 1.5, 60.0, 12.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, false, 0.0,
     [] { return Law(MeanRateMaxwell{{{300.0, 5.0}, {150.0, 1.5}, {60.0, 12.0}}}); }, 0.0, false, false, 2e-3, false,
     -1.0, false, true, 0, false, 2},
    {"Code5001Rigid", 5001, k5001Rigid, false, 0.0, [] { return Law(Chain5001(k5001Rigid)); }, 0.0,
     false, true, 2e-3, false, Assembly5001(k5001Rigid)},
    // Code 3012: the structure sees its stiffness at rest, behind its series spring at the
    // structure's first circular frequency (in Y that of the X frame, the lower).
    {"Code3012", 3012, k3012, false, 0.0, [] { return Law(Device3012(k3012, false)); }, Device3012(k3012, false).K0(),
     false, false, 2e-3, false, Device3012(k3012, false).C0()},
    {"Code3012InTf", 3012, k3012, true, 0.0, [] { return Law(Device3012(k3012, true)); },
     Device3012(k3012, false).K0(), false, false, 2e-3, false, Device3012(k3012, true).C0()},
    {"Code3012InSeries", 3012, k3012Series, false, 0.0, [] { return Law(Device3012(k3012Series, false)); },
     Device3012AtFirstFrequency(Device3012(k3012Series, false))},
    {"Code3012InSeriesInTf", 3012, Tf(k3012Series, {7}), true, 0.0,
     [] { return Law(Device3012(Tf(k3012Series, {7}), true)); },
     Device3012AtFirstFrequency(Device3012(k3012Series, false))},
    {"Code3012InSeriesBetweenFloors", 3012, k3012Type1Series, false, 0.0,
     [] { return Law(Device3012(k3012Type1Series, false)); },
     Device3012AtFirstFrequency(Device3012(k3012Type1Series, false), true), true},
    {"Code3012InSeriesInY", 3012, k3012Series, false, 0.0, [] { return Law(Device3012(k3012Series, false)); },
     Device3012(k3012Series, false).AtFrequency(std::sqrt(kMember)), false, false, 2e-3, true},
    // Between two floors.
    {"Code91BetweenFloors", 91, k91Every, false, 0.0, [] { return Law(Device91(k91Every)); }, Device91(k91Every).Elastic(), true},
    {"Code92BetweenFloorsInTf", 92, Tf(k92, {0, 1, 3, 4, 6}), true, 0.0, [] { return Law(Device92(Tf(k92, {0, 1, 3, 4, 6}))); }, 200.0, true},
    {"Code4000BetweenFloors", 4000, {35.0, 4.0, 60.0}, false, 0.0, [] { return Law(Device4000{35.0, 4.0}); }, 60.0, true},
    {"Code4005BetweenFloors", 4005, k4005, false, 0.0, [] { return Law(Device4005(k4005)); }, k4005Equivalent, true},
    {"Code5001BetweenFloors", 5001, k5001Support, false, 0.0, [] { return Law(Chain5001(k5001Support)); }, 0.0, true},
    {"Code5001InTf", 5001, Tf(k5001Both, {0, 4, 6, 8, 9}), true, 0.0, [] { return Law(Chain5001(Tf(k5001Both, {0, 4, 6, 8, 9}))); }, 0.0, false, false, 2e-3, false, Assembly5001(Tf(k5001Both, {0, 4, 6, 8, 9}))},
    {"Code301", 301, k300, false, 0.0, [] { return Law(Device300(kHdk1, k300, false)); }, Device300(kHdk1, k300, false).Stiffness(kDesignAmplitude)},
    {"Code301InTf", 301, k300, true, 0.0, [] { return Law(Device300(kHdk1, k300, true)); }, Device300(kHdk1, k300, false).Stiffness(kDesignAmplitude)},
    // At a design amplitude beyond the first break.
    {"Code91AtAmplitude", 91, k91Every, false, 0.0, [] { return Law(Device91(k91Every)); }, Device91(k91Every).AtAmplitude(kDesignAmplitude)},
    {"Code91AtAmplitudeInY", 91, Tf(k91Every, {0, 1, 3, 5, 8}), true, 0.0, [] { return Law(Device91(Tf(k91Every, {0, 1, 3, 5, 8}))); }, Device91(k91Every).AtAmplitude(kDesignAmplitude), false, false, 2e-3, true},
    {"Code92AtAmplitude", 92, k92, false, 0.0, [] { return Law(Device92(k92)); }, Device92(k92).AtAmplitude(kDesignAmplitude)},
    {"Code92AtAmplitudeBetweenFloorsInTf", 92, Tf(k92, {0, 1, 3, 4, 6}), true, 0.0, [] { return Law(Device92(Tf(k92, {0, 1, 3, 4, 6}))); }, Device92(k92).AtAmplitude(kDesignAmplitude), true},
    // An entry of the input's loop sections.
    {"Code300", 300, k300, false, 0.0, [] { return Law(Device300(kHdk1, k300, false)); }, Device300(kHdk1, k300, false).Stiffness(kDesignAmplitude), false, false, 2e-3, false},
    {"Code300InTf", 300, k300, true, 0.0, [] { return Law(Device300(kHdk1, k300, true)); }, Device300(kHdk1, k300, false).Stiffness(kDesignAmplitude), false, false, 2e-3, false},
    {"Code300BetweenFloors", 300, k300, false, 0.0, [] { return Law(Device300(kHdk1, k300, false)); }, Device300(kHdk1, k300, false).Stiffness(kDesignAmplitude), true, false, 2e-3, false},
    {"Code300CorrectedAcrossZero", 300, k300Capped, false, 0.0, [] { return Law(Device300(kHdk1Capped, k300Capped, false)); }, Device300(kHdk1Capped, k300Capped, false).Stiffness(kDesignAmplitude)},
    {"Code300InY", 300, k300, false, 0.0, [] { return Law(Device300(kHdk1, k300, false)); }, Device300(kHdk1, k300, false).Stiffness(kDesignAmplitude), false, false, 2e-3, true},
    // The fractional layer in more than one setting; its stiffness in the eigen analysis is that
    // at the first frequency, held here only where the storey is the building's one.
    {"Code3013", 3013, k3013, false, 0.0, [] { return Law3013(k3013, false); }, AtFirstFrequency3013(k3013, false).first, false, false, 2e-3, false, AtFirstFrequency3013(k3013, false).second},
    {"Code3013ValuesLeftZero", 3013, k3013Left, false, 0.0, [] { return Law3013(k3013Left, false); }, AtFirstFrequency3013(k3013Left, false).first, false, false, 2e-3, false, AtFirstFrequency3013(k3013Left, false).second},
    {"Code3013FrequencyAndPeriodLeftZero", 3013, k3013NoPeriod, false, 0.0, [] { return Law3013(k3013NoPeriod, false); }, AtFirstFrequency3013(k3013NoPeriod, false).first, false, false, 2e-3, false, AtFirstFrequency3013(k3013NoPeriod, false).second},
    {"Code3013HeatedInTf", 3013, k3013Heated, true, 0.0, [] { return Law3013(k3013Heated, true); }, AtFirstFrequency3013(k3013Heated, false).first, false, false, 2e-3, false, AtFirstFrequency3013(k3013Heated, true).second},
    {"Code3013StrainAmplitude", 3013, k3013Amplitude, false, 0.0, [] { return Law3013(k3013Amplitude, false); }, AtFirstFrequency3013(k3013Amplitude, false).first},
    {"Code3013InSeries", 3013, k3013Series, false, 0.0, [] { return Law3013(k3013Series, false); }, AtFirstFrequency3013(k3013Series, false).first, false, false, 2e-3, false, AtFirstFrequency3013(k3013Series, false).second},
    // Behind its support the layer and the spring carry one force, the device's iteration
    // settling it to 1 %: held against the force solved to the last digits.
    {"Code3013InSeriesSettled", 3013, k3013Series, false, 0.0, [] { return Law3013Settled(k3013Series); }, AtFirstFrequency3013(k3013Series, false).first, false, false, 2e-2},
    {"Code3013OnASoftSupport", 3013, k3013SoftSupport, false, 0.0, [] { return Law3013Settled(k3013SoftSupport); }, AtFirstFrequency3013(k3013SoftSupport, false).first, false, false, 1e-2},
    {"Code3013InSeriesRateOff", 3013, k3013SeriesRateOff, false, 0.0, [] { return Law3013(k3013SeriesRateOff, false); }, AtFirstFrequency3013(k3013SeriesRateOff, false).first, false, false, 2e-3, false, AtFirstFrequency3013(k3013SeriesRateOff, false).second},
    {"Code3013InY", 3013, k3013Heated, false, 0.0, [] { return Law3013(k3013Heated, false); }, -1.0, false, false, 2e-3, true},
    {"Code3013BetweenFloorsInTf", 3013, k3013Amplitude, true, 0.0, [] { return Law3013(k3013Amplitude, true); }, -1.0, true},
    // The viscous inertial device of the catalogue's entry 2, in more than one setting: its
    // rate is the printed deformations' second difference, held to their last digits.
    {"Code13001", 13001, k13001, false, 0.0, [] { return Law3001(k13001, false); }, 0.0, false, true, 5e-3, false, Device3001(kRow13001Light, k13001, false).ct, false, false},
    {"Code13001ColdInTf", 13001, k13001Cold, true, 0.0, [] { return Law3001(k13001Cold, true); }, 0.0, false, true, 5e-3, false, Device3001(kRow13001Light, k13001Cold, true).ct, false, false},
    {"Code13001InSeries", 13001, k13001Series, false, 0.0, [] { return Law3001(k13001Series, false); }, 0.0, false, true, 5e-3, false, -1.0, false, false},
    {"Code13001InY", 13001, k13001, false, 0.0, [] { return Law3001(k13001, false); }, 0.0, false, true, 5e-3, true, -1.0, false, false},
    {"Code13001BetweenFloorsInTf", 13001, k13001Series, true, 0.0, [] { return Law3001(k13001Series, true); }, 0.0, true, true, 5e-3, false, -1.0, false, false},
    // The hysteretic fractional device.
    {"Code3011", 3011, k3011, false, 0.0, [] { return Law(Device3011(k3011, false)); }, 0.0},
    {"Code3011Cold", 3011, k3011Cold, false, 0.0, [] { return Law(Device3011(k3011Cold, false)); }, 0.0},
    {"Code3011InTf", 3011, k3011, true, 0.0, [] { return Law(Device3011(k3011, true)); }, 0.0},
    {"Code3011InSeries", 3011, k3011Series, false, 0.0, [] { return Law(Device3011(k3011Series, false)); }, 0.0},
    {"Code3011InSeriesInTf", 3011, Tf(k3011Series, {7}), true, 0.0, [] { return Law(Device3011(Tf(k3011Series, {7}), true)); }, 0.0},
    {"Code3011InY", 3011, k3011Cold, false, 0.0, [] { return Law(Device3011(k3011Cold, false)); }, 0.0, false, false, 2e-3, true},
    {"Code3011BetweenFloors", 3011, k3011, false, 0.0, [] { return Law(Device3011(k3011, false)); }, 0.0, true},
    {"Code3011OnSwayInTf", 3011, Tf(k3011Series, {7}), true, 0.0, [] { return Law(Device3011(Tf(k3011Series, {7}), true)); }, 0.0, false, false, 2e-3, false, -1.0, true},
    {"Code3011ValuesLeftZero", 3011, k3011Left, false, 0.0, [] { return Law(Device3011(k3011Taken, false)); }, 0.0},
    {"Code3011ColdInTf", 3011, k3011Cold, true, 0.0, [] { return Law(Device3011(k3011Cold, true)); }, 0.0},
    // On a sway spring under the base.
    {"Code91OnSway", 91, k91Every, false, 0.0, [] { return Law(Device91(k91Every)); }, Device91(k91Every).Elastic(), false, false, 2e-3, false, -1.0, true},
    {"Code92OnSwayInTf", 92, Tf(k92, {0, 1, 3, 4, 6}), true, 0.0, [] { return Law(Device92(Tf(k92, {0, 1, 3, 4, 6}))); }, 200.0, false, false, 2e-3, false, -1.0, true},
    {"Code3013OnSway", 3013, k3013Series, false, 0.0, [] { return Law3013(k3013Series, false); }, -1.0, false, false, 2e-3, false, -1.0, true},
    {"Code13001OnSwayInTf", 13001, k13001Series, true, 0.0, [] { return Law3001(k13001Series, true); }, 0.0, false, true, 5e-3, false, -1.0, true, false},
    // On the shear springs of a multi-shear-spring element: the element lends the eigen analysis the
    // device's own values in X.
    {"Code4000OnThreeShearSprings", 4000, {35.0, 4.0, 60.0}, false, 0.0, [] { return Device4000OnSprings(3, {35.0, 4.0, 60.0}); }, 60.0, false, false, 2e-3, false, 4.0, false, true, 3},
    {"Code4005OnThreeShearSprings", 4005, k4005, false, 0.0, [] { return Device4005OnSprings(3, k4005); }, k4005Equivalent, false, false, 2e-3, false, k4005Velocity, false, true, 3},
    {"Code4005OnFourShearSpringsInTf", 4005, Tf(k4005, {1}), true, 0.0, [] { return Device4005OnSprings(4, Tf(k4005, {1})); }, k4005Equivalent, false, false, 2e-3, false, k4005Velocity / kGravity, false, true, 4},
    {"Code300OnThreeShearSprings", 300, k300, false, 0.0, [] { return Device300OnSprings<false>(3, k300); }, Device300OnSpringsAtAmplitude(3, k300), false, false, 2e-3, false, -1.0, false, true, 3},
    {"Code300OnFourShearSpringsInTf", 300, k300, true, 0.0, [] { return Device300OnSprings<true>(4, k300); }, Device300OnSpringsAtAmplitude(4, k300), false, false, 2e-3, false, -1.0, false, true, 4},
    {"Code91AtAmplitudeOnSwayInTf", 91, Tf(k91Every, {0, 1, 3, 5, 8}), true, 0.0, [] { return Law(Device91(Tf(k91Every, {0, 1, 3, 5, 8}))); }, Device91(k91Every).AtAmplitude(kDesignAmplitude), false, false, 2e-3, false, -1.0, true},
    {"Code92AtAmplitudeOnSway", 92, k92, false, 0.0, [] { return Law(Device92(k92)); }, Device92(k92).AtAmplitude(kDesignAmplitude), false, false, 2e-3, false, -1.0, true},
    // On the shear springs of a multi-shear-spring element under the base.
    {"Code4005OnThreeBaseShearSprings", 4005, k4005, false, 0.0, [] { return Device4005OnSprings(3, k4005); }, k4005Equivalent, false, false, 2e-3, false, -1.0, false, true, 3, true},
    {"Code4000OnFourBaseShearSpringsInTf", 4000, Tf({35.0, 4.0, 60.0}, {0, 1, 2}), true, 0.0, [] { return Device4000OnSprings(4, Tf({35.0, 4.0, 60.0}, {0, 1, 2})); }, 60.0, false, false, 2e-3, false, -1.0, false, true, 4, true},
    {"Code300OnThreeBaseShearSprings", 300, k300, false, 0.0, [] { return Device300OnSprings<false>(3, k300); }, Device300OnSpringsAtAmplitude(3, k300), false, false, 2e-3, false, -1.0, false, true, 3, true},
    {"Code4005OnSway", 4005, k4005, false, 0.0, [] { return Law(Device4005(k4005)); }, k4005Equivalent, false, false, 2e-3, false, -1.0, true},
    {"Code5001OnSwayInTf", 5001, Tf(k5001Slip, {0, 4, 6, 8, 9}), true, 0.0, [] { return Law(Chain5001(Tf(k5001Slip, {0, 4, 6, 8, 9}))); }, 0.0, false, false, 2e-3, false, -1.0, true},
    {"Code300OnSway", 300, k300, false, 0.0, [] { return Law(Device300(kHdk1, k300, false)); }, Device300(kHdk1, k300, false).Stiffness(kDesignAmplitude), false, false, 2e-3, false, -1.0, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Typed, DeviceLaws, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// Devices that the shear springs of a multi-shear-spring element cannot carry: of the devices they
// step 4000 and 4005 alone, so any other (the spring sets of codes 1000 to 2099 among them) would run
// as no device at all, the building moving as without it; codes 91 and 92 would stop the response
// program. The pre-check refuses them, on a storey's element and on the base's.
TEST(DevicesOnShearSprings, RefusedWhereTheSpringsCannotCarryThem) {
  const std::vector<std::pair<int, std::vector<double>>> devices = {
      {91, k91Every},
      {93, {3.5, 120.0}},
      {1030, Pair(70.0, 6.0)},
      {1031, k1031},
      {1130, Pair(400.0, 6.0)},
      {2000, {3, 300.0, 5.0, 150.0, 1.5, 60.0, 12.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
      {3011, k3011},
      {3012, k3012},
      {3013, k3013},
      {13001, k13001},
      {5001, k5001Support},
      {5002, k5002Support}};
  for (const auto& [code, values] : devices)
    for (const bool base : {false, true}) {
      SCOPED_TRACE(std::to_string(code) + (base ? " under the base" : " in the storey"));
      DeviceCase c{"Refused", code, values, false, 0.0, nullptr, 0.0};
      c.springs = 3;
      c.base = base;
      chaintest::Chain chain(chaintest::Chain::FromText{}, "device", Building(c));
      for (const auto& [name, content] : CaseCatalogues(c)) testsupport::WriteBytes(chain.solver + "/" + name, content);
      ASSERT_EQ(chain.MakeWave(), 0);
      EXPECT_NE(chain.Run(CHAIN_CAVELL), 0);
      const std::vector<std::string> report = chain.Report();
      const std::string refusal = "restoring-force code without a device model (kind " + std::string(base ? "5" : "4");
      EXPECT_TRUE(std::any_of(report.begin(), report.end(),
                              [&](const std::string& l) { return l.rfind(refusal, 0) == 0; }))
          << (report.empty() ? std::string("no report") : report.front());
      EXPECT_EQ(report.back(), "device.mav -     1 error(s).");
    }
}

// A storey over a base that sways in X on a linear spring and rocks, or turns, or stands on
// vertical springs, or a floor that turns: the second spring of the family (`family`: the keyword's
// prefix) carries definition 1, the first is linear. The response program steps no device on these
// springs: a device there would print no deformation and no force at every step, so the pre-check
// refuses it; a restoring-force model there runs as on any spring.
std::string SpringFamilyBuilding(const std::string& family, const std::string& definition) {
  const bool rock = family == "*Rock", vert = family == "*Vert", bato = family == "*BaTo", flto = family == "*FlTo";
  const std::string keys = flto ? "1,1,2,2" : rock ? "1,2,2"
                                                   : "2,2";
  std::string t;
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Spring family " + family.substr(1), "*Unit", "0", "*Disp",
           flto ? "1,0,1,1,0,0,0,0" : bato ? "1,0,0,1,0,1,0,0"
                                           : "1,0,0,1,0,0,1,0",
           "*Flor", "1", "*Fram", "1,0",
           "*FramMaEl", "1,1,1,1,1", "*Sway", "1,0", "*Rock", rock ? "2,0" : bato || flto ? "0,0"
                                                                                          : "1,0"})
    t += l + "\r\n";
  if (vert) t += "*Vert\r\n2\r\n";
  if (bato) t += "*BaseTors\r\n2\r\n";
  if (flto) t += "*FlorTors\r\n1,1,2\r\n";
  const std::string stiffness = flto   ? "*FlToStif\r\n1,1,1,2,2.0e7\r\n"
                                : bato ? "*BaToStif\r\n1,2,3.0e7\r\n"
                                : vert ? "*RockStif\r\n1,1,1,5.0e7\r\n*VertStif\r\n1,2,4.0e3\r\n"
                                       : "*RockStif\r\n1,1,2,5.0e7\r\n";
  for (const std::string& l : std::initializer_list<std::string>{
           "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0",
           "*Resp", "3,4,0,0,0,0,0,0", "*Modl", "0,0,1,0,0", "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0",
           "*FlorWeig", flto ? "1,1,980.0,980.0,2.0e7" : "1,1,980.0,980.0,0.0", "*BaseWeig",
           bato ? "1470.0,1470.0,3.0e7,0.0,0.0" : "1470.0,1470.0,0.0,3.0e7,0.0", "*FramName", "1,1,1,X1", "*FramModl",
           "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "*FrElData", "1,1,1,1,1,1,-1,1,1", "*FrElStif",
           "1,1,1,1,1,150.0", "*SwayStif", "1,1,1,400.0"})
    t += l + "\r\n";
  t += stiffness;
  for (const std::string& l : std::initializer_list<std::string>{
           family + "Rest", keys + ",1", family + "Step", keys + ",1", "*RestName", "1,1,DEV", "*RestData",
           "1,1," + definition, "*ModeDamp1", "1,3,0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
           "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.01", "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  return t;
}

TEST(DevicesOnSprings, RefusedWhereTheResponseStepsNone) {
  const struct {
    const char* family;
    int kind;
  } families[] = {{"*Rock", 11}, {"*Vert", 15}, {"*BaTo", 9}, {"*FlTo", 8}};
  // A Kelvin pair (a device) and the hyperbolic model of code 20 (no device).
  const std::string device = "1030" + Values(Pair(70.0, 6.0)), model = "20,370.0,55.0";
  for (const auto& f : families) {
    for (const bool isDevice : {true, false}) {
      SCOPED_TRACE(std::string(f.family) + (isDevice ? " with a device" : " with a model"));
      chaintest::Chain chain(chaintest::Chain::FromText{}, "springs",
                             SpringFamilyBuilding(f.family, isDevice ? device : model));
      ASSERT_EQ(chain.MakeWave(), 0);
      const int status = chain.Run(CHAIN_CAVELL);
      const std::vector<std::string> report = chain.Report();
      ASSERT_FALSE(report.empty());
      if (!isDevice) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(report, std::vector<std::string>{"springs.mav -     0 error(s)."});
        continue;
      }
      EXPECT_NE(status, 0);
      const std::string refusal = "restoring-force code without a device model (kind " + std::to_string(f.kind) + ",";
      EXPECT_TRUE(std::any_of(report.begin(), report.end(), [&](const std::string& l) { return l.rfind(refusal, 0) == 0; }))
          << report.front();
      EXPECT_EQ(report.back(), "springs.mav -     1 error(s).");
    }
  }
}

// Devices heated by their own work: thin layers, so that the temperature rises by some degrees
// within the record. The same building in kN and in tf deforms alike and its device carries the
// same forces (in tf the kN ones over g): the heating of a step's work must not depend on the
// force unit. Without the heating the forces differ, so the heating is seen.
struct HeatedDevice {
  const char* name;
  int code;
  std::vector<double> heated, unheated;
};
std::ostream& operator<<(std::ostream& out, const HeatedDevice& d) { return out << d.name; }

class DeviceHeating : public testing::TestWithParam<HeatedDevice> {};

TEST_P(DeviceHeating, HeatsAlikeInKnAndTf) {
  const HeatedDevice& d = GetParam();
  auto run = [&](const std::vector<double>& values, bool tf) {
    const DeviceCase c{d.name, d.code, values, tf, 0.0, nullptr, 0.0, false, false, 2e-3, false, -1.0};
    return RunDevice(Building(c), "El-X0102.csv", CaseCatalogues(c));
  };
  // A device that always heats is held in kN and tf alone.
  const DeviceHistory kn = run(d.heated, false), tf = run(d.heated, true),
                      cold = run(d.unheated.empty() ? d.heated : d.unheated, false);
  ASSERT_GT(kn.u.size(), 300u);
  ASSERT_EQ(tf.u.size(), kn.u.size());
  ASSERT_EQ(cold.u.size(), kn.u.size());
  double largest = 0.0, warmed = 0.0;
  for (size_t i = 0; i < kn.F.size(); ++i) largest = std::max(largest, std::fabs(kn.F[i]));
  ASSERT_GT(largest, 1.0);
  int wrong = 0;
  for (size_t i = 0; i < kn.F.size(); ++i) {
    warmed = std::max(warmed, std::fabs(kn.F[i] - cold.F[i]));
    if ((std::fabs(tf.F[i] * kGravity - kn.F[i]) > 2e-3 * largest || std::fabs(tf.u[i] - kn.u[i]) > 1e-3) &&
        ++wrong <= 5)
      ADD_FAILURE() << "step " << i + 1 << ": in kN " << kn.u[i] << " cm, " << kn.F[i] << " kN; in tf " << tf.u[i]
                    << " cm, " << tf.F[i] * kGravity << " kN";
  }
  EXPECT_EQ(wrong, 0) << "steps whose force in tf is not the one in kN";
  if (!d.unheated.empty()) {
    EXPECT_GT(warmed, 0.01 * largest) << "the heating changes the forces";
  }
}

// Code 1031 typed as above, its temperature mode 1 (heated) or 0; code 3013 with its heating
// switch (the third integer) on or off.
const HeatedDevice kHeated[] = {
    {"Code1031", 1031, {111, 300.0, 0.1875, 1, 24.0, 1, 0.7, 0, 0.0, 1.15, 18.0, 1.5, 2}, {111, 300.0, 0.1875, 0, 24.0, 1, 0.7, 0, 0.0, 1.15, 18.0, 1.5, 2}},
    {"Code3013", 3013, {1, 250.0, 0.25, 1, 20.0, 1.0, 0, 0, 1, 1.0, 0, 0.0, 0.0, 1.0, 1}, {1, 250.0, 0.25, 0, 20.0, 1.0, 0, 0, 1, 1.0, 0, 0.0, 0.0, 1.0, 1}},
    // Catalogue entry 1 of the viscous inertial devices: entry, series switch, series stiffness,
    // temperature, force scale, angle, multiplier, count.
    {"Code13001", 13001, {1, 0, 0.0, 22.0, 3.0, 10.0, 1.5, 2}, {}},
};

INSTANTIATE_TEST_SUITE_P(Typed, DeviceHeating, testing::ValuesIn(kHeated),
                         [](const testing::TestParamInfo<HeatedDevice>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The first circular frequency the response program found in case `wave` (-1: no results).
double ResponseFirstFrequency(const chaintest::Chain& chain, int wave) {
  return chain.WithModelStore([wave](core::CoreState& state, const core::ModelCountTables&) {
    const std::string results =
        core::WorkFilePath(state.slots, core::ResultFileName(wave, core::RESULT_REAL_FILE_PART));
    if (!plat::FileExists(results)) return -1.0;
    state.files.OpenDirect(core::UNIT_RESULT_REAL, results, 8, core::OpenStatus::kOld);
    const double omega = core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, core::TABLE_BUILDING,
                                                   core::FIRST_CIRCULAR_FREQUENCY_FIELD, 1, 0, 0);
    state.files.Close(core::UNIT_RESULT_REAL);
    return omega;
  });
}

// A device behind its series spring, in a building shaken by two cases: El Centro, then the same
// record 1.7 times as strong over 3 s. The eigenvalue program and the response program of each
// case find the first circular frequency where the device's stiffness at it and the structure's
// first mode agree; each case starts the device from rest, so that both follow the law from rest.
TEST(DeviceFrequency, FirstFrequencyOfEveryCaseWithTheDeviceAtIt) {
  struct Case {
    const char* name;
    std::vector<double> values;
    bool tf, between;
  };
  // The values in kN; in tf the series spring's stiffness is typed over g.
  const Case cases[] = {{"type 2 in kN", k3012Series, false, false},
                        {"type 1 between floors in tf", k3012Type1Series, true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<double> typed = k.tf ? Tf(k.values, {7}) : k.values;
    const DeviceCase c{k.name, 3012, typed, k.tf, 0.0, nullptr, 0.0, k.between};
    std::string text = Building(c);
    const std::string wave = "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n", time = "1,0.0,4.0,0.01,1,0.0,4.0,0.01\r\n";
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"*Wave\r\n1\r\n", "*Wave\r\n2\r\n"},
             {"*Case\r\n1,1,1\r\n", "*Case\r\n1,1,2\r\n"},
             {wave, wave + "2,1,ELCENTRO,3,0.0,0.0,0.0,1.7,0.0\r\n"},
             {time, time + "2,0.0,3.0,0.01,1,0.0,3.0,0.01\r\n"},
             {"*CaseWave\r\n1,1,1\r\n", "*CaseWave\r\n1,1,1\r\n1,2,2\r\n"}}) {
      ASSERT_NE(text.find(from), std::string::npos) << from;
      text = testsupport::ReplaceAll(text, from, to);
    }
    chaintest::Chain chain(chaintest::Chain::FromText{}, "device", text);
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
    std::string out;
    ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
    const Device3012 device(typed, k.tf);
    const double omega = Device3012FirstFrequency(Device3012(k.values, false), k.between);
    const chaintest::Chain::Store store = chain.ReadStore();
    EXPECT_NEAR(store.omega1, omega, 1e-5 * omega) << "the eigenvalue program's first circular frequency";
    ASSERT_FALSE(store.periods.empty());
    EXPECT_NEAR(store.periods[0], 2.0 * M_PI / omega, 1e-5 * store.periods[0]);
    for (int w = 1; w <= 2; ++w) {
      SCOPED_TRACE("case " + std::to_string(w));
      EXPECT_NEAR(ResponseFirstFrequency(chain, w), omega, 1e-5 * omega)
          << "the response program's first circular frequency";
      const auto rows = chaintest::HistoryRows(
          chain.data + "/History(" + std::to_string(w) + ")/" + (k.between ? "El-X0103.csv" : "El-X0102.csv"), 1);
      ASSERT_GT(rows.size(), 250u);
      double largest = 0.0;
      for (const auto& row : rows) largest = std::max(largest, std::fabs(row[4]));
      ASSERT_GT(largest, (k.tf ? 1.0 / kGravity : 1.0)) << "the device carries no force";
      EXPECT_EQ(Device3012Mismatches(device, rows, 3, 4), 0) << "steps whose printed force is not the law's from rest";
    }
  }
}

// One storey (a mass of 1 on the member) on a sway base of a mass of 1.5 whose spring is the
// device: only the device holds the base, so the analysis of the structure without it finds no
// frequency. The whole structure's first circular frequency is where the device's stiffness at
// it and the first mode agree; the superstructure on its fixed base does not see the device.
TEST(DeviceFrequency, DeviceOnTheSwaySpringAtTheWholeStructuresFirstFrequency) {
  for (const bool tf : {false, true}) {
    SCOPED_TRACE(tf ? "tf" : "kN");
    const double f = tf ? 1.0 / kGravity : 1.0;
    const std::vector<double> typed = tf ? Tf(k3012Series, {7}) : k3012Series;
    std::string t = chaintest::StoreyControlText("Device on the sway spring", 1, tf);
    t = testsupport::ReplaceAll(t, "*Disp\r\n1,0,0,0,0,0,0,0\r\n", "*Disp\r\n1,0,0,1,0,0,0,0\r\n*Sway\r\n1,0\r\n");
    t = testsupport::ReplaceAll(t, "*FramMaEl\r\n1,1,1,1,1\r\n", "*FramMaEl\r\n1,1,1,1,1\r\n*Rest\r\n1\r\n");
    t += "*Damp\r\n2,0\r\n*Resp\r\n3,4,0,0,0,0,0,0\r\n*Modl\r\n0,0,1,0,0\r\n";
    t += testsupport::ReplaceAll(chaintest::StoreyFrameText(1, Number(980.0 * f)), "*FlorWeig",
                                 "*BaseWeig\r\n" + Number(1470.0 * f) + "\r\n*SwayStif\r\n1,1,1," + Number(400.0 * f) +
                                     "\r\n*SwayRest\r\n1,1,1,1,1.0\r\n*SwayStep\r\n1,1,1,1\r\n*FlorWeig");
    for (const std::string& l : std::initializer_list<std::string>{"*FrElStif", "1,1,1,1,1," + Number(kMember * f), "*RestName", "1,1,DEV", "*RestData",
                                                                   "1,1,3012" + Values(typed), "*ModeDamp1", "1,1,0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
                                                                   "*WaveTime", "1,0.0,2.0,0.01,1,0.0,2.0,0.01", "*CaseWave", "1,1,1"})
      t += l + "\r\n";
    chaintest::Chain chain(chaintest::Chain::FromText{}, "sway", t);
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
    std::string out;
    ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
    const double omega = Device3012FixedPoint(Device3012(k3012Series, false), [](double e) {
      // K = [k, -k; -k, k + e] on the floor and the base, M = diag(1, 1.5).
      const double b = 2.5 * kMember + e;
      return std::sqrt((b - std::sqrt(b * b - 6.0 * kMember * e)) / 3.0);
    });
    const chaintest::Chain::Store store = chain.ReadStore();
    EXPECT_NEAR(store.omega1, omega, 1e-5 * omega) << "the eigenvalue program's first circular frequency";
    ASSERT_EQ(store.allPeriods.size(), 2u);
    EXPECT_NEAR(store.allPeriods[0], 2.0 * M_PI / omega, 1e-5 * store.allPeriods[0]);
    ASSERT_EQ(store.periods.size(), 1u);
    EXPECT_NEAR(store.periods[0], 2.0 * M_PI / std::sqrt(kMember), 1e-5 * store.periods[0]);
    EXPECT_NEAR(ResponseFirstFrequency(chain, 1), omega, 1e-5 * omega)
        << "the response program's first circular frequency";
    // The spring's printed displacement and force (of the data's unit) after the device's law.
    const auto rows = chaintest::HistoryRows(chain.data + "/History(1)/Sw-X01.csv", 1);
    ASSERT_GT(rows.size(), 150u);
    double largest = 0.0;
    for (const auto& row : rows) largest = std::max(largest, std::fabs(row[3]));
    ASSERT_GT(largest, f) << "the device carries no force";
    EXPECT_EQ(Device3012Mismatches(Device3012(typed, tf), rows, 2, 3), 0) << "steps whose printed force is not the law's";
  }
}

// Code 3013 typed as: material, area factor 1, thickness, heating, temperature, area factor 2, rate
// component, amplitude dependence, frequency source, period, series spring, its stiffness per
// unit, angle, area factor 3, count. Its fractional layer at circular frequency w is a storage
// modulus and a loss factor; the stiffness it lends the structure is that of the layer's spring
// and dashpot behind the support spring, along the element.
double Device3013Stiffness(const std::vector<double>& v, double w) {
  const double alpha = 0.558, T = v[4];
  const double aT = std::exp(-14.1 * (T - 20.0) / (97.3 + T - 20.0)), P = std::pow(aT, alpha);
  const double b = 0.000056 * P, c = 2.1 * P, G = 3.92;
  const double x = std::pow(w, alpha), y = std::pow(w, 2.0 * alpha);
  const double C = std::cos(alpha * M_PI / 2.0), S = std::sin(alpha * M_PI / 2.0);
  const double N = 1.0 + (b + c) * x * C + b * c * y, D = 1.0 + 2.0 * b * x * C + b * b * y;
  const double n = v[14], area = n * v[1] * v[5] * v[13];
  const double K = G * N / D * area / v[2] / 1000.0, eta = (c - b) * x * S / N;
  const double cos2 = std::pow(std::cos(v[12] * M_PI / 180.0), 2.0);
  if (v[10] != 1.0) return K * cos2;
  const std::complex<double> z(K, eta * K), kb(n * v[13] * v[11], 0.0);
  return (z * kb / (z + kb)).real() * cos2;
}

// The eigenvalue program and the response program find the first circular frequency where the
// code-3013 device's stiffness there and the storey's frequency agree, whether the device takes
// the frequency passed to it (source 2) or the eigenvalue program's (source 1), in kN and tf.
TEST(DeviceFrequency, Code3013AtTheFirstFrequency) {
  const std::vector<double> kn = {1, 450.0, 0.5, 0, 26.0, 1.3, 0, 0, 2, 0.9, 1, 520.0, 13.0, 1.2, 2};
  double omega = std::sqrt(kMember), before = -1.0;
  while (std::fabs(omega - before) > 1e-9) {
    before = omega;
    omega = std::sqrt(kMember + Device3013Stiffness(kn, omega));
  }
  ASSERT_GT(Device3013Stiffness(kn, omega), 0.2 * kMember) << "a device the frequency shows";
  ASSERT_GT(std::fabs(Device3013Stiffness(kn, omega) - Device3013Stiffness(kn, 2.0 * M_PI / 0.9)), 1.0)
      << "a period that differs from the first frequency's";
  for (const int source : {1, 2})
    for (const bool tf : {false, true}) {
      SCOPED_TRACE(std::string("source ") + std::to_string(source) + (tf ? " in tf" : " in kN"));
      std::vector<double> typed = tf ? Tf(kn, {11}) : kn;
      typed[8] = source;
      const DeviceCase c{"3013", 3013, typed, tf, 0.0, nullptr, 0.0};
      // The first second of the record: the frequency is found on the first step.
      chaintest::Chain chain(chaintest::Chain::FromText{}, "device",
                             testsupport::ReplaceAll(Building(c), "1,0.0,4.0,0.01,1,0.0,4.0,0.01",
                                                     "1,0.0,1.0,0.01,1,0.0,1.0,0.01"));
      ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
      const chaintest::Chain::Store store = chain.ReadStore();
      EXPECT_NEAR(store.omega1, omega, 1e-5 * omega) << "the eigenvalue program's first circular frequency";
      ASSERT_EQ(store.periods.size(), 1u);
      EXPECT_NEAR(store.periods[0], 2.0 * M_PI / omega, 1e-5 * store.periods[0]);
      EXPECT_NEAR(ResponseFirstFrequency(chain, 1), omega, 1e-5 * omega)
          << "the response program's first circular frequency";
    }
}

// Two frequency-dependent devices in one frame of two storeys (masses of 1 on members of
// 150 kN/cm): a code-1031 device at the first frequency from the first floor to the ground and a
// code-3012 device behind its spring between the floors. The first circular frequency is where
// both devices' stiffnesses there and the first mode agree; each device's printed forces follow
// its law at it.
TEST(DeviceFrequency, TwoDevicesInOneFrameAtOneFirstFrequency) {
  const std::string storeys = chaintest::StoreyControlText("Two devices", 2, false);
  std::string t = testsupport::ReplaceAll(storeys, "*FramMaEl\r\n1,1,1,2,2\r\n", "*FramMaEl\r\n1,1,1,2,4\r\n*Rest\r\n2\r\n");
  ASSERT_NE(t, storeys);
  t += "*Damp\r\n2,0\r\n*Resp\r\n3,4,0,0,0,0,0,0\r\n*Modl\r\n0,0,1,0,0\r\n";
  t += chaintest::StoreyFrameText(2, Number(980.0));
  for (const std::string& l : std::initializer_list<std::string>{
           "1,1,1,3,3,2,1,2,1", "1,1,1,4,4,1,-1,1,1", "*FrElStif", chaintest::StoreyElement(1) + "," + Number(kMember),
           chaintest::StoreyElement(2) + "," + Number(kMember), "*FrElRest", "1,1,1,3,3,1", "1,1,1,4,4,2",
           "*RestName", "1,1,MAT", "2,2,VED", "*RestData", "1,1,3012" + Values(k3012Type1Series),
           "2,2,1031" + Values(k1031First), "*FrElStep", "1,1,1,3,4,1", "*ModeDamp1", "1,2,0.02", "*WaveData",
           "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.01", "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  chaintest::Chain chain(chaintest::Chain::FromText{}, "two", t);
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  const Device3012 device(k3012Type1Series, false);
  // K = [2k + a + b, -k - b; -k - b, k + b] with a the lower device's stiffness, b the upper one's.
  auto first = [&](double w) {
    const double a = Device1031(k1031First, false, w).K, b = device.AtFrequency(w), k = kMember;
    const double k11 = 2.0 * k + a + b, k22 = k + b, k12 = -k - b;
    const double trace = k11 + k22, det = k11 * k22 - k12 * k12;
    return std::sqrt(0.5 * (trace - std::sqrt(trace * trace - 4.0 * det)));
  };
  double omega = first(std::sqrt(kMember)), before = -1.0;
  while (std::fabs(omega - before) > 1e-9) {
    before = omega;
    omega = first(omega);
  }
  const chaintest::Chain::Store store = chain.ReadStore();
  EXPECT_NEAR(store.omega1, omega, 1e-5 * omega) << "the eigenvalue program's first circular frequency";
  ASSERT_EQ(store.periods.size(), 2u);
  EXPECT_NEAR(store.periods[0], 2.0 * M_PI / omega, 1e-5 * store.periods[0]);
  EXPECT_NEAR(ResponseFirstFrequency(chain, 1), omega, 1e-5 * omega)
      << "the response program's first circular frequency";
  struct Printed {
    const char* table;
    Law law;
    bool paired;
  };
  for (Printed p : {Printed{"El-X0103.csv", Law(Device3012(k3012Type1Series, false)), false},
                    Printed{"El-X0104.csv", Law(Device1031(k1031First, false, omega)), true}}) {
    SCOPED_TRACE(p.table);
    const auto rows = chaintest::HistoryRows(chain.data + "/History(1)/" + p.table, 1);
    ASSERT_GT(rows.size(), 300u);
    double largest = 0.0, before = 0.0;
    for (const auto& row : rows) largest = std::max(largest, std::fabs(row[4]));
    ASSERT_GT(largest, 1.0) << "the device carries no force";
    int wrong = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const double expected = p.law(rows[i][3]);
      const double printed = p.paired && i > 0 ? 0.5 * (rows[i][4] + rows[i - 1][4]) : rows[i][4];
      const double held = p.paired && i > 0 ? 0.5 * (expected + before) : expected;
      before = expected;
      if (std::fabs(printed - held) > 2e-3 * largest && ++wrong <= 5)
        ADD_FAILURE() << "step " << i + 1 << " at " << rows[i][3] << ": printed " << printed << ", the law gives "
                      << held;
    }
    EXPECT_EQ(wrong, 0) << "steps whose printed force is not the law's";
  }
}

// A code-4000 device on a multi-shear-spring element of six springs under one floor of a mass of 1
// that moves in X and Y, with no other stiffness: the structure's stiffness is the device's typed
// eigen stiffness, in X and in Y, in the eigenvalue program and in the response program alike.
TEST(DeviceFrequency, Code4000OnAMultiShearSpringElement) {
  for (const bool tf : {false, true}) {
    SCOPED_TRACE(tf ? "tf" : "kN");
    const double f = tf ? 1.0 / kGravity : 1.0, stiffness = 60.0;
    std::string t;
    for (const std::string& l : std::initializer_list<std::string>{
             "*Titl", "1,Device on multi-shear springs", "*Unit", tf ? "1" : "0", "*Disp", "1,1,0,0,0,0,0,0",
             "*Flor", "1", "*MuSS", "1", "*MuSSShSp", "1,1,6", "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case",
             "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*Modl", "0,0,1,0,0",
             "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorWeig",
             "1,1," + Number(980.0 * f) + "," + Number(980.0 * f) + ",0.0", "*MuSSData", "1,1,1,0,1,2", "*MuSSCord",
             "1,1,0.0,0,0,0.0,0.0", "*MuSSType", "1,1,0,0", "*MuSSStif", "1,1,0.0", "*MuSSRest", "1,1,1",
             "*RestName", "1,1,DEV", "*RestData",
             "1,1,4000," + Number(35.0 * f) + "," + Number(4.0 * f) + "," + Number(stiffness * f), "*ModeDamp1",
             "1,1,0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,1.0,0.01,1,0.0,1.0,0.01",
             "*CaseWave", "1,1,1"})
      t += l + "\r\n";
    chaintest::Chain chain(chaintest::Chain::FromText{}, "mss", t);
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
    const chaintest::Chain::Store store = chain.ReadStore();
    const double omega = std::sqrt(stiffness);
    EXPECT_NEAR(store.omega1, omega, 1e-6 * omega) << "the eigenvalue program's first circular frequency";
    ASSERT_EQ(store.periods.size(), 2u);
    for (double T : store.periods) EXPECT_NEAR(T, 2.0 * M_PI / omega, 1e-6 * T);
    EXPECT_NEAR(ResponseFirstFrequency(chain, 1), omega, 1e-6 * omega)
        << "the response program's first circular frequency";
  }
}

// One storey (a mass of 1 on its member) with a code-3012 device behind its spring and a code-1031
// device at the first frequency beside the member. The code-1031 device asks for a rebuild on
// every step; with the frequency analysis redone on every rebuild (as a code-1032 device elsewhere
// would have the pre-check ask) the first circular frequency follows the code-3012 device's
// tangent stiffness and damping of the step before, and the code-1031 device takes its stiffness
// and damping at the frequency of its step. Done on the first step only, the frequency is that of
// the devices at rest throughout.
TEST(DeviceFrequency, RedoneOnEveryRebuildWhenAsked) {
  std::string t = chaintest::StoreyControlText("Frequency on every rebuild", 1, false);
  t = testsupport::ReplaceAll(t, "*FramMaEl\r\n1,1,1,1,1\r\n", "*FramMaEl\r\n1,1,1,1,3\r\n*Rest\r\n2\r\n");
  t += "*Damp\r\n2,0\r\n*Resp\r\n3,4,0,0,0,0,0,0\r\n*Modl\r\n0,0,1,0,0\r\n";
  t += chaintest::StoreyFrameText(1, Number(980.0));
  for (const std::string& l : std::initializer_list<std::string>{
           "1,1,1,2,2,1,-1,1,1", "1,1,1,3,3,1,-1,1,1", "*FrElStif", chaintest::StoreyElement(1) + "," + Number(kMember),
           "*FrElRest", "1,1,1,2,2,1", "1,1,1,3,3,2", "*RestName", "1,1,MAT", "2,2,VED", "*RestData",
           "1,1,3012" + Values(k3012Series), "2,2,1031" + Values(k1031First), "*FrElStep", "1,1,1,2,3,1",
           "*ModeDamp1", "1,1,0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
           "1,0.0,3.0,0.01,1,0.0,3.0,0.01", "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  for (const int rule : {1, 2}) {
    SCOPED_TRACE("word 36 = " + std::to_string(rule));
    chaintest::Chain chain(chaintest::Chain::FromText{}, "rebuilt", t);
    ASSERT_EQ(chain.MakeWave(), 0);
    std::string out;
    ASSERT_EQ(chain.Run(CHAIN_CAVELL, "", &out), 0) << out;
    const int raised = chain.WithModelStore([rule](core::CoreState& state, const core::ModelCountTables&) {
      const int level = core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, 36, 1, 1, 1);
      core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, 36, 1, 1, 1,
                                static_cast<int16_t>(rule));
      return level;
    });
    EXPECT_EQ(raised, 1) << "the devices raise the level to 1";
    ASSERT_EQ(chain.Run(CHAIN_MODRIN, "", &out), 0) << out;
    ASSERT_EQ(chain.Run(CHAIN_TARROW, "", &out), 0) << out;
    ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
    const auto material = chaintest::HistoryRows(chain.data + "/History(1)/El-X0102.csv", 1);
    const auto viscoelastic = chaintest::HistoryRows(chain.data + "/History(1)/El-X0103.csv", 1);
    ASSERT_GT(material.size(), 250u);
    ASSERT_EQ(viscoelastic.size(), material.size());
    // The two laws side by side; the frequency of each step from the code-3012 device as the step
    // before left it.
    Device3012 series(k3012Series, false);
    auto frequency = [&](const Device3012& d) {
      double omega = std::sqrt(kMember), before = -1.0;
      while (std::fabs(omega - before) > 1e-9) {
        before = omega;
        omega = std::sqrt(kMember + Device1031(k1031First, false, omega).K + d.AtFrequency(omega));
      }
      return omega;
    };
    const double atRest = frequency(series);
    double omega = atRest, u0 = 0.0, v0 = 0.0, largest3012 = 0.0, largest1031 = 0.0;
    for (size_t i = 0; i < material.size(); ++i) {
      largest3012 = std::max(largest3012, std::fabs(material[i][4]));
      largest1031 = std::max(largest1031, std::fabs(viscoelastic[i][4]));
    }
    // The code-3012 law along the printed deformations, the frequency of each step (from the
    // device as the step before left it) and the steps where the second part's strain passes its
    // bound: its stress jumps there, and a strain that lies at the bound within the rounding of
    // the printed deformation may land on either side, in this step or the next.
    const size_t n = material.size();
    std::vector<double> law3012(n), omegas(n);
    std::vector<bool> crossing(n + 1, false);
    for (size_t i = 0; i < n; ++i) {
      if (rule == 2) omega = frequency(series);
      omegas[i] = omega;
      const int before = series.b2;
      law3012[i] = series(material[i][3]);
      crossing[i] = before == 10 && series.b2 != 10;
    }
    int wrong = 0, crossings = 0;
    for (size_t i = 0; i < n; ++i) {
      const bool nearCrossing = crossing[i] || crossing[i + 1] || (i > 0 && crossing[i - 1]);
      if (std::fabs(material[i][4] - law3012[i]) > 2e-3 * largest3012 && (!nearCrossing || ++crossings > 2) &&
          ++wrong <= 5)
        ADD_FAILURE() << "step " << i + 1 << ": code 3012 printed " << material[i][4] << ", its law " << law3012[i];
      const Kelvin1031 pair = Device1031(k1031First, false, omegas[i]);
      const double u = viscoelastic[i][3], v = 2.0 * (u - u0) / kDt - v0;
      u0 = u, v0 = v;
      const double F1031 = pair.K * u + pair.C * v;
      // The velocity from printed deformations carries their rounding: held to a looser bound.
      if (std::fabs(viscoelastic[i][4] - F1031) > 1e-2 * largest1031 && ++wrong <= 5)
        ADD_FAILURE() << "step " << i + 1 << ": code 1031 printed " << viscoelastic[i][4] << ", its law at "
                      << omegas[i] << " rad/s " << F1031;
    }
    EXPECT_EQ(wrong, 0) << "steps whose printed forces are not the laws'";
    if (rule == 2) {
      const auto [low, high] = std::minmax_element(omegas.begin(), omegas.end());
      EXPECT_GT(*high - *low, 1e-3 * atRest) << "the devices' tangents move the frequency";
    }
    EXPECT_NEAR(chain.ReadStore().omega1, atRest, 1e-5 * atRest) << "the eigenvalue program's, at rest";
    EXPECT_NEAR(ResponseFirstFrequency(chain, 1), omega, 1e-5 * omega) << "the frequency of the last step";
  }
}

// One floor of a mass of 1 on a multi-shear-spring element of 150 kN/cm (in X and Y) over a base of
// a mass of 1.5 that stands on a base multi-shear-spring element whose only stiffness is a
// code-4000 device's typed eigen stiffness: the whole structure's first circular frequency in X
// and Y holds the device at the base.
TEST(DeviceFrequency, Code4000OnTheBaseMultiShearSpringElement) {
  const double stiffness = 60.0;
  std::string t;
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Device under the base", "*Unit", "0", "*Disp", "1,1,0,1,1,0,0,0", "*Flor", "1", "*MuSS", "1",
           "*MuSSShSp", "1,1,6", "*BaseMuSS", "1", "*BMSSShSp", "1,1,6", "*Rest", "1", "*Wave", "1", "*Grop", "1",
           "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*Modl",
           "0,0,1,0,0", "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*BaseWeig", "1470.0,1470.0,0.0,0.0,0.0",
           "*FlorWeig", "1,1,980.0,980.0,0.0", "*MuSSData", "1,1,1,0,1,2", "*MuSSCord", "1,1,0.0,0,0,0.0,0.0",
           "*MuSSType", "1,1,0,0", "*MuSSStif", "1,1," + Number(kMember), "*BMSSCord", "1,1,0.0,0,0,0.0,0.0",
           "*BMSSType", "1,1,0,0", "*BMSSStif", "1,1,0.0", "*BMSSRest", "1,1,1", "*RestName", "1,1,DEV",
           "*RestData", "1,1,4000,35.0,4.0," + Number(stiffness), "*ModeDamp1", "1,2,0.02", "*WaveData",
           "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,1.0,0.01,1,0.0,1.0,0.01", "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  chaintest::Chain chain(chaintest::Chain::FromText{}, "bmss", t);
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const chaintest::Chain::Store store = chain.ReadStore();
  // K = [k, -k; -k, k + e] on the floor and the base, M = diag(1, 1.5), in X and in Y.
  const double b = 2.5 * kMember + stiffness;
  const double omega = std::sqrt((b - std::sqrt(b * b - 6.0 * kMember * stiffness)) / 3.0);
  const double second = std::sqrt((b + std::sqrt(b * b - 6.0 * kMember * stiffness)) / 3.0);
  EXPECT_NEAR(store.omega1, omega, 1e-6 * omega) << "the eigenvalue program's first circular frequency";
  ASSERT_EQ(store.allPeriods.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const double T = 2.0 * M_PI / (i < 2 ? omega : second);
    EXPECT_NEAR(store.allPeriods[i], T, 1e-6 * T) << "mode " << i + 1;
  }
  EXPECT_NEAR(ResponseFirstFrequency(chain, 1), omega, 1e-6 * omega)
      << "the response program's first circular frequency";
}

// Two X frames over one floor (a mass of 1), each a member of 75 kN/cm and a code-3012 device
// behind its spring, the devices' values each their own: the first circular frequency holds both
// frames' devices at it, and each device prints the forces of its own law.
TEST(DeviceFrequency, DevicesOfTwoFramesAtOneFirstFrequency) {
  std::string t;
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Two frames", "*Unit", "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "1", "*Fram", "2,0",
           "*FramMaEl", "1,1,2,1,2", "*Rest", "2", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0",
           "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*Modl", "0,0,1,0,0", "*FlorName", "1,1,RF",
           "*FlorHeig", "1,1,1,350.0", "*FlorWeig", "1,1,980.0,980.0,0.0", "*FramName", "1,1,1,X1", "1,2,2,X2",
           "*FramModl", "1,1,2,0,0", "*FrMaData", "1,1,2,1,1,1", "*FrElData", "1,1,2,1,1,1,-1,1,1",
           "1,1,2,2,2,1,-1,1,1", "*FrElStif", "1,1,2,1,1," + Number(kMember / 2.0), "*FrElRest", "1,1,1,2,2,1",
           "1,2,2,2,2,2", "*RestName", "1,1,MA2", "2,2,MA1", "*RestData", "1,1,3012" + Values(k3012Series),
           "2,2,3012" + Values(k3012Type1Series), "*FrElStep", "1,1,2,2,2,1", "*ModeDamp1", "1,1,0.02",
           "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,3.0,0.01,1,0.0,3.0,0.01",
           "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  chaintest::Chain chain(chaintest::Chain::FromText{}, "frames", t);
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  const Device3012 first(k3012Series, false), second(k3012Type1Series, false);
  double omega = std::sqrt(kMember), before = -1.0;
  while (std::fabs(omega - before) > 1e-9) {
    before = omega;
    omega = std::sqrt(kMember + first.AtFrequency(omega) + second.AtFrequency(omega));
  }
  const chaintest::Chain::Store store = chain.ReadStore();
  EXPECT_NEAR(store.omega1, omega, 1e-5 * omega) << "the eigenvalue program's first circular frequency";
  ASSERT_EQ(store.periods.size(), 1u);
  EXPECT_NEAR(store.periods[0], 2.0 * M_PI / omega, 1e-5 * store.periods[0]);
  EXPECT_NEAR(ResponseFirstFrequency(chain, 1), omega, 1e-5 * omega)
      << "the response program's first circular frequency";
  for (const auto& [table, values] : {std::pair{"El-X0102.csv", k3012Series}, {"El-X0202.csv", k3012Type1Series}}) {
    SCOPED_TRACE(table);
    const auto rows = chaintest::HistoryRows(chain.data + "/History(1)/" + table, 1);
    ASSERT_GT(rows.size(), 250u);
    double largest = 0.0;
    for (const auto& row : rows) largest = std::max(largest, std::fabs(row[4]));
    ASSERT_GT(largest, 1.0) << "the device carries no force";
    EXPECT_EQ(Device3012Mismatches(Device3012(values, false), rows, 3, 4), 0)
        << "steps whose printed force is not the law's";
  }
}

}  // namespace
