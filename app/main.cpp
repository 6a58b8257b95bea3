// The desktop program Velkora. Started with the path of a project data file, it opens that data
// set once it is up. Exit status 3 tells that no display could be opened.
#include <wx/app.h>
#include <wx/init.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "DesktopUi.h"
#include "Velkora08App.h"
#include "Velkora08Doc.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/ui/desktoplocale.h"
#include "platform/ui/fileprofile.h"
#include "platform/ui/handlers.h"

namespace {

constexpr int kExitNoDisplay = 3;

// The program file: the install folder is its folder.
std::string ProgramPath(const char* argv0) {
  std::string native(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", native.data(), native.size() - 1);
  native.resize(n > 0 ? static_cast<size_t>(n) : 0);
  if (native.empty() && argv0) native = argv0;
  std::string path;
  return plat::FromNativePath(native, path) ? path : std::string();
}

class VelkoraWxApp : public wxApp {
 public:
  VelkoraWxApp(std::string programPath, std::string openPath)
      : programPath_(std::move(programPath)), openPath_(std::move(openPath)) {}

  bool OnInit() override {
    SetAppDisplayName(wxString::FromUTF8(plat::Utf8(kApplicationTitle)));
    profile_ = std::make_unique<plat::ui::FileProfile>(plat::ui::FileProfile::UserPath(kProfileKey, "Velkora"));
    plat::SetProfileStore(profile_.get());
    plat::ui::DesktopOptions options;
    options.caption = kApplicationTitle;
    // The engineer's guide answers every help request: it is the one manual installed.
    std::string folder, file;
    plat::SplitPath(programPath_, folder, file);
    options.manual_folder = plat::JoinPath(folder, kManualFolder);
    options.default_page = kManualPage;
    handlers_ = std::make_unique<plat::ui::DesktopHandlers>(options);
    plat::SetUi(&ui_);

    StartupOptions startup;
    startup.programPath = programPath_;
    app_ = std::make_unique<CVelkora08App>(startup);
    if (!app_->InitInstance()) return false;
    ui_.SetFrame(app_->GetMainFrame());
    if (!openPath_.empty()) CallAfter([this] { OpenGiven(); });
    return true;
  }

  // The last net under every window's handlers (the main frame's commands have their own): a
  // failure is told and the program goes on.
  bool OnExceptionInMainLoop() override {
    try {
      throw;
    } catch (const std::exception& e) {
      plat::ReportError(e);
      return true;
    } catch (...) {
      return wxApp::OnExceptionInMainLoop();
    }
  }

  int OnExit() override {
    if (app_) app_->ExitInstance();
    ui_.SetFrame(nullptr);
    app_.reset();
    plat::SetUi(nullptr);
    handlers_.reset();
    plat::SetProfileStore(nullptr);
    profile_.reset();
    return wxApp::OnExit();
  }

 private:
  // The data set named on the command line, opened as the Open command opens one.
  void OpenGiven() {
    CMainWindow* frame = app_->GetMainFrame();
    if (!frame) return;
    CVelkora08Doc* doc = app_->CreateDocument();
    if (!Done(doc->LoadDataFile(openPath_))) {
      (void)doc->CloseData();
      plat::MessageBox(nullptr, "読み込みに失敗しました\n" + openPath_, "", plat::kMbOk);
      return;
    }
    frame->OpenEditorWindow({0, 0, 0, 0, "", "", "", 1});
  }

  std::string programPath_, openPath_;
  std::unique_ptr<plat::ui::FileProfile> profile_;
  std::unique_ptr<plat::ui::DesktopHandlers> handlers_;
  CDesktopUi ui_;
  std::unique_ptr<CVelkora08App> app_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string openPath;
  if (argc > 1 && !plat::FromNativePath(argv[1], openPath)) {
    std::fprintf(stderr, "Velkora: the path %s cannot be used\n", argv[1]);
    return 2;
  }
  // The toolkit's own texts (file choosers) in the program's language where the system can.
  plat::ui::PreferJapaneseMessages();
  wxApp::SetInstance(new VelkoraWxApp(ProgramPath(argv[0]), openPath));
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "Velkora: no display can be opened\n");
    return kExitNoDisplay;
  }
  int status = 1;
  if (wxTheApp->CallOnInit()) status = wxTheApp->OnRun();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return status;
}
