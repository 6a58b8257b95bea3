// How every pass reads the solver input text: line classes, header keywords matched on
// columns 1 to 10, fixed fields under the pre-check's blank rule (blanks inside a number are
// ignored, a comma ends a field early) and the pass loop.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "solvercore/fixedfield.h"
#include "solvercore/state.h"

namespace precheck {

inline constexpr int KEYWORD_WIDTH = 10;
inline constexpr int INTEGER_FIELD_WIDTH = 10;
inline constexpr int REAL_FIELD_WIDTH = 20;

enum class LineClass {
  kBlank,
  kComment,
  kHeader,
  kData
};

// Class of a line by its first column: only blanks (a tab is not one) make a blank line, an
// upper-case "C" a comment, "*" a header; anything else is data.
LineClass ClassifyLine(std::string_view line);

// Columns 1 to 10 of a line, blank-padded to 10 characters.
std::string KeywordField(std::string_view line);

struct Keyword {
  const char* text;  // without its trailing blanks
  int16_t code;
};

// Code of the keyword whose text, blank-padded to 10 characters, equals the keyword field
// exactly; 0 when none does.
int16_t MatchKeyword(std::string_view keywordField, std::span<const Keyword> keywords);

// A field reader with the pre-check's rules.
inline core::FixedFieldReader PreCheckFieldReader(std::string_view line) {
  return core::FixedFieldReader(line, core::BlankRule::kIgnore);
}

// Reads `count` integer fields of 10 columns (16-bit) into values[0..count-1]. At the first field
// that cannot be read it stops and answers false; the fields before it hold their values.
bool ReadIntegerFields(std::string_view line, int count, int16_t* values);

// Where a pass stands. The line counter is 32-bit: real models pass 32,767 lines.
struct PassPosition {
  int32_t lineCounter = 0;
  int16_t sectionCode = 0;
  std::string keywordField = std::string(KEYWORD_WIDTH, ' ');
};

// Reads the input text (data folder of slot 1, file name of slot 6) once on unit 41: counts
// every line, skips blank and comment lines, selects the section on header lines and hands
// each data line of a known section (code above 0) to `onData`, with the line blank-padded to
// 1000 characters. A section reader that takes further lines itself reads them from unit 41
// while the pass is under way and may count them in the position's line counter, so that later
// error lines name true line numbers. A missing input file ends the run (core::FatalError).
void ReadInputPass(core::CoreState& core, std::span<const Keyword> keywords,
                   const std::function<void(PassPosition&, const std::string&)>& onData);

}  // namespace precheck
