/*
 * Keeps settings as text under a section and an entry name, with a recent-file list on top. The
 * free functions go through Profile(), which picks the installed store or, without one, an
 * in-memory store that lasts as long as the process. Numbers are turned to and from text here, so
 * a store handles only strings. RecentFileList works on its own copy of the paths: Add and Remove
 * do not reach the store until Save.
 */
#include "platform/profile.h"

#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "platform/textfile.h"

namespace plat {

namespace {

MemoryProfile& ProcessProfile() {
  static MemoryProfile profile;
  return profile;
}

std::atomic<ProfileStore*>& Installed() {
  static std::atomic<ProfileStore*> store{nullptr};
  return store;
}

std::string EntryName(size_t index) { return Format("File%zu", index + 1); }

}  // namespace

// On a miss, value keeps what it held.
bool MemoryProfile::Read(std::string_view section, std::string_view entry, std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find({std::string(section), std::string(entry)});
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

bool MemoryProfile::Write(std::string_view section, std::string_view entry, std::string_view value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[{std::string(section), std::string(entry)}] = std::string(value);
  return true;
}

bool MemoryProfile::Remove(std::string_view section, std::string_view entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.erase({std::string(section), std::string(entry)}) > 0;
}

// One lock covers the whole batch, so another thread cannot read it half written. For a name given
// twice, the last entry counts.
bool MemoryProfile::WriteEntries(std::string_view section, const std::vector<ProfileEntry>& entries) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const ProfileEntry& e : entries) {
    const std::pair<std::string, std::string> key{std::string(section), e.name};
    if (e.value)
      values_[key] = *e.value;
    else
      values_.erase(key);
  }
  return true;
}

// Returns the store installed before, or nullptr, so that a caller can put it back. Only the
// pointer is kept: the store must outlive its use here.
ProfileStore* SetProfileStore(ProfileStore* store) { return Installed().exchange(store); }

ProfileStore& Profile() {
  ProfileStore* store = Installed().load();
  return store ? *store : ProcessProfile();
}

// Text that is not wholly a number gives the default, and so does a value outside 32 bits:
// "3000000000" fits a 64-bit long but is not clamped.
int GetProfileInt(std::string_view section, std::string_view entry, int default_value) {
  std::string text;
  long value = 0;
  if (!Profile().Read(section, entry, text) || !ParseInt(text, value)) return default_value;
  if (value < INT32_MIN || value > INT32_MAX) return default_value;
  return static_cast<int>(value);
}

// A stored empty string is returned as it is; the default serves only a missing entry.
std::string GetProfileString(std::string_view section, std::string_view entry, std::string_view default_value) {
  std::string text;
  return Profile().Read(section, entry, text) ? text : std::string(default_value);
}

bool WriteProfileInt(std::string_view section, std::string_view entry, int value) {
  return Profile().Write(section, entry, Format("%d", value));
}

bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
  return Profile().Write(section, entry, value);
}

bool WriteProfileEntries(std::string_view section, const std::vector<ProfileEntry>& entries) {
  return Profile().WriteEntries(section, entries);
}

RecentFileList::RecentFileList(size_t capacity, std::string section)
    : capacity_(capacity), section_(std::move(section)) {}

void RecentFileList::Load() {
  paths_.clear();
  for (size_t i = 0; i < capacity_; ++i) {
    std::string path = GetProfileString(section_, EntryName(i));
    // The first gap ends the list: with File1 and File3 stored, only File1 is loaded.
    if (path.empty()) break;
    paths_.push_back(std::move(path));
  }
}

// Unused places are written as removals: with capacity 4 and two paths, File3 and File4 are
// erased, so old paths do not return at the next Load.
bool RecentFileList::Save() const {
  std::vector<ProfileEntry> entries;
  for (size_t i = 0; i < capacity_; ++i)
    entries.push_back({EntryName(i), i < paths_.size() ? std::optional<std::string>(paths_[i]) : std::nullopt});
  return WriteProfileEntries(section_, entries);
}

// Puts the path in front, comparing byte for byte so that it is listed once. With capacity 3, a b
// c becomes c a b after adding c, then d c a after adding d.
void RecentFileList::Add(std::string_view path) {
  if (path.empty() || capacity_ == 0) return;
  for (auto it = paths_.begin(); it != paths_.end(); ++it) {
    if (*it == path) {
      paths_.erase(it);
      break;
    }
  }
  paths_.insert(paths_.begin(), std::string(path));
  if (paths_.size() > capacity_) paths_.resize(capacity_);
}

const std::string& RecentFileList::At(size_t index) const {
  if (index >= paths_.size()) throw std::invalid_argument("recent-file entry out of range");
  return paths_[index];
}

void RecentFileList::Remove(size_t index) {
  if (index >= paths_.size()) throw std::invalid_argument("recent-file entry out of range");
  paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace plat
