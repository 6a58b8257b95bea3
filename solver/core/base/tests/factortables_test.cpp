#include "solvercore/factortables.h"

#include <gtest/gtest.h>

#include "platform/textfile.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace {

using core::FatalError;

std::string I10(long v) { return plat::Format("%10ld", v); }
std::string F20(double v) { return plat::Format("%20.4f", v); }
std::string W20(long v) { return plat::Format("%20ld", v); }  // a whole number without a point

struct FactorFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  FactorFixture() {
    coretest::InitState(state, dir.path());
    state.slots(1) = state.slots(2);
    state.slots(6) = "input.mav" + std::string(247, ' ');
  }
  ~FactorFixture() override { state.files.CloseAll(); }
  void Input(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    testsupport::WriteBytes(dir.file("input.mav"), text);
  }
};

TEST_F(FactorFixture, FloorFactorRowsAndTheirCount) {
  state.header(core::HEADER_FLOORS) = 30;
  std::string line = I10(1) + I10(2) + F20(100.0) + F20(0.0);
  for (int k = 1; k <= 30; ++k) line += F20(k);        // X coefficients
  for (int k = 1; k <= 30; ++k) line += F20(100 + k);  // Y: only floors 1-17 lie within column 1000
  Input({"*VkFaData1", I10(1) + I10(1) + F20(9.0), "*VelkFact1", I10(3), I10(400), "C comment", "", "*VkFaData1",
         line, I10(2) + I10(4) + F20(7.0)});
  core::FactorTable t;
  core::ReadFloorFactors(state, t);
  EXPECT_EQ(t.rowCounts[0], 3);  // 400 is beyond 250
  EXPECT_EQ(t.F(1, 1), 100.0);   // the early data line found no rows yet; this one did
  EXPECT_EQ(t.F(2, 13), 3.0);
  EXPECT_EQ(t.F(1, 40), 30.0);
  EXPECT_EQ(t.F(1, 41 + 16), 117.0);
  EXPECT_EQ(t.F(1, 41 + 17), 0.0);
  EXPECT_EQ(t.F(3, 1), 0.0);  // rows 2-4 exceed the count of 3: the line is ignored
  EXPECT_FALSE(state.files.IsOpen(41));
}

TEST_F(FactorFixture, FloorElementRowsAndTheDependenceFactor) {
  state.header(core::HEADER_FLOOR_ELEMENTS) = 2;
  std::string blank_poly = I10(1) + I10(1) + F20(4.0) + F20(1.0) + F20(1) + F20(2) + F20(3) + F20(4);
  std::string poly = I10(2) + I10(2) + F20(2.0) + F20(0.5) + F20(0) + F20(0) + F20(0) + F20(0) + F20(2.0) + F20(3.0) +
                     F20(0.5) + F20(0.0) + F20(0.25);
  Input({"*VelkFact2", I10(10), I10(300), "*VkFaData2", blank_poly, poly});
  core::FactorTable t;
  core::ReadFloorElementFactors(state, t);
  EXPECT_EQ(t.rowCounts[1], 10);
  EXPECT_EQ(t.F(1, 15), 1.0);  // s written as 0 becomes 1
  EXPECT_EQ(t.F(1, 16), 1.0);  // so does c0
  // Row 1: e = F(1,5); with s = c0 = 1 and c1..c3 = 0 the factor is e / d.
  t.F(1, 5) = 6.0;
  EXPECT_DOUBLE_EQ(core::EvaluateDependenceFactor(state, t, 1), 6.0 / 4.0);
  // Row 2: h = e * s = 2 * 2; factor = e (c0 + c1 h + c2 h^2 + c3 h^3) / d.
  t.F(2, 5) = 2.0;
  EXPECT_DOUBLE_EQ(core::EvaluateDependenceFactor(state, t, 2), 2.0 * (3.0 + 0.5 * 4 + 0.25 * 64) / 2.0);
  EXPECT_EQ(core::EvaluateDependenceFactor(state, t, 0), 0.0);
  EXPECT_EQ(core::EvaluateDependenceFactor(state, t, 11), 0.0);
  EXPECT_EQ(core::EvaluateDependenceFactor(state, t, 3), 0.0);  // d = 0
}

TEST_F(FactorFixture, DependenceDefinitions) {
  std::string twenty, four;
  for (int i = 1; i <= 24; ++i) twenty += F20(i);
  for (int i = 1; i <= 4; ++i) four += F20(-i);
  Input({"*DepdData",
         // code 95: skipped, its lines read
         I10(1) + I10(1) + I10(95) + I10(1) + I10(1), W20(5), W20(6),
         I10(2) + I10(3) + I10(97) + I10(12) + I10(2), twenty, four,                       // p = 12 is cut to 10
         I10(19) + I10(21) + I10(97) + I10(1) + I10(1), F20(8) + F20(8), F20(9) + F20(9),  // rows beyond 20
         I10(5) + I10(5) + I10(97) + I10(0) + I10(1), "", F20(7) + F20(7)});
  core::DependenceTable t;
  core::ReadDependenceData(state, 97, t);
  EXPECT_EQ(t.Header(1, 1), 0);
  EXPECT_EQ(t.Header(2, 1), 97);
  EXPECT_EQ(t.Header(3, 2), 10);
  EXPECT_EQ(t.Header(3, 3), 2);
  EXPECT_EQ(t.Value(3, 20), 20.0);
  EXPECT_EQ(t.Value(3, 21), -1.0);
  EXPECT_EQ(t.Value(3, 24), -4.0);
  EXPECT_EQ(t.Value(3, 25), 0.0);
  EXPECT_EQ(t.Header(19, 1), 0);
  EXPECT_EQ(t.Header(20, 1), 0);
  EXPECT_EQ(t.Header(5, 2), 0);
  EXPECT_EQ(t.Value(5, 21), 7.0);  // a count of 0 still consumed its (blank) line
  Input({"*DepdData", I10(1) + I10(1) + I10(97) + I10(1) + I10(1), F20(1) + F20(1)});
  EXPECT_THROW(core::ReadDependenceData(state, 97, t), FatalError);
  Input({"*Other", "x"});
  core::ReadDependenceData(state, 97, t);
  EXPECT_EQ(t.Header(2, 1), 0);
}

