#include "Velkora08Doc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <exception>
#include <string_view>

#include "Command.h"
#include "CoreText.h"
#include "DocPaths.h"
#include "Lodric.h"
#include "Morrant.h"
#include "RunResults.h"
#include "SettingTables.h"
#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "platform/blanks.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace {

constexpr const char* kUndoPrefix = "VK08";
// An attached file's name is a file name of the data folder, never longer than a Windows path.
constexpr int32_t kMaxAttachedNameLength = 260;

using coretext::CopyWhole;
using coretext::MakeFolder;
using coretext::Message;
using coretext::ReportFile;
using coretext::WithReadProblem;

void WriteInt32(CDataFile* file, int32_t value) {
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
  WriteCDataFile(file, bytes, 4);
}

// The number of bytes read (0 to 4); the value only when all four were there.
unsigned ReadInt32(CDataFile* file, int32_t& value) {
  unsigned char bytes[4] = {};
  unsigned got = ReadCDataFile(file, bytes, 4);
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  value = static_cast<int32_t>(v);
  return got;
}

// Owns a CDataFile for the length of one operation.
struct DataFile {
  CDataFile* file = CreateCDataFile();
  ~DataFile() { DeleteCDataFile(file); }
  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
};

// A copy whole or not at all; a failure is told naming the file.
// The temporary files that a save cut off (the program killed meanwhile) left in the data
// folder and the case folders go when the folder is next opened or saved.
void RemoveInterruptedSaves(const std::string& folder) {
  if (folder.empty()) return;
  plat::RemoveStaleReplacements(folder);
  for (const char* sub : {"N", "H", "S", "DMR"}) plat::RemoveStaleReplacements(plat::JoinPath(folder, sub));
}

// Who holds a data folder's lock, in a line of a message.
std::string DescribeHolder(const plat::FolderLockHolder& holder) {
  if (holder.pid <= 0 && holder.user.empty()) return "不明";
  return plat::Format("%s（コンピュータ %s、%s プロセス %ld、%s から）", holder.user.c_str(), holder.host.c_str(),
                      holder.program.c_str(), holder.pid, holder.since.c_str());
}

std::string InUseText(const std::string& folder, const plat::FolderLockHolder& holder) {
  return plat::Format("このデータフォルダは使用中です。\n%s\n使用者: %s\n", folder.c_str(), DescribeHolder(holder).c_str());
}

std::string ProgramName() {
  std::string name;
  return plat::FromNativePath(program_invocation_short_name, name) ? name : std::string("?");
}

}  // namespace

CVelkora08Doc::CVelkora08Doc(CAppServices* app, CFrameServices* frame)
    : app_(app), frame_(frame), lock_(std::make_unique<plat::FolderLock>()) {}

CVelkora08Doc::~CVelkora08Doc() {
  delete undo_;
  DeleteVK08Data(model_);
}

// ---- names ----

void CVelkora08Doc::SetPathName(const std::string& path, bool addToRecent) {
  pathName_ = path;
  if (addToRecent && app_) app_->AddToRecentFileList(path);
  SetTitle();
}

std::string CVelkora08Doc::GetDataFolder() const { return docpath::Folder(pathName_); }

std::string CVelkora08Doc::GetDataName() const {
  std::string file = docpath::FileName(pathName_);
  size_t dot = plat::FindLastChar(file, '.');
  return dot == std::string::npos ? std::string() : file.substr(0, dot);
}

void CVelkora08Doc::SetTitle(const std::string&) {
  CData2Ext* base = model_ ? GetVK08BaseData(model_) : nullptr;
  std::string name = CData2Text(AsCData2(base), 0);
  title_ = plat::Format("%s[%s]", name.c_str(), GetTitlePathText().c_str());
}

std::string CVelkora08Doc::GetTitlePathText() const { return docpath::ShortTitlePath(pathName_); }

std::string CVelkora08Doc::GetFileTimeText(const std::string& path) {
  std::string native;
  if (!plat::ToNativePath(path, native)) return {};
  plat::TextReader probe;
  if (!probe.Open(path)) return {};
  probe.Close();
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) return {};
  std::time_t t = st.st_mtim.tv_sec;
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  return plat::Format("%04d/%02d/%02d %02d:%02d:%02d.%03d\n", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                      static_cast<int>(st.st_mtim.tv_nsec / 1000000));
}

