// The element update's step over a small in-memory model: the passes over the springs, the frames
// and the device springs, and what it keeps located for a case.
#include "ElementUpdateFixture.h"

namespace elementupdatetest {
namespace {

TEST_F(ModelFixture, ModelHasTheFreedomsTheTestsAssume) {
  EXPECT_EQ(state.dofs.first[4], 21);
  EXPECT_EQ(state.dofs.first[6], 23);
  EXPECT_EQ(state.dofs.count[3], 0);
}

// The history devices number their steps from the case start: a case that starts after t = 0
// keeps the caller's count; without one the count comes from the time.
TEST_F(ModelFixture, DeviceStepNumberIsTheCallersWhenGiven) {
  hyst::YieldFlagTables flags(1);
  auto given = Context(50000, flags);
  given.devices.stepNumber = 2;
  hyst::UpdateElementsStep(given);
  EXPECT_EQ(given.devices.stepNumber, 2);
  auto fromTime = Context(50000, flags);
  hyst::UpdateElementsStep(fromTime);
  EXPECT_EQ(fromTime.devices.stepNumber, 6);
}

// ---- The step: an elastic sway spring ------------------------------------------------------

TEST_F(ModelFixture, ElasticSwaySpringThroughTheStep) {
  // X sway spring 1 at 90 degrees with lever 2 reads X cos + Y sin - 2 * rotation.
  const double k = 100.0;
  Put25(core::TABLE_SWAY, 71, 1, 1, M_PI / 2);
  Put25(core::TABLE_SWAY, 72, 1, 1, 2.0);
  Put23(core::TABLE_SWAY, 21, 1, 1, 0, 999);  // a code no rule takes: the elastic trial force
  Put33(core::TABLE_SWAY, 21, 1, 1, 0, k);
  state.options(core::OPTION_ROCKING_ACCUMULATION) = 1;
  hyst::YieldFlagTables flags(1);
  // Step 1: x from 0 to 0.01 - 2 * 0.002 = 0.006.
  BaseMotion(0.0, 0.01, 0.002, 0.0, 0.01, 0.002);
  auto ctx = Context(10000, flags);
  hyst::UpdateElementsStep(ctx);
  const double x1 = 0.006;
  EXPECT_NEAR(R33(core::TABLE_SWAY, 14, 1, 1), x1, 1e-15);
  EXPECT_NEAR(R33(core::TABLE_SWAY, 15, 1, 1), k * x1, 1e-12);
  EXPECT_NEAR(R33(core::TABLE_SWAY, 19, 1, 1), x1, 1e-15);
  const double e1 = 0.5 * k * x1 * x1;
  EXPECT_NEAR(R33(core::TABLE_SWAY, 20, 1, 1), e1, 1e-12);
  // Step 2: x to 0.004; energy by the trapezoid.
  BaseMotion(0.0, 0.008, 0.002, 0.0, -0.002, 0.0);
  auto ctx2 = Context(20000, flags);
  hyst::UpdateElementsStep(ctx2);
  const double x2 = 0.004;
  EXPECT_NEAR(R33(core::TABLE_SWAY, 15, 1, 1), k * x2, 1e-12);
  EXPECT_NEAR(R33(core::TABLE_SWAY, 20, 1, 1), e1 + 0.5 * (k * x2 + k * x1) * (x2 - x1), 1e-12);
  // Maxima with their times: field 4 holds quantity 4, here (word 66 = 1) the deformation;
  // field 5 the force.
  EXPECT_NEAR(R33(core::TABLE_SWAY, 4, 1, 1), x1, 1e-15);
  EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_SWAY, 4, 1, 1, 0), 10000);
  EXPECT_NEAR(R33(core::TABLE_SWAY, 5, 1, 1), k * x1, 1e-12);
  // The base resultant: the spring force along its own direction (0, 1) in the base Y sum.
  EXPECT_NEAR(R33(core::TABLE_BUILDING, 75, 1), 0.0, 1e-12);
  EXPECT_NEAR(R33(core::TABLE_BUILDING, 80, 1), k * x2, 1e-12);
  EXPECT_EQ(flags.level, 0);
}

TEST_F(ModelFixture, ElasticAnalysisStoresTheMotionAndForceAndKeepsTheRuleState) {
  state.options(core::OPTION_ANALYSIS_KIND) = 1;
  Put23(core::TABLE_SWAY, 21, 1, 1, 0, 999);
  Put33(core::TABLE_SWAY, 21, 1, 1, 0, 50.0);
  Put33(core::TABLE_SWAY, 30, 1, 1, 0, 7.0);
  BaseMotion(0.02, 0.0, 0.0, 0.0, 0.0, 0.0);
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(10000, flags);
  hyst::UpdateElementsStep(ctx);
  EXPECT_DOUBLE_EQ(R33(core::TABLE_SWAY, 14, 1, 1), 0.02);
  EXPECT_DOUBLE_EQ(R33(core::TABLE_SWAY, 15, 1, 1), 50.0 * 0.02);  // the force, for the next step's energy
  EXPECT_EQ(R33(core::TABLE_SWAY, 21, 1, 1), 50.0);                // stiffness and rule state untouched
  EXPECT_EQ(R33(core::TABLE_SWAY, 30, 1, 1), 7.0);
  EXPECT_DOUBLE_EQ(R33(core::TABLE_SWAY, 20, 1, 1), 0.5 * 50.0 * 0.02 * 0.02);
}

