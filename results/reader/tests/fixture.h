// Analysis folders for the reader and exporter tests, written with the solver core the way the
// solver programs write them: control files in the folder, work files in "work", wave record
// files in "waves".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "solvercore/historyfields.h"
#include "solvercore/state.h"
#include "solvercore/workfilebuilder.h"

namespace sorvanetest {

// The history fields the folders' files hold (every other field stays 0): those the animation
// export reads, the ground's input accelerations and the base's and floors' displacements.
inline constexpr int kGroundFields[] = {core::HISTORY_GROUND_X, core::HISTORY_GROUND_Y};
inline constexpr int kBaseFields[] = {core::HISTORY_X + core::HISTORY_DISPLACEMENT, core::HISTORY_Y + core::HISTORY_DISPLACEMENT,
                                      core::HISTORY_ROTATION + core::HISTORY_DISPLACEMENT,
                                      core::HISTORY_ROCKING_X + core::HISTORY_DISPLACEMENT,
                                      core::HISTORY_ROCKING_Y + core::HISTORY_DISPLACEMENT};
inline constexpr int kFloorFields[] = {core::HISTORY_X + core::HISTORY_DISPLACEMENT, core::HISTORY_Y + core::HISTORY_DISPLACEMENT,
                                       core::HISTORY_ROTATION + core::HISTORY_DISPLACEMENT};

struct ModelSpec {
  int floors = 3;
  int dof[9] = {0, 1, 1, 1, 1, 1, 0, 0, 0};  // header words 1-8 (index 0 unused)
  int floorElements = 3;
  std::vector<int> floorPoints = {4, 0, 2};  // per floor
  int mssSprings = 4;                        // one multi-shear-spring element with this many springs
  int verticalSprings = 1;
  int frameLevels = 3, frameElements = 2;                           // one X frame
  int waveNumbers = 12;                                             // header word 39
  std::vector<std::vector<int16_t>> groups = {{3, 12, 0}, {3, 5}};  // wave number of every case
  std::vector<int> groupCaseCounts;                                 // header case counts; empty: the sizes of `groups`
  bool floorHistories = true;                                       // every floor has a history position
  bool groundHistory = true;
  bool baseHistory = true;
  int runStage = 3;  // RUN_STAGE_FIELD: the response analysis completed
};

// One component of a wave: the wave record file's name and title.
struct Component {
  std::string file;
  std::string title;
};

struct WaveSpec {
  Component x, y, r;
  int32_t start = 0, end = 40000, step = 10000, windowEnd = 0, interval = 10000;
  int32_t historyFlag = 1;
  bool writeHistories = true;  // write the W##Stp files
  int steps = 0;               // steps to write; 0: the whole window
};

// A value that names where it lies, exact as a 32-bit float.
float HistoryValue(int wave, int kind, int field, int position, int step);

class AnalysisFolder {
 public:
  // Writes the control files into `root`; the work and wave folders go below it.
  explicit AnalysisFolder(const std::string& root);
  ~AnalysisFolder();

  // Writes the header file and empty store files for the model.
  void CreateModel(const ModelSpec& spec);
  core::CoreState& state() { return state_; }
  const ModelSpec& spec() const { return spec_; }

  // Puts into the open store (before Finish).
  void PutShort(int kind, int field, int item, int sub1, int sub2, int16_t value);
  void PutReal(int kind, int field, int item, int sub1, int sub2, double value);
  void PutName(int kind, int field, int item, int sub1, const std::string& text);
  void PutLabel(int kind, int field, int item, int sub1, const std::string& text);
  void PutWaveTable(int field, int wave, int block, int32_t value);
  // The wave table, names and record files of one wave number, and its history files.
  void AddWave(int wave, const WaveSpec& wave_spec);
  // A wave record file in the wave folder with the given first text.
  void WriteWaveRecord(const std::string& name, const std::string& title);
  // Writes back and closes the store files.
  void Finish();

  const std::string& root() const { return root_; }
  std::string work() const { return root_ + "/work"; }
  std::string waves() const { return root_ + "/waves"; }

 private:
  void WriteHistories(int wave, const WaveSpec& w);

  std::string root_;
  core::CoreState state_;
  core::ModelCountTables counts_;
  ModelSpec spec_;
  bool open_ = false;
};

// The standard analysis folder of the tests (3 floors with X, Y and rotation, base sway X and Y):
//   floors: heights 300.5 f, centres of gravity (100 f, -50 f); labels "1FL", "ROOF5", "  B1";
//   floor points, from the centre of gravity: floor 1 four at (1000 i + 0.75, -10 i - 0.5),
//   floor 3 two at (1234.9, -0.5) and (40000, -40000); floor elements 1-2, 2-3 and 3-1 (code 4: swapped to 1-3);
//   groups: "GROUP-ONE" with waves 3, 12, 0 and a full 60-character name with waves 3, 5;
//   wave 3: X "ELX" and Y "ELY", window 0 to 40,000 us by 10,000 (5 steps) with histories;
//   wave 12: X "TAFT" only, window 10,000 to 50,000 by 20,000 (3 steps) with histories;
//   wave 5: X "ELX", no histories (flag 0);
//   mode shapes: value 10 dof + m / 100 at degree of freedom dof, mode m.
void BuildStandardFolder(AnalysisFolder& folder, const ModelSpec& spec = ModelSpec());
extern const char* const kFullGroupName;  // 60 characters, the last one "Z"

// Makes a folder current for its lifetime.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path);
  ~CurrentFolder();

 private:
  std::string previous_;
};

}  // namespace sorvanetest
