/*
 * Tests a velocity-dependent damper device at three levels. Catalogue rows are copied into a
 * restoring-force record, the coefficient function is evaluated directly from parameters, and
 * whole elements are run through check, initialisation, stiffness and time step on an in-memory
 * store. The element tests recompute their expected values with the same coefficient function, so
 * they prove projection, scaling and state handling, while the direct tests pin the force law
 * itself. An element must be initialised for the wave before it is stepped.
 */
#include "devices/Device3001.h"

#include <gtest/gtest.h>

#include <cmath>

#include "devicestore.h"

namespace {

using namespace devices;

// Indexed from 1 like the catalogue values and the record fields, so element 0 is only a filler.
const double kP[16] = {0, 0.01, 0.02, 0.005, 0.04, 0.1, 0.5, 0.001,
                       0.01, 80000.0, 0.1, 0.05, 1.0, 1.0, 10.0, 1000.0};

Device3001Parameters Params(double T = 25.0, double p9 = 80000.0) {
  Device3001Parameters prm;
  for (int i = 1; i <= 15; ++i) prm.p[i] = kP[i];
  prm.p[9] = p9;
  prm.Sf = 2.0;
  prm.T = T;
  return prm;
}

TEST(Device3001, CatalogueRowFillsTheRecord) {
  core::NumberedCatalogueTable cat;
  cat.Integer(7, 1) = 31;
  cat.Integer(9, 1) = 31;  // the first equal entry wins
  for (int k = 1; k <= 15; ++k) {
    cat.Value(7, k) = 100.0 + k;
    cat.Value(9, k) = -1.0;
  }
  struct Case {
    int entry;
    bool found;
  };
  for (const Case& c : {Case{31, true}, Case{32, false}, Case{0, false}}) {
    RestoringForceRecord r;
    r.integers[1] = static_cast<int16_t>(c.entry);
    // The 9 and the 5.0 below are leftovers that must be cleared even when the entry is not found.
    r.integers[4] = 9;
    r.reals[17] = 5.0;
    EXPECT_EQ(SetDevice3001FromCatalogue(r, cat), c.found) << c.entry;
    EXPECT_EQ(r.integers[0], c.found ? 3001 : 0);
    EXPECT_EQ(r.integers[4], 0);
    EXPECT_EQ(r.reals[0], c.found ? 101.0 : 0.0);
    EXPECT_EQ(r.reals[14], c.found ? 115.0 : 0.0);
    EXPECT_EQ(r.reals[17], 0.0);
  }
}

// The secant damping and the mass reproduce the total force, ramp included: Ft = secant v +
// k mass a; the tangent is the slope of secant v in v, the ramp counting only up to 0.1.
TEST(Device3001, CoefficientsReproduceTheForce) {
  const Device3001Parameters prm = Params();
  const double velocities[] = {-0.5, -0.1, -0.03, 0.02, 0.08, 0.1, 0.25, 2.0};
  // At a velocity of 1.0 the ramp has ended, so Fa and Fb have their full size here; divided by
  // 0.1 they give the ramp's slope.
  const Device3001Result full = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0);
  for (double v : velocities) {
    const Device3001Result r = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, 0.0, v, 0.0);
    EXPECT_NEAR(r.Ft, r.secant * v, 1e-12 * std::fabs(r.Ft)) << v;
    EXPECT_NEAR(r.Ft, r.k * (r.Fv + r.Fa + r.Fb), 1e-12 * std::fabs(r.Ft)) << v;
    // At exactly 0.1 the ramp ends in a kink, where a central difference would mix the slopes of
    // both sides.
    if (std::fabs(std::fabs(v) - 0.1) < 1e-9) continue;
    // The viscous slope by central differences (the constant forces would drown it), plus the
    // ramp's slope inside 0.1.
    const double h = 1e-6 * std::max(std::fabs(v), 0.01);
    const double up = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, 0.0, v + h, 0.0).Fv;
    const double dn = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, 0.0, v - h, 0.0).Fv;
    double slope = r.k * (up - dn) / (2.0 * h);
    if (std::fabs(v) < 0.1) slope += r.k * (full.Fa + full.Fb) / 0.1;
    EXPECT_NEAR(r.tangent, slope, 1e-6 * std::fabs(r.tangent)) << v;
  }
  const Device3001Result r = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, 3.0, 0.3, 0.0);
  EXPECT_NEAR(r.Ft, r.secant * 0.3 + r.k * r.mass * 3.0, 1e-12 * std::fabs(r.Ft));
}

