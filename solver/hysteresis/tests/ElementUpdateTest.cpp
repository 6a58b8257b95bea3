// The element update over a small in-memory model: dispatch, loading and store-back,
// projections, bookkeeping, maxima, histories, yield flags and wave maxima.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "ElementStore.h"
#include "hysteresis/ElementUpdate.h"
#include "solvercore/catalogue.h"
#include "solvercore/constants.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace {

using hyst::ElementAddress;
using hyst::HysteresisState;

// The history files of cases first + 1 .. first + ways hold the bytes of case first's, which are
// not all zero (each way wrote the same items another way).
void ExpectWaysWroteTheSame(const testsupport::ScratchDir& dir, int first, int ways, const std::string& what = "") {
  for (const char* part : {"Stp01.KX5", "Stp03.KX5"}) {
    const std::string expected = testsupport::ReadBytes(dir.file(core::ResultFileName(first, part)));
    EXPECT_NE(expected.find_first_not_of('\0'), std::string::npos) << part << what;
    for (int way = 1; way <= ways; ++way)
      EXPECT_EQ(testsupport::ReadBytes(dir.file(core::ResultFileName(first + way, part))), expected)
          << part << what << " way " << way;
  }
}

// Ten floors with X and Y freedoms, base X, Y and rotation (dofs 21, 22, 23), two X sway springs
// and one Y sway spring,
// one base torsion spring, three floor elements, two multi-shear-spring elements and a frame.
struct ModelFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  hyst::ResponseVectors vectors;
  std::ostringstream console;

  // The small model with its frame and floor elements, counts derived; histories still to choose.
  core::HeaderImage SmallModelImage() {
    core::HeaderImage image = coretest::SmallModel(state.limits, counts);
    image.SetWord(6, 1);
    image.SetWord(23, 2);
    image.SetWord(24, 1);
    image.SetWord(34, 1);
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    return image;
  }

  ModelFixture() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = SmallModelImage();
    image.SetHistoryOutput(10, 1, 1);  // X sway spring 1
    image.SetHistoryOutput(3, 2, 1);   // floor element 2
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
    state.options(61) = 3;
    // Springs without a rule of their own: the elastic trial force.
    for (int d = 1; d <= 2; ++d)
      for (int sp = 1; sp <= 3 - d; ++sp) Put23(core::TABLE_SWAY, 21, d, sp, 0, 999);
    Put23(core::TABLE_BATO, 21, 1, 0, 0, 999);
    for (auto& v : vectors.v) v.assign(static_cast<std::size_t>(state.dofs.wholeOrder), 0.0);
  }
  ~ModelFixture() override { state.files.CloseAll(); }

  double R33(int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
    return core::RecordStoreGetReal(state, 33, kind, field, item, sub1, sub2);
  }
  void Put25(int kind, int field, int item, int sub1, double v) {
    core::RecordStorePutReal(state, 25, kind, field, item, sub1, 0, v);
  }
  void Put23(int kind, int field, int item, int sub1, int sub2, std::int16_t v) {
    core::RecordStorePutShort(state, 23, kind, field, item, sub1, sub2, v);
  }
  void Put33(int kind, int field, int item, int sub1, int sub2, double v) {
    core::RecordStorePutReal(state, 33, kind, field, item, sub1, sub2, v);
  }
  // The base displacement (X, Y, rotation) and its increment over the step.
  void BaseMotion(double x, double y, double r, double dx, double dy, double dr) {
    const int g4 = state.dofs.first[4], g5 = state.dofs.first[5], g6 = state.dofs.first[6];
    vectors.V(7)[g4 - 1] = x;
    vectors.V(7)[g5 - 1] = y;
    vectors.V(7)[g6 - 1] = r;
    vectors.V(10)[g4 - 1] = dx;
    vectors.V(10)[g5 - 1] = dy;
    vectors.V(10)[g6 - 1] = dr;
  }
  hyst::ElementStepContext Context(std::int32_t time, hyst::YieldFlagTables& flags) {
    hyst::ElementStepContext ctx{state, counts, {}, time, 10000, {}, &vectors, &flags, nullptr, nullptr, {}};
    ctx.dispatch.console = &console;
    return ctx;
  }
};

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

// ---- Dispatch ------------------------------------------------------------------------------

