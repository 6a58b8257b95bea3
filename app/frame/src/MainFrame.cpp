/*
 * Runs the program's main window: a notebook of editor windows ringed by dockable bars, two
 * alternative menu bars and a status bar. The constructor makes the notebook and command table,
 * and CreateBars must follow to build the bars and bind the events. A menu or toolbar command is
 * offered first to the active editor through TryBefore, then looked up in commands_, whose entries
 * also decide what is greyed or ticked. SyncActiveEditor keeps activeEditor_ in step with the
 * selected tab, while idle time refreshes the title, indicators and menu labels and deletes
 * retired documents.
 */
#include "MainFrame.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <vector>

#include "CaptionBar.h"
#include "DocPaths.h"
#include "EditorTemplates.h"
#include "Lodric.h"
#include "MenuIds.h"
#include "Menus.h"
#include "Morrant.h"
#include "SettingTables.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/ui/events.h"
#include "platform/ui/labelkeys.h"
#include "platform/ui/wxservices.h"
#include "platform/ui/wxtext.h"
#include "platform/uiservices.h"

using plat::ui::FromWx;
using plat::ui::ToWx;

namespace {

// These names are the keys by which the docking manager finds a pane again. CreateBars registers
// each pane under its name, and the view commands look it up by the same name to toggle or tick
// it.
constexpr const char* kPaneStandard = "standard";
constexpr const char* kPaneGridOption = "gridoption";
constexpr const char* kPaneNavigation = "navigation";
constexpr const char* kPaneCaption = "caption";

// The values are the field indexes of the status bar and also index shownPanes_, so their order is
// the order on screen. kPaneCount has to stay last because it sizes the width and style arrays.
enum StatusPane {
  kPaneMessage,
  kPaneMode,
  kPaneCaps,
  kPaneNum,
  kPaneScroll,
  kPaneCount
};

// Builds a toolbar from pairs of command id and tooltip, giving every tool the same kind. An id of
// 0 stands for a separator.
wxAuiToolBar* MakeToolbar(wxWindow* parent, int id, std::initializer_list<std::pair<int, const char*>> tools,
                          wxItemKind kind) {
  auto* bar = new wxAuiToolBar(parent, id, wxDefaultPosition, wxDefaultSize,
                               wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER | wxAUI_TB_PLAIN_BACKGROUND);
  for (const auto& [command, tip] : tools) {
    // A separator's tip is nullptr, so it has to be dealt with before the tip reaches ToWx.
    if (command == 0) {
      bar->AddSeparator();
      continue;
    }
    bar->AddTool(WxId(command), ToWx(tip), wxArtProvider::GetBitmap(ArtOf(command), wxART_TOOLBAR), ToWx(tip), kind);
  }
  // The tools are laid out only by Realize, so it comes after the last one has been added.
  bar->Realize();
  return bar;
}

}  // namespace

// Leaves the frame without menus, bars or event bindings; those come with CreateBars. What is made
// here, the command table and the notebook, is what CreateBars builds on.
CMainFrame::CMainFrame(CMainFrameHost& app)
    : wxFrame(nullptr, wxID_ANY, ToWx(kApplicationTitle), wxDefaultPosition, wxSize(1100, 760)), app_(app) {
  // Before any of the program's trees and grids is made: an overlay scroll indicator repaints
  // the whole window under the pointer at every frame of its fade.
  plat::ui::UseFixedScrollBars();
  // Shown at once at its own size. Left to wait for the window manager's frame extents, the
  // toolkit first lays the frame out at a placeholder size of a pixel or two, which its menu
  // bar cannot fit (a Gtk-CRITICAL from gtk_distribute_natural_allocation at every start).
  m_deferShow = false;
  // Only read here; CreateBars passes it to OnApplicationLook, which stores and applies it.
  // OnUpdateCommand compares look_ with each look entry to place the tick.
  look_ = plat::GetProfileInt(kProfileSectionWorkspace, kProfileKeyApplicationLook, ID_VIEW_APPLOOK_DEFAULT);
  BuildCommandTable();
  // Tabs at the top without icons, a close button on every tab, no tab groups.
  notebook_ = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                    wxAUI_NB_CLOSE_ON_ALL_TABS | wxAUI_NB_MIDDLE_CLICK_CLOSE | wxNO_BORDER);
  // The event is skipped so that the notebook's own handling of it still goes on.
  notebook_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
    event.Skip();
    SyncActiveEditor();
  });
  notebook_->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [this](wxAuiNotebookEvent& event) {
    // The editor closes itself, telling the document first.
    event.Veto();
    // The selection in this event is the tab being closed, which need not be the one in front.
    if (auto* frame = dynamic_cast<CEditorWindow*>(notebook_->GetPage(static_cast<size_t>(event.GetSelection()))))
      frame->Window()->Close();
  });
}

// Takes the window apart in a fixed order: the host is told, the editors go, the docking manager
// lets go of the frame, and last the menu bar that is not on show is deleted.
CMainFrame::~CMainFrame() {
  // Makes DetachEditor leave SyncActiveEditor out, so no remaining editor is activated while its
  // neighbours are being deleted.
  tearingDown_ = true;
  app_.MainWindowGone(this);
  menuSwitching_ = false;
  // The editor windows go while the frame is whole, those closed but not yet deleted too.
  std::vector<wxWindow*> editors;
  // Goes through the notebook's children rather than Editors(), because DetachEditor takes a
  // closed editor's page away before the window itself is deleted. The pointers are gathered first
  // since each delete changes the list of children.
  for (wxWindow* child : notebook_->GetChildren())
    if (dynamic_cast<CEditorWindow*>(child)) editors.push_back(child);
  for (wxWindow* editor : editors) {
    // The page goes before its window, so the notebook is not left holding a tab for a deleted
    // window. An editor that was detached earlier has no page and is simply deleted.
    int index = notebook_->GetPageIndex(editor);
    if (index != wxNOT_FOUND) notebook_->RemovePage(static_cast<size_t>(index));
    delete editor;
  }
  // The docking manager hooks itself into the frame's event handling and must be released before
  // the frame is gone.
  manager_.UnInit();
  // wxWidgets deletes only the menu bar attached to the frame. The other of the two belongs to
  // this class and would leak. If CreateBars never ran, both are null and the deletes do nothing.
  wxMenuBar* shown = GetMenuBar();
  if (noDataMenu_ != shown) delete noDataMenu_;
  if (dataMenu_ != shown) delete dataMenu_;
}

