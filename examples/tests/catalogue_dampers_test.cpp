// The oil dampers (catalogues 11101 to 11105) and the viscous dampers (11011, 11012, 11021 and
// 11121) of the numbered catalogues, drawn from seeds and run through the chain: the catalogue
// row and every typed value their own (factors, angle, count, the support spring's switch and
// stiffness, the oil damper's relief type), the damper beside the storey of a one-storey building
// (down to the base) or between the two floors of a two-storey one, kN or tf, Newmark's average
// or linear acceleration, the rate values of the dampers updated by the trapezoidal rule or by the
// step's mean rate.
//
// The tables print neither the damper's velocity nor its dashpot's own deformation, but they
// print every floor's velocity: the damper's is the printed velocity of its upper floor less that
// of its lower one. Driven by these, the damper's law is run here step by step as the response
// program steps it (the Maxwell terms of its springs, its force terms, its rule on the dashpot's
// velocity that sets the dashpot's coefficient, and the rate values), from the element record
// that the catalogue row and the typed values make, and the printed force is held at every step
// to its printed digits: the printed cell's own rounding plus what the rounding of the printed
// velocities moves the law's force by. The dashpot's own deformation is not what the law needs:
// the rate values carry the force the Maxwell terms built, which leaves the rule's force where a
// step passes a point of the law, so the printed force over the spring's stiffness is not the
// spring's deformation after the dashpot first passes its relief.
//
// The switch of the damping elements is also turned off (0): the damper is then never stepped and
// prints no force while the building moves.
//
// The ctest run takes a fixed set of seeds; CATALOGUE_DAMPER_SEEDS=first-last runs others, each
// once as drawn and once with the switch off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Number;

constexpr double kGravity = 9.80665;
constexpr double kMember = 150.0;                // kN/cm, each storey's member
constexpr double kDt = 0.01;                     // the response step
constexpr double kUnitTf = 0.10197162129779283;  // the catalogues' kN values in tf

// ---- The damper as drawn ------------------------------------------------------------------

struct Damper {
  uint32_t seed = 0;
  int catalogue = 11101;  // the catalogue number, the input code
  const char* file = "";
  int entry = 3;              // the entry the input names
  int type = 1;               // the oil dampers' relief type (their rows' second column)
  std::vector<double> row;    // the entry's values in the catalogue's columns
  std::vector<double> typed;  // after the code, in the layout's order
  bool tf = false;
  bool between = false;  // between the floors of two storeys, not down to the base
  int integrator = 4;    // Newmark beta 1/4 or 1/6
  int rateRule = 1;      // the added damping switch: 1 trapezoidal rate values, 2 the mean rate,
                         // 0 no damping elements
  double scale = 1.0;    // of the record
};

// Where the support spring's switch stands among the typed values.
int SwitchIndex(const Damper& d) { return d.catalogue >= 11101 && d.catalogue <= 11105 ? 5 : 1; }

std::ostream& operator<<(std::ostream& out, const Damper& d) {
  return out << "seed " << d.seed << ": catalogue " << d.catalogue << (d.tf ? " in tf" : " in kN")
             << (d.between ? ", between two floors" : ", down to the base") << ", integrator " << d.integrator
             << ", rate rule " << d.rateRule << ", support spring switch " << d.typed[size_t(SwitchIndex(d))]
             << (d.catalogue <= 11105 && d.catalogue >= 11101 ? ", relief type " + std::to_string(d.type) : "");
}

// The element record the pre-check makes of the row and the typed values: the code and the
// integers and reals of the converted definition (1-based; index 0 unused).
struct Record {
  int code = 0;
  int integers[11] = {};
  double reals[21] = {};
};

double Radians(double degrees) { return degrees * M_PI / 180.0; }

