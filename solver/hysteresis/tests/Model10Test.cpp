#include "hysteresis/Model10.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SpringTestSupport.h"
#include "solvercore/fileunits.h"

namespace {

using hysttest::Ramp;
using hysttest::SpringElement;
using hysttest::SpringRun;

constexpr double kK0 = 100.0, kFy = 10.0;

// x(F) of the skeleton, for checking the solver against the law itself.
double SkeletonX(double a, double e, double F) { return F / kK0 * (1.0 + a * std::pow(std::fabs(F / kFy), e - 1.0)); }

SpringElement MakeElement(SpringRun& run, double a, double p44, std::int16_t form = 0, std::int16_t code = 10) {
  run.parameters.shorts[22] = form;
  run.parameters.reals[42] = kFy;
  run.parameters.reals[43] = a;
  run.parameters.reals[44] = p44;
  return SpringElement(run, hyst::RunModel10, code, kK0);
}

TEST(Model10Solvers, SkeletonAndBranchSolveTheLaw) {
  struct Case {
    std::int16_t form;
    double a, p44, x;
  };
  const Case cases[] = {
      {0, 1.0, 2.0, 0.3},
      {0, 1.0, 2.0, -0.3},
      {1, 0.5, 1.5, 0.05},
      {0, 0.2, 3.0, 2.0},
      {0, 0.0, 2.0, 0.7},
      {0, 1.0, 2.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "form " << c.form << " a " << c.a << " x " << c.x);
    const double e = hyst::Model10Exponent(c.form, c.p44);
    double x = c.x, F = 0.0, k = 0.0;
    EXPECT_TRUE(hyst::Model10Bisection(c.form, 0, kK0, kFy, c.a, c.p44, x, F, k, 1e-10));
    EXPECT_NEAR(SkeletonX(c.a, e, F), c.x, 1e-10);
    EXPECT_NEAR(k, kK0 / (1.0 + e * c.a * std::pow(std::fabs(F / kFy), e - 1.0)), 1e-9);
    // Mode 1 is the inverse.
    double xBack = 0.0;
    hyst::Model10Bisection(c.form, 1, kK0, kFy, c.a, c.p44, xBack, F, k, 1e-10);
    EXPECT_NEAR(xBack, c.x, 1e-10);

    // The branch from a turning point is the skeleton doubled: from (-x, -F) it reaches (x, F).
    double xb = c.x, Fb = 0.0, kb = 0.0;
    EXPECT_TRUE(hyst::Model10Properties(c.form, 0, kK0, kFy, c.a, c.p44, -c.x, -F, xb, Fb, kb, 1e-10));
    EXPECT_NEAR(Fb, F, 1e-7);
  }
}

TEST(Model10Solvers, DegenerateInputsStop) {
  // A turning point at zero force starts from the bracket (0, 0).
  double x = 0.25, F = 0.0, k = 0.0;
  EXPECT_TRUE(hyst::Model10Properties(0, 0, kK0, kFy, 1.0, 2.0, 0.0, 0.0, x, F, k, 1e-10));
  double xc = 0.0;
  hyst::Model10Properties(0, 1, kK0, kFy, 1.0, 2.0, 0.0, 0.0, xc, F, k, 1e-10);
  EXPECT_NEAR(xc, 0.25, 1e-10);
  // The same at the turning point itself: the force is the turning-point force.
  x = 0.0;
  EXPECT_TRUE(hyst::Model10Properties(0, 0, kK0, kFy, 1.0, 2.0, 0.0, 0.0, x, F, k, 1e-10));
  EXPECT_EQ(F, 0.0);

  // A deformation so large that 1e-10 is below the spacing of doubles there: both solvers end
  // with a close estimate and say so.
  x = 3.7e12;
  EXPECT_FALSE(hyst::Model10Bisection(0, 0, kK0, kFy, 1.0, 2.0, x, F, k, 1e-10));
  EXPECT_NEAR(SkeletonX(1.0, 2.0, F) / 3.7e12, 1.0, 1e-12);
  x = 1e12;
  EXPECT_FALSE(hyst::Model10Properties(0, 0, kK0, kFy, 1.0, 2.0, 0.0, 0.0, x, F, k, 1e-10));
  EXPECT_TRUE(std::isfinite(F));
}

TEST(Model10, MasingLoopClosesWithTheClosedFormDamping) {
  SpringRun run;
  const double a = 1.0, e = 2.0;
  SpringElement m = MakeElement(run, a, e);
  const double xm = 0.4;
  const int n = 400;
  m.Path(Ramp(0.0, xm, n));
  const double Fm = m.Force();
  EXPECT_NEAR(SkeletonX(a, e, Fm), xm, 1e-10);

  // One full cycle; the area of the loop by the trapezoid rule.
  double area = 0.0, xPrev = xm, FPrev = Fm;
  for (const auto& leg : {Ramp(xm, -xm, 2 * n), Ramp(-xm, xm, 2 * n)}) {
    for (double x : leg) {
      m.Step(x);
      area += 0.5 * (m.Force() + FPrev) * (x - xPrev);
      xPrev = x;
      FPrev = m.Force();
    }
  }
  // Back at the turning point the loop closes on the skeleton force.
  EXPECT_NEAR(m.Force(), Fm, 1e-8);
  const double pi = 3.141592653589793;
  const double h = std::fabs(area) / (2.0 * pi * Fm * xm);
  const double closedForm = 2.0 / pi * (e - 1.0) / (e + 1.0) * (1.0 - (Fm / xm) / kK0);
  EXPECT_NEAR(h, closedForm, 1e-5);

  // Beyond it the loop is closed (two points popped) and the skeleton carries on.
  m.Step(1.2 * xm);
  EXPECT_EQ(m.Stored().I(16), 1);
  EXPECT_EQ(m.Stored().I(19), 0);
  double x = 1.2 * xm, F = 0.0, k = 0.0;
  hyst::Model10Bisection(0, 0, kK0, kFy, a, e, x, F, k, 1e-10);
  EXPECT_NEAR(m.Force(), F, 1e-9);
}

TEST(Model10, StackPointsAreVisibleInTheHistoryFile) {
  SpringRun run;
  SpringElement m = MakeElement(run, 1.0, 2.0);
  m.Path(Ramp(0.0, -0.3, 30));
  const double x0 = m.Deformation(), F0 = m.Force();
  EXPECT_EQ(m.Stored().I(16), -1);
  // The first reversal from the negative skeleton pushes (x0, F0, -x0, -F0) as point 1.
  EXPECT_EQ(m.Step(-0.29), 3);
  EXPECT_EQ(m.Stored().I(16), 10);
  EXPECT_EQ(m.Stored().I(19), 1);
  const std::string path = run.scratch.file("U101__3_.KX5");
  {
    core::FileUnits files;
    files.OpenDirect(70, path, 8, core::OpenStatus::kOld);
    EXPECT_EQ(files.ReadReal(70, 1), x0);
    EXPECT_EQ(files.ReadReal(70, 2), F0);
    EXPECT_EQ(files.ReadReal(70, 3), -x0);
    EXPECT_EQ(files.ReadReal(70, 4), -F0);
  }
  // The upward branch meets the positive skeleton exactly at the mirror point.
  m.Path(Ramp(-0.29, 0.3, 59));
  EXPECT_NEAR(m.Force(), -F0, 1e-8);
  // A reversal inside the loop pushes point 2 = (old lower end, new upper end).
  m.Path(Ramp(0.3, 0.1, 20));
  m.Step(0.15);
  EXPECT_EQ(m.Stored().I(19), 3);
  {
    core::FileUnits files;
    files.OpenDirect(70, path, 8, core::OpenStatus::kOld);
    EXPECT_EQ(files.ReadReal(70, 5), x0);            // point 2: lower end still the first turning point
    EXPECT_EQ(files.ReadReal(70, 7), 0.3);           // and the reversal at 0.3 as upper end
    EXPECT_NEAR(files.ReadReal(70, 9), 0.1, 1e-15);  // point 3: the reversal at 0.1
  }
}

TEST(Model10, InnerLoopClosesAndTheOuterBranchCarriesOn) {
  SpringRun run;
  SpringElement m = MakeElement(run, 1.0, 2.0);
  const double A = 0.4;
  m.Path(Ramp(0.0, A, 40));
  const double FA = m.Force();
  m.Path(Ramp(A, 0.0, 40));    // down from A
  m.Path(Ramp(0.0, 0.2, 20));  // up from 0 (inner loop)
  m.Path(Ramp(0.2, 0.01, 19));
  EXPECT_EQ(m.Stored().I(19), 3);
  // Passing the lower turning point 0 closes the inner loop: depth 3 - 2 = 1, and the force is
  // back on the branch down from A.
  const int level = m.Step(-0.1);
  EXPECT_EQ(m.Stored().I(19), 1);
  EXPECT_EQ(m.Stored().I(16), -10);
  EXPECT_EQ(level, 2);
  double x = -0.1, F = 0.0, k = 0.0;
  hyst::Model10Properties(0, 0, kK0, kFy, 1.0, 2.0, A, FA, x, F, k, 1e-10);
  EXPECT_NEAR(m.Force(), F, 1e-8);
  EXPECT_NEAR(m.last.R(21), k, 1e-6);
  EXPECT_NEAR(m.last.R(22), k / kK0, 1e-8);
}

TEST(Model10, LinearLawAndReversalLevels) {
  SpringRun run;
  SpringElement m = MakeElement(run, 0.0, 2.0);
  for (double x : {0.1, 0.3, -0.2, 0.05, -0.5, 0.4}) {
    const int level = m.Step(x);
    EXPECT_NEAR(m.Force(), kK0 * x, 1e-8);
    EXPECT_NEAR(m.last.R(21), kK0, 1e-12);
    EXPECT_NEAR(m.last.R(40), m.last.R(5) * m.last.R(22), 1e-12);
    if (x != 0.1 && x != 0.3) {
      EXPECT_GE(level, 3);
    }
  }
  // Every reversal is a level of 3 or more: one transition report line each.
  std::string text = run.console.str();
  int lines = 0;
  for (std::size_t p = text.find("**"); p != std::string::npos; p = text.find("**", p + 1)) ++lines;
  EXPECT_EQ(lines, 2 * 4);  // "**" opens and closes every line
}

TEST(Model10, OtherCodesAndAnalysisKinds) {
  // Code 11 reaches the driver but the core changes nothing.
  {
    SpringRun run;
    SpringElement m = MakeElement(run, 1.0, 2.0, 0, 11);
    m.Step(0.2);
    EXPECT_EQ(m.last.I(16), 0);
    EXPECT_EQ(m.last.I(15), 0);
    EXPECT_DOUBLE_EQ(m.last.R(45), kK0 * 0.2);  // the trial force
    EXPECT_EQ(m.last.I(11), 1);                 // direction words still written
  }
  // Analysis kinds 1 and 2 leave the state alone and open no file.
  {
    SpringRun run;
    run.context.options.analysisKind = 1;
    SpringElement m = MakeElement(run, 1.0, 2.0);
    m.Step(0.2);
    EXPECT_EQ(m.last.I(11), 0);
    EXPECT_EQ(m.last.I(16), 0);
    EXPECT_TRUE(testsupport::ReadBytes(run.scratch.file("U101__3_.KX5")).empty());
  }
}

}  // namespace

namespace {

TEST(Model10, ContextWithoutHistoryFileIsFatal) {
  SpringRun run;
  run.context.history = nullptr;
  hyst::HysteresisState s;
  hyst::ClearHysteresisState(s);
  s.I(1) = 10;
  EXPECT_THROW(hyst::RunModel10({10, 1, 1, 0}, 10000, s, run.context), core::FatalError);
}

}  // namespace
