// The analysis groups of one analysis folder with their cases, the wave number each case names,
// the distinct wave numbers and each wave's output window, read through the result reader; and
// the wave titles and labels formed from them. Shared by the CSV and the animation exporters.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace resultcases {

struct AnalysisGroupEntry {
  int16_t group = 0;
  int16_t caseCount = 0;        // the group's case count, at most header word 39
  int16_t casesWithWave = 0;    // cases whose wave number is above 0
  std::string name;             // the group's name
  std::vector<int16_t> waves;   // wave number of case k at [k - 1]; 0 or below names none
  std::vector<int16_t> places;  // index of case k's wave in the distinct list, -1 for none
};

// Block 4 of the wave table; times in whole microseconds. Zeros for a wave number not above 0.
struct WaveStepEntry {
  int16_t wave = 0;
  int32_t historyFlag = 0;  // not 0 when time histories were written
  int32_t interval = 0;
  int32_t start = 0;
  int32_t end = 0;  // the earlier of the analysis end and the window end
  int32_t analysisStep = 0;
  int32_t analysisStart = 0;  // the time of the first analysis step
  // The response program ran the case: it was not switched off (a negative wave number in the
  // input) and it has a wave in some direction. A case that did not run has no result files.
  bool ran = false;
};

// Fills one entry from the wave table; opens the model store before and closes it after.
void LoadWaveStepInfo(WaveStepEntry& entry, int wave);

// The output slots of a wave's histories that the response program writes, times in microseconds:
// it writes a slot only at an analysis step (analysisStart + n analysisStep) whose time lies a
// whole number of intervals after the window's start, so with an interval or start off the
// analysis steps' grid the written slots run from `first` every `period` (a whole number of
// intervals) and the slots between hold nothing. Where the grids meet at every slot (or no step
// is known) they run from the window's start every interval. `any` is false where no slot is
// ever written (no interval, or no analysis step in the window).
struct WrittenSlots {
  bool any = false;
  int64_t first = 0;
  int64_t period = 0;
};
WrittenSlots WrittenHistorySlots(int32_t start, int32_t end, int32_t interval, int32_t analysisStart,
                                 int32_t analysisStep);

class CaseWaveTable {
 public:
  // Reads the table; false when it cannot be built (out of memory). With `open` the model store
  // is opened at the first read that needs it and closed at the end; without, the caller has it
  // open.
  bool Build(bool open = true);
  void Free();

  int GroupCount() const { return static_cast<int>(groups_.size()); }
  int TotalCases() const { return totalCases_; }
  // Groups and cases counted from 1; 0 outside the table.
  int GroupCaseCount(int group) const;
  int GroupCaseWave(int group, int k) const;
  const AnalysisGroupEntry* Group(int group) const;

  int WaveCount() const { return static_cast<int>(waves_.size()); }
  // Index of the wave's entry in order of first appearance, -1 when there is none.
  int FindWaveIndex(int wave) const;
  int WaveNumberAt(int index) const;
  int32_t WaveHistoryFlag(int wave) const;
  int32_t WaveOutputInterval(int wave) const;
  int32_t WaveOutputStart(int wave) const;
  int32_t WaveOutputEnd(int wave) const;
  int32_t WaveAnalysisStep(int wave) const;
  // Whether the response program ran the wave's case (false for a wave without an entry).
  bool WaveRan(int wave) const;
  // WrittenHistorySlots of the wave's window and analysis step.
  WrittenSlots WaveWrittenSlots(int wave) const;

  // The title of the wave file of component `direction` (1 X, 2 Y, 3 rotation); empty when the
  // component names no file or the wave has no entry. With `open` the model store is opened
  // before and closed after.
  std::string WaveTitle(int direction, int wave, bool open) const;
  // "[X]" title " [Y]" title " [θ]" title; titles are kept whole.
  std::string FormatWaveLabel(int wave) const;
  // The heading cells of a group's cases that name a wave: label ",時刻(Sec)", comma-separated.
  std::string GroupCaseHeader(int group, bool open) const;

 private:
  const WaveStepEntry* Entry(int wave) const;

  std::vector<AnalysisGroupEntry> groups_;
  std::vector<WaveStepEntry> waves_;
  int totalCases_ = 0;
  // The titles read so far (wave * 4 + direction): each is asked for by several headings, and
  // each read opens and reads the wave record file. An empty title is not kept (the store may
  // have been closed when it was asked for).
  mutable std::vector<std::pair<int, std::string>> titles_;
};

// The title of a wave's component, whether or not a table holds the wave (the model store must
// be open): the title of the wave record file that TABLE_WAVE names for it.
std::string ComponentTitle(int direction, int wave);

// The result or history file of a wave number on a unit (31-34, 36, 38, 39) as the reader opens
// it: the work folder, "W", the wave in two digits and the unit's part, such as
// ".../W01Rsp03.KX5".
std::string ResultFilePath(int wave, int unit);
// The history files of a wave that a refused OpenTimeFile points at: those that are missing,
// or, when none is, those that can be cut short; joined by ", ".
std::string RefusedHistoryFiles(int wave);
// What the result reader says of its last failure (the unit, the file and what failed); `otherwise`
// where it says nothing.
std::string LastReadFailureOr(const std::string& otherwise);

}  // namespace resultcases
