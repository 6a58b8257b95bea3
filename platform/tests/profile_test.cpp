/*
 * Checks number and text entries and the recent file list against a profile kept in memory. Each
 * test puts its store in place through SetProfileStore, lets the free functions and RecentFileList
 * work on that shared store, and then puts the previous one back. The last test also looks into
 * the store during a save, to see what a program stopped halfway would leave.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // SetProfileStore returns the store it replaces; TearDown puts that back, so that nothing
  // reaches into store_ after it is gone.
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
    // Blanks around a number and a plus sign are accepted. A fraction, letters, an empty text or a
    // number too large for an int give the default, 7, rather than a part such as the 1 of "1.5".
    EXPECT_EQ(plat::GetProfileInt("TOOL", "GRIDDIR", 7), c.expected);
  }
  EXPECT_TRUE(plat::WriteProfileInt("CALCDLG", "N", -12));
  EXPECT_EQ(plat::GetProfileString("CALCDLG", "N"), "-12");
}

TEST_F(ProfileTest, JapaneseSectionsAndEntries) {
  EXPECT_EQ(plat::GetProfileString("環境", "データフォルダ", "既定"), "既定");
  // In CP932 both ソ and 表 end in byte 5C, the backslash, which must come back untouched.
  EXPECT_TRUE(plat::WriteProfileString("環境", "データフォルダ", "/home/構造/ソ表"));
  EXPECT_EQ(plat::GetProfileString("環境", "データフォルダ"), "/home/構造/ソ表");
  // The name ends like the entry just written, but only a whole name matches.
  EXPECT_EQ(plat::GetProfileString("環境", "MAVデータフォルダ"), "");
}

TEST_F(ProfileTest, RecentFilesMostRecentFirstWithoutRepeats) {
  plat::RecentFileList list(3);
  // After the first three the list is c, b, a; the second b moves to the front, giving b, c, a,
  // and d then pushes out a.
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

// Keeps what the profile holds after each call that changes it: a program killed just after
// any one call would leave exactly that.
class WatchedProfile : public plat::MemoryProfile {
 public:
  // Must be set before the first change: calling an empty std::function throws.
  std::function<std::vector<std::string>()> look;
  std::vector<std::vector<std::string>> seen;

  bool Write(std::string_view section, std::string_view entry, std::string_view value) override {
    const bool ok = MemoryProfile::Write(section, entry, value);
    seen.push_back(look());
    return ok;
  }
  bool Remove(std::string_view section, std::string_view entry) override {
    const bool ok = MemoryProfile::Remove(section, entry);
    seen.push_back(look());
    return ok;
  }
  bool WriteEntries(std::string_view section, const std::vector<plat::ProfileEntry>& entries) override {
    const bool ok = MemoryProfile::WriteEntries(section, entries);
    seen.push_back(look());
    return ok;
  }
};

std::vector<std::string> Paths(const plat::RecentFileList& list) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < list.Size(); ++i) paths.push_back(list.At(i));
  return paths;
}

TEST(RecentFiles, ASaveCutOffAfterAnyCallLeavesTheOldListOrTheNewOne) {
  const std::vector<std::string> full = {"/d.vkpd", "/c.vkpd", "/b.vkpd", "/a.vkpd"};
  const struct {
    const char* what;
    std::vector<std::string> before;
    std::function<void(plat::RecentFileList&)> change;
    std::vector<std::string> after;
  } cases[] = {
      {"a new path", full, [](plat::RecentFileList& l) { l.Add("/e.vkpd"); }, {"/e.vkpd", "/d.vkpd", "/c.vkpd", "/b.vkpd"}},
      {"a listed path moved up", full, [](plat::RecentFileList& l) { l.Add("/b.vkpd"); }, {"/b.vkpd", "/d.vkpd", "/c.vkpd", "/a.vkpd"}},
      {"an entry removed", full, [](plat::RecentFileList& l) { l.Remove(1); }, {"/d.vkpd", "/b.vkpd", "/a.vkpd"}},
      {"the first path", {}, [](plat::RecentFileList& l) { l.Add("/a.vkpd"); }, {"/a.vkpd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedProfile store;
    plat::ProfileStore* old = plat::SetProfileStore(&store);
    store.look = [] {
      plat::RecentFileList stored;
      stored.Load();
      return Paths(stored);
    };
    plat::RecentFileList list;
    // Add puts a path in front, so the list is added from its end: a, b, c, d gives d, c, b, a.
    for (auto it = c.before.rbegin(); it != c.before.rend(); ++it) list.Add(*it);
    ASSERT_TRUE(list.Save());
    ASSERT_EQ(store.look(), c.before);
    // Forgets the calls that stored the old list, so that seen covers only the second save.
    store.seen.clear();
    c.change(list);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(store.look(), c.after);
    // Writing the entries one by one would fail here: with File1 changed first, "a new path" would
    // pass through e, c, b, a, which is neither list.
    for (size_t k = 0; k < store.seen.size(); ++k)
      EXPECT_TRUE(store.seen[k] == c.before || store.seen[k] == c.after) << "after call " << k + 1;
    plat::SetProfileStore(old);
  }
}

}  // namespace
