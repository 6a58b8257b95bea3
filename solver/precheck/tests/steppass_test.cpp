/*
 * Checks how the step-output sections of a model input turn into switches, output numbers and item
 * counts per kind. A test writes its input through the fixture, reads the size sections, applies
 * the defaults and derives the model sizes, and then reads the step sections and numbers what is
 * switched on. The order matters because ranges in the step sections are clipped to the model's
 * sizes. Results are read from two places: the switches hold an item's output number, or 0 when it
 * is not written, and the record store holds the count of each kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "precheck/passes.h"
#include "solvercore/modelfiles.h"

namespace {

using precheck_test::RunFixture;

// The size input of every case: 8 floors, 2 X frames of 4 members and 3 elements and one Y
// frame, 2 sway springs in Y only, 3 vertical springs, 2 multi-shear-spring elements, torsion
// springs 2 on floor 1 and 3 on floor 2.
const std::vector<std::string> kSizes = {
    "*Disp", "1,1,0,0,1,0,0,0", "*Flor", "8", "*Fram", "2,1", "*FramMaEl", "1,1,2,4,3", "*Sway", "0,2",
    "*Vert", "3", "*MuSS", "2", "*FlorTors", "1,1,2", "*FlorTors", "2,2,3"};

void Steps(RunFixture& run, const std::vector<std::string>& steps) {
  std::vector<std::string> input = kSizes;
  input.insert(input.end(), steps.begin(), steps.end());
  run.WriteInputLines(input);
  precheck::ReadSizeSections(run.state);
  ASSERT_EQ(run.state.report.errorCount, 0);
  precheck::ApplySizeDefaults(run.state);
  core::DeriveModelSizes(run.state.core);
  precheck::ReadStepSections(run.state);
  precheck::ApplyStepDefaults(run.state);
  precheck::AssignOutputNumbers(run.state);
}

// Kind k has its count at table index 60 + k, so the frame members, kind 13, are read at index 73.
int32_t OutputCount(const RunFixture& run, int kind) {
  return run.state.core.store.TableItemCounts[static_cast<size_t>(60 + kind)];
}

TEST(StepPass, WithoutOutputSectionsTheWaveBaseFloorsAndFloorElementsAreWritten) {
  RunFixture run;
  Steps(run, {});
  // Going through all 30 kinds also catches a default that lands in the count of another kind.
  for (int k = 1; k <= 30; ++k) {
    int32_t expected = (k == 1 || k == 21) ? 1 : ((k == 2 || k == 3) ? 8 : 0);
    EXPECT_EQ(OutputCount(run, k), expected) << "kind " << k;
  }
  for (int f = 1; f <= 8; ++f) EXPECT_EQ(run.state.switches.Floor(f), f);
  EXPECT_EQ(run.state.switches.Wave(), 1);
}

TEST(StepPass, SwitchesAndTheirNumbers) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    int kind;
    int32_t count;
  };
  // The counts follow from kSizes. Floors "20,7,-1" become 7 to 8 after ordering and clipping,
  // which leaves 6 of 8. The frame elements give 2 X frames x 3 elements plus element 2 of the Y
  // frame, 7 in all. Torsion springs 2 to 5 on floors 1 to 8 leave spring 2 on floor 1 and springs
  // 2 and 3 on floor 2, so 3.
  const Case cases[] = {
      {"floors switched off by -1", {"*FlorStep", "1,5,-1"}, 2, 3},
      {"floor range in either order", {"*FlorStep", "20,7,-1"}, 2, 6},
      {"base switched off", {"*BaseStep", "-1"}, 1, 0},
      {"wave switched off", {"*WaveStep", "-1"}, 21, 0},
      {"floor elements 2 to 3 off", {"*FlElStep", "2,3,-1"}, 3, 6},
      {"sway springs on", {"*SwayStep", "2,1,9,1"}, 10, 2},
      {"-1 is not accepted for sway springs", {"*SwayStep", "2,1,9,1", "*SwayStep", "2,1,2,-1"}, 10, 2},
      {"sway springs of an empty direction", {"*SwayStep", "1,1,9,1"}, 10, 0},
      {"frame elements with direction 3", {"*FrElStep", "3,1,2,1,3,1"}, 14, 0},
      {"frame elements, clipped per frame", {"*FrElStep", "1,1,2,1,9,1", "*FrElStep", "2,1,1,2,2,1"}, 14, 7},
      {"frame members switched on then off", {"*FrMaStep", "1,1,2,1,4,1", "*FrMaStep", "1,2,2,1,4,0"}, 13, 4},
      {"multi-shear-spring elements", {"*MuSSStep", "2,2,1"}, 4, 1},
      {"vertical springs, value 2 ignored", {"*VertStep", "1,3,2"}, 15, 0},
      {"vertical springs", {"*VertStep", "0,3,1"}, 15, 3},
      {"floor torsion springs clipped per floor", {"*FlToStep", "1,8,2,5,1"}, 8, 3},
      {"base multi-shear-spring elements beyond the count", {"*BMSSStep", "1,5,1"}, 5, 0},
      {"the base element step stores nothing", {"*BSElStep", "1,1,2,1,3,1"}, 14, 0},
  };
  for (const Case& c : cases) {
    // A new run for each case keeps switches and counts from carrying over.
    RunFixture run;
    Steps(run, c.steps);
    EXPECT_EQ(run.state.report.errorCount, 0) << c.name;
    EXPECT_EQ(OutputCount(run, c.kind), c.count) << c.name;
  }
}

TEST(StepPass, RockingBaseTorsionAndBaseElementSwitches) {
  RunFixture run;
  // kSizes has no rocking, base torsion or base multi-shear-spring items, so this test brings its
  // own sizes and runs the passes itself.
  run.WriteInput({"*Rock", "1,0", "*BaseTors", "2", "*BaseMuSS", "3", "*RockStep", "1,1,1,1", "*BaToStep", "1,2,1",
                  "*BMSSStep", "3,2,1"});
  precheck::ReadSizeSections(run.state);
  precheck::ApplySizeDefaults(run.state);
  core::DeriveModelSizes(run.state.core);
  precheck::ReadStepSections(run.state);
  precheck::ApplyStepDefaults(run.state);
  precheck::AssignOutputNumbers(run.state);
  EXPECT_EQ(OutputCount(run, 11), 1);
  EXPECT_EQ(OutputCount(run, 9), 2);
  EXPECT_EQ(OutputCount(run, 5), 2);
  EXPECT_EQ(run.state.switches.Bmss(1), 0);
  // The range "3,2" is taken as 2 to 3: element 2 gets number 1 and element 3 gets number 2.
  EXPECT_EQ(run.state.switches.Bmss(3), 2);
}

TEST(StepPass, FloorsOffByMinusOneAndNumbersConsecutive) {
  RunFixture run;
  Steps(run, {"*FlorStep", "1,5,-1"});
  std::vector<int32_t> numbers;
  for (int f = 1; f <= 8; ++f) numbers.push_back(run.state.switches.Floor(f));
  // Floors 1 to 5 hold 0 and use up no number, so floor 6 starts at 1.
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 2, 3}));
}

TEST(StepPass, NumbersRunPerKindInItemOrder) {
  RunFixture run;
  Steps(run, {"*FrMaStep", "1,1,1,2,2,1", "*FrMaStep", "1,1,1,4,4,1", "*FrMaStep", "1,2,2,1,1,1", "*FlToStep",
              "2,2,3,3,1", "*FlToStep", "1,1,1,1,1"});
  auto& s = run.state.switches;
  EXPECT_EQ(s.FrameMember(1, 1, 1), 0);
  EXPECT_EQ(s.FrameMember(1, 1, 2), 1);
  EXPECT_EQ(s.FrameMember(1, 1, 4), 2);
  // The numbering runs on from frame to frame: members 2 and 4 of frame 1 took 1 and 2.
  EXPECT_EQ(s.FrameMember(1, 2, 1), 3);
  EXPECT_EQ(s.FloorTorsion(1, 1), 1);  // floor by floor, whatever the input order
  EXPECT_EQ(s.FloorTorsion(2, 3), 2);
  EXPECT_EQ(OutputCount(run, 13), 3);
  EXPECT_EQ(OutputCount(run, 8), 2);
}

TEST(StepPass, SwayNumbersFollowTheDirectionRange) {
  RunFixture run;
  // Spring 2 is switched on before spring 1, yet the numbers follow the spring index.
  Steps(run, {"*SwayStep", "2,2,2,1", "*SwayStep", "2,1,1,1"});
  EXPECT_EQ(run.state.switches.Sway(2, 1), 1);
  EXPECT_EQ(run.state.switches.Sway(2, 2), 2);
}

TEST(StepPass, BadLinesAreReportedWithTheirLineNumbers) {
  RunFixture run;
  // kSizes has 18 lines.
  Steps(run, {"C", "*VertStep", "1,2,x", "*BSElStep", "1,1,1,1,1,1.5", "*VertStep", "1,1,1"});
  EXPECT_EQ(run.state.report.errorCount, 2);
  // A rejected line switches nothing on and reading goes on after it: "1,2,x" would have covered
  // springs 1 and 2, but only spring 1 of the later valid line counts.
  EXPECT_EQ(OutputCount(run, 15), 1);
  EXPECT_EQ(run.ReportLines(), (std::vector<std::string>{
                                   "   21 -line : Syntax error (*VertStep )",
                                   "   23 -line : Syntax error (*BSElStep )",
                                   "model.mav -     2 error(s).",
                               }));
}

}  // namespace
