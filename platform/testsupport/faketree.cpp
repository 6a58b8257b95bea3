/*
 * Keeps a tree in two linked forms: a map from id to node, which owns the items, and ordered lists
 * of items, one in each node for its children and one for the roots. Inserting and deleting change
 * both together, and the walks through parents, siblings and children rely on that by looking ids
 * up without a check. An item handed in by a caller goes through one checked lookup instead, which
 * fails the running test and lets the operation fall back to a neutral result. Selection and
 * scroll position are plain items, cleared when the item they name is deleted.
 */
#include "faketree.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

using plat::TreeItem;

// The pointer stays good while other items are inserted or deleted, since std::map does not move
// its nodes; only erasing this very item ends it.
FakeTreeControl::Node* FakeTreeControl::Find(TreeItem item, const char* operation) {
  auto it = nodes_.find(item.id);
  if (it == nodes_.end()) {
    ADD_FAILURE() << "FakeTreeControl::" << operation << " on an item that does not exist (id " << item.id << ")";
    return nullptr;
  }
  return &it->second;
}

const FakeTreeControl::Node* FakeTreeControl::Find(TreeItem item, const char* operation) const {
  // The lookup changes nothing, so one body serves both overloads.
  return const_cast<FakeTreeControl*>(this)->Find(item, operation);
}

std::vector<TreeItem>& FakeTreeControl::SiblingsOf(const Node& node) {
  // The parent of a living node is in the map, because DeleteItem removes all children before
  // their parent; at() would throw if that order were broken.
  return node.parent ? nodes_.at(node.parent.id).children : roots_;
}

const std::vector<TreeItem>& FakeTreeControl::SiblingsOf(const Node& node) const {
  return node.parent ? nodes_.at(node.parent.id).children : roots_;
}

TreeItem FakeTreeControl::InsertLastChild(TreeItem parent, std::string_view text, int image, int selected_image) {
  // A null parent asks for a new root. An unknown one fails the test and returns a null item
  // before an id is used up or an insert is counted.
  if (parent && !Find(parent, "InsertLastChild")) return {};
  const TreeItem item{next_id_++};
  Node node;
  node.parent = parent;
  node.text = std::string(text);
  node.image = image;
  node.selected_image = selected_image;
  nodes_.emplace(item.id, std::move(node));
  (parent ? nodes_.at(parent.id).children : roots_).push_back(item);
  ++inserts;
  return item;
}

void FakeTreeControl::DeleteItem(TreeItem item) {
  Node* node = Find(item, "DeleteItem");
  if (!node) return;
  // Each recursive call takes the child out of this node's list, so front() is a new child every
  // round until the list is empty. With a1 below a, and a and b below top, deleting top records
  // a1, a, b, top.
  while (!node->children.empty()) {
    DeleteItem(node->children.front());
    node = &nodes_.at(item.id);
  }
  // The node must still be in the map here: its parent field tells which list holds the item.
  auto& siblings = SiblingsOf(*node);
  siblings.erase(std::find(siblings.begin(), siblings.end(), item));
  if (selection_ == item) selection_ = {};
  // A stale top item would make GetFirstVisibleItem look up an erased id and throw.
  if (top_ == item) top_ = {};
  nodes_.erase(item.id);
  deleted.push_back(item);
}

// The id counter and the records of inserts and deletions carry on, so items added afterwards get
// new ids.
void FakeTreeControl::DeleteAllItems() {
  while (!roots_.empty()) DeleteItem(roots_.front());
}

std::string FakeTreeControl::GetItemText(TreeItem item) const {
  const Node* node = Find(item, "GetItemText");
  return node ? node->text : std::string();
}

void FakeTreeControl::SetItemText(TreeItem item, std::string_view text) {
  if (Node* node = Find(item, "SetItemText")) node->text = std::string(text);
}

int FakeTreeControl::GetItemImage(TreeItem item) const {
  const Node* node = Find(item, "GetItemImage");
  return node ? node->image : 0;
}

int FakeTreeControl::GetItemSelectedImage(TreeItem item) const {
  const Node* node = Find(item, "GetItemSelectedImage");
  return node ? node->selected_image : 0;
}

void FakeTreeControl::SetItemImage(TreeItem item, int image, int selected_image) {
  if (Node* node = Find(item, "SetItemImage")) {
    node->image = image;
    node->selected_image = selected_image;
  }
}

plat::TreeItemData FakeTreeControl::GetItemData(TreeItem item) const {
  const Node* node = Find(item, "GetItemData");
  return node ? node->data : 0;
}

