#include "DataFolderRules.h"

#include <vector>

#include "platform/blanks.h"
#include "platform/encoding.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace {

// Byte offsets at which the characters of a CP932 text begin.
std::vector<size_t> CharStarts(std::string_view s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i) {
    starts.push_back(i);
    if (plat::IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
  }
  return starts;
}

bool IsEdgeCharacter(char c) { return c == '\t' || c == ' ' || c == '.'; }

bool Exists(const std::string& path) { return plat::FileExists(path) || plat::DirectoryExists(path); }

void FolderMessage(const std::string& path, int code) {
  const char* format = code == kFolderPathInvalid
                           ? "指定されたデータフォルダ:\n\n%s\n\n\nデータフォルダ名は無効です"
                           : "指定されたデータフォルダ:\n\n%s\nデータフォルダを作成することができません";
  plat::MessageBox(nullptr, plat::Format(format, path.c_str()), "", plat::kMbOk | plat::kMbIconWarning);
}

}  // namespace

bool IsValidFolderComponent(std::string_view name) {
  if (name.empty()) return false;
  std::vector<size_t> starts = CharStarts(name);
  // A one-byte first or last character is tested; a two-byte one is never tab, blank or period.
  size_t last = starts.back();
  if (IsEdgeCharacter(name[0]) || (last == name.size() - 1 && IsEdgeCharacter(name[last]))) return false;
  for (size_t at : starts) {
    if (plat::IsCp932LeadByte(static_cast<unsigned char>(name[at])) && at + 1 < name.size()) continue;
    switch (name[at]) {
      case '\\':
      case '/':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        return false;
      default:
        break;
    }
  }
  return true;
}

int CheckOrCreateFolderPath(std::string_view path, bool testOnly) {
  if (path.empty() || path[0] != '/') return kFolderPathInvalid;
  if (path == "/") return testOnly || plat::DirectoryExists("/") ? kFolderPathValid : kFolderPathNotCreatable;
  // '/' is below 0x40 and never a trail byte: separators can be found byte by byte.
  std::string walk = std::string(path) + "/";
  size_t from = 1;
  for (size_t at = walk.find('/', from); at != std::string::npos; at = walk.find('/', from)) {
    if (!IsValidFolderComponent(std::string_view(walk).substr(from, at - from))) return kFolderPathInvalid;
    if (!testOnly) {
      std::string folder = walk.substr(0, at);
      plat::CreateDirectories(folder);
      if (!plat::DirectoryExists(folder)) return kFolderPathNotCreatable;
    }
    from = at + 1;
  }
  return kFolderPathValid;
}

int ConfirmDataFolder(const std::string& path) {
  int code = CheckOrCreateFolderPath(path, true);
  if (code != kFolderPathValid) {
    FolderMessage(path, code);
    return code;
  }
  if (Exists(path)) {
    std::string question = plat::Format(
        "指定されたデータフォルダ:\n\n%s\n\n\n指定されたデータフォルダは存在します。上書きしてもよろしいですか?\n"
        "(既存のデータはすべて破棄されます)",
        path.c_str());
    int answer = plat::MessageBox(nullptr, question, "", plat::kMbYesNo | plat::kMbIconQuestion);
    return answer == plat::kIdYes ? 0 : -1;
  }
  code = CheckOrCreateFolderPath(path, false);
  if (code != kFolderPathValid) FolderMessage(path, code);
  return code;
}

// ---- the chooser's fields ----

void CPathDialogState::SelectionChanged(const std::string& path, const std::string& nameText) {
  // Only folders of the file system can hold data: anything else empties the path.
  folder = !path.empty() && path[0] == '/' ? path : std::string();
  status = folder;
  std::string text = folder;
  if (!folder.empty() && !plat::Trim(nameText, plat::Blanks::AsciiWhite).empty()) {
    if (text.empty() || text.back() != '/') text += '/';
    text += nameText;
  }
  // The path edit changes with it, and tells the chooser as a typed change does.
  PathTextChanged(text, nameText);
}

void CPathDialogState::PathTextChanged(const std::string& text, const std::string& nameText) {
  pathText = text;
  if (nameText.empty()) {
    folder = text;
  } else if (text.size() > nameText.size() && text.compare(text.size() - nameText.size(), nameText.size(), nameText) == 0 &&
             text[text.size() - nameText.size() - 1] == '/') {
    // The byte before the name is a '/', which no trail byte can be: the name starts a character.
    folder = text.substr(0, text.size() - nameText.size());
  }
  okEnabled = !folder.empty();
}

void CPathDialogState::NameTextChanged(const std::string& nameText) {
  if (!nameText.empty()) {
    std::string text = folder;
    if (text.empty() || text.back() != '/') text += '/';
    // The path edit changes with it, and tells the chooser as a typed change does.
    PathTextChanged(text + nameText, nameText);
  }
  okEnabled = !folder.empty();
}

bool CPathDialogState::Confirm(const std::string& text, const std::string& nameText) {
  folder = text;
  dataName = nameText;
  focusPath = false;
  std::string name(plat::Trim(nameText, plat::Blanks::AsciiWhite));
  if (name.empty()) {
    plat::MessageBox(nullptr, "データ名がありません。データ名を入力してください。", "", plat::kMbOk);
    return false;
  }
  // The name becomes the project file's name: it follows the folder-name rules.
  if (!IsValidFolderComponent(name)) {
    plat::MessageBox(nullptr, "データ名にフォルダ名として使えない文字があります。別のデータ名を入力してください。", "",
                     plat::kMbOk | plat::kMbIconWarning);
    return false;
  }
  if (ConfirmDataFolder(folder) != 0) {
    focusPath = true;
    return false;
  }
  confirmed = true;
  return true;
}

std::string CPathDialogState::ChosenDataName() const {
  std::string name(plat::Trim(dataName, plat::Blanks::AsciiWhite));
  if (!name.empty()) return name;
  size_t at = plat::FindLastChar(folder, '/');
  return at == std::string::npos ? folder : folder.substr(at + 1);
}
