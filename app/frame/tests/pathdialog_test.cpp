// The data-folder chooser as a window: the browser starts at the initial folder, the edits
// follow each other, OK confirms and creates, Cancel returns -1 whatever was typed.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PathDialog.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/ui/wxtext.h"
#include "testsupport.h"
#include "uirecorder.h"

namespace {

using plat::ui::FromWx;
using plat::ui::ToWx;

// Raw pointers to controls the dialog owns, so they hold only while it exists. The tests copy what
// they need into strings and flags.
struct Edits {
  wxTextCtrl* name;
  wxTextCtrl* path;
  wxButton* ok;
};

// Looks the controls up by id among the dialog's descendants; a missing id or a control of another
// class comes out as a null pointer.
Edits EditsOf(wxDialog& dialog) {
  return {dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_NAME_EDIT)),
          dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_PATH_EDIT)),
          dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK))};
}

CPathDialog SaveAs(const std::string& initial) {
  return CPathDialog("名前を付けて保存", "ﾃﾞｰﾀ名(&D)", "保存する場所(&P)", initial.c_str(), "OK", "ｷｬﾝｾﾙ");
}

TEST(PathDialog, TypingANameAndConfirmingMakesTheDataFolder) {
  testsupport::ScratchDir dir;
  testsupport::UiRecorder ui;
  plat::CreateDirectories(dir.file("work"));
  CPathDialog chooser = SaveAs(dir.file("work"));
  // Filled inside the callback and checked after ShowModal has returned.
  std::string shownPath, shownTitle, okText;
  bool okBefore = false;
  // Registered before ShowModal, which blocks until the dialog ends: the callback has to be
  // waiting by then, and its last click lets the call return.
  guitest::WhenModal([&](wxDialog& dialog) {
    Edits e = EditsOf(dialog);
    shownTitle = FromWx(dialog.GetTitle());
    okText = FromWx(e.ok->GetLabel());
    okBefore = e.ok->IsEnabled();
    // SetValue, unlike ChangeValue, sends the text event, as typing does. With the chooser started
    // at work, the path edit then reads work/建物.
    e.name->SetValue(ToWx("建物"));
    shownPath = FromWx(e.path->GetValue());
    // Laid out and pictured before the click on OK, which ends the dialog.
    guitest::ExpectLaidOutAtSizes(&dialog, guitest::OutputFolder() + "/data-folder-chooser.png");
    guitest::Click(&dialog, wxID_OK);
  });
  EXPECT_EQ(chooser.ShowModal(), 1);
  EXPECT_EQ(shownTitle, "名前を付けて保存");
  EXPECT_EQ(okText, "OK");
  EXPECT_TRUE(okBefore);
  EXPECT_EQ(shownPath, dir.file("work/建物"));
  EXPECT_EQ(chooser.GetChosenFolderPath(), dir.file("work/建物"));
  EXPECT_EQ(chooser.GetChosenDataName(), "建物");
  EXPECT_TRUE(plat::DirectoryExists(dir.file("work/建物")));
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST(PathDialog, ABadPathKeepsTheChooserOpenAndCancelGivesMinusOne) {
  testsupport::ScratchDir dir;
  testsupport::UiRecorder ui;
  CPathDialog chooser = SaveAs(dir.path());
  bool stayedOpen = false;
  guitest::WhenModal([&](wxDialog& dialog) {
    Edits e = EditsOf(dialog);
    e.name->SetValue("A");
    // The bad character stands in the parent folder, not in the last part, and the message must
    // quote the whole path as typed.
    e.path->SetValue(ToWx(dir.file("bad*name/A")));
    guitest::Click(&dialog, wxID_OK);
    // IsModal is still true only if OK did not end the dialog.
    stayedOpen = dialog.IsModal();
    // A valid path typed, then Cancel.
    e.path->SetValue(ToWx(dir.file("good/A")));
    guitest::Click(&dialog, wxID_CANCEL);
  });
  EXPECT_EQ(chooser.ShowModal(), -1);
  EXPECT_TRUE(stayedOpen);
  // Fatal on a mismatch, because the next line indexes the first box.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0], "指定されたデータフォルダ:\n\n" + dir.file("bad*name/A") + "\n\n\nデータフォルダ名は無効です");
  // Looks for the parent folder, so a half-made good without its A would be caught too.
  EXPECT_FALSE(plat::DirectoryExists(dir.file("good")));
}

// The browser's top folders carry the program's names, whatever language the toolkit speaks.
TEST(PathDialog, TheTopFoldersHaveJapaneseNames) {
  testsupport::ScratchDir dir;
  testsupport::UiRecorder ui;
  CPathDialog chooser = SaveAs(dir.path());
  std::vector<std::string> tops;
  guitest::WhenModal([&](wxDialog& dialog) {
    // Casting to a reference throws on a dialog of another class, where a pointer cast would give
    // null.
    auto* browser = dynamic_cast<CPathDialogSub&>(dialog).Browser();
    wxTreeCtrl* tree = browser->GetTreeCtrl();
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = tree->GetRootItem();
    // Walks the root's direct children only; the cookie carries the position between calls, and an
    // invalid id ends the loop.
    for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk(); item = tree->GetNextChild(root, cookie))
      tops.push_back(FromWx(tree->GetItemText(item)));
    guitest::Click(&dialog, wxID_CANCEL);
  });
  EXPECT_EQ(chooser.ShowModal(), -1);
  // Tests for presence, not the whole list, so further top entries on a machine do no harm.
  EXPECT_NE(std::find(tops.begin(), tops.end(), "ホーム フォルダ"), tops.end());
  for (const char* english : {"Home directory", "Desktop"})
    EXPECT_EQ(std::find(tops.begin(), tops.end(), english), tops.end()) << english;
}

}  // namespace
