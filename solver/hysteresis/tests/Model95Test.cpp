#include "hysteresis/Model95.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SpringTestSupport.h"
#include "solvercore/elementhistoryfile.h"

namespace {

using hysttest::Ramp;
using hysttest::SpringElement;
using hysttest::SpringRun;

constexpr double kE0 = 100.0;

hyst::Model95Parameters Steel() {
  hyst::Model95Parameters p;
  p.b = 0.02;
  p.q0 = 10.0;
  p.R0 = 20.0;
  p.A1 = 18.5;
  p.A2 = 0.15;
  p.rho = 0.5;
  return p;
}

SpringElement MakeElement(SpringRun& run, const hyst::Model95Parameters& p, std::int16_t code = 95) {
  const double values[] = {p.b, p.q0, p.q1, p.q2, p.R0, p.A1, p.A2, p.rho};
  for (int i = 0; i < 8; ++i) run.parameters.reals[42 + i] = values[i];
  return SpringElement(run, hyst::RunModel95, code, kE0);
}

TEST(Model95BranchForce, StartsElasticAndEndsOnTheAsymptote) {
  const double E1 = 2.0, xr = 0.1, Fr = 3.0, xStar = 0.3;
  const double R0 = 5.0, A1 = 4.0, A2 = 0.5, xi = 0.5;
  const double R = R0 - A1 * xi / (A2 + xi);
  double k = 0.0;
  // At the origin: the origin force and the initial stiffness.
  EXPECT_EQ(hyst::Model95BranchForce(xr, xStar, xr, Fr, R0, A1, A2, xi, kE0, E1, k), Fr);
  EXPECT_EQ(k, kE0);
  // At the asymptote point the curve lies (E0 - E1) d* (1 - 2^(-1/R)) below the elastic line.
  const double dStar = xStar - xr;
  const double F = hyst::Model95BranchForce(xStar, xStar, xr, Fr, R0, A1, A2, xi, kE0, E1, k);
  EXPECT_NEAR(F, Fr + E1 * dStar + (kE0 - E1) * dStar / std::pow(2.0, 1.0 / R), 1e-12);
  // Far along it the force follows the post-yield line F* + E1 (x - x*), with slope E1; the
  // stored tangent tends to 0 there, not to E1.
  const double FStar = Fr + kE0 * dStar;
  for (double x : {xr + 50.0 * dStar, xr - 50.0 * dStar}) {
    const double sign = x > xr ? 1.0 : -1.0;
    const double Fx = hyst::Model95BranchForce(x, xStar, xr, Fr, R0, A1, A2, xi, kE0, E1, k);
    const double Fx2 = hyst::Model95BranchForce(x + sign * 1e-3, xStar, xr, Fr, R0, A1, A2, xi, kE0, E1, k);
    const double asymptote = sign > 0 ? FStar + E1 * (x - xStar) : Fr - (FStar - Fr) + E1 * (x - (2 * xr - xStar));
    EXPECT_NEAR(Fx, asymptote, 1e-3 * std::fabs(asymptote));
    EXPECT_NEAR((Fx2 - Fx) / (sign * 1e-3), E1, 0.01);
    EXPECT_LT(k, 0.01 * E1 + 1e-9);
  }
  // Degenerate branches stay finite: an asymptote point on the origin, and E0 = E1.
  EXPECT_NEAR(hyst::Model95BranchForce(0.5, xr, xr, Fr, R0, A1, A2, xi, kE0, E1, k), Fr + E1 * 0.4, 1e-12);
  EXPECT_EQ(k, 0.0);
  EXPECT_NEAR(hyst::Model95BranchForce(0.5, 0.0 / 0.0, xr, Fr, R0, A1, A2, xi, kE0, kE0, k), Fr + kE0 * 0.4, 1e-12);
  EXPECT_EQ(k, kE0);
  EXPECT_TRUE(std::isfinite(hyst::Model95BranchForce(0.5, xStar, xr, Fr, R0, A1, 0.0, 0.0, kE0, E1, k)));
}

TEST(Model95SetUp, AsymptoteFromTheAnchorAndTheBound) {
  hyst::HysteresisState st;
  hyst::ClearHysteresisState(st);
  hyst::Model95Parameters p = Steel();
  // Constant bound: the asymptote passes through the crossing of the anchor's elastic line with
  // F = q0 (rising) or F = -q0 (falling).
  st.R(114) = 0.0;
  st.R(113) = 0.0;
  st.R(112) = 0.5;
  st.R(111) = 15.0;
  hyst::Model95Branch up = hyst::Model95SetUpBranch(1, 0.0, 0.0, kE0, p, st);
  EXPECT_DOUBLE_EQ(up.xb, 0.1);
  EXPECT_DOUBLE_EQ(up.Fb, 10.0);
  EXPECT_DOUBLE_EQ(up.xStar, 0.1);
  hyst::Model95Branch down = hyst::Model95SetUpBranch(-1, 0.5, 15.0, kE0, p, st);
  EXPECT_DOUBLE_EQ(down.Fb, -10.0);
  EXPECT_DOUBLE_EQ(down.xb, 0.5 - 25.0 / kE0);

  // A bound that grows and bends: (xb, Fb) lies on it, at the crossing nearest the linear one.
  p.q1 = 5.0;
  p.q2 = -2.0;
  for (double xA : {0.0, 0.05, -0.2}) {
    SCOPED_TRACE(xA);
    st.R(114) = xA;
    st.R(113) = kE0 * xA * 0.5;
    up = hyst::Model95SetUpBranch(1, xA, st.R(113), kE0, p, st);
    EXPECT_NEAR(up.Fb, p.q0 + p.q1 * up.xb + p.q2 * up.xb * up.xb, 1e-9);
    EXPECT_LT(std::fabs(up.xb - xA), 1.0);
  }
}

// A bound that bends up (q2 > 0) or down (q2 < 0): the elastic line from the anchor meets it first
// at the crossing nearest the linear one, on both sides; the other root of the quadratic lies far
// out (near 2 E0 / |q2| for a bound that bends up), where no branch may aim.
TEST(Model95SetUp, FirstCrossingOfABoundThatBendsEitherWay) {
  hyst::HysteresisState st;
  hyst::ClearHysteresisState(st);
  for (double q2 : {0.5, -0.5}) {
    hyst::Model95Parameters p = Steel();
    p.q1 = 3.0;
    p.q2 = q2;
    for (double xA : {0.0, 0.04, -0.03}) {
      SCOPED_TRACE(testing::Message() << "q2 " << q2 << ", anchor " << xA);
      const double FA = 0.6 * kE0 * xA;
      for (int direction : {1, -1}) {
        // The anchor of the side, and the side's bound F = +-(q0 + q1 |x| + q2 x^2).
        st.R(direction > 0 ? 114 : 112) = xA;
        st.R(direction > 0 ? 113 : 111) = FA;
        const double sign = direction;
        auto gap = [&](double x) {
          const double bound = sign * (p.q0 + p.q1 * std::fabs(x) + p.q2 * x * x);
          return FA + kE0 * (x - xA) - bound;
        };
        // Walk out from the anchor along the elastic line to the first sign change of the gap.
        double lo = xA, hi = xA;
        while (sign * gap(hi) < 0.0) hi += sign * 1e-3;
        for (int i = 0; i < 200; ++i) {
          const double mid = 0.5 * (lo + hi);
          (sign * gap(mid) < 0.0 ? lo : hi) = mid;
        }
        const hyst::Model95Branch b = hyst::Model95SetUpBranch(direction, xA, FA, kE0, p, st);
        EXPECT_NEAR(b.xb, 0.5 * (lo + hi), 1e-9) << "direction " << direction;
        EXPECT_NEAR(b.Fb, FA + kE0 * (b.xb - xA), 1e-7) << "direction " << direction;
      }
    }
  }
}

// The same bound seen by the element: loaded well past yield, its force stays near the bound it
// was given, whichever way the bound bends.
TEST(Model95, LoadingStaysNearABoundThatBendsUp) {
  for (double q2 : {0.5, -0.5}) {
    SCOPED_TRACE(q2);
    SpringRun run;
    hyst::Model95Parameters p = Steel();
    p.q2 = q2;
    SpringElement m = MakeElement(run, p);
    m.Path(Ramp(0.0, 0.5, 50));
    // The first branch aims at the post-yield line from the bound crossing near x = 0.1, F = 10:
    // at x = 0.5 the force lies below 10 + E1 (0.5 - 0.1) plus the bound's own small bend.
    EXPECT_GT(m.Force(), 9.0);
    EXPECT_LT(m.Force(), 11.5);
    m.Path(Ramp(0.5, -0.5, 100));
    EXPECT_LT(m.Force(), -9.0);
    EXPECT_GT(m.Force(), -12.5);
  }
}

TEST(Model95, MonotonicLoadingFollowsTheFirstBranch) {
  SpringRun run;
  hyst::Model95Parameters p = Steel();
  SpringElement m = MakeElement(run, p);
  const std::vector<double> forces = m.Path(Ramp(0.0, 0.5, 50));
  // From the origin (0, 0) with asymptote point q0 / E0 and no plastic excursion yet.
  for (int i : {4, 9, 19, 49}) {
    double k = 0.0;
    const double x = 0.5 * (i + 1) / 50.0;
    EXPECT_NEAR(forces[static_cast<size_t>(i)],
                hyst::Model95BranchForce(x, 0.1, 0.0, 0.0, p.R0, p.A1, p.A2, 0.0, kE0, p.b * kE0, k), 1e-12);
  }
  EXPECT_NEAR(m.Force(), 10.0 + 2.0 * 0.4, 1e-6);
  EXPECT_EQ(m.last.I(16), 1);
  EXPECT_EQ(m.last.I(15), 1);
}

TEST(Model95, CompleteAndIncompleteReversals) {
  SpringRun run;
  hyst::Model95Parameters p = Steel();
  SpringElement m = MakeElement(run, p);
  m.Path(Ramp(0.0, 0.5, 50));
  const double F1 = m.Force();
  // The first reversal goes beyond the falling anchor: complete, the anchor moves, depth 1.
  EXPECT_EQ(m.Step(0.49), 2);
  EXPECT_EQ(m.last.I(16), -1);
  EXPECT_EQ(m.last.I(22), 1);
  EXPECT_EQ(m.last.R(112), 0.5);
  EXPECT_EQ(m.last.R(111), F1);
  m.Path(Ramp(0.49, 0.45, 4));
  // A small reversal back up: less than half the way to the asymptote and short of the rising
  // anchor: incomplete. The anchor stays and the stack grows by one point.
  const double xAnchor = m.last.R(114), FAnchor = m.last.R(113);
  EXPECT_EQ(m.Step(0.46), 2);
  EXPECT_EQ(m.last.I(22), 2);
  EXPECT_EQ(m.last.R(114), xAnchor);
  EXPECT_EQ(m.last.R(113), FAnchor);
  // Point 2 holds the falling origin (0.5, F1) in records 7 and 8.
  run.history.Open(m.key());
  EXPECT_EQ(run.history.ReadValue(7), 0.5);
  EXPECT_EQ(run.history.ReadValue(8), F1);
  EXPECT_EQ(run.history.ReadValue(1), 0.0);  // point 1: the first rising origin
  run.history.Close();
}

TEST(Model95, OtherCodesChangeNothing) {
  for (std::int16_t code : {94, 96}) {
    SpringRun run;
    SpringElement m = MakeElement(run, Steel(), code);
    m.Step(0.2);
    EXPECT_EQ(m.last.I(16), 0);
    EXPECT_DOUBLE_EQ(m.last.R(45), kE0 * 0.2);
  }
}

}  // namespace

