/*
 * Tests two devices kept as model records and solved through the shared spring chain. The material
 * constants and complex stiffness are first checked as plain functions against complex arithmetic.
 * The record tests then write raw fields, run the preparation that derives the chain's parameters
 * and read those back. The stepping tests initialise in pre-check mode, then in wave mode with a
 * time step, and update after that, because the state between steps lives in the result files.
 */
#include "devices/Device5001_5002.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "DeviceRecordIO.h"
#include "devices/Device5000Chain.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace {

using devices::ElementAddress;
namespace io = devices::io;

// The small test model with its result files open; the devices sit on frame elements.
struct Store {
  // Members are built in this order and destroyed in reverse, so the directory exists before files
  // are opened in it and outlives the state that uses them.
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  Store() {
    coretest::InitState(state, dir.path());
    core::CreateModelWorkFiles(state, coretest::SmallModel(state.limits, counts), counts);
    core::OpenResultFiles(state, 0, 1, 0);
  }
  // Short fields hold 16 bits, so the int is narrowed on the way in.
  void S(const ElementAddress& e, int field, int v) { io::PutModelShort(state, e, field, static_cast<int16_t>(v)); }
  void R(const ElementAddress& e, int field, double v) { io::PutModelReal(state, e, field, v); }
  double M(const ElementAddress& e, int field) { return io::ModelReal(state, e, field); }
  double Res(const ElementAddress& e, int field) { return io::ResultReal(state, e, field); }
};

const ElementAddress kFrame{core::TABLE_FREL, 1, 1, 2};

// K is the real part of the complex stiffness and C the imaginary part divided by w, which is why
// the checks multiply C by w before comparing.
TEST(Device5002, ComplexStiffnessEqualsComplexArithmetic) {
  struct Case {
    double w;
    int series;
    double ks;
  };
  // The second case asks for a series spring with ks = 0. It must give the same result as no
  // spring, since 1 / ks has no value there.
  const Case cases[] = {{6.0, 0, 0.0}, {6.0, 1, 0.0}, {6.0, 1, 50.0}, {0.5, 1, 3.0}, {30.0, 1, 400.0}};
  double G = 0.0, a = 0.0, b = 0.0, alpha = 0.0;
  ASSERT_TRUE(devices::Device5002MaterialConstants(2, 31.0, G, a, b, alpha));
  // The stiffness is computed with G divided by 1000, the same scale the support stiffness of the
  // prepared record is checked with further down.
  G /= 1000.0;
  for (const Case& c : cases) {
    double KD = 0.0, CD = 0.0, K = 0.0, C = 0.0;
    devices::Device5002ComplexStiffness(G, a, b, alpha, 2000.0, 0.02, c.series, c.ks, c.w, KD, CD, K, C);
    // G* = G (1 + a' (i w)^alpha ... ) per the four-parameter model: (1 + b (iw)^al)/(1 + a (iw)^al).
    const std::complex<double> iw = std::pow(std::complex<double>(0.0, c.w), alpha);
    const std::complex<double> Gs = G * (1.0 + b * iw) / (1.0 + a * iw) * 2000.0 / 0.02;
    EXPECT_NEAR(KD, Gs.real(), 1e-9 * std::abs(Gs)) << c.w;
    EXPECT_NEAR(CD * c.w, Gs.imag(), 1e-9 * std::abs(Gs)) << c.w;
    std::complex<double> total = Gs;
    // Springs in series add their flexibilities, here as complex numbers, so a real ks still
    // changes both K and C.
    if (c.series == 1 && c.ks != 0.0) total = 1.0 / (1.0 / Gs + 1.0 / c.ks);
    EXPECT_NEAR(K, total.real(), 1e-9 * std::abs(Gs)) << c.w << " ks " << c.ks;
    EXPECT_NEAR(C * c.w, total.imag(), 1e-9 * std::abs(Gs)) << c.w << " ks " << c.ks;
  }
}