// All three runs move at 0.3 and differ only in acceleration. An opposing -1e-6 is too weak to
// turn the total force, so k stays as it is with 5.0; -1e6 reverses the force against drive1 and k
// changes.
TEST(Device3001, DriveFactorFollowsTheInertialForce) {
  const Device3001Parameters prm = Params();
  const Device3001Result same = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, 5.0, 0.3, 0.0);
  const Device3001Result small = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, -1e-6, 0.3, 0.0);
  const Device3001Result large = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, -1e6, 0.3, 0.0);
  EXPECT_EQ(same.k, small.k);
  EXPECT_NE(large.k, same.k);
  EXPECT_LT(large.k, same.k);  // the driven direction takes the smaller factor
  EXPECT_LT(large.drive1 * large.Ft, 0.0);
  EXPECT_GT(same.drive1 * same.Ft, 0.0);
}

// The heating factor: 1 without energy, never below 0.7, and the viscosity ranges of the
// coefficient (the logarithms of 1.0 drop their terms).
TEST(Device3001, HeatingFactor) {
  struct Case {
    double nu;
    double cnu;
  };
  const Case cases[] = {{80000.0, 0.011}, {300000.0, 0.0122 * std::exp(-1.037e-06 * 300000.0)}, {600000.0, 0.0073}};
  const double r4 = kP[4] * 0.5;
  const double Ah = ((r4 + kP[7]) * (r4 + kP[7]) - r4 * r4) * M_PI * kP[6] * 0.001;
  for (const Case& c : cases) {
    const Device3001Parameters prm = Params(25.0, c.nu);
    EXPECT_DOUBLE_EQ(Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0).heating, 1.0);
    // Small enough to stay above the floor: Ah is about 6.44e-8, so E / Ah is about 31, and the
    // first case gives 1.34 to the power -0.394, about 0.89. The 1e9 below reaches the floor
    // instead.
    const double E = 2e-6;
    const Device3001Result r = Device3001Coefficients(prm, 0.0, 0.0, E, 1.0, 0.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(r.E, E);
    EXPECT_NEAR(r.heating, std::max(0.7, 1.0 / std::pow(1.0 + c.cnu * E / Ah, 0.394)), 1e-14) << c.nu;
    EXPECT_DOUBLE_EQ(Device3001Coefficients(prm, 0.0, 0.0, 1e9, 1.0, 0.0, 0.0, 0.0).heating, 0.7);
  }
}

const ElementAddress kRock{core::TABLE_FLTO, 2, 1, 0};
const ElementAddress kFrame{core::TABLE_FREL, 1, 1, 2};

// A valid element that tests then alter one field at a time. Field 23 switches the series spring,
// 41 is its stiffness, 42 the temperature, 43 the force scale and 44 the angle in degrees.
struct Device : devicetest::Store {
  explicit Device(const ElementAddress& e, int series) {
    S(e, 21, 3001);
    S(e, 23, series);
    S(e, 24, 2);
    for (int i = 1; i <= 15; ++i) R(e, i, kP[i]);
    R(e, 41, 500.0);
    R(e, 42, 25.0);
    R(e, 43, 3.0);
    R(e, 44, 30.0);
    R(e, 45, 1.5);
  }
};

TEST(Device3001, InitialCoefficientsAndAssemblyShare) {
  for (const ElementAddress& e : {kRock, kFrame}) {
    Device d(e, 1);
    ASSERT_TRUE(InitDevice3001(d.state, e, 0, DEVICE_INIT_PRECHECK));
    ASSERT_TRUE(InitDevice3001(d.state, e, 0, DEVICE_INIT_WAVE));
    const int o = DeviceFieldOffset(e.kind);
    // The cosine enters twice, once for the motion and once for the force: 0.75 * 3.0 = 2.25. This
    // 3.0 is not the force scale, which merely has the same value and goes into Sf.
    const double c = std::cos(30.0 * M_PI / 180.0), proj = c * c * 3.0;
    Device3001Parameters prm = Params();
    prm.Sf = 3.0;
    // The starting coefficients are taken at a velocity of 0.1, not at rest.
    const Device3001Result r = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, 0.0, 0.1, 0.0);
    EXPECT_NEAR(d.M(e, 55), r.tangent * proj, 1e-15);
    EXPECT_NEAR(d.Res(e, o + 45), r.tangent * proj, 1e-15);
    EXPECT_NEAR(d.Res(e, o + 48), 500.0 * proj, 1e-9);
    EXPECT_EQ(d.Res(e, o + 59), 1.0);
    struct Case {
      int mode;
      double h;
    };
    // A step of zero or less yields the damping alone and a ratio of 0. Otherwise the mass adds 2
    // m / h, and the ratio compares 2 s / h with the series stiffness, here 500 * 2.25 = 1125.
    // Both modes must give the same result.
    for (const Case& k : {Case{0, 0.0}, Case{0, -1.0}, Case{1, 0.01}, Case{0, 0.02}}) {
      double s = 0.0, ratio = -1.0;
      Device3001Stiffness(d.state, e, k.mode, k.h, s, ratio);
      const double ct = r.tangent * proj, m = r.mass * proj;
      if (k.h <= 0.0) {
        EXPECT_NEAR(s, ct, 1e-15);
        EXPECT_EQ(ratio, 0.0);
      } else {
        EXPECT_NEAR(s, 2.0 * m / k.h + ct, 1e-12);
        EXPECT_NEAR(ratio, (2.0 * s / k.h) / (500.0 * proj), 1e-12);
      }
    }
  }
}

