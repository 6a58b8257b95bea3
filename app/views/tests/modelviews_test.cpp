// The grid editors of the building model on a real document with a small building: what each
// edit submits, the row limits, the top-down floors, the read-only columns of isolation-design
// data, the grid spans, the outline windows and the frame elements' rules.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>

#include <string>
#include <vector>

#include "DocPaths.h"
#include "FloorViews.h"
#include "FrameViews.h"
#include "Lodric.h"
#include "Morrant.h"
#include "SpringViews.h"
#include "UpdateKind.h"
#include "gridctrl.h"
#include "guitest.h"
#include "modelsample.h"
#include "modelviews.h"
#include "platform/message.h"
#include "platform/path.h"

namespace viewtest {
namespace {

constexpr const char* kLimit = "最大値を超えました";

std::string Text(CGridViewBase* view, int row, int column) {
  return GetCellDispText(view->GetGridHandle(), row, column);
}

// The row commands of the grid's context menu: 1 insert, 2 append, 3 delete, on `count` rows
// selected from `row` on.
void RowMenu(CGridViewBase* view, int command, int row, int count) {
  wxGrid* grid = GridOf(view);
  grid->ClearSelection();
  for (int r = row; r < row + count; ++r) grid->SelectRow(r - 1, true);
  wxCommandEvent event(wxEVT_MENU, wxID_HIGHEST + command);
  grid->GetEventHandler()->ProcessEvent(event);
  wxTheApp->ProcessPendingEvents();
}

// Pastes `text` at cell (row, column) through the clipboard and the program's paste command.
void Paste(CGridViewBase* view, int row, int column, const char* text) {
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
  GridOf(view)->SetGridCursor(row - 1, column - 1);
  ASSERT_EQ(OnCmdMsgGridCtrl(view->GetGridHandle(), 57637), 1);
  wxTheApp->ProcessPendingEvents();
}

// The last text the status bar was given.
std::string LastStatus(const std::vector<std::string>& log) {
  for (auto line = log.rbegin(); line != log.rend(); ++line)
    if (line->rfind("status:", 0) == 0) return line->substr(7);
  return {};
}

constexpr int kInsert = 1;
constexpr int kAppend = 2;
constexpr int kDelete = 3;

class ModelViews : public ModelViewTest {
 protected:
  // The view opened and activated, with nothing submitted yet.
  CGridViewBase* OpenActive(const ViewMaker& make, TestFrame*& frame, int item, const std::string& strPos) {
    CGridViewBase* view = make(*this, frame, item, strPos, 0);
    EXPECT_NE(view->GetGridHandle(), nullptr);
    view->OnActivateView(true);
    TakeSent(view);
    return view;
  }
};

TEST_F(ModelViews, EveryDefinitionReadsWithTheDataKindItsViewNeeds) {
  // clang-format off
  const struct {
    const char* file;
    int kind;
  } cases[] = {
      {"Flor1.xml", 30},        {"Flor2.xml", 30},        {"Flor3.xml", 30},        {"FrameFlor1.xml", 41},
      {"Base2.xml", 10},        {"ElmGroup1.xml", 110},   {"Frame1X.xml", 40},      {"Frame1Y.xml", 50},
      {"FrameElm1X.xml", 41},   {"FrameElm1Y.xml", 51},   {"FrameElm2X.xml", 41},   {"FrameElm2Y.xml", 51},
      {"FrameElm3X.xml", 41},   {"FrameElm3Y.xml", 51},   {"FrameElement1X.xml", 41}, {"FrameElement1Y.xml", 51},
      {"Mss1.xml", 60},         {"Mss2.xml", 60},         {"MssDamp.xml", 60},      {"BaseMss1.xml", 70},
      {"BaseMss2.xml", 70},     {"Mss3.xml", 70},         {"Mss4.xml", 70},         {"Sway1X.xml", 120},
      {"Sway2X.xml", 120},      {"SwayDampX.xml", 120},   {"Sway1Y.xml", 130},      {"Sway2Y.xml", 130},
      {"SwayDampY.xml", 130},   {"Rock1X.xml", 140},      {"RockDampX.xml", 140},   {"Rock1Y.xml", 150},
      {"RockDampY.xml", 150},   {"Kiso1.xml", 160},       {"Kiso1Damp.xml", 160},   {"Kiso4.xml", 160},
      {"Kiso5.xml", 160},       {"Grid1X.xml", 80},       {"Grid1Y.xml", 90},       {"Grid1Z.xml", 100},
      {"Setten.xml", 190},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CLatticorHelper* grid = CreateCLatticorHelper();
    ASSERT_EQ(ReadLatticorGridCtrl(grid, (std::string(VELKORA_GRID_DIR) + "/" + c.file).c_str()), 0);
    EXPECT_EQ(GetCData2LongData(AsCData2(GetLatticorGridCtrlInfo(grid)), 10), c.kind);
    DeleteCLatticorHelper(grid);
  }
}

// Per view and column what one entry submits: (sender is the view, kind, index 1, index 2, flags).
TEST_F(ModelViews, EditsAreSubmittedWithTheirKindIndexesAndFlags) {
  // The second X frame has modeller data: its elements may be of the bending-shear type.
  SetCData2LongData(Row(GetVK08FramData(Model(), 1), 1), 1, 1);
  struct Case {
    const char* name;
    ViewMaker make;
    int item;
    const char* strPos;
    int row, column;
    const char* text;  // "" only tells the view that the cell changed
    std::vector<Sent> sent;
  };
  const Case cases[] = {
      {"floor name", Make<CGridCtrlViewFlor1>(), 0, "0,2,0", 1, 1, "RF", {{1, 30, 2, 0, 33}}},
      {"floor name unchanged", Make<CGridCtrlViewFlor1>(), 0, "0,2,0", 2, 1, "", {}},
      {"floor height", Make<CGridCtrlViewFlor1>(), 0, "0,2,0", 3, 2, "3.5", {{1, 30, 0, 1, 0}}},
      {"floor damping", Make<CGridCtrlViewFlor3>(), 33, "0,2,2", 1, 2, "0.03", {{1, 30, 2, 1, 0}}},
      {"outline point", Make<CGridCtrlViewFlor2>(), 35, "0,2,3,0", 1, 3, "1.5", {{1, 30, 2, 0, 0}}},
      {"element group", Make<CGridCtrlViewElmGroup1>(), 36, "0,25,0", 1, 1, "G1", {{1, 110, 0, -1, 0}}},
      {"X frame name", Make<CGridCtrlViewFrame1>(), 41, "0,3", 1, 1, "XA", {{1, 40, 0, 0, 33}}},
      {"X frame name unchanged", Make<CGridCtrlViewFrame1>(), 41, "0,3", 2, 1, "", {}},
      {"X frame elements", Make<CGridCtrlViewFrame1>(), 41, "0,3", 2, 3, "4", {{1, 40, 1, 2, 65}}},
      {"X frame place", Make<CGridCtrlViewFrame1>(), 41, "0,3", 1, 5, "2.5", {{1, 40, 0, 4, 0}}},
      {"Y frame name", Make<CGridCtrlViewFrame1>(), 51, "0,4", 1, 1, "YA", {{1, 50, 0, 0, 33}}},
      {"X element name", Make<CGridCtrlViewFrameElm1>(), 42, "0,3,1,0", 1, 1, "E1", {{1, 41, 1, -1, 0}}},
      {"X element model",
       Make<CGridCtrlViewFrameElm1>(),
       42,
       "0,3,1,0",
       1,
       5,
       "TAKEDAモデル",
       {{0, 41, 1, 1, 0}, {1, 41, 1, 4, 129}}},
      {"X element type",
       Make<CGridCtrlViewFrameElm1>(),
       42,
       "0,3,1,0",
       2,
       3,
       "曲げせん断型",
       {{0, 41, 1, 1, 0}, {1, 41, 1, 2, 0}}},
      {"Y element name", Make<CGridCtrlViewFrameElm1>(), 52, "0,4,0,0", 2, 1, "E2", {{1, 51, 0, -1, 0}}},
      {"element device 1", Make<CGridCtrlViewFrameElm2>(), 43, "0,3,1,0", 1, 1, "dev1", {{1, 41, 1, 0, 129}}},
      {"element device 2", Make<CGridCtrlViewFrameElm2>(), 43, "0,3,1,0", 1, 3, "dev2", {{1, 41, 1, 2, 129}}},
      {"element damping", Make<CGridCtrlViewFrameElm3>(), 44, "0,3,1,2", 1, 3, "0.02", {{1, 41, 1, 2, 0}}},
      {"element by positions", Make<CGridCtrlViewFrameElement1>(), 45, "0,3,1,0", 1, 1, "E3", {{1, 41, 1, 0, 0}}},
      {"frame floors", Make<CGridCtrlViewFrameFlor1>(), 34, "0,3,1,0", 1, 2, "2", {{1, 41, 1, -1, 0}}},
      {"MSS name", Make<CGridCtrlViewMss1>(), 61, "0,5,1", 1, 1, "M1", {{1, 60, 1, 0, 0}}},
      {"MSS device", Make<CGridCtrlViewMss1>(), 61, "0,5,1", 1, 2, "dev1", {{1, 60, 1, 1, 65}}},
      {"MSS position", Make<CGridCtrlViewMss2>(), 62, "0,5,0", 1, 1, "M2", {{1, 60, 0, -1, 0}}},
      {"MSS damping", Make<CGridCtrlView>(), 63, "0,5,2", 1, 2, "0.02", {{1, 60, 2, -1, 0}}},
      {"base MSS device", Make<CGridCtrlViewBaseMss1>(), 111, "0,6,5,1", 1, 2, "dev2", {{1, 70, 5, 1, 65}}},
      {"base MSS group", Make<CGridCtrlViewBaseMss1>(), 111, "0,6,5,1", 1, 3, "2", {{1, 70, 5, 2, 0}}},
      {"base MSS position", Make<CGridCtrlViewMss2>(), 112, "0,6,5,0", 1, 2, "1.2", {{1, 70, 5, 0, 0}}},
      {"base MSS damping", Make<CGridCtrlViewMss3>(), 113, "0,6,5,2", 1, 2, "0.02", {{1, 70, 5, 2, 0}}},
      {"base MSS axial force", Make<CGridCtrlViewMss4>(), 115, "0,6,5,3", 1, 3, "1500", {{1, 70, 5, 3, 0}}},
      {"X sway device", Make<CGridCtrlViewSway1>(), 91, "0,6,3,1", 1, 2, "dev1", {{1, 120, 3, 1, 65}}},
      {"Y sway stiffness", Make<CGridCtrlViewSway1>(), 101, "0,6,4,1", 1, 3, "100", {{1, 130, 4, 2, 0}}},
      {"X sway position", Make<CGridCtrlViewSway2>(), 92, "0,6,3,0", 1, 1, "S1", {{1, 120, 3, 0, 0}}},
      {"Y sway damping", Make<CGridCtrlView>(), 103, "0,6,4,2", 1, 2, "0.05", {{1, 130, 4, 2, 0}}},
      {"X rocking device", Make<CGridCtrlViewRock1>(), 121, "0,6,6,0", 1, 2, "dev2", {{1, 140, 6, 1, 65}}},
      {"Y rocking name", Make<CGridCtrlViewRock1>(), 131, "0,6,7,0", 1, 1, "R1", {{1, 150, 7, 0, 0}}},
      {"foundation", Make<CGridCtrlViewKiso1>(), 71, "0,6,0", 1, 2, "500", {{1, 160, 0, -1, 0}}},
      {"foundation damping", Make<CGridCtrlViewKiso1>(), 72, "0,6,1", 1, 2, "0.05", {{1, 160, 1, -1, 0}}},
      {"foundation point", Make<CGridCtrlViewKiso4>(), 73, "0,6,0,0", 1, 3, "2.5", {{1, 160, -1, 0, 0}}},
      {"foundation model", Make<CGridCtrlViewKiso5>(), 74, "0,6,0,0", 1, 2, "1", {{1, 160, -1, 0, 0}}},
      {"X span", Make<CGridCtrlViewGrid1>(), 81, "0,1,0", 1, 2, "6", {{1, 80, 0, -1, 0}}},
      {"Z story", Make<CGridCtrlViewGrid1>(), 83, "0,1,2", 1, 2, "3.5", {{1, 100, 2, -1, 0}}},
      {"node", Make<CGridCtrlViewSetten>(), 191, "0,7,0", 1, 4, "0.5", {{1, 190, 0, -1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrame* frame = nullptr;
    CGridViewBase* view = OpenActive(c.make, frame, c.item, c.strPos);
    if (view->GetGridHandle() == nullptr) continue;
    if (*c.text) {
      ASSERT_TRUE(Enter(view, c.row, c.column, c.text));
    } else {
      Notify(view, LATTICOR_CELL_CHANGED, c.row, c.column);
    }
    EXPECT_EQ(TakeSent(view), c.sent);
    Close(frame);
  }
  // The base data's records show once the window is activated.
  TestFrame* frame = nullptr;
  auto* base = Open<CGridCtrlViewBase2>(frame, 10, "0,0,0,0");
  EXPECT_EQ(GetLatticorRowCount(base->GetGridHandle()), 0);
  base->OnActivateView(true);
  ASSERT_TRUE(Enter(base, 1, 3, "1.5"));
  EXPECT_EQ(TakeSent(base), (std::vector<Sent>{{1, 10, 0, 0, 0}}));
  EXPECT_EQ(GetCData2DoubleData(Row(GetVK08BaseData(Model()), 2), 0), 1.5);
}

// Counts and element group numbers the pre-check would refuse are refused as typed: the record
// keeps its value, nothing is submitted and the caption bar names the column and its range.
TEST_F(ModelViews, CountsAndGroupsThePreCheckRefusesAreRefusedAsTyped) {
  struct Case {
    const char* name;
    ViewMaker make;
    int item;
    const char* strPos;
    int column;
    const char* text;
    const char* caption;  // null: taken
  };
  const Case cases[] = {
      {"101 elements", Make<CGridCtrlViewFrame1>(), 41, "0,3", 3, "101", "「要素数」の欄: 要素数は0～100の範囲で入力してください"},
      {"-1 elements", Make<CGridCtrlViewFrame1>(), 51, "0,4", 3, "-1", "「要素数」の欄: 要素数は0～100の範囲で入力してください"},
      {"100 elements", Make<CGridCtrlViewFrame1>(), 41, "0,3", 3, "100", nullptr},
      {"group 4 of 3", Make<CGridCtrlViewFrameElement1>(), 45, "0,3,1,0", 3, "4",
       "「要素群」の欄: 要素群は1～3から選んでください"},
      {"group 0", Make<CGridCtrlViewFrameElement1>(), 45, "0,3,1,0", 3, "0",
       "「要素群」の欄: 要素群は1～3から選んでください"},
      {"group 3 of 3", Make<CGridCtrlViewFrameElement1>(), 45, "0,3,1,0", 3, "3", nullptr},
      {"floor data group 0", Make<CGridCtrlViewFrameFlor1>(), 34, "0,3,1,0", 2, "0",
       "「要素群」の欄: 要素群は1～3から選んでください"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrame* frame = nullptr;
    CGridViewBase* view = OpenActive(c.make, frame, c.item, c.strPos);
    if (view->GetGridHandle() == nullptr) continue;
    const std::string before = Text(view, 1, c.column);
    this->frame.log.clear();
    EXPECT_EQ(Enter(view, 1, c.column, c.text), c.caption == nullptr);
    if (c.caption != nullptr) {
      EXPECT_EQ(Text(view, 1, c.column), before);
      EXPECT_TRUE(TakeSent(view).empty());
      EXPECT_EQ(Captions(), std::vector<std::string>{std::string("入力値にエラーがありました: ") + c.caption});
    } else {
      EXPECT_EQ(Text(view, 1, c.column), c.text);
      for (const std::string& caption : Captions()) EXPECT_EQ(caption.find("入力値にエラー"), std::string::npos);
    }
    Close(frame);
  }
}

TEST_F(ModelViews, InsertionsStopAtTheTableLimitDeletionsDoNot) {
  CVK08Data* m = Model();
  auto mss = [](CVK08Data* model) { return GetVK08MssDataNum(model); };
  auto baseMss = [](CVK08Data* model) { return GetVK08BaseMssDataNum(model); };
  auto swayX = [](CVK08Data* model) { return GetVK08SwayDataNum(model, 1); };
  auto swayY = [](CVK08Data* model) { return GetVK08SwayDataNum(model, 0); };
  auto rockX = [](CVK08Data* model) { return GetVK08RockDataNum(model, 1); };
  auto rockY = [](CVK08Data* model) { return GetVK08RockDataNum(model, 0); };
  struct Case {
    const char* name;
    ViewMaker make;
    int item;
    const char* strPos;
    std::function<void()> prepare;
    int command, row, count;
    std::function<int(CVK08Data*)> table;  // the table the view shows
    int expected;
    std::function<int(CVK08Data*)> other;  // a table it must leave alone
    bool limit;
  };
  const Case cases[] = {
      {"149 floors and 3", Make<CGridCtrlViewFlor1>(), 0, "0,2,0", [&] { SetVK08FlorDataItemNum(m, 149); },
       kInsert, 1, 3, [](CVK08Data* model) { return GetVK08FlorDataNum(model); }, 150, nullptr, true},
      {"150 floors and 1", Make<CGridCtrlViewFlor1>(), 0, "0,2,0", [&] { SetVK08FlorDataItemNum(m, 150); },
       kInsert, 1, 1, [](CVK08Data* model) { return GetVK08FlorDataNum(model); }, 150, nullptr, true},
      {"49 X frames and 2", Make<CGridCtrlViewFrame1>(), 41, "0,3", [&] { SetVK08FramDataItemNum(m, 1, 49); },
       kInsert, 1, 2, [](CVK08Data* model) { return GetVK08FramDataNum(model, 1); }, 50,
       [](CVK08Data* model) { return GetVK08FramDataNum(model, 0); }, true},
      {"1 Y frame and 1", Make<CGridCtrlViewFrame1>(), 51, "0,4", [] {}, kAppend, 1, 1,
       [](CVK08Data* model) { return GetVK08FramDataNum(model, 0); }, 2, nullptr, false},
      {"248 MSS and 5", Make<CGridCtrlViewMss1>(), 61, "0,5,1", [&] { SetVK08MssDataItemNum(m, 248); }, kInsert, 1,
       5, mss, 250, baseMss, true},
      {"250 MSS less 5", Make<CGridCtrlViewMss1>(), 61, "0,5,1", [&] { SetVK08MssDataItemNum(m, 250); }, kDelete, 2,
       5, mss, 245, baseMss, false},
      {"250 base MSS and 1", Make<CGridCtrlViewBaseMss1>(), 111, "0,6,5,1",
       [&] { SetVK08BaseMssDataItemNum(m, 250); }, kInsert, 1, 1, baseMss, 250, mss, true},
      {"249 Y sway and 2", Make<CGridCtrlViewSway1>(), 101, "0,6,4,1", [&] { SetVK08SwayDataItemNum(m, 0, 249); },
       kInsert, 1, 2, swayY, 250, swayX, true},
      {"1 X rocking and 1", Make<CGridCtrlViewRock1>(), 121, "0,6,6,0", [] {}, kInsert, 1, 1,
       [](CVK08Data* model) { return GetVK08RockDataNum(model, 1); }, 2,
       [](CVK08Data* model) { return GetVK08RockDataNum(model, 0); }, false},
      // The position grids change the table they show.
      {"MSS positions", Make<CGridCtrlViewMss2>(), 62, "0,5,0", [] {}, kInsert, 1, 1, mss, 4, baseMss, false},
      {"base MSS positions", Make<CGridCtrlViewMss2>(), 112, "0,6,5,0", [] {}, kInsert, 1, 2, baseMss, 4, mss,
       false},
      {"base MSS positions less 1", Make<CGridCtrlViewMss2>(), 112, "0,6,5,0", [] {}, kDelete, 1, 1, baseMss, 1,
       mss, false},
      {"base MSS damping", Make<CGridCtrlViewMss3>(), 113, "0,6,5,2", [] {}, kInsert, 1, 1, baseMss, 3, mss, false},
      {"base MSS axial forces", Make<CGridCtrlViewMss4>(), 115, "0,6,5,3",
       [&] { SetVK08BaseMssDataItemNum(m, 249); }, kInsert, 1, 2, baseMss, 250, mss, true},
      {"Y sway positions", Make<CGridCtrlViewSway2>(), 102, "0,6,4,0", [] {}, kAppend, 1, 1, swayY, 2, swayX, false},
      // Each spring grid changes its own direction's table, never the other one.
      {"X sway and 1", Make<CGridCtrlViewSway1>(), 91, "0,6,3,1", [] {}, kInsert, 1, 1, swayX, 3, swayY, false},
      {"X sway positions less 2", Make<CGridCtrlViewSway2>(), 92, "0,6,3,0", [] {}, kDelete, 1, 2, swayX, 0, swayY,
       false},
      {"Y sway less 1", Make<CGridCtrlViewSway1>(), 101, "0,6,4,1", [] {}, kDelete, 1, 1, swayY, 0, swayX, false},
      {"X rocking less 1", Make<CGridCtrlViewRock1>(), 121, "0,6,6,0", [] {}, kDelete, 1, 1, rockX, 0, rockY, false},
      {"Y rocking and 1", Make<CGridCtrlViewRock1>(), 131, "0,6,7,0", [] {}, kAppend, 1, 1, rockY, 2, rockX, false},
      {"249 Y rocking and 2", Make<CGridCtrlViewRock1>(), 131, "0,6,7,0", [&] { SetVK08RockDataItemNum(m, 0, 249); },
       kInsert, 1, 2, rockY, 250, rockX, true},
      {"Y rocking less 1", Make<CGridCtrlViewRock1>(), 131, "0,6,7,0", [] {}, kDelete, 1, 1, rockY, 0, rockX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRowCounts();  // every case starts from the building of the fixture
    c.prepare();
    const int other = c.other ? c.other(m) : 0;
    TestFrame* frame = nullptr;
    CGridViewBase* view = c.make(*this, frame, c.item, c.strPos, 0);
    this->frame.log.clear();
    RowMenu(view, c.command, c.row, c.count);
    EXPECT_EQ(c.table(m), c.expected);
    EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), c.expected);
    if (c.other) {
      EXPECT_EQ(c.other(m), other);
    }
    const std::vector<std::string> captions = Captions();
    EXPECT_EQ(std::count(captions.begin(), captions.end(), kLimit), c.limit ? 1 : 0);
    // One submission of the whole table, with the wait box and the trees' rebuild.
    const std::vector<Sent> sent = TakeSent(view);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][4], 497);
    Close(frame);
  }
}

TEST_F(ModelViews, FloorsAreShownEditedInsertedAndDeletedTopDown) {
  CVK08Data* m = Model();
  CData2Ext* floors = GetVK08FlorData(m);
  auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < GetVK08FlorDataNum(m); ++i) out.push_back(Str(Row(GetVK08FlorData(m), i), 0));
    return out;
  };
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFlor1>(frame, 31, "0,2,0");  // item 0, whatever the tree names
  EXPECT_EQ(view->GetTitle(), "剛床の基本データ");
  EXPECT_EQ(Text(view, 1, 1), "3FL");
  EXPECT_EQ(Text(view, 3, 1), "1FL");
  ASSERT_TRUE(Enter(view, 1, 2, "4.2"));
  EXPECT_EQ(GetCData2DoubleData(Row(floors, 2), 3), 4.2);