TEST(DispatchRoutes, EachCodeReachesItsRoutine) {
  const struct {
    int code;
    const char* routine;
  } cases[] = {
      {0, "FrameHysteresis"},       {98, "FrameHysteresis"},       {10, "RunModel10"},
      {20, "RunModel20"},           {30, "RunModel20"},            {80, "RunModel80"},
      {81, "RunModel80"},           {91, "UpdateDevice91"},        {92, "UpdateDevice92"},
      {95, "RunModel95"},           {96, "RunModel96"},            {97, "RunModel97"},
      {100, "RunHdr1Family"},       {103, "RunHdr1Family"},        {117, "RunLpr1Family"},
      {122, "RunLpr2Family"},       {131, "RunLpr3Family"},        {143, "RunSnr1Family"},
      {151, "RunErb1Family"},       {202, "RunHdr1HistoryFamily"}, {217, "RunLpr1HistoryFamily"},
      {300, "UpdateDevice300"},     {301, "UpdateDevice300"},      {114, ""},
      {204, ""},                    {302, ""},                     {1000, ""},
      {3001, ""},                   {-1, ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(hyst::DispatchRoutineName(c.code), c.routine) << c.code;
}

TEST_F(ModelFixture, UnknownCodeLeavesTheStateAsLoaded) {
  HysteresisState s;
  s.I(1) = 114;
  s.R(45) = 12.5;
  s.R(21) = 3.0;
  const HysteresisState before = s;
  hyst::DispatchContext context;
  hyst::DispatchHysteresis(state, ElementAddress{core::TABLE_SWAY, 1, 1, 0}, 10000, context, s, 0);
  EXPECT_EQ(s.ints, before.ints);
  EXPECT_EQ(s.reals, before.reals);
}

TEST_F(ModelFixture, FamilyCodeWithoutItsCatalogueEndsTheRun) {
  HysteresisState s;
  s.I(1) = 201;
  hyst::DispatchContext context;
  EXPECT_THROW(hyst::DispatchHysteresis(state, ElementAddress{core::TABLE_SWAY, 1, 1, 0}, 10000, context, s, 0),
               core::FatalError);
}

TEST_F(ModelFixture, HistoryFamilySharesTheEntryTableOfItsCatalogueCode) {
  core::DeviceCatalogueTables tables;
  hyst::DispatchContext context;
  context.catalogues = &tables;
  EXPECT_EQ(context.Catalogue(201), context.Catalogue(101));
  EXPECT_EQ(context.Catalogue(217), context.Catalogue(117));
  EXPECT_NE(context.Catalogue(301), context.Catalogue(300));
}

TEST_F(ModelFixture, FrameRuleInAnElasticAnalysisKeepsTheLoadedForce) {
  state.options(61) = 1;
  HysteresisState s;
  s.I(1) = 98;
  s.R(45) = 4.0;
  hyst::DispatchContext context;
  context.console = &console;
  hyst::DispatchHysteresis(state, ElementAddress{core::TABLE_FREL, 1, 1, 1}, 10000, context, s, 0);
  EXPECT_EQ(s.R(45), 4.0);
  EXPECT_EQ(s.I(15), 0);
}

TEST(DispatchOptions, FilledFromTheAnalysisWords) {
  core::CoreState core;
  core.options(61) = 3;
  core.options(65) = 1;
  core.SilentMode = 1;
  const hyst::HysteresisOptions o = hyst::HysteresisOptionsOf(core);
  EXPECT_EQ(o.analysisKind, 3);
  EXPECT_EQ(o.directionSelector, 1);
  EXPECT_EQ(o.silentMode, 1);
}

// ---- Projections ---------------------------------------------------------------------------

// For a spring at angle theta, the force it puts on the freedoms must be the transpose of the
// projection it reads them with: for every motion u, value(u) * F == u . added(F).
TEST_F(ModelFixture, AngledSpringForceIsTheTransposeOfItsProjection) {
  const double angles[] = {0.0, 0.3, 1.2, -2.0, 3.0};
  const double levers[] = {0.0, 2.5, -1.5};
  for (int direction = 1; direction <= 2; ++direction) {
    for (double angle : angles) {
      for (double lever : levers) {
        std::vector<double> u(23, 0.0);
        u[20] = 0.7;
        u[21] = -1.3;
        u[22] = 0.4;
        const double value = hyst::AngledSpringValue(state, direction, angle, lever, u);
        const double F = 5.0;
        std::vector<double> added(23, 0.0);
        double f = F;
        hyst::ProjectAngledSpring(state, 2, direction, angle, lever, added, f);
        hyst::ProjectAngledSpring(state, 3, direction, angle, lever, added, f);
        const double work = u[20] * added[20] + u[21] * added[21] + u[22] * added[22];
        EXPECT_NEAR(work, value * F, 1e-12) << direction << " " << angle << " " << lever;
      }
    }
  }
}

TEST_F(ModelFixture, NodeAndBaseSpringValues) {
  std::vector<double> u(23, 0.0);
  u[2] = 2.0;   // floor 3 X
  u[12] = 5.0;  // floor 3 Y
  EXPECT_DOUBLE_EQ(hyst::NodeSpringValue(state, 3, 1, 0.0, 0.0, u), 2.0);
  EXPECT_DOUBLE_EQ(hyst::NodeSpringValue(state, 3, 2, 0.0, 7.0, u), 5.0);  // no floor rotation
  EXPECT_NEAR(hyst::NodeSpringValue(state, 3, 2, M_PI / 2, 0.0, u), -2.0, 1e-12);
  // No rocking freedoms: a rocking spring reads 0.
  EXPECT_EQ(hyst::BaseSpringValue(state, 1, 0.4, u), 0.0);
  // A non-finite angle is taken as 0.
  EXPECT_DOUBLE_EQ(hyst::NodeSpringValue(state, 3, 1, NAN, 0.0, u), 2.0);
}

// The angle +0 reads as cosine 1 and sine +0; the angle -0 has the sine -0, and the sign of a
// zero reaches the result files: a spring at -0 must not be read as one at +0.
TEST_F(ModelFixture, SpringsReadTheSignOfAZeroAngle) {
  std::vector<double> u(23, 0.0);
  u[2] = -0.0;   // floor 3 X
  u[12] = 1.0;   // floor 3 Y
  u[20] = -0.0;  // base X
  u[21] = 1.0;   // base Y
  const struct {
    double angle;
    bool negative;
  } cases[] = {{0.0, false}, {-0.0, true}};
  for (const auto& c : cases) {
    // X cos + Y sin: -0 + (+0) is +0, -0 + (-0) is -0.
    const double node = hyst::NodeSpringValue(state, 3, 1, c.angle, 0.0, u);
    const double base = hyst::AngledSpringValue(state, 1, c.angle, 0.0, u);
    EXPECT_EQ(node, 0.0);
    EXPECT_EQ(std::signbit(node), c.negative) << c.angle;
    EXPECT_EQ(base, 0.0);
    EXPECT_EQ(std::signbit(base), c.negative) << c.angle;
  }
}

TEST_F(ModelFixture, FrameIncidenceAndNodeForces) {
  // Frame (1, 1): 3 levels, 4 elements. Elements 1-3 from level e-1 to e; element 4 (code 3)
  // from level 3 down to level 1.
  const int ends[4][3] = {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}, {3, 1, 3}};
  for (int e = 1; e <= 4; ++e) {
    Put23(core::TABLE_FREL, 42, 1, 1, e, static_cast<std::int16_t>(ends[e - 1][0]));
    Put23(core::TABLE_FREL, 43, 1, 1, e, static_cast<std::int16_t>(ends[e - 1][1]));
    Put23(core::TABLE_FREL, 44, 1, 1, e, static_cast<std::int16_t>(ends[e - 1][2]));
  }
  std::vector<double> T;
  hyst::BuildFrameElementIncidence(state, 1, 1, 1, counts, 4, T);
  auto t = [&](int r, int c) { return T[static_cast<std::size_t>(r - 1 + 4 * (c - 1))]; };
  EXPECT_EQ(t(1, 1), 1.0);
  EXPECT_EQ(t(2, 1), -1.0);
  EXPECT_EQ(t(2, 2), 1.0);
  EXPECT_EQ(t(4, 3), 1.0);  // element 4 (code 3): from level 1 up to level 3
  EXPECT_EQ(t(4, 1), -1.0);
  std::vector<double> level;
  double base = 0.0;
  hyst::AddFrameNodeForces(state, 1, 1, counts, {1.0, 2.0, 4.0, 8.0}, level, base);
  EXPECT_EQ(base, -1.0);
  EXPECT_EQ(level[0], 1.0 - 2.0 - 8.0);
  EXPECT_EQ(level[1], 2.0 - 4.0);
  EXPECT_EQ(level[2], 4.0 + 8.0);
}

// ---- The step: an elastic sway spring ------------------------------------------------------

TEST_F(ModelFixture, ElasticSwaySpringThroughTheStep) {
  // X sway spring 1 at 90 degrees with lever 2 reads X cos + Y sin - 2 * rotation.
  const double k = 100.0;
  Put25(core::TABLE_SWAY, 71, 1, 1, M_PI / 2);
  Put25(core::TABLE_SWAY, 72, 1, 1, 2.0);
  Put23(core::TABLE_SWAY, 21, 1, 1, 0, 999);  // a code no rule takes: the elastic trial force
  Put33(core::TABLE_SWAY, 21, 1, 1, 0, k);
  state.options(66) = 1;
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

TEST_F(ModelFixture, ElasticAnalysisStoresOnlyTheMotion) {
  state.options(61) = 1;
  Put23(core::TABLE_SWAY, 21, 1, 1, 0, 999);
  Put33(core::TABLE_SWAY, 21, 1, 1, 0, 50.0);
  Put33(core::TABLE_SWAY, 30, 1, 1, 0, 7.0);
  BaseMotion(0.02, 0.0, 0.0, 0.0, 0.0, 0.0);
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(10000, flags);
  hyst::UpdateElementsStep(ctx);
  EXPECT_DOUBLE_EQ(R33(core::TABLE_SWAY, 14, 1, 1), 0.02);
  EXPECT_EQ(R33(core::TABLE_SWAY, 15, 1, 1), 0.0);  // force field not written
  EXPECT_EQ(R33(core::TABLE_SWAY, 30, 1, 1), 7.0);  // rule state untouched
  EXPECT_DOUBLE_EQ(R33(core::TABLE_SWAY, 20, 1, 1), 0.5 * 50.0 * 0.02 * 0.02);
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
  state.options(61) = 0;  // the elements store their motion alone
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
  enum Shape { kUpper, kBand, kSparse };
  const struct {
    int n, ld;
    Shape shape;
    int oddColumn;  // column (from 1) whose factor is `odd`, 0 for none
    double odd;
  } cases[] = {
      {1, 1, kUpper, 0, 0.0},   {3, 5, kUpper, 2, inf},    {8, 8, kUpper, 0, 0.0},   {8, 10, kBand, 3, nan},
      {9, 9, kUpper, 9, -inf},  {17, 20, kSparse, 0, 0.0}, {17, 17, kSparse, 5, inf}, {20, 24, kBand, 12, -0.0},
      {20, 20, kUpper, 1, 1e308}, {24, 24, kSparse, 16, nan},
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

// Frame (1, 1) of model 1 with loading mode L: levels 1-3 on floors 1-3, elements 1-3 from
// level e - 1 to e and element 4 from level 1 to 3, all on floor element 1 with stiffness 200.
void ChainFrame(ModelFixture& m, int L) {
  core::RecordStorePutShort(m.state, 23, core::TABLE_FRAM, 1, 1, 1, 0, 1);
  core::RecordStorePutShort(m.state, 23, core::TABLE_FRAM, 7, 1, 1, 0, static_cast<std::int16_t>(L));
  for (int j = 1; j <= 3; ++j) m.Put23(core::TABLE_FRMA, 1, 1, 1, j, static_cast<std::int16_t>(j));
  const int ends[4][3] = {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {1, 3, 1}};
  for (int e = 1; e <= 4; ++e) {
    m.Put23(core::TABLE_FREL, 21, 1, 1, e, 999);
    for (int k = 0; k < 3; ++k) m.Put23(core::TABLE_FREL, 42 + k, 1, 1, e, static_cast<std::int16_t>(ends[e - 1][k]));
    m.Put23(core::TABLE_FREL, 41, 1, 1, e, 1);
    m.Put33(core::TABLE_FREL, 21, 1, 1, e, 200.0);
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
  state.options(21) = 1;
  const int ld = state.limits(1), n = state.header(12);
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
  core::RecordStorePutReal(state, 25, core::TABLE_FREL, 61, 1, 1, 1, 3.0);    // L
  core::RecordStorePutReal(state, 25, core::TABLE_FREL, 101, 1, 1, 1, 8.0);   // G
  Put33(core::TABLE_FREL, 21, 1, 1, 1, 200.0);                               // k
  state.options(61) = 3;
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
    state.options(61) = c.full ? 3 : 0;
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
  state.options(61) = 0;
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
  const std::vector<int> common{6, 21, 41, 42, 43, 44, 46, 57, 58, 59, 64};
  const struct {
    int L;
    std::vector<int> more;
  } cases[] = {{0, {45, 52, 53, 54}}, {1, {45, 52, 53, 54, 72, 73, 74}}, {2, {}}, {3, {45}}};
  constexpr std::uint64_t kMark = 0x7ff4'0000'0000'1234;
  double mark = 0.0;
  std::memcpy(&mark, &kMark, sizeof mark);
  auto marked = [&](double v) { return std::memcmp(&v, &mark, sizeof v) == 0; };
  // The fields the store writes, and the floor element's energy, set back before each run.
  const int stored[] = {12, 13, 14, 19, 20};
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
  state.options(61) = 0;
  state.options(33) = 0;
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
  state.options(33) = 1;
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
  state.options(33) = 1;
  Put23(core::TABLE_SWAY, 5, 1, 1, 0, 1);
  Put23(core::TABLE_SWAY, 21, 1, 1, 0, 3999);
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(10000, flags);
  EXPECT_THROW(hyst::UpdateElementsStep(ctx), core::FatalError);
}

// ---- Store-back faults -----------------------------------------------------------------------

TEST_F(ModelFixture, FrameElementAtRestStoresZeroRatios) {
  const ElementAddress at{core::TABLE_FREL, 1, 1, 1};
  HysteresisState s;
  s.I(1) = 0;
  s.R(52) = 0.0;
  s.R(54) = 0.0;
  s.R(53) = 1.0;
  s.R(43) = 2.0;
  hyst::StoreHysteresisState(state, at, 0, s);
  EXPECT_EQ(R33(core::TABLE_FREL, 52, 1, 1, 1), 0.0);
  EXPECT_EQ(R33(core::TABLE_FREL, 54, 1, 1, 1), 0.0);
  EXPECT_EQ(R33(core::TABLE_FREL, 53, 1, 1, 1), 0.5);
}

TEST_F(ModelFixture, FrameElementEnergyGoesToItsFloorElementOnly) {
  const ElementAddress at{core::TABLE_FREL, 1, 1, 1};
  HysteresisState s;
  s.R(45) = 2.0;
  s.R(44) = 1.0;
  Put23(core::TABLE_FREL, 41, 1, 1, 1, 2);
  hyst::StoreHysteresisState(state, at, 0, s);
  EXPECT_EQ(R33(core::TABLE_FLEL, 79, 2), 1.0);
  // A blank floor-element number adds to no floor element.
  Put23(core::TABLE_FREL, 41, 1, 1, 1, 0);
  EXPECT_NO_THROW(hyst::StoreHysteresisState(state, at, 0, s));
  for (int e = 1; e <= 3; ++e) EXPECT_EQ(R33(core::TABLE_FLEL, 79, e), e == 2 ? 1.0 : 0.0);
}

TEST_F(ModelFixture, DeviceCodesKeepTheirRuleFields) {
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  Put33(core::TABLE_SWAY, 25, 1, 1, 0, 9.0);
  HysteresisState s;
  s.I(1) = 4000;
  s.R(25) = 1.0;
  s.R(45) = 3.0;
  hyst::StoreHysteresisState(state, at, 0, s);
  EXPECT_EQ(R33(core::TABLE_SWAY, 25, 1, 1), 9.0);
  EXPECT_EQ(R33(core::TABLE_SWAY, 15, 1, 1), 3.0);
}

// The state loads and the store-back take an element's fields straight from the copies' columns
// where they all lie there: the same slots and the same fields as through the record store, which
// a store without the copies of units 23, 25, 31 and 33 goes through.
TEST_F(ModelFixture, StateLoadAndStoreBackTheSameWithAndWithoutTheCopies) {
  struct Other : ModelFixture {
    void TestBody() override {}
  };
  Other filed;
  core::ComputeRecordStoreOffsets(filed.state, core::kEveryStoreCopy & ~(core::StoreCopyBit(23) | core::StoreCopyBit(25) |
                                                                          core::StoreCopyBit(31) | core::StoreCopyBit(33)));
  ASSERT_TRUE(filed.state.store.copy33.empty());
  ASSERT_FALSE(state.store.copy33.empty());
  struct Case {
    const char* name;
    ElementAddress at;
    bool full;
    int rates, drive, set;
    std::int16_t code;
    bool frameLoader = false;  // through the frame-model-1 loader (its loading mode L the drive)
  };
  const ElementAddress frame{core::TABLE_FREL, 1, 1, 1}, sway{core::TABLE_SWAY, 1, 1, 0};
  const Case cases[] = {
      {"frame element, displacement driven", frame, true, 2, 0, 0, 0},
      {"frame element, force driven, second set, code 95", frame, true, 2, 1, 1, 95},
      {"frame element, device code", frame, true, 2, 0, 0, 3000},
      {"frame element, elastic analysis, force driven", frame, false, 1, 1, 0, 0},
      {"frame element, elastic analysis", frame, false, 1, 0, 0, 0},
      {"sway spring, code 95", sway, true, 2, 0, 0, 95},
      {"sway spring, force driven, second set, code 1032", sway, true, 2, 1, 1, 1032},
      {"sway spring, elastic analysis", sway, false, 1, 0, 0, 0},
      {"frame loader, displacement driven", frame, true, 2, 0, 0, 0, true},
      {"frame loader, force driven, second set", frame, true, 2, 1, 1, 0, true},
      {"frame loader, elastic analysis, force driven", frame, false, 1, 1, 0, 0, true},
      {"frame loader, elastic analysis", frame, false, 1, 0, 0, 0, true},
  };
  auto fieldsOf = [](const core::CoreState& st, int kind, int unit) {
    return st.store.FieldsPerKind[static_cast<std::size_t>((kind - 1) * 20 + (unit - 21))];
  };
  for (const Case& c : cases) {
    HysteresisState after[2];
    std::vector<double> results[2];
    std::vector<std::int16_t> states[2];
    for (int way = 0; way < 2; ++way) {
      ModelFixture& m = way == 0 ? static_cast<ModelFixture&>(*this) : filed;
      const ElementAddress& at = c.at;
      m.state.options(61) = static_cast<std::int16_t>(c.full ? 3 : 1);
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 23); ++f)
        m.Put23(at.kind, f, at.item, at.sub1, at.sub2,
                static_cast<std::int16_t>(f == 21 ? c.code : f == 41 ? 2 : f == 45 && c.set == 1 ? 1 : 3 * f + 1));
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 31); ++f)
        core::RecordStorePutShort(m.state, 31, at.kind, f, at.item, at.sub1, at.sub2, static_cast<std::int16_t>(5 * f + 2));
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 25); ++f)
        core::RecordStorePutReal(m.state, 25, at.kind, f, at.item, at.sub1, at.sub2, 0.5 * f + 0.25);
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 33); ++f) m.Put33(at.kind, f, at.item, at.sub1, at.sub2, 0.125 - 1.5 * f);
      m.Put33(core::TABLE_FLEL, 20 * at.item + 59, 2, 0, 0, 7.0);
      HysteresisState& s = after[way];
      for (int n = 1; n <= HysteresisState::kFloatSlots; ++n) s.R(n) = 1.0 + 0.01 * n;
      for (int n = 1; n <= HysteresisState::kIntegerSlots; ++n) s.I(n) = static_cast<std::int16_t>(n);
      s.I(1) = c.code;
      hyst::LoadContext lc{m.state, 10000, &m.vectors};
      if (c.frameLoader) {
        hyst::FrameWork fw;
        for (std::size_t q = 0; q < fw.LV.size(); ++q) fw.LV[q] = {0.5 + q, -1.25 * q, 3.0 + q};
        fw.F2 = {4.0, 5.0, 6.0};
        fw.F4 = {7.0, 8.0, 9.0};
        hyst::LoadFrameElementModel1(lc, hyst::detail::Fields(m.state, at), hyst::ElementEnds{1, 2}, 0, c.drive, fw, s);
      } else {
        hyst::LoadElementHysteresisState(lc, at, c.rates, c.drive, c.set, s);
      }
      hyst::StoreHysteresisState(m.state, at, 0, s);
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 33); ++f) results[way].push_back(m.R33(at.kind, f, at.item, at.sub1, at.sub2));
      results[way].push_back(m.R33(core::TABLE_FLEL, 20 * at.item + 59, 2));
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 31); ++f)
        states[way].push_back(core::RecordStoreGetShort(m.state, 31, at.kind, f, at.item, at.sub1, at.sub2));
    }
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::memcmp(&after[0], &after[1], sizeof after[0]), 0);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(states[0], states[1]);
  }
}

// The frame-model-1 loader's end values: the upper end's value less the lower end's, none below
// for an element from the ground, and 0 for an end outside a vector, whether the level vectors
// have one length or not.
TEST_F(ModelFixture, FrameLoaderEndValuesOutsideTheVectorsReadZero) {
  struct Case {
    const char* name;
    hyst::ElementEnds ends;
    int shortVector;  // this vector holds level 1 alone (below 0: all hold three levels)
  };
  const Case cases[] = {
      {"from the ground", {0, 2}, -1},
      {"between levels", {1, 3}, -1},
      {"upper end past the levels", {2, 4}, -1},
      {"lower end past the levels", {4, 2}, -1},
      {"no upper end", {1, 0}, -1},
      {"one vector shorter", {1, 3}, 5},
      {"an increment vector shorter", {1, 3}, 8},
  };
  const ElementAddress at{core::TABLE_FREL, 1, 1, 1};
  state.options(61) = 3;
  const int slots[10] = {41, 42, 43, 44, 57, 58, 59, 82, 83, 84};
  for (const Case& c : cases) {
    hyst::FrameWork fw;
    for (std::size_t q = 0; q < fw.LV.size(); ++q) {
      const double b = static_cast<double>(q + 1);
      fw.LV[q] = {b, 10.0 * b, 100.0 * b};
      if (static_cast<int>(q) == c.shortVector) fw.LV[q].resize(1);
    }
    HysteresisState s;
    hyst::LoadContext lc{state, 10000, &vectors};
    hyst::LoadFrameElementModel1(lc, hyst::detail::Fields(state, at), c.ends, 0, 0, fw, s);
    for (std::size_t q = 0; q < 10; ++q) {
      auto level = [&](int j) { return j >= 1 && j <= static_cast<int>(fw.LV[q].size()) ? fw.LV[q][static_cast<std::size_t>(j - 1)] : 0.0; };
      const double expected = c.ends.lower >= 1 ? level(c.ends.upper) - level(c.ends.lower) : level(c.ends.upper);
      EXPECT_EQ(s.R(slots[q]), expected) << c.name << ", vector " << q + 1;
    }
  }
}

