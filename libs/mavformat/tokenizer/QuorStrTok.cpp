/*
 * Splits a text at delimiter bytes in one forward pass, then serves the fields as text or numbers.
 * GetInt and GetDouble read through GetToken, so they also strip quotes from the stored field, and
 * a later GetRawToken returns the shortened text.
 */
#include "QuorStrTok.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "platform/blanks.h"

namespace {

constexpr char kQuote = '"';

// Created on first use and shared from then on, so AtoF reads "." as the decimal point whatever
// locale the process has set.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

CQuorStrTok::CQuorStrTok() : source_("abc def"), delimiters_(" ,") {}

CQuorStrTok::~CQuorStrTok() = default;

void CQuorStrTok::Tokenize(std::string text, std::string delimiters) {
  source_ = std::move(text);
  delimiters_ = std::move(delimiters);
  fields_.clear();

  const std::string& s = source_;
  const size_t size = s.size();
  size_t p = 0;
  while (p < size) {
    size_t delim = s.find_first_of(delimiters_, p);
    if (delim == std::string::npos) break;
    if (delim == p) {
      fields_.emplace_back();
      ++p;
      continue;
    }
    if (s[p] == kQuote) {
      // A quoted field ends at the first delimiter after its closing quote, or at the end.
      size_t close = s.find(kQuote, p + 1);
      delim = close == std::string::npos ? std::string::npos : s.find_first_of(delimiters_, close);
      // p still marks the opening quote, so the code after the loop takes the whole rest as the
      // last field.
      if (delim == std::string::npos) break;
    }
    fields_.push_back(s.substr(p, delim - p));
    p = delim + 1;
  }
  // False when the text ended in a delimiter, so no empty field is added.
  if (p < size) fields_.push_back(s.substr(p));
}

std::string CQuorStrTok::GetToken(size_t n) {
  if (n >= fields_.size()) return " ";
  std::string& field = fields_[n];
  if (!field.empty() && field.front() == kQuote) field.erase(0, 1);
  // Emptiness is tested again because a field holding a single quote is empty by now.
  if (!field.empty() && field.back() == kQuote) field.pop_back();
  // Read as a zero-terminated text.
  return std::string(field.c_str());
}

const std::string& CQuorStrTok::GetRawToken(size_t n) const {
  static const std::string kNone;
  return n < fields_.size() ? fields_[n] : kNone;
}

int CQuorStrTok::GetInt(size_t n) { return AtoL(GetToken(n)); }

double CQuorStrTok::GetDouble(size_t n, double fallback) {
  std::string token = GetToken(n);
  if (fallback != 0.0) {
    // Blank as strtod skips it in the "C" locale.
    if (plat::Trim(token, plat::Blanks::AsciiWhite).empty()) return fallback;
  }
  return AtoF(token);
}

int CQuorStrTok::AtoL(const std::string& text) {
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  // strtoll saturates at the long long limits, so even longer digit strings still clamp correctly
  // here.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double CQuorStrTok::AtoF(const std::string& text) {
  return strtod_l(text.c_str(), nullptr, CLocale());
}
