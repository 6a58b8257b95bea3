// The wave group and case grids, the wave-case form and the input-wave tree's window on a real
// document: rows the grid adds are completed, the form's wave choices go round the add-wave
// dialog, and a drag in the tree control submits its copy.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "Lodric.h"
#include "Morrant.h"
#include "Ondrel.h"
#include "UpdateKind.h"
#include "WaveCase2View.h"
#include "WaveGridViews.h"
#include "WxWaveDataTree.h"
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

using plat::ui::FromWx;

const std::string kGridDir = VELKORA_GRID_DIR;

// What the grid does when the engineer inserts rows of a grid that makes their records itself:
// new records in the shape the definition gives, then its notifications.
void InsertRowsAsTheGrid(CGridViewBase* view, int row, int count, int doubles, int longs, int strings) {
  // Rows count from 1 and table indexes from 0, so row 2 inserts at index 1. Each pass inserts at
  // the same place and pushes the earlier ones down; two rows at row 2 of a two-row table give new
  // records at 1 and 2 and move the old second one to 3.
  for (int i = 0; i < count; ++i) {
    CData2* record = InsertCData2ExtData(view->GetShownTable(), row - 1, nullptr);
    SetCData2(record, doubles, longs, strings);
    // Number 0 stands for a record not numbered yet; the group test expects the view to have
    // replaced it after the notifications.
    SetCData2No(record, 0);
  }
  // The records must be in the table before the view is told, since the view completes what it
  // finds there.
  Notify(view, LATTICOR_INSERT_ROWS, row, count);
  Notify(view, LATTICOR_ROWS_CHANGED, row, count);
}

// Three groups, the first with two cases. The cases are added straight to the model before a view
// opens, so they leave no submissions behind.
class WaveViewTest : public ViewTest {
 protected:
  WaveViewTest() {
    // The item numbers are the ones the tests pass to Open as the frame's second view number: 141
    // for groups, 142 for the cases of a group, 143 for the form of one case.
    InstallGrid(141, kGridDir + "/WaveGroup.xml");
    InstallGrid(142, kGridDir + "/WaveCase1.xml");
    InstallGrid(143, kGridDir + "/WaveCase2.xml");
    for (int g = 0; g < 3; ++g) AddVK08WaveGroupDataItem(Model());
    AddVK08WaveCaseDataItem(Model(), 0);
    AddVK08WaveCaseDataItem(Model(), 0);
    // 0.02 marks Case-2, so the tests can follow this record when rows before it come and go.
    SetCData2DoubleData(Case(0, 1), 1, 0.02);
  }
  CVK08Data* Model() { return doc->GetModel(); }
  // Looks the record up at each call, so an index means the table as it is now. After an insert or
  // delete the same index can name another record.
  CData2* Case(int group, int index) { return GetVK08WaveCaseDataItem(Model(), group, index); }
  CData2* Group(int index) { return GetVK08WaveGroupDataItem(Model(), index); }
};

TEST_F(WaveViewTest, NewGroupsGetNumbersAndCaseTablesAndDeletedOnesLoseTheirs) {
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewWaveGroup>(frame, 141, "0,0");
  ASSERT_NE(view->GetGridHandle(), nullptr);
  EXPECT_EQ(frame->windowText, "解析グループ");
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 3);
  // The number of the first group is kept to prove at the end that the group left over is the
  // original one and not a renumbered row.
  const int32_t first = GetCData2No(Group(0));

  InsertRowsAsTheGrid(view, 2, 1, 10, 10, 5);
  ASSERT_EQ(GetVK08WaveGroupDataNum(Model()), 4);
  EXPECT_NE(GetCData2No(Group(1)), 0);
  // The new group sits at index 1 and must have a case table of its own there. If the tables did
  // not move along with the groups, the ones behind it would be paired with the wrong cases.
  EXPECT_NE(GetVK08WaveCaseData(Model(), 1), nullptr);
  EXPECT_EQ(GetVK08WaveCaseDataNum(Model(), 0), 2) << "the first group keeps its cases";
  ASSERT_FALSE(doc->submissions.empty());
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_WAVE_GROUP);
  EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 4);

  // Three rows from row 2: the groups at 1, 2 and 3 go, each with its cases.
  Enter(view, 1, 1, "主要動");
  // Unlike the insertion, nothing is taken out by hand: the view removes the records itself when
  // told. Four groups less the three from row 2 leave the one at index 0.
  Notify(view, LATTICOR_DELETE_ROWS, 2, 3);
  Notify(view, LATTICOR_ROWS_CHANGED, 2, 3);
  ASSERT_EQ(GetVK08WaveGroupDataNum(Model()), 1);
  EXPECT_EQ(GetCData2No(Group(0)), first);
  EXPECT_EQ(Str(Group(0), 0), "主要動");
  EXPECT_EQ(GetLatticorRowCount(view->GetGridHandle()), 1);
}