// The four converters of the numbered viscous and oil catalogues, from the typed values and the
// row, in the data's units (u the catalogues' kN values in the data's force unit).
Record Convert(const Damper& d) {
  const double u = d.tf ? kUnitTf : 1.0;
  const std::vector<double>& t = d.typed;  // t[0] is the entry
  auto T = [&](int column) { return d.row[size_t(column - 1)]; };
  Record r;
  if (d.catalogue >= 11101 && d.catalogue <= 11105) {
    // entry, R1..R4, k, R5, R6 (angle), R7, m
    const double C = std::cos(Radians(t[7])), m = t[9], R7 = t[8];
    const int k = int(t[5]);
    r.code = 1100;
    r.reals[1] = m * t[1] * u * T(1) * R7 * C * C;
    r.reals[2] = m * t[2] * u * T(2) * R7 * C * C;
    r.reals[3] = t[3] * T(3) / C;
    r.reals[4] = m * t[4] * u * T(4) * R7 * C * C;
    r.reals[11] = k == 1 ? m * t[6] * R7 * C * C : 0.0;
    r.integers[1] = 1100;
    r.integers[2] = 1;
    r.integers[3] = d.type;
    r.integers[6] = k;
  } else if (d.catalogue == 11011 || d.catalogue == 11012) {
    // entry, k, R1, i4, R2, i5, R3, R4, R5, R6 (angle), R7, n
    const int k = int(t[1]), i4 = int(t[3]), i5 = int(t[5]);
    const double n = t[11], C = std::cos(Radians(t[9])), R5 = t[8], R7 = t[10];
    const double t1 = T(1) / 1000.0, t2 = T(2) / 1000.0, t3 = T(3) / 1000.0, t4 = T(4) / 1000.0;
    const double V = i4 == 0 ? T(5) : t[4], W = i5 == 0 ? T(8) : t[6];
    const double Q = std::pow(1.02, 25.0 - t[7]) * V;
    const double N = 0.308 * std::pow(Q, 0.081), a = M_PI * t2 / t1, b = M_PI * t2 * t3;
    const double X = u * T(6) * W * a * a * Q * b / 1000000.0 / 100.0 * R7 * C * C * R5;
    const double Y = std::pow(C, N) * t4 * 0.000472 * std::pow(Q, 0.276) * std::pow(a / t4, N) / std::pow(100.0, N);
    const double Z = u * T(6) * T(7) * R7 * C * n;
    r.code = 1010;
    r.reals[11] = k == 1 ? t[2] * R7 * C * C * n : 0.0;
    r.integers[1] = 1010;
    r.integers[2] = 2;
    r.integers[3] = 1;
    r.integers[6] = k;
    r.reals[2] = 0.5;
    r.reals[3] = n * X;
    r.reals[6] = t4;
    r.reals[7] = Y;
    r.reals[8] = N;
    r.reals[9] = Z;
  } else if (d.catalogue == 11021) {
    // entry, k, R1, i4, R2, R3, R4, R5 (angle), n; R6 is 1
    const int k = int(t[1]), i4 = int(t[3]);
    const double n = t[8], C = std::cos(Radians(t[7])), R4 = t[6], R6 = 1.0;
    const double t6 = T(6) / 100.0, t7 = T(7) * 0.5 / 10.0, t8 = T(8) / 10.0;
    const double V = i4 == 0 ? T(9) : t[4];
    const double G = std::pow(double(1.02f), 25.0 - t[5]) * V;
    const double A = 0.62 * t7 + 0.907, B = 0.0007 * t6 + 0.989;
    const double E = std::exp((1.95 - B / A) / 0.158);
    const double D = 0.003 * G - 0.226, H = 0.003 * E - 0.226;
    const double K = std::max(std::pow(D / H, 0.4 * t7 + 0.94), 1.0);
    const double M = std::min((1.95 - 0.158 * std::log(G)) * A / B, 1.0);
    const double Nf = t6 / (M_PI * t7 * t7), O = 6.283185307179586 * t7 * t8, P = K * 9.8e-11 * G;
    const double S = (3.0 * M + 1.0) * t6 / (t7 * t7 * t7) / (M_PI * M);
    const double X = n * std::pow(C, M + 1.0) * std::pow(S, M) * O * Nf * P * R4 * R6 * (d.tf ? kUnitTf : 1.0);
    r.code = 1020;
    r.reals[11] = k == 1 ? n * t[2] * R6 * C * C : 0.0;
    r.integers[1] = 1020;
    r.integers[2] = 2;
    r.integers[3] = 1;
    r.integers[6] = k;
    r.reals[2] = 0.1;
    r.reals[3] = X;
    r.reals[4] = M;
  } else {
    // 11121: entry, k, R1, R2, R3 (angle), R4, n
    const int k = int(t[1]);
    const double n = t[6], C = std::cos(Radians(t[4]));
    const double X = n * std::pow(C, T(5) + 1.0) * t[3] * T(4) * t[5] * u;
    r.code = 1120;
    r.reals[11] = k == 1 ? n * t[2] * t[5] * C * C : 0.0;
    r.integers[1] = 1120;
    r.integers[2] = 1;
    r.integers[3] = 1;
    r.integers[6] = k;
    r.reals[1] = 1.0e10;
    r.reals[2] = 0.1;
    r.reals[3] = X;
    r.reals[4] = T(5);
  }
  return r;
}

