/*
 * Checks the hysteresis rules of two devices and the conversions that turn other record codes into
 * them or into a frame member skeleton. Each rule is driven along a displacement path with one
 * state object, so a step's expected force depends on the steps before it. Forces, event counts
 * and branch numbers are compared with values worked out by hand from the branch lines. The
 * conversion tests rewrite a record in place and compare its fields, including those that must be
 * cleared or left alone.
 */
#include "devices/Device90_93.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using devices::RestoringForceRecord;

// The first line is 15 + 100 (x - 0.8), the second -10 - 5 (x + 0.1), and they meet at x = 54.5 /
// 105, about 0.519. Parallel lines have no single meeting point, so both outputs must be set to 0
// and not keep the earlier result.
TEST(IntersectBranchLines, MeetingPointAndParallelLines) {
  double x = -1.0, F = -1.0;
  devices::IntersectBranchLines(0.8, 15.0, 100.0, -0.1, -10.0, -5.0, x, F);
  EXPECT_NEAR(x, 54.5 / 105.0, 1e-14);
  EXPECT_NEAR(F, -10.0 - 5.0 * (x + 0.1), 1e-12);
  devices::IntersectBranchLines(1.0, 2.0, 3.0, 4.0, 5.0, 3.0, x, F);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(F, 0.0);
}

// Yield is at 10 / 100 = 0.1, the second slope is 0.1 * 100 = 10 and the cap of 15 is reached at
// 0.6. Cosine and units of 1 make frame and device values equal, which keeps the hand calculation
// short.
devices::Device91Constants Bilinear91() {
  devices::Device91Constants D;
  D.K0s = 100.0;
  D.F1 = 10.0;
  D.ratio = 0.1;
  D.Fmax = 15.0;
  D.Kup = 2.0;
  D.Kdn = -5.0;
  D.cosine = 1.0;
  D.units = 1.0;
  D.KE = 100.0;
  return D;
}

TEST(Device91, HandComputedLoop) {
  const devices::Device91Constants D = Bilinear91();
  devices::Device91State s = devices::Device91StartState(D);
  // On the cap the rule reports a tiny stiffness in proportion to K0s instead of zero.
  const double eps = 100.0 * 1e-10;
  // Re-yield after the fall from the cap: (0.8, 15) unloading meets the falling line through
  // the yield point at x = 54.5 / 105.
  const double xr = 54.5 / 105.0, Fr = 15.0 + 100.0 * (xr - 0.8);
  // Here the re-yield line of slope 10 would reach the negative cap of -15, at about 0.329. The
  // step to 0.45 stops short of it, so that step stays on branch -1 with F5 about -13.79.
  const double xn1 = -(15.0 + Fr) / 10.0 + xr;
  const double F5 = (0.45 - xr) * 10.0 + Fr;
  // Reversal at 0.45 onto the rising re-yield line through the yield point.
  const double xu = ((F5 - 10.0) - 100.0 * 0.45 + 2.0 * 0.1) / (2.0 - 100.0);
  const double Fu = F5 + 100.0 * (xu - 0.45);
  struct Step {
    double d, F, k;
    int events, branch;
  };
  // The order matters, since each row starts from the state the previous one left. An event is a
  // change of branch, so the last row counts two: the reversal and the new yield.
  const Step steps[] = {
      {0.05, 5.0, 100.0, 0, 0},
      {0.2, 11.0, 10.0, 1, 1},                    // through the yield point
      {0.8, 15.0, eps, 1, 2},                     // onto the cap
      {0.7, 5.0, 100.0, 1, 0},                    // reversal: elastic
      {0.45, F5, 10.0, 1, -1},                    // re-yield on the moved point
      {0.9, (0.9 - xu) * 10.0 + Fu, 10.0, 2, 1},  // reversal and re-yield in one step
  };
  for (const Step& st : steps) {
    const devices::DeviceStepResult r = devices::Device91Rule(D, 1, st.d, s);
    EXPECT_NEAR(r.force, st.F, 1e-9) << st.d;
    EXPECT_NEAR(r.stiffness, st.k, 1e-12) << st.d;
    EXPECT_EQ(r.events, st.events) << st.d;
    EXPECT_EQ(s.branch, st.branch) << st.d;
  }
  EXPECT_NEAR(s.xn, 0.45, 1e-15);  // the reversal point is the negative point now
  EXPECT_NEAR(xn1, 0.328571428571, 1e-9);
}

