#include "Velkora08App.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/weakref.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <stdexcept>

#include "FrameCommands.h"
#include "MainFrame.h"
#include "MenuIds.h"
#include "PathDialog.h"
#include "SolverRunner.h"
#include "Velkora08Doc.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "platform/ui/tovrin.h"
#include "platform/ui/wxservices.h"
#include "platform/ui/wxtext.h"

#ifndef VELKORA_SETTINGS_PASSWORD
#error "VELKORA_SETTINGS_PASSWORD must name the settings archive's default password"
#endif

namespace {

CVelkora08App* g_instance = nullptr;

// The folder part of a program path ("" without a separator).
std::string FolderOf(const std::string& path) {
  size_t at = plat::FindLastSeparator(path);
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

// The first window lies whole on the screen it opens on.
void FitToDisplay(wxWindow& frame) {
  const int index = wxDisplay::GetFromWindow(&frame);
  const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  // The size is the frame's without the window manager's title bar and borders.
  const wxSize decorations = frame.FromDIP(wxSize(16, 48));
  wxSize size = frame.GetSize();
  size.x = std::min(size.x, area.width - decorations.x);
  size.y = std::min(size.y, area.height - decorations.y);
  frame.SetSize(size);
  frame.SetPosition(area.GetPosition() + wxPoint((area.width - size.x) / 2, (area.height - size.y) / 2));
}

void Box(const std::string& text, unsigned style = plat::kMbOk) { plat::MessageBox(nullptr, text, "", style); }

plat::ui::TovrinInfo ProductInfo() { return {"Velkora2013", "Version 1.0.0", "(C) Brackmoor"}; }

}  // namespace

CVelkora08App::CVelkora08App(StartupOptions options)
    : options_(std::move(options)), settings_(std::make_unique<CSettingTables>()), templates_(MakeEditorTemplates()) {
  if (!g_instance) g_instance = this;
}

CVelkora08App::~CVelkora08App() {
  if (g_instance == this) g_instance = nullptr;
  guard_.Release();
}

CVelkora08App* CVelkora08App::Instance() { return g_instance; }

// ---- start-up ----

bool CVelkora08App::PrepareFolders() {
  std::string root = options_.tempRoot, error;
  if (root.empty() && !plat::PrivateTempFolder("Velkora", root, &error)) {
    Box("一時フォルダを作成できません\n" + plat::Cp932(error), plat::kMbOk | plat::kMbIconError);
    return false;
  }
  plat::TempFolders folders;
  if (!plat::CreateTempFolders(root, folders, &error)) {
    Box("一時フォルダを作成できません\n" + plat::Cp932(error), plat::kMbOk | plat::kMbIconError);
    return false;
  }
  tempFolder_ = folders.temp;
  undoFolder_ = folders.undo;
  scratchFolder_ = folders.scratch;
  return true;
}

bool CVelkora08App::PrepareUserFolders() {
  std::string error;
  userFolder_ = options_.userFolder;
  if (userFolder_.empty() && !plat::UserCacheFolder("Velkora", userFolder_, &error)) {
    Box("作業フォルダを作成できません\n" + plat::Cp932(error), plat::kMbOk | plat::kMbIconError);
    return false;
  }
  // The programs and their installed data stay in the install; they run in the user's solver
  // folder, which holds the user's control files and links to that data.
  solverProgramFolder_ = plat::JoinPath(installFolder_, "Solv");
  solverFolder_ = plat::JoinPath(userFolder_, "Solv");
  installWorkFolder_ = plat::JoinPath(userFolder_, "tmp");
  solverWorkFolder_ = plat::JoinPath(solverFolder_, "tmp");
  if (!PrepareSolverFolder(solverProgramFolder_, solverFolder_, &error)) {
    Box("解析用のフォルダを準備できません\n" + error, plat::kMbOk | plat::kMbIconError);
    return false;
  }
  return true;
}

bool CVelkora08App::TakeInstanceGuard() {
  lockFolder_ = options_.lockFolder.empty() ? plat::UserRuntimeFolder("Velkora") : options_.lockFolder;
  std::string error;
  switch (guard_.Acquire(lockFolder_, kApplicationTitle, &error)) {
    case plat::SingleInstance::kFirst:
      // A later start asks us to come forward; the request arrives on a thread of the guard's.
      guard_.Listen([] {
        if (wxTheApp)
          wxTheApp->CallAfter([] {
            CVelkora08App* app = Instance();
            if (app && app->frame_) plat::ui::BringToFront(app->frame_->Window());
          });
      });
      return true;
    case plat::SingleInstance::kAlreadyRunning:
      Box("本ソフトは複数起動できません", plat::kMbOk | plat::kMbIconWarning);
      plat::SingleInstance::RequestRaise(lockFolder_, kApplicationTitle);
      return false;
    case plat::SingleInstance::kError:
    default:
      Box("本ソフトの起動状態を確認できません\n" + plat::Cp932(error), plat::kMbOk | plat::kMbIconError);
      return false;
  }
}

bool CVelkora08App::UnpackAndReadSettings() {
  std::string password =
      plat::GetProfileString(kProfileSectionSetting, kProfileKeyArchivePassword, VELKORA_SETTINGS_PASSWORD);
  if (UnpackSettingArchive(installFolder_, userFolder_, password) != 0) {
    Box("設定ファイルを展開できません");
    return false;
  }
  ReloadSettings();
  return true;
}

bool CVelkora08App::InitInstance() {
  installFolder_ = FolderOf(options_.programPath);
  recent_.Load();

  // The guard comes before the scratch folder is emptied: a refused second start must leave
  // the running program's files alone.
  if (!TakeInstanceGuard()) return false;
  if (!PrepareFolders()) return false;
  EmptyFolder(scratchFolder_);
  plat::CreateDirectories(scratchFolder_);
  // Every folder is in place before the frame is built: a start that fails on one leaves no
  // window behind.
  if (!PrepareUserFolders()) return false;

  for (const CDocTemplate& tmpl : templates_)
    if (!tmpl.makeFrame || !tmpl.makeView) return false;

  // The one place that knows the concrete main frame: it is put together here.
  auto* frame = new CMainFrame(*this);
  frame_ = frame;
  if (!frame->CreateBars(options_.treesGiven ? options_.trees : MakeNavigationTrees(this, frame))) {
    DropMainFrame();
    return false;
  }
  RegisterFrameCommands(*frame, *this);
  if (wxTheApp) wxTheApp->SetTopWindow(frame);

  wxWeakRef<wxWindow> splash;
  if (options_.splashMilliseconds > 0)
    splash = plat::ui::ShowTovrinSpalah(frame, options_.programPath, plat::JoinPath(installFolder_, "qt47VKP.dat"),
                                        options_.splashMilliseconds, ProductInfo());

  if (!UnpackAndReadSettings()) {
    DropMainFrame();
    return false;
  }

  FitToDisplay(*frame);
  frame->Show();
  frame->Update();
  // The splash stays on top: once the main window is up it goes, whatever time it had left.
  if (splash) frame->CallAfter([splash] {
    if (splash) splash->Destroy();
  });
  return true;
}

void CVelkora08App::DropMainFrame() {
  // Never shown and in no event of its own: it can go at once, before the application does.
  CMainWindow* frame = frame_;
  frame_ = nullptr;
  if (frame) delete frame->Window();
}

void CVelkora08App::MainWindowGone(CMainWindow* frame) {
  if (frame_ == frame) frame_ = nullptr;
}

int CVelkora08App::ExitInstance() {
  settings_ = std::make_unique<CSettingTables>();
  DeleteRetiredDocuments();
  documents_.clear();
  current_ = nullptr;
  guard_.Release();
  return 0;
}

// ---- settings ----

void CVelkora08App::ReloadSettings() {
  settings_ = std::make_unique<CSettingTables>();
  if (settings_->Read(plat::JoinPath(userFolder_, kSettingXmlName)) != 0) Box("設定ファイルの読み込みに失敗しました");
  settings_->WriteEcho(plat::JoinPath(userFolder_, kSettingLogName));
}

std::string CVelkora08App::GetSettingString(int table, int item) { return settings_->Get(table, item); }

// ---- folders and profile ----

// The common waves are the engineer's own: the wave dialogs save new ones there. Unless the
// profile names their folder, they live in the user's data folder, so that an install the user
// may not write takes them too; the install folder only where the user has no such folder.
std::string CVelkora08App::GetWaveFolder() {
  std::string folder;
  if (plat::Profile().Read(kProfileSectionTool, kProfileKeyWavePath, folder)) return folder;
  folder = options_.dataFolder;
  if (folder.empty() && !plat::UserDataFolder("Velkora", folder)) return installFolder_;
  folder = plat::JoinPath(folder, "Wave");
  return plat::CreateDirectories(folder) ? folder : installFolder_;
}

std::string CVelkora08App::GetDefaultWaveFolder() { return plat::JoinPath(installFolder_, "Wave"); }

bool CVelkora08App::EmptyFolder(const std::string& path) { return plat::EmptyFolder(path); }

std::string CVelkora08App::GetProfileString(const std::string& section, const std::string& key,
                                            const std::string& fallback) {
  return plat::GetProfileString(section, key, fallback);
}

void CVelkora08App::WriteProfileString(const std::string& section, const std::string& key, const std::string& value) {
  plat::WriteProfileString(section, key, value);
}

void CVelkora08App::WriteProfileStrings(const std::string& section,
                                        const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<plat::ProfileEntry> written;
  for (const auto& [key, value] : entries) written.push_back({key, value});
  plat::WriteProfileEntries(section, written);
}

// ---- recent files ----

void CVelkora08App::AddToRecentFileList(const std::string& path) {
  recent_.Add(path);
  recent_.Save();
  if (frame_) frame_->RefreshRecentFiles();
}

std::string CVelkora08App::GetRecentFileName(int id) const {
  if (id < ID_FILE_MRU_FIRST) throw std::invalid_argument("not a recent-file command");
  return recent_.At(static_cast<size_t>(id - ID_FILE_MRU_FIRST));
}

void CVelkora08App::RemoveRecentFile(int id) {
  if (id < ID_FILE_MRU_FIRST || static_cast<size_t>(id - ID_FILE_MRU_FIRST) >= recent_.Size())
    throw std::invalid_argument("not a recent-file command");
  recent_.Remove(static_cast<size_t>(id - ID_FILE_MRU_FIRST));
  recent_.Save();
  if (frame_) frame_->RefreshRecentFiles();
}

void CVelkora08App::RemoveRecentPath(const std::string& path) {
  for (size_t i = 0; i < recent_.Size(); ++i) {
    if (recent_.At(i) == path) {
      RemoveRecentFile(ID_FILE_MRU_FIRST + static_cast<int>(i));
      return;
    }
  }
}

// ---- the document ----

CVelkora08Doc* CVelkora08App::CreateDocument() {
  documents_.push_back(std::make_unique<CVelkora08Doc>(this, frame_));
  current_ = documents_.back().get();
  return current_;
}

void CVelkora08App::SetCurrentDocument(CVelkora08Doc* doc) { current_ = doc; }

void CVelkora08App::ShowNoDataMenu() {
  if (frame_) frame_->ShowNoDataMenu();
  CVelkora08Doc* closed = current_;
  current_ = nullptr;
  for (auto it = documents_.begin(); it != documents_.end(); ++it) {
    if (it->get() == closed) {
      retired_.push_back(std::move(*it));
      documents_.erase(it);
      break;
    }
  }
  // The closing document is still inside its own call, and the views of its windows may still
  // refer to it until the windows are deleted: it goes at the frame's next idle time.
}

void CVelkora08App::DeleteRetiredDocuments() { retired_.clear(); }

int CVelkora08App::ChooseDataFolder(const DataFolderRequest& request, std::string& folder, std::string& dataName) {
  CPathDialog dialog(request.caption.c_str(), request.nameLabel.c_str(), request.pathLabel.c_str(),
                     request.initialFolder.c_str(), request.okText.c_str(), request.cancelText.c_str(),
                     frame_ ? frame_->Window() : nullptr);
  int result = dialog.ShowModal();
  if (result == 1) {
    folder = dialog.GetChosenFolderPath();
    dataName = dialog.GetChosenDataName();
  }
  return result;
}

// ---- editor windows ----

void CVelkora08App::SetTemplate(int index, CDocTemplate tmpl) {
  templates_.at(static_cast<size_t>(index)) = std::move(tmpl);
}

void CVelkora08App::OpenView(int inView1No, int inView2No, int menuIndex, int key, const std::string& strKey1,
                             const std::string& strUserKey1, const std::string& strPos, int newWindow) {
  if (frame_)
    frame_->OpenEditorWindow({inView1No, inView2No, menuIndex, key, strKey1, strUserKey1, strPos, newWindow});
}

// ---- small services ----

long CVelkora08App::ForwardEditCommand(wxWindow* window, int operation) {
  auto* edit = dynamic_cast<wxTextCtrl*>(window);
  if (!edit) return 0;
  switch (operation) {
    case 0: edit->Copy(); return 1;
    case 1: edit->Cut(); return 1;
    case 2: edit->Paste(); return 1;
    default: return 0;
  }
}

void CVelkora08App::UpdateMenuItemStates(wxMenu* menu, wxWindow* target) {
  if (!menu || !target) return;
  wxEvtHandler* handler = target->GetEventHandler();
  // Items may go while they are updated: walk by position, re-reading the count.
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSeparator()) continue;
    if (wxMenu* sub = item->GetSubMenu()) {
      // A popup is updated through its first item and never disabled for want of a handler.
      if (sub->GetMenuItemCount() == 0) continue;
      wxMenuItem* first = sub->FindItemByPosition(0);
      wxUpdateUIEvent event(first->GetId());
      event.SetEventObject(target);
      if (handler->ProcessEvent(event) && event.GetSetEnabled()) item->Enable(event.GetEnabled());
      continue;
    }
    const int id = item->GetId();
    wxUpdateUIEvent event(id);
    event.SetEventObject(target);
    if (handler->ProcessEvent(event)) {
      if (event.GetSetEnabled()) item->Enable(event.GetEnabled());
      if (event.GetSetChecked() && item->IsCheckable()) item->Check(event.GetChecked());
      if (event.GetSetText()) item->SetItemLabel(event.GetText());
    } else if (id >= 0 && CommandId(id) < ID_COMMAND_LIMIT) {
      item->Enable(false);
    }
  }
}

void CVelkora08App::ShowAbout() {
  wxIcon icon = wxArtProvider::GetIcon(wxART_INFORMATION, wxART_MESSAGE_BOX);
  plat::ui::ShowTovrinVersionDlg(frame_ ? frame_->Window() : nullptr, icon, kApplicationTitle, options_.programPath,
                                 plat::JoinPath(installFolder_, "qt47VKP.dat"), ProductInfo());
}
