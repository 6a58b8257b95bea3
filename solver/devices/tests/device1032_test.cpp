#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "devices/Device1031_1032.h"
#include "devices/DeviceDispatch.h"
#include "devicestore.h"

namespace {

using namespace devices;

// A VED1 set with entry 2: three Maxwell branches with strain and frequency exponents 0, a
// temperature set giving 1, limits that clamp nothing, and an optional friction row.
struct Catalogue {
  std::vector<int16_t> counts = std::vector<int16_t>(100, 0);
  std::vector<double> reals = std::vector<double>(5000, 0.0);
  double& A(int r, int k, int half = 0) { return reals[static_cast<size_t>(2 + 100 * (r - 1) + 500 * (k - 1) + half - 1)]; }
  double& Set(int k, int half = 0) { return reals[static_cast<size_t>(22 + 500 * (k - 1) + half - 1)]; }
  double& Limit(int k) { return reals[static_cast<size_t>(42 + 500 * (k - 1) - 1)]; }
  explicit Catalogue(double friction) {
    counts[1] = 4;
    counts[21] = 1;
    counts[41] = 1;
    const double KA[3] = {3.0, 1.0, 0.0}, KB[3] = {0.5, 2.0, 4.0};
    for (int j = 1; j <= 3; ++j) {
      A(j, 1) = KA[j - 1];
      A(j, 1, 2500) = KB[j - 1];
    }
    A(4, 1) = friction;
    A(4, 2) = 0.5;
    A(4, 3) = 0.1;
    for (int half : {0, 2500}) Set(5, half) = 9999.0;  // s1..s4 = 0: the factor is exp(0) = 1
    Limit(1) = 0.0;
    Limit(2) = 100.0;
    Limit(3) = 0.0;
    Limit(4) = 1000.0;
  }
  Ved1Catalogue view() const { return {counts.data(), counts.size(), reals.data(), reals.size()}; }
};

RestoringForceRecord Record(int fmode, int series) {
  RestoringForceRecord r;
  r.integers[0] = 1032;
  r.integers[1] = 2;
  r.integers[2] = static_cast<int16_t>(fmode);
  r.integers[3] = static_cast<int16_t>(series);
  r.integers[4] = 2;
  r.reals[0] = 40.0;  // A
  r.reals[1] = 2.0;   // t: S = 20
  r.reals[2] = 20.0;
  r.reals[3] = 1.0;   // period
  r.reals[4] = 50.0;  // series stiffness per unit
  r.reals[5] = 0.0;   // angle
  r.reals[7] = 1.5;   // m48
  r.reals[8] = 0.1;   // design strain
  return r;
}

// K + i w C is the sum of the branches' complex stiffnesses 1 / (1/KA + 1/(i w KB)).
TEST(Device1032, BranchesEqualComplexArithmetic) {
  const Catalogue cat(0.0);
  struct Case {
    int fmode, series;
    double eigen;
  };
  for (const Case& c : {Case{1, 0, 0.0}, Case{2, 0, 3.0}, Case{3, 1, 7.0}}) {
    RestoringForceRecord r = Record(c.fmode, c.series);
    Mss1032State st;
    ASSERT_TRUE(UpdateMssDevice(0, 0, 0, 0.01, c.eigen, 99.0, st, r, cat.view()));
    const double w = c.fmode == 1 ? 2.0 * M_PI : c.eigen;
    const double KA[3] = {3.0, 1.0, 0.0}, KB[3] = {0.5, 2.0, 4.0};
    std::complex<double> Z = 0.0;
    for (int j = 0; j < 3; ++j) {
      std::complex<double> compliance = 1.0 / (1.0 / (std::complex<double>(0.0, w) * 20.0 * KB[j]));
      if (KA[j] > 0.0) compliance = 1.0 / (20.0 * KA[j]) + 1.0 / (std::complex<double>(0.0, w) * 20.0 * KB[j]);
      else compliance = 1.0 / (std::complex<double>(0.0, w) * 20.0 * KB[j]);
      Z += 1.0 / compliance;
    }
    Z *= 2.0 * 1.5;
    EXPECT_NEAR(r.reals[0], Z.real(), 1e-12 * std::abs(Z)) << c.fmode;
    EXPECT_NEAR(r.reals[1] * w, Z.imag(), 1e-12 * std::abs(Z)) << c.fmode;
    EXPECT_NEAR(r.reals[9], Z.real() / (2.0 * 1.5) * 0.2 * 3.0, 1e-12 * std::abs(Z));  // F = K x, x = 0.1 t
    if (c.series == 1) {
      const std::complex<double> total = 1.0 / (1.0 / Z + 1.0 / (50.0 * 3.0));
      EXPECT_NEAR(r.reals[18], total.real(), 1e-12 * std::abs(Z));
      EXPECT_NEAR(r.reals[19] * w, total.imag(), 1e-12 * std::abs(Z));
    }
  }
}

// The friction element slips past xf, and a reversal re-centres its elastic range.
TEST(Device1032, FrictionElement) {
  const Catalogue cat(2.0);
  const double k1 = 20.0 * 2.0, k2 = k1 * 0.1, xf = 2.0 * 0.5;
  Mss1032State st;
  st.upper = xf;  // the start state of the wave
  st.lower = -xf;
  struct Step {
    double x;
    int state;
    double force;
  };
  const Step steps[] = {
      {0.5, 0, 0.5 * k1},
      {1.5, 1, xf * k1 + 0.5 * k2},
      {2.0, 1, xf * k1 + 1.0 * k2},
      {1.5, 0, -0.5 * k1 + xf * k1 + (2.0 - xf) * k2},
      {-1.0, -1, (xf - 1.0) * k2 - xf * k1},
  };
  double prev = 0.0;
  for (const Step& s : steps) {
    RestoringForceRecord r = Record(1, 0);
    st.xPrev = prev;
    st.x = s.x;
    ASSERT_TRUE(UpdateMssDevice(0, 1, 0, 0.01, 0.0, 0.0, st, r, cat.view()));
    EXPECT_EQ(st.frictionState, s.state) << s.x;
    EXPECT_NEAR(st.frictionForce, s.force, 1e-12) << s.x;
    prev = s.x;
  }
  // Without the friction row nothing is added.
  const Catalogue none(0.0);
  Mss1032State quiet;
  quiet.x = 2.0;
  RestoringForceRecord r = Record(1, 0);
  ASSERT_TRUE(UpdateMssDevice(0, 1, 0, 0.01, 0.0, 0.0, quiet, r, none.view()));
  EXPECT_EQ(quiet.frictionForce, 0.0);
  EXPECT_DOUBLE_EQ(r.reals[17], 1.0);  // t * A[4,2] stays reported
}

TEST(Device1032, TemperatureSetWithoutItsDenominator) {
  Catalogue a(0.0), b(0.0);
  for (Catalogue* c : {&a, &b})
    for (int half : {0, 2500}) c->Set(4, half) = 0.1;
  for (int half : {0, 2500}) b.Set(5, half) = 10.0;
  RestoringForceRecord ra = Record(1, 0), rb = Record(1, 0);
  ra.reals[2] = rb.reals[2] = 30.0;
  Mss1032State sa, sb;
  ASSERT_TRUE(UpdateMssDevice(0, 0, 0, 0.01, 0.0, 0.0, sa, ra, a.view()));
  ASSERT_TRUE(UpdateMssDevice(0, 0, 0, 0.01, 0.0, 0.0, sb, rb, b.view()));
  EXPECT_NEAR(ra.reals[0] / rb.reals[0], std::exp(1.0) / std::exp(1.0 / 40.0), 1e-12);
}

TEST(Device1032, UnlistedEntryOrFrequencyModeIsRefused) {
  const Catalogue cat(0.0);
  const int cases[][2] = {{0, 1}, {21, 1}, {2, 0}, {2, 4}};
  for (const auto& c : cases) {
    RestoringForceRecord r = Record(c[1], 0);
    r.integers[1] = static_cast<int16_t>(c[0]);
    const RestoringForceRecord before = r;
    Mss1032State st;
    EXPECT_FALSE(UpdateMssDevice(0, 0, 0, 0.01, 1.0, 1.0, st, r, cat.view())) << c[0] << " " << c[1];
    EXPECT_EQ(r.reals, before.reals);
  }
}

// The element update's entry with the state words one by one gives what the state form gives,
// updates the words it owns and leaves the caller's motion as it was.
TEST(Device1032, EntryWithStateWordsMatchesTheStateForm) {
  const Catalogue cat(2.0);
  RestoringForceRecord r = Record(1, 1);
  r.reals[5] = 25.0;  // an angle, so that the motion is projected inside
  Mss1032State st;
  st.xPrev = 0.4;
  st.x = 1.7;
  st.v = 0.3;
  st.amplitude = 0.2;
  st.branch[0] = 0.01;
  st.branch[1] = -0.02;
  st.direction = -1;
  st.frictionState = -1;
  st.upper = 0.5;
  st.lower = -1.5;
  st.frictionForce = -3.0;
  int16_t ints[10];
  double reals[20], branch[3] = {0.01, -0.02, 0.0};
  std::copy(r.integers.begin(), r.integers.end(), ints);
  std::copy(r.reals.begin(), r.reals.end(), reals);
  double xPrev = 0.4, x = 1.7, v = 0.3, amplitude = 0.2, upper = 0.5, lower = -1.5, friction = -3.0;
  int16_t direction = -1, frictionState = -1;
  ASSERT_TRUE(UpdateMssDevice(0, 1, 1, 0.01, 2.0, 3.0, xPrev, x, v, amplitude, branch, direction, frictionState, upper,
                              lower, friction, ints, reals, cat.counts.data(), cat.counts.size(), cat.reals.data(),
                              cat.reals.size()));
  ASSERT_TRUE(UpdateMssDevice(0, 1, 1, 0.01, 2.0, 3.0, st, r, cat.view()));
  EXPECT_EQ(xPrev, 0.4);
  EXPECT_EQ(x, 1.7);
  EXPECT_EQ(v, 0.3);
  EXPECT_EQ(amplitude, st.amplitude);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(branch[j], st.branch[j]) << j;
  EXPECT_EQ(direction, st.direction);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(frictionState, st.frictionState);
  EXPECT_EQ(upper, st.upper);
  EXPECT_EQ(lower, st.lower);
  EXPECT_EQ(friction, st.frictionForce);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(ints[n], r.integers[static_cast<size_t>(n)]) << n;
  for (int n = 0; n < 20; ++n) EXPECT_EQ(reals[n], r.reals[static_cast<size_t>(n)]) << n;
  // A refused definition leaves every word as it was.
  ints[1] = 0;
  const double before = reals[0];
  EXPECT_FALSE(UpdateMssDevice(0, 1, 1, 0.01, 2.0, 3.0, xPrev, x, v, amplitude, branch, direction, frictionState,
                               upper, lower, friction, ints, reals, cat.counts.data(), cat.counts.size(),
                               cat.reals.data(), cat.reals.size()));
  EXPECT_EQ(reals[0], before);
}

// The catalogue readers' VED1 set, filled through its own (entry, table, row, value) indexes:
// tables A and B are rows 1-4 of table 1 (values 1-5 and 6-10), the temperature sets row 1 of
// table 2, the limits row 1 of table 3.
core::CatalogueTableSet Ved1Set(double friction) {
  core::CatalogueTableSet set(10);
  set.Integer(2, 1) = 4;
  set.Integer(2, 2) = 1;
  set.Integer(2, 3) = 1;
  const double KA[3] = {3.0, 1.0, 0.0}, KB[3] = {0.5, 2.0, 4.0};
  for (int j = 1; j <= 3; ++j) {
    set.Value(2, 1, j, 1) = KA[j - 1];
    set.Value(2, 1, j, 6) = KB[j - 1];
  }
  set.Value(2, 1, 4, 1) = friction;
  set.Value(2, 1, 4, 2) = 0.5;
  set.Value(2, 1, 4, 3) = 0.1;
  set.Value(2, 2, 1, 5) = 9999.0;
  set.Value(2, 2, 1, 10) = 9999.0;
  set.Value(2, 3, 1, 2) = 100.0;
  set.Value(2, 3, 1, 4) = 1000.0;
  return set;
}

TEST(Device1032, CatalogueSetIsReadAsTheBlocks) {
  const Catalogue cat(2.0);
  const core::CatalogueTableSet set = Ved1Set(2.0);
  RestoringForceRecord a = Record(3, 1), b = Record(3, 1);
  Mss1032State sa, sb;
  sa.x = sb.x = 1.2;
  ASSERT_TRUE(UpdateMssDevice(0, 1, 0, 0.01, 2.0, 3.0, sa, a, cat.view()));
  ASSERT_TRUE(UpdateMssDevice(0, 1, 0, 0.01, 2.0, 3.0, sb, b, Ved1CatalogueOf(set)));
  EXPECT_EQ(a.reals, b.reals);
  EXPECT_NE(a.reals[0], 0.0);
  EXPECT_EQ(sa.frictionForce, sb.frictionForce);
}

// The frequency iteration evaluates the element's definition, from rest at omega1 in mode 0 (and
// keeps K and C in fields 41 and 42), from the stored state words in mode 1.
TEST(Device1032, FrequencyStiffnessFromTheDefinition) {
  devicetest::Store d;
  const ElementAddress e{core::TABLE_FLTO, 2, 1, 0};
  const core::CatalogueTableSet set = Ved1Set(2.0);
  const RestoringForceRecord def = Record(3, 1);
  d.S(e, 1, 3);
  for (int n = 1; n <= 10; ++n)
    core::RecordStorePutShort(d.state, core::UNIT_MODEL_SHORT, core::TABLE_REST, n, 3, 0, 0, def.integers[static_cast<size_t>(n - 1)]);
  for (int n = 1; n <= 20; ++n)
    core::RecordStorePutReal(d.state, core::UNIT_MODEL_REAL, core::TABLE_REST, n, 3, 0, 0, def.reals[static_cast<size_t>(n - 1)]);
  d.R(e, 41, -1.0);
  d.R(e, 42, -2.0);
  core::RecordStorePutReal(d.state, core::UNIT_MODEL_REAL, core::TABLE_BUILDING, 50, 1, 0, 0, 4.0);
  d.PutRes(e, 27, 0.6);
  d.PutRes(e, 31, 0.5);
  d.PutRes(e, 32, 1.0);
  d.PutRes(e, 33, -1.0);

  double k = 0.0, c = 0.0;
  RunDeviceStiffness(DeviceCaller::kFrequencyStiffness, d.state, e, 1032, 0, 6.0, k, c, &set);
  RestoringForceRecord r0 = def;
  Mss1032State rest;
  ASSERT_TRUE(UpdateMssDevice(0, 0, 0, 0.0, 6.0, 0.0, rest, r0, Ved1CatalogueOf(set)));
  EXPECT_EQ(k, r0.reals[18]);
  EXPECT_EQ(c, r0.reals[19]);
  EXPECT_EQ(d.M(e, 41), r0.reals[0]);
  EXPECT_EQ(d.M(e, 42), r0.reals[1]);

  d.R(e, 41, -1.0);
  RunDeviceStiffness(DeviceCaller::kFrequencyStiffness, d.state, e, 1032, 1, 6.0, k, c, &set);
  RestoringForceRecord r1 = def;
  Mss1032State st;
  st.x = 0.6;
  st.amplitude = 0.5;
  st.upper = 1.0;
  st.lower = -1.0;
  ASSERT_TRUE(UpdateMssDevice(0, 1, 0, 0.0, 4.0, 6.0, st, r1, Ved1CatalogueOf(set)));
  EXPECT_EQ(k, r1.reals[18]);
  EXPECT_NE(r1.reals[18], r0.reals[18]);  // the current frequency, not the eigen one
  EXPECT_EQ(d.M(e, 41), -1.0);
  EXPECT_EQ(d.Res(e, 27), 0.6);  // the state words are only read
}

}  // namespace

