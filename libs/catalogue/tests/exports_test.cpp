// The library's face: exactly its ten entry points, and the choice record they keep.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Sectory.h"
#include "testsupport.h"

namespace {

TEST(SectoryExports, ExactlyTheTenFunctions) {
  // clang-format off
  const std::set<std::string> expected = {
      "CleateSectoryData",       "DeleteSectoryData",   "SetSectoryData",     "GetSectorySeleteStrData",
      "SetSectorySeleteStrData", "SetSectoryItemData",  "GetSectoryItemData", "SetSectoryPostIDData",
      "ShowSectoryDlg1VB",       "CloseSectoryDlg1VB",
  };
  // clang-format on
  EXPECT_EQ(expected.size(), 10u);
  EXPECT_EQ(testsupport::ExportedFunctions(SECTORY_SO), expected);
}

std::string Text(SectoryData* data, int size = 64) {
  std::string buffer(static_cast<size_t>(size), 'x');
  GetSectorySeleteStrData(data, buffer.data(), size);
  return buffer.c_str();
}

TEST(SectoryData, KeepsTheCallersValuesAndIgnoresNull) {
  SectoryData* data = CleateSectoryData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Text(data), "");
  EXPECT_EQ(SetSectoryItemData(data, 0x1234567890), data);
  EXPECT_EQ(GetSectoryItemData(data), 0x1234567890);
  EXPECT_EQ(SetSectoryPostIDData(data, 105), data);
  SetSectorySeleteStrData(data, "EXA-052-100");
  EXPECT_EQ(Text(data), "EXA-052-100");
  // A short buffer is cut between characters; the whole length is still given.
  SetSectorySeleteStrData(data, "型式A");
  std::string buffer(4, 'x');
  EXPECT_EQ(GetSectorySeleteStrData(data, buffer.data(), 4), 5);
  EXPECT_EQ(std::string(buffer.c_str()), "型");

  EXPECT_EQ(Text(nullptr), "");
  EXPECT_EQ(GetSectoryItemData(nullptr), 0);
  EXPECT_EQ(SetSectoryItemData(nullptr, 1), nullptr);
  EXPECT_EQ(SetSectoryPostIDData(nullptr, 1), nullptr);
  SetSectorySeleteStrData(nullptr, "x");
  DeleteSectoryData(nullptr);
  DeleteSectoryData(data);
}

// Without a running GUI there is nothing to show the dialog on.
TEST(SectoryDialog, NeedsARunningGui) {
  EXPECT_EQ(ShowSectoryDlg1VB(nullptr, "カタログ", SECTORY_SO, "", 0), nullptr);
  EXPECT_EQ(CloseSectoryDlg1VB(nullptr), 0);
}

}  // namespace
