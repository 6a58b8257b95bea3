// Catalogue devices drawn from seeds, through the chain: an isolator of a catalogue family (its
// entry given in the input text or in one of the family's installed files, the history codes and
// the codes that turn their areas through constants of their own among them) or a frame-member
// damper of the numbered member catalogue, every typed value its own, the entry written in the unit
// system the catalogue states and the model in the same or the other one, among other entries and
// rows that must not be taken. The device stands beside a storey of a one- or two-storey building
// (down to the base or between two floors, with a device of another family beside it or alone), on
// a sway spring or on the shear springs of a multi-shear-spring element under the floor or the
// base, under every integrator, over one case or two. Its printed forces are held against its law
// worked out here from the entry and the typed values, driven by the printed deformations: the
// skeleton of its first excursion and beyond its earlier amplitudes, and for the LPR1, ERB1, LPR2,
// HDR1, SNR1 (with its side spring) and LPR3 isolators, the loops of the history codes and
// the member damper their branches at every step; on three or four shear springs each spring's own
// branches, their forces summed onto the element's printed X and Y forces. Half the buildings
// yield: their storeys stand on bilinear members, the first storey's held to its skeleton.
//
// The dampers of the numbered catalogues are held by the record the pre-check makes of the chosen
// row, in both unit systems.
//
// The ctest run takes a fixed set of seeds; GENERATED_DEVICE_SEEDS=first-last runs others locally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Number;

constexpr double kGravity = 9.80665;

// A segment of a strain table: its lower and upper strain bound and its coefficients (in kN).
struct Segment {
  double lo, hi;
  std::vector<double> c;
};
using Table = std::vector<Segment>;

enum class Family {
  kHdr1,
  kLpr1,
  kLpr2,
  kSnr1,
  kLpr3,
  kErb1,
  kMember
};

const char* FamilyName(Family f) {
  switch (f) {
    case Family::kHdr1: return "HDR1";
    case Family::kLpr1: return "LPR1";
    case Family::kLpr2: return "LPR2";
    case Family::kSnr1: return "SNR1";
    case Family::kLpr3: return "LPR3";
    case Family::kErb1: return "ERB1";
    case Family::kMember: return "CLB";
  }
  return "";
}

enum class Position {
  kOneStorey,
  kToBase,
  kBetween,
  kSway,
  kShearSprings,
  kBaseShearSprings
};

const char* PositionName(Position p) {
  switch (p) {
    case Position::kOneStorey: return "beside the storey";
    case Position::kToBase: return "from the roof down to the base of two storeys";
    case Position::kBetween: return "between the two floors";
    case Position::kSway: return "on a sway spring";
    case Position::kShearSprings: return "on the shear springs under the floor";
    case Position::kBaseShearSprings: return "on the shear springs under the base";
  }
  return "";
}

// What a seed draws.
struct Device {
  uint32_t seed = 0;
  Family family = Family::kHdr1;
  int code = 0;
  bool fromFile = false;  // the entry in the family's installed file, not in the input text
  std::string installed;  // that file's name
  bool history = false;   // a code that remembers its loops (200 and above)
  // Codes 117 and 151: the definition turns its areas into the family's values through constants
  // of its own, and its catalogue's first entry holds plain ratios.
  bool ratios = false;
  // A second device of another family beside the first on the same storey, its definition the
  // second (empty: none).
  std::vector<Device> beside;
  int modelUnit = 0;           // "*Unit": 0 kN, 1 tf
  int catalogueUnit = 0;       // the unit system the entry is written in
  int entry = 1;               // the entry number (the member catalogue: its identifier)
  std::vector<Table> tables;   // the entry's tables, in kN
  std::vector<double> values;  // typed after the code, in the data's units
  Position position = Position::kOneStorey;
  int integrator = 4;
  int springs = 0;        // the shear springs of a multi-shear-spring element
  double member = 150.0;  // each storey's member (kN/cm)
  // The storeys' members bilinear (the standard rule): yielding at `yieldDrift` (cm), on at `a2`
  // of their stiffness beyond; elastic when the drift is 0.
  double yieldDrift = 0.0, a2 = 0.0;
  double scale = 1.0;  // of the record
  // A second case after the first: the record again, `scale2` times as strong, over 3 s (0: none).
  double scale2 = 0.0;
  // The member catalogue: the chosen row's type (51 or 52) and first value.
  int type = 51;
  double t1 = 45.0;
  std::string file;       // the installed file's name (empty: none written)
  std::string catalogue;  // its text, or the sections the input text holds
  // The skeleton (x >= 0, kN and cm) and for the member its elastic stiffness and strength.
  std::function<double(double)> skeleton;
  double k1 = 0.0, f1 = 0.0;
  // The design point beyond which the skeleton follows the entry's tables (cm).
  double design = 0.0;
  // LPR1 and ERB1: the post-yield stiffness and characteristic strength at a displacement (kN and
  // cm), the unloading stiffness ratio and the first branch: elastic to (D1, F1), then on to (D2,
  // F2).
  std::function<double(double)> kd, qd;
  double alpha = 0.0, D1 = 0.0, F1 = 0.0, D2 = 0.0, F2 = 0.0;
  // HDR1: kd the table's secant, qd the equivalent damping, unload the unloading share, rule the
  // unloading rule.
  std::function<double(double)> unload;
  int rule = 0;
  // SNR1: the side spring's stiffness moving away from zero and towards it (kN/cm; 0: none).
  double ks1 = 0.0, ks2 = 0.0;
  // LPR3: the reloading ratio, the unloading extension at an amplitude (cm) and the design point
  // (cm and kN).
  double beta = 0.0, x2 = 0.0, Fx2 = 0.0;
  std::function<double(double)> extension;
};

std::string Describe(const Device& d) {
  char text[400];
  std::snprintf(text, sizeof text, "seed %u: %s code %d, entry %d %s, model unit %d, catalogue unit %d, %s (%d), integrator %d",
                d.seed, FamilyName(d.family), d.code, d.entry, d.fromFile ? "in its installed file" : "in the input text",
                d.modelUnit, d.catalogueUnit, PositionName(d.position), d.springs, d.integrator);
  std::string t = text;
  if (d.ks1 != 0.0 || d.ks2 != 0.0) t += ", side spring " + Number(d.ks1) + " and " + Number(d.ks2);
  if (d.yieldDrift > 0.0) t += ", storeys yielding at " + Number(d.yieldDrift);
  return t;
}

// A number kept to the digits the catalogue and the input hold.
double Kept(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", v);
  return std::strtod(text, nullptr);
}

class Draw {
 public:
  explicit Draw(uint32_t seed) : rng_(seed) {}
  double Real(double lo, double hi) { return Kept(std::uniform_real_distribution<double>(lo, hi)(rng_)); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin() { return Int(0, 1) == 1; }

 private:
  std::mt19937 rng_;
};

// ---- The tables' functions --------------------------------------------------------------------

// The segment that holds the strain a, a clamped into the table: below its first lower bound to
// that bound, above its last upper bound to that bound.
const Segment& Locate(const Table& t, double& a) {
  if (a <= t.front().lo) {
    a = t.front().lo;
    return t.front();
  }
  for (const Segment& s : t)
    if (a > s.lo && a <= s.hi) return s;
  a = t.back().hi;
  return t.back();
}

double QuinticPlusPower(const Segment& s, double g) {
  double f = 0.0, p = 1.0;
  for (int k = 0; k < 6; ++k, p *= g) f += s.c[k] * p;
  return f + s.c[6] * std::pow(g, s.c[7]);
}

double Quintic(const Segment& s, double g) {
  double f = 0.0, p = 1.0;
  for (int k = 0; k < 6; ++k, p *= g) f += s.c[k] * p;
  return f;
}

double PowerPlusLog(const Segment& s, double g) { return s.c[0] * std::pow(g, s.c[1]) + s.c[2] * std::log(g); }

double FivePowers(const Segment& s, double g) {
  double w = 0.0;
  for (int k = 0; k < 10; k += 2) w += s.c[k] * std::pow(g, s.c[k + 1]);
  return w;
}

// A table's value at strain g: `open` tables take every strain beyond their last bound into their
// last segment.
double At(const Table& t, double g, double (*f)(const Segment&, double), bool open = false) {
  double a = g;
  if (open && a > t.back().hi) return f(t.back(), a);
  const Segment& s = Locate(t, a);
  return f(s, a);
}

// Segments from `lo` to `hi` in `count` segments, each drawn by `make`; `join` sets the first
// coefficient of each after the first so that the table runs on without a step at the bound.
Table Continuous(Draw& draw, double lo, double hi, int count, const std::function<Segment(double, double)>& make,
                 const std::function<double(const Segment& before, const Segment& s, double b)>& join) {
  Table t;
  std::vector<double> bounds = {lo};
  for (int k = 1; k < count; ++k) bounds.push_back(Kept(lo + (hi - lo) * k / count * draw.Real(0.8, 1.2)));
  bounds.push_back(hi);
  for (int k = 0; k < count; ++k) {
    Segment s = make(bounds[size_t(k)], bounds[size_t(k) + 1]);
    if (k > 0) s.c[0] = Kept(join(t.back(), s, bounds[size_t(k)]));
    t.push_back(s);
  }
  return t;
}

// The constant term of a polynomial segment that meets the segment before at b.
template <double (*F)(const Segment&, double)>
double JoinConstant(const Segment& before, const Segment& s, double b) {
  return F(before, b) - (F(s, b) - s.c[0]);
}

// ---- What a seed draws ----------------------------------------------------------------------

// The loop parameter a of the history codes: the equivalent damping ratio of their loop of initial
// stiffness K0 through the governing point of secant Keq, h(a) = 2 a (K0 - Keq) (1 + 2a - 2a (1 +
// a) ln(1 + 1/a)) / (pi Keq), grows with a; the a at which it is h.
double LoopParameter(double h, double Keq, double K0) {
  auto damping = [&](double a) {
    return 2.0 * a * (K0 - Keq) * (1.0 + 2.0 * a - 2.0 * a * (1.0 + a) * std::log(1.0 + 1.0 / a)) / (M_PI * Keq);
  };
  double lo = 1e-10, hi = 100.0;
  while (damping(hi) < h) lo = hi, hi *= 2.0;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (lo + hi);
    (damping(m) > h ? hi : lo) = m;
  }
  return 0.5 * (lo + hi);
}

// The history codes' skeleton inside their reference point (Dref, Fref), while no amplitude has
// passed it: the hyperbola that leaves the origin at K0 and passes the reference point, its loop
// parameter from the damping h there.
std::function<double(double)> HistorySkeleton(const std::function<double(double)>& beyond, double Dref, double Fref,
                                              double h, double K0) {
  const double Keq = Fref / Dref, a = LoopParameter(h, Keq, K0);
  const double Kh = (a + 1.0) * (K0 - Keq), Kf = K0 - Kh, Ca = a * Kh * Dref;
  return [=](double x) { return x <= Dref ? Kf * x + x / (x / Ca + 1.0 / Kh) : beyond(x); };
}

// HDR1: the modulus table a quintic plus a power, the damping tables constants; the table's secant
// G(g) P3 / 1000 n A / H at the strain reached, clamped into the table.
void DrawHdr1(Draw& draw, Device& d) {
  const double lo = draw.Real(0.03, 0.08), hi = draw.Real(1.4, 2.2);
  Table modulus = Continuous(
      draw, lo, hi, draw.Int(1, 5),
      [&](double a, double b) {
        return Segment{a, b, {draw.Real(0.6, 1.0), draw.Real(-0.15, -0.05), draw.Real(0.02, 0.1), draw.Real(-0.004, 0.004), draw.Real(-0.001, 0.001), draw.Real(-0.0002, 0.0002), draw.Real(0.01, 0.06), draw.Real(1.2, 2.5)}};
      },
      JoinConstant<QuinticPlusPower>);
  // The equivalent damping and the unloading share, each a line in the strain.
  auto line = [&](double a, double b) {
    return Table{{lo, hi, {draw.Real(a, b), draw.Real(0.005, 0.02), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}}};
  };
  d.tables = {modulus, line(0.1, 0.15), line(0.35, 0.5)};
  const double H = draw.Real(2.0, 5.0), A = draw.Real(800.0, 2000.0), factor = draw.Real(20.0, 60.0);
  const int n = draw.Int(2, 4);
  d.values = {double(draw.Int(2, 9)), H, A, double(d.entry), double(n), factor, draw.Real(0.8, 1.0), draw.Real(0.8, 0.95),
              double(draw.Int(1, 2)), draw.Real(4.0, 12.0)};
  // The history codes: the initial loop stiffness as a multiple of the secant, and the history's
  // coefficient.
  // The loops start at that multiple (switch 1) and must be able to reach the entry's damping; the
  // second coefficient, their initial stiffness itself, is then not read.
  if (d.history) d.values[8] = 1, d.values[9] = draw.Real(4.0, 10.0), d.values.push_back(draw.Real(0.1, 0.5));
  const Table t = modulus;
  d.skeleton = [t, H, A, n, factor](double x) {
    return At(t, x / H, QuinticPlusPower) * factor / 1000.0 * n * A / H * x;
  };
  if (d.history) {
    // The reference point is the table's first strain; the damping there is the first damping
    // table's on its factor.
    const double Dref = lo * H, Fref = d.skeleton(Dref);
    const double h = d.values[6] * At(d.tables[1], lo, QuinticPlusPower);
    d.skeleton = HistorySkeleton(d.skeleton, Dref, Fref, h, d.values[9] * Fref / Dref);
  }
  d.design = 0.0;
  // The secant of the table at a displacement, the damping and the unloading share at an
  // amplitude, the break points.
  const std::vector<Table> tables = d.tables;
  const double P4 = d.values[6], P5 = d.values[7];
  d.kd = [=](double x) { return At(t, std::fabs(x) / H, QuinticPlusPower) * factor / 1000.0 * n * A / H; };
  d.qd = [=](double x) { return P4 * At(tables[1], std::fabs(x) / H, QuinticPlusPower); };
  d.unload = [=](double x) { return P5 * At(tables[2], std::fabs(x) / H, QuinticPlusPower); };
  d.alpha = d.values[9];
  d.rule = int(d.values[8]);
  d.D1 = lo * H, d.F1 = d.kd(d.D1) * d.D1, d.D2 = hi * H, d.F2 = d.kd(d.D2) * d.D2;
}

// The law of the LPR1 and ERB1 entries from their post-yield stiffness Kd and characteristic
// strength Qd at a strain, the height H, the unloading stiffness ratio alpha and the strain of the
// design point: elastic at alpha Kd to the yield point, on at Kd to the design point, then Kd(g) x
// + Qd(g) at the strain g reached.
void PostYieldLaw(Device& d, const std::function<double(double)>& Kd, const std::function<double(double)>& Qd, double H,
                  double alpha, double design) {
  const double Dy = Qd(design) / ((alpha - 1.0) * Kd(design)), D2 = design * H;
  d.skeleton = [=](double x) {
    if (x <= Dy) return alpha * Kd(design) * x;
    if (x <= D2) return alpha * Kd(design) * Dy + Kd(design) * (x - Dy);
    return Kd(x / H) * x + Qd(x / H);
  };
  d.design = D2;
  d.kd = [=](double x) { return Kd(std::fabs(x) / H); };
  d.qd = [=](double x) { return Qd(std::fabs(x) / H); };
  d.alpha = alpha;
  d.D1 = Dy;
  d.F1 = alpha * Kd(design) * Dy;
  d.D2 = D2;
  d.F2 = Kd(design) * D2 + Qd(design);
}

