// The data set: new data, the project data file with its attached files, save, save under a
// new folder, the save question and close.
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>

#include "DocPaths.h"
#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "doc_spies.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace doctest {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

std::string I32(int32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
  return b;
}

std::string NameRecord(const std::string& name) { return I32(static_cast<int32_t>(name.size())) + name; }

// The model body of a fresh data set as the project file holds it.
std::string ModelBody(CVelkora08Doc& doc, const std::string& scratch) {
  CDataFile* file = CreateCDataFile();
  EXPECT_TRUE(OpenCDataFile(file, scratch.c_str(), 0x1001));
  EXPECT_EQ(doc.SerializeDataFile(file, 0, doc.GetModel(), ""), DocResult::kDone);
  CloseCDataFile(file);
  DeleteCDataFile(file);
  return ReadBytes(scratch);
}

TEST_F(DocTest, NewDataTakesTheInstalledDefaults) {
  auto doc = NewDoc();
  CVK08Data* model = doc->GetModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(app.current, doc.get());
  EXPECT_EQ(GetVK08KaiDataNum(model), 1);
  EXPECT_EQ(GetVK08FlorDataNum(model), 1);
  EXPECT_EQ(GetVK08GridDataNum(model, 2), 1);
  EXPECT_EQ(GetVK08ElmGroupDataNum(model), 1);
  EXPECT_EQ(GetVK08ModeDataNum(model), 8);
  EXPECT_EQ(Str(AsCData2(GetVK08DeviceListData(model)), 0), "V2");
  EXPECT_EQ(GetCData2ExtSize(GetVK08DeviceListData(model)), 2);
  EXPECT_EQ(doc->GetTitle(), "試験建物[]");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(doc->GetUndoStore()->GetCommand(0)->GetName(), "開く");
}

TEST_F(DocTest, NewDataGoesOnWithoutItsSettingsFiles) {
  for (const char* file : {"devices.xml", "base.xml", "init.xml"}) plat::RemoveFile(dir.file(std::string("install/") + file));
  CVelkora08Doc doc(&app, &frame);
  EXPECT_EQ(doc.OnNewDocument(), DocResult::kDone);
  std::vector<std::string> ours;
  for (const auto& box : boxes.boxes)
    if (box.text.find(".xml") == std::string::npos) ours.push_back(box.text);
  EXPECT_EQ(ours, (std::vector<std::string>{"装置リストの読み込みに失敗しました", "基本データの初期化に失敗しました",
                                            "装置初期化用データの読込に失敗しました"}));
  EXPECT_EQ(GetVK08FlorDataNum(doc.GetModel()), 1);
}

// The attached-file list behind the model body, as it may stand in a file.
TEST_F(DocTest, AttachedFileListsAreReadOrRefused) {
  std::string body;
  {
    auto doc = NewDoc();
    body = ModelBody(*doc, dir.file("body.bin"));
  }
  const std::string folder = dir.file("data");
  struct Case {
    const char* what;
    std::string trailer;
    int result;
    std::vector<std::string> attached;
  } cases[] = {
      {"body only", "", 0, {}},
      {"count 0", I32(0), 0, {}},
      {"negative count", I32(-3), 0, {}},
      {"two names", I32(2) + NameRecord("a.dat") + NameRecord("表示.csv"), 0, {folder + "/a.dat", folder + "/表示.csv"}},
      {"names leading out of the folder are left out",
       I32(5) + NameRecord("../up.dat") + NameRecord("sub/x.dat") + NameRecord("..") + NameRecord("c:\\w.dat") +
           NameRecord("ok.dat"),
       0,
       {folder + "/ok.dat"}},
      {"count cut short", I32(2).substr(0, 2), -1, {}},
      {"fewer records than counted", I32(2) + NameRecord("a.dat"), -1, {}},
      {"name shorter than its length", I32(1) + I32(8) + "abc", -1, {}},
      {"length beyond any file name", I32(1) + I32(100000) + std::string(300, 'x'), -1, {}},
      {"negative length", I32(1) + I32(-1), -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.boxes.clear();
    WriteBytes(DataPath(), body + c.trailer);
    CVelkora08Doc doc(&app, &frame);
    EXPECT_EQ(Done(doc.LoadDataFile(DataPath())), c.result == 0);
    EXPECT_EQ(boxes.boxes.empty(), c.result == 0) << "a damaged list is reported";
    if (c.result == 0) {
      EXPECT_EQ(doc.GetAttachedFiles(), c.attached);
      EXPECT_EQ(doc.GetPathName(), DataPath());
      EXPECT_FALSE(doc.IsModified());
    }
  }
}

TEST_F(DocTest, SaveWritesTheDataSetAndOpenReadsItBack) {
  {
    auto doc = NewDoc();
    SetVK08FlorDataItemNum(doc->GetModel(), 3);
    doc->SetPathName(DataPath());
    doc->SetModifiedFlag(true);
    ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(frame.log.front(), "wait:Write:[" + dir.file("data/bldg.mav") + "]");
    EXPECT_EQ(frame.log.back(), "hide");
  }
  for (const char* file : {"bldg.vkpd", "bldg.mav", "bldg.mav13", "bldg.log"})
    EXPECT_TRUE(plat::FileExists(dir.file(std::string("data/") + file))) << file;
  EXPECT_EQ(testsupport::LeftOver(dir.file("data"), {"bldg.vkpd", "bldg.mav", "bldg.mav13", "bldg.log", "error.log"}),
            std::vector<std::string>{});
  EXPECT_EQ(app.recent, std::vector<std::string>{DataPath()});

  CVelkora08Doc doc(&app, &frame);
  ASSERT_EQ(doc.LoadDataFile(DataPath()), DocResult::kDone);
  EXPECT_EQ(GetVK08FlorDataNum(doc.GetModel()), 3);
  EXPECT_EQ(doc.GetTitle(), "試験建物[" + doc.GetTitlePathText() + "]");
  EXPECT_TRUE(doc.GetAttachedFiles().empty());
  EXPECT_EQ(doc.GetUndoStore()->GetCount(), 1);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DocTest, AFailedSaveKeepsTheLastGoodFileAndTheModifiedFlag) {
  auto doc = NewDoc();
  doc->SetPathName(DataPath());
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  const std::string good = ReadBytes(DataPath());
  SetVK08FlorDataItemNum(doc->GetModel(), 6);
  doc->SetModifiedFlag(true);
  {
    // The disk fills part way through the save.
    testsupport::FileSizeLimit limit(good.size() / 2);
    EXPECT_EQ(doc->SaveDataFile(), DocResult::kFailed);
  }
  EXPECT_FALSE(boxes.boxes.empty()) << "the failure is reported";
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(ReadBytes(DataPath()), good);
  EXPECT_FALSE(frame.waitShown);
}

// A full disk is told with the project file's name, not that of the file written beside it.
TEST_F(DocTest, AFullDiskIsToldWithTheProjectFilesName) {
  auto doc = NewDoc();
  doc->SetPathName(DataPath());
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  const int64_t size = plat::FileSize(DataPath());
  // Room for the solver input and the log, not for the project file.
  {
    testsupport::FileSizeLimit limit(static_cast<uint64_t>(size) / 2);
    EXPECT_EQ(doc->SaveDataFile(), DocResult::kFailed);
  }
  std::vector<std::string> texts;
  for (const auto& box : boxes.boxes) texts.push_back(box.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), plat::FileErrorText(plat::FileError::kDiskFull, DataPath())),
            texts.end());
  for (const std::string& text : texts) EXPECT_EQ(text.find(".replace-"), std::string::npos) << text;
}

