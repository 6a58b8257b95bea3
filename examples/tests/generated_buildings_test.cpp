// Buildings drawn at random from a seed, run through the whole chain and held against a model of
// the same building worked out here: floors of their own weights in X and Y, rotational inertia,
// heights and centres apart in plan, on several multi-shear springs a storey at their own places
// and on shear frames in X and Y on grid lines of their own, on points and turned or through two
// points (so that the floors turn as they sway), in either unit system, under the record in X, in Y or in both at factors of their own
// and turned by a direction angle, integrated by every Newmark beta the response program offers
// in either form or by modal superposition, damped in proportion to the mass, the stiffness, by
// two modes or mode by mode. The hand model assembles M and K from the input, solves the
// eigenproblem with LAPACK and integrates M, C, K by the textbook Newmark method; the floors',
// springs' and storeys' tables and histories follow from it. Yielding storeys, some with a second
// member or a multi-shear spring of another rule beside their own, some moving in X and Y under
// turned records, follow a hand Newton-Newmark integration; so do buildings whose floors turn
// while their multi-shear springs (turned, of strength factors of their own) and frames yield,
// under every integrator and damping of the response program.
//
// The ctest run takes a fixed set of seeds; GENERATED_SEEDS=first-last runs others locally.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Chain;
using chaintest::Number;

constexpr double kMassFactor = 0.0010204081632653062;  // weight to mass, 1/980

// A value of `digits` decimals, as written into the input and read back unchanged.
double Round(double v, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::round(v * scale) / scale;
}

struct Floor {
  double wx, wy, inertia;  // weights for X and Y, rotational inertia (weight x cm2)
  double height;           // of the storey below, cm
  double xc, yc;           // centre of mass in plan, cm
};

// A multi-shear spring from floor `lower` (0: the ground) up to floor `storey` at (x, y) in plan,
// of stiffness k1 x factor in X and in Y; code 2 gives its lower end first, code 4 its upper end.
// A yielding one (rule 1 standard, 2 origin-, 3 peak-oriented; 0 elastic) yields at fy x strength
// shared among its springs, with the second slope alpha.
struct Spring {
  int storey, springs;
  double angle, x, y, k1, factor;
  int lower = 0, code = 2;
  int rule = 0;
  double fy = 0.0, alpha = 0.0, strength = 1.0;
};

// A shear frame in X (direction 1) or Y (2) on grid line `line` across it, of one spring a storey
// from the floor below (the ground for the first) with the stiffness of `k`; its nodes stand
// where the pre-check puts nodes given no place of their own: on the first grid line along it.
// Placed otherwise (`placement` 2), every node stands on the point (px, py) with the frame turned
// by `turn` degrees; by two points (1), on the line through (px, py) and (qx, qy). A yielding
// frame's springs (rule as a multi-shear spring's) yield at fy with the second slope alpha.
struct Frame {
  int direction = 1, line = 1;
  std::vector<double> k;
  int placement = 0;
  double px = 0.0, py = 0.0, turn = 0.0, qx = 0.0, qy = 0.0;
  int rule = 0;
  std::vector<double> fy;
  double alpha = 0.0;
};

// A spring of the hand model: from floor `lower` up to floor `storey` at (x, y), of stiffness k
// in X and Y (direction 0) or in one of them turned by `angle` (radians); it adds to the shear of
// storey `storey`.
struct Link {
  int storey, lower;
  double x, y, k;
  int direction;
  double angle = 0.0;
};

struct Building {
  uint32_t seed = 0;
  bool tf = false;
  std::vector<Floor> floors;
  std::vector<Spring> springs;
  int damping = 2;            // *Damp: 1 mass-, 2 stiffness-proportional, 3 Rayleigh by two modes, 11 modal
  std::vector<double> ratio;  // damping ratio of each mode as "*ModeDamp1" gives it
  int kind = 3, code = 4, form = 0, method = 1;
  int dampingForce = 0;                 // the damping force summed from its increments (1) or C v (0)
  int modes = 0;                        // modes summed by modal superposition (0: all)
  double fx = 0.0, fy = 0.0;            // factors of the record in X and Y (0: no wave)
  double fr = 0.0;                      // factor of the record as a rotation of the ground (rad/s2 a cm/s2)
  double enlarge[3] = {1.0, 1.0, 1.0};  // "*AcclEnlr": the directions' factors over all waves
  double dt = 0.01, end = 3.0;
  std::vector<Frame> frames;
  std::vector<double> gridX, gridY;  // the spacings of the grid lines in X and in Y
  double angle = 0.0;                // "*AcclAngl": the direction of the records, degrees
};

// The place of grid line `line` (1-based): the spacings up to it summed.
double GridPosition(const std::vector<double>& spacings, int line) {
  double p = 0.0;
  for (int g = 0; g < line && g < int(spacings.size()); ++g) p += spacings[size_t(g)];
  return p;
}

// The direction of a frame placed off its grid line, radians: its own angle, or that of the line
// through its two points (within a right angle of the frame's direction, whichever point comes
// first).
double FrameAngle(const Frame& f) {
  if (f.placement == 2) return f.turn * M_PI / 180.0;
  const double dx = f.qx - f.px, dy = f.qy - f.py, length = std::sqrt(dx * dx + dy * dy);
  if (f.direction == 1) return std::asin(std::fabs(dy) / length) * (dx * dy < 0.0 ? -1.0 : 1.0);
  return -std::asin(std::fabs(dx) / length) * (dx * dy < 0.0 ? -1.0 : 1.0);
}

// The multi-shear springs and the frames' springs as springs of the hand model.
std::vector<Link> Links(const Building& b) {
  std::vector<Link> links;
  for (const Spring& s : b.springs) links.push_back({s.storey, s.lower, s.x, s.y, s.k1 * s.factor, 0});
  for (const Frame& f : b.frames) {
    double x = GridPosition(b.gridX, f.direction == 1 ? 1 : f.line);
    double y = GridPosition(b.gridY, f.direction == 1 ? f.line : 1), angle = 0.0;
    if (f.placement != 0) x = f.px, y = f.py, angle = FrameAngle(f);
    for (size_t i = 0; i < f.k.size(); ++i) links.push_back({int(i) + 1, int(i), x, y, f.k[i], f.direction, angle});
  }
  return links;
}

std::string Describe(const Building& b) {
  std::string d = "seed " + std::to_string(b.seed) + ": " + std::to_string(b.floors.size()) + " floors, " +
                  std::to_string(b.springs.size()) + " springs, " + (b.tf ? "tf" : "kN") + ", damping " +
                  std::to_string(b.damping) + ", kind " + std::to_string(b.kind) + ", code " + std::to_string(b.code) +
                  ", form " + std::to_string(b.form) + (b.dampingForce ? " damping force by increments" : "") +
                  ", eigen method " + std::to_string(b.method) + ", modes " +
                  std::to_string(b.modes) + ", waves X " +
                  Number(b.fx) + " Y " + Number(b.fy) + " R " + Number(b.fr) + " enlarged " + Number(b.enlarge[0]) +
                  " " + Number(b.enlarge[1]) + " " + Number(b.enlarge[2]) + ", angle " + Number(b.angle) + ", step " +
                  Number(b.dt);
  for (const Frame& f : b.frames) {
    d += ", frame " + std::string(f.direction == 1 ? "X" : "Y") + std::to_string(f.line);
    if (f.placement == 2) d += " at (" + Number(f.px) + ", " + Number(f.py) + ") turned " + Number(f.turn);
    if (f.placement == 1)
      d += " through (" + Number(f.px) + ", " + Number(f.py) + ") and (" + Number(f.qx) + ", " + Number(f.qy) + ")";
  }
  return d;
}

// Draws from the generator's raw output, which the standard fixes, so a seed gives one building
// whatever the library's distributions do.
class Draw {
 public:
  explicit Draw(uint32_t seed) : rng_(seed) {}
  double Real(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(rng_()) / 4294967296.0); }
  int Int(int lo, int hi) { return lo + static_cast<int>(rng_() % static_cast<uint32_t>(hi - lo + 1)); }

 private:
  std::mt19937 rng_;
};

// Some frames placed off their grid lines, from a stream of their own so that a seed's building is
// otherwise the same: on a point and turned by an angle, or on the line through two points given
// in either order.
void PlaceFrames(uint32_t seed, std::vector<Frame>& frames) {
  Draw r(seed * 2654435761u + 7u);
  for (Frame& f : frames) {
    f.placement = r.Int(0, 2);
    f.px = Round(r.Real(-700.0, 700.0), 1);
    f.py = Round(r.Real(-700.0, 700.0), 1);
    f.turn = r.Int(0, 1) == 0 ? Round(r.Real(-40.0, 40.0), 1) : 0.0;
    const double along = Round(r.Real(200.0, 900.0), 1), across = Round(r.Real(-500.0, 500.0), 1);
    f.qx = f.px + (f.direction == 1 ? along : across);
    f.qy = f.py + (f.direction == 1 ? across : along);
    if (r.Int(0, 1) == 1) std::swap(f.px, f.qx), std::swap(f.py, f.qy);
  }
}

Building Generate(uint32_t seed) {
  Draw r(seed);
  Building b;
  b.seed = seed;
  b.tf = r.Int(0, 1) == 1;
  const int F = r.Int(1, 6);
  for (int f = 0; f < F; ++f) {
    Floor fl;
    const double w = Round(r.Real(300.0, 2500.0), 1), lx = r.Real(600.0, 2000.0), ly = r.Real(600.0, 2000.0);
    fl.wx = w;
    // Some floors weigh otherwise in Y (a part that moves in one direction only).
    fl.wy = r.Int(0, 2) == 0 ? w : Round(w * r.Real(0.8, 1.25), 1);
    fl.inertia = Round(w * (lx * lx + ly * ly) / 12.0 * r.Real(0.7, 1.3), -3);
    fl.height = Round(r.Real(280.0, 520.0), 1);
    fl.xc = Round(r.Real(-150.0, 150.0), 1);
    fl.yc = Round(r.Real(-150.0, 150.0), 1);
    b.floors.push_back(fl);
  }
  // The storeys stiff enough for periods of a few tenths of a second.
  for (int s = 1; s <= F; ++s) {
    double above = 0.0;
    for (int f = s; f <= F; ++f) above += b.floors[size_t(f - 1)].wx;
    const int n = r.Int(2, 4);
    for (int k = 0; k < n; ++k) {
      Spring sp;
      sp.storey = s;
      sp.springs = r.Int(2, 8);
      sp.angle = r.Int(0, 3) * 15.0;
      sp.x = Round(r.Real(-700.0, 700.0), 1);
      sp.y = Round(r.Real(-700.0, 700.0), 1);
      sp.k1 = Round(above / n * r.Real(0.4, 1.6) * 1.5, 1);
      sp.factor = Round(r.Real(0.7, 1.4), 3);
      sp.lower = s - 1;
      // Now and then a spring past the floor below, and springs given from their upper end.
      if (s >= 2 && r.Int(0, 5) == 0) sp.lower = s - 2;
      sp.code = r.Int(0, 1) == 0 ? 2 : 4;
      b.springs.push_back(sp);
    }
  }
  static const int kDamping[] = {1, 2, 3, 11};
  b.damping = kDamping[r.Int(0, 3)];
  for (int m = 0; m < 3 * F; ++m) b.ratio.push_back(Round(r.Real(0.01, 0.06), 3));
  // Two modes' ratios falling with the frequency would damp the higher modes negatively.
  if (b.damping == 3 && b.ratio.size() > 1 && b.ratio[1] < b.ratio[0]) std::swap(b.ratio[0], b.ratio[1]);
  // The analysis: modal superposition (kind 1) or direct (2, 3); beta 1/4, 1/6, 1/8, 1/5 or 0,
  // the displacement form only where beta is not 0, or Runge-Kutta (code 0).
  b.kind = r.Int(1, 3);
  static const int kCodes[] = {4, 6, 8, -1, 5, 0};
  b.code = kCodes[r.Int(0, 5)];
  b.form = b.kind != 1 && b.code > 0 && r.Int(0, 1) == 1 ? 1 : 0;
  b.method = r.Int(1, 2);
  const int waves = r.Int(0, 2);  // X, Y, both
  if (waves != 1) b.fx = Round(r.Real(0.5, 1.5), 2);
  if (waves != 0) b.fy = Round(r.Real(0.5, 1.5), 2);
  if (r.Int(0, 2) == 0) b.fr = Round(r.Real(0.0002, 0.0008), 4);
  if (r.Int(0, 1) == 0)
    for (double& f : b.enlarge) f = Round(r.Real(0.8, 1.2), 2);
  if (b.kind == 1 && r.Int(0, 1) == 0) b.modes = r.Int(1, 3 * F);
  // Frames in X and in Y on grid lines of their own, each storey's spring stiff to a part of the
  // storey's weight, and the records turned to a direction of their own.
  const int framesX = r.Int(0, 2), framesY = r.Int(0, 2);
  for (int d = 1; d <= 2; ++d)
    for (int j = 1; j <= (d == 1 ? framesX : framesY); ++j) {
      Frame f;
      f.direction = d;
      f.line = j;
      for (int s = 1; s <= F; ++s) {
        double above = 0.0;
        for (int k = s; k <= F; ++k) above += b.floors[size_t(k - 1)].wx;
        f.k.push_back(Round(above * r.Real(0.2, 0.9), 1));
      }
      b.frames.push_back(f);
    }
  if (!b.frames.empty()) {
    for (int g = 0; g < std::max(framesY, 1); ++g) b.gridX.push_back(Round(g == 0 ? r.Real(-700.0, -100.0) : r.Real(300.0, 900.0), 1));
    for (int g = 0; g < std::max(framesX, 1); ++g) b.gridY.push_back(Round(g == 0 ? r.Real(-700.0, -100.0) : r.Real(300.0, 900.0), 1));
  }
  PlaceFrames(seed, b.frames);
  static const double kAngles[] = {0.0, 0.0, 90.0, 30.0, 45.0, -60.0, 135.0, 210.0};
  b.angle = kAngles[r.Int(0, 7)];
  if (r.Int(0, 3) == 0) b.angle = Round(r.Real(-180.0, 360.0), 1);
  // An angle that all but cancels the records in one direction (90 degrees on one record, or two
  // records of one factor at 135) leaves only rounding there.
  const double c = std::cos(b.angle * M_PI / 180.0), s = std::sin(b.angle * M_PI / 180.0);
  const double least = std::min(std::fabs(c * b.fx + s * b.fy), std::fabs(c * b.fy + s * b.fx));
  if (least < 0.1 * std::max(b.fx, b.fy)) b.angle = 0.0;
  return b;
}

