/*
 * Checks the pass that reads model data, from the keyword table down to single fields in the
 * record stores. Read writes a model followed by the test's data lines and runs all passes; the
 * tests then look at the stored 16-bit values, reals, labels and names, and at the report. One
 * test is driven by the section table itself, so a section added there is covered without new
 * code. The others pin what the table does not show: item ranges, limits per floor, and what is
 * refused or passed over silently.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "precheck/datapass.h"
#include "precheck/passes.h"
#include "precheck/sections.h"
#include "solvercore/recordstore.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

// A model with at least two items of every kind the model sections address.
// clang-format off
const std::vector<std::string> kModel = {
    "*Disp", "1,1", "*Flor", "3", "*FlorElem", "3", "*Fram", "2,2", "*FramMaEl", "1,1,2,3,3", "*FramMaEl", "2,1,2,3,3",
    "*Sway", "2,2", "*Rock", "2,2", "*Vert", "2", "*MuSS", "2", "*BaseMuSS", "2", "*FlorTors", "1,3,2",
    "*BaseTors", "2", "*Rest", "3", "*Panl", "2", "*Grid", "2,2,2", "*FlorPont", "1,3,2", "*Grop", "2",
    "*Case", "1,2,2", "*Wave", "2",
};
// clang-format on

// Runs the passes over the model followed by the data lines.
void Read(RunFixture& run, const std::vector<std::string>& data, std::vector<std::string> model = kModel) {
  // The data must follow the model, since its item ranges are limited by the sizes given there.
  // The model is taken by value, so a test can extend or replace it without changing kModel for
  // the others.
  model.insert(model.end(), data.begin(), data.end());
  run.WriteInputLines(model);
  run.ReadModel();
}

int16_t Short(RunFixture& run, int kind, int field, int item, int sub1 = 1, int sub2 = 1) {
  return RecordStoreGetShort(run.state.core, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
}
double Real(RunFixture& run, int kind, int field, int item, int sub1 = 1, int sub2 = 1) {
  return RecordStoreGetReal(run.state.core, UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
}
std::string Label(RunFixture& run, int kind, int item, int sub1 = 1, int sub2 = 1) {
  return RecordStoreGetLabel(run.state.core, UNIT_LABELS, kind, 1, item, sub1, sub2);
}

// Returns an empty string for a code that has no keyword.
std::string KeywordOf(int16_t code) {
  for (const precheck::Keyword& k : precheck::DataKeywords()) {
    if (k.code == code) return k.text;
  }
  return "";
}

TEST(DataKeywords, TableIsCompleteAndUnique) {
  auto keywords = precheck::DataKeywords();
  // The two sizes, 190 keywords and 151 sections, are pinned so that a lost row fails even when
  // the remaining rows agree with each other. Both change when a keyword is added.
  EXPECT_EQ(keywords.size(), 190u);
  std::set<int> codes;
  std::set<std::string> texts;
  for (const precheck::Keyword& k : keywords) {
    EXPECT_TRUE(codes.insert(k.code).second) << "code " << k.code;
    EXPECT_TRUE(texts.insert(k.text).second) << k.text;
    EXPECT_GE(k.code, 101);
    EXPECT_LE(k.code, 606);
    // Ten characters is the width of the keyword column in the report, as in "(*FlorHeig )".
    EXPECT_LE(std::string(k.text).size(), 10u) << k.text;
    // Every model code has its section and nothing else has one.
    EXPECT_EQ(precheck::FindModelSection(k.code) != nullptr, k.code <= 500) << k.text;
  }
  EXPECT_EQ(precheck::ModelSections().size(), 151u);
  // No section of another pass is read again here.
  for (auto other : {precheck::SizeKeywords(), precheck::StepKeywords(), precheck::ConditionKeywords()}) {
    // A result of 0 means no match. A keyword found in two tables would have its lines read by two
    // passes.
    for (const precheck::Keyword& k : other) EXPECT_EQ(precheck::MatchKeyword(k.text, keywords), 0) << k.text;
  }
}

TEST(DataKeywords, HeaderMatching) {
  // A keyword ends at a blank, so text behind it is ignored, but a longer word such as
  // "*FrElStifx" does not match the shorter "*FrElStif".
  auto keywords = precheck::DataKeywords();
  EXPECT_EQ(precheck::MatchKeyword("*Disp", keywords), 0);
  EXPECT_EQ(precheck::MatchKeyword("*FrElEnlr1 trailing text", keywords), 281);
  EXPECT_EQ(precheck::MatchKeyword("*FrElStifx", keywords), 0);
  EXPECT_EQ(precheck::MatchKeyword("*FrElVkFa", keywords), 581);
  EXPECT_EQ(precheck::MatchKeyword("*BaseDamp7", keywords), 491);
}

// Every value section, read with keys that select the first item: each column reaches its own
// field of that item, and the next item keeps its zeros.
TEST(ModelSections, EveryValueSectionStoresItsColumns) {
  for (const precheck::ModelSection& s : precheck::ModelSections()) {
    if (s.form != precheck::SectionForm::kValues) continue;
    SCOPED_TRACE(KeywordOf(s.code));
    // Builds the data line from the section's own table: a 1 for every key, then one value per
    // column. A section with two keys and the columns 'I' and real gets "1,1,2,3.5,".
    std::string line;
    int keys = precheck::KeyFieldCount(s.kind);
    // Direction (or axis) 1, then ranges 1 to 1.
    for (int k = 0; k < keys; ++k) line += "1,";
    std::vector<double> expected;
    for (size_t i = 0; i < s.columns.size(); ++i) {
      // Values start at 2 and rise with the column, so a column stored in its neighbour's field
      // shows up, and no value can be taken for a key. The exceptions below bring them back into
      // range: for code 153 the third column would be 4, but the frame has three levels.
      int v = static_cast<int>(i) + 2;
      // Floor elements of frame elements and multi-shear springs must exist, a frame element's
      // levels lie in its frame (of three levels), a frame rule runs on a skeleton of type 1 or 2.
      if ((s.code == 153 || s.code == 154) && i == 0) v = 2;
      if (s.code == 153 && i == 2) v = 3;
      if (s.code == 241 && i == 1) v = 1;
      line += s.columns[i].type == 'I' ? std::to_string(v) + "," : std::to_string(v) + ".5,";
      expected.push_back(s.columns[i].type == 'I' ? v : v + 0.5);
    }
    RunFixture run;
    // The line "*X" and the empty line after it belong to no section. They must neither count an
    // error nor disturb the section that follows.
    Read(run, {"*" + std::string("X"), "", KeywordOf(s.code), line});
    EXPECT_EQ(run.state.report.errorCount, 0);
    int kind = s.kind;
    // Two keys are the bounds of a single range, so the items lie directly in the table. With more
    // keys a direction or a floor comes first.
    bool flat = precheck::KeyFieldCount(kind) == 2;
    for (size_t i = 0; i < s.columns.size(); ++i) {
      const precheck::ValueColumn& c = s.columns[i];
      if (c.type == 'I') {
        EXPECT_EQ(Short(run, kind, c.field, 1), expected[i]) << "field " << c.field;
      } else {
        EXPECT_EQ(Real(run, kind, c.field, 1), expected[i]) << "field " << c.field;
      }
      // The building has one item, so there is no neighbour to look at.
      if (kind == TABLE_BUILDING) continue;
      // The neighbour: the next item of a flat range, else the next inner item.
      int item = flat ? 2 : 1, sub1 = flat ? 1 : 2, sub2 = 1;
      // Frame kinds count direction, frame and element, so the next inner item is the second
      // element of the same frame and not the second frame.
      if (kind == TABLE_FRMA || kind == TABLE_FREL) sub1 = 1, sub2 = 2;
      if (c.type == 'I') {
        EXPECT_EQ(Short(run, kind, c.field, item, sub1, sub2), 0) << "neighbour, field " << c.field;
      } else {
        EXPECT_EQ(Real(run, kind, c.field, item, sub1, sub2), 0.0) << "neighbour, field " << c.field;
      }
    }
  }
}

TEST(ModelSections, FieldsOfSectionsWithTheirOwnLayout) {
  RunFixture run;
  // clang-format off
  Read(run, {
                "*FrMaCord", "1,1,1,1,1, 2,1.5,3,4,2.5,3.5,5,6,4.5,5.5",
                "*BaseDamp6", "1,2,3,4,5,6,7,8,9,10",
                "*FrElDamp4", "1,1,1,1,1,0.02,0.03",
                "*FrElStif", "1,1,1,1,1,1,2,3,4",
                "*FrESDisp", "1,1,1,1,1,7,8,9,10",
                "*MuSSInDi", "1,1,0.1,0.2",
                "*VertInDi", "1,1,0.3",
                "*SwayRest", "1,1,1,2",
                "*FrElYild", "2,1,1,1,1,1,2,,4",
                "*FlorHeig", "2,2,35,3.5",
                "*BaMoCord", "1,2,0.1,0.2,3,4,0.3,0.4",
            });
  // clang-format on
  EXPECT_EQ(run.state.report.errorCount, 0);
  // On the "*FrMaCord" line integers and reals alternate, but they go to separate stores and each
  // store is filled in its own order: integers 2 to 6 into fields 2 to 6, reals 1.5 to 5.5 into
  // fields 1 to 5.
  for (int f = 2; f <= 6; ++f) EXPECT_EQ(Short(run, TABLE_FRMA, f, 1), f);
  const double frma[] = {1.5, 2.5, 3.5, 4.5, 5.5};
  for (int f = 1; f <= 5; ++f) EXPECT_EQ(Real(run, TABLE_FRMA, f, 1), frma[f - 1]);
  // The ten values of "*BaseDamp6" are split over two blocks of fields: 1 to 5 go to 38 to 42, and
  // 6 to 10 go to 56 to 60.
  for (int f = 38; f <= 42; ++f) EXPECT_EQ(Real(run, TABLE_BUILDING, f, 1), f - 37);
  for (int f = 56; f <= 60; ++f) EXPECT_EQ(Real(run, TABLE_BUILDING, f, 1), f - 50);
  EXPECT_EQ(Real(run, TABLE_FREL, 31, 1), 0.02);
  // The second value skips a field: 0.02 goes to 31 and 0.03 to 33. In the same way the fourth
  // stiffness goes to 65 and field 4 stays 0.
  EXPECT_EQ(Real(run, TABLE_FREL, 32, 1), 0.0);
  EXPECT_EQ(Real(run, TABLE_FREL, 33, 1), 0.03);
  EXPECT_EQ(Real(run, TABLE_FREL, 3, 1), 3.0);
  EXPECT_EQ(Real(run, TABLE_FREL, 4, 1), 0.0);
  EXPECT_EQ(Real(run, TABLE_FREL, 65, 1), 4.0);
  for (int f = 121; f <= 124; ++f) EXPECT_EQ(Real(run, TABLE_FREL, f, 1), f - 114);
  EXPECT_EQ(Real(run, TABLE_FREL, 11, 1), 0.0);
  EXPECT_EQ(Real(run, TABLE_MUSS, 71, 1), 0.1);
  EXPECT_EQ(Real(run, TABLE_MUSS, 72, 1), 0.2);
  EXPECT_EQ(Real(run, TABLE_VERT, 36, 1), 0.3);
  EXPECT_EQ(Short(run, TABLE_SWAY, 1, 1), 2);
  EXPECT_EQ(Real(run, TABLE_SWAY, 20, 1), 0.0);
  EXPECT_EQ(Real(run, TABLE_FREL, 6, 2), 1.0);  // direction 2
  EXPECT_EQ(Real(run, TABLE_FREL, 7, 2), 2.0);
  // The blank third value of "1,2,,4" is stored as 0 in field 8 and holds its place, so the 4
  // still reaches field 9.
  EXPECT_EQ(Real(run, TABLE_FREL, 8, 2), 0.0);
  EXPECT_EQ(Real(run, TABLE_FREL, 9, 2), 4.0);
  // The integer 35 and the real 3.5 share field number 1 because they lie in different stores.
  EXPECT_EQ(Short(run, TABLE_FLOR, 1, 2), 35);
  EXPECT_EQ(Real(run, TABLE_FLOR, 1, 2), 3.5);
  EXPECT_EQ(Short(run, TABLE_FLOR, 1, 1), 0);
  for (int f = 103; f <= 106; ++f) EXPECT_EQ(Short(run, TABLE_BUILDING, f, 1), f == 103 ? 1 : (f == 104 ? 2 : f - 102));
  EXPECT_EQ(Real(run, TABLE_BUILDING, 3, 1), 0.1);
  EXPECT_EQ(Real(run, TABLE_BUILDING, 6, 1), 0.4);
}

TEST(ModelSections, ItemRanges) {
  struct Case {
    const char* name;
    std::vector<std::string> data;
    std::vector<int> floors;  // floors named "RF"
  };
  // The bounds may come in either order and a blank one acts as 0: "2,," runs from 0 to 2 and
  // selects floors 1 and 2, while ",," runs from 0 to 0 and selects none. What lies outside the
  // existing floors is cut off without an error, so "2,99" ends at floor 3.
  const Case cases[] = {
      {"range in reverse", {"*FlorName", "3,1,RF"}, {1, 2, 3}},
      {"blank upper bound reaches down to 1", {"*FlorName", "2,,RF"}, {1, 2}},
      {"two blanks select nothing", {"*FlorName", ",,RF"}, {}},
      {"a range past the count stops at the last", {"*FlorName", "2,99,RF"}, {2, 3}},
      {"negative bounds", {"*FlorName", "-5,1,RF"}, {1}},
  };
  for (const Case& c : cases) {
    RunFixture run;
    Read(run, c.data);
    EXPECT_EQ(run.state.report.errorCount, 0) << c.name;
    for (int f = 1; f <= 3; ++f) {
      bool named = std::find(c.floors.begin(), c.floors.end(), f) != c.floors.end();
      // Labels are five characters wide. An item that was never named holds five blanks, not an
      // empty string.
      EXPECT_EQ(Label(run, TABLE_FLOR, f), named ? "RF   " : "     ") << c.name << ", floor " << f;
    }
  }
}

TEST(ModelSections, NameLinesWithBadKeysAreSyntaxErrors) {
  RunFixture run;
  // Keys have to be whole numbers, so both x and 1.5 are refused. The good line after them is
  // still stored, as an error does not stop the pass.
  Read(run, {"*FlorName", "1,x,RF", "*FrElName", "1,1,1,1,1.5,AB", "*FlorName", "2,2,2F"});
  EXPECT_EQ(run.state.report.errorCount, 2);
  EXPECT_EQ(Label(run, TABLE_FLOR, 1), "     ");
  EXPECT_EQ(Label(run, TABLE_FLOR, 2), "2F   ");
  EXPECT_EQ(Label(run, TABLE_FREL, 1, 1, 1), "     ");
}

TEST(ModelSections, KeysThatSelectNothingAreSilent) {
  RunFixture run;
  // Directions 3, 4 and 0 select no item. This is not an input error, unlike a key that cannot be
  // read as a number.
  Read(run, {"*FrElName", "3,1,2,1,3,AB", "*GridLeng", "4,1,2,5.0", "*SwayStif", "0,1,2,1,2,3", "*FlToYild",
             "2,3,1,9,1,2,3,4"});
  EXPECT_EQ(run.state.report.errorCount, 0);
  EXPECT_EQ(Label(run, TABLE_FREL, 1, 1, 1), "     ");
  EXPECT_EQ(Real(run, TABLE_SWAY, 1, 1), 0.0);
  // Floors 2 and 3 have no torsion springs; floor 1 (not selected) keeps its zeros.
  EXPECT_EQ(Real(run, TABLE_FLTO, 6, 1, 1), 0.0);
}

TEST(ModelSections, TorsionSpringsPerFloorFollowTheirOwnCount) {
  RunFixture run;
  std::vector<std::string> model = kModel;
  // The later "*FlorTors" line replaces the count of floor 2. The springs lie one after another: 1
  // and 2 for floor 1, 3 for floor 2, 4 and 5 for floor 3. The range 1 to 9 must therefore be cut
  // per floor; with a limit taken from another floor, the 7s meant for floor 2 would run on into
  // spring 4.
  model.insert(model.end(), {"*FlorTors", "2,2,1"});  // floor 2: one spring, floors 1 and 3: two
  Read(run, {"*FlToYild", "1,3,1,9,1,2,3,4", "*FlToYild", "2,2,1,9,7,7,7,7"}, model);
  EXPECT_EQ(Real(run, TABLE_FLTO, 6, 1, 1), 1.0);
  EXPECT_EQ(Real(run, TABLE_FLTO, 9, 1, 2), 4.0);
  EXPECT_EQ(Real(run, TABLE_FLTO, 6, 2, 1), 7.0);
  // Floor 2's single spring is followed by floor 3's first: the run must not reach it.
  EXPECT_EQ(Real(run, TABLE_FLTO, 6, 3, 1), 1.0);
  EXPECT_EQ(Real(run, TABLE_FLTO, 9, 3, 2), 4.0);
}

TEST(ModelSections, ABadLineStoresNothingAndIsReportedOnce) {
  RunFixture run;
  // The second line gives 1.5 where a whole number is expected. All three floors keep 7 and 2.5,
  // so the line is checked before anything is stored, and it counts one error although it covers
  // three floors.
  Read(run, {"*FlorHeig", "1,3,7,2.5", "*FlorHeig", "1,3,1.5,9.0", "*FlorWeig", "1,1,1.0,x"});
  EXPECT_EQ(run.state.report.errorCount, 2);
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(Short(run, TABLE_FLOR, 1, f), 7);
    EXPECT_EQ(Real(run, TABLE_FLOR, 1, f), 2.5);
  }
  EXPECT_EQ(Real(run, TABLE_FLOR, 21, 1), 0.0);
  auto lines = run.ReportLines();
  ASSERT_EQ(lines.size(), 3u);
  const int first = static_cast<int>(kModel.size()) + 4;
  char expected[64];
  std::snprintf(expected, sizeof expected, "%5d -line : Syntax error (*FlorHeig )", first);
  EXPECT_EQ(lines[0], expected);
  std::snprintf(expected, sizeof expected, "%5d -line : Syntax error (*FlorWeig )", first + 2);
  EXPECT_EQ(lines[1], expected);
}

TEST(ModelSections, AShortLineStoresZeros) {
  RunFixture run;
  // The second line replaces the whole section: its missing values are stored as 0 and do not
  // leave 2 to 5 in place.
  Read(run, {"*BaseWeig", "1,2,3,4,5", "*BaseWeig", "9"});
  EXPECT_EQ(Real(run, TABLE_BUILDING, 21, 1), 9.0);
  for (int f = 22; f <= 25; ++f) EXPECT_EQ(Real(run, TABLE_BUILDING, f, 1), 0.0);
}

TEST(ModelSections, ModeRangesStopAtTheModeTable) {
  struct Case {
    int floors;
    int modes;
  };
  // The upper bound 999 exceeds both tables, and the last existing mode must still receive the
  // ratio. The table does not grow in proportion to the floors (10 give 35 modes, 80 give 215), so
  // the limit has to come from the item counts.
  for (Case c : {Case{10, 35}, Case{80, 215}}) {
    RunFixture run;
    Read(run, {"*ModeDamp1", "1,999,0.05"}, {"*Disp", "1,1", "*Flor", std::to_string(c.floors)});
    EXPECT_EQ(run.state.core.store.TableItemCounts[TABLE_MODE], c.modes);
    EXPECT_EQ(Real(run, TABLE_MODE, 1, c.modes), 0.05) << c.floors;
    // The table that follows the modes is left alone.
    EXPECT_EQ(run.state.report.errorCount, 0);
  }
}

TEST(ModelSections, ModalRatiosServeTheModesTheDampingIsBuiltFrom) {
  // Two floors moving in X over a base sliding in X: two modes of the superstructure, three of
  // the whole structure. A ratio given for mode 3 alone serves the modal damping when the base is
  // damped through its elements (the whole structure's modes); otherwise the damping takes the
  // superstructure's two modes, which have none.
  const struct {
    const char* damp;
    int errors;
  } cases[] = {{"11,1", 0}, {"11,0", 1}};
  // Only the second value of the "*Damp" line differs between the two runs; the ratio for mode 3
  // is the same in both.
  for (const auto& c : cases) {
    RunFixture run;
    Read(run, {"*ModeDamp1", "3,3,0.05"}, {"*Disp", "1,0,0,1", "*Flor", "2", "*FlorElem", "2", "*Damp", c.damp});
    EXPECT_EQ(run.state.report.errorCount, c.errors) << c.damp;
  }
}

TEST(ModelSections, FloorElementOfAnElementMustExist) {
  struct Case {
    const char* line[2];
    bool stored;
  };
  // The first value after the keys is the floor element. The model has three, so 3 is accepted for
  // a multi-shear spring while 4, 0 and -1 are refused. "1,2,4" covers two springs but is still
  // reported once.
  const Case cases[] = {
      {{"*FrElData", "1,1,1,1,1,2,2,3,1"}, true},
      {{"*FrElData", "1,1,1,1,1,0,5,6,7"}, false},
      {{"*FrElData", "1,1,1,1,1,-1"}, false},
      {{"*MuSSData", "1,2,3,1,1,1"}, true},
      {{"*MuSSData", "1,2,4,1,1,1"}, false},
  };
  for (const Case& c : cases) {
    RunFixture run;
    Read(run, {c.line[0], c.line[1]});
    EXPECT_EQ(run.state.report.errorCount, c.stored ? 0 : 1) << c.line[1];
    int kind = std::string(c.line[0]) == "*FrElData" ? TABLE_FREL : TABLE_MUSS;
    // Field 42 is filled by both sections, so a zero there shows that nothing of a refused line
    // was stored.
    EXPECT_EQ(Short(run, kind, 42, 1) != 0, c.stored) << c.line[1];
    if (!c.stored) {
      auto lines = run.ReportLines();
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_NE(lines[0].find("Value out of range ("), std::string::npos);
    }
  }
}

// Only a negative elastic (first) stiffness is refused: the second and third stiffnesses are the
// skeleton's later branches, which may soften. Every spring family, its own line stored or not.
TEST(ModelSections, OnlyANegativeFirstStiffnessIsRefused) {
  struct Case {
    const char* keyword;
    const char* keys;  // of one item
    int kind;
  };
  const Case families[] = {
      {"*FrElStif", "1,1,1,1,1", TABLE_FREL},
      {"*SwayStif", "1,1,1", TABLE_SWAY},
      {"*RockStif", "1,1,1", TABLE_ROCK},
      {"*VertStif", "1,1", TABLE_VERT},
      {"*MuSSStif", "1,1", TABLE_MUSS},
      {"*BMSSStif", "1,1", TABLE_BMSS},
      {"*FlToStif", "1,1,1,1", TABLE_FLTO},
      {"*BaToStif", "1,1", TABLE_BATO},
  };
  const struct {
    const char* values;
    bool refused;
  } values[] = {{"100.0,-5.0,-1.0", false}, {"100.0,5.0,-1.0", false}, {"0.0,-5.0", false}, {"-100.0,5.0,1.0", true}};
  for (const Case& f : families) {
    for (const auto& v : values) {
      SCOPED_TRACE(std::string(f.keyword) + " " + v.values);
      RunFixture run;
      Read(run, {f.keyword, std::string(f.keys) + "," + v.values});
      EXPECT_EQ(run.state.report.errorCount, v.refused ? 1 : 0);
      // Field 2 holds the second stiffness, which is non-zero in all four rows. It tells whether
      // the line was stored even where the first stiffness is 0, as in "0.0,-5.0", and it must
      // stay 0 when a negative first value refuses the whole line.
      EXPECT_EQ(Real(run, f.kind, 2, 1) != 0.0, !v.refused);
      if (v.refused) {
        const auto lines = run.ReportLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("Negative stiffness ("), std::string::npos) << lines[0];
      }
    }
  }
}

TEST(ModelSections, TitlesAndLongNames) {
  RunFixture run;
  std::string longName(60, 'N');
  // Title numbers 6 and 0 have no field and give the two errors. A group name that is too long
  // gives none: it is cut at 60 characters, which drops "cut". The keys of "*CaseName" are a range
  // of groups and a range of cases, so "1,1,2,2" names case 2 of group 1 only.
  Read(run, {"*Titl", "1,First title", "*Titl", "2,Second", "*Titl", "6,Beyond the fields", "*Titl", "0,None",
             "*GropName", "2,2," + longName + "cut", "*CaseName", "1,1,2,2,Case"});
  EXPECT_EQ(run.state.report.errorCount, 2);
  auto name = [&](int kind, int field, int item, int sub1 = 1) {
    return RecordStoreGetName(run.state.core, UNIT_NAMES, kind, field, item, sub1, 1);
  };
  // Names are filled with blanks to 60 characters: 11 for "First title" and 49 blanks.
  EXPECT_EQ(name(TABLE_BUILDING, 1, 1), "First title" + std::string(49, ' '));
  EXPECT_EQ(name(TABLE_BUILDING, 2, 1), "Second" + std::string(54, ' '));
  EXPECT_EQ(name(TABLE_BUILDING, 3, 1), std::string(60, ' '));
  EXPECT_EQ(name(TABLE_GROP, 1, 2), longName);
  EXPECT_EQ(name(TABLE_CASE, 1, 1, 2), "Case" + std::string(56, ' '));
  EXPECT_EQ(name(TABLE_CASE, 1, 1, 1), std::string(60, ' '));
}

TEST(DataPass, LinesOfOtherSectionsAreIgnored) {
  RunFixture run;
  // Keywords are case-sensitive, so the 4 under "*FLORHEIG" must not replace the 3. The word
  // "nonsense" follows a keyword that this pass does not read as model data, and it counts no
  // error.
  Read(run, {"*Disp", "1,1", "*FrElSkel", "nonsense", "*FlorHeig", "1,1,3", "*FLORHEIG", "1,1,4"});
  EXPECT_EQ(run.state.report.errorCount, 0);
  EXPECT_EQ(Short(run, TABLE_FLOR, 1, 1), 3);
}

}  // namespace
