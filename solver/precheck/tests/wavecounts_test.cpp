#include "precheck/wavecounts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "precheck/analysisdefaults.h"
#include "precheck/controlsections.h"
#include "solvercore/recordstore.h"
#include "wavefile.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

void Read(RunFixture& run, const std::vector<std::string>& model, const std::vector<std::string>& data) {
  std::vector<std::string> lines = model;
  lines.insert(lines.end(), data.begin(), data.end());
  run.WriteInputLines(lines);
  std::string& waves = run.state.core.slots(precheck::WAVE_FOLDER_SLOT);
  waves = run.dir.path();
  waves.resize(256, ' ');
  run.ReadModel();
}

int32_t W(RunFixture& run, int wave, int block, int field) {
  return RecordStoreGetLong(run.state.core, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, field, wave, block, 1);
}

TEST(CountWaveRecords, LevelsByScalingMode) {
  RunFixture run;
  // Duration 40 s, step 0.02 s, peaks 150, 20, 5.
  precheck_test::WriteWaveRecord(run.dir.file("EL.kx5"), {40.0, 0.02, 150.0, 20.0, 5.0});
  precheck_test::WriteWaveRecord(run.dir.file("FLAT.kx5"), {10.0, 0.01, 0.0, 0.0, 0.0});
  Read(run, {"*Flor", "1", "*Wave", "3", "*Levl", "300,50,10"},
       {"*WaveData",
        "1,1,EL,0,0,0,0,0,0",     // mode 0, level from "*Levl": 300 over 150
        "1,2,EL,1,0,40,0,0,0",    // mode 1, the given velocity 40 over 20
        "1,3,EL,3,0,0,0,0,12.5",  // mode 3, no factor: 1; its own time kept
        "2,1,FLAT,0,0,0,0,0,0",   // no recorded peak: levels and factor 0
        "2,2,EL,2,0,0,0,0,0",     // mode 2 from "*Levl" 10 over 5
        "3,1,EL,7,0,0,0,0,0"});   // an unknown mode derives no level
  ASSERT_EQ(run.state.report.errorCount, 0);
  precheck::CountWaveRecords(run.state);
  struct Row {
    int wave, block;
    std::vector<int32_t> fields;  // 1 to 7, then 11 to 15
  };
  const Row rows[] = {
      {1, 1, {1, 0, 3000000, 400000, 100000, 20000, 40000000, 40000000, 20000, 1500000, 200000, 50000}},
      {1, 2, {1, 1, 3000000, 400000, 100000, 20000, 40000000, 40000000, 20000, 1500000, 200000, 50000}},
      {1, 3, {1, 3, 1500000, 200000, 50000, 10000, 12500000, 40000000, 20000, 1500000, 200000, 50000}},
      {2, 1, {1, 0, 3000000, 0, 0, 0, 10000000, 10000000, 10000, 0, 0, 0}},
      {2, 2, {1, 2, 3000000, 400000, 100000, 20000, 40000000, 40000000, 20000, 1500000, 200000, 50000}},
      {3, 1, {1, 7, 0, 0, 0, 0, 40000000, 40000000, 20000, 1500000, 200000, 50000}},
  };
  const int fields[] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15};
  for (const Row& r : rows) {
    for (size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(W(run, r.wave, r.block, fields[i]), r.fields[i])
          << "wave " << r.wave << " block " << r.block << " field " << fields[i];
    }
  }
  // Wave 1 runs for its longest component.
  EXPECT_EQ(W(run, 1, 4, 2), 40000000);
  // The record without a peak acceleration and the unknown mode would shake their directions by
  // no number and by nothing: both are reported.
  std::vector<std::string> lines = run.ReportLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Wave not scalable (wave 2, component 1)");
  EXPECT_EQ(lines[1], "Wave not scalable (wave 3, component 1)");
  EXPECT_EQ(run.state.report.errorCount, 2);
}