// The solver input is part of the saved data set: when it cannot be written the project data
// are saved all the same, the failure is told and the save does not count as done.
TEST_F(DocTest, SaveReportsASolverInputItCouldNotWrite) {
  auto doc = NewDoc();
  doc->SetPathName(DataPath());
  CData2* base = AsCData2(GetVK08BaseData(doc->GetModel()));
  SetCData2LongData(base, 2, 1);
  SetCData2StrData(base, 3, "/dev/zero");
  doc->AgreeMergeFile("/dev/zero");
  doc->SetModifiedFlag(true);
  EXPECT_EQ(doc->SaveDataFile(), DocResult::kFailed);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(plat::FileExists(DataPath())) << "the engineer's data are kept";
  const std::string mav13 = dir.file("data/bldg.mav13");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "合成するmavファイルにエラーがありました-2\n" + mav13 +
                                     "\n/dev/zero\n/dev/zero は通常のファイルではありません。");
  EXPECT_FALSE(plat::FileExists(mav13)) << "no part of a composition that failed";
  EXPECT_FALSE(frame.waitShown);
}

// A save cut off by a kill leaves its temporary files in the data folder; they go when the
// folder is next saved or opened.
TEST_F(DocTest, TemporaryFilesOfAnInterruptedSaveGo) {
  auto doc = NewDoc();
  doc->SetPathName(DataPath());
  plat::CreateDirectories(dir.file("data/N"));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "save" : "open");
    const std::string left = testsupport::LeaveInterruptedReplacement(DataPath());
    const std::string leftInCase = testsupport::LeaveInterruptedReplacement(dir.file("data/N/N-RestData.mav"));
    ASSERT_TRUE(plat::FileExists(dir.file("data/" + left)));
    ASSERT_TRUE(plat::FileExists(dir.file("data/N/" + leftInCase)));
    if (pass == 0) {
      EXPECT_EQ(doc->SaveDataFile(), DocResult::kDone);
    } else {
      CVelkora08Doc opened(&app, &frame);
      EXPECT_EQ(opened.LoadDataFile(DataPath()), DocResult::kDone);
    }
    EXPECT_FALSE(plat::FileExists(dir.file("data/" + left)));
    EXPECT_FALSE(plat::FileExists(dir.file("data/N/" + leftInCase)));
  }
}

// A settings item names a file inside the install folder: anything that would lead out of it is
// refused with a message, and New reads nothing from there.
// The installed settings are unpacked into the user's folder: an item is found there, else in
// the install folder, which holds the grid and tree-menu files beside the archive.
TEST_F(DocTest, SettingsItemsAreFoundUnpackedThenInstalled) {
  app.settingsFolder = dir.file("user");
  plat::CreateDirectories(app.settingsFolder);
  WriteBytes(dir.file("user/base.xml"), "unpacked");
  app.items[{0, 1}] = "base.xml";
  EXPECT_EQ(app.GetSettingFilePath(0, 1), dir.file("user/base.xml"));
  app.items[{0, 1}] = "Grid/Flor1.xml";
  EXPECT_EQ(app.GetSettingFilePath(0, 1), app.install + "/Grid/Flor1.xml");
  app.items[{0, 1}] = "";
  EXPECT_EQ(app.GetSettingFilePath(0, 1), plat::JoinPath(app.install, ""));
}

TEST_F(DocTest, SettingsItemsStayInsideTheInstallFolder) {
  struct Case {
    const char* item;
    bool taken;
  } cases[] = {
      {"base.xml", true},
      {"setting/BaseData.xml", true},
      {"setting\\BaseData.xml", true},
      {"../outside/BaseData.xml", false},
      {"setting/../../outside/BaseData.xml", false},
      {"/etc/passwd", false},
      {"C:\\Velkora\\BaseData.xml", false},
      {"setting//BaseData.xml", false},
      {"setting/./BaseData.xml", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    boxes.boxes.clear();
    app.items[{0, 1}] = c.item;
    EXPECT_EQ(app.GetSettingFilePath(0, 1), c.taken ? app.install + "/" + c.item : "");
    if (c.taken) {
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text,
                std::string("設定ファイルの項目 ") + c.item + " はインストールフォルダ内のファイル名ではありません。");
    }
  }
  app.items[{0, 1}] = "";
  boxes.boxes.clear();
  EXPECT_EQ(app.GetSettingFilePath(0, 1), plat::JoinPath(app.install, "")) << "an absent item is no file";
  EXPECT_TRUE(boxes.boxes.empty());

  // New data with base data outside the install folder: refused, the defaults are not read.
  plat::CreateDirectories(docpath::Folder(app.install) + "/outside");
  plat::CopyFile(app.install + "/base.xml", docpath::Folder(app.install) + "/outside/BaseData.xml", true);
  app.items[{0, 1}] = "../outside/BaseData.xml";
  auto doc = NewDoc();
  std::vector<std::string> texts;
  for (const auto& box : boxes.boxes) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "設定ファイルの項目 ../outside/BaseData.xml はインストールフォルダ内のファイル名ではありません。",
                       "基本データの初期化に失敗しました"}));
}

TEST_F(DocTest, ADamagedProjectFileDoesNotOpen) {
  {
    auto doc = NewDoc();
    doc->SetPathName(DataPath());
    ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  }
  std::string bytes = ReadBytes(DataPath());
  WriteBytes(DataPath(), bytes.substr(0, bytes.size() / 2));
  CVelkora08Doc doc(&app, &frame);
  EXPECT_EQ(doc.LoadDataFile(DataPath()), DocResult::kFailed);
  EXPECT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(doc.LoadDataFile(dir.file("data/none.vkpd")), DocResult::kFailed);
}

TEST_F(DocTest, OpenKeepsTheFilesDeviceListOnlyWhileItsVersionIsInstalled) {
  struct Case {
    const char* fileVersion;
    int devicesAfter;
  } cases[] = {{"V2", 5}, {"V1", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileVersion);
    {
      auto doc = NewDoc();
      WriteBytes(dir.file("five.xml"), DeviceListXml(c.fileVersion, 5));
      ASSERT_EQ(ReadCData2ExtXml(GetVK08DeviceListData(doc->GetModel()), dir.file("five.xml").c_str()), 0);
      doc->SetPathName(DataPath());
      ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
    }
    CVelkora08Doc doc(&app, &frame);
    ASSERT_EQ(doc.LoadDataFile(DataPath()), DocResult::kDone);
    EXPECT_EQ(GetCData2ExtSize(GetVK08DeviceListData(doc.GetModel())), c.devicesAfter);
  }
  // Without the installed list the data set does not open.
  plat::RemoveFile(dir.file("install/devices.xml"));
  boxes.boxes.clear();
  CVelkora08Doc doc(&app, &frame);
  EXPECT_EQ(doc.LoadDataFile(DataPath()), DocResult::kFailed);
  EXPECT_EQ(boxes.boxes.back().text, "装置リストの読み込みに失敗しました");
}

TEST_F(DocTest, OpeningIsolationDesignDataChecksItsSolverInput) {
  {
    auto doc = NewDoc();
    SetCData2LongData(AsCData2(GetVK08BaseData(doc->GetModel())), 3, 1);
    doc->SetPathName(DataPath());
    plat::CreateDirectories(dir.file("data/DMR"));
    ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
    EXPECT_TRUE(plat::FileExists(dir.file("data/DMR/bldg.mav"))) << "the save copies the solver input";
  }
  auto open = [&] {
    boxes.boxes.clear();
    frame.log.clear();
    CVelkora08Doc doc(&app, &frame);
    EXPECT_EQ(doc.LoadDataFile(DataPath()), DocResult::kDone);
  };
  open();
  EXPECT_TRUE(boxes.boxes.empty()) << "unchanged since the save";

  const std::string mav = dir.file("data/bldg.mav");
  ASSERT_TRUE(plat::SetFileModifiedTime(mav, plat::FileModifiedTime(mav) - 3600));
  boxes.set_answer(plat::kIdYes);
  open();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text.rfind("mavファイルが変更されています。", 0), 0u);
  EXPECT_EQ(frame.log.back(), "reload-isolation");

  plat::RemoveFile(mav);
  open();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "mavファイルを開くことができませんでした。処理を続行します。");
}

