// The desktop's command identifiers and their passage to and from the toolkit.
#pragma once

#include "CommandIds.h"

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