// The building's freedoms X1..XF, Y1..YF, theta1..thetaF.
size_t Order(const Building& b) { return 3 * b.floors.size(); }

std::vector<double> Masses(const Building& b) {
  std::vector<double> m;
  for (const Floor& f : b.floors) m.push_back(f.wx * kMassFactor);
  for (const Floor& f : b.floors) m.push_back(f.wy * kMassFactor);
  for (const Floor& f : b.floors) m.push_back(f.inertia * kMassFactor);
  return m;
}

// The deformation of a spring in X (1) or Y (2) over the freedoms: its floor's point (x, y) moving by
// X - (y - yc) theta and Y + (x - xc) theta, less the floor below's.
// A link turned by an angle deforms along its own axes: X turned by it for direction 1, Y turned by
// it for direction 2.
std::vector<double> Deformation(const Building& b, const Link& s, int direction) {
  const size_t F = b.floors.size();
  std::vector<double> row(3 * F, 0.0);
  const double c = std::cos(s.angle), sn = std::sin(s.angle);
  // the link's own direction as parts of X and Y
  const double along[2] = {direction == 1 ? c : -sn, direction == 1 ? sn : c};
  for (auto [floor, sign] : {std::pair{s.storey, 1.0}, std::pair{s.lower, -1.0}}) {
    if (floor < 1) continue;
    const size_t f = size_t(floor - 1);
    const Floor& fl = b.floors[f];
    for (size_t d = 0; d < 2; ++d) {
      if (along[d] == 0.0) continue;
      row[d * F + f] += sign * along[d];
      row[2 * F + f] += sign * along[d] * (d == 0 ? -(s.y - fl.yc) : s.x - fl.xc);
    }
  }
  return row;
}

std::vector<double> Stiffness(const Building& b) {
  const size_t N = Order(b);
  std::vector<double> K(N * N, 0.0);
  for (const Link& s : Links(b))
    for (int d = 1; d <= 2; ++d) {
      if (s.direction != 0 && s.direction != d) continue;
      const std::vector<double> row = Deformation(b, s, d);
      for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j) K[j * N + i] += s.k * row[i] * row[j];
    }
  return K;
}

// The modes of K phi = w2 M phi from the longest, phi' M phi = 1 (column-major).
struct Modes {
  std::vector<double> omega, phi;
};

Modes Eigen(const std::vector<double>& m, const std::vector<double>& K) {
  std::vector<double> M(m.size() * m.size(), 0.0);
  for (size_t i = 0; i < m.size(); ++i) M[i * m.size() + i] = m[i];
  Modes modes;
  for (double lambda : chaintest::GeneralizedEigen(K, M, &modes.phi)) modes.omega.push_back(std::sqrt(lambda));
  return modes;
}

// C as the damping type builds it from the modes.
std::vector<double> Damping(const Building& b, const std::vector<double>& m, const std::vector<double>& K,
                            const Modes& modes) {
  const size_t N = m.size();
  std::vector<double> C(N * N, 0.0);
  const double w1 = modes.omega[0], h1 = b.ratio[0];
  switch (b.damping) {
    case 1:
      for (size_t i = 0; i < N; ++i) C[i * N + i] = 2.0 * h1 * w1 * m[i];
      break;
    case 2:
      for (size_t i = 0; i < N * N; ++i) C[i] = 2.0 * h1 / w1 * K[i];
      break;
    case 3: {
      const double w2 = modes.omega[1] == w1 ? w1 + 1e-10 : modes.omega[1], h2 = b.ratio[1];
      const double beta = 2.0 * (h2 * w2 - h1 * w1) / (w2 * w2 - w1 * w1);
      const double alpha = 2.0 * w1 * w2 * (h1 * w2 - h2 * w1) / (w2 * w2 - w1 * w1);
      for (size_t i = 0; i < N * N; ++i) C[i] = beta * K[i];
      for (size_t i = 0; i < N; ++i) C[i * N + i] += alpha * m[i];
      break;
    }
    default:
      // C = M phi diag(2 h w) phi' M with phi' M phi = 1
      for (size_t k = 0; k < N; ++k)
        for (size_t i = 0; i < N; ++i)
          for (size_t j = 0; j < N; ++j)
            C[j * N + i] += 2.0 * b.ratio[k] * modes.omega[k] * m[i] * modes.phi[k * N + i] * modes.phi[k * N + j] * m[j];
  }
  return C;
}

// The record's scale as the pre-check keeps a factor: the input peak to 1/10000 over the record's.
double Scale(double factor, double peak) {
  if (factor == 0.0) return 0.0;
  const double held = std::llround(peak * 10000.0 + 1e-10) / 10000.0;
  return std::llround(factor * held * 10000.0 + 1e-10) / 10000.0 / held;
}

// The ground accelerations in X, Y and rotation at time t: the records in X and in Y turned by
// the direction angle as the response program combines them (each takes the sine of the other,
// not a rotation), each direction by its factor.
struct Ground {
  const chaintest::ElCentro& record;
  double ux, uy, ur, fx, fy, fr, angle;
  void At(double t, double* g) const {
    const double a = record(t), c = std::cos(angle * 3.141592653589793 / 180.0),
                 s = std::sin(angle * 3.141592653589793 / 180.0);
    g[0] = fx * (c * ux * a + s * uy * a);
    g[1] = fy * (c * uy * a + s * ux * a);
    g[2] = fr * ur * a;
  }
};

// Motion relative to the ground by the textbook Newmark method (gamma 1/2, beta as the code
// gives it) from rest, M a + C v + K x = -L g with the ground accelerations g in X, Y and rotation
// at the end of each step (L column-major, a column a direction); `observe` sees the
// displacements, velocities, accelerations and ground accelerations after each step.
template <typename Observe>
void Integrate(const Building& b, const std::vector<double>& m, const std::vector<double>& C,
               const std::vector<double>& K, const std::vector<double>& L, Observe&& observe) {
  const size_t N = m.size();
  const chaintest::ElCentro record;
  double peak = 0.0;
  for (double t = 0.0; t <= 60.0; t += 0.02) peak = std::max(peak, std::fabs(record(t)));
  const Ground ground{record, Scale(b.fx, peak), Scale(b.fy, peak), Scale(b.fr, peak), b.enlarge[0], b.enlarge[1],
                      b.enlarge[2], b.angle};
  const double beta = b.code <= 0 ? 0.0 : 1.0 / b.code, dt = b.dt;
  const long steps = std::lround(b.end / dt);
  if (b.code == 0) {
    // The classical fourth-order Runge-Kutta method on (x, v), the ground linear within the step.
    std::vector<double> x(N, 0.0), v(N, 0.0), a(N, 0.0), k[4], xs(N), vs(N);
    auto acceleration = [&](const std::vector<double>& y, const std::vector<double>& w, const double* g,
                            std::vector<double>& out) {
      out.assign(N, 0.0);
      for (size_t i = 0; i < N; ++i) {
        double f = -(L[i] * g[0] + L[N + i] * g[1] + L[2 * N + i] * g[2]);
        for (size_t j = 0; j < N; ++j) f -= C[j * N + i] * w[j] + K[j * N + i] * y[j];
        out[i] = f / m[i];
      }
    };
    double g0[3] = {0.0, 0.0, 0.0};
    for (long s = 1; s <= steps; ++s) {
      double g1[3];
      ground.At(double(s) * dt, g1);
      const double gm[3] = {(g0[0] + g1[0]) / 2.0, (g0[1] + g1[1]) / 2.0, (g0[2] + g1[2]) / 2.0};
      acceleration(x, v, g0, k[0]);
      for (size_t i = 0; i < N; ++i) xs[i] = x[i] + dt / 2.0 * v[i], vs[i] = v[i] + dt / 2.0 * k[0][i];
      acceleration(xs, vs, gm, k[1]);
      for (size_t i = 0; i < N; ++i)
        xs[i] = x[i] + dt / 2.0 * v[i] + dt * dt / 4.0 * k[0][i], vs[i] = v[i] + dt / 2.0 * k[1][i];
      acceleration(xs, vs, gm, k[2]);
      for (size_t i = 0; i < N; ++i) xs[i] = x[i] + dt * v[i] + dt * dt / 2.0 * k[1][i], vs[i] = v[i] + dt * k[2][i];
      acceleration(xs, vs, g1, k[3]);
      for (size_t i = 0; i < N; ++i) {
        x[i] += dt * v[i] + dt * dt * (k[0][i] + k[1][i] + k[2][i]) / 6.0;
        v[i] += dt * (k[0][i] + 2.0 * k[1][i] + 2.0 * k[2][i] + k[3][i]) / 6.0;
      }
      acceleration(x, v, g1, a);
      observe(x, v, a, g1);
      std::copy(g1, g1 + 3, g0);
    }
    return;
  }
  // S = M + dt/2 C + beta dt2 K, factored once (Gauss without pivoting; it is positive definite)
  std::vector<double> S(N * N);
  for (size_t i = 0; i < N * N; ++i) S[i] = 0.5 * dt * C[i] + beta * dt * dt * K[i];
  for (size_t i = 0; i < N; ++i) S[i * N + i] += m[i];
  for (size_t c = 0; c < N; ++c)
    for (size_t r2 = c + 1; r2 < N; ++r2) {
      const double f = S[c * N + r2] / S[c * N + c];
      S[c * N + r2] = f;
      for (size_t j = c + 1; j < N; ++j) S[j * N + r2] -= f * S[j * N + c];
    }
  std::vector<double> x(N, 0.0), v(N, 0.0), a(N, 0.0), xp(N), vp(N), rhs(N), an(N);
  for (long s = 1; s <= steps; ++s) {
    double g[3];
    ground.At(double(s) * dt, g);
    for (size_t i = 0; i < N; ++i) {
      xp[i] = x[i] + dt * v[i] + dt * dt * (0.5 - beta) * a[i];
      vp[i] = v[i] + 0.5 * dt * a[i];
    }
    for (size_t i = 0; i < N; ++i) {
      double f = -(L[i] * g[0] + L[N + i] * g[1] + L[2 * N + i] * g[2]);
      for (size_t j = 0; j < N; ++j) f -= C[j * N + i] * vp[j] + K[j * N + i] * xp[j];
      rhs[i] = f;
    }
    for (size_t c = 0; c < N; ++c)
      for (size_t r2 = c + 1; r2 < N; ++r2) rhs[r2] -= S[c * N + r2] * rhs[c];
    for (size_t i = N; i-- > 0;) {
      double sum = rhs[i];
      for (size_t j = i + 1; j < N; ++j) sum -= S[j * N + i] * an[j];
      an[i] = sum / S[i * N + i];
    }
    for (size_t i = 0; i < N; ++i) {
      x[i] = xp[i] + beta * dt * dt * an[i];
      v[i] = vp[i] + 0.5 * dt * an[i];
      a[i] = an[i];
    }
    observe(x, v, a, g);
  }
}

void Lines(std::string& text, std::initializer_list<std::string> lines) {
  for (const std::string& l : lines) text += l + "\r\n";
}