// An elastic element's energy is the work of its force over its deformation: half its stiffness
// times its deformation squared after every step, as the motion goes out and back, in every
// analysis kind. The elastic kinds once took each step's work as half the step's own force alone
// over the step, which grew with every step the element moved back and forth.
TEST_F(ModelFixture, ElasticElementsHoldHalfTheirStiffnessTimesTheDeformationSquaredInEveryKind) {
  const double kSway = 75.0, kFrame = 200.0;
  Put25(core::TABLE_SWAY, 71, 1, 1, 0.3);
  Put25(core::TABLE_SWAY, 72, 1, 1, 1.5);
  Put33(core::TABLE_SWAY, 21, 1, 1, 0, kSway);
  ChainFrame(*this, 0);
  // Base X, Y and rotation and the three floors' X at the end of each step: out, back past zero
  // and out again.
  const double motion[][6] = {{0.012, -0.004, 0.0015, 0.03, 0.05, 0.045},
                              {0.021, -0.011, 0.0021, 0.055, 0.08, 0.09},
                              {0.006, 0.003, -0.0004, 0.01, 0.02, 0.035},
                              {-0.013, 0.009, -0.0017, -0.04, -0.035, -0.06},
                              {-0.002, 0.001, 0.0003, 0.015, -0.005, 0.02}};
  const int g1 = state.dofs.first[1];
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE("analysis kind " + std::to_string(kind));
    state.options(core::OPTION_ANALYSIS_KIND) = static_cast<std::int16_t>(kind);
    // Each kind starts at rest, as a case does.
    for (int f : {12, 13, 14, 15, 19, 20}) {
      Put33(core::TABLE_SWAY, f, 1, 1, 0, 0.0);
      for (int e = 1; e <= 4; ++e) Put33(core::TABLE_FREL, f, 1, 1, e, 0.0);
    }
    std::vector<double> before(size_t(state.dofs.wholeOrder), 0.0);
    hyst::YieldFlagTables flags(1);
    for (int step = 0; step < 5; ++step) {
      const double* m = motion[step];
      BaseMotion(m[0], m[1], m[2], 0.0, 0.0, 0.0);
      for (int j = 0; j < 3; ++j) vectors.V(7)[size_t(g1 - 1 + j)] = m[3 + j];
      for (size_t i = 0; i < before.size(); ++i) vectors.V(10)[i] = vectors.V(7)[i] - before[i];
      before = vectors.V(7);
      auto ctx = Context(10000 * (step + 1), flags);
      hyst::UpdateElementsStep(ctx);
      const double x = R33(core::TABLE_SWAY, 19, 1, 1);
      EXPECT_NEAR(x, m[0] * std::cos(0.3) + m[1] * std::sin(0.3) - 1.5 * m[2], 1e-15) << "step " << step + 1;
      EXPECT_NEAR(R33(core::TABLE_SWAY, 20, 1, 1), 0.5 * kSway * x * x, 1e-15) << "step " << step + 1;
      double frame = 0.0;
      for (int e = 1; e <= 4; ++e) {
        const double d = R33(core::TABLE_FREL, 19, 1, 1, e);
        EXPECT_NEAR(R33(core::TABLE_FREL, 20, 1, 1, e), 0.5 * kFrame * d * d, 1e-13) << "step " << step + 1 << " element " << e;
        frame += 0.5 * kFrame * d * d;
      }
      EXPECT_GT(frame, 0.0);
      EXPECT_NEAR(R33(core::TABLE_FLEL, 79, 1), frame, 1e-13) << "step " << step + 1;
    }
    EXPECT_EQ(flags.level, 0);
  }
}

// The sums a spring adds to the base are the forces the spring exerts: the transpose of the
// projection that reads it (here checked against the freedom forces of the projection).
TEST_F(ModelFixture, ResultantForceSumIsTheTransposeOfTheProjection) {
  for (int direction = 1; direction <= 2; ++direction) {
    for (double angle : {0.0, 0.5, 2.2}) {
      Put25(core::TABLE_SWAY, 71, direction, 1, angle);
      const ElementAddress at{core::TABLE_SWAY, static_cast<std::int16_t>(direction), 1, 0};
      HysteresisState s;
      hyst::MultiShearWork w;
      s.R(45) = 3.0;
      hyst::UpdateResultantResponse(state, ElementAddress{core::TABLE_BUILDING, 1, 0, 0}, 0, s, w);
      hyst::UpdateResultantResponse(state, at, 3, s, w);
      std::vector<double> added(23, 0.0);
      double F = 3.0;
      hyst::ProjectAngledSpring(state, 2, direction, angle, 0.0, added, F);
      EXPECT_NEAR(R33(core::TABLE_BUILDING, 75, 1), added[20], 1e-12) << direction << " " << angle;
      EXPECT_NEAR(R33(core::TABLE_BUILDING, 80, 1), added[21], 1e-12) << direction << " " << angle;
    }
  }
}

// The same for a rocking spring: its moment sums are the moments it puts on the rocking freedoms.
TEST_F(ModelFixture, RockingMomentSumIsWhatTheSpringPutsOnTheRockingFreedoms) {
  core::CoreState rocking;
  rocking.dofs = state.dofs;
  rocking.dofs.count[7] = rocking.dofs.count[8] = 1;
  rocking.dofs.first[7] = 24;
  rocking.dofs.first[8] = 25;
  for (int direction = 1; direction <= 2; ++direction) {
    for (double angle : {0.0, 0.5, 2.2, -1.1}) {
      Put25(core::TABLE_ROCK, 71, direction, 1, angle);
      const ElementAddress at{core::TABLE_ROCK, static_cast<std::int16_t>(direction), 1, 0};
      HysteresisState s;
      hyst::MultiShearWork w;
      s.R(45) = 3.0;
      hyst::UpdateResultantResponse(state, ElementAddress{core::TABLE_BUILDING, 1, 0, 0}, 0, s, w);
      hyst::UpdateResultantResponse(state, at, 3, s, w);
      std::vector<double> added(25, 0.0);
      double F = 3.0;
      hyst::ProjectBaseSpring(rocking, 2, direction, angle, added, F);
      EXPECT_NEAR(R33(core::TABLE_BUILDING, core::BUILDING_RESULT_X_ROCKING_FORCE_SUM, 1), added[23], 1e-12)
          << direction << " " << angle;
      EXPECT_NEAR(R33(core::TABLE_BUILDING, core::BUILDING_RESULT_Y_ROCKING_FORCE_SUM, 1), added[24], 1e-12)
          << direction << " " << angle;
    }
  }
}

TEST_F(ModelFixture, ExtremeKeepsTheSignedValueOfLargestMagnitude) {
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  hyst::MultiShearWork w;
  hyst::UpdateResultantResponse(state, ElementAddress{core::TABLE_BUILDING, 1, 0, 0}, 0, {}, w);
  for (double v : {-5.0, 3.0, 5.0}) {
    HysteresisState s;
    s.R(41) = v;
    hyst::UpdateResultantResponse(state, at, 2, s, w);
  }
  EXPECT_EQ(R33(core::TABLE_BUILDING, 71, 1), -5.0);  // the first of equal magnitudes stays
  EXPECT_EQ(R33(core::TABLE_BUILDING, 81, 1), 5.0);
}

