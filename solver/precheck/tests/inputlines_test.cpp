/*
 * Checks how input text turns into line classes, keyword codes and integer fields, and how a pass
 * walks a whole file. The line tests call the functions directly on short texts, mostly padded to
 * full width. The pass tests write a model file through the fixture, and ReadInputPass hands its
 * lines to a callback; RunPass records them with their position so that they can be compared as a
 * list.
 */
#include "precheck/inputlines.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "fixture.h"

namespace {

using precheck::LineClass;

// Brings the text to 1000 columns, the width in which a pass hands lines to its callback.
std::string Padded(std::string s) {
  s.resize(1000, ' ');
  return s;
}

TEST(InputLines, LineClasses) {
  struct Case {
    std::string line;
    LineClass cls;
  };
  const Case cases[] = {
      {"", LineClass::kBlank},
      {"          ", LineClass::kBlank},
      {"C a comment", LineClass::kComment},
      {"C", LineClass::kComment},
      {"c 12", LineClass::kData},  // only an upper-case C makes a comment
      {"/ 12", LineClass::kData},
      {"   12", LineClass::kData},
      {"\t", LineClass::kData},  // a tab is not a blank
      {"*Flor", LineClass::kHeader},
      {"*", LineClass::kHeader},
      {" *Flor", LineClass::kData},
  };
  for (const Case& c : cases) EXPECT_EQ(precheck::ClassifyLine(Padded(c.line)), c.cls) << "[" << c.line << "]";
}

TEST(InputLines, KeywordsAreMatchedOnColumnsOneToTen) {
  // "*Flor" is also the start of "*FlorElem", so a match must cover the whole ten-column field: a
  // prefix match would give 2 for "*FlorElem" instead of 3. Code 0 stands for no match.
  const precheck::Keyword keywords[] = {{"*Flor", 2}, {"*FlorElem", 3}, {"*FrElStif", 7}};
  // clang-format off
  struct Case { std::string line; int16_t code; };
  const Case cases[] = {
      {"*Flor", 2},
      {"*Flor     and text after column ten", 2},
      {"*FlorElem", 3},
      {"*FlorElem 12", 3},
      {"*FrElStif", 7},
      {"*FLOR", 0},        // case matters
      {"*Flor    x", 0},   // another character within column 10
      {"*", 0},
      {"*Flo", 0},
      {"*FlorElemX", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(precheck::MatchKeyword(precheck::KeywordField(Padded(c.line)), keywords), c.code) << c.line;
  }
  // An unpadded line shorter than ten columns still yields a ten-column field.
  EXPECT_EQ(precheck::KeywordField("*Flor"), "*Flor     ");
}

TEST(InputLines, IntegerFieldsUnderThePreCheckRules) {
  // clang-format off
  struct Case { std::string line; bool ok; int16_t a, b; };
  // A field is ten columns wide unless a comma ends it sooner. In "12 3" everything lies in the
  // first ten columns and reads as 123; in the next row 12 ends at column 10 and 3 stands in
  // column 20, so they are two fields. Values after the second field, as in "2,1,5", are not
  // looked at.
  const Case cases[] = {
      {"12,3", true, 12, 3},
      {"12 3", true, 123, 0},  // blanks inside a number are ignored
      {"        12         3", true, 12, 3},
      {"2,1,5", true, 2, 1},
      {"", true, 0, 0},         // a short line reads as zeros
      {"7", true, 7, 0},
      {"  -7,+4", true, -7, 4},
      {"1.5", false, 0, 0},     // no decimal point in an integer field
      {"12a", false, 0, 0},
      {"+-5", false, 0, 0},     // a second sign
      {"c 12", false, 0, 0},
      {"\t", false, 0, 0},
      {"40000", false, 0, 0},   // does not fit 16 bits
      {"5,x", false, 5, 0},     // the first field is read before the bad one
  };
  // clang-format on
  for (const Case& c : cases) {
    int16_t v[2] = {0, 0};
    EXPECT_EQ(precheck::ReadIntegerFields(Padded(c.line), 2, v), c.ok) << c.line;
    EXPECT_EQ(v[0], c.a) << c.line;
    // After a failed read the second value is left unchecked; the first is checked in both cases.
    if (c.ok) {
      EXPECT_EQ(v[1], c.b) << c.line;
    }
  }
}

TEST(InputLines, FixedColumnsAndCommasReadAlike) {
  int16_t fixed[3], commas[3];
  ASSERT_TRUE(precheck::ReadIntegerFields(Padded("         2         1         5"), 3, fixed));
  ASSERT_TRUE(precheck::ReadIntegerFields(Padded("2,1,5"), 3, commas));
  EXPECT_EQ(std::vector<int16_t>(fixed, fixed + 3), std::vector<int16_t>(commas, commas + 3));
  // A comma in the middle of a number ends the field there.
  ASSERT_TRUE(precheck::ReadIntegerFields(Padded("      1,23"), 2, fixed));
  // The 1 is in column 7 and the comma in column 8, so the second field starts at column 9. By
  // fixed columns alone, 23 would still belong to the first field.
  EXPECT_EQ(fixed[0], 1);
  EXPECT_EQ(fixed[1], 23);
}

// Every data line a pass hands on: (line number, section code, keyword field, first 10 columns).
using Seen = std::tuple<int32_t, int16_t, std::string, std::string>;

// Collects the lines in the order the pass delivers them. With this keyword table, a header other
// than *Flor or *Fram is unknown.
std::vector<Seen> RunPass(precheck_test::RunFixture& run) {
  const precheck::Keyword keywords[] = {{"*Flor", 2}, {"*Fram", 4}};
  std::vector<Seen> seen;
  precheck::ReadInputPass(run.state.core, keywords, [&](precheck::PassPosition& pos, const std::string& line) {
    EXPECT_EQ(line.size(), 1000u);
    seen.emplace_back(pos.lineCounter, pos.sectionCode, pos.keywordField, line.substr(0, 10));
  });
  return seen;
}

TEST(InputLines, PassCountsEveryLineAndHandsOnDataOfKnownSections) {
  // Both line ends must give the same list; a CR left on a line would show up in its recorded ten
  // columns.
  for (const std::string eol : {"\r\n", "\n"}) {
    precheck_test::RunFixture run;
    run.WriteInput({"1", "*Unknown", "2", "C comment", "", "*Flor     x", "   ", "3", "c 4", "*FLOR", "5",
                    "*Fram", "\t"},
                   eol);
    std::vector<Seen> expected = {
        {8, 2, "*Flor     ", "3         "},
        {9, 2, "*Flor     ", "c 4       "},
        {13, 4, "*Fram     ", "\t         "},
    };
    EXPECT_EQ(RunPass(run), expected) << (eol == "\n" ? "LF" : "CR LF");
  }
}

TEST(InputLines, LinesAfterColumnThousandAreNotSeen) {
  precheck_test::RunFixture run;
  // The 1 falls in column 1000, the last one kept, and the 2 in column 1001.
  run.WriteInput({"*Flor", std::string(999, ' ') + "12"});
  const precheck::Keyword keywords[] = {{"*Flor", 2}};
  precheck::ReadInputPass(run.state.core, keywords, [&](precheck::PassPosition&, const std::string& line) {
    ASSERT_EQ(line.size(), 1000u);
    EXPECT_EQ(line[999], '1');
  });
}

TEST(InputLines, LineCounterDoesNotWrapAfter32767Lines) {
  precheck_test::RunFixture run;
  std::vector<std::string> lines(40000, "C filler");
  lines.push_back("*Flor");
  lines.push_back("9");
  run.WriteInputLines(lines);
  std::vector<Seen> seen = RunPass(run);
  ASSERT_EQ(seen.size(), 1u);
  // 40000 comments and the header come first, so the data line is number 40002, beyond the range
  // of a 16-bit counter.
  EXPECT_EQ(std::get<0>(seen[0]), 40002);
}

TEST(InputLines, AMissingInputFileEndsTheRun) {
  // No input is written here, so the pass has no model file to open.
  precheck_test::RunFixture run;
  EXPECT_THROW(RunPass(run), core::FatalError);
}

}  // namespace