// The cosine 0.5 halves the frame displacement of 2.0 to 1.0, past both the yield at 0.1 and the
// cap at 0.6. The force is projected back and multiplied by the units: 3 * 0.5 * 15 = 22.5. The
// stored break point stays in device values.
TEST(Device91, CrossingYieldAndCapInOneStepAndTheInclination) {
  devices::Device91Constants D = Bilinear91();
  D.cosine = 0.5;
  D.units = 3.0;
  devices::Device91State s = devices::Device91StartState(D);
  const devices::DeviceStepResult r = devices::Device91Rule(D, 1, 2.0, s);  // device sees 1.0
  EXPECT_EQ(r.events, 2);
  EXPECT_EQ(s.branch, 2);
  EXPECT_DOUBLE_EQ(r.force, 3.0 * 0.5 * 15.0);
  EXPECT_EQ(s.xLast, 0.6);  // last break point passed: (0.6, 15)
  EXPECT_EQ(s.FLast, 15.0);
}

// The scale R6 = 2 doubles stiffnesses and forces first, giving 200, 20 and 100 for the slopes.
// The series spring of 200 is then combined with each, so the first slope becomes 1 / (1/200 +
// 1/200) = 100 and the second about 18.2, a ratio of about 0.182.
TEST(Device91, ConstantsFromTheRecordWithSeriesSpring) {
  RestoringForceRecord r;
  r.integers = {91, 1, 1, 2};
  r.reals = {100.0, 5.0, 0.1, 8.0, 50.0, 2.0, 200.0, 60.0, 1.5};
  devices::Device91Constants D = devices::Device91InitialState(r);
  EXPECT_DOUBLE_EQ(D.K0s, 100.0);
  EXPECT_DOUBLE_EQ(D.F1, 10.0);
  EXPECT_DOUBLE_EQ(D.ratio, 1.0 / (1.0 / 20.0 + 1.0 / 200.0) / 100.0);
  EXPECT_DOUBLE_EQ(D.Fmax, 16.0);
  EXPECT_DOUBLE_EQ(D.Kup, 1.0 / (1.0 / 100.0 + 1.0 / 200.0));
  EXPECT_DOUBLE_EQ(D.Kdn, 1.0 / (-1.0 / 100.0 + 1.0 / 200.0));
  EXPECT_DOUBLE_EQ(D.units, 3.0);
  EXPECT_NEAR(D.KE, 3.0 * 0.25 * 100.0, 1e-12);
  // Doubled by R6 it becomes 200, so -1/200 + 1/200 is zero and the inverse would have no finite
  // value.
  r.reals[4] = 100.0;  // K3 equal to the series spring: the falling slope is capped
  EXPECT_EQ(devices::Device91InitialState(r).Kdn, 10000000000.0);
  // With the series switch off, the scaled slopes are used as they are, 200 and -200, and the
  // equal stiffness is no longer a special case.
  r.integers[2] = 0;
  D = devices::Device91InitialState(r);
  EXPECT_DOUBLE_EQ(D.K0s, 200.0);
  EXPECT_DOUBLE_EQ(D.Kdn, -200.0);

  struct Bad {
    int anchor, series;
    bool ok;
  };
  // The anchor must be 1 or 2 and the series switch 0 or 1. The accepted rows cover both ends of
  // each range.
  for (const Bad& b : {Bad{1, 0, true}, Bad{2, 1, true}, Bad{0, 0, false}, Bad{3, 0, false}, Bad{1, 2, false}}) {
    r.integers[1] = static_cast<int16_t>(b.anchor);
    r.integers[2] = static_cast<int16_t>(b.series);
    EXPECT_EQ(devices::CheckDevice91Record(r).empty(), b.ok) << b.anchor << b.series;
  }
}