// The base block's reset clears the resultants, never the case's first circular frequency that
// the frequency-dependent devices read in every step.
TEST_F(ModelFixture, ResultantResetKeepsTheFirstCircularFrequency) {
  Put33(core::TABLE_BUILDING, 71, 1, 0, 0, 4.0);
  Put33(core::TABLE_BUILDING, 89, 1, 0, 0, 4.0);
  Put33(core::TABLE_BUILDING, core::FIRST_CIRCULAR_FREQUENCY_FIELD, 1, 0, 0, 6.28);
  hyst::MultiShearWork w;
  hyst::UpdateResultantResponse(state, ElementAddress{core::TABLE_BUILDING, 1, 0, 0}, 0, {}, w);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 71, 1), 0.0);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 89, 1), 0.0);
  EXPECT_EQ(R33(core::TABLE_BUILDING, core::FIRST_CIRCULAR_FREQUENCY_FIELD, 1), 6.28);
}

// A frame element given top-down (direction code 3) from the ground takes the angle of its level.
TEST_F(ModelFixture, FrameElementFromTheGroundGivenTopDownTakesItsLevelAngle) {
  const ElementAddress at{core::TABLE_FREL, 1, 1, 1};
  Put23(core::TABLE_FREL, 42, 1, 1, 1, 0);
  Put23(core::TABLE_FREL, 43, 1, 1, 1, 1);
  Put23(core::TABLE_FREL, 44, 1, 1, 1, 3);
  Put23(core::TABLE_FREL, 41, 1, 1, 1, 1);
  core::RecordStorePutReal(state, 25, core::TABLE_FRMA, 10, 1, 1, 1, 0.0);
  hyst::MultiShearWork w;
  HysteresisState s;
  s.R(41) = 2.5;
  hyst::UpdateResultantResponse(state, ElementAddress{core::TABLE_FLEL, 1, 0, 0}, 0, s, w);
  EXPECT_NO_THROW(hyst::UpdateResultantResponse(state, at, 2, s, w));
  EXPECT_EQ(R33(core::TABLE_FLEL, 66, 1), 2.5);
}

// ---- Frames -----------------------------------------------------------------------------------

TEST_F(ModelFixture, FrameElementOfModel1SeesItsLevelsRelativeToTheBase) {
  core::RecordStorePutShort(state, 23, core::TABLE_FRAM, 1, 1, 1, 0, 1);  // frame model 1, L = 0
  for (int j = 1; j <= 3; ++j) Put23(core::TABLE_FRMA, 1, 1, 1, j, static_cast<std::int16_t>(j));
  const int ends[4][3] = {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {1, 3, 1}};
  for (int e = 1; e <= 4; ++e) {
    Put23(core::TABLE_FREL, 21, 1, 1, e, 999);
    for (int k = 0; k < 3; ++k) Put23(core::TABLE_FREL, 42 + k, 1, 1, e, static_cast<std::int16_t>(ends[e - 1][k]));
    Put23(core::TABLE_FREL, 41, 1, 1, e, 1);
    Put33(core::TABLE_FREL, 21, 1, 1, e, 200.0);
  }
  const int g1 = state.dofs.first[1], g4 = state.dofs.first[4];
  const double floorX[3] = {0.03, 0.05, 0.04};
  for (int j = 0; j < 3; ++j) {
    vectors.V(7)[static_cast<std::size_t>(g1 - 1 + j)] = floorX[j];
    vectors.V(10)[static_cast<std::size_t>(g1 - 1 + j)] = floorX[j];
  }
  vectors.V(7)[static_cast<std::size_t>(g4 - 1)] = 0.01;
  vectors.V(10)[static_cast<std::size_t>(g4 - 1)] = 0.01;
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(10000, flags);
  hyst::UpdateElementsStep(ctx);
  // Element 1 from the base to level 1; the others between levels (the base cancels).
  const double expected[4] = {0.02, 0.02, -0.01, 0.01};
  double energy = 0.0;
  for (int e = 1; e <= 4; ++e) {
    EXPECT_NEAR(R33(core::TABLE_FREL, 14, 1, 1, e), expected[e - 1], 1e-15) << e;
    EXPECT_NEAR(R33(core::TABLE_FREL, 15, 1, 1, e), 200.0 * expected[e - 1], 1e-12) << e;
    energy += 0.5 * 200.0 * expected[e - 1] * expected[e - 1];
  }
  EXPECT_NEAR(R33(core::TABLE_FLEL, 79, 1), energy, 1e-12);
  // The frame elements' X forces summed into their floor element.
  EXPECT_NEAR(R33(core::TABLE_FLEL, 71, 1), 200.0 * (0.02 + 0.02 - 0.01 + 0.01), 1e-12);
}

// The frame elements' ends are resolved once for a case, in order: an element without a direction
// code of its own takes the ends of the element before, a code of 3 or 4 swaps its fields. Each
// case's first step resolves them anew from the fields it finds.
TEST_F(ModelFixture, FrameElementEndsResolvedInOrderForEachCase) {
  core::RecordStorePutShort(state, 23, core::TABLE_FRAM, 1, 1, 1, 0, 1);  // frame model 1, L = 0
  for (int j = 1; j <= 3; ++j) Put23(core::TABLE_FRMA, 1, 1, 1, j, static_cast<std::int16_t>(j));
  for (int e = 1; e <= 4; ++e) {
    Put23(core::TABLE_FREL, 21, 1, 1, e, 999);
    Put23(core::TABLE_FREL, 41, 1, 1, e, 1);
    Put33(core::TABLE_FREL, 21, 1, 1, e, 200.0);
  }
  const int g1 = state.dofs.first[1], g4 = state.dofs.first[4];
  const double floorX[3] = {0.03, 0.05, 0.04};
  for (int j = 0; j < 3; ++j) vectors.V(7)[static_cast<std::size_t>(g1 - 1 + j)] = floorX[j];
  vectors.V(7)[static_cast<std::size_t>(g4 - 1)] = 0.01;
  state.options(core::OPTION_ANALYSIS_KIND) = 0;  // the elements store their motion alone
  // Levels 1-3 stand at 0.02, 0.04 and 0.03 over the base.
  const struct {
    const char* name;
    int fields[4][3];  // fields 42-44 of elements 1-4 (levels 2 and 3 where taken: -0.01 of their own)
    double expected[4];
  } cases[] = {
      {"own codes", {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {1, 3, 1}}, {0.02, 0.02, -0.01, 0.01}},
      {"taken from the element before", {{0, 1, 1}, {1, 2, 1}, {2, 3, 0}, {3, 2, 3}}, {0.02, 0.02, 0.02, -0.01}},
      {"swapped, then taken", {{1, 0, 4}, {2, 3, 0}, {3, 1, 3}, {2, 3, 0}}, {0.02, 0.02, 0.01, 0.01}},
  };
  hyst::ElementUpdateWork kept;
  for (const auto& c : cases) {
    for (int e = 1; e <= 4; ++e)
      for (int k = 0; k < 3; ++k)
        Put23(core::TABLE_FREL, 42 + k, 1, 1, e, static_cast<std::int16_t>(c.fields[e - 1][k]));
    // Two steps of a case on the work kept from the cases before.
    for (int step = 1; step <= 2; ++step) {
      hyst::YieldFlagTables flags(1);
      auto ctx = Context(10000 * step, flags);
      ctx.work = &kept;
      ctx.devices.stepNumber = step;
      hyst::UpdateElementsStep(ctx);
      for (int e = 1; e <= 4; ++e)
        EXPECT_NEAR(R33(core::TABLE_FREL, 14, 1, 1, e), c.expected[e - 1], 1e-15) << c.name << " element " << e;
    }
  }
}

