/*
 * Computes the force of a damper that adds a viscous force, two friction forces and an inertia
 * force, with an optional spring in series. Initialisation leaves starting coefficients in the
 * model or in the result store, and the stiffness routine turns them into an equivalent stiffness.
 * The step update uses the last step's coefficients to find the spring's share of the motion, then
 * evaluates the law and stores new coefficients for the next step. Initialisation must therefore
 * come before the first update.
 */
#include "devices/Device3001.h"

#include <algorithm>
#include <cmath>

#include "DeviceRecordIO.h"

namespace devices {

using namespace io;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

bool Served(int kind) {
  return kind == core::TABLE_FLTO || kind == core::TABLE_BATO || kind == core::TABLE_SWAY ||
         kind == core::TABLE_ROCK || kind == core::TABLE_FREL || kind == core::TABLE_VERT;
}

struct Element {
  int series = 0;
  double c = 1.0, Cn = 0.0, ks = 0.0;
  Device3001Parameters prm;
};

Element Read(core::CoreState& s, const ElementAddress& e, int unitFlag) {
  Element el;
  el.series = ModelShort(s, e, 23);
  const double Nc = ModelShort(s, e, 24);
  for (int i = 1; i <= 15; ++i) el.prm.p[i] = ModelReal(s, e, i);
  el.prm.T = ModelReal(s, e, 42);
  el.prm.Sf = ModelReal(s, e, 43) * DeviceUnitFactor(unitFlag);
  el.c = std::cos(ModelReal(s, e, 44) * kPi / 180.0);
  el.Cn = Nc * ModelReal(s, e, 45);
  // Already projected on the element's direction and multiplied by Cn, like the stored
  // coefficients, so ratios between them need no further factor.
  el.ks = el.c * ModelReal(s, e, 41) * el.c * el.Cn;
  return el;
}

// Spreads the sign change of a friction force over velocities from -0.1 to 0.1, so that it doesn't
// jump at a reversal: F = 20 at v = 0.05 gives 10.
double Ramp(double F, double v) {
  if (v < -0.1) return -F;
  if (v > 0.1) return F;
  return F * v / 0.1;
}

}  // namespace

bool SetDevice3001FromCatalogue(RestoringForceRecord& r, const core::NumberedCatalogueTable& catalogue) {
  // Taken before the fills, which wipe the slot it comes from. If no row matches, the record stays
  // all zero.
  const int wanted = r.integers[1];
  r.integers.fill(0);
  r.reals.fill(0.0);
  // Unused rows hold number 0; a request for 0 must not pick one of them up.
  if (wanted <= 0) return false;
  for (int row = 1; row <= core::NUMBERED_CATALOGUE_ROWS; ++row) {
    if (catalogue.Integer(row, 1) != wanted) continue;
    r.integers[0] = 3001;
    for (int k = 1; k <= 15; ++k) r.reals[static_cast<size_t>(k - 1)] = catalogue.Value(row, k);
    return true;
  }
  return false;
}

// Returns an empty text for a usable record. The values tested for zero are divisors in the law or
// in the series spring formulas.
std::string CheckDevice3001Record(core::CoreState& s, const ElementAddress& e) {
  const Element el = Read(s, e, 0);
  const std::string head = "粘性慣性ダンパー(3001)の";
  if (el.series != 0 && el.series != 1) return head + "直列ばね指定 " + std::to_string(el.series) + " は 0 か 1 です";
  if (el.prm.p[1] == 0.0 || el.prm.p[2] == 0.0 || el.prm.p[7] == 0.0) return head + "諸元 1, 2, 7 に 0 は指定できません";
  const double r4 = el.prm.p[4] * 0.5;
  if (((r4 + el.prm.p[7]) * (r4 + el.prm.p[7]) - r4 * r4) * el.prm.p[6] == 0.0) return head + "発熱面積が 0 です";
  if (el.series == 1 && el.ks == 0.0) return head + "直列ばね剛性が 0 です";
  return "";
}

