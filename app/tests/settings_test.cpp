// The settings archive as the build packs it and the program unpacks it, and the settings
// tables read from it.
#include <gtest/gtest.h>

#include "Pakrell.h"
#include "SettingTables.h"
#include "SettingsArchive.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

const std::string kSettings = VELKORA_SETTINGS_DIR;

TEST(SettingsArchive, UnpacksWithItsPasswordOnly) {
  testsupport::ScratchDir dir;
  std::vector<ZipEntry> entries = {{"setting.xml", "<ROOT/>\r\n"},
                                   {"setting/BaseData.xml", std::string(3000, 'b') + "基本"},
                                   {"setting/empty.xml", ""}};
  ASSERT_TRUE(WriteZipArchive(dir.file("setting.dat"), entries, "kbt"));
  EXPECT_EQ(CountPakrellFile(dir.file("setting.dat").c_str(), ""), 3);

  plat::CreateDirectories(dir.file("wrong"));
  EXPECT_NE(DoPakrellDecompress(dir.file("setting.dat").c_str(), dir.file("wrong").c_str(), "other"), 0);
  EXPECT_FALSE(plat::FileExists(dir.file("wrong/setting.xml")));

  plat::CreateDirectories(dir.file("install"));
  ASSERT_EQ(DoPakrellDecompress(dir.file("setting.dat").c_str(), dir.file("install").c_str(), "kbt"), 0);
  for (const ZipEntry& entry : entries) EXPECT_EQ(ReadBytes(dir.file("install/" + entry.name)), entry.data);
}

// The archive of the install is unpacked into the user's folder, in place of what the last
// start unpacked there; the install is only read.
TEST(SettingsArchive, UnpackingReplacesTheFilesOfTheLastStart) {
  testsupport::ScratchDir dir;
  plat::CreateDirectories(dir.file("install"));
  plat::CreateDirectories(dir.file("user/setting"));
  ASSERT_TRUE(WriteZipArchive(dir.file("install/setting.dat"), {{"setting/DeviceList.xml", "new"}}, "kbt"));
  WriteBytes(dir.file("user/setting/Stale.xml"), "left by an older version");
  EXPECT_EQ(UnpackSettingArchive(dir.file("install"), dir.file("user"), "kbt"), 0);
  EXPECT_EQ(ReadBytes(dir.file("user/setting/DeviceList.xml")), "new");
  EXPECT_FALSE(plat::FileExists(dir.file("user/setting/Stale.xml")));
  EXPECT_EQ(plat::ListDirectory(dir.file("install")), std::vector<std::string>{"setting.dat"});

  EXPECT_EQ(UnpackSettingArchive(dir.file("missing"), dir.file("user"), "kbt"), PAKRELL_OPEN_ERROR);
}

// The installed tables name files that the install folder holds once the build has laid it out.
TEST(SettingTables, InstalledTablesNameTheirFiles) {
  CSettingTables tables;
  ASSERT_EQ(tables.Read(kSettings + "/setting.xml"), 0);
  // clang-format off
  struct Item {
    int table, item;
    const char* file;
  } items[] = {
      {0, 1, "setting/BaseData.xml"}, {0, 2, "setting/DeviceInit.xml"}, {1, 1, "TreeMenuCalc.xml"},
      {1, 2, "TreeMenuWave.xml"},     {1, 3, "TreeMenuOut.xml"},        {2, 0, "Grid/Flor1.xml"},
      {2, 151, "Grid/ModeDamp.xml"},  {4, 0, "setting/DeviceList.xml"}, {5, 100, "Grid/Device100.xml"},
  };
  // clang-format on
  for (const Item& i : items) EXPECT_EQ(tables.Get(i.table, i.item), i.file) << i.table << "/" << i.item;
  // Missing tables and items read as empty.
  EXPECT_EQ(tables.Get(0, 0), "");
  EXPECT_EQ(tables.Get(2, 1), "");
  EXPECT_EQ(tables.Get(7, 0), "");
  EXPECT_EQ(tables.Get(-1, 0), "");
  // The files packed with the tables are readable data trees.
  for (const char* file : {"setting/BaseData.xml", "setting/DeviceInit.xml", "setting/DeviceList.xml"}) {
    CSettingTables tree;
    EXPECT_EQ(tree.Read(kSettings + "/" + file), 0) << file;
  }
}

TEST(SettingTables, AnUnreadableFileLeavesEmptyTablesAndTheEchoFollows) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes;
  CSettingTables tables;
  ASSERT_EQ(tables.Read(kSettings + "/setting.xml"), 0);
  WriteBytes(dir.file("setting.xml"), "not xml at all");
  EXPECT_NE(tables.Read(dir.file("setting.xml")), 0);
  EXPECT_EQ(tables.Get(1, 1), "");
  ASSERT_TRUE(tables.WriteEcho(dir.file("setting.log")));
  EXPECT_EQ(ReadBytes(dir.file("setting.log")).substr(0, 12), "CData2Ext,0\r");

  ASSERT_EQ(tables.Read(kSettings + "/setting.xml"), 0);
  ASSERT_TRUE(tables.WriteEcho(dir.file("setting.log")));
  EXPECT_NE(ReadBytes(dir.file("setting.log")).find("TreeMenuWave.xml"), std::string::npos);
}

}  // namespace