// At 20 degrees the shift factor is 1 and the constants come back unchanged. At 30 degrees it is
// exp(-140.6 / 107.32), about 0.270, so b drops from 2.1 to about 1.01.
TEST(Device5002, MaterialShiftAndZeroFrequency) {
  double G = 0.0, a = 0.0, b = 0.0, alpha = 0.0;
  ASSERT_TRUE(devices::Device5002MaterialConstants(1, 20.0, G, a, b, alpha));
  EXPECT_EQ(G, 3.92);
  EXPECT_EQ(a, 0.000056);
  EXPECT_EQ(b, 2.1);
  EXPECT_EQ(alpha, 0.558);
  ASSERT_TRUE(devices::Device5002MaterialConstants(1, 30.0, G, a, b, alpha));
  const double aT = std::exp(-14.06 * 10.0 / (97.32 + 10.0));
  EXPECT_DOUBLE_EQ(b, 2.1 * std::pow(aT, 0.558));
  for (int bad : {0, 3, -1}) EXPECT_FALSE(devices::Device5002MaterialConstants(bad, 20.0, G, a, b, alpha)) << bad;
  // CD and C start at 1 so the zeros below prove they were written. At w = 0, dividing the
  // imaginary part by w has no value, so the coefficients must be set to 0 separately.
  double KD = 0.0, CD = 1.0, K = 0.0, C = 1.0;
  devices::Device5002ComplexStiffness(0.004, a, b, alpha, 1.0, 1.0, 0, 0.0, 0.0, KD, CD, K, C);
  EXPECT_EQ(CD, 0.0);
  EXPECT_EQ(C, 0.0);
  EXPECT_DOUBLE_EQ(K, 0.004);
}

// Raw fields go in at 41 to 53 and the derived chain parameters come out at 54 to 60. Stiffness,
// linear damping and inertance scale with N c^2, but the slip force with N c only, since it is
// projected once.
TEST(Device5001, PreparationScalesByCountAndAngle) {
  struct Case {
    int law, slip, support;
    double c1, vLim, F1, r2, k0;
  };
  // n = 2, multiplier 1.5: N = 3; angle 60 degrees: c = 0.5. r41 = 10, r42 = 0.4, r43 = 0.3,
  // r44 = 7, r45 = 20, r46 = 500, r47 = 800, factors r48..r51 = 2.
  const double N = 3.0, c = std::cos(60.0 * 3.141592653589793 / 180.0);
  // The cosine enters twice, once turning the frame velocity into the device's and once projecting
  // the force back: 10 * 2 * 3 * 0.25 = 15.
  const double cLin = 10.0 * 2.0 * N * c * c;
  // With the power law the velocity's cosine is raised to the exponent 0.3 and the force's is not,
  // giving 1.3 in total: 60 * 0.5^1.3 is about 24.4.
  const double cPow = 10.0 * 2.0 * N * std::pow(c, 1.3);
  const Case cases[] = {
      {0, 0, 0, cLin, 0.4, 0.0, 1.0, 0.0},
      // The derived support: 100 times the dashpot's coefficient, which already holds N c^2.
      {0, 1, 0, cLin, 0.4, 20.0 * 2.0 * N * c, 0.00001, 100.0 * cLin},
      {2, 0, 1, cPow, 0.4 / c, 0.0, 1.0, 2.0 * 500.0 * N * c * c},
      // The bilinear law: scaled as the linear one, its limit velocity as the power law's.
      {1, 0, 2, cLin, 0.4 / c, 0.0, 1.0, 800.0 * N * c * c},
      {1, 1, 3, cLin, 0.4 / c, 20.0 * 2.0 * N * c, 0.00001, N * c * c / (1.0 / 1000.0 + 1.0 / 800.0)},
  };
  // A new store per case keeps fields written by one preparation from reaching the next.
  for (const Case& k : cases) {
    Store s;
    s.S(kFrame, 22, k.law);
    s.S(kFrame, 23, k.slip);
    s.S(kFrame, 24, k.support);
    s.S(kFrame, 25, 2);
    const double reals[] = {10.0, 0.4, 0.3, 7.0, 20.0, 500.0, 800.0, 2.0, 2.0, 2.0, 2.0, 60.0, 1.5};
    for (int j = 0; j < 13; ++j) s.R(kFrame, 41 + j, reals[j]);
    ASSERT_TRUE(devices::PrepareDevice5001(s.state, kFrame));
    // Expected k0 by case: 0, 1500, 750, 600 and about 333.3. In the last, the springs 2 * 500 and
    // 800 act in series before the factor 0.75. The tolerance grows with k0 because these values
    // span a wide range.
    EXPECT_NEAR(s.M(kFrame, 54), k.k0, 1e-9 * (1.0 + k.k0)) << k.law << k.slip << k.support;
    EXPECT_NEAR(s.M(kFrame, 55), k.F1, 1e-12) << k.law << k.slip << k.support;
    EXPECT_EQ(s.M(kFrame, 56), k.r2);
    EXPECT_NEAR(s.M(kFrame, 57), k.c1, 1e-12) << k.law;
    EXPECT_NEAR(s.M(kFrame, 58), k.vLim, 1e-12) << k.law;
    EXPECT_EQ(s.M(kFrame, 59), 0.3);
    EXPECT_NEAR(s.M(kFrame, 60), 7.0 * 2.0 * N * c * c, 1e-12);
    // The slip and law switches are copied to shorts 27 and 28, the fields the stepping test sets
    // directly when it skips the preparation.
    EXPECT_EQ(io::ModelShort(s.state, kFrame, 27), k.slip);
    EXPECT_EQ(io::ModelShort(s.state, kFrame, 28), k.law);
  }
}

