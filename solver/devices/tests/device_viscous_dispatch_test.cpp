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