  // A row inserted at row 1 goes below the top floor, one deleted at row 2 is that one again.
  RowMenu(view, kInsert, 1, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"1FL", "2FL", "2FL(insert)", "3FL"}));
  EXPECT_EQ(Text(view, 2, 1), "2FL(insert)");
  RowMenu(view, kDelete, 2, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"1FL", "2FL", "3FL"}));
  // Rows added after the bottom row become the lowest floors.
  RowMenu(view, kAppend, 2, 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"0FL(insert)", "0FL(insert)", "1FL", "2FL", "3FL"}));
  EXPECT_EQ(Text(view, 5, 1), "0FL(insert)");

  // While the masses follow the stories the floor rows are fixed.
  SetCData2LongData(AsCData2(GetVK08BaseData(m)), 5, 1);
  doc->UpdateModel(nullptr, nullptr, UPDATE_WINDOW_CLOSED, 0, -1, -1, 0);
  TakeSent(view);
  RowMenu(view, kInsert, 1, 1);
  EXPECT_EQ(GetVK08FlorDataNum(m), 5);
  EXPECT_TRUE(TakeSent(view).empty());
}

// Floor rows inserted or deleted move the element groups with their floors: a group on a
// deleted floor goes with its springs, in one submission that one undo takes back.
TEST_F(ModelViews, FloorRowsMoveTheElementGroupsWithTheirFloors) {
  CVK08Data* m = Model();
  // Groups 1: base to 1FL, 2: 1FL to 2FL, 3: 2FL to 3FL; one spring in each.
  SetVK08ElmGroupDataItemNum(m, 3, 3);
  for (int i = 0; i < 3; ++i) {
    CData2* group = Row(GetVK08ElmGroupData(m), i);
    SetCData2LongData(group, 1, i);
    SetCData2LongData(group, 2, i + 1);
    SetCData2LongData(Row(GetVK08MssData(m), i), 1, GetCData2No(group));
  }
  auto groups = [&] { return modelsample::GroupEnds(m); };
  using Ends = std::vector<std::pair<int, int>>;
  TestFrame* frame = nullptr;
  CGridViewBase* view = OpenActive(Make<CGridCtrlViewFlor1>(), frame, 0, "0,2,0");

  boxes.set_answer(plat::kIdYes);  // the groups on 2FL go: the engineer is asked
  RowMenu(view, kDelete, 2, 1);    // 2FL
  EXPECT_EQ(GetVK08FlorDataNum(m), 2);
  EXPECT_EQ(groups(), (Ends{{0, 1}}));
  EXPECT_EQ(GetVK08MssDataNum(m), 1);
  EXPECT_EQ(GetCData2LongData(Row(GetVK08MssData(m), 0), 1), 1);
  EXPECT_EQ(TakeSent(view), (std::vector<Sent>{{1, UPDATE_FLOR2, -1, -1, 497}}));
  doc->Undo(nullptr);
  EXPECT_EQ(GetVK08FlorDataNum(m), 3);
  EXPECT_EQ(groups(), (Ends{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(GetVK08MssDataNum(m), 3);
  EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 3);

  // A row inserted below the top floor: the group up to it now spans the new floor.
  RowMenu(view, kInsert, 1, 1);
  EXPECT_EQ(GetVK08FlorDataNum(m), 4);
  EXPECT_EQ(groups(), (Ends{{0, 1}, {1, 2}, {2, 4}}));
  EXPECT_EQ(GetVK08MssDataNum(m), 3);
  Close(frame);
}

// Deleting floor rows that element groups or nodes stand on asks first, as the structure tree
// does, and names the floors, the groups and the nodes; No keeps every row and sends nothing.
// Rows that nothing names go without a question.
TEST_F(ModelViews, DeletingFloorRowsAsksWhenElementGroupsOrNodesGoWithThem) {
  const std::string tail = "よろしいですか？\n（［編集］→［元に戻す］で取り消せます）";
  using Ends = std::vector<std::pair<int, int>>;
  struct Case {
    const char* what;
    int groups;  // groups k = 1.. from floor k - 1 to floor k
    int row, count, answer;
    std::string question;  // empty: none asked
    int floors;            // after
    Ends ends;
    size_t sent;
    std::vector<int> nodes = {};  // the floor of each node (0 the base)
  } cases[] = {
      {"no to the top floor", 3, 1, 1, plat::kIdNo, "層「3FL」を削除します。\n要素群「3」とその要素も削除されます。\n" + tail, 3, {{0, 1}, {1, 2}, {2, 3}}, 0},
      {"yes to the top floor", 3, 1, 1, plat::kIdYes, "層「3FL」を削除します。\n要素群「3」とその要素も削除されます。\n" + tail, 2, {{0, 1}, {1, 2}}, 1},
      // 2FL takes group 2 (1FL to 2FL) as well.
      {"yes to two floors", 3, 1, 2, plat::kIdYes, "層「3FL」、層「2FL」を削除します。\n要素群「2」、「3」とその要素も削除されます。\n" + tail, 1, {{0, 1}}, 1},
      {"no group on the top floor", 2, 1, 1, plat::kIdNo, "", 2, {{0, 1}, {1, 2}}, 1},
      // Nodes on a floor go with it too: numbered as the node grid numbers its rows.
      {"no to a node on the top floor", 2, 1, 1, plat::kIdNo, "層「3FL」を削除します。\n節点2も削除されます。\n" + tail, 3, {{0, 1}, {1, 2}}, 0, {1, 3, 0}},
      {"yes to two floors with a group and nodes", 3, 1, 2, plat::kIdYes, "層「3FL」、層「2FL」を削除します。\n要素群「2」、「3」とその要素も削除されます。\n節点1、3も削除されます。\n" + tail, 1, {{0, 1}}, 1, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVK08Data* m = Model();
    SetRowCounts();
    SetVK08ElmGroupDataItemNum(m, 0, 0);
    SetVK08ElmGroupDataItemNum(m, c.groups, c.groups);
    for (int i = 0; i < c.groups; ++i) {
      SetCData2LongData(Row(GetVK08ElmGroupData(m), i), 1, i);
      SetCData2LongData(Row(GetVK08ElmGroupData(m), i), 2, i + 1);
    }
    SetVK08SettenDataNum(m, static_cast<int>(c.nodes.size()));
    for (size_t i = 0; i < c.nodes.size(); ++i) SetCData2LongData(Row(GetVK08SettenData(m), static_cast<int>(i)), 0, c.nodes[i]);
    TestFrame* frame = nullptr;
    CGridViewBase* view = OpenActive(Make<CGridCtrlViewFlor1>(), frame, 0, "0,2,0");
    boxes.boxes.clear();
    boxes.set_answer(c.answer);
    RowMenu(view, kDelete, c.row, c.count);
    std::vector<std::string> asked;
    for (const auto& box : boxes.boxes) asked.push_back(box.text);
    EXPECT_EQ(asked, c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question});
    EXPECT_EQ(GetVK08FlorDataNum(m), c.floors);
    EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), c.floors);
    EXPECT_EQ(modelsample::GroupEnds(m), c.ends);
    EXPECT_EQ(TakeSent(view).size(), c.sent);
    Close(frame);
  }
}

