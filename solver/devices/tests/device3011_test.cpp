#include "devices/Device3011.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "devicestore.h"
#include "devices/FractionalWeights.h"

namespace {

using namespace devices;

TEST(Device3011, BranchCurve) {
  struct Case {
    double K1, K2, R, scale, x0, F0, Ft, x, stress, ref;
  };
  const double K1 = 20.0, K2 = 0.5, x = 0.03;
  // Ft = F0: no reference distance, the initial stiffness throughout.
  const Case cases[] = {{K1, K2, 1.0, 1.0, 0.1, 2.0, 2.0, 0.13, 2.0 + 0.03 * K1, 0.1},
                        {K1, K2, 1.0, 1.0, 0.0, 0.0, 4.0, 0.0, 0.0, 0.2},
                        // R = 1: K2 + (K1 - K2) / (1 + xi), xi = x / 0.2.
                        {K1, K2, 1.0, 1.0, 0.0, 0.0, 4.0, x, x * (K2 + (K1 - K2) / (1.0 + x / 0.2)), 0.2},
                        {K1, K2, 1.0, 0.5, 0.0, 0.0, 4.0, x, x * (0.25 + 9.75 / (1.0 + x / 0.4)), 0.4}};
  for (const Case& c : cases) {
    double ref = 0.0;
    EXPECT_NEAR(Device3011BranchStress(c.K1, c.K2, c.R, c.scale, c.x0, c.F0, c.Ft, ref, c.x), c.stress, 1e-13);
    EXPECT_NEAR(ref, c.ref, 1e-15);
  }
  double ref = 0.0;
  // Far out the curve takes the second stiffness.
  const double s1 = Device3011BranchStress(K1, K2, 0.998, 1.0, 0.0, 0.0, 4.0, ref, 100.0);
  const double s2 = Device3011BranchStress(K1, K2, 0.998, 1.0, 0.0, 0.0, 4.0, ref, 101.0);
  EXPECT_NEAR(s2 - s1, K2, 0.01);
}

TEST(Device3011, BranchTarget) {
  const double cases[][5] = {
      {0.0, 0.15, 0.3, 0.0, 0.15},
      {0.0, 0.15, 0.3, 0.15, 0.075},
      {0.0, 0.15, 0.3, -0.6, 0.0},
      {0.2, 0.15, 0.0, 0.1, 0.2},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Device3011BranchTarget(c[0], c[1], c[2], c[3]), c[4]);
}

const ElementAddress kVert{core::TABLE_FLTO, 2, 1, 0};
const ElementAddress kFrame{core::TABLE_FREL, 1, 1, 3};

struct Device : devicetest::Store {
  DeviceHistoryArrays history;
  explicit Device(const ElementAddress& e, int series = 0, int64_t capacity = 600) : history(capacity) {
    S(e, 21, 3011);
    S(e, 22, 3);
    S(e, 23, 2);
    S(e, 24, series);
    S(e, 25, 1);
    R(e, 41, 50.0);
    R(e, 42, 2.0);
    R(e, 43, 30.0);
    R(e, 44, 1.0);
    R(e, 45, 400.0);
    R(e, 46, 0.0);
    R(e, 47, 1.0);
    EXPECT_TRUE(InitDevice3011(state, e, 0, DEVICE_INIT_WAVE));
    OpenDeviceHistorySpill(state, history);
  }
  double Step(const ElementAddress& e, int32_t c, double u, int* passes = nullptr) {
    double F = 0.0;
    UpdateDevice3011(state, e, 0, 1, 1, c, 0.01, 0.0, u, F, history, passes);
    return F;
  }
};

TEST(Device3011, StartState) {
  Device d(kFrame);
  const double tf = 1.0 + 10.0 * -0.02;
  const double aT1 = std::exp(-(10.0 * -15.44) / ((-195.9 + 30.0) - 20.0));
  double ref = 0.0;
  const double sk = Device3011BranchStress(20.3, 0.28, 0.998, tf, 0.0, 0.0, 0.4, ref, 0.001);
  EXPECT_DOUBLE_EQ(d.Res(kFrame, 40 + 63), sk / 0.001);
  EXPECT_DOUBLE_EQ(d.Res(kFrame, 40 + 28), 0.4 / (20.3 * tf));
  EXPECT_DOUBLE_EQ(d.Res(kFrame, 40 + 51), 902.5 * std::pow(aT1, 0.279) * 1.4342907332855483);
  EXPECT_DOUBLE_EQ(d.Res(kFrame, 40 + 38), -0.4);
  EXPECT_EQ(io::ResultShort(d.state, kFrame, 4), -1);
  EXPECT_EQ(io::ResultShort(d.state, kFrame, 8), 1);
  // The amplitude shift at 0.5 that the start state uses.
  EXPECT_NEAR(std::exp(-(-0.5 * 14.75) / (0.5 + 6.205 - 1.0)), 3.642701873459377, 1e-14);
  EXPECT_NEAR(std::pow(3.642701873459377, 0.279), 1.4342907332855483, 1e-14);
}

// The first step, within the linear range, is exactly proportional to the strain.
TEST(Device3011, FirstStepIsLinear) {
  Device a(kVert), b(kVert);
  const double Fa = a.Step(kVert, 1, 0.0004);
  const double Fb = b.Step(kVert, 1, 0.0008);
  EXPECT_NE(Fa, 0.0);
  EXPECT_NEAR(Fb, 2.0 * Fa, 1e-12 * std::fabs(Fb));
  EXPECT_EQ(io::ResultShort(a.state, kVert, 3), 0);
  double window = -1.0;
  LoadHistoryWindow(a.state, a.history, HISTORY_CODE_3011, 1, 1, 1, &window);
  EXPECT_DOUBLE_EQ(window, 0.0002);
}

TEST(Device3011, ReversalFromTheSkeletonStartsAnInnerBranch) {
  Device d(kVert);
  int c = 1;
  for (double u : {0.2, 0.6, 1.0}) d.Step(kVert, c++, u);
  EXPECT_EQ(io::ResultShort(d.state, kVert, 3), 1);
  const double tauPeak = d.Res(kVert, 22);
  d.Step(kVert, c++, 0.8);
  EXPECT_EQ(io::ResultShort(d.state, kVert, 3), -4);
  EXPECT_EQ(io::ResultShort(d.state, kVert, 2), -1);
  EXPECT_DOUBLE_EQ(d.Res(kVert, 26), 0.5);
  EXPECT_DOUBLE_EQ(d.Res(kVert, 27), tauPeak);
  const double aF0 = std::fabs(tauPeak), x = std::min(aF0, 1.0208333333333333);
  EXPECT_DOUBLE_EQ(d.Res(kVert, 24), 0.49 - 0.49 * x + 0.24 * x * x);
  EXPECT_LT(d.Res(kVert, 22), tauPeak);
}

// The second-stiffness quadratics of the inner branches, x capped where each turns.
double QA(double x) {
  x = std::min(x, 1.170731707317073);
  return 0.76 - 0.96 * x + 0.41 * x * x;
}
double QB(double x) {
  x = std::min(x, 1.0208333333333333);
  return 0.49 - 0.49 * x + 0.24 * x * x;
}

// What a reversal from a branch of type 4 or 5 (sign `side`: +1 a downward reversal from an
// upward branch, -1 the mirror) must start, from the state the step found: the branch code, its
// second stiffness and target stress, and whether it runs on the stored peak branch.
struct Reversal {
  int code;
  double K2, target;
  bool onPeak;
};
Reversal ExpectedReversal(int side, double x0, double F0, double A, double largest, const double peak[4],
                          int peakCode) {
  const double tf = 0.8, aF0 = std::fabs(F0), a = side * x0, f = side * F0, fPeak = side * peak[1];
  const double target = -side * Device3011BranchTarget(0.0, 0.15, 0.3, aF0);
  const auto follow = [&] {
    return Reversal{peakCode, peak[2], side * x0 > side * largest ? target : peak[3], true};
  };
  const auto g = [&] {
    double ref = 0.0;
    return side * Device3011BranchStress(20.3, peak[2], 0.998, tf, peak[0], peak[1], peak[3], ref, x0);
  };
  if (a >= 1.05 * A) return f < fPeak ? follow() : Reversal{-side * 2, QA(aF0), target, false};
  if (a <= A) {
    if (f < fPeak && f < g()) return follow();
    return aF0 > 0.0 ? Reversal{-side * 4, QB(aF0), target, false} : Reversal{-side * 2, QA(aF0), target, false};
  }
  if (fPeak <= f || g() <= f) {
    const double K2 = (QA(aF0) - QB(aF0)) * (std::fabs(x0) / A - 1.0) / 0.05 + QB(aF0);
    return aF0 > 0.0 ? Reversal{-side * 5, K2, target, false} : Reversal{-side * 2, QA(aF0), target, false};
  }
  return follow();
}

// One full cycle to strains of +-0.5 leaves branches of type 4 on both sides; the next excursion
// turns just past the amplitude (within the 5 % band: a transition branch of type 5, its second
// stiffness blended between the two laws), or beyond the band (type 2, the first law), on either
// side.
TEST(Device3011, ReversalFromABranchOfType4ByHowFarItWentPastTheAmplitude) {
  struct Case {
    const char* what;
    int side;     // +1: the excursion goes up and turns down
    double turn;  // deformation at the turn (strain = deformation / 2)
    int code;     // the branch code the turn must start
  };
  const Case cases[] = {
      {"up just past the amplitude", +1, 1.02, -5},
      {"down just past the amplitude", -1, 1.02, 5},
      {"up beyond the band", +1, 1.10, -2},
      {"down beyond the band", -1, 1.10, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Device d(kVert);
    int c = 1;
    const double s = k.side;
    for (double u : {0.2, 0.6, 1.0, 0.8, 0.4, 0.0, -0.4, -0.8, -1.0, -0.6, -0.2, 0.2, 0.6, 1.0}) d.Step(kVert, c++, -s * u);
    EXPECT_EQ(io::ResultShort(d.state, kVert, 3), -int(s) * 4);
    ASSERT_DOUBLE_EQ(d.Res(kVert, 31), 0.5);
    ASSERT_DOUBLE_EQ(d.Res(kVert, 33), -0.5);
    for (double u : {0.6, 1.0, k.turn}) d.Step(kVert, c++, s * u);
    EXPECT_EQ(io::ResultShort(d.state, kVert, 3), int(s) * 4);
    // The stored peak branch on the side of the turn, and the point the turn starts from.
    const int o = k.side > 0 ? 35 : 39;
    const double peak[4] = {d.Res(kVert, o), d.Res(kVert, o + 1), d.Res(kVert, k.side > 0 ? 37 : 61),
                            d.Res(kVert, k.side > 0 ? 38 : 62)};
    const int peakCode = io::ResultShort(d.state, kVert, k.side > 0 ? 4 : 5);
    const double x0 = d.Res(kVert, 21), F0 = d.Res(kVert, 22);
    ASSERT_DOUBLE_EQ(x0, s * k.turn / 2.0);
    const Reversal want = ExpectedReversal(k.side, x0, F0, 0.5, d.Res(kVert, k.side > 0 ? 31 : 33), peak, peakCode);
    d.Step(kVert, c++, s * (k.turn - 0.1));
    EXPECT_EQ(io::ResultShort(d.state, kVert, 2), -k.side);
    EXPECT_EQ(io::ResultShort(d.state, kVert, 3), want.code);
    EXPECT_EQ(want.code, k.code);  // the path reaches the rule the case is about
    EXPECT_EQ(io::ResultShort(d.state, kVert, 7), want.onPeak ? 1 : 0);
    EXPECT_DOUBLE_EQ(d.Res(kVert, 26), x0);
    EXPECT_DOUBLE_EQ(d.Res(kVert, 27), F0);
    EXPECT_NEAR(d.Res(kVert, 24), want.K2, 1e-14);
    EXPECT_NEAR(d.Res(kVert, 29), want.target, 1e-14);
    // The new branch leaves the turning point downhill of it (uphill for the mirror).
    EXPECT_LT(s * d.Res(kVert, 22), s * F0);
  }
}

TEST(Device3011, SeriesIterationStopsAtItsBound) {
  Device alone(kVert, 0);
  int passes = 0;
  alone.Step(kVert, 1, 0.01, &passes);
  EXPECT_EQ(passes, 1);
  Device series(kVert, 1);
  int most = 0;
  for (int c = 1; c <= 5; ++c) {
    series.Step(kVert, c, 0.05 * c, &passes);
    EXPECT_GE(passes, 1);
    EXPECT_LE(passes, DEVICE3011_MAX_PASSES);
    most = std::max(most, passes);
  }
  EXPECT_EQ(most, DEVICE3011_MAX_PASSES);
}

// From step 3001 on the fractional sum covers exactly the newest 3000 strains.
TEST(Device3011, FractionalSumCoversTheNewest3000Strains) {
  Device d(kVert, 0, HISTORY_MEMORY_LIMIT);
  std::vector<double> gamma(3002, 0.0);
  for (int c = 1; c <= 3001; ++c) {
    const double u = 0.0004 * std::sin(0.05 * c) + 0.0001;
    gamma[static_cast<size_t>(c)] = u / 2.0;
    d.Step(kVert, c, u);
  }
  const std::vector<double> w = GrunwaldLetnikovWeights(0.279, 0.01, 3001);
  double sum = 0.0;
  for (int j = 1; j <= 3000; ++j) sum += w[static_cast<size_t>(j)] * gamma[static_cast<size_t>(3001 + 1 - j)];
  const double S = 0.0001928 * d.Res(kVert, 51) * sum;
  EXPECT_NEAR(d.Res(kVert, 52), S, 1e-12 * std::fabs(S));
  EXPECT_EQ(d.history.storedEntries[1], 3000);
}

TEST(Device3011, OtherVariantsAndZeroParametersAreLeftAlone) {
  struct Case {
    int field;
    double value;
    bool isShort;
  };
  const Case cases[] = {{22, 2, true}, {42, 0.0, false}, {41, 0.0, false}, {44, 0.0, false}};
  for (const Case& c : cases) {
    Device d(kVert, 1);
    if (c.isShort) d.S(kVert, c.field, static_cast<int>(c.value));
    else d.R(kVert, c.field, c.value);
    EXPECT_FALSE(InitDevice3011(d.state, kVert, 0, DEVICE_INIT_WAVE)) << c.field;
    double F = 3.0;
    UpdateDevice3011(d.state, kVert, 0, 1, 1, 1, 0.01, 0.0, 0.01, F, d.history);
    EXPECT_EQ(F, 3.0) << c.field;
  }
  double k = 1.0, r = 1.0;
  Device3011Stiffness(1, 0.01, k, r);
  EXPECT_EQ(k, 0.0);
  EXPECT_EQ(r, 0.0);
}

}  // namespace
