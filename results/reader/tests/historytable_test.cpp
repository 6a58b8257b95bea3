// The reader's history tables: the getters answer from tables of one kind's items read in blocks,
// in batches of items when a kind does not fit; every value must be the one its record holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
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
  auto among = [field](std::span<const int> fields) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
  };
  bool written = false;
  if (kind == core::TABLE_WAVE) written = p == 1 && among(sorvanetest::kGroundFields);
  if (kind == core::TABLE_BUILDING) written = p == 1 && among(sorvanetest::kBaseFields);
  if (kind == core::TABLE_FLOR) written = p >= 1 && p <= 3 && among(sorvanetest::kFloorFields);
  return written ? HistoryValue(wave, kind, field, p, step) : 0.0;
}

// The reads of the parts, one after another.
template <typename Read>
std::vector<Read> Join(std::initializer_list<std::vector<Read>> parts) {
  std::vector<Read> reads;
  for (const auto& part : parts) reads.insert(reads.end(), part.begin(), part.end());
  return reads;
}

// Reads in order, each wave's files opened over the other's without a close, handing each read
// with its output step (-1 before the start or without an interval) and its wave's steps to
// `check`; the last wave is closed at the end.
template <typename Read, typename Check>
void ReadInOrder(sorvane::ResultReader& reader, const std::vector<Read>& reads, Check check) {
  int open = 0;
  for (const Read& r : reads) {
    if (r.wave != open) {
      ASSERT_EQ(reader.OpenHistory(r.wave), 0);
      open = r.wave;
    }
    check(r, r.dt > 0 && r.t >= r.t0 ? (r.t - r.t0) / r.dt : -1, r.wave == 3 ? 5 : 3);
  }
  reader.CloseHistory(open);
}

// Wave 3's history file with a record more: kind 1's field 1 of step 5 (7.5), a step that the end
// of the file cuts inside the small kinds' records.
std::string CutAfterKind1sFirstRecord(const std::string& whole) {
  std::string cut = whole;
  unsigned char stored[4];
  core::EncodeFloat(7.5f, stored);
  cut.append(reinterpret_cast<const char*>(stored), 4);
  return cut;
}

// Wave 3's values of item 1 of kinds 1 and 21, in the whole file or in the one cut.
double ExpectedOfWave3(bool cutFile, int kind, int field, int step) {
  if (cutFile && kind == 1 && step == 5) return field == 1 ? 7.5 : 0.0;
  return Expected(3, kind, field, 1, step, 5);
}

// Wave 3 read along kind 2's items (the load the small kinds ride along with), then kinds 1 and
// 21 field by field along the steps.
void ReadWave3AlongTheItems(sorvane::ResultReader& reader, const std::string& name, bool cutFile) {
  for (int p = 1; p <= 3; ++p) {
    for (int step = 0; step < 5; ++step) {
      ASSERT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, 2, 4, p), Expected(3, 2, 4, p, step, 5))
          << name << ": position " << p << " step " << step;
    }
  }
  for (int kind : {1, 21}) {
    for (int step = 0; step <= 5; ++step) {
      for (int field = 0; field <= 31; ++field) {
        ASSERT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, kind, field, 1),
                  ExpectedOfWave3(cutFile, kind, field, step))
            << name << ": kind " << kind << " field " << field << " step " << step;
      }
    }
  }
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
    struct Wave {
      int number;
      int32_t start, interval;
      int steps;
    };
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
// reads across the items. Kinds that take little memory ride along with the first load, so that
// they need no pass of their own.
TEST_F(HistoryTableTest, ReadsAlongItemsLoadATablePerKind) {
  CurrentFolder here(dir.path());
  const struct {
    size_t small;
    int64_t share, loads;
  } settings[] = {
      {0, int64_t(1) << 40, 3},                         // only the fields asked for, no kind rides along
      {sorvane::ResultReader::kSmallTableBytes, 1, 1},  // every kind rides along (the folder's file is small)
  };
  for (const auto& [small, share, expected_loads] : settings) {
    sorvane::ResultReader reader(sorvane::ResultReader::kHistoryTableBytes, sorvane::ResultReader::kHistoryWindowBytes,
                                 sorvane::ResultReader::kHistoryGapBytes, small, share, 0);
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
    EXPECT_EQ(reader.history_table_loads(), loads + expected_loads) << small;
    reader.CloseHistory(3);
  }
}