// LPR1: post-yield stiffness and characteristic strength per area as powers plus logarithms of the
// strain; elastic at alpha Kd to the yield point, on at Kd to the design point, then Kd(g) x +
// Qd(g) at the strain reached.
void DrawLpr1(Draw& draw, Device& d) {
  const double lo = draw.Real(0.03, 0.08), hi = draw.Real(1.5, 2.5);
  Table stiffness = Continuous(
      draw, lo, hi, draw.Int(1, 4),
      [&](double a, double b) { return Segment{a, b, {draw.Real(0.005, 0.009), draw.Real(-0.3, -0.1), draw.Real(0.0001, 0.0005)}}; },
      // The first coefficient multiplies the power.
      [](const Segment& before, const Segment& s, double b) {
        return (PowerPlusLog(before, b) - s.c[2] * std::log(b)) / std::pow(b, s.c[1]);
      });
  Table strength = {{lo, hi, {draw.Real(0.15, 0.3), draw.Real(0.05, 0.15), draw.Real(0.005, 0.02)}}};
  if (d.ratios)
    for (Segment& segment : stiffness) segment.c[0] = Kept(segment.c[0] * 80.0), segment.c[2] = Kept(segment.c[2] * 80.0);
  d.tables = {stiffness, strength};
  const double H = draw.Real(2.5, 5.0), Ar = draw.Real(1000.0, 2000.0), Ap = draw.Real(60.0, 120.0);
  const int n = draw.Int(2, 3);
  const double kd = draw.Real(0.85, 1.2), qd = draw.Real(0.85, 1.2), alpha = draw.Real(4.0, 14.0), design = draw.Real(0.3, 0.8);
  d.values = {double(draw.Int(2, 9)), H, Ar, Ap, double(d.entry), double(n), kd, qd, alpha, design};
  // Code 117: the plug's type (4 or 6) in place of the entry, which is always the first; its
  // constants (stated in tf, on g in data of kN) turn the areas into the rubber's and the plug's
  // values.
  double rubber = Ar, plug = Ap;
  if (d.ratios) {
    const int type = draw.Coin() ? 4 : 6;
    d.values[4] = type;
    const double a = (type == 4 ? 3.93 : 5.5) * kGravity, b = (type == 4 ? 5.945 : 9.0) * kGravity,
                 c = (type == 4 ? 81.24 : 85.0) * kGravity;
    rubber = (b * Ap / H + a * Ar / H) * 0.001;
    plug = c * Ap * 0.001;
  }
  // The history codes: the loops' initial stiffness as a multiple of the secant (switch 1), large
  // enough for the loops to reach the entry's damping; their initial stiffness itself, the second
  // coefficient, is then not read.
  if (d.history) d.values.insert(d.values.end(), {1.0, draw.Real(1.7, 3.0), draw.Real(0.1, 0.5)});
  auto Kd = [=](double g) { return kd * n * rubber * At(stiffness, g, PowerPlusLog, true); };
  auto Qd = [=](double g) { return qd * n * plug * At(strength, g, PowerPlusLog, true); };
  PostYieldLaw(d, Kd, Qd, H, alpha, design);
  if (d.history) {
    // The reference point is the design point; the damping there that of the bilinear loop
    // through it.
    const double D2 = d.D2, Fref = d.F2, h = 2.0 * Qd(design) * (D2 - d.D1) / (M_PI * D2 * Fref);
    d.skeleton = HistorySkeleton(d.skeleton, D2, Fref, h, d.values[11] * Fref / D2);
  }
}

// SNR1: LPR1's tables and skeleton, with the added stiffnesses of the entry's third table: the
// variant w (1 or 2) takes row w's two values on n Ar, the first in place of the post-yield
// stiffness at a strain of 2 (the difference beside the skeleton); any other variant adds none.
void DrawSnr1(Draw& draw, Device& d) {
  DrawLpr1(draw, d);
  Table added = {{0.0, 0.0, {draw.Real(0.004, 0.008), draw.Real(0.002, 0.004)}},
                 {0.0, 0.0, {draw.Real(0.004, 0.008), draw.Real(0.002, 0.004)}}};
  d.tables.push_back(added);
  const int variant = draw.Coin() ? 2 : (draw.Coin() ? -1 : 3);
  d.values.push_back(double(variant));
  if (variant != 2) return;
  const double H = d.values[1], P2 = d.values[5] * d.values[2];
  const double dK = P2 * added[1].c[0] - d.kd(2.0 * H);
  const std::function<double(double)> skeleton = d.skeleton;
  d.skeleton = [skeleton, dK](double x) { return skeleton(x) + dK * x; };
  // The side spring: the first difference while the deformation moves away from zero, the second
  // (of the row's second value) while it moves towards it.
  d.ks1 = dK, d.ks2 = P2 * added[1].c[1] - d.kd(2.0 * H);
}

// LPR3's ratio r of an unloading extension, worked out here in kN, is a length squared over a
// force: the program bounds it by rmin and 1 as numbers of the model's unit system (f the force
// factor from kN), so in tf the same isolator's bounds cut in elsewhere.
double Lpr3Ratio(double r, double rmin, double f) { return f * std::min(1.0, std::max(rmin, r / f)); }

// LPR3: the rubber's coefficient G A / H / 1000 (typed 0: from its shear modulus G, a stress, and
// area) and the plug's area on power-plus-log tables, the first a ratio, the second in the force
// unit, over 0.9 and 1.08; at the design strain an elastic line at alpha Kd to e, a line at beta
// Kd to v, where the ratio r of the design point (between its lower bound and 1) puts them, then
// Kd(x) x + Qd(x) at the strain reached.
void DrawLpr3(Draw& draw, Device& d) {
  const double lo = draw.Real(0.01, 0.03), hi = draw.Real(2.0, 3.0);
  Table stiffness = Continuous(
      draw, lo, hi, draw.Int(1, 3),
      [&](double a, double b) { return Segment{a, b, {draw.Real(700.0, 1000.0), draw.Real(-0.35, -0.2), draw.Real(10.0, 25.0)}}; },
      [](const Segment& before, const Segment& s, double b) {
        return (PowerPlusLog(before, b) - s.c[2] * std::log(b)) / std::pow(b, s.c[1]);
      });
  Table strength = {{lo, hi, {draw.Real(0.6, 0.9), draw.Real(0.05, 0.15), draw.Real(0.01, 0.03)}}};
  d.tables = {stiffness, strength};
  const double f = d.modelUnit == 1 ? 1.0 / kGravity : 1.0;
  const double H = draw.Real(12.0, 24.0), G = draw.Real(0.03, 0.06), A = draw.Real(1500.0, 2500.0),
               plug = draw.Real(60.0, 120.0);
  const int n = draw.Int(2, 3);
  const double kd = draw.Real(0.85, 1.15), qd = draw.Real(0.85, 1.15), alpha = draw.Real(12.0, 20.0),
               rmin = draw.Real(1e-9, 1e-8);
  const double P2 = n * G * A / H / 1000.0, P3 = n * plug;
  auto Kd = [=](double g) { return kd * P2 * At(stiffness, g, PowerPlusLog, true) / 0.9; };
  auto Qd = [=](double g) { return qd * P3 * At(strength, g, PowerPlusLog, true) / 1.08; };
  // A design point and reloading ratio whose breaks follow each other (others are refused).
  double beta = 0.0, design = 0.0, Ku = 0.0, K3 = 0.0, e = 0.0, v = 0.0;
  for (int tries = 0; tries < 1000; ++tries) {
    beta = draw.Real(2.0, 3.5), design = draw.Real(0.02, 0.08);
    const double x = design * H, kD = Kd(design), qD = Qd(design), D = (beta - 1.0) * kD;
    Ku = alpha * kD, K3 = beta * kD;
    const double B = (qD - x * D) / (Ku - K3), Y = K3 * qD - (Ku - K3) * kD * B;
    const double r = Lpr3Ratio(B * B * D / Y, rmin, f);
    e = r * K3 * qD / (B * D + r * (Ku - K3) * kD), v = (qD - e * (Ku - K3)) / D;
    if (e > 0.0 && v > 1.2 * e) break;
  }
  d.values = {double(draw.Int(2, 9)), H, Kept(G * f), draw.Real(2.0, 9.0), A, draw.Real(2.0, 9.0), 0.0, plug,
              double(d.entry), double(n), kd, qd, alpha, beta, rmin, design};
  d.skeleton = [=](double y) {
    if (y <= e) return Ku * y;
    if (y <= v) return Ku * e + K3 * (y - e);
    return Kd(y / H) * y + Qd(y / H);
  };
  d.design = v;
  // The branches: the first break (e, Ku e) and the second v, the design point, and at an
  // amplitude u the unloading extension e(u) worked out as at the design strain.
  d.kd = [=](double u) { return Kd(std::fabs(u) / H); };
  d.qd = [=](double u) { return Qd(std::fabs(u) / H); };
  d.alpha = alpha, d.beta = beta;
  d.D1 = e, d.F1 = Ku * e, d.D2 = v;
  d.x2 = design * H, d.Fx2 = Kd(design) * d.x2 + Qd(design);
  d.extension = [=](double u) {
    const double x = std::fabs(u), kD = Kd(x / H), qD = Qd(x / H), D = (beta - 1.0) * kD, ku = alpha * kD, k3 = beta * kD;
    const double B = (qD - x * D) / (ku - k3), Y = k3 * qD - (ku - k3) * kD * B;
    const double r = Lpr3Ratio(B * B * D / Y, rmin, f);
    return r * k3 * qD / (B * D + r * (ku - k3) * kD);
  };
}

// LPR2: the rubber's quintic and the plug's power of ten on their areas over the height, a constant
// strength; elastic at alpha Kd to the yield point of the tables' lowest strain, then Kd(g) x +
// Qd(g) at the strain reached, clamped into the tables.
void DrawLpr2(Draw& draw, Device& d) {
  const double lo = draw.Real(0.05, 0.1), hi = draw.Real(2.5, 3.5);
  Table rubber = Continuous(
      draw, lo, hi, draw.Int(1, 4),
      [&](double a, double b) {
        return Segment{a, b, {draw.Real(30.0, 50.0), draw.Real(-8.0, -4.0), draw.Real(1.0, 2.0), draw.Real(-0.1, 0.1), draw.Real(-0.01, 0.01), draw.Real(-0.001, 0.001), 0.0, 0.0}};
      },
      JoinConstant<Quintic>);
  Table plug = {{lo, hi, {draw.Real(20.0, 40.0), 10.0, draw.Real(-0.5, -0.3)}}};
  Table strength = {{lo, hi, {draw.Real(60.0, 120.0)}}};
  d.tables = {rubber, plug, strength};
  const double H = draw.Real(2.0, 4.0), Ar = draw.Real(1000.0, 2000.0), Ap = draw.Real(60.0, 120.0);
  const int n = draw.Int(2, 3);
  const double f1 = draw.Real(0.85, 1.2), f2 = draw.Real(0.85, 1.2), f3 = draw.Real(0.85, 1.2), alpha = draw.Real(3.0, 8.0);
  d.values = {double(draw.Int(2, 9)), H, Ar, Ap, double(d.entry), double(n), f1, f2, f3, alpha};
  auto Kd = [=](double g) {
    const double b = At(plug, g, [](const Segment& s, double a) { return s.c[0] * std::pow(s.c[1], s.c[2] * a); });
    return At(rubber, g, Quintic) * f1 / 1000.0 * n * Ar / H + b * f2 / 1000.0 * n * Ap / H;
  };
  auto Qd = [=](double g) { return At(strength, g, [](const Segment& s, double) { return s.c[0]; }) * f3 / 1000.0 * n * Ap; };
  const double Dy = Qd(lo) / ((alpha - 1.0) * Kd(lo));
  d.skeleton = [=](double x) {
    if (x < Dy) return alpha * Kd(lo) * x;
    return Kd(x / H) * x + Qd(x / H);
  };
  d.design = Dy;
  d.kd = [=](double x) { return Kd(std::fabs(x) / H); };
  d.qd = [=](double x) { return Qd(std::fabs(x) / H); };
  d.alpha = alpha;
  d.D1 = Dy;
  d.F1 = alpha * Kd(lo) * Dy;
}

// ERB1: stiffness and strength per area as sums of five powers of the strain; elastic at alpha Kd
// to the yield point, on at Kd to the tables' lowest strain, then Kd(g) x + Qd(g) clamped into the
// tables.
void DrawErb1(Draw& draw, Device& d) {
  const double lo = draw.Real(0.03, 0.06), hi = draw.Real(3.0, 5.0);
  Table stiffness = {{lo, hi, {draw.Real(0.003, 0.005), draw.Real(-0.15, -0.05), draw.Real(0.0001, 0.0003), draw.Real(0.3, 0.7), draw.Real(0.00001, 0.00003), draw.Real(1.2, 1.8), 0.0, 0.0, 0.0, 0.0}}};
  Table strength = {{lo, hi, {draw.Real(0.15, 0.2), draw.Real(0.03, 0.07), draw.Real(0.005, 0.015), draw.Real(0.8, 1.2), draw.Real(0.001, 0.003), draw.Real(1.8, 2.2), 0.0, 0.0, 0.0, 0.0}}};
  const double Ar = draw.Real(700.0, 1200.0), As = draw.Real(40.0, 80.0);
  const int n = draw.Int(2, 4);
  const double kd = draw.Real(0.85, 1.2), qd = draw.Real(0.85, 1.2), alpha = draw.Real(6.0, 10.0);
  double rubber = Ar, slider = As, H = 0.0;
  if (d.ratios) {
    // Code 151: material type 4 and the face pressure p (N/mm2); its constants (in kN, over g in
    // data of tf) on the areas over the height, and two reductions for a pressure above 18 and 20.
    for (int k = 0; k < 6; k += 2) stiffness[0].c[size_t(k)] = Kept(stiffness[0].c[size_t(k)] * 500.0);
    H = draw.Real(12.0, 25.0);
    const double p = draw.Real(12.0, 26.0), x = 10.0 * p;
    const double h = std::min(1.0, 1.0 - (x - 180.0) * 0.002161), l = std::min(1.0, 1.0 - (x - 200.0) * 0.004279);
    rubber = (0.47000000000000003 * As / H + 0.038500000000000006 * Ar / H) * h;
    slider = 0.6446000000000001 * As * l;
    d.values = {double(draw.Int(2, 9)), H, Ar, As, p, 4.0, double(n), kd, qd, alpha};
  }
  d.tables = {stiffness, strength};
  auto Kd = [=](double g) { return kd * n * rubber * At(stiffness, g, FivePowers); };
  auto Qd = [=](double g) { return qd * n * slider * At(strength, g, FivePowers); };
  const double Dy = Qd(lo) / ((alpha - 1.0) * Kd(lo));
  // A height that puts the lowest strain's point well past the yield point.
  if (!d.ratios) {
    H = Kept(std::max(draw.Real(12.0, 25.0), 2.0 * Dy / lo));
    d.values = {double(draw.Int(2, 9)), H, Ar, As, double(d.entry), double(n), kd, qd, alpha};
  }
  PostYieldLaw(d, Kd, Qd, H, alpha, lo);
}

// The member catalogue: the row's strength S of the typed reference force F (in kN) and its type,
// on the typed factor and the angle's cosine plus sine; a bilinear member of K1 = m S 5000 F R4 /
// 100 and F1 = m S F R4, flat beyond (in kN).
void DrawMember(Draw& draw, Device& d) {
  d.type = draw.Coin() ? 51 : 52;
  d.t1 = draw.Real(30.0, 60.0);
  const double F = draw.Real(80.0, 160.0), angle = draw.Real(5.0, 40.0), r3 = draw.Real(0.6, 1.3), r4 = draw.Real(0.8, 1.5);
  const int m = draw.Int(2, 3);
  const double f = d.modelUnit == 1 ? 1.0 / kGravity : 1.0;
  d.values = {Kept(F * f), double(d.entry), double(draw.Int(2, 9)), angle, r3, r4, double(m)};
  const double typed = d.values[0] / f;  // the reference force as typed, in kN
  const double rad = angle * 3.141592653589793 / 180.0;
  const double S = (typed * (d.type == 51 ? 7.8 : 3.6) / d.t1 + 1.2) / 1000.0 * r3 * (std::cos(rad) + std::sin(rad));
  d.k1 = m * S * 5000.0 * typed * r4 / 100.0;
  d.f1 = m * S * typed * r4;
  const double k1 = d.k1, f1 = d.f1;
  d.skeleton = [k1, f1](double x) { return std::min(k1 * x, f1); };
  d.design = f1 / k1;
}

// ---- The catalogues as written ----------------------------------------------------------------

