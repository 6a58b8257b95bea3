// Numbers, attribute texts and label formatting of the menu files.
#include <gtest/gtest.h>

#include <string>

#include "MenuText.h"

namespace {

using brancor::CutAttribute;
using brancor::FormatLabel;
using brancor::LabelValue;
using brancor::ReadDecimal;
using brancor::ReadUserSwitch;

TEST(MenuText, DecimalsReadLikeAtoiWithinThe32BitRange) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      // clang-format off
      {"12", 12},           {"  -7", -7},         {"+3x", 3},   {"abc", 0},
      {"", 0},              {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
      {"0x10", 0},  // decimal only
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
}

TEST(MenuText, UserSwitchSumsPrefixedNumbersOnlyWhenAnXFollowsTheFirstCharacter) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      // clang-format off
      {"0x01|0x04", 5}, {"12", 12},     {"x3", 0},          {"0x10", 16},
      {"010|0x1", 9},   // octal 8 plus 1
      {"3|0x2", 5},     {"0X01|0x04", 5},  // the first lower-case x decides, each part keeps its prefix
      {"0X10", 0},      // no lower-case x: read as decimal
      {"0x|5", 5},      // a bare prefix reads as 0
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(ReadUserSwitch(c.text), c.value) << c.text;
}

TEST(MenuText, UserSwitchSeesNoXOrBarInsideJapaneseCharacters) {
  // "ベ" is 0x83 0x78 and "ポ" is 0x83 0x7C: their trail bytes are 'x' and '|'.
  EXPECT_EQ(ReadUserSwitch("012ベ"), 12);      // no x: decimal, not octal
  EXPECT_EQ(ReadUserSwitch("0x01ポ0x04"), 1);  // one part, not two
}

TEST(MenuText, AttributesKeepAtMost49BytesAndNeverHalfACharacter) {
  const std::string exact(49, 'a');
  EXPECT_EQ(CutAttribute(exact), exact);
  EXPECT_EQ(CutAttribute(exact + "b"), exact);
  // 47 single bytes and a two-byte character end at byte 49: whole.
  const std::string fits = std::string(47, 'a') + "漢";
  EXPECT_EQ(CutAttribute(fits), fits);
  // 48 single bytes leave room for one byte only: the character goes.
  EXPECT_EQ(CutAttribute(std::string(48, 'a') + "漢"), std::string(48, 'a'));
}

TEST(MenuText, LabelsFormatOneValueOfTheMatchingType) {
  const struct {
    const char* format;
    LabelValue value;
    const char* label;
  } cases[] = {
      {"%d 階", int32_t{7}, "7 階"},
      {"[%5ld]", int32_t{-42}, "[  -42]"},
      {"%03x", int32_t{255}, "0ff"},
      {"%lld", int32_t{8}, "8"},
      {"%.2f m", 1.5, "1.50 m"},
      {"%g", 0.25, "0.25"},
      {"%Lf", 2.0, "2.000000"},
      {"名前:%s", std::string("東京"), "名前:東京"},
      {"%-4s|", std::string("ab"), "ab  |"},
      {"100%% %d", int32_t{3}, "100% 3"},
      {"固定文字", int32_t{3}, "固定文字"},
      {"50%%", int32_t{3}, "50%"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLabel(c.format, c.value), c.label) << c.format;
}

TEST(MenuText, LabelsWhoseFormatAsksForAnythingElseStandAsWritten) {
  const struct {
    const char* format;
    LabelValue value;
  } cases[] = {
      {"%d", 1.5},         // integer conversion, floating value
      {"%f", int32_t{1}},  // floating conversion, integer value
      {"%s", int32_t{1}},  // text conversion, integer value: would read an address
      {"%d", std::string("x")},
      {"%d and %d", int32_t{1}},  // a second conversion would read past the value
      {"%s%s", std::string("x")},
      {"%*d", int32_t{1}},  // the width would be read from the arguments
      {"%.*f", 1.0},
      {"%1$d", int32_t{1}},       // positional
      {"%n", int32_t{1}},         // writes through a pointer
      {"%ls", std::string("x")},  // wide text
      {"%c", int32_t{65}},
      {"%jd", int32_t{1}},
      {"%d%", int32_t{1}},      // a lone '%' at the end
      {"%99999d", int32_t{1}},  // an absurd width
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLabel(c.format, c.value), c.format) << c.format;
}

}  // namespace