// A history file no larger than the bound is read once, whatever share of it the other kinds
// take: the first table load takes them all along, and each of their values is its record's.
// One byte over the bound, only the kinds of a small enough share ride along.
TEST_F(HistoryTableTest, ASmallFileIsReadOnceForEveryKind) {
  CurrentFolder here(dir.path());
  const size_t file_bytes = testsupport::ReadBytes(folder.work() + "/W03Stp03.KX5").size();
  ASSERT_GT(file_bytes, 0u);
  const struct {
    const char* name;
    size_t whole;
    int64_t loads;
  } cases[] = {{"the standard bound", sorvane::ResultReader::kWholeFileBytes, 1},
               {"the file's size", file_bytes, 1},
               {"a byte below the file's size", file_bytes - 1, 3}};
  for (const auto& c : cases) {
    // No kind is a share small enough to ride along otherwise.
    sorvane::ResultReader reader(sorvane::ResultReader::kHistoryTableBytes, sorvane::ResultReader::kHistoryWindowBytes,
                                 sorvane::ResultReader::kHistoryGapBytes, 0, int64_t(1) << 40, c.whole);
    ASSERT_EQ(reader.Init(), 0);
    ASSERT_EQ(reader.OpenHistory(3), 0);
    const int64_t loads = reader.history_table_loads();
    for (int kind : {2, 1, 21}) {
      for (int p = 1; p <= (kind == 2 ? 3 : 1); ++p) {
        for (int step = 0; step <= 5; ++step) {
          for (int field = 0; field <= 31; ++field) {
            ASSERT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, kind, field, p),
                      Expected(3, kind, field, p, step, 5))
                << c.name << ": kind " << kind << " position " << p << " field " << field << " step " << step;
          }
        }
      }
    }
    EXPECT_EQ(reader.history_table_loads(), loads + c.loads) << c.name;
    reader.CloseHistory(3);
  }
}

