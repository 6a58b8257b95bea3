#include <gtest/gtest.h>

#include <cmath>

#include "CatalogueTestSupport.h"

using namespace hyst;
using hysttest::StepTo;

namespace {

double SkeletonForce(const CatalogueEntry& e, double x) {
  double g = 0.0;
  return Hdr1PropertiesAtStrain(e, 1, g, x).F;
}

struct Hdr1Fixture : ::testing::Test {
  CatalogueEntry e = hysttest::Hdr1Entry(0.2);
  HysteresisState w;
  hysttest::CoreCall core = [this](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
    Hdr1Core(e, d, L, dt, s);
  };
  Hdr1Fixture() {
    w.I(1) = 100;
    w.R(1) = 3000.0;
    w.R(12) = 0.1;
    w.R(19) = 0.4;
    w.R(17) = SkeletonForce(e, 0.4);
  }
  // On the positive skeleton at x, with the negative peak at -xn.
  void OnPositiveSkeleton(double x, double xn) {
    double g = 0.0, xx = x;
    const Hdr1Properties p = Hdr1PropertiesAtStrain(e, 1, g, xx);
    w.I(16) = 1;
    w.I(17) = 1;
    w.I(18) = -1;
    w.R(54) = x;
    w.R(45) = p.F;
    w.R(21) = p.Kt;
    w.R(24) = x;
    w.R(23) = p.F;
    w.R(26) = -xn;
    w.R(25) = SkeletonForce(e, -xn);
    w.R(27) = p.F;
    w.R(28) = x;
    w.R(29) = w.R(25);
    w.R(30) = -xn;
  }
};

TEST_F(Hdr1Fixture, SkeletonThenHardeningFromTheFirstMotion) {
  w.I(16) = 0;
  w.I(17) = 1;
  w.I(18) = -1;
  w.R(21) = 3000.0;
  w.R(24) = 0.01;
  w.R(23) = 30.0;
  w.R(26) = -0.01;
  w.R(25) = -30.0;
  EXPECT_EQ(StepTo(core, w, 0.2), 1);
  EXPECT_EQ(w.I(16), 1);
  EXPECT_DOUBLE_EQ(w.R(45), SkeletonForce(e, 0.2));
  EXPECT_DOUBLE_EQ(w.R(24), 0.2);
  EXPECT_DOUBLE_EQ(w.R(22), w.R(21) / 3000.0);
  // Following the skeleton counts one change a step; passing the break point a second one.
  EXPECT_EQ(StepTo(core, w, 0.5), 2);
  EXPECT_EQ(w.I(16), 2);
  EXPECT_DOUBLE_EQ(w.R(45), w.R(17) + 300.0 * 0.1);
  EXPECT_DOUBLE_EQ(w.R(101), 0.4);
  EXPECT_DOUBLE_EQ(w.R(22), 0.1);
  EXPECT_DOUBLE_EQ(w.R(28), 0.5);
}

TEST_F(Hdr1Fixture, ReversalUnloadsByTheSecondRuleAtTheGoverningAmplitude) {
  OnPositiveSkeleton(0.2, 0.1);
  const double F0 = w.R(45);
  EXPECT_EQ(StepTo(core, w, 0.15), 1);
  EXPECT_EQ(w.I(16), 0);
  EXPECT_EQ(w.I(17), 1);
  EXPECT_EQ(w.I(18), -11);
  const double u = 0.3 + 0.01 * 1.0;  // table 3 at the strain 0.2 / 0.2
  const double Keq = F0 / 0.2;
  const double ku = (1.0 - u) * 4.0 * Keq;
  const double delta = u * 0.2 / (3.0 * (1.0 - u));
  EXPECT_NEAR(w.R(21), ku, 1e-9 * ku);
  EXPECT_NEAR(w.R(22), ku / 3000.0, 1e-12);
  EXPECT_NEAR(w.R(45), F0 - 0.05 * ku, 1e-9);
  EXPECT_NEAR(w.R(26), 0.2 - 2.0 * delta, 1e-12);
  EXPECT_NEAR(w.R(25), F0 - 2.0 * ku * delta, 1e-9);
  EXPECT_DOUBLE_EQ(w.R(24), 0.2);
  EXPECT_DOUBLE_EQ(w.R(23), F0);

  // Passing the unloading target and the governing peak in one step: two changes, and the
  // element is back on its skeleton.
  EXPECT_EQ(StepTo(core, w, -0.3), 2);
  EXPECT_EQ(w.I(16), -1);
  EXPECT_DOUBLE_EQ(w.R(45), SkeletonForce(e, -0.3));
  EXPECT_DOUBLE_EQ(w.R(101), -0.2);  // the governing peak (-Dm, -Fm) was the origin
  EXPECT_DOUBLE_EQ(w.R(102), -F0);
}

TEST_F(Hdr1Fixture, FirstRuleAndTheDefaultOfAnUnknownRule) {
  OnPositiveSkeleton(0.2, 0.1);
  e.P(6) = 1.0;
  const double F0 = w.R(45);
  StepTo(core, w, 0.19);
  const double pi = 3.141592653589793;
  const double heq = 0.15 + 0.02, u = 0.31, Keq = F0 / 0.2;
  const double a = u - pi / 2.0 * heq;
  const double ku = Keq * (u * pi / 2.0 * heq + a) / a;
  EXPECT_NEAR(w.R(21), ku, 1e-9 * ku);
  EXPECT_NEAR(w.R(26), 0.2 - 2.0 * a / u * 0.2, 1e-12);

  // A rule the pre-check refuses: the branch keeps the element's stiffness and has no length,
  // so the element heads for the governing peak within the same step.
  OnPositiveSkeleton(0.2, 0.1);
  e.P(6) = 7.0;
  EXPECT_EQ(StepTo(core, w, 0.19), 2);
  EXPECT_EQ(w.I(16), -11);
  EXPECT_DOUBLE_EQ(w.R(101), 0.2);
  EXPECT_NEAR(w.R(21), (1.0 - u) * Keq, 1e-9);
  EXPECT_DOUBLE_EQ(w.R(26), -0.2);
  EXPECT_DOUBLE_EQ(w.R(25), -F0);
}

// The damping and unloading tables each scaled by their own factor, and the stiffness ratio of the
// second rule, with distinct values so that a swapped or dropped factor shows in the unloading
// branch of either rule.
TEST_F(Hdr1Fixture, UnloadingRulesTakeTheTablesWithTheirOwnFactors) {
  struct Case {
    double rule, dampingFactor, unloadingFactor, alpha;
  } cases[] = {{1.0, 0.8, 1.3, 4.0}, {1.0, 0.6, 0.7, 4.0}, {2.0, 0.8, 1.3, 4.0}, {2.0, 1.25, 0.7, 6.5}};
  const double pi = 3.141592653589793;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << c.rule << ", factors " << c.dampingFactor << " and "
                                    << c.unloadingFactor << ", alpha " << c.alpha);
    e.P(4) = c.dampingFactor;
    e.P(5) = c.unloadingFactor;
    e.P(6) = c.rule;
    e.P(7) = c.alpha;
    OnPositiveSkeleton(0.24, 0.1);
    const double F0 = w.R(45);
    EXPECT_EQ(StepTo(core, w, 0.235), 1);
    // The governing amplitude 0.24 is a strain of 1.2 in both tables.
    const double heq = c.dampingFactor * (0.15 + 0.02 * 1.2), u = c.unloadingFactor * (0.3 + 0.01 * 1.2);
    const double Keq = F0 / 0.24;
    double ku = 0.0, delta = 0.0;
    if (c.rule == 1.0) {
      const double a = u - pi / 2.0 * heq;
      ku = Keq * (u * pi / 2.0 * heq + a) / a;
      delta = a / u * 0.24;
    } else {
      ku = (1.0 - u) * c.alpha * Keq;
      delta = u * 0.24 / ((c.alpha - 1.0) * (1.0 - u));
    }
    EXPECT_NEAR(w.R(21), ku, 1e-9 * std::fabs(ku));
    EXPECT_NEAR(w.R(45), F0 - 0.005 * ku, 1e-9 * std::fabs(F0));
    EXPECT_NEAR(w.R(26), 0.24 - 2.0 * delta, 1e-12);
    EXPECT_NEAR(w.R(25), F0 - 2.0 * ku * delta, 1e-9 * std::fabs(F0));
  }
}

