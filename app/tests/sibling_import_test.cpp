#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SiblingImport.h"
#include "doc_spies.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "sibling_fixtures.h"
#include "uirecorder.h"

namespace {

using doctest::Floors;
using doctest::Str;
using siblingtest::DamperonFile;
using siblingtest::Trv2File;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// A solver input the model reads: `floors` floors.
std::string MavText(int floors) {
  std::string text = "*Titl\r\n1,Imported\r\n*Flor\r\n" + std::to_string(floors) + "\r\n*FlorName\r\n";
  for (int i = 1; i <= floors; ++i) text += std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "F\r\n";
  return text;
}

class SpyHost : public CImportHost {
 public:
  SpyHost(doctest::SpyApp& app, doctest::SpyFrame& frame) : app_(app), frame_(frame) {}

  CAppServices* GetApp() override { return &app_; }
  CVelkora08Doc* GetCurrentDocument() override { return doc.get(); }
  CVelkora08Doc* NewDocument() override {
    log.push_back("new");
    if (failNew) return nullptr;
    doc = std::make_unique<CVelkora08Doc>(&app_, &frame_);
    if (!Done(doc->OnNewDocument())) doc.reset();
    return doc.get();
  }
  bool CloseDocument(CVelkora08Doc* closing) override {
    log.push_back("close");
    if (!Done(closing->CloseData())) return false;
    if (closing == doc.get()) doc.reset();
    return true;
  }
  int AskReadStiffnessData() override {
    log.push_back("ask");
    return stiffness;
  }
  CUpdateSender* GetMainWindow() override { return &mainWindow; }

  std::unique_ptr<CVelkora08Doc> doc;
  bool failNew = false;
  int stiffness = 1;
  CUpdateSender mainWindow;
  std::vector<std::string> log;

 private:
  doctest::SpyApp& app_;
  doctest::SpyFrame& frame_;
};

// A sibling product's folder F with its data file, solver input and the three cases'
// restoring-force input, and a data folder D the folder chooser hands out.
class ImportTest : public doctest::DocTest {
 protected:
  ImportTest() : host(app, frame) {
    plat::CreateDirectories(dir.file("data/imp"));
    app.chooserResult = 1;
    app.chosenFolder = dir.file("data/imp");
    app.chosenName = "bldg";
    app.profile["環境/DMRデータフォルダ"] = dir.file("sib");
    WriteSibling("B.dmrd", DamperonFile().Bytes(), MavText(3));
  }

  // The data file `file` of F, with `mav` as the solver input of its source name.
  void WriteSibling(const std::string& file, const std::string& bytes, const std::string& mav) {
    plat::CreateDirectories(F());
    WriteBytes(F(file), bytes);
    std::string name = file.substr(0, file.find('.'));
    WriteBytes(F(name + ".mav"), mav);
    for (const char* c : {"N", "H", "S"}) {
      plat::CreateDirectories(F(c));
      WriteBytes(F(std::string(c) + "/" + c + "-RestData.mav"), std::string("*RestData\r\nC case ") + c + "\r\n");
    }
  }
  std::string F(const std::string& name = "") const { return dir.file("sib" + (name.empty() ? "" : "/" + name)); }
  // Puts a link to `target` at `path`, or a pipe when `target` is null, in place of what is there.
  static void LinkOrPipe(const std::string& path, const char* target) {
    std::string native;
    ASSERT_TRUE(plat::ToNativePath(path, native));
    ::unlink(native.c_str());
    ASSERT_EQ(target ? ::symlink(target, native.c_str()) : ::mkfifo(native.c_str(), 0600), 0);
  }
  std::string D(const std::string& name = "") const {
    return dir.file("data/imp" + (name.empty() ? "" : "/" + name));
  }
  CData2* Base() const { return AsCData2(GetVK08BaseData(host.doc->GetModel())); }
  std::vector<std::string> Boxes() const { return ui.Boxes(); }

  // Imports F/B.dmrd as a new data set: what the import did.
  DocResult ImportNew(const std::string& file = "B.dmrd") {
    ui.open_choices.push_back(F(file));
    return NewFromDamperonData(host);
  }

  testsupport::UiRecorder ui;
  SpyHost host;
};

TEST_F(ImportTest, NewDataFromSiblingDataIsAnIsolationDesignDataSet) {
  EXPECT_EQ(ImportNew(), DocResult::kDone);
  ASSERT_TRUE(host.doc);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  CVelkora08Doc& doc = *host.doc;
  EXPECT_EQ(doc.GetPathName(), D("bldg.vkpd"));
  EXPECT_FALSE(doc.IsModified()) << "saved at the end";
  EXPECT_TRUE(doc.IsIsolationDesign());
  EXPECT_EQ(Floors(doc.GetModel()), 3);
  EXPECT_EQ(doc.GetRestCase(), REST_CASE_STANDARD);

  // Busy from start to end; the file choice starts where the last one ended, and remembers
  // the source folder.
  EXPECT_EQ(ui.Log().front(), "busy:1");
  EXPECT_EQ(ui.Log().back(), "busy:0");
  ASSERT_EQ(ui.Texts(testsupport::UiEvent::kOpenFile), std::vector<std::string>{"Damperon/TRV2のデータを開く"});
  EXPECT_EQ(ui.events[1].caption,
            "Damperon/TRV2 (*.dmrd;*.dmr)|*.dmrd;*.dmr|Damperonデータ (*.dmrd)|*.dmrd|TRV2データ(*.dmr)|*.dmr|"
            "すべてのファイル(*.*)|*.*||");
  EXPECT_EQ(ui.events[1].detail, F());
  EXPECT_EQ(app.profile["環境/DMRデータフォルダ"], F());
  EXPECT_EQ(host.log, (std::vector<std::string>{"new", "ask"}));

  // Base data: the isolation-design mode, the sway degrees of freedom, the file's texts.
  CData2* base = Base();
  for (int i : {3, 24, 25, 26, 4}) EXPECT_EQ(GetCData2LongData(base, i), 1) << i;
  EXPECT_EQ(GetCData2LongData(base, 32), 2);
  EXPECT_EQ(GetCData2LongData(base, 12), 0) << "the version is written by the re-read only";
  DamperonFile file;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Str(base, 4 + i), file.texts[i]);

