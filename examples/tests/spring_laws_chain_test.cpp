// The later spring codes as the engineer types them on the elements of small buildings: seeded
// buildings of one or two storeys, each storey carried by a member of the X frame and one of the
// Y frame, now and then over a base that sways on a spring in X and one in Y (and now and then
// stands on a multi-shear-spring element too), now and then over a base that rocks in X, in Y or
// both on a rocking spring a direction (a moment against the base's turn, now and then at an
// angle), now and then with a multi-shear-spring element beside the first storey's members; a
// multi-shear-spring element has two to four springs, each taking the element's two-way motion on
// its axis, and its forces in X and Y are the sums of the springs' forces back along X and Y.
// Every member, sway spring, rocking spring and multi-shear-spring element is on a
// restoring-force definition of its own of code 95, 96 (alone or with a spring in series), 97
// (with its two dependence tables, on a member, sway or rocking spring now and then on a factor
// row of the floors' forces, so that its state value follows the building's response) or 80 with
// pinched reloading, every value drawn at random and none of them 0 or 1 (the sway and rocking
// springs' enlargement factors too), in data of kN or of tf, under the record in X alone or in X
// and Y at several scales, with Newmark's beta 1/4 and 1/6 and Runge-Kutta. Each printed force is
// held at every step against the code's law, set up from the typed values (the element's shares
// of them on each shear spring) and driven by the printed deformations and the element's motion
// (the relative velocities and accelerations of the floors and the base, or of the base's turns):
// a value lost or misplaced between the input and the spring, or an element handed the wrong
// motion, shows as a force the law does not take. A rocking spring is placed by its angle or by
// two points on its line. Half the members, sway springs, multi-shear-spring elements and rocking
// springs start every wave with a force at no deformation of either sign, below or beyond their
// strength ("*FrElInFo", "*SwayInFo", "*MuSSInFo", "*BMSSInFo", "*RockInFo"): each law starts on
// the elastic line through it (a shear spring through its share of the element's force, which
// the springs give back whole) as if it had just turned there, code 95's branches leaving from
// it, codes 80 and 96 with their first targets moved along the deformation by it over the
// stiffness, and a factor row's first value takes the floors' forces it gives.
//
// Buildings of linear storeys on rocking springs of these codes, each with a design amplitude,
// element damping values and a deformation its ductility is counted from ("*RockInDi",
// "*RockDamp4", "*RockDamp5", "*RockDuct"), are held to the equivalent stiffness at the amplitude
// worked out here: the periods of the whole structure, its damping matrix and the ductilities
// the response program prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "FollowLaw.h"
#include "FrameRuleLaw.h"
#include "Model80Law.h"
#include "Model95Law.h"
#include "Model96_97Law.h"
#include "chain_run.h"

namespace {

using chaintest::Chain;
using chaintest::HistoryRows;
using chaintest::Number;

constexpr double kGravity = 9.80665;

// A spring's law, as a value: a copy goes on from the same state.
using One = std::variant<framelaw::Law95, framelaw::Law96, framelaw::Law97, framelaw::Law80>;

// One step of a spring's law: the deformation at the step's end, the motion at the last step's
// end (velocity, acceleration), the step, the velocity at this step's end (code 97 takes it).
// Returns the force, or a value that is not finite where the law says nothing more (the
// comparison of the element ends there).
double StepOne(One& law, double x, double v, double a, double dt, double vEnd) {
  return std::visit(
      [&](auto& l) {
        double f;
        if constexpr (requires { l.Step(x, v, a, dt, vEnd); }) {
          f = l.Step(x, v, a, dt, vEnd);
        } else {
          f = l.Step(x, v, a, dt);
        }
        return framelaw::Silent(l, f) ? std::nan("") : f;
      },
      law);
}

// A value in X and Y.
struct Two {
  double x = 0.0, y = 0.0;
};

// An element's law: its springs, each with the cosine and sine of its axis from X; a spring sees
// the element's two-way deformation and motion projected on its axis and gives its force back in
// X and Y. A member or a sway spring is one spring along its own direction (its values in x).
struct Law {
  std::vector<One> springs;
  std::vector<double> c, s;
};

Two Step(Law& law, Two x, Two v, Two a, double dt, Two vEnd) {
  Two F;
  for (size_t j = 0; j < law.springs.size(); ++j) {
    const double c = law.c[j], s = law.s[j];
    auto on = [&](Two q) { return c * q.x + s * q.y; };
    const double f = StepOne(law.springs[j], on(x), on(v), on(a), dt, on(vEnd));
    F.x += c * f, F.y += s * f;
  }
  return F;
}

// How an element's values reach its springs: a multi-shear-spring element of n springs, spring j
// at (j - 1) pi / n from X, spreads a stiffness over them by S1, the sum of their squared sines,
// and a force by S2, the sum of their sines; one spring takes the values as they are.
struct Spread {
  int n = 1;
  double S1 = 1.0, S2 = 1.0;
  static Spread Springs(int n) {
    Spread s;
    s.n = n, s.S1 = s.S2 = 0.0;
    for (int j = 0; j < n; ++j) s.S1 += std::pow(std::sin(j * M_PI / n), 2.0), s.S2 += std::sin(j * M_PI / n);
    return s;
  }
  Law Of(const One& spring) const {
    // An axis's cosine or sine within 1e-15 of 0 is taken as 0 (the second of two springs lies on Y).
    auto clean = [](double v) { return std::fabs(v) <= 1e-15 ? 0.0 : v; };
    Law l;
    for (int j = 0; j < n; ++j) {
      l.springs.push_back(spring);
      l.c.push_back(n == 1 ? 1.0 : clean(std::cos(j * M_PI / n)));
      l.s.push_back(n == 1 ? 0.0 : clean(std::sin(j * M_PI / n)));
    }
    return l;
  }
};

// A member as typed: its definition line after the code, its own enlargement factors, the
// dependence tables of its entry (code 97), and its law.
struct Typed {
  int code = 0;
  std::string values;       // "*RestData" fields after the code
  double G = 1.0, E = 1.0;  // "*FrElEnlr1", "*FrElEnlr2" (a sway spring has none: 1 and 1)
  std::string tables;       // "*DepdData" lines of its entry
  double strength = 0.0;    // a force of the order of its strength, for the tolerance
  double k0 = 0.0;          // its initial stiffness: a printed deformation's last digit in force
  Law law;
  std::string what;
  // Code 97 on a factor row (0 none): its base value, scale and first table, by which the state
  // value and the first factor follow the row's value step by step.
  int row = 0;
  double a = 0.0, d = 1.0;
  framelaw::PointTable t1;
  // The force it carries at no deformation ("...InFo"), with which every wave starts it; a
  // multi-shear-spring element's in X and in Y.
  double initial = 0.0, initialY = 0.0;
};

// The springs' shares of an element's force F in X and Y at no deformation: along each spring's
// axis, F.x cos / C + F.y sin / S with C and S the sums of the squared cosines and sines, so that
// the shares give F back along X and Y (one spring takes F.x alone).
std::vector<double> Shares(const Law& law, Two F) {
  double C = 0.0, S = 0.0;
  for (size_t j = 0; j < law.springs.size(); ++j) C += law.c[j] * law.c[j], S += law.s[j] * law.s[j];
  std::vector<double> f;
  for (size_t j = 0; j < law.springs.size(); ++j)
    f.push_back(law.c[j] * F.x / C + (S > 0.0 ? law.s[j] * F.y / S : 0.0));
  return f;
}

// Starts every spring of `law` with its share of the element's force F at no deformation.
void Start(Law& law, Two F) {
  const std::vector<double> f = Shares(law, F);
  for (size_t j = 0; j < law.springs.size(); ++j) std::visit([&](auto& l) { l.Start(f[j]); }, law.springs[j]);
}

// Sets every code-97 spring of `law` to the state value t and first factor f1.
void Level(Law& law, double t, double f1) {
  for (One& spring : law.springs)
    if (auto* l = std::get_if<framelaw::Law97>(&spring)) l->Level(t, f1);
}

double U(std::mt19937& g, double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); }

// What a definition's stiffnesses and forces are drawn in: a member's in kN and cm take 1 and 1, in
// tf both by g; a rocking spring's a moment (kN cm) per rotation (rad), its forces moments.
// Deformations and velocities follow as f / k.
struct Scale {
  double k = 1.0, f = 1.0;
  double d() const { return f / k; }
};

std::string Join(const std::vector<double>& v) {
  std::string t;
  for (double x : v) t += "," + Number(x);
  return t;
}

// Code 95: E0, b, q0, q1, q2, R0, A1, A2 and rho as reals 1 to 9.
Typed Draw95(std::mt19937& g, const Spread& sp, Scale u) {
  framelaw::Spring95 k;
  k.E0 = U(g, 200.0, 600.0) * u.k;
  k.b = U(g, 0.005, 0.1);
  k.q0 = U(g, 30.0, 150.0) * u.f;
  k.q1 = U(g, 0.002, 0.1) * k.E0;
  const double xy = k.q0 / k.E0;
  k.q2 = U(g, 0.002, 0.2) * k.q0 / (xy * xy);
  // The bound of a spring's share must meet its elastic line from the origin, or the run stops at
  // its start, reported: q2 well inside (E0 / S1 - q1)^2 / (4 q0 / S2).
  k.q2 = std::min(k.q2, 0.5 * std::pow(k.E0 / sp.S1 - k.q1, 2.0) / (4.0 * k.q0 / sp.S2));
  k.R0 = U(g, 8.0, 25.0);
  k.A1 = U(g, 0.3, 0.9) * k.R0;
  k.A2 = U(g, 0.05, 0.95) * xy;
  k.rho = U(g, 0.4, 0.98);
  Typed t;
  t.code = 95;
  t.values = Join({k.E0, k.b, k.q0, k.q1, k.q2, k.R0, k.A1, k.A2, k.rho});
  t.G = U(g, 1.1, 1.4), t.E = U(g, 0.6, 0.9);  // not taken by code 95
  t.strength = k.q0, t.k0 = k.E0;
  framelaw::Spring95 each = k;  // a spring's share: E0 by S1, q0 by S2, the others as they are
  each.E0 /= sp.S1, each.q0 /= sp.S2;
  t.law = sp.Of(framelaw::Law95(each));
  t.what = "code 95" + t.values;
  return t;
}

