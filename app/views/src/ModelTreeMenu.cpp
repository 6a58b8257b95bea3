#include "ModelTreeMenu.h"

#include <wx/menu.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/wxtext.h"

namespace {

struct Item {
  int id;
  const char* text;
};

struct Entry {
  const char* text;
  int id;                   // a plain command
  std::vector<Item> items;  // a popup
};

const std::vector<Entry>& Menu179() {
  static const std::vector<Entry> menu = {
      {"デフォルト", 32807, {}},
      {"基本事項", 32827, {}},
      {"層", 0, {{ID_TREE_ADD_STORY, "層の追加（１）"}, {ID_TREE_DELETE_STORY, "層の削除"}}},
      {"Xフレーム", 0, {{ID_TREE_ADD_FRAME_X, "Xフレームの追加"}, {ID_TREE_DELETE_FRAME_X, "Xフレームの削除"}}},
      {"Yフレーム", 0, {{ID_TREE_ADD_FRAME_Y, "Yフレームの追加"}, {ID_TREE_DELETE_FRAME_Y, "Yフレームの削除"}}},
      {"特殊な復元力特性",
       0,
       {{ID_TREE_REST_STANDARD, "標準"}, {ID_TREE_REST_POSITIVE, "正側"}, {ID_TREE_REST_NEGATIVE, "負側"}}},
  };
  return menu;
}

}  // namespace

wxMenu* CreateModelTreePopup(int position, const std::function<bool(int)>& handles) {
  const std::vector<Entry>& menu = Menu179();
  auto isPopup = [&](int at) { return at >= 0 && at < static_cast<int>(menu.size()) && !menu[at].items.empty(); };
  if (!isPopup(position)) position = 0;
  if (!isPopup(position)) return nullptr;
  auto* popup = new wxMenu;
  for (const Item& item : menu[position].items) {
    popup->Append(TreeMenuItemId(item.id), plat::ui::ToWx(item.text));
    // The platform's own commands (61440 and above) are never disabled for want of a handler.
    if (item.id < 61440 && !(handles && handles(item.id))) popup->Enable(TreeMenuItemId(item.id), false);
  }
  return popup;
}

namespace {

void ShowModelTreeMenu(wxTreeCtrl& tree, wxMenu* menu, const wxPoint& where) {
  std::unique_ptr<wxMenu> owned(menu);
  if (!owned) return;
  wxPoint at;
  wxRect rect;
  if (where != wxDefaultPosition)
    at = tree.ScreenToClient(where);
  else if (tree.GetSelection().IsOk() && tree.GetBoundingRect(tree.GetSelection(), rect, true))
    at = rect.GetBottomLeft();
  tree.PopupMenu(owned.get(), at);
}

}  // namespace

void BindModelTreeMenu(wxTreeCtrl& tree, std::function<wxMenu*()> create, std::function<bool(int)> handles) {
  // The item under the pointer is the one the menu acts on: it is selected first, as a left
  // click would (which opens its window). Off the items nothing changes and no menu comes.
  tree.Bind(wxEVT_RIGHT_DOWN, [&tree](wxMouseEvent& event) {
    int flags = 0;
    const wxTreeItemId hit = tree.HitTest(event.GetPosition(), flags);
    tree.SetFocus();
    if (hit.IsOk() && (flags & wxTREE_HITTEST_ONITEM) && hit != tree.GetSelection()) tree.SelectItem(hit);
  });
  tree.Bind(wxEVT_RIGHT_UP, [&tree, create](wxMouseEvent& event) {
    int flags = 0;
    const wxTreeItemId hit = tree.HitTest(event.GetPosition(), flags);
    if (!hit.IsOk() || !(flags & wxTREE_HITTEST_ONITEM) || hit != tree.GetSelection()) return;
    ShowModelTreeMenu(tree, create(), tree.ClientToScreen(event.GetPosition()));
  });
  tree.Bind(wxEVT_CONTEXT_MENU,
            [&tree, create](wxContextMenuEvent& event) { ShowModelTreeMenu(tree, create(), event.GetPosition()); });
  // The tree answers the enable pass of its own entries, so no window above it decides them.
  int first = 0;
  int last = 0;
  for (const Entry& entry : Menu179())
    for (const Item& item : entry.items) {
      first = first == 0 ? item.id : std::min(first, item.id);
      last = std::max(last, item.id);
    }
  tree.Bind(
      wxEVT_UPDATE_UI,
      [handles](wxUpdateUIEvent& event) {
        const int command = TreeMenuCommand(event.GetId());
        event.Enable(command >= 61440 || (handles && handles(command)));
      },
      TreeMenuItemId(first), TreeMenuItemId(last));
}