// Second step of construction, run once after the constructor. The menus exist before
// RefreshRecentFiles fills them, the manager knows the frame before it is given panes, and events
// are bound last, when the bars their handlers use are in place.
bool CMainFrame::CreateBars(const NavigationTreeFactories& trees) {
  OnApplicationLook(look_);

  noDataMenu_ = BuildMainMenu(false);
  dataMenu_ = BuildMainMenu(true);
  SetMenuBar(noDataMenu_);
  SetAcceleratorTable(ExtraAccelerators());
  RefreshRecentFiles();

  manager_.SetManagedWindow(this);
  // The notebook is the centre pane and takes the room that the docked panes leave.
  manager_.AddPane(notebook_, wxAuiPaneInfo().Name("client").CenterPane().PaneBorder(false));

  standardBar_ = MakeToolbar(this, wxID_ANY,
                             {{ID_FILE_NEW, "新規作成"},
                              {ID_FILE_OPEN, "開く"},
                              {ID_FILE_SAVE, "上書き保存"},
                              {0, nullptr},
                              {ID_EDIT_CUT, "切り取り"},
                              {ID_EDIT_COPY, "コピー"},
                              {ID_EDIT_PASTE, "貼り付け"},
                              {0, nullptr},
                              {ID_FILE_PRINT, "印刷"},
                              {ID_APP_ABOUT, "バージョン情報"},
                              {0, nullptr},
                              {ID_EDIT_UNDO, "元に戻す"},
                              {ID_EDIT_REDO, "やり直し"}},
                             wxITEM_NORMAL);
  manager_.AddPane(standardBar_,
                   wxAuiPaneInfo().Name(kPaneStandard).Caption(ToWx("標準")).ToolbarPane().Top().Row(0).Position(0));

  wxStatusBar* status = CreateStatusBar(kPaneCount, wxSTB_DEFAULT_STYLE, WxId(ID_VIEW_STATUS_BAR));
  // A width of -1 makes the message field take what the fixed fields leave. The others are given
  // in display-independent pixels, so they grow with the screen's scaling.
  const int widths[kPaneCount] = {-1, FromDIP(140), FromDIP(44), FromDIP(44), FromDIP(44)};
  const int styles[kPaneCount] = {wxSB_NORMAL, wxSB_RAISED, wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN};
  status->SetStatusWidths(kPaneCount, widths);
  status->SetStatusStyles(kPaneCount, styles);

  // Check tools, unlike those of the standard bar: their ticks come from the checked rules of the
  // two grid direction commands through OnUpdateCommand.
  gridBar_ = MakeToolbar(this, ID_GRID_OPTION_TOOLBAR,
                         {{ID_GRID_DIRECTION_HORIZONTAL, "Enterキーで右へ移動"},
                          {ID_GRID_DIRECTION_VERTICAL, "Enterキーで下へ移動"}},
                         wxITEM_CHECK);
  if (!gridBar_) {
    plat::MessageBox(nullptr, "Failed GOPTION TOOL BAR", "", plat::kMbOk);
    return false;
  }
  manager_.AddPane(gridBar_, wxAuiPaneInfo()
                                 .Name(kPaneGridOption)
                                 .Caption(ToWx("グリッドオプション"))
                                 .ToolbarPane()
                                 .Top()
                                 .Row(0)
                                 .Position(1));

  caption_ = new CCaptionBar(this, ID_CAPTION_BAR);
  manager_.AddPane(caption_, wxAuiPaneInfo()
                                 .Name(kPaneCaption)
                                 .Top()
                                 .Layer(0)
                                 .CaptionVisible(false)
                                 .PaneBorder(false)
                                 .Gripper(false)
                                 .Floatable(false)
                                 .Movable(false)
                                 .DockFixed()
                                 .Resizable(false)
                                 .CloseButton(false)
                                 .MinSize(-1, caption_->GetBestSize().y));

  navigation_ = new CNavigationWnd(this, trees);
  manager_.AddPane(navigation_, wxAuiPaneInfo()
                                    .Name(kPaneNavigation)
                                    .Caption(ToWx("ナビゲーション ビュー"))
                                    .Left()
                                    .Layer(0)
                                    .BestSize(FromDIP(wxSize(260, 200)))
                                    .MinSize(FromDIP(wxSize(120, 100)))
                                    .Floatable(true)
                                    .CloseButton(true));
  // Panes that were added do not appear until the manager's Update lays them out, so one call
  // after the last AddPane does for them all.
  manager_.Update();

  BindCommands();
  return true;
}

// ---- window services ----

void CMainFrame::SetCaptionText(const std::string& text) { plat::Ui().SetCaptionText(text); }

void CMainFrame::SetStatusText(const std::string& text) { plat::Ui().SetStatusText(text); }

// Also records the text in shownPanes_, which UpdateIndicators compares against. Without that, the
// next idle pass would judge the field by an outdated value.
void CMainFrame::SetModeIndicator(const std::string& text) {
  if (wxStatusBar* bar = GetStatusBar()) bar->SetStatusText(ToWx(text), kPaneMode);
  shownPanes_[kPaneMode] = text;
}

// Returns the keyboard to the grid window used last. Its view takes the focus if it has one,
// otherwise the window itself. ForgetEditorWindow clears the pointer when that window goes, so it
// is not followed after a close.
void CMainFrame::FocusActiveGridFrame() {
  if (!activeGridFrame_) return;
  activeGridFrame_->Activate();
  if (CEditorView* view = activeGridFrame_->GetActiveView())
    view->Window()->SetFocus();
  else
    activeGridFrame_->Window()->SetFocus();
}

std::string CMainFrame::GetCaptionText() const { return caption_ ? caption_->GetText() : std::string(); }

// Gives an empty string when there is no status bar or the pane index is out of range, so a caller
// cannot tell these from an empty field.
std::string CMainFrame::GetStatusPaneText(int pane) const {
  wxStatusBar* bar = GetStatusBar();
  return bar && pane >= 0 && pane < bar->GetFieldsCount() ? FromWx(bar->GetStatusText(pane)) : std::string();
}

void CMainFrame::ShowWaitDialog(const std::string& text) {
  waitShown_ = true;
  plat::Ui().ShowWait(text, false);
}

void CMainFrame::HideWaitDialog() {
  if (waitShown_) plat::Ui().HideWait();
}

void CMainFrame::PumpMessages() { plat::Ui().PumpMessages(); }

void CMainFrame::ReloadIsolationData() {
  if (extensions_.reloadIsolationData) extensions_.reloadIsolationData();
}

