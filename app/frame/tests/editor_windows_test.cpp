// The editor windows: slots by view key, re-use and re-targeting, keys that open nothing, the
// close notice, the active grid frame and what each kind of frame asks of its view.
#include "ChildFrame.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "guitest.h"
#include "platform/path.h"

namespace frametest {
namespace {

class EditorWindowsTest : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    UseRecordingViews(*app);
  }
  CChildFrame* Open(int inView1No, int inView2No, const std::string& userKey = "", const std::string& pos = "",
                    int key = 0, int menuIndex = 0, int newWindow = 1) {
    Frame()->OpenEditorWindow({inView1No, inView2No, menuIndex, key, "k1", userKey, pos, newWindow});
    return ChildOf(Frame()->GetActiveEditor());
  }
  size_t Tabs() const { return Frame()->Editors().size(); }
};

TEST_F(EditorWindowsTest, AGridKeyTakesItsSlotAndIsReTargetedThere) {
  CChildFrame* grid = Open(1, 7, "1,2", "0,1,3", 5);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(Doc(), nullptr);  // the first window made the data
  EXPECT_EQ(Frame()->GetOpenWindow(57), grid);
  RecordingView* view = RecordingViewOf(grid);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->initialUpdates, 1);
  EXPECT_EQ(grid->GetViewDocument(), Doc());
  EXPECT_EQ(grid->GetKey(), 5);
  EXPECT_EQ(grid->GetPosItem(2), 3);
  EXPECT_TRUE(Frame()->IsDataMenuShown());

  // Another user key in the same slot: the same window, initialised again for the new key.
  EXPECT_EQ(Open(1, 7, "1,3", "0,1,4", 6, 2), grid);
  EXPECT_EQ(Tabs(), 1u);
  EXPECT_EQ(view->initialUpdates, 2);
  EXPECT_EQ(grid->GetStrUserKey1(), "1,3");
  EXPECT_EQ(grid->GetPosItem(2), 4);
  EXPECT_EQ(grid->GetKey(), 6);
  EXPECT_EQ(grid->GetMenuIndex(), 2);

  // The same user key: activated with its keys stored, not initialised again.
  CChildFrame* base = Open(0, 0);
  EXPECT_EQ(Frame()->GetOpenWindow(0), base);
  EXPECT_EQ(Open(1, 7, "1,3", "0,1,9", 8), grid);
  EXPECT_EQ(Frame()->GetActiveEditor(), grid);
  EXPECT_EQ(view->initialUpdates, 2);
  EXPECT_EQ(grid->GetPosItem(2), 9);
  EXPECT_EQ(grid->GetKey(), 8);

  // A view key without a grid number re-keys its window without initialising it.
  RecordingView* baseView = RecordingViewOf(base);
  EXPECT_EQ(Open(0, 0, "", "", 3, 1), base);
  EXPECT_EQ(baseView->initialUpdates, 1);
  EXPECT_EQ(base->GetKey(), 3);
  EXPECT_EQ(baseView->focused, (std::vector<int>{0, 1}));  // the basic-data form focuses the field
  EXPECT_EQ(Tabs(), 2u);
}

TEST_F(EditorWindowsTest, KeysOutOfRangeOpenNothing) {
  struct Case {
    int inView1No, inView2No, newWindow;
  } cases[] = {{9999, 0, 1}, {-1, 0, 1}, {39, 0, 1}, {1, 2950, 1}, {1, -3, 1}, {1, 7, 0}, {2, 0, 0}};
  for (const Case& c : cases) {
    Open(c.inView1No, c.inView2No, "", "", 0, 0, c.newWindow);
    EXPECT_EQ(Tabs(), 0u) << c.inView1No << "/" << c.inView2No;
  }
  EXPECT_EQ(Doc(), nullptr);  // and no data was made for them
  // The last slot of the table is still a slot.
  Open(1, 2949);
  EXPECT_NE(Frame()->GetOpenWindow(2999), nullptr);
}

TEST_F(EditorWindowsTest, ClosingTellsTheDocumentAndFreesTheSlot) {
  std::vector<std::string> log;
  LogObserver listener("view", log);
  CChildFrame* grid = Open(1, 7, "", "0,3,2");
  Doc()->AddView(&listener);
  Doc()->SetModifiedFlag(false);
  grid->Close();
  EXPECT_EQ(log, std::vector<std::string>{"view:3"});
  EXPECT_EQ(listener.lastSender, static_cast<CUpdateSender*>(grid));
  EXPECT_FALSE(Doc()->IsModified());  // a window that closes changes nothing
  EXPECT_EQ(Frame()->GetOpenWindow(57), nullptr);
  EXPECT_EQ(Tabs(), 0u);
  EXPECT_TRUE(Frame()->IsDataMenuShown());
  Idle();

  // The slot opens a new window; closing the data set closes every window without a notice.
  Open(1, 7);
  Open(2, 0);
  log.clear();
  ui.answers = {plat::kIdNo};
  Command(ID_FILE_CLOSE);
  Doc() ? Doc()->RemoveView(&listener) : void();
  EXPECT_EQ(log, std::vector<std::string>{"view:9"});
  EXPECT_EQ(Tabs(), 0u);
  EXPECT_EQ(Frame()->GetOpenWindow(57), nullptr);
  EXPECT_EQ(Frame()->GetOpenWindow(2), nullptr);
  EXPECT_FALSE(Frame()->IsDataMenuShown());
  Idle();  // the windows and the closed data go
}

