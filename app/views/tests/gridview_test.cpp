// The grid editor framework on a real document: the definition and its failures, the load of
// the data kind, edits submitted once with the grid kept where it was, the update rules between
// windows, the dispatch of the grid's notifications, widths in the profile and the form's
// differences.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "GridCtrlFormView.h"
#include "GridCtrlView.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "gridctrl.h"
#include "guitest.h"
#include "platform/profile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"
#include "viewtest.h"

namespace viewtest {
namespace {

// Grid definition that the fixture installs as item 151; VELKORA_GRID_DIR has to be defined by the
// build as a string.
const std::string kModeDamp = std::string(VELKORA_GRID_DIR) + "/ModeDamp.xml";

// Records the operations the framework calls, then runs them.
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  // The name is logged before the base runs, so operations that the base calls in turn are listed
  // after it.
  void FillGrid() override {
    calls.push_back("fill");
    Base::FillGrid();
  }
  void SubmitChange() override {
    calls.push_back("submit");
    Base::SubmitChange();
  }
  // Unlike fill and submit, the insert, delete and choice overrides do not call Base, so a test
  // can send these notifications without the table gaining or losing rows.
  void InsertRows(int row, int count) override { calls.push_back("insert " + Pair(row, count)); }
  void DeleteRows(int row, int count) override { calls.push_back("delete " + Pair(row, count)); }
  void OnChoiceMade(int row, int column) override { calls.push_back("choice " + Pair(row, column)); }
  // Kept in call order and never emptied here: a test clears it just before the step it wants to
  // observe, otherwise the calls made while the window opened would still be in it.
  std::vector<std::string> calls;

