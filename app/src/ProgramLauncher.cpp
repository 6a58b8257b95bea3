#include "ProgramLauncher.h"

#include <memory>

#include "CoreText.h"
#include "DocHost.h"
#include "DocPaths.h"
#include "Lodric.h"
#include "Morrant.h"
#include "Pallix.h"
#include "SolverRunner.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "platform/file.h"
#include "platform/inifile.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/textfile.h"
#include "platform/uiservices.h"
#include "solvercore/filenames.h"

namespace {

using coretext::Message;

// The older program's own wave control file while ours stands in its place.
constexpr const char* kWaveControlBackup = "VelkWave.bak";
// The same while the older program runs: it takes the name above once the file is back. One left
// there by a start that was cut off (killed before that program ended) holds the program's own
// file, and the file in its place is ours.
constexpr const char* kWaveControlPending = "VelkWave.bak~";
// The converter's settings beside it, and the key that names the folder to convert.
constexpr const char* kConverterIni = "mav.ini";
constexpr const char* kConverterSection = "MAVConv";
constexpr const char* kConverterKey = "location";
constexpr const char* kConverterArgument = "/auto";
// The modeller's input in the chosen folder, and the modelling data kept beside it.
constexpr const char* kModellerInput = "Bivane.mav";
constexpr const char* kModellerKeep = "BivaneBk.mav";
// The modelling data of a start under way, which takes the name above once the modeller's input
// holds it: one left there by a start that was cut off holds what the converter's output lacks.
constexpr const char* kModellerKeepPending = "BivaneBk.mav~";
// Base data items of the last chosen structural-design folder.
constexpr int kChosenFolderText = 4;
constexpr int kChosenFolderFlag = 4;
constexpr int kModelUpdateFlags = UPDATE_FLAGS_TREE_WAIT;

// A copy of the document's model for one command; deleted on every way out.
class ModelCopy {
 public:
  explicit ModelCopy(CVK08Data* source) : model_(CreateVK08Data(-1)) { CopyVK08Data(source, model_); }
  ~ModelCopy() { DeleteVK08Data(model_); }
  ModelCopy(const ModelCopy&) = delete;
  ModelCopy& operator=(const ModelCopy&) = delete;
  CVK08Data* get() const { return model_; }
  CData2* Base() const { return AsCData2(GetVK08BaseData(model_)); }

 private:
  CVK08Data* model_;
};

// A solver input buffer for one read and write.
class MavBuffer {
 public:
  MavBuffer() : mav_(CreateCPallixMavData()) {}
  ~MavBuffer() { DeleteCPallixMavData(mav_); }
  MavBuffer(const MavBuffer&) = delete;
  MavBuffer& operator=(const MavBuffer&) = delete;
  CPallixMavData* get() const { return mav_; }

 private:
  CPallixMavData* mav_;
};

// Reads `from` (every command, or only the frame-element modelling ones) and writes it to
// `to` without the end line. Results are not looked at: the modeller works on what there is.
void CopyMav(const std::string& from, const std::string& to, bool modellingOnly) {
  MavBuffer buffer;
  if (modellingOnly)
    ReadCPallixMavFileModeler(buffer.get(), from.c_str());
  else
    ReadCPallixMavFile(buffer.get(), from.c_str());
  WriteCPallixMavFile(buffer.get(), to.c_str(), 0);
}

// Sets the folder the converter is to convert in the settings beside it, written whole; false,
// with the cause, when they cannot be read or written.
bool SetConverterFolder(const std::string& ini, const std::string& folder, plat::FileError::Cause& cause) {
  plat::IniFile settings;
  cause = plat::FileError::kAccessDenied;  // a file there that cannot be read
  if (!settings.Load(ini)) return false;
  settings.Set(kConverterSection, kConverterKey, folder);
  return plat::ReplaceFileBytes(ini, settings.Text(), &cause);
}

}  // namespace

CProgramLauncher::CProgramLauncher(CAppServices& app, CLauncherHost& host) : app_(app), host_(host) {}

CProgramLauncher::~CProgramLauncher() {
  stop_ = true;
  WaitForProgram();
  if (busy_) plat::Ui().EndBusy();
}

