// Spies in place of the application, the main frame and the editor views, and a document
// fixture over a scratch install folder with the three settings files New and Open read.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Command.h"
#include "DocHost.h"
#include "Lodric.h"
#include "ModelObserver.h"
#include "Morrant.h"
#include "Velkora08Doc.h"
#include "testsupport.h"

// Results print by name in failed assertions.
inline void PrintTo(DocResult result, std::ostream* os) {
  *os << (result == DocResult::kDone ? "kDone" : (result == DocResult::kCancelled ? "kCancelled" : "kFailed"));
}

namespace doctest {

class SpyApp : public CAppServices {
 public:
  explicit SpyApp(const std::string& root);

  std::string GetSettingString(int table, int item) override;
  std::string GetInstallFolder() override { return install; }
  std::string GetUndoFolder() override { return undo; }
  std::string GetScratchFolder() override { return scratch; }
  std::string GetWaveFolder() override { return waves; }
  std::string GetDefaultWaveFolder() override { return standardWaves; }
  std::string GetSettingsFolder() override { return settingsFolder.empty() ? install : settingsFolder; }
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback) override;
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override {
    profile[section + "/" + key] = value;
  }
  void AddToRecentFileList(const std::string& path) override { recent.push_back(path); }
  void SetCurrentDocument(CVelkora08Doc* doc) override { current = doc; }
  CVelkora08Doc* GetCurrentDocument() override { return current; }
  void ShowNoDataMenu() override {
    ++noDataMenus;
    current = nullptr;
  }
  int ChooseDataFolder(const DataFolderRequest& request, std::string& folder, std::string& dataName) override;

  std::string install, undo, scratch, waves, standardWaves;
  std::string settingsFolder;  // where the settings were unpacked; "" the install folder
  // Settings items in place of the three the fixture installs.
  std::map<std::pair<int, int>, std::string> items;
  std::map<std::string, std::string> profile;
  std::vector<std::string> recent;
  CVelkora08Doc* current = nullptr;
  int noDataMenus = 0;
  // What the folder chooser answers: 1 with these values, or the result alone.
  int chooserResult = -1;
  std::string chosenFolder, chosenName;
  std::vector<DataFolderRequest> chooserRequests;
};

class SpyFrame : public CFrameServices {
 public:
  void SetCaptionText(const std::string& text) override { log.push_back("caption:" + text); }
  void SetStatusText(const std::string& text) override { log.push_back("status:" + text); }
  void SetModeIndicator(const std::string& text) override { log.push_back("mode:" + text); }
  void OpenEditorWindow(const ViewKey& key) override { log.push_back("open:" + std::to_string(key.inView1No)); }
  void ShowWaitDialog(const std::string& text) override {
    waitShown = true;
    log.push_back("wait:" + text);
  }
  void HideWaitDialog() override {
    if (waitShown) log.push_back("hide");
    waitShown = false;
  }
  bool HasWaitDialog() override { return waitShown; }
  void PumpMessages() override {}
  CModelObserver* GetNavigationPane() override { return pane; }
  void ClearActiveGridFrame() override { log.push_back("clear-grid-frame"); }
  void FocusActiveGridFrame() override { log.push_back("focus-grid-frame"); }
  void CloseEditorWindows(CVelkora08Doc*) override { log.push_back("close-windows"); }
  void ReloadIsolationData() override { log.push_back("reload-isolation"); }

  std::vector<std::string> log;
  bool waitShown = false;
  CModelObserver* pane = nullptr;
};

struct Received {
  CUpdateSender* sender;
  int kind;
  CCommand* command;
};

// An edit as the document's entry received it.
struct Submission {
  CUpdateSender* sender;
  int kind, index1, index2, index3, flags;
};