// Evaluates the law along the damper's own axis. Fvp and Ep are the viscous force and energy of
// the last step, r is the heating factor that scales the viscous force, and xp is the last
// relative displacement.
Device3001Result Device3001Coefficients(const Device3001Parameters& prm, double xp, double Fvp, double Ep, double r,
                                        double a, double v, double x) {
  const double* p = prm.p;
  Device3001Result out;
  const double r4 = p[4] * 0.5;
  const double w = r4 * kTwoPi / p[2];
  const double g = p[3] * 0.5 * kTwoPi / p[2];
  const double e = p[2] / (p[1] * 0.5 * kTwoPi);
  const double E2 = 1.0 / e + e;
  const double kA = 1.0 / ((1.0 - p[10] * E2 / (e * p[10] + 1.0)) - g * p[11]);
  const double kB = 1.0 / (p[10] * E2 / (1.0 - e * p[10]) + 1.0 + g * p[11]);
  // Equals p[9] at T = 25 and grows as it gets colder: T = 15 gives 1.02^10, about 1.22 times
  // p[9].
  const double nu = std::pow(1.02, 25.0 - prm.T) * p[9];
  const double s1 = std::pow(nu, 0.276) * 0.000472, s2 = std::pow(nu, 0.081) * 0.308;
  const double Rv = std::fabs(w * std::fabs(v) / p[7] * 10.0);
  const double A6 = r4 * kTwoPi * p[6] * 0.01;
  const double Fv = w * (nu / (std::pow(Rv, s2) * s1 + 1.0) * 1e-10) * (w * v / p[7] * 10.0) * A6 * r;
  const double Fa = w * 2.0 * 2.0 * kPi * r4 * p[14];
  const double Fb = (p[8] * 0.5 * kTwoPi / p[2]) * p[12] * p[13];
  const double FaR = Ramp(Fa, v), FbR = Ramp(Fb, v);
  const double m = (kTwoPi / p[2]) * (kTwoPi / p[2]) * ((p[5] * p[5] + p[4] * p[4]) * p[15] * 0.125 * 0.0001) * 100.0;
  const double Fi = m * a;
  const double Fs = FaR + FbR;
  double Ft, d1, d2;
  // The loss factor depends on whether inertia opposes the viscous force and exceeds the other
  // forces. With e = 1, p[10] = 0.01 and g = 0, kA is about 1.020 and kB about 0.980. Zero
  // velocity or acceleration takes kA.
  if (Fi * Fv >= 0.0 || std::fabs(Fi) <= std::fabs(Fs + Fv)) {
    out.k = kA;
    Ft = (Fs + Fv + Fi) * kA;
    d1 = Ft * p[10] * E2 / (e * p[10] + 1.0);
    d2 = p[11] * Ft * g;
  } else {
    out.k = kB;
    Ft = (Fs + Fv + Fi) * kB;
    d1 = -Ft * p[10] * E2 / (1.0 - e * p[10]);
    d2 = -p[11] * Ft * g;
  }
  const double Sf = prm.Sf;
  out.Ft = Ft * Sf;
  out.Fv = Fv * Sf;
  out.Fa = FaR * Sf;
  out.Fb = FbR * Sf;
  out.Fi = Fi * Sf;
  out.drive1 = d1 * Sf;
  out.drive2 = d2 * Sf;
  // Trapezoidal rule: the mean of the old and new viscous force times the displacement increment,
  // added to the energy so far.
  out.E = (Sf * Fv + Fvp) * (x - xp) * 0.5 * 10.0 + Ep;
  // The logarithms and the power of 1.0 stand as the law was fitted: they are 0 and 1.
  const double Ah = ((r4 + p[7]) * (r4 + p[7]) - r4 * r4) * kPi * p[6] * 0.001;
  double cnu;
  if (nu <= 100000.0) cnu = 0.0016 * std::log(1.0) + 0.011;
  else if (nu < 500000.0) cnu = 0.0122 * std::exp(-1.037e-06 * nu) + 0.00169 * std::exp(-6.17e-07 * nu) * std::log(1.0);
  else cnu = 0.00124 * std::log(1.0) + 0.0073;
  // Zero energy gives 1, and growing energy lowers the factor to no less than 0.7. The update
  // hands it back as r in the next step.
  out.heating = std::max(0.7, 1.0 / std::pow(1.0 + cnu * out.E / Ah, std::pow(1.0, 0.087) * 0.394));
  const double c0 = out.k * r * w * w * nu * A6 * 1e-09;
  const double d4 = s1 * p[7] * std::pow(w / p[7] * 10.0, s2);
  const double av = std::fabs(v);
  const double D = d4 * std::pow(av, s2) + p[7];
  const double Ff = (Fa + Fb) * out.k / std::max(av, 0.1);
  // The secant times v gives back the viscous and friction forces with their loss factor. The
  // floor of 0.1 in Ff matches Ramp and avoids a division by zero at rest.
  out.secant = (c0 / D + Ff) * Sf;
  // Derivative of the viscous term c0 * v / D; friction adds slope just inside the ramp, since it
  // is constant beyond it.
  out.tangent = ((c0 * D - c0 * d4 * s2 * std::pow(av, s2)) / (D * D) + (av <= 0.1 ? Ff : 0.0)) * Sf;
  out.mass = m * Sf;
  return out;
}

bool InitDevice3001(core::CoreState& s, const ElementAddress& e, int unitFlag, int mode) {
  if (!Served(e.kind) || (mode != DEVICE_INIT_PRECHECK && mode != DEVICE_INIT_WAVE)) return false;
  if (!CheckDevice3001Record(s, e).empty()) return false;
  const Element el = Read(s, e, unitFlag);
  // Starting coefficients at velocity 0.1, where friction has just reached its full value, with no
  // acceleration and no heating loss.
  const Device3001Result c = Device3001Coefficients(el.prm, 0.0, 0.0, 0.0, 1.0, 0.0, 0.1, 0.0);
  const double proj = el.c * el.c * el.Cn;
  if (mode == DEVICE_INIT_PRECHECK) {
    PutModelReal(s, e, 54, c.secant * proj);
    PutModelReal(s, e, 55, c.tangent * proj);
    PutModelReal(s, e, 57, c.mass * proj);
    PutModelReal(s, e, 58, el.ks);
    return true;
  }
  const auto put = [&](int n, double v) { PutResultReal(s, e, DeviceStateField(e.kind, n), v); };
  put(44, c.secant * proj);
  put(45, c.tangent * proj);
  put(47, c.mass * proj);
  put(48, el.ks);
  // A heating factor left at 0 would remove the viscous force from the first step.
  put(59, 1.0);
  return true;
}

