// The main frame's commands: the file commands with their cancel paths, undo and redo by the
// store's rules, the view toggles and looks, the grid direction, the mode indicator, the
// window services through the desktop's UI services, and the relay to the navigation trees.
#include <gtest/gtest-spi.h>
#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "BuildingStructTreeWnd.h"
#include "CaptionBar.h"
#include "ChildFrame.h"
#include "Command.h"
#include "DesktopUi.h"
#include "Morrant.h"
#include "PathDialog.h"
#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "guitest.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

using testsupport::ReadBytes;

// Submits a change of the base data's title, as an editor does.
void EditTitle(CVelkora08Doc* doc, const char* title) {
  CVK08Data* copy = CreateVK08Data(-1);
  CopyVK08Data(doc->GetModel(), copy);
  SetCData2StrData(AsCData2(GetVK08BaseData(copy)), 0, title);
  doc->UpdateModel(nullptr, copy, UPDATE_BASE, -1, -1, -1, 17);
  DeleteVK08Data(copy);
}

TEST_F(FrameTest, CommandsFollowTheDataSet) {
  ASSERT_TRUE(Start());
  // The older program is not installed here (MenuBarTest installs it).
  // clang-format off
  struct Rule {
    int id;
    bool withoutData, withData;
  } rules[] = {
      {ID_FILE_NEW, true, true},          {ID_FILE_OPEN, true, true},      {ID_FILE_SAVE, false, true},
      {ID_FILE_SAVE_AS, false, true},     {ID_FILE_CLOSE, false, true},    {ID_EDIT_UNDO, false, false},
      {ID_EDIT_REDO, false, false},       {ID_EDIT_CUT, false, true},      {ID_EDIT_COPY, false, true},
      {ID_EDIT_PASTE, false, true},      {ID_FILE_PRINT, false, false},   {ID_RUN_ANALYSIS, false, true},
      {ID_RUN_OLDER_PROGRAM, false, false}, {ID_APP_ABOUT, true, true},    {ID_WINDOW_NEW, false, true},
      {ID_FILE_MRU_FIRST, false, false},  {ID_HELP_MAKER_SITE, false, false},
  };
  // clang-format on
  for (const Rule& r : rules) EXPECT_EQ(Enabled(r.id), r.withoutData) << "without data: " << r.id;
  Command(ID_FILE_NEW);
  ASSERT_NE(Doc(), nullptr);
  for (const Rule& r : rules) EXPECT_EQ(Enabled(r.id), r.withData) << "with data: " << r.id;

  // The toolbar follows the same rules.
  Idle();
  EXPECT_FALSE(Frame()->StandardToolbar()->GetToolEnabled(WxId(ID_EDIT_UNDO)));
  EXPECT_TRUE(Frame()->StandardToolbar()->GetToolEnabled(WxId(ID_FILE_SAVE)));

  // A command of another part counts once it is there, within the frame's rule.
  int runs = 0;
  Frame()->SetCommand(ID_RUN_ANALYSIS, [&] { ++runs; });
  EXPECT_TRUE(Enabled(ID_RUN_ANALYSIS));
  Command(ID_RUN_ANALYSIS);
  EXPECT_EQ(runs, 1);
  Command(ID_FILE_CLOSE);
  EXPECT_EQ(Doc(), nullptr);
  EXPECT_FALSE(Enabled(ID_RUN_ANALYSIS));
  // The engineer cannot choose it now, and the handler keeps to the same rule when a key or a
  // stale entry sends it anyway.
  EXPECT_NONFATAL_FAILURE(Command(ID_RUN_ANALYSIS), "greyed out");
  SendCommand(ID_RUN_ANALYSIS);
  EXPECT_EQ(runs, 1);
}

