// The input-wave tree without a window, on the in-memory tree control: its items and their
// view keys, opening an item, and the drag-copies of groups and cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "WaveDataTree.h"
#include "doc_spies.h"
#include "faketree.h"
#include "platform/path.h"

namespace {

using plat::TreeItem;

using doctest::RecordingDoc;
using doctest::Submission;

// The settings name the input-wave tree's menu file.
class TreeApp : public doctest::SpyApp {
 public:
  using doctest::SpyApp::SpyApp;
  // Answers one lookup itself, table 1 item 2, and passes every other on to the spy, so the rest
  // of the settings stay as the document tests have them.
  std::string GetSettingString(int table, int item) override {
    if (table == 1 && item == 2) return "TreeMenuWave.xml";
    return doctest::SpyApp::GetSettingString(table, item);
  }
};

// Holds the tree, its in-memory control and a recording document. Members are built in declaration
// order, so treeApp and control exist before the tree that is given them, and doc, declared last,
// is destroyed first.
class WaveTreeTest : public doctest::DocTest {
 protected:
  WaveTreeTest() : treeApp(dir.path()), tree(control, &treeApp, &frame) {
    plat::CopyFile(std::string(BRANCOR_MENU_DIR) + "/TreeMenuWave.xml", dir.file("install/TreeMenuWave.xml"), true);
    doc = std::make_unique<RecordingDoc>(&treeApp, &frame);
    EXPECT_EQ(doc->OnNewDocument(), DocResult::kDone);
    // Two groups; the first with two cases, the second with one.
    for (int g = 0; g < 2; ++g) AddVK08WaveGroupDataItem(doc->GetModel());
    AddVK08WaveCaseDataItem(doc->GetModel(), 0);
    AddVK08WaveCaseDataItem(doc->GetModel(), 0);
    AddVK08WaveCaseDataItem(doc->GetModel(), 1);
    // 0.002 marks Case-2 of Group-1, so a later test can tell that a copy carried this record's
    // values and not another's.
    SetCData2DoubleData(GetVK08WaveCaseDataItem(doc->GetModel(), 0, 1), 1, 0.002);
    // The tree becomes the frame's pane only after the records were added straight to the model,
    // so the single reload below builds it from finished tables. Log and submissions are emptied
    // afterwards, and each test sees just what it causes itself.
    frame.pane = &tree;
    tree.OnModelUpdate(nullptr, UPDATE_RELOAD, nullptr);
    frame.log.clear();
    doc->submissions.clear();
  }

  // Finds an item by its position string: "0,0" is the folder, "0,1,g" group g and "0,1,g,c" case
  // c of that group, both counted from 0.
  TreeItem At(const std::string& position) { return tree.ItemOf(position); }
  // Gives the log lines that start with the prefix, in order and with the prefix cut off:
  // "open:22" comes back as "22" for the prefix "open:".
  std::vector<std::string> Log(const char* prefix) {
    std::vector<std::string> out;
    for (const std::string& line : frame.log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(std::string(prefix).size()));
    return out;
  }
  // Reads a number from the item's record. The top item has no record, so this is for the items
  // below it.
  int Long(TreeItem item, int slot) { return GetCData2LongData(tree.RecordOf(item), slot); }

