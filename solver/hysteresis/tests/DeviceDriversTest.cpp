// The spring and frame device drivers over a small in-memory model: the spring-set path (rate
// values, multi-shear rules and devices) and the frame drivers' end levels and followers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "devices/Device1031_1032.h"
#include "hysteresis/ElementUpdate.h"
#include "solvercore/catalogue.h"
#include "solvercore/constants.h"
#include "solvercore/factortables.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace {

using hyst::ElementAddress;
using hyst::HysteresisState;

constexpr double kDt = 0.01;  // the step of every test, 10000 microseconds

// The small model with base X, Y and rotation freedoms and one X sway spring that carries a
// device (angle 0, lever 0: it reads the base X freedom), two restoring-force definitions.
struct DriverFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  hyst::ResponseVectors vectors;
  const ElementAddress sway{core::TABLE_SWAY, 1, 1, 0};

  DriverFixture() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = coretest::SmallModel(state.limits, counts);
    image.SetWord(core::HEADER_DOF_BASE_THETA, 1);
    image.SetWord(core::HEADER_SWAY_X, 1);
    image.SetWord(core::HEADER_RESTORING_FORCES, 2);
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
    state.options(core::OPTION_ANALYSIS_KIND) = 3;
    state.options(core::OPTION_ADDED_DAMPING_SWITCH) = 2;
    for (auto& v : vectors.v) v.assign(static_cast<std::size_t>(state.dofs.wholeOrder), 0.0);
    Put23(sway, 5, 1);
  }
  ~DriverFixture() override { state.files.CloseAll(); }

  void Put23(const ElementAddress& at, int field, std::int16_t v) {
    core::RecordStorePutShort(state, 23, at.kind, field, at.item, at.sub1, at.sub2, v);
  }
  void Put25(const ElementAddress& at, int field, double v) {
    core::RecordStorePutReal(state, 25, at.kind, field, at.item, at.sub1, at.sub2, v);
  }
  void Put33(const ElementAddress& at, int field, double v) {
    core::RecordStorePutReal(state, 33, at.kind, field, at.item, at.sub1, at.sub2, v);
  }
  double R33(const ElementAddress& at, int field) {
    return core::RecordStoreGetReal(state, 33, at.kind, field, at.item, at.sub1, at.sub2);
  }
  std::int16_t S31(const ElementAddress& at, int field) {
    return core::RecordStoreGetShort(state, 31, at.kind, field, at.item, at.sub1, at.sub2);
  }
  // Base X deformation and its velocity increment over the step.
  void BaseX(double x, double dv) {
    const std::size_t g4 = static_cast<std::size_t>(state.dofs.first[4] - 1);
    vectors.V(7)[g4] = x;
    vectors.V(9)[g4] = dv;
  }
  hyst::ElementStepContext Context(hyst::YieldFlagTables& flags) {
    return hyst::ElementStepContext{state, counts, {}, 10000, 10000, {}, &vectors, &flags, nullptr, nullptr, {}};
  }
  void Step() {
    hyst::YieldFlagTables flags(1);
    auto ctx = Context(flags);
    hyst::UpdateElementsStep(ctx);
    lastLevel = flags.level;
    deviceFlag = flags.device.group[0];
  }
  // Restoring-force definition n: integers 1.., reals 1...
  void Definition(int n, std::initializer_list<std::int16_t> ints, std::initializer_list<double> reals) {
    const ElementAddress at{core::TABLE_REST, static_cast<std::int16_t>(n), 0, 0};
    int k = 1;
    for (std::int16_t v : ints) Put23(at, k++, v);
    k = 1;
    for (double v : reals) Put25(at, k++, v);
  }
  // Two Maxwell springs of a code-2001 set: stiffness p (u25 41, 43) and coefficient q (u33 51, 52).
  void TwoSpringSet() {
    Put23(sway, 21, 2001);
    Put23(sway, 22, 2);
    Put25(sway, 41, 100.0);
    Put25(sway, 43, 300.0);
    Put33(sway, 51, 0.5);
    Put33(sway, 52, 1.5);
    Put33(sway, 41, 4.0);  // rate values of the previous step
    Put33(sway, 42, -2.0);
    Put33(sway, 15, 10.0);  // force of the previous step
    BaseX(0.02, 2.0);
  }
  std::int16_t lastLevel = 0;
  int deviceFlag = 0;
};

