// Undoable changes of one part of the building model. A command saves its part into an undo
// snapshot file before the change is applied, copies the part from model to model and
// restores it from its snapshot files on undo and redo. The same object is the update hint of
// the broadcast: each receiver copies the part into its own model copy with CopyPart.
// The subclasses differ only in the part their copy step covers (one row of a table in
// Command.cpp); they carry the record index, second index and direction the row needs.
#pragma once

#include <string>

class CDataFile;
class CVK08Data;
struct CommandPart;

class CCommand {
 public:
  // The whole-model command (kinds 0, 9 and every kind without a class of its own).
  CCommand(CVK08Data* model, std::string undoFile);
  virtual ~CCommand();
  CCommand(const CCommand&) = delete;
  CCommand& operator=(const CCommand&) = delete;

  // 1 when the snapshot was read (or written) whole, 0 otherwise.
  virtual int LoadSnapshot(const std::string& path);
  virtual int SaveSnapshot(const std::string& path);
  // Saves the part as it is now into `redoPath`, then brings back the state before the edit.
  // 1 when the part was restored; 0 when either snapshot failed: the model is unchanged.
  virtual int Undo(const std::string& redoPath);
  // Saves the part before the edit into the undo snapshot file. False when it could not be
  // written: the failure is reported, the file removed, and the command cannot be undone.
  bool SaveUndoSnapshot();
  // Brings back the state after the edit; 1 when restored.
  virtual int Redo();
  // Copies the command's part from `source` into `destination`; 1 copied, 0 not (the models
  // hold no table in common and `force` is 0). The last source becomes `source`.
  virtual int CopyPart(CVK08Data* source, CVK08Data* destination, int force);
  // Reads (loading nonzero) or writes the snapshot model's body on the file; 1 / 0.
  virtual int Serialize(CDataFile* file, int loading);

  const std::string& GetName() const { return name_; }
  const std::string& GetUndoFileName() const { return undoFile_; }
  const std::string& GetRedoFileName() const { return redoFile_; }
  CVK08Data* GetModel() const { return model_; }
  void SetModel(CVK08Data* model) { model_ = model; }
  // The model the part was last copied from: the sender's copy after an edit, the snapshot
  // model after undo and redo; null once the broadcast is over, which also frees the snapshot
  // model's part.
  CVK08Data* GetLastSource() const { return lastSource_; }
  void ClearLastSource();
  // The model a snapshot passes through: null while no snapshot is being written or read, or
  // broadcast after an undo or redo (the command keeps its part in the snapshot files alone).
  CVK08Data* GetSnapshotModel() const { return snapshot_; }
  int GetFlags() const { return flags_; }
  int GetIndex1() const { return index1_; }
  int GetIndex2() const { return index2_; }
  // 1 X, 0 Y for frames and springs; the axis for grid lines; the wave-group index for cases.
  int GetDirection() const { return direction_; }
  // False when the undo snapshot could not be written: the command cannot be undone.
  bool HasUndoSnapshot() const { return hasUndo_; }
  // The UpdateKind group the command was made for (the first code of its group).
  int GetPartKind() const;
  // The UpdateKind of the edit itself (a Y frame's, the grid axis's, the second code of a spring
  // group): an undo or redo of the command is refreshed as that edit was.
  int GetEditKind() const { return editKind_; }
  void SetEditKind(int kind) { editKind_ = kind; }

 protected:
  CCommand(const CommandPart& part, CVK08Data* model, std::string undoFile, int flags,
           int index1, int index2, int direction);

 private:
  void ReleaseSnapshot();

  const CommandPart& part_;
  std::string undoFile_;
  std::string redoFile_;
  std::string name_;
  CVK08Data* model_ = nullptr;
  CVK08Data* lastSource_ = nullptr;
  CVK08Data* snapshot_ = nullptr;
  int flags_ = 0;
  int index1_ = -1;
  int index2_ = -1;
  int direction_ = 0;
  int editKind_ = 0;
  bool hasUndo_ = false;
};

// Whether the receivers of an update take the document's whole model (a reload, a new data set,
// an undo or redo without a command to copy from) rather than the part the command copies from
// its last source.
bool TakesWholeModel(int kind, const CCommand* command);

// One class per part of the model. Arguments follow the update's own values: flags, the record
// index (index1, below 0 the whole table), a second index kept for the receivers, and the
// direction (1 X, 0 Y), grid axis or wave-group index.
class CCommandNew : public CCommand {
 public:
  CCommandNew(CVK08Data* model, std::string undoFile);
};
class CCommandBase : public CCommand {
 public:
  CCommandBase(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandKai : public CCommand {
 public:
  CCommandKai(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandKai2 : public CCommand {
 public:
  CCommandKai2(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandFlor : public CCommand {
 public:
  CCommandFlor(CVK08Data* model, std::string undoFile, int index1, int index2, int flags);
};
class CCommandFlor2 : public CCommand {
 public:
  CCommandFlor2(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandFram : public CCommand {
 public:
  CCommandFram(CVK08Data* model, std::string undoFile, int isX, int index1, int index2,
               int flags);
};
class CCommandFram2 : public CCommand {
 public:
  CCommandFram2(CVK08Data* model, std::string undoFile, int isX, int flags);
};
class CCommandFramElement : public CCommand {
 public:
  CCommandFramElement(CVK08Data* model, std::string undoFile, int isX, int index1,
                      int index2, int flags);
};
class CCommandFramElmDevice : public CCommand {
 public:
  CCommandFramElmDevice(CVK08Data* model, std::string undoFile, int isX, int index1,
                        int index2);
};
class CCommandMss : public CCommand {
 public:
  CCommandMss(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandBaseMss : public CCommand {
 public:
  CCommandBaseMss(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandGrid : public CCommand {
 public:
  CCommandGrid(CVK08Data* model, std::string undoFile, int axis);
};
class CCommandElmGroup : public CCommand {
 public:
  CCommandElmGroup(CVK08Data* model, std::string undoFile);
};
class CCommandSway : public CCommand {
 public:
  CCommandSway(CVK08Data* model, std::string undoFile, int isX, int flags);
};
class CCommandKiso : public CCommand {
 public:
  CCommandKiso(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandRock : public CCommand {
 public:
  CCommandRock(CVK08Data* model, std::string undoFile, int isX, int flags);
};
class CCommandWaveGroup : public CCommand {
 public:
  CCommandWaveGroup(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandWaveCase : public CCommand {
 public:
  CCommandWaveCase(CVK08Data* model, std::string undoFile, int groupIndex, int flags);
};
class CCommandMode : public CCommand {
 public:
  CCommandMode(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandSetten : public CCommand {
 public:
  CCommandSetten(CVK08Data* model, std::string undoFile, int flags);
};
class CCommandRest : public CCommand {
 public:
  CCommandRest(CVK08Data* model, std::string undoFile, int flags);
};