TEST_F(Hdr1Fixture, ReversalBeyondTheHardeningBreakPoint) {
  struct Case {
    double target;  // the negative target on entry
    int level;
  } cases[] = {{-0.5, 2}, {-0.45, 3}};  // reversal at the target, or beyond it onto the skeleton first
  for (const Case& c : cases) {
    w.I(16) = -1;
    w.R(54) = -0.5;
    w.R(45) = SkeletonForce(e, -0.5);
    w.R(21) = 2000.0;
    w.R(26) = c.target;
    w.R(25) = SkeletonForce(e, c.target);
    w.R(29) = w.R(45);
    w.R(30) = -0.5;
    w.R(27) = 100.0;
    w.R(28) = 0.1;
    EXPECT_EQ(StepTo(core, w, -0.49), c.level) << c.target;
    EXPECT_DOUBLE_EQ(w.R(101), -0.5);
    EXPECT_DOUBLE_EQ(w.R(102), -w.R(17) - 300.0 * 0.1);  // on the hardening branch
    EXPECT_EQ(w.I(17), 11);
    EXPECT_EQ(w.I(18), -1);
  }
}

TEST_F(Hdr1Fixture, ReversalInsideAStepBeyondThePeakTargetMovesTheTarget) {
  w.I(16) = 11;
  w.I(17) = 11;
  w.I(18) = -11;
  w.R(24) = 0.25;
  w.R(23) = 500.0;
  w.R(54) = 0.24;
  w.R(45) = 480.0;
  w.R(21) = 2000.0;
  w.R(27) = 500.0;
  w.R(28) = 0.25;
  w.R(29) = -400.0;
  w.R(30) = -0.2;
  // Velocity 8 and acceleration -1600 turn back at 0.26 half way through the step.
  w.R(74) = 0.24;
  w.R(65) = 480.0;
  w.R(73) = 8.0;
  w.R(72) = -1600.0;
  w.R(54) = 0.245;
  w.R(45) = 480.0 + 2000.0 * 0.005;
  std::int16_t L = 0;
  Hdr1Core(e, -1, L, 0.01, w);
  EXPECT_EQ(L, 2);
  EXPECT_EQ(w.I(17), 11);
  EXPECT_EQ(w.I(18), -11);
  EXPECT_NEAR(w.R(24), 0.26, 1e-12);
  EXPECT_NEAR(w.R(23), SkeletonForce(e, 0.26), 1e-9);
  EXPECT_NEAR(w.R(28), 0.26, 1e-12);
}

