/*
 * Checks how control files are read into numbered 256-character slots, and how those slots and the
 * work-file numbering turn into paths. The loader tests write two small files to a scratch folder,
 * load them into a CoreState and compare whole slots, trailing blanks included. The remaining
 * tests call the text and naming helpers directly, on blank-padded strings as long as the helpers
 * expect. File names are checked both where the numbers fit the fixed layout and where they are
 * too wide for it.
 */
#include "solvercore/control.h"

#include <gtest/gtest.h>

#include <set>

#include "testsupport.h"

namespace {

using core::CoreState;
using core::FatalError;

// Needs s.size() <= n: a longer s would wrap the unsigned subtraction and make the string
// constructor throw.
std::string Padded(const std::string& s, size_t n = 256) { return s + std::string(n - s.size(), ' '); }

struct ControlFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  CoreState state;
  ControlFixture() { state.SilentMode = 1; }
  // Rewrites both files but keeps the same state, so a second Load in one test starts from slots
  // already filled.
  void Load(const std::string& control, const std::string& wave = "*Work\r\n/w\r\n") {
    testsupport::WriteBytes(dir.file("VELKORA5.KX5"), control);
    testsupport::WriteBytes(dir.file("VELKWAVE.KX5"), wave);
    core::LoadControlFilesFrom(state, dir.file("VELKORA5.KX5"), dir.file("VELKWAVE.KX5"));
  }
};

TEST_F(ControlFixture, KeysFillTheirSlots) {
  Load("*Data\r\nC:\\data\r\n*Work\r\n/first\r\n\r\n/second\r\n*Inpt\r\nin.mav\r\n*Calc\r\nc\r\n*Matr\r\nm\r\n"
       "*Mode\r\nd\r\n*Maxm03\r\nthirteen\r\n*Step12\r\nthirty-two\r\n",
       "*Data\r\nignored\r\n*Work\r\n/waves\r\n");
  EXPECT_EQ(state.slots(1), Padded("C:\\data"));
  EXPECT_EQ(state.slots(2), Padded("/second"));  // the last value line stays
  // The second file's *Work goes to slot 5, not slot 2, and its *Data leaves slot 1 as the first
  // file set it.
  EXPECT_EQ(state.slots(5), Padded("/waves"));
  EXPECT_EQ(state.slots(6), Padded("in.mav"));
  EXPECT_EQ(state.slots(8), Padded("c"));
  EXPECT_EQ(state.slots(9), Padded("m"));
  EXPECT_EQ(state.slots(10), Padded("d"));
  EXPECT_EQ(state.slots(13), Padded("thirteen"));
  EXPECT_EQ(state.slots(32), Padded("thirty-two"));
  EXPECT_EQ(state.slots(3), Padded(""));
}

TEST_F(ControlFixture, NumberedKeysAndUnknownKeys) {
  // clang-format off
  struct Case { const char* key; int slot; };
  // The number is an offset from a base slot, 10 for *Maxm and 20 for *Step: "*Maxm 3" gives 10 +
  // 3 = 13. Without a number the base itself is chosen.
  const Case cases[] = {
      {"*Maxm 3", 13}, {"*Maxm03", 13}, {"*Maxm", 10}, {"*Step 1", 21}, {"*Step20", 40},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A new state for each key: two keys share slot 13, and a value left by the first would hide a
    // failure of the second.
    CoreState fresh;
    fresh.SilentMode = 1;
    testsupport::WriteBytes(dir.file("VELKORA5.KX5"), std::string(c.key) + "\r\nvalue\r\n");
    testsupport::WriteBytes(dir.file("VELKWAVE.KX5"), "");
    core::LoadControlFilesFrom(fresh, dir.file("VELKORA5.KX5"), dir.file("VELKWAVE.KX5"));
    EXPECT_EQ(fresh.slots(c.slot), Padded("value")) << c.key;
  }
  // Slots outside the table, keys followed by other text and unknown keys select nothing: the
  // value lines after them reach no slot.
  Load("*Data\r\nd\r\n*Maxm45\r\nover\r\n*Step21\r\nover\r\n*Data extra\r\nover\r\n*Unknown\r\nover\r\n");
  EXPECT_EQ(state.slots(1), Padded("d"));
  // Slot 5 is left out because Load's default second file fills it with "/w".
  for (int n = 2; n <= 40; ++n) {
    if (n != 5) {
      EXPECT_EQ(state.slots(n), Padded("")) << n;
    }
  }
}