namespace {

TEST(Model95, BranchAboveAnOlderBranchContinuesOnIt) {
  SpringRun run;
  const hyst::Model95Parameters p = Steel();
  hyst::HysteresisState st;
  hyst::ClearHysteresisState(st);
  // On a rising branch from (0.2, 5) with two stack points; point 1 holds an older rising
  // origin (0, -20), whose branch lies lower at the end of the step.
  st.I(16) = 1;
  st.I(22) = 2;
  st.R(24) = 0.2;
  st.R(23) = 5.0;
  st.R(34) = 0.2;
  st.R(33) = 5.0;
  st.R(112) = 1.0;
  st.R(111) = 20.0;
  st.R(54) = 0.25;
  run.history.Open({10, 1, 3, 0});
  run.history.WriteValue(1, 0.0);
  run.history.WriteValue(2, -20.0);
  std::int16_t L = 0;
  double kNew = 0.0;
  const hyst::Model95Branch current = hyst::Model95SetUpBranch(1, 0.2, 5.0, kE0, p, st);
  const double FNew = hyst::Model95BranchForce(0.25, current.xStar, 0.2, 5.0, p.R0, p.A1, p.A2, current.xi, kE0,
                                               p.b * kE0, kNew);
  hyst::Model95Core(95, 1, L, 0.01, kE0, p, st, run.history);
  run.history.Close();
  const hyst::Model95Branch older = hyst::Model95SetUpBranch(1, 0.0, -20.0, kE0, p, st);
  double k = 0.0;
  const double FOld = hyst::Model95BranchForce(0.25, older.xStar, 0.0, -20.0, p.R0, p.A1, p.A2, older.xi, kE0,
                                               p.b * kE0, k);
  ASSERT_LT(FOld, FNew);
  EXPECT_EQ(L, 1);
  EXPECT_EQ(st.I(22), 0);
  EXPECT_EQ(st.R(34), 0.0);
  EXPECT_EQ(st.R(33), -20.0);
  EXPECT_DOUBLE_EQ(st.R(45), FOld);
  EXPECT_DOUBLE_EQ(st.R(21), k);
  EXPECT_EQ(st.R(24), 0.25);
}

}  // namespace

