// The one document of the desktop program: the building model of the open data set, its place
// on disk, its modified flag, the undo and redo store and the last pre-check messages. It
// exists without any view; views register themselves to receive the update broadcast, and the
// document reaches the application and the main frame only through CAppServices and
// CFrameServices (DocHost.h).
//
// A data set lives in a data folder: {folder}/{name}.vkpd is the project data file, next to
// it the solver input {name}.mav, the log {name}.log, the wave files *.vkwv and the case
// sub-folders N, S, H and DMR.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DocHost.h"
#include "DocResult.h"
#include "ModelObserver.h"

class CCommand;
class CData2;
class CData2Ext;
class CDataFile;
class CUndoRedoDoc;
class CVK08Data;
namespace plat {
class FolderLock;
}

// The file in a data folder that names who works there while a data set of it is open.
constexpr const char* kDataFolderLockName = ".velkora-lock";

// Current restoring-force case of the document.
constexpr int REST_CASE_STANDARD = 0;
constexpr int REST_CASE_NEGATIVE = 1;
constexpr int REST_CASE_POSITIVE = 2;

class CVelkora08Doc {
 public:
  // Either service may be null (tests, tools): the calls into it are then skipped.
  CVelkora08Doc(CAppServices* app, CFrameServices* frame);
  virtual ~CVelkora08Doc();
  CVelkora08Doc(const CVelkora08Doc&) = delete;
  CVelkora08Doc& operator=(const CVelkora08Doc&) = delete;

  // ---- data set ----
  // Every operation answers with a DocResult; the file formats' own numbers stay behind it.
  //
  // New data with the installed defaults; kFailed only when it could not be set up at all.
  virtual DocResult OnNewDocument();
  // Opens a project data file (the caller closes the document again when it did not open). A
  // damaged file is told; one that cannot be opened at all is left to the caller to tell.
  DocResult LoadDataFile(const std::string& path);
  // Runs after the file was read: device lists, undo store, the isolation-design check.
  virtual DocResult OnOpenDocument(const std::string& path);
  // Saves the project data file with its solver input, log and the isolation-design copy of the
  // solver input; new data goes through SaveDataAs. Only a data set saved whole is no longer
  // modified: every file is written whole or not at all, and a failure names its file.
  DocResult SaveDataFile();
  // Saves under a folder and name the engineer chooses, taking the data folder's solver input,
  // wave files, original solver inputs and case folders along (kCancelled when the chooser was
  // cancelled). When any of it fails the data set stays where it was, modified. The wave files and
  // solver input of another data set in the chosen folder go first, unless it is `takenFrom`, the
  // folder of files an import takes in after this save.
  DocResult SaveDataAs(const std::string& takenFrom = {});
  // Asks before modified data goes: kDone to go on (nothing to save, saved, or not to be saved),
  // kCancelled when the engineer kept the data, kFailed when the save did not succeed.
  DocResult QuerySaveModified();
  // kDone closed: the document holds no model and the application deletes it; otherwise the data
  // stays open.
  DocResult CloseData();
  virtual void OnCloseDocument();
  // With a model: only its body is read or written. Without: the document's model and the
  // list of attached files, which writing copies into the folder of `target` ("" the document's
  // data folder). kFailed after the failure was reported.
  virtual DocResult SerializeDataFile(CDataFile* file, int loading, CVK08Data* model, const std::string& target);
  void ResetUndoStore();

  // ---- the data folder's lock ----
  // The data folder is this document's while it holds the folder's lock: taken when the data set
  // is opened or saved there, let go when it closes. Another program, user or machine that holds
  // it is told when the data set is opened; meanwhile nothing is written there.
  //
  // kDone when the document holds the lock of its data folder (taken now when it is free); kFailed
  // after telling who holds it and that `work` ("上書き保存", "解析") cannot be done. A folder that
  // cannot hold the lock file at all (read only) refuses nothing here: the work's own files fail,
  // and are told.
  DocResult LockDataFolder(const std::string& work);
  bool HoldsDataFolderLock() const;

