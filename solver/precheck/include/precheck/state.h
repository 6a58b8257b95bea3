// The state of one pre-check run. The program's main routine owns one PreCheckState and passes
// it by reference to every phase; nothing lives in file-scope variables, so a test can start
// each case from a fresh state.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "precheck/report.h"
#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"

namespace precheck {

// Time-history output switches, turned into output numbers by AssignOutputNumbers. One table
// per history kind, the table kind it describes (core::HISTORY_SECTION_KINDS: 1, 2, 3, 4, 5, 8, 9,
// 10, 11, 13, 14, 15, 21), indexed from 1 in the order the header file keeps them: per floor and
// spring (floor - 1) * L9 + spring, per direction and spring (direction - 1) * L4 + spring, per
// direction, frame and member ((direction - 1) * L2 + frame - 1) * L3 + member.
class OutputSwitches {
 public:
  OutputSwitches() = default;
  explicit OutputSwitches(const core::DimensionLimits& limits) { Resize(limits); }
  // Sizes every table to the limits and clears it.
  void Resize(const core::DimensionLimits& limits);

  int32_t& Wave() { return At(core::TABLE_WAVE, 1); }
  int32_t& Base() { return At(core::TABLE_BUILDING, 1); }
  int32_t& Floor(int f) { return At(core::TABLE_FLOR, f); }
  int32_t& FloorElement(int e) { return At(core::TABLE_FLEL, e); }
  int32_t& Mss(int e) { return At(core::TABLE_MUSS, e); }
  int32_t& Bmss(int e) { return At(core::TABLE_BMSS, e); }
  int32_t& FloorTorsion(int f, int s);
  int32_t& BaseTorsion(int s) { return At(core::TABLE_BATO, s); }
  int32_t& Sway(int d, int s);
  int32_t& Rock(int d, int s);
  int32_t& FrameMember(int d, int f, int m);
  int32_t& FrameElement(int d, int f, int e);
  int32_t& Vert(int s) { return At(core::TABLE_VERT, s); }

  // The whole table of a history kind (element 0 is index 1); empty for other kinds.
  const std::vector<int32_t>& Table(int kind) const;
  // Entry `index` (from 1) of the table of `kind`; an index outside the table is a fault.
  int32_t& At(int kind, int index);

 private:
  int32_t l2_ = 0, l3_ = 0, l4_ = 0, l9_ = 0;
  std::array<std::vector<int32_t>, core::TABLE_WAVE + 1> table_;  // by kind, up to the last
};

// First positions of the kinds whose items run per parent item (kKinds), indexed from 1 as the
// header file's position map holds them: per item for the multi-shear springs and the base's (6,
// 7: per element), the floor torsion springs and floor points (8, 19: per floor) and the cases (23:
// per group); per direction for the sway and rocking springs and the frames (10, 11, 12); per grid
// direction for the grid lines (18); per direction and frame (L2 * (direction - 1) + frame) for the
// frame levels and elements (13, 14) and the frames' pair kinds (31 to 34).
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
  static constexpr std::array<int, 15> kKinds = {
      core::TABLE_MUSS_SPRING, core::TABLE_BMSS_SPRING, core::TABLE_FLTO, core::TABLE_SWAY,
      core::TABLE_ROCK, core::TABLE_FRAM, core::TABLE_FRMA, core::TABLE_FREL,
      core::TABLE_GRID, core::TABLE_FLPO, core::TABLE_CASE, core::PAIR_MEMBER_2,
      core::PAIR_MEMBER_4, core::PAIR_FRAME_MEMBER, core::PAIR_FRAME_COUPLED};

 private:
  int32_t l2_ = 0;
  std::array<std::vector<int32_t>, core::PAIR_FRAME_COUPLED + 1> table_;  // by kind, up to the last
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
  // The last "*Resp" line of the condition pass, for the check that the analysis has a kind, and
  // the last "*Modl" line, for the check of the P-delta switch against a given stiffness.
  SizeLine respLine, modlLine;
  // What the data pass saw of the waves, for the check of the cases at its end: the waves that
  // "*WaveData" lines name and the wave of each "*CaseWave" line with where that line stands.
  struct CaseWaveLine {
    int32_t lineNumber;
    std::string keywordField;
    int16_t wave;
  };
  std::vector<int16_t> wavesNamed;
  std::vector<CaseWaveLine> caseWaves;
  // What the data pass saw of the structure matrices, by their field in the pair tables (1 mass,
  // 2 stiffness, 3 damping), for the check that a matrix the conditions take from the input was
  // given: the last "*MassMatr", "*StifMatr" or "*DampMatr" order line read whole (line 0: none)
  // with its order, and whether any line, "*MatrWrit8" included, wrote into the matrix.
  struct GivenMatrix {
    int32_t lineNumber = 0;
    std::string keywordField;
    int16_t order = 0;
    bool written = false;
  };
  std::array<GivenMatrix, 4> givenMatrices;
  // The last "*ModeDamp1" line read whole (line 0: none) and the modes its lines reached, for the
  // check that a damping built from the modes' ratios has one to take.
  SizeLine modeRatioLine;
  std::set<int> modeRatiosTyped;
  // The definition integers that the last "*RestData" line of each definition typed as 0 where 0
  // is a choice of the code's own (ZeroIsAChoice): the defaults leave them 0. A blank field or
  // one beyond the line's end is not typed.
  std::map<int, std::set<int>> typedZeroIntegers;
};

}  // namespace precheck
