/*
 * Checks the model files VlkCal00 to VlkCal06 byte for byte against the state of the run that
 * produced them. Each test feeds input lines or planted files to its own fixture, and the tests
 * that inspect contents close the model before they read the bytes from disk. Expected sizes and
 * positions come from the in-memory store, so the layout in memory and the layout on disk have to
 * agree. Small stores, stores too large for memory, and files left by an earlier run are covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "platform/path.h"
#include "precheck/modelfiles.h"
#include "solvercore/filenames.h"
#include "solvercore/fileunits.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"

namespace {

using precheck_test::RunFixture;

// clang-format off
const std::vector<std::string> kSampleInput = {
    "*Disp", "1,1,0,1,1", "*Flor", "3", "*Fram", "1,1", "*MuSS", "2", "*MuSSShSp", "1,1,6", "*MuSSShSp", "2,2,8",
    "*Rest", "3", "*Wave", "2", "*Sway", "1,0", "*FlorStep", "1,3,1", "*Eign", "1",
};
// clang-format on

int32_t Record(const std::string& bytes, int r) {
  // Words are numbered from 1, so word r starts at byte (r - 1) * 4; word 42 starts at byte 164.
  return core::DecodeLong(reinterpret_cast<const unsigned char*>(bytes.data()) + static_cast<size_t>(r - 1) * 4);
}

TEST(ModelFiles, HeaderImageAndFileSizes) {
  RunFixture run;
  run.WriteInputLines(kSampleInput);
  run.ReadModel();
  run.CloseModel();
  const core::CoreState& c = run.state.core;
  const core::DimensionLimits& L = c.limits;

  std::string header = testsupport::ReadBytes(run.dir.file("VlkCal00.KX5"));
  ASSERT_EQ(header.size(), static_cast<size_t>(c.store.layout.total) * 4);
  for (int w = 1; w <= 40; ++w) EXPECT_EQ(Record(header, w), c.header(w)) << "word " << w;
  EXPECT_EQ(c.header(core::HEADER_FLOORS), 3);
  // Each floor takes two words after the 40 fixed ones, and the second holds its points: words 42,
  // 44 and 46 for floors 1 to 3.
  for (int f = 1; f <= 3; ++f) EXPECT_EQ(Record(header, 40 + 2 * f), 4) << "points of floor " << f;
  // Width of the per-floor, per-element, per-frame and per-group tables. They are sized by the
  // limits, not by this model's counts, so later positions don't move with the input. With x =
  // 1120 the item counts fill words 1161 to 1250 and the first positions start at word 1251.
  const int x = 2 * L(core::LIMIT_FLOORS) + L(core::LIMIT_MSS_ELEMENTS) + L(core::LIMIT_BASE_MSS_ELEMENTS) +
                4 * L(core::LIMIT_FRAMES) + L(core::LIMIT_GROUPS);
  EXPECT_EQ(x, 1120);
  // Shear springs per element right after the floors; frame levels of X frame 1 after them.
  EXPECT_EQ(Record(header, 41 + 2 * L(core::LIMIT_FLOORS)), 6);
  EXPECT_EQ(Record(header, 42 + 2 * L(core::LIMIT_FLOORS)), 8);
  EXPECT_EQ(
      Record(header, 41 + 2 * L(core::LIMIT_FLOORS) + L(core::LIMIT_MSS_ELEMENTS) + L(core::LIMIT_BASE_MSS_ELEMENTS)),
      3);
  for (int k = 1; k <= 90; ++k) {
    EXPECT_EQ(Record(header, 40 + x + k), c.store.TableItemCounts[static_cast<size_t>(k)]) << "item count " << k;
  }
  // The two elements have 6 and 8 shear springs, 14 items together.
  EXPECT_EQ(Record(header, 40 + x + 6), 14);
  // First positions of the shear springs of the two elements.
  EXPECT_EQ(Record(header, 130 + x + 1), 1);
  // Springs are numbered on across elements: the first takes 1 to 6, so the second starts at 7.
  EXPECT_EQ(Record(header, 130 + x + 2), 7);
  // Output numbers: floors 1 to 3 switched on.
  int32_t floorHistory = c.store.layout.historyBase[2];
  for (int f = 1; f <= 3; ++f) EXPECT_EQ(Record(header, floorHistory + f), f);

  struct File {
    const char* name;
    int unit;
    int length;
  };
  // Length is the bytes per record of the unit; multiplied by the unit's record count it must give
  // the exact file size.
  const File files[] = {
      {"VlkCal01.KX5", 21, 60},
      {"VlkCal02.KX5", 22, 5},
      {"VlkCal03.KX5", 23, 2},
      {"VlkCal04.KX5", 24, 4},
      {"VlkCal05.KX5", 25, 8},
      {"VlkCal06.KX5", 26, 8},
  };
  for (const File& f : files) {
    std::string bytes = testsupport::ReadBytes(run.dir.file(f.name));
    EXPECT_EQ(bytes.size(), static_cast<size_t>(core::UnitRecordCount(c.store, f.unit)) * f.length) << f.name;
    if (f.unit == 21 || f.unit == 22) {
      EXPECT_EQ(bytes.find_first_not_of(' '), std::string::npos) << f.name << " is blank";
    }
  }
  EXPECT_EQ(core::UnitRecordCount(c.store, 24), 160);
  std::string waves = testsupport::ReadBytes(run.dir.file("VlkCal04.KX5"));
  // The sample input defines two waves but no wave cases, so all 160 records of 4 bytes keep their
  // zero fill.
  EXPECT_EQ(waves, std::string(640, '\0'));

  // The other programs read the header back as it was written.
  core::CoreState reader;
  // Only the slots and limits are handed over; the position map compared below can therefore come
  // only from the header file.
  reader.slots = c.slots;
  reader.limits = c.limits;
  core::ModelCountTables counts;
  core::LoadModelHeader(reader, counts);
  EXPECT_EQ(reader.store.PositionMap, c.store.PositionMap);
  EXPECT_EQ(counts.MssSpringCounts(2), 8);
  // The condition words were stored in the model-wide table before the files were closed.
  core::OpenStoreUnit(reader, 23, core::OpenStatus::kOld);
  EXPECT_EQ(reader.files.ReadShort(23, 41), 1);  // "*Eign" word 41
}

TEST(ModelFiles, EarlierFilesAreRemoved) {
  RunFixture run;
  for (const char* name : {"VlkCal00.KX5", "VlkCal03.KX5", "VlkCal06.KX5"}) testsupport::WriteBytes(run.dir.file(name), "old");
  // Called with -1 it removes the model files. Only three of the seven exist here, so it must also
  // cope with absent ones and create none.
  precheck::ManageModelFiles(run.state, -1);
  for (const char* name : {"VlkCal00.KX5", "VlkCal01.KX5", "VlkCal02.KX5", "VlkCal03.KX5", "VlkCal04.KX5",
                           "VlkCal05.KX5", "VlkCal06.KX5"}) {
    EXPECT_FALSE(plat::FileExists(run.dir.file(name))) << name;
  }
}

TEST(ModelFiles, AnEarlierLargerFileLeavesNoTail) {
  RunFixture run;
  // The planted file is far longer than a two-floor model needs; if it were overwritten in place,
  // its old bytes would remain past the last record and the size check would fail.
  testsupport::WriteBytes(run.dir.file("VlkCal03.KX5"), std::string(1000000, '\x7f'));
  run.WriteInputLines({"*Flor", "2"});
  run.PrepareModel();
  run.CloseModel();
  std::string bytes = testsupport::ReadBytes(run.dir.file("VlkCal03.KX5"));
  EXPECT_EQ(bytes.size(), static_cast<size_t>(core::UnitRecordCount(run.state.core.store, 23)) * 2);
}

}  // namespace

namespace {

// Stores too large for memory are pre-written and written value by value on their files.
TEST(ModelFiles, StoresBeyondTheMemoryLimitAreWrittenDirectly) {
  RunFixture run;
  run.WriteInputLines({"*Flor", "1", "*Panl", "20000", "*PanlData", "19999,20000,7", "*PanlWeig", "20000,20000,1.5"});
  run.ReadModel();
  const core::CoreState& c = run.state.core;
  // Guards the purpose of the test: if either unit were cached, the checks below would pass
  // without using the direct path.
  ASSERT_FALSE(core::UnitIsCached(c.store, 23));
  ASSERT_FALSE(core::UnitIsCached(c.store, 25));
  EXPECT_EQ(run.state.report.errorCount, 0);
  const int32_t r23 = core::RecordStoreRecordNumber(c, 23, core::TABLE_PANL, 1, 20000, 1, 1);
  const int32_t r25 = core::RecordStoreRecordNumber(c, 25, core::TABLE_PANL, 6, 20000, 1, 1);
  run.CloseModel();
  std::string shorts = testsupport::ReadBytes(run.dir.file("VlkCal03.KX5"));
  std::string reals = testsupport::ReadBytes(run.dir.file("VlkCal05.KX5"));
  ASSERT_EQ(shorts.size(), static_cast<size_t>(core::UnitRecordCount(c.store, 23)) * 2);
  // Same 1-based addressing as in Record, with the record width as a parameter: 2 bytes for the
  // shorts, 8 for the reals.
  auto bytes = [](const std::string& s, int32_t r, int width) {
    return reinterpret_cast<const unsigned char*>(s.data()) + static_cast<size_t>(r - 1) * width;
  };
  // The range 19999 to 20000 must set both its ends and nothing before it. Neighbouring panels lie
  // one record apart, so stepping back from panel 20000 reaches 19999 and then 19998, which must
  // still hold the zero fill.
  EXPECT_EQ(core::DecodeShort(bytes(shorts, r23, 2)), 7);
  EXPECT_EQ(core::DecodeShort(bytes(shorts, r23 - 1, 2)), 7);  // panel 19999
  EXPECT_EQ(core::DecodeShort(bytes(shorts, r23 - 2, 2)), 0);  // panel 19998
  // Here the range is panel 20000 alone, so the record before it stays 0.0.
  EXPECT_EQ(core::DecodeReal(bytes(reals, r25, 8)), 1.5);
  EXPECT_EQ(core::DecodeReal(bytes(reals, r25 - 1, 8)), 0.0);
}

}  // namespace
