#include "solvercore/resultfiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/path.h"
#include "solvercore/recordstore.h"
#include "testmodel.h"

namespace {

using core::CoreState;
using core::FatalError;

TEST(ResultFiles, NamesCarryTheCaseInTwoDigits) {
  EXPECT_EQ(core::ResultFileName(7, "Rsp01.KX5"), "W07Rsp01.KX5");
  EXPECT_EQ(core::ResultFileName(10, "Rsp01.KX5"), "W10Rsp01.KX5");
  EXPECT_EQ(core::ResultFileName(12, "Stp03.KX5"), "W12Stp03.KX5");
  EXPECT_EQ(core::ResultFileName(99, "Rsp04.KX5"), "W99Rsp04.KX5");
  EXPECT_THROW(core::ResultFileName(100, "Rsp01.KX5"), FatalError);
  EXPECT_THROW(core::ResultFileName(0, "Rsp01.KX5"), FatalError);
}

struct ResultFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  CoreState state;
  core::ModelCountTables counts;
  ResultFixture() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = coretest::SmallModel(state.limits, counts);
    image.SetHistoryOutput(1, 1, 1);
    image.SetHistoryOutput(2, 2, 1);  // floors 2, 5 and 9 have output
    image.SetHistoryOutput(2, 5, 2);
    image.SetHistoryOutput(2, 9, 3);
    image.SetHistoryOutput(14, 2, 1);  // X frame 1, element 2
    core::WriteHeaderImage(state, image);
    core::LoadModelHeader(state, counts);
  }
  ~ResultFixture() override { state.files.CloseAll(); }
};

TEST_F(ResultFixture, CreationZeroFillsAndWritesBackAtTheClose) {
  testsupport::WriteBytes(dir.file("W03Rsp03.KX5"), std::string(64, '\x7f'));  // an earlier run's
  testsupport::WriteBytes(dir.file("W03Stp03.KX5"), "old");
  core::OpenResultFiles(state, 0, 3, 1);
  core::RecordStorePutReal(state, 33, core::TABLE_BUILDING, core::FIRST_CIRCULAR_FREQUENCY_FIELD, 1, 0, 0, 6.25);
  core::RecordStorePutShort(state, 31, core::TABLE_MUSS_SPRING, 3, 2, 4, 0, 9);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("W03Rsp03.KX5")), "");  // held in memory until the close
  EXPECT_EQ(testsupport::ReadBytes(dir.file("W03Stp03.KX5")), "");  // history starts empty
  core::OpenResultFiles(state, 1, 3, 1);
  int64_t size33 = core::UnitRecordCount(state.store, 33);
  std::string bytes = testsupport::ReadBytes(dir.file("W03Rsp03.KX5"));
  ASSERT_EQ(static_cast<int64_t>(bytes.size()), 8 * size33);
  EXPECT_EQ(std::string(bytes.data() + 8, 8), std::string(8, '\0'));  // zero-filled
  core::FileUnits reader;
  reader.OpenDirect(33, dir.file("W03Rsp03.KX5"), 8, core::OpenStatus::kOld);
  EXPECT_EQ(reader.ReadReal(33, core::RecordStoreRecordNumber(state, 33, 1, 90, 1, 0, 0)), 6.25);
  for (const char* part : {"Rsp01", "Rsp02", "Rsp04", "Stp01", "Stp04"}) {
    EXPECT_TRUE(plat::FileExists(dir.file(std::string("W03") + part + ".KX5"))) << part;
  }
}

TEST_F(ResultFixture, WithoutHistoryTheStaleHistoryFilesGo) {
  for (const char* part : {"Stp01", "Stp03", "Stp04"}) {
    testsupport::WriteBytes(dir.file(std::string("W05") + part + ".KX5"), "stale");
  }
  testsupport::WriteBytes(dir.file("W05Stp03.KX5~"), "set aside by a killed run");
  testsupport::WriteBytes(dir.file("W06Stp03.KX5"), "other case");
  core::OpenResultFiles(state, 0, 5, 0);
  core::OpenResultFiles(state, 1, 5, 0);
  for (const char* name : {"W05Stp01.KX5", "W05Stp03.KX5", "W05Stp04.KX5", "W05Stp03.KX5~"}) {
    EXPECT_FALSE(plat::FileExists(dir.file(name))) << name;
  }
  EXPECT_TRUE(plat::FileExists(dir.file("W05Rsp01.KX5")));
  EXPECT_EQ(testsupport::ReadBytes(dir.file("W06Stp03.KX5")), "other case");
  EXPECT_THROW(core::OpenResultFiles(state, 0, 100, 0), FatalError);
}

