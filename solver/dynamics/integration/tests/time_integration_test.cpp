#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "integration/TimeIntegration.h"
#include "linalg/EigenSolvers.h"

namespace {

// A small linear system with its matrices in leading-dimension-n arrays and the response
// vectors of the direct integrators; the main routine's update of totals and forces is
// repeated here so that a step can be checked as the program runs it.
struct System {
  explicit System(int order) : n(order + 2), N(order) {
    for (auto* m : {&M, &C, &K, &Cd, &S, &P, &Q, &Phi}) m->assign(size_t(n) * n, 0.0);
    for (auto* x : {&a, &v, &x_, &da, &dv, &dx, &Fd, &Fs, &g, &g1, &zero})
      x->assign(size_t(n), 0.0);
    for (auto& w : wv) w.assign(size_t(n), 0.0);
    for (int i = 0; i < 8; ++i) work.w[i] = wv[size_t(i)].data();
  }
  double& m(std::vector<double>& A, int i, int j) { return A[size_t(j - 1) * n + size_t(i - 1)]; }
  void SetGround(double ag) {
    g1 = g;
    for (int i = 1; i <= N; ++i) g[size_t(i - 1)] = ag;
  }
  // a += da, v += dv, x += dx, Fd := C*v, Fs += K*dx.
  void Accumulate() {
    for (int i = 0; i < N; ++i) {
      a[size_t(i)] += da[size_t(i)];
      v[size_t(i)] += dv[size_t(i)];
      x_[size_t(i)] += dx[size_t(i)];
    }
    for (int i = 1; i <= N; ++i) {
      double fd = 0.0, fs = 0.0;
      for (int j = 1; j <= N; ++j) {
        fd += m(C, i, j) * v[size_t(j - 1)];
        fs += m(K, i, j) * dx[size_t(j - 1)];
      }
      Fd[size_t(i - 1)] = fd;
      Fs[size_t(i - 1)] += fs;
    }
  }
  int n, N;
  std::vector<double> M, C, K, Cd, S, P, Q, Phi;
  std::vector<double> a, v, x_, da, dv, dx, Fd, Fs, g, g1, zero;
  std::vector<double> wv[8];
  dynamics::StepWork work;
};

// Shear building: storey masses m, storey stiffnesses k (storey 1 at the ground), Rayleigh
// damping C = alpha*M + beta*K.
System ShearBuilding(const std::vector<double>& mass, const std::vector<double>& k, double alpha,
                     double beta) {
  const int N = int(mass.size());
  System s(N);
  for (int i = 1; i <= N; ++i) {
    s.m(s.M, i, i) = mass[size_t(i - 1)];
    s.m(s.K, i, i) += k[size_t(i - 1)];
    if (i < N) {
      s.m(s.K, i, i) += k[size_t(i)];
      s.m(s.K, i, i + 1) -= k[size_t(i)];
      s.m(s.K, i + 1, i) -= k[size_t(i)];
    }
  }
  for (size_t p = 0; p < s.M.size(); ++p) s.C[p] = alpha * s.M[p] + beta * s.K[p];
  return s;
}

// The effective matrix of Newmark's beta 1/4 over the whole system in one of its three forms
// (0 acceleration, 1 displacement, 2 with devices), into s.S and, given one, `band`.
int PrepareNewmark(int form, System& s, double dt, dynamics::EffectiveBand* band) {
  const int N = s.N;
  if (form == 0)
    return dynamics::NewmarkEffectiveMass(s.n, 1, N, 4, dt, s.M.data(), s.C.data(), s.K.data(), s.S.data(), band);
  if (form == 1)
    return dynamics::NewmarkEffectiveStiffness(s.n, 1, N, 4, dt, s.M.data(), s.C.data(), s.K.data(), s.S.data(), band);
  return dynamics::NewmarkEffectiveMassWithDevices(s.n, 1, N, 4, dt, s.M.data(), s.C.data(), s.K.data(), s.Cd.data(),
                                                   s.S.data(), band);
}

// Piecewise-linear ground acceleration through samples every 0.02 s, zero at t = 0.
double Ground(double t) {
  static const double y[] = {0.0, 1.2, -0.7, 2.5, 0.3, -1.9, -0.4, 1.1, 0.0, 0.6, -0.2};
  const double s = t / 0.02;
  const int i = int(s);
  if (i >= 10) return 0.0;
  return y[i] + (s - i) * (y[i + 1] - y[i]);
}

TEST(IntegratorOptions, CombinationsWithoutAStepRoutineAreRejected) {
  // clang-format off
  struct Case {
    int kind, code, added, form;
    bool ok;
  } cases[] = {
      {2, 4, 0, 0, true},   {3, 4, 0, 1, true},   {2, 0, 0, 5, true},  // Runge-Kutta ignores the form
      {3, 4, 1, 0, true},   {3, 12, 0, 1, true},  {2, -1, 0, 0, true},
      {1, -1, 0, 1, true},  {1, 4, 3, 7, true},   {0, 4, 1, 1, true},  // kind 0: nothing integrated
      {3, 4, 1, 1, false},  {2, 4, 0, 2, false},  {2, 4, 0, -1, false},
      {2, -1, 0, 1, false}, {2, -2, 0, 0, false}, {1, -3, 0, 0, false},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(dynamics::CheckIntegratorOptions(c.kind, c.code, c.added, c.form).empty(), c.ok)
        << c.kind << " " << c.code << " " << c.added << " " << c.form;
}

TEST(IntegratorPreparation, SingularEffectiveMatricesAreReported) {
  System s = ShearBuilding({1.0, 1.0}, {100.0, 100.0}, 0.0, 0.0);
  EXPECT_EQ(dynamics::NewmarkEffectiveMass(s.n, 1, 2, 4, 0.01, s.M.data(), s.C.data(), s.K.data(), s.S.data()), 0);
  EXPECT_EQ(dynamics::RungeKuttaPreparation(s.n, 1, 2, s.M.data(), s.C.data(), s.K.data(), s.S.data(), s.P.data(),
                                            s.Q.data()),
            0);
  std::fill(s.M.begin(), s.M.end(), 0.0);
  EXPECT_GT(dynamics::RungeKuttaPreparation(s.n, 1, 2, s.M.data(), s.C.data(), s.K.data(), s.S.data(), s.P.data(),
                                            s.Q.data()),
            0);
  // beta = 0 and no mass: the effective mass is zero.
  EXPECT_GT(dynamics::NewmarkEffectiveMass(s.n, 1, 2, -1, 0.01, s.M.data(), s.C.data(), s.K.data(), s.S.data()), 0);
  std::vector<double> ms{0.0, 1.0}, cs{0.0, 0.0}, ks{1.0, 1.0}, ss(2);
  EXPECT_EQ(dynamics::ModalNewmarkCoefficients(2, 1, 2, 4, 0.01, ms.data(), cs.data(), ks.data(), ss.data()), 1);
}

// An effective matrix whose pivots are all finite and not zero can still have an inverse that is
// not finite: a denormal mass inverts to infinity, wherever it lies among the freedoms. A tiny
// mass that inverts to a finite value is usable.
TEST(IntegratorPreparation, EffectiveMassWithAnInfiniteInverseIsReported) {
  struct Case {
    std::string name;
    int at;
    double mass;
    bool usable;
  };
  const std::vector<Case> cases = {
      {"denormal mass first", 1, 1e-310, false},
      {"denormal mass last", 6, 1e-310, false},
      {"tiny mass", 6, 1e-300, true},
  };
  for (const Case& c : cases) {
    System s(6);
    for (int i = 1; i <= 6; ++i) s.m(s.M, i, i) = i == c.at ? c.mass : 1.0;
    const int bad = dynamics::NewmarkEffectiveMass(s.n, 1, 6, 4, 0.01, s.M.data(), s.C.data(), s.K.data(), s.S.data());
    EXPECT_EQ(bad == 0, c.usable) << c.name;
  }
}

// The textbook incremental Newmark method (gamma 1/2, beta 1/4) on total quantities, written
// independently of the program's residual form.
struct TextbookNewmark {
  double m, c, k, dt, beta = 0.25, gamma = 0.5;
  double u = 0, v = 0, a = 0, p = 0;
  void Step(double pNext) {
    const double kh = k + gamma / (beta * dt) * c + m / (beta * dt * dt);
    const double A = m / (beta * dt) + gamma / beta * c;
    const double B = m / (2 * beta) + dt * (gamma / (2 * beta) - 1) * c;
    const double du = (pNext - p + A * v + B * a) / kh;
    const double dv = gamma / (beta * dt) * du - gamma / beta * v + dt * (1 - gamma / (2 * beta)) * a;
    u += du;
    v += dv;
    p = pNext;
    a = (p - c * v - k * u) / m;
  }
};

TEST(DirectNewmark, AverageAccelerationMatchesTextbookStepForStepInBothForms) {
  const double m = 2.0, k = 800.0, c = 2.0 * 0.05 * std::sqrt(k * m), dt = 0.005;
  for (int form : {0, 1}) {
    System s = ShearBuilding({m}, {k}, 0.0, 0.0);
    s.m(s.C, 1, 1) = c;
    const int bad =
        form == 0
            ? dynamics::NewmarkEffectiveMass(s.n, 1, 1, 4, dt, s.M.data(), s.C.data(), s.K.data(), s.S.data())
            : dynamics::NewmarkEffectiveStiffness(s.n, 1, 1, 4, dt, s.M.data(), s.C.data(), s.K.data(), s.S.data());
    ASSERT_EQ(bad, 0);
    TextbookNewmark ref{m, c, k, dt};
    for (int step = 0; step <= 80; ++step) {
      const double t = step * dt;
      s.SetGround(Ground(t));
      if (form == 0)
        dynamics::NewmarkAccelerationStep(s.n, 1, 1, 4, dt, s.g.data(), s.M.data(), s.C.data(), s.K.data(), s.S.data(),
                                          s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(), s.dv.data(),
                                          s.dx.data(), s.work);
      else
        dynamics::NewmarkDisplacementStep(s.n, 1, 1, 4, dt, s.g.data(), s.M.data(), s.C.data(), s.S.data(), s.a.data(),
                                          s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(), s.dv.data(), s.dx.data(),
                                          s.work);
      s.Accumulate();
      if (step > 0) ref.Step(-m * Ground(t));
      ASSERT_NEAR(s.x_[0], ref.u, 1e-12 + 1e-9 * std::fabs(ref.u)) << "form " << form << " step " << step;
      ASSERT_NEAR(s.v[0], ref.v, 1e-10 + 1e-9 * std::fabs(ref.v));
      ASSERT_NEAR(s.a[0], ref.a, 1e-8 + 1e-9 * std::fabs(ref.a));
    }
    EXPECT_GT(std::fabs(ref.u), 1e-5);  // the motion did excite the oscillator
  }
}

TEST(DirectNewmark, DeviceFormWithoutDevicesEqualsAccelerationForm) {
  System s = ShearBuilding({1.0, 1.5, 1.2}, {900.0, 700.0, 500.0}, 0.3, 0.002);
  System d = s;
  for (int i = 0; i < 8; ++i) d.work.w[i] = d.wv[size_t(i)].data();
  const double dt = 0.004;
  ASSERT_EQ(dynamics::NewmarkEffectiveMass(s.n, 1, 3, 6, dt, s.M.data(), s.C.data(), s.K.data(), s.S.data()), 0);
  ASSERT_EQ(dynamics::NewmarkEffectiveMassWithDevices(d.n, 1, 3, 6, dt, d.M.data(), d.C.data(), d.K.data(), d.Cd.data(),
                                                      d.S.data()),
            0);
  for (int step = 0; step <= 60; ++step) {
    s.SetGround(Ground(step * dt));
    d.SetGround(Ground(step * dt));
    dynamics::NewmarkAccelerationStep(s.n, 1, 3, 6, dt, s.g.data(), s.M.data(), s.C.data(), s.K.data(), s.S.data(),
                                      s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(), s.dv.data(),
                                      s.dx.data(), s.work);
    dynamics::NewmarkDeviceStep(d.n, 1, 3, 6, dt, d.g.data(), d.M.data(), d.C.data(), d.K.data(), d.Cd.data(),
                                d.S.data(), d.a.data(), d.v.data(), d.Fd.data(), d.Fs.data(), d.zero.data(),
                                d.zero.data(), d.zero.data(), d.da.data(), d.dv.data(), d.dx.data(), d.work);
    s.Accumulate();
    d.Accumulate();
  }
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.x_[size_t(i)], d.x_[size_t(i)], 1e-14);
}

// A device damper of constant coefficient cd acting through Cd and a force D3 = cd*v must give
// the same response as the same damper inside C.
TEST(DirectNewmark, DeviceDamperThroughCdAndForceVectorEqualsDamperInC) {
  const double dt = 0.004, cd = 3.0;
  System s = ShearBuilding({1.0, 1.0}, {600.0, 400.0}, 0.0, 0.0);
  System d = s;
  for (int i = 0; i < 8; ++i) d.work.w[i] = d.wv[size_t(i)].data();
  s.m(s.C, 1, 1) += cd;
  d.m(d.Cd, 1, 1) = cd;
  ASSERT_EQ(dynamics::NewmarkEffectiveMass(s.n, 1, 2, 4, dt, s.M.data(), s.C.data(), s.K.data(), s.S.data()), 0);
  ASSERT_EQ(dynamics::NewmarkEffectiveMassWithDevices(d.n, 1, 2, 4, dt, d.M.data(), d.C.data(), d.K.data(), d.Cd.data(),
                                                      d.S.data()),
            0);
  std::vector<double> D3(size_t(d.n), 0.0);
  for (int step = 0; step <= 100; ++step) {
    s.SetGround(Ground(step * dt));
    d.SetGround(Ground(step * dt));
    D3[0] = cd * d.v[0];
    dynamics::NewmarkAccelerationStep(s.n, 1, 2, 4, dt, s.g.data(), s.M.data(), s.C.data(), s.K.data(), s.S.data(),
                                      s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(), s.dv.data(),
                                      s.dx.data(), s.work);
    dynamics::NewmarkDeviceStep(d.n, 1, 2, 4, dt, d.g.data(), d.M.data(), d.C.data(), d.K.data(), d.Cd.data(),
                                d.S.data(), d.a.data(), d.v.data(), d.Fd.data(), d.Fs.data(), D3.data(), d.zero.data(),
                                d.zero.data(), d.da.data(), d.dv.data(), d.dx.data(), d.work);
    s.Accumulate();
    d.Accumulate();
  }
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(s.x_[size_t(i)], d.x_[size_t(i)], 1e-12);
}

// Exact response of u'' + 2*h*w*u' + w^2*u = -alpha*t from rest at t = 0.
double ExactRamp(double w, double h, double alpha, double t) {
  const double A = -alpha / (w * w), B = -2.0 * h * w * A / (w * w);
  const double wd = w * std::sqrt(1.0 - h * h);
  // homogeneous part with u(0) = -B, u'(0) = -A
  const double u0 = -B, v0 = -A;
  const double e = std::exp(-h * w * t);
  return A * t + B + e * (u0 * std::cos(wd * t) + (v0 + h * w * u0) / wd * std::sin(wd * t));
}

enum class Method {
  kModalRk,
  kDirectRk,
  kModalNewmark,
  kDirectNewmark
};

// Runs an SDOF (m = 1.5, w = 2*pi*1.3, h = 0.04) under the ground ramp a_g = 2t up to 1 s and
// returns the displacement error at the end.
double RampError(Method method, int steps) {
  const double mass = 1.5, w = 2.0 * M_PI * 1.3, h = 0.04, alpha = 2.0, T = 1.0;
  const double k = mass * w * w, c = 2.0 * h * w * mass, dt = T / steps;
  System s = ShearBuilding({mass}, {k}, 0.0, 0.0);
  s.m(s.C, 1, 1) = c;
  // modal data: phi = 1/sqrt(m), M* = 1, participation sqrt(m)
  const double phi = 1.0 / std::sqrt(mass);
  double ms = 1.0, cs = c * phi * phi, ks = k * phi * phi, ss = 0.0, bx = std::sqrt(mass), zero = 0.0;
  double qa = 0, qv = 0, q = 0;
  int bad = 0;
  if (method == Method::kDirectRk)
    bad = dynamics::RungeKuttaPreparation(s.n, 1, 1, s.M.data(), s.C.data(), s.K.data(), s.S.data(), s.P.data(),
                                          s.Q.data());
  if (method == Method::kDirectNewmark)
    bad = dynamics::NewmarkEffectiveMass(s.n, 1, 1, 4, dt, s.M.data(), s.C.data(), s.K.data(), s.S.data());
  if (method == Method::kModalNewmark) bad = dynamics::ModalNewmarkCoefficients(1, 1, 1, 4, dt, &ms, &cs, &ks, &ss);
  EXPECT_EQ(bad, 0);
  double agPrev = 0.0;
  for (int step = 0; step <= steps; ++step) {
    const double ag = alpha * step * dt;
    s.SetGround(ag);
    switch (method) {
      case Method::kModalRk:
        dynamics::ModalRungeKuttaStep(1, 1, 1, dt, agPrev, 0, 0, ag, 0, 0, &bx, &zero, &zero, &ms, &cs, &ks, &qa, &qv,
                                      &q);
        break;
      case Method::kModalNewmark:
        dynamics::ModalNewmarkStep(1, 1, 1, 4, dt, ag, 0, 0, &bx, &zero, &zero, &ms, &cs, &ks, &ss, &qa, &qv, &q);
        break;
      case Method::kDirectRk:
        dynamics::DirectRungeKuttaStep(s.n, 1, 1, dt, s.g1.data(), s.g.data(), s.S.data(), s.P.data(),
                                       s.Q.data(), s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(),
                                       s.dv.data(), s.dx.data(),
                                       s.work);
        s.Accumulate();
        break;
      case Method::kDirectNewmark:
        dynamics::NewmarkAccelerationStep(s.n, 1, 1, 4, dt, s.g.data(), s.M.data(), s.C.data(), s.K.data(), s.S.data(),
                                          s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(), s.dv.data(),
                                          s.dx.data(), s.work);
        s.Accumulate();
        break;
    }
    agPrev = ag;
  }
  const double x = (method == Method::kModalRk || method == Method::kModalNewmark) ? phi * q : s.x_[0];
  return std::fabs(x - ExactRamp(w, h, alpha, T));
}

// One Runge-Kutta step from a state whose forces are not K x and C v (as after a rebuild, which
// resets Fs to the elements' own forces, or with the damping force kept as a sum): it is the
// classical fourth-order method on the total state, every stage feeling Fs + K (X - x0) and
// Fd + C (V - v0) under the load varying linearly from g1 to g, written out here independently.
TEST(DirectRungeKutta, StagesFeelTheForcesTheStepStartsFrom) {
  const std::vector<double> mass{1.3, 0.9};
  System s = ShearBuilding(mass, {1200.0, 700.0}, 0.35, 0.0015);
  const int n = s.n, N = s.N;
  ASSERT_EQ(dynamics::RungeKuttaPreparation(n, 1, N, s.M.data(), s.C.data(), s.K.data(), s.S.data(), s.P.data(),
                                            s.Q.data()),
            0);
  struct Case {
    const char* name;
    double Fs1, Fs2, Fd1, Fd2;
  } cases[] = {{"forces of the state", 0, 0, 0, 0},
               {"restoring force reset below the integrated one", -37.5, 12.25, 0, 0},
               {"damping force kept as a sum", 0, 0, 4.5, -2.75},
               {"both", 61.0, -18.0, -3.25, 1.5}};
  const double dt = 0.01, x0[2] = {0.42, 0.77}, v0[2] = {-3.1, 1.9}, a0[2] = {55.0, -20.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System d = s;
    for (int i = 0; i < 8; ++i) d.work.w[i] = d.wv[size_t(i)].data();
    d.g1.assign(size_t(n), 0.0);
    d.g.assign(size_t(n), 0.0);
    const double extraFs[2] = {c.Fs1, c.Fs2}, extraFd[2] = {c.Fd1, c.Fd2};
    for (int i = 0; i < 2; ++i) {
      d.v[size_t(i)] = v0[i];
      d.a[size_t(i)] = a0[i];
      d.g1[size_t(i)] = 140.0;
      d.g[size_t(i)] = -95.0;
    }
    for (int i = 1; i <= 2; ++i) {
      double kx = 0, cv = 0;
      for (int j = 1; j <= 2; ++j) {
        kx += d.m(d.K, i, j) * x0[j - 1];
        cv += d.m(d.C, i, j) * v0[j - 1];
      }
      d.Fs[size_t(i - 1)] = kx + extraFs[i - 1];
      d.Fd[size_t(i - 1)] = cv + extraFd[i - 1];
    }
    dynamics::DirectRungeKuttaStep(n, 1, N, dt, d.g1.data(), d.g.data(), d.S.data(), d.P.data(), d.Q.data(),
                                   d.a.data(), d.v.data(), d.Fd.data(), d.Fs.data(), d.da.data(), d.dv.data(),
                                   d.dx.data(), d.work);
    // The textbook method on z = (X, V), X and V measured from the step's start.
    auto accel = [&](double tau, const double* X, const double* Vv, double* out) {
      const double load = 140.0 + (-95.0 - 140.0) * tau / dt;
      for (int i = 1; i <= 2; ++i) {
        double f = d.Fs[size_t(i - 1)] + d.Fd[size_t(i - 1)];
        for (int j = 1; j <= 2; ++j) f += d.m(d.K, i, j) * X[j - 1] + d.m(d.C, i, j) * Vv[j - 1];
        out[i - 1] = -f / mass[size_t(i - 1)] - load;
      }
    };
    double X[2] = {0, 0}, U[2] = {0, 0}, kx[4][2], kv[4][2], Xs[2], Us[2];
    const double at[4] = {0, dt / 2, dt / 2, dt}, w[4] = {0, 0.5, 0.5, 1.0};
    for (int st = 0; st < 4; ++st) {
      for (int i = 0; i < 2; ++i) {
        Xs[i] = st == 0 ? 0.0 : w[st] * kx[st - 1][i];
        Us[i] = st == 0 ? 0.0 : w[st] * kv[st - 1][i];
      }
      double acc[2];
      accel(at[st], Xs, Us, acc);
      for (int i = 0; i < 2; ++i) {
        kx[st][i] = dt * (v0[i] + Us[i]);
        kv[st][i] = dt * acc[i];
      }
    }
    for (int i = 0; i < 2; ++i) {
      X[i] = (kx[0][i] + 2 * kx[1][i] + 2 * kx[2][i] + kx[3][i]) / 6.0;
      U[i] = (kv[0][i] + 2 * kv[1][i] + 2 * kv[2][i] + kv[3][i]) / 6.0;
    }
    double end[2];
    accel(dt, X, U, end);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(d.dx[size_t(i)], X[i], 1e-12 * std::fabs(X[i]) + 1e-15) << i;
      EXPECT_NEAR(d.dv[size_t(i)], U[i], 1e-12 * std::fabs(U[i]) + 1e-15) << i;
      EXPECT_NEAR(d.a[size_t(i)] + d.da[size_t(i)], end[i], 1e-11 * std::fabs(end[i])) << i;
    }
  }
}

