#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "devices/Device1031_1032.h"

namespace {

using namespace devices;

RestoringForceRecord Record1031(int tmode, int fmode, int series) {
  RestoringForceRecord r;
  r.integers[0] = 1031;
  r.integers[1] = 111;
  r.integers[2] = static_cast<int16_t>(tmode);
  r.integers[3] = static_cast<int16_t>(fmode);
  r.integers[4] = static_cast<int16_t>(series);
  r.integers[5] = 2;  // Nd
  r.reals[0] = 4000.0;   // A
  r.reals[1] = 8.0;      // t
  r.reals[2] = 30.0;     // T0
  r.reals[3] = 1.5;      // period
  r.reals[4] = 900.0;    // series stiffness per unit
  r.reals[5] = 1.1;      // modulus multiplier
  r.reals[6] = 20.0;     // angle
  r.reals[7] = 3.0;      // m48
  return r;
}

// G* = G (1 + B (iw)^a) / (1 + A (iw)^a): storage part K, loss part C w, and the series spring
// ks in series with K + i C w.
TEST(Device1031, ModuliEqualComplexArithmetic) {
  struct Case {
    int unit, tmode, fmode, series;
    double omega, energy;
  };
  const Case cases[] = {{0, 0, 0, 0, 6.0, 0.0}, {1, 0, 0, 1, 6.0, 0.0}, {0, 1, 0, 1, 12.0, 374.0},
                        {0, 0, 1, 1, 99.0, 0.0}, {1, 1, 1, 0, 0.0, 50.0}};
  for (const Case& c : cases) {
    RestoringForceRecord r = Record1031(c.tmode, c.fmode, c.series);
    ASSERT_TRUE(ViscoelasticFractionalProperties(c.unit, c.omega, c.energy, r));
    const double w = c.fmode == 1 ? 2.0 * M_PI / 1.5 : c.omega;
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
      ks = 900.0 * cc * cc * 3.0 * 2.0;
      total = 1.0 / (1.0 / G + 1.0 / ks);
    }
    EXPECT_DOUBLE_EQ(r.reals[10], ks);
    EXPECT_NEAR(r.reals[18], total.real(), 1e-9 * std::abs(G));
    if (w != 0.0) {
      EXPECT_NEAR(r.reals[19] * w, total.imag(), 1e-9 * std::abs(G));
    }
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

}  // namespace