// A caller that says which fields of a kind it reads has tables, small kinds read along
// included, that keep those fields and no others: every field it said still reads its record's
// value, as does any other field read after all (the kind's table then loads again), and the
// states of a spring as well. Each case reads the fields said along the items first, then, when
// it goes beyond, every field of every kind along the steps.
TEST_F(HistoryTableTest, TablesOfTheFieldsACallerSaidItReadsHoldEveryValue) {
  CurrentFolder here(dir.path());
  constexpr int kVert = core::TABLE_VERT;
  auto bits = [](std::initializer_list<int> fields) {
    uint64_t mask = 0;
    for (int field : fields) mask |= uint64_t(1) << (field - 1);
    return mask;
  };
  struct Said {
    int unit, kind;
    uint64_t fields;
    std::vector<int> read;  // along the items, before going beyond
  };
  const std::vector<Said> singles = {{kReals, 2, bits({4, 14}), {4, 14}},
                                     {kReals, 1, bits({9, 24, 29}), {9, 24, 29}},
                                     {kReals, 21, bits({2}), {2}},
                                     {kStates, kVert, bits({3}), {3}}};
  // Runs of neighbouring fields of 6 to 56 bytes, the fields written at their starts, middles and
  // ends.
  // clang-format off
  const std::vector<Said> runs = {{kReals, 2, bits({3, 4, 5, 8, 9, 13, 14, 15, 16, 17}), {4, 9, 14, 3, 17}},
                                  {kReals, 1, bits({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21, 22, 23, 24,
                                                    25, 26, 27, 28, 29, 30}),
                                   {4, 9, 14, 24, 29, 1, 30}},
                                  {kReals, 21, bits({1, 2, 3}), {1, 2, 3}},
                                  {kStates, kVert, bits({2, 3, 4}), {3, 2}}};
  // clang-format on
  // The same fields read, none said.
  std::vector<Said> unsaid = singles;
  for (Said& s : unsaid) s.fields = 0;
  // A file read once when the tables of the fields said fit the bound, though the file does not.
  const size_t half_file = testsupport::ReadBytes(folder.work() + "/W03Stp03.KX5").size() / 2;
  // A field said that the file never wrote, and one past the fields of kind 21, change nothing.
  const std::vector<Said> more = {{kReals, 2, bits({5}), {5}}, {kReals, 21, bits({64}), {}}};
  const struct {
    const char* name;
    const std::vector<Said>& said;
    int64_t share;  // how many times its table the file must be for a kind to ride along
    size_t whole;   // a file of no more than this is read once
    bool saidMore;
    bool beyond;
    int64_t loads;  // -1: not counted
  } cases[] = {
      {"small kinds read along", singles, 1, sorvane::ResultReader::kWholeFileBytes, false, false, 2},
      {"small kinds read along, fields beyond", singles, 1, sorvane::ResultReader::kWholeFileBytes, false, true, -1},
      {"a table for each kind", singles, int64_t(1) << 40, 0, false, false, 4},
      {"a table for each kind, fields beyond", singles, int64_t(1) << 40, 0, false, true, -1},
      {"fields said that hold nothing", singles, 1, sorvane::ResultReader::kWholeFileBytes, true, true, -1},
      {"runs of fields read along", runs, 1, sorvane::ResultReader::kWholeFileBytes, false, true, -1},
      {"runs of fields in a table for each kind", runs, int64_t(1) << 40, 0, false, true, -1},
      {"the tables said fit where the file does not", singles, int64_t(1) << 40, half_file, false, true, 2},
      {"the same file and fields, none said", unsaid, int64_t(1) << 40, half_file, false, false, 4}};
  for (const auto& c : cases) {
    sorvane::ResultReader reader(sorvane::ResultReader::kHistoryTableBytes, sorvane::ResultReader::kHistoryWindowBytes,
                                 sorvane::ResultReader::kHistoryGapBytes, sorvane::ResultReader::kSmallTableBytes,
                                 c.share, c.whole);
    ASSERT_EQ(reader.Init(), 0);
    ASSERT_EQ(reader.OpenHistory(3), 0);
    std::vector<Said> all = c.said;
    if (c.saidMore) all.insert(all.end(), more.begin(), more.end());
    for (const Said& s : all) reader.KeepHistoryFields(s.unit, s.kind, s.fields);
    const int64_t loads = reader.history_table_loads();
    auto check = [&](int unit, int kind, int field, int p, int step) {
      const std::string where = std::string(c.name) + ": unit " + std::to_string(unit) + " kind " +
                                std::to_string(kind) + " field " + std::to_string(field) + " position " +
                                std::to_string(p) + " step " + std::to_string(step);
      if (unit == kStates) {
        ASSERT_EQ(reader.HistoryShort(step * 10000, 0, 10000, unit, kind, field, p),
                  kind == kVert && field == 3 && p == 1 && step < 5 ? 30 + step : 0)
            << where;
      } else {
        ASSERT_EQ(reader.HistoryReal(step * 10000, 0, 10000, unit, kind, field, p), Expected(3, kind, field, p, step, 5))
            << where;
      }
    };
    for (const Said& s : all) {
      for (int p = 1; p <= (s.kind == 2 ? 3 : 1); ++p) {
        for (int step = 0; step <= 5; ++step) {
          for (int field : s.read) ASSERT_NO_FATAL_FAILURE(check(s.unit, s.kind, field, p, step));
        }
      }
    }
    if (c.loads >= 0) {
      EXPECT_EQ(reader.history_table_loads(), loads + c.loads) << c.name;
    }
    if (c.beyond) {
      for (int step = 0; step <= 5; ++step) {
        for (const Said& s : c.said) {
          for (int p = 1; p <= (s.kind == 2 ? 3 : 1); ++p) {
            for (int field = 0; field <= 31; ++field) ASSERT_NO_FATAL_FAILURE(check(s.unit, s.kind, field, p, step));
          }
        }
      }
      // And along the items.
      for (const Said& s : c.said) {
        for (int p = 1; p <= (s.kind == 2 ? 3 : 1); ++p) {
          for (int field = 0; field <= 31; ++field) {
            for (int step = 0; step <= 5; ++step) ASSERT_NO_FATAL_FAILURE(check(s.unit, s.kind, field, p, step));
          }
        }
      }
    }
    reader.CloseHistory(3);
  }
}