TEST_F(WaveViewTest, NewCasesTakeTheCaseDefaultsAndTheWindowIsNamedAfterItsGroup) {
  TestFrame* frame = nullptr;
  // The last number of the position picks the group: "0,1,0" is Group-1, and "0,1,2" further down
  // is Group-3.
  auto* view = Open<CGridCtrlViewWaveCase1>(frame, 142, "0,1,0");
  ASSERT_NE(view->GetGridHandle(), nullptr);
  EXPECT_EQ(frame->windowText, "Group-1");
  ASSERT_EQ(GetLatticorRowCount(view->GetGridHandle()), 2);

  InsertRowsAsTheGrid(view, 2, 2, 50, 50, 10);
  ASSERT_EQ(GetVK08WaveCaseDataNum(Model(), 0), 4);
  // The two new rows are at indexes 1 and 2; Case-1 stays at 0, and the old Case-2 with its 0.02
  // has moved to 3.
  for (int index : {1, 2}) {
    SCOPED_TRACE(index);
    const CData2* made = Case(0, index);
    EXPECT_EQ(Str(made, 0), "") << "its name is the one the grid gave it";
    EXPECT_EQ(Str(made, 1), "指定しない");
    EXPECT_EQ(Str(made, 3), "指定しない");
    EXPECT_EQ(GetCData2DoubleData(made, 1), 0.005);
    EXPECT_EQ(GetCData2DoubleData(made, 16), 1.0);
    EXPECT_EQ(GetCData2LongData(made, 32), 2);
  }
  EXPECT_EQ(Str(Case(0, 0), 0), "Case-1");
  EXPECT_EQ(GetCData2DoubleData(Case(0, 3), 1), 0.02) << "the case that was there is untouched";
  ASSERT_FALSE(doc->submissions.empty());
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_WAVE_CASE);
  // A case submission names the group it belongs to, here 0.
  EXPECT_EQ(doc->submissions[0].index1, 0);

  // Row 1 is index 0, so Case-1 goes and the record with 0.02 moves from 3 to 2.
  Notify(view, LATTICOR_DELETE_ROWS, 1, 1);
  EXPECT_EQ(GetVK08WaveCaseDataNum(Model(), 0), 3);
  EXPECT_EQ(GetCData2DoubleData(Case(0, 2), 1), 0.02);

  // The window of the third group.
  TestFrame* third = nullptr;
  Open<CGridCtrlViewWaveCase1>(third, 142, "0,1,2");
  EXPECT_EQ(third->windowText, "Group-3");
}

// The case grid refuses, as typed, the steps and intervals the pre-check would refuse with the
// case's analysis time; the record keeps its value and the caption bar names the column.
TEST_F(WaveViewTest, TheCaseGridRefusesStepsAndIntervalsThePreCheckRefuses) {
  SetCData2LongData(Case(0, 0), 0, 1);  // an analysis time of its own
  SetCData2DoubleData(Case(0, 0), 0, 120);
  TestFrame* frame = nullptr;
  auto* view = Open<CGridCtrlViewWaveCase1>(frame, 142, "0,1,0");
  ASSERT_NE(view->GetGridHandle(), nullptr);
  struct Entry {
    int column;
    const char* text;
    const char* refusal;  // null: taken
  };
  // With a time of 120 s, 0.00001 lies within the range for a step but gives 12,000,000 steps,
  // over the limit of 2,000,000. 0.0001 gives 1,200,000 and is taken.
  const Entry entries[] = {
      {5, "0", "「応答解析時間間隔(s)」の欄: 応答解析時間間隔は0.000001～2147秒の範囲で入力してください"},
      {5, "1e308", "「応答解析時間間隔(s)」の欄: 応答解析時間間隔は0.000001～2147秒の範囲で入力してください"},
      {5, "0.00001",
       "「応答解析時間間隔(s)」の欄: "
       "解析時間÷応答解析時間間隔が2000000ステップ以上になります。時間間隔を大きくするか解析時間を短くして、2000000ステップ未満にしてください"},
      {6, "5000", "「時刻歴作成時間間隔(s)」の欄: 時刻歴作成時間間隔は0～2147秒の範囲で入力してください"},
      {5, "0.0001", nullptr},
      {6, "0.05", nullptr},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.text);
    // Column 5 is kept in double 1 of the case record and column 6 in double 2.
    const double before = GetCData2DoubleData(Case(0, 0), e.column == 5 ? 1 : 2);
    // The local frame is the child frame and hides the fixture's member of that name. The captions
    // are read from the main frame's log, hence this->frame.
    this->frame.log.clear();
    doc->submissions.clear();
    SetCellDispText(view->GetGridHandle(), 1, e.column, e.text);
    // The view's answer to a typed cell may still be waiting in the event queue, so the queue is
    // run before anything is checked.
    wxTheApp->ProcessPendingEvents();
    if (e.refusal != nullptr) {
      EXPECT_EQ(GetCData2DoubleData(Case(0, 0), e.column == 5 ? 1 : 2), before);
      EXPECT_TRUE(doc->submissions.empty());
      // Exactly one caption may come for a refused entry. The log was emptied before it, so a
      // second message would show here.
      EXPECT_EQ(Captions(), std::vector<std::string>{std::string("入力値にエラーがありました: ") + e.refusal});
    } else {
      EXPECT_EQ(GetCData2DoubleData(Case(0, 0), e.column == 5 ? 1 : 2), plat::AtoF(e.text));
    }
  }
}