// The frame and transfer products skip the zeros outside each column's span: every bit of y
// must be what the plain column-order product gives, for matrices of any shape (groups of eight
// columns and the columns after them), zeros of either sign, and factors that are -0, huge or
// not finite (whose column then meets its zeros).
TEST(SpannedProducts, EveryBitAsTheWholeProduct) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  auto plain = [](const std::vector<double>& A, int ld, int n, const std::vector<double>& x) {
    std::vector<double> y(static_cast<std::size_t>(n), 0.0);
    for (int c = 1; c <= std::min<int>(n, static_cast<int>(x.size())); ++c)
      for (int r = 1; r <= n; ++r)
        y[static_cast<std::size_t>(r - 1)] +=
            A[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(ld) * static_cast<std::size_t>(c - 1)] *
            x[static_cast<std::size_t>(c - 1)];
    return y;
  };
  enum Shape {
    kUpper,
    kBand,
    kSparse
  };
  const struct {
    int n, ld;
    Shape shape;
    int oddColumn;  // column (from 1) whose factor is `odd`, 0 for none
    double odd;
  } cases[] = {
      {1, 1, kUpper, 0, 0.0},
      {3, 5, kUpper, 2, inf},
      {8, 8, kUpper, 0, 0.0},
      {8, 10, kBand, 3, nan},
      {9, 9, kUpper, 9, -inf},
      {17, 20, kSparse, 0, 0.0},
      {17, 17, kSparse, 5, inf},
      {20, 24, kBand, 12, -0.0},
      {20, 20, kUpper, 1, 1e308},
      {24, 24, kSparse, 16, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " shape " << c.shape << " column " << c.oddColumn);
    std::vector<double> A(static_cast<std::size_t>(c.ld) * static_cast<std::size_t>(c.n), 0.0);
    for (int col = 1; col <= c.n; ++col)
      for (int r = 1; r <= c.n; ++r) {
        double v = 0.0;
        if (c.shape == kUpper) v = r <= col ? 1.0 : (r % 2 == 0 ? -0.0 : 0.0);
        if (c.shape == kBand) v = std::abs(r - col) <= 1 ? (r == col ? 2.0 : -1.0) : 0.0;
        // Sparse: scattered entries, every third column empty, a -0 now and then.
        if (c.shape == kSparse) v = col % 3 == 0 ? 0.0 : ((r * 7 + col * 3) % 5 == 0 ? 0.5 * r - col : -0.0);
        A[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c.ld) * static_cast<std::size_t>(col - 1)] = v;
      }
    std::vector<double> x(static_cast<std::size_t>(c.n));
    for (int k = 1; k <= c.n; ++k) x[static_cast<std::size_t>(k - 1)] = (k % 4 == 0 ? -1.0 : 1.0) * (0.1 * k + 1e-3);
    if (c.oddColumn > 0) x[static_cast<std::size_t>(c.oddColumn - 1)] = c.odd;
    core::ColumnSpans spans(c.n);
    core::FindColumnSpans(c.ld, 1, c.n, A.data(), spans, 1);
    const std::vector<double> expected = plain(A, c.ld, c.n, x);
    std::vector<double> y{7.0};  // stale values must not survive
    hyst::detail::MultiplyOverSpans(A, c.ld, c.n, x, y, &spans);
    ASSERT_EQ(y.size(), expected.size());
    EXPECT_EQ(std::memcmp(y.data(), expected.data(), y.size() * sizeof(double)), 0);
    hyst::detail::MultiplyOverSpans(A, c.ld, c.n, x, y, nullptr);
    EXPECT_EQ(std::memcmp(y.data(), expected.data(), y.size() * sizeof(double)), 0);
  }
}

// The level stiffness read each step is kept with the rows its products skip: a stiffness
// changed between steps (another sparsity) must give the forces of the new one, to the bit, as a
// step that keeps nothing.
TEST_F(ModelFixture, LevelStiffnessProductsFollowAChangedStiffness) {
  ChainFrame(*this, 1);
  const int g1 = state.dofs.first[1];
  const double increments[3] = {0.01, 0.03, 0.06};
  for (int j = 0; j < 3; ++j) vectors.V(10)[static_cast<std::size_t>(g1 - 1 + j)] = increments[j];
  auto storeK = [&](std::vector<double> K) {
    core::RecordStoreTransferSymmetricMatrix(state, 3, 2, 34, 33, 1, 1, 1, 0, 1, 3, K.data());
  };
  // Element forces (u33 f15) of one step from rest.
  auto step = [&](hyst::ElementUpdateWork* work) {
    for (int e = 1; e <= 4; ++e) Put33(core::TABLE_FREL, 15, 1, 1, e, 0.0);
    hyst::YieldFlagTables flags(1);
    auto ctx = Context(10000, flags);
    ctx.work = work;
    hyst::UpdateElementsStep(ctx);
    std::vector<double> forces;
    for (int e = 1; e <= 4; ++e) forces.push_back(R33(core::TABLE_FREL, 15, 1, 1, e));
    return forces;
  };
  hyst::ElementUpdateWork kept;
  storeK({2.0, 0.0, 0.0, 0.0, 3.0, 0.0, 0.0, 0.0, 5.0});
  const std::vector<double> diagonal = step(&kept);
  EXPECT_NEAR(diagonal[0], 0.02 + 0.09 + 0.30, 1e-15);
  storeK({2.0, -1.0, 0.0, -1.0, 2.0, -1.0, 0.0, -1.0, 1.0});
  const std::vector<double> changed = step(&kept), fresh = step(nullptr);
  ASSERT_EQ(changed.size(), fresh.size());
  EXPECT_EQ(std::memcmp(changed.data(), fresh.data(), changed.size() * sizeof(double)), 0);
  // K x = (-0.01, -0.01, 0.03); level r's force sums the entries from r up.
  EXPECT_NEAR(changed[0], 0.01, 1e-15);
  EXPECT_NEAR(changed[1], 0.02, 1e-15);
  EXPECT_NEAR(changed[2], 0.03, 1e-15);
}

