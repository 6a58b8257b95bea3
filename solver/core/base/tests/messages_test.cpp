/*
 * Checks that report lines built from the message table can be read back to the same form, message
 * and values. Patterns are tested first, since the lines are filled and read through them; then
 * the table itself is checked for order, duplicates and matching placeholders. After that, the
 * messages go through the forms that can carry them, and the last tests fix the exact layouts and
 * what the reader does with lines it cannot match.
 */
#include "solvercore/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using core::Message;
using core::MessageText;
using core::ReportForm;
using core::ReportLine;

// The kinds of a pattern's values in order: "dds" for "%d … %d … %s".
std::string Kinds(std::string_view pattern) {
  std::string kinds;
  // Testing at + 1 against the size keeps the look-ahead inside the pattern and also holds for an
  // empty one, where size() - 1 would wrap. The inner ++at steps past the letter just taken.
  for (size_t at = 0; at + 1 < pattern.size(); ++at)
    if (pattern[at] == '%' && (pattern[at + 1] == 'd' || pattern[at + 1] == 's')) kinds += pattern[++at];
  return kinds;
}

// Values for a message: 7, 8, 9 … for its numbers, a text with commas and parentheses for a text.
std::vector<std::string> SampleValues(const MessageText& t) {
  std::vector<std::string> values;
  // Rising numbers make the values differ, so two read back in the wrong order fail the
  // comparison. The kinds "dds" give 7, 8 and the text.
  int number = 7;
  for (char kind : Kinds(std::string(t.words) + t.values))
    values.push_back(kind == 'd' ? std::to_string(number++) : std::string("減衰装置(3012)の厚さ, 0 です"));
  return values;
}