 protected:
  static std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
};

// A view that also records appended rows and clicks, two operations for which RecordingForm has no
// override.
class RecordingView : public Recording<CGridCtrlView> {
 public:
  using Recording<CGridCtrlView>::Recording;
  // The base must run here: its own FillGrid and InsertRows calls come back through the overrides,
  // which is how one append notification gives "appended 61,2", "fill", "insert 61,2".
  void OnRowsAppended(int row, int column) override {
    calls.push_back("appended " + Pair(row, column));
    CGridCtrlView::OnRowsAppended(row, column);
  }
  void OnCellClicked(int row, int column) override { calls.push_back("click " + Pair(row, column)); }
};

class RecordingForm : public Recording<CGridCtrlFormView> {
 public:
  using Recording<CGridCtrlFormView>::Recording;
  // Recorded without calling the base, so the tab has no further effect in the test.
  void OnTabOut(int row, int column) override { calls.push_back("tab out " + Pair(row, column)); }
};

// The cast is unchecked and the handle must belong to a grid that was created; a view whose
// definition failed to load has a null handle.
wxGrid* GridOf(CGridViewBase* view) { return static_cast<wxGrid*>(GetLatticorWnd(view->GetGridHandle())); }

// Posts a grid notification to the view as its grid does, and lets it be handled.
void Notify(CGridViewBase* view, unsigned message, int low, int high, int id = kGridControlId) {
  // Packs both numbers into one value, low in the bottom 16 bits: 3 and 2 give 3 + 2 * 65536 =
  // 131075. low must lie in 0 to 65535, or it would spill into high.
  plat::ui::PostToWindow(plat::ui::ToHandle(view), plat::MakeMessage(plat::kMsgGrid, message),
                         static_cast<uintptr_t>(id), low | (high << 16));
  // The message is only queued by the post; running the pending events here lets a caller check
  // the result on its next line.
  wxTheApp->ProcessPendingEvents();
}

// Edits a cell through the real editor control. row and column count from 1 as in the grid
// control's functions, while wxGrid counts from 0, hence the subtraction.
void TypeInto(CGridViewBase* view, int row, int column, const wxString& text) {
  wxGrid* grid = GridOf(view);
  grid->SetGridCursor(row - 1, column - 1);
  grid->EnableCellEditControl();
  // A failed ASSERT leaves just this helper, and the calling test carries on.
  ASSERT_TRUE(grid->IsCellEditControlEnabled());
  wxGridCellEditor* editor = grid->GetCellEditor(row - 1, column - 1);
  // Holds for cells edited in a plain text control; another kind of editor would make this cast
  // invalid.
  static_cast<wxTextCtrl*>(editor->GetControl())->SetValue(text);
  // GetCellEditor hands out a counted reference, which has to be given back.
  editor->DecRef();
  // Closing the editor is what commits the text to the cell and so starts the change notification.
  grid->DisableCellEditControl();
}

class GridViewTest : public ViewTest {
 protected:
  // Runs before every test: 60 entries, each with 0.02 as its first value, so any other number
  // found later comes from the test's own edit.
  GridViewTest() {
    InstallGrid(151, kModeDamp);
    SetVK08ModeDataNum(doc->GetModel(), 60);
    for (int i = 0; i < 60; ++i) SetCData2DoubleData(GetCData2ExtData(GetVK08ModeData(doc->GetModel()), i), 0, 0.02);
  }
  // index counts from 0, so the value shown in grid row 33 is Damping(model, 32).
  double Damping(CVK08Data* model, int index) {
    return GetCData2DoubleData(GetCData2ExtData(GetVK08ModeData(model), index), 0);
  }
};

TEST_F(GridViewTest, DefinitionGivesTitleAndDataKindAndLoadsTheTable) {
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlView>(frame, 151);
  ASSERT_NE(view->GetGridHandle(), nullptr);
  EXPECT_EQ(view->GetTitle(), "モードの減衰データ");
  EXPECT_EQ(view->GetDataKind(), UPDATE_MODE);
  EXPECT_EQ(frame->windowText, "モードの減衰データ");
  EXPECT_EQ(frame->document, doc.get());
  EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 60);
  EXPECT_EQ(GetCellDispText(view->GetGridHandle(), 1, 1), "0.02");
  EXPECT_EQ(view->GetShownTable(), GetVK08ModeData(view->GetModelCopy())) << "the table lies in the view's copy";
  // The drawing caption must come before the shown one, and the pair once only: a second load
  // while opening would repeat it.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"モードの減衰データ 描画中・・・", "モードの減衰データ 表示"}));
  EXPECT_TRUE(doc->submissions.empty());
  guitest::Settle(100);
  guitest::ExpectLaidOut(frame, guitest::OutputFolder() + "/mode-damping.png");
}

