#include "devices/Device3012.h"

#include <algorithm>
#include <cmath>

#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"

#include "DeviceRecordIO.h"
#include "devices/Device1031_1032.h"

namespace devices {

using namespace io;

namespace {

bool Served(int kind) {
  return kind == core::TABLE_FLTO || kind == core::TABLE_BATO || kind == core::TABLE_SWAY ||
         kind == core::TABLE_ROCK || kind == core::TABLE_FREL || kind == core::TABLE_VERT;
}

double Sign(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

// K0, C0 and ks as the pre-check (mode 0) or the running case (mode 1) stored them.
void Stored(core::CoreState& s, const ElementAddress& e, int mode, double& K0, double& C0, double& ks) {
  // InitDevice3012 writes model fields 56 to 58 in its pre-check mode. Result fields 73 to 75 are
  // S[33] to S[35] after the mapping of StateRealField, so a change to that numbering has to be
  // repeated here.
  if (mode == 0) {
    K0 = ModelReal(s, e, 56);
    C0 = ModelReal(s, e, 57);
    ks = ModelReal(s, e, 58);
  } else {
    K0 = ResultReal(s, e, DeviceStateField(e.kind, 73));
    C0 = ResultReal(s, e, DeviceStateField(e.kind, 74));
    ks = ResultReal(s, e, DeviceStateField(e.kind, 75));
  }
}

}  // namespace

std::string CheckDevice3012Type(int type) {
  if (type == 1 || type == 2) return "";
  if (type == 4) return "減衰装置(3012)の材料種別 4 は使用できません（振動数依存の係数が定まっていません）";
  return "減衰装置(3012)の材料種別 " + std::to_string(type) + " は定義されていません";
}

// Returns the first problem found, or an empty string for a usable record. The zero checks protect
// later divisions: t turns displacement into strain, and ks turns force into spring displacement.
// With series 0 a zero ks is accepted, as the step then does not divide by it.
std::string CheckDevice3012Record(const RestoringForceRecord& r) {
  const std::string type = CheckDevice3012Type(r.integers[1]);
  if (!type.empty()) return type;
  const int series = r.integers[2];
  if (series != 0 && series != 1)
    return "減衰装置(3012)の直列ばね指定 " + std::to_string(series) + " は 0 か 1 です";
  const Device3012Params p = Device3012ParamsOf(r);
  if (p.A == 0.0) return "減衰装置(3012)の面積が 0 です";
  if (p.t == 0.0) return "減衰装置(3012)の厚さが 0 です";
  if (series == 1 && p.ks == 0.0) return "減衰装置(3012)の直列ばね剛性が 0 です";
  return "";
}

Device3012Params Device3012ParamsOf(const RestoringForceRecord& r) {
  // Real field n sits at index n - 41, so field 46 is reals[5]. The integers start at field 21,
  // which makes integers[2] the field 23 that the stiffness functions read directly.
  const auto v = [&r](int field) { return r.reals[static_cast<size_t>(field - 41)]; };
  Device3012Params p;
  p.type = r.integers[1];
  p.series = r.integers[2];
  p.count = r.integers[3];
  p.A = v(41);
  p.t = v(42);
  p.T = v(43);
  p.a44 = v(44);
  p.a45 = v(45);
  p.ks = v(46);
  p.theta = v(47);
  p.m48 = v(48);
  return p;
}

// Fills the coefficients for types 1 and 2; another type returns false and leaves m untouched. The
// factor f goes on entries 2, 4, 11 and 17, which scale stresses, and not on exponents or limits.
bool Device3012MaterialTable12(int type, double f, double T, double a44, double a45, Device3012Material& m) {
  if (type == 1) {
    m = {0.0, 0.001, 0.32 * f, 0.38, 0.11 * f, 0.38, 1.2, 0.8, 2.0, 0.2, 0.005, 0.1 * f, -0.66, 0.0,
         1.0, 1.0, 0.1, 0.0936 * f, 0.25, 0.85, 0.35, 0.15};
    // At T = 20 this is 1.61 - 0.934 + 0.3836 - 0.064 = 0.9956; the type 2 polynomial gives 1.474
    // - 0.594 + 0.12 = 1.0.
    m[22] = 1.61 - 0.0467 * T + 0.000959 * T * T - 8e-06 * T * T * T;
    m[25] = 2.7824 - 1.7824 * a45;
  } else if (type == 2) {
    m = {0.0, 0.001, 0.6225 * f, 0.51, -0.0415 * f, 0.51, 1.2, 0.7, 3.5, 0.3, 0.005, 0.2039 * f, -0.6526, 0.9,
         2.0, 0.1, 0.1, 0.1302 * f, 0.5, 0.8, 4.0, 0.2};
    m[22] = 1.474 - 0.0297 * T + 0.0003 * T * T;
    // Both types give 1 at a45 = 1, but they move in opposite directions: a45 = 1.1 gives 2.5496
    // here and 0.8218 for type 1.
    m[25] = 15.496 * a45 - 14.496;
  } else {
    return false;
  }
  m[23] = a44;
  m[24] = a45;
  return true;
}

void Device3012PowerBranch(double a, double n, double x, double& stress, double& tangent) {
  // The power is taken of |x| and the sign put back afterwards, because pow of a negative base
  // with a fractional exponent is NaN. For n below 1 the tangent is infinite at x = 0.
  stress = Sign(x) * a * std::pow(std::fabs(x), n);
  tangent = a * n * std::pow(std::fabs(x), n - 1.0);
}

// Finds the point where the line leaving the reversal point (gp, tp) has to turn. s is 1 when
// unloading from the positive side and -1 from the negative side. gm is a divisor and must be
// above zero.
Device3012Branch Device3012UnloadingBranch(const Device3012Material& m, double s, double gm, double gp, double tp) {
  const double c1 = m[22] * m[23] * m[2], c2 = m[25] * m[4];
  // For type 1, beta is 0.8 + 0.2 = 1 for a reversal at gm, 0.8 * 0.25 + 0.2 = 0.4 at half of gm
  // and 0.2 at zero strain.
  const double beta = m[7] * std::pow(std::fabs(gp) / gm, m[8]) + m[9];
  // r stays below 0.94, so x1 and x2 differ and the slope k12 has a nonzero divisor. gm = 1 gives
  // 0.94 / 1.01 = 0.931.
  const double r = 0.94 / (0.01 / std::pow(gm, 0.73) + 1.0);
  const double x1 = s * gm, y1 = s * c1 * std::pow(std::fabs(x1), m[3]);
  const double x2 = s * r * gm, y2 = s * c2 * std::pow(std::fabs(x2), m[5]);
  Device3012Branch b;
  b.k12 = (y2 - y1) / (x2 - x1);
  const double k0 = (y1 + y2) / (x1 + x2);
  // Strain at which the line of slope k12 through (gp, tp) meets the line of slope k0 that joins
  // (-x1, -y1) and (x2, y2).
  const double xi = ((b.k12 * gp - x2 * k0) - tp + y2) / (b.k12 - k0);
  // The line is followed for (beta + 1) / 2 of the way to the meeting point: all of it for beta =
  // 1, 0.7 of it for beta = 0.4. Strain and stress are scaled alike, which keeps the turning point
  // on the line.
  b.xt = (xi - gp) * (beta + 1.0) * 0.5 + gp;
  b.tt = (xi - gp) * b.k12 * (beta + 1.0) * 0.5 + tp;
  b.closing = (y1 + b.tt) / (x1 + b.xt);
  return b;
}

void Device3012ViscousPart(const Device3012Material& m, double dt, double gp, double g, double gm, bool reversal,
                           double& amplitudeFactor, double& stress, double& tangent) {
  const double r = (g - gp) / dt;
  // The factor changes on a reversal only; otherwise the value passed in is used, so the caller
  // has to keep it between steps. Device3012Step12 holds it in S[10].
  if (reversal) amplitudeFactor = m[19] * std::pow(std::fabs(gp) / gm, m[20]) + m[21];
  const double Q = m[17] * m[22] * m[23] * amplitudeFactor * m[24];
  // Below the rate m[16] the stress is linear, which avoids the unbounded tangent of the power law
  // at zero rate. Both branches give Q * m[16]^m[18] at the threshold, so the stress has no jump
  // there.
  if (std::fabs(r) < m[16]) {
    tangent = Q * std::pow(m[16], m[18] - 1.0);
    stress = Sign(r) * tangent * std::fabs(r);
  } else {
    stress = Sign(r) * Q * std::pow(std::fabs(r), m[18]);
    tangent = Q * m[18] * std::pow(std::fabs(r), m[18] - 1.0);
  }
}

void Device3012Stiffness(core::CoreState& s, const ElementAddress& e, int mode, double h, double& stiffness,
                         double& ratio) {
  if (!Served(e.kind)) return;
  double K0, C0, ks;
  Stored(s, e, mode, K0, C0, ks);
  const double k = K0 * h + C0;
  // Puts the spring in series with k / h. With K0 = 10, C0 = 1, h = 0.1 and ks = 20, k is 2, k / h
  // is 20, G is 2 and the stiffness is 1, which is h times the series value 10.
  const double G = ModelShort(s, e, 23) == 1 && ks != 0.0 && h != 0.0 ? (k / h) / ks + 1.0 : 1.0;
  stiffness = k / G;
  ratio = 0.0;
}

void Device3012FrequencyStiffness(core::CoreState& s, const ElementAddress& e, int mode, double omega,
                                  double& stiffness, double& damping) {
  if (!Served(e.kind)) return;
  double K0, C0, ks;
  Stored(s, e, mode, K0, C0, ks);
  stiffness = K0;
  damping = C0;
  if (ModelShort(s, e, 23) == 1 && ks != 0.0) SeriesCombined(K0, C0, ks, omega, stiffness, damping);
  if (mode == 0) {
    PutModelReal(s, e, 59, stiffness);
    PutModelReal(s, e, 60, damping);
  } else {
    PutResultReal(s, e, DeviceStateField(e.kind, 76), stiffness);
    PutResultReal(s, e, DeviceStateField(e.kind, 77), damping);
  }
}

}  // namespace devices

namespace devices {

namespace {

bool MaterialOf(const Device3012Params& p, int unitFlag, Device3012Material& m) {
  return Device3012MaterialTable12(p.type, DeviceUnitFactor(unitFlag), p.T, p.a44, p.a45, m);
}

// Result-store words of the state.
int StateRealField(int kind, int n) { return DeviceStateField(kind, n <= 13 ? 20 + n : 40 + n); }
// S[13] maps to 33 and S[16] to 56, so 46 lies in the gap and the second copy of S[40] overwrites
// no other state word.
constexpr int kCorrectionForceField = 46;

Device3012State LoadState(core::CoreState& s, const ElementAddress& e) {
  using namespace io;
  Device3012State st;
  for (int n = 1; n <= 7; ++n) st.I[n] = ResultShort(s, e, n);
  for (int n = 1; n <= 40; ++n)
    if (n != 14 && n != 15) st.S[n] = ResultReal(s, e, StateRealField(e.kind, n));
  return st;
}

void StoreState(core::CoreState& s, const ElementAddress& e, const Device3012State& st) {
  using namespace io;
  for (int n = 1; n <= 7; ++n) PutResultShort(s, e, n, st.I[n]);
  for (int n = 1; n <= 40; ++n)
    if (n != 14 && n != 15) PutResultReal(s, e, StateRealField(e.kind, n), st.S[n]);
  PutResultReal(s, e, DeviceStateField(e.kind, kCorrectionForceField), st.S[40]);
}

// The element's own record (fields 21-30 and 41-60).
RestoringForceRecord RecordOf(core::CoreState& s, const ElementAddress& e) { return ReadRestoringForceRecord(s, e); }

}  // namespace

void Device3012StateCopy(int mode, Device3012State& state, Device3012State& saved) {
  if (mode == 1) saved = state;
  else if (mode == 2) state = saved;
}

void Device3012Direction(double gp, double g, Device3012State& st) {
  st.S[9] = std::max(st.S[9], std::fabs(g));
  const double d = g - gp;
  // The direction in I[1] survives a step without movement, so a turn after a pause still counts
  // as a reversal. The first movement from rest does not, as I[1] is then 0.
  st.I[2] = 0;
  if (d > 0.0) {
    if (st.I[1] == -1) st.I[2] = 1;
    st.I[1] = 1;
  } else if (d < 0.0) {
    if (st.I[1] == 1) st.I[2] = -1;
    st.I[1] = -1;
  }
}

void Device3012HystereticPart12(const Device3012Material& m, double gp, double g, Device3012State& st, double& tau,
                                double& k) {
  int16_t& state = st.I[3];
  int16_t& savedPos = st.I[4];
  int16_t& savedNeg = st.I[5];
  double& xPos = st.S[1];
  double& tPos = st.S[2];
  double& xNeg = st.S[3];
  double& tNeg = st.S[4];
  double& tangent = st.S[5];
  const double gm = st.S[9], tp = st.S[21];
  const double cs = m[22] * m[23] * m[6] * m[2];  // skeleton
  const double ce = m[22] * m[23] * m[2];         // the envelope a branch is re-aimed at
  // A reversal in states 1, 11 or their negatives starts a straight line, state 10, with a limit
  // at each end. The limit ahead is the turning point; the limit behind is the reversal point with
  // the old state saved, so that going back past it resumes the path left there. A reversal inside
  // state 10 matches neither condition and runs back along the same line.
  if (st.I[2] == 1 && (state == -1 || state == -11)) {
    const Device3012Branch b = Device3012UnloadingBranch(m, -1.0, gm, gp, tp);
    xPos = b.xt;
    tPos = b.tt;
    savedPos = 11;
    savedNeg = state;
    xNeg = gp;
    tNeg = tp;
    tangent = b.k12;
    state = 10;
  } else if (st.I[2] == -1 && (state == 1 || state == 11)) {
    const Device3012Branch b = Device3012UnloadingBranch(m, 1.0, gm, gp, tp);
    xPos = gp;
    tPos = tp;
    xNeg = b.xt;
    tNeg = b.tt;
    savedNeg = -11;
    savedPos = state;
    tangent = b.k12;
    state = 10;
  }
  tau = (g - gp) * tangent + tp;
  double unused = 0.0;
  if (g > xPos) {
    if (state == 10 && savedPos == 11) {
      // Past the turning point the path is aimed at the envelope at gm. Beyond gm, state 11 passes
      // on to the skeleton, which is higher by the factor m[6] = 1.2.
      double target = 0.0;
      Device3012PowerBranch(ce, m[3], gm, target, unused);
      tangent = (target - tPos) / (gm - xPos);
      tau = (g - xPos) * tangent + tPos;
      xPos = gm;
      tPos = target;
      state = 11;
    } else if (state == 10 || state == 0 || state == 1 || state == 11) {
      Device3012PowerBranch(cs, m[3], g, tau, tangent);
      xPos = g;
      tPos = tau;
      state = 1;
    }
  } else if (g < xNeg) {
    if (state == 10 && savedNeg == -11) {
      double target = 0.0;
      Device3012PowerBranch(ce, m[3], -gm, target, unused);
      tangent = (target - tNeg) / (-gm - xNeg);
      tau = (g - xNeg) * tangent + tNeg;
      xNeg = -gm;
      tNeg = target;
      state = -11;
    } else if (state == 10 || state == 0 || state == -1 || state == -11) {
      Device3012PowerBranch(cs, m[3], g, tau, tangent);
      xNeg = g;
      tNeg = tau;
      state = -1;
    }
  }
  k = tangent;
}

void Device3012SecondPart12(const Device3012Material& m, double gp, double g, Device3012State& st, double& tau,
                            double& k) {
  int16_t& state = st.I[6];
  double& upper = st.S[6];
  double& lower = st.S[7];
  double& tangent = st.S[8];
  const double gm = st.S[9], c = m[22] * m[23] * m[11];
  const int reversal = st.I[2];
  // Unlike the hysteretic part, a reversal inside state 10 also resets this one. The new line
  // passes through the origin, since the expression for tau reduces to tangent * g.
  if ((reversal == 1 && (state == -1 || state == 10)) || (reversal == -1 && (state == 1 || state == 10))) {
    const double secant = std::pow(gm, m[12]) * c;
    // Type 1 has m[13] = 0, so phi is 1 throughout. For type 2 a reversal at half of gm gives 0.9
    // * 0.25 + 0.1 = 0.325.
    const double phi = m[13] * std::pow(std::fabs(gp) / gm, m[14]) + m[15];
    tangent = phi * secant;
    upper = gm;
    lower = -gm;
    state = 10;
    tau = (g - gp) * tangent + tangent * gp;
  } else {
    tau = (g - gp) * tangent + st.S[22];
  }
  if (g > upper || g < lower) {
    // Outside the limits |g| is the largest strain itself, as Device3012Direction has already
    // raised gm. The stress is thus a power law of exponent m[12] + 1, 0.34 for type 1, and the
    // tangent is its derivative.
    const double secant = c * std::pow(gm, m[12]);
    tau = secant * g;
    tangent = (m[12] + 1.0) * secant;
    if (g > upper) {
      state = 1;
      upper = g;
    } else {
      state = -1;
      lower = g;
    }
  }
  k = tangent;
}

Device3012Stresses Device3012Step12(const Device3012Material& m, double dt, double g, Device3012State& st) {
  const double gp = st.S[20];
  // Has to run first: the three parts below read the reversal flag and the largest strain it sets.
  // A reversal needs an earlier movement, so gm is above zero wherever |gp| / gm is formed.
  Device3012Direction(gp, g, st);
  Device3012Stresses out;
  Device3012HystereticPart12(m, gp, g, st, out.tau1, out.k1);
  Device3012SecondPart12(m, gp, g, st, out.tau2, out.k2);
  Device3012ViscousPart(m, dt, gp, g, st.S[9], st.I[2] != 0, st.S[10], out.tau3, out.kv);
  st.S[11] = out.kv;
  return out;
}

void Device3012InitialState12(const Device3012Material& m, Device3012State& st) {
  st = Device3012State{};
  const double cs = m[22] * m[23] * m[6] * m[2];
  // The power law has no finite slope at zero strain, so the secant at the small strain m[1]
  // stands in for it; S[8] does the same with m[10].
  st.S[5] = cs * std::pow(m[1], m[3] - 1.0);
  st.S[8] = m[22] * m[23] * m[11] * std::pow(m[10], m[12]);
  st.S[10] = 1.0;
  // At rest the rate lies below the threshold: the linear viscous tangent.
  double stress = 0.0;
  Device3012ViscousPart(m, 1.0, 0.0, 0.0, 1.0, false, st.S[10], stress, st.S[11]);
}

namespace {

// S31-S37 from the material tangents, projected and combined with the series spring at omega.
void Coefficients(const Device3012Params& p, double omega, double k1, double k2, double kv, Device3012State& st) {
  const double c = std::cos(p.theta * DEVICE_PI / 180.0);
  st.S[31] = ((k1 + k2) * p.A / p.t) / 10.0;
  st.S[32] = (kv * p.A / p.t) / 10.0;
  // A stiffness is projected twice, once for displacement and once for force, hence c squared: 60
  // degrees gives 0.25.
  const double proj = p.count * p.m48 * c * c;
  st.S[33] = st.S[31] * proj;
  st.S[34] = st.S[32] * proj;
  st.S[35] = p.ks * proj;
  st.S[36] = st.S[33];
  st.S[37] = st.S[34];
  if (p.series == 1) SeriesCombined(st.S[33], st.S[34], st.S[35], omega, st.S[36], st.S[37]);
}

}  // namespace

bool PrepareDevice3012(int unitFlag, double omega, const RestoringForceRecord& r, Device3012State& out) {
  if (!CheckDevice3012Record(r).empty()) return false;
  const Device3012Params p = Device3012ParamsOf(r);
  Device3012Material m{};
  if (!MaterialOf(p, unitFlag, m)) return false;
  Device3012State st;
  Device3012InitialState12(m, st);
  Coefficients(p, omega, st.S[5], st.S[8], st.S[11], st);
  st.S[38] = 0.0;
  out = st;
  return true;
}

void ConvertDevice3012(int unitFlag, RestoringForceRecord& r) {
  Device3012State st;
  if (!PrepareDevice3012(unitFlag, 0.0, r, st)) core::FailRun(CheckDevice3012Record(r));
  // These are fields 56 to 58. S[33] to S[35] do not depend on omega, so preparing with 0 is
  // enough.
  r.reals[15] = st.S[33];
  r.reals[16] = st.S[34];
  r.reals[17] = st.S[35];
}

bool InitDevice3012(core::CoreState& s, const ElementAddress& e, int unitFlag, int mode) {
  if (!Served(e.kind) || (mode != DEVICE_INIT_PRECHECK && mode != DEVICE_INIT_WAVE)) return false;
  Device3012State st;
  if (!PrepareDevice3012(unitFlag, 0.0, RecordOf(s, e), st)) return false;
  if (mode == DEVICE_INIT_WAVE) {
    StoreState(s, e, st);
  } else {
    io::PutModelReal(s, e, 56, st.S[33]);
    io::PutModelReal(s, e, 57, st.S[34]);
    io::PutModelReal(s, e, 58, st.S[35]);
  }
  return true;
}

// Advances the state by one step and returns the number of passes used. The layer's coefficients
// S[31] and S[32] from the step before, or from Coefficients at the start, feed the first force
// estimate.
int Device3012StepCore(const Device3012Params& p, const Device3012Material& m, double omega, double dt,
                       double velocity, double deformation, Device3012State& st) {
  Device3012State saved;
  Device3012StateCopy(1, st, saved);
  const double c = std::cos(p.theta * DEVICE_PI / 180.0);
  const double u = c * deformation;
  const bool spring = p.series == 1;
  // Share of a displacement increment that reaches the layer: 0.5 when S[32] / dt + S[31] equals
  // ks.
  const double g = spring ? 1.0 / (((st.S[32] / dt + st.S[31]) / p.ks) + 1.0) : 1.0;
  double Ft = (((st.S[32] / dt + st.S[31]) * (u - st.S[16]) - st.S[32] * st.S[18]) * g) + st.S[17];

  int pass = 0;
  double ud = u, gamma = 0.0, Ke = 0.0, Ce = 0.0, F = 0.0;
  Device3012Stresses t;
  for (;;) {
    ++pass;
    ud = spring ? u - Ft / p.ks : u;
    gamma = ud / p.t;
    t = Device3012Step12(m, dt, gamma, st);
    Ke = ((t.k1 + t.k2) * p.A / p.t) / 10.0;
    Ce = (t.kv * p.A / p.t) / 10.0;
    F = ((t.tau1 + t.tau2 + t.tau3) * p.A) / 10.0;
    // Without a spring one pass is exact. With one, passes go on until the computed and the
    // assumed force differ by at most 1 percent; a zero F ends the loop before it becomes a
    // divisor, and at the pass limit the last result is taken.
    if (pass >= DEVICE3012_MAX_PASSES || !spring || std::fabs(F) <= 0.0 || std::fabs((F - Ft) / F) <= 0.01) break;
    // Device3012Step12 has changed the largest strain, the branch states and the limits, so the
    // saved state is put back before another trial. The estimate then moves by a hundredth of the
    // gap: from 10 towards 12 it becomes 10.02.
    Device3012StateCopy(2, st, saved);
    Ft = (F - Ft) * 0.01 + Ft;
  }

  // The old force, and the old velocity in S[39], enter the correction force S[40], so both have
  // to be read before they are overwritten below.
  const double previousForce = st.S[38];
  st.S[31] = Ke;
  st.S[32] = Ce;
  const double proj = p.count * p.m48 * c * c;
  const double K = Ke * proj, C = Ce * proj, ks = p.ks * proj;
  st.S[38] = F * p.count * p.m48 * c;
  if (spring) {
    SeriesCombined(K, C, ks, omega, st.S[36], st.S[37]);
    st.S[40] = g * dt * K * st.S[39] + (st.S[38] - previousForce) * (g / ks) * C / dt;
  } else {
    st.S[36] = K;
    st.S[37] = C;
    st.S[40] = g * dt * K * st.S[39];
  }
  // Uses the previous layer displacement in S[19], so it has to come before that entry is
  // replaced.
  st.S[18] = (ud - st.S[19]) / dt;
  st.S[16] = u;
  st.S[17] = F;
  st.S[19] = ud;
  st.S[20] = gamma;
  st.S[21] = t.tau1;
  st.S[22] = t.tau2;
  st.S[23] = t.tau3;
  st.S[24] = 0.0;
  st.S[33] = K;
  st.S[34] = C;
  st.S[35] = ks;
  st.S[39] = velocity;
  return pass;
}

void UpdateDevice3012(core::CoreState& s, const ElementAddress& e, int unitFlag, double dt, double velocity,
                      double deformation, double& force) {
  // On an unserved kind, a rejected record or an unknown material, the function returns with force
  // and stored state unchanged.
  if (!Served(e.kind)) return;
  const RestoringForceRecord r = RecordOf(s, e);
  if (!CheckDevice3012Record(r).empty()) return;
  const Device3012Params p = Device3012ParamsOf(r);
  Device3012Material m{};
  if (!MaterialOf(p, unitFlag, m)) return;
  const double omega = core::RecordStoreGetReal(s, core::UNIT_RESULT_REAL, core::TABLE_BUILDING,
                                                core::FIRST_CIRCULAR_FREQUENCY_FIELD, 1, 0, 0);
  Device3012State st = LoadState(s, e);
  Device3012StepCore(p, m, omega, dt, velocity, deformation, st);
  StoreState(s, e, st);
  force = st.S[38];
}

}  // namespace devices