std::string InputText(const Building& b) {
  const int F = int(b.floors.size());
  const size_t E = b.springs.size();
  std::string t;
  Lines(t, {"*Titl", "1,Generated " + std::to_string(b.seed), "*Unit", b.tf ? "1" : "0", "*Disp", "1,1,1,0,0,0,0,0",
            "*Flor", std::to_string(F), "*MuSS", std::to_string(E)});
  for (size_t e = 1; e <= E; ++e)
    Lines(t, {"*MuSSShSp", std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(b.springs[e - 1].springs)});
  int frames[2] = {0, 0};
  for (const Frame& f : b.frames) ++frames[f.direction - 1];
  if (!b.frames.empty()) {
    Lines(t, {"*Fram", std::to_string(frames[0]) + "," + std::to_string(frames[1]), "*FramMaEl"});
    for (const Frame& f : b.frames)
      Lines(t, {std::to_string(f.direction) + "," + std::to_string(f.line) + "," + std::to_string(f.line) + "," +
                std::to_string(F) + "," + std::to_string(F)});
    Lines(t, {"*Grid", std::to_string(b.gridX.size()) + "," + std::to_string(b.gridY.size()) + "," + std::to_string(F)});
  }
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign",
            std::to_string(b.method) + ",10,0,0," + std::to_string(b.modes), "*Damp",
            std::to_string(b.damping) + ",0", "*Resp",
            std::to_string(b.kind) + "," + std::to_string(b.code) + "," + std::to_string(b.form) + ",0,0,0,0," +
                std::to_string(b.dampingForce)});
  std::string name, height, cord, weight;
  double level = 0.0;
  for (int f = 1; f <= F; ++f) {
    const Floor& fl = b.floors[size_t(f - 1)];
    const std::string k = std::to_string(f) + "," + std::to_string(f) + ",";
    level += fl.height;
    name += k + (f == F ? std::string("RF") : std::to_string(f + 1) + "F") + "\r\n";
    height += k + std::to_string(f) + "," + Number(Round(level, 1)) + "\r\n";
    cord += k + "0,0," + Number(fl.xc) + "," + Number(fl.yc) + "\r\n";
    weight += k + Number(fl.wx) + "," + Number(fl.wy) + "," + Number(fl.inertia) + "\r\n";
  }
  t += "*FlorName\r\n" + name + "*FlorHeig\r\n" + height + "*FlorCord\r\n" + cord + "*FlorWeig\r\n" + weight;
  if (!b.frames.empty()) {
    t += "*GridLeng\r\n";
    for (int axis = 1; axis <= 2; ++axis) {
      const std::vector<double>& spacings = axis == 1 ? b.gridX : b.gridY;
      for (size_t g = 1; g <= spacings.size(); ++g)
        t += std::to_string(axis) + "," + std::to_string(g) + "," + std::to_string(g) + "," + Number(spacings[g - 1]) + "\r\n";
    }
    std::string fname, fmodl, fnode, fdata, ftype, fstif, fyild, fplas;
    for (const Frame& f : b.frames) {
      const std::string k = std::to_string(f.direction) + "," + std::to_string(f.line) + "," + std::to_string(f.line) + ",";
      fname += k + (f.direction == 1 ? "X" : "Y") + std::to_string(f.line) + "\r\n";
      fmodl += k + "0,0\r\n";
      ftype += k + "1," + std::to_string(F) + (f.rule == 0 ? std::string(",0,0") : "," + std::to_string(f.rule) + ",1") +
               "\r\n";
      if (f.rule != 0) fplas += k + "1," + std::to_string(F) + "," + Number(f.alpha) + "\r\n";
      for (int i = 1; i <= F; ++i) {
        const std::string e = k + std::to_string(i) + "," + std::to_string(i) + ",";
        fnode += e + std::to_string(i) + "\r\n";
        fdata += e + std::to_string(i) + "," + std::to_string(i == 1 ? -1 : i - 1) + "," + std::to_string(i) + ",1\r\n";
        fstif += e + Number(f.k[size_t(i - 1)]) + "\r\n";
        if (f.rule != 0) fyild += e + Number(f.fy[size_t(i - 1)]) + "\r\n";
      }
    }
    t += "*FramName\r\n" + fname + "*FramModl\r\n" + fmodl + "*FrMaData\r\n" + fnode + "*FrElData\r\n" + fdata +
         "*FrElType\r\n" + ftype + "*FrElStif\r\n" + fstif;
    if (!fyild.empty()) t += "*FrElYild\r\n" + fyild + "*FrElPlas\r\n" + fplas;
    // The nodes of frames placed off their grid lines, by points given apart from the grid.
    std::string place;
    for (const Frame& f : b.frames) {
      if (f.placement == 0) continue;
      for (int i = 1; i <= F; ++i)
        place += std::to_string(f.direction) + "," + std::to_string(f.line) + "," + std::to_string(f.line) + "," +
                 std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(f.placement) + "," + Number(f.turn) +
                 ",0,0," + Number(f.px) + "," + Number(f.py) + ",0,0," + Number(f.qx) + "," + Number(f.qy) + "\r\n";
    }
    if (!place.empty()) t += "*FrMaCord\r\n" + place;
  }
  std::string data, ecord, type, stif, enlr, yild, plas, strength;
  for (size_t e = 1; e <= E; ++e) {
    const Spring& s = b.springs[e - 1];
    const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
    // The ground is floor -1 here.
    const int lower = s.lower < 1 ? -1 : s.lower;
    const int end1 = s.code == 2 ? lower : s.storey, end2 = s.code == 2 ? s.storey : lower;
    data += k + std::to_string(s.storey) + "," + std::to_string(end1) + "," + std::to_string(end2) + "," +
            std::to_string(s.code) + "\r\n";
    ecord += k + Number(s.angle) + ",0,0," + Number(s.x) + "," + Number(s.y) + "\r\n";
    type += k + (s.rule == 0 ? std::string("0,0") : std::to_string(s.rule) + ",1") + "\r\n";
    stif += k + Number(s.k1) + "\r\n";
    enlr += k + Number(s.factor) + "\r\n";
    if (s.rule == 0) continue;
    yild += k + Number(s.fy) + "\r\n";
    plas += k + Number(s.alpha) + "\r\n";
    strength += k + Number(s.strength) + "\r\n";
  }
  t += "*MuSSData\r\n" + data + "*MuSSCord\r\n" + ecord + "*MuSSType\r\n" + type + "*MuSSStif\r\n" + stif +
       "*MuSSEnlr1\r\n" + enlr;
  if (!yild.empty()) t += "*MuSSYild\r\n" + yild + "*MuSSPlas\r\n" + plas + "*MuSSEnlr2\r\n" + strength;
  t += "*ModeDamp1\r\n";
  for (size_t k = 0; k < b.ratio.size(); ++k)
    t += std::to_string(k + 1) + "," + std::to_string(k + 1) + "," + Number(b.ratio[k]) + "\r\n";
  t += "*WaveData\r\n";
  if (b.fx != 0.0) t += "1,1,ELCENTRO,3,0.0,0.0,0.0," + Number(b.fx) + ",0.0\r\n";
  if (b.fy != 0.0) t += "1,2,ELCENTRO,3,0.0,0.0,0.0," + Number(b.fy) + ",0.0\r\n";
  if (b.fr != 0.0) t += "1,3,ELCENTRO,3,0.0,0.0,0.0," + Number(b.fr) + ",0.0\r\n";
  if (b.enlarge[0] != 1.0 || b.enlarge[1] != 1.0 || b.enlarge[2] != 1.0)
    Lines(t, {"*AcclEnlr", Number(b.enlarge[0]) + "," + Number(b.enlarge[1]) + "," + Number(b.enlarge[2])});
  if (b.angle != 0.0) Lines(t, {"*AcclAngl", Number(b.angle)});
  Lines(t, {"*WaveTime",
            "1,0.0," + Number(b.end) + "," + Number(b.dt) + ",1,0.0," + Number(b.end) + "," + Number(b.dt),
            "*CaseWave", "1,1,1"});
  return t;
}

using chaintest::Cells;

// A printed value against the hand value, to the printed digits: five significant digits in
// exponent form, half a unit of the last one, with a hair for the hand's own rounding; `scale`
// is the table's largest value, below whose 1e-9 two values count as equal.
void ExpectPrinted(const std::string& cell, double hand, double scale, const std::string& what) {
  char* end = nullptr;
  const double printed = std::strtod(cell.c_str(), &end);
  ASSERT_NE(end, cell.c_str()) << what << ": \"" << cell << "\"";
  const double unit = printed == 0.0 ? 0.0 : std::pow(10.0, std::floor(std::log10(std::fabs(printed))) - 4.0);
  EXPECT_NEAR(printed, hand, 0.5 * unit + 1e-7 * std::fabs(hand) + 1e-9 * scale) << what << ": printed " << cell;
}

// The height a spring spans, its floors' levels apart.
double Span(const Building& b, int lower, int storey) {
  double h = 0.0;
  for (int f = lower + 1; f <= storey; ++f) h += b.floors[size_t(f - 1)].height;
  return h;
}

// The name of floor f (1-based) as the input gives it.
std::string FloorName(const Building& b, size_t f) {
  return f == b.floors.size() ? std::string("RF") : std::to_string(f + 1) + "F";
}

// The tables of a CSV file by the heading of their quantity (up to its first "(") or their
// label, each its rows by label; `section` keeps to the rows under the title that begins with it.
std::map<std::string, std::map<std::string, std::vector<std::string>>> Tables(const std::string& path,
                                                                              const std::string& section) {
  std::map<std::string, std::map<std::string, std::vector<std::string>>> tables;
  bool inside = false;
  std::string heading;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    if (line.rfind("［", 0) == 0) {
      if (inside && line.rfind(section, 0) != 0) break;
      inside = line.rfind(section, 0) == 0;
      continue;
    }
    if (!inside || line.empty()) continue;
    std::vector<std::string> cells = Cells(line);
    const std::string label = cells[0];
    const bool row = label.rfind("Ｘ-", 0) == 0 || label.rfind("Ｙ-", 0) == 0 || label.rfind("θ-", 0) == 0;
    if (!row) {
      heading = label.substr(0, label.find('('));
      while (!heading.empty() && heading.back() == ' ') heading.pop_back();
      tables[heading][""] = cells;
      continue;
    }
    tables[heading][label] = cells;
  }
  return tables;
}

// The frame elements' largest responses, by quantity (up to its first "(") and row "X1-2" (the
// frame's name and the element's number).
std::map<std::string, std::map<std::string, std::string>> FrameElementTables(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> printed;
  bool inside = false;
  std::string heading;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    if (line.rfind("［", 0) == 0) {
      inside = line.rfind("［フレーム要素に関する最大応答値］", 0) == 0;
      continue;
    }
    const std::vector<std::string> cells = Cells(line);
    if (!inside || line.empty() || cells.size() < 2) continue;
    if (line.rfind("最大", 0) == 0) {
      heading = cells[0].substr(0, cells[0].find('('));
      continue;
    }
    const size_t dash = cells[0].find('-');
    EXPECT_NE(dash, std::string::npos) << line;
    if (dash == std::string::npos) continue;
    printed[heading][cells[0].substr(0, dash) + "-" + std::to_string(std::atoi(cells[0].substr(dash + 1).c_str()))] = cells[1];
  }
  return printed;
}

