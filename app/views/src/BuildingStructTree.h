// The building-structure tree: one item per part of the building model, each carrying the view
// key of the editor window it opens. The tree keeps a complete model copy of its own, follows
// the document's update broadcast by rebuilding all items or refreshing one branch, and edits
// the structure itself: stories and frames from its context menu, names in place, frames and
// floor outlines by drag and drop, and the reload of the special restoring-force data.
//
// This class holds all of that over plat::TreeControl, without a window; the desktop's
// CBuildingStructTreeWnd puts it on a wxTreeCtrl and turns the control's events into the calls
// below (drag, label editing, context menu, clicks).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "ModelObserver.h"
#include "ModelTreeMenu.h"
#include "platform/treecontrol.h"

class CAppServices;
class CCommand;
class CData2;
class CFrameServices;
class CVK08Data;
class CVelkora08Doc;

// Slots of a tree item's node record (five doubles, 30 longs, five strings).
constexpr int NODE_INVIEW1NO = 14;
constexpr int NODE_INVIEW2NO = 15;
constexpr int NODE_CONTEXTMENUNO = 16;
constexpr int NODE_MENUINDEX = 27;
constexpr int NODE_KEY = 28;
constexpr int NODE_NODATA = 29;
constexpr int NODE_STR_USERKEY1 = 0;
constexpr int NODE_STR_KEY1 = 1;
constexpr int NODE_STR_POS = 2;
constexpr int NODE_STR_TAG = 4;

// Template index of folders: no editor window.
constexpr int NODE_FOLDER_VIEW = 9999;

struct ViewKey;
// The editor window a node record names (a tree-menu record has the same slots).
ViewKey NodeViewKey(const CData2* record, int newWindow);

// Item `index` of a comma-separated position key read as a decimal integer (leading blanks,
// sign, digits up to the first other character; 0 without digits), -1 when the key has fewer
// items. "0,3,12" item 2 is 12.
long GetKeyItem(const std::string& key, int index);

class CBuildingStructTreeCtrl : public CModelObserver {
 public:
  // The tree reaches the open data set through `app` (its current document) and the main
  // frame through `frame`; either may be null in tests.
  CBuildingStructTreeCtrl(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame);
  ~CBuildingStructTreeCtrl() override;
  CBuildingStructTreeCtrl(const CBuildingStructTreeCtrl&) = delete;
  CBuildingStructTreeCtrl& operator=(const CBuildingStructTreeCtrl&) = delete;

  // ---- the update broadcast ----
  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override;

  // ---- structure edits (context menu) ----
  // True when `id` is one of the tree's context-menu commands; runs it on the selected item.
  bool OnCommand(int id);
  static bool HandlesCommand(int id);
  void OnAddStory();
  void OnDeleteStory();
  virtual void AddFrame(int isX);
  virtual void DeleteFrame(int isX);
  // side 0 standard, 1 negative, 2 positive.
  virtual void ReloadRestoringForceData(int side);

  // ---- renaming in place ----
  // Whether the selected item may be renamed (a floor-point item or a frame item).
  bool OnBeginLabelEdit() const;
  // The edit ended with `text` in the edit control: renames the selected floor or frame.
  void OnEndLabelEdit(const std::string& text);

  // ---- drag and drop ----
  // The node tag of the item's record ("FRAM", "FLOR_POINT"), "" without one.
  std::string GetNodeTag(plat::TreeItem item) const;
  bool CanDrag(plat::TreeItem item) const { return !GetNodeTag(item).empty(); }
  // A drop is taken between items of the same tag, unless the dragged item is an ancestor of
  // the target.
  bool CanDrop(plat::TreeItem dragged, plat::TreeItem target) const;
  // Runs the copy the drop stands for; false when the drop is refused.
  bool Drop(plat::TreeItem dragged, plat::TreeItem target);
  void CopyFrameByDrag(plat::TreeItem source, plat::TreeItem target);
  void CopyFloorPointsByDrag(plat::TreeItem source, plat::TreeItem target);

  // ---- opening editor windows ----
  // Opens or activates the window of the item's view key; an item without data opens nothing.
  void OpenNodeView(plat::TreeItem item, int newWindow);

  // ---- items and node records ----
  void RebuildTree();
  CData2* MakeNodeRecord(plat::TreeItem item, int inView1No, int inView2No, int noData, int key, int menuIndex,
                         int contextMenuNo, const std::string& pos, const std::string& userKey1,
                         const std::string& tag);
  plat::TreeItem FindNodeItem(const std::string& key) const;
  // The record of the item, null for the top item or an item without one.
  CData2* GetNodeRecord(plat::TreeItem item) const;
  void RemoveNodeRecord(const std::string& key, plat::TreeItem item);
  void ClearNodeRecords();
  size_t NodeCount() const { return itemMap_.size(); }

