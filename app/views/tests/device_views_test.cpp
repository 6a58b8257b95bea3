// The device and restoring-force grids on a real document: which tables a device window shows
// for its view number, the skeleton choice of directly given devices, the damper catalogue as a
// cell's picker, and the special restoring-force table with its renumbering insertions and
// deletions, its device choices and its read-only form for isolation-design data.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/uiaction.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DeviceGridViews.h"
#include "DeviceGrids.h"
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
#include "RestDataLayouts.h"
#include "testsupport.h"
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
  // clang-format off
  struct {
    int inView2No;
    int device, element;
    size_t boxes;
  } cases[] = {
      {0, 42, 41, 0},    {100, 42, 41, 0},  {300, 52, 51, 0},   {500, 62, 60, 0},   {700, 122, 120, 0},
      {900, 132, 130, 0}, {1100, 72, 70, 0}, {1300, 142, 140, 0}, {1500, 152, 150, 0}, {150, 42, 41, 0},
      {200, 42, 41, 1},  {50, 42, 41, 1},   {1600, 42, 41, 1},
  };
  // clang-format on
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
  // A frame holds springs and members: the break points are forces or moments.
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 0, 4), "第1折れ点耐力(kN:kN･cm)");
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
  guitest::ExpectLaidOut(frame, guitest::OutputFolder() + "/frame-devices.png");
}

TEST_F(DeviceViewTest, SpringDevicesTakeTheirOwnTablesInRecordOrder) {
  SetVK08RockDataItemNum(Model(), 0, 2);
  SetVK08MssDataItemNum(Model(), 2);
  // A rocking spring's break points are moments, a shear spring's forces (kN in data of kN).
  struct {
    int inView2No;
    const char* pos;
    const char* title;
    int kind;
    const char* breakHeader;
  } cases[] = {
      {1500, "0,6,7,0,0_100", "復元力特性(直接入力)[Yロッキング]", UPDATE_ROCK_Y, "第1折れ点耐力(kN･cm)"},
      {500, "0,5,1,0_100", "復元力特性(直接入力)[MSS要素]", UPDATE_MSS, "第1折れ点耐力(kN)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inView2No);
    doc->submissions.clear();
    TestFrame* frame = nullptr;
    auto* view = Open<CGridCtrlViewFrameElmDevice1>(frame, c.inView2No, c.pos, 0, "100");
    EXPECT_EQ(frame->windowText, c.title);
    EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 0, 4), c.breakHeader);
    EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 0, 5), testsupport::ReplaceAll(c.breakHeader, "第1", "第2"));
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

// Columns of the directly given devices beyond the skeleton's: the third plastic value and the
// stiffness ratios of a flexural-shear member's shear spring.
constexpr int kRuleColumn = 3, kThirdValueColumn = 9, kShearSecondColumn = 10, kShearThirdColumn = 11;

TEST_F(DeviceViewTest, ARulePickedWithoutItsExponentTakesTheDefaultOne) {
  AddXFrame(3);
  // The rule typed into the row of the first element (the grid's last row), whose third plastic
  // value is 0 (none given) or 0.55: rules 9, 10 and the TAKEDA rule take 0.4 for none.
  const struct {
    const char* rule;
    double before, after;
  } cases[] = {{"9", 0.0, 0.4}, {"10", 0.0, 0.4}, {"9999", 0.0, 0.4}, {"9", -1.0, 0.4}, {"9", 0.55, 0.55}, {"11", 0.0, 0.0}, {"12", 0.0, 0.0}, {"1", 0.0, 0.0}, {"13", 0.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.before));
    SetCData2LongData(Device(Model(), 0), 1, 0);
    SetCData2DoubleData(Device(Model(), 0), 5, c.before);
    TestFrame* frame = nullptr;
    auto* view = Open<CGridCtrlViewFrameElmDevice1>(frame, 100, "0,3,0,0_100", 0, "100");
    Enter(view, 3, kRuleColumn, c.rule);
    EXPECT_EQ(GetCData2LongData(Device(Model(), 0), 1), plat::AtoI(c.rule));
    EXPECT_EQ(GetCData2DoubleData(Device(Model(), 0), 5), c.after);
    EXPECT_EQ(plat::AtoF(GetCellDispText(view->GetGridHandle(), 3, kThirdValueColumn)), c.after)
        << "the grid shows what was taken";
  }
  // A value typed after the rule stays, also 0, and so does one that another rule of the family
  // finds.
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFrameElmDevice1>(frame, 100, "0,3,0,0_100", 0, "100");
  Enter(view, 2, kRuleColumn, "10");
  EXPECT_EQ(GetCData2DoubleData(Device(Model(), 1), 5), 0.4);
  Enter(view, 2, kThirdValueColumn, "0.7");
  Enter(view, 2, kRuleColumn, "9");
  EXPECT_EQ(GetCData2DoubleData(Device(Model(), 1), 5), 0.7);
  Enter(view, 2, kThirdValueColumn, "0");
  EXPECT_EQ(GetCData2DoubleData(Device(Model(), 1), 5), 0.0);
}

