// The outside-program launcher with stand-in programs: the older analysis program's command
// line and the swap of its wave control file, the converter and the modeller with the kept
// modelling data, the end message, and the read-back of the modeller's file.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>

#include "ProgramLauncher.h"
#include "doc_spies.h"
#include "platform/path.h"
#include "standins.h"
#include "uirecorder.h"

namespace doctest {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

plat::WindowHandle const kMainWindow = reinterpret_cast<plat::WindowHandle>(0x5100);

// A folder the test cannot write for the helper's life: by its mode, and where the test runs as
// root (whom modes do not stop) by a read-only mount of it in a mount namespace of the test's own.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder) {
    plat::ToNativePath(folder, native_);
    Mode(false);
    if (::geteuid() != 0) return;
    // Taken once per test process, while it has one thread; later mounts stay in it.
    static const bool own =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    mounted_ = own && ::mount(native_.c_str(), native_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (mounted_ && ::mount(nullptr, native_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::umount2(native_.c_str(), MNT_DETACH);
      mounted_ = false;
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(native_.c_str(), MNT_DETACH);
    Mode(true);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // False where nothing stops a write (root without the right to mount).
  bool Holds() const {
    const std::string probe = native_ + "/.probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

 private:
  void Mode(bool writable) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(native_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove, error);
  }
  std::string native_;
  bool mounted_ = false;
};

class FakeHost : public CLauncherHost {
 public:
  plat::WindowHandle GetMainWindowHandle() override { return kMainWindow; }
  CUpdateSender* GetUpdateSender() override { return &sender; }
  void MinimiseMainWindow() override { log.push_back("minimise"); }
  void RestoreMainWindow() override { log.push_back("restore"); }
  bool SelectResultSet(const std::string& dataFolder, const std::string& dataName, int& resultSet) override {
    log.push_back("result set " + dataFolder + " " + dataName);
    if (!resultSet_) return false;
    resultSet = *resultSet_;
    return true;
  }
  bool SelectStructuralData(StructuralDataRequest& request) override {
    requests.push_back(request);
    if (!chosen) return false;
    request = *chosen;
    return true;
  }

  CUpdateSender sender;
  std::vector<std::string> log;
  std::optional<int> resultSet_;
  std::optional<StructuralDataRequest> chosen;
  std::vector<StructuralDataRequest> requests;
};

class LauncherTest : public DocTest {
 protected:
  LauncherTest()
      : doc(NewDoc()), launcher(app, host), data(dir.file("data")), log(dir.file("launch.log")) {
    doc->SetPathName(DataPath(), false);
    plat::CreateDirectories(app.install + "/Solv");
    WriteBytes(app.install + "/Solv/VELKORA5.KX5", "run control");
    WriteBytes(app.install + "/Solv/VELKWAVE.KX5", "run waves");
    // The older program and the modeller stand beside the install folder, the converter in it.
    // clang-format off
    WriteProgram(dir.file("Quenmoor/Quenmoor"),
                 "here=$(dirname \"$0\")\necho \"Quenmoor $# $1 $(cat \"$here/VELKWAVE.KX5\") "
                 "$(cat \"$here/VELKORA5.KX5\")\" >> '" + log + "'\n");
    WriteProgram(app.install + "/BivaneMAV/Bivane",
                 "location=$(sed -n 's/^location=//p' \"$(dirname \"$0\")/mav.ini\" | tr -d '\\r')\n"
                 "echo \"Bivane $* $location\" >> '" + log + "'\n"
                 "printf '*Flor\\r\\n3\\r\\n*FramModl\\r\\n1,1,1,0,0\\r\\n' > \"$location/Bivane.mav\"\n");
    // clang-format on
    WriteProgram(dir.file("Pellifold/MODELER"), "echo \"MODELER $*\" >> '" + log + "'\n");
  }
  ~LauncherTest() override { launcher.WaitForProgram(); }

  CData2* Base() { return AsCData2(GetVK08BaseData(doc->GetModel())); }
  // The end message the frame receives.
  void EndProgram(int expectedKind) {
    launcher.WaitForProgram();
    ASSERT_EQ(ui.posts.size(), 1u);
    EXPECT_EQ(ui.posts[0].target, kMainWindow);
    EXPECT_EQ(ui.posts[0].message, kProgramEndedMessage);
    EXPECT_EQ(ui.posts[0].wparam, static_cast<uintptr_t>(expectedKind));
    ui.posts.clear();
    launcher.OnProgramEnded(expectedKind, doc.get());
    EXPECT_FALSE(ui.IsBusy());
  }

  testsupport::UiRecorder ui;
  FakeHost host;
  std::unique_ptr<CVelkora08Doc> doc;
  CProgramLauncher launcher;
  std::string data, log;
};

TEST_F(LauncherTest, TheOlderProgramGetsTheLastRunsInputAndItsWaveControlFileComesBack) {
  const std::string own = dir.file("Quenmoor/VELKWAVE.KX5"), backup = dir.file("Quenmoor/VelkWave.bak");
  struct Case {
    const char* what;
    int mode;
    std::optional<int> resultSet;
    bool hasOwnWaveFile;
    std::string input;  // "" nothing started
  } cases[] = {
      {"standard data", 0, std::nullopt, true, data + "/bldg.mav13"},
      {"isolation-design data, the positive side", 1, 1, true, data + "/H/bldg.mav13"},
      {"isolation-design data, the chooser cancelled", 1, std::nullopt, true, ""},
      {"isolation-design data, no such result set", 1, 3, true, ""},
      {"no wave control file of its own", 0, std::nullopt, false, data + "/bldg.mav13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::RemoveFile(log);
    host.log.clear();
    SetCData2LongData(Base(), 3, c.mode);
    host.resultSet_ = c.resultSet;
    plat::RemoveFile(own);
    if (c.hasOwnWaveFile) WriteBytes(own, "its own");
    WriteBytes(backup, "stale");
    launcher.RunOlderProgram(doc.get());
    launcher.WaitForProgram();
    std::vector<std::string> hostLog;
    if (c.mode & 1) hostLog.push_back("result set " + data + " bldg");
    if (c.input.empty()) {
      EXPECT_TRUE(LogLines(log).empty());
      EXPECT_TRUE(ui.posts.empty());
      EXPECT_FALSE(ui.IsBusy());
      EXPECT_EQ(host.log, hostLog);
      continue;
    }
    // One argument, the path as it stands; the control files of the last run in its folder.
    EXPECT_EQ(LogLines(log), std::vector<std::string>{"Quenmoor 1 " + c.input + " run waves run control"});
    EXPECT_TRUE(ui.IsBusy());
    EndProgram(LAUNCH_OLDER_PROGRAM);
    hostLog.push_back("minimise");
    hostLog.push_back("restore");
    EXPECT_EQ(host.log, hostLog);
    if (c.hasOwnWaveFile)
      EXPECT_EQ(ReadBytes(own), "its own");
    else
      EXPECT_FALSE(plat::FileExists(own));
  }
}

// A start of the older program killed at any of its file calls, or while the program runs (the
// last round, in which nothing kills it but it never learns of the program's end): the next start
// puts the program's own wave control file back when that program ends, whatever it found there.
TEST_F(LauncherTest, AStartKilledAtAnyCallLeavesTheOlderProgramsWaveControlFileToComeBack) {
  const std::string own = dir.file("Quenmoor/VELKWAVE.KX5"), backup = dir.file("Quenmoor/VelkWave.bak");
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at call " + std::to_string(n));
    for (const std::string& name : plat::ListDirectory(dir.file("Quenmoor")))
      if (name != "Quenmoor") plat::RemoveFile(dir.file("Quenmoor/" + name));
    WriteBytes(own, "its own");
    const bool killed = testsupport::RunKilledAtFileCall(n, [&] {
      launcher.RunOlderProgram(doc.get());
      launcher.WaitForProgram();
    });
    launcher.RunOlderProgram(doc.get());
    EndProgram(LAUNCH_OLDER_PROGRAM);
    EXPECT_EQ(ReadBytes(own), "its own");
    EXPECT_EQ(ReadBytes(backup), "its own");
    const std::vector<std::string> names = plat::ListDirectory(dir.file("Quenmoor"));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Quenmoor", "VELKORA5.KX5", "VELKWAVE.KX5", "VelkWave.bak"}));
    if (!killed) break;
    ++kills;
  }
  EXPECT_GT(kills, 3);
}

TEST_F(LauncherTest, AProgramThatCannotStartIsToldAndItsEndStillRuns) {
  app.profile["PROGRAM/QUENMOOR"] = dir.file("elsewhere/Quenmoor");
  plat::CreateDirectories(dir.file("elsewhere"));
  WriteBytes(dir.file("elsewhere/VELKWAVE.KX5"), "its own");
  launcher.RunOlderProgram(doc.get());
  EXPECT_EQ(launcher.GetLauncherProgram(), dir.file("elsewhere/Quenmoor"));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  // In the engineer's language: why, and where the place of the program is set.
  EXPECT_EQ(ui.Boxes()[0], dir.file("elsewhere/Quenmoor") + "を起動できませんでした。\nプログラム " +
                               dir.file("elsewhere/Quenmoor") +
                               " が見つかりません。\nプログラムの場所は Velkora.ini の [PROGRAM] QUENMOOR で指定します。");
  EXPECT_EQ(ReadBytes(dir.file("elsewhere/VELKWAVE.KX5")), "run waves");
  EndProgram(LAUNCH_OLDER_PROGRAM);
  EXPECT_EQ(ReadBytes(dir.file("elsewhere/VELKWAVE.KX5")), "its own");
  EXPECT_EQ(host.log, std::vector<std::string>{"restore"});
}

// The control files the older program reads from its own folder: one that cannot be put there
// is told, naming it and why, and the program is not started on another run's files.
TEST_F(LauncherTest, TheOlderProgramIsNotStartedWithoutTheLastRunsControlFiles) {
  const std::string own = dir.file("Quenmoor"), program = own + "/Quenmoor";
  const std::string solver = app.install + "/Solv";
  struct Case {
    const char* what;
    bool readOnly;
    const char* missing;  // the run's control file that is not there
    bool hasOwnWaveFile;
    std::string told;
  } cases[] = {
      {"its folder read-only", true, nullptr, true, own + "/VELKORA5.KX5 にアクセスできません。"},
      {"no analysis run", false, "VELKORA5.KX5", true, solver + "/VELKORA5.KX5 が見つかりませんでした。"},
      {"the run's wave control file missing", false, "VELKWAVE.KX5", true,
       solver + "/VELKWAVE.KX5 が見つかりませんでした。"},
      {"the run's wave control file missing, none of its own", false, "VELKWAVE.KX5", false,
       solver + "/VELKWAVE.KX5 が見つかりませんでした。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    plat::RemoveFile(own + "/VELKWAVE.KX5");
    plat::RemoveFile(own + "/VelkWave.bak");
    plat::RemoveFile(own + "/VELKORA5.KX5");
    WriteBytes(solver + "/VELKORA5.KX5", "run control");
    WriteBytes(solver + "/VELKWAVE.KX5", "run waves");
    if (c.missing) plat::RemoveFile(solver + "/" + c.missing);
    if (c.hasOwnWaveFile) WriteBytes(own + "/VELKWAVE.KX5", "its own");
    {
      std::optional<ReadOnlyFolder> readOnly;
      if (c.readOnly) {
        readOnly.emplace(own);
        if (!readOnly->Holds()) GTEST_SKIP() << "a folder cannot be made read-only here";
      }
      launcher.RunOlderProgram(doc.get());
      launcher.WaitForProgram();
    }
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{program + "を起動できませんでした。\n" + c.told});
    EXPECT_TRUE(LogLines(log).empty());
    EXPECT_TRUE(ui.posts.empty());
    EXPECT_FALSE(ui.IsBusy());
    EXPECT_TRUE(host.log.empty());
    // Its own wave control file is as it was.
    if (c.hasOwnWaveFile)
      EXPECT_EQ(ReadBytes(own + "/VELKWAVE.KX5"), "its own");
    else
      EXPECT_FALSE(plat::FileExists(own + "/VELKWAVE.KX5"));
  }
}

class ModellerTest : public LauncherTest {
 protected:
  ModellerTest() : chosen(dir.file("pv3/B1")) {
    plat::CreateDirectories(chosen);
    // The modelling data of an earlier modeller run, beside other commands.
    WriteBytes(chosen + "/Bivane.mav", "*Flor\r\n3\r\n*FrElYild\r\n1,1,1,1,1,5.0\r\n");
    StructuralDataRequest answer;
    answer.chosenName = "B1";
    answer.chosenPath = chosen;
    answer.floors = GetVK08FlorDataNum(doc->GetModel());
    answer.xSpans = GetVK08GridDataNum(doc->GetModel(), 0) - 1;
    answer.ySpans = GetVK08GridDataNum(doc->GetModel(), 1) - 1;
    answer.discardModelling = 0;
    answer.preferInputValues = 0;
    host.chosen = answer;
  }
  std::string Ini() { return ReadBytes(app.install + "/BivaneMAV/mav.ini"); }

  std::string chosen;
};

TEST_F(ModellerTest, TheConverterRunsOnTheChosenFolderAndTheModellerOnItsOutput) {
  struct Case {
    const char* what;
    int discard, prefer;
    bool kept;            // BivaneBk.mav written and appended
    bool keptEarlierRun;  // it holds the earlier modeller run's data
  } cases[] = {
      {"the earlier modelling kept", 0, 0, true, true},
      {"the input values prevail", 0, 1, true, false},
      {"the modelling discarded", 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::RemoveFile(log);
    plat::RemoveFile(chosen + "/BivaneBk.mav");
    WriteBytes(chosen + "/Bivane.mav", "*Flor\r\n3\r\n*FrElYild\r\n1,1,1,1,1,5.0\r\n");
    host.chosen->discardModelling = c.discard;
    host.chosen->preferInputValues = c.prefer;
    doc->SetModifiedFlag(false);
    launcher.RunModeller(doc.get());
    launcher.WaitForProgram();
    EXPECT_EQ(LogLines(log), (std::vector<std::string>{"Bivane /auto " + chosen, "MODELER " + chosen + "/Bivane.mav"}));
    EXPECT_NE(Ini().find("[MAVConv]"), std::string::npos);
    EXPECT_NE(Ini().find("location=" + chosen), std::string::npos);
    EXPECT_EQ(launcher.GetModellerDataPath(), chosen);
    EXPECT_TRUE(doc->IsModified());  // the copy went through the edit entry
    const std::string kept = ReadBytes(chosen + "/BivaneBk.mav"), input = ReadBytes(chosen + "/Bivane.mav");
    EXPECT_EQ(plat::FileExists(chosen + "/BivaneBk.mav"), c.kept);
    EXPECT_EQ(kept.find("5.0") != std::string::npos, c.keptEarlierRun);
    EXPECT_EQ(kept.find("*Flor"), std::string::npos);  // modelling commands only
    // The converter's output, with the kept modelling data after it.
    EXPECT_NE(input.find("*FramModl"), std::string::npos);
    EXPECT_EQ(input.find("5.0") != std::string::npos, c.keptEarlierRun);
    // Only the modeller's end is posted: the converter's end is nobody else's business.
    EndProgram(LAUNCH_MODELLER);
  }
}

// The converter reads the folder to convert from the settings beside it: where they cannot be
// written it would convert another folder, so it is not started.
// A start killed at any of its file calls, the earlier modeller run's data to be kept: the next
// start still hands the modeller that data after the converter's output, and keeps it.
TEST_F(ModellerTest, AStartKilledAtAnyCallLosesNoModellingData) {
  const std::string earlier = "*Flor\r\n3\r\n*FrElYild\r\n1,1,1,1,1,5.0\r\n";
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at call " + std::to_string(n));
    for (const std::string& name : plat::ListDirectory(chosen)) plat::RemoveFile(chosen + "/" + name);
    WriteBytes(chosen + "/Bivane.mav", earlier);
    const bool killed = testsupport::RunKilledAtFileCall(n, [&] {
      launcher.RunModeller(doc.get());
      launcher.WaitForProgram();
    });
    launcher.RunModeller(doc.get());
    EndProgram(LAUNCH_MODELLER);
    const std::string input = ReadBytes(chosen + "/Bivane.mav");
    EXPECT_NE(input.find("*FramModl"), std::string::npos) << input;
    EXPECT_NE(input.find("1,1,1,1,1,5.0"), std::string::npos) << input;
    EXPECT_NE(ReadBytes(chosen + "/BivaneBk.mav").find("1,1,1,1,1,5.0"), std::string::npos);
    // Nothing of the start cut off is left beside them (the reader's log is the read-back's).
    std::vector<std::string> names = plat::ListDirectory(chosen);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Bivane.mav", "BivaneBk.mav", "error.log"}));
    names = plat::ListDirectory(app.install + "/BivaneMAV");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"Bivane", "mav.ini"}));
    if (!killed) break;
    ++kills;
  }
  EXPECT_GT(kills, 3);
}

