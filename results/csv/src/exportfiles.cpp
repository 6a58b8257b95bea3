#include "exportfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "platform/path.h"
#include "resultcases/exportnames.h"

namespace tabbrel {

namespace {

std::atomic<FileCallHook> g_hook{nullptr};

void Hook(FileCall call, const std::string& path) {
  if (FileCallHook hook = g_hook.load(std::memory_order_relaxed)) hook(call, path.c_str());
}

constexpr const char* kStagingPrefix = ".csvexport-";
constexpr const char* kCommitName = "commit";
constexpr const char* kCommitNext = "commit~";  // the list while it is written
constexpr const char* kCommitEnd = "end";       // its last line: the list is whole
// A staging folder whose exporter cannot be seen from here (another machine) goes only when
// nothing has changed it for this long: no export takes a day.
constexpr int64_t kForeignStagingAgeSeconds = 24 * 60 * 60;

// ---- the calls, each after the hook ----

bool MakeFolder(const std::string& path) {
  Hook(FileCall::kMakeFolder, path);
  return ::mkdir(path.c_str(), 0777) == 0;
}

int CreateFile(const std::string& path) {
  Hook(FileCall::kCreate, path);
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

bool Rename(const std::string& from, const std::string& to) {
  Hook(FileCall::kRename, to);
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Swaps the two names in one step; false with errno EINVAL (or another) where the file system
// cannot.
bool Exchange(const std::string& a, const std::string& b) {
  Hook(FileCall::kExchange, b);
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool Remove(const std::string& path) {
  Hook(FileCall::kRemove, path);
  return ::unlink(path.c_str()) == 0;
}

bool RemoveFolder(const std::string& path) {
  Hook(FileCall::kRemoveFolder, path);
  return ::rmdir(path.c_str()) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An entry of a folder, and whether it is a folder itself (a link to one is not).
struct FolderEntry {
  std::string name;
  bool folder = false;
};

// The entries of a native folder by name, "." and ".." left out; empty when it cannot be read.
// Whether each is a folder comes with the listing, where the file system gives it there.
std::vector<FolderEntry> Entries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const bool is_folder = entry->d_type == DT_UNKNOWN ? IsFolder(folder + "/" + name) : entry->d_type == DT_DIR;
    entries.push_back({std::move(name), is_folder});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

uint64_t InodeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name the export gives the tables of a history folder, or the name of one set aside by an
// earlier version ("~" after it). A file (not a folder) of such a name is the export's own:
// replaced by the folder's new tables, never carried over.
bool IsExportName(const std::string& name) {
  return resultcases::IsHistoryTableName(name) ||
         (!name.empty() && name.back() == '~' &&
          resultcases::IsHistoryTableName(std::string_view(name).substr(0, name.size() - 1)));
}

// A link to a file follows it: the file it leads to is the one replaced, and the link stays.
std::string Resolved(const std::string& native) {
  struct stat st;
  if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(native.c_str(), nullptr)) {
      std::string resolved = real;
      std::free(real);
      return resolved;
    }
  }
  return native;
}

// Puts `staged` at `target`: swapped with what is there (which then lies at `staged`), or moved
// there when nothing is. Where the file system cannot swap, what is there is set aside at
// `staged` + "~" first (a moment without either under the name).
bool PutInPlace(const std::string& staged, const std::string& target) {
  if (!Exists(target)) return Rename(staged, target);
  if (Exchange(staged, target)) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  const std::string aside = staged + "~";
  if (!Rename(target, aside)) return false;
  if (!Rename(staged, target)) {
    Rename(aside, target);
    return false;
  }
  return Rename(aside, staged);
}

// Removes the files: side by side on a few threads where there are many, since a removal's time
// goes mostly to dropping the file's pages and blocks, which goes on for each file on its own. The
// number of files that could not be removed.
size_t RemoveFiles(const std::vector<std::string>& paths) {
  constexpr size_t kFilesAThread = 16, kMostRemovers = 4;
  std::atomic<size_t> next{0}, failed{0};
  const auto remove = [&paths, &next, &failed] {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < paths.size();) {
      if (!Remove(paths[i])) failed.fetch_add(1, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> removers;
  const size_t helpers = std::min(kMostRemovers, std::max<size_t>(1, paths.size() / kFilesAThread)) - 1;
  try {
    while (removers.size() < helpers) removers.emplace_back(remove);
  } catch (...) {
    // the removals left are made by the threads there are
  }
  remove();
  for (std::thread& remover : removers) remover.join();
  return failed.load();
}

// A history folder that stayed in a staging folder, `old` (after its commit the folder's former
// self, before it the new one), beside the live `live`: the entries not the export's own that the
// live folder lacks go back into it, the rest of its files into `removals`. False when something
// cannot go (an entry of its own in a folder there): the folder is then left, and the staging
// folder with it.
bool SortStagedFolder(const std::string& old, const std::string& live, std::vector<std::string>& removals) {
  const bool live_folder = IsFolder(live);
  bool clean = true;
  for (const auto& [name, folder] : Entries(old)) {
    const std::string path = old + "/" + name;
    const bool own = !folder && IsExportName(name);
    if (!own && live_folder && !Exists(live + "/" + name)) {
      if (Rename(path, live + "/" + name)) continue;
    }
    if (!folder && (own || (live_folder && Exists(live + "/" + name)))) {
      removals.push_back(path);
      continue;
    }
    clean = false;
  }
  return clean;
}

// Removes a staging folder whose commit is over or never began: its history folders as above,
// its tables (the new ones, or after the commit the old ones).
void CleanStaging(const std::string& folder, const std::string& staging) {
  bool clean = true;
  std::vector<std::string> removals, folders;
  for (const auto& [name, folder_entry] : Entries(staging)) {
    const std::string path = staging + "/" + name;
    // A history folder set aside by a put in place without a swap ("~", see PutInPlace) is the
    // former self of the folder of its name without the mark.
    const bool aside = name.size() > 1 && name.back() == '~';
    const std::string live = folder + "/" + (aside ? name.substr(0, name.size() - 1) : name);
    if (!folder_entry) {
      removals.push_back(path);
    } else if (SortStagedFolder(path, live, removals)) {
      folders.push_back(path);
    } else {
      clean = false;
    }
  }
  if (RemoveFiles(removals) != 0) clean = false;
  for (const std::string& path : folders) clean = RemoveFolder(path) && clean;
  if (clean) RemoveFolder(staging);
}

// The staging folder's list of a commit under way: each entry's name and the inode it was staged
// as; false when there is none, or it is not whole.
bool ReadCommit(const std::string& staging, std::vector<std::pair<std::string, uint64_t>>& items) {
  std::FILE* file = std::fopen((staging + "/" + kCommitName).c_str(), "rb");
  if (file == nullptr) return false;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  bool whole = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line == kCommitEnd) {
      whole = true;
      break;
    }
    const size_t tab = line.rfind('\t');
    if (tab == std::string::npos) return false;
    items.emplace_back(line.substr(0, tab), std::strtoull(line.c_str() + tab + 1, nullptr, 10));
  }
  return whole;
}

// Finishes the commit of an ended export: each entry not yet in place takes its name.
void FinishCommit(const std::string& folder, const std::string& staging) {
  std::vector<std::pair<std::string, uint64_t>> items;
  if (!ReadCommit(staging, items)) return;
  for (const auto& [name, inode] : items) {
    const std::string target = folder + "/" + name, staged = staging + "/" + name;
    if (inode == 0 || InodeOf(target) == inode || InodeOf(staged) != inode) continue;
    PutInPlace(staged, target);
  }
  Remove(staging + "/" + kCommitName);
}

// The tag of a staging folder's name (".csvexport-{tag}.{n}"), "" when the name is none.
std::string StagingTag(const std::string& name) {
  const std::string prefix = kStagingPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return "";
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= prefix.size()) return "";
  return name.substr(prefix.size(), dot - prefix.size());
}

}  // namespace

void SetFileCallHook(FileCallHook hook) { g_hook.store(hook, std::memory_order_relaxed); }

ExportFiles::ExportFiles() = default;

ExportFiles::~ExportFiles() {
  Abandon();
  JoinSyncers(false);
}

void ExportFiles::TakeUpLeftovers(const std::string& folder_cp932) {
  std::string folder;
  if (!plat::ToNativePath(folder_cp932, folder) || folder.empty()) return;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const int64_t now = static_cast<int64_t>(::time(nullptr));
  const std::string own = plat::OwnProcessTag();
  for (const auto& [name, is_folder] : Entries(folder)) {
    const std::string path = folder + "/" + name;
    const std::string tag = StagingTag(name);
    if (tag.empty() || !is_folder) continue;
    bool ended;
    if (tag.substr(0, tag.find('-')) == own.substr(0, own.find('-'))) {
      ended = plat::ProcessOfTagEnded(tag);
    } else {
      // Of an exporter that cannot be seen from here: only what nothing has changed for a day.
      struct stat st;
      ended = ::lstat(path.c_str(), &st) == 0 && now - static_cast<int64_t>(st.st_mtime) > kForeignStagingAgeSeconds;
    }
    if (!ended) continue;
    FinishCommit(folder, path);
    CleanStaging(folder, path);
  }
  // Of earlier versions: the temporary files of ended savers, here and in the history folders.
  plat::RemoveStaleReplacements(folder_cp932);
}

bool ExportFiles::Fail(Problem problem, int error, const std::string& shown, bool folder_file) {
  std::lock_guard<std::mutex> lock(mutex_);
  Problem& first = folder_file ? folderProblem_ : problem_;
  if (first == Problem::kNone) {
    first = problem;
    (folder_file ? folderProblemText_ : problemText_) = plat::FileErrorText(plat::CauseOfErrno(error), shown);
  }
  return false;
}

ExportFiles::Problem ExportFiles::problem() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return problem_ != Problem::kNone ? problem_ : folderProblem_;
}

std::string ExportFiles::problemText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return problem_ != Problem::kNone ? problemText_ : folderProblemText_;
}

