// The device and restoring-force grids on a real document: which tables a device window shows
// for its view number, the skeleton choice of directly given devices, the damper catalogue as a
// cell's picker, and the special restoring-force table with its renumbering insertions and
// deletions, its device choices and its read-only form for isolation-design data.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "DeviceGridViews.h"
#include "Lodric.h"
#include "Morrant.h"
#include "Sectory.h"
#include "UpdateKind.h"
#include "gridctrl.h"
#include "gridinput.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"
#include "viewtest.h"

namespace viewtest {
namespace {

const std::string kGridDir = VELKORA_GRID_DIR;

class DeviceViewTest : public ViewTest {
 protected:
  DeviceViewTest() {
    InstallDeviceGrid(DEVICE_TYPE_DIRECT, kGridDir + "/Device100.xml");
    InstallDeviceGrid(DEVICE_TYPE_CATALOGUE, kGridDir + "/Device121.xml");
    InstallGrid(211, kGridDir + "/Rest1.xml");
  }
  CVK08Data* Model() { return doc->GetModel(); }
  // An X frame "X1" with `elements` elements.
  void AddXFrame(int elements) {
    SetVK08FramDataItemNum(Model(), 1, 1);
    CData2* frame = GetCData2ExtData(GetVK08FramData(Model(), 1), 0);
    SetCData2StrData(frame, 0, "X1");
    SetCData2LongData(frame, 3, elements);
    SetVK08FramDataItemElementNum(Model(), 1, 0, elements);
  }
  CData2* Element(CVK08Data* model, int index) { return GetCData2ExtData(GetVK08FramElement(model, 1, 0), index); }
  CData2* Device(CVK08Data* model, int index) { return GetCData2ExtData(GetVK08FramElmDevice(model, 1, 0), index); }
};

TEST_F(DeviceViewTest, TheViewNumberNamesTheDeviceAndElementKinds) {
  struct {
    int inView2No;
    int device, element;
    size_t boxes;
  } cases[] = {
      {0, 42, 41, 0},    {100, 42, 41, 0},  {300, 52, 51, 0},   {500, 62, 60, 0},   {700, 122, 120, 0},
      {900, 132, 130, 0}, {1100, 72, 70, 0}, {1300, 142, 140, 0}, {1500, 152, 150, 0}, {150, 42, 41, 0},
      {200, 42, 41, 1},  {50, 42, 41, 1},   {1600, 42, 41, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inView2No);
    auto* frame = new TestFrame(c.inView2No, "0,3,0,0_100");
    frames.push_back(frame);
    auto* view = new CGridCtrlViewFrameElmDevice1(frame, doc.get());
    ASSERT_EQ(ReadLatticorGridCtrl(view->GetGridHandle(), (kGridDir + "/Device100.xml").c_str()), 0);
    boxes.boxes.clear();
    EXPECT_EQ(view->ResolveDeviceKind(0), c.device);
    EXPECT_EQ(view->ResolveDeviceKind(1), c.element);
    ASSERT_EQ(boxes.boxes.size(), 2 * c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes.boxes[0].text, "DEVICE VIEWNO1 ERROR");
    }
  }
}

TEST_F(DeviceViewTest, FrameDevicesShowBesideTheirElementsAndTheSkeletonDecidesTheValues) {
  AddXFrame(3);
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFrameElmDevice1>(frame, 100, "0,3,0,0_100", 0, "100");
  ASSERT_NE(view->GetGridHandle(), nullptr);
  EXPECT_EQ(frame->windowText, "復元力特性(直接入力)[X1]");
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 3);
  // Top-down: the first row is the last element.
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 1, 1), "3EL");
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 3, 1), "1EL");
  EXPECT_EQ(GetCData2ExtSize(view->GetSkeletonChoices()), 3);
  EXPECT_EQ(view->GetShownTable(), GetVK08FramElmDevice(view->GetModelCopy(), 1, 0));
  EXPECT_EQ(view->GetElementTable(), GetVK08FramElement(view->GetModelCopy(), 1, 0));
  EXPECT_TRUE(GridOf(view)->IsReadOnly(0, 3)) << "a linear device has no first break point";

  Enter(view, 1, 2, "トリリニア");
  ASSERT_EQ(doc->submissions.size(), 1u);
  const Submission& s = doc->submissions[0];
  EXPECT_EQ((std::vector<int>{s.kind, s.index1, s.index2, s.index3, s.flags}),
            (std::vector<int>{UPDATE_FRAM_ELEMENT_X, 0, 0, -1, 0}));
  EXPECT_EQ(GetCData2LongData(Device(Model(), 2), 2), 2);
  EXPECT_EQ(GetCData2LongData(Device(Model(), 0), 2), 0);
  EXPECT_FALSE(GridOf(view)->IsReadOnly(0, 3));
  EXPECT_FALSE(GridOf(view)->IsReadOnly(0, 4));
  EXPECT_NE(GetLatticorItemState(view->GetGridHandle(), 1, 2) & LATTICOR_STATE_SELECTED, 0u);
  Enter(view, 1, 4, "250");
  EXPECT_EQ(GetCData2DoubleData(Device(Model(), 2), 1), 250.0);
  EXPECT_EQ(doc->submissions.size(), 2u);
  guitest::Settle(50);
  guitest::SaveScreenshot(guitest::OutputFolder() + "/frame-devices.png", frame);
}

