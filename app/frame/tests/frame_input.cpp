#include "frame_input.h"

#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "BuildingStructTreeWnd.h"
#include "DocHost.h"
#include "Lodric.h"
#include "MainFrame.h"
#include "MenuTreeWnd.h"
#include "WxWaveDataTree.h"
#include "guitest.h"
#include "platform/ui/wxtext.h"

namespace frametest {

using plat::ui::WxTreeControl;

wxTreeCtrl* TreeOf(CMainFrame* frame, NavigationTreeSlot slot) {
  return dynamic_cast<wxTreeCtrl*>(frame->Navigation()->TreeWindow(slot));
}

RecordOfItem RecordsOf(wxTreeCtrl* tree) {
  if (auto* building = dynamic_cast<CBuildingStructTreeWnd*>(tree))
    return [building](const wxTreeItemId& id) { return building->Tree().GetNodeRecord(WxTreeControl::FromId(id)); };
  if (auto* waves = dynamic_cast<CWaveDataTreeCtrl*>(tree))
    return [waves](const wxTreeItemId& id) { return waves->Tree().RecordOf(WxTreeControl::FromId(id)); };
  if (auto* menu = dynamic_cast<CMenuTreeWnd*>(tree))
    return [menu](const wxTreeItemId& id) { return menu->Tree().GetNodeRecord(WxTreeControl::FromId(id)); };
  return [](const wxTreeItemId&) { return nullptr; };
}

void Walk(wxTreeCtrl* tree, const wxTreeItemId& item, const std::function<void(const wxTreeItemId&)>& visit) {
  if (!item.IsOk()) return;
  visit(item);
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk(); child = tree->GetNextChild(item, cookie))
    Walk(tree, child, visit);
}

wxTreeItemId ItemAt(CMainFrame* frame, NavigationTreeSlot slot, const std::string& pos) {
  wxTreeCtrl* tree = TreeOf(frame, slot);
  const RecordOfItem record = RecordsOf(tree);
  wxTreeItemId found;
  Walk(tree, tree->GetRootItem(), [&](const wxTreeItemId& id) {
    CData2* r = record(id);
    if (!found.IsOk() && r && NodeViewKey(r, 1).strPos == pos) found = id;
  });
  return found;
}

namespace {

// Counts the mouse events that reach `window` or a window inside it, before anyone handles them.
class MouseWatch : public wxEventFilter {
 public:
  explicit MouseWatch(wxWindow* window) : window_(window) { wxEvtHandler::AddFilter(this); }
  ~MouseWatch() override { wxEvtHandler::RemoveFilter(this); }
  MouseWatch(const MouseWatch&) = delete;
  MouseWatch& operator=(const MouseWatch&) = delete;

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (!Inside(event.GetEventObject())) return Event_Skip;
    if (type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW)
      ++moves;
    else if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
             type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DCLICK)
      ++downs;
    else if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP)
      ++ups;
    return Event_Skip;
  }

  int moves = 0, downs = 0, ups = 0;

 private:
  bool Inside(wxObject* object) const {
    for (auto* w = dynamic_cast<wxWindow*>(object); w; w = w->GetParent())
      if (w == window_) return true;
    return false;
  }
  wxWindow* window_;
};

}  // namespace

void ClickAt(wxWindow* window, const wxPoint& where, int button) {
  // The toolkit takes a press only once it has seen the pointer arrive, and the release only after
  // the press: each step waits until the window has seen the last one, at most as long as a busy
  // machine was seen to need.
  MouseWatch watch(window);
  wxUIActionSimulator sim;
  sim.MouseMove(window->ClientToScreen(where));
  guitest::RunEventsUntil([&] { return watch.moves > 0; }, 100);
  sim.MouseDown(button);
  guitest::RunEventsUntil([&] { return watch.downs > 0; }, 50);
  sim.MouseUp(button);
  guitest::RunEventsUntil([&] { return watch.ups > 0; }, 50);
  // What the click set off (the focus, a selection) is handled before the next input.
  guitest::Settle(10);
}

