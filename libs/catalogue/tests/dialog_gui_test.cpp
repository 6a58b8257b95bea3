// The catalogue dialog under a display: tabs and coloured model rows from the installed
// catalogue, the selection from a model and a stroke, Copy into the current record with its
// command to the parent, the keys, and what happens when a file is missing.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "Sectory.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"
#include "testsupport.h"

namespace {

using plat::ui::FromWx;

const std::string kCatalogue = SECTORY_DATA;

class SectoryDialogTest : public ::testing::Test {
 protected:
  SectoryDialogTest() : owner(new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(400, 300))) {
    owner->Show();
  }
  ~SectoryDialogTest() override {
    for (wxWindow* window : wxTopLevelWindows) window->Destroy();
    guitest::RunEventsUntil([] { return wxTopLevelWindows.empty(); });
  }

  wxWindow* Open(const std::string& folder) {
    handle = ShowSectoryDlg1VB(plat::ui::ToHandle(owner), "カタログ", folder.c_str(), "help.chm", 7);
    return plat::ui::FromHandle(handle);
  }
  template <class T>
  T* Control(wxWindow* dialog, int id) {
    return dynamic_cast<T*>(dialog->FindWindow(id));
  }
  // A click on a cell (rows and columns from 1), as the engineer's.
  void ClickCell(wxWindow* dialog, int grid, int row, int column) {
    auto* g = Control<wxGrid>(dialog, grid);
    ASSERT_NE(g, nullptr);
    wxGridEvent click(grid, wxEVT_GRID_CELL_LEFT_CLICK, g, row - 1, column - 1);
    g->GetEventHandler()->ProcessEvent(click);
    wxTheApp->ProcessPendingEvents();
  }
  void Key(wxWindow* dialog, int code, bool control = false) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.m_controlDown = control;
    dialog->GetEventHandler()->ProcessEvent(key);
    wxTheApp->ProcessPendingEvents();
  }
  std::string Selection(wxWindow* dialog) { return FromWx(Control<wxTextCtrl>(dialog, 1004)->GetValue()); }
  bool CopyEnabled(wxWindow* dialog) { return Control<wxButton>(dialog, 1003)->IsEnabled(); }
  bool Gone() { return plat::ui::FromHandle(handle) == nullptr; }

  testsupport::MessageRecorder rec;
  testsupport::ScratchDir dir;
  wxFrame* owner;
  plat::WindowHandle handle = nullptr;
};

TEST_F(SectoryDialogTest, AModelAndAStrokeMakeTheSelection) {
  wxWindow* dialog = Open(kCatalogue);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(rec.boxes.empty());
  EXPECT_EQ(FromWx(dialog->GetLabel()), "カタログ");
  auto* tabs = Control<wxNotebook>(dialog, 1000);
  ASSERT_EQ(tabs->GetPageCount(), 2u);
  EXPECT_EQ(FromWx(tabs->GetPageText(0)), "汎用例A");
  EXPECT_EQ(FromWx(tabs->GetPageText(1)), "汎用例B");
  auto* models = Control<wxGrid>(dialog, 1001);
  ASSERT_EQ(models->GetNumberRows(), 4);
  EXPECT_EQ(FromWx(models->GetRowLabelValue(0)), "EXA-052");
  // Rows take the colour of their own longs 2 to 4.
  EXPECT_EQ(models->GetCellBackgroundColour(1, 1), wxColour(232, 242, 255));
  EXPECT_EQ(models->GetCellBackgroundColour(0, 1), wxColour(255, 255, 255));
  EXPECT_TRUE(models->IsReadOnly(0, 1));
  guitest::Settle(100);
  guitest::ExpectLaidOutAtSizes(dialog, guitest::OutputFolder() + "/catalogue.png");

  // A model alone is no selection.
  ClickCell(dialog, 1001, 1, 2);
  EXPECT_EQ(Selection(dialog), "");
  EXPECT_FALSE(CopyEnabled(dialog));
  // The stroke's plus-minus sign becomes a minus sign.
  ClickCell(dialog, 1002, 1, 2);
  EXPECT_EQ(Selection(dialog), "EXA-052-100");
  EXPECT_TRUE(CopyEnabled(dialog));

  // Another tab needs another model; the stroke stays.
  tabs->SetSelection(1);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(Selection(dialog), "");
  EXPECT_FALSE(CopyEnabled(dialog));
  EXPECT_EQ(FromWx(models->GetRowLabelValue(0)), "EXB-052");
  ClickCell(dialog, 1001, 2, 1);
  EXPECT_EQ(Selection(dialog), "EXB-102-100");

  // Ctrl+PageDown from the last tab goes to the first; Ctrl+PageUp from the first to the last.
  Key(dialog, WXK_PAGEDOWN, true);
  EXPECT_EQ(tabs->GetSelection(), 0);
  EXPECT_EQ(Selection(dialog), "");
  Key(dialog, WXK_PAGEUP, true);
  EXPECT_EQ(tabs->GetSelection(), 1);
  // Enter does nothing.
  Key(dialog, WXK_RETURN);
  EXPECT_FALSE(Gone());
  // Help, by its button or F1, opens the caller's help file at the caller's context.
  std::vector<std::pair<std::string, int>> help;
  plat::HelpHandler old = plat::SetHelpHandler(
      [&](std::string_view file, int context) { help.emplace_back(std::string(file), context); });
  ASSERT_TRUE(guitest::Click(dialog, 9));
  Key(dialog, WXK_F1);
  plat::SetHelpHandler(old);
  EXPECT_EQ(help, (std::vector<std::pair<std::string, int>>{{"help.chm", 7}, {"help.chm", 7}}));
}

