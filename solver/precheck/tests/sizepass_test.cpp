/*
 * Feeds short keyword inputs to the size pass and checks the header words, count tables and error
 * report it leaves in the run state. An input alternates a section name with its data line.
 * ReadSizeSections runs first and stores the given counts, then ApplySizeDefaults fills in what
 * was left out, so tests of errors found while reading stop after the first call. Apart from the
 * last test, which runs two passes on one fixture, no state is carried from one input to the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "precheck/passes.h"

namespace {

using precheck_test::RunFixture;

// Runs the size pass and its defaults over the input lines.
void Size(RunFixture& run, std::initializer_list<std::string> lines) {
  run.WriteInput(lines);
  precheck::ReadSizeSections(run.state);
  precheck::ApplySizeDefaults(run.state);
}

TEST(SizePass, HeaderWordsAfterTheDefaults) {
  struct Case {
    const char* name;
    std::vector<std::string> input;
    std::map<int, int16_t> words;  // words not listed must be 0
    int errors = 0;
  };
  // Words 39 and 40 default to 5 and 1, so even empty input sets them. Once there are frames, word
  // 16 follows the Y count and word 17 the X count, each at least 2: "1,3" gives 16 = 3 and 17 =
  // 2. Word 18 follows the floors. A rejected line is dropped whole: in "250,251" the valid 250 is
  // not stored either.
  const Case cases[] = {
      {"empty input", {}, {{39, 5}, {40, 1}}},
      {"floors", {"*Flor", "12"}, {{11, 12}, {12, 12}, {18, 12}, {39, 5}, {40, 1}}},
      // A count beyond its limit or below 0 is an input error and the line changes nothing.
      {"floors over the limit", {"*Flor", "201"}, {{39, 5}, {40, 1}}, 1},
      {"floor elements given", {"*Flor", "3", "*FlorElem", "7"}, {{11, 3}, {12, 7}, {18, 3}, {39, 5}, {40, 1}}},
      {"switches other than 0 and 1",
       {"*Disp", "0,0,0,0,0,0,0,1", "*Disp", "1,1,0,0,0,0,0,2"},
       {{8, 1}, {39, 5}, {40, 1}},
       1},
      {"X frames only", {"*Fram", "3,0"}, {{21, 3}, {16, 2}, {17, 3}, {39, 5}, {40, 1}}},
      {"Y frames only", {"*Fram", "0,4"}, {{22, 4}, {16, 4}, {17, 2}, {39, 5}, {40, 1}}},
      {"both frame directions", {"*Fram", "1,3"}, {{21, 1}, {22, 3}, {16, 3}, {17, 2}, {39, 5}, {40, 1}}},
      {"grids given", {"*Fram", "1,3", "*Grid", "5,6,7"}, {{21, 1}, {22, 3}, {16, 5}, {17, 6}, {18, 7}, {39, 5}, {40, 1}}},
      {"group 0 still leaves one group", {"*Grop", "0"}, {{39, 5}, {40, 1}}},
      // clang-format off
      {"counts at their limits",
       {"*Sway", "250,250", "*Rock", "1,2", "*Vert", "250", "*MuSS", "250", "*BaseMuSS", "2", "*BaseTors", "100",
        "*Rest", "250", "*Panl", "20000", "*Wave", "20", "*Grop", "20"},
       {{23, 250}, {24, 250}, {25, 1}, {26, 2}, {31, 250}, {32, 250}, {33, 2}, {34, 100}, {35, 250}, {20, 20000},
        {39, 20}, {40, 20}}},
      // clang-format on
      {"counts beyond their limits",
       {"*Sway", "250,251", "*MuSS", "251", "*Wave", "21", "*Fram", "51,0", "*Grid", "1,101,1"},
       {{39, 5}, {40, 1}},
       5},
      {"a later line overrides an earlier one", {"*Flor", "3", "*Flor", "4"}, {{11, 4}, {12, 4}, {18, 4}, {39, 5}, {40, 1}}},
      {"negative counts", {"*Wave", "-3", "*Flor", "-1"}, {{39, 5}, {40, 1}}, 2},
  };
  for (const Case& c : cases) {
    RunFixture run;
    // Size() takes an initializer list, which a vector cannot become, so its steps are repeated
    // here.
    run.WriteInputLines(c.input);
    precheck::ReadSizeSections(run.state);
    precheck::ApplySizeDefaults(run.state);
    EXPECT_EQ(run.state.report.errorCount, c.errors) << c.name;
    // Going through all 40 words also catches a value stored in a word that the case does not
    // list.
    for (int n = 1; n <= 40; ++n) {
      auto it = c.words.find(n);
      EXPECT_EQ(run.state.core.header(n), it == c.words.end() ? 0 : it->second) << c.name << ", word " << n;
    }
  }
}

TEST(SizePass, RangeLinesActOnlyAfterTheirParentCount) {
  RunFixture run;
  Size(run, {"*MuSSShSp", "1,3,4", "*MuSS", "5", "*MuSSShSp", "3,1,6", "*MuSSShSp", "5,9,40"});
  const auto& c = run.state.counts;
  std::vector<int16_t> springs;
  for (int e = 1; e <= 6; ++e) springs.push_back(c.MssSpringCounts(e));
  // 1-3 from the range 3..1, 4 and 5 the default (40 is over the limit), 6 beyond the count.
  EXPECT_EQ(springs, (std::vector<int16_t>{6, 6, 6, 8, 8, 0}));
  // The count over the limit is an input error, not a silent default.
  EXPECT_EQ(run.state.report.errorCount, 1);
  EXPECT_EQ(run.ReportLines().front(), "    8 -line : Too many shear springs (*MuSSShSp )");
}

TEST(SizePass, PerItemCountsAndTheirDefaults) {
  RunFixture run;
  // Range lines give first item, last item, then the value; "*FramMaEl" puts a direction in front
  // and ends with two values. Ends outside the items are tolerated: 0..2 sets floors 1 and 2, and
  // 2..9 sets only frame 2 of the two X frames.
  Size(run, {"*Flor", "4", "*FlorTors", "0,2,3", "*FlorPont", "4,3,10", "*Fram", "2,1", "*FramMaEl", "1,2,9,5,6",
             "*FramMaEl", "3,1,1,7,7", "*BaseMuSS", "2", "*BMSSShSp", "2,2,32", "*Grop", "3", "*Wave", "7",
             "*Case", "2,2,3"});
  const auto& c = run.state.counts;
  EXPECT_EQ(c.FloorItemCounts(1, 1), 3);
  EXPECT_EQ(c.FloorItemCounts(2, 1), 3);
  EXPECT_EQ(c.FloorItemCounts(3, 1), 0);  // no default for torsion springs
  EXPECT_EQ(c.FloorItemCounts(2, 2), 4);
  EXPECT_EQ(c.FloorItemCounts(3, 2), 10);
  EXPECT_EQ(c.FloorItemCounts(4, 2), 10);
  EXPECT_EQ(c.FloorItemCounts(5, 2), 0);  // beyond the floors
  // Frame 2 of X took 5 members and 6 elements; frame 1 and the Y frame the defaults; the line
  // with direction 3 changed nothing.
  EXPECT_EQ(c.FrameSizeTable(1, 2, 1), 5);
  EXPECT_EQ(c.FrameSizeTable(1, 2, 2), 6);
  EXPECT_EQ(c.FrameSizeTable(1, 1, 1), 4);
  EXPECT_EQ(c.FrameSizeTable(1, 1, 2), 4);
  EXPECT_EQ(c.FrameSizeTable(2, 1, 1), 4);
  EXPECT_EQ(c.FrameSizeTable(2, 2, 1), 0);
  EXPECT_EQ(c.BmssSpringCounts(1), 8);
  EXPECT_EQ(c.BmssSpringCounts(2), 32);
  EXPECT_EQ(c.GroupCaseCounts(1), 7);
  EXPECT_EQ(c.GroupCaseCounts(2), 3);
  // Groups without a "*Case" line take the "*Wave" count, here 7.
  EXPECT_EQ(c.GroupCaseCounts(3), 7);
  EXPECT_EQ(c.GroupCaseCounts(4), 0);
}

TEST(SizePass, MissingWaveCountGivesFiveCasesPerGroup) {
  RunFixture run;
  Size(run, {"*Grop", "2"});
  EXPECT_EQ(run.state.counts.GroupCaseCounts(1), 5);
  EXPECT_EQ(run.state.counts.GroupCaseCounts(2), 5);
}

TEST(SizePass, BadLinesAreReportedAndStoreNothing) {
  RunFixture run;
  // "1O" ends in a letter, not a zero. The blank line counts in the numbering, while the unknown
  // section and its data raise no error.
  Size(run, {"C model", "*Fram", "3,x", "", "*Flor", "1O", "*Disp", "1,1,1.0", "*Unknown", "abc", "*Flor", "6"});
  EXPECT_EQ(run.state.core.header(core::HEADER_FRAMES_X), 0);
  EXPECT_EQ(run.state.core.header(core::HEADER_DOF_X), 0);
  EXPECT_EQ(run.state.core.header(core::HEADER_FLOORS), 6);
  EXPECT_EQ(run.state.report.errorCount, 3);
  EXPECT_EQ(run.ReportLines(), (std::vector<std::string>{
                                   "    3 -line : Syntax error (*Fram     )",
                                   "    6 -line : Syntax error (*Flor     )",
                                   "    8 -line : Syntax error (*Disp     )",
                                   "model.mav -     3 error(s).",
                               }));
}

TEST(SizePass, WholeStructureOrderMustFitTheMatrices) {
  struct Case {
    const char* disp;
    const char* floors;
    bool error;
  };
  // The first three switches count once per floor and the other five once for the whole structure;
  // the largest order accepted is 215. Five switches on 71 floors give 3 x 71 + 2 = 215, a sixth
  // makes 216. The last case is 200 + 5 = 205.
  const Case cases[] = {
      {"1,1,1,0,0,0,0,0", "71", false},   // 213
      {"1,1,1,1,1,0,0,0", "71", false},   // 215
      {"1,1,1,1,1,1,0,0", "71", true},    // 216
      {"1,1,1,0,0,0,0,0", "72", true},    // 216
      {"1,1,0,0,0,0,0,0", "107", false},  // 214
      {"1,1,0,0,0,0,0,0", "108", true},   // 216
      {"1,0,0,1,1,1,1,1", "200", false},  // 205
  };
  for (const Case& c : cases) {
    RunFixture run;
    run.WriteInput({"*Flor", c.floors, "*Disp", c.disp});
    precheck::ReadSizeSections(run.state);
    EXPECT_EQ(run.state.report.errorCount, c.error ? 1 : 0) << c.disp << " x " << c.floors;
    if (c.error) {
      // Named by the last line that changed the order: here the "*Disp" line.
      EXPECT_EQ(run.ReportLines().front(), "    4 -line : Too many degrees of freedom (*Disp     )");
    }
  }
}

TEST(SizePass, FramesWithoutLevelCountsTakeOneLevelPerFloor) {
  struct Case {
    std::vector<std::string> input;
    bool error;
  };
  // The limit is 100 levels for a frame. In the last case 150 floors are already too many when
  // "*Fram" is read, yet the later "*FramMaEl" line makes the input valid, so the check has to
  // wait for the end of the input. One "*Disp" switch keeps the order at 150 at most, clear of the
  // matrix limit.
  const Case cases[] = {
      {{"*Disp", "1", "*Fram", "1", "*Flor", "100"}, false},
      {{"*Disp", "1", "*Fram", "1", "*Flor", "101"}, true},
      {{"*Disp", "1", "*Flor", "150"}, false},  // no frames
      {{"*Disp", "1", "*Flor", "150", "*Fram", "1", "*FramMaEl", "1,1,1,10,10"}, false},
  };
  for (const Case& c : cases) {
    RunFixture run;
    run.WriteInputLines(c.input);
    precheck::ReadSizeSections(run.state);
    EXPECT_EQ(run.state.report.errorCount, c.error ? 1 : 0) << c.input.back();
    if (c.error) {
      EXPECT_EQ(run.ReportLines().front(), "    6 -line : Too many frame levels (*Flor     )");
    }
  }
}

TEST(SizePass, APassStartsFromClearedTables) {
  RunFixture run;
  Size(run, {"*Flor", "3", "*Fram", "1,1"});
  run.WriteInput({"*Vert", "2"});
  // Defaults are not applied again, so the zeros below show that reading itself clears the tables.
  precheck::ReadSizeSections(run.state);
  EXPECT_EQ(run.state.core.header(core::HEADER_FLOORS), 0);
  EXPECT_EQ(run.state.core.header(core::HEADER_FRAMES_X), 0);
  // The first pass filled this entry by default, not from an input line, and that must be cleared
  // as well.
  EXPECT_EQ(run.state.counts.FrameSizeTable(1, 1, 1), 0);
  EXPECT_EQ(run.state.core.header(core::HEADER_VERTICAL_SPRINGS), 2);
}

}  // namespace