void CProgramLauncher::WaitForProgram() {
  if (worker_.joinable()) worker_.join();
}

std::string CProgramLauncher::ProgramPath(const char* key, const std::string& fallback) const {
  std::string path = app_.GetProfileString(kProfileSectionPrograms, key, "");
  return path.empty() ? fallback : path;
}

// The older program and the modeller stand beside the install folder, the converter inside it.
std::string CProgramLauncher::OlderProgramPath() const {
  const std::string root = docpath::Folder(app_.GetInstallFolder());
  return ProgramPath(kProfileKeyOlderProgram, plat::JoinPath(plat::JoinPath(root, "Quenmoor"), "Quenmoor"));
}

std::string CProgramLauncher::ConverterPath() const {
  return ProgramPath(kProfileKeyConverter, plat::JoinPath(plat::JoinPath(app_.GetInstallFolder(), "BivaneMAV"), "Bivane"));
}

std::string CProgramLauncher::ModellerPath() const {
  const std::string root = docpath::Folder(app_.GetInstallFolder());
  return ProgramPath(kProfileKeyModeller, plat::JoinPath(plat::JoinPath(root, "Pellifold"), "MODELER"));
}

std::string CProgramLauncher::MissingProgram(int kind) const {
  const std::vector<std::string> needed = kind == LAUNCH_MODELLER
                                              ? std::vector<std::string>{ConverterPath(), ModellerPath()}
                                              : std::vector<std::string>{OlderProgramPath()};
  for (const std::string& program : needed)
    if (!plat::CanRunFile(program)) return program;
  return {};
}

void CProgramLauncher::Launch() {
  const plat::WindowHandle window = host_.GetMainWindowHandle();
  const uintptr_t kind = static_cast<uintptr_t>(kind_);
  // Until the end message is handled the program refuses commands and closing its window.
  plat::Ui().BeginBusy();
  busy_ = true;

  plat::ProcessSpec spec;
  spec.program = program_;
  spec.args = arguments_;
  auto child = std::make_unique<plat::ChildProcess>();
  std::string error;
  if (!child->Start(spec, &error)) {
    // The engineer learns why, where the program was looked for and where that place is set.
    const char* key = kind_ == LAUNCH_MODELLER ? kProfileKeyModeller : kProfileKeyOlderProgram;
    Message(plat::Format("%sを起動できませんでした。\n%s\nプログラムの場所は Velkora.ini の [%s] %s で指定します。",
                         program_.c_str(), DescribeStartFailure(spec, error).c_str(), kProfileSectionPrograms, key),
            plat::kMbOk | plat::kMbIconError);
    // The end steps run as after a normal end.
    plat::PostMessage(window, kProgramEndedMessage, kind, 0);
    return;
  }
  host_.MinimiseMainWindow();
  stop_ = false;
  worker_ = std::thread([child = std::move(child), window, kind, this] {
    while (!child->Wait(100))
      if (stop_) child->Cancel();
    plat::PostMessage(window, kProgramEndedMessage, kind, 0);
  });
}

void CProgramLauncher::OnProgramEnded(int kind, CVelkora08Doc* doc) {
  WaitForProgram();
  if (busy_) {
    busy_ = false;
    plat::Ui().EndBusy();
  }
  if (kind == LAUNCH_MODELLER)
    OnModellerEnded(doc);
  else
    OnOlderProgramEnded();
}