// Runs one building through the chain and holds what it stores and prints against the hand model.
void CheckBuilding(const Building& b) {
  SCOPED_TRACE(Describe(b));
  const size_t N = Order(b), F = b.floors.size();
  const std::vector<double> m = Masses(b), K = Stiffness(b);
  const std::vector<Link> links = Links(b);
  const Modes modes = Eigen(m, K);
  Chain chain(Chain::FromText{}, "generated", InputText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();

  ASSERT_EQ(store.periods.size(), N);
  for (size_t k = 0; k < N; ++k) {
    const double T = 2.0 * M_PI / modes.omega[k];
    EXPECT_NEAR(store.periods[k], T, 1e-6 * T) << "period of mode " << k + 1;
  }
  ASSERT_EQ(store.stiffness.size(), K.size());
  for (size_t i = 0; i < K.size(); ++i) EXPECT_NEAR(store.stiffness[i], K[i], 1e-9 * K[0]) << "K entry " << i;

  const std::vector<double> C = Damping(b, m, K, modes);
  double cmax = 0.0;
  for (double c : C) cmax = std::max(cmax, std::fabs(c));
  ASSERT_EQ(store.damping.size(), C.size());
  for (size_t i = 0; i < C.size(); ++i) EXPECT_NEAR(store.damping[i], C[i], 1e-6 * cmax) << "C entry " << i;

  // The floors' largest motions and forces, by quantity and freedom.
  enum {
    kAbsolute,
    kRelative,
    kVelocity,
    kDisplacement,
    kDampingForce,
    kRestoringForce,
    kQuantities
  };
  std::vector<std::vector<double>> most(kQuantities, std::vector<double>(N, 0.0));
  // the largest deformation of each spring of the hand model in X and in Y: the multi-shear
  // springs first, then the frames'
  std::vector<double> springMost(2 * links.size(), 0.0);
  // per step, per freedom: absolute and relative acceleration, velocity, displacement
  std::vector<std::vector<std::array<double, 4>>> history;
  // per step, per storey: the drift and the shear in X, then in Y (the springs the storey holds)
  std::vector<std::vector<std::array<double, 4>>> storeys;
  auto observe = [&](const std::vector<double>& x, const std::vector<double>& v, const std::vector<double>& a,
                     const double* g) {
    std::vector<double> fd(N, 0.0), fs(N, 0.0);
    for (size_t i = 0; i < N; ++i)
      for (size_t j = 0; j < N; ++j) {
        fd[i] += C[j * N + i] * v[j];
        fs[i] += K[j * N + i] * x[j];
      }
    history.emplace_back(N);
    for (size_t i = 0; i < N; ++i) {
      const double ground = g[i / F];
      const double values[kQuantities] = {a[i] + ground, a[i], v[i], x[i], fd[i], fs[i]};
      for (int q = 0; q < kQuantities; ++q) most[q][i] = std::max(most[q][i], std::fabs(values[q]));
      history.back()[i] = {values[0], values[1], values[2], values[3]};
    }
    for (size_t e = 0; e < links.size(); ++e)
      for (int d = 1; d <= 2; ++d) {
        if (links[e].direction != 0 && links[e].direction != d) continue;
        const std::vector<double> row = Deformation(b, links[e], d);
        double def = 0.0;
        for (size_t i = 0; i < N; ++i) def += row[i] * x[i];
        double& held = springMost[2 * e + size_t(d - 1)];
        held = std::max(held, std::fabs(def));
      }
    storeys.emplace_back(F, std::array<double, 4>{0.0, 0.0, 0.0, 0.0});
    for (size_t e = 0; e < F; ++e)
      for (size_t d = 0; d < 2; ++d) storeys.back()[e][2 * d] = x[d * F + e] - (e > 0 ? x[d * F + e - 1] : 0.0);
    for (const Link& l : links)
      for (int d = 1; d <= 2; ++d) {
        if (l.direction != 0 && l.direction != d) continue;
        const std::vector<double> row = Deformation(b, l, d);
        double def = 0.0;
        for (size_t i = 0; i < N; ++i) def += row[i] * x[i];
        std::array<double, 4>& storey = storeys.back()[size_t(l.storey - 1)];
        if (l.angle == 0.0) {
          storey[2 * size_t(d - 1) + 1] += l.k * def;
          continue;
        }
        // a turned frame's force along its own axis, in X and in Y
        const double c = std::cos(l.angle), sn = std::sin(l.angle);
        storey[1] += l.k * def * (d == 1 ? c : -sn);
        storey[3] += l.k * def * (d == 1 ? sn : c);
      }
  };
  if (b.kind == 1 && b.modes > 0 && size_t(b.modes) < N) {
    // Modal superposition over the first modes only: each mode an oscillator of unit mass,
    // loaded by its participation in each direction, and the floors' motion summed from them.
    const size_t used = size_t(b.modes);
    std::vector<double> one(N, 1.0), Cm(N * N, 0.0), Km(N * N, 0.0), Lm(3 * N, 0.0);
    for (size_t k = 0; k < used; ++k) {
      Km[k * N + k] = modes.omega[k] * modes.omega[k];
      for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j) Cm[k * N + k] += modes.phi[k * N + i] * C[j * N + i] * modes.phi[k * N + j];
      for (size_t i = 0; i < N; ++i) Lm[(i / F) * N + k] += modes.phi[k * N + i] * m[i];
    }
    Integrate(b, one, Cm, Km, Lm,
              [&](const std::vector<double>& q, const std::vector<double>& qv, const std::vector<double>& qa,
                  const double* g) {
                std::vector<double> x(N, 0.0), v(N, 0.0), a(N, 0.0);
                for (size_t k = 0; k < used; ++k)
                  for (size_t i = 0; i < N; ++i) {
                    x[i] += modes.phi[k * N + i] * q[k];
                    v[i] += modes.phi[k * N + i] * qv[k];
                    a[i] += modes.phi[k * N + i] * qa[k];
                  }
                observe(x, v, a, g);
              });
  } else {
    std::vector<double> L(3 * N, 0.0);
    for (size_t i = 0; i < N; ++i) L[(i / F) * N + i] = m[i];
    Integrate(b, m, C, K, L, observe);
  }
  const std::vector<double>& peak = most[kDisplacement];
  ASSERT_EQ(store.maxDisplacement.size(), N);
  double largest[3] = {0.0, 0.0, 0.0};
  for (size_t i = 0; i < N; ++i) largest[i / F] = std::max(largest[i / F], peak[i]);
  for (size_t i = 0; i < N; ++i)
    EXPECT_NEAR(store.maxDisplacement[i], peak[i], 1e-6 * largest[i / F] + 1e-12) << "largest of freedom " << i + 1;

  // What the export prints.
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  const char* marks[3] = {"Ｘ-", "Ｙ-", "θ-"};
  {
    SCOPED_TRACE("固有.csv");
    auto eigen = Tables(chain.data + "/固有.csv", "［上部構造の固有値解析結果］");
    std::vector<double> participation[3];
    for (size_t k = 0; k < N; ++k)
      for (int g = 0; g < 3; ++g) {
        double sum = 0.0;
        for (size_t f = 0; f < F; ++f) sum += m[g * F + f] * modes.phi[k * N + g * F + f];
        participation[g].push_back(sum);
      }
    // The sign of each printed mode against the hand's: by its largest component.
    std::vector<double> sign(N, 1.0);
    const auto& vectors = eigen["固有ベクトル"];
    for (size_t k = 0; k < N; ++k) {
      size_t at = 0;
      for (size_t i = 0; i < N; ++i)
        if (std::fabs(modes.phi[k * N + i]) * std::sqrt(m[i]) > std::fabs(modes.phi[k * N + at]) * std::sqrt(m[at])) at = i;
      const std::string label = marks[at / F] + FloorName(b, at % F + 1);
      ASSERT_TRUE(vectors.count(label)) << label;
      ASSERT_GT(vectors.at(label).size(), k + 1);
      sign[k] = std::strtod(vectors.at(label)[k + 1].c_str(), nullptr) < 0.0 ? -1.0 : 1.0;
      if (modes.phi[k * N + at] < 0.0) sign[k] = -sign[k];
    }
    std::map<std::string, std::vector<std::string>> results;
    for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(chain.data + "/固有.csv"))) {
      const std::vector<std::string> c = Cells(line);
      if (!results.count(c[0])) results[c[0]] = c;
    }
    double largestBeta[3] = {0.0, 0.0, 0.0};
    for (int g = 0; g < 3; ++g)
      for (double p : participation[g]) largestBeta[g] = std::max(largestBeta[g], std::fabs(p));
    const char* betaRows[3] = {"刺激係数(Ｘ)", "刺激係数(Ｙ)", "刺激係数(θ)"};
    for (size_t k = 0; k < N; ++k) {
      const std::string mode = "mode " + std::to_string(k + 1);
      ASSERT_GT(results["固有周期(sec)"].size(), k + 1);
      ExpectPrinted(results["固有周期(sec)"][k + 1], 2.0 * M_PI / modes.omega[k], 0.0, "period, " + mode);
      for (int g = 0; g < 3; ++g) {
        ASSERT_GT(results[betaRows[g]].size(), k + 1);
        ExpectPrinted(results[betaRows[g]][k + 1], sign[k] * participation[g][k], largestBeta[g],
                      std::string(betaRows[g]) + ", " + mode);
      }
      // The modal ratio: each type's own.
      const double w = modes.omega[k], w1 = modes.omega[0];
      double h = b.ratio[k];
      if (b.damping == 1) h = b.ratio[0] * w1 / w;
      if (b.damping == 2) h = b.ratio[0] * w / w1;
      if (b.damping == 3) {
        const double w2 = modes.omega[1] == w1 ? w1 + 1e-10 : modes.omega[1], h1 = b.ratio[0], h2 = b.ratio[1];
        const double beta = 2.0 * (h2 * w2 - h1 * w1) / (w2 * w2 - w1 * w1);
        const double alpha = 2.0 * w1 * w2 * (h1 * w2 - h2 * w1) / (w2 * w2 - w1 * w1);
        h = beta * w / 2.0 + alpha / (2.0 * w);
      }
      ASSERT_GT(results["減衰定数"].size(), k + 1);
      ExpectPrinted(results["減衰定数"][k + 1], h, 0.0, "damping ratio, " + mode);
      for (size_t i = 0; i < N; ++i) {
        const std::string label = marks[i / F] + FloorName(b, i % F + 1);
        ASSERT_GT(vectors.at(label).size(), k + 1) << label;
        // a component that rounding leaves of nothing, against the mode's largest
        double scale = 0.0;
        for (size_t j = 0; j < N; ++j) scale = std::max(scale, std::fabs(modes.phi[k * N + j]));
        ExpectPrinted(vectors.at(label)[k + 1], sign[k] * modes.phi[k * N + i], scale, "vector " + label + ", " + mode);
        const auto& functions = eigen["刺激関数"];
        ASSERT_TRUE(functions.count(label));
        ExpectPrinted(functions.at(label)[k + 1], (participation[0][k] + participation[1][k]) * modes.phi[k * N + i],
                      scale * (largestBeta[0] + largestBeta[1]), "function " + label + ", " + mode);
      }
    }
  }
  {
    SCOPED_TRACE("応答 1.csv, centres");
    auto centres = Tables(chain.data + "/応答 1.csv", "［重心（剛床・基礎部）に関する最大応答値］");
    const char* quantities[kQuantities] = {"最大絶対加速度", "最大相対加速度", "最大速度",
                                           "最大変位", "最大減衰力", "最大復元力"};
    for (int q = 0; q < kQuantities; ++q) {
      ASSERT_TRUE(centres.count(quantities[q])) << quantities[q];
      const auto& rows = centres.at(quantities[q]);
      for (size_t i = 0; i < N; ++i) {
        const std::string label = marks[i / F] + FloorName(b, i % F + 1);
        ASSERT_TRUE(rows.count(label)) << quantities[q] << " " << label;
        ASSERT_GE(rows.at(label).size(), 3u);
        double scale = 0.0;
        for (size_t j = 0; j < N; ++j)
          if (j / F == i / F) scale = std::max(scale, most[q][j]);
        ExpectPrinted(rows.at(label)[1], most[q][i], scale, std::string(quantities[q]) + " " + label);
      }
    }
  }
  {
    SCOPED_TRACE("応答 1.csv, multi-shear springs");
    auto springs = Tables(chain.data + "/応答 1.csv", "［剛床間MSS要素に関する最大応答値］");
    // Rows "Ｘ-FM  e" and "Ｙ-FM  e": the element by the number its label ends with.
    const char* quantities[3] = {"最大層間変位", "最大せん断力", "最大層間変形角"};
    for (int q = 0; q < 3; ++q) {
      ASSERT_TRUE(springs.count(quantities[q])) << quantities[q];
      std::vector<double> hand(2 * b.springs.size());
      for (size_t e = 0; e < b.springs.size(); ++e)
        for (size_t d = 0; d < 2; ++d) {
          const Spring& sp = b.springs[e];
          const double deformation = springMost[2 * e + d];
          hand[2 * e + d] = q == 0   ? deformation
                            : q == 1 ? sp.k1 * sp.factor * deformation
                                     : deformation / Span(b, sp.lower, sp.storey);
        }
      const double scale = *std::max_element(hand.begin(), hand.end());
      size_t seen = 0;
      for (const auto& [label, cells] : springs.at(quantities[q])) {
        if (label.empty()) continue;
        const size_t d = label.rfind("Ｙ-", 0) == 0 ? 1 : 0;
        const size_t e = size_t(std::atoi(label.substr(label.find_last_of(' ') + 1).c_str()));
        ASSERT_TRUE(e >= 1 && e <= b.springs.size()) << label;
        ASSERT_GE(cells.size(), 3u);
        ExpectPrinted(cells[1], hand[2 * (e - 1) + d], scale, std::string(quantities[q]) + " " + label);
        ++seen;
      }
      EXPECT_EQ(seen, 2 * b.springs.size()) << quantities[q];
    }
  }
  {
    // The floors' histories: for each floor a row per step of X, Y and rotation, each as absolute
    // and relative acceleration, velocity and displacement; every step is an output step.
    SCOPED_TRACE("History(1)");
    for (size_t f = 0; f < F; ++f) {
      char file[32];
      std::snprintf(file, sizeof file, "Fl-%02d.csv", int(f + 1));
      const std::vector<std::vector<double>> rows = chaintest::HistoryRows(chain.data + "/History(1)/" + file, 1);
      ASSERT_EQ(rows.size(), history.size() + 1) << file;
      for (size_t g = 0; g < 3; ++g)
        for (size_t q = 0; q < 4; ++q) {
          const size_t i = g * F + f;
          double scale = 0.0;
          for (const auto& step : history) scale = std::max(scale, std::fabs(step[i][q]));
          // the worst step against its printed digits
          double worst = 0.0, printed = 0.0, hand = 0.0;
          size_t at = 0;
          for (size_t t = 0; t < history.size(); ++t) {
            ASSERT_EQ(rows[t + 1].size(), 14u) << file;
            // the history files keep 32-bit values and nothing below 1e-10
            const double p = rows[t + 1][2 + 4 * g + q], h = std::fabs(history[t][i][q]) < 1e-10 ? 0.0 : history[t][i][q];
            const double unit = p == 0.0 ? 0.0 : std::pow(10.0, std::floor(std::log10(std::fabs(p))) - 4.0);
            const double over = std::fabs(p - h) - (0.5 * unit + 1e-7 * std::fabs(h) + 1e-9 * scale);
            if (over > worst) worst = over, printed = p, hand = h, at = t + 1;
          }
          EXPECT_EQ(worst, 0.0) << file << " column " << 3 + 4 * g + q << " at step " << at << ": printed " << printed
                                << ", by hand " << hand;
        }
    }
  }
  if (!b.frames.empty()) {
    // The frames' springs, rows "X1- 2" (the frame's name and the element's number): the largest
    // drift, shear and drift angle.
    SCOPED_TRACE("応答 1.csv, frame elements");
    std::map<std::string, std::map<std::string, std::string>> printed = FrameElementTables(chain.data + "/応答 1.csv");
    const char* quantities[3] = {"最大層間変位", "最大せん断力", "最大層間変形角"};
    for (int q = 0; q < 3; ++q) {
      std::map<std::string, double> hand;
      double scale = 0.0;
      size_t l = b.springs.size();
      for (const Frame& f : b.frames)
        for (size_t i = 0; i < f.k.size(); ++i, ++l) {
          const double deformation = springMost[2 * l + size_t(f.direction - 1)];
          const double value = q == 0   ? deformation
                               : q == 1 ? f.k[i] * deformation
                                        : deformation / Span(b, links[l].lower, links[l].storey);
          hand[(f.direction == 1 ? "X" : "Y") + std::to_string(f.line) + "-" + std::to_string(i + 1)] = value;
          scale = std::max(scale, value);
        }
      ASSERT_EQ(printed[quantities[q]].size(), hand.size()) << quantities[q];
      for (const auto& [row, value] : hand) {
        ASSERT_TRUE(printed[quantities[q]].count(row)) << quantities[q] << " " << row;
        ExpectPrinted(printed[quantities[q]][row], value, scale, std::string(quantities[q]) + " " + row);
      }
    }
  }
  {
    // The storeys: the largest drift, shear, overturning moment (the shears of the storey and of
    // those above it, each times its storey's height, at one step), shear coefficient (over the
    // weight above) and drift angle; and each storey's drift and shear at every step.
    SCOPED_TRACE("応答 1.csv, storeys");
    auto tables = Tables(chain.data + "/応答 1.csv", "［重心間（剛床間・基礎部）に関する最大応答値］");
    std::vector<double> heights;
    double below = 0.0;
    for (const Floor& fl : b.floors) {
      const double level = Round(below + fl.height, 1);
      heights.push_back(Round(level - Round(below, 1), 6));
      below += fl.height;
    }
    const char* quantities[5] = {"最大変位", "最大せん断力", "最大転倒モーメント", "最大せん断力係数", "最大層間変形角"};
    for (size_t d = 0; d < 2; ++d) {
      // hand[q][e]
      std::vector<std::vector<double>> hand(5, std::vector<double>(F, 0.0));
      for (const auto& step : storeys)
        for (size_t e = 0; e < F; ++e) {
          double moment = 0.0;
          for (size_t j = e; j < F; ++j) moment += step[j][2 * d + 1] * heights[j];
          hand[0][e] = std::max(hand[0][e], std::fabs(step[e][2 * d]));
          hand[1][e] = std::max(hand[1][e], std::fabs(step[e][2 * d + 1]));
          hand[2][e] = std::max(hand[2][e], std::fabs(moment));
        }
      for (size_t e = 0; e < F; ++e) {
        double carried = 0.0;
        for (size_t f = e; f < F; ++f) carried += d == 0 ? b.floors[f].wx : b.floors[f].wy;
        hand[3][e] = hand[1][e] / carried;
        hand[4][e] = hand[0][e] / heights[e];
      }
      for (int q = 0; q < 5; ++q) {
        ASSERT_TRUE(tables.count(quantities[q])) << quantities[q];
        const double scale = *std::max_element(hand[size_t(q)].begin(), hand[size_t(q)].end());
        size_t seen = 0;
        for (const auto& [label, cells] : tables.at(quantities[q])) {
          if (label.rfind(marks[d], 0) != 0) continue;
          const size_t e = size_t(std::atoi(label.substr(std::string(marks[d]).size()).c_str()));
          ASSERT_TRUE(e >= 1 && e <= F) << label;
          ASSERT_GE(cells.size(), 3u);
          ExpectPrinted(cells[1], hand[size_t(q)][e - 1], scale, std::string(quantities[q]) + " " + label);
          ++seen;
        }
        EXPECT_EQ(seen, F) << quantities[q] << " " << marks[d];
      }
    }
    for (size_t e = 0; e < F; ++e) {
      char file[32];
      std::snprintf(file, sizeof file, "Fe-%02d.csv", int(e + 1));
      const std::vector<std::vector<double>> rows = chaintest::HistoryRows(chain.data + "/History(1)/" + file, 1);
      ASSERT_EQ(rows.size(), storeys.size() + 1) << file;
      // X drift, shear; Y drift, shear
      const size_t columns[4] = {2, 3, 5, 6};
      for (size_t c = 0; c < 4; ++c) {
        double scale = 0.0;
        for (const auto& step : storeys) scale = std::max(scale, std::fabs(step[e][c]));
        double worst = 0.0, printed = 0.0, hand = 0.0;
        size_t at = 0;
        for (size_t t = 0; t < storeys.size(); ++t) {
          ASSERT_GT(rows[t + 1].size(), columns[c]) << file;
          const double p = rows[t + 1][columns[c]], h = std::fabs(storeys[t][e][c]) < 1e-10 ? 0.0 : storeys[t][e][c];
          const double unit = p == 0.0 ? 0.0 : std::pow(10.0, std::floor(std::log10(std::fabs(p))) - 4.0);
          const double over = std::fabs(p - h) - (0.5 * unit + 1e-7 * std::fabs(h) + 1e-9 * scale);
          if (over > worst) worst = over, printed = p, hand = h, at = t + 1;
        }
        EXPECT_EQ(worst, 0.0) << file << " column " << columns[c] + 1 << " at step " << at << ": printed " << printed
                              << ", by hand " << hand;
      }
    }
  }
}

