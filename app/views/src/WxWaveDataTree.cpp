#include "WxWaveDataTree.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/utils.h>

CWaveDataTreeCtrl::CWaveDataTreeCtrl(wxWindow* parent, wxWindowID id, CAppServices* app, CFrameServices* frame)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE),
      control_(*this),
      tree_(std::make_unique<CWaveDataTree>(control_, app, frame)) {
  // Image 0 a leaf, image 2 a folder.
  auto* images = new wxImageList(16, 16, true);
  const wxSize size(16, 16);
  images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, size));
  images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, size));
  images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, size));
  AssignImageList(images);

  Bind(wxEVT_TREE_SEL_CHANGED, &CWaveDataTreeCtrl::OnSelectionChanged, this);
  Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { tree_->OnClick(); });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    SetFocus();
  });
  // The click opens on release: at the press the items under the mouse must stay as they are,
  // or a drag that starts there loses its item.
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    event.Skip();
    if (tree_->IsDragging()) return;
    CallAfter([this] { tree_->OnClick(); });
  });
  Bind(wxEVT_TREE_BEGIN_DRAG, &CWaveDataTreeCtrl::OnBeginDrag, this);
  Bind(wxEVT_TREE_END_DRAG, &CWaveDataTreeCtrl::OnEndDrag, this);
  Bind(wxEVT_MOTION, &CWaveDataTreeCtrl::OnMotion, this);
  // The tree takes no label edits.
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& event) { event.Veto(); });
}

CWaveDataTreeCtrl::~CWaveDataTreeCtrl() {
  // The logic lets go of its records before the items go.
  tree_.reset();
}

void CWaveDataTreeCtrl::OnSelectionChanged(wxTreeEvent& event) {
  event.Skip();
  if (!tree_) return;
  wxBusyCursor wait;
  tree_->OnSelectionChanged(plat::ui::WxTreeControl::FromId(event.GetItem()));
}

void CWaveDataTreeCtrl::OnBeginDrag(wxTreeEvent& event) {
  if (tree_->BeginDrag(plat::ui::WxTreeControl::FromId(event.GetItem()))) event.Allow();
}

void CWaveDataTreeCtrl::OnEndDrag(wxTreeEvent& event) {
  if (dragCursor_) SetCursor(wxNullCursor);
  dragCursor_ = false;
  const plat::TreeItem target = plat::ui::WxTreeControl::FromId(event.GetItem());
  // The copy rebuilds the items: not while the control is still finishing its drag.
  CallAfter([this, target] { tree_->EndDrag(target); });
}

void CWaveDataTreeCtrl::OnMotion(wxMouseEvent& event) {
  event.Skip();
  if (!tree_ || !tree_->IsDragging()) return;
  int flags = 0;
  const wxTreeItemId over = HitTest(event.GetPosition(), flags);
  dragCursor_ = true;
  SetCursor(wxCursor(tree_->IsDropTarget(plat::ui::WxTreeControl::FromId(over)) ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY));
}
