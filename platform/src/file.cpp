#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/faults.h"
#include "platform/message.h"
#include "platform/path.h"

namespace plat {

namespace {

FileError::Cause CauseOf(int err) {
  switch (err) {
    case ENOENT: return FileError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR: return FileError::kBadPath;
    case EACCES:
    case EPERM:
    case EROFS: return FileError::kAccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return FileError::kDiskFull;
    default: return FileError::kGeneric;
  }
}

}  // namespace

FileError::FileError(Cause cause, std::string path, const std::string& what)
    : std::runtime_error(what), cause_(cause), path_(std::move(path)) {}

FileError::Cause CauseOfErrno(int err) { return CauseOf(err); }

ArchiveError::ArchiveError(Cause cause) : std::runtime_error("archive error"), cause_(cause) {}

std::string FileErrorText(FileError::Cause cause, std::string_view path) {
  std::string p(path);
  switch (cause) {
    case FileError::kFileNotFound: return p + " が見つかりませんでした。";
    case FileError::kBadPath: return p + " は無効なファイル名です。";
    case FileError::kAccessDenied: return p + " にアクセスできません。";
    case FileError::kEndOfFile: return p + " の読み込み中に予期しないファイルの終わりに達しました。";
    case FileError::kDiskFull: return p + " を書き込む際にディスクがいっぱいになりました。";
    case FileError::kInvalidFile: return p + " は無効なファイルです。";
    default: return p + " にアクセス中に予期しないエラーが発生しました。";
  }
}

namespace {
// The temporary files of the replacements under way, by the file each replaces: a failure while
// one is written is the replaced file's failure, and is told with its name.
std::mutex replacingLock;
std::map<std::string, std::string> replacing;

void NoteReplacing(const std::string& temp, const std::string& path) {
  std::lock_guard<std::mutex> lock(replacingLock);
  if (path.empty()) replacing.erase(temp);
  else replacing[temp] = path;
}

std::string ReplacedPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(replacingLock);
  auto at = replacing.find(path);
  return at == replacing.end() ? path : at->second;
}

thread_local std::string lastWriteProblem;
}  // namespace

void NoteFileWriteProblem(FileError::Cause cause, std::string_view path) {
  lastWriteProblem = FileErrorText(cause, ReplacedPath(std::string(path)));
}

std::string LastFileWriteProblem() { return lastWriteProblem; }

void ClearFileWriteProblem() { lastWriteProblem.clear(); }

std::string ReportError(const std::exception& e) {
  std::string text;
  if (auto* fe = dynamic_cast<const FileError*>(&e)) {
    text = FileErrorText(fe->cause(), ReplacedPath(fe->path()));
  } else if (auto* ae = dynamic_cast<const ArchiveError*>(&e)) {
    switch (ae->cause()) {
      case ArchiveError::kEndOfFile: text = "予期しないファイル形式です。"; break;
      case ArchiveError::kBadSchema: text = "ファイルのバージョンが正しくありません。"; break;
      case ArchiveError::kBadClass:
      case ArchiveError::kBadIndex: text = "ファイルの形式が正しくありません。"; break;
      default: text = "アーカイブ操作中に予期しないエラーが発生しました。"; break;
    }
  } else if (dynamic_cast<const std::bad_alloc*>(&e)) {
    text = "メモリが不足しています。";
  } else {
    text = "予期しないエラーが発生しました。";
  }
  MessageBox(nullptr, text, "", kMbOk | kMbIconError);
  return text;
}

namespace {
// A write that failed: noted for callers behind a library, then raised.
[[noreturn]] void ThrowWriteError(int err, const std::string& path) {
  NoteFileWriteProblem(CauseOf(err), path);
  throw FileError(CauseOf(err), path, std::strerror(err));
}
}  // namespace

BinaryFile::~BinaryFile() {
  // What a file still holds unwritten here is abandoned with it: its writer failed before.
  try {
    Close();
  } catch (const FileError&) {
  }
}