TEST_F(DocTest, TheSaveQuestionLetsDataGoOnlyWhenItIsSafe) {
  struct Case {
    const char* what;
    bool modified;
    bool withPath;
    int answer;
    bool saveFails;
    DocResult result;
    bool modifiedAfter;
  } cases[] = {
      {"unmodified: no question", false, true, plat::kIdCancel, false, DocResult::kDone, false},
      {"cancel", true, true, plat::kIdCancel, false, DocResult::kCancelled, true},
      {"no: discarded, the flag stays for whoever goes on", true, true, plat::kIdNo, false, DocResult::kDone, true},
      {"yes and saved", true, true, plat::kIdYes, false, DocResult::kDone, false},
      {"yes but the save fails", true, true, plat::kIdYes, true, DocResult::kFailed, true},
      {"yes for new data, folder choice cancelled", true, false, plat::kIdYes, false, DocResult::kCancelled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = NewDoc();
    if (c.withPath) doc->SetPathName(c.saveFails ? dir.file("missing/x.vkpd") : DataPath());
    doc->SetModifiedFlag(c.modified);
    boxes.boxes.clear();
    boxes.set_answer(c.answer);
    EXPECT_EQ(doc->QuerySaveModified(), c.result);
    EXPECT_EQ(doc->IsModified(), c.modifiedAfter);
    if (!c.modified) {
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      ASSERT_FALSE(boxes.boxes.empty());
      EXPECT_EQ(boxes.boxes[0].text, c.withPath ? "'" + doc->GetPathName() + "'の内容は変更されています\n保存しますか？"
                                                : "'編集中のﾃﾞｰﾀ'の内容は変更されています\n保存しますか？");
      EXPECT_EQ(boxes.boxes[0].style, static_cast<unsigned>(plat::kMbYesNoCancel));
    }
  }
}

TEST_F(DocTest, CloseResetsTheViewsAndLeavesNoData) {
  auto doc = NewDoc();
  SpyView view(doc->GetModel());
  doc->AddView(&view);
  doc->SetModifiedFlag(true);
  boxes.set_answer(plat::kIdCancel);
  EXPECT_EQ(doc->CloseData(), DocResult::kCancelled);
  EXPECT_NE(doc->GetModel(), nullptr);

  boxes.set_answer(plat::kIdNo);
  EXPECT_EQ(doc->CloseData(), DocResult::kDone);
  ASSERT_FALSE(view.got.empty());
  EXPECT_EQ(view.got.back().kind, UPDATE_RESET);
  EXPECT_EQ(doc->GetModel(), nullptr);
  EXPECT_EQ(doc->GetUndoStore(), nullptr);
  EXPECT_EQ(SnapshotFiles(), 0);
  EXPECT_EQ(app.current, nullptr);
  EXPECT_EQ(app.noDataMenus, 1);
  std::vector<std::string> tail(frame.log.end() - 2, frame.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"close-windows", "clear-grid-frame"}));

  // Updates after close do nothing.
  view.got.clear();
  doc->UpdateModel(nullptr, nullptr, UPDATE_BASE, -1, -1, -1, 0);
  EXPECT_TRUE(view.got.empty());
}

TEST_F(DocTest, SaveAsCarriesTheWavesAndCaseFoldersToTheNewFolder) {
  auto doc = NewDoc();
  doc->SetPathName(DataPath());
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  WriteBytes(dir.file("data/w.vkwv"), "wave");
  WriteBytes(dir.file("data/W2.VKWV"), "wave2");
  WriteBytes(dir.file("data/notes.txt"), "n");
  plat::CreateDirectories(dir.file("data/H/deep"));
  WriteBytes(dir.file("data/H/deep/r.mav"), "r");
  plat::CreateDirectories(dir.file("data/DMR"));
  WriteBytes(dir.file("data/DMR/bldg.mav"), "d");

  // Cancelled: nothing changes.
  app.chooserResult = -1;
  doc->SetModifiedFlag(true);
  EXPECT_EQ(doc->SaveDataAs(), DocResult::kCancelled);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), DataPath());
  ASSERT_EQ(app.chooserRequests.size(), 1u);
  EXPECT_EQ(app.chooserRequests[0].caption, "名前を付けて保存");

  // A folder that cannot take the data: the data stays where it was.
  app.chooserResult = 1;
  app.chosenFolder = dir.file("nowhere/at/all");
  app.chosenName = "copy";
  EXPECT_EQ(doc->SaveDataAs(), DocResult::kFailed);
  EXPECT_EQ(doc->GetPathName(), DataPath());
  EXPECT_TRUE(doc->IsModified());

  plat::CreateDirectories(dir.file("new"));
  app.chosenFolder = dir.file("new");
  ASSERT_EQ(doc->SaveDataAs(), DocResult::kDone);
  EXPECT_EQ(doc->GetPathName(), dir.file("new/copy.vkpd"));
  EXPECT_FALSE(doc->IsModified());
  for (const char* file : {"copy.vkpd", "copy.mav", "w.vkwv", "W2.VKWV", "H/deep/r.mav", "DMR/bldg.mav"})
    EXPECT_TRUE(plat::FileExists(dir.file(std::string("new/") + file))) << file;
  EXPECT_FALSE(plat::FileExists(dir.file("new/notes.txt")));
  EXPECT_EQ(app.profile["環境/データフォルダ"], dir.path());

  // Saving again under the same folder copies nothing.
  plat::RemoveFile(dir.file("new/w.vkwv"));
  app.chosenName = "again";
  ASSERT_EQ(doc->SaveDataAs(), DocResult::kDone);
  EXPECT_FALSE(plat::FileExists(dir.file("new/w.vkwv")));
}

// The files under a folder with their bytes, by their paths relative to it.
std::map<std::string, std::string> FilesUnder(const std::string& folder, const std::string& prefix = "") {
  std::map<std::string, std::string> files;
  for (const std::string& entry : plat::ListDirectory(folder)) {
    const std::string path = plat::JoinPath(folder, entry);
    if (plat::DirectoryExists(path))
      files.merge(FilesUnder(path, prefix + entry + "/"));
    else
      files[prefix + entry] = ReadBytes(path);
  }
  return files;
}