// Yielding storeys: a shear frame in X of one member a storey, each on the standard rule
// (kinematic bilinear), the origin-oriented or the peak-oriented rule on a bilinear skeleton, of
// stiffness, yield
// force and second slope of its own, under the record in X.
struct YieldingStorey {
  int rule;  // 1 standard, 2 origin-oriented, 3 peak-oriented
  double k, fy, alpha, weight, height;
};

// A second spring of a storey beside its member, on a rule of its own: a member of the same frame
// over the same storey, or a multi-shear-spring element of `springs` shear springs at steps of
// pi / springs from X, each taking the element's stiffness over the sum of sin2 of the angles and
// its yield force over the sum of sin, on the element's rule.
struct YieldingExtra {
  int storey;  // 1-based
  bool mss;
  int rule;
  double k, fy, alpha;
  int springs;
};

struct YieldingBuilding {
  uint32_t seed = 0;
  bool tf = false;
  std::vector<YieldingStorey> storeys;
  int damping = 2;
  std::vector<double> ratio;
  int code = 4, form = 0;
  double fx = 1.0;
  std::vector<YieldingExtra> extras;
  // The floors moving in Y as well, every storey with a multi-shear spring, under the record in Y
  // too, both turned by `angle`.
  bool plan = false;
  double fy = 0.0, angle = 0.0;
  size_t Directions() const { return plan ? 2 : 1; }
  size_t Members() const {
    size_t n = storeys.size();
    for (const YieldingExtra& e : extras) n += !e.mss;
    return n;
  }
};

YieldingBuilding GenerateYielding(uint32_t seed) {
  Draw r(seed * 7919u + 13u);
  YieldingBuilding b;
  b.seed = seed;
  b.tf = r.Int(0, 1) == 1;
  const int n = r.Int(1, 4);
  for (int i = 0; i < n; ++i)
    b.storeys.push_back({r.Int(1, 3), 0.0, 0.0, Round(r.Real(0.05, 0.3), 3), Round(r.Real(400.0, 1500.0), 1),
                         Round(r.Real(280.0, 480.0), 1)});
  for (int i = n; i-- > 0;) {
    double above = 0.0;
    for (int j = i; j < n; ++j) above += b.storeys[size_t(j)].weight;
    // about 0.35 s a storey's own period, yielding at a tenth to a fifth of the weight above
    b.storeys[size_t(i)].k = Round(above * r.Real(0.6, 1.4), 1);
    b.storeys[size_t(i)].fy = Round(above * r.Real(0.08, 0.18), 1);
  }
  // Rayleigh by two modes wants two.
  static const int kDamping[] = {2, 11, 3};
  b.damping = kDamping[r.Int(0, n > 1 ? 2 : 1)];
  for (int i = 0; i < n; ++i) b.ratio.push_back(Round(r.Real(0.01, 0.05), 3));
  if (b.damping == 3 && n > 1 && b.ratio[1] < b.ratio[0]) std::swap(b.ratio[0], b.ratio[1]);
  b.code = r.Int(0, 1) == 0 ? 4 : 6;
  b.form = r.Int(0, 1);
  b.fx = Round(r.Real(0.6, 1.3), 2);
  for (int i = 1; i <= n; ++i) {
    const int extra = r.Int(0, 2);  // none, a member beside, a multi-shear spring
    if (extra == 0) continue;
    double above = 0.0;
    for (int j = i; j <= n; ++j) above += b.storeys[size_t(j - 1)].weight;
    b.extras.push_back({i, extra == 2, r.Int(1, 3), Round(above * r.Real(0.3, 0.8), 1),
                        Round(above * r.Real(0.05, 0.12), 1), Round(r.Real(0.05, 0.3), 3), r.Int(2, 8)});
  }
  b.plan = r.Int(0, 2) == 0;
  if (b.plan) {
    for (int i = 1; i <= n; ++i) {
      if (std::any_of(b.extras.begin(), b.extras.end(), [&](const YieldingExtra& x) { return x.storey == i && x.mss; }))
        continue;
      double above = 0.0;
      for (int j = i; j <= n; ++j) above += b.storeys[size_t(j - 1)].weight;
      b.extras.push_back({i, true, r.Int(1, 3), Round(above * r.Real(0.6, 1.4), 1), Round(above * r.Real(0.08, 0.18), 1),
                          Round(r.Real(0.05, 0.3), 3), r.Int(2, 8)});
    }
    // the modes in Y have ratios of their own
    for (int i = 0; i < n; ++i) b.ratio.push_back(Round(r.Real(0.01, 0.05), 3));
    b.fy = Round(r.Real(0.6, 1.3), 2);
    static const double kAngles[] = {0.0, 30.0, -45.0, 120.0};
    b.angle = kAngles[r.Int(0, 3)];
    // not so far turned that the records all but cancel in X, where the members are
    const double c = std::cos(b.angle * M_PI / 180.0), s = std::sin(b.angle * M_PI / 180.0);
    if (std::fabs(c * b.fx + s * b.fy) < 0.5 * b.fx) b.angle = 0.0;
  }
  return b;
}

// The standard rule is chaintest::BilinearSpring; the origin-oriented rule on a bilinear skeleton
// runs on the line through the origin and the farthest point reached on the skeleton (either
// side, mirrored), and on the skeleton beyond it.
struct OriginSpring {
  double k = 0.0, fy = 0.0, alpha = 0.0, reached = 0.0;
  double Skeleton(double x, double& tangent) const {
    const double e = std::fabs(x), d1 = fy / k;
    tangent = e <= d1 ? k : alpha * k;
    const double f = e <= d1 ? k * e : fy + alpha * k * (e - d1);
    return x < 0.0 ? -f : f;
  }
  double Force(double x, double& tangent) {
    if (std::fabs(x) >= reached) {
      reached = std::fabs(x);
      return Skeleton(x, tangent);
    }
    double t = 0.0;
    tangent = Skeleton(reached, t) / reached;
    return tangent * x;
  }
};

// The peak-oriented rule on a bilinear skeleton runs on the line between the farthest points
// reached on either side (at least the yield points), and on the skeleton beyond them.
struct PeakSpring {
  OriginSpring skeleton;
  double high = 0.0, low = 0.0;  // farthest deformations reached (0: the yield point)
  double Force(double x, double& tangent) {
    const double d1 = skeleton.fy / skeleton.k, up = std::max(high, d1), down = std::min(low, -d1);
    if (x >= up || x <= down) {
      (x >= up ? high : low) = x;
      return skeleton.Skeleton(x, tangent);
    }
    double t = 0.0;
    const double fu = skeleton.Skeleton(up, t), fd = skeleton.Skeleton(down, t);
    tangent = (fu - fd) / (up - down);
    return fd + tangent * (x - down);
  }
};

// A spring on one of the three rules with a bilinear skeleton.
struct RuleSpring {
  int rule = 1;
  chaintest::BilinearSpring standard;
  OriginSpring origin;
  PeakSpring peak;
  RuleSpring(int r, double k, double fy, double alpha)
      : rule(r), standard{k, fy, alpha}, origin{k, fy, alpha}, peak{{k, fy, alpha}} {}
  double Force(double x, double& tangent) {
    return rule == 1 ? standard.Force(x, tangent) : rule == 2 ? origin.Force(x, tangent)
                                                              : peak.Force(x, tangent);
  }
};

// The springs of a storey as the hand integrates them: each deformed by c times the storey's
// drift in X and s times that in Y, and adding c and s times its force to the storey's shears in
// X and Y; `extra` names the extra it belongs to (-1: the storey's own member).
struct StoreyPart {
  RuleSpring spring;
  double c, s;
  int extra;
};

std::vector<std::vector<StoreyPart>> StoreyParts(const YieldingBuilding& b) {
  std::vector<std::vector<StoreyPart>> parts(b.storeys.size());
  for (size_t i = 0; i < b.storeys.size(); ++i) {
    const YieldingStorey& s = b.storeys[i];
    parts[i].push_back({RuleSpring(s.rule, s.k, s.fy, s.alpha), 1.0, 0.0, -1});
  }
  for (size_t x = 0; x < b.extras.size(); ++x) {
    const YieldingExtra& e = b.extras[x];
    std::vector<StoreyPart>& p = parts[size_t(e.storey - 1)];
    if (!e.mss) {
      p.push_back({RuleSpring(e.rule, e.k, e.fy, e.alpha), 1.0, 0.0, int(x)});
      continue;
    }
    double S1 = 0.0, S2 = 0.0;
    for (int j = 0; j < e.springs; ++j) {
      S1 += std::pow(std::sin(j * M_PI / e.springs), 2);
      S2 += std::sin(j * M_PI / e.springs);
    }
    for (int j = 0; j < e.springs; ++j) {
      double c = std::cos(j * M_PI / e.springs), s = std::sin(j * M_PI / e.springs);
      if (std::fabs(c) <= 1e-15) c = 0.0;
      if (std::fabs(s) <= 1e-15) s = 0.0;
      p.push_back({RuleSpring(e.rule, e.k / S1, e.fy / S2, e.alpha), c, s, int(x)});
    }
  }
  return parts;
}

// The storey's stiffness before anything yields: in X, across, in Y.
std::array<double, 3> StoreyStiffness(const std::vector<StoreyPart>& parts) {
  std::array<double, 3> k{0.0, 0.0, 0.0};
  for (const StoreyPart& p : parts) {
    k[0] += p.spring.standard.k * p.c * p.c;
    k[1] += p.spring.standard.k * p.c * p.s;
    k[2] += p.spring.standard.k * p.s * p.s;
  }
  return k;
}

// The storeys' stiffness matrix over the floors in X (and Y), column-major.
std::vector<double> YieldingStiffness(const YieldingBuilding& b) {
  const size_t n = b.storeys.size(), D = b.Directions(), N = n * D;
  std::vector<double> K(N * N, 0.0);
  const std::vector<std::vector<StoreyPart>> parts = StoreyParts(b);
  for (size_t i = 0; i < n; ++i) {
    const std::array<double, 3> k = StoreyStiffness(parts[i]);
    for (size_t d = 0; d < D; ++d)
      for (size_t e = 0; e < D; ++e) {
        const double kde = k[d + e];
        const size_t r = d * n + i, c = e * n + i;
        K[c * N + r] += kde;
        if (i > 0) {
          K[(c - 1) * N + r - 1] += kde;
          K[(c - 1) * N + r] -= kde;
          K[c * N + r - 1] -= kde;
        }
      }
  }
  return K;
}

// The storeys' drifts and forces at every step of dt by Newmark's average acceleration with
// Newton iterations, `sub` steps to each, from rest under the record in X.
struct YieldingHistory {
  // per storey in X (then in Y), per step; force: the storey's own member's, per storey
  std::vector<std::vector<double>> drift, force;
  std::vector<std::vector<double>> shear;  // per storey in X (then in Y), per step: all its springs'
  std::vector<std::vector<double>> extra;  // per extra, per step: its force in X
};