// Spring 1: D = 2 q + dt p = 2, A = dt q p / D = 0.25, B = 2 dt q / D = 0.005; spring 2: D = 6,
// A = 0.75, B = 0.005. With velocity increment 2 the force terms are F = 2 A + B V.
TEST_F(DriverFixture, RateValuesFollowWord33) {
  const double F1 = 0.25 * 2.0 + 0.005 * 4.0, F2 = 0.75 * 2.0 + 0.005 * -2.0;  // 0.52, 1.49
  const struct {
    int word33;
    double V1, V2;
  } cases[] = {
      {1, 2.0 * F1 / kDt - 4.0, 2.0 * F2 / kDt + 2.0},  // trapezoidal: 100, 300
      {2, F1 / kDt, F2 / kDt},                          // mean rate: 52, 149
      {3, 4.0, -2.0},                                   // kept
  };
  for (const auto& c : cases) {
    TwoSpringSet();
    state.options(core::OPTION_ADDED_DAMPING_SWITCH) = static_cast<std::int16_t>(c.word33);
    Step();
    EXPECT_NEAR(R33(sway, 41), c.V1, 1e-9) << c.word33;
    EXPECT_NEAR(R33(sway, 42), c.V2, 1e-9) << c.word33;
    EXPECT_NEAR(R33(sway, 46), 0.005 * (c.V1 + c.V2), 1e-9) << c.word33;
    EXPECT_EQ(R33(sway, 50), 0.0) << c.word33;  // no viscous coupling
    EXPECT_NEAR(R33(sway, 15), 10.0 + F1 + F2, 1e-12) << c.word33;
  }
}

// With the coupling switch and reference value 100: sumA = 1, ratio = 2 sumA / dt / 100 = 2,
// factor = 0.02; the force terms lose H factor A with H = total / dt - sumV.
TEST_F(DriverFixture, CoupledRateValuesCarryTheViscousTerms) {
  TwoSpringSet();
  Put23(sway, 26, 1);
  Put33(sway, 21, 100.0);
  Step();
  const double total = ((0.02 + 0.5 + 2.0 * 0.02 * 0.25) + (-0.01 + 1.5 + 2.0 * 0.02 * 0.75)) / 3.0;
  const double H = total / kDt - 2.0;
  const double F1 = 0.52 - H * 0.02 * 0.25, F2 = 1.49 - H * 0.02 * 0.75;
  EXPECT_NEAR(F1 + F2, total, 1e-12);
  EXPECT_NEAR(R33(sway, 41), F1 / kDt, 1e-9);
  EXPECT_NEAR(R33(sway, 42), F2 / kDt, 1e-9);
  EXPECT_NEAR(R33(sway, 46), 0.005 * (F1 + F2) / kDt / 3.0, 1e-12);
  EXPECT_NEAR(R33(sway, 50), 0.02 * 1.0 * (F1 + F2) / kDt / 3.0, 1e-12);
  EXPECT_NEAR(R33(sway, 15), 10.0 + total, 1e-12);
  EXPECT_EQ(R33(sway, 21), 100.0);  // the reference value survives the store
}

TEST_F(DriverFixture, ElasticAnalysisOnlyLoads) {
  for (int kind : {1, 2}) {
    TwoSpringSet();
    state.options(core::OPTION_ANALYSIS_KIND) = static_cast<std::int16_t>(kind);
    Step();
    EXPECT_EQ(R33(sway, 41), 4.0) << kind;
    EXPECT_EQ(R33(sway, 46), 0.0) << kind;
    EXPECT_EQ(R33(sway, 15), 0.0) << kind;   // the force the unstepped device exerts: none
    EXPECT_EQ(R33(sway, 19), 0.02) << kind;  // the deformation is
    EXPECT_EQ(lastLevel, 0) << kind;
  }
}

