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
// under every integrator and damping of the response program, buildings on a yielding base
// (sway springs at angles, a rocking spring, a base multi-shear-spring element), storeys on
// flexural-shear columns whose shear springs yield, and floors and bases turning on yielding
// torsion springs, each spring's printed ductility held against its largest deformation by hand.
// Members and springs take skeletons given by forces or by break deformations; given by
// deformations, the storeys' members and multi-shear springs, the base's sway and rocking springs,
// the columns' shear springs and the torsion springs also stand on trilinear skeletons, each rule
// worked on its three slopes by hand.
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
  // The structure's matrices given in the input ("*MassMatr" diagonal, "*DampMatr", "*StifMatr",
  // column-major over the freedoms; empty: built from the elements).
  std::vector<double> givenM, givenC, givenK;
  // The members' axial loads ("...PDlt") and the P-delta stiffness they add (empty: none).
  std::string pdeltaLines;
  std::vector<double> pdelta;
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
  const std::string given = std::string(b.givenM.empty() ? "0" : "1") + (b.givenC.empty() ? ",0" : ",1") +
                            (b.givenK.empty() ? ",0" : ",1");
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", given, "*Eign",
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
  // a matrix's rows, its order first
  auto matrix = [&](const std::string& keyword, const std::vector<double>& A, bool diagonal) {
    const size_t n = diagonal ? A.size() : size_t(std::lround(std::sqrt(double(A.size()))));
    t += keyword + "\r\n" + std::to_string(n) + "\r\n";
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j)
        t += Number(diagonal ? (i == j ? A[i] : 0.0) : A[j * n + i]) + (j + 1 == n ? "\r\n" : ",");
  };
  if (!b.givenM.empty()) matrix("*MassMatr", b.givenM, true);
  if (!b.givenC.empty()) matrix("*DampMatr", b.givenC, false);
  if (!b.givenK.empty()) matrix("*StifMatr", b.givenK, false);
  t += b.pdeltaLines;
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

// The storeys' table of `path`, each direction's rows "Ｘ-n" and "Ｙ-n": the largest drift, shear,
// overturning moment (the shears of the storey and of those above it, each times its storey's
// height, at one step), shear coefficient (over the weight above) and drift angle, against those
// of `storeys` (per step, per storey: the drift and the shear in X, then in Y), each held by
// `expect` (printed cell, hand value, the largest hand value of its quantity and direction, what).
template <class Expect>
void CheckStoreyMaxima(const Building& b, const std::string& path,
                       const std::vector<std::vector<std::array<double, 4>>>& storeys, Expect expect) {
  const size_t F = b.floors.size();
  const char* marks[2] = {"Ｘ-", "Ｙ-"};
  auto tables = Tables(path, "［重心間（剛床間・基礎部）に関する最大応答値］");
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
        expect(cells[1], hand[size_t(q)][e - 1], scale, std::string(quantities[q]) + " " + label);
        ++seen;
      }
      EXPECT_EQ(seen, F) << quantities[q] << " " << marks[d];
    }
  }
}