TEST_F(EditorWindowsTest, GridFramesBecomeTheActiveGridFrameUntilTheyClose) {
  CChildFrame* floors = Open(2, 0);
  EXPECT_EQ(Frame()->GetActiveGridFrame(), floors);
  CChildFrame* base = Open(0, 0);
  EXPECT_EQ(Frame()->GetActiveGridFrame(), floors);  // not a grid editor: the last grid stays
  CChildFrame* frames = Open(9, 0);
  EXPECT_EQ(Frame()->GetActiveGridFrame(), frames);
  // The structure tree gives the focus back to the grid activated last.
  base->Activate();
  Frame()->FocusActiveGridFrame();
  EXPECT_EQ(Frame()->GetActiveEditor(), frames);
  base->Activate();
  floors->Activate();
  EXPECT_EQ(Frame()->GetActiveGridFrame(), floors);
  floors->Close();
  // The window the tabs show next takes over.
  EXPECT_NE(Frame()->GetActiveGridFrame(), floors);
  Frame()->SetActiveChild(frames);
  EXPECT_EQ(Frame()->GetActiveGridFrame(), frames);
  frames->Close();
  base->Close();
  Idle();
  ASSERT_EQ(Frame()->GetActiveGridFrame(), nullptr);
  Frame()->FocusActiveGridFrame();  // none left: nothing
}

TEST_F(EditorWindowsTest, ViewsHearWhenTheirWindowIsActivated) {
  CChildFrame* floors = Open(2, 0);
  CChildFrame* base = Open(0, 0);
  RecordingView* floorsView = RecordingViewOf(floors);
  RecordingView* baseView = RecordingViewOf(base);
  ASSERT_TRUE(floorsView && baseView);
  EXPECT_EQ(floorsView->activations, (std::vector<bool>{true, false}));
  EXPECT_EQ(baseView->activations, (std::vector<bool>{true}));
  floors->Activate();
  EXPECT_EQ(floorsView->activations, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(baseView->activations, (std::vector<bool>{true, false}));
}

TEST_F(EditorWindowsTest, EachKindOfFrameRefreshesItsViewForANewKey) {
  struct Case {
    int inView1No;
    int fills, redraws;  // what one more key asks
  } cases[] = {
      {7, 1, 0},   // refill and show
      {3, 1, 1},   // set the redraw flag, refill and show
      {6, 1, 1},   // the device frame, likewise
      {2, 0, 0},   // the floor grid only keeps its key
      {22, 1, 1},  // the wave-case form
      {24, 0, 0},  // a calculation-condition form keeps its key
  };
  for (const Case& c : cases) {
    CChildFrame* frame = Open(c.inView1No, 0, "", "", 1);
    RecordingView* view = RecordingViewOf(frame);
    ASSERT_NE(view, nullptr);
    const int fills = view->fills, shows = view->shows, redraws = view->redraws;
    Open(c.inView1No, 0, "", "", 2);
    EXPECT_EQ(frame->GetKey(), 2);
    EXPECT_EQ(view->fills - fills, c.fills) << c.inView1No;
    EXPECT_EQ(view->shows - shows, c.fills) << c.inView1No;
    EXPECT_EQ(view->redraws - redraws, c.redraws) << c.inView1No;
  }
}

TEST_F(EditorWindowsTest, PendingEditsAreCommittedBeforeAnotherWindowShows) {
  CChildFrame* waves = Open(20, 141, "", "0,1");
  RecordingView* view = RecordingViewOf(waves);
  const int fills = view->fills;
  EXPECT_GE(fills, 1);  // a new position list refills the wave groups
  Open(0, 0);
  EXPECT_EQ(view->submits, 1);
  CChildFrame* form = Open(22, 143);
  Open(0, 0);
  EXPECT_EQ(RecordingViewOf(form)->submits, 1);
  EXPECT_EQ(view->submits, 1);
}

TEST_F(EditorWindowsTest, ASecondWindowOfAKeyLeavesTheFirstItsSlot) {
  CChildFrame* first = Open(1, 7, "1");
  Command(ID_WINDOW_NEW);
  CChildFrame* second = ChildOf(Frame()->GetActiveEditor());
  ASSERT_NE(second, first);
  EXPECT_EQ(second->GetInView2No(), 7);
  EXPECT_EQ(Tabs(), 2u);
  EXPECT_EQ(Frame()->GetOpenWindow(57), first);
  second->Close();
  Idle();
  EXPECT_EQ(Frame()->GetOpenWindow(57), first);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// The grid editor of the program's own template finds its frame, its definition file through
// the settings tables, and the document.
TEST_F(FrameTest, TheGridEditorOpensItsDefinitionInItsFrame) {
  ASSERT_TRUE(Start());
  plat::CreateDirectories(install() + "/Grid");
  plat::CopyFile(std::string(VELKORA_GRID_DIR) + "/ModeDamp.xml", install() + "/Grid/ModeDamp.xml", true);
  Frame()->OpenEditorWindow({1, 151, 0, 0, "", "", "0,15,0", 1});
  CChildFrame* frame = ChildOf(Frame()->GetOpenWindow(201));
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(frame->GetWindowText(), "モードの減衰データ");
  EXPECT_EQ(frame->GetViewDocument(), Doc());
  EXPECT_TRUE(frame->GetActiveView()->HasGridWindow());
  EXPECT_EQ(Frame()->GetActiveGridFrame(), frame);
  guitest::Settle(300);
  guitest::ExpectLaidOut(Frame(), guitest::OutputFolder() + "/grid-editor.png");
  frame->Close();
  Idle();
  EXPECT_EQ(Frame()->GetOpenWindow(201), nullptr);
}

}  // namespace
}  // namespace frametest
