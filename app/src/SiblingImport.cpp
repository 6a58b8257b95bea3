#include "SiblingImport.h"

#include <algorithm>
#include <memory>

#include "CoreText.h"
#include "DocHost.h"
#include "DocPaths.h"
#include "Lodric.h"
#include "Morrant.h"
#include "SiblingDataFiles.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/uiservices.h"

namespace {

using coretext::CopyWhole;
using coretext::MakeFolder;

// The two file choices: title, filter and the profile key of the folder they start in.
struct FileChoice {
  const char* title;
  const char* filter;
  const char* key;
};
constexpr FileChoice kDmrChoice{
    "Damperon/TRV2のデータを開く",
    "Damperon/TRV2 (*.dmrd;*.dmr)|*.dmrd;*.dmr|Damperonデータ (*.dmrd)|*.dmrd|TRV2データ(*.dmr)|*.dmr|"
    "すべてのファイル(*.*)|*.*||",
    kProfileKeyDmrFolder};
constexpr FileChoice kMavChoice{"mavファイルを開く", "mavファイル (*.mav)|*.mav|すべてのファイル(*.*)|*.*||",
                                kProfileKeyMavFolder};

// The imported model reaches the views and the trees as a whole: reload, trees rebuilt, with
// the wait box.
constexpr int kImportUpdateFlags = UPDATE_FLAGS_TREE_WAIT;

constexpr const char* kCases[] = {"N", "S", "H"};

void Message(const std::string& text) { plat::MessageBox(nullptr, text, "", plat::kMbOk); }

// A read that failed, with the reader's reason when a file was refused or not read whole.
const char* const kMavReadFailed = "MAVファイルの読み込みに失敗しました";
const char* const kRestReadFailed = "Restファイルの読み込みに失敗しました";

struct RecordDeleter {
  void operator()(CData2* record) const { DeleteCData2(record); }
};
using ImportRecord = std::unique_ptr<CData2, RecordDeleter>;

struct ModelDeleter {
  void operator()(CVK08Data* model) const { DeleteVK08Data(model); }
};
using Model = std::unique_ptr<CVK08Data, ModelDeleter>;

// The chosen file: its folder F, its name B up to the first period, and the solver input F/B.mav.
struct Source {
  std::string path, folder, name;
  std::string Mav() const { return plat::JoinPath(folder, name + ".mav"); }
  std::string Rest(const char* c) const { return plat::JoinPath(plat::JoinPath(folder, c), std::string(c) + "-RestData.mav"); }
};

Source SourceOf(const std::string& path) {
  Source source;
  source.path = path;
  source.folder = docpath::Folder(path);
  std::string file = docpath::FileName(path);
  source.name = file.substr(0, std::min(file.size(), plat::FindChar(file, '.')));
  return source;
}

bool ChooseFile(CAppServices* app, const FileChoice& choice, std::string& path) {
  plat::FileDialogSpec spec;
  spec.title = choice.title;
  spec.filter = choice.filter;
  // The folder of the last such choice; the first time, the folder of the data sets.
  if (app) spec.folder = app->GetProfileString(kProfileSectionEnv, choice.key, "");
  if (app && spec.folder.empty()) spec.folder = app->GetProfileString(kProfileSectionEnv, kProfileKeyDataFolder, "");
  return plat::Ui().ChooseFileToOpen(spec, path);
}

// New data that a later step could not complete goes again, after `message` ("" none); a
// cancelled read closes it without a word or a question.
DocResult Abandon(CImportHost& host, CVelkora08Doc* doc, const std::string& message,
                  DocResult result = DocResult::kFailed) {
  if (plat::CancellableWork::Cancelled()) {
    doc->SetModifiedFlag(false);
    host.CloseDocument(doc);
    return DocResult::kCancelled;
  }
  if (!message.empty()) Message(message);
  host.CloseDocument(doc);
  return result;
}

// The first steps of both new-data commands: the open data set goes, new data comes, and the
// source file is chosen. Null when any of them did not happen (the new data then went again),
// with what happened.
CVelkora08Doc* BeginNewData(CImportHost& host, const FileChoice& choice, std::string& path, DocResult& result) {
  result = DocResult::kCancelled;
  if (CVelkora08Doc* open = host.GetCurrentDocument())
    if (!host.CloseDocument(open)) return nullptr;
  CVelkora08Doc* doc = host.NewDocument();
  if (!doc) {
    Message("新規作成に失敗しました");
    result = DocResult::kFailed;
    return nullptr;
  }
  if (!ChooseFile(host.GetApp(), choice, path)) {
    (void)Abandon(host, doc, "");
    return nullptr;
  }
  return doc;
}

void Remember(CAppServices* app, const char* key, const std::string& folder) {
  if (app) app->WriteProfileString(kProfileSectionEnv, key, folder);
}

// The project file of the empty data set the import saved first goes before the import puts
// anything of its own into the data folder; the last save writes it again. Cut off in between
// (the program killed) or failed there, the folder then holds no data set to open rather than
// the empty data beside the imported files, which it would open as without a word. A file that
// will not go stays; the import goes on as before.
void TakeAwayEmptyProjectFile(CVelkora08Doc* doc) { (void)plat::RemoveFile(doc->GetPathName()); }

// A copy whole or not at all; a failure is told naming the file.
// The chosen solver input copied into the data set: a source that cannot be read is the read's
// failure, told as such, and leaves the empty data set saved.
bool CopySolverInput(CVelkora08Doc* doc, const std::string& from, const std::string& to) {
  plat::TextReader probe;
  if (!probe.Open(from)) {
    Message(std::string(kMavReadFailed) + "\n" + probe.Problem());
    return false;
  }
  probe.Close();
  TakeAwayEmptyProjectFile(doc);
  return CopyWhole(from, to);
}

// The DMR folder with its copy of the solver input, the untouched original, and the three case
// folders with their restoring-force input, each file whole; false after the first failure was
// told naming its file.
bool CopyCaseFiles(const Source& source, const std::string& folder) {
  std::string dmr = plat::JoinPath(folder, "DMR");
  if (!MakeFolder(dmr) || !CopyWhole(source.Mav(), plat::JoinPath(dmr, source.name + ".mav")) ||
      !CopyWhole(source.Mav(), plat::JoinPath(folder, source.name + ".mavorg")))
    return false;
  for (const char* c : kCases) {
    std::string caseFolder = plat::JoinPath(folder, c);
    if (!MakeFolder(caseFolder) ||
        !CopyWhole(source.Rest(c), plat::JoinPath(caseFolder, std::string(c) + "-RestData.mav")))
      return false;
  }
  return true;
}

// What the read could not keep goes to the engineer, never silently: the lines themselves (the
// first of them when there are many), also written to the model log.
void ReportNotKept(CVK08Data* model) {
  const int count = GetVK08MavNotKeptNum(model);
  if (count <= 0) return;
  constexpr int kShown = 20;
  std::string text = plat::Format("次の %d 行はデータに取り込めませんでした(モデルログにも記録しました)\n", count);
  char line[1024];
  for (int i = 0; i < count && i < kShown; ++i) {
    GetVK08MavNotKept(model, i, line, sizeof line);
    text += std::string("\n") + line;
  }
  if (count > kShown) text += plat::Format("\n… ほか %d 行", count - kShown);
  Message(text.c_str());
}

// Base data read from an older or smaller definition may lack the slots the import writes: they
// are made.
void MakeImportSlots(CData2* base) {
  if (GetCData2ArraySize(base, CDATA2_ARRAY_LONG) < 33) SetCData2LongArray(base, 100);
  if (GetCData2ArraySize(base, CDATA2_ARRAY_STR) < 7) SetCData2StrArray(base, 10);
}

// Isolation-design data names the Takeda model as the definition after the table's own: the
// solver input lists it last under the name "TAKEDAモデル", and its members name it by that
// number. Read back, it is the name again, which the save appends once after the table; kept as a
// row, it would be listed twice and its members would lose it.
void TakeBackTakedaDefinition(CVK08Data* model) {
  static const char* const kTakeda = "TAKEDAモデル";
  const int rows = GetVK08RestDataNum(model);
  CData2Ext* rest = GetVK08RestData(model);
  if (rows <= 0 || !rest || CData2Text(GetCData2ExtData(rest, rows - 1), 0) != kTakeda) return;
  const std::string number = std::to_string(rows);
  auto rename = [&](CData2Ext* table) {
    for (int i = 0; table && i < GetCData2ExtSize(table); ++i) {
      CData2* row = GetCData2ExtData(table, i);
      if (CData2Text(row, 3) == number) SetCData2StrData(row, 3, kTakeda);
    }
  };
  for (int isX : {1, 0}) {
    for (int f = 0; f < GetVK08FramDataNum(model, isX); ++f) rename(GetVK08FramElement(model, isX, f));
    rename(GetVK08SwayData(model, isX));
    rename(GetVK08RockData(model, isX));
  }
  rename(GetVK08MssData(model));
  DeleteVK08RestDataItem(model, rows - 1);
}

// A header-only copy filled with the whole model.
Model CopyOfModel(CVelkora08Doc* doc) {
  Model copy(CreateVK08Data(-1));
  CopyVK08Data(doc->GetModel(), copy.get());
  return copy;
}

}  // namespace

