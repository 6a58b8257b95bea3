#include "RunResults.h"

#include <algorithm>
#include <cerrno>

#include "Tabbrel.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "resultcases/exportnames.h"
#include "solvercore/filenames.h"

namespace {

// The hidden folder of the analysis folder that holds the results of the run before while a
// run works, and its phase file with the step under way.
constexpr const char* kHeldFolder = ".previous-results";
constexpr const char* kPhaseFile = "phase";
constexpr const char* kSettingAside = "setting-aside";  // the results moving into the held folder
constexpr const char* kSetAside = "set-aside";          // all held; the run works
constexpr const char* kRestoring = "restoring";         // the run's results gone; the held ones moving back
constexpr const char* kSuperseded = "superseded";       // the run ended well; the held ones going
// The mark an older program left in the held folder once its run had ended well.
constexpr const char* kOlderSupersededMark = "superseded";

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

std::string CRunResults::HeldFolder() const { return plat::JoinPath(folder_, kHeldFolder); }

std::vector<std::string> CRunResults::List() const { return ListResults(folder_, dataName_); }

std::string CRunResults::Phase() const {
  std::string phase;
  if (!plat::ReadFileBytes(plat::JoinPath(HeldFolder(), kPhaseFile), phase)) return {};
  while (!phase.empty() && (phase.back() == '\n' || phase.back() == '\r' || phase.back() == ' ')) phase.pop_back();
  return phase;
}

bool CRunResults::WritePhase(const char* phase) {
  const std::string path = plat::JoinPath(HeldFolder(), kPhaseFile);
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  // Whole or not at all, and on the disk before the step it records begins.
  if (plat::ReplaceFileBytes(path, phase, &cause)) return true;
  if (problem_.empty()) problem_ = plat::FileErrorText(cause, path);
  return false;
}

void CRunResults::FlushFolders(const std::vector<std::string>& names) const {
  std::vector<std::string> folders = {folder_, HeldFolder()};
  for (const std::string& name : names) {
    const size_t slash = name.find('/');
    if (slash == std::string::npos) continue;
    for (const std::string& root : {folder_, HeldFolder()}) {
      const std::string sub = plat::JoinPath(root, name.substr(0, slash));
      if (std::find(folders.begin(), folders.end(), sub) == folders.end()) folders.push_back(sub);
    }
  }
  for (const std::string& folder : folders)
    if (plat::DirectoryExists(folder)) plat::FlushFolder(folder);
}

bool CRunResults::Move(const std::vector<std::string>& names, const std::string& from, const std::string& to) {
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string source = plat::JoinPath(from, names[i]), target = plat::JoinPath(to, names[i]);
    const size_t slash = names[i].find('/');
    if ((slash == std::string::npos || plat::CreateDirectories(plat::JoinPath(to, names[i].substr(0, slash)))) &&
        plat::RenameFileKeepingTarget(source, target))
      continue;
    problem_ = plat::FileErrorText(plat::CauseOfErrno(errno), source);
    for (size_t j = i; j-- > 0;)
      plat::RenameFileKeepingTarget(plat::JoinPath(to, names[j]), plat::JoinPath(from, names[j]));
    return false;
  }
  return true;
}

bool CRunResults::DropHeld() {
  const std::string held = HeldFolder();
  if (!plat::DirectoryExists(held)) return true;
  if (!ListResults(held, dataName_).empty()) {
    if (problem_.empty()) problem_ = plat::FileErrorText(plat::FileError::kAccessDenied, held);
    return false;
  }
  // Nothing of the results is left in it: its phase and empty folders may go in any order.
  plat::RemoveTree(held);
  return true;
}

bool CRunResults::SetAside() {
  problem_.clear();
  // Tables an export cut off left half written beside their names.
  plat::RemoveStaleReplacements(folder_);
  if (Recover() == Recovered::kHeld) return false;
  problem_.clear();
  const std::string held = HeldFolder();
  if (!plat::CreateDirectories(held)) {
    problem_ = plat::FileErrorText(plat::FileError::kAccessDenied, held);
    return false;
  }
  // Recorded before the first file moves: until the run's own phase is recorded, every result in
  // either folder is the run before's.
  if (!WritePhase(kSettingAside)) {
    DropHeld();
    return false;
  }
  const std::vector<std::string> results = List();
  if (!Move(results, folder_, held)) {
    FlushFolders(results);
    DropHeld();
    return false;
  }
  FlushFolders(results);
  if (!WritePhase(kSetAside)) {
    const std::string why = problem_;
    PutBack(false);
    problem_ = why;
    return false;
  }
  open_ = true;
  return true;
}

void CRunResults::Keep() {
  open_ = false;
  const std::string held = HeldFolder();
  if (!plat::DirectoryExists(held)) return;
  // The run's files reach the disk before those they replace go: a power loss leaves one set
  // whole. Recorded first: should the removal be cut off, the next open knows these are superseded.
  plat::FlushFileSystem(folder_);
  if (!WritePhase(kSuperseded)) return;
  for (const std::string& name : ListResults(held, dataName_)) plat::RemoveFile(plat::JoinPath(held, name));
  DropHeld();
}