// The floor-element transfer skips the zeros of the matrix it was told about: the same bits as
// the whole product for finite and non-finite forces (a non-finite force meets the zeros and
// gives NaN), and nothing skipped for a matrix it was not told about.
TEST_F(ModelFixture, FloorElementTransferSkipsOnlyTheZerosOfTheNotedMatrix) {
  ChainFrame(*this, 0);
  state.options(core::OPTION_FLOOR_ELEMENT_INCIDENCE) = 1;
  const int ld = state.limits(core::LIMIT_FLOORS), n = state.header(core::HEADER_FLOOR_ELEMENTS);
  ASSERT_EQ(n, 3);
  // Column 1 (floor element 1, the only one with forces) is nonzero in row 2 only.
  std::vector<double> matrix(static_cast<std::size_t>(ld) * static_cast<std::size_t>(ld), 0.0);
  auto at = [&](std::vector<double>& A, int r, int c) -> double& {
    return A[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(ld) * static_cast<std::size_t>(c - 1)];
  };
  at(matrix, 2, 1) = 2.0;
  at(matrix, 1, 2) = 1.0;
  at(matrix, 3, 3) = -1.5;
  std::vector<double> other(matrix.size(), 0.0);
  at(other, 3, 1) = 1.0;  // other rows than the matrix in use
  const std::vector<double> weights(static_cast<std::size_t>(ld), 1.0);
  // Fields 61-120 of the floor elements after one step with the first frame element's force.
  auto step = [&](double force, hyst::ElementUpdateWork* work) {
    for (int e = 1; e <= 4; ++e) Put33(core::TABLE_FREL, 15, 1, 1, e, e == 1 ? force : 0.0);
    hyst::YieldFlagTables flags(1);
    auto ctx = Context(10000, flags);
    ctx.floorElementMatrix = &matrix;
    ctx.floorElementWeights = &weights;
    ctx.work = work;
    hyst::UpdateElementsStep(ctx);
    std::vector<double> fields;
    for (int e = 1; e <= n; ++e)
      for (int f = 61; f <= 120; ++f) fields.push_back(R33(core::TABLE_FLEL, f, e));
    return fields;
  };
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double force;
    bool nanOffTheSpan;
  } cases[] = {{0.75, false}, {-3.0e-300, false}, {inf, true}, {-inf, true}, {nan, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.force);
    const std::vector<double> whole = step(c.force, nullptr);
    hyst::ElementUpdateWork noted, notedOther;
    hyst::NoteFloorElementMatrix(noted, matrix, ld, n);
    hyst::NoteFloorElementMatrix(notedOther, other, ld, n);
    const std::vector<double> spanned = step(c.force, &noted), elsewhere = step(c.force, &notedOther);
    ASSERT_EQ(whole.size(), spanned.size());
    EXPECT_EQ(std::memcmp(whole.data(), spanned.data(), whole.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(whole.data(), elsewhere.data(), whole.size() * sizeof(double)), 0);
    // Field 73 of floor elements 1 and 3: row 1 and 3 of column 1, both zeros.
    EXPECT_EQ(std::isnan(spanned[73 - 61]), c.nanOffTheSpan);
    EXPECT_EQ(std::isnan(spanned[2 * 60 + 73 - 61]), c.nanOffTheSpan);
    if (!c.nanOffTheSpan) {
      EXPECT_EQ(spanned[60 + 73 - 61], 2.0 * c.force);
      EXPECT_FALSE(std::signbit(spanned[73 - 61]));
    }
  }
}

TEST_F(ModelFixture, ProjectedFrameElementReadsTheFloorsOfItsLevels) {
  // Element 2 from level 1 (floor 4) up to level 2 (floor 7), code 3 (ends given swapped).
  Put23(core::TABLE_FRMA, 1, 1, 1, 1, 4);
  Put23(core::TABLE_FRMA, 1, 1, 1, 2, 7);
  Put23(core::TABLE_FREL, 42, 1, 1, 2, 2);
  Put23(core::TABLE_FREL, 43, 1, 1, 2, 1);
  Put23(core::TABLE_FREL, 44, 1, 1, 2, 3);
  Put33(core::TABLE_FREL, 21, 1, 1, 2, 10.0);
  const int g1 = state.dofs.first[1];
  vectors.V(7)[static_cast<std::size_t>(g1 - 1 + 3)] = 0.5;
  vectors.V(7)[static_cast<std::size_t>(g1 - 1 + 6)] = 0.8;
  vectors.V(10)[static_cast<std::size_t>(g1 - 1 + 6)] = 0.1;
  hyst::LoadContext lc{state, 10000, &vectors};
  HysteresisState s;
  hyst::ElementEnds ends;
  hyst::LoadProjectedFrameElement(lc, ElementAddress{core::TABLE_FREL, 1, 1, 2}, ends, s);
  EXPECT_NEAR(s.R(44), 0.3, 1e-15);
  EXPECT_NEAR(s.R(84), 0.1, 1e-15);
  EXPECT_NEAR(s.R(45), 1.0, 1e-15);  // previous force 0 plus k times the increment
  EXPECT_EQ(ends.upper, 2);
  EXPECT_EQ(ends.lower, 1);
}

TEST_F(ModelFixture, ForceDrivenFrameElementWithZeroSectionFactorStaysFinite) {
  const ElementAddress at{core::TABLE_FREL, 1, 1, 1};
  Put23(core::TABLE_FREL, 42, 1, 1, 1, 0);
  Put23(core::TABLE_FREL, 43, 1, 1, 1, 1);
  Put23(core::TABLE_FREL, 44, 1, 1, 1, 1);
  core::RecordStorePutReal(state, 25, core::TABLE_FREL, 61, 1, 1, 1, 3.0);
  hyst::FrameWork fw;
  for (auto& lv : fw.LV) lv.assign(3, 0.0);
  fw.F4 = {0.0, 0.0, 0.0};
  hyst::LoadContext lc{state, 10000, &vectors};
  HysteresisState s;
  hyst::LoadFrameElementModel1(lc, at, 0, 1, fw, s);  // code 0 and field 40 = 0: Q = 0
  EXPECT_EQ(s.R(138), 1.0);
  EXPECT_EQ(s.R(139), 0.0);
}