// A direction scaled to a peak its record does not have, or to a level of 0, would be shaken by
// nothing while its results read as those of an analysis: the pre-check reports it; every level
// that can be reached is not reported.
TEST(CountWaveRecords, DirectionsThatCannotBeScaledAreReported) {
  RunFixture run;
  precheck_test::WriteWaveRecord(run.dir.file("EL.kx5"), {40.0, 0.02, 150.0, 20.0, 5.0});
  precheck_test::WriteWaveRecord(run.dir.file("NOVEL.kx5"), {10.0, 0.01, 120.0, 0.0, 0.0});
  Read(run, {"*Flor", "1", "*Wave", "4", "*Levl", "0,35,0"},
       {"*WaveData",
        "1,1,NOVEL,1,0,30,0,0,0",    // to a peak velocity of 30, the record has none
        "1,2,NOVEL,2,0,0,4,0,0",     // to a peak displacement of 4, the record has none
        "1,3,NOVEL,1,0,0,0,0,0",     // to "*Levl"'s velocity 35, the record has none
        "2,1,EL,0,0,0,0,0,0",        // to "*Levl"'s acceleration, which is 0
        "2,2,EL,2,0,0,0,0,0",        // to "*Levl"'s displacement, which is 0
        "3,1,EL,1,0,0,0,0,0",        // to "*Levl"'s velocity 35: reachable
        "3,2,NOVEL,0,80,0,0,0,0.5",  // its acceleration given: reachable
        "4,1,NOVEL,3,0,0,0,0,0",     // by the factor 1
        "4,2,EL,3,0,0,0,0.25,0"});   // by a factor
  ASSERT_EQ(run.state.report.errorCount, 0);
  precheck::CountWaveRecords(run.state);
  EXPECT_EQ(run.ReportLines(),
            (std::vector<std::string>{"Wave not scalable (wave 1, component 1)", "Wave not scalable (wave 1, component 2)",
                                      "Wave not scalable (wave 1, component 3)", "Wave not scalable (wave 2, component 1)",
                                      "Wave not scalable (wave 2, component 2)", "model.mav -     5 error(s)."}));
  EXPECT_EQ(run.state.report.errorCount, 5);
}

TEST(CountWaveRecords, ARecordTooLongForMicrosecondsIsReported) {
  // 2,147.483647 s is the longest time 32 bits hold in microseconds: a record of 3,000 s cannot
  // be counted and says so; one of 2,000 s is counted.
  RunFixture run;
  precheck_test::WriteWaveRecord(run.dir.file("LONG.kx5"), {3000.0, 0.02, 150.0, 20.0, 5.0});
  precheck_test::WriteWaveRecord(run.dir.file("SLOW.kx5"), {2000.0, 0.02, 150.0, 20.0, 5.0});
  Read(run, {"*Flor", "1", "*Wave", "2"}, {"*WaveData", "1,1,LONG,3,0,0,0,0,0", "2,1,SLOW,3,0,0,0,0,0"});
  ASSERT_EQ(run.state.report.errorCount, 0);
  precheck::CountWaveRecords(run.state);
  EXPECT_EQ(W(run, 1, 1, 12), 20000);
  EXPECT_EQ(W(run, 2, 1, 11), 2000000000);
  EXPECT_EQ(W(run, 2, 4, 2), 2000000000);
  const std::vector<std::string> lines = run.ReportLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Value not finite (kind 0, item 1-1-1, field 11)");
  EXPECT_EQ(run.state.report.errorCount, 1);
}

TEST(CountWaveRecords, TimeWindows) {
  RunFixture run;
  Read(run, {"*Flor", "1", "*Wave", "4"},
       {"*WaveTime",
        "1,20.0,10.0,0.01,0,0,0,0",            // start after the end
        "-3,-1.0,30.0,0.02,5,2.0,40.0,0.001",  // negative start, window past the end, small step
        "4,0,20,0.005,0,8.0,4.0,0.01"});       // window end before its start
  precheck::CountWaveRecords(run.state);
  struct Row {
    int wave;
    int32_t start, end, step, windowStart, windowEnd, windowStep, flag;
  };
  const Row rows[] = {
      {1, 20000000, 20000000, 10000, 20000000, 20000000, 10000, 1},
      {2, 0, 0, 10000, 0, 0, 10000, 1},
      {3, 0, 30000000, 20000, 2000000, 30000000, 20000, -1},
      {4, 0, 20000000, 5000, 8000000, 8000000, 10000, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.wave);
    EXPECT_EQ(W(run, r.wave, 4, 1), r.start);
    EXPECT_EQ(W(run, r.wave, 4, 2), r.end);
    EXPECT_EQ(W(run, r.wave, 4, 3), r.step);
    EXPECT_EQ(W(run, r.wave, 4, 5), r.windowStart);
    EXPECT_EQ(W(run, r.wave, 4, 6), r.windowEnd);
    EXPECT_EQ(W(run, r.wave, 4, 7), r.windowStep);
    EXPECT_EQ(W(run, r.wave, 4, 20), r.flag);
  }
  EXPECT_EQ(W(run, 3, 4, 4), 5);
}

