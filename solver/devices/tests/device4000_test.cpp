/*
 * Exercises the time-step devices of codes 4000 and 4005 through an in-memory record store. A test
 * writes record fields, runs the pre-check or wave start, steps the device, and compares the force
 * and the stored state with formulas written out by hand. On multi-shear-spring elements the
 * record is first spread over the springs, with shares that depend on sums over the spring angles.
 * The last tests take their fields from the device declarations, so a parameter added there is
 * covered without a new assertion.
 */
#include "devices/Device4000.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DeviceParameters.h"
#include "devices/ShearSpringDirections.h"
#include "devicestore.h"

namespace {

using devices::ElementAddress;
using devicetest::Store;

const ElementAddress kFrame{core::TABLE_FREL, 1, 1, 3};
const ElementAddress kTorsion{core::TABLE_FLTO, 2, 1, 0};
const ElementAddress kMss{core::TABLE_MUSS, 1, 0, 0};

// The force is built from increments: the elastic part follows the change of deformation, the
// other part the change of velocity. From rest, u = 0.001 gives v = 0.1 and F = 0.5 + 3.0 = 3.5;
// then u = 0.003 gives v = 0.2 and F = 3.5 + 1.0 + 3.0 = 7.5.
TEST(Device4000, StepFollowsElasticPlusVelocityLaw) {
  Store s;
  s.R(kFrame, 41, 500.0);  // elastic coefficient a
  s.R(kFrame, 42, 30.0);   // velocity coefficient k0
  s.R(kFrame, 43, 7.0);
  devices::InitDevice4000(s.state, kFrame, devices::DEVICE_INIT_PRECHECK, 0.0);
  // The pre-check copies fields 42 and 43 into 28 and 38, the same places the spring expansion
  // fills.
  EXPECT_EQ(s.M(kFrame, 28), 30.0);
  EXPECT_EQ(s.M(kFrame, 38), 7.0);
  const double dt = 0.01;
  devices::InitDevice4000(s.state, kFrame, devices::DEVICE_INIT_WAVE, dt);
  const int o = 40;
  EXPECT_EQ(s.Res(kFrame, 21), 7.0);
  EXPECT_DOUBLE_EQ(s.Res(kFrame, o + 44), 500.0 * dt + 30.0);
  // The update receives the previous deformation and force but not the previous velocity, which it
  // has to take from the state kept in the store. The steps must therefore run in order on one
  // store.
  double uPrev = 0.0, FPrev = 0.0, vPrev = 0.0;
  for (double u : {0.001, 0.003, 0.002, -0.001}) {
    double F = 0.0;
    devices::UpdateDevice4000(s.state, kFrame, dt, uPrev, FPrev, u, F);
    const double v = (u - uPrev) / dt;
    EXPECT_NEAR(F, FPrev + 500.0 * (u - uPrev) + 30.0 * (v - vPrev), 1e-12) << u;
    EXPECT_DOUBLE_EQ(s.Res(kFrame, o + 43), v);
    // This word uses the velocity of the step before, so it is 0 in the first step and 0.1 * 0.01
    // * 500 = 0.5 in the second.
    EXPECT_DOUBLE_EQ(s.Res(kFrame, o + 46), vPrev * dt * 500.0);
    uPrev = u;
    FPrev = F;
    vPrev = v;
  }
}

TEST(Device4000, EveryKindGetsAWaveStartStateSoNoCaseInheritsTheLast) {
  Store s;
  s.R(kTorsion, 41, 100.0);
  s.R(kTorsion, 42, 20.0);
  s.R(kTorsion, 43, 3.0);
  // What the previous case left behind.
  s.PutRes(kTorsion, 41, 9.0);
  s.PutRes(kTorsion, 42, 9.0);
  s.PutRes(kTorsion, 43, 9.0);
  devices::InitDevice4000(s.state, kTorsion, devices::DEVICE_INIT_WAVE, 0.02);
  EXPECT_EQ(s.Res(kTorsion, 41), 100.0);
  EXPECT_EQ(s.Res(kTorsion, 42), 20.0);
  // The velocity word has to restart at zero because the first step works with the change of
  // velocity. Had the 9.0 survived, the step below would give 0.2 + 20 * (0.1 - 9) instead of 0.2
  // + 2.0.
  EXPECT_EQ(s.Res(kTorsion, 43), 0.0);
  double F = 0.0;
  devices::UpdateDevice4000(s.state, kTorsion, 0.02, 0.0, 0.0, 0.002, F);
  EXPECT_NEAR(F, 100.0 * 0.002 + 20.0 * 0.1, 1e-12);
}

// The element holds two state blocks ten words apart, with the start force at words 11 and 31.
// Both receive the same values, for example 10 * 0.1 + 2 = 3 in words 44 and 54.
TEST(Device4000, MultiShearElementGetsBothFixedBlocks) {
  Store s;
  s.R(kMss, 41, 10.0);
  s.R(kMss, 42, 2.0);
  s.R(kMss, 43, 5.0);
  devices::InitDevice4000(s.state, kMss, devices::DEVICE_INIT_WAVE, 0.1);
  for (int base : {0, 10}) {
    EXPECT_EQ(s.Res(kMss, 11 + 2 * base), 5.0);
    EXPECT_EQ(s.Res(kMss, 41 + base), 10.0);
    EXPECT_EQ(s.Res(kMss, 42 + base), 2.0);
    EXPECT_DOUBLE_EQ(s.Res(kMss, 44 + base), 3.0);
  }
}

// Below the limit velocity r48 the force is linear in v; from the limit on it follows the
// exponential law. Both laws give the same force at 0.1, so the case at exactly the limit shows
// the chosen branch only through kt, about 27.6 on the linear side against about 0.06.
TEST(Device4005, VelocityLaw) {
  const double A = 2.0, B = 3.0, r44 = 20.0, r48 = 0.1;
  const double q = 1.258 * std::exp(-0.011 * 20.0);
  const double g = 1.0 - 0.55 * std::exp(-0.19 * 0.1);
  struct Case {
    double v, Fd, kt;
  };
  const Case cases[] = {
      {0.0, 0.0, A * B * g / r48},
      {0.05, A * B * q * 0.05 * g / r48, A * B * g / r48},
      {-0.1, -A * B * q * g, A * B * 0.55 * 0.019 * std::exp(-0.019)},  // exactly the limit: saturating law
      {2.0, A * B * q * (1.0 - 0.55 * std::exp(-0.38)), A * B * 0.55 * 0.019 * std::exp(-0.38)},
  };
  for (const Case& c : cases) {
    double Fd = -1.0, kt = -1.0;
    devices::Device4005Force(A, B, r44, r48, c.v, Fd, kt);
    EXPECT_NEAR(Fd, c.Fd, 1e-12) << c.v;
    EXPECT_NEAR(kt, c.kt, 1e-12) << c.v;
  }
}

void Record4005(Store& s, const ElementAddress& e) {
  s.S(e, 21, 4005);
  s.S(e, 23, 2);
  const double r[10] = {0.5, 3.0, 4.0, 20.0, 0.25, 1.5, 2.0, 0.1, 8.0, 0.7};  // r41..r50
  for (int j = 0; j < 10; ++j) s.R(e, 41 + j, r[j]);
}

TEST(Device4005, StepUsesTheTotalDeformationForTheElasticPart) {
  Store s;
  Record4005(s, kFrame);
  // With this record A = 12, B = 6 and kv = 12 / 4 = 3, so p3 is 72 / 8 = 9.
  const double A = 2.0 * 2.0 * 3.0, B = 1.5 * 4.0, kv = A / (2.0 * 0.5 / 0.25);
  const devices::Device4000Values p = devices::Device4005ValuesOf(s.state, kFrame);
  EXPECT_DOUBLE_EQ(p.p1, kv);
  EXPECT_DOUBLE_EQ(p.p3, A * B / 8.0);
  devices::InitDevice4005(s.state, kFrame, devices::DEVICE_INIT_WAVE, 0.01);
  double F = 0.0;
  // The previous force of 123 must have no influence: the elastic part is kv times the whole
  // deformation, 3 * 0.004 = 0.012, and the velocity is zero.
  devices::UpdateDevice4005(s.state, kFrame, 0.01, 0.004, 123.0, 0.004, F);  // standing still
  EXPECT_DOUBLE_EQ(F, kv * 0.004);
  // The velocity is 0.002 / 0.01 = 0.2, above the limit of 0.1, so this step uses the exponential
  // law.
  devices::UpdateDevice4005(s.state, kFrame, 0.01, 0.004, 0.0, 0.006, F);
  double Fd = 0.0, kt = 0.0;
  devices::Device4005Force(A, B, 20.0, 0.1, 0.2, Fd, kt);
  EXPECT_NEAR(F, kv * 0.006 + Fd, 1e-12);
  EXPECT_DOUBLE_EQ(s.Res(kFrame, 21), kv);
  EXPECT_DOUBLE_EQ(s.Res(kFrame, 40 + 44), kt + kv * 0.01);

  EXPECT_EQ(devices::CheckDevice4005Record(s.state, kFrame), "");
  // These three fields are divisors: 41 in the elastic stiffness, 48 in the linear law, 49 in p3.
  // A zero in one of them has to be reported by the record check.
  for (int f : {41, 48, 49}) {
    Store z;
    Record4005(z, kFrame);
    z.R(kFrame, f, 0.0);
    EXPECT_NE(devices::CheckDevice4005Record(z.state, kFrame), "") << f;
  }
}

TEST(Device4000, SpreadOverShearSprings) {
  Store s;  // element 1 has 6 springs
  s.S(kMss, 21, 4000);
  s.R(kMss, 41, 60.0);
  s.R(kMss, 42, 12.0);
  s.R(kMss, 43, 6.0);
  // Field 66 is the angle of the first spring; the others follow at steps of pi / n, here 0, 30,
  // up to 150 degrees.
  s.R(kMss, 66, 0.0);
  ASSERT_TRUE(devices::ExpandDevice4000Springs(s.state, kMss, 6));
  // 0 + 0.25 + 0.75 + 1 + 0.75 + 0.25 = 3, so a spring gets 60 / 3 = 20 of the elastic
  // coefficient.
  const double S2 = 3.0;  // sum of sin^2 over six directions
  for (int j = 1; j <= 6; ++j) {
    const ElementAddress sp{core::TABLE_MUSS_SPRING, 1, j, 0};
    EXPECT_EQ(s.MS(sp, 21), 4000);
    EXPECT_NEAR(s.M(sp, 41), 60.0 / S2, 1e-12);
    EXPECT_NEAR(s.M(sp, 28), 12.0 / S2, 1e-12);
    EXPECT_NEAR(s.M(sp, 38), 6.0 / S2, 1e-12);
    EXPECT_NEAR(s.M(sp, 61), (j - 1) * 3.141592653589793 / 6.0, 1e-15);
  }
  // An element that is not a multi-shear-spring element is refused.
  EXPECT_FALSE(devices::ExpandDevice4000Springs(s.state, kFrame, 6));
}

TEST(Device4005, SpreadSpringsTakeTheCode4000RuleForTheStoredValue) {
  Store s;
  Record4005(s, kMss);
  ASSERT_TRUE(devices::ExpandDevice4005Springs(s.state, kMss, 6));
  double S1 = 0.0;
  for (int k = 0; k < 6; ++k) S1 += std::sin(k * 3.141592653589793 / 6.0);
  // Field 42 is divided by S1, about 3.73, as a force. The elastic stiffness goes with field 42
  // over field 41, so scaling field 41 by S2 / S1 leaves each spring the element's stiffness
  // divided by S2. Field 49 is scaled for the same reason, since it divides A * B in p3.
  const double ratio = 3.0 / S1;  // S2 / S1, S2 of six springs being 3
  for (int j = 1; j <= 6; ++j) {
    const ElementAddress sp{core::TABLE_MUSS_SPRING, 1, j, 0};
    EXPECT_EQ(s.MS(sp, 21), 4005);
    EXPECT_EQ(s.MS(sp, 23), 2);
    EXPECT_NEAR(s.M(sp, 41), 0.5 * ratio, 1e-12);
    EXPECT_NEAR(s.M(sp, 28), 3.0 / S1, 1e-12);  // its share of field 42, spread as a force
    EXPECT_EQ(s.M(sp, 38), 4.0);                // its copy of field 43
    EXPECT_EQ(s.M(sp, 47), 2.0);
    EXPECT_NEAR(s.M(sp, 49), 8.0 * ratio, 1e-12);
  }
}

// ---- the values as their declarations give them ----

// Distinct values for every declared parameter of `code`: parameter k holds base + k.
void DeclaredRecord(Store& s, const ElementAddress& e, int32_t code, double base) {
  s.S(e, devices::RestIntegerField(1), code);
  int k = 0;
  for (const pallix::DeviceParameter& p : pallix::FindDeviceDeclaration(code)->parameters) {
    if (p.type == 'I') {
      // Integers stay within 2 to 4, so two integer parameters may hold the same value.
      s.S(e, devices::RestIntegerField(p.field), 2 + k % 3);
    } else {
      // Reals rise in half steps: with base 3.0 the parameter at k = 2 holds 4.0.
      s.R(e, devices::RestRealField(p.field), base + 0.5 * k);
    }
    // The counter advances for integers too, so a real's value depends on its place in the whole
    // declaration.
    ++k;
  }
}

// Matches the marker only at the start of the description, not further inside it.
bool Spare(const pallix::DeviceParameter& p) { return std::string(p.words).rfind("予備", 0) == 0; }

// Every value the declaration of a code that multi-shear-spring elements pass on reaches every
// spring with its declared share: a value declared later needs no line of its own to get there.
TEST(Device4000, EveryDeclaredValueReachesTheShearSpringsWithItsShare) {
  for (int32_t code : pallix::kShearSpringSharedCodes) {
    SCOPED_TRACE(code);
    Store s;
    DeclaredRecord(s, kMss, code, 3.0);
    // Set after the declared values so that they cannot overwrite it. A start angle of 0.25 moves
    // S1 from about 3.73 to 3.86 while S2 stays 3, which exposes an expansion that ignores the
    // angle.
    s.R(kMss, 66, 0.25);
    const int n = 6;
    // Any shared code other than 4000 goes to the 4005 expansion, so a further code in the list
    // needs its own branch here.
    ASSERT_TRUE(code == 4000 ? devices::ExpandDevice4000Springs(s.state, kMss, n)
                             : devices::ExpandDevice4005Springs(s.state, kMss, n));
    double S1 = 0.0, S2 = 0.0;
    for (int k = 0; k < n; ++k) {
      const double t = 0.25 + k * 3.141592653589793 / n;
      S1 += std::sin(t);
      S2 += std::sin(t) * std::sin(t);
    }
    for (const pallix::DeviceParameter& p : pallix::FindDeviceDeclaration(code)->parameters) {
      SCOPED_TRACE(p.words);
      for (int j = 1; j <= n; ++j) {
        const ElementAddress spring{core::TABLE_MUSS_SPRING, 1, j, 0};
        if (p.type == 'I') {
          const int field = devices::RestIntegerField(p.field);
          EXPECT_EQ(s.MS(spring, field), s.MS(kMss, field));
          continue;
        }
        const int field = devices::RestRealField(p.field);
        const double v = s.M(kMss, field);
        // A parameter with none of the three shares below is expected on the spring unchanged.
        double share = v;
        if (p.share == pallix::ShearSpringShare::kStiffness) share = v / S2;
        if (p.share == pallix::ShearSpringShare::kForce) share = v / S1;
        if (p.share == pallix::ShearSpringShare::kRatio) share = v * S2 / S1;
        EXPECT_NEAR(s.M(spring, field), share, 1e-12 * std::fabs(share)) << "spring " << j;
      }
    }
  }
}

// What a code-4000 or code-4005 element does: its pre-check values, its start state and its
// forces over a few steps of a wave.
std::vector<double> Behaviour(int32_t code, const pallix::DeviceParameter* changed, bool onSprings) {
  Store s;
  const ElementAddress e = onSprings ? kMss : kFrame;
  DeclaredRecord(s, e, code, 3.0);
  if (changed != nullptr) {
    if (changed->type == 'I') {
      // Adding 3 takes the integer out of the 2 to 4 range used by the record, so the change is
      // real.
      s.S(e, devices::RestIntegerField(changed->field), s.MS(e, devices::RestIntegerField(changed->field)) + 3);
    } else {
      s.R(e, devices::RestRealField(changed->field), 1.5 * s.M(e, devices::RestRealField(changed->field)) + 0.25);
    }
  }
  std::vector<ElementAddress> stepped = {e};
  std::vector<double> out;
  if (onSprings) {
    // The pre-check sets up the element itself, then its springs.
    (code == 4000 ? devices::InitDevice4000 : devices::InitDevice4005)(s.state, e, 0, 0.0);
    for (int f : {28, 38}) out.push_back(s.M(e, f));
    EXPECT_TRUE(code == 4000 ? devices::ExpandDevice4000Springs(s.state, e, 4)
                             : devices::ExpandDevice4005Springs(s.state, e, 4));
    stepped.clear();
    for (int j = 1; j <= 4; ++j) stepped.push_back({core::TABLE_MUSS_SPRING, 1, j, 0});
  }
  for (const ElementAddress& x : stepped) {
    // Only the frame element runs the pre-check here; the springs already got fields 28 and 38
    // from the expansion. The wave start must follow in both cases, before the first step.
    if (!onSprings) (code == 4000 ? devices::InitDevice4000 : devices::InitDevice4005)(s.state, x, 0, 0.0);
    (code == 4000 ? devices::InitDevice4000 : devices::InitDevice4005)(s.state, x, 1, 0.01);
    for (int f : {28, 38}) out.push_back(s.M(x, f));
    double uPrev = 0.0, F = 0.0;
    for (int step = 1; step <= 4; ++step) {
      // The deformation rises for two steps, then falls through zero, so velocities of both signs
      // occur.
      const double u = 0.3 * std::sin(0.9 * step);
      double Fnew = 0.0;
      (code == 4000 ? devices::UpdateDevice4000 : devices::UpdateDevice4005)(s.state, x, 0.01, uPrev, F, u, Fnew);
      out.push_back(Fnew);
      uPrev = u;
      F = Fnew;
    }
  }
  return out;
}

// Every value the declaration gives a code is one its device reads, on a frame element and on
// the springs of a multi-shear-spring element: a value declared but read nowhere (or read from
// another field) changes nothing here. Spare columns ("予備") are read by nobody.
TEST(Device4000, EveryDeclaredValueChangesWhatTheDeviceDoes) {
  for (int32_t code : {4000, 4005}) {
    for (bool onSprings : {false, true}) {
      SCOPED_TRACE(testing::Message() << code << (onSprings ? " on springs" : " on a frame element"));
      const std::vector<double> base = Behaviour(code, nullptr, onSprings);
      for (const pallix::DeviceParameter& p : pallix::FindDeviceDeclaration(code)->parameters) {
        if (Spare(p)) continue;
        // The comparison is exact, and one differing entry is enough. It works because each call
        // builds its own store, so equal input repeats the same numbers.
        EXPECT_NE(Behaviour(code, &p, onSprings), base) << p.type << p.field << " " << p.words << " changes nothing";
      }
    }
  }
}

}  // namespace
