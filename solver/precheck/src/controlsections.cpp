/*
 * Parses the lines of the control and run sections and writes their values into the record store.
 * ParseControlSection picks a parser by section code; the parser takes its fields through Line and
 * stores only after the whole line has been read and accepted, so a rejected line leaves the store
 * as it was. Facts that depend on several lines are collected in the shared state: the waves
 * named, the waves used by cases, and the matrices written element by element. CheckCaseWaves uses
 * the first two and must run after the last line of the pass.
 */
#include "precheck/controlsections.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/blanks.h"
#include "platform/encoding.h"
#include "platform/path.h"
#include "precheck/datapass.h"
#include "precheck/rangestore.h"
#include "precheck/report.h"
#include "precheck/sections.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/elementfields.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "solvercore/waverecord.h"

namespace precheck {

using namespace core;

namespace {

// Element families by their offset in the section codes: FrEl, Sway, Rock, Vert, MuSS, BMSS,
// FlTo, BaTo, FrES (FrES shares the frame elements with its own fields).
int FamilyKind(int offset) {
  switch (offset) {
    case 0: return TABLE_FREL;
    case 1: return TABLE_SWAY;
    case 2: return TABLE_ROCK;
    case 3: return TABLE_VERT;
    case 4: return TABLE_MUSS;
    case 5: return TABLE_BMSS;
    case 6: return TABLE_FLTO;
    case 7: return TABLE_BATO;
    case 8: return TABLE_FREL;
    default: return 0;
  }
}

// Reads fields in a chain with a failure that sticks: after the first bad field the later numeric
// reads are skipped and their variables keep their initial values. Callers therefore chain all
// reads and ask ok() once, before using any value.
class Line {
 public:
  explicit Line(const std::string& text) : reader_(PreCheckFieldReader(text)) {}
  Line& I(int16_t& v) {
    ok_ = ok_ && reader_.ReadShort(INTEGER_FIELD_WIDTH, v);
    return *this;
  }
  Line& L(int32_t& v) {
    ok_ = ok_ && reader_.ReadInt(INTEGER_FIELD_WIDTH, v);
    return *this;
  }
  Line& R(double& v) {
    // Infinity and not-a-number are refused here, so the parsers can calculate with the reals
    // without testing them again.
    ok_ = ok_ && reader_.ReadReal(REAL_FIELD_WIDTH, v) && std::isfinite(v);
    return *this;
  }
  // Text has no effect on ok() and is read even after an earlier failure, so the caller must still
  // check ok() before using it.
  std::string Text(int width) { return reader_.ReadText(width); }
  bool ok() const { return ok_; }