void CProgramLauncher::RunOlderProgram(CVelkora08Doc* doc) {
  if (!doc || IsRunning() || busy_) return;
  const std::string folder = doc->GetDataFolder(), name = doc->GetDataName();
  std::string input = plat::JoinPath(folder, name + ".mav13");
  if (doc->IsIsolationDesign()) {
    static const char* const kResultSets[] = {"N", "H", "S"};
    int set = -1;
    if (!host_.SelectResultSet(folder, name, set) || set < 0 || set > 2) return;
    input = plat::JoinPath(plat::JoinPath(folder, kResultSets[set]), name + ".mav13");
  }
  program_ = OlderProgramPath();
  arguments_ = {input};
  kind_ = LAUNCH_OLDER_PROGRAM;

  // The older program reads the control files of the last analysis run from its own folder.
  // A file that cannot be put there stops the start: the program would show another run.
  const std::string own = docpath::Folder(program_), solver = app_.GetSolverFolder();
  const std::string wave = plat::JoinPath(own, core::WAVE_CONTROL_FILE_NAME);
  const std::string pending = plat::JoinPath(own, kWaveControlPending);
  waveRestore_ = WaveRestore::kNothing;
  // Copies a start cut off left half written.
  plat::RemoveStaleReplacements(own);
  if (!CopyForStart(plat::JoinPath(solver, core::CONTROL_FILE_NAME), plat::JoinPath(own, core::CONTROL_FILE_NAME)))
    return;
  if (plat::FileExists(pending)) {
    waveRestore_ = WaveRestore::kFromBackup;
  } else if (plat::FileExists(wave)) {
    if (!CopyForStart(wave, pending)) return;
    waveRestore_ = WaveRestore::kFromBackup;
  } else {
    waveRestore_ = WaveRestore::kRemove;
  }
  if (!CopyForStart(plat::JoinPath(solver, core::WAVE_CONTROL_FILE_NAME), wave)) {
    RestoreWaveControl();
    return;
  }
  Launch();
}

bool CProgramLauncher::CopyForStart(const std::string& from, const std::string& to) {
  plat::CopyFailure failure;
  if (plat::CopyFileWhole(from, to, &failure)) return true;
  Message(plat::Format("%sを起動できませんでした。\n%s", program_.c_str(),
                       plat::FileErrorText(failure.cause, failure.path).c_str()),
          plat::kMbOk | plat::kMbIconError);
  return false;
}

void CProgramLauncher::RestoreWaveControl() {
  // Only what this start, or one cut off before it, set aside goes back: the backup of an earlier
  // end may be stale.
  const std::string own = docpath::Folder(program_);
  const std::string wave = plat::JoinPath(own, core::WAVE_CONTROL_FILE_NAME);
  const std::string pending = plat::JoinPath(own, kWaveControlPending);
  if (waveRestore_ == WaveRestore::kFromBackup && coretext::CopyWhole(pending, wave))
    plat::RenameFile(pending, plat::JoinPath(own, kWaveControlBackup));
  if (waveRestore_ == WaveRestore::kRemove) plat::RemoveFile(wave);
  waveRestore_ = WaveRestore::kNothing;
}

void CProgramLauncher::OnOlderProgramEnded() {
  RestoreWaveControl();
  host_.RestoreMainWindow();
}