// Adds to the case a wave in the first direction only, with distinct values in its slots, so a
// test can tell which of them a pick, a dialog or an edit has touched.
class WaveFormTest : public WaveViewTest {
 protected:
  WaveFormTest() {
    CData2* c = Case(0, 0);
    SetCData2StrData(c, 1, "EQ-X");
    SetCData2StrData(c, 4, "/waves/EQ-X.vkwv");
    // Set to 1 so that the 0 expected after adding a wave from the dialog proves the slot was
    // written.
    SetCData2LongData(c, 13, 1);
    SetCData2DoubleData(c, 11, 40.0);
    SetCData2DoubleData(c, 12, 300.0);
    SetCData2DoubleData(c, 14, 250.0);
    SetCData2LongData(c, 12, 0);
    // The second direction holds the text of an unset wave, which the form has to show as "指定しない".
    // Its 12.5 below must outlive a dialog that is closed without a choice.
    SetCData2StrData(c, 2, "（未指定）");
    SetCData2DoubleData(c, 21, 12.5);
  }
  // Opens the form of the first case of the first group. Submissions from the opening are dropped,
  // so a test's count starts at its own first edit.
  CWaveCase2View* OpenForm(TestFrame*& frame) {
    auto* form = Open<CWaveCase2View>(frame, 143, "0,1,0,0");
    doc->submissions.clear();
    return form;
  }
  // A pick in the wave-name list, as the grid tells it: the value, then the choice.
  void Pick(CWaveCase2View* form, int row, const std::string& text) {
    // Rows are the directions, from 1, and column 1 is the wave name. The text is already in the
    // cell when the choice is announced, so the form has to put the old name back if the choice is
    // not carried out.
    Enter(form, row, 1, text);
    Notify(form, LATTICOR_CHOICE_MADE, row, 1);
  }
  template <class T>
  T* Control(CWaveCase2View* form, int id) {
    // The cast is unchecked: T must be the class the form created under this id, and the id must
    // exist on the form.
    return static_cast<T*>(form->FindWindow(id));
  }
  // Types a text and leaves the field without moving the real focus. ChangeValue sends no text
  // event, so the form hears only of the focus loss, which is where it takes the value over.
  void LeaveEdit(CWaveCase2View* form, int id, const std::string& text) {
    auto* edit = Control<wxTextCtrl>(form, id);
    edit->ChangeValue(plat::ui::ToWx(text));
    wxFocusEvent leave(wxEVT_KILL_FOCUS, id);
    leave.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(leave);
  }
  // The open add-wave dialog, null when there is none.
  static wxDialog* WaveDialog() {
    // Finds the dialog by its list box among the top-level windows. Closing a window only
    // schedules its deletion, so one already on its way out is skipped; otherwise a closed dialog
    // could still be found.
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(window);
      if (!dialog || dialog->IsBeingDeleted()) continue;
      for (wxWindow* child : dialog->GetChildren())
        if (dynamic_cast<wxListBox*>(child)) return dialog;
    }
    return nullptr;
  }
  // The spy holds back posted messages so that a test can look at them first; this hands them to
  // their windows. The list is emptied before the events run, so a message posted while they are
  // handled stays in it for the next call.
  void DeliverPosts() {
    for (const auto& post : boxes.posts) plat::ui::PostToWindow(post.target, post.message, post.wparam, post.lparam);
    boxes.posts.clear();
    wxTheApp->ProcessPendingEvents();
  }
};

