/*
 * Checks and converts restoring-force records for device codes 90 and 93 and the catalogue form of
 * 91, then runs the hysteresis rules of codes 91 and 92. Code 90 is reduced to plain elastic,
 * bilinear or trilinear words, while code 93 and the catalogue entry are rewritten as 92 and 91.
 * For 91 and 92 the pre-check initialiser must come before the wave initialiser, which lays down
 * the state that the update routine loads, advances by one deformation and writes back. The rules
 * touch nothing but their arguments; the routines at the end move data between them and the record
 * store.
 */
#include "devices/Device90_93.h"

#include <algorithm>
#include <cmath>

#include "DeviceRecordIO.h"
#include "solvercore/elementfields.h"

namespace devices {

namespace {

using namespace io;

constexpr double kStiffCap = 10000000000.0;  // the series spring's falling branch is capped here

// Words are numbered from 1, as in the record layout, and shifted to the zero-based arrays here.
// There is no range check, so n must be at least 1 and within the record.
double& Real(RestoringForceRecord& r, int n) { return r.reals[static_cast<size_t>(n - 1)]; }
double Real(const RestoringForceRecord& r, int n) { return r.reals[static_cast<size_t>(n - 1)]; }
int16_t& Int(RestoringForceRecord& r, int n) { return r.integers[static_cast<size_t>(n - 1)]; }
int16_t Int(const RestoringForceRecord& r, int n) { return r.integers[static_cast<size_t>(n - 1)]; }

}  // namespace

// An empty string means the record is accepted. The break-force form i4 and stiffness form i5 are
// tested only when the skeleton has a break (i3 of 1 or 2), so an elastic record may carry
// anything in them.
std::string CheckDevice90Record(const RestoringForceRecord& r) {
  const int i3 = Int(r, 3), i4 = Int(r, 4), i5 = Int(r, 5);
  if (i3 < 0 || i3 > 2) return "コード90 の骨格形 " + std::to_string(i3) + " は 0～2 です";
  if (i3 >= 1 && (i4 == 0 || i4 < -2 || i4 > 2))
    return "コード90 の折点耐力形 " + std::to_string(i4) + " は ±1 か ±2 です";
  if (i3 >= 1 && (i5 < 0 || i5 > 2)) return "コード90 の剛性形 " + std::to_string(i5) + " は 0～2 です";
  return "";
}

std::string CheckDevice91Record(const RestoringForceRecord& r) {
  const int anchor = Int(r, 2), series = Int(r, 3);
  if (anchor != 1 && anchor != 2) return "コード91 の再降伏基点 " + std::to_string(anchor) + " は 1 か 2 です";
  if (series != 0 && series != 1) return "コード91 の直列ばね指定 " + std::to_string(series) + " は 0 か 1 です";
  return "";
}

// SetDevice91FromCatalogue leaves the record untouched when it finds no row, so a source code that
// is still present after conversion shows that the catalogue lookup failed.
bool CatalogueEntryUnconverted(int sourceCode, const RestoringForceRecord& after) {
  return after.code() == sourceCode && (sourceCode == 10911 || sourceCode == 13001);
}

// Solves F1 + k1(x - x1) = F2 + k2(x - x2). A line through (0, 0) with slope 2 and one through (0,
// 3) with slope 1 meet at x = 3, F = 6. Parallel lines have no single crossing and give (0, 0),
// which a caller cannot tell from a real crossing at the origin.
void IntersectBranchLines(double x1, double F1, double k1, double x2, double F2, double k2, double& x, double& F) {
  if (k1 == k2) {
    x = 0.0;
    F = 0.0;
    return;
  }
  x = ((F1 - F2) - k1 * x1 + k2 * x2) / (k2 - k1);
  F = F1 + k1 * (k2 * x1 - k2 * x2 - F1 + F2) / (k1 - k2);
}

// Works in a fixed order: basic stiffness and forces, rho scaling, intercept-to-break conversion,
// series spring, then inclination and unit count. Inputs are copied first, and the results go to
// real words 11 to 19, so the source reals stay readable.
void PrepareDevice90(RestoringForceRecord& r, double rho) {
  const int i2 = Int(r, 2), i3 = Int(r, 3), i4 = Int(r, 4), i5 = Int(r, 5), i6 = Int(r, 6), i7 = Int(r, 7);
  const double R1 = Real(r, 1), R6 = Real(r, 6), R7 = Real(r, 7), R8 = Real(r, 8);
  double K0 = i2 == 0 ? R1 * R6 : (i2 == 1 ? R1 * R7 * rho : R1);
  const bool bilinear = i3 == 1 || i3 == 2, trilinear = i3 == 2;
  double Q1 = bilinear ? Real(r, 2) * R7 : 0.0;
  double Q2 = trilinear ? Real(r, 4) * R7 : 0.0;
  double R3 = bilinear ? Real(r, 3) : 0.0, R5 = trilinear ? Real(r, 5) : 0.0;
  if (i5 == 1 || i5 == 2) {
    R3 *= R6;
    R5 *= R6;
  }
  auto stiffness = [&](double v) { return i5 == 0 ? v * K0 : (i5 == 1 ? v : v * rho); };
  double K1 = bilinear ? stiffness(R3) : 0.0;
  double K2 = trilinear ? stiffness(R5) : 0.0;
  if (i4 == -1 || i4 == -2) {
    Q1 *= rho;
    if (trilinear) Q2 *= rho;
  }
  if (i4 == 2 || i4 == -2) {
    // In form 2 the given force is where the second line cuts the force axis, not the break
    // itself. With K0 = 10, K1 = 2 and Q1 = 8, alpha is 1 and the break force becomes 10, which
    // equals 8 + 2 * 1.
    const double alpha = Q1 / (K0 - K1);
    Q1 = K0 * alpha;
    if (trilinear) {
      // Q1 is already the break force here, so Q1 - K1 * alpha recovers its intercept. Continuing
      // the numbers above with K2 = 1 and Q2 = 10, beta is 2 and Q2 becomes 12.
      const double beta = (Q2 - Q1 + K1 * alpha) / (K1 - K2);
      Q2 = (beta - alpha) * K1 + Q1;
    }
  }
  // Springs in series carry the same force, so the break forces stay as they are and just the
  // stiffnesses drop: 3 in series with 6 gives 2. A zero or negative later slope is set to 0
  // rather than being inverted.
  if (i6 == 1) {
    K0 = 1.0 / (1.0 / K0 + 1.0 / R8);
    K1 = K1 > 0.0 ? 1.0 / (1.0 / K1 + 1.0 / R8) : 0.0;
    K2 = K2 > 0.0 ? 1.0 / (1.0 / K2 + 1.0 / R8) : 0.0;
  }
  const double C = std::cos(DegreesToRadians(Real(r, 9)));
  const double N = static_cast<double>(i7) * Real(r, 10);
  // Inclination enters twice for stiffness, through deformation and force, but once for force. At
  // 60 degrees stiffness is multiplied by 0.25 and force by 0.5.
  const double KE = K0 * N * C * C, K1E = K1 * N * C * C, K2E = K2 * N * C * C;
  const double Q1E = Q1 * N * C, Q2E = Q2 * N * C;
  Int(r, 1) = 0;
  if (i3 == 0) {
    Int(r, 8) = Int(r, 9) = Int(r, 10) = 0;
  } else {
    Int(r, 8) = 1;
    Int(r, 9) = static_cast<int16_t>(i3);
    Int(r, 10) = 1;
  }
  Real(r, 11) = KE;
  Real(r, 12) = Q1E;
  Real(r, 13) = K1E / KE;
  Real(r, 14) = Q1E / KE;
  Real(r, 15) = Q2E;
  Real(r, 16) = K2E / KE;
  // For a trilinear skeleton, word 17 below is the deformation at the second break: the first
  // break deformation plus the force gained on the second line divided by its slope.
  Real(r, 17) = (Q2E - Q1E) / K1E + Q1E / KE;
  Real(r, 18) = K1E;
  Real(r, 19) = K2E;
}

void SetDevice92FromCode93(int unitSwitch, RestoringForceRecord& r, double factor) {
  // Both inputs must be read before the fills below, because the new record reuses the same words.
  const double L = Real(r, 1), S = Real(r, 2);
  const double Q = DeviceUnitFactor(unitSwitch) * S * factor;
  const double u = Q / (L * 100.0);
  r.integers.fill(0);
  Int(r, 1) = 92;
  r.reals.fill(0.0);
  Real(r, 1) = 190.5 * u;
  Real(r, 2) = 0.13 * Q;
  // The common factor u cancels, so words 3, 6 and 8 are slope ratios that Derived92 multiplies
  // back by words 1 and 4. Word 8 is negative, which gives spring B a falling last branch.
  Real(r, 3) = (9.53 * u) / (190.5 * u);
  Real(r, 4) = 95.3 * u;
  Real(r, 5) = 0.79 * Q;
  Real(r, 6) = (22.5 * u) / (95.3 * u);
  Real(r, 7) = 1.35 * Q;
  Real(r, 8) = -(31.1 * u) / (95.3 * u);
}

// Returns false with the record unchanged if the entry number is not positive or no row carries
// it; the first matching row wins.
bool SetDevice91FromCatalogue(int unitSwitch, RestoringForceRecord& r, const core::NumberedCatalogueTable& rows) {
  const int wanted = Int(r, 2);
  // Unused rows hold number 0; a request for 0 must not pick one of them up.
  if (wanted <= 0) return false;
  int row = 0;
  for (int i = 1; i <= core::NUMBERED_CATALOGUE_ROWS && row == 0; ++i)
    if (rows.Integer(i, 1) == wanted) row = i;
  if (row == 0) return false;
  const double f = DeviceUnitFactor(unitSwitch);
  auto V = [&](int c) { return rows.Value(row, c); };
  // The four user reals and two integers are saved before the fills and come back as reals 6 to 9
  // and integers 3 and 4. Integer 2 held the entry number and now becomes the anchor choice, fixed
  // at 2.
  const double old[4] = {Real(r, 1), Real(r, 2), Real(r, 3), Real(r, 4)};
  const int16_t i3 = Int(r, 3), i4 = Int(r, 4);
  r.reals.fill(0.0);
  Real(r, 1) = V(1) * 10.0 * f;
  Real(r, 2) = f * V(2);
  Real(r, 3) = V(3) / V(1);
  Real(r, 4) = f * V(4);
  Real(r, 5) = V(6) * V(1) * 10.0 * f;
  for (int j = 0; j < 4; ++j) Real(r, 6 + j) = old[j];
  r.integers.fill(0);
  Int(r, 1) = 91;
  Int(r, 2) = 2;
  Int(r, 3) = i3;
  Int(r, 4) = i4;
  return true;
}

// ---- code 91 ----

Device91Constants Device91InitialState(const RestoringForceRecord& r) {
  // Word 6 scales the stiffnesses and forces, and word 3 is a ratio to word 1. With a series
  // spring, each slope is combined with word 7 before the ratio is taken, so D.ratio refers to the
  // combined initial stiffness D.K0s and not to word 1.
  Device91Constants D;
  const bool series = Int(r, 3) == 1;
  const double scale = Real(r, 6);
  const double s7 = 1.0 / Real(r, 7);
  const double K0 = Real(r, 1) * scale;
  D.K0s = series ? 1.0 / (1.0 / K0 + s7) : K0;
  D.F1 = Real(r, 2) * scale;
  const double K1 = Real(r, 3) * Real(r, 1) * scale;
  D.ratio = (series ? 1.0 / (1.0 / K1 + s7) : K1) / D.K0s;
  D.Fmax = Real(r, 4) * scale;
  D.d5 = 0.0;
  const double K3 = Real(r, 5) * scale;
  D.Kup = series ? 1.0 / (1.0 / K3 + s7) : K3;
  if (!series) D.Kdn = -K3;
  else if (K3 == Real(r, 7)) D.Kdn = kStiffCap;
  else D.Kdn = std::min(1.0 / (1.0 / (-K3) + s7), kStiffCap);
  D.cosine = std::cos(DegreesToRadians(Real(r, 8)));
  D.units = static_cast<double>(Int(r, 4)) * Real(r, 9);
  D.KE = D.units * D.cosine * D.cosine * D.K0s;
  return D;
}

// Sets the first break on each side at the skeleton yield point. Fields not assigned here keep the
// defaults of Device91State.
Device91State Device91StartState(const Device91Constants& D) {
  Device91State s;
  s.elementStiffness = D.KE;
  s.k = D.K0s;
  s.xp = D.F1 / D.K0s;
  s.Fp = D.F1;
  s.xn = -D.F1 / D.K0s;
  s.Fn = -D.F1;
  return s;
}

// Advances the device by one deformation. Branch 0 is the elastic line between two targets, 1 and
// -1 are the hardening lines, and 2 and -2 the plateaus at Fmax. Reversals are handled first, then
// a trial force is taken on the current slope, then each break it passes is applied. The state
// must hold the previous point, since all increments start from x0 and F0.
DeviceStepResult Device91Rule(const Device91Constants& D, int anchor, double u, Device91State& s) {
  const double d = D.cosine * u;
  const double K0s = D.K0s, F1 = D.F1, Fmax = D.Fmax;
  const double K1 = D.ratio * K0s;
  const double dy = F1 / K0s;
  // The plateau keeps this tiny slope, so the stiffness returned there is not exactly zero; the
  // small force growth is removed by clamping to Fmax.
  const double eps = K0s * 0.0000000001;
  // Anchor 2 uses the point where the hardening line cuts the force axis, anchor 1 the yield
  // point. With K0s = 10, K1 = 2 and F1 = 10, the anchor is (0, 8) or (1, 10).
  const double xy = anchor == 2 ? 0.0 : dy;
  const double Fy = anchor == 2 ? (K0s - K1) * dy : F1;
  int e = 0;
  s.xLast = s.x0;
  s.FLast = s.F0;

  // An unchanged deformation leaves the direction as it was, so a turn after a pause is still seen
  // as a reversal.
  int reversal = 0;
  if (d > s.x0) {
    if (s.direction == -1) reversal = 1;
    s.direction = 1;
  } else if (d < s.x0) {
    if (s.direction == 1) reversal = -1;
    s.direction = -1;
  }
  if (reversal == 1 && (s.branch == -1 || s.branch == -2)) {
    s.k = K0s;
    // xi is where the unloading line would reach the anchor force, and its side of the anchor
    // picks the slope of the re-yield line. With the numbers above, anchor 2, Kdn = -1 and a turn
    // at (-3, -14), xi is -0.8, so Kdn applies and the new yield point is about (-0.73, 8.73).
    const double xi = (Fy - s.F0) / K0s + s.x0;
    const double slope = xi <= xy ? D.Kdn : D.Kup;
    IntersectBranchLines(s.x0, s.F0, K0s, xy, Fy, slope, s.xp, s.Fp);
    s.positiveTarget = 1;
    // The re-yield line has no upper bound of its own. Past Fmax the target moves to the
    // horizontal line at Fmax, and crossing it leads straight to the plateau.
    if (s.Fp > Fmax) {
      IntersectBranchLines(s.x0, s.F0, K0s, 0.0, Fmax, 0.0, s.xp, s.Fp);
      s.positiveTarget = 2;
    }
    // The turning point becomes the opposite target along with the branch being left, so moving
    // back rejoins that branch there. The branch has to be copied before it is reset to 0.
    s.xn = s.x0;
    s.Fn = s.F0;
    s.negativeTarget = s.branch;
    e = 1;
    s.branch = 0;
  } else if (reversal == -1 && (s.branch == 1 || s.branch == 2)) {
    s.k = K0s;
    const double xi = -(Fy + s.F0) / K0s + s.x0;
    const double slope = xi >= -xy ? D.Kdn : D.Kup;
    IntersectBranchLines(s.x0, s.F0, K0s, -xy, -Fy, slope, s.xn, s.Fn);
    s.negativeTarget = -1;
    if (s.Fn < -Fmax) {
      IntersectBranchLines(s.x0, s.F0, K0s, 0.0, -Fmax, 0.0, s.xn, s.Fn);
      s.negativeTarget = -2;
    }
    s.xp = s.x0;
    s.Fp = s.F0;
    s.positiveTarget = s.branch;
    e = 1;
    s.branch = 0;
  }

  double F = (d - s.x0) * s.k + s.F0;
  if (s.branch == 0 && F > s.Fp) {
    s.xLast = s.xp;
    s.FLast = s.Fp;
    ++e;
    s.branch = s.positiveTarget;
    // The break just passed is kept because xp and Fp are overwritten with the next one, while the
    // force must still be measured from the old one. The checks run in sequence, so one large step
    // can go from 0 through 1 to 2 and count two events.
    const double xOld = s.xp, FOld = s.Fp;
    if (s.branch == 1) {
      s.k = K1;
      s.xp = (Fmax - FOld) / K1 + xOld;
      s.Fp = Fmax;
    } else if (s.branch == 2) {
      s.k = eps;
    }
    F = (d - xOld) * s.k + FOld;
  }
  if (s.branch == 1 && F > s.Fp) {
    s.xLast = s.xp;
    s.FLast = s.Fp;
    ++e;
    s.branch = 2;
    s.k = eps;
    F = (d - s.xp) * eps + s.Fp;
  }
  if (s.branch == 2 && F > Fmax) F = Fmax;

  if (s.branch == 0 && F < s.Fn) {
    s.xLast = s.xn;
    s.FLast = s.Fn;
    ++e;
    s.branch = s.negativeTarget;
    const double xOld = s.xn, FOld = s.Fn;
    if (s.branch == -1) {
      s.k = K1;
      s.xn = -(Fmax + FOld) / K1 + xOld;
      s.Fn = -Fmax;
    } else if (s.branch == -2) {
      s.k = eps;
    }
    F = (d - xOld) * s.k + FOld;
  }
  if (s.branch == -1 && F < s.Fn) {
    s.xLast = s.xn;
    s.FLast = s.Fn;
    ++e;
    s.branch = -2;
    s.k = eps;
    F = (d - s.xn) * eps + s.Fn;
  }
  if (s.branch == -2 && F < -Fmax) F = -Fmax;

  s.x0 = d;
  s.F0 = F;
  DeviceStepResult out;
  // The rule works along the device axis for one unit; force and stiffness are turned back to the
  // element direction and multiplied by the unit count here.
  out.force = D.units * D.cosine * F;
  out.stiffness = D.units * D.cosine * D.cosine * s.k;
  out.events = e;
  s.elementStiffness = out.stiffness;
  return out;
}

// Gives the skeleton force and secant stiffness at a peak deformation, meant for a non-negative
// amplitude. With K0s = 10, F1 = 10, K1 = 2 and Fmax = 14, d = 2 gives a force of 12 and a secant
// of 6 before the cosine and unit factors. A zero amplitude takes K0s, avoiding a division by
// zero.
void Device91SkeletonAtAmplitude(const Device91Constants& D, double amplitude, double& force, double& stiffness) {
  const double d = D.cosine * amplitude;
  const double K1 = D.ratio * D.K0s;
  const double dy = D.F1 / D.K0s;
  const double x2 = (D.Fmax - D.F1) / K1 + dy;
  double F = D.Fmax;
  if (d <= dy) F = D.K0s * d;
  else if (d <= x2) F = (d - dy) * K1 + D.F1;
  const double secant = d > 0.0 ? F / d : D.K0s;
  force = D.units * F * D.cosine;
  stiffness = D.units * secant * D.cosine * D.cosine;
}

// ---- code 92 ----

Device92Params Device92ParamsOf(const RestoringForceRecord& r) {
  Device92Params p;
  for (int j = 1; j <= 8; ++j) p.a[j] = Real(r, j);
  return p;
}

namespace {
// Turns the eight parameters into break deformations and absolute slopes for two parallel springs:
// A with one break (words 1 to 3) and B with two (words 4 to 8). x2 depends on kB1 and x1, so
// those are worked out first.
struct Derived92 {
  double xA, kA2, x1, kB1, x2, kB2;
  explicit Derived92(const Device92Params& p) {
    const double* a = p.a;
    xA = a[2] / a[1];
    kA2 = a[3] * a[1];
    x1 = a[5] / a[4];
    kB1 = a[6] * a[4];
    x2 = (a[7] - a[5]) / kB1 + x1;
    kB2 = a[8] * a[4];
  }
};
}  // namespace

Device92State Device92StartState(const Device92Params& p) {
  const Derived92 q(p);
  const double* a = p.a;
  Device92State s;
  s.K = s.secant = a[1] + a[4];
  s.kA = a[1];
  s.xAp = q.xA;
  s.FAp = a[2];
  s.xAn = -q.xA;
  s.FAn = -a[2];
  s.kB = a[4];
  // The peaks start at the first break of spring B, not at zero, so the test xmax > x1 stays false
  // until that side has really gone past it.
  s.xBp = s.xmax = q.x1;
  s.FBp = s.Fmax = a[5];
  s.xBn = s.xmin = -q.x1;
  s.FBn = s.Fmin = -a[5];
  return s;
}

// Both springs see the same deformation and their forces add. Each handles its own reversal, takes
// a trial force and then corrects it at the breaks passed. Peaks and the stored point are updated
// last, because the earlier steps need the previous values.
DeviceStepResult Device92Rule(const Device92Params& p, double x, Device92State& s) {
  const Derived92 q(p);
  const double* a = p.a;
  const double xo = s.x;
  int reversal = 0;
  if (x > xo) {
    if (s.direction == -1) reversal = 1;
    s.direction = 1;
  } else if (x < xo) {
    if (s.direction == 1) reversal = -1;
    s.direction = -1;
  }
  const bool up = x > xo, down = x < xo;
  int e = 0;

  // Spring A: bilinear with kinematic reversal.
  if (reversal == 1 && s.bA == -1) {
    s.bA = 0;
    s.kA = a[1];
    // The elastic range keeps its full width of twice the yield force and moves with the turning
    // point. With a yield force of 5, a turn at FA = -6 puts the next upper yield at 4.
    s.xAp = xo + 2.0 * q.xA;
    s.FAp = s.FA + 2.0 * a[2];
    s.xAn = xo;
    s.FAn = s.FA;
  } else if (reversal == -1 && s.bA == 1) {
    s.kA = a[1];
    s.bA = 0;
    s.xAp = xo;
    s.FAp = s.FA;
    s.xAn = xo - 2.0 * q.xA;
    s.FAn = s.FA - 2.0 * a[2];
  }
  double FA = s.kA * (x - xo) + s.FA;
  if (up && s.bA == 0 && x > s.xAp) {
    s.bA = 1;
    s.kA = q.kA2;
    FA = (x - s.xAp) * q.kA2 + s.FAp;
    e = 1;
  } else if (down && s.bA == 0 && x < s.xAn) {
    s.bA = -1;
    s.kA = q.kA2;
    FA = (x - s.xAn) * q.kA2 + s.FAn;
    e += 1;
  }

  // Spring B: trilinear with a slip phase after reversal.
  if (reversal == -1 && (s.bB == 1 || s.bB == 2)) {
    // tP and tN name the branch entered at the upper and lower targets, with 10 meaning slip.
    // After a turn at x = 3 with FB = 8 and a[4] = 4, the spring unloads to zero force at x = 1
    // and would slip from there.
    s.tP = s.bB;
    s.tN = 10;
    s.kB = a[4];
    s.bB = 0;
    s.xBp = xo;
    s.FBp = s.FB;
    s.xBn = xo - s.FB / a[4];
    s.FBn = 0.0;
  } else if (reversal == 1 && (s.bB == -1 || s.bB == -2)) {
    s.tP = 10;
    s.tN = s.bB;
    s.kB = a[4];
    s.bB = 0;
    s.xBp = xo - s.FB / a[4];
    s.FBp = 0.0;
    s.xBn = xo;
    s.FBn = s.FB;
  }
  double FB = s.kB * (x - xo) + s.FB;
  if (up) {
    // These tests must stay in this order: each uses the targets left by the one before, so one
    // large step can pass through slip, reloading and the skeleton.
    if (x > s.xBp && s.tP == 10 && s.bB == 0) {
      s.bB = 10;
      s.kB = 0.0;
      FB = 0.0;
      s.xBn = s.xBp;
      s.FBn = s.FBp;
      // Slip ends where the unloading line from the past peak meets zero force, or at the origin
      // if this side never passed its first break. A peak of (3, 8) with a[4] = 4 ends the slip at
      // 1.
      s.xBp = s.xmax > q.x1 ? s.xmax - s.Fmax / a[4] : 0.0;
      s.FBp = 0.0;
      ++e;
    }
    if (s.bB == 10 && x > s.xBp) {
      s.kB = a[4];
      s.bB = 0;
      FB = (x - s.xBp) * a[4];
      // Reloading aims at the past peak and rejoins the skeleton on the branch that peak lies on:
      // the last branch when it passed x2, otherwise the middle one.
      s.tP = s.xmax > q.x2 ? 2 : 1;
      s.xBn = s.xBp;
      s.FBn = s.FBp;
      s.tN = 10;
      s.xBp = s.xmax;
      s.FBp = s.Fmax;
      ++e;
    }
    if (x > s.xBp && s.tP == 1 && s.bB == 0) {
      s.kB = q.kB1;
      s.bB = 1;
      FB = (x - q.x1) * q.kB1 + a[5];
      s.xBp = q.x2;
      s.FBp = a[7];
      ++e;
    }
    if (x > s.xBp && (s.bB == 1 || (s.bB == 0 && s.tP == 2))) {
      s.kB = q.kB2;
      s.bB = 2;
      FB = (x - q.x2) * q.kB2 + a[7];
      ++e;
    }
    // The falling branch stops at zero force. With kB also zero, later steps in the same direction
    // stay at zero.
    if (s.bB == 2 && FB < 0.0) {
      s.kB = 0.0;
      FB = 0.0;
    }
  } else if (down) {
    if (x < s.xBn && s.tN == 10 && s.bB == 0) {
      s.bB = 10;
      s.kB = 0.0;
      FB = 0.0;
      s.xBp = s.xBn;
      s.FBp = s.FBn;
      s.xBn = s.xmin < -q.x1 ? s.xmin - s.Fmin / a[4] : 0.0;
      s.FBn = 0.0;
      ++e;
    }
    if (s.bB == 10 && x < s.xBn) {
      s.kB = a[4];
      s.bB = 0;
      FB = (x - s.xBn) * a[4];
      s.tN = s.xmin < -q.x2 ? -2 : -1;
      s.xBp = s.xBn;
      s.FBp = s.FBn;
      s.tP = 10;
      s.xBn = s.xmin;
      s.FBn = s.Fmin;
      ++e;
    }
    if (x < s.xBn && s.tN == -1 && s.bB == 0) {
      s.kB = q.kB1;
      s.bB = -1;
      FB = (x + q.x1) * q.kB1 - a[5];
      s.xBn = -q.x2;
      s.FBn = -a[7];
      ++e;
    }
    if (x < s.xBn && (s.bB == -1 || (s.bB == 0 && s.tN == -2))) {
      s.kB = q.kB2;
      s.bB = -2;
      FB = (x + q.x2) * q.kB2 - a[7];
      ++e;
    }
    if (s.bB == -2 && FB > 0.0) {
      s.kB = 0.0;
      FB = 0.0;
    }
  }
  // The peak is stored with the corrected force, so a later reload returns to a point on the curve
  // actually followed.
  if (x > s.xmax) {
    s.xmax = x;
    s.Fmax = FB;
  }
  if (x < s.xmin) {
    s.xmin = x;
    s.Fmin = FB;
  }
  DeviceStepResult out;
  out.force = FA + FB;
  out.stiffness = s.kA + s.kB;
  out.events = e;
  s.K = out.stiffness;
  // A secant is undefined at zero deformation, so the initial stiffness of both springs stands in.
  s.secant = x != 0.0 ? out.force / x : a[1] + a[4];
  s.x = x;
  s.FA = FA;
  s.FB = FB;
  return out;
}

void Device92SkeletonAtAmplitude(const Device92Params& p, double d, double& force, double& stiffness) {
  const Derived92 q(p);
  const double* a = p.a;
  double FA = a[1] * d, kA = a[1];
  if (d > q.xA) {
    FA = (d - q.xA) * q.kA2 + a[2];
    kA = q.kA2;
  }
  double FB = a[4] * d, kB = a[4];
  if (d > q.x2) {
    FB = (d - q.x2) * q.kB2 + a[7];
    kB = q.kB2;
  } else if (d > q.x1) {
    FB = (d - q.x1) * q.kB1 + a[5];
    kB = q.kB1;
  }
  force = FA + FB;
  stiffness = d != 0.0 ? force / d : kA + kB;
}

// ---- record store ----

namespace {

// The order of this list must match the one InitDevice91 writes to fields 51 to 59; a change to
// one without the other would swap constants silently.
Device91Constants ReadDevice91Constants(core::CoreState& st, const ElementAddress& e) {
  Device91Constants D;
  double* f[9] = {&D.K0s, &D.F1, &D.ratio, &D.Fmax, &D.d5, &D.Kup, &D.Kdn, &D.cosine, &D.units};
  for (int j = 0; j < 9; ++j) *f[j] = ModelReal(st, e, 51 + j);
  D.KE = ModelReal(st, e, ELASTIC_STIFFNESS_FIELD);
  return D;
}

}  // namespace

// Pre-check mode derives the constants and stores them with the model; wave mode reads them back
// to build the start state. Other modes do nothing.
void InitDevice91(core::CoreState& st, const ElementAddress& e, int mode) {
  if (mode == DEVICE_INIT_PRECHECK) {
    const Device91Constants D = Device91InitialState(ReadRestoringForceRecord(st, e));
    const double v[9] = {D.K0s, D.F1, D.ratio, D.Fmax, D.d5, D.Kup, D.Kdn, D.cosine, D.units};
    for (int j = 0; j < 9; ++j) PutModelReal(st, e, 51 + j, v[j]);
    PutModelReal(st, e, ELASTIC_STIFFNESS_FIELD, D.KE);
  } else if (mode == DEVICE_INIT_WAVE) {
    const Device91State s = Device91StartState(ReadDevice91Constants(st, e));
    PutResultShort(st, e, 1, 0);
    PutResultShort(st, e, 3, 0);
    PutResultShort(st, e, 4, 1);
    PutResultShort(st, e, 5, -1);
    const double v[10] = {s.elementStiffness, s.k, s.x0, s.F0, s.xp, s.Fp, s.xn, s.Fn, s.xLast, s.FLast};
    for (int j = 0; j < 10; ++j) PutResultReal(st, e, 21 + j, v[j]);
  }
}

void UpdateDevice91(core::CoreState& st, const ElementAddress& e, int16_t* I, double* R) {
  if (I[0] != 91) return;
  const Device91Constants D = ReadDevice91Constants(st, e);
  const int anchor = ModelShort(st, e, RestIntegerField(2));
  Device91State s;
  s.direction = I[9 - 1];
  s.branch = I[16 - 1];
  s.positiveTarget = I[17 - 1];
  s.negativeTarget = I[18 - 1];
  double* v[10] = {&s.elementStiffness, &s.k, &s.x0, &s.F0, &s.xp, &s.Fp, &s.xn, &s.Fn, &s.xLast, &s.FLast};
  for (int j = 0; j < 10; ++j) *v[j] = R[21 + j - 1];
  const DeviceStepResult out = Device91Rule(D, anchor, R[54 - 1], s);
  I[11 - 1] = static_cast<int16_t>(s.direction);
  I[16 - 1] = static_cast<int16_t>(s.branch);
  I[17 - 1] = static_cast<int16_t>(s.positiveTarget);
  I[18 - 1] = static_cast<int16_t>(s.negativeTarget);
  I[15 - 1] = static_cast<int16_t>(out.events);
  for (int j = 0; j < 10; ++j) R[21 + j - 1] = *v[j];
  R[45 - 1] = out.force;
  // The last turning or break point is kept along the device axis, so its deformation is divided
  // by the cosine and its force is multiplied by cosine and unit count.
  R[101 - 1] = s.xLast / D.cosine;
  R[102 - 1] = s.FLast * D.cosine * D.units;
}

namespace {
// One table serves initialising, loading and storing, which keeps the three in step. Word 30 has
// no member and returns null: the initialiser writes 0 there and the update skips it.
double* Device92Reals(Device92State& s, int word) {
  switch (word) {
    case 21: return &s.K;
    case 22: return &s.secant;
    case 23: return &s.x;
    case 24: return &s.FA;
    case 25: return &s.kA;
    case 26: return &s.xAp;
    case 27: return &s.FAp;
    case 28: return &s.xAn;
    case 29: return &s.FAn;
    case 31: return &s.FB;
    case 32: return &s.kB;
    case 33: return &s.xBp;
    case 34: return &s.FBp;
    case 35: return &s.xmax;
    case 36: return &s.Fmax;
    case 37: return &s.xBn;
    case 38: return &s.FBn;
    case 39: return &s.xmin;
    case 40: return &s.Fmin;
    default: return nullptr;
  }
}
}  // namespace

void InitDevice92(core::CoreState& st, const ElementAddress& e, int mode) {
  const Device92Params p = Device92ParamsOf(ReadRestoringForceRecord(st, e));
  if (mode == DEVICE_INIT_PRECHECK) {
    PutModelReal(st, e, ELASTIC_STIFFNESS_FIELD, p.a[1] + p.a[4]);
  } else if (mode == DEVICE_INIT_WAVE) {
    Device92State s = Device92StartState(p);
    // This order fixes result words 1 to 5 as direction, spring A branch, spring B branch and the
    // two targets.
    const int ints[5] = {s.direction, s.bA, s.bB, s.tP, s.tN};
    for (int j = 0; j < 5; ++j) PutResultShort(st, e, 1 + j, static_cast<int16_t>(ints[j]));
    for (int w = 21; w <= 40; ++w) {
      const double* v = Device92Reals(s, w);
      PutResultReal(st, e, w, v != nullptr ? *v : 0.0);
    }
  }
}

void UpdateDevice92(core::CoreState& st, const ElementAddress& e, int16_t* I, double* R) {
  if (I[0] != 92) return;
  // Unlike code 91, the parameters are taken from the record itself on each call, so no derived
  // constants have to be stored beforehand.
  const Device92Params p = Device92ParamsOf(ReadRestoringForceRecord(st, e));
  Device92State s;
  s.direction = I[9 - 1];
  s.bA = I[10 - 1];
  s.bB = I[16 - 1];
  s.tP = I[17 - 1];
  s.tN = I[18 - 1];
  for (int w = 21; w <= 40; ++w)
    if (double* v = Device92Reals(s, w)) *v = R[w - 1];
  const DeviceStepResult out = Device92Rule(p, R[54 - 1], s);
  I[11 - 1] = static_cast<int16_t>(s.direction);
  I[12 - 1] = static_cast<int16_t>(s.bA);
  I[16 - 1] = static_cast<int16_t>(s.bB);
  I[17 - 1] = static_cast<int16_t>(s.tP);
  I[18 - 1] = static_cast<int16_t>(s.tN);
  I[15 - 1] = static_cast<int16_t>(out.events);
  for (int w = 21; w <= 40; ++w)
    if (double* v = Device92Reals(s, w)) R[w - 1] = *v;
  R[45 - 1] = out.force;
}

// Reads the constants stored by InitDevice91 in pre-check mode, which therefore has to run first.
void Device91EquivalentStiffness(core::CoreState& st, const ElementAddress& e) {
  double F = 0.0, K = 0.0;
  Device91SkeletonAtAmplitude(ReadDevice91Constants(st, e), ModelReal(st, e, AMPLITUDE_FIELD), F, K);
  PutModelReal(st, e, EQUIVALENT_FORCE_FIELD, F);
  PutModelReal(st, e, EQUIVALENT_STIFFNESS_FIELD, K);
}

void Device92EquivalentStiffness(core::CoreState& st, const ElementAddress& e) {
  double F = 0.0, K = 0.0;
  Device92SkeletonAtAmplitude(Device92ParamsOf(ReadRestoringForceRecord(st, e)),
                              ModelReal(st, e, AMPLITUDE_FIELD), F, K);
  PutModelReal(st, e, EQUIVALENT_FORCE_FIELD, F);
  PutModelReal(st, e, EQUIVALENT_STIFFNESS_FIELD, K);
}

}  // namespace devices