bool BinaryFile::Open(std::string_view path, unsigned flags, FileError::Cause* error) {
  int oflags = O_CLOEXEC;
  switch (flags & 0x3) {
    case kModeWrite: oflags |= O_WRONLY; break;
    case kModeReadWrite: oflags |= O_RDWR; break;
    default: oflags |= O_RDONLY; break;
  }
  if (flags & kModeCreate) {
    oflags |= O_CREAT;
    if (!(flags & kModeNoTruncate)) oflags |= O_TRUNC;
  }
  return OpenAs(path, oflags, error, [](int, const struct stat* st) { return st == nullptr || !S_ISDIR(st->st_mode); });
}

bool BinaryFile::OpenOver(std::string_view path, FileError::Cause* error) {
  // Without waiting on a pipe or device that stands under the name.
  return OpenAs(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, error, [](int fd, const struct stat* st) {
    return st != nullptr && S_ISREG(st->st_mode) && st->st_nlink == 1 &&
           ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
  });
}

bool BinaryFile::Open(const FileReplacement& replacement, FileError::Cause* error) {
  try {
    Close();
  } catch (const FileError&) {
  }
  const int fd = replacement.DuplicateDescriptor();
  if (fd < 0) {
    if (error) *error = CauseOf(errno);
    return false;
  }
  fd_ = fd;
  path_ = replacement.TempPath();
  return true;
}

bool BinaryFile::OpenAs(std::string_view path, int oflags, FileError::Cause* error,
                        bool (*accept)(int fd, const struct stat* st)) {
  try {
    Close();
  } catch (const FileError&) {
  }
  std::string native;
  if (!ToNativePath(path, native) || native.empty()) {
    if (error) *error = FileError::kBadPath;
    return false;
  }
  const int fd = ((oflags & O_CREAT) || (oflags & O_ACCMODE) != O_RDONLY) &&
                         FileCallFault(FileCall::kCreate, native) != 0
                     ? -1
                     : ::open(native.c_str(), oflags, 0666);
  if (fd < 0) {
    if (error) *error = CauseOf(errno);
    return false;
  }
  struct stat st;
  if (!accept(fd, ::fstat(fd, &st) == 0 ? &st : nullptr)) {
    ::close(fd);
    if (error) *error = FileError::kAccessDenied;
    return false;
  }
  fd_ = fd;
  path_.assign(path);
  return true;
}

void BinaryFile::Close() {
  if (fd_ < 0) return;
  // The bytes still in the buffer are written first; a failure is raised once the file is closed.
  try {
    FlushWrites();
  } catch (const FileError&) {
    ::close(fd_);
    fd_ = -1;
    written_ = ahead_ = taken_ = 0;
    std::vector<char>().swap(buffer_);
    throw;
  }
  ::close(fd_);
  fd_ = -1;
  ahead_ = taken_ = 0;
  std::vector<char>().swap(buffer_);
}

void BinaryFile::UseBuffer(size_t bytes) {
  if (written_ > 0) FlushWrites();
  DropReadAhead();
  buffer_.assign(bytes, '\0');
  buffer_.shrink_to_fit();
}

void BinaryFile::FlushWrites() {
  size_t done = 0;
  while (done < written_) {
    ssize_t r = FileCallFault(FileCall::kWrite, path_) != 0 ? -1 : ::write(fd_, buffer_.data() + done, written_ - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      // What was not written is dropped: the file is not what its writer wrote.
      written_ = 0;
      ThrowWriteError(errno, path_);
    }
    done += static_cast<size_t>(r);
  }
  written_ = 0;
}

void BinaryFile::DropReadAhead() {
  if (ahead_ > taken_) {
    // The descriptor stands after the bytes read ahead: back to the first one not taken.
    if (::lseek(fd_, -static_cast<off_t>(ahead_ - taken_), SEEK_CUR) < 0)
      throw FileError(FileError::kGeneric, path_, std::strerror(errno));
  }
  ahead_ = taken_ = 0;
}