// Save As into a folder that another data set open elsewhere holds (here a lock taken as another
// program or user takes it): refused, naming the folder and who has it; nothing is written
// into that folder, and the data set stays where it was, modified and still holding its own
// folder against others.
TEST_F(DocTest, SaveAsIntoAFolderInUseIsRefusedAndTheDataSetStays) {
  plat::CreateDirectories(dir.file("other"));
  WriteBytes(dir.file("other/theirs.vkpd"), "their project");
  WriteBytes(dir.file("other/theirs.mav"), "*Flor\n1\n");
  WriteBytes(dir.file("other/w.vkwv"), "their wave");
  plat::FolderLock theirs;
  ASSERT_EQ(theirs.Take(dir.file("other"), kDataFolderLockName, "Velkora"), plat::FolderLock::kTaken);
  const auto before = FilesUnder(dir.file("other"));

  struct Case {
    const char* what;
    bool saved;  // saved in its own folder before
  } cases[] = {{"new data", false}, {"a saved data set", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = NewDoc();
    if (c.saved) {
      doc->SetPathName(DataPath());
      ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
      WriteBytes(dir.file("data/mine.vkwv"), "my wave");
    }
    const std::string path = doc->GetPathName();
    doc->SetModifiedFlag(true);
    const size_t recent = app.recent.size();
    boxes.boxes.clear();
    app.chooserResult = 1;
    app.chosenFolder = dir.file("other");
    app.chosenName = "copy";
    EXPECT_EQ(doc->SaveDataAs(), DocResult::kFailed);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string told = boxes.boxes[0].text;
    EXPECT_EQ(told.rfind("このデータフォルダは使用中です。\n" + dir.file("other") + "\n使用者: ", 0), 0u) << told;
    EXPECT_NE(told.find("使用中の間は、このフォルダに保存できません。"), std::string::npos) << told;
    EXPECT_EQ(FilesUnder(dir.file("other")), before);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(app.recent.size(), recent);
    if (c.saved) {
      // Its own folder is still its own: another cannot take it.
      plat::FolderLock another;
      EXPECT_EQ(another.Take(dir.file("data"), kDataFolderLockName, "Velkora"), plat::FolderLock::kInUse);
      // Once the other lets its folder go, the same choice saves there.
      theirs.Release();
      boxes.boxes.clear();
      EXPECT_EQ(doc->SaveDataAs(), DocResult::kDone);
      EXPECT_EQ(doc->GetPathName(), dir.file("other/copy.vkpd"));
      EXPECT_EQ(ReadBytes(dir.file("other/mine.vkwv")), "my wave");
      EXPECT_EQ(ReadBytes(dir.file("other/theirs.vkpd")), "their project");
      EXPECT_EQ(boxes.boxes.size(), 0u);
    }
  }
}

// Saved under a folder that holds another data set, the data set's case folders are its own,
// whole, and no result of the other's runs stays: none of them would pass for its results or
// its input.
TEST_F(DocTest, SaveAsIntoAnotherDataSetsFolderKeepsNoneOfItsCaseFilesOrResults) {
  auto write = [&](const std::string& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
      plat::CreateDirectories(docpath::Folder(dir.file(folder + "/" + name)));
      WriteBytes(dir.file(folder + "/" + name), bytes);
    }
  };
  // Isolation-design data saved in `folder`, with `files` beside it.
  auto saved = [&](const std::string& folder, const std::map<std::string, std::string>& files) {
    auto doc = NewDoc();
    SetCData2LongData(AsCData2(GetVK08BaseData(doc->GetModel())), 3, 1);
    doc->SetPathName(dir.file(folder + "/bldg.vkpd"));
    write(folder, files);
    EXPECT_EQ(doc->SaveDataFile(), DocResult::kDone);
    return doc;
  };
  app.chooserResult = 1;
  app.chosenName = "bldg";

  // The data set has run its standard case only. Another data set in the chosen folder left its
  // results of all three cases, of a run under the same name too, and its solver input copy.
  const std::map<std::string, std::string> own = {{"N/N-RestData.mav", "own rest N"},
                                                  {"N/bldg.mav13", "own input"},
                                                  {"N/固有.csv", "own results"},
                                                  {"H/H-RestData.mav", "own rest H"}};
  write("other", {{"N/N-RestData.mav", "other rest N"},
                  {"N/入力.csv", "other results"},
                  {"S/S-RestData.mav", "other rest S"},
                  {"S/bldg.mav13", "other input"},
                  {"S/固有.csv", "other results"},
                  {"DMR/z.mav", "other copy"},
                  {"固有.csv", "other results"},
                  {"VlkCal00.KX5", "other model store"},
                  {".previous-results/入力.csv", "other results set aside"},
                  {"notes.txt", "the engineer's"}});
  auto doc = saved("data", own);
  app.chosenFolder = dir.file("other");
  ASSERT_EQ(doc->SaveDataAs(), DocResult::kDone);
  std::map<std::string, std::string> expected = own;
  expected["DMR/bldg.mav"] = ReadBytes(dir.file("other/bldg.mav"));
  std::map<std::string, std::string> caseFiles;
  for (const auto& [name, bytes] : FilesUnder(dir.file("other")))
    if (name.find('/') != std::string::npos) caseFiles[name] = bytes;
  EXPECT_EQ(caseFiles, expected);
  // Nor any result of the other's runs in the folder itself, which a run would take for the
  // results before it; what no run writes stays.
  for (const char* file : {"固有.csv", "VlkCal00.KX5"}) EXPECT_FALSE(plat::PathExists(dir.file("other/") + file)) << file;
  EXPECT_EQ(ReadBytes(dir.file("other/notes.txt")), "the engineer's");

  // A data set whose own folder is named as a case folder, saved into the folder above: its
  // folder stays whole.
  plat::RemoveTree(dir.file("other"));
  doc = saved("other/N", {{"N/N-RestData.mav", "own rest N"}});
  std::map<std::string, std::string> before;
  for (const char* name : {"bldg.vkpd", "bldg.mav", "bldg.mav13", "bldg.log", "DMR/bldg.mav", "N/N-RestData.mav"})
    before[name] = ReadBytes(dir.file(std::string("other/N/") + name));
  ASSERT_EQ(doc->SaveDataAs(), DocResult::kDone);
  for (const auto& [name, bytes] : before) EXPECT_EQ(ReadBytes(dir.file("other/N/" + name)), bytes) << name;
}

