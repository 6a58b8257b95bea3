/*
 * Ties a grid control to a private copy of the document's model. InitialUpdate reads the grid
 * definition, creates the window and registers the view; from then on edits arrive as posted
 * messages, change the copy and are submitted to the document, while changes made elsewhere come
 * back through OnUpdate into the same copy. Showing has two stages: FillGrid hands the tables to
 * the grid and ShowGrid rebuilds the cells, but only when RefillFlag (new data) and RedrawFlag
 * (rebuild allowed now) are both 1. The revision kept in step_ tells whether the copy still equals
 * the model.
 */
#include "GridCtrlView.h"

#include <wx/app.h>

#include <algorithm>

#include "Command.h"
#include "DocHost.h"
#include "SettingTables.h"
#include "Lodric.h"
#include "Morrant.h"
#include "SmallDialogs.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "gridctrl.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"

namespace {

// Texts of the grid information are read through a buffer of this size.
constexpr int kTextBuffer = 1024;

}  // namespace

// The search starts with the window itself, so a caller that wants an enclosing frame passes the
// parent. The result is null when no ancestor is a CViewFrame.
CViewFrame* FindViewFrame(wxWindow* window) {
  for (; window; window = window->GetParent())
    if (auto* frame = dynamic_cast<CViewFrame*>(window)) return frame;
  return nullptr;
}

// The caller owns the registered flag: it keeps a second call from adding the view twice, while
// title and document are passed to the frame on each call.
void AttachFormView(wxWindow* window, CModelObserver* view, CVelkora08Doc* document, bool& registered,
                    const std::string& title) {
  if (document && !registered) {
    document->AddView(view);
    registered = true;
  }
  if (CViewFrame* frame = FindViewFrame(window->GetParent())) {
    frame->SetWindowText(title);
    frame->SetViewDocument(document);
  }
}

// ---- CGridViewBase ----

CGridViewBase::CGridViewBase(wxWindow* parent, CVelkora08Doc* document, bool form)
    : wxPanel(parent, wxID_ANY), document_(document), form_(form) {
  GridHandle = CreateCLatticorHelper();
  ModelCopy = CreateVK08Data(-1);
  Bind(plat::ui::EVT_GRID_MESSAGE, &CGridViewBase::OnPosted, this);
}

CGridViewBase::~CGridViewBase() {
  // Leave the document first, so that no broadcast reaches a view whose grid and copy are already
  // deleted. After a failed load the view was never registered and GridHandle is null.
  if (registered_ && document_) document_->RemoveView(this);
  if (GridHandle) DeleteCLatticorHelper(GridHandle);
  if (ModelCopy) DeleteVK08Data(ModelCopy);
}

CViewFrame* CGridViewBase::GetParentFrame() { return FindViewFrame(GetParent()); }

// The unit system is set ahead of OnUpdate because OnUpdate returns early for the view's own
// changes and for several hints.
void CGridViewBase::OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) {
  SyncUnitSystem();
  OnUpdate(sender, kind, command);
}

void CGridViewBase::SyncUnitSystem() {
  if (GridHandle && document_) SetLatticorUnitSystem(GridHandle, document_->GetUnitSystem());
}

std::string CGridViewBase::GetGridFilePath() {
  CVelkora08Doc* doc = GetDocument();
  CAppServices* app = doc ? doc->GetApp() : nullptr;
  CViewFrame* frame = GetParentFrame();
  if (app == nullptr || frame == nullptr) return {};
  return app->GetSettingFilePath(kSettingTableGrids, frame->GetInView2No());
}

// The kind is item 10 of the grid definition, so it is known only after the definition has been
// read; without a grid the result is 0.
int CGridViewBase::GetDataKind() {
  CData2Ext* info = GridHandle ? GetLatticorGridCtrlInfo(GridHandle) : nullptr;
  return info ? GetCData2LongData(AsCData2(info), 10) : 0;
}