// A beam on a restoring-force rule turns its force back into deformation with its own shear
// stiffness k (the area k L / G that the stiffness assembly gives it), not G k.
TEST_F(ModelFixture, ForceDrivenBeamOnARuleDividesByItsShearStiffness) {
  const ElementAddress at{core::TABLE_FREL, 1, 1, 1};
  Put23(core::TABLE_FREL, 21, 1, 1, 1, 10);
  Put23(core::TABLE_FREL, 42, 1, 1, 1, 0);
  Put23(core::TABLE_FREL, 43, 1, 1, 1, 1);
  Put23(core::TABLE_FREL, 44, 1, 1, 1, 1);
  core::RecordStorePutReal(state, 25, core::TABLE_FREL, 61, 1, 1, 1, 3.0);   // L
  core::RecordStorePutReal(state, 25, core::TABLE_FREL, 101, 1, 1, 1, 8.0);  // G
  Put33(core::TABLE_FREL, 21, 1, 1, 1, 200.0);                               // k
  state.options(core::OPTION_ANALYSIS_KIND) = 3;
  hyst::FrameWork fw;
  for (auto& lv : fw.LV) lv.assign(3, 0.0);
  fw.F4 = {0.0, 0.0, 0.0};
  hyst::LoadContext lc{state, 10000, &vectors};
  HysteresisState s;
  hyst::LoadFrameElementModel1(lc, at, 0, 1, fw, s);
  EXPECT_DOUBLE_EQ(s.R(140), 200.0 * 3.0 / 8.0);
  EXPECT_DOUBLE_EQ(s.R(138), 1.0);
  EXPECT_DOUBLE_EQ(s.R(139), 200.0);
}

// The step driver clears the element state once for all the levels of a frame, and once for all
// the elements of its output pass: that gives each the state of a clear of its own only while
// these loads write the same slots every time and no others.
TEST_F(ModelFixture, LevelAndOutputLoadsWriteOnlyTheirOwnSlots) {
  Put23(core::TABLE_FRMA, 1, 1, 1, 2, 4);
  Put23(core::TABLE_FREL, 42, 1, 1, 2, 1);
  Put23(core::TABLE_FREL, 43, 1, 1, 2, 2);
  Put23(core::TABLE_FREL, 44, 1, 1, 2, 1);
  for (auto& v : vectors.v)
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = 0.01 * static_cast<double>(k + 1);
  hyst::FrameWork fw;
  fw.F6 = {1.5, 2.5, 3.5};
  fw.F7 = {4.5, 5.5, 6.5};
  hyst::LoadContext lc{state, 10000, &vectors};
  const ElementAddress level{core::TABLE_FRMA, 1, 1, 2}, element{core::TABLE_FREL, 1, 1, 2};
  const struct {
    const char* load;
    bool full;
    std::vector<int> slots;
  } cases[] = {
      {"level", false, {41, 42, 43, 44, 57, 58, 59}},
      {"level", true, {41, 42, 43, 44, 57, 58, 59, 82, 83, 84}},
      {"output", false, {49}},
      {"output", true, {49, 103}},
  };
  // A NaN whose bits no load can produce marks the slots left alone.
  constexpr std::uint64_t kMark = 0x7ff4'0000'0000'1234;
  double mark = 0.0;
  std::memcpy(&mark, &kMark, sizeof mark);
  auto marked = [&](double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits == kMark;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.load) + (c.full ? " full" : " elastic"));
    state.options(core::OPTION_ANALYSIS_KIND) = c.full ? 3 : 0;
    HysteresisState s;
    s.reals.fill(mark);
    s.ints.fill(-7);
    if (std::string(c.load) == "level") hyst::LoadSpringResponse(lc, level, s);
    else hyst::LoadFrameElementModel1(lc, element, 1, 0, fw, s);
    for (int n = 1; n <= HysteresisState::kFloatSlots; ++n) {
      const bool written = std::find(c.slots.begin(), c.slots.end(), n) != c.slots.end();
      EXPECT_EQ(marked(s.R(n)), !written) << "R(" << n << ")";
    }
    for (int n = 1; n <= HysteresisState::kIntegerSlots; ++n) EXPECT_EQ(s.I(n), -7) << "I(" << n << ")";
  }
}

// Outside an analysis of kind 3 a frame element of flag 0 on the frame's own loader writes the
// same slots of the state in its load and store whatever its values (which ones depends on the
// frame's L) and reads none of them before writing it: whatever an element before it left in
// those slots, it stores and leaves what it does after a clear.
TEST_F(ModelFixture, PlainFrameElementsWriteTheirSlotsBeforeReadingThem) {
  ChainFrame(*this, 0);
  state.options(core::OPTION_ANALYSIS_KIND) = 0;
  for (int e = 1; e <= 4; ++e) {
    core::RecordStorePutReal(state, 25, core::TABLE_FREL, 61, 1, 1, e, 300.0 + e);
    Put33(core::TABLE_FREL, 19, 1, 1, e, 0.25 * e);
    Put33(core::TABLE_FREL, 20, 1, 1, e, -1.5 * e);
    for (int f = 12; f <= 14; ++f) Put33(core::TABLE_FREL, f, 1, 1, e, 0.125 * f * e);
  }
  hyst::FrameWork fw;
  for (std::size_t q = 0; q < fw.LV.size(); ++q) fw.LV[q] = {0.01 * (q + 1), -0.03 * (q + 1), 0.07 * (q + 2)};
  fw.F2 = {5.0, -7.0, 11.0};
  hyst::LoadContext lc{state, 10000, &vectors};
  const std::vector<int> common{6, 21, 41, 42, 43, 44, 46, 57, 58, 59, 64, 65};
  const struct {
    int L;
    std::vector<int> more;
  } cases[] = {{0, {45, 52, 53, 54}}, {1, {45, 52, 53, 54, 72, 73, 74}}, {2, {}}, {3, {45}}};
  constexpr std::uint64_t kMark = 0x7ff4'0000'0000'1234;
  double mark = 0.0;
  std::memcpy(&mark, &kMark, sizeof mark);
  auto marked = [&](double v) { return std::memcmp(&v, &mark, sizeof v) == 0; };
  // The fields the store writes, and the floor element's energy, set back before each run.
  const int stored[] = {12, 13, 14, 15, 19, 20};
  auto run = [&](const ElementAddress& at, int L, HysteresisState& s) {
    std::vector<double> before, after;
    for (int f : stored) before.push_back(R33(core::TABLE_FREL, f, 1, 1, at.sub2));
    const double energy = R33(core::TABLE_FLEL, 79, 1);
    hyst::LoadFrameElementModel1(lc, at, 0, L, fw, s);
    hyst::StoreHysteresisState(state, at, 0, s);
    for (int f : stored) after.push_back(R33(core::TABLE_FREL, f, 1, 1, at.sub2));
    after.push_back(R33(core::TABLE_FLEL, 79, 1) - energy);
    for (std::size_t k = 0; k < std::size(stored); ++k) Put33(core::TABLE_FREL, stored[k], 1, 1, at.sub2, before[k]);
    Put33(core::TABLE_FLEL, 79, 1, 0, 0, energy);
    return after;
  };
  for (const auto& c : cases) {
    std::vector<int> slots = common;
    slots.insert(slots.end(), c.more.begin(), c.more.end());
    for (int e = 1; e <= 4; ++e) {
      SCOPED_TRACE("L " + std::to_string(c.L) + " element " + std::to_string(e));
      const ElementAddress at{core::TABLE_FREL, 1, 1, static_cast<std::int16_t>(e)};
      HysteresisState cleared;
      const std::vector<double> expected = run(at, c.L, cleared);
      HysteresisState s;
      s.reals.fill(mark);
      s.ints.fill(-7);
      run(at, c.L, s);
      for (int n = 1; n <= HysteresisState::kFloatSlots; ++n) {
        const bool written = std::find(slots.begin(), slots.end(), n) != slots.end();
        EXPECT_EQ(marked(s.R(n)), !written) << "R(" << n << ")";
      }
      for (int n = 1; n <= HysteresisState::kIntegerSlots; ++n) EXPECT_EQ(s.I(n), -7) << "I(" << n << ")";
      // Another element's leftovers in exactly those slots.
      for (const double left : {1e300, -0.0, mark, -2.5}) {
        HysteresisState after;
        for (int n : slots) after.R(n) = left;
        const std::vector<double> got = run(at, c.L, after);
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)), 0) << left;
        EXPECT_EQ(std::memcmp(&after, &cleared, sizeof after), 0) << left;
      }
    }
  }
}

