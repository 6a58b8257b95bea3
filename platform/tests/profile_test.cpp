#include "platform/profile.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { old_ = plat::SetProfileStore(&store_); }
  void TearDown() override { plat::SetProfileStore(old_); }
  plat::MemoryProfile store_;
  plat::ProfileStore* old_ = nullptr;
};

TEST_F(ProfileTest, IntegersReadOnlyFromWholeNumbers) {
  struct Case {
    const char* stored;  // null: no entry
    int expected;
  } cases[] = {
      {nullptr, 7},
      {"12", 12},
      {" -3 ", -3},
      {"+4", 4},
      {"1.5", 7},
      {"abc", 7},
      {"", 7},
      {"99999999999", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    store_.Remove("TOOL", "GRIDDIR");
    if (c.stored) store_.Write("TOOL", "GRIDDIR", c.stored);
    EXPECT_EQ(plat::GetProfileInt("TOOL", "GRIDDIR", 7), c.expected);
  }
  EXPECT_TRUE(plat::WriteProfileInt("CALCDLG", "N", -12));
  EXPECT_EQ(plat::GetProfileString("CALCDLG", "N"), "-12");
}

TEST_F(ProfileTest, JapaneseSectionsAndEntries) {
  EXPECT_EQ(plat::GetProfileString("環境", "データフォルダ", "既定"), "既定");
  EXPECT_TRUE(plat::WriteProfileString("環境", "データフォルダ", "/home/構造/ソ表"));
  EXPECT_EQ(plat::GetProfileString("環境", "データフォルダ"), "/home/構造/ソ表");
  EXPECT_EQ(plat::GetProfileString("環境", "MAVデータフォルダ"), "");
}

TEST_F(ProfileTest, RecentFilesMostRecentFirstWithoutRepeats) {
  plat::RecentFileList list(3);
  for (const char* p : {"/a.vkpd", "/b.vkpd", "/c.vkpd", "/b.vkpd", "/d.vkpd"}) list.Add(p);
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(list.At(0), "/d.vkpd");
  EXPECT_EQ(list.At(1), "/b.vkpd");
  EXPECT_EQ(list.At(2), "/c.vkpd");
  EXPECT_THROW(list.At(3), std::invalid_argument);
  EXPECT_THROW(list.Remove(3), std::invalid_argument);
  ASSERT_TRUE(list.Save());

  plat::RecentFileList loaded(3);
  loaded.Load();
  ASSERT_EQ(loaded.Size(), 3u);
  EXPECT_EQ(loaded.At(2), "/c.vkpd");
  EXPECT_EQ(plat::GetProfileString("Recent File List", "File1"), "/d.vkpd");

  // A shorter list leaves no stale entries behind.
  loaded.Remove(0);
  ASSERT_TRUE(loaded.Save());
  EXPECT_EQ(plat::GetProfileString("Recent File List", "File3", "none"), "none");
  plat::RecentFileList again(3);
  again.Load();
  ASSERT_EQ(again.Size(), 2u);
  EXPECT_EQ(again.At(0), "/b.vkpd");
}

}  // namespace