// Runs one building through the chain and holds what it stores and prints against the hand model.
void CheckBuilding(const Building& b) {
  SCOPED_TRACE(Describe(b));
  const size_t N = Order(b), F = b.floors.size();
  const std::vector<double> m = b.givenM.empty() ? Masses(b) : b.givenM;
  std::vector<double> K = b.givenK.empty() ? Stiffness(b) : b.givenK;
  for (size_t i = 0; i < b.pdelta.size(); ++i) K[i] += b.pdelta[i];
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

  const std::vector<double> C = b.givenC.empty() ? Damping(b, m, K, modes) : b.givenC;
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
      // a given damping matrix: the mode's phi' C phi / 2 w
      if (!b.givenC.empty()) {
        h = 0.0;
        for (size_t i = 0; i < N; ++i)
          for (size_t j = 0; j < N; ++j) h += modes.phi[k * N + i] * C[j * N + i] * modes.phi[k * N + j];
        h /= 2.0 * w;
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
    CheckStoreyMaxima(b, chain.data + "/応答 1.csv", storeys, ExpectPrinted);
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

// The members' skeletons given in another input mode ("*Modl" second value, 0 by forces and
// ratios): 2 by the first break deformations ("...Disp") and the second slopes as ratios, 3 by
// the deformations and the second slopes as stiffnesses; `lines` carries them, written after the
// members' own lines.
struct SkeletonInput {
  int mode = 0;
  std::string lines;
};

// Yielding storeys: a shear frame in X of one member a storey, each on the standard rule
// (kinematic bilinear), the origin-oriented or the peak-oriented rule on a bilinear skeleton (or,
// given by deformations, a trilinear one), of stiffness, yield force and second slope of its own,
// under the record in X.
struct YieldingStorey {
  int rule;  // 1 standard, 2 origin-oriented, 3 peak-oriented
  double k, fy, alpha, weight, height;
  double initial = 0.0;  // the member's force at no deformation ("*FrElInFo")
  // A trilinear skeleton's second break deformation and third slope ratio (d2 0: bilinear).
  double d2 = 0.0, alpha3 = 0.0;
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
  double initial = 0.0;           // a member's force at no deformation ("*FrElInFo")
  double d2 = 0.0, alpha3 = 0.0;  // as a storey's member's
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
  SkeletonInput skeleton;
  // The storeys' springs -N / h of their members' axial loads ("...PDlt", the P-delta switch on),
  // X then Y (empty: none).
  std::vector<double> pdelta;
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
// On a trilinear skeleton (d2 above 0) the second slope ends at the deformation d2, the third
// slope alpha3 k beyond it.
struct OriginSpring {
  double k = 0.0, fy = 0.0, alpha = 0.0, reached = 0.0, d2 = 0.0, alpha3 = 0.0;
  double Skeleton(double x, double& tangent) const {
    const double e = std::fabs(x), d1 = fy / k, f2 = fy + alpha * k * (d2 - d1);
    tangent = e <= d1 ? k : d2 > 0.0 && e > d2 ? alpha3 * k
                                               : alpha * k;
    const double f = e <= d1 ? k * e : d2 > 0.0 && e > d2 ? f2 + alpha3 * k * (e - d2)
                                                          : fy + alpha * k * (e - d1);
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

// The standard rule on a trilinear skeleton (first break at fy, second at f2 = fy + alpha k (d2 -
// d1)): off a branch of the skeleton the spring unloads and reloads on the elastic line through
// the point where it turned, between targets 2 fy apart in force; reaching the target on the side
// where it turned it goes on along the branch it left, on the other side along the second slope
// (the first targets: the first break forces). On the second branch the third begins 2 (f2 - fy) beyond where it was entered, never beyond the force
// at which it last turned on the third (at first f2). It turns where the deformation changes
// direction on a branch.
struct TrilinearStandard {
  double k, fy, alpha, d2, alpha3;
  int branch = 0, up = 1, down = -1;  // branch now (0: a line), entered at the upper, lower target
  double xa = 0.0, fa = 0.0, upper, lower, ceiling, floor, x0 = 0.0, f0 = 0.0;
  TrilinearStandard(double k0, double f1, double a2, double dd2, double a3)
      : k(k0), fy(f1), alpha(a2), d2(dd2), alpha3(a3), upper(f1), lower(-f1) {
    ceiling = F2();
    floor = -F2();
  }
  double F2() const { return fy + alpha * k * (d2 - fy / k); }
  double Slope(int b) const { return b == 0 ? k : std::abs(b) == 1 ? alpha * k
                                                                   : alpha3 * k; }
  void Enter(int b, double target) {
    xa += (target - fa) / Slope(branch);
    fa = target;
    branch = b;
    if (b == 1) upper = ceiling = std::min(target + 2.0 * (F2() - fy), ceiling);
    if (b == -1) lower = floor = std::max(target - 2.0 * (F2() - fy), floor);
  }
  double Force(double x, double& tangent) {
    if ((branch > 0 && x < x0) || (branch < 0 && x > x0)) {
      if (branch > 0) {
        up = branch;
        down = -1;
        upper = f0;
        lower = f0 - 2.0 * fy;
        if (branch == 2) ceiling = f0;
      } else {
        up = 1;
        down = branch;
        upper = f0 + 2.0 * fy;
        lower = f0;
        if (branch == -2) floor = f0;
      }
      branch = 0;
      xa = x0;
      fa = f0;
    }
    for (int pass = 0; pass < 3; ++pass) {
      const double f = fa + Slope(branch) * (x - xa);
      if (branch == 0 && f > upper) Enter(up, upper);
      else if (branch == 0 && f < lower) Enter(down, lower);
      else if (branch == 1 && f > upper) Enter(2, upper);
      else if (branch == -1 && f < lower) Enter(-2, lower);
      else break;
    }
    tangent = Slope(branch);
    x0 = x;
    f0 = fa + tangent * (x - xa);
    return f0;
  }
};

// A spring on one of the three rules with a bilinear skeleton, or a trilinear one where d2 is
// above 0.
struct RuleSpring {
  int rule = 1;
  chaintest::BilinearSpring standard;
  OriginSpring origin;
  PeakSpring peak;
  TrilinearStandard trilinear;
  RuleSpring(int r, double k, double fy, double alpha, double d2 = 0.0, double alpha3 = 0.0)
      : rule(r), standard{k, fy, alpha}, origin{k, fy, alpha, 0.0, d2, alpha3}, peak{{k, fy, alpha, 0.0, d2, alpha3}},
        trilinear(k, fy, alpha, d2, alpha3) {}
  double Force(double x, double& tangent) {
    if (rule == 1 && trilinear.d2 > 0.0) return trilinear.Force(x, tangent);
    return rule == 1 ? standard.Force(x, tangent) : rule == 2 ? origin.Force(x, tangent)
                                                              : peak.Force(x, tangent);
  }
};

// A spring of the rules above that carries a force at no deformation ("...InFo"): it starts on
// the elastic line through (0, initial). The standard rule's targets are forces, so it runs as the
// spring moved along its deformation by initial / k; the origin-oriented rule's are deformations,
// so it leaves the line where the deformation first passes the yield deformation, onto the
// skeleton's force there, and runs as without the force from then on.
struct InitialSpring {
  RuleSpring spring;
  double k, d1, initial;
  bool left = false;
  InitialSpring(int rule, double k0, double fy, double alpha, double f0, double d2 = 0.0, double alpha3 = 0.0)
      : spring(rule, k0, fy, alpha, d2, alpha3), k(k0), d1(fy / k0), initial(f0) {}
  double Force(double x, double& tangent) {
    if (initial == 0.0) return spring.Force(x, tangent);
    if (spring.rule == 1) return spring.Force(x + initial / k, tangent);
    if (!left && std::fabs(x) <= d1) {
      tangent = k;
      return initial + k * x;
    }
    left = true;
    return spring.Force(x, tangent);
  }
};

// The springs of a storey as the hand integrates them: each deformed by c times the storey's
// drift in X and s times that in Y, and adding c and s times its force to the storey's shears in
// X and Y; `extra` names the extra it belongs to (-1: the storey's own member).
struct StoreyPart {
  InitialSpring spring;
  double c, s;
  int extra;
};

std::vector<std::vector<StoreyPart>> StoreyParts(const YieldingBuilding& b) {
  std::vector<std::vector<StoreyPart>> parts(b.storeys.size());
  for (size_t i = 0; i < b.storeys.size(); ++i) {
    const YieldingStorey& s = b.storeys[i];
    parts[i].push_back({InitialSpring(s.rule, s.k, s.fy, s.alpha, s.initial, s.d2, s.alpha3), 1.0, 0.0, -1});
  }
  for (size_t x = 0; x < b.extras.size(); ++x) {
    const YieldingExtra& e = b.extras[x];
    std::vector<StoreyPart>& p = parts[size_t(e.storey - 1)];
    if (!e.mss) {
      p.push_back({InitialSpring(e.rule, e.k, e.fy, e.alpha, e.initial, e.d2, e.alpha3), 1.0, 0.0, int(x)});
      continue;
    }
    double S1 = 0.0, S2 = 0.0;
    for (int j = 0; j < e.springs; ++j) {
      S1 += std::pow(std::sin(j * M_PI / e.springs), 2);
      S2 += std::sin(j * M_PI / e.springs);
    }
    // On a trilinear skeleton each spring's second break force is the element's over the sum of
    // sines too, its second break deformation where its own second slope reaches it.
    const double f2 = e.fy + e.alpha * e.k * (e.d2 - e.fy / e.k);
    const double d2 = e.d2 > 0.0 ? e.fy / S2 / (e.k / S1) + (f2 - e.fy) / S2 / (e.alpha * e.k / S1) : 0.0;
    for (int j = 0; j < e.springs; ++j) {
      double c = std::cos(j * M_PI / e.springs), s = std::sin(j * M_PI / e.springs);
      if (std::fabs(c) <= 1e-15) c = 0.0;
      if (std::fabs(s) <= 1e-15) s = 0.0;
      p.push_back({InitialSpring(e.rule, e.k / S1, e.fy / S2, e.alpha, 0.0, d2, e.alpha3), c, s, int(x)});
    }
  }
  return parts;
}

// The storey's stiffness before anything yields: in X, across, in Y.
std::array<double, 3> StoreyStiffness(const std::vector<StoreyPart>& parts) {
  std::array<double, 3> k{0.0, 0.0, 0.0};
  for (const StoreyPart& p : parts) {
    k[0] += p.spring.k * p.c * p.c;
    k[1] += p.spring.k * p.c * p.s;
    k[2] += p.spring.k * p.s * p.s;
  }
  return k;
}

// T du = rhs by Gauss elimination without pivoting (a step's tangent is positive definite); T is
// column-major, N by N, and it and rhs are spent.
void SolveByGauss(std::vector<double>& T, std::vector<double>& rhs, std::vector<double>& du) {
  const size_t N = rhs.size();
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
}

// The end of an average-acceleration step: the velocities and accelerations that take u to the
// converged x over h, and u moved there.
void EndStep(const std::vector<double>& x, std::vector<double>& u, std::vector<double>& v, std::vector<double>& a,
             double h) {
  for (size_t i = 0; i < u.size(); ++i) {
    const double an = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
    v[i] += h / 2.0 * (a[i] + an);
    u[i] = x[i];
    a[i] = an;
  }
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
        InitialSpring tried = p.spring;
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
        // the axial loads' springs beside the members: in the floors' forces, not in the shear
        if (!b.pdelta.empty()) q[d] += b.pdelta[r] * drift[d], t[d][d] += b.pdelta[r];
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
  // The response program's first step ends at the record's start, where the ground is still: a
  // step that moves only a building loaded by its members' initial forces, and whose end is the
  // histories' first row.
  bool loaded = false;
  for (const YieldingStorey& st : b.storeys) loaded = loaded || st.initial != 0.0;
  for (const YieldingExtra& e : b.extras) loaded = loaded || e.initial != 0.0;
  for (long s = loaded ? 1 - sub : 1; s <= steps; ++s) {
    double g[3] = {0.0, 0.0, 0.0};
    if (s > 0) ground.At(double(s) * h, g);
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
      SolveByGauss(T, rhs, du);
      for (size_t i = 0; i < N; ++i) x[i] += du[i];
    }
    restoring(x, f, T, true);
    EndStep(x, u, v, a, h);
    if (s % sub != 0 || s < 0) continue;
    // the first row in place of the rest it began from
    if (s == 0)
      for (auto* rows : {&history.drift, &history.shear, &history.force, &history.extra})
        for (std::vector<double>& row : *rows) row.clear();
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
      mssType += k + std::to_string(x.rule) + (x.d2 > 0.0 ? ",2\r\n" : ",1\r\n");
      mssStif += k + Number(x.k) + "\r\n";
      mssYild += k + Number(x.fy) + "\r\n";
      mssPlas += k + Number(x.alpha) + "\r\n";
      continue;
    }
    ++member;
    const std::string e = "1,1,1," + std::to_string(member) + "," + std::to_string(member);
    extraData += e + "," + storey + "," + lower + "," + storey + ",1\r\n";
    extraType += e + "," + std::to_string(x.rule) + (x.d2 > 0.0 ? ",2\r\n" : ",1\r\n");
    extraStif += e + "," + Number(x.k) + "\r\n";
    extraYild += e + "," + Number(x.fy) + "\r\n";
    extraPlas += e + "," + Number(x.alpha) + "\r\n";
  }
  if (mssCount > 0) t += "*MuSS\r\n" + std::to_string(mssCount) + "\r\n*MuSSShSp\r\n" + mss;
  Lines(t, {"*Damp", std::to_string(b.damping) + ",0", "*Resp",
            "3," + std::to_string(b.code) + "," + std::to_string(b.form) + ",0,0,0,0,0", "*Modl",
            "0," + std::to_string(b.skeleton.mode) + ",0,0," + (b.pdelta.empty() ? "0" : "1")});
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
    type += e + "," + std::to_string(s.rule) + (s.d2 > 0.0 ? ",2\r\n" : ",1\r\n");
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
  t += b.skeleton.lines;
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
  // lag behind the hand's iterations grows with them: a finer step where a storey has several, or
  // where members stand on trilinear skeletons, two break points a side.
  bool trilinear = false;
  for (const YieldingStorey& s : b.storeys) trilinear = trilinear || s.d2 > 0.0;
  for (const YieldingExtra& x : b.extras) trilinear = trilinear || x.d2 > 0.0;
  const double dt = b.extras.empty() && !trilinear ? 0.002 : 0.001, end = 4.0;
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
  std::vector<double> K = YieldingStiffness(b);
  for (size_t r = 0; r < b.pdelta.size(); ++r) {
    const size_t N = b.pdelta.size();
    K[r * N + r] += b.pdelta[r];
    if (r % n == 0) continue;
    K[(r - 1) * N + r - 1] += b.pdelta[r];
    K[(r - 1) * N + r] -= b.pdelta[r];
    K[r * N + r - 1] -= b.pdelta[r];
  }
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
  // Now and then a storey's set past the floor below (deformed between the two floors it joins,
  // it bears in the storey of its upper floor), from a stream of its own so that a seed's
  // building is otherwise the same.
  Draw spans(seed * 7919u + 17u);
  for (int s = 2; s <= F; ++s) {
    if (spans.Int(0, 2) != 0) continue;
    std::vector<Spring*> sets;
    for (Spring& sp : b.springs)
      if (sp.storey == s) sets.push_back(&sp);
    sets[size_t(spans.Int(0, int(sets.size()) - 1))]->lower = s - 2;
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
      SolveByGauss(T, rhs, du);
      // a correction below rounding (the rotation by its motion 10 m off the centre) ends it too
      double moved = 0.0;
      for (size_t i = 0; i < N; ++i) {
        x[i] += du[i];
        moved = std::max(moved, std::fabs(du[i]) * (i / F == 2 ? 1000.0 : 1.0));
      }
      if (moved <= 1e-12) break;
    }
    restoring(x, true);
    EndStep(x, u, v, a, h);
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
  for (const Spring& s : b.springs)
    if (s.lower != s.storey - 1) rules += " set of storey " + std::to_string(s.storey) + " from floor " + std::to_string(s.lower);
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
  {
    // The storeys' largest responses, each within a part of its quantity's largest as above.
    SCOPED_TRACE("応答 1.csv, storeys");
    std::vector<std::vector<std::array<double, 4>>> storeys;
    for (size_t t = 0; t < hand.x.size(); ++t) {
      storeys.emplace_back(F);
      for (size_t e = 0; e < F; ++e)
        for (size_t d = 0; d < 2; ++d) {
          storeys.back()[e][2 * d] = hand.x[t][d * F + e] - (e > 0 ? hand.x[t][d * F + e - 1] : 0.0);
          storeys.back()[e][2 * d + 1] = hand.shear[t][d * F + e];
        }
    }
    CheckStoreyMaxima(b, chain.data + "/応答 1.csv", storeys,
                      [](const std::string& cell, double value, double scale, const std::string& what) {
                        EXPECT_NEAR(std::strtod(cell.c_str(), nullptr), value, 0.01 * scale) << what;
                      });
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

// A building on a yielding base: a shear frame of elastic members a storey in X, in Y or in both,
// on a base that sways on sway springs of either direction at angles and places of their own and
// on a multi-shear-spring element of the base, and rocks about the axes across its directions on
// rocking springs at angles of their own; every spring on a rule and a bilinear skeleton of its own, with
// stiffness and strength factors and the deformation its ductility is counted from given or left
// to the model-wide base point ("*Duct"), under the records of its directions. The hand model adds
// the base's sway and rocking to the floors' freedoms (each floor's motion over the ground less its
// level times the rocking angle of its direction, the rocking adding that back to the floors'
// inertia) and integrates it by Newton-Newmark. A sway (rocking) spring of direction 1 at angle a
// reads the base's motion (rocking) along (cos a, sin a), one of direction 2 along (-sin a, cos a),
// and gives its force back along the same line.
struct BaseSpring {
  int rule = 1;
  double k = 0.0, fy = 0.0, alpha = 0.0, kFactor = 1.0, fFactor = 1.0;
  int direction = 1;                     // sway springs: 1 X, 2 Y
  double angle = 0.0, x = 0.0, y = 0.0;  // sway springs: degrees off their direction, their point
  bool line = false;                     // sway springs: placed by a second point (x2, y2) on their line
  double x2 = 0.0, y2 = 0.0;
  double duct = 0.0;              // the deformation given for its ductility (0: none)
  int springs = 0;                // a base multi-shear-spring element's shear springs
  double initial = 0.0;           // its force at no deformation ("...InFo")
  double d2 = 0.0, alpha3 = 0.0;  // a trilinear skeleton's second break and third slope ratio
  double K() const { return k * kFactor; }
  double Fy() const { return fy * fFactor; }
};

struct BaseBuilding {
  uint32_t seed = 0;
  bool tf = false;
  int direction = 1;                       // 1 X, 2 Y, 3 both
  std::vector<double> weights, levels, k;  // per floor: weight, level, the storey's member
  double baseWeight = 0.0, rockInertia = 0.0, baseX = 0.0, baseY = 0.0;
  std::vector<BaseSpring> sways;  // those in X first
  bool rocks = false, mss = false;
  std::vector<BaseSpring> rockings;  // one in each direction the base moves in, when it rocks
  BaseSpring base;
  int duct = 0;                   // "*Duct" as written (0: none)
  double factor[2] = {0.0, 0.0};  // the record in X and in Y
  double angle = 0.0;             // "*AcclAngl": the direction of the records, degrees
  SkeletonInput skeleton;
  bool Moves(int d) const { return direction == 3 || direction == d; }
  size_t Directions() const { return direction == 3 ? 2 : 1; }
  // the sway springs of direction d
  size_t Sways(int d) const {
    return size_t(std::count_if(sways.begin(), sways.end(), [&](const BaseSpring& s) { return s.direction == d; }));
  }
};

BaseBuilding GenerateBase(uint32_t seed) {
  Draw r(seed * 104729u + 7u);
  BaseBuilding b;
  b.seed = seed;
  b.tf = r.Int(0, 1) == 1;
  b.direction = r.Int(1, 3);
  const int F = r.Int(1, 2);
  double level = 0.0, total = 0.0, moment = 0.0;
  for (int f = 0; f < F; ++f) {
    b.weights.push_back(Round(r.Real(400.0, 1500.0), 1));
    level = Round(level + r.Real(280.0, 480.0), 1);
    b.levels.push_back(level);
    total += b.weights.back();
    moment += b.weights.back() * level;
  }
  for (int f = 0; f < F; ++f) {
    double above = 0.0;
    for (int g = f; g < F; ++g) above += b.weights[size_t(g)];
    b.k.push_back(Round(above * r.Real(1.5, 3.0), 1));
  }
  b.baseWeight = Round(total * r.Real(0.3, 0.9), 1);
  b.baseX = Round(r.Real(-200.0, 200.0), 1);
  b.baseY = Round(r.Real(-200.0, 200.0), 1);
  const double carried = total + b.baseWeight;
  auto spring = [&](double stiffness, double strength) {
    BaseSpring s;
    s.rule = r.Int(1, 3);
    s.k = Round(stiffness * r.Real(0.7, 1.3), 1);
    s.fy = Round(strength * r.Real(0.7, 1.3), 1);
    s.alpha = Round(r.Real(0.05, 0.3), 3);
    if (r.Int(0, 1) == 1) s.kFactor = Round(r.Real(0.7, 1.4), 3);
    if (r.Int(0, 1) == 1) s.fFactor = Round(r.Real(0.7, 1.4), 3);
    return s;
  };
  // the base's springs together about as stiff as the storeys in each direction, yielding at a
  // tenth of the weight
  const int sways = r.Int(1, 2) * int(b.Directions());
  b.mss = r.Int(0, 1) == 1;
  const double parts = (sways + (b.mss ? 1.0 : 0.0)) / double(b.Directions());
  for (int j = 0; j < sways; ++j) {
    BaseSpring s = spring(carried * 2.0 / parts, carried * 0.1 / parts);
    s.direction = b.direction == 3 ? 1 + j % 2 : b.direction;
    static const double kAngles[] = {0.0, 0.0, 20.0, -35.0};
    s.angle = kAngles[r.Int(0, 3)];
    s.x = Round(b.baseX + r.Real(-500.0, 500.0), 1);
    s.y = Round(b.baseY + r.Real(-500.0, 500.0), 1);
    s.line = r.Int(0, 1) == 1;
    if (s.line) {
      // a second point 300 cm along the spring's line; the angle is then that of the two points
      // as written
      const double c = std::cos(s.angle * M_PI / 180.0), n = std::sin(s.angle * M_PI / 180.0);
      s.x2 = Round(s.x + 300.0 * (s.direction == 1 ? c : -n), 1);
      s.y2 = Round(s.y + 300.0 * (s.direction == 1 ? n : c), 1);
      const double dx = s.x2 - s.x, dy = s.y2 - s.y, length = std::sqrt(dx * dx + dy * dy);
      s.angle = (s.direction == 1 ? std::asin(dy / length) : -std::asin(dx / length)) * 180.0 / M_PI;
    }
    b.sways.push_back(s);
  }
  std::stable_sort(b.sways.begin(), b.sways.end(),
                   [](const BaseSpring& p, const BaseSpring& q) { return p.direction < q.direction; });
  if (b.mss) {
    b.base = spring(carried * 2.0 / parts, carried * 0.1 / parts);
    b.base.springs = r.Int(2, 6);
  }
  b.rocks = r.Int(0, 1) == 1;
  if (b.rocks) {
    // about as stiff in rocking as the floors' inertia over their levels wants for 0.3 s
    double inertia = 0.0;
    for (int f = 0; f < F; ++f) inertia += b.weights[size_t(f)] * kMassFactor * b.levels[size_t(f)] * b.levels[size_t(f)];
    b.rockInertia = Round(carried * r.Real(2e4, 8e4), -3);
    for (int d = 1; d <= 2; ++d) {
      if (!b.Moves(d)) continue;
      BaseSpring s = spring(inertia * 400.0, moment * 0.12);
      s.k = Round(s.k, -3);
      s.direction = d;
      // turned only where the base rocks both ways
      if (b.direction == 3) s.angle = r.Int(0, 1) == 1 ? Round(r.Real(-30.0, 30.0), 1) : 0.0;
      b.rockings.push_back(s);
    }
  }
  // Each spring's ductility counted from a deformation of its own, or from the model-wide base
  // point: a value (left 0), its first break point (1) or its second (2), each also as 10 to 12.
  static const int kDuct[] = {0, 1, 2, 10, 11, 12};
  b.duct = kDuct[r.Int(0, 5)];
  auto ductility = [&](BaseSpring& s) {
    if (r.Int(0, 2) != 0) s.duct = Round(s.Fy() / s.K() * r.Real(0.5, 2.0), 4);
  };
  for (BaseSpring& s : b.sways) ductility(s);
  for (BaseSpring& s : b.rockings) ductility(s);
  if (b.mss) ductility(b.base);
  for (int d = 1; d <= 2; ++d)
    if (b.Moves(d)) b.factor[d - 1] = Round(r.Real(0.8, 1.6), 2);
  return b;
}

std::string BaseText(const BaseBuilding& b, double dt, double end) {
  const int F = int(b.weights.size());
  const std::string n = std::to_string(F), X = b.Moves(1) ? "1" : "0", Y = b.Moves(2) ? "1" : "0";
  std::string t;
  Lines(t, {"*Titl", "1,Generated base " + std::to_string(b.seed), "*Unit", b.tf ? "1" : "0", "*Disp",
            X + "," + Y + ",0," + X + "," + Y + ",0," + (b.rocks ? X : "0") + "," + (b.rocks ? Y : "0"), "*Flor", n,
            "*Fram", X + "," + Y, "*FramMaEl"});
  for (int d = 1; d <= 2; ++d)
    if (b.Moves(d)) Lines(t, {std::to_string(d) + ",1,1," + n + "," + n});
  Lines(t, {"*Sway", std::to_string(b.Sways(1)) + "," + std::to_string(b.Sways(2))});
  if (b.rocks) Lines(t, {"*Rock", X + "," + Y});
  if (b.mss) Lines(t, {"*BaseMuSS", "1", "*BMSSShSp", "1,1," + std::to_string(b.base.springs)});
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "11,0", "*Resp",
            "3,4,0,0,0,0,0,0", "*Modl", "0," + std::to_string(b.skeleton.mode) + ",0,0,0"});
  if (b.duct != 0) Lines(t, {"*Duct", std::to_string(b.duct)});
  std::string name, height, weight, frame, model, node, element, stif;
  for (int f = 1; f <= F; ++f) {
    const std::string k = std::to_string(f) + "," + std::to_string(f) + ",";
    name += k + (f == F ? std::string("RF") : std::to_string(f + 1) + "F") + "\r\n";
    height += k + std::to_string(f) + "," + Number(b.levels[size_t(f - 1)]) + "\r\n";
    weight += k + Number(b.weights[size_t(f - 1)]) + "," + Number(b.weights[size_t(f - 1)]) + ",0.0\r\n";
  }
  for (int d = 1; d <= 2; ++d) {
    if (!b.Moves(d)) continue;
    const std::string D = std::to_string(d);
    frame += D + ",1,1," + (d == 1 ? "X1" : "Y1") + "\r\n";
    model += D + ",1,1,0,0\r\n";
    for (int f = 1; f <= F; ++f) {
      const std::string e = D + ",1,1," + std::to_string(f) + "," + std::to_string(f) + ",";
      node += e + std::to_string(f) + "\r\n";
      element += e + std::to_string(f) + "," + std::to_string(f == 1 ? -1 : f - 1) + "," + std::to_string(f) + ",1\r\n";
      stif += e + Number(b.k[size_t(f - 1)]) + "\r\n";
    }
  }
  t += "*FlorName\r\n" + name + "*FlorHeig\r\n" + height + "*FlorWeig\r\n" + weight;
  Lines(t, {"*BaseCord", "0,0," + Number(b.baseX) + "," + Number(b.baseY), "*BaseWeig",
            Number(b.baseWeight) + "," + Number(b.baseWeight) + ",0.0," + Number(b.rockInertia) + "," +
                Number(b.rockInertia)});
  t += "*FramName\r\n" + frame + "*FramModl\r\n" + model + "*FrMaData\r\n" + node + "*FrElData\r\n" + element +
       "*FrElStif\r\n" + stif;
  // A family's lines of one spring: its rule, skeleton, factors, ductility and histories.
  auto family = [&](const std::string& prefix, const std::string& keys, const BaseSpring& s) {
    Lines(t, {"*" + prefix + "Type", keys + std::to_string(s.rule) + (s.d2 > 0.0 ? ",2" : ",1"), "*" + prefix + "Stif",
              keys + Number(s.k),
              "*" + prefix + "Yild", keys + Number(s.fy), "*" + prefix + "Plas", keys + Number(s.alpha)});
    if (s.kFactor != 1.0) Lines(t, {"*" + prefix + "Enlr1", keys + Number(s.kFactor)});
    if (s.fFactor != 1.0) Lines(t, {"*" + prefix + "Enlr2", keys + Number(s.fFactor)});
    if (s.duct != 0.0) Lines(t, {"*" + prefix + "Duct", keys + "10," + Number(s.duct)});
    Lines(t, {"*" + prefix + "Step", keys + "1"});
  };
  for (size_t j = 0, within = 0; j < b.sways.size(); ++j) {
    const BaseSpring& s = b.sways[j];
    within = j > 0 && b.sways[j - 1].direction == s.direction ? within + 1 : 1;
    const std::string keys = std::to_string(s.direction) + "," + std::to_string(within) + "," + std::to_string(within) + ",";
    if (s.line)
      Lines(t, {"*SwayCord", keys + "1,0.0,0,0," + Number(s.x) + "," + Number(s.y) + ",0,0," + Number(s.x2) + "," +
                                 Number(s.y2)});
    else
      Lines(t, {"*SwayCord", keys + "2," + Number(s.angle) + ",0,0," + Number(s.x) + "," + Number(s.y) + ",0,0,0,0"});
    family("Sway", keys, s);
  }
  for (const BaseSpring& s : b.rockings) {
    const std::string keys = std::to_string(s.direction) + ",1,1,";
    Lines(t, {"*RockCord", keys + "2," + Number(s.angle) + ",0,0," + Number(b.baseX) + "," + Number(b.baseY) + ",0,0,0,0"});
    family("Rock", keys, s);
  }
  if (b.mss) {
    Lines(t, {"*BMSSCord", "1,1,0.0,0,0," + Number(b.baseX) + "," + Number(b.baseY)});
    family("BMSS", "1,1,", b.base);
  }
  t += b.skeleton.lines;
  Lines(t, {"*ModeDamp1", "1," + std::to_string(2 * F + 5) + ",0.0", "*WaveData"});
  for (int d = 1; d <= 2; ++d)
    if (b.Moves(d)) Lines(t, {"1," + std::to_string(d) + ",ELCENTRO,3,0.0,0.0,0.0," + Number(b.factor[d - 1]) + ",0.0"});
  if (b.angle != 0.0) Lines(t, {"*AcclAngl", Number(b.angle)});
  Lines(t, {"*WaveTime", "1,0.0," + Number(end) + "," + Number(dt) + ",1,0.0," + Number(end) + "," + Number(dt),
            "*CaseWave", "1,1,1"});
  return t;
}

// The freedoms of the hand model of a building on its base: the floors in each direction it moves
// in, the base's sway in each, its rocking about the axis across each.
struct BaseFreedoms {
  size_t F = 0, D = 0, N = 0;
  int dirs[2] = {0, 0};
  explicit BaseFreedoms(const BaseBuilding& b) : F(b.weights.size()), D(b.Directions()) {
    for (int d = 1, k = 0; d <= 2; ++d)
      if (b.Moves(d)) dirs[k++] = d;
    N = D * (F + 1 + (b.rocks ? 1 : 0));
  }
  // the slot of direction d (1, 2) among those it moves in
  size_t Slot(int d) const { return dirs[0] == d ? 0 : 1; }
  size_t Floor(size_t f, int d) const { return Slot(d) * F + f; }
  size_t Sway(int d) const { return D * F + Slot(d); }
  size_t Rocking(int d) const { return D * (F + 1) + Slot(d); }
};

// The hand run of a building on a yielding base, every step of the program's: the freedoms'
// displacements and each spring's deformation and force (the sway springs, the rocking springs,
// then the base element's motion and force in X and in Y).
struct BaseHistory {
  std::vector<std::vector<double>> u;                     // per step, per freedom
  std::vector<std::vector<std::pair<double, double>>> s;  // per step, per spring: deformation, force
};

// The line along which a sway spring reads the base's motion and gives its force back, over X
// and Y.
std::array<double, 2> SwayLine(const BaseSpring& s) {
  const double c = std::cos(s.angle * M_PI / 180.0), n = std::sin(s.angle * M_PI / 180.0);
  return s.direction == 1 ? std::array<double, 2>{c, n} : std::array<double, 2>{-n, c};
}

BaseHistory BaseRun(const BaseBuilding& b, double dt, double end, int sub) {
  const BaseFreedoms fr(b);
  const size_t F = fr.F, N = fr.N;
  // M = T' M0 T, T adding the rocking angle of its direction times its level to each floor
  std::vector<double> M(N * N, 0.0), load[2] = {std::vector<double>(N, 0.0), std::vector<double>(N, 0.0)};
  for (int d = 1; d <= 2; ++d) {
    if (!b.Moves(d)) continue;
    for (size_t f = 0; f < F; ++f) {
      const size_t i = fr.Floor(f, d), rx = b.rocks ? fr.Rocking(d) : 0;
      const double m = b.weights[f] * kMassFactor, h = b.levels[f];
      M[i * N + i] += m;
      if (!b.rocks) continue;
      M[rx * N + i] += m * h;
      M[i * N + rx] += m * h;
      M[rx * N + rx] += m * h * h;
    }
    M[fr.Sway(d) * N + fr.Sway(d)] += b.baseWeight * kMassFactor;
  }
  if (b.rocks)
    for (int d = 1; d <= 2; ++d)
      if (b.Moves(d)) M[fr.Rocking(d) * N + fr.Rocking(d)] += b.rockInertia * kMassFactor;
  // the ground's load in each direction, M iota: the floors and the sway
  for (int d = 1; d <= 2; ++d) {
    if (!b.Moves(d)) continue;
    for (size_t i = 0; i < N; ++i) {
      for (size_t f = 0; f < F; ++f) load[d - 1][i] += M[fr.Floor(f, d) * N + i];
      load[d - 1][i] += M[fr.Sway(d) * N + i];
    }
  }
  struct Part {
    InitialSpring spring;
    std::vector<std::pair<size_t, double>> line;  // the freedoms it reads and the factors
    int shown;                                    // the spring of the history it adds to (-1: the base element)
  };
  std::vector<Part> parts;
  int shown = 0;
  for (const BaseSpring& s : b.sways) {
    Part p{InitialSpring(s.rule, s.K(), s.Fy(), s.alpha, s.initial, s.d2, s.alpha3), {}, shown++};
    const std::array<double, 2> line = SwayLine(s);
    for (int d = 1; d <= 2; ++d)
      if (b.Moves(d) && line[size_t(d - 1)] != 0.0) p.line.push_back({fr.Sway(d), line[size_t(d - 1)]});
    parts.push_back(p);
  }
  for (const BaseSpring& s : b.rockings) {
    Part p{InitialSpring(s.rule, s.K(), s.Fy(), s.alpha, s.initial, s.d2, s.alpha3), {}, shown++};
    const std::array<double, 2> line = SwayLine(s);
    for (int d = 1; d <= 2; ++d)
      if (b.Moves(d) && line[size_t(d - 1)] != 0.0) p.line.push_back({fr.Rocking(d), line[size_t(d - 1)]});
    parts.push_back(p);
  }
  if (b.mss) {
    double S1 = 0.0, S2 = 0.0;
    const int n = b.base.springs;
    for (int j = 0; j < n; ++j) {
      S1 += std::pow(std::sin(j * M_PI / n), 2);
      S2 += std::sin(j * M_PI / n);
    }
    for (int j = 0; j < n; ++j) {
      Part p{InitialSpring(b.base.rule, b.base.K() / S1, b.base.Fy() / S2, b.base.alpha, 0.0), {}, -1};
      const double line[2] = {std::cos(j * M_PI / n), std::sin(j * M_PI / n)};
      for (int d = 1; d <= 2; ++d)
        if (b.Moves(d) && std::fabs(line[d - 1]) > 1e-15) p.line.push_back({fr.Sway(d), line[d - 1]});
      parts.push_back(p);
    }
  }
  const chaintest::ElCentro record;
  double peak = 0.0;
  for (double t = 0.0; t <= 60.0; t += 0.02) peak = std::max(peak, std::fabs(record(t)));
  const double scale[2] = {Scale(b.factor[0], peak), Scale(b.factor[1], peak)};
  const size_t springs = size_t(shown) + (b.mss ? 2 : 0);
  std::vector<std::pair<double, double>> held(springs);
  auto restoring = [&](const std::vector<double>& u, std::vector<double>& f, std::vector<double>& T, bool move) {
    f.assign(N, 0.0);
    T.assign(N * N, 0.0);
    for (int d = 1; d <= 2; ++d) {
      if (!b.Moves(d)) continue;
      for (size_t i = 0; i < F; ++i) {
        const size_t at = fr.Floor(i, d), below = i == 0 ? fr.Sway(d) : fr.Floor(i - 1, d);
        const double q = b.k[i] * (u[at] - u[below]);
        f[at] += q;
        f[below] -= q;
        T[at * N + at] += b.k[i];
        T[below * N + below] += b.k[i];
        T[below * N + at] -= b.k[i];
        T[at * N + below] -= b.k[i];
      }
    }
    if (move) std::fill(held.begin(), held.end(), std::pair{0.0, 0.0});
    for (Part& p : parts) {
      InitialSpring tried = p.spring;
      double tangent = 0.0, x = 0.0;
      for (const auto& [i, c] : p.line) x += c * u[i];
      const double force = tried.Force(x, tangent);
      for (const auto& [i, c] : p.line) {
        f[i] += c * force;
        for (const auto& [j, e] : p.line) T[j * N + i] += c * e * tangent;
      }
      if (!move) continue;
      p.spring = tried;
      if (p.shown >= 0) {
        held[size_t(p.shown)] = {x, force};
        continue;
      }
      // the base element's motion and force in X and in Y
      for (const auto& [i, c] : p.line) {
        const size_t d = i == fr.Sway(1) && b.Moves(1) ? 0 : 1;
        held[size_t(shown) + d] = {u[i], held[size_t(shown) + d].second + c * force};
      }
    }
    if (move && b.mss)
      for (int d = 1; d <= 2; ++d)
        if (b.Moves(d)) held[size_t(shown) + size_t(d - 1)].first = u[fr.Sway(d)];
  };
  const double h = dt / sub;
  std::vector<double> u(N, 0.0), v(N, 0.0), a(N, 0.0), x(N), f, T, rhs(N), du(N), an(N);
  BaseHistory history;
  const long steps = std::lround(end / h);
  // the response program's first step, at the still start of the record, where initial forces load
  // the building (its end the histories' first row, which the checks pass over)
  bool loaded = false;
  for (const BaseSpring& sp : b.sways) loaded = loaded || sp.initial != 0.0;
  for (const BaseSpring& sp : b.rockings) loaded = loaded || sp.initial != 0.0;
  for (long s = loaded ? 1 - sub : 1; s <= steps; ++s) {
    // the records turned by the direction angle as the response program combines them (each takes
    // the sine of the other)
    const double c = std::cos(b.angle * M_PI / 180.0), n = std::sin(b.angle * M_PI / 180.0),
                 ag = s > 0 ? record(double(s) * h) : 0.0;
    const double g[2] = {c * scale[0] * ag + n * scale[1] * ag, c * scale[1] * ag + n * scale[0] * ag};
    for (size_t i = 0; i < N; ++i) x[i] = u[i] + h * v[i] + h * h / 4.0 * a[i];
    for (int iteration = 0; iteration < 60; ++iteration) {
      restoring(x, f, T, false);
      for (size_t i = 0; i < N; ++i) an[i] = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
      double worst = 0.0;
      for (size_t i = 0; i < N; ++i) {
        double r = f[i] + load[0][i] * g[0] + load[1][i] * g[1];
        for (size_t j = 0; j < N; ++j) r += M[j * N + i] * an[j];
        rhs[i] = -r;
        worst = std::max(worst, std::fabs(r) / (i >= fr.D * (fr.F + 1) ? 1000.0 : 1.0));
        for (size_t j = 0; j < N; ++j) T[j * N + i] += 4.0 * M[j * N + i] / (h * h);
      }
      if (worst <= 1e-9 * b.weights[0]) break;
      SolveByGauss(T, rhs, du);
      for (size_t i = 0; i < N; ++i) x[i] += du[i];
    }
    restoring(x, f, T, true);
    EndStep(x, u, v, a, h);
    if (s % sub != 0 || s <= 0) continue;
    history.u.push_back(u);
    history.s.push_back(held);
  }
  return history;
}

// The rows of a maximum table of the first case's file: under the title that begins with
// `section`, the rows under the heading that begins with `quantity`, each its label and largest.
std::vector<std::pair<std::string, double>> MaximumRows(const std::string& path, const std::string& section,
                                                        const std::string& quantity) {
  std::vector<std::pair<std::string, double>> rows;
  bool inside = false, under = false;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    if (line.find("［") != std::string::npos || line.find("に関する最大応答値") != std::string::npos) {
      inside = line.find(section) != std::string::npos;
      under = false;
      continue;
    }
    const std::vector<std::string> cells = Cells(line);
    if (!inside || line.empty() || cells.size() < 2) continue;
    if (line.rfind("最大", 0) == 0) {
      under = line.rfind(quantity, 0) == 0;
      continue;
    }
    if (under) rows.emplace_back(cells[0], std::strtod(cells[1].c_str(), nullptr));
  }
  return rows;
}

// The printed histories and largest responses of the base against the hand run, and each
// spring's printed ductility against its largest deformation over the deformation it is
// counted from. Springs on trilinear skeletons leave their lines within the program's steps on two
// break points a side, and its lag behind the hand grows with the step: a step of 0.5 ms for them.
void CheckBase(const BaseBuilding& b) {
  bool trilinear = false;
  for (const BaseSpring& s : b.sways) trilinear = trilinear || s.d2 > 0.0;
  for (const BaseSpring& s : b.rockings) trilinear = trilinear || s.d2 > 0.0;
  const double dt = trilinear ? 0.0005 : 0.001, end = 3.0;
  const char* directions[4] = {"", ", in X", ", in Y", ", in X and Y"};
  std::string described = "base seed " + std::to_string(b.seed) + ": " + std::to_string(b.weights.size()) +
                          " floors, " + (b.tf ? "tf" : "kN") + directions[b.direction] + ", *Duct " +
                          std::to_string(b.duct) + ", records at " + Number(b.angle) + ", sways";
  for (const BaseSpring& s : b.sways)
    described += " (" + std::to_string(s.direction) + ": rule " + std::to_string(s.rule) + " at " + Number(s.angle) +
                 (s.line ? " by two points" : "") + ", duct " + Number(s.duct) + ", initial " + Number(s.initial) + ")";
  for (const BaseSpring& s : b.rockings)
    described += ", rocking (" + std::to_string(s.direction) + ": rule " + std::to_string(s.rule) + " at " +
                 Number(s.angle) + ", duct " + Number(s.duct) + ", initial " + Number(s.initial) + ")";
  if (b.mss)
    described += ", base element of " + std::to_string(b.base.springs) + " springs rule " + std::to_string(b.base.rule) +
                 " duct " + Number(b.base.duct);
  SCOPED_TRACE(described);
  Chain chain(Chain::FromText{}, "base", BaseText(b, dt, end));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughExport());
  const BaseHistory hand = BaseRun(b, dt, end, int(std::lround(dt / 0.0002)));
  const BaseFreedoms fr(b);
  const size_t F = fr.F, shown = b.sways.size() + b.rockings.size();
  const std::string folder = chain.data + "/History(1)/";
  // One printed column against the hand's values at every step: the largest gap within `allowed`
  // (0: 1 % of the hand's largest); gives the largest gap.
  auto follow = [&](const std::string& file, size_t column, const std::vector<double>& want, double allowed,
                    const std::string& what) {
    const std::vector<std::vector<double>> rows = chaintest::HistoryRows(folder + file, 1);
    EXPECT_EQ(rows.size(), want.size() + 1) << file;
    if (rows.size() != want.size() + 1) return 0.0;
    double largest = 0.0, gap = 0.0;
    size_t at = 0;
    for (double w : want) largest = std::max(largest, std::fabs(w));
    for (size_t t = 0; t < want.size(); ++t) {
      EXPECT_GT(rows[t + 1].size(), column) << file;
      if (rows[t + 1].size() <= column) return 0.0;
      const double off = std::fabs(rows[t + 1][column] - want[t]);
      if (off > gap) gap = off, at = t;
    }
    if (allowed == 0.0) allowed = 0.01 * largest;
    EXPECT_LE(gap, allowed) << file << " " << what << ": at step " << at + 1 << " printed " << rows[at + 1][column]
                            << ", by hand " << want[at] << " (largest " << largest << ")";
    return gap;
  };
  auto series = [&](auto&& of) {
    std::vector<double> v;
    for (size_t t = 0; t < hand.u.size(); ++t) v.push_back(of(t));
    return v;
  };
  for (int d = 1; d <= 2; ++d) {
    if (!b.Moves(d)) continue;
    const bool y = d == 2;
    // the base's sway; its shear, what its springs carry in the direction, within what the gap in
    // sway makes of it on their elastic slopes
    const double gap =
        follow("Base-Sw.csv", y ? 10 : 5, series([&](size_t t) { return hand.u[t][fr.Sway(d)]; }), 0.0, "sway");
    double stiffness = b.mss ? b.base.K() : 0.0;
    for (const BaseSpring& s : b.sways) stiffness += s.K();
    follow("Base-Sw.csv", y ? 11 : 6, series([&](size_t t) {
             double q = 0.0;
             for (size_t j = 0; j < b.sways.size(); ++j) q += SwayLine(b.sways[j])[size_t(d - 1)] * hand.s[t][j].second;
             if (b.mss) q += hand.s[t][shown + size_t(d - 1)].second;
             return q;
           }),
           1.5 * gap * stiffness + 1e-9, "shear");
    // each floor over the ground: its own freedom and the rocking angle times its level
    for (size_t f = 0; f < F; ++f) {
      char file[32];
      std::snprintf(file, sizeof file, "Fl-%02d.csv", int(f + 1));
      follow(file, y ? 9 : 5, series([&](size_t t) {
               return hand.u[t][fr.Floor(f, d)] + (b.rocks ? b.levels[f] * hand.u[t][fr.Rocking(d)] : 0.0);
             }),
             0.0, "floor");
    }
  }
  if (b.rocks)
    for (int d = 1; d <= 2; ++d)
      if (b.Moves(d))
        follow("Base-Rc.csv", d == 2 ? 10 : 5, series([&](size_t t) { return hand.u[t][fr.Rocking(d)]; }), 0.0,
               "rocking");
  // each spring's deformation, and its force within what the gap in deformation makes of it on
  // the elastic slope
  auto spring = [&](const std::string& file, size_t column, size_t j, double k) {
    const double gap = follow(file, column, series([&](size_t t) { return hand.s[t][j].first; }), 0.0, "deformation");
    follow(file, column + 1, series([&](size_t t) { return hand.s[t][j].second; }), 1.5 * gap * k + 1e-9, "force");
  };
  for (size_t j = 0, within = 0; j < b.sways.size(); ++j) {
    const BaseSpring& s = b.sways[j];
    within = j > 0 && b.sways[j - 1].direction == s.direction ? within + 1 : 1;
    char file[32];
    std::snprintf(file, sizeof file, "Sw-%s%02d.csv", s.direction == 1 ? "X" : "Y", int(within));
    spring(file, 2, j, s.K());
  }
  for (size_t j = 0; j < b.rockings.size(); ++j)
    spring(std::string("Rc-") + (b.rockings[j].direction == 1 ? "X" : "Y") + "01.csv", 2, b.sways.size() + j,
           b.rockings[j].K());
  if (b.mss)
    for (int d = 1; d <= 2; ++d)
      if (b.Moves(d)) spring("Bm-01.csv", d == 1 ? 2 : 5, shown + size_t(d - 1), b.base.K());
  // The largest responses and the ductilities: the largest deformation over the deformation
  // given for the spring (none: 0), over its first break point (bilinear: no second, 0); rows in
  // X, then in Y.
  const std::string results = chain.data + "/応答 1.csv";
  auto maxima = [&](const std::string& section, const std::vector<std::pair<const BaseSpring*, size_t>>& springs,
                    const std::string& deformation, const std::string& force) {
    SCOPED_TRACE(section);
    std::vector<std::vector<std::pair<std::string, double>>> q;
    for (const std::string& quantity : {deformation, force, std::string("最大塑性率０"), std::string("最大塑性率１"),
                                        std::string("最大塑性率２")})
      q.push_back(MaximumRows(results, section, quantity));
    for (size_t row = 0; row < springs.size(); ++row) {
      const auto& [s, j] = springs[row];
      double most = 0.0, strongest = 0.0;
      for (const auto& step : hand.s) {
        most = std::max(most, std::fabs(step[j].first));
        strongest = std::max(strongest, std::fabs(step[j].second));
      }
      const double want[5] = {most, strongest, s->duct > 0.0 ? most / s->duct : 0.0, most / (s->Fy() / s->K()),
                              s->d2 > 0.0 ? most / s->d2 : 0.0};
      for (size_t k = 0; k < 5; ++k) {
        ASSERT_GT(q[k].size(), row) << k;
        EXPECT_NEAR(q[k][row].second, want[k], 0.01 * want[k] + 1e-9)
            << "row " << row + 1 << " quantity " << k << " (" << q[k][row].first << ")";
      }
    }
  };
  std::vector<std::pair<const BaseSpring*, size_t>> sways;
  for (size_t j = 0; j < b.sways.size(); ++j) sways.push_back({&b.sways[j], j});
  maxima("［スウェイ要素", sways, "最大変位", "最大せん断力");
  std::vector<std::pair<const BaseSpring*, size_t>> rockings;
  for (size_t j = 0; j < b.rockings.size(); ++j) rockings.push_back({&b.rockings[j], b.sways.size() + j});
  if (b.rocks) maxima("［ロッキング要素", rockings, "最大変位", "最大モーメント");
  // the base element's rows in X and in Y (those of a direction it does not move in: 0)
  if (b.mss) maxima("基礎部MSS要素", {{&b.base, shown}, {&b.base, shown + 1}}, "最大変位", "最大せん断力");
  // The model data file's base point of each spring's ductility: its own value, or the model-wide
  // point, a value of 0, its first break point or its second (none on a bilinear skeleton).
  auto definitions = [&](const std::string& heading, const std::vector<const BaseSpring*>& springs) {
    SCOPED_TRACE(heading);
    std::vector<std::vector<std::string>> rows;
    bool under = false;
    for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(chain.data + "/入力.csv"))) {
      if (line == heading) {
        under = true;
        continue;
      }
      if (under && line.empty()) break;
      if (under && line.find("塑性率計算基点") == std::string::npos) rows.push_back(Cells(line));
    }
    ASSERT_EQ(rows.size(), springs.size());
    for (size_t j = 0; j < springs.size(); ++j) {
      const BaseSpring& s = *springs[j];
      const int point = s.duct > 0.0 ? 0 : b.duct % 10;
      const char* labels[3] = {"直接指定", "第１点", "第２点"};
      const double value = s.duct > 0.0 ? s.duct : point == 1 ? s.Fy() / s.K()
                                               : point == 2   ? s.d2
                                                              : 0.0;
      char text[32];
      std::snprintf(text, sizeof text, "%4.2f", value);
      ASSERT_EQ(rows[j].size(), 6u);
      EXPECT_EQ(rows[j][4], labels[point]) << "spring " << j + 1;
      EXPECT_EQ(rows[j][5], text) << "spring " << j + 1;
    }
  };
  std::vector<const BaseSpring*> all;
  for (const BaseSpring& s : b.sways) all.push_back(&s);
  definitions("基礎部スウェイの復元力特性定義データ", all);
  std::vector<const BaseSpring*> rocking;
  for (const BaseSpring& s : b.rockings) rocking.push_back(&s);
  if (b.rocks) definitions("基礎部ロッキングの復元力特性定義データ", rocking);
  if (b.mss) definitions("基礎部ＭＳＳ要素の復元力特性定義データ", {&b.base});
}