void CProgramLauncher::RunModeller(CVelkora08Doc* doc) {
  if (!doc || !doc->GetModel() || IsRunning() || busy_) return;
  kind_ = LAUNCH_OLDER_PROGRAM;
  ModelCopy copy(doc->GetModel());

  const std::string previous = GetCData2LongData(copy.Base(), kChosenFolderFlag) == 1
                                   ? CData2Text(copy.Base(), kChosenFolderText)
                                   : std::string();
  StructuralDataRequest request;
  request.chosenName = docpath::FileName(previous);
  request.chosenPath = previous;
  request.rootFolder = docpath::Folder(previous);
  request.showOptions = 1;
  request.discardModelling = 0;
  request.preferInputValues = 1;
  if (!host_.SelectStructuralData(request)) return;
  if (!previous.empty() && previous != request.chosenPath &&
      Message("前回選択されたPV3と違うデータが選択されました。\nよろしいですか？", plat::kMbOkCancel) == plat::kIdCancel)
    return;
  const struct {
    int chosen;
    int model;
    const char* message;
  } sizes[] = {
      {request.floors, GetVK08FlorDataNum(copy.get()), "現在のデータとPV3データの階数が違います"},
      {request.xSpans, GetVK08GridDataNum(copy.get(), 0) - 1, "現在のデータとPV3データのXスパン数が違います"},
      {request.ySpans, GetVK08GridDataNum(copy.get(), 1) - 1, "現在のデータとPV3データのYスパン数が違います"},
  };
  for (const auto& size : sizes) {
    if (size.chosen != size.model) {
      Message(size.message);
      return;
    }
  }

  const std::string chosen = request.chosenPath;
  const std::string converter = ConverterPath();
  // The converter reads the folder to convert from its own folder: without it, no start. (A
  // converter that is not there is told by its start.)
  const std::string ini = plat::JoinPath(docpath::Folder(converter), kConverterIni);
  // Files a start cut off left half written, here and in the chosen folder.
  plat::RemoveStaleReplacements(docpath::Folder(converter));
  plat::RemoveStaleReplacements(chosen);
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (plat::CanRunFile(converter) && !SetConverterFolder(ini, chosen, cause)) {
    Message(plat::Format("変換プログラム（%s）を起動できませんでした。\n%s", docpath::FileName(converter).c_str(),
                         plat::FileErrorText(cause, ini).c_str()),
            plat::kMbOk | plat::kMbIconError);
    return;
  }
  modellerDataPath_ = chosen;
  program_ = converter;
  arguments_ = {kConverterArgument};

  const bool keep = request.discardModelling == 0, prefer = request.preferInputValues != 0;
  const std::string input = plat::JoinPath(chosen, kModellerInput), kept = plat::JoinPath(chosen, kModellerKeep);
  const std::string pending = plat::JoinPath(chosen, kModellerKeepPending);
  const std::string own = plat::JoinPath(app_.GetTempFolder(), kModellerInput);
  // From the converter's start until the modelling data is appended, the input holds none: the
  // data to keep is written aside first and takes its name only then. A start cut off in between
  // leaves it aside, and the next start keeps it rather than read the bare input.
  const bool cutOff = plat::FileExists(pending);
  if (!keep) plat::RemoveFile(pending);
  if (keep && !prefer && !cutOff) CopyMav(input, pending, true);
  if (keep && prefer) {
    WriteVK08MavFile(copy.get(), own.c_str(), 0);
    CopyMav(own, own, true);
    CopyMav(own, pending, false);
  }

  // The converter runs to its end here; its end is nobody else's business, so nothing is posted.
  plat::Ui().SetStatusText("Bivane.exeの実行...");
  plat::ProcessSpec spec;
  spec.program = program_;
  spec.args = arguments_;
  ProgramRunResult converted = RunProgramAndWait(spec, "Bivane.exeの実行...");
  if (!converted.started) {
    // The input is as it was.
    if (!cutOff) plat::RemoveFile(pending);
    Message(DescribeProgramFailure("変換プログラム（" + docpath::FileName(program_) + "）", converted),
            plat::kMbOk | plat::kMbIconError);
    return;
  }
  if (converted.cancelled) return;
  plat::Ui().SetStatusText("Bivaneを合成しました");

  if (keep) {
    CopyMav(input, input, false);
    AddCPallixMavFile(input.c_str(), pending.c_str());
    plat::RenameFile(pending, kept);
  }

  program_ = ModellerPath();
  arguments_ = {input};
  kind_ = LAUNCH_MODELLER;
  doc->UpdateModel(host_.GetUpdateSender(), copy.get(), UPDATE_RELOAD, -1, -1, -1, kModelUpdateFlags);
  Launch();
}

void CProgramLauncher::OnModellerEnded(CVelkora08Doc* doc) {
  kind_ = LAUNCH_OLDER_PROGRAM;
  if (doc && doc->GetModel()) {
    ModelCopy copy(doc->GetModel());
    const std::string file = plat::JoinPath(modellerDataPath_, kModellerInput);
    plat::Ui().ShowWait("MAVファイルを再読込します", false);
    InitVK08ModelerData(copy.get());
    if (ReadVK08MavFile(copy.get(), file.c_str(), MAV_READ_FRAMES, MAV_READ_KEEP_FRAMES) == 0) {
      Message("MAVファイルの読み込みに失敗しました");
    } else {
      SetCData2StrData(copy.Base(), kChosenFolderText, modellerDataPath_.c_str());
      SetCData2LongData(copy.Base(), kChosenFolderFlag, 1);
      doc->UpdateModel(host_.GetUpdateSender(), copy.get(), UPDATE_RELOAD, -1, -1, -1, kModelUpdateFlags);
    }
    plat::Ui().HideWait();
  }
  host_.RestoreMainWindow();
}
