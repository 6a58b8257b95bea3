#include "hysteresis/Model96_97.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SpringTestSupport.h"
#include "solvercore/factortables.h"

namespace {

using hysttest::Ramp;
using hysttest::SpringElement;
using hysttest::SpringRun;

constexpr double kK0 = 100.0;

TEST(InterpolateTable, LinesBetweenPointsAndFlatEnds) {
  const double xs[12] = {0.0, 1.0, 1.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0};
  const double ys[12] = {2.0, 4.0, 6.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0, 99.0};
  struct Case {
    int count;
    double x, y;
  };
  const Case cases[] = {
      {4, -1.0, 2.0},    // below the first point
      {4, 0.5, 3.0},     // between
      {4, 1.0, 4.0},     // at a double abscissa: the first of the two
      {4, 2.0, 8.0},     // after it the line from the second of the two
      {4, 7.0, 10.0},    // beyond the last point
      {12, 50.0, 16.0},  // a count above ten is cut to ten: (9, 16) is the last point
      {4, std::nan(""), 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    double x = c.x, y = -1.0;
    hyst::InterpolateTable(20, c.count, xs, ys, 1, x, y);
    EXPECT_EQ(y, c.y);
  }
  // Mode 2 reads the table the other way.
  double x = 0.0, y = 8.0;
  hyst::InterpolateTable(20, 4, xs, ys, 2, x, y);
  EXPECT_EQ(x, 2.0);
  // No points, or another mode: nothing changes.
  y = -1.0;
  hyst::InterpolateTable(20, 0, xs, ys, 1, x, y);
  hyst::InterpolateTable(20, 4, xs, ys, 3, x, y);
  EXPECT_EQ(y, -1.0);
}

// Code 97 with a constant state value and no catalogue entry: factors 1, Fy = s t.
struct Model97Fixture {
  Model97Fixture(SpringRun& run, double strength, double base, double r = 0.1)
      : element(run, Driver(), 97, kK0) {
    run.parameters.reals[42] = base;
    run.parameters.reals[43] = strength;
    run.parameters.reals[44] = 1.0;
    element.Stored().R(11) = r;
  }
  hysttest::Driver Driver() {
    return [this](const hyst::ElementKey& key, std::int32_t step, hyst::HysteresisState& s,
                  hyst::SpringModelContext& context) {
      hyst::RunModel97(key, step, s, context, 0, dependence, catalogue, springs);
    };
  }
  core::FactorTable dependence;
  core::DependenceTable catalogue;
  std::int16_t springs = 0;
  SpringElement element;
};

TEST(Model97, ElasticPerfectlyPlasticPath) {
  SpringRun run;
  Model97Fixture f(run, 2.0, 5.0, 0.1);  // Fy = 10
  SpringElement& m = f.element;
  struct Step {
    double x;
    int level;
    double force;
    int branch;
  };
  const Step path[] = {
      {0.05, 0, 5.0, 0},   // elastic
      {0.15, 1, 10.5, 1},  // yields inside the step: on the post-yield line from (0.10, 10)
      {0.30, 1, 10.0, 1},  // trial force above Fy: put back on the yield level
      {0.25, 1, 5.0, 0},   // reversal: elastic unloading from (0.30, 10)
      {0.15, 0, -5.0, 0},
      {0.0, 1, -11.0, -1},  // negative yield from (0.10, -10)
      {-0.2, 1, -10.0, -1},
  };
  for (const Step& s : path) {
    SCOPED_TRACE(s.x);
    EXPECT_EQ(m.Step(s.x), s.level);
    EXPECT_NEAR(m.Force(), s.force, 1e-12);
    EXPECT_EQ(m.last.I(16), s.branch);
    if (s.branch != 0) {
      // r only sets the stored tangent.
      EXPECT_DOUBLE_EQ(m.last.R(21), kK0 * 0.1);
      EXPECT_DOUBLE_EQ(m.last.R(22), 0.1);
    }
  }
  EXPECT_EQ(m.last.R(28), 0.30);
  EXPECT_EQ(m.last.R(27), 10.5);
}

TEST(Model97, FactorsFromTheDependenceRowAndTheCatalogue) {
  core::FactorTable dependence;
  core::DependenceTable catalogue;
  dependence.F(3, 8) = 4.0;
  // Entry 2: table 1 rises from 1 to 2 over 0..10, table 2 falls from 1 to 0.5 over 0..1.
  catalogue.Header(2, 1) = 97;
  catalogue.Header(2, 2) = 2;
  catalogue.Header(2, 3) = 2;
  catalogue.Value(2, 1) = 0.0;
  catalogue.Value(2, 2) = 1.0;
  catalogue.Value(2, 3) = 10.0;
  catalogue.Value(2, 4) = 2.0;
  catalogue.Value(2, 21) = 0.0;
  catalogue.Value(2, 22) = 1.0;
  catalogue.Value(2, 23) = 1.0;
  catalogue.Value(2, 24) = 0.5;

  // Row 3 gives v = 4: t = 1 + 4, u = 5 / 10 * 10 = 5.
  hyst::Model97Factors f = hyst::Model97PrepareFactors(10, 2, 1.0, 10.0, 3, -0.5, 5, dependence, catalogue, 0);
  EXPECT_DOUBLE_EQ(f.t, 5.0);
  EXPECT_DOUBLE_EQ(f.f1, 1.5);
  EXPECT_DOUBLE_EQ(f.f2, 0.75);
  EXPECT_DOUBLE_EQ(f.f3, 1.0);
  // A row outside the table gives v = 0; an entry out of range or of another code factors 1.
  f = hyst::Model97PrepareFactors(10, 2, 1.0, 10.0, 6, 0.0, 5, dependence, catalogue, 0);
  EXPECT_DOUBLE_EQ(f.t, 1.0);
  for (std::int16_t entry : {0, 1, 21}) {
    f = hyst::Model97PrepareFactors(10, entry, 1.0, 10.0, 3, 0.5, 5, dependence, catalogue, 0);
    EXPECT_EQ(f.f1, 1.0);
    EXPECT_EQ(f.f2, 1.0);
  }
  // A negative scaled value gives t = 0.
  f = hyst::Model97PrepareFactors(10, 2, -9.0, 10.0, 3, 0.0, 5, dependence, catalogue, 0);
  EXPECT_EQ(f.t, 0.0);

  // Shear springs share the row's value among the springs: sum of sin(k pi / m), k < m. With
  // one spring or none the spring takes the whole value instead of dividing by zero.
  struct Case {
    std::int16_t springs;
    double t;
  };
  const double share4 = 4.0 / (0.0 + std::sin(3.141592653589793 / 4) + 1.0 + std::sin(3 * 3.141592653589793 / 4));
  for (const Case& c : {Case{0, 5.0}, Case{1, 5.0}, Case{2, 5.0}, Case{4, 1.0 + share4}}) {
    for (std::int32_t kind : {6, 7}) {
      f = hyst::Model97PrepareFactors(kind, 2, 1.0, 10.0, 3, 0.0, 5, dependence, catalogue, c.springs);
      EXPECT_NEAR(f.t, c.t, 1e-12) << "springs " << c.springs << " kind " << kind;
    }
  }
}

SpringElement Make96(SpringRun& run, double c, double r = 0.1) {
  run.parameters.reals[44] = c;
  SpringElement m(run, hyst::RunModel96, 96, kK0);
  hyst::HysteresisState& s = m.Stored();
  s.R(11) = r;
  s.R(16) = 10.0;  // F1
  s.R(18) = 0.1;   // x1
  s.R(24) = 0.1;
  s.R(23) = 10.0;
  s.R(26) = -0.1;
  s.R(25) = -10.0;
  s.R(32) = 0.1;
  s.R(31) = 10.0;
  s.R(34) = -0.1;
  s.R(33) = -10.0;
  return m;
}

TEST(Model96, ReloadingAimsAtTheCapLine) {
  for (double c : {0.0, 0.05}) {
    SCOPED_TRACE(c);
    SpringRun run;
    SpringElement m = Make96(run, c);
    m.Path(Ramp(0.0, 0.3, 6));  // yields at (0.1, 10), slope 10 after
    EXPECT_NEAR(m.Force(), 12.0, 1e-12);
    EXPECT_EQ(m.Step(0.25), 1);  // reversal from the yielding branch
    // Reloading from this reversal aims back at the reversal point itself (the yield line).
    EXPECT_NEAR(m.last.R(24), 0.3, 1e-12);
    EXPECT_NEAR(m.last.R(23), 12.0, 1e-12);
    m.Path(Ramp(0.25, -0.4, 13));  // negative yield
    EXPECT_EQ(m.last.I(16), -1);
    const double x0 = m.Deformation(), F0 = m.Force();
    m.Step(x0 + 0.01);  // reversal towards positive
    // The new target is where the elastic line from the reversal meets the cap line through
    // (x1, F1) with slope -c k0; it becomes the positive yield point A+.
    const double tx = m.last.R(24), tF = m.last.R(23);
    EXPECT_NEAR(tF, F0 + kK0 * (tx - x0), 1e-9);
    EXPECT_NEAR(tF, 10.0 - c * kK0 * (tx - 0.1), 1e-9);
    EXPECT_EQ(m.last.R(32), tx);
    EXPECT_EQ(m.last.R(31), tF);
    if (c == 0.0) {
      EXPECT_DOUBLE_EQ(tF, 10.0);  // a flat cap at F1
    }
    // Past the target the spring yields along slope r k0 from it.
    m.Step(tx + 0.1);
    EXPECT_EQ(m.last.I(16), 1);
    EXPECT_NEAR(m.Force(), tF + 0.1 * kK0 * 0.1, 1e-9);
  }
}

TEST(Model96_97, OtherCodesAndKindsDoNothing) {
  SpringRun run;
  SpringElement m96 = Make96(run, 0.0);
  m96.Stored().I(1) = 97;
  m96.Step(0.3);
  EXPECT_EQ(m96.last.I(11), 0);
  EXPECT_DOUBLE_EQ(m96.last.R(45), 30.0);
  run.context.options.analysisKind = 2;
  SpringElement m = Make96(run, 0.0);
  m.Step(0.3);
  EXPECT_EQ(m.last.I(16), 0);
  EXPECT_DOUBLE_EQ(m.last.R(45), 30.0);
}

}  // namespace
