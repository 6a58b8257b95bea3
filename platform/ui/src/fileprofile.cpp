#include "platform/ui/fileprofile.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdlib>

#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/wxtext.h"

namespace plat::ui {

namespace {

// A '/' inside a name would open a sub-group; names keep it, escaped.
wxString Escaped(std::string_view name) {
  wxString out;
  for (wxUniChar c : ToWx(name)) {
    if (c == '%')
      out += "%25";
    else if (c == '/')
      out += "%2F";
    else
      out += c;
  }
  return out;
}

wxString KeyOf(std::string_view section, std::string_view entry) {
  return "/" + Escaped(section) + "/" + Escaped(entry);
}

}  // namespace

FileProfile::FileProfile(std::string native_path) : path_(std::move(native_path)) {
  // A program killed in a write leaves the file it wrote aside beside the settings: gone now.
  std::string folder;
  const size_t slash = path_.rfind('/');
  if (slash != std::string::npos && plat::FromNativePath(path_.substr(0, slash), folder) && !folder.empty()) {
    plat::RemoveStaleReplacements(folder);
  }
  wxLogNull quiet;  // a damaged file reads as what could be read; no dialog at start-up
  config_ = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(path_), wxEmptyString,
                                           wxCONFIG_USE_LOCAL_FILE, wxConvUTF8);
}

FileProfile::~FileProfile() = default;

std::string FileProfile::UserPath(std::string_view registry_key, std::string_view app_name) {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  std::string key, app;
  if (!Cp932ToUtf8(registry_key, key) || !Cp932ToUtf8(app_name, app)) return {};
  return base + "/" + key + "/" + app + ".ini";
}

bool FileProfile::Read(std::string_view section, std::string_view entry, std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  wxString text;
  if (!config_->Read(KeyOf(section, entry), &text)) return false;
  value = FromWx(text);
  return true;
}

bool FileProfile::Write(std::string_view section, std::string_view entry, std::string_view value) {
  std::lock_guard<std::mutex> lock(mutex_);
  wxLogNull quiet;
  return config_->Write(KeyOf(section, entry), ToWx(value)) && Store();
}

bool FileProfile::Remove(std::string_view section, std::string_view entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  wxLogNull quiet;
  if (!config_->DeleteEntry(KeyOf(section, entry), false)) return false;
  return Store();
}

bool FileProfile::WriteEntries(std::string_view section, const std::vector<ProfileEntry>& entries) {
  std::lock_guard<std::mutex> lock(mutex_);
  wxLogNull quiet;
  bool ok = true;
  for (const ProfileEntry& e : entries) {
    if (e.value)
      ok = config_->Write(KeyOf(section, e.name), ToWx(*e.value)) && ok;
    else
      config_->DeleteEntry(KeyOf(section, e.name), false);
  }
  return Store() && ok;
}

bool FileProfile::Store() {
  const wxFileName file(wxString::FromUTF8(path_));
  if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL)) return false;
  // The whole file is written aside and takes its name in one rename: a kill never leaves
  // some entries of a write on disk and others not.
  wxMemoryOutputStream out;
  if (!config_->Save(out, wxConvUTF8)) return false;
  std::string bytes(out.GetLength(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  std::string path;
  return plat::FromNativePath(path_, path) && plat::WriteFileBytes(path, bytes);
}

}  // namespace plat::ui