TEST_F(DeviceViewTest, SpringDevicesTakeTheirOwnTablesInRecordOrder) {
  SetVK08RockDataItemNum(Model(), 0, 2);
  SetVK08MssDataItemNum(Model(), 2);
  struct {
    int inView2No;
    const char* pos;
    const char* title;
    int kind;
  } cases[] = {
      {1500, "0,6,7,0,0_100", "復元力特性(直接入力)[Yロッキング]", UPDATE_ROCK_Y},
      {500, "0,5,1,0_100", "復元力特性(直接入力)[MSS要素]", UPDATE_MSS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inView2No);
    doc->submissions.clear();
    TestFrame* frame = nullptr;
    auto* view = Open<CGridCtrlViewFrameElmDevice1>(frame, c.inView2No, c.pos, 0, "100");
    EXPECT_EQ(frame->windowText, c.title);
    ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 2);
    // Not top-down: the first row is the first element.
    EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 1, 1), Str(GetCData2ExtData(view->GetElementTable(), 0), 0));
    EXPECT_EQ(GetCData2LongData(AsCData2(GetLatticorGridCtrlInfo(view->GetGridHandle())), 6), 0);
    Enter(view, 1, 2, "バイリニア");
    ASSERT_EQ(doc->submissions.size(), 1u);
    EXPECT_EQ(doc->submissions[0].kind, c.kind);
  }
  EXPECT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08RockDataElmDevice(Model(), 0), 0), 2), 1);
  EXPECT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08MssDataElmDevice(Model()), 0), 2), 1);
  // A window whose key names no element table shows nothing and follows no update.
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFrameElmDevice1>(frame, 100, "0", 0, "100");
  EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 0);
  EXPECT_EQ(view->GetShownTable(), nullptr);
}