TEST_F(ModelFixture, MoreThanFiveComponentSpringsAreRefused) {
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  Put23(core::TABLE_SWAY, 21, 1, 1, 0, 2001);
  Put23(core::TABLE_SWAY, 22, 1, 1, 0, 5);
  EXPECT_NO_THROW(hyst::CheckComponentSpringCount(state, at));
  Put23(core::TABLE_SWAY, 22, 1, 1, 0, 6);
  EXPECT_THROW(hyst::CheckComponentSpringCount(state, at), core::FatalError);
}

// The small model's header with floors of X and Y or of X alone, with or without a base.
core::HeaderImage FloorImage(const core::CoreState& state, core::ModelCountTables& counts, bool y, bool base) {
  core::HeaderImage image = coretest::SmallModel(state.limits, counts);
  image.SetWord(2, y ? 1 : 0);
  image.SetWord(4, base ? 1 : 0);
  image.SetWord(5, y && base ? 1 : 0);
  image.SetCounts(counts);
  image.DeriveItemCounts(counts);
  return image;
}

// The small model with floors of X and Y or of X alone, with or without a base, its result files
// open: the floor elements' relative values read its freedoms.
struct FloorModel {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  FloorModel(bool y, bool base) {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = FloorImage(state, counts, y, base);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 0);
  }
  ~FloorModel() { state.files.CloseAll(); }
};

// A frame level's read kept for a case gives LoadSpringResponse's values bit for bit: in floors of
// X and Y and of X alone (whose absent Y and R read +0), in both directions, at angles and levers
// of either zero, not finite or ordinary, over values of either zero, huge, infinite and NaN, and
// at floors whose freedoms lie outside the vectors. A level facing neither direction is not kept.
TEST(KeptLevelRead, GivesTheLevelsLoadBitForBit) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double angles[] = {0.0, -0.0, 0.5, -2.0, inf, nan};
  const double levers[] = {0.0, -0.0, 2.5, -1e300, inf, nan};
  const double values[] = {0.0, -0.0, 0.25, -3.0, 1e308, -inf, nan, 7.5e-310};
  for (const bool y : {true, false}) {
    FloorModel model(y, true);
    core::CoreState& state = model.state;
    ASSERT_EQ(state.dofs.count[2] > 0, y);
    hyst::ResponseVectors vectors;
    std::size_t n = 0;
    for (auto& v : vectors.v) {
      v.resize(static_cast<std::size_t>(state.dofs.wholeOrder));
      for (double& x : v) x = values[n++ % std::size(values)];
    }
    hyst::LoadContext lc{state, 10000, &vectors};
    // Level 1 on floor 2, level 2 on floor 10, level 3 on a floor past the model's.
    const std::int16_t floors[3] = {2, 10, 40};
    for (int j = 1; j <= 3; ++j) core::RecordStorePutShort(state, 23, core::TABLE_FRMA, 1, 1, 1, j, floors[j - 1]);
    const auto spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA);
    for (const bool full : {false, true}) {
      state.options(61) = full ? 3 : 0;
      for (std::size_t a = 0; a < std::size(angles); ++a) {
        for (int j = 1; j <= 3; ++j) {
          const double lever = levers[(a + static_cast<std::size_t>(j)) % std::size(levers)];
          core::RecordStorePutReal(state, 25, core::TABLE_FRMA, 10, 1, 1, j, angles[a]);
          core::RecordStorePutReal(state, 25, core::TABLE_FRMA, 11, 1, 1, j, lever);
          SCOPED_TRACE(std::string(y ? "X and Y" : "X alone") + (full ? " full" : "") + " angle " +
                       std::to_string(angles[a]) + " lever " + std::to_string(lever) + " level " + std::to_string(j));
          for (const std::int16_t direction : {1, 2}) {
            // The direction is the level's item; the model's frames all face X, so its fields
            // are placed as X's and the direction is set on the address alone.
            hyst::detail::Fields el(state, ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}, spans);
            el.at.item = direction;
            hyst::KeptLevelRead kept;
            ASSERT_TRUE(hyst::KeepLevelRead(state, el, kept));
            HysteresisState expected, got;
            hyst::LoadSpringResponse(lc, el, expected);
            hyst::LoadKeptLevelResponse(lc, kept, got);
            EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "direction " << direction;
          }
          hyst::detail::Fields el(state, ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}, spans);
          el.at.item = 3;
          hyst::KeptLevelRead kept;
          EXPECT_FALSE(hyst::KeepLevelRead(state, el, kept));
        }
      }
    }
  }
}

// A floor element's values between its ends (its mode 1): the upper end's X and Y less the lower
// end's, the lower end a floor, the base or nothing (the ground without a base); in floors of X and Y
// and of X alone, where the absent Y reads 0.
TEST(FloorElementResponse, ValuesBetweenTheEndsInFloorsOfXAndYAndOfXAlone) {
  const struct {
    const char* what;
    bool y, base;
    std::int16_t upper, lower;
  } cases[] = {
      {"X and Y, floor to floor", true, true, 3, 2},
      {"X and Y, floor to base", true, true, 1, 0},
      {"X alone, floor to floor", false, false, 5, 4},
      {"X alone, floor to base", false, true, 1, 0},
      {"X alone, floor to ground", false, false, 1, 0},
  };
  // V1 .. V7, from 1: the slot offset each goes to.
  const int offsets[7] = {11, 7, 8, 9, 12, 13, 14};
  for (const auto& c : cases) {
    FloorModel model(c.y, c.base);
    core::CoreState& state = model.state;
    const core::DofGroups& g = state.dofs;
    ASSERT_EQ(g.count[2] > 0, c.y) << c.what;
    ASSERT_EQ(g.baseOrder > 0, c.base) << c.what;
    // Ends in order lower, upper (direction code 1).
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 1, 1, 0, 0, c.lower);
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 2, 1, 0, 0, c.upper);
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 3, 1, 0, 0, 1);
    hyst::ResponseVectors vectors;
    for (std::size_t k = 0; k < 7; ++k) {
      vectors.v[k].resize(static_cast<std::size_t>(g.wholeOrder));
      for (std::size_t i = 0; i < vectors.v[k].size(); ++i) vectors.v[k][i] = 1000.0 * static_cast<double>(k + 1) + 3.0 * static_cast<double>(i * i);
    }
    // The value of vector k (from 1) at the first freedom of a group, at an offset from it; 0 without the group.
    auto at = [&](int k, int group, int offset) {
      return g.count[static_cast<std::size_t>(group)] > 0
                 ? vectors.v[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(g.first[static_cast<std::size_t>(group)] + offset - 1)]
                 : 0.0;
    };
    hyst::MultiShearWork w;
    hyst::UpdateFloorElementResponse(state, ElementAddress{core::TABLE_FLEL, 1, 0, 0}, 1, vectors, w);
    for (int k = 1; k <= 7; ++k) {
      const int o = offsets[k - 1];
      const double lowerX = c.lower >= 1 ? at(k, 1, c.lower - 1) : c.base ? at(k, 4, 0) : 0.0;
      const double lowerY = c.lower >= 1 ? at(k, 2, c.lower - 1) : c.base ? at(k, 5, 0) : 0.0;
      EXPECT_EQ(w.W(20 + o), at(k, 1, c.upper - 1) - lowerX) << c.what << ", V" << k;
      EXPECT_EQ(w.W(40 + o), at(k, 2, c.upper - 1) - lowerY) << c.what << ", V" << k;
    }
  }
}

// In a floor of X alone the relative values are read two vectors at once: every bit, signed zeros,
// infinities, NaNs and denormals included, must be what the projection's sums along and across X
// give, and the floor elements' loop of modes 0 and 1 must leave the work and every result field as
// the three calls one by one do. Every pair of the values below meets at the ends of some vector.
TEST(FloorElementResponse, RelativeValuesOfXAloneKeepEveryBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  double payload = 0.0;
  const std::uint64_t payloadBits = 0x7ff800000000beefULL;
  std::memcpy(&payload, &payloadBits, sizeof payload);
  const double values[] = {0.0, -0.0, 1.5, -2.25, inf, -inf, nan, -payload, 4.9e-324, -4.9e-324, 1e308, -3.0};
  constexpr int n = sizeof values / sizeof values[0];
  const struct {
    const char* what;
    bool base;
    std::int16_t upper, lower;
  } cases[] = {
      {"floor to floor", false, 5, 4},
      {"floor to base", true, 1, 0},
      {"floor to ground", false, 1, 0},
  };
  auto bits = [](double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (const auto& c : cases) {
    FloorModel model(false, c.base);
    core::CoreState& state = model.state;
    const core::DofGroups& g = state.dofs;
    ASSERT_EQ(g.count[2], 0) << c.what;
    // Floor element e between floors lower and upper + e - 1.
    for (int e = 1; e <= 3; ++e) {
      core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 1, e, 0, 0, c.lower);
      core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 2, e, 0, 0, static_cast<std::int16_t>(c.upper + e - 1));
      core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 3, e, 0, 0, 1);
    }
    const int upperX = g.first[1] + c.upper - 1, lowerX = c.lower >= 1 ? g.first[1] + c.lower - 1 : c.base ? g.first[4] : 0;
    const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL);
    std::vector<hyst::detail::Fields> elements;
    std::vector<hyst::KeptFloorElementEnds> ends(3);
    for (int e = 1; e <= 3; ++e) {
      elements.emplace_back(state, ElementAddress{core::TABLE_FLEL, static_cast<std::int16_t>(e), 0, 0}, spans);
      ends[static_cast<std::size_t>(e - 1)].kept =
          hyst::FloorElementEndsOf(state, elements.back(), ends[static_cast<std::size_t>(e - 1)].ends);
    }
    for (int round = 0; round * 7 < n * n; ++round) {
      // Vector k's ends hold pair round * 7 + k of the values; its other freedoms other values.
      hyst::ResponseVectors vectors;
      for (int k = 0; k < 7; ++k) {
        std::vector<double>& x = vectors.v[static_cast<std::size_t>(k)];
        x.resize(static_cast<std::size_t>(g.wholeOrder));
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = values[(static_cast<std::size_t>(round + k) + 5 * i) % n];
        const int pair = (round * 7 + k) % (n * n);
        x[static_cast<std::size_t>(upperX - 1)] = values[pair % n];
        if (lowerX >= 1) x[static_cast<std::size_t>(lowerX - 1)] = values[pair / n];
      }
      for (int e = 1; e <= 3; ++e)
        for (int f = 61; f <= 120; ++f) core::RecordStorePutReal(state, 33, core::TABLE_FLEL, f, e, 0, 0, 7.0);
      const std::vector<double> held = state.store.copy33;
      // One by one, as the calls stand; the first element's work checked against the sums.
      const HysteresisState s;
      hyst::MultiShearWork one, loop;
      hyst::ClearElementWork(one);
      for (std::size_t k = 0; k < 3; ++k) {
        hyst::UpdateResultantResponse(state, elements[k], 0, s, one);
        hyst::UpdateFloorElementResponse(state, elements[k], 1, vectors, one, true, &ends[k].ends);
        if (k == 0) {
          volatile double cv = 1.0, sv = 0.0;  // the sums at run time, as written
          const double cosine = cv, sine = sv;
          const int offsets[7] = {11, 7, 8, 9, 12, 13, 14};
          for (int v = 1; v <= 7; ++v) {
            const std::vector<double>& x = vectors.v[static_cast<std::size_t>(v - 1)];
            const hyst::detail::FreedomValues upper{x[static_cast<std::size_t>(upperX - 1)], 0.0, 0.0};
            const hyst::detail::FreedomValues lower{lowerX >= 1 ? x[static_cast<std::size_t>(lowerX - 1)] : 0.0, 0.0, 0.0};
            for (int dir = 1; dir <= 2; ++dir) {
              const double want = hyst::detail::SpringValue(dir, cosine, sine, 0.0, upper) -
                                  (lowerX >= 1 ? hyst::detail::SpringValue(dir, cosine, sine, 0.0, lower) : 0.0);
              EXPECT_EQ(bits(one.W(20 * dir + offsets[v - 1])), bits(want))
                  << c.what << ", round " << round << ", V" << v << ", direction " << dir;
            }
          }
        }
        hyst::UpdateResultantResponse(state, elements[k], 1, s, one);
      }
      const std::vector<double> oneByOne = state.store.copy33;
      state.store.copy33 = held;
      hyst::ClearElementWork(loop);
      hyst::UpdateFloorElementsRelative(state, elements, ends, vectors, s, loop, false);
      EXPECT_EQ(std::memcmp(oneByOne.data(), state.store.copy33.data(), oneByOne.size() * sizeof(double)), 0)
          << c.what << ", round " << round;
      EXPECT_EQ(std::memcmp(one.w.data(), loop.w.data(), sizeof one.w), 0) << c.what << ", round " << round;
    }
  }
}

// ---- Maxima and histories ------------------------------------------------------------------