// Checks that a failed load is reported and that the view then survives an update and a
// notification without a grid.
TEST_F(GridViewTest, AMissingOrUnreadableDefinitionLeavesTheViewEmpty) {
  testsupport::WriteBytes(dir.file("install/Grid/bad.xml"), "<ROOT VERSION=\"1\"><CDATA2EXT/></ROOT>");
  viewApp.gridFiles[7] = "Grid/bad.xml";
  struct {
    int item;
    bool form;
    std::string path;
    size_t boxes;  // the data tree reports a file it cannot read itself
  } cases[] = {
      {5, false, dir.file("install/"), 1},
      {5, true, dir.file("install/"), 2},
      {7, false, dir.file("install/Grid/bad.xml"), 1},
      {7, true, dir.file("install/Grid/bad.xml"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << (c.form ? " form" : " view"));
    boxes.boxes.clear();
    TestFrame* frame = nullptr;
    // One branch is cast to the common base because the conditional operator finds no shared type
    // for two unrelated pointer types.
    CGridViewBase* view = c.form ? static_cast<CGridViewBase*>(Open<CGridCtrlFormView>(frame, c.item))
                                 : Open<CGridCtrlView>(frame, c.item);
    EXPECT_EQ(view->GetGridHandle(), nullptr);
    ASSERT_EQ(boxes.boxes.size(), c.boxes);
    // The last box is compared because the form with item 5 raises two, and the framework's own
    // message comes after the other.
    EXPECT_EQ(boxes.boxes.back().text, c.path + " 読み込みに失敗しました");
    EXPECT_EQ(frame->document, nullptr) << "the frame sends no close notice";
    EXPECT_EQ(view->GetTitle(), "GridView");
    // This call is itself logged as a submission, so the count of 1 below shows that the cell
    // notification added none.
    doc->UpdateModel(nullptr, doc->GetModel(), UPDATE_RELOAD, -1, -1, -1, 0);
    Notify(view, LATTICOR_CELL_CHANGED, 1, 1);
    EXPECT_EQ(doc->submissions.size(), 1u) << "only the test's own";
    // Emptied for the next case, which again expects exactly one.
    doc->submissions.clear();
  }
}

TEST_F(GridViewTest, AnEditIsSubmittedOnceAndTheGridStaysWhereItWas) {
  TestFrame* frame = nullptr;
  auto* view = Open<RecordingView>(frame, 151);
  wxGrid* grid = GridOf(view);
  SetLatticorScrollPosY(view->GetGridHandle(), 30);
  guitest::Settle(20);
  const int scroll = GetGridScrollPos(view->GetGridHandle(), 1, 0);
  // With a scroll of 0 the later comparisons would pass even if a refill jumped back to the top.
  ASSERT_GT(scroll, 0);
  view->calls.clear();

  TypeInto(view, 33, 1, "0.05");
  guitest::RunEventsUntil([&] { return !doc->submissions.empty(); });
  // The wait ends at the first submission; the extra time gives a wrong second one the chance to
  // appear before the count is checked.
  guitest::Settle(30);
  ASSERT_EQ(doc->submissions.size(), 1u);
  const Submission& s = doc->submissions[0];
  EXPECT_EQ(s.sender, static_cast<CUpdateSender*>(view));
  EXPECT_EQ((std::vector<int>{s.kind, s.index1, s.index2, s.index3, s.flags}),
            (std::vector<int>{UPDATE_MODE, 1, 2, -1, 0}));
  EXPECT_EQ(Damping(doc->GetModel(), 32), 0.05);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"submit"})) << "a view is not refreshed by its own edit";
  EXPECT_EQ(GetGridScrollPos(view->GetGridHandle(), 1, 0), scroll);
  EXPECT_EQ(grid->GetGridCursorRow(), 32);

  // A paste (1028): one submission, then the grid is refilled where it was.
  doc->submissions.clear();
  view->calls.clear();
  // wxGrid row 34 counted from 0, so the pasted value is expected at model index 34.
  grid->SetGridCursor(34, 0);
  ASSERT_TRUE(wxTheClipboard->Open());
  // The clipboard takes ownership of the data object, so it is not deleted here.
  wxTheClipboard->SetData(new wxTextDataObject("0.03"));
  wxTheClipboard->Close();
  EXPECT_TRUE(view->OnCmdMsg(57637));
  guitest::RunEventsUntil([&] { return !doc->submissions.empty(); });
  guitest::Settle(30);
  EXPECT_EQ(Damping(doc->GetModel(), 34), 0.03);
  ASSERT_EQ(doc->submissions.size(), 1u);
  // Unlike the typed edit, a paste also refills the view that sent it, which is why scroll and
  // cursor are checked again afterwards.
  EXPECT_EQ(view->calls, (std::vector<std::string>{"submit", "fill"}));
  EXPECT_EQ(GetGridScrollPos(view->GetGridHandle(), 1, 0), scroll);
  EXPECT_EQ(grid->GetGridCursorRow(), 34);
  EXPECT_EQ(grid->GetGridCursorCol(), 0);
}

