// An INI file edited in place, as outside programs expect to find their settings: changing one
// value keeps every other line (comments, other sections, other keys, their order and line
// ends) as it was. Section and key names compare without regard to ASCII case. Text is CP932.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

class IniFile {
 public:
  // Reads the file. A file that does not exist reads as empty (true); false when it exists
  // but cannot be read.
  bool Load(std::string_view path);
  // Writes the lines back, replacing the file. False on failure.
  bool Save(std::string_view path) const;

  // False when the section or key is absent.
  bool Get(std::string_view section, std::string_view key, std::string& value) const;
  // Replaces the key's value in place; a missing key goes after the last entry of its section;
  // a missing section is appended at the end.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The text as it would be saved.
  std::string Text() const;

 private:
  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n" or "" for a last line without one
  };
  const std::string& NewLineEnd() const;

  std::vector<Line> lines_;
};

// Loads, sets and saves in one step. False when the file cannot be read or written.
bool WriteIniString(std::string_view path, std::string_view section, std::string_view key, std::string_view value);

}  // namespace plat
