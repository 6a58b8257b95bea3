#include "BuildingStructTreeWnd.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "DocHost.h"
#include "Lodric.h"
#include "ModelTreeMenu.h"
#include "platform/ui/wxtext.h"

namespace {

// Pixels from the top or bottom edge within which a drag scrolls the tree.
constexpr int kDragScrollMargin = 10;

plat::TreeItem ToItem(const wxTreeItemId& id) { return plat::ui::WxTreeControl::FromId(id); }

}  // namespace

// The tree with its window hooks: pictures, wait cursor and scroll position, the foreground.
class CBuildingStructTreeWnd::Core : public CBuildingStructTreeCtrl {
 public:
  Core(CBuildingStructTreeWnd& window, CAppServices* app, CFrameServices* frame)
      : CBuildingStructTreeCtrl(window.adapter_, app, frame), window_(window) {}

  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override {
    ++window_.updating_;
    CBuildingStructTreeCtrl::OnModelUpdate(sender, kind, command);
    --window_.updating_;
  }
  void ReloadRestoringForceData(int side) override {
    ++window_.updating_;
    CBuildingStructTreeCtrl::ReloadRestoringForceData(side);
    --window_.updating_;
  }

 protected:
  bool LoadImages() override { return window_.AssignTreeImages(); }
  void BeginUpdate() override {
    wxBeginBusyCursor();
    int x = 0;
    window_.GetViewStart(&x, &scrollY_);
  }
  void EndUpdate() override {
    window_.Scroll(-1, scrollY_);
    wxEndBusyCursor();
  }
  void BringToForeground() override {
    if (wxWindow* top = wxGetTopLevelParent(&window_)) top->Raise();
  }

 private:
  CBuildingStructTreeWnd& window_;
  int scrollY_ = 0;
};

CBuildingStructTreeWnd::CBuildingStructTreeWnd(wxWindow* parent, wxWindowID id, CAppServices* app,
                                               CFrameServices* frame)
    : CModelTreeWnd(parent, id, wxDefaultPosition, wxDefaultSize,
                    wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE | wxTR_HIDE_ROOT),
      frame_(frame),
      adapter_(*this),
      tree_(std::make_unique<Core>(*this, app, frame)) {
  Bind(wxEVT_TREE_SEL_CHANGED, &CBuildingStructTreeWnd::OnSelChanged, this);
  Bind(wxEVT_TREE_ITEM_ACTIVATED, &CBuildingStructTreeWnd::OnActivated, this);
  Bind(wxEVT_LEFT_DOWN, &CBuildingStructTreeWnd::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CBuildingStructTreeWnd::OnLeftUp, this);
  BindModelTreeMenu(
      *this, [this] { return CreateContextMenu(); }, CBuildingStructTreeCtrl::HandlesCommand);
  Bind(wxEVT_MENU, &CBuildingStructTreeWnd::OnMenu, this);
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CBuildingStructTreeWnd::OnBeginLabelEdit, this);
  Bind(wxEVT_TREE_END_LABEL_EDIT, &CBuildingStructTreeWnd::OnEndLabelEdit, this);
  Bind(wxEVT_TREE_BEGIN_DRAG, &CBuildingStructTreeWnd::OnBeginDrag, this);
  Bind(wxEVT_MOTION, &CBuildingStructTreeWnd::OnMotion, this);
  Bind(wxEVT_TREE_END_DRAG, &CBuildingStructTreeWnd::OnEndDrag, this);
}

CBuildingStructTreeWnd::~CBuildingStructTreeWnd() {
  // The records go before the items that carry their handles.
  ++updating_;
  tree_.reset();
}

CBuildingStructTreeCtrl& CBuildingStructTreeWnd::Tree() const { return *tree_; }

// ---- opening ----

void CBuildingStructTreeWnd::OnSelChanged(wxTreeEvent& event) {
  if (updating_ || !tree_) return;
  const bool focused = HasFocus();
  tree_->OpenNodeView(ToItem(event.GetItem()), 1);
  // A window re-targeted for the item takes the focus; the keys stay with the tree they went to.
  if (focused && tree_) SetFocus();
}

