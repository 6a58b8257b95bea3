// The two main menus (no data open, data open) with their texts, identifiers and accelerators.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

class wxMenuBar;
class wxAcceleratorTable;

// The text of a menu item as wx reads it: the accelerator after the tab, the mnemonic "(&X)"
// that the texts carry behind the accelerator moved before it.
std::string MenuLabel(std::string_view text);

// The label of the command `id` in the main menus as MenuLabel gives it, with `note` in brackets
// after its text when one is given; "" when the menus have no such command.
std::string MenuItemLabel(int id, const std::string& note = {});

// A new menu bar; `withData` gives the data menu.
wxMenuBar* BuildMainMenu(bool withData);

// The accelerators beyond those written in the menu texts.
wxAcceleratorTable ExtraAccelerators();

// The toolbar image of a command, shared by its toolbar button and its menu item; "" none.
wxString ArtOf(int id);

// Position of the recent-file entries in the file menu of a menu bar built above.
int RecentFilePosition(bool withData);