// Rules pasted into several rows take their defaults as typed ones do, each in its own row
// (the grid's rows run from the last element down to the first).
TEST_F(DeviceViewTest, PastedRulesTakeTheDefaultExponentRowByRow) {
  AddXFrame(3);
  const double before[] = {0.0, 0.55, 0.0};  // elements 0, 1, 2
  for (int i = 0; i < 3; ++i) {
    SetCData2LongData(Device(Model(), i), 1, 0);
    SetCData2DoubleData(Device(Model(), i), 5, before[i]);
  }
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFrameElmDevice1>(frame, 100, "0,3,0,0_100", 0, "100");
  doc->submissions.clear();
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject("9\r\n10\r\n11\r\n"));
  wxTheClipboard->Close();
  GridOf(view)->SetGridCursor(0, kRuleColumn - 1);
  ASSERT_EQ(OnCmdMsgGridCtrl(view->GetGridHandle(), 57637), 1);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(doc->submissions.size(), 1u);
  const struct {
    int element, rule;
    double after;
  } expected[] = {{2, 9, 0.4}, {1, 10, 0.55}, {0, 11, 0.0}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.element);
    EXPECT_EQ(GetCData2LongData(Device(Model(), e.element), 1), e.rule);
    EXPECT_EQ(GetCData2DoubleData(Device(Model(), e.element), 5), e.after);
    EXPECT_EQ(plat::AtoF(GetCellDispText(view->GetGridHandle(), 3 - e.element, kThirdValueColumn)), e.after);
  }
}

TEST_F(DeviceViewTest, TheShearSpringOfAFlexuralShearMemberTakesItsOwnRatios) {
  AddXFrame(3);
  // The second element is a flexural-shear member, the others springs.
  SetCData2LongData(Element(Model(), 1), 2, 1);
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFrameElmDevice1>(frame, 100, "0,3,0,0_100", 0, "100");
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 0, kThirdValueColumn), "除荷時パラメータ");
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 0, kShearSecondColumn), "せん断ばねの第2剛性低下率");
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 0, kShearThirdColumn), "せん断ばねの第3剛性低下率");
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    const bool member = row == 2;
    EXPECT_EQ(GridOf(view)->IsReadOnly(row - 1, kShearSecondColumn - 1), !member);
    EXPECT_EQ(GridOf(view)->IsReadOnly(row - 1, kShearThirdColumn - 1), !member);
    EXPECT_FALSE(GridOf(view)->IsReadOnly(row - 1, kThirdValueColumn - 1)) << "every rule that reads it";
  }
  EXPECT_EQ(GridOf(view)->GetColSize(11), 0) << "the element type that decides is not shown";
  Enter(view, 2, kShearSecondColumn, "0.27");
  Enter(view, 2, kShearThirdColumn, "0.045");
  EXPECT_EQ(GetCData2DoubleData(Device(Model(), 1), 10), 0.27);
  EXPECT_EQ(GetCData2DoubleData(Device(Model(), 1), 11), 0.045);
  // A spring's own ratios stay in their columns.
  Enter(view, 1, 2, "バイリニア");
  Enter(view, 1, 6, "0.31");
  EXPECT_EQ(GetCData2DoubleData(Device(Model(), 2), 2), 0.31);
  EXPECT_EQ(GetCData2DoubleData(Device(Model(), 2), 10), 0.0);
}