void CBuildingStructTreeWnd::OnActivated(wxTreeEvent& event) {
  tree_->OpenNodeView(ToItem(GetSelection()), 1);
  // The double click still opens and closes the item.
  event.Skip();
}

void CBuildingStructTreeWnd::OnLeftDown(wxMouseEvent& event) {
  // The keyboard stays with the tree that was clicked, so that F2 renames the item the engineer
  // sees selected; the grid gets the keys back when it is clicked.
  event.Skip();
}

void CBuildingStructTreeWnd::OnLeftUp(wxMouseEvent& event) {
  event.Skip();
  if (dragging_) return;
  CallAfter([this] {
    tree_->OpenNodeView(ToItem(GetSelection()), 0);
    SetFocus();
  });
}

// ---- context menu ----

wxMenu* CBuildingStructTreeWnd::CreateContextMenu() const {
  CData2* record = tree_->GetNodeRecord(ToItem(GetSelection()));
  if (!record) return nullptr;
  return CreateModelTreePopup(GetCData2LongData(record, NODE_CONTEXTMENUNO), CBuildingStructTreeCtrl::HandlesCommand);
}

void CBuildingStructTreeWnd::OnMenu(wxCommandEvent& event) {
  if (!tree_->OnCommand(TreeMenuCommand(event.GetId()))) event.Skip();
}

// ---- renaming ----

void CBuildingStructTreeWnd::OnBeginLabelEdit(wxTreeEvent& event) {
  if (!tree_->OnBeginLabelEdit()) event.Veto();
}

void CBuildingStructTreeWnd::OnEndLabelEdit(wxTreeEvent& event) {
  // The text in the edit control counts, also when the edit ends with Esc.
  wxTextCtrl* edit = GetEditControl();
  const wxString text = edit ? edit->GetValue() : event.GetLabel();
  tree_->OnEndLabelEdit(plat::ui::FromWx(text));
  // The tree has set the item's text when the name was taken.
  event.Veto();
}

// ---- drag and drop ----

void CBuildingStructTreeWnd::OnBeginDrag(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  if (!tree_->CanDrag(ToItem(item))) return;
  dragged_ = item;
  dragging_ = true;
  lastY_ = event.GetPoint().y;
  SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
  if (frame_) frame_->SetStatusText("");
  event.Allow();
}

void CBuildingStructTreeWnd::OnMotion(wxMouseEvent& event) {
  event.Skip();
  if (!dragging_) return;
  int flags = 0;
  const wxTreeItemId hit = HitTest(event.GetPosition(), flags);
  const bool droppable = hit.IsOk() && tree_->CanDrop(ToItem(dragged_), ToItem(hit));
  SetCursor(wxCursor(droppable ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY));
  ScrollWhileDragging(hit, event.GetPosition().y);
  lastY_ = event.GetPosition().y;
}

void CBuildingStructTreeWnd::ScrollWhileDragging(const wxTreeItemId& hit, int y) {
  if (!hit.IsOk()) return;
  wxTreeItemId next;
  if (y < kDragScrollMargin && y <= lastY_)
    next = GetPrevVisible(hit);
  else if (y > GetClientSize().GetHeight() - kDragScrollMargin && y >= lastY_)
    next = GetNextVisible(hit);
  if (next.IsOk()) EnsureVisible(next);
}

void CBuildingStructTreeWnd::OnEndDrag(wxTreeEvent& event) {
  if (!dragging_) return;
  dragging_ = false;
  SetCursor(wxNullCursor);
  const wxTreeItemId dragged = dragged_;
  dragged_ = wxTreeItemId();
  tree_->Drop(ToItem(dragged), ToItem(event.GetItem()));
  if (wxWindow* top = wxGetTopLevelParent(this)) top->Raise();
}
