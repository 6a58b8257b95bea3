// The reader's history tables: the getters answer from tables of one kind's items read in blocks,
// in batches of items when a kind does not fit; every value must be the one its record holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "resultreader.h"
#include "solvercore/constants.h"
#include "solvercore/fileunits.h"
#include "testsupport.h"

namespace {

using sorvanetest::AnalysisFolder;
using sorvanetest::CurrentFolder;
using sorvanetest::HistoryValue;

constexpr int kReals = 38, kStates = 36;

// What the standard folder's history files hold for a real: the fields it writes, 0 elsewhere.
double Expected(int wave, int kind, int field, int p, int step, int steps) {
  if (step < 0 || step >= steps) return 0.0;
  bool written = false;
  if (kind == 21) written = p == 1 && (field == 1 || field == 2);
  if (kind == 1) written = p == 1 && (field == 4 || field == 9 || field == 14 || field == 24 || field == 29);
  if (kind == 2) written = p >= 1 && p <= 3 && (field == 4 || field == 9 || field == 14);
  return written ? HistoryValue(wave, kind, field, p, step) : 0.0;
}

struct HistoryTableTest : ::testing::Test {
  testsupport::ScratchDir dir;
  AnalysisFolder folder{dir.path()};
  HistoryTableTest() { sorvanetest::BuildStandardFolder(folder); }
};

// Every budget, from one item per batch to the whole kind, and items asked out of order, so that
// the batches are loaded, left and loaded again.
TEST_F(HistoryTableTest, EveryValueOfEveryBatchIsTheOneItsRecordHolds) {
  CurrentFolder here(dir.path());
  for (size_t budget : {size_t(1), size_t(700), size_t(1500), size_t(1) << 20}) {
    sorvane::ResultReader reader(budget);
    ASSERT_EQ(reader.Init(), 0);
    struct Wave { int number; int32_t start, interval; int steps; };
    for (const Wave& w : {Wave{3, 0, 10000, 5}, Wave{12, 10000, 20000, 3}}) {
      ASSERT_EQ(reader.OpenHistory(w.number), 0);
      for (int kind : {2, 1, 21}) {
        for (int p : {3, 1, 4, 2, 0}) {
          for (int field = 0; field <= 31; ++field) {
            for (int step = 0; step <= w.steps; ++step) {
              // On the step and between two steps (the step before).
              for (int32_t offset : {0, w.interval / 2}) {
                const int32_t t = w.start + step * w.interval + offset;
                EXPECT_EQ(reader.HistoryReal(t, w.start, w.interval, kReals, kind, field, p),
                          Expected(w.number, kind, field, p, step, w.steps))
                    << "budget " << budget << " wave " << w.number << " kind " << kind << " position " << p
                    << " field " << field << " time " << t;
              }
            }
          }
        }
      }
      for (int step = 0; step <= w.steps; ++step) {
        const int32_t t = w.start + step * w.interval;
        EXPECT_EQ(reader.HistoryShort(t, w.start, w.interval, kStates, core::TABLE_VERT, 3, 1),
                  step < w.steps ? w.number * 10 + step : 0)
            << "budget " << budget << " wave " << w.number << " step " << step;
        EXPECT_EQ(reader.HistoryShort(t, w.start, w.interval, kReals, core::TABLE_VERT, 3, 1), 0);
        EXPECT_EQ(reader.HistoryReal(t, w.start, w.interval, kStates, 2, 4, 1), 0.0);
      }
      // Wave 12 opens over wave 3 without a close: nothing of wave 3 may answer for it.
    }
    reader.CloseHistory(12);
    EXPECT_EQ(reader.HistoryReal(10000, 10000, 20000, kReals, 2, 4, 1), 0.0);  // closed
  }
}

// The animation files are written step by step, each step reading the ground, the base and every
// floor: tables loaded for that would each serve a value or two, so the reader must stop loading
// them (a table per value read makes the export quadratic in the steps) and still read right.
TEST_F(HistoryTableTest, ReadsAcrossKindsStepByStepLoadNoTablePerValue) {
  CurrentFolder here(dir.path());
  for (size_t budget : {size_t(1), size_t(1) << 20}) {
    sorvane::ResultReader reader(budget);
    ASSERT_EQ(reader.Init(), 0);
    ASSERT_EQ(reader.OpenHistory(3), 0);
    for (int step = 0; step < 5; ++step) {
      const int32_t t = step * 10000;
      EXPECT_EQ(reader.HistoryReal(t, 0, 10000, kReals, 21, 1, 1), HistoryValue(3, 21, 1, 1, step));
      EXPECT_EQ(reader.HistoryReal(t, 0, 10000, kReals, 1, 14, 1), HistoryValue(3, 1, 14, 1, step));
      for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(reader.HistoryReal(t, 0, 10000, kReals, 2, 4, p), HistoryValue(3, 2, 4, p, step));
        EXPECT_EQ(reader.HistoryReal(t, 0, 10000, kReals, 1, 14, 1), HistoryValue(3, 1, 14, 1, step));
      }
    }
    EXPECT_LE(reader.history_table_loads(), 2) << budget;
    // Opened again, the unit may use its tables again.
    ASSERT_EQ(reader.OpenHistory(3), 0);
    const int64_t loads = reader.history_table_loads();
    for (int step = 0; step < 5; ++step) {
      EXPECT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, 2, 9, 2), HistoryValue(3, 2, 9, 2, step));
    }
    EXPECT_EQ(reader.history_table_loads(), loads + 1) << budget;
    reader.CloseHistory(3);
  }
}