// Mode 0 reads the coefficients left in the model, other modes those of the last step. With m = 1,
// ct = 50 and h = 0.01 the stiffness is 250; a spring of 100000 then gives a ratio of (2 * 250 /
// 0.01) / 100000 = 0.5.
void Device3001Stiffness(core::CoreState& s, const ElementAddress& e, int mode, double h, double& stiffness,
                         double& ratio) {
  if (!Served(e.kind)) return;
  const auto get = [&](int model, int state) {
    return mode == 0 ? ModelReal(s, e, model) : ResultReal(s, e, DeviceStateField(e.kind, state));
  };
  const double ct = get(55, 45), m = get(57, 47), ks = get(58, 48);
  ratio = 0.0;
  if (h <= 0.0) {
    stiffness = ct;
    return;
  }
  stiffness = 2.0 * m / h + ct;
  if (ModelShort(s, e, 23) == 1 && ks != 0.0) ratio = (2.0 * stiffness / h) / ks;
}

void UpdateDevice3001(core::CoreState& s, const ElementAddress& e, int unitFlag, double dt, double& acceleration,
                      double& velocity, double deformation, double& force) {
  if (!Served(e.kind) || !CheckDevice3001Record(s, e).empty()) return;
  const Element el = Read(s, e, unitFlag);
  const auto get = [&](int n) { return ResultReal(s, e, DeviceStateField(e.kind, n)); };
  const auto put = [&](int n, double v) { PutResultReal(s, e, DeviceStateField(e.kind, n), v); };
  const double ap = get(61), vp = get(62);
  // Used as the last step's deformation. This routine doesn't write field 14, so it must still
  // hold the old value here.
  const double up = ResultReal(s, e, 14);
  const double asp = get(41), vsp = get(42), xsp = get(43), ctp = get(45), mp = get(47), ks = get(48);
  const double Fvp = get(52), Ep = get(58), r = get(59);
  const double c = el.c, Cn = el.Cn;
  const bool series = el.series == 1;

  const double u = deformation;
  // Average acceleration rule: the mean of the old and new velocity equals the increment over dt,
  // so dt must not be 0.
  const double v = 2.0 * (u - up) / dt - vp;
  const double a = 2.0 * (v - vp) / dt - ap;
  velocity = v;
  acceleration = a;

  // One pass: the internal point of the series spring from the coefficients of the last step.
  const double Keq = 2.0 * mp / dt + ctp;
  // One plus the damper's equivalent stiffness over the spring's. Without a spring it stays 1 and
  // ks is not used as a divisor.
  const double G = series ? (2.0 * Keq / dt) / ks + 1.0 : 1.0;
  const double Q = (v - vp) * Keq + 2.0 * Keq * vsp;
  double xs = 0.0, vs = 0.0, as = 0.0;
  if (series) {
    const double delta = ((Q - (ap - asp) * mp * 2.0) / G) / ks;
    xs = xsp + delta;
    vs = 2.0 * delta / dt - vsp;
    as = 4.0 * delta / dt / dt - 4.0 * vsp / dt - asp;
  }
  const double ar = c * (a - as), vr = c * (v - vs), xr = c * (u - xs);
  const double xpr = c * (up - xsp);
  const Device3001Result k = Device3001Coefficients(el.prm, xpr, Fvp, Ep, r, ar, vr, xr);
  const double proj = c * c * Cn;
  force = (k.secant * vr + k.mass * ar) * c * Cn;
  const double Keq2 = 2.0 * k.mass / dt + k.tangent;
  // The new coefficients are along the axis, so the projection is taken out of ks first.
  const double G2 = series ? (2.0 * Keq2 / dt) / ((ks / c) / c / Cn) + 1.0 : 1.0;
  const double Fl = ((2.0 * Keq2 * vs * c) / G2 + k.secant * vr + k.mass * ar - (ar * k.mass * 2.0) / G2) * c * Cn;

  put(41, as);
  put(42, vs);
  put(43, xs);
  put(44, k.secant * proj);
  put(45, k.tangent * proj);
  // Field 46 holds a difference, not a force. Without a spring vs is 0 and G2 is 1, which leaves
  // -2 * mass * ar * c * Cn.
  put(46, Fl - force);
  put(47, k.mass * proj);
  put(51, k.Ft);
  put(52, k.Fv);
  put(53, k.Fa);
  put(54, k.Fb);
  put(55, k.Fi);
  put(56, k.drive1);
  put(57, k.drive2);
  put(58, k.E);
  put(59, k.heating);
  put(60, k.k);
  put(61, a);
  put(62, v);
}

}  // namespace devices
