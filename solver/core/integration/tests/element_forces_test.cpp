/*
 * Checks the assembly of element forces and the keeping of response maxima on a very small model
 * written to a scratch folder. Model builds the header, creates the store and result files and
 * plants a distinct number in each force field, so an assembled value tells which spring and field
 * it came from.
 */
#include <gtest/gtest.h>

#include <vector>

#include "integration/ElementForces.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace {

using core::TABLE_FLTO;

// One floor with theta, the base with theta-o, two floor torsion springs (the second a device).
struct Model {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  Model() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image(state.limits);
    counts.Resize(state.limits);
    image.SetWord(3, 1);
    image.SetWord(6, 1);
    image.SetWord(11, 1);
    counts.FloorItemCounts(1, 1) = 2;
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 0);
    // Sets field 5 of spring 2 on floor 1, the flag that moves it from mode 1 to the device modes.
    core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, TABLE_FLTO, 5, 1, 2, 0, 1);
    // The tens give the spring and the decimals the field: spring 2, field 46 holds 20.46.
    for (int j = 1; j <= 2; ++j)
      for (int f : {15, 46, 50})
        core::RecordStorePutReal(state, core::UNIT_RESULT_REAL, TABLE_FLTO, f, 1, j, 0, 10.0 * j + f / 100.0);
  }
  // This body runs before the members are destroyed, so the files are closed before dir goes.
  ~Model() { state.files.CloseAll(); }
};

TEST(AssembleElementForces, TorsionSpringsByModeAndDeviceFlag) {
  Model m;
  ASSERT_EQ(m.state.dofs.wholeOrder, 2);
  const int theta = m.state.dofs.first[3], base = m.state.dofs.first[6];
  core::FrameForceWork work(m.state.limits);
  struct Case {
    int mode;
    double force;
  } cases[] = {{1, 10.15}, {2, 20.15}, {3, 20.46}, {4, 20.50}, {5, 0.0}};
  // The fill of 99 shows that the result is overwritten, not added to; mode 5 selects no force and
  // must still leave zeros.
  for (const auto& c : cases) {
    std::vector<double> r(8, 99.0);
    core::AssembleElementForces(m.state, c.mode, m.counts, r.data(), work);
    EXPECT_DOUBLE_EQ(r[size_t(theta - 1)], c.force) << c.mode;
    EXPECT_DOUBLE_EQ(r[size_t(base - 1)], -c.force) << c.mode;  // the base takes the reaction
  }
}

TEST(UpdateResponseMaximum, KeepsTheFirstTimeOfTheLargestMagnitude) {
  Model m;
  // The tie at t = 300 keeps time 100, because only a larger magnitude replaces the stored one;
  // -3.0 at 400 then does so as 3.0.
  struct Step {
    int32_t t;
    double value, max;
    int32_t time;
  } steps[] = {{100, -2.0, 2.0, 100}, {200, 1.5, 2.0, 100}, {300, 2.0, 2.0, 100}, {400, -3.0, 3.0, 400}};
  for (const auto& s : steps) {
    core::UpdateResponseMaximum(m.state, core::TABLE_EIGEN_ALL, 4, 4, s.t, 2, 0, 0, s.value);
    EXPECT_EQ(core::RecordStoreGetReal(m.state, core::UNIT_RESULT_REAL, core::TABLE_EIGEN_ALL, 4, 2, 0, 0), s.max);
    EXPECT_EQ(core::RecordStoreGetResultLong(m.state, core::UNIT_RESULT_LONG, core::TABLE_EIGEN_ALL, 4, 2, 0, 0),
              s.time);
  }
}

}  // namespace