const ExportFiles::Staging* ExportFiles::StagingOf(const std::string& folder, const std::string& shown) {
  for (const Staging& s : stagings_) {
    if (s.folder == folder) return &s;
  }
  static std::atomic<unsigned> counter{0};
  const std::string staging =
      (folder == "/" ? std::string() : folder) + "/" + kStagingPrefix + plat::OwnProcessTag() + "." +
      std::to_string(counter++);
  if (!MakeFolder(staging)) {
    Fail(errno == ENOSPC ? Problem::kWrite : Problem::kCreate, errno, shown);
    return nullptr;
  }
  stagings_.push_back({folder, staging});
  return &stagings_.back();
}

bool ExportFiles::WriteWhole(const std::string& path, std::string_view bytes, bool durable, int mode,
                             const std::string& shown, bool folder_file) {
  const int fd = CreateFile(path);
  if (fd < 0) return Fail(errno == ENOSPC ? Problem::kWrite : Problem::kCreate, errno, shown, folder_file);
  // The new file keeps the permissions of the one it replaces.
  if (mode >= 0) ::fchmod(fd, static_cast<mode_t>(mode));
  int error = 0;
  for (size_t done = 0; done < bytes.size() && error == 0;) {
    Hook(FileCall::kWrite, path);
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      error = errno;
    } else if (n == 0) {
      error = ENOSPC;
    }
  }
  if (error == 0 && durable) {
    // The table's pages start on their way to the disk now, while the export goes on: its sync
    // then waits for less, and the tables written together go to the disk together rather than
    // one sync's pages at a time. Only a start: the sync still tells whether they got there.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    Sync(fd, path, shown);
    return true;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    Remove(path);
    return Fail(Problem::kWrite, error, shown, folder_file);
  }
  return true;
}

