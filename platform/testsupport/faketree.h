// A tree control in memory for headless tests of the tree libraries and the navigation trees.
// Items keep their identity until deleted and ids are never reused, so a test can tell a
// reused item from a new one. Any call on an item that does not exist fails the running test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/treecontrol.h"

namespace testsupport {

class FakeTreeControl : public plat::TreeControl {
 public:
  struct Node {
    plat::TreeItem parent;
    std::vector<plat::TreeItem> children;
    std::string text;
    int image = 0;
    int selected_image = 0;
    plat::TreeItemData data = 0;
    bool expanded = false;
    bool has_text_colour = false;
    bool has_background_colour = false;
    plat::TreeColour text_colour;
    plat::TreeColour background_colour;
  };

  plat::TreeItem InsertLastChild(plat::TreeItem parent, std::string_view text, int image,
                                 int selected_image) override;
  void DeleteItem(plat::TreeItem item) override;
  void DeleteAllItems() override;
  std::string GetItemText(plat::TreeItem item) const override;
  void SetItemText(plat::TreeItem item, std::string_view text) override;
  int GetItemImage(plat::TreeItem item) const override;
  int GetItemSelectedImage(plat::TreeItem item) const override;
  void SetItemImage(plat::TreeItem item, int image, int selected_image) override;
  plat::TreeItemData GetItemData(plat::TreeItem item) const override;
  void SetItemData(plat::TreeItem item, plat::TreeItemData data) override;
  plat::TreeItem GetRootItem() const override;
  plat::TreeItem GetParentItem(plat::TreeItem item) const override;
  plat::TreeItem GetFirstChild(plat::TreeItem item) const override;
  plat::TreeItem GetNextSibling(plat::TreeItem item) const override;
  void Expand(plat::TreeItem item, plat::TreeExpand action) override;
  bool IsExpanded(plat::TreeItem item) const override;
  plat::TreeItem GetSelection() const override;
  void SelectItem(plat::TreeItem item) override;
  // Every item is taken to fit: the top item is the one scrolled to while it is shown, else the
  // first root item.
  plat::TreeItem GetFirstVisibleItem() const override;
  void ScrollToTop(plat::TreeItem item) override;
  void SetItemTextColour(plat::TreeItem item, plat::TreeColour colour) override;
  void SetItemBackgroundColour(plat::TreeItem item, plat::TreeColour colour) override;
  void Redraw() override { ++redraws; }

  // For assertions.
  bool Exists(plat::TreeItem item) const { return nodes_.count(item.id) != 0; }
  const Node& At(plat::TreeItem item) const;
  std::vector<plat::TreeItem> Children(plat::TreeItem item) const;  // null: the root items
  std::vector<std::string> ChildTexts(plat::TreeItem item) const;
  size_t size() const { return nodes_.size(); }
  // The whole tree, one line per item, two blanks of indent per level: "text\n".
  std::string Dump() const;

  int redraws = 0;
  // Every deleted item in the order of deletion (descendants before their ancestors).
  std::vector<plat::TreeItem> deleted;
  int inserts = 0;

 private:
  Node* Find(plat::TreeItem item, const char* operation);
  const Node* Find(plat::TreeItem item, const char* operation) const;
  std::vector<plat::TreeItem>& SiblingsOf(const Node& node);
  const std::vector<plat::TreeItem>& SiblingsOf(const Node& node) const;
  void DumpLevel(const std::vector<plat::TreeItem>& items, int depth, std::string& out) const;

  std::map<uintptr_t, Node> nodes_;
  std::vector<plat::TreeItem> roots_;
  plat::TreeItem selection_;
  plat::TreeItem top_;
  uintptr_t next_id_ = 1;
};

}  // namespace testsupport
