/*
 * Checks how fixed-column text turns into numbers and padded text. Two tests parse single fields
 * with free functions under both blank rules; the other two walk a line through a reader, where
 * each read starts where the one before it stopped, so the order of calls is part of what is
 * tested.
 */
#include "solvercore/fixedfield.h"

#include <gtest/gtest.h>

namespace {

using core::BlankRule;
using core::FixedFieldReader;

TEST(FixedField, IntegerFieldsUnderBothBlankRules) {
  struct Case {
    const char* field;
    int32_t zero_rule;
    int32_t ignore_rule;
  };
  // Blanks before the first digit add nothing under either rule. Later ones become zeros under
  // kZero, so "  1 2     " reads as 1, 0, 2 and five zeros, 10200000; kIgnore drops them and gives
  // 12.
  const Case cases[] = {
      {"        12", 12, 12},
      {"          ", 0, 0},
      {"", 0, 0},
      {"     -7   ", -7000, -7},  // trailing blanks are zeros under the catalogue rule
      {"  1 2     ", 10200000, 12},
      {"+5", 5, 5},
  };
  for (const Case& c : cases) {
    int32_t v = -1;
    EXPECT_TRUE(core::ParseIntegerField(c.field, BlankRule::kZero, v)) << c.field;
    EXPECT_EQ(v, c.zero_rule) << c.field;
    EXPECT_TRUE(core::ParseIntegerField(c.field, BlankRule::kIgnore, v)) << c.field;
    EXPECT_EQ(v, c.ignore_rule) << c.field;
  }
  // The last entry has only digits but exceeds int32_t, so overflow must be refused, not wrapped.
  for (const char* bad : {"1.5", "12a", "--3", "3-", "\t3", "99999999999"}) {
    int32_t v;
    EXPECT_FALSE(core::ParseIntegerField(bad, BlankRule::kIgnore, v)) << bad;
  }
}

TEST(FixedField, RealFieldsAreWholeNumbersWithoutAPoint) {
  struct Case {
    const char* field;
    double value;
  };
  // An exponent may follow E, D or just its sign: "1.5+3" is 1.5 times 1000.
  const Case cases[] = {
      {"                  15", 15.0},
      {"                 1.5", 1.5},
      {"              -.0005", -0.0005},
      {"             1.5E+02", 150.0},
      {"              2.5D-1", 0.25},
      {"               1.5+3", 1500.0},
      {"                    ", 0.0},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_TRUE(core::ParseRealField(c.field, BlankRule::kZero, v)) << c.field;
    EXPECT_DOUBLE_EQ(v, c.value) << c.field;
  }
  for (const char* bad : {"1.5x", "1..5", "e5", "1.5E+2x", "1.5E+-3", "1.5Ex", "1.5E.2"}) {
    double v;
    EXPECT_FALSE(core::ParseRealField(bad, BlankRule::kZero, v)) << bad;
  }
}

TEST(FixedField, CommaEndsANumberFieldEarly) {
  // Ten columns would cover "2,1,5,1.25", so the first read gives 2 only if the comma cuts it
  // short.
  FixedFieldReader r("2,1,5,1.25,NAME", BlankRule::kIgnore);
  int32_t a, b, c;
  double d;
  ASSERT_TRUE(r.ReadInt(10, a));
  ASSERT_TRUE(r.ReadInt(10, b));
  ASSERT_TRUE(r.ReadInt(10, c));
  ASSERT_TRUE(r.ReadReal(20, d));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(d, 1.25);
  EXPECT_EQ(r.ReadText(6), "NAME  ");
  // Past the end of the line every field is blank.
  ASSERT_TRUE(r.ReadInt(10, a));
  EXPECT_EQ(a, 0);
}

TEST(FixedField, FixedColumnsAndTextFields) {
  std::string line = std::string(9, ' ') + "5" + std::string(19, ' ') + "3" + "ISO-A,  B " + "rest";
  FixedFieldReader r(line, BlankRule::kZero);
  int32_t e;
  double v;
  ASSERT_TRUE(r.ReadInt(10, e));
  ASSERT_TRUE(r.ReadReal(20, v));
  EXPECT_EQ(e, 5);
  EXPECT_EQ(v, 3.0);
  EXPECT_EQ(r.ReadText(10), "ISO-A,  B ");  // commas belong to a text field
  int16_t s;
  // 70000 fits int32_t but is above 32767, the int16_t maximum.
  FixedFieldReader big("70000", BlankRule::kIgnore);
  EXPECT_FALSE(big.ReadShort(10, s));
}

}  // namespace