// One or two storeys on flexural-shear columns: one or two frames in X or in Y, each a column a
// storey, each column's bending part (Young's modulus and second moment with its factor,
// "*FrEBStif", "*FrEBEnlr1") in series with its yielding shear spring (shear modulus and area
// with its factor, "*FrESStif", "*FrESEnlr1"; strength and its factor, "*FrElYild",
// "*FrElEnlr2"; second slope "*FrESPlas"), on a rule of its own, its ductility counted from a
// deformation given for the shear spring ("*FrESDuct") or from the model-wide base point. The
// columns stand on the ground, each level of a frame free to turn: the hand model gives every
// level its translation and its rotation and every column its shear spring's deformation, the
// bending part an Euler-Bernoulli beam from the level below to the level above less the shear
// spring's deformation (the spring's slope G A / L).
struct ShearColumn {
  int rule = 1;
  double E = 0.0, I = 0.0, IFactor = 1.0, G = 0.0, A = 0.0, AFactor = 1.0, F1 = 0.0, FFactor = 1.0, alpha = 0.0;
  double duct = 0.0;              // the shear spring's deformation its ductility is counted from (0: none given)
  double d2 = 0.0, alpha3 = 0.0;  // a trilinear skeleton's second break and third slope ratio
};

struct ShearBuilding {
  uint32_t seed = 0;
  bool tf = false;
  int direction = 1;
  std::vector<double> weights, heights;          // per storey
  std::vector<std::vector<ShearColumn>> frames;  // per frame, per storey
  double factor = 1.0;
  int duct = 0;  // "*Duct" (0: none)
  SkeletonInput skeleton;
  double Shear(const ShearColumn& c, size_t storey) const { return c.G * c.A * c.AFactor / heights[storey]; }
  double Bending(const ShearColumn& c, size_t storey) const {
    return 12.0 * c.E * c.I * c.IFactor / std::pow(heights[storey], 3);
  }
};

