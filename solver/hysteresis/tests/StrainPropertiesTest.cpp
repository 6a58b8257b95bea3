/*
 * Checks the strain-dependent device properties against closed formulas written out again in each
 * test. A displacement or strain is first brought to strain, the strain picks a table segment, and
 * the segment's coefficients give stiffnesses and characteristic forces, so the lookup and
 * conversion tests come first and the device tests build on them. The property functions take
 * strain and displacement by reference, with a mode saying which one is given. That is why the
 * tests pass separate variables for each call. The last test feeds recorded peaks through the same
 * properties to get equivalent stiffness and damping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CatalogueTestSupport.h"
#include "hysteresis/StrainProperties.h"

using namespace hyst;
using hysttest::MakeTable;

namespace {

constexpr double kPi = 3.141592653589793;

// With three segments, index is 0 up to and including the first lower bound, the segment number
// inside the table and 4 above it. The segment stays within 1 to 3, so it can still select
// coefficients when the strain is out of range, and the returned strain is held at the bound.
TEST(LocateStrainSegment, ClampsAndPicksTheLowerSegmentOnABound) {
  const StrainTable t = MakeTable({{0.1, 0.5, {}}, {0.5, 1.0, {}}, {1.0, 2.0, {}}});
  struct Case {
    double gamma;
    int index, segment;
    double strain;
  } cases[] = {
      {0.05, 0, 1, 0.1},  // below the table: first bound, segment 1
      {0.1, 0, 1, 0.1},   // on the first lower bound
      {-0.3, 1, 1, 0.3},  // the sign does not matter
      {0.5, 1, 1, 0.5},   // a shared bound belongs to the lower segment
      {0.7, 2, 2, 0.7},
      {2.0, 3, 3, 2.0},
      {2.5, 4, 3, 2.0},  // above the table: last bound, last segment
  };
  for (const Case& c : cases) {
    const StrainSegment at = LocateStrainSegment(t, c.gamma);
    EXPECT_EQ(at.index, c.index) << c.gamma;
    EXPECT_EQ(at.segment, c.segment) << c.gamma;
    EXPECT_DOUBLE_EQ(at.strain, c.strain) << c.gamma;
  }
}

// Index 3 is one more than the two segments and is the same on both sides of the gap, so only
// segment and strain tell which bound was taken.
TEST(LocateStrainSegment, AGapTakesTheNearestBoundWhateverCameBefore) {
  const StrainTable t = MakeTable({{0.1, 0.5, {}}, {0.9, 2.0, {}}});
  struct Case {
    double gamma;
    int segment;
    double strain;
  } cases[] = {
      {0.6, 1, 0.5},  // nearer the end of segment 1
      {0.8, 2, 0.9},  // nearer the start of segment 2
      {0.7, 1, 0.5},  // half way: the lower segment
  };
  for (const Case& c : cases) {
    // An earlier lookup elsewhere must not leak into the answer.
    (void)LocateStrainSegment(t, 1.5);
    const StrainSegment at = LocateStrainSegment(t, c.gamma);
    EXPECT_EQ(at.index, 3) << c.gamma;
    EXPECT_EQ(at.segment, c.segment) << c.gamma;
    EXPECT_NEAR(at.strain, c.strain, 1e-15) << c.gamma;
  }
}

// Mode 0 writes x from gamma (1.5 * 0.2 = 0.3) and mode 1 writes gamma from x (0.1 / 0.2 = 0.5).
// Any caller must therefore pass both as variables.
TEST(StrainToDisplacement, ModesConvertEitherWayAndOthersChangeNothing) {
  double gamma = 1.5, x = 0.0;
  StrainToDisplacement(0, 0.2, gamma, x);
  EXPECT_DOUBLE_EQ(x, 0.3);
  gamma = 0.0;
  x = 0.1;
  StrainToDisplacement(1, 0.2, gamma, x);
  EXPECT_DOUBLE_EQ(gamma, 0.5);
  StrainToDisplacement(2, 0.2, gamma, x);
  EXPECT_DOUBLE_EQ(gamma, 0.5);
  EXPECT_DOUBLE_EQ(x, 0.1);
}

TEST(BilinearProperties, SatisfyTheBilinearIdentities) {
  const CatalogueEntry e = hysttest::BilinearEntry(0.2, 10.0);
  for (double x : {0.05, 0.3, -0.3, 0.7}) {
    double gamma = 0.0, xx = x;
    const BilinearProperties p = Lpr1PropertiesAtStrain(e, 1, gamma, xx);
    // The expected values switch formula at strain 1, so the displacements cover both sides: 0.05
    // is strain 0.25, 0.3 is 1.5 and 0.7 is 3.5.
    const double g = std::fabs(x) / 0.2;
    const double table1 = g <= 1.0 ? 100.0 * std::pow(g, -0.2) : 100.0 * std::pow(g, -0.1) - 5.0 * std::log(g);
    const double table2 = 20.0 * std::pow(g, 0.1) + std::log(g);
    EXPECT_NEAR(p.Kd, 1.5 * 2.0 * table1, 1e-9) << x;
    EXPECT_NEAR(p.Qd, 0.5 * 3.0 * table2, 1e-9) << x;
    // Qd is a magnitude and takes the sign of x here, so the skeleton force is odd in x while Keq
    // stays positive.
    EXPECT_NEAR(p.Fsk, p.Kd * x + std::copysign(p.Qd, x), 1e-9) << x;
    EXPECT_NEAR(p.Keq, p.Fsk / x, 1e-9) << x;
    EXPECT_NEAR(p.Ku, 10.0 * p.Kd, 1e-9) << x;
    // With Ku = 10 Kd, the yield point satisfies Qd = (Ku - Kd) delta_y, so delta_y = Qd / (9 Kd)
    // and Fy = Ku delta_y = 10 Qd / 9.
    EXPECT_NEAR(p.Fy, 10.0 * p.Qd / 9.0, 1e-9) << x;
    // The unloading line through the yield point meets the post-yield line at zero deformation.
    EXPECT_NEAR(p.Fy - p.Kd * p.delta_y, p.Qd, 1e-9) << x;
  }
  double gamma = 0.0, x0 = 0.0;
  const BilinearProperties atZero = Lpr1PropertiesAtStrain(e, 1, gamma, x0);
  // At x = 0 the Kd x term vanishes and Qd counts as positive; Keq is left out because Fsk / x has
  // no value there.
  EXPECT_DOUBLE_EQ(atZero.Fsk, atZero.Qd);
}

TEST(BilinearProperties, StrainModeGivesTheSameAsDisplacementMode) {
  const CatalogueEntry e = hysttest::BilinearEntry(0.2, 10.0);
  double gamma = 1.5, x = 0.0;
  const BilinearProperties a = Lpr1PropertiesAtStrain(e, 0, gamma, x);
  EXPECT_DOUBLE_EQ(x, 0.3);
  double g2 = 0.0, x2 = 0.3;
  const BilinearProperties b = Lpr1PropertiesAtStrain(e, 1, g2, x2);
  EXPECT_DOUBLE_EQ(a.Fsk, b.Fsk);
}

TEST(Erb1Properties, SumFivePowers) {
  CatalogueEntry e = hysttest::BilinearEntry(0.2, 5.0);
  // The ten numbers are five pairs of coefficient and exponent. At strain 2 they sum to 2 + 8 + 3
  // + 4 + 0.125 = 17.125.
  e.Table(1) = MakeTable({{0.01, 5.0, {1.0, 1.0, 2.0, 2.0, 3.0, 0.0, 0.5, 3.0, 0.25, -1.0}}});
  e.Table(2) = MakeTable({{0.01, 5.0, {4.0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0}}});
  double gamma = 2.0, x = 0.0;
  const BilinearProperties p = Erb1PropertiesAtStrain(e, 0, gamma, x);
  const double w = 1.0 * 2.0 + 2.0 * 4.0 + 3.0 + 0.5 * 8.0 + 0.25 / 2.0;
  EXPECT_NEAR(p.Kd, 1.5 * 2.0 * w, 1e-12);
  EXPECT_NEAR(p.Qd, 0.5 * 3.0 * 4.0, 1e-12);
}

TEST(Hdr1Properties, TangentIsTheDerivativeOfTheForceInsideTheTable) {
  const CatalogueEntry e = hysttest::Hdr1Entry(0.2);
  for (double x : {0.1, 0.3, -0.45}) {
    double g = 0.0, xx = x;
    const Hdr1Properties p = Hdr1PropertiesAtStrain(e, 1, g, xx);
    EXPECT_NEAR(p.F, p.Ks * x, 1e-9);
    const double h = 1e-6;
    // Each call gets its own strain variable because both calls stand in one expression and their
    // order is not fixed.
    double g1 = 0.0, g2 = 0.0, xa = x - h, xb = x + h;
    const double dF = (Hdr1PropertiesAtStrain(e, 1, g2, xb).F - Hdr1PropertiesAtStrain(e, 1, g1, xa).F) / (2 * h);
    EXPECT_NEAR(p.Kt, dF, 1e-4 * std::fabs(dF)) << x;
  }
  // Outside the table the tangent is the secant.
  for (double x : {0.005, 0.8}) {
    double g = 0.0, xx = x;
    const Hdr1Properties p = Hdr1PropertiesAtStrain(e, 1, g, xx);
    EXPECT_DOUBLE_EQ(p.Kt, p.Ks) << x;
  }
}

TEST(Lpr2Properties, TangentUsesTheExponentialDerivative) {
  CatalogueEntry e;
  e.P(1) = 0.25;
  e.P(2) = 2.0;
  e.P(3) = 3.0;
  e.P(4) = 1000.0;
  e.P(5) = 500.0;
  e.P(6) = 200.0;
  e.P(7) = 8.0;
  e.Table(1) = MakeTable({{0.05, 3.0, {50.0, -10.0, 2.0, 0.0, 0.0, 0.0}}});
  e.Table(2) = MakeTable({{0.05, 3.0, {7.0, 10.0, -0.3}}});
  e.Table(3) = MakeTable({{0.05, 1.0, {4.0}}, {1.0, 3.0, {6.0}}});
  // x is taken by value, so whatever the call writes through its reference stays in this copy.
  auto force = [&](double x) {
    double g = 0.0;
    return Lpr2PropertiesAtStrain(e, 1, g, x).Fsk;
  };
  const double x = 0.3;  // strain 1.2, segment 2 of table 3
  double g = 0.0, xx = x;
  const Lpr2Properties p = Lpr2PropertiesAtStrain(e, 1, g, xx);
  const double gs = 1.2;
  // Parameters 4, 5 and 6 enter divided by 1000, as 1.0, 0.5 and 0.2; the division by 0.25 is
  // parameter 1, which also turns x = 0.3 into strain 1.2.
  const double Kq = (50.0 - 10.0 * gs + 2.0 * gs * gs) * 1.0 * 2.0 / 0.25;
  const double Kb = 7.0 * std::pow(10.0, -0.3 * gs) * 0.5 * 3.0 / 0.25;
  EXPECT_NEAR(p.Kd, Kq + Kb, 1e-9);
  EXPECT_NEAR(p.Qd, 6.0 * 0.2 * 3.0, 1e-12);
  EXPECT_NEAR(p.Keq, p.Kd + p.Qd / x, 1e-9);
  EXPECT_NEAR(p.Ku, 8.0 * p.Kd, 1e-9);
  EXPECT_NEAR(p.delta_y, p.Qd / (7.0 * p.Kd), 1e-12);
  // Kt is d(g Kd(g))/dg in displacement terms: the slope of the post-yield part of the force.
  const double h = 1e-6;
  // Qd is constant within segment 2 of table 3, so it cancels in the difference and only the slope
  // of Kd x remains. The step must not cross strain 1, where Qd jumps.
  const double slope = (force(x + h) - force(x - h)) / (2 * h);
  EXPECT_NEAR(p.Kt, slope, 1e-5 * std::fabs(slope));
}

TEST(Lpr3Properties, UnloadingExtensionMeetsTheReloadingLine) {
  CatalogueEntry e = hysttest::BilinearEntry(0.2, 12.0);
  e.P(7) = 3.0;  // beta
  e.P(8) = 0.1;  // rmin
  double g = 0.0, x = 0.3;
  const Lpr3Properties p = Lpr3PropertiesAtStrain(e, 1, g, x);
  double g1 = 0.0, x1 = 0.3;
  const BilinearProperties b = Lpr1PropertiesAtStrain(e, 1, g1, x1);
  EXPECT_NEAR(p.Kd, b.Kd / 0.9, 1e-9);
  EXPECT_NEAR(p.Qd, b.Qd / 1.08, 1e-9);
  EXPECT_NEAR(p.K3, 3.0 * p.Kd, 1e-9);
  EXPECT_NEAR(p.Kue, p.e * p.Ku, 1e-12);
  EXPECT_NEAR(p.Fv, p.e * p.Ku + (p.v - p.e) * p.K3, 1e-12);
  // v solves Qd = e (Ku - K3) + v (K3 - Kd).
  EXPECT_NEAR(p.Qd, p.e * (p.Ku - p.K3) + p.v * (p.K3 - p.Kd), 1e-9);
}

TEST(HistoryProperties, GoverningPointAndEquivalentDamping) {
  const CatalogueEntry e = hysttest::BilinearEntry(0.2, 10.0);
  struct Case {
    double F0, D0, Fp, Dp, Fn, Dn;
    double Fmax, Dmax;
  } cases[] = {
      {10.0, 0.05, 40.0, 0.3, -50.0, -0.3, 40.0, 0.3},  // equal magnitudes keep the positive side
      {10.0, 0.05, 40.0, 0.3, -50.0, -0.4, 50.0, 0.4},  // the larger negative side
      {45.0, 0.3, 40.0, 0.3, -30.0, -0.2, 40.0, 0.3},   // a reference equal to the peak keeps the peak
      {45.0, 0.5, 40.0, 0.3, -30.0, -0.2, 45.0, 0.5},   // a larger reference governs
  };
  for (const Case& c : cases) {
    // Deformation decides which point governs, not force: in the third case the reference force 45
    // exceeds 40, but the deformations tie at 0.3 and the peak stays. The results are magnitudes
    // even when the negative side governs.
    const GoverningProperties p = Lpr1HistoryPropertiesAtStrain(e, c.F0, c.D0, c.Fp, c.Dp, c.Fn, c.Dn);
    EXPECT_DOUBLE_EQ(p.Fmax, c.Fmax);
    EXPECT_DOUBLE_EQ(p.Dmax, c.Dmax);
    EXPECT_DOUBLE_EQ(p.Keq, c.Fmax / c.Dmax);
    double g = 0.0, x = c.Dmax;
    const BilinearProperties b = Lpr1PropertiesAtStrain(e, 1, g, x);
    EXPECT_NEAR(p.Kd, b.Kd, 1e-9);
    EXPECT_NEAR(p.Qd, b.Qd, 1e-9);
    // Area of the bilinear loop through the governing point over 2 pi Fmax Dmax.
    const double area = 4.0 * b.Qd * (c.Dmax - b.delta_y);
    // The denominator uses the recorded force, not the skeleton force at Dmax, so damping depends
    // on the peak that was passed in.
    EXPECT_NEAR(p.heq, area / (2.0 * kPi * c.Fmax * c.Dmax), 1e-12);
  }
  const CatalogueEntry h = hysttest::Hdr1Entry(0.2);
  // The positive peak governs, giving Keq = 100 / 0.2 = 500; the all-zero reference point loses to
  // it.
  const GoverningProperties q = Hdr1HistoryPropertiesAtStrain(h, 0.0, 0.0, 100.0, 0.2, -90.0, -0.1);
  EXPECT_NEAR(q.ValA, 0.15 + 0.02 * 1.0, 1e-12);
  EXPECT_NEAR(q.ValB, 0.3 + 0.01 * 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(q.Keq, 500.0);
}

}  // namespace