class CatalogueTest : public DeviceViewTest {
 protected:
  CatalogueTest() {
    const std::string catalogue = dir.file("install/Setting/Catalog");
    plat::CreateDirectories(catalogue);
    for (const std::string& name : plat::ListDirectory(SECTORY_DATA))
      plat::CopyFile(std::string(SECTORY_DATA) + "/" + name, catalogue + "/" + name, true);
    // Two entries of the catalogue type (a device number without a record is its own type) and
    // one of another type, which the catalogue window does not show.
    SetVK08RestDataItemNum(Model(), 3);
    for (int i = 0; i < 3; ++i) {
      CData2* rest = GetCData2ExtData(GetVK08RestData(Model()), i);
      SetCData2StrData(rest, 0, plat::Format("D%d", i + 1).c_str());
      SetCData2LongData(rest, 2, i == 1 ? 91 : DEVICE_TYPE_CATALOGUE);
    }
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

TEST_F(CatalogueTest, TheCatalogueCellOpensTheCatalogueAndAPickIsRefusedWithItsReason) {
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewRestDevice1>(frame, 621, "0,9,0", 0, "121");
  ASSERT_NE(view->GetGridHandle(), nullptr);
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 2) << "the entries of the catalogue type only";
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 2, 1), "D3");

  // Any other text is submitted as it is and opens nothing.
  Enter(view, 2, 2, "型式未定");
  EXPECT_EQ(Catalogue(), nullptr);
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_REST);
  EXPECT_EQ(RestText(2, 10), "型式未定");

  // No entry of the damper catalogue becomes a definition the solvers read: the pick is refused
  // where it is made, saying why, and nothing of it is kept.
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
  boxes.boxes.clear();
  DeliverPosts();
  EXPECT_TRUE(guitest::RunEventsUntil([] { return Catalogue() == nullptr; })) << "Copy closes the dialog";
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find("「EXA-102-50」は解析に使えません"), std::string::npos) << boxes.boxes[0].text;
  EXPECT_NE(boxes.boxes[0].text.find("装置カタログ（Solvフォルダ）には登録がなく"), std::string::npos);
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 1, 2), "カタログ表示");
  EXPECT_TRUE(doc->submissions.empty());
  EXPECT_EQ(RestText(0, 10), "カタログ表示");
  EXPECT_EQ(RestText(2, 10), "型式未定");

  // Two openings and two copies: one refusal, and no cell takes the pick.
  Enter(view, 1, 2, "型式A");
  Enter(view, 1, 2, "カタログ表示");
  wxDialog* first = Catalogue();
  Enter(view, 2, 2, "カタログ表示");
  ASSERT_NE(first, nullptr);
  Click(first, 1001, 1, 1);
  Click(first, 1002, 1, 5);
  ASSERT_TRUE(guitest::Click(first, 1003));
  ASSERT_TRUE(guitest::Click(first, 1003));
  boxes.boxes.clear();
  DeliverPosts();
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(RestText(0, 10), "カタログ表示");
  EXPECT_EQ(RestText(2, 10), "カタログ表示");
  if (Catalogue() == first) first->Destroy();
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