// ---- The law, stepped as the response program steps a spring set --------------------------

// One damper element of a converted record: the Maxwell terms of its springs (a Kelvin pair,
// codes 1000-1099, as a stiff spring beside a stiff dashpot), their force terms coupled through
// the support spring when the rate switch is on, the rule on the dashpot's velocity that sets the
// dashpot's coefficient, and the rate values. Every wave starts it at rest with the spring's own
// stiffness, the dashpot at the coefficient of its law's first point and the rule's first slope
// the same.
class SpringSetLaw {
 public:
  SpringSetLaw(const Record& r, int rateRule) : r_(r), rateRule_(rateRule) {
    const double* R = r.reals;
    points_ = r.integers[3];
    if (Group() == 'A') {
      K_[0] = R[2];
      for (int j = 1; j <= points_; ++j) {
        X_[j] = R[3 + 2 * (j - 1)];
        K_[j] = R[4 + 2 * (j - 1)];
        F_[j] = F_[j - 1] + (X_[j] - X_[j - 1]) * K_[j - 1];
      }
      c_ = R[2];
    } else if (Group() == 'B') {
      X_[1] = R[2];
      for (int i = 0; i < 6; ++i) P_[1][i] = R[3 + i];
      F_[1] = X_[1] * (P_[1][0] + P_[1][1] * std::pow(X_[1], P_[1][2])) / (P_[1][3] + P_[1][4] * std::pow(X_[1], P_[1][5]));
      K_[0] = F_[1] / X_[1];
      const double row0[6] = {K_[0], 0.0, 1.0, 1.0, 0.0, 1.0};
      std::copy(row0, row0 + 6, P_[0]);
      F0_ = R[9];
      c_ = (R[3] + R[4] * std::pow(R[2], R[5])) / (R[6] + R[7] * std::pow(R[2], R[8])) + R[9] / R[2];
    } else {
      X_[1] = R[2];
      A_[1] = R[3];
      B_[1] = R[4];
      C_[1] = R[5];
      F_[1] = A_[1] * std::pow(X_[1], B_[1] + C_[1] * std::log(X_[1]));
      A_[0] = F_[1] / X_[1];
      B_[0] = 1.0;
      c_ = R[3] * std::pow(R[2], R[4] + R[5] * std::log(R[2]) - 1.0);
    }
    spring_ = R[1];
    a_ = c_;
    reference_ = r.integers[6] == 1 ? R[11] : 0.0;
  }

