// The unit system a data set's solver input names, read when the data is opened.
#include <gtest/gtest.h>

#include <string>

#include "Velkora08Doc.h"
#include "testsupport.h"

namespace {

TEST(SolverInputUnit, TheValueAfterTheUnitKeywordOrNone) {
  struct Case {
    const char* name;
    std::string text;
    // The value expected, or -1 when the keyword has none. A later value replaces an earlier one,
    // so 0 then 1 gives 1, and any other keyword line ends the section: a 1 below *Titl is not
    // read.
    int unit;
  };
  const Case cases[] = {
      {"plain", "*Titl\r\nA\r\n*Unit\r\n1\r\n*Disp\r\n1,1,1,0,0,0,0,0\r\n", 1},
      {"blanks and tabs round the keyword and the value", "\t *Unit \t\r\n  0  \r\n", 0},
      {"comment and blank lines before the value", "*Unit\r\nC the unit\r\n/ note\r\n\r\n   \r\n1\r\n", 1},
      {"LF line ends", "*Unit\n1\n", 1},
      {"two lines: the last, as the solvers read it", "*Unit\r\n0\r\n1\r\n", 1},
      {"two sections: the last line of the last", "*Unit\r\n1\r\n*Titl\r\nA\r\n*Unit\r\n0\r\n", 0},
      {"another keyword that begins alike", "*Units\r\n1\r\n", -1},
      {"the keyword ended by another one", "*Unit\r\n*Titl\r\n1\r\n", -1},
      {"no keyword", "*Titl\r\nA\r\n", -1},
  };
  testsupport::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("unit.mav");
    testsupport::WriteBytes(path, c.text);
    EXPECT_EQ(CVelkora08Doc::ReadSolverInputUnit(path), c.unit);
  }
  // A missing file gives the same -1 as a file without the keyword, so a caller cannot tell the
  // two apart by the result.
  EXPECT_EQ(CVelkora08Doc::ReadSolverInputUnit(dir.file("missing.mav")), -1);
}

}  // namespace