// The values of an entry's tables that carry the force unit, by family.
bool CarriesForce(Family f, size_t table, size_t coefficient) {
  switch (f) {
    case Family::kHdr1: return table == 0 && coefficient < 7;
    case Family::kLpr1: return coefficient == 0 || coefficient == 2;
    case Family::kSnr1: return table < 2 ? coefficient == 0 || coefficient == 2 : coefficient < 2;
    case Family::kLpr3: return table == 1 && (coefficient == 0 || coefficient == 2);
    case Family::kLpr2: return table == 0 ? coefficient < 8 : coefficient == 0;
    case Family::kErb1: return coefficient < 10 && coefficient % 2 == 0;
    default: return false;
  }
}

// The name and value sections of `family` holding `tables` as entry `entry`, in unit system `flag`.
std::string Sections(Family family, int entry, const std::vector<Table>& tables, int flag, const std::string& name,
                     bool ratios = false) {
  auto key = [](const std::string& k) { return k + std::string(10 - k.size(), ' '); };
  const bool extended = family == Family::kErb1;
  const double f = flag == 1 ? 1.0 / kGravity : 1.0;
  char line[600];
  std::string t = key(std::string("*") + FamilyName(family)) + "\r\n";
  auto count = [&](size_t k) { return k < tables.size() ? int(tables[k].size()) : 0; };
  // Extended entries carry five row counts and no unit flag.
  std::snprintf(line, sizeof line, "%10d%10d%10d%10d%10d%10d%-10s", entry, count(0), count(1), count(2),
                extended ? 0 : flag, 0, name.c_str());
  t += std::string(line) + "\r\n" + key(std::string("*") + FamilyName(family) + "Data") + "\r\n";
  const size_t coefficients = extended ? 18 : 8;
  for (size_t k = 0; k < tables.size(); ++k)
    for (size_t p = 0; p < tables[k].size(); ++p) {
      const Segment& s = tables[k][p];
      std::snprintf(line, sizeof line, "%10d%10zu%10zu%20.12g%20.12g", entry, k + 1, p + 1, s.lo, s.hi);
      std::string row = line;
      for (size_t v = 0; v < coefficients; ++v) {
        double c = v < s.c.size() ? s.c[v] : 0.0;
        if (!ratios && CarriesForce(family, k, v)) c *= f;
        std::snprintf(line, sizeof line, "%20.12g", c);
        row += line;
      }
      t += row + "\r\n";
    }
  // Rows past each table's count, beyond its last strain: stored, never read.
  for (size_t k = 0; k < tables.size(); ++k)
    for (size_t p = tables[k].size() + 1; p <= 5; ++p) {
      const double lo = tables[k].back().hi + 0.5 * double(p);
      std::snprintf(line, sizeof line, "%10d%10zu%10zu%20.12g%20.12g", entry, k + 1, p, lo, lo + 1.0);
      std::string row = line;
      for (size_t v = 0; v < coefficients; ++v) {
        std::snprintf(line, sizeof line, "%20.12g", 3.0 * (v < tables[k][0].c.size() ? tables[k][0].c[v] : 0.0) + 0.01);
        row += line;
      }
      t += row + "\r\n";
    }
  return t;
}

// Another entry's tables: the same shape, other values.
std::vector<Table> Decoy(const std::vector<Table>& tables, double factor) {
  std::vector<Table> t = tables;
  for (Table& table : t)
    for (Segment& s : table) s.c[0] *= factor;
  return t;
}

void WriteCatalogue(Draw& draw, Device& d, bool foreign) {
  if (d.family == Family::kMember) {
    // Rows of other identifiers before and after the chosen one, and a later row of the same
    // identifier that the first one hides.
    auto row = [&](int id, int type, double t1) {
      char line[300];
      std::snprintf(line, sizeof line, "%10d%20.12g%20.12g%20.12g%20.12g%20.12g%10d%-10s", id, t1, draw.Real(1.0, 9.0),
                    draw.Real(1.0, 9.0), draw.Real(1.0, 9.0), draw.Real(1.0, 9.0), type, "MEMBER");
      return std::string(line) + "\r\n";
    };
    std::string text;
    for (int k = 0, before = draw.Int(0, 3); k < before; ++k) text += row(d.entry + 1 + k, k % 2 ? 51 : 52, 10.0 + k);
    text += row(d.entry, d.type, d.t1);
    for (int k = 0, after = draw.Int(1, 3); k < after; ++k) text += row(d.entry + 10 + k, d.type, 2.0 * d.t1);
    text += row(d.entry, d.type == 51 ? 52 : 51, 0.5 * d.t1);
    d.file = d.installed;
    d.catalogue = text;
    return;
  }
  // Entries next to the chosen one, written before and after it, in the catalogue's unit system
  // or the other one; the chosen entry's name line after its values or before them.
  std::string text;
  if (d.fromFile) text += "C  entries of the test\r\n";
  const int other = 1 - d.catalogueUnit;
  if (d.entry > 1) text += Sections(d.family, d.entry - 1, Decoy(d.tables, 1.7), other, "BEFORE", d.ratios);
  std::string chosen = Sections(d.family, d.entry, d.tables, d.catalogueUnit, "CHOSEN", d.ratios);
  if (draw.Coin()) {
    // The value section first, then the name section.
    const size_t data = chosen.find("Data");
    const size_t start = chosen.rfind("\r\n", data) + 2;
    chosen = chosen.substr(start) + chosen.substr(0, start);
  }
  text += chosen;
  if (d.entry < 20) text += Sections(d.family, d.entry + 1, Decoy(d.tables, 0.6), other, "AFTER", d.ratios);
  if (d.fromFile) {
    d.file = d.installed;
    d.catalogue = text;
  } else if (!foreign) {
    d.catalogue = text;
  } else {
    // Another family's entry of the same number, which the family does not read from the input.
    const Family foreign = d.family == Family::kLpr1 ? Family::kHdr1 : Family::kLpr1;
    std::vector<Table> tables = d.family == Family::kHdr1 || d.family == Family::kLpr2 || d.family == Family::kErb1
                                    ? std::vector<Table>{d.tables[0], d.tables[1]}
                                    : std::vector<Table>{d.tables[0], d.tables[1], d.tables[1]};
    if (foreign == Family::kLpr1)
      for (Table& t : tables)
        for (Segment& s : t) s.c.resize(8, 0.0), s.c[0] *= 3.0;
    d.catalogue = Sections(foreign, d.entry, tables, d.catalogueUnit, "FOREIGN") + text;
  }
}

// A device of a code drawn among `codes` (indexes into the table below) other than of `family`.
void DrawDevice(Draw& draw, Device& d, Family other, bool foreign) {
  // Every code of the families with an installed file or an entry in the input text.
  struct Code {
    int code;
    Family family;
    const char* file;  // null: the input text
  };
  static const Code kCodes[] = {
      {100, Family::kHdr1, nullptr}, {101, Family::kHdr1, "BSHDRB01.KX5"}, {102, Family::kHdr1, "YGHDRB01.KX5"}, {103, Family::kHdr1, "TGHDRB01.KX5"}, {200, Family::kHdr1, nullptr}, {201, Family::kHdr1, "BSHDRB01.KX5"}, {202, Family::kHdr1, "YGHDRB01.KX5"}, {203, Family::kHdr1, "TGHDRB01.KX5"}, {110, Family::kLpr1, nullptr}, {111, Family::kLpr1, "OLLPRB01.KX5"}, {112, Family::kLpr1, "STLPRB01.KX5"}, {113, Family::kLpr1, "OLLPRB02.KX5"}, {210, Family::kLpr1, nullptr}, {211, Family::kLpr1, "OLLPRB01.KX5"}, {212, Family::kLpr1, "STLPRB01.KX5"}, {213, Family::kLpr1, "OLLPRB02.KX5"}, {120, Family::kLpr2, nullptr}, {121, Family::kLpr2, "BSLPRB01.KX5"}, {122, Family::kLpr2, "SWLPRB01.KX5"}, {140, Family::kSnr1, nullptr}, {141, Family::kSnr1, "SWSNRB01.KX5"}, {142, Family::kSnr1, "SMSNRB01.KX5"}, {143, Family::kSnr1, "ADSNRB01.KX5"}, {150, Family::kErb1, nullptr}, {130, Family::kLpr3, nullptr}, {131, Family::kLpr3, "ADLPRB01.KX5"}, {117, Family::kLpr1, "BSLPRB02.KX5"}, {151, Family::kErb1, "BSERRB01.KX5"}, {10051, Family::kMember, "CLB10051.KX5"}};
  const Code* pick = &kCodes[draw.Int(0, int(std::size(kCodes)) - 1)];
  while (pick->family == other) pick = &kCodes[draw.Int(0, int(std::size(kCodes)) - 1)];
  const Code& code = *pick;
  d.family = code.family;
  d.code = code.code;
  d.fromFile = code.file != nullptr;
  d.installed = code.file != nullptr ? code.file : "";
  d.history = code.code >= 200 && code.code < 300;
  d.ratios = code.code == 117 || code.code == 151;
  // ERB1 entries state no unit system: they are read in the model's.
  d.catalogueUnit = d.family == Family::kErb1 ? d.modelUnit : d.family == Family::kMember ? 0
                                                                                          : draw.Int(0, 1);
  d.entry = d.family == Family::kMember ? draw.Int(2, 90) : draw.Int(1, 20);
  if (d.ratios) d.entry = 1;
  switch (d.family) {
    case Family::kHdr1: DrawHdr1(draw, d); break;
    case Family::kLpr1: DrawLpr1(draw, d); break;
    case Family::kLpr2: DrawLpr2(draw, d); break;
    case Family::kSnr1: DrawSnr1(draw, d); break;
    case Family::kLpr3: DrawLpr3(draw, d); break;
    case Family::kErb1: DrawErb1(draw, d); break;
    case Family::kMember: DrawMember(draw, d); break;
  }
  WriteCatalogue(draw, d, foreign);
}

Device Generate(uint32_t seed) {
  Draw draw(seed * 2654435761u + 17u);
  Device d;
  d.seed = seed;
  d.modelUnit = draw.Int(0, 1);
  DrawDevice(draw, d, Family(-1), true);
  static const Position kPositions[] = {Position::kOneStorey, Position::kToBase, Position::kBetween,
                                        Position::kSway, Position::kShearSprings, Position::kBaseShearSprings};
  d.position = kPositions[draw.Int(0, 5)];
  if (d.position == Position::kShearSprings || d.position == Position::kBaseShearSprings) d.springs = draw.Int(2, 4);
  static const int kIntegrators[] = {4, 6, 8, -1, 0};
  d.integrator = kIntegrators[draw.Int(0, 4)];
  d.member = draw.Real(80.0, 200.0);
  d.scale = draw.Real(1.0, 1.6);
  if (draw.Int(0, 2) == 0) d.scale2 = draw.Real(0.7, 1.8);
  // Beside a frame's storey, a second device of another family half the time; two families of the
  // input text then hold no entries of each other.
  if (d.springs == 0 && d.position != Position::kSway && draw.Coin()) {
    Device second;
    second.seed = seed;
    second.modelUnit = d.modelUnit;
    second.position = d.position;
    DrawDevice(draw, second, d.family, d.fromFile);
    if (!d.fromFile && !second.fromFile) {
      WriteCatalogue(draw, d, false);
    }
    d.beside.push_back(second);
  }
  // Half the seeds stand the device beside a yielding building; drawn apart, so that the rest of
  // a seed's draws stay as they were.
  Draw building(seed * 2246822519u + 101u);
  if (building.Coin() && d.position != Position::kShearSprings) {
    d.yieldDrift = building.Real(0.3, 1.5);
    d.a2 = building.Real(0.05, 0.4);
  }
  return d;
}

// ---- The building ---------------------------------------------------------------------------

std::string Values(const std::vector<double>& values) {
  std::string t;
  for (double v : values) t += "," + Number(v);
  return t;
}

// The definitions of the device and of the one beside it, and the entries the input text holds.
std::string Definition(const Device& d) {
  std::string names = "*RestName\r\n1,1,DEV\r\n", data = "*RestData\r\n1,1," + std::to_string(d.code) + Values(d.values) + "\r\n";
  std::string entries = d.fromFile ? "" : d.catalogue;
  for (const Device& b : d.beside) {
    names += "2,2,BESIDE\r\n";
    data += "2,2," + std::to_string(b.code) + Values(b.values) + "\r\n";
    if (!b.fromFile) entries += b.catalogue;
  }
  return names + data + entries;
}

std::string Ending(const Device& d, int modes) {
  std::string t = "*ModeDamp1\r\n1," + std::to_string(modes) + ",0.02\r\n*WaveData\r\n1,1,ELCENTRO,3,0.0,0.0,0.0," + Number(d.scale) + ",0.0\r\n";
  if (d.scale2 > 0.0) t += "2,1,ELCENTRO,3,0.0,0.0,0.0," + Number(d.scale2) + ",0.0\r\n";
  t += "*WaveTime\r\n1,0.0,4.0,0.01,1,0.0,4.0,0.01\r\n";
  if (d.scale2 > 0.0) t += "2,0.0,3.0,0.01,1,0.0,3.0,0.01\r\n";
  return t + "*CaseWave\r\n1,1,1\r\n" + (d.scale2 > 0.0 ? "1,2,2\r\n" : "");
}

// The storeys' members bilinear on the standard rule: their type, yield forces and slopes, after
// their stiffnesses (the second yield force and slope are not read by a bilinear skeleton).
std::string MemberRule(const Device& d, int storeys) {
  if (d.yieldDrift == 0.0) return "";
  const double f = d.modelUnit == 1 ? 1.0 / kGravity : 1.0;
  std::string type = "*FrElType\r\n", yild = "*FrElYild\r\n", plas = "*FrElPlas\r\n";
  for (int i = 1; i <= storeys; ++i) {
    const std::string e = chaintest::StoreyElement(i) + ",";
    type += e + "1,1\r\n";
    yild += e + Number(d.member * d.yieldDrift * f) + "," + Number(3.0 * d.member * d.yieldDrift * f) + "\r\n";
    plas += e + Number(d.a2) + "," + Number(0.5 * d.a2) + ",0.0\r\n";
  }
  return type + yild + plas;
}

std::string Analysis(const Device& d) {
  return "*Damp\r\n2,0\r\n*Resp\r\n3," + std::to_string(d.integrator) + ",0,0,0,0,0,0\r\n*Modl\r\n0,0,1,0,0\r\n";
}

// Storeys of 980 kN (masses of 1 kN s2/cm) on members of their own, the device the frame's last
// element.
std::string FrameBuilding(const Device& d) {
  const double f = d.modelUnit == 1 ? 1.0 / kGravity : 1.0;
  const int storeys = d.position == Position::kOneStorey ? 1 : 2;
  const bool between = d.position == Position::kBetween;
  const int count = 1 + int(d.beside.size());
  const std::string n = std::to_string(storeys + 1), device = "1,1,1," + n + "," + n;
  const std::string m = std::to_string(storeys + 2), second = "1,1,1," + m + "," + m;
  std::string t = chaintest::StoreyControlText("Catalogue device", storeys, d.modelUnit == 1);
  t = testsupport::ReplaceAll(t, "*FramMaEl\r\n1,1,1," + std::to_string(storeys) + "," + std::to_string(storeys) + "\r\n",
                              "*FramMaEl\r\n1,1,1," + std::to_string(storeys) + "," + std::to_string(storeys + count) +
                                  "\r\n*Rest\r\n" + std::to_string(count) + "\r\n");
  t += Analysis(d) + chaintest::StoreyFrameText(storeys, Number(980.0 * f));
  const std::string span = "," + std::to_string(storeys) + "," + (between ? "1" : "-1") + "," + std::to_string(storeys) + ",1\r\n";
  t += device + span;
  if (count == 2) t += second + span;
  t += "*FrElStif\r\n";
  for (int i = 1; i <= storeys; ++i) t += chaintest::StoreyElement(i) + "," + Number(d.member * f) + "\r\n";
  t += "*FrElRest\r\n" + device + ",1\r\n" + (count == 2 ? second + ",2\r\n" : "") + Definition(d);
  t += "*FrElStep\r\n" + device + ",1\r\n" + (count == 2 ? second + ",1\r\n" : "");
  // The first storey's history when it yields.
  if (d.yieldDrift > 0.0) t += chaintest::StoreyElement(1) + ",1\r\n";
  return t + MemberRule(d, storeys) + Ending(d, storeys);
}