ShearBuilding GenerateShear(uint32_t seed) {
  Draw r(seed * 15485863u + 11u);
  ShearBuilding b;
  b.seed = seed;
  b.tf = r.Int(0, 1) == 1;
  b.direction = r.Int(1, 2);
  const int F = r.Int(1, 2), n = r.Int(1, 2);
  for (int f = 0; f < F; ++f) {
    b.weights.push_back(Round(r.Real(500.0, 2000.0), 1));
    b.heights.push_back(Round(r.Real(280.0, 480.0), 1));
  }
  b.frames.resize(size_t(n));
  for (int f = 0; f < F; ++f) {
    double above = 0.0;
    for (int g = f; g < F; ++g) above += b.weights[size_t(g)];
    const double h = b.heights[size_t(f)];
    for (int i = 0; i < n; ++i) {
      ShearColumn c;
      c.rule = r.Int(1, 3);
      // bending and shear parts each about as stiff as the weight above wants for 0.3 s, or stiffer
      const double part = above / n * r.Real(1.5, 4.0);
      c.E = Round(r.Real(2000.0, 21000.0), 0);
      if (r.Int(0, 1) == 1) c.IFactor = Round(r.Real(0.7, 1.6), 3);
      c.I = Round(part * r.Real(0.7, 1.5) * std::pow(h, 3) / (3.0 * c.E * c.IFactor), 0);
      c.G = Round(r.Real(800.0, 8000.0), 0);
      if (r.Int(0, 1) == 1) c.AFactor = Round(r.Real(0.7, 1.6), 3);
      c.A = Round(part * r.Real(0.7, 1.5) * h / (c.G * c.AFactor), 1);
      if (r.Int(0, 1) == 1) c.FFactor = Round(r.Real(0.7, 1.4), 3);
      c.F1 = Round(above / n * r.Real(0.08, 0.16) / c.FFactor, 1);
      c.alpha = Round(r.Real(0.05, 0.3), 3);
      if (r.Int(0, 2) != 0) c.duct = Round(c.F1 * c.FFactor / (c.G * c.A * c.AFactor / h) * r.Real(0.5, 2.0), 4);
      b.frames[size_t(i)].push_back(c);
    }
  }
  static const int kDuct[] = {0, 1, 2, 10, 11, 12};
  b.duct = kDuct[r.Int(0, 5)];
  b.factor = Round(r.Real(0.8, 1.5), 2);
  return b;
}

