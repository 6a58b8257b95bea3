#include "ModelTreeMenu.h"

#include <wx/menu.h>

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
