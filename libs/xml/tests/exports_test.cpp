// The library's dynamic symbol table holds exactly its C entry points.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testsupport.h"

namespace {

TEST(WrenlowExports, ExactlyTheFourteenFunctions) {
  // clang-format off
  const std::set<std::string> expected = {
      "CreateCWrenlowHelper", "DeleteCWrenlowHelper", "ReadKxmlFile", "WriteKxmlFile",
      "GetKxmlElementFromHelper", "GetKxmlElementFromElement", "FindKxmlElement1", "FindKxmlAttributeFromElement",
      "GetKxmlElementFromWork", "GetKxmlAttributeFromWork", "GetKxmlElementText", "GetKxmlAttributeText",
      "GetKxmlElementName", "GetKxmlAttributeName",
  };
  // clang-format on
  EXPECT_EQ(testsupport::ExportedFunctions(WRENLOW_SO), expected);
}

}  // namespace