bool CVelkora08Doc::IsIsolationDesign() const {
  CData2Ext* base = model_ ? GetVK08BaseData(model_) : nullptr;
  return base && (GetCData2LongData(AsCData2(base), 3) & 1) != 0;
}

int CVelkora08Doc::GetUnitSystem() const {
  CData2Ext* base = model_ ? GetVK08BaseData(model_) : nullptr;
  const int said = base ? GetCData2LongData(AsCData2(base), MODEL_BASE_UNIT_SLOT) : MODEL_UNIT_NOT_SAID;
  if (said == MODEL_UNIT_KN) return 0;
  if (said == MODEL_UNIT_TF) return 1;
  return inputUnit_;
}

int CVelkora08Doc::ReadSolverInputUnit(const std::string& path) {
  plat::TextReader file;
  if (!file.Open(path)) return -1;
  std::string raw;
  bool inUnit = false;
  int unit = -1;
  while (file.ReadLine(raw)) {
    const std::string_view line = plat::Trim(raw, plat::Blanks::SpacesTabs);
    if (line.empty()) continue;
    const char first = line.front();
    // Comment lines, as the solver input library reads them.
    if (first == 'C' || first == 'c' || first == '/') continue;
    if (first == '*') {
      inUnit = line == "*Unit";
      continue;
    }
    // Each line overwrites the one before, as the solvers read them.
    if (inUnit) unit = static_cast<int>(plat::AtoI(line));
  }
  return unit;
}

// ---- new, open ----

void CVelkora08Doc::ResetUndoStore() {
  delete undo_;
  std::string folder = app_ ? app_->GetUndoFolder() : plat::JoinPath(plat::TempDirectory(), "TQ08/UndoRedo");
  plat::CreateDirectories(folder);
  undo_ = new CUndoRedoDoc(kUndoPrefix, folder);
}

int CVelkora08Doc::ReadSettingFile(CData2Ext* tree, int table, int item) const {
  // A refused item names no file: nothing is read.
  const std::string path = app_ ? app_->GetSettingFilePath(table, item) : std::string();
  return path.empty() ? -1 : ReadCData2ExtXml(tree, path.c_str());
}

void CVelkora08Doc::MakeModel() {
  DeleteVK08Data(model_);
  model_ = CreateVK08Data(0);
  ++revision_;
  if (app_) app_->SetCurrentDocument(this);
}

DocResult CVelkora08Doc::OnNewDocument() {
  MakeModel();
  if (!model_) return DocResult::kFailed;
  pathName_.clear();
  attached_.clear();
  unitWritten_ = -1;
  if (ReadSettingFile(GetVK08DeviceListData(model_), kSettingTableDevices, kSettingItemDeviceList) != 0)
    Message("装置リストの読み込みに失敗しました");
  if (ReadSettingFile(GetVK08BaseData(model_), kSettingTableNewData, kSettingItemBaseData) != 0)
    Message("基本データの初期化に失敗しました");
  if (ReadSettingFile(GetVK08DeviceInitList(model_), kSettingTableNewData, kSettingItemDeviceInitial) != 0)
    Message("装置初期化用データの読込に失敗しました");
  SetVK08KaiDataItemNum(model_, 1);
  SetVK08GridDataItemNum(model_, 2, 1);
  SetVK08FlorDataItemNum(model_, 1);
  SetVK08ModeDataFlorNum(model_, 1);
  SetVK08ElmGroupDataItemNum(model_, 1, 1);
  ResetUndoStore();
  UpdateModel(nullptr, model_, UPDATE_NEW, -1, -1, -1, 0);
  modified_ = false;
  SetTitle();
  return DocResult::kDone;
}

DocResult CVelkora08Doc::LoadDataFile(const std::string& path) {
  MakeModel();
  if (!model_) return DocResult::kFailed;
  DataFile data;
  if (!OpenCDataFile(data.file, path.c_str(), plat::kModeRead)) return DocResult::kFailed;
  openingPath_ = path;
  DocResult read = DocResult::kFailed;
  try {
    read = SerializeDataFile(data.file, 1, nullptr, "");
    CloseCDataFile(data.file);
  } catch (const std::exception& e) {
    plat::ReportError(e);
    read = DocResult::kFailed;
  }
  openingPath_.clear();
  // A file that did not read whole is not opened: a half model would be saved over it.
  if (!Done(read)) return DocResult::kFailed;
  TakeDataFolder(path);
  return OnOpenDocument(path);
}