// A frame element of flag 1 without devices loads nothing: it stores what a cleared state gives,
// whatever the plain element before it left, and the plain elements after it are as without it.
TEST_F(ModelFixture, ElementAmongPlainFrameElementsStartsFromAClearedState) {
  ChainFrame(*this, 0);
  state.options(core::OPTION_ANALYSIS_KIND) = 0;
  state.options(core::OPTION_ADDED_DAMPING_SWITCH) = 0;
  const int g1 = state.dofs.first[1];
  const double floorX[3] = {0.03, 0.05, 0.04};
  for (int j = 0; j < 3; ++j)
    for (int v = 1; v <= 10; ++v) vectors.V(v)[static_cast<std::size_t>(g1 - 1 + j)] = floorX[j] * v;
  const int fields[] = {12, 13, 14, 15, 19, 20};
  auto step = [&](int flag2) {
    for (int e = 1; e <= 4; ++e)
      for (int f : fields) Put33(core::TABLE_FREL, f, 1, 1, e, 0.5 * f + e);
    Put23(core::TABLE_FREL, 5, 1, 1, 2, static_cast<std::int16_t>(flag2));
    hyst::YieldFlagTables flags(1);
    auto ctx = Context(10000, flags);
    hyst::UpdateElementsStep(ctx);
    std::vector<double> got;
    for (int e = 1; e <= 4; ++e)
      for (int f : fields) got.push_back(R33(core::TABLE_FREL, f, 1, 1, e));
    return got;
  };
  const std::vector<double> plain = step(0), withOne = step(1);
  const std::size_t n = std::size(fields);
  for (std::size_t k = 0; k < plain.size(); ++k) {
    const std::size_t e = k / n + 1;
    const int f = fields[k % n];
    if (e != 2) {
      EXPECT_EQ(withOne[k], plain[k]) << "element " << e << " field " << f;
    } else if (f != 15) {
      EXPECT_NE(plain[k], 0.0) << "field " << f;  // the plain element moves
      EXPECT_EQ(withOne[k], 0.0) << "field " << f;
    }
  }
}

// ---- Device springs --------------------------------------------------------------------------

TEST_F(ModelFixture, SwaySpringDeviceStepsThroughItsDriver) {
  state.options(core::OPTION_ADDED_DAMPING_SWITCH) = 1;
  Put23(core::TABLE_SWAY, 5, 1, 1, 0, 1);
  Put23(core::TABLE_SWAY, 21, 1, 1, 0, 4000);
  Put33(core::TABLE_SWAY, 41, 1, 1, 0, 2.0);   // a
  Put33(core::TABLE_SWAY, 42, 1, 1, 0, 30.0);  // b
  Put33(core::TABLE_SWAY, 43, 1, 1, 0, 0.5);   // previous velocity
  Put33(core::TABLE_SWAY, 15, 1, 1, 0, 1.0);   // previous force
  BaseMotion(0.02, 0.0, 0.0, 0.02, 0.0, 0.0);
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(10000, flags);
  hyst::UpdateElementsStep(ctx);
  const double dt = 0.01, v = 0.02 / dt, sdt = 2.0 * dt + 30.0, m = 0.5 * 2.0 * dt;
  EXPECT_NEAR(R33(core::TABLE_SWAY, 15, 1, 1), 1.0 + m + sdt * (v - 0.5), 1e-12);
  EXPECT_NEAR(R33(core::TABLE_SWAY, 14, 1, 1), 0.02, 1e-15);
  EXPECT_EQ(flags.device.group, (std::array<std::int16_t, 4>{1, 0, 1, 0}));
  EXPECT_EQ(flags.level, 1);
  EXPECT_EQ(flags.stiffness.group[0], 0);
}

TEST_F(ModelFixture, DeviceCodeWithoutAStepRoutineIsRefused) {
  state.options(core::OPTION_ADDED_DAMPING_SWITCH) = 1;
  Put23(core::TABLE_SWAY, 5, 1, 1, 0, 1);
  Put23(core::TABLE_SWAY, 21, 1, 1, 0, 3999);
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(10000, flags);
  EXPECT_THROW(hyst::UpdateElementsStep(ctx), core::FatalError);
}

