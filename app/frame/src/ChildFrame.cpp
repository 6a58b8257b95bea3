/*
 * Implements the editor tab and the variants that differ in how they react to a new key,
 * activation, resizing and closing. The host sets the strings and then calls ChangeKey, which
 * stores the key and, in some subclasses, refreshes the view through the CEditorView interface.
 * Closing by event runs OnClose, which notifies the document and then calls Destroy;
 * CloseForDocument goes to Destroy directly.
 */
#include "ChildFrame.h"

#include <wx/app.h>
#include <wx/sizer.h>

#include "MenuIds.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewKeyItems.h"
#include "platform/ui/wxtext.h"
#include "platform/uiservices.h"

CChildFrame::CChildFrame(CEditorHost* main) : wxPanel(main->EditorParent()), main_(main) {
  Hide();  // until the main frame shows it as a tab
  SetSizer(new wxBoxSizer(wxVERTICAL));
  // OnClose is virtual, so this one binding also reaches the grid frames' override.
  Bind(wxEVT_CLOSE_WINDOW, &CChildFrame::OnClose, this);
}

CChildFrame::~CChildFrame() {
  if (!main_->IsTearingDown()) main_->DetachEditor(this, WindowSlot(INVIEW1NO, INVIEW2NO));
}

void CChildFrame::ChangeKey(int key) { KEY = key; }

int CChildFrame::GetUserKeyItem(int index) { return GetCommaListItem(strUserKey1, index); }

int CChildFrame::GetPosItem(int index) { return GetCommaListItem(strPos, index); }

int CChildFrame::PumpMessages() {
  plat::Ui().PumpMessages();
  return 0;
}

void CChildFrame::SetWindowText(const std::string& text) {
  title_ = text;
  main_->SetEditorTitle(this, text);
}

void CChildFrame::Activate() { main_->SetActiveChild(this); }

bool CChildFrame::Destroy() {
  // A second request while deletion is pending must not detach or schedule the frame again.
  if (destroying_) return true;
  destroying_ = true;
  main_->DetachEditor(this, WindowSlot(INVIEW1NO, INVIEW2NO));
  // An editor with a menu of its own may have replaced the data menu.
  if (main_->IsMenuSwitching()) main_->ShowDataMenu();
  // Deletion waits for the application's idle time, because handlers of this window may still be
  // on the stack. Without an application object nothing would carry it out, so the frame deletes
  // itself here and touches no member afterwards.
  if (wxTheApp)
    wxTheApp->ScheduleForDestruction(this);
  else
    delete this;
  return true;
}

void CChildFrame::OnActivateFrame(bool) {}

bool CChildFrame::RouteCommand(wxEvent& event) {
  if (destroying_) return false;
  if (view_ && event.GetEventType() == wxEVT_MENU && view_->OnCmdMsg(CommandId(event.GetId()))) return true;
  // Local processing does not propagate to parent windows, so an event neither takes returns false
  // to the caller and does not climb to the main frame from here.
  if (view_ && view_->Window()->GetEventHandler()->ProcessEventLocally(event)) return true;
  return GetEventHandler()->ProcessEventLocally(event);
}

void CChildFrame::PostClose() {
  CallAfter([this] { Close(); });
}

void CChildFrame::CloseForDocument() {
  closingForDocument_ = true;
  Destroy();
}

void CChildFrame::OnClose(wxCloseEvent& event) {
  if (document_ && !closingForDocument_)
    document_->UpdateModel(this, nullptr, UPDATE_WINDOW_CLOSED, 0, GetPosItem(2), GetPosItem(3), 0);
  event.Skip(false);
  Destroy();
}

// ---- per-kind frames ----

void CBase1ChildFrame::ChangeKey(int key) {
  CChildFrame::ChangeKey(key);
  if (CEditorView* view = GetActiveView()) {
    view->FocusTextField(GetMenuIndex());
    Activate();
  }
}

CWaveCase2ViewChildFrame::CWaveCase2ViewChildFrame(CEditorHost* main) : CGridCtrlFormViewChildFrame(main) {
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skipping lets the panel's own size handling, which lays out the sizer, run as well.
    event.Skip();
    if (CEditorView* view = GetActiveView()) view->LayoutGrid(event.GetSize().x, event.GetSize().y);
  });
}

void CWaveCase2ViewChildFrame::ChangeKey(int key) {
  CChildFrame::ChangeKey(key);
  if (CEditorView* view = GetActiveView()) {
    view->SetRedrawFlag(1);
    view->FillGrid();
    view->ShowGrid();
  }
}

void CWaveCase2ViewChildFrame::CommitPendingEdit() {
  if (CEditorView* view = GetActiveView()) view->SubmitChange();
}

int CWaveCase2ViewChildFrame::PumpMessages() {
  if (CEditorView* view = GetActiveView()) view->PumpGrid();
  return CChildFrame::PumpMessages();
}

void CGridCtrlViewChildFrame::OnActivateFrame(bool active) {
  if (!active) return;
  if (CEditorView* view = GetActiveView()) {
    view->SetRedrawFlag(1);
    if (view->HasGridWindow()) Main()->SetActiveGridFrame(this);
  }
}

void CGridCtrlViewChildFrame::OnClose(wxCloseEvent& event) {
  // Cleared before the base handler starts the destruction, so the host does not keep a pointer to
  // a frame about to go.
  Main()->SetActiveGridFrame(nullptr);
  CChildFrame::OnClose(event);
}

void CGridCtrlViewChildFrame::RefreshView(bool redraw) {
  CEditorView* view = GetActiveView();
  if (!view) return;
  if (redraw) view->SetRedrawFlag(1);
  view->FillGrid();
  view->ShowGrid();
}

void CGridRefillChildFrame::ChangeKey(int key) {
  CChildFrame::ChangeKey(key);
  RefreshView(false);
}

void CGridRedrawChildFrame::ChangeKey(int key) {
  CChildFrame::ChangeKey(key);
  RefreshView(true);
}

void CGridWaveChildFrame::SetStrPos(const std::string& text) {
  // The text is stored first so that the refresh runs with the new list in place; these frames do
  // not refresh in ChangeKey.
  CChildFrame::SetStrPos(text);
  RefreshView(true);
}

void CGridWaveChildFrame::CommitPendingEdit() {
  if (CEditorView* view = GetActiveView()) view->SubmitChange();
}
