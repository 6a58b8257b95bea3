// The building-structure tree on its window: pictures and colours, opening by selection, renaming
// in place, the context menu's commands and drag-copies of frames and floor outlines.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>

#include "BuildingStructTreeWnd.h"
#include "UpdateKind.h"
#include "guitest.h"
#include "modelsample.h"
#include "platform/message.h"
#include "platform/ui/wxtext.h"
#include "viewtest.h"

namespace viewtest {
namespace {

using namespace modelsample;

class TreeWindowTest : public ViewTest {
 protected:
  TreeWindowTest() {
    top = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(0, 0), wxSize(360, 470));
    window = new CBuildingStructTreeWnd(top, 1200, &viewApp, &frame);
    frame.pane = &window->Tree();
    top->Show();
    MakeSample(doc->GetModel());
    window->Tree().OnModelUpdate(nullptr, UPDATE_RELOAD, nullptr);
    guitest::Settle(100);
    // On a busy machine the tree may not have measured its lines yet.
    guitest::RunEventsUntil([this] { return UnitY() > 0; });
    frame.log.clear();
  }
  ~TreeWindowTest() override {
    frame.pane = nullptr;
    top->Destroy();
    wxTheApp->ProcessIdle();
  }

  wxTreeItemId Id(const std::string& key) const {
    return plat::ui::WxTreeControl::ToId(window->Tree().FindNodeItem(key));
  }
  std::string Text(const std::string& key) const { return plat::ui::FromWx(window->GetItemText(Id(key))); }
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (const std::string& line : frame.log)
      if (line.rfind("open:", 0) == 0) out.push_back(line);
    return out;
  }
  // The tree's line height in pixels, its scroll unit.
  int UnitY() const {
    int unitX = 0, unitY = 0;
    window->GetScrollPixelsPerUnit(&unitX, &unitY);
    return unitY;
  }
  // Whether the item is the window's top line.
  bool AtTop(const std::string& key) const {
    wxRect rect;
    return window->IsVisible(Id(key)) && window->GetBoundingRect(Id(key), rect) && rect.y >= 0 && rect.y < UnitY();
  }
  // Scrolls the tree so that the item is its top line.
  void ScrollToTop(const std::string& key) {
    wxRect rect;
    ASSERT_TRUE(window->GetBoundingRect(Id(key), rect)) << key;
    int viewX = 0, viewY = 0;
    window->GetViewStart(&viewX, &viewY);
    window->Scroll(-1, viewY + rect.y / UnitY());
    guitest::RunEventsUntil([&] { return AtTop(key); }, 2000);
  }
  // A command of the tree's popup menu, as the menu sends it.
  void Pick(int command) {
    wxCommandEvent pick(wxEVT_MENU, TreeMenuItemId(command));
    window->GetEventHandler()->ProcessEvent(pick);
  }
  // The centre of an item's label on the screen.
  wxPoint ScreenPoint(const std::string& key) const {
    wxRect rect;
    EXPECT_TRUE(window->GetBoundingRect(Id(key), rect, true)) << key;
    return window->ClientToScreen(rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2));
  }

  wxFrame* top;
  CBuildingStructTreeWnd* window;
};

TEST_F(TreeWindowTest, ItemsCarryTheirPicturesAndColours) {
  ASSERT_NE(window->GetImageList(), nullptr);
  EXPECT_EQ(window->GetImageList()->GetImageCount(), 3);
  EXPECT_EQ(window->GetItemImage(Id("0,2")), 2);
  EXPECT_EQ(window->GetItemImage(Id("0,2,0")), 0);
  wxTreeItemIdValue cookie;
  wxTreeItemId topItem = window->GetFirstChild(window->GetRootItem(), cookie);
  EXPECT_EQ(plat::ui::FromWx(window->GetItemText(topItem)), "建物構造");
  EXPECT_EQ(window->GetItemTextColour(topItem), *wxBLUE);
  EXPECT_EQ(window->GetItemTextColour(Id("0,6,4")), wxColour(128, 128, 128));
  EXPECT_EQ(window->GetItemTextColour(Id("0,6,3")), *wxBLACK);
  EXPECT_TRUE(window->IsExpanded(Id("0,3")));
  EXPECT_FALSE(window->IsExpanded(Id("0,3,0")));
  window->EnsureVisible(Id("0,6,4"));
  top->Raise();
  top->Refresh();
  top->Update();
  guitest::Settle(200);
  guitest::ExpectLaidOut(top, guitest::OutputFolder() + "/building_structure_tree.png");
}

