/*
 * Keeps the program's menus as tables of nested items and turns them into wx menu bars on request.
 * Build walks a table recursively, drops the data-only entries when no data is open, moves
 * identifiers through WxId and passes the texts through MenuLabel. MenuItemLabel and
 * RecentFilePosition read the same tables, so a label or position they give follows any change
 * made there. The tables are made anew on each call and hold no state.
 */
#include "Menus.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

#include "MenuIds.h"
#include "Velkora08Doc.h"
#include "platform/ui/wxtext.h"

namespace {

using plat::ui::ToWx;

// One item of a menu table: a command, a separator (id 0, no text) or a popup (id 0, text,
// items).
struct Item {
  // The program's own number; WxId is applied only when the wx item is made, so searches in the
  // tables compare unmoved identifiers.
  int id;
  const char* text;
  // A data-only entry is left out of the menu without data, not greyed in it.
  enum Where {
    kBoth,
    kDataOnly
  } where = kBoth;
  wxItemKind kind = wxITEM_NORMAL;
  // Filled only for popups: an item with text and an empty list is built as a plain command.
  std::vector<Item> popup = {};
};

// Belongs to both menus. A separator for the data menu alone is written out with kDataOnly, as in
// the file menu, so that no two separators meet when the entries around it are dropped.
const Item kSeparator{0, nullptr};

// The order of the top-level entries also decides what RecentFilePosition returns.
std::vector<Item> FileMenu() {
  // clang-format off
  return {
      {0, "新規作成", Item::kBoth, wxITEM_NORMAL,
       {{ID_FILE_NEW, "新規作成\tCtrl+N(&N)"},
        {ID_NEW_FROM_DAMPERON_DATA, "Damperon/TRV2データから新規データを作成(&I)"},
        {ID_NEW_FROM_MAV_FILE, "velkoraオリジナルファイルから新規データを作成(&D)"}}},
      {ID_FILE_OPEN, "開く...\tCtrl+O(&O)"},
      {ID_FILE_CLOSE, "閉じる(&C)", Item::kDataOnly},
      {ID_FILE_SAVE, "上書き保存\tCtrl+S(&S)", Item::kDataOnly},
      {ID_FILE_SAVE_AS, "名前を付けて保存(&A)...", Item::kDataOnly},
      {0, nullptr, Item::kDataOnly},
      {0, "データの再読み込み", Item::kDataOnly, wxITEM_NORMAL,
       {{ID_RUN_MODELLER, "Velkora復元力特性モデラの起動(&m)"}, {ID_RELOAD_DAMPERON_DATA, "Damperon/TRV2データ(I)"}}},
      kSeparator,
      {ID_FILE_MRU_FIRST, "最近使ったファイル"},
      kSeparator,
      {ID_APP_EXIT, "アプリケーションの終了(&X)"},
  };
  // clang-format on
}

// No entry is marked data-only because BuildMainMenu leaves out this whole menu when no data is
// open; the analysis and window menus work the same way.
std::vector<Item> EditMenu() {
  return {
      {ID_EDIT_UNDO, "元に戻す\tCtrl+Z(&U)"},
      {ID_EDIT_REDO, "やり直し\tCtrl+Y(&R)"},
      kSeparator,
      {ID_EDIT_CUT, "切り取り\tCtrl+X(&T)"},
      {ID_EDIT_COPY, "コピー\tCtrl+C(&C)"},
      {ID_EDIT_PASTE, "貼り付け\tCtrl+V(&P)"},
  };
}

// The looks stand side by side because wx joins neighbouring radio items into one group; a
// separator or plain item between them would split it and allow two ticks.
std::vector<Item> ViewMenu() {
  // clang-format off
  return {
      {ID_VIEW_STANDARD_TOOLBAR, "標準(&H)", Item::kBoth, wxITEM_CHECK},
      {ID_VIEW_GRID_BAR, "グリッドバー(&G)", Item::kBoth, wxITEM_CHECK},
      {ID_VIEW_NAVIGATION, "ナビゲーションビュー(&N)", Item::kBoth, wxITEM_CHECK},
      {ID_VIEW_STATUS_BAR, "ステータス バー(&S)", Item::kBoth, wxITEM_CHECK},
      {ID_VIEW_CAPTION_BAR, "キャプション バー(&C)", Item::kBoth, wxITEM_CHECK},
      kSeparator,
      // The looks are kept and ticked; the desktop's theme draws every one of them alike.
      {0, "アプリケーションの外観(&A)", Item::kBoth, wxITEM_NORMAL,
       {{210, "Windows &2000", Item::kBoth, wxITEM_RADIO},
        {211, "Office &XP", Item::kBoth, wxITEM_RADIO},
        {212, "&Windows XP", Item::kBoth, wxITEM_RADIO},
        {213, "Office 200&3", Item::kBoth, wxITEM_RADIO},
        {214, "Visual Studio 200&5", Item::kBoth, wxITEM_RADIO},
        {215, "Office 2007 (青のスタイル)(&B)", Item::kBoth, wxITEM_RADIO},
        {216, "Office 2007 (黒のスタイル)(&L)", Item::kBoth, wxITEM_RADIO},
        {217, "Office 2007 (シルバー スタイル)(&S)", Item::kBoth, wxITEM_RADIO},
        {218, "Office 2007 (水色のスタイル)(&A)", Item::kBoth, wxITEM_RADIO}}},
  };
  // clang-format on
}

std::vector<Item> AnalysisMenu() {
  return {
      {ID_DISPLACEMENT_DOF, "変位自由度の設定(&E)..."},
      {ID_MAV_MERGE, "mavファイルの結合(&A)"},
      kSeparator,
      {ID_RUN_ANALYSIS, "解析(&C)..."},
      kSeparator,
      {ID_RUN_OLDER_PROGRAM, "Velkoraの起動(&S)"},
  };
}

std::vector<Item> ToolsMenu() {
  return {
      {ID_TOOLS_OPTIONS, "オプション(&O)"},
      {ID_MODE_VIEW_SETTINGS, "免震・付加減衰・曲線履歴モデルの表示設定", Item::kDataOnly},
  };
}

std::vector<Item> WindowMenu() { return {{ID_WINDOW_NEW, "新しいウィンドウを開く(&N)"}}; }

// The doubled "&&" shows as one ampersand; a single one would make the next letter the mnemonic.
std::vector<Item> HelpMenu() {
  return {
      {ID_HELP_FINDER, "トピックの検索(&C)..."},
      {ID_HELP_MANUAL, "PDF解説書(P)..."},
      kSeparator,
      {ID_HELP_MAKER_SITE, "BKM Webサイト(&W)"},
      {ID_HELP_PRODUCT_SITE, "QT47 Webサイト(&S)"},
      {ID_HELP_QANDA_SITE, "Q&&A Webサイト(&Q)"},
      kSeparator,
      {ID_APP_ABOUT, "QT47／Velkora2013のバージョン情報(&A)..."},
  };
}

// The data-only test comes first, so dropping a popup drops its whole content. The returned menu
// belongs to the caller until it is appended to a bar or a parent menu.
wxMenu* Build(const std::vector<Item>& items, bool withData) {
  auto* menu = new wxMenu;
  for (const Item& item : items) {
    if (item.where == Item::kDataOnly && !withData) continue;
    if (!item.text) {
      menu->AppendSeparator();
    } else if (!item.popup.empty()) {
      menu->AppendSubMenu(Build(item.popup, withData), ToWx(MenuLabel(item.text)));
    } else {
      auto* entry = new wxMenuItem(menu, WxId(item.id), ToWx(MenuLabel(item.text)), wxEmptyString, item.kind);
      // ArtOf gets the unmoved identifier. The bitmap is set before Append because some wx ports
      // do not take one for an item already in a menu.
      if (wxString art = ArtOf(item.id); !art.empty())
        entry->SetBitmap(wxArtProvider::GetBitmap(art, wxART_MENU));
      menu->Append(entry);
    }
  }
  return menu;
}

}  // namespace