// A document that records each edit, then makes it.
class RecordingDoc : public CVelkora08Doc {
 public:
  using CVelkora08Doc::CVelkora08Doc;
  void UpdateModel(CUpdateSender* sender, CVK08Data* copy, int kind, int index1, int index2, int index3, int flags,
                   CCommand* command = nullptr) override {
    submissions.push_back({sender, kind, index1, index2, index3, flags});
    CVelkora08Doc::UpdateModel(sender, copy, kind, index1, index2, index3, flags, command);
  }
  std::vector<Submission> submissions;
};

// A view with its own model copy, kept up to date from the broadcast as the editors do.
class SpyView : public CModelObserver {
 public:
  // Starts as a copy of `model` (header only without one).
  explicit SpyView(CVK08Data* model = nullptr) : copy(CreateVK08Data(-1)) {
    if (model) CopyVK08Data(model, copy);
  }
  ~SpyView() override { DeleteVK08Data(copy); }
  SpyView(const SpyView&) = delete;
  SpyView& operator=(const SpyView&) = delete;
  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override {
    got.push_back({sender, kind, command});
    if (command && command->GetLastSource()) command->CopyPart(command->GetLastSource(), copy, 0);
  }
  CVK08Data* copy;
  std::vector<Received> got;
};

// A scratch folder with an install folder of settings, an undo folder and a data folder.
class DocTest : public ::testing::Test {
 protected:
  DocTest();
  ~DocTest() override;

  // A document with new data.
  std::unique_ptr<CVelkora08Doc> NewDoc();
  // New data made from the solver input `text`, written as `folder`/`name`.mav (the folder is made)
  // and read as the import reads it, the data set's path beside it; null when the read fails.
  std::unique_ptr<CVelkora08Doc> OpenSolverInput(const std::string& folder, const std::string& name,
                                                 const std::string& text);
  // The data folder's project path for `name`.
  std::string DataPath(const std::string& name = "bldg") const { return dir.file("data/" + name + ".vkpd"); }
  // Snapshot files in the undo folder.
  int SnapshotFiles() const;

  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes;
  SpyApp app;
  SpyFrame frame;
};

// The settings files as Lodric's XML form: a device list whose own record carries `version`.
std::string DeviceListXml(const std::string& version, int devices);

// Model helpers. Str gives "" for no record.
std::string Str(const CData2* record, int index);
inline int Floors(CVK08Data* model) { return GetVK08FlorDataNum(model); }
// Sets direction d (1 X, 2 Y, 3 Z) of case c of group g: the wave's name, its stored source
// path and its folder kind; groups and cases are added as needed.
void SetWave(CVK08Data* model, int g, int c, int d, const std::string& name, const std::string& path, int kind);
// A wave file the wave library reads (three samples).
inline std::string WaveFileBytes() { return testsupport::ReadBytes(SUITE_TEST_DATA "/wave.vkwv"); }

// A model whose tables name floors by position, as solver input text: four floors F1 to F4 (a
// story each); groups 1 to 4 one storey each and group 5 from F1 to F3; frame X1 with one
// element in each group; spring 1 in group 4, spring 2 in group 5 and spring 3 in group 1 on
// floors of its own (the base to F2); panels on F1, F2 and F4.
inline constexpr const char kFloorsNamedByPosition[] =
    "*Disp\n1,0,0,0,0,0,0,0\n*Flor\n4\n*FlorName\n1,1,F1\n2,2,F2\n3,3,F3\n4,4,F4\n*FlorElem\n5\n"
    "*FlElData\n1,1,0,1\n2,2,1,2\n3,3,2,3\n4,4,3,4\n5,5,1,3\n"
    "*Fram\n1,0\n*FramName\n1,1,1,X1\n*FramMaEl\n1,1,1,4,5\n"
    "*FrElData\n1,1,1,1,1,1\n1,1,1,2,2,2\n1,1,1,3,3,3\n1,1,1,4,4,4\n1,1,1,5,5,5\n"
    "*MuSS\n3\n*MuSSData\n1,1,4,3,4,1\n2,2,5,1,3,1\n3,3,1,0,2,1\n*Panl\n3\n*PanlData\n1,1,1\n2,2,2\n3,3,4\n";

}  // namespace doctest