void FakeTreeControl::SetItemData(TreeItem item, plat::TreeItemData data) {
  if (Node* node = Find(item, "SetItemData")) node->data = data;
}

TreeItem FakeTreeControl::GetRootItem() const { return roots_.empty() ? TreeItem{} : roots_.front(); }

TreeItem FakeTreeControl::GetParentItem(TreeItem item) const {
  const Node* node = Find(item, "GetParentItem");
  return node ? node->parent : TreeItem{};
}

TreeItem FakeTreeControl::GetFirstChild(TreeItem item) const {
  const Node* node = Find(item, "GetFirstChild");
  return node && !node->children.empty() ? node->children.front() : TreeItem{};
}

TreeItem FakeTreeControl::GetNextSibling(TreeItem item) const {
  const Node* node = Find(item, "GetNextSibling");
  if (!node) return {};
  const auto& siblings = SiblingsOf(*node);
  auto it = std::find(siblings.begin(), siblings.end(), item);
  // The last sibling has no successor and gives a null item.
  return ++it == siblings.end() ? TreeItem{} : *it;
}

void FakeTreeControl::Expand(TreeItem item, plat::TreeExpand action) {
  Node* node = Find(item, "Expand");
  // An item without children ignores all three actions, so a leaf cannot be opened.
  if (!node || node->children.empty()) return;
  switch (action) {
    case plat::TreeExpand::kCollapse: node->expanded = false; break;
    case plat::TreeExpand::kExpand: node->expanded = true; break;
    case plat::TreeExpand::kToggle: node->expanded = !node->expanded; break;
  }
}

bool FakeTreeControl::IsExpanded(TreeItem item) const {
  const Node* node = Find(item, "IsExpanded");
  return node && node->expanded;
}

TreeItem FakeTreeControl::GetSelection() const { return selection_; }

void FakeTreeControl::SelectItem(TreeItem item) {
  // Null is accepted and clears the selection.
  if (item && !Find(item, "SelectItem")) return;
  selection_ = item;
}

TreeItem FakeTreeControl::GetFirstVisibleItem() const {
  // Climbs from the parent of the scrolled item to the root; one collapsed ancestor is enough to
  // hide the item. Scrolled to a1 under a under top, with a open but top collapsed, the answer is
  // the first root.
  for (TreeItem up = top_ ? nodes_.at(top_.id).parent : TreeItem{}; up; up = nodes_.at(up.id).parent)
    if (!nodes_.at(up.id).expanded) return GetRootItem();
  return top_ ? top_ : GetRootItem();
}

void FakeTreeControl::ScrollToTop(TreeItem item) {
  if (item && !Find(item, "ScrollToTop")) return;
  top_ = item;
}

void FakeTreeControl::SetItemTextColour(TreeItem item, plat::TreeColour colour) {
  if (Node* node = Find(item, "SetItemTextColour")) {
    node->text_colour = colour;
    // The flag lets a test tell a colour that was set from the default one.
    node->has_text_colour = true;
  }
}

void FakeTreeControl::SetItemBackgroundColour(TreeItem item, plat::TreeColour colour) {
  if (Node* node = Find(item, "SetItemBackgroundColour")) {
    node->background_colour = colour;
    node->has_background_colour = true;
  }
}

const FakeTreeControl::Node& FakeTreeControl::At(TreeItem item) const {
  // Static, so that the returned reference outlives the call when the item is unknown.
  static const Node missing;
  const Node* node = Find(item, "At");
  return node ? *node : missing;
}

std::vector<TreeItem> FakeTreeControl::Children(TreeItem item) const {
  // The list is returned as a copy, so a caller may delete items while looping over it.
  if (!item) return roots_;
  const Node* node = Find(item, "Children");
  return node ? node->children : std::vector<TreeItem>{};
}

std::vector<std::string> FakeTreeControl::ChildTexts(TreeItem item) const {
  std::vector<std::string> texts;
  for (TreeItem child : Children(item)) texts.push_back(nodes_.at(child.id).text);
  return texts;
}

// Writes each item before its children, in sibling order. A root top with child a and grandchild
// a1 gives "top\n  a\n    a1\n".
void FakeTreeControl::DumpLevel(const std::vector<TreeItem>& items, int depth, std::string& out) const {
  for (TreeItem item : items) {
    const Node& node = nodes_.at(item.id);
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += node.text;
    out += '\n';
    DumpLevel(node.children, depth + 1, out);
  }
}

std::string FakeTreeControl::Dump() const {
  std::string out;
  DumpLevel(roots_, 0, out);
  return out;
}

}  // namespace testsupport