// Code 1130 (one Maxwell spring p = 100, q = 0.5): F = 0.25 * 2 + 0.005 * 4 = 0.52 moves the first
// displacement by F / p and the second by F / q; the force is the mean of K x1 and C x2.
// Code 1030 (Kelvin pair) with no force terms keeps the stored displacements and adds.
TEST_F(DriverFixture, MultiShearDevicesAverageOrAdd) {
  Definition(1, {1030}, {40.0, 3.0});
  Put23(sway, 1, 1);
  const struct {
    int code, springs;
    double rate, dv, x1, x2, force;
  } cases[] = {
      {1130, 1, 4.0, 2.0, 0.1 + 0.52 / 100.0, 0.2 + 0.52 / 0.5, 0.5 * (40.0 * (0.1 + 0.0052) + 3.0 * (0.2 + 1.04))},
      {1030, 2, 0.0, 0.0, 0.1, 0.2, 40.0 * 0.1 + 3.0 * 0.2},
  };
  for (const auto& c : cases) {
    Put23(sway, 21, static_cast<std::int16_t>(c.code));
    Put23(sway, 22, static_cast<std::int16_t>(c.springs));
    Put33(sway, 56, 100.0);
    Put33(sway, 51, 0.5);
    Put33(sway, 41, c.rate);
    Put33(sway, 42, 0.0);
    Put33(sway, 57, 0.1);
    Put33(sway, 58, 0.2);
    BaseX(0.02, c.dv);
    Step();
    EXPECT_NEAR(R33(sway, 57), c.x1, 1e-12) << c.code;
    EXPECT_NEAR(R33(sway, 58), c.x2, 1e-12) << c.code;
    EXPECT_NEAR(R33(sway, 15), c.force, 1e-12) << c.code;
    EXPECT_EQ(lastLevel, 1) << c.code;
    EXPECT_EQ(deviceFlag, 1) << c.code;
  }
}

// Code 1100, group-A skeleton K0 = 10 up to X1 = 0.5, then 1: the force term F = 0.25 * 4 = 1
// over the tangent q = 0.5 moves u from 0 to 2, on the second segment: S = 5 + 1.5 = 6.5.
// The element force gains the rule's change S - (S0 + F) on top of the force terms.
TEST_F(DriverFixture, MultiShearRuleAddsItsForceChange) {
  Put23(sway, 21, 1100);
  Put23(sway, 22, 1);
  Put23(sway, 23, 1);
  Put25(sway, 42, 10.0);
  Put25(sway, 43, 0.5);
  Put25(sway, 44, 1.0);
  Put33(sway, 56, 100.0);
  Put33(sway, 51, 0.5);
  Put33(sway, 15, 10.0);
  BaseX(0.02, 4.0);
  Step();
  EXPECT_NEAR(R33(sway, 58), 2.0, 1e-12);  // u
  EXPECT_NEAR(R33(sway, 60), 6.5, 1e-12);  // S
  EXPECT_NEAR(R33(sway, 51), 1.0, 1e-12);  // tangent of the second segment
  EXPECT_EQ(R33(sway, 59), 0.0);           // first-branch stiffness unchanged off the centre
  EXPECT_EQ(S31(sway, 7), 2);              // branch
  EXPECT_NEAR(R33(sway, 15), 10.0 + 1.0 + (6.5 - 1.0), 1e-12);
  EXPECT_NEAR(R33(sway, 41), 1.0 / kDt, 1e-9);
  EXPECT_EQ(lastLevel, 1);
  // The next step starts from the stored rule state: S0 = 6.5 and a zero force term keep it.
  BaseX(0.02, 0.0);
  Put33(sway, 41, 0.0);
  Step();
  EXPECT_NEAR(R33(sway, 60), 6.5, 1e-12);
  EXPECT_EQ(lastLevel, 0);
}