  // The step whose element velocity grows by dv: the element's force after it.
  double Step(double dv) {
    const bool kelvin = r_.code < 1100;
    const int n = r_.integers[2];
    double k[2] = {spring_, 1e10}, c[2] = {c_, c_};
    if (kelvin) c[0] = 1e10;
    double kd[2] = {}, cd[2] = {}, sum = 0.0, ratio = 0.0, factor = 0.0;
    for (int i = 0; i < n; ++i) {
      const double e = kDt * k[i] + 2.0 * c[i];
      kd[i] = e != 0.0 ? kDt * c[i] * k[i] / e : 0.0;
      cd[i] = e != 0.0 ? 2.0 * kDt * c[i] / e : 0.0;
      sum += kd[i];
    }
    if (r_.integers[6] == 1 && reference_ != 0.0) {
      ratio = 2.0 * sum / kDt / reference_;
      factor = 2.0 / reference_;
    }
    double sumV = 0.0, total = 0.0, out[2] = {};
    for (int i = 0; i < n; ++i) sumV += V_[i];
    for (int i = 0; i < n; ++i) total += (cd[i] * V_[i] + dv * kd[i] + sumV * factor * kd[i]) / (1.0 + ratio);
    const double H = total / kDt - sumV;
    for (int i = 0; i < n; ++i) out[i] = cd[i] * V_[i] + dv * kd[i] - H * factor * kd[i];
    double force = force_ + total;
    const int d = kelvin ? 2 : 1;
    const double handed = S_ + out[d - 1];
    double Q = handed, kt = c[d - 1];
    Rule(out[d - 1], kt, Q);
    force += Q - handed;
    c_ = kt;
    S_ = Q;
    for (int i = 0; i < n; ++i) V_[i] = rateRule_ == 1 ? 2.0 * out[i] / kDt - V_[i] : rateRule_ == 2 ? out[i] / kDt
                                                                                                     : V_[i];
    force_ = force;
    return force;
  }

  // The branch of the rule: 1 within the first point of the law, above it beyond.
  int branch() const { return b_; }

 private:
  char Group() const { return r_.code % 100 < 10 ? 'A' : r_.code % 100 < 20 ? 'B'
                                                                            : 'C'; }

  // The rule of the code's group on the force increment dF: the dashpot's velocity x moves by
  // dF over the tangent kt, and the force Q and tangent are the law's there.
  void Rule(double dF, double& kt, double& Q) {
    if (Group() == 'A') {
      const int bOld = b_;
      const double dx = dF / kt;
      if (dx == 0.0) return;
      x_ += dx;
      const int m = points_;
      double Ks[4] = {}, Xs[4] = {}, Fs[4] = {};
      Ks[0] = bOld == 1 ? a_ : K_[0];
      for (int j = 1; j <= m; ++j) Ks[j] = K_[j];
      Xs[0] = 0.0;
      Xs[1] = (F_[1] - Ks[1] * X_[1]) / (Ks[0] - Ks[1]);
      for (int j = 2; j <= m; ++j) Xs[j] = std::max(X_[j], Xs[1]);
      Fs[0] = 0.0;
      for (int j = 1; j <= m; ++j) Fs[j] = Fs[j - 1] + (Xs[j] - Xs[j - 1]) * Ks[j - 1];
      int J = 0;
      if (dx > 0.0) {
        for (J = -m; J < m; ++J)
          if (x_ <= (J < 0 ? -Xs[-J] : Xs[J + 1])) break;
      } else {
        for (J = m; J > -m; --J)
          if (x_ >= (J > 0 ? Xs[J] : -Xs[1 - J])) break;
      }
      J = std::abs(J);
      b_ = J + 1;
      const double Qm = (std::fabs(x_) - Xs[J]) * Ks[J] + Fs[J];
      kt = std::max(Ks[J], 0.001);
      if (J == 0) a_ = std::max(Ks[0], 0.001);
      Q = x_ < 0.0 ? -Qm : Qm;
      return;
    }
    x_ += dF / kt;
    const double u = std::fabs(x_);
    b_ = u <= X_[1] ? 1 : 2;
    const int r = b_ - 1;
    double Qm = 0.0;
    if (Group() == 'B') {
      const double* p = P_[r];
      if (u > 0.0) {
        const double N = p[0] + p[1] * std::pow(u, p[2]), D = p[3] + p[4] * std::pow(u, p[5]);
        const double slope =
            ((p[0] + p[1] * (p[2] + 1.0) * std::pow(u, p[2])) * D - N * p[4] * p[5] * std::pow(u, p[5])) / (D * D);
        Qm = (b_ == 1 ? u * F0_ / X_[1] : F0_) + u * N / D;
        kt = (b_ == 1 ? F0_ / X_[1] : 0.0) + slope;
      } else {
        kt = F0_ / X_[1] + K_[0];
      }
    } else {
      if (u > 0.0) {
        const double e = B_[r] + C_[r] * std::log(u);
        Qm = A_[r] * std::pow(u, e);
        kt = Qm * (e + C_[r] * std::log(u)) / u;
      } else {
        kt = A_[0];
      }
    }
    Q = x_ < 0.0 ? -Qm : Qm;
  }