// Code 96: k0, F1, r, c, the series switch and the series spring's stiffness. With the switch 1
// the spring works through the series spring: k0, r k0 and the cap's slope -c k0 each in series
// with it.
Typed Draw96(std::mt19937& g, bool series, const Spread& sp, Scale u) {
  const double k0 = U(g, 200.0, 600.0) * u.k, F1 = U(g, 30.0, 150.0) * u.f, r = U(g, 0.02, 0.6),
               c = g() % 4 == 0 ? U(g, 0.3, 0.9) : U(g, 0.01, 0.2), ks = U(g, 2.0, 8.0) * k0;
  framelaw::Spring96 k;
  k.k0 = k0, k.r = r, k.F1 = F1, k.c = c;
  if (series) {
    auto inSeries = [ks](double s) { return 1.0 / (1.0 / s + 1.0 / ks); };
    k.k0 = inSeries(k0);
    k.r = inSeries(r * k0) / k.k0;
    k.c = -inSeries(-c * k0) / k.k0;
  }
  k.x1 = k.F1 / k.k0;
  Typed t;
  t.code = 96;
  t.values = Join({k0, F1, r, c}) + (series ? ",1," : ",2,") + Number(ks);
  t.G = U(g, 1.1, 1.4), t.E = U(g, 0.6, 0.9);  // not taken by code 96
  t.strength = F1, t.k0 = k.k0;
  // A spring's share: k0 by S1, F1 and c by S2; r and the break deformation as they are.
  framelaw::Spring96 each = k;
  each.k0 /= sp.S1, each.F1 /= sp.S2, each.c /= sp.S2;
  t.law = sp.Of(framelaw::Law96(each));
  t.what = "code 96" + t.values;
  return t;
}

// Code 97 on dependence entry `entry`: k0, the base value a, the strength s, the scale d; the
// yield level s f1(10 a / d) f2(|v|) a, f2 taken at rest while the spring is elastic.
Typed Draw97(std::mt19937& g, int entry, const Spread& sp, Scale u) {
  const double k0 = U(g, 200.0, 600.0) * u.k, a = U(g, 10.0, 60.0), d = U(g, 5.0, 50.0);
  double s = U(g, 0.6, 3.0);
  framelaw::PointTable t1{{0.0, U(g, 5.0, 40.0), U(g, 50.0, 150.0)}, {U(g, 0.5, 0.9), U(g, 0.9, 1.4), U(g, 1.4, 2.0)}};
  framelaw::PointTable t2{{0.0, U(g, 2.0, 10.0), U(g, 12.0, 40.0), U(g, 45.0, 100.0)},
                          {U(g, 0.8, 0.95), U(g, 1.05, 1.2), U(g, 1.2, 1.5), U(g, 1.5, 1.8)}};
  if (g() % 3 == 0) t2.x[2] = t2.x[1];  // a step in the table
  for (double& v : t2.x) v *= u.d();    // velocities of the spring's own deformation
  // The yield level at rest between 30 and 150 kN.
  const double scale = U(g, 30.0, 150.0) * u.f / (s * a * t1.At(10.0 * a / d) * t2.y[0]);
  s *= scale;
  // No second slope: the skeleton of code 97 has none, and the force rests on the yield level.
  framelaw::Spring97 k;
  k.k0 = k0, k.r = 0.0, k.strength = s, k.t = a, k.f1 = t1.At(10.0 * a / d), k.velocity = t2;
  Typed t;
  t.code = 97;
  t.values = Join({k0, a, s, d}) + "," + std::to_string(entry);
  t.G = U(g, 1.1, 1.4), t.E = U(g, 0.6, 0.9);  // not taken by code 97
  // Every field ended by its comma: blanks left in a field of these lines count as zeros.
  t.tables = std::to_string(entry) + "," + std::to_string(entry) + ",97,3,4,\r\n";
  std::string l1, l2;
  for (size_t i = 0; i < t1.x.size(); ++i) l1 += Number(t1.x[i]) + "," + Number(t1.y[i]) + ",";
  for (size_t i = 0; i < t2.x.size(); ++i) l2 += Number(t2.x[i]) + "," + Number(t2.y[i]) + ",";
  t.tables += l1 + "\r\n" + l2 + "\r\n";
  t.strength = s * a * k.f1 * t2.y[0], t.k0 = k0;
  // A spring's share: k0 by S1, the base value and the scale by S2 (their ratio, and so the first
  // table's argument, as they are), the strength as it is.
  framelaw::Spring97 each = k;
  each.k0 /= sp.S1, each.t /= sp.S2;
  t.law = sp.Of(framelaw::Law97(each));
  t.what = "code 97" + t.values + "\r\n" + t.tables;
  t.a = a, t.d = d, t.t1 = t1;
  return t;
}

// Code 80 with pinched reloading (mode 1 or 2), two or three segments beyond the elastic line,
// targets from the own side's peak or the larger one: k1, F1, a2, F2, a3, F3, a4, F4, alpha,
// gamma, beta and mu on the member's factors G (stiffness) and E (strength); a sway spring has
// no factors of its own (`factors` false): 1 and 1.
Typed Draw80(std::mt19937& g, bool factors, const Spread& sp, Scale u) {
  const int n = 2 + static_cast<int>(g() % 2), reload = 1 + static_cast<int>(g() % 2), peak = static_cast<int>(g() % 2);
  const double k1 = U(g, 200.0, 600.0) * u.k, F1 = U(g, 30.0, 120.0) * u.f, a2 = U(g, 0.1, 0.6);
  const double m2 = U(g, 1.5, 4.0), F2 = F1 * (1.0 + a2 * (m2 - 1.0));
  const double a3 = U(g, 0.02, 0.8) * a2, F3 = F2 + a3 * k1 * (F1 / k1 * m2) * (U(g, 1.3, 3.0) - 1.0);
  const double a4 = U(g, 0.05, 0.8) * a3, F4 = U(g, 0.2, 0.9) * F1;
  const double alpha = U(g, 0.1, 0.9), gamma = U(g, 0.1, 1.5), beta = U(g, 0.3, 2.5), mu = U(g, 0.05, 0.6);
  Typed t;
  t.code = 80;
  t.G = U(g, 0.7, 1.4), t.E = U(g, 0.7, 1.4);
  if (!factors) t.G = t.E = 1.0;
  t.values = "," + std::to_string(n) + "," + std::to_string(reload) + "," + std::to_string(peak) +
             Join({k1, F1, a2, F2, a3, F3, a4, F4, alpha, gamma, beta, mu});
  framelaw::Spring80 p;
  p.n = n, p.mirror = peak == 1;
  // A spring's share: the stiffness by S1, the forces by S2, the ratios as they are.
  p.k0 = t.G * k1 / sp.S1, p.a1 = a2, p.a2 = a3, p.a3 = a4;
  p.F1 = t.E * F1 / sp.S2, p.F2 = t.E * F2 / sp.S2, p.F3 = t.E * F3 / sp.S2;
  p.x1 = p.F1 / p.k0;
  p.x2 = (p.F2 - p.F1) / (a2 * p.k0) + p.x1;
  p.x3 = n == 3 ? (p.F3 - p.F2) / (a3 * p.k0) + p.x2 : 0.0;
  p.alpha = alpha, p.mu = mu, p.reload = reload, p.gamma = gamma, p.beta = beta;
  // A wave starts with the last turns on the yielded reloading lines at the second break points.
  p.Ax = p.x2, p.AF = p.F2;
  t.strength = t.E * F1, t.k0 = t.G * k1;
  t.law = sp.Of(framelaw::Law80(p));
  t.what = "code 80" + t.values + " on the factors " + Number(t.G) + ", " + Number(t.E);
  return t;
}

// How the building of a seed is run.
struct Run {
  int storeys = 1;
  int integrator = 4;         // "*Resp" second value: Newmark beta 1/N, 0 Runge-Kutta
  double fx = 1.0, fy = 1.0;  // the record's factors in X and Y
  double dt = 0.01, end = 6.0;
  // A base of 1470 kN that sways on one spring in X and one in Y.
  bool base = false;
  // A multi-shear-spring element of `springs` springs between the ground (or the base) and the
  // first floor.
  bool shearSprings = false;
  int springs = 3;
  // A multi-shear-spring element of `baseSprings` springs between the ground and a swaying base.
  bool baseShearSprings = false;
  int baseSprings = 2;
  // "*Unit": 0 kN, 1 tf (every weight, stiffness and strength then by g).
  int unit = 0;
  // A base that rocks in X (turning the floors' X motion) and in Y, over the base's inertias
  // against rocking (weights times distances squared, X and Y); `accumulation` the sixth "*Resp"
  // value: 0 the floors' printed motion takes in the base's rocking (their height times its turn),
  // 1 it does not.
  bool rockX = false, rockY = false;
  // Its rocking springs, one or two a direction, in the order of their definitions (X first): the
  // direction and the angle in degrees from it.
  struct Rocker {
    int d;
    double angle;
    // Placed by two points on its line (and the angle field a value it must not take), the angle
    // then that of the line through them as written.
    bool line = false;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  };
  std::vector<Rocker> rockers;
  int Rocking(int d) const {
    int k = 0;
    for (const Rocker& q : rockers) k += q.d == d ? 1 : 0;
    return k;
  }
  double inertiaX = 0.0, inertiaY = 0.0;
  int accumulation = 0;
  // X storey 1, 2, ..., then Y storey 1, 2, ..., then the sway springs, then the multi-shear-spring
  // element, then the base's, then the rocking springs in X and in Y.
  std::vector<Typed> members;
  // The factor rows of the floors' forces: a row's value at a step is the sum over the floors of
  // each floor's X force of the last step's end times its X coefficient by the X divisor, and the
  // same in Y. A code-97 member or sway spring on a row takes base value a plus the row's value as
  // its state value (0 where that is below 0), and its first factor at ten times that by d.
  struct Row {
    double mx = 1.0, my = 1.0;
    std::vector<double> cx, cy;
  };
  std::vector<Row> rows;
};

double Round1(double v) { return std::round(v * 10.0) / 10.0; }

// Places a rocking spring by two points on its line, from the first to the second along its axis
// (X: (cos, sin) of its angle; Y: (-sin, cos)), each of one decimal; its angle becomes that of
// the line as written, asin(dy / length) in X and -asin(dx / length) in Y.
void PlaceByTwoPoints(std::mt19937& g, Run::Rocker& q) {
  const double a = q.angle * M_PI / 180.0, length = U(g, 150.0, 900.0);
  q.line = true;
  q.x1 = Round1(U(g, -400.0, 400.0)), q.y1 = Round1(U(g, -400.0, 400.0));
  q.x2 = Round1(q.x1 + length * (q.d == 1 ? std::cos(a) : -std::sin(a)));
  q.y2 = Round1(q.y1 + length * (q.d == 1 ? std::sin(a) : std::cos(a)));
  const double dx = q.x2 - q.x1, dy = q.y2 - q.y1, l = std::sqrt(dx * dx + dy * dy);
  q.angle = (q.d == 1 ? std::asin(dy / l) : -std::asin(dx / l)) * 180.0 / M_PI;
}

// A rocking spring's "*RockCord" values after its keys: by one point and its angle, or by two
// points with an angle field it must not take.
std::string RockCord(const Run::Rocker& q, int j) {
  if (q.line)
    return "1," + Number(q.angle + 17.5) + ",0,0," + Number(q.x1) + "," + Number(q.y1) + ",0,0," + Number(q.x2) + "," +
           Number(q.y2);
  return "2," + Number(q.angle) + ",0,0," + Number(120.0 * j) + ",-80.0,0,0,0.0,0.0";
}