namespace {

bool ClickTreeItem(CMainFrame* frame, NavigationTreeSlot slot, const std::function<wxTreeItemId()>& find) {
  frame->Navigation()->Bar()->SelectPage(slot);
  guitest::Settle(30);
  const wxTreeItemId id = find();
  if (!id.IsOk()) return false;
  wxTreeCtrl* tree = TreeOf(frame, slot);
  tree->EnsureVisible(id);
  guitest::Settle(30);
  wxRect rect;
  if (!tree->GetBoundingRect(id, rect, true)) return false;
  ClickAt(tree, rect.GetPosition() + wxPoint(4, rect.height / 2));
  return true;
}

}  // namespace

bool ClickItem(CMainFrame* frame, NavigationTreeSlot slot, const std::string& pos) {
  return ClickTreeItem(frame, slot, [&] { return ItemAt(frame, slot, pos); });
}

bool ClickItemLabelled(CMainFrame* frame, NavigationTreeSlot slot, const std::string& label) {
  return ClickTreeItem(frame, slot, [&] {
    wxTreeCtrl* tree = TreeOf(frame, slot);
    wxTreeItemId found;
    Walk(tree, tree->GetRootItem(), [&](const wxTreeItemId& id) {
      if (!found.IsOk() && plat::ui::FromWx(tree->GetItemText(id)) == label) found = id;
    });
    return found;
  });
}

void TypeInto(wxTextCtrl* edit, const std::string& text) {
  // In its middle: the edge of an edit belongs to its frame, which does not take the focus.
  ClickAt(edit, wxPoint(edit->GetClientSize().x / 2, edit->GetClientSize().y / 2));
  wxUIActionSimulator sim;
  sim.Char('A', wxMOD_CONTROL);
  sim.Text(text.c_str());
  sim.Char(WXK_TAB);
  guitest::Settle(50);
}

void ClickCell(wxGrid* grid, int row, int col) {
  auto current = [&] { return grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == col; };
  // The cell is scrolled into view before it is clicked: a position taken while the grid still
  // scrolls lands on its neighbour. A busy machine may take a while: keys go to the cell only
  // once it is the current one, so a click that missed is made again.
  for (int attempt = 0; attempt == 0 || (attempt < 3 && !current()); ++attempt) {
    grid->MakeCellVisible(row, col);
    guitest::RunEventsUntil([&] { return grid->IsVisible(row, col, true); }, 2000);
    guitest::Settle(30);
    const wxRect cell = grid->CellToRect(row, col);
    wxWindow* cells = grid->GetGridWindow();
    const wxPoint at = grid->CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    ClickAt(cells, at);
    guitest::RunEventsUntil(current, 4000);
  }
}

namespace {

// Presses `keys` into the current cell of `grid` and waits until the entry is over: the editor
// the keys opened has been hidden again (a read-only cell opens none, its keys are only spent),
// and what the grid took has been posted on to the view.
void KeysIntoCell(wxGrid* grid, int row, int col, const std::function<void()>& keys) {
  int hidden = 0;
  auto onHidden = [&](wxGridEvent& event) {
    event.Skip();
    ++hidden;
  };
  grid->Bind(wxEVT_GRID_EDITOR_HIDDEN, onHidden);
  keys();
  if (grid->IsReadOnly(row, col))
    guitest::Settle(100);
  else
    guitest::RunEventsUntil([&] { return hidden > 0 && !grid->IsCellEditControlShown(); });
  grid->Unbind(wxEVT_GRID_EDITOR_HIDDEN, onHidden);
  wxTheApp->ProcessPendingEvents();
  guitest::Settle(50);
}

}  // namespace

void EnterCell(wxGrid* grid, int row, int col, const std::string& text) {
  ClickCell(grid, row, col);
  KeysIntoCell(grid, row, col, [&] {
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    guitest::Settle(30);
    sim.Char(WXK_RETURN);
  });
}

void ChooseInCell(wxGrid* grid, int row, int col, int index) {
  ClickCell(grid, row, col);
  KeysIntoCell(grid, row, col, [&] {
    wxUIActionSimulator sim;
    sim.Char(WXK_F2);
    guitest::Settle(100);
    // The arrows move from the entry the list opened on: none (a value no choice carries) or
    // the cell's present choice.
    int at = -1;
    if (wxGridCellEditor* editor = grid->IsCellEditControlShown() ? grid->GetCellEditor(row, col) : nullptr) {
      if (auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl())) at = combo->GetSelection();
      editor->DecRef();
    }
    for (int i = at; i < index; ++i) sim.Char(WXK_DOWN);
    for (int i = at; i > index; --i) sim.Char(WXK_UP);
    sim.Char(WXK_RETURN);
  });
}