// The CSV export reads item after item, each through all its steps, kind after kind: each kind
// must get its table (one load), never the step's windows, which would read the whole file again
// for every item. The first times of a kind, read before its table is loaded, must not pass for
// reads across the items.
TEST_F(HistoryTableTest, ReadsAlongItemsLoadATablePerKind) {
  CurrentFolder here(dir.path());
  for (size_t small : {size_t(0), sorvane::ResultReader::kSmallTableBytes}) {
    sorvane::ResultReader reader(sorvane::ResultReader::kHistoryTableBytes, sorvane::ResultReader::kHistoryWindowBytes,
                                 sorvane::ResultReader::kHistoryGapBytes, small);
    ASSERT_EQ(reader.Init(), 0);
    ASSERT_EQ(reader.OpenHistory(3), 0);
    const int64_t loads = reader.history_table_loads();
    for (int kind : {2, 1, 21}) {
      for (int p = 1; p <= (kind == 2 ? 3 : 1); ++p) {
        for (int step = 0; step < 5; ++step) {
          for (int field : {1, 4, 9, 14}) {
            ASSERT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, kind, field, p),
                      Expected(3, kind, field, p, step, 5))
                << "small " << small << " kind " << kind << " position " << p << " field " << field;
          }
        }
      }
    }
    EXPECT_EQ(reader.history_table_loads(), loads + 3) << small;
    reader.CloseHistory(3);
  }
}

// Items the table holds that ask at their first time for a field it does not keep (an element's
// state row at the start) are no reads across the items: the next kind still gets its table.
TEST_F(HistoryTableTest, FieldsNotKeptAtTheFirstTimeOfItemsInARowKeepTheTables) {
  CurrentFolder here(dir.path());
  sorvane::ResultReader reader(sorvane::ResultReader::kHistoryTableBytes, sorvane::ResultReader::kHistoryWindowBytes,
                               sorvane::ResultReader::kHistoryGapBytes, 0);
  ASSERT_EQ(reader.Init(), 0);
  ASSERT_EQ(reader.OpenHistory(3), 0);
  const int64_t loads = reader.history_table_loads();
  auto read = [&](int kind, int field, int p, int step) {
    EXPECT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, kind, field, p), Expected(3, kind, field, p, step, 5))
        << "kind " << kind << " position " << p << " field " << field << " step " << step;
  };
  for (int p = 1; p <= 3; ++p) {
    for (int step = 0; step < 5; ++step) {
      if (p > 1 && step == 0) read(2, 9, p, step);  // not kept: only field 4 was asked for item 1
      read(2, 4, p, step);
    }
  }
  for (int step = 0; step < 5; ++step) read(1, 14, 1, step);
  EXPECT_EQ(reader.history_table_loads(), loads + 2);
  reader.CloseHistory(3);
}

// A table load reads the steps of a block in one go when little lies between their records, and
// each step on its own otherwise: both ways, and every batch size, must give each value of its
// record, the last block of steps cut short included.
TEST_F(HistoryTableTest, TablesReadInOneGoOrStepByStepHoldTheSameValues) {
  CurrentFolder here(dir.path());
  for (size_t gap : {size_t(0), sorvane::ResultReader::kHistoryGapBytes}) {
    for (size_t budget : {size_t(1), size_t(700), size_t(1) << 20}) {
      sorvane::ResultReader reader(budget, sorvane::ResultReader::kHistoryWindowBytes, gap);
      ASSERT_EQ(reader.Init(), 0);
      ASSERT_EQ(reader.OpenHistory(3), 0);
      for (int kind : {2, 1, 21}) {
        for (int p : {1, 2, 3}) {
          for (int field = 1; field <= 31; ++field) {
            for (int step = 0; step <= 5; ++step) {
              ASSERT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, kind, field, p),
                        Expected(3, kind, field, p, step, 5))
                  << "gap " << gap << " budget " << budget << " kind " << kind << " position " << p << " field "
                  << field << " step " << step;
            }
          }
        }
      }
      reader.CloseHistory(3);
    }
  }
}