// K is the secant F / a: at 0.3 the force is 10 + 10 * 0.2 = 12 and K = 40. At zero amplitude the
// quotient is undefined, so the initial stiffness is expected.
TEST(Device91, SkeletonAtAmplitude) {
  const devices::Device91Constants D = Bilinear91();
  struct Case {
    double a, F, K;
  };
  for (const Case& c : {Case{0.0, 0.0, 100.0}, Case{0.05, 5.0, 100.0}, Case{0.3, 12.0, 40.0}, Case{1.0, 15.0, 15.0}}) {
    double F = 0.0, K = 0.0;
    devices::Device91SkeletonAtAmplitude(D, c.a, F, K);
    EXPECT_NEAR(F, c.F, 1e-12) << c.a;
    EXPECT_NEAR(K, c.K, 1e-12) << c.a;
  }
}

devices::Device92Params Params92() {
  devices::Device92Params p;
  const double a[8] = {100.0, 10.0, 0.1, 200.0, 20.0, 0.5, 40.0, -0.1};
  // The parameter array is used from index 1, so the list is shifted by one.
  for (int j = 0; j < 8; ++j) p.a[j + 1] = a[j];
  return p;
}

// The device is two springs in parallel. A yields at 0.1 and goes on with slope 10. B yields at
// 0.1 with slope 100, reaches 40 at 0.3 and then falls with slope -20. At 0.5 that gives 14 + 36 =
// 50.
TEST(Device92, HandComputedLoopWithSlipAndFallingBranch) {
  const devices::Device92Params p = Params92();
  devices::Device92State s = devices::Device92StartState(p);
  struct Step {
    double x, F;
    int events, bA, bB;
  };
  // B's slip shows in the later rows. At 0.1 it carries nothing, so the 10 is A's alone. It
  // re-loads with slope 200 towards its largest excursion (0.5, 36), starting at 0.5 - 36/200 =
  // 0.32, so at 0.45 it carries 26 and A 13.5.
  const Step steps[] = {
      {0.2, 41.0, 2, 1, 1},    // both springs past their first break
      {0.5, 50.0, 1, 1, 2},    // spring B on its falling branch
      {0.4, 20.0, 0, 0, 0},    // reversal: both elastic
      {0.2, -7.0, 2, -1, 10},  // A yields, B slips at zero force
      {-0.2, -41.0, 2, -1, -1},
      {0.1, 10.0, 2, 1, 10},  // B slips towards its largest excursion
      {0.45, 39.5, 1, 1, 0},  // re-loads with a4 from the end of the slip
      {0.6, 49.0, 1, 1, 2},
      {3.0, 39.0, 0, 1, 2},  // B's force would turn negative: held at 0
  };
  for (const Step& st : steps) {
    const devices::DeviceStepResult r = devices::Device92Rule(p, st.x, s);
    EXPECT_NEAR(r.force, st.F, 1e-9) << st.x;
    EXPECT_EQ(r.events, st.events) << st.x;
    EXPECT_EQ(s.bA, st.bA) << st.x;
    EXPECT_EQ(s.bB, st.bB) << st.x;
  }
  // At 3.0 the falling line would give B 40 - 20 * 2.7 = -14. It is held at 0 and adds no
  // stiffness, which leaves A's slope of 10.
  EXPECT_EQ(s.FB, 0.0);
  EXPECT_EQ(s.K, 10.0);
}

TEST(Device92, SkeletonAtAmplitude) {
  const devices::Device92Params p = Params92();
  struct Case {
    double d, F, K;
  };
  // Secant values of both springs together. At 0.2 they are 41 / 0.2 = 205, and at zero the sum of
  // the initial stiffnesses, 100 + 200.
  for (const Case& c : {Case{0.0, 0.0, 300.0}, Case{0.05, 15.0, 300.0}, Case{0.2, 41.0, 205.0}, Case{0.5, 50.0, 100.0}}) {
    double F = 0.0, K = 0.0;
    devices::Device92SkeletonAtAmplitude(p, c.d, F, K);
    EXPECT_NEAR(F, c.F, 1e-12) << c.d;
    EXPECT_NEAR(K, c.K, 1e-12) << c.d;
  }
}