// Saved under a folder that holds another data set, the data set's waves are those it carries: a
// wave of the other's is never taken for one it names without a file. The folders of the common
// and the standard waves keep theirs.
TEST_F(DocTest, SaveAsIntoAnotherDataSetsFolderTakesNoneOfItsWaves) {
  ASSERT_FALSE(WaveFileBytes().empty());
  app.chooserResult = 1;
  app.chosenName = "bldg";
  struct Case {
    const char* what;
    std::string folder;  // chosen
    bool othersStay;
  } cases[] = {
      {"another data set's folder", dir.file("other"), false},
      {"the common waves' folder", app.waves, true},
      {"the standard waves' folder", app.standardWaves, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = NewDoc();
    // A case naming EQ, of which the data set has no file (as data made from a solver input), and
    // a wave of its own.
    SetWave(doc->GetModel(), 0, 0, 1, "EQ", "", 0);
    SetWave(doc->GetModel(), 0, 0, 2, "OWN", "OWN.vkwv", 0);
    plat::RemoveTree(dir.file("data"));
    plat::CreateDirectories(dir.file("data"));
    doc->SetPathName(DataPath());
    ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
    WriteBytes(dir.file("data/OWN.vkwv"), WaveFileBytes());
    plat::CreateDirectories(c.folder);
    // The other's: a wave the data set names, and two under its own wave's name.
    WriteBytes(c.folder + "/EQ.vkwv", WaveFileBytes());
    WriteBytes(c.folder + "/own.VKWV", "the other's");
    WriteBytes(c.folder + "/OWN.vkwv", "the other's");
    WriteBytes(c.folder + "/other.vkpd", "the other's project");

    app.chosenFolder = c.folder;
    ASSERT_EQ(doc->SaveDataAs(), DocResult::kDone);
    EXPECT_EQ(ReadBytes(c.folder + "/OWN.vkwv"), WaveFileBytes());
    EXPECT_EQ(plat::FileExists(c.folder + "/EQ.vkwv"), c.othersStay);
    EXPECT_EQ(plat::FileExists(c.folder + "/own.VKWV"), c.othersStay);
    EXPECT_TRUE(plat::FileExists(c.folder + "/other.vkpd"));
    if (!c.othersStay) {
      // The run's wave records: EQ is missing, said so, never the other's.
      plat::CreateDirectories(dir.file("out"));
      EXPECT_EQ(doc->WriteAnalysisWaveFiles(dir.file("out")), DocResult::kFailed);
      EXPECT_EQ(doc->GetWaveFileProblem().rfind("地震波ファイルが存在しません。", 0), 0u) << doc->GetWaveFileProblem();
    }
    for (const char* wave : {"EQ.vkwv", "own.VKWV", "OWN.vkwv"}) plat::RemoveFile(c.folder + "/" + wave);
  }
}

// Saved under the name of another data set in its folder, the data set's solver input is its
// own: never the other's lines (its unit, the solvers' own keywords) under the model's.
TEST_F(DocTest, SaveAsUnderAnotherDataSetsNameWritesNoneOfItsSolverInput) {
  app.chooserResult = 1;
  app.chosenName = "bldg";
  const std::string others = "*Unit\r\n1\r\n*Zzzz\r\n7,8,9\r\n";
  // What the data set's save writes into a folder of its own.
  std::string fresh;
  {
    auto doc = NewDoc();
    plat::CreateDirectories(dir.file("clean"));
    app.chosenFolder = dir.file("clean");
    ASSERT_EQ(doc->SaveDataAs(), DocResult::kDone);
    fresh = ReadBytes(dir.file("clean/bldg.mav"));
    ASSERT_EQ(fresh.find("*Zzzz"), std::string::npos);
  }
  struct Case {
    const char* what;
    bool savedBefore;  // in data/bldg, else new data
    std::string own;   // lines of its own solver input, none when it has none on the disk
  } cases[] = {
      {"new data", false, ""},
      {"data whose solver input is gone", true, ""},
      {"data with a solver input of its own", true, "*Yyyy\r\n1,2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::RemoveTree(dir.file("other"));
    plat::CreateDirectories(dir.file("other"));
    WriteBytes(dir.file("other/bldg.mav"), fresh + others);
    auto doc = NewDoc();
    if (c.savedBefore) {
      doc->SetPathName(DataPath("mine"));
      ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
      if (c.own.empty())
        plat::RemoveFile(dir.file("data/mine.mav"));
      else
        WriteBytes(dir.file("data/mine.mav"), ReadBytes(dir.file("data/mine.mav")) + c.own);
    }
    app.chosenFolder = dir.file("other");
    ASSERT_EQ(doc->SaveDataAs(), DocResult::kDone);
    const std::string written = ReadBytes(dir.file("other/bldg.mav"));
    if (c.own.empty()) {
      EXPECT_EQ(written, fresh);
    } else {
      EXPECT_NE(written.find(c.own), std::string::npos) << written;
      EXPECT_EQ(written.find("*Zzzz"), std::string::npos) << written;
    }
  }
}

// Fills a folder's disk but for about `leave` bytes (a mounted small disk only).
void FillDisk(const testsupport::SmallDisk& disk, const std::string& folder, uint64_t leave) {
  if (!disk.Mounted()) return;
  std::string native;
  ASSERT_TRUE(plat::ToNativePath(folder, native));
  struct statvfs st {};
  ASSERT_EQ(::statvfs(native.c_str(), &st), 0);
  const uint64_t free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
  if (free > leave) WriteBytes(folder + "/filler", std::string(free - leave, 'f'));
}

// A disk that fills while the data set is saved: no file is left cut short, the failure is told
// naming a file of the data set (never the temporary one), the data stay modified and the save
// is not done.
TEST_F(DocTest, SaveOnAFullDiskKeepsEveryFileWholeAndTheDataModified) {
  testsupport::SmallDisk disk(dir.file("small"), 512 << 10);
  const std::string folder = dir.file("small/data");
  plat::CreateDirectories(folder);
  auto doc = NewDoc();
  doc->SetPathName(folder + "/bldg.vkpd");
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  std::map<std::string, std::string> before;
  for (const char* name : {"bldg.vkpd", "bldg.mav", "bldg.mav13", "bldg.log"})
    before[name] = ReadBytes(folder + "/" + name);
  // A taller building: each of its files is several times the size of the first ones.
  SetVK08FlorDataItemNum(doc->GetModel(), 150);
  SetVK08ModeDataFlorNum(doc->GetModel(), 150);
  doc->SetModifiedFlag(true);
  FillDisk(disk, dir.file("small"), 8 << 10);
  boxes.boxes.clear();
  {
    testsupport::SmallDisk::Limit limit(disk, 16 << 10);
    EXPECT_EQ(doc->SaveDataFile(), DocResult::kFailed);
  }
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), folder + "/bldg.vkpd");
  ASSERT_FALSE(boxes.boxes.empty());
  bool named = false;
  for (const auto& box : boxes.boxes) {
    EXPECT_EQ(box.text.find(".replace-"), std::string::npos) << box.text;
    for (const auto& [name, bytes] : before) named = named || box.text.find(folder + "/" + name) != std::string::npos;
  }
  EXPECT_TRUE(named) << boxes.boxes[0].text;
  // No temporary file is left, and each text is as it was or whole, ended as its writer ends it.
  for (const std::string& name : plat::ListDirectory(folder))
    EXPECT_EQ(name.find(".replace-"), std::string::npos) << name;
  for (const auto& [name, bytes] : before) {
    const std::string now = ReadBytes(folder + "/" + name);
    if (now != bytes && !name.ends_with(".vkpd")) {
      EXPECT_TRUE(now.ends_with("\r\n")) << name << " " << now.size();
    }
  }
  // What the save left opens: the old data set or the new one, whole.
  CVelkora08Doc reopened(&app, &frame);
  ASSERT_EQ(reopened.LoadDataFile(folder + "/bldg.vkpd"), DocResult::kDone);
  const int floors = Floors(reopened.GetModel());
  EXPECT_TRUE(floors == 1 || floors == 150) << floors;
}

// Save As into a folder whose disk fills while the data set's files are copied there: the
// copy is told naming the file, nothing is left cut short or empty there, and the data set
// stays where it was, modified.
TEST_F(DocTest, SaveAsOnAFullDiskLeavesTheDataSetWhereItWas) {
  auto doc = NewDoc();
  doc->SetPathName(DataPath());
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  std::string big;
  while (big.size() < (2u << 20)) big += "C an original solver input kept untouched, line after line of it\r\n";
  WriteBytes(dir.file("data/a-big.mavorg"), big);
  WriteBytes(dir.file("data/wave1.vkwv"), "any wave file");
  doc->SetModifiedFlag(true);
  const std::string title = doc->GetTitle();

  testsupport::SmallDisk disk(dir.file("small"), 1 << 20);
  app.chooserResult = 1;
  app.chosenFolder = dir.file("small");
  app.chosenName = "copy";
  boxes.boxes.clear();
  {
    testsupport::SmallDisk::Limit limit(disk, 1 << 20);
    EXPECT_EQ(doc->SaveDataAs(), DocResult::kFailed);
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, plat::FileErrorText(plat::FileError::kDiskFull, dir.file("small/a-big.mavorg")));
  EXPECT_EQ(doc->GetPathName(), DataPath());
  EXPECT_EQ(doc->GetTitle(), title);
  EXPECT_EQ(std::count(app.recent.begin(), app.recent.end(), dir.file("small/copy.vkpd")), 0);
  EXPECT_TRUE(doc->IsModified());
  // Nothing cut short or empty under a real name, and no data set that would pass for the copy.
  EXPECT_FALSE(plat::FileExists(dir.file("small/a-big.mavorg")));
  EXPECT_FALSE(plat::FileExists(dir.file("small/copy.vkpd")));
  for (const std::string& name : plat::ListDirectory(dir.file("small"))) {
    EXPECT_EQ(name.find(".replace-"), std::string::npos) << name;
    if (name == "copy.mav") {
      EXPECT_EQ(ReadBytes(dir.file("small/copy.mav")), ReadBytes(dir.file("data/bldg.mav")));
    }
  }
  // The data set is still saved where it was.
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  EXPECT_FALSE(doc->IsModified());
}