namespace {

// The state a code-1032 element starts each wave with: its elastic stiffness, the force bounds
// +-field 58, the thickness (field 42) and the area (field 41) each in its own field; the
// multi-shear-spring element keeps only the last two, twice.
TEST(Device1032, WaveStartStateFromTheDefinition) {
  using devices::ElementAddress;
  struct Case {
    ElementAddress e;
    int thickness, area;  // the result fields of field 42 and field 41
  };
  const Case cases[] = {{{core::TABLE_FLTO, 2, 1, 0}, 51, 56},
                        {{core::TABLE_FREL, 1, 1, 2}, 91, 96},
                        {{core::TABLE_MUSS, 2, 0, 0}, 41, 46}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e.kind);
    devicetest::Store d;
    d.R(c.e, 21, 750.0);
    d.R(c.e, 41, 0.36);
    d.R(c.e, 42, 0.012);
    d.R(c.e, 58, 4.5);
    for (int f : {21, 32, 33, c.thickness, c.area}) d.PutRes(c.e, f, -99.0);
    devices::InitDevice1032(d.state, c.e);
    EXPECT_EQ(d.Res(c.e, c.thickness), 0.012);
    EXPECT_EQ(d.Res(c.e, c.area), 0.36);
    if (c.e.kind == core::TABLE_MUSS) {
      EXPECT_EQ(d.Res(c.e, 51), 0.012);
      EXPECT_EQ(d.Res(c.e, 56), 0.36);
      EXPECT_EQ(d.Res(c.e, 21), -99.0);
      EXPECT_EQ(d.Res(c.e, 32), -99.0);
    } else {
      EXPECT_EQ(d.Res(c.e, 21), 750.0);
      EXPECT_EQ(d.Res(c.e, 32), 4.5);
      EXPECT_EQ(d.Res(c.e, 33), -4.5);
    }
  }
}

}  // namespace