// A storey of kinematic bilinear stiffness, stepped as the main routine steps it: a change of
// branch rebuilds the tangent and resets Fs to the storey's own force. Under a sine burst that
// yields it both ways, Runge-Kutta converges as the step shrinks as Newmark does: at 0.01 s both
// are within 1 % of the response at 0.0001 s in the largest and in the final displacement.
struct BilinearStorey {
  double m = 1.0, k0 = 400.0, fy = 60.0, r = 0.1, c = 0.8;
  // Largest |x| and x at the end of 4 s of a ground acceleration 300 sin(2 pi 1.5 t) over 2 s.
  std::pair<double, double> Run(int code, double dt) const {
    System s = ShearBuilding({m}, {k0}, 0.0, 0.0);
    s.m(s.C, 1, 1) = c;
    double f = 0.0, kt = k0, x = 0.0, peak = 0.0;
    const int steps = int(std::lround(4.0 / dt));
    bool rebuild = true;
    for (int step = 0; step <= steps; ++step) {
      const double t = step * dt;
      s.SetGround(t < 2.0 ? 300.0 * std::sin(2.0 * M_PI * 1.5 * t) : 0.0);
      if (rebuild) {
        s.m(s.K, 1, 1) = kt;
        s.Fs[0] = f;
        const int bad = code == 0 ? dynamics::RungeKuttaPreparation(s.n, 1, 1, s.M.data(), s.C.data(), s.K.data(),
                                                                    s.S.data(), s.P.data(), s.Q.data())
                                  : dynamics::NewmarkEffectiveMass(s.n, 1, 1, code, dt, s.M.data(), s.C.data(),
                                                                   s.K.data(), s.S.data());
        EXPECT_EQ(bad, 0);
        rebuild = false;
      }
      if (code == 0)
        dynamics::DirectRungeKuttaStep(s.n, 1, 1, dt, s.g1.data(), s.g.data(), s.S.data(), s.P.data(), s.Q.data(),
                                       s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(), s.dv.data(),
                                       s.dx.data(), s.work);
      else
        dynamics::NewmarkAccelerationStep(s.n, 1, 1, code, dt, s.g.data(), s.M.data(), s.C.data(), s.K.data(),
                                          s.S.data(), s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(),
                                          s.dv.data(), s.dx.data(), s.work);
      s.Accumulate();
      // the storey's own force: the trial force on its branch, returned to the bounding lines
      const double dx = s.x_[0] - x;
      x = s.x_[0];
      const double trial = f + k0 * dx, upper = r * k0 * x + (1 - r) * fy, lower = r * k0 * x - (1 - r) * fy;
      f = std::min(std::max(trial, lower), upper);
      const double tangent = f == trial ? k0 : r * k0;
      rebuild = tangent != kt;
      kt = tangent;
      peak = std::max(peak, std::fabs(x));
    }
    return {peak, x};
  }
};

