// The analysis run with stand-in solver programs: what runs in which order and folder, what
// stops the run, the case loop of isolation-design data, the control files, the removal of old
// results and Cancel; and the solver process runner on its own.
#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "AnalysisRun.h"
#include "DocPaths.h"
#include "Kinovar.h"
#include "doc_spies.h"
#include "platform/faults.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "standins.h"
#include "uirecorder.h"

namespace doctest {
namespace {

using End = CAnalysisRun::End;
using testsupport::ReadBytes;
using testsupport::UiEvent;
using testsupport::WriteBytes;

class FakeDialogs : public CAnalysisDialogs {
 public:
  bool ShowCalcSet(CalcSetting& setting) override {
    shown.push_back(setting);
    return choose ? choose(setting) : true;
  }
  void ShowCalcError(const std::vector<std::string>& messages) override { errors.push_back(messages); }

  std::function<bool(CalcSetting&)> choose;
  std::vector<CalcSetting> shown;
  std::vector<std::vector<std::string>> errors;
};

// Records each export with the current folder it ran in; answers with the results given, the
// CSV export writing `tables` (name, text) first, the animation export `animations`.
class FakeExporters : public CResultExporters {
 public:
  int WriteAnimationFiles(const std::string& folder, const std::string& dataName) override {
    calls.push_back("animation " + folder + " " + dataName + " in " + plat::CurrentDirectory());
    for (const auto& [name, text] : animations) testsupport::WriteBytes(folder + "/" + name, text);
    return animationResult;
  }
  int WriteCsvTables(const std::string& folder) override {
    calls.push_back("csv " + folder + " in " + plat::CurrentDirectory());
    for (const auto& [name, text] : tables) testsupport::WriteBytes(folder + "/" + name, text);
    return csvResult;
  }
  std::vector<std::string> calls;
  int animationResult = 0, csvResult = 0;
  std::vector<std::pair<std::string, std::string>> tables, animations;
};

// The pre-check's report: the summary line alone, or errors before it.
const std::string kGoodReport = "printf 'bldg.mav13 -     0 error(s).\\r\\n' > \"$data/PreCheck.txt\"\n";
const std::string kErrorReport =
    "printf 'E1 bad floor\\r\\nbldg.mav13 -     1 error(s).\\r\\n' > \"$data/PreCheck.txt\"\nexit 1\n";
const std::string kMissing = "<missing>";

class AnalysisRunTest : public DocTest {
 protected:
  AnalysisRunTest()
      : doc(NewDoc()), data(dir.file("data")), solver(app.install + "/Solv"), log(dir.file("calls.log")),
        cwd(plat::CurrentDirectory()) {
    doc->SetPathName(DataPath(), false);
    Program("Cavell", kGoodReport);
    Program("Modrin", "");
    Program("Tarrow", ": > \"$data/W01Rsp01.KX5\"\necho case 1\n");
  }
  ~AnalysisRunTest() override { plat::SetCurrentDirectory(cwd); }

  // A stand-in solver program: it logs its name, its current folder and the analysis folder
  // that the control file there names, then runs `body` with that folder in $data.
  void Program(const std::string& name, const std::string& body) {
    if (body == kMissing) {
      plat::RemoveFile(solver + "/" + name);
      return;
    }
    // clang-format off
    WriteProgram(solver + "/" + name, "data=$(sed -n 2p VELKORA5.KX5 | tr -d '\\r')\n"
                                      "echo \"$(basename \"$0\") $(pwd) $data\" >> '" + log + "'\n" + body);
    // clang-format on
  }
  std::string Call(const std::string& program, const std::string& folder) const {
    return program + " " + solver + " " + folder;
  }
  End Run() {
    plat::RemoveFile(log);
    CAnalysisRun run(app, dialogs, &exporters);
    return run.Run(doc.get());
  }
  void RunAt(int level, bool csv = true) {
    dialogs.choose = [level, csv](CalcSetting& setting) {
      setting.level = level;
      setting.csv = csv;
      return true;
    };
  }
  CData2* Base() { return AsCData2(GetVK08BaseData(doc->GetModel())); }