namespace {
// Reads until n bytes or the end of the file, at the file position or, given `at`, at that offset.
size_t ReadFully(int fd, const std::string& path, void* buffer, size_t n, const uint64_t* at) {
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < n) {
    ssize_t r = at != nullptr ? ::pread(fd, p + done, n - done, static_cast<off_t>(*at + done))
                              : ::read(fd, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw FileError(CauseOf(errno), path, std::strerror(errno));
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}
}  // namespace

size_t BinaryFile::Read(void* buffer, size_t n) {
  if (buffer_.empty()) return ReadFully(fd_, path_, buffer, n, nullptr);
  if (written_ > 0) FlushWrites();
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    if (taken_ == ahead_) {
      ahead_ = taken_ = 0;
      // A large block goes past the buffer.
      if (n - done >= buffer_.size()) return done + ReadFully(fd_, path_, out + done, n - done, nullptr);
      ahead_ = ReadFully(fd_, path_, buffer_.data(), buffer_.size(), nullptr);
      if (ahead_ == 0) break;
    }
    const size_t take = std::min(n - done, ahead_ - taken_);
    std::memcpy(out + done, buffer_.data() + taken_, take);
    taken_ += take;
    done += take;
  }
  return done;
}

void BinaryFile::Write(const void* buffer, size_t n) {
  if (!buffer_.empty()) {
    DropReadAhead();
    if (written_ + n > buffer_.size()) FlushWrites();
    if (n < buffer_.size()) {
      std::memcpy(buffer_.data() + written_, buffer, n);
      written_ += n;
      return;
    }
  }
  size_t done = 0;
  auto* p = static_cast<const char*>(buffer);
  while (done < n) {
    ssize_t r = FileCallFault(FileCall::kWrite, path_) != 0 ? -1 : ::write(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(errno, path_);
    }
    done += static_cast<size_t>(r);
  }
}

uint64_t BinaryFile::Seek(int64_t offset, SeekOrigin origin) {
  if (written_ > 0) FlushWrites();
  // From the position the reader stands at, not from the end of what was read ahead.
  if (origin == kCurrent) offset -= static_cast<int64_t>(ahead_ - taken_);
  ahead_ = taken_ = 0;
  int whence = origin == kBegin ? SEEK_SET : (origin == kCurrent ? SEEK_CUR : SEEK_END);
  off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (r < 0) throw FileError(FileError::kBadPath, path_, std::strerror(errno));
  return static_cast<uint64_t>(r);
}

uint64_t BinaryFile::Position() const {
  off_t r = ::lseek(fd_, 0, SEEK_CUR);
  if (r < 0) throw FileError(FileError::kGeneric, path_, std::strerror(errno));
  return static_cast<uint64_t>(r) - (ahead_ - taken_) + written_;
}

uint64_t BinaryFile::Length() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) throw FileError(FileError::kGeneric, path_, std::strerror(errno));
  // Bytes still in the buffer may lie past the file's end.
  return std::max(static_cast<uint64_t>(st.st_size), written_ > 0 ? Position() : 0);
}

void BinaryFile::SetLength(uint64_t length) {
  if (written_ > 0) FlushWrites();
  DropReadAhead();
  while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) throw FileError(CauseOf(errno), path_, std::strerror(errno));
  }
}

void BinaryFile::Flush() {
  if (fd_ < 0) return;
  if (written_ > 0) FlushWrites();
  ::fsync(fd_);
}

size_t BinaryFile::ReadAt(void* buffer, size_t n, uint64_t offset) {
  if (written_ > 0) FlushWrites();
  return ReadFully(fd_, path_, buffer, n, &offset);
}

void BinaryFile::WriteAt(const void* buffer, size_t n, uint64_t offset) {
  const Piece piece{buffer, n};
  WriteAt(&piece, 1, offset);
}