PopupSeen PopUpAndChoose(wxWindow* window, const wxPoint& where, int choose, const std::string& picture) {
  PopupSeen seen;
  wxTimer keys;
  int downs = 0;
  keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!picture.empty()) guitest::SaveScreenshot(picture, nullptr);
    wxUIActionSimulator sim;
    // A greyed entry cannot be chosen: the menu is closed instead.
    if (choose < 0 || choose >= static_cast<int>(seen.enabled.size()) || !seen.enabled[choose]) {
      sim.Char(WXK_ESCAPE);
      return;
    }
    for (int i = 0; i < downs; ++i) sim.Char(WXK_DOWN);
    sim.Char(WXK_RETURN);
  });
  auto onOpen = [&](wxMenuEvent& event) {
    event.Skip();
    wxMenu* menu = event.GetMenu();
    if (!menu || seen.opened) return;
    seen.opened = true;
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      seen.labels.push_back(plat::ui::FromWx(item->GetItemLabelText()));
      seen.enabled.push_back(item->IsEnabled());
    }
    // The keys skip the greyed entries, as the menu does.
    for (int i = 0; i <= choose && i < static_cast<int>(seen.enabled.size()); ++i) downs += seen.enabled[i] ? 1 : 0;
    keys.StartOnce(400);  // once the menu is up and holds the keyboard
  };
  auto onClose = [&](wxMenuEvent& event) {
    event.Skip();
    seen.closed = true;
  };
  window->Bind(wxEVT_MENU_OPEN, onOpen);
  window->Bind(wxEVT_MENU_CLOSE, onClose);
  // A menu that opened unseen must not hold the test: it is closed after a while.
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!seen.opened) wxUIActionSimulator().Char(WXK_ESCAPE);
  });
  guard.StartOnce(3000);
  ClickAt(window, where, wxMOUSE_BTN_RIGHT);
  guitest::RunEventsUntil([&] { return seen.opened && seen.closed; }, 5000);
  guitest::Settle(100);
  window->Unbind(wxEVT_MENU_OPEN, onOpen);
  window->Unbind(wxEVT_MENU_CLOSE, onClose);
  return seen;
}

MenuWalk ChooseFromMenuBar(wxWindow* frame, char mnemonic, const std::vector<std::string>& path,
                           const std::string& picture) {
  MenuWalk walk;
  std::vector<wxMenu*> opened;
  auto onOpen = [&](wxMenuEvent& event) {
    event.Skip();
    if (event.GetMenu()) opened.push_back(event.GetMenu());
  };
  frame->Bind(wxEVT_MENU_OPEN, onOpen);
  wxUIActionSimulator sim;
  auto closeAll = [&] {
    for (size_t i = 0; i < opened.size(); ++i) sim.Char(WXK_ESCAPE);
    guitest::Settle(100);
  };
  // The pointer away from where the menus drop: an entry under it is taken as the one chosen.
  const wxSize size = frame->GetClientSize();
  sim.MouseMove(frame->ClientToScreen(wxPoint(size.x - 4, size.y - 4)));
  frame->SetFocus();
  guitest::Settle(100);
  sim.Char(mnemonic, wxMOD_ALT);
  for (size_t step = 0; step < path.size(); ++step) {
    if (!guitest::RunEventsUntil([&] { return opened.size() > step; }, 3000)) break;
    // The entries' states are set once the menu is up, after it was announced.
    guitest::Settle(150);
    wxMenu* menu = opened[step];
    PopupSeen seen;
    seen.opened = true;
    int target = -1, downs = 0;
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      const std::string label = plat::ui::FromWx(item->GetItemLabelText());
      if (target < 0 && label == path[step]) target = static_cast<int>(seen.labels.size());
      if (target < 0 && item->IsEnabled()) ++downs;
      seen.labels.push_back(label);
      seen.enabled.push_back(item->IsEnabled());
    }
    walk.menus.push_back(seen);
    if (step + 1 == path.size() && !picture.empty()) guitest::SaveScreenshot(picture, nullptr);
    if (target < 0 || !seen.enabled[static_cast<size_t>(target)]) break;
    // The first entry that can be chosen is the one under the keyboard as a menu opens.
    for (int i = 0; i < downs; ++i) sim.Char(WXK_DOWN);
    guitest::Settle(50);
    if (step + 1 < path.size()) {
      sim.Char(WXK_RIGHT);
      continue;
    }
    sim.Char(WXK_RETURN);
    walk.chosen = true;
  }
  if (!walk.chosen) closeAll();
  guitest::Settle(100);
  frame->Unbind(wxEVT_MENU_OPEN, onOpen);
  return walk;
}