// ---- editor windows ----

CEditorWindow* CMainFrame::GetOpenWindow(int slot) const {
  return slot >= 0 && slot < kWindowSlotCount ? openWindows_[static_cast<size_t>(slot)] : nullptr;
}

// Drops the frame's pointers to an editor that is going away. The slot is cleared only if it still
// names this very window: a second window made by OnWindowNew has slot -1, and closing it leaves
// the first one registered.
void CMainFrame::ForgetEditorWindow(CEditorWindow* frame, int slot) {
  if (slot >= 0 && slot < kWindowSlotCount && openWindows_[static_cast<size_t>(slot)] == frame)
    openWindows_[static_cast<size_t>(slot)] = nullptr;
  if (activeGridFrame_ == frame) activeGridFrame_ = nullptr;
}

// Adding the page selects it, which may already report a page change. The direct call to
// SyncActiveEditor is harmless then, as it returns at once when nothing has changed.
void CMainFrame::AttachEditor(CEditorWindow* frame) {
  notebook_->AddPage(frame->Window(), ToWx(frame->GetWindowText()), true);
  SyncActiveEditor();
}

void CMainFrame::SetEditorTitle(CEditorWindow* frame, const std::string& title) {
  int index = notebook_->GetPageIndex(frame->Window());
  if (index != wxNOT_FOUND) notebook_->SetPageText(static_cast<size_t>(index), ToWx(title));
}

// Takes an editor out of the notebook without deleting it; RemovePage only gives up the tab. The
// window is hidden because it lives on until it is deleted later.
void CMainFrame::DetachEditor(CEditorWindow* frame, int slot) {
  ForgetEditorWindow(frame, slot);
  int index = notebook_->GetPageIndex(frame->Window());
  if (index != wxNOT_FOUND) {
    notebook_->RemovePage(static_cast<size_t>(index));
    frame->Window()->Hide();
  }
  // Cleared before the sync so that SyncActiveEditor does not send a deactivation to the closed
  // editor, and so that TryBefore no longer routes commands to it.
  if (activeEditor_ == frame) activeEditor_ = nullptr;
  if (!tearingDown_) SyncActiveEditor();
}

// Gives a separate list in tab order, so a caller such as CloseEditorWindows can close windows
// while it walks through it. Detached editors have no page and are not in it.
std::vector<CEditorWindow*> CMainFrame::Editors() const {
  std::vector<CEditorWindow*> editors;
  for (size_t i = 0; i < notebook_->GetPageCount(); ++i)
    if (auto* frame = dynamic_cast<CEditorWindow*>(notebook_->GetPage(i))) editors.push_back(frame);
  return editors;
}

void CMainFrame::SetActiveChild(CEditorWindow* frame) {
  int index = notebook_->GetPageIndex(frame->Window());
  if (index == wxNOT_FOUND) return;
  if (notebook_->GetSelection() != index) notebook_->SetSelection(static_cast<size_t>(index));
  SyncActiveEditor();
}

void CMainFrame::ActivateNext(bool forward) {
  if (notebook_->GetPageCount() > 1) notebook_->AdvanceSelection(forward);
  SyncActiveEditor();
}

// Compares the selected page with activeEditor_ and passes the activation on if they differ. It
// can be called at any time and as often as wanted. A window still being set up by CreateEditor is
// ignored; until then the previous editor stays the active one.
void CMainFrame::SyncActiveEditor() {
  auto* now = dynamic_cast<CEditorWindow*>(notebook_->GetCurrentPage());
  if (now == activeEditor_ || (now && now == settingUp_)) return;
  CEditorWindow* before = activeEditor_;
  // Stored before the callbacks run: if one of them leads back here, the two already match and the
  // call ends. The old editor is then deactivated before the new one is activated.
  activeEditor_ = now;
  if (before) {
    before->OnActivateFrame(false);
    if (CEditorView* view = before->GetActiveView()) view->ActivateView(false);
  }
  // With no page left, the old editor is only deactivated and the menu bar stays as it is; going
  // back to the other menu is up to ShowNoDataMenu.
  if (now) {
    now->OnActivateFrame(true);
    if (CEditorView* view = now->GetActiveView()) view->ActivateView(true);
    ShowDataMenu();
  }
}

// Gives the active editor the first chance at menu commands and their update queries, ahead of the
// frame's own handlers. If the editor takes the event, returning true ends its processing;
// otherwise it goes on to OnCommand or OnUpdateCommand.
bool CMainFrame::TryBefore(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  // routing_ breaks the circle that would arise if the editor's own handling passed the event up
  // to this frame again.
  if (!routing_ && activeEditor_ && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI)) {
    // Not for what comes from inside the editor: it has been there already.
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    bool fromEditor = false;
    // Climbs from the sender through its parents to see whether the editor contains it. A menu is
    // not a window, so for a menu bar's command the source is null, the loop does not run and the
    // event is routed.
    for (wxWindow* w = source; w && !fromEditor; w = w->GetParent()) fromEditor = w == activeEditor_->Window();
    if (!fromEditor) {
      routing_ = true;
      const bool taken = activeEditor_->RouteCommand(event);
      routing_ = false;
      if (taken) return true;
    }
  }
  return wxFrame::TryBefore(event);
}

