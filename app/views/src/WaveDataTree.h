// The input-wave tree of the navigation pane ("入力地震波"): the wave groups of the model and,
// under each, its analysis cases. Selecting, clicking or double-clicking an item opens its
// editor window; dragging a group onto a group, or a case onto a case, copies the dragged
// settings onto the target (keeping the target's name) as one undoable edit.
//
// The tree works on the tree-control interface (the desktop hands it its wx control, tests a
// fake) and makes its items itself from the wave tables of its own model copy. Every item but
// the top one carries a node record of the navigation trees' shape; the item data is the
// record's handle in this tree.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "BuildingStructTree.h"
#include "ModelObserver.h"
#include "platform/treecontrol.h"

class CAppServices;
class CBrancorHelper;
class CData2;
class CFrameServices;
class CVK08Data;
class CVelkora08Doc;

class CWaveDataTree : public CModelObserver {
 public:
  // The tree reaches the open data set through `app` (its current document) and the main frame
  // through `frame`; either may be null in tests.
  CWaveDataTree(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame);
  ~CWaveDataTree() override;
  CWaveDataTree(const CWaveDataTree&) = delete;
  CWaveDataTree& operator=(const CWaveDataTree&) = delete;

  // After every model edit (through the navigation pane).
  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override;
  // Makes the items anew from the model copy.
  void Build();

  // Opens the editor window of the item's record; nothing for an item without one.
  void OpenItem(plat::TreeItem item);
  void OnSelectionChanged(plat::TreeItem item) { OpenItem(item); }
  // A click or a double click opens the selected item.
  void OnClick() { OpenItem(tree_.GetSelection()); }

  // Drag and drop. BeginDrag: false for an item that cannot be dragged (no node tag).
  bool BeginDrag(plat::TreeItem item);
  // While dragging: true over an item of the dragged item's kind.
  bool IsDropTarget(plat::TreeItem item) const;
  // Ends the drag; copies when the target takes the dragged item.
  void EndDrag(plat::TreeItem target);
  bool IsDragging() const { return dragging_; }

  // The node tag of the item's record (at most 49 characters); "" for no item or no record.
  std::string GetTreeNodeTag(plat::TreeItem item) const;
  CData2* RecordOf(plat::TreeItem item) const;
  // The item of a position key ("0,1,2"), a null item when there is none.
  plat::TreeItem ItemOf(const std::string& position) const;
  CVK08Data* GetModelCopy() const { return model_; }

 private:
  struct NodeValues {
    int inView1No = 0;
    int inView2No = 0;
    int contextMenu = 0;
    int menuIndex = 0;
    int key = 0;
    std::string position;
    std::string tag;
  };
  void AddNodeRecord(plat::TreeItem item, const NodeValues& values);
  void ClearNodes();
  bool IsAncestor(plat::TreeItem ancestor, plat::TreeItem item) const;
  void CopyGroup(plat::TreeItem source, plat::TreeItem target);
  void CopyCase(plat::TreeItem source, plat::TreeItem target);
  void Report(const std::string& text);
  CVelkora08Doc* Document() const;

  plat::TreeControl& tree_;
  CAppServices* app_;
  CFrameServices* frame_;
  CVK08Data* model_;
  CBrancorHelper* menu_;
  // The records the items carry: item data n is records_[n - 1].
  std::vector<CData2*> records_;
  std::map<std::string, CData2*> nodes_;
  std::map<std::string, plat::TreeItem> items_;
  plat::TreeItem dragItem_;
  bool dragging_ = false;
};
