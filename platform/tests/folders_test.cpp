/*
 * Runs the platform folder functions against real files: deleting and copying trees, listing by
 * pattern, file time text, the temp, cache and data folders, and linking one folder's files into
 * another. Each test that touches the disk builds its input in its own ScratchDir and checks what
 * is left there afterwards. Paths are held in the program's own double-byte encoding, so Native
 * converts them wherever a test calls a POSIX function or sets a variable itself. Tests that
 * depend on the environment change it through Environment objects, which put the old values back
 * when their scope ends, so the variables must be set before the call under test.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "testsupport.h"

namespace {

using testsupport::ScratchDir;
using testsupport::WriteBytes;

// A failed conversion is recorded with EXPECT, since gtest's ASSERT macros only work in functions
// returning void; the caller then carries on with whatever native holds.
std::string Native(const std::string& path) {
  std::string native;
  EXPECT_TRUE(plat::ToNativePath(path, native));
  return native;
}

// a/, a/x.txt, a/b/, a/b/解析.dat, a/b/c/ (empty)
std::string MakeTree(const ScratchDir& dir) {
  const std::string root = dir.file("a");
  // Naming the deepest folder makes a and a/b on the way, so the two files below need no step of
  // their own. c stays empty so that deleting and copying also meet a folder without entries.
  EXPECT_TRUE(plat::CreateDirectories(root + "/b/c"));
  WriteBytes(root + "/x.txt", "x");
  WriteBytes(root + "/b/解析.dat", "data");
  return root;
}

// The second MakeTree reuses the same path, so the trailing separator is tried on a full tree and
// not on one already gone.
TEST(EmptyFolder, RemovesTheWholeTree) {
  ScratchDir dir;
  const std::string root = MakeTree(dir);
  EXPECT_TRUE(plat::EmptyFolder(root));
  EXPECT_FALSE(plat::DirectoryExists(root));
  // A trailing separator names the same folder.
  const std::string again = MakeTree(dir);
  EXPECT_TRUE(plat::EmptyFolder(again + "/"));
  EXPECT_FALSE(plat::DirectoryExists(again));
}

TEST(EmptyFolder, NothingToRemove) {
  ScratchDir dir;
  WriteBytes(dir.file("file"), "x");
  EXPECT_FALSE(plat::EmptyFolder(""));
  EXPECT_FALSE(plat::EmptyFolder(dir.file("missing")));
  EXPECT_FALSE(plat::EmptyFolder(dir.file("file")));
  // A false result is not enough here: the plain file must still exist, which rules out a call
  // that removes whatever the path names and then reports failure.
  EXPECT_TRUE(plat::FileExists(dir.file("file")));
}

// POSIX unlink looks at the write permission of the folder, not of the file, so a bare unlink
// would remove keep.txt despite its mode 0444. The refusal therefore has to come from EmptyFolder
// itself. The folders above the file must survive with it; whether its siblings went first is left
// open, as nothing is asserted about them.
TEST(EmptyFolder, StopsAtAReadOnlyFileAndKeepsTheFolder) {
  ScratchDir dir;
  const std::string root = MakeTree(dir);
  WriteBytes(root + "/b/keep.txt", "k");
  ASSERT_EQ(::chmod(Native(root + "/b/keep.txt").c_str(), 0444), 0);
  EXPECT_FALSE(plat::EmptyFolder(root));
  EXPECT_TRUE(plat::FileExists(root + "/b/keep.txt"));
  EXPECT_TRUE(plat::DirectoryExists(root + "/b"));
  EXPECT_TRUE(plat::DirectoryExists(root));
  ::chmod(Native(root + "/b/keep.txt").c_str(), 0644);
}

TEST(EmptyFolder, RemovesLinksWithoutFollowingThem) {
  ScratchDir dir;
  const std::string root = MakeTree(dir);
  const std::string outside = dir.file("outside");
  ASSERT_TRUE(plat::CreateDirectories(outside));
  WriteBytes(outside + "/precious.txt", "p");
  // The link lies inside the tree but leads to a folder beside it. Deletion has to take the link
  // as an entry of its own; a walk that followed it would empty outside and lose precious.txt.
  ASSERT_EQ(::symlink(Native(outside).c_str(), Native(root + "/link").c_str()), 0);
  EXPECT_TRUE(plat::EmptyFolder(root));
  EXPECT_FALSE(plat::DirectoryExists(root));
  EXPECT_TRUE(plat::FileExists(outside + "/precious.txt"));
}

TEST(CopyFolder, CopiesTheTreeAndReplacesFiles) {
  ScratchDir dir;
  const std::string root = MakeTree(dir);
  const std::string to = dir.file("新/H");
  ASSERT_TRUE(plat::CreateDirectories(to));
  // The old content is longer than the new one on purpose: a copy that overwrote without
  // truncating would leave "xld and longer" instead of "x".
  WriteBytes(to + "/x.txt", "old and longer");
  // This file has no counterpart in the source. Its survival shows that the copy merges into the
  // target and does not replace it.
  WriteBytes(to + "/other.txt", "stays");
  EXPECT_TRUE(plat::CopyFolder(root, to));
  EXPECT_EQ(testsupport::ReadBytes(to + "/x.txt"), "x");
  EXPECT_EQ(testsupport::ReadBytes(to + "/b/解析.dat"), "data");
  // c holds no files, so it only arrives if folders are copied for their own sake and not just as
  // parents of files.
  EXPECT_TRUE(plat::DirectoryExists(to + "/b/c"));
  EXPECT_EQ(testsupport::ReadBytes(to + "/other.txt"), "stays");
  EXPECT_FALSE(plat::CopyFolder(dir.file("missing"), dir.file("none")));
}

// A pattern has to cover the whole name, so "*.kx5" rejects "a.kx5x". "*.*" is a special case that
// also takes a name without a dot, while "*." still wants the dot. "abbc" against "a*bc" needs
// backing up: with '*' empty, 'b' matches but 'c' meets the second 'b', so '*' must grow to take
// the first 'b'.
TEST(FindFiles, PatternsMatchWithoutRegardToAsciiCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"A.KX5", "*.kx5", true},
      {"VlkCal00.KX5", "vlkcal??.kx5", true},
      {"W10Rsp01.KX5", "W??Rsp01.kx5", true},
      {"a.kx5x", "*.kx5", false},
      {"a.kx", "*.kx5", false},
      {"noext", "*.*", true},
      {"noext", "*.", false},
      {"abc", "a*b*c", true},
      {"abbc", "a*bc", true},
      {"", "*", true},
      {"解析.mav", "解析.MAV", true},
      {"解析.mav", "??.mav", true},     // '?' takes a whole two-byte character
      {"\x83\x5C.txt", "?.txt", true},  // trail byte 0x5C
      {"ア", "?A", false},              // 'ア' is 0x83 0x41: its trail byte is no 'A'
      {"ア", "\x83\x61", false},        // nor is it folded to 'a'
      {"ｱｲｳ.dat", "ｱ*.DAT", true},      // half-width katakana are single bytes
  };
  for (const Case& c : cases) {
    // The names are converted to UTF-8 for the trace only; the match below gets the original
    // bytes, because the double-byte cases depend on them.
    SCOPED_TRACE(std::string(plat::Utf8(c.name)) + " ~ " + plat::Utf8(c.pattern));
    EXPECT_EQ(plat::MatchesPattern(c.name, c.pattern), c.match);
  }
}

// b.kx5 is written before A.KX5, yet the checks by index expect A, b, d, so the result has to be
// sorted. Byte order and caseless order agree on these names, so the test does not settle which
// one applies.
TEST(FindFiles, ListsMatchingEntriesOfTheFolder) {
  ScratchDir dir;
  WriteBytes(dir.file("b.kx5"), "12");
  WriteBytes(dir.file("A.KX5"), "1");
  WriteBytes(dir.file("c.txt"), "");
  // A folder whose name fits the pattern is listed like a file and told apart by is_folder.
  ASSERT_TRUE(plat::CreateDirectories(dir.file("d.Kx5")));
  const auto found = plat::FindFiles(dir.path() + "/*.kx5");
  // Must be an ASSERT: the lines below index up to found[2].
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, "A.KX5");
  // The path joins the folder part of the pattern with the name as spelled on disk, not as spelled
  // in the pattern.
  EXPECT_EQ(found[0].path, dir.file("A.KX5"));
  EXPECT_EQ(found[0].size, 1);
  EXPECT_EQ(found[1].name, "b.kx5");
  EXPECT_FALSE(found[1].is_folder);
  EXPECT_EQ(found[2].name, "d.Kx5");
  EXPECT_TRUE(found[2].is_folder);
  // A folder that does not exist gives an empty list, the same result as one without matches.
  EXPECT_TRUE(plat::FindFiles(dir.file("missing") + "/*").empty());
}

TEST(FileTimeText, LocalTimeWithMilliseconds) {
  ScratchDir dir;
  const std::string file = dir.file("解析.mav");
  WriteBytes(file, "x");
  const std::time_t when = 1700000000;
  // UTIME_OMIT leaves the access time alone. The modification time gets 123456789 ns, which is 123
  // whole milliseconds, hence the fixed ".123" in the expected text.
  const timespec times[2] = {{0, UTIME_OMIT}, {when, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Native(file).c_str(), times, 0), 0);
  std::tm local{};
  // The expected text is built with the machine's own time zone, so the test holds wherever it
  // runs.
  localtime_r(&when, &local);
  char expected[64];
  std::strftime(expected, sizeof expected, "%Y/%m/%d %H:%M:%S.123", &local);
  EXPECT_EQ(plat::FileTimeText(file), expected);
  EXPECT_EQ(plat::FileTimeText(dir.file("missing")), "");
  // A folder has a modification time too, but the function answers for files only and gives the
  // empty text, as for a missing path.
  EXPECT_EQ(plat::FileTimeText(dir.path()), "");
}

// Sets an environment variable for one test (unset for a null value).
class Environment {
 public:
  // The old value is copied before the variable changes, because setenv and unsetenv may
  // invalidate the pointer getenv returned.
  Environment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // Objects in one scope are destroyed in reverse order, so nested settings of the same variable
  // unwind to the first value.
  ~Environment() { had_ ? ::setenv(name_.c_str(), old_.c_str(), 1) : ::unsetenv(name_.c_str()); }

 private:
  std::string name_;
  // Tells a variable that was unset from one set to an empty text; old_ is empty in both cases.
  bool had_;
  std::string old_;
};

// Points the system temp folder at a scratch folder for one test.
class TempRoot : public Environment {
 public:
  // The converted string is a temporary that outlives the base constructor call, and setenv copies
  // the value, so no pointer into it remains.
  explicit TempRoot(const std::string& path) : Environment("TMPDIR", Native(path).c_str()) {}
};

// lstat reports a link itself and not its target. If the call fails, st stays zeroed and the mode
// reads 0, which fails a comparison with 0700. The mask drops the file type and the special bits.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::lstat(Native(path).c_str(), &st);
  return st.st_mode & 0777;
}

TEST(TempFolders, PrivateFolderUnderTheSystemTempFolder) {
  ScratchDir dir;
  TempRoot tmp(dir.path());
  // The user id becomes part of the name, for example velkora-1000 for user 1000, so users sharing
  // one temp folder do not collide.
  const std::string expected = dir.file("velkora-" + std::to_string(::getuid()));
  std::string path, error;
  ASSERT_TRUE(plat::PrivateTempFolder("velkora", path, &error)) << error;
  EXPECT_EQ(path, expected);
  EXPECT_EQ(ModeOf(path), 0700u);

  // An existing one that others could enter is closed to them.
  ASSERT_EQ(::chmod(Native(path).c_str(), 0755), 0);
  ASSERT_TRUE(plat::PrivateTempFolder("velkora", path, &error)) << error;
  EXPECT_EQ(ModeOf(path), 0700u);

  plat::TempFolders folders;
  ASSERT_TRUE(plat::CreateTempFolders(path, folders, &error)) << error;
  EXPECT_EQ(folders.temp, path + "/TQ08");
  EXPECT_EQ(folders.undo, path + "/TQ08/UndoRedo");
  EXPECT_EQ(folders.scratch, path + "/TQ08/Data");
  EXPECT_TRUE(plat::DirectoryExists(folders.undo));
  EXPECT_TRUE(plat::DirectoryExists(folders.scratch));
  // A second call on existing folders must succeed and leave their contents alone, so this file
  // has to survive it.
  WriteBytes(folders.undo + "/u1", "keep");
  ASSERT_TRUE(plat::CreateTempFolders(path, folders, &error));
  EXPECT_EQ(testsupport::ReadBytes(folders.undo + "/u1"), "keep");
}

// The link is refused although it leads to a real folder this user just made: what counts is the
// entry itself. A plain file in the place is refused as well, and so are names that are not a
// single ordinary path component.
TEST(TempFolders, RefusesWhatIsNotAFolderOfOurs) {
  ScratchDir dir;
  TempRoot tmp(dir.path());
  const std::string uid = std::to_string(::getuid());
  ASSERT_TRUE(plat::CreateDirectories(dir.file("elsewhere")));
  ASSERT_EQ(::symlink(Native(dir.file("elsewhere")).c_str(), Native(dir.file("linked-" + uid)).c_str()), 0);
  WriteBytes(dir.file("plain-" + uid), "x");
  std::string path, error;
  EXPECT_FALSE(plat::PrivateTempFolder("linked", path, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(plat::PrivateTempFolder("plain", path, &error));
  EXPECT_FALSE(plat::PrivateTempFolder("a/b", path, &error));
  EXPECT_FALSE(plat::PrivateTempFolder("..", path, &error));
}

// The run-time folder of a user: the cache place of XDG, else the one under the home folder,
// else the private temp folder; made private when new, refused when it is not this user's folder.
TEST(UserCacheFolder, TheUsersCachePlaceInTurn) {
  ScratchDir dir;
  // TMPDIR may name the folder before it exists; it is made on the next line, ahead of the first
  // call that could need it.
  TempRoot tmp(dir.file("tmp"));
  plat::CreateDirectories(dir.file("tmp"));
  const std::string uid = std::to_string(::getuid());
  struct Case {
    const char* what;
    std::string xdg, home;  // "" unset
    std::string expected;
  } cases[] = {
      {"XDG_CACHE_HOME", Native(dir.file("cache")), Native(dir.file("home")), dir.file("cache/解析")},
      {"the home folder", "", Native(dir.file("home")), dir.file("home/.cache/解析")},
      {"a relative XDG_CACHE_HOME", "cache", Native(dir.file("home")), dir.file("home/.cache/解析")},
      {"neither", "", "", dir.file("tmp/解析-" + uid)},
  };
  // The rows share one scratch folder, so the third finds the folder the second made under
  // home/.cache. Neither cache nor home is created beforehand, so the call has to make the missing
  // parents as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty table entry becomes a null value, which unsets the variable; passing the empty text
    // on would set it to nothing instead.
    Environment xdg("XDG_CACHE_HOME", c.xdg.empty() ? nullptr : c.xdg.c_str());
    Environment home("HOME", c.home.empty() ? nullptr : c.home.c_str());
    std::string path, error;
    ASSERT_TRUE(plat::UserCacheFolder("解析", path, &error)) << error;
    EXPECT_EQ(path, c.expected);
    EXPECT_EQ(ModeOf(path), 0700u);
    ASSERT_TRUE(plat::UserCacheFolder("解析", path, &error)) << "an existing one is taken again";
  }
  Environment xdg("XDG_CACHE_HOME", Native(dir.file("other")).c_str());
  ASSERT_TRUE(plat::CreateDirectories(dir.file("other")));
  // The target is the cache folder made by the first row above, so the link does not dangle and is
  // refused for being a link.
  ASSERT_EQ(::symlink(Native(dir.file("cache")).c_str(), Native(dir.file("other/linked")).c_str()), 0);
  std::string path, error;
  EXPECT_FALSE(plat::UserCacheFolder("linked", path, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(plat::UserCacheFolder("a/b", path, &error));
}

// The lasting data of a user: the data place of XDG, else the one under the home folder; never
// a temporary stand-in, and refused when it is not this user's folder.
TEST(UserDataFolder, TheUsersDataPlaceInTurn) {
  ScratchDir dir;
  struct Case {
    const char* what;
    std::string xdg, home;  // "" unset
    std::string expected;   // "" none
  } cases[] = {
      {"XDG_DATA_HOME", Native(dir.file("data")), Native(dir.file("home")), dir.file("data/解析")},
      {"the home folder", "", Native(dir.file("home")), dir.file("home/.local/share/解析")},
      {"a relative XDG_DATA_HOME", "data", Native(dir.file("home")), dir.file("home/.local/share/解析")},
      {"neither", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Environment xdg("XDG_DATA_HOME", c.xdg.empty() ? nullptr : c.xdg.c_str());
    Environment home("HOME", c.home.empty() ? nullptr : c.home.c_str());
    std::string path, error;
    // With neither variable set there is no fallback: the call fails with a message, where
    // UserCacheFolder would turn to the temp folder.
    if (c.expected.empty()) {
      EXPECT_FALSE(plat::UserDataFolder("解析", path, &error));
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_TRUE(plat::UserDataFolder("解析", path, &error)) << error;
    EXPECT_EQ(path, c.expected);
    EXPECT_EQ(ModeOf(path), 0700u);
    ASSERT_TRUE(plat::UserDataFolder("解析", path, &error)) << "an existing one is taken again";
  }
  Environment xdg("XDG_DATA_HOME", Native(dir.file("other")).c_str());
  ASSERT_TRUE(plat::CreateDirectories(dir.file("other")));
  // Relies on the data folder the first row created, so the link leads to an existing folder and
  // must still be refused.
  ASSERT_EQ(::symlink(Native(dir.file("data")).c_str(), Native(dir.file("other/linked")).c_str()), 0);
  std::string path, error;
  EXPECT_FALSE(plat::UserDataFolder("linked", path, &error));
  EXPECT_FALSE(error.empty());
}

// The solver programs' data of a read-only install reach a folder of the user's as links: new
// files get theirs, links whose file has gone go, a name that holds something else gets the link,
// and what else lies there stays.
TEST(LinkFolderFiles, EachFileOfTheSourceIsLinkedOnce) {
  ScratchDir dir;
  const std::string source = dir.file("install/Solv"), folder = dir.file("user/Solv");
  // The subfolder tmp is missing from the names expected at the end: only files are linked, not
  // folders.
  ASSERT_TRUE(plat::CreateDirectories(source + "/tmp"));
  ASSERT_TRUE(plat::CreateDirectories(folder));
  WriteBytes(source + "/Version.kx5", "version");
  WriteBytes(source + "/BSHDRB01.KX5", "catalogue");
  WriteBytes(source + "/VELKORA5.KX5", "installed control file");
  WriteBytes(source + "/Gone.KX5", "removed by the next install");
  std::string error;
  // The third argument lists names to leave out, so the user can have a VELKORA5.KX5 of their own
  // beside the links.
  ASSERT_TRUE(plat::LinkFolderFiles(source, folder, {"VELKORA5.KX5"}, &error)) << error;
  plat::RemoveFile(source + "/Gone.KX5");
  WriteBytes(source + "/New.KX5", "added by the next install");
  // The link has to go before the write: writing through it would change the installed
  // Version.kx5, which the test later expects to be untouched.
  plat::RemoveFile(folder + "/Version.kx5");
  WriteBytes(folder + "/Version.kx5", "a stale copy");
  WriteBytes(folder + "/VELKORA5.KX5", "the user's control file");
  WriteBytes(folder + "/W01Rsp01.KX5", "the user's");
  ASSERT_TRUE(plat::LinkFolderFiles(source, folder, {"VELKORA5.KX5"}, &error)) << error;

  const std::vector<std::string> names = plat::ListDirectory(folder);
  // Compared as a set, so the listing order does not matter. Gone.KX5 must be absent, as its link
  // lost its file, and W01Rsp01.KX5 must remain although the source never had it.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"BSHDRB01.KX5", "New.KX5", "VELKORA5.KX5", "Version.kx5", "W01Rsp01.KX5"}));
  for (const char* name : {"BSHDRB01.KX5", "New.KX5", "Version.kx5"}) {
    char target[4096] = {};
    // readlink adds no terminating zero; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(::readlink(Native(folder + "/" + name).c_str(), target, sizeof target - 1), 0) << name;
    EXPECT_EQ(target, Native(source + "/" + name));
  }
  EXPECT_EQ(testsupport::ReadBytes(folder + "/VELKORA5.KX5"), "the user's control file");
  EXPECT_EQ(testsupport::ReadBytes(folder + "/W01Rsp01.KX5"), "the user's");
  // Shows that the stale copy was replaced by a link and that nothing was written back into the
  // source.
  EXPECT_EQ(testsupport::ReadBytes(source + "/Version.kx5"), "version");

  EXPECT_FALSE(plat::LinkFolderFiles(dir.file("missing"), folder, {}, &error));
}

}  // namespace
