/*
 * Builds report lines from a table of message patterns and reads such lines back into their parts.
 * The writers fill a message's word pattern and put a fixed frame around it; ReadReportLine tries
 * those frames one after another and looks up the words in the same table. FillPattern and
 * ReadPattern are the two directions of one pattern rule, so a literal changed in a writer must
 * change in its reader too. Patterns and searches advance by whole CP932 characters, because a
 * trail byte can have the value of an ASCII letter.
 */
#include "solvercore/messages.h"

#include "platform/encoding.h"
#include "platform/textfile.h"

namespace core {

namespace {

// Bytes of the character that starts at `at`: a lead byte and its trail byte go together.
size_t CharBytes(std::string_view s, size_t at) { return plat::IsCp932LeadByte(static_cast<unsigned char>(s[at])) && at + 1 < s.size() ? 2 : 1; }

// A '%' before any other character, or at the very end, is plain text. There is no escape: "%%d"
// is a literal percent sign followed by a placeholder.
bool PlaceholderAt(std::string_view pattern, size_t at) {
  return pattern[at] == '%' && at + 1 < pattern.size() && (pattern[at + 1] == 'd' || pattern[at + 1] == 's');
}

// The first `needle` at a character boundary from `from` (itself a boundary) on.
size_t FindText(std::string_view s, std::string_view needle, size_t from) {
  for (size_t at = from; at + needle.size() <= s.size(); at += CharBytes(s, at))
    if (s.compare(at, needle.size(), needle) == 0) return at;
  return std::string_view::npos;
}

// Where the next placeholder of `pattern` starts from `from` on (its size when none).
size_t NextPlaceholder(std::string_view pattern, size_t from) {
  for (size_t at = from; at < pattern.size(); at += CharBytes(pattern, at))
    if (PlaceholderAt(pattern, at)) return at;
  return pattern.size();
}

std::vector<std::string> Texts(const MessageValues& values) {
  std::vector<std::string> texts;
  for (const MessageValue& v : values) texts.push_back(v.text);
  return texts;
}

const char* Shown(const MessageText& t) { return t.shown != nullptr ? t.shown : t.words; }

// The message whose words (and values, for a definition line) the texts are.
bool FindMessage(std::string_view words, const std::string_view* values, ReportLine& out) {
  // The first entry that matches wins, so table order decides when a "%s" pattern also covers the
  // words of a later entry.
  for (const MessageText& t : SOLVER_MESSAGE_TEXTS) {
    std::vector<std::string> read;
    if (!ReadPattern(t.words, words, read)) continue;
    // Without a values text only entries with an empty values pattern qualify. With one, its
    // values are appended behind those of the words, the same order the writers take them in.
    if (values != nullptr ? !ReadPattern(t.values, *values, read) : *t.values != '\0') continue;
    out.known = true;
    out.message = t.key;
    out.values = std::move(read);
    return true;
  }
  return false;
}

// The whole numbers of `text` written with `pattern` (only "%d" in it).
bool ReadNumbers(std::string_view pattern, std::string_view text, std::initializer_list<int*> numbers) {
  std::vector<std::string> read;
  if (!ReadPattern(pattern, text, read) || read.size() != numbers.size()) return false;
  size_t i = 0;
  for (int* n : numbers) {
    long v = 0;
    // Numbers before the failing one are already stored by then; ReadReportLine clears the result
    // before its next attempt.
    if (!plat::ParseInt(read[i++], v)) return false;
    *n = static_cast<int>(v);
  }
  return true;
}

constexpr std::string_view kInputLineMark = " -line : ";
constexpr std::string_view kItemMark = " (kind ";
constexpr std::string_view kWaveMark = " (wave ";
constexpr std::string_view kStopMark = ": ";

bool ReadInputLine(std::string_view text, ReportLine& out) {
  // The writer pads the number to five places. In "   12 -line : Bad value (GRID      )" the
  // number starts at 3, the mark at 5, the words at 14 and the parenthesis is at 24, giving 12,
  // "Bad value" and "GRID".
  size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  const size_t mark = text.find(kInputLineMark, at);  // digits and blanks before it: no trail bytes
  if (mark == std::string_view::npos) return false;
  long number = 0;
  if (!plat::ParseInt(text.substr(at, mark - at), number)) return false;
  const size_t from = mark + kInputLineMark.size();
  // The words may hold parentheses of their own, so the last opening one starts the keyword field.
  const size_t open = plat::FindLastChar(text, '(');
  if (open == std::string_view::npos || open < from + 1 || text[open - 1] != ' ' || text.back() != ')') return false;
  out.form = ReportForm::kInputLine;
  out.line = static_cast<int32_t>(number);
  out.words = std::string(text.substr(from, open - 1 - from));
  const std::string_view field = text.substr(open + 1, text.size() - open - 2);
  // For an all-blank field the search gives npos, and npos + 1 wraps to 0, so the keyword becomes
  // empty.
  out.keyword = std::string(field.substr(0, field.find_last_not_of(' ') + 1));
  // The result is ignored on purpose of form: a line with unknown words still counts as an input
  // line, only without a message.
  FindMessage(out.words, nullptr, out);
  return true;
}

bool ReadAddressed(std::string_view text, ReportLine& out) {
  if (text.empty() || text.back() != ')') return false;
  if (const size_t wave = FindText(text, kWaveMark, 0); wave != std::string_view::npos) {
    if (!ReadNumbers(" (wave %d, component %d)", text.substr(wave), {&out.wave, &out.component})) return false;
    out.form = ReportForm::kWave;
    out.words = std::string(text.substr(0, wave));
    FindMessage(out.words, nullptr, out);
    return true;
  }
  const size_t kind = FindText(text, kItemMark, 0);
  if (kind == std::string_view::npos) return false;
  const std::string_view tail = text.substr(kind);
  out.words = std::string(text.substr(0, kind));
  ReportItem& a = out.at;
  if (ReadNumbers(" (kind %d, item %d-%d-%d, field %d)", tail, {&a.kind, &a.item, &a.sub1, &a.sub2, &out.field})) {
    out.form = ReportForm::kItem;
    FindMessage(out.words, nullptr, out);
    return true;
  }
  // The values may hold any character, parentheses too: they end where the line does.
  std::vector<std::string> read;
  // The closing parenthesis is cut off first and "%s" takes all that is left. The tail " (kind 2,
  // item 5--1-0, definition 3, 0.5, 7)" yields 2, 5, -1, 0, 3 and ", 0.5, 7", so the values text
  // is "0.5, 7".
  if (!ReadPattern(" (kind %d, item %d-%d-%d, definition %d%s", tail.substr(0, tail.size() - 1), read)) return false;
  const std::string_view rest = read.back();
  if (!rest.empty() && rest.substr(0, 2) != ", ") return false;
  int* numbers[] = {&a.kind, &a.item, &a.sub1, &a.sub2, &out.definition};
  for (size_t i = 0; i < 5; ++i) {
    long v = 0;
    if (!plat::ParseInt(read[i], v)) return false;
    *numbers[i] = static_cast<int>(v);
  }
  out.form = ReportForm::kDefinition;
  const std::string_view values = rest.empty() ? rest : rest.substr(2);
  out.valuesText = std::string(values);
  // The pointer is passed even for an empty values text, so the entry's values pattern must then
  // match empty text.
  FindMessage(out.words, &values, out);
  return true;
}

// A colon and blank can occur in ordinary text, so the split counts only if the words before it
// are a known message. The result is built aside and `out` stays untouched on failure.
bool ReadStop(std::string_view text, ReportLine& out) {
  const size_t mark = FindText(text, kStopMark, 0);
  if (mark == std::string_view::npos) return false;
  ReportLine stop;
  stop.words = std::string(text.substr(0, mark));
  if (!FindMessage(stop.words, nullptr, stop)) return false;
  stop.form = ReportForm::kStop;
  stop.why = std::string(text.substr(mark + kStopMark.size()));
  out = std::move(stop);
  return true;
}

}  // namespace

int PatternValueCount(std::string_view pattern) {
  int count = 0;
  for (size_t at = 0; at < pattern.size(); at += PlaceholderAt(pattern, at) ? 2 : CharBytes(pattern, at))
    if (PlaceholderAt(pattern, at)) ++count;
  return count;
}

// Values go in as they are and are not scanned for placeholders. A missing value leaves nothing in
// its place and surplus values are ignored: "item %d of %s" with only "3" gives "item 3 of ".
std::string FillPattern(std::string_view pattern, const std::vector<std::string>& values) {
  std::string text;
  size_t next = 0;
  for (size_t at = 0; at < pattern.size();) {
    if (PlaceholderAt(pattern, at)) {
      if (next < values.size()) text += values[next];
      ++next;
      at += 2;
    } else {
      const size_t n = CharBytes(pattern, at);
      text.append(pattern.substr(at, n));
      at += n;
    }
  }
  return text;
}

bool ReadPattern(std::string_view pattern, std::string_view text, std::vector<std::string>& values) {
  // Collected aside so that a failed match leaves `values` alone; a success appends to it, which
  // FindMessage needs for its second pattern.
  std::vector<std::string> read;
  size_t t = 0;
  for (size_t p = 0; p < pattern.size();) {
    if (!PlaceholderAt(pattern, p)) {
      const size_t n = CharBytes(pattern, p);
      // `t` moves only over matched text and so never passes the end, where compare would throw.
      if (text.compare(t, n, pattern.substr(p, n)) != 0) return false;
      p += n;
      t += n;
      continue;
    }
    const bool number = pattern[p + 1] == 'd';
    p += 2;
    const size_t start = t;
    if (number) {
      if (t < text.size() && text[t] == '-') ++t;
      const size_t digits = t;
      while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
      if (t == digits) return false;
    } else {
      const size_t next = NextPlaceholder(pattern, p);
      const std::string_view follows = pattern.substr(p, next - p);
      if (follows.empty() && next < pattern.size()) return false;  // two values side by side
      // The value ends at the first occurrence of the literal behind it, and no later one is
      // tried: "%s at %d" does not match "look at at 5".
      t = follows.empty() ? text.size() : FindText(text, follows, t);
      if (t == std::string_view::npos) return false;
    }
    read.emplace_back(text.substr(start, t - start));
  }
  if (t != text.size()) return false;
  values.insert(values.end(), read.begin(), read.end());
  return true;
}

std::string MessageWords(Message m, const MessageValues& values) {
  const MessageText& t = TextOf(m);
  std::vector<std::string> texts = Texts(values);
  // The words take the leading values and MessageValuesText the remainder. With one placeholder in
  // the words and three values, the split is one and two.
  texts.resize(std::min(texts.size(), static_cast<size_t>(PatternValueCount(t.words))));
  return FillPattern(t.words, texts);
}

std::string MessageValuesText(Message m, const MessageValues& values) {
  const MessageText& t = TextOf(m);
  std::vector<std::string> texts = Texts(values);
  const size_t first = std::min(texts.size(), static_cast<size_t>(PatternValueCount(t.words)));
  return FillPattern(t.values, std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(first), texts.end()));
}