  Record r_;
  int rateRule_;
  int points_ = 1;
  double K_[4] = {}, X_[4] = {}, F_[4] = {}, P_[2][6] = {}, A_[2] = {}, B_[2] = {}, C_[2] = {};
  double F0_ = 0.0;
  double spring_ = 0.0, reference_ = 0.0;
  // The state: the dashpot's coefficient, the rule's first slope, branch, velocity and force, the
  // springs' rate values and the element's force.
  double c_ = 0.0, a_ = 0.0;
  int b_ = 1;
  double x_ = 0.0, S_ = 0.0, V_[2] = {}, force_ = 0.0;
};

// ---- The catalogues and the building --------------------------------------------------------

// A catalogue line: the entry (and the oil dampers' type) in ten columns, the values in twenty,
// the name in ten.
std::string CatalogueLine(const Damper& d, int entry, const std::vector<double>& values) {
  char cell[40];
  std::string line;
  std::snprintf(cell, sizeof cell, "%10d", entry);
  line += cell;
  if (d.catalogue >= 11101 && d.catalogue <= 11105) {
    std::snprintf(cell, sizeof cell, "%10d", d.type);
    line += cell;
  }
  for (double v : values) {
    std::snprintf(cell, sizeof cell, "%20.6f", v);
    line += cell;
  }
  std::snprintf(cell, sizeof cell, "%-10s", ("D-" + std::to_string(entry)).c_str());
  return line + cell + "\r\n";
}

// The catalogue file: another entry ahead of the drawn one and one after it, their values off.
std::string CatalogueFile(const Damper& d) {
  std::vector<double> other = d.row;
  for (double& v : other) v *= 1.7;
  return CatalogueLine(d, d.entry - 1, other) + CatalogueLine(d, d.entry, d.row) + CatalogueLine(d, d.entry + 1, other);
}

std::string Values(const std::vector<double>& values) {
  std::string t;
  for (double v : values) t += "," + Number(v);
  return t;
}

// Storeys of 980 kN (masses of 1 kN s2/cm) on members of 150 kN/cm, the damper of definition 1
// beside the first storey (down to the base) or between the floors of two storeys, under the first
// 4 s of El Centro NS times the drawn scale, every step printed.
std::string Building(const Damper& d) {
  std::string t = chaintest::StoreyDeviceText({"Catalogue damper", d.tf, d.between, d.integrator, d.rateRule, kMember,
                                               ",1", "DAMPER", std::to_string(d.catalogue) + Values(d.typed)});
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0," + Number(d.scale) + ",0.0");
  line("*WaveTime");
  line("1,0.0,4.0,0.01,1,0.0,4.0,0.01");
  line("*CaseWave");
  line("1,1,1");
  return t;
}

// ---- What a seed draws ------------------------------------------------------------------------

struct Draw {
  std::mt19937 rng;
  explicit Draw(uint32_t seed) : rng(seed) {}
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // A value as typed: four significant digits.
  double Typed(double lo, double hi) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", Real(lo, hi));
    return std::atof(text);
  }
};