YieldingHistory YieldingDrifts(const YieldingBuilding& b, const std::vector<double>& C, double dt, double end,
                               int sub) {
  const size_t n = b.storeys.size(), D = b.Directions(), N = n * D;
  std::vector<double> m;
  for (size_t d = 0; d < D; ++d)
    for (const YieldingStorey& s : b.storeys) m.push_back(s.weight * kMassFactor);
  std::vector<std::vector<StoreyPart>> parts = StoreyParts(b);
  const chaintest::ElCentro record;
  double peak = 0.0;
  for (double t = 0.0; t <= 60.0; t += 0.02) peak = std::max(peak, std::fabs(record(t)));
  const Ground ground{record, Scale(b.fx, peak), Scale(b.fy, peak), 0.0, 1.0, 1.0, 1.0, b.angle};
  const double h = dt / sub;
  // Restoring forces at the floors and the tangent matrix of the floors' motions u (X, then Y);
  // `move` keeps the springs' new states.
  std::vector<double> storeyForce(n, 0.0), storeyShear(N, 0.0), extraForce(b.extras.size(), 0.0);
  auto restoring = [&](const std::vector<double>& u, std::vector<double>& f, std::vector<double>& T, bool move) {
    f.assign(N, 0.0);
    T.assign(N * N, 0.0);
    if (move) std::fill(extraForce.begin(), extraForce.end(), 0.0);
    for (size_t i = 0; i < n; ++i) {
      double drift[2] = {0.0, 0.0}, q[2] = {0.0, 0.0}, t[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
      for (size_t d = 0; d < D; ++d) drift[d] = u[d * n + i] - (i > 0 ? u[d * n + i - 1] : 0.0);
      for (StoreyPart& p : parts[i]) {
        RuleSpring tried = p.spring;
        double tp = 0.0;
        const double fp = tried.Force(p.c * drift[0] + p.s * drift[1], tp), cs[2] = {p.c, p.s};
        for (size_t d = 0; d < 2; ++d) {
          q[d] += cs[d] * fp;
          for (size_t e = 0; e < 2; ++e) t[d][e] += cs[d] * cs[e] * tp;
        }
        if (!move) continue;
        p.spring = tried;
        if (p.extra < 0) storeyForce[i] = p.c * fp;
        else extraForce[size_t(p.extra)] += p.c * fp;
      }
      for (size_t d = 0; d < D; ++d) {
        const size_t r = d * n + i;
        if (move) storeyShear[r] = q[d];
        f[r] += q[d];
        if (i > 0) f[r - 1] -= q[d];
        for (size_t e = 0; e < D; ++e) {
          const size_t c = e * n + i;
          T[c * N + r] += t[d][e];
          if (i > 0) {
            T[(c - 1) * N + r - 1] += t[d][e];
            T[(c - 1) * N + r] -= t[d][e];
            T[c * N + r - 1] -= t[d][e];
          }
        }
      }
    }
  };
  std::vector<double> u(N, 0.0), v(N, 0.0), a(N, 0.0), x(N), f, T, rhs(N), du(N);
  YieldingHistory history{std::vector<std::vector<double>>(N, std::vector<double>{0.0}),
                          std::vector<std::vector<double>>(n, std::vector<double>{0.0}),
                          std::vector<std::vector<double>>(N, std::vector<double>{0.0}),
                          std::vector<std::vector<double>>(b.extras.size(), std::vector<double>{0.0})};
  const long steps = std::lround(end / h);
  for (long s = 1; s <= steps; ++s) {
    double g[3];
    ground.At(double(s) * h, g);
    for (size_t i = 0; i < N; ++i) x[i] = u[i] + h * v[i] + h * h / 4.0 * a[i];
    for (int iteration = 0; iteration < 60; ++iteration) {
      restoring(x, f, T, false);
      double worst = 0.0;
      for (size_t i = 0; i < N; ++i) {
        const double an = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
        double r = m[i] * (an + g[i / n]) + f[i];
        for (size_t j = 0; j < N; ++j) {
          const double vn = v[j] + h / 2.0 * (a[j] + (x[j] - u[j] - h * v[j] - h * h / 4.0 * a[j]) * 4.0 / (h * h));
          r += C[j * N + i] * vn;
        }
        rhs[i] = -r;
        worst = std::max(worst, std::fabs(r));
        for (size_t j = 0; j < N; ++j) T[j * N + i] += 2.0 / h * C[j * N + i];
        T[i * N + i] += 4.0 * m[i] / (h * h);
      }
      if (worst <= 1e-10 * b.storeys[0].fy) break;
      // T du = rhs (Gauss, the tangent of the step is positive definite)
      for (size_t c = 0; c < N; ++c)
        for (size_t r2 = c + 1; r2 < N; ++r2) {
          const double q = T[c * N + r2] / T[c * N + c];
          for (size_t j = c; j < N; ++j) T[j * N + r2] -= q * T[j * N + c];
          rhs[r2] -= q * rhs[c];
        }
      for (size_t i = N; i-- > 0;) {
        double sum = rhs[i];
        for (size_t j = i + 1; j < N; ++j) sum -= T[j * N + i] * du[j];
        du[i] = sum / T[i * N + i];
      }
      for (size_t i = 0; i < N; ++i) x[i] += du[i];
    }
    restoring(x, f, T, true);
    for (size_t i = 0; i < N; ++i) {
      const double an = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
      v[i] += h / 2.0 * (a[i] + an);
      u[i] = x[i];
      a[i] = an;
    }
    if (s % sub != 0) continue;
    for (size_t i = 0; i < N; ++i) {
      history.drift[i].push_back(u[i] - (i % n > 0 ? u[i - 1] : 0.0));
      history.shear[i].push_back(storeyShear[i]);
    }
    for (size_t i = 0; i < n; ++i) history.force[i].push_back(storeyForce[i]);
    for (size_t e = 0; e < b.extras.size(); ++e) history.extra[e].push_back(extraForce[e]);
  }
  return history;
}

std::string YieldingText(const YieldingBuilding& b, double dt, double end) {
  const int n = int(b.storeys.size());
  std::string t = "C Generated yielding storeys, seed " + std::to_string(b.seed) + "\r\n" +
                  chaintest::StoreyControlText("Generated yielding", n, b.tf);
  // The members beside the storeys' own in the same frame, and the multi-shear springs.
  const std::string members = std::to_string(b.Members());
  t = testsupport::ReplaceAll(t, "*FramMaEl\r\n1,1,1," + std::to_string(n) + "," + std::to_string(n) + "\r\n",
                              "*FramMaEl\r\n1,1,1," + std::to_string(n) + "," + members + "\r\n");
  std::string mss, mssData, mssCord, mssType, mssStif, mssYild, mssPlas, extraData, extraType, extraStif, extraYild,
      extraPlas;
  int mssCount = 0, member = n;
  for (const YieldingExtra& x : b.extras) {
    const std::string storey = std::to_string(x.storey), lower = std::to_string(x.storey == 1 ? -1 : x.storey - 1);
    if (x.mss) {
      ++mssCount;
      const std::string k = std::to_string(mssCount) + "," + std::to_string(mssCount) + ",";
      mss += k + std::to_string(x.springs) + "\r\n";
      mssData += k + storey + "," + lower + "," + storey + ",2\r\n";
      mssCord += k + "0.0,0,0,0.0,0.0\r\n";
      mssType += k + std::to_string(x.rule) + ",1\r\n";
      mssStif += k + Number(x.k) + "\r\n";
      mssYild += k + Number(x.fy) + "\r\n";
      mssPlas += k + Number(x.alpha) + "\r\n";
      continue;
    }
    ++member;
    const std::string e = "1,1,1," + std::to_string(member) + "," + std::to_string(member);
    extraData += e + "," + storey + "," + lower + "," + storey + ",1\r\n";
    extraType += e + "," + std::to_string(x.rule) + ",1\r\n";
    extraStif += e + "," + Number(x.k) + "\r\n";
    extraYild += e + "," + Number(x.fy) + "\r\n";
    extraPlas += e + "," + Number(x.alpha) + "\r\n";
  }
  if (mssCount > 0) t += "*MuSS\r\n" + std::to_string(mssCount) + "\r\n*MuSSShSp\r\n" + mss;
  Lines(t, {"*Damp", std::to_string(b.damping) + ",0", "*Resp",
            "3," + std::to_string(b.code) + "," + std::to_string(b.form) + ",0,0,0,0,0", "*Modl", "0,0,0,0,0"});
  // The frame of chain_run.h with each floor's own weight and height.
  std::string frame = chaintest::StoreyFrameText(n, "1.0");
  std::string weights, heights;
  double level = 0.0;
  for (int i = 1; i <= n; ++i) {
    const YieldingStorey& s = b.storeys[size_t(i - 1)];
    const std::string f = std::to_string(i);
    weights += f + "," + f + "," + Number(s.weight) + "," + Number(s.weight) + ",0.0\r\n";
    level = Round(level + s.height, 1);
    const std::string standard = f + "," + f + "," + f + "," + Number(350.0 * i) + "\r\n";
    frame = testsupport::ReplaceAll(frame, standard, f + "," + f + "," + f + "," + Number(level) + "\r\n");
  }
  frame = testsupport::ReplaceAll(frame, "1," + std::to_string(n) + ",1.0,1.0,0.0\r\n", weights);
  t += frame + extraData;
  if (mssCount > 0)
    t += "*MuSSData\r\n" + mssData + "*MuSSCord\r\n" + mssCord + "*MuSSType\r\n" + mssType + "*MuSSStif\r\n" + mssStif +
         "*MuSSYild\r\n" + mssYild + "*MuSSPlas\r\n" + mssPlas;
  std::string type, stif, yild, plas;
  for (int i = 1; i <= n; ++i) {
    const YieldingStorey& s = b.storeys[size_t(i - 1)];
    const std::string e = chaintest::StoreyElement(i);
    type += e + "," + std::to_string(s.rule) + ",1\r\n";
    stif += e + "," + Number(s.k) + "\r\n";
    yild += e + "," + Number(s.fy) + "\r\n";
    plas += e + "," + Number(s.alpha) + "\r\n";
  }
  t += "*FrElType\r\n" + type + extraType + "*FrElStif\r\n" + stif + extraStif + "*FrElYild\r\n" + yild + extraYild +
       "*FrElPlas\r\n" + plas + extraPlas;
  t += "*FrElStep\r\n1,1,1,1," + members + ",1\r\n*ModeDamp1\r\n";
  for (size_t i = 1; i <= b.ratio.size(); ++i)
    t += std::to_string(i) + "," + std::to_string(i) + "," + Number(b.ratio[i - 1]) + "\r\n";
  if (b.plan) {
    t = testsupport::ReplaceAll(t, "*Disp\r\n1,0,0,0,0,0,0,0\r\n", "*Disp\r\n1,1,0,0,0,0,0,0\r\n");
    Lines(t, {"*WaveData", "1,2,ELCENTRO,3,0.0,0.0,0.0," + Number(b.fy) + ",0.0"});
    if (b.angle != 0.0) Lines(t, {"*AcclAngl", Number(b.angle)});
  }
  Lines(t, {"*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0," + Number(b.fx) + ",0.0", "*WaveTime",
            "1,0.0," + Number(end) + "," + Number(dt) + ",1,0.0," + Number(end) + "," + Number(dt), "*CaseWave",
            "1,1,1"});
  return t;
}

// The printed drifts of every storey follow the hand integration within a small part of the
// largest (the program carries a step's unbalanced force into the next where the hand iterates),
// and so do the printed largest drifts and forces.
void CheckYielding(const YieldingBuilding& b) {
  // The springs of a storey leave their branches at steps of their own, and the program's step
  // lag behind the hand's iterations grows with them: a finer step where a storey has several.
  const double dt = b.extras.empty() ? 0.002 : 0.001, end = 4.0;
  SCOPED_TRACE("yielding seed " + std::to_string(b.seed) + ": " + std::to_string(b.storeys.size()) + " storeys, " +
               (b.tf ? "tf" : "kN") + ", damping " + std::to_string(b.damping) + ", code " + std::to_string(b.code) +
               ", form " + std::to_string(b.form) + ", X " + Number(b.fx) + ", Y " + Number(b.fy) + ", angle " +
               Number(b.angle) + ", " + std::to_string(b.extras.size()) + " extra springs");
  const size_t n = b.storeys.size();
  std::vector<double> m, k, kY;
  for (size_t d = 0; d < b.Directions(); ++d)
    for (const YieldingStorey& s : b.storeys) m.push_back(s.weight * kMassFactor);
  for (const std::vector<StoreyPart>& parts : StoreyParts(b)) {
    k.push_back(StoreyStiffness(parts)[0]);
    kY.push_back(StoreyStiffness(parts)[2]);
  }
  const std::vector<double> K = YieldingStiffness(b);
  Building d;
  d.damping = b.damping;
  d.ratio = b.ratio;
  const std::vector<double> C = Damping(d, m, K, Eigen(m, K));
  const chaintest::StoreyRun run =
      chaintest::RunStoreys("yielding", YieldingText(b, dt, end), int(n), int(b.Members()));
  ASSERT_TRUE(run.ran);
  // the hand in steps of 0.2 ms whatever the program's
  const YieldingHistory hand = YieldingDrifts(b, C, dt, end, int(std::lround(dt / 0.0002)));
  const std::vector<std::vector<double>>& want = hand.drift;
  ASSERT_EQ(run.drift.size(), n);
  // against the building's largest drift: a storey that stays near its yield point next to one
  // that yields far takes the other's gaps
  double largest = 0.0;
  for (const std::vector<double>& storey : want)
    for (double x : storey) largest = std::max(largest, std::fabs(x));
  int yielded = 0;
  std::vector<double> gaps(n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE("storey " + std::to_string(i + 1));
    ASSERT_EQ(run.drift[i].size(), want[i].size());
    double peak = 0.0, gap = 0.0;
    for (size_t t = 0; t < want[i].size(); ++t) {
      peak = std::max(peak, std::fabs(want[i][t]));
      gap = std::max(gap, std::fabs(run.drift[i][t] - want[i][t]));
    }
    yielded += peak > b.storeys[i].fy / b.storeys[i].k;
    // the member's printed force at each step against the hand's, within what the storey's gap
    // in drift makes of it on the elastic slope
    ASSERT_GT(run.memberForce.size(), i);
    ASSERT_EQ(run.memberForce[i].size(), hand.force[i].size());
    double forceGap = 0.0;
    for (size_t t = 0; t < hand.force[i].size(); ++t)
      forceGap = std::max(forceGap, std::fabs(run.memberForce[i][t] - hand.force[i][t]));
    EXPECT_LE(forceGap, 1.5 * std::max(gap, 1e-4 * largest) * b.storeys[i].k) << "member force";
    EXPECT_LE(gap, 0.005 * largest) << "largest drift " << peak;
    ASSERT_GT(run.store.memberDeformation.size(), i);
    EXPECT_NEAR(run.store.memberDeformation[i], peak, 0.005 * largest) << "largest deformation of the member";
    // the storey's shear, all its springs', at each step
    ASSERT_GT(run.shear.size(), i);
    ASSERT_EQ(run.shear[i].size(), hand.shear[i].size());
    double shearGap = 0.0;
    for (size_t t = 0; t < hand.shear[i].size(); ++t)
      shearGap = std::max(shearGap, std::fabs(run.shear[i][t] - hand.shear[i][t]));
    EXPECT_LE(shearGap, 1.5 * std::max(gap, 1e-4 * largest) * k[i]) << "storey shear";
    gaps[i] = std::max(gap, 1e-4 * largest);
    if (!b.plan) continue;
    // in Y: the multi-shear springs' drift and shear at each step
    ASSERT_GT(run.driftY.size(), i);
    ASSERT_EQ(run.driftY[i].size(), want[n + i].size());
    ASSERT_EQ(run.shearY[i].size(), hand.shear[n + i].size());
    double gapY = 0.0, shearGapY = 0.0;
    for (size_t t = 0; t < want[n + i].size(); ++t) {
      gapY = std::max(gapY, std::fabs(run.driftY[i][t] - want[n + i][t]));
      shearGapY = std::max(shearGapY, std::fabs(run.shearY[i][t] - hand.shear[n + i][t]));
    }
    EXPECT_LE(gapY, 0.005 * largest) << "drift in Y";
    EXPECT_LE(shearGapY, 1.5 * std::max(gapY, 1e-4 * largest) * kY[i]) << "storey shear in Y";
  }
  // The members beside the storeys' own, at each step; the multi-shear springs' largest drift in X,
  // their storey's.
  for (size_t x = 0, member = n, mss = 0; x < b.extras.size(); ++x) {
    if (b.extras[x].mss) {
      const size_t i = size_t(b.extras[x].storey - 1);
      double peak = 0.0;
      for (double d : hand.drift[i]) peak = std::max(peak, std::fabs(d));
      ASSERT_GT(run.store.mssMaxDeformation.size(), 2 * mss);
      EXPECT_NEAR(run.store.mssMaxDeformation[2 * mss], peak, 0.005 * largest) << "multi-shear spring " << mss + 1;
      if (b.plan) {
        double peakY = 0.0;
        for (double d : hand.drift[n + i]) peakY = std::max(peakY, std::fabs(d));
        EXPECT_NEAR(run.store.mssMaxDeformation[2 * mss + 1], peakY, 0.005 * largest) << "multi-shear spring " << mss + 1;
      }
      ++mss;
      continue;
    }
    SCOPED_TRACE("member " + std::to_string(member + 1) + " of storey " + std::to_string(b.extras[x].storey));
    ASSERT_GT(run.memberForce.size(), member);
    ASSERT_EQ(run.memberForce[member].size(), hand.extra[x].size());
    double forceGap = 0.0;
    for (size_t t = 0; t < hand.extra[x].size(); ++t)
      forceGap = std::max(forceGap, std::fabs(run.memberForce[member][t] - hand.extra[x][t]));
    EXPECT_LE(forceGap, 1.5 * gaps[size_t(b.extras[x].storey - 1)] * b.extras[x].k) << "member force";
    ++member;
  }
  // The storey table's largest drift angle, shear, shear coefficient and overturning moment
  // (the shears from the storey up times their storeys' heights, at one step).
  std::vector<double> heights;
  double level = 0.0;
  for (const YieldingStorey& s : b.storeys) {
    const double above = Round(level + s.height, 1);
    heights.push_back(above - level);
    level = above;
  }
  auto row = [&](const std::string& prefix, size_t i) {
    for (const auto& [storey, value] : chaintest::Chain::Table(run.storeyMaxima, prefix))
      if (size_t(std::atoi(storey.substr(std::string("Ｘ-").size()).c_str())) == i + 1) return value;
    ADD_FAILURE() << "no row of storey " << i + 1 << " under " << prefix;
    return 0.0;
  };
  double largestShear = 0.0;
  for (const std::vector<double>& storey : hand.shear)
    for (double q : storey) largestShear = std::max(largestShear, std::fabs(q));
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE("storey table, storey " + std::to_string(i + 1));
    double drift = 0.0, shear = 0.0, moment = 0.0, carried = 0.0;
    for (size_t t = 0; t < hand.shear[i].size(); ++t) {
      double sum = 0.0;
      for (size_t j = i; j < n; ++j) sum += hand.shear[j][t] * heights[j];
      drift = std::max(drift, std::fabs(hand.drift[i][t]));
      shear = std::max(shear, std::fabs(hand.shear[i][t]));
      moment = std::max(moment, std::fabs(sum));
    }
    for (size_t j = i; j < n; ++j) carried += b.storeys[j].weight;
    const double tolerance = 0.01 * largestShear;
    EXPECT_NEAR(row("最大せん断力(", i), shear, tolerance);
    EXPECT_NEAR(row("最大せん断力係数", i), shear / carried, tolerance / carried);
    EXPECT_NEAR(row("最大転倒モーメント", i), moment, tolerance * level);
    EXPECT_NEAR(row("最大層間変形角", i), drift / heights[i], 0.005 * largest / heights[i]);
  }
  EXPECT_GT(yielded, 0) << "no storey yields";
}

