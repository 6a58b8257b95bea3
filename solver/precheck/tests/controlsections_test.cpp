/*
 * Checks the sections that steer an analysis: duct and similar values per element, wave records
 * and their levels, the wave of each case, and raw writes into the stores. Read puts a fixed model
 * in front of the test's lines, points the wave folder at the fixture's own directory and runs the
 * whole model pass. The tests then read the record stores back through Short, Real, Wave and
 * WaveName, and compare the report line by line. Wave records have to be written before Read,
 * since the pass looks for them on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/blanks.h"
#include "precheck/controlsections.h"
#include "precheck/datapass.h"
#include "solvercore/control.h"
#include "solvercore/recordstore.h"
#include "wavefile.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

// clang-format off
const std::vector<std::string> kModel = {
    "*Disp", "1,1", "*Flor", "3", "*FlorElem", "3", "*Fram", "2,2", "*FramMaEl", "1,1,2,3,3", "*FramMaEl", "2,1,2,3,3",
    "*Sway", "2,2", "*Rock", "2,2", "*Vert", "2", "*MuSS", "2", "*BaseMuSS", "2", "*FlorTors", "1,3,2",
    "*BaseTors", "2", "*Rest", "3", "*Grop", "2", "*Case", "1,2,2", "*Wave", "3",
};
// clang-format on

void Read(RunFixture& run, const std::vector<std::string>& data) {
  std::vector<std::string> lines = kModel;
  lines.insert(lines.end(), data.begin(), data.end());
  run.WriteInputLines(lines);
  // The slot takes the folder as text of 256 characters filled up with blanks. It must be set
  // before ReadModel, which resolves the names on "*WaveData" lines against it.
  std::string& waves = run.state.core.slots(precheck::WAVE_FOLDER_SLOT);
  waves = run.dir.path();
  waves.resize(256, ' ');
  run.ReadModel();
}

int16_t Short(RunFixture& run, int kind, int field, int item, int sub1 = 1, int sub2 = 1) {
  return RecordStoreGetShort(run.state.core, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
}
double Real(RunFixture& run, int kind, int field, int item, int sub1 = 1, int sub2 = 1) {
  return RecordStoreGetReal(run.state.core, UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
}
int32_t Wave(RunFixture& run, int wave, int block, int field) {
  return RecordStoreGetLong(run.state.core, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, field, wave, block, 1);
}
// The component is passed as the field and the wave as the item, whereas Wave passes the component
// as its block. Names are stored with blanks behind them, so these are trimmed before comparing.
std::string WaveName(RunFixture& run, int wave, int component) {
  return std::string(plat::Trim(RecordStoreGetName(run.state.core, UNIT_NAMES, TABLE_WAVE, component, wave, 1, 1),
                                plat::Blanks::Spaces, plat::Ends::Back));
}

struct Address {
  int item, sub1, sub2;
};

// Each element section stores its values in its own fields of exactly the items its keys select.
TEST(ControlSections, ElementSectionsStoreOverTheirKeys) {
  struct Case {
    std::string keyword, line;
    int kind;
    std::vector<std::pair<char, int>> fields;  // unit ('S' 16-bit, 'R' real) and field
    std::vector<double> values;
    std::vector<Address> selected, untouched;
  };
  // Keys come first, then values. "1,1,2,1,3,5,1.5" is direction 1, frames 1 to 2, elements 1 to
  // 3, then 5 and 1.5; an address holds direction, frame and element in that order. In
  // "2,2,2,2,,3,0.5" the blank upper element bound reaches down from 2 to 1, so element 3 stays
  // untouched. "2,1,5,7,2.5" asks for springs 1 to 5 of direction 2 and stops at the two that
  // exist.
  const std::vector<Case> cases = {
      // clang-format off
      {"*FrElDuct", "1,1,2,1,3,5,1.5", TABLE_FREL, {{'S', 4}, {'R', 39}}, {5, 1.5},
       {{1, 1, 1}, {1, 1, 3}, {1, 2, 1}, {1, 2, 3}}, {{2, 1, 1}}},
      {"*FrESDuct", "2,2,2,2,,3,0.5", TABLE_FREL, {{'S', 54}, {'R', 119}}, {3, 0.5},
       {{2, 2, 1}, {2, 2, 2}}, {{2, 2, 3}, {2, 1, 1}}},
      // clang-format on
      {"*SwayDuct", "2,1,5,7,2.5", TABLE_SWAY, {{'S', 4}, {'R', 39}}, {7, 2.5}, {{2, 1, 1}, {2, 2, 1}}, {{1, 1, 1}}},
      {"*MuSSInFo", "2,2,10.0,20.0", TABLE_MUSS, {{'R', 77}, {'R', 78}}, {10, 20}, {{2, 1, 1}}, {{1, 1, 1}}},
      {"*VertInFo", "1,1,4.5", TABLE_VERT, {{'R', 40}}, {4.5}, {{1, 1, 1}}, {{2, 1, 1}}},
      {"*FlToInFo", "1,1,2,2,3.0", TABLE_FLTO, {{'R', 40}}, {3}, {{1, 2, 1}}, {{1, 1, 1}}},
      {"*RockVkFa", "1,1,2,9", TABLE_ROCK, {{'S', 6}}, {9}, {{1, 1, 1}, {1, 2, 1}}, {{2, 1, 1}}},
      {"*BaToVkFa", "2,,4", TABLE_BATO, {{'S', 6}}, {4}, {{1, 1, 1}, {2, 1, 1}}, {}},
      {"*BMSSPDlt", "1,1,0.25,0.75", TABLE_BMSS, {{'R', 34}, {'R', 35}}, {0.25, 0.75}, {{1, 1, 1}}, {{2, 1, 1}}},
      {"*FrElPDlt", "2,1,1,3,3,1.0,2.0", TABLE_FREL, {{'R', 34}, {'R', 35}}, {1, 2}, {{2, 1, 3}}, {{2, 1, 2}}},
      // A direction that is neither X nor Y selects nothing.
      {"*SwayPDlt", "3,1,2,1.0,2.0", TABLE_SWAY, {{'R', 34}}, {1}, {}, {{1, 1, 1}, {2, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword + " " + c.line);
    RunFixture run;
    Read(run, {c.keyword, c.line});
    EXPECT_EQ(run.state.report.errorCount, 0);
    // fields[f] is paired with values[f], so both lists must keep the order of the columns on the
    // line. Untouched addresses are expected to be 0 because nothing else in the input writes
    // these fields.
    for (size_t f = 0; f < c.fields.size(); ++f) {
      auto value = [&](const Address& a) {
        return c.fields[f].first == 'S' ? Short(run, c.kind, c.fields[f].second, a.item, a.sub1, a.sub2)
                                        : Real(run, c.kind, c.fields[f].second, a.item, a.sub1, a.sub2);
      };
      for (const Address& a : c.selected) EXPECT_EQ(value(a), c.values[f]) << "field " << c.fields[f].second;
      for (const Address& a : c.untouched) EXPECT_EQ(value(a), 0.0) << "field " << c.fields[f].second;
    }
  }
}

TEST(ControlSections, ModelWideSectionsAndCases) {
  RunFixture run;
  precheck_test::WriteWaveRecord(run.dir.file("W.kx5"), {});
  // "1,2,3" gives case 2 of group 1 wave 3. "1,3,2" names a third case in a group of two, which
  // counts no error. The two "*WaveData" lines are needed because a case may only use a wave that
  // such a line names; naming component 2 alone is enough for wave 3. Wave 1 stays unnamed, and no
  // case refers to it.
  Read(run, {"*AcclEnlr", "1.5,2.5,3.5", "*AcclAngl", "30.0", "*SeisData", "1,2,3,4,5,6", "*CaseWave", "1,2,3",
             "*CaseWave", "1,3,2", "*CaseWave", "2,1,2", "*WaveData", "2,1,W,0,0,0,0,1,0", "*WaveData",
             "3,2,W,0,0,0,0,1,0"});
  EXPECT_EQ(run.state.report.errorCount, 0);
  const double expected[] = {1.5, 2.5, 3.5, 30.0};
  for (int f = 51; f <= 54; ++f) EXPECT_EQ(Real(run, TABLE_BUILDING, f, 1), expected[f - 51]);
  // The six "*SeisData" values 1 to 6 fill fields 61 to 66 in order, so field f holds f - 60.
  for (int f = 61; f <= 66; ++f) EXPECT_EQ(Real(run, TABLE_BUILDING, f, 1), f - 60);
  EXPECT_EQ(Short(run, TABLE_CASE, 1, 1, 2), 3);
  EXPECT_EQ(Short(run, TABLE_CASE, 1, 1, 1), 0);
  EXPECT_EQ(Short(run, TABLE_CASE, 1, 2, 1), 2);
}

// A case whose wave lies outside the model's waves, or that no "*WaveData" line names (a line
// whose record is missing still names its wave), would have no analysis.
TEST(ControlSections, CasesNameWavesTheInputDefines) {
  RunFixture run;
  precheck_test::WriteWaveRecord(run.dir.file("W.kx5"), {});
  Read(run, {"*WaveData", "1,1,W,0,0,0,0,1,0", "*WaveData", "2,1,GONE,0,0,0,0,1,0", "*CaseWave", "1,1,1",
             "*CaseWave", "1,2,2", "*CaseWave", "2,1,3", "*CaseWave", "2,2,4", "*CaseWave", "1,1,0"});
  EXPECT_EQ(run.ReportLines(), (std::vector<std::string>{"   38 -line : Wave file not exist (*WaveData )",
                                                         "   44 -line : Value out of range (*CaseWave )",
                                                         "   46 -line : Value out of range (*CaseWave )",
                                                         "   48 -line : Value out of range (*CaseWave )",
                                                         "model.mav -     4 error(s)."}));
}

TEST(ControlSections, WaveDataStoresNameAndLevelsWhenTheRecordExists) {
  RunFixture run;
  precheck_test::WriteWaveRecord(run.dir.file("ELCENT.kx5"), {});
  const std::string name59(59, 'N');
  precheck_test::WriteWaveRecord(run.dir.file(name59 + ".kx5"), {});
  // Reals are stored as scaled 32-bit integers. Levels are multiplied by 10000, so 300.0 becomes
  // 3000000 and 1.25 becomes 12500; the last value of the line and the times of "*WaveTime" are
  // multiplied by 1000000, so 0.005 becomes 5000. Field 1 becomes 1 once the line is stored. A
  // name of 59 characters is the longest accepted, as the next test refuses 60.
  Read(run, {"*WaveData", "3,1,ELCENT,0,300.0,0,0,0,20.0", "*WaveData", "2,2," + name59 + ",3,0,0,0,1.25,0",
             "*WaveTime", "-2,0.0,30.0,0.005,7,1.0,20.0,0.01", "*WaveTime", "0,1,2,3,4,5,6,7"});
  EXPECT_EQ(run.state.report.errorCount, 0);
  EXPECT_EQ(WaveName(run, 3, 1), "ELCENT");
  const int32_t block1[] = {1, 0, 3000000, 0, 0, 0, 20000000};
  for (int f = 1; f <= 7; ++f) EXPECT_EQ(Wave(run, 3, 1, f), block1[f - 1]) << "field " << f;
  EXPECT_EQ(WaveName(run, 2, 2), name59);
  EXPECT_EQ(Wave(run, 2, 2, 2), 3);
  EXPECT_EQ(Wave(run, 2, 2, 6), 12500);
  const int32_t block4[] = {0, 30000000, 5000, 7, 1000000, 20000000, 10000};
  for (int f = 1; f <= 7; ++f) EXPECT_EQ(Wave(run, 2, 4, f), block4[f - 1]) << "field " << f;
  // The wave number -2 addresses wave 2, and its sign is kept as -1 in field 20 of block 4. The
  // "*WaveTime" line for wave 0 is passed over without an error.
  EXPECT_EQ(Wave(run, 2, 4, 20), -1);
  EXPECT_EQ(Wave(run, 1, 4, 20), 0);
}

TEST(ControlSections, BadWaveLinesAreReportedAndStoreNothing) {
  RunFixture run;
  precheck_test::WriteWaveRecord(run.dir.file("W.kx5"), {});
  // A record in a sub-folder, that a name with a separator must not reach.
  std::filesystem::create_directory(run.dir.file("sub"));
  precheck_test::WriteWaveRecord(run.dir.file("sub/W.kx5"), {});
  std::filesystem::create_directory(run.dir.file("D.kx5"));
  const std::string name60(60, 'L');
  // One keyword serves all ten lines, so the line numbers run on without gaps. W.kx5 exists, so
  // the lines naming W fail because of their other fields. "sub/W" is refused although its record
  // exists, with the same message as a missing one.
  Read(run, {
                "*WaveData",
                "1,1,MISSING,0,300,0,0,0,0",         // line 36: no record
                "1,1,,0,300,0,0,0,0",                // 37: empty name
                "1,1," + name60 + ",0,300,0,0,0,0",  // 38: name too long
                "1,1,W",                             // 39: no third comma
                "1,1,../W,0,1,0,0,0,0",              // 40: leaves the folder
                "1,1,sub/W,0,1,0,0,0,0",             // 41
                "1,1,W,0,1e30,0,0,0,0",              // 42: level beyond 32 bits
                "70000,1,W,0,1,0,0,0,0",             // 43: wave beyond 16 bits
                "1,1,W,x,1,0,0,0,0",                 // 44
                "1,1,D,0,1,0,0,0,0",                 // 45: a folder, not a record
            });
  std::vector<std::string> lines = run.ReportLines();
  const std::vector<std::string> expected = {
      "   36 -line : Wave file not exist (*WaveData )",
      "   37 -line : Syntax error (*WaveData )",
      "   38 -line : Syntax error (*WaveData )",
      "   39 -line : Syntax error (*WaveData )",
      "   40 -line : Wave file not exist (*WaveData )",
      "   41 -line : Wave file not exist (*WaveData )",
      "   42 -line : Syntax error (*WaveData )",
      "   43 -line : Syntax error (*WaveData )",
      "   44 -line : Syntax error (*WaveData )",
      "   45 -line : Wave file not exist (*WaveData )",
  };
  // The extra line is the summary that closes the report. The size must be asserted before the
  // loop, which would otherwise index past the end of a shorter report.
  ASSERT_EQ(lines.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
  EXPECT_EQ(run.state.report.errorCount, 10);
  EXPECT_EQ(Wave(run, 1, 1, 1), 0);
  EXPECT_EQ(WaveName(run, 1, 1), "");
}

TEST(ControlSections, SyntaxErrorLineNamesTheKeyword) {
  RunFixture run;
  // The two good values before the x are dropped as well, so field 61 stays 0. The condition
  // sections differ: they keep the fields in front of a bad one.
  Read(run, {"*SeisData", "1,2,x"});
  const char* expected = "   36 -line : Syntax error (*SeisData )";
  EXPECT_EQ(run.ReportLines().at(0), expected);
  EXPECT_EQ(Real(run, TABLE_BUILDING, 61, 1), 0.0);
}

TEST(ControlSections, RawStoreWritesOnlyInsideTheirTables) {
  RunFixture run;
  Read(run, {
                "*DataWrit2", "23,2,5,3,1,1,-7",          // line 36: floor 3, field 5
                "*DataWrit8", "25,14,39,2,1,3,2.5",       // 38: Y frame 1 element 3
                "*MatrWrit8", "26,44,1,1,1,1,2,1,4.5",    // 40
                "*DataWrit2", "23,2,5,4,1,1,9",           // 42: floor 4 does not exist
                "*DataWrit8", "25,2,9999,1,1,1,1.0",      // 44: no such field
                "*DataWrit2", "24,0,1,1,1,1,1",           // 46: not a 16-bit store unit: ignored
                "*DataWrit2", "23,2,5,1,1,1,40000",       // 48: beyond 16 bits
                "*MatrWrit8", "26,44,1,1,1,1,999,1,1.0",  // 50: no such row
                "*DataWrit4", "32,1,1,1,1,1,5",           // 52: a result unit, kept in memory only
            });
  EXPECT_EQ(Short(run, TABLE_FLOR, 5, 3), -7);
  EXPECT_EQ(Real(run, TABLE_FREL, 39, 2, 1, 3), 2.5);
  EXPECT_EQ(RecordStoreGetPairReal(run.state.core, UNIT_MODEL_PAIR, 44, 1, 1, 1, 1, 2, 1), 4.5);
  std::vector<std::string> lines = run.ReportLines();
  const std::vector<std::string> expected = {
      "   42 -line : Store address out of range (*DataWrit2)",
      "   44 -line : Store address out of range (*DataWrit8)",
      "   48 -line : Syntax error (*DataWrit2)",
      "   50 -line : Store address out of range (*MatrWrit8)",
  };
  ASSERT_EQ(lines.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
}

TEST(ControlSections, WaveNamesThatLeaveTheFolder) {
  // Blanks at the end of a name are allowed, but a name of blanks alone is not. Two dots in a row
  // are refused anywhere, so even "x..y" fails without any separator.
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"EL", true},
      {"EL CENTRO  ", true},
      {"../EL", false},
      {"a/b", false},
      {"a\\b", false},
      {"..", false},
      {"   ", false},
      {"x..y", false},
  };
  for (const auto& c : cases) EXPECT_EQ(precheck::SafeWaveName(c.name), c.safe) << c.name;
  // A CP932 character whose second byte is a backslash is part of a name, not a separator.
  EXPECT_TRUE(precheck::SafeWaveName("\x95\x5C"));
}

}  // namespace
