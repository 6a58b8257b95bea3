/*
 * Checks that writing one INI value leaves the other bytes of the file as they were, and that
 * look-ups ignore case and stay within their section. The write test compares the raw file first
 * and then reads the value back through IniFile, so writer and reader have to agree.
 */
#include "platform/inifile.h"

#include <gtest/gtest.h>

#include "testsupport.h"

namespace {

// The rows below lean on its details: spaces around one '=', a blank line closing [mavconv], and a
// last line without a line end.
const std::string kOriginal =
    "; converter settings\r\n"
    "[General]\r\n"
    "Mode=2\r\n"
    "\r\n"
    "[mavconv]\r\n"
    "Location = /old\r\n"
    "Other=1\r\n"
    "\r\n"
    "[Last]\r\n"
    "x=y";

TEST(IniFile, SettingAValueKeepsEveryOtherLine) {
  // A replaced line takes the caller's spelling of the key and loses its spaces, so "Location =
  // /old" becomes "location=/data/新", while the header stays [mavconv]. A section added after
  // "x=y" needs a line end put in first.
  struct Case {
    const char* what;
    std::string before, section, key, after;
  } cases[] = {
      {"replaced in place, names without regard to case", kOriginal, "MAVConv", "location",
       "; converter settings\r\n[General]\r\nMode=2\r\n\r\n[mavconv]\r\nlocation=/data/新\r\nOther=1\r\n\r\n"
       "[Last]\r\nx=y"},
      {"new key after the section's last entry", kOriginal, "mavconv", "New",
       "; converter settings\r\n[General]\r\nMode=2\r\n\r\n[mavconv]\r\nLocation = /old\r\nOther=1\r\n"
       "New=/data/新\r\n\r\n[Last]\r\nx=y"},
      {"new section at the end", kOriginal, "Added", "location",
       kOriginal + "\r\n[Added]\r\nlocation=/data/新\r\n"},
      {"empty file", "", "MAVConv", "location", "[MAVConv]\r\nlocation=/data/新\r\n"},
      {"line feeds stay line feeds", "[A]\nk=1\n", "B", "location", "[A]\nk=1\n[B]\nlocation=/data/新\n"},
      // 'ゾ' is 0x83 0x5D: its trail byte is ']'.
      {"section name with a ']' trail byte", "[ゾーン]\r\nlocation=1\r\n", "ゾーン", "location",
       "[ゾーン]\r\nlocation=/data/新\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDir dir;
    const std::string path = dir.file("mav.ini");
    // An empty text writes no file at all, so that row also covers creating a missing one.
    if (!c.before.empty()) testsupport::WriteBytes(path, c.before);
    ASSERT_TRUE(plat::WriteIniString(path, c.section, c.key, "/data/新"));
    EXPECT_EQ(testsupport::ReadBytes(path), c.after);
    plat::IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    std::string value;
    ASSERT_TRUE(ini.Get(c.section, c.key, value));
    EXPECT_EQ(value, "/data/新");
  }
}

TEST(IniFile, LookUps) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("a.ini"), kOriginal);
  plat::IniFile ini;
  ASSERT_TRUE(ini.Load(dir.file("a.ini")));
  std::string value;
  EXPECT_TRUE(ini.Get("MAVCONV", "other", value));
  EXPECT_EQ(value, "1");
  EXPECT_FALSE(ini.Get("General", "Other", value));  // keys belong to their own section
  EXPECT_FALSE(ini.Get("None", "x", value));
  // A comment line must not be found as a key.
  EXPECT_FALSE(ini.Get("General", "; converter settings", value));
  EXPECT_FALSE(plat::WriteIniString(dir.path(), "a", "b", "c"));  // a folder is no INI file
}

}  // namespace
