// The building-structure tree on its window: a wxTreeCtrl on the page "建物構造" of the
// navigation pane, whose events drive CBuildingStructTreeCtrl. Selecting or clicking an item
// opens its editor window, a slow click renames a floor or frame, dragging copies a frame or a
// floor outline, the right button shows the item's context menu, and the items are coloured:
// blue the top item, grey the items without data.
#pragma once

#include <memory>

#include "BuildingStructTree.h"
#include "ModelTreeWnd.h"
#include "platform/ui/wxtreecontrol.h"

class wxMenu;

class CBuildingStructTreeWnd : public CModelTreeWnd {
 public:
  CBuildingStructTreeWnd(wxWindow* parent, wxWindowID id, CAppServices* app, CFrameServices* frame);
  ~CBuildingStructTreeWnd() override;

  // The tree the navigation pane passes the document's updates to.
  CBuildingStructTreeCtrl& Tree() const;
  // The context menu of the selected item, null when it has none. The caller owns it.
  wxMenu* CreateContextMenu() const;
  bool IsDragging() const { return dragging_; }

 private:
  class Core;

  void OnSelChanged(wxTreeEvent& event);
  void OnActivated(wxTreeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnBeginLabelEdit(wxTreeEvent& event);
  void OnEndLabelEdit(wxTreeEvent& event);
  void OnBeginDrag(wxTreeEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnEndDrag(wxTreeEvent& event);
  void ScrollWhileDragging(const wxTreeItemId& hit, int y);

  CFrameServices* frame_;
  plat::ui::WxTreeControl adapter_;
  std::unique_ptr<Core> tree_;
  wxTreeItemId dragged_;
  bool dragging_ = false;
  int lastY_ = 0;
};