// The sum of the sizes of the sines of a set's springs' directions, over which they share its
// strength: a spring past pi lies on the line of one short of it and bears as that one does.
double SpringSineSum(int springs, double degrees) {
  double sum = 0.0;
  for (int j = 0; j < springs; ++j) sum += std::fabs(std::sin(degrees * M_PI / 180.0 + j * M_PI / springs));
  return sum;
}

// Yielding buildings whose floors turn: the buildings above on yielding multi-shear springs at
// angles of their own and with strength factors of their own, and on yielding frames on their
// grid lines, on points or turned, under the records in X and Y together, integrated by any of
// the response program's schemes and damped in any of its ways.
Building GenerateTurning(uint32_t seed) {
  Draw r(seed * 104729u + 31u);
  Building b;
  b.seed = seed;
  b.tf = r.Int(0, 1) == 1;
  b.kind = 3;
  b.dt = 0.001;
  const int F = r.Int(1, 3);
  for (int f = 0; f < F; ++f) {
    Floor fl;
    const double w = Round(r.Real(300.0, 1500.0), 1), lx = r.Real(600.0, 2000.0), ly = r.Real(600.0, 2000.0);
    fl.wx = w;
    fl.wy = r.Int(0, 2) == 0 ? w : Round(w * r.Real(0.8, 1.25), 1);
    fl.inertia = Round(w * (lx * lx + ly * ly) / 12.0 * r.Real(0.7, 1.3), -3);
    fl.height = Round(r.Real(280.0, 480.0), 1);
    fl.xc = Round(r.Real(-150.0, 150.0), 1);
    fl.yc = Round(r.Real(-150.0, 150.0), 1);
    b.floors.push_back(fl);
  }
  auto above = [&](int s) {
    double w = 0.0;
    for (int f = s; f <= F; ++f) w += b.floors[size_t(f - 1)].wx;
    return w;
  };
  static const double kTurns[] = {0.0, 15.0, 30.0, 45.0, 60.0, -30.0, 90.0, 135.0, -15.0, 200.0};
  for (int s = 1; s <= F; ++s) {
    // two sets a storey at least, so that each floor stands in rotation without the frames
    const int n = r.Int(2, 3);
    for (int k = 0; k < n; ++k) {
      Spring sp;
      sp.storey = s;
      sp.lower = s - 1;
      sp.springs = r.Int(2, 8);
      sp.angle = kTurns[r.Int(0, 9)];
      sp.x = Round(r.Real(-600.0, 600.0), 1);
      sp.y = Round(r.Real(-600.0, 600.0), 1);
      sp.k1 = Round(above(s) / n * r.Real(0.6, 1.4), 1);
      sp.factor = Round(r.Real(0.8, 1.25), 3);
      sp.code = r.Int(0, 1) == 0 ? 2 : 4;
      sp.rule = r.Int(0, 3);
      sp.fy = Round(above(s) / n * r.Real(0.08, 0.18), 1);
      sp.alpha = Round(r.Real(0.05, 0.3), 3);
      sp.strength = Round(r.Real(0.7, 1.4), 3);
      b.springs.push_back(sp);
    }
  }
  const int framesX = r.Int(0, 2), framesY = r.Int(0, 1);
  for (int d = 1; d <= 2; ++d)
    for (int j = 1; j <= (d == 1 ? framesX : framesY); ++j) {
      Frame f;
      f.direction = d;
      f.line = j;
      f.rule = r.Int(0, 3);
      f.alpha = Round(r.Real(0.05, 0.3), 3);
      for (int s = 1; s <= F; ++s) {
        f.k.push_back(Round(above(s) * r.Real(0.2, 0.6), 1));
        f.fy.push_back(Round(above(s) * r.Real(0.04, 0.1), 1));
      }
      b.frames.push_back(f);
    }
  if (!b.frames.empty()) {
    for (int g = 0; g < std::max(framesY, 1); ++g) b.gridX.push_back(Round(g == 0 ? r.Real(-700.0, -100.0) : r.Real(300.0, 900.0), 1));
    for (int g = 0; g < std::max(framesX, 1); ++g) b.gridY.push_back(Round(g == 0 ? r.Real(-700.0, -100.0) : r.Real(300.0, 900.0), 1));
  }
  PlaceFrames(seed, b.frames);
  if (b.springs[0].rule == 0 && std::none_of(b.frames.begin(), b.frames.end(), [](const Frame& f) { return f.rule != 0; }))
    b.springs[0].rule = 1;
  static const int kDamping[] = {1, 2, 3, 11};
  b.damping = kDamping[r.Int(0, 3)];
  for (int m = 0; m < 3 * F; ++m) b.ratio.push_back(Round(r.Real(0.01, 0.05), 3));
  if (b.damping == 3 && b.ratio[1] < b.ratio[0]) std::swap(b.ratio[0], b.ratio[1]);
  static const int kCodes[] = {4, 6, 8, -1, 5, 0};
  b.code = kCodes[r.Int(0, 5)];
  b.form = b.code > 0 && r.Int(0, 1) == 1 ? 1 : 0;
  b.fx = Round(r.Real(0.6, 1.3), 2);
  b.fy = Round(r.Real(0.6, 1.3), 2);
  static const double kAngles[] = {0.0, 30.0, -45.0, 120.0};
  b.angle = kAngles[r.Int(0, 3)];
  const double c = std::cos(b.angle * M_PI / 180.0), s = std::sin(b.angle * M_PI / 180.0);
  if (std::min(std::fabs(c * b.fx + s * b.fy), std::fabs(c * b.fy + s * b.fx)) < 0.3 * std::max(b.fx, b.fy)) b.angle = 0.0;
  b.end = 3.0;
  if (b.code == 5 && r.Int(0, 1) == 1) b.code = 12;
  b.dampingForce = r.Int(0, 1);
  // now and then the ground turning as well, and the directions' factors over all waves
  if (r.Int(0, 2) == 0) b.fr = Round(r.Real(0.0002, 0.0008), 4);
  if (r.Int(0, 2) == 0)
    for (double& f : b.enlarge) f = Round(r.Real(0.8, 1.2), 2);
  return b;
}

// A yielding spring of the hand model: deformed by row x over the freedoms, adding its force times
// cx and cy to the shears in X and Y of storey `storey`.
struct TurningPart {
  RuleSpring spring;
  std::vector<double> row;
  int storey;
  double cx, cy;
  double yield;  // its yield deformation
};

std::vector<TurningPart> TurningParts(const Building& b) {
  std::vector<TurningPart> parts;
  const std::vector<Link> links = Links(b);
  const double never = 1e30;
  for (size_t e = 0; e < b.springs.size(); ++e) {
    const Spring& sp = b.springs[e];
    const std::vector<double> rowX = Deformation(b, links[e], 1), rowY = Deformation(b, links[e], 2);
    // the springs at steps of pi / springs from the set's angle, each taking the set's stiffness
    // over the sum of their sin2 and its strength over the sum of their sin
    double S1 = 0.0;
    for (int j = 0; j < sp.springs; ++j) S1 += std::pow(std::sin(sp.angle * M_PI / 180.0 + j * M_PI / sp.springs), 2);
    const double S2 = SpringSineSum(sp.springs, sp.angle);
    const double k = sp.k1 * sp.factor / S1, fy = sp.rule == 0 ? never : sp.fy * sp.strength / S2;
    for (int j = 0; j < sp.springs; ++j) {
      const double theta = sp.angle * M_PI / 180.0 + j * M_PI / sp.springs;
      double c = std::cos(theta), s = std::sin(theta);
      if (std::fabs(c) <= 1e-15) c = 0.0;
      if (std::fabs(s) <= 1e-15) s = 0.0;
      std::vector<double> row(rowX.size());
      for (size_t i = 0; i < row.size(); ++i) row[i] = c * rowX[i] + s * rowY[i];
      parts.push_back({RuleSpring(std::max(sp.rule, 1), k, fy, sp.alpha), row, sp.storey, c, s, fy / k});
    }
  }
  size_t l = b.springs.size();
  for (const Frame& f : b.frames)
    for (size_t i = 0; i < f.k.size(); ++i, ++l) {
      const Link& link = links[l];
      const double c = std::cos(link.angle), s = std::sin(link.angle), fy = f.rule == 0 ? never : f.fy[i];
      parts.push_back({RuleSpring(std::max(f.rule, 1), f.k[i], fy, f.alpha), Deformation(b, link, f.direction),
                       link.storey, f.direction == 1 ? c : -s, f.direction == 1 ? s : c, fy / f.k[i]});
    }
  return parts;
}

// The floors' motions at every output step by Newmark's average acceleration with Newton
// iterations in steps of `h`, and the storeys' drifts and shears.
struct TurningHistory {
  std::vector<std::vector<double>> x;      // per step, per freedom
  std::vector<std::vector<double>> shear;  // per step: storeys' shears in X, then in Y
  std::vector<double> most;                // per link of Links(), its largest deformation in X and in Y
  int yielded = 0;                         // parts that went past their yield deformation
};

