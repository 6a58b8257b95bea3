// The context menus of the grids and of the structure tree inside the real main frame: popped up
// with a right click, their entries stand as the frame's enable pass leaves them, and an entry
// chosen with the keyboard changes the model.
#include <wx/grid.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "ChildFrame.h"
#include "Lodric.h"
#include "Morrant.h"
#include "NavigationWnd.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/message.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

class PopupCommandsTest : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    Command(ID_FILE_NEW);
    ASSERT_NE(Doc(), nullptr);
    Idle();
    ui.events.clear();
  }

  wxTreeCtrl* TreeOf(NavigationTreeSlot slot) const { return frametest::TreeOf(Frame(), slot); }

  // Shows a page of the navigation pane and selects the item at a position key there, as a
  // click does.
  wxTreeItemId Select(NavigationTreeSlot slot, const std::string& pos) {
    Frame()->Navigation()->Bar()->SelectPage(slot);
    wxTreeCtrl* tree = TreeOf(slot);
    const wxTreeItemId found = ItemAt(Frame(), slot, pos);
    if (found.IsOk()) {
      tree->UnselectAll();
      tree->SelectItem(found);
      tree->EnsureVisible(found);
    }
    Idle();
    return found;
  }
};

struct GridCase {
  const char* name;
  NavigationTreeSlot slot;
  const char* pos;
  bool rowsOffered;                     // whether the grid's definition lets rows be added and removed
  std::function<int(CVK08Data*)> rows;  // the model's count of the rows the grid shows
};

TEST_F(PopupCommandsTest, GridPopupEntriesAreLiveAndAppendRows) {
  const GridCase cases[] = {
      // The storeys come from the basic data's count: their grid offers no rows of its own.
      {"floors", kTreeBuildingStructure, "0,2,0", false, [](CVK08Data* m) { return GetVK08FlorDataNum(m); }},
      {"nodes", kTreeBuildingStructure, "0,7,0", true, [](CVK08Data* m) { return GetVK08SettenDataNum(m); }},
      {"restoring forces", kTreeBuildingStructure, "0,9", true, [](CVK08Data* m) { return GetVK08RestDataNum(m); }},
      {"wave groups", kTreeInputWaves, "0,0", true, [](CVK08Data* m) { return GetVK08WaveGroupDataNum(m); }},
  };
  bool screenshot = false;
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Select(c.slot, c.pos).IsOk());
    CChildFrame* window = ChildOf(Frame()->GetActiveEditor());
    ASSERT_NE(window, nullptr);
    auto* grid = FindChild<wxGrid>(window);
    ASSERT_NE(grid, nullptr);
    Idle();
    const int before = c.rows(Doc()->GetModel());
    const bool hasRows = grid->GetNumberRows() > 0;

    // On the column header: a grid without rows has no cell to click.
    const wxPoint header = GridHeader(grid);
    const int append = 1;
    PopupSeen seen = PopUpAndChoose(grid, header, append);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.labels, (std::vector<std::string>{"行挿入", "行追加", "行削除", "コピー", "貼り付け"}));
    const bool rows = c.rowsOffered;
    EXPECT_EQ(seen.enabled, (std::vector<bool>{rows, rows, rows && hasRows, hasRows, hasRows}));
    const int expected = before + (rows ? 1 : 0);
    guitest::RunEventsUntil([&] { return c.rows(Doc()->GetModel()) == expected; }, 3000);
    Idle();
    EXPECT_EQ(c.rows(Doc()->GetModel()), expected);
    EXPECT_EQ(Doc()->IsModified(), rows);
    EXPECT_EQ(Enabled(ID_EDIT_UNDO), rows);

    if (!screenshot && rows) {
      // The menu again, now over a row, left open for a picture.
      seen = PopUpAndChoose(grid, header, -1, guitest::OutputFolder() + "/grid-popup.png");
      EXPECT_EQ(seen.enabled, (std::vector<bool>{true, true, true, true, true}));
      screenshot = true;
    }
    window->Close();
    Idle();
  }
}

TEST_F(PopupCommandsTest, StructureTreePopupAddsAStorey) {
  const wxTreeItemId outline = Select(kTreeBuildingStructure, "0,2,3,0");
  ASSERT_TRUE(outline.IsOk());
  wxTreeCtrl* tree = TreeOf(kTreeBuildingStructure);
  wxRect rect;
  ASSERT_TRUE(tree->GetBoundingRect(outline, rect, true));
  const int floors = GetVK08FlorDataNum(Doc()->GetModel());

  const wxPoint where = rect.GetPosition() + wxPoint(4, rect.height / 2);
  PopupSeen seen = PopUpAndChoose(tree, where, -1, guitest::OutputFolder() + "/tree-popup.png");
  EXPECT_EQ(seen.enabled, (std::vector<bool>{true, true}));
  seen = PopUpAndChoose(tree, where, 0);
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.labels, (std::vector<std::string>{"層の追加（１）", "層の削除"}));
  EXPECT_EQ(seen.enabled, (std::vector<bool>{true, true}));
  guitest::RunEventsUntil([&] { return GetVK08FlorDataNum(Doc()->GetModel()) == floors + 1; }, 3000);
  Idle();
  EXPECT_EQ(GetVK08FlorDataNum(Doc()->GetModel()), floors + 1);
  EXPECT_TRUE(Enabled(ID_EDIT_UNDO));

  // The same popup deletes the storey after asking, and one undo brings it back. The tree was
  // built again with the storey: the item is found anew.
  const wxTreeItemId again = Select(kTreeBuildingStructure, "0,2,3,0");
  ASSERT_TRUE(again.IsOk());
  ASSERT_TRUE(tree->GetBoundingRect(again, rect, true));
  ui.events.clear();
  ui.answers = {plat::kIdYes};
  seen = PopUpAndChoose(tree, rect.GetPosition() + wxPoint(4, rect.height / 2), 1);
  ASSERT_TRUE(seen.opened);
  guitest::RunEventsUntil([&] { return !ui.Boxes().empty(); }, 3000);
  Idle();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].rfind("層", 0), 0u) << ui.Boxes()[0];
  EXPECT_EQ(GetVK08FlorDataNum(Doc()->GetModel()), floors);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(GetVK08FlorDataNum(Doc()->GetModel()), floors + 1);
}