std::string ShearText(const ShearBuilding& b, double dt, double end) {
  const int F = int(b.weights.size());
  const std::string d = std::to_string(b.direction), n = std::to_string(b.frames.size()), N = std::to_string(F);
  std::string t;
  Lines(t, {"*Titl", "1,Generated shear columns " + std::to_string(b.seed), "*Unit", b.tf ? "1" : "0", "*Disp",
            b.direction == 1 ? "1,0,0,0,0,0,0,0" : "0,1,0,0,0,0,0,0", "*Flor", N, "*Fram",
            b.direction == 1 ? n + ",0" : "0," + n, "*FramMaEl", d + ",1," + n + "," + N + "," + N, "*Wave", "1",
            "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "11,0", "*Resp", "3,4,0,0,0,0,0,0",
            "*Modl", "0," + std::to_string(b.skeleton.mode) + ",0,0,0"});
  if (b.duct != 0) Lines(t, {"*Duct", std::to_string(b.duct)});
  std::string fname, fheight, fweight;
  double level = 0.0;
  for (int f = 1; f <= F; ++f) {
    const std::string k = std::to_string(f) + "," + std::to_string(f) + ",";
    level = Round(level + b.heights[size_t(f - 1)], 1);
    fname += k + (f == F ? std::string("RF") : std::to_string(f + 1) + "F") + "\r\n";
    fheight += k + std::to_string(f) + "," + Number(level) + "\r\n";
    fweight += k + Number(b.weights[size_t(f - 1)]) + "," + Number(b.weights[size_t(f - 1)]) + ",0.0\r\n";
  }
  t += "*FlorName\r\n" + fname + "*FlorHeig\r\n" + fheight + "*FlorWeig\r\n" + fweight;
  std::string name, model, node, data, type, yild, enlr2, eb, ebf, es, esf, plas, duct, step;
  for (size_t i = 1; i <= b.frames.size(); ++i) {
    const std::string f = d + "," + std::to_string(i) + "," + std::to_string(i) + ",";
    name += f + (b.direction == 1 ? "X" : "Y") + std::to_string(i) + "\r\n";
    model += f + "1,0\r\n";
    for (int s = 1; s <= F; ++s) {
      const ShearColumn& c = b.frames[i - 1][size_t(s - 1)];
      const std::string e = f + std::to_string(s) + "," + std::to_string(s) + ",";
      node += e + std::to_string(s) + "\r\n";
      data += e + std::to_string(s) + "," + std::to_string(s == 1 ? -1 : s - 1) + "," + std::to_string(s) + ",1\r\n";
      type += e + std::to_string(c.rule) + (c.d2 > 0.0 ? ",2\r\n" : ",1\r\n");
      yild += e + Number(c.F1) + "\r\n";
      if (c.FFactor != 1.0) enlr2 += e + Number(c.FFactor) + "\r\n";
      eb += e + Number(c.E) + "," + Number(c.I) + "\r\n";
      if (c.IFactor != 1.0) ebf += e + Number(c.IFactor) + "\r\n";
      es += e + Number(c.G) + "," + Number(c.A) + "\r\n";
      if (c.AFactor != 1.0) esf += e + Number(c.AFactor) + "\r\n";
      plas += e + Number(c.alpha) + "\r\n";
      if (c.duct != 0.0) duct += e + "10," + Number(c.duct) + "\r\n";
      step += e + "1\r\n";
    }
  }
  t += "*FramName\r\n" + name + "*FramModl\r\n" + model + "*FrMaData\r\n" + node + "*FrElData\r\n" + data +
       "*FrElType\r\n" + type + "*FrElYild\r\n" + yild + "*FrEBStif\r\n" + eb + "*FrESStif\r\n" + es + "*FrESPlas\r\n" +
       plas + "*FrElStep\r\n" + step;
  if (!enlr2.empty()) t += "*FrElEnlr2\r\n" + enlr2;
  if (!ebf.empty()) t += "*FrEBEnlr1\r\n" + ebf;
  if (!esf.empty()) t += "*FrESEnlr1\r\n" + esf;
  if (!duct.empty()) t += "*FrESDuct\r\n" + duct;
  t += b.skeleton.lines;
  Lines(t, {"*ModeDamp1", "1," + N + ",0.0", "*WaveData",
            "1," + d + ",ELCENTRO,3,0.0,0.0,0.0," + Number(b.factor) + ",0.0", "*WaveTime",
            "1,0.0," + Number(end) + "," + Number(dt) + ",1,0.0," + Number(end) + "," + Number(dt), "*CaseWave",
            "1,1,1"});
  return t;
}

// Each column's drift, its shear spring's deformation and its force at every step of the
// program's, by hand: Newton-Newmark over the floors' translations (the frames' levels moving
// with them), the levels' rotations and the shear springs' deformations, of which only the
// translations carry mass.
struct ShearHistory {
  std::vector<std::vector<std::array<double, 3>>> column;  // per step, per column (frame by frame): drift, shear spring's, force
};

ShearHistory ShearRun(const ShearBuilding& b, double dt, double end, int sub) {
  const size_t F = b.weights.size(), P = b.frames.size();
  // freedoms: the floors' translations, each frame's level rotations, each column's shear spring
  const size_t N = F + 2 * P * F;
  auto rotation = [&](size_t p, size_t f) { return F + p * F + f; };
  auto spring = [&](size_t p, size_t f) { return F + P * F + p * F + f; };
  std::vector<RuleSpring> springs;
  for (size_t p = 0; p < P; ++p)
    for (size_t f = 0; f < F; ++f) {
      const ShearColumn& c = b.frames[p][f];
      springs.emplace_back(c.rule, b.Shear(c, f), c.F1 * c.FFactor, c.alpha, c.d2, c.alpha3);
    }
  std::vector<double> forces(P * F, 0.0);
  auto restoring = [&](const std::vector<double>& u, std::vector<double>& r, std::vector<double>& T, bool move) {
    r.assign(N, 0.0);
    T.assign(N * N, 0.0);
    for (size_t p = 0; p < P; ++p)
      for (size_t f = 0; f < F; ++f) {
        const ShearColumn& c = b.frames[p][f];
        const double L = b.heights[f], EI = c.E * c.I * c.IFactor;
        // the beam's ends: (translation, rotation) below and above, the shear spring's
        // deformation taken off the translation above; -1: the ground
        const long at[4] = {f == 0 ? -1 : long(f - 1), f == 0 ? -1 : long(rotation(p, f - 1)), long(f),
                            long(rotation(p, f))};
        const double k[4][4] = {{12.0, 6.0 * L, -12.0, 6.0 * L},
                                {6.0 * L, 4.0 * L * L, -6.0 * L, 2.0 * L * L},
                                {-12.0, -6.0 * L, 12.0, -6.0 * L},
                                {6.0 * L, 2.0 * L * L, -6.0 * L, 4.0 * L * L}};
        const size_t s = spring(p, f);
        double d[4];
        for (size_t i = 0; i < 4; ++i) d[i] = at[i] < 0 ? 0.0 : u[size_t(at[i])];
        d[2] -= u[s];
        // the beam's end forces over the ends' freedoms, the third also against the spring's
        for (size_t i = 0; i < 4; ++i) {
          double q = 0.0;
          for (size_t j = 0; j < 4; ++j) q += EI / (L * L * L) * k[i][j] * d[j];
          if (at[i] >= 0) r[size_t(at[i])] += q;
          if (i == 2) r[s] -= q;
          for (size_t j = 0; j < 4; ++j) {
            const double kij = EI / (L * L * L) * k[i][j];
            const long ri = at[i], cj = at[j];
            if (ri >= 0 && cj >= 0) T[size_t(cj) * N + size_t(ri)] += kij;
            if (ri >= 0 && j == 2) T[s * N + size_t(ri)] -= kij;
            if (i == 2 && cj >= 0) T[size_t(cj) * N + s] -= kij;
            if (i == 2 && j == 2) T[s * N + s] += kij;
          }
        }
        RuleSpring tried = springs[p * F + f];
        double kt = 0.0;
        const double q = tried.Force(u[s], kt);
        r[s] += q;
        T[s * N + s] += kt;
        if (move) springs[p * F + f] = tried, forces[p * F + f] = q;
      }
  };
  const chaintest::ElCentro record;
  double peak = 0.0;
  for (double t = 0.0; t <= 60.0; t += 0.02) peak = std::max(peak, std::fabs(record(t)));
  const double scale = Scale(b.factor, peak), h = dt / sub;
  std::vector<double> u(N, 0.0), v(F, 0.0), a(F, 0.0), x(N), r, T, du(N);
  ShearHistory history;
  const long steps = std::lround(end / h);
  for (long step = 1; step <= steps; ++step) {
    const double g = scale * record(double(step) * h);
    x = u;
    for (size_t i = 0; i < F; ++i) x[i] = u[i] + h * v[i] + h * h / 4.0 * a[i];
    for (int iteration = 0; iteration < 100; ++iteration) {
      restoring(x, r, T, false);
      double worst = 0.0;
      for (size_t i = 0; i < N; ++i) {
        if (i < F) {
          const double m = b.weights[i] * kMassFactor, an = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
          r[i] += m * (an + g);
          T[i * N + i] += 4.0 * m / (h * h);
        }
        worst = std::max(worst, std::fabs(r[i]) / (i >= F && i < F + P * F ? b.heights[0] : 1.0));
      }
      if (worst <= 1e-9 * b.weights[0]) break;
      for (double& ri : r) ri = -ri;
      SolveByGauss(T, r, du);
      for (size_t i = 0; i < N; ++i) x[i] += du[i];
    }
    restoring(x, r, T, true);
    for (size_t i = 0; i < F; ++i) {
      const double an = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
      v[i] += h / 2.0 * (a[i] + an);
      a[i] = an;
    }
    u = x;
    if (step % sub != 0) continue;
    std::vector<std::array<double, 3>> now;
    for (size_t p = 0; p < P; ++p)
      for (size_t f = 0; f < F; ++f)
        now.push_back({u[f] - (f > 0 ? u[f - 1] : 0.0), u[spring(p, f)], forces[p * F + f]});
    history.column.push_back(now);
  }
  return history;
}

// The columns' shear springs leave their branches within the program's steps, whose lag behind the
// hand's iterations grows with the step: a step of 0.5 ms.
void CheckShear(const ShearBuilding& b) {
  const double dt = 0.0005, end = 3.0;
  const size_t F = b.weights.size();
  std::string described = "shear columns seed " + std::to_string(b.seed) + ": " + std::to_string(F) + " storeys, " +
                          (b.tf ? "tf" : "kN") + (b.direction == 2 ? ", in Y" : ", in X") + ", *Duct " +
                          std::to_string(b.duct);
  for (const auto& frame : b.frames)
    for (size_t f = 0; f < F; ++f)
      described += ", (rule " + std::to_string(frame[f].rule) + ", bending " + Number(b.Bending(frame[f], f)) +
                   ", shear " + Number(b.Shear(frame[f], f)) + ", duct " + Number(frame[f].duct) + ")";
  SCOPED_TRACE(described);
  Chain chain(Chain::FromText{}, "shear", ShearText(b, dt, end));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughExport());
  const ShearHistory hand = ShearRun(b, dt, end, int(std::lround(dt / 0.0002)));
  const std::string dir = b.direction == 1 ? "X" : "Y";
  const std::string results = chain.data + "/応答 1.csv";
  std::vector<std::vector<std::pair<std::string, double>>> maxima;
  for (const char* quantity : {"最大層間変位", "最大せん断力", "最大塑性率０", "最大塑性率１", "最大塑性率２"})
    maxima.push_back(MaximumRows(results, "［フレーム要素", quantity));
  double largest = 0.0;
  for (const auto& step : hand.column)
    for (const auto& column : step) largest = std::max(largest, std::fabs(column[0]));
  for (size_t p = 0, i = 0; p < b.frames.size(); ++p)
    for (size_t f = 0; f < F; ++f, ++i) {
      const ShearColumn& c = b.frames[p][f];
      char file[32];
      std::snprintf(file, sizeof file, "El-%s%02d%02d.csv", dir.c_str(), int(p + 1), int(f + 1));
      SCOPED_TRACE(file);
      const std::vector<std::vector<double>> rows = chaintest::HistoryRows(chain.data + "/History(1)/" + file, 1);
      ASSERT_EQ(rows.size(), hand.column.size() + 1);
      // drift, the shear spring's deformation, force: the deformations within 1 % of the largest
      // drift, the force within what that gap makes of it on the shear spring's elastic slope
      double gaps[3] = {0.0, 0.0, 0.0}, most[3] = {0.0, 0.0, 0.0};
      size_t at[3] = {0, 0, 0};
      for (size_t t = 0; t < hand.column.size(); ++t) {
        ASSERT_GE(rows[t + 1].size(), 5u);
        for (size_t q = 0; q < 3; ++q) {
          const double off = std::fabs(rows[t + 1][2 + q] - hand.column[t][i][q]);
          if (off > gaps[q]) gaps[q] = off, at[q] = t;
          most[q] = std::max(most[q], std::fabs(hand.column[t][i][q]));
        }
      }
      const double allowed[3] = {0.01 * largest, 0.01 * largest,
                                 1.5 * std::max(gaps[0], gaps[1]) * b.Shear(c, f) + 1e-6 * most[2]};
      const char* what[3] = {"drift", "shear spring's deformation", "force"};
      for (size_t q = 0; q < 3; ++q)
        EXPECT_LE(gaps[q], allowed[q]) << what[q] << " at step " << at[q] + 1 << ": printed " << rows[at[q] + 1][2 + q]
                                       << ", by hand " << hand.column[at[q]][i][q];
      // the largest drift and force; the ductility of the shear spring: its largest deformation
      // over the value given for it, over its yield deformation and over its second break point
      // (none on a bilinear skeleton)
      const double yield = c.F1 * c.FFactor / b.Shear(c, f);
      const double want[5] = {most[0], most[2], c.duct > 0.0 ? most[1] / c.duct : 0.0, most[1] / yield,
                              c.d2 > 0.0 ? most[1] / c.d2 : 0.0};
      for (size_t k = 0; k < 5; ++k) {
        // the rows of a frame from its top element down
        const size_t row = p * F + (F - 1 - f);
        ASSERT_GT(maxima[k].size(), row) << k;
        EXPECT_NEAR(maxima[k][row].second, want[k], 0.01 * want[k] + 1e-9)
            << "quantity " << k << " (" << maxima[k][row].first << ")";
      }
      // The model data file's base point: the member's own (here the model-wide one), its value
      // on the shear spring's set: the value given for it, its yield deformation, its second point.
      const std::string heading = std::string(b.direction == 1 ? "X" : "Y") + std::to_string(p + 1) +
                                  "フレームの復元力特性定義データ";
      std::vector<std::vector<std::string>> definitions;
      bool under = false;
      for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(chain.data + "/入力.csv"))) {
        if (line == heading) {
          under = true;
          continue;
        }
        if (under && line.empty()) break;
        if (under && line.find("塑性率計算基点") == std::string::npos) definitions.push_back(Cells(line));
      }
      ASSERT_EQ(definitions.size(), F) << heading;
      const std::vector<std::string>& definition = definitions[F - 1 - f];
      ASSERT_EQ(definition.size(), 6u);
      const int point = b.duct % 10;
      const char* labels[3] = {"直接指定", "第１点", "第２点"};
      char text[32];
      std::snprintf(text, sizeof text, "%4.2f", point == 0 ? c.duct : point == 1 ? yield
                                                                                 : c.d2);
      EXPECT_EQ(definition[4], labels[point]) << heading;
      EXPECT_EQ(definition[5], text) << heading;
    }
}

// A floor that turns on yielding torsion springs down to its base, the base turning on base
// torsion springs of its own (or no base: the floor's springs down to the ground), under the
// record as a rotation of the ground; each spring on a rule and bilinear skeleton of its own, with
// stiffness and strength factors and its ductility counted from a value of its own or from the
// model-wide base point. The result file's largest deformation and ductility of each spring
// against the hand run.
struct TorsionBuilding {
  uint32_t seed = 0;
  bool tf = false, base = false;
  double inertia = 0.0, baseInertia = 0.0, factor = 0.0;
  std::vector<BaseSpring> floorSprings, baseSprings;
  int duct = 0;
  SkeletonInput skeleton;
};