Run Draw(std::uint32_t seed) {
  std::mt19937 g(seed);
  // The unit system and the rocking base come from a generator of their own, so that what the
  // first one draws stays as it was.
  std::mt19937 h(seed * 2654435761u + 7u);
  Run r;
  r.unit = static_cast<int>(h() % 2);
  const double unit = r.unit == 1 ? 1.0 / kGravity : 1.0;
  r.storeys = 1 + static_cast<int>(g() % 2);
  const int integrators[] = {4, 6, 0};
  r.integrator = integrators[g() % 3];
  const double factors[] = {0.6, 1.0, -1.2, 1.6};
  r.fx = factors[g() % 4];
  r.fy = factors[g() % 4] * (g() % 2 ? 1.0 : -1.0);
  r.dt = g() % 3 == 0 ? 0.005 : 0.01;
  r.end = r.dt < 0.01 ? 4.0 : 6.0;
  int entry = 0;
  // `own`: the element types enlargement factors of its own (code 80 takes them).
  auto drawn = [&](std::mt19937& from, bool own, const Spread& sp, Scale u) {
    switch (from() % 5) {
      case 0: return Draw95(from, sp, u);
      case 1: return Draw96(from, false, sp, u);
      case 2: return Draw96(from, true, sp, u);
      case 3: return Draw97(from, ++entry + 1, sp, u);
      default: return Draw80(from, own, sp, u);
    }
  };
  auto member = [&](bool own, const Spread& sp) { return drawn(g, own, sp, Scale{unit, unit}); };
  // A code-97 member on a factor row of its own, the row's factors drawn from `from`; its
  // description says so.
  const auto OnFactorRow = [&r](std::mt19937& from, Typed& m) {
    Run::Row row;
    row.mx = U(from, 20.0, 80.0), row.my = U(from, 20.0, 80.0);
    for (int i = 0; i < r.storeys; ++i) row.cx.push_back(U(from, -1.0, 1.0)), row.cy.push_back(U(from, -1.0, 1.0));
    r.rows.push_back(row);
    m.row = static_cast<int>(r.rows.size());
    const size_t tables = m.what.find('\r');
    m.what = m.what.substr(0, tables) + " on factor row " + std::to_string(m.row) + ": " + Number(row.mx) +
             Join(row.cx) + ", " + Number(row.my) + Join(row.cy) + m.what.substr(tables);
  };
  for (int m = 0; m < 2 * r.storeys; ++m) r.members.push_back(member(true, Spread()));
  r.base = g() % 3 == 0;
  if (r.base) {
    r.members.push_back(member(true, Spread()));
    r.members.push_back(member(true, Spread()));
  }
  // Now and then a multi-shear-spring element of two to four springs beside the first storey's
  // members, under the record in X alone or in X and Y.
  r.shearSprings = g() % 4 == 0;
  if (r.shearSprings) {
    r.springs = 2 + static_cast<int>(g() % 3);
    if (g() % 2 == 0) r.fy = 0.0;
    r.members.push_back(member(false, Spread::Springs(r.springs)));
  }
  // Now and then every code-97 member and sway spring on a factor row of its own.
  if (g() % 2 == 0)
    for (size_t k = 0; k < r.members.size() && k < static_cast<size_t>(2 * r.storeys + (r.base ? 2 : 0)); ++k) {
      Typed& m = r.members[k];
      if (m.code != 97) continue;
      OnFactorRow(g, m);
    }
  // Now and then a swaying base also stands on a multi-shear-spring element of two to four springs.
  if (r.base && g() % 3 == 0) {
    r.baseShearSprings = true;
    r.baseSprings = 2 + static_cast<int>(g() % 3);
    r.members.push_back(member(false, Spread::Springs(r.baseSprings)));
  }
  // Half the buildings rock in X, in Y or both, on one or two rocking springs a direction, each on
  // a definition of its own in moments (of the order of the storeys' overturning moments) and
  // turns, with factors of its own, now and then at an angle, and its code 97 now and then on a
  // factor row.
  if (h() % 2 == 0) {
    const int which = 1 + static_cast<int>(h() % 3);
    r.rockX = (which & 1) != 0, r.rockY = (which & 2) != 0;
    r.accumulation = static_cast<int>(h() % 2);
    r.inertiaX = U(h, 1e8, 5e8) * unit, r.inertiaY = U(h, 1e8, 5e8) * unit;
    for (int d = 1; d <= 2; ++d) {
      if (!(d == 1 ? r.rockX : r.rockY)) continue;
      // One spring, now and then two side by side.
      const int springs = h() % 3 == 0 ? 2 : 1;
      for (int j = 1; j <= springs; ++j) {
        const Scale turn{U(h, 2e5, 5e5) * unit, U(h, 400.0, 1200.0) * unit};
        r.members.push_back(drawn(h, true, Spread(), turn));
        r.rockers.push_back({d, h() % 3 == 0 ? U(h, -40.0, 40.0) : 0.0});
        Typed& m = r.members.back();
        if (m.code == 97 && h() % 2 == 0) OnFactorRow(h, m);
      }
    }
    // Half the rocking springs placed by two points, and half those of codes 96 and 97 carrying a
    // force at no deformation of either sign below their strength, from generators of their own.
    std::mt19937 p(seed * 2246822519u + 13u), f(seed * 40503u + 29u);
    for (Run::Rocker& q : r.rockers)
      if (p() % 2 == 0) PlaceByTwoPoints(p, q);
    for (size_t q = 0; q < r.rockers.size(); ++q) {
      Typed& m = r.members[r.members.size() - r.rockers.size() + q];
      if ((m.code == 96 || m.code == 97) && f() % 2 == 0) {
        m.initial = U(f, 0.2, 0.7) * m.strength * (f() % 2 == 0 ? -1.0 : 1.0);
        m.what.insert(std::min(m.what.find('\r'), m.what.size()), " starting at " + Number(m.initial));
      }
    }
  }
  // Half the other members, sway springs, multi-shear-spring elements (in X and Y) and rocking
  // springs carry a force at no deformation of either sign, below their strength two times in
  // three and beyond it otherwise, from a generator of their own.
  std::mt19937 w(seed * 3266489917u + 41u);
  const size_t rockers = r.members.size() - r.rockers.size();
  for (size_t k = 0; k < r.members.size(); ++k) {
    Typed& m = r.members[k];
    if (k >= rockers && (m.code == 96 || m.code == 97)) continue;  // drawn above
    if (w() % 2 != 0) continue;
    auto force = [&] { return (w() % 3 != 0 ? U(w, 0.1, 0.8) : U(w, 1.1, 1.8)) * m.strength * (w() % 2 == 0 ? -1.0 : 1.0); };
    const bool element = m.law.springs.size() > 1;
    m.initial = force();
    if (element) m.initialY = w() % 3 == 0 ? 0.0 : force();
    m.what.insert(std::min(m.what.find('\r'), m.what.size()),
                  " starting at " + Number(m.initial) + (element ? ", " + Number(m.initialY) : std::string()));
  }
  return r;
}

// The definitions' order: the storeys' members, the sway springs, the multi-shear-spring elements
// and the rocking springs; the number of the first of each (one past the last when there is none).
struct Numbers {
  int sway, shear, baseShear, rock, end;
  explicit Numbers(const Run& r) {
    sway = 2 * r.storeys + 1;
    shear = sway + (r.base ? 2 : 0);
    baseShear = shear + (r.shearSprings ? 1 : 0);
    rock = baseShear + (r.baseShearSprings ? 1 : 0);
    end = rock + static_cast<int>(r.rockers.size());
  }
};

std::string Rockers(const Run& r) {
  std::string t;
  for (const Run::Rocker& q : r.rockers)
    t += std::string(", rocking in ") + (q.d == 1 ? "X" : "Y") + " at " + Number(q.angle) + " degrees" +
         (q.line ? " (by two points)" : "");
  return t;
}

std::string Describe(const Run& r) {
  return std::to_string(r.storeys) + " storeys" + (r.base ? " over a swaying base" : "") +
         (r.baseShearSprings ? " on " + std::to_string(r.baseSprings) + " shear springs" : std::string()) +
         (r.shearSprings ? ", " + std::to_string(r.springs) + " shear springs on the first storey" : std::string()) +
         (r.rows.empty() ? "" : ", " + std::to_string(r.rows.size()) + " factor rows") +
         Rockers(r) +
         (r.rockX || r.rockY ? (r.accumulation == 0 ? " (in the floors' motion)" : " (not in the floors' motion)") : "") +
         (r.unit == 1 ? ", in tf" : ", in kN") + ", " + chaintest::SchemeName({3, r.integrator, 0, 0}) + ", record x " +
         Number(r.fx) + " in X and x " + Number(r.fy) + " in Y, step " + Number(r.dt);
}