bool CGridViewBase::InitialUpdate(bool checkFile, const wxRect& rect) {
  const std::string path = GetGridFilePath();
  const std::string failed = plat::Format("%s 読み込みに失敗しました", path.c_str());
  if (checkFile && !plat::FileExists(path)) {
    // A null GridHandle marks the failed load for the other methods, which test it before they
    // touch the grid. The view also stays unregistered and gets no updates.
    DeleteCLatticorHelper(GridHandle);
    GridHandle = nullptr;
    plat::MessageBox(nullptr, failed, "", plat::kMbOk);
    return false;
  }
  if (ReadLatticorGridCtrl(GridHandle, path.c_str()) != 0) {
    plat::MessageBox(nullptr, failed, "", plat::kMbOk);
    DeleteCLatticorHelper(GridHandle);
    GridHandle = nullptr;
    return false;
  }
  Title = CData2Text(AsCData2(GetLatticorGridCtrlInfo(GridHandle)), 1);
  GridName = Title;
  SyncUnitSystem();
  GridWindow = CreateCGridCtrl(GridHandle, this, kGridControlId, rect);
  RedrawFlag = 1;
  if (document_) {
    document_->AddView(this);
    registered_ = true;
  }
  // With neither sender nor command, and nothing loaded yet, this takes the full reload path and
  // fills the copy for the first time.
  OnUpdate(nullptr, UPDATE_RELOAD, nullptr);
  if (CViewFrame* frame = GetParentFrame()) {
    frame->SetWindowText(Title);
    frame->SetViewDocument(GetDocument());
  }
  return true;
}

void CGridViewBase::OnUpdate(CUpdateSender* sender, int hint, CCommand* command) {
  // The view's own submit comes back here too; its copy already holds that edit, so nothing is
  // reloaded under the user's cursor.
  if (sender == static_cast<CUpdateSender*>(this) || GridHandle == nullptr) return;
  // Every update carries the Enter direction, so a change of it reaches every grid.
  SetLatticorEnterDir(GridHandle, GridEnterDirection());
  if (hint == UPDATE_VIEWS) return;
  if (hint == UPDATE_RELOAD && RefreshFindsCopyCurrent(sender, command)) {
    // The grid shows what the model holds: only the focus goes where the refill would take it.
    if (ShownTable || form_) SetLatticorFocus(GridHandle);
    return;
  }
  // These hints permit a rebuild at once. For other changes RedrawFlag usually is 0 after an
  // activation, so FillGrid only marks the grid and the cells wait for the next activation.
  if (hint == UPDATE_RELOAD || hint == UPDATE_UNDO || hint == UPDATE_REDO) RedrawFlag = 1;
  if (hint == UPDATE_RESET) return;
  const int kind = GetDataKind();
  if (hint == UPDATE_RELOAD) {
    CVelkora08Doc* doc = GetDocument();
    ShownTable = doc && doc->GetModel() ? GetVK08Lodric(doc->GetModel(), ModelCopy, kind, 0, 0) : nullptr;
    LoadedFromModel();
    FillGrid();
    if (ShownTable || form_) ShowGrid();
    return;
  }
  // A nonzero result of CopyPart means that the copy took something over. Only then is the
  // revision moved on and the grid refilled.
  if (command && command->GetLastSource() && command->CopyPart(command->GetLastSource(), ModelCopy, 0) != 0) {
    TookChange(hint);
    FillGrid();
    ShowGrid();
  } else {
    // Widths saved meanwhile by another grid of this name (an editor window that closed).
    ReadLatticorColumnWidth(GridHandle, GridName.c_str(), kWidthSection);
  }
}

bool CGridViewBase::MatchesModel() {
  CVelkora08Doc* doc = GetDocument();
  return doc != nullptr && step_.Matches(doc->ModelRevision());
}

// Edits taken from another view's copy are ignored here, since they say nothing about what this
// copy holds.
void CGridViewBase::OnOwnEditTaken(CVK08Data* copy, uint64_t before, uint64_t after) {
  if (copy == ModelCopy) step_.Followed(before, after);
}

void CGridViewBase::LoadedFromModel() {
  if (CVelkora08Doc* doc = GetDocument()) step_.Matched(doc->ModelRevision());
}

void CGridViewBase::TookChange(int hint) {
  CVelkora08Doc* doc = GetDocument();
  // New data comes with a command that copies nothing: the copy holds the old model still.
  if (doc == nullptr || hint == UPDATE_NEW) return;
  const auto [before, after] = doc->ChangeBroadcast();
  step_.Followed(before, after);
}

