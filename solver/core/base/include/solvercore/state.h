// The state that the solver core keeps for one program run. A program's main routine owns one
// CoreState and passes it by reference; nothing of it lives in file-scope variables, so a test
// can start from a fresh state every time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "solvercore/constants.h"
#include "solvercore/fileunits.h"
#include "solvercore/zeroedmemory.h"

namespace core {

// The twenty array limits, numbered 1 to 20. They fix the header and map layouts.
struct DimensionLimits {
  std::array<int32_t, DIMENSION_LIMIT_COUNT> value{};
  int32_t operator()(int n) const { return value.at(static_cast<size_t>(n - 1)); }
};

// Forty text slots of 256 characters, numbered 1 to 40, blank until a control file fills them.
struct ControlFileSlots {
  ControlFileSlots();
  std::array<std::string, CONTROL_SLOT_COUNT> slot;
  const std::string& operator()(int n) const { return slot.at(static_cast<size_t>(n - 1)); }
  std::string& operator()(int n) { return slot.at(static_cast<size_t>(n - 1)); }
};

// The 40 header words of the model, numbered 1 to 40.
struct ModelHeader {
  std::array<int16_t, MODEL_HEADER_WORDS> word{};
  int16_t operator()(int n) const { return word.at(static_cast<size_t>(n - 1)); }
  int16_t& operator()(int n) { return word.at(static_cast<size_t>(n - 1)); }
};

// Degree-of-freedom numbering derived from the header: groups 1 X, 2 Y, 3 theta of the floors,
// 4 Xo, 5 Yo, 6 theta-o, 7 Rx, 8 Ry of the base (index 0 unused).
struct DofGroups {
  std::array<int16_t, 9> count{};
  std::array<int16_t, 9> first{};
  int16_t superstructureOrder = 0;
  int16_t baseOrder = 0;
  int16_t wholeOrder = 0;
  // Direction ranges (1 X, 2 Y); an empty kind gives 2 to 1.
  int16_t frameFirst = 2, frameLast = 1;
  int16_t swayFirst = 2, swayLast = 1;
  int16_t rockFirst = 2, rockLast = 1;
};

// The 100 AnalysisOptions words (word n is field n of TABLE_BUILDING in unit 23).
struct AnalysisOptions {
  std::array<int16_t, ANALYSIS_OPTION_COUNT> word{};
  int16_t operator()(int n) const { return word.at(static_cast<size_t>(n - 1)); }
  int16_t& operator()(int n) { return word.at(static_cast<size_t>(n - 1)); }
};

// The five 16-bit count tables of the header, sized to the limits.
class ModelCountTables {
 public:
  ModelCountTables() = default;
  explicit ModelCountTables(const DimensionLimits& limits) { Resize(limits); }
  void Resize(const DimensionLimits& limits);

  // Per floor f: 1 torsion springs, 2 floor points.
  int16_t& FloorItemCounts(int f, int j) { return floorItem_.at(Index2(f, j, l1_)); }
  int16_t FloorItemCounts(int f, int j) const { return floorItem_.at(Index2(f, j, l1_)); }
  int16_t& MssSpringCounts(int e) { return mss_.at(static_cast<size_t>(e - 1)); }
  int16_t MssSpringCounts(int e) const { return mss_.at(static_cast<size_t>(e - 1)); }
  int16_t& BmssSpringCounts(int e) { return bmss_.at(static_cast<size_t>(e - 1)); }
  int16_t BmssSpringCounts(int e) const { return bmss_.at(static_cast<size_t>(e - 1)); }
  // Per direction d and frame f: 1 levels, 2 frame elements.
  int16_t& FrameSizeTable(int d, int f, int j) { return frame_.at(Index3(d, f, j)); }
  int16_t FrameSizeTable(int d, int f, int j) const { return frame_.at(Index3(d, f, j)); }
  int16_t& GroupCaseCounts(int g) { return group_.at(static_cast<size_t>(g - 1)); }
  int16_t GroupCaseCounts(int g) const { return group_.at(static_cast<size_t>(g - 1)); }

  int32_t floors() const { return l1_; }
  int32_t frames() const { return l2_; }
  size_t mssSize() const { return mss_.size(); }
  size_t bmssSize() const { return bmss_.size(); }
  size_t groupSize() const { return group_.size(); }

 private:
  static size_t Index2(int f, int j, int32_t rows) {
    if (f < 1 || f > rows || j < 1 || j > 2) return static_cast<size_t>(-1);
    return static_cast<size_t>(2 * (f - 1) + (j - 1));
  }
  size_t Index3(int d, int f, int j) const {
    if (d < 1 || d > 2 || f < 1 || f > l2_ || j < 1 || j > 2) return static_cast<size_t>(-1);
    return static_cast<size_t>(2 * l2_ * (d - 1) + 2 * (f - 1) + (j - 1));
  }
  int32_t l1_ = 0, l2_ = 0;
  std::vector<int16_t> floorItem_, mss_, bmss_, frame_, group_;
};

// Section bases of the position map (the map index before each section) and its length.
struct PositionMapLayout {
  int32_t countsEnd = 0;           // B: the last record of the counts
  std::array<int32_t, 61> base{};  // model sections by kind (6-8, 10-14, 18, 19, 23, 31-34)
  std::array<int32_t, 61> length{};
  std::array<int32_t, 31> historyBase{};  // history sections by history kind
  std::array<int32_t, 31> historyLength{};
  int32_t total = 0;  // N: the header file's record count
};

// Record arithmetic and in-memory copies over the model store and result files.
struct RecordStore {
  // FIELDS(unit, k) for units 21-40, k 1-30 (pair kinds 30 + k for units 26 and 34, history
  // kinds k for units 36-39).
  std::array<int16_t, 600> FieldsPerKind{};
  std::array<int32_t, TABLE_ITEM_COUNT_ENTRIES + 1> TableItemCounts{};  // COUNT(1..90)
  std::array<std::array<int32_t, 61>, 21> TableStartRecords{};          // START(unit - 20, kind)
  std::array<int32_t, 21> UnitSize{};                                   // SIZE(unit - 20)
  PositionMapLayout layout;
  StoreCopy<int32_t> PositionMap;  // MAP(1..N), element 0 unused

  // In-memory copies, element r - 1 = record r; used while the unit's SIZE is within its limit,
  // or beyond it for the units in wholeCopies: a program that rewrites the files all along holds
  // them whole where they fit in wholeCopyBytes (0: the limits alone), results first.
  uint64_t wholeCopyBytes = 0;
  uint32_t wholeCopies = 0;  // bit (unit - 20), set by ComputeRecordStoreOffsets
  // The copies that still hold only the zeros they were mapped with (bit unit - 20): clearing one
  // of them has nothing to do.
  uint32_t pristineCopies = 0;
  StoreCopy<int16_t> copy23, copy31;
  StoreCopy<int32_t> copy32;
  StoreCopy<double> copy25, copy26, copy33, copy34;
};

struct CoreState {
  DimensionLimits limits;
  ControlFileSlots slots;
  int32_t SilentMode = 0;
  FileUnits files;
  ModelHeader header;
  DofGroups dofs;
  AnalysisOptions options;
  RecordStore store;
};

}  // namespace core