// The rocking springs name the definitions as the frames' elements do: an insert in the window
// renumbers them in the document's model with the others, undo and redo take them back and
// forth, and a definition only a rocking spring uses stays.
TEST_F(RestViewTest, TheRockingSpringsFollowTheirDefinitions) {
  for (int isX : {1, 0}) {
    SetVK08RockDataItemNum(Model(), isX, 1);
    SetCData2StrData(GetCData2ExtData(GetVK08RockData(Model(), isX), 0), 3, isX ? "2" : "3");
  }
  auto rocking = [&](int isX) { return Str(GetCData2ExtData(GetVK08RockData(Model(), isX), 0), 3); };
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewRest1>(frame, 211, "0,9");
  ASSERT_NE(view->GetGridHandle(), nullptr);

  Notify(view, LATTICOR_INSERT_ROWS, 1, 1);
  Notify(view, LATTICOR_ROWS_CHANGED, 1, 1);
  ASSERT_EQ(GetVK08RestDataNum(Model()), 4);
  EXPECT_EQ(Str(Element(Model(), 0), 3), "4");
  EXPECT_EQ(rocking(1), "3") << "X rocking, R2 now third";
  EXPECT_EQ(rocking(0), "4") << "Y rocking, R3 now fourth";
  doc->Undo(nullptr);
  EXPECT_EQ(rocking(1), "2");
  EXPECT_EQ(rocking(0), "3");
  doc->Redo(nullptr);
  EXPECT_EQ(rocking(1), "3");
  EXPECT_EQ(rocking(0), "4");

  // R2, now third, is used by the X rocking spring alone.
  Notify(view, LATTICOR_DELETE_ROWS, 3, 1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "[RestNo:3]は削除できません。\nXロッキング要素No.1（Xロッキングの基本データ）で使われています。"
            "その番号を変えてから削除してください。");
  EXPECT_EQ(GetVK08RestDataNum(Model()), 4);
  EXPECT_EQ(rocking(1), "3");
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

// A device given to an entry, typed or pasted, brings that device's initial values and makes
// the device's restoring-force type the entry's model code. A device pasted with a new category
// in the same row is one of the new category's devices, as it is when the two are typed.
TEST_F(RestViewTest, APastedDeviceBringsItsInitialValuesAsATypedOneDoes) {
  CData2* initial = AddCData2ExtDataType3(GetVK08DeviceInitList(Model()), 50, 50, 50);
  SetCData2No(initial, 2);
  SetCData2DoubleData(initial, 10, 0.25);
  SetCData2LongData(initial, 11, 9);
  // Device 2 of restoring-force type 93.
  CData2* device = FindCData2ExtData(GetVK08DeviceListData(Model()), 0, 2);
  ASSERT_NE(device, nullptr);
  SetCData2LongData(device, 2, 93);
  const int type = 93;
  const struct {
    const char* name;
    bool paste;
    int category;  // device 2's category; the entry's is 1
    std::string cells;
  } cases[] = {
      {"typed device", false, 1, "dev2"},
      {"pasted device", true, 1, "dev2"},
      {"typed category and device", false, 3, "曲線型履歴モデル\tdev2"},
      {"pasted category and device", true, 3, "曲線型履歴モデル\tdev2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetCData2LongData(device, 0, c.category);
    CData2* entry = GetCData2ExtData(GetVK08RestData(Model()), 1);
    SetCData2LongData(entry, 0, 1);
    for (int item : {2, 3, 7, 11}) SetCData2LongData(entry, item, 0);
    SetCData2DoubleData(entry, 10, 0);
    TestFrame* frame = nullptr;
    auto* view = Open<CGridCtrlViewRest1>(frame, 211, "0,9");
    const bool withCategory = c.category != 1;
    if (c.paste) {
      ASSERT_TRUE(wxTheClipboard->Open());
      wxTheClipboard->SetData(new wxTextDataObject(plat::ui::ToWx(c.cells)));
      wxTheClipboard->Close();
      GridOf(view)->SetGridCursor(1, withCategory ? 1 : 2);
      ASSERT_EQ(OnCmdMsgGridCtrl(view->GetGridHandle(), 57637), 1);
      wxTheApp->ProcessPendingEvents();
    } else {
      if (withCategory) Enter(view, 2, 2, "曲線型履歴モデル");
      Enter(view, 2, 3, "dev2");
    }
    const CData2* rest = GetCData2ExtData(GetVK08RestData(Model()), 1);
    EXPECT_EQ(GetCData2LongData(rest, 0), c.category);
    EXPECT_EQ(GetCData2LongData(rest, 2), 2);
    EXPECT_EQ(GetCData2DoubleData(rest, 10), 0.25);
    EXPECT_EQ(GetCData2LongData(rest, 11), 9);
    EXPECT_EQ(GetCData2LongData(rest, 3), 1) << "marked as changed";
    EXPECT_EQ(GetCData2LongData(rest, 7), type);
  }
}

TEST_F(RestViewTest, IsolationDesignDataAreShownOnly) {
  CData2* base = AsCData2(GetVK08BaseData(Model()));
  SetCData2LongData(base, 3, GetCData2LongData(base, 3) | 1);
  doc->SetRestCase(REST_CASE_NEGATIVE);
  InstallDeviceGrid(91, kGridDir + "/Device91.xml");
  // One entry of the device grid's type (a device number without a record is its own type).
  SetCData2LongData(GetCData2ExtData(GetVK08RestData(Model()), 0), 2, 91);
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

// The building-structure tree names the type of a special restoring-force entry's device (the
// type of its device-list record; a number without a record is taken as the type): the window
// shows the grid of that type. A type without a grid of its own is shown through the shared
// grid, read-only, with a title that says so; nothing typed reaches the model.
class DeviceOfEntryTest : public DeviceViewTest {
 protected:
  DeviceOfEntryTest() {
    EXPECT_EQ(ReadCData2ExtXml(GetVK08DeviceListData(Model()), INSTALLED_DEVICE_LIST), 0);
    InstallDeviceGrid(91, kGridDir + "/Device91.xml");
    InstallDeviceGrid(0, kGridDir + "/Device0.xml");
    InstallDeviceGrid(11, kGridDir + "/Device11.xml");
    InstallDeviceGrid(1031, kGridDir + "/Device1031.xml");
    SetVK08RestDataItemNum(Model(), 3);
    // Device 3 is of type 91; device 999 is in no list, its number taken as its type, which has
    // no grid of its own; device 202 is of type 11, the number of another device (of type 1031).
    const int devices[3][2] = {{3, 91}, {999, 999}, {202, 11}};
    for (int i = 0; i < 3; ++i) {
      CData2* rest = GetCData2ExtData(GetVK08RestData(Model()), i);
      SetCData2StrData(rest, 0, plat::Format("R%d", i + 1).c_str());
      SetCData2LongData(rest, 2, devices[i][0]);
      SetCData2LongData(rest, 7, devices[i][1]);
      SetCData2DoubleData(rest, 10, 1.5);
    }
  }
  // As the tree opens entry `index`: INVIEW2NO 500 + the type, strUserKey1 the type.
  CGridCtrlViewRestDevice1* OpenEntry(int index, TestFrame*& frame) {
    int type = GetCData2LongData(GetCData2ExtData(GetVK08RestData(Model()), index), 2);
    if (const CData2* device = FindCData2ExtData(GetVK08DeviceListData(Model()), 0, type))
      type = GetCData2LongData(device, 2);
    return Open<CGridCtrlViewRestDevice1>(frame, 500 + type, plat::Format("0,9,%d", index), index,
                                          std::to_string(type));
  }
  // Clicks a cell and types into it with real mouse and key events.
  static void TypeIntoCell(CGridViewBase* view, int row, int column, const char* text) {
    wxGrid* grid = GridOf(view);
    grid->MakeCellVisible(row - 1, column - 1);
    guitest::Settle(50);
    const wxRect cell = grid->CellToRect(row - 1, column - 1);
    const wxPoint centre = grid->GetGridWindow()->ClientToScreen(
        grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2));
    wxUIActionSimulator input;
    input.MouseMove(centre);
    guitest::Settle(50);
    input.MouseClick();
    // A busy machine may take a while: the keys go to the cell only once it is the current one.
    EXPECT_TRUE(guitest::RunEventsUntil(
        [&] { return grid->GetGridCursorRow() == row - 1 && grid->GetGridCursorCol() == column - 1; }, 10000));
    guitest::Settle(100);
    // The keys arrive when the server delivers them: the entry is over once the editor they
    // opened has been hidden again, whether the value was taken or refused.
    int hidden = 0;
    auto onHidden = [&](wxGridEvent& event) {
      event.Skip();
      ++hidden;
    };
    grid->Bind(wxEVT_GRID_EDITOR_HIDDEN, onHidden);
    input.Text(text);
    input.Char(WXK_RETURN);
    if (grid->IsReadOnly(row - 1, column - 1))
      guitest::Settle(300);  // no editor opens: the keys only have to be spent
    else
      EXPECT_TRUE(guitest::RunEventsUntil([&] { return hidden > 0 && !grid->IsCellEditControlShown(); }, 10000))
          << "the entry of " << text << " never ended";
    grid->Unbind(wxEVT_GRID_EDITOR_HIDDEN, onHidden);
    // The grid posts what it took to the view: a loop kept busy by its own timer may not have
    // reached the queue yet.
    wxTheApp->ProcessPendingEvents();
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
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 1) << "the entries of its own type only";
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 0, 4), "初期剛性K0(kN/cm)") << "the data is in kN";
  TypeIntoCell(view, 1, 4, "2.75");
  EXPECT_EQ(GetCData2DoubleData(GetCData2ExtData(GetVK08RestData(Model()), 0), 10), 2.75);
  EXPECT_EQ(doc->submissions.size(), 1u);

  // A value the pre-check would refuse is refused as it is typed, the column named; the record
  // keeps its value and nothing is submitted.
  struct Refused {
    int column;
    const char* text;
    const char* message;
  } refused[] = {
      {8, "3", "「再降伏の基点(1:降伏点 2:切片)」の欄: 0～2の値を入力してください"},
      {11, "2", "「直列ばね(0:なし 1:あり)」の欄: 0、1の値を入力してください"},
      {15, "40000", "「台数」の欄: -32768～32767 の整数を入力してください"},
      {5, "0.0000001",
       "「降伏耐力F1(kN)」の欄: 解析データに書ける数値（小数点以下6桁まで、20文字まで）を入力してください"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.text);
    TypeIntoCell(view, 1, r.column, r.text);
    char message[1024];
    GetLatticorActiveMessage(view->GetGridHandle(), message, sizeof message);
    EXPECT_EQ(std::string(message), r.message);
    EXPECT_EQ(doc->submissions.size(), 1u);
  }
  EXPECT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08RestData(Model()), 0), 10), 0);
  TypeIntoCell(view, 1, 8, "2");
  char message[1024];
  GetLatticorActiveMessage(view->GetGridHandle(), message, sizeof message);
  EXPECT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08RestData(Model()), 0), 10), 2)
      << "cell " << GetCellDispText(view->GetGridHandle(), 1, 8) << " message " << message << " cursor "
      << GridOf(view)->GetGridCursorRow() << "," << GridOf(view)->GetGridCursorCol();
}