std::string ShownText(Message m, const std::vector<std::string>& values) { return FillPattern(Shown(TextOf(m)), values); }

std::string InputLineReport(int32_t line, Message m, std::string_view keywordField, const MessageValues& values) {
  // The field is exactly ten bytes, cut or padded with blanks.
  std::string field(keywordField.substr(0, 10));
  field.resize(10, ' ');
  return plat::Format("%5d", static_cast<int>(line)) + std::string(kInputLineMark) + MessageWords(m, values) + " (" +
         field + ")";
}

std::string ItemReport(Message m, const ReportItem& at, int field) {
  return MessageWords(m) + plat::Format(" (kind %d, item %d-%d-%d, field %d)", at.kind, at.item, at.sub1, at.sub2, field);
}

std::string DefinitionReport(Message m, const ReportItem& at, int definition, const MessageValues& values) {
  std::string line = MessageWords(m, values) + plat::Format(" (kind %d, item %d-%d-%d, definition %d", at.kind, at.item,
                                                            at.sub1, at.sub2, definition);
  const std::string valuesText = MessageValuesText(m, values);
  // No separator is written for empty values; ReadAddressed accepts either nothing or ", " after
  // the definition number.
  if (!valuesText.empty()) line += ", " + valuesText;
  return line + ")";
}

std::string WaveReport(Message m, int wave, int component) {
  return MessageWords(m) + plat::Format(" (wave %d, component %d)", wave, component);
}

std::string TextReport(Message m, const MessageValues& values) { return MessageWords(m, values); }

std::string StopLine(Message m, std::string_view why, const MessageValues& values) {
  return MessageWords(m, values) + std::string(kStopMark) + std::string(why);
}

bool ReadReportLine(std::string_view text, ReportLine& out) {
  // The framed shapes come before plain words, and the result is reset each time because a failed
  // attempt may have filled some fields.
  out = ReportLine{};
  if (ReadInputLine(text, out)) return true;
  out = ReportLine{};
  if (ReadAddressed(text, out)) return true;
  out = ReportLine{};
  if (ReadStop(text, out)) return true;
  out = ReportLine{};
  out.words = std::string(text);
  // Plain text counts only when its words are known, but `out.words` holds it even when this
  // returns false.
  return FindMessage(out.words, nullptr, out);
}

}  // namespace core
