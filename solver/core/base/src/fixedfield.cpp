#include "solvercore/fixedfield.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/textfile.h"

namespace core {

namespace {
// The field's number characters after the blank rule: blanks dropped or turned into zeros.
// Leading blanks are dropped in both rules, so a right-aligned field reads the same.
bool Normalise(std::string_view field, BlankRule rule, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  for (; i < field.size(); ++i) {
    char c = field[i];
    if (c == ' ') {
      if (rule == BlankRule::kZero) out.push_back('0');
      continue;
    }
    out.push_back(c);
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool ParseIntegerField(std::string_view field, BlankRule rule, int32_t& value) {
  std::string s;
  Normalise(field, rule, s);
  value = 0;
  if (s.empty()) return true;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i >= s.size()) return true;  // a lone sign reads as 0
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool ParseRealField(std::string_view field, BlankRule rule, double& value) {
  std::string s;
  Normalise(field, rule, s);
  value = 0.0;
  if (s.empty()) return true;
  // Mantissa: sign, digits, point, digits; exponent: E or D (any case) with an optional sign, or
  // a bare sign, then digits.
  size_t i = 0;
  std::string text;
  if (s[i] == '+' || s[i] == '-') text.push_back(s[i++]);
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    text.push_back(s[i++]);
    ++digits;
  }
  if (i < s.size() && s[i] == '.') {
    text.push_back(s[i++]);
    while (i < s.size() && IsDigit(s[i])) {
      text.push_back(s[i++]);
      ++digits;
    }
  }
  if (digits == 0) {
    // Only a sign or a point: nothing of a number (a lone sign reads as 0 like a blank field).
    if (i == s.size() && text.size() <= 1 && (text.empty() || text[0] != '.')) return true;
    return false;
  }
  if (i < s.size()) {
    char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
    } else if (c != '+' && c != '-') {
      return false;
    }
    text.push_back('e');
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) text.push_back(s[i++]);
    size_t exp_digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      text.push_back(s[i++]);
      ++exp_digits;
    }
    if (exp_digits == 0) {
      if (i != s.size()) return false;
      text.push_back('0');  // an exponent letter with nothing behind it is E0
    }
    if (i != s.size()) return false;
  }
  double v = 0.0;
  if (!plat::ParseDouble(text, v)) return false;
  value = v;
  return true;
}

std::string FixedFieldReader::TakeNumberField(int width) {
  std::string field;
  size_t end = pos_ + static_cast<size_t>(width > 0 ? width : 0);
  while (pos_ < end) {
    if (pos_ >= line_.size()) {  // past the line: blanks
      pos_ = end;
      break;
    }
    char c = line_[pos_++];
    if (c == ',') break;  // the comma ends the field and is consumed
    field.push_back(c);
  }
  return field;
}

bool FixedFieldReader::ReadInt(int width, int32_t& value) {
  return ParseIntegerField(TakeNumberField(width), rule_, value);
}

bool FixedFieldReader::ReadShort(int width, int16_t& value) {
  int32_t v = 0;
  value = 0;
  if (!ReadInt(width, v)) return false;
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) return false;
  value = static_cast<int16_t>(v);
  return true;
}

bool FixedFieldReader::ReadReal(int width, double& value) {
  return ParseRealField(TakeNumberField(width), rule_, value);
}

std::string FixedFieldReader::ReadText(int width) {
  std::string text(static_cast<size_t>(width > 0 ? width : 0), ' ');
  for (size_t k = 0; k < text.size(); ++k) {
    if (pos_ + k < line_.size()) text[k] = line_[pos_ + k];
  }
  pos_ += text.size();
  return text;
}

void FixedFieldReader::Skip(int width) { pos_ += static_cast<size_t>(width > 0 ? width : 0); }

}  // namespace core
