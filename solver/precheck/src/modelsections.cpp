/*
 * Describes how the lines of each numbered model data section are laid out and turns them into
 * entries of the record store. The layouts form one table, built on first use and sorted by code;
 * ParseModelSection looks up the current section's code there and hands the line to the parser for
 * its form. A parser reads the keys that select items, then the values, and checks them before
 * anything goes to the store, so a refused line leaves only a message in the report. Matrix
 * sections also read the following input lines themselves and advance the same line counter as the
 * caller.
 */
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "precheck/datapass.h"
#include "precheck/elementmodels.h"
#include "precheck/listdirected.h"
#include "precheck/rangestore.h"
#include "precheck/report.h"
#include "precheck/restdata.h"
#include "precheck/sections.h"
#include "solvercore/constants.h"
#include "solvercore/recordstore.h"

namespace precheck {

using namespace core;

// Turns a column text into one entry per field, in the order the fields stand on the input line:
// "I2-3 R1" gives integer 2, integer 3, real 1. A letter must be followed by a number or by a
// range with a dash, and only spaces may part the items. The order matters, since ReadColumns
// consumes the line in exactly this sequence.
std::vector<ValueColumn> Columns(const char* text) {
  std::vector<ValueColumn> columns;
  const char* p = text;
  while (*p != '\0') {
    if (*p == ' ') {
      ++p;
      continue;
    }
    char type = *p++;
    char* end = nullptr;
    long first = std::strtol(p, &end, 10);
    long last = first;
    p = end;
    if (*p == '-') {
      last = std::strtol(p + 1, &end, 10);
      p = end;
    }
    for (long f = first; f <= last; ++f) columns.push_back({type, static_cast<int16_t>(f)});
  }
  return columns;
}

// Number of integer fields at the start of a line that select the items it applies to. The values
// begin right behind them, so a wrong count shifts every value of the section into another field.
// The model-wide table has a single item and needs no keys; the default of 2 is a plain range of
// items, whose ends may come in either order.
int KeyFieldCount(int kind) {
  switch (kind) {
    case TABLE_BUILDING: return 0;
    case TABLE_SWAY:
    case TABLE_ROCK:
    case TABLE_FRAM:
    case TABLE_GRID: return 3;
    case TABLE_FLTO:
    case TABLE_FLPO:
    case TABLE_CASE: return 4;
    case TABLE_FRMA:
    case TABLE_FREL: return 5;
    default: return 2;
  }
}

namespace {

ModelSection Values(int16_t code, int kind, const char* columns) {
  return ModelSection{code, SectionForm::kValues, kind, Columns(columns)};
}
// The unit also sets the width of the name: ParseName reads 5 characters for UNIT_LABELS and 60
// for any other unit.
ModelSection Name(int16_t code, int kind, int unit) {
  return ModelSection{code, SectionForm::kName, kind, {}, unit, 1};
}

// The element families of the property sections and the properties they share.
struct Family {
  // Added to a property's base code to give the section code: base 281 with offset 2 is section
  // 283.
  int offset;
  int kind;
};
constexpr Family kFrEl{0, TABLE_FREL}, kSway{1, TABLE_SWAY}, kRock{2, TABLE_ROCK}, kVert{3, TABLE_VERT},
    kMuSS{4, TABLE_MUSS}, kBMSS{5, TABLE_BMSS}, kFlTo{6, TABLE_FLTO}, kBaTo{7, TABLE_BATO}, kFrEB{8, TABLE_FREL},
    kFrES{9, TABLE_FREL};
// The last two families are left out because they take none of the shared layouts; BuildSections
// gives them their sections one by one.
constexpr Family kSpringFamilies[] = {kFrEl, kSway, kRock, kVert, kMuSS, kBMSS, kFlTo, kBaTo};

// Builds the table in three steps whose order matters: the fixed sections, the shared properties
// for each spring family, then the layouts that differ from the shared ones. The last number of a
// matrix entry is the field its matrix is stored under, and it does not follow the codes: 121, 122
// and 123 go to fields 1, 3 and 2.
std::vector<ModelSection> BuildSections() {
  std::vector<ModelSection> s = {
      {101, SectionForm::kTitle, TABLE_BUILDING, {}, UNIT_NAMES, 0},
      Name(102, TABLE_FLOR, UNIT_LABELS),
      Name(103, TABLE_FLEL, UNIT_LABELS),
      Name(104, TABLE_FRAM, UNIT_LABELS),
      Name(105, TABLE_FREL, UNIT_LABELS),
      Name(106, TABLE_SWAY, UNIT_LABELS),
      Name(107, TABLE_ROCK, UNIT_LABELS),
      Name(108, TABLE_VERT, UNIT_LABELS),
      Name(109, TABLE_MUSS, UNIT_LABELS),
      Name(110, TABLE_BMSS, UNIT_LABELS),
      Name(111, TABLE_FLTO, UNIT_LABELS),
      Name(112, TABLE_BATO, UNIT_LABELS),
      Name(113, TABLE_REST, UNIT_LABELS),
      Name(114, TABLE_GROP, UNIT_NAMES),
      Name(115, TABLE_CASE, UNIT_NAMES),
      {121, SectionForm::kStructureMatrix, PAIR_ALL, {}, 0, 1},
      {122, SectionForm::kStructureMatrix, PAIR_ALL, {}, 0, 3},
      {123, SectionForm::kStructureMatrix, PAIR_ALL, {}, 0, 2},
      {124, SectionForm::kFrameMatrix, PAIR_FRAME_MEMBER, {}, 0, 1},
      {125, SectionForm::kFrameMatrix, PAIR_FRAME_MEMBER, {}, 0, 2},
      Values(141, TABLE_FRAM, "I1"),
      Values(151, TABLE_FLEL, "I1-3"),
      Values(152, TABLE_FRMA, "I1"),
      Values(153, TABLE_FREL, "I41-44"),
      Values(154, TABLE_MUSS, "I41-44"),
      Values(155, TABLE_PANL, "I1"),
      Values(161, TABLE_GRID, "R1"),
      Values(166, TABLE_FLOR, "I1 R1"),
      Values(171, TABLE_FLOR, "I2-3 R2-3"),
      Values(172, TABLE_BUILDING, "I101-102 R1-2"),
      Values(173, TABLE_PANL, "I2-3 R1-2"),
      Values(174, TABLE_FLOR, "I4-5 R4-5 I6-7 R6-7"),
      Values(175, TABLE_BUILDING, "I103-104 R3-4 I105-106 R5-6"),
      Values(176, TABLE_FLPO, "I1-2 R1-2"),
      Values(181, TABLE_FRMA, "I2 R1 I3-4 R2-3 I5-6 R4-5"),
      Values(182, TABLE_FRAM, "I2 R1 I3-4 R2-3 I5-6 R4-5"),
      Values(183, TABLE_SWAY, "I41 R61 I42-43 R62-63 I44-45 R64-65"),
      Values(184, TABLE_ROCK, "I41 R61 I42-43 R62-63 I44-45 R64-65"),
      Values(185, TABLE_VERT, "I41-42 R61-62"),
      Values(186, TABLE_MUSS, "R61 I46-47 R62-63"),
      Values(187, TABLE_BMSS, "R61 I46-47 R62-63"),
      Values(201, TABLE_FLOR, "R21-23"),
      Values(202, TABLE_BUILDING, "R21-25"),
      Values(203, TABLE_PANL, "R6-10"),
      Values(206, TABLE_FLEL, "R6-7"),
      Values(221, TABLE_FRAM, "I7-8"),
      Values(222, TABLE_FREL, "I45-46"),
      {381, SectionForm::kRestData, TABLE_REST, {}, 0, 0},
      Values(421, TABLE_MODE, "R1"),
      Values(426, TABLE_BUILDING, "R31-32"),
      Values(431, TABLE_FLOR, "R31-33"),
      Values(432, TABLE_BUILDING, "R33-37"),
      Values(481, TABLE_BUILDING, "R38-42 R56-60"),
      Values(491, TABLE_BUILDING, "R43-47"),
  };
  // Properties shared by the spring families, then the members with fields of their own.
  struct Property {
    int base;
    const char* columns;
  };
  // clang-format off
  const Property shared[] = {
      {231, "I1 R20"},     {241, "I2-3"},   {261, "R1-3"},   {281, "R4"},  {301, "R6-9"}, {321, "R10"},
      {341, "R11-14"},     {361, "R16-18"}, {401, "R36"},    {441, "R31 R33"}, {461, "R32"},
  };
  // clang-format on
  for (const Property& p : shared) {
    // Base 441 with offset 6 makes section 447 with reals 31 and 33. The bases lie at least 10
    // apart and the offsets here end at 7, so no two properties meet on one code.
    for (const Family& f : kSpringFamilies) s.push_back(Values(static_cast<int16_t>(p.base + f.offset), f.kind, p.columns));
  }
  // Replaces the entry when the code is already there and adds one otherwise, which keeps each
  // code single. Sections 261, 405 and 406 replace a shared layout; the other calls add new codes.
  // Run before the shared loop, it would leave two entries for those three.
  auto ownLayout = [&](int16_t code, int kind, const char* columns) {
    auto it = std::find_if(s.begin(), s.end(), [&](const ModelSection& m) { return m.code == code; });
    if (it != s.end()) {
      *it = Values(code, kind, columns);
    } else {
      s.push_back(Values(code, kind, columns));
    }
  };
  ownLayout(261, kFrEl.kind, "R1-3 R65");
  ownLayout(269, kFrEB.kind, "R81-82");
  ownLayout(270, kFrES.kind, "R101-104");
  ownLayout(289, kFrEB.kind, "R85");
  ownLayout(290, kFrES.kind, "R105");
  ownLayout(349, kFrES.kind, "R121-124");
  ownLayout(369, kFrES.kind, "R126-128");
  ownLayout(405, kMuSS.kind, "R71-72");
  ownLayout(406, kBMSS.kind, "R71-72");
  ownLayout(409, kFrES.kind, "R116");
  ownLayout(469, kFrEB.kind, "R92");
  ownLayout(470, kFrES.kind, "R112");
  // FindModelSection searches by halves and needs ascending codes; the entries above are not in
  // that order.
  std::sort(s.begin(), s.end(), [](const ModelSection& a, const ModelSection& b) { return a.code < b.code; });
  return s;
}

// ---- Reading -------------------------------------------------------------------------------------

bool ReadKeys(FixedFieldReader& reader, int count, RangeKeys& keys) {
  for (int i = 0; i < count; ++i) {
    if (!reader.ReadShort(INTEGER_FIELD_WIDTH, keys.k[i])) return false;
  }
  return true;
}

// The values of the columns: integers into iv and reals into rv at the column's field.
struct FieldValues {
  // Both maps are ordered by field, which StoreFieldValues relies on to find runs of consecutive
  // fields.
  std::map<int, int16_t> integers;
  std::map<int, double> reals;
};

// typedZeros, when given, receives the integer columns whose field holds a typed 0 (a blank field,
// or one beyond the line's end, reads as 0 without being typed).
bool ReadColumns(FixedFieldReader& reader, const std::vector<ValueColumn>& columns, FieldValues& values,
                 std::string_view line = {}, std::set<int>* typedZeros = nullptr) {
  for (const ValueColumn& c : columns) {
    if (c.type == 'I') {
      int16_t v = 0;
      // Taken before the read, so that the text between here and the new column is this field
      // alone.
      const size_t from = reader.column();
      if (!reader.ReadShort(INTEGER_FIELD_WIDTH, v)) return false;
      values.integers[c.field] = v;
      // The test against the line's size also protects substr, which throws when its start lies
      // beyond the end of the text.
      if (typedZeros != nullptr && v == 0 && from < line.size()) {
        const std::string_view text = line.substr(from, reader.column() - from);
        if (text.find_first_not_of(" \t,") != std::string_view::npos) typedZeros->insert(c.field);
      }
    } else {
      double v = 0.0;
      if (!reader.ReadReal(REAL_FIELD_WIDTH, v)) return false;
      values.reals[c.field] = v;
    }
  }
  return true;
}

// Stores field values run by run of consecutive fields: the integers first, then the reals.
void StoreFieldValues(PreCheckState& state, int kind, const RangeKeys& keys, const FieldValues& values) {
  // Works on one map at a time and does nothing for an empty one. The buffers reach up to the
  // highest field, with field f at index f - 1, and only the runs are passed on. For "R1-3 R65"
  // that means 65 places, then one call for fields 1 to 3 and one for 65. Fields 4 to 64 are zero
  // in the buffer but must not be stored, as other sections give some of them.
  auto store = [&](int unit, const auto& byField) {
    if (byField.empty()) return;
    int top = byField.rbegin()->first;
    std::vector<int16_t> iv(static_cast<size_t>(top), 0);
    std::vector<double> rv(static_cast<size_t>(top), 0.0);
    for (const auto& [field, v] : byField) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int16_t>) {
        iv[static_cast<size_t>(field - 1)] = v;
      } else {
        rv[static_cast<size_t>(field - 1)] = v;
      }
    }
    auto it = byField.begin();
    while (it != byField.end()) {
      int first = it->first, last = first;
      for (++it; it != byField.end() && it->first == last + 1; ++it) last = it->first;
      StoreValueRange(state, unit, kind, first, keys, first, last, iv.data(), nullptr, rv.data());
    }
  };
  store(UNIT_MODEL_SHORT, values.integers);
  store(UNIT_MODEL_REAL, values.reals);
}