void SetSiblingImportFields(CData2* base, const CData2* record, bool withVersion) {
  MakeImportSlots(base);
  SetCData2LongData(base, 3, 1);
  SetCData2LongData(base, 32, 2);
  for (int i : {24, 25, 26}) SetCData2LongData(base, i, 1);
  SetCData2LongData(base, 4, GetCData2LongData(record, SIBLING_LONG_HAS_TEXTS));
  if (withVersion) SetCData2LongData(base, 12, GetCData2LongData(record, SIBLING_LONG_VERSION));
  for (int i = 0; i < 3; ++i) SetCData2StrData(base, 4 + i, CData2Text(record, i).c_str());
}

DocResult NewFromDamperonData(CImportHost& host) {
  // No command and no closing of the window until the import is over; its reading may be
  // cancelled from the wait box.
  plat::BusyScope busy;
  plat::CancellableWork cancellable;
  CAppServices* app = host.GetApp();
  std::string path;
  DocResult begun = DocResult::kDone;
  CVelkora08Doc* doc = BeginNewData(host, kDmrChoice, path, begun);
  if (!doc) return begun;
  ImportRecord record(CreateSiblingImportRecord());
  if (ReadSiblingDataFile(path, record.get()) != 1) return Abandon(host, doc, "");
  // The chosen folder may be the source's own: its files are the import's, not another data set's.
  if (const DocResult saved = doc->SaveDataAs(SourceOf(path).folder); !Done(saved))
    return Abandon(host, doc, "保存に失敗しました", saved);
  Source source = SourceOf(path);
  Remember(app, kProfileKeyDmrFolder, source.folder);
  // Cancelled here, the saved, empty data set stays open.
  int stiffness = host.AskReadStiffnessData();
  if (stiffness < 0) return DocResult::kCancelled;

  std::string folder = doc->GetDataFolder();
  if (!CopySolverInput(doc, source.Mav(), plat::JoinPath(folder, doc->GetDataName() + ".mav")))
    return Abandon(host, doc, "");
  if (!Done(doc->ReadMavFile(source.Mav(), MAV_READ_ALL, stiffness == 0 ? MAV_READ_KEEP_ELEMENT_VALUES : 0)))
    return Abandon(host, doc, coretext::WithReadProblem(kMavReadFailed));
  ReportNotKept(doc->GetModel());
  TakeBackTakedaDefinition(doc->GetModel());
  if (!Done(doc->ReadRestDataFile(source.Rest("N"), 0, REST_CASE_STANDARD)))
    return Abandon(host, doc, coretext::WithReadProblem(kRestReadFailed));
  if (!CopyCaseFiles(source, folder)) return Abandon(host, doc, "");

  Model copy = CopyOfModel(doc);
  SetSiblingImportFields(AsCData2(GetVK08BaseData(copy.get())), record.get(), false);
  doc->UpdateModel(host.GetMainWindow(), copy.get(), UPDATE_RELOAD, -1, -1, -1, kImportUpdateFlags);
  copy.reset();
  record.reset();

  if (!Done(doc->SaveDataFile())) return Abandon(host, doc, "保存に失敗しました");
  return DocResult::kDone;
}