TEST(Device5001_5002, SwitchesOutsideTheirValuesAreRefusedAndNothingIsWritten) {
  Store s;
  s.S(kFrame, 23, 2);
  // A marker in a field the preparation writes: if it is still -7 after the refusal, the switches
  // were checked before anything was stored.
  s.R(kFrame, 54, -7.0);
  EXPECT_NE(devices::CheckDevice5001Record(s.state, kFrame), "");
  EXPECT_FALSE(devices::PrepareDevice5001(s.state, kFrame));
  EXPECT_EQ(s.M(kFrame, 54), -7.0);
  s.S(kFrame, 23, 0);
  s.S(kFrame, 24, 4);
  EXPECT_FALSE(devices::PrepareDevice5001(s.state, kFrame));
  // With both switches back in range the same record is accepted, so the refusals above came from
  // the switches alone.
  s.S(kFrame, 24, 0);
  EXPECT_TRUE(devices::PrepareDevice5001(s.state, kFrame));

  struct Case {
    int material, source, slip;
    bool ok;
  };
  const Case cases[] = {
      {1, 0, 0, true},
      {2, 1, 1, true},
      {3, 0, 0, false},
      {0, 0, 0, false},
      {1, 2, 0, false},
      {1, 0, 5, false},
  };
  for (const Case& c : cases) {
    s.S(kFrame, 22, c.material);
    s.S(kFrame, 23, c.source);
    s.S(kFrame, 25, c.slip);
    // The marker is reset in each pass, because an accepted case may have changed the field.
    s.R(kFrame, 51, -3.0);
    EXPECT_EQ(devices::CheckDevice5002Record(s.state, kFrame).empty(), c.ok) << c.material << c.source << c.slip;
    EXPECT_EQ(devices::PrepareDevice5002(s.state, kFrame), c.ok);
    if (!c.ok) {
      EXPECT_EQ(s.M(kFrame, 51), -3.0);
    }
  }
  double K = 5.0, C = 5.0;
  // The frequency routine checks the source switch itself and must leave K untouched when it
  // refuses.
  s.S(kFrame, 23, 3);
  EXPECT_FALSE(devices::Device5002FrequencyStiffness(s.state, kFrame, 1, 10.0, K, C));
  EXPECT_EQ(K, 5.0);
}