TEST_F(TreeWindowTest, SelectingOpensTheItemsWindowButUpdatesOpenNothing) {
  window->SelectItem(Id("0,3,1,0"));
  EXPECT_EQ(Opened(), (std::vector<std::string>{"open:10"}));
  window->SelectItem(Id("0,6,4"));  // no data
  EXPECT_EQ(Opened().size(), 1u);

  // An edit that deletes the selected item, and a closed window, open nothing.
  frame.log.clear();
  window->SelectItem(Id("0,3,1"));
  frame.log.clear();
  CVK08Data* copy = CreateVK08Data(0);
  CopyVK08Data(doc->GetModel(), copy);
  SetVK08FramDataItemNum(copy, 1, 1);
  doc->UpdateModel(nullptr, copy, UPDATE_FRAM_X, -1, -1, -1, 0x111);
  DeleteVK08Data(copy);
  doc->UpdateModel(nullptr, nullptr, UPDATE_WINDOW_CLOSED, 0, -1, -1, 0);
  guitest::Settle(100);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(TreeWindowTest, AClickKeepsTheKeyboardInTheTreeAndActivatesTheItemsWindow) {
  window->SelectItem(Id("0,2,0"));
  frame.log.clear();
  wxRect rect;
  ASSERT_TRUE(window->GetBoundingRect(Id("0,2,0"), rect, true));
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent click(type);
    click.SetPosition(rect.GetPosition() + wxSize(4, 4));
    click.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(click);
  }
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return !frame.log.empty(); }, 2000));
  guitest::Settle(50);
  // F2 then renames the item the engineer sees selected, not a cell of the grid.
  EXPECT_EQ(frame.log, (std::vector<std::string>{"open:2"}));
}

TEST_F(TreeWindowTest, ASlowClickRenamesAFloorAndEscKeepsTheTypedText) {
  window->SelectItem(Id("0,2,3,0"));
  window->EditLabel(Id("0,2,3,0"));
  ASSERT_NE(window->GetEditControl(), nullptr);
  window->GetEditControl()->SetValue(plat::ui::ToWx("屋上"));
  window->EndEditLabel(Id("0,2,3,0"), false);
  guitest::Settle(50);
  EXPECT_EQ(Text("0,2,3,0"), "屋上");
  EXPECT_EQ(Str(Row(GetVK08FlorData(doc->GetModel()), 2), 0), "屋上");
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].sender, &window->Tree());
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_FLOR);
  EXPECT_EQ(doc->submissions[0].flags, 0x21);

  window->SelectItem(Id("0,3,0"));
  window->EditLabel(Id("0,3,0"));
  ASSERT_NE(window->GetEditControl(), nullptr);
  window->GetEditControl()->SetValue("XA");
  window->EndEditLabel(Id("0,3,0"), true);
  guitest::Settle(50);
  EXPECT_EQ(Text("0,3,0"), "XA");
  EXPECT_EQ(Str(Row(GetVK08FramData(doc->GetModel(), 1), 0), 0), "XA");
}

TEST_F(TreeWindowTest, OnlyFloorsAndFramesOpenForRenaming) {
  for (const char* key : {"0,0", "0,2,3", "0,3,0,0"}) {
    window->SelectItem(Id(key));
    window->EditLabel(Id(key));
    EXPECT_EQ(window->GetEditControl(), nullptr) << key;
  }
  EXPECT_TRUE(doc->submissions.empty());
}