TEST_F(ModelViews, IsolationDesignDataKeepsTheColumnsItGave) {
  SetIsolationDesign(true);
  struct Case {
    const char* name;
    ViewMaker make;
    int item;
    const char* strPos;
    std::vector<int> grey;    // read-only and grey
    std::vector<int> locked;  // read-only, not grey
    std::vector<int> editable;
  };
  const Case cases[] = {
      {"base MSS", Make<CGridCtrlViewBaseMss1>(), 111, "0,6,5,1", {2, 4, 6, 7, 8}, {}, {1, 3, 5}},
      {"X frames", Make<CGridCtrlViewFrame1>(), 41, "0,3", {1, 3, 4, 5, 14, 15}, {}, {2}},
      {"base MSS positions", Make<CGridCtrlViewMss2>(), 112, "0,6,5,0", {2, 3, 4, 5, 6}, {}, {1}},
      {"base MSS damping", Make<CGridCtrlViewMss3>(), 113, "0,6,5,2", {2, 3, 4}, {}, {}},
      {"base MSS axial forces", Make<CGridCtrlViewMss4>(), 115, "0,6,5,3", {2, 3}, {}, {}},
      {"X sway positions", Make<CGridCtrlViewSway2>(), 92, "0,6,3,0", {}, {2, 3, 8, 9, 10, 11, 12, 13}, {1}},
      {"foundation", Make<CGridCtrlViewKiso1>(), 71, "0,6,0", {1, 2, 3, 4, 5}, {}, {}},
  };
  const wxColour grey(0xF0, 0xF0, 0xF0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrame* frame = nullptr;
    CGridViewBase* view = c.make(*this, frame, c.item, c.strPos, 0);
    view->OnActivateView(true);
    wxGrid* grid = GridOf(view);
    for (int column : c.grey) {
      SCOPED_TRACE(column);
      EXPECT_TRUE(grid->IsReadOnly(0, column - 1));
      EXPECT_EQ(grid->GetCellBackgroundColour(0, column - 1), grey);
    }
    for (int column : c.locked) {
      SCOPED_TRACE(column);
      EXPECT_TRUE(grid->IsReadOnly(0, column - 1));
      EXPECT_NE(grid->GetCellBackgroundColour(0, column - 1), grey);
    }
    for (int column : c.editable) {
      SCOPED_TRACE(column);
      EXPECT_EQ(GetLatticorItemState(view->GetGridHandle(), 1, column) & LATTICOR_STATE_READONLY, 0u);
      EXPECT_NE(grid->GetCellBackgroundColour(0, column - 1), grey);
    }
    Close(frame);
  }
  // Other data keeps them editable.
  SetIsolationDesign(false);
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewBaseMss1>(frame, 111, "0,6,5,1");
  view->OnActivateView(true);
  EXPECT_FALSE(GridOf(view)->IsReadOnly(0, 1));
}