void SyntaxError(PreCheckState& state, const PassPosition& pos) {
  WriteSyntaxError(state.report, pos.lineCounter, pos.keywordField);
}

// The floor element an element belongs to must be one of the model's floor elements.
bool FloorElementValid(const PreCheckState& state, int16_t code, const FieldValues& values) {
  // Both sections list integer 41 among their columns; at() would throw if a layout lost it. A
  // blank field reads as 0 and is refused here.
  if (code != 153 && code != 154) return true;
  int16_t e = values.integers.at(41);
  return e >= 1 && e <= state.core.header(HEADER_FLOOR_ELEMENTS);
}

// A frame element's levels must be levels of every frame the line selects (-1 and 0 are the
// ground): a level beyond a frame would only fail when the response program places it.
bool FrameLevelsValid(const PreCheckState& state, int16_t code, const RangeKeys& keys, const FieldValues& values) {
  if (code != 153) return true;
  const int d = keys(1);
  if (d != 1 && d != 2) return true;  // selects nothing
  // The two frame keys may come in either order and may reach past the model. Keys 5 and 2 with 4
  // frames check frames 2 to 4; a range wholly outside checks nothing and passes.
  const int first = std::max(1, std::min<int>(keys(2), keys(3)));
  const int last = std::min<int>(state.core.header(HeaderFramesWord(d)), std::max<int>(keys(2), keys(3)));
  for (int f = first; f <= last; ++f) {
    const int levels = state.counts.FrameSizeTable(d, f, 1);
    for (int field : {42, 43}) {
      const int level = values.integers.at(field);
      if (level < -1 || level > levels) return false;
    }
  }
  return true;
}