// Shows the window a key asks for. A window already registered in the key's slot is brought to the
// front and given the new key; otherwise one is made, but only if newWindow is 1. A document is
// created first when none is open.
void CMainFrame::OpenEditorWindow(const ViewKey& key) {
  const std::vector<CDocTemplate>& templates = app_.Templates();
  // The cast to unsigned turns a negative number into a very large one, so a single comparison
  // rejects both ends: -1 fails just as an index past the last template does.
  if (static_cast<unsigned>(key.inView1No) >= templates.size()) return;
  const CDocTemplate& tmpl = templates[static_cast<size_t>(key.inView1No)];
  if (!tmpl.makeFrame || !tmpl.makeView) return;
  // A grid number from a menu file may lie outside the table: such a key opens nothing.
  const int slot = WindowSlot(key.inView1No, key.inView2No);
  if (slot < 0) return;
  CEditorWindow* frame = GetOpenWindow(slot);
  if (!frame && key.newWindow != 1) return;

  CVelkora08Doc* doc = app_.GetCurrentDocument();
  if (!doc) {
    doc = app_.CreateDocument();
    if (!Done(doc->OnNewDocument())) return;
  }
  // An edit in progress is committed while its editor is still the active one, before another
  // window comes to the front or a key changes.
  if (CEditorWindow* active = GetActiveEditor()) active->CommitPendingEdit();

  if (frame) {
    SetActiveChild(frame);
    frame->SetMenuIndex(key.menuIndex);
    // Same window, but for another user key: its numbers and key are replaced and the view's first
    // update is run again, instead of the ChangeKey used further down. For example, a window
    // showing user key "A" that is asked for "B" is refilled here, while asking for "A" again
    // falls through. A second view number of 0 does not come this way.
    if (key.inView2No != 0 && frame->GetStrUserKey1() != key.strUserKey1) {
      frame->Window()->SetFocus();
      frame->SetInView1No(key.inView1No);
      frame->SetInView2No(key.inView2No);
      frame->SetStrUserKey1(key.strUserKey1);
      if (CEditorView* view = frame->GetActiveView()) view->InitialUpdate();
      frame->SetStrPos(key.strPos);
      frame->SetStrUserKey1(key.strUserKey1);
      frame->SetStrKey1(key.strKey1);
      frame->SetKey(key.key);
      frame->SetMenuIndex(key.menuIndex);
      ShowDataMenu();
      return;
    }
  } else {
    frame = CreateEditor(tmpl, key, doc, slot);
  }
  frame->SetStrPos(key.strPos);
  frame->SetStrUserKey1(key.strUserKey1);
  frame->SetStrKey1(key.strKey1);
  frame->ChangeKey(key.key);
  frame->SetMenuIndex(key.menuIndex);
  // Lets waiting events run, and these may close the window. After this line frame may be used
  // only once the slot is seen to still hold it.
  frame->PumpMessages();
  // The frame may have gone while events ran.
  if (GetOpenWindow(slot) == frame) frame->Activate();
  ShowDataMenu();
}

// Makes the frame and its view from a template, fills in the key and adds the page. Both factories
// must be set and the frame must come with a sizer. A slot of -1 makes a window that is not
// registered, so OpenEditorWindow will not find it.
CEditorWindow* CMainFrame::CreateEditor(const CDocTemplate& tmpl, const ViewKey& key, CVelkora08Doc* doc, int slot) {
  CEditorWindow* frame = tmpl.makeFrame(this);
  frame->SetInView1No(key.inView1No);
  frame->SetInView2No(key.inView2No);
  frame->SetStrUserKey1(key.strUserKey1);
  frame->SetStrPos(key.strPos);
  frame->SetStrKey1(key.strKey1);
  frame->SetKey(key.key);
  frame->SetMenuIndex(key.menuIndex);
  if (slot >= 0) openWindows_[static_cast<size_t>(slot)] = frame;
  std::unique_ptr<CEditorView> view = tmpl.makeView(frame, doc);
  frame->Window()->GetSizer()->Add(view->Window(), 1, wxEXPAND);
  // Ownership of the view moves to the frame on the next line, which empties view. This plain
  // pointer is how the rest of the method reaches it.
  CEditorView* shown = view.get();
  frame->SetView(std::move(view));
  // The window becomes the active one only once its view is set up: the activation rebuilds
  // what the first update filled and makes a grid window the one the keyboard returns to.
  settingUp_ = frame;
  AttachEditor(frame);
  frame->Window()->Layout();
  shown->InitialUpdate();
  // The view learns its final size once it is set up, as a window shown maximised does.
  shown->Window()->SendSizeEvent();
  // Released before the sync, which now sees the new page as a change and carries out the
  // activation held back since AttachEditor.
  settingUp_ = nullptr;
  SyncActiveEditor();
  return frame;
}

void CMainFrame::OnWindowNew() {
  CEditorWindow* active = GetActiveEditor();
  CVelkora08Doc* doc = app_.GetCurrentDocument();
  if (!active || !doc) return;
  const std::vector<CDocTemplate>& templates = app_.Templates();
  if (static_cast<unsigned>(active->GetInView1No()) >= templates.size()) return;
  const CDocTemplate& tmpl = templates[static_cast<size_t>(active->GetInView1No())];
  // A second window of the same key. The slot keeps naming the first one, so the second
  // does not take the slot from it when it closes.
  const ViewKey key{active->GetInView1No(), active->GetInView2No(), active->GetMenuIndex(), active->GetKey(),
                    active->GetStrKey1(), active->GetStrUserKey1(), active->GetStrPos(), 1};
  CEditorWindow* frame = CreateEditor(tmpl, key, doc, -1);
  frame->ChangeKey(key.key);
  frame->Activate();
}

// Closes every editor page in tab order, then empties the caption and the message text.
// activeGridFrame_ is cleared as well, so FocusActiveGridFrame does nothing until another grid
// window is made active.
void CMainFrame::CloseEditorWindows(CVelkora08Doc*) {
  // Every editor window shows the one document.
  for (CEditorWindow* frame : Editors()) frame->CloseForDocument();
  activeGridFrame_ = nullptr;
  // Nothing the data set said stays once it is closed.
  SetCaptionText("");
  SetStatusText("");
}

// ---- menus ----

void CMainFrame::ShowDataMenu() {
  // menuSwitching_ is off while the program closes, which keeps a late activation from swapping
  // menu bars. SetMenuBar detaches the previous bar without deleting it, so the two can be
  // exchanged freely.
  if (!menuSwitching_ || !dataMenu_ || GetMenuBar() == dataMenu_) return;
  SetMenuBar(dataMenu_);
}

void CMainFrame::ShowNoDataMenu() {
  if (!noDataMenu_ || GetMenuBar() == noDataMenu_) return;
  SetMenuBar(noDataMenu_);
}

bool CMainFrame::IsDataMenuShown() const { return dataMenu_ && GetMenuBar() == dataMenu_; }

