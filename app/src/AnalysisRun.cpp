#include "AnalysisRun.h"

#include <algorithm>
#include <cstdio>

#include "CoreText.h"
#include "DocHost.h"
#include "InputChecks.h"
#include "Kinovar.h"
#include "Lodric.h"
#include "Morrant.h"
#include "PreCheckErrors.h"
#include "Tabbrel.h"
#include "Velkora08Doc.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/uiservices.h"
#include "solvercore/filenames.h"
#include "solvercore/messages.h"

namespace {

using coretext::Message;

// The wait box goes however the run ends.
class WaitScope {
 public:
  WaitScope() = default;
  ~WaitScope() { plat::Ui().HideWait(); }
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;
};

// A case box of the profile: 1 when it holds a whole number other than 0.
int ProfileFlag(CAppServices& app, const char* key) {
  std::string text = app.GetProfileString(kProfileSectionCalcDialog, key, "0");
  if (text.empty()) return 0;
  for (size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  return plat::AtoI(text) != 0 ? 1 : 0;
}

// A direction of a case that names no wave.
constexpr const char* kNoWave = "指定しない";

// What each solver program does, as the engineer knows it.
std::string ProgramTask(const std::string& program) {
  if (program == kPreCheckProgram) return "プレチェック（" + program + "）";
  if (program == kEigenProgram) return "固有値解析（" + program + "）";
  if (program == kResponseProgram) return "応答解析（" + program + "）";
  return program;
}

// A line the solver programs write on their standard error, in Japanese where it names what
// stopped: the response program's analysis case by the waves of its directions.
std::string SolverLine(const std::string& written, CVK08Data* model) {
  // Blanks lead the programs' own words; they are never part of a two-byte character.
  std::string line = written.substr(std::min(written.find_first_not_of(' '), written.size()));
  core::ReportLine read;
  if (!core::ReadReportLine(line, read) || read.form != core::ReportForm::kStop) return line;
  if (read.message == core::Message::kCaseStopped && !read.values.empty()) {
    const int caseNumber = plat::AtoI(read.values[0]);
    char waves[512] = {};
    if (model) GetVK08WaveName(model, caseNumber - 1, waves, sizeof waves);
    // The waves of a case, one "[X]name" line per direction (line ends are never trail bytes);
    // directions without a wave are left out.
    std::string shown;
    const std::string all = waves;
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      const std::string direction = all.substr(at, end - at);
      if (direction.size() > 3 && direction.substr(3) != kNoWave) shown += (shown.empty() ? "" : " ") + direction;
      at = end + 1;
    }
    if (!shown.empty()) read.values[0] += "（" + shown + "）";
  }
  return core::ShownText(read.message, read.values) + ": " + read.why;
}

void ShowStep(const char* text) {
  plat::Ui().ShowWait(text, false);
  plat::Ui().SetStatusText(text);
}

}  // namespace

void CalcSetting::LoadCases(CAppServices& app) {
  standard = ProfileFlag(app, "N");
  negative = ProfileFlag(app, "S");
  positive = ProfileFlag(app, "H");
  if (standard == 0 && positive == 0 && negative == 0) standard = 1;
}

void CalcSetting::SaveCases(CAppServices& app) const {
  // The three are read back as one choice: a kill between them would leave half of one.
  app.WriteProfileStrings(kProfileSectionCalcDialog,
                          {{"N", standard ? "1" : "0"}, {"S", negative ? "1" : "0"}, {"H", positive ? "1" : "0"}});
}

std::string CalcSetting::CheckForOk() const {
  if (IsolationDesign() && !standard && !positive && !negative) return "標準 正側 負側を選択してください";
  return {};
}

int CResultExporters::WriteAnimationFiles(const std::string& folder, const std::string& dataName) {
  return Kinovar3DFile(folder.c_str(), dataName.c_str());
}

int CResultExporters::WriteCsvTables(const std::string& folder) {
  const std::string eigen = plat::JoinPath(folder, kEigenTableStem),
                    response = plat::JoinPath(folder, kResponseTableStem),
                    input = plat::JoinPath(folder, kModelTableStem);
  return CsvMakeStart(eigen.c_str(), response.c_str(), input.c_str(), folder.c_str());
}

std::string DescribeSolverFailure(const std::string& program, const ProgramRunResult& result, CVK08Data* model) {
  ProgramRunResult told = result;
  told.errorTail.clear();
  for (size_t at = 0; at < result.errorTail.size();) {
    size_t end = result.errorTail.find('\n', at);
    if (end == std::string::npos) end = result.errorTail.size();
    told.errorTail += (told.errorTail.empty() ? "" : "\n") + SolverLine(result.errorTail.substr(at, end - at), model);
    at = end + 1;
  }
  return DescribeProgramFailure(ProgramTask(program), told);
}

