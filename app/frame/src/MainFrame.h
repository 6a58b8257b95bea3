// The program's main window: the frame whose tabs are the editor windows (CEditorWindow), with the menu bar
// (the data menu while a data set is open, the no-data menu otherwise), the standard and grid
// option toolbars, the status bar, the caption bar used as a message line and the docking
// navigation pane. It keeps the table of open editor windows and opens or re-targets them by
// view key, and offers the document and the views their window services (CFrameServices).
#pragma once

#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DocHost.h"
#include "FrameHosts.h"
#include "ModelObserver.h"
#include "NavigationWnd.h"
#include "SmallDialogs.h"
#include "ViewKeyItems.h"

class CCaptionBar;
struct CDocTemplate;
class CVelkora08Doc;
class wxAuiToolBar;
class wxMenuBar;
class wxMenu;

// Profile places of the frame's settings.
constexpr const char* kProfileSectionWorkspace = "Workspace";
constexpr const char* kProfileKeyApplicationLook = "ApplicationLook";
// The grid direction is kept with the program options (kProfileSectionTool, SmallDialogs.h).

// A command of the frame's menus and bars: what it does, when it is on and when it is ticked.
// The command handler and the enable pass both read it, so a greyed entry never runs.
struct FrameCommand {
  std::function<void()> run{};      // empty: the command is not there and stays greyed
  std::function<bool()> enabled{};  // empty: on
  std::function<bool()> checked{};  // empty: never ticked
  // Why the command is off, told beside its menu entry while it is greyed; "" or empty: the
  // rule above speaks for itself.
  std::function<std::string()> offReason{};
};

// Dialogs and notices of other parts of the program that the frame's commands reach. An entry
// that is not filled in leaves its command disabled.
struct FrameExtensions {
  // An outside program ended (0 the older analysis program, 1 the modeller).
  std::function<void(int kind)> programEnded;
  // The data set's solver input changed on disk: re-read its isolation-design data.
  std::function<void()> reloadIsolationData;
  // Dialogs of the frame's own commands; true on OK.
  std::function<bool(wxWindow* parent)> optionsDialog;
  std::function<void(wxWindow* parent)> modeViewDialog;
  // The displacement degrees of freedom: the isolation-design mode and the eight switches.
  std::function<bool(wxWindow* parent, int mode, std::array<int, 8>& dof)> displacementDofDialog;
  // The solver input to merge: the file and the merge switch.
  std::function<bool(wxWindow* parent, std::string& file, int& merge)> mavMergeDialog;
  // Whether an import takes over the upper structure's stiffness data: -1 cancelled, 0 no, 1 yes.
  std::function<int(wxWindow* parent)> readStiffnessDialog;
};

class CMainFrame : public wxFrame, public CMainWindow, public CEditorHost, public CUpdateSender {
 public:
  explicit CMainFrame(CMainFrameHost& app);
  ~CMainFrame() override;

  // Builds the bars and panes; false (after a message where one is due) when one could not be made.
  bool CreateBars(const NavigationTreeFactories& trees);