// Expects the program's identifier, not the WxId form. Some commands here, such as print and the
// grid directions, stand in none of the menu tables.
wxString ArtOf(int id) {
  switch (id) {
    case ID_FILE_NEW: return wxART_NEW;
    case ID_FILE_OPEN: return wxART_FILE_OPEN;
    case ID_FILE_SAVE: return wxART_FILE_SAVE;
    case ID_EDIT_CUT: return wxART_CUT;
    case ID_EDIT_COPY: return wxART_COPY;
    case ID_EDIT_PASTE: return wxART_PASTE;
    case ID_FILE_PRINT: return wxART_PRINT;
    case ID_APP_ABOUT: return wxART_HELP;
    case ID_EDIT_UNDO: return wxART_UNDO;
    case ID_EDIT_REDO: return wxART_REDO;
    case ID_GRID_DIRECTION_HORIZONTAL: return wxART_GO_FORWARD;
    case ID_GRID_DIRECTION_VERTICAL: return wxART_GO_DOWN;
    default: return wxString();
  }
}

namespace {

// Searches depth first and returns the first match. Separators and popup heads, which share id 0,
// are never returned. The pointer leads into `items` and is valid only as long as that vector
// lives.
const Item* FindItem(const std::vector<Item>& items, int id) {
  for (const Item& item : items) {
    if (item.text && item.id == id && item.popup.empty()) return &item;
    if (const Item* found = FindItem(item.popup, id)) return found;
  }
  return nullptr;
}

}  // namespace

