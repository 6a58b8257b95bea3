// The navigation trees whose items come from a tree-menu file through the tree menu library:
// the calculation-condition tree and the output-data tree. A tree keeps a complete model copy of
// its own, registers some of its tables with the tree menu helper and lets the library build or
// refresh its items; it follows every model update the navigation pane passes on.
//
// These classes work over plat::TreeControl without a window; the desktop puts them on a
// wxTreeCtrl (MenuTreeWnd.h), tests on the fake tree control.
#pragma once

#include <string>

#include "ModelObserver.h"
#include "platform/treecontrol.h"

class CAppServices;
class CBrancorHelper;
class CCommand;
class CData2;
class CFrameServices;
class CVK08Data;
class CVelkora08Doc;
struct ViewKey;

class CMenuTreeCtrl : public CModelObserver {
 public:
  ~CMenuTreeCtrl() override;
  CMenuTreeCtrl(const CMenuTreeCtrl&) = delete;
  CMenuTreeCtrl& operator=(const CMenuTreeCtrl&) = delete;

  // Reset: no items and a fresh helper until the next reload. A closed editor window: no
  // selection. Reload, undo, redo and new: the document's whole model, the menu file read
  // again and every item built anew. Any other edit: the command's part, and the items
  // refreshed in place.
  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override;
  // Registers the tree's data and builds or refreshes the items from the menu file read last.
  void BuildTree();
  // The engineer selected `item` (what the tree does with it is its own).
  virtual void OnSelChanged(plat::TreeItem) {}

  // The record of an item, null for the top item, no item or an item without one.
  CData2* GetNodeRecord(plat::TreeItem item) const;
  // The view key an item's record names; false for an item without a record.
  bool GetViewKey(plat::TreeItem item, ViewKey& key) const;
  // The path of the tree's menu file: the install folder and its item of settings table 1.
  std::string GetMenuFilePath() const;

  plat::TreeControl& Control() const { return tree_; }
  CVK08Data* GetModelCopy() const { return model_; }
  CBrancorHelper* GetHelper() const { return helper_; }

 protected:
  // `menuItem`: the item of settings table 1 that names the menu file.
  CMenuTreeCtrl(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame, int menuItem);

  // The lists the menu file's DATAKIND values address, registered in their order.
  virtual void RegisterData(CBrancorHelper* helper) = 0;
  // Whether the items are built from the current copy at all.
  virtual bool CanBuild() const { return true; }

  // Window hooks; headless they do nothing.
  // Makes the image list; false when the pictures cannot be loaded (nothing is built then).
  virtual bool LoadImages() { return true; }
  // Around an update that rebuilds: the wait cursor.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}

  CVelkora08Doc* Document() const;
  CAppServices* App() const { return app_; }
  CFrameServices* Frame() const { return frame_; }

 private:
  plat::TreeControl& tree_;
  CAppServices* app_;
  CFrameServices* frame_;
  int menuItem_;
  CVK08Data* model_;
  CBrancorHelper* helper_;
};

// The page "解析条件": its items open the condition forms. Registered: the base data as record
// 0; floors, stories, X frames and Y frames as tables 0 to 3; as tables 4 and 5 the X and Y
// frames once more, missing while the direction has no frame. Items are built only while the
// copy has an X frame table.
class CCalcConditionTreeCtrl : public CMenuTreeCtrl {
 public:
  CCalcConditionTreeCtrl(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame);

  // Opens the item's editor window; an item without a record opens nothing.
  void OnSelChanged(plat::TreeItem item) override;

 protected:
  void RegisterData(CBrancorHelper* helper) override;
  bool CanBuild() const override;
};

// The output settings of the model, in the navigation pane without a page of its own.
// Registered: the base data as record 0; the output settings and the wave groups as tables 0
// and 1. Selecting the item at position "0,1,0" shows the output-mode dialog.
class COutDataTreeCtrl : public CMenuTreeCtrl {
 public:
  COutDataTreeCtrl(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame);

  void OnSelChanged(plat::TreeItem item) override;

 protected:
  void RegisterData(CBrancorHelper* helper) override;
  // The output-mode dialog; its answer is not used.
  virtual void ShowOutputModeDialog() {}
};

// The position key of the item that shows the output-mode dialog.
constexpr const char* kOutputModeItemPos = "0,1,0";