// A type that is also another device's number opens the grid of the type, not of that device.
TEST_F(DeviceOfEntryTest, ATypeIsNotTakenForADeviceNumber) {
  TestFrame* frame = nullptr;
  auto* view = OpenEntry(2, frame);
  ASSERT_NE(view->GetGridHandle(), nullptr);
  EXPECT_EQ(view->DeviceType(), 11);
  EXPECT_FALSE(view->IsShownOnly());
  EXPECT_EQ(frame->windowText, "ばね履歴モデル(コード11)");
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 1) << "the entries of its own type only";
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 1, 1), "R3");
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 0, 4), "層厚H(m)");
}

TEST_F(DeviceOfEntryTest, ATypeWithoutAGridIsShownOnly) {
  TestFrame* frame = nullptr;
  auto* view = OpenEntry(1, frame);
  ASSERT_NE(view->GetGridHandle(), nullptr);
  EXPECT_TRUE(boxes.boxes.empty()) << "no failed read";
  EXPECT_EQ(view->DeviceType(), 999);
  EXPECT_TRUE(view->IsShownOnly());
  EXPECT_EQ(frame->windowText, "装置999(この装置の入力欄はありません: 表示のみ)");
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 1);
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 1, 1), "R2");
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 1, 3), "999");
  for (int column = 1; column <= 3; ++column) EXPECT_TRUE(GridOf(view)->IsReadOnly(0, column - 1)) << column;
  TypeIntoCell(view, 1, 1, "NEW");
  EXPECT_EQ(Str(GetCData2ExtData(GetVK08RestData(Model()), 1), 0), "R2");
  EXPECT_TRUE(doc->submissions.empty());
  guitest::Settle(50);
  guitest::ExpectLaidOut(frame, guitest::OutputFolder() + "/device-shown-only.png");
}

