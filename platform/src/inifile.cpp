/*
 * Reads, changes and writes INI text while keeping everything it does not change, including
 * comments, blank lines and line ends. Loading splits the file into lines, each stored with its
 * own line end, so joining them again gives the same bytes. Lookups and changes scan these lines
 * in order, tracking whether the current section is the wanted one. A change touches only the
 * lines in memory until they are saved.
 */
#include "platform/inifile.h"

#include "platform/blanks.h"
#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace plat {

namespace {

// "[name]" gives true and the name.
bool SectionOf(std::string_view line, std::string_view& name) {
  line = Trim(line, Blanks::SpacesTabs);
  // Text after the closing bracket is ignored: "[ main ] x" gives "main".
  if (line.size() < 2 || line.front() != '[') return false;
  const size_t close = FindChar(line, ']');
  if (close == std::string_view::npos) return false;
  name = Trim(line.substr(1, close - 1), Blanks::SpacesTabs);
  return true;
}

// "key=value" gives true with both parts trimmed; comments and other lines give false.
bool EntryOf(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = Trim(line, Blanks::SpacesTabs);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
  // The first '=' divides the line, so "a=b=c" gives the key "a" and the value "b=c".
  const size_t eq = FindChar(line, '=');
  if (eq == std::string_view::npos) return false;
  key = Trim(line.substr(0, eq), Blanks::SpacesTabs);
  value = Trim(line.substr(eq + 1), Blanks::SpacesTabs);
  return !key.empty();
}

bool SameName(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

}  // namespace

bool IniFile::Load(std::string_view path) {
  lines_.clear();
  // A missing file loads as an empty one and counts as success, so a new file can be built from
  // it. A folder under that name is a failure.
  if (!FileExists(path)) return !DirectoryExists(path);
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos) {
      // The empty end records that the file stops without a line break, so saving does not add
      // one.
      lines_.push_back({bytes.substr(start), ""});
      break;
    }
    const bool cr = lf > start && bytes[lf - 1] == '\r';
    lines_.push_back({bytes.substr(start, lf - start - (cr ? 1 : 0)), cr ? "\r\n" : "\n"});
    start = lf + 1;
  }
  return true;
}

std::string IniFile::Text() const {
  std::string out;
  for (const Line& l : lines_) out += l.text + l.end;
  return out;
}

bool IniFile::Save(std::string_view path) const { return WriteFileBytes(path, Text()); }

// New lines follow the first line end found in the file; a file without one gets CR LF.
const std::string& IniFile::NewLineEnd() const {
  static const std::string crlf = "\r\n";
  for (const Line& l : lines_)
    if (!l.end.empty()) return l.end;
  return crlf;
}

// The first match wins, also when a section name appears more than once. If nothing is found,
// value keeps its old content.
bool IniFile::Get(std::string_view section, std::string_view key, std::string& value) const {
  bool inside = false;
  for (const Line& l : lines_) {
    std::string_view name, k, v;
    if (SectionOf(l.text, name)) {
      inside = SameName(name, section);
    } else if (inside && EntryOf(l.text, k, v) && SameName(k, key)) {
      value.assign(v);
      return true;
    }
  }
  return false;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string entry = std::string(key) + "=" + std::string(value);
  const std::string end = NewLineEnd();
  size_t insert_at = lines_.size();
  bool found_section = false, inside = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name, k, v;
    if (SectionOf(lines_[i].text, name)) {
      // Only the first section of this name is searched. A new entry added there comes before any
      // later section of the same name, so Get finds it first.
      if (inside) break;  // past the end of our section
      inside = SameName(name, section);
      if (inside) {
        found_section = true;
        insert_at = i + 1;
      }
    } else if (inside) {
      if (EntryOf(lines_[i].text, k, v) && SameName(k, key)) {
        // Only the text is replaced; the line keeps its own line end.
        lines_[i].text = entry;
        return;
      }
      // The place moves only past lines with text. With "[a]", "x=1", an empty line and "[b]", the
      // new entry goes to index 2, so the empty line still stands before "[b]".
      if (!Trim(lines_[i].text, Blanks::SpacesTabs).empty()) insert_at = i + 1;
    }
  }
  // A last line without its line end gets one before anything follows it.
  if (insert_at == lines_.size() && !lines_.empty() && lines_.back().end.empty()) lines_.back().end = end;
  if (!found_section) {
    lines_.push_back({"[" + std::string(section) + "]", end});
    lines_.push_back({entry, end});
    return;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), Line{entry, end});
}

bool WriteIniString(std::string_view path, std::string_view section, std::string_view key, std::string_view value) {
  IniFile ini;
  // Stopping here matters: saving after a failed load would replace the existing file with just
  // this one entry.
  if (!ini.Load(path)) return false;
  ini.Set(section, key, value);
  return ini.Save(path);
}

}  // namespace plat