TEST_F(ModelViews, GridAxesAreShownAsSpansAndEditedUnderTheirLabels) {
  const struct {
    int item;
    int axis;
    int lines;
    std::vector<std::string> spans;
  } cases[] = {
      {81, 0, 3, {"1-2", "2-3"}},
      {81, 0, 1, {}},
      {82, 1, 2, {"1-2"}},
      {83, 2, 3, {"1-0", "2-1", "3-2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " with " << c.lines);
    SetVK08GridDataItemNum(Model(), c.axis, c.lines);
    TestFrame* frame = nullptr;
    auto* view = Open<CGridCtrlViewGrid1>(frame, c.item, "0,1," + std::to_string(c.axis));
    std::vector<std::string> shown;
    for (int row = 1; row <= GetLatticorRowCount(view->GetGridHandle()); ++row) shown.push_back(Text(view, row, 1));
    EXPECT_EQ(shown, c.spans);
    Close(frame);
  }
  // An edited span takes its label along into the grid line.
  SetVK08GridDataItemNum(Model(), 0, 3);
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewGrid1>(frame, 81, "0,1,0");
  ASSERT_TRUE(Enter(view, 2, 2, "7.5"));
  CData2Ext* lines = GetVK08GridData(Model(), 0);
  EXPECT_EQ(GetCData2DoubleData(Row(lines, 1), 0), 7.5);
  EXPECT_EQ(Str(Row(lines, 1), 0), "2-3");
  EXPECT_EQ(Str(Row(lines, 2), 0), "");
}

TEST_F(ModelViews, OutlineWindowsShowTheirRecordAndCloseWhenItIsGone) {
  // Floors counted from the top: menu index 0 is the top floor, with three points.
  TestFrame* frame = nullptr;
  auto* top = Open<CGridCtrlViewFlor2>(frame, 35, "0,2,3,0", 0);
  EXPECT_EQ(frame->windowText, "剛床の外周点[3FL]");
  EXPECT_EQ(GetLatticorRowCount(top->GetGridHandle()), 3);
  EXPECT_EQ(LastStatus(this->frame.log), "剛床の外周点[3FL] 現在の外周点数:3");
  EXPECT_EQ(frame->closes, 0);
  TestFrame* beyond = nullptr;
  Open<CGridCtrlViewFlor2>(beyond, 35, "0,2,3,3", 3);
  EXPECT_EQ(beyond->closes, 1);

  // The bottom floor's window closes when another window takes a floor away.
  TestFrame* bottomFrame = nullptr;
  auto* bottom = Open<CGridCtrlViewFlor2>(bottomFrame, 35, "0,2,3,2", 2);
  EXPECT_EQ(bottomFrame->windowText, "剛床の外周点[1FL]");
  CVK08Data* other = CreateVK08Data(-1);
  GetVK08Lodric(Model(), other, UPDATE_FLOR, 0, 0);
  DeleteVK08FlorDataItem(other, 2);
  doc->UpdateModel(nullptr, other, UPDATE_FLOR, -1, -1, -1, 0);
  DeleteVK08Data(other);
  EXPECT_EQ(bottomFrame->closes, 1);
  EXPECT_EQ(frame->closes, 0);
  EXPECT_EQ(frame->windowText, "剛床の外周点[2FL]") << "the top floor is another one now";
  bottom->Refresh();
  guitest::Settle(30);

  // Foundation records likewise, counted from the last one.
  TestFrame* kisoFrame = nullptr;
  auto* kiso = Open<CGridCtrlViewKiso4>(kisoFrame, 73, "0,6,0,0", 0);
  EXPECT_EQ(kisoFrame->windowText, "基礎部の外周点[1FL]");
  EXPECT_EQ(GetLatticorRowCount(kiso->GetGridHandle()), 2);
  EXPECT_EQ(kisoFrame->closes, 0);
  TestFrame* gone = nullptr;
  Open<CGridCtrlViewKiso4>(gone, 73, "0,6,0,1", 1);
  EXPECT_EQ(gone->closes, 1);
  // ... and the open one closes when another window deletes its record.
  CVK08Data* foundation = CreateVK08Data(-1);
  GetVK08Lodric(Model(), foundation, UPDATE_KISO, 0, 0);
  ASSERT_EQ(GetVK08KisoDataNum(foundation), 1);
  DeleteVK08KisoDataItem(foundation, 0);
  doc->UpdateModel(nullptr, foundation, UPDATE_KISO, -1, -1, -1, 0);
  DeleteVK08Data(foundation);
  EXPECT_EQ(kisoFrame->closes, 1);
  EXPECT_EQ(frame->closes, 0) << "a floor's window stays";
  kiso->Refresh();
  guitest::Settle(30);
}

TEST_F(ModelViews, PastedOutlinePointsReachTheFloorTheWindowShows) {
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFlor2>(frame, 35, "0,2,3,0", 0);
  SetCData2DoubleData(Row(view->GetShownTable(), 0), 2, 9.5);
  Notify(view, LATTICOR_CELLS_PASTED, 1, 3);
  EXPECT_EQ(TakeSent(view), (std::vector<Sent>{{1, 30, 2, 0, 497}}));
  CVK08Data* m = Model();
  EXPECT_EQ(GetCData2DoubleData(Row(GetVK08HatenData(m, GetCData2No(Row(GetVK08FlorData(m), 2)), 30), 0), 2), 9.5);

  // Points the engineer adds and deletes count in the status text.
  RowMenu(view, kAppend, 1, 2);
  EXPECT_EQ(LastStatus(this->frame.log), "剛床の外周点[3FL] 現在の外周点数:5");
  RowMenu(view, kDelete, 1, 3);
  EXPECT_EQ(GetCData2ExtSize(GetVK08HatenData(m, GetCData2No(Row(GetVK08FlorData(m), 2)), 30)), 2);
  EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 2);
}

TEST_F(ModelViews, NodeCountFollowsTheRowsAddedAndDeleted) {
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewSetten>(frame, 191, "0,7,0");
  EXPECT_EQ(frame->windowText, "節点データ");
  EXPECT_EQ(LastStatus(this->frame.log), "節点データ 節点数:2");
  RowMenu(view, kDelete, 1, 1);
  EXPECT_EQ(GetVK08SettenDataNum(Model()), 1);
  EXPECT_EQ(LastStatus(this->frame.log), "節点データ 節点数:1");
  RowMenu(view, kAppend, 1, 1);
  RowMenu(view, kInsert, 1, 2);
  EXPECT_EQ(GetVK08SettenDataNum(Model()), 4);
  EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 4);
  // Isolation-design data keeps its nodes.
  SetIsolationDesign(true);
  TestFrame* isolated = nullptr;
  auto* fixed = Open<CGridCtrlViewSetten>(isolated, 191, "0,7,0");
  RowMenu(fixed, kAppend, 1, 1);
  EXPECT_EQ(GetVK08SettenDataNum(Model()), 4);
}

