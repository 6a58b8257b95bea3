/*
 * Pins down the small rules that device code shares: which codes carry the device flag, the unit
 * factor, the scaling for inclined devices, and where an element's restoring-force data and state
 * lie in the record store. The first tests are plain arithmetic. The last two create work files in
 * a scratch directory, write shorts and reals under an element address and read them back through
 * the device helpers.
 */
#include "devices/DeviceConventions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solvercore/recordstore.h"
#include "testmodel.h"

namespace {

using devices::ElementAddress;

TEST(DeviceConventions, DeviceFlagFollowsTheSteppedRanges) {
  // clang-format off
  struct Case { int code; int16_t flag; };
  // The cases sit on both sides of each range edge: 1199 is flagged and 1200 is not, and the 2000
  // to 5000 ranges end at 99, not 199.
  const Case cases[] = {{0, 0},    {91, 0},   {92, 0},   {300, 0},  {999, 0},  {1000, 1}, {1199, 1}, {1200, 0},
                        {1999, 0}, {2000, 1}, {2099, 1}, {2100, 0}, {3000, 1}, {3099, 1}, {3100, 0}, {4000, 1},
                        {4099, 1}, {4100, 0}, {5000, 1}, {5099, 1}, {5100, 0}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(devices::DeviceElementFlag(c.code), c.flag) << c.code;
}

TEST(DeviceConventions, UnitFactorMultipliesNeverDivides) {
  EXPECT_EQ(devices::DeviceUnitFactor(0), 1.0);
  EXPECT_EQ(devices::DeviceUnitFactor(1), 0.10197162129779283);
  // The factor is 1 / 9.80665, so 100 becomes about 10.197 by multiplication; dividing by it would
  // give 980.665.
  EXPECT_NEAR(100.0 * devices::DeviceUnitFactor(1), 100.0 / 9.80665, 1e-12);
}

TEST(DeviceConventions, InclinationScalesStiffnessForceAndDeformation) {
  // The cosine of 60 degrees is 0.5. Stiffness takes it squared, 8 * 0.25 = 2, while force takes
  // it once, 8 * 0.5 = 4.
  EXPECT_DOUBLE_EQ(devices::InclinedStiffness(8.0, 60.0), 2.0);
  EXPECT_DOUBLE_EQ(devices::InclinedForce(8.0, 60.0), 4.0);
  EXPECT_DOUBLE_EQ(devices::InclinedDeformation(8.0, 0.0), 8.0);
  // 90 degrees leaves the floating-point cosine, not an exact zero.
  const double c90 = std::cos(3.141592653589793 / 2.0);
  EXPECT_GT(c90, 0.0);
  EXPECT_EQ(devices::InclinedForce(1.0, 90.0), c90);
  EXPECT_EQ(devices::InclinedStiffness(1.0, 90.0), c90 * c90);
}

TEST(DeviceConventions, StateFieldsShiftOnFrameElementsOnly) {
  // Frame elements shift the field by 40, from 41 to 81; the other two kinds keep their number.
  EXPECT_EQ(devices::DeviceStateField(core::TABLE_FREL, 41), 81);
  EXPECT_EQ(devices::DeviceStateField(core::TABLE_SWAY, 41), 41);
  EXPECT_EQ(devices::DeviceStateField(core::TABLE_MUSS_SPRING, 46), 46);
}

TEST(DeviceConventions, RestoringForceRecordComesFromUnits23And25) {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  coretest::InitState(state, dir.path());
  core::CreateModelWorkFiles(state, coretest::SmallModel(state.limits, counts), counts);
  const ElementAddress frame{core::TABLE_FREL, 1, 1, 3};
  // Integers 1 to 10 go to fields 21 to 30 and reals 1 to 20 to fields 41 to 60. The record's
  // arrays count from zero, so integers[9] is the tenth integer and reals[19] is 0.5 * 20 = 10.
  for (int n = 1; n <= 10; ++n)
    core::RecordStorePutShort(state, 23, frame.kind, 20 + n, frame.item, frame.sub1, frame.sub2,
                              static_cast<int16_t>(n == 1 ? 3001 : n));
  for (int n = 1; n <= 20; ++n)
    core::RecordStorePutReal(state, 25, frame.kind, 40 + n, frame.item, frame.sub1, frame.sub2, 0.5 * n);
  const devices::RestoringForceRecord r = devices::ReadRestoringForceRecord(state, frame);
  EXPECT_EQ(r.code(), 3001);
  EXPECT_EQ(devices::RestoringForceCode(state, frame), 3001);
  EXPECT_EQ(r.integers[9], 10);
  EXPECT_EQ(r.reals[0], 0.5);
  EXPECT_EQ(r.reals[19], 10.0);
  // Another element of the same frame is untouched.
  EXPECT_EQ(devices::RestoringForceCode(state, ElementAddress{core::TABLE_FREL, 1, 1, 2}), 0);
  state.files.CloseAll();
}

TEST(DeviceConventions, ShearSpringsOfTheHdkFamilyTakeTheParentsEntry) {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  coretest::InitState(state, dir.path());
  core::CreateModelWorkFiles(state, coretest::SmallModel(state.limits, counts), counts);
  // Parent and spring share item number 2, which links them. With code 301 the spring's own 4 is
  // passed over for the parent's 7; with code 4000 its own 4 counts.
  const ElementAddress parent{core::TABLE_MUSS, 2, 0, 0}, spring{core::TABLE_MUSS_SPRING, 2, 5, 0};
  core::RecordStorePutShort(state, 23, parent.kind, 23, parent.item, 0, 0, 7);  // integer 3
  core::RecordStorePutShort(state, 23, spring.kind, 23, spring.item, spring.sub1, 0, 4);
  core::RecordStorePutShort(state, 23, spring.kind, 21, spring.item, spring.sub1, 0, 301);
  EXPECT_EQ(devices::DeviceCatalogueEntryNumber(state, spring), 7);
  core::RecordStorePutShort(state, 23, spring.kind, 21, spring.item, spring.sub1, 0, 4000);
  EXPECT_EQ(devices::DeviceCatalogueEntryNumber(state, spring), 4);
  EXPECT_EQ(devices::DeviceCatalogueEntryNumber(state, parent), 7);

  // The device flag follows the code.
  devices::PutDeviceElementFlag(state, spring);
  EXPECT_EQ(core::RecordStoreGetShort(state, 23, spring.kind, 5, spring.item, spring.sub1, 0), 1);
  core::RecordStorePutShort(state, 23, spring.kind, 21, spring.item, spring.sub1, 0, 301);
  // The flag is already 1 from code 4000, so this call must write the 0 for code 301 and not
  // merely skip the element.
  devices::PutDeviceElementFlag(state, spring);
  EXPECT_EQ(core::RecordStoreGetShort(state, 23, spring.kind, 5, spring.item, spring.sub1, 0), 0);
  state.files.CloseAll();
}

}  // namespace