TEST_F(ModelFixture, MaximumKeepsMagnitudeAndFirstTime) {
  const struct {
    std::int32_t time;
    double value;
    double max;
    std::int32_t at;
  } steps[] = {{100, 5.0, 5.0, 100}, {200, -7.0, 7.0, 200}, {300, 7.0, 7.0, 200}, {400, 6.0, 7.0, 200}};
  for (const auto& st : steps) {
    hyst::UpdateResponseMaxima(state, core::TABLE_SWAY, st.time, 1, 1, 0, {{2, st.value}});
    EXPECT_EQ(R33(core::TABLE_SWAY, 2, 1, 1), st.max);
    EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_SWAY, 2, 1, 1, 0), st.at);
  }
}

// An element's maxima keep the same fields and times whichever way the element was located: by its
// address, located alone, or with its kind's spans as the step driver locates it (whose columns
// the maxima then take as they were located).
TEST_F(ModelFixture, ElementMaximaTheSameHoweverTheElementIsLocated) {
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_SWAY);
  ASSERT_GE(hyst::detail::Fields(state, at, spans).LocatedColumnOf<double>(33).fields, 5);
  ASSERT_GE(hyst::detail::Fields(state, at, spans).LocatedColumnOf<std::int32_t>(32).fields, 5);
  ASSERT_EQ(hyst::detail::Fields(state, at).LocatedColumnOf<double>(33).fields, -1);
  hyst::MultiShearWork w;
  const struct {
    std::int32_t time;
    double r41, r45;
  } steps[] = {{100, 2.0, -3.0}, {200, -5.0, 1.0}, {300, 4.0, 6.0}};
  std::vector<double> kept[3];
  std::vector<std::int32_t> times[3];
  for (int way = 0; way < 3; ++way) {
    for (int f = 1; f <= 5; ++f) {
      Put33(core::TABLE_SWAY, f, 1, 1, 0, 0.0);
      core::RecordStorePutResultLong(state, 32, core::TABLE_SWAY, f, 1, 1, 0, 0);
    }
    for (const auto& st : steps) {
      HysteresisState s;
      s.R(41) = st.r41;
      s.R(45) = st.r45;
      if (way == 0) {
        hyst::UpdateElementMaxima(state, st.time, at, 0, s, w);
      } else {
        const hyst::detail::Fields el = way == 1 ? hyst::detail::Fields(state, at) : hyst::detail::Fields(state, at, spans);
        hyst::UpdateElementMaxima(state, st.time, el, 0, s, w);
      }
    }
    for (int f = 1; f <= 5; ++f) {
      kept[way].push_back(R33(core::TABLE_SWAY, f, 1, 1));
      times[way].push_back(core::RecordStoreGetResultLong(state, 32, core::TABLE_SWAY, f, 1, 1, 0));
    }
  }
  EXPECT_EQ(kept[0][0], 5.0);
  EXPECT_EQ(times[0][0], 200);
  EXPECT_EQ(kept[0][4], 6.0);
  EXPECT_EQ(times[0][4], 300);
  for (int way = 1; way < 3; ++way) {
    EXPECT_EQ(kept[way], kept[0]) << way;
    EXPECT_EQ(times[way], times[0]) << way;
  }
}

// A floor element's maxima keep each field on its own, however neighbouring fields are compared:
// only a value of a larger size replaces the kept one (its size, the time with it); an equal size,
// a value or a kept maximum that is not a number, and -0 against +0 leave both as they were. The
// cases cycle over the fields, so that the two fields of every neighbouring pair meet different
// ones; the element is located as the step driver locates it and by its address.
TEST_F(ModelFixture, FloorElementMaximaKeepEachFieldOnItsOwn) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const struct {
    double kept, value;
  } cases[] = {{0.0, 1.5}, {2.0, -1.0},    {-3.0, 3.0}, {nan, 5.0}, {1.0, nan},
               {-0.0, 0.0}, {0.0, -1e-320}, {5.0, -inf}, {inf, 7.0}, {-2.0, -2.5}, {4.0, 4.5}};
  std::vector<int> fields;
  for (int j = 0; j < 3; ++j) {
    for (int q = 1; q <= 4; ++q) fields.push_back(20 * j + q);
    for (int q = 6; q <= 9; ++q) fields.push_back(20 * j + q);
    if (j < 2)
      for (int q = 11; q <= 13; ++q) fields.push_back(20 * j + q);
  }
  fields.push_back(54);
  const ElementAddress at{core::TABLE_FLEL, 1, 0, 0};
  const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL);
  const std::int32_t before = 50, time = 300;
  auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (int way = 0; way < 2; ++way) {
    for (std::size_t shift = 0; shift < 2; ++shift) {  // each case in either place of a pair
      hyst::MultiShearWork w;
      HysteresisState s;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto& c = cases[(k + shift) % std::size(cases)];
        Put33(core::TABLE_FLEL, fields[k], 1, 0, 0, c.kept);
        core::RecordStorePutResultLong(state, 32, core::TABLE_FLEL, fields[k], 1, 0, 0, before);
        w.W(fields[k]) = c.value;
      }
      if (way == 0) {
        const hyst::detail::Fields el(state, at, spans);
        const hyst::KeptMaxima kept = hyst::KeepMaxima(el);
        ASSERT_NE(kept.maxima.first, nullptr);
        hyst::UpdateKeptMaxima<core::TABLE_FLEL>(state, time, el, kept, 0, s, w);
      } else {
        hyst::UpdateElementMaxima(state, time, at, 0, s, w);
      }
      for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto& c = cases[(k + shift) % std::size(cases)];
        const bool grows = std::fabs(c.kept) < std::fabs(c.value);
        EXPECT_EQ(bits(R33(core::TABLE_FLEL, fields[k], 1)), bits(grows ? std::fabs(c.value) : c.kept))
            << "field " << fields[k] << ", way " << way << ", shift " << shift;
        EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_FLEL, fields[k], 1, 0, 0), grows ? time : before)
            << "field " << fields[k] << ", way " << way << ", shift " << shift;
      }
    }
  }
}

TEST(OutputSteps, OnlyWholeIntervalsInsideTheWindow) {
  const hyst::HistoryOutputWindow w{1, 1000, 5000, 1500};
  const struct {
    std::int32_t t;
    bool out;
  } cases[] = {{999, false}, {1000, true}, {2000, false}, {2500, true}, {4000, true}, {5500, false}};
  for (const auto& c : cases) EXPECT_EQ(hyst::IsOutputStep(w, c.t), c.out) << c.t;
  EXPECT_FALSE(hyst::IsOutputStep({0, 1000, 5000, 1500}, 1000));
  EXPECT_FALSE(hyst::IsOutputStep({1, 1000, 5000, 0}, 1000));
  EXPECT_FALSE(hyst::IsOutputStep({1, 1000, 5000, -10}, 1000));
}

TEST_F(ModelFixture, SpringHistoryWrittenOnlyAtOutputSteps) {
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  const hyst::HistoryOutputWindow window{1, 0, 100000, 20000};
  HysteresisState s;
  hyst::MultiShearWork w;
  s.R(45) = 4.5;
  s.I(16) = -2;
  hyst::WriteElementHistories(state, 20000, window, at, 0, s, w);
  s.R(45) = 8.0;
  hyst::WriteElementHistories(state, 30000, window, at, 0, s, w);  // not an output step
  EXPECT_FLOAT_EQ(static_cast<float>(core::TimeHistoryGetReal(state, 20000, 0, 20000, 38, 10, 8, 1)), 4.5f);
  EXPECT_EQ(core::TimeHistoryGetShort(state, 20000, 0, 20000, 36, 10, 2, 1), -2);
  EXPECT_EQ(core::TimeHistoryGetReal(state, 40000, 0, 20000, 38, 10, 8, 1), 0.0);
  // The second sway spring has no history output: nothing is written, nothing fails.
  EXPECT_NO_THROW(hyst::WriteElementHistories(state, 20000, window, ElementAddress{core::TABLE_SWAY, 1, 2, 0}, 0, s, w));
}

// Element histories written through a step image (straight into its block where the block holds
// the step already) land byte for byte where the writer's own puts land them without an image: the
// sway spring's states and values and the floor element's 30 fields, items in either order, the
// same item twice in a step, a step written again later, values beyond the range and not a number.
TEST_F(ModelFixture, ElementHistoriesThroughAStepImageLandWhereDirectPutsLand) {
  const ElementAddress sway{core::TABLE_SWAY, 1, 1, 0}, floorElement{core::TABLE_FLEL, 2, 0, 0};
  struct Write { std::int32_t step; bool floor; double value; };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Write writes[] = {
      {0, false, 1.5},  {0, true, -2.25},  {1, true, 3e11},   {1, false, 1e-12}, {2, false, nan},
      {2, true, 4.0},   {2, false, -5.5},  {1, true, -7.0},   {3, true, 8.0},    {3, false, -1e11},
  };
  for (int run = 1; run <= 2; ++run) {  // 1: each item's puts straight to the files, 2: through an image
    if (run == 2) core::OpenResultFiles(state, 0, 2, 1);
    core::TimeHistoryStepImage image;
    const hyst::HistoryOutputWindow window{1, 0, 100000, 20000, run == 2 ? &image : nullptr};
    for (const Write& wr : writes) {
      HysteresisState s;
      hyst::MultiShearWork w;
      for (int k = 1; k <= 60; ++k) {
        w.W(k) = wr.value * k;
        s.R(k) = -wr.value * k;
      }
      s.R(101) = wr.value;
      s.R(102) = 2.0 * wr.value;
      s.I(15) = static_cast<std::int16_t>(wr.step + 1);
      s.I(16) = static_cast<std::int16_t>(-wr.step);
      hyst::WriteElementHistories(state, wr.step * 20000, window, wr.floor ? floorElement : sway, 0, s, w);
    }
    image.Write(state);
    core::OpenResultFiles(state, 1, run, 1);
  }
  for (const char* part : {"Stp01.KX5", "Stp03.KX5"}) {
    const std::string direct = testsupport::ReadBytes(dir.file(std::string("W01") + part));
    EXPECT_NE(direct.find_first_not_of('\0'), std::string::npos) << part;
    EXPECT_EQ(testsupport::ReadBytes(dir.file(std::string("W02") + part)), direct) << part;
  }
}