// A value that is not a number stops the run on the input file, naming the line; the input
// unit is closed again, so the next reader can open it.
TEST_F(FactorFixture, AFieldThatIsNotANumberStopsTheRun) {
  state.header(core::HEADER_FLOORS) = 2;
  state.header(core::HEADER_FLOOR_ELEMENTS) = 2;
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int reader;  // 1 floor factors, 2 floor-element factors, 3 dependence data
    std::string line;
  };
  const Case cases[] = {
      {"row count", {"*VelkFact1", "       3x"}, 1, "       3x"},
      {"floor data", {"*VelkFact1", I10(3), "*VkFaData1", I10(1) + I10(1) + "            1.0.0"}, 1, I10(1) + I10(1) + "            1.0.0"},
      {"floor-element data", {"*VelkFact2", I10(3), "*VkFaData2", I10(1) + I10(1) + F20(4.0) + "                 abc"}, 2, I10(1) + I10(1) + F20(4.0) + "                 abc"},
      {"dependence header", {"*DepdData", I10(1) + I10(1) + "      97.0"}, 3, I10(1) + I10(1) + "      97.0"},
      {"dependence values", {"*DepdData", I10(1) + I10(1) + I10(97) + I10(1) + I10(1), "               1.5x1"}, 3, "               1.5x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input(c.lines);
    try {
      if (c.reader == 1) {
        core::FactorTable t;
        core::ReadFloorFactors(state, t);
      } else if (c.reader == 2) {
        core::FactorTable t;
        core::ReadFloorElementFactors(state, t);
      } else {
        core::DependenceTable t;
        core::ReadDependenceData(state, 97, t);
      }
      ADD_FAILURE() << "no stop";
    } catch (const FatalError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("input.mav"), std::string::npos) << what;
      EXPECT_NE(what.find("\"" + c.line + "\""), std::string::npos) << what;
    }
    EXPECT_FALSE(state.files.IsOpen(41));
  }
}

TEST_F(FactorFixture, StepSumsFromTheCurrentResponse) {
  core::HeaderImage image = coretest::SmallModel(state.limits, counts);
  core::CreateModelWorkFiles(state, image, counts);
  core::OpenResultFiles(state, 0, 1, 0);
  for (int k = 1; k <= 10; ++k) {
    core::RecordStorePutReal(state, 25, core::TABLE_FLOR, 21, k, 0, 0, k <= 5 ? 2.0 : 0.0);
    core::RecordStorePutReal(state, 33, core::TABLE_FLOR, 10, k, 0, 0, 1.0);
    core::RecordStorePutReal(state, 33, core::TABLE_FLOR, 20, k, 0, 0, 3.0);
  }
  core::FactorTable t;
  t.rowCounts[0] = 2;
  for (int k = 1; k <= 20; ++k) {
    t.F(1, 10 + k) = 1.0;
    t.F(2, 10 + k) = 1.0;
  }
  t.F(2, 1) = 4.0;  // row 2: X by 4, Y by F(r,1) too since F(r,2) is 0
  core::UpdateFloorFactors(state, t);
  EXPECT_DOUBLE_EQ(t.F(1, 6), 5 * 1.0 / 2.0);  // floors without a stored divisor add nothing
  EXPECT_DOUBLE_EQ(t.F(1, 7), 5 * 3.0 / 2.0);
  EXPECT_DOUBLE_EQ(t.F(1, 8), 10.0);
  EXPECT_DOUBLE_EQ(t.F(2, 6), 10 * 1.0 / 4.0);
  EXPECT_DOUBLE_EQ(t.F(2, 7), 10 * 3.0 / 4.0);

  const double y[3][2] = {{2.0, 1.0}, {0.0, 1.0}, {4.0, -1.0}};  // fields 6 and 7 of the floor elements
  for (int k = 1; k <= 3; ++k) {
    core::RecordStorePutReal(state, 25, core::TABLE_FLEL, 6, k, 0, 0, y[k - 1][0]);
    core::RecordStorePutReal(state, 25, core::TABLE_FLEL, 7, k, 0, 0, y[k - 1][1]);
    core::RecordStorePutReal(state, 33, core::TABLE_FLEL, 71, k, 0, 0, 8.0);
    core::RecordStorePutReal(state, 33, core::TABLE_FLEL, 91, k, 0, 0, 2.0);
  }
  t.rowCounts[1] = 1;
  t.F(1, 2) = 0.5;
  for (int k = 1; k <= 6; ++k) t.F(1, 10 + k) = 1.0;
  core::UpdateFloorElementFactors(state, t);
  EXPECT_DOUBLE_EQ(t.F(1, 3), 8.0 / 2.0 + 8.0 / 4.0);
  EXPECT_DOUBLE_EQ(t.F(1, 4), 2.0 / 1.0 + 2.0 / 1.0);
  EXPECT_DOUBLE_EQ(t.F(1, 5), 0.5 + 6.0 + 4.0);
}

}  // namespace