  testsupport::UiRecorder ui;
  FakeDialogs dialogs;
  FakeExporters exporters;
  std::unique_ptr<CVelkora08Doc> doc;
  std::string data, solver, log, cwd;
};

TEST_F(AnalysisRunTest, TheProgramsRunInTurnInTheSolverFolderUpToTheChosenLevel) {
  const std::string animation = "animation " + data + " bldg in " + solver, csv = "csv " + data + " in " + solver;
  struct Case {
    const char* what;
    int level;
    bool csv;
    std::vector<std::string> programs;
    std::vector<std::string> exports;
  } cases[] = {
      {"up to the eigenvalue analysis, CSV set", 0, true, {"Cavell", "Modrin"}, {}},
      {"up to the response analysis with CSV", 1, true, {"Cavell", "Modrin", "Tarrow"}, {animation, csv}},
      {"up to the response analysis without CSV", 1, false, {"Cavell", "Modrin", "Tarrow"}, {animation}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exporters.calls.clear();
    ui.events.clear();
    RunAt(c.level, c.csv);
    EXPECT_EQ(Run(), End::kDone);
    std::vector<std::string> expected;
    for (const std::string& program : c.programs) expected.push_back(Call(program, data));
    EXPECT_EQ(LogLines(log), expected);
    EXPECT_EQ(exporters.calls, c.exports);
    EXPECT_EQ(ui.Texts(UiEvent::kStatus).back(), "解析が終了しました");
    EXPECT_TRUE(ui.Boxes().empty());
    // Busy from the first step to the last, and the wait box gone at the end.
    ASSERT_FALSE(ui.Log().empty());
    EXPECT_EQ(ui.Log().front(), "busy:1");
    EXPECT_EQ(ui.Log().back(), "busy:0");
    EXPECT_FALSE(ui.wait_shown());
  }
  // Each run's dialog opens at level 0 with the standard case and CSV output set.
  ASSERT_EQ(dialogs.shown.size(), 3u);
  for (const CalcSetting& shown : dialogs.shown) {
    EXPECT_EQ(shown.level, 0);
    EXPECT_EQ(shown.standard, 1);
    EXPECT_TRUE(shown.csv);
  }
}

TEST_F(AnalysisRunTest, TheControlFilesNameTheAnalysisFolderAndTheSolverWaveFolder) {
  WriteBytes(data + "/EW.vkwv", WaveFileBytes());
  SetWave(doc->GetModel(), 0, 0, 1, "EW", "", 0);
  EXPECT_EQ(Run(), End::kDone);
  const std::string waves = solver + "/tmp";
  EXPECT_EQ(ReadBytes(solver + "/VELKORA5.KX5"),
            "*Data\r\n" + data + "\r\n*Work\r\n" + data + "\r\n*Inpt\r\nbldg.mav13\r\n");
  EXPECT_EQ(ReadBytes(solver + "/VELKWAVE.KX5"), "*Wave\r\n" + waves + "\r\n*Data\r\n" + waves + "\r\n*Work\r\n" +
                                                     waves + "\r\n*List\r\nWAVELIST.CSV\r\n");
  EXPECT_TRUE(plat::FileExists(waves + "/EW.kx5"));
  EXPECT_TRUE(plat::FileExists(data + "/bldg.mav13"));
  EXPECT_TRUE(plat::FileExists(data + "/bldg.vkpd"));  // saved on the way
}

TEST_F(AnalysisRunTest, WhatAProgramLeavesDecidesWhetherTheRunGoesOn) {
  const std::string report = data + "/PreCheck.txt";
  // clang-format off
  struct Case {
    const char* what;
    std::string cavell, modrin, tarrow;
    End end;
    std::vector<std::string> programs;
    std::string box;  // start of the one message, "" none
    std::vector<std::vector<std::string>> errors;
  } cases[] = {
      {"the summary line alone", kGoodReport, "", "", End::kDone, {"Cavell", "Modrin", "Tarrow"}, "", {}},
      {"an error before the summary", kErrorReport, "", "", End::kPreCheckErrors, {"Cavell"}, "",
       {{"E1 bad floor"}}},
      {"no report", "exit 1", "", "", End::kProgramFailed, {"Cavell"},
       "[" + report + "]\nプレチェックの結果がありません。\nプレチェック（Cavell）が異常終了しました（終了コード 1）。", {}},
      {"an empty report", ": > \"$data/PreCheck.txt\"", "", "", End::kProgramFailed, {"Cavell"},
       "[" + report + "]\nプレチェックの結果がありません。", {}},
      {"a good report, then a crash", kGoodReport + "kill -9 $$", "", "", End::kProgramFailed, {"Cavell"},
       "プレチェック（Cavell）が異常終了しました（シグナル 9）。", {}},
      {"a good report and exit code 3", kGoodReport + "exit 3", "", "", End::kProgramFailed, {"Cavell"},
       "プレチェック（Cavell）が異常終了しました（終了コード 3）。", {}},
      {"the eigenvalue program fails", kGoodReport, "echo 'no modes found' >&2\nexit 1", "", End::kProgramFailed,
       {"Cavell", "Modrin"}, "固有値解析（Modrin）が異常終了しました（終了コード 1）。\nno modes found", {}},
      {"the eigenvalue program names the freedom", kGoodReport,
       "echo ' 固有値解析を中止しました: 第2層のX方向の質量が負です。' >&2\nexit 1", "", End::kProgramFailed,
       {"Cavell", "Modrin"}, "固有値解析（Modrin）が異常終了しました（終了コード 1）。\n固有値解析を中止しました: 第2層のX方向の質量が負です。",
       {}},
      {"the response program stops a case and the run", kGoodReport, "",
       "echo ' Case 1 is stopped: no mode shapes' >&2\necho ' Run stopped: element E3 has no stiffness' >&2\nexit 1",
       End::kProgramFailed, {"Cavell", "Modrin", "Tarrow"},
       "応答解析（Tarrow）が異常終了しました（終了コード 1）。\n解析ケース1を中止しました: no mode shapes\n"
       "解析を中止しました: element E3 has no stiffness",
       {}},
      {"the response program is missing", kGoodReport, "", kMissing, End::kProgramFailed, {"Cavell", "Modrin"},
       "応答解析（Tarrow）を起動できませんでした。\n", {}},
      {"the pre-check is missing", kMissing, "", "", End::kProgramFailed, {}, "プレチェック（Cavell）を起動できませんでした。\n", {}},
  };
  // clang-format on
  RunAt(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    dialogs.errors.clear();
    exporters.calls.clear();
    Program("Cavell", c.cavell);
    Program("Modrin", c.modrin);
    Program("Tarrow", c.tarrow.empty() ? ": > \"$data/W01Rsp01.KX5\"" : c.tarrow);
    EXPECT_EQ(Run(), c.end);
    std::vector<std::string> expected;
    for (const std::string& program : c.programs) expected.push_back(Call(program, data));
    EXPECT_EQ(LogLines(log), expected);
    EXPECT_EQ(dialogs.errors, c.errors);
    if (c.box.empty()) {
      EXPECT_TRUE(ui.Boxes().empty());
    } else {
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].rfind(c.box, 0), 0u) << ui.Boxes()[0];
    }
    // No result of a stopped run is exported; the status line says the run failed, not what
    // an earlier run said.
    EXPECT_EQ(exporters.calls.empty(), c.end != End::kDone);
    EXPECT_EQ(ui.Texts(UiEvent::kStatus).back(),
              c.end == End::kDone ? "解析が終了しました" : "解析に失敗しました（解析結果はありません）");
    EXPECT_FALSE(ui.IsBusy());
    EXPECT_FALSE(ui.wait_shown());
  }
}

// A response run whose results stand but whose step scheme chattered leaves its warnings beside
// the report: they are shown, one line each, after the status line says the run ended, with the
// wait box gone. A run that fails shows its failure alone, and a run up to the eigenvalues does
// not read a warning file an earlier response run left.
TEST_F(AnalysisRunTest, TheResponseProgramsWarningsFollowTheEndOfTheRun) {
  const std::string warning =
      "解析ケース1: 要素が1ステップに2回以上分岐を移ったステップが320回あり。時間刻みを小さくしてください。";
  const std::string writes = "printf '" + warning + "\\r\\n解析ケース2: 注意\\r\\n' > \"$data/ResponseWarning.txt\"\n";
  struct Case {
    const char* what;
    int level;
    std::string tarrow;
    End end;
    std::vector<std::string> boxes;
  } cases[] = {
      {"warnings of two cases",
       1,
       writes + ": > \"$data/W01Rsp01.KX5\"",
       End::kDone,
       {warning + "\n解析ケース2: 注意"}},
      {"no warnings", 1, ": > \"$data/W01Rsp01.KX5\"", End::kDone, {}},
      {"warnings, then a failure",
       1,
       writes + "echo ' Run stopped: disk full' >&2\nexit 1",
       End::kProgramFailed,
       {"応答解析（Tarrow）が異常終了しました（終了コード 1）。\n解析を中止しました: disk full"}},
      {"up to the eigenvalues beside an earlier run's warnings", 0, writes, End::kDone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunAt(c.level);
    if (c.level == 0) WriteBytes(data + "/ResponseWarning.txt", warning + "\r\n");
    Program("Tarrow", c.tarrow);
    ui.events.clear();
    EXPECT_EQ(Run(), c.end);
    EXPECT_EQ(ui.Boxes(), c.boxes);
    if (c.end == End::kDone && !c.boxes.empty()) {
      const std::vector<std::string> log = ui.Log();
      const auto ended = std::find(log.begin(), log.end(), "status:解析が終了しました");
      ASSERT_NE(ended, log.end());
      EXPECT_EQ(std::find(ended, log.end(), "box:" + c.boxes[0]) - ended, 2) << testing::PrintToString(log);
      EXPECT_EQ(*(ended + 1), "hide");
      EXPECT_EQ(
          ui.events[static_cast<size_t>(std::find(log.begin(), log.end(), "box:" + c.boxes[0]) - log.begin())].style,
          static_cast<unsigned>(plat::kMbOk | plat::kMbIconWarning));
    }
    EXPECT_FALSE(ui.wait_shown());
    plat::RemoveFile(data + "/ResponseWarning.txt");
  }
}

// The run before's report and the solver programs' own files go before the pre-check; files of
// the engineer's stay, wave records and names alike to the programs' among them.
TEST_F(AnalysisRunTest, AnOldReportAndOldWorkFilesGoBeforeThePreCheck) {
  const std::vector<std::string> theirs = {"PreCheck.txt", "VlkCal00.KX5", "VlkCal06.KX5",
                                           "W01Rsp01.KX5", "W12Stp04.KX5", "W03Rsp02.KX5~",
                                           "FDwork61.kx5", "U1406_12.KX5", "U14-1-123.KX5"};
  const std::vector<std::string> engineers = {"keep.csv", "ELCENTRO.kx5", "W01Rsp01.KX5.bak", "VlkCal07.KX5",
                                              "W00Rsp01.KX5", "W1Rsp01.KX5", "Wave.KX5", "Ubuilding.KX5"};
  for (const std::string& name : theirs) WriteBytes(data + "/" + name, "bldg.mav13 -     0 error(s).\r\n");
  for (const std::string& name : engineers) WriteBytes(data + "/" + name, "the engineer's\r\n");
  Program("Cavell", "exit 0");  // leaves no report of its own
  EXPECT_EQ(Run(), End::kProgramFailed);
  EXPECT_EQ(LogLines(log), std::vector<std::string>{Call("Cavell", data)});
  for (const std::string& name : theirs) EXPECT_FALSE(plat::FileExists(data + "/" + name)) << name;
  for (const std::string& name : engineers) EXPECT_EQ(ReadBytes(data + "/" + name), "the engineer's\r\n") << name;
}

TEST_F(AnalysisRunTest, IsolationDesignDataRunsEachChosenCaseInItsFolder) {
  SetCData2LongData(Base(), 3, 1);
  for (const char* c : {"N", "H", "S"}) {
    plat::CreateDirectories(data + "/" + c);
    WriteBytes(data + "/" + c + "/" + c + "-RestData.mav", std::string("C rest data of ") + c + "\r\n");
    // Results of an earlier run of the case.
    WriteBytes(data + "/" + c + "/W01Stp01.KX5", "old");
  }
  ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);  // as saved: unchanged since written
  const std::string errorsInN = "case \"$data\" in\n */N) printf 'E1\\r\\nsum\\r\\n' > \"$data/PreCheck.txt\";;\n *) " +
                                kGoodReport + ";;\nesac\n";
  struct Case {
    const char* what;
    int n, h, s;
    std::string cavell;
    End end;
    std::vector<std::string> folders;  // analysed, in order
  } cases[] = {
      {"H alone", 0, 1, 0, kGoodReport, End::kDone, {"H"}},
      {"H and S", 0, 1, 1, kGoodReport, End::kDone, {"H", "S"}},
      {"all three", 1, 1, 1, kGoodReport, End::kDone, {"N", "H", "S"}},
      {"errors in N stop the run before H and S", 1, 1, 1, errorsInN, End::kPreCheckErrors, {"N"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    for (const char* f : {"N", "H", "S"}) plat::RemoveFile(data + "/" + f + "/bldg.mav13");
    Program("Cavell", c.cavell);
    dialogs.choose = [&c](CalcSetting& setting) {
      EXPECT_TRUE(setting.IsolationDesign());
      setting.standard = c.n, setting.positive = c.h, setting.negative = c.s;
      return true;
    };
    EXPECT_EQ(Run(), c.end);
    std::vector<std::string> expected;
    for (const std::string& f : c.folders) {
      expected.push_back(Call("Cavell", data + "/" + f));
      if (c.end == End::kDone) expected.push_back(Call("Modrin", data + "/" + f));
    }
    EXPECT_EQ(LogLines(log), expected);
    EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0]);
    for (const std::string& f : c.folders) {
      const std::string folder = data + "/" + f;
      // The case's input: the model, then the case's restoring-force data with its added line.
      EXPECT_NE(ReadBytes(folder + "/bldg.mav13").find("C rest data of " + f), std::string::npos);
      EXPECT_TRUE(plat::FileExists(folder + "/" + f + "-RestData82.mav"));
      EXPECT_FALSE(plat::FileExists(folder + "/W01Stp01.KX5"));
    }
  }
}

// A case whose restoring-force data is gone since its last run: the supplement written from it
// then cannot be written, and the one that run left must not stand in for it. The case's input
// would hold the old restoring-force data and the run would end as if all were well.
TEST_F(AnalysisRunTest, ACaseWhoseRestoringForceDataIsGoneNeverRunsOnTheLastRunsSupplement) {
  SetCData2LongData(Base(), 3, 1);
  plat::CreateDirectories(data + "/H");
  const std::string rest = data + "/H/H-RestData.mav", rest82 = data + "/H/H-RestData82.mav";
  WriteBytes(rest, "C rest data of the last run\r\n");
  ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
  dialogs.choose = [](CalcSetting& setting) {
    setting.standard = 0, setting.positive = 1, setting.negative = 0;
    return true;
  };
  ASSERT_EQ(Run(), End::kDone);
  ASSERT_NE(ReadBytes(rest82).find("C rest data of the last run"), std::string::npos);

  plat::RemoveFile(rest);
  plat::RemoveFile(data + "/H/bldg.mav13");
  ui.events.clear();
  EXPECT_EQ(Run(), End::kSolverInputFailed);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().front().rfind(rest82 + "\n作成に失敗しました", 0), 0u) << ui.Boxes().front();
  EXPECT_EQ(ReadBytes(data + "/H/bldg.mav13").find("C rest data of the last run"), std::string::npos);
  EXPECT_TRUE(LogLines(log).empty()) << "no program ran";
}

