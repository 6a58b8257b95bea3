#include "devices/Hdk1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "devicestore.h"
#include "solvercore/elementhistoryfile.h"

namespace {

using devices::ElementAddress;
using devices::Hdk1EntryTable;

// One-row property tables of constant value (property 1 = 10, 2 = 0.2, 3 = 0.5, 4 = 1), the
// loop exponent limit 10 and a correction threshold no strain reaches.
core::CatalogueTableSet ConstantEntrySet(int entry) {
  core::CatalogueTableSet set(20);
  const double constants[4] = {10.0, 0.2, 0.5, 1.0};
  for (int k = 1; k <= 4; ++k) {
    set.Integer(entry, k) = 1;
    set.Value(entry, k, 1, 1) = k == 1 ? 0.01 : 0.0;  // property 1's lower bound is the reference strain
    set.Value(entry, k, 1, 2) = 100.0;
    set.Value(entry, k, 1, 3) = constants[k - 1];
  }
  set.Integer(entry, 5) = 3;
  set.Value(entry, 5, 1, 2) = 10.0;
  set.Value(entry, 5, 2, 1) = 1.0e6;
  set.Value(entry, 5, 3, 1) = 1.0;
  return set;
}

Hdk1EntryTable ConstantEntry() {
  Hdk1EntryTable t;
  EXPECT_TRUE(devices::CopyHdk1Entry(ConstantEntrySet(4), 4, t));
  return t;
}

devices::Hdk1Device Device() {
  devices::Hdk1Device d;
  d.A = 2.0;
  d.h = 0.1;
  d.p3 = 1.0;
  d.p4 = 1.0;
  d.p5 = 1.0;
  return d;
}

TEST(Hdk1, PropertyRowSelectionAndPowerTerms) {
  Hdk1EntryTable t;
  t.n[1] = 2;
  t.T(1, 1, 1) = 0.0;
  t.T(1, 1, 2) = 1.0;
  t.T(1, 1, 3) = 10.0;  // 10
  t.T(1, 2, 1) = 1.0;
  t.T(1, 2, 2) = 10.0;
  t.T(1, 2, 3) = 10.0;  // 10 gamma + 3 gamma^2
  t.T(1, 2, 4) = 1.0;
  t.T(1, 2, 5) = 3.0;
  t.T(1, 2, 6) = 2.0;
  struct Case {
    double gamma, value;
  };
  for (const Case& c : {Case{0.5, 10.0}, Case{1.0, 10.0}, Case{2.0, 32.0}, Case{20.0, 1400.0}})
    EXPECT_DOUBLE_EQ(devices::Hdk1PropertyAtStrain(t, 1, c.gamma), c.value) << c.gamma;
  EXPECT_EQ(devices::Hdk1PropertyAtStrain(t, 2, 0.5), 0.0);  // no rows
}

TEST(Hdk1, EntryNumbersOutsideTheTableAreRefused) {
  const core::CatalogueTableSet set = ConstantEntrySet(20);
  Hdk1EntryTable t;
  EXPECT_TRUE(devices::CopyHdk1Entry(set, 20, t));
  for (int e : {0, 21, -3}) EXPECT_FALSE(devices::CopyHdk1Entry(set, e, t)) << e;
}

TEST(Hdk1, LoopExponentSolvesItsEquationOrStopsAtTheLimit) {
  for (double g2 : {0.05, 0.15, 0.25}) {
    const double b = devices::Hdk1LoopExponent(0.5, g2, 50.0);
    const double c = 1.0 - g2 * 3.141592653589793 / 2.0 / 0.5;
    EXPECT_NEAR((1.0 - std::exp(-2.0 * b)) / b, c, 1e-8) << g2;
  }
  // The first estimate beyond the limit returns the limit itself.
  EXPECT_EQ(devices::Hdk1LoopExponent(0.5, 0.3, 1.5), 1.5);
}

TEST(Hdk1, SkeletonComponentsAddUp) {
  const Hdk1EntryTable t = ConstantEntry();
  const devices::Hdk1Device d = Device();
  for (double x : {-0.3, -0.01, 0.0, 0.02, 0.5}) {
    const devices::Hdk1Force f = devices::Device300Skeleton(t, d, x);
    EXPECT_DOUBLE_EQ(f.K, 1.0 * 2.0 / 0.1) << x;
    EXPECT_DOUBLE_EQ(f.F, 20.0 * x);
    EXPECT_NEAR(f.F1 + f.F2, f.F, 1e-15);
    EXPECT_DOUBLE_EQ(f.F2, x == 0.0 ? 0.0 : 0.5 * f.F);
  }
}

TEST(Hdk1, InnerBranchPassesThroughBothTurningPoints) {
  const Hdk1EntryTable t = ConstantEntry();
  const devices::Hdk1Device d = Device();
  const double xamp = 0.04, Famp = 0.8;
  // Going positive from (0.01, -0.1) towards (0.03, 0.2), then negative the other way.
  EXPECT_NEAR(devices::Device300LoopBranch(t, d, xamp, Famp, 0.03, 0.2, 0.01, -0.1, 0.01).F2, -0.1, 1e-14);
  EXPECT_NEAR(devices::Device300LoopBranch(t, d, xamp, Famp, 0.03, 0.2, 0.01, -0.1, 0.03).F2, 0.2, 1e-12);
  EXPECT_NEAR(devices::Device300LoopBranch(t, d, xamp, Famp, 0.01, -0.1, 0.03, 0.2, 0.01).F2, -0.1, 1e-12);
  // First component: the loop tip of the skeleton at the amplitude.
  EXPECT_NEAR(devices::Device300LoopBranch(t, d, xamp, Famp, 0.03, 0.2, 0.01, -0.1, xamp).F1, 0.5 * Famp, 1e-15);
}

// A branch between turning points on both sides of zero ends at its target too, with the
// correction term (the loop exponent held at its limit) and without it: the first loop after a
// reversal on the skeleton is such a branch, and one that fell short would make the force jump
// back onto the skeleton.
TEST(Hdk1, InnerBranchAcrossZeroPassesThroughBothTurningPoints) {
  struct Case {
    const char* name;
    double bmax, threshold;
  } cases[] = {{"without correction", 10.0, 1.0e6}, {"with correction", 1.5, 0.0}};
  const devices::Hdk1Device d = Device();
  const double xamp = 0.04, Famp = 0.8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::CatalogueTableSet set = ConstantEntrySet(4);
    set.Value(4, 5, 1, 2) = c.bmax;
    set.Value(4, 5, 2, 1) = c.threshold;
    Hdk1EntryTable t;
    ASSERT_TRUE(devices::CopyHdk1Entry(set, 4, t));
    // Going positive from (-0.02, -0.3) towards (0.03, 0.25), and negative back.
    for (double x : {-0.02, 0.03}) {
      const bool start = x == -0.02;
      EXPECT_NEAR(devices::Device300LoopBranch(t, d, xamp, Famp, 0.03, 0.25, -0.02, -0.3, x).F2, start ? -0.3 : 0.25,
                  1e-12);
      EXPECT_NEAR(devices::Device300LoopBranch(t, d, xamp, Famp, -0.02, -0.3, 0.03, 0.25, x).F2, start ? -0.3 : 0.25,
                  1e-12);
    }
    // The symmetric first loop: the skeleton's second component at the amplitude, from its mirror.
    const double T = 0.5 * Famp;
    EXPECT_NEAR(devices::Device300LoopBranch(t, d, xamp, Famp, xamp, T, -xamp, -T, xamp).F, Famp, 1e-12);
  }
}