// The solver input: floors of 980 kN, 350 cm apart, on the X frame X1 and the Y frame Y1, one
// member a storey in each, element m on definition m; the elements' own skeletons hold values
// they must not take.
std::string Input(const Run& r) {
  // F freedoms (the floors' and the base's in X and Y, its rocking); D definitions, one an element.
  const Numbers at(r);
  const int N = r.storeys, F = 2 * N + (r.base ? 2 : 0) + (r.rockX ? 1 : 0) + (r.rockY ? 1 : 0), D = at.end - 1;
  // Each rocking spring's number within its direction.
  std::vector<int> within;
  for (size_t q = 0; q < r.rockers.size(); ++q) within.push_back(q > 0 && r.rockers[q - 1].d == r.rockers[q].d ? 2 : 1);
  const double unit = r.unit == 1 ? 1.0 / kGravity : 1.0;
  const bool rocking = r.rockX || r.rockY;
  const std::string n = std::to_string(N), rx = std::to_string(r.Rocking(1)), ry = std::to_string(r.Rocking(2)),
                    b = r.base ? "1" : "0";
  const std::string flags = std::string(r.rockX ? "1" : "0") + "," + (r.rockY ? "1" : "0");
  bool tables = false;
  for (const Typed& m : r.members) tables = tables || !m.tables.empty();
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Spring laws", "*Unit", std::to_string(r.unit), "*Disp", "1,1,0," + b + "," + b + ",0," + flags,
           "*Flor", n, "*Fram", "1,1", "*FramMaEl", "1,1,1," + n + "," + n, "2,1,1," + n + "," + n, "*Sway",
           r.base ? "1,1" : "0,0", "*Rest", std::to_string(D), "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr",
           "0,0,0", "*Eign", "1", "*Damp", "11,0", "*Resp",
           "3," + std::to_string(r.integrator) + ",0,0,0," + std::to_string(r.accumulation) + ",0,0", "*Modl",
           tables ? "0,0,0,1,0" : "0,0,0,0,0"})
    line(l);
  if (rocking) line("*Rock"), line(rx + "," + ry);
  if (r.shearSprings) {
    for (const char* l : {"*MuSS", "1", "*MuSSShSp"}) line(l);
    line("1,1," + std::to_string(r.springs));
  }
  if (r.baseShearSprings) {
    for (const char* l : {"*BaseMuSS", "1", "*BMSSShSp"}) line(l);
    line("1,1," + std::to_string(r.baseSprings));
  }
  line("*FlorName");
  for (int i = 1; i <= N; ++i)
    line(std::to_string(i) + "," + std::to_string(i) + "," + (i == N ? "RF" : std::to_string(i) + "F"));
  line("*FlorHeig");
  for (int i = 1; i <= N; ++i)
    line(std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "," + Number(350.0 * i));
  line("*FlorWeig");
  line("1," + n + "," + Number(980.0 * unit) + "," + Number(980.0 * unit) + ",0.0");
  if (r.base || rocking) {
    line("*BaseWeig");
    line(Number(1470.0 * unit) + "," + Number(1470.0 * unit) + ",0.0," + Number(r.inertiaX) + "," + Number(r.inertiaY));
  }
  for (const char* l : {"*FramName", "1,1,1,X1", "2,1,1,Y1", "*FramModl", "1,1,1,0,0", "2,1,1,0,0"}) line(l);
  std::string data, el, type, stif, yild, enlr1, enlr2, rest, step, restData, depd, info;
  for (int d = 1; d <= 2; ++d) {
    for (int i = 1; i <= N; ++i) {
      const std::string s = std::to_string(i), e = std::to_string(d) + ",1,1," + s + "," + s + ",";
      const int k = (d - 1) * N + i;
      const Typed& m = r.members[static_cast<size_t>(k - 1)];
      data += std::to_string(d) + ",1,1," + s + "," + s + "," + s + "\r\n";
      el += e + s + "," + (i == 1 ? "-1" : std::to_string(i - 1)) + "," + s + ",1\r\n";
      type += e + "3,1\r\n";
      stif += e + "1234.0,345.0,67.0\r\n";
      yild += e + "77.0,99.0\r\n";
      enlr1 += e + Number(m.G) + "\r\n";
      enlr2 += e + Number(m.E) + "\r\n";
      rest += e + std::to_string(k) + "\r\n";
      step += e + "1\r\n";
      restData += std::to_string(k) + "," + std::to_string(k) + "," + std::to_string(m.code) + m.values + "\r\n";
      depd += m.tables;
      if (m.initial != 0.0) info += e + Number(m.initial) + "\r\n";
    }
  }
  if (!info.empty()) t += "*FrElInFo\r\n" + info;
  t += "*FrMaData\r\n" + data + "*FrElData\r\n" + el + "*FrElType\r\n" + type + "*FrElStif\r\n" + stif +
       "*FrElYild\r\n" + yild + "*FrElEnlr1\r\n" + enlr1 + "*FrElEnlr2\r\n" + enlr2 + "*FrElRest\r\n" + rest +
       "*RestData\r\n" + restData;
  if (!depd.empty()) t += "*DepdData\r\n" + depd;
  t += "*FrElStep\r\n" + step;
  if (r.base) {
    // The sway springs' own stiffness is one the definitions replace.
    for (const char* l : {"*SwayStif", "1,1,1,1234.0", "2,1,1,1234.0", "*SwayRest"}) line(l);
    line("1,1,1," + std::to_string(at.sway));
    line("2,1,1," + std::to_string(at.sway + 1));
    // Factors of their own (code 80 takes them).
    for (int e = 1; e <= 2; ++e) {
      line(e == 1 ? "*SwayEnlr1" : "*SwayEnlr2");
      for (int d = 1; d <= 2; ++d) {
        const Typed& m = r.members[static_cast<size_t>(at.sway + d - 2)];
        line(std::to_string(d) + ",1,1," + Number(e == 1 ? m.G : m.E));
      }
    }
    for (const char* l : {"*SwayStep", "1,1,1,1", "2,1,1,1", "*BaseStep", "1"}) line(l);
    std::string info;
    for (int d = 1; d <= 2; ++d) {
      const Typed& m = r.members[static_cast<size_t>(at.sway + d - 2)];
      if (m.initial != 0.0) info += std::to_string(d) + ",1,1," + Number(m.initial) + "\r\n";
    }
    if (!info.empty()) t += "*SwayInFo\r\n" + info;
  }
  if (r.shearSprings) {
    // Between the ground (or the base) and the first floor; its own stiffness is one the
    // definition replaces.
    for (const char* l : {"*MuSSData", "1,1,1,0,1,2", "*MuSSCord", "1,1,0.0,0,0,0.0,0.0", "*MuSSType", "1,1,0,0",
                          "*MuSSStif", "1,1,1234.0", "*MuSSStep", "1,1,1", "*MuSSRest"})
      line(l);
    line("1,1," + std::to_string(at.shear));
    const Typed& m = r.members[static_cast<size_t>(at.shear - 1)];
    if (m.initial != 0.0 || m.initialY != 0.0) line("*MuSSInFo"), line("1,1," + Number(m.initial) + "," + Number(m.initialY));
  }
  if (r.baseShearSprings) {
    // Between the ground and the base; its own stiffness is one the definition replaces.
    for (const char* l : {"*BMSSCord", "1,1,0.0,0,0,0.0,0.0", "*BMSSType", "1,1,0,0", "*BMSSStif", "1,1,1234.0",
                          "*BMSSStep", "1,1,1", "*BMSSRest"})
      line(l);
    line("1,1," + std::to_string(at.baseShear) + ",0.0");
    const Typed& m = r.members[static_cast<size_t>(at.baseShear - 1)];
    if (m.initial != 0.0 || m.initialY != 0.0) line("*BMSSInFo"), line("1,1," + Number(m.initial) + "," + Number(m.initialY));
  }
  if (rocking) {
    // One or two rocking springs a direction, each given by a point off the base's centre and its
    // angle in degrees or by two points on its line, with factors of its own; its own rule, stiffness, yield values and the real after
    // its definition are values the definition replaces or does not read.
    std::string cord, type, stif, yild, plas, rest, enlr1, enlr2, step, info;
    for (size_t q = 0; q < r.rockers.size(); ++q) {
      const int k = at.rock + static_cast<int>(q), j = within[q];
      const Typed& m = r.members[static_cast<size_t>(k - 1)];
      const std::string e = std::to_string(r.rockers[q].d) + "," + std::to_string(j) + "," + std::to_string(j) + ",";
      cord += e + RockCord(r.rockers[q], j) + "\r\n";
      type += e + "2,1\r\n";
      stif += e + "1.0e9\r\n";
      yild += e + "3.0e5,4.0e5\r\n";
      plas += e + "0.3\r\n";
      rest += e + std::to_string(k) + ",0.25\r\n";
      enlr1 += e + Number(m.G) + "\r\n";
      enlr2 += e + Number(m.E) + "\r\n";
      step += e + "1\r\n";
      if (m.initial != 0.0) info += e + Number(m.initial) + "\r\n";
    }
    if (!info.empty()) t += "*RockInFo\r\n" + info;
    t += "*RockCord\r\n" + cord + "*RockType\r\n" + type + "*RockStif\r\n" + stif + "*RockYild\r\n" + yild +
         "*RockPlas\r\n" + plas + "*RockRest\r\n" + rest + "*RockEnlr1\r\n" + enlr1 + "*RockEnlr2\r\n" + enlr2 +
         "*RockStep\r\n" + step;
  }
  std::string more;
  for (int k = 2 * N + 1; k <= D; ++k) {
    const Typed& m = r.members[static_cast<size_t>(k - 1)];
    more += std::to_string(k) + "," + std::to_string(k) + "," + std::to_string(m.code) + m.values + "\r\n";
    if (!m.tables.empty()) t += "*DepdData\r\n" + m.tables;
  }
  if (!more.empty()) t += "*RestData\r\n" + more;
  if (!r.rows.empty()) {
    // Every field of a row's line ended by its comma: blanks left in a field count as zeros.
    line("*VelkFact1");
    line(std::to_string(r.rows.size()) + ",");
    line("*VkFaData1");
    for (size_t k = 0; k < r.rows.size(); ++k) {
      const Run::Row& w = r.rows[k];
      const std::string i = std::to_string(k + 1);
      line(i + "," + i + "," + Number(w.mx) + "," + Number(w.my) + Join(w.cx) + Join(w.cy) + ",");
    }
    std::string frames, sway, rock;
    for (size_t k = 0; k < r.members.size(); ++k) {
      const int row = r.members[k].row, number = static_cast<int>(k) + 1;
      if (row == 0) continue;
      if (number < at.sway) {
        const int d = 1 + static_cast<int>(k) / N, i = 1 + static_cast<int>(k) % N;
        frames += std::to_string(d) + ",1,1," + std::to_string(i) + "," + std::to_string(i) + "," +
                  std::to_string(row) + "\r\n";
      } else if (number < at.shear) {
        sway += std::to_string(number - at.sway + 1) + ",1,1," + std::to_string(row) + "\r\n";
      } else if (number >= at.rock) {
        const size_t q = static_cast<size_t>(number - at.rock);
        const std::string j = std::to_string(within[q]);
        rock += std::to_string(r.rockers[q].d) + "," + j + "," + j + "," + std::to_string(row) + "\r\n";
      }
    }
    if (!frames.empty()) t += "*FrElVkFa\r\n" + frames;
    if (!sway.empty()) t += "*SwayVkFa\r\n" + sway;
    if (!rock.empty()) t += "*RockVkFa\r\n" + rock;
  }
  line("*ModeDamp1");
  line("1," + std::to_string(F) + ",0.02");
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0," + Number(r.fx) + ",0.0");
  if (r.fy != 0.0) line("1,2,ELCENTRO,3,0.0,0.0,0.0," + Number(r.fy) + ",0.0");
  line("*WaveTime");
  line("1,0.0," + Number(r.end) + "," + Number(r.dt) + ",1,0.0," + Number(r.end) + "," + Number(r.dt));
  line("*CaseWave");
  line("1,1,1");
  return t;
}