class CatalogueTest : public DeviceViewTest {
 protected:
  CatalogueTest() {
    const std::string catalogue = dir.file("install/Setting/Catalog");
    plat::CreateDirectories(catalogue);
    for (const std::string& name : plat::ListDirectory(SECTORY_DATA))
      plat::CopyFile(std::string(SECTORY_DATA) + "/" + name, catalogue + "/" + name, true);
    SetVK08RestDataItemNum(Model(), 2);
    for (int i = 0; i < 2; ++i) SetCData2StrData(GetCData2ExtData(GetVK08RestData(Model()), i), 0, i ? "D2" : "D1");
  }
  // The catalogue dialog that is open, null when there is none.
  static wxDialog* Catalogue() {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && !dialog->IsBeingDeleted() &&
                                                           dialog->FindWindow(1001))
        return dialog;
    return nullptr;
  }
  static void Click(wxDialog* dialog, int grid, int row, int column) {
    auto* g = static_cast<wxGrid*>(dialog->FindWindow(grid));
    wxGridEvent click(grid, wxEVT_GRID_CELL_LEFT_CLICK, g, row - 1, column - 1);
    g->GetEventHandler()->ProcessEvent(click);
    wxTheApp->ProcessPendingEvents();
  }
  // What the test's recorder kept of the dialog's posts, delivered as the desktop would.
  void DeliverPosts() {
    for (const auto& post : boxes.posts) plat::ui::PostToWindow(post.target, post.message, post.wparam, post.lparam);
    boxes.posts.clear();
    wxTheApp->ProcessPendingEvents();
  }
  std::string RestText(int index, int item) {
    return Str(GetCData2ExtData(GetVK08RestData(Model()), index), item);
  }
};

TEST_F(CatalogueTest, TheCatalogueCellOpensTheCatalogueAndCopyFillsIt) {
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewRestDevice1>(frame, 621, "0,9,0", 0, "121");
  ASSERT_NE(view->GetGridHandle(), nullptr);
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 2);

  // Any other text is submitted as it is and opens nothing.
  Enter(view, 2, 2, "型式未定");
  EXPECT_EQ(Catalogue(), nullptr);
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_REST);
  EXPECT_EQ(RestText(1, 10), "型式未定");

  Enter(view, 1, 2, "カタログ表示");
  wxDialog* dialog = Catalogue();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(plat::ui::FromWx(dialog->GetTitle()), "カタログ");
  Click(dialog, 1001, 2, 1);
  Click(dialog, 1002, 1, 1);
  ASSERT_TRUE(guitest::Click(dialog, 1003));
  ASSERT_EQ(boxes.posts.size(), 1u);
  EXPECT_EQ(boxes.posts[0].target, plat::ui::ToHandle(view));
  doc->submissions.clear();
  DeliverPosts();
  EXPECT_TRUE(guitest::RunEventsUntil([] { return Catalogue() == nullptr; })) << "Copy closes the dialog";
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 1, 2), "EXA-102-50");
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(RestText(0, 10), "EXA-102-50");
  EXPECT_EQ(RestText(1, 10), "型式未定");

  // Two openings: the copy goes into the cell of the last one, once.
  Enter(view, 1, 2, "カタログ表示");
  wxDialog* first = Catalogue();
  Enter(view, 2, 2, "カタログ表示");
  ASSERT_NE(first, nullptr);
  wxDialog* second = nullptr;
  for (wxWindow* window : wxTopLevelWindows)
    if (window != first && dynamic_cast<wxDialog*>(window) && window->FindWindow(1001))
      second = static_cast<wxDialog*>(window);
  ASSERT_NE(second, nullptr);
  Click(first, 1001, 1, 1);
  Click(first, 1002, 1, 5);
  ASSERT_TRUE(guitest::Click(first, 1003));
  ASSERT_TRUE(guitest::Click(first, 1003));
  DeliverPosts();
  EXPECT_EQ(RestText(1, 10), "EXA-052-300");
  EXPECT_EQ(RestText(0, 10), "カタログ表示");
  first->Destroy();
  guitest::RunEventsUntil([] { return Catalogue() == nullptr; });
}

class RestViewTest : public DeviceViewTest {
 protected:
  RestViewTest() {
    AddXFrame(2);
    SetVK08RestDataItemNum(Model(), 3);
    for (int i = 0; i < 3; ++i) {
      CData2* rest = GetCData2ExtData(GetVK08RestData(Model()), i);
      SetCData2StrData(rest, 0, plat::Format("R%d", i + 1).c_str());
      SetCData2LongData(rest, 0, 1);
    }
    SetCData2StrData(Element(Model(), 0), 3, "3");
    SetCData2StrData(Element(Model(), 1), 3, "1");
  }
};