void BinaryFile::WriteAt(const Piece* pieces, size_t count, uint64_t offset) {
  if (written_ > 0) FlushWrites();
  DropReadAhead();
  std::vector<iovec> io;
  io.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (pieces[i].size > 0) io.push_back(iovec{const_cast<void*>(pieces[i].data), pieces[i].size});
  }
  size_t first = 0;
  while (first < io.size()) {
    const int batch = static_cast<int>(std::min<size_t>(io.size() - first, IOV_MAX));
    ssize_t r = FileCallFault(FileCall::kWrite, path_) != 0
                    ? -1
                    : ::pwritev(fd_, io.data() + first, batch, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(errno, path_);
    }
    if (r == 0) ThrowWriteError(ENOSPC, path_);
    // A partial transfer goes on from where it stopped.
    offset += static_cast<uint64_t>(r);
    size_t left = static_cast<size_t>(r);
    while (first < io.size() && left >= io[first].iov_len) {
      left -= io[first].iov_len;
      ++first;
    }
    if (left > 0) {
      io[first].iov_base = static_cast<char*>(io[first].iov_base) + left;
      io[first].iov_len -= left;
    }
  }
}

namespace {
// The temporary file of a replacement: ".replace-{system}-{process id}-{number}.tmp". The folder
// may be shared with savers in other containers or on other machines, whose process ids mean
// nothing here: {system} names the process-id space of the saver (its boot and its process-id
// namespace), so that only a saver of our own space is judged by its process id. While it lives
// the replacement also holds a lock on its file.
constexpr const char* kReplacementPrefix = ".replace-";
constexpr const char* kReplacementSuffix = ".tmp";
// A temporary file whose saver cannot be seen is removed only when nothing has written it for
// this long: no save takes a day.
constexpr int64_t kForeignReplacementAgeSeconds = 24 * 60 * 60;

// 16 hex digits of the running system's process-id space: the boot id with the process-id
// namespace; "" when either cannot be read (then no process of ours is judged by its id).
const std::string& ProcessSpace() {
  static const std::string space = [] {
    std::string boot;
    if (std::FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "r")) {
      char buffer[64] = {};
      if (std::fgets(buffer, sizeof buffer, f)) boot = buffer;
      std::fclose(f);
    }
    while (!boot.empty() && (boot.back() == '\n' || boot.back() == ' ')) boot.pop_back();
    struct stat ns {};
    if (boot.empty() || ::stat("/proc/self/ns/pid", &ns) != 0) return std::string();
    // FNV-1a over the boot id and the namespace's device and inode.
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](const void* data, size_t n) {
      for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ULL;
    };
    mix(boot.data(), boot.size());
    const uint64_t dev = ns.st_dev, ino = ns.st_ino;
    mix(&dev, sizeof dev);
    mix(&ino, sizeof ino);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(hex);
  }();
  return space;
}

struct ReplacementName {
  std::string space;  // "" for a name of an older form or of an unknown space
  pid_t pid = 0;
};

// The parts of a temporary file's name; false when the name is not one.
bool ParseReplacementName(std::string_view name, ReplacementName& parsed) {
  const std::string_view prefix = kReplacementPrefix, suffix = kReplacementSuffix;
  if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - suffix.size()) != suffix)
    return false;
  name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    const size_t dash = name.find('-', at);
    parts.push_back(name.substr(at, dash == std::string_view::npos ? std::string_view::npos : dash - at));
    if (dash == std::string_view::npos) break;
    at = dash + 1;
  }
  auto digits = [](std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (parts.size() == 3 && parts[0].size() == 16 && std::all_of(parts[0].begin(), parts[0].end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c));
      }))
    parsed.space.assign(parts[0]);
  else if (parts.size() == 3 && parts[0] == "x")
    parsed.space.clear();
  else if (parts.size() != 2)  // the older form: {process id}-{number}
    return false;
  const std::string_view pid = parts[parts.size() - 2], number = parts.back();
  if (!digits(pid) || !digits(number) || pid.size() > 10) return false;
  long long value = 0;
  for (char c : pid) value = value * 10 + (c - '0');
  if (value <= 0 || value > INT_MAX) return false;
  parsed.pid = static_cast<pid_t>(value);
  return true;
}