  // The files of the data set.
  EXPECT_EQ(ReadBytes(D("B.mavorg")), MavText(3));
  EXPECT_EQ(ReadBytes(D("DMR/B.mav")), MavText(3));
  for (const char* c : {"N", "H", "S"})
    EXPECT_EQ(ReadBytes(D(std::string(c) + "/" + c + "-RestData.mav")), std::string("*RestData\r\nC case ") + c + "\r\n");
  EXPECT_TRUE(plat::FileExists(D("bldg.mav")));

  // The model went out as one reload with the trees rebuilt; the import opens no window in the
  // middle of its work (the main frame opens the basic-data window once it is over).
  EXPECT_EQ(std::find(frame.log.begin(), frame.log.end(), "open:0"), frame.log.end());
  ASSERT_TRUE(doc.CanUndo());

  // A saved isolation-design data set opens again as one.
  CVelkora08Doc reopened(&app, &frame);
  ASSERT_EQ(reopened.LoadDataFile(D("bldg.vkpd")), DocResult::kDone);
  EXPECT_TRUE(reopened.IsIsolationDesign());
  EXPECT_EQ(Str(AsCData2(GetVK08BaseData(reopened.GetModel())), 4), file.texts[0]);
}

// An import killed at any of its calls that change the data folder: what the folder then holds
// opens as the imported data set whole, or as the empty data set the import saves first with
// nothing of the imported files beside it, or the engineer is told. (Killed between its two
// saves, the folder holds no project file: the import takes the empty one away before it copies.)
TEST_F(ImportTest, AnImportKilledAtAnyCallLeavesNoSilentMix) {
  plat::CreateDirectories(dir.file("mavsrc"));
  WriteBytes(dir.file("mavsrc/m.mav"), MavText(2));
  WriteBytes(dir.file("mavsrc/w.vkwv"), doctest::WaveFileBytes());
  struct Case {
    const char* what;
    std::function<void()> import;
    std::string input;     // the solver input copied into the data set
    int floors;            // of the imported data set
    std::string original;  // the copy of the solver input kept untouched
  };
  const Case cases[] = {
      {"sibling data", [&] { (void)ImportNew(); }, MavText(3), 3, "B.mavorg"},
      {"a solver input",
       [&] {
         ui.open_choices.push_back(dir.file("mavsrc/m.mav"));
         (void)NewFromMavFile(host);
       },
       MavText(2), 2, "m.mavorg"},
  };
  const testsupport::CountedFileCall counted = [](plat::FileCall call, std::string_view) {
    return call != plat::FileCall::kFlush && call != plat::FileCall::kWrite;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int kills = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("killed at call " + std::to_string(n));
      plat::RemoveTree(D());
      plat::CreateDirectories(D());
      const bool killed = testsupport::RunKilledAtFileCall(n, c.import, counted);
      ui.events.clear();
      if (plat::FileExists(D("bldg.vkpd"))) {
        CVelkora08Doc opened(&app, &frame);
        ASSERT_EQ(opened.LoadDataFile(D("bldg.vkpd")), DocResult::kDone);
        if (Floors(opened.GetModel()) == c.floors) {
          // The imported data set: the files it took are there.
          EXPECT_EQ(ReadBytes(D(c.original)), c.input);
        } else {
          // The empty data set the import saved first: alone, or told.
          const bool imported = ReadBytes(D("bldg.mav")) == c.input || plat::PathExists(D(c.original)) ||
                                plat::PathExists(D("DMR")) || plat::PathExists(D("N")) || plat::PathExists(D("w.vkwv"));
          EXPECT_TRUE(!imported || !Boxes().empty()) << "empty data opened silently beside the imported files";
        }
      }
      if (!killed) break;
      ++kills;
    }
    EXPECT_GT(kills, 20);
  }
}

TEST_F(ImportTest, TheChosenFileDecidesReaderAndSourceName) {
  struct Case {
    const char* file;
    std::string bytes;
    const char* source;  // the name of its solver input
    int version;         // 0: no texts
  };
  Trv2File trv2;
  DamperonFile noTexts;
  noTexts.textFlag = 0;
  const Case cases[] = {
      {"T.DMR", trv2.Bytes(), "T", 4000},
      {"a.b.dmrd", DamperonFile().Bytes(), "a", 2010},
      {"any.data", DamperonFile().Bytes(), "any", 2010},
      {"plain.dmrd", noTexts.Bytes(), "plain", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    plat::RemoveTree(D());
    plat::CreateDirectories(D());
    host.doc.reset();
    WriteSibling(c.file, c.bytes, MavText(2));
    EXPECT_EQ(ImportNew(c.file), DocResult::kDone);
    ASSERT_TRUE(host.doc);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(Floors(host.doc->GetModel()), 2);
    EXPECT_TRUE(plat::FileExists(D(std::string("DMR/") + c.source + ".mav")));
    EXPECT_TRUE(plat::FileExists(D(std::string(c.source) + ".mavorg")));
    EXPECT_EQ(GetCData2LongData(Base(), 4), c.version ? 1 : 0);
    EXPECT_EQ(Str(Base(), 4), c.version ? (c.version == 4000 ? trv2.texts[0] : DamperonFile().texts[0]) : "");
    EXPECT_TRUE(host.doc->IsIsolationDesign());
    ui.events.clear();
  }
}

TEST_F(ImportTest, AFailedNewImportLeavesNoDataOpen) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> boxes;
    bool docStays;  // only the cancelled stiffness question leaves the saved data open
  };
  const Case cases[] = {
      {"new data fails", [this] { host.failNew = true; }, {"新規作成に失敗しました"}, false},
      {"file choice cancelled", [this] { ui.open_choices.front() = std::nullopt; }, {}, false},
      {"file refused",
       [this] {
         DamperonFile old;
         old.version = 1200;
         WriteBytes(F("B.dmrd"), old.Bytes());
       },
       {"Velkoraに対応したDamperonデータファイルではありません"},
       false},
      {"folder chooser cancelled", [this] { app.chooserResult = -1; }, {"保存に失敗しました"}, false},
      {"stiffness question cancelled", [this] { host.stiffness = -1; }, {}, true},
      // clang-format off
      {"no solver input", [this] { plat::RemoveFile(F("B.mav")); },
       {"MAVファイルの読み込みに失敗しました\n" + F("B.mav") + " が見つかりませんでした。"}, false},
      {"no restoring-force input", [this] { plat::RemoveFile(F("N/N-RestData.mav")); },
       {"Restファイルの読み込みに失敗しました\n" + F("N/N-RestData.mav") + " が見つかりませんでした。"}, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.doc.reset();
    plat::RemoveTree(D());
    plat::CreateDirectories(D());
    host.failNew = false;
    host.stiffness = 1;
    app.chooserResult = 1;
    ui.events.clear();
    WriteSibling("B.dmrd", DamperonFile().Bytes(), MavText(3));
    ui.open_choices.push_back(F("B.dmrd"));
    c.arrange();
    (void)NewFromDamperonData(host);
    EXPECT_EQ(Boxes(), c.boxes);
    ASSERT_EQ(static_cast<bool>(host.doc), c.docStays);
    ui.open_choices.clear();
    // Files the import copied before it failed stay, but never beside a project file that
    // would open them as the empty data set.
    EXPECT_FALSE(plat::FileExists(D("bldg.vkpd")) && ReadBytes(D("bldg.mav")) == MavText(3));
    if (host.doc) {
      // The saved, empty data set of the cancelled question: not marked.
      EXPECT_FALSE(host.doc->IsIsolationDesign());
      EXPECT_EQ(host.doc->GetPathName(), D("bldg.vkpd"));
      EXPECT_TRUE(plat::FileExists(D("bldg.vkpd")));
    }
  }
}