TEST_F(AnalysisRunTest, TheRunEndsEarlyWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void()> set;
    End end;
    std::string box;  // start of the last message, "" none
  } cases[] = {
      {"no document", [this] { doc.reset(); }, End::kNoDocument, ""},
      {"save question cancelled",
       [this] {
         doc->SetModifiedFlag(true);
         ui.answers = {plat::kIdCancel};
       },
       End::kNotSaved, "解析前に保存してください。"},
      {"never saved", [this] { doc->SetPathName("", false); }, End::kNotSaved, "データを保存してください"},
      {"a data folder of 201 characters",
       [this] {
         std::string folder = dir.path() + "/";
         folder += std::string(201 - folder.size(), 'a');
         doc->SetPathName(folder + "/bldg.vkpd", false);
       },
       End::kPathTooLong, "データフォルダのパスが長すぎます。"},
      // One message: the folder, then the wave's file and what to do.
      {"a wave source missing", [this] { SetWave(doc->GetModel(), 0, 0, 1, "EW", "", 0); }, End::kWaveFilesFailed,
       "[" + solver + "/tmp]\n地震波ファイルの作成に失敗しました。\n地震波ファイルが存在しません。\n[GroupNo.1 CaseNo.1 X方向 " +
           data + "/EW.vkwv]\n地震波「EW」の波形ファイル EW.vkwv を"},
      {"run dialog cancelled", [this] { dialogs.choose = [](CalcSetting&) { return false; }; }, End::kDialogCancelled,
       ""},
      // A merge file is read only when it is a file: a device or a pipe under its name is
      // refused at once, however much it would give.
      {"a merge file that is a device",
       [this] {
         SetCData2LongData(Base(), 2, 1);
         SetCData2StrData(Base(), 3, "/dev/zero");
         doc->AgreeMergeFile("/dev/zero");
       },
       End::kSolverInputFailed, "合成するmavファイルにエラーがありました-2"},
      {"a merge file that is a pipe",
       [this] {
         std::string native;
         ASSERT_TRUE(plat::ToNativePath(data + "/merge.mav", native));
         ::unlink(native.c_str());
         ASSERT_EQ(::mkfifo(native.c_str(), 0600), 0);
         SetCData2LongData(Base(), 2, 1);
         SetCData2StrData(Base(), 3, (data + "/merge.mav").c_str());
         doc->AgreeMergeFile(data + "/merge.mav");
       },
       End::kSolverInputFailed, "合成するmavファイルにエラーがありました-2"},
      {"a control file that cannot be written",
       [this] {
         plat::RemoveFile(solver + "/VELKORA5.KX5");
         plat::CreateDirectories(solver + "/VELKORA5.KX5");
       },
       End::kControlFilesFailed, "Velkora5.kx5ファイルの作成に失敗しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    c.set();
    EXPECT_EQ(Run(), c.end);
    EXPECT_TRUE(LogLines(log).empty());
    if (c.box.empty()) {
      EXPECT_TRUE(ui.Boxes().empty());
    } else {
      ASSERT_FALSE(ui.Boxes().empty());
      EXPECT_EQ(ui.Boxes().back().rfind(c.box, 0), 0u) << ui.Boxes().back();
    }
    EXPECT_FALSE(ui.IsBusy());
    EXPECT_FALSE(ui.wait_shown());
    // Fresh data for the next case.
    doc = NewDoc();
    doc->SetPathName(DataPath(), false);
    dialogs.choose = nullptr;
    plat::RemoveFile(data + "/PreCheck.txt");
  }
}

