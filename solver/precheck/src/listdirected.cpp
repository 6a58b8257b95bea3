/*
 * Fills an array with n numbers from text lines fetched one at a time through nextLine, where
 * commas, blanks and line ends separate values, "r*v" repeats a value and "/" stops early.
 * Positions given as null keep what the caller put there, so the caller must set the array first.
 * A bad token counts as null and reading goes on to the end, so the caller still knows how many
 * lines were used.
 */
#include "precheck/listdirected.h"

#include "platform/blanks.h"
#include "solvercore/fixedfield.h"

namespace precheck {

namespace {
// List-directed input: blanks, tabs and the line's end separate values.
constexpr plat::Blanks kListBlanks = plat::Blanks::LineWhite;
bool Ends(char c) { return plat::IsBlank(c, kListBlanks) || c == ',' || c == '/'; }

bool ParseValue(const std::string& token, double& value) {
  return core::ParseRealField(token, core::BlankRule::kIgnore, value);
}

// Nine digits at most keep r within a 32-bit int; a count of 0 is refused.
bool ParseRepeat(const std::string& text, int& r) {
  if (text.empty() || text.size() > 9) return false;
  r = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    r = r * 10 + (c - '0');
  }
  return r > 0;
}
}  // namespace

ListReadResult ReadListValues(const std::function<bool(std::string&)>& nextLine, int n, double* values,
                              int* badLine) {
  int got = 0;
  int lines = 0;
  bool bad = false;
  auto markBad = [&]() {
    if (!bad && badLine != nullptr) *badLine = lines;
    bad = true;
  };
  bool afterValue = false;  // a comma right after a value is its separator, not a null
  std::string line;
  while (got < n) {
    if (!nextLine(line)) return ListReadResult::kEndOfFile;
    ++lines;
    size_t i = 0;
    while (got < n) {
      while (i < line.size() && plat::IsBlank(line[i], kListBlanks)) ++i;
      if (i >= line.size()) break;  // the end of a line separates like a blank
      char c = line[i];
      if (c == ',') {
        // With n = 3, "1,,2" stores 1, takes the first comma as its separator, counts the second
        // as a null and stores 2 in the third place.
        if (!afterValue) ++got;  // a null value
        afterValue = false;
        ++i;
        continue;
      }
      if (c == '/') return bad ? ListReadResult::kBadValue : ListReadResult::kOk;
      size_t start = i;
      while (i < line.size() && !Ends(line[i])) ++i;
      std::string token = line.substr(start, i - start);
      afterValue = true;
      int repeat = 1;
      bool null = false;
      double value = 0.0;
      size_t star = token.find('*');
      if (star != std::string::npos) {
        if (!ParseRepeat(token.substr(0, star), repeat)) {
          markBad();
          repeat = 1;
          null = true;
        } else if (star + 1 == token.size()) {
          null = true;
        } else if (!ParseValue(token.substr(star + 1), value)) {
          markBad();
          null = true;
        }
      } else if (!ParseValue(token, value)) {
        markBad();
        null = true;
      }
      // A repeat that runs past n is cut off there: "5*2.0" with two places left fills two.
      for (int k = 0; k < repeat && got < n; ++k, ++got) {
        if (!null) values[got] = value;
      }
    }
  }
  return bad ? ListReadResult::kBadValue : ListReadResult::kOk;
}

}  // namespace precheck
