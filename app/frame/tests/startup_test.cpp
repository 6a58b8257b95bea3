// Start-up from an install folder: the settings archive, setting.log, the single-instance
// guard, the frame with its menus and bars, and re-reading the settings.
#include <unistd.h>
#include <wx/aui/auibar.h>
#include <wx/splash.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "ChildFrame.h"
#include "WxSmallDialogs.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

TEST_F(FrameTest, StartsFromItsInstallFolder) {
  WriteBytes(dir.file("install/Solv/Version.kx5"), "version");
  plat::CreateDirectories(dir.file("user/Solv"));
  WriteBytes(dir.file("user/Solv/VELKORA5.KX5"), "*Data\r\n");
  plat::CreateDirectories(dir.file("user/setting"));
  WriteBytes(dir.file("user/setting/Stale.xml"), "left by the last start");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(ui.Boxes().empty());

  // The archive of the install is unpacked into the user's folder and echoed there.
  EXPECT_TRUE(plat::FileExists(dir.file("user/setting/DeviceList.xml")));
  EXPECT_FALSE(plat::FileExists(dir.file("user/setting/Stale.xml")));
  const std::string log = ReadBytes(dir.file("user/setting.log"));
  EXPECT_NE(log.find("TreeMenuCalc.xml"), std::string::npos);
  EXPECT_EQ(log.find(VELKORA_SETTINGS_PASSWORD), std::string::npos);
  EXPECT_EQ(app->GetSettingString(4, 0), "setting/DeviceList.xml");
  EXPECT_EQ(app->GetSettingFilePath(4, 0), dir.file("user/setting/DeviceList.xml"));
  EXPECT_EQ(app->GetSettingFilePath(1, 1), install() + "/TreeMenuCalc.xml");

  // Folders: the programs in the install's solver folder, run in the user's, which holds the
  // control files of the last run and reaches the installed data; the temporary ones under the
  // given root.
  EXPECT_EQ(app->GetInstallFolder(), install());
  EXPECT_EQ(app->GetSolverProgramFolder(), install() + "/Solv");
  EXPECT_EQ(app->GetSolverFolder(), user() + "/Solv");
  EXPECT_EQ(app->GetSolverWaveFolder(), user() + "/Solv/tmp");
  EXPECT_EQ(app->GetUndoFolder(), dir.file("tmp/TQ08/UndoRedo"));
  EXPECT_EQ(app->GetScratchFolder(), dir.file("tmp/TQ08/Data"));
  EXPECT_TRUE(plat::DirectoryExists(user() + "/Solv/tmp"));
  EXPECT_EQ(ReadBytes(user() + "/Solv/VELKORA5.KX5"), "*Data\r\n");
  EXPECT_EQ(ReadBytes(user() + "/Solv/Version.kx5"), "version");
  EXPECT_EQ(app->GetWaveFolder(), dir.file("data/Wave"));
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
  guitest::ExpectLaidOut(frame, guitest::OutputFolder() + "/main-frame.png");
}

namespace {

// Every entry under `root` with its kind, mode and bytes (a link as its target).
using Entries = std::map<std::string, std::string>;
Entries Snapshot(const std::string& root) {
  namespace fs = std::filesystem;
  Entries entries;
  std::string native;
  plat::ToNativePath(root, native);
  for (const auto& entry : fs::recursive_directory_iterator(native)) {
    const fs::file_status status = entry.symlink_status();
    std::string what = std::to_string(static_cast<int>(status.type())) + " " +
                       std::to_string(static_cast<int>(status.permissions())) + " ";
    if (fs::is_symlink(status))
      what += fs::read_symlink(entry.path()).string();
    else if (fs::is_regular_file(status))
      what += ReadBytes(entry.path().string());
    entries[fs::relative(entry.path(), native).string()] = what;
  }
  return entries;
}

// The entries that differ between two snapshots, by name ("" when none).
std::string Changed(const Entries& before, const Entries& after) {
  std::string changed;
  for (const auto& [name, what] : before)
    if (!after.count(name) || after.at(name) != what) changed += " " + name;
  for (const auto& [name, what] : after)
    if (!before.count(name)) changed += " " + name + " (new)";
  return changed;
}

// The tree made read-only for its life (effective where the test is not run as root, whom
// modes do not stop: there the snapshot alone tells).
class ReadOnlyTree {
 public:
  explicit ReadOnlyTree(const std::string& root) {
    plat::ToNativePath(root, root_);
    Walk(false);
  }
  ~ReadOnlyTree() { Walk(true); }

