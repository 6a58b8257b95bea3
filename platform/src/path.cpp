/*
 * File and path operations that take CP932 paths and report failure by return value. Each path is
 * first converted to native UTF-8 with forward slashes; one that cannot be converted counts as
 * failed or not found. Several calls that change or flush files first ask FileCallFault, and a
 * nonzero answer keeps the real call from being made. Names and paths handed back are converted to
 * CP932 again.
 */
#include "platform/path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/encoding.h"
#include "platform/faults.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

bool Native(std::string_view path, fs::path& out) {
  std::string native;
  if (!ToNativePath(path, native)) return false;
  out = fs::path(native);
  return true;
}

}  // namespace

bool ToNativePath(std::string_view path, std::string& native) {
  if (!Cp932ToUtf8(path, native)) return false;
  // Folder separators written the platform's old way are ours too. Only single-byte '\'
  // characters count; a 0x5C trail byte was part of a two-byte character and is gone by now.
  std::replace(native.begin(), native.end(), '\\', '/');
  return true;
}

bool FromNativePath(std::string_view native, std::string& path) { return Utf8ToCp932(native, path); }

std::string JoinPath(std::string_view folder, std::string_view name) {
  // Without a folder the name is returned unchanged, including any slash at its start.
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  size_t sep = FindLastSeparator(out);
  // Exactly one separator ends up between the parts: "a" and "b", "a/" and "b", or "a/" and "/b"
  // all give "a/b".
  if (sep == std::string::npos || sep + 1 != out.size()) out.push_back('/');
  size_t skip = 0;
  while (skip < name.size() && name[skip] == '/') ++skip;
  out.append(name.substr(skip));
  return out;
}

bool FileExists(std::string_view path) {
  fs::path p;
  std::error_code ec;
  // With an error code passed in, a failed lookup reads as false instead of throwing.
  return Native(path, p) && fs::is_regular_file(p, ec);
}