// Values the pre-check would refuse are named with their editor and row before anything of the
// run is written or started.
TEST_F(AnalysisRunTest, ValuesNoSolverTakesAreNamedBeforeAnyProgramRuns) {
  // Exactly `count` element groups.
  auto groups = [](CVK08Data* model, int count = 2) {
    while (GetVK08ElmGroupDataNum(model) > 0) DeleteVK08ElmGroupDataItem(model, 0);
    for (int g = 0; g < count; ++g) AddVK08ElmGroupDataItem(model);
  };
  // An element names its group by record number, which deleted groups leave behind their rows:
  // the number of the group of row `row` (from 1), 0 for row 0, and one no group has past the last.
  auto groupNo = [](CVK08Data* model, int row) {
    CData2Ext* list = GetVK08ElmGroupData(model);
    int32_t last = 0;
    for (int g = 0; g < GetCData2ExtSize(list); ++g) last = std::max(last, GetCData2No(GetCData2ExtData(list, g)));
    if (row <= 0) return 0;
    return row <= GetCData2ExtSize(list) ? GetCData2No(GetCData2ExtData(list, row - 1)) : last + 1;
  };
  auto mss = [&](CVK08Data* model, int group) {
    CData2* element = AddVK08MssDataItem(model);
    SetCData2StrData(element, 0, "M1");
    SetCData2LongData(element, 1, groupNo(model, group));
  };
  auto caseAt = [](CVK08Data* model, int g, int c) {
    SetWave(model, g, c, 1, "EW", "", 0);
    SetCData2StrData(GetVK08WaveGroupDataItem(model, g), 0, "地震");
    return GetVK08WaveCaseDataItem(model, g, c);
  };
  // Frame X1 of two elements in the model's groups, the first on a bilinear skeleton typed in
  // by hand whose second branch has the stiffness ratio `ratio`.
  auto bilinear = [&](CVK08Data* model, double ratio) {
    groups(model);
    while (GetVK08FramDataNum(model, 1) > 0) DeleteVK08FramDataItem(model, 1, 0);
    CData2* frame = AddVK08FramDataItem(model, 1);
    SetCData2StrData(frame, 0, "X1");
    SetVK08FramDataItemElementNum(model, 1, 0, 2);
    for (int i = 0; i < 2; ++i) {
      CData2* element = GetCData2ExtData(GetVK08FramElement(model, 1, 0), i);
      SetCData2StrData(element, 0, i == 0 ? "E1" : "E2");
      SetCData2LongData(element, 1, groupNo(model, i + 1));
    }
    CData2* device = GetCData2ExtData(GetVK08FramElmDevice(model, 1, 0), 0);
    ASSERT_EQ(GetCData2LongData(device, 0), 100);
    SetCData2LongData(device, 1, 1);
    SetCData2LongData(device, 2, 1);
    SetCData2DoubleData(device, 1, 50);
    SetCData2DoubleData(device, 2, ratio);
  };
  struct Case {
    const char* what;
    std::function<void(CVK08Data*)> set;
    std::vector<std::string> named;  // empty: the run goes on
  } cases[] = {
      {"an MSS element left at group 0",
       [&](CVK08Data* m) {
         groups(m);
         mss(m, 0);
       },
       {"「MSS要素の位置データ」の行1「M1」: 要素群は1～2から選んでください"}},
      {"an MSS element where the model has no groups",
       [&](CVK08Data* m) {
         groups(m, 0);
         mss(m, 0);
       },
       {"「MSS要素の位置データ」の行1「M1」: 要素群がありません。「要素群の基本データ」で要素群を作ってから選んでください"}},
      {"an MSS element of a group the model has", [&](CVK08Data* m) {
         groups(m);
         mss(m, 2);
       },
       {}},
      {"a frame element of a group past the last, shown top-down", [&](CVK08Data* m) {
         groups(m);
         while (GetVK08FramDataNum(m, 1) > 0) DeleteVK08FramDataItem(m, 1, 0);
         CData2* frame = AddVK08FramDataItem(m, 1);
         SetCData2StrData(frame, 0, "X1");
         SetCData2LongData(frame, 3, 2);
         SetVK08FramDataItemElementNum(m, 1, 0, 2);
         CData2Ext* elements = GetVK08FramElement(m, 1, 0);
         ASSERT_EQ(GetCData2ExtSize(elements), 2);
         for (int i = 0; i < 2; ++i) {
           SetCData2StrData(GetCData2ExtData(elements, i), 0, i == 0 ? "E1" : "E2");
           SetCData2LongData(GetCData2ExtData(elements, i), 1, groupNo(m, i == 0 ? 1 : 3));
         }
       },
       {"「フレーム要素の基本データ」（Xフレーム「X1」）の行2「E2」: 要素群は1～2から選んでください"}},
      {"a bilinear skeleton typed in by hand with a second slope of 0", [&](CVK08Data* m) { bilinear(m, 0.0); }, {"「復元力特性(直接入力)」（Xフレーム「X1」）の行1「E1」: バイリニアの第2剛性低下率が0です。"
                                                                                                                  "降伏後の剛性が0では応答解析を続けられないため、0より大きい値（例: 0.01）を入力するか、スケルトンを(線形)"
                                                                                                                  "にしてください"}},
      {"a bilinear skeleton typed in by hand with a second slope", [&](CVK08Data* m) { bilinear(m, 0.01); }, {}},
      {"a case whose step makes too many steps", [&](CVK08Data* m) {
         CData2* c = caseAt(m, 0, 0);
         SetCData2StrData(c, 0, "C1");
         SetCData2LongData(c, 0, 1);
         SetCData2DoubleData(c, 0, 120);
         SetCData2DoubleData(c, 1, 0.00001);
       },
       {"地震波ケース（解析グループ「地震」の解析ケース「C1」）: "
        "解析時間÷応答解析時間間隔が2000000ステップ以上になります。時間間隔を大きくするか解析時間を短くして、2000000ステップ未満にしてください"}},
      {"a case of 3000 s", [&](CVK08Data* m) {
         CData2* c = caseAt(m, 0, 0);
         SetCData2StrData(c, 0, "C1");
         SetCData2LongData(c, 0, 1);
         SetCData2DoubleData(c, 0, 3000);
       },
       {"地震波ケース（解析グループ「地震」の解析ケース「C1」）: 解析時間は0～2147秒の範囲で入力してください"}},
      {"21 cases with waves", [&](CVK08Data* m) {
         for (int g = 0; g < 3; ++g)
           for (int c = 0; c < 7; ++c) caseAt(m, g, c);
       },
       {"解析ケース: 地震波を指定した解析ケースは全グループで20までです（いま21）。「解析ケース」で減らしてください"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = NewDoc();
    doc->SetPathName(DataPath(), false);
    plat::RemoveFile(data + "/bldg.mav13");
    ui.events.clear();
    dialogs.errors.clear();
    c.set(doc->GetModel());
    if (c.named.empty()) {
      EXPECT_EQ(Run(), End::kDone);
      continue;
    }
    EXPECT_EQ(Run(), End::kModelRefused);
    EXPECT_EQ(dialogs.errors, std::vector<std::vector<std::string>>{c.named});
    EXPECT_TRUE(LogLines(log).empty());
    EXPECT_FALSE(plat::FileExists(data + "/bldg.mav13"));
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_FALSE(ui.wait_shown());
  }
}

// A run leaves the results of one run: when it ends well its own, when it fails those of the run
// before whole (CSV tables and animation files together), and it says which. Files of the
// engineer's stay whatever happens, also those whose names only look like the exporters'.
TEST_F(AnalysisRunTest, ARunLeavesTheResultsOfOneRun) {
  const std::string kept = "前回の解析結果（CSVファイル・アニメーションファイル）をそのまま残しています。";
  struct Case {
    const char* what;
    std::string cavell, tarrow;
    int animation, csv;  // the exporters' results
    End end;
    std::vector<std::string> boxes;  // the run's messages, the last one first ("" none)
  } cases[] = {
      {"a run that ends well", kGoodReport, ": > \"$data/W01Rsp01.KX5\"\n", 0, 0, End::kDone, {}},
      {"the pre-check finds errors", kErrorReport, "", 0, 0, End::kPreCheckErrors, {kept}},
      {"the response program fails", kGoodReport, "exit 3\n", 0, 0, End::kProgramFailed, {kept}},
      {"the CSV export fails", kGoodReport, "", 0, 1, End::kExportFailed, {kept}},
      {"the animation export says the response run did not complete",
       kGoodReport,
       "",
       KINOVAR_INCOMPLETE_RUN,
       0,
       End::kExportFailed,
       {kept}},
      {"the animation export fails unseen",
       kGoodReport,
       "",
       KINOVAR_HISTORY_CREATE,
       0,
       End::kExportFailed,
       {kept, "アニメーションファイルの作成に失敗しました。(10)"}},
  };
  const std::vector<std::string> old = {
      "固有.csv", "応答 1.csv", "応答12.csv", "入力.csv", "History(1)/Fl-01.csv", "History(2)/Wave.csv",
      "bldg.FL3", "bldg.ST3", "bldg.MDV", "Histry(1-1).DA3", "Histry(2-3).DA3"};
  const std::vector<std::string> engineers = {"mine.csv",
                                              "応答まとめ.csv",
                                              "応答01.csv",
                                              "応答2024.csv",
                                              "History(1)/notes.txt",
                                              "History(1)/Fl-1.csv",
                                              "bldg-copy.FL3",
                                              "Histry(01-1).DA3",
                                              "other.MDV",
                                              "History(100)/Fl-01.csv"};
  // What this run's exports write.
  const std::map<std::string, std::string> fresh = {
      {"固有.csv", "new\r\n"}, {"History(1)/Fl-01.csv", "new\r\n"}, {"bldg.FL3", "new"}, {"Histry(1-1).DA3", "new"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    exporters.animationResult = c.animation;
    exporters.csvResult = c.csv;
    exporters.tables = {{"固有.csv", "new\r\n"}, {"History(1)/Fl-01.csv", "new\r\n"}};
    exporters.animations = {{"bldg.FL3", "new"}, {"Histry(1-1).DA3", "new"}};
    for (const std::string& name : old) {
      plat::CreateDirectories(docpath::Folder(data + "/" + name));
      WriteBytes(data + "/" + name, "old\r\n");
    }
    for (const std::string& name : engineers) {
      plat::CreateDirectories(docpath::Folder(data + "/" + name));
      WriteBytes(data + "/" + name, "the engineer's\r\n");
    }
    Program("Cavell", c.cavell);
    Program("Tarrow", c.tarrow);
    RunAt(1);

    EXPECT_EQ(Run(), c.end);
    if (c.end == End::kDone) {
      for (const std::string& name : old) {
        const auto written = fresh.find(name);
        EXPECT_EQ(ReadBytes(data + "/" + name), written == fresh.end() ? "" : written->second) << name;
      }
      EXPECT_EQ(ui.Texts(UiEvent::kStatus).back(), "解析が終了しました");
    } else {
      for (const std::string& name : old) EXPECT_EQ(ReadBytes(data + "/" + name), "old\r\n") << name;
      EXPECT_EQ(ui.Texts(UiEvent::kStatus).back(), "解析に失敗しました（前回の解析結果を残しています）");
    }
    for (const std::string& name : engineers) EXPECT_EQ(ReadBytes(data + "/" + name), "the engineer's\r\n") << name;
    EXPECT_FALSE(plat::DirectoryExists(data + "/.previous-results"));
    const std::vector<std::string> boxes = ui.Boxes();
    ASSERT_GE(boxes.size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i)
      EXPECT_NE(boxes[boxes.size() - 1 - i].find(c.boxes[i]), std::string::npos) << boxes[boxes.size() - 1 - i];
    if (c.end == End::kDone) {
      EXPECT_TRUE(boxes.empty());
    }
    for (const std::string& name : old) plat::RemoveFile(data + "/" + name);
  }
}

// A failed run whose own results cannot all be removed: the run before's stay held, the engineer
// is told where, and the status line never says they were kept.
TEST_F(AnalysisRunTest, AFailedRunThatCannotPutTheResultsBackSaysWhereTheyWait) {
  const std::string held = data + "/.previous-results";
  for (const std::string name : {"固有.csv", "bldg.FL3"}) WriteBytes(data + "/" + name, "old\r\n");
  exporters.csvResult = 1;
  exporters.tables = {{"固有.csv", "new\r\n"}};
  RunAt(1);
  std::string stuck;
  ASSERT_TRUE(plat::ToNativePath(data + "/固有.csv", stuck));
  {
    testsupport::FileCallFailure failure(plat::FileCall::kRemove, EACCES,
                                         [&](std::string_view path) { return path == stuck; });
    EXPECT_EQ(Run(), End::kExportFailed);
    EXPECT_GE(failure.failed(), 1);
  }
  EXPECT_EQ(ui.Texts(UiEvent::kStatus).back(), "解析に失敗しました（前回の解析結果を元に戻せませんでした）");
  const std::vector<std::string> boxes = ui.Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().rfind("[" + data + "]\n前回の解析結果をすべては元に戻せませんでした。", 0), 0u) << boxes.back();
  EXPECT_NE(boxes.back().find(held), std::string::npos) << boxes.back();
  EXPECT_EQ(ReadBytes(held + "/固有.csv"), "old\r\n");
  // The next run puts them back before it begins.
  exporters.csvResult = 0;
  exporters.tables.clear();
  ui.events.clear();
  Program("Tarrow", "exit 3\n");
  EXPECT_EQ(Run(), End::kProgramFailed);
  EXPECT_EQ(ReadBytes(data + "/固有.csv"), "old\r\n");
  EXPECT_EQ(ReadBytes(data + "/bldg.FL3"), "old\r\n");
  EXPECT_FALSE(plat::DirectoryExists(held));
}

// A run that was cut off (the program killed) leaves its partial results beside the run
// before's set aside: the next run puts them right before it starts, whatever it ends with.
// When the run before had ended well and only the removal of what it set aside was cut off,
// its own results are the ones kept.
TEST_F(AnalysisRunTest, AResultFolderLeftByARunCutOffIsPutRight) {
  const std::string held = data + "/.previous-results";
  for (bool superseded : {false, true}) {
    SCOPED_TRACE(superseded ? "the run before ended well" : "the run before was cut off");
    plat::CreateDirectories(held + "/History(1)");
    WriteBytes(held + "/固有.csv", "before\r\n");
    WriteBytes(held + "/History(1)/Fl-01.csv", "before\r\n");
    WriteBytes(held + "/bldg.ST3", "before");
    WriteBytes(held + "/phase", superseded ? "superseded" : "set-aside");
    WriteBytes(data + "/固有.csv", "cut off\r\n");
    WriteBytes(data + "/応答 1.csv", "cut off\r\n");
    Program("Tarrow", "exit 3\n");
    RunAt(1);
    EXPECT_EQ(Run(), End::kProgramFailed);
    const std::string kept = superseded ? "cut off\r\n" : "before\r\n";
    EXPECT_EQ(ReadBytes(data + "/固有.csv"), kept);
    EXPECT_EQ(ReadBytes(data + "/応答 1.csv"), superseded ? "cut off\r\n" : "");
    EXPECT_EQ(ReadBytes(data + "/History(1)/Fl-01.csv"), superseded ? "" : "before\r\n");
    EXPECT_EQ(ReadBytes(data + "/bldg.ST3"), superseded ? "" : "before");
    EXPECT_FALSE(plat::DirectoryExists(held));
    for (const char* name : {"固有.csv", "応答 1.csv", "History(1)/Fl-01.csv", "bldg.ST3"})
      plat::RemoveFile(data + "/" + std::string(name));
  }
}

// The results of a finished run, as the exporters leave them in the data folder.
const std::vector<std::string> kOldResults = {"固有.csv", "応答 1.csv", "応答 2.csv", "入力.csv", "History(1)/Fl-01.csv",
                                              "History(2)/Fl-01.csv", "bldg.FL3", "bldg.ST3", "bldg.MDV",
                                              "Histry(1-1).DA3"};

bool IsResultRename(plat::FileCall call, std::string_view path, bool intoHeld) {
  if (call != plat::FileCall::kRename || path.find("/phase") != std::string_view::npos) return false;
  const bool held = path.find("/.previous-results/") != std::string_view::npos;
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const bool result = name.size() > 4 && (name.substr(name.size() - 4) == ".csv" || name.substr(name.size() - 4) == ".FL3");
  return held == intoHeld && result;
}

// The run killed while it sets the results before aside, or while a failed run puts them back (as
// the fault scripts kill it, at a chosen rename): the next run, failing too, puts every one back and
// only then says it kept them; the next open puts them back and says so.
TEST_F(AnalysisRunTest, ARunKilledWhileItMovesTheResultsLosesNone) {
  const std::string kept = "前回の解析結果（CSVファイル・アニメーションファイル）をそのまま残しています。";
  const std::string restored =
      "前回の解析が中断されていたため、その前の解析結果（CSVファイル・アニメーションファイル）を元に戻しました。";
  auto settingAside = [](plat::FileCall call, std::string_view path) { return IsResultRename(call, path, true); };
  auto puttingBack = [](plat::FileCall call, std::string_view path) { return IsResultRename(call, path, false); };
  struct Case {
    const char* what;
    std::string tarrow;  // of the killed run
    testsupport::CountedFileCall counted;
    int n;
    bool thenOpened;  // else run again
  } cases[] = {
      {"killed at the 3rd result set aside, then a failed run", "", settingAside, 3, false},
      {"killed at the 3rd result set aside, then opened", "", settingAside, 3, true},
      {"a failed run killed at the 4th result put back, then a failed run", "exit 3\n", puttingBack, 4, false},
      {"a failed run killed at the 4th result put back, then opened", "exit 3\n", puttingBack, 4, true},
  };
  testsupport::SkippedFlushes noWaits;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : kOldResults) {
      plat::CreateDirectories(docpath::Folder(data + "/" + name));
      WriteBytes(data + "/" + name, "old");
    }
    exporters.tables = {{"固有.csv", "new"}, {"History(1)/Fl-01.csv", "new"}};
    Program("Tarrow", c.tarrow.empty() ? ": > \"$data/W01Rsp01.KX5\"\n" : c.tarrow);
    RunAt(1);
    ASSERT_TRUE(testsupport::RunKilledAtFileCall(
        c.n, [&] { Run(); }, c.counted));
    EXPECT_TRUE(plat::DirectoryExists(data + "/.previous-results"));
    ui.events.clear();
    if (c.thenOpened) {
      // Another start of the program: this one's document has let its data folder go.
      doc = NewDoc();
      CVelkora08Doc opened(&app, &frame);
      ASSERT_EQ(opened.LoadDataFile(DataPath()), DocResult::kDone);
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0], "[" + data + "]\n" + restored);
      EXPECT_EQ(opened.CloseData(), DocResult::kDone);
      doc->SetPathName(DataPath(), false);
    } else {
      Program("Tarrow", "exit 3\n");
      EXPECT_EQ(Run(), End::kProgramFailed);
      EXPECT_EQ(ui.Boxes().back(), "[" + data + "]\n" + kept);
    }
    for (const std::string& name : kOldResults) EXPECT_EQ(ReadBytes(data + "/" + name), "old") << name;
    EXPECT_FALSE(plat::DirectoryExists(data + "/.previous-results"));
  }
}

