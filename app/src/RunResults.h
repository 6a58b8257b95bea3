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
// holds results of two runs. They wait in a hidden folder of the analysis folder, so that a run
// cut off (the program killed) is put right by the next run.
class CRunResults {
 public:
  // What a failed run leaves in the folder.
  enum class Left {
    kPrevious,  // the run before's results, whole
    kNone,      // no results (there were none before)
    kLost,      // none: the run before's could not all be put back (problem() says which)
  };

  CRunResults(std::string folder, std::string dataName);
  // A run that neither kept nor restored (an unexpected failure) restores.
  ~CRunResults();
  CRunResults(const CRunResults&) = delete;
  CRunResults& operator=(const CRunResults&) = delete;

  // Sets the folder's results aside; false (with problem()) when one cannot be moved, with
  // everything put back as it was.
  bool SetAside();
  // The run ended well: what was set aside goes.
  void Keep();
  // The run failed: the results it wrote go and those set aside come back.
  Left Restore();
  // The file that could not be moved or removed, and why.
  const std::string& problem() const { return problem_; }

  // The results of the folder, as paths relative to it ("固有.csv", "History(2)/Fl-01.csv").
  std::vector<std::string> List() const;

 private:
  std::string Held() const;
  // Moves the files `names` from `from` to `to` (paths relative to both); false at the first
  // that will not go, with those moved before it moved back.
  bool Move(const std::vector<std::string>& names, const std::string& from, const std::string& to);

  std::string folder_, dataName_;
  bool open_ = false;  // set aside, neither kept nor restored yet
  std::string problem_;
};