TEST_F(ModellerTest, AConverterFolderThatCannotBeWrittenIsToldAndNothingStarted) {
  const std::string folder = app.install + "/BivaneMAV";
  WriteBytes(folder + "/mav.ini", "[MAVConv]\r\nlocation=/elsewhere\r\n");
  doc->SetModifiedFlag(false);
  {
    ReadOnlyFolder readOnly(folder);
    if (!readOnly.Holds()) GTEST_SKIP() << "a folder cannot be made read-only here";
    launcher.RunModeller(doc.get());
    launcher.WaitForProgram();
  }
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"変換プログラム（Bivane）を起動できませんでした。\n" + folder +
                                                 "/mav.ini にアクセスできません。"});
  EXPECT_EQ(Ini(), "[MAVConv]\r\nlocation=/elsewhere\r\n");
  EXPECT_TRUE(LogLines(log).empty());
  EXPECT_TRUE(ui.posts.empty());
  EXPECT_FALSE(ui.IsBusy());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(plat::FileExists(chosen + "/BivaneBk.mav"));
  EXPECT_EQ(launcher.GetModellerDataPath(), "");
}

TEST_F(ModellerTest, AConverterThatCannotStartIsToldAndTheModellerNotStarted) {
  const std::string converter = app.install + "/BivaneMAV/Bivane";
  plat::RemoveFile(converter);
  launcher.RunModeller(doc.get());
  launcher.WaitForProgram();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0],
            "変換プログラム（Bivane）を起動できませんでした。\nプログラム " + converter + " が見つかりません。");
  EXPECT_TRUE(LogLines(log).empty());
  EXPECT_TRUE(ui.posts.empty());
  EXPECT_FALSE(ui.wait_shown());
}