// Under word 34 = 2 the skeleton's second slope is scaled by the dependence factor of row u23 f6
// (read with the viscous coupling): factor 0.5 gives K1' = 0.5, X1' = (5 * 0.5 - 0.5 * 0.5) / 9.5
// = 9/38 and at u = 2: S = (2 - 9/38) * 0.5 + 10 * 9/38 = 3.25. A reference value of 1e12 leaves
// the force term at 1 (to 1e-10).
TEST_F(DriverFixture, RuleSkeletonFollowsTheDependenceFactor) {
  core::FactorTable dependence;
  dependence.rowCounts[1] = 1;
  dependence.F(1, 1) = 2.0;                                                   // divisor
  dependence.F(1, 5) = 1.0;                                                   // e; h = 0 at column 2 * 3 + 11
  dependence.F(1, 2 * state.header(core::HEADER_FLOOR_ELEMENTS) + 12) = 1.0;  // c0: factor 1 / 2
  const struct {
    int word34;
    bool table;
    double S;
  } cases[] = {{2, true, 3.25}, {1, true, 6.5}, {0, false, 6.5}};
  for (const auto& c : cases) {
    Put23(sway, 21, 1100);
    Put23(sway, 22, 1);
    Put23(sway, 23, 1);
    Put23(sway, 26, 1);
    Put23(sway, 6, 1);
    Put25(sway, 42, 10.0);
    Put25(sway, 43, 0.5);
    Put25(sway, 44, 1.0);
    Put33(sway, 21, 1e12);
    Put33(sway, 56, 100.0);
    Put33(sway, 51, 0.5);
    for (int f : {41, 58, 59, 60}) Put33(sway, f, 0.0);
    core::RecordStorePutShort(state, 31, core::TABLE_SWAY, 7, 1, 1, 0, 0);
    BaseX(0.02, 4.0);
    state.options(core::OPTION_FACTOR_MODE) = static_cast<std::int16_t>(c.word34);
    hyst::YieldFlagTables flags(1);
    auto ctx = Context(flags);
    if (c.table) ctx.dispatch.dependence = &dependence;
    hyst::UpdateElementsStep(ctx);
    EXPECT_NEAR(R33(sway, 60), c.S, 1e-8) << c.word34;
  }
  // The factor is asked for but the program gave no table.
  state.options(core::OPTION_FACTOR_MODE) = 2;
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(flags);
  EXPECT_THROW(hyst::UpdateElementsStep(ctx), core::FatalError);
}

// Code 1031 heats with the work of the step: field 55 gains E / Nd with
// E = (x1 - x1_before) (R65 + R45) / 2 * 1000 / (A t m48), and the material law at that heating
// gives the stiffness K and loss C the force K x1 + C x2 uses.
TEST_F(DriverFixture, Code1031HeatsWithTheWorkOfTheStep) {
  // Material 111, temperature from the heating, frequency passed in, no series spring, Nd = 2.
  Definition(2, {1031, 111, 1, 0, 0, 2}, {40.0, 2.0, 20.0, 1.0, 0.0, 1.0, 0.0, 1.5});
  Put23(sway, 1, 2);
  Put23(sway, 21, 1031);
  Put23(sway, 22, 2);
  Put33(sway, 56, 100.0);
  Put33(sway, 51, 5.0);
  Put33(sway, 15, 3.0);
  Put33(sway, 55, 0.7);
  Put33(sway, 57, 0.1);
  Put33(sway, 58, 0.2);
  core::RecordStorePutReal(state, 33, core::TABLE_BUILDING, 90, 1, 0, 0, 6.0);
  BaseX(0.02, 2.0);
  // The driver alone: the base block of the step clears the building's field 90.
  hyst::LoadContext lc{state, 10000, &vectors};
  hyst::DeviceDriverContext dc;
  HysteresisState s;
  hyst::UpdateSpringDevices(lc, sway, dc, s);
  // Word 33 = 2 leaves F(s) dt in the rate fields.
  const double F1 = R33(sway, 41) * kDt, F2 = R33(sway, 42) * kDt;
  ASSERT_GT(F1, 0.0);
  const double x1 = R33(sway, 57);
  EXPECT_NEAR(x1, 0.1 + F1 / 100.0, 1e-12);
  const double E = (x1 - 0.1) * (3.0 + 3.0 + F1 + F2) * 0.5 * 1000.0 / (40.0 * 2.0 * 1.5);
  const double heating = 0.7 + E / 2.0;
  EXPECT_NEAR(R33(sway, 55), heating, 1e-12);
  devices::RestoringForceRecord law;
  const std::int16_t ints[] = {1031, 111, 1, 0, 0, 2};
  const double reals[] = {40.0, 2.0, 20.0, 1.0, 0.0, 1.0, 0.0, 1.5};
  for (int k = 0; k < 6; ++k) law.integers[static_cast<std::size_t>(k)] = ints[k];
  for (int k = 0; k < 8; ++k) law.reals[static_cast<std::size_t>(k)] = reals[k];
  ASSERT_TRUE(devices::ViscoelasticFractionalProperties(0, 6.0, heating, law));
  EXPECT_NEAR(s.R(45), x1 * law.reals[0] + R33(sway, 58) * law.reals[1], 1e-12);
  EXPECT_EQ(s.I(15), 1);
}

