/*
 * Deletes, copies, searches and links folders, and makes folders that belong to the current user.
 * Paths arrive in the program's CP932 text and are turned into native UTF-8 before the system
 * calls; paths handed back are CP932 again. The temp, cache and data folder functions fill in a
 * place record and pass it to one shared routine, which makes the folder and then checks it
 * through an open descriptor. The wildcard search lists a single folder and gives each name to the
 * matcher. Failures come back as false or as an empty result.
 */
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Native (UTF-8) forms, depth first; false at the first entry that stays.
bool EmptyNative(const std::string& folder) {
  // A folder that cannot be opened is reported as staying. The handle opened here remains open
  // during the recursion, so each level of nesting holds one descriptor.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool ok = true;
  while (dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    // lstat looks at the entry itself. A link to a folder is therefore unlinked as a link, and
    // nothing behind it is touched.
    if (::lstat(path.c_str(), &st) != 0) {
      ok = false;
      break;
    }
    if (S_ISDIR(st.st_mode)) {
      // The recursive call also removes the subfolder itself, so nothing is left to unlink for it
      // here.
      ok = EmptyNative(path);
    } else if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
      // The mode has to be tested by hand: unlink asks for write permission on the folder, not on
      // the file, and would delete a read-only file.
      ok = false;  // read-only: kept, as its owner asked
    } else {
      ok = ::unlink(path.c_str()) == 0;
    }
    if (!ok) break;
  }
  ::closedir(dir);
  // rmdir comes last because it works only on an empty folder. After a failure, the entries
  // already deleted stay deleted.
  return ok && ::rmdir(folder.c_str()) == 0;
}

// Gives the bytes taken by the character at i, which must be inside s. A lead byte that ends the
// text counts as one, so stepping by this length never passes the end.
size_t CharLen(std::string_view s, size_t i) {
  return (IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Only single bytes ignore case. The second byte of a two-byte character can equal an ASCII
// letter, and folding it would make two different characters match.
bool SameChar(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() == 1) return ToUpperAscii(a) == ToUpperAscii(b);
  return a == b;
}

bool Match(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with one back-tracking point, character by character.
  size_t n = 0, p = 0, star_p = std::string_view::npos, star_n = 0;
  // A star is first tried as matching nothing: star_p keeps its place in the pattern and star_n
  // the place in the name where its text would end.
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = p++;
      star_n = n;
      continue;
    }
    const size_t nl = CharLen(name, n);
    if (p < pattern.size()) {
      const size_t pl = CharLen(pattern, p);
      // '?' takes one whole character, so it also covers both bytes of a two-byte one.
      if ((pl == 1 && pattern[p] == '?') || SameChar(name.substr(n, nl), pattern.substr(p, pl))) {
        n += nl;
        p += pl;
        continue;
      }
    }
    // On a mismatch the latest star takes one more character and the rest of the pattern is tried
    // again. With "abcb" and "*b", the star first grows over "a", "b" matches too early, then the
    // star grows to "abc" and the last "b" ends both texts. Without a star there is nothing to
    // retry.
    if (star_p == std::string_view::npos) return false;
    p = star_p + 1;
    star_n += CharLen(name, star_n);
    n = star_n;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here; only stars may remain in the pattern, as they can match nothing.
  return p == pattern.size();
}

}  // namespace

bool EmptyFolder(std::string_view path) {
  std::string native;
  // Trailing slashes are cut next, because lstat on "link/" would follow the link while "link"
  // shows the link itself, which is then refused. A lone "/" keeps its slash.
  if (path.empty() || !ToNativePath(path, native)) return false;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return EmptyNative(native);
}

// Merges into an existing target: files of the same name are overwritten and other files there
// stay. A failed entry does not stop the copy, so false can mean a partly filled target.
bool CopyFolder(std::string_view from, std::string_view to) {
  std::string a, b;
  if (!ToNativePath(from, a) || !ToNativePath(to, b)) return false;
  std::error_code ec;
  // symlink_status does not follow a link, so a source that is itself a link to a folder is
  // refused.
  if (!fs::is_directory(fs::symlink_status(a, ec))) return false;
  fs::create_directories(b, ec);
  // The result is judged by what stands there now, since create_directories also returns false
  // when the folder already existed.
  if (!fs::is_directory(b, ec)) return false;
  bool ok = true;
  for (fs::recursive_directory_iterator it(a, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = fs::path(b) / fs::relative(it->path(), a, ec);
    if (ec) {
      ok = false;
      ec.clear();
      continue;
    }
    // Each entry has its own error code. Using ec here would end the loop at the first entry that
    // fails, as the loop runs only while ec is clear.
    std::error_code step;
    const fs::file_status status = it->symlink_status(step);
    if (fs::is_directory(status)) {
      fs::create_directories(target, step);
    } else if (fs::is_symlink(status)) {
      fs::remove(target, step);
      fs::copy_symlink(it->path(), target, step);
    } else {
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, step);
    }
    if (step) ok = false;
  }
  return ok && !ec;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Makes names without a dot match too, such as "README". Only this exact pattern is widened:
  // "a*.*" still needs a dot.
  if (pattern == "*.*") pattern = "*";
  return Match(name, pattern);
}

