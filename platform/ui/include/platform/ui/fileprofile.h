// The desktop's profile store (platform/profile.h): a wxFileConfig file in the user's config
// folder in place of the registry, UTF-8 on disk, CP932 inside. Every write reaches the disk
// at once, as a registry write did, the whole file replaced in one step.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/profile.h"

class wxFileConfig;

namespace plat::ui {

class FileProfile : public plat::ProfileStore {
 public:
  // `native_path`: the file (UTF-8). A missing file reads as empty; folders are made on the
  // first write (mode 0700).
  explicit FileProfile(std::string native_path);
  ~FileProfile() override;

  // The file of a program's settings: "$XDG_CONFIG_HOME/<key>/<app>.ini", with ~/.config
  // when XDG_CONFIG_HOME is unset or not absolute. Native (UTF-8); "" without a home folder.
  static std::string UserPath(std::string_view registry_key, std::string_view app_name);

  const std::string& path() const { return path_; }

  bool Read(std::string_view section, std::string_view entry, std::string& value) override;
  bool Write(std::string_view section, std::string_view entry, std::string_view value) override;
  bool Remove(std::string_view section, std::string_view entry) override;
  bool WriteEntries(std::string_view section, const std::vector<ProfileEntry>& entries) override;

 private:
  // Puts the settings held in memory in place of the file.
  bool Store();

  std::mutex mutex_;
  std::string path_;
  std::unique_ptr<wxFileConfig> config_;
};

}  // namespace plat::ui
