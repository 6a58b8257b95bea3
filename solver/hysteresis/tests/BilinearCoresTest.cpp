#include <gtest/gtest.h>

#include <cmath>

#include "CatalogueTestSupport.h"

using namespace hyst;
using hysttest::StepTo;

namespace {

BilinearProperties Lpr1At(const CatalogueEntry& e, double x) {
  double g = 0.0;
  return Lpr1PropertiesAtStrain(e, 1, g, x);
}

void ExpectUnchanged(const std::function<void(HysteresisState&, std::int16_t&)>& run, HysteresisState w) {
  const HysteresisState before = w;
  std::int16_t L = 4;
  run(w, L);
  EXPECT_EQ(w.ints, before.ints);
  EXPECT_EQ(w.reals, before.reals);
}

// First-branch element of the LPR1, ERB1, SNR1 and LPR3 cores near its origin.
void FirstBranch(HysteresisState& w, int code) {
  w.I(1) = static_cast<std::int16_t>(code);
  w.R(1) = 10000.0;  // K0
  w.R(11) = 0.5;     // rho1
  w.R(12) = 0.2;     // rho2
  w.R(16) = 20.0;    // elastic range force
  w.R(18) = 0.002;   // and displacement
  w.R(17) = 60.0;    // end of the first branch
  w.R(19) = 0.01;
  w.I(16) = -1;
  w.I(17) = 1;
  w.I(18) = -1;
  w.R(54) = -0.005;
  w.R(45) = -35.0;
  w.R(21) = 5000.0;
  w.R(24) = 0.01;
  w.R(23) = 60.0;
  w.R(26) = -0.01;
  w.R(25) = -60.0;
  w.R(27) = 10.0;
  w.R(28) = 0.001;
  w.R(29) = -35.0;
  w.R(30) = -0.005;
}

TEST(CatalogueCores, CodesOutsideTheirRangeChangeNothing) {
  const CatalogueEntry e = hysttest::BilinearEntry();
  HysteresisState w;
  FirstBranch(w, 0);
  struct Case {
    int code;
    std::function<void(HysteresisState&, std::int16_t&)> run;
  } cases[] = {
      {120, [&](HysteresisState& s, std::int16_t& L) { Lpr1Core(e, 1, L, 0.01, s); }},
      {149, [&](HysteresisState& s, std::int16_t& L) { Erb1Core(e, 1, L, 0.01, s); }},
      {129, [&](HysteresisState& s, std::int16_t& L) { Lpr3Core(e, 1, L, 0.01, s); }},
      {140, [&](HysteresisState& s, std::int16_t& L) { Lpr3Core(e, 1, L, 0.01, s); }},
      {139, [&](HysteresisState& s, std::int16_t& L) { Snr1Core(e, 1.0, 2.0, 1, L, 0.01, s); }},
      {150, [&](HysteresisState& s, std::int16_t& L) { Snr1Core(e, 1.0, 2.0, 1, L, 0.01, s); }},
      {209, [&](HysteresisState& s, std::int16_t& L) { Lpr2Core(e, 1, L, 0.01, s); }},
  };
  for (const Case& c : cases) {
    w.I(1) = static_cast<std::int16_t>(c.code);
    SCOPED_TRACE(c.code);
    ExpectUnchanged(c.run, w);
  }
}

// ---- LPR1 and ERB1 ---------------------------------------------------------------------------

TEST(Lpr1Core, ReversalInsideTheFirstBranchUnloadsElastically) {
  const CatalogueEntry e = hysttest::BilinearEntry();
  hysttest::CoreCall core = [&](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) { Lpr1Core(e, d, L, dt, s); };
  HysteresisState w;
  FirstBranch(w, 110);
  EXPECT_EQ(StepTo(core, w, -0.004), 1);
  EXPECT_EQ(w.I(16), 0);
  EXPECT_DOUBLE_EQ(w.R(22), 1.0);
  EXPECT_DOUBLE_EQ(w.R(21), 10000.0);
  EXPECT_DOUBLE_EQ(w.R(24), -0.005 + 0.004);
  EXPECT_DOUBLE_EQ(w.R(23), -35.0 + 40.0);
  EXPECT_DOUBLE_EQ(w.R(45), -35.0 + 10.0);
}

TEST(Lpr1Core, SkeletonReversalUnloadsOverTheCharacteristicRange) {
  for (int code : {110, 150}) {
    const CatalogueEntry e = hysttest::BilinearEntry(0.2, 3.0);
    hysttest::CoreCall core = [&](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
      if (code == 110) {
        Lpr1Core(e, d, L, dt, s);
      } else {
        Erb1Core(e, d, L, dt, s);
      }
    };
    auto at = [&](double x) {
      double g = 0.0;
      return code == 110 ? Lpr1PropertiesAtStrain(e, 1, g, x) : Erb1PropertiesAtStrain(e, 1, g, x);
    };
    HysteresisState w;
    FirstBranch(w, code);
    w.I(16) = 2;
    w.R(54) = 0.3;
    w.R(45) = at(0.3).Fsk;
    w.R(24) = 0.3;
    w.R(23) = w.R(45);
    w.R(27) = w.R(45);
    w.R(28) = 0.3;
    w.R(30) = -0.4;  // the amplitude is the negative side's
    EXPECT_EQ(StepTo(core, w, 0.29), 1);
    const BilinearProperties g = at(0.4);
    EXPECT_NEAR(w.R(21), 3.0 * g.Kd, 1e-9);
    EXPECT_DOUBLE_EQ(w.R(24), 0.3);                        // the positive target is the reversal point
    EXPECT_NEAR(w.R(25), at(0.3).Fsk - 3.0 * g.Qd, 1e-9);  // force range 2 alpha / (alpha - 1) Qd
    EXPECT_NEAR(w.R(26), 0.3 - 3.0 * g.Qd / (3.0 * g.Kd), 1e-12);
    EXPECT_EQ(w.I(17), 2);
    EXPECT_EQ(w.I(18), -21);

    // Reloading into the peak-oriented state heads for the skeleton at the amplitude.
    EXPECT_EQ(StepTo(core, w, w.R(26) - 0.01), 1);
    EXPECT_EQ(w.I(16), -21);
    EXPECT_DOUBLE_EQ(w.R(26), -0.4);
    EXPECT_NEAR(w.R(25), at(-0.4).Fsk, 1e-9);
    EXPECT_NEAR(w.R(21), g.Kd, 1e-9);
  }
}

// A small unloading on the skeleton and a reloading past the reversal point: the element goes
// back onto the skeleton it left (remembered state 2 on its side), at the skeleton force, from the
// reversal point, on either side and for both families.
TEST(Lpr1Core, ReloadingPastASkeletonReversalReturnsToTheSkeleton) {
  for (int code : {110, 150})
    for (int side : {1, -1}) {
      SCOPED_TRACE(code);
      SCOPED_TRACE(side);
      const CatalogueEntry e = hysttest::BilinearEntry(0.2, 3.0);
      hysttest::CoreCall core = [&](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
        if (code == 110) Lpr1Core(e, d, L, dt, s);
        else Erb1Core(e, d, L, dt, s);
      };
      auto at = [&](double x) {
        double g = 0.0;
        return code == 110 ? Lpr1PropertiesAtStrain(e, 1, g, x) : Erb1PropertiesAtStrain(e, 1, g, x);
      };
      HysteresisState w;
      FirstBranch(w, code);
      const double x = 0.3 * side, F = at(x).Fsk;
      w.I(16) = static_cast<std::int16_t>(2 * side);
      w.R(54) = x;
      w.R(45) = F;
      w.R(side > 0 ? 24 : 26) = x;
      w.R(side > 0 ? 23 : 25) = F;
      w.R(side > 0 ? 28 : 30) = x;
      w.R(side > 0 ? 27 : 29) = F;
      EXPECT_EQ(StepTo(core, w, x - 0.01 * side), 1);
      ASSERT_EQ(w.I(16), 0);
      ASSERT_EQ(w.I(side > 0 ? 17 : 18), 2 * side);
      const double xe = x + 0.01 * side;
      EXPECT_EQ(StepTo(core, w, xe), 1);
      EXPECT_EQ(w.I(16), 2 * side);
      const BilinearProperties q = at(xe);
      EXPECT_NEAR(q.Fsk, side * (q.Kd * 0.31 + q.Qd), 1e-9 * std::fabs(q.Fsk));
      EXPECT_NEAR(w.R(45), q.Fsk, 1e-9);
      EXPECT_NEAR(w.R(21), q.Kd, 1e-9);
      EXPECT_NEAR(w.R(22), q.Kd / 10000.0, 1e-15);
      EXPECT_DOUBLE_EQ(w.R(101), x);
      EXPECT_NEAR(w.R(102), F, 1e-9);
      EXPECT_DOUBLE_EQ(w.R(side > 0 ? 24 : 26), xe);
      EXPECT_NEAR(w.R(side > 0 ? 23 : 25), q.Fsk, 1e-9);
      EXPECT_DOUBLE_EQ(w.R(side > 0 ? 28 : 30), xe);
    }
}

TEST(Lpr1Core, ReversalPastTheFirstBranchEndRemembersTheFirstBranch) {
  const CatalogueEntry e = hysttest::BilinearEntry();
  hysttest::CoreCall core = [&](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) { Lpr1Core(e, d, L, dt, s); };
  HysteresisState w;
  FirstBranch(w, 110);
  w.R(54) = -0.012;  // beyond the first-branch end, still state -1
  w.R(45) = -62.0;
  EXPECT_EQ(StepTo(core, w, -0.011), 2);
  EXPECT_EQ(w.I(17), 1);
  EXPECT_EQ(w.I(18), -1);
  EXPECT_NEAR(w.R(102), Lpr1At(e, -0.012).Fsk, 1e-9);
  // Unloads like a skeleton reversal.
  const BilinearProperties g = Lpr1At(e, 0.012);
  EXPECT_NEAR(w.R(21), 10.0 * g.Kd, 1e-9);
  // Loading back past the reversal point: state -1 and at once -2.
  EXPECT_EQ(StepTo(core, w, -0.011), 0);
  const double xT = w.R(24);
  StepTo(core, w, xT + 0.001);
  EXPECT_EQ(w.I(16), 1);
  EXPECT_EQ(StepTo(core, w, -0.02), 3);  // reversal, then -1 and -2 in the same step
  EXPECT_EQ(w.I(16), -2);
}

// ---- SNR1 -----------------------------------------------------------------------------------

TEST(Snr1Core, FirstBranchReversalAndReversalOnTheSkeleton) {
  const CatalogueEntry e = hysttest::BilinearEntry(0.2, 10.0);
  const double Ks1 = 300.0, Ks2 = 100.0;
  hysttest::CoreCall core = [&](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
    Snr1Core(e, Ks1, Ks2, d, L, dt, s);
  };
  HysteresisState w;
  FirstBranch(w, 141);
  EXPECT_EQ(StepTo(core, w, -0.004), 1);
  EXPECT_EQ(w.I(16), 0);
  EXPECT_DOUBLE_EQ(w.R(22), 1.0);
  EXPECT_DOUBLE_EQ(w.R(24), -0.005 + 0.004);
  EXPECT_DOUBLE_EQ(w.R(23), -35.0 + 40.0);

  // A reversal whose point lies beyond the target: on the skeleton with the side spring.
  FirstBranch(w, 141);
  w.I(16) = -2;
  w.R(54) = -0.3;
  w.R(26) = -0.25;
  w.R(30) = -0.3;
  EXPECT_EQ(StepTo(core, w, -0.29), 2);
  const BilinearProperties q = Lpr1At(e, -0.3);
  EXPECT_NEAR(w.R(102), q.Fsk - Ks1 * 0.3, 1e-9);
  EXPECT_EQ(w.I(16), 10);
  EXPECT_EQ(w.I(17), 21);
  EXPECT_EQ(w.I(18), -2);
  // The unloading secant ends at the isolator force plus the unloading range, plus the side
  // spring of a deformation moving away from zero.
  const BilinearProperties g = Lpr1At(e, 0.3);
  const double dF = 2.0 * 10.0 / 9.0 * g.Qd;
  const double xT = -0.3 + dF / g.Ku;
  const double isolator0 = w.R(102) - Ks1 * -0.3;  // moving up from below zero: towards zero is Ks1
  EXPECT_NEAR(w.R(24), xT, 1e-12);
  EXPECT_NEAR(w.R(23), isolator0 + dF + (xT > 0 ? Ks1 : Ks2) * xT, 1e-9);
  EXPECT_NEAR(w.R(21), (w.R(23) - w.R(102)) / (xT + 0.3), 1e-9);
}

TEST(Snr1Core, PeakOrientedBranchCrossingZeroCountsAndMovesItsOrigin) {
  const CatalogueEntry e = hysttest::BilinearEntry(0.2, 10.0);
  const double Ks1 = 300.0, Ks2 = 100.0;
  hysttest::CoreCall core = [&](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
    Snr1Core(e, Ks1, Ks2, d, L, dt, s);
  };
  const double kd = Lpr1At(e, 0.3).Kd;
  for (int d : {1, -1}) {
    SCOPED_TRACE(d);
    HysteresisState w;
    FirstBranch(w, 141);
    w.I(16) = static_cast<std::int16_t>(21 * d);
    w.I(17) = 21;
    w.I(18) = -21;
    w.R(28) = 0.3;
    w.R(30) = -0.2;
    w.R(27) = 200.0;
    w.R(29) = -150.0;
    if (d > 0) {
      w.R(24) = 0.3;
      w.R(23) = 200.0;
    } else {
      w.R(26) = -0.3;
      w.R(25) = -200.0;
    }
    w.R(54) = -d * 0.01;
    w.R(45) = -d * 30.0;
    // Moving in direction d from the other side of zero: towards zero there, so Ks2.
    EXPECT_EQ(StepTo(core, w, d * 0.02), 1);
    EXPECT_EQ(w.I(16), 21 * d);
    EXPECT_DOUBLE_EQ(w.R(101), 0.0);
    const double isolatorAtZero = -d * 30.0 - Ks2 * (-d * 0.01) + kd * d * 0.01;
    EXPECT_NEAR(w.R(102), isolatorAtZero, 1e-9);
    EXPECT_NEAR(w.R(45), isolatorAtZero + kd * d * 0.02 + Ks1 * d * 0.02, 1e-9);
    EXPECT_NEAR(w.R(21), kd + Ks1, 1e-9);
    // Staying on one side redraws without a transition.
    EXPECT_EQ(StepTo(core, w, d * 0.03), 0);
    EXPECT_NEAR(w.R(21), kd + Ks1, 1e-9);
  }
}

// ---- LPR3 -----------------------------------------------------------------------------------

struct Lpr3Fixture : ::testing::Test {
  CatalogueEntry e = hysttest::BilinearEntry(0.2, 12.0);
  HysteresisState w;
  hysttest::CoreCall core = [this](std::int16_t d, std::int16_t& L, double dt, HysteresisState& s) {
    Lpr3Core(e, d, L, dt, s);
  };
  Lpr3Fixture() {
    e.P(7) = 3.0;    // beta
    e.P(8) = 0.1;    // rmin
    e.P(10) = 0.05;  // second break point
    e.P(11) = 140.0;
    e.P(12) = 0.01;  // first break point
    e.P(13) = 60.0;
    FirstBranch(w, 130);
  }
};

TEST_F(Lpr3Fixture, ReversalInsideTheFirstBranch) {
  w.R(19) = 0.01;  // amplitude 0.005 stays inside the first-branch rule
  EXPECT_EQ(StepTo(core, w, -0.004), 1);
  EXPECT_EQ(w.I(16), 0);
  EXPECT_EQ(w.I(17), 1);
  EXPECT_EQ(w.I(18), -1);
  EXPECT_DOUBLE_EQ(w.R(21), 10000.0);
  EXPECT_DOUBLE_EQ(w.R(22), 1.0);
  // Target: the unloading line meets the second-branch line through the origin, shifted.
  double xc = 0.0, Fc = 0.0;
  IntersectLines(-0.005, -35.0, 10000.0, 0.0, 0.0, 2000.0, xc, Fc);
  EXPECT_NEAR(w.R(24), xc + 0.002, 1e-15);
  EXPECT_NEAR(w.R(23), Fc + 20.0, 1e-12);
}

TEST_F(Lpr3Fixture, AmplitudeEqualToTheLimitStillTakesTheCrossing) {
  w.R(19) = 0.005;  // equal to the amplitude after the reversal: not beyond it
  StepTo(core, w, -0.004);
  double xc = 0.0, Fc = 0.0;
  IntersectLines(-0.005, -35.0, 10000.0, 0.0, 0.0, 2000.0, xc, Fc);
  EXPECT_NEAR(w.R(24), xc + 0.002, 1e-15);
  w = HysteresisState{};
  FirstBranch(w, 130);
  w.R(19) = 0.004;  // now beyond: the offset point
  StepTo(core, w, -0.004);
  EXPECT_NEAR(w.R(24), -0.005 + 0.01 + 0.002, 1e-15);
  EXPECT_NEAR(w.R(23), -35.0 + 60.0 + 20.0, 1e-12);
}

TEST_F(Lpr3Fixture, ReversalPastTheFirstTargetStartsFromTheSecondBranch) {
  w.R(54) = -0.012;
  w.R(45) = -62.0;
  EXPECT_EQ(StepTo(core, w, -0.011), 2);
  EXPECT_EQ(w.I(18), -2);
  EXPECT_EQ(w.I(17), 1);
  // The clamped point is the start of the step; its force lies on the second branch.
  EXPECT_DOUBLE_EQ(w.R(101), -0.012);
  EXPECT_NEAR(w.R(102), -60.0 + 2000.0 * -0.002, 1e-9);
  EXPECT_NEAR(w.R(24), -0.012 + 0.01 + 0.002, 1e-15);
}

TEST_F(Lpr3Fixture, ClampedReversalPointAndSkeletonSteps) {
  // A located reversal point above the step's ends is clamped to the smallest of them.
  w.R(74) = -0.005;
  w.R(65) = -35.0;
  w.R(73) = 1.0;
  w.R(72) = -100.0;  // the velocity passes zero at 0.0, above both ends
  w.R(54) = -0.004;
  w.R(45) = -30.0;
  std::int16_t L = 0;
  Lpr3Core(e, 1, L, 0.02, w);
  EXPECT_DOUBLE_EQ(w.R(101), -0.005);
  EXPECT_DOUBLE_EQ(w.R(102), -35.0);

  // On the skeleton, a step further out counts one change and moves the target.
  FirstBranch(w, 130);
  double g = 0.0, x = 0.3;
  const Lpr3Properties p = Lpr3PropertiesAtStrain(e, 1, g, x);
  w.I(16) = 3;
  w.R(54) = 0.3;
  w.R(45) = p.Fsk;
  w.R(24) = 0.3;
  w.R(23) = p.Fsk;
  w.R(21) = p.Kd;
  EXPECT_EQ(StepTo(core, w, 0.32), 1);
  double g2 = 0.0, x2 = 0.32;
  EXPECT_NEAR(w.R(45), Lpr3PropertiesAtStrain(e, 1, g2, x2).Fsk, 1e-9);
  EXPECT_DOUBLE_EQ(w.R(24), 0.32);
  EXPECT_DOUBLE_EQ(w.R(28), 0.32);
}

TEST_F(Lpr3Fixture, LeavingTheSkeletonReentersThroughReloadingAndThePeak) {
  double g = 0.0, x = 0.3;
  const Lpr3Properties p = Lpr3PropertiesAtStrain(e, 1, g, x);
  w.I(16) = 3;
  w.R(54) = 0.3;
  w.R(45) = p.Fsk;
  w.R(24) = 0.3;
  w.R(23) = p.Fsk;
  w.R(21) = p.Kd;
  w.R(27) = p.Fsk;
  w.R(28) = 0.3;
  EXPECT_EQ(StepTo(core, w, 0.29), 1);
  EXPECT_EQ(w.I(16), 0);
  EXPECT_EQ(w.I(17), 3);
  EXPECT_EQ(w.I(18), -31);
  EXPECT_EQ(w.I(19), 3);
  EXPECT_NEAR(w.R(21), 12.0 * p.Kd, 1e-9);  // Ku = alpha Kd at the amplitude
  EXPECT_NEAR(w.R(26), 0.3 - p.delta_y - p.e, 1e-12);
  EXPECT_NEAR(w.R(25), p.Fsk - p.Fy - p.Kue, 1e-9);
  // Far out on the negative side in one step: reloading, the peak-oriented branch (the last
  // skeleton left was the positive one), then the skeleton.
  EXPECT_EQ(StepTo(core, w, -0.5), 3);
  EXPECT_EQ(w.I(16), -3);
  EXPECT_EQ(w.I(18), -32);
  double g2 = 0.0, x2 = -0.5;
  EXPECT_NEAR(w.R(45), Lpr3PropertiesAtStrain(e, 1, g2, x2).Fsk, 1e-9);
  EXPECT_DOUBLE_EQ(w.R(101), -0.3);  // the peak point (-xa, -Fsk(xa)) was the last origin
  EXPECT_NEAR(w.R(102), -p.Fsk, 1e-9);
}

}  // namespace