// A device's catalogue entry typed into its grid that the installed device catalogues do not
// hold is refused where it is typed, the column named and the catalogue said; an entry that a
// catalogue holds is taken. The devices whose tables the solver input itself would carry have no
// tables in a data set of the program: they are refused whatever the entry.
class CatalogueEntryTest : public DeviceViewTest {
 protected:
  CatalogueEntryTest() {
    EXPECT_EQ(ReadCData2ExtXml(GetVK08DeviceListData(Model()), INSTALLED_DEVICE_LIST), 0);
    solver = dir.file("install/Solv");
    plat::CreateDirectories(solver);
    for (const std::string& name : plat::ListDirectory(SOLVER_DATA))
      plat::CopyFile(std::string(SOLVER_DATA) + "/" + name, solver + "/" + name, true);
  }
  // The grid of device `device`'s entries, with one entry of it.
  CGridCtrlViewRestDevice1* OpenDevice(int device, TestFrame*& frame) {
    const int type = GetCData2LongData(FindCData2ExtData(GetVK08DeviceListData(Model()), 0, device), 2);
    InstallDeviceGrid(type == DEVICE_TYPE_DIRECT ? kDirectRestGridItem : type,
                      kGridDir + "/" + velkora::DeviceGridFileName(type));
    SetVK08RestDataItemNum(Model(), 1);
    CData2* rest = GetCData2ExtData(GetVK08RestData(Model()), 0);
    SetCData2StrData(rest, 0, "D1");
    SetCData2LongData(rest, 2, device);
    SetCData2LongData(rest, 7, type);
    return Open<CGridCtrlViewRestDevice1>(frame, 500 + type, "0,9,0", 0, std::to_string(type));
  }
  static int ColumnHeaded(CGridViewBase* view, const std::string& header) {
    for (int c = 1; c <= GridOf(view)->GetNumberCols(); ++c)
      if (GetCellDispText(view->GetGridHandle(), 0, c) == header) return c;
    return 0;
  }
  static std::string Message(CGridViewBase* view) {
    char message[1024] = {};
    GetLatticorActiveMessage(view->GetGridHandle(), message, sizeof message);
    return message;
  }
  std::string solver;
};

