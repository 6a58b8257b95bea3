#include "RunResults.h"

#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "resultcases/exportnames.h"
#include "solvercore/filenames.h"

namespace {

// The hidden folder of the analysis folder that holds the results of the run before while a
// run works, and the mark left in it once the run has ended well.
constexpr const char* kHeldFolder = ".previous-results";
constexpr const char* kSupersededMark = "superseded";

bool EndsWith(const std::string& name, const std::string& tail) {
  return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsResultName(const std::string& name, const std::string& dataName) {
  return name == std::string(kEigenTableStem) + ".csv" || name == std::string(kModelTableStem) + ".csv" ||
         resultcases::IsResponseTableName(name, kResponseTableStem) || resultcases::IsAnimationFileName(name, dataName);
}

// The results under `root`, relative to it: files only, links as files.
std::vector<std::string> ListResults(const std::string& root, const std::string& dataName) {
  std::vector<std::string> found;
  for (const std::string& entry : plat::ListDirectory(root)) {
    const std::string path = plat::JoinPath(root, entry);
    if (resultcases::IsHistoryFolderName(entry) && plat::DirectoryExists(path)) {
      for (const std::string& file : plat::ListDirectory(path))
        if (resultcases::IsHistoryTableName(file) && !plat::DirectoryExists(plat::JoinPath(path, file)))
          found.push_back(entry + "/" + file);
    } else if (IsResultName(entry, dataName) && !plat::DirectoryExists(path)) {
      found.push_back(entry);
    }
  }
  return found;
}

// The ASCII digits, '_' and '-' of an element history file's middle ("U_______.KX5" filled in).
bool IsElementHistoryName(const std::string& name) {
  if (name.size() < 6 || name[0] != 'U' || !EndsWith(name, ".KX5")) return false;
  for (size_t i = 1; i + 4 < name.size(); ++i)
    if (!(name[i] >= '0' && name[i] <= '9') && name[i] != '_' && name[i] != '-') return false;
  return true;
}

}  // namespace

bool IsSolverWorkFileName(const std::string& name) {
  using namespace core;
  for (const char* file :
       {MODEL_HEADER_FILE_NAME, MODEL_NAMES_FILE_NAME, MODEL_LABELS_FILE_NAME, MODEL_SHORT_FILE_NAME,
        MODEL_WAVE_TABLE_FILE_NAME, MODEL_REAL_FILE_NAME, MODEL_PAIR_FILE_NAME, DEVICE_HISTORY_SPILL_FILE_NAME})
    if (name == file) return true;
  if (IsElementHistoryName(name)) return true;
  // "W", the case in two digits, then a result or history file's part, perhaps set aside.
  std::string n = EndsWith(name, SET_ASIDE_SUFFIX) ? name.substr(0, name.size() - 1) : name;
  const std::string prefix = RESULT_FILE_PREFIX;
  if (n.size() < prefix.size() + 2 || n.compare(0, prefix.size(), prefix) != 0) return false;
  const char a = n[prefix.size()], b = n[prefix.size() + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9' || (a == '0' && b == '0')) return false;
  const std::string part = n.substr(prefix.size() + 2);
  for (const char* file : {RESULT_SHORT_FILE_PART, RESULT_LONG_FILE_PART, RESULT_REAL_FILE_PART, RESULT_PAIR_FILE_PART,
                           HISTORY_SHORT_FILE_PART, HISTORY_REAL_FILE_PART, HISTORY_EMPTY_FILE_PART})
    if (part == file) return true;
  return false;
}

void RemoveSolverWorkFiles(const std::string& folder) {
  for (const std::string& entry : plat::ListDirectory(folder)) {
    const std::string path = plat::JoinPath(folder, entry);
    if (IsSolverWorkFileName(entry) && !plat::DirectoryExists(path)) plat::RemoveFile(path);
  }
}

CRunResults::CRunResults(std::string folder, std::string dataName)
    : folder_(std::move(folder)), dataName_(std::move(dataName)) {}

CRunResults::~CRunResults() {
  if (open_) Restore();
}

std::string CRunResults::Held() const { return plat::JoinPath(folder_, kHeldFolder); }

std::vector<std::string> CRunResults::List() const { return ListResults(folder_, dataName_); }

bool CRunResults::Move(const std::vector<std::string>& names, const std::string& from, const std::string& to) {
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string source = plat::JoinPath(from, names[i]), target = plat::JoinPath(to, names[i]);
    const size_t slash = names[i].find('/');
    if ((slash == std::string::npos || plat::CreateDirectories(plat::JoinPath(to, names[i].substr(0, slash)))) &&
        plat::RenameFile(source, target))
      continue;
    problem_ = plat::FileErrorText(plat::FileError::kAccessDenied, source);
    for (size_t j = i; j-- > 0;) plat::RenameFile(plat::JoinPath(to, names[j]), plat::JoinPath(from, names[j]));
    return false;
  }
  return true;
}

bool CRunResults::SetAside() {
  problem_.clear();
  // Tables an export cut off left half written beside their names.
  plat::RemoveStaleReplacements(folder_);
  if (plat::DirectoryExists(Held())) {
    if (plat::FileExists(plat::JoinPath(Held(), kSupersededMark))) {
      // The run before ended well; only the removal of what it set aside was cut off.
      plat::RemoveTree(Held());
    } else {
      // The run before was cut off: its results are partial, those before it wait here.
      open_ = true;
      Restore();
      problem_.clear();
    }
  }
  const std::vector<std::string> results = List();
  if (results.empty()) return true;
  if (!plat::CreateDirectories(Held()) || !Move(results, folder_, Held())) {
    if (problem_.empty()) problem_ = plat::FileErrorText(plat::FileError::kAccessDenied, Held());
    plat::RemoveTree(Held());
    return false;
  }
  open_ = true;
  return true;
}

void CRunResults::Keep() {
  open_ = false;
  if (!plat::DirectoryExists(Held())) return;
  // Marked first: should the removal be cut off, the next run knows these are superseded.
  plat::WriteFileBytes(plat::JoinPath(Held(), kSupersededMark), "");
  plat::RemoveTree(Held());
}

CRunResults::Left CRunResults::Restore() {
  open_ = false;
  problem_.clear();
  bool clean = true;
  for (const std::string& name : List()) {
    const std::string path = plat::JoinPath(folder_, name);
    if (!plat::RemoveFile(path) && plat::FileExists(path)) {
      problem_ = plat::FileErrorText(plat::FileError::kAccessDenied, path);
      clean = false;
    }
  }
  if (!plat::DirectoryExists(Held())) return clean ? Left::kNone : Left::kLost;
  const std::vector<std::string> held = ListResults(Held(), dataName_);
  // Beside a result of this run that stays, the run before's would make a folder of two runs.
  if (!clean || !Move(held, Held(), folder_)) {
    for (const std::string& name : held) plat::RemoveFile(plat::JoinPath(folder_, name));
    plat::RemoveTree(Held());
    return Left::kLost;
  }
  plat::RemoveTree(Held());
  return held.empty() ? Left::kNone : Left::kPrevious;
}
