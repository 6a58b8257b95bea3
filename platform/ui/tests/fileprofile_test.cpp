/*
 * Checks the profile store kept in an ini file: where the file lies, that values come back
 * unchanged while the disk holds UTF-8, that other sections survive a write, and that related
 * entries change together even when the process dies midway. Values are written through one
 * FileProfile and read back through another on the same path, so the answers come from the file
 * and not from memory. A last test covers the conversion of file filters into toolkit wildcards.
 */
#include "platform/ui/fileprofile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/ui/wxservices.h"
#include "testsupport.h"

namespace {

// Sets or clears an environment variable for one scope.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied, because the setenv or unsetenv below may invalidate what getenv returned.
    if (had_) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~Env() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

 private:
  // Not copied: the name must outlive the object, as the literals used here do.
  const char* name_;
  // Tells an unset variable from an empty one; the destructor unsets the first and restores the
  // second.
  bool had_;
  std::string old_;
};

TEST(FileProfile, LivesInTheUsersConfigFolder) {
  const std::string tail = "/" + plat::Utf8("Brackmoor（株）") + "/Velkora.ini";
  {
    Env xdg("XDG_CONFIG_HOME", "/x/config"), home("HOME", "/home/u");
    EXPECT_EQ(plat::ui::FileProfile::UserPath("Brackmoor（株）", "Velkora"), "/x/config" + tail);
  }
  {
    // A relative XDG_CONFIG_HOME does not count, so the path falls back to .config under HOME.
    Env xdg("XDG_CONFIG_HOME", "relative"), home("HOME", "/home/u");
    EXPECT_EQ(plat::ui::FileProfile::UserPath("Brackmoor（株）", "Velkora"), "/home/u/.config" + tail);
  }
  {
    // With neither variable there is no folder to name, and the path is empty.
    Env xdg("XDG_CONFIG_HOME", nullptr), home("HOME", nullptr);
    EXPECT_EQ(plat::ui::FileProfile::UserPath("Brackmoor（株）", "Velkora"), "");
  }
}

TEST(FileProfile, ValuesSurviveTheProgramAsUtf8OnDisk) {
  testsupport::ScratchDir dir;
  std::string native;
  ASSERT_TRUE(plat::ToNativePath(dir.file("config/Brackmoor/Velkora.ini"), native));
  {
    plat::ui::FileProfile file(native);
    // The store is set for the whole program, so the old one goes back before `file` leaves its
    // scope.
    plat::ProfileStore* old = plat::SetProfileStore(&file);
    // In code page 932 構, ソ and 表 end in the byte 0x5C, the backslash: code that handles escapes
    // byte by byte would damage them.
    EXPECT_TRUE(plat::WriteProfileString("環境", "データフォルダ", "/home/構造/ソ表"));
    EXPECT_TRUE(plat::WriteProfileInt("TOOL", "GRIDDIR", 1));
    EXPECT_TRUE(plat::WriteProfileString("WIDTH", "階/データ 100%", "80,120"));
    // Leading blanks, a tab, quotes and a line break must all come back, although an ini entry is
    // a single line.
    EXPECT_TRUE(plat::WriteProfileString("COPYTOOL", "FRAM_DEF", "  a\tb \"c\"\n"));
    EXPECT_TRUE(plat::WriteProfileString("COPYTOOL", "gone", "x"));
    EXPECT_TRUE(file.Remove("COPYTOOL", "gone"));
    plat::SetProfileStore(old);
  }
  const std::string bytes = testsupport::ReadBytes(dir.file("config/Brackmoor/Velkora.ini"));
  EXPECT_NE(bytes.find(plat::Utf8("/home/構造/ソ表")), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("/home/構造/ソ表"), std::string::npos);  // no CP932 on disk
  struct stat st {};
  ASSERT_EQ(::stat((native.substr(0, native.rfind('/'))).c_str(), &st), 0);
  // The test never made this folder: the write did, open to its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  plat::ui::FileProfile again(native);
  plat::ProfileStore* old = plat::SetProfileStore(&again);
  EXPECT_EQ(plat::GetProfileString("環境", "データフォルダ"), "/home/構造/ソ表");
  EXPECT_EQ(plat::GetProfileInt("TOOL", "GRIDDIR", 0), 1);
  EXPECT_EQ(plat::GetProfileString("WIDTH", "階/データ 100%"), "80,120");
  // The key is not cut at its slash: its first part alone finds nothing.
  EXPECT_EQ(plat::GetProfileString("WIDTH", "階"), "");
  EXPECT_EQ(plat::GetProfileString("COPYTOOL", "FRAM_DEF"), "  a\tb \"c\"\n");
  EXPECT_EQ(plat::GetProfileString("COPYTOOL", "gone", "none"), "none");
  plat::SetProfileStore(old);
}