// "*FrElType": the rule 1 to 13 on a skeleton of type 1 or 2, or no rule (0) on the elastic
// skeleton (0); rule 13 also runs on type 0. Any other pair would leave the member elastic
// without a word. The TAKEDA model's rule runs on the member's restoring-force definition,
// which a later line may give: it is checked once the data are read.
bool FrameRuleTypeValid(int16_t code, const FieldValues& values) {
  if (code != 241) return true;
  const int rule = values.integers.at(2), skeleton = values.integers.at(3);
  if (skeleton < 0 || skeleton > 2) return false;
  // Tested before the rule's range, so this rule is accepted with skeleton 0, 1 or 2 whatever its
  // own number is.
  if (rule == kTakedaRule) return true;
  if (rule < 0 || rule > 13) return false;
  return skeleton == 0 || rule >= 1;
}

// Weights ("*FlorWeig" to "*FlElWeig") and the elastic (first) stiffnesses of the spring
// families ("*FrElStif" to "*BaToStif", value 1) that are negative: the message naming what is
// wrong, or none. Zero stays allowed: massless levels and members without stiffness are models.
// The later stiffnesses may be negative: they are softening branches of the skeleton.
std::optional<core::Message> PhysicalValueRefusal(int16_t code, const FieldValues& values) {
  const bool weights = code >= 201 && code <= 206;
  const bool stiffnesses = code >= 261 && code <= 268;
  if (!weights && !stiffnesses) return std::nullopt;
  for (const auto& [field, v] : values.reals) {
    // Section 261 also carries real 65, which is passed over here like the later stiffnesses.
    if (stiffnesses && field != 1) continue;
    if (v < 0.0) return weights ? core::Message::kNegativeWeight : core::Message::kNegativeStiffness;
  }
  return std::nullopt;
}