TEST_F(SectoryDialogTest, CopyFillsTheCurrentRecordAndTellsTheParent) {
  wxWindow* dialog = Open(kCatalogue);
  ASSERT_NE(dialog, nullptr);
  ClickCell(dialog, 1001, 3, 1);
  ClickCell(dialog, 1002, 1, 4);
  ASSERT_EQ(Selection(dialog), "EXA-152-200");

  // Without a current record the text only reaches the clipboard.
  ASSERT_TRUE(guitest::Click(dialog, 1003));
  EXPECT_TRUE(rec.posts.empty());
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTextDataObject clip;
  EXPECT_TRUE(wxTheClipboard->GetData(clip));
  wxTheClipboard->Close();
  EXPECT_EQ(FromWx(clip.GetText()), "EXA-152-200");

  SectoryData* data = CleateSectoryData();
  SetSectoryData(data);
  SetSectoryPostIDData(data, 105);
  ASSERT_TRUE(guitest::Click(dialog, 1003));
  ASSERT_EQ(rec.posts.size(), 1u);
  EXPECT_EQ(rec.posts[0].target, plat::ui::ToHandle(owner));
  EXPECT_EQ(rec.posts[0].message, plat::MakeMessage(plat::kMsgCommand, 105));
  char text[64];
  GetSectorySeleteStrData(data, text, sizeof text);
  EXPECT_STREQ(text, "EXA-152-200");
  EXPECT_TRUE(dialog->IsShown()) << "the caller closes the dialog";

  // Deleting any record leaves no current one.
  SectoryData* other = CleateSectoryData();
  DeleteSectoryData(other);
  ASSERT_TRUE(guitest::Click(dialog, 1003));
  EXPECT_EQ(rec.posts.size(), 1u);
  DeleteSectoryData(data);

  EXPECT_EQ(CloseSectoryDlg1VB(handle), 0);
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return Gone(); }));
}

TEST_F(SectoryDialogTest, CloseAndEscapeDestroyTheDialog) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    wxWindow* dialog = Open(kCatalogue);
    ASSERT_NE(dialog, nullptr);
    if (way == 0) Key(dialog, WXK_ESCAPE);
    if (way == 1) guitest::Click(dialog, 2);
    if (way == 2) dialog->Close();
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return Gone(); }));
  }
  // Another window's handle is not closed.
  EXPECT_EQ(CloseSectoryDlg1VB(plat::ui::ToHandle(owner)), 0);
  wxTheApp->ProcessPendingEvents();
  EXPECT_NE(plat::ui::FromHandle(plat::ui::ToHandle(owner)), nullptr);
}

TEST_F(SectoryDialogTest, MissingFilesAreReported) {
  const std::string folder = dir.file("catalog");
  struct {
    const char* missing;
    bool opens;
    bool grids;
    std::string message;
  } cases[] = {
      {"Sectory.xml", false, false, "設定ファイルの読み込みに失敗しました"},
      {"Sectory2.xml", false, false, "設定ファイルの読み込みに失敗しました"},
      {"SectoryStroke.xml", true, false, folder + "/SectoryStroke.xml 読み込みに失敗しました"},
      {"CatalogModelA.xml", true, true, "データファイルの読み込みに失敗しました"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    plat::RemoveTree(folder);
    plat::CreateDirectories(folder);
    for (const std::string& name : plat::ListDirectory(kCatalogue))
      if (name != c.missing) plat::CopyFile(kCatalogue + "/" + name, folder + "/" + name, true);
    rec.boxes.clear();
    wxWindow* dialog = Open(folder);
    ASSERT_EQ(dialog != nullptr, c.opens);
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text, c.message);
    if (!dialog) continue;
    EXPECT_EQ(dialog->FindWindow(1001) != nullptr, c.grids);
    if (c.grids) {
      EXPECT_EQ(Control<wxGrid>(dialog, 1001)->GetNumberRows(), 0);
    }
    dialog->Close();
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return Gone(); }));
  }
}

}  // namespace
