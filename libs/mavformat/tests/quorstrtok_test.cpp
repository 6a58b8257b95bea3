/*
 * Checks how CQuorStrTok splits lines and converts fields. Table cases go through a helper that
 * tokenizes and collects each field with GetToken; the other tests hold one tokenizer, because
 * repeated reads change its stored fields. Numeric tests cover blank, missing, partly numeric and
 * oversized input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorStrTok.h"

namespace {

// A fresh tokenizer serves each call and each field is read once, so exactly one pair of quotes
// can be stripped.
std::vector<std::string> Fields(const std::string& text, const std::string& delims = ",") {
  CQuorStrTok tok;
  tok.Tokenize(text, delims);
  std::vector<std::string> out;
  for (size_t i = 0; i < tok.GetCount(); ++i) out.push_back(tok.GetToken(i));
  return out;
}

struct SplitCase {
  const char* text;
  std::vector<std::string> tokens;  // GetToken of each field, in order
};

// A delimiter closes a field rather than opening one: "a," gives one field and "," gives one empty
// field, while ",a" gives two.
TEST(QuorStrTok, SplitsAtCommas) {
  const SplitCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {",", {""}},
      {",,", {"", ""}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},
      {"a,b,", {"a", "b"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"a\"b,c", {"a\"b", "c"}},
      {"\"ab,c", {"ab,c"}},
      {"ab\"c,d", {"ab\"c", "d"}},
      {"\"\"", {""}},
      {"\"", {""}},
      {" 12 , 3.5", {" 12 ", " 3.5"}},
      // A quoted field whose closing quote has no delimiter after it runs to the end.
      {"x,\"a,b\"tail", {"x", "a,b\"tail"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fields(c.text), c.tokens) << "text: " << c.text;
  }
}

TEST(QuorStrTok, DefaultDelimitersAreBlankAndComma) {
  CQuorStrTok tok;
  EXPECT_EQ(tok.GetSource(), "abc def");
  EXPECT_EQ(tok.GetDelimiters(), " ,");
  EXPECT_EQ(tok.GetCount(), 0u);
  EXPECT_EQ(Fields("1 2,3", " ,"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(QuorStrTok, QuoteRemovalChangesTheStoredField) {
  CQuorStrTok tok;
  // The stored field starts as ""x"" with both pairs; the first read leaves "x" in quotes, the
  // second leaves bare x, and the third finds nothing to strip.
  tok.Tokenize("\"\"x\"\",y", ",");
  ASSERT_EQ(tok.GetCount(), 2u);
  EXPECT_EQ(tok.GetToken(0), "\"x\"");
  EXPECT_EQ(tok.GetToken(0), "x");
  EXPECT_EQ(tok.GetToken(0), "x");
}

TEST(QuorStrTok, TokenStopsAtZeroByte) {
  CQuorStrTok tok;
  // The explicit length 7 keeps the bytes after the zero, so the comma is still found and two
  // fields result.
  tok.Tokenize(std::string("ab\0cd,e", 7), ",");
  ASSERT_EQ(tok.GetCount(), 2u);
  EXPECT_EQ(tok.GetToken(0), "ab");
}

TEST(QuorStrTok, NumbersAndMissingFields) {
  CQuorStrTok tok;
  tok.Tokenize(" 12 , 3.5", ",");
  EXPECT_EQ(tok.GetInt(0), 12);
  EXPECT_DOUBLE_EQ(tok.GetDouble(1, 0.0), 3.5);

  // The " " given for a missing field is blank, so a non-zero fallback applies to it too.
  EXPECT_EQ(tok.GetToken(2), " ");
  EXPECT_EQ(tok.GetInt(2), 0);
  EXPECT_EQ(tok.GetDouble(2, 0.0), 0.0);
  EXPECT_EQ(tok.GetDouble(2, -1.0), -1.0);

  tok.Tokenize("   ,2.7,abc,-4x,1e3,+7", ",");
  EXPECT_EQ(tok.GetDouble(0, 5.0), 5.0);
  EXPECT_EQ(tok.GetDouble(0, 0.0), 0.0);
  EXPECT_EQ(tok.GetInt(1), 2);  // a fraction is dropped
  EXPECT_DOUBLE_EQ(tok.GetDouble(1, 9.0), 2.7);
  EXPECT_EQ(tok.GetInt(2), 0);
  EXPECT_EQ(tok.GetDouble(2, 0.0), 0.0);
  EXPECT_EQ(tok.GetInt(3), -4);  // conversion stops at the first other character
  EXPECT_DOUBLE_EQ(tok.GetDouble(4, 0.0), 1000.0);
  EXPECT_EQ(tok.GetInt(5), 7);
}

TEST(QuorStrTok, IntegersClampToThirtyTwoBits) {
  EXPECT_EQ(CQuorStrTok::AtoL("99999999999"), 2147483647);
  EXPECT_EQ(CQuorStrTok::AtoL("-99999999999"), -2147483647 - 1);
}

TEST(QuorStrTok, ShiftJisTextSplitsOnlyAtSingleByteComma) {
  // "表" is 0x95 0x5C in CP932: its trail byte must not disturb a comma split.
  const std::string text = "1,\x95\x5C\x8E\xA6,2";
  EXPECT_EQ(Fields(text), (std::vector<std::string>{"1", "\x95\x5C\x8E\xA6", "2"}));
}

}  // namespace