TurningHistory TurningDrifts(const Building& b, const std::vector<double>& m, const std::vector<double>& C, double h) {
  const size_t N = m.size(), F = b.floors.size();
  std::vector<TurningPart> parts = TurningParts(b);
  const chaintest::ElCentro record;
  double peak = 0.0;
  for (double t = 0.0; t <= 60.0; t += 0.02) peak = std::max(peak, std::fabs(record(t)));
  const Ground ground{record, Scale(b.fx, peak), Scale(b.fy, peak), Scale(b.fr, peak), b.enlarge[0], b.enlarge[1],
                      b.enlarge[2], b.angle};
  const long sub = std::lround(b.dt / h), steps = std::lround(b.end / h);
  std::vector<double> u(N, 0.0), v(N, 0.0), a(N, 0.0), x(N), f(N), T(N * N), rhs(N), du(N), shear(2 * F);
  std::vector<char> past(parts.size(), 0);
  auto restoring = [&](const std::vector<double>& at, bool move) {
    std::fill(f.begin(), f.end(), 0.0);
    std::fill(T.begin(), T.end(), 0.0);
    if (move) std::fill(shear.begin(), shear.end(), 0.0);
    for (size_t p = 0; p < parts.size(); ++p) {
      TurningPart& part = parts[p];
      double def = 0.0, tangent = 0.0;
      for (size_t i = 0; i < N; ++i) def += part.row[i] * at[i];
      RuleSpring tried = part.spring;
      const double force = tried.Force(def, tangent);
      for (size_t i = 0; i < N; ++i) {
        if (part.row[i] == 0.0) continue;
        f[i] += part.row[i] * force;
        for (size_t j = 0; j < N; ++j) T[j * N + i] += tangent * part.row[i] * part.row[j];
      }
      if (!move) continue;
      part.spring = tried;
      if (std::fabs(def) > part.yield) past[p] = 1;
      shear[size_t(part.storey - 1)] += part.cx * force;
      shear[F + size_t(part.storey - 1)] += part.cy * force;
    }
  };
  TurningHistory history;
  const std::vector<Link> links = Links(b);
  std::vector<std::vector<double>> linkRows(2 * links.size());
  for (size_t l = 0; l < links.size(); ++l)
    for (int d = 1; d <= 2; ++d)
      if (links[l].direction == 0 || links[l].direction == d) linkRows[2 * l + size_t(d - 1)] = Deformation(b, links[l], d);
  history.most.assign(2 * links.size(), 0.0);
  double scale = 0.0;
  for (const TurningPart& p : parts) scale = std::max(scale, p.spring.standard.fy < 1e29 ? p.spring.standard.fy : 0.0);
  for (long s = 1; s <= steps; ++s) {
    double g[3];
    ground.At(double(s) * h, g);
    for (size_t i = 0; i < N; ++i) x[i] = u[i] + h * v[i] + h * h / 4.0 * a[i];
    for (int iteration = 0; iteration < 60; ++iteration) {
      restoring(x, false);
      double worst = 0.0;
      for (size_t i = 0; i < N; ++i) {
        const double an = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
        double r = m[i] * (an + g[i / F]) + f[i];
        for (size_t j = 0; j < N; ++j) {
          const double vn = v[j] + h / 2.0 * (a[j] + (x[j] - u[j] - h * v[j] - h * h / 4.0 * a[j]) * 4.0 / (h * h));
          r += C[j * N + i] * vn;
        }
        rhs[i] = -r;
        worst = std::max(worst, std::fabs(r) * (i / F == 2 ? 1e-3 : 1.0));
        for (size_t j = 0; j < N; ++j) T[j * N + i] += 2.0 / h * C[j * N + i];
        T[i * N + i] += 4.0 * m[i] / (h * h);
      }
      if (worst <= 1e-10 * scale) break;
      for (size_t c = 0; c < N; ++c)
        for (size_t r2 = c + 1; r2 < N; ++r2) {
          const double q = T[c * N + r2] / T[c * N + c];
          for (size_t j = c; j < N; ++j) T[j * N + r2] -= q * T[j * N + c];
          rhs[r2] -= q * rhs[c];
        }
      for (size_t i = N; i-- > 0;) {
        double sum = rhs[i];
        for (size_t j = i + 1; j < N; ++j) sum -= T[j * N + i] * du[j];
        du[i] = sum / T[i * N + i];
      }
      // a correction below rounding (the rotation by its motion 10 m off the centre) ends it too
      double moved = 0.0;
      for (size_t i = 0; i < N; ++i) {
        x[i] += du[i];
        moved = std::max(moved, std::fabs(du[i]) * (i / F == 2 ? 1000.0 : 1.0));
      }
      if (moved <= 1e-12) break;
    }
    restoring(x, true);
    for (size_t i = 0; i < N; ++i) {
      const double an = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
      v[i] += h / 2.0 * (a[i] + an);
      u[i] = x[i];
      a[i] = an;
    }
    if (s % sub != 0) continue;
    history.x.push_back(u);
    history.shear.push_back(shear);
    for (size_t r = 0; r < linkRows.size(); ++r) {
      double def = 0.0;
      for (size_t i = 0; i < linkRows[r].size(); ++i) def += linkRows[r][i] * u[i];
      history.most[r] = std::max(history.most[r], std::fabs(def));
    }
  }
  for (char p : past) history.yielded += p;
  return history;
}

// The building of a seed with a step short enough for the scheme on its stiffest mode before
// anything yields (yielding only softens it). Beta 1/6 and 1/8, Newmark's beta 0 and Runge-Kutta
// are stable only below a limit of w dt, and rightly run away past it: such draws get a shorter step.
Building DrawnTurning(uint32_t seed) {
  Building b = GenerateTurning(seed);
  const double beta = b.code <= 0 ? 0.0 : 1.0 / b.code;
  if (beta < 0.25) {
    const double highest = Eigen(Masses(b), Stiffness(b)).omega.back();
    const double limit = b.code == 0 ? 2.8 : 1.0 / std::sqrt(0.25 - beta);
    while (highest * b.dt > 0.5 * limit) b.dt /= 2.0;
  }
  return b;
}

// The printed motions of the floors in X, Y and rotation and the storeys' drifts and shears at
// every step follow the hand integration within a small part of their largest (the program
// carries a step's unbalanced force into the next where the hand iterates).
void CheckTurning(const Building& b) {
  std::string rules;
  for (const Spring& s : b.springs)
    rules += " " + std::to_string(s.rule) + "@" + Number(s.angle) + "x" + Number(s.strength) + "n" + std::to_string(s.springs);
  for (const Frame& f : b.frames) rules += " frame " + std::to_string(f.rule);
  SCOPED_TRACE("turning " + Describe(b) + ", rules" + rules);
  const size_t N = Order(b), F = b.floors.size();
  const std::vector<double> m = Masses(b), K = Stiffness(b);
  const Modes modes = Eigen(m, K);
  const std::vector<double> C = Damping(b, m, K, modes);
  Chain chain(Chain::FromText{}, "turning", InputText(b) + "*Modl\r\n0,0,0,0,0\r\n");
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();
  ASSERT_EQ(store.periods.size(), N);
  for (size_t k = 0; k < N; ++k) {
    const double T = 2.0 * M_PI / modes.omega[k];
    EXPECT_NEAR(store.periods[k], T, 1e-6 * T) << "period of mode " << k + 1;
  }
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  // the hand in steps of 0.2 ms or less, a whole number of them to the program's step
  const TurningHistory hand = TurningDrifts(b, m, C, b.dt / std::ceil(b.dt / 0.0002 - 1e-9));
  EXPECT_GT(hand.yielded, 0) << "nothing yields";
  // the largest of the floors' motions in X and Y together, and in rotation
  double largest[2] = {0.0, 0.0}, largestShear = 0.0;
  for (const auto& step : hand.x)
    for (size_t i = 0; i < N; ++i) largest[i / F == 2] = std::max(largest[i / F == 2], std::fabs(step[i]));
  for (const auto& step : hand.shear)
    for (double q : step) largestShear = std::max(largestShear, std::fabs(q));
  for (size_t f = 0; f < F; ++f) {
    char file[32];
    std::snprintf(file, sizeof file, "Fl-%02d.csv", int(f + 1));
    const std::vector<std::vector<double>> rows = chaintest::HistoryRows(chain.data + "/History(1)/" + file, 1);
    ASSERT_EQ(rows.size(), hand.x.size() + 1) << file;
    for (size_t g = 0; g < 3; ++g) {
      double worst = 0.0;
      size_t at = 0;
      for (size_t t = 0; t < hand.x.size(); ++t) {
        ASSERT_EQ(rows[t + 1].size(), 14u) << file;
        const double gap = std::fabs(rows[t + 1][2 + 4 * g + 3] - hand.x[t][g * F + f]);
        if (gap > worst) worst = gap, at = t;
      }
      EXPECT_LE(worst, 0.005 * largest[g == 2]) << file << " displacement "
                                                << "XYR"[g] << " at step " << at + 1
                                                << ": printed " << rows[at + 1][2 + 4 * g + 3] << ", by hand "
                                                << hand.x[at][g * F + f];
    }
    std::snprintf(file, sizeof file, "Fe-%02d.csv", int(f + 1));
    const std::vector<std::vector<double>> storey = chaintest::HistoryRows(chain.data + "/History(1)/" + file, 1);
    ASSERT_EQ(storey.size(), hand.x.size() + 1) << file;
    for (size_t d = 0; d < 2; ++d) {
      double worstDrift = 0.0, worstShear = 0.0;
      size_t at = 0;
      for (size_t t = 0; t < hand.x.size(); ++t) {
        ASSERT_GT(storey[t + 1].size(), 6u) << file;
        const double drift = hand.x[t][d * F + f] - (f > 0 ? hand.x[t][d * F + f - 1] : 0.0);
        worstDrift = std::max(worstDrift, std::fabs(storey[t + 1][2 + 3 * d] - drift));
        const double gap = std::fabs(storey[t + 1][3 + 3 * d] - hand.shear[t][d * F + f]);
        if (gap > worstShear) worstShear = gap, at = t;
      }
      EXPECT_LE(worstDrift, 0.005 * largest[0]) << file << " drift "
                                                << "XY"[d];
      EXPECT_LE(worstShear, 0.01 * largestShear) << file << " shear "
                                                 << "XY"[d] << " at step " << at + 1
                                                 << ": printed " << storey[at + 1][3 + 3 * d] << ", by hand "
                                                 << hand.shear[at][d * F + f];
    }
  }
  // The largest drifts of the multi-shear springs in X and Y and of the frames' elements.
  auto springs = Tables(chain.data + "/応答 1.csv", "［剛床間MSS要素に関する最大応答値］");
  size_t seen = 0;
  for (const auto& [label, cells] : springs["最大層間変位"]) {
    if (label.empty()) continue;
    const size_t d = label.rfind("Ｙ-", 0) == 0 ? 1 : 0;
    const size_t e = size_t(std::atoi(label.substr(label.find_last_of(' ') + 1).c_str()));
    ASSERT_TRUE(e >= 1 && e <= b.springs.size()) << label;
    ASSERT_GE(cells.size(), 2u);
    EXPECT_NEAR(std::strtod(cells[1].c_str(), nullptr), hand.most[2 * (e - 1) + d], 0.005 * largest[0])
        << "largest drift of " << label;
    ++seen;
  }
  EXPECT_EQ(seen, 2 * b.springs.size());
  if (b.frames.empty()) return;
  auto frames = FrameElementTables(chain.data + "/応答 1.csv")["最大層間変位"];
  size_t l = b.springs.size();
  for (const Frame& f : b.frames)
    for (size_t i = 0; i < f.k.size(); ++i, ++l) {
      const std::string row = (f.direction == 1 ? "X" : "Y") + std::to_string(f.line) + "-" + std::to_string(i + 1);
      ASSERT_TRUE(frames.count(row)) << row;
      EXPECT_NEAR(std::strtod(frames[row].c_str(), nullptr), hand.most[2 * l + size_t(f.direction - 1)], 0.005 * largest[0])
          << "largest drift of frame element " << row;
    }
}

std::vector<uint32_t> Seeds() {
  std::vector<uint32_t> seeds;
  if (const char* range = std::getenv("GENERATED_SEEDS")) {
    unsigned first = 0, last = 0;
    if (std::sscanf(range, "%u-%u", &first, &last) == 2)
      for (unsigned s = first; s <= last; ++s) seeds.push_back(s);
  }
  return seeds;
}

// The building of a seed, its step short enough for the scheme to stay stable on its stiffest
// mode (beta below 1/4 is stable only for w dt < 1 / sqrt(1/4 - beta), Runge-Kutta for w dt
// below 2.8), with a margin.
Building Drawn(uint32_t seed) {
  Building b = Generate(seed);
  const double beta = b.code == -1 ? 0.0 : b.code == 0 ? 0.0
                                                       : 1.0 / b.code;
  if (beta < 0.25) {
    const double highest = Eigen(Masses(b), Stiffness(b)).omega.back();
    const double limit = b.code == 0 ? 2.8 : 1.0 / std::sqrt(0.25 - beta);
    while (highest * b.dt > 0.7 * limit) b.dt /= 2.0;
  }
  return b;
}

class GeneratedBuildings : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedBuildings, FollowTheHandModel) { CheckBuilding(Drawn(GetParam())); }

// Seeds that between them take every damping type, direct and modal superposition over all modes
// and fewer, Newmark's forms and betas and Runge-Kutta, the ground's rotation, frames in X and in
// Y, and records in X and Y turned by a direction angle.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedBuildings, testing::Values(1u, 2u, 3u, 6u, 8u, 12u, 26u, 50u));

class GeneratedYielding : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedYielding, FollowTheHandIntegration) { CheckYielding(GenerateYielding(GetParam())); }

// Seeds that between them take every rule, on the storeys' own members and on the members and
// multi-shear springs beside them, and storeys moving in X and Y.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedYielding, testing::Values(1u, 2u, 3u, 4u, 9u));

class GeneratedTurning : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedTurning, FollowTheHandIntegration) { CheckTurning(DrawnTurning(GetParam())); }

// Seeds that between them take Runge-Kutta, beta 1/8 in the displacement form, beta 0 and 1/12,
// damping by the mass, the stiffness, two modes and mode by mode, the damping force by its
// increments and from C v, springs on every rule turned by angles past 90 degrees with strength
// factors of their own, and frames on points, turned and through two points, elastic and yielding.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedTurning, testing::Values(2u, 13u, 18u, 48u, 72u));

// More seeds where GENERATED_SEEDS asks for them.
TEST(GeneratedBuildingsMore, ElasticSeedsOfTheEnvironment) {
  const std::vector<uint32_t> seeds = Seeds();
  if (seeds.empty()) GTEST_SKIP() << "GENERATED_SEEDS=first-last not set";
  for (uint32_t seed : seeds) CheckBuilding(Drawn(seed));
}

TEST(GeneratedBuildingsMore, TurningSeedsOfTheEnvironment) {
  const std::vector<uint32_t> seeds = Seeds();
  if (seeds.empty()) GTEST_SKIP() << "GENERATED_SEEDS=first-last not set";
  for (uint32_t seed : seeds) CheckTurning(DrawnTurning(seed));
}

TEST(GeneratedBuildingsMore, YieldingSeedsOfTheEnvironment) {
  const std::vector<uint32_t> seeds = Seeds();
  if (seeds.empty()) GTEST_SKIP() << "GENERATED_SEEDS=first-last not set";
  for (uint32_t seed : seeds) CheckYielding(GenerateYielding(seed));
}

}  // namespace