TEST(DirectRungeKutta, YieldingStoreyConvergesAsNewmarkDoes) {
  const BilinearStorey storey;
  const auto fine = storey.Run(0, 0.0001);
  const auto fineNewmark = storey.Run(4, 0.0001);
  ASSERT_GT(fine.first, 3.0 * storey.fy / storey.k0);              // well past its yield
  ASSERT_GT(std::fabs(fine.second), 0.2 * storey.fy / storey.k0);  // and left with a set
  EXPECT_NEAR(fineNewmark.first, fine.first, 1e-3 * fine.first);
  EXPECT_NEAR(fineNewmark.second, fine.second, 1e-3 * fine.first);
  for (int code : {0, 4}) {
    const auto coarse = storey.Run(code, 0.01);
    EXPECT_NEAR(coarse.first, fine.first, 0.01 * fine.first) << code;
    EXPECT_NEAR(coarse.second, fine.second, 0.01 * fine.first) << code;
  }
}

TEST(Convergence, RungeKuttaIsFourthOrderAndNewmarkSecondOrderOnTheExactRampResponse) {
  struct Case {
    Method method;
    double order;
  } cases[] = {{Method::kModalRk, 4.0},
               {Method::kDirectRk, 4.0},
               {Method::kModalNewmark, 2.0},
               {Method::kDirectNewmark, 2.0}};
  for (const auto& c : cases) {
    const double e1 = RampError(c.method, 50), e2 = RampError(c.method, 100),
                 e3 = RampError(c.method, 200);
    const double p1 = std::log2(e1 / e2), p2 = std::log2(e2 / e3);
    EXPECT_NEAR(p1, c.order, 0.3) << int(c.method);
    EXPECT_NEAR(p2, c.order, 0.3) << int(c.method);
    EXPECT_LT(e3, c.order > 3 ? 1e-7 : 1e-4) << int(c.method);
  }
}