void CVelkora08Doc::TakeDataFolder(const std::string& path) {
  const std::string folder = docpath::Folder(path);
  if (folder.empty()) return;
  // Only the temporary files of savers that have ended go: safe whoever works in the folder.
  RemoveInterruptedSaves(folder);
  plat::FolderLockHolder holder;
  if (lock_->Take(folder, kDataFolderLockName, ProgramName(), &holder) == plat::FolderLock::kInUse) {
    // Opened to be looked at: what lies in the folder may be the other's work under way.
    Message(InUseText(folder, holder) + "使用中の間は、上書き保存と解析はできません（名前を付けて保存はできます）。",
            plat::kMbOk | plat::kMbIconWarning);
    return;
  }
  if (!lock_->Held()) return;
  // A run cut off (the program killed, the power lost) is finished here: the results of the run
  // before it come back whole, or those of a run that had ended well stay, and the engineer is
  // told what the folder now holds.
  const std::string file = docpath::FileName(path);
  const size_t dot = plat::FindLastChar(file, '.');
  const std::string name = dot == std::string::npos ? std::string() : file.substr(0, dot);
  for (const char* sub : {"", "N", "H", "S"}) {
    const std::string analysis = *sub ? plat::JoinPath(folder, sub) : folder;
    if (!plat::DirectoryExists(analysis)) continue;
    CRunResults results(analysis, name);
    const CRunResults::Recovered recovered = results.Recover();
    const std::string text = DescribeRecovery(recovered, analysis, results);
    if (text.empty()) continue;
    const unsigned icon = recovered == CRunResults::Recovered::kHeld    ? plat::kMbIconError
                          : recovered == CRunResults::Recovered::kMixed ? plat::kMbIconWarning
                                                                        : plat::kMbIconInformation;
    Message(text, plat::kMbOk | icon);
  }
}

DocResult CVelkora08Doc::LockDataFolder(const std::string& work) {
  const std::string folder = GetDataFolder();
  if (folder.empty() || HoldsDataFolderLock()) return DocResult::kDone;
  plat::FolderLockHolder holder;
  if (lock_->Take(folder, kDataFolderLockName, ProgramName(), &holder) != plat::FolderLock::kInUse)
    return DocResult::kDone;
  Message(InUseText(folder, holder) + "使用中の間は、" + work + "できません。", plat::kMbOk | plat::kMbIconError);
  return DocResult::kFailed;
}

bool CVelkora08Doc::HoldsDataFolderLock() const {
  return lock_->Held() && !GetDataFolder().empty() && lock_->Folder() == GetDataFolder();
}

DocResult CVelkora08Doc::OnOpenDocument(const std::string& path) {
  SetPathName(path, true);
  // Data saved before the model kept its units: its solver input says them.
  const int unit = ReadSolverInputUnit(plat::JoinPath(GetDataFolder(), GetDataName() + ".mav"));
  inputUnit_ = unit == 1 ? 1 : 0;
  unitWritten_ = -1;
  CData2Ext* devices = GetVK08DeviceListData(model_);
  std::string version = devices ? CData2Text(AsCData2(devices), 0) : std::string();
  if (ReadSettingFile(GetVK08DeviceInitList(model_), kSettingTableNewData, kSettingItemDeviceInitial) != 0)
    Message("装置初期化用データの読込に失敗しました");
  CData2Ext* installed = CreateCData2Ext();
  if (ReadSettingFile(installed, kSettingTableDevices, kSettingItemDeviceList) != 0) {
    Message("装置リストの読み込みに失敗しました");
    DeleteCData2Ext(installed);
    return DocResult::kFailed;
  }
  if (CData2Text(AsCData2(installed), 0) != version) SetVK08DeviceListData(model_, installed);
  DeleteCData2Ext(installed);

  ResetUndoStore();
  UpdateModel(nullptr, model_, UPDATE_NEW, -1, -1, -1, 0);
  modified_ = false;
  SetTitle();

  CheckIsolationSolverInput();
  return DocResult::kDone;
}