// Gives the document's model X frames named `names`, as an edit of the frames does.
void SetXFrames(CVelkora08Doc* doc, const std::vector<std::string>& names) {
  CVK08Data* copy = CreateVK08Data(0);
  CopyVK08Data(doc->GetModel(), copy);
  SetVK08FramDataItemNum(copy, 1, static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i)
    SetCData2StrData(GetCData2ExtData(GetVK08FramData(copy, 1), static_cast<int>(i)), 0, names[i].c_str());
  doc->UpdateModel(nullptr, copy, UPDATE_FRAM_X, -1, -1, -1, 0x111);
  DeleteVK08Data(copy);
}

std::vector<std::string> XFrames(CVelkora08Doc* doc) {
  std::vector<std::string> names;
  CData2Ext* frames = GetVK08FramData(doc->GetModel(), 1);
  for (int i = 0; frames && i < GetCData2ExtSize(frames); ++i)
    names.push_back(CData2Text(GetCData2ExtData(frames, i), 0));
  return names;
}

// The right button acts on the item under the pointer, whatever was selected before, and a
// delete asks first.
TEST_F(PopupCommandsTest, TheTreeDeletesTheFrameRightClickedAfterAsking) {
  SetXFrames(Doc(), {"XA", "X1", "XD"});
  Idle();
  wxTreeCtrl* tree = TreeOf(kTreeBuildingStructure);
  const wxTreeItemId frames = ItemAt(Frame(), kTreeBuildingStructure, "0,3");
  ASSERT_TRUE(frames.IsOk());
  tree->Expand(frames);
  struct Case {
    const char* selected;  // before the click: an item with no menu, or another frame
    int answer;
    std::vector<std::string> left;
  } cases[] = {
      {"0,0", plat::kIdNo, {"XA", "X1", "XD"}},
      {"0,3,2", plat::kIdYes, {"XA", "XD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    ASSERT_TRUE(Select(kTreeBuildingStructure, c.selected).IsOk());
    const wxTreeItemId x1 = ItemAt(Frame(), kTreeBuildingStructure, "0,3,1");
    ASSERT_TRUE(x1.IsOk());
    ASSERT_EQ(plat::ui::FromWx(tree->GetItemText(x1)), "X1");
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(x1, rect, true));
    ui.events.clear();
    ui.answers = {c.answer};
    const PopupSeen seen = PopUpAndChoose(tree, rect.GetPosition() + wxPoint(4, rect.height / 2), 1);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.labels, (std::vector<std::string>{"Xフレームの追加", "Xフレームの削除"}));
    guitest::RunEventsUntil([&] { return !ui.Boxes().empty(); }, 3000);
    Idle();
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"Xフレーム「X1」とその要素を削除します。要素ごとに直接入力した骨格の値も削除されます。特殊な復元力特性の定義は残ります。"
                                                   "よろしいですか？\n（［編集］→［元に戻す］で取り消せます）"});
    EXPECT_EQ(XFrames(Doc()), c.left);
  }
  // The tree follows, and the delete is undone as one edit.
  EXPECT_EQ(tree->GetChildrenCount(ItemAt(Frame(), kTreeBuildingStructure, "0,3"), false), 2u);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(XFrames(Doc()), (std::vector<std::string>{"XA", "X1", "XD"}));
}

// With a grid window active, a click on a tree item and F2 rename the item, not a cell of the grid.
TEST_F(PopupCommandsTest, TreeRenameInPlaceWithAGridWindowActive) {
  ASSERT_TRUE(Select(kTreeBuildingStructure, "0,2,0").IsOk());
  ASSERT_NE(Frame()->GetActiveEditor(), nullptr);
  auto* grid = FindChild<wxGrid>(Frame()->GetActiveEditor()->Window());
  ASSERT_NE(grid, nullptr);
  grid->SetFocus();
  Idle();

  wxTreeCtrl* tree = TreeOf(kTreeBuildingStructure);
  const wxTreeItemId outline = Select(kTreeBuildingStructure, "0,2,3,0");
  ASSERT_TRUE(outline.IsOk());
  wxRect rect;
  ASSERT_TRUE(tree->GetBoundingRect(outline, rect, true));
  ClickAt(tree, rect.GetPosition() + wxPoint(4, rect.height / 2));
  Idle();
  wxUIActionSimulator sim;
  sim.Char(WXK_F2);
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return tree->GetEditControl() != nullptr; }, 3000));
  tree->GetEditControl()->SelectAll();
  sim.Text("RF");
  sim.Char(WXK_RETURN);
  // Under load the typed keys reach the edit over several event passes: wait for the store.
  char name[64] = {};
  const auto stored = [&] {
    GetCData2StrData(GetCData2ExtData(GetVK08FlorData(Doc()->GetModel()), 0), 0, name, sizeof name);
    return std::string(name) == "RF";
  };
  guitest::RunEventsUntil(stored, 5000);
  Idle();
  EXPECT_STREQ(name, "RF");
}

}  // namespace
}  // namespace frametest