DocResult NewFromMavFile(CImportHost& host) {
  // No command and no closing of the window until the import is over; its reading may be
  // cancelled from the wait box.
  plat::BusyScope busy;
  plat::CancellableWork cancellable;
  CAppServices* app = host.GetApp();
  std::string path;
  DocResult begun = DocResult::kDone;
  CVelkora08Doc* doc = BeginNewData(host, kMavChoice, path, begun);
  if (!doc) return begun;
  // The chosen file may be the very solver input the save writes from the still empty model: a
  // copy of it is kept aside until it is taken in.
  struct Aside {
    std::string path;
    ~Aside() {
      if (!path.empty()) (void)plat::RemoveFile(path);
    }
  } aside;
  if (app) {
    plat::CopyFailure failure;
    const std::string copy = plat::JoinPath(app->GetScratchFolder(), "import-source.mav");
    if (plat::CopyFileWhole(path, copy, &failure)) aside.path = copy;
  }
  // The chosen folder may be the source's own: its files are the import's, not another data set's.
  if (const DocResult saved = doc->SaveDataAs(SourceOf(path).folder); !Done(saved))
    return Abandon(host, doc, "保存に失敗しました", saved);
  Source source = SourceOf(path);
  Remember(app, kProfileKeyMavFolder, source.folder);

  std::string folder = doc->GetDataFolder();
  const std::string target = plat::JoinPath(folder, doc->GetDataName() + ".mav");
  if (!CopySolverInput(doc, target == path && !aside.path.empty() ? aside.path : path, target))
    return Abandon(host, doc, "");
  // The wave files beside the solver input go with it.
  for (const plat::FoundFile& wave : plat::FindFiles(plat::JoinPath(source.folder, "*.vkwv")))
    if (!wave.is_folder && !CopyWhole(wave.path, plat::JoinPath(folder, wave.name))) return Abandon(host, doc, "");
  if (!Done(doc->ReadMavFile(path, MAV_READ_ALL, 0)))
    return Abandon(host, doc, coretext::WithReadProblem(kMavReadFailed));
  ReportNotKept(doc->GetModel());
  std::string waves = app ? app->GetWaveFolder() : std::string();
  std::string standard = app ? app->GetDefaultWaveFolder() : std::string();
  ReSetVK08WaveData(doc->GetModel(), folder.c_str(), waves.c_str(), standard.c_str());
  if (!CopyWhole(path, plat::JoinPath(folder, source.name + ".mavorg"))) return Abandon(host, doc, "");

  Model copy = CopyOfModel(doc);
  doc->UpdateModel(host.GetMainWindow(), copy.get(), UPDATE_RELOAD, -1, -1, -1, kImportUpdateFlags);
  copy.reset();

  if (!Done(doc->SaveDataFile())) return Abandon(host, doc, "保存に失敗しました");
  return DocResult::kDone;
}

