// Factor rows and dependence definitions that the engineer writes into the solver input text
// ("*VelkFact1"/"*VkFaData1", "*VelkFact2"/"*VkFaData2", "*DepdData"), and their per-step
// update from the current response.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"

namespace core {

inline constexpr int FACTOR_ROWS = 250;
inline constexpr int FACTOR_COLUMNS = 420;
inline constexpr int DEPENDENCE_ROWS = 20;
inline constexpr int DEPENDENCE_COLUMNS = 40;
// The restoring-force code whose definitions the "*DepdData" section holds.
inline constexpr int DEPENDENCE_CODE = 97;

struct FactorTable {
  FactorTable() : values(static_cast<size_t>(FACTOR_ROWS * FACTOR_COLUMNS)) {}
  std::array<int16_t, 20> rowCounts{};  // 1 floor-mode rows, 2 floor-element-mode rows
  ZeroedVector<double> values;          // F(r, j), the row index varying fastest; memory only where used
  double& F(int r, int j) { return values.at(static_cast<size_t>((r - 1) + FACTOR_ROWS * (j - 1))); }
  double F(int r, int j) const { return values.at(static_cast<size_t>((r - 1) + FACTOR_ROWS * (j - 1))); }
};

struct DependenceTable {
  DependenceTable() : values(static_cast<size_t>(DEPENDENCE_ROWS * DEPENDENCE_COLUMNS), 0.0) {}
  std::array<int16_t, DEPENDENCE_ROWS * 5> header{};  // (row, k), the row index varying fastest
  std::vector<double> values;                         // (row, column), the row index varying fastest
  int16_t& Header(int r, int k) { return header.at(static_cast<size_t>((r - 1) + DEPENDENCE_ROWS * (k - 1))); }
  int16_t Header(int r, int k) const { return header.at(static_cast<size_t>((r - 1) + DEPENDENCE_ROWS * (k - 1))); }
  double& Value(int r, int j) { return values.at(static_cast<size_t>((r - 1) + DEPENDENCE_ROWS * (j - 1))); }
  double Value(int r, int j) const { return values.at(static_cast<size_t>((r - 1) + DEPENDENCE_ROWS * (j - 1))); }
};

// Read the input text (data folder and input file name of the control slots) on unit 41.
void ReadFloorFactors(CoreState& state, FactorTable& table);
void ReadFloorElementFactors(CoreState& state, FactorTable& table);
// Definitions whose rows lie outside 1-20 are rejected (their two value lines are passed over).
void ReadDependenceData(CoreState& state, int code, DependenceTable& table);

void UpdateFloorFactors(CoreState& state, FactorTable& table);
void UpdateFloorElementFactors(CoreState& state, FactorTable& table);
double EvaluateDependenceFactor(const CoreState& state, const FactorTable& table, int row);

}  // namespace core
