// The files of one export, put in place as one set. Each table, and each history folder with all
// its tables, is written whole into a staging folder beside its destination
// (".csvexport-{process tag}.{n}"); only when every one of them is written do they take their
// names, in a few renames at the end (Commit). A failure before that leaves every destination as
// it was, and the staging folders go. A killed export leaves its staging folder to the next
// one: when the commit had begun (the folder holds its list, "commit"), the next export finishes
// it, so that the names never keep one export's tables beside another's; otherwise it is removed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tabbrel {

// The system calls by which the export changes the file system, as the fault-injection hook of the
// tests sees them: the hook runs before each, with the call and the native path it changes.
enum class FileCall {
  kMakeFolder,
  kCreate,
  kWrite,
  kSync,
  kRename,
  kExchange,
  kLink,
  kRemove,
  kRemoveFolder,
};
using FileCallHook = void (*)(FileCall call, const char* native_path);
// Tests only: one hook for the process (null: none).
void SetFileCallHook(FileCallHook hook);

class ExportFiles {
 public:
  // What stopped the set: a file that could not be made or written, or a folder.
  enum class Problem {
    kNone,
    kCreate,  // a table or a staging folder could not be made
    kWrite,   // a table could not be written whole (a full disk among others)
    kFolder,  // a history folder's place holds something else, or the folder cannot be made
    kCommit,  // a file could not take its name
  };

  ExportFiles();
  ~ExportFiles();  // abandons what was not committed
  ExportFiles(const ExportFiles&) = delete;
  ExportFiles& operator=(const ExportFiles&) = delete;

  // A file of a history folder that fails stops the folder's other files but not the tables
  // (AddTable), which may be added beside them: where both fail, the tables' problem is the one
  // told, as when the tables came first.
  Problem problem() const;
  // The file that failed and why, in the file layer's words.
  std::string problemText() const;

  // Takes up what earlier exports left in `folder` (CP932) and in its history folders: a commit an
  // ended export began is finished, its staging folder and those of ended exports that never
  // committed are removed, and so are the leftovers of earlier versions (temporary files of ended
  // savers, tables set aside under their names and "~").
  static void TakeUpLeftovers(const std::string& folder);

  // The table `path` (CP932): written now, whole, under a staging name; false (problem()) when it
  // cannot be. `durable`: on the disk before it takes its name (synced by a thread of its own while
  // the export goes on; Commit waits for it, and a table that cannot be synced stops the set).
  bool AddTable(const std::string& path, std::string_view bytes, bool durable);
  // The history folder `path`: the files added to it (AddFolderFile) replace the folder's tables
  // as one, at Commit; entries of the folder that are not the export's tables stay. Files may be
  // added by several threads at once, and tables (AddTable) beside them.
  bool BeginFolder(const std::string& path);
  bool AddFolderFile(std::string_view name, std::string_view bytes);
  // Every file added takes its name; false when one cannot, every name then keeping what it held.
  bool Commit();
  // Removes what was written; every name keeps what it held.
  void Abandon();

 private:
  struct Staging {
    std::string folder;   // native: the destination folder
    std::string staging;  // native: its staging folder
  };
  struct Item {
    std::string target;  // native: the name it takes
    std::string staged;  // native: where it was written
    bool folder = false;
    uint64_t inode = 0;  // of the staged file or folder
  };
  // The staging folder of a native destination folder, made when first needed; null on failure.
  const Staging* StagingOf(const std::string& folder, const std::string& shown);
  // `folder_file`: of a file of a history folder.
  bool Fail(Problem problem, int error, const std::string& shown, bool folder_file = false);
  bool WriteWhole(const std::string& path, std::string_view bytes, bool durable, int mode, const std::string& shown,
                  bool folder_file = false);
  void RemoveStaging();
  // A written table's file to sync and close, by a syncer; synced here when no thread can be had.
  void Sync(int fd, std::string path, std::string shown);
  void SyncFiles();
  // Waits until every file handed over is synced; false (problem()) when one could not be. The
  // syncer is let go, to end on its own.
  bool FinishSyncs();
  // Ends and joins the syncer (`only_ended`: only one that a FinishSyncs let go).
  void JoinSyncers(bool only_ended);

  struct Unsynced {
    int fd;
    std::string path;   // native, for the hook
    std::string shown;  // CP932, for the problem's text
  };
  static constexpr size_t kSyncers = 1;
  std::vector<std::thread> syncers_;
  std::mutex syncMutex_;
  std::condition_variable syncWaiting_;
  std::condition_variable syncsDone_;  // the files handed over are synced
  std::deque<Unsynced> unsynced_;
  size_t syncing_ = 0;  // files taken by a syncer and not yet done
  bool syncsEnd_ = false;
  int syncError_ = 0;  // the first sync that failed, and its file
  std::string syncShown_;

  std::vector<Staging> stagings_;
  std::vector<Item> items_;
  std::vector<std::string> durableFolders_;                // native: folders whose renames reach the disk
  std::string folderTarget_, folderStaged_, folderShown_;  // the history folder in hand
  std::vector<std::string> folderNames_;                   // its files added
  bool committed_ = false;
  mutable std::mutex mutex_;  // of the problems and folderNames_ while files are added
  Problem problem_ = Problem::kNone;
  std::string problemText_;
  Problem folderProblem_ = Problem::kNone;  // of the history folders' files
  std::string folderProblemText_;
};

}  // namespace tabbrel