TEST_F(ModelFixture, MoreThanFiveComponentSpringsAreRefused) {
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  Put23(core::TABLE_SWAY, 21, 1, 1, 0, 2001);
  Put23(core::TABLE_SWAY, 22, 1, 1, 0, 5);
  EXPECT_NO_THROW(hyst::CheckComponentSpringCount(state, at));
  Put23(core::TABLE_SWAY, 22, 1, 1, 0, 6);
  EXPECT_THROW(hyst::CheckComponentSpringCount(state, at), core::FatalError);
}

// A kept work holds the frame's and the floor elements' locations from step to step of a case:
// whatever comes between two steps, the step must leave every result field as a fresh work
// does, to the bit. A stale location after a unit's copy has moved would write into freed
// memory; one kept for another store would write into the wrong store (the maxima and their times
// are kept with the locations, into unit 33's and unit 32's copies). The frame elements' angles
// are kept for a case too: a new case whose levels are turned, or whose elements take their angle
// from other levels, must not see the last case's angles; nor one whose floor elements join other
// floors, the last case's ends of the floor elements; nor one whose frame elements belong to other
// floor elements (or to none), the last case's floor elements for their resultants.
TEST_F(ModelFixture, KeptElementLocationsFollowTheStore) {
  struct Other : ModelFixture {
    void TestBody() override {}
  };
  Other other;
  ChainFrame(*this, 0);
  ChainFrame(other, 0);
  ASSERT_FALSE(state.store.copy33.empty());
  ASSERT_FALSE(state.store.copy23.empty());
  // A new buffer with the same values.
  auto move = [](auto& copy) {
    std::remove_reference_t<decltype(copy)> moved;
    moved.reserve(copy.size() + 1);
    moved.assign(copy.begin(), copy.end());
    copy.swap(moved);
  };
  struct Case {
    const char* name;
    int stepNumber;
    bool moveResults, moveModel, otherStore;
    double levelAngle = -1.0;  // level j turned to j times this (below 0: as they are)
    int endCode = -1;          // the elements' end code (below 0: as it is)
    int floorCode = -1;        // floor element e joins floors e and e + 1 with this code (below 0: as it is)
    int target = -1;           // frame element e belongs to floor element (e + this) % 3 + 1; 3: to none
    bool moveTimes = false;    // the copy of the maxima's times moved
  };
  const Case cases[] = {
      {"first step", 1, false, false, false},
      {"next step", 2, false, false, false},
      {"result copy moved", 3, true, false, false},
      {"model copy moved", 4, false, true, false},
      {"times copy moved", 5, false, false, false, -1.0, -1, -1, -1, true},
      {"next case", 1, false, false, false},
      {"another store, numbering going on", 2, false, false, true},
      {"back to the first store", 3, false, false, false},
      {"next case, levels turned", 1, false, false, false, 0.25},
      {"next step of it", 2, false, false, false},
      {"next case, elements take their lower levels", 1, false, false, false, -1.0, 3},
      {"next case, levels turned back", 1, false, false, false, 0.0, 1},
      {"next case, floor elements between floors", 1, false, false, false, -1.0, -1, 1},
      {"next step of it", 2, false, false, false},
      {"next case, floor elements given top down", 1, false, false, false, -1.0, -1, 3},
      {"next case, frame elements on other floor elements", 1, false, false, false, -1.0, -1, -1, 1},
      {"next step of it", 2, false, false, false},
      {"next case, frame elements on none", 1, false, false, false, -1.0, -1, -1, 3},
      {"next case, frame elements on floor elements again", 1, false, false, false, -1.0, -1, -1, 0},
  };
  hyst::ElementUpdateWork kept;
  for (const Case& c : cases) {
    ModelFixture& m = c.otherStore ? static_cast<ModelFixture&>(other) : *this;
    core::RecordStore& st = m.state.store;
    if (c.moveResults) move(st.copy33);
    if (c.moveModel) move(st.copy23);
    if (c.moveTimes) move(st.copy32);
    if (c.levelAngle >= 0.0)
      for (int j = 1; j <= 3; ++j) core::RecordStorePutReal(m.state, 25, core::TABLE_FRMA, 10, 1, 1, j, c.levelAngle * j);
    if (c.endCode >= 0)
      for (int e = 1; e <= 4; ++e) m.Put23(core::TABLE_FREL, 44, 1, 1, e, static_cast<std::int16_t>(c.endCode));
    if (c.target >= 0)
      for (int e = 1; e <= 4; ++e)
        m.Put23(core::TABLE_FREL, 41, 1, 1, e, static_cast<std::int16_t>(c.target == 3 ? 0 : (e + c.target) % 3 + 1));
    if (c.floorCode >= 0)
      for (int e = 1; e <= 3; ++e) {
        m.Put23(core::TABLE_FLEL, 1, e, 0, 0, static_cast<std::int16_t>(e));
        m.Put23(core::TABLE_FLEL, 2, e, 0, 0, static_cast<std::int16_t>(e + 1));
        m.Put23(core::TABLE_FLEL, 3, e, 0, 0, static_cast<std::int16_t>(c.floorCode));
      }
    const int g1 = m.state.dofs.first[1];
    for (int k = 1; k <= 10; ++k)
      for (int j = 0; j < 3; ++j)
        m.vectors.V(k)[static_cast<std::size_t>(g1 - 1 + j)] = 0.001 * c.stepNumber * (j + 1) + 0.0001 * k;
    const auto before = std::make_tuple(st.copy31, st.copy32, st.copy33);
    auto step = [&](hyst::ElementUpdateWork* work) {
      hyst::YieldFlagTables flags(1);
      auto ctx = m.Context(10000 * c.stepNumber, flags);
      ctx.devices.stepNumber = c.stepNumber;
      ctx.work = work;
      hyst::UpdateElementsStep(ctx);
      return std::make_tuple(st.copy31, st.copy32, st.copy33);
    };
    const auto withKept = step(&kept);
    std::tie(st.copy31, st.copy32, st.copy33) = before;
    const auto withFresh = step(nullptr);
    EXPECT_NE(std::get<2>(withFresh), std::get<2>(before)) << c.name << ": the step wrote nothing";
    auto same = [](const auto& a, const auto& b) {
      return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
    };
    EXPECT_TRUE(same(std::get<0>(withKept), std::get<0>(withFresh))) << c.name << ": unit 31";
    EXPECT_TRUE(same(std::get<1>(withKept), std::get<1>(withFresh))) << c.name << ": unit 32";
    EXPECT_TRUE(same(std::get<2>(withKept), std::get<2>(withFresh))) << c.name << ": unit 33";
  }
}

}  // namespace
}  // namespace elementupdatetest