// Runs the building of `seed` and holds every member's, sway spring's, rocking spring's and
// multi-shear-spring element's printed force at every step against its law, within 0.2 % of its
// strength and what the printed deformations' last digit carries; three steps off end an
// element's comparison. Returns the number of elements that parted from their law.
int Check(std::uint32_t seed, bool verbose) {
  const Run r = Draw(seed);
  SCOPED_TRACE("seed " + std::to_string(seed) + ": " + Describe(r));
  std::printf("seed %u: %s\n", seed, Describe(r).c_str());
  Chain c(Chain::FromText{}, "springlaws", Input(r));
  c.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : c.Report()) ADD_FAILURE() << l;
    return 1;
  }
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  // The relative accelerations and velocities of the base (level 0) and the floors (1, 2): in X
  // columns 3 and 4 of each, in Y columns 8 and 9 of the base's and 7 and 8 of a floor's.
  std::vector<std::vector<std::vector<double>>> levels(1);
  if (r.base) levels[0] = HistoryRows(c.data + "/History(1)/Base-Sw.csv", 1);
  for (int i = 1; i <= r.storeys; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "/History(1)/Fl-%02d.csv", i);
    levels.push_back(HistoryRows(c.data + file, 1));
  }
  // The base's turns: its relative acceleration, velocity and turn of rocking in X in columns 3, 4
  // and 5, in Y in 8, 9 and 10.
  const bool rocking = r.rockX || r.rockY;
  std::vector<std::vector<double>> turns;
  if (rocking) turns = HistoryRows(c.data + "/History(1)/Base-Rc.csv", 1);
  // The members: the storeys' in X and Y between levels i - 1 and i, then the sway springs
  // between the ground and the base, then the multi-shear-spring element in X and Y (direction 0)
  // between the base (or the ground) and the first floor, then the base's between the ground and
  // the base, then the rocking springs (level -1) in X and in Y. (A spring's table has no column of
  // its own deformation.)
  struct Placed {
    std::string file;
    int direction, level;
    size_t column;       // of the deformation, the force next to it; in Y three further on
    double angle = 0.0;  // a rocking spring's, in degrees
  };
  std::vector<Placed> placed;
  for (int d = 1; d <= 2; ++d) {
    for (int i = 1; i <= r.storeys; ++i) {
      char file[48];
      std::snprintf(file, sizeof file, "/History(1)/El-%s01%02d.csv", d == 1 ? "X" : "Y", i);
      placed.push_back({file, d, i, 3});
    }
  }
  if (r.base) placed.push_back({"/History(1)/Sw-X01.csv", 1, 0, 2}), placed.push_back({"/History(1)/Sw-Y01.csv", 2, 0, 2});
  if (r.shearSprings) placed.push_back({"/History(1)/Fm-001.csv", 0, 1, 2});
  if (r.baseShearSprings) placed.push_back({"/History(1)/Bm-01.csv", 0, 0, 2});
  for (size_t q = 0, j = 1; q < r.rockers.size(); ++q) {
    j = q > 0 && r.rockers[q - 1].d == r.rockers[q].d ? j + 1 : 1;
    char file[32];
    std::snprintf(file, sizeof file, "/History(1)/Rc-%s%02zu.csv", r.rockers[q].d == 1 ? "X" : "Y", j);
    placed.push_back({file, r.rockers[q].d, -1, 2, r.rockers[q].angle});
  }
  // The floors' X and Y forces at each step's end, for the factor rows: a storey's member (and the
  // multi-shear-spring element on the first) pushes the floor above by its force and the floor
  // below back by it.
  const size_t N = static_cast<size_t>(r.storeys), steps = levels.back().size();
  std::vector<std::vector<double>> floorX(N, std::vector<double>(steps)), floorY = floorX;
  // Before the first step the members carry their forces at no deformation, a multi-shear-spring
  // element its springs' shares summed back along X and Y.
  std::vector<double> startX(N), startY(N);
  if (!r.rows.empty())
    for (size_t j = 0; j < placed.size(); ++j) {
      const Placed& p = placed[j];
      const Typed& m = r.members[j];
      if (p.level < 1) continue;
      Two F;
      const Law& l = m.law;
      const std::vector<double> f = Shares(l, {m.initial, m.initialY});
      for (size_t k = 0; k < l.springs.size(); ++k) F.x += l.c[k] * f[k], F.y += l.s[k] * f[k];
      for (int d = 1; d <= 2; ++d) {
        if (p.direction != 0 && p.direction != d) continue;
        const double v = p.direction == 0 && d == 2 ? F.y : F.x;  // a member's along its direction
        auto& floor = d == 1 ? startX : startY;
        floor[static_cast<size_t>(p.level) - 1] += v;
        if (p.level >= 2) floor[static_cast<size_t>(p.level) - 2] -= v;
      }
    }
  if (!r.rows.empty())
    for (const Placed& p : placed) {
      if (p.level < 1) continue;
      const auto rows = HistoryRows(c.data + p.file, 1);
      for (size_t n = 0; n < std::min(steps, rows.size()); ++n)
        for (int d = 1; d <= 2; ++d) {
          if (p.direction != 0 && p.direction != d) continue;
          const double F = rows[n][p.column + 1 + (p.direction == 0 && d == 2 ? 3 : 0)];
          auto& floor = d == 1 ? floorX : floorY;
          floor[static_cast<size_t>(p.level) - 1][n] += F;
          if (p.level >= 2) floor[static_cast<size_t>(p.level) - 2][n] -= F;
        }
    }
  // A factor row's value at step n, from the floors' forces at the last step's end (before the
  // first step, those the members start with).
  auto rowValue = [&](int row, size_t n) {
    const Run::Row& w = r.rows[static_cast<size_t>(row) - 1];
    double v = 0.0;
    for (size_t k = 0; k < N; ++k)
      v += w.cx[k] * (n == 0 ? startX[k] : floorX[k][n - 1]) / w.mx + w.cy[k] * (n == 0 ? startY[k] : floorY[k][n - 1]) / w.my;
    return v;
  };
  int bad = 0;
  for (size_t j = 0; j < placed.size(); ++j) {
    const Typed& m = r.members[j];
    const std::string& file = placed[j].file;
    const int d = placed[j].direction, i = placed[j].level;
    SCOPED_TRACE(file + ", " + m.what);
    const size_t own = placed[j].column;
    // A member's or sway spring's values along its direction in x; an element's in X and Y.
    const bool both = d == 0;
    // The multi-shear-spring element on the first storey prints the floor's deformation with the
    // base's rocking when the floors' motion takes it in (its height times the turn), which its
    // springs do not see; a frame member prints the deformation its rule took beside it.
    // Half a last printed digit of each (five digits), and so of the deformation taken back from
    // two printed values.
    auto half = [](double v) { return v == 0.0 ? 1e-9 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 4.0); };
    const bool rocked = i == 1 && both && r.accumulation == 0;
    std::vector<Two> x, f, digit;
    const auto rows = HistoryRows(c.data + file, 1);
    for (size_t n = 0; n < rows.size(); ++n) {
      const auto& row = rows[n];
      const double tx = rocked && n < turns.size() ? turns[n][5] : 0.0, ty = rocked && n < turns.size() ? turns[n][10] : 0.0;
      x.push_back({row[own] - 350.0 * tx, both ? row[own + 3] - 350.0 * ty : 0.0});
      f.push_back({row[own + 1], both ? row[own + 4] : 0.0});
      digit.push_back({half(row[own]) + (tx != 0.0 ? 350.0 * half(tx) : 0.0),
                       both ? half(row[own + 3]) + (ty != 0.0 ? 350.0 * half(ty) : 0.0) : 0.0});
    }
    EXPECT_GT(x.size(), 100u);
    if (x.size() != steps || (r.base && levels[0].size() != steps) || (rocking && turns.size() != steps)) {
      ADD_FAILURE() << "printed steps " << x.size() << " against the floors' " << steps;
      ++bad;
      continue;
    }
    // The base's turn in X (direction 1) or Y (2): its acceleration (k 0) or velocity (1) at step n.
    auto turn = [&](int direction, size_t n, size_t k) { return turns.empty() ? 0.0 : turns[n][(direction == 1 ? 3 : 8) + k]; };
    // The member's acceleration (k 0) or velocity (1) at step n: of its upper level less its
    // lower one's (the ground's is none, and so is a base's that does not sway). A floor's printed
    // motion may take in the base's rocking, its height times the turn, which its members do not
    // see.
    auto at = [&](int direction, int level, size_t n, size_t k) {
      if (level < 0 || levels[static_cast<size_t>(level)].empty()) return 0.0;
      const double printed = levels[static_cast<size_t>(level)][n][(direction == 1 ? 3 : level == 0 ? 8
                                                                                                    : 7) +
                                                                   k];
      return level >= 1 && r.accumulation == 0 ? printed - 350.0 * level * turn(direction, n, k) : printed;
    };
    auto across = [&](int direction, size_t n, size_t k) { return at(direction, i, n, k) - at(direction, i - 1, n, k); };
    // A rocking spring of direction d at its angle takes the turns in X and Y along its axis, as the
    // base's stiffness holds it: in X along (cos, sin), in Y along (-sin, cos).
    const double angle = placed[j].angle * M_PI / 180.0;
    auto motion = [&](size_t n, size_t k) {
      if (i < 0) {
        const double c = std::cos(angle), s = std::sin(angle), X = turn(1, n, k), Y = turn(2, n, k);
        return Two{d == 1 ? c * X + s * Y : c * Y - s * X, 0.0};
      }
      return both ? Two{across(1, n, k), across(2, n, k)} : Two{across(d, n, k), 0.0};
    };
    // The deformations are printed to five digits: far out, their last digit carries force, in
    // the points the law started its branches from too.
    std::vector<double> reach(x.size());
    for (size_t n = 0; n < x.size(); ++n)
      reach[n] = std::max({n > 0 ? reach[n - 1] : 0.0, std::fabs(x[n].x), std::fabs(x[n].y)});
    auto tolerance = [&](size_t n) { return 2e-3 * m.strength + 1e-4 * m.k0 * reach[n]; };
    auto within = [&](size_t n, Two w) {
      return std::fabs(w.x - f[n].x) <= tolerance(n) && std::fabs(w.y - f[n].y) <= tolerance(n);
    };
    // The law's step n from deformation x[n] + d, with the motion at the ends of the steps.
    auto stepTo = [&](Law& l, size_t n, Two d) {
      if (m.row > 0) {
        const double v = rowValue(m.row, n), u = (m.a + v) / m.d * 10.0;
        Level(l, u < 0.0 ? 0.0 : m.a + v, m.t1.At(std::fabs(u)));
      }
      return Step(l, {x[n].x + d.x, x[n].y + d.y}, n > 0 ? motion(n - 1, 1) : Two{}, n > 0 ? motion(n - 1, 0) : Two{},
                  r.dt, motion(n, 1));
    };
    // The digit after the last printed one can decide whether a step turned the member back or
    // took it past a yield level, and a deformation printed as the step before's hides which
    // way the step went at all. Where the printed deformation misses the printed force, the law
    // goes on from deformations within half a last digit of the printed ones of this step and up
    // to five before it that take all their printed forces (the printed ones where they do).
    auto shifts = [&](size_t n) {
      const double hx = digit[n].x;
      std::vector<Two> all{{0.0, 0.0}, {-1e-9, 0.0}, {1e-9, 0.0}, {-hx, 0.0}, {hx, 0.0}};
      if (both) {
        const double hy = digit[n].y;
        for (Two t : std::initializer_list<Two>{{0.0, -1e-9}, {0.0, 1e-9}, {0.0, -hy}, {0.0, hy}}) all.push_back(t);
      }
      // Code 97's yield level moves with the step's velocity factor, which is read at velocity 0
      // while the member is elastic: a step that ends within the tolerance of that level may have
      // yielded or not, below the printed digits, and the next step's level differs by the
      // factor's whole jump. The law may take such a step either way: its deformation moved by
      // the tolerance along the elastic line.
      if (m.code == 97 && m.k0 > 0.0) {
        const double e = tolerance(n) / m.k0;
        all.push_back({-e, 0.0}), all.push_back({e, 0.0});
        if (both) all.push_back({0.0, -e}), all.push_back({0.0, e});
      }
      return all;
    };
    // The law as it stands after each of the last five steps (the latest last), and before
    // the first of them.
    std::deque<Law> after;
    Law start = m.law;
    if (m.initial != 0.0 || m.initialY != 0.0) Start(start, {m.initial, m.initialY});
    // Steps `first` to `n` again from `from`, each from a deformation within half a last digit
    // of its printed one that takes its printed force: the laws after them and the last force.
    std::function<bool(const Law&, size_t, size_t, std::vector<Law>&, Two&)> again =
        [&](const Law& from, size_t first, size_t n, std::vector<Law>& laws, Two& want) {
          // The deformations that take the printed force closest first: far out the tolerance
          // also takes a step that stood still where the member turned back within the last
          // digit, or a turn from a point a last digit off, and the turn decides the branches
          // long after.
          struct Trial {
            double miss;
            Two w;
            Law law;
          };
          std::vector<Trial> trials;
          for (Two d : shifts(first)) {
            Law trial = from;
            const Two w = stepTo(trial, first, d);
            if (!within(first, w)) continue;
            trials.push_back({std::max(std::fabs(w.x - f[first].x), std::fabs(w.y - f[first].y)), w, std::move(trial)});
          }
          std::stable_sort(trials.begin(), trials.end(), [](const Trial& a, const Trial& b) { return a.miss < b.miss; });
          for (Trial& t : trials) {
            laws.push_back(t.law);
            if (first == n || again(t.law, first + 1, n, laws, want)) {
              if (first == n) want = t.w;
              return true;
            }
            laws.pop_back();
          }
          return false;
        };
    int off = 0;
    size_t held = 0;
    for (size_t n = 0; n < x.size() && off < 3; ++n, ++held) {
      std::vector<Law> laws;
      Two want;
      size_t k = 0;  // the earlier steps taken again
      for (; k <= after.size(); ++k) {
        const Law& from = k < after.size() ? after[after.size() - 1 - k] : start;
        if (again(from, n - k, n, laws, want)) break;
      }
      if (k > after.size()) {  // none takes the printed forces: the law as the printed deformations drive it
        k = 0;
        laws.assign(1, after.empty() ? start : after.back());
        want = stepTo(laws[0], n, Two{});
      }
      for (size_t j = 0; j < k; ++j) after.pop_back();
      for (Law& l : laws) after.push_back(std::move(l));
      while (after.size() > 5) start = after.front(), after.pop_front();
      if (!std::isfinite(want.x) || !std::isfinite(want.y)) break;
      if (std::getenv("SPRING_LAW_TRACE"))
        std::printf("  %zu: x %.6g %.6g v %.6g %.6g a %.6g %.6g printed %.8g %.8g law %.8g %.8g\n", n, x[n].x, x[n].y,
                    motion(n, 1).x, motion(n, 1).y, motion(n, 0).x, motion(n, 0).y, f[n].x, f[n].y, want.x, want.y);
      if (!within(n, want)) {
        if (verbose)
          ADD_FAILURE() << "step " << n << ": deformation " << x[n].x << ", " << x[n].y << ", printed " << f[n].x << ", "
                        << f[n].y << ", law " << want.x << ", " << want.y;
        ++off;
      }
    }
    if (off > 0) ++bad;
    double most = 0.0;
    for (Two v : f) most = std::max({most, std::fabs(v.x), std::fabs(v.y)});
    std::printf("  %s: %s: %zu of %zu steps compared, %d off, largest force %.3g of the strength\n", file.c_str() + 12,
                m.what.substr(0, m.what.find('\r')).c_str(), held, x.size(), off, most / m.strength);
  }
  return bad;
}