TEST_F(ModelViews, ElementGroupsOfferEveryFloorFromTheFirstFill) {
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewElmGroup1>(frame, 36, "0,25,0");
  // Floor numbers 0 to 3 for three floors.
  EXPECT_TRUE(Enter(view, 1, 3, "3"));
  EXPECT_FALSE(Enter(view, 1, 3, "4"));
  EXPECT_EQ(GetCData2LongData(Row(GetVK08ElmGroupData(Model()), 0), 2), 3);
  Close(frame);
  // Without floors the number 0 is left.
  SetVK08FlorDataItemNum(Model(), 0);
  view = Open<CGridCtrlViewElmGroup1>(frame, 36, "0,25,0");
  EXPECT_TRUE(Enter(view, 1, 3, "0"));
  EXPECT_FALSE(Enter(view, 1, 3, "1"));
}

// Raising a frame's 要素数 gives it new element rows that keep their time histories (output
// switch on), whether the count is typed into one cell or pasted into several; the rows it had
// keep theirs as they were.
// Damping ratios pasted into the floor list (top floor first) reach the document's floors in
// that order, as a fresh window of the list shows them.
TEST_F(ModelViews, PastedFloorDampingReachesTheFloorsTopDown) {
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFlor3>(frame, 33, "0,2,2");
  TakeSent(view);
  Paste(view, 1, 2, "0.03\r\n0.04\r\n0.05\r\n");
  const std::vector<Sent> sent = TakeSent(view);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Sent{1, 30, -1, -1, 0}));
  Close(frame);
  TestFrame* fresh = nullptr;
  auto* again = Open<CGridCtrlViewFlor3>(fresh, 33, "0,2,2");
  const char* expected[] = {"0.03", "0.04", "0.05"};
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Text(again, row, 2), expected[row - 1]) << row;
  EXPECT_EQ(Text(again, 1, 1), "3FL") << "the top floor first";
}