TEST_F(WaveFormTest, TheFormShowsTheCaseWithTheChoicesOfEachDirection) {
  TestFrame* frame = nullptr;
  auto* form = OpenForm(frame);
  ASSERT_NE(form->GetGridHandle(), nullptr);
  // The position "0,1,0,0" resolves to group and case, and the title joins both names.
  EXPECT_EQ(frame->windowText, "Group-1-Case-1");
  CLatticorHelper* grid = form->GetGridHandle();
  EXPECT_EQ(GetCellDispText(grid, 2, 0), "Y方向");
  EXPECT_EQ(GetCellDispText(grid, 1, 1), "EQ-X");
  EXPECT_EQ(GetCellDispText(grid, 2, 1), "指定しない") << "an unset wave is no wave";
  EXPECT_EQ(GetCellDispText(grid, 1, 5), "最大加速度指定");
  // The wxGrid counts rows and columns from 0 and has no column for the direction label, while the
  // helper counts rows from 1 with the label as column 0. Cell (0, 6) here is row 1, column 7
  // there.
  EXPECT_EQ(GridOf(form)->GetColSize(8), 0) << "the file column is hidden";
  EXPECT_TRUE(GridOf(form)->IsReadOnly(0, 6)) << "no input velocity while the acceleration is given";
  // The form's grid draws its lists from blocks 3 and 4.
  wxGridCellEditor* editor = GridOf(form)->GetCellEditor(0, 0);
  EXPECT_NE(editor, nullptr);
  // GetCellEditor hands out a counted reference, which the caller has to give back.
  editor->DecRef();
  auto* time = Control<wxTextCtrl>(form, WAVECASE_ID_TIME);
  EXPECT_FALSE(time->IsEnabled());
  // The 40.0 comes from the first direction's slot 11. This field shows two decimals, unlike the
  // step and interval fields, which drop trailing zeros.
  EXPECT_EQ(FromWx(time->GetValue()), "40.00") << "the longest of the three durations";
  EXPECT_EQ(FromWx(Control<wxTextCtrl>(form, WAVECASE_ID_STEP)->GetValue()), "0.005");
  EXPECT_EQ(FromWx(Control<wxTextCtrl>(form, WAVECASE_ID_HISTORY_INTERVAL)->GetValue()), "0.01");
  EXPECT_TRUE(Control<wxRadioButton>(form, WAVECASE_ID_HISTORY_KEEP)->GetValue());
  guitest::Settle(50);
  guitest::ExpectLaidOutAtSizes(frame, guitest::OutputFolder() + "/wave-case.png");

  // A case deleted in another window closes this one at its next fill.
  DeleteVK08WaveCaseDataItem(Model(), 0, 0);
  DeleteVK08WaveCaseDataItem(Model(), 0, 0);
  doc->UpdateModel(nullptr, Model(), UPDATE_RELOAD, -1, -1, -1, 0);
  EXPECT_EQ(frame->closes, 1);
}

TEST_F(WaveFormTest, NoWaveAsksBeforeAWaveGoes) {
  TestFrame* frame = nullptr;
  auto* form = OpenForm(frame);
  // The answer has to be set before the pick, because the question is asked while the pick is
  // being handled.
  boxes.set_answer(plat::kIdNo);
  Pick(form, 1, "指定しない");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "選択された地震波を削除します。よろしいですか？");
  EXPECT_EQ(boxes.boxes[0].style, unsigned(plat::kMbYesNo));
  // Even with No the pick makes one submission, and after it record and cell both hold the old
  // wave.
  EXPECT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(Str(Case(0, 0), 1), "EQ-X");
  EXPECT_EQ(GetCellDispText(form->GetGridHandle(), 1, 1), "EQ-X");

  boxes.set_answer(plat::kIdYes);
  Pick(form, 1, "指定しない");
  EXPECT_EQ(Str(Case(0, 0), 1), "指定しない");
  // Yes clears the peaks that came with the wave, in slots 11 to 13.
  for (int item : {11, 12, 13}) EXPECT_EQ(GetCData2DoubleData(Case(0, 0), item), 0.0) << item;
  EXPECT_EQ(Str(Case(0, 0), 4), "/waves/EQ-X.vkwv") << "the path stays";
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 14), 250.0) << "the input peak stays";
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