// ---- Rocking springs at their design amplitudes -------------------------------------------------

// A definition's values after its code, as typed.
std::vector<double> Values(const Typed& m) {
  std::vector<double> v;
  for (const std::string& cell : chaintest::Cells(m.values.substr(1))) v.push_back(std::strtod(cell.c_str(), nullptr));
  return v;
}

// The skeleton of a definition at the deformation |x| as the eigenvalue analysis takes it: its
// force there over |x|, the first branch's stiffness at 0. Code 95 on its Menegotto-Pinto curve
// towards the line of E0 b through the origin, bent at r, where the elastic line first meets its
// bound q0 + q1 x + q2 x^2 (the root of the quadratic nearest the linear crossing, as the
// response program's branches take it); codes 96 and 97 bilinear on k0 to F1 (97: the strength
// times the base value) and r k0 (97: flat) beyond, code 96 with a spring in series on k0 and
// r k0 each in series with it; code 80 on its two or three segments beyond the elastic line, on
// the spring's factors G and E.
// A stiffness s of a code-96 definition (values `v` after the code) as it works: in series with
// the spring of stiffness v[5] when the switch v[4] is 1.
double Series96(const std::vector<double>& v, double s) { return v[4] == 1.0 ? 1.0 / (1.0 / s + 1.0 / v[5]) : s; }

double EquivalentStiffness(const Typed& m, double x) {
  const std::vector<double> v = Values(m);
  x = std::fabs(x);
  auto multilinear = [x](const std::vector<double>& D, const std::vector<double>& F, const std::vector<double>& K) {
    // breaks D, forces F there, slopes K (one more than the breaks)
    if (x <= D[0]) return K[0];
    size_t i = 0;
    while (i + 1 < D.size() && x > D[i + 1]) ++i;
    return (F[i] + (x - D[i]) * K[i + 1]) / x;
  };
  switch (m.code) {
    case 95: {
      const double A = v[0], B = v[1], C = v[2], D = v[3], E = v[4], N = v[5], K2 = A * B, Dp = D - A;
      const double r = E == 0.0 ? -C / Dp : ((Dp < 0.0 ? -1.0 : 1.0) * std::sqrt(Dp * Dp - 4.0 * E * C) - Dp) / (2.0 * E);
      if (x == 0.0) return A;
      return K2 + (A - K2) / std::pow(1.0 + std::pow(std::fabs(x / r), N), 1.0 / N);
    }
    case 96: {
      const double k0 = Series96(v, v[0]), K2 = Series96(v, v[2] * v[0]);
      return multilinear({v[1] / k0}, {v[1]}, {k0, K2});
    }
    case 97:
      return multilinear({v[2] * v[1] / v[0]}, {v[2] * v[1]}, {v[0], 0.0});
    default: {  // 80
      const int n = static_cast<int>(v[0]);
      const double K1 = m.G * v[3], F1 = m.E * v[4], F2 = m.E * v[6], F3 = m.E * v[8];
      const double K2 = v[5] * K1, K3 = v[7] * K1, K4 = v[9] * K1, D1 = F1 / K1, D2 = (F2 - F1) / K2 + D1;
      if (n == 2) return multilinear({D1, D2}, {F1, F2}, {K1, K2, K3});
      return multilinear({D1, D2, (F3 - F2) / K3 + D2}, {F1, F2, F3}, {K1, K2, K3, K4});
    }
  }
}

// A one- or two-storey building on linear members in X and Y whose base rocks in X, Y or both on
// rocking springs of the later codes, each placed by its angle or by two points, with a design
// amplitude of either sign, element damping values and a deformation its ductility is counted
// from, none of them a default; the record in X and Y.
struct AmplitudeRun {
  int unit = 0, storeys = 1, type = 22, accumulation = 0;
  std::vector<double> levels, weightX, weightY, kx, ky;  // per floor, per storey
  struct Damping {
    double h = 0.0, T = 0.0, c = 0.0;
  };
  std::vector<Damping> dampX, dampY;  // the members'
  double inertiaX = 0.0, inertiaY = 0.0, fx = 1.0, fy = 1.0;
  bool rockX = false, rockY = false;
  std::vector<Run::Rocker> rockers;  // X first
  std::vector<Typed> springs;
  std::vector<double> amplitude, duct;
  std::vector<Damping> damp;
  int Rocking(int d) const {
    int k = 0;
    for (const Run::Rocker& q : rockers) k += q.d == d ? 1 : 0;
    return k;
  }
};

AmplitudeRun DrawAmplitude(std::uint32_t seed) {
  std::mt19937 g(seed * 2654435761u + 101u);
  AmplitudeRun a;
  a.unit = static_cast<int>(g() % 2);
  const double unit = a.unit == 1 ? 1.0 / kGravity : 1.0;
  a.storeys = 1 + static_cast<int>(g() % 2);
  const int types[] = {21, 22, 31};
  a.type = types[g() % 3];
  a.accumulation = static_cast<int>(g() % 2);
  double level = 0.0;
  for (int i = 0; i < a.storeys; ++i) {
    level = Round1(level + U(g, 280.0, 450.0));
    a.levels.push_back(level);
    a.weightX.push_back(Round1(U(g, 600.0, 1400.0)) * unit), a.weightY.push_back(Round1(U(g, 600.0, 1400.0)) * unit);
    a.kx.push_back(Round1(U(g, 800.0, 3000.0)) * unit), a.ky.push_back(Round1(U(g, 800.0, 3000.0)) * unit);
    a.dampX.push_back({U(g, 0.01, 0.08), U(g, 0.1, 0.9), U(g, 1.0, 9.0) * unit});
    a.dampY.push_back({U(g, 0.01, 0.08), U(g, 0.1, 0.9), U(g, 1.0, 9.0) * unit});
  }
  a.inertiaX = U(g, 1e8, 5e8) * unit, a.inertiaY = U(g, 1e8, 5e8) * unit;
  const double factors[] = {0.6, 1.0, -1.2};
  a.fx = factors[g() % 3], a.fy = factors[g() % 3];
  const int which = 1 + static_cast<int>(g() % 3);
  a.rockX = (which & 1) != 0, a.rockY = (which & 2) != 0;
  int entry = 0;
  for (int d = 1; d <= 2; ++d) {
    if (!(d == 1 ? a.rockX : a.rockY)) continue;
    const int springs = g() % 3 == 0 ? 2 : 1;
    for (int j = 1; j <= springs; ++j) {
      const Scale turn{U(g, 2e5, 5e5) * unit, U(g, 400.0, 1200.0) * unit};
      switch (g() % 4) {
        case 0: a.springs.push_back(Draw95(g, Spread(), turn)); break;
        case 1: a.springs.push_back(Draw96(g, g() % 2 == 0, Spread(), turn)); break;
        case 2: a.springs.push_back(Draw97(g, ++entry + 1, Spread(), turn)); break;
        default: a.springs.push_back(Draw80(g, true, Spread(), turn)); break;
      }
      Run::Rocker q{d, g() % 2 == 0 ? U(g, -40.0, 40.0) : 0.0};
      if (g() % 2 == 0) PlaceByTwoPoints(g, q);
      a.rockers.push_back(q);
      const Typed& m = a.springs.back();
      // past the first break as often as not: the equivalent stiffness then parts from k0
      a.amplitude.push_back(U(g, 0.3, 4.0) * m.strength / m.k0 * (g() % 2 == 0 ? -1.0 : 1.0));
      a.duct.push_back(U(g, 0.3, 2.0) * m.strength / m.k0);
      a.damp.push_back({U(g, 0.01, 0.08), U(g, 0.1, 0.9), U(g, 1e5, 9e5) * unit});
    }
  }
  return a;
}

