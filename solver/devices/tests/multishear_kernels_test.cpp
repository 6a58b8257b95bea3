/*
 * Checks the multi-shear spring kernels on two levels. The loaders and the input check run on
 * numbered record stores of a small model, written field by field and read back as spring sets or
 * rule tables. The arithmetic kernels run on arrays filled by hand: the viscous terms yield the
 * kd, cd, ratio and factor that the force terms take, and the skeleton routines turn a force
 * increment into a new position, force, tangent and branch. Those routines update their arguments
 * in place, so in the tests that step along a skeleton the order of the calls matters.
 */
#include "devices/MultiShearKernels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace {

using core::CoreState;

// The tests put integers in unit 23, model reals in unit 25 and current or result reals in unit
// 33. The order in the constructor matters: InitState has to run before state.limits is handed to
// SmallModel, and the work files are created before the result files are opened.
struct StoreFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  CoreState state;
  core::ModelCountTables counts;
  StoreFixture() {
    coretest::InitState(state, dir.path());
    core::CreateModelWorkFiles(state, coretest::SmallModel(state.limits, counts), counts);
    core::OpenResultFiles(state, 0, 1, 0);
  }
  // The destructor body runs before the members are destroyed, and dir, declared first, goes last,
  // so the files are closed while the scratch directory object still exists.
  ~StoreFixture() override { state.files.CloseAll(); }
  // Values are narrowed to 16 bits here, so a test value has to fit int16_t.
  void Short(int kind, int field, int item, int sub1, int sub2, int value) {
    core::RecordStorePutShort(state, 23, kind, field, item, sub1, sub2, static_cast<int16_t>(value));
  }
  // The unit is a parameter because the same field number can exist in both real stores, as field
  // 59 does in RuleTablesFromTheStore.
  void Real(int unit, int kind, int field, int item, int sub1, int sub2, double value) {
    core::RecordStorePutReal(state, unit, kind, field, item, sub1, sub2, value);
  }
};

TEST_F(StoreFixture, SpringSetFromTheModelStore) {
  const int M = core::TABLE_MUSS;
  // Element 1: three Maxwell springs of code 2003.
  Short(M, 21, 1, 0, 0, 2003);
  Short(M, 22, 1, 0, 0, 3);
  for (int j = 1; j <= 3; ++j) {
    // Stiffness and coefficient are interleaved from field 41, so spring 3 has its stiffness in
    // field 45 and its coefficient in field 46.
    Real(25, M, 41 + 2 * (j - 1), 1, 0, 0, 100.0 * j);
    Real(25, M, 42 + 2 * (j - 1), 1, 0, 0, 10.0 * j);
  }
  Short(M, 26, 1, 0, 0, 1);
  Real(25, M, 51, 1, 0, 0, 7.0);
  int16_t code = 0, n = 0, rate = 0;
  double k[5] = {}, c[5] = {}, ref = -1.0;
  // The 0 before the outputs selects the model values in unit 25; the frame element test passes 1
  // and gets the current values from unit 33. Starting ref at -1 shows that the 7.0 really comes
  // from field 51.
  core::LoadMultiShearSpringSet(state, M, 1, 0, 0, 0, code, n, k, c, rate, ref);
  EXPECT_EQ(code, 2003);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(k[2], 300.0);
  EXPECT_EQ(c[1], 20.0);
  EXPECT_EQ(rate, 1);
  EXPECT_EQ(ref, 7.0);

  // Element 2 as a Kelvin pair (code 1005): spring and dashpot become two Maxwell terms.
  Short(M, 21, 2, 0, 0, 1005);
  Short(M, 22, 2, 0, 0, 2);
  Real(25, M, 41, 2, 0, 0, 50.0);
  Real(25, M, 42, 2, 0, 0, 4.0);
  // Each half of the pair gets 1e10 for the partner it lacks, so the spring sits in series with an
  // almost rigid dashpot and the dashpot with an almost rigid spring. The variables still hold the
  // results of element 1, so ref = 0 also shows that the old 7.0 is overwritten.
  core::LoadMultiShearSpringSet(state, M, 2, 0, 0, 0, code, n, k, c, rate, ref);
  EXPECT_EQ(k[0], 50.0);
  EXPECT_EQ(c[0], 1e10);
  EXPECT_EQ(k[1], 1e10);
  EXPECT_EQ(c[1], 4.0);
  EXPECT_EQ(ref, 0.0);

  // The rational and power laws give the coefficient at the rate x = field 42.
  Short(M, 21, 2, 0, 0, 1115);
  const double P[7] = {2.0, 3.0, 2.0, 1.0, 1.0, 1.0, 0.5};
  for (int i = 0; i < 7; ++i) Real(25, M, 43 + i, 2, 0, 0, P[i]);
  // Field 42 still holds the 4.0 written for the Kelvin pair, which makes x = 4. The rational law
  // then gives 50 / 5 + 0.125 = 10.125.
  core::LoadMultiShearSpringSet(state, M, 2, 0, 0, 0, code, n, k, c, rate, ref);
  EXPECT_DOUBLE_EQ(c[0], (2.0 + 3.0 * 16.0) / (1.0 + 4.0) + 0.5 / 4.0);
  Short(M, 21, 2, 0, 0, 1125);
  core::LoadMultiShearSpringSet(state, M, 2, 0, 0, 0, code, n, k, c, rate, ref);
  // The law is a force, 2 x^(3 + 2 ln x); the - 1 in the exponent divides it by x = 4 to make it a
  // coefficient.
  EXPECT_DOUBLE_EQ(c[0], 2.0 * std::pow(4.0, 3.0 + 2.0 * std::log(4.0) - 1.0));
}