// The whole run killed at any of its file calls, over the results of a run before: the data set
// then opens with the results of one run in each analysis folder, whole, that one's or the killed
// one's, and the next run ends well and leaves nothing of the killed one beside its own.
TEST_F(AnalysisRunTest, ARunKilledAtAnyCallLeavesOneRunsResultsWhole) {
  const std::vector<std::string> newResults = {"固有.csv", "History(1)/Fl-01.csv", "bldg.FL3"};
  exporters.tables = {{"固有.csv", "new"}, {"History(1)/Fl-01.csv", "new"}};
  exporters.animations = {{"bldg.FL3", "new"}};
  Program("Tarrow", ": > \"$data/W01Rsp01.KX5\"\n");
  std::map<std::string, std::string> before, after;
  for (const std::string& name : kOldResults) before[name] = "old";
  for (const std::string& name : newResults) after[name] = "new";
  // The results in an analysis folder, by name, with what they hold.
  auto results = [](const std::string& folder) {
    CRunResults found(folder, "bldg");
    std::map<std::string, std::string> held;
    for (const std::string& name : found.List()) held[name] = ReadBytes(folder + "/" + name);
    return held;
  };
  // What a run leaves in an analysis folder that is none of its files: the work of one cut off.
  auto leftOver = [](const std::string& folder) {
    std::vector<std::string> left;
    for (const std::string& name : plat::ListDirectory(folder))
      if (name.rfind(".replace-", 0) == 0 || name == ".previous-results") left.push_back(name);
    return left;
  };
  // Every call that changes what a folder holds; the writes into a file between its creation and
  // its rename or the next such call leave the folders alike.
  const testsupport::CountedFileCall changes = [](plat::FileCall call, std::string_view) {
    return call != plat::FileCall::kFlush && call != plat::FileCall::kWrite;
  };
  const struct {
    const char* what;
    bool isolation;
    std::vector<std::string> folders;  // the analysis folders below the data folder
  } cases[] = {{"standard data", false, {""}}, {"isolation-design data", true, {"/S"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetCData2LongData(Base(), 3, c.isolation ? 1 : 0);
    for (const std::string& f : c.folders)
      if (c.isolation) {
        plat::CreateDirectories(data + f);
        WriteBytes(data + f + f + "-RestData.mav", "C rest data\r\n");
      }
    dialogs.choose = [](CalcSetting& setting) {
      setting.level = 1;
      setting.csv = true;
      setting.standard = 0, setting.positive = 0, setting.negative = 1;
      return true;
    };
    ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
    int kills = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("killed at call " + std::to_string(n));
      for (const std::string& f : c.folders) {
        for (const auto& [name, bytes] : results(data + f)) plat::RemoveFile(data + f + "/" + name);
        for (const auto& [name, bytes] : before) {
          plat::CreateDirectories(docpath::Folder(data + f + "/" + name));
          WriteBytes(data + f + "/" + name, bytes);
        }
      }
      const bool killed = testsupport::RunKilledAtFileCall(
          n, [&] { (void)Run(); }, changes);
      // Another start of the program opens the data set.
      doc = NewDoc();
      {
        CVelkora08Doc opened(&app, &frame);
        ASSERT_EQ(opened.LoadDataFile(DataPath()), DocResult::kDone);
        EXPECT_EQ(opened.CloseData(), DocResult::kDone);
      }
      for (const std::string& f : c.folders) {
        const std::map<std::string, std::string> left = results(data + f);
        EXPECT_TRUE(left == before || left == after) << f << " " << left.size();
      }
      doc->SetPathName(DataPath(), false);
      ASSERT_EQ(doc->LoadDataFile(DataPath()), DocResult::kDone);
      EXPECT_EQ(Run(), End::kDone);
      for (const std::string& f : c.folders) {
        EXPECT_TRUE(results(data + f) == after) << f;
        EXPECT_EQ(leftOver(data + f), std::vector<std::string>{}) << f;
      }
      if (!killed) break;
      ++kills;
    }
    EXPECT_GT(kills, 10);
  }
}

// A run stopped by a full disk: what its programs wrote before they stopped goes with it, so that
// the disk has room again and the data set can be saved; the results before are whole.
TEST_F(AnalysisRunTest, ARunStoppedByAFullDiskRemovesWhatItsProgramsWrote) {
  testsupport::SmallDisk disk(dir.file("small"), 4 << 20);
  const std::string folder = dir.file("small/data");
  plat::CreateDirectories(folder);
  doc->SetPathName(folder + "/bldg.vkpd", false);
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  WriteBytes(folder + "/固有.csv", "old");
  // A response program that writes until the disk is full (or, without a disk of its own, a
  // large file) and stops.
  Program("Tarrow",
          ": > \"$data/W01Stp01.KX5\"\nhead -c 8000000 /dev/zero > \"$data/W01Rsp01.KX5\"\n"
          "echo ' Run stopped: No space left on device' >&2\nexit 1\n");
  Program("Cavell", kGoodReport + ": > \"$data/VlkCal00.KX5\"\n");
  RunAt(1);
  EXPECT_EQ(Run(), End::kProgramFailed);
  for (const char* name : {"W01Stp01.KX5", "W01Rsp01.KX5", "VlkCal00.KX5"})
    EXPECT_FALSE(plat::PathExists(folder + "/" + name)) << name;
  EXPECT_EQ(ReadBytes(folder + "/固有.csv"), "old");
  EXPECT_TRUE(plat::FileExists(folder + "/PreCheck.txt")) << "the report is no work file";
  doc->SetModifiedFlag(true);
  EXPECT_EQ(doc->SaveDataFile(), DocResult::kDone);
}

// The files a run writes for its programs name, when they cannot be written, the file and why: a
// full disk, a folder made read only.
TEST_F(AnalysisRunTest, AFileOfTheRunThatCannotBeWrittenIsToldWithItsReason) {
  // The calls that concern the file `name` of the solver folder; with `orTemporary`, also the
  // temporary files made there (a replacement's, which carry no name of their own).
  auto concerning = [this](const std::string& name, bool orTemporary) {
    std::string folder;
    EXPECT_TRUE(plat::ToNativePath(solver, folder));
    return [folder, name, orTemporary](std::string_view path) {
      if (path.rfind(folder + "/", 0) != 0) return false;
      const std::string_view rest = path.substr(folder.size() + 1);
      return rest == name || (orTemporary && rest.find('/') == std::string_view::npos && rest.rfind(".replace-", 0) == 0);
    };
  };
  const std::string control = plat::JoinPath(solver, "VELKORA5.KX5"), wave = plat::JoinPath(solver, "VELKWAVE.KX5");
  struct Case {
    const char* what;
    plat::FileCall call;
    int error;
    std::string name;
    bool orTemporary;
    std::string box;
  } cases[] = {
      {"the control file on a full disk", plat::FileCall::kWrite, ENOSPC, "VELKORA5.KX5", false,
       "Velkora5.kx5ファイルの作成に失敗しました。\n" + control + "\n" + plat::FileErrorText(plat::FileError::kDiskFull, control)},
      {"the control file in a read-only folder", plat::FileCall::kCreate, EROFS, "VELKORA5.KX5", true,
       "Velkora5.kx5ファイルの作成に失敗しました。\n" + control + "\n" + plat::FileErrorText(plat::FileError::kAccessDenied, control)},
      {"the wave control file on a full disk", plat::FileCall::kWrite, ENOSPC, "VELKWAVE.KX5", false,
       "VelkWave.kx5ファイルの作成に失敗しました。\n" + wave + "\n" + plat::FileErrorText(plat::FileError::kDiskFull, wave)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    {
      testsupport::FileCallFailure failure(c.call, c.error, concerning(c.name, c.orTemporary));
      EXPECT_EQ(Run(), End::kControlFilesFailed);
      EXPECT_GE(failure.failed(), 1);
    }
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().back(), c.box);
    EXPECT_TRUE(LogLines(log).empty()) << "no program ran";
  }

  // The restoring-force file of an isolation-design case: told with its reason, the run goes on.
  SetCData2LongData(Base(), 3, 1);
  plat::CreateDirectories(data + "/H");
  WriteBytes(data + "/H/H-RestData.mav", "C rest data of H\r\n");
  dialogs.choose = [](CalcSetting& setting) {
    setting.standard = 0, setting.positive = 1, setting.negative = 0;
    return true;
  };
  const std::string rest82 = data + "/H/H-RestData82.mav";
  // Written by way of a temporary file beside it: every write in the case's folder fails.
  std::string caseFolder;
  ASSERT_TRUE(plat::ToNativePath(data + "/H/", caseFolder));
  ui.events.clear();
  {
    testsupport::FileCallFailure failure(plat::FileCall::kWrite, ENOSPC,
                                         [&](std::string_view path) { return path.rfind(caseFolder, 0) == 0; });
    Run();
    EXPECT_GE(failure.failed(), 1);
  }
  const std::string told = rest82 + "\n作成に失敗しました\n" + plat::FileErrorText(plat::FileError::kDiskFull, rest82);
  EXPECT_NE(std::find(ui.Boxes().begin(), ui.Boxes().end(), told), ui.Boxes().end())
      << testing::PrintToString(ui.Boxes());
}

// A data set in use by another (here a second document, as a second program, user or machine has
// it): opening it says who has it; its run and its save are refused with who has it, and nothing
// of the first one's is touched; once the first lets it go, the second runs.
TEST_F(AnalysisRunTest, ADataFolderInUseIsToldAndNeverRunTwice) {
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);  // the first holds the data folder from here
  WriteBytes(data + "/固有.csv", "the first's");
  const std::string project = ReadBytes(DataPath());
  ui.events.clear();
  CVelkora08Doc second(&app, &frame);
  ASSERT_EQ(second.LoadDataFile(DataPath()), DocResult::kDone);
  const std::string who = "このデータフォルダは使用中です。\n" + data + "\n使用者: ";
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].rfind(who, 0), 0u) << ui.Boxes()[0];
  EXPECT_NE(ui.Boxes()[0].find(plat::Format("プロセス %d、", static_cast<int>(::getpid()))), std::string::npos);
  EXPECT_NE(ui.Boxes()[0].find("使用中の間は、上書き保存と解析はできません"), std::string::npos);

  ui.events.clear();
  CAnalysisRun run(app, dialogs, &exporters);
  plat::RemoveFile(log);
  EXPECT_EQ(run.Run(&second), End::kInUse);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].rfind(who, 0), 0u);
  EXPECT_NE(ui.Boxes()[0].find("使用中の間は、解析できません。"), std::string::npos);
  EXPECT_TRUE(LogLines(log).empty()) << "no program ran";
  second.SetModifiedFlag(true);
  ui.events.clear();
  EXPECT_EQ(second.SaveDataFile(), DocResult::kFailed);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_NE(ui.Boxes()[0].find("使用中の間は、上書き保存できません。"), std::string::npos);
  EXPECT_EQ(ReadBytes(DataPath()), project);
  EXPECT_EQ(ReadBytes(data + "/固有.csv"), "the first's");

  // The first runs as ever; closed, it lets the folder go, and the second runs.
  EXPECT_EQ(Run(), End::kDone);
  ASSERT_EQ(doc->CloseData(), DocResult::kDone);
  second.SetModifiedFlag(false);  // nothing to save first: no question
  ui.events.clear();
  EXPECT_EQ(run.Run(&second), End::kDone);
  EXPECT_TRUE(ui.Boxes().empty()) << testing::PrintToString(ui.Boxes());
}

