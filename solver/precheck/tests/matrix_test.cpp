/*
 * Checks matrix input from single list values up to the stored pair tables. The first test feeds
 * lines to ReadListValues through a callback. The others append matrix sections to a small model,
 * run it through the data pass with Read, and compare the stored elements, the error count or the
 * report lines. They rely on two rules: the lower triangle is what gets stored, and a matrix with
 * an error leaves its elements at zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "precheck/datapass.h"
#include "precheck/listdirected.h"
#include "solvercore/recordstore.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

TEST(ListValues, AcceptedForms) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int n;
    precheck::ListReadResult result;
    std::vector<double> values;  // before: all 0
    int linesRead;
  };
  using R = precheck::ListReadResult;
  // A null uses up a place but leaves its value as it was, so "1.0,,3.0" gives 1, 0, 3. A bad
  // value also uses up its place, and reading goes on: "1.0 abc 3.0" still stores the 3. Lines are
  // consumed whole: in "row over two lines" the 4 and 5 are dropped once three values are found,
  // and the third line stays unread.
  const Case cases[] = {
      {"blanks", {"1.0 2.0  3.0"}, 3, R::kOk, {1, 2, 3}, 1},
      {"commas", {"1.0,2.0,3.0"}, 3, R::kOk, {1, 2, 3}, 1},
      {"tabs", {"1.0\t2.0\t3"}, 3, R::kOk, {1, 2, 3}, 1},
      {"null between commas", {"1.0,,3.0"}, 3, R::kOk, {1, 0, 3}, 1},
      {"null between commas and blanks", {"1.0 , , 3.0"}, 3, R::kOk, {1, 0, 3}, 1},
      {"null first", {",2.0,3.0"}, 3, R::kOk, {0, 2, 3}, 1},
      {"repeat", {"3*1.5"}, 3, R::kOk, {1.5, 1.5, 1.5}, 1},
      {"repeated nulls", {"2*,3.0"}, 3, R::kOk, {0, 0, 3}, 1},
      {"repeat beyond the row", {"1.0 5*2.0"}, 3, R::kOk, {1, 2, 2}, 1},
      {"slash ends the row", {"1.0 / 7.0", "8.0"}, 3, R::kOk, {1, 0, 0}, 1},
      {"exponents", {"1.0e2 2D1 -3"}, 3, R::kOk, {100, 20, -3}, 1},
      {"row over two lines", {"1.0 2.0", "3.0 4.0 5.0", "6.0"}, 3, R::kOk, {1, 2, 3}, 2},
      {"blank line inside a row", {"1.0", "", "2.0 3.0"}, 3, R::kOk, {1, 2, 3}, 3},
      {"comma ending a line", {"1.0,", "2.0,3.0"}, 3, R::kOk, {1, 2, 3}, 2},
      {"comma on both sides of a line end", {"1.0,", ",3.0"}, 3, R::kOk, {1, 0, 3}, 2},
      {"letters", {"1.0 abc 3.0"}, 3, R::kBadValue, {1, 0, 3}, 1},
      {"bad repeat count", {"0*1.0 2 3"}, 3, R::kBadValue, {0, 2, 3}, 1},
      {"bad value behind a repeat", {"2*x 3.0"}, 3, R::kBadValue, {0, 0, 3}, 1},
      {"end of file", {"1.0 2.0"}, 3, R::kEndOfFile, {1, 2, 0}, 1},
  };
  for (const Case& c : cases) {
    size_t next = 0;
    // Returning false signals the end of the file. The index moves only when a line is handed out,
    // so it doubles as the count of lines read.
    auto nextLine = [&](std::string& line) {
      if (next >= c.lines.size()) return false;
      line = c.lines[next++];
      return true;
    };
    // Starting from zeros makes places skipped by a null or a slash visible as 0.
    std::vector<double> values(static_cast<size_t>(c.n), 0.0);
    EXPECT_EQ(precheck::ReadListValues(nextLine, c.n, values.data()), c.result) << c.name;
    EXPECT_EQ(values, c.values) << c.name;
    EXPECT_EQ(static_cast<int>(next), c.linesRead) << c.name;
  }
}

// Two floors with X freedoms only: both orders are 2.
const std::vector<std::string> kTwoByTwo = {"*Disp", "1", "*Flor", "2"};

// The model is taken by value because the data lines are appended to it. Errors of the data pass
// are left for the caller to check, since several cases expect them.
void Read(RunFixture& run, std::vector<std::string> model, const std::vector<std::string>& data) {
  model.insert(model.end(), data.begin(), data.end());
  run.WriteInputLines(model);
  run.ReadModel();
}

// For frame matrices, item is the direction and sub1 the frame; the structure matrices use the
// default of 1 for both.
double Pair(RunFixture& run, int kind, int field, int row, int column, int item = 1, int sub1 = 1) {
  return RecordStoreGetPairReal(run.state.core, UNIT_MODEL_PAIR, kind, field, item, sub1, 0, row, column);
}

// The lower triangle of the 2 x 2 matrix of both pair tables at the field.
std::vector<double> Stored2(RunFixture& run, int field) {
  std::vector<double> v;
  // The model has no base freedoms, so both tables hold the same 2 x 2 matrix and each expected
  // list repeats its three numbers.
  for (int kind : {PAIR_UPPER, PAIR_ALL}) {
    v.push_back(Pair(run, kind, field, 1, 1));
    v.push_back(Pair(run, kind, field, 2, 1));
    v.push_back(Pair(run, kind, field, 2, 2));
  }
  return v;
}

TEST(MatrixSections, StructureMatrices) {
  struct Case {
    const char* name;
    std::vector<std::string> data;
    int field;
    std::vector<double> stored;  // (1,1), (2,1), (2,2) of pair tables 42 and 44
    int errors;
  };
  // In "the lower triangle wins" the 9.9 at (1,2) is dropped in favour of the 0.5 at (2,1). Text
  // after a full row, as in "2.0 trailing", is no error. The second *MassMatr block of order 1
  // replaces the first completely: 5 is stored, and the earlier 2 and 3 become 0. Order 216 gives
  // a single error, with none added for the rows below it.
  const Case cases[] = {
      {"mass", {"*MassMatr", "2", "1.0 0.5", "0.5 2.0"}, 1, {1, 0.5, 2, 1, 0.5, 2}, 0},
      {"the lower triangle wins", {"*StifMatr", "2", "1.0 9.9", "0.5 2.0"}, 2, {1, 0.5, 2, 1, 0.5, 2}, 0},
      // clang-format off
      {"damping, rows over two lines", {"*DampMatr", "2", "1.0", "0.5", "0.5", "2.0 trailing"}, 3,
       {1, 0.5, 2, 1, 0.5, 2}, 0},
      {"a smaller order leaves zeros, not the last block",
       {"*MassMatr", "2", "1,2", "2,3", "*MassMatr", "1", "5"}, 1, {5, 0, 0, 5, 0, 0}, 0},
      // clang-format on
      {"order above the work matrix", {"*MassMatr", "216", "1 2", "3 4"}, 1, {0, 0, 0, 0, 0, 0}, 1},
      {"end of file inside the rows", {"*MassMatr", "2", "1.0 0.5"}, 1, {0, 0, 0, 0, 0, 0}, 1},
      {"a bad value", {"*MassMatr", "2", "1.0 x", "0.5 2.0"}, 1, {0, 0, 0, 0, 0, 0}, 1},
      {"a bad order line", {"*MassMatr", "2.0"}, 1, {0, 0, 0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    RunFixture run;
    Read(run, kTwoByTwo, c.data);
    EXPECT_EQ(run.state.report.errorCount, c.errors) << c.name;
    EXPECT_EQ(Stored2(run, c.field), c.stored) << c.name;
  }
}

TEST(MatrixSections, RowLinesAreNotDataLinesAndAreCounted) {
  RunFixture run;
  Read(run, kTwoByTwo, {"*MassMatr", "2", "1.0", "0.5", "*FlorHeig", "0.5 2.0", "*FlorHeig", "1,2,x"});
  // "*FlorHeig" and "0.5 2.0" above are rows of the matrix; the last line is the section's.
  EXPECT_EQ(Pair(run, PAIR_ALL, 1, 2, 1), 0.0);
  auto lines = run.ReportLines();
  ASSERT_EQ(lines.size(), 3u);
  // The "*FlorHeig" line read as a row is a bad value; the last line is line 12.
  EXPECT_EQ(lines[0], "    9 -line : Syntax error (*MassMatr )");
  EXPECT_EQ(lines[1], "   12 -line : Syntax error (*FlorHeig )");
}

TEST(MatrixSections, FrameMatrices) {
  // Frame 1 of direction 1 has 2 levels, frames 2 and 3 one per floor (3).
  const std::vector<std::string> model = {"*Disp", "1", "*Flor", "3", "*Fram", "3,0", "*FramMaEl", "1,1,1,2,2"};
  {
    RunFixture run;
    // The first line gives direction and frame range, and the range may run backwards: "1,3,1"
    // covers frames 3 to 1. Its rows have order 2, the levels of frame 1, although frames 2 and 3
    // have three levels. "1,2,2" names frame 2 alone, so three rows of three follow.
    Read(run, model, {"*FrStMatr", "1,3,1", "4.0 1.0", "1.0 5.0", "*FrDmMatr", "1,2,2", "1 2 3", "2 4 5", "3 5 6"});
    EXPECT_EQ(run.state.report.errorCount, 0);
    for (int f = 1; f <= 3; ++f) {
      EXPECT_EQ(Pair(run, PAIR_FRAME_MEMBER, 1, 1, 1, 1, f), 4.0) << f;
      EXPECT_EQ(Pair(run, PAIR_FRAME_MEMBER, 1, 2, 1, 1, f), 1.0) << f;
      EXPECT_EQ(Pair(run, PAIR_FRAME_MEMBER, 1, 2, 2, 1, f), 5.0) << f;
    }
    // Frame 3 has a third level that the order 2 matrix does not reach, so this element stays 0.
    EXPECT_EQ(Pair(run, PAIR_FRAME_MEMBER, 1, 3, 3, 1, 3), 0.0);
    EXPECT_EQ(Pair(run, PAIR_FRAME_MEMBER, 2, 3, 2, 1, 2), 5.0);
    EXPECT_EQ(Pair(run, PAIR_FRAME_MEMBER, 2, 3, 3, 1, 2), 6.0);
    // The damping was given for frame 2, so frame 1 keeps 0.
    EXPECT_EQ(Pair(run, PAIR_FRAME_MEMBER, 2, 1, 1, 1, 1), 0.0);
  }
  struct Bad {
    const char* name;
    std::vector<std::string> data;
    int errors;
  };
  // The *FlorHeig section in each case shows that the rest of the input still counts: its 7 must
  // be stored despite the matrix error. It comes first in the end-of-file case, because there the
  // unfinished matrix uses up the remaining lines.
  const Bad bad[] = {
      {"direction 3", {"*FrStMatr", "3,1,1", "*FlorHeig", "1,1,7"}, 1},
      {"frames beyond the count, rows passed over", {"*FrStMatr", "1,1,4", "1 2", "2 3", "*FlorHeig", "1,1,7"}, 1},
      {"frame 0", {"*FrStMatr", "1,0,2", "*FlorHeig", "1,1,7"}, 1},
      {"direction without frames", {"*FrStMatr", "2,1,1", "*FlorHeig", "1,1,7"}, 1},
      {"a bad first line", {"*FrStMatr", "1,x,1", "*FlorHeig", "1,1,7"}, 1},
      {"a bad value in the rows", {"*FrStMatr", "1,3,1", "4.0 x", "1.0 5.0", "*FlorHeig", "1,1,7"}, 1},
      {"end of file inside the rows", {"*FlorHeig", "1,1,7", "*FrStMatr", "1,1,1", "4.0 1.0"}, 1},
  };
  for (const Bad& b : bad) {
    RunFixture run;
    Read(run, model, b.data);
    EXPECT_EQ(run.state.report.errorCount, b.errors) << b.name;
    EXPECT_EQ(Pair(run, PAIR_FRAME_MEMBER, 1, 1, 1, 1, 1), 0.0) << b.name;
    EXPECT_EQ(RecordStoreGetShort(run.state.core, UNIT_MODEL_SHORT, TABLE_FLOR, 1, 1, 1, 1), 7) << b.name;
  }
}

}  // namespace