// The small kinds read along with a table load hold every value of their records, read along
// the items, across them step by step, or scattered; a step that the end of the file cuts
// inside a small kind's records leaves that kind to its own table (it holds a step more than
// the load read), and a wave opened over another must not be answered by the other's.
TEST_F(HistoryTableTest, SmallKindsReadAlongHoldEveryValueOfTheirRecords) {
  const std::string path = folder.work() + "/W03Stp03.KX5";
  const std::string whole = testsupport::ReadBytes(path);
  const std::string cut = CutAfterKind1sFirstRecord(whole);
  CurrentFolder here(dir.path());
  const struct {
    const char* name;
    bool cutFile;
    int64_t share;  // how many times its table the file must be for a kind to ride along
    int64_t loads;  // with the load of kind 2
  } cases[] = {{"whole file", false, 1, 1},
               {"a step cut after kind 1's first record", true, 1, 2},
               {"kinds too large a share of the file", false, int64_t(1) << 40, 3}};
  for (const auto& c : cases) {
    testsupport::WriteBytes(path, c.cutFile ? cut : whole);
    sorvane::ResultReader reader(sorvane::ResultReader::kHistoryTableBytes, sorvane::ResultReader::kHistoryWindowBytes,
                                 sorvane::ResultReader::kHistoryGapBytes, sorvane::ResultReader::kSmallTableBytes,
                                 c.share, 0);
    ASSERT_EQ(reader.Init(), 0);
    ASSERT_EQ(reader.OpenHistory(3), 0);
    const int64_t loads = reader.history_table_loads();
    // Along the items, then step by step across the kinds, then scattered.
    ASSERT_NO_FATAL_FAILURE(ReadWave3AlongTheItems(reader, c.name, c.cutFile));
    EXPECT_EQ(reader.history_table_loads(), loads + c.loads) << c.name;
    for (int step = 5; step >= 0; --step) {
      for (int kind : {21, 1, 2}) {
        for (int field : {1, 2, 4, 9, 14, 24, 29}) {
          const double want =
              kind == 2 ? Expected(3, 2, field, 2, step, 5) : ExpectedOfWave3(c.cutFile, kind, field, step);
          ASSERT_EQ(reader.HistoryReal(step * 10000 + 5000, 0, 10000, kReals, kind, field, kind == 2 ? 2 : 1), want)
              << c.name << ": kind " << kind << " field " << field << " step " << step;
        }
      }
    }
    // Wave 12 over wave 3: its own values (3 steps), none of wave 3's.
    ASSERT_EQ(reader.OpenHistory(12), 0);
    for (int kind : {21, 1}) {
      for (int step = 0; step <= 3; ++step) {
        EXPECT_EQ(reader.HistoryReal(10000 + step * 20000, 10000, 20000, kReals, kind, 1, 1),
                  Expected(12, kind, 1, 1, step, 3))
            << c.name << ": kind " << kind << " step " << step;
      }
    }
    reader.CloseHistory(12);
  }
}

// A load that reads each step's records on its own (no gap allowed between steps) takes the small
// kinds whose records lie next to its own along, each step's read spanning them: every value of
// theirs is its record's, at every budget, also when the end of the file cuts a step inside
// their records (that kind then gets its own table).
TEST_F(HistoryTableTest, SmallKindsNextToAStepByStepLoadRideAlong) {
  const std::string path = folder.work() + "/W03Stp03.KX5";
  const std::string whole = testsupport::ReadBytes(path);
  const std::string cut = CutAfterKind1sFirstRecord(whole);
  CurrentFolder here(dir.path());
  const struct {
    const char* name;
    bool cutFile;
    int64_t share;
    size_t budget;
    int64_t loads;  // with the loads of kind 2
  } cases[] = {{"whole file", false, 1, sorvane::ResultReader::kHistoryTableBytes, 1},
               {"one item a batch", false, 1, 1, 3},  // the small kinds with the first
               {"a step cut after kind 1's first record", true, 1, sorvane::ResultReader::kHistoryTableBytes, 2},
               {"kinds too large a share of the file", false, int64_t(1) << 40,
                sorvane::ResultReader::kHistoryTableBytes, 3}};
  for (const auto& c : cases) {
    testsupport::WriteBytes(path, c.cutFile ? cut : whole);
    sorvane::ResultReader reader(c.budget, sorvane::ResultReader::kHistoryWindowBytes, 0, 0, c.share, 0);
    ASSERT_EQ(reader.Init(), 0);
    ASSERT_EQ(reader.OpenHistory(3), 0);
    const int64_t loads = reader.history_table_loads();
    ASSERT_NO_FATAL_FAILURE(ReadWave3AlongTheItems(reader, c.name, c.cutFile));
    EXPECT_EQ(reader.history_table_loads(), loads + c.loads) << c.name;
    reader.CloseHistory(3);
  }
}