// An in-memory stack that counts its accesses.
struct MemoryStack final : devices::Hdk1TurningPoints {
  std::map<int, std::array<double, 4>> levels;
  int reads = 0, writes = 0;
  std::array<double, 4> Read(int k) override {
    ++reads;
    return levels.at(k);
  }
  void Write(int k, const std::array<double, 4>& p) override {
    ++writes;
    levels[k] = p;
  }
};

TEST(Hdk1, StepPushesAtReversalsAndPopsBackOntoTheSkeleton) {
  const Hdk1EntryTable t = ConstantEntry();
  const devices::Hdk1Device d = Device();
  devices::Hdk1State s;
  MemoryStack stack;
  for (double x : {0.01, 0.02}) EXPECT_DOUBLE_EQ(devices::Device300Step(t, d, x, s, stack), 20.0 * x);
  EXPECT_EQ(s.branch, 1);
  EXPECT_EQ(stack.reads + stack.writes, 0);  // first loading needs no stack

  // Reversal on the skeleton at 0.02 (F2 there = 0.2): level 1 = (-0.02, -0.2, 0.02, 0.2).
  const double F = devices::Device300Step(t, d, 0.015, s, stack);
  EXPECT_EQ(s.branch, -10);
  EXPECT_EQ(s.level, 1);
  const std::array<double, 4> level1{-0.02, -0.2, 0.02, 0.2};
  EXPECT_EQ(stack.levels.at(1), level1);
  EXPECT_LT(F, 0.3);
  EXPECT_NEAR(F, devices::Device300LoopBranch(t, d, 0.02, 0.4, -0.02, -0.2, 0.02, 0.2, 0.015).F, 1e-15);

  devices::Device300Step(t, d, 0.005, s, stack);
  devices::Device300Step(t, d, 0.01, s, stack);  // reversal on the inner branch: level 2
  EXPECT_EQ(s.level, 2);
  EXPECT_EQ(s.branch, 10);
  EXPECT_EQ(stack.levels.at(2)[0], 0.005);
  EXPECT_EQ(stack.levels.at(2)[2], 0.02);  // aiming at the previous turning point

  // Past the previous turning point: two levels off, none left, back on the skeleton.
  EXPECT_DOUBLE_EQ(devices::Device300Step(t, d, 0.03, s, stack), 20.0 * 0.03);
  EXPECT_EQ(s.branch, 1);
  EXPECT_EQ(s.level, 0);
  EXPECT_EQ(s.xmax, 0.03);
}