TEST_F(AnalysisRunTest, ADataFolderOfExactly200CharactersIsTaken) {
  std::string folder = dir.path() + "/";
  folder += std::string(200 - folder.size(), 'a');
  ASSERT_TRUE(plat::CreateDirectories(folder));
  doc->SetPathName(folder + "/bldg.vkpd", false);
  dialogs.choose = [](CalcSetting&) { return false; };
  EXPECT_EQ(Run(), End::kDialogCancelled);
  EXPECT_TRUE(plat::FileExists(folder + "/bldg.mav13"));
}

// Cancel is pressed once the pre-check has started a program of its own.
class CancelWhenFileExists : public testsupport::UiRecorder {
 public:
  explicit CancelWhenFileExists(std::string flag) : flag_(std::move(flag)) {}
  bool CancelRequested() override { return plat::FileExists(flag_); }

 private:
  std::string flag_;
};

TEST_F(AnalysisRunTest, CancelStopsTheRunningProgramWithWhatItStarted) {
  const std::string pid = dir.file("child.pid");
  Program("Cavell", "sleep 60 &\necho $! > '" + pid + ".part'\nmv '" + pid + ".part' '" + pid + "'\nwait\n" +
                        kGoodReport);
  CancelWhenFileExists cancel(pid);
  EXPECT_EQ(Run(), End::kCancelled);
  EXPECT_EQ(LogLines(log), std::vector<std::string>{Call("Cavell", data)});
  EXPECT_TRUE(cancel.Boxes().empty());
  EXPECT_EQ(cancel.Texts(UiEvent::kStatus).back(), "解析を中止しました（解析結果はありません）");
  EXPECT_FALSE(plat::FileExists(data + "/PreCheck.txt"));
  ASSERT_TRUE(plat::FileExists(pid));
  EXPECT_TRUE(ProcessGone(static_cast<int>(plat::AtoI(ReadBytes(pid)))));
  // The wait box offered Cancel while the program ran.
  bool cancellable = false;
  for (const UiEvent& e : cancel.events)
    if (e.kind == UiEvent::kShowWait && e.text == "解析中…") cancellable = e.style == 1;
  EXPECT_TRUE(cancellable);
}