// A data set whose solver input the reader refuses (a hand edit left a line past its bounds):
// Save does not write the solver input over from the model alone, which would lose "*Unit" and
// the solvers' own keywords; it says why and keeps the file, the project data are kept, and the
// data set stays modified.
TEST_F(DocTest, SaveNeverWritesOverASolverInputItCannotRead) {
  auto doc = NewDoc();
  doc->SetPathName(DataPath());
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  const std::string mav = dir.file("data/bldg.mav");
  const std::string damaged = ReadBytes(mav) +
                              "*Unit\r\n1\r\n*RockStif\r\n1,1,1,5.0\r\n*BaseDamp6\r\n0.1\r\n*Memo\r\n" +
                              std::string(plat::kMaxTextLineBytes + 1, 'x') + "\r\n";
  WriteBytes(mav, damaged);
  SetVK08FlorDataItemNum(doc->GetModel(), 2);
  doc->SetModifiedFlag(true);
  boxes.boxes.clear();
  EXPECT_EQ(doc->SaveDataFile(), DocResult::kFailed);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(ReadBytes(mav) == damaged) << "the solver input is kept as it stands";
  const long longLine =
      static_cast<long>(std::count(damaged.begin(), damaged.begin() + damaged.find("xxxx"), '\n')) + 1;
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "mavファイルを読み込めないため、書き換えませんでした。\n" + mav + "\n" +
                plat::Format("%s の %ld 行目が長すぎます。1 行に読み込めるのは %zu バイトまでです。", mav.c_str(),
                             longLine, plat::kMaxTextLineBytes));
  CVelkora08Doc reopened(&app, &frame);
  ASSERT_EQ(reopened.LoadDataFile(DataPath()), DocResult::kDone);
  EXPECT_EQ(Floors(reopened.GetModel()), 2) << "the engineer's data are kept";
  // Once the line is mended the save goes through, the keywords kept.
  WriteBytes(mav, damaged.substr(0, damaged.find("*Memo")));
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  for (const char* kept : {"*Unit\r\n1\r\n", "*RockStif\r\n1,1,1,5.0\r\n", "*BaseDamp6\r\n0.1\r\n"})
    EXPECT_NE(ReadBytes(mav).find(kept), std::string::npos) << kept;
}

// The solvers' own lines of the data set's solver input go back byte for byte with every save,
// a NUL inside a line or at its start included.
TEST_F(DocTest, SavingKeepsTheSolversOwnLinesByteForByte) {
  auto doc = NewDoc();
  doc->SetPathName(DataPath());
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  const std::string mav = dir.file("data/bldg.mav");
  const std::string block = std::string("*Zzzz\r\n1,2\0,3\r\n", 16) + std::string("\0\0 starts with NUL\r\n", 21) +
                            std::string("   fixed\0columns\r\n", 18);
  WriteBytes(mav, ReadBytes(mav) + block);
  for (int save = 0; save < 2; ++save) {
    doc->SetModifiedFlag(true);
    ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
    EXPECT_NE(ReadBytes(mav).find(block), std::string::npos) << "save " << save;
  }
}

// The data set's solver input holds what the model does not: the unit switch and the solvers'
// own keywords. Save As, into a new folder or under a new name, keeps them.
TEST_F(DocTest, SaveAsKeepsTheUnitAndWhatTheModelDoesNotHold) {
  auto doc = NewDoc();
  doc->SetPathName(DataPath());
  ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
  const std::string extra = "*Unit\r\n1\r\n*RockStif\r\n1,1,1,5.0\r\n";
  WriteBytes(dir.file("data/bldg.mav"), ReadBytes(dir.file("data/bldg.mav")) + extra);
  WriteBytes(dir.file("data/source.mavorg"), "original");
  auto kept = [&](const std::string& mav) {
    const std::string text = ReadBytes(mav);
    return text.find("*Unit\r\n1\r\n") != std::string::npos && text.find("*RockStif\r\n1,1,1,5.0\r\n") != std::string::npos;
  };

  plat::CreateDirectories(dir.file("new"));
  app.chooserResult = 1;
  app.chosenFolder = dir.file("new");
  app.chosenName = "copy";
  ASSERT_EQ(doc->SaveDataAs(), DocResult::kDone);
  EXPECT_TRUE(kept(dir.file("new/copy.mav"))) << ReadBytes(dir.file("new/copy.mav"));
  EXPECT_EQ(ReadBytes(dir.file("new/source.mavorg")), "original");
  // The same folder under another name.
  app.chosenName = "again";
  ASSERT_EQ(doc->SaveDataAs(), DocResult::kDone);
  EXPECT_TRUE(kept(dir.file("new/again.mav"))) << ReadBytes(dir.file("new/again.mav"));
  // And the solver input written for a run from the saved data holds them too.
  ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
  EXPECT_TRUE(kept(dir.file("new/again.mav")));
}

TEST_F(DocTest, SavingCopiesTheAttachedFilesIntoTheDataFolder) {
  std::string body;
  {
    auto doc = NewDoc();
    body = ModelBody(*doc, dir.file("body.bin"));
  }
  WriteBytes(DataPath(), body + I32(1) + NameRecord("a.dat"));
  WriteBytes(dir.file("data/a.dat"), "attached");
  CVelkora08Doc doc(&app, &frame);
  ASSERT_EQ(doc.LoadDataFile(DataPath()), DocResult::kDone);
  ASSERT_EQ(doc.SaveDataFile(), DocResult::kDone);
  EXPECT_EQ(ReadBytes(dir.file("data/a.dat")), "attached") << "saving in place leaves the file whole";
  std::string saved = ReadBytes(DataPath());
  EXPECT_EQ(saved.substr(saved.size() - 13), I32(1) + NameRecord("a.dat"));

  plat::CreateDirectories(dir.file("new"));
  app.chooserResult = 1;
  app.chosenFolder = dir.file("new");
  app.chosenName = "copy";
  ASSERT_EQ(doc.SaveDataAs(), DocResult::kDone);
  EXPECT_EQ(ReadBytes(dir.file("new/a.dat")), "attached");
  CVelkora08Doc reopened(&app, &frame);
  ASSERT_EQ(reopened.LoadDataFile(dir.file("new/copy.vkpd")), DocResult::kDone);
  EXPECT_EQ(reopened.GetAttachedFiles(), std::vector<std::string>{dir.file("new/a.dat")});
}

// An attached file that cannot be copied into the new data folder fails the save: the message
// names the file, the project file there stays as it was and the data stays where it was.
TEST_F(DocTest, AFailedCopyOfAnAttachedFileFailsTheSave) {
  std::string body;
  {
    auto doc = NewDoc();
    body = ModelBody(*doc, dir.file("body.bin"));
  }
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string message;
  };
  const Case cases[] = {
      {"the target is a folder", [&] { plat::CreateDirectories(dir.file("new/a.dat")); },
       plat::FileErrorText(plat::FileError::kAccessDenied, dir.file("new/a.dat"))},
      {"the attached file is gone", [&] { plat::RemoveFile(dir.file("data/a.dat")); },
       plat::FileErrorText(plat::FileError::kFileNotFound, dir.file("data/a.dat"))},
  };
  for (const Case& c : cases) {
    plat::RemoveTree(dir.file("new"));
    plat::CreateDirectories(dir.file("new"));
    WriteBytes(dir.file("new/copy.vkpd"), "earlier data");
    WriteBytes(DataPath(), body + I32(1) + NameRecord("a.dat"));
    WriteBytes(dir.file("data/a.dat"), "attached");
    CVelkora08Doc doc(&app, &frame);
    ASSERT_EQ(doc.LoadDataFile(DataPath()), DocResult::kDone) << c.what;
    c.spoil();
    boxes.boxes.clear();
    app.chooserResult = 1;
    app.chosenFolder = dir.file("new");
    app.chosenName = "copy";
    EXPECT_NE(doc.SaveDataAs(), DocResult::kDone) << c.what;
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes.boxes[0].text, c.message) << c.what;
    EXPECT_EQ(ReadBytes(dir.file("new/copy.vkpd")), "earlier data") << c.what;
    EXPECT_EQ(doc.GetPathName(), DataPath()) << c.what;
  }
}