TEST(Device93, ConvertsToCode92WithFixedRatios) {
  RestoringForceRecord r;
  r.integers = {93, 4, 5, 6};
  // The fields are filled with 9 so that a leftover input value shows up in the zero checks below.
  r.reals.fill(9.0);
  r.reals[0] = 2.0;    // L
  r.reals[1] = 100.0;  // S
  devices::SetDevice92FromCode93(1, r, 1.5);
  const double Q = 0.10197162129779283 * 100.0 * 1.5, u = Q / 200.0;
  EXPECT_EQ(r.code(), 92);
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(r.integers[static_cast<size_t>(n - 1)], 0) << n;
  // Stiffnesses scale with u and forces with Q, while the third, sixth and eighth values are
  // ratios of slopes and depend on neither S nor the factor.
  const double expected[8] = {190.5 * u, 0.13 * Q, 9.53 / 190.5, 95.3 * u, 0.79 * Q, 22.5 / 95.3, 1.35 * Q,
                              -31.1 / 95.3};
  for (int j = 0; j < 8; ++j) EXPECT_NEAR(r.reals[static_cast<size_t>(j)], expected[j], 1e-14 * (1.0 + Q)) << j + 1;
  for (int n = 9; n <= 20; ++n) EXPECT_EQ(r.reals[static_cast<size_t>(n - 1)], 0.0);
}

// The row is found by its number 555, not by its position 3. The values 4 and 0.8 become 40 and
// the ratio 0.8 / 4 = 0.2, and the record's scale, series stiffness, angle and multiplier move to
// places 6 to 9.
TEST(Device10911, CatalogueRowBecomesCode91AndAMissingRowIsReported) {
  core::NumberedCatalogueTable rows;
  rows.Integer(3, 1) = 555;
  const double V[6] = {4.0, 30.0, 0.8, 50.0, 0.0, 0.25};
  for (int c = 1; c <= 6; ++c) rows.Value(3, c) = V[c - 1];
  RestoringForceRecord r;
  r.integers = {10911, 555, 1, 7};
  r.reals[0] = 2.0;    // scale
  r.reals[1] = 900.0;  // series stiffness
  r.reals[2] = 30.0;   // angle
  r.reals[3] = 1.5;    // unit multiplier
  // This stray value must be gone afterwards, since the expected record holds zeros past its ninth
  // value.
  r.reals[10] = 5.0;
  ASSERT_TRUE(devices::SetDevice91FromCatalogue(0, r, rows));
  EXPECT_FALSE(devices::CatalogueEntryUnconverted(10911, r));
  const RestoringForceRecord expected = [] {
    RestoringForceRecord e;
    e.integers = {91, 2, 1, 7};
    e.reals = {40.0, 30.0, 0.2, 50.0, 10.0, 2.0, 900.0, 30.0, 1.5};
    return e;
  }();
  EXPECT_EQ(r.integers, expected.integers);
  for (int j = 0; j < 20; ++j) EXPECT_NEAR(r.reals[static_cast<size_t>(j)], expected.reals[static_cast<size_t>(j)], 1e-12) << j + 1;

  RestoringForceRecord unit;
  unit.integers = {10911, 555};
  // Unit switch 1 multiplies the stiffness by the conversion factor.
  ASSERT_TRUE(devices::SetDevice91FromCatalogue(1, unit, rows));
  EXPECT_NEAR(unit.reals[0], 40.0 * 0.10197162129779283, 1e-12);
  EXPECT_NEAR(unit.reals[2], 0.2, 1e-15);  // a ratio: no unit factor

  for (int wanted : {556, 0}) {
    RestoringForceRecord missing;
    missing.integers = {10911, static_cast<int16_t>(wanted)};
    missing.reals[0] = 3.0;
    // A copy taken before the call shows that a failed lookup changes nothing. The code then stays
    // 10911, which is what the unconverted check reports.
    const RestoringForceRecord before = missing;
    EXPECT_FALSE(devices::SetDevice91FromCatalogue(0, missing, rows)) << wanted;
    EXPECT_EQ(missing.integers, before.integers);
    EXPECT_EQ(missing.reals, before.reals);
    EXPECT_TRUE(devices::CatalogueEntryUnconverted(10911, missing));
  }
}

