// Start-up from an install folder: the settings archive, setting.log, the single-instance
// guard, the frame with its menus and bars, and re-reading the settings.
#include <wx/aui/auibar.h>
#include <wx/statusbr.h>

#include "ChildFrame.h"
#include "frame_fixture.h"
#include "guitest.h"
#include "platform/path.h"

namespace frametest {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

TEST_F(FrameTest, StartsFromItsInstallFolder) {
  WriteBytes(dir.file("install/Solv/VELKORA5.KX5"), "*Data\r\n");
  WriteBytes(dir.file("install/setting/Stale.xml"), "left by the last start");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(ui.Boxes().empty());

  // The archive is unpacked beside the program and echoed.
  EXPECT_TRUE(plat::FileExists(dir.file("install/setting/DeviceList.xml")));
  EXPECT_FALSE(plat::FileExists(dir.file("install/setting/Stale.xml")));
  const std::string log = ReadBytes(dir.file("install/setting.log"));
  EXPECT_NE(log.find("TreeMenuCalc.xml"), std::string::npos);
  EXPECT_EQ(log.find(VELKORA_SETTINGS_PASSWORD), std::string::npos);
  EXPECT_EQ(app->GetSettingString(4, 0), "setting/DeviceList.xml");

  // Folders: the solver folder beside the program, the temporary ones under the given root.
  EXPECT_EQ(app->GetInstallFolder(), install());
  EXPECT_EQ(app->GetSolverFolder(), install() + "/Solv");
  EXPECT_EQ(app->GetUndoFolder(), dir.file("tmp/TQ08/UndoRedo"));
  EXPECT_EQ(app->GetScratchFolder(), dir.file("tmp/TQ08/Data"));
  EXPECT_TRUE(plat::DirectoryExists(install() + "/Solv/tmp"));
  EXPECT_EQ(ReadBytes(install() + "/VELKORA5.KX5"), "*Data\r\n");
  EXPECT_EQ(app->GetWaveFolder(), install());
  EXPECT_EQ(app->GetDefaultWaveFolder(), install() + "/Wave");

  // The frame without data: the no-data menu, both toolbars, five status panes, the pane.
  CMainFrame* frame = Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"ファイル(&F)", "表示(&V)", "ツール(&T)", "ヘルプ(&H)"}));
  EXPECT_TRUE(frame->StandardToolbar()->IsShown());
  EXPECT_TRUE(frame->GridOptionToolbar()->IsShown());
  EXPECT_NE(frame->StandardToolbar()->FindTool(WxId(ID_FILE_NEW)), nullptr);
  EXPECT_NE(frame->GridOptionToolbar()->FindTool(WxId(ID_GRID_DIRECTION_VERTICAL)), nullptr);
  EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 5);
  EXPECT_TRUE(frame->Manager().GetPane("navigation").IsShown());
  EXPECT_EQ(Doc(), nullptr);

  // With data: the data menu and the basic-data window.
  Command(ID_FILE_NEW);
  guitest::Settle(100);
  EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"ファイル(&F)", "編集(&E)", "表示(&V)", "解析(&C)", "ツール(&T)",
                                                    "ウィンドウ(&W)", "ヘルプ(&H)"}));
  EXPECT_TRUE(guitest::SaveScreenshot(guitest::OutputFolder() + "/main-frame.png", frame));
}

TEST_F(FrameTest, ASecondStartIsRefusedAndLeavesTheFirstsFilesAlone) {
  ASSERT_TRUE(Start());
  WriteBytes(app->GetScratchFolder() + "/work.vkwv", "the running program's file");

  CVelkora08App second(Options());
  EXPECT_FALSE(second.InitInstance());
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"本ソフトは複数起動できません"});
  EXPECT_EQ(ui.events.back().style, plat::kMbOk | plat::kMbIconWarning);
  EXPECT_EQ(second.GetMainFrame(), nullptr);
  EXPECT_EQ(ReadBytes(app->GetScratchFolder() + "/work.vkwv"), "the running program's file");

  // Once the first has gone, a new start takes over and empties the scratch folder.
  app->ExitInstance();
  CVelkora08App third(Options());
  ASSERT_TRUE(third.InitInstance());
  EXPECT_FALSE(plat::FileExists(third.GetScratchFolder() + "/work.vkwv"));
  third.ExitInstance();
  delete third.GetMainFrame();
  guitest::Settle(30);
}

TEST_F(FrameTest, AnArchiveThatCannotBeUnpackedEndsTheStart) {
  struct Case {
    const char* what;
    std::string archive;  // "" no file
    std::string password;  // the profile's; "" the default
  } cases[] = {
      {"missing", "", ""},
      {"damaged", "PK\x03\x04 not really an archive", ""},
      {"another password in the profile", "pack", "not-the-one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    plat::RemoveFile(dir.file("install/setting.dat"));
    if (c.archive == "pack") PackSettings(dir.file("install/setting.dat"));
    else if (!c.archive.empty()) WriteBytes(dir.file("install/setting.dat"), c.archive);
    if (!c.password.empty()) plat::WriteProfileString("SETTING", "PASSWORD", c.password);
    EXPECT_FALSE(Start());
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"設定ファイルを展開できません"});
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    EXPECT_FALSE(plat::FileExists(dir.file("install/setting.log")));
    app->ExitInstance();
    app.reset();
    guitest::Settle(30);
  }
}

TEST_F(FrameTest, AnUnreadableSettingsFileLeavesEveryItemEmpty) {
  PackSettings(dir.file("install/setting.dat"), "damaged");
  ASSERT_TRUE(Start());
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back(), "設定ファイルの読み込みに失敗しました");
  EXPECT_EQ(app->GetSettingString(1, 1), "");
  EXPECT_EQ(app->GetSettingString(4, 0), "");
  EXPECT_TRUE(Frame()->IsShown());
}

TEST_F(FrameTest, ReReadingTheSettingsTakesTheEditedFile) {
  ASSERT_TRUE(Start());
  std::string xml = ReadBytes(install() + "/setting.xml");
  const std::string from = "TreeMenuCalc.xml", to = "Other/Calc.xml";
  xml.replace(xml.find(from), from.size(), to);
  WriteBytes(install() + "/setting.xml", xml);
  EXPECT_EQ(app->GetSettingString(1, 1), from);
  Command(ID_RELOAD_SETTINGS);
  EXPECT_EQ(app->GetSettingString(1, 1), to);
  EXPECT_NE(ReadBytes(install() + "/setting.log").find(to), std::string::npos);
  EXPECT_TRUE(ui.Boxes().empty());
}

}  // namespace
}  // namespace frametest
