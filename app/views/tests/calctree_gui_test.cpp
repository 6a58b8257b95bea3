// The calculation-condition and output-data trees on their windows: what selecting an item
// does, the selected item's context menu, labels that cannot be edited, and the tree's own
// selection changes kept from the engineer's.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

#include "Brancor.h"
#include "Lodric.h"
#include "MenuTreeWnd.h"
#include "ModelTreeMenu.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/ui/wxtext.h"
#include "treetest.h"

namespace {

using treetest::KeyFrame;
using treetest::Pane;
using treetest::TreeApp;

class TreeWindowTest : public doctest::DocTest {
 protected:
  TreeWindowTest() : treeApp(dir.path(), "TreeMenuCalc.xml", "TreeMenuOut.xml") {
    for (const char* file : {"TreeMenuCalc.xml", "TreeMenuOut.xml"})
      plat::CopyFile(std::string(BRANCOR_MENU_DIR) + "/" + file, dir.file(std::string("install/") + file), true);
    doc = std::make_unique<CVelkora08Doc>(&treeApp, &keyFrame);
    EXPECT_EQ(doc->OnNewDocument(), DocResult::kDone);
    SetVK08FlorDataItemNum(doc->GetModel(), 2);
    SetVK08FramDataItemNum(doc->GetModel(), 1, 1);
    window = new wxFrame(nullptr, wxID_ANY, "trees", wxDefaultPosition, wxSize(320, 420));
    calc = new CCalcConditionTreeWnd(window, 1201, &treeApp, &keyFrame);
    window->Show();
  }
  ~TreeWindowTest() override {
    window->Destroy();
    wxTheApp->ProcessIdle();
  }

  // Every update reaches `tree` as the navigation pane passes it on.
  void Relay(CMenuTreeWnd* tree) {
    pane.trees = {&tree->Tree()};
    keyFrame.pane = &pane;
  }
  void Reload() { doc->UpdateModel(nullptr, doc->GetModel(), UPDATE_NEW, -1, -1, -1, 0); }
  // The root items of a tree window (below its hidden root).
  static std::vector<wxTreeItemId> Items(wxTreeCtrl* tree, wxTreeItemId parent = {}) {
    if (!parent.IsOk()) parent = tree->GetFirstChild(tree->GetRootItem(), cookie_);
    std::vector<wxTreeItemId> out;
    for (wxTreeItemId item = tree->GetFirstChild(parent, cookie_); item.IsOk(); item = tree->GetNextSibling(item))
      out.push_back(item);
    return out;
  }

