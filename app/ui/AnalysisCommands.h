// The main frame's commands of the analysis run and the outside programs, ready for its command
// table: "解析(&C)..." (32797), "Velkoraの起動(&S)" (32820) and "Velkora復元力特性モデラの起動(&m)"
// (32836) with their enable rules, and the handler of an outside program's end message. The
// document is the application's current one at the time of the command.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "AnalysisRun.h"
#include "ProgramLauncher.h"

class CAppServices;
class CUpdateSender;
class CVelkora08Doc;
class wxTopLevelWindow;
class wxWindow;

class CAnalysisCommands {
 public:
  // The result-set choice of isolation-design data for the older program: true on OK with
  // 0 (N), 1 (H) or 2 (S).
  using ResultSetChooser = std::function<bool(wxWindow* parent, const std::string& dataFolder,
                                              const std::string& dataName, int& resultSet)>;

  // `frame` receives the end message of an outside program and waits minimised while one runs;
  // `sender` is the sender of the model updates the modeller's commands submit. Without a
  // chooser the older program is not started for isolation-design data.
  CAnalysisCommands(wxTopLevelWindow* frame, CAppServices& app, CUpdateSender* sender,
                    ResultSetChooser chooseResultSet = {});
  ~CAnalysisCommands();
  CAnalysisCommands(const CAnalysisCommands&) = delete;
  CAnalysisCommands& operator=(const CAnalysisCommands&) = delete;

  // The commands; each does nothing while its rule below says no.
  CAnalysisRun::End RunAnalysis();
  void RunOlderProgram();
  void RunModeller();
  // The end message's word parameter (the launcher kind).
  void OnProgramEnded(int kind);

  // While a run, an import or an outside program is under way no command starts; otherwise
  // the analysis and the modeller need data with a model, the older program open data, and
  // the outside programs must be installed.
  bool CanRunAnalysis() const;
  bool CanRunOlderProgram() const;
  bool CanRunModeller() const;
  // The program that the command of a launcher kind needs and that is not installed, "" none.
  std::string MissingProgram(int kind) const { return launcher_->MissingProgram(kind); }

  CProgramLauncher& Launcher() { return *launcher_; }

 private:
  class Host;
  CVelkora08Doc* Document() const;

  wxTopLevelWindow* frame_;
  CAppServices& app_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<CProgramLauncher> launcher_;
};