std::vector<std::string> PreCheckErrorLines(const std::vector<std::string>& report) {
  if (report.empty()) return {};
  return std::vector<std::string>(report.begin(), report.end() - 1);
}

CAnalysisRun::CAnalysisRun(CAppServices& app, CAnalysisDialogs& dialogs, CResultExporters* exporters)
    : app_(app),
      dialogs_(dialogs),
      exporters_(exporters ? *exporters : defaultExporters_),
      runner_(app.GetSolverProgramFolder(), app.GetSolverFolder()) {}

CAnalysisRun::End CAnalysisRun::Run(CVelkora08Doc* doc) {
  // No command and no closing of the window until the run is over.
  plat::BusyScope busy;
  WaitScope wait;
  left_.reset();
  // The status line tells how this run ended, never what the last one said.
  plat::Ui().SetStatusText("");
  warnings_.clear();
  End end;
  try {
    end = RunSteps(doc);
  } catch (const std::exception& e) {
    plat::ReportError(e);
    end = End::kFailed;
  }
  // A failed run says what it left of the results: the run before's whole, or none.
  std::string left;
  if (left_ && end != End::kDone) {
    switch (*left_) {
      case CRunResults::Left::kPrevious: left = "（前回の解析結果を残しています）"; break;
      case CRunResults::Left::kNone: left = "（解析結果はありません）"; break;
      case CRunResults::Left::kHeld: left = "（前回の解析結果を元に戻せませんでした）"; break;
    }
  }
  switch (end) {
    case End::kDone:
      plat::Ui().SetStatusText("解析が終了しました");
      if (!warnings_.empty()) {
        plat::Ui().HideWait();
        std::string text;
        for (const std::string& line : warnings_) text += (text.empty() ? "" : "\n") + line;
        Message(text, plat::kMbOk | plat::kMbIconWarning);
      }
      break;
    case End::kCancelled: plat::Ui().SetStatusText("解析を中止しました" + left); break;
    case End::kNoDocument:
    case End::kNotSaved:
    case End::kInUse:
    case End::kDialogCancelled: break;
    default: plat::Ui().SetStatusText("解析に失敗しました" + left); break;
  }
  return end;
}

CAnalysisRun::End CAnalysisRun::RunSteps(CVelkora08Doc* doc) {
  plat::Ui().ShowWait("解析準備", false);
  if (!doc || !doc->GetModel()) return End::kNoDocument;
  if (!Done(doc->QuerySaveModified())) {
    Message("解析前に保存してください。");
    return End::kNotSaved;
  }
  const std::string folder = doc->GetDataFolder();
  // The solver programs keep the folder in a fixed-width field of their control file.
  if (folder.size() > kMaxDataFolderLength) {
    Message("データフォルダのパスが長すぎます。");
    return End::kPathTooLong;
  }
  if (folder.empty()) {
    Message("データを保存してください");
    return End::kNotSaved;
  }
  // One run at a time in a data folder, whoever starts it: the document holds the folder's lock
  // from here to the end of the run, and tells who has it when another does.
  if (!Done(doc->LockDataFolder("解析"))) return End::kInUse;
  doc->CheckIsolationSolverInput();
  // What the pre-check would refuse and the editors can tell is named with its editor and row
  // before anything is written or run.
  if (const std::vector<std::string> refusals = ModelRefusals(doc->GetModel()); !refusals.empty()) {
    dialogs_.ShowCalcError(refusals);
    return End::kModelRefused;
  }
  // Both tell their own failures, naming the file.
  if (!Done(doc->WriteSolverInput("", ""))) return End::kSolverInputFailed;
  if (!Done(doc->SaveDataFile())) return End::kNotSaved;
  const std::string waves = app_.GetSolverWaveFolder();
  plat::CreateDirectories(waves);
  if (!Done(doc->WriteAnalysisWaveFiles(waves))) {
    Message(plat::Format("[%s]\n地震波ファイルの作成に失敗しました。\n%s", waves.c_str(), doc->GetWaveFileProblem().c_str()));
    return End::kWaveFilesFailed;
  }
  if (!WriteControlFiles(folder, doc->GetDataName())) return End::kControlFilesFailed;

  CalcSetting setting;
  setting.mode = GetCData2LongData(AsCData2(GetVK08BaseData(doc->GetModel())), 3);
  setting.level = 0;
  setting.LoadCases(app_);
  if (!dialogs_.ShowCalcSet(setting)) return End::kDialogCancelled;

  End end;
  if (setting.IsolationDesign()) {
    end = RunCases(*doc, setting);
  } else {
    RemoveSolverWorkFiles(folder);
    end = RunPrograms(*doc, folder, setting);
  }
  return end;
}