TorsionBuilding GenerateTorsion(uint32_t seed) {
  Draw r(seed * 32452843u + 5u);
  TorsionBuilding b;
  b.seed = seed;
  b.tf = r.Int(0, 1) == 1;
  b.base = r.Int(0, 1) == 1;
  b.inertia = Round(r.Real(0.5e8, 3e8), -3);
  b.factor = Round(r.Real(0.0003, 0.0008), 4);
  const double g = 300.0 * b.factor;  // about the record's peak as a rotation, rad/s2
  auto spring = [&](double inertia, int n) {
    BaseSpring s;
    s.rule = r.Int(1, 3);
    // about 0.3 s on its own, yielding at a third to two thirds of what the record asks of it
    s.k = Round(inertia * kMassFactor * 440.0 / n * r.Real(0.7, 1.3), -3);
    s.fy = Round(inertia * kMassFactor * g / n * r.Real(0.3, 0.7), 0);
    s.alpha = Round(r.Real(0.05, 0.3), 3);
    if (r.Int(0, 1) == 1) s.kFactor = Round(r.Real(0.7, 1.4), 3);
    if (r.Int(0, 1) == 1) s.fFactor = Round(r.Real(0.7, 1.4), 3);
    if (r.Int(0, 2) != 0) s.duct = Round(s.Fy() / s.K() * r.Real(0.5, 2.0), 7);
    return s;
  };
  const int n = r.Int(1, 2);
  for (int j = 0; j < n; ++j) b.floorSprings.push_back(spring(b.inertia, n));
  if (b.base) {
    b.baseInertia = Round(b.inertia * r.Real(0.3, 0.8), -3);
    const int m = r.Int(1, 2);
    for (int j = 0; j < m; ++j) b.baseSprings.push_back(spring(b.inertia + b.baseInertia, m));
  }
  static const int kDuct[] = {0, 1, 2, 10, 11, 12};
  b.duct = kDuct[r.Int(0, 5)];
  return b;
}

std::string TorsionText(const TorsionBuilding& b, double dt, double end) {
  std::string t;
  Lines(t, {"*Titl", "1,Generated torsion " + std::to_string(b.seed), "*Unit", b.tf ? "1" : "0", "*Disp",
            b.base ? "0,0,1,0,0,1,0,0" : "0,0,1,0,0,0,0,0", "*Flor", "1", "*FlorTors",
            "1,1," + std::to_string(b.floorSprings.size())});
  if (b.base) Lines(t, {"*BaseTors", std::to_string(b.baseSprings.size())});
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "11,0", "*Resp",
            "3,4,0,0,0,0,0,0", "*Modl", "0," + std::to_string(b.skeleton.mode) + ",0,0,0"});
  if (b.duct != 0) Lines(t, {"*Duct", std::to_string(b.duct)});
  Lines(t, {"*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorWeig", "1,1,1000.0,1000.0," + Number(b.inertia)});
  if (b.base) Lines(t, {"*BaseWeig", "1000.0,1000.0," + Number(b.baseInertia) + ",0.0,0.0"});
  auto family = [&](const std::string& prefix, const std::string& keys, const BaseSpring& s) {
    Lines(t, {"*" + prefix + "Type", keys + std::to_string(s.rule) + (s.d2 > 0.0 ? ",2" : ",1"), "*" + prefix + "Stif",
              keys + Number(s.k),
              "*" + prefix + "Yild", keys + Number(s.fy), "*" + prefix + "Plas", keys + Number(s.alpha)});
    if (s.kFactor != 1.0) Lines(t, {"*" + prefix + "Enlr1", keys + Number(s.kFactor)});
    if (s.fFactor != 1.0) Lines(t, {"*" + prefix + "Enlr2", keys + Number(s.fFactor)});
    if (s.duct != 0.0) Lines(t, {"*" + prefix + "Duct", keys + "10," + Number(s.duct)});
  };
  for (size_t j = 1; j <= b.floorSprings.size(); ++j)
    family("FlTo", "1,1," + std::to_string(j) + "," + std::to_string(j) + ",", b.floorSprings[j - 1]);
  for (size_t j = 1; j <= b.baseSprings.size(); ++j)
    family("BaTo", std::to_string(j) + "," + std::to_string(j) + ",", b.baseSprings[j - 1]);
  t += b.skeleton.lines;
  Lines(t, {"*ModeDamp1", "1,2,0.0", "*WaveData", "1,3,ELCENTRO,3,0.0,0.0,0.0," + Number(b.factor) + ",0.0",
            "*WaveTime", "1,0.0," + Number(end) + "," + Number(dt) + ",1,0.0," + Number(end) + "," + Number(dt),
            "*CaseWave", "1,1,1"});
  return t;
}

// The floor's and the base's turning at every step, and each spring's largest deformation (the
// floor's springs, then the base's), by Newton-Newmark.
struct TorsionHistory {
  std::vector<std::array<double, 2>> turn;
  std::vector<double> most;
};

TorsionHistory TorsionRun(const TorsionBuilding& b, double dt, double end, int sub) {
  const size_t N = b.base ? 2 : 1;
  const double m[2] = {b.inertia * kMassFactor, b.baseInertia * kMassFactor};
  std::vector<InitialSpring> springs;
  for (const BaseSpring& s : b.floorSprings) springs.emplace_back(s.rule, s.K(), s.Fy(), s.alpha, s.initial, s.d2, s.alpha3);
  for (const BaseSpring& s : b.baseSprings) springs.emplace_back(s.rule, s.K(), s.Fy(), s.alpha, s.initial, s.d2, s.alpha3);
  TorsionHistory history;
  history.most.assign(springs.size(), 0.0);
  // the springs' deformations at the turnings u: the floor's over the base's, the base's
  auto deformation = [&](size_t j, const double* u) {
    return j < b.floorSprings.size() ? u[0] - (b.base ? u[1] : 0.0) : u[1];
  };
  const chaintest::ElCentro record;
  double peak = 0.0;
  for (double t = 0.0; t <= 60.0; t += 0.02) peak = std::max(peak, std::fabs(record(t)));
  const double scale = Scale(b.factor, peak), h = dt / sub;
  double u[2] = {0.0, 0.0}, v[2] = {0.0, 0.0}, a[2] = {0.0, 0.0};
  const long steps = std::lround(end / h);
  // the response program's first step, at the still start of the record, where initial forces load
  // the building (its end the histories' first row, which the checks pass over)
  bool loaded = false;
  for (const BaseSpring& sp : b.floorSprings) loaded = loaded || sp.initial != 0.0;
  for (const BaseSpring& sp : b.baseSprings) loaded = loaded || sp.initial != 0.0;
  for (long step = loaded ? 1 - sub : 1; step <= steps; ++step) {
    const double g = step > 0 ? scale * record(double(step) * h) : 0.0;
    double x[2] = {u[0] + h * v[0] + h * h / 4.0 * a[0], u[1] + h * v[1] + h * h / 4.0 * a[1]};
    for (int iteration = 0; iteration < 60; ++iteration) {
      double f[2] = {0.0, 0.0}, T[2][2] = {{0.0, 0.0}, {0.0, 0.0}}, r[2];
      for (size_t j = 0; j < springs.size(); ++j) {
        InitialSpring tried = springs[j];
        double k = 0.0;
        const double q = tried.Force(deformation(j, x), k);
        if (j < b.floorSprings.size()) {
          f[0] += q, T[0][0] += k;
          if (b.base) f[1] -= q, T[1][1] += k, T[0][1] -= k, T[1][0] -= k;
        } else {
          f[1] += q, T[1][1] += k;
        }
      }
      double worst = 0.0;
      for (size_t i = 0; i < N; ++i) {
        const double an = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
        r[i] = m[i] * (an + g) + f[i];
        T[i][i] += 4.0 * m[i] / (h * h);
        worst = std::max(worst, std::fabs(r[i]));
      }
      if (worst <= 1e-10 * b.floorSprings[0].Fy()) break;
      if (N == 1) {
        x[0] -= r[0] / T[0][0];
      } else {
        const double det = T[0][0] * T[1][1] - T[0][1] * T[1][0];
        x[0] -= (T[1][1] * r[0] - T[0][1] * r[1]) / det;
        x[1] -= (T[0][0] * r[1] - T[1][0] * r[0]) / det;
      }
    }
    for (size_t j = 0; j < springs.size(); ++j) {
      double k = 0.0;
      const double d = deformation(j, x);
      springs[j].Force(d, k);
      history.most[j] = std::max(history.most[j], std::fabs(d));
    }
    for (size_t i = 0; i < N; ++i) {
      const double an = (x[i] - u[i] - h * v[i] - h * h / 4.0 * a[i]) * 4.0 / (h * h);
      v[i] += h / 2.0 * (a[i] + an);
      u[i] = x[i];
      a[i] = an;
    }
    if (step % sub == 0 && step > 0) history.turn.push_back({u[0], u[1]});
  }
  return history;
}

void CheckTorsion(const TorsionBuilding& b) {
  const double dt = 0.001, end = 3.0;
  std::string described = "torsion seed " + std::to_string(b.seed) + ": " + (b.tf ? "tf" : "kN") +
                          (b.base ? ", on a turning base" : "") + ", *Duct " + std::to_string(b.duct);
  for (const BaseSpring& s : b.floorSprings)
    described += ", floor (rule " + std::to_string(s.rule) + ", duct " + Number(s.duct) + ", initial " +
                 Number(s.initial) + ")";
  for (const BaseSpring& s : b.baseSprings)
    described += ", base (rule " + std::to_string(s.rule) + ", duct " + Number(s.duct) + ", initial " +
                 Number(s.initial) + ")";
  SCOPED_TRACE(described);
  Chain chain(Chain::FromText{}, "torsion", TorsionText(b, dt, end));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughExport());
  const TorsionHistory hand = TorsionRun(b, dt, end, int(std::lround(dt / 0.0002)));
  // the floor's and the base's printed turning at every step
  double largest = 0.0;
  for (const auto& step : hand.turn) largest = std::max(largest, std::fabs(step[0]));
  for (int part = 0; part < (b.base ? 2 : 1); ++part) {
    const std::string file = part == 0 ? "Fl-01.csv" : "Base-Sw.csv";
    const size_t column = part == 0 ? 13 : 15;
    const std::vector<std::vector<double>> rows = chaintest::HistoryRows(chain.data + "/History(1)/" + file, 1);
    ASSERT_EQ(rows.size(), hand.turn.size() + 1) << file;
    double gap = 0.0;
    size_t at = 0;
    for (size_t t = 0; t < hand.turn.size(); ++t) {
      ASSERT_GT(rows[t + 1].size(), column) << file;
      const double off = std::fabs(rows[t + 1][column] - hand.turn[t][size_t(part)]);
      if (off > gap) gap = off, at = t;
    }
    EXPECT_LE(gap, 0.01 * largest) << file << " at step " << at + 1 << ": printed " << rows[at + 1][column]
                                   << ", by hand " << hand.turn[at][size_t(part)];
  }
  // The result file's largest deformation of each spring and its ductility: over the value given
  // for it (none: 0), over its yield deformation, and no second break point.
  struct Held {
    double most, ductility[3];
  };
  const std::vector<Held> held = chain.WithModelStore([&](core::CoreState& state, const core::ModelCountTables&) {
    std::vector<Held> springs;
    const std::string results = core::WorkFilePath(state.slots, core::ResultFileName(1, core::RESULT_REAL_FILE_PART));
    state.files.OpenDirect(core::UNIT_RESULT_REAL, results, 8, core::OpenStatus::kOld);
    const size_t n = b.floorSprings.size();
    for (size_t j = 0; j < n + b.baseSprings.size(); ++j) {
      const int kind = j < n ? core::TABLE_FLTO : core::TABLE_BATO;
      const int16_t item = int16_t(j < n ? 1 : j - n + 1), sub = int16_t(j < n ? j + 1 : 0);
      auto field = [&](int f) { return core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, kind, f, item, sub, 0); };
      springs.push_back({field(4), {field(6), field(7), field(8)}});
    }
    state.files.Close(core::UNIT_RESULT_REAL);
    return springs;
  });
  ASSERT_EQ(held.size(), hand.most.size());
  for (size_t j = 0; j < held.size(); ++j) {
    const BaseSpring& s = j < b.floorSprings.size() ? b.floorSprings[j] : b.baseSprings[j - b.floorSprings.size()];
    const double most = hand.most[j];
    SCOPED_TRACE(j < b.floorSprings.size() ? "floor torsion spring " + std::to_string(j + 1)
                                           : "base torsion spring " + std::to_string(j + 1 - b.floorSprings.size()));
    EXPECT_NEAR(held[j].most, most, 0.01 * most);
    const double want[3] = {s.duct > 0.0 ? most / s.duct : 0.0, most / (s.Fy() / s.K()), s.d2 > 0.0 ? most / s.d2 : 0.0};
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(held[j].ductility[k], want[k], 0.01 * want[k] + 1e-12) << "ductility " << k;
  }
}

// A value to five significant digits.
double Significant(double v) { return v == 0.0 ? 0.0 : Round(v, 4 - int(std::floor(std::log10(std::fabs(v))))); }

// A building's members given by their first break deformations in place of their yield forces:
// each deformation drawn about the member's own yield deformation, the yield force and strength
// factor that the input still carries made wrong (the mode does not read them); in mode 3 the
// second slope given as a stiffness and the ratio still carried made wrong. The hand model takes
// the yield force K1 D1 and, in mode 3, the ratio of the written stiffnesses.
class SkeletonByDeformation {
 public:
  explicit SkeletonByDeformation(uint32_t seed) : r_(seed * 2654435761u + 17u) { input_.mode = r_.Int(2, 3); }

  // A member whose family `own` takes the deformation and the stiffnesses and `strength` the yield
  // force, selected by `keys`; its stiffness line begins with `head`, then k, of factor kFactor,
  // and the member's first slope is k kFactor `unit`. fy and fFactor are the hand's yield force
  // and its factor, alpha its ratio.
  //
  // Given `d2` the skeleton is trilinear: d2 comes back as its second break deformation, drawn
  // beyond the first, and `alpha3` as its third slope's ratio, below the second's; mode 2 gives
  // both ratios, mode 3 the three stiffnesses (the ratios still carried made wrong).
  void Member(const std::string& own, const std::string& strength, const std::string& keys, const std::string& head,
              double k, double kFactor, double unit, double& fy, double& fFactor, double& alpha, double* d2 = nullptr,
              double* alpha3 = nullptr) {
    const double K1 = k * kFactor * unit, d1 = Significant(fy * fFactor / K1 * r_.Real(0.8, 1.25));
    std::string& t = input_.lines;
    const std::string second = d2 ? "," + Number(*d2 = Significant(d1 * r_.Real(1.5, 3.0))) : "";
    t += "*" + own + "Disp\r\n" + keys + Number(d1) + second + "\r\n";
    t += "*" + strength + "Yild\r\n" + keys + Number(Round(fy * r_.Real(1.5, 3.0), 1)) + "\r\n";
    t += "*" + strength + "Enlr2\r\n" + keys + Number(Round(r_.Real(1.2, 1.8), 3)) + "\r\n";
    const double third = d2 ? Round(alpha * r_.Real(0.1, 0.7), 4) : 0.0;
    if (input_.mode == 3) {
      const double k2 = Significant(alpha * k * r_.Real(0.7, 1.4)), k3 = d2 ? Significant(third * k) : 0.0;
      t += "*" + own + "Stif\r\n" + keys + head + Number(k) + "," + Number(k2) + (d2 ? "," + Number(k3) : "") + "\r\n";
      t += "*" + own + "Plas\r\n" + keys + Number(Round(alpha * r_.Real(1.5, 2.5), 3)) +
           (d2 ? "," + Number(Round(third * r_.Real(1.5, 2.5), 4)) : "") + "\r\n";
      alpha = k2 / k;
      if (d2) *alpha3 = k3 / k;
    } else if (d2) {
      t += "*" + own + "Plas\r\n" + keys + Number(alpha) + "," + Number(third) + "\r\n";
      *alpha3 = third;
    }
    fy = K1 * d1;
    fFactor = 1.0;
  }
  void Spring(const std::string& family, const std::string& keys, BaseSpring& s, bool trilinear = false) {
    Member(family, family, keys, "", s.k, s.kFactor, 1.0, s.fy, s.fFactor, s.alpha, trilinear ? &s.d2 : nullptr,
           &s.alpha3);
  }
  const SkeletonInput& Input() const { return input_; }