TEST_F(Hdr1Fixture, PeakOrientedBranchAimsAtTheLargestMagnitudes) {
  for (int side : {1, -1}) {
    w.I(16) = 0;
    w.I(17) = 11;
    w.I(18) = -11;
    w.R(24) = 0.05;
    w.R(23) = 50.0;
    w.R(26) = -0.05;
    w.R(25) = -50.0;
    w.R(27) = 500.0;
    w.R(28) = 0.2;
    w.R(29) = -700.0;
    w.R(30) = -0.3;
    w.R(54) = 0.0;
    w.R(45) = 0.0;
    w.R(21) = 1000.0;
    EXPECT_EQ(StepTo(core, w, side * 0.1), 1);
    EXPECT_EQ(w.I(16), side * 11);
    EXPECT_DOUBLE_EQ(w.R(side > 0 ? 24 : 26), side * 0.3);
    EXPECT_DOUBLE_EQ(w.R(side > 0 ? 23 : 25), side * 700.0);
    const double u = 0.3 + 0.01 * 1.5;
    EXPECT_NEAR(w.R(21), (1.0 - u) * 700.0 / 0.3, 1e-9);
  }
}

TEST_F(Hdr1Fixture, OtherCodesAreLeftAlone) {
  OnPositiveSkeleton(0.2, 0.1);
  for (int code : {99, 110, 200}) {
    w.I(1) = static_cast<std::int16_t>(code);
    const HysteresisState before = w;
    std::int16_t L = 5;
    Hdr1Core(e, -1, L, 0.01, w);
    EXPECT_EQ(L, 5);
    EXPECT_EQ(w.ints, before.ints);
    EXPECT_EQ(w.reals, before.reals);
  }
}

// ---- LPR2 -----------------------------------------------------------------------------------

struct Lpr2Fixture : ::testing::Test {
  CatalogueEntry e;
  HysteresisState w;
  hysttest::CoreCall core = [this](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
    Lpr2Core(e, d, L, dt, s);
  };
  Lpr2Fixture() {
    e.P(1) = 0.2;
    e.P(2) = 1.0;
    e.P(3) = 1.0;
    e.P(4) = 1000.0;
    e.P(5) = 1000.0;
    e.P(6) = 1000.0;
    e.P(7) = 10.0;
    e.Table(1) = hysttest::MakeTable({{0.05, 3.0, {40.0, -5.0}}});
    e.Table(2) = hysttest::MakeTable({{0.05, 3.0, {2.0, 10.0, -0.2}}});
    e.Table(3) = hysttest::MakeTable({{0.05, 3.0, {30.0}}});
    w.I(1) = 121;
    w.R(1) = 5000.0;
  }
  Lpr2Properties At(double x) {
    double g = 0.0;
    return Lpr2PropertiesAtStrain(e, 1, g, x);
  }
};

