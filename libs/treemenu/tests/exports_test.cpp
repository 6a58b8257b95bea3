// The library's dynamic symbol table holds exactly its C entry points.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testsupport.h"

namespace {

TEST(BrancorExports, ExactlyTheThirteenFunctions) {
  // clang-format off
  const std::set<std::string> expected = {
      "CreateCBrancorHelper", "DeleteCBrancorHelper", "GetBrancorTreeInfo",  "AddCBrancorData2",
      "AddCBrancorData2Ext",  "AddCBrancorData2Map",  "AddCBrancorData2ExtMap", "SetCBrancorData2",
      "SetCBrancorData2Ext",  "ClearBrancorAllData",  "ReadBrancorTreeMenu", "MakeBrancorTreeMenu",
      "InsertBrancorTreeMenu",
  };
  // clang-format on
  EXPECT_EQ(expected.size(), 13u);
  EXPECT_EQ(testsupport::ExportedFunctions(BRANCOR_SO), expected);
}

}  // namespace