// Three storeys with Rayleigh damping: the modal response over all modes equals the direct one
// for Newmark (beta 1/4 and 1/6) and for Runge-Kutta.
TEST(ModalSuperposition, EqualsDirectIntegrationForClassicalDamping) {
  const std::vector<double> mass{1.2, 1.0, 0.8};
  System s = ShearBuilding(mass, {1500.0, 1100.0, 700.0}, 0.4, 0.001);
  const int n = s.n, N = 3;
  // Phi = M^-1/2 * eigenvectors of M^-1/2 K M^-1/2
  std::vector<double> A(size_t(n) * n, 0.0), lambda(size_t(n), 0.0), Vv(size_t(n) * n, 0.0);
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= N; ++j)
      A[size_t(j - 1) * n + size_t(i - 1)] =
          s.m(s.K, i, j) / std::sqrt(mass[size_t(i - 1)] * mass[size_t(j - 1)]);
  int32_t q = 1000000000, r = 100;
  int16_t flag = 0;
  core::JacobiEigen(n, 1, N, A.data(), q, r, lambda.data(), Vv.data(), flag);
  ASSERT_EQ(flag, 0);
  std::vector<double> ms(3), cs(3), ks(3), ss(3), bx(3), zero(3, 0.0);
  for (int j = 1; j <= N; ++j) {
    double mj = 0, cj = 0, kj = 0, pj = 0;
    for (int i = 1; i <= N; ++i)
      s.m(s.Phi, i, j) = Vv[size_t(j - 1) * n + size_t(i - 1)] / std::sqrt(mass[size_t(i - 1)]);
    for (int i = 1; i <= N; ++i) {
      pj += s.m(s.Phi, i, j) * mass[size_t(i - 1)];
      for (int l = 1; l <= N; ++l) {
        mj += s.m(s.Phi, i, j) * s.m(s.M, i, l) * s.m(s.Phi, l, j);
        cj += s.m(s.Phi, i, j) * s.m(s.C, i, l) * s.m(s.Phi, l, j);
        kj += s.m(s.Phi, i, j) * s.m(s.K, i, l) * s.m(s.Phi, l, j);
      }
    }
    ms[size_t(j - 1)] = mj;
    cs[size_t(j - 1)] = cj;
    ks[size_t(j - 1)] = kj;
    bx[size_t(j - 1)] = pj / mj;
  }
  const double dt = 0.005;
  for (int code : {4, 6, 0}) {
    System d = s;
    for (int i = 0; i < 8; ++i) d.work.w[i] = d.wv[size_t(i)].data();
    std::vector<double> qa(3, 0.0), qv(3, 0.0), qq(3, 0.0), x(size_t(n), 0.0);
    if (code != 0) {
      ASSERT_EQ(dynamics::ModalNewmarkCoefficients(3, 1, 3, code, dt, ms.data(), cs.data(), ks.data(), ss.data()), 0);
      ASSERT_EQ(dynamics::NewmarkEffectiveMass(n, 1, 3, code, dt, d.M.data(), d.C.data(), d.K.data(), d.S.data()), 0);
    } else {
      ASSERT_EQ(dynamics::RungeKuttaPreparation(n, 1, 3, d.M.data(), d.C.data(), d.K.data(), d.S.data(), d.P.data(),
                                                d.Q.data()),
                0);
    }
    double agPrev = 0.0;
    double worst = 0.0, largest = 0.0;
    for (int step = 0; step <= 120; ++step) {
      const double ag = Ground(step * dt);
      d.SetGround(ag);
      if (code != 0) {
        dynamics::ModalNewmarkStep(3, 1, 3, code, dt, ag, 0, 0, bx.data(), zero.data(), zero.data(), ms.data(),
                                   cs.data(), ks.data(), ss.data(), qa.data(), qv.data(), qq.data());
        dynamics::NewmarkAccelerationStep(n, 1, 3, code, dt, d.g.data(), d.M.data(), d.C.data(), d.K.data(), d.S.data(),
                                          d.a.data(), d.v.data(), d.Fd.data(), d.Fs.data(), d.da.data(), d.dv.data(),
                                          d.dx.data(), d.work);
      } else {
        dynamics::ModalRungeKuttaStep(3, 1, 3, dt, agPrev, 0, 0, ag, 0, 0, bx.data(), zero.data(), zero.data(),
                                      ms.data(), cs.data(), ks.data(), qa.data(), qv.data(), qq.data());
        dynamics::DirectRungeKuttaStep(n, 1, 3, dt, d.g1.data(), d.g.data(), d.S.data(), d.P.data(),
                                       d.Q.data(), d.a.data(), d.v.data(), d.Fd.data(), d.Fs.data(), d.da.data(),
                                       d.dv.data(), d.dx.data(),
                                       d.work);
      }
      d.Accumulate();
      dynamics::ModalToPhysical(n, 1, 3, 3, s.Phi.data(), qq.data(), x.data());
      agPrev = ag;
      for (int i = 0; i < 3; ++i) {
        worst = std::max(worst, std::fabs(x[size_t(i)] - d.x_[size_t(i)]));
        largest = std::max(largest, std::fabs(d.x_[size_t(i)]));
      }
    }
    EXPECT_GT(largest, 1e-5);
    EXPECT_LT(worst, 1e-10 * largest + 1e-15) << "code " << code;
    // fewer modes in the sum: only the first mode enters x
    dynamics::ModalToPhysical(n, 1, 3, 1, s.Phi.data(), qq.data(), x.data());
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(x[size_t(i - 1)], s.m(s.Phi, i, 1) * qq[0]);
  }
}

}  // namespace