bool CGridViewBase::RefreshFindsCopyCurrent(CUpdateSender* sender, CCommand* command) {
  // The view's first load has nothing to hand over.
  if (sender != nullptr || command != nullptr || !step_.EverLoaded()) return false;
  // A value the grid took in is in the copy, its notice still queued: handled now, it reaches
  // the model before the refresh (and the save after it), never overwritten by it.
  if (wxTheApp) wxTheApp->ProcessPendingEvents();
  // Compared only after the queued events have run, because an edit handled there can change the
  // model's revision.
  return MatchesModel();
}

bool CGridViewBase::OnCmdMsg(int id) { return GridWindow && OnCmdMsgGridCtrl(GridHandle, id) != 0; }

bool CGridViewBase::TakesCommand(int id) { return GridWindow && CanCmdMsgGridCtrl(GridHandle, id) != 0; }

void CGridViewBase::FillGrid() {
  RefillFlag = 1;
  if (GridHandle == nullptr) return;
  // Tables are added one by one, so the old ones must go first or they would stay beside the new
  // ones.
  ClearLatticorAllData(GridHandle);
  if (ShownTable) AddLatticorData2Ext(GridHandle, ShownTable);
}

// For example, a change taken in while RedrawFlag is 0 leaves RefillFlag at 1: this call skips the
// rebuild, and the next one with RedrawFlag at 1 makes it. Only the rebuild clears RefillFlag;
// RedrawFlag is left to the callers.
void CGridViewBase::ShowGrid() {
  if (GridHandle == nullptr) return;
  if (RefillFlag == 1 && RedrawFlag == 1) {
    ShowWindowLatticor(GridHandle, form_ ? 0 : 5);
    SetCaption(plat::Format("%s 描画中・・・", Title.c_str()));
    // Editing is off while the cells are remade and comes back below on either path.
    SetLatticorEditable(GridHandle, 0);
    SetLatticorColumnWidth(GridHandle, GridName.c_str(), kWidthSection);
    MakeLatticorGridCtrl(GridHandle, 0, 1);
    RefillFlag = 0;
    SetCaption(plat::Format("%s 表示", Title.c_str()));
  }
  SetLatticorEditable(GridHandle, 1);
  ShowWindowLatticor(GridHandle, 5);
  // Tied to RedrawFlag so that an update broadcast from elsewhere does not pull the focus into
  // this grid.
  if (RedrawFlag == 1) SetLatticorFocus(GridHandle);
}

void CGridViewBase::SubmitChange() {
  CVelkora08Doc* doc = GetDocument();
  if (doc == nullptr) return;
  CViewFrame* frame = GetParentFrame();
  // Submits the whole copy under the grid's kind. Without a parent frame both positions are -1.
  doc->UpdateModel(this, ModelCopy, GetDataKind(), frame ? frame->GetPosItem(2) : -1,
                   frame ? frame->GetPosItem(3) : -1, -1, 0);
}

void CGridViewBase::OnCellChanged(int, int) { SubmitChange(); }

void CGridViewBase::OnChoiceMade(int, int) {}

void CGridViewBase::OnRowsChanged(int, int) { SubmitChange(); }

void CGridViewBase::InsertRows(int, int) {}

void CGridViewBase::DeleteRows(int, int) {}

void CGridViewBase::ShowMessage(const std::string& text) { SetCaption(text); }

void CGridViewBase::SetCaption(const std::string& text) {
  CVelkora08Doc* doc = GetDocument();
  if (doc && doc->GetFrame()) doc->GetFrame()->SetCaptionText(text);
}

int CGridViewBase::PumpMessages() {
  // The argument true makes a nested call return quietly instead of raising an assertion when a
  // yield is already running.
  if (wxTheApp) wxTheApp->Yield(true);
  return 0;
}