TEST_F(ControlFixture, LongValuesAreCutAt256AndFailuresAreFatal) {
  Load("*Data\r\n" + std::string(300, 'a') + "\r\n");
  EXPECT_EQ(state.slots(1), std::string(256, 'a'));
  EXPECT_THROW(Load("*MaxmAB\r\nx\r\n"), FatalError);
  CoreState fresh;
  // The second file still exists from the Load calls above, so the missing first file is what
  // causes the stop.
  EXPECT_THROW(core::LoadControlFilesFrom(fresh, dir.file("none"), dir.file("VELKWAVE.KX5")), FatalError);
}

TEST(TextHelpers, TrimmedLengthsAndFirstNonBlank) {
  EXPECT_EQ(core::TrimmedLength256(Padded("")), 0);
  EXPECT_EQ(core::TrimmedLength256(Padded("ab c")), 4);
  EXPECT_EQ(core::TrimmedLength60(Padded("x", 60)), 1);
  // Positions count from 1, which leaves 0 to mean that the whole line is blank.
  EXPECT_EQ(core::FirstNonBlank1000(Padded("", 1000)), 0);
  EXPECT_EQ(core::FirstNonBlank1000(Padded("   \tq", 1000)), 4);  // a tab is not blank
}

TEST(TextHelpers, CommaFieldLength) {
  std::string line = Padded("A,BC,D", 1000);
  EXPECT_EQ(core::CommaFieldLength(line, 1), 1);
  EXPECT_EQ(core::CommaFieldLength(line, 2), 2);
  // The last field runs to the end of the line, padding included: D is in column 6, so 1000 - 5 =
  // 995.
  EXPECT_EQ(core::CommaFieldLength(line, 3), 995);
  EXPECT_EQ(core::CommaFieldLength(line, 5), 1000);  // fewer than n - 1 commas
  // Without a comma even field 1 has length 0, unlike the 1000 for a later field that is missing.
  EXPECT_EQ(core::CommaFieldLength(Padded("ABC", 1000), 1), 0);
}

TEST(TextHelpers, BlankFolderSlotIsFatal) {
  core::ControlFileSlots slots;
  EXPECT_THROW(core::WorkFilePath(slots, "VlkCal00.KX5"), FatalError);
  slots(2) = Padded("/work/w");
  EXPECT_EQ(core::WorkFilePath(slots, "VlkCal00.KX5"), "/work/w/VlkCal00.KX5");
  slots(1) = Padded("/d");
  EXPECT_THROW(core::InputFilePath(slots), FatalError);  // slot 6 blank
  slots(6) = Padded("in.mav");
  EXPECT_EQ(core::InputFilePath(slots), "/d/in.mav");
}

TEST(WorkFileName, FixedNamesWhereTheNumbersFit) {
  // clang-format off
  struct Case { int kind, a, b, c; const char* name; };
  // Each name has eight characters before the extension, with underscores for blanks. The kind
  // takes two, and sets the widths that follow: kind 14 splits 2, 12, 3 as "2", "12", "_3", while
  // kind 6 splits 5, 3 as "__5", "_3". Kind 3 uses none of the numbers.
  const Case cases[] = {
      {14, 2, 12, 3, "U14212_3.KX5"}, {6, 5, 3, 0, "U_6__5_3.KX5"}, {7, 250, 10, 0, "U_725010.KX5"},
      {8, 12, 4, 0, "U_812_4_.KX5"},  {9, 7, 0, 0, "U_9_7___.KX5"}, {10, 2, 250, 0, "U102250_.KX5"},
      {15, 999, 0, 0, "U15999__.KX5"}, {3, 9, 9, 9, "U_3_____.KX5"}, {11, 1, 1, 0, "U111__1_.KX5"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(core::BuildWorkFileName(c.kind, c.a, c.b, c.c), c.name) << c.kind;
}

TEST(WorkFileName, NumbersTooWideGetDistinctNames) {
  // Each of these pairs shared one name when the wide number was dropped.
  std::set<std::string> names;
  // Each row has one number a digit too wide for its kind, such as 1000 in the three-character
  // field of kind 6.
  const int cases[][4] = {
      {6, 1000, 1, 0},
      {6, 1001, 1, 0},
      {14, 1, 100, 1},
      {14, 1, 101, 1},
      {14, 1, 1, 100},
      {10, 10, 5, 0},
      {10, 11, 5, 0},
      {15, 1000, 0, 0},
  };
  for (const auto& c : cases) {
    std::string name = core::BuildWorkFileName(c[0], c[1], c[2], c[3]);
    EXPECT_NE(name.find('-'), std::string::npos) << name;  // no fixed name has a hyphen
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  EXPECT_EQ(core::BuildWorkFileName(14, 1, 100, 1), "U14-1-100-1.KX5");
}

}  // namespace