// Reads the whole line before checking it, because the checks fetch fields with at() and need
// every column of the layout present. Storing comes last: a line with one bad value changes
// nothing, not even its good values.
void ParseValues(PreCheckState& state, const ModelSection& s, PassPosition& pos, const std::string& line) {
  FixedFieldReader reader = PreCheckFieldReader(line);
  RangeKeys keys;
  FieldValues values;
  if (!ReadKeys(reader, KeyFieldCount(s.kind), keys) || !ReadColumns(reader, s.columns, values)) {
    SyntaxError(state, pos);
    return;
  }
  if (!FloorElementValid(state, s.code, values) || !FrameLevelsValid(state, s.code, keys, values) ||
      !FrameRuleTypeValid(s.code, values)) {
    WriteErrorLine(state.report, pos.lineCounter, core::Message::kValueOutOfRange, pos.keywordField);
    return;
  }
  if (const std::optional<core::Message> refusal = PhysicalValueRefusal(s.code, values)) {
    WriteErrorLine(state.report, pos.lineCounter, *refusal, pos.keywordField);
    return;
  }
  StoreFieldValues(state, s.kind, keys, values);
  if (s.kind == TABLE_MODE) {
    // Each accepted line overwrites this, so it ends up naming the last one that gave mode values.
    state.modeRatioLine = PreCheckState::SizeLine{pos.lineCounter, pos.keywordField, false};
    const int first = std::max(1, std::min<int>(keys(1), keys(2)));
    const int last = std::min<int>(state.core.store.TableItemCounts[TABLE_MODE], std::max<int>(keys(1), keys(2)));
    // Notes every mode the line covers, limited to the modes the model has. Keys 3 and 1 note
    // modes 1, 2 and 3; a mode given twice stays in the set once.
    for (int mode = first; mode <= last; ++mode) state.modeRatiosTyped.insert(mode);
  }
}

