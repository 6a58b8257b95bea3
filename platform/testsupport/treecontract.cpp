/*
 * Runs one fixed script against a tree control: it builds two roots, the first with children a and
 * b and a1 below a, then checks navigation, texts, images, data, expansion, selection and
 * deletion. The steps build on each other, so their order matters.
 */
#include "treecontract.h"

#include <gtest/gtest.h>

namespace testsupport {

using plat::TreeExpand;
using plat::TreeItem;

void CheckTreeControlContract(plat::TreeControl& tree) {
  EXPECT_FALSE(tree.GetRootItem());

  // "表" ends in 0x5C: the text must come back byte for byte.
  const TreeItem top = tree.InsertLastChild({}, "解析条件", 2, 0);
  const TreeItem a = tree.InsertLastChild(top, "表示", 1, 3);
  const TreeItem a1 = tree.InsertLastChild(a, "a1", 0, 0);
  const TreeItem b = tree.InsertLastChild(top, "b", 0, 0);
  const TreeItem second = tree.InsertLastChild({}, "second root", 0, 0);
  // Stops here if an insert failed, as everything below uses these items.
  ASSERT_TRUE(top && a && a1 && b && second);

  EXPECT_EQ(tree.GetRootItem(), top);
  EXPECT_EQ(tree.GetNextSibling(top), second);
  EXPECT_EQ(tree.GetFirstChild(top), a);
  EXPECT_EQ(tree.GetNextSibling(a), b);
  EXPECT_FALSE(tree.GetNextSibling(b));
  EXPECT_FALSE(tree.GetFirstChild(b));
  EXPECT_EQ(tree.GetParentItem(a1), a);
  EXPECT_EQ(tree.GetParentItem(a), top);
  EXPECT_FALSE(tree.GetParentItem(top));

  EXPECT_EQ(tree.GetItemText(top), "解析条件");
  EXPECT_EQ(tree.GetItemText(a), "表示");
  // In CP932 ソ also ends in 0x5C, and the half-width kana are single bytes among two-byte
  // characters.
  tree.SetItemText(b, "ｶﾅ混在ソ");
  EXPECT_EQ(tree.GetItemText(b), "ｶﾅ混在ソ");
  EXPECT_EQ(tree.GetItemImage(a), 1);
  EXPECT_EQ(tree.GetItemSelectedImage(a), 3);
  tree.SetItemImage(a, 4, 5);
  EXPECT_EQ(tree.GetItemImage(a), 4);
  EXPECT_EQ(tree.GetItemSelectedImage(a), 5);

  EXPECT_EQ(tree.GetItemData(a), 0u);
  // All 32 bits set shows that the value is neither cut short nor sign-extended.
  tree.SetItemData(a, 0xFFFFFFFFu);
  EXPECT_EQ(tree.GetItemData(a), 0xFFFFFFFFu);
  tree.SetItemData(a, 7);
  EXPECT_EQ(tree.GetItemData(a), 7u);
  tree.SetItemData(a, 0);
  EXPECT_EQ(tree.GetItemData(a), 0u);

  tree.Expand(b, TreeExpand::kExpand);  // a leaf does not open
  EXPECT_FALSE(tree.IsExpanded(b));
  tree.Expand(top, TreeExpand::kExpand);
  EXPECT_TRUE(tree.IsExpanded(top));
  tree.Expand(a, TreeExpand::kToggle);
  EXPECT_TRUE(tree.IsExpanded(a));
  tree.Expand(a, TreeExpand::kToggle);
  EXPECT_FALSE(tree.IsExpanded(a));
  tree.Expand(top, TreeExpand::kCollapse);
  EXPECT_FALSE(tree.IsExpanded(top));

  tree.SelectItem(b);
  EXPECT_EQ(tree.GetSelection(), b);
  tree.SelectItem({});
  EXPECT_FALSE(tree.GetSelection());

  // Colours are not read back; the calls only have to be accepted.
  tree.SetItemTextColour(a, {128, 128, 128});
  tree.SetItemBackgroundColour(a, {255, 255, 255});
  tree.Redraw();

  // Removes a1 as well; b moves up to first child and its item must remain usable.
  tree.DeleteItem(a);
  EXPECT_EQ(tree.GetFirstChild(top), b);
  EXPECT_EQ(tree.GetItemText(b), "ｶﾅ混在ソ");
  tree.DeleteAllItems();
  EXPECT_FALSE(tree.GetRootItem());
}

}  // namespace testsupport