TEST_F(DriverFixture, Code1031WithAnUnknownMaterialEndsTheRun) {
  Definition(2, {1031, 7, 0, 0, 0, 1}, {40.0, 2.0});
  Put23(sway, 1, 2);
  Put23(sway, 21, 1031);
  Put23(sway, 22, 2);
  EXPECT_THROW(Step(), core::FatalError);
}

// Code 1032 writes the state the VED1 device leaves back to its fields.
TEST_F(DriverFixture, Code1032WritesItsStateBack) {
  core::DeviceCatalogueTables tables;
  core::CatalogueTableSet& ved1 = *tables.Find(1032);
  ved1.Integer(2, 1) = 4;
  ved1.Integer(2, 2) = 1;
  ved1.Integer(2, 3) = 1;
  const double KA[3] = {3.0, 1.0, 0.0}, KB[3] = {0.5, 2.0, 4.0};
  for (int j = 1; j <= 3; ++j) {
    ved1.Value(2, 1, j, 1) = KA[j - 1];
    ved1.Value(2, 1, j, 6) = KB[j - 1];
  }
  ved1.Value(2, 1, 4, 1) = 2.0;  // friction element
  ved1.Value(2, 1, 4, 2) = 0.001;
  ved1.Value(2, 1, 4, 3) = 0.1;
  for (int v : {5, 10}) ved1.Value(2, 2, 1, v) = 9999.0;
  ved1.Value(2, 3, 1, 2) = 100.0;
  ved1.Value(2, 3, 1, 4) = 1000.0;
  // Entry 2, frequency 2 pi / period, no series spring, Nd = 2; A 40, t 2, T 20, period 1.
  Definition(1, {1032, 2, 1, 0, 2}, {40.0, 2.0, 20.0, 1.0, 0.0, 0.0, 0.0, 1.5});
  Put23(sway, 1, 1);
  Put23(sway, 21, 1032);
  Put23(sway, 22, 2);
  Put33(sway, 56, 100.0);
  Put33(sway, 51, 5.0);
  Put33(sway, 57, 0.01);
  Put33(sway, 27, 0.008);
  Put33(sway, 31, 0.002);
  Put33(sway, 36, 0.1);
  Put33(sway, 34, 0.05);
  core::RecordStorePutShort(state, 31, core::TABLE_SWAY, 9, 1, 1, 0, 1);
  BaseX(0.02, 2.0);
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(flags);
  ctx.dispatch.catalogues = &tables;
  hyst::UpdateElementsStep(ctx);

  const double x1 = R33(sway, 27), x2 = R33(sway, 28);
  EXPECT_EQ(R33(sway, 57), x1);
  EXPECT_EQ(R33(sway, 58), x2);
  EXPECT_NE(x1, 0.01);
  devices::Mss1032State st;
  st.xPrev = 0.008;
  st.x = x1;
  st.v = x2;
  st.amplitude = 0.002;
  st.branch[0] = 0.1;
  st.direction = 1;
  st.frictionForce = 0.05;
  devices::RestoringForceRecord r;
  const std::int16_t ints[] = {1032, 2, 1, 0, 2};
  for (int k = 0; k < 5; ++k) r.integers[static_cast<std::size_t>(k)] = ints[k];
  r.reals[0] = 40.0;
  r.reals[1] = 2.0;
  r.reals[2] = 20.0;
  r.reals[3] = 1.0;
  r.reals[7] = 1.5;
  const devices::Ved1Catalogue view{ved1.integers.data(), ved1.integers.size(), ved1.values.data(), ved1.values.size()};
  ASSERT_TRUE(devices::UpdateMssDevice(0, 1, 1, kDt, 0.0, 0.0, st, r, view));
  EXPECT_EQ(R33(sway, 26), 0.008);
  EXPECT_NEAR(R33(sway, 31), st.amplitude, 1e-15);
  EXPECT_NEAR(R33(sway, 32), st.upper, 1e-15);
  EXPECT_NEAR(R33(sway, 33), st.lower, 1e-15);
  EXPECT_NEAR(R33(sway, 34), st.frictionForce, 1e-12);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(R33(sway, 36 + k), st.branch[k], 1e-12) << k;
  EXPECT_EQ(S31(sway, 9), st.direction);
  EXPECT_EQ(S31(sway, 10), st.frictionState);
  EXPECT_NEAR(R33(sway, 15), r.reals[9], 1e-12);
  EXPECT_NE(r.reals[9], 0.0);
}