TEST(Device90, ConvertsToAFrameMemberSkeleton) {
  // Trilinear, stiffness ratios, break forces at the break points; K0 = R1 R6 = 200,
  // Q1 = 10, Q2 = 16, K1 = 0.2 K0 = 40, K2 = 0.05 K0 = 10, two units at 60 degrees.
  RestoringForceRecord r;
  r.integers = {90, 0, 2, 1, 0, 0, 2};
  r.reals = {100.0, 5.0, 0.2, 8.0, 0.05, 2.0, 2.0, 0.0, 60.0, 1.0};
  // Copied before the conversion because PrepareDevice90 rewrites its record in place. Both calls
  // pass the factor 3, but r has I4 = 1 and must ignore it.
  RestoringForceRecord scaled = r;
  scaled.integers[3] = -1;
  devices::PrepareDevice90(r, 3.0);
  devices::PrepareDevice90(scaled, 3.0);
  const double c = std::cos(60.0 * 3.141592653589793 / 180.0), N = 2.0;
  EXPECT_EQ(r.code(), 0);
  EXPECT_EQ(r.integers[7], 1);
  EXPECT_EQ(r.integers[8], 2);
  EXPECT_EQ(r.integers[9], 1);
  const double KE = 200.0 * N * c * c;
  EXPECT_NEAR(r.reals[10], KE, 1e-12);
  EXPECT_NEAR(r.reals[11], 10.0 * N * c, 1e-12);
  EXPECT_NEAR(r.reals[12], 0.2, 1e-12);
  EXPECT_NEAR(r.reals[13], 10.0 * N * c / KE, 1e-12);
  EXPECT_NEAR(r.reals[14], 16.0 * N * c, 1e-12);
  EXPECT_NEAR(r.reals[15], 0.05, 1e-12);
  // The second break lies where the first ends plus the force gained over the second slope: 6 / 20
  // + 0.1 = 0.4, with N c = 1 and N c^2 = 0.5.
  EXPECT_NEAR(r.reals[16], (6.0 * N * c) / (40.0 * N * c * c) + 10.0 * N * c / KE, 1e-12);
  EXPECT_NEAR(r.reals[17], 40.0 * N * c * c, 1e-12);
  EXPECT_NEAR(r.reals[18], 10.0 * N * c * c, 1e-12);
  // I4 = -1 multiplies both break forces by the factor.
  EXPECT_NEAR(scaled.reals[11], 3.0 * 10.0 * N * c, 1e-12);
  EXPECT_NEAR(scaled.reals[14], 3.0 * 16.0 * N * c, 1e-12);

  // Intercept form: the branch lines F = 8 + 40 x and F = 14 + 10 x (with R2 = 4, R4 = 7).
  RestoringForceRecord icpt;
  icpt.integers = {90, 0, 2, 2, 0, 0, 1};
  icpt.reals = {100.0, 4.0, 0.2, 7.0, 0.05, 2.0, 2.0, 0.0, 0.0, 1.0};
  devices::PrepareDevice90(icpt, 1.0);
  // The breaks are where neighbouring lines cross: 200 x = 8 + 40 x at 0.05 and 8 + 40 x = 14 + 10
  // x at 0.2. The forces are 10 and 16, the same breaks as in the first form.
  const double a = 8.0 / 160.0, b = 6.0 / 30.0;
  EXPECT_NEAR(icpt.reals[11], 200.0 * a, 1e-12);
  EXPECT_NEAR(icpt.reals[14], 8.0 + 40.0 * b, 1e-12);

  struct Bad {
    int i3, i4, i5;
    bool ok;
  };
  // With I3 = 0 the other two switches are not checked, so even 9 passes. Otherwise I4 must be 1
  // or 2 with either sign, and a trilinear record also needs I5 within its range.
  for (const Bad& b2 : {Bad{0, 0, 9, true}, Bad{1, 1, 0, true}, Bad{2, -2, 2, true}, Bad{3, 1, 0, false},
                        Bad{1, 0, 0, false}, Bad{1, 3, 0, false}, Bad{2, 1, 3, false}}) {
    RestoringForceRecord q;
    q.integers = {90, 0, static_cast<int16_t>(b2.i3), static_cast<int16_t>(b2.i4), static_cast<int16_t>(b2.i5)};
    EXPECT_EQ(devices::CheckDevice90Record(q).empty(), b2.ok) << b2.i3 << b2.i4 << b2.i5;
  }
}

}  // namespace