TEST(CalcSettingTest, TheCaseChoiceComesFromTheProfileWithTheStandardCaseByDefault) {
  testsupport::ScratchDir dir;
  SpyApp app(dir.path());
  struct Case {
    std::optional<std::string> n, h, s;
    int standard, positive, negative;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, 1, 0, 0},
      {"0", "0", "0", 1, 0, 0},
      {"0", "1", "1", 0, 1, 1},
      {"1", "0", "1", 1, 0, 1},
      {"x", "1", "", 0, 1, 0},
  };
  for (const Case& c : cases) {
    app.profile.clear();
    if (c.n) app.profile["CALCDLG/N"] = *c.n;
    if (c.h) app.profile["CALCDLG/H"] = *c.h;
    if (c.s) app.profile["CALCDLG/S"] = *c.s;
    CalcSetting setting;
    setting.LoadCases(app);
    EXPECT_EQ(setting.standard, c.standard);
    EXPECT_EQ(setting.positive, c.positive);
    EXPECT_EQ(setting.negative, c.negative);
  }
  CalcSetting setting;
  setting.positive = 1;
  setting.SaveCases(app);
  EXPECT_EQ(app.profile["CALCDLG/N"], "0");
  EXPECT_EQ(app.profile["CALCDLG/H"], "1");
  EXPECT_EQ(app.profile["CALCDLG/S"], "0");
}

