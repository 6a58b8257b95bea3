// plat::TreeControl over a wxTreeCtrl, for the navigation trees of the desktop program.
#pragma once

#include <wx/treebase.h>

#include "platform/treecontrol.h"

class wxTreeCtrl;

namespace plat::ui {

// Root items in the Windows sense (several items at the top level) live under the control's
// hidden root: the adapter sets wxTR_HIDE_ROOT and adds the hidden root when the control has
// none, so give it a control without items. Item data are the adapter's own wxTreeItemData,
// owned and deleted by the control; texts pass through the CP932 display conversion.
class WxTreeControl : public TreeControl {
 public:
  explicit WxTreeControl(wxTreeCtrl& control);

  wxTreeCtrl& control() const { return control_; }
  static wxTreeItemId ToId(TreeItem item);
  static TreeItem FromId(const wxTreeItemId& id);

  TreeItem InsertLastChild(TreeItem parent, std::string_view text, int image, int selected_image) override;
  void DeleteItem(TreeItem item) override;
  void DeleteAllItems() override;
  std::string GetItemText(TreeItem item) const override;
  void SetItemText(TreeItem item, std::string_view text) override;
  int GetItemImage(TreeItem item) const override;
  int GetItemSelectedImage(TreeItem item) const override;
  void SetItemImage(TreeItem item, int image, int selected_image) override;
  TreeItemData GetItemData(TreeItem item) const override;
  void SetItemData(TreeItem item, TreeItemData data) override;
  TreeItem GetRootItem() const override;
  TreeItem GetParentItem(TreeItem item) const override;
  TreeItem GetFirstChild(TreeItem item) const override;
  TreeItem GetNextSibling(TreeItem item) const override;
  void Expand(TreeItem item, TreeExpand action) override;
  bool IsExpanded(TreeItem item) const override;
  TreeItem GetSelection() const override;
  void SelectItem(TreeItem item) override;
  TreeItem GetFirstVisibleItem() const override;
  void ScrollToTop(TreeItem item) override;
  void SetItemTextColour(TreeItem item, TreeColour colour) override;
  void SetItemBackgroundColour(TreeItem item, TreeColour colour) override;
  void Redraw() override;

 private:
  wxTreeCtrl& control_;
  wxTreeItemId hidden_root_;
};

}  // namespace plat::ui
