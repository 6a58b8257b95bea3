#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "integration/WaveInit.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace {

using core::TABLE_FLTO;

// One floor with a rotational freedom and three floor torsion springs, case 1's result files
// open.
struct TorsionModel {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  TorsionModel() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image(state.limits);
    counts.Resize(state.limits);
    image.SetWord(core::HEADER_DOF_THETA, 1);
    image.SetWord(core::HEADER_FLOORS, 1);
    counts.FloorItemCounts(1, 1) = 3;
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 0);
  }
  ~TorsionModel() { state.files.CloseAll(); }
  void S(int j, int field, int16_t v) {
    core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, TABLE_FLTO, field, 1, j, 0, v);
  }
  void R(int j, int field, double v) {
    core::RecordStorePutReal(state, core::UNIT_MODEL_REAL, TABLE_FLTO, field, 1, j, 0, v);
  }
  double Out(int j, int field) {
    return core::RecordStoreGetReal(state, core::UNIT_RESULT_REAL, TABLE_FLTO, field, 1, j, 0);
  }
  int16_t OutShort(int j, int field) {
    return core::RecordStoreGetShort(state, core::UNIT_RESULT_SHORT, TABLE_FLTO, field, 1, j, 0);
  }
};

TEST(InitElementsForWave, SpringStatesByCode) {
  TorsionModel m;
  // spring 1: an ordinary code; spring 2: code 98; spring 3: code 95 with m = 0
  for (int j = 1; j <= 3; ++j) {
    m.R(j, 11, 5.0);
    m.R(j, 12, 9.0);
    m.R(j, 21, 100.0);
    m.R(j, 26, 0.05);
    m.R(j, 27, 0.2);
    m.R(j, 40, 1.5);
    m.R(j, 18, 7.0);
  }
  m.S(1, 21, 3);
  m.S(2, 21, 98);
  m.S(3, 21, 95);
  m.R(3, 43, 30.0);
  m.R(3, 44, 40.0);
  m.R(3, 45, 0.0);
  m.R(3, 40, 0.0);  // code 95 from the unloaded origin; a starting force moves its points (below)
  // stale state of an earlier case
  for (int j = 1; j <= 3; ++j)
    for (int f : {21, 24, 35, 36, 15})
      core::RecordStorePutReal(m.state, core::UNIT_RESULT_REAL, TABLE_FLTO, f, 1, j, 0, -77.0);
  std::vector<double> frame(
      size_t(m.state.limits(core::LIMIT_FRAME_MEMBERS) * m.state.limits(core::LIMIT_FRAME_MEMBERS)), 0.0);
  dynamics::InitElementsForWave(m.state, m.counts, 0.01, frame.data());

  // clang-format off
  struct Expect {
    int spring, field;
    double value;
  } cases[] = {
      {1, 21, 100.0}, {1, 22, 1.0},  {1, 23, 0.05}, {1, 24, 5.0},  {1, 25, -0.05}, {1, 26, -5.0},
      {1, 31, 0.2},   {1, 32, 9.0},  {1, 34, -9.0}, {1, 35, 100.0}, {1, 36, 100.0}, {1, 15, 1.5},
      {2, 21, 0.0},   {2, 23, 0.0},  {2, 24, 7.0},  {2, 26, -7.0}, {2, 15, 1.5},
      // code 95, m = 0: X0 = -h/(l - K0) = -30/(40 - 100) = 0.5, F0 = K0 X0
      {3, 36, 0.5},   {3, 35, 50.0}, {3, 37, -50.0}, {3, 38, -0.5},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(m.Out(c.spring, c.field), c.value) << c.spring << "/" << c.field;
  const int16_t shorts1[] = {0, 0, 0, 1, -1, 0, 0, 0, 0, 0};
  for (int f = 1; f <= 10; ++f) EXPECT_EQ(m.OutShort(1, f), shorts1[f - 1]) << f;
  EXPECT_EQ(m.OutShort(2, 3), 11);
  EXPECT_EQ(m.OutShort(2, 4), 0);
  EXPECT_EQ(m.OutShort(2, 5), 0);
}

// A spring that starts with a force F at no deformation: code 95's origins, anchors (fields 41 to
// 44 of a spring) and extreme turns all at (0, F); codes 96 and 80 moved along their deformation by
// F / K0, their first targets (and code 96's last yield points) at +-x1 - F / K0 with the forces
// as they were.
TEST(InitElementsForWave, StartingForceLaysOutTheFirstPointsOfTheLaterCodes) {
  TorsionModel m;
  const int16_t codes[] = {95, 96, 80};
  for (int j = 1; j <= 3; ++j) {
    m.S(j, 21, codes[j - 1]);
    m.R(j, 11, 0.05);
    m.R(j, 12, 0.2);
    m.R(j, 21, 100.0);
    m.R(j, 26, 5.0);
    m.R(j, 27, 9.0);
    m.R(j, 40, -1.5);
  }
  m.R(1, 43, 30.0);
  m.R(1, 44, 40.0);
  m.R(1, 45, 0.0);
  std::vector<double> frame(
      size_t(m.state.limits(core::LIMIT_FRAME_MEMBERS) * m.state.limits(core::LIMIT_FRAME_MEMBERS)), 0.0);
  dynamics::InitElementsForWave(m.state, m.counts, 0.01, frame.data());
  // clang-format off
  struct Expect {
    int spring, field;
    double value;
  } cases[] = {
      {1, 15, -1.5}, {1, 31, -1.5}, {1, 32, 0.0}, {1, 33, -1.5}, {1, 34, 0.0}, {1, 35, -1.5}, {1, 36, 0.0},
      {1, 37, -1.5}, {1, 38, 0.0},  {1, 41, -1.5}, {1, 42, 0.0}, {1, 43, -1.5}, {1, 44, 0.0},
      // x1 - F / K0 = 0.05 + 0.015
      {2, 15, -1.5}, {2, 23, 5.0},  {2, 24, 0.065}, {2, 25, -5.0}, {2, 26, -0.035},
      {2, 31, 5.0},  {2, 32, 0.065}, {2, 33, -5.0}, {2, 34, -0.035},
      {3, 15, -1.5}, {3, 23, 5.0},  {3, 24, 0.065}, {3, 25, -5.0}, {3, 26, -0.035},
      {3, 31, 9.0},  {3, 32, 0.2},  {3, 33, -9.0},  {3, 34, -0.2},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_NEAR(m.Out(c.spring, c.field), c.value, 1e-12) << c.spring << "/" << c.field;
}

// Code 95's starting point where the bound bends (m != 0): the elastic line K0 x meets the bound
// h + l x + m x^2 first at the root of m x^2 + (l - K0) x + h = 0 nearest -h / (l - K0), whichever
// way it bends; the other root of a bound that bends up lies near 2 (K0 - l) / m.
TEST(InitElementsForWave, Code95StartsAtTheBoundsFirstCrossing) {
  struct Case {
    double m, x0;
  } cases[] = {
      {0.5, 60.0 - std::sqrt(3600.0 - 60.0)},   // 0.5 x^2 - 60 x + 30 = 0: 0.5021, not 119.5
      {-0.5, std::sqrt(3600.0 + 60.0) - 60.0},  // -0.5 x^2 - 60 x + 30 = 0: 0.4979, not -120.5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m);
    TorsionModel m;
    m.S(1, 21, 95);
    m.R(1, 21, 100.0);
    m.R(1, 43, 30.0);
    m.R(1, 44, 40.0);
    m.R(1, 45, c.m);
    std::vector<double> frame(
        size_t(m.state.limits(core::LIMIT_FRAME_MEMBERS) * m.state.limits(core::LIMIT_FRAME_MEMBERS)), 0.0);
    dynamics::InitElementsForWave(m.state, m.counts, 0.01, frame.data());
    EXPECT_NEAR(m.Out(1, 36), c.x0, 1e-12);
    EXPECT_NEAR(m.Out(1, 35), 100.0 * c.x0, 1e-10);
    EXPECT_NEAR(m.Out(1, 38), -c.x0, 1e-12);
    EXPECT_NEAR(m.Out(1, 37), -100.0 * c.x0, 1e-10);
  }
}

TEST(InitElementsForWave, Code95WithoutAStartingPointStopsTheRun) {
  struct Case {
    double h, l, k0, m;
  } cases[] = {
      {30.0, 100.0, 100.0, 0.0},  // l' = 0 with m = 0
      {30.0, 10.0, 0.0, 1.0},     // l'^2 - 4 m h < 0
  };
  for (const auto& c : cases) {
    TorsionModel m;
    m.S(1, 21, 95);
    m.R(1, 21, c.k0);
    m.R(1, 43, c.h);
    m.R(1, 44, c.l);
    m.R(1, 45, c.m);
    std::vector<double> frame(
        size_t(m.state.limits(core::LIMIT_FRAME_MEMBERS) * m.state.limits(core::LIMIT_FRAME_MEMBERS)), 0.0);
    EXPECT_THROW(dynamics::InitElementsForWave(m.state, m.counts, 0.01, frame.data()), core::FatalError);
  }
}

TEST(ResetWaveState, ClearsVectorsGroundEnergiesAndRaisesFlags) {
  TorsionModel m;
  dynamics::WaveResetData data;
  data.stiffnessChanged = 3;
  data.ground[1][2] = 4.0;
  data.energy[4] = 2.0;
  core::RebuildFlagSets flags(m.state.limits(core::LIMIT_FRAMES));
  std::vector<double> a(8, 1.0), b(8, 2.0);
  double* vectors[] = {a.data(), b.data()};
  dynamics::ResetWaveState(m.state, data, flags, vectors, 2);
  EXPECT_EQ(data.stiffnessChanged, 0);
  EXPECT_EQ(data.ground[1][2], 0.0);
  EXPECT_EQ(data.energy[4], 0.0);
  EXPECT_EQ(data.dampingEigenMode, 0);  // no base freedoms
  for (auto* set : {&flags.stiffness, &flags.damping, &flags.device}) {
    for (int g = 1; g <= 5; ++g) EXPECT_EQ(set->Group(g), 1);
    EXPECT_EQ(set->Frame(2, 1), 1);
  }
  EXPECT_EQ(a[0], 0.0);  // the whole-structure order is 1
  EXPECT_EQ(b[0], 0.0);
  EXPECT_EQ(a[1], 1.0);
}

}  // namespace