TEST_F(CatalogueEntryTest, AnEntryTheCataloguesDoNotHoldIsRefusedWhereItIsTyped) {
  const std::string none = "には登録がありません。この装置は解析に使えません";
  struct Case {
    int device;
    const char* header;
    const char* typed;
    std::string refusal;  // the message after the column's name
    // A catalogue that holds the entry: its file in the solver folder and its text.
    const char* file;
    std::string text;
  } cases[] = {
      {257, "カタログ番号", "7", "装置カタログ（SolvフォルダのCLB10051.KX5）" + none, "CLB10051.KX5",
       "         3       150.0\r\n         7       150.0\r\n"},
      {262, "カタログ番号", "12", "装置カタログ（SolvフォルダのHID11101.KX5）" + none, "HID11101.KX5",
       "        12         1       2.0\r\n"},
      {215, "カタログ番号(1～20)", "4", "装置カタログ（SolvフォルダのBSHDRB01.KX5）" + none, "BSHDRB01.KX5",
       "C an entry of the family\r\n*HDR1\r\n         4         1         1         1         0         0  HDR-4\r\n"},
      {12, "カタログ番号(1～20)", "2", "装置カタログ（SolvフォルダのTKVEDP01.KX5）" + none, "TKVEDP01.KX5",
       "*VED1\r\n         2         1         1         1         0         0  VED-2\r\n"},
      // Codes 117 and 217 take entry 1 of their catalogue whatever their plug type.
      {222, "プラグの種別(4,6)", "6", "装置カタログ（SolvフォルダのBSLPRB02.KX5）" + none, "BSLPRB02.KX5",
       "*LPR1\r\n         1         1         1         1         0         0  LPR-1\r\n"},
      // The direct input's tables would be the solver input's own.
      {100, "カタログ番号(1～20)", "1",
       "この装置の特性表は解析データの*HDR1データから読まれますが、このデータにはありません。この装置は解析に使えません",
       nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    TestFrame* frame = nullptr;
    auto* view = OpenDevice(c.device, frame);
    ASSERT_NE(view->GetGridHandle(), nullptr);
    const int column = ColumnHeaded(view, c.header);
    ASSERT_GT(column, 0);
    const int slot = GetCData2LongData(GetCData2ExtData(GetLatticorGridCtrlInfo(view->GetGridHandle()), column - 1), 1);
    auto held = [&] { return GetCData2LongData(GetCData2ExtData(GetVK08RestData(Model()), 0), slot); };
    const int before = held();
    doc->submissions.clear();
    EXPECT_EQ(SetCellDispText(view->GetGridHandle(), 1, column, c.typed), 0) << "refused";
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Message(view), std::string("「") + c.header + "」の欄: " + c.refusal);
    EXPECT_EQ(held(), before);
    EXPECT_TRUE(doc->submissions.empty());
    if (c.file == nullptr) continue;
    // A catalogue that holds the entry takes it; another number of that catalogue is refused.
    testsupport::WriteBytes(solver + "/" + c.file, c.text);
    Enter(view, 1, column, c.typed);
    EXPECT_EQ(held(), plat::AtoI(c.typed));
    EXPECT_EQ(doc->submissions.size(), 1u);
    if (c.device == 222) continue;  // any plug type takes entry 1
    EXPECT_EQ(SetCellDispText(view->GetGridHandle(), 1, column, "5"), 0);
    EXPECT_NE(Message(view).find("に番号5の登録がありません。登録のある番号を入力してください"), std::string::npos)
        << Message(view);
    EXPECT_EQ(held(), plat::AtoI(c.typed));
  }
}

// A device the solvers have no model for (5003) is refused where it is chosen for an entry,
// saying so; the entry keeps its device, and nothing is submitted.
TEST_F(CatalogueEntryTest, ADeviceWithoutAModelIsRefusedWhereItIsChosen) {
  InstallGrid(211, kGridDir + "/Rest1.xml");
  SetVK08RestDataItemNum(Model(), 1);
  CData2* rest = GetCData2ExtData(GetVK08RestData(Model()), 0);
  SetCData2StrData(rest, 0, "R1");
  SetCData2LongData(rest, 0, 2);  // the devices of damping mechanisms
  SetCData2LongData(rest, 2, 17);
  SetCData2LongData(rest, 7, 5001);
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewRest1>(frame, 211, "0,9");
  ASSERT_NE(view->GetGridHandle(), nullptr);
  doc->submissions.clear();
  EXPECT_EQ(SetCellDispText(view->GetGridHandle(), 1, CGridCtrlViewRest1::kDeviceColumn,
                            "支持ばね付きダンパー(コード5003)"),
            0);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(Message(view),
            "「装置」の欄: 「支持ばね付きダンパー(コード5003)」（コード5003）は解析プログラムに装置のモデルがないため"
            "使えません。別の装置を選んでください");
  auto device = [&] { return GetCData2LongData(GetCData2ExtData(GetVK08RestData(Model()), 0), 2); };
  EXPECT_EQ(device(), 17);
  EXPECT_TRUE(doc->submissions.empty());
  // Another device of the category is taken.
  Enter(view, 1, CGridCtrlViewRest1::kDeviceColumn, "支持ばね付き粘弾性ダンパー");
  EXPECT_EQ(device(), 18);
  EXPECT_FALSE(doc->submissions.empty());
}