TEST_F(ModellerTest, TheModellersFileIsReadBackAndTheFolderRemembered) {
  launcher.RunModeller(doc.get());
  ASSERT_EQ(host.requests.size(), 1u);
  // The first start names no folder: the chooser takes its own default.
  EXPECT_EQ(host.requests[0].rootFolder, "");
  EXPECT_EQ(host.requests[0].chosenName, "");
  EXPECT_EQ(host.requests[0].showOptions, 1);
  EXPECT_EQ(host.requests[0].preferInputValues, 1);
  EndProgram(LAUNCH_MODELLER);
  EXPECT_EQ(Str(Base(), 4), chosen);
  EXPECT_EQ(GetCData2LongData(Base(), 4), 1);
  EXPECT_FALSE(ui.wait_shown());
  EXPECT_EQ(launcher.GetLauncherKind(), LAUNCH_OLDER_PROGRAM);

  // The next start preselects that folder in its parent; another choice is questioned.
  host.chosen->chosenPath = dir.file("pv3/B2");
  ui.answers = {plat::kIdCancel};
  plat::RemoveFile(log);
  launcher.RunModeller(doc.get());
  ASSERT_EQ(host.requests.size(), 2u);
  EXPECT_EQ(host.requests[1].rootFolder, dir.file("pv3"));
  EXPECT_EQ(host.requests[1].chosenName, "B1");
  EXPECT_EQ(host.requests[1].chosenPath, chosen);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back(), "前回選択されたPV3と違うデータが選択されました。\nよろしいですか？");
  EXPECT_TRUE(LogLines(log).empty());
  EXPECT_TRUE(ui.posts.empty());
}