// Rebuilds the recent file entries in both menu bars, since either may be shown next. Old entries
// are removed by id and new ones inserted at the position belonging to that bar. A bar not built
// yet is passed over.
void CMainFrame::RefreshRecentFiles() {
  const plat::RecentFileList& recent = app_.RecentFiles();
  for (wxMenuBar* bar : {noDataMenu_, dataMenu_}) {
    if (!bar) continue;
    wxMenu* file = bar->GetMenu(0);
    for (int id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id)
      if (file->FindItem(WxId(id))) file->Destroy(WxId(id));
    const size_t at = static_cast<size_t>(RecentFilePosition(bar == dataMenu_));
    // With no recent files a placeholder takes the first id. HasRecentFile is false for it, so the
    // entry is greyed and choosing it does nothing.
    if (recent.Size() == 0) {
      file->Insert(at, WxId(ID_FILE_MRU_FIRST), ToWx("最近使ったファイル"));
      continue;
    }
    for (size_t i = 0; i < recent.Size() && i <= static_cast<size_t>(ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST); ++i) {
      wxString path = ToWx(recent.At(i));
      // A single ampersand in a menu label marks an access key, so those in the path are doubled
      // to show as written. The one put before the number is meant as such: the file at index 2
      // gets the label "&3 " and its path, with the id ID_FILE_MRU_FIRST + 2.
      path.Replace("&", "&&");
      file->Insert(at + i, WxId(ID_FILE_MRU_FIRST + static_cast<int>(i)), wxString::Format("&%zu ", i + 1) + path);
    }
  }
}

// ---- commands ----

void CMainFrame::BindCommands() {
  // Bound without an id, so every menu command that reaches the frame comes to OnCommand and the
  // table decides. Adding a command therefore needs no binding of its own.
  Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
  // A form's label keys work from anywhere in the frame, as the menus' keys do.
  plat::ui::BindLabelKeys(this, [this]() -> wxWindow* { return activeEditor_ ? activeEditor_->Window() : nullptr; });
  Bind(plat::ui::EVT_PROGRAM_ENDED, [this](plat::ui::PostedMessageEvent& event) {
    if (extensions_.programEnded) extensions_.programEnded(static_cast<int>(event.WParam()));
  });
}

CVelkora08Doc* CMainFrame::Document() const { return app_.GetCurrentDocument(); }

bool CMainFrame::HasModel() const { return Document() && Document()->GetModel(); }

void CMainFrame::OnCommand(wxCommandEvent& event) {
  // Nothing a command meets may end the program: what escapes its handler is told, and the
  // program goes on.
  try {
    // The event's id is turned back from the toolkit's numbering to the program's. Only an id
    // unknown to the table is skipped on to other handlers; a known but greyed command counts as
    // handled.
    if (!HandleCommand(CommandId(event.GetId()))) event.Skip();
  } catch (const std::exception& e) {
    plat::ReportError(e);
  }
}

// Fills the table that ties a command id to its action, its enabling rule, its tick and the reason
// shown when it is off. The rules are functions evaluated at each query, so the table is built
// once, before any document or bar exists.
void CMainFrame::BuildCommandTable() {
  auto withDoc = [this] { return Document() != nullptr; };
  auto withModel = [this] { return HasModel(); };
  auto paneShown = [this](const char* name) { return [this, name] { return manager_.GetPane(name).IsShown(); }; };
  // Value 0 ticks only the horizontal command and 1 only the vertical one; any other value ticks
  // both, as each rule merely excludes the opposite direction.
  auto gridDirection = [] { return GridEnterDirection(); };
  auto webPage = [this](int item) {
    return [this, item] { return !app_.GetSettingString(kSettingTableWebPages, item).empty(); };
  };
  auto noAddress = [] { return std::string("アドレスが設定されていません"); };
  // The active view runs the clipboard commands before the frame hears of them (TryBefore);
  // the frame only greys them where the view has nothing to cut, copy or paste.
  auto clipboard = [this](int id) {
    // The table pairs this rule with an empty run. IsEnabled needs a run to be present, so without
    // the empty one these entries would stay greyed whatever the view said.
    return [this, id] {
      CEditorView* view = activeEditor_ ? activeEditor_->GetActiveView() : nullptr;
      return view && view->TakesCommand(id);
    };
  };
  commands_ = {
      {ID_FILE_NEW, {.run = [this] { OnFileNew(); }}},
      {ID_FILE_OPEN, {.run = [this] { OnFileOpen(); }}},
      {ID_FILE_CLOSE, {.run = [this] { OnFileClose(); }, .enabled = withDoc}},
      {ID_FILE_SAVE, {.run = [this] { OnFileSave(); }, .enabled = withDoc}},
      {ID_FILE_SAVE_AS, {.run = [this] { OnFileSaveAs(); }, .enabled = withDoc}},
      {ID_EDIT_UNDO,
       {.run = [this] { OnEditUndo(); }, .enabled = [this] { return Document() && Document()->CanUndo(); }}},
      {ID_EDIT_REDO,
       {.run = [this] { OnEditRedo(); }, .enabled = [this] { return Document() && Document()->CanRedo(); }}},
      {ID_EDIT_CUT, {.run = [] {}, .enabled = clipboard(ID_EDIT_CUT)}},
      {ID_EDIT_COPY, {.run = [] {}, .enabled = clipboard(ID_EDIT_COPY)}},
      {ID_EDIT_PASTE, {.run = [] {}, .enabled = clipboard(ID_EDIT_PASTE)}},
      {ID_TOOLS_OPTIONS,
       {.run = [this] { OnToolsOptions(); },
        .enabled = [this] { return static_cast<bool>(extensions_.optionsDialog); }}},
      {ID_GRID_DIRECTION_VERTICAL,
       {.run = [this] { OnGridDirection(1); }, .checked = [=] { return gridDirection() != 0; }}},
      {ID_GRID_DIRECTION_HORIZONTAL,
       {.run = [this] { OnGridDirection(0); }, .checked = [=] { return gridDirection() != 1; }}},
      {ID_MODE_VIEW_SETTINGS,
       {.run = [this] { extensions_.modeViewDialog(this); },
        .enabled = [this] { return static_cast<bool>(extensions_.modeViewDialog); }}},
      {ID_HELP_MANUAL, {.run = [this] { OnHelpManual(); }}},
      {ID_HELP_MAKER_SITE, {.run = [this] { OnWebPage(1); }, .enabled = webPage(1), .offReason = noAddress}},
      {ID_HELP_PRODUCT_SITE, {.run = [this] { OnWebPage(2); }, .enabled = webPage(2), .offReason = noAddress}},
      {ID_HELP_QANDA_SITE, {.run = [this] { OnWebPage(3); }, .enabled = webPage(3), .offReason = noAddress}},
      // The guide's first part lists its topics: both help commands open it the same way.
      {ID_HELP_FINDER, {.run = [this] { OnHelpManual(); }}},
      {ID_DISPLACEMENT_DOF,
       {.run = [this] { OnDisplacementDof(); },
        .enabled = [this] { return HasModel() && extensions_.displacementDofDialog; }}},
      {ID_MAV_MERGE,
       {.run = [this] { OnMavMerge(); }, .enabled = [this] { return HasModel() && extensions_.mavMergeDialog; }}},
      {ID_VIEW_NAVIGATION, {.run = [this] { TogglePane(kPaneNavigation); }, .checked = paneShown(kPaneNavigation)}},
      {ID_VIEW_STANDARD_TOOLBAR, {.run = [this] { TogglePane(kPaneStandard); }, .checked = paneShown(kPaneStandard)}},
      {ID_VIEW_GRID_BAR, {.run = [this] { TogglePane(kPaneGridOption); }, .checked = paneShown(kPaneGridOption)}},
      {ID_VIEW_CAPTION_BAR, {.run = [this] { TogglePane(kPaneCaption); }, .checked = paneShown(kPaneCaption)}},
      {ID_VIEW_STATUS_BAR,
       {.run =
            [this] {
              if (wxStatusBar* bar = GetStatusBar()) {
                bar->Show(!bar->IsShown());
                // Showing or hiding the status bar does not lay the frame out again by itself; the
                // size event makes it give or take back the space.
                SendSizeEvent();
              }
            },
        .checked = [this] { return GetStatusBar() && GetStatusBar()->IsShown(); }}},
      {ID_APP_ABOUT, {.run = [this] { app_.ShowAbout(); }}},
      {ID_RELOAD_SETTINGS, {.run = [this] { app_.ReloadSettings(); }}},
      {ID_APP_EXIT, {.run = [this] { Close(); }}},
      {ID_WINDOW_NEW,
       {.run = [this] { OnWindowNew(); },
        .enabled = [this] { return GetActiveEditor() != nullptr && Document() != nullptr; }}},
      {ID_NEXT_PANE, {.run = [this] { ActivateNext(true); }}},
      {ID_PREV_PANE, {.run = [this] { ActivateNext(false); }}},
      // Commands of other parts of the program: greyed until SetCommand puts their run in.
      {ID_RUN_ANALYSIS, {.enabled = withModel}},
      {ID_RUN_MODELLER, {.enabled = withModel}},
      {ID_RUN_OLDER_PROGRAM, {.enabled = withDoc}},
      {ID_NEW_FROM_DAMPERON_DATA, {}},
      {ID_NEW_FROM_MAV_FILE, {}},
      {ID_RELOAD_DAMPERON_DATA, {}},
  };
}