TEST_F(ImportTest, AnOpenDataSetThatIsKeptStopsTheImport) {
  host.doc = NewDoc();
  host.doc->SetModifiedFlag(true);
  ui.answers.push_back(plat::kIdCancel);  // the save question
  (void)ImportNew();
  EXPECT_EQ(host.log, std::vector<std::string>{"close"});
  EXPECT_TRUE(ui.Texts(testsupport::UiEvent::kOpenFile).empty());
}

// What the model cannot keep is listed to the engineer and kept in the model log, never dropped
// in silence.
TEST_F(ImportTest, NewDataFromASolverInputListsTheLinesItCannotKeep) {
  plat::CreateDirectories(dir.file("mavsrc"));
  WriteBytes(dir.file("mavsrc/m.mav"), MavText(2) + "*Rest\r\n2\r\n*RestData\r\n1,1,7,5.0,6.0\r\n2,2,93,0.5,2.0,\r\n");
  ui.open_choices.push_back(dir.file("mavsrc/m.mav"));
  (void)NewFromMavFile(host);
  ASSERT_TRUE(host.doc);
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string box = Boxes()[0];
  EXPECT_EQ(box.rfind("次の 2 行はデータに取り込めませんでした", 0), 0u) << box;
  for (const char* line :
       {"*RestData 2,2,93,0.5,2.0, : 装置リストにない", "*RestData 1,1,7,5.0,6.0 : 解析プログラムが読まない"})
    EXPECT_NE(box.find(line), std::string::npos) << line;
  EXPECT_NE(ReadBytes(D("bldg.log")).find("*RestData 2,2,93,0.5,2.0,"), std::string::npos) << "in the model log";
}

// Many lines not kept: the first twenty are listed and the rest counted, so that the box fits the
// screen and still says how many there are; the model log keeps them all.
TEST_F(ImportTest, ManyLinesNotKeptAreListedUpToTwentyAndTheRestCounted) {
  constexpr int kLines = 23;
  std::string rest = "*Rest\r\n" + std::to_string(kLines) + "\r\n*RestData\r\n";
  auto line = [](int i) { return plat::Format("%d,%d,7,5.0,%d.5", i, i, i); };
  for (int i = 1; i <= kLines; ++i) rest += line(i) + "\r\n";
  plat::CreateDirectories(dir.file("mavsrc"));
  WriteBytes(dir.file("mavsrc/m.mav"), MavText(2) + rest);
  ui.open_choices.push_back(dir.file("mavsrc/m.mav"));
  (void)NewFromMavFile(host);
  ASSERT_TRUE(host.doc);
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string box = Boxes()[0];
  EXPECT_EQ(box.rfind("次の 23 行はデータに取り込めませんでした", 0), 0u) << box;
  const std::string log = ReadBytes(D("bldg.log"));
  for (int i = 1; i <= kLines; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(box.find("*RestData " + line(i) + " ") != std::string::npos, i <= 20) << box;
    EXPECT_NE(log.find("*RestData " + line(i)), std::string::npos) << "in the model log";
  }
  EXPECT_EQ(box.substr(box.size() - std::string("\n… ほか 3 行").size()), "\n… ほか 3 行") << box;
}

TEST_F(ImportTest, NewDataFromASolverInputTakesItsWavesButNoCases) {
  plat::CreateDirectories(dir.file("mavsrc"));
  WriteBytes(dir.file("mavsrc/model.v1.mav"), MavText(4));
  WriteBytes(dir.file("mavsrc/w1.vkwv"), doctest::WaveFileBytes());
  WriteBytes(dir.file("mavsrc/W2.VKWV"), doctest::WaveFileBytes());
  WriteBytes(dir.file("mavsrc/notes.txt"), "not a wave");
  app.profile["環境/MAVデータフォルダ"] = dir.file("start");
  ui.open_choices.push_back(dir.file("mavsrc/model.v1.mav"));
  (void)NewFromMavFile(host);

  ASSERT_TRUE(host.doc);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(ui.Texts(testsupport::UiEvent::kOpenFile), std::vector<std::string>{"mavファイルを開く"});
  EXPECT_EQ(ui.Log().front(), "busy:1");
  EXPECT_EQ(ui.Log().back(), "busy:0");
  EXPECT_EQ(ui.events[1].caption, "mavファイル (*.mav)|*.mav|すべてのファイル(*.*)|*.*||");
  EXPECT_EQ(ui.events[1].detail, dir.file("start"));
  EXPECT_EQ(app.profile["環境/MAVデータフォルダ"], dir.file("mavsrc"));
  EXPECT_EQ(Floors(host.doc->GetModel()), 4);
  EXPECT_FALSE(host.doc->IsIsolationDesign());
  EXPECT_FALSE(host.doc->IsModified());
  EXPECT_EQ(ReadBytes(D("model.mavorg")), MavText(4));
  EXPECT_TRUE(plat::FileExists(D("w1.vkwv")));
  EXPECT_TRUE(plat::FileExists(D("W2.VKWV")));
  EXPECT_FALSE(plat::FileExists(D("notes.txt")));
  for (const char* c : {"N", "H", "S", "DMR"}) EXPECT_FALSE(plat::DirectoryExists(D(c))) << c;

  // Unreadable input: the new data goes again.
  host.doc.reset();
  ui.events.clear();
  ui.open_choices.push_back(dir.file("mavsrc/missing.mav"));
  (void)NewFromMavFile(host);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"MAVファイルの読み込みに失敗しました\n" + dir.file("mavsrc/missing.mav") +
                                              " が見つかりませんでした。"});
  EXPECT_FALSE(host.doc);
}