void ParseName(PreCheckState& state, const ModelSection& s, PassPosition& pos, const std::string& line) {
  FixedFieldReader reader = PreCheckFieldReader(line);
  RangeKeys keys;
  if (!ReadKeys(reader, KeyFieldCount(s.kind), keys)) {
    SyntaxError(state, pos);
    return;
  }
  // Only the string that fits the unit is filled; the other is passed on empty.
  std::string name5, name60;
  if (s.nameUnit == UNIT_LABELS) {
    name5 = reader.ReadText(5);
  } else {
    name60 = reader.ReadText(60);
  }
  int field = s.field;
  StoreNameRange(state, s.nameUnit, s.kind, field, keys, name60, name5);
}

// The line starts with the number of the title field instead of item keys, so the field comes from
// the input and not from the section's table entry.
void ParseTitle(PreCheckState& state, PassPosition& pos, const std::string& line) {
  FixedFieldReader reader = PreCheckFieldReader(line);
  int16_t number = 0;
  // The model-wide item has five title fields; another number would reach a foreign record.
  if (!reader.ReadShort(INTEGER_FIELD_WIDTH, number) ||
      number < 1 || number > FieldsOf(state.core.store, UNIT_NAMES, TABLE_BUILDING)) {
    SyntaxError(state, pos);
    return;
  }
  std::string title = reader.ReadText(60);
  int field = number;
  StoreNameRange(state, UNIT_NAMES, TABLE_BUILDING, field, RangeKeys{}, title, std::string());
}

