#include "MavFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/textfile.h"

namespace pallix {

std::vector<Column> ParseLineFormat(const std::string& format) {
  std::vector<Column> columns;
  int longs = 0, doubles = 0, texts = 0;
  size_t start = 0;
  while (start < format.size()) {
    size_t end = format.find(',', start);
    if (end == std::string::npos) end = format.size();
    std::string conv = format.substr(start, end - start);
    if (conv.find('d') != std::string::npos) {
      columns.push_back({ColumnKind::kInt, 0, longs++});
    } else if (conv.find('s') != std::string::npos) {
      columns.push_back({ColumnKind::kText, 0, 1 + texts++});
    } else {
      int precision = 6;
      size_t dot = conv.find('.');
      if (dot != std::string::npos) precision = std::atoi(conv.c_str() + dot + 1);
      columns.push_back({ColumnKind::kReal, precision, doubles++});
    }
    start = end + 1;
  }
  return columns;
}

void AppendInt(std::string& out, int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

bool FixedKeepsValue(const char* begin, const char* end, double value) {
  if (end - begin > kRealTextWidth) return false;
  // A whole number below 2^53 is written exactly and read back exactly: most values of a model
  // (counts, lengths in millimetres, stiffnesses) need no reading back.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) return true;
  double back = 0;
  return std::from_chars(begin, end, back).ec == std::errc() && back == value;
}

void AppendReal(std::string& out, double value, int precision) {
  // The column's own decimals where they give the value back and fit the 20 columns the solvers
  // read a real from, its comma included; otherwise as few significant digits as give it back
  // (or come closest) within those columns: a value is never cut to the column's decimals
  // without a word.
  constexpr size_t kFieldWidth = kRealTextWidth;
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  if (result.ec == std::errc() && FixedKeepsValue(buffer, result.ptr, value)) {
    out.append(buffer, result.ptr);
    return;
  }
  const std::string fixed =
      result.ec == std::errc() ? std::string(buffer, result.ptr) : plat::Format("%.*f", precision, value);
  std::string text = fixed.size() <= kFieldWidth ? fixed : std::string();
  for (int digits = 1; digits <= 17; ++digits) {
    const auto general = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    const std::string shorter(buffer, general.ptr);
    if (shorter.size() > kFieldWidth) break;
    if (std::strtod(shorter.c_str(), nullptr) == value) {
      text = shorter;
      break;
    }
    // The closer of the two that fit, while no text gives the value back.
    if (text.empty() ||
        std::abs(std::strtod(shorter.c_str(), nullptr) - value) < std::abs(std::strtod(text.c_str(), nullptr) - value))
      text = shorter;
  }
  out += text;
}

std::string RenderInt(int value) {
  std::string out;
  AppendInt(out, value);
  return out;
}

std::string RenderReal(double value, int precision) {
  std::string out;
  AppendReal(out, value, precision);
  return out;
}

std::string RenderRestReal(double value) { return RenderReal(value, 6); }

}  // namespace pallix
