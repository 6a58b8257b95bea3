/*
 * Checks the table of analysis groups, cases and waves, and the calculation of which history slots
 * get written. Each CaseWaveTable test writes an analysis folder into a scratch directory, closes
 * its files, points the reader at it through Init, and only then builds the table, so the expected
 * values come from what the fixture stored. The slot test needs no folder: it compares the
 * calculated first slot and period with a plain count over the analysis steps.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Sorvane.h"
#include "fixture.h"
#include "resultcases/casewavetable.h"
#include "solvercore/constants.h"
#include "testsupport.h"

namespace {

using resultcases::CaseWaveTable;
using sorvanetest::AnalysisFolder;
using sorvanetest::CurrentFolder;

// FileInInit runs while the analysis folder is the current one, and the guard puts the previous
// folder back on return. Whatever a test does afterwards therefore runs from outside the folder.
void Init(const std::string& path) {
  CurrentFolder here(path);
  FileInInit();
}

TEST(CaseWaveTable, GroupsCasesAndDistinctWavesOfTheStandardFolder) {
  testsupport::ScratchDir dir;
  AnalysisFolder folder(dir.path());
  sorvanetest::BuildStandardFolder(folder);
  Init(dir.path());
  CaseWaveTable table;
  ASSERT_TRUE(table.Build());
  // The distinct waves are listed in the order the cases first name them. Group 1 holds waves 3,
  // 12 and none, group 2 holds 3 and 5, so the list is 3, 12, 5 and group 2 points at places 0 and
  // 2.
  ASSERT_EQ(table.GroupCount(), 2);
  EXPECT_EQ(table.TotalCases(), 5);
  const resultcases::AnalysisGroupEntry* g1 = table.Group(1);
  const resultcases::AnalysisGroupEntry* g2 = table.Group(2);
  ASSERT_NE(g1, nullptr);
  ASSERT_NE(g2, nullptr);
  EXPECT_EQ(g1->name, "GROUP-ONE");
  EXPECT_EQ(g2->name, sorvanetest::kFullGroupName);
  EXPECT_EQ(g1->caseCount, 3);
  EXPECT_EQ(g1->casesWithWave, 2);  // the third case names no wave
  EXPECT_EQ(g2->casesWithWave, 2);
  EXPECT_EQ(g1->places, (std::vector<int16_t>{0, 1, -1}));
  EXPECT_EQ(g2->places, (std::vector<int16_t>{0, 2}));  // wave 3 keeps its first place
  EXPECT_EQ(table.GroupCaseWave(1, 2), 12);
  EXPECT_EQ(table.GroupCaseWave(2, 2), 5);
  // Groups and cases count from 1, positions in the wave list from 0. A number outside its range
  // answers 0, or null for a group, so callers can probe without checking first.
  EXPECT_EQ(table.GroupCaseWave(2, 3), 0);
  EXPECT_EQ(table.GroupCaseWave(3, 1), 0);
  EXPECT_EQ(table.GroupCaseCount(2), 2);
  EXPECT_EQ(table.Group(0), nullptr);

  ASSERT_EQ(table.WaveCount(), 3);
  EXPECT_EQ(table.WaveNumberAt(0), 3);
  EXPECT_EQ(table.WaveNumberAt(1), 12);
  EXPECT_EQ(table.WaveNumberAt(2), 5);
  EXPECT_EQ(table.WaveNumberAt(3), 0);
  // FindWaveIndex is the inverse of WaveNumberAt. Wave number 0 stands for a case without a wave,
  // so it must not be found even though WaveNumberAt answers 0 past the end.
  EXPECT_EQ(table.FindWaveIndex(5), 2);
  EXPECT_EQ(table.FindWaveIndex(7), -1);
  EXPECT_EQ(table.FindWaveIndex(0), -1);
  struct Case {
    int wave;
    int32_t flag, interval, start, end, step;
  };
  // Wave 5 has its history flag off but keeps its interval and window, so the flag has to be asked
  // separately; a wave without an entry answers 0 throughout.
  const Case waves[] = {
      {3, 1, 10000, 0, 40000, 10000},
      {12, 1, 20000, 10000, 50000, 10000},  // the window ends before the analysis
      {5, 0, 10000, 0, 40000, 10000},
      {7, 0, 0, 0, 0, 0},  // no entry
  };
  for (const Case& c : waves) {
    EXPECT_EQ(table.WaveHistoryFlag(c.wave), c.flag) << c.wave;
    EXPECT_EQ(table.WaveOutputInterval(c.wave), c.interval) << c.wave;
    EXPECT_EQ(table.WaveOutputStart(c.wave), c.start) << c.wave;
    EXPECT_EQ(table.WaveOutputEnd(c.wave), c.end) << c.wave;
    EXPECT_EQ(table.WaveAnalysisStep(c.wave), c.step) << c.wave;
  }
  table.Free();
  EXPECT_EQ(table.GroupCount(), 0);
  EXPECT_EQ(table.WaveCount(), 0);
}

TEST(CaseWaveTable, CasesAreCappedByTheWaveNumberCountAndEmptyGroupsReadNothing) {
  struct Case {
    std::vector<std::vector<int16_t>> groups;
    std::vector<int> counts;
    int waveNumbers;
    std::vector<int> expectedCounts;
    std::vector<int> expectedWaves;
  };
  // In the first row the cap of 2 drops the third case, leaving waves 1 and 2. In the second, wave
  // 2 of the last group is already listed, so the distinct waves stay 2 and 1.
  const Case cases[] = {
      {{{1, 2, 1}}, {3}, 2, {2}, {1, 2}},                       // the header says 3 cases, word 39 allows 2
      {{{2, 0, 1}, {}, {2}}, {3, 0, 1}, 3, {3, 0, 1}, {2, 1}},  // an empty group between two
      {{}, {}, 2, {}, {}},                                      // no groups at all
      {{{-1, 2}}, {2}, 2, {2}, {-1, 2}},                        // a negative wave number names no wave
  };
  for (const Case& c : cases) {
    testsupport::ScratchDir dir;
    AnalysisFolder folder(dir.path());
    sorvanetest::ModelSpec spec;
    spec.groups = c.groups;
    spec.groupCaseCounts = c.counts;
    // With fewer than 12 wave numbers BuildStandardFolder adds no wave data, so the table has to
    // collect its waves from the cases alone.
    spec.waveNumbers = c.waveNumbers;
    sorvanetest::BuildStandardFolder(folder, spec);
    Init(dir.path());
    CaseWaveTable table;
    ASSERT_TRUE(table.Build());
    ASSERT_EQ(table.GroupCount(), static_cast<int>(c.expectedCounts.size()));
    for (size_t g = 0; g < c.expectedCounts.size(); ++g) {
      EXPECT_EQ(table.GroupCaseCount(static_cast<int>(g) + 1), c.expectedCounts[g]) << g;
      EXPECT_EQ(table.Group(static_cast<int>(g) + 1)->waves.size(), static_cast<size_t>(c.expectedCounts[g]));
    }
    std::vector<int> waves;
    for (int i = 0; i < table.WaveCount(); ++i) waves.push_back(table.WaveNumberAt(i));
    EXPECT_EQ(waves.size(), c.expectedWaves.size());
    for (size_t i = 0; i < waves.size() && i < c.expectedWaves.size(); ++i) {
      // An entry of a negative wave number holds zeros.
      EXPECT_EQ(waves[i], c.expectedWaves[i] > 0 ? c.expectedWaves[i] : 0) << i;
    }
    // The negative number takes a place in the wave list, yet its case does not point there: the
    // place is -1 and only the case with wave 2 is counted.
    if (!c.groups.empty() && !c.groups[0].empty() && c.groups[0][0] < 0) {
      EXPECT_EQ(table.Group(1)->places[0], -1);
      EXPECT_EQ(table.Group(1)->casesWithWave, 1);
    }
  }
}

TEST(CaseWaveTable, LabelsAndHeadings) {
  testsupport::ScratchDir dir;
  AnalysisFolder folder(dir.path());
  sorvanetest::ModelSpec spec;
  spec.waveNumbers = 4;
  spec.groups = {{0, 2, 0, 4}, {1}};
  folder.CreateModel(spec);
  // These 203 characters still fit the 256 bytes a wave record gives its title, so the label must
  // show them to the last one.
  std::string long_title = std::string(200, 'L') + "END";
  sorvanetest::WaveSpec w2;
  w2.x = {"KOBE", "JMA KOBE NS"};
  w2.r = {"KOBER", "JMA KOBE UD"};
  w2.writeHistories = false;
  folder.AddWave(2, w2);
  sorvanetest::WaveSpec w4;
  w4.y = {"LONG", long_title};
  w4.writeHistories = false;
  folder.AddWave(4, w4);
  sorvanetest::WaveSpec w1;
  w1.x = {"NOFILE", ""};  // named, but its record file is missing
  w1.writeHistories = false;
  folder.AddWave(1, w1);
  folder.Finish();
  Init(dir.path());

  CaseWaveTable table;
  ASSERT_TRUE(table.Build());
  // The first argument picks the direction: 1 is X, 2 is Y and 3 is rotation, while 4 names no
  // direction and gives an empty title.
  EXPECT_EQ(table.WaveTitle(1, 2, true), "JMA KOBE NS");
  EXPECT_EQ(table.WaveTitle(2, 2, true), "");
  EXPECT_EQ(table.WaveTitle(3, 2, true), "JMA KOBE UD");
  EXPECT_EQ(table.WaveTitle(4, 2, true), "");
  EXPECT_EQ(table.WaveTitle(1, 3, true), "");  // no entry for wave 3
  EXPECT_EQ(table.WaveTitle(1, 1, true), "");
  // The labels are formed with the model store open; the headings below are asked for after it is
  // closed, so they must not depend on the caller holding it open.
  FileInOpen();
  EXPECT_EQ(table.FormatWaveLabel(2), "[X]JMA KOBE NS [Y] [θ]JMA KOBE UD");
  EXPECT_EQ(table.FormatWaveLabel(4), "[X] [Y]" + long_title + " [θ]");  // kept whole
  EXPECT_EQ(table.FormatWaveLabel(1), "[X] [Y] [θ]");
  FileInClose();
  // Cases 1 and 3 of this group name no wave and get no columns, so four cases give two pairs of
  // label and time.
  EXPECT_EQ(table.GroupCaseHeader(1, true),
            "[X]JMA KOBE NS [Y] [θ]JMA KOBE UD,時刻(Sec),[X] [Y]" + long_title + " [θ],時刻(Sec)");
  // Wave 1 is switched on and names a record in X, so it counts as run and keeps its column
  // although the missing record leaves its titles empty.
  EXPECT_EQ(table.GroupCaseHeader(2, true), "[X] [Y] [θ],時刻(Sec)");
  EXPECT_EQ(table.GroupCaseHeader(3, true), "");
}

// A case runs only when it is switched on (1 in field 20 of the window block: a positive wave
// number in the input; -1 for a negative one, nothing for none) and has a wave in some direction,
// as the response program decides: one that did not run has no results, no column and no heading.
TEST(CaseWaveTable, OnlyTheCasesTheResponseProgramRanCount) {
  struct Case {
    const char* what;
    int32_t switched;  // field 20 of the window block
    bool x, r;         // a wave in X, in rotation
    bool ran;
  };
  const Case cases[] = {
      {"on, X", 1, true, false, true},
      {"on, rotation only", 1, false, true, true},
      {"switched off", -1, true, false, false},
      {"switched off, two directions", -1, true, true, false},
      {"never switched", 0, true, false, false},
      {"on, no direction", 1, false, false, false},
  };
  testsupport::ScratchDir dir;
  AnalysisFolder folder(dir.path());
  sorvanetest::ModelSpec model;
  const int n = static_cast<int>(std::size(cases));
  model.waveNumbers = n;
  model.groups = {{}};
  // Case w of the single group names wave w, so each row of the table above is tested under its
  // own wave number.
  for (int w = 1; w <= n; ++w) model.groups[0].push_back(static_cast<int16_t>(w));
  folder.CreateModel(model);
  for (int w = 1; w <= n; ++w) {
    const Case& c = cases[w - 1];
    sorvanetest::WaveSpec wave;
    if (c.x) wave.x = {"EX" + std::to_string(w), "X" + std::to_string(w)};
    if (c.r) wave.r = {"ER" + std::to_string(w), "R" + std::to_string(w)};
    wave.writeHistories = false;
    folder.AddWave(w, wave);
    // AddWave stores 1 in this field, so the row's own value has to be written after it, and
    // before Finish closes the files.
    folder.PutWaveTable(20, w, 4, c.switched);
  }
  folder.Finish();
  Init(dir.path());
  CaseWaveTable table;
  ASSERT_TRUE(table.Build());
  // The expected heading is gathered from the rows that ran. Only the first two did, so it holds
  // the label with X1 and the label with R2, each followed by its time column.
  std::string header;
  for (int w = 1; w <= n; ++w) {
    const Case& c = cases[w - 1];
    EXPECT_EQ(table.WaveRan(w), c.ran) << c.what;
    if (c.ran)
      header += std::string(header.empty() ? "" : ",") + "[X]" + (c.x ? "X" + std::to_string(w) : "") + " [Y] [θ]" +
                (c.r ? "R" + std::to_string(w) : "") + ",時刻(Sec)";
  }
  EXPECT_FALSE(table.WaveRan(n + 1));  // no entry
  EXPECT_EQ(table.GroupCaseHeader(1, true), header);
}

// Nothing is computed after the analysis ends: an output window typed past it ends with it.
TEST(CaseWaveTable, TheOutputWindowEndsNoLaterThanTheAnalysis) {
  struct Case {
    int32_t analysisEnd, windowEnd, end;
  };
  // The earlier of the two ends is expected: a window typed to 80000 in an analysis ending at
  // 40000 ends at 40000.
  const Case cases[] = {
      {60000, 50000, 50000},
      {40000, 80000, 40000},
      {40000, 40000, 40000},
  };
  testsupport::ScratchDir dir;
  AnalysisFolder folder(dir.path());
  sorvanetest::ModelSpec model;
  const int n = static_cast<int>(std::size(cases));
  model.waveNumbers = n;
  model.groups = {{}};
  for (int w = 1; w <= n; ++w) model.groups[0].push_back(static_cast<int16_t>(w));
  folder.CreateModel(model);
  for (int w = 1; w <= n; ++w) {
    sorvanetest::WaveSpec wave;
    wave.x = {"EX" + std::to_string(w), "X" + std::to_string(w)};
    wave.end = cases[w - 1].analysisEnd;
    // AddWave stores the window end as given, even past the analysis end, so any clipping seen
    // below is the table's own work.
    wave.windowEnd = cases[w - 1].windowEnd;
    wave.writeHistories = false;
    folder.AddWave(w, wave);
  }
  folder.Finish();
  Init(dir.path());
  CaseWaveTable table;
  ASSERT_TRUE(table.Build());
  for (int w = 1; w <= n; ++w) EXPECT_EQ(table.WaveOutputEnd(w), cases[w - 1].end) << w;
}

}  // namespace

namespace {

// The slots the response program writes, counted out: every analysis step (`first` and a whole
// number of steps after it) from `start` to `end` that lies a whole number of intervals after
// `start`.
std::vector<int64_t> SlotsWritten(int64_t start, int64_t end, int64_t interval, int64_t first, int64_t step) {
  std::vector<int64_t> times;
  // The walk starts at the first analysis step, not at the window start, because the two may never
  // meet. With steps of 10000 from 0, a start of 55000 and an interval of 15000, the first hit is
  // 70000 and the next 100000. Both `interval` and `step` must be positive: a zero step would not
  // advance, and a zero interval would divide by zero.
  for (int64_t t = first; t <= end; t += step) {
    if (t >= start && (t - start) % interval == 0) times.push_back(t);
  }
  return times;
}

TEST(WrittenHistorySlots, RunFromTheFirstAnalysisStepOnASlotEveryPeriodTheyRepeat) {
  struct Window {
    const char* what;
    int32_t start, end, interval, analysisStart, step;
  };
  // Times are whole millionths of a second, so 0.015 s is 15000. The rows cover starts on and off
  // an analysis step, intervals shorter than a step, windows that no step hits, and windows too
  // short for a second hit.
  const Window windows[] = {
      {"every step", 0, 3000000, 10000, 0, 10000},
      {"every second step from the second", 20000, 2000000, 20000, 0, 10000},
      {"0.015 s from 0.05 s", 50000, 2000000, 15000, 0, 10000},
      {"0.015 s from 0.055 s", 55000, 2200000, 15000, 0, 10000},
      {"0.005 s from 0", 0, 2500000, 5000, 0, 10000},
      {"0.005 s from 0.055 s", 55000, 2200000, 5000, 0, 10000},
      {"0.007 s from 0.003 s", 3000, 1000000, 7000, 0, 10000},
      {"0.003 s from 0.001 s, steps of 0.002 s", 1000, 500000, 3000, 0, 2000},
      {"0.01 s from 0.055 s: no step on a slot", 55000, 2200000, 10000, 0, 10000},
      {"0.01 s from 0.025 s, steps of 0.02 s: no step on a slot", 25000, 1000000, 10000, 0, 20000},
      {"the second slot on a step lies past the end", 55000, 65000, 15000, 0, 10000},
      {"one slot on a step, the next past the end", 50000, 60000, 15000, 0, 10000},
      // The analysis steps run from the analysis start.
      {"every step from an analysis start of 0.005 s", 5000, 3000000, 10000, 5000, 10000},
      {"every step from 0.055 s, analysis from 0.005 s", 55000, 3000000, 10000, 5000, 10000},
      {"0.015 s from 0.005 s, analysis from 0.005 s", 5000, 2000000, 15000, 5000, 10000},
      {"0.015 s from 0.01 s, analysis from 0.005 s", 10000, 2000000, 15000, 5000, 10000},
      {"0.01 s from 0.01 s, analysis from 0.005 s: no step on a slot", 10000, 2000000, 10000, 5000, 10000},
      {"0.025 s from 0.04 s, analysis from 0.003 s, steps of 0.004 s", 40000, 2000000, 25000, 3000, 4000},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    const resultcases::WrittenSlots got =
        resultcases::WrittenHistorySlots(w.start, w.end, w.interval, w.analysisStart, w.step);
    const std::vector<int64_t> within = SlotsWritten(w.start, w.end, w.interval, w.analysisStart, w.step);
    // A hit beyond the window does not count: from 55000 to 65000 the first step on a slot would
    // be 70000, so `any` has to be false.
    ASSERT_EQ(got.any, !within.empty());
    if (within.empty()) continue;
    EXPECT_EQ(got.first, within.front());
    // The period: between the slots written, in the window and beyond it.
    const std::vector<int64_t> beyond =
        SlotsWritten(w.start, w.start + 100LL * w.interval * w.step, w.interval, w.analysisStart, w.step);
    // Hits repeat at the least common multiple of interval and step, 30000 for 15000 and 10000.
    // The stretch searched is 100 times their product, so it holds at least two hits whenever the
    // window holds one.
    ASSERT_GE(beyond.size(), 2u);
    for (size_t i = 1; i < beyond.size(); ++i) ASSERT_EQ(beyond[i] - beyond[i - 1], got.period) << beyond[i];
    // The period must be a whole number of intervals, or later times would fall between the slots.
    EXPECT_EQ(got.period % w.interval, 0);
  }
  // Without an interval nothing is written; without a known step, the window's every slot.
  EXPECT_FALSE(resultcases::WrittenHistorySlots(0, 1000000, 0, 0, 10000).any);
  // With steps of 10000 this start and interval would give 70000 and a period of 30000. A step of
  // 0 means unknown, and the answer falls back to the window start and the plain interval.
  const resultcases::WrittenSlots unknown = resultcases::WrittenHistorySlots(55000, 1000000, 15000, 0, 0);
  EXPECT_TRUE(unknown.any);
  EXPECT_EQ(unknown.first, 55000);
  EXPECT_EQ(unknown.period, 15000);
}

}  // namespace