 private:
  FixedFieldReader reader_;
  bool ok_ = true;
};

// v x factor to the nearest whole number, halves away from zero; false when it leaves 32 bits.
bool Scaled(double v, double factor, int32_t& out) {
  double x = std::round(v * factor + 1e-10);
  // Tested while still a double, because casting a value outside the 32-bit range to int32_t is
  // undefined.
  if (!std::isfinite(x) || x > std::numeric_limits<int32_t>::max() || x < std::numeric_limits<int32_t>::min()) {
    return false;
  }
  out = static_cast<int32_t>(x);
  return true;
}

void SyntaxError(PreCheckState& state, const PassPosition& pos) {
  WriteSyntaxError(state.report, pos.lineCounter, pos.keywordField);
}

// Element sections: the family's keys, then the values.
void ElementSection(PreCheckState& state, const PassPosition& pos, const std::string& text, int suffixBase,
                    int offset) {
  int kind = FamilyKind(offset);
  Line line(text);
  RangeKeys keys;
  for (int i = 0; i < KeyFieldCount(kind); ++i) line.I(keys.k[i]);
  int16_t shorts[2] = {};
  double reals[2] = {};
  int shortField = 0, realField = 0, realCount = 0;
  switch (suffixBase) {
    case 500:  // Duct
      line.I(shorts[0]).R(reals[0]);
      // FrES has the same table kind as FrEl, so only the offset tells them apart. It selects the
      // second set of frame fields, which keeps *FrESDuct from overwriting what *FrElDuct stored.
      shortField = offset == 8 ? FRAME_ELEMENT_SECOND_DUCTILITY : ELEMENT_DUCTILITY;
      realField = offset == 8 ? FRAME_ELEMENT_SECOND_RATIO_DIVISOR : ELEMENT_RATIO_DIVISOR;
      realCount = 1;
      break;
    case 560:  // InFo
      line.R(reals[0]);
      realField = ELEMENT_INITIAL_FORCE;
      realCount = 1;
      // These two families take two initial forces, stored from the X field onwards. Code 565, for
      // example, arrives as base 560 and offset 4, which is MuSS, and so reads two reals; code 561
      // reads one.
      if (kind == TABLE_MUSS || kind == TABLE_BMSS) {
        line.R(reals[1]);
        realField = MSS_ELEMENT_INITIAL_FORCE_X;
        realCount = 2;
      }
      break;
    case 580:  // VkFa
      line.I(shorts[0]);
      shortField = ELEMENT_DEPENDENCE_ROW;
      break;
    case 600:  // PDlt
      line.R(reals[0]).R(reals[1]);
      realField = ELEMENT_AXIAL_FORCE;  // and ELEMENT_PDELTA_HEIGHT
      realCount = 2;
      break;
    default:
      return;
  }
  if (!line.ok()) return SyntaxError(state, pos);
  // Field number 0 means the section has no value of that type: VkFa stores only a short, InFo and
  // PDlt only reals, Duct both.
  if (shortField > 0) StoreValueRange(state, UNIT_MODEL_SHORT, kind, shortField, keys, 1, 1, shorts, nullptr, nullptr);
  if (realField > 0) {
    StoreValueRange(state, UNIT_MODEL_REAL, kind, realField, keys, 1, realCount, nullptr, nullptr, reals);
  }
}

// The building is not addressed by keys, so the keys stay at their defaults. The count must not
// exceed 6, the size of the buffer.
void BuildingReals(PreCheckState& state, const PassPosition& pos, const std::string& text, int field, int count) {
  Line line(text);
  double reals[6] = {};
  for (int i = 0; i < count; ++i) line.R(reals[i]);
  if (!line.ok()) return SyntaxError(state, pos);
  StoreValueRange(state, UNIT_MODEL_REAL, TABLE_BUILDING, field, RangeKeys{}, 1, count, nullptr, nullptr, reals);
}

// Turns the times of a wave into whole microseconds and stores them in the wave's fourth row,
// behind the rows of the three components.
void WaveTime(PreCheckState& state, const PassPosition& pos, const std::string& text) {
  Line line(text);
  int16_t wave = 0;
  double r[6] = {};
  int32_t integer = 0;
  line.I(wave).R(r[0]).R(r[1]).R(r[2]).L(integer).R(r[3]).R(r[4]).R(r[5]);
  int32_t values[20] = {};
  bool ok = line.ok();
  for (int i = 0; ok && i < 3; ++i) ok = Scaled(r[i], 1e6, values[i]);
  values[3] = integer;
  // The index shifts by one because values[3] holds the integer field that stands between the two
  // groups of reals.
  for (int i = 3; ok && i < 6; ++i) ok = Scaled(r[i], 1e6, values[i + 1]);
  if (!ok) return SyntaxError(state, pos);
  // -32768 has no positive counterpart and lies beyond every wave count anyway.
  if (wave == 0 || wave == std::numeric_limits<int16_t>::min()) return;
  // The analysis step must be a whole microsecond at least: a zero one would silently become
  // the default step, a negative one stop the analysis of the wave. With the end given, the steps
  // it makes are bounded as the response program bounds them.
  const int64_t steps = values[2] >= 1 ? (int64_t{values[1]} - values[0]) / values[2] + 1 : 0;
  // With values 0, 10 and 0.01 the line gives 0, 10000000 and 10000 microseconds, hence 1001
  // steps. The difference is taken in 64 bits since two 32-bit times can lie further apart than 32
  // bits hold, and a step below 1 skips the division.
  if (values[2] < MIN_ANALYSIS_STEP_US || steps > MAX_ANALYSIS_STEPS)
    return WriteErrorLine(state.report, pos.lineCounter, core::Message::kValueOutOfRange, pos.keywordField);
  RangeKeys keys;
  // The sign of the wave number is a flag, not part of the key: -3 addresses wave 3 and puts -1
  // into value 20. The negation fits because the smallest 16-bit number was turned away above.
  keys.k[0] = static_cast<int16_t>(wave < 0 ? -wave : wave);
  keys.k[1] = 4;
  values[19] = wave > 0 ? 1 : -1;
  // Two separate stores, so that values 8 to 19 of the row are not overwritten with the zeros of
  // the local array.
  StoreValueRange(state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, 1, keys, 1, 7, nullptr, values, nullptr);
  StoreValueRange(state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, 20, keys, 20, 20, nullptr, values, nullptr);
}

void CaseWave(PreCheckState& state, const PassPosition& pos, const std::string& text) {
  Line line(text);
  int16_t group = 0, caseNumber = 0, wave = 0;
  line.I(group).I(caseNumber).I(wave);
  if (!line.ok()) return SyntaxError(state, pos);
  // The wave number is stored unchecked, as the *WaveData line that names it may still follow. The
  // line is remembered so that CheckCaseWaves can report it at its own place.
  state.caseWaves.push_back({pos.lineCounter, pos.keywordField, wave});
  RangeKeys keys;
  keys.k[0] = keys.k[1] = group;
  keys.k[2] = keys.k[3] = caseNumber;
  StoreValueRange(state, UNIT_MODEL_SHORT, TABLE_CASE, 1, keys, 1, 1, &wave, nullptr, nullptr);
}

// Each section writes one type of value, and the unit must hold that type. Plain tables have kinds
// 1 to 30 and pair tables 31 to 60, so *DataWrit2 with kind 31 is not served.
bool PutAccepts(int code, int unit, int kind) {
  switch (code) {
    case 541: return (unit == UNIT_MODEL_SHORT || unit == UNIT_RESULT_SHORT) && kind >= 1 && kind <= 30;
    case 542: return unit == UNIT_RESULT_LONG && kind >= 1 && kind <= 30;
    case 543: return (unit == UNIT_MODEL_REAL || unit == UNIT_RESULT_REAL) && kind >= 1 && kind <= 30;
    case 544: return (unit == UNIT_MODEL_PAIR || unit == UNIT_RESULT_PAIR) && kind >= 31 && kind <= 60;
    default: return false;
  }
}

// The result units live only in memory here and never reach a file: a value for one of them is
// kept while its copy exists and has no effect otherwise.
bool Writable(const CoreState& core, int unit) {
  // The comparison relies on the result units being numbered in one unbroken run from
  // UNIT_RESULT_SHORT to UNIT_RESULT_PAIR.
  if (unit >= UNIT_RESULT_SHORT && unit <= UNIT_RESULT_PAIR) return UnitIsCached(core.store, unit);
  return true;
}

// Stores one value at an address typed in the input. The tests run in a fixed order: syntax,
// whether the section serves this unit and kind, whether the address exists, whether the unit can
// be written. The first and third write an error; the other two drop the line silently.
void RawStore(PreCheckState& state, const PassPosition& pos, const std::string& text, int code) {
  Line line(text);
  int32_t unit = 0, kind = 0, field = 0;
  int16_t item = 0, sub1 = 0, sub2 = 0, row = 0, column = 0, shortValue = 0;
  int32_t longValue = 0;
  double realValue = 0.0;
  line.L(unit).L(kind).L(field).I(item).I(sub1).I(sub2);
  switch (code) {
    case 541: line.I(shortValue); break;
    case 542: line.L(longValue); break;
    case 543: line.R(realValue); break;
    case 544: line.I(row).I(column).R(realValue); break;
    default: return;
  }
  if (!line.ok()) return SyntaxError(state, pos);
  // Addresses the store operation does not serve are ignored, as the operation itself would.
  if (!PutAccepts(code, unit, kind)) return;
  CoreState& c = state.core;
  bool valid = code == 544 ? RecordStorePairAddressValid(c, unit, kind, field, item, sub1, sub2, row, column)
                           : RecordStoreAddressValid(c, unit, kind, field, item, sub1, sub2);
  // Tested before Writable, so a bad address is reported even when the unit has no copy in memory
  // and the value would be dropped.
  if (!valid) {
    WriteErrorLine(state.report, pos.lineCounter, core::Message::kStoreAddressOutOfRange, pos.keywordField);
    return;
  }
  if (!Writable(c, unit)) return;
  switch (code) {
    case 541: RecordStorePutShort(c, unit, kind, field, item, sub1, sub2, shortValue); break;
    case 542: RecordStorePutResultLong(c, unit, kind, field, item, sub1, sub2, longValue); break;
    case 543: RecordStorePutReal(c, unit, kind, field, item, sub1, sub2, realValue); break;
    case 544:
      RecordStorePutPairReal(c, unit, kind, field, item, sub1, sub2, row, column, realValue);
      // One written element is enough to count the matrix as given, which keeps CheckGivenMatrices
      // from reporting its section as missing. Fields 1, 2 and 3 are mass, stiffness and damping.
      if (unit == UNIT_MODEL_PAIR && (kind == PAIR_UPPER || kind == PAIR_ALL) && field >= 1 && field <= 3)
        state.givenMatrices[size_t(field)].written = true;
      break;
  }
}

}  // namespace

// On false, d may already be partly filled, so the caller must discard it.
bool ReadWaveDataFields(const std::string& text, WaveDataLine& d) {
  // The name runs from behind the second comma to the third; its width fixes the text field.
  size_t comma = std::string::npos, start = 0;
  size_t commas[3] = {};
  for (int k = 0; k < 3; ++k) {
    comma = text.find(',', start);
    if (comma == std::string::npos || comma >= TEXT_LINE_WIDTH) return false;
    commas[k] = comma;
    start = comma + 1;
  }
  // For a line starting "1,1,QUAKE," the commas stand at 1, 3 and 9, so n = 9 - 3 - 1 = 5. Two
  // commas in a row give 0, and a line without a name is refused.
  size_t n = commas[2] - commas[1] - 1;
  if (n == 0 || n > WAVE_NAME_MAX) return false;
  Line line(text);
  int32_t mode = 0;
  double r[5] = {};
  line.I(d.wave).I(d.component);
  std::string field = line.Text(static_cast<int>(n) + 1);
  line.L(mode).R(r[0]).R(r[1]).R(r[2]).R(r[3]).R(r[4]);
  if (!line.ok()) return false;
  d.name = field.substr(0, n);
  // Padded with blanks to a fixed 60 characters; SafeWaveName trims them again before it looks at
  // the name.
  d.name.resize(60, ' ');
  for (int32_t& v : d.values) v = 0;
  d.values[0] = 1;
  d.values[1] = mode;
  for (int i = 0; i < 4; ++i) {
    // These four are kept as whole ten-thousandths, so 0.5 becomes 5000; the last real is kept in
    // millionths. Together with the leading 1 and the mode they make up the seven values that are
    // stored for the wave.
    if (!Scaled(r[i], 1e4, d.values[2 + i])) return false;
  }
  return Scaled(r[4], 1e6, d.values[6]);
}

// Accepts a name only if it stays a plain file name inside the wave folder: not blank, no slash of
// either kind, and no two dots in a row anywhere, which also rules out a name such as "A..B".
bool SafeWaveName(std::string_view name) {
  const std::string_view n = plat::Trim(name, plat::Blanks::Spaces, plat::Ends::Back);
  if (n.empty()) return false;
  if (plat::FindChar(n, '/') != std::string::npos || plat::FindChar(n, '\\') != std::string::npos) return false;
  return n.find("..") == std::string::npos;
}

// A file that exists but cannot be opened counts as missing, because the failed open is caught
// here. UNIT_WAVE_RECORD is used for the attempt, so it must not be in use by the caller.
bool WaveRecordExists(CoreState& core, std::string_view folder, std::string_view name) {
  if (TrimmedLength256(folder) == 0 || !SafeWaveName(name)) return false;
  std::string path = WaveRecordPath(folder, name);
  if (!plat::FileExists(path)) return false;
  // Opened for reading only, so a missing file is never created; closed again at once.
  try {
    core.files.OpenBinary(UNIT_WAVE_RECORD, path);
  } catch (const FatalError&) {
    return false;
  }
  core.files.Close(UNIT_WAVE_RECORD);
  return true;
}

// Within a group the distance from its first code is the family offset: 605 - 601 = 4 is MuSS.
// Only four families have a PDlt section, hence the separate codes instead of a range. Codes
// without a parser are ignored.
void ParseControlSection(PreCheckState& state, PassPosition& pos, const std::string& line) {
  int code = pos.sectionCode;
  if (code >= 501 && code <= 509) return ElementSection(state, pos, line, 500, code - 501);
  if (code >= 561 && code <= 568) return ElementSection(state, pos, line, 560, code - 561);
  if (code >= 581 && code <= 588) return ElementSection(state, pos, line, 580, code - 581);
  if (code == 601 || code == 602 || code == 605 || code == 606) return ElementSection(state, pos, line, 600, code - 601);
  switch (code) {
    case 521: return BuildingReals(state, pos, line, 51, 3);
    case 522: return BuildingReals(state, pos, line, 54, 1);
    case 531: return BuildingReals(state, pos, line, 61, 6);
    case 523: {
      WaveDataLine d;
      if (!ReadWaveDataFields(line, d)) return SyntaxError(state, pos);
      // Recorded before the component and the file are checked. A wave whose own line is reported
      // below still counts as named, so the cases using it do not each draw a further error.
      state.wavesNamed.push_back(d.wave);
      // Components are the directions X, Y and R; another number would land in the time row.
      if (d.component < 1 || d.component > 3)
        return WriteErrorLine(state.report, pos.lineCounter, core::Message::kValueOutOfRange, pos.keywordField);
      if (!WaveRecordExists(state.core, state.core.slots(WAVE_FOLDER_SLOT), d.name)) {
        return WriteMissingWaveFile(state.report, pos.lineCounter, pos.keywordField);
      }
      RangeKeys keys;
      keys.k[0] = d.wave;
      keys.k[1] = d.component;
      int field = 1;
      StoreNameRange(state, UNIT_NAMES, TABLE_WAVE, field, keys, d.name, "");
      StoreValueRange(state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, 1, keys, 1, 7, nullptr, d.values, nullptr);
      return;
    }
    case 524: return WaveTime(state, pos, line);
    case 525: return CaseWave(state, pos, line);
    case 541:
    case 542:
    case 543:
    case 544: return RawStore(state, pos, line, code);
    default: return;
  }
}

// A case's wave must lie between 1 and the wave count of the header and must also have been named
// by a *WaveData line. Each offending case line gets its own error.
void CheckCaseWaves(PreCheckState& state) {
  const int waves = state.core.header(HEADER_WAVES);
  for (const PreCheckState::CaseWaveLine& c : state.caseWaves) {
    const bool named = std::find(state.wavesNamed.begin(), state.wavesNamed.end(), c.wave) != state.wavesNamed.end();
    if (c.wave < 1 || c.wave > waves || !named)
      WriteErrorLine(state.report, c.lineNumber, core::Message::kValueOutOfRange, c.keywordField);
  }
}

}  // namespace precheck