TEST_F(FrameTest, UndoAndRedoFollowTheStore) {
  ASSERT_TRUE(Start());
  Command(ID_FILE_NEW);
  CVelkora08Doc* doc = Doc();
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(Enabled(ID_EDIT_UNDO));  // only the opening entry
  EditTitle(doc, "一");
  EditTitle(doc, "二");
  EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));

  Command(ID_EDIT_UNDO);
  EXPECT_TRUE(Enabled(ID_EDIT_REDO));
  Command(ID_EDIT_UNDO);
  EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
  char title[64];
  GetCData2StrData(AsCData2(GetVK08BaseData(doc->GetModel())), 0, title, sizeof title);
  EXPECT_STREQ(title, "新規データ");
  // The wait box showed the undo and went.
  const std::vector<std::string> waits = ui.Texts(testsupport::UiEvent::kShowWait);
  EXPECT_NE(std::find(waits.begin(), waits.end(), "やり直し"), waits.end());
  EXPECT_FALSE(ui.wait_shown());

  Command(ID_EDIT_REDO);
  Command(ID_EDIT_REDO);
  GetCData2StrData(AsCData2(GetVK08BaseData(doc->GetModel())), 0, title, sizeof title);
  EXPECT_STREQ(title, "二");
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));
  EXPECT_TRUE(ui.Boxes().empty());
}

// An undo that cannot restore its part (its snapshot damaged) changes nothing: the title stays,
// Undo is still offered and Redo is not.
TEST_F(FrameTest, AFailedUndoOffersNoRedo) {
  ASSERT_TRUE(Start());
  Command(ID_FILE_NEW);
  CVelkora08Doc* doc = Doc();
  ASSERT_NE(doc, nullptr);
  EditTitle(doc, "一");
  // Saved: the failed undo changes nothing, and the caption shows no unsaved change.
  AnswerChooser("Bldg", dir.file("data/Bldg"));
  Command(ID_FILE_SAVE);
  ASSERT_FALSE(doc->IsModified());
  const std::string snapshot = doc->GetUndoStore()->GetCommand(1)->GetUndoFileName();
  testsupport::WriteBytes(snapshot, ReadBytes(snapshot).substr(0, 10));
  ASSERT_TRUE(Enabled(ID_EDIT_UNDO));
  Command(ID_EDIT_UNDO);
  char title[64];
  GetCData2StrData(AsCData2(GetVK08BaseData(doc->GetModel())), 0, title, sizeof title);
  EXPECT_STREQ(title, "一");
  EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));
  // After the model library's report of the damaged file.
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back(), "Undoに失敗しました");
  Idle();
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(plat::ui::FromWx(Frame()->GetTitle()), std::string(kApplicationTitle) + " - " + doc->GetTitle());
}

// Save As into a folder whose disk fills while the data set's files are copied there: the
// engineer is told which file could not be written, and the data set stays where it was, its
// changes still marked unsaved.
TEST_F(FrameTest, SaveAsOnAFullDiskIsToldAndTheDataStayWhereTheyWere) {
  ASSERT_TRUE(Start());
  Command(ID_FILE_NEW);
  EditTitle(Doc(), "試験");
  const std::string data = dir.file("data/Bldg");
  AnswerChooser("Bldg", data);
  Command(ID_FILE_SAVE_AS);
  ASSERT_EQ(Doc()->GetPathName(), data + "/Bldg.vkpd");
  std::string big;
  while (big.size() < (2u << 20)) big += "C an original solver input kept untouched, line after line of it\r\n";
  testsupport::WriteBytes(data + "/a-big.mavorg", big);
  EditTitle(Doc(), "試験2");

  testsupport::SmallDisk disk(dir.file("small"), 1 << 20);
  AnswerChooser("Copy", dir.file("small/Copy"));
  ui.events.clear();
  {
    testsupport::SmallDisk::Limit limit(disk, 1 << 20);
    Command(ID_FILE_SAVE_AS);
  }
  Idle();
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{
                            plat::FileErrorText(plat::FileError::kDiskFull, dir.file("small/Copy/a-big.mavorg"))});
  EXPECT_EQ(Doc()->GetPathName(), data + "/Bldg.vkpd");
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(plat::ui::FromWx(Frame()->GetTitle()), std::string(kApplicationTitle) + " - " + Doc()->GetTitle() + " *");
  EXPECT_NE(Doc()->GetTitle().find("Bldg.vkpd"), std::string::npos);
  EXPECT_FALSE(plat::FileExists(dir.file("small/Copy/a-big.mavorg")));
  EXPECT_FALSE(plat::FileExists(dir.file("small/Copy/Copy.vkpd")));
}