 private:
  Draw r_;
  SkeletonInput input_;
};

// `trilinear`: the frames' members and the multi-shear-spring elements on trilinear skeletons.
YieldingBuilding ByDeformation(YieldingBuilding b, bool trilinear = false) {
  SkeletonByDeformation d(b.seed);
  double one = 1.0;
  const int n = int(b.storeys.size());
  for (int i = 1; i <= n; ++i) {
    YieldingStorey& s = b.storeys[size_t(i - 1)];
    d.Member("FrEl", "FrEl", chaintest::StoreyElement(i) + ",", "", s.k, 1.0, 1.0, s.fy, one, s.alpha,
             trilinear ? &s.d2 : nullptr, &s.alpha3);
  }
  int member = n, mss = 0;
  for (YieldingExtra& x : b.extras) {
    const std::string item = std::to_string(x.mss ? ++mss : ++member);
    const std::string keys = x.mss ? item + "," + item + "," : "1,1,1," + item + "," + item + ",";
    const std::string family = x.mss ? "MuSS" : "FrEl";
    d.Member(family, family, keys, "", x.k, 1.0, 1.0, x.fy, one, x.alpha, trilinear ? &x.d2 : nullptr, &x.alpha3);
  }
  b.skeleton = d.Input();
  return b;
}

// `trilinear`: the sway and rocking springs on trilinear skeletons (the base element bilinear).
BaseBuilding ByDeformation(BaseBuilding b, bool trilinear = false) {
  SkeletonByDeformation d(b.seed);
  for (size_t j = 0, within = 0; j < b.sways.size(); ++j) {
    BaseSpring& s = b.sways[j];
    within = j > 0 && b.sways[j - 1].direction == s.direction ? within + 1 : 1;
    d.Spring("Sway", std::to_string(s.direction) + "," + std::to_string(within) + "," + std::to_string(within) + ",", s,
             trilinear);
  }
  for (BaseSpring& s : b.rockings) d.Spring("Rock", std::to_string(s.direction) + ",1,1,", s, trilinear);
  if (b.mss) d.Spring("BMSS", "1,1,", b.base);
  b.skeleton = d.Input();
  return b;
}

// `trilinear`: the shear springs on trilinear skeletons.
ShearBuilding ByDeformation(ShearBuilding b, bool trilinear = false) {
  SkeletonByDeformation d(b.seed);
  const std::string D = std::to_string(b.direction);
  for (size_t i = 1; i <= b.frames.size(); ++i)
    for (size_t s = 1; s <= b.weights.size(); ++s) {
      ShearColumn& c = b.frames[i - 1][s - 1];
      // the shear spring's deformation and areas, its yield force that of the member
      const std::string keys = D + "," + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(s) + "," +
                               std::to_string(s) + ",";
      d.Member("FrES", "FrEl", keys, Number(c.G) + ",", c.A, c.AFactor, c.G / b.heights[s - 1], c.F1, c.FFactor,
               c.alpha, trilinear ? &c.d2 : nullptr, &c.alpha3);
    }
  b.skeleton = d.Input();
  return b;
}

// `trilinear`: every spring on a trilinear skeleton.
TorsionBuilding ByDeformation(TorsionBuilding b, bool trilinear = false) {
  SkeletonByDeformation d(b.seed);
  for (size_t j = 1; j <= b.floorSprings.size(); ++j)
    d.Spring("FlTo", "1,1," + std::to_string(j) + "," + std::to_string(j) + ",", b.floorSprings[j - 1], trilinear);
  for (size_t j = 1; j <= b.baseSprings.size(); ++j)
    d.Spring("BaTo", std::to_string(j) + "," + std::to_string(j) + ",", b.baseSprings[j - 1], trilinear);
  b.skeleton = d.Input();
  return b;
}

// A value as the input writes it and the pre-check reads it back.
double Written(double v) { return std::strtod(Number(v).c_str(), nullptr); }

// A building of a seed whose mass, damping and stiffness matrices the input gives, each or not
// (drawn from a stream of their own): every freedom's mass scaled by a factor of its own; the
// stiffness D K D of the built K and a diagonal D of factors of its own (another matrix of the
// same pattern, still positive definite); the damping a M + b D' K D' of the masses and
// stiffness the run takes, the second factors D' only where the analysis is direct (the modal
// one keeps the modes uncoupled). The floors' motion follows the given matrices; the springs'
// and storeys' forces follow the members' own stiffness at that motion.
Building GivenMatrices(uint32_t seed) {
  Building b = Generate(seed);
  Draw r(seed * 1299709u + 31u);
  const int which = r.Int(1, 7);  // mass, damping, stiffness as the bits 1, 2, 4
  const size_t N = Order(b);
  std::vector<double> m = Masses(b), K = Stiffness(b);
  if (which & 1) {
    for (double& v : m) v = Written(v * r.Real(0.7, 1.4));
    b.givenM = m;
  }
  if (which & 4) {
    std::vector<double> d(N);
    for (double& v : d) v = r.Real(0.8, 1.25);
    for (size_t i = 0; i < N; ++i)
      for (size_t j = 0; j <= i; ++j) K[j * N + i] = K[i * N + j] = Written(d[i] * K[j * N + i] * d[j]);
    b.givenK = K;
  }
  if (which & 2) {
    const Modes modes = Eigen(m, K);
    const double w1 = modes.omega[0];
    const double a = 2.0 * w1 * r.Real(0.005, 0.02), c = 2.0 / w1 * r.Real(0.005, 0.02);
    std::vector<double> d(N, 1.0);
    if (b.kind != 1)
      for (double& v : d) v = r.Real(0.8, 1.25);
    std::vector<double> C(N * N);
    for (size_t i = 0; i < N; ++i)
      for (size_t j = 0; j <= i; ++j)
        C[j * N + i] = C[i * N + j] = Written(c * d[i] * K[j * N + i] * d[j] + (i == j ? a * m[i] : 0.0));
    b.givenC = C;
  }
  // a step short enough for the scheme on the given matrices' stiffest mode
  const double beta = b.code <= 0 ? 0.0 : 1.0 / b.code;
  if (beta < 0.25) {
    const double highest = Eigen(m, K).omega.back();
    const double limit = b.code == 0 ? 2.8 : 1.0 / std::sqrt(0.25 - beta);
    while (highest * b.dt > 0.7 * limit) b.dt /= 2.0;
  }
  return b;
}

// The secant stiffness at a design amplitude x of a bilinear skeleton of first slope k, yield
// force fy and second slope alpha k.
// On a trilinear skeleton (d2 above 0) the third slope alpha3 k from d2 on.
double Secant(double k, double fy, double alpha, double x, double d2 = 0.0, double alpha3 = 0.0) {
  const double e = std::fabs(x), d1 = fy / k;
  if (d2 > 0.0 && e > d2) return (fy + alpha * k * (d2 - d1) + alpha3 * k * (e - d2)) / e;
  return e <= d1 ? k : (fy + alpha * k * (e - d1)) / e;
}

// Members given design amplitudes ("...InDi"), at which the eigenvalue analysis takes their
// secant stiffness while the response starts from their first slope: each amplitude drawn below
// or beyond the member's yield deformation, of either sign. `secant` is the building with each
// such member's first slope replaced by its secant stiffness, the hand model of the eigenvalue
// analysis.
class DesignAmplitudes {
 public:
  explicit DesignAmplitudes(uint32_t seed) : r_(seed * 3266489917u + 29u) {}
  // the member's secant stiffness; k and fy as the hand runs them (a trilinear skeleton's
  // amplitudes drawn farther, past its second break point too)
  double Member(const std::string& family, const std::string& keys, double k, double fy, double alpha, double d2 = 0.0,
                double alpha3 = 0.0) {
    const double x = Significant(fy / k * r_.Real(0.3, d2 > 0.0 ? 6.0 : 3.0)) * (r_.Int(0, 1) == 1 ? -1.0 : 1.0);
    lines += "*" + family + "InDi\r\n" + keys + Number(x) + "\r\n";
    return Secant(k, fy, alpha, x, d2, alpha3);
  }
  std::string lines;

 private:
  Draw r_;
};

// Storeys whose frame members are given design amplitudes (their multi-shear springs none).
struct AmplitudeStoreys {
  YieldingBuilding b, secant;
};

AmplitudeStoreys WithAmplitudes(const YieldingBuilding& b) {
  AmplitudeStoreys a{b, b};
  DesignAmplitudes d(b.seed);
  for (size_t i = 0; i < b.storeys.size(); ++i) {
    const YieldingStorey& s = b.storeys[i];
    a.secant.storeys[i].k =
        d.Member("FrEl", chaintest::StoreyElement(int(i) + 1) + ",", s.k, s.fy, s.alpha, s.d2, s.alpha3);
  }
  int member = int(b.storeys.size());
  for (size_t j = 0; j < b.extras.size(); ++j) {
    const YieldingExtra& x = b.extras[j];
    if (x.mss) continue;
    const std::string e = std::to_string(++member);
    a.secant.extras[j].k = d.Member("FrEl", "1,1,1," + e + "," + e + ",", x.k, x.fy, x.alpha, x.d2, x.alpha3);
  }
  a.b.skeleton.lines += d.lines;
  return a;
}

// Floors turning on springs given design amplitudes.
struct AmplitudeTorsion {
  TorsionBuilding b;
  std::vector<double> floor, base;  // the springs' secant stiffness
};

AmplitudeTorsion WithAmplitudes(const TorsionBuilding& b) {
  AmplitudeTorsion a{b, {}, {}};
  DesignAmplitudes d(b.seed);
  for (size_t j = 1; j <= b.floorSprings.size(); ++j) {
    const BaseSpring& s = b.floorSprings[j - 1];
    a.floor.push_back(d.Member("FlTo", "1,1," + std::to_string(j) + "," + std::to_string(j) + ",", s.K(), s.Fy(), s.alpha,
                               s.d2, s.alpha3));
  }
  for (size_t j = 1; j <= b.baseSprings.size(); ++j) {
    const BaseSpring& s = b.baseSprings[j - 1];
    a.base.push_back(
        d.Member("BaTo", std::to_string(j) + "," + std::to_string(j) + ",", s.K(), s.Fy(), s.alpha, s.d2, s.alpha3));
  }
  a.b.skeleton.lines += d.lines;
  return a;
}

// The periods the eigenvalue program stores for `text` against the hand's, of the superstructure
// and, where the base moves, of the whole structure.
void ExpectPeriods(const std::string& text, const std::vector<double>& upper, const std::vector<double>& all) {
  Chain chain(Chain::FromText{}, "amplitudes", text);
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const Chain::Store store = chain.ReadStore();
  ASSERT_EQ(store.periods.size(), upper.size());
  for (size_t k = 0; k < upper.size(); ++k)
    EXPECT_NEAR(store.periods[k], upper[k], 1e-6 * upper[k]) << "period of mode " << k + 1;
  ASSERT_EQ(store.allPeriods.size(), all.size());
  for (size_t k = 0; k < all.size(); ++k)
    EXPECT_NEAR(store.allPeriods[k], all[k], 1e-6 * all[k]) << "period of mode " << k + 1 << " with the base";
}

std::vector<double> PeriodsOf(const std::vector<double>& m, const std::vector<double>& K) {
  std::vector<double> periods;
  for (double w : Eigen(m, K).omega) periods.push_back(2.0 * M_PI / w);
  return periods;
}

// The eigenvalue analysis on the members' secant stiffness; the response as without amplitudes.
void CheckAmplitudes(const AmplitudeStoreys& a) {
  SCOPED_TRACE("design amplitudes");
  std::vector<double> m;
  for (size_t d = 0; d < a.b.Directions(); ++d)
    for (const YieldingStorey& s : a.b.storeys) m.push_back(s.weight * kMassFactor);
  ExpectPeriods(YieldingText(a.b, 0.01, 1.0), PeriodsOf(m, YieldingStiffness(a.secant)), {});
  CheckYielding(a.b);
}

void CheckAmplitudes(const AmplitudeTorsion& a) {
  SCOPED_TRACE("design amplitudes");
  double floor = 0.0, base = 0.0;
  for (double k : a.floor) floor += k;
  for (double k : a.base) base += k;
  const double mf = a.b.inertia * kMassFactor, mb = a.b.baseInertia * kMassFactor;
  std::vector<double> all;
  if (a.b.base) all = PeriodsOf({mf, mb}, {floor, -floor, -floor, floor + base});
  ExpectPeriods(TorsionText(a.b, 0.01, 1.0), {2.0 * M_PI * std::sqrt(mf / floor)}, all);
  CheckTorsion(a.b);
}

// Springs carrying forces at no deformation ("...InFo"), of either sign and below their yield
// force, on the standard rule (the origin-oriented rule leaves its first line with a jump of the
// force that a step's lag behind the hand turns into a gap of the force's size). The force is a
// load on the floors from the first step on.
// Draws an initial force for a spring on the standard rule three times in four: a part of its
// yield force `fy`, of either sign. False when the spring gets none.
bool DrawInitialForce(Draw& r, int rule, double fy, double& initial) {
  if (rule != 1 || r.Int(0, 3) == 0) return false;
  initial = Significant(fy * r.Real(0.2, 0.8)) * (r.Int(0, 1) == 1 ? -1.0 : 1.0);
  return true;
}

TorsionBuilding WithInitialForces(TorsionBuilding b) {
  Draw r(b.seed * 2246822519u + 41u);
  auto draw = [&](const std::string& family, const std::string& keys, BaseSpring& s) {
    if (DrawInitialForce(r, s.rule, s.Fy(), s.initial))
      b.skeleton.lines += "*" + family + "InFo\r\n" + keys + Number(s.initial) + "\r\n";
  };
  for (size_t j = 1; j <= b.floorSprings.size(); ++j)
    draw("FlTo", "1,1," + std::to_string(j) + "," + std::to_string(j) + ",", b.floorSprings[j - 1]);
  for (size_t j = 1; j <= b.baseSprings.size(); ++j)
    draw("BaTo", std::to_string(j) + "," + std::to_string(j) + ",", b.baseSprings[j - 1]);
  return b;
}

// The same on a base's sway and rocking springs.
BaseBuilding WithInitialForces(BaseBuilding b) {
  Draw r(b.seed * 2246822519u + 43u);
  auto draw = [&](const std::string& family, const std::string& keys, BaseSpring& s) {
    if (DrawInitialForce(r, s.rule, s.Fy(), s.initial))
      b.skeleton.lines += "*" + family + "InFo\r\n" + keys + Number(s.initial) + "\r\n";
  };
  for (size_t j = 0, within = 0; j < b.sways.size(); ++j) {
    BaseSpring& s = b.sways[j];
    within = j > 0 && b.sways[j - 1].direction == s.direction ? within + 1 : 1;
    draw("Sway", std::to_string(s.direction) + "," + std::to_string(within) + "," + std::to_string(within) + ",", s);
  }
  for (BaseSpring& s : b.rockings) draw("Rock", std::to_string(s.direction) + ",1,1,", s);
  return b;
}

// A base building under records turned by a direction angle ("*AcclAngl") of its own, not so far
// that the records all but cancel in a direction the base moves in (the yielding that is left
// is too slight for the hand's tolerance on the program's lag).
BaseBuilding WithTurnedRecords(BaseBuilding b) {
  Draw r(b.seed * 2654435789u + 47u);
  for (int tries = 0; tries < 20 && b.angle == 0.0; ++tries) {
    b.angle = Round(r.Real(-180.0, 180.0), 1);
    const double c = std::cos(b.angle * M_PI / 180.0), n = std::sin(b.angle * M_PI / 180.0);
    for (int d = 0; d < 2; ++d)
      if (b.Moves(d + 1) && std::fabs(c * b.factor[d] + n * b.factor[1 - d]) < 0.6 * b.factor[d]) b.angle = 0.0;
  }
  return b;
}