// One storey on its member over a base of 1470 kN that sways in X on a linear spring of 400 kN/cm
// and the device.
std::string SwayBuilding(const Device& d) {
  const double f = d.modelUnit == 1 ? 1.0 / kGravity : 1.0;
  std::string t;
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Catalogue device on a sway spring", "*Unit", d.modelUnit == 1 ? "1" : "0", "*Disp",
           "1,0,0,1,0,0,0,0", "*Flor", "1", "*Fram", "1,0", "*FramMaEl", "1,1,1,1,1", "*Sway", "2,0", "*Rest", "1",
           "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1"})
    t += l + "\r\n";
  t += Analysis(d);
  for (const std::string& l : std::initializer_list<std::string>{
           "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorWeig",
           "1,1," + Number(980.0 * f) + "," + Number(980.0 * f) + ",0.0", "*BaseWeig", Number(1.5 * 980.0 * f),
           "*FramName", "1,1,1,X1", "*FramModl", "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "*FrElData",
           "1,1,1,1,1,1,-1,1,1", "*FrElStif", "1,1,1,1,1," + Number(d.member * f), "*SwayStif",
           "1,1,1," + Number(400.0 * f), "*SwayRest", "1,2,2,1", "*SwayStep", "1,2,2,1"})
    t += l + "\r\n";
  if (d.yieldDrift > 0.0) t += "*FrElStep\r\n" + chaintest::StoreyElement(1) + ",1\r\n";
  return t + Definition(d) + MemberRule(d, 1) + Ending(d, 2);
}

// One floor of 980 kN moving in X on two multi-shear-spring elements down to the ground: a linear
// one of the member's stiffness and one of the device on its shear springs.
std::string ShearSpringBuilding(const Device& d) {
  const double f = d.modelUnit == 1 ? 1.0 / kGravity : 1.0;
  std::string t;
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Catalogue device on shear springs", "*Unit", d.modelUnit == 1 ? "1" : "0", "*Disp",
           "1,0,0,0,0,0,0,0", "*Flor", "1", "*MuSS", "2", "*MuSSShSp", "1,1,2", "2,2," + std::to_string(d.springs),
           "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1"})
    t += l + "\r\n";
  t += Analysis(d);
  for (const std::string& l : std::initializer_list<std::string>{
           "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorWeig",
           "1,1," + Number(980.0 * f) + "," + Number(980.0 * f) + ",0.0", "*MuSSData", "1,2,1,0,1,2", "*MuSSCord",
           "1,2,0.0,0,0,0.0,0.0", "*MuSSType", "1,2,0,0", "*MuSSStif", "1,1," + Number(d.member * f), "*MuSSRest",
           "2,2,1", "*MuSSStep", "2,2,1"})
    t += l + "\r\n";
  return t + Definition(d) + Ending(d, 1);
}

// One storey on its member over a base of 1470 kN that stands on two multi-shear-spring elements:
// a linear one of 400 kN/cm and one of the device on its shear springs.
std::string BaseShearSpringBuilding(const Device& d) {
  const double f = d.modelUnit == 1 ? 1.0 / kGravity : 1.0;
  std::string t;
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Catalogue device on base shear springs", "*Unit", d.modelUnit == 1 ? "1" : "0", "*Disp",
           "1,0,0,1,0,0,0,0", "*Flor", "1", "*Fram", "1,0", "*FramMaEl", "1,1,1,1,1", "*BaseMuSS", "2", "*BMSSShSp",
           "1,1,2", "2,2," + std::to_string(d.springs), "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1",
           "*Matr", "0,0,0", "*Eign", "1"})
    t += l + "\r\n";
  t += Analysis(d);
  for (const std::string& l : std::initializer_list<std::string>{
           "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorWeig",
           "1,1," + Number(980.0 * f) + "," + Number(980.0 * f) + ",0.0", "*BaseWeig", Number(1.5 * 980.0 * f),
           "*FramName", "1,1,1,X1", "*FramModl", "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "*FrElData",
           "1,1,1,1,1,1,-1,1,1", "*FrElStif", "1,1,1,1,1," + Number(d.member * f), "*BMSSCord", "1,2,0.0,0,0,0.0,0.0",
           "*BMSSType", "1,2,0,0", "*BMSSStif", "1,1," + Number(400.0 * f), "*BMSSRest", "2,2,1,0.0", "*BMSSStep",
           "2,2,1"})
    t += l + "\r\n";
  if (d.yieldDrift > 0.0) t += "*FrElStep\r\n" + chaintest::StoreyElement(1) + ",1\r\n";
  return t + Definition(d) + MemberRule(d, 1) + Ending(d, 2);
}

// The printed deformations and forces; on shear springs the element's Y ones too.
struct Printed {
  std::vector<double> x, F, y, Fy;
};

// The printed histories of the device and of the one beside it.
// The printed histories of the device and of the one beside it, case after case.
std::vector<std::vector<Printed>> Run(const Device& d) {
  const int cases = d.scale2 > 0.0 ? 2 : 1;
  // The first storey's member after the devices, when it yields.
  const size_t member = d.yieldDrift > 0.0 ? 1 : 0;
  std::vector<std::vector<Printed>> printed(1 + d.beside.size() + member, std::vector<Printed>(size_t(cases)));
  std::string text = d.position == Position::kSway               ? SwayBuilding(d)
                     : d.position == Position::kShearSprings     ? ShearSpringBuilding(d)
                     : d.position == Position::kBaseShearSprings ? BaseShearSpringBuilding(d)
                                                                 : FrameBuilding(d);
  if (cases == 2) {
    // Two records in one case of one group.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"*Wave\r\n1\r\n", "*Wave\r\n2\r\n"}, {"*Case\r\n1,1,1\r\n", "*Case\r\n1,1,2\r\n"}}) {
      EXPECT_NE(text.find(from), std::string::npos) << from;
      text = testsupport::ReplaceAll(text, from, to);
    }
  }
  chaintest::Chain chain(chaintest::Chain::FromText{}, "devices", text);
  if (!d.file.empty()) testsupport::WriteBytes(chain.solver + "/" + d.file, d.catalogue);
  for (const Device& b : d.beside)
    if (!b.file.empty()) testsupport::WriteBytes(chain.solver + "/" + b.file, b.catalogue);
  chain.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : chain.Report()) ADD_FAILURE() << l;
    return {};
  }
  std::string out;
  EXPECT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  const std::string table = d.position == Position::kSway               ? "Sw-X02.csv"
                            : d.position == Position::kShearSprings     ? "Fm-002.csv"
                            : d.position == Position::kBaseShearSprings ? "Bm-02.csv"
                            : d.position == Position::kOneStorey        ? "El-X0102.csv"
                                                                        : "El-X0103.csv";
  // A spring's table has no column of the element's own deformation.
  const size_t column = table.rfind("El-", 0) == 0 ? 3 : 2;
  for (size_t k = 0; k < printed.size(); ++k) {
    std::string name = table;
    if (k > 0) name = d.position == Position::kOneStorey ? "El-X0103.csv" : "El-X0104.csv";
    const bool storey = member == 1 && k + 1 == printed.size();
    if (storey) name = "El-X0101.csv";
    for (int c = 1; c <= cases; ++c)
      for (const auto& row : chaintest::HistoryRows(chain.data + "/History(" + std::to_string(c) + ")/" + name, 1)) {
        printed[k][size_t(c - 1)].x.push_back(row[storey ? 3 : column]);
        printed[k][size_t(c - 1)].F.push_back(row[storey ? 4 : column + 1]);
        // A multi-shear-spring element's table goes on with its Y deformation and force after
        // the X tangent stiffness.
        if (d.springs > 0 && row.size() > column + 4) {
          printed[k][size_t(c - 1)].y.push_back(row[column + 3]);
          printed[k][size_t(c - 1)].Fy.push_back(row[column + 4]);
        }
      }
  }
  return printed;
}

// ---- The isolators between their skeleton points ------------------------------------------------

// One step of an isolator's branches: the force, whether it is held (false: a reversal inside the
// step, or a line entered from a branch end found by the reversal) and whether a branch end lay
// within the step's margin of its end (so that the other outcome is to be followed too).
struct Outcome {
  double F;
  bool held, near;
  int nears = 0;  // the branch ends met within the margin
};

// A step from the printed point (x0, F0) to x along the line of slope k: its outcome so far, its
// direction and its tests of a branch end passed. The reversal point lies inside its step (the
// program finds it from the step's velocity and acceleration, which are not printed), so a branch
// end found from it is passed within `margin` either way. Each end met so within a step is
// taken or not by its own bit of `take` (ends past the third by the third's): a step may pass the
// end of one branch and stop short of the next, both near its end.
struct StepFrame {
  static constexpr int kNearBits = 3;
  Outcome o;
  int dir;
  double margin;
  unsigned take;

  StepFrame(double x0, double F0, double k, double x, double margin, unsigned take)
      : o{F0 + k * (x - x0), true, false}, dir(int(x > x0) - int(x < x0)), margin(margin), take(take) {
    // A step whose printed deformation does not move may hide a reversal inside it.
    if (dir == 0) o.held = false;
  }
  // Past a branch end: strictly beyond it, or (taking the near outcome) within the margin.
  bool Past(double xe, double xT, int side) {
    const double beyond = side > 0 ? xe - xT : xT - xe;
    if (std::fabs(beyond) <= margin) {
      o.near = true;
      const int bit = std::min(o.nears++, kNearBits - 1);
      return (take >> bit) & 1u;
    }
    return beyond > 0.0;
  }
  // Past a point the printed deformations give exactly: a break point, or the skeleton's last.
  static bool Exact(double xe, double xT, int side) { return side > 0 ? xe > xT : xe < xT; }
};

struct Point {
  double x, F;
};

// What the branches of the LPR1, ERB1, LPR2, SNR1, LPR3 and HDR1 isolators share (kN and cm, the
// model's unit by `f`): the branch the isolator is on, the branch each side is re-entered on when
// the unloading reaches its end, a target on each side (the end of the line heading that way),
// the peaks of each side and the slope of the line followed. A step reverses when it moves against
// a loading branch, then passes the targets side by side; `Law` gives its branches: Loading(side),
// the loading branches of a side, Reverse, the reversal on the side just left, and Onward, the
// targets passed.
template <class Law>
struct TargetBranches {
  const Device* d = nullptr;
  double f = 1.0;
  int state = 0, positive = 1, negative = -1;
  Point up{}, down{};  // the targets
  double xmax = 0.0, Fmax = 0.0, xmin = 0.0, Fmin = 0.0;
  double k = 0.0;  // the slope of the line the isolator runs on

  TargetBranches(const Device& device, double unit) : d(&device), f(unit) {}
  // From rest at slope k0 towards (x1, F1) either way.
  void Start(double k0, double x1, double F1) {
    k = k0;
    up = {x1, F1}, down = {-x1, -F1};
  }
  Point& Target(int side) { return side > 0 ? up : down; }
  int& Next(int side) { return side > 0 ? positive : negative; }
  double Kd(double x) const { return d->kd(x) * f; }
  // The post-yield line Kd(x) x + Qd(x) on x's side.
  double Fsk(double x) const { return (d->kd(x) * x + (x < 0.0 ? -1.0 : 1.0) * d->qd(x)) * f; }
  double Amplitude() const { return std::max(std::fabs(xmax), std::fabs(xmin)); }
  double Peak() const { return std::max(std::fabs(Fmax), std::fabs(Fmin)); }
  // A point reached on `side`.
  void Reached(int side, double x, double F) {
    if (side < 0) {
      xmin = std::min(xmin, x), Fmin = std::min(Fmin, F);
    } else {
      xmax = std::max(xmax, x), Fmax = std::max(Fmax, F);
    }
  }
  // The end of a reversal on `side`: the side left keeps the reversal point as its target, and the
  // unloading runs from it at k.
  void Unload(int side, double x0, double F0, double x, Outcome& o) {
    Target(side) = {x0, F0};
    o.F = F0 + k * (x - x0);
  }

  // One step from the printed point (x0, F0) to x.
  Outcome Step(double x0, double F0, double x, double margin, unsigned take) {
    Law& law = static_cast<Law&>(*this);
    StepFrame s(x0, F0, k, x, margin, take);
    for (int side : {-1, 1})
      if (s.dir == -side && law.Loading(side)) {
        s.o.held = false;
        law.Reverse(x0, F0, x, side, s.o);
      }
    law.Onward(s, x0, F0, x);
    xmax = std::max(xmax, x), xmin = std::min(xmin, x);
    Fmax = std::max(Fmax, s.o.F), Fmin = std::min(Fmin, s.o.F);
    return s.o;
  }
};

// The branches of an LPR1 or ERB1 isolator: elastic at K0 to the first break, on at Kd of the
// design point to the second, then on the skeleton Kd(x) x + Qd(x) at the amplitude reached. A
// reversal unloads at K0 from the first branch (over twice the first break) or at alpha Kd(xa) from
// beyond it (over 2 alpha / (alpha - 1) Qd(xa)), xa the largest amplitude of either side; from the
// end of that range the isolator reloads as it left the side: along the first branch, or at Kd(xa)
// towards the skeleton point of the amplitude, then on the skeleton. A branch is held by its slope
// from the printed point before, and a branch end reached near a step's end is followed both ways
// until the printed forces tell which one the isolator took.
struct IsolatorBranches : TargetBranches<IsolatorBranches> {
  IsolatorBranches(const Device& device, double unit) : TargetBranches(device, unit) { Start(K0(), d->D1, F1()); }
  double K0() const { return d->alpha * d->kd(d->design) * f; }
  double F1() const { return d->F1 * f; }

  bool Loading(int side) const { return state == side || state == 2 * side || state == 21 * side; }

  void Onward(StepFrame& s, double, double, double x) {
    Outcome& o = s.o;
    const double amplitude = Amplitude();
    for (int side : {1, -1}) {
      auto& [xT, FT] = Target(side);
      auto skeleton = [&]() {
        state = 2 * side;
        o.F = Fsk(x);
        k = Kd(x);
        xT = x, FT = o.F;
      };
      if (state == 0 && s.Past(x, xT, side)) {
        state = Next(side);
        const double xo = xT, Fo = FT;
        if (state == side) {
          k = Kd(d->design);
          xT = side * d->D2, FT = side * d->F2 * f;
        } else if (state == 21 * side) {
          k = Kd(amplitude);
          xT = side * amplitude, FT = Fsk(side * amplitude);
        } else {
          skeleton();
        }
        if (state != 2 * side) o.F = Fo + k * (x - xo), o.held = false;
      }
      if (state == side && s.Exact(x, side * d->D2, side)) skeleton();
      if (state == 21 * side && s.Past(x, xT, side)) skeleton();
      if (state == 2 * side && s.Exact(x, xT, side)) skeleton();
    }
  }

  // A reversal on side `side` (the side just left) at the printed point before.
  void Reverse(double x0, double F0, double x, int side, Outcome& o) {
    const auto& [xT, FT] = Target(side);
    int sigma = state;
    const int left = state;
    if (side * (x0 - xT) > 0.0) {
      sigma = 2 * side;
      F0 = Fsk(x0);
    }
    // The side just left is re-entered as left: along the first branch, or towards the amplitude.
    if (side < 0) {
      positive = left == -1 ? 1 : 21;
      negative = left == -1 ? -1 : left == -21 ? -21
                                               : -2;
    } else {
      negative = left == 1 ? -1 : -21;
      positive = left == 1 ? 1 : left == 21 ? 21
                                            : 2;
    }
    state = 0;
    Reached(side, x0, F0);
    const double xa = Amplitude();
    auto& [xU, FU] = Target(-side);
    if (sigma == side) {
      k = K0();
      xU = x0 - side * 2.0 * d->D1, FU = F0 - side * 2.0 * F1();
    } else {
      k = d->alpha * Kd(xa);
      const double dF = 2.0 * d->alpha / (d->alpha - 1.0) * d->qd(xa) * f;
      xU = x0 - side * dF / k, FU = F0 - side * dF;
    }
    Unload(side, x0, F0, x, o);
  }
};

