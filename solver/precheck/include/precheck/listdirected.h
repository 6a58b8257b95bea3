// Free-form reading of matrix rows: the values of one row may run over several lines, and the
// rest of the line where the row ends is skipped. Accepted: values separated by commas, blanks
// or tabs; a null value (nothing between two commas, or a comma first) leaves its entry as it
// was; a repeat "r*v" gives r copies of v, "r*" r null values; a "/" ends the row and leaves
// the entries not yet read as they were. Values read like real fields (E or D exponents).
#pragma once

#include <functional>
#include <string>

namespace precheck {

enum class ListReadResult {
  kOk,
  kBadValue,
  kEndOfFile
};

// Reads n values into values[0..n-1], taking lines from nextLine (false at the end of the file).
// A bad value is counted as read, so that the row still ends where it should; badLine (when
// given) receives the number of the line, counted from 1 within this call, of the first one.
ListReadResult ReadListValues(const std::function<bool(std::string&)>& nextLine, int n, double* values,
                              int* badLine = nullptr);

}  // namespace precheck
