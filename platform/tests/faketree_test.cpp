// The in-memory tree control behaves as the real ones do where the tree libraries rely on it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "faketree.h"
#include "treecontract.h"

namespace {

using plat::TreeItem;
using testsupport::FakeTreeControl;

TEST(FakeTree, KeepsTheTreeControlContract) {
  FakeTreeControl tree;
  testsupport::CheckTreeControlContract(tree);
}

TEST(FakeTree, DumpsOneLinePerItemIndentedByLevel) {
  FakeTreeControl tree;
  const TreeItem top = tree.InsertLastChild({}, "top", 2, 0);
  // The inner insert runs first and returns the parent of "a1", which puts "a1" two levels below
  // its root, so its line starts with four spaces.
  tree.InsertLastChild(tree.InsertLastChild(top, "a", 0, 0), "a1", 0, 0);
  tree.InsertLastChild({}, "second root", 0, 0);
  EXPECT_EQ(tree.Dump(), "top\n  a\n    a1\nsecond root\n");
}

TEST(FakeTree, DeletesDescendantsFirstAndNeverReusesIds) {
  FakeTreeControl tree;
  const TreeItem top = tree.InsertLastChild({}, "top", 0, 0);
  const TreeItem a = tree.InsertLastChild(top, "a", 0, 0);
  const TreeItem a1 = tree.InsertLastChild(a, "a1", 0, 0);
  const TreeItem b = tree.InsertLastChild(top, "b", 0, 0);
  tree.SelectItem(a1);
  tree.DeleteItem(a);
  // Compared whole and in order: the child a1 before a, with neither top nor b in the list.
  EXPECT_EQ(tree.deleted, (std::vector<TreeItem>{a1, a}));
  EXPECT_FALSE(tree.GetSelection());
  EXPECT_EQ(tree.GetFirstChild(top), b);
  const TreeItem c = tree.InsertLastChild(top, "c", 0, 0);
  // A reused id would let an item kept from before the deletion reach the new one unnoticed.
  EXPECT_NE(c, a);
  EXPECT_NE(c, a1);
  tree.DeleteAllItems();
  EXPECT_EQ(tree.size(), 0u);
}

TEST(FakeTree, UseOfADeletedItemFailsTheTest) {
  FakeTreeControl tree;
  const TreeItem top = tree.InsertLastChild({}, "top", 0, 0);
  tree.DeleteItem(top);
  // The macro passes only if its statement raises exactly one non-fatal failure containing this
  // text, so a call that quietly did nothing would fail here.
  EXPECT_NONFATAL_FAILURE(tree.SetItemText(top, "x"), "does not exist");
  EXPECT_NONFATAL_FAILURE(tree.InsertLastChild(top, "x", 0, 0), "does not exist");
}

}  // namespace