// The branches of an LPR2 isolator: elastic at alpha Kd to the yield point, then the skeleton Kd(x)
// x + Qd(x). A reversal unloads at alpha Kd(Dm) over twice the yield displacement of Dm, the
// largest amplitude of either side; from there it reloads at Kd(Dm) towards (Dm, Fm), Fm the
// largest force of either side, and on along the skeleton; a reversal from such a reloading
// unloads the same way and reloads the same way. Held as the LPR1 branches are.
struct Lpr2Branches : TargetBranches<Lpr2Branches> {
  Lpr2Branches(const Device& device, double unit) : TargetBranches(device, unit) {
    Start(d->F1 / d->D1 * f, d->D1, d->F1 * f);
  }

  bool Loading(int side) const { return state == side || state == 11 * side; }

  void Onward(StepFrame& s, double, double, double x) {
    Outcome& o = s.o;
    const double Dm = Amplitude(), Fm = Peak();
    for (int side : {1, -1}) {
      auto& [xT, FT] = Target(side);
      auto skeleton = [&]() {
        state = side;
        o.F = Fsk(x);
        xT = x, FT = o.F;
      };
      if (state == 0 && s.Past(x, xT, side)) {
        state = Next(side);
        if (state == 11 * side) {
          k = Kd(Dm);
          o.F = FT + k * (x - xT), o.held = false;
          xT = side * Dm, FT = side * Fm;
        } else {
          skeleton();
        }
      }
      if (state == 11 * side && s.Past(x, xT, side)) skeleton();
      if (state == side && s.Exact(x, xT, side)) skeleton();
    }
  }

  void Reverse(double x0, double F0, double x, int side, Outcome& o) {
    const auto& [xT, FT] = Target(side);
    if (side * (x0 - xT) > 0.0) F0 = Fsk(x0);
    const int left = state;
    if (side < 0) {
      positive = 11;
      negative = left == -11 ? -11 : -1;
    } else {
      positive = left == 11 ? 11 : 1;
      negative = -11;
    }
    Reached(side, x0, F0);
    state = 0;
    const double Dm = Amplitude();
    k = d->alpha * Kd(Dm);
    const double delta = d->qd(Dm) / ((d->alpha - 1.0) * d->kd(Dm));
    auto& [xU, FU] = Target(-side);
    xU = x0 - side * 2.0 * delta, FU = F0 - side * 2.0 * k * delta;
    Unload(side, x0, F0, x, o);
  }
};

// The branches of an SNR1 isolator: LPR1's skeleton and first branch with the side spring beside
// them, Ks1 while the deformation moves away from zero and Ks2 while it moves towards it (the
// skeleton always Ks1). A reversal from the first branch unloads at K0 over twice the first break;
// one from the skeleton or a peak-oriented line along the secant to the point alpha Kd(xa) and
// 2 alpha / (alpha - 1) Qd(xa) away from the reversal point in the isolator's own force, the side
// spring taken off at the reversal point as it was and put back at that point as it will be. From
// there the side left is re-entered on the skeleton, or on a line at Kd(xa) plus the side spring
// towards the largest amplitude and force of either side, redrawn each step from the step's start.
// Held as the LPR1 branches are.
struct Snr1Branches : TargetBranches<Snr1Branches> {
  Snr1Branches(const Device& device, double unit) : TargetBranches(device, unit) { Start(K0(), d->D1, F1()); }
  double Ks1() const { return d->ks1 * f; }
  // The side spring of a line moving in direction `dir` at x.
  double Ks(double x, int dir) const { return x * dir < 0.0 ? d->ks2 * f : d->ks1 * f; }
  double K0() const { return (d->alpha * d->kd(d->design) + d->ks1) * f; }
  double F1() const { return (d->F1 + d->ks1 * d->D1) * f; }
  double F2() const { return (d->F2 + d->ks1 * d->D2) * f; }
  // The skeleton: the post-yield line with the side spring.
  double Fsk(double x) const { return (d->kd(x) * x + (x < 0.0 ? -1.0 : 1.0) * d->qd(x) + d->ks1 * x) * f; }

  bool Loading(int side) const { return state == side || state == 2 * side || state == 21 * side; }

  void Onward(StepFrame& s, double x0, double F0, double x) {
    Outcome& o = s.o;
    const double xa = Amplitude(), Fa = Peak();
    bool entered = false;
    for (int side : {1, -1}) {
      auto& [xT, FT] = Target(side);
      auto skeleton = [&]() {
        state = 2 * side;
        o.F = Fsk(x);
        k = Kd(x) + Ks1();
        xT = x, FT = o.F;
      };
      if (state == 0 && s.Past(x, xT, side)) {
        state = Next(side);
        k = d->kd(d->design) * f + Ks1();
        o.F = FT + k * (x - xT), o.held = false;
        xT = side * d->D2, FT = side * F2();
      }
      if (state == 10 && s.Past(x, xT, side)) {
        state = Next(side);
        if (state == 2 * side) {
          skeleton();
        } else {
          const double own = FT - Ks(xT, side) * xT;
          o.F = own + Kd(xa) * (x - xT) + Ks(x, side) * x, o.held = false;
          k = Kd(xa) + Ks(x, side);
          xT = side * xa, FT = side * Fa;
          entered = true;
        }
      }
      if (state == side && s.Exact(x, side * d->D2, side)) skeleton();
      if (state == 21 * side && !entered && !s.Exact(x, xT, side)) {
        // Redrawn from the step's start: the isolator's own force there on Kd(xa), the side
        // spring at the step's end.
        const double own = F0 - Ks(x0, side) * x0;
        o.F = own + Kd(xa) * (x - x0) + Ks(x, side) * x;
        k = Kd(xa) + Ks(x, side);
      }
      if (state == 21 * side && s.Past(x, xT, side)) skeleton();
      if (state == 2 * side && s.Exact(x, xT, side)) skeleton();
    }
  }

  // A reversal on side `side` (the side just left) at the printed point before.
  void Reverse(double x0, double F0, double x, int side, Outcome& o) {
    const auto& [xT, FT] = Target(side);
    if (side * (x0 - xT) > 0.0) F0 = Fsk(x0);
    const int left = state;
    if (side < 0) {
      positive = left == -1 ? 1 : 21;
      negative = left;
    } else {
      negative = left == 1 ? -1 : -21;
      positive = left;
    }
    Reached(side, x0, F0);
    if (std::abs(left) == 1) positive = 1, negative = -1;
    auto& [xU, FU] = Target(-side);
    if (std::abs(left) == 1) {
      state = 0;
      k = K0();
      xU = x0 - side * 2.0 * d->D1, FU = F0 - side * 2.0 * F1();
    } else {
      state = 10;
      const double xa = Amplitude(), ku = d->alpha * Kd(xa);
      const double dF = 2.0 * d->alpha / (d->alpha - 1.0) * d->qd(xa) * f;
      const double own = F0 - Ks(x0, side) * x0;
      xU = x0 - side * dF / ku;
      FU = own - side * dF + Ks(xU, -side) * xU;
      k = (FU - F0) / (xU - x0);
    }
    Unload(side, x0, F0, x, o);
  }
};

// The branches of an LPR3 isolator: elastic at K0 = alpha Kd (of the design point) to the first
// break, on at beta Kd to where that line meets the post-yield line Kd x + Qd (the second break),
// on along that line to the design point, then the skeleton Kd(x) x + Qd(x). A reversal from the
// first two branches unloads at K0; inside the second break, from the first branch, to where it
// meets the post-yield line moved by the first break, else by the yield point plus the first
// break. One from the skeleton family unloads at alpha Kd(xa) by the yield point and the unloading
// extension of the amplitude xa. Past there the side is re-entered as it was left; once the
// skeleton family has been left, through a line at beta Kd(xa) to where it meets the post-yield
// line of the amplitude, then the skeleton (the last unloading on that side left the skeleton) or
// a line at Kd(xa) towards the skeleton point of the amplitude. Held as the LPR1 branches are.
struct Lpr3Branches : TargetBranches<Lpr3Branches> {
  int memory = 0;

  Lpr3Branches(const Device& device, double unit) : TargetBranches(device, unit) { Start(K0(), d->D1, d->F1 * f); }
  double K0() const { return d->alpha * d->kd(d->x2) * f; }
  double Dy(double x) const { return d->qd(x) / ((d->alpha - 1.0) * d->kd(x)); }
  double Fy(double x) const { return d->alpha * Kd(x) * Dy(x); }
  // Where the line through (x0, F0) of slope k0 meets the one through (x1, F1) of slope k1.
  static void Meet(double x0, double F0, double k0, double x1, double F1, double k1, double& x, double& F) {
    x = (F1 - F0 + k0 * x0 - k1 * x1) / (k0 - k1);
    F = F0 + k0 * (x - x0);
  }

  bool Loading(int side) const { return state * side > 0 && state != 0; }

  void Onward(StepFrame& s, double, double, double x) {
    Outcome& o = s.o;
    const double xa = Amplitude();
    for (int side : {1, -1}) {
      auto& [xT, FT] = Target(side);
      int& word = Next(side);
      // A line from the target just passed.
      auto line = [&](double slope) {
        k = slope;
        o.F = FT + k * (x - xT), o.held = false;
      };
      auto skeleton = [&]() {
        state = 3 * side;
        o.F = Fsk(x);
        k = Kd(x);
        xT = x, FT = o.F;
      };
      auto towardsPeak = [&]() {
        state = 32 * side;
        line(Kd(xa));
        xT = side * xa, FT = Fsk(side * xa);
      };
      if (state == 0 && s.Past(x, xT, side)) {
        state = word;
        if (state == 31 * side) word = memory == 3 * side ? 3 * side : 32 * side;
        if (state == side) {
          line(d->beta * d->kd(d->x2) * f);
          Meet(xT, FT, k, side * Dy(d->x2), side * Fy(d->x2), Kd(d->x2), xT, FT);
        } else if (state == 2 * side) {
          line(Kd(d->x2));
          xT = side * d->x2, FT = side * d->Fx2 * f;
        } else if (state == 3 * side) {
          skeleton();
        } else if (state == 31 * side) {
          line(d->beta * Kd(xa));
          Meet(xT, FT, k, side * Dy(xa), side * Fy(xa), Kd(xa), xT, FT);
        } else {
          towardsPeak();
        }
      }
      if (state == side && s.Past(x, xT, side)) {
        state = 2 * side;
        line(Kd(d->x2));
        xT = side * d->x2, FT = side * d->Fx2 * f;
      }
      if (state == 2 * side && s.Exact(x, xT, side)) skeleton();
      if (state == 31 * side && s.Past(x, xT, side)) {
        if (word == 3 * side) {
          skeleton();
        } else {
          towardsPeak();
        }
      }
      if (state == 32 * side && s.Past(x, xT, side)) skeleton();
      if (state == 3 * side && s.Exact(x, xT, side)) skeleton();
    }
  }

  // A reversal on side `side` (the side just left) at the printed point before.
  void Reverse(double x0, double F0, double x, int side, Outcome& o) {
    auto& [xT, FT] = Target(side);
    int sigma = state;
    const int left = Next(side);
    if (sigma == side && side * (x0 - xT) > 0.0) {
      sigma = 2 * side;
      F0 = FT + Kd(d->x2) * (x0 - xT);
      xT = side * d->x2, FT = side * d->Fx2 * f;
    }
    if (side * (x0 - xT) > 0.0 && sigma == 31 * side && left == 32 * side) {
      sigma = 32 * side;
      const double xa = Amplitude();
      F0 = FT + Kd(xa) * (x0 - xT);
      xT = side * xa, FT = side * Peak();
    }
    if (side * (x0 - xT) > 0.0 &&
        (sigma == 3 * side || sigma == 32 * side || sigma == 2 * side || (sigma == 31 * side && left == 3 * side))) {
      sigma = 3 * side;
      F0 = Fsk(x0);
    }
    state = 0;
    const int a = std::abs(sigma);
    Next(side) = sigma;
    Next(-side) = (a == 1 || a == 2 ? 1 : 31) * -side;
    if (a == 3) memory = sigma;
    if (a == 32) memory = 0;
    Reached(side, x0, F0);
    const double xa = Amplitude();
    auto& [xU, FU] = Target(-side);
    if (a >= 3) {
      k = d->alpha * Kd(xa);
      const double ext = d->extension(xa);
      xU = x0 - side * (Dy(xa) + ext), FU = F0 - side * (Fy(xa) + d->alpha * Kd(xa) * ext);
    } else {
      k = K0();
      if (a == 2 || xa > d->D2) {
        xU = x0 - side * (Dy(d->x2) + d->D1), FU = F0 - side * (Fy(d->x2) + d->F1 * f);
      } else {
        Meet(x0, F0, k, -side * d->D1, -side * d->F1 * f, Kd(d->x2), xU, FU);
      }
    }
    Unload(side, x0, F0, x, o);
  }
};

// The loops of an LPR1 or HDR1 history code: a skeleton that within the reference point (LPR1:
// the design point; HDR1: the table's first strain) is the hyperbola of the loop law, beyond it
// the entry's; each reversal opens a loop, a branch that doubles the
// hyperbola from the reversal point, and passing the far end of a loop closes it and the one it
// was opened in, the element going on along the loop beneath or its skeleton. The loop law is
// worked out at every evaluation from the governing point: the largest deformation either side
// and the force of its side (the reference point while no deformation has passed it), its
// secant, the damping (LPR1: of the bilinear loop through it; HDR1: the first damping table's),
// the initial stiffness the secant's multiple. Held as the LPR1 branches are.
struct Lpr1HistoryBranches {
  struct Loop {
    double xl, Fl, xu, Fu;
  };
  const Device* d = nullptr;
  double f = 1.0;
  int state = 0;
  std::vector<Loop> loops;
  double Dp = 0.0, Fp = 0.0, Dn = 0.0, Fn = 0.0;  // the peaks (kN and cm)
  double xr = 0.0, Fr = 0.0, xl = 0.0, Fl = 0.0;  // the running points moving up and down
  double k = 0.0;
  double Kf = 0.0, Kh = 0.0, Ca = 0.0;
  bool settle = false;
  double before = 0.0;  // the printed deformation before the step's start

  Lpr1HistoryBranches(const Device& device, double unit) : d(&device), f(unit) {}

  // The HDR1 codes: the reference point the table's first strain, the damping the first damping
  // table's, the skeleton beyond it the table's secant.
  bool hdr() const { return d->family == Family::kHdr1; }
  double Dref() const { return hdr() ? d->D1 : d->D2; }
  double Fref() const { return hdr() ? d->F1 : d->F2; }
  bool atReference = false;  // the governing point taken at the reference point

  void Law() {
    double Fmax = std::fabs(Fp), Dmax = std::fabs(Dp);
    if (std::fabs(Dn) > std::fabs(Dp)) Fmax = std::fabs(Fn), Dmax = std::fabs(Dn);
    if (Dref() > Dmax) Fmax = Fref(), Dmax = Dref();
    double h = 0.0;
    if (hdr()) {
      h = d->qd(Dmax);
    } else {
      const double Kd = d->kd(Dmax), Qd = d->qd(Dmax), dy = Qd / ((d->alpha - 1.0) * Kd);
      h = 2.0 * Qd * (Dmax - dy) / (M_PI * Dmax * Fmax);
    }
    if (atReference) Fmax = Fref(), Dmax = Dref();
    const double Keq = Fmax / Dmax, K0 = d->values[hdr() ? 9 : 11] * Keq;
    const double a = LoopParameter(h, Keq, K0);
    Kh = (a + 1.0) * (K0 - Keq), Kf = K0 - Kh, Ca = a * Kh * Dmax;
  }
  double Skeleton(double x) {
    if (std::fabs(x) > Dref()) return d->kd(x) * x + (hdr() ? 0.0 : (x < 0.0 ? -1.0 : 1.0) * d->qd(x));
    Law();
    return Kf * x + x / (std::fabs(x) / Ca + 1.0 / Kh);
  }
  double Branch(double x, double xs, double Fs) {
    Law();
    const double e = x - xs;
    k = (Kf + (1.0 / Kh) / std::pow(std::fabs(e) / (2.0 * Ca) + 1.0 / Kh, 2.0)) * f;
    return Fs + Kf * e + e / (std::fabs(e) / (2.0 * Ca) + 1.0 / Kh);
  }

