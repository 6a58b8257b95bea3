// Device catalogues: the keyword catalogues (entry and value sections of the families HDR1,
// LPR1, LPR2, LPR3, SNR1, VED1, ERB1, HDK1), read from the installed catalogue files or from the
// solver input text, and the twelve numbered catalogues of one device per line. Installed files
// are opened by their bare names, that is in the solver folder (the current folder).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "solvercore/state.h"

namespace core {

inline constexpr int CATALOGUE_ENTRIES = 20;
inline constexpr int CATALOGUE_TABLES = 5;
inline constexpr int CATALOGUE_ROWS = 5;

// One reading code's entries. The blocks are laid out as their users index them: integers
// (entry, k) and values (entry, table, row, value), the entry index varying fastest.
struct CatalogueTableSet {
  explicit CatalogueTableSet(int valuesPerRow = 10);
  void Clear();

  int valuesPerRow;                                   // 10, or 20 for the extended families
  std::array<std::string, CATALOGUE_ENTRIES> names;   // 10 characters each
  std::array<int16_t, CATALOGUE_ENTRIES * 5> integers{};
  std::vector<double> values;

  int16_t& Integer(int entry, int k) { return integers.at(static_cast<size_t>((entry - 1) + CATALOGUE_ENTRIES * (k - 1))); }
  int16_t Integer(int entry, int k) const {
    return integers.at(static_cast<size_t>((entry - 1) + CATALOGUE_ENTRIES * (k - 1)));
  }
  double& Value(int entry, int table, int row, int v) { return values.at(ValueIndex(entry, table, row, v)); }
  double Value(int entry, int table, int row, int v) const { return values.at(ValueIndex(entry, table, row, v)); }

 private:
  size_t ValueIndex(int entry, int table, int row, int v) const {
    return static_cast<size_t>((entry - 1) + CATALOGUE_ENTRIES * ((table - 1) + CATALOGUE_TABLES * ((row - 1) + CATALOGUE_ROWS * (v - 1))));
  }
};

// Codes 100-143, 1032, 2001, 2002 (rows of 10 values, tables 1-3).
void ReadDeviceCatalogue(CoreState& state, int32_t code, CatalogueTableSet& set);
// Codes 150, 151, 300, 301 (rows of 20 values, tables 1-5).
void ReadExtendedDeviceCatalogue(CoreState& state, int32_t code, CatalogueTableSet& set);
// The installed file of a reading code, or nullptr for the codes read from the input text.
const char* DeviceCatalogueFileName(int32_t code);

inline constexpr int NUMBERED_CATALOGUE_ROWS = 400;

struct NumberedCatalogueTable {
  NumberedCatalogueTable();
  void Clear();
  std::array<std::string, NUMBERED_CATALOGUE_ROWS> names;  // 10 characters each
  std::vector<int16_t> integers;                           // (row, k), row fastest, k 1-5
  std::vector<double> values;                              // (row, value), row fastest, value 1-20
  int16_t& Integer(int row, int k) { return integers.at(static_cast<size_t>((row - 1) + NUMBERED_CATALOGUE_ROWS * (k - 1))); }
  int16_t Integer(int row, int k) const {
    return integers.at(static_cast<size_t>((row - 1) + NUMBERED_CATALOGUE_ROWS * (k - 1)));
  }
  double& Value(int row, int v) { return values.at(static_cast<size_t>((row - 1) + NUMBERED_CATALOGUE_ROWS * (v - 1))); }
  double Value(int row, int v) const {
    return values.at(static_cast<size_t>((row - 1) + NUMBERED_CATALOGUE_ROWS * (v - 1)));
  }
};

// Codes 10051, 10911, 11101-11105, 11011, 11012, 11021, 11121, 13001.
void ReadNumberedDeviceCatalogue(CoreState& state, int32_t code, NumberedCatalogueTable& table);
const char* NumberedCatalogueFileName(int32_t code);

}  // namespace core
