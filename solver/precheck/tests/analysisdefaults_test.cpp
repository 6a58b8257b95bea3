/*
 * Tests how ApplyAnalysisDefaults fills the blank fields of a model in the record store, and what
 * it leaves alone. A test reads a small model, puts values straight into the store as if the input
 * had given them, runs the defaults once and compares the fields afterwards. The Defaults fixture
 * supplies a shared model and short accessors; the last test instead walks a table of definition
 * codes and builds its own model for each unit system. A numeric field counts as blank when it
 * holds 0, so given values have to be put before the defaults run.
 */
#include "precheck/analysisdefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"
#include "solvercore/recordstore.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

// clang-format off
const std::vector<std::string> kModel = {
    "*Disp", "1,1", "*Flor", "3", "*FlorElem", "4", "*Fram", "2,1", "*FramMaEl", "1,1,2,3,3", "*FramMaEl",
    "2,1,1,2,2", "*Sway", "2,0", "*Vert", "1", "*MuSS", "2", "*BaseMuSS", "1", "*FlorTors", "1,1,2", "*BaseTors", "1",
    "*Rest", "12", "*Panl", "1", "*Grop", "2", "*Case", "1,1,1", "*Case", "2,2,2", "*Wave", "1",
};
// clang-format on

struct Defaults : ::testing::Test {
  // Declared before c, which refers into it: members are initialised in this order.
  RunFixture run;
  CoreState& c = run.state.core;
  // Runs before each test of the fixture, so each starts from a freshly read model with nothing
  // left over from another.
  void SetUp() override {
    run.WriteInputLines(kModel);
    run.ReadModel();
  }
  // The trailing indices stay 1 where a kind does not need them. For frames, item is the
  // direction, 1 for X and 2 for Y, and sub1 the frame; for frame nodes and elements, sub2 is
  // their number within the frame.
  int16_t S(int kind, int field, int item, int sub1 = 1, int sub2 = 1) {
    return RecordStoreGetShort(c, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
  }
  double R(int kind, int field, int item, int sub1 = 1, int sub2 = 1) {
    return RecordStoreGetReal(c, UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
  }
  // The value stands last, so both sub-indices must be written out; they mean the same as in S.
  void SetS(int kind, int field, int item, int sub1, int sub2, int16_t v) {
    RecordStorePutShort(c, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2, v);
  }
  void SetR(int kind, int field, int item, int sub1, int sub2, double v) {
    RecordStorePutReal(c, UNIT_MODEL_REAL, kind, field, item, sub1, sub2, v);
  }
  // The returned text keeps its padding, so the expected strings must have their blanks too.
  std::string Label(int kind, int item, int sub1 = 1, int sub2 = 1) {
    return RecordStoreGetLabel(c, UNIT_LABELS, kind, 1, item, sub1, sub2);
  }
  std::string Name(int kind, int item, int sub1 = 1) {
    return RecordStoreGetName(c, UNIT_NAMES, kind, 1, item, sub1, 1);
  }
};

TEST(NumberedText, WindowsAndOverflow) {
  // clang-format off
  const struct {
    const char* text;
    // first and last are 1-based columns, both included. The number is set right-aligned into them
    // and the rest of the text stays: 3 in columns 3-4 of "TO   " gives "TO 3 ". When it has more
    // digits than there are columns, the window fills with asterisks, as for 100 in two columns.
    int first, last, number;
    const char* expected;
  } cases[] = {
      {"  FL ", 1, 2, 7, " 7FL "},   {"  FL ", 1, 2, 99, "99FL "},   {"  FL ", 1, 2, 100, "**FL "},
      {"FM   ", 3, 5, 999, "FM999"}, {"FM   ", 3, 5, 1000, "FM***"}, {"TO   ", 3, 4, 3, "TO 3 "},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(precheck::NumberedText(c.text, c.first, c.last, c.number), c.expected);
}

TEST_F(Defaults, LabelsNamesAndTheirTemplates) {
  // A single non-blank character is enough to keep the whole label; floor 2 would otherwise get "
  // 2FL ".
  RecordStorePutLabel(c, UNIT_LABELS, TABLE_FLOR, 1, 2, 1, 1, "  R  ");  // one character given
  precheck::ApplyAnalysisDefaults(run.state);
  EXPECT_EQ(Label(TABLE_FLOR, 1), " 1FL ");
  EXPECT_EQ(Label(TABLE_FLOR, 2), "  R  ");
  EXPECT_EQ(Label(TABLE_FLEL, 4), " 4   ");
  EXPECT_EQ(Label(TABLE_MUSS, 2), "FM  2");
  EXPECT_EQ(Label(TABLE_BMSS, 1), "BM  1");
  EXPECT_EQ(Label(TABLE_FLTO, 1, 1), "TO 1 ");
  EXPECT_EQ(Label(TABLE_FLTO, 1, 2), "TO 2 ");
  EXPECT_EQ(Label(TABLE_BATO, 1), "TO 1 ");
  EXPECT_EQ(Label(TABLE_SWAY, 1, 2), "SW 2 ");
  // The item picks the letter and sub1 the number: direction 1 is X, direction 2 is Y.
  EXPECT_EQ(Label(TABLE_FRAM, 1, 2), "X- 2 ");
  EXPECT_EQ(Label(TABLE_FRAM, 2, 1), "Y- 1 ");
  EXPECT_EQ(Label(TABLE_FREL, 1, 2, 3), " 3   ");
  EXPECT_EQ(Label(TABLE_VERT, 1), "VE 1 ");
  EXPECT_EQ(Label(TABLE_REST, 12), "RE12 ");
  // Names are padded to 60 characters: 17 of text and 43 blanks here, 19 and 41 for the cases
  // below.
  EXPECT_EQ(Name(TABLE_GROP, 2), "Response Group  2" + std::string(43, ' '));
  EXPECT_EQ(Name(TABLE_CASE, 2, 2), "Response Case  2- 2" + std::string(41, ' '));
  EXPECT_EQ(Name(TABLE_CASE, 1, 1), "Response Case  1- 1" + std::string(41, ' '));
}

TEST_F(Defaults, ModelWideFloorsAndFloorElements) {
  SetR(TABLE_BUILDING, 22, 1, 1, 1, 5.0);   // only the Y weight given
  SetR(TABLE_BUILDING, 61, 1, 1, 1, -0.0);  // a stored minus zero is unset
  // A given value between blank neighbours: the fields from 61 to 66 are filled one by one, and 64
  // must still be 90 afterwards.
  SetR(TABLE_BUILDING, 64, 1, 1, 1, 90.0);
  // Field 21 alone this time, the reverse of the building's case: 22 must take its value. Floor 1
  // gives neither and stays at 0.
  SetR(TABLE_FLOR, 21, 2, 1, 1, 3.0);
  SetS(TABLE_FLOR, 1, 3, 1, 1, 7);
  SetR(TABLE_PANL, 7, 1, 1, 1, 4.0);  // a panel given its Y weight alone
  c.options(91) = 3;                  // "*Duct"
  precheck::ApplyAnalysisDefaults(run.state);
  EXPECT_EQ(R(TABLE_PANL, 6, 1), 4.0);
  EXPECT_EQ(R(TABLE_PANL, 7, 1), 4.0);
  EXPECT_EQ(R(TABLE_BUILDING, 21, 1), 5.0);
  EXPECT_EQ(R(TABLE_BUILDING, 22, 1), 5.0);
  const double seismic[] = {2.5, 2.0, 0.5, 90.0, 6.0, 1.0};
  for (int f = 61; f <= 66; ++f) EXPECT_EQ(R(TABLE_BUILDING, f, 1), seismic[f - 61]) << f;
  for (int f = 51; f <= 53; ++f) EXPECT_EQ(R(TABLE_BUILDING, f, 1), 1.0);
  EXPECT_EQ(S(TABLE_FLOR, 1, 1), 1);
  EXPECT_EQ(S(TABLE_FLOR, 1, 3), 7);
  EXPECT_EQ(R(TABLE_FLOR, 22, 2), 3.0);
  EXPECT_EQ(R(TABLE_FLOR, 21, 1), 0.0);
  // Four elements over three floors: 0-1, 1-2, 2-3, then 3-3.
  const int lower[] = {0, 1, 2, 3}, upper[] = {1, 2, 3, 3};
  // Element e runs from floor e - 1 to floor e, both capped at the 3 floors: element 4 would be 3
  // to 4 and becomes 3 to 3.
  for (int e = 1; e <= 4; ++e) {
    EXPECT_EQ(S(TABLE_FLEL, 1, e), lower[e - 1]);
    EXPECT_EQ(S(TABLE_FLEL, 2, e), upper[e - 1]);
  }
  // Springs: the global ductility switch and the unit factors; the MSS takes its floor element.
  EXPECT_EQ(S(TABLE_MUSS, 4, 2), 3);
  // MSS 2 takes floor element 2 and with it that element's floors, 1 and 2.
  EXPECT_EQ(S(TABLE_MUSS, 41, 2), 2);
  EXPECT_EQ(S(TABLE_MUSS, 42, 2), 1);
  EXPECT_EQ(S(TABLE_MUSS, 43, 2), 2);
  EXPECT_EQ(S(TABLE_SWAY, 4, 1, 2), 3);
  EXPECT_EQ(R(TABLE_VERT, 10, 1), 1.0);
  EXPECT_EQ(R(TABLE_FLTO, 4, 1, 1), 1.0);
}

TEST_F(Defaults, FramesNodesAndElements) {
  // The 2 and 11 return below in fields 1 and 7 of X frame 1, which were left blank.
  c.options(22) = 2;
  c.options(31) = 11;
  c.options(91) = 1;
  // X frame 2: its own placement; node 2 of X frame 1 placed by the input.
  SetS(TABLE_FRAM, 2, 1, 2, 1, 1);
  SetS(TABLE_FRAM, 3, 1, 2, 1, 5);
  SetS(TABLE_FRMA, 2, 1, 1, 2, 1);
  SetS(TABLE_FRMA, 3, 1, 1, 2, 8);
  // Without a placement kind the frame counts as not placed, so the angle does not protect it: the
  // first node's 0 replaces it.
  SetR(TABLE_FRAM, 1, 1, 1, 1, 45.0);  // frame 1 gave an angle but no placement kind
  SetS(TABLE_FRMA, 1, 2, 1, 1, 3);     // Y frame node 1 on floor 3
  precheck::ApplyAnalysisDefaults(run.state);
  EXPECT_EQ(S(TABLE_FRAM, 1, 1, 1), 2);
  EXPECT_EQ(S(TABLE_FRAM, 7, 1, 1), 11);
  // Node 1 of X frame 1 placed by default, node 2 as given.
  EXPECT_EQ(S(TABLE_FRMA, 2, 1, 1, 1), 2);
  EXPECT_EQ(S(TABLE_FRMA, 3, 1, 1, 1), 1);
  EXPECT_EQ(S(TABLE_FRMA, 4, 1, 1, 1), 1);
  EXPECT_EQ(S(TABLE_FRMA, 3, 1, 1, 2), 8);
  EXPECT_EQ(S(TABLE_FRMA, 4, 2, 1, 1), 1);
  EXPECT_EQ(S(TABLE_FRMA, 3, 2, 1, 1), 1);
  // Frame 1 takes all of its first node's placement, even over its own angle; frame 2 keeps its own.
  EXPECT_EQ(S(TABLE_FRAM, 2, 1, 1), 2);
  EXPECT_EQ(S(TABLE_FRAM, 4, 1, 1), 1);
  EXPECT_EQ(R(TABLE_FRAM, 1, 1, 1), 0.0);
  EXPECT_EQ(S(TABLE_FRAM, 2, 1, 2), 1);
  EXPECT_EQ(S(TABLE_FRAM, 3, 1, 2), 5);
  // Elements: nodes found by floor (node m on floor m); the base of element 1 is on no node.
  EXPECT_EQ(S(TABLE_FREL, 41, 1, 1, 2), 2);
  // 0 stands for no node: element 1 starts at floor 0, where none lies. Element 2 runs from floor
  // 1 to 2 and so finds nodes 1 and 2.
  EXPECT_EQ(S(TABLE_FREL, 42, 1, 1, 1), 0);
  EXPECT_EQ(S(TABLE_FREL, 43, 1, 1, 1), 1);
  EXPECT_EQ(S(TABLE_FREL, 42, 1, 1, 2), 1);
  EXPECT_EQ(S(TABLE_FREL, 43, 1, 1, 2), 2);
  EXPECT_EQ(S(TABLE_FREL, 45, 1, 1, 1), 1);
  EXPECT_EQ(S(TABLE_FREL, 54, 1, 1, 1), 1);
  EXPECT_EQ(R(TABLE_FREL, 105, 1, 1, 3), 1.0);
  // The Y frame's node 1 lies on floor 3, so element 2 (floors 1-2) finds no node for floor 1.
  EXPECT_EQ(S(TABLE_FREL, 42, 2, 1, 2), 0);
  // Node 2 still lies on floor 2, so the upper end is found although the lower one is not.
  EXPECT_EQ(S(TABLE_FREL, 43, 2, 1, 2), 2);
}

TEST_F(Defaults, RestoringForceDefinitionsByCode) {
  // Definitions 1-12 with their codes and what the input gave.
  const int16_t codes[] = {31, 31, 140, 140, 1101, 130, 130, 10051, 117, 82, 999, 217};
  for (int i = 1; i <= 12; ++i) SetS(TABLE_REST, 1, i, 1, 1, codes[i - 1]);
  // R6 follows R5: the given 0.05 must show up in R6 too, while definition 1 ends with the default
  // 0.02 in both.
  SetR(TABLE_REST, 5, 2, 1, 1, 0.05);
  // Since 0 means blank and turns into 2, -1 is how a definition asks for a real 0.
  SetS(TABLE_REST, 5, 4, 1, 1, -1);
  SetR(TABLE_REST, 1, 6, 1, 1, 2.0);
  SetR(TABLE_REST, 2, 6, 1, 1, 3.0);
  SetR(TABLE_REST, 4, 6, 1, 1, 4.0);
  SetR(TABLE_REST, 2, 7, 1, 1, 3.0);  // R1 left 0: R6 has no value
  SetS(TABLE_REST, 2, 8, 1, 1, 1560);
  // S3 selects the default of R6 for this code: 6 gives 10.
  SetS(TABLE_REST, 3, 9, 1, 1, 6);
  c.options(96) = 1;
  precheck::ApplyAnalysisDefaults(run.state);
  EXPECT_EQ(R(TABLE_REST, 5, 1), 0.02);
  EXPECT_EQ(R(TABLE_REST, 6, 1), 0.02);
  EXPECT_EQ(R(TABLE_REST, 6, 2), 0.05);
  EXPECT_EQ(S(TABLE_REST, 5, 3), 2);
  EXPECT_EQ(S(TABLE_REST, 5, 4), 0);
  EXPECT_EQ(R(TABLE_REST, 6, 3), 112.0);
  EXPECT_EQ(R(TABLE_REST, 1, 5), 4.078864851911713);  // "*Unit" 1
  EXPECT_EQ(R(TABLE_REST, 2, 5), 20.394324259558566);
  EXPECT_EQ(R(TABLE_REST, 5, 5), 0.75);
  // 4 x 3 / 2 / 1000 = 0.006. Compared within 4 units in the last place, because a computed value
  // depends on the order of rounding.
  EXPECT_DOUBLE_EQ(R(TABLE_REST, 6, 6), 4.0 * 3.0 / 2.0 / 1000.0);
  EXPECT_EQ(R(TABLE_REST, 6, 7), 0.0);
  // The failed R6 does not keep other blank fields of the definition from getting their defaults.
  EXPECT_EQ(R(TABLE_REST, 13, 7), 0.05);
  EXPECT_EQ(S(TABLE_REST, 3, 8), 2);
  EXPECT_EQ(R(TABLE_REST, 6, 9), 10.0);
  EXPECT_EQ(S(TABLE_REST, 2, 10), 2);
  EXPECT_EQ(R(TABLE_REST, 9, 10), 0.0);  // not for 82
  EXPECT_EQ(R(TABLE_REST, 10, 10), 0.8);
  // 999 gets no defaults, so its reals stay blank.
  for (int f = 1; f <= 20; ++f) EXPECT_EQ(R(TABLE_REST, f, 11), 0.0) << f;
  EXPECT_EQ(R(TABLE_REST, 6, 12), 0.0);  // S3 neither 4 nor 6
  EXPECT_EQ(S(TABLE_REST, 5, 12), 3);
  EXPECT_EQ(R(TABLE_REST, 10, 12), 120.0);
  // The division by a zero R1 is reported, not stored.
  std::vector<std::string> lines = run.ReportLines();
  // ASSERT, not EXPECT: with an empty report, lines[0] would read outside the vector.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Value not finite (kind 16, item 7-1-1, field 6)");
  EXPECT_EQ(run.state.report.errorCount, 1);
}

TEST(DefaultsFrames, FrameWithoutNodesKeepsItsFields) {
  RunFixture run;
  run.WriteInputLines({"*Disp", "1", "*Flor", "2", "*FlorElem", "2", "*Fram", "1"});
  run.ReadModel();
  // The store still holds a node 1 placement; a frame counted without nodes must not take it.
  RecordStorePutShort(run.state.core, UNIT_MODEL_SHORT, TABLE_FRMA, 2, 1, 1, 1, 2);
  // Forced to 0 here, while node 1's placement kind 2 stays in the store. A frame that looked at
  // the store alone, without its count, would end with 2 instead of 0.
  run.state.counts.FrameSizeTable(1, 1, 1) = 0;
  precheck::ApplyAnalysisDefaults(run.state);
  EXPECT_EQ(RecordStoreGetShort(run.state.core, UNIT_MODEL_SHORT, TABLE_FRAM, 2, 1, 1, 1), 0);
  EXPECT_EQ(run.state.report.errorCount, 0);
}

}  // namespace

// Every restoring-force code with defaults, each definition blank but for its code and what a row
// gives, in data of both unit systems: every one of its ten integers and twenty reals ends as the
// row says, the others stay 0. The defaults come from the table of the codes' parameters that the
// grids and the line layouts share, so a default moved there changes the analysis without a word.
struct DefinitionCase {
  // Goes into integer field 1, which is why the checks below start at integer 2.
  int16_t code;
  // Pairs of field number and value. What is given here must be repeated in shorts, because the
  // test expects 0 in a field that shorts does not name; the 117 row giving {3, 4} lists it in
  // both.
  std::vector<std::pair<int, int16_t>> givenShorts;
  std::vector<std::pair<int, double>> givenReals;
  std::vector<std::pair<int, int16_t>> shorts;  // every integer 2-10 that is not 0 afterwards
  struct Real {
    int field;
    // Expected with the unit switch at 0 and at 1. Values that depend on the units differ by the
    // factor 9.80665: 40 / 9.80665 = 4.0789 for R1 of 1101. The others are written twice.
    double unit0, unit1;
  };
  std::vector<Real> reals;  // every real 1-20 that is not 0 afterwards
};

// clang-format off
const DefinitionCase kDefinitionCases[] = {
    // Codes without defaults keep a blank definition.
    {10, {}, {}, {}, {}}, {20, {}, {}, {}, {}}, {30, {}, {}, {}, {}}, {92, {}, {}, {}, {}},
    {97, {}, {}, {}, {}}, {98, {}, {}, {}, {}}, {1000, {}, {}, {}, {}}, {1100, {}, {}, {}, {}},
    {1030, {}, {}, {}, {}}, {4000, {}, {}, {}, {}},
    {11, {}, {}, {}, {{7, 1.0, 1.0}}},
    {31, {}, {}, {}, {{5, 0.02, 0.02}, {6, 0.02, 0.02}, {7, 1.0, 1.0}}},
    {31, {}, {{5, 0.05}}, {}, {{5, 0.05, 0.05}, {6, 0.05, 0.05}, {7, 1.0, 1.0}}},
    {80, {}, {}, {{2, 2}}, {{9, 0.4, 0.4}, {10, 0.8, 0.8}, {11, 1.0, 1.0}, {12, 0.7, 0.7}}},
    {81, {}, {}, {{2, 2}}, {{9, 0.4, 0.4}, {10, 0.8, 0.8}, {11, 1.0, 1.0}, {12, 0.7, 0.7}}},
    {82, {}, {}, {{2, 2}}, {{10, 0.8, 0.8}, {11, 1.0, 1.0}, {12, 0.7, 0.7}}},
    {90, {}, {}, {{4, 1}, {7, 1}}, {{6, 1.0, 1.0}, {7, 1.0, 1.0}, {10, 1.0, 1.0}}},
    {91, {}, {}, {{2, 1}, {4, 1}}, {{6, 1.0, 1.0}, {9, 1.0, 1.0}}},
    {93, {}, {}, {}, {{2, 1.96, 1.96}}},
    {95, {}, {}, {}, {{6, 1.0, 1.0}, {8, 1.0, 1.0}}},
    {96, {}, {}, {}, {{4, 0.013333333333333334, 0.013333333333333334}, {8, 1.0, 1.0}}},
    {100, {}, {}, {{4, 1}, {5, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}, {5, 1.0, 1.0}}},
    {101, {}, {{4, 2.5}}, {{4, 1}, {5, 1}}, {{3, 1.0, 1.0}, {4, 2.5, 2.5}, {5, 2.5, 2.5}}},
    {102, {}, {}, {{4, 1}, {5, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}, {5, 1.0, 1.0}}},
    {103, {}, {}, {{4, 1}, {5, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}, {5, 1.0, 1.0}}},
    {200, {}, {}, {{4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 10.0, 10.0}}},
    {201, {}, {}, {{4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 10.0, 10.0}}},
    {202, {}, {}, {{4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 10.0, 10.0}}},
    {203, {}, {}, {{4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 10.0, 10.0}}},
    {300, {}, {}, {{4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}, {5, 1.0, 1.0}}},
    {301, {}, {}, {{4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}, {5, 1.0, 1.0}}},
    {110, {}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}}},
    {111, {}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}}},
    {112, {}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}}},
    {113, {}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}}},
    {150, {}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 10.0, 10.0}}},
    {210, {}, {}, {{4, 1}, {5, 2}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}, {8, 10.0, 10.0}}},
    {211, {}, {}, {{4, 1}, {5, 2}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}, {8, 10.0, 10.0}}},
    {212, {}, {}, {{4, 1}, {5, 2}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}, {8, 10.0, 10.0}}},
    {213, {}, {}, {{4, 1}, {5, 2}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}, {8, 10.0, 10.0}}},
    {117, {}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {7, 0.1, 0.1}}},
    {117, {{3, 4}}, {}, {{3, 4}, {4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}}},
    {117, {{3, 6}}, {}, {{3, 6}, {4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 10.0, 10.0}, {7, 0.1, 0.1}}},
    {217, {}, {}, {{4, 1}, {5, 3}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {7, 0.1, 0.1}, {8, 10.0, 10.0}, {10, 120.0, 120.0}}},
    {217, {{3, 4}}, {}, {{3, 4}, {4, 1}, {5, 3}},
     {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 13.0, 13.0}, {7, 0.1, 0.1}, {8, 10.0, 10.0}, {10, 120.0, 120.0}}},
    {120, {}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 1.0, 1.0}, {7, 15.0, 15.0}}},
    {121, {}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 1.0, 1.0}, {7, 15.0, 15.0}}},
    {122, {}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 1.0, 1.0}, {7, 15.0, 15.0}}},
    // R6 from R4 x R2 / R1 / 1000: 8 x 3 / 2 / 1000.
    {130, {}, {{1, 2.0}, {2, 3.0}, {4, 8.0}}, {{4, 1}},
     {{1, 2.0, 2.0}, {2, 3.0, 3.0}, {4, 8.0, 8.0}, {6, 0.012, 0.012}, {8, 1.0, 1.0}, {9, 1.0, 1.0}, {10, 20.0, 20.0},
      {11, 3.0, 3.0}, {12, 0.7, 0.7}, {13, 0.05, 0.05}}},
    {131, {}, {{1, 4.0}, {2, 5.0}, {4, 6.0}}, {{4, 1}},
     {{1, 4.0, 4.0}, {2, 5.0, 5.0}, {4, 6.0, 6.0}, {6, 0.0075, 0.0075}, {8, 1.0, 1.0}, {9, 1.0, 1.0},
      {10, 20.0, 20.0}, {11, 3.0, 3.0}, {12, 0.7, 0.7}, {13, 0.05, 0.05}}},
    {140, {}, {}, {{4, 1}, {5, 2}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 112.0, 112.0}, {7, 0.1, 0.1}}},
    {141, {{5, -1}}, {}, {{4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 112.0, 112.0}, {7, 0.1, 0.1}}},
    {142, {{5, 3}}, {}, {{4, 1}, {5, 3}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 112.0, 112.0}, {7, 0.1, 0.1}}},
    {143, {}, {}, {{4, 1}, {5, 2}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {6, 112.0, 112.0}, {7, 0.1, 0.1}}},
    {151, {}, {}, {{4, 1}}, {{5, 1.0, 1.0}, {6, 1.0, 1.0}}},
    {151, {{3, 4}}, {}, {{3, 4}, {4, 1}}, {{5, 1.0, 1.0}, {6, 1.0, 1.0}, {7, 10.0, 10.0}}},
    {1010, {}, {}, {{3, 1}}, {}}, {1020, {}, {}, {{3, 1}}, {}}, {1110, {}, {}, {{3, 1}}, {}},
    {1120, {}, {}, {{3, 1}}, {}},
    {1021, {}, {}, {{2, 1}, {4, 1}}, {{5, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {1022, {}, {}, {{3, 1}}, {{3, 0.3, 0.3}, {4, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {1031, {}, {}, {{2, 111}, {6, 1}}, {{6, 1.0, 1.0}, {8, 1.0, 1.0}}},
    // Its angle (real 6) stays 0 when left blank: the device lies along its element.
    {1032, {}, {}, {{2, 1}, {3, 2}, {5, 1}}, {{8, 1.0, 1.0}}},
    {1032, {}, {{6, 30.0}}, {{2, 1}, {3, 2}, {5, 1}}, {{6, 30.0, 30.0}, {8, 1.0, 1.0}}},
    {1101, {}, {}, {{2, 1}},
     {{1, 40.0, 4.078864851911713}, {2, 200.0, 20.394324259558566}, {3, 0.1, 0.1}, {4, 2.0, 2.0}, {5, 0.75, 0.75}}},
    {1102, {}, {}, {{2, 1}},
     {{1, 40.0, 4.078864851911713}, {2, 4.0, 0.4078864851911713}, {3, 200.0, 20.394324259558566}, {4, 2.0, 2.0},
      {5, 0.75, 0.75}}},
    {2000, {}, {}, {{2, 1}}, {}},
    {2001, {}, {}, {{4, 1}}, {{6, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {2002, {}, {}, {{4, 1}}, {{6, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {3011, {}, {}, {{2, 3}, {3, 1}, {5, 1}}, {{1, 3200.0, 3200.0}, {2, 1.6, 1.6}, {4, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {3012, {}, {}, {{2, 1}, {4, 1}}, {{4, 1.0, 1.0}, {5, 1.0, 1.0}, {8, 1.0, 1.0}}},
    {3013, {}, {}, {{2, 1}, {4, 1}, {5, 1}, {6, 1}, {8, 1}}, {{4, 1.0, 1.0}, {8, 1.0, 1.0}}},
    {4005, {}, {}, {{3, 1}},
     {{3, 0.047, 0.047}, {5, 1.0, 1.0}, {6, 1.0, 1.0}, {7, 1.0, 1.0}, {8, 0.5, 0.5}, {9, 0.1, 0.1}, {10, 40.0, 40.0}}},
    {5001, {}, {}, {{5, 1}}, {{8, 1.0, 1.0}, {9, 1.0, 1.0}, {10, 1.0, 1.0}, {11, 1.0, 1.0}, {13, 1.0, 1.0}}},
    {5002, {}, {}, {{2, 1}, {7, 1}}, {{7, 1.0, 1.0}, {8, 1.0, 1.0}, {10, 1.0, 1.0}}},
    {5003, {}, {}, {{2, 1}, {3, 1}, {4, 1}}, {{16, 1.0, 1.0}}},
    {10051, {{2, 82}}, {}, {{2, 82}, {3, 1}, {4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}}},
    {10051, {{2, 1560}}, {}, {{2, 1560}, {3, 2}, {4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}}},
    {10051, {{2, 3120}}, {}, {{2, 3120}, {3, 4}, {4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}}},
    {10051, {{2, 7}}, {}, {{2, 7}, {3, 7}, {4, 1}}, {{3, 1.0, 1.0}, {4, 1.0, 1.0}}},
    {10911, {}, {}, {{4, 1}}, {{1, 1.0, 1.0}, {4, 1.0, 1.0}}},
    {11011, {}, {}, {{6, 1}}, {{5, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {11012, {}, {}, {{6, 1}}, {{5, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {11021, {}, {}, {{5, 1}}, {{4, 1.0, 1.0}, {6, 1.0, 1.0}}},
    {11101, {}, {}, {{4, 1}}, {{1, 1.0, 1.0}, {2, 1.0, 1.0}, {3, 1.0, 1.0}, {4, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {11103, {}, {}, {{4, 1}}, {{1, 1.0, 1.0}, {2, 1.0, 1.0}, {3, 1.0, 1.0}, {4, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {11105, {}, {}, {{4, 1}}, {{1, 1.0, 1.0}, {2, 1.0, 1.0}, {3, 1.0, 1.0}, {4, 1.0, 1.0}, {7, 1.0, 1.0}}},
    {11121, {}, {}, {{4, 1}}, {{2, 1.0, 1.0}, {4, 1.0, 1.0}}},
    {13001, {}, {}, {{4, 1}}, {{3, 1.0, 1.0}, {5, 1.0, 1.0}}},
};
// clang-format on

TEST(DefinitionDefaults, EveryCodeInBothUnitSystems) {
  // One definition per row, not per code, so a code can have several rows, such as 31 blank and 31
  // with R5 given.
  const int count = static_cast<int>(std::size(kDefinitionCases));
  for (int unit : {0, 1}) {
    // A new run for each unit system: the first pass fills the blanks, and a second one over the
    // same store would take those values for given ones.
    RunFixture run;
    run.WriteInputLines({"*Disp", "1,1", "*Flor", "1", "*Rest", std::to_string(count)});
    run.ReadModel();
    CoreState& c = run.state.core;
    for (int i = 1; i <= count; ++i) {
      const DefinitionCase& d = kDefinitionCases[i - 1];
      RecordStorePutShort(c, UNIT_MODEL_SHORT, TABLE_REST, 1, i, 1, 1, d.code);
      for (auto [f, v] : d.givenShorts) RecordStorePutShort(c, UNIT_MODEL_SHORT, TABLE_REST, f, i, 1, 1, v);
      for (auto [f, v] : d.givenReals) RecordStorePutReal(c, UNIT_MODEL_REAL, TABLE_REST, f, i, 1, 1, v);
    }
    c.options(OPTION_UNIT_SWITCH) = static_cast<int16_t>(unit);
    precheck::ApplyAnalysisDefaults(run.state);
    for (int i = 1; i <= count; ++i) {
      const DefinitionCase& d = kDefinitionCases[i - 1];
      for (int f = 2; f <= 10; ++f) {
        // Starts at 0 so that an unlisted field is checked as well. For 10051 with S2 1560 the
        // loop expects 1560, 2 and 1 in integers 2 to 4 and 0 in 5 to 10; an extra default fails
        // too.
        int16_t want = 0;
        for (auto [field, v] : d.shorts)
          if (field == f) want = v;
        // EXPECT goes on after a mismatch, so one run lists the other wrong fields too. The
        // message carries the definition number because a code can occur in several rows.
        EXPECT_EQ(RecordStoreGetShort(c, UNIT_MODEL_SHORT, TABLE_REST, f, i, 1, 1), want)
            << "code " << d.code << " (definition " << i << "), integer " << f << ", *Unit " << unit;
      }
      for (int f = 1; f <= 20; ++f) {
        // For R1 of 1101 this becomes 40 when unit is 0 and 4.0789 when it is 1; for 1032 with a
        // blank angle, R6 is not listed and must stay 0.
        double want = 0.0;
        for (const DefinitionCase::Real& r : d.reals)
          if (r.field == f) want = unit == 0 ? r.unit0 : r.unit1;
        // Tolerates rounding in computed values, such as 8 x 3 / 2 / 1000 against 0.012 for R6 of
        // 130.
        EXPECT_DOUBLE_EQ(RecordStoreGetReal(c, UNIT_MODEL_REAL, TABLE_REST, f, i, 1, 1), want)
            << "code " << d.code << " (definition " << i << "), real " << f << ", *Unit " << unit;
      }
    }
    // The rows for 130 and 131 give a non-zero R1; a blank one would divide by 0 and count as an
    // error, as with definition 7 in the test by code above.
    EXPECT_EQ(run.state.report.errorCount, 0) << "*Unit " << unit;
  }
}