TEST_F(TreeWindowTest, TheContextMenuAddsAndDeletesStoriesAndFrames) {
  struct Case {
    const char* select;
    std::vector<std::string> items;
    int command;
    std::function<int(CVK08Data*)> count;
    int want;
  } cases[] = {
      {"0,2,3,1", {"層の追加（１）", "層の削除"}, ID_TREE_ADD_STORY, GetVK08FlorDataNum, 4},
      {"0,2,3,0", {"層の追加（１）", "層の削除"}, ID_TREE_DELETE_STORY, GetVK08FlorDataNum, 3},
      // clang-format off
      {"0,3,0", {"Xフレームの追加", "Xフレームの削除"}, ID_TREE_ADD_FRAME_X,
       [](CVK08Data* m) { return GetVK08FramDataNum(m, 1); }, 3},
      {"0,4,0", {"Yフレームの追加", "Yフレームの削除"}, ID_TREE_DELETE_FRAME_Y,
       [](CVK08Data* m) { return GetVK08FramDataNum(m, 0); }, 0},
      // clang-format on
  };
  // The deletes ask first.
  boxes.set_answer(plat::kIdYes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    window->SelectItem(Id(c.select));
    std::unique_ptr<wxMenu> menu(window->CreateContextMenu());
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> items;
    for (wxMenuItem* item : menu->GetMenuItems()) {
      items.push_back(plat::ui::FromWx(item->GetItemLabelText()));
      EXPECT_TRUE(item->IsEnabled());
    }
    EXPECT_EQ(items, c.items);
    Pick(c.command);
    EXPECT_EQ(c.count(doc->GetModel()), c.want);
  }
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "層「RFL」を削除します。よろしいですか？\n（［編集］→［元に戻す］で取り消せます）");
  EXPECT_EQ(boxes.boxes[1].text, "Yフレーム「Y1」とその要素を削除します。要素ごとに直接入力した骨格の値も削除されます。特殊な復元力特性の定義は残ります。"
                                 "よろしいですか？\n（［編集］→［元に戻す］で取り消せます）");
  // The tree shows the edits.
  EXPECT_EQ(window->GetChildrenCount(Id("0,2,3"), false), 3u);
  EXPECT_EQ(window->GetChildrenCount(Id("0,3"), false), 3u);
  EXPECT_EQ(window->GetItemTextColour(Id("0,4")), wxColour(128, 128, 128));
}