// Follows one change from window A to B, then a settings update and an undo that have no sending
// window.
TEST_F(GridViewTest, OtherWindowsTakeTheChangeAndTheEnterDirection) {
  TestFrame* frameA = nullptr;
  TestFrame* frameB = nullptr;
  auto* a = Open<RecordingView>(frameA, 151);
  auto* b = Open<RecordingView>(frameB, 151);
  // B was shown and left for A.
  b->OnActivateView(true);
  b->OnActivateView(false);
  a->OnActivateView(true);
  a->calls.clear();
  b->calls.clear();
  SetCellDispText(a->GetGridHandle(), 3, 1, "0.07");
  guitest::RunEventsUntil([&] { return !doc->submissions.empty(); });
  guitest::Settle(30);
  EXPECT_EQ(a->calls, (std::vector<std::string>{"submit"}));
  // B's fill takes the new value into its model copy at once, but its cells keep the old text
  // until activation. Grid row 3 is model index 2, so the copy holds 0.07 while the cell still
  // shows 0.02.
  EXPECT_EQ(b->calls, (std::vector<std::string>{"fill"}));
  EXPECT_EQ(Damping(b->GetModelCopy(), 2), 0.07);
  EXPECT_EQ(GetCellDispText(b->GetGridHandle(), 3, 1), "0.02") << "not rebuilt until it is shown";
  b->OnActivateView(true);
  EXPECT_EQ(GetCellDispText(b->GetGridHandle(), 3, 1), "0.07");

  // The Enter direction reaches every grid, nothing is reloaded.
  a->calls.clear();
  b->calls.clear();
  // Written before the update is sent, because the grids pick up the new direction when they
  // handle it.
  plat::WriteProfileInt("TOOL", "GRIDDIR", 1);
  doc->UpdateModel(nullptr, nullptr, UPDATE_VIEWS, -1, -1, -1, 0);
  for (CGridViewBase* view : {static_cast<CGridViewBase*>(a), static_cast<CGridViewBase*>(b)}) {
    wxGrid* grid = GridOf(view);
    grid->SetGridCursor(4, 0);
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    grid->GetEventHandler()->ProcessEvent(enter);
    // From row 4 the cursor goes to row 5, so with GRIDDIR at 1 Enter moves down.
    EXPECT_EQ(grid->GetGridCursorRow(), 5);
  }
  EXPECT_TRUE(a->calls.empty());
  EXPECT_TRUE(b->calls.empty());
  plat::WriteProfileInt("TOOL", "GRIDDIR", 0);

  // Undo brings the value back into both.
  doc->Undo(nullptr);
  EXPECT_EQ(Damping(a->GetModelCopy(), 2), 0.02);
  EXPECT_EQ(Damping(b->GetModelCopy(), 2), 0.02);
}

TEST_F(GridViewTest, WidthsAreSavedByNameAndReadAgainWhenAWindowCloses) {
  TestFrame* frameA = nullptr;
  TestFrame* frameB = nullptr;
  auto* a = Open<CGridCtrlView>(frameA, 151);
  auto* b = Open<CGridCtrlView>(frameB, 151);
  GridOf(a)->SetColSize(0, 155);
  // SetColSize sends no event of its own, so the event that a user's drag would cause is built by
  // hand; handling it is what saves the width.
  wxGridSizeEvent drag(kGridControlId, wxEVT_GRID_COL_SIZE, GridOf(a), 0);
  GridOf(a)->GetEventHandler()->ProcessEvent(drag);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(plat::GetProfileString(kWidthSection, "モードの減衰データ"), "155");
  // Saving leaves other open windows alone: B stays at 120 until the close notice makes it read
  // the profile.
  EXPECT_EQ(GridOf(b)->GetColSize(0), 120);
  // An editor window closes: the others read the widths again.
  doc->UpdateModel(nullptr, nullptr, UPDATE_WINDOW_CLOSED, 0, -1, -1, 0);
  EXPECT_EQ(GridOf(b)->GetColSize(0), 155);
  // A new window starts with them.
  TestFrame* frameC = nullptr;
  auto* c = Open<CGridCtrlView>(frameC, 151);
  EXPECT_EQ(GridOf(c)->GetColSize(0), 155);
}