// Yielding storeys whose members carry axial loads, the P-delta switch on: N of each member a part
// of what would undo its second slope (the storeys' tangents stay positive), h given or, for a
// frame member now and then, left 0 for its length, the storey's height.
YieldingBuilding WithPDelta(YieldingBuilding b) {
  Draw r(b.seed * 4256249u + 53u);
  const size_t n = b.storeys.size();
  b.pdelta.assign(n * b.Directions(), 0.0);
  std::vector<double> heights;
  double level = 0.0;
  for (const YieldingStorey& s : b.storeys) {
    const double above = Round(level + s.height, 1);
    heights.push_back(above - level);
    level = above;
  }
  std::string frames, springs;
  // a member of storey i, of stiffness k and second slope alpha k; gives its N and h
  auto load = [&](size_t i, double k, double alpha, bool frame) {
    const bool length = frame && r.Int(0, 3) == 0;
    const double h = length ? heights[i] : Significant(heights[i] * r.Real(0.8, 1.25));
    const double N = Significant(alpha * k * h * r.Real(0.2, 0.8));
    b.pdelta[i] -= N / h;
    if (!frame && b.plan) b.pdelta[n + i] -= N / h;
    return Number(N) + "," + (length ? "0.0" : Number(h)) + "\r\n";
  };
  for (size_t i = 0; i < n; ++i)
    frames += chaintest::StoreyElement(int(i) + 1) + "," + load(i, b.storeys[i].k, b.storeys[i].alpha, true);
  int member = int(n), mss = 0;
  for (const YieldingExtra& x : b.extras) {
    const std::string item = std::to_string(x.mss ? ++mss : ++member);
    const std::string values = load(size_t(x.storey - 1), x.k, x.alpha, !x.mss);
    if (x.mss) springs += item + "," + item + "," + values;
    else frames += "1,1,1," + item + "," + item + "," + values;
  }
  b.skeleton.lines += "*FrElPDlt\r\n" + frames;
  if (!springs.empty()) b.skeleton.lines += "*MuSSPDlt\r\n" + springs;
  return b;
}

// Yielding storeys whose frame members on the standard rule carry initial forces.
YieldingBuilding WithInitialForces(YieldingBuilding b) {
  Draw r(b.seed * 2246822519u + 59u);
  std::string lines;
  auto draw = [&](const std::string& keys, int rule, double fy, double& initial) {
    if (DrawInitialForce(r, rule, fy, initial)) lines += keys + Number(initial) + "\r\n";
  };
  for (size_t i = 0; i < b.storeys.size(); ++i)
    draw(chaintest::StoreyElement(int(i) + 1) + ",", b.storeys[i].rule, b.storeys[i].fy, b.storeys[i].initial);
  int member = int(b.storeys.size());
  for (YieldingExtra& x : b.extras) {
    if (x.mss) continue;
    const std::string item = std::to_string(++member);
    draw("1,1,1," + item + "," + item + ",", x.rule, x.fy, x.initial);
  }
  if (!lines.empty()) b.skeleton.lines += "*FrElInFo\r\n" + lines;
  return b;
}

std::vector<uint32_t> Seeds() { return chaintest::SeedsOfEnvironment("GENERATED_SEEDS"); }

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

// A building of a seed whose members carry axial loads N over heights h ("...PDlt", the
// P-delta switch on): each member a spring of -N / h between its ends besides its own, as its
// own stiffness is placed (the frames' along their lines, the multi-shear springs' in X and Y),
// N up to a third of what would undo the member; a frame member's h left 0 now and then, for
// its length. The floors' motion and restoring forces follow K plus those springs, the springs'
// and storeys' forces the members' own stiffness.
Building WithPDelta(uint32_t seed) {
  Building b = Drawn(seed);
  Draw r(seed * 4256249u + 37u);
  const size_t N = Order(b);
  const std::vector<Link> links = Links(b);
  b.pdelta.assign(N * N, 0.0);
  std::string frames, springs;
  auto add = [&](const Link& l, double k, int direction) {
    const std::vector<double> row = Deformation(b, l, direction);
    for (size_t i = 0; i < N; ++i)
      for (size_t j = 0; j < N; ++j) b.pdelta[j * N + i] += k * row[i] * row[j];
  };
  size_t at = 0;
  for (size_t e = 1; e <= b.springs.size(); ++e, ++at) {
    const Spring& s = b.springs[e - 1];
    const double h = Significant(Span(b, s.lower, s.storey) * r.Real(0.8, 1.25));
    const double n = Significant(s.k1 * s.factor * h * r.Real(0.05, 0.3));
    springs += std::to_string(e) + "," + std::to_string(e) + "," + Number(n) + "," + Number(h) + "\r\n";
    for (int d = 1; d <= 2; ++d) add(links[at], -n / h, d);
  }
  for (const Frame& f : b.frames)
    for (size_t i = 1; i <= f.k.size(); ++i, ++at) {
      const bool length = r.Int(0, 3) == 0;
      const double h = length ? Span(b, int(i) - 1, int(i)) : Significant(Span(b, int(i) - 1, int(i)) * r.Real(0.8, 1.25));
      const double n = Significant(f.k[i - 1] * h * r.Real(0.05, 0.3));
      frames += std::to_string(f.direction) + "," + std::to_string(f.line) + "," + std::to_string(f.line) + "," +
                std::to_string(i) + "," + std::to_string(i) + "," + Number(n) + "," + (length ? "0.0" : Number(h)) + "\r\n";
      add(links[at], -n / h, f.direction);
    }
  b.pdeltaLines = "*Modl\r\n0,0,0,0,1\r\n";
  if (!springs.empty()) b.pdeltaLines += "*MuSSPDlt\r\n" + springs;
  if (!frames.empty()) b.pdeltaLines += "*FrElPDlt\r\n" + frames;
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
// factors of their own, sets past the floor below on every rule, and frames on points, turned and
// through two points, elastic and yielding.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedTurning, testing::Values(1u, 2u, 5u, 13u, 18u, 48u, 72u));

// More seeds where GENERATED_SEEDS asks for them, each held by `check`.
template <class Check>
void CheckSeedsOfTheEnvironment(Check check) {
  const std::vector<uint32_t> seeds = Seeds();
  if (seeds.empty()) GTEST_SKIP() << "GENERATED_SEEDS=first-last not set";
  for (uint32_t seed : seeds) check(seed);
}

TEST(GeneratedBuildingsMore, ElasticSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) { CheckBuilding(Drawn(seed)); });
}

TEST(GeneratedBuildingsMore, TurningSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) { CheckTurning(DrawnTurning(seed)); });
}

TEST(GeneratedBuildingsMore, YieldingSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) { CheckYielding(GenerateYielding(seed)); });
}

class GeneratedBase : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedBase, FollowsTheHandRun) { CheckBase(GenerateBase(GetParam())); }

// Seeds that between them take bases moving in X, in Y and in both, sway springs of both
// directions at angles given or by two points, rocking in one direction and in both at an angle,
// the base element, every rule and the model-wide base points.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedBase, testing::Values(4u, 5u, 7u, 8u, 20u));

TEST(GeneratedBuildingsMore, BaseSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) { CheckBase(GenerateBase(seed)); });
}

class GeneratedShearColumns : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedShearColumns, FollowTheHandRun) { CheckShear(GenerateShear(GetParam())); }

// Seeds that between them take one and two columns in X and in Y and every rule.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedShearColumns, testing::Values(1u, 2u, 3u, 4u));

TEST(GeneratedBuildingsMore, ShearColumnSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) { CheckShear(GenerateShear(seed)); });
}

class GeneratedTorsion : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedTorsion, FollowsTheHandRun) { CheckTorsion(GenerateTorsion(GetParam())); }

// Seeds that between them take floors alone and on a turning base, and every rule.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedTorsion, testing::Values(1u, 2u, 3u, 4u));

TEST(GeneratedBuildingsMore, TorsionSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) { CheckTorsion(GenerateTorsion(seed)); });
}

// The families above with their members' skeletons given by deformations (input modes 2 and 3),
// bilinear or trilinear.
template <class Generated, class Check>
void CheckByDeformation(const Generated& generated, Check check, bool trilinear = false) {
  const auto b = ByDeformation(generated, trilinear);
  SCOPED_TRACE(std::string(trilinear ? "trilinear, " : "") + "skeleton input mode " + std::to_string(b.skeleton.mode));
  check(b);
}

class GeneratedSkeletonInputs : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedSkeletonInputs, StoreysFollowTheHandIntegration) {
  CheckByDeformation(GenerateYielding(GetParam()), CheckYielding);
}
TEST_P(GeneratedSkeletonInputs, BasesFollowTheHandRun) { CheckByDeformation(GenerateBase(GetParam()), CheckBase); }
TEST_P(GeneratedSkeletonInputs, ShearColumnsFollowTheHandRun) {
  CheckByDeformation(GenerateShear(GetParam()), CheckShear);
}
TEST_P(GeneratedSkeletonInputs, TorsionFollowsTheHandRun) {
  CheckByDeformation(GenerateTorsion(GetParam()), CheckTorsion);
}

// Seeds that between them take both modes and, on each family, every rule.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedSkeletonInputs, testing::Values(1u, 2u, 3u, 4u, 7u, 10u));

// The families above with their members and springs on trilinear skeletons given by
// deformations (a base multi-shear-spring element keeps a bilinear one).
template <class Generated, class Check>
void CheckTrilinear(const Generated& generated, Check check) {
  CheckByDeformation(generated, check, true);
}

class GeneratedTrilinear : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedTrilinear, StoreysFollowTheHandIntegration) {
  CheckTrilinear(GenerateYielding(GetParam()), CheckYielding);
}
TEST_P(GeneratedTrilinear, BasesFollowTheHandRun) { CheckTrilinear(GenerateBase(GetParam()), CheckBase); }
TEST_P(GeneratedTrilinear, ShearColumnsFollowTheHandRun) {
  CheckTrilinear(GenerateShear(GetParam()), CheckShear);
}
TEST_P(GeneratedTrilinear, TorsionFollowsTheHandRun) {
  CheckTrilinear(GenerateTorsion(GetParam()), CheckTorsion);
}

// Seeds that between them take both modes and, on each family, every rule.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedTrilinear, testing::Values(1u, 2u, 3u, 4u, 8u, 10u));

TEST(GeneratedBuildingsMore, TrilinearSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) {
    CheckTrilinear(GenerateYielding(seed), CheckYielding);
    CheckTrilinear(GenerateBase(seed), CheckBase);
    CheckTrilinear(GenerateShear(seed), CheckShear);
    CheckTrilinear(GenerateTorsion(seed), CheckTorsion);
  });
}

TEST(GeneratedBuildingsMore, SkeletonInputSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) {
    CheckByDeformation(GenerateYielding(seed), CheckYielding);
    CheckByDeformation(GenerateBase(seed), CheckBase);
    CheckByDeformation(GenerateShear(seed), CheckShear);
    CheckByDeformation(GenerateTorsion(seed), CheckTorsion);
  });
}

// Buildings whose structure matrices the input gives.
class GeneratedGivenMatrices : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedGivenMatrices, FollowTheGivenMatrices) { CheckBuilding(GivenMatrices(GetParam())); }

// Seeds that between them give each matrix alone and together, under direct integration and
// modal superposition.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedGivenMatrices, testing::Values(1u, 2u, 5u, 6u, 7u, 8u, 12u));

TEST(GeneratedBuildingsMore, GivenMatrixSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) { CheckBuilding(GivenMatrices(seed)); });
}

// Members given design amplitudes.
class GeneratedDesignAmplitudes : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedDesignAmplitudes, StoreysTurnTheEigenvalueAnalysisOnly) {
  CheckAmplitudes(WithAmplitudes(GenerateYielding(GetParam())));
}
TEST_P(GeneratedDesignAmplitudes, TorsionSpringsTurnTheEigenvalueAnalysisOnly) {
  CheckAmplitudes(WithAmplitudes(GenerateTorsion(GetParam())));
}
// The amplitudes of members whose skeletons are given by deformations: the secant stiffness on
// the skeleton the pre-check derives.
TEST_P(GeneratedDesignAmplitudes, OnSkeletonsGivenByDeformations) {
  CheckAmplitudes(WithAmplitudes(ByDeformation(GenerateYielding(GetParam()))));
  CheckAmplitudes(WithAmplitudes(ByDeformation(GenerateTorsion(GetParam()))));
}
// And on trilinear skeletons, some amplitudes past the second break point.
TEST_P(GeneratedDesignAmplitudes, OnTrilinearSkeletons) {
  CheckAmplitudes(WithAmplitudes(ByDeformation(GenerateYielding(GetParam()), true)));
  CheckAmplitudes(WithAmplitudes(ByDeformation(GenerateTorsion(GetParam()), true)));
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedDesignAmplitudes, testing::Values(1u, 2u, 3u, 4u, 9u));

TEST(GeneratedBuildingsMore, DesignAmplitudeSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) {
    CheckAmplitudes(WithAmplitudes(GenerateYielding(seed)));
    CheckAmplitudes(WithAmplitudes(GenerateTorsion(seed)));
    CheckAmplitudes(WithAmplitudes(ByDeformation(GenerateYielding(seed))));
    CheckAmplitudes(WithAmplitudes(ByDeformation(GenerateTorsion(seed))));
  });
}

// Springs carrying initial forces.
class GeneratedInitialForces : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedInitialForces, TorsionFollowsTheHandRun) { CheckTorsion(WithInitialForces(GenerateTorsion(GetParam()))); }
TEST_P(GeneratedInitialForces, BasesFollowTheHandRun) { CheckBase(WithInitialForces(GenerateBase(GetParam()))); }
TEST_P(GeneratedInitialForces, StoreysFollowTheHandIntegration) {
  CheckYielding(WithInitialForces(GenerateYielding(GetParam())));
}
TEST_P(GeneratedInitialForces, BasesUnderTurnedRecordsFollowTheHandRun) {
  CheckBase(WithTurnedRecords(WithInitialForces(GenerateBase(GetParam()))));
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedInitialForces, testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

TEST(GeneratedBuildingsMore, InitialForceSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) {
    CheckTorsion(WithInitialForces(GenerateTorsion(seed)));
    CheckBase(WithInitialForces(GenerateBase(seed)));
    CheckBase(WithTurnedRecords(WithInitialForces(GenerateBase(seed))));
    CheckYielding(WithInitialForces(GenerateYielding(seed)));
  });
}

// Members carrying axial loads, the P-delta switch on.
class GeneratedPDelta : public testing::TestWithParam<uint32_t> {};

TEST_P(GeneratedPDelta, FollowTheHandModel) { CheckBuilding(WithPDelta(GetParam())); }
TEST_P(GeneratedPDelta, YieldingStoreysFollowTheHandIntegration) { CheckYielding(WithPDelta(GenerateYielding(GetParam()))); }

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPDelta, testing::Values(1u, 2u, 3u, 6u, 8u, 12u, 26u, 50u));

TEST(GeneratedBuildingsMore, PDeltaSeedsOfTheEnvironment) {
  CheckSeedsOfTheEnvironment([](uint32_t seed) {
    CheckBuilding(WithPDelta(seed));
    CheckYielding(WithPDelta(GenerateYielding(seed)));
  });
}

}  // namespace
