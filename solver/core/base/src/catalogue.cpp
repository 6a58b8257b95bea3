#include "solvercore/catalogue.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/blanks.h"
#include "solvercore/control.h"
#include "solvercore/filenames.h"
#include "solvercore/fixedfield.h"

namespace core {

CatalogueTableSet::CatalogueTableSet(int perRow) : valuesPerRow(perRow) { Clear(); }

void CatalogueTableSet::Clear() {
  for (auto& n : names) n.assign(10, ' ');
  integers.fill(0);
  values = ZeroedVector<double>(static_cast<size_t>(CATALOGUE_ENTRIES * CATALOGUE_TABLES * CATALOGUE_ROWS * valuesPerRow));
}

NumberedCatalogueTable::NumberedCatalogueTable() { Clear(); }

void NumberedCatalogueTable::Clear() {
  for (auto& n : names) n.assign(10, ' ');
  integers.assign(static_cast<size_t>(NUMBERED_CATALOGUE_ROWS * 5), 0);
  values = ZeroedVector<double>(static_cast<size_t>(NUMBERED_CATALOGUE_ROWS * 20));
}

const char* DeviceCatalogueFileName(int32_t code) {
  switch (code) {
    case 101: return CATALOGUE_BSHDRB01;
    case 102: return CATALOGUE_YGHDRB01;
    case 103: return CATALOGUE_TGHDRB01;
    case 111: return CATALOGUE_OLLPRB01;
    case 112: return CATALOGUE_STLPRB01;
    case 113: return CATALOGUE_OLLPRB02;
    case 117: return CATALOGUE_BSLPRB02;
    case 121: return CATALOGUE_BSLPRB01;
    case 122: return CATALOGUE_SWLPRB01;
    case 131: return CATALOGUE_ADLPRB01;
    case 141: return CATALOGUE_SWSNRB01;
    case 142: return CATALOGUE_SMSNRB01;
    case 143: return CATALOGUE_ADSNRB01;
    case 151: return CATALOGUE_BSERRB01;
    case 301: return CATALOGUE_BSHDRK01;
    case 1032: return CATALOGUE_TKVEDP01;
    case 2001: return CATALOGUE_SWVEDP01;
    case 2002: return CATALOGUE_TGVEDP01;
    default: return nullptr;
  }
}

const char* NumberedCatalogueFileName(int32_t code) {
  switch (code) {
    case 10051: return CATALOGUE_CLB10051;
    case 10911: return CATALOGUE_LSP10911;
    case 11101: return CATALOGUE_HID11101;
    case 11102: return CATALOGUE_OIL11102;
    case 11103: return CATALOGUE_HBD11103;
    case 11104: return CATALOGUE_OIL11104;
    case 11105: return CATALOGUE_KYD11105;
    case 11011: return CATALOGUE_RDT11011;
    case 11012: return CATALOGUE_RDT11012;
    case 11021: return CATALOGUE_PSA11021;
    case 11121: return CATALOGUE_BMD11121;
    case 13001: return CATALOGUE_RDT13001;
    default: return nullptr;
  }
}

namespace {

// The base codes, read from the input text, and the keys of their families there.
struct BaseFamilyKey {
  int32_t code;
  const char* key;
};
constexpr BaseFamilyKey kBaseFamilies[] = {{100, "*HDR1"}, {110, "*LPR1"}, {120, "*LPR2"}, {130, "*LPR3"}, {140, "*SNR1"}, {150, "*ERB1"}, {300, "*HDK1"}};

// The family key of a base code, null for a code of an installed file.
const char* BaseFamily(int32_t code) {
  for (const BaseFamilyKey& b : kBaseFamilies) {
    if (b.code == code) return b.key;
  }
  return nullptr;
}

std::string Key10(const std::string& k) { return k + std::string(10 - k.size(), ' '); }

// The lines of the input text that the base families can take: every key line and the data lines
// under a base family's keys, as the text unit gives them (cut or padded to the line width).
struct BaseFamilyLines {
  std::string path;
  std::vector<std::string> lines;
};

// Read once for a reading, at its first base code, and kept for the others.
using BaseFamilyLinesOnce = std::optional<BaseFamilyLines>;

BaseFamilyLines ReadBaseFamilyLines(CoreState& state) {
  std::vector<std::string> keys;
  for (const BaseFamilyKey& b : kBaseFamilies) {
    keys.push_back(Key10(b.key));
    keys.push_back(Key10(std::string(b.key) + "Data"));
  }
  BaseFamilyLines text;
  text.path = InputFilePath(state.slots);
  FileUnits& files = state.files;
  const int unit = UNIT_TEXT_INPUT;
  files.OpenFormatted(unit, text.path);
  UnitGuard guard(files, unit);
  bool kept = false;
  std::string line;
  while (files.ReadLine(unit, line)) {
    if (line[0] == '*') {
      const std::string_view key(line.data(), 10);
      kept = std::find(keys.begin(), keys.end(), key) != keys.end();
      text.lines.push_back(line);
      continue;
    }
    if (kept && line[0] != 'C' && FirstNonBlank1000(line) != 0) text.lines.push_back(line);
  }
  files.Close(unit, CloseStatus::kKeep);
  return text;
}

// Reads one reading code's sets from its installed file, or for a base code from the input
// text's lines (read into `inputLines` where they are not there yet), failing as the text unit
// would on a bad field.
void ReadCatalogue(CoreState& state, int32_t code, CatalogueTableSet& set, bool extended,
                   BaseFamilyLinesOnce& inputLines) {
  static const char* const kPlain[] = {"*HDR1", "*LPR1", "*LPR2", "*LPR3", "*SNR1", "*VED1"};
  static const char* const kExtended[] = {"*ERB1", "*HDK1"};
  set.valuesPerRow = extended ? 20 : 10;
  set.Clear();

  // The accepted keys: every family of the reader for a file, the code's own for the input text.
  std::vector<std::string> families;
  std::string path;
  const char* const family = BaseFamily(code);
  if (family != nullptr) {
    families.push_back(family);
  } else if (const char* name = DeviceCatalogueFileName(code)) {
    if (extended) {
      families.assign(std::begin(kExtended), std::end(kExtended));
    } else {
      families.assign(std::begin(kPlain), std::end(kPlain));
    }
    path = name;  // bare name: the solver folder
  } else {
    FailRun("no device catalogue for reading code " + std::to_string(code));
  }
  if (IsExtendedCatalogueCode(code) != extended) {
    FailRun("reading code " + std::to_string(code) + " belongs to the other catalogue reader");
  }
  const BaseFamilyLines* baseLines = nullptr;
  if (family != nullptr) {
    if (!inputLines) inputLines = ReadBaseFamilyLines(state);
    baseLines = &*inputLines;
  }
  FileUnits& files = state.files;
  const int unit = UNIT_TEXT_INPUT;
  std::size_t next = 0;
  std::string fileLine;
  // The next line of the source, or null at its end.
  auto readLine = [&]() -> const std::string* {
    if (baseLines != nullptr) return next < baseLines->lines.size() ? &baseLines->lines[next++] : nullptr;
    return files.ReadLine(unit, fileLine) ? &fileLine : nullptr;
  };
  const bool fromFile = baseLines == nullptr;
  if (fromFile) files.OpenFormatted(unit, path);
  std::optional<UnitGuard> guard;
  if (fromFile) guard.emplace(files, unit);
  auto fail = [&](const std::string& what) {
    if (baseLines != nullptr) FailUnit(unit, baseLines->path, what);
    files.Fail(unit, what);
  };
  enum Section {
    kNone,
    kEntries,
    kValues
  } section = kNone;
  const int max_table = extended ? 5 : 3;
  while (const std::string* read = readLine()) {
    const std::string& line = *read;
    if (line[0] == '*') {
      std::string key = line.substr(0, 10);
      section = kNone;
      for (const std::string& f : families) {
        if (key == Key10(f)) section = kEntries;
        if (key == Key10(f + "Data")) section = kValues;
      }
      continue;
    }
    if (line[0] == 'C' || FirstNonBlank1000(line) == 0) continue;
    if (section == kNone) continue;
    FixedFieldReader r(line, BlankRule::kZero);
    auto bad = [&]() { fail("numeric field does not convert in line \"" + std::string(plat::Trim(line.substr(0, 80), plat::Blanks::Spaces, plat::Ends::Back)) + "\""); };
    int32_t entry = 0;
    if (!r.ReadInt(10, entry)) bad();
    if (section == kEntries) {
      int16_t ints[5];
      for (int16_t& v : ints) {
        if (!r.ReadShort(10, v)) bad();
      }
      std::string name = r.ReadText(10);
      if (entry < 1 || entry > CATALOGUE_ENTRIES) continue;
      for (int k = 1; k <= 5; ++k) {
        int16_t v = ints[k - 1];
        bool row_count = extended || k <= 3;
        if (row_count) {
          set.Integer(entry, k) = (v >= 1 && v <= 5) ? v : 0;
        } else if (k == CATALOGUE_UNIT_FLAG) {
          set.Integer(entry, k) = (v == 0 || v == 1) ? v : 0;
        } else {
          set.Integer(entry, k) = v;
        }
      }
      set.names[static_cast<size_t>(entry - 1)] = name;
    } else {
      int32_t table = 0, row = 0;
      if (!r.ReadInt(10, table) || !r.ReadInt(10, row)) bad();
      std::vector<double> v(static_cast<size_t>(set.valuesPerRow));
      for (double& x : v) {
        if (!r.ReadReal(20, x)) bad();
      }
      if (entry < 1 || entry > CATALOGUE_ENTRIES || table < 1 || table > max_table || row < 1 || row > 5) continue;
      for (int i = 1; i <= set.valuesPerRow; ++i) set.Value(entry, table, row, i) = v[static_cast<size_t>(i - 1)];
    }
  }
  if (fromFile) files.Close(unit, CloseStatus::kKeep);

  // Values into the model's unit system, for the families whose forces are unit-dependent.
  int unit_switch = state.options(OPTION_UNIT_SWITCH);
  for (int e = 1; e <= CATALOGUE_ENTRIES; ++e) {
    if (extended) {
      if (unit_switch != 1 || code < 300 || code > 309) continue;
      for (int row = 1; row <= set.Integer(e, 1); ++row) {
        for (int v : {3, 5, 7, 9, 11, 13}) set.Value(e, 1, row, v) *= UNIT_FACTOR;
      }
      continue;
    }
    int flag = set.Integer(e, CATALOGUE_UNIT_FLAG);
    if (flag == unit_switch) continue;
    double factor;
    if (unit_switch == 0 && flag == 1) {
      factor = GRAVITY_FACTOR;
    } else if (unit_switch == 1 && flag == 0) {
      factor = UNIT_FACTOR;
    } else {
      continue;
    }
    if (code >= 100 && code <= 109) {
      for (int row = 1; row <= set.Integer(e, 1); ++row) {
        for (int v = 3; v <= 9; ++v) set.Value(e, 1, row, v) *= factor;
      }
    } else if (code >= 120 && code <= 129) {
      for (int row = 1; row <= set.Integer(e, 1); ++row) {
        for (int v = 3; v <= 10; ++v) set.Value(e, 1, row, v) *= factor;
      }
      for (int table = 2; table <= 3; ++table) {
        for (int row = 1; row <= set.Integer(e, table); ++row) set.Value(e, table, row, 3) *= factor;
      }
    } else if ((code >= 110 && code <= 119 && code != 117) || (code >= 130 && code <= 149)) {
      // LPR1, LPR3 and SNR1: the power-plus-log tables carry the force unit in their
      // coefficient and log term (values 3 and 5), not in the exponent. Code 117's entries are
      // plain ratios: its definition puts the unit in its own constants. LPR3's stiffness table
      // is a ratio too: its rubber term defaults to G A / H, G in the data's unit.
      for (int table = code >= 130 && code <= 139 ? 2 : 1; table <= 2; ++table) {
        for (int row = 1; row <= set.Integer(e, table); ++row) {
          set.Value(e, table, row, 3) *= factor;
          set.Value(e, table, row, 5) *= factor;
        }
      }
      // SNR1's added stiffnesses: the variant picks its row whatever the row count.
      if (code >= 140) {
        for (int row = 1; row <= 5; ++row) {
          set.Value(e, 3, row, 3) *= factor;
          set.Value(e, 3, row, 4) *= factor;
        }
      }
    }
  }
}

}  // namespace

void ReadDeviceCatalogue(CoreState& state, int32_t code, CatalogueTableSet& set) {
  BaseFamilyLinesOnce inputLines;
  ReadCatalogue(state, code, set, false, inputLines);
}

void ReadExtendedDeviceCatalogue(CoreState& state, int32_t code, CatalogueTableSet& set) {
  BaseFamilyLinesOnce inputLines;
  ReadCatalogue(state, code, set, true, inputLines);
}

bool IsExtendedCatalogueCode(int32_t code) { return code == 150 || code == 151 || code == 300 || code == 301; }

DeviceCatalogueTables::DeviceCatalogueTables() {
  for (int32_t code : CATALOGUE_READING_ORDER) sets.emplace_back(IsExtendedCatalogueCode(code) ? 20 : 10);
}

CatalogueTableSet* DeviceCatalogueTables::Find(int32_t code) {
  if ((code >= 200 && code <= 203) || (code >= 210 && code <= 217)) code -= 100;
  for (size_t i = 0; i < sets.size(); ++i) {
    if (CATALOGUE_READING_ORDER[i] == code) return &sets[i];
  }
  return nullptr;
}

void ReadDeviceCatalogues(CoreState& state, DeviceCatalogueTables& tables, int count) {
  BaseFamilyLinesOnce inputLines;
  for (int i = 0; i < count && i < static_cast<int>(tables.sets.size()); ++i) {
    int32_t code = CATALOGUE_READING_ORDER[i];
    ReadCatalogue(state, code, tables.sets[static_cast<size_t>(i)], IsExtendedCatalogueCode(code), inputLines);
  }
}

void ReadNumberedDeviceCatalogue(CoreState& state, int32_t code, NumberedCatalogueTable& table) {
  // Per code: integer fields before the reals, reals, integer fields after them.
  // clang-format off
  struct Format { int32_t code; int ints_before; int reals; int ints_after; };
  static const Format kFormats[] = {
      {10051, 1, 5, 1}, {10911, 1, 9, 0}, {11101, 2, 4, 0}, {11102, 2, 4, 0},  {11103, 2, 4, 0}, {11104, 2, 4, 0},
      {11105, 2, 4, 0}, {11011, 1, 8, 0}, {11012, 1, 8, 0}, {11021, 1, 10, 0}, {11121, 1, 5, 0}, {13001, 1, 15, 0},
  };
  // clang-format on
  const Format* format = nullptr;
  for (const Format& f : kFormats) {
    if (f.code == code) format = &f;
  }
  if (format == nullptr) FailRun("no numbered device catalogue " + std::to_string(code));
  table.Clear();
  FileUnits& files = state.files;
  const int unit = UNIT_TEXT_INPUT;
  files.OpenFormatted(unit, NumberedCatalogueFileName(code));
  UnitGuard guard(files, unit);
  std::string line;
  for (int row = 1; row <= NUMBERED_CATALOGUE_ROWS && files.ReadLine(unit, line); ++row) {
    FixedFieldReader r(line, BlankRule::kZero);
    auto bad = [&]() { files.Fail(unit, "numeric field does not convert in line " + std::to_string(row)); };
    int k = 1;
    for (int i = 0; i < format->ints_before; ++i) {
      if (!r.ReadShort(10, table.Integer(row, k++))) bad();
    }
    for (int v = 1; v <= format->reals; ++v) {
      if (!r.ReadReal(20, table.Value(row, v))) bad();
    }
    for (int i = 0; i < format->ints_after; ++i) {
      if (!r.ReadShort(10, table.Integer(row, k++))) bad();
    }
    table.names[static_cast<size_t>(row - 1)] = r.ReadText(10);
  }
  files.Close(unit, CloseStatus::kKeep);
}

}  // namespace core
