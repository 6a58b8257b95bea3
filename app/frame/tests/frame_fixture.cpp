/*
 * Builds a throwaway install in a scratch folder, starts the application from it and drives its
 * main frame for the tests. The constructor lays out folders, settings and menu files, and swaps
 * in an in-memory profile; Start creates the application, and the destructor takes it down before
 * the old profile returns. Commands pass through an enable query sent to the frame and then reach
 * it as menu events. The helpers that look up controls and the grid need an active editor window.
 * The remaining functions answer a dialog, describe byte differences and put recording views into
 * the templates.
 */
#include "frame_fixture.h"

#include <wx/aui/auibar.h>
#include <wx/app.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "ChildFrame.h"
#include "DocPaths.h"
#include "PathDialog.h"
#include "frame_input.h"
#include "SettingTables.h"
#include "SettingsArchive.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/wxtext.h"

namespace frametest {

void PackSettings(const std::string& archive, const std::string& xml) {
  const std::string source = VELKORA_SETTINGS_DIR;
  std::vector<ZipEntry> entries;
  for (const char* name : {"setting.xml", "setting/BaseData.xml", "setting/DeviceList.xml", "setting/DeviceInit.xml"}) {
    ZipEntry entry{name, testsupport::ReadBytes(source + "/" + name)};
    // An empty `xml` means the installed setting.xml is kept, so an empty one cannot be packed
    // this way.
    if (entry.name == "setting.xml" && !xml.empty()) entry.data = xml;
    entries.push_back(entry);
  }
  // A failed assertion returns from this function only: the fixture's constructor carries on, with
  // the failure recorded.
  ASSERT_TRUE(WriteZipArchive(archive, entries, VELKORA_SETTINGS_PASSWORD));
}

// `profile` is declared before `oldProfile`, so it is already built when its address is handed
// over here.
FrameTest::FrameTest() : oldProfile(plat::SetProfileStore(&profile)) {
  for (const char* sub : {"install/Solv", "install/Manual", "tmp", "lock", "user"})
    plat::CreateDirectories(dir.file(sub));
  plat::CopyFile(VELKORA_MANUAL, dir.file("install/Manual/Velkora.htm"), true);
  PackSettings(dir.file("install/setting.dat"));
  // The files the install holds beside the settings: the tree-menu files and the grid definitions.
  for (const char* menu : {"TreeMenuCalc.xml", "TreeMenuWave.xml", "TreeMenuOut.xml"})
    plat::CopyFile(std::string(BRANCOR_MENU_DIR) + "/" + menu, dir.file(std::string("install/") + menu), true);
  plat::CreateDirectories(dir.file("install/Grid"));
  // The length test keeps the subtraction from wrapping on short names; "a.xml" is compared from
  // offset 1, while a bare ".xml" is passed over.
  for (const std::string& name : plat::ListDirectory(VELKORA_GRID_DIR))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
      plat::CopyFile(std::string(VELKORA_GRID_DIR) + "/" + name, dir.file("install/Grid/" + name), true);
  // The tests drive the event loop themselves; a frame that goes must not end it.
  wxTheApp->SetExitOnFrameDelete(false);
}

// The frame goes first and the event loop runs briefly while the application still exists. The
// profile is restored last, because `profile` itself dies with the members after this body.
FrameTest::~FrameTest() {
  if (app) {
    delete Frame();
    guitest::Settle(30);
    app->ExitInstance();
    app.reset();
  }
  plat::SetProfileStore(oldProfile);
}

StartupOptions FrameTest::Options() const {
  StartupOptions options;
  options.programPath = dir.file("install/Velkora");
  options.tempRoot = dir.file("tmp");
  options.lockFolder = dir.file("lock");
  options.userFolder = dir.file("user");
  options.dataFolder = dir.file("data");
  options.splashMilliseconds = 0;
  return options;
}

// `app` stays set even when InitInstance refuses, so the destructor still runs ExitInstance on it.
bool FrameTest::Start(const StartupOptions& options) {
  app = std::make_unique<CVelkora08App>(options);
  const bool started = app->InitInstance();
  if (started) guitest::Settle(50);
  return started;
}

std::vector<CChildFrame*> FrameTest::Children() const {
  std::vector<CChildFrame*> children;
  for (CEditorWindow* window : Frame()->Editors()) children.push_back(ChildOf(window));
  return children;
}

void FrameTest::CloseEditors() const {
  Idle();
  // Children() returns a list of its own, so closing a window does not disturb this loop.
  for (CChildFrame* editor : Children()) editor->Close();
  Idle();
}

void FrameTest::Idle() {
  guitest::Settle(30);
  // The loop of the test does not always reach idle time on its own.
  wxTheApp->ProcessIdle();
}

void FrameTest::Command(int id) {
  // The engineer cannot choose a greyed entry: neither can a test.
  if (!Enabled(id)) {
    ADD_FAILURE() << "command " << id << " is greyed out";
    return;
  }
  SendCommand(id);
}

// ProcessWindowEvent runs the handlers before it returns, so a test can look at the result
// straight away.
void FrameTest::SendCommand(int id) {
  wxCommandEvent event(wxEVT_MENU, WxId(id));
  event.SetEventObject(Frame());
  Frame()->ProcessWindowEvent(event);
}

void FrameTest::OpenExampleCopy() {
  const std::string copy = dir.file("shear3");
  plat::CreateDirectories(copy);
  for (const char* name : {"shear3.vkpd", "ELCENTRO.vkwv"})
    plat::CopyFile(plat::JoinPath(docpath::Folder(EXAMPLE_PROJECT), name), plat::JoinPath(copy, name), false);
  // The choice is set before the command, which asks for the file while it runs.
  ui.open_choices = {copy + "/shear3.vkpd"};
  Command(ID_FILE_OPEN);
}

namespace {

// The returned event carries what the frame's handlers set on it; untouched, it reports neither an
// enable nor a tick state.
wxUpdateUIEvent Update(CMainFrame* frame, int id) {
  wxUpdateUIEvent event(WxId(id));
  event.SetEventObject(frame->GetMenuBar()->GetMenu(0));
  frame->ProcessWindowEvent(event);
  return event;
}

}  // namespace

void FrameTest::Choose(int id) {
  Idle();
  // The assertion leaves Choose at once, so a greyed command is reported here and never reaches
  // Command.
  ASSERT_TRUE(Enabled(id)) << id;
  Command(id);
  Idle();
}

wxWindow* FrameTest::Control(int id) const { return Frame()->GetActiveEditor()->Window()->FindWindow(id); }

wxTextCtrl* FrameTest::Edit(int id) const { return dynamic_cast<wxTextCtrl*>(Control(id)); }

wxGrid* FrameTest::Grid() const { return FindChild<wxGrid>(Frame()->GetActiveEditor()->Window()); }

// A command whose state no handler sets counts as enabled; only an explicit disable greys it.
bool FrameTest::Enabled(int id) {
  wxUpdateUIEvent event = Update(Frame(), id);
  return !event.GetSetEnabled() || event.GetEnabled();
}

// Here an unset state counts as unticked, the reverse of Enabled.
bool FrameTest::Checked(int id) {
  wxUpdateUIEvent event = Update(Frame(), id);
  return event.GetSetChecked() && event.GetChecked();
}

std::vector<std::string> FrameTest::MenuTitles() const {
  std::vector<std::string> titles;
  wxMenuBar* bar = Frame()->GetMenuBar();
  // The labels keep their "&" marks.
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) titles.push_back(plat::ui::FromWx(bar->GetMenuLabel(i)));
  return titles;
}