// A wave name pasted into the grid is taken as the same pick from the list: "地震波の指定" can
// open no dialog from a paste, so the row keeps its wave and the choice's own text is never
// stored; "指定しない" asks before the wave goes and then clears its peaks.
TEST_F(WaveFormTest, PastedWaveNamesAreTakenAsPicks) {
  TestFrame* frame = nullptr;
  auto* form = OpenForm(frame);
  // Puts a text on the clipboard and pastes it into the first direction's wave name. A failed
  // ASSERT leaves only this lambda, not the test.
  auto paste = [&](const char* text) {
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(plat::ui::ToWx(text)));
    wxTheClipboard->Close();
    // Cell (0, 0) of the wxGrid is the cell the helper calls row 1, column 1.
    GridOf(form)->SetGridCursor(0, 0);
    ASSERT_EQ(OnCmdMsgGridCtrl(form->GetGridHandle(), 57637), 1);
    // The view may deal with the pasted cell in an event of its own, so pending events run before
    // the record is read.
    wxTheApp->ProcessPendingEvents();
  };
  paste("地震波の指定");
  EXPECT_EQ(Str(Case(0, 0), 1), "EQ-X");
  EXPECT_EQ(GetCellDispText(form->GetGridHandle(), 1, 1), "EQ-X");
  EXPECT_EQ(WaveDialog(), nullptr);

  boxes.set_answer(plat::kIdNo);
  paste("指定しない");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "選択された地震波を削除します。よろしいですか？");
  // After No the record and the cell must agree again. A pasted name left in the cell would differ
  // from the data.
  EXPECT_EQ(Str(Case(0, 0), 1), "EQ-X");
  EXPECT_EQ(GetCellDispText(form->GetGridHandle(), 1, 1), "EQ-X");

  boxes.set_answer(plat::kIdYes);
  paste("指定しない");
  EXPECT_EQ(Str(Case(0, 0), 1), "指定しない");
  for (int item : {11, 12, 13}) EXPECT_EQ(GetCData2DoubleData(Case(0, 0), item), 0.0) << item;
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 14), 250.0) << "the input peak stays";
}

TEST_F(WaveFormTest, TheAddWaveDialogGoesRoundAndBack) {
  // A wave in the data folder of new data.
  const std::string wave = std::string(APP_TEST_DATA) + "/wave.vkwv";
  ASSERT_TRUE(plat::CopyFile(wave, dir.file("scratch/wave.vkwv"), true));
  CSeismicWaveInfo* expected = CreateCSeismicWaveInfo();
  // The same file is read directly, so the values expected of the form come from the wave itself
  // and not from numbers written down here.
  ASSERT_EQ(ReadCSeismicWaveInfoFile(expected, dir.file("scratch/wave.vkwv").c_str()), 1);
  char name[256];
  GetCSeismicWaveInfoStrData(expected, 0, name, sizeof name);
  TestFrame* frame = nullptr;
  auto* form = OpenForm(frame);

  // Closed without a wave: the row is as it was.
  Pick(form, 2, "地震波の指定");
  wxDialog* dialog = WaveDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->Close();
  // The dialog does not stop the test while open, and it disappears only when events run, so the
  // test waits for that.
  ASSERT_TRUE(guitest::RunEventsUntil([] { return WaveDialog() == nullptr; }));
  ASSERT_EQ(boxes.posts.size(), 1u);
  // Nothing was chosen, so the message is the one for closing. The row is put right only when the
  // form receives it, which is why delivery comes before the checks.
  EXPECT_EQ(boxes.posts[0].message, unsigned(WM_WAVE_DLG_CLOSED));
  DeliverPosts();
  EXPECT_EQ(GetCellDispText(form->GetGridHandle(), 2, 1), "指定しない");
  // The record began with the unset text "（未指定）" and now holds the list's own wording for no wave,
  // while the 12.5 of that direction is untouched.
  EXPECT_EQ(Str(Case(0, 0), 2), "指定しない");
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 21), 12.5);

  // A wave added takes the row.
  Pick(form, 1, "地震波の指定");
  dialog = WaveDialog();
  ASSERT_NE(dialog, nullptr);
  wxListBox* list = nullptr;
  for (wxWindow* child : dialog->GetChildren())
    if (auto* l = dynamic_cast<wxListBox*>(child)) list = l;
  // The list offers just the one file copied into the data folder.
  ASSERT_EQ(list->GetCount(), 1u);
  list->SetSelection(0);
  // SetSelection on a list box sends no event, so the selection event is sent by hand for the
  // dialog to notice the choice.
  wxCommandEvent chosen(wxEVT_LISTBOX, list->GetId());
  chosen.SetEventObject(list);
  chosen.SetInt(0);
  list->GetEventHandler()->ProcessEvent(chosen);
  ASSERT_TRUE(guitest::Click(dialog, 1));
  ASSERT_TRUE(guitest::RunEventsUntil([] { return WaveDialog() == nullptr; }));
  ASSERT_EQ(boxes.posts.size(), 1u);
  EXPECT_EQ(boxes.posts[0].message, unsigned(WM_WAVE_ADD));
  // Cleared just before delivery, so the one submission counted below is the one that stores the
  // added wave.
  doc->submissions.clear();
  DeliverPosts();
  EXPECT_EQ(doc->submissions.size(), 1u);
  const CData2* c = Case(0, 0);
  EXPECT_EQ(Str(c, 1), name);
  // Values 1 and 3 of the wave file go to slots 11 and 12 of the case, replacing the fixture's
  // 40.0 and 300.0.
  EXPECT_EQ(GetCData2DoubleData(c, 11), GetCSeismicWaveInfoDoubletData(expected, 1));
  EXPECT_EQ(GetCData2DoubleData(c, 12), GetCSeismicWaveInfoDoubletData(expected, 3));
  EXPECT_EQ(Str(c, 4), dir.file("scratch/wave.vkwv"));
  EXPECT_EQ(GetCData2LongData(c, 13), 0) << "the individual data folder";
  EXPECT_EQ(GetCellDispText(form->GetGridHandle(), 1, 1), name);
  DeleteCSeismicWaveInfo(expected);
}

