// The state of one pre-check run. The program's main routine owns one PreCheckState and passes
// it by reference to every phase; nothing lives in file-scope variables, so a test can start
// each case from a fresh state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "precheck/report.h"
#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"

namespace precheck {

// Time-history output switches, turned into output numbers by AssignOutputNumbers. One table
// per history kind (1, 2, 3, 4, 5, 8, 9, 10, 11, 13, 14, 15, 21), indexed from 1 in the order
// the header file keeps them: per floor and spring (floor - 1) * L9 + spring, per direction and
// spring (direction - 1) * L4 + spring, per direction, frame and member
// ((direction - 1) * L2 + frame - 1) * L3 + member.
class OutputSwitches {
 public:
  OutputSwitches() = default;
  explicit OutputSwitches(const core::DimensionLimits& limits) { Resize(limits); }
  // Sizes every table to the limits and clears it.
  void Resize(const core::DimensionLimits& limits);

  int32_t& Wave() { return At(21, 1); }
  int32_t& Base() { return At(1, 1); }
  int32_t& Floor(int f) { return At(2, f); }
  int32_t& FloorElement(int e) { return At(3, e); }
  int32_t& Mss(int e) { return At(4, e); }
  int32_t& Bmss(int e) { return At(5, e); }
  int32_t& FloorTorsion(int f, int s);
  int32_t& BaseTorsion(int s) { return At(9, s); }
  int32_t& Sway(int d, int s);
  int32_t& Rock(int d, int s);
  int32_t& FrameMember(int d, int f, int m);
  int32_t& FrameElement(int d, int f, int e);
  int32_t& Vert(int s) { return At(15, s); }

  // The whole table of a history kind (element 0 is index 1); empty for other kinds.
  const std::vector<int32_t>& Table(int kind) const;
  // Entry `index` (from 1) of the table of `kind`; an index outside the table is a fault.
  int32_t& At(int kind, int index);

 private:
  int32_t l2_ = 0, l3_ = 0, l4_ = 0, l9_ = 0;
  std::array<std::vector<int32_t>, 22> table_;
};

// First positions of the kinds whose items run per parent item (6, 7, 8, 10, 11, 12, 13, 14, 18,
// 19, 23, 31, 32, 33, 34), indexed from 1 as the header file's position map holds them: per
// item for 6, 7, 8, 19, 23; per direction for 10, 11, 12; per grid direction for 18; per
// direction and frame (L2 * (direction - 1) + frame) for 13, 14 and 31 to 34.
class FirstPositionTables {
 public:
  FirstPositionTables() = default;
  explicit FirstPositionTables(const core::DimensionLimits& limits) { Resize(limits); }
  void Resize(const core::DimensionLimits& limits);
  void Clear();

  int32_t& At(int kind, int index);
  int32_t At(int kind, int index) const;
  int32_t& Frame(int kind, int direction, int frame) { return At(kind, l2_ * (direction - 1) + frame); }
  int32_t Frame(int kind, int direction, int frame) const { return At(kind, l2_ * (direction - 1) + frame); }
  const std::vector<int32_t>& Table(int kind) const;

  // The kinds that have a first-position table, in the header file's order.
  static constexpr std::array<int, 15> kKinds = {6, 7, 8, 10, 11, 12, 13, 14, 18, 19, 23, 31, 32, 33, 34};

 private:
  int32_t l2_ = 0;
  std::array<std::vector<int32_t>, 35> table_;
};

struct PreCheckState {
  PreCheckState();  // the standard limits; tables sized to them
  // Sets new limits and resizes every table to them (cleared).
  void SetLimits(const int32_t (&values)[core::DIMENSION_LIMIT_COUNT]);

  // Limits, control slots, file units, ModelHeader words, DofGroups, AnalysisOptions (the
  // AnalysisConditions of the condition pass) and the record store with its TableItemCounts.
  core::CoreState core;
  // FloorSubCounts, ShearSpringCounts, BaseShearSpringCounts, FrameCounts and GroupCaseCounts.
  core::ModelCountTables counts;
  OutputSwitches switches;
  FirstPositionTables firstPositions;
  PreCheckReport report;
  // The data pass's two square work matrices, column-major: the structure matrix with the
  // sixteenth limit as leading dimension, the frame matrix with the third. Zero pages: only a
  // model given by its matrices uses them.
  core::ZeroedVector<double> structureMatrix;
  core::ZeroedVector<double> frameMatrix;
  // The last "*Disp" and "*Flor" lines of the size pass (line 0: none) and whether they were
  // reported, for the check that the model has floors and floor freedoms.
  struct SizeLine {
    int32_t lineNumber = 0;
    std::string keywordField;
    bool reported = false;
  };
  SizeLine dispLine, floorLine;
  // What the data pass saw of the waves, for the check of the cases at its end: the waves that
  // "*WaveData" lines name and the wave of each "*CaseWave" line with where that line stands.
  struct CaseWaveLine {
    int32_t lineNumber;
    std::string keywordField;
    int16_t wave;
  };
  std::vector<int16_t> wavesNamed;
  std::vector<CaseWaveLine> caseWaves;
};

}  // namespace precheck