bool CanRunFile(std::string_view path) {
  fs::path p;
  std::error_code ec;
  // The file test is needed because folders usually carry the execute right too.
  return Native(path, p) && fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

bool CanWriteFile(std::string_view path) {
  fs::path p;
  if (!Native(path, p)) return false;
  std::error_code ec;
  const fs::file_status status = fs::status(p, ec);
  // An existing path must be a regular file with write access. For a missing one the question
  // becomes whether its folder would accept a new file.
  if (fs::exists(status)) return fs::is_regular_file(status) && ::access(p.c_str(), W_OK) == 0;
  // A bare name has no parent path, so the current folder is tested.
  const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

bool PathExists(std::string_view path) {
  fs::path p;
  std::error_code ec;
  return Native(path, p) && fs::exists(p, ec);
}

bool DirectoryExists(std::string_view path) {
  fs::path p;
  std::error_code ec;
  return Native(path, p) && fs::is_directory(p, ec);
}

bool CreateDirectories(std::string_view path) {
  fs::path p;
  if (!Native(path, p)) return false;
  std::error_code ec;
  // The fault check is asked only when the folder is missing, so an existing folder succeeds
  // without it.
  if (!fs::is_directory(p, ec) && FileCallFault(FileCall::kMakeFolder, p.native()) != 0) return false;
  fs::create_directories(p, ec);
  // Tests the outcome, because create_directories also returns false when there was nothing to
  // make.
  return fs::is_directory(p, ec);
}

bool RemoveFile(std::string_view path) {
  fs::path p;
  std::error_code ec;
  // The file test follows links but the removal does not: for a link to a file, only the link
  // goes. Folders are refused.
  return Native(path, p) && fs::is_regular_file(p, ec) && FileCallFault(FileCall::kRemove, p.native()) == 0 &&
         fs::remove(p, ec);
}

bool RemoveTree(std::string_view path) {
  fs::path p;
  if (!Native(path, p)) return false;
  std::error_code ec;
  if (FileCallFault(FileCall::kRemove, p.native()) != 0) return false;
  fs::remove_all(p, ec);
  // A path that does not exist is no error for remove_all, so the result is true.
  return !ec;
}

bool CopyFile(std::string_view from, std::string_view to, bool overwrite) {
  fs::path a, b;
  if (!Native(from, a) || !Native(to, b)) return false;
  std::error_code ec;
  if (FileCallFault(FileCall::kCreate, b.native()) != 0) return false;
  auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  // Without overwrite, an existing target makes the copy fail and stays as it is.
  return fs::copy_file(a, b, options, ec) && !ec;
}

bool RenameFile(std::string_view from, std::string_view to) {
  fs::path a, b;
  if (!Native(from, a) || !Native(to, b)) return false;
  if (FileCallFault(FileCall::kRename, b.native()) != 0) return false;
  std::error_code ec;
  // An existing file under the new name is replaced in one step; RenameFileKeepingTarget is the
  // variant that refuses.
  fs::rename(a, b, ec);
  return !ec;
}

bool RenameFileKeepingTarget(std::string_view from, std::string_view to) {
  fs::path a, b;
  if (!Native(from, a) || !Native(to, b)) return false;
  if (FileCallFault(FileCall::kRename, b.native()) != 0) return false;
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two codes mean that the file system or the kernel does not support the flag. Any other
  // error, such as a name already in use, is final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot refuse in the rename itself: a link under the new name can.
  if (::link(a.c_str(), b.c_str()) != 0) return false;
  ::unlink(a.c_str());
  // The link call fails if the new name exists, which gives the same refusal. Between link and
  // unlink the file has both names.
  return true;
}

namespace {
bool FlushOpened(std::string_view path, int flags, int (*flush)(int)) {
  std::string native;
  if (!ToNativePath(path, native)) return false;
  // kSkipFileCall reports success without flushing; any other nonzero value reports failure.
  if (const int fault = FileCallFault(FileCall::kFlush, native); fault != 0) return fault == kSkipFileCall;
  const int fd = ::open(native.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = flush(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

bool FlushFolder(std::string_view path) {
  // Flushing a folder puts its entries on disk, so a file just created or renamed there keeps its
  // name after a power loss.
  return FlushOpened(path, O_RDONLY | O_DIRECTORY, ::fsync);
}

bool FlushFileSystem(std::string_view path) {
  // Any readable path on the file system will do, as syncfs writes out the whole file system that
  // holds it.
  return FlushOpened(path, O_RDONLY, ::syncfs);
}

int64_t FileSize(std::string_view path) {
  fs::path p;
  if (!Native(path, p)) return -1;
  std::error_code ec;
  auto size = fs::file_size(p, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

bool TruncateFile(std::string_view path, int64_t length) {
  std::string native;
  // A negative length is refused before the call. A length beyond the end makes the file longer,
  // filled with zeros.
  if (!ToNativePath(path, native) || length < 0) return false;
  return ::truncate(native.c_str(), static_cast<off_t>(length)) == 0;
}

int64_t FileModifiedTime(std::string_view path) {
  std::string native;
  struct stat st;
  if (!ToNativePath(path, native) || ::stat(native.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtime);
}

bool SetFileModifiedTime(std::string_view path, int64_t seconds) {
  std::string native;
  if (!ToNativePath(path, native)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time alone; the seconds beside it are then ignored.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, native.c_str(), times, 0) == 0;
}

std::vector<std::string> ListDirectory(std::string_view path) {
  std::vector<std::string> names;
  fs::path p;
  if (!Native(path, p)) return names;
  std::error_code ec;
  for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name;
    // A name with no CP932 form is left out, since the caller could not open it by such a path.
    if (FromNativePath(it->path().filename().string(), name)) names.push_back(std::move(name));
  }
  // Directories are read in no fixed order; sorting by bytes makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string CurrentDirectory() {
  std::error_code ec;
  std::string path;
  FromNativePath(fs::current_path(ec).string(), path);
  return path;
}

bool SetCurrentDirectory(std::string_view path) {
  std::string native;
  // The current folder belongs to the whole process, so this changes relative paths for all
  // threads.
  return ToNativePath(path, native) && ::chdir(native.c_str()) == 0;
}

std::string TempDirectory() {
  std::error_code ec;
  std::string native = fs::temp_directory_path(ec).string();
  // "/tmp" stands in when the system names no usable temp folder, and again below when the path
  // has no CP932 form.
  if (ec || native.empty()) native = "/tmp";
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::string path;
  return FromNativePath(native, path) ? path : std::string("/tmp");
}

}  // namespace plat