  // ---- CMainWindow ----
  wxFrame* Window() override { return this; }
  void SetCaptionText(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void ShowWaitDialog(const std::string& text) override;
  void HideWaitDialog() override;
  bool HasWaitDialog() override { return waitShown_; }
  void PumpMessages() override;
  CModelObserver* GetNavigationPane() override { return navigation_; }
  void ClearActiveGridFrame() override { activeGridFrame_ = nullptr; }
  // Opens the basic-data window of a data set just made or opened.
  void OpenBaseDataWindow();
  void OpenEditorWindow(const ViewKey& key) override;
  void CloseEditorWindows(CVelkora08Doc* doc) override;
  void ReloadIsolationData() override;

  // Status pane 1 with the pop-out look.
  void SetModeIndicator(const std::string& text) override;
  void FocusActiveGridFrame() override;
  std::string GetCaptionText() const;
  std::string GetWindowTitle() const { return shownTitle_; }
  std::string GetStatusPaneText(int pane) const;

  // ---- editor windows ----
  CEditorWindow* GetOpenWindow(int slot) const;
  // A frame that goes clears its slot (when the slot holds it) and the active grid frame.
  void ForgetEditorWindow(CEditorWindow* frame, int slot);
  CEditorWindow* GetActiveGridFrame() const { return activeGridFrame_; }
  void SetActiveGridFrame(CEditorWindow* frame) override { activeGridFrame_ = frame; }
  CEditorWindow* GetActiveEditor() const { return activeEditor_; }
  void SetActiveChild(CEditorWindow* frame) override;
  void ActivateNext(bool forward = true);
  // The tabs of the editor windows.
  wxAuiNotebook* Notebook() const { return notebook_; }
  wxWindow* EditorParent() const override { return notebook_; }
  // An editor window joins the tabs (and becomes active), gets a new title, or leaves.
  void AttachEditor(CEditorWindow* frame);
  void SetEditorTitle(CEditorWindow* frame, const std::string& title) override;
  void DetachEditor(CEditorWindow* frame, int slot) override;
  std::vector<CEditorWindow*> Editors() const;

  // ---- menus ----
  void ShowDataMenu() override;
  void ShowNoDataMenu() override;
  bool IsMenuSwitching() const override { return menuSwitching_; }
  bool IsTearingDown() const override { return tearingDown_; }
  bool IsDataMenuShown() const;
  void RefreshRecentFiles() override;

  // ---- bars ----
  CNavigationWnd* Navigation() const { return navigation_; }
  wxAuiManager& Manager() { return manager_; }
  wxAuiToolBar* StandardToolbar() const { return standardBar_; }
  wxAuiToolBar* GridOptionToolbar() const { return gridBar_; }
  CCaptionBar* CaptionBar() const { return caption_; }
  int GetApplicationLook() const { return look_; }

  FrameExtensions& Extensions() { return extensions_; }
  // Puts in the run of a command of another part (the analysis run, the outside programs, the
  // imports); a rule given replaces the frame's own rule for it.
  void SetCommand(int id, std::function<void()> run, std::function<bool()> enabled = {},
                  std::function<std::string()> offReason = {});

 private:
  // Commands and their updates go to the active editor window before the frame.
  bool TryBefore(wxEvent& event) override;
  // The tabs tell which editor is active.
  void SyncActiveEditor();
  // The commands and their update rules.
  void BuildCommandTable();
  void BindCommands();
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  bool HandleCommand(int id);
  void OnFileNew();
  void OnFileOpen();
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();
  void OnOpenRecentFile(int id);
  void OnEditUndo();
  void OnEditRedo();
  void OnToolsOptions();
  void OnGridDirection(int direction);
  void OnHelpManual();
  void OnWebPage(int item);
  void OnDisplacementDof();
  void OnMavMerge();
  void OnApplicationLook(int id);
  void OnWindowNew();
  void TogglePane(const char* name);
  void OnAbout();
  void OnClose(wxCloseEvent& event);
  void OnIdle(wxIdleEvent& event);
  // A new editor window of the template for the key, in `slot` (-1: none), its view initialised.
  CEditorWindow* CreateEditor(const CDocTemplate& tmpl, const ViewKey& key, CVelkora08Doc* doc, int slot);
  // A new current document from `path`; false after the failure was handled.
  bool LoadDocument(const std::string& path);
  CVelkora08Doc* Document() const;
  bool HasModel() const;
  bool IsEnabled(const FrameCommand& command) const;
  // The menu entries of the commands with a reason to be off: the reason beside the label
  // while the command is off.
  void ShowOffReasons();
  // Whether an entry of the recent-files range names a file of the list.
  bool HasRecentFile(int id) const;
  // Whether a toolkit id names an entry of the frame's own menus or toolbars.
  bool OwnsCommand(int wxId) const;
  // Whether it names an entry of the frame's menus that opens a submenu.
  bool IsSubmenuEntry(int wxId) const;
  void UpdateIndicators();
  // The window's caption: the program, and the open data set's name and path with a mark
  // while it holds changes not saved.
  std::string WindowTitle() const;

  CMainFrameHost& app_;
  wxAuiManager manager_;
  wxAuiNotebook* notebook_ = nullptr;
  CEditorWindow* activeEditor_ = nullptr;
  bool routing_ = false;
  wxMenuBar* noDataMenu_ = nullptr;
  wxMenuBar* dataMenu_ = nullptr;
  wxAuiToolBar* standardBar_ = nullptr;
  wxAuiToolBar* gridBar_ = nullptr;
  CCaptionBar* caption_ = nullptr;
  CNavigationWnd* navigation_ = nullptr;
  CEditorWindow* activeGridFrame_ = nullptr;
  std::array<CEditorWindow*, kWindowSlotCount> openWindows_{};
  bool menuSwitching_ = true;
  bool tearingDown_ = false;
  bool waitShown_ = false;
  int look_ = 0;
  FrameExtensions extensions_;
  std::map<int, FrameCommand> commands_;
  // Shown state of the status panes 1 to 4, kept to write only changes.
  std::array<std::string, 5> shownPanes_;
  std::string shownTitle_;
  // The editor window being set up: not activated before its view's first update.
  CEditorWindow* settingUp_ = nullptr;
};

// The concrete frame behind the application's main window (null for none): for the places that
// put the program together (its start, its UI services, the desktop benchmark) and for tests.
// Everything else speaks to the main window through FrameHosts.h.
CMainFrame* MainFrameOf(CMainWindow* window);