TEST_F(ModellerTest, AModellerFileThatCannotBeReadLeavesTheModelAlone) {
  launcher.RunModeller(doc.get());
  launcher.WaitForProgram();
  plat::RemoveFile(chosen + "/Bivane.mav");
  EndProgram(LAUNCH_MODELLER);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back(), "MAVファイルの読み込みに失敗しました");
  EXPECT_NE(GetCData2LongData(Base(), 4), 1);
  EXPECT_FALSE(ui.wait_shown());
  EXPECT_EQ(host.log.back(), "restore");
}

TEST_F(ModellerTest, AFolderOfOtherSizesIsRefusedBeforeAnyFileIsWritten) {
  struct Case {
    const char* what;
    int floors, x, y;
    std::string message;
  } cases[] = {
      {"floors and spans", 1, 1, 1, "現在のデータとPV3データの階数が違います"},
      {"X and Y spans", 0, 1, 1, "現在のデータとPV3データのXスパン数が違います"},
      {"Y spans", 0, 0, 1, "現在のデータとPV3データのYスパン数が違います"},
  };
  const StructuralDataRequest matching = *host.chosen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    host.chosen = matching;
    host.chosen->floors += c.floors;
    host.chosen->xSpans += c.x;
    host.chosen->ySpans += c.y;
    launcher.RunModeller(doc.get());
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{c.message});
    EXPECT_FALSE(plat::FileExists(app.install + "/BivaneMAV/mav.ini"));
    EXPECT_FALSE(plat::FileExists(chosen + "/BivaneBk.mav"));
    EXPECT_TRUE(LogLines(log).empty());
    EXPECT_EQ(launcher.GetModellerDataPath(), "");
  }
}

}  // namespace
}  // namespace doctest