TEST_F(ModelViews, ElementCountsTypedOrPastedAddElementsThatKeepTheirHistories) {
  constexpr int kOutput = 4;
  struct Case {
    const char* name;
    bool paste;
  };
  for (const Case& c : {Case{"typed", false}, Case{"pasted", true}}) {
    SCOPED_TRACE(c.name);
    CVK08Data* m = Model();
    SetVK08FramDataItemElementNum(m, 1, 0, 2);
    SetCData2LongData(Row(GetVK08FramData(m, 1), 0), 3, 2);
    SetVK08FramDataItemElementNum(m, 1, 1, 3);
    SetCData2LongData(Row(GetVK08FramData(m, 1), 1), 3, 3);
    for (int frame = 0; frame < 2; ++frame)
      for (int i = 0; i < GetVK08FramElementNum(m, 1, frame); ++i)
        SetCData2LongData(Row(GetVK08FramElement(m, 1, frame), i), kOutput, 0);
    TestFrame* frame = nullptr;
    auto* view = Open<CGridCtrlViewFrame1>(frame, 41, "0,3", 1);
    if (c.paste) {
      Paste(view, 1, 3, "5\r\n4\r\n");
    } else {
      ASSERT_TRUE(Enter(view, 1, 3, "5"));
      ASSERT_TRUE(Enter(view, 2, 3, "4"));
    }
    const int before[] = {2, 3};
    const int after[] = {5, 4};
    for (int f = 0; f < 2; ++f) {
      SCOPED_TRACE(f);
      EXPECT_EQ(GetCData2LongData(Row(GetVK08FramData(m, 1), f), 3), after[f]);
      ASSERT_EQ(GetVK08FramElementNum(m, 1, f), after[f]);
      EXPECT_EQ(GetCData2ExtSize(GetVK08FramElmDevice(m, 1, f)), after[f]);
      for (int i = 0; i < after[f]; ++i)
        EXPECT_EQ(GetCData2LongData(Row(GetVK08FramElement(m, 1, f), i), kOutput), i < before[f] ? 0 : 1) << i;
    }
    Close(frame);
  }
}

