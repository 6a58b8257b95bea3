// Command identifiers of the desktop program's menus, toolbars, accelerators and context menus,
// one home for every window that sends or handles them. The values are those that stored data
// and every window of the program use to name a command: never renumber.
#pragma once

// ---- file ----
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_MRU_FIRST = 57616;
constexpr int ID_FILE_MRU_LAST = 57621;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_FINDER = 57667;
constexpr int ID_RUN_MODELLER = 32836;
constexpr int ID_RELOAD_SETTINGS = 32783;
// The imports of sibling-product data.
constexpr int ID_NEW_FROM_DAMPERON_DATA = 32813;  // "Damperon/TRV2データから新規データを作成(&I)"
constexpr int ID_RELOAD_DAMPERON_DATA = 32816;    // "Damperon/TRV2データ(I)" under "データの再読み込み"
constexpr int ID_NEW_FROM_MAV_FILE = 32818;       // "velkoraオリジナルファイルから新規データを作成(&D)"

// ---- edit ----
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;

// ---- view ----
constexpr int ID_VIEW_STANDARD_TOOLBAR = 32825;
constexpr int ID_VIEW_GRID_BAR = 32826;
constexpr int ID_VIEW_NAVIGATION = 32822;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_VIEW_CAPTION_BAR = 221;
constexpr int ID_VIEW_APPLOOK_FIRST = 210;  // 210 to 218
constexpr int ID_VIEW_APPLOOK_LAST = 218;
constexpr int ID_VIEW_APPLOOK_DEFAULT = 214;
constexpr int ID_VIEW_CUSTOMIZE = 126;
constexpr int ID_WINDOW_MANAGER = 131;

// ---- analysis ----
constexpr int ID_DISPLACEMENT_DOF = 32806;
constexpr int ID_MAV_MERGE = 32809;
constexpr int ID_RUN_ANALYSIS = 32797;
constexpr int ID_RUN_OLDER_PROGRAM = 32820;
constexpr int ID_OLDER_PROGRAM_ENDED = 1026;

// ---- tools ----
constexpr int ID_TOOLS_OPTIONS = 32791;
constexpr int ID_MODE_VIEW_SETTINGS = 32799;
constexpr int ID_GRID_DIRECTION_VERTICAL = 32794;
constexpr int ID_GRID_DIRECTION_HORIZONTAL = 32795;

// ---- window and help ----
constexpr int ID_WINDOW_NEW = 57648;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_HELP_MANUAL = 32800;
constexpr int ID_HELP_MAKER_SITE = 32801;
constexpr int ID_HELP_PRODUCT_SITE = 32802;
constexpr int ID_HELP_QANDA_SITE = 32803;

// ---- bars and panes ----
constexpr int ID_INDICATOR_MODE = 104;
constexpr int ID_GRID_OPTION_TOOLBAR = 315;
constexpr int ID_NAVIGATION_PANE = 307;
constexpr int ID_CAPTION_BAR = ID_VIEW_CAPTION_BAR;

// ---- model tree context menu ----
constexpr int ID_TREE_ADD_STORY = 32775;
constexpr int ID_TREE_DELETE_STORY = 32776;
constexpr int ID_TREE_ADD_FRAME_X = 32785;
constexpr int ID_TREE_DELETE_FRAME_X = 32787;
constexpr int ID_TREE_DELETE_FRAME_Y = 32788;
constexpr int ID_TREE_ADD_FRAME_Y = 32789;
constexpr int ID_TREE_REST_STANDARD = 32831;
constexpr int ID_TREE_REST_NEGATIVE = 32832;
constexpr int ID_TREE_REST_POSITIVE = 32833;

// ---- posted commands ----
constexpr int ID_CATALOGUE_COPY = 105;  // the catalogue dialog's Copy, to the device grid