TEST_F(DriverFixture, Code1032WithoutItsCatalogueEndsTheRun) {
  Definition(1, {1032, 2, 1, 0, 2}, {40.0, 2.0});
  Put23(sway, 1, 1);
  Put23(sway, 21, 1032);
  EXPECT_THROW(Step(), core::FatalError);
}

TEST_F(DriverFixture, DeviceWithoutADefinitionEndsTheRun) {
  Put23(sway, 21, 1030);
  Put23(sway, 1, 0);
  EXPECT_THROW(Step(), core::FatalError);
}

TEST_F(DriverFixture, MoreThanFiveComponentSpringsEndTheRunNamingTheElement) {
  Put23(sway, 21, 2001);
  Put23(sway, 22, 6);
  try {
    Step();
    FAIL() << "six component springs were accepted";
  } catch (const core::FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("(10, 1, 1, 0)"), std::string::npos) << e.what();
  }
}

// ---- Frame drivers ---------------------------------------------------------------------------

struct FrameDriverFixture : DriverFixture {
  hyst::FrameWork fw;
  FrameDriverFixture() {
    // Three levels; LVk(j) = 10 k + j for the loaded quantities, 100 k + j for the increments.
    const int slots[10] = {41, 42, 43, 44, 57, 58, 59, 82, 83, 84};
    for (int q = 0; q < 10; ++q) {
      fw.LV[static_cast<std::size_t>(q)].resize(3);
      for (int j = 1; j <= 3; ++j)
        fw.LV[static_cast<std::size_t>(q)][static_cast<std::size_t>(j - 1)] = (q < 7 ? 10.0 : 100.0) * slots[q] + j;
    }
  }
  ElementAddress Element(int e) { return ElementAddress{core::TABLE_FREL, 1, 1, static_cast<std::int16_t>(e)}; }
  void Ends(int e, int a, int b, int code) {
    Put23(Element(e), 42, static_cast<std::int16_t>(a));
    Put23(Element(e), 43, static_cast<std::int16_t>(b));
    Put23(Element(e), 44, static_cast<std::int16_t>(code));
  }
};

