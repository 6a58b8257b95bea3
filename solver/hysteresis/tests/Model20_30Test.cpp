/*
 * Checks the hyperbolic spring laws of codes 20 and 30, first through their bare functions and
 * then through deformation histories stepped on a SpringElement. Values worked out by hand pin
 * down the skeleton, the doubled branch and the fit of the reference displacement to a target
 * damping. The stepped tests compare the element's force, or the area of its loop, with those
 * laws. One element carries its state from step to step, so the ramps of a test must run in the
 * order given.
 */
#include "hysteresis/Model20_30.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SpringTestSupport.h"
#include "solvercore/elementhistoryfile.h"

namespace {

using hysttest::Ramp;
using hysttest::SpringElement;
using hysttest::SpringRun;

constexpr double kK0 = 100.0, kFm = 10.0;
constexpr double kPi = 3.141592653589793;

// Both codes run through the driver RunModel20. The damping limits matter to code 30, so the tests
// of code 20 leave them at 0.
SpringElement MakeElement(SpringRun& run, std::int16_t code, double hmin = 0.0, double hmax = 0.0) {
  run.parameters.reals[42] = kFm;
  run.parameters.reals[43] = hmin;
  run.parameters.reals[44] = hmax;
  return SpringElement(run, hyst::RunModel20, code, kK0);
}

// Damping of one full cycle between +xm and -xm, started from the skeleton.
double CycleDamping(SpringElement& m, double xm, int n) {
  m.Path(Ramp(m.Deformation(), xm, n));
  const double Fm = m.Force();
  double area = 0.0, xPrev = xm, FPrev = Fm;
  // Each leg spans twice the first ramp, so 2n steps keep the increment the same; with xm = 0.3
  // and n = 800 it is 0.000375.
  for (const auto& leg : {Ramp(xm, -xm, 2 * n), Ramp(-xm, xm, 2 * n)}) {
    for (double x : leg) {
      m.Step(x);
      area += 0.5 * (m.Force() + FPrev) * (x - xPrev);
      xPrev = x;
      FPrev = m.Force();
    }
  }
  EXPECT_NEAR(m.Force(), Fm, 1e-8);  // the loop closes
  // Equivalent viscous damping is the loop area over 4 pi times the secant strain energy Fm xm /
  // 2, hence the factor 2 pi. It holds only for a closed loop, which is checked first.
  return std::fabs(area) / (2.0 * kPi * Fm * xm);
}

TEST(Model20, SkeletonApproachesItsStrength) {
  double F = 0.0, k = 0.0;
  hyst::Model20Skeleton(kK0, kFm, kFm / kK0, F, k);
  // On the hyperbola K0 x / (1 + K0 |x| / Fm) the deformation 0.1 gives 10 / 2 = 5, and the slope
  // 100 / 2^2 = 25.
  EXPECT_DOUBLE_EQ(F, kFm / 2.0);
  EXPECT_DOUBLE_EQ(k, kK0 / 4.0);
  hyst::Model20Skeleton(kK0, kFm, -1e6, F, k);
  EXPECT_GT(F, -kFm);
  hyst::Model20Skeleton(kK0, kFm, 0.0, F, k);
  EXPECT_EQ(F, 0.0);
  EXPECT_DOUBLE_EQ(k, kK0);
}

TEST(Model20, BranchFromTheNegativeSkeletonMeetsTheMirrorPoint) {
  SpringRun run;
  SpringElement m = MakeElement(run, 20);
  m.Path(Ramp(0.0, -0.25, 25));
  const double x0 = m.Deformation(), F0 = m.Force();
  m.Path(Ramp(-0.25, 0.25, 50));
  EXPECT_NEAR(m.Force(), -F0, 1e-12);
  EXPECT_NEAR(m.Deformation(), -x0, 1e-15);
  // Masing: the branch is the skeleton doubled from the turning point.
  double F = 0.0, k = 0.0;
  hyst::Model20Branch(kK0, kFm, x0, F0, 0.0, F, k);
  double Fs = 0.0, ks = 0.0;
  hyst::Model20Skeleton(kK0, kFm, -x0 / 2.0, Fs, ks);
  // With x0 = -0.25 the skeleton at half the distance, 0.125, gives 12.5 / 2.25 = 5.556, so the
  // branch must have risen by 11.111 at zero deformation.
  EXPECT_NEAR(F - F0, 2.0 * Fs, 1e-12);
}

TEST(Model30, FitReachesTheTargetDamping) {
  const double xa = 0.2;
  // All four targets lie below 2/pi, about 0.637, the limit of what the hyperbola can give.
  for (double h : {0.01, 0.1, 0.3, 0.6}) {
    SCOPED_TRACE(h);
    const hyst::RootSearchResult r = hyst::Model30ReferenceDisplacementSearch(xa, h, 1e-5);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(hyst::Model30LoopDamping(xa, r.value), h, 1e-5);
  }
  // No damping: the loop degenerates into the secant line.
  const double lambda = hyst::Model30ReferenceDisplacement(xa, 0.0, 1e-5);
  EXPECT_TRUE(std::isinf(lambda));
  const double Kb = hyst::Model30BranchStiffness(xa, 5.0, lambda);
  // The secant of the peak (0.2, 5) is 5 / 0.2 = 25; an infinite reference displacement leaves the
  // branch straight at that stiffness.
  EXPECT_DOUBLE_EQ(Kb, 25.0);
  double F = 0.0, k = 0.0;
  hyst::Model30Branch(Kb, lambda, 0.2, 5.0, -0.1, F, k);
  EXPECT_DOUBLE_EQ(F, 5.0 - 25.0 * 0.3);
  EXPECT_DOUBLE_EQ(k, 25.0);
  // A damping the hyperbola cannot give (2/pi or more) ends at the cap.
  const hyst::RootSearchResult r = hyst::Model30ReferenceDisplacementSearch(xa, 0.7, 1e-5);
  EXPECT_FALSE(r.converged);
  EXPECT_TRUE(std::isfinite(r.value));
  // Target damping: hmax at zero secant stiffness, 0 at K0 (then hmin governs).
  EXPECT_DOUBLE_EQ(hyst::Model30DampingRatio(kK0, 0.25, 0.0), 0.25);
  EXPECT_DOUBLE_EQ(hyst::Model30DampingRatio(kK0, 0.25, kK0), 0.0);
}

TEST(Model30, LoopHasTheFittedDamping) {
  for (double h0 : {0.05, 0.2}) {
    SCOPED_TRACE(h0);
    SpringRun run;
    SpringElement m = MakeElement(run, 30, h0, h0);
    // With hmin equal to hmax the target is h0 at every amplitude, because the secant can only
    // lower the hmax part.
    EXPECT_NEAR(CycleDamping(m, 0.3, 800), h0, 2e-5);
  }
  // With hmin = 0 the damping follows hmax (1 - G/K0) of the amplitude.
  SpringRun run;
  SpringElement m = MakeElement(run, 30, 0.0, 0.3);
  const double xm = 0.3;
  const double h = CycleDamping(m, xm, 800);
  double Fm = 0.0, k = 0.0;
  hyst::Model20Skeleton(kK0, kFm, xm, Fm, k);
  // At 0.3 the skeleton force is 30 / 4 = 7.5 and the secant 25, so the target is 0.3 (1 - 0.25) =
  // 0.225.
  EXPECT_NEAR(h, 0.3 * (1.0 - Fm / xm / kK0), 2e-5);
}

TEST(Model30, CapReportedOncePerElement) {
  SpringRun run;
  SpringElement m = MakeElement(run, 30, 0.7, 0.7);
  // The path turns twice, at 0.2 and at -0.2, with a damping out of reach, yet the message may
  // appear only once.
  m.Path(Ramp(0.0, 0.2, 10));
  m.Path(Ramp(0.2, -0.2, 20));
  m.Path(Ramp(-0.2, 0.1, 10));
  EXPECT_TRUE(std::isfinite(m.Force()));
  const std::string text = run.console.str();
  const auto first = text.find("Model30ReferenceDisplacement");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.find("Model30ReferenceDisplacement", first + 1), std::string::npos);
  EXPECT_GT(run.searches.count(), 10);
}

TEST(Model20_30, EachCoreActsOnlyForItsCode) {
  SpringRun run;
  // The cores are called directly here, without the driver, so the test opens the history itself.
  run.history.Open({10, 1, 1, 0});
  hyst::HysteresisState s;
  hyst::ClearHysteresisState(s);
  s.R(54) = 0.1;
  s.R(45) = 10.0;
  const hyst::HysteresisState before = s;
  std::int16_t L = 0;
  hyst::Model20Core(30, 1, L, 0.01, kK0, kFm, s, run.history);
  hyst::Model30Core(20, 1, L, 0.01, kK0, kFm, 0.1, 0.1, s, run.history, nullptr, {});
  EXPECT_EQ(s.reals, before.reals);
  EXPECT_EQ(s.ints, before.ints);
  // Any other code does not reach the cores at all.
  SpringElement m = MakeElement(run, 25);
  m.Step(0.1);
  EXPECT_EQ(m.last.I(11), 0);
  run.history.Close();
}

}  // namespace