void CVelkora08Doc::CheckIsolationSolverInput() {
  if (!IsIsolationDesign()) return;
  std::string mav = plat::JoinPath(GetDataFolder(), GetDataName() + ".mav");
  int check = CheckVK08MavFile(model_, mav.c_str());
  if (check == MAV_FILE_NOT_OPENED) {
    Message("mavファイルを開くことができませんでした。処理を続行します。");
  } else if (check == MAV_FILE_CHANGED) {
    int answer = plat::MessageBox(nullptr,
                                  "mavファイルが変更されています。mavファイルの再読み込みを行いますか？\n"
                                  "Yes:Damperonファイルの再読込処理を行います。\n"
                                  "No:処理を続行します。",
                                  "", plat::kMbYesNo | plat::kMbIconQuestion);
    if (answer == plat::kIdYes && frame_) frame_->ReloadIsolationData();
  }
}

// ---- the project data file ----

DocResult CVelkora08Doc::SerializeDataFile(CDataFile* file, int loading, CVK08Data* model, const std::string& target) {
  std::string folder;
  if (!target.empty()) folder = docpath::Folder(target);
  else if (loading && !openingPath_.empty()) folder = docpath::Folder(openingPath_);
  else folder = GetDataFolder();

  const DocResult failed = DocResult::kFailed;
  if (model) return SerializeVK08Data(model, file, loading ? 1 : 0) == 1 ? DocResult::kDone : failed;
  if (SerializeVK08Data(model_, file, loading ? 1 : 0) != 1) return failed;

  if (!loading) {
    WriteInt32(file, static_cast<int32_t>(attached_.size()));
    for (const std::string& path : attached_) {
      std::string name = docpath::FileName(path);
      WriteInt32(file, static_cast<int32_t>(name.size()));
      WriteCDataFile(file, name.data(), static_cast<unsigned>(name.size()));
      // A data set saved without its attached file would open incomplete: the save fails,
      // naming the file that is missing or could not be written.
      std::string copy = plat::JoinPath(folder, name);
      if (copy != path && !CopyWhole(path, copy)) return failed;
    }
    return DocResult::kDone;
  }

  // The list of attached files follows the body; a file that ends with the body has none.
  attached_.clear();
  const std::string& source = openingPath_.empty() ? pathName_ : openingPath_;
  int32_t count = 0;
  unsigned got = ReadInt32(file, count);
  if (got == 0) return DocResult::kDone;
  if (got < 4) {
    ReportFile(plat::FileError::kEndOfFile, source);
    return failed;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t length = 0;
    if (ReadInt32(file, length) < 4) {
      ReportFile(plat::FileError::kEndOfFile, source);
      return failed;
    }
    if (length < 0 || length > kMaxAttachedNameLength) {
      ReportFile(plat::FileError::kInvalidFile, source);
      return failed;
    }
    std::string name(static_cast<size_t>(length), '\0');
    if (ReadCDataFile(file, name.data(), static_cast<unsigned>(length)) != static_cast<unsigned>(length)) {
      ReportFile(plat::FileError::kEndOfFile, source);
      return failed;
    }
    // A name that would lead out of the data folder is not taken.
    if (docpath::IsPlainFileName(name)) attached_.push_back(plat::JoinPath(folder, name));
  }
  return DocResult::kDone;
}

bool CVelkora08Doc::WriteProjectFile(const std::string& path) {
  // Written beside the file and renamed into place: a failed save leaves the last good file.
  // Every failure names the project file, never the temporary one beside it.
  plat::FileReplacement replacement;
  plat::FileError::Cause cause = plat::FileError::kAccessDenied;
  DataFile data;
  if (!replacement.Begin(path, &cause) ||
      !OpenCDataFile(data.file, replacement.TempPath().c_str(), plat::kModeWrite)) {
    ReportFile(cause, path);
    return false;
  }
  bool ok = false;
  try {
    ok = Done(SerializeDataFile(data.file, 0, nullptr, ""));
    CloseCDataFile(data.file);
  } catch (const plat::FileError& e) {
    ReportFile(e.cause(), path);
    ok = false;
  } catch (const std::exception& e) {
    plat::ReportError(e);
    ok = false;
  }
  if (ok && !replacement.Commit(&cause)) {
    ReportFile(cause, path);
    ok = false;
  }
  return ok;
}