// The step image keeps where each item's values go from one output step to the next. What it
// keeps must not outlive the case, nor a change of the window: each phase below writes the same
// items in the same order through one image (which has learned them) and straight to the files,
// and the files must agree. The second case gives the sway spring's output number to the other X
// sway spring, so that a place kept from the first case would write the first spring's values
// over the other's.
TEST_F(ModelFixture, StepImagePlacesFollowTheCaseAndTheWindow) {
  const ElementAddress sway1{core::TABLE_SWAY, 1, 1, 0}, sway2{core::TABLE_SWAY, 1, 2, 0},
      floorElement{core::TABLE_FLEL, 2, 0, 0};
  std::vector<std::int32_t>& positions = state.store.PositionMap;
  const std::size_t swayBase = static_cast<std::size_t>(state.store.layout.historyBase[core::TABLE_SWAY]);
  const std::vector<std::int32_t> original = positions;
  struct Phase {
    bool swapped;     // the other X sway spring has the output number
    std::int32_t t0;  // the window's start from the third step on (the first two start at 0)
  };
  const Phase phases[] = {{false, 0}, {true, 0}, {false, 20000}, {true, 40000}};
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each phase makes its own
  int caseNumber = 0;
  for (const Phase& phase : phases) {
    const double phaseValue = 100.0 * static_cast<double>(&phase - phases);
    positions = original;
    if (phase.swapped) std::swap(positions[swayBase + 1], positions[swayBase + 2]);
    for (int way = 0; way < 2; ++way) {  // 0: straight to the files, 1: through the image
      ++caseNumber;
      core::OpenResultFiles(state, 0, caseNumber, 1);
      for (int step = 0; step < 5; ++step) {
        const std::int32_t t0 = step < 2 ? 0 : phase.t0;
        const std::int32_t t = t0 + step * 20000;
        const hyst::HistoryOutputWindow window{1, t0, 200000, 20000, way == 1 ? &image : nullptr};
        for (const ElementAddress& at : {sway2, sway1, floorElement}) {
          HysteresisState s;
          hyst::MultiShearWork w;
          const double value = 1.0 + step + 10.0 * at.sub1 + phaseValue;
          for (int k = 1; k <= 60; ++k) {
            w.W(k) = value * k;
            s.R(k) = -value * k;
          }
          s.I(15) = static_cast<std::int16_t>(step + at.sub1);
          hyst::WriteElementHistories(state, t, window, at, 0, s, w);
        }
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
    }
    ExpectWaysWroteTheSame(dir, caseNumber - 1, 1, " case " + std::to_string(caseNumber));
  }
}

// The floors' histories written all at once (as the step's output writes them) land byte for byte
// where each floor's own write lands them straight in the files, each floor's values read at its
// own freedoms: through a step image or not, with the relative or the absolute quantities, floors
// without an output number left out in between, the building written before them, and values
// beyond the range, not a number, tiny and -0 at some freedoms.
TEST(FloorHistories, AllFloorsAtOnceWriteWhatEachFloorWrites) {
  const double odd[] = {3e11, -1e11, std::numeric_limits<double>::quiet_NaN(), 1e-12, -0.0,
                        std::numeric_limits<double>::infinity()};
  for (int relative = 0; relative <= 1; ++relative) {
    for (const bool y : {true, false}) {  // floors of X and Y, and of X alone
      testsupport::ScratchDir dir;
      core::CoreState state;
      core::ModelCountTables counts;
      coretest::InitState(state, dir.path());
      core::HeaderImage header = coretest::SmallModel(state.limits, counts);
      header.SetWord(2, y ? 1 : 0);
      header.SetWord(5, y ? 1 : 0);
      header.SetCounts(counts);
      header.DeriveItemCounts(counts);
      header.SetHistoryOutput(core::TABLE_BUILDING, 1, 1);
      // Floors 1, 2, 4, 7 and 10, numbered out of their order.
      const int floors[] = {1, 2, 4, 7, 10}, numbers[] = {3, 1, 5, 2, 4};
      for (int k = 0; k < 5; ++k) header.SetHistoryOutput(core::TABLE_FLOR, floors[k], numbers[k]);
      core::CreateModelWorkFiles(state, header, counts);
      state.options(66) = relative;
      const int floorCount = state.header(11);
      ASSERT_EQ(floorCount, 10);
      hyst::ResponseVectors vectors;
      const struct {
        bool image, together;
      } ways[] = {{false, false}, {false, true}, {true, false}, {true, true}};
      for (int way = 1; way <= 4; ++way) {
        core::OpenResultFiles(state, 0, way, 1);
        core::TimeHistoryStepImage image;
        const hyst::HistoryOutputWindow window{1, 0, 100000, 20000, ways[way - 1].image ? &image : nullptr};
        constexpr int kSteps = 4;
        auto value = [](int step, std::size_t vector, std::size_t i) {
          return (step + 1) * 1000.0 + static_cast<double>(vector) * 100.0 + static_cast<double>(i) + 0.25;
        };
        for (int step = 0; step < kSteps; ++step) {
          for (std::size_t k = 0; k < vectors.v.size(); ++k) {
            vectors.v[k].assign(static_cast<std::size_t>(state.dofs.wholeOrder), 0.0);
            for (std::size_t i = 0; i < vectors.v[k].size(); ++i) vectors.v[k][i] = value(step, k, i);
          }
          // From the third step on, odd values at the second and fourth floors' freedoms.
          if (step >= 2)
            for (std::size_t k = 0; k < vectors.v.size(); ++k)
              for (const std::size_t i : {std::size_t{1}, std::size_t{3}, std::size_t{11}})
                if (i < vectors.v[k].size())
                  vectors.v[k][i] = odd[(k + i + static_cast<std::size_t>(step)) % std::size(odd)];
          const std::int32_t t = step * 20000;
          hyst::WriteFloorHistories(state, t, window, core::TABLE_BUILDING, 1, vectors);
          if (ways[way - 1].together)
            hyst::WriteStoreyHistories(state, t, window, floorCount, vectors);
          else
            for (int k = 1; k <= floorCount; ++k)
              hyst::WriteFloorHistories(state, t, window, core::TABLE_FLOR, k, vectors);
        }
        image.Write(state);
        // A floor's X and Y values are those at its freedom in the X and Y groups.
        for (int k = 0; k < 5; ++k)
          for (int step = 0; step < 2; ++step) {
            auto expected = [&](std::size_t vector, int group) {
              if (state.dofs.count[static_cast<std::size_t>(group)] < 1) return 0.0f;  // an absent group
              const int dof = floors[k] + state.dofs.first[static_cast<std::size_t>(group)] - 1;
              return static_cast<float>(value(step, vector, static_cast<std::size_t>(dof - 1)));
            };
            auto field = [&](int f) {
              return static_cast<float>(
                  core::TimeHistoryGetReal(state, step * 20000, 0, 20000, 38, core::TABLE_FLOR, f, numbers[k]));
            };
            EXPECT_EQ(field(1), expected(0, 1)) << way << " floor " << floors[k];
            EXPECT_EQ(field(2), expected(relative == 1 ? 4 : 1, 1)) << way << " floor " << floors[k];
            EXPECT_EQ(field(7), expected(relative == 1 ? 4 : 1, 2)) << way << " floor " << floors[k];
          }
        core::OpenResultFiles(state, 1, way, 1);
      }
      const std::string direct = testsupport::ReadBytes(dir.file(core::ResultFileName(1, "Stp03.KX5")));
      EXPECT_NE(direct.find_first_not_of('\0'), std::string::npos) << relative;
      for (int way = 2; way <= 4; ++way)
        EXPECT_EQ(testsupport::ReadBytes(dir.file(core::ResultFileName(way, "Stp03.KX5"))), direct)
            << relative << (y ? "" : ", X alone") << " way " << way;
    }
  }
}

// Items that come in the same order at every output step go straight to their planned places from
// the second step on: there every value keeps the stored form a direct put gives it, beyond the
// range, not a number, tiny, -0 and denormal in any field, as written straight to the files.
TEST_F(ModelFixture, PlannedItemsKeepEveryValuesStoredForm) {
  const ElementAddress sway{core::TABLE_SWAY, 1, 1, 0}, floorElement{core::TABLE_FLEL, 2, 0, 0};
  const double odd[] = {1.5, 3e11, -1e11, std::numeric_limits<double>::quiet_NaN(), 1e-12, -0.0,
                        std::numeric_limits<double>::denorm_min(), 1e10, -1e10, -std::numeric_limits<double>::infinity(),
                        2.5e-10, -7.0};
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  for (int way = 0; way < 2; ++way) {  // 0: straight to the files, 1: through the image
    core::OpenResultFiles(state, 0, 2 + way, 1);
    for (int step = 0; step < static_cast<int>(std::size(odd)); ++step) {
      const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, way == 1 ? &image : nullptr};
      for (const ElementAddress& at : {sway, floorElement}) {
        HysteresisState s;
        hyst::MultiShearWork w;
        // The odd value in every third field, moving along the fields from step to step.
        for (int k = 1; k <= 102; ++k) {
          const double plain = 0.25 * k + step;
          if (k <= 100) w.W(k) = (k + step) % 3 == 0 ? odd[step] : plain;
          s.R(k) = (k + step) % 3 == 1 ? odd[step] : -plain;
        }
        s.R(101) = odd[step];
        s.R(102) = -0.5 * step;
        s.I(15) = static_cast<std::int16_t>(step);
        hyst::WriteElementHistories(state, step * 20000, window, at, 0, s, w);
      }
    }
    image.Write(state);
    core::OpenResultFiles(state, 1, 2 + way, 1);
  }
  ExpectWaysWroteTheSame(dir, 2, 1);
}

// The writers for an element whose kind and mode the caller knows (the frame's levels and
// elements, the floor elements) write what the general writer writes for it: each item's values,
// every odd value's stored form and a frame element's states and output load, through a step
// image (its plan learned at the first step and followed after) and straight to the files.
struct KnownKindHistoryFixture : ModelFixture {
  KnownKindHistoryFixture() {
    state.files.CloseAll();
    core::HeaderImage image = SmallModelImage();
    image.SetHistoryOutput(3, 2, 1);                 // floor element 2
    image.SetHistoryOutput(core::TABLE_FRMA, 1, 1);  // the frame's first level
    image.SetHistoryOutput(core::TABLE_FREL, 1, 1);  // the frame's first element
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
  }
};

TEST_F(KnownKindHistoryFixture, KnownKindWritersWriteWhatTheGeneralWriterWrites) {
  using Writer = void (*)(core::CoreState&, std::int32_t, const hyst::HistoryOutputWindow&, const ElementAddress&,
                          const HysteresisState&, const hyst::MultiShearWork&);
  const ElementAddress level{core::TABLE_FRMA, 1, 1, 1}, element{core::TABLE_FREL, 1, 1, 1},
      floorElement{core::TABLE_FLEL, 2, 0, 0};
  // In the order a step's passes write them: levels, elements (mode 0), their output loads (mode 1),
  // floor elements.
  const struct {
    ElementAddress at;
    int mode;
    Writer known;
  } items[] = {
      {level, 0, &hyst::WriteOutputStepHistories<core::TABLE_FRMA, 0>},
      {element, 0, &hyst::WriteOutputStepHistories<core::TABLE_FREL, 0>},
      {element, 1, &hyst::WriteOutputStepHistories<core::TABLE_FREL, 1>},
      {floorElement, 0, &hyst::WriteOutputStepHistories<core::TABLE_FLEL, 0>},
  };
  const double odd[] = {1.5, 3e11, -1e11, std::numeric_limits<double>::quiet_NaN(), 1e-12, -0.0,
                        std::numeric_limits<double>::denorm_min(), 1e10, -7.0};
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  int caseNumber = 1;
  for (int relative = 0; relative <= 1; ++relative) {
    state.options(66) = static_cast<std::int16_t>(relative);
    for (int way = 0; way < 4; ++way) {  // bit 0: the known-kind writers, bit 1: through the image
      core::OpenResultFiles(state, 0, ++caseNumber, 1);
      for (int step = 0; step < static_cast<int>(std::size(odd)); ++step) {
        const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, (way & 2) != 0 ? &image : nullptr};
        for (const auto& item : items) {
          HysteresisState s;
          hyst::MultiShearWork w;
          // The odd value in every third field, moving along the fields from step to step.
          for (int k = 1; k <= 102; ++k) {
            const double plain = 0.25 * k + step + item.mode;
            if (k <= 100) w.W(k) = (k + step) % 3 == 0 ? odd[step] : plain;
            s.R(k) = (k + step) % 3 == 1 ? odd[step] : -plain;
          }
          s.I(15) = static_cast<std::int16_t>(step);
          s.I(16) = static_cast<std::int16_t>(-step);
          if ((way & 1) != 0) item.known(state, step * 20000, window, item.at, s, w);
          else hyst::WriteElementHistories(state, step * 20000, window, item.at, item.mode, s, w);
        }
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
    }
    ExpectWaysWroteTheSame(dir, caseNumber - 3, 3, " relative " + std::to_string(relative));
  }
}

// A model of ten floors of X alone and three floor elements, whose histories go to output numbers
// 1 and 2 for elements 1 and 3 (element 2 has none); the base where asked.
struct FloorWalkModel {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  FloorWalkModel(bool y, bool base) {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = FloorImage(state, counts, y, base);
    image.SetHistoryOutput(core::TABLE_FLEL, 1, 1);
    image.SetHistoryOutput(core::TABLE_FLEL, 3, 2);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
  }
  ~FloorWalkModel() { state.files.CloseAll(); }
  // Floor element e between floors lower (0: the base, or the ground without one) and upper.
  void Ends(int e, std::int16_t lower, std::int16_t upper) {
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 1, e, 0, 0, lower);
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 2, e, 0, 0, upper);
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 3, e, 0, 0, 1);
  }
  // The floor elements located as the step driver locates them, with their kept ends and maxima.
  struct Located {
    std::vector<hyst::detail::Fields> elements;
    std::vector<hyst::KeptFloorElementEnds> ends;
    std::vector<hyst::KeptMaxima> maxima;
    hyst::detail::Fields::KindSpans spans;
  };
  Located Locate() {
    Located l;
    l.spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL);
    for (int e = 1; e <= 3; ++e) {
      l.elements.emplace_back(state, ElementAddress{core::TABLE_FLEL, static_cast<std::int16_t>(e), 0, 0}, l.spans);
      l.ends.emplace_back();
      l.ends.back().kept = hyst::FloorElementEndsOf(state, l.elements.back(), l.ends.back().ends);
      l.maxima.push_back(hyst::KeepMaxima(l.elements.back()));
    }
    return l;
  }
};