  plat::TreeControl& Control() const { return tree_; }
  CVK08Data* GetModelCopy() const { return model_; }

  // An item as it is inserted, and a branch of springs with its sub-items (both defined in the
  // source).
  struct Node;
  struct Branch;

 protected:
  // Window hooks of the desktop tree; headless they do nothing.
  // Makes the image list; false when the pictures cannot be loaded (nothing is built then).
  virtual bool LoadImages() { return true; }
  // Around an update: the wait cursor and the scroll position.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // The tree's window comes to the foreground.
  virtual void BringToForeground() {}

 private:
  // Record counts of the model copy that the refreshes compare.
  struct Counts {
    int grid[3] = {};
    int floors = 0, groups = 0, frames[2] = {}, mss = 0, baseMss = 0, sway[2] = {}, rock[2] = {}, modes = 0;
  };

  CVelkora08Doc* Document() const;
  Counts ReadCounts() const;
  bool IsIsolation() const;
  void CopyPart(CCommand* command);
  // Handles an update; true when it refreshed or rebuilt items, false when it only copied.
  bool Dispatch(int kind, CCommand* command);

  plat::TreeItem InsertNode(plat::TreeItem parent, const Node& node);
  void SetNoData(const std::string& key, bool noData);
  void RemoveNode(const std::string& key);
  // Removes the records of the item and its descendants, then deletes the item.
  void RemoveSubtree(plat::TreeItem item);
  void ColourItems();
  void ExpandBuilt(plat::TreeItem item);

  // Where the engineer is in the tree, by the items' keys ("" the top item): the folders open
  // or closed, the selected item and the item at the top of the view.
  struct Place {
    std::map<std::string, bool> open;
    bool selected = false, top = false;
    std::string selectedKey, topKey;
  };
  Place SavePlace() const;
  std::string KeyOf(plat::TreeItem item) const;
  // The item of a key; of a key that is gone, the item that took its place: a numbered item's
  // neighbour below it in the list (the last one when it was the last), else its folder.
  plat::TreeItem NearestItem(const std::string& key) const;
  // Frames added or deleted move the frames after them by one; the place follows them.
  struct Shift {
    std::string folder;
    long index = -1;
    int delta = 0;
  };
  static std::string ShiftedKey(const std::string& key, const Shift& shift);
  static Place ShiftedPlace(const Place& place, const Shift& shift);
  // After a rebuild: the folders as they were, the same selection; the top is ScrollToPlace's.
  void RestorePlace(const Place& place);
  void ScrollToPlace(const Place& place);

  // Building blocks shared by the full build and the refreshes.
  void InsertFloorPoints(plat::TreeItem folder);
  void InsertFrame(int isX, int index);
  void InsertFrameDevice(int isX, int index);
  void InsertBranchItems(const Branch& branch);
  void InsertBranchDevice(const Branch& branch);
  void InsertRestItems();
  void SetGridFlags();
  std::string RestLabel() const;

  // Branch refreshes after an edit; `before` holds the counts before the part was copied.
  void RefreshFloorNodes(const Counts& before);
  void RefreshFrameNodes(const Counts& before, int isX, int firstIndex);
  void RefreshBranch(const Counts& before, const Branch& branch);
  void RefreshGridNodes();
  void RefreshRestNodes();

  // Edits.
  CVK08Data* MakeWorkingCopy() const;
  void Submit(CUpdateSender* sender, CVK08Data* model, int kind, int index1, int index2, int flags);
  void StoryCommand(bool add);
  void FrameCommand(int isX, bool add);
  void ShowCopyText(const std::string& text);

  plat::TreeControl& tree_;
  CAppServices* app_;
  CFrameServices* frame_;
  CVK08Data* model_;
  // Records by their item-data handle (owned), and the two maps by position key.
  std::unordered_map<uint32_t, CData2*> records_;
  uint32_t nextHandle_ = 1;
  std::map<std::string, plat::TreeItem> itemMap_;
  std::map<std::string, uint32_t> recordMap_;
  // Full builds and frame lists built anew so far: an update that made one puts the engineer
  // back where they were; `shift_` tells how the frames moved in the last of them.
  int builds_ = 0;
  Shift shift_;
};