 private:
  void Walk(bool writable) {
    namespace fs = std::filesystem;
    std::vector<fs::path> paths{root_};
    for (const auto& entry : fs::recursive_directory_iterator(root_)) paths.push_back(entry.path());
    // Folders last when closing, first when opening again, so that the walk can go on.
    if (!writable) std::reverse(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
      if (fs::is_symlink(fs::symlink_status(p))) continue;
      fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      writable ? fs::perm_options::add : fs::perm_options::remove);
    }
  }
  std::string root_;
};

}  // namespace

// The program starts, makes new data and re-reads its settings from an install folder it may not
// write, and writes nothing there: the unpacked settings, their echo, the solver folder with
// the control files and the run's wave records are the user's.
TEST_F(FrameTest, StartsFromAReadOnlyInstallFolderAndWritesNothingThere) {
  WriteBytes(install() + "/Solv/Version.kx5", "version");
  WriteBytes(install() + "/Solv/BSHDRB01.KX5", "catalogue");
  WriteBytes(install() + "/Solv/Cavell", "#!/bin/sh\n");
  {
    ReadOnlyTree readOnly(install());
    const Entries before = Snapshot(install());
    ASSERT_TRUE(Start());
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front();
    Command(ID_FILE_NEW);
    guitest::Settle(100);
    Command(ID_RELOAD_SETTINGS);
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front();
    EXPECT_EQ(app->GetWaveFolder(), dir.file("data/Wave"));
    EXPECT_EQ(Changed(before, Snapshot(install())), "");
  }
  EXPECT_TRUE(plat::FileExists(user() + "/setting.xml"));
  EXPECT_TRUE(plat::FileExists(user() + "/setting.log"));
  EXPECT_TRUE(plat::DirectoryExists(user() + "/Solv/tmp"));
  // The common waves the wave dialogs save go to the user's data folder.
  EXPECT_TRUE(plat::DirectoryExists(dir.file("data/Wave")));
  for (const char* data : {"Version.kx5", "BSHDRB01.KX5"})
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("user/Solv/") + data)) << data;
  EXPECT_NE(app->GetSettingString(4, 0), "");
}

// Without a folder given, the run-time files go to the user's own cache place: each user has his.
TEST_F(FrameTest, TheRunTimeFilesAreTheUsers) {
  const std::string cache = dir.file("cache");
  plat::CreateDirectories(cache);
  std::string native;
  plat::ToNativePath(cache, native);
  const char* old = std::getenv("XDG_CACHE_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CACHE_HOME", native.c_str(), 1);
  StartupOptions options = Options();
  options.userFolder.clear();
  const bool started = Start(options);
  old ? ::setenv("XDG_CACHE_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
  ASSERT_TRUE(started);
  EXPECT_EQ(app->GetSolverFolder(), cache + "/Velkora/Solv");
  EXPECT_TRUE(plat::FileExists(cache + "/Velkora/setting.log"));
  EXPECT_FALSE(plat::FileExists(install() + "/setting.log"));
}

// The common waves, which the wave dialogs save, are the user's lasting data: without a folder
// named in the profile they live in the user's data place (XDG), made when first asked for; a
// folder the engineer named stays as it is, whatever it holds.
TEST_F(FrameTest, TheCommonWavesAreTheUsersUnlessTheProfileNamesTheirFolder) {
  const std::string data = dir.file("xdgdata");
  std::string native;
  plat::ToNativePath(data, native);
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", native.c_str(), 1);
  StartupOptions options = Options();
  options.dataFolder.clear();
  const bool started = Start(options);
  struct Case {
    const char* what;
    std::optional<std::string> profile;  // none: no entry
    std::string expected;
  } cases[] = {
      {"no entry", std::nullopt, data + "/Velkora/Wave"},
      {"a folder named", std::string("/waves/common"), "/waves/common"},
      {"an empty entry", std::string(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.profile)
      plat::WriteProfileString("TOOL", "WAVEPATH", *c.profile);
    else
      plat::Profile().Remove("TOOL", "WAVEPATH");
    if (!started) continue;
    EXPECT_EQ(app->GetWaveFolder(), c.expected);
    // The options show the folder the waves go to; cancelled, they write nothing.
    std::string shown = "?";
    frametest::WhenModalTitled("オプション", [&shown](wxDialog& dialog) {
      if (auto* folder = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(dlgid::kWaveFolder)))
        shown = plat::ui::FromWx(folder->GetValue());
      frametest::ClickToEnd(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_TRUE(frametest::ChooseFromMenuBar(Frame(), 'T', {"オプション"}).chosen);
    EXPECT_EQ(shown, c.expected);
    std::string stored;
    EXPECT_EQ(plat::Profile().Read("TOOL", "WAVEPATH", stored), c.profile.has_value());
  }
  old ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(started);
  EXPECT_TRUE(plat::DirectoryExists(data + "/Velkora/Wave"));
  EXPECT_FALSE(plat::DirectoryExists("/waves/common"));
  EXPECT_EQ(plat::GetProfileString("TOOL", "WAVEPATH", "?"), "");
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
  delete MainFrameOf(third.GetMainFrame());
  guitest::Settle(30);
}

TEST_F(FrameTest, AnArchiveThatCannotBeUnpackedEndsTheStart) {
  struct Case {
    const char* what;
    std::string archive;   // "" no file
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
    EXPECT_FALSE(plat::FileExists(dir.file("user/setting.log")));
    app->ExitInstance();
    app.reset();
    guitest::Settle(30);
  }
}

// The splash of a real start: shown over the main window while it is built, and gone once the
// window is up, whatever time it had left; a start that ends on its settings leaves no splash
// behind over the desktop.
TEST_F(FrameTest, TheSplashGoesOnceTheWindowIsUpOrTheStartEnds) {
  auto splash = [] {
    for (wxWindow* w : wxTopLevelWindows)
      if (dynamic_cast<wxSplashScreen*>(w) && !w->IsBeingDeleted()) return w;
    return static_cast<wxWindow*>(nullptr);
  };
  struct Case {
    const char* what;
    bool settings;  // a settings archive that unpacks
  } cases[] = {{"a start that succeeds", true}, {"a start that ends on its settings", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    if (!c.settings) WriteBytes(dir.file("install/setting.dat"), "PK\x03\x04 not really an archive");
    StartupOptions options = Options();
    // Long enough that only the end of the start can take it away within the wait below.
    options.splashMilliseconds = 60000;
    EXPECT_EQ(Start(options), c.settings);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return splash() == nullptr; }, 5000));
    if (c.settings) {
      ASSERT_NE(Frame(), nullptr);
      EXPECT_TRUE(Frame()->IsShown());
      EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
      Frame()->Close();
      guitest::Settle(30);
    } else {
      EXPECT_EQ(app->GetMainFrame(), nullptr);
      EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"設定ファイルを展開できません"});
    }
    app->ExitInstance();
    app.reset();
    guitest::Settle(30);
  }
}

