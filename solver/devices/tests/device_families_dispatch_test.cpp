/*
 * Checks that the dispatch table is connected to real family routines. The first test asks only
 * whether a routine is present for each code and stage; the second runs code 4000 from wave
 * initialisation through one step and then sends two records through the conversion table.
 */
#include <gtest/gtest.h>

#include "devices/Device90_93.h"
#include "devices/DeviceDispatch.h"
#include "devicestore.h"

namespace {

using devices::DeviceCaller;
using devices::ElementAddress;

TEST(DeviceFamiliesDispatch, BuiltFamiliesRunThroughTheTable) {
  struct Case {
    int code;
    DeviceCaller caller;
  };
  // clang-format off
  const Case built[] = {{91, DeviceCaller::kWaveInit},   {91, DeviceCaller::kStep},
                        {92, DeviceCaller::kPrecheckSetup}, {300, DeviceCaller::kWaveInit},
                        {305, DeviceCaller::kWaveInit},  {301, DeviceCaller::kStep},
                        {4000, DeviceCaller::kWaveInit}, {4005, DeviceCaller::kStep},
                        {5001, DeviceCaller::kPrecheckSetup}, {5002, DeviceCaller::kAssemblyStiffness},
                        {5002, DeviceCaller::kFrequencyStiffness}, {5002, DeviceCaller::kStep}};
  // clang-format on
  for (const Case& c : built) EXPECT_NO_THROW(devices::RequireDeviceRoutine(c.caller, c.code)) << c.code;
}

TEST(DeviceFamiliesDispatch, StepAndConversionGoThroughTheirFamilies) {
  devicetest::Store s;
  const ElementAddress sway{core::TABLE_FREL, 1, 1, 4};
  s.R(sway, 41, 100.0);
  s.R(sway, 42, 10.0);
  // The initialisation has to come before the step, since the expected force assumes a device at
  // rest.
  devices::RunDeviceWaveInit(s.state, sway, 4000, 0.01);
  std::vector<int16_t> I(40, 0);
  std::vector<double> R(200, 0.0);
  R[53] = 0.002;  // deformation at the end of the step
  R[73] = 0.001;  // and at the end of the previous step (word 74)
  devices::DeviceStepArgs args;
  args.integers = I.data();
  args.reals = R.data();
  args.dt = 0.01;
  devices::RunDeviceStep(s.state, sway, 4000, args);
  // From rest: F = v (k0 + dt a) with v from the two deformations.
  EXPECT_NEAR(R[44], (0.002 - 0.001) / 0.01 * (10.0 + 0.01 * 100.0), 1e-12);

  devices::RestoringForceRecord r;
  r.integers = {10911, 77};
  // With a null last argument the record keeps code 10911 and is reported as unconverted. Code 93
  // below gets the same null and still becomes 92.
  devices::RunDeviceConversion(10911, 0, r, 1.0, nullptr);
  EXPECT_EQ(r.code(), 10911);
  EXPECT_TRUE(devices::CatalogueEntryUnconverted(10911, r));
  r.integers = {93};
  r.reals[0] = 1.0;
  r.reals[1] = 10.0;
  devices::RunDeviceConversion(93, 0, r, 1.0, nullptr);
  EXPECT_EQ(r.code(), 92);
  EXPECT_FALSE(devices::CatalogueEntryUnconverted(93, r));
}

}  // namespace
