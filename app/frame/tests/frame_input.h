// What the engineer does in the main frame, as real input: clicks on tree items and cells, keys
// typed into edits and grids, context menus popped up and chosen from.
#pragma once

#include <wx/grid.h>
#include <wx/treectrl.h>

#include <functional>
#include <string>
#include <vector>

#include "NavigationWnd.h"

class CData2;
class CMainFrame;
class wxDialog;
class wxFrame;
class wxMenuBar;
class wxTextCtrl;

namespace frametest {

// The tree control of a navigation page.
wxTreeCtrl* TreeOf(CMainFrame* frame, NavigationTreeSlot slot);

// The node record of an item of a navigation tree, null for an item without one.
using RecordOfItem = std::function<CData2*(const wxTreeItemId&)>;
RecordOfItem RecordsOf(wxTreeCtrl* tree);

// Every item under `item`, depth first.
void Walk(wxTreeCtrl* tree, const wxTreeItemId& item, const std::function<void(const wxTreeItemId&)>& visit);

// The item of a navigation page at a position key, looked up afresh (edits rebuild the trees).
wxTreeItemId ItemAt(CMainFrame* frame, NavigationTreeSlot slot, const std::string& pos);

// Shows the page and clicks the item at a position key with the mouse; false when there is none.
bool ClickItem(CMainFrame* frame, NavigationTreeSlot slot, const std::string& pos);

// The same for the item with a label.
bool ClickItemLabelled(CMainFrame* frame, NavigationTreeSlot slot, const std::string& label);

// Moves the mouse to a point of a window (client coordinates) and clicks there.
void ClickAt(wxWindow* window, const wxPoint& where, int button = wxMOUSE_BTN_LEFT);

template <class T>
T* FindChild(wxWindow* parent) {
  if (!parent) return nullptr;
  if (auto* found = dynamic_cast<T*>(parent)) return found;
  for (wxWindow* child : parent->GetChildren())
    if (T* found = FindChild<T>(child)) return found;
  return nullptr;
}

// Clicks into an edit, replaces its text by typing and leaves it with Tab.
void TypeInto(wxTextCtrl* edit, const std::string& text);

// Clicks a cell (0-based row and column of the grid) so that it is the current one.
void ClickCell(wxGrid* grid, int row, int col);
// Types a value into a cell and commits it with Enter.
void EnterCell(wxGrid* grid, int row, int col, const std::string& text);
// Opens the choice list of a cell with F2, picks the entry `index` with the arrow keys and
// commits it.
void ChooseInCell(wxGrid* grid, int row, int col, int index);

// What a popup showed: its entries (separators left out) and whether each could be chosen.
struct PopupSeen {
  std::vector<std::string> labels;
  std::vector<bool> enabled;
  bool opened = false;
  bool closed = false;
};

// Right-clicks `window` at `where` (its client coordinates), notes the entries of the menu that
// opens as it is shown, then chooses entry `choose` (an index into the entries; -1 closes the
// menu) with the arrow keys and Enter, as the engineer would. With `picture`, the screen is
// saved there while the menu is open.
PopupSeen PopUpAndChoose(wxWindow* window, const wxPoint& where, int choose, const std::string& picture = {});

// What the menus opened on the way from the menu bar showed, and whether the last entry of
// the path was chosen.
struct MenuWalk {
  std::vector<PopupSeen> menus;
  bool chosen = false;
};

// Opens the menu of the menu bar whose mnemonic is `mnemonic` with Alt and that key, goes down
// to the entries labelled `path` with the arrow keys (each but the last opening its submenu with
// the right arrow) and chooses the last with Enter, as the engineer would. A label missing or
// greyed on the way closes the menus instead. A label is an entry's text without its mnemonic
// mark and its accelerator. With `picture`, the screen is saved there once the last menu is open.
MenuWalk ChooseFromMenuBar(wxWindow* frame, char mnemonic, const std::vector<std::string>& path,
                           const std::string& picture = {});

// The menus of a bar: the key of each and the labels of its entries.
struct BarMenu {
  char key;
  std::vector<std::string> labels;
};
std::vector<BarMenu> BarMenus(wxMenuBar* bar);

// Alt and the key of each menu of the data bar open that menu, again and again (a test
// expectation): a control of the open form with the same key would take every other press.
void ExpectEveryMenuKeyOpensItsMenu(wxFrame* frame);

// Runs `action` on the modal dialog whose title begins with `title` once it is shown, from inside
// its own event loop (other modal dialogs may be up below it).
void WhenModalTitled(const std::string& title, std::function<void(wxDialog&)> action);

// The shown top-level window whose title begins with `title`, null when there is none.
wxWindow* TopLevelTitled(const std::string& title);

// Clicks a button (or any control) in its middle with the mouse.
void ClickControl(wxWindow* control);
// Clicks the button that ends a modal dialog from inside the dialog's loop: the click is left to
// that loop, since a loop run inside it could not see the dialog end.
void ClickToEnd(wxWindow* button);

// The header of the first column of a grid: a place to right-click that a grid without rows has.
wxPoint GridHeader(wxGrid* grid);

}  // namespace frametest