// A storey added or deleted from the popup rebuilds the tree: the engineer keeps the open
// folders, the selection (the storey at the same place when the selected one went) and the item
// at the top of the view, and so does the undo.
TEST_F(TreeWindowTest, AStoreyEditKeepsTheSelectionAndTheItemAtTheTop) {
  // Storeys from the top: 0 RFL, 1 2FL, 2 1FL.
  struct Case {
    const char* what;
    const char* select;
    const char* top;
    int command;
    const char* selected;  // after the edit, with its text
    const char* name;
    const char* topAfter;
    int floors;
  } cases[] = {
      {"a storey added below 2FL", "0,2,3,1", "0,2,3,0", ID_TREE_ADD_STORY, "0,2,3,1", "2FL", "0,2,3,0", 4},
      {"2FL deleted: 1FL takes its place", "0,2,3,1", "0,2,3,1", ID_TREE_DELETE_STORY, "0,2,3,1", "1FL", "0,2,3,1", 2},
      {"the lowest deleted: the one above it", "0,2,3,2", "0,2,3,2", ID_TREE_DELETE_STORY, "0,2,3,1", "2FL", "0,2,3,1",
       2},
  };
  // A window that shows a few items, so that the storeys can stand at its top.
  top->SetSize(wxSize(360, 160));
  boxes.set_answer(plat::kIdYes);
  ASSERT_GT(UnitY(), 0);
  auto place = [&](const char* selected, const char* first, const char* name) {
    EXPECT_TRUE(window->IsExpanded(Id("0,2,3")));
    EXPECT_EQ(window->GetSelection(), Id(selected));
    EXPECT_EQ(Text(selected), name);
    EXPECT_TRUE(AtTop(first)) << first;
    EXPECT_FALSE(window->IsExpanded(Id("0,6"))) << "the folders as the engineer left them";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->Tree().OnModelUpdate(nullptr, UPDATE_RELOAD, nullptr);
    window->Expand(Id("0,2,3"));
    window->Collapse(Id("0,6"));
    window->SelectItem(Id(c.select));
    const std::string selectedName = Text(c.select);
    guitest::Settle(50);
    ScrollToTop(c.top);
    ASSERT_TRUE(AtTop(c.top));
    frame.log.clear();

    Pick(c.command);
    guitest::Settle(50);
    EXPECT_EQ(GetVK08FlorDataNum(doc->GetModel()), c.floors);
    place(c.selected, c.topAfter, c.name);
    EXPECT_TRUE(Opened().empty()) << "the selection the tree put back opens nothing";

    doc->Undo(nullptr);
    guitest::Settle(50);
    EXPECT_EQ(GetVK08FlorDataNum(doc->GetModel()), 3);
    place(c.selected, c.topAfter, c.selected == std::string(c.select) ? selectedName.c_str() : c.name);
  }
}

// A frame added or deleted from the popup builds its direction's frames anew: the open folders,
// the selection and the item at the top of the view follow the frames they were on (a new frame
// comes before the selected one and moves it down; the frame after a deleted one takes its place,
// the one above it when it was the last), and so does the undo.
TEST_F(TreeWindowTest, AFrameEditKeepsTheOpenFramesTheSelectionAndTheItemAtTheTop) {
  // X frames: 0 X1, 1 X2; Y frames: 0 Y1.
  struct Place {
    const char* selected;
    const char* name;
    std::vector<const char*> open, closed;
  };
  struct Case {
    const char* what;
    const char* select;
    std::vector<const char*> open;  // frames the engineer opened before the edit
    int command;
    int xFrames, yFrames;
    Place after, undone;
  } cases[] = {
      {"a frame added at X2", "0,3,1", {"0,3,1"}, ID_TREE_ADD_FRAME_X, 3, 1, {"0,3,2", "X2", {"0,3,2"}, {"0,3,0", "0,3,1"}}, {"0,3,1", "X2", {"0,3,1"}, {"0,3,0"}}},
      {"X1 deleted: X2 takes its place", "0,3,0", {"0,3,1"}, ID_TREE_DELETE_FRAME_X, 1, 1, {"0,3,0", "X2", {"0,3,0"}, {}}, {"0,3,1", "X2", {"0,3,1"}, {"0,3,0"}}},
      {"the last deleted: the one above it", "0,3,1", {"0,3,0"}, ID_TREE_DELETE_FRAME_X, 1, 1, {"0,3,0", "X1", {"0,3,0"}, {}}, {"0,3,0", "X1", {"0,3,0"}, {"0,3,1"}}},
      {"the only Y frame deleted: its folder", "0,4,0", {"0,4,0", "0,3,1"}, ID_TREE_DELETE_FRAME_Y, 2, 0, {"0,4", "Yフレームの基本データ", {"0,3,1"}, {"0,3,0"}}, {"0,4", "Yフレームの基本データ", {"0,3,1"}, {"0,3,0", "0,4,0"}}},
  };
  // A window that shows a few items, so that the frames can stand at its top.
  top->SetSize(wxSize(360, 160));
  boxes.set_answer(plat::kIdYes);
  ASSERT_GT(UnitY(), 0);
  auto expect = [&](const Place& p, const char* stage) {
    SCOPED_TRACE(stage);
    ASSERT_TRUE(Id(p.selected).IsOk()) << p.selected;
    EXPECT_EQ(window->GetSelection(), Id(p.selected)) << p.selected;
    EXPECT_EQ(Text(p.selected), p.name);
    for (const char* key : p.open) EXPECT_TRUE(window->IsExpanded(Id(key))) << key << " open";
    for (const char* key : p.closed) EXPECT_FALSE(window->IsExpanded(Id(key))) << key << " closed";
    EXPECT_TRUE(AtTop(p.selected)) << p.selected << " at the top";
    EXPECT_TRUE(window->IsExpanded(Id("0,2,3"))) << "the folders as the engineer left them";
    EXPECT_FALSE(window->IsExpanded(Id("0,6")));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->Tree().OnModelUpdate(nullptr, UPDATE_RELOAD, nullptr);
    window->Expand(Id("0,2,3"));
    window->Collapse(Id("0,6"));
    for (const char* key : c.open) window->Expand(Id(key));
    window->SelectItem(Id(c.select));
    guitest::Settle(50);
    ScrollToTop(c.select);
    ASSERT_TRUE(AtTop(c.select));
    frame.log.clear();

    Pick(c.command);
    guitest::Settle(50);
    EXPECT_EQ(GetVK08FramDataNum(doc->GetModel(), 1), c.xFrames);
    EXPECT_EQ(GetVK08FramDataNum(doc->GetModel(), 0), c.yFrames);
    expect(c.after, "after the edit");
    EXPECT_TRUE(Opened().empty()) << "the selection the tree put back opens nothing";

    doc->Undo(nullptr);
    guitest::Settle(50);
    EXPECT_EQ(GetVK08FramDataNum(doc->GetModel(), 1), 2);
    EXPECT_EQ(GetVK08FramDataNum(doc->GetModel(), 0), 1);
    expect(c.undone, "after the undo");
  }
}

