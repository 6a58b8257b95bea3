/*
 * Loads factor rows and dependence definitions from sections of the text input file, then combines
 * the factors with current results. The two factor readers share one parser, and the update
 * functions turn the coefficients into weighted force ratios stored back in the same rows.
 * EvaluateDependenceFactor uses the sum left by UpdateFloorElementFactors, so that update must run
 * first. Coefficient columns are placed by the floor or floor-element count in the header, which
 * must therefore stay the same between reading and use.
 */
#include "solvercore/factortables.h"

#include <string>

#include "platform/blanks.h"
#include "solvercore/control.h"
#include "solvercore/elementfields.h"
#include "solvercore/fixedfield.h"
#include "solvercore/recordstore.h"

namespace core {

namespace {

// Pads to the ten columns a key takes in the file. The key must not be longer than ten characters,
// or the unsigned subtraction wraps.
std::string Key10(const char* k) {
  std::string key = k;
  return key + std::string(10 - key.size(), ' ');
}

bool IsComment(const std::string& line) { return line[0] == 'C' || FirstNonBlank1000(line) == 0; }

// Holds the text input unit open for one pass over the file. Two readers cannot live at once,
// since they would open the same unit.
struct InputReader {
  FileUnits& files;
  int unit = UNIT_TEXT_INPUT;
  explicit InputReader(CoreState& state) : files(state.files) { files.OpenFormatted(unit, InputFilePath(state.slots)); }
  // Also runs while the exception from Bad unwinds, where a second exception would end the
  // process.
  ~InputReader() {
    try {
      files.Close(unit);
    } catch (...) {
    }
  }
  [[noreturn]] void Bad(const std::string& line) {
    files.Fail(unit, "numeric field does not convert in line \"" + std::string(plat::Trim(line.substr(0, 80), plat::Blanks::Spaces, plat::Ends::Back)) + "\"");
  }
};

// Shared reader of the two factor modes: `count_key` and `data_key` sections, row count `slot`,
// `n` items, and with `polynomial` the five trailing values of the floor-element mode.
void ReadFactors(CoreState& state, FactorTable& table, const char* count_key, const char* data_key, int slot, int n,
                 bool polynomial) {
  // Both row counts are cleared whichever mode is read, so one table holds the rows of one mode at
  // a time.
  table.rowCounts.fill(0);
  // Fresh zero pages rather than writing zeros over the whole table: most rows stay unused.
  table.values = ZeroedVector<double>(table.values.size());
  InputReader in(state);
  enum {
    kNone,
    kCount,
    kData
  } section = kNone;
  std::string line;
  // A reference, so the count section takes effect at once. It must come before the data section:
  // with the count still 0, data rows are dropped.
  int16_t& count = table.rowCounts[static_cast<size_t>(slot - 1)];
  while (in.files.ReadLine(in.unit, line)) {
    if (line[0] == '*') {
      std::string key = line.substr(0, 10);
      section = key == Key10(count_key) ? kCount : (key == Key10(data_key) ? kData : kNone);
      continue;
    }
    if (IsComment(line) || section == kNone) continue;
    FixedFieldReader r(line, BlankRule::kZero);
    if (section == kCount) {
      int32_t rows = 0;
      if (!r.ReadInt(10, rows)) in.Bad(line);
      // A count out of range is ignored and the earlier one stays.
      if (rows >= 1 && rows <= FACTOR_ROWS) count = static_cast<int16_t>(rows);
      continue;
    }
    int32_t a = 0, b = 0;
    double d1 = 0, d2 = 0;
    if (!r.ReadInt(10, a) || !r.ReadInt(10, b) || !r.ReadReal(20, d1) || !r.ReadReal(20, d2)) in.Bad(line);
    // n coefficients for X followed by n for Y.
    std::vector<double> coefficients(static_cast<size_t>(2 * n));
    for (double& c : coefficients) {
      if (!r.ReadReal(20, c)) in.Bad(line);
    }
    double poly[5] = {};
    if (polynomial) {
      for (double& c : poly) {
        if (!r.ReadReal(20, c)) in.Bad(line);
      }
      // A zero scale or constant term means 1. With the other three terms zero the polynomial is
      // then constantly 1.
      if (poly[0] == 0.0) poly[0] = 1.0;
      if (poly[1] == 0.0) poly[1] = 1.0;
    }
    // One line sets rows a to b alike. A range that is reversed or passes the declared count is
    // skipped whole.
    if (!(1 <= a && a <= b && b <= count)) continue;
    for (int row = a; row <= b; ++row) {
      table.F(row, 1) = d1;
      table.F(row, 2) = d2;
      for (int k = 1; k <= 2 * n; ++k) table.F(row, 10 + k) = coefficients[static_cast<size_t>(k - 1)];
      if (polynomial) {
        // The polynomial follows the coefficients: with n = 2 those fill columns 11-14 and the
        // five values columns 15-19.
        for (int i = 0; i < 5; ++i) table.F(row, 2 * n + 11 + i) = poly[i];
      }
    }
  }
}

}  // namespace

void ReadFloorFactors(CoreState& state, FactorTable& table) {
  ReadFactors(state, table, "*VelkFact1", "*VkFaData1", 1, state.header(HEADER_FLOORS), false);
}

void ReadFloorElementFactors(CoreState& state, FactorTable& table) {
  ReadFactors(state, table, "*VelkFact2", "*VkFaData2", 2, state.header(HEADER_FLOOR_ELEMENTS), true);
}

void ReadDependenceData(CoreState& state, int code, DependenceTable& table) {
  table.header.fill(0);
  std::fill(table.values.begin(), table.values.end(), 0.0);
  InputReader in(state);
  bool inside = false;
  std::string line;
  // Takes one whole line per list, even for a count of 0, so a definition always spans three
  // lines.
  auto read_list = [&](int count, std::vector<double>& list) {
    std::string values_line;
    if (!in.files.ReadLine(in.unit, values_line)) in.files.Fail(in.unit, "end of file inside a \"*DepdData\" definition");
    list.assign(static_cast<size_t>(std::max(count, 0)), 0.0);
    FixedFieldReader r(values_line, BlankRule::kZero);
    for (double& v : list) {
      if (!r.ReadReal(20, v)) in.Bad(values_line);
    }
  };
  while (in.files.ReadLine(in.unit, line)) {
    if (line[0] == '*') {
      inside = line.substr(0, 10) == Key10("*DepdData");
      continue;
    }
    if (IsComment(line) || !inside) continue;
    FixedFieldReader r(line, BlankRule::kZero);
    int32_t a = 0, b = 0, field_code = 0;
    if (!r.ReadInt(10, a) || !r.ReadInt(10, b) || !r.ReadInt(10, field_code)) in.Bad(line);
    if (code != DEPENDENCE_CODE || field_code != code) continue;
    int32_t p = 0, q = 0;
    if (!r.ReadInt(10, p) || !r.ReadInt(10, q)) in.Bad(line);
    // At most 20 values per list, which keeps the first list in columns 1-20 and the second in
    // 21-40.
    p = std::min(p, 10);
    q = std::min(q, 10);
    std::vector<double> first, second;
    // Both lists are read before the row range is checked, so that a rejected definition does not
    // leave its value lines to be parsed as the next definition.
    read_list(2 * p, first);
    read_list(2 * q, second);
    // The table has 20 rows: a definition reaching outside them is rejected whole.
    if (a < 1 || b > DEPENDENCE_ROWS) continue;
    for (int row = a; row <= b; ++row) {
      table.Header(row, 1) = static_cast<int16_t>(code);
      table.Header(row, 2) = static_cast<int16_t>(p);
      table.Header(row, 3) = static_cast<int16_t>(q);
      for (int j = 1; j <= 2 * p; ++j) table.Value(row, j) = first[static_cast<size_t>(j - 1)];
      for (int j = 1; j <= 2 * q; ++j) table.Value(row, 20 + j) = second[static_cast<size_t>(j - 1)];
    }
  }
}

// Sums coefficient times force over weight for each direction. A coefficient of 0.5, a force of 40
// and a weight of 100 add 0.2. The X sum goes to column 6, the Y sum to 7 and their total to 8.
void UpdateFloorFactors(CoreState& state, FactorTable& table) {
  const int nfl = state.header(HEADER_FLOORS);
  for (int r = 1; r <= table.rowCounts[0]; ++r) {
    double sx = 0.0, sy = 0.0;
    for (int k = 1; k <= nfl; ++k) {
      double stored = RecordStoreGetReal(state, UNIT_MODEL_REAL, TABLE_FLOR, FLOOR_X_WEIGHT, k, 0, 0);
      double x = RecordStoreGetReal(state, UNIT_RESULT_REAL, TABLE_FLOR, FLOOR_RESULT_X_RESTORING_FORCE, k, 0, 0);
      // A nonzero column 1 replaces the stored weight for all floors of the row.
      double mx = table.F(r, 1) != 0.0 ? table.F(r, 1) : stored;
      if (mx != 0.0) sx += table.F(r, 10 + k) * x / mx;
      double y = RecordStoreGetReal(state, UNIT_RESULT_REAL, TABLE_FLOR, FLOOR_RESULT_Y_RESTORING_FORCE, k, 0, 0);
      // Y takes column 2, then column 1, then the same stored weight as X. A weight still zero
      // drops the term instead of dividing by it.
      double my = table.F(r, 2) != 0.0 ? table.F(r, 2) : (table.F(r, 1) != 0.0 ? table.F(r, 1) : stored);
      if (my != 0.0) sy += table.F(r, 10 + nfl + k) * y / my;
    }
    table.F(r, 6) = sx;
    table.F(r, 7) = sy;
    table.F(r, 8) = sx + sy;
  }
}

// Unlike the floor mode, weights come only from the model, one per direction, and a weight that is
// not positive drops its term.
void UpdateFloorElementFactors(CoreState& state, FactorTable& table) {
  const int nfe = state.header(HEADER_FLOOR_ELEMENTS);
  for (int r = 1; r <= table.rowCounts[1]; ++r) {
    double sx = 0.0, sy = 0.0;
    for (int k = 1; k <= nfe; ++k) {
      double yx = RecordStoreGetReal(state, UNIT_MODEL_REAL, TABLE_FLEL, FLOOR_ELEMENT_X_WEIGHT, k, 0, 0);
      double zx = RecordStoreGetReal(state, UNIT_RESULT_REAL, TABLE_FLEL, FLOOR_ELEMENT_RESULT_X_FORCE_SUM, k, 0, 0);
      if (yx > 0.0) sx += table.F(r, 10 + k) * zx / yx;
      double yy = RecordStoreGetReal(state, UNIT_MODEL_REAL, TABLE_FLEL, FLOOR_ELEMENT_Y_WEIGHT, k, 0, 0);
      double zy = RecordStoreGetReal(state, UNIT_RESULT_REAL, TABLE_FLEL, FLOOR_ELEMENT_RESULT_Y_FORCE_SUM, k, 0, 0);
      if (yy > 0.0) sy += table.F(r, 10 + nfe + k) * zy / yy;
    }
    table.F(r, 3) = sx;
    table.F(r, 4) = sy;
    // Column 2 is a starting value here, not a weight: 0.1 with sums 0.2 and 0.3 gives 0.6.
    table.F(r, 5) = table.F(r, 2) + sx + sy;
  }
}

// Returns e * P(e * scale) / d, with e from column 5 and d from column 1. For e = 0.5, d = 2,
// scale 1, c0 = c1 = 1 and the rest 0, h is 0.5 and the result 0.5 * 1.5 / 2 = 0.375. An unknown
// row or a d that is not positive gives 0.
double EvaluateDependenceFactor(const CoreState& state, const FactorTable& table, int row) {
  if (row <= 0 || row > table.rowCounts[1]) return 0.0;
  double d = table.F(row, 1);
  if (d <= 0.0) return 0.0;
  const int nfe = state.header(HEADER_FLOOR_ELEMENTS);
  double e = table.F(row, 5);
  double h = e * table.F(row, 2 * nfe + 11);
  double c0 = table.F(row, 2 * nfe + 12), c1 = table.F(row, 2 * nfe + 13), c2 = table.F(row, 2 * nfe + 14),
         c3 = table.F(row, 2 * nfe + 15);
  return e * (c0 + c1 * h + c2 * h * h + c3 * h * h * h) / d;
}

}  // namespace core