namespace {

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

// The steps multiply through the spans of their matrices when they have them: da, dv and dx
// keep every bit of the full products', also when a force vector starts at -0 (where skipping a
// +0 term would turn -0 into +0), when the response holds an infinity or a NaN, and when a matrix
// holds an infinity that a column with a zero factor must not meet. Six storeys take the columns
// four and one at a time, thirteen in a group of eight as well. The Runge-Kutta step likewise,
// through the spans of M^-1, M^-1 C and M^-1 K.
TEST(DirectNewmark, StepsThroughColumnSpansGiveTheFullProductsBits) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  for (const int storeys : {6, 13}) {
    std::vector<double> mass, stiffness;
    for (int i = 0; i < storeys; ++i) {
      mass.push_back(1.0 + 0.1 * (i % 5));
      stiffness.push_back(900.0 - 40.0 * i);
    }
    System base = ShearBuilding(mass, stiffness, 0.3, 0.002);
    const int N = base.N, n = base.n;
    const double dt = 0.004;
    for (int i = 1; i <= N; ++i) base.m(base.Cd, i, i) = 0.5 * i;
    ASSERT_EQ(
        dynamics::NewmarkEffectiveMass(n, 1, N, 6, dt, base.M.data(), base.C.data(), base.K.data(), base.S.data()), 0);

    struct Case {
      std::string name;
      double ground;
      std::function<void(System&)> set;
    };
    const std::vector<Case> cases = {
        {"moving", 0.8, [](System& s) {
           for (int i = 0; i < s.N; ++i) {
             s.a[size_t(i)] = 0.3 * i - 0.7;
             s.v[size_t(i)] = 0.1 * (i % 3) - 0.05;
             s.Fd[size_t(i)] = 2.0 - i;
             s.Fs[size_t(i)] = -1.5 * i;
           }
         }},
        {"at rest with negative-zero forces", 0.0, [](System& s) {
           for (int i = 0; i < s.N; ++i) s.Fd[size_t(i)] = s.Fs[size_t(i)] = -0.0;
         }},
        {"one storey moving, negative-zero forces elsewhere", 0.0, [](System& s) {
           for (int i = 0; i < s.N; ++i) s.Fd[size_t(i)] = s.Fs[size_t(i)] = -0.0;
           s.a[2] = 1.0;
           s.v[2] = -0.5;
         }},
        {"infinite acceleration", 0.8, [inf](System& s) { s.a[3] = inf; }},
        {"NaN velocity", 0.8, [nan](System& s) { s.v[1] = nan; }},
        {"infinite stiffness and damping entries in a column at rest", 0.8, [inf](System& s) {
           for (int i = 0; i < s.N; ++i) {
             s.a[size_t(i)] = i == 2 ? 0.0 : 0.2 * i + 0.1;
             s.v[size_t(i)] = i == 2 ? 0.0 : 0.05 * i - 0.1;
           }
           s.m(s.K, 1, 3) = inf;
           s.m(s.C, s.N, 3) = -inf;
         }},
    };
    for (const Case& c : cases) {
      for (int form = 0; form < 4; ++form) {  // Newmark's three, then Runge-Kutta
        System full = base, structured = base;
        for (System* s : {&full, &structured}) {
          for (int i = 0; i < 8; ++i) s->work.w[i] = s->wv[size_t(i)].data();
          for (int level = 0; level < 3; ++level) s->SetGround(c.ground);  // g and g1
          c.set(*s);
          // Runge-Kutta's matrices from the case's, infinities and all.
          if (form == 3)
            dynamics::RungeKuttaPreparation(n, 1, N, s->M.data(), s->C.data(), s->K.data(), s->S.data(), s->P.data(),
                                            s->Q.data());
        }
        core::ColumnSpans sM(n), sC(n), sK(n), sCd(n), sS(n), sP(n), sQ(n);
        // clang-format off
        for (auto [A, sp] : {std::pair{&structured.M, &sM}, {&structured.C, &sC}, {&structured.K, &sK},
                             {&structured.Cd, &sCd}, {&structured.S, &sS}, {&structured.P, &sP},
                             {&structured.Q, &sQ}})
          core::FindColumnSpans(n, 1, N, A->data(), *sp, 0);
        // clang-format on
        const dynamics::StepMatrixSpans spans{&sM, &sC, &sK, &sCd, &sS, &sP, &sQ};
        auto run = [&](System& s, const dynamics::StepMatrixSpans& sp) {
          if (form == 3)
            dynamics::DirectRungeKuttaStep(n, 1, N, dt, s.g1.data(), s.g.data(), s.S.data(), s.P.data(),
                                           s.Q.data(), s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(),
                                           s.dv.data(), s.dx.data(), s.work, sp);
          else if (form == 0)
            dynamics::NewmarkAccelerationStep(n, 1, N, 6, dt, s.g.data(), s.M.data(), s.C.data(), s.K.data(),
                                              s.S.data(), s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(),
                                              s.dv.data(), s.dx.data(), s.work, sp);
          else if (form == 1)
            dynamics::NewmarkDeviceStep(n, 1, N, 6, dt, s.g.data(), s.M.data(), s.C.data(), s.K.data(), s.Cd.data(),
                                        s.S.data(), s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.zero.data(),
                                        s.zero.data(), s.zero.data(), s.da.data(), s.dv.data(), s.dx.data(), s.work,
                                        sp);
          else
            dynamics::NewmarkDisplacementStep(n, 1, N, 6, dt, s.g.data(), s.M.data(), s.C.data(), s.S.data(),
                                              s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(),
                                              s.dv.data(), s.dx.data(), s.work, sp);
        };
        run(full, {});
        run(structured, spans);
        SCOPED_TRACE(testing::Message() << storeys << " storeys");
        EXPECT_TRUE(SameBits(full.da, structured.da)) << c.name << ", form " << form;
        EXPECT_TRUE(SameBits(full.dv, structured.dv)) << c.name << ", form " << form;
        EXPECT_TRUE(SameBits(full.dx, structured.dx)) << c.name << ", form " << form;
        EXPECT_TRUE(SameBits(full.wv[2], structured.wv[2])) << c.name << ", form " << form << " (the force sum)";
      }
    }
  }
}