bool CAnalysisRun::WriteControlFiles(const std::string& analysisFolder, const std::string& dataName) {
  const std::string solver = app_.GetSolverFolder();
  // Each failure names the file and why (the library tells only that it failed).
  auto failed = [](const char* text, const std::string& path) {
    const std::string problem = plat::LastFileWriteProblem();
    Message(std::string(text) + "\n" + path + (problem.empty() ? "" : "\n" + problem));
    return false;
  };
  const std::string control = plat::JoinPath(solver, core::CONTROL_FILE_NAME);
  plat::ClearFileWriteProblem();
  if (WriteVK08Velkora5File(control.c_str(), analysisFolder.c_str(), (dataName + ".mav13").c_str()) < 0)
    return failed("Velkora5.kx5ファイルの作成に失敗しました。", control);
  const std::string waveControl = plat::JoinPath(solver, core::WAVE_CONTROL_FILE_NAME);
  plat::ClearFileWriteProblem();
  if (WriteWK08VelkWaveFile(waveControl.c_str(), app_.GetSolverWaveFolder().c_str(), kWaveListFileName) < 0)
    return failed("VelkWave.kx5ファイルの作成に失敗しました。", waveControl);
  return true;
}

CAnalysisRun::End CAnalysisRun::RunCases(CVelkora08Doc& doc, const CalcSetting& setting) {
  const std::string data = doc.GetDataFolder(), name = doc.GetDataName();
  const std::string waves = app_.GetSolverWaveFolder();
  const struct {
    int chosen;
    const char* letter;
  } cases[] = {{setting.standard, "N"}, {setting.positive, "H"}, {setting.negative, "S"}};
  for (const auto& c : cases) {
    if (!c.chosen) continue;
    const std::string letter = c.letter;
    const std::string folder = plat::JoinPath(data, letter);
    const std::string rest = plat::JoinPath(folder, letter + "-RestData.mav");
    const std::string rest82 = plat::JoinPath(folder, letter + "-RestData82.mav");
    RemoveSolverWorkFiles(folder);
    plat::ClearFileWriteProblem();
    if (!Done(doc.WriteRestData82File(rest82, rest))) {
      const std::string problem = plat::LastFileWriteProblem();
      Message(plat::Format("%s\n作成に失敗しました", rest82.c_str()) + (problem.empty() ? "" : "\n" + problem));
      // The one an earlier run left holds that run's restoring-force data: merged, it would pass
      // for this case's. Gone, the merge below fails and says so.
      plat::RemoveFile(rest82);
    }
    // The case's input starts from the data folder's: records the model does not manage survive.
    plat::CopyFile(plat::JoinPath(data, name + ".mav"), plat::JoinPath(folder, name + ".mav"), true);
    if (!Done(doc.WriteSolverInput(folder, rest82))) return End::kSolverInputFailed;
    if (!Done(doc.WriteAnalysisWaveFiles(waves))) {
      Message(plat::Format("[%s]\n地震波ファイルの作成に失敗しました。\n%s", waves.c_str(), doc.GetWaveFileProblem().c_str()));
      return End::kWaveFilesFailed;
    }
    if (!WriteControlFiles(folder, name)) return End::kControlFilesFailed;
    doc.DeleteOldResults(folder);
    End end = RunPrograms(doc, folder, setting);
    if (end != End::kDone) return end;
  }
  return End::kDone;
}

CAnalysisRun::End CAnalysisRun::CheckProgram(const char* program, const ProgramRunResult& result, CVK08Data* model) {
  if (result.Succeeded()) return End::kDone;
  if (result.cancelled) return End::kCancelled;
  Message(DescribeSolverFailure(program, result, model), plat::kMbOk | plat::kMbIconError);
  return End::kProgramFailed;
}

CAnalysisRun::End CAnalysisRun::RunPrograms(CVelkora08Doc& doc, const std::string& folder,
                                            const CalcSetting& setting) {
  CRunResults results(folder, doc.GetDataName());
  if (!results.SetAside()) {
    std::string text = plat::Format("[%s]\n前回の解析結果を退避できないため、解析を行いません。\n%s", folder.c_str(),
                                    results.problem().c_str());
    if (plat::DirectoryExists(results.HeldFolder()))
      text += "\n前回の解析結果のファイルの一部は次のフォルダにあります。\n" + results.HeldFolder();
    Message(text, plat::kMbOk | plat::kMbIconError);
    return End::kFailed;
  }
  End end = End::kFailed;
  try {
    end = RunProgramsIn(doc, folder, setting);
  } catch (...) {
    RemoveSolverWorkFiles(folder);
    TellResultsLeft(results.Restore(), folder, results);
    throw;
  }
  if (end == End::kDone) {
    results.Keep();
  } else {
    // What the programs wrote before they stopped goes too: on a full disk it is what fills it.
    RemoveSolverWorkFiles(folder);
    TellResultsLeft(results.Restore(), folder, results);
  }
  return end;
}