// Items the table holds that ask at their first time for a field it does not keep (an element's
// state row at the start) are no reads across the items: the next kind still gets its table.
TEST_F(HistoryTableTest, FieldsNotKeptAtTheFirstTimeOfItemsInARowKeepTheTables) {
  CurrentFolder here(dir.path());
  sorvane::ResultReader reader(sorvane::ResultReader::kHistoryTableBytes, sorvane::ResultReader::kHistoryWindowBytes,
                               sorvane::ResultReader::kHistoryGapBytes, 0, sorvane::ResultReader::kRiderShare, 0);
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
    struct Wave {
      int number;
      int32_t start, interval;
      int steps;
    };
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
// blocks and a cut one), read item after item and out of order, in every batch size, both ways
// of reading a block and blocks read one at a time, two or all in one go, must give every value
// of its record.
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
  const size_t step_bytes = testsupport::ReadBytes(folder.work() + "/W03Stp03.KX5").size() / kSteps;
  ASSERT_GT(step_bytes, 0u);
  for (size_t gap : {size_t(0), sorvane::ResultReader::kHistoryGapBytes}) {
    for (size_t budget : {size_t(1), size_t(2 * kSteps * 31 * 4), size_t(1) << 20}) {
      for (size_t read : {size_t(1), 2 * 16 * step_bytes, sorvane::ResultReader::kHistoryReadBytes}) {
        sorvane::ResultReader reader(budget, sorvane::ResultReader::kHistoryWindowBytes, gap,
                                     sorvane::ResultReader::kSmallTableBytes, sorvane::ResultReader::kRiderShare,
                                     sorvane::ResultReader::kWholeFileBytes, read);
        ASSERT_EQ(reader.Init(), 0);
        ASSERT_EQ(reader.OpenHistory(3), 0);
        for (int kind : {2, 1, 21}) {
          for (int p : {3, 1, 2}) {
            for (int field = 1; field <= 31; ++field) {
              for (int step : {0, 15, 16, 17, 31, 32, 37, 1, 38}) {
                ASSERT_EQ(reader.HistoryReal(step * 10000, 0, 10000, kReals, kind, field, p),
                          Expected(3, kind, field, p, step, kSteps))
                    << "gap " << gap << " budget " << budget << " read " << read << " kind " << kind << " position "
                    << p << " field " << field << " step " << step;
              }
            }
          }
        }
        reader.CloseHistory(3);
      }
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
    std::vector<int> fields;  // asked at every step
    std::vector<int> extra;   // asked at the steps below only, before the others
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

// A read of another field of the item's step in hand, or of its next step, is answered from the
// row read last. Whatever came between (another kind's table loaded into the same memory, another
// batch, another wave opened, another start or interval, times between steps, steps skipped or
// read again, the end of the file), every value must be its record's.
TEST_F(HistoryTableTest, ReadsAlongTheRowInHandFollowWhatCameBetween) {
  CurrentFolder here(dir.path());
  struct Read {
    int wave, kind, field, p;
    int32_t t, t0, dt;
    int unit = kReals;
  };
  // Item p of kind `kind` at steps first .. last (interval 10000 from 0), fields 4, 9 and 14.
  auto along = [](int wave, int kind, int p, int first, int last) {
    std::vector<Read> reads;
    for (int step = first; step <= last; ++step) {
      for (int field : {4, 9, 14}) reads.push_back({wave, kind, field, p, step * 10000, 0, 10000});
    }
    return reads;
  };
  // clang-format off
  const struct {
    const char* name;
    std::vector<Read> reads;
  } sequences[] = {
      {"another kind's table between", Join<Read>({along(3, 2, 1, 0, 2), along(3, 1, 1, 0, 1), along(3, 2, 1, 3, 5)})},
      {"another item between", Join<Read>({along(3, 2, 1, 0, 2), along(3, 2, 3, 0, 1), along(3, 2, 1, 3, 4)})},
      {"another wave opened between", Join<Read>({along(3, 2, 2, 0, 1), along(12, 2, 2, 2, 3)})},
      {"the end of the file", Join<Read>({along(3, 2, 3, 2, 6), along(12, 2, 3, 0, 4)})},
      {"steps skipped and read again", Join<Read>({along(3, 2, 1, 0, 1), along(3, 2, 1, 3, 3), along(3, 2, 1, 2, 4)})},
      {"another start or interval",
       Join<Read>({along(3, 2, 1, 0, 1),
                   {{3, 2, 4, 1, 20000, 10000, 10000}, {3, 2, 4, 1, 30000, 0, 10000}, {3, 2, 4, 1, 40000, 0, 20000},
                    {3, 2, 4, 1, 50000, 0, 10000}, {3, 2, 4, 1, 40000, 0, 10000}, {3, 2, 4, 1, 50000, 10000, 10000}}})},
      {"times between steps",
       Join<Read>({along(3, 2, 2, 0, 0),
                   {{3, 2, 4, 2, 15000, 0, 10000}, {3, 2, 4, 2, 25000, 0, 10000}, {3, 2, 9, 2, 25000, 0, 10000},
                    {3, 2, 4, 2, 35000, 0, 10000}, {3, 2, 4, 2, 39999, 0, 10000}, {3, 2, 4, 2, 49999, 0, 10000},
                    {3, 2, 4, 2, 59999, 0, 10000}}})},
      {"fields outside the kind or not kept",
       Join<Read>({along(3, 2, 1, 0, 1),
                   {{3, 2, 31, 1, 20000, 0, 10000}, {3, 2, 0, 1, 20000, 0, 10000}, {3, 2, 65, 1, 20000, 0, 10000},
                    {3, 2, -1, 1, 20000, 0, 10000},
                    {3, 2, 1, 1, 20000, 0, 10000}, {3, 2, 4, 1, 20000, 0, 10000}, {3, 2, 3, 1, 30000, 0, 10000},
                    {3, 2, 4, 1, 30000, 0, 10000}}})},
      {"another unit between",
       Join<Read>({along(3, 2, 1, 0, 1),
                   {{3, 2, 4, 1, 20000, 0, 10000, kStates}, {3, 2, 4, 1, 20000, 0, 10000, 39},
                    {3, 2, 4, 1, 30000, 0, 10000, kStates}, {3, 2, 9, 1, 30000, 0, 10000}},
                   along(3, 2, 1, 3, 4)})},
  };
  // clang-format on
  struct Setting {
    size_t budget, small;
  };
  for (const Setting setting : {Setting{1, 0}, Setting{700, 0}, Setting{size_t(1) << 20, 0},
                                Setting{size_t(1) << 20, sorvane::ResultReader::kSmallTableBytes}}) {
    // By row: each read first takes the item's row at its time (as a caller reading several
    // fields at one time does), whose kept field must hold the same value.
    for (const bool by_row : {false, true}) {
      for (const auto& sequence : sequences) {
        sorvane::ResultReader reader(setting.budget, sorvane::ResultReader::kHistoryWindowBytes,
                                     sorvane::ResultReader::kHistoryGapBytes, setting.small);
        ASSERT_EQ(reader.Init(), 0);
        ReadInOrder(reader, sequence.reads, [&](const Read& r, int step, int steps) {
          const double expected = r.unit == kReals ? Expected(r.wave, r.kind, r.field, r.p, step, steps) : 0.0;
          const unsigned char* row = nullptr;
          const int32_t* column = nullptr;
          if (by_row && r.unit == kReals && reader.RealRowAt(r.t, r.t0, r.dt, r.kind, r.p, row, column) &&
              r.field >= 0 && r.field <= sorvane::ResultReader::kRowFields && column[r.field] >= 0) {
            EXPECT_EQ(static_cast<double>(core::DecodeFloat(row + column[r.field] * 4)), expected)
                << sequence.name << " by row, budget " << setting.budget << ", small " << setting.small << ": wave "
                << r.wave << " kind " << r.kind << " field " << r.field << " position " << r.p << " time " << r.t;
          }
          EXPECT_EQ(reader.HistoryReal(r.t, r.t0, r.dt, r.unit, r.kind, r.field, r.p), expected)
              << sequence.name << ", budget " << setting.budget << ", small " << setting.small << ": wave " << r.wave
              << " unit " << r.unit << " kind " << r.kind << " field " << r.field << " position " << r.p << " time " << r.t << " start "
              << r.t0 << " interval " << r.dt << (by_row ? " (by row)" : "");
        });
        EXPECT_EQ(reader.HistoryReal(0, 0, 10000, kReals, 2, 4, 1), 0.0) << sequence.name;  // closed
      }
    }
  }
}

// The element states (one a row, read before each row's reals) come from the row in hand as
// well: each must be the value its record holds, whatever was read between.
TEST_F(HistoryTableTest, StatesReadAlongTheRowInHandFollowWhatCameBetween) {
  CurrentFolder here(dir.path());
  constexpr int kVert = core::TABLE_VERT;
  struct Read {
    int wave;
    int32_t t, t0, dt;
    int unit = kStates, kind = kVert, field = 3, p = 1;
  };
  // The state of the spring at steps first .. last of wave 3, each followed by a floor's real.
  auto along = [](int first, int last) {
    std::vector<Read> reads;
    for (int step = first; step <= last; ++step) {
      reads.push_back({3, step * 10000, 0, 10000});
      reads.push_back({3, step * 10000, 0, 10000, kReals, 2, 4, 1});
    }
    return reads;
  };
  // clang-format off
  const struct {
    const char* name;
    std::vector<Read> reads;
  } sequences[] = {
      {"along the steps to the end of the file", along(0, 6)},
      {"another wave opened between",
       Join<Read>({along(0, 1), {{12, 10000, 10000, 20000}, {12, 30000, 10000, 20000}, {12, 50000, 10000, 20000},
                                 {12, 70000, 10000, 20000}}})},
      {"steps skipped and read again", Join<Read>({along(0, 1), along(3, 3), along(2, 4)})},
      {"times between steps and another start or interval",
       Join<Read>({along(0, 0),
                   {{3, 15000, 0, 10000}, {3, 25000, 0, 10000}, {3, 30000, 10000, 10000}, {3, 40000, 0, 20000},
                    {3, 40000, 0, 10000}}})},
      {"other addresses between",
       Join<Read>({along(0, 1),
                   {{3, 20000, 0, 10000, kStates, kVert, 2, 1}, {3, 20000, 0, 10000, kStates, kVert, 0, 1},
                    {3, 20000, 0, 10000, kStates, kVert, 65, 1}, {3, 20000, 0, 10000, kStates, kVert, 3, 2},
                    {3, 20000, 0, 10000, kStates, 2, 3, 1}, {3, 20000, 0, 10000, kReals, kVert, 3, 1},
                    {3, 20000, 0, 10000, 39, kVert, 3, 1}},
                   along(2, 4)})},
      // Made-up addresses that match the state of no row in hand: nothing answers them.
      {"no row in hand", {{3, 0, 0, 0, kStates, 0, 1, 0}, {3, 0, 0, 0, kReals, 0, 1, 0}}},
  };
  // clang-format on
  for (size_t budget : {size_t(1), size_t(700), size_t(1) << 20}) {
    for (const auto& sequence : sequences) {
      sorvane::ResultReader reader(budget);
      ASSERT_EQ(reader.Init(), 0);
      ReadInOrder(reader, sequence.reads, [&](const Read& r, int step, int steps) {
        const bool state =
            r.unit == kStates && r.kind == kVert && r.field == 3 && r.p == 1 && step >= 0 && step < steps;
        const std::string where = std::string(sequence.name) + ", budget " + std::to_string(budget) + ": wave " +
                                  std::to_string(r.wave) + " unit " + std::to_string(r.unit) + " kind " +
                                  std::to_string(r.kind) + " field " + std::to_string(r.field) + " position " +
                                  std::to_string(r.p) + " time " + std::to_string(r.t);
        EXPECT_EQ(reader.HistoryShort(r.t, r.t0, r.dt, r.unit, r.kind, r.field, r.p),
                  state ? r.wave * 10 + step : 0)
            << where;
        if (r.unit == kReals) {
          EXPECT_EQ(reader.HistoryReal(r.t, r.t0, r.dt, r.unit, r.kind, r.field, r.p),
                    r.dt > 0 ? Expected(r.wave, r.kind, r.field, r.p, step, steps) : 0.0)
              << where;
        }
      });
      EXPECT_EQ(reader.HistoryShort(0, 0, 10000, kStates, kVert, 3, 1), 0) << sequence.name;  // closed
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

// A caller that formats an item's later rows itself, from the row in hand and its stride, skips
// the row over them: the row must then stand where reading each of those steps would have left
// it, and hold the next step's values; a skip past the steps the table holds leaves it alone.
TEST_F(HistoryTableTest, ARowSkippedAlongTheStepsStandsWhereReadingEachStepLeavesIt) {
  CurrentFolder here(dir.path());
  const int32_t dt = 10000;
  for (size_t budget : {size_t(1), size_t(1) << 20}) {
    for (int p = 1; p <= 3; ++p) {
      for (int64_t skip = 0; skip <= 4; ++skip) {
        SCOPED_TRACE(testing::Message() << "budget " << budget << " position " << p << " skip " << skip);
        sorvane::ResultReader reader(budget);
        ASSERT_EQ(reader.Init(), 0);
        ASSERT_EQ(reader.OpenHistory(3), 0);
        // Steps 0 and 1 read as a caller reads them: the table is loaded at the item's second.
        for (int step = 0; step <= 1; ++step) {
          ASSERT_EQ(reader.HistoryReal(step * dt, 0, dt, kReals, 2, 4, p), Expected(3, 2, 4, p, step, 5));
        }
        const unsigned char* row = nullptr;
        const int32_t* column = nullptr;
        int64_t stride = 0, after = 0;
        ASSERT_TRUE(reader.RealRowRun(dt, 0, dt, 2, p, row, column, stride, after));
        EXPECT_EQ(after, 3);  // steps 2 to 4 of the five
        ASSERT_GE(column[4], 0);
        // The rows a step apart hold the steps' values.
        for (int64_t k = 0; k <= after; ++k) {
          EXPECT_EQ(static_cast<double>(core::DecodeFloat(row + k * stride + column[4] * 4)),
                    Expected(3, 2, 4, p, static_cast<int>(1 + k), 5));
        }
        reader.SkipRealRow(skip);
        const int64_t at = 1 + (skip <= after ? skip : 0);  // where the row stands now
        const unsigned char* here_row = nullptr;
        const int32_t* here_column = nullptr;
        // At its step without a move, and on at the next one, as along the steps.
        ASSERT_TRUE(reader.RealRowAt(static_cast<int32_t>(at * dt), 0, dt, 2, p, here_row, here_column));
        EXPECT_EQ(here_row, row + (at - 1) * stride);
        if (at + 1 < 5) {
          ASSERT_TRUE(reader.RealRowAt(static_cast<int32_t>((at + 1) * dt), 0, dt, 2, p, here_row, here_column));
          EXPECT_EQ(here_row, row + at * stride);
          EXPECT_EQ(static_cast<double>(core::DecodeFloat(here_row + here_column[4] * 4)),
                    Expected(3, 2, 4, p, static_cast<int>(at + 1), 5));
        } else {
          EXPECT_FALSE(reader.RealRowAt(static_cast<int32_t>((at + 1) * dt), 0, dt, 2, p, here_row, here_column));
        }
        reader.CloseHistory(3);
      }
    }
  }
}

// The export reads the history files in large pieces through a reader that has read only the
// control files and the store's layout (not the position map nor the analysis options): every
// record it reads must be where the reader that read everything finds it, and hold its value.
TEST_F(HistoryTableTest, AReaderForHistoryReadsFindsEveryRecordWhereAWholeReaderDoes) {
  CurrentFolder here(dir.path());
  sorvane::ResultReader whole, pieces;
  ASSERT_EQ(whole.Init(), 0);
  ASSERT_EQ(pieces.InitHistoryReads(), 0);
  struct Wave {
    int number;
    int steps;
  };
  for (const Wave& w : {Wave{3, 5}, Wave{12, 3}}) {
    ASSERT_EQ(whole.OpenHistory(w.number), 0);
    ASSERT_EQ(pieces.OpenHistory(w.number), 0) << pieces.last_failure().text;
    for (int unit : {kStates, kReals}) {
      ASSERT_GT(pieces.HistoryStepRecords(unit), 0) << "wave " << w.number << " unit " << unit;
      EXPECT_EQ(pieces.HistoryStepRecords(unit), whole.HistoryStepRecords(unit)) << "wave " << w.number;
    }
    const int64_t size = pieces.HistoryStepRecords(kReals);
    for (int kind : {core::TABLE_WAVE, core::TABLE_BUILDING, core::TABLE_FLOR}) {
      for (int p = 1; p <= 4; ++p) {
        int64_t base = -1, whole_base = -1;
        int32_t fields = 0, whole_fields = 0;
        const bool found = pieces.HistoryItemBase(kReals, kind, p, base, fields);
        ASSERT_EQ(found, whole.HistoryItemBase(kReals, kind, p, whole_base, whole_fields))
            << "wave " << w.number << " kind " << kind << " position " << p;
        if (!found) continue;
        EXPECT_EQ(base, whole_base);
        EXPECT_EQ(fields, whole_fields);
        // The item's records of every step in one read, as the export reads a stretch.
        std::vector<unsigned char> bytes(static_cast<size_t>(4 * size * w.steps));
        pieces.ReadHistoryRecords(kReals, base + 1, size * (w.steps - 1) + fields, bytes.data());
        for (int step = 0; step < w.steps; ++step) {
          for (int field = 1; field <= fields; ++field) {
            EXPECT_EQ(core::DecodeFloat(bytes.data() + 4 * (step * size + field - 1)),
                      Expected(w.number, kind, field, p, step, w.steps))
                << "wave " << w.number << " kind " << kind << " position " << p << " field " << field << " step "
                << step;
          }
        }
      }
    }
    int64_t state_base = -1;
    int32_t state_fields = 0;
    ASSERT_TRUE(pieces.HistoryItemBase(kStates, core::TABLE_VERT, 1, state_base, state_fields));
    const int64_t state_size = pieces.HistoryStepRecords(kStates);
    for (int step = 0; step < w.steps; ++step) {
      unsigned char state[2];
      pieces.ReadHistoryRecords(kStates, state_base + 3 + step * state_size, 1, state);
      EXPECT_EQ(core::DecodeShort(state), w.number * 10 + step) << "wave " << w.number << " step " << step;
    }
  }
  whole.CloseHistory(12);
  pieces.CloseHistory(12);
}
