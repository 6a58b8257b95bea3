// Splits one line of text into fields at any byte of a delimiter set, with double-quoted
// fields that may hold delimiters. Works on bytes: the delimiters the suite passes (comma,
// blank) and the quote never occur inside a two-byte CP932 character.
#pragma once

#include <string>
#include <vector>

class CQuorStrTok {
 public:
  CQuorStrTok();
  virtual ~CQuorStrTok();

  // Stores both texts and splits the text anew; the previous fields are discarded.
  void Tokenize(std::string text, std::string delimiters);

  // Field n (from 0) with one leading and one trailing double quote removed; " " when the
  // line has no field n. The removal changes the stored field, as the callers have always
  // seen it: asking twice strips a second pair.
  std::string GetToken(size_t n);
  // atol of GetToken(n), clamped to the 32-bit range; 0 when there are no digits.
  int GetInt(size_t n);
  // atof of GetToken(n). A non-zero fallback is given instead when the field is blank.
  double GetDouble(size_t n, double fallback = 0.0);
  std::string GetString(size_t n) { return GetToken(n); }
  // Field n as it stands in the text, quotes and all; empty when the line has no field n.
  const std::string& GetRawToken(size_t n) const;

  size_t GetCount() const { return fields_.size(); }
  const std::string& GetSource() const { return source_; }
  const std::string& GetDelimiters() const { return delimiters_; }

  // The C library conversions in the "C" locale, exposed for callers that parse the same
  // way outside a tokenizer.
  static int AtoL(const std::string& text);
  static double AtoF(const std::string& text);

 private:
  std::string source_;
  std::string delimiters_;
  std::vector<std::string> fields_;
};