// Whatever a command meets is told, and the program goes on with the next command.
TEST_F(FrameTest, AFailureEscapingACommandIsToldAndTheProgramGoesOn) {
  ASSERT_TRUE(Start());
  Command(ID_FILE_NEW);
  Frame()->SetCommand(ID_RUN_ANALYSIS, [] { throw std::bad_alloc(); });
  ASSERT_TRUE(Enabled(ID_RUN_ANALYSIS));
  Command(ID_RUN_ANALYSIS);
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"メモリが不足しています。"});
  ASSERT_NE(Doc(), nullptr);
  EditTitle(Doc(), "続き");
  EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
}

TEST_F(FrameTest, OpenSaveAndCloseWithTheirCancelPaths) {
  ASSERT_TRUE(Start());
  const std::string data = dir.file("data/Bldg");

  // New data saved: it has no place yet, so the data-folder chooser asks; Cancel keeps it new.
  // The window's caption names the data set and its place, with a mark while changes are unsaved.
  const std::string program = kApplicationTitle;
  auto caption = [&] {
    Idle();
    return plat::ui::FromWx(Frame()->GetTitle());
  };
  EXPECT_EQ(caption(), program);
  Command(ID_FILE_NEW);
  EXPECT_EQ(caption(), program + " - " + Doc()->GetTitle());
  EditTitle(Doc(), "試験");
  EXPECT_EQ(caption(), program + " - 試験[] *");
  AnswerChooser("", "");
  Command(ID_FILE_SAVE);
  EXPECT_EQ(Doc()->GetPathName(), "");
  EXPECT_TRUE(Doc()->IsModified());

  AnswerChooser("Bldg", data);
  Command(ID_FILE_SAVE_AS);
  EXPECT_EQ(Doc()->GetPathName(), data + "/Bldg.vkpd");
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(caption(), program + " - 試験[" + Doc()->GetTitlePathText() + "]");
  EXPECT_NE(Doc()->GetTitlePathText().find("Bldg.vkpd"), std::string::npos);
  EXPECT_TRUE(plat::FileExists(data + "/Bldg.vkpd"));
  EXPECT_EQ(plat::GetProfileString("環境", "データフォルダ"), dir.file("data"));

  // Save writes the same file again.
  EditTitle(Doc(), "試験2");
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(Doc()->IsModified());

  // Closing modified data asks; Cancel keeps it open.
  EditTitle(Doc(), "試験3");
  ui.answers = {plat::kIdCancel};
  Command(ID_FILE_CLOSE);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_TRUE(Frame()->IsDataMenuShown());
  Frame()->SetStatusText("剛床 [1] => [2] コピーしました");
  Frame()->SetCaptionText("剛床 [1] => [2] コピーしました");
  ui.answers = {plat::kIdNo};
  Command(ID_FILE_CLOSE);
  EXPECT_EQ(Doc(), nullptr);
  EXPECT_FALSE(Frame()->IsDataMenuShown());
  // Nothing of the closed data set is left on screen.
  EXPECT_EQ(caption(), program);
  EXPECT_EQ(ui.Texts(testsupport::UiEvent::kStatus).back(), "");
  EXPECT_EQ(ui.Texts(testsupport::UiEvent::kCaption).back(), "");
  EXPECT_EQ(Frame()->GetOpenWindow(0), nullptr);

  // Open: Cancel opens nothing; the chosen file opens with its basic-data window.
  ui.open_choices = {std::nullopt, data + "/Bldg.vkpd"};
  Command(ID_FILE_OPEN);
  EXPECT_EQ(Doc(), nullptr);
  Command(ID_FILE_OPEN);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->GetPathName(), data + "/Bldg.vkpd");
  EXPECT_NE(Frame()->GetOpenWindow(0), nullptr);
  char title[64];
  GetCData2StrData(AsCData2(GetVK08BaseData(Doc()->GetModel())), 0, title, sizeof title);
  EXPECT_STREQ(title, "試験2");
  const auto opens = [&] {
    for (const testsupport::UiEvent& e : ui.events)
      if (e.kind == testsupport::UiEvent::kOpenFile) return e;
    return testsupport::UiEvent{};
  }();
  EXPECT_EQ(opens.text, "データを開く");
  EXPECT_EQ(opens.caption, "データ (*.vkpd)|*.VKPD|すべてのファイル(*.*)|*.*||");
  EXPECT_EQ(opens.detail, dir.file("data"));
  EXPECT_EQ(plat::GetProfileString("環境", "データフォルダ"), dir.file("data"));

  // The recent files: the entry reopens the data; an entry whose file went is removed.
  ASSERT_EQ(app->RecentFiles().Size(), 1u);
  EXPECT_TRUE(Enabled(ID_FILE_MRU_FIRST));
  Command(ID_FILE_MRU_FIRST);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->GetPathName(), data + "/Bldg.vkpd");
  Command(ID_FILE_CLOSE);
  plat::RenameFile(data + "/Bldg.vkpd", data + "/Moved.vkpd");
  ui.events.clear();
  Command(ID_FILE_MRU_FIRST);
  EXPECT_EQ(Doc(), nullptr);
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"読み込みに失敗しました"});
  EXPECT_EQ(app->RecentFiles().Size(), 0u);
  EXPECT_FALSE(Enabled(ID_FILE_MRU_FIRST));
}

