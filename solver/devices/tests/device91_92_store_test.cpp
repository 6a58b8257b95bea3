/*
 * Drives the hysteresis devices 91 and 92 through the stored state block rather than through state
 * held in memory. Each test writes the constants, runs the precheck initialisation and then the
 * wave initialisation, and sends deformations through Words::Step, which carries the block in and
 * out. The 91 results are compared with forces worked out by hand for a 60 degree inclination, the
 * 92 results with the bare rule run alongside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "devices/Device90_93.h"
#include "devicestore.h"

namespace {

using devices::ElementAddress;
using devicetest::Store;

const ElementAddress kFrame{core::TABLE_FREL, 1, 1, 1};

// Loads the state block into hysteresis words as the element update does, runs the step and
// stores the block back.
struct Words {
  std::vector<int16_t> I = std::vector<int16_t>(40, 0);
  std::vector<double> R = std::vector<double>(200, 0.0);
  double Step(Store& s, int code, double u) {
    // Clearing both arrays means nothing reaches the next step except what was put in the block,
    // so a word left out of the copies below shows up as lost history.
    std::fill(I.begin(), I.end(), 0);
    std::fill(R.begin(), R.end(), 0.0);
    I[0] = static_cast<int16_t>(code);
    I[8] = devices::io::ResultShort(s.state, kFrame, 1);
    I[9] = devices::io::ResultShort(s.state, kFrame, 2);
    for (int f = 3; f <= 6; ++f) I[static_cast<size_t>(f + 12)] = devices::io::ResultShort(s.state, kFrame, f);
    for (int f = 21; f <= 40; ++f) R[static_cast<size_t>(f - 1)] = s.Res(kFrame, f);
    R[53] = u;
    if (code == 91) devices::UpdateDevice91(s.state, kFrame, I.data(), R.data());
    else devices::UpdateDevice92(s.state, kFrame, I.data(), R.data());
    // Block integers 1 and 2 go in as I[8] and I[9] but come back from I[10] and I[11], while 3 to
    // 6 use I[15] to I[18] both ways.
    devices::io::PutResultShort(s.state, kFrame, 1, I[10]);
    devices::io::PutResultShort(s.state, kFrame, 2, I[11]);
    for (int f = 3; f <= 6; ++f) devices::io::PutResultShort(s.state, kFrame, f, I[static_cast<size_t>(f + 12)]);
    for (int f = 21; f <= 40; ++f) s.PutRes(kFrame, f, R[static_cast<size_t>(f - 1)]);
    return R[44];
  }
};

TEST(Device91Store, ConstantsStartStateAndStepsThroughTheStateBlock) {
  Store s;
  s.S(kFrame, 21, 91);
  s.S(kFrame, 22, 1);  // yield anchor
  s.S(kFrame, 24, 2);  // units
  const double reals[9] = {100.0, 10.0, 0.1, 15.0, 2.0, 1.0, 0.0, 60.0, 1.0};
  for (int j = 0; j < 9; ++j) s.R(kFrame, 41 + j, reals[j]);
  devices::InitDevice91(s.state, kFrame, devices::DEVICE_INIT_PRECHECK);
  EXPECT_EQ(s.M(kFrame, 51), 100.0);
  EXPECT_EQ(s.M(kFrame, 59), 2.0);
  const double c = std::cos(60.0 * 3.141592653589793 / 180.0);
  EXPECT_NEAR(s.M(kFrame, 21), 2.0 * c * c * 100.0, 1e-12);
  devices::InitDevice91(s.state, kFrame, devices::DEVICE_INIT_WAVE);
  EXPECT_EQ(devices::io::ResultShort(s.state, kFrame, 4), 1);
  EXPECT_EQ(devices::io::ResultShort(s.state, kFrame, 5), -1);
  EXPECT_EQ(s.Res(kFrame, 25), 0.1);

  Words w;
  EXPECT_NEAR(w.Step(s, 91, 0.1), 2.0 * c * 5.0, 1e-12);  // device sees 0.05
  EXPECT_EQ(w.I[14], 0);
  // The element's 0.4 becomes 0.4 * 0.5 = 0.2 along the device. The force there is 100 * 0.1 + 10
  // * 0.1 = 11, and the factor 2 * 0.5 leaves 11 for the element.
  EXPECT_NEAR(w.Step(s, 91, 0.4), 2.0 * c * 11.0, 1e-12);  // device at 0.2: second branch
  EXPECT_EQ(w.I[14], 1);
  EXPECT_EQ(w.I[10], 1);
  EXPECT_NEAR(w.R[20], 2.0 * c * c * 10.0, 1e-12);
  EXPECT_NEAR(w.R[100], 0.1 / c, 1e-12);  // last break point in element terms
  EXPECT_NEAR(w.R[101], 10.0 * c * 2.0, 1e-12);
  EXPECT_NEAR(s.Res(kFrame, 23), 0.2, 1e-15);  // device deformation kept in the block
  // Another code in integer 1: nothing happens.
  w.R[44] = -1.0;
  w.I[0] = 92;
  devices::UpdateDevice91(s.state, kFrame, w.I.data(), w.R.data());
  EXPECT_EQ(w.R[44], -1.0);
}

TEST(Device92Store, StepsThroughTheStateBlockAsTheRuleDoes) {
  Store s;
  s.S(kFrame, 21, 92);
  const double a[8] = {100.0, 10.0, 0.1, 200.0, 20.0, 0.5, 40.0, -0.1};
  for (int j = 0; j < 8; ++j) s.R(kFrame, 41 + j, a[j]);
  devices::InitDevice92(s.state, kFrame, devices::DEVICE_INIT_PRECHECK);
  EXPECT_EQ(s.M(kFrame, 21), 300.0);
  devices::InitDevice92(s.state, kFrame, devices::DEVICE_INIT_WAVE);
  EXPECT_EQ(s.Res(kFrame, 21), 300.0);
  EXPECT_EQ(s.Res(kFrame, 39), -0.1);
  EXPECT_EQ(devices::io::ResultShort(s.state, kFrame, 4), 1);
  const devices::Device92Params p = devices::Device92ParamsOf(devices::ReadRestoringForceRecord(s.state, kFrame));
  devices::Device92State ref = devices::Device92StartState(p);
  Words w;
  // The path rises to 0.5, falls to -0.2 and climbs to 3.0, so block and bare rule must agree
  // through two reversals. ref stays outside the loop because it holds the rule's history.
  for (double x : {0.2, 0.5, 0.4, 0.2, -0.2, 0.1, 0.45, 0.6, 3.0}) {
    const devices::DeviceStepResult r = devices::Device92Rule(p, x, ref);
    EXPECT_DOUBLE_EQ(w.Step(s, 92, x), r.force) << x;
    EXPECT_EQ(w.I[14], r.events) << x;
    EXPECT_EQ(w.R[20], r.stiffness) << x;
  }
}

}  // namespace
