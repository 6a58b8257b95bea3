// Command identifiers of the desktop program's menus, toolbars and accelerators. The values are
// those that stored data and every window of the program use to name a command.
#pragma once

#include "SiblingImport.h"  // ID_NEW_FROM_DAMPERON_DATA, ID_RELOAD_DAMPERON_DATA, ID_NEW_FROM_MAV_FILE
#include "Velkora08Doc.h"   // ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS

// ---- file ----
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_MRU_FIRST = 57616;
constexpr int ID_FILE_MRU_LAST = 57621;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_FINDER = 57667;
constexpr int ID_RUN_MODELLER = 32836;
constexpr int ID_RELOAD_SETTINGS = 32783;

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

// Commands without a handler below this number are shown disabled; above it lie the
// toolkit's own.
constexpr int ID_COMMAND_LIMIT = 61440;

// The toolkit takes menu and tool identifiers below 0x7FFF only: commands from 0x7FFF to 0x9FFF
// move down by 0x4000 and commands from 0xE000 on move down by 0x8000 on their way to the
// toolkit, and back on the way in. Identifiers that arrive unmoved (posted commands) pass
// through as they are.
constexpr int WxId(int command) {
  if (command >= 0xE000 && command <= 0xFFFE) return command - 0x8000;
  if (command >= 0x7FFF && command <= 0x9FFF) return command - 0x4000;
  return command;
}

constexpr int CommandId(int wxId) {
  if (wxId >= 0x6000 && wxId <= 0x7FFE) return wxId + 0x8000;
  if (wxId >= 0x3FFF && wxId <= 0x5FFF) return wxId + 0x4000;
  return wxId;
}

static_assert(CommandId(WxId(ID_FILE_NEW)) == ID_FILE_NEW && WxId(ID_FILE_NEW) < 0x7FFF);
static_assert(CommandId(WxId(ID_RUN_MODELLER)) == ID_RUN_MODELLER && WxId(ID_RUN_MODELLER) < 0x7FFF);
static_assert(CommandId(WxId(ID_VIEW_STATUS_BAR)) == ID_VIEW_STATUS_BAR && WxId(ID_VIEW_STATUS_BAR) < 0x7FFF);
static_assert(WxId(ID_VIEW_CAPTION_BAR) == ID_VIEW_CAPTION_BAR && CommandId(ID_OLDER_PROGRAM_ENDED) == 1026);
