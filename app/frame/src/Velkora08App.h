// The desktop program's application object: the start-up (folders, the single-instance
// guard, the settings, the main frame), the folders and settings while the program runs, the
// one document, the recent files, and the services the document, the frame and the views ask
// of the application (CAppServices, CMainFrameHost). Its start-up is where the concrete main
// frame is made; everywhere else the application and the frame know each other through
// FrameHosts.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DocHost.h"
#include "EditorTemplates.h"
#include "FrameHosts.h"
#include "NavigationWnd.h"
#include "SettingTables.h"
#include "platform/instance.h"
#include "platform/profile.h"

class CVelkora08Doc;
class wxMenu;
class wxWindow;

// The profile key of the program's settings.
constexpr const char* kProfileKey = "Brackmoor（株）";

struct StartupOptions {
  // The program file (CP932): its folder is the install folder.
  std::string programPath;
  // Where the temporary folder TQ08 is made; "" the user's private temp folder.
  std::string tempRoot;
  // Where the single-instance lock lives; "" the user's runtime folder.
  std::string lockFolder;
  // Where the user's run-time files live (the unpacked settings, setting.log, the solver folder
  // with the control files and the run's wave records); "" the user's cache folder.
  std::string userFolder;
  // Where the user's lasting files live (the common waves, unless the profile names their
  // folder); "" the user's data folder.
  std::string dataFolder;
  // How long the splash shows; 0 none.
  int splashMilliseconds = 2000;
  // The navigation trees; empty: the program's own.
  NavigationTreeFactories trees{};
  bool treesGiven = false;
};

class CVelkora08App : public CMainFrameHost {
 public:
  explicit CVelkora08App(StartupOptions options);
  ~CVelkora08App() override;
  CVelkora08App(const CVelkora08App&) = delete;
  CVelkora08App& operator=(const CVelkora08App&) = delete;

  // The application object of the running program (the first one made), null before.
  static CVelkora08App* Instance();

  // The start-up: true when the program may run. When it gives false nothing is left shown.
  bool InitInstance();
  // Frees the settings and releases the single-instance guard.
  int ExitInstance();

  // ---- CAppServices ----
  std::string GetSettingString(int table, int item) override;
  std::string GetInstallFolder() override { return installFolder_; }
  std::string GetUndoFolder() override { return undoFolder_; }
  std::string GetScratchFolder() override { return scratchFolder_; }
  std::string GetWaveFolder() override;
  std::string GetDefaultWaveFolder() override;
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback) override;
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override;
  void WriteProfileStrings(const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& entries) override;
  void AddToRecentFileList(const std::string& path) override;
  void SetCurrentDocument(CVelkora08Doc* doc) override;
  void ShowNoDataMenu() override;
  int ChooseDataFolder(const DataFolderRequest& request, std::string& folder, std::string& dataName) override;

  // ---- folders ----
  // The install folder is only read: everything the program writes at run time goes to the
  // user's folders.
  std::string GetTempFolder() override { return tempFolder_; }
  std::string GetSolverProgramFolder() override { return solverProgramFolder_; }
  std::string GetSolverFolder() override { return solverFolder_; }
  std::string GetSettingsFolder() override { return userFolder_; }
  std::string GetRunTimeFolder() override { return userFolder_; }
  std::string GetInstallWorkFolder() const { return installWorkFolder_; }
  std::string GetSolverWorkFolder() const { return solverWorkFolder_; }
  std::string GetProgramPath() const { return options_.programPath; }
  // Removes a folder with everything in it: false at the first entry that cannot go.
  static bool EmptyFolder(const std::string& path);

  // ---- the document ----
  CVelkora08Doc* GetCurrentDocument() override { return current_; }
  CVelkora08Doc* CreateDocument() override;

  // ---- settings ----
  // Re-reads setting.xml (not the archive) and writes setting.log again.
  void ReloadSettings() override;
  const CSettingTables& Settings() const { return *settings_; }

  // ---- editor windows ----
  const std::vector<CDocTemplate>& Templates() const override { return templates_; }
  // Replaces a template (tests put views of their own in).
  void SetTemplate(int index, CDocTemplate tmpl);
  void OpenView(int inView1No, int inView2No, int menuIndex, int key, const std::string& strKey1,
                const std::string& strUserKey1, const std::string& strPos, int newWindow);
  // The main window the start-up made, null before and once it has gone.
  CMainWindow* GetMainFrame() const { return frame_; }
  void MainWindowGone(CMainWindow* frame) override;

  // ---- recent files (command identifiers 57616 and up) ----
  // The path of the entry; throws std::invalid_argument outside the list.
  std::string GetRecentFileName(int id) const override;
  void RemoveRecentFile(int id);
  const plat::RecentFileList& RecentFiles() const override { return recent_; }
  void RemoveRecentPath(const std::string& path) override;

  // ---- small services of the views ----
  // Copy (0), cut (1) or paste (2) into a text control; any other window or operation: nothing,
  // giving 0.
  static long ForwardEditCommand(wxWindow* window, int operation);
  // Before a context menu opens: every item asks `target` whether it is enabled; an item
  // nobody answers for is disabled (below the toolkit's own command range).
  static void UpdateMenuItemStates(wxMenu* menu, wxWindow* target);

  // The version dialog.
  void ShowAbout() override;

  // Deletes the documents closed since the last call. Called when the windows of a closed
  // data set have gone (the frame's idle time, the exit), never from inside a document.
  void DeleteRetiredDocuments() override;

 private:
  bool PrepareFolders();
  bool PrepareUserFolders();
  bool TakeInstanceGuard();
  bool UnpackAndReadSettings();
  void DropMainFrame();

  StartupOptions options_;
  std::string installFolder_;
  std::string tempFolder_, undoFolder_, scratchFolder_;
  std::string userFolder_;
  std::string solverProgramFolder_, solverFolder_, installWorkFolder_, solverWorkFolder_;
  std::unique_ptr<CSettingTables> settings_;
  plat::SingleInstance guard_;
  std::string lockFolder_;
  std::vector<CDocTemplate> templates_;
  CMainWindow* frame_ = nullptr;
  plat::RecentFileList recent_{4};
  // The documents the application owns: the current one, and closed ones until it is safe to
  // delete them (a closing document may still be inside its own call).
  std::vector<std::unique_ptr<CVelkora08Doc>> documents_;
  std::vector<std::unique_ptr<CVelkora08Doc>> retired_;
  CVelkora08Doc* current_ = nullptr;
};