  Outcome Step(double xp, double F0p, double x, double, unsigned) {
    double F0 = F0p / f;
    // The reversal point: the extreme of the parabola through the printed deformations about it,
    // when that lies inside the step.
    double x0 = xp;
    if ((x - xp) * (xp - before) < 0.0) {
      const double a = 0.5 * (before + x - 2.0 * xp), b = 0.5 * (x - before), t = -b / (2.0 * a);
      if (t > 0.0 && t < 1.0) x0 = xp - b * b / (4.0 * a);
    }
    before = xp;
    // The reversal lay inside the step before, a little beyond its printed start: the new branch
    // starts at that deformation with the force that puts the printed end of the step on it.
    if (settle && std::abs(state) == 20 && !loops.empty()) {
      Loop& top = loops.back();
      double& xs = state > 0 ? top.xl : top.xu;
      double& Fs = state > 0 ? top.Fl : top.Fu;
      Fs = F0 - (Branch(xp, xs, 0.0));
    }
    settle = false;
    bool fired = false;
    double Fe = 0.0;
    const int dir = x > x0 ? 1 : x < x0 ? -1
                                        : 0;
    bool reversed = false;
    for (int side : {1, -1}) {
      // A reversal into `side` from the other side's loop or skeleton.
      if (dir != side || (state != -20 * side && state != -2 * side)) continue;
      reversed = fired = true;
      while (state == -20 * side && !loops.empty() && side * (x0 - (side > 0 ? loops.back().xl : loops.back().xu)) < 0.0) {
        loops.pop_back();
        if (!loops.empty()) loops.pop_back();
        if (loops.empty()) state = -2 * side;
      }
      // HDR1: the force at the reversal point is that of the skeleton or branch being left.
      if (hdr() && state == -2 * side) F0 = Skeleton(x0);
      if (hdr() && state == -20 * side) {
        const Loop& l = loops.back();
        F0 = side > 0 ? Branch(x0, l.xu, l.Fu) : Branch(x0, l.xl, l.Fl);
      }
      if (state == -20 * side) {
        Loop top = loops.back();
        (side > 0 ? top.xl : top.xu) = x0, (side > 0 ? top.Fl : top.Fu) = F0;
        loops.push_back(top);
      } else {
        loops = {side > 0 ? Loop{x0, F0, -x0, -F0} : Loop{-x0, -F0, x0, F0}};
      }
      state = 20 * side;
      settle = true;
      Fe = Branch(x, x0, F0);
      (side > 0 ? xr : xl) = x, (side > 0 ? Fr : Fl) = Fe;
      if (side > 0) {
        Dn = std::min(Dn, x0), Fn = std::min(Fn, F0);
      } else {
        Dp = std::max(Dp, x0), Fp = std::max(Fp, F0);
      }
    }
    for (int side : {1, -1}) {
      double& xs = side > 0 ? xr : xl;
      double& Fs = side > 0 ? Fr : Fl;
      auto beyond = [&](double a, double b) { return side > 0 ? a > b : a < b; };
      auto start = [&](const Loop& l) { return side > 0 ? std::make_pair(l.xl, l.Fl) : std::make_pair(l.xu, l.Fu); };
      if (state == 0 && beyond(x, side * 1e-10)) {
        state = 2 * side, fired = true;
        Fe = Skeleton(x), xs = x, Fs = Fe;
      }
      if (state == 20 * side && beyond(x, xs)) {
        fired = true;
        const auto [a, b] = start(loops.back());
        Fe = Branch(x, a, b), xs = x, Fs = Fe;
      }
      bool popped = true;
      while (state == 20 * side && popped) {
        popped = false;
        const Loop& top = loops.back();
        if (!beyond(x, side > 0 ? top.xu : top.xl)) break;
        popped = fired = true;
        loops.pop_back();
        if (!loops.empty()) loops.pop_back();
        if (loops.empty()) {
          state = 2 * side;
          // HDR1: back on the skeleton from a loop closed going down, inside the reference point,
          // the governing point is the reference point itself.
          atReference = hdr() && side < 0 && std::fabs(x) <= Dref();
          Fe = Skeleton(x);
          atReference = false;
        } else {
          const auto [a, b] = start(loops.back());
          Fe = Branch(x, a, b);
        }
        xs = x, Fs = Fe;
      }
      if (state == 2 * side && beyond(x, xs)) {
        fired = true;
        Fe = Skeleton(x), xs = x, Fs = Fe;
      }
    }
    if (fired) {
      Dp = std::max(Dp, x), Fp = std::max(Fp, Fe), Dn = std::min(Dn, x), Fn = std::min(Fn, Fe);
    }
    return Outcome{Fe * f, fired && !reversed, false};
  }
};

// The branches of an HDR1 isolator: the table's secant skeleton Ks(x) x to the table's last strain,
// then a hardening line at the secant there. A reversal unloads along a line whose stiffness ku
// and half length delta follow from the secant Keq = Fm / Dm of the governing peak (the largest
// magnitudes of either side), the damping heq and the unloading share u there: by rule 1 a = u -
// pi/2 heq, ku = Keq (u pi/2 heq + a) / a, delta = a / u Dm; by rule 2 ku = (1 - u) alpha Keq,
// delta = u Dm / ((alpha - 1) (1 - u)). Past it the isolator reloads at (1 - u) Keq towards the
// governing peak and on along the skeleton (or the hardening line), or re-enters the skeleton or
// the hardening line it left. Held as the LPR1 branches are.
struct Hdr1Branches : TargetBranches<Hdr1Branches> {
  Hdr1Branches(const Device& device, double unit) : TargetBranches(device, unit) {
    Start(d->kd(d->D1) * f, d->D1, d->F1 * f);
  }
  double Skeleton(double x) const { return d->kd(x) * x * f; }
  double Hardening() const { return d->kd(d->D2) * f; }

  bool Loading(int side) const {
    return state == side || state == 2 * side || state == 11 * side || state == 21 * side;
  }

  void Onward(StepFrame& s, double, double, double x) {
    Outcome& o = s.o;
    const double Dm = Amplitude(), Fm = Peak();
    for (int side : {1, -1}) {
      auto& [xT, FT] = Target(side);
      auto skeleton = [&]() {
        state = side;
        o.F = Skeleton(x);
        xT = x, FT = o.F;
      };
      auto hardening = [&](double xo, double Fo) {
        state = 2 * side;
        k = Hardening();
        o.F = Fo + k * (x - xo);
      };
      if (state == 0 && s.Past(x, xT, side)) {
        state = Next(side);
        const double xo = xT, Fo = FT;
        if (state == 11 * side || state == 21 * side) {
          k = (1.0 - d->unload(Dm)) * Fm / Dm;
          o.F = Fo + k * (x - xo), o.held = false;
          xT = side * Dm, FT = side * Fm;
        } else if (state == side) {
          skeleton();
        } else {
          hardening(xo, Fo), o.held = false;
        }
      }
      if (state == 11 * side && s.Past(x, xT, side)) skeleton();
      if (state == side && s.Exact(x, xT, side)) skeleton();
      if (state == 21 * side && s.Past(x, xT, side)) hardening(xT, FT), o.held = false;
      if (state == side && s.Exact(x, side * d->D2, side)) hardening(side * d->D2, side * d->F2 * f);
    }
  }

  void Reverse(double x0, double F0, double x, int side, Outcome& o) {
    auto& [xT, FT] = Target(side);
    const int left = state;
    int from = left;
    if (side * (x0 - xT) > 0.0 && (left == side || left == 11 * side)) {
      F0 = Skeleton(x0);
      xT = x0, FT = F0;
      from = side;
    }
    if (from == side && side * x0 > d->D2) F0 = side * d->F2 * f + Hardening() * (x0 - side * d->D2);
    if (from == 21 * side && side * (x0 - xT) > 0.0) F0 = FT + Hardening() * (x0 - xT);
    // The side left is re-entered as it was left; the other side heads for the peak.
    const int a = std::abs(left);
    Next(-side) = (a == 1 || a == 11 ? 11 : 21) * -side;
    Next(side) = left;
    Reached(side, x0, F0);
    state = 0;
    const double Dm = Amplitude(), Keq = Peak() / Dm, h = d->qd(Dm), u = d->unload(Dm);
    double delta = 0.0;
    if (d->rule == 1) {
      const double c = u - M_PI / 2.0 * h;
      k = Keq * (u * M_PI / 2.0 * h + c) / c;
      delta = c / u * Dm;
    } else {
      k = (1.0 - u) * d->alpha * Keq;
      delta = u * Dm / ((d->alpha - 1.0) * (1.0 - u));
    }
    auto& [xU, FU] = Target(-side);
    xU = x0 - side * 2.0 * delta, FU = F0 - side * 2.0 * k * delta;
    Unload(side, x0, F0, x, o);
  }
};

// The member catalogue's damper on shear springs: along K1 while inside its strength, at its
// strength beyond. A step that turns (or stands) turns somewhere inside it: not held.
struct MemberBranches {
  const Device* d = nullptr;
  double f = 1.0, k = 0.0;
  int dir = 0;  // of the last step that moved

  MemberBranches(const Device& device, double unit) : d(&device), f(unit), k(device.k1 * unit) {}
  Outcome Step(double x0, double F0, double x, double, unsigned) {
    const double k1 = d->k1 * f, f1 = d->f1 * f, trial = F0 + k1 * (x - x0);
    const int now = int(x > x0) - int(x < x0);
    const bool held = now != 0 && now * dir >= 0;
    if (now != 0) dir = now;
    k = std::fabs(trial) >= f1 ? 0.0 : k1;
    return Outcome{std::clamp(trial, -f1, f1), held, false};
  }
};

// The printed forces of an isolator held at every step against its branches: the
// failures (up to five reported) and the steps held.
template <class Branches>
int HoldBranches(const Device& d, double f, const std::vector<double>& x, const std::vector<double>& F, double tolerance,
                 int& failures) {
  std::vector<Branches> ways = {Branches(d, f)};
  int held = 0;
  for (size_t n = 1; n < x.size(); ++n) {
    // A branch end found from a reversal point lies within the last step's travel of where it
    // is taken here.
    const double margin = std::fabs(x[n - 1] - (n >= 2 ? x[n - 2] : 0.0)) + 1e-9;
    std::vector<Branches> next;
    std::vector<double> error;
    bool anyHeld = false;
    for (const Branches& way : ways) {
      for (unsigned take = 0; take < 1u << StepFrame::kNearBits; ++take) {
        Branches w = way;
        const Outcome o = w.Step(x[n - 1], F[n - 1], x[n], margin, take);
        // A choice for an end the step did not meet repeats another.
        if ((take >> std::min(o.nears, StepFrame::kNearBits)) != 0) continue;
        next.push_back(w);
        // The printed deformations' last digits, on the line's slope.
        const double slack = std::fabs(w.k) * 5e-5 * (std::fabs(x[n]) + std::fabs(x[n - 1]));
        error.push_back(o.held ? std::fabs(o.F - F[n]) - slack : 0.0);
        anyHeld = anyHeld || o.held;
      }
    }
    // Keep the ways the printed force allows; when none does, the nearest, and a failure.
    double best = *std::min_element(error.begin(), error.end());
    ways.clear();
    for (size_t i = 0; i < next.size(); ++i)
      if (error[i] <= std::max(tolerance, best) && ways.size() < 8) ways.push_back(next[i]);
    if (anyHeld) ++held;
    if (best > tolerance && ++failures <= 5)
      ADD_FAILURE() << "off its branches, step " << n + 1 << " at " << x[n] << ": printed " << F[n] << ", off by "
                    << best;
  }
  return held;
}

// The springs of a multi-shear-spring element, each with its own branches and its own force (in
// the device's measure) at the printed point before.
template <class Branches>
struct SpringSet {
  std::vector<Branches> laws;
  std::vector<double> G;
  bool turnedInPlace = false;  // turned inside a step whose printed deformations stood still
};