Damper Generate(uint32_t seed) {
  Draw g(seed);
  Damper d;
  d.seed = seed;
  static const std::vector<std::pair<int, const char*>> kCatalogues = {
      {11101, "HID11101.KX5"}, {11102, "OIL11102.KX5"}, {11103, "HBD11103.KX5"}, {11104, "OIL11104.KX5"}, {11105, "KYD11105.KX5"}, {11011, "RDT11011.KX5"}, {11012, "RDT11012.KX5"}, {11021, "PSA11021.KX5"}, {11121, "BMD11121.KX5"}};
  const auto& [catalogue, file] = kCatalogues[size_t(g.Int(0, int(kCatalogues.size()) - 1))];
  d.catalogue = catalogue;
  d.file = file;
  d.entry = g.Int(2, 40);
  d.tf = g.Int(0, 1) == 1;
  d.between = g.Int(0, 2) == 0;
  d.integrator = g.Int(0, 1) == 0 ? 4 : 6;
  d.rateRule = g.Int(1, 2);
  d.scale = g.Typed(1.0, 2.0);
  const double f = d.tf ? kUnitTf : 1.0;  // typed stiffnesses in the data's force unit
  const double angle = g.Typed(5.0, 35.0);
  const int k = g.Int(0, 1);
  if (catalogue >= 11101 && catalogue <= 11105) {
    d.type = g.Int(1, 2);
    // Series stiffness (kN/cm), first coefficient (kN s/cm), relief velocity (cm/s), second
    // coefficient; each device's.
    d.row = {g.Typed(150.0, 600.0), g.Typed(0.8, 2.5), g.Typed(2.0, 6.0), g.Typed(0.05, 0.3)};
    d.typed = {double(d.entry), g.Typed(0.8, 1.25), g.Typed(0.8, 1.25), g.Typed(0.8, 1.25), g.Typed(0.8, 1.25),
               double(k), g.Typed(300.0, 900.0) * f, angle, g.Typed(0.8, 1.3), double(g.Int(1, 3))};
  } else if (catalogue == 11011 || catalogue == 11012) {
    // Gap, plate and shear lengths (thousandths), a fourth length, viscosity, area, constant force,
    // gap.
    d.row = {g.Typed(3.0, 6.0), g.Typed(400.0, 700.0), g.Typed(800.0, 1200.0), g.Typed(0.8, 1.5),
             g.Typed(40.0, 100.0), g.Typed(0.01, 0.03), g.Typed(10.0, 40.0), g.Typed(0.4, 0.8)};
    const int i4 = g.Int(0, 1), i5 = g.Int(0, 1);
    d.typed = {double(d.entry), double(k), g.Typed(300.0, 900.0) * f, double(i4), g.Typed(50.0, 120.0),
               double(i5), g.Typed(0.4, 0.8), g.Typed(10.0, 35.0), g.Typed(0.8, 1.25), angle, g.Typed(0.8, 1.3),
               double(g.Int(1, 3))};
  } else if (catalogue == 11021) {
    d.row = {0.0, 0.0, 0.0, 0.0, 0.0, g.Typed(60000.0, 100000.0), g.Typed(16.0, 24.0), g.Typed(60.0, 140.0),
             g.Typed(250.0, 400.0), 0.0};
    const int i4 = g.Int(0, 1);
    d.typed = {double(d.entry), double(k), g.Typed(300.0, 900.0) * f, double(i4), g.Typed(250.0, 400.0),
               g.Typed(10.0, 35.0), g.Typed(0.8, 1.3), angle, double(g.Int(1, 3))};
  } else {
    d.row = {0.0, 0.0, 0.0, g.Typed(2.0, 6.0), g.Typed(0.3, 0.6)};
    d.typed = {double(d.entry), double(k), g.Typed(300.0, 900.0) * f, g.Typed(0.8, 1.25), angle, g.Typed(0.8, 1.3),
               double(g.Int(1, 3))};
  }
  return d;
}

// ---- The check --------------------------------------------------------------------------------

// Half a unit in the last place of a value printed with five significant digits.
double HalfDigit(double printed) {
  if (printed == 0.0) return 0.5e-4 * 1e-30;
  return 0.5e-4 * std::pow(10.0, std::floor(std::log10(std::fabs(printed))));
}

// The law's forces at the printed rows, driven by the velocities there: the first row is the start.
std::vector<double> Run(const Record& record, int rateRule, const std::vector<double>& velocity) {
  SpringSetLaw law(record, rateRule);
  std::vector<double> forces{0.0};
  for (size_t i = 1; i < velocity.size(); ++i) forces.push_back(law.Step(velocity[i] - velocity[i - 1]));
  return forces;
}

