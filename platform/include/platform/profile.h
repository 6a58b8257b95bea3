// The program's profile settings in place of the registry: sections of named values read and
// written through GetProfileInt / GetProfileString / WriteProfileInt / WriteProfileString. The
// program installs where they live (the desktop a file in the user's config folder, see
// platform/ui/fileprofile.h); without one they live in memory for the process's lifetime, which
// is what console programs and tests get. Names and values are CP932.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// One entry of a section written together with others: a value, or none to remove the entry.
struct ProfileEntry {
  std::string name;
  std::optional<std::string> value;
};

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // False when the section has no such entry.
  virtual bool Read(std::string_view section, std::string_view entry, std::string& value) = 0;
  // False when the value could not be stored.
  virtual bool Write(std::string_view section, std::string_view entry, std::string_view value) = 0;
  virtual bool Remove(std::string_view section, std::string_view entry) = 0;
  // Writes and removes the entries of a section that belong together, in one step: a kill leaves
  // all of them or none. False when any could not be stored.
  virtual bool WriteEntries(std::string_view section, const std::vector<ProfileEntry>& entries) = 0;
};

// Values kept in memory.
class MemoryProfile : public ProfileStore {
 public:
  bool Read(std::string_view section, std::string_view entry, std::string& value) override;
  bool Write(std::string_view section, std::string_view entry, std::string_view value) override;
  bool Remove(std::string_view section, std::string_view entry) override;
  bool WriteEntries(std::string_view section, const std::vector<ProfileEntry>& entries) override;

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Installs the store the profile functions use (not owned; it must outlive its use). Null
// restores the process's in-memory store. Gives the previous one.
ProfileStore* SetProfileStore(ProfileStore* store);
ProfileStore& Profile();

// A missing entry, or one that is not a whole decimal integer, gives the default.
int GetProfileInt(std::string_view section, std::string_view entry, int default_value);
std::string GetProfileString(std::string_view section, std::string_view entry, std::string_view default_value = {});
bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
// Entries of one section that are read back together (a list, a set of choices), written so
// that they are never found half old, half new.
bool WriteProfileEntries(std::string_view section, const std::vector<ProfileEntry>& entries);

// The recent-file list: most recent first, at most `capacity` paths, kept in the profile as
// "File1", "File2", ... of its section.
class RecentFileList {
 public:
  explicit RecentFileList(size_t capacity = 4, std::string section = "Recent File List");

  // Reads the list from the profile (entries that are missing or empty end it).
  void Load();
  // Writes the list to the profile in one step; entries beyond its length are removed. False on
  // failure.
  bool Save() const;

  // Puts the path first; a path already listed moves up instead of appearing twice.
  void Add(std::string_view path);
  size_t Size() const { return paths_.size(); }
  size_t Capacity() const { return capacity_; }
  // Entry `index` (0 the most recent). An index outside the list throws std::invalid_argument.
  const std::string& At(size_t index) const;
  void Remove(size_t index);

 private:
  size_t capacity_;
  std::string section_;
  std::vector<std::string> paths_;
};

}  // namespace plat