// The printed forces of an isolator on the shear springs of a multi-shear-spring element: spring j
// at (j - 1) pi / n from X sees c_j x + s_j y (c_j, s_j its cosine and sine) and is the device with
// its lengths by S2 / S1 and its forces by 1 / S1, so that in the device's own measure it runs
// along u_j = (c_j x + s_j y) S1 / S2 and its force G_j gives c_j G_j / S1 back along X and
// s_j G_j / S1 along Y.
//
// Where one spring alone gives force along X and the element moves in X alone (two springs: the
// second lies on Y) the printed force tells its own, and its branches are held at every step as
// the device's. Otherwise the springs share the printed forces and their own are not printed: each
// runs its own branches from its own force, and the projected sums are held to the printed X and Y
// forces at every step. Where the element turns inside a step (or may have, its printed
// deformations standing still), its springs turn where their velocities change sign, beyond the
// printed start of the step by a share of the travel before that is the same for every spring
// (each sees the element's motion by its cosine and sine); that share is not printed. It is taken
// in [0, 2] as the one whose forces give the printed X force, each spring carried on along its
// branches to its turn (past any branch end it meets there), and that step holds no more than that
// such a share exists. The branch ends found from turns so placed lie where the printed forces put
// them: an end within the printed deformations' last digits of a step's end is followed both ways,
// spring by spring, and the printed forces choose.
template <class Branches>
int HoldSpringBranches(const Device& d, double f, const Printed& p, double tolerance, int& failures) {
  const int m = d.springs;
  const size_t ns = static_cast<size_t>(m);
  const size_t steps = p.x.size();
  std::vector<double> y = p.y, Fy = p.Fy;
  if (y.size() != steps || Fy.size() != steps) y.assign(steps, 0.0), Fy.assign(steps, 0.0);
  double S1 = 0.0, S2 = 0.0;
  std::vector<double> c(ns), s(ns);
  for (int j = 0; j < m; ++j) {
    const double angle = j * M_PI / m, sine = std::sin(angle), cosine = std::cos(angle);
    S1 += sine, S2 += sine * sine;
    // A spring across X sees none of the element's X motion.
    c[size_t(j)] = std::fabs(cosine) <= 1e-15 ? 0.0 : cosine;
    s[size_t(j)] = std::fabs(sine) <= 1e-15 ? 0.0 : sine;
  }
  const bool alongX = std::all_of(y.begin(), y.end(), [](double v) { return v == 0.0; });
  if (alongX && std::count_if(c.begin(), c.end(), [](double v) { return v != 0.0; }) == 1) {
    const double c0 = c[0];
    std::vector<double> u(steps), G(steps);
    for (size_t n = 0; n < steps; ++n) u[n] = c0 * p.x[n] * S1 / S2, G[n] = p.F[n] * S1 / c0;
    return HoldBranches<Branches>(d, f, u, G, tolerance * S1 / std::fabs(c0), failures);
  }
  std::vector<std::vector<double>> u(ns, std::vector<double>(steps));
  for (size_t j = 0; j < ns; ++j)
    for (size_t n = 0; n < steps; ++n) u[j][n] = (c[j] * p.x[n] + s[j] * y[n]) * S1 / S2;
  SpringSet<Branches> rest;
  rest.laws.assign(ns, Branches(d, f));
  rest.G.assign(ns, 0.0);
  std::vector<SpringSet<Branches>> ways = {rest};
  std::vector<double> amplitude(ns, 0.0);
  size_t moved = 0;  // the printed point before the last step that moved
  int held = 0;
  for (size_t n = 1; n < steps; ++n) {
    const double dx = p.x[n] - p.x[n - 1], dy = y[n] - y[n - 1];
    const double bx = p.x[n - 1] - p.x[moved], by = y[n - 1] - y[moved];
    const bool standing = dx == 0.0 && dy == 0.0, before = bx != 0.0 || by != 0.0;
    const bool turns = before && (standing || dx * bx + dy * by < 0.0);
    // Whether a way turns here: against the motion before (against it once more, when the way
    // turned where the printed deformations stood), or where they stand, once.
    auto turning = [&](const SpringSet<Branches>& way) {
      if (!before) return false;
      if (standing) return !way.turnedInPlace;
      return (dx * bx + dy * by) * (way.turnedInPlace ? -1.0 : 1.0) < 0.0;
    };
    // One step of every spring from `from`: the springs turn at `share` of the travel before, each
    // spring's branch ends taken by its own bits of `takes`.
    auto run = [&](const SpringSet<Branches>& from, double share, const std::vector<unsigned>& takes,
                   SpringSet<Branches>& to, std::vector<int>& nears, double& X, double& Y, double& slackX,
                   double& slackY) {
      to = from;
      X = Y = slackX = slackY = 0.0;
      for (size_t j = 0; j < ns; ++j) {
        Branches& w = to.laws[j];
        // The springs go on along their branches to their turn, passing the ends they meet.
        const double u0 = u[j][n - 1], ut = u0 + share * (u0 - u[j][moved]);
        double Gt = from.G[j];
        if (ut != u0) Gt = w.Step(u0, from.G[j], ut, 0.0, 0u).F;
        // A spring that does not move keeps its force.
        if (ut == u[j][n]) {
          nears[j] = 0, to.G[j] = Gt;
          X += c[j] * Gt / S1, Y += s[j] * Gt / S1;
          continue;
        }
        // The history codes take the turn where they are told, not from the printed points about it.
        if constexpr (requires { w.before; }) w.before = ut;
        // The turns are placed by the printed forces, and the branch ends found from them with
        // them: a knife-edge lies within the printed deformations' last digits.
        const double margin = 1e-4 * (std::fabs(u0) + std::fabs(u[j][n])) + 1e-9;
        const Outcome o = w.Step(ut, Gt, u[j][n], margin, takes[j]);
        nears[j] = o.nears;
        to.G[j] = o.F;
        X += c[j] * o.F / S1, Y += s[j] * o.F / S1;
        // The printed deformations' last digits, on the line's slope from wherever it began.
        const double slack = std::fabs(w.k) * 5e-5 * (std::fabs(u[j][n]) + amplitude[j]) / S1;
        slackX += std::fabs(c[j]) * slack, slackY += s[j] * slack;
      }
    };
    auto misfit = [&](double X, double Y, double slackX, double slackY) {
      return std::max(std::fabs(X - p.F[n]) - slackX, std::fabs(Y - Fy[n]) - slackY);
    };
    // The shares of the travel before at which the springs may turn: every one that gives the
    // printed X force (a turn just short of a branch end and one just past it may both), else the
    // nearest.
    auto fit = [&](const SpringSet<Branches>& from, const std::vector<unsigned>& takes) {
      SpringSet<Branches> to;
      std::vector<int> nears(ns);
      double X, Y, sx, sy;
      auto residual = [&](double share) {
        run(from, share, takes, to, nears, X, Y, sx, sy);
        return X - p.F[n];
      };
      constexpr int kSamples = 40;
      std::vector<double> roots;
      double best = 0.0, bestError = HUGE_VAL, lo = 0.0, rlo = residual(0.0);
      for (int i = 0; i <= kSamples; ++i) {
        const double share = 2.0 * i / kSamples, r = i == 0 ? rlo : residual(share);
        if (std::fabs(r) < bestError) bestError = std::fabs(r), best = share;
        if (i > 0 && (r < 0.0) != (rlo < 0.0)) {
          double a = lo, b = share, ra = rlo;
          for (int k = 0; k < 50; ++k) {
            const double mid = 0.5 * (a + b), rm = residual(mid);
            if ((rm < 0.0) == (ra < 0.0)) {
              a = mid, ra = rm;
            } else {
              b = mid;
            }
          }
          roots.push_back(0.5 * (a + b));
        }
        lo = share, rlo = r;
      }
      // A turn whose force only touches the printed one within the tolerance gives no root.
      if (roots.empty() || std::none_of(roots.begin(), roots.end(), [&](double r) { return std::fabs(r - best) < 0.05; }))
        roots.push_back(best);
      return roots;
    };
    std::vector<SpringSet<Branches>> next;
    std::vector<double> error;
    for (const SpringSet<Branches>& way : ways) {
      // The ends each spring meets within the margin decide which choices are to be tried.
      std::vector<unsigned> takes(ns, 0u);
      std::vector<int> nears(ns);
      SpringSet<Branches> to;
      double X, Y, sx, sy;
      const bool turn = turning(way);
      const std::vector<double> first = turn ? fit(way, takes) : std::vector<double>{0.0};
      std::vector<unsigned> bound(ns, 1u);
      for (double share : first) {
        run(way, share, takes, to, nears, X, Y, sx, sy);
        for (size_t j = 0; j < ns; ++j) bound[j] = std::max(bound[j], 1u << std::min(nears[j], StepFrame::kNearBits));
      }
      size_t combinations = 1;
      for (size_t j = 0; j < ns; ++j) combinations *= bound[j];
      for (size_t k = 0; k < combinations; ++k) {
        size_t digits = k;
        for (size_t j = 0; j < ns; ++j) takes[j] = unsigned(digits % bound[j]), digits /= bound[j];
        for (double share : k == 0 ? first : turn ? fit(way, takes)
                                                  : std::vector<double>{0.0}) {
          run(way, share, takes, to, nears, X, Y, sx, sy);
          to.turnedInPlace = standing ? way.turnedInPlace || share > 0.0 : false;
          // A choice for an end the step did not meet repeats another.
          bool repeats = false;
          for (size_t j = 0; j < ns; ++j)
            repeats = repeats || (takes[j] >> std::min(nears[j], StepFrame::kNearBits)) != 0;
          if (repeats) continue;
          next.push_back(to);
          error.push_back(misfit(X, Y, sx, sy));
        }
      }
    }
    for (size_t j = 0; j < ns; ++j) amplitude[j] = std::max(amplitude[j], std::fabs(u[j][n]));
    if (dx != 0.0 || dy != 0.0) moved = n - 1;
    // Keep the ways the printed forces allow, the nearest first; when none does, the nearest, and a
    // failure.
    std::vector<size_t> order(next.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return error[a] < error[b]; });
    const double best = error[order.front()];
    ways.clear();
    for (size_t i : order)
      if (error[i] <= std::max(tolerance, best) && ways.size() < 8) ways.push_back(next[i]);
    if (!turns) ++held;
    if (best > tolerance && ++failures <= 5)
      ADD_FAILURE() << (turns ? "turning inside" : "off the springs' branches") << ", step " << n + 1 << " at "
                    << p.x[n] << ", " << y[n] << ": printed " << p.F[n] << ", " << Fy[n] << ", off by " << best;
  }
  return held;
}

// ---- The law held -------------------------------------------------------------------------------

void CheckDevice(const Device& d, const Printed& p) {
  SCOPED_TRACE(Describe(d));
  ASSERT_GT(p.x.size(), 250u);
  ASSERT_EQ(p.F.size(), p.x.size());
  const double f = d.modelUnit == 1 ? 1.0 / kGravity : 1.0;
  auto along = [&](double x) { return (x >= 0.0 ? d.skeleton(x) : -d.skeleton(-x)) * f; };
  // On the shear springs: spring j at (j - 1) pi / n sees the deformation along it and gives its
  // force back along X; each spring's share of the device has its lengths by S2 / S1 and its forces
  // by 1 / S1 (S1 the sum of the springs' sines, S2 of their squared sines), so that its skeleton is
  // the device's at its deformation over S2 / S1, over S1.
  std::function<double(double)> skeleton = along;
  if (d.springs > 0) {
    double S1 = 0.0, S2 = 0.0;
    for (int j = 0; j < d.springs; ++j) {
      S1 += std::sin(j * M_PI / d.springs);
      S2 += std::sin(j * M_PI / d.springs) * std::sin(j * M_PI / d.springs);
    }
    skeleton = [&, S1, S2](double x) {
      double F = 0.0;
      for (int j = 0; j < d.springs; ++j) {
        const double c = std::cos(j * M_PI / d.springs);
        F += c * along(c * x * S1 / S2) / S1;
      }
      return F;
    };
  }
  double largest = 0.0;
  for (double v : p.F) largest = std::max(largest, std::fabs(v));
  ASSERT_GT(largest, 0.0) << "the device carries no force";
  const double tolerance = 2e-3 * largest;
  int failures = 0;
  auto hold = [&](size_t i, double expected, const char* where, double slack = 0.0) {
    if (std::fabs(p.F[i] - expected) <= tolerance + slack) return;
    if (++failures <= 5)
      ADD_FAILURE() << where << ", step " << i + 1 << " at " << p.x[i] << ": printed " << p.F[i] << ", law " << expected;
  };
  // The first excursion lies on the skeleton, and so does every step beyond all earlier amplitudes.
  size_t i = 0;
  double peak = 0.0;
  double direction = 0.0;  // of the last step that moved
  for (; i < p.x.size(); ++i) {
    const double step = i >= 1 ? p.x[i] - p.x[i - 1] : 0.0;
    if (step * direction < 0.0) break;
    if (step != 0.0) direction = step;
    hold(i, skeleton(p.x[i]), "first excursion");
    peak = std::max(peak, std::fabs(p.x[i]));
  }
  // LPR3 reloads along lines that move with its loops, inside its design point and past it, towards
  // its skeleton: its steps beyond the amplitudes are held with its branches below.
  const double past = d.family == Family::kLpr3 ? HUGE_VAL : 0.0;
  int beyond = 0;
  for (; i < p.x.size(); ++i) {
    if (std::fabs(p.x[i]) > 1.02 * peak && std::fabs(p.x[i]) > past) {
      ++beyond;
      hold(i, skeleton(p.x[i]), "beyond the amplitudes");
    }
    peak = std::max(peak, std::fabs(p.x[i]));
  }
  // The member catalogue's bilinear member between its reversals: along K1 while inside its
  // strength, at its strength beyond.
  int lines = 0;
  if (d.family == Family::kMember && d.springs == 0) {
    const double k1 = d.k1 * f, f1 = d.f1 * f;
    for (size_t s = 3; s < p.x.size(); ++s) {
      const double a = p.x[s - 2] - p.x[s - 3], b = p.x[s - 1] - p.x[s - 2], c = p.x[s] - p.x[s - 1];
      if (a * b <= 0.0 || b * c <= 0.0) continue;
      const double trial = p.F[s - 1] + k1 * c;
      if (std::fabs(p.F[s - 1]) > 0.999 * f1 && p.F[s - 1] * c > 0.0) {
        hold(s, p.F[s - 1] > 0.0 ? f1 : -f1, "at the strength");
      } else if (std::fabs(trial) < 0.99 * f1) {
        // The printed deformations' last digits, on the member's stiffness.
        hold(s, trial, "along the elastic line", k1 * 5e-5 * (std::fabs(p.x[s]) + std::fabs(p.x[s - 1])));
      }
      ++lines;
    }
    for (size_t s = 0; s < p.x.size(); ++s)
      if (std::fabs(p.F[s]) > f1 + tolerance && ++failures <= 5) ADD_FAILURE() << "beyond the strength at step " << s + 1;
  }
  // Every step on the device's branches, beside a storey or on a sway spring, and on the shear
  // springs.
  auto every = [&](auto way, double tol) {
    using Branches = decltype(way);
    return d.springs == 0 ? HoldBranches<Branches>(d, f, p.x, p.F, tol, failures)
                          : HoldSpringBranches<Branches>(d, f, p, tol, failures);
  };
  if ((d.family == Family::kLpr1 || d.family == Family::kErb1) && !d.history)
    lines = every(IsolatorBranches(d, f), tolerance);
  if (d.family == Family::kHdr1 && !d.history) lines = every(Hdr1Branches(d, f), tolerance);
  if (d.family == Family::kLpr2) lines = every(Lpr2Branches(d, f), tolerance);
  if (d.family == Family::kSnr1) lines = every(Snr1Branches(d, f), tolerance);
  if (d.family == Family::kLpr3) lines = every(Lpr3Branches(d, f), tolerance);
  if (d.family == Family::kMember && d.springs > 0) lines = every(MemberBranches(d, f), tolerance);
  // A history branch starts at a reversal point estimated from the printed deformations, and
  // its curvature carries that estimate's error along it: held to twice the tolerance.
  if ((d.family == Family::kLpr1 || d.family == Family::kHdr1) && d.history)
    lines = every(Lpr1HistoryBranches(d, f), 2.0 * tolerance);
  EXPECT_EQ(failures, 0) << "steps off the law";
  if (past < HUGE_VAL) {
    EXPECT_GT(beyond + lines, 0) << "nothing held beyond the first excursion";
  }
  if (std::getenv("GENERATED_DEVICE_VERBOSE") != nullptr)
    std::printf("%s: peak %g, design %g, beyond %d, lines %d\n", Describe(d).c_str(), peak, d.design * 1.0, beyond, lines);
}

// The first storey's bilinear member on the standard rule: its first excursion on the skeleton of
// K, yield force K D1 and slope a2 K beyond, and never stronger than that skeleton at the largest
// deformation reached; the steps past its yield force.
int CheckMember(const Device& d, const Printed& p) {
  SCOPED_TRACE(Describe(d) + ", the first storey's member");
  const double f = d.modelUnit == 1 ? 1.0 / kGravity : 1.0, K = d.member * f, Fy = K * d.yieldDrift;
  auto skeleton = [&](double x) {
    const double e = std::fabs(x), F = e <= d.yieldDrift ? K * e : Fy + d.a2 * K * (e - d.yieldDrift);
    return x < 0.0 ? -F : F;
  };
  const double tolerance = 1e-3 * Fy;
  int failures = 0, yielded = 0;
  double direction = 0.0;
  bool first = true;
  double reached = 0.0;
  for (size_t i = 0; i < p.x.size(); ++i) {
    reached = std::max(reached, std::fabs(p.x[i]));
    const double step = i >= 1 ? p.x[i] - p.x[i - 1] : 0.0;
    if (step * direction < 0.0) first = false;
    if (step != 0.0) direction = step;
    // The printed deformation's last digits, on the member's stiffness.
    const double slack = tolerance + K * 5e-5 * std::fabs(p.x[i]);
    const bool off = first ? std::fabs(p.F[i] - skeleton(p.x[i])) > slack : std::fabs(p.F[i]) > skeleton(reached) + slack;
    if (off && ++failures <= 5)
      ADD_FAILURE() << (first ? "first excursion" : "beyond the skeleton's strength") << ", step " << i + 1 << " at " << p.x[i]
                    << ": printed " << p.F[i] << ", skeleton " << skeleton(p.x[i]);
    if (std::fabs(p.F[i]) > Fy * (1.0 + 1e-6)) ++yielded;
  }
  return yielded;
}

void Check(const Device& d) {
  const std::vector<std::vector<Printed>> printed = Run(d);
  const size_t member = d.yieldDrift > 0.0 ? 1 : 0;
  ASSERT_EQ(printed.size(), 1 + d.beside.size() + member) << Describe(d);
  int yielded = 0;
  if (member == 1)
    for (const Printed& p : printed.back()) yielded += CheckMember(d, p);
  if (std::getenv("GENERATED_DEVICE_VERBOSE") != nullptr && member == 1)
    std::printf("seed %u: the storeys yield at %g cm; the first storey past it %d steps\n", d.seed, d.yieldDrift, yielded);
  // Every case starts the devices from rest.
  for (size_t c = 0; c < printed[0].size(); ++c) {
    SCOPED_TRACE("case " + std::to_string(c + 1));
    CheckDevice(d, printed[0][c]);
    for (size_t k = 0; k < d.beside.size(); ++k) {
      SCOPED_TRACE("the device beside it");
      CheckDevice(d.beside[k], printed[k + 1][c]);
    }
  }
}

// ---- The numbered damper catalogues ----------------------------------------------------------

// A damper of a numbered catalogue drawn from a seed: its catalogue's rows (the chosen identifier
// among others, before and after it, and a later row of the same identifier that the first hides),
// the definition as typed, and the record the pre-check makes of them, worked out here.
struct NumberedDamper {
  uint32_t seed = 0;
  int code = 0, modelUnit = 0;
  std::string file, catalogue;
  std::vector<double> typed;
  std::vector<int> ints;           // the record's ten integers
  std::vector<double> reals;       // its twenty reals
  std::vector<double> parameters;  // code 13001: the row's fifteen parameters the device keeps
};

std::string Describe(const NumberedDamper& n) {
  return "seed " + std::to_string(n.seed) + ": catalogue " + std::to_string(n.code) + ", model unit " +
         std::to_string(n.modelUnit);
}