DocResult CVelkora08Doc::SaveDataFile() {
  if (!model_) return DocResult::kFailed;
  // New data has no place yet: the engineer gives it one.
  if (pathName_.empty()) return SaveDataAs();
  const std::string folder = GetDataFolder(), name = GetDataName();
  const std::string mav = plat::JoinPath(folder, name + ".mav");
  if (!Done(LockDataFolder("上書き保存"))) return DocResult::kFailed;
  RemoveInterruptedSaves(folder);
  if (frame_) frame_->ShowWaitDialog(plat::Format("Write:[%s]", mav.c_str()));
  bool input = false, project = false, log = false, copy = false;
  {
    // Each file is flushed before it takes its name; the folder, which holds the names, once
    // for the whole set.
    plat::FolderFlushes flushes;
    // The project data are written even when the solver input was not: the engineer's work is
    // kept; the data set stays modified, and the next save writes the rest.
    const DocResult inputResult = WriteSolverInput(folder, "");
    if (inputResult == DocResult::kCancelled) {
      if (frame_ && frame_->HasWaitDialog()) frame_->HideWaitDialog();
      return DocResult::kCancelled;
    }
    input = Done(inputResult);
    // The isolation-design copy of the solver input follows the one just written, and stands
    // on the disk before the project file takes its name: the project file records the solver
    // input's time, which the open compares, so a save cut off before it is told then, and one
    // cut off after it has every file new.
    const std::string dmr = plat::JoinPath(folder, "DMR");
    copy = !input || !IsIsolationDesign() || (MakeFolder(dmr) && CopyWhole(mav, plat::JoinPath(dmr, name + ".mav")));
    // A folder that cannot be flushed still holds the copy; only a power loss could take it.
    if (input && IsIsolationDesign() && copy) (void)plat::FlushFolder(dmr);
    project = WriteProjectFile(pathName_);
    log = project && WriteVK08LogFile(model_, plat::JoinPath(folder, name + ".log").c_str(), 0) == 1;
  }
  if (frame_ && frame_->HasWaitDialog()) frame_->HideWaitDialog();
  if (!input || !project || !log || !copy) return DocResult::kFailed;
  modified_ = false;
  return DocResult::kDone;
}