TEST_F(WaveFormTest, TooManyWavesAreRefusedAndTheRowKeepsItsWave) {
  // 19 cases over two groups, the case of the form among them; then a 20th in a third group.
  for (int i = 0; i < 7; ++i) AddVK08WaveCaseDataItem(Model(), 0);
  for (int i = 0; i < 10; ++i) AddVK08WaveCaseDataItem(Model(), 1);
  for (int cases : {19, 20}) {
    SCOPED_TRACE(cases);
    if (cases == 20) AddVK08WaveCaseDataItem(Model(), 2);
    TestFrame* frame = nullptr;
    auto* form = OpenForm(frame);
    boxes.boxes.clear();
    Pick(form, 1, "地震波の指定");
    wxDialog* dialog = WaveDialog();
    // With 19 cases the dialog still opens. It is closed and its message delivered, so the next
    // turn begins with no dialog open and no message waiting.
    if (cases == 19) {
      EXPECT_TRUE(boxes.boxes.empty());
      ASSERT_NE(dialog, nullptr);
      dialog->Close();
      ASSERT_TRUE(guitest::RunEventsUntil([] { return WaveDialog() == nullptr; }));
      DeliverPosts();
      continue;
    }
    EXPECT_EQ(dialog, nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // At 20 the pick is refused before a dialog appears, and the cell goes back to the wave it
    // had.
    EXPECT_EQ(boxes.boxes[0].text, "地震波数の最大値を超えました");
    EXPECT_EQ(GetCellDispText(form->GetGridHandle(), 1, 1), "EQ-X");
    // The next submission keeps the wave.
    Enter(form, 1, 6, "260");
    EXPECT_EQ(Str(Case(0, 0), 1), "EQ-X");
  }
}

TEST_F(WaveFormTest, EditsAreSubmittedInTheirOwnFormat) {
  // At least one decimal is kept, so 1 becomes "1.0" and 0 becomes "0.0", while 0.0125 loses no
  // digits.
  struct {
    double value;
    const char* text;
  } formats[] = {{0.005, "0.005"}, {1, "1.0"}, {120, "120.0"}, {0.0125, "0.0125"}, {0, "0.0"}};
  for (const auto& f : formats) EXPECT_EQ(CWaveCase2View::FormatTrimmed(f.value), f.text);

  TestFrame* frame = nullptr;
  auto* form = OpenForm(frame);
  LeaveEdit(form, WAVECASE_ID_STEP, "0.0125");
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 1), 0.0125);
  EXPECT_EQ(FromWx(Control<wxTextCtrl>(form, WAVECASE_ID_STEP)->GetValue()), "0.0125");
  EXPECT_EQ(doc->submissions.size(), 1u);
  // Leaving a field whose text has not changed must not submit, or merely tabbing through the form
  // would fill the undo list.
  LeaveEdit(form, WAVECASE_ID_STEP, "0.0125");
  EXPECT_EQ(doc->submissions.size(), 1u) << "nothing changed";

  doc->submissions.clear();
  LeaveEdit(form, WAVECASE_ID_HISTORY_INTERVAL, "2");
  // The form writes the value back in its own format, "2" as "2.0".
  EXPECT_EQ(FromWx(Control<wxTextCtrl>(form, WAVECASE_ID_HISTORY_INTERVAL)->GetValue()), "2.0");
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 2), 2.0);
  EXPECT_EQ(doc->submissions.size(), 1u) << "the refill after the edit submits nothing more";

  // The analysis time given directly.
  doc->submissions.clear();
  auto* direct = Control<wxRadioButton>(form, WAVECASE_ID_TIME_DIRECT);
  // SetValue on a radio button sends no event, so the handler is called directly afterwards.
  direct->SetValue(true);
  form->OnAnalysisTimeModeClicked();
  EXPECT_TRUE(Control<wxTextCtrl>(form, WAVECASE_ID_TIME)->IsEnabled());
  EXPECT_EQ(GetCData2LongData(Case(0, 0), 0), 1);
  // The time shown until now, 40.0, becomes the starting value of the time given directly.
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 0), 40.0);
  LeaveEdit(form, WAVECASE_ID_TIME, "abc");
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 0), 0.0) << "no number is 0";
  // Leaving a time history out turns its interval off.
  Control<wxRadioButton>(form, WAVECASE_ID_HISTORY_NONE)->SetValue(true);
  form->OnHistoryModeClicked();
  EXPECT_FALSE(Control<wxTextCtrl>(form, WAVECASE_ID_HISTORY_INTERVAL)->IsEnabled());
  // Long 1 of the case holds the history choice, 1 for leaving it out.
  EXPECT_EQ(GetCData2LongData(Case(0, 0), 1), 1);
}