TEST_F(Lpr2Fixture, UnloadingLengthComesFromTheGoverningAmplitude) {
  // On the skeleton at 0.1 after an earlier excursion to -0.3.
  w.I(16) = 1;
  w.I(17) = 1;
  w.I(18) = -1;
  const Lpr2Properties p = At(0.1);
  w.R(54) = 0.1;
  w.R(45) = p.Fsk;
  w.R(21) = p.Kt;
  w.R(24) = 0.1;
  w.R(23) = p.Fsk;
  w.R(26) = -0.3;
  w.R(25) = At(-0.3).Fsk;
  w.R(27) = p.Fsk;
  w.R(28) = 0.1;
  w.R(29) = w.R(25);
  w.R(30) = -0.3;
  EXPECT_EQ(StepTo(core, w, 0.09), 1);
  const Lpr2Properties g = At(0.3);
  EXPECT_NEAR(w.R(21), g.Ku, 1e-9);
  EXPECT_NEAR(w.R(26), 0.1 - 2.0 * g.delta_y, 1e-12);
  EXPECT_NEAR(w.R(25), p.Fsk - 2.0 * g.Ku * g.delta_y, 1e-9);
  EXPECT_EQ(w.I(17), 1);
  EXPECT_EQ(w.I(18), -11);

  // Past the unloading target: reloading with Kd at the amplitude towards (-Dm, -Fm).
  const double xT = w.R(26), FT = w.R(25);
  EXPECT_EQ(StepTo(core, w, xT - 0.01), 1);
  EXPECT_EQ(w.I(16), -11);
  EXPECT_NEAR(w.R(21), g.Kd, 1e-9);
  EXPECT_NEAR(w.R(45), FT - 0.01 * g.Kd, 1e-9);
  EXPECT_DOUBLE_EQ(w.R(26), -0.3);
  EXPECT_DOUBLE_EQ(w.R(25), -std::fabs(At(-0.3).Fsk));
  // Past the peak: on the skeleton.
  EXPECT_EQ(StepTo(core, w, -0.35), 1);
  EXPECT_EQ(w.I(16), -1);
  EXPECT_NEAR(w.R(45), At(-0.35).Fsk, 1e-9);
}

TEST_F(Lpr2Fixture, ReversalBeyondTheOppositeTargetTurnsOnTheSkeleton) {
  w.I(16) = -11;
  w.I(17) = 11;
  w.I(18) = -11;
  w.R(26) = -0.2;
  w.R(25) = At(-0.2).Fsk;
  w.R(24) = 0.2;
  w.R(23) = At(0.2).Fsk;
  w.R(27) = w.R(23);
  w.R(28) = 0.2;
  w.R(29) = w.R(25);
  w.R(30) = -0.2;
  w.R(54) = -0.25;  // the last step ended beyond the target without being moved onto the skeleton
  w.R(45) = -100.0;
  w.R(21) = 1000.0;
  EXPECT_EQ(StepTo(core, w, -0.24), 2);
  EXPECT_DOUBLE_EQ(w.R(102), At(-0.25).Fsk);
  EXPECT_DOUBLE_EQ(w.R(30), -0.25);
  EXPECT_EQ(w.I(17), 11);
  EXPECT_EQ(w.I(18), -11);
}

}  // namespace

