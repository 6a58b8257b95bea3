// The context menu of the model trees (menu 179): the commands "デフォルト" and "基本事項" at
// positions 0 and 1, then the popups "層", "Xフレーム", "Yフレーム" and "特殊な復元力特性" at
// positions 2 to 5. A tree shows the popup at its selected item's CONTEXTMENUNO.
#pragma once

#include <functional>

#include "CommandIds.h"

class wxMenu;
class wxTreeCtrl;

// Popup positions and their commands.
constexpr int TREE_MENU_STORY = 2;
constexpr int TREE_MENU_FRAME_X = 3;
constexpr int TREE_MENU_FRAME_Y = 4;
constexpr int TREE_MENU_REST = 5;

// Menu items of the toolkit take identifiers below 32767: the commands travel shifted.
constexpr int TREE_MENU_ITEM_OFFSET = 20000;
inline int TreeMenuItemId(int command) { return command - TREE_MENU_ITEM_OFFSET; }
inline int TreeMenuCommand(int itemId) { return itemId + TREE_MENU_ITEM_OFFSET; }

// The popup at `position`, or the one at position 0 when there is none there; null when neither
// is a popup (so positions 0 and 1 show nothing). Items carry TreeMenuItemId of their command;
// those whose command `handles` refuses are disabled, as commands without a handler are. The
// caller owns the menu.
wxMenu* CreateModelTreePopup(int position, const std::function<bool(int)>& handles);

// The model trees' right button: a click on an item selects it and, released over it, shows the
// menu `create` makes for the selected item (none when it makes none) at the pointer; a click
// off the items changes nothing and shows nothing. The keyboard's menu key shows the menu below
// the selected item. The entries' enable pass is answered
// with `handles`, as CreateModelTreePopup sets them.
void BindModelTreeMenu(wxTreeCtrl& tree, std::function<wxMenu*()> create, std::function<bool(int)> handles);