// A band effective matrix that pays is factored instead of inverted, and the three Newmark forms
// then step with the factors as they step with the inverse, to rounding, over a ground motion
// that excites the building; a block too small, too wide or not symmetric is inverted as before.
TEST(DirectNewmark, StepsWithTheBandFactorsAsWithTheInverse) {
  const int N = 40;
  std::vector<double> mass(N), k(N);
  for (int i = 0; i < N; ++i) {
    mass[size_t(i)] = 1.0 + 0.01 * i;
    k[size_t(i)] = 2000.0 * (1.0 - 0.5 * i / N);
  }
  const double dt = 0.005;
  for (const int form : {0, 1, 2}) {  // acceleration, displacement, with devices
    System dense = ShearBuilding(mass, k, 0.2, 0.003), banded = dense;
    for (int i = 0; i < 8; ++i) banded.work.w[i] = banded.wv[size_t(i)].data();
    if (form == 2)
      for (System* s : {&dense, &banded})
        s->m(s->Cd, 7, 7) = 1.5, s->m(s->Cd, 7, 8) = s->m(s->Cd, 8, 7) = -1.5, s->m(s->Cd, 8, 8) = 1.5;
    dynamics::EffectiveBand band(N + 2);
    auto prepare = [&](System& s, dynamics::EffectiveBand* b) { return PrepareNewmark(form, s, dt, b); };
    ASSERT_EQ(prepare(dense, nullptr), 0);
    ASSERT_EQ(prepare(banded, &band), 0);
    ASSERT_EQ(band.order, N) << "form " << form;
    ASSERT_EQ(band.kd, 1) << "form " << form;
    auto step = [&](System& s, const dynamics::EffectiveBand* b) {
      if (form == 0)
        dynamics::NewmarkAccelerationStep(s.n, 1, N, 4, dt, s.g.data(), s.M.data(), s.C.data(), s.K.data(), s.S.data(),
                                          s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(), s.dv.data(),
                                          s.dx.data(), s.work, {}, b);
      else if (form == 1)
        dynamics::NewmarkDisplacementStep(s.n, 1, N, 4, dt, s.g.data(), s.M.data(), s.C.data(), s.S.data(), s.a.data(),
                                          s.v.data(), s.Fd.data(), s.Fs.data(), s.da.data(), s.dv.data(), s.dx.data(),
                                          s.work, {}, b);
      else
        dynamics::NewmarkDeviceStep(s.n, 1, N, 4, dt, s.g.data(), s.M.data(), s.C.data(), s.K.data(), s.Cd.data(),
                                    s.S.data(), s.a.data(), s.v.data(), s.Fd.data(), s.Fs.data(), s.zero.data(),
                                    s.zero.data(), s.zero.data(), s.da.data(), s.dv.data(), s.dx.data(), s.work, {}, b);
      s.Accumulate();
    };
    double peak = 0.0;
    for (int n = 0; n <= 200; ++n) {
      for (System* s : {&dense, &banded}) s->SetGround(Ground(n * dt));
      step(dense, nullptr);
      step(banded, &band);
      for (int i = 0; i < N; ++i) {
        peak = std::max(peak, std::fabs(dense.x_[size_t(i)]));
        ASSERT_NEAR(banded.x_[size_t(i)], dense.x_[size_t(i)], 1e-12 * (peak + 1e-12))
            << "form " << form << " step " << n;
        ASSERT_NEAR(banded.a[size_t(i)], dense.a[size_t(i)], 1e-9 * (std::fabs(dense.a[size_t(i)]) + 1.0));
      }
    }
    EXPECT_GT(peak, 1e-4) << "form " << form;
  }
  // Blocks that are inverted: too small to pay, a band wider than a quarter, a C not symmetric.
  struct Case {
    std::string name;
    int order;
    std::function<void(System&)> change;
  };
  const std::vector<Case> cases = {
      {"fifteen freedoms", 15, [](System&) {}},
      {"a far coupling", 40, [](System& s) { s.m(s.C, 1, 12) = s.m(s.C, 12, 1) = 0.01; }},
      {"C not symmetric", 40, [](System& s) { s.m(s.C, 5, 6) += 1e-9; }},
  };
  for (const Case& c : cases) {
    System s = ShearBuilding(std::vector<double>(size_t(c.order), 1.0), std::vector<double>(size_t(c.order), 1000.0),
                             0.2, 0.003);
    c.change(s);
    dynamics::EffectiveBand band(c.order + 2);
    System inverted = s;
    ASSERT_EQ(
        dynamics::NewmarkEffectiveMass(s.n, 1, c.order, 4, dt, s.M.data(), s.C.data(), s.K.data(), s.S.data(), &band),
        0);
    ASSERT_EQ(dynamics::NewmarkEffectiveMass(inverted.n, 1, c.order, 4, dt, inverted.M.data(), inverted.C.data(),
                                             inverted.K.data(), inverted.S.data()),
              0);
    EXPECT_EQ(band.order, 0) << c.name;
    EXPECT_EQ(std::memcmp(s.S.data(), inverted.S.data(), s.S.size() * sizeof(double)), 0) << c.name;
  }
}

