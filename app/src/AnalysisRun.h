// The analysis run (menu command "解析(&C)..."): the open data set becomes the input of the
// solver programs, the engineer chooses what to run, the pre-check, the eigenvalue and the
// response programs run one after the other in the solver folder, and the exporters write the
// animation files and the CSV tables. Data of the isolation-design mode is analysed once per
// chosen case (N standard, H positive side, S negative side) in the case's sub-folder.
//
// The run needs no window: it reaches the engineer through message boxes, the UI services
// (wait box with Cancel, busy state, status line) and the two dialogs it is given.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RunResults.h"
#include "SolverRunner.h"

class CAppServices;
class CVelkora08Doc;
class CVK08Data;

// Profile section and keys of the case choice of the run dialog.
constexpr const char* kProfileSectionCalcDialog = "CALCDLG";

// Names of the solver programs in the solver folder.
constexpr const char* kPreCheckProgram = "Cavell";
constexpr const char* kEigenProgram = "Modrin";
constexpr const char* kResponseProgram = "Tarrow";
// The wave list the wave control file names.
constexpr const char* kWaveListFileName = "WAVELIST.CSV";
// Longest data folder path the solver programs' control-file fields take with room to spare.
constexpr size_t kMaxDataFolderLength = 200;

// What the run dialog ("解析指定") shows and gives back.
struct CalcSetting {
  int level = 0;     // 0: pre-check and eigenvalue analysis; 1: also the response analysis
  int mode = 0;      // long 3 of the base data; bit 0 set: isolation-design mode
  int standard = 0;  // run case N
  int positive = 0;  // run case H
  int negative = 0;  // run case S
  bool csv = true;   // write the CSV tables after the response analysis

  bool IsolationDesign() const { return (mode & 1) != 0; }
  // The case choice kept in the profile; standard alone when none is kept.
  void LoadCases(CAppServices& app);
  void SaveCases(CAppServices& app) const;
  // What OK must refuse with: "" when the dialog may close.
  std::string CheckForOk() const;
};

// The two dialogs of the run. The desktop shows its windows; tests answer from scripts.
class CAnalysisDialogs {
 public:
  virtual ~CAnalysisDialogs() = default;
  // The run dialog, `setting` filled in: true on OK with the choices in `setting`. A click on
  // a case box keeps the case choice in the profile at once (CalcSetting::SaveCases).
  virtual bool ShowCalcSet(CalcSetting& setting) = 0;
  // The error dialog ("エラー") listing the pre-check's messages, or the values of the model
  // refused before the programs run.
  virtual void ShowCalcError(const std::vector<std::string>& messages) = 0;
};

// The two exporters called after the response analysis; both read the results through the
// control files of the current folder.
class CResultExporters {
 public:
  virtual ~CResultExporters() = default;
  virtual int WriteAnimationFiles(const std::string& folder, const std::string& dataName);
  virtual int WriteCsvTables(const std::string& folder);
};

// Why a solver program did not end well, in Japanese: what it does and how it ended, then the
// last lines it wrote, the stopped analysis case named by its waves. "" when it ended well.
std::string DescribeSolverFailure(const std::string& program, const ProgramRunResult& result, CVK08Data* model);

// The lines of a pre-check report the error dialog lists: all but the closing summary line.
std::vector<std::string> PreCheckErrorLines(const std::vector<std::string>& report);

class CAnalysisRun {
 public:
  enum class End {
    kNoDocument,
    kNotSaved,  // the save question was cancelled, or the data set has no folder yet
    kPathTooLong,
    kModelRefused,  // the error dialog named values of the model no solver program takes
    kSolverInputFailed,
    kWaveFilesFailed,
    kControlFilesFailed,
    kDialogCancelled,
    kPreCheckErrors,  // the error dialog was shown
    kProgramFailed,   // a program did not start, ended abnormally or left no report
    kExportFailed,    // an exporter did not write its files (it or the run said why)
    kFailed,          // an unexpected failure (out of memory, a file error) was reported
    kCancelled,       // the engineer pressed Cancel
    kDone,
    kInUse,  // another program, user or machine works in the data folder (told who)
  };

  // `exporters` null: the exporter libraries themselves.
  CAnalysisRun(CAppServices& app, CAnalysisDialogs& dialogs, CResultExporters* exporters = nullptr);

  // Never throws: a failure is a message and an end.
  End Run(CVelkora08Doc* doc);

 private:
  End RunSteps(CVelkora08Doc* doc);
  // VELKORA5.KX5 and VELKWAVE.KX5 in the solver folder; false after the message.
  bool WriteControlFiles(const std::string& analysisFolder, const std::string& dataName);
  End RunCases(CVelkora08Doc& doc, const CalcSetting& setting);
  // The three programs and the exporters for one analysis folder, the results of the run before
  // set aside meanwhile: dropped when the programs and exports end well, put back otherwise.
  End RunPrograms(CVelkora08Doc& doc, const std::string& folder, const CalcSetting& setting);
  End RunProgramsIn(CVelkora08Doc& doc, const std::string& folder, const CalcSetting& setting);
  // What a failed run left of the results in `folder`, told to the engineer.
  void TellResultsLeft(CRunResults::Left left, const std::string& folder, const CRunResults& results);
  // Ends the run when `result` is not a good end of `program`; kDone otherwise.
  End CheckProgram(const char* program, const ProgramRunResult& result, CVK08Data* model);

  CAppServices& app_;
  CAnalysisDialogs& dialogs_;
  // The response program's warnings of this run (a run whose results stand but whose step scheme
  // chattered), shown once the run has ended well.
  std::vector<std::string> warnings_;
  CResultExporters defaultExporters_;
  CResultExporters& exporters_;
  CSolverProcessRunner runner_;
  // What the last failed analysis folder holds of results; unset while nothing was set aside.
  std::optional<CRunResults::Left> left_;
};
