#include "devices/DeviceHistoryStore.h"

#include <gtest/gtest.h>

#include <vector>

#include "testmodel.h"

namespace {

using namespace devices;

struct Spill {
  testsupport::ScratchDir dir;
  core::CoreState state;
  DeviceHistoryArrays store;
  explicit Spill(int64_t capacity) : store(capacity) {
    coretest::InitState(state, dir.path());
    OpenDeviceHistorySpill(state, store);
  }
  ~Spill() { CloseDeviceHistorySpill(state); }
};

TEST(DeviceHistoryStore, PlacementAtTheMemoryBoundary) {
  struct Case {
    int width;
    int32_t N, d, k;
    int64_t last;
    bool inMemory;
  };
  const Case cases[] = {
      {3, 500, 500, 2999, 4500000, true},  // 500 devices of the 3000-strain window fill memory exactly
      {3, 501, 1, 2995, 4501488, false},   // m = 1,500,496: beyond the array
      {3, 501, 501, 2999, 4509000, false},
      {2, 450, 450, 4999, 4500000, true},
      {2, 451, 1, 4990, 4500982, false},
      {3, 1, 1, 0, 3, true},
  };
  DeviceHistoryArrays store;
  for (const Case& c : cases) {
    const int64_t last = HistoryEntryLastPosition(c.width, c.N, c.d, c.k);
    EXPECT_EQ(last, c.last) << c.N << " " << c.d << " " << c.k;
    EXPECT_EQ(HistoryPositionInMemory(store, last), c.inMemory) << c.N << " " << c.d << " " << c.k;
  }
  EXPECT_TRUE(HistoryPositionInMemory(store, 4500000));
  EXPECT_FALSE(HistoryPositionInMemory(store, 4500001));
}

TEST(DeviceHistoryStore, CapacityMustKeepEntriesWhole) {
  EXPECT_THROW(DeviceHistoryArrays(10), core::FatalError);
  EXPECT_NO_THROW(DeviceHistoryArrays(12));
}

// A code-3011 device rolled over a small memory: lag entries beyond it go to the spill file at
// record p - capacity, and the window keeps the newest `cap` values.
TEST(DeviceHistoryStore, WindowRollsAcrossTheSpillBoundary) {
  Spill f(12);
  const int32_t N = 2, d = 2;
  const int cap = 4;
  std::vector<double> buf(static_cast<size_t>(cap), 0.0);
  for (int32_t c = 1; c <= 7; ++c) {
    const int W = std::min(c, cap);
    std::fill(buf.begin(), buf.end(), -1.0);
    LoadHistoryWindow(f.state, f.store, HISTORY_CODE_3011, N, d, W - 1, buf.data());
    for (int k = W - 1; k >= 1; --k) buf[static_cast<size_t>(k)] = buf[static_cast<size_t>(k - 1)];
    buf[0] = 10.0 * c;
    StoreHistoryWindow(f.state, f.store, HISTORY_CODE_3011, N, d, W, buf.data());
  }
  std::vector<double> back(static_cast<size_t>(cap));
  LoadHistoryWindow(f.state, f.store, HISTORY_CODE_3011, N, d, cap, back.data());
  EXPECT_EQ(back, (std::vector<double>{70.0, 60.0, 50.0, 40.0}));
  // Lag 0 and 1 of device 2 (m = 2, 4: positions 4, 10) in memory, lags 2 and 3 (m = 6, 8:
  // positions 16, 22) on the file as records 4 and 10.
  EXPECT_EQ(f.store.values[3], 70.0);
  EXPECT_EQ(f.store.values[9], 60.0);
  EXPECT_EQ(f.state.files.ReadReal(UNIT_DEVICE_HISTORY_SPILL, 4), 50.0);
  EXPECT_EQ(f.state.files.ReadReal(UNIT_DEVICE_HISTORY_SPILL, 10), 40.0);
  // The other two positions of an entry are never touched.
  EXPECT_EQ(f.store.values[4], 0.0);
  EXPECT_EQ(f.store.values[5], 0.0);
}

// A new wave (spill reopened) or a first step that is not step 1 reads zero for every lag not
// stored in this wave, not what an earlier wave left.
TEST(DeviceHistoryStore, LagsNotStoredInThisWaveReadZero) {
  Spill f(6);
  const double first[3][2] = {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}};
  StoreHistoryWindow(f.state, f.store, HISTORY_CODE_3013, 1, 1, 3, &first[0][0]);
  double back[3][2] = {};
  LoadHistoryWindow(f.state, f.store, HISTORY_CODE_3013, 1, 1, 3, &back[0][0]);
  EXPECT_EQ(back[2][1], 6.0);  // third entry, on the file
  CloseDeviceHistorySpill(f.state);
  OpenDeviceHistorySpill(f.state, f.store);
  LoadHistoryWindow(f.state, f.store, HISTORY_CODE_3013, 1, 1, 3, &back[0][0]);
  for (auto& entry : back) {
    EXPECT_EQ(entry[0], 0.0);
    EXPECT_EQ(entry[1], 0.0);
  }
  // Only lags the wave stored are read back.
  const double one[1][2] = {{7.0, 8.0}};
  StoreHistoryWindow(f.state, f.store, HISTORY_CODE_3013, 1, 1, 1, &one[0][0]);
  LoadHistoryWindow(f.state, f.store, HISTORY_CODE_3013, 1, 1, 3, &back[0][0]);
  EXPECT_EQ(back[0][0], 7.0);
  EXPECT_EQ(back[1][0], 0.0);
  EXPECT_EQ(back[2][1], 0.0);
}

