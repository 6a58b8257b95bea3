/*
 * Reads the text input line by line and hands the data lines of known sections to a callback. A
 * header line sets the current section in PassPosition, and that section holds until the next
 * header. Keywords are compared as blank-padded fields of KEYWORD_WIDTH, and code 0 stands for no
 * match.
 */
#include "precheck/inputlines.h"

#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/fileunits.h"

namespace precheck {

LineClass ClassifyLine(std::string_view line) {
  // The blank test comes first so that line[0] exists. Only the first column marks a comment or
  // header, so a '*' after a blank is data.
  if (core::FirstNonBlank1000(line) == 0) return LineClass::kBlank;
  if (line[0] == 'C') return LineClass::kComment;
  if (line[0] == '*') return LineClass::kHeader;
  return LineClass::kData;
}

std::string KeywordField(std::string_view line) {
  std::string field(line.substr(0, KEYWORD_WIDTH));
  field.resize(KEYWORD_WIDTH, ' ');
  return field;
}

int16_t MatchKeyword(std::string_view keywordField, std::span<const Keyword> keywords) {
  std::string field = KeywordField(keywordField);
  for (const Keyword& k : keywords) {
    std::string text(k.text);
    // Cutting a longer keyword to the field width could make it match a different header.
    if (text.size() > static_cast<size_t>(KEYWORD_WIDTH)) continue;
    text.resize(KEYWORD_WIDTH, ' ');
    if (text == field) return k.code;
  }
  return 0;
}

bool ReadIntegerFields(std::string_view line, int count, int16_t* values) {
  core::FixedFieldReader reader = PreCheckFieldReader(line);
  for (int i = 0; i < count; ++i) {
    int16_t v = 0;
    // Stops at the first unreadable field; values before it are already stored.
    if (!reader.ReadShort(INTEGER_FIELD_WIDTH, v)) return false;
    values[i] = v;
  }
  return true;
}

void ReadInputPass(core::CoreState& core, std::span<const Keyword> keywords,
                   const std::function<void(PassPosition&, const std::string&)>& onData) {
  core.files.OpenFormatted(core::UNIT_TEXT_INPUT, core::InputFilePath(core.slots));
  core::UnitGuard guard(core.files, core::UNIT_TEXT_INPUT);
  PassPosition pos;
  std::string line;
  while (core.files.ReadLine(core::UNIT_TEXT_INPUT, line)) {
    ++pos.lineCounter;
    switch (ClassifyLine(line)) {
      case LineClass::kBlank:
      case LineClass::kComment:
        break;
      case LineClass::kHeader:
        pos.keywordField = KeywordField(line);
        pos.sectionCode = MatchKeyword(pos.keywordField, keywords);
        break;
      case LineClass::kData:
        // Data under an unknown header, or before the first one, is skipped but still counted.
        if (pos.sectionCode != 0) onData(pos, line);
        break;
    }
  }
}

}  // namespace precheck