namespace {

// A reversal from reloading after the skeleton family that the last step had already carried past
// its target: the reversal point lies on the branch the element was to enter there, the
// peak-oriented line or the skeleton, as the negative side's memory says.
TEST_F(Lpr3Fixture, ReversalPastTheReloadingTargetTakesTheRememberedBranch) {
  auto at = [&](double x) {
    double g = 0.0;
    return Lpr3PropertiesAtStrain(e, 1, g, x);
  };
  const Lpr3Properties peak = at(0.3);
  struct Case {
    int memory;  // I(18) on entry
  } cases[] = {{-32}, {-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    FirstBranch(w, 131);
    w.I(16) = -31;
    w.I(17) = 3;
    w.I(18) = static_cast<std::int16_t>(c.memory);
    w.I(19) = 3;
    w.R(26) = -0.15;  // the reloading target, passed by the last step
    w.R(25) = -80.0;
    w.R(24) = 0.3;
    w.R(23) = peak.Fsk;
    w.R(27) = peak.Fsk;
    w.R(28) = 0.3;
    w.R(29) = -1000.0;  // larger in magnitude than any force met here: Fa stays 1000
    w.R(30) = -0.2;
    w.R(54) = -0.17;
    w.R(45) = -90.0;
    w.R(21) = 3.0 * peak.Kd;
    EXPECT_EQ(StepTo(core, w, -0.16), 2);
    EXPECT_EQ(w.I(16), 0);
    EXPECT_EQ(w.I(18), c.memory);
    EXPECT_EQ(w.I(17), 31);
    const double x0 = -0.17;
    double F0 = 0.0;
    if (c.memory == -32) {
      // On the line through the passed target with slope Kd at the amplitude 0.3.
      F0 = -80.0 + peak.Kd * (x0 + 0.15);
      EXPECT_EQ(w.I(19), 0);
    } else {
      F0 = at(x0).Fsk;
      EXPECT_EQ(w.I(19), -3);
    }
    EXPECT_DOUBLE_EQ(w.R(101), x0);
    EXPECT_NEAR(w.R(102), F0, 1e-9);
    EXPECT_DOUBLE_EQ(w.R(26), x0);
    EXPECT_NEAR(w.R(25), F0, 1e-9);
    EXPECT_DOUBLE_EQ(w.R(30), -0.2);
    EXPECT_DOUBLE_EQ(w.R(29), -1000.0);
    // Unloading with alpha Kd at the amplitude 0.3 towards the offset of the yield point there.
    const double ku = 12.0 * peak.Kd;
    EXPECT_NEAR(w.R(21), ku, 1e-9 * ku);
    EXPECT_NEAR(w.R(22), ku / 10000.0, 1e-12);
    EXPECT_NEAR(w.R(45), F0 + ku * 0.01, 1e-9);
    EXPECT_NEAR(w.R(24), x0 + peak.delta_y + peak.e, 1e-12);
    EXPECT_NEAR(w.R(23), F0 + peak.Fy + peak.Kue, 1e-9);
  }
}

}  // namespace