namespace {

// Branch force from its origin (xr, Fr) towards the asymptote point x*, with the exponent R
// already reduced by the plastic excursion.
double HandBranchForce(double x, double xr, double Fr, double xStar, double R, double E1) {
  const double d = x - xr;
  return Fr + E1 * d + (kE0 - E1) * d / std::pow(1.0 + std::pow(std::fabs(d / (xStar - xr)), R), 1.0 / R);
}

// The element's own curvature parameters reach the law: the first branch bends with R0, the
// branch after a reversal with R0 - A1 xi / (A2 + xi).
TEST(Model95, CurvatureParametersOfTheElementShapeBothBranches) {
  struct Case {
    double R0, A1, A2;
  };
  for (const Case& c : {Case{8.0, 4.0, 0.3}, Case{12.0, 6.0, 1.0}, Case{3.0, 1.0, 0.05}}) {
    SCOPED_TRACE(c.R0);
    SpringRun run;
    hyst::Model95Parameters p = Steel();
    p.R0 = c.R0;
    p.A1 = c.A1;
    p.A2 = c.A2;
    SpringElement m = MakeElement(run, p);
    const double E1 = 0.02 * kE0;
    // First branch from the origin: bound 10 reached at 0.1, asymptote point 0.1, no excursion.
    const std::vector<double> up = m.Path(Ramp(0.0, 0.5, 50));
    EXPECT_NEAR(up[11], HandBranchForce(0.12, 0.0, 0.0, 0.1, c.R0, E1), 1e-9);
    const double F1 = HandBranchForce(0.5, 0.0, 0.0, 0.1, c.R0, E1);
    EXPECT_NEAR(up[49], F1, 1e-9);
    // Falling branch from (0.5, F1): the elastic line F1 + E0 (x - 0.5) meets the bound -10 at
    // xb; the post-yield line through (xb, -10) crosses that elastic line at x* and the elastic
    // line through the origin at xp; xi = |xp - x*| = (F1 - 50) / -98.
    const double xb = (40.0 - F1) / kE0;
    const double xStar = ((-10.0 - F1) + kE0 * 0.5 - E1 * xb) / (kE0 - E1);
    const double xp = (-10.0 - E1 * xb) / (kE0 - E1);
    const double xi = std::fabs(xp - xStar);
    EXPECT_NEAR(xi, (50.0 - F1) / 98.0, 1e-12);
    const double R = c.R0 - c.A1 * xi / (c.A2 + xi);
    const std::vector<double> down = m.Path(Ramp(0.5, 0.3, 20));
    EXPECT_EQ(m.last.R(112), 0.5);
    EXPECT_NEAR(down[9], HandBranchForce(0.4, 0.5, F1, xStar, R, E1), 1e-9);
    EXPECT_NEAR(down[19], HandBranchForce(0.3, 0.5, F1, xStar, R, E1), 1e-9);
  }
}

}  // namespace