TEST_F(RestViewTest, InsertionsAndDeletionsRenumberTheElementsReferences) {
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewRest1>(frame, 211, "0,9");
  ASSERT_NE(view->GetGridHandle(), nullptr);
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 3);

  Notify(view, LATTICOR_INSERT_ROWS, 2, 1);
  Notify(view, LATTICOR_ROWS_CHANGED, 2, 1);
  ASSERT_EQ(GetVK08RestDataNum(Model()), 4);
  EXPECT_EQ(Str(Element(Model(), 0), 3), "4");
  EXPECT_EQ(Str(Element(Model(), 1), 3), "1");
  EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 4);
  ASSERT_FALSE(doc->submissions.empty());
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_REST);
  EXPECT_EQ(doc->submissions[0].flags, UPDATE_FLAG_TREE);

  // A number still in use stays, with the engineer told which element uses it and where its
  // number is set.
  doc->submissions.clear();
  Notify(view, LATTICOR_DELETE_ROWS, 4, 1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const std::string inUse =
      "[RestNo:4]は削除できません。\nXフレーム「X1」の要素No.1（Xフレーム「X1」のフレーム要素の基本データ）"
      "で使われています。その番号を変えてから削除してください。";
  EXPECT_EQ(boxes.boxes[0].text, inUse);
  EXPECT_EQ(GetVK08RestDataNum(Model()), 4);
  EXPECT_EQ(Str(Element(Model(), 0), 3), "4");

  Notify(view, LATTICOR_DELETE_ROWS, 3, 2);
  ASSERT_EQ(boxes.boxes.size(), 2u) << "numbers 3 and 4 go together or not at all";
  EXPECT_EQ(boxes.boxes[1].text, inUse);
  EXPECT_EQ(GetVK08RestDataNum(Model()), 4);
  Notify(view, LATTICOR_DELETE_ROWS, 2, 1);
  Notify(view, LATTICOR_ROWS_CHANGED, 2, 1);
  EXPECT_EQ(GetVK08RestDataNum(Model()), 3);
  EXPECT_EQ(Str(Element(Model(), 0), 3), "3");
  EXPECT_EQ(Str(GetCData2ExtData(GetVK08RestData(Model()), 2), 0), "R3");
  EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 3);
}

// Elements of every kind hold the numbers: the message names the first and counts the rest.
TEST_F(RestViewTest, AUsedNumberIsToldWithItsElementsOfEveryKind) {
  SetVK08MssDataItemNum(Model(), 2);
  SetCData2StrData(GetCData2ExtData(GetVK08MssData(Model()), 1), 3, "2");
  SetVK08SwayDataItemNum(Model(), 0, 1);
  SetCData2StrData(GetCData2ExtData(GetVK08SwayData(Model(), 0), 0), 3, "2");
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewRest1>(frame, 211, "0,9");
  ASSERT_NE(view->GetGridHandle(), nullptr);
  Notify(view, LATTICOR_DELETE_ROWS, 2, 1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "[RestNo:2]は削除できません。\nMSS要素No.2（MSS要素の基本データ）ほか1箇所で使われています。"
            "その番号を変えてから削除してください。");
  EXPECT_EQ(GetVK08RestDataNum(Model()), 3);
}

