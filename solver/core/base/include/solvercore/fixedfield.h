// Fixed-width field reading of the solver's text inputs: integer fields (I10), real fields
// (F20.0: a number without a decimal point is a whole number) and text fields (A). A comma
// ends a numeric field early and is consumed; fields past the end of the line read as blanks.
// Blanks inside a number either count as zeros (catalogue files) or are ignored (the
// pre-check); an all-blank field is 0 in both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

enum class BlankRule {
  kZero,
  kIgnore
};

class FixedFieldReader {
 public:
  FixedFieldReader(std::string_view line, BlankRule rule) : line_(line), rule_(rule) {}

  // False when the field's characters cannot form a number; the cursor moves on either way.
  bool ReadInt(int width, int32_t& value);
  // A 16-bit integer field; a value that does not fit is a conversion error.
  bool ReadShort(int width, int16_t& value);
  bool ReadReal(int width, double& value);
  // The next `width` characters as they stand (commas included), blank-padded.
  std::string ReadText(int width);
  // Moves over `width` characters (fixed) without reading them.
  void Skip(int width);

  // 0-based index of the next field's first character.
  size_t column() const { return pos_; }

 private:
  std::string TakeNumberField(int width);
  std::string_view line_;
  BlankRule rule_;
  size_t pos_ = 0;
};

// Parses one field's characters (no comma inside) under the blank rule.
bool ParseIntegerField(std::string_view field, BlankRule rule, int32_t& value);
bool ParseRealField(std::string_view field, BlankRule rule, double& value);

}  // namespace core