core::MessageValues Values(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

TEST(Messages, PatternsAreFilledAndReadBack) {
  // Two-byte characters whose second byte reads as an ASCII letter or a backslash.
  ASSERT_EQ(std::string("ス")[1], 'X');
  // Both assertions hold in Shift_JIS, where ス is 83 58 and ソ is 83 5C, but not in UTF-8. They
  // stop the test if the literals are compiled in another encoding, as the cases below would then
  // no longer exercise the double-byte problem.
  ASSERT_EQ(std::string("ソ")[1], '\\');
  struct Case {
    const char* pattern;
    std::vector<std::string> values;
    const char* text;
  };
  // In "ススX" the byte 58 occurs three times, and only the last is a real X. A plain byte search
  // would end the value inside the first ス.
  const Case cases[] = {
      {"code %d, entry %d", {"10051", "-3"}, "code 10051, entry -3"},
      {"%s方向のフレーム%dの要素", {"Y", "12"}, "Y方向のフレーム12の要素"},
      {"値が正しくありません（%s）", {"材料種別 4 (未定義)"}, "値が正しくありません（材料種別 4 (未定義)）"},
      {"%sX", {"スス"}, "ススX"},
      {"ソ%d", {"5"}, "ソ5"},
      {"%s", {""}, ""},
      {"Syntax error", {}, "Syntax error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::PatternValueCount(c.pattern), static_cast<int>(c.values.size())) << c.pattern;
    EXPECT_EQ(core::FillPattern(c.pattern, c.values), c.text) << c.pattern;
    std::vector<std::string> read;
    EXPECT_TRUE(core::ReadPattern(c.pattern, c.text, read)) << c.pattern;
    EXPECT_EQ(read, c.values) << c.pattern;
  }
  // A match must use up the whole text: a missing value, a letter for %d, a trailing blank or an
  // extra letter refuses it.
  const std::pair<const char*, const char*> mismatches[] = {
      {"code %d, entry %d", "code 1, entry"},
      {"code %d, entry %d", "code x, entry 2"},
      {"code %d, entry %d", "code 1, entry 2 "},
      {"Syntax error", "Syntax errors"},
      // The X of ス is no character of its own.
      {"%sX", "ス"},
  };
  for (const auto& [pattern, text] : mismatches) {
    // The seeded entry shows that a failed read leaves the caller's vector as it was.
    std::vector<std::string> read{"kept"};
    EXPECT_FALSE(core::ReadPattern(pattern, text, read)) << pattern << " | " << text;
    EXPECT_EQ(read, std::vector<std::string>{"kept"});
  }
}

// Each message once, with the words the desktop shows for it: Japanese, taking the values the
// program writes in the same order.
TEST(Messages, EachMessageHasItsJapaneseWithTheSameValues) {
  std::set<std::string> names, written;
  size_t index = 0;
  for (const MessageText& t : core::SOLVER_MESSAGE_TEXTS) {
    // Keys must run from 0 without gaps in table order, so a key equals its entry's position.
    EXPECT_EQ(static_cast<size_t>(t.key), index++) << t.name;
    EXPECT_TRUE(names.insert(t.name).second) << t.name;
    // The bar keeps the border between words and values in the compared string, so the same
    // characters split at another place do not count as a duplicate.
    EXPECT_TRUE(written.insert(std::string(t.words) + "|" + t.values).second) << t.name << ": words of another message";
    ASSERT_NE(t.words, nullptr);
    EXPECT_NE(*t.words, '\0') << t.name;
    // A null shown means that the words serve as the displayed text too, so they must then hold
    // the Japanese themselves.
    const std::string shown = t.shown != nullptr ? t.shown : t.words;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        << t.name << ": no Japanese";
    // Values are matched by position, so a translation that swapped a %d and a %s would put a text
    // where a number belongs.
    EXPECT_EQ(Kinds(shown), Kinds(std::string(t.words) + t.values)) << t.name;
    // A text value ends where the words after it start.
    for (const std::string_view pattern : {std::string_view(t.words), std::string_view(t.values), std::string_view(shown)})
      EXPECT_EQ(pattern.find("%s%"), std::string_view::npos) << t.name;
  }
}

// Each message, in every form it can take, reads back as itself with its values: no message's
// words stand for another's.
TEST(Messages, EveryFormReadsBackAsItsMessage) {
  for (const MessageText& t : core::SOLVER_MESSAGE_TEXTS) {
    const std::vector<std::string> values = SampleValues(t);
    const core::ReportItem at{14, 1, 2, 3};
    std::vector<std::pair<ReportForm, std::string>> lines{
        {ReportForm::kDefinition, core::DefinitionReport(t.key, at, 5, Values(values))}};
    // The definition form has room for separate values, so it takes each message. The input-line,
    // text and stop forms are tried only without such a part, and the item and wave forms only
    // when the message has no values at all.
    if (*t.values == '\0') {
      lines.emplace_back(ReportForm::kInputLine, core::InputLineReport(12, t.key, "*FrElStif", Values(values)));
      lines.emplace_back(ReportForm::kText, core::TextReport(t.key, Values(values)));
      // The reason contains ": " itself, the same mark that sets it off from the words, so the
      // reader must not split at the later one.
      lines.emplace_back(ReportForm::kStop, core::StopLine(t.key, "理由: 何か", Values(values)));
      if (values.empty()) {
        lines.emplace_back(ReportForm::kItem, core::ItemReport(t.key, at, 21));
        lines.emplace_back(ReportForm::kWave, core::WaveReport(t.key, 3, 2));
      }
    }
    for (const auto& [form, line] : lines) {
      ReportLine read;
      ASSERT_TRUE(core::ReadReportLine(line, read)) << line;
      EXPECT_EQ(read.form, form) << line;
      EXPECT_TRUE(read.known) << line;
      EXPECT_EQ(read.message, t.key) << line << " read as " << core::TextOf(read.message).name;
      EXPECT_EQ(read.values, values) << line;
      if (form == ReportForm::kDefinition || form == ReportForm::kItem) {
        EXPECT_EQ(read.at.kind, 14);
        EXPECT_EQ(read.at.sub2, 3);
      }
      if (form == ReportForm::kStop) {
        EXPECT_EQ(read.why, "理由: 何か");
      }
    }
  }
}

TEST(Messages, TheLineFormsAsWritten) {
  // The line number is right-aligned in 5 columns and the keyword padded to 10. That gives 5 + 9
  // for " -line : ", 12 for the words and 13 for the bracketed keyword, 39 in all.
  EXPECT_EQ(core::InputLineReport(12, Message::kSyntaxError, "*Flor"), "   12 -line : Syntax error (*Flor     )");
  EXPECT_EQ(core::InputLineReport(12, Message::kSyntaxError, "*Flor").size(), 39u);
  EXPECT_EQ(core::InputLineReport(3, Message::kMissingWaveFile, "*WaveData ").size(), 46u);
  EXPECT_EQ(core::InputLineReport(0, Message::kDevicesNeedElastoPlasticAnalysis, "*Resp", {1}),
            "    0 -line : 装置要素（付加減衰）は弾塑性解析（解析種別3）でのみ扱えます。解析種別1では装置の力が初期値のまま"
            "になるため解析できません。 (*Resp     )");
  // Unused item numbers are written as zeros, not left out.
  EXPECT_EQ(core::ItemReport(Message::kValueNotFinite, {2, 3, 0, 0}, 11),
            "Value not finite (kind 2, item 3-0-0, field 11)");
  EXPECT_EQ(core::DefinitionReport(Message::kCatalogueEntryNotFound, {14, 1, 1, 1}, 5, {10051, 0}),
            "catalogue entry not found (kind 14, item 1-1-1, definition 5, code 10051, entry 0)");
  EXPECT_EQ(core::DefinitionReport(Message::kDefinitionNotFound, {4, 2, 0, 0}, 9),
            "restoring-force definition not found (kind 4, item 2-0-0, definition 9)");
  EXPECT_EQ(core::WaveReport(Message::kMissingWaveFile, 3, 2), "Wave file not exist (wave 3, component 2)");
  EXPECT_EQ(core::StopLine(Message::kCaseStopped, "時間刻み0マイクロ秒", {2}), "Case 2 is stopped: 時間刻み0マイクロ秒");
  EXPECT_EQ(core::StopLine(Message::kRunStopped, "x"), "Run stopped: x");
}

TEST(Messages, LinesOfOtherFormsOrOtherWords) {
  ReportLine read;
  // A stop line has no mark of its own beyond the colon, so unknown words before it are refused.
  // The last line has a kind but no item, which fits no form.
  for (const char* line : {"model.mav -     0 error(s).", "", "E1 床の重量がありません", "12 -line : no keyword",
                           "Unknown words: x", "Syntax error (kind 4)"})
    EXPECT_FALSE(core::ReadReportLine(line, read)) << line;

  // A newer program's words in a known form: read, but as no message.
  ASSERT_TRUE(core::ReadReportLine("  999 -line : Some new message (*Zzzz )", read));
  EXPECT_EQ(read.form, ReportForm::kInputLine);
  EXPECT_FALSE(read.known);
  EXPECT_EQ(read.line, 999);
  EXPECT_EQ(read.words, "Some new message");
  // The padding blank before the parenthesis is not part of the keyword read back.
  EXPECT_EQ(read.keyword, "*Zzzz");
  ASSERT_TRUE(core::ReadReportLine("new words (kind 4, item 2-0-0, definition 5, code 1)", read));
  EXPECT_EQ(read.form, ReportForm::kDefinition);
  EXPECT_FALSE(read.known);
  EXPECT_EQ(read.definition, 5);
  // Without a known pattern the values cannot be split, so they stay together as raw text.
  EXPECT_EQ(read.valuesText, "code 1");
}

}  // namespace