// The data set that `make run` opens, as the build saved it from the example's solver input.
TEST_F(FrameTest, TheExampleBuildingOpens) {
  ASSERT_TRUE(Start());
  OpenExampleCopy();
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(GetVK08FlorDataNum(Doc()->GetModel()), 3);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_FALSE(Doc()->IsModified());

  // The basic-data form shows the example's title.
  CChildFrame* baseWindow = ChildOf(Frame()->GetOpenWindow(0));
  ASSERT_NE(baseWindow, nullptr);
  EXPECT_EQ(Frame()->GetActiveEditor(), baseWindow);
  wxWindow* form = baseWindow->GetActiveView()->Window();
  char title[256] = {};
  GetCData2StrData(AsCData2(GetVK08BaseData(Doc()->GetModel())), 0, title, sizeof title);
  constexpr int kTitleEdit = 1005;
  auto* titleEdit = dynamic_cast<wxTextCtrl*>(form->FindWindow(kTitleEdit));
  ASSERT_NE(titleEdit, nullptr);
  EXPECT_EQ(plat::ui::FromWx(titleEdit->GetValue()), title);
  EXPECT_EQ(baseWindow->GetWindowText(), "モデルの基本データ");

  // The structure tree holds the example's three floors; selecting an item opens its window,
  // and the basic-data item brings the form back.
  auto* tree = dynamic_cast<CBuildingStructTreeWnd*>(Frame()->Navigation()->TreeWindow(kTreeBuildingStructure));
  ASSERT_NE(tree, nullptr);
  auto id = [&](const char* key) { return plat::ui::WxTreeControl::ToId(tree->Tree().FindNodeItem(key)); };
  ASSERT_TRUE(id("0,0").IsOk());
  EXPECT_EQ(plat::ui::FromWx(tree->GetItemText(id("0,0"))), "モデルの基本データ");
  EXPECT_EQ(plat::ui::FromWx(tree->GetItemText(id("0,2"))), "剛床:3");
  for (const char* key : {"0,2,3,0", "0,2,3,1", "0,2,3,2"}) EXPECT_TRUE(id(key).IsOk()) << key;
  EXPECT_FALSE(id("0,2,3,3").IsOk());
  tree->SelectItem(id("0,2,0"));
  CChildFrame* floors = ChildOf(Frame()->GetActiveEditor());
  ASSERT_NE(floors, nullptr);
  EXPECT_NE(floors, baseWindow);
  EXPECT_EQ(floors->GetInView1No(), 2);
  tree->SelectItem(id("0,0"));
  EXPECT_EQ(Frame()->GetActiveEditor(), baseWindow);
  EXPECT_EQ(Frame()->Editors().size(), 2u);

  // The clipboard commands reach the form's focused edit.
  titleEdit->SetFocus();
  titleEdit->SetSelection(-1, -1);
  EXPECT_TRUE(Enabled(ID_EDIT_CUT));
  Command(ID_EDIT_CUT);
  EXPECT_EQ(titleEdit->GetValue(), wxString());

  Frame()->Raise();
  guitest::Settle(200);
  guitest::ExpectLaidOutAtSizes(Frame(), guitest::OutputFolder() + "/example-building.png");
}