// The floor elements' one walk leaves every result field, every maximum and its time and every
// history byte as the passes one after another leave them: mode 1 (after the resultants' clear)
// before the other elements write their shares and the transfer its products, then mode 2, the
// maxima and the histories element by element. Over steps whose vectors, shares and products hold
// signed zeros, NaNs, infinities, denormals and values beyond the stored range; with the lower end a
// floor, the base and the ground; relative and not; output steps and steps between them; the
// products put by the transfer or left for the walk to put. The first output step learns the
// histories' plan, and element 2 without a history breaks the chain of planned places at every step.
TEST(FloorElementWalk, LeavesWhatThePassesOneAfterAnotherLeave) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0,  -0.0, 1.5,  -2.25,   inf,   -inf,   nan,   4.9e-324, -4.9e-324, 1e308,
                           -3.0, 3e11, 1e-12, -1e10, 2e-10, 7.25, -1e11, 0.125,    -6.5,      1e10};
  constexpr std::size_t n = std::size(values);
  // The fields the other elements' passes write, and those the transfer's products go to.
  const int shares[] = {66, 67, 68, 69, 71, 79, 86, 87, 88, 89, 91, 99, 106, 107, 108, 109};
  const int transferTo[2] = {73, 93};
  auto bits = [](double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (const bool base : {false, true}) {
    for (const int relative : {0, 1}) {
      SCOPED_TRACE(std::string(base ? "base" : "no base") + (relative == 1 ? ", relative" : ""));
      FloorWalkModel model(false, base);
      core::CoreState& state = model.state;
      state.options(66) = static_cast<std::int16_t>(relative);
      model.Ends(1, 0, 1);
      model.Ends(2, 1, 2);
      model.Ends(3, 3, 5);
      FloorWalkModel::Located l = model.Locate();
      hyst::FloorElementWalks walks;
      hyst::PlanFloorElementWalks(l.elements, l.ends, l.maxima, walks);
      ASSERT_TRUE(walks.ready);
      // Maxima and times before the steps: each field in turn some value, the times 5.
      for (int e = 1; e <= 3; ++e)
        for (int f = 1; f <= 54; ++f) {
          core::RecordStorePutReal(state, 33, core::TABLE_FLEL, f, e, 0, 0, values[(3 * f + e) % n] * 0.5);
          core::RecordStorePutResultLong(state, 32, core::TABLE_FLEL, f, e, 0, 0, 5);
        }
      const std::vector<double> reals = state.store.copy33;
      const std::vector<std::int32_t> longs = state.store.copy32;
      std::vector<std::vector<double>> realsAfter;
      std::vector<std::vector<std::int32_t>> longsAfter;
      core::TimeHistoryStepImage image;
      core::OpenResultFiles(state, 1, 1, 1);  // the model's case: each way makes its own
      for (int way = 0; way < 2; ++way) {  // 0: the passes, 1: the walk
        core::OpenResultFiles(state, 0, 2 + way, 1);
        state.store.copy33 = reals;
        state.store.copy32 = longs;
        for (int step = 0; step < 14; ++step) {
          const std::int32_t time = 10000 * step;
          const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, &image};
          const bool output = hyst::IsOutputStep(window, time);
          hyst::ResponseVectors vectors;
          for (std::size_t k = 0; k < 7; ++k) {
            std::vector<double>& x = vectors.v[k];
            x.resize(static_cast<std::size_t>(state.dofs.wholeOrder));
            for (std::size_t i = 0; i < x.size(); ++i)
              x[i] = values[(static_cast<std::size_t>(step) * 3 + k * 7 + i * 11) % n];
          }
          ASSERT_TRUE(hyst::FloorElementWalksFit(walks, vectors, true));
          // The walk's clear leaves the fields it writes, which hold the step before's values.
          ASSERT_TRUE(hyst::ClearFloorElementResultants(l.spans, l.elements, way == 1));
          auto putShares = [&] {
            for (int e = 1; e <= 3; ++e)
              for (std::size_t k = 0; k < std::size(shares); ++k)
                core::RecordStorePutReal(state, 33, core::TABLE_FLEL, shares[k], e, 0, 0,
                                         values[(static_cast<std::size_t>(step) * 5 + k * 3 + static_cast<std::size_t>(e)) % n]);
          };
          std::array<std::vector<double>, 2> products;
          for (std::size_t pass = 0; pass < 2; ++pass)
            for (std::size_t e = 0; e < 3; ++e)
              products[pass].push_back(values[(static_cast<std::size_t>(step) * 7 + pass * 5 + e) % n]);
          auto putProducts = [&] {
            for (int e = 1; e <= 3; ++e)
              for (std::size_t pass = 0; pass < 2; ++pass)
                core::RecordStorePutReal(state, 33, core::TABLE_FLEL, transferTo[pass], e, 0, 0,
                                         products[pass][static_cast<std::size_t>(e - 1)]);
          };
          const bool walkPuts = step % 3 != 1;  // the walk puts the products, or they lie in the fields
          if (way == 0) {
            const HysteresisState s;
            hyst::MultiShearWork w;
            hyst::ClearElementWork(w);
            hyst::UpdateFloorElementsRelative(state, l.elements, l.ends, vectors, s, w, true);
            putShares();
            putProducts();
            hyst::ClearElementWork(w);
            for (std::size_t k = 0; k < 3; ++k) {
              hyst::UpdateFloorElementResponse(state, l.elements[k], 2, vectors, w, true);
              hyst::UpdateKeptMaxima<core::TABLE_FLEL>(state, time, l.elements[k], l.maxima[k], 0, s, w);
              if (output) hyst::WriteOutputStepHistories<core::TABLE_FLEL, 0>(state, time, window, l.elements[k].at, s, w);
            }
            realsAfter.push_back(state.store.copy33);
            longsAfter.push_back(state.store.copy32);
          } else {
            putShares();
            if (!walkPuts) putProducts();
            hyst::UpdateFloorElementsInOneWalk(state, time, window, output, l.elements, walks, vectors,
                                               walkPuts ? &products : nullptr);
            const std::vector<double>& want = realsAfter[static_cast<std::size_t>(step)];
            for (std::size_t i = 0; i < want.size(); ++i)
              ASSERT_EQ(bits(state.store.copy33[i]), bits(want[i])) << "step " << step << ", unit 33 record " << i;
            ASSERT_EQ(state.store.copy32, longsAfter[static_cast<std::size_t>(step)]) << "step " << step;
          }
        }
        image.Write(state);
        core::OpenResultFiles(state, 1, 2 + way, 1);
      }
      for (const char* part : {"Stp01.KX5", "Stp03.KX5"}) {
        const std::string passes = testsupport::ReadBytes(model.dir.file(core::ResultFileName(2, part)));
        EXPECT_EQ(testsupport::ReadBytes(model.dir.file(core::ResultFileName(3, part))), passes) << part;
      }
      const std::string passes = testsupport::ReadBytes(model.dir.file(core::ResultFileName(2, "Stp03.KX5")));
      EXPECT_NE(passes.find_first_not_of('\0'), std::string::npos);
    }
  }
}

// The walk is planned only where every floor element can take it, and taken only at a step whose
// vectors hold every freedom it reads and whose resultants were cleared at once.
TEST(FloorElementWalk, PlannedAndTakenOnlyWhereEveryElementFits) {
  const struct {
    const char* what;
    bool y;
    int unkept;         // 0, or the element whose ends are not kept
    int withoutMaxima;  // 0, or the element whose maxima are not kept
    int shorter;        // how much shorter than the reach the vectors are (negative: longer)
    bool cleared;
    bool ready, fits;
  } cases[] = {
      {"X alone", false, 0, 0, 0, true, true, true},
      {"vectors longer than the reach", false, 0, 0, -3, true, true, true},
      {"vectors one short", false, 0, 0, 1, true, true, false},
      {"resultants cleared one by one", false, 0, 0, 0, false, true, false},
      {"floors of X and Y", true, 0, 0, 0, true, false, false},
      {"ends of element 2 not kept", false, 2, 0, 0, true, false, false},
      {"maxima of element 3 not kept", false, 0, 3, 0, true, false, false},
  };
  for (const auto& c : cases) {
    FloorWalkModel model(c.y, true);
    model.Ends(1, 0, 1);
    model.Ends(2, 1, 2);
    model.Ends(3, 3, 9);
    FloorWalkModel::Located l = model.Locate();
    if (c.unkept > 0) l.ends[static_cast<std::size_t>(c.unkept - 1)].kept = false;
    if (c.withoutMaxima > 0) l.maxima[static_cast<std::size_t>(c.withoutMaxima - 1)] = {};
    hyst::FloorElementWalks walks;
    hyst::PlanFloorElementWalks(l.elements, l.ends, l.maxima, walks);
    EXPECT_EQ(walks.ready, c.ready) << c.what;
    // The furthest freedom read: floor 9's X or the base's X (element 1's lower end).
    const core::DofGroups& g = model.state.dofs;
    const std::size_t reach = static_cast<std::size_t>(std::max<int>(g.first[1] + 9 - 1, g.first[4]));
    if (c.ready) {
      EXPECT_EQ(walks.reach, reach) << c.what;
    }
    hyst::ResponseVectors vectors;
    for (std::size_t k = 0; k < 7; ++k)
      vectors.v[k].assign(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(reach) - (k == 4 ? c.shorter : 0)), 1.0);
    EXPECT_EQ(hyst::FloorElementWalksFit(walks, vectors, c.cleared), c.fits) << c.what;
  }
}

// A frame's levels, its elements and their output loads written as runs (each item after one that
// went straight takes the next planned place without the plan's checks) write what the general
// writer writes, states included: element 3 has no history, so its runs break there; at steps 4 and
// 7 the levels come out of turn (3 before 2), so the plan is learned anew in the middle of a run;
// the values go beyond the stored range, not a number, tiny, -0 and denormal.
struct ChainedHistoryFixture : ModelFixture {
  ChainedHistoryFixture() {
    state.files.CloseAll();
    core::HeaderImage image = SmallModelImage();
    image.SetHistoryOutput(3, 2, 1);  // floor element 2
    for (int j = 1; j <= 3; ++j) image.SetHistoryOutput(core::TABLE_FRMA, j, j);
    image.SetHistoryOutput(core::TABLE_FREL, 1, 1);
    image.SetHistoryOutput(core::TABLE_FREL, 2, 2);
    image.SetHistoryOutput(core::TABLE_FREL, 4, 3);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
  }
};

TEST_F(ChainedHistoryFixture, RunsOfLevelsElementsAndOutputLoadsWriteWhatTheGeneralWriterWrites) {
  const double odd[] = {1.5, 3e11, -1e11, std::numeric_limits<double>::quiet_NaN(), 1e-12, -0.0,
                        std::numeric_limits<double>::denorm_min(), 1e10, -7.0, 2.5e-10};
  auto level = [](int j) { return ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}; };
  auto element = [](int e) { return ElementAddress{core::TABLE_FREL, 1, 1, static_cast<std::int16_t>(e)}; };
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  int caseNumber = 1;
  for (int relative = 0; relative <= 1; ++relative) {
    state.options(66) = static_cast<std::int16_t>(relative);
    for (int way = 0; way < 3; ++way) {  // 0: the general writer to the files; 1: known kinds, image; 2: runs
      core::OpenResultFiles(state, 0, ++caseNumber, 1);
      for (int step = 0; step < static_cast<int>(std::size(odd)); ++step) {
        const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, way > 0 ? &image : nullptr};
        const std::int32_t time = step * 20000;
        // Item k's values: the odd value in every third field, moving along the fields from step to step.
        auto fill = [&](int k, HysteresisState& s, hyst::MultiShearWork& w) {
          for (int f = 1; f <= 102; ++f) {
            const double plain = 0.25 * f + step - 3.0 * k;
            if (f <= 100) w.W(f) = (f + step + k) % 3 == 0 ? odd[step] : plain;
            s.R(f) = (f + step + k) % 3 == 1 ? odd[step] : -plain;
          }
          s.I(15) = static_cast<std::int16_t>(step);
          s.I(16) = static_cast<std::int16_t>(k);
        };
        const bool outOfTurn = step == 4 || step == 7;
        const int levels[3] = {1, outOfTurn ? 3 : 2, outOfTurn ? 2 : 3};
        hyst::HistoryChain levelChain, elementChain, loadChain;
        for (const int j : levels) {
          HysteresisState s;
          hyst::MultiShearWork w;
          fill(j, s, w);
          if (way == 0) hyst::WriteElementHistories(state, time, window, level(j), 0, s, w);
          if (way == 1) hyst::WriteOutputStepHistories<core::TABLE_FRMA, 0>(state, time, window, level(j), s, w);
          if (way == 2) hyst::WriteOutputStepHistories<core::TABLE_FRMA, 0>(state, time, window, level(j), s, w, levelChain);
        }
        for (int mode = 0; mode <= 1; ++mode) {
          for (int e = 1; e <= 4; ++e) {
            HysteresisState s;
            hyst::MultiShearWork w;
            fill(10 * mode + e, s, w);
            if (way == 0) hyst::WriteElementHistories(state, time, window, element(e), mode, s, w);
            else if (mode == 0 && way == 1) hyst::WriteOutputStepHistories<core::TABLE_FREL, 0>(state, time, window, element(e), s, w);
            else if (mode == 0) hyst::WriteOutputStepHistories<core::TABLE_FREL, 0>(state, time, window, element(e), s, w, elementChain);
            else if (way == 1) hyst::WriteOutputStepHistories<core::TABLE_FREL, 1>(state, time, window, element(e), s, w);
            else hyst::WriteOutputStepHistories<core::TABLE_FREL, 1>(state, time, window, element(e), s, w, loadChain);
          }
        }
        HysteresisState s;
        hyst::MultiShearWork w;
        fill(99, s, w);
        hyst::WriteElementHistories(state, time, window, ElementAddress{core::TABLE_FLEL, 2, 0, 0}, 0, s, w);
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
    }
    ExpectWaysWroteTheSame(dir, caseNumber - 2, 2, " relative " + std::to_string(relative));
  }
}