  // ---- the edit entry ----
  // Every change of the model goes through here (kinds and flags in UpdateKind.h). For kinds 1
  // and 2 `command` is the command undone or redone (null when there was none).
  virtual void UpdateModel(CUpdateSender* sender, CVK08Data* copy, int kind, int index1, int index2, int index3,
                           int flags, CCommand* command = nullptr);
  // The main frame's Undo and Redo: restore the part, then broadcast kind 1 or 2.
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo(CUpdateSender* sender);
  void Redo(CUpdateSender* sender);

  // ---- views ----
  void AddView(CModelObserver* view);
  void RemoveView(CModelObserver* view);
  const std::vector<CModelObserver*>& GetViews() const { return views_; }
  // Sends (sender, kind, command) to every view but the sender.
  void UpdateAllViews(CUpdateSender* sender, int kind, CCommand* command);
  // Counts the changes of the model: raised by every change UpdateModel broadcasts, before the
  // broadcast. A view whose copy matched the model at the current revision has nothing to load.
  uint64_t ModelRevision() const { return revision_; }
  // The change being broadcast, from revision `first` to `second` ({0, 0} outside one): what a
  // view that takes the change's command follows.
  std::pair<uint64_t, uint64_t> ChangeBroadcast() const { return broadcast_; }

  // ---- names and state ----
  const std::string& GetPathName() const { return pathName_; }
  void SetPathName(const std::string& path, bool addToRecent = true);
  // The path name up to its last separator; "" for new data.
  std::string GetDataFolder() const;
  // Between the last separator and the last period; "" without a period.
  std::string GetDataName() const;
  // The model's title followed by "[" the shortened path "]".
  virtual void SetTitle(const std::string& ignored = {});
  const std::string& GetTitle() const { return title_; }
  std::string GetTitlePathText() const;
  // The file's last-write time as "YYYY/MM/DD hh:mm:ss.mmm\n" (local time); "" when unreadable.
  static std::string GetFileTimeText(const std::string& path);