// A user folder that cannot be had ends the start with its reason before any window is built.
TEST_F(FrameTest, AUserFolderThatCannotBeHadEndsTheStartBeforeTheFrame) {
  std::string cache, elsewhere;
  plat::CreateDirectories(dir.file("cache/elsewhere"));
  plat::ToNativePath(dir.file("cache"), cache);
  plat::ToNativePath(dir.file("cache/elsewhere"), elsewhere);
  ASSERT_EQ(::symlink(elsewhere.c_str(), (cache + "/Velkora").c_str()), 0);
  WriteBytes(dir.file("plain"), "a file where the folder should be");
  struct Case {
    const char* what;
    std::string userFolder;  // "" the cache place
    std::string message;
  } cases[] = {
      {"the cache place is a link", "", "作業フォルダを作成できません\n"},
      {"a file in the user folder's place", dir.file("plain"), "解析用のフォルダを準備できません\n"},
  };
  const char* old = std::getenv("XDG_CACHE_HOME");
  const std::string saved = old ? old : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    StartupOptions options = Options();
    options.userFolder = c.userFolder;
    // The frame's bars call for the trees: a frame built and dropped would be seen here.
    int treesMade = 0;
    options.treesGiven = true;
    options.trees[kTreeBuildingStructure] = [&](wxWindow*) {
      ++treesMade;
      return NavigationTree{};
    };
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const bool started = Start(options);
    old ? ::setenv("XDG_CACHE_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    EXPECT_FALSE(started);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].rfind(c.message, 0), 0u) << "the reason follows the line";
    EXPECT_EQ(treesMade, 0);
    EXPECT_EQ(app->GetMainFrame(), nullptr);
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
  std::string xml = ReadBytes(user() + "/setting.xml");
  const std::string from = "TreeMenuCalc.xml", to = "Other/Calc.xml";
  xml.replace(xml.find(from), from.size(), to);
  WriteBytes(user() + "/setting.xml", xml);
  EXPECT_EQ(app->GetSettingString(1, 1), from);
  Command(ID_RELOAD_SETTINGS);
  EXPECT_EQ(app->GetSettingString(1, 1), to);
  EXPECT_NE(ReadBytes(user() + "/setting.log").find(to), std::string::npos);
  EXPECT_TRUE(ui.Boxes().empty());
}

}  // namespace
}  // namespace frametest