DocResult CVelkora08Doc::SaveDataAs(const std::string& takenFrom) {
  if (!app_ || !model_) return DocResult::kFailed;
  const std::string oldPath = pathName_;
  std::string oldFolder = GetDataFolder();
  if (oldFolder.empty()) oldFolder = app_->GetScratchFolder();

  DataFolderRequest request;
  request.caption = "名前を付けて保存";
  request.nameLabel = "データ名(&D)";
  request.pathLabel = "保存する場所(&P)";
  request.initialFolder = app_->GetProfileString(kProfileSectionEnv, kProfileKeyDataFolder, "");
  // Data saved before and no folder remembered: beside the data set's own folder.
  if (request.initialFolder.empty() && !pathName_.empty()) request.initialFolder = docpath::Folder(GetDataFolder());
  request.okText = "OK";
  request.cancelText = "キャンセル";
  std::string folder, name;
  if (app_->ChooseDataFolder(request, folder, name) != 1) return DocResult::kCancelled;
  if (!docpath::IsPlainFileName(name)) {
    Message("データ名にファイル名として使えない文字があります。別のデータ名を入力してください。");
    return DocResult::kFailed;
  }
  app_->WriteProfileString(kProfileSectionEnv, kProfileKeyDataFolder, docpath::Folder(folder));
  // Nothing is written into a folder another works in. The new folder's lock is this document's
  // once the data set is saved there; until then, and when the save fails, the old one stays.
  std::unique_ptr<plat::FolderLock> previous;
  if (!lock_->Held() || lock_->Folder() != folder) {
    auto fresh = std::make_unique<plat::FolderLock>();
    plat::FolderLockHolder holder;
    if (fresh->Take(folder, kDataFolderLockName, ProgramName(), &holder) == plat::FolderLock::kInUse) {
      Message(InUseText(folder, holder) + "使用中の間は、このフォルダに保存できません。", plat::kMbOk | plat::kMbIconError);
      return DocResult::kFailed;
    }
    previous = std::move(lock_);
    lock_ = std::move(fresh);
  }
  auto keepOldLock = [&] {
    if (previous) lock_ = std::move(previous);
  };

  // What the data set holds beside its project file goes first, each file whole: the data set
  // is saved there only when everything arrived. The solver input holds what the model does not
  // ("*Unit", the solvers' own keywords): the new one starts from it.
  const std::string oldMav = oldPath.empty() ? std::string() : plat::JoinPath(oldFolder, GetDataName() + ".mav");
  const std::string newMav = plat::JoinPath(folder, name + ".mav");
  const bool carried = !oldMav.empty() && oldMav != newMav && plat::FileExists(oldMav);
  if (carried && !CopyWhole(oldMav, newMav)) {
    keepOldLock();
    return DocResult::kFailed;
  }
  auto same = [&](std::string other) {
    while (other.size() > 1 && other.back() == '/') other.pop_back();
    return !other.empty() && other == folder;
  };
  // An import into its source's own folder takes those files in itself.
  const bool importedHere = same(takenFrom);
  // Without one of its own, another data set's solver input under the chosen name would lend the
  // new one its lines (its unit, the solvers' own keywords): the save writes it from the model.
  if (!carried && !importedHere && newMav != oldMav && plat::FileExists(newMav) && !plat::RemoveFile(newMav)) {
    ReportFile(plat::FileError::kAccessDenied, newMav);
    keepOldLock();
    return DocResult::kFailed;
  }
  if (folder != oldFolder) {
    // The wave files of the folder are the data set's: another data set's left there would be
    // taken for a wave this data set names but does not carry, the data folder being searched
    // first. The wave folders every data set draws on are never emptied.
    if (!importedHere && (!app_ || (!same(app_->GetWaveFolder()) && !same(app_->GetDefaultWaveFolder())))) {
      for (const std::string& entry : plat::ListDirectory(folder)) {
        const std::string path = plat::JoinPath(folder, entry);
        if (plat::HasExtensionNoCase(entry, ".vkwv") && !plat::DirectoryExists(path) && !plat::RemoveFile(path)) {
          ReportFile(plat::FileError::kAccessDenied, path);
          keepOldLock();
          return DocResult::kFailed;
        }
      }
    }
    for (const std::string& entry : plat::ListDirectory(oldFolder)) {
      const std::string from = plat::JoinPath(oldFolder, entry);
      if ((plat::HasExtensionNoCase(entry, ".vkwv") || plat::HasExtensionNoCase(entry, ".mavorg")) &&
          plat::FileExists(from) && !CopyWhole(from, plat::JoinPath(folder, entry))) {
        keepOldLock();
        return DocResult::kFailed;
      }
    }
    // What another data set's runs left in the chosen folder (the engineer agreed to discard what
    // it held) goes first, or it would pass for this data set's. The results in the folder itself:
    // a run takes them for the results before it (set aside, brought back after a failure); this
    // data set's own are not carried along.
    auto discard = [&](const std::string& path, bool tree) {
      if (!plat::PathExists(path) || (tree ? plat::RemoveTree(path) : plat::RemoveFile(path))) return true;
      ReportFile(plat::FileError::kAccessDenied, path);
      keepOldLock();
      return false;
    };
    RemoveSolverWorkFiles(folder);
    CRunResults results(folder, name);
    if (!discard(results.HeldFolder(), true)) return DocResult::kFailed;
    for (const std::string& file : results.List())
      if (!discard(plat::JoinPath(folder, file), false)) return DocResult::kFailed;
    // The case folders, merged, would hold its results beside those carried along, and offer a
    // case this data set has not run with the other's results. Never the folder the data set
    // comes from, nor one that holds it.
    for (const char* sub : {"H", "S", "N", "DMR"}) {
      const std::string from = plat::JoinPath(oldFolder, sub), there = plat::JoinPath(folder, sub);
      const bool holdsOld = oldFolder == there || oldFolder.rfind(there + "/", 0) == 0;
      if (!holdsOld && !discard(there, true)) return DocResult::kFailed;
      if (plat::DirectoryExists(from) && !Done(CopyFolder(from, folder))) {
        keepOldLock();
        return DocResult::kFailed;
      }
    }
  }
  const std::string newPath = plat::JoinPath(folder, name + ".vkpd");
  SetPathName(newPath, false);
  const DocResult saved = SaveDataFile();
  // Not saved there whole: the data set stays where it was, and the list of recent files does
  // not offer the place.
  if (!Done(saved)) {
    SetPathName(oldPath, false);
    keepOldLock();
  } else if (app_) {
    app_->AddToRecentFileList(newPath);
  }
  return saved;
}