TEST_F(FrameTest, ClosingTheWindowWithModifiedDataCanBeCancelled) {
  ASSERT_TRUE(Start());
  Command(ID_FILE_NEW);
  EditTitle(Doc(), "変更");
  ui.answers = {plat::kIdCancel};
  EXPECT_FALSE(Frame()->Close());
  EXPECT_NE(Doc(), nullptr);
  EXPECT_TRUE(Frame()->IsShown());
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"'編集中のﾃﾞｰﾀ'の内容は変更されています\n保存しますか？"});
}

TEST_F(FrameTest, ViewTogglesLooksAndGridDirection) {
  ASSERT_TRUE(Start());
  struct Toggle {
    int id;
    const char* pane;
  } toggles[] = {{ID_VIEW_NAVIGATION, "navigation"},
                 {ID_VIEW_STANDARD_TOOLBAR, "standard"},
                 {ID_VIEW_GRID_BAR, "gridoption"},
                 {ID_VIEW_CAPTION_BAR, "caption"}};
  for (const Toggle& t : toggles) {
    EXPECT_TRUE(Checked(t.id)) << t.pane;
    Command(t.id);
    EXPECT_FALSE(Frame()->Manager().GetPane(t.pane).IsShown()) << t.pane;
    EXPECT_FALSE(Checked(t.id)) << t.pane;
    Command(t.id);
    EXPECT_TRUE(Frame()->Manager().GetPane(t.pane).IsShown()) << t.pane;
  }
  Command(ID_VIEW_STATUS_BAR);
  EXPECT_FALSE(Frame()->GetStatusBar()->IsShown());
  EXPECT_FALSE(Checked(ID_VIEW_STATUS_BAR));
  Command(ID_VIEW_STATUS_BAR);
  EXPECT_TRUE(Checked(ID_VIEW_STATUS_BAR));

  // The look is kept in the profile and ticked.
  EXPECT_TRUE(Checked(ID_VIEW_APPLOOK_DEFAULT));
  Command(216);
  EXPECT_EQ(plat::GetProfileInt("Workspace", "ApplicationLook", 0), 216);
  EXPECT_TRUE(Checked(216));
  EXPECT_FALSE(Checked(ID_VIEW_APPLOOK_DEFAULT));

  // The grid direction: one of the two is ticked, down until the engineer chooses across; with
  // data open the views hear of it.
  EXPECT_TRUE(Checked(ID_GRID_DIRECTION_VERTICAL));
  EXPECT_FALSE(Checked(ID_GRID_DIRECTION_HORIZONTAL));
  Command(ID_GRID_DIRECTION_HORIZONTAL);
  EXPECT_EQ(plat::GetProfileInt("TOOL", "GRIDDIR", -1), 0);
  EXPECT_TRUE(Checked(ID_GRID_DIRECTION_HORIZONTAL));
  EXPECT_FALSE(Checked(ID_GRID_DIRECTION_VERTICAL));
  Command(ID_GRID_DIRECTION_VERTICAL);
  EXPECT_EQ(plat::GetProfileInt("TOOL", "GRIDDIR", -1), 1);
  EXPECT_TRUE(Checked(ID_GRID_DIRECTION_VERTICAL));
  EXPECT_FALSE(Checked(ID_GRID_DIRECTION_HORIZONTAL));
  plat::WriteProfileInt("TOOL", "GRIDDIR", 5);  // neither value: both ticked, as the rules read
  EXPECT_TRUE(Checked(ID_GRID_DIRECTION_VERTICAL) && Checked(ID_GRID_DIRECTION_HORIZONTAL));
}