TEST_F(RestViewTest, AnotherDeviceBringsItsInitialValues) {
  // Device 2's initial values.
  CData2* initial = AddCData2ExtDataType3(GetVK08DeviceInitList(Model()), 50, 50, 50);
  SetCData2No(initial, 2);
  SetCData2DoubleData(initial, 10, 0.25);
  SetCData2LongData(initial, 11, 9);
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewRest1>(frame, 211, "0,9");
  // Each row offers the shown devices of its category; the usage record names every element.
  ASSERT_EQ(GetCData2ExtSize(view->GetDeviceChoiceRows()), 3);
  EXPECT_EQ(Str(GetCData2ExtData(view->GetDeviceChoiceRows(), 0), 1), "dev2");
  EXPECT_EQ(GetCData2No(GetCData2ExtData(view->GetDeviceChoiceRows(), 0)), 2);
  EXPECT_EQ(GetCData2ExtSize(view->GetRestCategoryList()), 4);
  const CData2* usage = AsCData2(view->GetRestUsageRecord());
  ASSERT_EQ(GetCData2ArraySize(usage, CDATA2_ARRAY_LONG), 2);
  EXPECT_EQ(GetCData2LongData(usage, 0), 3);
  EXPECT_EQ(Str(usage, 1), "特殊な復元力特性No.1 は X-フレームNo.1 要素No.2で利用されています");

  Enter(view, 2, 3, "dev2");
  const CData2* rest = GetCData2ExtData(GetVK08RestData(Model()), 1);
  EXPECT_EQ(GetCData2LongData(rest, 2), 2);
  EXPECT_EQ(GetCData2DoubleData(rest, 10), 0.25);
  EXPECT_EQ(GetCData2LongData(rest, 11), 9);
  EXPECT_EQ(GetCData2LongData(rest, 3), 1) << "marked as changed";
  // The same device again changes nothing more.
  SetCData2DoubleData(GetCData2ExtData(GetVK08RestData(view->GetModelCopy()), 1), 10, 0.5);
  Enter(view, 2, 1, "R2b");
  EXPECT_EQ(GetCData2DoubleData(GetCData2ExtData(GetVK08RestData(Model()), 1), 10), 0.5);
}

TEST_F(RestViewTest, IsolationDesignDataAreShownOnly) {
  CData2* base = AsCData2(GetVK08BaseData(Model()));
  SetCData2LongData(base, 3, GetCData2LongData(base, 3) | 1);
  doc->SetRestCase(REST_CASE_NEGATIVE);
  InstallDeviceGrid(91, kGridDir + "/Device91.xml");
  TestFrame* restFrame = nullptr;
  auto* rest = Open<CGridCtrlViewRest1>(restFrame, 211, "0,9");
  TestFrame* deviceFrame = nullptr;
  auto* device = Open<CGridCtrlViewRestDevice1>(deviceFrame, 591, "0,9,0", 0, "91");
  EXPECT_EQ(restFrame->windowText, "特殊な復元力特性[負側]");
  EXPECT_EQ(deviceFrame->windowText, "バイリニア型履歴ダンパー[負側]");
  for (CGridViewBase* view : {static_cast<CGridViewBase*>(rest), static_cast<CGridViewBase*>(device)}) {
    EXPECT_EQ(SetCellDispText(view->GetGridHandle(), 1, 1, "X"), 0);
    EXPECT_TRUE(GridOf(view)->IsReadOnly(0, 0));
  }
  EXPECT_EQ(GetCData2LongData(AsCData2(GetLatticorGridCtrlInfo(rest->GetGridHandle())), 12), 0)
      << "no rows are inserted or deleted";
  EXPECT_TRUE(doc->submissions.empty());
}