std::vector<FoundFile> FindFiles(std::string_view pattern_path) {
  std::string folder, pattern;
  SplitPath(pattern_path, folder, pattern);
  const bool had_folder = FindLastSeparator(pattern_path) != std::string_view::npos;
  if (had_folder && folder.empty()) folder = "/";  // "/*.txt"
  std::vector<FoundFile> found;
  // The names come sorted, so the results are too. A folder that cannot be listed gives an empty
  // result.
  for (const std::string& name : ListDirectory(had_folder ? folder : std::string("."))) {
    if (!MatchesPattern(name, pattern)) continue;
    FoundFile f;
    f.name = name;
    f.path = had_folder ? JoinPath(folder, name) : name;
    f.is_folder = DirectoryExists(f.path);
    // Folders count as 0. A file whose size cannot be read, such as a link to a missing target,
    // gets -1.
    f.size = f.is_folder ? 0 : FileSize(f.path);
    found.push_back(std::move(f));
  }
  return found;
}

std::string FileTimeText(std::string_view path) {
  std::string native;
  if (!ToNativePath(path, native)) return {};
  // Opening the file first means that a file this user may not read gives empty text, even where
  // its time could be looked up.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st;
  const bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  ::close(fd);
  if (!ok) return {};
  const std::time_t t = st.st_mtim.tv_sec;
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as "2024/01". Nanoseconds are
  // cut to milliseconds, not rounded: 7999999 gives "007".
  return Format("%04d/%02d/%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(st.st_mtim.tv_nsec / 1000000));
}

namespace {

// Where a folder of this user's own lies: the native folder it goes in, what follows its name
// there, and what a place shared with others asks for.
struct OwnFolderPlace {
  std::string base;
  // "-<uid>" in the shared temp folder, where the name alone could be taken by anyone.
  std::string suffix;
  // The base is made when missing (a cache place may not exist yet).
  bool makeBase = false;
  // An existing folder that others could enter is closed to them.
  bool makePrivate = false;
};

// The folder `name` (a plain name) of `place`, made with mode 0700 when missing; an existing
// one must be a real folder of this user, not a link, before anything goes in.
bool OwnFolder(std::string_view name, const OwnFolderPlace& place, std::string& path, std::string* error) {
  std::string native_name;
  // A separator, "." or ".." would lead out of the base folder or to the base itself, so only a
  // single plain name passes.
  if (name.empty() || FindLastSeparator(name) != std::string_view::npos || name == "." || name == ".." ||
      !Cp932ToUtf8(name, native_name)) {
    SetError(error, "invalid folder name");
    return false;
  }
  // Errors are not looked at here; if the base is still missing, the mkdir below fails and reports
  // it.
  if (place.makeBase) {
    std::error_code ec;
    fs::create_directories(place.base, ec);
  }
  const std::string native = place.base + "/" + native_name + place.suffix;
  // EEXIST is no failure yet: whether the existing entry will do is decided by the checks on the
  // opened descriptor.
  if (::mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) {
    SetError(error, native + ": " + std::strerror(errno));
    return false;
  }
  // O_NOFOLLOW refuses a link in the last part of the path. From here on the checks use the
  // descriptor, so they concern the very folder that was opened, even if the name is changed
  // meanwhile.
  const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, native + ": not a folder of this user (" + std::strerror(errno) + ")");
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
  // 077 covers all rights of the group and of others. A folder with mode 0750 leaves 050, so it is
  // set to 0700.
  if (ok && place.makePrivate && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  if (!ok) {
    SetError(error, native + (place.makePrivate ? ": belongs to another user or cannot be made private"
                                                : ": not a folder of this user"));
    return false;
  }
  if (!FromNativePath(native, path)) {
    SetError(error, native + ": the path cannot be converted");
    return false;
  }
  return true;
}

}  // namespace

bool PrivateTempFolder(std::string_view name, std::string& path, std::string* error) {
  OwnFolderPlace place;
  ToNativePath(TempDirectory(), place.base);
  // For user id 1000 the name "work" becomes "work-1000", which keeps users of the same temp
  // folder apart.
  place.suffix = "-" + std::to_string(::getuid());
  place.makePrivate = true;
  return OwnFolder(name, place, path, error);
}

namespace {

// The user's place that the XDG variable names, else $HOME + `homeFallback` (either only when
// absolute); false when neither names one.
bool UserPlace(const char* xdgVariable, const char* homeFallback, OwnFolderPlace& place) {
  const char* xdg = std::getenv(xdgVariable);
  const char* home = std::getenv("HOME");
  // An empty or relative XDG value counts as not set, and HOME is tried next.
  if (xdg && xdg[0] == '/')
    place.base = xdg;
  else if (home && home[0] == '/')
    place.base = std::string(home) + homeFallback;
  else
    return false;
  place.makeBase = true;
  return true;
}

}  // namespace

bool UserCacheFolder(std::string_view name, std::string& path, std::string* error) {
  OwnFolderPlace place;
  // Without a usable place in the environment, the cache goes to the private temp folder, with its
  // user id suffix and closed mode.
  if (!UserPlace("XDG_CACHE_HOME", "/.cache", place)) return PrivateTempFolder(name, path, error);
  return OwnFolder(name, place, path, error);
}

bool UserDataFolder(std::string_view name, std::string& path, std::string* error) {
  OwnFolderPlace place;
  // No temp folder stands in here, unlike for the cache: the call fails and path is left as it
  // was.
  if (!UserPlace("XDG_DATA_HOME", "/.local/share", place)) {
    SetError(error, "neither XDG_DATA_HOME nor HOME names a folder");
    return false;
  }
  return OwnFolder(name, place, path, error);
}

bool LinkFolderFiles(std::string_view source, std::string_view folder, const std::vector<std::string>& except,
                     std::string* error) {
  std::string from, to;
  if (!ToNativePath(source, from) || !ToNativePath(folder, to)) {
    SetError(error, "the path cannot be converted");
    return false;
  }
  // Links name their target by its whole path: the folder may be reached from anywhere.
  std::error_code ec;
  const fs::path absolute = fs::absolute(from, ec);
  // The normal form makes later text comparisons work: "/a/b/../c/" becomes "/a/c/", and the
  // closing slash is cut next. If no absolute path can be made, the given one is used.
  if (!ec) from = absolute.lexically_normal().string();
  while (from.size() > 1 && from.back() == '/') from.pop_back();
  std::vector<std::string> native_except;
  for (const std::string& name : except) {
    std::string n;
    // The names are compared with directory entries, which are native, so they are converted once
    // here. One that cannot be converted is left out.
    if (Cp932ToUtf8(name, n)) native_except.push_back(n);
  }
  auto excepted = [&](const std::string& name) {
    return std::find(native_except.begin(), native_except.end(), name) != native_except.end();
  };
  bool ok = true;
  // Links of an earlier start whose file has gone.
  if (DIR* dir = ::opendir(to.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string path = to + "/" + entry->d_name;
      char target[4096];
      const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
      // readlink fails on anything that is not a link, so ordinary files and folders are passed
      // over here.
      if (n <= 0) continue;
      target[n] = '\0';
      const std::string t(target);
      struct stat st;
      // Both conditions are needed: the link must point into the source, and stat, which follows
      // it, must fail. The slash in the prefix keeps "/a/bc/x" from counting as inside "/a/b".
      if (t.compare(0, from.size() + 1, from + "/") == 0 && ::stat(path.c_str(), &st) != 0) ::unlink(path.c_str());
    }
    ::closedir(dir);
  }
  DIR* dir = ::opendir(from.c_str());
  if (!dir) {
    SetError(error, from + ": " + std::strerror(errno));
    return false;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const std::string file = from + "/" + name, link = to + "/" + name;
    struct stat st;
    // stat follows links, so a link in the source that leads to a regular file is taken as well.
    // Subfolders are skipped.
    if (name == "." || name == ".." || excepted(name) || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    char target[4096];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    // A link that already names this file is left alone, so repeated calls do not remake it.
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == file) continue;
    struct stat here;
    // unlink cannot remove a folder, so it is reported and the loop goes on with the other files.
    // With several failures, error holds the last one.
    if (::lstat(link.c_str(), &here) == 0 && S_ISDIR(here.st_mode)) {
      SetError(error, link + ": a folder stands there");
      ok = false;
      continue;
    }
    ::unlink(link.c_str());
    // symlink fails on a name already in use, which is why the old entry is removed just before.
    if (::symlink(file.c_str(), link.c_str()) == 0) continue;
    // A file system without links: the file itself.
    fs::copy_file(file, link, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      SetError(error, link + ": " + ec.message());
      ok = false;
    }
  }
  ::closedir(dir);
  return ok;
}

bool CreateTempFolders(std::string_view root, TempFolders& folders, std::string* error) {
  // All three paths are filled in before anything is created, so they are set even when the call
  // fails.
  folders.temp = JoinPath(root, "TQ08");
  folders.undo = JoinPath(folders.temp, "UndoRedo");
  folders.scratch = JoinPath(folders.temp, "Data");
  // The parent stands first in the list, and the first folder that cannot be made ends the loop.
  for (const std::string* f : {&folders.temp, &folders.undo, &folders.scratch}) {
    if (!CreateDirectories(*f)) {
      SetError(error, Utf8(*f) + ": cannot be created");
      return false;
    }
  }
  return true;
}

}  // namespace plat