TEST_F(StoreFixture, SpringSetCurrentValuesAndFrameFields) {
  // Frame element: the current stiffness and coefficients lie 40 fields further on.
  const int F = core::TABLE_FREL;
  Short(F, 21, 1, 1, 2, 1135);
  Short(F, 22, 1, 1, 2, 1);
  Short(F, 26, 1, 1, 2, 1);
  Real(33, F, 96, 1, 1, 2, 123.0);
  Real(33, F, 91, 1, 1, 2, 4.5);
  Real(33, F, 21, 1, 1, 2, 0.25);
  int16_t code = 0, n = 0, rate = 0;
  double k[5] = {}, c[5] = {}, ref = 0.0;
  core::LoadMultiShearSpringSet(state, F, 1, 1, 2, 1, code, n, k, c, rate, ref);
  EXPECT_EQ(k[0], 123.0);
  EXPECT_EQ(c[0], 4.5);
  EXPECT_EQ(ref, 0.25);

  // Another code: the outputs stay, the reference value is cleared.
  Short(F, 21, 1, 1, 2, 3001);
  // The 9.0 and 7 are markers that must survive the call, while ref still holds 0.25 from the call
  // before and must be cleared.
  k[0] = 9.0;
  n = 7;
  core::LoadMultiShearSpringSet(state, F, 1, 1, 2, 1, code, n, k, c, rate, ref);
  EXPECT_EQ(code, 3001);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(k[0], 9.0);
  EXPECT_EQ(ref, 0.0);
}