TEST_F(FrameDriverFixture, EndLevelsByDirectionCode) {
  state.options(core::OPTION_ANALYSIS_KIND) = 1;  // loading only
  hyst::LoadContext lc{state, 10000, &vectors};
  hyst::DeviceDriverContext dc;
  const struct {
    int a, b, code;
    hyst::ElementEnds previous;
    int upper, lower;  // 0: the base
  } cases[] = {
      {0, 2, 1, {}, 2, 0},  // lower end 0: the upper level alone
      {1, 3, 2, {}, 3, 1},  // codes 1, 2 keep the order
      {1, 3, 3, {}, 1, 3},  // codes 3, 4 swap it
      {2, 3, 4, {}, 2, 3},
      {1, 3, 0, {2, 3}, 3, 2},  // no code: the previous element's ends
  };
  for (const auto& c : cases) {
    Ends(1, c.a, c.b, c.code);
    fw.previousEnds = c.previous;
    HysteresisState s;
    hyst::UpdateFrameDevicesType1(lc, Element(1), 0, fw, dc, s);
    const int slots[7] = {41, 42, 43, 44, 57, 58, 59};
    for (int slot : slots) {
      const double expected = 10.0 * slot + c.upper - (c.lower >= 1 ? 10.0 * slot + c.lower : 0.0);
      EXPECT_DOUBLE_EQ(s.R(slot), expected) << c.a << c.b << c.code << " R" << slot;
    }
    EXPECT_EQ(s.R(84), 0.0);  // increments only for the full analysis
  }
  HysteresisState s;
  hyst::UpdateFrameDevicesType1(lc, Element(1), 1, fw, dc, s);  // mode other than 0
  EXPECT_EQ(s.R(44), 0.0);
}

// Code 4000 on a frame element: its state lies 40 fields up (a = 81, b = 82, previous velocity 83).
TEST_F(FrameDriverFixture, DeviceStepUsesTheFrameFields) {
  Ends(1, 0, 1, 1);
  Put23(Element(1), 21, 4000);
  Put33(Element(1), 81, 2.0);
  Put33(Element(1), 82, 30.0);
  Put33(Element(1), 83, 0.5);
  Put33(Element(1), 15, 1.0);
  Put33(Element(1), 14, 441.0 - 0.02);  // previous deformation
  hyst::LoadContext lc{state, 10000, &vectors};
  hyst::DeviceDriverContext dc;
  HysteresisState s;
  hyst::UpdateFrameDevicesType1(lc, Element(1), 0, fw, dc, s);
  const double v = 0.02 / kDt, sdt = 2.0 * kDt + 30.0, m = 0.5 * 2.0 * kDt;
  EXPECT_NEAR(s.R(45), 1.0 + m + sdt * (v - 0.5), 1e-9);
  EXPECT_EQ(s.R(54), 441.0);
  EXPECT_EQ(s.R(84), 8401.0);
  EXPECT_NEAR(R33(Element(1), 83), v, 1e-9);
  EXPECT_EQ(s.I(1), 4000);
  EXPECT_EQ(s.I(15), 1);
}

// Type 2: element 2 follows element 1's device motion (fields 12-14) and increments (57-59).
TEST_F(FrameDriverFixture, FollowerTakesTheMotionOfItsLeader) {
  Ends(1, 0, 1, 1);
  Ends(2, 1, 2, 1);
  for (int k = 0; k < 3; ++k) {
    Put33(Element(1), 12 + k, 1.0 + k);
    Put33(Element(1), 57 + k, 5.0 + k);
  }
  hyst::LoadContext lc{state, 10000, &vectors};
  hyst::DeviceDriverContext dc;
  dc.counts = &counts;
  for (int code : {4000, 1130}) {
    Put23(Element(2), 21, static_cast<std::int16_t>(code));
    Put23(Element(2), 22, 1);
    Put23(Element(2), 46, 1);
    Put23(Element(2), 1, 1);
    Definition(1, {static_cast<std::int16_t>(code)}, {1.0, 1.0});
    HysteresisState s;
    hyst::UpdateFrameDevicesType2(lc, Element(2), 0, fw, dc, s);
    EXPECT_EQ(s.R(44), 442.0 - 441.0) << code;  // its own deformation is loaded
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(s.R(52 + k), 1.0 + k) << code;
      EXPECT_EQ(s.R(82 + k), 5.0 + k) << code;
    }
    // Type 1 has no followers.
    HysteresisState own;
    hyst::UpdateFrameDevicesType1(lc, Element(2), 0, fw, dc, own);
    EXPECT_EQ(own.R(84), 8402.0 - 8401.0) << code;
    EXPECT_EQ(own.R(54), own.R(44)) << code;
  }
  Put23(Element(2), 46, 5);  // the frame has 4 elements
  HysteresisState s;
  EXPECT_THROW(hyst::UpdateFrameDevicesType2(lc, Element(2), 0, fw, dc, s), core::FatalError);
}

