/*
 * Checks the model behind device code 1031 through its record, raw-array and dispatch entries. The
 * first test recomputes the moduli with std::complex, and later ones use the converted record as
 * their reference. Record1031 supplies a valid definition that the tests vary by mode or spoil by
 * material. Conversion overwrites the definition in place, so the tests build a fresh record or
 * keep a copy to compare with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "devices/Device1031_1032.h"
#include "devices/DeviceDispatch.h"
#include "devicestore.h"

namespace {

using namespace devices;

RestoringForceRecord Record1031(int tmode, int fmode, int series) {
  RestoringForceRecord r;
  r.integers[0] = 1031;
  r.integers[1] = 111;
  r.integers[2] = static_cast<int16_t>(tmode);
  r.integers[3] = static_cast<int16_t>(fmode);
  r.integers[4] = static_cast<int16_t>(series);
  r.integers[5] = 2;    // Nd
  r.reals[0] = 4000.0;  // A
  r.reals[1] = 8.0;     // t
  r.reals[2] = 30.0;    // T0
  r.reals[3] = 1.5;     // period
  r.reals[4] = 900.0;   // series stiffness per unit
  r.reals[5] = 1.1;     // modulus multiplier
  r.reals[6] = 20.0;    // angle
  r.reals[7] = 3.0;     // m48
  return r;
}

// G* = G (1 + B (iw)^a) / (1 + A (iw)^a): storage part K, loss part C w, and the series spring
// ks in series with K + i C w.
TEST(Device1031, ModuliEqualComplexArithmetic) {
  struct Case {
    int unit, tmode, fmode, series;
    double omega, energy;
  };
  // With fmode 1 the frequency comes from the record's period, 2 pi / 1.5 or about 4.19, so the
  // 99.0 and 0.0 passed as omega must have no effect.
  const Case cases[] = {
      {0, 0, 0, 0, 6.0, 0.0},
      {1, 0, 0, 1, 6.0, 0.0},
      {0, 1, 0, 1, 12.0, 374.0},
      {0, 0, 1, 1, 99.0, 0.0},
      {1, 1, 1, 0, 0.0, 50.0},
  };
  for (const Case& c : cases) {
    RestoringForceRecord r = Record1031(c.tmode, c.fmode, c.series);
    ASSERT_TRUE(ViscoelasticFractionalProperties(c.unit, c.omega, c.energy, r));
    const double w = c.fmode == 1 ? 2.0 * M_PI / 1.5 : c.omega;
    // Heating counts only in tmode 1: an energy of 374 adds 374 / 187 = 2 degrees, so T is 32.
    const double T = 30.0 + (c.tmode == 1 ? c.energy / 187.0 : 0.0);
    const double aT = std::exp(-((T - 20.0) * 14.06) / ((97.32 + T) - 20.0));
    const double A1 = 5.6e-05 * std::pow(aT, 0.558), B1 = 2.1 * std::pow(aT, 0.558);
    const std::complex<double> s = std::pow(std::complex<double>(0.0, w), 0.558);
    const double f = c.unit == 1 ? 0.10197162129779283 : 1.0;
    const double cc = std::cos(20.0 * M_PI / 180.0);
    const double scale = 1.1 * f * 3.92 * 4000.0 / 8.0 / 1000.0 * cc * cc * 3.0 * 2.0;
    const std::complex<double> G = scale * (1.0 + B1 * s) / (1.0 + A1 * s);
    EXPECT_NEAR(r.reals[0], G.real(), 1e-9 * std::abs(G));
    if (w == 0.0) {
      EXPECT_EQ(r.reals[1], 0.0);
    } else {
      EXPECT_NEAR(r.reals[1] * w, G.imag(), 1e-9 * std::abs(G));
    }
    std::complex<double> total = G;
    double ks = 0.0;
    if (c.series == 1) {
      // The series spring takes the angle, m48 and Nd factors but neither the unit factor nor the
      // 1.1 multiplier, even when unit is 1.
      ks = 900.0 * cc * cc * 3.0 * 2.0;
      // Springs in series add their compliances; doing this on the complex G mixes storage and
      // loss parts, which reals 18 and 19 must reproduce.
      total = 1.0 / (1.0 / G + 1.0 / ks);
    }
    EXPECT_DOUBLE_EQ(r.reals[10], ks);
    EXPECT_NEAR(r.reals[18], total.real(), 1e-9 * std::abs(G));
    if (w != 0.0) {
      EXPECT_NEAR(r.reals[19] * w, total.imag(), 1e-9 * std::abs(G));
    }
    // The integer slots are reused on output: index 1 changes from 111 to 2, and index 5 from Nd
    // to the series flag. A converted record is therefore no longer a definition.
    EXPECT_EQ(r.integers[0], 1031);
    EXPECT_EQ(r.integers[1], 2);
    EXPECT_EQ(r.integers[5], c.series);
    EXPECT_EQ(r.integers[2], 0);
  }
}

TEST(Device1031, RecordsWithoutConstantsOrWithUnlistedModesAreRefused) {
  struct Case {
    int material, tmode, fmode;
  };
  // The first two cases have a material without constants, the other three a mode outside 0 and 1.
  // The check and the conversion must both refuse them, and the record must stay unchanged.
  const Case cases[] = {{112, 0, 0}, {0, 0, 0}, {111, 2, 0}, {111, 0, 2}, {111, -1, 0}};
  for (const Case& c : cases) {
    RestoringForceRecord r = Record1031(c.tmode, c.fmode, 0);
    r.integers[1] = static_cast<int16_t>(c.material);
    const RestoringForceRecord before = r;
    EXPECT_FALSE(CheckViscoelasticFractionalRecord(r).empty()) << c.material << " " << c.tmode << " " << c.fmode;
    EXPECT_FALSE(ViscoelasticFractionalProperties(0, 6.0, 0.0, r));
    EXPECT_EQ(r.reals, before.reals);
    EXPECT_EQ(r.integers, before.integers);
  }
}

TEST(Device1031, EntryOnTheWorkCopyMatchesTheRecordForm) {
  RestoringForceRecord r = Record1031(1, 0, 1);
  int16_t ints[10];
  double reals[20];
  // The arrays are copied before either call, because the record form overwrites r as well.
  std::copy(r.integers.begin(), r.integers.end(), ints);
  std::copy(r.reals.begin(), r.reals.end(), reals);
  ASSERT_TRUE(ViscoelasticFractionalProperties(1, 6.0, 120.0, ints, reals));
  ASSERT_TRUE(ViscoelasticFractionalProperties(1, 6.0, 120.0, r));
  for (int n = 0; n < 10; ++n) EXPECT_EQ(ints[n], r.integers[static_cast<size_t>(n)]) << n;
  for (int n = 0; n < 20; ++n) EXPECT_EQ(reals[n], r.reals[static_cast<size_t>(n)]) << n;
  // A refusal must also leave the raw arrays alone, so reals[0] has to keep the marker 5.0.
  ints[1] = 112;
  reals[0] = 5.0;
  EXPECT_FALSE(ViscoelasticFractionalProperties(1, 6.0, 0.0, ints, reals));
  EXPECT_EQ(reals[0], 5.0);
}

// The frequency iteration evaluates the definition (not the element's derived record) at omega1
// without heating: real 1 alone or in series with real 11 by integer 6; mode 0 keeps reals 1 and
// 2 in the element's fields 41 and 42, mode 1 writes nothing.
TEST(Device1031, FrequencyStiffnessFromTheDefinition) {
  devicetest::Store d;
  const ElementAddress e{core::TABLE_FLTO, 2, 1, 0};
  d.S(e, 1, 2);
  d.S(e, 22, 2);  // the derived record's integer 2
  for (int series : {0, 1}) {
    for (int mode : {0, 1}) {
      // The definition uses tmode 1, yet the expected values below are computed with zero energy;
      // a stiffness that included heating would differ.
      const RestoringForceRecord def = Record1031(1, 0, series);
      for (int n = 1; n <= 10; ++n)
        core::RecordStorePutShort(d.state, core::UNIT_MODEL_SHORT, core::TABLE_REST, n, 2, 0, 0,
                                  def.integers[static_cast<size_t>(n - 1)]);
      for (int n = 1; n <= 20; ++n)
        core::RecordStorePutReal(d.state, core::UNIT_MODEL_REAL, core::TABLE_REST, n, 2, 0, 0,
                                 def.reals[static_cast<size_t>(n - 1)]);
      // The marker -1.0 shows whether field 41 was written; it is set again on each pass because
      // mode 0 overwrites it.
      d.R(e, 41, -1.0);
      double k = 0.0, c = 0.0;
      RunDeviceStiffness(DeviceCaller::kFrequencyStiffness, d.state, e, 1031, mode, 6.0, k, c);
      RestoringForceRecord r = def;
      ASSERT_TRUE(ViscoelasticFractionalProperties(0, 6.0, 0.0, r));
      const double r1 = r.reals[0], r11 = r.reals[10];
      // This combines the storage parts alone, r1 * r11 / (r1 + r11), not the complex series
      // result: r1 = 10 and r11 = 40 would give 10 / 1.25 = 8. The loss value c is expected
      // without any series correction.
      EXPECT_DOUBLE_EQ(k, series == 0 ? r1 : r1 / (r1 / r11 + 1.0)) << series << mode;
      EXPECT_EQ(c, r.reals[1]);
      EXPECT_EQ(d.M(e, 41), mode == 0 ? r1 : -1.0) << series << mode;
    }
  }
}

TEST(Device1031, ConversionThroughTheTable) {
  // expected is copied before the dispatch call converts r; the frequency of 0.0 does not matter
  // because fmode 1 uses the period.
  RestoringForceRecord r = Record1031(0, 1, 1), expected = r;
  RunDeviceConversion(1031, 1, r, 0.0, nullptr);
  ASSERT_TRUE(ViscoelasticFractionalProperties(1, 0.0, 0.0, expected));
  EXPECT_EQ(r.reals, expected.reals);
  EXPECT_EQ(r.integers[1], 2);
  RestoringForceRecord bad = Record1031(0, 1, 1);
  bad.integers[1] = 7;
  // Where the direct call returns false, the dispatch entry has no result to return and must throw
  // instead.
  EXPECT_THROW(RunDeviceConversion(1031, 1, bad, 0.0, nullptr), core::FatalError);
}

}  // namespace