// One device is run twice, once through the record and result files and once on arrays in memory.
// A state value not saved between updates would make the two histories drift apart.
TEST(Device5001, StepsThroughTheStoreAsTheChainDoesInMemory) {
  Store s;
  // Slip support spring k0 = 2000, F1 = 3, a linear dashpot 40 and an inertance 2.
  s.S(kFrame, 27, 1);
  s.S(kFrame, 28, 0);
  // Fields 54 to 60 in order: support stiffness, slip force, second slope ratio, damping, limit
  // velocity, exponent and inertance. The same numbers go into R by hand below.
  const double values[7] = {2000.0, 3.0, 0.00001, 40.0, 0.5, 0.3, 2.0};
  for (int j = 0; j < 7; ++j) s.R(kFrame, 54 + j, values[j]);
  devices::InitDevice5001(s.state, kFrame, devices::DEVICE_INIT_PRECHECK, 0.0);
  EXPECT_EQ(io::ModelShort(s.state, kFrame, 26), 2);
  const double h0 = 0.0025;
  // With no time step given, the pre-check works with h0 = 0.0025. Dashpot and inertance add to
  // 16000 + 320000 = 336000, in series with 2000 that is about 1988.2, and times h0 about 4.97.
  EXPECT_NEAR(s.M(kFrame, 28), h0 / (1.0 / 2000.0 + 1.0 / (40.0 / h0 + 2.0 / (h0 * h0))), 1e-12);

  const double dt = 0.01;
  devices::InitDevice5001(s.state, kFrame, devices::DEVICE_INIT_WAVE, dt);
  devices::Device5000Ints I;
  devices::Device5000Reals R;
  // Two branches, the dashpot in R(42) and the inertance in R(63), behind a bilinear support
  // spring selected by I(13) = 1.
  I(12) = 2;
  I(13) = 1;
  R(21) = 2000.0;
  R(24) = 3.0;
  R(25) = 0.00001;
  R(42) = 40.0;
  R(46) = 0.5;
  R(47) = 0.3;
  R(63) = 2.0;
  devices::Device5000Core(dt, I, R);
  const int o = devices::DEVICE_FIELD_OFFSET_FREL;
  EXPECT_DOUBLE_EQ(s.Res(kFrame, o + 66), R(16));
  // The path loads, then turns back, so the slip spring's unloading and its stored state are
  // exercised as well.
  for (double x : {0.001, 0.004, 0.01, 0.006, -0.002}) {
    double Fs = 0.0, Fm = 0.0;
    devices::UpdateDevice5001(s.state, kFrame, dt, x, Fs);
    devices::Device5000Step(dt, x, Fm, I, R);
    EXPECT_DOUBLE_EQ(Fs, Fm) << x;
    EXPECT_DOUBLE_EQ(s.Res(kFrame, o + 46), R(17));
    EXPECT_DOUBLE_EQ(s.Res(kFrame, o + 77), R(76));
  }
  EXPECT_EQ(io::ResultShort(s.state, kFrame, 1), I(15));
}