TEST_F(ModelViews, TheElementModelSetsTheSecondBreakPointOfItsDevice) {
  CVK08Data* m = Model();
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFrameElm1>(frame, 42, "0,3,1,0");
  EXPECT_EQ(frame->windowText, "フレーム要素の基本データ[X2]");
  EXPECT_EQ(Text(view, 1, 1), "3EL") << "the top element first";
  ASSERT_TRUE(Enter(view, 1, 5, "TAKEDAモデル"));
  CData2Ext* devices = GetVK08FramElmDevice(m, 1, 1);
  EXPECT_EQ(GetCData2LongData(Row(devices, 2), 1), 9999);
  EXPECT_EQ(Str(Row(devices, 2), 0), "第2折れ点");
  ASSERT_TRUE(Enter(view, 1, 5, "2"));
  devices = GetVK08FramElmDevice(m, 1, 1);
  EXPECT_EQ(GetCData2LongData(Row(devices, 2), 1), 0);
  EXPECT_EQ(GetCData2LongData(Row(devices, 2), 2), 0);

  // A frame without modeller data offers the shear type alone; the first element may refer to
  // no other.
  EXPECT_FALSE(Enter(view, 3, 3, "曲げせん断型"));
  EXPECT_TRUE(Enter(view, 3, 4, "－"));
  EXPECT_FALSE(Enter(view, 3, 4, "1"));
  Close(frame);

  // With modeller data the second element may refer to a first one of the bending-shear type.
  SetCData2LongData(Row(GetVK08FramData(m, 1), 1), 1, 1);
  view = Open<CGridCtrlViewFrameElm1>(frame, 42, "0,3,1,0");
  ASSERT_TRUE(Enter(view, 3, 3, "曲げせん断型"));
  ASSERT_TRUE(Enter(view, 2, 4, "1"));
  CData2Ext* elements = GetVK08FramElement(m, 1, 1);
  EXPECT_EQ(GetCData2LongData(Row(elements, 1), 3), GetCData2No(Row(elements, 0)));
}

