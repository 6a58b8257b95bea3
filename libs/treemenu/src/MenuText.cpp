/*
 * Turns the texts of menu attributes into bounded strings, 32-bit numbers and labels. The number
 * readers share one digit scanner that works in 64 bits, and their results are clamped at the end.
 * A label format is parsed in full before it reaches printf, because it comes from the menu file
 * and a conversion that does not match its argument would be undefined behaviour.
 */
#include "MenuText.h"

#include <cctype>
#include <limits>
#include <optional>

#include "platform/blanks.h"
#include "platform/encoding.h"
#include "platform/textfile.h"

namespace brancor {

namespace {

// Out-of-range values stop at the nearest 32-bit limit instead of wrapping: 3000000000 becomes
// 2147483647.
int32_t Clamp(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Digits of `base` from `pos`, the value held below 2^40 so that it cannot overflow.
int64_t Digits(std::string_view s, size_t& pos, int base) {
  int64_t v = 0;
  for (; pos < s.size(); ++pos) {
    const char c = s[pos];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    // A digit too large for the base ends the number like any other character. In base 10 this is
    // what stops the width of "%5d" at its d, which would otherwise count as 13.
    if (d >= base) break;
    // Digits past the bound are still skipped but no longer added. The last step can take v to
    // just under 2^44 in base 16, which is far outside 32 bits, so Clamp gives the limit as it
    // would for the full number.
    if (v < (int64_t{1} << 40)) v = v * base + d;
  }
  return v;
}

// strtol with base 0, held to the 32-bit range.
int64_t ReadPrefixed(std::string_view s) {
  size_t pos = 0;
  while (pos < s.size() && plat::IsBlank(s[pos], plat::Blanks::AsciiWhite)) ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
  int base = 10;
  if (pos < s.size() && s[pos] == '0') {
    // The position stays on the 0, which is itself a valid octal digit: "0" reads as 0 and "010"
    // as 8.
    base = 8;
    // "0x" counts as a prefix only when a hexadecimal digit follows, as in strtol.
    if (pos + 2 < s.size() && (s[pos + 1] == 'x' || s[pos + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(s[pos + 2]))) {
      base = 16;
      pos += 2;
    }
  }
  const int64_t v = Digits(s, pos, base);
  return Clamp(negative ? -v : v);
}

// One conversion of a printf format, from just after its '%'.
struct Conversion {
  char kind = 0;       // the conversion character
  std::string length;  // hh, h, l, ll, L, ...
};

// Reads the conversion at `pos` (just after a '%'); nullopt for forms we never accept.
std::optional<Conversion> ReadConversion(std::string_view f, size_t& pos) {
  // Widths and precisions beyond this are refused: they only make a label enormous.
  constexpr int64_t kMaxField = 1024;
  // The 0 is consumed here as a flag, so "%05d" leaves 5 as its width.
  while (pos < f.size() && (f[pos] == '-' || f[pos] == '+' || f[pos] == ' ' || f[pos] == '#' || f[pos] == '0' ||
                            f[pos] == '\''))
    ++pos;
  // A '*' would make printf fetch a further argument, and FormatLabel passes only one.
  if (pos < f.size() && f[pos] == '*') return std::nullopt;
  if (Digits(f, pos, 10) > kMaxField) return std::nullopt;
  if (pos < f.size() && f[pos] == '$') return std::nullopt;
  if (pos < f.size() && f[pos] == '.') {
    ++pos;
    if (pos < f.size() && f[pos] == '*') return std::nullopt;
    if (Digits(f, pos, 10) > kMaxField) return std::nullopt;
  }
  // The length letters are gathered whole, so "%lld" gives "ll" and d. Letters such as z or j are
  // collected as well, which lets FormatLabel see and refuse them.
  Conversion c;
  while (pos < f.size() && std::string_view("hlLqjzt").find(f[pos]) != std::string_view::npos) c.length += f[pos++];
  if (pos >= f.size()) return std::nullopt;
  c.kind = f[pos++];
  return c;
}

}  // namespace

std::string CutAttribute(std::string_view text) {
  size_t n = 0;
  while (n < text.size()) {
    // A lead byte that ends the text counts as a single byte, so the step never runs past the end.
    const size_t step = plat::IsCp932LeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
    // After 48 single bytes a two-byte character would end at 50, so the text is cut at 48.
    if (n + step > kAttributeBytes) break;
    n += step;
  }
  return std::string(text.substr(0, n));
}

int32_t ReadDecimal(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && plat::IsBlank(text[pos], plat::Blanks::AsciiWhite)) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const int64_t v = Digits(text, pos, 10);
  return Clamp(negative ? -v : v);
}

int32_t ReadUserSwitch(std::string_view text) {
  const size_t x = plat::FindChar(text, 'x');
  // "0x10|0x01" gives 16 + 1 = 17 and "5|0x10" gives 21. Without an x, "8|1" is read as plain
  // decimal and gives 8.
  if (x == std::string_view::npos || x == 0) return ReadDecimal(text);
  int64_t sum = 0;
  size_t start = 0;
  for (;;) {
    const size_t bar = plat::FindChar(text, '|', start);
    sum += ReadPrefixed(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // The parts are added in 64 bits and clamped once more, since two parts within range can have a
  // sum outside it.
  return Clamp(sum);
}

std::string FormatLabel(std::string_view format, const LabelValue& value) {
  const std::string fmt(format);
  std::optional<Conversion> only;
  int conversions = 0;
  for (size_t pos = 0; pos < format.size();) {
    // '%' is below 0x40, so it is never the trail byte of a two-byte character.
    const size_t percent = plat::FindChar(format, '%', pos);
    if (percent == std::string_view::npos) break;
    pos = percent + 1;
    if (pos < format.size() && format[pos] == '%') {
      ++pos;
      continue;
    }
    const std::optional<Conversion> c = ReadConversion(format, pos);
    // A second conversion would read an argument that is not passed. The refused format comes back
    // unprinted, so a "%%" in it stays doubled.
    if (!c || ++conversions > 1) return fmt;
    only = c;
  }
  // A format without conversions still goes through printf to turn "%%" into "%": "50%%" shows as
  // "50%". The 0 is an argument that nothing reads.
  if (!only) return plat::Format(fmt.c_str(), 0);

  const std::string& len = only->length;
  const char kind = only->kind;
  if (const auto* i = std::get_if<int32_t>(&value)) {
    if (std::string_view("diouxX").find(kind) == std::string_view::npos) return fmt;
    // The argument is cast to exactly the type the length letters announce, since variadic
    // arguments are not converted to fit the format. The forms h and hh take an int as well,
    // because of promotion.
    if (len.empty() || len == "h" || len == "hh") return plat::Format(fmt.c_str(), static_cast<int>(*i));
    if (len == "l") return plat::Format(fmt.c_str(), static_cast<long>(*i));
    if (len == "ll") return plat::Format(fmt.c_str(), static_cast<long long>(*i));
    return fmt;
  }
  if (const auto* d = std::get_if<double>(&value)) {
    if (std::string_view("fFeEgGaA").find(kind) == std::string_view::npos) return fmt;
    if (len.empty() || len == "l") return plat::Format(fmt.c_str(), *d);
    if (len == "L") return plat::Format(fmt.c_str(), static_cast<long double>(*d));
    return fmt;
  }
  const std::string& s = std::get<std::string>(value);
  if (kind != 's' || !len.empty()) return fmt;
  return plat::Format(fmt.c_str(), s.c_str());
}

}  // namespace brancor