// Read step by step across kinds, the values come from a window of the step's records read
// straight from the file: every value must be its record's, whether the window holds the whole
// step or only a stretch of it, on the step's edges and past the end of the file, and a wave
// opened over another must not be answered from the other's window.
TEST_F(HistoryTableTest, StepByStepReadsAnswerFromWindowsOfAnySize) {
  CurrentFolder here(dir.path());
  for (size_t window : {size_t(4), size_t(12), size_t(100), sorvane::ResultReader::kHistoryWindowBytes}) {
    sorvane::ResultReader reader(sorvane::ResultReader::kHistoryTableBytes, window);
    ASSERT_EQ(reader.Init(), 0);
    struct Wave { int number; int32_t start, interval; int steps; };
    for (const Wave& w : {Wave{3, 0, 10000, 5}, Wave{12, 10000, 20000, 3}}) {
      ASSERT_EQ(reader.OpenHistory(w.number), 0);
      const int64_t loads = reader.history_table_loads();
      // Step 1 first and last, so that the next wave starts on the step this one left.
      std::vector<int> steps = {1, 0};
      for (int step = 2; step <= w.steps; ++step) steps.push_back(step);
      steps.push_back(1);
      for (int step : steps) {
        for (int32_t offset : {0, w.interval / 2}) {
          const int32_t t = w.start + step * w.interval + offset;
          for (int kind : {21, 1, 2}) {
            for (int p : {1, 3, 0, 4, 2}) {
              for (int field : {1, 0, 14, 4, 31, 9, 2, 29}) {
                EXPECT_EQ(reader.HistoryReal(t, w.start, w.interval, kReals, kind, field, p),
                          Expected(w.number, kind, field, p, step, w.steps))
                    << "window " << window << " wave " << w.number << " kind " << kind << " position " << p
                    << " field " << field << " time " << t;
              }
            }
          }
          EXPECT_EQ(reader.HistoryShort(t, w.start, w.interval, kStates, core::TABLE_VERT, 3, 1),
                    step < w.steps ? w.number * 10 + step : 0)
              << "window " << window << " wave " << w.number << " time " << t;
        }
      }
      EXPECT_LE(reader.history_table_loads(), loads + 3) << window;
    }
    reader.CloseHistory(12);
  }
}

// Tables are loaded in blocks of 16 steps and kept item by item: a run of 38 steps (two whole
// blocks and a cut one), read item after item and out of order, in every batch size and both ways
// of reading a block, must give every value of its record.
TEST(HistoryTableBlocks, RunsOfSeveralBlocksHoldEveryValueOfItsRecord) {
  testsupport::ScratchDir dir;
  AnalysisFolder folder{dir.path()};
  folder.CreateModel(sorvanetest::ModelSpec());
  sorvanetest::WaveSpec wave;
  wave.x = {"ELX", "EL CENTRO NS"};
  wave.end = 370000;
  constexpr int kSteps = 38;
  folder.AddWave(3, wave);
  folder.Finish();
  CurrentFolder here(dir.path());
  for (size_t gap : {size_t(0), sorvane::ResultReader::kHistoryGapBytes}) {
    for (size_t budget : {size_t(1), size_t(2 * kSteps * 31 * 4), size_t(1) << 20}) {
      sorvane::ResultReader reader(budget, sorvane::ResultReader::kHistoryWindowBytes, gap);
      ASSERT_EQ(reader.Init(), 0);
      ASSERT_EQ(reader.OpenHistory(3), 0);
      for (int kind : {2, 1, 21}) {
        for (int p : {3, 1, 2}) {
          for (int field = 1; field <= 31; ++field) {
            for (int step : {0, 15, 16, 17, 31, 32, 37, 1, 38}) {
              ASSERT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, kind, field, p),
                        Expected(3, kind, field, p, step, kSteps))
                  << "gap " << gap << " budget " << budget << " kind " << kind << " position " << p << " field "
                  << field << " step " << step;
            }
          }
        }
      }
      reader.CloseHistory(3);
    }
  }
}