CRunResults::Left CRunResults::PutBack(bool dropFolderResults, bool heldWins) {
  const std::string held = HeldFolder();
  if (dropFolderResults) {
    const std::vector<std::string> written = List();
    for (const std::string& name : written) {
      const std::string path = plat::JoinPath(folder_, name);
      if (!plat::RemoveFile(path) && plat::PathExists(path)) {
        problem_ = plat::FileErrorText(plat::CauseOfErrno(errno), path);
        return Left::kHeld;
      }
    }
    // Gone on the disk before the held ones are recorded as coming back.
    FlushFolders(written);
    if (plat::DirectoryExists(held) && !WritePhase(kRestoring)) return Left::kHeld;
  }
  if (!plat::DirectoryExists(held)) return Left::kNone;
  const std::vector<std::string> names = ListResults(held, dataName_);
  bool all = true;
  for (const std::string& name : names) {
    const std::string source = plat::JoinPath(held, name), target = plat::JoinPath(folder_, name);
    const size_t slash = name.find('/');
    bool moved = slash == std::string::npos || plat::CreateDirectories(plat::JoinPath(folder_, name.substr(0, slash)));
    // Never in place of a file that stands there: neither is removed unasked.
    moved = moved && (heldWins ? plat::RenameFile(source, target) : plat::RenameFileKeepingTarget(source, target));
    if (moved) continue;
    const int error = errno;
    all = false;
    if (problem_.empty())
      problem_ = !heldWins && plat::PathExists(target)
                     ? plat::Format("%s があるため、%s を戻せませんでした。", target.c_str(), source.c_str())
                     : plat::FileErrorText(plat::CauseOfErrno(error), source);
  }
  FlushFolders(names);
  if (!all || !DropHeld()) return Left::kHeld;
  return names.empty() ? Left::kNone : Left::kPrevious;
}

CRunResults::Left CRunResults::Restore() {
  open_ = false;
  problem_.clear();
  return PutBack(true);
}

CRunResults::Recovered CRunResults::Recover() {
  problem_.clear();
  const std::string held = HeldFolder();
  if (!plat::DirectoryExists(held)) return Recovered::kNothing;
  std::string phase = Phase();
  if (phase.empty() && plat::FileExists(plat::JoinPath(held, kOlderSupersededMark))) phase = kSuperseded;
  const bool anyHeld = !ListResults(held, dataName_).empty();
  if (phase == kSuperseded) {
    // The run had ended well: its results stand; what is left of those before goes.
    for (const std::string& name : ListResults(held, dataName_)) plat::RemoveFile(plat::JoinPath(held, name));
    DropHeld();
    problem_.clear();
    return Recovered::kNewer;
  }
  if (phase == kSetAside) {
    // The run was cut off: what it wrote goes, its solver programs' files with it. An export it
    // cut off puts its tables in place first, so that they go with the rest rather than with the
    // next run's export, which would finish them beside its own.
    CsvTakeUpLeftovers(folder_.c_str());
    RemoveSolverWorkFiles(folder_);
    switch (PutBack(true)) {
      case Left::kHeld: return Recovered::kHeld;
      case Left::kPrevious: return Recovered::kPrevious;
      case Left::kNone: return Recovered::kNone;
    }
  }
  if (phase == kSettingAside || phase == kRestoring) {
    // Every result in either folder is the run before's.
    if (PutBack(false) == Left::kHeld) return Recovered::kHeld;
    if (phase == kSettingAside) return anyHeld ? Recovered::kPrevious : Recovered::kNothing;
    return List().empty() ? Recovered::kNone : Recovered::kPrevious;
  }
  // No phase: cut off before it was recorded (nothing held yet), or set aside by an older
  // program, whose held results are the run before's and take the place of what the cut run wrote.
  if (!anyHeld) {
    DropHeld();
    return Recovered::kNothing;
  }
  return PutBack(false, true) == Left::kHeld ? Recovered::kHeld : Recovered::kMixed;
}

std::string DescribeRecovery(CRunResults::Recovered recovered, const std::string& folder, const CRunResults& results) {
  using R = CRunResults::Recovered;
  switch (recovered) {
    case R::kPrevious:
      return plat::Format(
          "[%s]\n前回の解析が中断されていたため、その前の解析結果（CSVファイル・アニメーションファイル）を元に戻しました。",
          folder.c_str());
    case R::kNone:
      return plat::Format("[%s]\n前回の解析が中断されていたため、その途中の解析結果を削除しました。解析結果のファイルはありません。",
                          folder.c_str());
    case R::kMixed:
      return plat::Format("[%s]\n中断された解析の前の解析結果を元に戻しました。中断された解析が書いたファイルが残っている場合があります。",
                          folder.c_str());
    case R::kHeld:
      return plat::Format("[%s]\n中断された解析の前の解析結果をすべては元に戻せませんでした。戻せなかったファイルは次のフォルダにあります。\n%s\n%s",
                          folder.c_str(), results.HeldFolder().c_str(), results.problem().c_str());
    case R::kNothing:
    case R::kNewer: break;
  }
  return {};
}