// Puts another part's action into the table, creating the entry if there is none. The action is
// always replaced, but an empty enabled or offReason leaves the present rule: ID_RUN_ANALYSIS
// given only a run still needs a model. An empty run greys the command.
void CMainFrame::SetCommand(int id, std::function<void()> run, std::function<bool()> enabled,
                            std::function<std::string()> offReason) {
  FrameCommand& command = commands_[id];
  command.run = std::move(run);
  if (enabled) command.enabled = std::move(enabled);
  if (offReason) command.offReason = std::move(offReason);
}

void CMainFrame::ShowOffReasons() {
  for (const auto& [id, command] : commands_) {
    if (!command.offReason) continue;
    // A greyed entry cannot be pointed at for a help line: the reason stands in its label,
    // set before a menu opens so that the menu is as wide as its labels.
    const std::string reason = IsEnabled(command) ? std::string() : command.offReason();
    const wxString label = ToWx(MenuItemLabel(id, reason));
    // Labels are compared before they are set because this runs at every idle pass, and an
    // unchanged menu should not be touched. Once the command is enabled the reason is empty and
    // the plain label returns.
    for (wxMenuBar* bar : {noDataMenu_, dataMenu_})
      if (wxMenuItem* item = bar ? bar->FindItem(WxId(id)) : nullptr; item && item->GetItemLabel() != label)
        item->SetItemLabel(label);
  }
}

// A command without a run is off whatever its rule says; one with a run but no rule is on.
bool CMainFrame::IsEnabled(const FrameCommand& command) const {
  return command.run && (!command.enabled || command.enabled());
}

// Carries out a command by its program id and tells whether the id was known. The recent file and
// look ranges are handled apart because they have no table entries.
bool CMainFrame::HandleCommand(int id) {
  if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
    if (HasRecentFile(id)) OnOpenRecentFile(id);
    return true;
  }
  if (id >= ID_VIEW_APPLOOK_FIRST && id <= ID_VIEW_APPLOOK_LAST) {
    OnApplicationLook(id);
    return true;
  }
  // The enabling rule is checked again here, since a shortcut key can send a command whose entry
  // was not refreshed. Some actions lean on it: the mode view command calls its dialog function
  // without testing it, as its rule already has.
  auto at = commands_.find(id);
  if (at == commands_.end()) return false;
  // A copy runs: a command may replace its own entry while it runs.
  if (IsEnabled(at->second)) std::function<void()>(at->second.run)();
  return true;
}

// Answers the toolkit's queries on whether an entry is greyed or ticked, from the same rules
// HandleCommand uses. Entries the frame does not own are passed on.
void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
  // Only the menus and toolbars follow the command rules; controls inside the views answer
  // for themselves.
  wxObject* source = event.GetEventObject();
  if (source && !dynamic_cast<wxMenu*>(source) && !dynamic_cast<wxAuiToolBar*>(source)) {
    event.Skip();
    return;
  }
  const int id = CommandId(event.GetId());
  if (id >= ID_VIEW_APPLOOK_FIRST && id <= ID_VIEW_APPLOOK_LAST) {
    event.Check(id == look_);
    return;
  }
  if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
    event.Enable(HasRecentFile(id));
    return;
  }
  // The table is searched with the program's id, but OwnsCommand and IsSubmenuEntry below take the
  // toolkit's id, as the menus and bars were built with it.
  auto at = commands_.find(id);
  if (at != commands_.end()) {
    event.Enable(IsEnabled(at->second));
    if (at->second.checked) event.Check(at->second.checked());
  } else if (OwnsCommand(event.GetId())) {
    // An entry of the frame's menus or bars without a command has no handler: greyed. An
    // entry that opens a submenu has none of its own and stays on; its entries decide.
    event.Enable(IsSubmenuEntry(event.GetId()));
  } else {
    // The popups of the grids and trees are decided by their owners.
    event.Skip();
  }
}

// The distance from the first id is the index in the list: with two files, ID_FILE_MRU_FIRST + 1
// gives 1 and is valid, while + 2 is not.
bool CMainFrame::HasRecentFile(int id) const {
  return static_cast<size_t>(id - ID_FILE_MRU_FIRST) < app_.RecentFiles().Size();
}