TEST(Hdk1, StepThroughTheStoreWritesTheHistoryFile) {
  devicetest::Store s;
  s.state.options(core::OPTION_ANALYSIS_KIND) = 3;
  const ElementAddress spring{core::TABLE_MUSS_SPRING, 1, 2, 0};
  const ElementAddress parent{core::TABLE_MUSS, 1, 0, 0};
  s.S(parent, 23, 4);  // the spring's entry number comes from its element
  s.S(spring, 21, 301);
  s.S(spring, 23, 9);  // ignored
  s.S(spring, 24, 1);
  s.R(spring, 41, 0.1);
  s.R(spring, 42, 2.0);
  for (int f = 43; f <= 45; ++f) s.R(spring, f, 1.0);
  const core::CatalogueTableSet set = ConstantEntrySet(4);
  EXPECT_EQ(devices::CheckDevice300Record(s.state, spring, set), "");
  devices::PrepareDevice300(s.state, spring, set);
  EXPECT_DOUBLE_EQ(s.M(spring, 21), 20.0);
  devices::InitDevice300(s.state, spring);
  EXPECT_EQ(s.Res(spring, 21), 20.0);

  std::vector<int16_t> I(40, 0);
  std::vector<double> R(200, 0.0);
  auto step = [&](double x) {
    std::fill(I.begin(), I.end(), 0);
    std::fill(R.begin(), R.end(), 0.0);
    I[0] = 301;
    for (int f = 3; f <= 6; ++f) I[static_cast<size_t>(f + 12)] = devices::io::ResultShort(s.state, spring, f);
    for (int f = 21; f <= 40; ++f) R[static_cast<size_t>(f - 1)] = s.Res(spring, f);
    R[53] = x;
    devices::UpdateDevice300(s.state, spring, set, I.data(), R.data());
    for (int f = 3; f <= 6; ++f) devices::io::PutResultShort(s.state, spring, f, I[static_cast<size_t>(f + 12)]);
    for (int f = 21; f <= 40; ++f) s.PutRes(spring, f, R[static_cast<size_t>(f - 1)]);
    return R[44];
  };
  EXPECT_DOUBLE_EQ(step(0.02), 0.4);
  EXPECT_EQ(I[14], 1);
  step(0.015);
  core::ElementHistoryFile file(s.state.files, s.state.slots);
  file.Open(core::ElementKey{spring.kind, 1, 2, 0});
  const core::HistoryPoint level1 = file.ReadPoint(1);
  file.Close();
  EXPECT_EQ(level1, (core::HistoryPoint{-0.02, -0.2, 0.02, 0.2}));

  // Another analysis kind or an entry number outside the table.
  s.state.options(core::OPTION_ANALYSIS_KIND) = 1;
  R[44] = 7.0;
  devices::UpdateDevice300(s.state, spring, set, I.data(), R.data());
  EXPECT_EQ(R[44], 7.0);
  s.state.options(core::OPTION_ANALYSIS_KIND) = 3;
  s.S(parent, 23, 21);
  EXPECT_NE(devices::CheckDevice300Record(s.state, spring, set), "");
  R[44] = 7.0;
  devices::UpdateDevice300(s.state, spring, set, I.data(), R.data());
  EXPECT_EQ(R[44], 0.0);
}

