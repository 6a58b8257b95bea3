#include <gtest/gtest.h>

#include "devices/Device3013.h"
#include "devices/DeviceDispatch.h"
#include "devicestore.h"

namespace {

using namespace devices;

const ElementAddress kSway{core::TABLE_FLTO, 2, 1, 0};

// The table runs the family for every caller of code 3013, the step with its history store.
TEST(DeviceViscousDispatch, Code3013RunsThroughTheTable) {
  devicetest::Store s;
  s.S(kSway, 21, 3013);
  s.S(kSway, 22, 1);
  s.S(kSway, 28, 1);
  for (int f : {41, 44, 48, 45}) s.R(kSway, f, 1.0);
  s.R(kSway, 42, 2.0);
  s.R(kSway, 43, 20.0);
  RunDeviceSetup(s.state, kSway, 3013);
  EXPECT_DOUBLE_EQ(s.M(kSway, 1), 3.92);
  RunDeviceWaveInit(s.state, kSway, 3013, 0.0);
  EXPECT_DOUBLE_EQ(s.Res(kSway, 21), 3.92);
  double k = 0.0, c = 0.0;
  RunDeviceStiffness(DeviceCaller::kFrequencyStiffness, s.state, kSway, 3013, 1, 2.0, k, c);
  EXPECT_GT(k, 0.0);
  double ka = 0.0, ratio = 1.0;
  RunDeviceStiffness(DeviceCaller::kAssemblyStiffness, s.state, kSway, 3013, 1, 0.01, ka, ratio);
  EXPECT_DOUBLE_EQ(ka, k * 0.01 + c);

  DeviceHistoryArrays history(60);
  OpenDeviceHistorySpill(s.state, history);
  int16_t ints[40] = {};
  double reals[200] = {};
  reals[53] = 0.2;  // deformation at the end of the step
  DeviceStepArgs args;
  args.integers = ints;
  args.reals = reals;
  args.dt = 0.01;
  args.step = 1;
  args.historyDevices = 1;
  args.historyDevice = 1;
  EXPECT_THROW(RunDeviceStep(s.state, kSway, 3013, args), core::FatalError);  // no store given
  args.history = &history;
  RunDeviceStep(s.state, kSway, 3013, args);
  EXPECT_GT(reals[44], 0.0);
  EXPECT_EQ(history.storedEntries[1], 1);
  CloseDeviceHistorySpill(s.state);
}

}  // namespace

namespace {

// A 3011 and a 3013 device numbered 1 and 2 in one store: with both codes declared, each reads
// back only its own window (with the widths 3 and 2 the 3011 entry of lag 1 and the 3013 entry
// of device 2 would share position 7).
TEST(DeviceViscousDispatch, DevicesOfBothCodesKeepTheirWindows) {
  devicetest::Store s;
  const ElementAddress a{core::TABLE_FLTO, 2, 1, 0}, b{core::TABLE_FREL, 1, 1, 2};
  s.S(a, 21, 3011);
  s.S(a, 22, 3);
  s.S(a, 23, 1);
  s.S(a, 25, 1);
  for (int f : {41, 42, 44, 47}) s.R(a, f, 1.0);
  s.S(b, 21, 3013);
  s.S(b, 22, 1);
  s.S(b, 28, 1);
  for (int f : {41, 44, 48, 45}) s.R(b, f, 1.0);
  s.R(b, 42, 2.0);
  s.R(b, 43, 20.0);
  RunDeviceSetup(s.state, b, 3013);
  RunDeviceWaveInit(s.state, a, 3011, 0.0);
  RunDeviceWaveInit(s.state, b, 3013, 0.0);
  DeviceHistoryArrays history(600);
  SetHistoryCodesPresent(history, true, true);
  OpenDeviceHistorySpill(s.state, history);
  int16_t ints[40] = {};
  double reals[200] = {};
  DeviceStepArgs args;
  args.integers = ints;
  args.reals = reals;
  args.dt = 0.01;
  args.historyDevices = 2;
  args.history = &history;
  for (int32_t step = 1; step <= 3; ++step) {
    args.step = step;
    args.historyDevice = 1;
    reals[53] = 0.0001 * step;
    RunDeviceStep(s.state, a, 3011, args);
    args.historyDevice = 2;
    reals[53] = 0.5 * step;
    RunDeviceStep(s.state, b, 3013, args);
  }
  double strains[3] = {};
  LoadHistoryWindow(s.state, history, HISTORY_CODE_3011, 2, 1, 3, strains);
  EXPECT_DOUBLE_EQ(strains[0], 0.0003);
  EXPECT_DOUBLE_EQ(strains[1], 0.0002);
  EXPECT_DOUBLE_EQ(strains[2], 0.0001);
  double pairs[3][2] = {};
  LoadHistoryWindow(s.state, history, HISTORY_CODE_3013, 2, 2, 3, &pairs[0][0]);
  EXPECT_DOUBLE_EQ(pairs[0][0], 1.5 / 2.0);
  EXPECT_DOUBLE_EQ(pairs[2][0], 0.5 / 2.0);
  CloseDeviceHistorySpill(s.state);
}

}  // namespace
