/*
 * Builds an in-memory table of the analysis groups, their cases and the waves those cases name,
 * then answers lookups, titles, headings and file paths from it. Build reads the groups first,
 * gathers the distinct wave numbers from their cases, loads one step entry per positive number and
 * last links each case to its entry. The numeric lookups work on that copy and need no open store,
 * while titles are read on demand and kept. Unknown groups and waves answer 0, false, null or
 * empty text. FileInInit must have read the folder before Build can find anything.
 */
#include "resultcases/casewavetable.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "Sorvane.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "solvercore/constants.h"
#include "solvercore/filenames.h"

namespace resultcases {

namespace {
constexpr int kWindowBlock = 4;

// Closes at scope end whatever its caller had open, since opening does not nest. Code that runs
// inside another opening must therefore pass false, or the store is shut under the outer user.
struct StoreOpen {
  explicit StoreOpen(bool open) : open_(open) {
    if (open_) FileInOpen();
  }
  ~StoreOpen() {
    if (open_) FileInClose();
  }
  bool open_;
};

// The store opened at the first read that needs it and closed at the end, as StoreOpen(true)
// around each of those reads would leave it, with one open for them all; nothing when the
// caller has it open.
class StoreOpenOnce {
 public:
  explicit StoreOpenOnce(bool open) : wanted_(open) {}
  StoreOpenOnce(const StoreOpenOnce&) = delete;
  StoreOpenOnce& operator=(const StoreOpenOnce&) = delete;
  ~StoreOpenOnce() {
    if (open_) FileInClose();
  }
  void Need() {
    if (wanted_ && !open_) {
      FileInOpen();
      // Set whatever FileInOpen answers: it can fail for one file and leave others open, and those
      // still have to be closed.
      open_ = true;
    }
  }