// Data made from a solver input finds the waves its cases name, in every direction: beside the
// solver input (taken into the data folder), and later in the wave folder; a wave found nowhere
// is named with where to put it and how to pick another.
TEST_F(ImportTest, NewDataFromASolverInputFindsItsWaves) {
  plat::CreateDirectories(dir.file("mavsrc"));
  WriteBytes(dir.file("mavsrc/waves.mav"),
             MavText(2) + "*Wave\r\n1\r\n*Grop\r\n1\r\n*Case\r\n1,1,1\r\n"
                          "*WaveData\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,20.0\r\n1,2,ELCENTRO,3,0.0,0.0,0.0,0.5,20.0\r\n"
                          "1,3,KOBE,0,250.0,0.0,0.0,0.0,20.0\r\n*WaveTime\r\n1,0.0,8.0,0.01,1,0.0,8.0,0.02\r\n"
                          "*CaseWave\r\n1,1,1\r\n");
  WriteBytes(dir.file("mavsrc/ELCENTRO.vkwv"), doctest::WaveFileBytes());
  ui.open_choices.push_back(dir.file("mavsrc/waves.mav"));
  (void)NewFromMavFile(host);
  ASSERT_TRUE(host.doc);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  const std::string out = dir.file("solverwaves");
  plat::CreateDirectories(out);

  EXPECT_FALSE(Done(host.doc->WriteAnalysisWaveFiles(out)));
  EXPECT_EQ(host.doc->GetWaveFileProblem(),
            "地震波ファイルが存在しません。\n[GroupNo.1 CaseNo.1 Z方向 " + D("KOBE.vkwv") +
                "]\n地震波「KOBE」の波形ファイル KOBE.vkwv をデータフォルダ、地震波フォルダ(" + app.waves +
                ")または標準地震波フォルダ(" + app.standardWaves + ")に置くか、地震波ケースの入力で地震波を選び直してください。");

  WriteBytes(app.waves + "/KOBE.vkwv", doctest::WaveFileBytes());
  EXPECT_TRUE(Done(host.doc->WriteAnalysisWaveFiles(out)));
  EXPECT_EQ(host.doc->GetWaveFileProblem(), "");
  EXPECT_EQ(plat::ListDirectory(out), (std::vector<std::string>{"ELCENTRO.kx5", "KOBE.kx5"}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// A solver input taken in as new data in its own folder, under another name or its own: the wave
// files beside it are the new data set's, not another data set's that the save would clear away,
// and the solver input the save first writes from the empty model never takes the place of the
// one taken in.
TEST_F(ImportTest, NewDataFromASolverInputInItsOwnFolderKeepsItsFiles) {
  const std::string text = MavText(2) + "*Wave\r\n1\r\n*Grop\r\n1\r\n*Case\r\n1,1,1\r\n"
                                        "*WaveData\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,20.0\r\n"
                                        "*WaveTime\r\n1,0.0,8.0,0.01,1,0.0,8.0,0.02\r\n*CaseWave\r\n1,1,1\r\n";
  for (const char* name : {"bldg", "waves"}) {
    SCOPED_TRACE(name);
    plat::RemoveTree(dir.file("mavsrc"));
    plat::CreateDirectories(dir.file("mavsrc"));
    WriteBytes(dir.file("mavsrc/waves.mav"), text);
    WriteBytes(dir.file("mavsrc/ELCENTRO.vkwv"), doctest::WaveFileBytes());
    app.chosenFolder = dir.file("mavsrc");
    app.chosenName = name;
    host.doc.reset();
    ui.open_choices.push_back(dir.file("mavsrc/waves.mav"));
    (void)NewFromMavFile(host);
    ASSERT_TRUE(host.doc);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(host.doc->GetPathName(), dir.file("mavsrc/" + std::string(name) + ".vkpd"));
    EXPECT_EQ(Floors(host.doc->GetModel()), 2);
    EXPECT_EQ(GetVK08WaveGroupDataNum(host.doc->GetModel()), 1);
    EXPECT_EQ(ReadBytes(dir.file("mavsrc/waves.mavorg")), text);
    EXPECT_EQ(ReadBytes(dir.file("mavsrc/ELCENTRO.vkwv")), doctest::WaveFileBytes());
    const std::string out = dir.file("solverwaves");
    plat::CreateDirectories(out);
    EXPECT_TRUE(Done(host.doc->WriteAnalysisWaveFiles(out))) << host.doc->GetWaveFileProblem();
  }
  EXPECT_TRUE(plat::ListDirectory(app.scratch).empty());
}

// The engineer presses Cancel in the wait box while a large solver input is read: the import
// stops, the new data goes again without a question or a message, and nothing stays busy.
TEST_F(ImportTest, CancelInTheWaitBoxStopsALargeImportCleanly) {
  // Cancel is pressed once the solver input's reading shows its wait box.
  class CancelWhileReading : public testsupport::UiRecorder {
   public:
    explicit CancelWhileReading(doctest::SpyFrame& frame) : frame_(frame) {}
    bool CancelRequested() override {
      ++asked;
      return frame_.waitShown && !frame_.log.empty() && frame_.log.back().rfind("wait:Read:[", 0) == 0;
    }
    int asked = 0;

   private:
    doctest::SpyFrame& frame_;
  } cancel(frame);
  plat::CreateDirectories(dir.file("mavsrc"));
  std::string text = MavText(3) + "*Zzzz\r\n";
  while (text.size() < (3u << 20)) text += "1\r\n";
  WriteBytes(dir.file("mavsrc/big.mav"), text);
  cancel.open_choices.push_back(dir.file("mavsrc/big.mav"));
  EXPECT_EQ(NewFromMavFile(host), DocResult::kCancelled);
  EXPECT_GT(cancel.asked, 0);
  EXPECT_EQ(cancel.Boxes(), std::vector<std::string>{});
  EXPECT_FALSE(host.doc);
  EXPECT_FALSE(cancel.IsBusy());
  EXPECT_FALSE(frame.waitShown);
  // Without a Cancel the same file is imported whole.
  {
    testsupport::UiRecorder plain;
    plain.open_choices.push_back(dir.file("mavsrc/big.mav"));
    EXPECT_EQ(NewFromMavFile(host), DocResult::kDone);
  }
  ASSERT_TRUE(host.doc);
  EXPECT_NE(ReadBytes(D("bldg.mav")).find("*Zzzz\r\n1\r\n1\r\n"), std::string::npos);
}

class ReloadTest : public ImportTest {
 protected:
  ReloadTest() {
    (void)ImportNew();
    EXPECT_TRUE(host.doc && host.doc->IsIsolationDesign());
    ui.events.clear();
    frame.log.clear();
    before = ReadBytes(D("bldg.mav"));
    // The sibling product has analysed again: a fourth floor, a newer version.
    DamperonFile newer;
    newer.version = 2100;
    newer.texts[0] = "C:/構造/PV3NEW";
    WriteSibling("B.dmrd", newer.Bytes(), MavText(4));
  }
  void Reload() {
    ui.open_choices.push_back(F("B.dmrd"));
    (void)ReloadDamperonData(host, &host.mainWindow);
  }
  std::string before;
};

TEST_F(ReloadTest, ReadsTheSiblingDataAgainAsOneUndoableChange) {
  host.doc->SetRestCase(REST_CASE_NEGATIVE);
  ui.events.clear();
  Reload();
  ASSERT_TRUE(host.doc);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(ui.Log().front(), "busy:1");
  EXPECT_EQ(ui.Log().back(), "busy:0");
  EXPECT_EQ(Floors(host.doc->GetModel()), 4);
  EXPECT_EQ(GetCData2LongData(Base(), 12), 2100);
  EXPECT_EQ(Str(Base(), 4), "C:/構造/PV3NEW");
  EXPECT_EQ(ReadBytes(D("bldg.mav")), MavText(4));
  EXPECT_EQ(ReadBytes(D("DMR/B.mav")), MavText(4));
  EXPECT_EQ(host.doc->GetRestCase(), REST_CASE_STANDARD);
  EXPECT_TRUE(host.doc->IsModified()) << "left modified, not saved";

  host.doc->Undo(nullptr);
  EXPECT_EQ(Floors(host.doc->GetModel()), 3);
  EXPECT_EQ(GetCData2LongData(Base(), 12), 0);
}

// Read again, the sibling product's solver input is checked as on import: a definition of a
// code the solvers have no layout for is listed.
TEST_F(ReloadTest, ListsTheLinesItCannotKeep) {
  DamperonFile newer;
  WriteSibling("B.dmrd", newer.Bytes(), MavText(4) + "*RestData\r\n1,1,7,5.0,6.0\r\n");
  Reload();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind("次の 1 行はデータに取り込めませんでした", 0), 0u) << Boxes()[0];
  EXPECT_NE(Boxes()[0].find("*RestData 1,1,7,5.0,6.0 : 解析プログラムが読まない"), std::string::npos) << Boxes()[0];
  EXPECT_EQ(Floors(host.doc->GetModel()), 4) << "the rest is read all the same";
}

TEST_F(ReloadTest, WhateverFailsLeavesTheDataSetAsItWas) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> boxes;
  };
  // clang-format off
  const Case cases[] = {
      {"choice cancelled", [this] { ui.open_choices.front() = std::nullopt; }, {}},
      {"file refused",
       [this] {
         DamperonFile notAnalysed;
         notAnalysed.state = 0;
         WriteBytes(F("B.dmrd"), notAnalysed.Bytes());
       },
       {"解析済みのDamperonデータファイルではありません"}},
      {"stiffness question cancelled", [this] { host.stiffness = -1; }, {}},
      {"no solver input", [this] { plat::RemoveFile(F("B.mav")); },
       {"MAVファイルの読み込みに失敗しました\n" + F("B.mav") + " が見つかりませんでした。"}},
      // What stands beside the chosen file under the solver input's name is read only when it
      // is a file: a device or a pipe there is refused at once, with the data set unchanged.
      {"the solver input is a link to a device", [this] { LinkOrPipe(F("B.mav"), "/dev/zero"); },
       {"MAVファイルの読み込みに失敗しました\n" + F("B.mav") + " は通常のファイルではありません。"}},
      {"the solver input is a pipe", [this] { LinkOrPipe(F("B.mav"), nullptr); },
       {"MAVファイルの読み込みに失敗しました\n" + F("B.mav") + " は通常のファイルではありません。"}},
      {"no restoring-force input", [this] { plat::RemoveFile(F("N/N-RestData.mav")); },
       {"Restファイルの読み込みに失敗しました\n" + F("N/N-RestData.mav") + " が見つかりませんでした。"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.events.clear();
    ui.open_choices.push_back(F("B.dmrd"));
    host.stiffness = 1;
    DamperonFile newer;
    newer.version = 2100;
    plat::RemoveTree(F("B.mav"));  // a link or a pipe of the case before
    WriteSibling("B.dmrd", newer.Bytes(), MavText(4));
    c.arrange();
    (void)ReloadDamperonData(host, &host.mainWindow);
    ui.open_choices.clear();

    EXPECT_EQ(Boxes(), c.boxes);
    ASSERT_TRUE(host.doc);
    EXPECT_EQ(Floors(host.doc->GetModel()), 3);
    EXPECT_EQ(GetCData2LongData(Base(), 12), 0);
    EXPECT_FALSE(host.doc->IsModified());
    EXPECT_EQ(ReadBytes(D("bldg.mav")), before);
  }
}

// A re-read killed at any of its calls: the data set, whose project file the re-read never
// writes, opens with files of the sibling product's new analysis beside it only with the word
// that its solver input changed (the re-read copies that first).
TEST_F(ReloadTest, AReReadKilledAtAnyCallIsToldAtTheNextOpen) {
  // The files of the imported data set, as they stand, and their times.
  const char* const files[] = {"bldg.vkpd", "bldg.mav", "bldg.mav13", "bldg.log",
                               "B.mavorg", "DMR/B.mav", "N/N-RestData.mav", "H/H-RestData.mav",
                               "S/S-RestData.mav"};
  host.doc.reset();
  std::map<std::string, std::pair<std::string, int64_t>> imported;
  for (const char* name : files) imported[name] = {ReadBytes(D(name)), plat::FileModifiedTime(D(name))};
  // The sibling product analyses again later, not within the second of the import, its cases too.
  for (const char* c : {"N", "H", "S"})
    WriteBytes(F(std::string(c) + "/" + c + "-RestData.mav"), std::string("*RestData\r\nC again ") + c + "\r\n");
  while (std::time(nullptr) <= imported.at("bldg.mav").second) ::usleep(20000);
  const testsupport::CountedFileCall counted = [](plat::FileCall call, std::string_view) {
    return call != plat::FileCall::kFlush && call != plat::FileCall::kWrite;
  };
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at call " + std::to_string(n));
    for (const auto& [name, file] : imported) {
      WriteBytes(D(name), file.first);
      ASSERT_TRUE(plat::SetFileModifiedTime(D(name), file.second));
    }
    host.doc = std::make_unique<CVelkora08Doc>(&app, &frame);
    ASSERT_EQ(host.doc->LoadDataFile(D("bldg.vkpd")), DocResult::kDone);
    ui.events.clear();
    const bool killed = testsupport::RunKilledAtFileCall(
        n, [&] { Reload(); }, counted);
    host.doc.reset();
    ui.events.clear();
    CVelkora08Doc opened(&app, &frame);
    ASSERT_EQ(opened.LoadDataFile(D("bldg.vkpd")), DocResult::kDone);
    EXPECT_EQ(Floors(opened.GetModel()), 3);
    std::string changed;
    for (const auto& [name, file] : imported)
      if (ReadBytes(D(name)) != file.first) changed += name + " ";
    const bool told = Boxes().size() == 1 && Boxes()[0].rfind("mavファイルが変更されています。", 0) == 0;
    EXPECT_EQ(told, !changed.empty()) << "changed: " << changed;
    if (!killed) break;
    ++kills;
  }
  EXPECT_GT(kills, 5);
}

TEST_F(ReloadTest, TheCommandIsEnabledOnlyForIsolationDesignData) {
  EXPECT_TRUE(CanReloadDamperonData(host));
  host.doc = NewDoc();
  EXPECT_FALSE(CanReloadDamperonData(host));
  host.doc.reset();
  EXPECT_FALSE(CanReloadDamperonData(host));
  (void)ReloadDamperonData(host, nullptr);  // nothing open: nothing asked
  EXPECT_TRUE(ui.events.empty());
}

class StandardDataTest : public ReloadTest {};

TEST_F(StandardDataTest, EachCaseGetsItsOwnSolverInputAndProjectFile) {
  CVelkora08Doc& doc = *host.doc;
  for (const char* c : {"N", "H", "S"}) {
    SCOPED_TRACE(c);
    ASSERT_EQ(doc.MakeStandardCaseData(c), DocResult::kDone);
    std::string vkp = D(std::string(c) + "/VKP/");
    std::string mav = ReadBytes(vkp + "bldg.mav");
    EXPECT_EQ(mav.rfind(ReadBytes(D("bldg.mav")), 0), 0u) << "starts as the data set's input";
    EXPECT_NE(mav.find(std::string("C case ") + c), std::string::npos) << "the case's input appended";
    CVelkora08Doc made(&app, &frame);
    ASSERT_EQ(made.LoadDataFile(vkp + "bldg.vkpd"), DocResult::kDone);
    EXPECT_EQ(Floors(made.GetModel()), 3);
  }
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

TEST_F(StandardDataTest, AFailureIsReturnedAndLeavesNoProjectFile) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string box;  // "" any box
  };
  const Case cases[] = {
      {"no device list", [this] { plat::RemoveFile(dir.file("install/devices.xml")); },
       "装置リストの読み込みに失敗しました"},
      {"no restoring-force input", [this] { plat::RemoveFile(D("H/H-RestData.mav")); },
       "合成するmavファイルにエラーがありました\n" + std::string()},
      {"no solver input", [this] { plat::RemoveFile(D("bldg.mav")); },
       "MAVファイルの読み込みに失敗しました"},
      {"project file cannot be made",
       [this] { plat::CreateDirectories(D("H/VKP/bldg.vkpd")); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    ui.events.clear();
    EXPECT_EQ(host.doc->MakeStandardCaseData("H"), DocResult::kFailed);
    // The failure is told, last after whatever the library reported first.
    ASSERT_FALSE(Boxes().empty());
    if (!c.box.empty()) {
      EXPECT_EQ(Boxes().back().substr(0, c.box.size()), c.box);
    }
    EXPECT_FALSE(plat::FileExists(D("H/VKP/bldg.vkpd")));
    // Put things back for the next case.
    WriteBytes(dir.file("install/devices.xml"), doctest::DeviceListXml("V2", 2));
    WriteBytes(D("H/H-RestData.mav"), "*RestData\r\n");
    WriteBytes(D("bldg.mav"), MavText(3));
    plat::RemoveTree(D("H/VKP"));
  }
}

}  // namespace

namespace {

// One frame's placement line as the sibling product writes it: direction, frame, kind and the
// values of the columns after the kind.
struct Placement {
  int direction, frame, kind;
  double height;  // column 7
  int a, b;       // columns 8 and 9
  double c, d;    // columns 10 and 11
  int e, f;       // columns 12 and 13
  double g, h;    // columns 14 and 15
};
const Placement kPlacements[] = {
    {1, 1, 0, 12.5, 3, 4, 61.5, 72.5, 5, 6, 83.5, 94.5},
    {1, 2, 1, 13.5, 7, 8, 62.5, 73.5, 9, 2, 84.5, 95.5},
    {1, 3, 2, 15.5, 6, 5, 64.5, 75.5, 4, 3, 86.5, 97.5},
    {2, 1, 0, 14.5, 2, 3, 63.5, 74.5, 4, 5, 85.5, 96.5},
};
constexpr int kPlacedFloors = 3;

// A solver input of three floors, three X frames and one Y frame placed by `kPlacements`.
std::string PlacedFramesMav() {
  std::string text = MavText(kPlacedFloors) + "*Fram\r\n3,1\r\n*FramName\r\n";
  for (const Placement& p : kPlacements)
    text += plat::Format("%d,%d,%d,%c%d\r\n", p.direction, p.frame, p.frame, p.direction == 1 ? 'X' : 'Y', p.frame);
  text += "*FrMaCord\r\n";
  for (const Placement& p : kPlacements)
    text += plat::Format("%d,%d,%d,1,%d,%d,%.1f,%d,%d,%.1f,%.1f,%d,%d,%.1f,%.1f\r\n", p.direction, p.frame, p.frame,
                         kPlacedFloors, p.kind, p.height, p.a, p.b, p.c, p.d, p.e, p.f, p.g, p.h);
  return text;
}

// The kind a frame of the file takes: data aligned with structural-design data of a Damperon
// version before 2000 wrote kind 2 as 0.
int KindRead(const Placement& p, bool oldAligned) { return p.kind == 0 && oldAligned ? 2 : p.kind; }

// The columns of a line.
std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  for (size_t from = 0;;) {
    const size_t comma = line.find(',', from);
    columns.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return columns;
    from = comma + 1;
  }
}

// The data lines of one keyword's block in a solver input text.
std::vector<std::string> BlockLines(const std::string& text, const std::string& keyword) {
  std::vector<std::string> lines;
  bool in = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (!line.empty() && line[0] == '*') {
      in = line == keyword;
      continue;
    }
    if (in && !line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Frames whose placement kind is 0 in the sibling product's solver input are read as kind 2
// only for data aligned with structural-design data of a Damperon version before 2000: the
// re-read marks the data set with the file's alignment and version before it reads, so the file
// read again decides, not the data set's marks of the import before.
TEST_F(ImportTest, PlacementKindsFollowTheVersionOfTheFileReadAgain) {
  struct Case {
    const char* what;
    std::string file;  // the data file chosen for the re-read
    std::string bytes;
    bool oldAligned;  // the file marks data of a version before 2000 aligned with design data
  };
  auto damperon = [](int32_t version, int16_t textFlag) {
    DamperonFile file;
    file.version = version;
    file.textFlag = textFlag;
    return file.Bytes();
  };
  Trv2File trv2;
  trv2.version = 4321;
  const Case cases[] = {
      {"Damperon 2100 with texts", "B.dmrd", damperon(2100, 1), false},
      {"Damperon 1999 with texts", "B.dmrd", damperon(1999, 1), true},
      {"Damperon 1500 without texts", "B.dmrd", damperon(1500, 0), false},
      {"Damperon 2000 with texts", "B.dmrd", damperon(2000, 1), false},
      {"TRV2 with texts", "B.dmr", trv2.Bytes(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.doc.reset();
    plat::RemoveTree(D());
    plat::CreateDirectories(D());
    ui.events.clear();
    WriteSibling("B.dmrd", DamperonFile().Bytes(), PlacedFramesMav());
    ASSERT_EQ(ImportNew(), DocResult::kDone);
    ASSERT_TRUE(host.doc);

    // The import reads the file into new data, whose marks it sets afterwards: every kind as given.
    CVK08Data* model = host.doc->GetModel();
    for (const Placement& p : kPlacements)
      EXPECT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08FramData(model, p.direction == 1), p.frame - 1), 2), p.kind);
    const std::vector<std::string> imported = BlockLines(ReadBytes(D("bldg.mav")), "*FrMaCord");
    ASSERT_EQ(imported.size(), std::size(kPlacements));

    WriteSibling(c.file, c.bytes, PlacedFramesMav());
    ui.open_choices.push_back(F(c.file));
    ASSERT_EQ(ReloadDamperonData(host, &host.mainWindow), DocResult::kDone);
    ASSERT_EQ(Boxes(), std::vector<std::string>{});
    model = host.doc->GetModel();
    ASSERT_EQ(host.doc->SaveDataFile(), DocResult::kDone);
    const std::vector<std::string> written = BlockLines(ReadBytes(D("bldg.mav")), "*FrMaCord");
    ASSERT_EQ(written.size(), std::size(kPlacements));
    // Read again without the old marks, the same file gives the same solver input.
    if (!c.oldAligned) {
      EXPECT_EQ(written, imported) << "the save after the re-read";
    }
    for (size_t i = 0; i < std::size(kPlacements); ++i) {
      const Placement& p = kPlacements[i];
      SCOPED_TRACE(testing::Message() << "frame " << p.direction << "-" << p.frame);
      const int kind = KindRead(p, c.oldAligned);
      const CData2* frame = GetCData2ExtData(GetVK08FramData(model, p.direction == 1), p.frame - 1);
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(GetCData2LongData(frame, 2), kind);
      EXPECT_EQ(GetCData2DoubleData(frame, 2), p.height);
      EXPECT_EQ(GetCData2DoubleData(frame, kind == 1 ? 3 : 0), p.c);
      EXPECT_EQ(GetCData2DoubleData(frame, kind == 1 ? 4 : 1), p.d);
      // The save writes the kind read, with the frame's point and angle for kinds 1 and 2.
      const std::vector<std::string> columns = Columns(written[i]);
      ASSERT_EQ(columns.size(), 15u) << written[i];
      EXPECT_EQ(columns[5], std::to_string(kind)) << written[i];
      if (kind != 0) {
        EXPECT_EQ(columns[9], plat::Format("%.1f", p.c)) << written[i];
        EXPECT_EQ(columns[10], plat::Format("%.1f", p.d)) << written[i];
      }
    }
  }
}

// A re-read takes the wave groups of the file in place of the data set's: the same file read
// again gives its groups once, a file of other groups gives those, and a file without groups
// leaves the data set's.
TEST_F(ReloadTest, TheFilesWaveGroupsTakeThePlaceOfTheDataSets) {
  // Groups of `cases[g]` cases each.
  auto withGroups = [](std::vector<int> cases) {
    std::string text = MavText(3);
    if (cases.empty()) return text;
    text += "*Grop\r\n" + std::to_string(cases.size()) + "\r\n*Case\r\n";
    for (size_t g = 1; g <= cases.size(); ++g) text += plat::Format("%zu,%zu,%d\r\n", g, g, cases[g - 1]);
    return text;
  };
  auto groups = [this] {
    std::vector<int> cases;
    for (int g = 0; g < GetVK08WaveGroupDataNum(host.doc->GetModel()); ++g)
      cases.push_back(GetVK08WaveCaseDataNum(host.doc->GetModel(), g));
    return cases;
  };
  struct Case {
    const char* what;
    std::vector<int> imported, reread, expected;
  };
  const Case cases[] = {
      {"the same groups", {2, 3}, {2, 3}, {2, 3}},
      {"other groups", {2, 3}, {4}, {4}},
      {"no groups in the file", {2, 3}, {}, {2, 3}},
      {"groups where there were none", {}, {1, 2, 1}, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.doc.reset();
    plat::RemoveTree(D());
    plat::CreateDirectories(D());
    WriteSibling("B.dmrd", DamperonFile().Bytes(), withGroups(c.imported));
    ASSERT_EQ(ImportNew(), DocResult::kDone);
    ASSERT_EQ(groups(), c.imported);
    WriteSibling("B.dmrd", DamperonFile().Bytes(), withGroups(c.reread));
    Reload();
    EXPECT_EQ(groups(), c.expected);
    ASSERT_EQ(host.doc->SaveDataFile(), DocResult::kDone);
    host.doc.reset();
    CVelkora08Doc reopened(&app, &frame);
    ASSERT_EQ(reopened.LoadDataFile(D("bldg.vkpd")), DocResult::kDone);
    EXPECT_EQ(GetVK08WaveGroupDataNum(reopened.GetModel()), static_cast<int>(c.expected.size()));
  }
}

// A frame member of the Takeda model in the sibling product's solver input: the definition after
// the table's own, named "TAKEDAモデル", which the member names by its number. The data set takes
// it as the Takeda model, whose definition its save appends once, through the import and a re-read;
// a member of a numbered definition keeps its own.
TEST_F(ImportTest, AMemberOfTheTakedaModelKeepsItInTheDataSet) {
  const std::string mav = MavText(3) +
                          "*Fram\r\n1,0\r\n*FramName\r\n1,1,1,X1\r\n*FramMaEl\r\n1,1,1,2,2\r\n"
                          "*FrElRest\r\n1,1,1,1,1,1,0.25\r\n1,1,1,2,2,2,0.75\r\n"
                          "*Sway\r\n2,0\r\n*SwayRest\r\n1,1,1,2,0.5\r\n1,2,2,1,0.125\r\n"
                          "*Rest\r\n2\r\n*RestName\r\n1,1,OWN\r\n2,2,TAKEDAモデル\r\n";
  WriteSibling("B.dmrd", DamperonFile().Bytes(), mav);
  for (const char* step : {"the import", "the re-read"}) {
    SCOPED_TRACE(step);
    if (std::string(step) == "the import") {
      ASSERT_EQ(ImportNew(), DocResult::kDone);
      EXPECT_EQ(Boxes(), std::vector<std::string>{});
    } else {
      ui.open_choices.push_back(F("B.dmrd"));
      ASSERT_EQ(ReloadDamperonData(host, &host.mainWindow), DocResult::kDone);
      ASSERT_EQ(host.doc->SaveDataFile(), DocResult::kDone);
    }
    CVK08Data* model = host.doc->GetModel();
    EXPECT_EQ(GetVK08RestDataNum(model), 1);
    EXPECT_EQ(Str(GetCData2ExtData(GetVK08FramElement(model, 1, 0), 1), 3), "TAKEDAモデル");
    EXPECT_EQ(Str(GetCData2ExtData(GetVK08FramElement(model, 1, 0), 0), 3), "1");
    const std::string written = ReadBytes(D("bldg.mav"));
    EXPECT_EQ(BlockLines(written, "*Rest"), std::vector<std::string>{"2"});
    EXPECT_EQ(BlockLines(written, "*RestName"), (std::vector<std::string>{"1,1,OWN", "2,2,TAKEDAモデル"}));
    // The member of the numbered definition keeps it beside the Takeda model's member.
    EXPECT_EQ(BlockLines(written, "*FrElRest"),
              (std::vector<std::string>{"1,1,1,1,1,1,0.250000", "1,1,1,2,2,2,0.750000"}));
    EXPECT_EQ(BlockLines(written, "*SwayRest"), (std::vector<std::string>{"1,1,1,2,0.500000", "1,2,2,1,0.125000"}));
  }
  // Reopened and saved again, the data set still names both definitions, without a word.
  host.doc.reset();
  ui.events.clear();
  CVelkora08Doc reopened(&app, &frame);
  ASSERT_EQ(reopened.LoadDataFile(D("bldg.vkpd")), DocResult::kDone);
  EXPECT_EQ(Str(GetCData2ExtData(GetVK08FramElement(reopened.GetModel(), 1, 0), 0), 3), "1");
  ASSERT_EQ(reopened.SaveDataFile(), DocResult::kDone);
  EXPECT_EQ(BlockLines(ReadBytes(D("bldg.mav")), "*FrElRest"),
            (std::vector<std::string>{"1,1,1,1,1,1,0.250000", "1,1,1,2,2,2,0.750000"}));
  // The standard case's input as the analysis run composes it: the solvers read both members'
  // definitions.
  const std::string rest82 = D("N/N-RestData82.mav");
  ASSERT_EQ(reopened.WriteRestData82File(rest82, D("N/N-RestData.mav")), DocResult::kDone);
  ASSERT_EQ(reopened.WriteSolverInput(D("N"), rest82), DocResult::kDone);
  EXPECT_EQ(BlockLines(ReadBytes(D("N/bldg.mav13")), "*FrElRest"),
            (std::vector<std::string>{"1,1,1,1,1,1,0.250000", "1,1,1,2,2,2,0.750000"}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
}