TEST_F(ResultFixture, HistoryAddressing) {
  const int32_t size38 = 60 * 1 + 20 * 3 + 20 * 1;
  EXPECT_EQ(core::UnitRecordCount(state.store, 38), size38);
  EXPECT_EQ(core::UnitRecordCount(state.store, 39), 0);
  EXPECT_EQ(core::TimeHistoryItemPosition(state, 2, 5, 0, 0), 2);
  EXPECT_EQ(core::TimeHistoryItemPosition(state, 2, 4, 0, 0), 0);  // no output for floor 4
  EXPECT_EQ(core::TimeHistoryItemPosition(state, 1, 0, 0, 0), 1);
  EXPECT_EQ(core::TimeHistoryItemPosition(state, 12, 1, 1, 1), 0);
  EXPECT_EQ(core::TimeHistoryItemPosition(state, 14, 1, 1, 2), 1);
  EXPECT_EQ(core::TimeHistoryItemPosition(state, 14, 1, 1, 1), 0);
  EXPECT_EQ(core::TimeHistoryItemPosition(state, 14, 3, 1, 2), 0);  // no third direction
  struct Case {
    int32_t t, unit, kind, field, p, record;
  };
  const int32_t t0 = 1000000, dt = 20000;
  const Case cases[] = {
      {t0, 38, 1, 1, 1, 1},
      {t0 + dt, 38, 1, 1, 1, 1 + size38},
      {t0 + dt + dt / 2, 38, 1, 1, 1, 1 + size38},  // integer division of the step
      {t0, 38, 2, 5, 2, 60 + 20 + 5},
      {t0 + 3 * dt, 38, 2, 20, 3, 60 + 40 + 20 + 3 * size38},
      {t0, 35, 2, 5, 2, 0},
      {t0 + dt, 36, 14, 4, 1, 4 + 5},
      {t0, 38, 14, 20, 1, 120 + 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::TimeHistoryRecordNumber(state, c.t, t0, dt, c.unit, c.kind, c.field, c.p), c.record)
        << c.kind << " " << c.field << " " << c.p;
  }
}

// The stored value takes the common range first: at and around every bound, at the infinities, at
// not-a-number and at the zeros it must give the bits of the rule (0 below 1e-10 in magnitude,
// clamped to +-1e10, otherwise the value rounded to a float).
TEST(ResultFiles, StoredValueBitsAtTheBounds) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // clang-format off
  struct Case { double value; float stored; };
  const Case cases[] = {
      {0.0, 0.0f}, {-0.0, 0.0f}, {1e-10, static_cast<float>(1e-10)}, {-1e-10, static_cast<float>(-1e-10)},
      {std::nextafter(1e-10, 0.0), 0.0f}, {std::nextafter(-1e-10, 0.0), 0.0f},
      {5e-324, 0.0f}, {1e10, 1e10f}, {-1e10, -1e10f},
      {std::nextafter(1e10, inf), 1e10f}, {std::nextafter(-1e10, -inf), -1e10f},
      {std::nextafter(1e10, 0.0), static_cast<float>(std::nextafter(1e10, 0.0))},
      {inf, 1e10f}, {-inf, -1e10f}, {3.0e38, 1e10f}, {0.1, static_cast<float>(0.1)}, {-2.5, -2.5f},
      {1e-9, static_cast<float>(1e-9)},
  };
  // clang-format on
  for (const Case& c : cases) {
    const float got = core::TimeHistoryStoredValue(c.value);
    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(c.stored)) << c.value;
  }
  EXPECT_TRUE(std::isnan(core::TimeHistoryStoredValue(nan)));
  EXPECT_TRUE(std::isnan(core::TimeHistoryStoredValue(-nan)));
}

// The values of a run are stored eight, four or two at a time where they can be: every mix of a
// pair (zeros, plain values, values beyond the range, not a number, in either place), met at
// every place of a group of eight or four, and the runs' last one to seven values must give the
// bits of storing each one by one.
TEST(ResultFiles, RunsStoreTheBitsOfSingleValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double kinds[] = {0.0, -0.0, 3e-11, -1e-10, 0.1, -2.5e9, 1e10, std::nextafter(1e10, inf), -3e12, -inf, nan,
                          1.0000001};
  std::vector<double> values;
  for (double a : kinds)
    for (double b : kinds) {
      values.push_back(a);
      values.push_back(b);
    }
  for (int start = 0; start <= 7; ++start) {  // pairs as above, then shifted by one to seven
    const int n = static_cast<int>(values.size()) - start;
    std::vector<unsigned char> run(4 * static_cast<size_t>(n), 0xAB);
    core::EncodeStoredValues(values.data() + start, n, run.data());
    for (int i = 0; i < n; ++i) {
      unsigned char one[4];
      core::EncodeFloat(core::TimeHistoryStoredValue(values[static_cast<size_t>(start + i)]), one);
      EXPECT_EQ(std::memcmp(run.data() + 4 * i, one, 4), 0) << start << " " << i << " " << values[start + i];
    }
  }
}