namespace {

// Copies the folder's files and sub-folders into `to`, which is created, every file whole;
// false at the first failure, after it was told naming the file.
bool CopyTree(const std::string& from, const std::string& to) {
  if (!MakeFolder(to)) return false;
  for (const std::string& entry : plat::ListDirectory(from)) {
    std::string source = plat::JoinPath(from, entry), destination = plat::JoinPath(to, entry);
    if (plat::DirectoryExists(source)) {
      if (!CopyTree(source, destination)) return false;
    } else if (!CopyWhole(source, destination)) {
      return false;
    }
  }
  return true;
}

}  // namespace

DocResult CVelkora08Doc::CopyFolder(const std::string& source, const std::string& destination) {
  if (!plat::DirectoryExists(source)) {
    ReportFile(plat::FileError::kFileNotFound, source);
    return DocResult::kFailed;
  }
  return CopyTree(source, plat::JoinPath(destination, docpath::FileName(source))) ? DocResult::kDone
                                                                                  : DocResult::kFailed;
}

// ---- standard data of an isolation-design case ----

DocResult CVelkora08Doc::MakeStandardCaseData(const std::string& caseName) {
  const DocResult failed = DocResult::kFailed;
  if (!docpath::IsPlainFileName(caseName)) return failed;
  std::string folder = GetDataFolder(), name = GetDataName();
  std::string caseFolder = plat::JoinPath(folder, caseName);
  std::string target = plat::JoinPath(caseFolder, "VKP");
  std::string mav = plat::JoinPath(target, name + ".mav");
  std::string rest = plat::JoinPath(caseFolder, caseName + "-RestData.mav");
  if (!MakeFolder(target)) return failed;
  // The case's solver input is composed beside its place and put there whole.
  const std::string source = plat::JoinPath(folder, name + ".mav");
  auto appendRest = [&](const std::string& temp) {
    // Without the case's restoring-force input the standard data would silently lack it.
    plat::ClearTextReadProblem();
    if (AddVK08MavFile(temp.c_str(), rest.c_str()) == 0) return true;
    Message(WithReadProblem(plat::Format("合成するmavファイルにエラーがありました\n%s\n%s", mav.c_str(), rest.c_str())));
    return false;
  };
  auto sourceUnread = [&](const plat::CopyFailure& copy) {
    Message("MAVファイルの読み込みに失敗しました\n" + plat::FileErrorText(copy.cause, source));
  };
  if (!coretext::ComposeSolverInput(source, mav, appendRest, sourceUnread)) return failed;

  struct Model {
    CVK08Data* model = CreateVK08Data(0);
    ~Model() { DeleteVK08Data(model); }
  } made;
  if (ReadSettingFile(GetVK08DeviceListData(made.model), kSettingTableDevices, kSettingItemDeviceList) != 0) {
    Message("装置リストの読み込みに失敗しました");
    return failed;
  }
  // A project file written from a model that read nothing would pass for the case's data.
  plat::ClearTextReadProblem();
  if (ReadVK08MavFile(made.model, mav.c_str(), 0, 0) != 1) {
    Message(WithReadProblem("MAVファイルの読み込みに失敗しました"));
    return failed;
  }

  // Written beside the case's project file and renamed over it: a failed write leaves the old one.
  std::string project = plat::JoinPath(target, name + ".vkpd");
  plat::FileReplacement replacement;
  plat::FileError::Cause cause = plat::FileError::kAccessDenied;
  DataFile data;
  if (!replacement.Begin(project, &cause) ||
      !OpenCDataFile(data.file, replacement.TempPath().c_str(), plat::kModeWrite)) {
    ReportFile(cause, project);
    return failed;
  }
  DocResult written = failed;
  try {
    written = SerializeDataFile(data.file, 0, made.model, project);
    CloseCDataFile(data.file);
  } catch (const plat::FileError& e) {
    ReportFile(e.cause(), project);
    written = failed;
  } catch (const std::exception& e) {
    plat::ReportError(e);
    written = failed;
  }
  if (Done(written) && !replacement.Commit(&cause)) {
    ReportFile(cause, project);
    written = failed;
  }
  if (!Done(written)) {
    if (frame_ && frame_->HasWaitDialog()) frame_->HideWaitDialog();
    return failed;
  }
  return DocResult::kDone;
}

