// The text fields' edit menu: the program's own Japanese menu in place of the toolkit's, on an
// edit and on a grid's cell editor, and its entries acting on the field.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "guitest.h"
#include "platform/ui/handlers.h"
#include "platform/ui/wxtext.h"

namespace {

using plat::ui::FromWx;

struct MenuSeen {
  std::vector<std::string> labels;
  std::vector<bool> enabled;
};

// Right-clicks the middle of `field`, notes the menu that opens and chooses entry `choose` (an
// index into the entries without separators; -1 closes it) with the keys.
MenuSeen RightClickAndChoose(wxWindow* field, int choose) {
  MenuSeen seen;
  bool closed = false;
  wxTimer keys;
  keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxUIActionSimulator sim;
    if (choose < 0) {
      sim.Char(WXK_ESCAPE);
      return;
    }
    int downs = 0;
    for (int i = 0; i <= choose; ++i) downs += seen.enabled[static_cast<size_t>(i)] ? 1 : 0;
    for (int i = 0; i < downs; ++i) sim.Char(WXK_DOWN);
    sim.Char(WXK_RETURN);
  });
  auto onOpen = [&](wxMenuEvent& event) {
    event.Skip();
    if (!event.GetMenu() || !seen.labels.empty()) return;
    for (wxMenuItem* item : event.GetMenu()->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      seen.labels.push_back(FromWx(item->GetItemLabelText()));
      seen.enabled.push_back(item->IsEnabled());
    }
    keys.StartOnce(300);
  };
  auto onClose = [&](wxMenuEvent& event) {
    event.Skip();
    closed = true;
  };
  field->Bind(wxEVT_MENU_OPEN, onOpen);
  field->Bind(wxEVT_MENU_CLOSE, onClose);
  wxTimer guard;  // a menu that opened unseen must not hold the test
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (seen.labels.empty()) wxUIActionSimulator().Char(WXK_ESCAPE);
  });
  guard.StartOnce(3000);
  wxUIActionSimulator sim;
  sim.MouseMove(field->ClientToScreen(wxPoint(field->GetClientSize().x / 2, field->GetClientSize().y / 2)));
  guitest::Settle(100);
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
  guitest::RunEventsUntil([&] { return !seen.labels.empty() && closed; }, 5000);
  guitest::Settle(100);
  field->Unbind(wxEVT_MENU_OPEN, onOpen);
  field->Unbind(wxEVT_MENU_CLOSE, onClose);
  return seen;
}

const std::vector<std::string> kEntries{"切り取り", "コピー", "貼り付け", "削除", "すべて選択"};

class TextMenuTest : public ::testing::Test {
 protected:
  TextMenuTest() {
    frame = new wxFrame(nullptr, wxID_ANY, "text", wxPoint(0, 0), wxSize(420, 300));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    edit = new wxTextCtrl(frame, wxID_ANY, plat::ui::ToWx("建物"));
    grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(2, 2);
    sizer->Add(edit, 0, wxEXPAND | wxALL, 8);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 8);
    frame->SetSizer(sizer);
    frame->Show();
    guitest::Settle(200);
  }
  ~TextMenuTest() override {
    frame->Destroy();
    guitest::Settle(50);
  }

  plat::ui::TextEntryMenus menus;
  wxFrame* frame;
  wxTextCtrl* edit;
  wxGrid* grid;
};

TEST_F(TextMenuTest, AnEditShowsTheProgramsMenuAndItsEntriesAct) {
  edit->SetFocus();
  edit->SetInsertionPointEnd();
  guitest::Settle(50);
  // Nothing selected: only paste (when the clipboard holds text) and select-all can act.
  MenuSeen seen = RightClickAndChoose(edit, 4);
  EXPECT_EQ(seen.labels, kEntries);
  ASSERT_EQ(seen.enabled.size(), 5u);
  EXPECT_FALSE(seen.enabled[0]);
  EXPECT_FALSE(seen.enabled[1]);
  EXPECT_FALSE(seen.enabled[3]);
  EXPECT_TRUE(seen.enabled[4]);
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(to - from, 2) << "すべて選択 selected the two characters";

  seen = RightClickAndChoose(edit, 3);
  EXPECT_EQ(seen.enabled, (std::vector<bool>{true, true, seen.enabled[2], true, true}));
  EXPECT_TRUE(edit->GetValue().empty()) << "削除 removed the selection";
}

TEST_F(TextMenuTest, AGridsCellEditorShowsTheProgramsMenu) {
  grid->SetCellValue(0, 0, "12.5");
  grid->SetFocus();
  grid->SetGridCursor(0, 0);
  grid->EnableCellEditControl();
  guitest::Settle(100);
  ASSERT_TRUE(grid->IsCellEditControlShown());
  wxGridCellEditor* editor = grid->GetCellEditor(0, 0);
  wxWindow* control = editor->GetControl();
  editor->DecRef();
  ASSERT_NE(control, nullptr);
  const MenuSeen seen = RightClickAndChoose(control, -1);
  EXPECT_EQ(seen.labels, kEntries);
}

}  // namespace