// The effective matrix's inverse applied through the band factors against the full inverse, over
// orders and half bandwidths on both sides of the threshold, in a block that does not start at the
// first freedom. One band is reused for every case, as a run rebuilds into the same one: a block
// that does not pay must leave no factors behind that a step would solve with.
TEST(DirectNewmark, EffectiveInverseThroughTheBandAgreesWithTheFullInverse) {
  struct Case {
    int order, kd;
    bool pays;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {15, 0, false}, {15, 3, false}, {16, 0, true}, {16, 1, true},  {16, 4, true},   {16, 5, false}, {17, 4, true},
      {17, 5, false}, {40, 1, true},  {40, 3, true}, {40, 10, true}, {40, 11, false}, {40, 2, true},  {16, 39, false},
  };
  // clang-format on
  const int i1 = 3;
  const double dt = 0.01;
  dynamics::EffectiveBand band(40);
  for (const Case& c : cases) {
    const int i2 = i1 + c.order - 1, ld = i2 + 2;
    const int kd = std::min(c.kd, c.order - 1);
    std::vector<double> M(size_t(ld) * ld, 0.0), C = M, K = M;
    auto at = [&](int i, int j) { return size_t(j - 1) * ld + size_t(i - 1); };
    for (int i = i1; i <= i2; ++i) {
      M[at(i, i)] = 1.0 + 0.01 * i;
      K[at(i, i)] = 4.0 * kd + 3.0 + 0.1 * i;
      for (int j = i + 1; j <= std::min(i2, i + kd); ++j)
        K[at(i, j)] = K[at(j, i)] = -(1.0 + 0.01 * (i + j)) / (j - i + 1);
    }
    for (size_t p = 0; p < K.size(); ++p) C[p] = 0.02 * K[p];
    std::vector<double> Sband(M.size(), 0.0), Sinv(M.size(), 0.0);
    const std::string name = std::to_string(c.order) + " freedoms, half bandwidth " + std::to_string(kd);
    ASSERT_EQ(dynamics::NewmarkEffectiveStiffness(ld, i1, i2, 4, dt, M.data(), C.data(), K.data(), Sband.data(), &band),
              0)
        << name;
    ASSERT_EQ(dynamics::NewmarkEffectiveStiffness(ld, i1, i2, 4, dt, M.data(), C.data(), K.data(), Sinv.data()), 0)
        << name;
    EXPECT_EQ(band.order, c.pays ? c.order : 0) << name;
    if (c.pays)
      EXPECT_EQ(band.kd, kd) << name;
    else
      EXPECT_EQ(std::memcmp(Sband.data(), Sinv.data(), Sinv.size() * sizeof(double)), 0) << name;
    const double sentinel = -7.25;
    std::vector<double> x(size_t(ld), sentinel), y(size_t(ld), sentinel), want(size_t(ld), sentinel);
    for (int i = i1; i <= i2; ++i) x[size_t(i - 1)] = std::cos(0.7 * i) * (i % 5 == 0 ? -4.0 : 1.0);
    dynamics::ApplyEffectiveInverse(ld, i1, i2, Sband.data(), nullptr, &band, x.data(), y.data());
    dynamics::ApplyEffectiveInverse(ld, i1, i2, Sinv.data(), nullptr, nullptr, x.data(), want.data());
    double scale = 0.0;
    for (int i = i1; i <= i2; ++i) scale = std::max(scale, std::fabs(want[size_t(i - 1)]));
    ASSERT_GT(scale, 0.0) << name;
    for (int i = 1; i <= ld; ++i) {
      if (i < i1 || i > i2)
        EXPECT_EQ(y[size_t(i - 1)], sentinel) << name << ", outside the block, row " << i;
      else
        EXPECT_NEAR(y[size_t(i - 1)], want[size_t(i - 1)], 1e-13 * scale) << name << ", row " << i;
    }
  }
}

