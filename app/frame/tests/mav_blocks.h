// The solver input as the tests read it: keyword blocks, lines as columns, and the lines a test
// expects compared column by column.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace frametest {

// A line of the solver input as columns; "*" in an expected line takes any value.
inline std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  size_t from = 0;
  for (;;) {
    const size_t comma = line.find(',', from);
    std::string c = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    while (!c.empty() && c.front() == ' ') c.erase(c.begin());
    while (!c.empty() && c.back() == ' ') c.pop_back();
    columns.push_back(c);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return columns;
}

inline bool SameColumn(const std::string& written, const std::string& expected) {
  if (expected == "*") return true;
  if (written == expected) return true;
  char* end1 = nullptr;
  char* end2 = nullptr;
  const double a = std::strtod(written.c_str(), &end1), b = std::strtod(expected.c_str(), &end2);
  if (written.empty() || expected.empty() || *end1 || *end2) return false;
  // The solver input holds six decimals.
  return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)) + 5e-7;
}

// The lines of a keyword's block.
inline std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& keyword) {
  std::vector<std::string> block;
  auto at = std::find(lines.begin(), lines.end(), keyword);
  if (at == lines.end()) return block;
  for (++at; at < lines.end() && !at->empty() && (*at)[0] != '*'; ++at) block.push_back(*at);
  return block;
}

using Expected = std::map<std::string, std::vector<std::vector<std::string>>>;

// Differences between a written solver input and the expected lines, one text each.
inline std::vector<std::string> Mismatches(const std::vector<std::string>& lines, const Expected& expected) {
  std::vector<std::string> wrong;
  for (const auto& [keyword, want] : expected) {
    const std::vector<std::string> got = Block(lines, keyword);
    // Frame lines come X first, then Y; the expected lines are in the same order.
    std::vector<std::vector<std::string>> sorted = want;
    if (keyword.rfind("*Fr", 0) == 0 || keyword.rfind("*Fram", 0) == 0)
      std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    if (got.size() != sorted.size()) {
      wrong.push_back(keyword + ": " + std::to_string(got.size()) + " lines, not " + std::to_string(sorted.size()));
      continue;
    }
    for (size_t l = 0; l < got.size(); ++l) {
      const std::vector<std::string> columns = Columns(got[l]);
      bool same = columns.size() >= sorted[l].size();
      for (size_t c = 0; same && c < sorted[l].size(); ++c) same = SameColumn(columns[c], sorted[l][c]);
      if (!same) {
        std::string text;
        for (const std::string& c : sorted[l]) text += (text.empty() ? "" : ",") + c;
        wrong.push_back(keyword + ": " + got[l] + " (expected " + text + ")");
      }
    }
  }
  return wrong;
}

}  // namespace frametest