TEST_F(StoreFixture, TooManySpringsOrPointsAreInputErrors) {
  const int M = core::TABLE_MUSS;
  // clang-format off
  struct Case { int code, springs, points; bool error; };
  // The cases sit on both sides of each limit: five springs fit the k[5] and c[5] arrays, code
  // 1005 accepts 1 to 9 points, 1025 accepts 4 but not 5, and 1115 accepts 1 but not 2. Code 3001
  // is not held to these limits, so 9 and 9 pass.
  const Case cases[] = {
      {2001, 5, 0, false}, {2001, 6, 0, true},  {2001, -1, 0, true}, {1035, 6, 0, true},
      {1005, 1, 9, false}, {1005, 1, 10, true}, {1005, 1, 0, true},  {1115, 1, 1, false},
      {1115, 1, 2, true},  {1025, 1, 4, false}, {1025, 1, 5, true},  {3001, 9, 9, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The same element is reused, so all three fields are rewritten for each case; otherwise a
    // count from the previous case would decide the result.
    Short(M, 21, 1, 0, 0, c.code);
    Short(M, 22, 1, 0, 0, c.springs);
    Short(M, 23, 1, 0, 0, c.points);
    EXPECT_EQ(!core::MultiShearInputError(state, M, 1, 0, 0).empty(), c.error) << c.code << " " << c.springs;
  }
  // At run time such an element ends the run instead of overrunning the arrays.
  Short(M, 21, 1, 0, 0, 2001);
  Short(M, 22, 1, 0, 0, 6);
  int16_t code = 0, n = 0, rate = 0;
  double k[5], c[5], ref;
  EXPECT_THROW(core::LoadMultiShearSpringSet(state, M, 1, 0, 0, 0, code, n, k, c, rate, ref), core::FatalError);
  Short(M, 21, 1, 0, 0, 1015);
  Short(M, 23, 1, 0, 0, 2);
  core::MultiShearRule rule;
  EXPECT_THROW(core::LoadMultiShearRule(state, M, 1, 0, 0, 1015, rule), core::FatalError);
}

TEST(MultiShearViscous, MaxwellTermsSumAndRatio) {
  const double k[2] = {100.0, 1e10}, c[2] = {1e10, 4.0};
  double kd[2], cd[2], sum, ratio, factor;
  const double h = 0.01;
  // With D = h k + 2 c, a term has kd = h c k / D and cd = 2 h c / D. Here kd is about 0.5 and 4,
  // so the sum is about 4.5 and the ratio about 2 * 4.5 / 0.01 / 8 = 112.5.
  core::MultiShearViscousTerms(1005, 2, h, k, c, 1, 8.0, kd, cd, sum, ratio, factor);
  // Term 1 is nearly the spring times h/2, term 2 nearly the dashpot.
  EXPECT_DOUBLE_EQ(kd[0], h * 1e10 * 100.0 / (h * 100.0 + 2e10));
  EXPECT_DOUBLE_EQ(cd[1], 2 * h * 4.0 / (h * 1e10 + 8.0));
  EXPECT_DOUBLE_EQ(sum, kd[0] + kd[1]);
  EXPECT_DOUBLE_EQ(ratio, 2.0 * sum / h / 8.0);
  EXPECT_DOUBLE_EQ(factor, 0.25);

  struct Case {
    int code, rate;
    double h, ref;
    bool ratioSet;
  };
  // The first four cases each break one condition for the ratio: the rate flag is off, the step is
  // zero, the reference value is zero, or the step is negative. The last meets them all under
  // another code.
  const Case cases[] = {
      {1005, 0, 0.01, 8.0, false},
      {1005, 1, 0.0, 8.0, false},
      {1005, 1, 0.01, 0.0, false},
      {1005, 1, -0.01, 8.0, false},
      {2000, 1, 0.01, 8.0, true},
  };
  for (const Case& cs : cases) {
    core::MultiShearViscousTerms(cs.code, 2, cs.h, k, c, cs.rate, cs.ref, kd, cd, sum, ratio, factor);
    EXPECT_EQ(ratio != 0.0, cs.ratioSet) << cs.rate << " " << cs.h << " " << cs.ref;
    EXPECT_EQ(factor != 0.0, cs.ratioSet);
  }
  // Another code: nothing is formed.
  kd[0] = 5.0;
  // The 5.0 must survive: for a code it does not handle, the kernel clears the sum and ratio but
  // leaves the term arrays as they were, so a caller must not read them as fresh results.
  core::MultiShearViscousTerms(3001, 2, h, k, c, 1, 8.0, kd, cd, sum, ratio, factor);
  EXPECT_EQ(sum, 0.0);
  EXPECT_EQ(ratio, 0.0);
  EXPECT_EQ(kd[0], 5.0);
  // No step and no dashpot: a zero term, not 0/0.
  const double k0[1] = {100.0}, c0[1] = {0.0};
  // With h = 0 and c = 0 the denominator h k + 2 c is zero as well, so the kernel has to set the
  // term to zero without dividing.
  core::MultiShearViscousTerms(2000, 1, 0.0, k0, c0, 0, 0.0, kd, cd, sum, ratio, factor);
  EXPECT_EQ(kd[0], 0.0);
  EXPECT_EQ(cd[0], 0.0);
}

TEST(MultiShearForce, TermsOfTheSprings) {
  const double kd[2] = {2.0, 3.0}, cd[2] = {0.5, 0.25}, F[2] = {4.0, 8.0};
  double out[2], total;
  const double h = 0.1, ratio = 1.0, factor = 0.5, sumF = 12.0, p = 0.2;
  core::MultiShearForceTerms(2000, 2, h, kd, cd, ratio, factor, F, sumF, p, out, total);
  // The brackets are 14.4 and 20.6, and the divisor is 1 + ratio = 2, so the total is 17.5.
  const double t = ((0.5 * 4 + 0.2 * 2 + 12 * 0.5 * 2) + (0.25 * 8 + 0.2 * 3 + 12 * 0.5 * 3)) / 2.0;
  EXPECT_DOUBLE_EQ(total, t);
  // H = 175 - 12 = 163. The spring forces add up to the total only when ratio = factor * (kd[0] +
  // kd[1]) / h, which would be 25 here; the ratio of 1 is a free input, so no such sum is checked.
  const double H = t / h - sumF;
  EXPECT_DOUBLE_EQ(out[0], 0.5 * 4 + 0.2 * 2 - H * 0.5 * 2);
  EXPECT_DOUBLE_EQ(out[1], 0.25 * 8 + 0.2 * 3 - H * 0.5 * 3);
  core::MultiShearForceTerms(95, 2, h, kd, cd, ratio, factor, F, sumF, p, out, total);
  EXPECT_EQ(total, 0.0);
}

// Group A table: K(0) = 100 up to X1 = 0.01 (F1 = 1), then 10 up to X2 = 0.05 (F2 = 1.4), then 1.
struct GroupA {
  // K[i] applies from X[i] onwards, so two points need three stiffnesses and the last segment has
  // no end.
  double K[3] = {100.0, 10.0, 1.0};
  double X[3] = {0.0, 0.01, 0.05};
  double F[3] = {0.0, 1.0, 1.4};
};

TEST(MultiShearSkeleton, GroupAFollowsTheSkeletonBothWays) {
  GroupA t;
  double a = 100.0, x = 0.0, kt = 100.0, Q = 0.0;
  int16_t b = 1, changed = 9;
  // clang-format off
  struct Step { double dF; double x, Q, kt; int b, changed; };
  // Variant 0: a nonlinear elastic skeleton, symmetric about the origin.
  const Step steps[] = {
      {0.5, 0.005, 0.5, 100.0, 1, 0},    // first line
      {1.0, 0.015, 1.05, 10.0, 2, 1},    // second segment
      {3.9, 0.405, 1.755, 1.0, 3, 1},   // past the last point
      {-0.41, -0.005, -0.5, 100.0, 1, 1},  // back through the origin: sign and branch change
      {-2.0, -0.025, -1.15, 10.0, 2, 1},
  };
  // clang-format on
  for (const Step& s : steps) {
    // The position moves by dF divided by the tangent left by the previous step, and the force is
    // then read from the skeleton at the new position. In the third step 3.9 / 10 moves x by 0.39
    // to 0.405, yet Q only rises to 1.4 + 0.355 = 1.755. So dF is a trial increment and not the
    // change in Q.
    core::BuildMultiShearSkeleton(2, t.K, t.X, t.F, 0, 0.0, 0, 0.0, 0, 0.0, a, b, x, s.dF, kt, Q, changed);
    EXPECT_NEAR(x, s.x, 1e-12) << s.dF;
    EXPECT_NEAR(Q, s.Q, 1e-12) << s.dF;
    EXPECT_NEAR(kt, s.kt, 1e-12) << s.dF;
    EXPECT_EQ(b, s.b) << s.dF;
    EXPECT_EQ(changed, s.changed) << s.dF;
  }
}

TEST(MultiShearSkeleton, GroupAUnloadsToTheCentreOnTheSecantInVariants1To3) {
  GroupA t;
  for (int variant = 1; variant <= 3; ++variant) {
    double a = 100.0, x = 0.015, kt = 10.0, Q = 1.05;
    int16_t b = 2, changed = 0;
    // The increment moves x by -0.1 / 10 to 0.005, inside the first segment. The force stays at
    // 1.05, so the line to the origin has the slope 1.05 / 0.005 = 210, which replaces the first
    // stiffness in a and must be carried into the next calls.
    core::BuildMultiShearSkeleton(2, t.K, t.X, t.F, variant, 0.0, 0, 0.0, 0, 0.0, a, b, x, -0.1, kt, Q, changed);
    EXPECT_NEAR(x, 0.005, 1e-12);
    EXPECT_EQ(b, 1);
    EXPECT_NEAR(Q, 1.05, 1e-12) << variant;  // the force is kept on entry
    EXPECT_NEAR(kt, 1.05 / 0.005, 1e-9);
    EXPECT_NEAR(a, kt, 1e-12);
    // On through the centre the secant line holds; the steeper first line now meets the
    // second segment at (1 - 10 * 0.01) / (210 - 10) = 0.0045.
    core::BuildMultiShearSkeleton(2, t.K, t.X, t.F, variant, 0.0, 0, 0.0, 0, 0.0, a, b, x, -0.009 * 210, kt, Q,
                                  changed);
    EXPECT_NEAR(x, -0.004, 1e-12);
    EXPECT_NEAR(Q, -0.84, 1e-12);
    EXPECT_EQ(changed, 1);
    // The position -0.005 lies beyond the new corner at 0.0045 though still inside the old one at
    // 0.01, so the branch becomes 2. The force of 0.945 + 0.005 = 0.95 lies on the second segment
    // extended backwards.
    core::BuildMultiShearSkeleton(2, t.K, t.X, t.F, variant, 0.0, 0, 0.0, 0, 0.0, a, b, x, -0.001 * 210, kt, Q,
                                  changed);
    EXPECT_NEAR(x, -0.005, 1e-12);
    EXPECT_EQ(b, 2);
    EXPECT_NEAR(Q, -(0.0045 * 210 + 0.0005 * 10), 1e-12);
  }
}

TEST(MultiShearSkeleton, GroupAVariantsLeaveTheSecondSegmentEarly) {
  // Unloading on the second segment from 0.03 to 0.02: variants 2 and 3 (with a large enough
  // offset) see the next point inside the first segment and return to the centre line.
  GroupA t;
  struct Case {
    int variant;
    double offset;
    double Q, kt;
    int b;
  };
  // A case that stays on the second segment gets 1 + 10 * 0.01 = 1.1 at x = 0.02. One that leaves
  // early keeps the entry force 1.2 and takes the secant 1.2 / 0.02 = 60. For variant 3 the offset
  // decides: 0.02 - 0.015 is below the corner 0.01, whereas 0.02 - 0 is not. The unknown variant 7
  // still moves x but returns zero force.
  const Case cases[] = {
      {1, 0.0, 1.1, 10.0, 2},
      {2, 0.0, 1.2, 60.0, 1},
      {3, 0.015, 1.2, 60.0, 1},
      {3, 0.0, 1.1, 10.0, 2},
      {0, 0.0, 1.1, 10.0, 2},
      {7, 0.0, 0.0, 10.0, 2},
  };
  for (const Case& c : cases) {
    double a = 100.0, x = 0.03, kt = 10.0, Q = 1.2;
    int16_t b = 2, changed = 0;
    core::BuildMultiShearSkeleton(2, t.K, t.X, t.F, c.variant, c.offset, 0, 0.0, 0, 0.0, a, b, x, -0.1, kt, Q,
                                  changed);
    EXPECT_NEAR(x, 0.02, 1e-12);
    EXPECT_NEAR(Q, c.Q, 1e-12) << c.variant << " " << c.offset;
    EXPECT_NEAR(kt, c.kt, 1e-9) << c.variant << " " << c.offset;
    EXPECT_EQ(b, c.b) << c.variant << " " << c.offset;
  }
}

TEST(MultiShearSkeleton, GroupAKeepsForceWhenNothingMoves) {
  GroupA t;
  double a = 100.0, x = 0.015, kt = 10.0, Q = 1.05;
  int16_t b = 2, changed = 1;
  // A zero increment must leave position, force, tangent and branch alone, but the change flag of
  // the previous step is still reset.
  core::BuildMultiShearSkeleton(2, t.K, t.X, t.F, 0, 0.0, 0, 0.0, 0, 0.0, a, b, x, 0.0, kt, Q, changed);
  EXPECT_EQ(Q, 1.05);
  EXPECT_EQ(kt, 10.0);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(x, 0.015);
  EXPECT_EQ(changed, 0);
}

TEST(MultiShearSkeleton, GroupAFactorAndTangentFloors) {
  GroupA t;
  // Every run starts afresh at the origin and moves by 2.0 / 100 to x = 0.02, on the second
  // segment with slope 10, so two runs differ only in the factor and its switch.
  auto run = [&](int factorSwitch, double s, double& kt) {
    double a = 100.0, x = 0.0, Q = 0.0;
    kt = 100.0;
    int16_t b = 1, changed = 0;
    core::BuildMultiShearSkeleton(2, t.K, t.X, t.F, 0, 0.0, 0, 0.0, factorSwitch, s, a, b, x, 2.0, kt, Q, changed);
    return Q;
  };
  double kt0, kt1;
  // A factor of 0 acts like 1e-5, which shows its lower bound. The tangent has a separate floor of
  // 0.001.
  EXPECT_EQ(run(1, 0.0, kt0), run(1, 0.00001, kt1));
  EXPECT_EQ(kt0, 0.001);  // 10 * 1e-5 falls below the floor
  // Factor switch 0 ignores the factor.
  EXPECT_EQ(run(0, 0.5, kt0), run(1, 1.0, kt1));
}

TEST(MultiShearSkeleton, GroupBRationalLaw) {
  // One point at 0.02 with the law 100u / (1 + u), offset F0 = 0.5.
  double K[2] = {}, X[2] = {0.0, 0.02};
  double P[5][6] = {};
  const double law1 = 0.02 * 100.0 / 1.02;
  K[0] = law1 / 0.02;
  // Row 0 has the same form as row 1, but its zero fifth entry removes u from the denominator and
  // leaves the straight line K[0] u. K[0] is about 98.04, chosen so that the line meets the law at
  // 0.02.
  const double row0[6] = {K[0], 0, 1, 1, 0, 1}, row1[6] = {100, 0, 1, 1, 1, 1};
  for (int i = 0; i < 6; ++i) {
    P[0][i] = row0[i];
    P[1][i] = row1[i];
  }
  const double F0 = 0.5;
  double x = 0.0, Q = 0.0, kt = 1.0;
  int16_t b = 1, changed = 0;
  // The zero increment only fetches the tangent, so that the later calls can ask for a
  // displacement as dx * kt. The offset F0 is built up linearly over the first segment, which adds
  // 0.5 / 0.02 = 25 to the slope.
  core::FindSkeletonBranch(1, K, X, P, F0, b, x, 0.0, Q, kt, changed);  // at the origin
  EXPECT_EQ(Q, 0.0);
  EXPECT_DOUBLE_EQ(kt, F0 / 0.02 + K[0]);
  core::FindSkeletonBranch(1, K, X, P, F0, b, x, 0.01 * kt, Q, kt, changed);
  EXPECT_NEAR(x, 0.01, 1e-15);
  EXPECT_NEAR(Q, 0.01 * 25.0 + 0.01 * K[0], 1e-12);
  EXPECT_EQ(changed, 0);
  // This step crosses the origin from 0.01 to -0.05. Beyond 0.02 the offset is constant, so it
  // adds 0.5 to the force but nothing to the tangent, which is the derivative 100 / (1 + u)^2
  // alone.
  core::FindSkeletonBranch(1, K, X, P, F0, b, x, -0.06 * kt, Q, kt, changed);
  EXPECT_NEAR(x, -0.05, 1e-12);
  EXPECT_EQ(b, 2);
  EXPECT_NEAR(Q, -(0.5 + 5.0 / 1.05), 1e-12);
  EXPECT_NEAR(kt, 100.0 / (1.05 * 1.05), 1e-9);
  EXPECT_EQ(changed, 1);
}

TEST(MultiShearSkeleton, GroupCPowerLaw) {
  // The law is A u^(B + C ln u); B = 1 and C = 0 in row 0 reduce it to a straight line through the
  // origin.
  double A[2] = {}, X[2] = {0.0, 0.02}, B[2] = {1.0, 0.5}, C[2] = {0.0, 0.1};
  A[1] = 200.0;
  const auto law = [&](double u) { return 200.0 * std::pow(u, 0.5 + 0.1 * std::log(u)); };
  A[0] = law(0.02) / 0.02;
  double x = 0.0, Q = 0.0, kt = 1.0;
  int16_t b = 1, changed = 0;
  // ln u has no value at u = 0, so the origin must give zero force and the slope A[0] without
  // evaluating the logarithm.
  core::FindSkeletonBranchSigned(1, A, X, B, C, b, x, 0.0, Q, kt, changed);
  EXPECT_EQ(Q, 0.0);
  EXPECT_EQ(kt, A[0]);
  core::FindSkeletonBranchSigned(1, A, X, B, C, b, x, 0.01 * kt, Q, kt, changed);
  EXPECT_NEAR(Q, A[0] * 0.01, 1e-12);
  EXPECT_NEAR(kt, A[0], 1e-9);
  core::FindSkeletonBranchSigned(1, A, X, B, C, b, x, 0.04 * kt, Q, kt, changed);
  EXPECT_NEAR(x, 0.05, 1e-12);
  EXPECT_NEAR(Q, law(0.05), 1e-12);
  // The tangent is compared with a central difference of the law, hence the wider tolerance.
  EXPECT_NEAR(kt, (law(0.05 + 1e-7) - law(0.05 - 1e-7)) / 2e-7, 1e-5);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(changed, 1);
}

TEST_F(StoreFixture, RuleTablesFromTheStore) {
  const int M = core::TABLE_MUSS;
  Short(M, 23, 1, 0, 0, 2);
  Short(M, 29, 1, 0, 0, 1);
  Short(M, 30, 1, 0, 0, 3);
  // Stiffnesses and positions alternate from field 42: K[0], X[1], K[1], X[2], K[2]. The forces
  // are not stored but summed up by the loader, F[2] = 100 * 0.01 + 10 * 0.04 = 1.4.
  const double v[5] = {100.0, 0.01, 10.0, 0.05, 1.0};
  for (int i = 0; i < 5; ++i) Real(25, M, 42 + i, 1, 0, 0, v[i]);
  Real(25, M, 58, 1, 0, 0, 1.5);
  Real(25, M, 59, 1, 0, 0, 0.002);
  // Field 59 of unit 33 is a state value, distinct from the offset in field 59 of unit 25; mixing
  // up the units would swap 3.0 and 0.002.
  Real(33, M, 59, 1, 0, 0, 3.0);
  Real(33, M, 29, 1, 0, 0, 4.0);
  core::MultiShearRule rule;
  core::LoadMultiShearRule(state, M, 1, 0, 0, 1005, rule);
  EXPECT_EQ(rule.n, 2);
  EXPECT_EQ(rule.K[0], 100.0);
  EXPECT_EQ(rule.X[2], 0.05);
  EXPECT_EQ(rule.K[2], 1.0);
  EXPECT_NEAR(rule.F[2], 1.4, 1e-12);
  EXPECT_EQ(rule.limitFactor, 1.5);
  EXPECT_EQ(rule.variant, 3);
  EXPECT_EQ(rule.offset, 0.002);
  EXPECT_EQ(rule.state[1], 3.0);
  EXPECT_EQ(rule.stateValue, 4.0);

  // Group C reads quadruples (X, A, B, C) from field 42 and derives row 0.
  Short(M, 23, 1, 0, 0, 1);
  const double w[4] = {0.02, 200.0, 0.5, 0.1};
  for (int i = 0; i < 4; ++i) Real(25, M, 42 + i, 1, 0, 0, w[i]);
  core::LoadMultiShearRule(state, M, 1, 0, 0, 1125, rule);
  // F[1] is about 130.7, and K[0] is the secant from the origin to that point, so the straight
  // first row joins the power law without a jump.
  const double F1 = 200.0 * std::pow(0.02, 0.5 + 0.1 * std::log(0.02));
  EXPECT_DOUBLE_EQ(rule.F[1], F1);
  EXPECT_DOUBLE_EQ(rule.K[0], F1 / 0.02);
  EXPECT_EQ(rule.B[0], 1.0);
  EXPECT_EQ(rule.C[1], 0.1);
}

}  // namespace