void ExportFiles::Sync(int fd, std::string path, std::string shown) {
  JoinSyncers(true);  // the syncer a FinishSyncs let go, which takes no more files
  {
    std::lock_guard<std::mutex> lock(syncMutex_);
    unsynced_.push_back({fd, std::move(path), std::move(shown)});
  }
  syncWaiting_.notify_one();
  // A sync waits mostly on the disk, on a thread beside the export. One thread syncs the tables in
  // turn: the tables written while one sync waits on the file system's journal go to the disk with
  // the next journal commit, which their syncs share, so that more threads at once saved little
  // but cost their own start (fresh stack pages: about ten faults each in a small building).
  if (syncers_.size() >= kSyncers) return;
  try {
    syncers_.emplace_back([this] { SyncFiles(); });
  } catch (...) {
    if (syncers_.empty()) FinishSyncs();  // no thread to be had: synced now
  }
}

// A syncer: each file handed over is synced and closed, in turn, until FinishSyncs ends it.
void ExportFiles::SyncFiles() {
  std::unique_lock<std::mutex> lock(syncMutex_);
  for (;;) {
    syncWaiting_.wait(lock, [this] { return !unsynced_.empty() || syncsEnd_; });
    if (unsynced_.empty()) return;
    Unsynced file = std::move(unsynced_.front());
    unsynced_.pop_front();
    ++syncing_;
    lock.unlock();
    Hook(FileCall::kSync, file.path);
    int error = ::fsync(file.fd) != 0 ? errno : 0;
    if (::close(file.fd) != 0 && error == 0) error = errno;
    lock.lock();
    --syncing_;
    if (error != 0 && syncError_ == 0) {
      syncError_ = error;
      syncShown_ = std::move(file.shown);
    }
    if (unsynced_.empty() && syncing_ == 0) syncsDone_.notify_all();
  }
}