TEST(CountWaveRecords, RecordLostAfterTheDataPassIsReported) {
  RunFixture run;
  precheck_test::WriteWaveRecord(run.dir.file("GONE.kx5"), {40.0, 0.02, 150.0, 20.0, 5.0});
  precheck_test::WriteWaveRecord(run.dir.file("CUT.kx5"), {40.0, 0.02, 150.0, 20.0, 5.0});
  Read(run, {"*Flor", "1", "*Wave", "1"}, {"*WaveData", "1,1,GONE,3,0,0,0,0,0", "1,2,CUT,3,0,0,0,0,0"});
  std::remove(run.dir.file("GONE.kx5").c_str());
  testsupport::WriteBytes(run.dir.file("CUT.kx5"), std::string(100, ' '));
  precheck::CountWaveRecords(run.state);
  EXPECT_EQ(W(run, 1, 1, 11), 0);
  EXPECT_EQ(W(run, 1, 2, 11), 0);
  EXPECT_EQ(W(run, 1, 1, 1), 1);
  std::vector<std::string> lines = run.ReportLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Wave file not exist (wave 1, component 1)");
  EXPECT_EQ(lines[1], "Wave file not exist (wave 1, component 2)");
  EXPECT_FALSE(std::filesystem::exists(run.dir.file("GONE.kx5")));  // never created by the look-up
}

TEST(NormalizeElementCodes, ExplicitZerosBecomeValues) {
  RunFixture run;
  Read(run,
       {"*Disp", "1", "*Flor", "2", "*FlorElem", "2", "*Fram", "1", "*FramMaEl", "1,1,1,2,2", "*MuSS", "2", "*Sway",
        "1", "*Vert", "1"},
       {"*FlElData", "1,1,-1,1,1", "*MuSSDuct", "1,1,10,0", "*MuSSData", "2,2,1,-1,1,1", "*SwayDuct", "1,1,1,12,0",
        "*VertDuct", "1,1,13,0", "*FramModl", "1,1,1,13,1", "*FrElModl", "1,1,1,1,1,12", "*FrElDuct",
        "1,1,1,2,2,11,0", "*FramRank", "1,1,1,10", "*FrElData", "1,1,1,2,2,1,-1"});
  precheck::ApplyAnalysisDefaults(run.state);
  precheck::NormalizeElementCodes(run.state);
  CoreState& c = run.state.core;
  auto S = [&](int kind, int field, int item, int s1 = 1, int s2 = 1) {
    return RecordStoreGetShort(c, UNIT_MODEL_SHORT, kind, field, item, s1, s2);
  };
  EXPECT_EQ(S(TABLE_FLEL, 1, 1), 0);
  EXPECT_EQ(S(TABLE_MUSS, 4, 1), 0);              // given as 10
  EXPECT_EQ(S(TABLE_MUSS, 4, 2), c.options(91));  // left unset: the global switch
  EXPECT_EQ(S(TABLE_MUSS, 42, 2), 0);
  EXPECT_EQ(S(TABLE_SWAY, 4, 1, 1), 2);
  EXPECT_EQ(S(TABLE_VERT, 4, 1), 13);  // 13 stays outside the one field that takes it
  EXPECT_EQ(S(TABLE_FRAM, 7, 1, 1), 3);
  EXPECT_EQ(S(TABLE_FRAM, 1, 1, 1), 0);
  EXPECT_EQ(S(TABLE_FREL, 45, 1, 1, 1), 12);  // only 10 and 11 are translated here
  EXPECT_EQ(S(TABLE_FREL, 4, 1, 1, 2), 1);
  EXPECT_EQ(S(TABLE_FREL, 42, 1, 1, 2), 0);
}

}  // namespace