std::string AmplitudeInput(const AmplitudeRun& a) {
  const int N = a.storeys, D = static_cast<int>(a.springs.size());
  const std::string n = std::to_string(N);
  bool tables = false;
  for (const Typed& m : a.springs) tables = tables || !m.tables.empty();
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  for (const std::string& l : std::initializer_list<std::string>{
           "*Titl", "1,Rocking amplitudes", "*Unit", std::to_string(a.unit), "*Disp",
           std::string("1,1,0,0,0,0,") + (a.rockX ? "1" : "0") + "," + (a.rockY ? "1" : "0"), "*Flor", n, "*Fram",
           "1,1", "*FramMaEl", "1,1,1," + n + "," + n, "2,1,1," + n + "," + n, "*Rock",
           std::to_string(a.Rocking(1)) + "," + std::to_string(a.Rocking(2)), "*Rest", std::to_string(D), "*Wave", "1",
           "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", std::to_string(a.type) + ",1",
           "*Resp", "3,4,0,0,0," + std::to_string(a.accumulation) + ",0,0", "*Modl", tables ? "0,0,0,1,0" : "0,0,0,0,0"})
    line(l);
  line("*FlorName");
  for (int i = 1; i <= N; ++i)
    line(std::to_string(i) + "," + std::to_string(i) + "," + (i == N ? "RF" : std::to_string(i) + "F"));
  line("*FlorHeig");
  for (int i = 1; i <= N; ++i)
    line(std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "," + Number(a.levels[size_t(i - 1)]));
  line("*FlorWeig");
  for (int i = 1; i <= N; ++i)
    line(std::to_string(i) + "," + std::to_string(i) + "," + Number(a.weightX[size_t(i - 1)]) + "," +
         Number(a.weightY[size_t(i - 1)]) + ",0.0");
  line("*BaseWeig");
  line(Number(a.weightX[0]) + "," + Number(a.weightY[0]) + ",0.0," + Number(a.inertiaX) + "," + Number(a.inertiaY));
  for (const char* l : {"*FramName", "1,1,1,X1", "2,1,1,Y1", "*FramModl", "1,1,1,0,0", "2,1,1,0,0"}) line(l);
  std::string data, el, stif, damp4, damp5;
  for (int d = 1; d <= 2; ++d)
    for (int i = 1; i <= N; ++i) {
      const std::string s = std::to_string(i), e = std::to_string(d) + ",1,1," + s + "," + s + ",";
      const AmplitudeRun::Damping& c = (d == 1 ? a.dampX : a.dampY)[size_t(i - 1)];
      data += std::to_string(d) + ",1,1," + s + "," + s + "," + s + "\r\n";
      el += e + s + "," + (i == 1 ? "-1" : std::to_string(i - 1)) + "," + s + ",1\r\n";
      stif += e + Number((d == 1 ? a.kx : a.ky)[size_t(i - 1)]) + "\r\n";
      damp4 += e + Number(c.h) + "," + Number(c.T) + "\r\n";
      damp5 += e + Number(c.c) + "\r\n";
    }
  t += "*FrMaData\r\n" + data + "*FrElData\r\n" + el + "*FrElType\r\n1,1,1,1," + n + ",0,0\r\n2,1,1,1," + n +
       ",0,0\r\n*FrElStif\r\n" + stif + "*FrElDamp4\r\n" + damp4 + "*FrElDamp5\r\n" + damp5;
  std::string cord, type, stifR, rest, enlr1, enlr2, indi, rd4, rd5, duct, step, restData;
  for (size_t q = 0; q < a.rockers.size(); ++q) {
    const int j = q > 0 && a.rockers[q - 1].d == a.rockers[q].d ? 2 : 1, k = static_cast<int>(q) + 1;
    const Typed& m = a.springs[q];
    const std::string e = std::to_string(a.rockers[q].d) + "," + std::to_string(j) + "," + std::to_string(j) + ",";
    cord += e + RockCord(a.rockers[q], j) + "\r\n";
    type += e + "2,1\r\n";
    stifR += e + "1.0e9\r\n";
    rest += e + std::to_string(k) + "\r\n";
    enlr1 += e + Number(m.G) + "\r\n";
    enlr2 += e + Number(m.E) + "\r\n";
    indi += e + Number(a.amplitude[q]) + "\r\n";
    rd4 += e + Number(a.damp[q].h) + "," + Number(a.damp[q].T) + "\r\n";
    rd5 += e + Number(a.damp[q].c) + "\r\n";
    duct += e + "10," + Number(a.duct[q]) + "\r\n";
    step += e + "1\r\n";
    restData += std::to_string(k) + "," + std::to_string(k) + "," + std::to_string(m.code) + m.values + "\r\n";
    if (!m.tables.empty()) t += "*DepdData\r\n" + m.tables;
  }
  t += "*RockCord\r\n" + cord + "*RockType\r\n" + type + "*RockStif\r\n" + stifR + "*RockRest\r\n" + rest +
       "*RockEnlr1\r\n" + enlr1 + "*RockEnlr2\r\n" + enlr2 + "*RockInDi\r\n" + indi + "*RockDamp4\r\n" + rd4 +
       "*RockDamp5\r\n" + rd5 + "*RockDuct\r\n" + duct + "*RockStep\r\n" + step + "*RestData\r\n" + restData;
  line("*ModeDamp1");
  line("1," + std::to_string(2 * N + 2) + ",0.02");
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0," + Number(a.fx) + ",0.0");
  line("1,2,ELCENTRO,3,0.0,0.0,0.0," + Number(a.fy) + ",0.0");
  line("*WaveTime");
  line("1,0.0,3.0,0.01,1,0.0,3.0,0.01");
  line("*CaseWave");
  line("1,1,1");
  return t;
}

// The hand model of the building: freedoms the floors in X, in Y, then the base's turns in X and Y
// that it has; M the floors' masses with the turns adding each floor's level times them to its
// motion, over the base's inertias against rocking; K the members between the floors and each
// rocking spring's equivalent stiffness along its axis, (cos, sin) of its angle in X, (-sin, cos)
// in Y; C the members' and the springs' damping values placed as their stiffnesses are.
struct AmplitudeHand {
  size_t n = 0;
  std::vector<double> M, K, Kfloors, Mfloors;
  std::vector<double> periods, fixedPeriods;  // the whole structure's, the fixed base's
  std::vector<double> keq;
  std::vector<double> C;
};

AmplitudeHand HandModel(const AmplitudeRun& a) {
  AmplitudeHand h;
  const size_t N = static_cast<size_t>(a.storeys), tx = 2 * N, ty = tx + (a.rockX ? 1 : 0);
  h.n = 2 * N + (a.rockX ? 1 : 0) + (a.rockY ? 1 : 0);
  const size_t n = h.n;
  h.M.assign(n * n, 0.0), h.K.assign(n * n, 0.0), h.C.assign(n * n, 0.0);
  auto at = [n](std::vector<double>& A, size_t i, size_t j) -> double& { return A[j * n + i]; };
  constexpr double kMass = 1.0 / 980.0;
  for (size_t i = 0; i < N; ++i) {
    const double mx = a.weightX[i] * kMass, my = a.weightY[i] * kMass, z = a.levels[i];
    at(h.M, i, i) += mx, at(h.M, N + i, N + i) += my;
    if (a.rockX) at(h.M, i, tx) += mx * z, at(h.M, tx, i) += mx * z, at(h.M, tx, tx) += mx * z * z;
    if (a.rockY) at(h.M, N + i, ty) += my * z, at(h.M, ty, N + i) += my * z, at(h.M, ty, ty) += my * z * z;
  }
  if (a.rockX) at(h.M, tx, tx) += a.inertiaX * kMass;
  if (a.rockY) at(h.M, ty, ty) += a.inertiaY * kMass;
  // a storey's spring k between floor i and the one below (none below the first)
  auto storey = [&](std::vector<double>& A, size_t first, size_t i, double k) {
    at(A, first + i, first + i) += k;
    if (i > 0) at(A, first + i - 1, first + i - 1) += k, at(A, first + i, first + i - 1) -= k, at(A, first + i - 1, first + i) -= k;
  };
  for (size_t i = 0; i < N; ++i) storey(h.K, 0, i, a.kx[i]), storey(h.K, N, i, a.ky[i]);
  // the fixed base's floors alone
  h.Kfloors.assign(4 * N * N, 0.0), h.Mfloors.assign(4 * N * N, 0.0);
  for (size_t j = 0; j < 2 * N; ++j)
    for (size_t i = 0; i < 2 * N; ++i) h.Kfloors[j * 2 * N + i] = h.K[j * n + i];
  for (size_t i = 0; i < N; ++i)
    h.Mfloors[i * 2 * N + i] = a.weightX[i] * kMass, h.Mfloors[(N + i) * 2 * N + N + i] = a.weightY[i] * kMass;
  // the rocking springs along their axes
  auto along = [&](std::vector<double>& A, const Run::Rocker& q, double k) {
    const double c = std::cos(q.angle * M_PI / 180.0), s = std::sin(q.angle * M_PI / 180.0);
    const double vx = q.d == 1 ? c : -s, vy = q.d == 1 ? s : c;
    if (a.rockX) at(A, tx, tx) += k * vx * vx;
    if (a.rockY) at(A, ty, ty) += k * vy * vy;
    if (a.rockX && a.rockY) at(A, tx, ty) += k * vx * vy, at(A, ty, tx) += k * vx * vy;
  };
  for (size_t q = 0; q < a.rockers.size(); ++q) {
    h.keq.push_back(EquivalentStiffness(a.springs[q], a.amplitude[q]));
    along(h.K, a.rockers[q], h.keq.back());
  }
  for (double w : chaintest::GeneralizedEigen(h.K, h.M)) h.periods.push_back(2.0 * M_PI / std::sqrt(w));
  for (double w : chaintest::GeneralizedEigen(h.Kfloors, h.Mfloors)) h.fixedPeriods.push_back(2.0 * M_PI / std::sqrt(w));
  // element damping: k h T1 / pi (21; T1 the fixed base's first period for the members, the whole
  // structure's for the springs), k h T / pi (22), c (31), k the equivalent stiffness
  auto value = [&](double k, const AmplitudeRun::Damping& d, bool base) {
    switch (a.type) {
      case 21: return k * d.h * (base ? h.periods[0] : h.fixedPeriods[0]) / M_PI;
      case 22: return k * d.h * d.T / M_PI;
      default: return d.c;
    }
  };
  for (size_t i = 0; i < N; ++i)
    storey(h.C, 0, i, value(a.kx[i], a.dampX[i], false)), storey(h.C, N, i, value(a.ky[i], a.dampY[i], false));
  for (size_t q = 0; q < a.rockers.size(); ++q) along(h.C, a.rockers[q], value(h.keq[q], a.damp[q], true));
  return h;
}