// A multi-shear element of device code 300 (restoring-force number 17, integers 4 and 1) with its
// stiffness 80, ratio 0.1 and force 2.0, to be spread over its shear springs.
void SetDevice300Element(devicetest::Store& s, const ElementAddress& mss) {
  s.S(mss, 1, 17);
  s.S(mss, 21, 300);
  s.S(mss, 23, 4);
  s.S(mss, 24, 1);
  s.R(mss, 21, 80.0);
  s.R(mss, 41, 0.1);
  s.R(mss, 42, 2.0);
}

TEST(Hdk1, SpreadOverShearSpringsAndTheirEquivalentValues) {
  devicetest::Store s;
  const ElementAddress mss{core::TABLE_MUSS, 2, 0, 0};  // 8 springs
  SetDevice300Element(s, mss);
  for (int f = 43; f <= 45; ++f) s.R(mss, f, 1.0);
  ASSERT_TRUE(devices::ExpandDevice300Springs(s.state, mss, 8));
  double S1 = 0.0;
  for (int k = 0; k < 8; ++k) S1 += std::sin(k * 3.141592653589793 / 8.0);
  const ElementAddress sp{core::TABLE_MUSS_SPRING, 2, 3, 0};
  EXPECT_EQ(s.MS(sp, 1), 17);
  EXPECT_EQ(s.MS(sp, 21), 300);
  EXPECT_NEAR(s.M(sp, 21), 80.0 / 4.0, 1e-12);
  EXPECT_NEAR(s.M(sp, 41), 0.1 * 4.0 / S1, 1e-12);
  EXPECT_NEAR(s.M(sp, 42), 2.0 / S1, 1e-12);
  EXPECT_NEAR(s.M(sp, 61), 2.0 * 3.141592653589793 / 8.0, 1e-15);

  s.R(mss, 71, 0.05);
  s.R(mss, 72, 0.0);
  devices::Device300MssEquivalentStiffness(s.state, mss, 8, ConstantEntrySet(4));
  double sumK = 0.0;
  for (int j = 1; j <= 8; ++j) {
    const ElementAddress spj{core::TABLE_MUSS_SPRING, 2, j, 0};
    const double th = (j - 1) * 3.141592653589793 / 8.0;
    EXPECT_NEAR(s.M(spj, 36), 0.05 * std::cos(th), 1e-15);
    sumK += s.M(spj, 38) * std::cos(th) * std::cos(th);
  }
  EXPECT_NEAR(s.M(mss, 75), sumK, 1e-12);
  EXPECT_FALSE(devices::ExpandDevice300Springs(s.state, ElementAddress{core::TABLE_FREL, 1, 1, 1}, 8));
}

// The element's base angle (field 66, radians) turns every direction and, with them, the sum of
// the sines that the ratio and force shares divide by; the stiffness share, over the sum of the
// squared sines (n / 2 for n >= 2), stays.
TEST(Hdk1, BaseAngleTurnsTheSpringsAndTheirShares) {
  const double pi = 3.141592653589793;
  struct Case {
    int n;
    double theta0;
  };
  for (const Case& c : {Case{8, pi / 16.0}, Case{4, 0.3}, Case{6, -1.0}}) {
    SCOPED_TRACE(c.theta0);
    devicetest::Store s;
    const ElementAddress mss{core::TABLE_MUSS, 2, 0, 0};
    SetDevice300Element(s, mss);
    s.R(mss, 66, c.theta0);
    ASSERT_TRUE(devices::ExpandDevice300Springs(s.state, mss, c.n));
    double S1 = 0.0, S2 = 0.0;
    for (int k = 0; k < c.n; ++k) {
      const double sk = std::sin(c.theta0 + k * pi / c.n);
      S1 += std::fabs(sk);
      S2 += sk * sk;
    }
    EXPECT_NEAR(S2, c.n / 2.0, 1e-12);
    for (int j = 1; j <= c.n; ++j) {
      const ElementAddress sp{core::TABLE_MUSS_SPRING, 2, j, 0};
      EXPECT_NEAR(s.M(sp, 61), c.theta0 + (j - 1) * pi / c.n, 1e-15);
      EXPECT_NEAR(s.M(sp, 21), 80.0 / (c.n / 2.0), 1e-12);
      EXPECT_NEAR(s.M(sp, 41), 0.1 * S2 / S1, 1e-12);
      EXPECT_NEAR(s.M(sp, 42), 2.0 / S1, 1e-12);
    }
  }
}

}  // namespace