TEST_F(FrameTest, TheModeIndicatorShowsIsolationDesignData) {
  ASSERT_TRUE(Start());
  Idle();
  EXPECT_EQ(Frame()->GetStatusPaneText(1), "");
  Command(ID_FILE_NEW);
  Idle();
  EXPECT_EQ(Frame()->GetStatusPaneText(1), "");
  CVK08Data* copy = CreateVK08Data(-1);
  CopyVK08Data(Doc()->GetModel(), copy);
  SetCData2LongData(AsCData2(GetVK08BaseData(copy)), 3, 1);
  Doc()->UpdateModel(nullptr, copy, UPDATE_BASE, -1, -1, -1, 0);
  DeleteVK08Data(copy);
  Idle();
  EXPECT_EQ(Frame()->GetStatusPaneText(1), "Damperonモード");
  ui.answers = {plat::kIdNo};
  Command(ID_FILE_CLOSE);
  Idle();
  EXPECT_EQ(Frame()->GetStatusPaneText(1), "");
}

TEST_F(FrameTest, DialogCommandsSubmitTheBaseDataAsOneEdit) {
  ASSERT_TRUE(Start());
  Command(ID_FILE_NEW);
  EXPECT_TRUE(Enabled(ID_DISPLACEMENT_DOF));  // the program's own dialog, replaced below
  Frame()->Extensions().displacementDofDialog = [](wxWindow*, int mode, std::array<int, 8>& dof) {
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(dof[0], 1);  // as the new data has it
    dof = {1, 1, 0, 0, 0, 0, 0, 1};
    return true;
  };
  Frame()->Extensions().mavMergeDialog = [](wxWindow*, std::string& file, int& merge) {
    file = "/data/extra.mav";
    merge = 1;
    return true;
  };
  EXPECT_TRUE(Enabled(ID_DISPLACEMENT_DOF));
  Command(ID_DISPLACEMENT_DOF);
  Command(ID_MAV_MERGE);
  CData2* header = AsCData2(GetVK08BaseData(Doc()->GetModel()));
  EXPECT_EQ(GetCData2LongData(header, 22), 1);
  EXPECT_EQ(GetCData2LongData(header, 28), 1);
  EXPECT_EQ(GetCData2LongData(header, 2), 1);
  char file[64];
  GetCData2StrData(header, 3, file, sizeof file);
  EXPECT_STREQ(file, "/data/extra.mav");
  // Each went through the edit entry: two undoable steps.
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(GetCData2LongData(AsCData2(GetVK08BaseData(Doc()->GetModel())), 2), 0);
  EXPECT_EQ(GetCData2LongData(AsCData2(GetVK08BaseData(Doc()->GetModel())), 22), 1);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(GetCData2LongData(AsCData2(GetVK08BaseData(Doc()->GetModel())), 22), 0);

  // A cancelled dialog changes nothing.
  Frame()->Extensions().mavMergeDialog = [](wxWindow*, std::string&, int&) { return false; };
  EXPECT_TRUE(Enabled(ID_EDIT_REDO));
  Command(ID_MAV_MERGE);
  EXPECT_TRUE(Enabled(ID_EDIT_REDO));  // no new edit took the redo away
}

