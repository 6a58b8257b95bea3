// What the document needs of the application object and of the main frame. The program
// implements both; tests put spies in their place, so the document runs without any window.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DocPaths.h"
#include "platform/path.h"

class CModelObserver;
class CVelkora08Doc;

// Section and keys of the profile values the document reads and writes.
constexpr const char* kProfileSectionEnv = "環境";
constexpr const char* kProfileKeyDataFolder = "データフォルダ";

// What the data-folder chooser is opened with, and what it gives back.
struct DataFolderRequest {
  std::string caption;    // "名前を付けて保存"
  std::string nameLabel;  // "データ名(&D)"
  std::string pathLabel;  // "保存する場所(&P)"
  std::string initialFolder;
  std::string okText;      // "OK"
  std::string cancelText;  // "キャンセル"
};

class CAppServices {
 public:
  virtual ~CAppServices() = default;

  // Item `item` of settings table `table` (a file name relative to the install folder), "" when absent.
  virtual std::string GetSettingString(int table, int item) = 0;
  // The file that item `item` of settings table `table` names: among the unpacked settings, else
  // in the install folder (the install folder itself when the item is absent); "" after a
  // message when the item is not a relative name inside the folder.
  std::string GetSettingFilePath(int table, int item);
  virtual std::string GetInstallFolder() = 0;
  // Where the undo and redo snapshots live.
  virtual std::string GetUndoFolder() = 0;
  // The scratch folder: the data folder of new data that has not been saved yet.
  virtual std::string GetScratchFolder() = 0;
  // The common wave folder and the folder of the standard waves.
  virtual std::string GetWaveFolder() = 0;
  virtual std::string GetDefaultWaveFolder() = 0;
  // The solver programs and their installed data, read only.
  virtual std::string GetSolverProgramFolder() { return plat::JoinPath(GetInstallFolder(), "Solv"); }
  // The solver folder, where the solver programs run and find the control files of a run (the
  // user's own); the wave record files of a run go into its folder "tmp".
  virtual std::string GetSolverFolder() { return GetSolverProgramFolder(); }
  virtual std::string GetSolverWaveFolder() { return plat::JoinPath(GetSolverFolder(), "tmp"); }
  // The program's temporary folder, which holds the undo folder.
  virtual std::string GetTempFolder() { return docpath::Folder(GetUndoFolder()); }
  // Where the installed settings archive was unpacked: a settings item is looked for there
  // first, then in the install folder.
  virtual std::string GetSettingsFolder() { return GetInstallFolder(); }
  // The folder of the user's run-time files (the unpacked settings, logs).
  virtual std::string GetRunTimeFolder() { return GetTempFolder(); }

  virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& fallback) = 0;
  virtual void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) = 0;
  // Entries of a section that are read back together, written in one step.
  virtual void WriteProfileStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [key, value] : entries) WriteProfileString(section, key, value);
  }
  virtual void AddToRecentFileList(const std::string& path) = 0;

  // The application's current document (set on New and Open).
  virtual void SetCurrentDocument(CVelkora08Doc* doc) = 0;
  // Null while no data set is open.
  virtual CVelkora08Doc* GetCurrentDocument() = 0;
  // Puts the no-data menu in place and clears the current document.
  virtual void ShowNoDataMenu() = 0;

  // The data-folder chooser: 1 with the chosen folder and data name filled in, otherwise the
  // chooser's own result (-1 when cancelled).
  virtual int ChooseDataFolder(const DataFolderRequest& request, std::string& folder, std::string& dataName) = 0;
};

// What an editor window shows: the view class (template index), the grid definition number,
// the tree item's key values and the record positions its edits address.
struct ViewKey {
  int inView1No = 0;
  int inView2No = 0;
  int menuIndex = 0;
  int key = 0;
  std::string strKey1;
  std::string strUserKey1;
  std::string strPos;
  int newWindow = 1;  // 1: open a window when none is open in the slot
};

class CFrameServices {
 public:
  virtual ~CFrameServices() = default;

  virtual void SetCaptionText(const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // The status pane that tells in which mode the data set runs.
  virtual void SetModeIndicator(const std::string& text) = 0;
  // The modeless wait box: showing it again only changes the text.
  virtual void ShowWaitDialog(const std::string& text) = 0;
  virtual void HideWaitDialog() = 0;
  virtual bool HasWaitDialog() = 0;
  // Dispatches the GUI thread's waiting messages.
  virtual void PumpMessages() = 0;

  // The navigation pane, told after the views; null while there is none.
  virtual CModelObserver* GetNavigationPane() = 0;
  virtual void ClearActiveGridFrame() = 0;
  // Makes the grid editor window activated last the active window, with the keyboard focus;
  // nothing when there is none.
  virtual void FocusActiveGridFrame() = 0;
  // Opens, activates or re-targets the editor window of the key.
  virtual void OpenEditorWindow(const ViewKey& key) = 0;
  // Closes every editor window of the document (the data set closes).
  virtual void CloseEditorWindows(CVelkora08Doc* doc) = 0;
  // Re-reads the isolation-design data of the open data set (its solver input changed on disk).
  virtual void ReloadIsolationData() = 0;
};