// Every device type of the installed list has a grid of its own in the installed settings: its
// columns are the entry's name, device and model code, then every integer and real of the line
// layout the solver input is written and read with, in the layout's order, each editable and
// named, and the grid refuses what the solver input's fields cannot hold.
TEST(GridDefinitions, EveryInstalledDeviceTypeHasAGridOfItsLayout) {
  CData2Ext* settings = CreateCData2Ext();
  CData2Ext* devices = CreateCData2Ext();
  ASSERT_EQ(ReadCData2ExtXml(settings, INSTALLED_SETTINGS), 0);
  ASSERT_EQ(ReadCData2ExtXml(devices, INSTALLED_DEVICE_LIST), 0);
  const CData2* table5 = GetCData2ExtData(settings, 5);
  ASSERT_NE(table5, nullptr);
  for (int d = 0; d < GetCData2ExtSize(devices); ++d) {
    const CData2* device = GetCData2ExtData(devices, d);
    const int type = GetCData2LongData(device, 2);
    SCOPED_TRACE(testing::Message() << "device " << GetCData2No(device) << " type " << type);
    // The element device rows keep item 100; the direct-input device's entries have their own.
    const int item = type == DEVICE_TYPE_DIRECT ? kDirectRestGridItem : type;
    const std::string file = CData2Text(table5, item);
    ASSERT_EQ(file.rfind("Grid/", 0), 0u) << file;
    CLatticorHelper* grid = CreateCLatticorHelper();
    ASSERT_EQ(ReadLatticorGridCtrl(grid, (kGridDir + "/" + file.substr(5)).c_str()), 0) << file;
    CData2Ext* info = GetLatticorGridCtrlInfo(grid);
    EXPECT_EQ(GetCData2LongData(AsCData2(info), 10), UPDATE_REST);
    EXPECT_EQ(GetCData2LongData(AsCData2(info), 19), 1) << "numbers checked against the solver input's fields";
    EXPECT_EQ(CData2Text(AsCData2(info), 1), CData2NameText(device)) << "titled with the device's name";
    // The fixed columns, the catalogue's column of type 121 among them.
    std::vector<std::pair<std::string, int>> fixed = {{"名称", 0}, {"装置番号", 2}, {"モデル番号", 7}};
    if (type == DEVICE_TYPE_CATALOGUE) fixed.insert(fixed.begin() + 1, {"型式(カタログ)", 10});
    const pallix::RestDataLayoutText* layout = pallix::FindRestDataLayoutText(type);
    ASSERT_NE(layout, nullptr);
    std::vector<char> kinds;
    pallix::ForEachRestDataField(*layout, [&](char kind, int) { kinds.push_back(kind); });
    ASSERT_EQ(GetCData2ExtSize(info), static_cast<int>(fixed.size() + kinds.size()));
    for (size_t c = 0; c < fixed.size(); ++c) {
      const CData2* column = GetCData2ExtData(info, static_cast<int>(c));
      EXPECT_EQ(CData2Text(column, 0), fixed[c].first);
      EXPECT_EQ(GetCData2LongData(column, 1), fixed[c].second);
    }
    std::set<std::string> headers;
    int longs = 10, doubles = 10;
    for (size_t k = 0; k < kinds.size(); ++k) {
      const CData2* column = GetCData2ExtData(info, static_cast<int>(fixed.size() + k));
      const std::string header = CData2Text(column, 0);
      SCOPED_TRACE(header);
      EXPECT_EQ(GetCData2LongData(column, 0), kinds[k] == 'I' ? 2 : 1) << "field " << k + 1;
      EXPECT_EQ(GetCData2LongData(column, 1), kinds[k] == 'I' ? longs++ : doubles++);
      EXPECT_EQ(GetCData2LongData(column, 3), 1) << "a number editor";
      EXPECT_EQ(GetCData2LongData(column, 4), 0) << "editable";
      EXPECT_TRUE(headers.insert(header).second) << "each column named apart";
      for (const char* placeholder : {"整数", "実数"})
        EXPECT_EQ(header.find(placeholder), std::string::npos) << "named in the engineer's words";
    }
    DeleteCLatticorHelper(grid);
  }
  DeleteCData2Ext(settings);
  DeleteCData2Ext(devices);
}

// A device type's grid is made from its parameter declarations: a declaration changed without
// the files made again (make_device_grids) shows here, file by file.
TEST(GridDefinitions, EveryDeviceGridIsTheOneItsDeclarationsMake) {
  CData2Ext* devices = CreateCData2Ext();
  ASSERT_EQ(ReadCData2ExtXml(devices, INSTALLED_DEVICE_LIST), 0);
  int files = 0;
  for (int d = 0; d < GetCData2ExtSize(devices); ++d) {
    const CData2* device = GetCData2ExtData(devices, d);
    const int type = GetCData2LongData(device, 2);
    const std::string made = velkora::DeviceGridXml(type, CData2NameText(device));
    ASSERT_FALSE(made.empty()) << type;
    const std::string file = kGridDir + "/" + velkora::DeviceGridFileName(type);
    EXPECT_TRUE(testsupport::ReadBytes(file) == made)
        << file << " is not what its declarations make: run velkora_device_grids <DeviceList.xml> app/data/grid";
    ++files;
  }
  EXPECT_EQ(files, static_cast<int>(std::size(pallix::kDeviceDeclarations)));
  DeleteCData2Ext(devices);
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
