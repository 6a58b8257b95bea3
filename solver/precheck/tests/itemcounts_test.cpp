/*
 * Checks how many items each table kind gets for a given input, and where the run of each owner,
 * such as a floor or frame, starts within its table. Count writes the input and runs the passes up
 * to CountTableItems; the tests then read the counts from the record store and the starts from the
 * first-position tables. Positions count from 1, and 0 means that the owner has no items.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "precheck/passes.h"
#include "solvercore/modelfiles.h"

namespace {

using precheck_test::RunFixture;

// Size pass, defaults, model sizes and item counts over the input.
void Count(RunFixture& run, const std::vector<std::string>& input) {
  run.WriteInputLines(input);
  precheck::ReadSizeSections(run.state);
  // The later steps build on the size values, so an error here ends the count before they run.
  ASSERT_EQ(run.state.report.errorCount, 0);
  precheck::ApplySizeDefaults(run.state);
  core::DeriveModelSizes(run.state.core);
  precheck::CountTableItems(run.state);
}

int32_t Items(const RunFixture& run, int kind) { return run.state.core.store.TableItemCounts[static_cast<size_t>(kind)]; }

// Many counts follow from the freedoms. Ten floors with X and Y give 20 freedoms: 20 x 20 = 400
// items for a full matrix and 20 x 21 / 2 = 210 for a triangle. With three floor and two base
// freedoms, the triangles over 3, 2 and 5 give 6, 3 and 15 for kinds 42, 43 and 44.
TEST(ItemCounts, CountsOfKinds) {
  struct Case {
    const char* name;
    std::vector<std::string> input;
    std::map<int, int32_t> counts;  // kinds not listed must be 0 (apart from 1, 21, 22 and 20)
  };
  // clang-format off
  const Case cases[] = {
      {"10 floors with X and Y freedoms",
       {"*Disp", "1,1", "*Flor", "10"},
       {{2, 10}, {3, 10}, {18, 10}, {19, 40}, {20, 35}, {27, 20}, {28, 20}, {29, 400}, {30, 400}, {41, 55},
        {42, 210}, {44, 210}}},
      {"base freedoms",
       {"*Disp", "1,0,0,1,1", "*Flor", "3"},
       {{2, 3}, {3, 3}, {18, 3}, {19, 12}, {20, 14}, {27, 3}, {28, 5}, {29, 9}, {30, 25}, {41, 6}, {42, 6},
        {43, 3}, {44, 15}}},
      {"no floors", {}, {{20, 5}}},
      {"springs and elements",
       {"*Sway", "2,3", "*Rock", "0,1", "*Vert", "4", "*MuSS", "2", "*MuSSShSp", "1,1,6", "*BaseMuSS", "1",
        "*BaseTors", "3", "*Rest", "9", "*Panl", "11", "*Grid", "1,2,3"},
       {{4, 2}, {5, 1}, {6, 14}, {7, 8}, {9, 3}, {10, 5}, {11, 1}, {15, 4}, {16, 9}, {17, 11}, {18, 6}, {20, 5},
        {35, 6}}},
      {"a frame of 3 members",
       {"*Flor", "3", "*Fram", "1"},
       {{2, 3}, {3, 3}, {12, 1}, {13, 3}, {14, 3}, {18, 6}, {19, 12}, {20, 14}, {31, 9},
        {32, 30}, {33, 6}, {34, 21}, {41, 6}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    RunFixture run;
    Count(run, c.input);
    std::map<int, int32_t> expected = c.counts;
    // These four kinds have the same count in each case, so they are added here; kind 20 varies
    // and stands in the rows.
    expected[1] = 1;
    expected[21] = 5;
    expected[22] = 1;
    expected[23] = 5;
    for (int k = 1; k <= 60; ++k) {
      auto it = expected.find(k);
      EXPECT_EQ(Items(run, k), it == expected.end() ? 0 : it->second) << c.name << ", kind " << k;
    }
  }
}

TEST(ItemCounts, FirstPositionsOfRuns) {
  RunFixture run;
  Count(run, {"*Flor", "3", "*MuSS", "3", "*MuSSShSp", "1,1,6", "*MuSSShSp", "3,3,4", "*FlorTors", "2,3,2",
              "*Fram", "2,1", "*FramMaEl", "1,2,2,2,5", "*Grop", "3", "*Case", "2,2,1", "*Grid", "0,4,1"});
  const precheck::FirstPositionTables& p = run.state.firstPositions;
  // Shear springs: 6, 8 (default), 4.
  EXPECT_EQ(p.At(6, 1), 1);
  // A run starts where the one before it ends: 1 + 6 = 7, then 7 + 8 = 15.
  EXPECT_EQ(p.At(6, 2), 7);
  EXPECT_EQ(p.At(6, 3), 15);
  EXPECT_EQ(Items(run, 6), 18);
  // Torsion springs on floors 2 and 3 only; floor 1 has none and keeps 0.
  EXPECT_EQ(p.At(8, 1), 0);
  // Floor 1 takes up no positions, so floor 2 starts at 1 and its two springs put floor 3 at 3.
  EXPECT_EQ(p.At(8, 2), 1);
  EXPECT_EQ(p.At(8, 3), 3);
  // Frames: X 1 (3 levels, 3 elements), X 2 (2 levels, 5 elements), Y 1 (3, 3).
  EXPECT_EQ(p.At(12, 1), 1);
  EXPECT_EQ(p.At(12, 2), 3);
  // Kind 13 has one item per level: 3 levels move the next frame to 4, and 2 more move the Y frame
  // to 6.
  EXPECT_EQ(p.Frame(13, 1, 1), 1);
  EXPECT_EQ(p.Frame(13, 1, 2), 4);
  EXPECT_EQ(p.Frame(13, 2, 1), 6);
  // Kind 14 goes by elements instead: 3 + 5 come before the Y frame.
  EXPECT_EQ(p.Frame(14, 2, 1), 9);
  // Three items per element: 9 for the first frame, then 15 for the second.
  EXPECT_EQ(p.Frame(31, 1, 2), 10);
  EXPECT_EQ(p.Frame(31, 2, 1), 25);
  // Ten items per element, with 8 elements before this frame.
  EXPECT_EQ(p.Frame(32, 2, 1), 81);
  // Kind 33 holds a triangle over the levels, 6 items for 3 levels and 3 for 2. Kind 34 holds one
  // over twice the levels: 6 x 7 / 2 = 21 and 4 x 5 / 2 = 10, so its total is 21 + 10 + 21 = 52.
  EXPECT_EQ(p.Frame(33, 1, 2), 7);
  EXPECT_EQ(p.Frame(33, 2, 1), 10);
  EXPECT_EQ(p.Frame(34, 1, 2), 22);
  EXPECT_EQ(p.Frame(34, 2, 1), 32);
  EXPECT_EQ(Items(run, 34), 52);
  // Grid directions: the first given as 0 defaults to 2 (X frames), then 4, then 1.
  EXPECT_EQ(p.At(18, 1), 1);
  EXPECT_EQ(p.At(18, 2), 3);
  EXPECT_EQ(p.At(18, 3), 7);
  // Cases: 5, 1, 5.
  EXPECT_EQ(p.At(23, 1), 1);
  EXPECT_EQ(p.At(23, 2), 6);
  EXPECT_EQ(p.At(23, 3), 7);
  EXPECT_EQ(Items(run, 23), 11);
  // Floor points: 4 per floor.
  EXPECT_EQ(p.At(19, 3), 9);
}

TEST(ItemCounts, FrameDirectionRanges) {
  struct Case {
    const char* frames;
    int firstX, firstY;
  };
  // With "0,2" the absent X frames use no positions, so the Y frames start at 1 rather than after
  // a gap.
  const Case cases[] = {{"2,0", 1, 0}, {"0,2", 0, 1}, {"0,0", 0, 0}};
  for (const Case& c : cases) {
    RunFixture run;
    Count(run, {"*Flor", "2", "*Fram", c.frames});
    EXPECT_EQ(run.state.firstPositions.At(12, 1), c.firstX) << c.frames;
    EXPECT_EQ(run.state.firstPositions.At(12, 2), c.firstY) << c.frames;
    EXPECT_EQ(run.state.firstPositions.Frame(13, 1, 1), c.firstX) << c.frames;
    EXPECT_EQ(run.state.firstPositions.Frame(13, 2, 1), c.firstY) << c.frames;
  }
}

TEST(ItemCounts, ModesAreLimitedByTheMatrixDimension) {
  RunFixture run;
  Count(run, {"*Disp", "1", "*Flor", "200"});
  // In the smaller cases the count is 3 x floors + 5, for example 35 for 10 floors. For 200 floors
  // that would be 605, so the limit of 215 applies.
  EXPECT_EQ(Items(run, 20), 215);
}

}  // namespace
