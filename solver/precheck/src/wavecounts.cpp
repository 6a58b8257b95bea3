#include "precheck/wavecounts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/textfile.h"
#include "precheck/analysisdefaults.h"
#include "precheck/controlsections.h"
#include "precheck/report.h"
#include "solvercore/constants.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "solvercore/waverecord.h"

namespace precheck {

using namespace core;

namespace {

// v to the nearest whole number, halves away from zero; false when it leaves 32 bits.
bool Nearest(double v, int32_t& out) {
  double x = std::round(v + 1e-10);
  if (!std::isfinite(x) || x > std::numeric_limits<int32_t>::max() || x < std::numeric_limits<int32_t>::min()) {
    return false;
  }
  out = static_cast<int32_t>(x);
  return true;
}

using Table = std::array<std::array<int32_t, 21>, 5>;  // W(b, f), b 1-4, f 1-20

void WriteLost(PreCheckReport& report, int wave, int component) {
  WriteWaveError(report, core::Message::kMissingWaveFile, wave, component);
}

// Reads the header of the component's record; false (reported) when it cannot be read any more.
bool ReadInfo(PreCheckState& state, int wave, int b, WaveHeaderReals& reals) {
  CoreState& c = state.core;
  std::string name = RecordStoreGetName(c, UNIT_NAMES, TABLE_WAVE, b, wave, 1, 1);
  name.resize(256, ' ');
  const std::string& folder = c.slots(WAVE_FOLDER_SLOT);
  if (WaveRecordExists(c, folder, name)) {
    WaveTexts texts;
    WaveHeaderIntegers integers{};
    try {
      ReadWaveRecordInfo(c, UNIT_WAVE_RECORD, folder, name, texts, integers, reals);
      return true;
    } catch (const FatalError&) {
      // Shorter than its header: reported below like a missing record.
    }
  }
  WriteLost(state.report, wave, b);
  return false;
}

void Component(PreCheckState& state, int wave, int b, Table& W) {
  WaveHeaderReals r{};
  if (!ReadInfo(state, wave, b, r)) return;
  const double T = r[0], dt = r[1], A = r[2], V = r[3], D = r[4];
  auto set = [&](int field, double v) {
    if (!Nearest(v, W[b][field])) WriteNonFiniteValue(state.report, TABLE_WAVE_CASES, wave, b, 1, field);
  };
  set(11, T * 1e6);
  set(12, dt * 1e6);
  set(13, A * 1e4);
  set(14, V * 1e4);
  set(15, D * 1e4);
  const AnalysisOptions& o = state.core.options;
  // The level the mode scales to, the recorded peak it scales from, and the fields derived.
  auto scale = [&](int given, int levelWord, double peak) {
    if (W[b][given] == 0) W[b][given] = levelWord > 0 ? o(levelWord) * 10000 : 10000;
    double x = 0.0;
    if (levelWord == 0) {
      x = W[b][given] / 10000.0;
    } else if (peak != 0.0) {
      x = W[b][given] / 10000.0 / peak;
    }
    const double peaks[] = {A, V, D};
    for (int f = 3; f <= 5; ++f) {
      if (f != given) set(f, x * peaks[f - 3] * 10000.0);
    }
    if (given != 6) set(6, x * 10000.0);
  };
  switch (W[b][2]) {
    case 0: scale(3, 71, A); break;
    case 1: scale(4, 72, V); break;
    case 2: scale(5, 73, D); break;
    case 3: scale(6, 0, 1.0); break;
    default: break;
  }
  // The response program scales the record by the input peak acceleration over the recorded one:
  // with either 0 the direction would be shaken by nothing, or by no number at all.
  if (W[b][3] == 0 || W[b][13] == 0) WriteWaveError(state.report, core::Message::kWaveNotScalable, wave, b);
  if (W[b][7] == 0) W[b][7] = W[b][11];
}

void TimeWindow(Table& W) {
  std::array<int32_t, 21>& t = W[4];
  if (t[1] < 0) t[1] = 0;
  if (t[2] == 0) t[2] = std::max({W[1][11], W[2][11], W[3][11]});
  int32_t end = std::max(t[1], t[2]);
  t[2] = end;
  if (t[3] == 0) t[3] = 10000;
  if (t[5] == 0) t[5] = t[1];
  t[5] = std::clamp(t[5], t[1], end);
  if (t[6] == 0) t[6] = end;
  t[6] = std::clamp(t[6], t[5], end);
  if (t[7] == 0) t[7] = t[3];
  t[7] = std::max(t[7], t[3]);
  if (t[20] == 0) t[20] = 1;
}

// A case that runs must take more than its first step, and the ground must move the building
// within it: otherwise the response is zeros printed as results. Cases switched off run nothing.
void CheckTimeWindow(PreCheckState& state, int wave, const Table& W, int32_t givenEnd) {
  const std::array<int32_t, 21>& t = W[4];
  if (t[20] < 1) return;
  int first = 0;
  int32_t recordEnd = 0;
  for (int b = 1; b <= 3; ++b) {
    if (W[b][1] != 1) continue;
    if (first == 0) first = b;
    recordEnd = std::max(recordEnd, W[b][11]);
  }
  if (first == 0) return;
  // A component moves the building only where it has a freedom in that direction: of the
  // floors, of the base, or the base's rocking that moves the floors that way. A model without
  // any freedom is refused on its own.
  const ModelHeader& h = state.core.header;
  bool anyFreedom = false;
  for (int word = HEADER_DOF_X; word <= HEADER_DOF_SWITCHES; ++word) anyFreedom = anyFreedom || h(word) == 1;
  const auto free = [&](int b) {
    const bool rocking = b < 3 && h(HEADER_DOF_ROCK_X + b - 1) == 1;
    return h(HEADER_DOF_X + b - 1) == 1 || h(HEADER_DOF_BASE_X + b - 1) == 1 || rocking;
  };
  bool moves = false;
  for (int b = 1; b <= 3; ++b) moves = moves || (W[b][1] == 1 && free(b));
  if (anyFreedom && !moves) WriteWaveError(state.report, core::Message::kWaveWithoutFreedom, wave, first);
  if (givenEnd != 0 && int64_t{givenEnd} - t[1] < t[3]) {
    WriteWaveError(state.report, core::Message::kAnalysisTimeShorterThanStep, wave, first);
  } else if (recordEnd > 0 && t[1] >= recordEnd) {
    WriteWaveError(state.report, core::Message::kAnalysisStartsAfterWave, wave, first);
  }
}

}  // namespace

void CountWaveRecords(PreCheckState& state) {
  CoreState& c = state.core;
  for (int wave = 1; wave <= c.header(HEADER_WAVES); ++wave) {
    Table W{};
    for (int b = 1; b <= 4; ++b) {
      for (int f = 1; f <= 20; ++f) W[b][f] = RecordStoreGetLong(c, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, f, wave, b, 1);
    }
    for (int b = 1; b <= 3; ++b) {
      if (W[b][1] == 1) Component(state, wave, b, W);
    }
    // The end as given: a later default moves an end before the start up to the start.
    const int32_t givenEnd = W[4][2];
    TimeWindow(W);
    CheckTimeWindow(state, wave, W, givenEnd);
    for (int b = 1; b <= 4; ++b) {
      for (int f = 1; f <= 20; ++f) RecordStorePutLong(c, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, f, wave, b, 1, W[b][f]);
    }
  }
}

}  // namespace precheck
