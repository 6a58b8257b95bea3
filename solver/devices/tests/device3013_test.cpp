#include "devices/Device3013.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "devicestore.h"
#include "devices/FractionalWeights.h"

namespace {

using namespace devices;

const ElementAddress kTorsion{core::TABLE_FLTO, 2, 1, 0};
const ElementAddress kFrame{core::TABLE_FREL, 1, 1, 2};

struct Device : devicetest::Store {
  DeviceHistoryArrays history{600};
  explicit Device(const ElementAddress& e, int series = 0, int rate = 0, int heating = 0, double support = 300.0,
                  double thickness = 5.0) {
    S(e, 21, 3013);
    S(e, 22, 1);
    S(e, 23, heating);
    S(e, 24, rate);
    S(e, 25, 0);
    S(e, 26, 0);
    S(e, 27, series);
    S(e, 28, 2);
    R(e, 41, 50.0);
    R(e, 42, thickness);
    R(e, 43, 20.0);
    R(e, 44, 10.0);
    R(e, 45, 1.0);
    R(e, 46, support);
    R(e, 47, 0.0);
    R(e, 48, 1.0);
    EXPECT_TRUE(InitDevice3013(state, e, 0, DEVICE_INIT_PRECHECK));
    EXPECT_TRUE(InitDevice3013(state, e, 0, DEVICE_INIT_WAVE));
    OpenDeviceHistorySpill(state, history);
  }
};

TEST(Device3013, ZenerModulusEqualsComplexArithmetic) {
  struct Case {
    double G, b, c, alpha, w;
  };
  const Case cases[] = {{3.92, 5.6e-05, 2.1, 0.558, 6.0}, {1.0, 0.3, 0.9, 0.279, 0.5}, {2.0, 0.01, 4.0, 0.9, 40.0}};
  for (const Case& c : cases) {
    double storage = 0.0, loss = 0.0;
    FractionalZenerModulus(c.G, c.b, c.c, c.alpha, c.w, storage, loss);
    const std::complex<double> s = std::pow(std::complex<double>(0.0, c.w), c.alpha);
    const std::complex<double> G = c.G * (1.0 + c.c * s) / (1.0 + c.b * s);
    EXPECT_NEAR(storage, G.real(), 1e-12 * std::abs(G));
    EXPECT_NEAR(loss, G.imag() / G.real(), 1e-12);
    for (int series : {0, 1}) {
      double k = 0.0, cd = 0.0;
      Device3013ComplexStiffness(storage, loss, 100.0, 5.0, series, 7.0, c.w, k, cd);
      std::complex<double> K = G * 100.0 / 5.0 / 1000.0;
      if (series == 1) K = 1.0 / (1.0 / K + 1.0 / 7.0);
      EXPECT_NEAR(k, K.real(), 1e-12 * std::abs(K)) << series;
      EXPECT_NEAR(cd * c.w, K.imag(), 1e-12 * std::abs(K)) << series;
    }
  }
}

TEST(Device3013, WindowLength) {
  const double cases[][2] = {{0.015625, 641}, {0.01, 1001}, {0.002, 5000}, {0.001, 5000}, {0.0021, 4762}};
  for (const auto& c : cases) EXPECT_EQ(Device3013WindowLength(10.0, c[0]), c[1]) << c[0];
}

TEST(Device3013, PrecheckWritesTheMaterialAndTheStartState) {
  Device d(kFrame);
  EXPECT_DOUBLE_EQ(d.M(kFrame, 1), 3.92);
  EXPECT_DOUBLE_EQ(d.M(kFrame, 4), 0.558);
  EXPECT_DOUBLE_EQ(d.M(kFrame, 16), 0.000056);  // T0 = reference temperature: shift 1
  EXPECT_DOUBLE_EQ(d.M(kFrame, 17), 2.1);
  EXPECT_DOUBLE_EQ(d.Res(kFrame, 40 + 21), 3.92);
  EXPECT_DOUBLE_EQ(d.Res(kFrame, 40 + 29), 1.0);
  EXPECT_DOUBLE_EQ(d.Res(kFrame, 40 + 32), 20.0);
  EXPECT_EQ(devices::io::ResultShort(d.state, kFrame, 2), 1);
}

TEST(Device3013, RecordsWithUnlistedValuesAreRefused) {
  struct Case {
    int field, value;
  };
  const Case cases[] = {{22, 2}, {22, 0}, {23, 2}, {26, 3}, {27, 2}};
  for (const Case& c : cases) {
    Device d(kTorsion);
    d.S(kTorsion, c.field, c.value);
    d.PutRes(kTorsion, 21, -7.0);
    EXPECT_FALSE(CheckDevice3013Record(d.state, kTorsion).empty()) << c.field;
    EXPECT_FALSE(InitDevice3013(d.state, kTorsion, 0, DEVICE_INIT_WAVE)) << c.field;
    EXPECT_EQ(d.Res(kTorsion, 21), -7.0);
    double F = 5.0;
    UpdateDevice3013(d.state, kTorsion, 1, 1, 1, 0.01, 0.0, 0.0, 1.0, F, d.history);
    EXPECT_EQ(F, 5.0) << c.field;
  }
}

// tau + b D^a tau = G (gamma + c D^a gamma) by the L1 form: step 1 has no history, step 2 uses
// the end weight of its single entry.
TEST(Device3013, FirstTwoStepsFollowTheFractionalLaw) {
  Device d(kTorsion);
  const double dt = 0.01, alpha = 0.558, G = 3.92, b = 0.000056, c = 2.1;
  const double Aa = 2 * 50.0 * 10.0 * 1.0, t = 5.0;
  double kappa = 0.0;
  L1Weights(alpha, dt, 1001, kappa);
  double F1 = 0.0, F2 = 0.0;
  UpdateDevice3013(d.state, kTorsion, 1, 1, 1, dt, 0.0, 0.0, 0.02, F1, d.history);
  const double g1 = 0.02 / t;
  const double tau1 = (c * kappa + 1.0) * G * g1 / (b * kappa + 1.0);
  EXPECT_NEAR(F1, tau1 * Aa / 1000.0, 1e-12 * std::fabs(F1));
  EXPECT_DOUBLE_EQ(d.Res(kTorsion, 26), tau1);
  // The state's b and c stay at the shift of the unheated temperature.
  UpdateDevice3013(d.state, kTorsion, 1, 1, 2, dt, 0.02, F1, 0.05, F2, d.history);
  const double g2 = 0.05 / t;
  const double H = (c * G * g1 - b * tau1) * kappa * (0.0 - 1.0 + (1.0 - alpha));
  const double tau2 = ((c * kappa + 1.0) * G * g2 + H) / (b * kappa + 1.0);
  EXPECT_NEAR(F2, tau2 * Aa / 1000.0, 1e-12 * std::fabs(F2));
  double window[2][2] = {};
  LoadHistoryWindow(d.state, d.history, HISTORY_CODE_3013, 1, 1, 2, &window[0][0]);
  EXPECT_DOUBLE_EQ(window[0][0], g2);
  EXPECT_DOUBLE_EQ(window[1][1], tau1);
  // Energy of the two steps, trapezoid over the total stress.
  EXPECT_NEAR(d.Res(kTorsion, 33), 0.5 * tau1 * g1 + 0.5 * (tau1 + tau2) * (g2 - g1), 1e-15);
}

// With a window of 3 (memory 0.025 s at 0.01 s) the oldest entry falls out from step 4 on.
TEST(Device3013, WindowKeepsTheNewestEntries) {
  Device d(kTorsion);
  d.R(kTorsion, 12, 0.025);
  double u = 0.0, F = 0.0;
  for (int step = 1; step <= 6; ++step) {
    const double uPrev = u, FPrev = F;
    u = 0.01 * step;
    UpdateDevice3013(d.state, kTorsion, 1, 1, step, 0.01, uPrev, FPrev, u, F, d.history);
    EXPECT_EQ(d.history.storedEntries[1], std::min(step, 3));
  }
  double window[3][2] = {};
  LoadHistoryWindow(d.state, d.history, HISTORY_CODE_3013, 1, 1, 3, &window[0][0]);
  EXPECT_DOUBLE_EQ(window[0][0], 0.06 / 5.0);
  EXPECT_DOUBLE_EQ(window[2][0], 0.04 / 5.0);
}

TEST(Device3013, SeriesSpringAtRestStopsAtOnce) {
  Device d(kTorsion, 1);
  double F = 1.0;
  UpdateDevice3013(d.state, kTorsion, 1, 1, 1, 0.01, 0.0, 0.0, 0.0, F, d.history);
  EXPECT_EQ(F, 0.0);
}

// A moving series spring takes part of the deformation: the force lies below that of the
// layer alone and above zero.
TEST(Device3013, SeriesSpringTakesPartOfTheDeformation) {
  Device alone(kTorsion, 0), series(kTorsion, 1);
  double Fa = 0.0, Fs = 0.0;
  UpdateDevice3013(alone.state, kTorsion, 1, 1, 1, 0.01, 0.0, 0.0, 0.02, Fa, alone.history);
  UpdateDevice3013(series.state, kTorsion, 1, 1, 1, 0.01, 0.0, 0.0, 0.02, Fs, series.history);
  EXPECT_GT(Fs, 0.0);
  EXPECT_LT(Fs, Fa);
  EXPECT_NE(series.Res(kTorsion, 25), 0.02 / 5.0);
}

// Behind its support spring the layer's force is the spring's, Kb times the spring's share of the
// deformation, at every step: with the rate component off the estimate alone is the equilibrium.
TEST(Device3013, SeriesSpringCarriesTheLayersForceAtEveryStep) {
  Device d(kTorsion, 1);
  const double Kb = 2.0 * 1.0 * 300.0, t = 5.0;
  double uPrev = 0.0, FPrev = 0.0;
  for (int step = 1; step <= 40; ++step) {
    const double u = 0.05 * std::sin(0.3 * step);
    double F = 0.0;
    UpdateDevice3013(d.state, kTorsion, 1, 1, step, 0.01, uPrev, FPrev, u, F, d.history);
    const double spring = Kb * (u - d.Res(kTorsion, 25) * t);
    EXPECT_NEAR(F, spring, 1e-9 * std::fabs(F) + 1e-12) << "step " << step;
    uPrev = u;
    FPrev = F;
  }
}

// With the rate component on, the rate slope of the step is not the one the estimate takes, and
// where the layer's strain turns beyond 0.05 its rate stress drops, so that no share balances the
// two forces there at once: the iteration has work to do. Behind a support as stiff as the layer,
// and behind one a few hundred times softer (where steps of a fixed hundredth of the gap overshoot
// and grow without end), the spring's force is the layer's to the iteration's 1 % at every step
// but those of a turn.
TEST(Device3013, SeriesSpringWithTheRateComponentCarriesTheLayersForce) {
  struct Case {
    double support;  // per unit: Kb = 2 units x 1.0 x support
    double thickness, amplitude;
  };
  for (const Case& c : {Case{10.0, 5.0, 0.4}, Case{0.8, 0.25, 6.0}, Case{0.4, 0.25, 10.0}}) {
    SCOPED_TRACE("support " + std::to_string(c.support));
    Device d(kTorsion, 1, 1, 0, c.support, c.thickness);
    const double Kb = 2.0 * 1.0 * c.support, t = c.thickness;
    double uPrev = 0.0, FPrev = 0.0, gammaPrev = 0.0, turnBefore = 0.0, largest = 0.0;
    int wrong = 0;
    for (int step = 1; step <= 300; ++step) {
      const double u = c.amplitude * (std::sin(0.09 * step) + 0.4 * std::sin(0.31 * step));
      double F = 0.0;
      UpdateDevice3013(d.state, kTorsion, 1, 1, step, 0.01, uPrev, FPrev, u, F, d.history);
      ASSERT_TRUE(std::isfinite(F)) << "step " << step;
      const double gamma = d.Res(kTorsion, 25), spring = Kb * (u - gamma * t), turn = gamma - gammaPrev;
      largest = std::max(largest, std::fabs(F));
      const bool turns = turn * turnBefore <= 0.0;
      if (!turns && std::fabs(F - spring) > 0.011 * std::fabs(F) + 1e-9 && ++wrong <= 5)
        ADD_FAILURE() << "step " << step << ": the layer's force " << F << ", the spring's " << spring;
      uPrev = u;
      FPrev = F;
      gammaPrev = gamma;
      turnBefore = turn;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(largest, 0.2 * Kb * c.amplitude) << "a force the support shows";
  }
}

TEST(Device3013, StiffnessFromTheStoredFrequencyValues) {
  Device d(kFrame);
  double k = 0.0, c = 0.0;
  ASSERT_TRUE(Device3013FrequencyStiffness(d.state, kFrame, 0, 3.0, k, c));
  EXPECT_DOUBLE_EQ(d.M(kFrame, 18), k);
  double s = -1.0, ratio = -1.0;
  Device3013Stiffness(d.state, kFrame, 0, 0.0, s, ratio);
  EXPECT_DOUBLE_EQ(s, c);
  EXPECT_EQ(ratio, 0.0);
  ASSERT_TRUE(Device3013FrequencyStiffness(d.state, kFrame, 1, 3.0, k, c));
  Device3013Stiffness(d.state, kFrame, 1, 0.01, s, ratio);
  EXPECT_DOUBLE_EQ(s, k * 0.01 + c);
  const ElementAddress mss{core::TABLE_MUSS, 1, 0, 0};
  s = -1.0;
  Device3013Stiffness(d.state, mss, 1, 0.01, s, ratio);
  EXPECT_EQ(s, -1.0);
}

}  // namespace
