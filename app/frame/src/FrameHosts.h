// The seams between the application object, the main frame and the editor windows: what each
// asks of the other, and nothing more. The concrete classes (CVelkora08App, CMainFrame,
// CChildFrame and its kinds) implement these; only the application's start-up, which puts them
// together, and the editor templates, which make the windows, name the concrete classes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DocHost.h"

class CEditorView;
class CEditorWindow;
class CVelkora08Doc;
class wxEvent;
class wxFrame;
class wxWindow;
struct CDocTemplate;

namespace plat {
class RecentFileList;
}

// The application title: the main window's title and the name of the single-instance guard.
constexpr const char* kApplicationTitle = "QT47／Velkora2013";
// The engineer's guide: its folder under the install folder and its page.
constexpr const char* kManualFolder = "Manual";
constexpr const char* kManualPage = "Velkora.htm";

class CMainWindow;

// What the main frame asks of the application, beyond the document's services.
class CMainFrameHost : public CAppServices {
 public:
  // The templates of the editor windows, in INVIEW1NO order.
  virtual const std::vector<CDocTemplate>& Templates() const = 0;
  // A new document, which becomes the current one.
  virtual CVelkora08Doc* CreateDocument() = 0;
  // Deletes the documents closed since the last call (the frame's idle time).
  virtual void DeleteRetiredDocuments() = 0;

  virtual const plat::RecentFileList& RecentFiles() const = 0;
  // The path of a recent-file entry (command identifiers 57616 and up); throws
  // std::invalid_argument outside the list.
  virtual std::string GetRecentFileName(int id) const = 0;
  // Removes the entry that holds `path`, if any.
  virtual void RemoveRecentPath(const std::string& path) = 0;

  // Re-reads the settings tables.
  virtual void ReloadSettings() = 0;
  // The version dialog.
  virtual void ShowAbout() = 0;
  // The main frame is being destroyed: the application lets go of it.
  virtual void MainWindowGone(CMainWindow* frame) = 0;
};

// What the application asks of the main frame, beyond the document's window services.
class CMainWindow : public CFrameServices {
 public:
  // The frame's window: the parent of the application's dialogs.
  virtual wxFrame* Window() = 0;
  // The recent-file entries changed.
  virtual void RefreshRecentFiles() = 0;
  virtual void ShowNoDataMenu() = 0;
};

// What an editor window asks of the main frame whose tab it is.
class CEditorHost {
 public:
  virtual ~CEditorHost() = default;

  // The parent of the editor windows (the tabs).
  virtual wxWindow* EditorParent() const = 0;
  // While the frame goes, its editor windows are deleted without telling it.
  virtual bool IsTearingDown() const = 0;
  // A window gets a new title, becomes the active one, or leaves the tabs (and its slot).
  virtual void SetEditorTitle(CEditorWindow* frame, const std::string& title) = 0;
  virtual void SetActiveChild(CEditorWindow* frame) = 0;
  virtual void DetachEditor(CEditorWindow* frame, int slot) = 0;
  // The grid editor the building-structure tree gives the focus back to (null: none).
  virtual void SetActiveGridFrame(CEditorWindow* frame) = 0;
  // Whether the frame switches its menu bars (not once it closes), and the data menu.
  virtual bool IsMenuSwitching() const = 0;
  virtual void ShowDataMenu() = 0;
};

// What the main frame asks of an editor window: its view key, its view, its activation and
// the commands routed through it.
class CEditorWindow {
 public:
  virtual ~CEditorWindow() = default;

  virtual wxWindow* Window() = 0;

  // ---- the view key ----
  virtual void SetInView1No(int value) = 0;
  virtual void SetInView2No(int value) = 0;
  virtual void SetMenuIndex(int value) = 0;
  virtual int GetInView1No() = 0;
  virtual int GetInView2No() = 0;
  virtual int GetMenuIndex() = 0;
  // Called each time the window is shown for a key, after its strings are set.
  virtual void ChangeKey(int key) = 0;
  virtual int GetKey() const = 0;
  virtual void SetKey(int key) = 0;
  virtual void SetStrKey1(const std::string& text) = 0;
  virtual std::string GetStrKey1() const = 0;
  virtual void SetStrUserKey1(const std::string& text) = 0;
  virtual std::string GetStrUserKey1() = 0;
  virtual void SetStrPos(const std::string& text) = 0;
  virtual std::string GetStrPos() const = 0;

  // ---- the view ----
  virtual void SetView(std::unique_ptr<CEditorView> view) = 0;
  virtual CEditorView* GetActiveView() const = 0;
  // Lets every waiting event run.
  virtual int PumpMessages() = 0;
  // Before another editor window is shown: the view submits an edit it still holds.
  virtual void CommitPendingEdit() = 0;

  // ---- the window ----
  virtual std::string GetWindowText() const = 0;
  // Makes this the active editor window.
  virtual void Activate() = 0;
  // Activation by the main frame's tabs.
  virtual void OnActivateFrame(bool active) = 0;
  // A command or update on its way to the main frame: true when the view or the window took it.
  virtual bool RouteCommand(wxEvent& event) = 0;
  // Closes without the close notice: the data set closes and takes every window with it.
  virtual void CloseForDocument() = 0;
};