// A frame's output loads in one pass leave the state, every maximum and its time and every history
// byte as the loader, the maxima and the writer element by element: in an analysis of kind 3 and
// not, with an element whose upper end lies outside the products (its load 0), one whose maxima are
// not kept (found at each step), loads of either sign that pass the kept maxima and do not, NaN and
// values beyond the stored range; output steps and steps between them.
TEST_F(ChainedHistoryFixture, FrameOutputLoadsInOnePassAsElementByElement) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double loads[] = {1.5, -2.5, 3e11, nan, -0.0, 0.25, -7.0, 1e-12, 4.0, -4.5};
  const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
  std::vector<hyst::detail::Fields> elements;
  std::vector<hyst::KeptMaxima> maxima;
  for (int e = 1; e <= 4; ++e) {
    elements.emplace_back(state, ElementAddress{core::TABLE_FREL, 1, 1, static_cast<std::int16_t>(e)}, spans);
    maxima.push_back(e == 3 ? hyst::KeptMaxima{} : hyst::KeepMaxima(elements.back()));
    ASSERT_EQ(maxima.back().maxima.first != nullptr, e != 3);
  }
  // Element 2's upper end, 9, lies past the products of 3.
  const std::vector<hyst::ElementEnds> ends{{0, 1}, {1, 9}, {2, 3}, {1, 2}};
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  int caseNumber = 1;
  for (const int full : {0, 3}) {
    state.options(61) = static_cast<std::int16_t>(full);
    for (int e = 1; e <= 4; ++e) {
      Put33(core::TABLE_FREL, 10, 1, 1, e, e == 2 ? 3.0 : 0.0);
      core::RecordStorePutResultLong(state, 32, core::TABLE_FREL, 10, 1, 1, e, 7);
    }
    const std::vector<double> reals = state.store.copy33;
    const std::vector<std::int32_t> longs = state.store.copy32;
    std::vector<double> realsAfter[2];
    std::vector<std::int32_t> longsAfter[2];
    HysteresisState after[2];
    for (int way = 0; way < 2; ++way) {  // 0: element by element, 1: one pass
      core::OpenResultFiles(state, 0, ++caseNumber, 1);
      state.store.copy33 = reals;
      state.store.copy32 = longs;
      HysteresisState& s = after[way];
      ClearHysteresisState(s);
      const hyst::MultiShearWork w;
      hyst::LoadContext lc{state, 10000, &vectors};
      for (int step = 0; step < 8; ++step) {
        const std::int32_t time = step * 10000;
        const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, &image};
        const bool output = hyst::IsOutputStep(window, time);
        hyst::FrameWork fw;
        for (std::size_t k = 0; k < 3; ++k) {
          fw.F6.push_back(loads[(static_cast<std::size_t>(step) * 3 + k) % std::size(loads)]);
          fw.F7.push_back(loads[(static_cast<std::size_t>(step) * 5 + k + 1) % std::size(loads)]);
        }
        ClearHysteresisState(s);
        if (way == 0) {
          hyst::HistoryChain chain;
          for (std::size_t k = 0; k < 4; ++k) {
            hyst::LoadFrameElementModel1(lc, elements[k], ends[k], 1, 0, fw, s);
            hyst::UpdateKeptMaxima<core::TABLE_FREL>(state, time, elements[k], maxima[k], 1, s, w);
            if (output)
              hyst::WriteOutputStepHistories<core::TABLE_FREL, 1>(state, time, window, elements[k].at, s, w, chain);
          }
        } else {
          hyst::UpdateFrameOutputLoads(state, time, window, output, elements, ends, maxima, fw, s, w);
        }
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
      realsAfter[way] = state.store.copy33;
      longsAfter[way] = state.store.copy32;
    }
    EXPECT_EQ(std::memcmp(realsAfter[0].data(), realsAfter[1].data(), realsAfter[0].size() * sizeof(double)), 0)
        << "full " << full;
    EXPECT_EQ(longsAfter[0], longsAfter[1]) << "full " << full;
    EXPECT_EQ(std::memcmp(&after[0], &after[1], sizeof after[0]), 0) << "full " << full;
    EXPECT_NE(longsAfter[0], longs) << "full " << full;
    for (const char* part : {"Stp01.KX5", "Stp03.KX5"})
      EXPECT_EQ(testsupport::ReadBytes(dir.file(core::ResultFileName(caseNumber, part))),
                testsupport::ReadBytes(dir.file(core::ResultFileName(caseNumber - 1, part))))
          << part << " full " << full;
    const std::string written = testsupport::ReadBytes(dir.file(core::ResultFileName(caseNumber, "Stp03.KX5")));
    EXPECT_NE(written.find_first_not_of('\0'), std::string::npos) << "full " << full;
  }
}

// A level's or frame element's maxima and history in one call keep and write what the two calls
// one after the other do: levels and elements whose maxima are kept and one of each whose are not
// (found at each step), relative and not, values that pass the kept maxima and do not, NaN and
// values beyond the stored range, output steps and steps between them, the histories as runs.
TEST_F(ChainedHistoryFixture, MaximaAndHistoryInOneCallAsInTwo) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double odd[] = {1.5, -2.5, 3e11, nan, -0.0, 0.25, -7.0, 1e-12, 4.0, -4.5, 9.0};
  const hyst::detail::Fields::KindSpans levelSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA),
                                       elementSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
  std::vector<hyst::detail::Fields> levels, elements;
  std::vector<hyst::KeptMaxima> levelMaxima, elementMaxima;
  for (int j = 1; j <= 3; ++j) {
    levels.emplace_back(state, ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}, levelSpans);
    levelMaxima.push_back(j == 2 ? hyst::KeptMaxima{} : hyst::KeepMaxima(levels.back()));
  }
  for (int e = 1; e <= 4; ++e) {
    elements.emplace_back(state, ElementAddress{core::TABLE_FREL, 1, 1, static_cast<std::int16_t>(e)}, elementSpans);
    elementMaxima.push_back(e == 4 ? hyst::KeptMaxima{} : hyst::KeepMaxima(elements.back()));
  }
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  int caseNumber = 1;
  const std::vector<double> reals = state.store.copy33;
  const std::vector<std::int32_t> longs = state.store.copy32;
  for (int relative = 0; relative <= 1; ++relative) {
    state.options(66) = static_cast<std::int16_t>(relative);
    std::vector<double> realsAfter[2];
    std::vector<std::int32_t> longsAfter[2];
    for (int way = 0; way < 2; ++way) {  // 0: two calls, 1: one
      core::OpenResultFiles(state, 0, ++caseNumber, 1);
      state.store.copy33 = reals;
      state.store.copy32 = longs;
      const hyst::MultiShearWork w;
      for (int step = 0; step < 9; ++step) {
        const std::int32_t time = step * 10000;
        const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, &image};
        const bool output = hyst::IsOutputStep(window, time);
        auto run = [&](auto kind, const std::vector<hyst::detail::Fields>& items,
                       const std::vector<hyst::KeptMaxima>& maxima) {
          constexpr int kKind = decltype(kind)::value;
          hyst::HistoryChain chain;
          for (std::size_t k = 0; k < items.size(); ++k) {
            HysteresisState s;
            for (int f = 1; f <= 102; ++f) {
              const double plain = 0.5 * f * (step % 3 - 1) + static_cast<double>(k);
              s.R(f) = (f + step + static_cast<int>(k)) % 4 == 0 ? odd[static_cast<std::size_t>(step + f) % std::size(odd)]
                                                                  : plain;
            }
            s.I(15) = static_cast<std::int16_t>(step);
            s.I(16) = static_cast<std::int16_t>(k);
            if (way == 1) {
              hyst::KeepMaximaAndWrite<kKind>(state, time, window, output, items[k], maxima[k], s, w, chain);
              continue;
            }
            hyst::UpdateKeptMaxima<kKind>(state, time, items[k], maxima[k], 0, s, w);
            if (output) hyst::WriteOutputStepHistories<kKind, 0>(state, time, window, items[k].at, s, w, chain);
          }
        };
        run(std::integral_constant<int, core::TABLE_FRMA>{}, levels, levelMaxima);
        run(std::integral_constant<int, core::TABLE_FREL>{}, elements, elementMaxima);
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
      realsAfter[way] = state.store.copy33;
      longsAfter[way] = state.store.copy32;
    }
    EXPECT_EQ(std::memcmp(realsAfter[0].data(), realsAfter[1].data(), realsAfter[0].size() * sizeof(double)), 0)
        << "relative " << relative;
    EXPECT_EQ(longsAfter[0], longsAfter[1]) << "relative " << relative;
    EXPECT_NE(longsAfter[0], longs) << "relative " << relative;
    ExpectWaysWroteTheSame(dir, caseNumber - 1, 1, " relative " + std::to_string(relative));
  }
}

// ---- Yield flags and wave maxima -----------------------------------------------------------

TEST_F(ModelFixture, YieldFlagsByGroupAndLargestLevel) {
  hyst::YieldFlagTables flags(2);
  HysteresisState s;
  s.I(15) = 3;
  hyst::RecordYieldFlags(state, ElementAddress{core::TABLE_FREL, 2, 1, 4}, 1, s, flags);
  s.I(15) = 2;
  hyst::RecordYieldFlags(state, ElementAddress{core::TABLE_ROCK, 1, 1, 0}, 2, s, flags);
  s.I(15) = 0;
  hyst::RecordYieldFlags(state, ElementAddress{core::TABLE_SWAY, 1, 1, 0}, 1, s, flags);
  EXPECT_EQ(flags.level, 3);
  EXPECT_EQ(flags.stiffness.group, (std::array<std::int16_t, 4>{1, 1, 0, 0}));
  EXPECT_EQ(flags.damping.group, (std::array<std::int16_t, 4>{1, 1, 0, 0}));
  EXPECT_EQ(flags.device.group, (std::array<std::int16_t, 4>{1, 0, 0, 1}));
  EXPECT_EQ(flags.stiffness.Frame(2, 1), 1);
  EXPECT_EQ(flags.stiffness.Frame(1, 1), 0);
  EXPECT_EQ(flags.device.Frame(2, 1), 0);
  // An elastic analysis raises nothing.
  state.options(61) = 1;
  hyst::YieldFlagTables none(2);
  s.I(15) = 4;
  hyst::RecordYieldFlags(state, ElementAddress{core::TABLE_SWAY, 1, 1, 0}, 1, s, none);
  EXPECT_EQ(none.level, 0);
  EXPECT_EQ(none.stiffness.group[0], 0);
}

TEST_F(ModelFixture, SpringRatiosFollowItsSkeletonType) {
  const struct {
    std::int16_t skeleton;
    double divisor39;
    double f6, f7, f8;
  } cases[] = {{0, 4.0, 2.0, 0.0, 0.0}, {1, 4.0, 2.0, 4.0, 0.0}, {2, 4.0, 2.0, 4.0, 8.0}, {2, 0.0, -3.0, 4.0, 8.0}};
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  for (const auto& c : cases) {
    for (int f = 6; f <= 8; ++f) Put33(core::TABLE_SWAY, f, 1, 1, 0, f == 6 ? -3.0 : 0.0);
    Put23(core::TABLE_SWAY, 3, 1, 1, 0, c.skeleton);
    Put25(core::TABLE_SWAY, 39, 1, 1, c.divisor39);
    Put25(core::TABLE_SWAY, 11, 1, 1, 2.0);
    Put25(core::TABLE_SWAY, 12, 1, 1, 1.0);
    Put33(core::TABLE_SWAY, 4, 1, 1, 0, 8.0);
    core::RecordStorePutResultLong(state, 32, core::TABLE_SWAY, 4, 1, 1, 0, 1234);
    hyst::WriteItemMaxima(state, at);
    EXPECT_EQ(R33(core::TABLE_SWAY, 6, 1, 1), c.f6) << c.skeleton;
    EXPECT_EQ(R33(core::TABLE_SWAY, 7, 1, 1), c.f7) << c.skeleton;
    EXPECT_EQ(R33(core::TABLE_SWAY, 8, 1, 1), c.f8) << c.skeleton;
    EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_SWAY, 7, 1, 1, 0), c.skeleton > 0 ? 1234 : 0);
  }
}

TEST_F(ModelFixture, WaveMaximaOfTheBuildingAndAZeroDivisor) {
  // Base X freedom 21: maxima 1..6 of the degree of freedom.
  for (int j = 1; j <= 6; ++j) {
    Put33(core::TABLE_EIGEN_ALL, j, 21, 0, 0, 980.0 * j);
    core::RecordStorePutResultLong(state, 32, core::TABLE_EIGEN_ALL, j, 21, 0, 0, 100 * j);
  }
  Put33(core::TABLE_BUILDING, 8, 1, 0, 0, 6.0);
  core::RecordStorePutResultLong(state, 32, core::TABLE_BUILDING, 8, 1, 0, 0, 777);
  Put25(core::TABLE_BUILDING, 48, 1, 0, 3.0);
  Put33(core::TABLE_BUILDING, 19, 1, 0, 0, -1.0);  // field 49 is 0: the ratio keeps its value
  hyst::WriteWaveMaxima(state, counts);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 1, 1), 980.0);   // group 4, j = 1
  EXPECT_EQ(R33(core::TABLE_BUILDING, 6, 1), 5880.0);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 7, 1), 1.0);     // acceleration over 980
  EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_BUILDING, 7, 1, 0, 0), 100);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 27, 1), 0.0);    // base rotation: no j = 7 value
  EXPECT_EQ(R33(core::TABLE_BUILDING, 31, 1), 0.0);    // no rocking freedom
  EXPECT_EQ(R33(core::TABLE_BUILDING, 9, 1), 2.0);
  EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_BUILDING, 9, 1, 0, 0), 777);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 19, 1), -1.0);
}

}  // namespace

// Fields 61-120 of every floor element cleared as one run: only where the elements handed over
// are the kind's positions 1 .. count in order, and then exactly those fields of each; any other
// list leaves every field for the elements' own clears.
TEST_F(ModelFixture, FloorElementResultantsClearedAtOnceOnlyForTheWholeKindInOrder) {
  const int fields = core::FieldsOf(state.store, 33, core::TABLE_FLEL);
  ASSERT_GE(fields, 120);
  const int count = state.header(12);
  ASSERT_EQ(count, 3);
  struct Case {
    const char* name;
    std::vector<int> order;
    bool walked;  // the fields the floor elements' walk writes are left
    bool cleared;
  };
  const Case cases[] = {
      {"all in order", {1, 2, 3}, false, true},
      {"all in order, to be walked", {1, 2, 3}, true, true},
      {"one missing", {1, 2}, false, false},
      {"one missing, to be walked", {1, 2}, true, false},
      {"out of order", {2, 1, 3}, false, false},
      {"none", {}, false, false},
  };
  auto walkWrites = [](int f) { return (f >= 61 && f <= 64) || (f >= 81 && f <= 84) || (f >= 101 && f <= 104) || f == 114; };
  auto value = [](int field, int e) { return 1000.0 * e + field; };
  for (const Case& c : cases) {
    for (int e = 1; e <= count; ++e)
      for (int f = 1; f <= fields; ++f) Put33(core::TABLE_FLEL, f, e, 0, 0, value(f, e));
    const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL);
    std::vector<hyst::detail::Fields> elements;
    for (int e : c.order) elements.emplace_back(state, ElementAddress{core::TABLE_FLEL, static_cast<std::int16_t>(e), 0, 0}, spans);
    EXPECT_EQ(hyst::ClearFloorElementResultants(spans, elements, c.walked), c.cleared) << c.name;
    for (int e = 1; e <= count; ++e) {
      for (int f = 1; f <= fields; ++f) {
        const bool zero = c.cleared && f >= 61 && f <= 120 && !(c.walked && walkWrites(f));
        const double got = R33(core::TABLE_FLEL, f, e);
        EXPECT_EQ(got, zero ? 0.0 : value(f, e)) << c.name << ": element " << e << " field " << f;
        if (zero) {
          EXPECT_FALSE(std::signbit(got)) << c.name << ": element " << e << " field " << f;
        }
      }
    }
  }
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