// The building-structure tree names a special restoring-force entry's device by its number: the
// window shows the grid of that device's type. A type without a grid of its own is shown through
// the shared grid, read-only, with a title that says so; nothing typed reaches the model.
class DeviceOfEntryTest : public DeviceViewTest {
 protected:
  DeviceOfEntryTest() {
    EXPECT_EQ(ReadCData2ExtXml(GetVK08DeviceListData(Model()), INSTALLED_DEVICE_LIST), 0);
    InstallDeviceGrid(91, kGridDir + "/Device91.xml");
    InstallDeviceGrid(0, kGridDir + "/Device0.xml");
    SetVK08RestDataItemNum(Model(), 2);
    // Device 3 is of type 91; device 201 of type 10, which has no grid of its own.
    const int devices[2][2] = {{3, 91}, {201, 10}};
    for (int i = 0; i < 2; ++i) {
      CData2* rest = GetCData2ExtData(GetVK08RestData(Model()), i);
      SetCData2StrData(rest, 0, plat::Format("R%d", i + 1).c_str());
      SetCData2LongData(rest, 2, devices[i][0]);
      SetCData2LongData(rest, 7, devices[i][1]);
      SetCData2DoubleData(rest, 10, 1.5);
    }
  }
  // As the tree opens entry `index`: INVIEW2NO 500 + the device, strUserKey1 the device.
  CGridCtrlViewRestDevice1* OpenEntry(int index, TestFrame*& frame) {
    const int device = GetCData2LongData(GetCData2ExtData(GetVK08RestData(Model()), index), 2);
    return Open<CGridCtrlViewRestDevice1>(frame, 500 + device, plat::Format("0,9,%d", index), index,
                                          std::to_string(device));
  }
  // Clicks a cell and types into it with real mouse and key events.
  static void TypeIntoCell(CGridViewBase* view, int row, int column, const char* text) {
    wxGrid* grid = GridOf(view);
    const wxRect cell = grid->CellToRect(row - 1, column - 1);
    const wxPoint centre = grid->GetGridWindow()->ClientToScreen(
        grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2));
    wxUIActionSimulator input;
    input.MouseMove(centre);
    guitest::Settle(50);
    input.MouseClick();
    guitest::Settle(50);
    input.Text(text);
    input.Char(WXK_RETURN);
    guitest::Settle(100);
  }
};

TEST_F(DeviceOfEntryTest, TheDevicesTypeChoosesTheGrid) {
  TestFrame* frame = nullptr;
  auto* view = OpenEntry(0, frame);
  ASSERT_NE(view->GetGridHandle(), nullptr);
  EXPECT_EQ(view->DeviceType(), 91);
  EXPECT_FALSE(view->IsShownOnly());
  EXPECT_EQ(frame->windowText, "バイリニア型履歴ダンパー");
  EXPECT_TRUE(boxes.boxes.empty());
  TypeIntoCell(view, 1, 6, "2.75");
  EXPECT_EQ(GetCData2DoubleData(GetCData2ExtData(GetVK08RestData(Model()), 0), 10), 2.75);
  EXPECT_EQ(doc->submissions.size(), 1u);
}

TEST_F(DeviceOfEntryTest, ATypeWithoutAGridIsShownOnly) {
  TestFrame* frame = nullptr;
  auto* view = OpenEntry(1, frame);
  ASSERT_NE(view->GetGridHandle(), nullptr);
  EXPECT_TRUE(boxes.boxes.empty()) << "no failed read";
  EXPECT_EQ(view->DeviceType(), 10);
  EXPECT_TRUE(view->IsShownOnly());
  EXPECT_EQ(frame->windowText, "ばね履歴モデル(コード10)(この装置の入力欄はありません: 表示のみ)");
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 2);
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 2, 1), "R2");
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 2, 3), "10");
  for (int column = 1; column <= 3; ++column) EXPECT_TRUE(GridOf(view)->IsReadOnly(1, column - 1)) << column;
  TypeIntoCell(view, 2, 1, "NEW");
  EXPECT_EQ(Str(GetCData2ExtData(GetVK08RestData(Model()), 1), 0), "R2");
  EXPECT_TRUE(doc->submissions.empty());
  guitest::Settle(50);
  guitest::SaveScreenshot(guitest::OutputFolder() + "/device-shown-only.png", frame);
}

// Every grid definition the program installs is one the grid reads.
TEST(GridDefinitions, EveryInstalledFileIsRead) {
  int files = 0;
  for (const std::string& name : plat::ListDirectory(kGridDir)) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
    SCOPED_TRACE(name);
    CLatticorHelper* grid = CreateCLatticorHelper();
    EXPECT_EQ(ReadLatticorGridCtrl(grid, (kGridDir + "/" + name).c_str()), 0);
    DeleteCLatticorHelper(grid);
    ++files;
  }
  EXPECT_GE(files, 20);
}

}  // namespace
}  // namespace viewtest
