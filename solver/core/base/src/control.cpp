/*
 * Reads two control files into a table of fixed-width text slots, then builds file paths from
 * those slots. A line starting with an asterisk selects a slot and the text lines after it fill
 * that slot, so the control files must be loaded before a path is asked for. Slot 1 supplies the
 * folder and slot 6 the name of the input file. The remaining helpers measure blank-padded text,
 * write console lines unless the run is silent, and encode an element's numbers into a work file
 * name.
 */
#include <istream>
#include "solvercore/control.h"

#include <cstdio>

#include "platform/blanks.h"
#include "platform/path.h"
#include "solvercore/filenames.h"
#include "solvercore/fixedfield.h"

namespace core {

ControlFileSlots::ControlFileSlots() {
  for (auto& s : slot) s.assign(CONTROL_SLOT_WIDTH, ' ');
}

void SetDimensionLimits(DimensionLimits& limits, const int32_t (&values)[DIMENSION_LIMIT_COUNT]) {
  for (int i = 0; i < DIMENSION_LIMIT_COUNT; ++i) limits.value[static_cast<size_t>(i)] = values[i];
}

// Cuts the text to 60 characters first, so the 256-character limit of the shared routine never
// takes effect here.
int16_t TrimmedLength60(std::string_view text) {
  return TrimmedLength256(text.substr(0, std::min<size_t>(text.size(), 60)));
}

int16_t TrimmedLength256(std::string_view text) {
  return static_cast<int16_t>(plat::Trim(text.substr(0, std::min<size_t>(text.size(), 256)), plat::Blanks::Spaces,
                                         plat::Ends::Back)
                                  .size());
}

// Returns a 1-based column, with 0 meaning a blank or empty line. Only the space counts as blank,
// so a tab is text.
int16_t FirstNonBlank1000(std::string_view line) {
  size_t n = std::min<size_t>(line.size(), TEXT_LINE_WIDTH);
  for (size_t i = 0; i < n; ++i) {
    if (line[i] != ' ') return static_cast<int16_t>(i + 1);
  }
  return 0;
}

// Length of the n-th comma-separated field, counted from 1. For "ab,cde" field 1 gives 2, and
// field 2 starts at offset 3 with no comma after it, so it runs to column 1000 and gives 997.
// Asking for field 3 gives 1000, and a line without a comma gives 0 whatever n is.
int16_t CommaFieldLength(std::string_view line, int n) {
  size_t width = std::min<size_t>(line.size(), TEXT_LINE_WIDTH);
  line = line.substr(0, width);
  if (line.find(',') == std::string_view::npos) return 0;
  // Columns are counted over the full 1000-character line.
  size_t start = 0;  // 0-based column after comma n - 1
  for (int k = 1; k < n; ++k) {
    size_t c = line.find(',', start);
    if (c == std::string_view::npos) return static_cast<int16_t>(TEXT_LINE_WIDTH);
    start = c + 1;
  }
  size_t c = line.find(',', start);
  size_t end = (c == std::string_view::npos) ? static_cast<size_t>(TEXT_LINE_WIDTH) : c;
  return static_cast<int16_t>(end - start);
}

std::string SlotPath(const ControlFileSlots& slots, int slot, std::string_view name) {
  int16_t n = TrimmedLength256(slots(slot));
  if (n == 0) {
    FailRun("control slot " + std::to_string(slot) + " (folder) is blank; no file \"" + std::string(name) +
            "\" can be placed");
  }
  return plat::JoinPath(std::string_view(slots(slot)).substr(0, static_cast<size_t>(n)), name);
}

std::string InputFilePath(const ControlFileSlots& slots) {
  int16_t n = TrimmedLength256(slots(6));
  // Checked here because SlotPath tests only the folder slot and would accept an empty name.
  if (n == 0) FailRun("control slot 6 (input file name) is blank");
  return SlotPath(slots, 1, std::string_view(slots(6)).substr(0, static_cast<size_t>(n)));
}

void PauseAfterErrors(const CoreState& state, int errorCount, std::istream& input) {
  // A silent run must not wait for a key that nobody will press, so it returns before touching the
  // input.
  if (state.SilentMode != 0 || errorCount < 1) return;
  ConsoleLine(state, kPauseMessage);
  std::string line;
  std::getline(input, line);
}

void ConsoleLine(const CoreState& state, std::string_view text) {
  if (state.SilentMode != 0) return;
  std::string line = " ";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Flushed at once so that the pause message is visible before the program blocks on input.
  std::fflush(stdout);
}

namespace {
// Columns 6-7 of a "*Maxm" or "*Step" key line as an integer (blanks ignored).
int KeyNumber(FileUnits& files, int unit, const std::string& line) {
  int32_t n = 0;
  if (!ParseIntegerField(std::string_view(line).substr(5, 2), BlankRule::kIgnore, n)) {
    files.Fail(unit, "number after \"" + line.substr(0, 5) + "\" is not numeric");
  }
  return n;
}

// Slots whose key does not appear keep what they held. When several text lines follow one key,
// each replaces the one before, so the last stays.
void ReadControlFile(CoreState& state, int unit, std::string_view path, bool wave_file) {
  FileUnits& files = state.files;
  files.OpenFormatted(unit, path);
  UnitGuard guard(files, unit);
  int current = 0;
  std::string line;
  while (files.ReadLine(unit, line)) {
    // ReadLine pads lines to 1000 columns, so the first character and the key columns exist even
    // on an empty line.
    if (line[0] == '*') {
      std::string key = line.substr(0, 10);
      // The key must fill its ten columns with blanks after it.
      auto is = [&](std::string_view k) {
        return std::string_view(key).substr(0, k.size()) == k &&
               key.find_first_not_of(' ', k.size()) == std::string::npos;
      };
      // Cleared before the key is matched, so that text under an unknown key is dropped instead of
      // landing in the previous slot.
      current = 0;
      if (wave_file) {
        if (is("*Work")) current = 5;
        continue;
      }
      if (is("*Data")) current = 1;
      else if (is("*Work")) current = 2;
      else if (is("*Inpt")) current = 6;
      else if (is("*Calc")) current = 8;
      else if (is("*Matr")) current = 9;
      else if (is("*Mode")) current = 10;
      int offset = 0;
      // Only five columns are compared, since the number follows directly in columns 6-7. "*Maxm
      // 3" gives 3 + 10 = 13, and "*Step 3" gives 23.
      if (key.compare(0, 5, "*Maxm") == 0) offset = 10;
      if (key.compare(0, 5, "*Step") == 0) offset = 20;
      if (offset != 0) {
        current = KeyNumber(files, unit, line) + offset;
        // A number outside the slot table would write past it: such a key selects nothing.
        if (current < 1 || current > CONTROL_SLOT_COUNT) current = 0;
      }
      continue;
    }
    if (FirstNonBlank1000(line) == 0) continue;
    if (current != 0) state.slots(current) = line.substr(0, CONTROL_SLOT_WIDTH);
  }
  files.Close(unit, CloseStatus::kKeep);
}
}  // namespace

void LoadControlFilesFrom(CoreState& state, std::string_view control_path, std::string_view wave_path) {
  ReadControlFile(state, UNIT_VELKORA5, control_path, false);
  ReadControlFile(state, UNIT_VELKWAVE, wave_path, true);
  // Slot 6 is echoed after both files are read, so the console shows the name the run will use.
  std::string_view input = state.slots(6);
  ConsoleLine(state, "File Name : " + std::string(input.substr(0, static_cast<size_t>(TrimmedLength256(input)))));
}

void LoadControlFiles(CoreState& state) {
  LoadControlFilesFrom(state, CONTROL_FILE_NAME, WAVE_CONTROL_FILE_NAME);
}

namespace {
// Writes `value` right-aligned so that its last digit lands in 1-based column `last`, within a
// field of `width` columns; false when it does not fit.
bool PutNumber(std::string& name, int value, int last, int width) {
  // Columns of the pattern left of the digits keep their character. The value 12 with last column
  // 6 starts at index 4 and fills columns 5 and 6.
  std::string digits = std::to_string(value);
  if (value < 0 || static_cast<int>(digits.size()) > width) return false;
  size_t at = static_cast<size_t>(last - static_cast<int>(digits.size()));
  for (size_t i = 0; i < digits.size(); ++i) name[at + i] = digits[i];
  return true;
}
}  // namespace

// The kind always goes to columns 2-3, and the table below gives value, last column and width for
// the numbers that kind uses. Kinds without an entry are named by the kind alone, so a, b and c do
// not tell their files apart.
std::string BuildWorkFileName(int32_t kind, int a, int b, int c) {
  std::string name = ELEMENT_HISTORY_FILE_PATTERN;
  struct Field {
    int value;
    int last;
    int width;
  };
  Field fields[3];
  int used = 0;
  switch (kind) {
    case 6:
    case 7:
      fields[0] = {a, 6, 3};
      fields[1] = {b, 8, 2};
      used = 2;
      break;
    case 8:
      fields[0] = {a, 5, 2};
      fields[1] = {b, 7, 2};
      used = 2;
      break;
    case 9:
      fields[0] = {a, 5, 2};
      used = 1;
      break;
    case 10:
    case 11:
      fields[0] = {a, 4, 1};
      fields[1] = {b, 7, 3};
      used = 2;
      break;
    case 14:
      fields[0] = {a, 4, 1};
      fields[1] = {b, 6, 2};
      fields[2] = {c, 8, 2};
      used = 3;
      break;
    case 15:
      fields[0] = {a, 6, 3};
      used = 1;
      break;
    default: break;
  }
  bool fits = PutNumber(name, kind, 3, 2);
  for (int i = 0; i < used && fits; ++i) fits = PutNumber(name, fields[i].value, fields[i].last, fields[i].width);
  if (fits) return name;
  // A number too wide for its field: the fixed name would be shared with other elements.
  // The hyphens keep this form apart from every fixed name.
  std::string wide = "U";
  wide += std::to_string(kind);
  for (int i = 0; i < used; ++i) {
    wide += '-';
    wide += std::to_string(fields[i].value);
  }
  wide += ".KX5";
  return wide;
}

}  // namespace core
