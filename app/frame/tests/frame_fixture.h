// Fixture of the frame tests: an install folder whose setting.dat the test packs from the
// installed settings, temporary, lock and user folders of its own, a profile in memory and the UI
// recorder (message boxes, file choices, wait box, caption and status), and the application
// started from there.
#pragma once

#include <gtest/gtest.h>
#include <wx/event.h>

#include <memory>
#include <string>
#include <vector>

#include "ChildFrame.h"
#include "EditorView.h"
#include "MainFrame.h"
#include "MenuIds.h"
#include "ModelObserver.h"
#include "Velkora08App.h"
#include "ViewFrame.h"
#include "platform/profile.h"
#include "testsupport.h"
#include "uirecorder.h"

class wxGrid;
class wxMenuBar;
class wxTextCtrl;
class wxWindow;

namespace frametest {

// The settings archive of the install: the installed settings, `xml` in place of setting.xml
// when given.
void PackSettings(const std::string& archive, const std::string& xml = {});

class FrameTest : public ::testing::Test {
 protected:
  FrameTest();
  ~FrameTest() override;

  StartupOptions Options() const;
  // Starts the application; false when the start-up refused.
  bool Start(const StartupOptions& options);
  bool Start() { return Start(Options()); }

  CMainFrame* Frame() const { return app ? MainFrameOf(app->GetMainFrame()) : nullptr; }
  // The concrete window behind an editor window the frame names (null for none).
  static CChildFrame* ChildOf(CEditorWindow* window) { return dynamic_cast<CChildFrame*>(window); }
  // The concrete windows of the frame's tabs.
  std::vector<CChildFrame*> Children() const;
  // Closes every editor window, as its close box would.
  void CloseEditors() const;
  CVelkora08Doc* Doc() const { return app ? app->GetCurrentDocument() : nullptr; }
  // Lets the idle-time work run (status panes, toolbar states, closed windows), as it runs
  // after every input of the engineer.
  static void Idle();
  // Runs a command as a menu choice does; a command that the enable pass greys fails the test.
  void Command(int id);
  // A menu command, as the engineer can choose it: only when the enable pass leaves it on, with
  // the idle-time work before and after.
  void Choose(int id);
  // The control `id`, the text box `id` and the grid of the active editor window.
  wxWindow* Control(int id) const;
  wxTextCtrl* Edit(int id) const;
  wxGrid* Grid() const;
  // Sends a command past the enable pass, for the tests of the handler's own guard (a key or a
  // stale entry that fires anyway).
  void SendCommand(int id);
  // Opens through File/Open a copy of the data set that `make run` opens (the example building
  // with its wave file), made in the test's scratch folder.
  void OpenExampleCopy();
  // Asks the frame whether a command is enabled (and ticked).
  bool Enabled(int id);
  bool Checked(int id);
  // The titles of the menu bar that is shown.
  std::vector<std::string> MenuTitles() const;

  std::string install() const { return dir.file("install"); }
  // The user's run-time folder the application is started with.
  std::string user() const { return dir.file("user"); }

  testsupport::ScratchDir dir;
  plat::MemoryProfile profile;
  plat::ProfileStore* oldProfile;
  testsupport::UiRecorder ui;
  std::unique_ptr<CVelkora08App> app;
};

// Where two byte strings part, for a message: their sizes, the offset of the first byte that
// differs and the printable bytes around it in each.
std::string FirstByteDifference(const std::string& a, const std::string& b);

// Answers the data-folder chooser when it opens: the name and the path typed, then OK; or
// Cancel when `path` is empty.
void AnswerChooser(const std::string& name, const std::string& path);

// A model observer that writes what it hears into a shared log as "<name>:<kind>".
class LogObserver : public CModelObserver {
 public:
  LogObserver(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand*) override {
    log_.push_back(name_ + ":" + std::to_string(kind));
    lastSender = sender;
  }
  CUpdateSender* lastSender = nullptr;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// A view that counts what its frame asks of it.
class RecordingView : public wxWindow {
 public:
  RecordingView(wxWindow* parent, CVelkora08Doc* doc);
  void OnInitialUpdate();
  void FillGrid() { ++fills; }
  void ShowGrid() { ++shows; }
  void SetRedrawFlag(int flag) {
    redraw = flag;
    ++redraws;
  }
  void SubmitChange() { ++submits; }
  bool HasGridWindow() { return true; }
  void FocusTextField(int menuIndex) { focused.push_back(menuIndex); }
  void OnActivateView(bool active) { activations.push_back(active); }

  CViewFrame* frame;
  CVelkora08Doc* doc;
  int initialUpdates = 0, fills = 0, shows = 0, redraw = 0, redraws = 0, submits = 0;
  std::vector<int> focused;
  std::vector<bool> activations;
};

// The recording view of an editor window, null for another kind of view.
RecordingView* RecordingViewOf(CEditorWindow* frame);

// Puts recording views into every template, keeping the templates' frame classes.
void UseRecordingViews(CVelkora08App& app);

}  // namespace frametest