  CVK08Data* GetModel() const { return model_; }
  CUndoRedoDoc* GetUndoStore() const { return undo_; }
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified) { modified_ = modified; }
  const std::vector<std::string>& GetAttachedFiles() const { return attached_; }
  const std::vector<std::string>& GetPreCheckMessages() const { return preCheck_; }
  int GetRestCase() const { return restCase_; }
  void SetRestCase(int restCase) { restCase_ = restCase; }
  // Bit 0 of long 3 of the base data's own record.
  bool IsIsolationDesign() const;
  // The unit system of the data, as the solver input's "*Unit" value: 0 forces in kN, 1 in tf;
  // lengths are cm in both. What the model says (MODEL_BASE_UNIT_SLOT), else what the data
  // set's solver input said when the data was opened (kN when it says nothing).
  int GetUnitSystem() const;
  // The "*Unit" value of a solver input file, its last line as the solvers read it: -1 when it
  // has none or cannot be read.
  static int ReadSolverInputUnit(const std::string& path);
  // Isolation-design data only: tells the engineer when the solver input of the data folder
  // cannot be read or changed since it was written, and offers to re-read the data.
  void CheckIsolationSolverInput();

  // ---- restoring-force helpers of the grid views ----
  // Whether record n of the copy changed its restoring-force type (marked so in the copy).
  bool MarkRestDataChanged(int n, CVK08Data* copy);
  CData2* GetRestDataWithDefaults(CVK08Data* model, int n);
  // Copies a folder with its contents into `destination`, every file whole; kFailed after the
  // file that could not be copied was named.
  DocResult CopyFolder(const std::string& source, const std::string& destination);

  // ---- analysis files ----
  // Writes {folder}/{name}.mav and the solver's input {name}.mav13 ("" folder: the data
  // folder; "" rest file: none), each whole or not at all. A solver input that stands there but
  // cannot be read is not written over: it holds what the model does not (the solvers' own
  // keywords), and the reader's reason is told. Data that say no unit system write the one they
  // go by (GetUnitSystem) over a unit this program wrote there for a unit since taken back.
  // kDone only when every step succeeded.
  DocResult WriteSolverInput(const std::string& folder, const std::string& restFile);
  // The merge file the engineer chose himself (the merge dialog): appended without a question.
  // "" takes back an answer given.
  void AgreeMergeFile(const std::string& path);
  // The file that the merge name `name` of the base data stands for: a relative name is taken
  // from the data folder, whichever folder the program runs in.
  std::string MergeFilePath(const std::string& name) const;
  // Both read into `into` when given (a copy that is submitted later), else into the
  // document's model; the current restoring-force case changes only with the document's model.
  DocResult ReadMavFile(const std::string& path, int mode, int flags, CVK08Data* into = nullptr);
  DocResult ReadRestDataFile(const std::string& path, int option, int caseCode, CVK08Data* into = nullptr);
  // Writes the wave record {target}/{wave}.kx5 of every wave a case uses.
  // The wave records of every case into the target folder. On failure nothing is shown: the
  // problem, naming the wave, its file and the reason, is kept for the caller to tell.
  DocResult WriteAnalysisWaveFiles(const std::string& target);
  const std::string& GetWaveFileProblem() const { return waveFileProblem_; }
  void DeleteOldResults(const std::string& folder);
  DocResult WriteRestData82File(const std::string& output, const std::string& rest);
  // kDone when the pre-check report holds its summary line alone, kFailed otherwise (missing,
  // empty, unreadable, or with messages).
  DocResult ReadPreCheckFile(const std::string& path);

  // ---- isolation-design data ----
  // Makes standard data of case folder `caseName` ("N", "H" or "S"): {folder}/{case}/VKP/
  // {name}.mav (the solver input with the case's restoring-force input appended) and the
  // project file {name}.vkpd beside it.
  DocResult MakeStandardCaseData(const std::string& caseName);

  CAppServices* GetApp() const { return app_; }
  CFrameServices* GetFrame() const { return frame_; }

 private:
  CAppServices* app_ = nullptr;
  CFrameServices* frame_ = nullptr;
  CVK08Data* model_ = nullptr;
  CUndoRedoDoc* undo_ = nullptr;
  bool modified_ = false;
  std::string pathName_;
  std::string title_;
  std::vector<std::string> attached_;
  std::vector<std::string> preCheck_;
  std::string waveFileProblem_;
  std::vector<CModelObserver*> views_;
  uint64_t revision_ = 1;
  std::pair<uint64_t, uint64_t> broadcast_{0, 0};
  int restCase_ = REST_CASE_STANDARD;
  // The "*Unit" of the data set's solver input when the data was opened, for data whose model
  // says nothing of its units.
  int inputUnit_ = 0;
  // The "*Unit" value the last solver input written from a model that said its unit was given
  // (-1 none since the data were opened): a file that still says it after that unit was undone
  // says it because of this program, not of the engineer.
  int unitWritten_ = -1;
  // The project file being opened: its folder receives the attached files.
  std::string openingPath_;
  // The merge file the data set names, once the engineer has answered for it: appended only
  // when he agreed (a received data set must not feed the solver input a file unasked).
  std::string mergeAnswered_;
  bool mergeAgreed_ = false;
  // Asks the engineer, the first time the merge name `name` is to be appended, whether the file it
  // stands for may be; a name holding control characters is refused, shown as data. The file in
  // `path` when it may.
  bool MergeFileAgreed(const std::string& name, std::string& path);
  std::unique_ptr<plat::FolderLock> lock_;
  // After the data set was read: takes the data folder's lock, or tells who holds it, and puts
  // right what a run or a save that was cut off left in the data folder and its case folders.
  void TakeDataFolder(const std::string& path);

  // Reads the data tree that settings item `item` of table `table` names: the reader's result,
  // nonzero also when the item names no file of the install folder.
  int ReadSettingFile(CData2Ext* tree, int table, int item) const;
  void MakeModel();
  // The project data file at `path`, written whole or not at all; false after the failure was
  // reported.
  bool WriteProjectFile(const std::string& path);
};
