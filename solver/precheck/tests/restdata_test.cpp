/*
 * Checks how "*RestData" lines are turned into restoring-force definitions, from the layout table
 * down to the stored record fields. Two hand-written tables, one of field counts and one of field
 * orders, serve as the reference for the layouts in the program. The line tests share one path: a
 * helper writes a small input, prepares the model, presets each definition field to a marker and
 * runs the data pass, after which the records are read back. A surviving marker therefore means
 * that the line did not touch that field. The last test also runs the analysis defaults, which
 * must follow the data pass.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "precheck/analysisdefaults.h"
#include "precheck/datapass.h"
#include "precheck/restdata.h"
#include "solvercore/recordstore.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

// The layout table as the format gives it: line fields, width in columns, and the definition
// integers and reals stored (first..last runs).
struct Expected {
  int32_t code;
  // Counts the three header fields too: first definition, last definition and code. Code 10 has
  // these three, one integer and four reals, which makes 8.
  int fields;
  // Ten columns for each header field and integer, twenty for each real. Code 10 takes 30 + 10 + 4
  // x 20 = 120.
  int columns;
  // Inclusive runs of the integers a line sets, whether read from a field, fixed by the layout or,
  // for integer 1, taken from the code. {{1, 3}, {6, 8}} leaves 4, 5, 9 and 10 alone.
  std::vector<std::pair<int, int>> integers;
  int reals;  // reals 1..reals
};
// clang-format off
const Expected kLayouts[] = {
    {10, 8, 120, {{1, 2}}, 4},         {11, 10, 170, {{1, 1}}, 7},        {31, 10, 170, {{1, 1}}, 7},
    {20, 5, 70, {{1, 1}}, 2},          {93, 5, 70, {{1, 1}}, 2},          {30, 7, 110, {{1, 1}}, 4},
    {80, 18, 300, {{1, 4}}, 12},       {81, 18, 300, {{1, 4}}, 12},       {82, 18, 300, {{1, 4}}, 12},
    {90, 19, 290, {{1, 7}}, 10},       {91, 15, 240, {{1, 4}}, 9},        {92, 11, 190, {{1, 1}}, 8},
    {95, 12, 210, {{1, 1}}, 9},        {96, 9, 140, {{1, 2}}, 5},         {97, 8, 120, {{1, 2}}, 4},
    {98, 10, 160, {{1, 2}}, 6},        {100, 13, 190, {{1, 5}}, 6},       {101, 13, 190, {{1, 5}}, 6},
    {102, 13, 190, {{1, 5}}, 6},       {103, 13, 190, {{1, 5}}, 6},       {110, 13, 200, {{1, 4}}, 7},
    {111, 13, 200, {{1, 4}}, 7},       {112, 13, 200, {{1, 4}}, 7},       {113, 13, 200, {{1, 4}}, 7},
    {117, 13, 200, {{1, 4}}, 7},       {120, 13, 200, {{1, 4}}, 7},       {121, 13, 200, {{1, 4}}, 7},
    {122, 13, 200, {{1, 4}}, 7},       {130, 19, 320, {{1, 4}}, 13},      {131, 19, 320, {{1, 4}}, 13},
    {140, 14, 210, {{1, 5}}, 7},       {141, 14, 210, {{1, 5}}, 7},       {142, 14, 210, {{1, 5}}, 7},
    {143, 14, 210, {{1, 5}}, 7},       {150, 12, 180, {{1, 4}}, 6},       {151, 13, 200, {{1, 4}}, 7},
    {200, 14, 210, {{1, 5}}, 7},       {201, 14, 210, {{1, 5}}, 7},       {202, 14, 210, {{1, 5}}, 7},
    {203, 14, 210, {{1, 5}}, 7},       {210, 16, 250, {{1, 5}}, 9},       {211, 16, 250, {{1, 5}}, 9},
    {212, 16, 250, {{1, 5}}, 9},       {213, 16, 250, {{1, 5}}, 9},       {217, 17, 270, {{1, 5}}, 10},
    {300, 11, 160, {{1, 4}}, 5},       {301, 11, 160, {{1, 4}}, 5},
    {1000, 28, 470, {{1, 3}, {6, 10}}, 19}, {1100, 28, 470, {{1, 3}, {6, 10}}, 19},
    {1010, 24, 410, {{1, 3}, {6, 8}}, 17},  {1020, 24, 410, {{1, 3}, {6, 8}}, 17},
    {1030, 24, 410, {{1, 3}, {6, 8}}, 17},  {1110, 24, 410, {{1, 3}, {6, 8}}, 17},
    {1120, 24, 410, {{1, 3}, {6, 8}}, 17},  {1130, 24, 410, {{1, 3}, {6, 8}}, 17},
    {2000, 24, 410, {{1, 3}, {6, 8}}, 17},
    {1101, 9, 140, {{1, 2}}, 5},       {1102, 9, 140, {{1, 2}}, 5},       {1021, 13, 200, {{1, 4}}, 7},
    {1022, 12, 190, {{1, 3}}, 7},      {1031, 16, 240, {{1, 6}}, 8},      {1032, 16, 250, {{1, 5}}, 9},
    {2001, 14, 210, {{1, 5}}, 7},      {2002, 14, 210, {{1, 5}}, 7},      {3011, 14, 210, {{1, 5}}, 7},
    {3012, 14, 220, {{1, 4}}, 8},      {3013, 18, 260, {{1, 8}}, 8},      {4000, 6, 90, {{1, 1}}, 3},
    {4005, 15, 250, {{1, 3}}, 10},     {5001, 20, 330, {{1, 5}}, 13},     {5002, 19, 290, {{1, 7}}, 10},
    {5003, 22, 380, {{1, 4}}, 16},     {10051, 10, 140, {{1, 4}}, 4},     {10911, 10, 140, {{1, 4}}, 4},
    {11101, 13, 200, {{1, 4}}, 7},     {11102, 13, 200, {{1, 4}}, 7},     {11103, 13, 200, {{1, 4}}, 7},
    {11104, 13, 200, {{1, 4}}, 7},     {11105, 13, 200, {{1, 4}}, 7},     {11011, 15, 220, {{1, 6}}, 7},
    {11012, 15, 220, {{1, 6}}, 7},     {11021, 12, 170, {{1, 5}}, 5},     {11121, 10, 140, {{1, 4}}, 4},
    {13001, 11, 160, {{1, 4}}, 5},
};
// clang-format on

bool Stored(const Expected& e, int integer) {
  for (auto [first, last] : e.integers) {
    if (integer >= first && integer <= last) return true;
  }
  return false;
}

TEST(RestDataLayouts, TableMatchesTheFormat) {
  EXPECT_EQ(std::size(kLayouts), 84u);
  std::set<int32_t> codes;
  for (const precheck::RestDataLayout& layout : precheck::RestDataLayouts()) {
    // The insertion fails for a code already seen, so a code listed under two layouts is reported
    // here.
    for (int32_t c : layout.codes) EXPECT_TRUE(codes.insert(c).second) << c;
  }
  EXPECT_EQ(codes.size(), 84u);
  for (const Expected& e : kLayouts) {
    const precheck::RestDataLayout* layout = precheck::FindRestDataLayout(e.code);
    // Asserted rather than expected, because the lines below dereference the pointer.
    ASSERT_NE(layout, nullptr) << e.code;
    // A layout lists its fields from the fourth on, so the three header fields are added back.
    EXPECT_EQ(3 + static_cast<int>(layout->fields.size()), e.fields) << e.code;
    int columns = 30;
    // Integer 1 is in the set from the start because the code from the header is stored there
    // without a field of its own.
    std::set<int> integers = {1}, reals;
    for (const precheck::ValueColumn& c : layout->fields) {
      columns += c.type == 'I' ? 10 : 20;
      // Two columns aimed at the same integer or the same real would overwrite each other, so a
      // repeated number is a failure.
      EXPECT_TRUE((c.type == 'I' ? integers : reals).insert(c.field).second) << e.code << " field " << c.field;
    }
    // Constants occupy integers that no field reads, yet they count as stored. Code 1000 gets its
    // integer 2 this way.
    for (const precheck::RestDataConstant& c : layout->constants) integers.insert(c.integer);
    EXPECT_EQ(columns, e.columns) << e.code;
    // Runs over all ten integers so that one stored in excess fails as well as one left out.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(integers.count(i) == 1, Stored(e, i)) << e.code << " integer " << i;
    EXPECT_EQ(static_cast<int>(reals.size()), e.reals) << e.code;
    // Together with the count this rules out gaps: reals 1, 2 and 4 would pass a count of 3, but
    // the largest number would be 4.
    EXPECT_TRUE(reals.empty() || *reals.rbegin() == e.reals) << e.code;
  }
  // Numbers without a layout, some of them next to valid codes, must give null and not the nearest
  // entry.
  for (int32_t none : {0, 12, 1001, 1040, 3001, 4001}) EXPECT_EQ(precheck::FindRestDataLayout(none), nullptr) << none;
}

// Negative markers that no line in these tests types and no layout constant or blank field yields,
// so they cannot be mistaken for stored values.
constexpr int16_t kUnsetInteger = -7;
constexpr double kUnsetReal = -7.5;

// Runs the data pass over "*RestData" lines with every definition field preset, so that what a
// line leaves alone shows.
void ReadRest(RunFixture& run, const std::vector<std::string>& lines, int definitions = 3) {
  std::vector<std::string> input = {"*Flor", "1"};
  // With a count of 0 the "*Rest" block is left out altogether, which gives a model that declares
  // no definitions.
  if (definitions > 0) input.insert(input.end(), {"*Rest", std::to_string(definitions)});
  input.push_back("*RestData");
  input.insert(input.end(), lines.begin(), lines.end());
  run.WriteInputLines(input);
  // The markers have to go in between these two steps: the definitions' records are set up by the
  // preparation, and the data pass must find the markers already in place.
  run.PrepareModel();
  for (int d = 1; d <= definitions; ++d) {
    for (int f = 1; f <= 10; ++f) RecordStorePutShort(run.state.core, UNIT_MODEL_SHORT, TABLE_REST, f, d, 1, 1, kUnsetInteger);
    for (int f = 1; f <= 20; ++f) RecordStorePutReal(run.state.core, UNIT_MODEL_REAL, TABLE_REST, f, d, 1, 1, kUnsetReal);
  }
  precheck::ReadDataSections(run.state);
}

// Definitions are single-level records, so the last two subscripts stay at 1.
int16_t Int(RunFixture& run, int definition, int k) {
  return RecordStoreGetShort(run.state.core, UNIT_MODEL_SHORT, TABLE_REST, k, definition, 1, 1);
}
double Real(RunFixture& run, int definition, int k) {
  return RecordStoreGetReal(run.state.core, UNIT_MODEL_REAL, TABLE_REST, k, definition, 1, 1);
}

// Every layout: a line of distinct values, fixed columns without commas, stores each value in
// its definition field and nothing else.
TEST(RestDataLines, EveryLayoutStoresItsFields) {
  for (const Expected& e : kLayouts) {
    SCOPED_TRACE(e.code);
    const precheck::RestDataLayout* layout = precheck::FindRestDataLayout(e.code);
    char buffer[32];
    std::string line;
    // The range 2 to 2 hits the middle one of three definitions, leaving 1 and 3 as guards on both
    // sides.
    std::snprintf(buffer, sizeof buffer, "%10d%10d%10d", 2, 2, e.code);
    line += buffer;
    for (const precheck::ValueColumn& c : layout->fields) {
      if (c.type == 'I') {
        std::snprintf(buffer, sizeof buffer, "%10d", 10 + c.field);
      } else {
        // Each value carries its field number, so a value in the wrong place is recognised: real 3
        // gets 103.250. The fraction .25 is exact in binary, which allows the comparison with ==
        // further down.
        std::snprintf(buffer, sizeof buffer, "%20.3f", 100.25 + c.field);
      }
      line += buffer;
    }
    // Text beyond the last field of the layout must be ignored, without an error and without a
    // stored value.
    line += "   999.0 extra";
    RunFixture run;
    ReadRest(run, {line});
    EXPECT_EQ(run.state.report.errorCount, 0);
    EXPECT_EQ(Int(run, 2, 1), static_cast<int16_t>(e.code));
    for (int k = 2; k <= 10; ++k) {
      // The expected value is settled in three steps: the marker if nothing sets the integer, 10 +
      // k if a field reads it, and the layout's constant if there is one.
      int16_t want = kUnsetInteger;
      bool read = false;
      for (const precheck::ValueColumn& c : layout->fields) read = read || (c.type == 'I' && c.field == k);
      if (read) want = static_cast<int16_t>(10 + k);
      for (const precheck::RestDataConstant& c : layout->constants) {
        if (c.integer == k) want = c.value;
      }
      EXPECT_EQ(Int(run, 2, k), want) << "integer " << k;
    }
    // Goes on to real 20, past the last one of the layout, where the marker must still stand.
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(Real(run, 2, k), k <= e.reals ? 100.25 + k : kUnsetReal) << "real " << k;
    // Definitions outside the range are untouched.
    EXPECT_EQ(Int(run, 1, 1), kUnsetInteger);
    EXPECT_EQ(Int(run, 3, 1), kUnsetInteger);
  }
}

// The line of every code as the format gives it, field after field from the fourth on (I k: a
// 10-column integer stored as integer k, R k: a 20-column real stored as real k). The layouts
// follow from the declarations that also order the device grids' columns, so a declaration
// reordered for a grid's sake would read every later value into the wrong field.
struct LineOrder {
  // All codes that share one field order; each of them gets a line and a run of its own.
  std::vector<int32_t> codes;
  const char* fields;
};
// clang-format off
const LineOrder kLineOrders[] = {
    {{10}, "I2 R1 R2 R3 R4"},
    {{11, 31}, "R1 R2 R3 R4 R5 R6 R7"},
    {{20, 93}, "R1 R2"},
    {{30}, "R1 R2 R3 R4"},
    {{80, 81, 82}, "I2 I3 I4 R1 R2 R3 R4 R5 R6 R7 R8 R9 R10 R11 R12"},
    {{90}, "I2 R1 I3 I4 I5 R2 R3 R4 R5 R6 R7 I6 R8 R9 R10 I7"},
    {{91}, "R1 R2 R3 R4 I2 R5 R6 I3 R7 R8 R9 I4"},
    {{92}, "R1 R2 R3 R4 R5 R6 R7 R8"},
    {{95}, "R1 R2 R3 R4 R5 R6 R7 R8 R9"},
    {{96}, "R1 R2 R3 R4 I2 R5"},
    {{97}, "R1 R2 R3 R4 I2"},
    {{98}, "I2 R1 R2 R3 R4 R5 R6"},
    {{100, 101, 102, 103}, "I2 R1 R2 I3 I4 R3 R4 R5 I5 R6"},
    {{110, 111, 112, 113, 117, 120, 121, 122}, "I2 R1 R2 R3 I3 I4 R4 R5 R6 R7"},
    {{130, 131}, "I2 R1 R2 R3 R4 R5 R6 R7 I3 I4 R8 R9 R10 R11 R12 R13"},
    {{140, 141, 142, 143}, "I2 R1 R2 R3 I3 I4 R4 R5 R6 R7 I5"},
    {{150}, "I2 R1 R2 R3 I3 I4 R4 R5 R6"},
    {{151}, "I2 R1 R2 R3 R4 I3 I4 R5 R6 R7"},
    {{200, 201, 202, 203}, "I2 R1 R2 I3 I4 R3 R4 R5 I5 R6 R7"},
    {{210, 211, 212, 213}, "I2 R1 R2 R3 I3 I4 R4 R5 R6 R7 I5 R8 R9"},
    {{217}, "I2 R1 R2 R3 I3 I4 R4 R5 R6 R7 I5 R8 R9 R10"},
    {{300, 301}, "I2 R1 R2 I3 I4 R3 R4 R5"},
    {{1000, 1100}, "I3 R1 R2 R3 R4 R5 R6 R7 R8 R9 R10 I6 I7 I8 R11 R12 R13 R14 R15 R16 R17 I9 R18 I10 R19"},
    {{1010, 1020, 1030, 1110, 1120, 1130}, "I3 R1 R2 R3 R4 R5 R6 R7 R8 R9 R10 I6 I7 I8 R11 R12 R13 R14 R15 R16 R17"},
    {{1021}, "I2 R1 R2 R3 I3 R4 R5 R6 R7 I4"},
    {{1022}, "R1 R2 R3 R4 I2 R5 R6 R7 I3"},
    {{1031}, "I2 R1 R2 I3 R3 I4 R4 I5 R5 R6 R7 R8 I6"},
    {{1032}, "I2 R1 R2 R3 I3 R4 I4 R5 R6 R7 R8 R9 I5"},
    {{1101}, "R1 R2 R3 R4 R5 I2"},
    {{1102}, "I2 R1 R2 R3 R4 R5"},
    {{2000}, "I2 R1 R2 R3 R4 R5 R6 R7 R8 R9 R10 I6 I7 I8 R11 R12 R13 R14 R15 R16 R17"},
    {{2001, 2002}, "I2 I3 R1 I4 R2 R3 I5 R4 R5 R6 R7"},
    {{3011}, "I2 R1 R2 I3 R3 R4 I4 R5 R6 R7 I5"},
    {{3012}, "I2 R1 R2 R3 R4 R5 I3 R6 R7 R8 I4"},
    {{3013}, "I2 R1 R2 I3 R3 R4 I4 I5 I6 R5 I7 R6 R7 R8 I8"},
    {{4000}, "R1 R2 R3"},
    {{4005}, "R1 R2 R3 I2 R4 R5 R6 R7 I3 R8 R9 R10"},
    {{5001}, "R1 I2 R2 R3 R4 I3 R5 I4 R6 R7 R8 R9 R10 R11 R12 I5 R13"},
    {{5002}, "I2 R1 R2 I3 R3 I4 R4 I5 R5 I6 R6 R7 R8 R9 I7 R10"},
    {{5003}, "I2 R1 R2 R3 R4 R5 I3 R6 R7 R8 R9 R10 R11 R12 R13 R14 R15 I4 R16"},
    {{10051}, "R1 I2 I3 R2 R3 R4 I4"},
    {{10911}, "I2 R1 I3 R2 R3 R4 I4"},
    {{11011, 11012}, "I2 I3 R1 I4 R2 I5 R3 R4 R5 R6 R7 I6"},
    {{11021}, "I2 I3 R1 I4 R2 R3 R4 R5 I5"},
    {{11101, 11102, 11103, 11104, 11105}, "I2 R1 R2 R3 R4 I3 R5 R6 R7 I4"},
    {{11121}, "I2 I3 R1 R2 R3 R4 I4"},
    {{13001}, "I2 I3 R1 R2 R3 R4 R5 I4"},
};
// clang-format on

TEST(RestDataLines, EveryCodesLineFillsItsFieldsInTheFormatsOrder) {
  // The lines here are built from the hand-written order and not from the program's layout. The
  // test before this one builds its line from the layout itself, so two swapped fields of the same
  // kind would go unnoticed there.
  int codes = 0;
  for (const LineOrder& order : kLineOrders) {
    std::vector<std::pair<char, int>> fields;
    std::istringstream words(order.fields);
    // Splits each word into kind and number: "R12" becomes 'R' and 12.
    for (std::string w; words >> w;) fields.emplace_back(w[0], std::stoi(w.substr(1)));
    for (int32_t code : order.codes) {
      SCOPED_TRACE(code);
      ++codes;
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%10d%10d%10d", 2, 2, code);
      std::string line = buffer;
      for (const auto& [type, k] : fields) {
        if (type == 'I') {
          std::snprintf(buffer, sizeof buffer, "%10d", 10 + k);
        } else {
          std::snprintf(buffer, sizeof buffer, "%20.3f", 100.25 + k);
        }
        line += buffer;
      }
      RunFixture run;
      ReadRest(run, {line});
      EXPECT_EQ(run.state.report.errorCount, 0);
      EXPECT_EQ(Int(run, 2, 1), static_cast<int16_t>(code));
      for (const auto& [type, k] : fields) {
        if (type == 'I') {
          EXPECT_EQ(Int(run, 2, k), 10 + k) << "integer " << k;
        } else {
          EXPECT_EQ(Real(run, 2, k), 100.25 + k) << "real " << k;
        }
      }
    }
  }
  // Equals the number of layouts checked above, so a code dropped from the order table fails here
  // instead of being skipped.
  EXPECT_EQ(codes, 84);
}

TEST(RestDataLines, RangesAndCodesWithoutLayout) {
  struct Case {
    const char* name;
    std::string line;
    int definitions;
    std::vector<int> stored;  // definitions that receive code 10
    int errors;
  };
  // The two ends of a range may come in either order and are cut to the declared definitions:
  // "3,1" fills 1 to 3, "2,9" with three definitions fills 2 and 3, and a blank last number lets
  // "2,," fill 1 and 2. An unknown or blank code passes without an error, whereas a field that
  // cannot be read as an integer costs one error. Neither stores anything.
  const Case cases[] = {
      {"reverse range", "3,1,10,1,1.0", 3, {1, 2, 3}, 0},
      {"blank last number", "2,,10,1,1.0", 3, {1, 2}, 0},
      {"range past the count", "2,9,10,1,1.0", 3, {2, 3}, 0},
      {"both above the count", "5,9,10,1,1.0", 3, {}, 0},
      {"no definitions declared", "1,1,10,1,1.0", 0, {}, 0},
      {"code without layout", "1,3,12,1,1.0", 3, {}, 0},
      {"blank code", "1,3,,1,1.0", 3, {}, 0},
      {"code with a decimal point", "1,3,10.0,1,1.0", 3, {}, 1},
      {"letters in the header", "1,a,10", 3, {}, 1},
      {"decimal point in an integer field", "1,3,10,1.5,1.0", 3, {}, 1},
  };
  for (const Case& c : cases) {
    RunFixture run;
    ReadRest(run, {c.line}, c.definitions);
    EXPECT_EQ(run.state.report.errorCount, c.errors) << c.name;
    for (int d = 1; d <= c.definitions; ++d) {
      bool stored = std::find(c.stored.begin(), c.stored.end(), d) != c.stored.end();
      // Each definition is checked, not just those expected to change, so a range that reaches too
      // far is caught too.
      EXPECT_EQ(Int(run, d, 1), stored ? 10 : kUnsetInteger) << c.name << ", definition " << d;
    }
  }
}

TEST(RestDataLines, FieldKindsDecideWhatReads) {
  struct Case {
    const char* name;
    std::string line;
    bool accepted;
  };
  // What counts is the way a number is typed, not its value. Code 141 has an integer in field 8,
  // so 4.0 is refused there while 4 is accepted; reals take whole numbers as well. In the last
  // case 25 commas after the code put 1.0 in field 28, the last of code 1000, and the 99 behind it
  // is surplus and ignored.
  const Case cases[] = {
      // Code 151: fields 9 and 10 are integers, as the solver input library writes them.
      {"151 as written", "1,1,151,1,1.0,2.0,3.0,4.0,5,6,7.0,8.0,9.0", true},
      {"151 with a real in field 10", "1,1,151,1,1.0,2.0,3.0,4.0,5,6.5,7.0,8.0,9.0,10", false},
      {"141 with the same fourteen fields", "1,1,141,1,1.0,2.0,3.0,4.0,5,6.5,7.0,8.0,9.0,10", false},
      {"141 with its own fourteen fields", "1,1,141,1,1.0,2.0,3.0,4,5,6.5,7.0,8.0,9.0,10", true},
      {"131 whole number in a real field", "1,1,131,1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", true},
      {"91 real in its last integer field", "1,1,91,1,2,3,4,5,6,7,8,9,10,11,12.5", false},
      {"1031 real in an alternating integer field", "1,1,1031,1,2.0,3.0,4.5", false},
      {"1000 with a 29th field", std::string("1,1,1000") + std::string(25, ',') + "1.0,99", true},
  };
  for (const Case& c : cases) {
    RunFixture run;
    ReadRest(run, {c.line}, 1);
    EXPECT_EQ(run.state.report.errorCount, c.accepted ? 0 : 1) << c.name;
    // Integer 1 shows whether anything was stored: a refused line must not leave even its code
    // behind.
    EXPECT_EQ(Int(run, 1, 1) != kUnsetInteger, c.accepted) << c.name;
  }
  RunFixture run;
  ReadRest(run, {"1,1,131,1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"}, 1);
  // Field 5 holds real 1, so real 7 comes from field 11, typed as a plain 7.
  EXPECT_EQ(Real(run, 1, 7), 7.0);
}

TEST(RestDataLines, ConstantsOfTheMultiShearCodes) {
  RunFixture run;
  // The same typed 5 lands in different integers: codes 1000 and 1100 read it into integer 3 and
  // fix integer 2 at 2 and 1, while code 2000 reads it into integer 2 and fixes integer 3 at 0.
  ReadRest(run, {"1,1,1000,5,1.0", "2,2,1100,5,1.0", "3,3,2000,5,1.0"});
  EXPECT_EQ(Int(run, 1, 2), 2);
  EXPECT_EQ(Int(run, 1, 3), 5);
  // Integers 4 and 5 belong to no field or constant of code 1000, so the markers stay.
  EXPECT_EQ(Int(run, 1, 4), kUnsetInteger);
  EXPECT_EQ(Int(run, 1, 5), kUnsetInteger);
  // Integer 6 does belong to the layout, but the line ends before it. A missing field stores 0 and
  // does not keep the earlier content.
  EXPECT_EQ(Int(run, 1, 6), 0);
  EXPECT_EQ(Int(run, 2, 2), 1);
  EXPECT_EQ(Int(run, 3, 2), 5);
  EXPECT_EQ(Int(run, 3, 3), 0);

  // A later line of another code overwrites only what its layout stores.
  RunFixture later;
  // The first line fills code 1000 completely: 5 goes to integer 3, 1 to 10 to reals 1 to 10, and
  // 24 to real 19. Code 10 then replaces just integers 1 and 2 and reals 1 to 4, so integer 3 and
  // reals 5 and 19 keep their values.
  ReadRest(later, {"1,1,1000,5,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25", "1,1,10,3,0.5"}, 1);
  EXPECT_EQ(Int(later, 1, 1), 10);
  EXPECT_EQ(Int(later, 1, 2), 3);
  EXPECT_EQ(Int(later, 1, 3), 5);
  EXPECT_EQ(Real(later, 1, 1), 0.5);
  EXPECT_EQ(Real(later, 1, 5), 5.0);
  EXPECT_EQ(Real(later, 1, 19), 24.0);
  // A code-82 line of empty fields before its last.
  RunFixture appended;
  // Three header fields and 15 commas put 2.5 in field 18, which is real 12. The empty fields in
  // between are stored as 0 and do not keep the markers.
  ReadRest(appended, {"1,1,82" + std::string(15, ',') + "2.5"}, 1);
  EXPECT_EQ(Int(appended, 1, 4), 0);
  EXPECT_EQ(Real(appended, 1, 11), 0.0);
  EXPECT_EQ(Real(appended, 1, 12), 2.5);
}

// Code 3013's rate, amplitude and frequency switches take 0 as a choice of their own (off, or the
// typed period), so a 0 typed on the line stays 0 through the defaults; a field left blank, empty
// between commas or beyond the line's end takes 1. The material number has no 0 to choose, nor
// the frequency source without a period.
TEST(RestDataLines, TypedZeroOfACode3013SwitchStays) {
  // Material, area factor, thickness, heating, temperature, area factor, then the three switches.
  const std::string head = "1,1,3013,0,250.0,0.5,0,22.0,1.25,";
  // Starts with real 5, the period; with 0.8 there, a typed 0 of the third switch can stand.
  const std::string tail = ",0.8,0,40.0,15.0,1.6,2";
  // Builds the same line in fixed columns. The switches argument must be exactly 30 characters
  // wide, three fields of ten, or 0.8 would slide out of the columns of real 5.
  auto fixed = [](const char* switches) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%10d%10d%10d%10d%20.1f%20.1f%10d%20.1f%20.2f%s%20.1f", 1, 1, 3013, 0,
                  250.0, 0.5, 0, 22.0, 1.25, switches, 0.8);
    return std::string(buffer);
  };
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int16_t rate, amplitude, frequency;
  };
  // A typed 0 and a blank must stay distinguishable up to the defaults, in both comma and
  // fixed-column input. Without a period the third switch becomes 1 even when 0 was typed. In the
  // last case two lines fill the same definition, and the blanks of the second must cancel the
  // zeros typed on the first.
  const Case cases[] = {
      {"typed zeros", {head + "0,0,0" + tail}, 0, 0, 0},
      {"typed values", {head + "1,0,2" + tail}, 1, 0, 2},
      {"typed zeros without a period", {head + "0,0,0,0.0,0,40.0,15.0,1.6,2"}, 0, 0, 1},
      {"empty fields", {head + ",," + tail}, 1, 1, 1},
      {"line ending before them", {"1,1,3013,0,250.0,0.5,0,22.0,1.25"}, 1, 1, 1},
      {"fixed columns, typed zeros", {fixed("         0         0         0")}, 0, 0, 0},
      {"fixed columns, blank", {fixed(std::string(30, ' ').c_str())}, 1, 1, 1},
      {"a later line leaving them out", {head + "0,0,0" + tail, head + ",," + tail}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    RunFixture run;
    ReadRest(run, c.lines, 1);
    // The data pass must have run before this, since the defaults act on what it stored and on
    // which switches were left blank.
    precheck::ApplyAnalysisDefaults(run.state);
    EXPECT_EQ(run.state.report.errorCount, 0) << c.name;
    if (Int(run, 1, 1) == 3013) {
      // The material number is typed as 0 in these lines and still becomes 1, unlike the switches.
      EXPECT_EQ(Int(run, 1, 2), 1) << c.name;
    }
    EXPECT_EQ(Int(run, 1, 4), c.rate) << c.name;
    EXPECT_EQ(Int(run, 1, 5), c.amplitude) << c.name;
    EXPECT_EQ(Int(run, 1, 6), c.frequency) << c.name;
  }
}

}  // namespace
