#include "platform/blanks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plat::Blanks;
using plat::Ends;

// Each set trims exactly its own blanks; the others stay, and so does a CP932 character whose
// trail byte would be a blank's neighbour ("ア" 0x83 0x41, the full-width space 0x81 0x40).
TEST(Blanks, TrimTakesOnlyTheBlanksOfItsSet) {
  struct Case {
    Blanks set;
    std::string text, trimmed;
  } cases[] = {
      {Blanks::Spaces, "  a b  ", "a b"},
      {Blanks::Spaces, "\t a \t", "\t a \t"},
      {Blanks::SpacesTabs, "\t a b \t", "a b"},
      {Blanks::SpacesTabs, "\r\n a \r\n", "\r\n a \r\n"},
      {Blanks::AsciiWhite, " \t\r\n\v\fa\f\v\n\r\t ", "a"},
      {Blanks::AsciiWhite, "", ""},
      {Blanks::AsciiWhite, " \t\r\n", ""},
      {Blanks::AsciiWhite, " アイ\x81\x40 ", "アイ\x81\x40"},
      {Blanks::AsciiWhite, "\x81\x40x\x81\x40", "\x81\x40x\x81\x40"},
      {Blanks::LineWhite, " \t\r\na\r\n\t ", "a"},
      {Blanks::LineWhite, "\v\fa\f\v", "\v\fa\f\v"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(plat::Trim(c.text, c.set)), c.trimmed) << c.text;
}

// A one-sided trim leaves the other end as it stands (fixed-column lines keep their indent).
TEST(Blanks, TrimTakesOnlyTheEndsAskedFor) {
  struct Case {
    Ends ends;
    std::string trimmed;
  } cases[] = {
      {Ends::Both, "a b"},
      {Ends::Back, "  a b"},
      {Ends::Front, "a b  "},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(plat::Trim("  a b  ", Blanks::Spaces, c.ends)), c.trimmed);
  EXPECT_EQ(plat::Trim("   ", Blanks::Spaces, Ends::Back), "");
  EXPECT_EQ(plat::Trim("   ", Blanks::Spaces, Ends::Front), "");
}

TEST(Blanks, EndOfInputIsNoBlank) {
  for (Blanks set : {Blanks::Spaces, Blanks::SpacesTabs, Blanks::LineWhite, Blanks::AsciiWhite}) {
    EXPECT_FALSE(plat::IsBlank(-1, set));
    EXPECT_FALSE(plat::IsBlank('\0', set));
    EXPECT_TRUE(plat::IsBlank(' ', set));
  }
}

}  // namespace