void CAnalysisRun::TellResultsLeft(CRunResults::Left left, const std::string& folder, const CRunResults& results) {
  left_ = left;
  switch (left) {
    case CRunResults::Left::kPrevious:
      Message(plat::Format("[%s]\n前回の解析結果（CSVファイル・アニメーションファイル）をそのまま残しています。",
                           folder.c_str()),
              plat::kMbOk | plat::kMbIconInformation);
      break;
    case CRunResults::Left::kHeld:
      Message(plat::Format("[%s]\n前回の解析結果をすべては元に戻せませんでした。戻せなかったファイルは次のフォルダにあります。\n%s\n%s",
                           folder.c_str(), results.HeldFolder().c_str(), results.problem().c_str()),
              plat::kMbOk | plat::kMbIconError);
      break;
    case CRunResults::Left::kNone: break;
  }
}

CAnalysisRun::End CAnalysisRun::RunProgramsIn(CVelkora08Doc& doc, const std::string& folder,
                                              const CalcSetting& setting) {
  CVK08Data* model = doc.GetModel();
  // A report left from an earlier run must never pass for this run's.
  const std::string report = plat::JoinPath(folder, core::PRECHECK_REPORT_FILE_NAME);
  plat::RemoveFile(report);
  if (plat::FileExists(report)) {
    Message(plat::Format("[%s]\n前回のプレチェック結果を削除できませんでした。", report.c_str()),
            plat::kMbOk | plat::kMbIconError);
    return End::kProgramFailed;
  }

  ProgramRunResult preCheck = runner_.Run(kPreCheckProgram, "", model);
  if (!preCheck.started || preCheck.cancelled || preCheck.signal != 0)
    return CheckProgram(kPreCheckProgram, preCheck, model);
  // The pre-check ends with an exit code other than 0 when it found errors: its report says which.
  if (!Done(doc.ReadPreCheckFile(report))) {
    const std::vector<std::string>& lines = doc.GetPreCheckMessages();
    if (lines.size() >= 2) {
      // Each line with the input line it names and the editor where that value is changed.
      const std::vector<std::string> errors = PreCheckErrorLines(lines);
      const std::string input = plat::JoinPath(folder, doc.GetDataName() + ".mav13");
      dialogs_.ShowCalcError(DescribePreCheckErrors(errors, ReadNamedInputLines(input, errors), [model](int definition) {
        return CData2NameText(FindDeviceDataFromRestData(model, definition));
      }));
      return End::kPreCheckErrors;
    }
    std::string text = plat::Format("[%s]\nプレチェックの結果がありません。", report.c_str());
    std::string why = DescribeSolverFailure(kPreCheckProgram, preCheck, model);
    if (!why.empty()) text += "\n" + why;
    Message(text, plat::kMbOk | plat::kMbIconError);
    return End::kProgramFailed;
  }
  if (End end = CheckProgram(kPreCheckProgram, preCheck, model); end != End::kDone) return end;

  const ProgramRunResult eigen = runner_.Run(kEigenProgram, "", model);
  if (End end = CheckProgram(kEigenProgram, eigen, model); end != End::kDone) return end;
  if (setting.level != 1) return End::kDone;

  plat::Ui().SetStatusText("応答解析...");
  const ProgramRunResult response = runner_.Run(kResponseProgram, folder, model);
  if (End end = CheckProgram(kResponseProgram, response, model); end != End::kDone) return end;
  // The response program leaves its warnings, when it has any, beside the pre-check's report.
  std::vector<std::string> warnings;
  if (plat::ReadTextLines(plat::JoinPath(folder, core::RESPONSE_WARNING_FILE_NAME), warnings))
    warnings_.insert(warnings_.end(), warnings.begin(), warnings.end());

  // The exporters read the results through the control files of the current folder, which the
  // runner left at the solver folder. A failed export fails the run: its files are not the run's.
  plat::Ui().ShowWait("解析終了処理中…", false);
  ShowStep("アニメータファイル作成...");
  End end = End::kDone;
  const int animation = exporters_.WriteAnimationFiles(folder, doc.GetDataName());
  if (animation != KINOVAR_OK && animation != KINOVAR_WAVE_SKIPPED) {
    // These two the exporter tells itself.
    if (animation != KINOVAR_INCOMPLETE_RUN && animation != KINOVAR_RESULT_FILE)
      Message(plat::Format("[%s]\nアニメーションファイルの作成に失敗しました。(%d)", folder.c_str(), animation),
              plat::kMbOk | plat::kMbIconError);
    end = End::kExportFailed;
  }
  if (setting.csv) {
    ShowStep("CSVファイル作成...");
    // The exporter tells its failure itself.
    if (exporters_.WriteCsvTables(folder) != 0) end = End::kExportFailed;
  }
  return end;
}