bool CMainFrame::OwnsCommand(int wxId) const {
  for (wxMenuBar* bar : {noDataMenu_, dataMenu_})
    if (bar && bar->FindItem(wxId)) return true;
  for (wxAuiToolBar* bar : {standardBar_, gridBar_})
    if (bar && bar->FindTool(wxId)) return true;
  return false;
}

bool CMainFrame::IsSubmenuEntry(int wxId) const {
  for (wxMenuBar* bar : {noDataMenu_, dataMenu_})
    if (wxMenuItem* item = bar ? bar->FindItem(wxId) : nullptr) return item->IsSubMenu();
  return false;
}

// Key for the first template and grid number 0 with all texts empty. The closing 1 is newWindow,
// which lets OpenEditorWindow make the window if it is not open yet.
void CMainFrame::OpenBaseDataWindow() { OpenEditorWindow({0, 0, 0, 0, "", "", "", 1}); }

void CMainFrame::OnFileNew() {
  // The current data set must be closed first; if that does not go through, nothing new is begun
  // and the open one stays.
  if (CVelkora08Doc* doc = Document(); doc && !Done(doc->CloseData())) return;
  CVelkora08Doc* doc = app_.CreateDocument();
  if (!Done(doc->OnNewDocument())) {
    plat::MessageBox(nullptr, "新規作成に失敗しました", "", plat::kMbOk);
    app_.ShowNoDataMenu();
    return;
  }
  OpenBaseDataWindow();
}

// Reads a file into a fresh document and tells whether that worked. It opens no window and leaves
// any previous document to the caller, who has to close it first.
bool CMainFrame::LoadDocument(const std::string& path) {
  plat::BusyScope wait;
  CVelkora08Doc* doc = app_.CreateDocument();
  if (Done(doc->LoadDataFile(path))) return true;
  // Nothing was read into it: it closes without a question.
  (void)doc->CloseData();
  return false;
}

void CMainFrame::OnFileOpen() {
  if (CVelkora08Doc* doc = Document(); doc && !Done(doc->CloseData())) return;
  plat::FileDialogSpec spec;
  spec.title = "データを開く";
  // Pairs of description and pattern parted by bars, with a double bar at the end.
  spec.filter = "データ (*.vkpd)|*.VKPD|すべてのファイル(*.*)|*.*||";
  spec.folder = plat::GetProfileString(kProfileSectionEnv, kProfileKeyDataFolder, "");
  std::string path;
  if (!plat::Ui().ChooseFileToOpen(spec, path)) return;
  if (!LoadDocument(path)) return;
  // The folder above the data folder: the next data set is most likely its sibling.
  plat::WriteProfileString(kProfileSectionEnv, kProfileKeyDataFolder, docpath::Folder(docpath::Folder(path)));
  OpenBaseDataWindow();
}

void CMainFrame::OnOpenRecentFile(int id) {
  // The path is fetched before anything else, because the id is only a position in the list and
  // loading can change the order.
  const std::string path = app_.GetRecentFileName(id);
  if (CVelkora08Doc* doc = Document()) {
    if (!Done(doc->QuerySaveModified())) return;
    // The question about saving has just been answered, so the flag is cleared to keep CloseData
    // from finding unsaved changes and asking again.
    doc->SetModifiedFlag(false);
    (void)doc->CloseData();
  }
  if (!LoadDocument(path)) {
    plat::MessageBox(nullptr, "読み込みに失敗しました", "", plat::kMbOk);
    // By path: a file that was read before it failed has moved to the top of the list.
    app_.RemoveRecentPath(path);
    return;
  }
  OpenBaseDataWindow();
}

void CMainFrame::OnFileClose() {
  if (CVelkora08Doc* doc = Document()) {
    if (!Done(doc->CloseData())) return;
  }
  app_.ShowNoDataMenu();
}

void CMainFrame::OnFileSave() {
  CVelkora08Doc* doc = Document();
  if (!doc) return;
  // The focus goes to the frame and the views get their reload update before the file is written;
  // both steps belong ahead of the save.
  SetFocus();
  doc->UpdateAllViews(nullptr, UPDATE_RELOAD, nullptr);
  // New data goes through Save As; a failure was told, naming its file.
  (void)doc->SaveDataFile();
}

void CMainFrame::OnFileSaveAs() {
  CVelkora08Doc* doc = Document();
  if (!doc) return;
  SetFocus();
  (void)doc->SaveDataAs();
}

void CMainFrame::OnEditUndo() {
  if (CVelkora08Doc* doc = Document(); doc && doc->CanUndo()) doc->Undo(this);
}

void CMainFrame::OnEditRedo() {
  if (CVelkora08Doc* doc = Document(); doc && doc->GetUndoStore()) doc->Redo(this);
}

void CMainFrame::OnToolsOptions() {
  // Views are refreshed only when the dialog returns true. UpdateModel gets no new model here,
  // just the word that the views need updating.
  if (!extensions_.optionsDialog || !extensions_.optionsDialog(this)) return;
  if (CVelkora08Doc* doc = Document()) doc->UpdateModel(this, nullptr, UPDATE_VIEWS, -1, -1, -1, 0);
}

void CMainFrame::OnGridDirection(int direction) {
  // Stored before the views are updated, so the new direction is already in the profile when they
  // react.
  plat::WriteProfileInt(kProfileSectionTool, kProfileKeyGridDirection, direction);
  if (CVelkora08Doc* doc = Document()) doc->UpdateModel(this, nullptr, UPDATE_VIEWS, -1, -1, -1, 0);
}

void CMainFrame::OnHelpManual() {
  const std::string page = plat::JoinPath(plat::JoinPath(app_.GetInstallFolder(), kManualFolder), kManualPage);
  // Nothing may happen silently: the engineer gets the guide, or learns why not and where it is.
  if (!plat::FileExists(page))
    plat::MessageBox(nullptr,
                     "解説書が見つかりません。解説書は次のファイルです。プログラムをインストールし直してください。\n" + page,
                     "", plat::kMbOk | plat::kMbIconInformation);
  else
    plat::Ui().ShowGuide(page);
}

void CMainFrame::OnWebPage(int item) {
  std::string address = app_.GetSettingString(kSettingTableWebPages, item);
  if (!address.empty()) plat::Ui().OpenExternal(address);
}