// A storey deleted in the middle: the element groups name their floors by position, so every
// group must still name the floors it named before.
TEST_F(DocTest, DeletingAStoreyInTheMiddleKeepsEveryGroupOnItsFloor) {
  auto doc = OpenSolverInput(dir.file("in"), "bldg",
                             "*Disp\n1,0,0,0,0,0,0,0\n*Flor\n4\n*FlorName\n1,1,F1\n2,2,F2\n3,3,F3\n4,4,F4\n"
                             "*FlElData\n1,1,0,1\n2,2,1,2\n3,3,2,3\n4,4,3,4\n");
  ASSERT_TRUE(doc);
  CVK08Data* model = doc->GetModel();
  auto ends = [](CVK08Data* m) {
    std::vector<std::pair<std::string, std::string>> named;
    CData2Ext* floors = GetVK08FlorData(m);
    auto name = [&](int position) {
      CData2* f = position >= 1 && position <= GetCData2ExtSize(floors) ? GetCData2ExtData(floors, position - 1) : nullptr;
      return f ? Str(f, 0) : std::string("-");
    };
    CData2Ext* groups = GetVK08ElmGroupData(m);
    for (int i = 0; i < GetCData2ExtSize(groups); ++i) {
      CData2* g = GetCData2ExtData(groups, i);
      named.emplace_back(name(GetCData2LongData(g, 1)), name(GetCData2LongData(g, 2)));
    }
    return named;
  };
  const auto before = ends(model);
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[3], std::make_pair(std::string("F3"), std::string("F4")));
  CVK08Data* work = CreateVK08Data(0);
  CopyVK08Data(model, work);
  DeleteVK08Storey(work, 1);
  doc->UpdateModel(nullptr, work, UPDATE_FLOR2, -1, -1, -1, UPDATE_FLAGS_STRUCTURE);
  DeleteVK08Data(work);
  // No group may name a pair of floors it did not name before (F1-F3 nor F4 and nothing); the
  // group F3-F4 stays.
  const auto after = ends(doc->GetModel());
  for (const auto& e : after) EXPECT_NE(std::find(before.begin(), before.end(), e), before.end()) << e.first << "-" << e.second;
  EXPECT_NE(std::find(after.begin(), after.end(), before[3]), after.end());
}

// A project file body with the header's time stamps ("yymmdd_hhmmss") zeroed: two writes of the
// same model a second apart are then the same bytes.
std::string Unstamped(std::string body) {
  auto digits = [&](size_t at, size_t n) {
    for (size_t k = at; k < at + n; ++k)
      if (body[k] < '0' || body[k] > '9') return false;
    return true;
  };
  for (size_t i = 0; i + 14 <= body.size(); ++i)
    if (body[i] == '\r' && digits(i + 1, 6) && body[i + 7] == '_' && digits(i + 8, 6))
      for (size_t k : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}) body[i + k] = '0';
  return body;
}

// Where two project file bodies part (npos when they are the same bytes).
size_t FirstDifference(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return i;
  return a.size() == b.size() ? std::string::npos : n;
}

// The first `columns` columns of every line of a keyword in a solver input text, as written.
std::vector<std::string> Columns(const std::string& text, const std::string& keyword, int columns) {
  std::vector<std::string> lines;
  size_t at = text.find("\r\n" + keyword + "\r\n");
  if (at == std::string::npos) return lines;
  at += keyword.size() + 4;
  while (at < text.size() && text[at] != '*') {
    const size_t end = text.find("\r\n", at);
    std::string line = text.substr(at, end - at), kept;
    int n = 0;
    for (size_t p = 0; p <= line.size() && n < columns; ++p)
      if (p == line.size() || line[p] == ',') ++n, kept = line.substr(0, p);
    lines.push_back(kept);
    at = end + 2;
  }
  return lines;
}