  TreeApp treeApp;
  testsupport::FakeTreeControl control;
  CWaveDataTree tree;
  std::unique_ptr<RecordingDoc> doc;
};

TEST_F(WaveTreeTest, ItemsFollowTheWaveTables) {
  EXPECT_EQ(control.Dump(),
            "入力地震波\n  解析グループ\n    Group-1\n      Case-1\n      Case-2\n    Group-2\n      Case-1\n");
  EXPECT_TRUE(boxes.boxes.empty());
  const TreeItem top = control.GetRootItem();
  EXPECT_EQ(tree.RecordOf(top), nullptr);
  for (TreeItem item : {top, At("0,0"), At("0,1,0"), At("0,1,1")}) EXPECT_TRUE(control.IsExpanded(item));
  EXPECT_EQ(control.GetItemImage(top), 2);
  // A group item carries its own index as menu index and 0 as key. A case item carries its index
  // within the group, and its key is the number of the group it belongs to, not of the case:
  // "0,1,0,1" has menu index 1 and the number of Group-1.
  struct {
    const char* position;
    std::vector<int> longs;  // INVIEW1NO, INVIEW2NO, context menu, MENUINDEX, KEY
    const char* tag;
  } cases[] = {
      {"0,0", {20, 141, 0, 0, 0}, ""},
      {"0,1,1", {21, 142, 1, 1, 0}, "WAVEGROUP"},
      {"0,1,0,1", {22, 143, 1, 1, GetCData2No(GetVK08WaveGroupDataItem(doc->GetModel(), 0))}, "WAVECASE"},
      {"0,1,1,0", {22, 143, 0, 0, GetCData2No(GetVK08WaveGroupDataItem(doc->GetModel(), 1))}, "WAVECASE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    const TreeItem item = At(c.position);
    ASSERT_TRUE(item);
    EXPECT_EQ((std::vector<int>{Long(item, NODE_INVIEW1NO), Long(item, NODE_INVIEW2NO),
                                Long(item, NODE_CONTEXTMENUNO), Long(item, NODE_MENUINDEX),
                                Long(item, NODE_KEY)}),
              c.longs);
    EXPECT_EQ(tree.GetTreeNodeTag(item), c.tag);
    EXPECT_EQ(doctest::Str(tree.RecordOf(item), NODE_STR_POS), c.position);
    EXPECT_EQ(GetCData2ArraySize(tree.RecordOf(item), CDATA2_ARRAY_LONG), 30);
  }
  EXPECT_EQ(tree.GetTreeNodeTag({}), "");

  // Without groups only the top and the folder are left.
  CVK08Data* empty = CreateVK08Data(0);
  // The groups are removed from a copy, so the document's model changes only through UpdateModel,
  // as it would for an edit. The copy remains the test's to delete.
  CopyVK08Data(doc->GetModel(), empty);
  while (GetVK08WaveGroupDataNum(empty) > 0) DeleteVK08WaveGroupDataItem(empty, 0);
  // No sender is named, because the tree passes over updates that name itself as sender.
  doc->UpdateModel(nullptr, empty, UPDATE_WAVE_GROUP, -1, -1, -1, 0);
  DeleteVK08Data(empty);
  EXPECT_EQ(control.Dump(), "入力地震波\n  解析グループ\n");
  EXPECT_EQ(Log("caption:").front(), "データ更新中...");
}

TEST_F(WaveTreeTest, ItemsOpenTheirEditors) {
  // OnClick is given no item and works from the control's selection, so the item has to be
  // selected there first.
  control.SelectItem(At("0,1,0,1"));
  tree.OnSelectionChanged(At("0,1,0,1"));
  tree.OnClick();
  tree.OpenItem(control.GetRootItem());
  tree.OpenItem(At("0,0"));
  // The selection change and the click each open the case editor, 22; the top item, which has no
  // record, adds no line; the folder opens 20.
  EXPECT_EQ(Log("open:"), (std::vector<std::string>{"22", "22", "20"}));
  // A window that closes leaves no item selected.
  tree.OnModelUpdate(nullptr, UPDATE_WINDOW_CLOSED, nullptr);
  EXPECT_FALSE(control.GetSelection());
  // Data that close take the items with them.
  tree.OnModelUpdate(nullptr, UPDATE_RESET, nullptr);
  EXPECT_EQ(control.size(), 0u);
  EXPECT_EQ(control.redraws, 1);
  // After the reset the control is empty, so a reload that did reach the tree would show as new
  // items.
  tree.OnModelUpdate(&tree, UPDATE_RELOAD, nullptr);
  EXPECT_EQ(control.size(), 0u) << "its own edits are not read again";
}

TEST_F(WaveTreeTest, DragsCopyBetweenItemsOfOneKind) {
  // A case drop reports the target's group in index1 and -1 in index2; a group drop reports the
  // target group in both. Dropping a group on itself is still submitted, while a case on a group,
  // a group on a case and a group on the folder are not.
  struct {
    const char* from;
    const char* to;
    int kind;  // 0: nothing submitted
    int index1, index2;
  } cases[] = {
      {"0,1,0,1", "0,1,1,0", UPDATE_WAVE_CASE, 1, -1},
      {"0,1,0", "0,1,1", UPDATE_WAVE_GROUP, 1, 1},
      {"0,1,1", "0,1,1", UPDATE_WAVE_GROUP, 1, 1},
      {"0,1,0,0", "0,1,1", 0, 0, 0},
      {"0,1,0", "0,1,0,0", 0, 0, 0},
      {"0,1,0", "0,0", 0, 0, 0},
  };
  // The document is not renewed between rows. The copies only overwrite or add to Group-2, so each
  // position named in the table still exists when its turn comes.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " => " + c.to);
    doc->submissions.clear();
    ASSERT_TRUE(tree.BeginDrag(At(c.from)));
    // The drop test and the drop itself have to agree: a target refused here must also submit
    // nothing in EndDrag.
    EXPECT_EQ(tree.IsDropTarget(At(c.to)), c.kind != 0);
    tree.EndDrag(At(c.to));
    // The drag is over after a refused drop too, otherwise the next row would start with the old
    // one still running.
    EXPECT_FALSE(tree.IsDragging());
    if (c.kind == 0) {
      EXPECT_TRUE(doc->submissions.empty());
      continue;
    }
    ASSERT_EQ(doc->submissions.size(), 1u);
    const Submission& s = doc->submissions[0];
    // A copy is submitted without a sender, so that the tree, which skips its own updates,
    // rebuilds itself from it.
    EXPECT_EQ(s.sender, nullptr);
    EXPECT_EQ((std::vector<int>{s.kind, s.index1, s.index2, s.flags}),
              (std::vector<int>{c.kind, c.index1, c.index2, 305}));
  }
  // Items without a tag are not dragged, and a drop without a drag does nothing.
  EXPECT_FALSE(tree.BeginDrag(At("0,0")));
  EXPECT_FALSE(tree.BeginDrag(control.GetRootItem()));
  tree.EndDrag(At("0,1,1"));
}

TEST_F(WaveTreeTest, ACopyKeepsTheTargetsNameAndTheTreeFollows) {
  ASSERT_TRUE(tree.BeginDrag(At("0,1,0,1")));
  tree.EndDrag(At("0,1,1,0"));
  // The source is Case-2 with 0.002 in double 1. The target takes the value but goes on being
  // called Case-1.
  const CData2* copied = GetVK08WaveCaseDataItem(doc->GetModel(), 1, 0);
  EXPECT_EQ(doctest::Str(copied, 0), "Case-1");
  EXPECT_EQ(GetCData2DoubleData(copied, 1), 0.002);
  EXPECT_EQ(Log("status:").back(), " 地震波ケース [Group-1-Case-2] => [Group-2-Case-1] コピーしました");
  EXPECT_EQ(Log("caption:").back(), " 地震波ケース [Group-1-Case-2] => [Group-2-Case-1] コピーしました");

  ASSERT_TRUE(tree.BeginDrag(At("0,1,0")));
  tree.EndDrag(At("0,1,1"));
  EXPECT_EQ(Log("status:").back(), " 地震波グループ [Group-1] => [Group-2] コピーしました");
  EXPECT_EQ(doctest::Str(GetVK08WaveGroupDataItem(doc->GetModel(), 1), 0), "Group-2");
  // Group-2 had one case; copying Group-1 over it brings both of that group's cases along.
  EXPECT_EQ(GetVK08WaveCaseDataNum(doc->GetModel(), 1), 2);
  // The tree rebuilt itself from the copy it was submissions.
  EXPECT_EQ(control.Dump(),
            "入力地震波\n  解析グループ\n    Group-1\n      Case-1\n      Case-2\n    Group-2\n      Case-1\n"
            "      Case-2\n");
  // One undo brings the group back as it was.
  doc->Undo(nullptr);
  // Only the group copy is undone, being the last submission, so Group-2 is back to its single
  // case.
  EXPECT_EQ(GetVK08WaveCaseDataNum(doc->GetModel(), 1), 1);
  EXPECT_EQ(control.Dump(),
            "入力地震波\n  解析グループ\n    Group-1\n      Case-1\n      Case-2\n    Group-2\n      Case-1\n");
}

}  // namespace
