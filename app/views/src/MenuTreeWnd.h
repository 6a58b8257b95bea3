// The calculation-condition tree and the output-data tree on their windows: a wxTreeCtrl each,
// whose events drive CCalcConditionTreeCtrl or COutDataTreeCtrl. Selecting an item acts on it,
// the right button shows the selected item's context menu (the model trees' menu, whose
// commands these trees leave to the building-structure tree), labels cannot be edited.
#pragma once

#include <memory>

#include "MenuTreeCtrl.h"
#include "ModelTreeWnd.h"
#include "platform/ui/wxtreecontrol.h"

class wxMenu;

class CMenuTreeWnd : public CModelTreeWnd {
 public:
  ~CMenuTreeWnd() override;

  // The tree the navigation pane passes the document's updates to.
  CMenuTreeCtrl& Tree() const { return *tree_; }
  // The context menu of the selected item, null when it has none. The caller owns it.
  wxMenu* CreateContextMenu() const;

 protected:
  CMenuTreeWnd(wxWindow* parent, wxWindowID id);

  plat::ui::WxTreeControl adapter_;
  std::unique_ptr<CMenuTreeCtrl> tree_;

 private:
  template <class Tree>
  friend class CMenuTreeHooks;

  void OnSelChanged(wxTreeEvent& event);
};

class CCalcConditionTreeWnd : public CMenuTreeWnd {
 public:
  CCalcConditionTreeWnd(wxWindow* parent, wxWindowID id, CAppServices* app, CFrameServices* frame);
};

class COutDataTreeWnd : public CMenuTreeWnd {
 public:
  COutDataTreeWnd(wxWindow* parent, wxWindowID id, CAppServices* app, CFrameServices* frame);
};