// Through the frame pass of frame model 1: a device element's force is stored like a rule's.
TEST_F(FrameDriverFixture, FramePassRunsTheDeviceDriver) {
  core::RecordStorePutShort(state, 23, core::TABLE_FRAM, 1, 1, 1, 0, 1);
  for (int j = 1; j <= 3; ++j) Put23(ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}, 1, static_cast<std::int16_t>(j));
  for (int e = 1; e <= 4; ++e) {
    Ends(e, e - 1, e, 1);
    Put23(Element(e), 21, 999);
  }
  Ends(4, 0, 3, 1);
  Put23(Element(2), 5, 1);
  Put23(Element(2), 21, 4000);
  Put33(Element(2), 82, 30.0);
  state.options(core::OPTION_ADDED_DAMPING_SWITCH) = 1;
  const int g1 = state.dofs.first[1];
  const double floorX[3] = {0.03, 0.05, 0.04};
  for (int j = 0; j < 3; ++j) {
    vectors.V(7)[static_cast<std::size_t>(g1 - 1 + j)] = floorX[j];
    vectors.V(10)[static_cast<std::size_t>(g1 - 1 + j)] = floorX[j];
  }
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(flags);
  hyst::UpdateElementsStep(ctx);
  // Element 2 from level 1 to 2: deformation 0.02 from rest, force b v = 30 * 0.02 / dt.
  EXPECT_NEAR(R33(Element(2), 14), 0.02, 1e-15);
  EXPECT_NEAR(R33(Element(2), 15), 30.0 * 0.02 / kDt, 1e-9);
  EXPECT_NEAR(R33(Element(2), 83), 0.02 / kDt, 1e-12);
  EXPECT_EQ(flags.level, 1);
}

// Frame model 2: element 2 follows element 1, whose device step comes first in the pass.
TEST_F(FrameDriverFixture, FrameModel2PassRunsTheFollower) {
  core::RecordStorePutShort(state, 23, core::TABLE_FRAM, 1, 1, 1, 0, 2);
  for (int j = 1; j <= 3; ++j) Put23(ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}, 1, static_cast<std::int16_t>(j));
  for (int e = 1; e <= 4; ++e) {
    Ends(e, e - 1, e, 1);
    Put23(Element(e), 21, 999);
  }
  Ends(4, 0, 3, 1);
  for (int e = 1; e <= 2; ++e) {
    Put23(Element(e), 5, 1);
    Put23(Element(e), 21, 4000);
    Put33(Element(e), 82, 30.0);
  }
  Put23(Element(2), 46, 1);
  state.options(core::OPTION_ADDED_DAMPING_SWITCH) = 1;
  const int g1 = state.dofs.first[1];
  const double floorX[3] = {0.03, 0.05, 0.04};
  for (int j = 0; j < 3; ++j) {
    vectors.V(7)[static_cast<std::size_t>(g1 - 1 + j)] = floorX[j];
    vectors.V(10)[static_cast<std::size_t>(g1 - 1 + j)] = floorX[j];
  }
  hyst::YieldFlagTables flags(1);
  auto ctx = Context(flags);
  hyst::UpdateElementsStep(ctx);
  EXPECT_NEAR(R33(Element(1), 15), 30.0 * 0.03 / kDt, 1e-9);
  // The follower's device sees its leader's deformation 0.03, not its own 0.02.
  EXPECT_NEAR(R33(Element(2), 14), 0.03, 1e-15);
  EXPECT_NEAR(R33(Element(2), 15), 30.0 * 0.03 / kDt, 1e-9);
  EXPECT_NEAR(R33(Element(2), 19), 0.02, 1e-15);
}

}  // namespace