// ---- Matrices --------------------------------------------------------------------------------------

// Reads `order` rows of `order` values from the input text into the column-major matrix
// (leading dimension ld), or only passes over them when matrix is null. The lines are counted.
// On a bad value or the end of the file, problemLine is the line to report.
ListReadResult ReadMatrixRows(PreCheckState& state, PassPosition& pos, int order, int ld, double* matrix,
                              int32_t& problemLine) {
  // Every line taken here is counted in the caller's position, so that errors in later sections
  // still name the right line.
  auto nextLine = [&](std::string& text) {
    if (!state.core.files.ReadLine(UNIT_TEXT_INPUT, text)) return false;
    ++pos.lineCounter;
    return true;
  };
  ListReadResult result = ListReadResult::kOk;
  // A negative order gives an empty row and no turn of the loop, and the result is kOk with no
  // line read.
  std::vector<double> row(static_cast<size_t>(std::max(order, 0)), 0.0);
  for (int i = 1; i <= order; ++i) {
    // ReadListValues leaves null places alone, so without this a null would repeat the value of
    // the row above. After the fill, "1,,3" reads as 1, 0, 3.
    std::fill(row.begin(), row.end(), 0.0);
    int32_t before = pos.lineCounter;
    int badLine = 0;
    // Each row starts on a new line: whatever follows the last value it needs on its line is
    // dropped. A row may also spread over several lines.
    ListReadResult r = ReadListValues(nextLine, order, row.data(), &badLine);
    if (r == ListReadResult::kEndOfFile) {
      problemLine = pos.lineCounter;
      return r;
    }
    // Only the first bad row is reported, but the remaining rows are still read, since otherwise
    // the caller would take them for lines of the section.
    if (r == ListReadResult::kBadValue && result == ListReadResult::kOk) {
      result = r;
      problemLine = before + badLine;
    }
    if (matrix != nullptr) {
      // Input comes by rows while the matrix is stored by columns: with ld = 4, row 2 column 3
      // goes to index 1 + 2 * 4 = 9.
      for (int j = 1; j <= order; ++j) matrix[static_cast<size_t>((i - 1) + (j - 1) * ld)] = row[static_cast<size_t>(j - 1)];
    }
  }
  return result;
}

