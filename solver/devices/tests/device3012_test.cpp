#include "devices/Device3012.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "devices/DeviceDispatch.h"
#include "devicestore.h"

namespace {

using namespace devices;

TEST(Device3012, MaterialTypes) {
  struct Case {
    int type;
    double T, m2, m12, m20, m22, m25;
  };
  const double f = 0.10197162129779283, T = 30.0, a45 = 1.1;
  const Case cases[] = {
      {1, T, 0.32 * f, -0.66, 0.35, 1.61 - 0.0467 * T + 0.000959 * T * T - 8e-06 * T * T * T, 2.7824 - 1.7824 * a45},
      {2, T, 0.6225 * f, -0.6526, 4.0, 1.474 - 0.0297 * T + 0.0003 * T * T, 15.496 * a45 - 14.496}};
  for (const Case& c : cases) {
    Device3012Material m{};
    ASSERT_TRUE(Device3012MaterialTable12(c.type, f, c.T, 0.7, a45, m));
    EXPECT_DOUBLE_EQ(m[1], 0.001);
    EXPECT_DOUBLE_EQ(m[2], c.m2);
    EXPECT_DOUBLE_EQ(m[12], c.m12);
    EXPECT_DOUBLE_EQ(m[20], c.m20);
    EXPECT_DOUBLE_EQ(m[22], c.m22);
    EXPECT_DOUBLE_EQ(m[23], 0.7);
    EXPECT_DOUBLE_EQ(m[24], a45);
    EXPECT_DOUBLE_EQ(m[25], c.m25);
    EXPECT_EQ(CheckDevice3012Type(c.type), "");
  }
  Device3012Material m{};
  m[1] = 9.0;
  for (int type : {0, 3, 4, 5}) {
    EXPECT_FALSE(Device3012MaterialTable12(type, 1.0, 20.0, 1.0, 1.0, m));
    EXPECT_NE(CheckDevice3012Type(type), "");
  }
  EXPECT_EQ(m[1], 9.0);
}

// Linear in the rate below the threshold m16, a power law above, continuous at the threshold.
TEST(Device3012, ViscousPart) {
  Device3012Material m{};
  ASSERT_TRUE(Device3012MaterialTable12(2, 1.0, 20.0, 1.0, 1.0, m));
  double factor = 1.0, s1, t1, s2, t2;
  Device3012ViscousPart(m, 0.01, 0.0, 0.0002, 1.0, false, factor, s1, t1);  // rate 0.02
  Device3012ViscousPart(m, 0.01, 0.0, 0.0004, 1.0, false, factor, s2, t2);  // rate 0.04
  EXPECT_NEAR(s2, 2.0 * s1, 1e-15);
  EXPECT_DOUBLE_EQ(t1, t2);
  double below, above, tb, ta;
  Device3012ViscousPart(m, 1.0, 0.0, -(0.1 - 1e-12), 1.0, false, factor, below, tb);
  Device3012ViscousPart(m, 1.0, 0.0, -0.1, 1.0, false, factor, above, ta);
  EXPECT_NEAR(below, above, 1e-10);
  EXPECT_LT(above, 0.0);
  const double Q = m[17] * m[22] * m[23] * m[24];
  Device3012ViscousPart(m, 1.0, 0.0, 0.4, 1.0, false, factor, above, ta);
  EXPECT_NEAR(above, Q * std::pow(0.4, 0.5), 1e-15);
  // A reversal renews the amplitude factor from the reversal strain.
  Device3012ViscousPart(m, 1.0, 0.5, 0.4, 2.0, true, factor, above, ta);
  EXPECT_DOUBLE_EQ(factor, 0.8 * std::pow(0.25, 4.0) + 0.2);
}

TEST(Device3012, UnloadingBranchAimsAlongItsSlope) {
  Device3012Material m{};
  ASSERT_TRUE(Device3012MaterialTable12(1, 1.0, 20.0, 1.0, 1.0, m));
  for (double s : {-1.0, 1.0}) {
    const double gp = -s * 0.8, tp = -s * 0.25;
    const Device3012Branch b = Device3012UnloadingBranch(m, s, 1.0, gp, tp);
    EXPECT_NEAR(b.tt - tp, b.k12 * (b.xt - gp), 1e-14) << s;
    EXPECT_GT(b.k12, 0.0);
  }
}

TEST(Device3012, FrequencyStiffnessWithTheSeriesSpring) {
  devicetest::Store d;
  const ElementAddress e{core::TABLE_FREL, 1, 1, 2};
  d.S(e, 23, 1);
  d.PutRes(e, 40 + 73, 30.0);
  d.PutRes(e, 40 + 74, 4.0);
  d.PutRes(e, 40 + 75, 50.0);
  const double w = 6.0;
  double k = 0.0, c = 0.0;
  Device3012FrequencyStiffness(d.state, e, 1, w, k, c);
  const std::complex<double> total = 1.0 / (1.0 / std::complex<double>(30.0, 4.0 * w) + 1.0 / 50.0);
  EXPECT_NEAR(k, total.real(), 1e-12);
  EXPECT_NEAR(c * w, total.imag(), 1e-12);
  EXPECT_DOUBLE_EQ(d.Res(e, 40 + 76), k);
  double s = 0.0, ratio = 1.0;
  Device3012Stiffness(d.state, e, 1, 0.01, s, ratio);
  const double kk = 30.0 * 0.01 + 4.0;
  EXPECT_NEAR(s, kk / ((kk / 0.01) / 50.0 + 1.0), 1e-14);
  EXPECT_EQ(ratio, 0.0);
}

// A type-1 or type-2 record: A = 100, t = 2, T = 20, a44 = 1.1, a45 = 1, count 2, multiplier 1.5.
RestoringForceRecord Record3012(int type, int series = 0, double ks = 0.0, double theta = 0.0) {
  RestoringForceRecord r;
  r.integers[0] = 3012;
  r.integers[1] = static_cast<int16_t>(type);
  r.integers[2] = static_cast<int16_t>(series);
  r.integers[3] = 2;
  const double reals[] = {100.0, 2.0, 20.0, 1.1, 1.0, ks, theta, 1.5};
  for (int i = 0; i < 8; ++i) r.reals[static_cast<size_t>(i)] = reals[i];
  return r;
}

Device3012Material Material(int type) {
  Device3012Material m{};
  EXPECT_TRUE(Device3012MaterialTable12(type, 1.0, 20.0, 1.1, 1.0, m));
  return m;
}

// Temperature polynomial of the record above (T = 20), written out per type.
double M22(int type) {
  return type == 1 ? 1.61 - 0.0467 * 20.0 + 0.000959 * 400.0 - 8e-06 * 8000.0 : 1.474 - 0.0297 * 20.0 + 0.0003 * 400.0;
}

// The start state and its coefficients, worked out by hand from the constants.
TEST(Device3012, StartStateAndCoefficients) {
  struct Case {
    int type;
    double m1, m2, m3, m6, m10, m11, m12, m16, m17, m18;
  };
  const Case cases[] = {{1, 0.001, 0.32, 0.38, 1.2, 0.005, 0.1, -0.66, 0.1, 0.0936, 0.25},
                        {2, 0.001, 0.6225, 0.51, 1.2, 0.005, 0.2039, -0.6526, 0.1, 0.1302, 0.5}};
  for (const Case& c : cases) {
    const double m22 = M22(c.type), a44 = 1.1, ks = 40.0, theta = 30.0;
    Device3012State st;
    st.S[17] = 99.0;
    ASSERT_TRUE(PrepareDevice3012(0, 0.0, Record3012(c.type, 1, ks, theta), st));
    const double k1 = m22 * a44 * c.m6 * c.m2 * std::pow(c.m1, c.m3 - 1.0);
    const double k2 = m22 * a44 * c.m11 * std::pow(c.m10, c.m12);
    const double kv = c.m17 * m22 * a44 * 1.0 * 1.0 * std::pow(c.m16, c.m18 - 1.0);
    EXPECT_NEAR(st.S[5], k1, 1e-12 * k1) << c.type;
    EXPECT_NEAR(st.S[8], k2, 1e-12 * k2) << c.type;
    EXPECT_NEAR(st.S[31], (k1 + k2) * 100.0 / 2.0 / 10.0, 1e-9) << c.type;
    EXPECT_NEAR(st.S[32], kv * 100.0 / 2.0 / 10.0, 1e-12) << c.type;
    const double cc = std::cos(theta * 3.141592653589793 / 180.0), p = 2.0 * 1.5 * cc * cc;
    const double K = st.S[31] * p;
    EXPECT_NEAR(st.S[33], K, 1e-9);
    EXPECT_NEAR(st.S[35], ks * p, 1e-12);
    EXPECT_NEAR(st.S[36], K / (K / (ks * p) + 1.0), 1e-9);  // at rest only the springs in series
    EXPECT_EQ(st.S[17], 0.0);
    EXPECT_EQ(st.S[38], 0.0);
    EXPECT_EQ(st.I[3], 0);
  }
}

// A first step from rest onto both skeletons, the rate above the viscous threshold, without the
// series spring: one pass, the force from the three power laws, projected by the angle.
TEST(Device3012, FirstStepFromRest) {
  for (int type : {1, 2}) {
    for (double theta : {0.0, 40.0}) {
      const RestoringForceRecord r = Record3012(type, 0, 0.0, theta);
      const Device3012Material m = Material(type);
      Device3012State st;
      ASSERT_TRUE(PrepareDevice3012(0, 0.0, r, st));
      const double c = std::cos(theta * 3.141592653589793 / 180.0);
      const double gamma = 0.01, dt = 0.01, deformation = gamma * 2.0 / c;
      EXPECT_EQ(Device3012StepCore(Device3012ParamsOf(r), m, 5.0, dt, 0.3, deformation, st), 1);
      const double m22 = M22(type), a44 = 1.1;
      const double tau1 = type == 1 ? m22 * a44 * 1.2 * 0.32 * std::pow(gamma, 0.38)
                                    : m22 * a44 * 1.2 * 0.6225 * std::pow(gamma, 0.51);
      const double tau2 = type == 1 ? m22 * a44 * 0.1 * std::pow(gamma, -0.66) * gamma
                                    : m22 * a44 * 0.2039 * std::pow(gamma, -0.6526) * gamma;
      const double rate = gamma / dt;  // 1.0, above the threshold 0.1
      const double tau3 = type == 1 ? 0.0936 * m22 * a44 * std::pow(rate, 0.25) : 0.1302 * m22 * a44 * std::pow(rate, 0.5);
      const double F = (tau1 + tau2 + tau3) * 100.0 / 10.0;
      EXPECT_NEAR(st.S[21], tau1, 1e-12) << type;
      EXPECT_NEAR(st.S[22], tau2, 1e-12) << type;
      EXPECT_NEAR(st.S[23], tau3, 1e-12) << type;
      EXPECT_NEAR(st.S[17], F, 1e-10) << type;
      EXPECT_NEAR(st.S[38], F * 2.0 * 1.5 * c, 1e-10) << type;
      EXPECT_NEAR(st.S[16], gamma * 2.0, 1e-15);
      EXPECT_NEAR(st.S[18], gamma * 2.0 / dt, 1e-12);
      EXPECT_EQ(st.S[39], 0.3);
      EXPECT_EQ(st.I[1], 1);
      EXPECT_EQ(st.I[3], 1);
      EXPECT_EQ(st.I[6], 1);
      // Correction force from the previous (zero) velocity; the stiffness from the new tangents.
      EXPECT_EQ(st.S[40], 0.0);
      EXPECT_NEAR(st.S[33], st.S[31] * 2.0 * 1.5 * c * c, 1e-9);
      EXPECT_EQ(st.S[36], st.S[33]);
    }
  }
}

// Steps of the material alone, carrying the previous strain and stresses as the step does.
Device3012Stresses Walk(const Device3012Material& m, Device3012State& st, double g) {
  const Device3012Stresses t = Device3012Step12(m, 0.01, g, st);
  st.S[20] = g;
  st.S[21] = t.tau1;
  st.S[22] = t.tau2;
  return t;
}

// Loading to 1, unloading along the branch the reversal builds, re-aimed at the envelope point at
// the largest strain once past the target, and back on the skeleton beyond it.
TEST(Device3012, FirstComponentCycle) {
  const Device3012Material m = Material(1);
  const double m22 = M22(1), a44 = 1.1, ce = m22 * a44 * 0.32, cs = ce * 1.2;
  Device3012State st;
  Device3012InitialState12(m, st);
  Walk(m, st, 0.5);
  Device3012Stresses t = Walk(m, st, 1.0);
  const double tp = cs;  // skeleton at 1
  EXPECT_NEAR(t.tau1, tp, 1e-14);
  // The unloading construction at gm = gp = 1 (s = +1).
  const double r = 0.94 / (0.01 + 1.0);
  const double x1 = 1.0, y1 = ce, x2 = r, y2 = (2.7824 - 1.7824) * 0.11 * std::pow(r, 0.38);
  const double k12 = (y2 - y1) / (x2 - x1), k0 = (y1 + y2) / (x1 + x2);
  const double xi = ((k12 * 1.0 - x2 * k0) - tp + y2) / (k12 - k0);
  const double beta = 0.8 + 0.2;
  const double xt = (xi - 1.0) * (beta + 1.0) * 0.5 + 1.0, tt = (xi - 1.0) * k12 * (beta + 1.0) * 0.5 + tp;
  ASSERT_LT(xt, 0.95);
  t = Walk(m, st, 0.95);
  EXPECT_EQ(st.I[2], -1);
  EXPECT_EQ(st.I[3], 10);
  EXPECT_EQ(st.I[4], 1);
  EXPECT_EQ(st.I[5], -11);
  EXPECT_NEAR(t.tau1, tp + k12 * (0.95 - 1.0), 1e-12);
  EXPECT_NEAR(st.S[3], xt, 1e-12);
  EXPECT_NEAR(st.S[4], tt, 1e-12);
  t = Walk(m, st, 0.5);
  EXPECT_EQ(st.I[3], -11);
  EXPECT_NEAR(t.tau1, tt + (0.5 - xt) * (-ce - tt) / (-1.0 - xt), 1e-12);
  Walk(m, st, -0.5);
  t = Walk(m, st, -1.0);
  EXPECT_NEAR(t.tau1, -ce, 1e-12);
  t = Walk(m, st, -1.1);
  EXPECT_EQ(st.I[3], -1);
  EXPECT_NEAR(t.tau1, -cs * std::pow(1.1, 0.38), 1e-12);
  EXPECT_NEAR(t.k1, cs * 0.38 * std::pow(1.1, 0.38 - 1.0), 1e-12);
}

// The second component restarts on a line through the origin at each reversal and follows the
// skeleton through the largest strain beyond its bounds.
TEST(Device3012, SecondComponentCycle) {
  const Device3012Material m = Material(2);
  const double c = M22(2) * 1.1 * 0.2039, m12 = -0.6526;
  Device3012State st;
  Device3012InitialState12(m, st);
  Device3012Stresses t = Walk(m, st, 0.8);
  EXPECT_NEAR(t.tau2, c * std::pow(0.8, m12) * 0.8, 1e-14);
  EXPECT_NEAR(t.k2, (m12 + 1.0) * c * std::pow(0.8, m12), 1e-14);
  const double kL = (0.9 * 1.0 + 0.1) * c * std::pow(0.8, m12);
  t = Walk(m, st, 0.6);
  EXPECT_EQ(st.I[6], 10);
  EXPECT_NEAR(t.tau2, kL * 0.6, 1e-14);
  t = Walk(m, st, -0.3);
  EXPECT_NEAR(t.tau2, kL * -0.3, 1e-14);
  t = Walk(m, st, -0.9);
  EXPECT_EQ(st.I[6], -1);
  EXPECT_NEAR(t.tau2, c * std::pow(0.9, m12) * -0.9, 1e-14);
  // Turning up from the negative skeleton at gm = 0.9: the factor from |gp| / gm = 1.
  t = Walk(m, st, -0.5);
  EXPECT_NEAR(t.tau2, (0.9 + 0.1) * c * std::pow(0.9, m12) * -0.5, 1e-14);
}

// With the series spring the force is relaxed towards the computed one: a trial far off needs
// more passes than allowed, and the iteration stops at its bound; every pass starts from the
// state of the step's start, so the kept state is that of the last pass alone.
TEST(Device3012, SeriesIterationStopsAtItsBound) {
  const RestoringForceRecord r = Record3012(1, 1, 400.0);
  const Device3012Params p = Device3012ParamsOf(r);
  const Device3012Material m = Material(1);
  Device3012State start;
  ASSERT_TRUE(PrepareDevice3012(0, 0.0, r, start));
  start.S[17] = 50.0;  // a trial force far from the force at this deformation
  Device3012State st = start;
  EXPECT_EQ(Device3012StepCore(p, m, 0.0, 0.01, 0.0, 0.02, st), DEVICE3012_MAX_PASSES);
  Device3012State once = start;
  const Device3012Stresses t = Device3012Step12(m, 0.01, st.S[20], once);
  EXPECT_EQ(st.S[9], std::fabs(st.S[20]));
  EXPECT_EQ(st.S[9], once.S[9]);
  EXPECT_EQ(st.S[21], t.tau1);
  EXPECT_EQ(st.I, once.I);

  // On a spring so stiff that the force hardly depends on the trial, a trial 2 % off closes by
  // 1 % per pass: it is within 1 % after 1 + ln 2 / -ln 0.99 passes; a trial 0.5 % off at once.
  Device3012Params stiff = p;
  stiff.ks = 1e12;
  Device3012Params bare = p;
  bare.series = 0;
  Device3012State free = start;
  Device3012StepCore(bare, m, 0.0, 0.01, 0.0, 0.02, free);
  const double target = free.S[17];
  for (double off : {1.02, 1.005}) {
    Device3012State s = start;
    s.S[17] = 0.0;
    const double g = 1.0 / (((s.S[32] / 0.01 + s.S[31]) / stiff.ks) + 1.0);
    s.S[17] = target * off - (s.S[32] / 0.01 + s.S[31]) * 0.02 * g;
    const int passes = Device3012StepCore(stiff, m, 0.0, 0.01, 0.0, 0.02, s);
    EXPECT_NEAR(passes, off > 1.01 ? 1 + std::ceil(std::log(0.5) / std::log(0.99)) : 1, 1) << off;
    EXPECT_NEAR(s.S[17], target, 1e-6 * target);
  }
  // Without the spring a single pass.
  Device3012State b = start;
  EXPECT_EQ(Device3012StepCore(bare, m, 0.0, 0.01, 0.0, 0.02, b), 1);
}

// The projected coefficients after a step: K and C in series with the spring at the case's
// frequency equal the complex series combination, and the correction force takes the previous
// step's velocity and the change of the device force.
TEST(Device3012, StepCoefficientsAndCorrectionForce) {
  for (int series : {0, 1}) {
    const RestoringForceRecord r = Record3012(2, series, series == 1 ? 300.0 : 0.0, 15.0);
    const Device3012Params p = Device3012ParamsOf(r);
    const Device3012Material m = Material(2);
    Device3012State st;
    ASSERT_TRUE(PrepareDevice3012(0, 0.0, r, st));
    const double w = 4.0, dt = 0.01;
    Device3012StepCore(p, m, w, dt, 0.7, 0.004, st);
    const Device3012State before = st;
    const double gOf = series == 1 ? 1.0 / (((st.S[32] / dt + st.S[31]) / 300.0) + 1.0) : 1.0;
    Device3012StepCore(p, m, w, dt, -0.2, 0.009, st);
    const double c = std::cos(15.0 * 3.141592653589793 / 180.0), proj = 2.0 * 1.5 * c * c;
    const double K = st.S[31] * proj, C = st.S[32] * proj, ks = 300.0 * proj;
    EXPECT_NEAR(st.S[33], K, 1e-12 * K);
    EXPECT_NEAR(st.S[34], C, 1e-12 * C);
    EXPECT_EQ(st.S[39], -0.2);
    if (series == 1) {
      const std::complex<double> total = 1.0 / (1.0 / std::complex<double>(K, C * w) + 1.0 / ks);
      EXPECT_NEAR(st.S[36], total.real(), 1e-12 * K);
      EXPECT_NEAR(st.S[37] * w, total.imag(), 1e-12 * K);
      EXPECT_NEAR(st.S[40], gOf * dt * K * 0.7 + (st.S[38] - before.S[38]) * (gOf / ks) * C / dt,
                  1e-12 * std::fabs(st.S[40]));
    } else {
      EXPECT_EQ(st.S[36], K);
      EXPECT_EQ(st.S[37], C);
      EXPECT_NEAR(st.S[40], dt * K * 0.7, 1e-12 * K);
    }
  }
}

TEST(Device3012, RefusedRecordsWriteNothing) {
  struct Case {
    RestoringForceRecord r;
    const char* expected;
  };
  RestoringForceRecord noArea = Record3012(1), noThickness = Record3012(2), noSpring = Record3012(1, 1, 0.0);
  noArea.reals[0] = 0.0;
  noThickness.reals[1] = 0.0;
  const Case cases[] = {
      {Record3012(4), "減衰装置(3012)の材料種別 4 は使用できません（振動数依存の係数が定まっていません）"},
      {Record3012(0), "減衰装置(3012)の材料種別 0 は定義されていません"},
      {Record3012(3), "減衰装置(3012)の材料種別 3 は定義されていません"},
      {Record3012(1, 2, 10.0), "減衰装置(3012)の直列ばね指定 2 は 0 か 1 です"},
      {noArea, "減衰装置(3012)の面積が 0 です"},
      {noThickness, "減衰装置(3012)の厚さが 0 です"},
      {noSpring, "減衰装置(3012)の直列ばね剛性が 0 です"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckDevice3012Record(c.r), c.expected);
    Device3012State out;
    out.S[31] = 7.0;
    EXPECT_FALSE(PrepareDevice3012(0, 0.0, c.r, out));
    EXPECT_EQ(out.S[31], 7.0);
    RestoringForceRecord copy = c.r;
    EXPECT_THROW(ConvertDevice3012(0, copy), core::FatalError);
    EXPECT_EQ(copy.reals, c.r.reals);
  }
  EXPECT_EQ(CheckDevice3012Record(Record3012(1, 1, 10.0)), "");

  devicetest::Store d;
  const ElementAddress e{core::TABLE_FLTO, 2, 1, 0};
  d.S(e, 21, 3012);
  d.S(e, 22, 4);
  d.R(e, 41, 100.0);
  d.R(e, 42, 2.0);
  d.PutRes(e, 73, 5.0);
  EXPECT_FALSE(InitDevice3012(d.state, e, 0, DEVICE_INIT_WAVE));
  double force = 3.0;
  UpdateDevice3012(d.state, e, 0, 0.01, 0.0, 0.1, force);
  EXPECT_EQ(force, 3.0);
  EXPECT_EQ(d.Res(e, 73), 5.0);
}

// The table runs code 3012 for every caller: the conversion leaves the start coefficients where
// the stiffness finds them in mode 0, the wave start writes the state at the frame offset, and
// the step reads the motion from the hysteresis words and stores the state back.
TEST(Device3012, RunsThroughTheTable) {
  devicetest::Store d;
  const ElementAddress e{core::TABLE_FREL, 1, 1, 2};
  RestoringForceRecord r = Record3012(2, 1, 30.0, 20.0);
  RunDeviceConversion(3012, 0, r, 0.0, nullptr);
  Device3012State start;
  ASSERT_TRUE(PrepareDevice3012(0, 0.0, r, start));
  EXPECT_EQ(r.reals[15], start.S[33]);
  EXPECT_EQ(r.reals[16], start.S[34]);
  EXPECT_EQ(r.reals[17], start.S[35]);
  for (int n = 1; n <= 10; ++n) d.S(e, 20 + n, r.integers[static_cast<size_t>(n - 1)]);
  for (int n = 1; n <= 20; ++n) d.R(e, 40 + n, r.reals[static_cast<size_t>(n - 1)]);

  double k = 0.0, ratio = 1.0;
  RunDeviceStiffness(DeviceCaller::kAssemblyStiffness, d.state, e, 3012, 0, 0.01, k, ratio);
  const double k0 = start.S[33] * 0.01 + start.S[34];
  EXPECT_NEAR(k, k0 / ((k0 / 0.01) / start.S[35] + 1.0), 1e-12);

  RunDeviceWaveInit(d.state, e, 3012, 0.0);
  EXPECT_EQ(d.Res(e, 40 + 25), start.S[5]);
  EXPECT_EQ(d.Res(e, 40 + 73), start.S[33]);
  double kf = 0.0, cf = 0.0;
  RunDeviceStiffness(DeviceCaller::kFrequencyStiffness, d.state, e, 3012, 1, 3.0, kf, cf);
  EXPECT_GT(kf, 0.0);

  core::RecordStorePutReal(d.state, core::UNIT_RESULT_REAL, core::TABLE_BUILDING, 90, 1, 0, 0, 3.0);
  int16_t ints[40] = {};
  double reals[200] = {};
  reals[52] = 0.4;    // velocity
  reals[53] = 0.015;  // deformation
  DeviceStepArgs args;
  args.integers = ints;
  args.reals = reals;
  args.dt = 0.01;
  RunDeviceStep(d.state, e, 3012, args);
  Device3012State expected = start;
  Device3012StepCore(Device3012ParamsOf(r), Material(2), 3.0, 0.01, 0.4, 0.015, expected);
  EXPECT_EQ(reals[44], expected.S[38]);
  EXPECT_EQ(d.Res(e, 40 + 78), expected.S[38]);
  EXPECT_EQ(d.Res(e, 40 + 46), expected.S[40]);
  EXPECT_EQ(d.Res(e, 40 + 80), expected.S[40]);
  EXPECT_EQ(d.Res(e, 40 + 79), 0.4);
  EXPECT_EQ(io::ResultShort(d.state, e, 3), expected.I[3]);
}

}  // namespace
