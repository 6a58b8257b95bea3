/*
 * Keeps an edit history as one list of commands plus a position that counts how many of them are
 * in effect. MakeCommand picks the command class from the update kind, has the command save its
 * undo snapshot and puts it into the list, which owns it from then on. Undo and Redo set the
 * caller's model on the command next to the position and move the position by one only when the
 * command reports 1. The command at index 0 is the base state that undoing stops at.
 */
#include "UndoRedoDoc.h"

#include <random>

#include "Command.h"
#include "UpdateKind.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/timefmt.h"

CUndoRedoDoc::CUndoRedoDoc(std::string prefix, std::string folder)
    : prefix_(std::move(prefix)), folder_(std::move(folder)) {}

CUndoRedoDoc::~CUndoRedoDoc() { Clear(); }

void CUndoRedoDoc::Clear() {
  // Newest first, as the redo tail is dropped.
  while (!commands_.empty()) commands_.pop_back();
  position_ = 0;
}

// Ownership stays with the store, so the pointer is good only until the command is dropped from
// the list.
CCommand* CUndoRedoDoc::GetCommand(int index) const {
  return index >= 0 && index < GetCount() ? commands_[index].get() : nullptr;
}

// At position 1 only the base is in effect, hence the lower limit of 2: with three commands in
// effect, two can be undone.
bool CUndoRedoDoc::CanUndo() const { return position_ >= 2 && position_ <= GetCount(); }

// With 5 commands and position 3, the two undone ones go, the new one takes index 3 and the
// position becomes 4.
void CUndoRedoDoc::AddCommand(CCommand* command) {
  while (GetCount() > position_) commands_.pop_back();
  commands_.emplace_back(command);
  // Each call appends one command, so dropping one is enough. The 102nd pushes out index 0, and
  // the next oldest becomes the base, leaving 100 steps to undo.
  if (GetCount() > kMaxCommands) commands_.erase(commands_.begin());
  position_ = GetCount();
}

// Count and position both end at 1, so neither CanUndo nor CanRedo holds until another command is
// added.
void CUndoRedoDoc::AddCommandAsBase(CCommand* command) {
  Clear();
  commands_.emplace_back(command);
  position_ = 1;
}

CCommand* CUndoRedoDoc::Undo(CVK08Data* model) {
  CCommand* command = CanUndo() ? commands_[position_ - 1].get() : nullptr;
  if (command) {
    // Must come before the step, since a command may have been built with another model, as
    // UPDATE_NEW is with the sender's copy.
    command->SetModel(model);
    // The history moves only with the model: a step that failed leaves both as they were.
    if (command->Undo(MakeSnapshotFileName(true)) == 1) {
      --position_;
      return command;
    }
  }
  plat::MessageBox(nullptr, "Undoに失敗しました", "", plat::kMbOk);
  return nullptr;
}

CCommand* CUndoRedoDoc::Redo(CVK08Data* model) {
  // The position doubles as the index of the first command not in effect: at position 3 of 5,
  // index 3 is redone.
  CCommand* command = CanRedo() ? commands_[position_].get() : nullptr;
  if (command) {
    command->SetModel(model);
    if (command->Redo() == 1) {
      ++position_;
      return command;
    }
  }
  plat::MessageBox(nullptr, "Redoに失敗しました", "", plat::kMbOk);
  return nullptr;
}

std::string CUndoRedoDoc::MakeSnapshotFileName(bool redo) {
  static thread_local std::mt19937 random{std::random_device{}()};
  std::string time = plat::FormatNow("%y%m%d_%H%M%S");
  // The time and a random number alone may repeat within a second: a name is given out only
  // while no file holds it, and the sequence number keeps two names of one call apart.
  for (;;) {
    // A draw of 12345 with sequence 7 gives 12345007; the largest value, 32767999, fits an int.
    int number = static_cast<int>(random() % 32768) * 1000 + static_cast<int>(sequence_++ % 1000);
    std::string name = redo ? plat::Format("R%s_%s_%d.tmp", prefix_.c_str(), time.c_str(), number)
                            : plat::Format("%s%s_%d.tmp", prefix_.c_str(), time.c_str(), number);
    std::string path = plat::JoinPath(folder_, name);
    // The path is only checked, not reserved: no file exists under it until the caller writes one.
    if (!plat::FileExists(path)) return path;
  }
}