void CGridViewBase::OnPosted(plat::ui::PostedMessageEvent& event) {
  // Messages of other grid controls are passed on to further handlers.
  if (GridHandle == nullptr || event.WParam() != static_cast<uintptr_t>(GetLatticorGridDlgCtrlID(GridHandle))) {
    event.Skip();
    return;
  }
  const int row = static_cast<int>(event.LowWord());
  // The high word is a column for cell messages, but a row count for inserting, deleting and
  // changing rows.
  const int column = static_cast<int>(event.HighWord());
  switch (event.Number()) {
    case LATTICOR_CELL_CHANGED:
      OnCellChanged(row, column);
      if (GridWindow) GridWindow->SetFocus();
      break;
    case LATTICOR_CHOICE_MADE: OnChoiceMade(row, column); break;
    // Listed so that they do not fall to the default branch, which would overwrite the caption.
    case 1026:
    case 1027: break;
    case LATTICOR_CELLS_PASTED: OnCellCommitted(row, column); break;
    case LATTICOR_INSERT_ROWS: InsertRows(row, column); break;
    case LATTICOR_DELETE_ROWS: DeleteRows(row, column); break;
    case LATTICOR_ROWS_CHANGED: OnRowsChanged(row, column); break;
    case LATTICOR_WIDTHS_CHANGED: SaveLatticorColumnWidth(GridHandle, GridName.c_str(), kWidthSection); break;
    case LATTICOR_INPUT_ERROR: {
      // The grid's own text names the column and what it accepts.
      char text[kTextBuffer];
      // The buffer is read only when the call reports text, as it is not initialised before.
      SetCaption(GetLatticorActiveMessage(GridHandle, text, sizeof text) > 0
                     ? plat::Format("入力値にエラーがありました: %s", text)
                     : std::string("入力値にエラーがありました"));
      break;
    }
    case LATTICOR_TAB_OUT:
    case LATTICOR_CELL_CLICKED:
    case LATTICOR_APPEND_ROWS: OnGridMessage(event.Number(), row, column); break;
    default: {
      char text[kTextBuffer];
      GetLatticorActiveMessage(GridHandle, text, sizeof text);
      SetCaption(text);
      break;
    }
  }
}

// ---- CGridCtrlView ----

CGridCtrlView::CGridCtrlView(wxWindow* parent, CVelkora08Doc* document) : CGridViewBase(parent, document, false) {
  Bind(wxEVT_SIZE, &CGridCtrlView::OnSize, this);
}

void CGridCtrlView::OnInitialUpdate() {
  wxRect rect(wxPoint(0, 0), GetClientSize());
  // The grid starts 100 pixels short of the client height, never negative: a height of 60 gives 0,
  // not -40. A later size event gives it the full client area.
  rect.height = std::max(0, rect.height - 100);
  if (!InitialUpdate(true, rect)) return;
  SetFocus();
  Refresh();
  Update();
}

void CGridCtrlView::OnActivateView(bool activate) {
  if (activate) {
    // Both flags are set, so each activation rebuilds the cells even when no data changed.
    RefillFlag = 1;
    RedrawFlag = 1;
    SetCaption(Title);
    ShowGrid();
  }
  RedrawFlag = 0;
}

void CGridCtrlView::OnCellCommitted(int row, int column) {
  SubmitChange();
  RefreshGrid(row, column, 0);
}

void CGridCtrlView::OnRowsAppended(int row, int column) { RefreshGrid(row, column, 0); }

void CGridCtrlView::OnCellClicked(int, int) {}

void CGridCtrlView::RefreshGrid(int row, int column, int scrollPosition) {
  FillGrid();
  // Set after FillGrid because an override may return without touching RefillFlag; the rebuild
  // must happen all the same.
  RedrawFlag = 1;
  RefillFlag = 1;
  if (GridHandle == nullptr) return;
  // Zero stands for "stay where you are". The position has to be read before ShowGrid remakes the
  // cells.
  if (scrollPosition == 0) scrollPosition = GetGridScrollPos(GridHandle, 1, 0);
  ShowGrid();
  SetGridScrollPos(GridHandle, 1, scrollPosition, 1);
  SetLatticorFocusCell(GridHandle, row, column);
  SetLatticorFocus(GridHandle);
  // Repeated so that the requested cell holds last, whichever cell taking the focus may have
  // picked.
  SetLatticorFocusCell(GridHandle, row, column);
}

void CGridCtrlView::OnGridMessage(unsigned message, int row, int column) {
  switch (message) {
    case LATTICOR_CELL_CLICKED: OnCellClicked(row, column); break;
    case LATTICOR_APPEND_ROWS:
      OnRowsAppended(row, column);
      // Here the second value is the number of rows to insert.
      InsertRows(row, column);
      break;
    default: break;
  }
}

void CGridCtrlView::OnSize(wxSizeEvent& event) {
  event.Skip();
  // Size events can come before the grid window exists.
  if (GridWindow && GridHandle) MoveWindowLatticor(GridHandle, wxRect(wxPoint(0, 0), GetClientSize()));
}