void Check(const Damper& d) {
  SCOPED_TRACE(testing::PrintToString(d));
  chaintest::Chain chain(chaintest::Chain::FromText{}, "damper", Building(d));
  testsupport::WriteBytes(chain.solver + "/" + d.file, CatalogueFile(d));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughExport());
  const std::string history = chain.data + "/History(1)/";
  std::vector<double> force;
  for (const auto& row : chaintest::HistoryRows(history + (d.between ? "El-X0103.csv" : "El-X0102.csv"), 1))
    force.push_back(row[4]);
  std::vector<double> upper, lower;
  for (const auto& row : chaintest::HistoryRows(history + (d.between ? "Fl-02.csv" : "Fl-01.csv"), 1))
    upper.push_back(row[4]);
  if (d.between)
    for (const auto& row : chaintest::HistoryRows(history + "Fl-01.csv", 1)) lower.push_back(row[4]);
  // The first row is the start, at rest; then one row a step.
  ASSERT_EQ(force.size(), 401u);
  ASSERT_EQ(upper.size(), force.size());
  std::vector<double> velocity(upper), rounding(upper.size());
  for (size_t i = 0; i < upper.size(); ++i) {
    rounding[i] = HalfDigit(upper[i]);
    if (d.between) {
      velocity[i] -= lower[i];
      rounding[i] += HalfDigit(lower[i]);
    }
  }
  if (d.rateRule < 1) {
    // Without damping elements the damper is never stepped: its force stays at rest while the
    // building moves.
    double moved = 0.0;
    for (double v : velocity) moved = std::max(moved, std::fabs(v));
    EXPECT_GT(moved, 1.0) << "the building did not move";
    for (size_t i = 0; i < force.size(); ++i) EXPECT_EQ(force[i], 0.0) << "step " << i;
    return;
  }
  const Record record = Convert(d);
  // What the rounding of each velocity of `path` moves the law's forces along it by, to first
  // order: each velocity moved by a thousandth of its rounding, so that no move passes one of the
  // law's points (the ways below take those).
  auto Reach = [&](const std::vector<double>& path, const std::vector<double>& law) {
    std::vector<double> reach(law.size(), 0.0);
    for (size_t m = 0; m < path.size(); ++m) {
      std::vector<double> moved = path;
      moved[m] += 1e-3 * rounding[m];
      const std::vector<double> other = Run(record, d.rateRule, moved);
      for (size_t i = m; i < law.size(); ++i) reach[i] += 1e3 * std::fabs(other[i] - law[i]);
    }
    return reach;
  };
  auto Allowed = [&](size_t i, double law, double reach) {
    return HalfDigit(force[i]) + reach + 1e-6 * std::fabs(law);
  };
  // The velocities the damper took. A printed velocity that lies within its rounding of one of
  // the law's points leaves open on which side of it the dashpot was, and with it the dashpot's
  // coefficient and rate from then on: there the law goes on both ways, the velocity moved by the
  // least part of its rounding that reaches the other side, and the print keeps the ways whose
  // forces it shows (to a few times what the rounding moves them by on the printed velocities).
  const std::vector<double> law = Run(record, d.rateRule, velocity);
  const std::vector<double> reach = Reach(velocity, law);
  struct Way {
    SpringSetLaw law;
    std::vector<double> path;  // the velocities it took
  };
  std::vector<Way> ways{{SpringSetLaw(record, d.rateRule), {velocity[0]}}};
  for (size_t i = 1; i < force.size(); ++i) {
    std::vector<std::pair<double, Way>> next;  // by their distance from the print
    for (const Way& way : ways) {
      std::vector<int> reached;
      for (double part : {0.0, 0.01, -0.01, 0.03, -0.03, 0.1, -0.1, 0.3, -0.3, 1.0, -1.0}) {
        Way w = way;
        const double v = velocity[i] + part * rounding[i];
        const double F = w.law.Step(v - way.path.back());
        w.path.push_back(v);
        if (std::find(reached.begin(), reached.end(), w.law.branch()) != reached.end()) continue;
        reached.push_back(w.law.branch());
        next.emplace_back(std::fabs(F - force[i]), std::move(w));
      }
    }
    std::stable_sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ways.clear();
    for (auto& [distance, w] : next)
      if ((distance <= 4.0 * Allowed(i, law[i], reach[i]) || ways.empty()) && ways.size() < 8)
        ways.push_back(std::move(w));
  }
  // Along the way kept, every printed force is the law's to its digits and to what the rounding of
  // the velocities moves it by.
  const std::vector<double>& path = ways.front().path;
  const std::vector<double> held = Run(record, d.rateRule, path);
  const std::vector<double> moved = Reach(path, held);
  SpringSetLaw walk(record, d.rateRule);
  int beyond = 0, back = 0, wrong = 0;
  double largest = 0.0;
  for (size_t i = 1; i < force.size(); ++i) {
    walk.Step(path[i] - path[i - 1]);
    if (walk.branch() > 1) ++beyond;
    else if (beyond > 0) ++back;
    largest = std::max(largest, std::fabs(force[i]));
    const double allowed = Allowed(i, held[i], moved[i]);
    if (std::fabs(force[i] - held[i]) > allowed && ++wrong <= 5)
      ADD_FAILURE() << "step " << i << " at the velocity " << velocity[i] << ": printed " << force[i]
                    << ", the law gives " << held[i] << " (within " << allowed << ")";
  }
  EXPECT_EQ(wrong, 0) << "steps whose printed force is not the law's";
  EXPECT_GT(largest, (d.tf ? kUnitTf : 1.0) * 1.0) << "the damper carries no force";
  EXPECT_GT(beyond, 0) << "the damper never passed the first point of its law";
  EXPECT_GT(back, 0) << "the damper never came back within the first point of its law";
}