std::vector<BarMenu> BarMenus(wxMenuBar* bar) {
  std::vector<BarMenu> menus;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    // The key follows the mark; the title is wide text here, not CP932.
    const wxString title = bar->GetMenuLabel(i);
    const int mark = title.Find('&');
    BarMenu menu{mark == wxNOT_FOUND ? '\0' : static_cast<char>(title[static_cast<size_t>(mark) + 1].GetValue()), {}};
    for (wxMenuItem* item : bar->GetMenu(i)->GetMenuItems())
      if (!item->IsSeparator()) menu.labels.push_back(plat::ui::FromWx(item->GetItemLabelText()));
    menus.push_back(menu);
  }
  return menus;
}

void ExpectEveryMenuKeyOpensItsMenu(wxFrame* frame) {
  const std::vector<BarMenu> menus = BarMenus(frame->GetMenuBar());
  std::string keys;
  for (const BarMenu& menu : menus) keys += menu.key;
  ASSERT_EQ(keys, "FEVCTWH") << "the menus of data, each with its key";
  for (const BarMenu& menu : menus) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string("Alt+") + menu.key + ", press " + std::to_string(round + 1));
      // An entry not in the menu: the walk only notes the menu and closes it.
      const MenuWalk walk = ChooseFromMenuBar(frame, menu.key, {"(none)"});
      EXPECT_EQ(walk.menus.size(), 1u) << "no menu opened";
      if (!walk.menus.empty()) {
        EXPECT_EQ(walk.menus[0].labels, menu.labels);
      }
    }
  }
}

namespace {

bool TitleBegins(wxWindow* window, const std::string& title) {
  return plat::ui::FromWx(window->GetLabel()).rfind(title, 0) == 0;
}

}  // namespace

void WhenModalTitled(const std::string& title, std::function<void(wxDialog&)> action) {
  // Owns itself: gone once it has acted or given up.
  struct Watcher : wxTimer {
    std::string title;
    std::function<void(wxDialog&)> action;
    int ticks = 0;
    void Notify() override {
      for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShownOnScreen() && TitleBegins(dialog, title)) {
          // The action may run the event loop, which deletes the watcher: it acts on its own copy.
          Stop();
          const std::function<void(wxDialog&)> act = std::move(action);
          wxTheApp->CallAfter([this] { delete this; });
          act(*dialog);
          return;
        }
      }
      // A guard against a dialog that never comes: the test fails on what it then misses.
      if (++ticks > 1000) {
        Stop();
        wxTheApp->CallAfter([this] { delete this; });
      }
    }
  };
  auto* watcher = new Watcher;
  watcher->title = title;
  watcher->action = std::move(action);
  watcher->Start(20);
}

wxWindow* TopLevelTitled(const std::string& title) {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->IsShownOnScreen() && TitleBegins(window, title)) return window;
  return nullptr;
}

void ClickControl(wxWindow* control) {
  ClickAt(control, wxPoint(control->GetClientSize().x / 2, control->GetClientSize().y / 2));
}

void ClickToEnd(wxWindow* button) {
  wxUIActionSimulator sim;
  sim.MouseMove(button->ClientToScreen(wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2)));
  guitest::Settle(100);
  sim.MouseDown();
  guitest::Settle(50);
  sim.MouseUp();
}

wxPoint GridHeader(wxGrid* grid) { return {grid->GetRowLabelSize() + 8, grid->GetColLabelSize() / 2}; }

}  // namespace frametest