NumberedDamper GenerateNumbered(uint32_t seed) {
  Draw draw(seed * 2246822519u + 3u);
  NumberedDamper n;
  n.seed = seed;
  static const int kCodes[] = {11101, 11102, 11103, 11104, 11105, 11011, 11012, 11021, 11121, 10911, 13001};
  static const char* kFiles[] = {"HID11101.KX5", "OIL11102.KX5", "HBD11103.KX5", "OIL11104.KX5",
                                 "KYD11105.KX5", "RDT11011.KX5", "RDT11012.KX5", "PSA11021.KX5",
                                 "BMD11121.KX5", "LSP10911.KX5", "RDT13001.KX5"};
  const int pick = draw.Int(0, 10);
  n.code = kCodes[pick];
  n.file = kFiles[pick];
  n.modelUnit = draw.Int(0, 1);
  const double u = n.modelUnit == 1 ? 1.0 / kGravity : 1.0;
  const int id = draw.Int(2, 900);
  // The catalogues 11101 to 11105 carry a type after each row's identifier.
  const bool typed2 = n.code >= 11101 && n.code <= 11105;
  const int values = typed2 ? 4 : n.code == 10911 ? 9
                              : n.code == 13001   ? 15
                              : n.code == 11121   ? 5
                              : n.code == 11021   ? 10
                                                  : 8;
  // A row's values, each of the catalogue's own scale.
  auto rowValues = [&]() {
    std::vector<double> T;
    for (int j = 1; j <= values; ++j) {
      double v = draw.Real(0.5, 5.0);
      if (n.code == 11011 || n.code == 11012) {
        // Bore, length, gap (mm), stroke, viscosity, a density, a factor, a gap (mm).
        static const double lo[] = {60.0, 20.0, 0.5, 2.0, 50.0, 0.8, 0.5, 0.5}, hi[] = {120.0, 60.0, 2.0, 8.0, 150.0, 1.2, 2.0, 2.0};
        v = draw.Real(lo[j - 1], hi[j - 1]);
      } else if (n.code == 11021) {
        // The viscosity (column 9) such that the pressure term 0.003 G - 0.226 stays positive.
        static const double lo[] = {1.0, 1.0, 1.0, 1.0, 1.0, 80.0, 2.0, 5.0, 120.0, 1.0},
                            hi[] = {5.0, 5.0, 5.0, 5.0, 5.0, 150.0, 4.0, 15.0, 300.0, 5.0};
        v = draw.Real(lo[j - 1], hi[j - 1]);
      } else if (n.code == 11121 && j == 5) {
        v = draw.Real(0.2, 0.6);  // the power of the velocity
      }
      T.push_back(v);
    }
    return T;
  };
  auto line = [&](int identifier, int type, const std::vector<double>& T) {
    char text[600];
    int at = std::snprintf(text, sizeof text, "%10d", identifier);
    if (typed2) at += std::snprintf(text + at, sizeof text - size_t(at), "%10d", type);
    for (double v : T) at += std::snprintf(text + at, sizeof text - size_t(at), "%20.12g", v);
    std::snprintf(text + at, sizeof text - size_t(at), "%-10s", "DAMPER");
    return std::string(text) + "\r\n";
  };
  const std::vector<double> T = rowValues();
  const int type = draw.Int(2, 9);
  for (int k = 0, before = draw.Int(0, 3); k < before; ++k) n.catalogue += line(id + 1 + k, type + 1, rowValues());
  n.catalogue += line(id, type, T);
  for (int k = 0, after = draw.Int(0, 2); k < after; ++k) n.catalogue += line(id + 10 + k, type, rowValues());
  n.catalogue += line(id, type + 2, rowValues());
  // The definition as typed and its record, by the catalogue's converter (all integers and reals
  // not named 0).
  std::vector<int> I(11, 0);
  std::vector<double> R(21, 0.0);
  const int k = draw.Int(0, 1);
  auto rad = [](double degrees) { return degrees * 3.141592653589793 / 180.0; };
  if (typed2) {
    const double r1 = draw.Real(0.5, 2.0), r2 = draw.Real(0.5, 2.0), r3 = draw.Real(0.5, 2.0), r4 = draw.Real(0.5, 2.0);
    const double r5 = draw.Real(100.0, 900.0), r6 = draw.Real(5.0, 40.0), r7 = draw.Real(0.5, 2.0);
    const int m = draw.Int(2, 4);
    n.typed = {double(id), r1, r2, r3, r4, double(k), r5 * (n.modelUnit == 1 ? 1.0 / kGravity : 1.0), r6, r7, double(m)};
    const double C = std::cos(rad(r6)), support = n.typed[6];
    R[1] = m * r1 * u * T[0] * r7 * C * C;
    R[2] = m * r2 * u * T[1] * r7 * C * C;
    R[3] = r3 * T[2] / C;
    R[4] = m * r4 * u * T[3] * r7 * C * C;
    R[11] = k == 1 ? m * support * r7 * C * C : 0.0;
    I[1] = 1100, I[2] = 1, I[3] = type, I[6] = k;
  } else if (n.code == 10911) {
    // The isolator's values of the row on the definition's switch and counts: its stiffness and
    // forces by u (of the row's force unit), its ratios as they are.
    const double r1 = draw.Real(0.5, 2.0), r2 = draw.Real(100.0, 900.0) * (n.modelUnit == 1 ? 1.0 / kGravity : 1.0),
                 r3 = draw.Real(5.0, 40.0), r4 = draw.Real(0.5, 2.0);
    const int m = draw.Int(2, 4);
    n.typed = {double(id), r1, double(k), r2, r3, r4, double(m)};
    R[1] = 10.0 * u * T[0], R[2] = u * T[1], R[3] = T[2] / T[0], R[4] = u * T[3], R[5] = 10.0 * u * T[0] * T[5];
    R[6] = r1, R[7] = r2, R[8] = r3, R[9] = r4;
    I[1] = 91, I[2] = 2, I[3] = k, I[4] = m;
  } else if (n.code == 13001) {
    // The fluid device takes the row's fifteen values as they are; the definition's own values
    // stay in its record.
    const double r1 = draw.Real(100.0, 900.0) * (n.modelUnit == 1 ? 1.0 / kGravity : 1.0), r2 = draw.Real(5.0, 35.0),
                 r3 = draw.Real(0.5, 2.0), r4 = draw.Real(5.0, 40.0), r5 = draw.Real(0.5, 2.0);
    const int m = draw.Int(2, 4);
    n.typed = {double(id), double(k), r1, r2, r3, r4, r5, double(m)};
    n.parameters = T;
    R[1] = r1, R[2] = r2, R[3] = r3, R[4] = r4, R[5] = r5;
    I[1] = 3001, I[2] = id, I[3] = k, I[4] = m;
  } else if (n.code == 11121) {
    const double r1 = draw.Real(100.0, 900.0) * (n.modelUnit == 1 ? 1.0 / kGravity : 1.0), r2 = draw.Real(0.5, 2.0),
                 r3 = draw.Real(5.0, 40.0), r4 = draw.Real(0.5, 2.0);
    const int m = draw.Int(2, 4);
    n.typed = {double(id), double(k), r1, r2, r3, r4, double(m)};
    const double C = std::cos(rad(r3));
    R[1] = 1.0e10, R[2] = 0.1;
    R[3] = m * std::pow(C, T[4] + 1.0) * r2 * T[3] * r4 * u;
    R[4] = T[4];
    R[11] = k == 1 ? m * r1 * r4 * C * C : 0.0;
    I[1] = 1120, I[2] = 1, I[3] = 1, I[6] = k;
  } else if (n.code == 11021) {
    const double r1 = draw.Real(100.0, 900.0) * (n.modelUnit == 1 ? 1.0 / kGravity : 1.0);
    const int i4 = draw.Int(0, 1);
    const double r2 = draw.Real(120.0, 300.0), r3 = draw.Real(5.0, 35.0), r4 = draw.Real(0.5, 2.0), r5 = draw.Real(5.0, 40.0);
    const int m = draw.Int(2, 4);
    n.typed = {double(id), double(k), r1, double(i4), r2, r3, r4, r5, double(m)};
    const double C = std::cos(rad(r5)), r6 = 1.0;  // the multiplier the definition does not type
    const double t6 = T[5] / 100.0, t7 = T[6] * 0.5 / 10.0, t8 = T[7] / 10.0, V = i4 == 0 ? T[8] : r2;
    const double G = std::pow(double(1.02f), 25.0 - r3) * V;
    const double A = 0.62 * t7 + 0.907, B = 0.0007 * t6 + 0.989;
    const double E = std::exp((1.95 - B / A) / 0.158);
    const double D = 0.003 * G - 0.226, Hh = 0.003 * E - 0.226;
    const double K = std::max(1.0, std::pow(D / Hh, 0.4 * t7 + 0.94));
    const double M = std::min(1.0, (1.95 - 0.158 * std::log(G)) * A / B);
    const double Nf = t6 / (3.141592653589793 * t7 * t7), O = 6.283185307179586 * t7 * t8, P = K * 9.8e-11 * G;
    const double S = (3.0 * M + 1.0) * t6 / (t7 * t7 * t7) / (3.141592653589793 * M);
    R[2] = 0.1;
    R[3] = m * std::pow(C, M + 1.0) * std::pow(S, M) * O * Nf * P * r4 * r6 * u;
    R[4] = M;
    R[11] = k == 1 ? m * r1 * r6 * C * C : 0.0;
    I[1] = 1020, I[2] = 2, I[3] = 1, I[6] = k;
  } else {
    const double r1 = draw.Real(100.0, 900.0) * (n.modelUnit == 1 ? 1.0 / kGravity : 1.0);
    const int i4 = draw.Int(0, 1), i5 = draw.Int(0, 1);
    const double r2 = draw.Real(50.0, 150.0), r3 = draw.Real(0.5, 2.0), r4 = draw.Real(5.0, 35.0), r5 = draw.Real(0.5, 2.0),
                 r6 = draw.Real(5.0, 40.0), r7 = draw.Real(0.5, 2.0);
    const int m = draw.Int(2, 4);
    n.typed = {double(id), double(k), r1, double(i4), r2, double(i5), r3, r4, r5, r6, r7, double(m)};
    const double C = std::cos(rad(r6)), pi = 3.141592653589793;
    const double t1 = T[0] / 1000.0, t2 = T[1] / 1000.0, t3 = T[2] / 1000.0, t4 = T[3] / 1000.0;
    const double V = i4 == 0 ? T[4] : r2, W = i5 == 0 ? T[7] : r3;
    const double Q = std::pow(1.02, 25.0 - r4) * V, N = 0.308 * std::pow(Q, 0.081);
    const double a = pi * t2 / t1, b = pi * t2 * t3;
    const double X = u * T[5] * W * a * a * Q * b / 1000000.0 / 100.0 * r7 * C * C * r5;
    const double Y = std::pow(C, N) * t4 * 0.000472 * std::pow(Q, 0.276) * std::pow(a / t4, N) / std::pow(100.0, N);
    R[2] = 0.5, R[3] = m * X, R[6] = t4, R[7] = Y, R[8] = N, R[9] = u * T[5] * T[6] * r7 * C * m;
    R[11] = k == 1 ? r1 * r7 * C * C * m : 0.0;
    I[1] = 1010, I[2] = 2, I[3] = 1, I[6] = k;
  }
  n.ints.assign(I.begin() + 1, I.end());
  n.reals.assign(R.begin() + 1, R.end());
  return n;
}

// The damper beside a storey: the record the pre-check writes of its definition.
void CheckNumbered(const NumberedDamper& n) {
  SCOPED_TRACE(Describe(n));
  Device d;
  d.modelUnit = n.modelUnit;
  d.code = n.code;
  d.values = n.typed;
  d.fromFile = true;
  d.position = Position::kOneStorey;
  chaintest::Chain chain(chaintest::Chain::FromText{}, "numbered", FrameBuilding(d));
  testsupport::WriteBytes(chain.solver + "/" + n.file, n.catalogue);
  chain.RunThroughEigen();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : chain.Report()) ADD_FAILURE() << l;
    return;
  }
  const auto [ints, reals] = chain.WithModelStore([](core::CoreState& state, const core::ModelCountTables&) {
    std::vector<int> I;
    std::vector<double> R;
    for (int field = 21; field <= 30; ++field)
      I.push_back(core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, core::TABLE_FREL, field, 1, 1, 2));
    for (int field = 41; field <= 60; ++field)
      R.push_back(core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_FREL, field, 1, 1, 2));
    return std::make_pair(I, R);
  });
  if (!n.parameters.empty()) {
    const std::vector<double> kept = chain.WithModelStore([](core::CoreState& state, const core::ModelCountTables&) {
      std::vector<double> v;
      for (int field = 1; field <= 15; ++field)
        v.push_back(core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_FREL, field, 1, 1, 2));
      return v;
    });
    for (size_t i = 0; i < 15; ++i) EXPECT_NEAR(kept[i], n.parameters[i], 1e-12 * std::fabs(n.parameters[i])) << "parameter " << i + 1;
  }
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(ints[i], n.ints[i]) << "integer " << i + 1;
  // The isolator's and the fluid device's initialisations keep working values of their own past
  // the definition's first ten.
  const size_t held = n.code == 10911 || n.code == 13001 ? 10 : 20;
  for (size_t i = 0; i < held; ++i)
    EXPECT_NEAR(reals[i], n.reals[i], 1e-9 * std::fabs(n.reals[i]) + 1e-300) << "real " << i + 1;
}

std::vector<uint32_t> Seeds() { return chaintest::SeedsOfEnvironment("GENERATED_DEVICE_SEEDS"); }

class GeneratedDevices : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedDevices, PrintedForcesFollowTheEntrysLaw) { Check(Generate(GetParam())); }

// Seeds that between them take every family from the input text and from its installed files,
// the history codes, codes 117 and 151 and the member catalogue, both unit systems on both sides,
// a device beside another and two cases, every position and every integrator; the SNR1 side
// spring, the LPR3 and LPR1 history branches, and buildings that yield beside the storey, on a
// sway spring and on shear springs under the base; and the branches of every isolator but LPR3
// (the history codes of LPR1 and HDR1 too) at every step on two shear springs. LPR3 too: on two
// shear springs, its reloading aimed at the spring's own yield point (493), beside a storey,
// passing one branch end near a step's end and stopping short of the next (696), and in tf from
// the input text, its unloading extension's ratio bounded in the model's units (785). On three or
// four shear springs every step of LPR1 (70; 211, a turn past a spring's branch end; the history
// code, 397), ERB1 (92), HDR1 (82; the history code, 86, a turn where the printed deformations
// stand still), SNR1 with its side spring (36, 59), LPR3 (141; 217, a turn just short of a branch
// end) and the member damper (413); the member damper on two (184).
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedDevices,
                         testing::Values(1u, 2u, 6u, 8u, 9u, 10u, 13u, 14u, 15u, 16u, 17u, 22u, 23u, 24u, 26u, 31u, 33u,
                                         36u, 42u, 52u, 59u, 60u, 70u, 82u, 83u, 84u, 86u, 92u, 98u, 115u, 141u, 142u,
                                         144u, 167u, 184u, 211u, 217u, 344u, 397u, 413u, 493u, 696u, 785u));

class GeneratedNumberedDampers : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedNumberedDampers, RecordFollowsTheCatalogueRow) { CheckNumbered(GenerateNumbered(GetParam())); }

// Enough seeds to take every catalogue in both unit systems (a run of a tenth of a second each).
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedNumberedDampers, testing::Range(1u, 41u));

TEST(GeneratedDevicesMore, NumberedSeedsOfTheEnvironment) {
  const std::vector<uint32_t> seeds = Seeds();
  if (seeds.empty()) GTEST_SKIP() << "GENERATED_DEVICE_SEEDS=first-last not set";
  // A chain that stops stays a fatal failure of the test: the seeds after it are not run.
  for (uint32_t seed : seeds) {
    CheckNumbered(GenerateNumbered(seed));
    if (HasFatalFailure()) break;
  }
}

TEST(GeneratedDevicesMore, SeedsOfTheEnvironment) {
  const std::vector<uint32_t> seeds = Seeds();
  if (seeds.empty()) GTEST_SKIP() << "GENERATED_DEVICE_SEEDS=first-last not set";
  // A chain that stops stays a fatal failure of the test: the seeds after it are not run.
  for (uint32_t seed : seeds) {
    Check(Generate(seed));
    if (HasFatalFailure()) break;
  }
}

}  // namespace