TEST(CalcSettingTest, OkNeedsACaseOnlyForIsolationDesignData) {
  CalcSetting setting;
  EXPECT_EQ(setting.CheckForOk(), "");
  setting.mode = 3;
  EXPECT_EQ(setting.CheckForOk(), "標準 正側 負側を選択してください");
  setting.negative = 1;
  EXPECT_EQ(setting.CheckForOk(), "");
}

class SolverRunnerTest : public ::testing::Test {
 protected:
  SolverRunnerTest() : cwd(plat::CurrentDirectory()) {}
  ~SolverRunnerTest() override { plat::SetCurrentDirectory(cwd); }
  testsupport::ScratchDir dir;
  testsupport::UiRecorder ui;
  std::string cwd;
};

TEST_F(SolverRunnerTest, TheWaitBoxShowsEachCaseAsItsFirstResultFileAppears) {
  CVK08Data* model = CreateVK08Data(0);
  // Silent, as a program may be: the files alone tell the cases.
  // clang-format off
  std::string script = "for n in 01 02 03 04 05 06 07 08 09 10 11; do\n"
                       "  : > \"" + dir.path() + "/W${n}Rsp01.KX5\"\n  sleep 0.05\ndone\nsleep 0.3\n";
  // clang-format on
  std::vector<std::string> expected{"解析中…"};
  for (int i = 1; i <= 11; ++i) {
    AddVK08WaveName(model, ("wave " + std::to_string(i)).c_str());
    expected.push_back("wave " + std::to_string(i));
  }
  WriteProgram(dir.file("Solv/Tarrow"), script);
  CSolverProcessRunner runner(dir.file("Solv"));
  ProgramRunResult result = runner.Run("Tarrow", dir.path(), model);
  DeleteVK08Data(model);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(ui.Texts(UiEvent::kShowWait), expected);
  EXPECT_FALSE(ui.wait_shown());
  // The exporters that follow read the control files from here.
  EXPECT_EQ(plat::CurrentDirectory(), dir.file("Solv"));
}

// A case switched off is not run and never gets its files: the box goes on to the cases that run,
// each under its own name, whichever cases are off.
TEST_F(SolverRunnerTest, TheWaitBoxPassesOverTheCasesThatAreSwitchedOff) {
  struct Case {
    const char* what;
    const char* run;  // the cases the program runs, in turn
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"the first off", "02 03", {2, 3}},
      {"the second off", "01 03", {1, 3}},
      {"the last off", "01 02", {1, 2}},
      {"two in a row off", "01 04", {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDir folder;
    const size_t before = ui.Texts(UiEvent::kShowWait).size();
    CVK08Data* model = CreateVK08Data(0);
    for (int i = 1; i <= 4; ++i) AddVK08WaveName(model, ("wave " + std::to_string(i)).c_str());
    // clang-format off
    WriteProgram(folder.file("Solv/Tarrow"), std::string("for n in ") + c.run + "; do\n"
                 "  : > \"" + folder.path() + "/W${n}Rsp01.KX5\"\n  sleep 0.05\ndone\nsleep 0.3\n");
    // clang-format on
    std::vector<std::string> expected{"解析中…"};
    for (int i : c.shown) expected.push_back("wave " + std::to_string(i));
    CSolverProcessRunner runner(folder.file("Solv"));
    ProgramRunResult result = runner.Run("Tarrow", folder.path(), model);
    DeleteVK08Data(model);
    EXPECT_TRUE(result.Succeeded());
    const std::vector<std::string> shown = ui.Texts(UiEvent::kShowWait);
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end()), expected);
    plat::SetCurrentDirectory(cwd);
  }
}

// The programs of a read-only install run in the user's solver folder: they find the user's
// control files there and the installed data through it, and write nothing into the install.
TEST_F(SolverRunnerTest, TheInstalledProgramsRunInTheUsersSolverFolder) {
  const std::string install = dir.file("install/Solv"), user = dir.file("user/Solv");
  WriteProgram(install + "/Cavell", "{ pwd; cat VELKORA5.KX5 Version.kx5; } > result.txt\n");
  WriteBytes(install + "/Version.kx5", "version\n");
  WriteBytes(install + "/VELKORA5.KX5", "the install's\n");
  std::string error;
  ASSERT_TRUE(PrepareSolverFolder(install, user, &error)) << error;
  EXPECT_TRUE(plat::DirectoryExists(user + "/tmp"));
  EXPECT_FALSE(plat::FileExists(user + "/VELKORA5.KX5")) << "the control files are each user's";
  WriteBytes(user + "/VELKORA5.KX5", "the user's\n");
  ASSERT_TRUE(PrepareSolverFolder(install, user, &error)) << "again at the next start: " << error;
  CSolverProcessRunner runner(install, user);
  EXPECT_TRUE(runner.Run("Cavell", "", nullptr).Succeeded());
  EXPECT_EQ(ReadBytes(user + "/result.txt"), user + "\nthe user's\nversion\n");
  EXPECT_EQ(plat::CurrentDirectory(), user);
  std::vector<std::string> installed = plat::ListDirectory(install);
  EXPECT_EQ(installed, (std::vector<std::string>{"Cavell", "VELKORA5.KX5", "Version.kx5"}));
}

TEST(SolverFailure, TheStoppedCaseIsNamedByItsWaves) {
  CVK08Data* model = CreateVK08Data(0);
  AddVK08WaveName(model, "[X]EW\n[Y]指定しない\n[Z]NS\n");
  ProgramRunResult result;
  result.started = true;
  result.exitCode = 1;
  result.errorTail = " Case 1 is stopped: no mode shapes\n Case 2 is stopped: its time step 0";
  EXPECT_EQ(DescribeSolverFailure(kResponseProgram, result, model),
            "応答解析（Tarrow）が異常終了しました（終了コード 1）。\n解析ケース1（[X]EW [Z]NS）を中止しました: no mode shapes\n"
            "解析ケース2を中止しました: its time step 0");
  DeleteVK08Data(model);
}

TEST_F(SolverRunnerTest, TheResultTellsHowTheProgramEnded) {
  struct Case {
    const char* what;
    std::string body;  // "" no program at all
    bool started;
    int exitCode, signal;
    std::string message;  // start of DescribeProgramFailure
    bool executable = true;
    std::string folder;  // the working folder, "" ours
  } cases[] = {
      {"a good end", "echo fine", true, 0, 0, "", true, ""},
      {"an exit code", "for i in 1 2 3 4 5 6 7; do echo line $i >&2; done\nexit 2", true, 2, 0,
       "Xが異常終了しました（終了コード 2）。\nline 3\nline 4\nline 5\nline 6\nline 7", true, ""},
      {"a signal", "kill -9 $$", true, -1, 9, "Xが異常終了しました（シグナル 9）。", true, ""},
      // Why it did not start is told in the engineer's words, naming the program.
      {"no program", "", false, -1, 0, "Xを起動できませんでした。\nプログラム " + dir.file("X") + " が見つかりません。",
       true, ""},
      {"not executable", "echo fine", false, -1, 0,
       "Xを起動できませんでした。\nプログラム " + dir.file("X") + " を実行する権限がありません。", false, ""},
      {"no working folder", "echo fine", false, -1, 0,
       "Xを起動できませんでした。\n作業フォルダ " + dir.file("gone") + " が見つかりません。", true, dir.file("gone")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    plat::RemoveFile(dir.file("X"));
    if (!c.body.empty()) WriteProgram(dir.file("X"), c.body);
    if (!c.executable) {
      ASSERT_EQ(::chmod(dir.file("X").c_str(), 0644), 0);
    }
    plat::ProcessSpec spec;
    spec.program = dir.file("X");
    spec.folder = c.folder;
    ProgramRunResult result = RunProgramAndWait(spec, "wait");
    EXPECT_EQ(result.started, c.started);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_FALSE(result.cancelled);
    std::string message = DescribeProgramFailure("X", result);
    if (c.started) {
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    } else {
      EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(message.empty(), c.message.empty());
    EXPECT_FALSE(ui.wait_shown());
    EXPECT_FALSE(ui.IsBusy());
  }
}

}  // namespace
}  // namespace doctest
