// The data-folder chooser's rules without a window: which folder paths and names are valid,
// confirming (and creating) a data folder, and how the chooser's folder field, path edit and
// data-name edit follow each other.
//
// Paths are absolute POSIX paths in CP932 with '/' between folders. Folder names keep the rules
// of the platform the data sets travel between, so that a data set saved here opens there too:
// not empty, not beginning or ending with a tab, blank or period, and none of \ / : * ? " < > |.
#pragma once

#include <string>
#include <string_view>

// Results of CheckOrCreateFolderPath.
constexpr int kFolderPathValid = 0;
constexpr int kFolderPathInvalid = 1;
constexpr int kFolderPathNotCreatable = 2;

bool IsValidFolderComponent(std::string_view name);

// Checks `path` and, unless `testOnly`, creates every missing folder of it: 0 valid (and then
// existing), 1 invalid, 2 a folder could not be created. Folders made before a failure stay.
int CheckOrCreateFolderPath(std::string_view path, bool testOnly);

// Confirms the data folder at OK: 0 to use it (created when it was missing, or an existing one
// the engineer agreed to overwrite), -1 when the engineer declined, else the error code of
// CheckOrCreateFolderPath after its message.
int ConfirmDataFolder(const std::string& path);

// The chooser's state: its folder field and what its path edit and OK button show.
class CPathDialogState {
 public:
  // The folder browser selected `path` ("" for an item that is no folder of the file system).
  void SelectionChanged(const std::string& path, const std::string& nameText);
  void PathTextChanged(const std::string& pathText, const std::string& nameText);
  void NameTextChanged(const std::string& nameText);
  // OK: true when the data folder passed the checks (and now exists); otherwise the chooser
  // stays open with the path edit focused (`focusPath`).
  bool Confirm(const std::string& pathText, const std::string& nameText);

  // The data name without leading and trailing blanks; when that is empty, the last folder of
  // the folder field.
  std::string ChosenDataName() const;

  std::string folder;    // the folder, or after OK the data folder
  std::string dataName;  // the name edit's text at OK
  std::string pathText;  // what the path edit shows
  std::string status;    // what the status line shows
  bool okEnabled = false;
  bool confirmed = false;
  bool focusPath = false;
};
