// The texts of a tree-menu file: attribute values, the numbers in them and the labels that
// use an item's NAME as the format of one value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace brancor {

// Attribute values are read as texts of at most this many bytes, cut before a two-byte
// character that would not fit whole.
constexpr size_t kAttributeBytes = 49;
std::string CutAttribute(std::string_view text);

// A decimal integer in the manner of atoi (leading blanks, optional sign, the digits up to the
// first other character, 0 when there are none), held to the 32-bit range.
int32_t ReadDecimal(std::string_view text);
// USERSW: when the first "x" is not the first character, the sum of the '|'-separated numbers,
// each in the base its prefix gives (0x hexadecimal, leading 0 octal); otherwise ReadDecimal.
int32_t ReadUserSwitch(std::string_view text);

// The one value a label shows.
using LabelValue = std::variant<double, int32_t, std::string>;

// printf of `format` with `value`, accepted only when the format holds at most one conversion
// and that conversion takes the value's type (no '*' widths, no positional or length forms
// that ask for another type); otherwise the format comes back as it stands.
std::string FormatLabel(std::string_view format, const LabelValue& value);

}  // namespace brancor