TEST(FileProfile, KeepsWhatOthersWroteInTheFile) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("p.ini"), "[Other]\nkey=1\n");
  std::string native;
  ASSERT_TRUE(plat::ToNativePath(dir.file("p.ini"), native));
  plat::ui::FileProfile file(native);
  ASSERT_TRUE(file.Write("TOOL", "WAVEPATH", "/w"));
  std::string value;
  plat::ui::FileProfile again(native);
  ASSERT_TRUE(again.Read("Other", "key", value));
  EXPECT_EQ(value, "1");
}

// What a program killed at any file call of a write of related entries leaves: the entries
// all as before or all as written, and the rest of the file as it was.
TEST(FileProfile, AWriteKilledAtAnyFileCallLeavesItsEntriesAllOldOrAllNew) {
  testsupport::ScratchDir dir;
  std::string native;
  ASSERT_TRUE(plat::ToNativePath(dir.file("config/Velkora.ini"), native));
  using Entries = std::vector<plat::ProfileEntry>;
  // A written value of nullopt removes the entry: File4 goes from "/a.vkpd" to "-" in the lists
  // compared below.
  const struct {
    const char* section;
    Entries before, written;
  } cases[] = {
      {"Recent File List",
       {{"File1", "/d/構造.vkpd"}, {"File2", "/c.vkpd"}, {"File3", "/b.vkpd"}, {"File4", "/a.vkpd"}},
       {{"File1", "/e.vkpd"}, {"File2", "/d/構造.vkpd"}, {"File3", "/c.vkpd"}, {"File4", std::nullopt}}},
      {"CALCDLG", {{"N", "1"}, {"S", "0"}, {"H", "0"}}, {{"N", "0"}, {"S", "1"}, {"H", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    plat::RemoveTree(dir.file("config"));
    {
      plat::ui::FileProfile file(native);
      ASSERT_TRUE(file.Write("環境", "データフォルダ", "/home/構造"));
      ASSERT_TRUE(file.WriteEntries(c.section, c.before));
    }
    const std::string before = testsupport::ReadBytes(dir.file("config/Velkora.ini"));
    // The entries as a fresh program reads them; "-" for one that is not there.
    auto stored = [&] {
      plat::ui::FileProfile file(native);
      std::vector<std::string> values;
      for (const plat::ProfileEntry& e : c.before) {
        std::string value;
        values.push_back(file.Read(c.section, e.name, value) ? value : "-");
      }
      std::string folder;
      EXPECT_TRUE(file.Read("環境", "データフォルダ", folder) && folder == "/home/構造");
      return values;
    };
    const std::vector<std::string> old = stored();
    std::vector<std::string> fresh;
    for (const plat::ProfileEntry& e : c.written) fresh.push_back(e.value.value_or("-"));
    // If both lists were equal, the check for all old or all new could not fail.
    ASSERT_NE(old, fresh);
    int kills = 0;
    // The loop has no bound of its own; it ends at the first run that is not killed. If the write
    // made five file calls, runs 1 to 5 would be killed and run 6 would finish.
    for (int n = 1;; ++n) {
      SCOPED_TRACE("killed at call " + std::to_string(n));
      // Each run starts from the same bytes, whatever the run before it left.
      testsupport::WriteBytes(dir.file("config/Velkora.ini"), before);
      const bool killed = testsupport::RunKilledAtFileCall(n, [&] {
        plat::ui::FileProfile file(native);
        (void)file.WriteEntries(c.section, c.written);
      });
      // Must come before the check for leftovers, since it opens the file as the next program
      // would.
      const std::vector<std::string> now = stored();
      if (!killed) {
        EXPECT_EQ(now, fresh);
        break;
      }
      ++kills;
      EXPECT_TRUE(now == old || now == fresh) << testsupport::ReadBytes(dir.file("config/Velkora.ini"));
      // The next program's start took away what the killed one wrote aside.
      EXPECT_EQ(testsupport::LeftOver(dir.file("config"), {"Velkora.ini"}), std::vector<std::string>{});
    }
    EXPECT_GT(kills, 0) << "the write makes no file call a kill could land on";
  }
}

TEST(FileDialogs, FiltersAsTheCallersWriteThem) {
  // The "||" that closes a caller's filter is dropped.
  EXPECT_EQ(plat::ui::WildcardOf("mavファイル (*.mav)|*.mav|すべてのﾌｧｲﾙ(*.*)|*.*||"),
            wxString(L"mavファイル (*.mav)|*.mav|すべてのﾌｧｲﾙ(*.*)|*.*"));
  // 'ポ' is 0x83 0x7C: its trail byte is '|'.
  EXPECT_EQ(plat::ui::WildcardOf("ポ|*.dmr"), wxString(L"ポ|*.dmr"));
  EXPECT_EQ(plat::ui::WildcardOf(""), wxString("*"));
}

}  // namespace