// Tables keep only the fields asked for of a kind. A row that asks for more fields at some
// steps only (as the state rows of an element do), or items read with other fields than the first
// one, must still get every value of its record, whatever the budget.
TEST_F(HistoryTableTest, FieldsAskedForLaterReadTheirRecords) {
  CurrentFolder here(dir.path());
  struct Pattern {
    const char* name;
    std::vector<int> fields;        // asked at every step
    std::vector<int> extra;         // asked at the steps below only, before the others
    std::vector<int> extraSteps;
  };
  const std::vector<Pattern> patterns = {
      {"extra fields from the second step", {4, 9}, {14}, {1, 2, 3, 4}},
      {"extra fields at the last step only", {9}, {4, 14}, {4}},
      {"extra fields at scattered steps", {14}, {9, 4}, {0, 2, 4}},
      {"a field outside the kind among them", {4}, {0, 31, 9}, {1, 3}},
      {"extra fields at the first step only", {4}, {9, 14}, {0}},
  };
  // Small tables keep every field, unless the limit says none is small.
  struct Setting {
    size_t small, budget;
  };
  std::vector<Setting> settings;
  for (size_t small : {size_t(0), sorvane::ResultReader::kSmallTableBytes}) {
    for (size_t budget : {size_t(1), size_t(700), size_t(1) << 20}) settings.push_back({small, budget});
  }
  for (const auto& [small, budget] : settings) {
    for (const Pattern& pattern : patterns) {
      sorvane::ResultReader reader(budget, sorvane::ResultReader::kHistoryWindowBytes,
                                   sorvane::ResultReader::kHistoryGapBytes, small);
      ASSERT_EQ(reader.Init(), 0);
      ASSERT_EQ(reader.OpenHistory(3), 0);
      for (int kind : {2, 1}) {
        for (int p : {1, 2, 3}) {
          for (int step = 0; step < 5; ++step) {
            const bool extra =
                std::find(pattern.extraSteps.begin(), pattern.extraSteps.end(), step) != pattern.extraSteps.end();
            std::vector<int> asked = extra ? pattern.extra : std::vector<int>();
            asked.insert(asked.end(), pattern.fields.begin(), pattern.fields.end());
            for (int field : asked) {
              EXPECT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, kind, field, p),
                        Expected(3, kind, field, p, step, 5))
                  << pattern.name << ", small " << small << ", budget " << budget << " kind " << kind
                  << " position " << p << " field " << field << " step " << step;
            }
          }
        }
      }
      reader.CloseHistory(3);
    }
  }
}

// A file longer than the window whose last step is cut inside a record: the whole records of
// that step read as stored, the cut one and those after it as 0.
TEST_F(HistoryTableTest, AStepCutByTheEndOfTheFileReadsOnlyItsWholeRecords) {
  const std::string path = folder.work() + "/W03Stp03.KX5";
  std::string bytes = testsupport::ReadBytes(path);
  unsigned char stored[4];
  core::EncodeFloat(7.5f, stored);
  bytes.append(reinterpret_cast<const char*>(stored), 4);
  bytes.append("\x11\x22", 2);
  testsupport::WriteBytes(path, bytes);

  CurrentFolder here(dir.path());
  for (size_t budget : {size_t(1), size_t(1) << 20}) {
    sorvane::ResultReader reader(budget);
    ASSERT_EQ(reader.Init(), 0);
    ASSERT_EQ(reader.OpenHistory(3), 0);
    // Kind 1 starts the step's block: its field 1 of step 5 is the appended record.
    EXPECT_EQ(reader.HistoryReal(50000, 0, 10000, kReals, 1, 1, 1), 7.5) << budget;
    EXPECT_EQ(reader.HistoryReal(50000, 0, 10000, kReals, 1, 2, 1), 0.0) << budget;
    EXPECT_EQ(reader.HistoryReal(50000, 0, 10000, kReals, 1, 4, 1), 0.0) << budget;
    EXPECT_EQ(reader.HistoryReal(40000, 0, 10000, kReals, 1, 4, 1), HistoryValue(3, 1, 4, 1, 4)) << budget;
    EXPECT_EQ(reader.HistoryReal(50000, 0, 10000, kReals, 2, 4, 1), 0.0) << budget;
    EXPECT_EQ(reader.HistoryReal(40000, 0, 10000, kReals, 2, 14, 3), HistoryValue(3, 2, 14, 3, 4)) << budget;
    reader.CloseHistory(3);
  }
}

}  // namespace