void ParseStructureMatrix(PreCheckState& state, const ModelSection& s, PassPosition& pos, const std::string& line) {
  FixedFieldReader reader = PreCheckFieldReader(line);
  int16_t n = 0;
  if (!reader.ReadShort(INTEGER_FIELD_WIDTH, n)) {
    SyntaxError(state, pos);
    return;
  }
  const int ld = state.core.limits(LIMIT_DOFS);
  // Kept now because reading the rows moves the counter on, and a wrong order must be reported at
  // the line that gives it.
  const int32_t orderLine = pos.lineCounter;
  if (n > ld) {
    // Too large for the work matrix: the rows are passed over so the pass stays in step.
    int32_t ignored = 0;
    ReadMatrixRows(state, pos, n, ld, nullptr, ignored);
    WriteSyntaxError(state.report, orderLine, pos.keywordField);
    return;
  }
  auto& m = state.structureMatrix;
  std::fill(m.begin(), m.end(), 0.0);  // nothing of an earlier section may reach this one
  int32_t problemLine = orderLine;
  ListReadResult r = ReadMatrixRows(state, pos, n, ld, m.data(), problemLine);
  if (r != ListReadResult::kOk) {
    WriteSyntaxError(state.report, problemLine, pos.keywordField);
    return;
  }
  // Reached only when all rows were read well. The order as typed is kept with its line, because
  // the transfers below use the model's own orders and not n.
  if (s.field >= 1 && s.field <= 3) {
    PreCheckState::GivenMatrix& given = state.givenMatrices[size_t(s.field)];
    given = {orderLine, pos.keywordField, n, true};
  }
  const DofGroups& d = state.core.dofs;
  // The same matrix goes to the store twice, once for the upper part with its own order and once
  // for the whole model. Where n is smaller than an order, the missing rows and columns are the
  // zeros filled in above.
  RecordStoreTransferSymmetricMatrix(state.core, ld, 2, UNIT_MODEL_PAIR, PAIR_UPPER, s.field, 0, 0, 0, 1,
                                     d.superstructureOrder, m.data());
  RecordStoreTransferSymmetricMatrix(state.core, ld, 2, UNIT_MODEL_PAIR, PAIR_ALL, s.field, 0, 0, 0, 1, d.wholeOrder,
                                     m.data());
}

void ParseFrameMatrix(PreCheckState& state, const ModelSection& s, PassPosition& pos, const std::string& line) {
  RangeKeys keys;
  FixedFieldReader reader = PreCheckFieldReader(line);
  if (!ReadKeys(reader, 3, keys)) {
    SyntaxError(state, pos);
    return;
  }
  const core::ModelHeader& h = state.core.header;
  const int ld = state.core.limits(LIMIT_FRAME_MEMBERS);
  const int d = keys(1);
  // Either frame key may be the larger one.
  const int low = std::min(keys(2), keys(3)), high = std::max(keys(2), keys(3));
  const int32_t orderLine = pos.lineCounter;
  bool directionValid = d == 1 || d == 2;
  // The order comes from the lower frame; without one the rows cannot be told from the lines.
  int k =
      directionValid && low >= 1 && low <= state.core.limits(LIMIT_FRAMES) ? state.counts.FrameSizeTable(d, low, 1) : 0;
  // The direction is tested first because HeaderFramesWord and the size table take only a
  // direction known to be 1 or 2. If the lower frame gave no order, k is 0 and the call below
  // reads no line; otherwise the rows are passed over to keep the pass in step.
  if (!directionValid || low < 1 || high > h(HeaderFramesWord(d)) || k > ld) {
    int32_t ignored = 0;
    ReadMatrixRows(state, pos, k, ld, nullptr, ignored);
    WriteSyntaxError(state.report, orderLine, pos.keywordField);
    return;
  }
  auto& m = state.frameMatrix;
  std::fill(m.begin(), m.end(), 0.0);
  int32_t problemLine = orderLine;
  ListReadResult r = ReadMatrixRows(state, pos, k, ld, m.data(), problemLine);
  if (r != ListReadResult::kOk) {
    WriteSyntaxError(state.report, problemLine, pos.keywordField);
    return;
  }
  for (int f = low; f <= high; ++f) {
    // Each frame takes as many rows as it has itself, from the one matrix sized by the lowest
    // frame. If that has 4, a frame with 3 gets the leading 3 by 3 part and one with 5 gets zeros
    // in its fifth row and column.
    int members = state.counts.FrameSizeTable(d, f, 1);
    RecordStoreTransferSymmetricMatrix(state.core, ld, 2, UNIT_MODEL_PAIR, PAIR_FRAME_MEMBER, s.field, d, f, 0, 1,
                                       members, m.data());
  }
}

// ---- Restoring-force definitions ---------------------------------------------------------------------