TEST_F(GridViewTest, NotificationsReachTheirOperations) {
  struct Case {
    unsigned message;
    int low, high;
    std::vector<std::string> view;
    std::vector<std::string> form;
  };
  // Both windows get the same numbers. They differ in four cases: a paste refills the view but not
  // the form, the form alone handles tab out, and the view alone handles clicks and appended rows.
  // Row 61 is the first past the 60 loaded.
  const Case cases[] = {
      {LATTICOR_CHOICE_MADE, 2, 1, {"choice 2,1"}, {"choice 2,1"}},
      {1026, 2, 1, {}, {}},
      {LATTICOR_INSERT_ROWS, 3, 2, {"insert 3,2"}, {"insert 3,2"}},
      {LATTICOR_DELETE_ROWS, 3, 2, {"delete 3,2"}, {"delete 3,2"}},
      {LATTICOR_ROWS_CHANGED, 3, 2, {"submit"}, {"submit"}},
      {LATTICOR_CELLS_PASTED, 3, 1, {"submit", "fill"}, {"submit"}},
      {LATTICOR_TAB_OUT, 3, 1, {}, {"tab out 3,1"}},
      {LATTICOR_CELL_CLICKED, 3, 1, {"click 3,1"}, {}},
      {LATTICOR_APPEND_ROWS, 61, 2, {"appended 61,2", "fill", "insert 61,2"}, {}},
  };
  // One window at a time, so that neither hears the other's submissions.
  auto check = [&](auto* window, std::vector<std::string> Case::*expected) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      window->calls.clear();
      Notify(window, c.message, c.low, c.high);
      EXPECT_EQ(window->calls, c.*expected);
    }
  };
  TestFrame* frameF = nullptr;
  check(Open<RecordingForm>(frameF, 151), &Case::form);
  // Destroy puts off deleting a top-level window until idle time, so idle processing is run before
  // the view opens; otherwise the form would still receive the view's updates.
  frameF->Destroy();
  wxTheApp->ProcessIdle();
  frames.clear();
  TestFrame* frameV = nullptr;
  auto* view = Open<RecordingView>(frameV, 151);
  check(view, &Case::view);
  // Another grid's notifications are not this view's.
  view->calls.clear();
  // Same message and numbers, but a different control id, which has to be enough for the view to
  // ignore it.
  Notify(view, LATTICOR_ROWS_CHANGED, 1, 1, kGridControlId + 1);
  EXPECT_TRUE(view->calls.empty());
  // Messages for the caption bar.
  frame.log.clear();
  Notify(view, LATTICOR_INPUT_ERROR, 1, 1);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"入力値にエラーがありました"}));
}

TEST_F(GridViewTest, TheFormKeepsItsGridOnTopAndRebuildsOnlyAfterARefill) {
  TestFrame* window = nullptr;
  auto* form = Open<RecordingForm>(window, 151);
  wxGrid* grid = GridOf(form);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetPosition(), wxPoint(0, 0));
  EXPECT_EQ(grid->GetSize().GetHeight(), kFormGridHeight);
  window->SetSize(800, 600);
  // The form is sized to the frame's client area by hand; its grid must then follow in width and
  // keep its fixed height.
  form->SetSize(window->GetClientSize());
  guitest::Settle(30);
  EXPECT_EQ(grid->GetSize(), wxSize(form->GetClientSize().GetWidth(), kFormGridHeight));

  frame.log.clear();
  form->OnActivateView(true);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"モードの減衰データ"})) << "no rows were reloaded";
  // Filling marks the form for a rebuild, which the next activation carries out: the title caption
  // alone before, title, drawing and shown after.
  form->FillGrid();
  frame.log.clear();
  form->OnActivateView(true);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"モードの減衰データ", "モードの減衰データ 描画中・・・",
                                                  "モードの減衰データ 表示"}));
  // The rebuild must clear the flag, or each later activation would load the rows again.
  EXPECT_EQ(form->GetRedrawFlag(), 0);
}

}  // namespace
}  // namespace viewtest