  TreeApp treeApp;
  KeyFrame keyFrame;
  std::unique_ptr<CVelkora08Doc> doc;
  Pane pane;
  wxFrame* window;
  CCalcConditionTreeWnd* calc;
  static inline wxTreeItemIdValue cookie_;
};

TEST_F(TreeWindowTest, SelectingAConditionItemOpensItsFormOnceUntilTheWindowCloses) {
  Relay(calc);
  Reload();
  const std::vector<wxTreeItemId> items = Items(calc);
  ASSERT_EQ(items.size(), 8u);  // the base data, five conditions, the X and Y frame folders
  EXPECT_EQ(plat::ui::FromWx(calc->GetItemText(items[3])), "応答解析の条件");
  EXPECT_TRUE(calc->IsExpanded(items[0]));
  EXPECT_NE(calc->GetImageList(), nullptr);
  guitest::Settle(100);
  guitest::ExpectLaidOut(window, guitest::OutputFolder() + "/calc-tree.png");

  calc->SelectItem(items[3]);
  EXPECT_EQ(keyFrame.OpenedViews(), std::vector<int>{26});
  // A refresh by another window's edit selects nothing of the engineer's.
  CVK08Data* copy = CreateVK08Data(-1);
  CopyVK08Data(doc->GetModel(), copy);
  SetVK08FramDataItemNum(copy, 1, 3);
  CUpdateSender editor;
  doc->UpdateModel(&editor, copy, UPDATE_FRAM_X, -1, -1, -1, 0);
  DeleteVK08Data(copy);
  guitest::Settle(50);
  EXPECT_EQ(plat::ui::FromWx(calc->GetItemText(Items(calc, items[0])[2])), "Xフレーム数：3");
  EXPECT_EQ(keyFrame.OpenedViews(), std::vector<int>{26});

  // The editor window closes: the selection goes, so the same item opens it again.
  doc->UpdateModel(nullptr, nullptr, UPDATE_WINDOW_CLOSED, 0, -1, -1, 0);
  guitest::Settle(50);
  EXPECT_NE(calc->GetSelection(), items[3]);
  EXPECT_EQ(keyFrame.OpenedViews(), std::vector<int>{26});
  calc->SelectItem(items[3]);
  EXPECT_EQ(keyFrame.OpenedViews(), (std::vector<int>{26, 26}));
}

TEST_F(TreeWindowTest, TheContextMenuIsTheModelTreesMenuWithEveryCommandDisabled) {
  Relay(calc);
  Reload();
  EXPECT_EQ(std::unique_ptr<wxMenu>(calc->CreateContextMenu()), nullptr) << "no selection";
  const std::vector<wxTreeItemId> items = Items(calc);
  calc->SelectItem(items[1]);
  // CONTEXTMENUNO 0: the first entry of the menu is a command, not a popup.
  EXPECT_EQ(std::unique_ptr<wxMenu>(calc->CreateContextMenu()), nullptr);
  // An item whose record names a popup shows it, disabled: this tree handles none of them.
  CData2* record = calc->Tree().GetNodeRecord(plat::ui::WxTreeControl::FromId(items[1]));
  ASSERT_NE(record, nullptr);
  SetCData2LongData(record, BRANCOR_LONG_CONTEXTMENUNO, TREE_MENU_FRAME_X);
  std::unique_ptr<wxMenu> menu(calc->CreateContextMenu());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetMenuItemCount(), 2u);
  EXPECT_EQ(plat::ui::FromWx(menu->FindItemByPosition(0)->GetItemLabelText()), "Xフレームの追加");
  EXPECT_FALSE(menu->FindItemByPosition(0)->IsEnabled());
  EXPECT_FALSE(menu->FindItemByPosition(1)->IsEnabled());
}

TEST_F(TreeWindowTest, LabelsCannotBeEdited) {
  Relay(calc);
  Reload();
  calc->EditLabel(Items(calc)[2]);
  guitest::Settle(50);
  EXPECT_EQ(calc->GetEditControl(), nullptr);
  EXPECT_EQ(plat::ui::FromWx(calc->GetItemText(Items(calc)[2])), "減衰の指定条件");
}

TEST_F(TreeWindowTest, TheOutputTreeShowsTheModeDialogForItsModeItemOnly) {
  auto* out = new COutDataTreeWnd(window, 1201, &treeApp, &keyFrame);
  Relay(out);
  Reload();
  const std::vector<wxTreeItemId> items = Items(out);
  ASSERT_EQ(items.size(), 4u);
  const wxTreeItemId mode = Items(out, items[1])[0];
  EXPECT_EQ(plat::ui::FromWx(out->GetItemText(mode)), "結果表示-モード");

  std::string shown;
  guitest::WhenModal([&](wxDialog& dialog) {
    shown = plat::ui::FromWx(dialog.GetTitle());
    dialog.EndModal(wxID_CANCEL);
  });
  out->SelectItem(mode);
  EXPECT_EQ(shown, "結果表示-モード");

  shown.clear();
  guitest::WhenModal([&](wxDialog& dialog) {
    shown = plat::ui::FromWx(dialog.GetTitle());
    dialog.EndModal(wxID_CANCEL);
  },
                     300);
  out->SelectItem(items[0]);
  out->SelectItem(items[3]);
  guitest::Settle(400);
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(keyFrame.opened.empty());
}

}  // namespace