std::string FirstByteDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  // When one string is a prefix of the other, they part at the shorter one's end: "abc" and "abcd"
  // differ at 3.
  if (at == a.size() && at == b.size()) return "equal";
  auto around = [&](const std::string& s) {
    std::string shown;
    // Shows up to 16 bytes before the difference and 48 from it on: for `at` 20, offsets 4 to 67.
    // The condition keeps the unsigned start from wrapping below zero.
    for (size_t i = at > 16 ? at - 16 : 0; i < std::min(s.size(), at + 48); ++i)
      shown += (s[i] >= 0x20 && s[i] < 0x7F) ? s[i] : '.';
    return shown;
  };
  return plat::Format("sizes %zu and %zu, first difference at %zu:\n  [%s]\n  [%s]", a.size(), b.size(), at,
                      around(a).c_str(), around(b).c_str());
}

void AnswerChooser(const std::string& name, const std::string& path) {
  // The strings are captured by value, as the action may run after this function has returned.
  guitest::WhenModal([name, path](wxDialog& dialog) {
    auto* nameEdit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_NAME_EDIT));
    auto* pathEdit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_PATH_EDIT));
    if (path.empty() || !nameEdit || !pathEdit) {
      guitest::Click(&dialog, wxID_CANCEL);
      return;
    }
    nameEdit->SetValue(plat::ui::ToWx(name));
    pathEdit->SetValue(plat::ui::ToWx(path));
    guitest::Click(&dialog, wxID_OK);
  });
}

RecordingView::RecordingView(wxWindow* parent, CVelkora08Doc* doc_)
    : wxWindow(parent, wxID_ANY), frame(dynamic_cast<CViewFrame*>(parent)), doc(doc_) {}

void RecordingView::OnInitialUpdate() {
  // `frame` comes from a cast of the parent, so the view must be created directly inside a
  // CViewFrame.
  ++initialUpdates;
  frame->SetViewDocument(doc);
}

RecordingView* RecordingViewOf(CEditorWindow* frame) {
  auto* view = frame ? dynamic_cast<CEditorViewOf<RecordingView>*>(frame->GetActiveView()) : nullptr;
  return view ? view->view() : nullptr;
}

void UseRecordingViews(CVelkora08App& app) {
  for (size_t i = 0; i < app.Templates().size(); ++i) {
    // Works on a copy of the template, so everything but `makeView` goes back into the same slot
    // unchanged.
    CDocTemplate tmpl = app.Templates()[i];
    tmpl.makeView = ViewOf<RecordingView>();
    app.SetTemplate(static_cast<int>(i), tmpl);
  }
}

}  // namespace frametest