void ExportFiles::JoinSyncers(bool only_ended) {
  if (syncers_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(syncMutex_);
    if (only_ended && !syncsEnd_) return;
    syncsEnd_ = true;
  }
  syncWaiting_.notify_all();
  for (std::thread& syncer : syncers_) syncer.join();
  syncers_.clear();
  syncsEnd_ = false;
}

bool ExportFiles::FinishSyncs() {
  if (!syncers_.empty()) {
    // Every file handed over synced and closed. The syncer ends on its own once it has seen the
    // end, while the caller goes on; it is joined later (JoinSyncers): waking it and waiting for
    // it to end here would cost the caller the wake-up.
    std::unique_lock<std::mutex> lock(syncMutex_);
    syncsEnd_ = true;
    syncWaiting_.notify_all();
    syncsDone_.wait(lock, [this] { return unsynced_.empty() && syncing_ == 0; });
  } else {
    syncsEnd_ = true;
    SyncFiles();  // what was handed over without a thread
    syncsEnd_ = false;
  }
  if (syncError_ != 0) {
    Fail(Problem::kWrite, syncError_, syncShown_);
    syncError_ = 0;
  }
  return problem() == Problem::kNone;
}

bool ExportFiles::AddTable(const std::string& path, std::string_view bytes, bool durable) {
  {
    // A history folder's file that failed does not stop the tables.
    std::lock_guard<std::mutex> lock(mutex_);
    if (problem_ != Problem::kNone || committed_) return false;
  }
  std::string native;
  if (!plat::ToNativePath(path, native) || native.empty() || native.back() == '/') {
    return Fail(Problem::kCreate, EINVAL, path);
  }
  native = Resolved(native);
  struct stat st;
  int mode = -1;
  if (::stat(native.c_str(), &st) == 0) {
    // Only a file is replaced: not a folder, nor a device or pipe that a link leads to.
    if (!S_ISREG(st.st_mode)) return Fail(Problem::kCreate, EACCES, path);
    mode = static_cast<int>(st.st_mode & 07777);
  }
  const std::string folder = FolderOf(native);
  const Staging* staging = StagingOf(folder, path);
  if (staging == nullptr) return false;
  const std::string staged = staging->staging + "/" + NameOf(native);
  if (!WriteWhole(staged, bytes, durable, mode, path)) return false;
  items_.push_back({native, staged, false, InodeOf(staged)});
  if (durable && std::find(durableFolders_.begin(), durableFolders_.end(), folder) == durableFolders_.end()) {
    durableFolders_.push_back(folder);
  }
  return true;
}

