// Blanks and trimming. Each reader says which characters it takes for blank: the sets differ
// from format to format and the callers keep theirs. Every blank of these sets lies below 0x40,
// where no CP932 trail byte lies, so a CP932 text can be tested byte by byte.
#pragma once

#include <string_view>

namespace plat {

enum class Blanks {
  Spaces,      // ' ' only
  SpacesTabs,  // ' ' and '\t'
  LineWhite,   // ' ', '\t', '\r', '\n'
  AsciiWhite,  // ' ', '\t', '\n', '\v', '\f', '\r'
};

// Which ends a trim takes blanks from: fixed-column records keep their leading blanks.
enum class Ends {
  Both,
  Back,
  Front,
};

// `c` may be a char or a byte read as an int (a negative end-of-input value is no blank).
constexpr bool IsBlank(int c, Blanks set) {
  switch (set) {
    case Blanks::Spaces: return c == ' ';
    case Blanks::SpacesTabs: return c == ' ' || c == '\t';
    case Blanks::LineWhite: return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    case Blanks::AsciiWhite: return c == ' ' || (c >= '\t' && c <= '\r');
  }
  return false;
}

// `text` without the blanks of `set` at the `ends` asked for.
constexpr std::string_view Trim(std::string_view text, Blanks set, Ends ends = Ends::Both) {
  if (ends != Ends::Back)
    while (!text.empty() && IsBlank(text.front(), set)) text.remove_prefix(1);
  if (ends != Ends::Front)
    while (!text.empty() && IsBlank(text.back(), set)) text.remove_suffix(1);
  return text;
}

}  // namespace plat
