// What an analysis run leaves in an analysis folder, named exactly: the solver programs' work
// and result files, and the results the engineer reads (the CSV tables and the animation
// files). A run removes or sets aside these files only; every other file of the folder is the
// engineer's, however alike its name.
#pragma once

#include <string>
#include <vector>

// The stems of the CSV tables the run has the exporter write into the analysis folder.
constexpr const char* kEigenTableStem = "固有";
constexpr const char* kResponseTableStem = "応答";
constexpr const char* kModelTableStem = "入力";

// True for a file the solver programs write into an analysis folder: the model store files,
// the result and history files of each case (also as set aside while a run writes them over),
// the element history work files and the device history spill file.
bool IsSolverWorkFileName(const std::string& name);
// Removes the solver programs' files of the folder, nothing else.
void RemoveSolverWorkFiles(const std::string& folder);

// The results of the run before, set aside while a run works: when the run ends well they go;
// when it fails they come back whole in place of whatever it wrote; either way the folder never
// holds results of two runs. They wait in a hidden folder of the analysis folder, which records
// the step under way in its phase file before each step, so that whenever the program is cut off
// (killed, the power lost) the next open or run finishes the step: the folder then holds the
// results of the run before whole, or those of a run that ended well whole. A file of the run
// before is never removed until a run has ended well.
class CRunResults {
 public:
  // What a failed run leaves in the folder.
  enum class Left {
    kPrevious,  // the run before's results, whole
    kNone,      // no results (there were none before)
    kHeld,      // not all could be put back: they wait in HeldFolder() (problem() says why)
  };
  // What Recover found and did.
  enum class Recovered {
    kNothing,   // no step was cut off
    kNewer,     // a run that had ended well was cut off as it dropped the results before: its own stand
    kPrevious,  // a run or its restore was cut off: the results of the run before it are back, whole
    kNone,      // a run was cut off where there were no results before: its own are gone
    kMixed,     // set aside by an older program, which kept no phase: back, beside what the cut run wrote
    kHeld,      // not all could be put back: they wait in HeldFolder() (problem() says why)
  };

  CRunResults(std::string folder, std::string dataName);
  // A run that neither kept nor restored (an unexpected failure) restores.
  ~CRunResults();
  CRunResults(const CRunResults&) = delete;
  CRunResults& operator=(const CRunResults&) = delete;

  // Finishes what a run cut off left (Recover), then sets the folder's results aside; false
  // (with problem()) when that cannot be done, every result of the run before still in the folder
  // or, when not all could be put back, in HeldFolder().
  bool SetAside();
  // The run ended well: what was set aside goes.
  void Keep();
  // The run failed: the results it wrote go and those set aside come back.
  Left Restore();
  // Finishes the step a cut-off run left, as its phase file says. The folder's data set must not
  // be running meanwhile (the caller holds the data folder's lock).
  Recovered Recover();
  // The file that could not be moved or removed, and why.
  const std::string& problem() const { return problem_; }

  // The results of the folder, as paths relative to it ("固有.csv", "History(2)/Fl-01.csv").
  std::vector<std::string> List() const;
  // Where the results of the run before wait while a run works.
  std::string HeldFolder() const;

 private:
  // The phase the held folder records; "" when it records none.
  std::string Phase() const;
  bool WritePhase(const char* phase);
  // Puts the held results back into the folder, beside no result of another run; the folder's
  // own results are removed first when `dropFolderResults`. kHeld when some stay held.
  Left PutBack(bool dropFolderResults, bool heldWins = false);
  // The held folder goes when it holds no result; false (with problem()) when results remain.
  bool DropHeld();
  // The names of both folders on the disk before the next phase is recorded.
  void FlushFolders(const std::vector<std::string>& names) const;
  // Moves the files `names` from `from` to `to` (paths relative to both); false at the first
  // that will not go, with those moved before it moved back.
  bool Move(const std::vector<std::string>& names, const std::string& from, const std::string& to);

  std::string folder_, dataName_;
  bool open_ = false;  // set aside, neither kept nor restored yet
  std::string problem_;
};

// What the engineer is told of a recovery of `folder` ("" nothing to tell).
std::string DescribeRecovery(CRunResults::Recovered recovered, const std::string& folder, const CRunResults& results);