std::vector<uint32_t> Seeds() { return chaintest::SeedsOfEnvironment("CATALOGUE_DAMPER_SEEDS"); }

class CatalogueDampers : public testing::TestWithParam<uint32_t> {};

TEST_P(CatalogueDampers, PrintedForcesFollowTheLawFromThePrintedVelocities) { Check(Generate(GetParam())); }

// Seeds that between them take every catalogue in kN and in tf, with the support spring and
// without, down to the base and between floors, both integrators and both rules of the rate
// values, both relief types of the oil dampers; 130 passes a relief point within the rounding of
// a printed velocity. The step's mean rate is taken by the oil dampers (7, 23, 33, 54, 130), the
// series viscous damper (4) and the viscous dampers of each law (13 and 20 the rational one, 29 and
// 211 the power-logarithmic one), with the support spring and without.
INSTANTIATE_TEST_SUITE_P(Seeds, CatalogueDampers,
                         testing::Values(1u, 3u, 4u, 6u, 7u, 8u, 10u, 13u, 15u, 16u, 18u, 20u, 21u, 23u, 28u, 29u, 30u,
                                         33u, 35u, 41u, 54u, 96u, 130u, 211u));

// A drawn damper with the switch of the damping elements off (the pre-check refuses values
// above 2).
Damper SwitchedOff(uint32_t seed) {
  Damper d = Generate(seed);
  d.rateRule = 0;
  return d;
}

class CatalogueDampersSwitchedOff : public testing::TestWithParam<uint32_t> {};

TEST_P(CatalogueDampersSwitchedOff, DamperCarriesNoForce) { Check(SwitchedOff(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Seeds, CatalogueDampersSwitchedOff, testing::Values(1u, 4u, 6u, 10u));

TEST(CatalogueDampersMore, SeedsOfTheEnvironment) {
  const std::vector<uint32_t> seeds = Seeds();
  if (seeds.empty()) GTEST_SKIP() << "CATALOGUE_DAMPER_SEEDS=first-last not set";
  for (uint32_t seed : seeds) {
    Check(Generate(seed));
    if (HasFatalFailure()) break;
    Check(SwitchedOff(seed));
    if (HasFatalFailure()) break;
  }
}

}  // namespace