// Without the series spring the step is the trapezoidal motion and the coefficients at it; the
// heating factor of the step's energy acts from the next step on.
// The force scale of field 43 (3.0 here) is in tf with the unit switch 0 and is divided by the
// gravity 9.80665 with the switch 1.
TEST(Device3001, StepWithoutSeriesSpring) {
  struct Case {
    int unitSwitch;
    double scale;
  };
  for (const Case& k : {Case{0, 3.0}, Case{1, 3.0 / 9.80665}}) {
    SCOPED_TRACE(k.unitSwitch);
    Device d(kRock, 0);
    ASSERT_TRUE(InitDevice3001(d.state, kRock, k.unitSwitch, DEVICE_INIT_WAVE));
    const double dt = 0.01, c = std::cos(30.0 * M_PI / 180.0);
    // The 9.0 values must be overwritten: from rest, v = 2 * 0.002 / 0.01 = 0.4 and a = 2 * 0.4 /
    // 0.01 = 80. The device itself sees these times the cosine, but the returned and stored
    // velocity is unprojected.
    double a = 9.0, v = 9.0, F = 0.0;
    UpdateDevice3001(d.state, kRock, k.unitSwitch, dt, a, v, 0.002, F);
    EXPECT_DOUBLE_EQ(v, 0.4);
    EXPECT_DOUBLE_EQ(a, 80.0);
    Device3001Parameters prm = Params();
    prm.Sf = k.scale;
    const Device3001Result r = Device3001Coefficients(prm, 0.0, 0.0, 0.0, 1.0, c * 80.0, c * 0.4, c * 0.002);
    EXPECT_NEAR(F, (r.secant * c * 0.4 + r.mass * c * 80.0) * c * 3.0, 1e-12 * std::fabs(F));
    EXPECT_EQ(d.Res(kRock, 41), 0.0);
    EXPECT_NEAR(d.Res(kRock, 58), r.E, 1e-14 * std::fabs(r.E));
    EXPECT_NEAR(d.Res(kRock, 59), r.heating, 1e-14);
    EXPECT_DOUBLE_EQ(d.Res(kRock, 62), 0.4);
  }
}

// Spring and damper share the 0.002, so the internal point must end strictly between 0 and that
// value. Its velocity follows the same trapezoidal rule from rest, 2 xs / dt.
TEST(Device3001, SeriesSpringMovesTheInternalPoint) {
  Device d(kRock, 1);
  ASSERT_TRUE(InitDevice3001(d.state, kRock, 0, DEVICE_INIT_WAVE));
  double a = 0.0, v = 0.0, F = 0.0;
  UpdateDevice3001(d.state, kRock, 0, 0.01, a, v, 0.002, F);
  const double xs = d.Res(kRock, 43);
  EXPECT_GT(xs, 0.0);
  EXPECT_LT(xs, 0.002);
  EXPECT_DOUBLE_EQ(d.Res(kRock, 42), 2.0 * xs / 0.01);
}

TEST(Device3001, UnlistedSeriesSwitchOrZeroDivisorsAreRefused) {
  struct Case {
    int field;
    double value;
    bool isShort;
  };
  const Case cases[] = {{23, 2, true}, {23, -1, true}, {2, 0.0, false}, {7, 0.0, false}, {41, 0.0, false}};
  // Each case spoils one field of an otherwise valid element. The check must then return a
  // message, initialisation must fail, and a step must leave both the caller's force and the
  // stored velocity untouched.
  for (const Case& c : cases) {
    Device d(kRock, 1);
    if (c.isShort) d.S(kRock, c.field, static_cast<int>(c.value));
    else d.R(kRock, c.field, c.value);
    EXPECT_FALSE(CheckDevice3001Record(d.state, kRock).empty()) << c.field;
    EXPECT_FALSE(InitDevice3001(d.state, kRock, 0, DEVICE_INIT_WAVE));
    double a = 1.0, v = 1.0, F = 7.0;
    UpdateDevice3001(d.state, kRock, 0, 0.01, a, v, 0.002, F);
    EXPECT_EQ(F, 7.0);
    EXPECT_EQ(d.Res(kRock, 62), 0.0);
  }
}

}  // namespace