TEST_F(FrameTest, WindowServicesGoThroughTheDesktopsUiServices) {
  ASSERT_TRUE(Start());
  CDesktopUi desktop;
  plat::UiServices* old = plat::SetUi(&desktop);
  desktop.SetFrame(Frame());

  Frame()->SetCaptionText("データ更新中...");
  EXPECT_EQ(Frame()->GetCaptionText(), "データ更新中...");
  Frame()->SetStatusText("準備完了");
  EXPECT_EQ(Frame()->GetStatusPaneText(0), "準備完了");

  EXPECT_FALSE(Frame()->HasWaitDialog());
  Frame()->HideWaitDialog();  // never shown: nothing
  EXPECT_EQ(desktop.wait_box(), nullptr);
  Frame()->ShowWaitDialog("保存中");
  ASSERT_NE(desktop.wait_box(), nullptr);
  plat::ui::WaitBox* box = desktop.wait_box();
  Frame()->ShowWaitDialog("書き込み中");
  EXPECT_EQ(desktop.wait_box(), box);
  EXPECT_EQ(box->Message(), "書き込み中");
  EXPECT_TRUE(box->IsShown());
  EXPECT_TRUE(Frame()->HasWaitDialog());
  Frame()->HideWaitDialog();
  EXPECT_FALSE(box->IsShown());

  desktop.SetFrame(nullptr);
  plat::SetUi(old);
}

TEST_F(FrameTest, TheNavigationPaneRelaysUpdatesToItsTreesInOrder) {
  std::vector<std::string> log;
  std::vector<LogObserver*> observers;
  struct Tree : wxWindow, LogObserver {
    Tree(wxWindow* parent, const std::string& name, std::vector<std::string>& log)
        : wxWindow(parent, wxID_ANY), LogObserver(name, log) {}
  };
  StartupOptions options = Options();
  options.treesGiven = true;
  const char* names[kTreeCount] = {"structure", "waves", "conditions", "output"};
  for (int slot = 0; slot < kTreeCount; ++slot) {
    options.trees[static_cast<size_t>(slot)] = [&, name = names[slot]](wxWindow* parent) {
      auto* tree = new Tree(parent, name, log);
      observers.push_back(tree);
      return NavigationTree{tree, tree};
    };
  }
  ASSERT_TRUE(Start(options));
  CNavigationBar* bar = Frame()->Navigation()->Bar();
  ASSERT_EQ(bar->GetPageCount(), 3);
  EXPECT_EQ(bar->GetPageTitle(0), "建物構造");
  EXPECT_EQ(bar->GetPageTitle(1), "入力地震波");
  EXPECT_EQ(bar->GetPageTitle(2), "解析条件");
  EXPECT_FALSE(Frame()->Navigation()->TreeWindow(kTreeOutputData)->IsShown());
  bar->SelectPage(1);
  EXPECT_EQ(bar->GetSelection(), 1);

  Command(ID_FILE_NEW);
  EXPECT_EQ(log, (std::vector<std::string>{"structure:8", "waves:8", "conditions:8", "output:8"}));
  log.clear();
  EditTitle(Doc(), "変更");
  EXPECT_EQ(log, (std::vector<std::string>{"structure:10", "waves:10", "conditions:10", "output:10"}));
  EXPECT_EQ(observers[3]->lastSender, nullptr);

  // Without trees the pane has no pages and relays nothing.
  CNavigationWnd empty(Frame(), NavigationTreeFactories{});
  EXPECT_EQ(empty.Bar()->GetPageCount(), 0);
  empty.OnModelUpdate(nullptr, UPDATE_BASE, nullptr);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FrameTest, HelpCommandsOpenTheManualAndTheConfiguredPages) {
  std::string xml = ReadBytes(std::string(VELKORA_SETTINGS_DIR) + "/setting.xml");
  const std::string empty = "<ITEM INDEX=\"2\" DATA=\"\"/>";
  const size_t at = xml.rfind(empty);
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, empty.size(), "<ITEM INDEX=\"2\" DATA=\"https://example.org/qt47\"/>");
  PackSettings(dir.file("install/setting.dat"), xml);
  ASSERT_TRUE(Start());

  Command(ID_HELP_MANUAL);
  EXPECT_FALSE(Enabled(ID_HELP_MAKER_SITE));
  EXPECT_TRUE(Enabled(ID_HELP_PRODUCT_SITE));
  // The greyed entry opens nothing, even when a stale entry sends it.
  SendCommand(ID_HELP_MAKER_SITE);
  Command(ID_HELP_PRODUCT_SITE);
  EXPECT_EQ(ui.Texts(testsupport::UiEvent::kOpenExternal),
            (std::vector<std::string>{install() + "/Manual/Velkora.htm", "https://example.org/qt47"}));
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});

  // トピックの検索 takes the same way to the same guide.
  ui.events.clear();
  Command(ID_HELP_FINDER);
  EXPECT_EQ(ui.Texts(testsupport::UiEvent::kOpenExternal), (std::vector<std::string>{install() + "/Manual/Velkora.htm"}));

  // A guide that is not there, or that the desktop cannot show, is said so: why, and where it is.
  ui.events.clear();
  ui.open_external_result = false;
  for (int id : {ID_HELP_MANUAL, ID_HELP_FINDER}) Command(id);
  plat::RemoveFile(install() + "/Manual/Velkora.htm");
  for (int id : {ID_HELP_MANUAL, ID_HELP_FINDER}) Command(id);
  const std::string page = install() + "/Manual/Velkora.htm";
  const std::string notShown = plat::GuideNotShownText(page);
  const std::string missing = "解説書が見つかりません。解説書は次のファイルです。プログラムをインストールし直してください。\n" + page;
  EXPECT_EQ(ui.Boxes(), (std::vector<std::string>{notShown, notShown, missing, missing}));
  EXPECT_NE(notShown.find(page), std::string::npos);
}

