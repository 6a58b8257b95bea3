// The library's dynamic symbol table holds exactly its C entry points.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testsupport.h"

namespace {

TEST(PakrellExports, ExactlyTheFiveFunctions) {
  const std::set<std::string> expected = {
      "DoPakrellDecompress",
      "DoPakrellDecompress2",
      "DoPakrellDecomFile",
      "DoPakrellDecomBYTE",
      "CountPakrellFile",
  };
  EXPECT_EQ(testsupport::ExportedFunctions(PAKRELL_SO), expected);
}

}  // namespace