// The image keeps the last output step it worked out: a question that differs in the time, the
// window's start or its interval (a later case with another window) must not get the kept answer.
TEST(ResultFiles, StepImageAnswersEachStepQuestionAnew) {
  core::TimeHistoryStepImage image;
  // clang-format off
  struct Case { int32_t t, t0, dt; int64_t step; };
  const Case cases[] = {
      {500, 0, 100, 5},   {500, 0, 100, 5},   {600, 0, 100, 6}, {600, 100, 100, 5},
      {600, 100, 250, 2}, {599, 100, 250, 1}, {0, 0, 7, 0},     {INT32_MAX, INT32_MIN, 1, int64_t(UINT32_MAX)},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(image.StepOf(c.t, c.t0, c.dt), c.step) << c.t << " " << c.t0 << " " << c.dt;
}

TEST_F(ResultFixture, HistoryValuesAreClampedFloats) {
  core::OpenResultFiles(state, 0, 1, 1);
  const int32_t t0 = 0, dt = 10000;
  struct Case {
    double value;
    float stored;
  };
  const Case cases[] = {{5e-11, 0.0f}, {-3e12, -1e10f}, {1e10, 1e10f}, {0.1, 0.1f}, {-2.5, -2.5f}};
  int step = 0;
  for (const Case& c : cases) {
    core::TimeHistoryPutReal(state, 38, 2, 7, 3, step * dt, t0, dt, c.value);
    EXPECT_EQ(core::TimeHistoryGetReal(state, step * dt, t0, dt, 38, 2, 7, 3), static_cast<double>(c.stored))
        << c.value;
    ++step;
  }
  EXPECT_EQ(core::TimeHistoryGetShort(state, 0, t0, dt, 38, 2, 7, 3), 0);         // wrong unit: not read
  EXPECT_EQ(core::TimeHistoryGetReal(state, 90 * dt, t0, dt, 38, 2, 7, 3), 0.0);  // past the end
  EXPECT_EQ(core::TimeHistoryGetReal(state, -dt, t0, dt, 38, 2, 7, 3), 0.0);
  // A time before the history start is ignored rather than written at a negative record.
  core::TimeHistoryPutReal(state, 38, 1, 1, 1, t0 - dt, t0, dt, 4.0);
  core::TimeHistoryPutReal(state, 38, 1, 1, 0, t0, t0, dt, 4.0);  // no output number
  EXPECT_EQ(core::TimeHistoryGetReal(state, t0, t0, dt, 38, 1, 1, 1), 0.0);
  EXPECT_THROW(core::TimeHistoryPutReal(state, 38, 2, 21, 1, t0, t0, dt, 1.0), FatalError);
  // Element states of unit 36: floor kind 2 has no unit-36 fields.
  EXPECT_THROW(core::TimeHistoryPutShort(state, 36, 2, 1, 1, t0, t0, dt, 1), FatalError);
  core::TimeHistoryPutShort(state, 38, 1, 1, 1, t0, t0, dt, 1);  // wrong unit: nothing
  core::TimeHistoryPutShort(state, 36, 14, 3, 1, t0 + 2 * dt, t0, dt, -2);
  EXPECT_EQ(core::TimeHistoryGetShort(state, t0 + 2 * dt, t0, dt, 36, 14, 3, 1), -2);
  EXPECT_THROW(core::TimeHistoryPutReal(state, 38, 2, 1, 4, t0, t0, dt, 1.0), FatalError);
  core::OpenResultFiles(state, 1, 1, 1);
  EXPECT_EQ(static_cast<int64_t>(testsupport::ReadBytes(dir.file("W01Stp03.KX5")).size()),
            4 * (60 + 40 + 7 + 4 * 140));
}

// An item's records worked out once for an output step write where the address forms write and
// refuse or ignore what they refuse or ignore, with the same words.
TEST_F(ResultFixture, ItemRecordsWriteWhatTheAddressFormsWrite) {
  core::OpenResultFiles(state, 0, 1, 1);
  const int32_t t0 = 100, dt = 10000;
  // clang-format off
  struct Case { int32_t unit, kind, field, p, t; };
  const Case cases[] = {
      {38, 2, 7, 3, t0 + 2 * dt}, {38, 2, 1, 1, t0}, {38, 1, 3, 1, t0 + 5 * dt}, {36, 14, 3, 1, t0 + dt},
      {38, 2, 21, 1, t0},         // field beyond the kind's
      {38, 2, 1, 4, t0},          // output number beyond the count
      {36, 2, 1, 1, t0},          // no unit-36 fields of floors
      {38, 1, 1, 1, t0 - dt},     // before the start: ignored
      {38, 1, 1, 0, t0},          // no output number: ignored
      {38, 1, 1, -1, t0},         // refused
  };
  // clang-format on
  auto outcome = [&](const Case& c, auto&& put) -> std::string {
    try {
      put();
      return c.unit == 36 ? "read " + std::to_string(core::TimeHistoryGetShort(state, c.t, t0, dt, 36, c.kind, c.field, c.p))
                          : "read " + std::to_string(core::TimeHistoryGetReal(state, c.t, t0, dt, 38, c.kind, c.field, c.p));
    } catch (const FatalError& e) {
      return std::string("refused: ") + e.what();
    }
  };
  int value = 0;
  for (const Case& c : cases) {
    value += 3;
    const core::TimeHistoryItemRecords item = core::TimeHistoryRecordsOf(state, c.unit, c.kind, c.p, c.t, t0, dt);
    const std::string byItem = outcome(c, [&] {
      if (c.unit == 36) core::TimeHistoryPutShort(state, item, c.field, static_cast<int16_t>(value));
      else core::TimeHistoryPutReal(state, item, c.field, value + 0.25);
    });
    const std::string byAddress = outcome(c, [&] {
      if (c.unit == 36) core::TimeHistoryPutShort(state, 36, c.kind, c.field, c.p, c.t, t0, dt, static_cast<int16_t>(value));
      else core::TimeHistoryPutReal(state, 38, c.kind, c.field, c.p, c.t, t0, dt, value + 0.25);
    });
    const std::string byBuffer = outcome(c, [&] {
      core::TimeHistoryItemBuffer buffer(state, item, c.unit == 36);
      if (c.unit == 36) buffer.PutShort(c.field, static_cast<int16_t>(value));
      else buffer.PutReal(c.field, value + 0.25);
      buffer.Write();
    });
    EXPECT_EQ(byItem, byAddress) << "unit " << c.unit << " kind " << c.kind << " field " << c.field << " p " << c.p;
    EXPECT_EQ(byBuffer, byAddress) << "unit " << c.unit << " kind " << c.kind << " field " << c.field << " p " << c.p;
  }
}

// Values gathered for an item go out as runs of neighbouring records: a field set twice keeps its
// last value, a field never set stays as it was, tiny and huge values are stored as the single
// puts store them, and a put the buffer refuses still leaves the values gathered before it.
TEST_F(ResultFixture, GatheredItemValuesLandWhereSinglePutsLand) {
  core::OpenResultFiles(state, 0, 1, 1);
  const int32_t t0 = 0, dt = 100;
  const int32_t kind = 2, p = 2;  // floors: 20 real fields
  struct Put {
    int32_t field;
    double value;
  };
  const Put puts[] = {{3, 1.5}, {1, -2.0}, {2, 1e-12}, {5, 3e11}, {1, 7.0}, {20, -4.25}, {19, 0.5}, {7, -8.0}};
  core::TimeHistoryItemBuffer buffer(state, core::TimeHistoryRecordsOf(state, 38, kind, p, t0, t0, dt), false);
  for (const Put& put : puts) {
    buffer.PutReal(put.field, put.value);
    core::TimeHistoryPutReal(state, 38, kind, put.field, p, t0 + dt, t0, dt, put.value);
  }
  buffer.Write();
  for (int32_t f = 1; f <= 20; ++f) {
    EXPECT_EQ(core::TimeHistoryGetReal(state, t0, t0, dt, 38, kind, f, p),
              core::TimeHistoryGetReal(state, t0 + dt, t0, dt, 38, kind, f, p))
        << "field " << f;
  }
  EXPECT_EQ(core::TimeHistoryGetReal(state, t0, t0, dt, 38, kind, 1, p), 7.0);
  EXPECT_EQ(core::TimeHistoryGetReal(state, t0, t0, dt, 38, kind, 4, p), 0.0);

  core::TimeHistoryItemBuffer refused(state, core::TimeHistoryRecordsOf(state, 38, kind, p, t0 + 2 * dt, t0, dt), false);
  refused.PutReal(6, 2.5);
  EXPECT_THROW(refused.PutReal(21, 1.0), FatalError);
  EXPECT_EQ(core::TimeHistoryGetReal(state, t0 + 2 * dt, t0, dt, 38, kind, 6, p), 2.5);
}

// Values gathered in a step image land exactly where each item's own writes put them, whatever
// order the items and steps come in: the history files of a case written through the image are
// byte for byte those of a case written item by item.
TEST_F(ResultFixture, StepImageWritesWhatTheItemsWrite) {
  const int32_t t0 = 0, dt = 100;
  struct Put {
    int32_t unit, kind, p, step;
    std::vector<std::pair<int32_t, double>> fields;
  };
  const std::vector<Put> puts = {
      {38, 2, 1, 0, {{1, 1.0}, {2, 2.0}, {20, 3.0}}},
      {38, 2, 3, 0, {{5, -1.0}}},
      {38, 1, 1, 0, {{1, 4.0}, {3, 5.0}}},
      {36, 14, 1, 0, {{1, 7}, {2, 8}}},
      {38, 14, 1, 0, {{1, 0.5}, {20, 0.25}}},
      {38, 2, 1, 0, {{2, 9.0}}},  // the same field again in the step: the last value stays
      {38, 2, 2, 1, {{1, 1.5}}},
      {36, 14, 1, 1, {{5, -3}}},
      {38, 14, 1, 1, {{12, 2.5}}},
      {38, 2, 3, 0, {{6, 6.0}}},    // back to an earlier step
      {38, 2, 3, 3, {{20, -7.0}}},  // a step with nothing before it
  };
  for (int c = 1; c <= 2; ++c) {
    core::OpenResultFiles(state, 0, c, 1);
    core::TimeHistoryStepImage image;
    for (const Put& put : puts) {
      core::TimeHistoryItemBuffer buffer(
          state, core::TimeHistoryRecordsOf(state, put.unit, put.kind, put.p, t0 + put.step * dt, t0, dt), put.unit == 36);
      for (const auto& [field, value] : put.fields) {
        if (put.unit == 36) buffer.PutShort(field, static_cast<int16_t>(value));
        else buffer.PutReal(field, value);
      }
      buffer.Write(c == 2 ? &image : nullptr);
    }
    if (c == 2) {
      EXPECT_FALSE(image.Empty());
      EXPECT_EQ(core::TimeHistoryGetReal(state, t0 + 3 * dt, t0, dt, 38, 2, 20, 3), 0.0);  // still gathered
      image.Write(state);
      EXPECT_TRUE(image.Empty());
      EXPECT_EQ(core::TimeHistoryGetReal(state, t0 + 3 * dt, t0, dt, 38, 2, 20, 3), -7.0);
    }
    core::OpenResultFiles(state, 1, c, 1);
  }
  for (const char* part : {"Stp01.KX5", "Stp03.KX5"}) {
    const std::string direct = testsupport::ReadBytes(dir.file(std::string("W01") + part));
    EXPECT_NE(direct.find_first_not_of('\0'), std::string::npos) << part;
    EXPECT_EQ(testsupport::ReadBytes(dir.file(std::string("W02") + part)), direct) << part;
  }
}

// Buffers made with the image put their values straight into its block of the step. Whatever
// else happens to the block while one is open (another step's item, the same records again, a
// refused put, a buffer dropped unwritten), the files end as those of buffers that gather their
// values themselves and write them one item after another.
TEST_F(ResultFixture, ValuesPutStraightIntoTheImageLandWhereGatheredOnesLand) {
  const int32_t t0 = 0, dt = 100;
  struct Step {
    enum What {
      kOpen,
      kPut,
      kWrite,
      kDrop
    } what;
    int slot;
    int32_t unit = 0, kind = 0, p = 0, step = 0;  // kOpen
    int32_t field = 0;                            // kPut
    double value = 0.0;
  };
  using S = Step;
  // clang-format off
  const std::vector<Step> script = {
      {S::kOpen, 0, 38, 2, 1, 0}, {S::kPut, 0, 0, 0, 0, 0, 1, 1.0}, {S::kPut, 0, 0, 0, 0, 0, 2, 2.0},
      {S::kOpen, 1, 38, 2, 2, 1},  // another step while the first item is open
      {S::kPut, 1, 0, 0, 0, 0, 1, 3.0}, {S::kPut, 0, 0, 0, 0, 0, 3, 4.0}, {S::kWrite, 1}, {S::kWrite, 0},
      {S::kOpen, 0, 38, 2, 1, 0}, {S::kPut, 0, 0, 0, 0, 0, 1, 5.0}, {S::kWrite, 0},  // the same record again
      {S::kOpen, 0, 38, 2, 3, 0}, {S::kPut, 0, 0, 0, 0, 0, 4, 6.0},
      {S::kPut, 0, 0, 0, 0, 0, 21, 7.0},  // refused: field 4 is written all the same
      {S::kDrop, 0},
      {S::kOpen, 1, 38, 2, 2, 0}, {S::kPut, 1, 0, 0, 0, 0, 5, 8.0}, {S::kDrop, 1},  // never written
      {S::kOpen, 0, 36, 14, 1, 0}, {S::kPut, 0, 0, 0, 0, 0, 1, 9.0},
      {S::kOpen, 1, 38, 14, 1, 0}, {S::kPut, 1, 0, 0, 0, 0, 12, 10.0}, {S::kWrite, 1}, {S::kWrite, 0},
      {S::kOpen, 0, 38, 1, 1, 2}, {S::kPut, 0, 0, 0, 0, 0, 3, 11.0}, {S::kWrite, 0},
  };
  // clang-format on
  for (int c = 1; c <= 2; ++c) {
    core::OpenResultFiles(state, 0, c, 1);
    core::TimeHistoryStepImage image;
    std::optional<core::TimeHistoryItemBuffer> slots[2];
    bool shorts[2] = {};
    for (const Step& s : script) {
      std::optional<core::TimeHistoryItemBuffer>& b = slots[s.slot];
      switch (s.what) {
        case Step::kOpen:
          shorts[s.slot] = s.unit == 36;
          b.reset();
          b.emplace(state, core::TimeHistoryRecordsOf(state, s.unit, s.kind, s.p, t0 + s.step * dt, t0, dt),
                    shorts[s.slot], c == 2 ? &image : nullptr);
          break;
        case Step::kPut:
          try {
            if (shorts[s.slot]) b->PutShort(s.field, static_cast<int16_t>(s.value));
            else b->PutReal(s.field, s.value);
          } catch (const FatalError&) {
            EXPECT_EQ(s.field, 21);
          }
          break;
        case Step::kWrite: b->Write(); break;
        case Step::kDrop: b.reset(); break;
      }
    }
    image.Write(state);
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(core::TimeHistoryGetReal(state, t0, t0, dt, 38, 2, 1, 1), 5.0) << c;
    EXPECT_EQ(core::TimeHistoryGetReal(state, t0, t0, dt, 38, 2, 3, 1), 4.0) << c;
    EXPECT_EQ(core::TimeHistoryGetReal(state, t0, t0, dt, 38, 2, 4, 3), 6.0) << c;
    EXPECT_EQ(core::TimeHistoryGetReal(state, t0, t0, dt, 38, 2, 5, 2), 0.0) << c;
    EXPECT_EQ(core::TimeHistoryGetShort(state, t0, t0, dt, 36, 14, 1, 1), 9) << c;
    core::OpenResultFiles(state, 1, c, 1);
  }
  for (const char* part : {"Stp01.KX5", "Stp03.KX5"}) {
    const std::string direct = testsupport::ReadBytes(dir.file(std::string("W01") + part));
    EXPECT_NE(direct.find_first_not_of('\0'), std::string::npos) << part;
    EXPECT_EQ(testsupport::ReadBytes(dir.file(std::string("W02") + part)), direct) << part;
  }
}

// One value put straight into the image must land where a buffer's put and Write land it, and
// only where the unit's block is on the value's step already, of 4-byte records and claimed by
// no open buffer: anywhere else nothing is done, and the caller goes the usual way.
TEST_F(ResultFixture, OneValueGoesStraightOnlyIntoAFreeBlockOnItsStep) {
  const int32_t t0 = 0, dt = 100;
  enum Before {
    kNothing,
    kSameStep,
    kOtherStep,
    kClaimed
  };
  struct Case {
    Before before;
    int32_t unit;
    bool taken;
  };
  const Case cases[] = {
      {kNothing, 38, false},
      {kSameStep, 38, true},
      {kOtherStep, 38, false},
      {kClaimed, 38, false},
      {kSameStep, 36, false},
      {kSameStep, 40, false},
  };
  for (const Case& c : cases) {
    core::OpenResultFiles(state, 0, 1, 1);
    core::TimeHistoryStepImage image;
    const int64_t record = core::TimeHistoryRecordsOf(state, 38, 14, 1, t0 + dt, t0, dt, &image).base + 20;
    if (c.before != kNothing) {
      const int32_t step = c.before == kOtherStep ? 2 : 1;
      core::TimeHistoryItemBuffer b(state, core::TimeHistoryRecordsOf(state, 38, 14, 1, t0 + step * dt, t0, dt, &image),
                                    false, &image);
      b.PutReal(1, 0.5);
      b.Write();
    }
    std::optional<core::TimeHistoryItemBuffer> open;
    if (c.before == kClaimed)
      open.emplace(state, core::TimeHistoryRecordsOf(state, 38, 2, 1, t0 + dt, t0, dt, &image), false, &image);
    unsigned char bytes[4];
    core::EncodeFloat(2.5f, bytes);
    EXPECT_EQ(image.PutHeldStepReal(c.unit, record, bytes), c.taken) << c.before << " " << c.unit;
    open.reset();
    image.Write(state);
    EXPECT_EQ(core::TimeHistoryGetReal(state, t0 + dt, t0, dt, 38, 14, 20, 1), c.taken ? 2.5 : 0.0) << c.before;
    if (c.before == kSameStep) {
      EXPECT_EQ(core::TimeHistoryGetReal(state, t0 + dt, t0, dt, 38, 14, 1, 1), 0.5);
    }
    core::OpenResultFiles(state, 1, 1, 1);
  }
}

// The image keeps each item's place in the step's block from one output step to the next (Planned,
// then Learn): at the next step the place must be the one the item's records give there, and it
// must go with anything it came from (the case, the window, the state, the unit sizes, the
// output-number map); an item that comes out of its turn is learned anew.
TEST_F(ResultFixture, PlannedPlacesHoldOnlyForWhatTheyCameFrom) {
  enum Change {
    kNone,
    kCaseEnd,
    kWindowStart,
    kInterval,
    kOtherState,
    kUnitSize,
    kOtherMap,
    kOutOfTurn
  };
  const Change changes[] = {kNone, kCaseEnd, kWindowStart, kInterval,
                            kOtherState, kUnitSize, kOtherMap, kOutOfTurn};
  const uint64_t key = 7, other = 8;
  const int32_t kind = 2, p = 2, dt = 100;  // a floor's 20 real fields
  for (const Change change : changes) {
    core::OpenResultFiles(state, 0, 1, 1);
    core::TimeHistoryStepImage image;
    // Output step 1: the item learned in the first turn.
    ASSERT_EQ(image.Planned(state, dt, 0, dt, key), nullptr);
    const core::TimeHistoryItemRecords first = core::TimeHistoryRecordsOf(state, 38, kind, p, dt, 0, dt, &image);
    image.Learn(key, &first, nullptr);
    // Output step 2, after the change.
    int32_t t0 = 0, interval = dt;
    CoreState fresh;
    CoreState* asking = &state;
    const std::vector<int32_t> map = state.store.PositionMap;
    const int32_t size = state.store.UnitSize[18];
    switch (change) {
      case kCaseEnd: image.Write(state); break;
      case kWindowStart: t0 = dt; break;
      case kInterval: interval = dt / 2; break;
      case kOtherState: asking = &fresh; break;
      case kUnitSize: state.store.UnitSize[18] = size + 20; break;
      case kOtherMap: state.store.PositionMap.push_back(0); break;
      case kOutOfTurn: {
        ASSERT_EQ(image.Planned(state, 2 * dt, t0, interval, other), nullptr);
        image.Learn(other, nullptr, nullptr);
        break;
      }
      default: break;
    }
    const core::TimeHistoryStepImage::PlannedItem* planned = image.Planned(*asking, 2 * dt, t0, interval, key);
    EXPECT_EQ(planned != nullptr, change == kNone) << change;
    state.store.PositionMap = map;
    state.store.UnitSize[18] = size;
    if (planned != nullptr) {
      // The block set on the step by another item: the planned place is the one the records give.
      core::TimeHistoryItemBuffer b(state, core::TimeHistoryRecordsOf(state, 38, kind, 1, 2 * dt, 0, dt, &image), false,
                                    &image);
      b.PutReal(1, 0.5);
      b.Write();
      const core::TimeHistoryItemRecords second = core::TimeHistoryRecordsOf(state, 38, kind, p, 2 * dt, 0, dt, &image);
      unsigned char* const held = image.HeldStepItem(second, 20, 4);
      ASSERT_NE(held, nullptr);
      EXPECT_EQ(image.PlannedStepRun(38, planned->reals, 20, 4), held);
      EXPECT_EQ(image.PlannedStepRun(38, planned->reals, 21, 4), nullptr);  // past the kind's fields
      EXPECT_EQ(image.PlannedStepRun(36, planned->shorts, 1, 2), nullptr);  // it has no states
    }
    image.Write(state);
    core::OpenResultFiles(state, 1, 1, 1);
  }
}

// The next item of a pass finds its planned place at once (NextPlannedRun) where it comes in its
// turn with the fields asked for: the place PlannedStepRun gives and the records' own. Otherwise
// nothing is taken: the item's turn is still there for Planned.
TEST_F(ResultFixture, NextPlannedRunTakesOnlyTheItemInItsTurn) {
  const uint64_t firstKey = 7, nextKey = 8;
  const int32_t kind = 2, dt = 100;  // a floor's 20 real fields
  const struct {
    uint64_t key;
    int n;
    bool taken;
  } cases[] = {{nextKey, 20, true}, {nextKey, 3, true}, {nextKey + 1, 20, false}, {nextKey, 21, false}};
  for (const auto& c : cases) {
    core::OpenResultFiles(state, 0, 1, 1);
    core::TimeHistoryStepImage image;
    // Output step 1: items 1 and 2 learned in this order.
    for (const uint64_t key : {firstKey, nextKey}) {
      ASSERT_EQ(image.Planned(state, dt, 0, dt, key), nullptr);
      const core::TimeHistoryItemRecords r =
          core::TimeHistoryRecordsOf(state, 38, kind, static_cast<int32_t>(key - firstKey + 1), dt, 0, dt, &image);
      image.Learn(key, &r, nullptr);
    }
    // Output step 2: the first item sets the block on the step.
    const core::TimeHistoryStepImage::PlannedItem* first = image.Planned(state, 2 * dt, 0, dt, firstKey);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(image.PlannedStepRunStarting(state, 38, first->reals, 20, 4), nullptr);
    image.MarkPlanned(38, first->reals, 1, 20);
    const core::TimeHistoryStepImage::PlannedRun* run = image.NextPlannedRun(c.key, c.n);
    EXPECT_EQ(run != nullptr, c.taken) << c.key << " " << c.n;
    const core::TimeHistoryItemRecords second = core::TimeHistoryRecordsOf(state, 38, kind, 2, 2 * dt, 0, dt, &image);
    if (run != nullptr) {
      EXPECT_EQ(image.NextPlannedAt(*run), image.HeldStepItem(second, c.n, 4));
      EXPECT_EQ(image.NextPlannedAt(*run), image.PlannedStepRun(38, *run, c.n, 4));
    } else {
      const core::TimeHistoryStepImage::PlannedItem* planned = image.Planned(state, 2 * dt, 0, dt, nextKey);
      ASSERT_NE(planned, nullptr) << c.key << " " << c.n;
      EXPECT_EQ(image.PlannedStepRun(38, planned->reals, 20, 4), image.HeldStepItem(second, 20, 4));
    }
    image.Write(state);
    core::OpenResultFiles(state, 1, 1, 1);
  }
}

// An item's values go straight into the image's block (HeldStepItem, then MarkHeldRun) only where a
// buffer made with the image would take every put of them: the block on the item's step, claimed
// by no open buffer, of the values' width, and every record of the item accepted and inside the
// block. Where they go, the files end byte for byte as the buffer's puts and Write leave them
// (records the step holds already, values beyond the range and not a number included); elsewhere
// nothing is done.
TEST_F(ResultFixture, ItemValuesGoStraightOnlyWhereABufferWouldTakeThemAll) {
  const int32_t t0 = 0, dt = 100;
  enum Before {
    kNothing,
    kSameStep,
    kOtherStep,
    kClaimed
  };
  enum Records {
    kItem,
    kStraddlingTheEnd,
    kNextStep,
    kBelowTheFirst,
    kTooManyFields,
    kOnTheRealUnit
  };
  // clang-format off
  struct Case { Before before; int32_t unit; Records records; int n; bool taken; };
  const Case cases[] = {
      {kSameStep, 38, kItem, 20, true},          {kSameStep, 38, kItem, 3, true},
      {kSameStep, 36, kItem, 5, true},           {kNothing, 38, kItem, 20, false},
      {kOtherStep, 38, kItem, 20, false},        {kClaimed, 38, kItem, 20, false},
      {kSameStep, 38, kItem, 21, false},         // a field past the kind's: the buffer refuses it
      {kSameStep, 38, kItem, 0, false},          {kSameStep, 38, kStraddlingTheEnd, 20, false},
      {kSameStep, 38, kNextStep, 20, false},     {kSameStep, 38, kBelowTheFirst, 20, false},
      {kSameStep, 38, kTooManyFields, 20, false}, {kSameStep, 36, kOnTheRealUnit, 5, false},
  };
  // clang-format on
  const double inf = std::numeric_limits<double>::infinity();
  const double values[21] = {1.5, -0.0, std::nan(""), 1e11, -1e11, 1e-12, -1e-12, 1e10, -1e10, 4e-320, inf,
                             -inf, 3.25, 1e-10, -1e-10, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0};
  const int16_t states[5] = {-2, 0, 32767, -32768, 9};
  const int32_t kind = 2, p = 1, step = 1;  // a floor's 20 real fields
  for (const Case& c : cases) {
    const bool shorts = c.unit == 36;
    const int32_t k = shorts ? 14 : kind;  // frame elements have 16-bit states
    for (int run = 1; run <= 2; ++run) {   // 1: a buffer's puts where they are taken, 2: straight
      core::OpenResultFiles(state, 0, run, 1);
      core::TimeHistoryStepImage image;
      const int32_t t = t0 + step * dt;
      if (c.before == kSameStep || c.before == kOtherStep) {
        const int32_t at = c.before == kSameStep ? t : t + dt;
        core::TimeHistoryItemBuffer b(state, core::TimeHistoryRecordsOf(state, c.unit, k, p, at, t0, dt, &image), shorts,
                                      &image);
        if (shorts) b.PutShort(1, 3);
        else b.PutReal(1, 0.5);  // the record the item writes again
        b.Write();
      }
      std::optional<core::TimeHistoryItemBuffer> open;
      if (c.before == kClaimed)
        open.emplace(state, core::TimeHistoryRecordsOf(state, 38, kind, 2, t, t0, dt, &image), false, &image);
      core::TimeHistoryItemRecords item = core::TimeHistoryRecordsOf(state, c.unit, k, p, t, t0, dt, &image);
      const int64_t size = core::UnitRecordCount(state.store, c.unit);
      switch (c.records) {
        case kItem: break;
        case kStraddlingTheEnd: item.base = (step + 1) * size - item.fields + 1; break;
        case kNextStep: item.base += size; break;
        case kBelowTheFirst: item.base = -1; break;
        case kTooManyFields: item.fields = 65; break;
        case kOnTheRealUnit: item = core::TimeHistoryRecordsOf(state, 38, kind, p, t, t0, dt, &image); break;
      }
      if (run == 2) {
        unsigned char* const at = image.HeldStepItem(item, c.n, shorts ? 2 : 4);
        EXPECT_EQ(at != nullptr, c.taken) << c.before << " " << c.unit << " " << c.records << " " << c.n;
        if (at != nullptr) {
          if (shorts)
            for (int i = 0; i < c.n; ++i) core::EncodeShort(states[i], at + 2 * i);
          else
            core::EncodeStoredValues(values, c.n, at);
          image.MarkHeldRun(item.unit, item.base, c.n);
        }
      } else if (c.taken) {
        core::TimeHistoryItemBuffer b(state, item, shorts, &image);
        if (shorts) b.PutShorts(1, states, c.n);
        else b.PutReals(1, values, c.n);
        b.Write();
      }
      open.reset();
      image.Write(state);
      core::OpenResultFiles(state, 1, run, 1);
    }
    for (const char* part : {"Stp01.KX5", "Stp03.KX5"}) {
      EXPECT_EQ(testsupport::ReadBytes(dir.file(std::string("W02") + part)),
                testsupport::ReadBytes(dir.file(std::string("W01") + part)))
          << part << " " << c.before << " " << c.unit << " " << c.records << " " << c.n;
    }
  }
}

// The step's block lies in the history unit's own page where the unit can hold it there. A write
// of the unit that reaches it before the step is written gives it back to the image, which goes on
// in its own memory: the file ends as with the block in the image's memory all along (the image's
// values over a direct write of the same records, the direct write where the image put nothing),
// and nothing of the step is read before the image writes it.
TEST_F(ResultFixture, AStepBlockHeldInTheUnitsPageEndsAsTheImagesOwn) {
  struct Probe final : core::FileUnits::Holder {
    void GiveBack(const unsigned char*) override {}
  };
  enum Between {
    kNothing,
    kReadTheStep,
    kDirectPast,
    kDirectInto
  };
  const int32_t t0 = 0, dt = 100, kind = 2, t = t0 + dt;
  for (const Between between : {kNothing, kReadTheStep, kDirectPast, kDirectInto}) {
    core::OpenResultFiles(state, 0, 1, 1);
    core::TimeHistoryStepImage image;
    auto put = [&](int32_t field, double value) {
      core::TimeHistoryItemBuffer b(state, core::TimeHistoryRecordsOf(state, 38, kind, 1, t, t0, dt, &image), false,
                                    &image);
      b.PutReal(field, value);
      b.Write();
    };
    put(1, 1.5);
    put(2, 2.5);
    // The unit holds the step's block for the image, so it holds no other run.
    Probe probe;
    EXPECT_EQ(state.files.HoldFresh(38, 1000000, 1, &probe), nullptr) << between;
    switch (between) {
      case kReadTheStep: EXPECT_EQ(core::TimeHistoryGetReal(state, t, t0, dt, 38, kind, 1, 1), 0.0); break;
      case kDirectPast: core::TimeHistoryPutReal(state, 38, kind, 1, 1, t + dt, t0, dt, 9.5); break;
      case kDirectInto:
        core::TimeHistoryPutReal(state, 38, kind, 2, 1, t, t0, dt, 7.5);
        core::TimeHistoryPutReal(state, 38, kind, 3, 1, t, t0, dt, 3.5);
        break;
      default: break;
    }
    put(4, 4.5);
    image.Write(state);
    EXPECT_EQ(core::TimeHistoryGetReal(state, t, t0, dt, 38, kind, 1, 1), 1.5) << between;
    EXPECT_EQ(core::TimeHistoryGetReal(state, t, t0, dt, 38, kind, 2, 1), 2.5) << between;
    EXPECT_EQ(core::TimeHistoryGetReal(state, t, t0, dt, 38, kind, 3, 1), between == kDirectInto ? 3.5 : 0.0) << between;
    EXPECT_EQ(core::TimeHistoryGetReal(state, t, t0, dt, 38, kind, 4, 1), 4.5) << between;
    EXPECT_EQ(core::TimeHistoryGetReal(state, t + dt, t0, dt, 38, kind, 1, 1), between == kDirectPast ? 9.5 : 0.0)
        << between;
    core::OpenResultFiles(state, 1, 1, 1);
  }
}

}  // namespace