// Mode 0 of the frequency routine stores K and C in the model record, mode 1 in the result fields
// the running chain reads. The wave initialisation comes before the mode 1 call, so the new values
// are the ones the update uses.
TEST(Device5002, FrequencyRoutineInTheResponseProgramChangesTheChain) {
  Store s;
  s.S(kFrame, 22, 1);
  s.S(kFrame, 23, 1);
  s.S(kFrame, 25, 0);
  s.S(kFrame, 26, 0);
  s.S(kFrame, 27, 1);
  s.R(kFrame, 41, 1.0);
  s.R(kFrame, 47, 0.5);
  s.R(kFrame, 42, 0.01);
  s.R(kFrame, 44, 20.0);
  s.R(kFrame, 49, 0.0);
  s.R(kFrame, 50, 1.0);
  ASSERT_TRUE(devices::PrepareDevice5002(s.state, kFrame));
  double K = 0.0, C = 0.0;
  ASSERT_TRUE(devices::Device5002FrequencyStiffness(s.state, kFrame, 0, 4.0, K, C));
  EXPECT_EQ(s.M(kFrame, 59), K);  // no support spring: K = KD
  EXPECT_EQ(s.M(kFrame, 60), C);
  // The stiffness assembly runs the pre-check mode before it reads the stored value.
  devices::InitDevice5002(s.state, kFrame, devices::DEVICE_INIT_PRECHECK, 0.0);
  EXPECT_EQ(io::ModelShort(s.state, kFrame, 28), 2);
  devices::InitDevice5002(s.state, kFrame, devices::DEVICE_INIT_WAVE, 0.01);
  double K2 = 0.0, C2 = 0.0;
  ASSERT_TRUE(devices::Device5002FrequencyStiffness(s.state, kFrame, 1, 8.0, K2, C2));
  const int o = devices::DEVICE_FIELD_OFFSET_FREL;
  EXPECT_EQ(s.Res(kFrame, o + 38), K2);
  EXPECT_EQ(s.Res(kFrame, o + 72), K2);
  EXPECT_EQ(s.Res(kFrame, o + 75), C2);
  // Spring KD and dashpot CD in parallel with no support spring: F = KD x + CD v.
  double F = 0.0;
  devices::UpdateDevice5002(s.state, kFrame, 0.01, 0.002, F);
  // From rest, the trapezoidal rule gives x = dt (0 + v) / 2, so v = 2 * 0.002 / 0.01 = 0.4.
  const double v = 2.0 * 0.002 / 0.01;
  EXPECT_NEAR(F, K2 * 0.002 + C2 * v, 1e-9 * (K2 + C2));
}

// The support spring of N devices at an angle is N c^2 times one device's, whichever its source:
// the derived one (source 0 with slip) is 100 G a / t of one device's shear area a.
TEST(Device5002, PreparationScalesTheSupportByCountAndAngleOnce) {
  struct Case {
    int slip, support;
    double ks, F1;
  };
  // n = 2, multiplier 1.5: N = 3; angle 60 degrees: c^2 = 0.25. r41 = 40, r47 = 2: a device's
  // shear area 80; t = r42 = 0.5; r46 = 500, r45 = 6, r48 = 2; material 1 at 20 degrees.
  const double N = 3.0, c = std::cos(60.0 * 3.141592653589793 / 180.0), G = 3.92 / 1000.0;
  // With N c^2 = 0.75 the derived support is 100 * 0.00392 * 80 / 0.5 * 0.75 = 47.04 and the given
  // one 500 * 0.75 = 375. The slip force is 6 * 2 * 3 * 0.5 = 18. Without slip or a given support,
  // ks stays 0.
  const Case cases[] = {
      {0, 0, 0.0, 0.0},
      {1, 0, 100.0 * G * 80.0 / 0.5 * N * c * c, 6.0 * 2.0 * N * c},
      {0, 1, 500.0 * N * c * c, 0.0},
      {1, 1, 500.0 * N * c * c, 6.0 * 2.0 * N * c},
  };
  for (const Case& k : cases) {
    Store s;
    s.S(kFrame, 22, 1);
    s.S(kFrame, 25, k.slip);
    s.S(kFrame, 26, k.support);
    s.S(kFrame, 27, 2);
    const double reals[] = {40.0, 0.5, 1.0, 20.0, 6.0, 500.0, 2.0, 2.0, 60.0, 1.5};
    for (int j = 0; j < 10; ++j) s.R(kFrame, 41 + j, reals[j]);
    ASSERT_TRUE(devices::PrepareDevice5002(s.state, kFrame));
    // The shear area is scaled here too, 80 * 0.75 = 60. Deriving the support from this field and
    // scaling again would count N c^2 twice.
    EXPECT_NEAR(s.M(kFrame, 55), 2.0 * 40.0 * N * c * c, 1e-12);
    EXPECT_NEAR(s.M(kFrame, 56), k.ks, 1e-12 * (1.0 + k.ks)) << k.slip << k.support;
    EXPECT_NEAR(s.M(kFrame, 57), k.F1, 1e-12) << k.slip << k.support;
  }
}

}  // namespace