// Takes the write lock of the open file description without waiting: 1 taken, 0 held by
// another, -1 when the file system keeps no such locks.
int TryLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 1;
  return errno == EAGAIN || errno == EACCES ? 0 : -1;
}
}  // namespace

namespace {
// Flushes a native folder's entries to disk (a rename in it, a file made or removed).
void FlushNativeFolder(const std::string& folder) {
  if (FileCallFault(FileCall::kFlush, folder) != 0) return;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}
}  // namespace

int RemoveStaleReplacements(std::string_view folder) {
  std::string native;
  if (!ToNativePath(folder, native) || native.empty()) return 0;
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return 0;
  const std::string& ours = ProcessSpace();
  const int64_t now = static_cast<int64_t>(::time(nullptr));
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    ReplacementName name;
    if (!ParseReplacementName(entry->d_name, name)) continue;
    const std::string path = native + "/" + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // A saver that holds its lock is alive, wherever it runs.
    bool dead = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && TryLock(fd) != 0;
    if (dead) {
      if (!ours.empty() && name.space == ours) {
        // Of our own process-id space: its process has ended (a kill, a crash, a power loss).
        dead = name.pid != ::getpid() && ::kill(name.pid, 0) != 0 && errno == ESRCH;
      } else {
        // Another container or machine, or a name that does not tell: only what is very old.
        dead = now - static_cast<int64_t>(st.st_mtime) > kForeignReplacementAgeSeconds;
      }
    }
    if (dead && ::unlink(path.c_str()) == 0) ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

namespace {

// The running system's boot, as the kernel names it; "" when it cannot be read.
const std::string& BootId() {
  static const std::string boot = [] {
    std::string id;
    if (std::FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "r")) {
      char buffer[64] = {};
      if (std::fgets(buffer, sizeof buffer, f)) id = buffer;
      std::fclose(f);
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
  }();
  return boot;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string Cp932OrQuestion(const std::string& native) {
  std::string text;
  return !native.empty() && FromNativePath(native, text) ? text : std::string("?");
}

// What a lock file says: its holder, and where that runs.
struct LockRecord {
  FolderLockHolder holder;
  std::string host;   // native, as compared
  std::string boot;   // the holder's boot
  std::string space;  // the holder's process-id space
};

LockRecord ReadLockRecord(int fd) {
  LockRecord record;
  char buffer[4096];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  if (n <= 0) return record;
  const std::string text(buffer, static_cast<size_t>(n));
  // Written by this layer: ASCII keys, CR LF between lines (bytes below 0x40 are never trail
  // bytes, so the line ends can be found byte by byte).
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "user") record.holder.user = value;
    else if (key == "host") record.holder.host = value;
    else if (key == "program") record.holder.program = value;
    else if (key == "since") record.holder.since = value;
    else if (key == "pid") record.holder.pid = std::strtol(value.c_str(), nullptr, 10);
    else if (key == "hostname") record.host = value;
    else if (key == "boot") record.boot = value;
    else if (key == "space") record.space = value;
  }
  return record;
}

// Where the file system keeps no locks: whether the holder the file names has provably ended.
bool LockRecordEnded(const LockRecord& record) {
  if (record.holder.pid <= 0) return true;  // nothing written: its maker ended before it wrote
  if (record.host != HostName() || record.host.empty()) return false;
  // This machine, started again since.
  if (!record.boot.empty() && !BootId().empty() && record.boot != BootId()) return true;
  if (record.space.empty() || record.space != ProcessSpace()) return false;
  return record.holder.pid != ::getpid() && ::kill(static_cast<pid_t>(record.holder.pid), 0) != 0 && errno == ESRCH;
}

bool WriteLockRecord(int fd, const std::string& path, std::string_view program) {
  std::string user;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char names[1024];
  if (::getpwuid_r(::getuid(), &entry, names, sizeof names, &found) == 0 && found && found->pw_name)
    user = found->pw_name;
  if (user.empty())
    if (const char* name = std::getenv("USER")) user = name;
  if (user.empty()) user = std::to_string(::getuid());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char since[32] = "";
  if (localtime_r(&now, &local))
    std::strftime(since, sizeof since, "%Y/%m/%d %H:%M:%S", &local);
  std::string text = "user=" + Cp932OrQuestion(user) + "\r\nhost=" + Cp932OrQuestion(HostName()) +
                     "\r\nprogram=" + std::string(program) + "\r\npid=" + std::to_string(::getpid()) +
                     "\r\nsince=" + since + "\r\nhostname=" + HostName() + "\r\nboot=" + BootId() +
                     "\r\nspace=" + ProcessSpace() + "\r\n";
  if (::ftruncate(fd, 0) != 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = FileCallFault(FileCall::kWrite, path) != 0 ? -1 : ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(other.fd_), folder_(std::move(other.folder_)), native_(std::move(other.native_)) {
  other.fd_ = -1;
  other.folder_.clear();
  other.native_.clear();
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    folder_ = std::move(other.folder_);
    native_ = std::move(other.native_);
    other.fd_ = -1;
    other.folder_.clear();
    other.native_.clear();
  }
  return *this;
}

FolderLock::Result FolderLock::Take(std::string_view folder, std::string_view name, std::string_view program,
                                    FolderLockHolder* holder, FileError::Cause* cause) {
  Release();
  auto fail = [&](FileError::Cause why) {
    if (cause) *cause = why;
    return kFailed;
  };
  std::string nativeFolder, nativeName;
  if (!ToNativePath(folder, nativeFolder) || nativeFolder.empty() || !ToNativePath(name, nativeName) ||
      nativeName.empty())
    return fail(FileError::kBadPath);
  const std::string path = nativeFolder + "/" + nativeName;
  for (int attempt = 0; attempt < 10; ++attempt) {
    // Not through a link, and without waiting on a pipe that stands under the name.
    const int fd = FileCallFault(FileCall::kCreate, path) != 0
                       ? -1
                       : ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return fail(CauseOf(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return fail(FileError::kAccessDenied);
    }
    const int locked = TryLock(fd);
    if (locked <= 0) {
      const LockRecord record = ReadLockRecord(fd);
      // Held by a live process, wherever it runs; or, without locks, by one not known to have ended.
      if (locked == 0 || !LockRecordEnded(record)) {
        if (holder) *holder = record.holder;
        ::close(fd);
        return kInUse;
      }
    }
    // Its holder may have removed the file as it let the lock go: the lock counts only on the
    // file that stands at the name.
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
      ::close(fd);
      continue;
    }
    if (!WriteLockRecord(fd, path, program)) {
      const int error = errno;
      ::close(fd);
      return fail(CauseOf(error));
    }
    fd_ = fd;
    folder_.assign(folder);
    native_ = path;
    return kTaken;
  }
  return fail(FileError::kGeneric);
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  // Only the file this lock stands on: never one that another took since.
  struct stat mine {
  }, there{};
  if (::fstat(fd_, &mine) == 0 && ::stat(native_.c_str(), &there) == 0 && mine.st_ino == there.st_ino &&
      mine.st_dev == there.st_dev)
    ::unlink(native_.c_str());
  ::close(fd_);
  fd_ = -1;
  folder_.clear();
  native_.clear();
}

std::string OwnProcessTag() {
  const std::string& space = ProcessSpace();
  return (space.empty() ? std::string("x") : space) + "-" + std::to_string(::getpid());
}

bool ProcessOfTagEnded(std::string_view tag) {
  const size_t dash = tag.find('-');
  const std::string& ours = ProcessSpace();
  if (dash == std::string_view::npos || ours.empty() || tag.substr(0, dash) != ours) return false;
  const std::string_view pid = tag.substr(dash + 1);
  if (pid.empty() || pid.size() > 10 || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  long long value = 0;
  for (char c : pid) value = value * 10 + (c - '0');
  if (value <= 0 || value > INT_MAX || static_cast<pid_t>(value) == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(value), 0) != 0 && errno == ESRCH;
}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Begin(std::string_view path, FileError::Cause* error) {
  Abandon();
  auto fail = [&](FileError::Cause cause) {
    if (error) *error = cause;
    NoteFileWriteProblem(cause, path);
    return false;
  };
  std::string native;
  if (!ToNativePath(path, native) || native.empty()) return fail(FileError::kBadPath);
  // A link keeps pointing at the engineer's file: the file it leads to is the one replaced.
  struct stat st;
  if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(native.c_str(), nullptr)) {
      native = real;
      std::free(real);
    }
  }
  const bool exists = ::stat(native.c_str(), &st) == 0;
  // Only a file is replaced: not a folder, and not a device or pipe that a link leads to.
  if (exists && !S_ISREG(st.st_mode)) return fail(FileError::kAccessDenied);
  const size_t slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);

  // The temporary file lies in the same folder, so that the rename never crosses file systems.
  static std::atomic<unsigned> counter{0};
  const std::string space = ProcessSpace().empty() ? std::string("x") : ProcessSpace();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folder + kReplacementPrefix + space + "-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + kReplacementSuffix;
    const int fd = FileCallFault(FileCall::kCreate, name) != 0
                       ? -1
                       : ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(CauseOf(errno));
    }
    // Held until the file is renamed or removed: a cleaner elsewhere sees the save alive.
    TryLock(fd);
    // The new file keeps the permissions of the one it replaces.
    if (exists) ::fchmod(fd, st.st_mode & 07777);
    std::string cp932;
    if (!FromNativePath(name, cp932)) {
      ::unlink(name.c_str());
      ::close(fd);
      return fail(FileError::kBadPath);
    }
    path_.assign(path);
    target_ = native;
    temp_ = cp932;
    temp_native_ = name;
    lock_fd_ = fd;
    NoteReplacing(temp_, path_);
    return true;
  }
  return fail(FileError::kGeneric);
}

