// A small analysis folder for the export tests, written with the solver core the way the
// solver programs leave it: two floors with X, Y and rotation, base sway and rocking in X, one
// X frame of two levels (a spring and a bending member), one multi-shear-spring element, and
// three analysis groups over the waves 2 (with time histories) and 3 (without).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

namespace tabbreltest {

struct Options {
  int runStage = 3;
  int unitSystem = 1;
  int dampingType = 23;
  int baseDampingType = 11;
  int analysisKind = 3;
  int frameSetting = 1;
  int groundPoints = 4;  // samples of the ground acceleration's curve, 4 the desktop's cubic
  // Analysis-condition words (fields of the building's 16-bit store) set after the ones above.
  std::vector<std::pair<int, int16_t>> conditionWords;
  bool histories = true;      // wave 2 keeps its time histories
  int32_t interval = 10000;   // wave 2's output interval
  int32_t start = 0;          // wave 2's output start
  int32_t step = 5000;        // wave 2's analysis step
  int32_t analysisStart = 0;  // wave 2's first analysis step
  // Wave 2's history steps: after the first three (frame element states 0, 1, -1) the frame
  // element and the sway spring go through states 0 to 2 and back, so that state rows come in runs.
  int historySteps = 3;
  bool wave3Histories = false;  // wave 3 keeps them too, over its own window (0.01 to 0.05 s by 0.02)
  std::vector<std::vector<int16_t>> groups = {{2, 0}, {0}, {3, 2}};
  std::string waveTitle = "EL CENTRO NS";
  int caseCap = 3;                 // header word 39: cases per group and wave numbers
  std::string floorLabel = "1FL";  // the first floor's
  // The history values written in place of HistoryValue's, when given.
  double (*historyValue)(int kind, int field, int step) = nullptr;
  // Further maxima of wave 2 (a value and its time field), written after the fixture's own.
  struct Maximum {
    int kind, field, item, sub1, sub2;
    double value;
    int timeField;
    int32_t time;
  };
  std::vector<Maximum> maxima;
  // Freedoms of the base set besides Xo and Rx: header words 5 (Yo), 6 (θo) and 8 (Ry). The
  // whole structure's vectors then hold field * 10000 + dof * 100 + mode (negative), 11 modes.
  bool allBaseFreedoms = false;
  // Wave 2 has a Y and a θ component too ("ELY" "EL CENTRO EW", "ELR" "EL CENTRO RT"), whose
  // wave-table values are the X one's plus 100 and 200.
  bool wave2AllComponents = false;
  // The X frame's node i stands on floor 3 - i rather than floor i.
  bool frameNodesCrossed = false;
  // One Y sway spring "SWY" besides the X one, whether or not the base sways in Y.
  bool ySwaySpring = false;
};

// The value every real of the model store gets: its field plus a tenth of its first index,
// so that each cell of a table shows where it was read.
double ModelValue(int field, int index);
// The value of a history field at output step `step` (from 0): (step + 1) * 10000 + kind * 100 + field.
double HistoryValue(int kind, int field, int step);

// Writes the folder under `root` (control files there, work files in root/work).
void BuildSmallFolder(sorvanetest::AnalysisFolder& folder, const Options& options = Options());

}  // namespace tabbreltest