bool ExportFiles::BeginFolder(const std::string& path) {
  folderTarget_.clear();
  folderStaged_.clear();
  folderNames_.clear();
  if (problem() != Problem::kNone || committed_) return false;
  std::string native;
  if (!plat::ToNativePath(path, native) || native.empty()) return Fail(Problem::kFolder, EINVAL, path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  native = Resolved(native);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return Fail(Problem::kFolder, EACCES, path);
  const Staging* staging = StagingOf(FolderOf(native), path);
  if (staging == nullptr) {
    problem_ = Problem::kFolder;
    return false;
  }
  const std::string staged = staging->staging + "/" + NameOf(native);
  if (!MakeFolder(staged)) return Fail(Problem::kFolder, errno, path);
  folderTarget_ = native;
  folderStaged_ = staged;
  folderShown_ = path;
  while (!folderShown_.empty() && folderShown_.back() == '/') folderShown_.pop_back();
  items_.push_back({native, staged, true, InodeOf(staged)});
  return true;
}

bool ExportFiles::AddFolderFile(std::string_view name, std::string_view bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (problem_ != Problem::kNone || folderProblem_ != Problem::kNone || folderStaged_.empty()) return false;
  }
  std::string native;
  const std::string shown = folderShown_ + "/" + std::string(name);
  if (!plat::ToNativePath(name, native) || native.empty()) return Fail(Problem::kCreate, EINVAL, shown, true);
  // A folder at the table's name is not the export's to replace.
  if (IsFolder(folderTarget_ + "/" + native)) return Fail(Problem::kCreate, EACCES, shown, true);
  if (!WriteWhole(folderStaged_ + "/" + native, bytes, false, -1, shown, true)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  folderNames_.push_back(native);
  return true;
}

bool ExportFiles::Commit() {
  if (!FinishSyncs()) {
    Abandon();
    return false;
  }
  if (problem() != Problem::kNone || committed_) return false;
  // The entries of each history folder that are not the export's own go with it: files by a
  // second name in the new folder now, folders moved in at their folder's turn.
  std::vector<std::vector<std::pair<std::string, std::string>>> moves(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (!item.folder || !IsFolder(item.target)) continue;
    plat::RemoveStaleReplacements(item.target);  // of earlier versions, by name only here
    for (const auto& [name, folder] : Entries(item.target)) {
      // A file of the export's own name is replaced by the folder's new tables, never carried over.
      if (!folder && IsExportName(name)) continue;
      const std::string from = item.target + "/" + name, to = item.staged + "/" + name;
      if (Exists(to)) continue;
      bool linked = false;
      if (!folder) {
        Hook(FileCall::kLink, to);
        linked = ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
      }
      if (!linked) moves[i].emplace_back(from, to);
    }
  }
  // The list of the commit, in each staging folder: from here the set is put in place whatever
  // comes, by this export or, when it is killed, by the next.
  for (const Staging& s : stagings_) {
    std::string list;
    for (const Item& item : items_) {
      if (FolderOf(item.staged) == s.staging) list += NameOf(item.staged) + "\t" + std::to_string(item.inode) + "\n";
    }
    list += std::string(kCommitEnd) + "\n";
    const std::string next = s.staging + "/" + kCommitNext;
    if (!WriteWhole(next, list, false, -1, folderShown_.empty() ? s.folder : folderShown_)) {
      Abandon();
      return false;
    }
    if (!Rename(next, s.staging + "/" + kCommitName)) {
      Fail(Problem::kCommit, errno, s.folder);
      Abandon();
      return false;
    }
  }
  size_t done = 0;
  int error = 0;
  std::string failed;
  for (; done < items_.size(); ++done) {
    const Item& item = items_[done];
    for (const auto& [from, to] : moves[done]) Rename(from, to);
    if (!PutInPlace(item.staged, item.target)) {
      error = errno;
      failed = item.target;
      for (const auto& [from, to] : moves[done]) Rename(to, from);
      break;
    }
  }
  if (done < items_.size()) {
    // Every name back as it was: the ones put in place take back what they held.
    while (done-- > 0) {
      const Item& item = items_[done];
      if (Exists(item.staged)) {
        // Swapped back, as it was put: by a swap where the file system has one, else by renames.
        PutInPlace(item.staged, item.target);
      } else {
        Rename(item.target, item.staged);
      }
      for (const auto& [from, to] : moves[done]) Rename(to, from);
    }
    for (const Staging& s : stagings_) Remove(s.staging + "/" + kCommitName);
    std::string shown;
    plat::FromNativePath(failed, shown);
    Fail(Problem::kCommit, error, shown.empty() ? failed : shown);
    Abandon();
    return false;
  }
  for (const Staging& s : stagings_) Remove(s.staging + "/" + kCommitName);
  committed_ = true;
  // The renames reach the disk with their folders, where a table must.
  for (const std::string& folder : durableFolders_) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      Hook(FileCall::kSync, folder);
      ::fsync(dir);
      ::close(dir);
    }
  }
  RemoveStaging();
  JoinSyncers(false);
  return true;
}

void ExportFiles::RemoveStaging() {
  for (const Staging& s : stagings_) CleanStaging(s.folder, s.staging);
  stagings_.clear();
  items_.clear();
  folderTarget_.clear();
  folderStaged_.clear();
  folderNames_.clear();
}

void ExportFiles::Abandon() {
  FinishSyncs();
  if (stagings_.empty()) return;
  RemoveStaging();
}

}  // namespace tabbrel