bool FileReplacement::Commit(FileError::Cause* error) {
  if (const int fault = temp_native_.empty() ? 0 : FileCallFault(FileCall::kFlush, temp_native_);
      fault > 0 || (fault == 0 && !temp_native_.empty() && ::fsync(lock_fd_) != 0)) {
    if (error) *error = CauseOf(errno);
    NoteFileWriteProblem(CauseOf(errno), path_);
    Abandon();
    return false;
  }
  // Taken before the rename, which forgets the target.
  const size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target_.substr(0, slash));
  if (!CommitWritten(error)) return false;
  // The rename itself reaches the disk with the folder.
  if (FolderFlushes* set = FolderFlushes::Current())
    set->Add(folder);
  else
    FlushNativeFolder(folder);
  return true;
}

namespace {
thread_local FolderFlushes* g_folderFlushes = nullptr;
}  // namespace

FolderFlushes::FolderFlushes() : outer_(g_folderFlushes) { g_folderFlushes = this; }

FolderFlushes::~FolderFlushes() {
  g_folderFlushes = outer_;
  for (const std::string& folder : folders_) FlushNativeFolder(folder);
}

FolderFlushes* FolderFlushes::Current() { return g_folderFlushes; }

void FolderFlushes::Add(const std::string& folder) {
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(folder);
}

