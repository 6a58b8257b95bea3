// Line formats of the solver input: printf-style conversions separated by single commas.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/blanks.h"

namespace pallix {

// What the solver input's lines and columns are trimmed of.
inline constexpr plat::Blanks kInputBlanks = plat::Blanks::AsciiWhite;

enum class ColumnKind {
  kInt,
  kReal,
  kText
};

struct Column {
  ColumnKind kind;
  int precision;  // decimals of a real column
  int slot;       // long n, double n or string n of the line record
};

// Integer columns fill longs from 0, real columns doubles from 0, text columns strings from 1.
std::vector<Column> ParseLineFormat(const std::string& format);

// "%d" and "%.*f" in the "C" locale, digit for digit, without going through printf: a data set
// at the format limits writes some hundred thousand lines.
std::string RenderInt(int value);
std::string RenderReal(double value, int precision = 6);
void AppendInt(std::string& out, int value);
// The most characters a real's text may take: the solvers read a real from 20 columns, and the
// comma that ends it must fall within them, or the next field starts at that comma and reads
// as blank, shifting every field after it by one.
constexpr long kRealTextWidth = 19;
// Whether the text [begin, end) of `value` in a column's decimals (as std::to_chars writes it)
// fits those columns with its comma and reads back as the value: the form AppendReal writes first.
bool FixedKeepsValue(const char* begin, const char* end, double value);
void AppendReal(std::string& out, double value, int precision = 6);
// A restoring-force parameter: six decimals when they give the value back and fit the 20 columns
// of the solver's real field, else the shortest exponent form that does; a small or large
// device constant must not reach the solver as 0 or as a field that spills into the next one.
std::string RenderRestReal(double value);

// A text value with a comma would read back as two columns, one with a line break as two
// lines; one that begins with a double quote would join the columns after it, and one that
// ends with it would lose the quote. None may be written into a data line as it stands.
inline bool BreaksDataLine(std::string_view text) {
  return text.find_first_of(",\r\n") != std::string_view::npos ||
         (!text.empty() && (text.front() == '"' || text.back() == '"'));
}

}  // namespace pallix