CCommand* CUndoRedoDoc::MakeCommand(int kind, CVK08Data* model, CVK08Data* copy, int index1, int index2,
                                    int flags) {
  std::string undo = MakeSnapshotFileName(false);
  CCommand* command = nullptr;
  switch (kind) {
    case UPDATE_NEW: command = new CCommandNew(copy, undo); break;
    case UPDATE_BASE: command = new CCommandBase(model, undo, flags); break;
    case UPDATE_KAI: command = new CCommandKai(model, undo, flags); break;
    case UPDATE_KAI2: command = new CCommandKai2(model, undo, flags); break;
    case UPDATE_FLOR: command = new CCommandFlor(model, undo, index1, index2, flags); break;
    case UPDATE_FLOR2: command = new CCommandFlor2(model, undo, flags); break;
    case UPDATE_FRAM_X:
    case UPDATE_FRAM_Y:
      // Paired X and Y kinds share a class, and the comparison passes true for X.
      command = new CCommandFram(model, undo, kind == UPDATE_FRAM_X, index1, index2, flags);
      break;
    case UPDATE_FRAM_ELEMENT_X:
    case UPDATE_FRAM_ELEMENT_Y:
      command = new CCommandFramElement(model, undo, kind == UPDATE_FRAM_ELEMENT_X, index1, index2, flags);
      break;
    case UPDATE_FRAM_ELM_DEVICE_X:
    case UPDATE_FRAM_ELM_DEVICE_Y:
      command = new CCommandFramElmDevice(model, undo, kind == UPDATE_FRAM_ELM_DEVICE_X, index1, index2);
      break;
    case UPDATE_FRAM2_X:
    case UPDATE_FRAM2_Y: command = new CCommandFram2(model, undo, kind == UPDATE_FRAM2_X, flags); break;
    case UPDATE_MSS:
    case UPDATE_MSS + 1:
    case UPDATE_MSS + 2: command = new CCommandMss(model, undo, flags); break;
    case UPDATE_BASE_MSS:
    case UPDATE_BASE_MSS + 1:
    case UPDATE_BASE_MSS + 2: command = new CCommandBaseMss(model, undo, flags); break;
    case UPDATE_GRID_X: command = new CCommandGrid(model, undo, 0); break;
    case UPDATE_GRID_Y: command = new CCommandGrid(model, undo, 1); break;
    case UPDATE_GRID_Z: command = new CCommandGrid(model, undo, 2); break;
    case UPDATE_ELM_GROUP: command = new CCommandElmGroup(model, undo); break;
    case UPDATE_SWAY_X:
    case UPDATE_SWAY_X + 1:
    // Sway and rock pass 1 for X and 0 for Y, while the grid commands above number X, Y and Z as
    // 0, 1 and 2.
    case UPDATE_SWAY_X + 2: command = new CCommandSway(model, undo, 1, flags); break;
    case UPDATE_SWAY_Y:
    case UPDATE_SWAY_Y + 1:
    case UPDATE_SWAY_Y + 2: command = new CCommandSway(model, undo, 0, flags); break;
    case UPDATE_ROCK_X:
    case UPDATE_ROCK_X + 1:
    case UPDATE_ROCK_X + 2: command = new CCommandRock(model, undo, 1, flags); break;
    case UPDATE_ROCK_Y:
    case UPDATE_ROCK_Y + 1:
    case UPDATE_ROCK_Y + 2: command = new CCommandRock(model, undo, 0, flags); break;
    case UPDATE_KISO: command = new CCommandKiso(model, undo, flags); break;
    case UPDATE_WAVE_GROUP: command = new CCommandWaveGroup(model, undo, flags); break;
    case UPDATE_WAVE_CASE:
    case UPDATE_WAVE_CASE + 1: command = new CCommandWaveCase(model, undo, index1, flags); break;
    case UPDATE_MODE: command = new CCommandMode(model, undo, flags); break;
    case UPDATE_SETTEN: command = new CCommandSetten(model, undo, flags); break;
    case UPDATE_REST: command = new CCommandRest(model, undo, flags); break;
    default: command = new CCommand(model, undo); break;
  }
  // The kind is passed as received, because the class alone no longer tells X from Y or a base
  // kind from its +1 and +2 variants.
  command->SetEditKind(kind);
  if (command->SaveUndoSnapshot()) {
    AddCommand(command);
  } else {
    // Without its snapshot the command cannot be undone, and nothing older can be reached
    // through it: it becomes the base of the history.
    AddCommandAsBase(command);
  }
  return command;
}