TEST_F(TreeWindowTest, ItemsWithoutAPopupShowNoMenuAndTheRestoringForcePopupNeedsIsolation) {
  for (const char* key : {"0,0", "0,3", "0,9"}) {
    window->SelectItem(Id(key));
    EXPECT_EQ(std::unique_ptr<wxMenu>(window->CreateContextMenu()), nullptr) << key;
  }
  SetIsolation(doc->GetModel());
  window->Tree().OnModelUpdate(nullptr, UPDATE_RELOAD, nullptr);
  window->SelectItem(Id("0,9"));
  std::unique_ptr<wxMenu> menu(window->CreateContextMenu());
  ASSERT_NE(menu, nullptr);
  std::vector<int> ids;
  for (wxMenuItem* item : menu->GetMenuItems()) ids.push_back(TreeMenuCommand(item->GetId()));
  EXPECT_EQ(ids, (std::vector<int>{ID_TREE_REST_STANDARD, ID_TREE_REST_POSITIVE, ID_TREE_REST_NEGATIVE}));
}

TEST_F(TreeWindowTest, ARightClickSelectsTheItemUnderThePointerOnly) {
  window->SelectItem(Id("0,2,0"));
  auto rightDown = [&](const wxPoint& at) {
    wxMouseEvent down(wxEVT_RIGHT_DOWN);
    down.SetPosition(at);
    down.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(down);
  };
  window->EnsureVisible(Id("0,7,0"));
  guitest::Settle(50);
  wxRect rect;
  ASSERT_TRUE(window->GetBoundingRect(Id("0,7,0"), rect, true));
  // Right of the item's label: no item is hit, the selection stays.
  rightDown(wxPoint(window->GetClientSize().x - 4, rect.y + 4));
  EXPECT_EQ(window->GetSelection(), Id("0,2,0"));
  rightDown(rect.GetPosition() + wxSize(4, 4));
  EXPECT_EQ(window->GetSelection(), Id("0,7,0"));
}