// A frame element's resultants on its kept target (its floor element's reals and its angle,
// found once for a case) must give every bit the look-up at each step gives: the extremes of
// either sign, larger or smaller than those held, the sums, signed zeros and the deformations'
// option, and the energy the store adds to it; an element that names no floor element keeps
// nothing and adds nothing.
TEST_F(ModelFixture, KeptResultantTargetGivesTheLookedUpResultants) {
  ChainFrame(*this, 0);
  struct Case {
    const char* name;
    int floorElement;  // of every frame element; 0: none
    double levelAngle;  // of every level
    int deformations;   // analysis option 66
  };
  const Case cases[] = {
      {"floor element 1, angle +0", 1, 0.0, 0},
      {"floor element 2, angle -0", 2, -0.0, 0},
      {"floor element 3, angle 0.3", 3, 0.3, 0},
      {"floor element 2, angle 2.5, deformations", 2, 2.5, 1},
      {"floor element 1, a right angle (a cosine of 6e-17, kept)", 1, 1.5707963267948966, 1},
      {"none", 0, 0.4, 0},
  };
  auto address = [](int kind, int sub2, int item, int sub1) {
    return ElementAddress{kind, static_cast<std::int16_t>(item), static_cast<std::int16_t>(sub1), static_cast<std::int16_t>(sub2)};
  };
  for (const Case& c : cases) {
    state.options(66) = static_cast<std::int16_t>(c.deformations);
    for (int j = 1; j <= 3; ++j) core::RecordStorePutReal(state, 25, core::TABLE_FRMA, 10, 1, 1, j, c.levelAngle);
    for (int e = 1; e <= 4; ++e) Put23(core::TABLE_FREL, 41, 1, 1, e, static_cast<std::int16_t>(c.floorElement));
    // Held values of both signs, some above and some below what the elements bring.
    for (int e = 1; e <= 3; ++e)
      for (int f = 61; f <= 120; ++f) Put33(core::TABLE_FLEL, f, e, 0, 0, (f % 3 == 0 ? -1.0 : 1.0) * 0.05 * (f % 7) * e);
    const hyst::detail::Fields::KindSpans floorSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL),
                                         levelSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA),
                                         elementSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
    std::vector<hyst::detail::Fields> floors, levels;
    for (int e = 1; e <= 3; ++e) floors.emplace_back(state, address(core::TABLE_FLEL, 0, e, 0), floorSpans);
    for (int j = 1; j <= 3; ++j) levels.emplace_back(state, address(core::TABLE_FRMA, j, 1, 1), levelSpans);
    const std::vector<double> before = state.store.copy33;
    std::vector<double> after[2];
    for (int way = 0; way < 2; ++way) {
      state.store.copy33 = before;
      for (int e = 1; e <= 4; ++e) {
        const hyst::detail::Fields el(state, address(core::TABLE_FREL, e, 1, 1), elementSpans);
        double angle = 0.0;
        ASSERT_TRUE(hyst::KeptFrameElementAngle(el, levels, angle)) << c.name;
        hyst::detail::KeptResultantTarget target;
        hyst::KeepResultantTarget(el, floors, &angle, target);
        EXPECT_EQ(target.first != nullptr, c.floorElement > 0) << c.name;
        HysteresisState s;
        const double values[] = {0.3 * e - 0.7, -0.0, 0.11 * e, -0.4, 0.9 - 0.5 * e, 0.2 * e, -0.13, 1.5 - e};
        for (int k = 0; k < 4; ++k) s.R(41 + k) = values[k];
        for (int k = 0; k < 4; ++k) s.R(56 + k) = values[4 + k];
        s.R(45) = 0.25 * e - 0.6;
        s.R(46) = 0.125 * e - 0.3;
        s.R(64) = -0.2 * e;
        s.R(65) = 0.05 * e;
        hyst::MultiShearWork w;
        const hyst::detail::LocatedElements located{floors, levels, &angle, way == 0 ? &target : nullptr};
        hyst::StoreHysteresisState(state, el, 0, s, located);
        hyst::UpdateElementResultants(state, el, s, w, located);
      }
      after[way] = state.store.copy33;
    }
    EXPECT_EQ(std::memcmp(after[0].data(), after[1].data(), after[0].size() * sizeof(double)), 0) << c.name;
    EXPECT_EQ(after[1] != before, c.floorElement > 0) << c.name;
  }
}

// The kept target's keeps of the larger component and magnitude, two fields at once, keep what the
// looked-up target's keep field by field: with NaN on either side, magnitudes equal with the other
// sign (the held value stays), -0 against +0, infinities, denormals and squares that overflow; for
// elements along X, along Y and along neither (whose components are 0).
TEST_F(ModelFixture, KeptResultantTargetKeepsTheLargerOfOddValues) {
  ChainFrame(*this, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double odd[] = {nan, -0.0, 0.0, 0.5, -0.5, inf, -inf, 4.9e-324, -1e200, 1e200, 0.25, -3.0, 2.0};
  constexpr std::size_t n = std::size(odd);
  auto address = [](int kind, int sub2, int item, int sub1) {
    return ElementAddress{kind, static_cast<std::int16_t>(item), static_cast<std::int16_t>(sub1), static_cast<std::int16_t>(sub2)};
  };
  for (const double angle : {0.0, 0.3, -2.0}) {
    for (const std::int16_t direction : {1, 2, 3}) {
      for (int deformations = 0; deformations <= 1; ++deformations) {
        state.options(66) = static_cast<std::int16_t>(deformations);
        for (int j = 1; j <= 3; ++j) core::RecordStorePutReal(state, 25, core::TABLE_FRMA, 10, 1, 1, j, angle);
        for (int e = 1; e <= 4; ++e) Put23(core::TABLE_FREL, 41, 1, 1, e, 2);
        const hyst::detail::Fields::KindSpans floorSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL),
                                             levelSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA),
                                             elementSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
        std::vector<hyst::detail::Fields> floors, levels;
        for (int e = 1; e <= 3; ++e) floors.emplace_back(state, address(core::TABLE_FLEL, 0, e, 0), floorSpans);
        for (int j = 1; j <= 3; ++j) levels.emplace_back(state, address(core::TABLE_FRMA, j, 1, 1), levelSpans);
        for (std::size_t round = 0; round < n; ++round) {
          SCOPED_TRACE("angle " + std::to_string(angle) + ", direction " + std::to_string(direction) +
                       ", deformations " + std::to_string(deformations) + ", round " + std::to_string(round));
          // Held values and the elements' slots both run through the odd values, each field and slot
          // meeting a different one from round to round.
          for (int f = 61; f <= 120; ++f)
            Put33(core::TABLE_FLEL, f, 2, 0, 0, odd[(round + static_cast<std::size_t>(f)) % n]);
          const std::vector<double> before = state.store.copy33;
          std::vector<double> after[2];
          for (int way = 0; way < 2; ++way) {
            state.store.copy33 = before;
            for (int e = 1; e <= 4; ++e) {
              hyst::detail::Fields el(state, address(core::TABLE_FREL, e, 1, 1), elementSpans);
              double kept = 0.0;
              ASSERT_TRUE(hyst::KeptFrameElementAngle(el, levels, kept));
              // The model's frames face X: the direction is set on the address alone, after the angle.
              el.at.item = direction;
              hyst::detail::KeptResultantTarget target;
              hyst::KeepResultantTarget(el, floors, &kept, target);
              ASSERT_NE(target.first, nullptr);
              HysteresisState s;
              for (int k = 41; k <= 45; ++k) s.R(k) = odd[(round * 3 + static_cast<std::size_t>(k + e)) % n];
              for (int k = 56; k <= 59; ++k) s.R(k) = odd[(round * 5 + static_cast<std::size_t>(k + 2 * e)) % n];
              hyst::MultiShearWork w;
              const hyst::detail::LocatedElements located{floors, levels, &kept, way == 0 ? &target : nullptr};
              hyst::UpdateElementResultants(state, el, s, w, located);
            }
            after[way] = state.store.copy33;
          }
          EXPECT_EQ(std::memcmp(after[0].data(), after[1].data(), after[0].size() * sizeof(double)), 0);
        }
      }
    }
  }
}

// A frame element's store-back through the columns its caller keeps stores what the general
// store-back stores, and leaves the same state: in an analysis of kind 3 and not, with a rule whose
// work values go back and one whose do not, its energy going to its floor element through the kept
// target, through the located floor elements, and to none.
TEST_F(ModelFixture, FrameElementStoreThroughKeptColumnsStoresTheSame) {
  ChainFrame(*this, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto address = [](int kind, int sub2, int item, int sub1) {
    return ElementAddress{kind, static_cast<std::int16_t>(item), static_cast<std::int16_t>(sub1), static_cast<std::int16_t>(sub2)};
  };
  struct Case {
    const char* name;
    int full;         // analysis option 61
    std::int16_t code;  // the rule's code in the state
    int floorElement;   // of the elements; 0: none
    bool keptTarget;
  };
  const Case cases[] = {
      {"elastic, kept target", 0, 0, 2, true},
      {"elastic, located floor elements", 0, 0, 3, false},
      {"elastic, no floor element", 0, 0, 0, false},
      {"kind 3, a rule", 3, 95, 1, true},
      {"kind 3, a device code", 3, 3001, 2, false},
  };
  for (const Case& c : cases) {
    state.options(61) = static_cast<std::int16_t>(c.full);
    for (int e = 1; e <= 4; ++e) Put23(core::TABLE_FREL, 41, 1, 1, e, static_cast<std::int16_t>(c.floorElement));
    const hyst::detail::Fields::KindSpans floorSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL),
                                         levelSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA),
                                         elementSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
    std::vector<hyst::detail::Fields> floors, levels;
    for (int e = 1; e <= 3; ++e) floors.emplace_back(state, address(core::TABLE_FLEL, 0, e, 0), floorSpans);
    for (int j = 1; j <= 3; ++j) levels.emplace_back(state, address(core::TABLE_FRMA, j, 1, 1), levelSpans);
    for (int e = 1; e <= 3; ++e)
      for (int f = 61; f <= 120; ++f) Put33(core::TABLE_FLEL, f, e, 0, 0, 0.5 * f - e);
    const std::vector<double> reals = state.store.copy33;
    const std::vector<std::int16_t> shorts = state.store.copy31;
    std::vector<double> realsAfter[2];
    std::vector<std::int16_t> shortsAfter[2];
    HysteresisState after[2];
    for (int way = 0; way < 2; ++way) {
      state.store.copy33 = reals;
      state.store.copy31 = shorts;
      for (int e = 1; e <= 4; ++e) {
        const hyst::detail::Fields el(state, address(core::TABLE_FREL, e, 1, 1), elementSpans);
        double angle = 0.0;
        ASSERT_TRUE(hyst::KeptFrameElementAngle(el, levels, angle)) << c.name;
        hyst::detail::KeptResultantTarget target;
        hyst::KeepResultantTarget(el, floors, &angle, target);
        HysteresisState& st = after[way];
        ClearHysteresisState(st);
        for (int k = 1; k <= 150; ++k) st.R(k) = k % 11 == 0 ? nan : 0.125 * k - e + (k % 3 == 0 ? -0.0 : 0.0);
        st.R(42) = 0.0;  // a ratio over a motion of 0
        for (int k = 1; k <= 30; ++k) st.I(k) = static_cast<std::int16_t>(3 * k - e);
        st.I(1) = c.code;
        const hyst::detail::LocatedElements located{floors, levels, &angle, c.keptTarget ? &target : nullptr};
        if (way == 0) hyst::StoreHysteresisState(state, el, 0, st, located);
        else hyst::StoreFrameElementState(state, el, hyst::detail::HeldFields(el), st, located);
      }
      realsAfter[way] = state.store.copy33;
      shortsAfter[way] = state.store.copy31;
    }
    EXPECT_EQ(std::memcmp(realsAfter[0].data(), realsAfter[1].data(), realsAfter[0].size() * sizeof(double)), 0)
        << c.name;
    EXPECT_EQ(shortsAfter[0], shortsAfter[1]) << c.name;
    EXPECT_EQ(std::memcmp(&after[0], &after[1], sizeof after[0]), 0) << c.name;
    EXPECT_NE(realsAfter[0], reals) << c.name;
  }
}

// A clear leaves every frame flag 0, whichever were raised since the last one (the clear and the
// step's merge only look as far as the flags handed out since then); a frame outside the table
// takes none of them.
TEST(RebuildFlagSetTest, ClearLeavesEveryFrameFlagZero) {
  struct Raise { int d, f; };
  struct Case { std::string name; std::vector<Raise> raised; std::size_t reach; };
  const std::vector<Case> cases = {
      {"none", {}, 0},
      {"the first", {{1, 1}}, 1},
      {"the last", {{2, 4}}, 8},
      {"low after high", {{2, 3}, {1, 1}}, 6},
      {"outside the table", {{3, 1}, {1, 5}, {0, 2}}, 0},
  };
  hyst::RebuildFlagSet set(4);
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      for (const Raise& r : c.raised) set.Frame(r.d, r.f) = 1;
      EXPECT_EQ(set.Reach(), c.reach) << c.name;
      for (std::size_t k = c.reach; k < set.FrameFlags().size(); ++k) EXPECT_EQ(set.FrameFlags()[k], 0) << c.name;
      set.Clear();
      EXPECT_EQ(set.Reach(), 0u) << c.name;
      for (std::int16_t flag : set.FrameFlags()) EXPECT_EQ(flag, 0) << c.name;
    }
  }
}