std::string MenuItemLabel(int id, const std::string& note) {
  // The list of tables lives until the loop ends, so `item` stays valid in the body. Data-only
  // entries are found too, whichever menu is shown.
  for (const auto& menu : {FileMenu(), EditMenu(), ViewMenu(), AnalysisMenu(), ToolsMenu(), WindowMenu(), HelpMenu()}) {
    const Item* item = FindItem(menu, id);
    if (!item) continue;
    std::string label = MenuLabel(item->text);
    if (note.empty()) return label;
    // Before the mnemonic mark "(&X)" and the accelerator, which close the label. Tab, '(',
    // '&' and ')' are all below 0x40: byte searches are safe in CP932.
    size_t end = std::min(label.find('\t'), label.size());
    // "上書き保存(&S)\tCtrl+S" takes the note before "(&S)". "解析(&C)..." ends in dots, not in ')', so
    // there the note follows the dots. label[end - 1] is read only after "(&" was found before
    // `end`, so `end` is not 0.
    if (const size_t open = label.rfind("(&", end); open != std::string::npos && label[end - 1] == ')') end = open;
    return label.insert(end, "（" + note + "）");
  }
  return {};
}

std::string MenuLabel(std::string_view text) {
  // Tab, '(', '&' and ')' are all below 0x40: byte searches are safe in CP932.
  size_t tab = text.find('\t');
  // Without a tab there is no accelerator to part from the mnemonic.
  if (tab == std::string_view::npos) return std::string(text);
  std::string_view label = text.substr(0, tab), accel = text.substr(tab + 1);
  size_t open = accel.rfind("(&");
  // An empty accelerator part already stops at the first test, so back() is not called on it.
  if (open == std::string_view::npos || accel.back() != ')') return std::string(text);
  // "新規作成\tCtrl+N(&N)" becomes "新規作成(&N)\tCtrl+N"; wx reads everything after the tab as the key.
  return std::string(label) + std::string(accel.substr(open)) + "\t" + std::string(accel.substr(0, open));
}

// Gives seven menus with data and four without. Each call makes separate items, so ticks and
// enabled states set in one bar do not show in the other.
wxMenuBar* BuildMainMenu(bool withData) {
  auto* bar = new wxMenuBar;
  bar->Append(Build(FileMenu(), withData), ToWx("ファイル(&F)"));
  if (withData) bar->Append(Build(EditMenu(), withData), ToWx("編集(&E)"));
  bar->Append(Build(ViewMenu(), withData), ToWx("表示(&V)"));
  if (withData) bar->Append(Build(AnalysisMenu(), withData), ToWx("解析(&C)"));
  bar->Append(Build(ToolsMenu(), withData), ToWx("ツール(&T)"));
  if (withData) bar->Append(Build(WindowMenu(), withData), ToWx("ウィンドウ(&W)"));
  bar->Append(Build(HelpMenu(), withData), ToWx("ヘルプ(&H)"));
  return bar;
}

// Counts with the same filter as Build, separators and popups included: 8 with data, 3 without. If
// the entry were not in the table, the result would be the number of entries.
int RecentFilePosition(bool withData) {
  int position = 0;
  for (const Item& item : FileMenu()) {
    if (item.where == Item::kDataOnly && !withData) continue;
    if (item.id == ID_FILE_MRU_FIRST) return position;
    ++position;
  }
  return position;
}

// The entries carry WxId identifiers like the menu items, so both ways of giving a command arrive
// alike. F6 and Shift+F6 have no menu entry and are reachable by key only through this table.
wxAcceleratorTable ExtraAccelerators() {
  wxAcceleratorEntry entries[] = {
      {wxACCEL_ALT, WXK_BACK, WxId(ID_EDIT_UNDO)},
      {wxACCEL_SHIFT, WXK_DELETE, WxId(ID_EDIT_CUT)},
      {wxACCEL_CTRL, WXK_INSERT, WxId(ID_EDIT_COPY)},
      {wxACCEL_SHIFT, WXK_INSERT, WxId(ID_EDIT_PASTE)},
      {wxACCEL_NORMAL, WXK_F6, WxId(ID_NEXT_PANE)},
      {wxACCEL_SHIFT, WXK_F6, WxId(ID_PREV_PANE)},
  };
  return wxAcceleratorTable(static_cast<int>(std::size(entries)), entries);
}
