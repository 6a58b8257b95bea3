// The calculation-condition and output-data trees without a window: built by the tree menu
// library from their menu files and the tables they register, refreshed in place by edits, undo
// and redo, rebuilt by reloads, emptied by a reset, and what selecting an item does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Brancor.h"
#include "MenuTreeCtrl.h"
#include "UpdateKind.h"
#include "faketree.h"
#include "platform/path.h"
#include "treetest.h"

namespace {

using plat::TreeItem;

using treetest::KeyFrame;
using treetest::Pane;
using treetest::TreeApp;

// Stands in for the real output tree in the selection test: the dialog hook is overridden, so
// selecting an item can be observed through a counter and no dialog has to be answered.
class OutTree : public COutDataTreeCtrl {
 public:
  using COutDataTreeCtrl::COutDataTreeCtrl;
  int dialogs = 0;

 protected:
  void ShowOutputModeDialog() override { ++dialogs; }
};

// Labels show the registered data in order: the record, then each table's row count.
const char* const kCalcMenu =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
    "<ROOT VERSION=\"1.0\" NAME=\"条件\">\r\n"
    "  <ITEM NAME=\"題：%s\" DATAKIND=\"0\" DATASW=\"1\" DPOSKIND=\"2\" DPOSINDEX=\"0\" INVIEW1NO=\"0\">\r\n"
    "    <ITEM NAME=\"剛床：%d\" DATAKIND=\"0\" DATASW=\"15\" DPOSKIND=\"85\"/>\r\n"
    "    <ITEM NAME=\"層：%d\" DATAKIND=\"1\" DATASW=\"15\" DPOSKIND=\"85\"/>\r\n"
    "    <ITEM NAME=\"X：%d\" DATAKIND=\"2\" DATASW=\"15\" DPOSKIND=\"85\"/>\r\n"
    "    <ITEM NAME=\"Y：%d\" DATAKIND=\"3\" DATASW=\"15\" DPOSKIND=\"85\"/>\r\n"
    "  </ITEM>\r\n"
    "  <ITEM NAME=\"応答\" DATAKIND=\"0\" DATASW=\"0\" INVIEW1NO=\"26\" INVIEW2NO=\"7\" CONTEXTMENUNO=\"3\""
    " USERKEY=\"5,6\"/>\r\n"
    "</ROOT>\r\n";

// The item order matters to the tests, which address items by index: 0 is the title, 1 the folder
// holding the mode item, 2 the output count and 3 the wave-group count.
const char* const kOutMenu =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
    "<ROOT VERSION=\"1.0\" NAME=\"出力\">\r\n"
    "  <ITEM NAME=\"題：%s\" DATAKIND=\"0\" DATASW=\"1\" DPOSKIND=\"2\" DPOSINDEX=\"0\"/>\r\n"
    "  <ITEM NAME=\"固有値\" DATAKIND=\"0\" DATASW=\"0\">\r\n"
    "    <ITEM NAME=\"モード\" DATAKIND=\"0\" DATASW=\"0\"/>\r\n"
    "  </ITEM>\r\n"
    "  <ITEM NAME=\"出力：%d\" DATAKIND=\"0\" DATASW=\"15\" DPOSKIND=\"85\"/>\r\n"
    "  <ITEM NAME=\"群：%d\" DATAKIND=\"1\" DATASW=\"15\" DPOSKIND=\"85\"/>\r\n"
    "</ROOT>\r\n";

// Shared fixture for both trees: writes the two menu files, creates a document and fills its
// tables with known counts. A derived fixture adds its own control and tree and lists the tree in
// pane.trees, which is how updates of the document reach it.
class MenuTreeTest : public doctest::DocTest {
 protected:
  // The menu files are written after treeApp has received their paths. That is early enough
  // because a tree reads its file at a reload, not when it is constructed.
  MenuTreeTest() : treeApp(dir.path(), "menu/calc.xml", "menu/out.xml") {
    plat::CreateDirectories(dir.file("install/menu"));
    testsupport::WriteBytes(dir.file("install/menu/calc.xml"), kCalcMenu);
    testsupport::WriteBytes(dir.file("install/menu/out.xml"), kOutMenu);
    doc = std::make_unique<CVelkora08Doc>(&treeApp, &keyFrame);
    EXPECT_EQ(doc->OnNewDocument(), DocResult::kDone);
    CVK08Data* model = doc->GetModel();
    // The four counts 3, 4, 2 and 1 all differ, so a label that took its number from the wrong
    // table would show a wrong value.
    SetVK08FlorDataItemNum(model, 3);
    SetVK08KaiDataItemNum(model, 4);
    // In the frame tables index 1 is the X direction and index 0 the Y direction, hence "X：2" and
    // "Y：1" in the built tree.
    SetVK08FramDataItemNum(model, 1, 2);
    SetVK08FramDataItemNum(model, 0, 1);
    AddVK08WaveGroupDataItem(model);
    AddVK08WaveGroupDataItem(model);
    keyFrame.pane = &pane;
  }
  // The copies stay owned by the fixture after being passed to UpdateModel, so they are freed here
  // and must not be deleted in a test as well.
  ~MenuTreeTest() override {
    for (CVK08Data* copy : copies) DeleteVK08Data(copy);
  }