// The drag events as the control sends them.
class DragTest : public TreeWindowTest {
 protected:
  void Drag(const std::string& from, const std::string& to) {
    wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, window, Id(from));
    begin.Veto();  // the control asks for an explicit allow
    window->GetEventHandler()->ProcessEvent(begin);
    beginAllowed = begin.IsAllowed();
    wxTreeEvent end(wxEVT_TREE_END_DRAG, window, to.empty() ? wxTreeItemId() : Id(to));
    window->GetEventHandler()->ProcessEvent(end);
  }
  bool beginAllowed = false;
};

TEST_F(DragTest, DroppingAFrameCopiesItOntoTheTarget) {
  Drag("0,3,0", "0,3,1");
  EXPECT_TRUE(beginAllowed);
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_FRAM_X);
  EXPECT_EQ(doc->submissions[0].index1, 1);
  EXPECT_EQ(doc->submissions[0].flags, 0x131);
  EXPECT_EQ(GetVK08FramElmDeviceNum(doc->GetModel(), 1, 1, 100), 1);
  EXPECT_EQ(Text("0,3,1"), "X2") << "the target keeps its name";
  EXPECT_TRUE(Id("0,3,1,0_100").IsOk()) << "the tree shows the copied device";
  EXPECT_FALSE(window->IsDragging());
  EXPECT_EQ(Captions().back(), " フレーム [X1]=>[X2] コピーしました");
}

TEST_F(DragTest, DroppingFloorPointsCopiesThemOntoTheTargetFloor) {
  CVK08Data* m = doc->GetModel();
  int32_t top = GetCData2No(Row(GetVK08FlorData(m), 2));
  int32_t bottom = GetCData2No(Row(GetVK08FlorData(m), 0));
  AddCData2ExtDataType3(GetVK08HatenData(m, top, 30), 2, 2, 2);
  window->Tree().OnModelUpdate(nullptr, UPDATE_RELOAD, nullptr);
  Drag("0,2,3,0", "0,2,3,2");
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_FLOR);
  EXPECT_EQ(doc->submissions[0].index1, 0);
  EXPECT_EQ(GetCData2ExtSize(GetVK08HatenData(m, bottom, 30)), 1);
  EXPECT_EQ(Captions().back(), "剛床の外周点 [RFL] => [1FL] コピーしました");
}

TEST_F(DragTest, FoldersAndItemsOfAnotherKindRefuseTheDrag) {
  Drag("0,3,0,0_100", "0,3,1");
  EXPECT_FALSE(beginAllowed);
  Drag("0,3,0", "0,2,3,1");
  EXPECT_TRUE(beginAllowed);
  Drag("0,3,0", "");
  EXPECT_TRUE(doc->submissions.empty());
}

TEST_F(TreeWindowTest, AFrameDraggedWithTheMouseIsCopied) {
  window->SetFocus();
  guitest::Settle(100);
  wxUIActionSimulator mouse;
  // X2 has no hand-typed device; after the copy Y1 has none either.
  const wxPoint from = ScreenPoint("0,3,1"), to = ScreenPoint("0,4,0");
  mouse.MouseMove(from);
  guitest::Settle(50);
  mouse.MouseDown();
  guitest::Settle(50);
  for (int step = 1; step <= 10; ++step) {
    mouse.MouseMove(from + (to - from) * step / 10);
    guitest::Settle(20);
  }
  mouse.MouseUp();
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return !doc->submissions.empty(); }, 3000));
  EXPECT_EQ(doc->submissions.back().kind, UPDATE_FRAM_Y);
  EXPECT_EQ(doc->submissions.back().index1, 0);
  EXPECT_EQ(GetVK08FramElmDeviceNum(doc->GetModel(), 0, 0, 100), 0);
  EXPECT_FALSE(Id("0,4,0,0_100").IsOk());
}

}  // namespace
}  // namespace viewtest
