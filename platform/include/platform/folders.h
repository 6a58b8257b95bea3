// Folder and file services in the sense the suite's callers rely on: emptying and copying
// folders, pattern search, the file-time text, and the per-user temporary folders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Removes the folder with everything in it. Entries are visited in the order the file system
// gives them; the first entry that cannot be removed stops the work, leaving what remains, and
// gives false. A file that its owner may not write counts as read-only and is not removed.
// Links are removed, never followed. An empty path or a folder that does not exist gives false.
bool EmptyFolder(std::string_view path);

// Copies the folder `from` with everything in it to the folder `to` (created when missing),
// replacing files that exist there. Links are copied as links. Goes on past a failure and gives
// false when anything could not be copied.
bool CopyFolder(std::string_view from, std::string_view to);

struct FoundFile {
  std::string name;  // CP932
  std::string path;  // the folder of the pattern joined with the name
  bool is_folder = false;
  int64_t size = 0;
};

// True when `name` matches a pattern with '*' (any run of characters) and '?' (one character),
// ASCII letters compared without regard to case, two-byte characters as whole characters.
// "*.*" matches every name, with or without a dot.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The entries of a folder whose names match the pattern: "folder/*.kx5" (a pattern without a
// folder searches the current one). "." and ".." are never given; entries come sorted by name.
std::vector<FoundFile> FindFiles(std::string_view pattern_path);

// The last-write time of a file in local time, "YYYY/MM/DD hh:mm:ss.mmm"; "" when the file
// cannot be opened for reading.
std::string FileTimeText(std::string_view path);

// A folder that only this user may enter, "<system temp>/<name>-<uid>" with mode 0700. An
// existing one must be a folder of ours, not a link; its mode is tightened. False, with the
// reason in `error`, when it cannot be had safely.
bool PrivateTempFolder(std::string_view name, std::string& path, std::string* error = nullptr);

// The user's own folder for a program's run-time files: "$XDG_CACHE_HOME/<name>", else
// "$HOME/.cache/<name>" (either only when absolute), made with mode 0700 when missing; an
// existing one must be a folder of this user, not a link. Without either place, the private
// temp folder PrivateTempFolder(`name`). False, with the reason in `error`, when it cannot be had.
bool UserCacheFolder(std::string_view name, std::string& path, std::string* error = nullptr);
// The user's own folder for a program's lasting data: "$XDG_DATA_HOME/<name>", else
// "$HOME/.local/share/<name>", made and checked as UserCacheFolder does. False, with the reason
// in `error`, when it cannot be had or neither place is named (no temporary stand-in: the data
// must last).
bool UserDataFolder(std::string_view name, std::string& path, std::string* error = nullptr);

// Makes `folder` hold, for each file of `source` whose name is not in `except`, a link to it
// (a copy where the file system takes no links). A name of `folder` that holds anything else
// but that link (a file, a link elsewhere) gets the link in its place; links of `folder` into
// `source` whose file has gone are removed; everything else there is left alone. False, with
// the file in `error`, when one cannot be made.
bool LinkFolderFiles(std::string_view source, std::string_view folder, const std::vector<std::string>& except,
                     std::string* error = nullptr);

// The program's temporary folders: `temp` = <root>/TQ08, `undo` = TQ08/UndoRedo (snapshots),
// `scratch` = TQ08/Data. Missing ones are created; existing ones keep their files.
struct TempFolders {
  std::string temp;
  std::string undo;
  std::string scratch;
};
bool CreateTempFolders(std::string_view root, TempFolders& folders, std::string* error = nullptr);

}  // namespace plat