// A full effective matrix (damping that couples every storey, as modal damping does) whose
// stiffness changes storey by storey, as a yielding building's does: each rebuild updates the
// inverse it has instead of inverting again, and the inverse stays that of the changed matrix, in
// the three Newmark forms. A change of more than a quarter of the rows, changes that together
// reach the order, a forgotten inverse and a matrix that cannot be inverted go through a fresh
// inversion, with its bits and its verdict.
TEST(DirectNewmark, AStoreysStiffnessChangeUpdatesTheFullInverse) {
  const int N = 40;
  const double dt = 0.005;
  for (const int form : {0, 1, 2}) {
    std::vector<double> mass(N), k(N);
    for (int i = 0; i < N; ++i) {
      mass[size_t(i)] = 1.0 + 0.01 * i;
      k[size_t(i)] = 2000.0 * (1.0 - 0.5 * i / N);
    }
    auto build = [&](const std::vector<double>& stiffness) {
      System s = ShearBuilding(mass, stiffness, 0.2, 0.003);
      for (int j = 1; j <= N; ++j)
        for (int i = 1; i <= N; ++i) s.m(s.C, i, j) += 0.05 / (1.0 + std::abs(i - j));
      if (form == 2) s.m(s.Cd, 7, 7) = 1.5, s.m(s.Cd, 7, 8) = s.m(s.Cd, 8, 7) = -1.5, s.m(s.Cd, 8, 8) = 1.5;
      return s;
    };
    auto prepare = [&](System& s, dynamics::EffectiveBand* b) { return PrepareNewmark(form, s, dt, b); };
    dynamics::EffectiveBand band(N + 2);
    System run = build(k);
    ASSERT_EQ(prepare(run, &band), 0);
    ASSERT_EQ(band.order, 0) << "form " << form << ": a full matrix is no band";
    // Each rebuild against a fresh inversion of the same matrix.
    auto rebuild = [&](const std::vector<double>& stiffness, int wantInversions, int wantUpdates,
                       const std::string& what) {
      System fresh = build(stiffness);
      fresh.C = run.C;  // the damping stays that of the elastic building, as modal damping does
      run.K = fresh.K;
      ASSERT_EQ(prepare(run, &band), 0) << what;
      ASSERT_EQ(prepare(fresh, nullptr), 0) << what;
      EXPECT_EQ(band.inversions, wantInversions) << what;
      EXPECT_EQ(band.updates, wantUpdates) << what;
      double scale = 0.0, apart = 0.0;
      for (size_t p = 0; p < fresh.S.size(); ++p) {
        scale = std::max(scale, std::fabs(fresh.S[p]));
        apart = std::max(apart, std::fabs(fresh.S[p] - run.S[p]));
      }
      if (band.rowsSinceInversion == 0) {  // just inverted, or nothing changed since
        EXPECT_EQ(std::memcmp(run.S.data(), fresh.S.data(), fresh.S.size() * sizeof(double)), 0) << what;
      }
      EXPECT_LE(apart, 1e-12 * scale) << what;
    };
    int inversions = 1, updates = 0;
    // Storeys yield one by one (two rows each, the base storey one), until the rows changed since
    // the inversion would pass the order: 20 updates, then an inversion.
    for (int storey = 0; storey < 22; ++storey) {
      k[size_t(storey)] *= 0.1;
      const bool inverts = storey == 20;
      (inverts ? inversions : updates)++;
      rebuild(k, inversions, updates, "form " + std::to_string(form) + ", storey " + std::to_string(storey));
    }
    // Eleven storeys at once change more than a quarter of the rows.
    for (int storey = 25; storey < 36; ++storey) k[size_t(storey)] *= 0.5;
    rebuild(k, ++inversions, updates, "form " + std::to_string(form) + ", eleven storeys");
    // The same matrix again: nothing changed, nothing to update, the inverse kept as it is.
    rebuild(k, inversions, ++updates, "form " + std::to_string(form) + ", no change");
    band.ForgetInverse();
    rebuild(k, ++inversions, updates, "form " + std::to_string(form) + ", forgotten");
    // A storey whose stiffness is not a number: the rebuild reports what an inversion reports.
    k[3] = std::numeric_limits<double>::quiet_NaN();
    System bad = build(k);
    bad.C = run.C;
    run.K = bad.K;
    EXPECT_GT(prepare(run, &band), 0) << "form " << form;
    EXPECT_GT(prepare(bad, nullptr), 0) << "form " << form;
  }
}
