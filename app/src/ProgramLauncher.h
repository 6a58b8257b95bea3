// The outside programs the desktop hands the open data set to: the older analysis program,
// which shows the results of the last run, and the restoring-force modeller, whose input the
// converter makes from a structural-design data folder and whose output is read back into the
// model. They are not part of the suite; where they are is a profile setting.
//
// An outside program runs on its own while the main window waits minimised and the program
// refuses commands; a thread waits for its end and posts kProgramEndedMessage (word parameter
// the launcher kind) to the main window, whose handler calls OnProgramEnded on the GUI thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/message.h"

class CAppServices;
class CUpdateSender;
class CVelkora08Doc;

// Posted to the main window when an outside program has ended.
constexpr unsigned kProgramEndedMessage = plat::MakeMessage(plat::kMsgProgram, 1026);
// Launcher kinds, the word parameter of the message.
constexpr int LAUNCH_OLDER_PROGRAM = 0;
constexpr int LAUNCH_MODELLER = 1;

// Profile section and keys of the outside programs' paths.
constexpr const char* kProfileSectionPrograms = "PROGRAM";
constexpr const char* kProfileKeyOlderProgram = "QUENMOOR";
constexpr const char* kProfileKeyConverter = "BIVANE";
constexpr const char* kProfileKeyModeller = "MODELER";

// What the structural-design data chooser is opened with and gives back.
struct StructuralDataRequest {
  std::string chosenName;     // in: the folder name to preselect; out: the chosen one
  std::string chosenPath;     // in: the folder chosen last time; out: the chosen folder
  std::string rootFolder;     // in: where to list ("": the chooser's own default)
  int showOptions = 1;        // shows the two boxes below
  int discardModelling = 0;   // in and out
  int preferInputValues = 1;  // in and out
  int floors = 0;             // out: sizes of the chosen folder
  int xSpans = 0;
  int ySpans = 0;
};

// What the launcher needs of the main frame.
class CLauncherHost {
 public:
  virtual ~CLauncherHost() = default;
  // The window that receives kProgramEndedMessage.
  virtual plat::WindowHandle GetMainWindowHandle() = 0;
  // The sender of the model updates the launcher submits.
  virtual CUpdateSender* GetUpdateSender() = 0;
  // The main window waits minimised while an outside program runs ...
  virtual void MinimiseMainWindow() = 0;
  // ... and comes back in front when it has ended.
  virtual void RestoreMainWindow() = 0;
  // The result-set choice of isolation-design data: true on OK with 0 (N), 1 (H) or 2 (S).
  virtual bool SelectResultSet(const std::string& dataFolder, const std::string& dataName, int& resultSet) = 0;
  // The structural-design data chooser: true on OK.
  virtual bool SelectStructuralData(StructuralDataRequest& request) = 0;
};

class CProgramLauncher {
 public:
  CProgramLauncher(CAppServices& app, CLauncherHost& host);
  // A program still running is stopped with everything it started.
  ~CProgramLauncher();
  CProgramLauncher(const CProgramLauncher&) = delete;
  CProgramLauncher& operator=(const CProgramLauncher&) = delete;

  // The paths of the three programs: the profile's, or the installed places.
  std::string OlderProgramPath() const;
  std::string ConverterPath() const;
  std::string ModellerPath() const;
  // The first program that the command of `kind` needs and that cannot be run from where it
  // is looked for (the older program; the converter and the modeller), "" when all are there.
  std::string MissingProgram(int kind) const;

  // Menu command "Velkoraの起動(&S)": the older analysis program on the last run's input.
  void RunOlderProgram(CVelkora08Doc* doc);
  // Menu command "Velkora復元力特性モデラの起動(&m)": the converter, then the modeller.
  void RunModeller(CVelkora08Doc* doc);
  // The handler of kProgramEndedMessage with the posted kind.
  void OnProgramEnded(int kind, CVelkora08Doc* doc);

  bool IsRunning() const { return worker_.joinable(); }
  // Waits until the program has ended and its message was posted.
  void WaitForProgram();

  const std::string& GetLauncherProgram() const { return program_; }
  const std::vector<std::string>& GetLauncherArguments() const { return arguments_; }
  int GetLauncherKind() const { return kind_; }
  const std::string& GetModellerDataPath() const { return modellerDataPath_; }
  void SetModellerDataPath(const std::string& path) { modellerDataPath_ = path; }

 private:
  // Starts the launcher program; its end is posted, also when it could not start.
  void Launch();
  void OnOlderProgramEnded();
  // A control file copied for the older program's start; a failure is told and stops the start.
  bool CopyForStart(const std::string& from, const std::string& to);
  // The older program's wave control file as it was before the start.
  void RestoreWaveControl();
  void OnModellerEnded(CVelkora08Doc* doc);
  std::string ProgramPath(const char* key, const std::string& fallback) const;

  CAppServices& app_;
  CLauncherHost& host_;
  std::string program_;
  std::vector<std::string> arguments_;
  int kind_ = LAUNCH_OLDER_PROGRAM;
  std::string modellerDataPath_;
  // The older program's wave control file comes back after its run: from the backup made at
  // this start, or by removing the one put there when it had none.
  enum class WaveRestore {
    kNothing,
    kFromBackup,
    kRemove
  } waveRestore_ = WaveRestore::kNothing;
  bool busy_ = false;
  std::thread worker_;
  std::atomic<bool> stop_{false};
};