// The periods the CSV export prints for the whole structure ("［上部構造+基礎部の固有値解析結果］").
std::vector<double> PrintedWholePeriods(const std::string& path) {
  bool inside = false;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    if (line.rfind("［", 0) == 0) inside = line.rfind("［上部構造+基礎部", 0) == 0;
    const std::vector<std::string> cells = chaintest::Cells(line);
    if (!inside || cells.empty() || cells[0] != "固有周期(sec)") continue;
    std::vector<double> periods;
    for (size_t k = 1; k < cells.size(); ++k) periods.push_back(plat::AtoF(cells[k]));
    return periods;
  }
  return {};
}

// The rows of the rocking springs' largest responses under the heading that begins with
// `quantity`: each row's largest value.
std::vector<double> RockingMaxima(const std::string& path, const std::string& quantity) {
  std::vector<double> rows;
  bool inside = false, under = false;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    if (line.rfind("［", 0) == 0) {
      inside = line.rfind("［ロッキング要素", 0) == 0;
      under = false;
      continue;
    }
    const std::vector<std::string> cells = chaintest::Cells(line);
    if (!inside || cells.size() < 2) continue;
    if (line.rfind("最大", 0) == 0) {
      under = line.rfind(quantity, 0) == 0;
      continue;
    }
    if (under) rows.push_back(plat::AtoF(cells[1]));
  }
  return rows;
}

// Runs the building of `seed` and holds against the hand model the periods of the whole structure
// (stored and printed), the damping matrix the eigenvalue program stored, and each rocking
// spring's printed ductility over the deformation it is counted from, the largest of its printed
// turns over that deformation (and over its first and second break points where its skeleton has
// them as the ductility takes them).
void CheckAmplitude(std::uint32_t seed) {
  const AmplitudeRun a = DrawAmplitude(seed);
  std::string what = "seed " + std::to_string(seed) + ": " + std::to_string(a.storeys) + " storeys, damping type " +
                     std::to_string(a.type) + (a.unit == 1 ? ", in tf" : ", in kN");
  for (size_t q = 0; q < a.rockers.size(); ++q)
    what += std::string(", rocking in ") + (a.rockers[q].d == 1 ? "X" : "Y") + " at " + Number(a.rockers[q].angle) +
            (a.rockers[q].line ? " degrees (by two points)" : " degrees") + " on " + a.springs[q].what.substr(0, a.springs[q].what.find('\r')) +
            " at amplitude " + Number(a.amplitude[q]);
  SCOPED_TRACE(what);
  std::printf("%s\n", what.c_str());
  const AmplitudeHand h = HandModel(a);
  Chain c(Chain::FromText{}, "rockamplitude", AmplitudeInput(a));
  c.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : c.Report()) ADD_FAILURE() << l;
    return;
  }
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.allPeriods.size(), h.n);
  const std::vector<double> printed = PrintedWholePeriods(c.data + "/固有.csv");
  EXPECT_EQ(printed.size(), h.n);
  for (size_t k = 0; k < std::min(h.n, store.allPeriods.size()); ++k) {
    // the eigenvalue program's iteration settles the periods to some 1e-7 of themselves
    EXPECT_NEAR(store.allPeriods[k], h.periods[k], 2e-6 * h.periods[k]) << "mode " << k + 1;
    if (k < printed.size()) {
      EXPECT_NEAR(printed[k], h.periods[k], 1e-4 * h.periods[k]) << "printed, mode " << k + 1;
    }
  }
  if (std::getenv("ROCKING_AMPLITUDE_TRACE")) {
    for (size_t i = 0; i < h.n; ++i) {
      for (size_t j = 0; j < h.n; ++j)
        std::printf(" K %.12g M %.12g C %.12g / %.12g |", h.K[j * h.n + i], h.M[j * h.n + i], h.C[j * h.n + i],
                    store.damping.size() == h.C.size() ? store.damping[j * h.n + i] : 0.0);
      std::printf("\n");
    }
  }
  // (type 21's values follow the first period, and so to its digits)
  EXPECT_EQ(store.damping.size(), h.C.size());
  if (store.damping.size() == h.C.size()) {
    for (size_t i = 0; i < h.n; ++i) {
      for (size_t j = 0; j < h.n; ++j) {
        EXPECT_NEAR(store.damping[j * h.n + i], h.C[j * h.n + i],
                    2e-6 * std::sqrt(std::fabs(h.C[i * h.n + i] * h.C[j * h.n + j])))
            << "damping (" << i + 1 << ", " << j + 1 << ")";
      }
    }
  }
  // The ductilities against the largest printed turn of each spring, to the printed digits.
  const std::string results = c.data + "/応答 1.csv";
  const std::vector<double> ratio0 = RockingMaxima(results, "最大塑性率０"), ratio1 = RockingMaxima(results, "最大塑性率１"),
                            ratio2 = RockingMaxima(results, "最大塑性率２");
  EXPECT_EQ(ratio0.size(), a.rockers.size());
  for (size_t q = 0, j = 1; q < a.rockers.size(); ++q) {
    j = q > 0 && a.rockers[q - 1].d == a.rockers[q].d ? j + 1 : 1;
    char file[32];
    std::snprintf(file, sizeof file, "/History(1)/Rc-%s%02zu.csv", a.rockers[q].d == 1 ? "X" : "Y", j);
    double most = 0.0;
    for (const auto& row : HistoryRows(c.data + file, 1)) most = std::max(most, std::fabs(row[2]));
    EXPECT_GT(most, 0.0) << file;
    const Typed& m = a.springs[q];
    const std::vector<double> v = Values(m);
    // the first and second break points the ductility takes: codes 96 and 97 on the skeleton type
    // typed (1: the first), code 80 on its own (2: both, 3: neither), code 95 none checked
    double d1 = 0.0, d2 = 0.0;
    if (m.code == 96) d1 = v[1] / Series96(v, v[0]);
    if (m.code == 97) d1 = v[2] * v[1] / v[0];
    if (m.code == 80 && static_cast<int>(v[0]) == 2) {
      const double K1 = m.G * v[3], F1 = m.E * v[4], F2 = m.E * v[6];
      d1 = F1 / K1, d2 = (F2 - F1) / (v[5] * K1) + d1;
    }
    auto near = [&](const std::vector<double>& printedRatio, double over, const char* name) {
      if (over <= 0.0 || printedRatio.size() <= q) return;
      const double want = most / over;
      EXPECT_NEAR(printedRatio[q], want, 2e-4 * want + 1e-4) << file << " " << name;
    };
    near(ratio0, a.duct[q], "ductility 0");
    near(ratio1, d1, "ductility 1");
    near(ratio2, d2, "ductility 2");
  }
}

std::vector<std::uint32_t> Seeds(const char* variable = "SPRING_LAW_SEEDS") {
  return chaintest::SeedsOfEnvironment(variable);
}

class SpringLawsChain : public testing::TestWithParam<std::uint32_t> {};

TEST_P(SpringLawsChain, PrintedForcesFollowTheLawsStepByStep) { EXPECT_EQ(Check(GetParam(), true), 0); }

// Seeds that between them run every code on members, sway springs, multi-shear-spring elements
// of two, three and four springs, on the first storey and under the base, and rocking springs in
// X and in Y, one or two a direction, under the record in X alone and in X and Y, code 96 alone
// and in series, code 80 with both ways of pinching and both peaks, code 97 on factor rows of
// members, sway springs and rocking springs, one and two storeys, a swaying base, a base that
// rocks in X, in Y or both, its springs along their directions and at angles, in the floors'
// printed motion and not, data in kN and in tf, Newmark's beta 1/4 and 1/6 and Runge-Kutta, steps
// of 0.01 and 0.005 s; a code-97 member that reaches its yield level within the last digits while
// elastic, the next step's level on the velocity factor (698); starting forces below and beyond
// the strength on members, sway springs and rocking springs of every code and on multi-shear-spring
// elements of two, three (69) and four springs (3), one of whose starting forces a code-97
// member's factor row takes in from the first step (147).
INSTANTIATE_TEST_SUITE_P(Seeds, SpringLawsChain,
                         testing::Values(2u, 3u, 6u, 10u, 14u, 15u, 16u, 21u, 28u, 32u, 34u, 38u, 63u, 69u, 147u,
                                         268u, 545u, 698u));

// Seeds an environment variable names (SPRING_LAW_SEEDS=first-last), for a run by hand.
class SpringLawsChainMany : public testing::TestWithParam<std::uint32_t> {};
TEST_P(SpringLawsChainMany, PrintedForcesFollowTheLawsStepByStep) { EXPECT_EQ(Check(GetParam(), true), 0); }
INSTANTIATE_TEST_SUITE_P(Named, SpringLawsChainMany, testing::ValuesIn(Seeds()));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SpringLawsChainMany);

// Rocking springs of every later code at design amplitudes of their own, by angles and by two
// points, in X, Y and both, one and two a direction, damped by every element damping type, in kN
// and in tf.
class RockingAmplitude : public testing::TestWithParam<std::uint32_t> {};
TEST_P(RockingAmplitude, PeriodsDampingAndDuctilityFollowTheEquivalentStiffness) { CheckAmplitude(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Seeds, RockingAmplitude, testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

// Seeds an environment variable names (ROCKING_AMPLITUDE_SEEDS=first-last), for a run by hand.
class RockingAmplitudeMany : public testing::TestWithParam<std::uint32_t> {};
TEST_P(RockingAmplitudeMany, PeriodsDampingAndDuctilityFollowTheEquivalentStiffness) { CheckAmplitude(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Named, RockingAmplitudeMany, testing::ValuesIn(Seeds("ROCKING_AMPLITUDE_SEEDS")));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RockingAmplitudeMany);

}  // namespace