TEST_F(WaveFormTest, TimesThePreCheckRefusesAreRefusedAtTheForm) {
  TestFrame* frame = nullptr;
  auto* form = OpenForm(frame);
  Control<wxRadioButton>(form, WAVECASE_ID_TIME_DIRECT)->SetValue(true);
  form->OnAnalysisTimeModeClicked();
  // These three are accepted: 120 s at 0.01 s is 12,000 steps. They are the values each refused
  // entry below has to fall back to.
  LeaveEdit(form, WAVECASE_ID_TIME, "120");
  LeaveEdit(form, WAVECASE_ID_STEP, "0.01");
  LeaveEdit(form, WAVECASE_ID_HISTORY_INTERVAL, "0.02");
  doc->submissions.clear();
  boxes.boxes.clear();
  struct Refused {
    int id;
    const char* typed;
    int item;
    double kept;
    const char* message;
  };
  // The step must be at least 0.000001, so 0 is refused there, although the range for the other
  // two fields starts at 0. 0.00001 is within the range, but 120 s would then take 12,000,000
  // steps, so it gets the message about steps.
  const Refused cases[] = {
      {WAVECASE_ID_TIME, "3000", 0, 120, "解析時間は0～2147秒の範囲で入力してください"},
      {WAVECASE_ID_TIME, "-1", 0, 120, "解析時間は0～2147秒の範囲で入力してください"},
      {WAVECASE_ID_STEP, "0", 1, 0.01, "応答解析時間間隔は0.000001～2147秒の範囲で入力してください"},
      {WAVECASE_ID_STEP, "1e308", 1, 0.01, "応答解析時間間隔は0.000001～2147秒の範囲で入力してください"},
      {WAVECASE_ID_STEP, "0.00001", 1, 0.01,
       "解析時間÷応答解析時間間隔が2000000ステップ以上になります。時間間隔を大きくするか解析時間を短くして、2000000ステップ未満にしてください"},
      {WAVECASE_ID_HISTORY_INTERVAL, "5000", 2, 0.02, "時刻歴作成時間間隔は0～2147秒の範囲で入力してください"},
  };
  for (const Refused& c : cases) {
    LeaveEdit(form, c.id, c.typed);
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
    EXPECT_EQ(boxes.boxes[0].text, c.message) << c.typed;
    // Cleared in each round so that the next one can again expect exactly one box.
    boxes.boxes.clear();
    EXPECT_EQ(GetCData2DoubleData(Case(0, 0), c.item), c.kept) << c.typed;
    // The field returns to the kept value in the form's own format. The refused text must not stay
    // visible, as it would no longer match the record.
    EXPECT_EQ(FromWx(Control<wxTextCtrl>(form, c.id)->GetValue()), CWaveCase2View::FormatTrimmed(c.kept));
    EXPECT_TRUE(doc->submissions.empty()) << c.typed;
  }
  // The step limit follows the time: a longer time needs the longer step.
  LeaveEdit(form, WAVECASE_ID_STEP, "0.0001");
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 1), 0.0001);
  LeaveEdit(form, WAVECASE_ID_TIME, "300");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 0), 120.0);
}