namespace {

// Unloading from the hardening branch remembers it: passing the reversal point again puts the
// element straight back on the hardening line through that point.
TEST_F(Hdr1Fixture, UnloadingFromTheHardeningBranchReturnsToIt) {
  e.P(5) = 1.3;
  e.P(7) = 6.5;
  for (int side : {1, -1}) {
    SCOPED_TRACE(side);
    const double xr = side * 0.5;
    const double Fr = side * (w.R(17) + 300.0 * 0.1);  // on the hardening branch at 0.5
    w.I(16) = static_cast<std::int16_t>(2 * side);
    w.I(17) = 11;
    w.I(18) = -11;
    w.R(54) = xr;
    w.R(45) = Fr;
    w.R(21) = 300.0;
    w.R(24) = side > 0 ? xr : -0.1;
    w.R(23) = side > 0 ? Fr : -100.0;
    w.R(26) = side > 0 ? -0.1 : xr;
    w.R(25) = side > 0 ? -100.0 : Fr;
    w.R(27) = side > 0 ? Fr : 100.0;
    w.R(28) = side > 0 ? xr : 0.1;
    w.R(29) = side > 0 ? -100.0 : Fr;
    w.R(30) = side > 0 ? -0.1 : xr;
    EXPECT_EQ(StepTo(core, w, xr - side * 0.01), 1);
    EXPECT_EQ(w.I(16), 0);
    EXPECT_EQ(w.I(side > 0 ? 17 : 18), 2 * side);
    EXPECT_EQ(w.I(side > 0 ? 18 : 17), -21 * side);
    // Rule 2 at the amplitude 0.5, a strain of 2.5: u = 1.3 (0.3 + 0.025).
    const double u = 1.3 * 0.325, Keq = std::fabs(Fr) / 0.5;
    const double ku = (1.0 - u) * 6.5 * Keq;
    EXPECT_NEAR(w.R(21), ku, 1e-9 * ku);
    EXPECT_NEAR(w.R(45), Fr - side * 0.01 * ku, 1e-9);

    // Back past the reversal point in one step: the hardening line, not the skeleton.
    EXPECT_EQ(StepTo(core, w, xr + side * 0.02), 1);
    EXPECT_EQ(w.I(16), 2 * side);
    EXPECT_DOUBLE_EQ(w.R(101), xr);
    EXPECT_DOUBLE_EQ(w.R(102), Fr);
    EXPECT_DOUBLE_EQ(w.R(22), 0.1);
    EXPECT_DOUBLE_EQ(w.R(21), 300.0);
    EXPECT_NEAR(w.R(45), Fr + side * 0.02 * 300.0, 1e-9);
  }
}

// A reversal from the line towards the governing peak that the last step had already carried past
// the peak: the reversal point lies on the hardening line through the peak.
TEST_F(Hdr1Fixture, ReversalPastThePeakBeforeHardeningStartsOnTheHardeningLine) {
  e.P(5) = 0.7;
  e.P(7) = 5.0;
  for (int side : {1, -1}) {
    SCOPED_TRACE(side);
    w.I(16) = static_cast<std::int16_t>(21 * side);
    w.I(17) = 21;
    w.I(18) = -21;
    w.R(24) = side > 0 ? 0.3 : 0.1;
    w.R(23) = side > 0 ? 700.0 : 100.0;
    w.R(26) = side > 0 ? -0.1 : -0.3;
    w.R(25) = side > 0 ? -100.0 : -700.0;
    w.R(27) = side > 0 ? 700.0 : 100.0;
    w.R(28) = side > 0 ? 0.3 : 0.1;
    w.R(29) = side > 0 ? -100.0 : -700.0;
    w.R(30) = side > 0 ? -0.1 : -0.3;
    w.R(54) = side * 0.32;  // beyond the peak target, not yet moved onto the hardening line
    w.R(45) = side * 690.0;
    w.R(21) = 1000.0;
    EXPECT_EQ(StepTo(core, w, side * 0.31), 2);
    const double x0 = side * 0.32, F0 = side * (700.0 + 300.0 * 0.02);
    EXPECT_EQ(w.I(16), 0);
    EXPECT_EQ(w.I(17), 21);
    EXPECT_EQ(w.I(18), -21);
    EXPECT_DOUBLE_EQ(w.R(101), x0);
    EXPECT_NEAR(w.R(102), F0, 1e-9);
    EXPECT_DOUBLE_EQ(w.R(side > 0 ? 28 : 30), x0);
    EXPECT_NEAR(w.R(side > 0 ? 27 : 29), F0, 1e-9);
    // Rule 2 at the new amplitude 0.32 (strain 1.6) and force 706.
    const double u = 0.7 * (0.3 + 0.016), Keq = 706.0 / 0.32;
    const double ku = (1.0 - u) * 5.0 * Keq;
    const double delta = u * 0.32 / (4.0 * (1.0 - u));
    EXPECT_NEAR(w.R(21), ku, 1e-9 * ku);
    EXPECT_NEAR(w.R(45), F0 - side * 0.01 * ku, 1e-9);
    EXPECT_NEAR(w.R(side > 0 ? 26 : 24), x0 - side * 2.0 * delta, 1e-12);
    EXPECT_NEAR(w.R(side > 0 ? 25 : 23), F0 - side * 2.0 * ku * delta, 1e-9);
    EXPECT_DOUBLE_EQ(w.R(side > 0 ? 24 : 26), x0);
    EXPECT_NEAR(w.R(side > 0 ? 23 : 25), F0, 1e-9);
  }
}

}  // namespace