DocResult ReloadDamperonData(CImportHost& host, CUpdateSender* sender) {
  CAppServices* app = host.GetApp();
  CVelkora08Doc* doc = host.GetCurrentDocument();
  if (!doc || !doc->GetModel()) return DocResult::kFailed;
  // No command and no closing of the window until the import is over; its reading may be
  // cancelled from the wait box.
  plat::BusyScope busy;
  plat::CancellableWork cancellable;
  std::string path;
  if (!ChooseFile(app, kDmrChoice, path)) return DocResult::kCancelled;
  ImportRecord record(CreateSiblingImportRecord());
  // A refused file leaves the data set as it is: the engineer may pick another one.
  if (ReadSiblingDataFile(path, record.get()) != 1) return DocResult::kFailed;
  Source source = SourceOf(path);
  Remember(app, kProfileKeyDmrFolder, source.folder);
  int stiffness = host.AskReadStiffnessData();
  if (stiffness < 0) return DocResult::kCancelled;

  // Everything is read into a copy first: the data set and its files change only once the
  // solver input and the standard case's restoring-force input have both been read.
  auto stopped = [](const char* failed) {
    if (plat::CancellableWork::Cancelled()) return DocResult::kCancelled;
    Message(coretext::WithReadProblem(failed));
    return DocResult::kFailed;
  };
  Model work = CopyOfModel(doc);
  // The reading of old aligned data depends on the marks of the file read now, not on those the
  // data set kept from the import before.
  if (CData2* workBase = AsCData2(GetVK08BaseData(work.get()))) {
    MakeImportSlots(workBase);
    SetCData2LongData(workBase, 4, GetCData2LongData(record.get(), SIBLING_LONG_HAS_TEXTS));
    SetCData2LongData(workBase, 12, GetCData2LongData(record.get(), SIBLING_LONG_VERSION));
  }
  // The reading appends the file's wave groups to those the data set has: read again, the same
  // groups would be there twice. The file's groups take the place of the data set's; a file
  // without groups leaves the data set's.
  for (int n = GetVK08WaveGroupDataNum(work.get()); n > 0; --n) DeleteVK08WaveGroupDataItem(work.get(), n - 1);
  if (!Done(
          doc->ReadMavFile(source.Mav(), MAV_READ_ALL, stiffness == 0 ? MAV_READ_KEEP_ELEMENT_VALUES : 0, work.get())))
    return stopped(kMavReadFailed);
  if (GetVK08WaveGroupDataNum(work.get()) == 0) CopyVK08DataWaveGroup(doc->GetModel(), work.get());
  ReportNotKept(work.get());
  TakeBackTakedaDefinition(work.get());
  if (!Done(doc->ReadRestDataFile(source.Rest("N"), 0, REST_CASE_STANDARD, work.get())))
    return stopped(kRestReadFailed);

  std::string folder = doc->GetDataFolder();
  if (!CopyWhole(source.Mav(), plat::JoinPath(folder, doc->GetDataName() + ".mav")) || !CopyCaseFiles(source, folder))
    return DocResult::kFailed;
  SetSiblingImportFields(AsCData2(GetVK08BaseData(work.get())), record.get(), true);
  doc->SetRestCase(REST_CASE_STANDARD);
  // One update carries the whole re-read, so one undo brings the data set back. It is not
  // saved: the engineer decides.
  doc->UpdateModel(sender, work.get(), UPDATE_RELOAD, -1, -1, -1, kImportUpdateFlags);
  return DocResult::kDone;
}

bool CanReloadDamperonData(CImportHost& host) {
  CVelkora08Doc* doc = host.GetCurrentDocument();
  return doc && doc->IsIsolationDesign();
}
