// The item operations of a tree control, without any toolkit: the tree-menu library and the
// navigation trees work on this, the desktop program hands them its wx adapter
// (platform/ui/wxtreecontrol.h) and tests a fake (testsupport/faketree.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// One item of a tree control. A null item stands for "no item"; as a parent it stands for the
// level of the root items.
struct TreeItem {
  uintptr_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TreeItem, TreeItem) = default;
};

// Item data is a 32-bit handle that its owner resolves (an index into a table of its own),
// never an address cut to 32 bits. 0 means "no data".
using TreeItemData = uint32_t;

struct TreeColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(TreeColour, TreeColour) = default;
};

// The action codes of an expand request, as menu files and callers give them.
enum class TreeExpand : int {
  kCollapse = 1,
  kExpand = 2,
  kToggle = 3
};

class TreeControl {
 public:
  virtual ~TreeControl();

  // A new last child of `parent` (a new last root item when `parent` is null), with its text,
  // image and selected image (indexes into the control's image list) and item data 0.
  virtual TreeItem InsertLastChild(TreeItem parent, std::string_view text, int image, int selected_image) = 0;
  // Deletes the item with all its descendants.
  virtual void DeleteItem(TreeItem item) = 0;
  virtual void DeleteAllItems() = 0;

  virtual std::string GetItemText(TreeItem item) const = 0;
  virtual void SetItemText(TreeItem item, std::string_view text) = 0;
  virtual int GetItemImage(TreeItem item) const = 0;
  virtual int GetItemSelectedImage(TreeItem item) const = 0;
  virtual void SetItemImage(TreeItem item, int image, int selected_image) = 0;
  virtual TreeItemData GetItemData(TreeItem item) const = 0;
  virtual void SetItemData(TreeItem item, TreeItemData data) = 0;

  // Navigation; each gives a null item when there is none.
  virtual TreeItem GetRootItem() const = 0;  // the first root item
  virtual TreeItem GetParentItem(TreeItem item) const = 0;
  virtual TreeItem GetFirstChild(TreeItem item) const = 0;
  virtual TreeItem GetNextSibling(TreeItem item) const = 0;

  // Only an item with children opens; the request is ignored on a leaf.
  virtual void Expand(TreeItem item, TreeExpand action) = 0;
  virtual bool IsExpanded(TreeItem item) const = 0;

  virtual TreeItem GetSelection() const = 0;
  // Selects the item; a null item clears the selection.
  virtual void SelectItem(TreeItem item) = 0;

  // The first item shown at the top of the control (null when it shows none), and the scroll
  // that brings an item there, as far as the items below it allow.
  virtual TreeItem GetFirstVisibleItem() const = 0;
  virtual void ScrollToTop(TreeItem item) = 0;

  virtual void SetItemTextColour(TreeItem item, TreeColour colour) = 0;
  virtual void SetItemBackgroundColour(TreeItem item, TreeColour colour) = 0;

  // Repaints the control at once.
  virtual void Redraw() = 0;
};

}  // namespace plat
