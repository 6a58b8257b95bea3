// File-system helpers over CP932 paths with '/' separators. The conversion to the native
// (UTF-8) name happens here and in the file objects only; a path that cannot be converted
// is a failure, never guessed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

bool ToNativePath(std::string_view path, std::string& native);
bool FromNativePath(std::string_view native, std::string& path);

// Joins with exactly one '/' between the parts ("" folder gives the name alone).
std::string JoinPath(std::string_view folder, std::string_view name);

bool FileExists(std::string_view path);  // a regular file
bool DirectoryExists(std::string_view path);
// True when anything stands at `path`: a file, a folder, a device or pipe, a link that leads to one.
bool PathExists(std::string_view path);
// True when `path` is a regular file that we may run.
bool CanRunFile(std::string_view path);
// True when a file may be written at `path`: an existing regular file open to writing, or a
// new file in an existing folder open to writing.
bool CanWriteFile(std::string_view path);
bool CreateDirectories(std::string_view path);  // true when it exists afterwards
bool RemoveFile(std::string_view path);         // true when it existed and was removed
bool RemoveTree(std::string_view path);
bool CopyFile(std::string_view from, std::string_view to, bool overwrite);
bool RenameFile(std::string_view from, std::string_view to);
// As RenameFile, but never in place of a file that stands at `to`: false then, both left as they are.
bool RenameFileKeepingTarget(std::string_view from, std::string_view to);
// Puts the folder's entries on the disk (the names files took or lost in it); false when it cannot.
bool FlushFolder(std::string_view path);
// Puts everything written to the file system that holds `path` on the disk, in one call.
bool FlushFileSystem(std::string_view path);
// Size in bytes, -1 when the file cannot be read.
int64_t FileSize(std::string_view path);
// Cuts (or extends with zeros) the file to `length` bytes; false when it cannot.
bool TruncateFile(std::string_view path, int64_t length);
// Last modification time in seconds since the epoch, -1 on failure.
int64_t FileModifiedTime(std::string_view path);
// Sets the last modification time (seconds since the epoch); false on failure.
bool SetFileModifiedTime(std::string_view path, int64_t seconds);
// Names (not paths) of the entries of a folder, sorted; names that cannot be converted are skipped.
std::vector<std::string> ListDirectory(std::string_view path);

std::string CurrentDirectory();
bool SetCurrentDirectory(std::string_view path);
// The system temp folder, without a trailing '/'.
std::string TempDirectory();

}  // namespace plat