// A floor inserted or deleted anywhere: every table that names floors by position follows its
// floors, what stood on a deleted floor goes with it, the solver input says so, and one undo
// brings back every table as it was (one redo the edit).
TEST_F(DocTest, InsertingOrDeletingAStoreyMovesEveryTableThatNamesFloors) {
  // Four floors (a story each) with groups, a frame, springs and panels on them.
  const std::string mav = kFloorsNamedByPosition;
  struct Case {
    const char* what;
    bool insert;
    int index;
    std::vector<std::string> floors;
    // *FlElData: group, lower floor, upper floor; *FrElData: frame and element to group;
    // *MuSSData: spring, group, floors; *PanlData: panel, floor.
    std::vector<std::string> groups, elements, springs, panels;
  };
  const std::vector<std::string> all5 = {"1,1,1,1,1,1", "1,1,1,2,2,2", "1,1,1,3,3,3", "1,1,1,4,4,4", "1,1,1,5,5,5"};
  // clang-format off
  const Case cases[] = {
      {"delete the top floor", false, 3, {"F1", "F2", "F3"},
       {"1,1,0,1", "2,2,1,2", "3,3,2,3", "4,4,1,3"},
       {"1,1,1,1,1,1", "1,1,1,2,2,2", "1,1,1,3,3,3", "1,1,1,4,4,4"},
       {"1,1,4,1,3", "2,2,1,0,2"},
       {"1,1,1", "2,2,2"}},
      // Groups 2 and 3 stood on F2, and spring 3 on its own floors; group 5 still spans F1 to
      // F3, now the first and second floor.
      {"delete a middle floor", false, 1, {"F1", "F3", "F4"},
       {"1,1,0,1", "2,2,2,3", "3,3,1,2"},
       {"1,1,1,1,1,1", "1,1,1,2,2,2", "1,1,1,3,3,3"},
       {"1,1,2,2,3", "2,2,3,1,2"},
       {"1,1,1", "2,2,3"}},
      {"delete the bottom floor", false, 0, {"F2", "F3", "F4"},
       {"1,1,1,2", "2,2,2,3"},
       {"1,1,1,1,1,1", "1,1,1,2,2,2"},
       {"1,1,2,2,3"},
       {"1,1,1", "2,2,3"}},
      {"insert below the top floor", true, 3, {"F1", "F2", "F3", "3FL(insert)", "F4"},
       {"1,1,0,1", "2,2,1,2", "3,3,2,3", "4,4,3,5", "5,5,1,3"},
       all5,
       {"1,1,4,3,5", "2,2,5,1,3", "3,3,1,0,2"},
       {"1,1,1", "2,2,2", "3,3,5"}},
      {"insert in the middle", true, 1, {"F1", "1FL(insert)", "F2", "F3", "F4"},
       {"1,1,0,1", "2,2,1,3", "3,3,3,4", "4,4,4,5", "5,5,1,4"},
       all5,
       {"1,1,4,4,5", "2,2,5,1,4", "3,3,1,0,3"},
       {"1,1,1", "2,2,3", "3,3,5"}},
      {"insert at the bottom", true, 0, {"0FL(insert)", "F1", "F2", "F3", "F4"},
       {"1,1,0,2", "2,2,2,3", "3,3,3,4", "4,4,4,5", "5,5,2,4"},
       all5,
       {"1,1,4,4,5", "2,2,5,2,4", "3,3,1,0,3"},
       {"1,1,2", "2,2,3", "3,3,5"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = OpenSolverInput(dir.file(std::string("in/") + (c.insert ? "i" : "d") + std::to_string(c.index)), "bldg",
                               mav);
    ASSERT_TRUE(doc);
    CVK08Data* model = doc->GetModel();
    ASSERT_EQ(GetVK08KaiDataNum(model), 4);
    ASSERT_EQ(GetVK08ModeDataNum(model), 3 * 4 + 5);
    // A write stamps the model's header: the body as a save after this one writes it.
    ModelBody(*doc, dir.file("body.bin"));
    const std::string original = Unstamped(ModelBody(*doc, dir.file("body.bin")));
    CVK08Data* work = CreateVK08Data(0);
    CopyVK08Data(model, work);
    if (c.insert)
      ASSERT_NE(InsertVK08Storey(work, c.index), nullptr);
    else
      ASSERT_EQ(DeleteVK08Storey(work, c.index), 1);
    doc->UpdateModel(nullptr, work, UPDATE_FLOR2, -1, -1, -1, UPDATE_FLAGS_STRUCTURE);
    DeleteVK08Data(work);

    const int n = static_cast<int>(c.floors.size());
    std::vector<std::string> floors;
    for (int i = 0; i < GetVK08FlorDataNum(model); ++i) floors.push_back(Str(GetCData2ExtData(GetVK08FlorData(model), i), 0));
    EXPECT_EQ(floors, c.floors);
    EXPECT_EQ(GetVK08KaiDataNum(model), n) << "a story per floor";
    EXPECT_EQ(GetVK08ModeDataNum(model), 3 * n + 5);
    CData2* frame = GetCData2ExtData(GetVK08FramData(model, 1), 0);
    EXPECT_EQ(GetCData2LongData(frame, 3), static_cast<int>(c.elements.size()));
    EXPECT_EQ(GetVK08FramElementNum(model, 1, 0), static_cast<int>(c.elements.size()));
    const std::string path = dir.file("written.mav");
    plat::RemoveFile(path);
    ASSERT_EQ(WriteVK08MavFile(model, path.c_str(), 1), 1);
    const std::string written = ReadBytes(path);
    EXPECT_EQ(Columns(written, "*Flor", 1), std::vector<std::string>{std::to_string(n)});
    EXPECT_EQ(Columns(written, "*FlorElem", 1), std::vector<std::string>{std::to_string(c.groups.size())});
    EXPECT_EQ(Columns(written, "*FlElData", 4), c.groups);
    EXPECT_EQ(Columns(written, "*FrElData", 6), c.elements);
    EXPECT_EQ(Columns(written, "*MuSSData", 5), c.springs);
    EXPECT_EQ(Columns(written, "*PanlData", 3), c.panels);

    const std::string edited = Unstamped(ModelBody(*doc, dir.file("body.bin")));
    doc->Undo(nullptr);
    EXPECT_EQ(FirstDifference(Unstamped(ModelBody(*doc, dir.file("body.bin"))), original), std::string::npos)
        << "one undo brings every table back";
    doc->Redo(nullptr);
    EXPECT_EQ(FirstDifference(Unstamped(ModelBody(*doc, dir.file("body.bin"))), edited), std::string::npos);
  }
}

TEST(DocumentNames, FolderNameAndTitlePath) {
  struct Case {
    std::string path;
    std::string folder;
    std::string name;
  } cases[] = {
      {"/d/bldg.vkpd", "/d", "bldg"},
      {"/d/a.b.vkpd", "/d", "a.b"},
      {"/d.x/noext", "/d.x", ""},
      {"", "", ""},
      // 0x95 0x5C: a character whose second byte is a backslash is no separator.
      {"/d/\x95\x5Cx.vkpd", "/d", "\x95\x5Cx"},
  };
  for (const Case& c : cases) {
    CVelkora08Doc doc(nullptr, nullptr);
    doc.SetPathName(c.path, false);
    EXPECT_EQ(doc.GetDataFolder(), c.folder) << c.path;
    EXPECT_EQ(doc.GetDataName(), c.name) << c.path;
  }
  CVelkora08Doc doc(nullptr, nullptr);
  std::string fifty = "/data/" + std::string(39, 'a') + ".vkpd";
  ASSERT_EQ(fifty.size(), 50u);
  doc.SetPathName(fifty, false);
  EXPECT_EQ(doc.GetTitlePathText(), fifty);
  doc.SetPathName("C:\\Data\\aaa\\bbb\\ccc\\" + std::string(26, 'n') + ".vkpd", false);
  EXPECT_EQ(doc.GetTitlePathText(), "C:\\Data....\\bbb\\ccc\\" + std::string(26, 'n') + ".vkpd");
  doc.SetPathName("/home/user/aaa/bbb/ccc/" + std::string(24, 'n') + ".vkpd", false);
  EXPECT_EQ(doc.GetTitlePathText(), "/home..../bbb/ccc/" + std::string(24, 'n') + ".vkpd");
}

TEST_F(DocTest, RestoringForceRecordsAgainstTheDocument) {
  auto doc = NewDoc();
  CVK08Data* model = doc->GetModel();
  SetVK08RestDataItemNum(model, 2);
  CData2* own = GetCData2ExtData(GetVK08RestData(model), 0);
  SetCData2(own, 4, 6, 4);
  SetCData2LongData(own, 2, 7);
  SetCData2DoubleData(own, 1, 9.5);

  CVK08Data* copy = CreateVK08Data(-1);
  CopyVK08Data(model, copy);
  CData2* edited = GetCData2ExtData(GetVK08RestData(copy), 0);
  EXPECT_EQ(doc->MarkRestDataChanged(0, copy), 0) << "same type";
  EXPECT_EQ(doc->MarkRestDataChanged(5, copy), 1) << "no such record";
  SetCData2LongData(edited, 2, 8);
  EXPECT_EQ(doc->MarkRestDataChanged(0, copy), 1);
  EXPECT_EQ(GetCData2LongData(edited, 3), 1);

  // Type 7 has an initial-value record: sizes and the values from 10 on come from it.
  CData2* filled = doc->GetRestDataWithDefaults(model, 0);
  ASSERT_EQ(filled, own);
  EXPECT_EQ(GetCData2ArraySize(own, CDATA2_ARRAY_LONG), 12);
  EXPECT_EQ(GetCData2LongData(own, 11), 71);
  EXPECT_EQ(GetCData2LongData(own, 2), 0) << "a resized array starts afresh";
  EXPECT_EQ(GetCData2DoubleData(own, 10), 1.5);
  EXPECT_EQ(Str(own, 10), "既定");
  EXPECT_EQ(doc->GetRestDataWithDefaults(model, 9), nullptr);
  // A record whose type has no initial values comes back as it was.
  CData2* plain = GetCData2ExtData(GetVK08RestData(model), 1);
  SetCData2LongData(plain, 2, 99);
  const int longs = GetCData2ArraySize(plain, CDATA2_ARRAY_LONG);
  EXPECT_EQ(doc->GetRestDataWithDefaults(model, 1), plain);
  EXPECT_EQ(GetCData2ArraySize(plain, CDATA2_ARRAY_LONG), longs);
  DeleteVK08Data(copy);
}

}  // namespace
}  // namespace doctest
