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
#include "solvercore/zeroedmemory.h"

namespace core {

inline constexpr int CATALOGUE_ENTRIES = 20;
inline constexpr int CATALOGUE_TABLES = 5;
inline constexpr int CATALOGUE_ROWS = 5;

// One reading code's entries. The blocks are laid out as their users index them: integers
// (entry, k) and values (entry, table, row, value), the entry index varying fastest.
struct CatalogueTableSet {
  explicit CatalogueTableSet(int valuesPerRow = 10);
  void Clear();

  int valuesPerRow;                                  // 10, or 20 for the extended families
  std::array<std::string, CATALOGUE_ENTRIES> names;  // 10 characters each
  std::array<int16_t, CATALOGUE_ENTRIES * 5> integers{};
  ZeroedVector<double> values;  // sized for every entry; memory only where entries are read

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

// The viscoelastic device code 1032 and the VED1 catalogue it is evaluated with, which the
// programs find under the same code.
inline constexpr int32_t VED1_CATALOGUE_CODE = 1032;

// Codes 100-143, 1032, 2001, 2002 (rows of 10 values, tables 1-3).
void ReadDeviceCatalogue(CoreState& state, int32_t code, CatalogueTableSet& set);
// Codes 150, 151, 300, 301 (rows of 20 values, tables 1-5).
void ReadExtendedDeviceCatalogue(CoreState& state, int32_t code, CatalogueTableSet& set);
// The installed file of a reading code, or nullptr for the codes read from the input text.
const char* DeviceCatalogueFileName(int32_t code);

// The reading codes in the order the programs read them: the response program reads the first
// 23, the pre-check all 25 (then the numbered catalogues); the eigenvalue program reads 1032.
inline constexpr int32_t CATALOGUE_READING_ORDER[] = {100, 110, 120, 130, 140, 150, 300, 101, 102, 103, 111, 112, 113,
                                                      117, 121, 122, 131, 141, 142, 143, 151, 301, 1032, 2001, 2002};
inline constexpr int RESPONSE_CATALOGUE_COUNT = 23;
inline constexpr int PRECHECK_CATALOGUE_COUNT = 25;
bool IsExtendedCatalogueCode(int32_t code);

// One set per reading code, in the reading order; owned by the program for the whole run.
struct DeviceCatalogueTables {
  DeviceCatalogueTables();
  std::vector<CatalogueTableSet> sets;  // index i holds CATALOGUE_READING_ORDER[i]
  // The set of a reading code, or of a hysteresis code that shares one (200-203 use the sets
  // of 100-103, 210-217 those of 110-117); nullptr when there is none.
  CatalogueTableSet* Find(int32_t code);
};
// Reads the first `count` sets of the reading order, each with its reader.
void ReadDeviceCatalogues(CoreState& state, DeviceCatalogueTables& tables, int count);

inline constexpr int NUMBERED_CATALOGUE_ROWS = 400;

struct NumberedCatalogueTable {
  NumberedCatalogueTable();
  void Clear();
  std::array<std::string, NUMBERED_CATALOGUE_ROWS> names;  // 10 characters each
  std::vector<int16_t> integers;                           // (row, k), row fastest, k 1-5
  // (row, value), row fastest, value 1-20; memory only where rows are read
  ZeroedVector<double> values;
  int16_t& Integer(int row, int k) { return integers.at(static_cast<size_t>((row - 1) + NUMBERED_CATALOGUE_ROWS * (k - 1))); }
  int16_t Integer(int row, int k) const {
    return integers.at(static_cast<size_t>((row - 1) + NUMBERED_CATALOGUE_ROWS * (k - 1)));
  }
  double& Value(int row, int v) { return values.at(static_cast<size_t>((row - 1) + NUMBERED_CATALOGUE_ROWS * (v - 1))); }
  double Value(int row, int v) const {
    return values.at(static_cast<size_t>((row - 1) + NUMBERED_CATALOGUE_ROWS * (v - 1)));
  }
};

// The pre-check's order: 10051, 10911, 11101-11105, 11011, 11012, 11021, 11121, 13001.
inline constexpr int32_t NUMBERED_CATALOGUE_ORDER[] = {10051, 10911, 11101, 11102, 11103, 11104,
                                                       11105, 11011, 11012, 11021, 11121, 13001};
void ReadNumberedDeviceCatalogue(CoreState& state, int32_t code, NumberedCatalogueTable& table);
const char* NumberedCatalogueFileName(int32_t code);

}  // namespace core
