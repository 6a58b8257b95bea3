/*
 * Checks how the condition sections of an input file become the numbered option words of the core
 * state. Conditions writes a small model followed by the lines under test and runs the size pass
 * before the condition pass. The tests then compare the option words and the error count, each
 * case on its own RunFixture, so nothing carries over between cases.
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

// 10 floors with X and Y freedoms and the base translation in X: orders 20 and 21.
const std::vector<std::string> kSizes = {"*Disp", "1,1,0,1", "*Flor", "10"};

void Conditions(RunFixture& run, const std::vector<std::string>& conditions) {
  std::vector<std::string> input = kSizes;
  input.insert(input.end(), conditions.begin(), conditions.end());
  run.WriteInputLines(input);
  precheck::ReadSizeSections(run.state);
  precheck::ApplySizeDefaults(run.state);
  core::DeriveModelSizes(run.state.core);
  precheck::ReadConditionSections(run.state);
  precheck::ApplyConditionDefaults(run.state);
}

const std::map<int, int16_t> kDefaults = {{42, 5}, {43, 5}, {44, 20}, {45, 21}, {72, 50}, {82, 100}, {83, 2}};

TEST(ConditionPass, WordsAfterTheDefaults) {
  struct Case {
    const char* name;
    std::vector<std::string> conditions;
    std::map<int, int16_t> words;  // besides the defaults; words not listed must be 0
    int errors;
  };
  // A value's position picks its word: the second value of "*Eign" goes to word 42. In "3,4,x,1"
  // the bad third value ends the line, so the 1 after it never reaches word 64. A later "*Damp"
  // line "4" leaves word 52 at 0, not at the 1 of the earlier line.
  const Case cases[] = {
      {"no condition sections", {}, {}, 0},
      {"eigen method and tolerance", {"*Eign", "1,8"}, {{41, 1}, {42, 8}}, 0},
      {"every section",
       {"*Matr", "1,0,1", "*Weig", "1,2,3", "*Rank", "4,5", "*Modl", "1,2,1,2,5", "*Eign", "2,6,7,9,11",
        "*Damp", "3,1", "*Resp", "3,4,1,7,1,1,2,1", "*Levl", "1,60,3", "*Seis", "1,90,3,4", "*Duct", "7", "*Unit",
        "1"},
       // clang-format off
       {{1, 1}, {3, 1}, {11, 1}, {12, 2}, {13, 3}, {21, 4}, {22, 5}, {31, 1}, {32, 2}, {33, 1}, {34, 2}, {35, 5},
        {41, 2}, {42, 6}, {43, 7}, {44, 9}, {45, 11}, {51, 3}, {52, 1}, {61, 3}, {62, 4}, {63, 1}, {64, 7}, {65, 1},
        {66, 1}, {67, 2}, {68, 1}, {71, 1}, {72, 60}, {73, 3}, {81, 1}, {82, 90}, {83, 3}, {84, 4}, {91, 7}, {96, 1}},
       // clang-format on
       0},
      {"a bad field keeps the fields before it", {"*Resp", "3,4,x,1"}, {{61, 3}, {62, 4}}, 1},
      {"the later line wins", {"*Damp", "3,1", "*Damp", "4"}, {{51, 4}}, 0},
      {"Runge-Kutta and beta 0", {"*Resp", "2,0", "*Resp", "2,-1"}, {{61, 2}, {62, -1}}, 0},
  };
  for (const Case& c : cases) {
    RunFixture run;
    Conditions(run, c.conditions);
    EXPECT_EQ(run.state.report.errorCount, c.errors) << c.name;
    // Going through all 100 words also catches a value stored in the wrong word. Listed words
    // override the defaults: after "1,8" word 42 must be 8, not 5.
    for (int n = 1; n <= 100; ++n) {
      int16_t expected = 0;
      if (auto d = kDefaults.find(n); d != kDefaults.end()) expected = d->second;
      if (auto w = c.words.find(n); w != c.words.end()) expected = w->second;
      EXPECT_EQ(run.state.core.options(n), expected) << c.name << ", word " << n;
    }
  }
}

TEST(ConditionPass, BranchWordsOutOfRangeAreInputErrors) {
  // clang-format off
  struct Case { std::string section; std::string values; bool error; };
  const Case cases[] = {
      {"*Resp", "3,4,0,0,1", false},
      {"*Resp", "3,4,0,0,2", true},   // word 65
      {"*Resp", "3,4,0,0,-1", true},
      {"*Resp", "3,4,0,0,0,2", true},  // word 66
      {"*Resp", "3,4,0,0,0,0,0,1", false},
      {"*Resp", "3,4,0,0,0,0,0,2", true},  // word 68: no damping force at all
      {"*Resp", "4", true},            // analysis kind
      {"*Resp", "3,-2", true},         // integrator
      {"*Resp", "3,6,2", true},        // Newmark form
      // Word 64: the ground between samples, linear (0) or a curve through 2 to 20 samples; the
      // response program would take any other value as no ground motion between samples.
      {"*Resp", "3,4,0,4", false},
      {"*Resp", "3,4,0,2", false},
      {"*Resp", "3,4,0,20", false},
      {"*Resp", "3,4,0,1", true},
      {"*Resp", "3,4,0,-4", true},
      {"*Resp", "3,4,0,21", true},
      {"*Damp", "5", true},
      {"*Damp", "24,31", false},
      {"*Damp", "0,2", true},          // base damping type
      {"*Matr", "1,1,2", true},
      {"*Modl", "0,0,3", true},        // added damping switch
      {"*Modl", "0,0,2,2", false},
      {"*Modl", "0,0,0,3", true},      // factor mode
      {"*Eign", "3", true},
      {"*Unit", "2", true},
      {"*Unit", "1", false},
      {"*Levl", "9,9,9", false},       // not a branch word
  };
  // clang-format on
  for (const Case& c : cases) {
    RunFixture run;
    Conditions(run, {c.section, c.values});
    EXPECT_EQ(run.state.report.errorCount, c.error ? 1 : 0) << c.section << " " << c.values;
    if (c.error) {
      std::string keyword = c.section;
      // The report pads the keyword to ten characters, so "*Resp" gets five blanks before the
      // closing bracket.
      keyword.resize(10, ' ');
      EXPECT_EQ(run.ReportLines().front(), "    6 -line : Value out of range (" + keyword + ")");
    }
  }
}

// Both words are set before the passes run. Word 61 has no default and must fall to 0; word 42
// must return to 5, which fails if a word that is already non-zero is left as it is.
TEST(ConditionPass, WordsStartFromZeroInEveryPass) {
  RunFixture run;
  run.state.core.options(61) = 3;
  run.state.core.options(42) = 9;
  Conditions(run, {});
  EXPECT_EQ(run.state.core.options(61), 0);
  EXPECT_EQ(run.state.core.options(42), 5);
}

}  // namespace