 private:
  bool wanted_;
  bool open_ = false;
};

std::string Name60(int unit, int kind, int field, int item, int sub1) {
  char text[SORVANE_NAME_TEXT_BYTES] = {};
  GetCH60Data(unit, kind, field, item, sub1, 0, text);
  return text;
}

void LoadGroup(AnalysisGroupEntry& entry, int group, StoreOpenOnce& store) {
  entry.group = static_cast<int16_t>(group);
  int count = GetVol22Data(group);
  int cap = GetVol1Data(39);
  // The count is held between 0 and header word 39: with a count of 12 and a cap of 10, cases 11
  // and 12 are not read.
  if (count > cap) count = cap;
  if (count < 0) count = 0;
  entry.caseCount = static_cast<int16_t>(count);
  if (count == 0) return;
  // Reached only for a group with cases, so a folder whose groups are all empty never opens the
  // store here.
  store.Need();
  entry.waves.resize(static_cast<size_t>(count));
  for (int k = 1; k <= count; ++k) {
    int16_t wave = GetShortData(core::UNIT_MODEL_SHORT, core::TABLE_CASE, 1, group, k, 0);
    entry.waves[static_cast<size_t>(k - 1)] = wave;
    if (wave > 0) ++entry.casesWithWave;
  }
  entry.name = Name60(core::UNIT_NAMES, core::TABLE_GROP, 1, group, 0);
}
}  // namespace

namespace {
// LoadWaveStepInfo with the model store open.
void LoadWaveStepInfoOpen(WaveStepEntry& entry, int wave) {
  auto field = [&](int f) { return GetLongData(core::UNIT_WAVE_TABLE, 0, f, wave, kWindowBlock, 0); };
  entry.wave = static_cast<int16_t>(wave);
  entry.historyFlag = field(4);
  entry.interval = field(7);
  entry.start = field(5);
  // Slots past the analysis end hold no response, so a window to 30000000 in an analysis ending at
  // 20000000 ends at 20000000.
  entry.end = std::min(field(2), field(6));
  entry.analysisStep = field(3);
  entry.analysisStart = field(1);
  // The response program's own test of whether a case runs.
  bool anyDirection = false;
  for (int block = 1; block <= 3; ++block)
    anyDirection = anyDirection || GetLongData(core::UNIT_WAVE_TABLE, 0, 1, wave, block, 0) == 1;
  // Both tests ask for exactly 1, so a read that fails and answers 0 leaves the case as not run.
  entry.ran = field(20) == 1 && anyDirection;
}
}  // namespace

void LoadWaveStepInfo(WaveStepEntry& entry, int wave) {
  StoreOpen store(true);
  LoadWaveStepInfoOpen(entry, wave);
}

bool CaseWaveTable::Build(bool open) {
  Free();
  try {
    // The store opened once for the groups and waves that read it, not once each.
    StoreOpenOnce store(open);
    int groups = GetVol1Data(40);
    for (int g = 1; g <= groups; ++g) {
      // A group without cases keeps its entry too, because Group finds group g at index g - 1.
      groups_.emplace_back();
      LoadGroup(groups_.back(), g, store);
    }
    for (const AnalysisGroupEntry& entry : groups_) totalCases_ += entry.caseCount;
    std::vector<int16_t> distinct;
    for (const AnalysisGroupEntry& entry : groups_) {
      for (int16_t wave : entry.waves) {
        // Only 0 is left out; a negative number takes a place of its own. Cases 3, -2, 3, 5 give
        // the list 3, -2, 5.
        if (wave != 0 && std::find(distinct.begin(), distinct.end(), wave) == distinct.end() &&
            static_cast<int>(distinct.size()) < totalCases_) {
          distinct.push_back(wave);
        }
      }
    }
    waves_.resize(distinct.size());
    for (size_t i = 0; i < distinct.size(); ++i) {
      // The entry of a negative number stays zeroed, so WaveCount includes it and WaveNumberAt
      // answers 0 for it. Callers that walk the indexes must expect that 0.
      if (distinct[i] > 0) {
        store.Need();
        LoadWaveStepInfoOpen(waves_[i], distinct[i]);
      }
    }
    for (AnalysisGroupEntry& entry : groups_) {
      // Kept parallel to waves. With cases 3, -2, 3, 5 the places become 0, -1, 0, 2.
      entry.places.assign(entry.waves.size(), -1);
      for (size_t k = 0; k < entry.waves.size(); ++k) {
        if (entry.waves[k] > 0) entry.places[k] = static_cast<int16_t>(FindWaveIndex(entry.waves[k]));
      }
    }
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  return true;
}

void CaseWaveTable::Free() {
  groups_.clear();
  waves_.clear();
  totalCases_ = 0;
  // Titles are keyed by wave number alone, so those of an earlier folder would answer for the next
  // one if they stayed.
  titles_.clear();
}

// The pointer refers into groups_ and is valid only until the next Build or Free.
const AnalysisGroupEntry* CaseWaveTable::Group(int group) const {
  if (group < 1 || group > GroupCount()) return nullptr;
  return &groups_[static_cast<size_t>(group - 1)];
}

int CaseWaveTable::GroupCaseCount(int group) const {
  const AnalysisGroupEntry* entry = Group(group);
  return entry != nullptr ? entry->caseCount : 0;
}

int CaseWaveTable::GroupCaseWave(int group, int k) const {
  const AnalysisGroupEntry* entry = Group(group);
  if (entry == nullptr || k < 1 || k > static_cast<int>(entry->waves.size())) return 0;
  return entry->waves[static_cast<size_t>(k - 1)];
}

int CaseWaveTable::FindWaveIndex(int wave) const {
  // Entries of wave numbers below 1 hold zeros: no wave number finds them.
  if (wave == 0) return -1;
  for (size_t i = 0; i < waves_.size(); ++i) {
    if (waves_[i].wave == wave) return static_cast<int>(i);
  }
  return -1;
}

int CaseWaveTable::WaveNumberAt(int index) const {
  if (index < 0 || index >= WaveCount()) return 0;
  return waves_[static_cast<size_t>(index)].wave;
}

const WaveStepEntry* CaseWaveTable::Entry(int wave) const {
  int index = FindWaveIndex(wave);
  return index < 0 ? nullptr : &waves_[static_cast<size_t>(index)];
}

int32_t CaseWaveTable::WaveHistoryFlag(int wave) const {
  const WaveStepEntry* e = Entry(wave);
  return e != nullptr ? e->historyFlag : 0;
}
int32_t CaseWaveTable::WaveOutputInterval(int wave) const {
  const WaveStepEntry* e = Entry(wave);
  return e != nullptr ? e->interval : 0;
}
int32_t CaseWaveTable::WaveOutputStart(int wave) const {
  const WaveStepEntry* e = Entry(wave);
  return e != nullptr ? e->start : 0;
}
int32_t CaseWaveTable::WaveOutputEnd(int wave) const {
  const WaveStepEntry* e = Entry(wave);
  return e != nullptr ? e->end : 0;
}
int32_t CaseWaveTable::WaveAnalysisStep(int wave) const {
  const WaveStepEntry* e = Entry(wave);
  return e != nullptr ? e->analysisStep : 0;
}
bool CaseWaveTable::WaveRan(int wave) const {
  const WaveStepEntry* e = Entry(wave);
  return e != nullptr && e->ran;
}

WrittenSlots WrittenHistorySlots(int32_t start, int32_t end, int32_t interval, int32_t analysisStart,
                                 int32_t analysisStep) {
  WrittenSlots slots;
  if (interval <= 0) return slots;
  // Worked in 64 bits because the common multiple of two 32-bit times can exceed 32 bits.
  const int64_t step = analysisStep, offset = int64_t{start} - analysisStart;
  // Both remainders must be 0: the offset puts the window's start on an analysis step, the
  // interval keeps each later slot on one.
  if (step <= 0 || (offset % step == 0 && interval % step == 0)) return {true, start, interval};
  // The slots written repeat every lcm(interval, step): the first is within one period, from the
  // first analysis step at or after the window's start.
  const int64_t period = std::lcm(static_cast<int64_t>(interval), step);
  // Rounds the offset up to a whole step; a window that starts before the analysis begins at the
  // first analysis step instead.
  const int64_t from = analysisStart + (offset > 0 ? (offset + step - 1) / step * step : 0);
  // One period is enough, as the remainders repeat after it. With start 6000, interval 10000,
  // analysis start 0 and step 4000, the period is 20000 and the search starts at 8000. The
  // distances from the start are 2000, 6000 and 10000, so the first slot is 16000, provided the
  // end is not before it. With start 5000 no step in the period fits and `any` stays false.
  for (int64_t t = from; t < from + period && t <= end; t += step) {
    if ((t - start) % interval == 0) return {true, t, period};
  }
  return slots;
}

WrittenSlots CaseWaveTable::WaveWrittenSlots(int wave) const {
  const WaveStepEntry* e = Entry(wave);
  if (e == nullptr) return WrittenSlots();
  return WrittenHistorySlots(e->start, e->end, e->interval, e->analysisStart, e->analysisStep);
}

std::string ComponentTitle(int direction, int wave) {
  if (direction < 1 || direction > 3) return std::string();
  std::string file = Name60(core::UNIT_NAMES, core::TABLE_WAVE, direction, wave, 0);
  // A component without a wave names no file, so no wave record file is looked for.
  if (file.empty()) return std::string();
  char title[SORVANE_WAVE_TEXT_BYTES] = {};
  GetWaveName(file.c_str(), title);
  return title;
}

std::string CaseWaveTable::WaveTitle(int direction, int wave, bool open) const {
  if (Entry(wave) == nullptr || direction < 1 || direction > 3) return std::string();
  // Direction runs from 1 to 3, so multiplying by 4 keeps keys apart: wave 12 direction 3 gives
  // 51, wave 13 direction 1 gives 53.
  const int key = wave * 4 + direction;
  // Searched before the store is opened, so a kept title costs no file access. This const method
  // also writes titles_, so calls on one table must not run at the same time.
  for (const auto& [known, title] : titles_) {
    if (known == key) return title;
  }
  StoreOpen store(open);
  std::string title = ComponentTitle(direction, wave);
  if (!title.empty()) titles_.emplace_back(key, title);
  return title;
}

std::string CaseWaveTable::FormatWaveLabel(int wave) const {
  // Passes false, so the caller must hold the store open for any title not yet kept.
  return "[X]" + WaveTitle(1, wave, false) + " [Y]" + WaveTitle(2, wave, false) + " [θ]" + WaveTitle(3, wave, false);
}

std::string CaseWaveTable::GroupCaseHeader(int group, bool open) const {
  std::string header;
  const AnalysisGroupEntry* entry = Group(group);
  if (entry == nullptr) return header;
  // Held across the whole loop; the label calls below neither open nor close it.
  StoreOpen store(open);
  bool first = true;
  for (int16_t wave : entry->waves) {
    // A case that did not run gets no cells, so data columns under this heading must skip the same
    // cases. Each case kept adds two cells, the label and the time, and a wave named by two cases
    // appears twice.
    if (wave <= 0 || !WaveRan(wave)) continue;
    if (!first) header += ',';
    header += FormatWaveLabel(wave) + ",時刻(Sec)";
    first = false;
  }
  return header;
}

std::string ResultFilePath(int wave, int unit) {
  const char* part = "";
  switch (unit) {
    case 31: part = core::RESULT_SHORT_FILE_PART; break;
    case 32: part = core::RESULT_LONG_FILE_PART; break;
    case 33: part = core::RESULT_REAL_FILE_PART; break;
    case 34: part = core::RESULT_PAIR_FILE_PART; break;
    case 36: part = core::HISTORY_SHORT_FILE_PART; break;
    case 38: part = core::HISTORY_REAL_FILE_PART; break;
    case 39: part = core::HISTORY_EMPTY_FILE_PART; break;
    // An unlisted unit leaves the part empty, and the path then ends after the wave number.
    default: break;
  }
  char folder[SORVANE_ENV_TEXT_BYTES] = {};
  GetENV1Data(2, folder);
  return plat::JoinPath(folder, std::string(core::RESULT_FILE_PREFIX) + plat::Format("%02d", wave) + part);
}

std::string RefusedHistoryFiles(int wave) {
  std::string missing, all;
  for (int unit : {36, 38, 39}) {
    const std::string path = ResultFilePath(wave, unit);
    // Looks at the disk at the time of the call, so it should follow the refused open directly.
    if (!plat::FileExists(path)) missing += (missing.empty() ? "" : ", ") + path;
    // The element-state and value files have a length to check; the third holds no fields.
    if (unit != 39) all += (all.empty() ? "" : ", ") + path;
  }
  return missing.empty() ? all : missing;
}

std::string LastReadFailureOr(const std::string& otherwise) {
  char text[SORVANE_FAILURE_TEXT_BYTES] = {};
  // The reader keeps its last failure until FileInInit runs again, and a later success does not
  // clear it. Ask only right after a call that failed, or the text may concern an earlier one.
  GetLastFailure(text);
  return text[0] != '\0' ? std::string(text) : otherwise;
}

}  // namespace resultcases