namespace {

// Edits the base data of a copy of the document's model and submits the copy when `edit`
// gives true.
template <class Edit>
void EditBaseDataCopy(CVelkora08Doc* doc, CUpdateSender* sender, Edit edit) {
  // Working on a copy keeps the document's model untouched until the change is submitted, so a
  // cancelled dialog leaves no trace. The model is tested first because there is nothing to copy
  // without one.
  if (!doc || !doc->GetModel()) return;
  CVK08Data* copy = CreateVK08Data(-1);
  CopyVK08Data(doc->GetModel(), copy);
  CData2Ext* base = GetVK08BaseData(copy);
  if (base && edit(AsCData2(base))) doc->UpdateModel(sender, copy, UPDATE_BASE, -1, -1, -1, 0);
  // The copy is deleted whether or not it was submitted, so the document must not hold on to it
  // after UpdateModel returns.
  DeleteVK08Data(copy);
}

}  // namespace

void CMainFrame::OnDisplacementDof() {
  if (!extensions_.displacementDofDialog) return;
  EditBaseDataCopy(Document(), this, [this](CData2* header) {
    std::array<int, 8> dof{};
    // The eight values sit side by side in the base data: i from 0 to 7 reads items 21 to 28, and
    // the loop after the dialog writes them back to the same places. A cancelled dialog returns
    // before that loop.
    for (int i = 0; i < 8; ++i) dof[static_cast<size_t>(i)] = GetCData2LongData(header, 21 + i);
    if (!extensions_.displacementDofDialog(this, GetCData2LongData(header, 3), dof)) return false;
    for (int i = 0; i < 8; ++i) SetCData2LongData(header, 21 + i, dof[static_cast<size_t>(i)]);
    return true;
  });
}

void CMainFrame::OnMavMerge() {
  if (!extensions_.mavMergeDialog) return;
  EditBaseDataCopy(Document(), this, [this](CData2* header) {
    std::string file = CData2Text(header, 3);
    int merge = GetCData2LongData(header, 2);
    if (!extensions_.mavMergeDialog(this, file, merge)) return false;
    // File and merge choice are written to the copy first; the document hears of the agreed file
    // next, and only after this function returns true does EditBaseDataCopy submit the copy. A
    // merge value other than 1 agrees to an empty file name.
    SetCData2StrData(header, 3, file.c_str());
    SetCData2LongData(header, 2, merge);
    // The engineer chose it here: it is appended without asking again.
    if (Document()) Document()->AgreeMergeFile(merge == 1 ? file : "");
    return true;
  });
}

void CMainFrame::OnApplicationLook(int id) {
  // The desktop's theme draws the frame; the choice is kept and ticked as the engineer made it.
  plat::BusyScope wait;
  look_ = id;
  plat::WriteProfileInt(kProfileSectionWorkspace, kProfileKeyApplicationLook, id);
  // Refresh only marks the window as needing a repaint; Update carries it out at once, while the
  // busy sign is still up.
  Refresh();
  Update();
}

// Flips a docked pane between shown and hidden. A name the manager does not know yields a pane
// that is not Ok, and nothing happens. A pane just shown gets the focus; hiding one does not move
// it.
void CMainFrame::TogglePane(const char* name) {
  wxAuiPaneInfo& pane = manager_.GetPane(name);
  if (!pane.IsOk()) return;
  pane.Show(!pane.IsShown());
  // Changing the pane's state has no visible effect until the manager lays the frame out again.
  manager_.Update();
  if (pane.IsShown() && pane.window) pane.window->SetFocus();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  if (CVelkora08Doc* doc = Document()) {
    // An unfinished close of the data stops the window from closing, but only where a veto is
    // allowed. If it is not, as in a forced close, the window goes all the same.
    if (!Done(doc->CloseData()) && event.CanVeto()) {
      event.Veto();
      return;
    }
  }
  // From here on the editors may come and go without the data menu being put back. Skipping the
  // event leaves it to the toolkit's default handling, which destroys the frame.
  menuSwitching_ = false;
  event.Skip();
}

// Runs whenever the event queue has emptied, so the steps below compare before they change
// anything on screen. The event is skipped to keep the toolkit's own idle work going.
void CMainFrame::OnIdle(wxIdleEvent& event) {
  event.Skip();
  // Windows closed with a data set are deleted before the windows' idle time: their views no
  // longer need the document.
  app_.DeleteRetiredDocuments();
  UpdateIndicators();
  ShowOffReasons();
}

// Gives the program's title alone without a model, otherwise the title, a dash and the document's
// name, with " *" after it while there are unsaved changes.
std::string CMainFrame::WindowTitle() const {
  CVelkora08Doc* doc = Document();
  if (!doc || !doc->GetModel()) return kApplicationTitle;
  // The building's name may have been edited since the title was last made.
  doc->SetTitle();
  return std::string(kApplicationTitle) + " - " + doc->GetTitle() + (doc->IsModified() ? " *" : "");
}

// Brings the title, the mode field and the lock key fields up to date, writing only what differs
// from shownTitle_ and shownPanes_. Idle passes are frequent, and rewriting the same text each
// time would cause needless repaints.
void CMainFrame::UpdateIndicators() {
  wxStatusBar* bar = GetStatusBar();
  if (!bar) return;
  CVelkora08Doc* doc = Document();
  const std::string title = WindowTitle();
  if (title != shownTitle_) {
    shownTitle_ = title;
    SetTitle(ToWx(title));
  }
  std::string mode = doc && doc->IsIsolationDesign() ? "Damperonモード" : "";
  if (mode != shownPanes_[kPaneMode]) SetModeIndicator(mode);
  const std::pair<int, wxKeyCode> locks[] = {{kPaneCaps, WXK_CAPITAL}, {kPaneNum, WXK_NUMLOCK}, {kPaneScroll, WXK_SCROLL}};
  // Indexed by StatusPane, so the two empty strings hold the places of the message and mode
  // fields: kPaneCaps is 2 and finds "CAP". A new field in the enum needs its place here too.
  const char* names[] = {"", "", "CAP", "NUM", "SCRL"};
  for (const auto& [pane, key] : locks) {
    // For the lock keys wxGetKeyState tells whether the lock is on, not whether the key is held
    // down.
    std::string text = wxGetKeyState(key) ? names[pane] : "";
    if (text != shownPanes_[static_cast<size_t>(pane)]) {
      bar->SetStatusText(ToWx(text), pane);
      shownPanes_[static_cast<size_t>(pane)] = text;
    }
  }
}

// Gives null when the window is null or is some other kind of main window, so callers have to test
// the result.
CMainFrame* MainFrameOf(CMainWindow* window) { return dynamic_cast<CMainFrame*>(window); }