bool FileReplacement::CommitWritten(FileError::Cause* error) {
  if (temp_native_.empty() || FileCallFault(FileCall::kRename, target_) != 0 ||
      ::rename(temp_native_.c_str(), target_.c_str()) != 0) {
    const FileError::Cause cause = temp_native_.empty() ? FileError::kGeneric : CauseOf(errno);
    if (error) *error = cause;
    NoteFileWriteProblem(cause, path_);
    Abandon();
    return false;
  }
  NoteReplacing(temp_, "");
  temp_.clear();
  temp_native_.clear();
  // The replacement is in place: its lock has nothing left to guard.
  ::close(lock_fd_);
  lock_fd_ = -1;
  return true;
}

int FileReplacement::DuplicateDescriptor() const {
  if (lock_fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  return ::fcntl(lock_fd_, F_DUPFD_CLOEXEC, 0);
}

void FileReplacement::Abandon() {
  if (!temp_native_.empty()) ::unlink(temp_native_.c_str());
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
  if (!temp_.empty()) NoteReplacing(temp_, "");
  temp_.clear();
  temp_native_.clear();
}

bool ReplaceFileBytes(std::string_view path, std::string_view bytes, FileError::Cause* error) {
  FileReplacement replacement;
  if (!replacement.Begin(path, error)) return false;
  try {
    BinaryFile file;
    if (!file.Open(replacement, error)) return false;
    file.Write(bytes.data(), bytes.size());
  } catch (const FileError& e) {
    if (error) *error = e.cause();
    return false;
  }
  return replacement.Commit(error);
}

bool CopyFileBytes(std::string_view from, std::string_view to, CopyFailure* failure) {
  auto fail = [&](std::string_view path, FileError::Cause cause) {
    if (failure) *failure = CopyFailure{std::string(path), cause};
    return false;
  };
  // Only a file is copied: a device or a pipe under the name would give without end.
  std::string native;
  struct stat st;
  if (ToNativePath(from, native) && ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail(from, FileError::kAccessDenied);
  BinaryFile source;
  FileError::Cause cause = FileError::kGeneric;
  if (!source.Open(from, kModeRead, &cause)) return fail(from, cause);
  BinaryFile copy;
  if (!copy.Open(to, kModeCreate | kModeWrite, &cause)) return fail(to, cause);
  // The system copies within itself where it can (a solver input of the format limit is copied
  // on every save): the bytes never pass through this process. Where it cannot, or a transfer
  // fails, the rest goes through a buffer from where the files stand, and a failure there names
  // the file that failed.
  for (bool copied = false;;) {
    const ssize_t n =
        ::copy_file_range(source.Descriptor(), nullptr, copy.Descriptor(), nullptr, size_t(1) << 30, 0);
    if (n > 0) {
      copied = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The end of the file; but a file whose length the system does not know (one of its own)
    // ends at once for this call: that one is read.
    if (n == 0 && (copied || (::fstat(source.Descriptor(), &st) == 0 && st.st_size == 0))) return true;
    break;
  }
  std::vector<char> buffer(size_t(1) << 20);
  for (;;) {
    size_t n = 0;
    try {
      n = source.Read(buffer.data(), buffer.size());
    } catch (const FileError& e) {
      return fail(from, e.cause());
    }
    if (n == 0) return true;
    try {
      copy.Write(buffer.data(), n);
    } catch (const FileError& e) {
      return fail(to, e.cause());
    }
  }
}

bool CopyFileWhole(std::string_view from, std::string_view to, CopyFailure* failure) {
  FileReplacement replacement;
  FileError::Cause cause = FileError::kGeneric;
  if (!replacement.Begin(to, &cause)) {
    if (failure) *failure = CopyFailure{std::string(to), cause};
    return false;
  }
  CopyFailure inner;
  if (!CopyFileBytes(from, replacement.TempPath(), &inner)) {
    // A failure of the temporary file is the destination's.
    if (inner.path != from) inner.path.assign(to);
    if (failure) *failure = inner;
    return false;
  }
  if (!replacement.Commit(&cause)) {
    if (failure) *failure = CopyFailure{std::string(to), cause};
    return false;
  }
  return true;
}

std::string ReportCopyFailure(const CopyFailure& failure) {
  return ReportError(FileError(failure.cause, failure.path, FileErrorText(failure.cause, failure.path)));
}

}  // namespace plat