// ---- save question, close ----

DocResult CVelkora08Doc::QuerySaveModified() {
  if (!modified_) return DocResult::kDone;
  std::string text = pathName_.empty()
                         ? std::string("'編集中のﾃﾞｰﾀ'の内容は変更されています\n保存しますか？")
                         : plat::Format("'%s'の内容は変更されています\n保存しますか？", pathName_.c_str());
  int answer = plat::MessageBox(nullptr, text, "", plat::kMbYesNoCancel);
  if (answer == plat::kIdCancel) return DocResult::kCancelled;
  // A failed or cancelled save keeps the data open.
  if (answer == plat::kIdYes) return SaveDataFile();
  return DocResult::kDone;
}

DocResult CVelkora08Doc::CloseData() {
  if (const DocResult asked = QuerySaveModified(); !Done(asked)) return asked;
  UpdateModel(nullptr, model_, UPDATE_RESET, 0, -1, -1, 0);
  OnCloseDocument();
  if (frame_) frame_->ClearActiveGridFrame();
  if (app_) app_->ShowNoDataMenu();
  return DocResult::kDone;
}

void CVelkora08Doc::OnCloseDocument() {
  lock_->Release();
  delete undo_;
  undo_ = nullptr;
  DeleteVK08Data(model_);
  model_ = nullptr;
  if (frame_) frame_->CloseEditorWindows(this);
  views_.clear();
}

// ---- restoring-force helpers ----

bool CVelkora08Doc::MarkRestDataChanged(int n, CVK08Data* copy) {
  CData2Ext* own = model_ ? GetVK08RestData(model_) : nullptr;
  CData2* record = own ? GetCData2ExtData(own, n) : nullptr;
  if (!record) return true;
  CData2Ext* theirs = copy ? GetVK08RestData(copy) : nullptr;
  CData2* edited = theirs ? GetCData2ExtData(theirs, n) : nullptr;
  if (!edited) return true;
  if (GetCData2LongData(record, 2) == GetCData2LongData(edited, 2)) return false;
  SetCData2LongData(edited, 3, 1);
  return true;
}

CData2* CVelkora08Doc::GetRestDataWithDefaults(CVK08Data* model, int n) {
  CData2Ext* table = model ? GetVK08RestData(model) : nullptr;
  CData2* record = table ? GetCData2ExtData(table, n) : nullptr;
  if (!record) return nullptr;
  CData2Ext* init = model_ ? GetVK08DeviceInitList(model_) : nullptr;
  CData2* defaults = init ? FindCData2ExtData(init, 0, GetCData2LongData(record, 2)) : nullptr;
  if (!defaults) return record;
  int doubles = GetCData2ArraySize(defaults, CDATA2_ARRAY_DOUBLE);
  int longs = GetCData2ArraySize(defaults, CDATA2_ARRAY_LONG);
  int strings = GetCData2ArraySize(defaults, CDATA2_ARRAY_STR);
  SetCData2(record, doubles, longs, strings);
  for (int i = 10; i < doubles; ++i) SetCData2DoubleData(record, i, GetCData2DoubleData(defaults, i));
  for (int i = 10; i < longs; ++i) SetCData2LongData(record, i, GetCData2LongData(defaults, i));
  for (int i = 10; i < strings; ++i) SetCData2StrData(record, i, CData2Text(defaults, i).c_str());
  return record;
}
