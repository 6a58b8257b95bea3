#include "platform/ui/wxtreecontrol.h"

#include <wx/treectrl.h>

#include "platform/ui/wxtext.h"

namespace plat::ui {

namespace {

// The 32-bit handle an item carries.
class HandleData : public wxTreeItemData {
 public:
  explicit HandleData(TreeItemData handle) : handle(handle) {}
  TreeItemData handle;
};

wxColour ToColour(TreeColour c) { return wxColour(c.red, c.green, c.blue); }

}  // namespace

wxTreeItemId WxTreeControl::ToId(TreeItem item) { return wxTreeItemId(reinterpret_cast<void*>(item.id)); }

TreeItem WxTreeControl::FromId(const wxTreeItemId& id) {
  return id.IsOk() ? TreeItem{reinterpret_cast<uintptr_t>(id.GetID())} : TreeItem{};
}

WxTreeControl::WxTreeControl(wxTreeCtrl& control) : control_(control) {
  if (!control_.HasFlag(wxTR_HIDE_ROOT)) control_.SetWindowStyleFlag(control_.GetWindowStyleFlag() | wxTR_HIDE_ROOT);
  hidden_root_ = control_.GetRootItem();
  if (!hidden_root_.IsOk()) hidden_root_ = control_.AddRoot(wxString());
}

TreeItem WxTreeControl::InsertLastChild(TreeItem parent, std::string_view text, int image, int selected_image) {
  return FromId(control_.AppendItem(parent ? ToId(parent) : hidden_root_, ToWx(text), image, selected_image));
}

void WxTreeControl::DeleteItem(TreeItem item) { control_.Delete(ToId(item)); }

void WxTreeControl::DeleteAllItems() { control_.DeleteChildren(hidden_root_); }

std::string WxTreeControl::GetItemText(TreeItem item) const { return FromWx(control_.GetItemText(ToId(item))); }

void WxTreeControl::SetItemText(TreeItem item, std::string_view text) { control_.SetItemText(ToId(item), ToWx(text)); }

int WxTreeControl::GetItemImage(TreeItem item) const {
  return control_.GetItemImage(ToId(item), wxTreeItemIcon_Normal);
}

int WxTreeControl::GetItemSelectedImage(TreeItem item) const {
  return control_.GetItemImage(ToId(item), wxTreeItemIcon_Selected);
}

void WxTreeControl::SetItemImage(TreeItem item, int image, int selected_image) {
  control_.SetItemImage(ToId(item), image, wxTreeItemIcon_Normal);
  control_.SetItemImage(ToId(item), selected_image, wxTreeItemIcon_Selected);
}

TreeItemData WxTreeControl::GetItemData(TreeItem item) const {
  const auto* data = dynamic_cast<const HandleData*>(control_.GetItemData(ToId(item)));
  return data ? data->handle : 0;
}

void WxTreeControl::SetItemData(TreeItem item, TreeItemData handle) {
  const wxTreeItemId id = ToId(item);
  wxTreeItemData* old = control_.GetItemData(id);
  if (auto* data = dynamic_cast<HandleData*>(old)) {
    data->handle = handle;
    return;
  }
  // The control does not free data it is told to forget.
  control_.SetItemData(id, new HandleData(handle));
  delete old;
}

TreeItem WxTreeControl::GetRootItem() const {
  wxTreeItemIdValue cookie;
  return FromId(control_.GetFirstChild(hidden_root_, cookie));
}

TreeItem WxTreeControl::GetParentItem(TreeItem item) const {
  const wxTreeItemId parent = control_.GetItemParent(ToId(item));
  return parent == hidden_root_ ? TreeItem{} : FromId(parent);
}

TreeItem WxTreeControl::GetFirstChild(TreeItem item) const {
  wxTreeItemIdValue cookie;
  return FromId(control_.GetFirstChild(ToId(item), cookie));
}

TreeItem WxTreeControl::GetNextSibling(TreeItem item) const { return FromId(control_.GetNextSibling(ToId(item))); }

void WxTreeControl::Expand(TreeItem item, TreeExpand action) {
  const wxTreeItemId id = ToId(item);
  if (control_.GetChildrenCount(id, false) == 0) return;
  switch (action) {
    case TreeExpand::kCollapse: control_.Collapse(id); break;
    case TreeExpand::kExpand: control_.Expand(id); break;
    case TreeExpand::kToggle: control_.Toggle(id); break;
  }
}

bool WxTreeControl::IsExpanded(TreeItem item) const { return control_.IsExpanded(ToId(item)); }

TreeItem WxTreeControl::GetSelection() const { return FromId(control_.GetSelection()); }

void WxTreeControl::SelectItem(TreeItem item) {
  if (item)
    control_.SelectItem(ToId(item));
  else
    control_.Unselect();
}

namespace {

// The item after `id` in the order the control shows them: the children of a collapsed item are
// passed over.
wxTreeItemId NextShown(const wxTreeCtrl& control, wxTreeItemId id) {
  wxTreeItemIdValue cookie;
  if (control.IsExpanded(id) && control.ItemHasChildren(id)) return control.GetFirstChild(id, cookie);
  for (; id.IsOk(); id = control.GetItemParent(id)) {
    const wxTreeItemId next = control.GetNextSibling(id);
    if (next.IsOk()) return next;
  }
  return {};
}

}  // namespace

TreeItem WxTreeControl::GetFirstVisibleItem() const {
  // Rectangles are in client coordinates: the first item shown whole starts at or below the top
  // edge (the control scrolls by steps shorter than a line, so one above may show in part).
  wxTreeItemIdValue cookie;
  for (wxTreeItemId id = control_.GetFirstChild(hidden_root_, cookie); id.IsOk(); id = NextShown(control_, id)) {
    wxRect rect;
    if (control_.GetBoundingRect(id, rect) && rect.y >= 0) return FromId(id);
  }
  return {};
}

void WxTreeControl::ScrollToTop(TreeItem item) {
  const wxTreeItemId id = ToId(item);
  if (!id.IsOk()) return;
  // The control scrolls an item above the view to its top (the first one shown whole): the last
  // item shown is scrolled into view first, which puts every other item above it.
  wxTreeItemId last = control_.GetLastChild(hidden_root_);
  while (last.IsOk() && control_.IsExpanded(last) && control_.ItemHasChildren(last)) last = control_.GetLastChild(last);
  if (last.IsOk()) control_.ScrollTo(last);
  control_.ScrollTo(id);
}

void WxTreeControl::SetItemTextColour(TreeItem item, TreeColour colour) {
  control_.SetItemTextColour(ToId(item), ToColour(colour));
}

void WxTreeControl::SetItemBackgroundColour(TreeItem item, TreeColour colour) {
  control_.SetItemBackgroundColour(ToId(item), ToColour(colour));
}

void WxTreeControl::Redraw() {
  control_.Refresh();
  control_.Update();
}

}  // namespace plat::ui
