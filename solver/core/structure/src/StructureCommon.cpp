/*
 * Puts marked lines on the console, one of them summing up a scan of a matrix for non-finite
 * entries, and copies one stored field for all floors into an array.
 */
#include "StructureCommon.h"

#include <cmath>

#include "platform/textfile.h"
#include "solvercore/control.h"

namespace core::structure {

void ReportInput(CoreState& s, const std::string& text) { ConsoleLine(s, "** " + text); }

int CheckFinite(CoreState& s, const char* what, int ld, int order, const double* A) {
  int bad = 0, row = 0, column = 0;
  for (int j = 1; j <= order; ++j) {
    for (int i = 1; i <= order; ++i) {
      // Storage is by columns with stride ld, so the entry reported as first has the lowest
      // column, then the lowest row.
      if (std::isfinite(A[(j - 1) * ld + (i - 1)])) continue;
      if (bad == 0) {
        row = i;
        column = j;
      }
      ++bad;
    }
  }
  if (bad > 0) {
    ReportInput(s, plat::Format("%s: %d non-finite entries, the first at row %d, column %d", what, bad, row, column));
  }
  return bad;
}

void ReadFloorValues(CoreState& s, int field, double* v) {
  for (int i = 1; i <= Floors(s); ++i) v[i - 1] = ModelReal(s, TABLE_FLOR, field, i);
}

}  // namespace core::structure