void ParseRestData(PreCheckState& state, PassPosition& pos, const std::string& line) {
  // The line is read twice. The first pass only finds the code, its third integer, which decides
  // the layout of all that follows; the second starts over and reads the values by that layout.
  RangeKeys keys;
  int16_t code = 0;
  {
    FixedFieldReader header = PreCheckFieldReader(line);
    if (!ReadKeys(header, 2, keys) || !header.ReadShort(INTEGER_FIELD_WIDTH, code)) {
      SyntaxError(state, pos);
      return;
    }
  }
  const RestDataLayout* layout = FindRestDataLayout(code);
  if (layout == nullptr) return;  // a code without a layout is passed over
  FixedFieldReader reader = PreCheckFieldReader(line);
  int16_t again[3] = {};
  FieldValues values;
  // Steps over the two keys and the code, already known from the first pass, to bring the reader
  // to the first value.
  for (int16_t& v : again) {
    if (!reader.ReadShort(INTEGER_FIELD_WIDTH, v)) {
      SyntaxError(state, pos);
      return;
    }
  }
  std::set<int> typedZeros;
  if (!ReadColumns(reader, layout->fields, values, line, &typedZeros)) {
    SyntaxError(state, pos);
    return;
  }
  // Set after the columns are read, so the code and the layout's constants win over a value typed
  // for the same field.
  values.integers[1] = code;
  for (const RestDataConstant& c : layout->constants) values.integers[c.integer] = c.value;
  StoreFieldValues(state, TABLE_REST, keys, values);
  // Keeps just the typed zeros that ZeroIsAChoice accepts for this code; it is given the real
  // values as well, so they must be read by now.
  std::erase_if(typedZeros, [&](int field) { return !ZeroIsAChoice(code, field, values.reals); });
  const int first = std::max(1, std::min<int>(keys(1), keys(2)));
  const int last = std::min<int>(state.core.header(HEADER_RESTORING_FORCES), std::max<int>(keys(1), keys(2)));
  for (int item = first; item <= last; ++item) {
    // A later line for the same item replaces what an earlier one noted. Without the erase, a
    // redefined item would keep the typed zeros of its old definition.
    if (typedZeros.empty()) {
      state.typedZeroIntegers.erase(item);
    } else {
      state.typedZeroIntegers[item] = typedZeros;
    }
  }
}

}  // namespace

// Built at the first call and never changed afterwards, so the pointers FindModelSection hands out
// stay good for the rest of the run.
const std::vector<ModelSection>& ModelSections() {
  static const std::vector<ModelSection> sections = BuildSections();
  return sections;
}

// The search stops at the first code not below the one asked for, so equality must still be
// tested: 156 stops at 161 and gives null.
const ModelSection* FindModelSection(int16_t code) {
  const auto& s = ModelSections();
  auto it = std::lower_bound(s.begin(), s.end(), code, [](const ModelSection& m, int16_t c) { return m.code < c; });
  return it != s.end() && it->code == code ? &*it : nullptr;
}

// Takes one line of the section named by pos.sectionCode; a code without an entry is passed over
// with no message. For the two matrix forms the line is only the head, and the rows behind it are
// consumed before the call returns, so the caller must go on from the moved line counter.
void ParseModelSection(PreCheckState& state, PassPosition& pos, const std::string& line) {
  const ModelSection* s = FindModelSection(pos.sectionCode);
  if (s == nullptr) return;
  switch (s->form) {
    case SectionForm::kValues: ParseValues(state, *s, pos, line); break;
    case SectionForm::kName: ParseName(state, *s, pos, line); break;
    case SectionForm::kTitle: ParseTitle(state, pos, line); break;
    case SectionForm::kStructureMatrix: ParseStructureMatrix(state, *s, pos, line); break;
    case SectionForm::kFrameMatrix: ParseFrameMatrix(state, *s, pos, line); break;
    case SectionForm::kRestData: ParseRestData(state, pos, line); break;
  }
}

}  // namespace precheck
