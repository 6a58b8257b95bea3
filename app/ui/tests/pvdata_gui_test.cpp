/*
 * Runs the folder selection dialog as a real window over two prepared data folders, one usable and
 * one too old. Each test sets the fields of the logic object, queues a function that works the
 * dialog once it is modal, and then opens it. What the dialog hands back is read from the same
 * object after it has closed.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "PVDataSelectDlg.h"
#include "WxPVDataSelectDlg.h"
#include "guitest.h"
#include "platform/ui/wxtext.h"
#include "pv_fixtures.h"
#include "testsupport.h"

namespace {

using plat::ui::FromWx;

std::string Label(wxWindow* dialog, int id) { return FromWx(dialog->FindWindow(id)->GetLabel()); }

class PVDataGui : public ::testing::Test {
 protected:
  PVDataGui() {
    pvtest::PVFolder old;
    // The dialog asks for 7.70 or later, so 769 is one step too low, while the folder with the
    // default values passes.
    old.version = 769;
    pvtest::WritePVFolder(dir.file("root/ready"), pvtest::PVFolder());
    pvtest::WritePVFolder(dir.file("root/old"), old);
    logic.rootFolder = dir.file("root");
  }
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes;
  CPVDataSelectDlg logic;
};

TEST_F(PVDataGui, ListsTheFoldersAndEndsWithTheChosenOne) {
  // The old folder is preselected and all three options are on, so the test can see which of them
  // the dialog shows and which it changes.
  logic.chosenName = "old";
  logic.showOptions = 1;
  logic.discardExisting = 1;
  logic.preferInput = 1;
  bool looked = false;
  guitest::WhenModal([&](wxDialog& dialog) {
    looked = true;
    auto* list = static_cast<wxListCtrl*>(dialog.FindWindow(pvdlg::kList));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetColumnCount(), 6);
    // Row 1 is the ready folder and row 0 the old one, although the ready folder was written
    // first.
    EXPECT_EQ(FromWx(list->GetItemText(1, 1)), "免震棟新築工事");
    EXPECT_EQ(FromWx(list->GetItemText(1, 4)), "5");
    EXPECT_EQ(FromWx(static_cast<wxTextCtrl*>(dialog.FindWindow(pvdlg::kRootEdit))->GetValue()), dir.file("root"));
    // The preselected row, which is too old to be used.
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
    EXPECT_EQ(Label(&dialog, pvdlg::kStatusText), "7.70以上のバージョンが選択可能です。");
    EXPECT_EQ(Label(&dialog, pvdlg::kPathText), dir.file("root/old"));
    auto* prefer = static_cast<wxCheckBox*>(dialog.FindWindow(pvdlg::kPrefer));
    EXPECT_TRUE(dialog.FindWindow(pvdlg::kDiscard)->IsShown());
    // The box is disabled and cleared on the old row although preferInput came in as 1. The later
    // move to the usable row does not bring the tick back, so 0 is returned.
    EXPECT_FALSE(prefer->IsEnabled());
    EXPECT_FALSE(prefer->GetValue());
    guitest::Settle(100);
    guitest::ExpectLaidOutAtSizes(&dialog, guitest::OutputFolder() + "/pvdata_select.png");

    // OK on the old row keeps the dialog open; the usable row ends it.
    guitest::Click(&dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
    // Selecting the row in code raises the list's selection event, and the texts are read after a
    // pause in which it is handled.
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    guitest::Settle(50);
    EXPECT_EQ(Label(&dialog, pvdlg::kStatusText), "選択可能です。");
    EXPECT_EQ(Label(&dialog, pvdlg::kPathText), dir.file("root/ready"));
    guitest::Click(&dialog, wxID_OK);
  });
  EXPECT_EQ(DoModalPVDataSelectDlg(logic, nullptr), PVDATA_DLG_OK);
  EXPECT_TRUE(looked);
  EXPECT_EQ(logic.chosenName, "ready");
  EXPECT_EQ(logic.chosenPath, dir.file("root/ready"));
  EXPECT_EQ(logic.floors, 5);
  EXPECT_EQ(logic.discardExisting, 1);
  EXPECT_EQ(logic.preferInput, 0);
  // Refusing the old row puts up no message box; the status text is the only notice.
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PVDataGui, CancelAndHiddenOptions) {
  // With showOptions not set, the options stay hidden and a 1 passed in comes back as 0, even
  // though the dialog is cancelled.
  logic.discardExisting = 1;
  guitest::WhenModal([&](wxDialog& dialog) {
    EXPECT_FALSE(dialog.FindWindow(pvdlg::kDiscard)->IsShown());
    EXPECT_FALSE(dialog.FindWindow(pvdlg::kOptionsGroup)->IsShown());
    guitest::Click(&dialog, wxID_CANCEL);
  });
  EXPECT_EQ(DoModalPVDataSelectDlg(logic, nullptr), PVDATA_DLG_CANCEL);
  EXPECT_EQ(logic.discardExisting, 0);
}

}  // namespace
