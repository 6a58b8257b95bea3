// Running a program of the analysis, or the converter, to its end on the GUI thread: behind the
// wait box with a Cancel that stops the program with everything it started, with waiting
// events let through, commands refused meanwhile, and the outcome told to the caller.
#pragma once

#include <functional>
#include <string>

#include "platform/process.h"

class CVK08Data;

struct ProgramRunResult {
  bool started = false;
  bool cancelled = false;
  int exitCode = -1;      // of a normal exit
  int signal = 0;         // that ended the program, 0 after a normal exit
  std::string error;      // why it could not be started
  std::string errorTail;  // the last lines the program wrote to its standard error

  // Started, not cancelled, and ended by itself with exit code 0.
  bool Succeeded() const { return started && !cancelled && signal == 0 && exitCode == 0; }
};

// Starts `spec` (standard input on /dev/null, output drained) and waits for its end, showing
// `waitText` in the wait box with Cancel; `onPass` runs after each pass of the wait (about
// every 10 ms, and once after the end). The wait box is hidden at the end.
ProgramRunResult RunProgramAndWait(const plat::ProcessSpec& spec, const std::string& waitText,
                                   const std::function<void()>& onPass = {});

// Why `spec` could not be started, in the engineer's words and naming the program: missing, its
// working folder missing, not executable; any other cause with the system's reason
// `systemReason` (as the platform words it).
std::string DescribeStartFailure(const plat::ProcessSpec& spec, const std::string& systemReason);

// The message that tells the engineer why a program did not end well ("" when it did):
// not started, ended by a signal, or ended with an exit code other than 0.
std::string DescribeProgramFailure(const std::string& name, const ProgramRunResult& result);

// Runs the solver programs of the install's folder `programFolder` in the solver folder
// `solverFolder` (the same folder when none is given), where they find the control files.
class CSolverProcessRunner {
 public:
  explicit CSolverProcessRunner(std::string programFolder, std::string solverFolder = {})
      : programFolder_(std::move(programFolder)),
        solverFolder_(solverFolder.empty() ? programFolder_ : std::move(solverFolder)) {}

  // Runs {program folder}/{program} with no arguments in the solver folder. The process's
  // current folder becomes the solver folder and stays so: the exporters called after the
  // programs read the control files from there. With `watchFolder` given, the wait box shows
  // the model's name of each analysis case as soon as its first result file W{nn}Rsp01.KX5
  // appears there.
  ProgramRunResult Run(const std::string& program, const std::string& watchFolder, CVK08Data* model);

  const std::string& SolverFolder() const { return solverFolder_; }

 private:
  std::string programFolder_, solverFolder_;
};

// Makes `solverFolder` (the user's) the folder the solver programs run in: the installed data
// of `programFolder` (version and catalogue files, which the programs open by their bare names)
// linked in, the folder "tmp" of the run's wave record files made. The programs themselves and
// the control files are not linked: the programs run from the install, and the control files are
// each user's. False, with the reason in `error`, when it cannot be prepared.
bool PrepareSolverFolder(const std::string& programFolder, const std::string& solverFolder, std::string* error);