TEST(AppServices, EditCommandsReachTextControlsOnly) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "edit");
  auto* edit = new wxTextCtrl(frame, wxID_ANY, "abc");
  auto* other = new wxPanel(frame);
  frame->Show();
  edit->SetSelection(0, 2);
  EXPECT_EQ(CVelkora08App::ForwardEditCommand(edit, 1), 1);  // cut
  EXPECT_EQ(plat::ui::FromWx(edit->GetValue()), "c");
  EXPECT_EQ(CVelkora08App::ForwardEditCommand(edit, 3), 0);
  EXPECT_EQ(CVelkora08App::ForwardEditCommand(other, 0), 0);
  EXPECT_EQ(CVelkora08App::ForwardEditCommand(nullptr, 0), 0);
  frame->Destroy();
  guitest::Settle(20);
}

TEST(AppServices, ContextMenuItemsWithoutAnAnswerAreDisabled) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "menu");
  auto* target = new wxPanel(frame);
  target->Bind(
      wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(event.GetId() == 100); }, 100);
  target->Bind(
      wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, 200);
  wxMenu menu;
  menu.Append(100, "answered, enabled");
  menu.Append(101, "no answer");
  menu.AppendSeparator();
  auto* sub = new wxMenu;
  sub->Append(300, "no answer either");
  menu.AppendSubMenu(sub, "popup");
  CVelkora08App::UpdateMenuItemStates(&menu, target);
  EXPECT_TRUE(menu.IsEnabled(100));
  EXPECT_FALSE(menu.IsEnabled(101));
  EXPECT_TRUE(menu.FindItemByPosition(3)->IsEnabled());  // a popup is never disabled for want of one
  frame->Destroy();
  guitest::Settle(20);
}

}  // namespace
}  // namespace frametest
