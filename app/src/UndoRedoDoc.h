// The document's store of undoable commands: the commands in the order they were made, how
// many of them are in effect, the names of their snapshot files and the limit of the history.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CCommand;
class CVK08Data;

class CUndoRedoDoc {
 public:
  // The oldest command of a full store is the base state and is never undone.
  static constexpr int kMaxCommands = 101;

  CUndoRedoDoc(std::string prefix, std::string folder);
  ~CUndoRedoDoc();
  CUndoRedoDoc(const CUndoRedoDoc&) = delete;
  CUndoRedoDoc& operator=(const CUndoRedoDoc&) = delete;

  // Takes the command: drops the redoable commands, appends it, drops the oldest beyond the
  // limit; the position becomes the count.
  void AddCommand(CCommand* command);
  // As AddCommand, for a command whose undo snapshot is missing: every older command goes,
  // so the command becomes the base and nothing before it can be undone.
  void AddCommandAsBase(CCommand* command);
  // Undoes the last command in effect on `model`: the command, or null after the message
  // "Undoに失敗しました" when there is none beyond the base or its undo failed (the position
  // and the model then stay as they were).
  CCommand* Undo(CVK08Data* model);
  // Redoes the next command on `model`: the command, or null after the message
  // "Redoに失敗しました" when there is none or its redo failed (nothing moves then).
  CCommand* Redo(CVK08Data* model);
  // A snapshot path in the folder that no file holds yet.
  std::string MakeSnapshotFileName(bool redo);
  void Clear();

  // Makes the command of `kind` with its snapshot (see the kinds in UpdateKind.h): `model` is
  // the document's model, `copy` the sender's copy (kind 8 only). The store owns it.
  CCommand* MakeCommand(int kind, CVK08Data* model, CVK08Data* copy, int index1, int index2, int flags);

  int GetPosition() const { return position_; }
  int GetCount() const { return static_cast<int>(commands_.size()); }
  CCommand* GetCommand(int index) const;
  bool CanUndo() const;
  bool CanRedo() const { return position_ >= 0 && position_ < GetCount(); }
  const std::string& GetPrefix() const { return prefix_; }
  const std::string& GetFolder() const { return folder_; }

 private:
  std::vector<std::unique_ptr<CCommand>> commands_;
  int position_ = 0;
  std::string prefix_;
  std::string folder_;
  unsigned sequence_ = 0;
};