  // Announces the document's own model with no sender, so nothing in the data changes and no tree
  // takes the update for its own. The kind decides what the tree does; the default builds it for
  // the first time.
  void Reload(int kind = UPDATE_NEW) { doc->UpdateModel(nullptr, doc->GetModel(), kind, -1, -1, -1, 0); }
  // A copy of the document's model as an editor holds it.
  CVK08Data* Copy() {
    CVK08Data* copy = CreateVK08Data(-1);
    // The source comes first and the destination second. Swapping them would overwrite the
    // document's model with the blank one.
    CopyVK08Data(doc->GetModel(), copy);
    copies.push_back(copy);
    return copy;
  }
  // Returns the items directly below the top item, in menu file order. Handles taken before a
  // rebuild are stale afterwards, so tests call this again.
  std::vector<TreeItem> Items(testsupport::FakeTreeControl& tree) { return tree.Children(tree.GetRootItem()); }
  std::string Pos(CMenuTreeCtrl& tree, TreeItem item) {
    char buffer[64];
    GetCData2StrData(tree.GetNodeRecord(item), BRANCOR_STR_POS, buffer, sizeof buffer);
    return buffer;
  }

  // Declared before doc, as are keyFrame and pane, so that the document, which holds their
  // addresses, is destroyed first.
  TreeApp treeApp;
  KeyFrame keyFrame;
  Pane pane;
  std::unique_ptr<CVelkora08Doc> doc;
  // A sender that is not the tree under test. An update sent by the tree itself would be ignored
  // and its labels would not change.
  CUpdateSender editor;
  std::vector<CVK08Data*> copies;
};

class CalcTreeTest : public MenuTreeTest {
 protected:
  // The control is declared before calc, so it is already constructed when calc receives it and is
  // destroyed after it.
  CalcTreeTest() : calc(tree, &treeApp, &keyFrame) { pane.trees = {&calc}; }
  testsupport::FakeTreeControl tree;
  CCalcConditionTreeCtrl calc;
};

TEST_F(CalcTreeTest, EmptyUntilTheFirstReloadThenBuiltFromTheMenuFileAndTheModel) {
  EXPECT_EQ(tree.size(), 0u);
  EXPECT_EQ(calc.GetMenuFilePath(), dir.file("install/menu/calc.xml"));
  Reload();
  EXPECT_EQ(tree.Dump(),
            "条件\n"
            "  題：試験建物\n"
            "    剛床：3\n"
            "    層：4\n"
            "    X：2\n"
            "    Y：1\n"
            "  応答\n");
  // A build opens the top item but leaves the items below it closed, which is why later tests
  // expand one themselves before checking that expansion survives.
  EXPECT_TRUE(tree.IsExpanded(tree.GetRootItem()));
  EXPECT_FALSE(tree.IsExpanded(Items(tree)[0]));
  EXPECT_EQ(calc.GetNodeRecord(tree.GetRootItem()), nullptr) << "the top item has no record";
}

TEST_F(CalcTreeTest, AnEditRefreshesTheLabelsInPlaceWithoutReadingTheMenuFileAgain) {
  Reload();
  const TreeItem basics = Items(tree)[0];
  // Comparing these handles after the edit tells reused items from new ones with the same texts,
  // which a comparison of labels could not.
  const std::vector<TreeItem> before = tree.Children(basics);
  tree.Expand(basics, plat::TreeExpand::kExpand);
  // A changed menu file is not read for an edit.
  testsupport::WriteBytes(dir.file("install/menu/calc.xml"), "<ROOT VERSION=\"1\" NAME=\"別\"/>");

  CVK08Data* copy = Copy();
  // Raises the X frames from 2 to 5 in the copy alone; the document sees it when UpdateModel is
  // called. The X label is the third child, index 2, after the floor and storey counts.
  SetVK08FramDataItemNum(copy, 1, 5);
  doc->UpdateModel(&editor, copy, UPDATE_FRAM_X, -1, -1, -1, 0);
  EXPECT_EQ(tree.Children(basics), before) << "the items are reused";
  EXPECT_EQ(tree.GetItemText(before[2]), "X：5");
  EXPECT_TRUE(tree.IsExpanded(basics)) << "the engineer's expansion stays";
  EXPECT_EQ(tree.deleted.size(), 0u);

  CVK08Data* titled = Copy();
  SetCData2StrData(AsCData2(GetVK08BaseData(titled)), 0, "新名称");
  doc->UpdateModel(&editor, titled, UPDATE_BASE, -1, -1, -1, 17);
  EXPECT_EQ(tree.GetItemText(basics), "題：新名称");
}

// Undo and redo bring back their command's part and refresh the labels in place, as the edit did;
// a reload reads the menu file again and rebuilds every item.
TEST_F(CalcTreeTest, UndoAndRedoRefreshInPlaceAndAReloadRebuildsFromTheMenuFile) {
  Reload();
  const TreeItem basics = Items(tree)[0];
  tree.Expand(basics, plat::TreeExpand::kExpand);
  CVK08Data* copy = Copy();
  SetVK08FlorDataItemNum(copy, 7);
  doc->UpdateModel(&editor, copy, UPDATE_FLOR, -1, -1, -1, 0);
  const std::string edited = tree.Dump();
  EXPECT_EQ(tree.GetItemText(tree.Children(basics)[0]), "剛床：7");
  // This item's label holds no data, so its handle serves to show whether items were kept (after
  // undo) or replaced (after a reload).
  const TreeItem oldResponse = Items(tree)[1];

  // The new file has a single item with a different label. Had undo or redo read it, the old items
  // would be gone and the dump would no longer match the edited one.
  testsupport::WriteBytes(dir.file("install/menu/calc.xml"),
                          "<ROOT VERSION=\"1\" NAME=\"条件\"><ITEM NAME=\"床%d\" DATAKIND=\"0\" DATASW=\"15\" "
                          "DPOSKIND=\"85\"/></ROOT>");
  doc->Undo(nullptr);
  EXPECT_EQ(tree.GetItemText(tree.Children(basics)[0]), "剛床：3") << "the model before the edit";
  EXPECT_TRUE(tree.Exists(oldResponse)) << "the items are reused";
  EXPECT_TRUE(tree.IsExpanded(basics)) << "the engineer's expansion stays";
  EXPECT_EQ(tree.deleted.size(), 0u);
  doc->Redo(nullptr);
  EXPECT_EQ(tree.Dump(), edited);

  // The count in "床7" is the edited one: undo brought back 3, redo set 7 again, and the reload
  // combines that model with the new menu file.
  Reload(UPDATE_RELOAD);
  EXPECT_EQ(tree.Dump(), "条件\n  床7\n") << "the menu file read again";
  EXPECT_FALSE(tree.Exists(oldResponse));
  EXPECT_TRUE(tree.IsExpanded(tree.GetRootItem()));
}

TEST_F(CalcTreeTest, ResetEmptiesTheTreeUntilTheNextReload) {
  Reload();
  const int redraws = tree.redraws;
  // A reset clears the tree, not the data: the model passed is the document's own, and the next
  // copy still has its tables.
  doc->UpdateModel(nullptr, doc->GetModel(), UPDATE_RESET, -1, -1, -1, 0);
  EXPECT_EQ(tree.size(), 0u);
  EXPECT_GT(tree.redraws, redraws);
  // The new helper holds no menu: an edit in between builds nothing.
  CVK08Data* copy = Copy();
  SetVK08FramDataItemNum(copy, 1, 3);
  doc->UpdateModel(&editor, copy, UPDATE_FRAM_X, -1, -1, -1, 0);
  EXPECT_EQ(tree.size(), 0u);
  Reload(UPDATE_RELOAD);
  // The 3 comes from the edit made while the tree was empty, so the document kept that edit
  // although no label could show it.
  EXPECT_EQ(tree.GetItemText(tree.Children(Items(tree)[0])[2]), "X：3");
}

TEST_F(CalcTreeTest, AClosedWindowClearsTheSelectionAndOwnUpdatesAreIgnored) {
  Reload();
  tree.SelectItem(Items(tree)[1]);
  // The model is null because closing a window changes no data; the tree reacts to the kind alone.
  doc->UpdateModel(nullptr, nullptr, UPDATE_WINDOW_CLOSED, 0, -1, -1, 0);
  EXPECT_FALSE(tree.GetSelection());

  CVK08Data* copy = Copy();
  SetVK08FramDataItemNum(copy, 1, 4);
  // Passing calc itself as the sender is the point of this step: the copy has 4 X frames, yet the
  // label keeps its old 2.
  doc->UpdateModel(&calc, copy, UPDATE_FRAM_X, -1, -1, -1, 0);
  EXPECT_EQ(tree.GetItemText(tree.Children(Items(tree)[0])[2]), "X：2") << "the tree's own edit";
}

TEST_F(CalcTreeTest, AModelWithoutXFramesGetsNoItems) {
  CVK08Data* empty = CreateVK08Data(-1);
  // Overwrites the document's model with a blank one, which drops the tables the fixture filled.
  // The assertion below makes sure the X frame table is really gone before the reload is judged.
  CopyVK08Data(empty, doc->GetModel());
  DeleteVK08Data(empty);
  ASSERT_EQ(GetVK08FramData(doc->GetModel(), 1), nullptr);
  Reload();
  // Even the "応答" item, which shows no table data, is left out: without X frames the build stops
  // as a whole.
  EXPECT_EQ(tree.size(), 0u);
}

TEST_F(CalcTreeTest, SelectingAnItemOpensTheWindowOfItsViewKey) {
  Reload();
  // The handler is called directly, as the control would on a selection. View numbers 26 and 7 and
  // the user key "5,6" come straight from the item's menu attributes, while "0,1" is its position:
  // second child of the top item.
  calc.OnSelChanged(Items(tree)[1]);
  ASSERT_EQ(keyFrame.opened.size(), 1u);
  const ViewKey& key = keyFrame.opened[0];
  EXPECT_EQ(key.inView1No, 26);
  EXPECT_EQ(key.inView2No, 7);
  EXPECT_EQ(key.menuIndex, 1);
  EXPECT_EQ(key.strPos, "0,1");
  EXPECT_EQ(key.strUserKey1, "5,6");
  EXPECT_EQ(key.newWindow, 1);
  // The top item has no record and opens nothing.
  calc.OnSelChanged(tree.GetRootItem());
  // An empty item, as when the selection is cleared, must be harmless too; the count below stays
  // at 1 after both calls.
  calc.OnSelChanged({});
  EXPECT_EQ(keyFrame.opened.size(), 1u);
}

TEST_F(CalcTreeTest, TheInstalledMenuFileOpensTheConditionForms) {
  // The last argument lets the copy replace the small menu file the fixture has already written
  // under the same name.
  plat::CopyFile(std::string(BRANCOR_MENU_DIR) + "/TreeMenuCalc.xml", dir.file("install/menu/calc.xml"), true);
  Reload();
  EXPECT_EQ(tree.GetItemText(Items(tree)[0]), "基本事項：試験建物");
  EXPECT_EQ(tree.ChildTexts(Items(tree)[0]),
            (std::vector<std::string>{"剛床数：3", "層数：4", "Xフレーム数：2", "Yフレーム数：1", "基本データ"}));
  for (TreeItem item : Items(tree)) calc.OnSelChanged(item);
  // The frame folders name no window.
  EXPECT_EQ(keyFrame.OpenedViews(), (std::vector<int>{0, 24, 25, 26, 27, 38, 9999, 9999}));
}

// A direction without frames shows its folder grey with nothing under it, not an item named by
// its label format whose element item opens an empty window; frames added later appear.
TEST_F(CalcTreeTest, TheInstalledMenuFileShowsNoFrameItemsForADirectionWithoutFrames) {
  plat::CopyFile(std::string(BRANCOR_MENU_DIR) + "/TreeMenuCalc.xml", dir.file("install/menu/calc.xml"), true);
  // Takes away the one Y frame from the fixture, while X keeps its two. One tree then shows both
  // cases: folder 7 empty and folder 6 with two frame items.
  SetVK08FramDataItemNum(doc->GetModel(), 0, 0);
  Reload();
  ASSERT_EQ(Items(tree).size(), 8u);
  const TreeItem x = Items(tree)[6], y = Items(tree)[7];
  auto noData = [&](TreeItem item) { return GetCData2LongData(calc.GetNodeRecord(item), BRANCOR_LONG_NODATA); };
  EXPECT_EQ(tree.GetItemText(y), "Yフレームの要素と装置");
  EXPECT_TRUE(tree.Children(y).empty());
  EXPECT_EQ(noData(y), 1);
  ASSERT_EQ(tree.Children(x).size(), 2u);
  EXPECT_EQ(noData(x), 0);
  EXPECT_EQ(tree.ChildTexts(tree.Children(x)[0]), (std::vector<std::string>{"フレーム要素", "フレーム要素の装置"}));

  struct Step {
    int frames;
    // Number of items expected under the Y folder. The steps go from no frames to 2 and back to 0,
    // so both the appearing and the disappearing of items are covered.
    size_t items;
  } steps[] = {{2, 2}, {0, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.frames);
    CVK08Data* copy = Copy();
    SetVK08FramDataItemNum(copy, 0, step.frames);
    doc->UpdateModel(&editor, copy, UPDATE_FRAM_Y, -1, -1, -1, 0);
    ASSERT_EQ(Items(tree).size(), 8u);
    // The folder is looked up again after each update instead of using y, so the check does not
    // depend on the folder item being reused.
    ASSERT_EQ(tree.Children(Items(tree)[7]).size(), step.items);
    for (TreeItem frame : tree.Children(Items(tree)[7])) {
      EXPECT_NE(tree.GetItemText(frame), "%s");
      EXPECT_EQ(tree.ChildTexts(frame), (std::vector<std::string>{"フレーム要素", "フレーム要素の装置"}));
    }
    // The grey mark must follow the data both ways: cleared at 2 frames, set again at 0.
    EXPECT_EQ(noData(Items(tree)[7]), step.frames == 0 ? 1 : 0);
  }
}

TEST_F(CalcTreeTest, AMissingMenuFileLeavesTheTreeEmpty) {
  plat::RemoveFile(dir.file("install/menu/calc.xml"));
  Reload();
  // Not even the top item is created when the file cannot be read, and the failure is reported
  // once.
  EXPECT_EQ(tree.size(), 0u);
  EXPECT_EQ(boxes.boxes.size(), 1u) << "the XML library's report";
}

// Same arrangement as the calculation tree's fixture, with the dialog-counting tree in its place.
class OutTreeTest : public MenuTreeTest {
 protected:
  OutTreeTest() : out(tree, &treeApp, &keyFrame) { pane.trees = {&out}; }
  testsupport::FakeTreeControl tree;
  OutTree out;
};

TEST_F(OutTreeTest, BuiltFromTheBaseDataTheOutputSettingsAndTheWaveGroups) {
  Reload();
  EXPECT_EQ(out.GetMenuFilePath(), dir.file("install/menu/out.xml"));
  // Read from the model because the fixture does not set this count itself; a fixed number would
  // tie the test to the defaults of a new document.
  const int outputs = GetCData2ExtSize(GetVK08OutInfo1Data(doc->GetModel()));
  EXPECT_EQ(tree.Dump(), "出力\n  題：試験建物\n  固有値\n    モード\n  出力：" + std::to_string(outputs) +
                             "\n  群：2\n");
}

TEST_F(OutTreeTest, AnEditKeepsTheItemsAndRenewsTheirTexts) {
  Reload();
  const std::vector<TreeItem> before = Items(tree);
  CVK08Data* copy = Copy();
  AddVK08WaveGroupDataItem(copy);
  doc->UpdateModel(&editor, copy, UPDATE_WAVE_GROUP, -1, -1, -1, 0);
  EXPECT_EQ(Items(tree), before);
  // The fixture adds two wave groups and the copy a third, so the label goes from 2 to 3 on the
  // same item.
  EXPECT_EQ(tree.GetItemText(before[3]), "群：3");
}

TEST_F(OutTreeTest, OnlyTheModeItemShowsTheOutputModeDialog) {
  Reload();
  const TreeItem mode = tree.Children(Items(tree)[1])[0];
  // Checks that the test menu puts its mode item at the position the tree compares with; otherwise
  // the dialog count below would say nothing about that rule.
  ASSERT_EQ(Pos(out, mode), kOutputModeItemPos);
  out.OnSelChanged(mode);
  EXPECT_EQ(out.dialogs, 1);
  // Covers the top-level items, including the mode item's parent folder, and then the top item,
  // which has no record. The count must stay at 1 throughout.
  for (TreeItem other : Items(tree)) out.OnSelChanged(other);
  out.OnSelChanged(tree.GetRootItem());
  EXPECT_EQ(out.dialogs, 1);
  EXPECT_TRUE(keyFrame.opened.empty()) << "the output tree opens no editor window";
}

}  // namespace
