// Solver input text by keyword blocks, for the tests that compare a written solver input with the
// same building given by hand: a keyword line, then the lines of its block.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace keywordblocks {

// The lines of each keyword's block, by keyword.
using Blocks = std::map<std::string, std::vector<std::string>>;

template <class Keywords>
bool Among(const Keywords& keywords, const std::string& keyword) {
  for (const auto& k : keywords)
    if (keyword == k) return true;
  return false;
}

// The text of the blocks of `keywords`, in that order, each line ended by CR LF; a keyword
// without a block is left out.
template <class Keywords>
std::string Text(const Keywords& keywords, const Blocks& blocks) {
  std::string text;
  for (const auto& keyword : keywords) {
    auto it = blocks.find(keyword);
    if (it == blocks.end()) continue;
    text += std::string(keyword) + "\r\n";
    for (const std::string& l : it->second) text += l + "\r\n";
  }
  return text;
}

// The solver input `input` with the blocks of `keywords` left out and `replacement` where the
// first of them stood, or at the end when none stood there.
template <class Keywords>
std::string Replaced(const std::string& input, const Keywords& keywords, const std::string& replacement) {
  std::istringstream in(input);
  std::string line, out, keyword;
  bool placed = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '*') keyword = line;
    const bool ours = Among(keywords, keyword);
    if (ours && !placed) {
      out += replacement;
      placed = true;
    }
    if (!ours) out += line + "\r\n";
  }
  if (!placed) out += replacement;
  return out;
}

// The solver input `input` without the blocks of `keywords`.
inline std::string Without(const std::string& input, const std::vector<std::string>& keywords) {
  return Replaced(input, keywords, "");
}

}  // namespace keywordblocks