// Devices of both codes numbered in one sequence keep apart; a single-code model keeps width 2.
TEST(DeviceHistoryStore, MixedCodesKeepTheirEntriesApart) {
  Spill f(60);
  EXPECT_EQ(HistoryEntryWidth(f.store, HISTORY_CODE_3013), 2);
  SetHistoryCodesPresent(f.store, true, true);
  EXPECT_EQ(HistoryEntryWidth(f.store, HISTORY_CODE_3013), 3);
  const double strains[2] = {11.0, 12.0};
  const double pairs[2][2] = {{21.0, 22.0}, {23.0, 24.0}};
  StoreHistoryWindow(f.state, f.store, HISTORY_CODE_3011, 2, 1, 2, strains);
  StoreHistoryWindow(f.state, f.store, HISTORY_CODE_3013, 2, 2, 2, &pairs[0][0]);
  double s[2], p[2][2];
  LoadHistoryWindow(f.state, f.store, HISTORY_CODE_3011, 2, 1, 2, s);
  LoadHistoryWindow(f.state, f.store, HISTORY_CODE_3013, 2, 2, 2, &p[0][0]);
  EXPECT_EQ(s[1], 12.0);
  EXPECT_EQ(p[0][0], 21.0);
  EXPECT_EQ(p[1][1], 24.0);
}

TEST(DeviceHistoryStore, DeviceNumberOutsideTheCountIsFatal) {
  Spill f(6);
  double v = 0.0;
  EXPECT_THROW(LoadHistoryWindow(f.state, f.store, HISTORY_CODE_3011, 2, 3, 1, &v), core::FatalError);
  EXPECT_THROW(StoreHistoryWindow(f.state, f.store, HISTORY_CODE_3011, 2, 0, 1, &v), core::FatalError);
}

TEST(DeviceHistoryStore, StepNumberCountsFromTheCaseStart) {
  struct Case {
    int64_t t, start, dt;
    int32_t step;
  };
  const Case cases[] = {
      {0, 0, 10000, 1},
      {20000, 0, 10000, 3},
      {2000000, 2000000, 10000, 1},
      {2030000, 2000000, 10000, 4},
      {15624, 0, 15625, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(HistoryStepNumber(c.t, c.start, c.dt), c.step) << c.t << " " << c.start;
}

}  // namespace