// A rule and skeleton typed into an element's device stay when its element type or its
// restoring-force number changes, one cell or many; only leaving the TAKEDA model drops the rule it
// set, which takes the default exponent when the row holds none.
TEST_F(ModelViews, TheElementModelKeepsTheRuleTypedIntoItsDevice) {
  CVK08Data* m = Model();
  SetCData2LongData(Row(GetVK08FramData(m, 1), 1), 1, 1);
  CData2Ext* devices = GetVK08FramElmDevice(m, 1, 1);
  for (int i = 0; i < 3; ++i) {
    SetCData2LongData(Row(devices, i), 1, 9);
    SetCData2LongData(Row(devices, i), 2, 2);
    SetCData2DoubleData(Row(devices, i), 5, i == 2 ? 0.0 : 0.55);
  }
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewFrameElm1>(frame, 42, "0,3,1,0");
  ASSERT_TRUE(Enter(view, 3, 3, "曲げせん断型"));
  ASSERT_TRUE(Enter(view, 2, 5, "標準"));
  Notify(view, LATTICOR_CELLS_PASTED, 1, 1);
  devices = GetVK08FramElmDevice(m, 1, 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetCData2LongData(Row(devices, i), 1), 9);
    EXPECT_EQ(GetCData2LongData(Row(devices, i), 2), 2);
    EXPECT_EQ(GetCData2DoubleData(Row(devices, i), 5), i == 2 ? 0.0 : 0.55);
  }
  // The TAKEDA model on a row without an exponent, and back.
  ASSERT_TRUE(Enter(view, 1, 5, "TAKEDAモデル"));
  devices = GetVK08FramElmDevice(m, 1, 1);
  EXPECT_EQ(GetCData2LongData(Row(devices, 2), 1), 9999);
  EXPECT_EQ(GetCData2DoubleData(Row(devices, 2), 5), 0.4);
  ASSERT_TRUE(Enter(view, 1, 5, "標準"));
  devices = GetVK08FramElmDevice(m, 1, 1);
  EXPECT_EQ(GetCData2LongData(Row(devices, 2), 1), 0);
  EXPECT_EQ(GetCData2LongData(Row(devices, 1), 1), 9) << "the other rows keep theirs";
}

TEST_F(ModelViews, TheRestoringForceNumberResolvesTheDeviceOfTheEditedElement) {
  // Restoring-force entry 1 is of type 2, the device numbered 2. The top row shows the last
  // element: it takes the device, the one below keeps its own values (100).
  CVK08Data* m = Model();
  TestFrame* frame = nullptr;
  auto* stiffness = Open<CGridCtrlViewFrameElm1>(frame, 42, "0,3,0,0");
  ASSERT_TRUE(Enter(stiffness, 1, 5, "1"));
  EXPECT_EQ(GetCData2LongData(Row(GetVK08FramElement(m, 1, 0), 2), 0), 2);
  EXPECT_EQ(GetCData2LongData(Row(GetVK08FramElement(m, 1, 0), 1), 0), 100);
  // The device grid of the second frame, whose last element already names entry 1.
  TestFrame* devicesFrame = nullptr;
  auto* devices = Open<CGridCtrlViewFrameElm2>(devicesFrame, 43, "0,3,1,0");
  SetCData2StrData(Row(devices->GetShownTable(), 2), 3, "1");
  ASSERT_TRUE(Enter(devices, 1, 1, "dev1"));
  EXPECT_EQ(GetCData2LongData(Row(GetVK08FramElement(m, 1, 1), 2), 0), 2);
  EXPECT_EQ(GetCData2LongData(Row(GetVK08FramElement(m, 1, 1), 1), 0), 100);
}

// Device names pasted into the element-device grid resolve the element's device as a typed one
// does: the top row (the last element) takes the device of restoring-force entry 1, the one below
// keeps its own values (100).
TEST_F(ModelViews, PastedDeviceNamesResolveTheDevicesAsTypedOnes) {
  CVK08Data* m = Model();
  TestFrame* frame = nullptr;
  auto* devices = Open<CGridCtrlViewFrameElm2>(frame, 43, "0,3,1,0");
  SetCData2StrData(Row(devices->GetShownTable(), 2), 3, "1");
  Paste(devices, 1, 1, "dev1");
  EXPECT_EQ(GetCData2LongData(Row(GetVK08FramElement(m, 1, 1), 2), 0), 2);
  EXPECT_EQ(GetCData2LongData(Row(GetVK08FramElement(m, 1, 1), 1), 0), 100);
}

// The log goes to the user's run-time folder, never to the install folder.
TEST_F(ModelViews, TheBaseLogIsWrittenWhereItMayBeAndNeverStopsTheFill) {
  const std::string log = plat::JoinPath(viewApp.GetRunTimeFolder(), "Base.log");
  ASSERT_NE(docpath::Folder(log), viewApp.GetInstallFolder());
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable);
    plat::RemoveFile(log);
    if (!writable) plat::CreateDirectories(log);
    boxes.boxes.clear();
    TestFrame* frame = nullptr;
    auto* view = Open<CGridCtrlViewBase2>(frame, 10, "0,0,0,0");
    view->OnActivateView(true);
    EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 1);
    EXPECT_EQ(plat::FileExists(log), writable);
    EXPECT_FALSE(plat::FileExists(viewApp.GetInstallFolder() + "/Base.log"));
    EXPECT_TRUE(boxes.boxes.empty());
    Close(frame);
  }
}

}  // namespace
}  // namespace viewtest