TEST_F(WaveFormTest, EnterMovesOnAndEscapeDoesNothing) {
  TestFrame* frame = nullptr;
  auto* form = OpenForm(frame);
  auto* step = Control<wxTextCtrl>(form, WAVECASE_ID_STEP);
  step->SetFocus();
  guitest::Settle(50);
  ASSERT_EQ(wxWindow::FindFocus(), step);
  // Escape comes first because it must leave the focus where it is; Return then starts from the
  // same field and moves on.
  for (int key : {WXK_ESCAPE, WXK_RETURN}) {
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = key;
    press.SetEventObject(step);
    step->GetEventHandler()->ProcessEvent(press);
    guitest::Settle(50);
    if (key == WXK_ESCAPE) {
      EXPECT_EQ(wxWindow::FindFocus(), step);
    }
  }
  EXPECT_NE(wxWindow::FindFocus(), step);
  // Neither key may close the window, as they would in a plain dialog.
  EXPECT_EQ(frame->closes, 0);
}

TEST_F(WaveViewTest, ADragInTheTreeWindowSubmitsItsCopy) {
  auto* window = new TestFrame(0);
  frames.push_back(window);
  // Here frame is the main frame of the fixture, since the child frame is called window.
  auto* control = new CWaveDataTreeCtrl(window, wxID_ANY, &viewApp, &frame);
  window->Show();
  control->SetSize(window->GetClientSize());
  frame.pane = &control->Tree();
  control->Tree().Build();
  // The model is submitted unchanged and without a sender, so the tree hears of it in the same way
  // as of an edit.
  doc->UpdateModel(nullptr, Model(), UPDATE_WAVE_GROUP, -1, -1, -1, 0);
  guitest::Settle(50);
  guitest::ExpectLaidOut(window, guitest::OutputFolder() + "/wave-tree.png");
  doc->submissions.clear();
  struct {
    const char* from;
    const char* to;
    // The first drag copies Group-1 onto the empty Group-3; the second copies Case-2 onto Case-1
    // within one group.
    int kind;
  } drags[] = {{"0,1,0", "0,1,2", UPDATE_WAVE_GROUP}, {"0,1,0,1", "0,1,0,0", UPDATE_WAVE_CASE}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.from);
    doc->submissions.clear();
    wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, control, plat::ui::WxTreeControl::ToId(control->Tree().ItemOf(d.from)));
    control->GetEventHandler()->ProcessEvent(begin);
    // A tree drag is vetoed unless the handler allows it, so this shows that the control accepted
    // the item.
    EXPECT_TRUE(begin.IsAllowed());
    wxTreeEvent end(wxEVT_TREE_END_DRAG, control, plat::ui::WxTreeControl::ToId(control->Tree().ItemOf(d.to)));
    control->GetEventHandler()->ProcessEvent(end);
    // The copy may be carried out in a pending event, so the queue runs before the submissions are
    // counted.
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(doc->submissions.size(), 1u);
    EXPECT_EQ(doc->submissions[0].kind, d.kind);
    EXPECT_EQ(doc->submissions[0].flags, 305);
  }
  EXPECT_EQ(Str(Group(2), 0), "Group-3");
  // Group-3 had no cases and now has the two of Group-1 but keeps its own name. The 0.02 checked
  // next came from Case-2 with the second drag.
  EXPECT_EQ(GetVK08WaveCaseDataNum(Model(), 2), 2);
  EXPECT_EQ(GetCData2DoubleData(Case(0, 0), 1), 0.02);
  // The tree belongs to the child window, so the main frame must let go of it before that window
  // is destroyed.
  frame.pane = nullptr;
}

}  // namespace
}  // namespace viewtest
