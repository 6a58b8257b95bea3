#include "precheck/elementmodels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"
#include "precheck/skeleton.h"
#include "solvercore/recordstore.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

struct Elements : ::testing::Test {
  RunFixture run;
  CoreState& c = run.state.core;
  core::DeviceCatalogueTables families;
  precheck::NumberedCatalogues numbered;
  precheck::ElementModelWork work{32};

  void Model(const std::vector<std::string>& lines) {
    run.WriteInputLines(lines);
    run.ReadModel();
  }
  int16_t S(int kind, int field, int item, int sub1 = 1, int sub2 = 1) {
    return RecordStoreGetShort(c, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
  }
  double R(int kind, int field, int item, int sub1 = 1, int sub2 = 1) {
    return RecordStoreGetReal(c, UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
  }
  void SetS(int kind, int field, int item, int sub1, int sub2, int16_t v) {
    RecordStorePutShort(c, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2, v);
  }
  void SetR(int kind, int field, int item, int sub1, int sub2, double v) {
    RecordStorePutReal(c, UNIT_MODEL_REAL, kind, field, item, sub1, sub2, v);
  }
  void Prepare() { precheck::PrepareElementModels(run.state, families, numbered, work); }
  std::vector<std::string> Report() { return run.ReportLines(); }
};

// One sway spring in X, one multi-shear-spring element, one frame of three elements in X.
const std::vector<std::string> kSmallModel = {"*Disp", "1,1,0,1,1,0", "*Flor", "2", "*FlorElem",
                                              "2", "*Sway", "1,0", "*MuSS", "1",
                                              "*MuSSShSp", "1,1,4", "*Fram", "1,0", "*FramMaEl",
                                              "1,1,1,2,3"};

TEST_F(Elements, InputSkeletonScalingByMode) {
  Model(kSmallModel);
  const struct {
    int16_t mode;
    bool stiffnesses, forces;
  } cases[] = {{0, false, true}, {1, true, true}, {2, false, false}, {3, true, false}};
  for (const auto& k : cases) {
    c.options(32) = k.mode;
    for (int f = 21; f <= 29; ++f) SetR(TABLE_SWAY, f, 1, 1, 1, -1.0);
    for (int f = 1; f <= 3; ++f) SetR(TABLE_SWAY, f, 1, 1, 1, 10.0 * f);
    SetR(TABLE_SWAY, 4, 1, 1, 1, 2.0);
    for (int f = 6; f <= 9; ++f) SetR(TABLE_SWAY, f, 1, 1, 1, f);
    SetR(TABLE_SWAY, 10, 1, 1, 1, 3.0);
    precheck::ScaleInputSkeleton(run.state, TABLE_SWAY, 1, 1, 1);
    EXPECT_EQ(R(TABLE_SWAY, 21, 1), 20.0) << k.mode;
    EXPECT_EQ(R(TABLE_SWAY, 22, 1), k.stiffnesses ? 40.0 : -1.0) << k.mode;
    EXPECT_EQ(R(TABLE_SWAY, 23, 1), k.stiffnesses ? 60.0 : -1.0) << k.mode;
    for (int f = 26; f <= 29; ++f) EXPECT_EQ(R(TABLE_SWAY, f, 1), k.forces ? 3.0 * (f - 20) : -1.0) << k.mode;
  }
}

TEST_F(Elements, InputSkeletonCompletion) {
  Model(kSmallModel);
  // Mode 2 gives D1, D2 and a2, a3; K1 100, D 0.5 / 1.1, a 0.5 / 0.1. Fields not taking part
  // hold 7.0 and must keep it.
  const struct {
    int16_t type;
    double K1;
    double K2, K3, F1, F2;
  } cases[] = {
      {2, 100.0, 50.0, 10.0, 50.0, 80.0},  // trilinear: all of K2, K3, F1, F2 derived
      {1, 100.0, 50.0, 7.0, 50.0, 7.0},    // bilinear: only K2 and F1
      {2, 0.0, 7.0, 7.0, 7.0, 7.0},        // K1 = 0: nothing derived
      {0, 100.0, 7.0, 7.0, 7.0, 7.0},      // linear: no pair
  };
  c.options(32) = 2;
  for (const auto& k : cases) {
    SetS(TABLE_SWAY, 3, 1, 1, 1, k.type);
    SetR(TABLE_SWAY, 21, 1, 1, 1, k.K1);
    for (int f : {22, 23, 26, 27}) SetR(TABLE_SWAY, f, 1, 1, 1, 7.0);
    SetR(TABLE_SWAY, 11, 1, 1, 1, 0.5);
    SetR(TABLE_SWAY, 12, 1, 1, 1, 1.1);
    SetR(TABLE_SWAY, 16, 1, 1, 1, 0.5);
    SetR(TABLE_SWAY, 17, 1, 1, 1, 0.1);
    precheck::CompleteInputSkeleton(run.state, TABLE_SWAY, 1, 1, 1);
    EXPECT_DOUBLE_EQ(R(TABLE_SWAY, 22, 1), k.K2) << k.type << " " << k.K1;
    EXPECT_DOUBLE_EQ(R(TABLE_SWAY, 23, 1), k.K3) << k.type << " " << k.K1;
    EXPECT_DOUBLE_EQ(R(TABLE_SWAY, 26, 1), k.F1) << k.type << " " << k.K1;
    EXPECT_DOUBLE_EQ(R(TABLE_SWAY, 27, 1), k.F2) << k.type << " " << k.K1;
    // The given pairs stay as they are.
    EXPECT_EQ(R(TABLE_SWAY, 11, 1), 0.5);
    EXPECT_EQ(R(TABLE_SWAY, 17, 1), 0.1);
  }
  // Mode 0 (forces and ratios): D1, D2 and K2, K3 derived; a zero K2 makes D2 a division by
  // zero, which is reported and not stored.
  c.options(32) = 0;
  SetS(TABLE_SWAY, 3, 1, 1, 1, 2);
  SetR(TABLE_SWAY, 21, 1, 1, 1, 100.0);
  SetR(TABLE_SWAY, 26, 1, 1, 1, 50.0);
  SetR(TABLE_SWAY, 27, 1, 1, 1, 80.0);
  SetR(TABLE_SWAY, 16, 1, 1, 1, 0.0);
  SetR(TABLE_SWAY, 12, 1, 1, 1, 9.0);
  precheck::CompleteInputSkeleton(run.state, TABLE_SWAY, 1, 1, 1);
  EXPECT_EQ(R(TABLE_SWAY, 11, 1), 0.5);
  EXPECT_EQ(R(TABLE_SWAY, 12, 1), 9.0);
  EXPECT_TRUE(std::isfinite(R(TABLE_SWAY, 12, 1)));
  const std::vector<std::string> lines = Report();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Value not finite (kind 10, item 1-1-1, field 12)");
  EXPECT_NE(lines[1].find("    1 error(s)."), std::string::npos);
}

TEST_F(Elements, FrameElementModelSwitch) {
  Model(kSmallModel);
  c.options(32) = 0;
  // Element 1: switch 0 with K1 = 100 x 2; element 2: switch 0 with K1 = 0; element 3: switch 1.
  for (int e = 1; e <= 3; ++e) {
    SetR(TABLE_FREL, 4, 1, 1, e, 2.0);
    SetR(TABLE_FREL, 65, 1, 1, e, 3.0);
  }
  SetR(TABLE_FREL, 1, 1, 1, 1, 100.0);
  SetS(TABLE_FREL, 45, 1, 1, 3, 1);
  SetR(TABLE_FREL, 82, 1, 1, 3, 2.0);
  SetR(TABLE_FREL, 85, 1, 1, 3, 3.0);
  SetR(TABLE_FREL, 102, 1, 1, 3, 50.0);
  SetR(TABLE_FREL, 105, 1, 1, 3, 2.0);
  SetR(TABLE_FREL, 61, 1, 1, 3, 4.0);   // length L
  SetR(TABLE_FREL, 101, 1, 1, 3, 2.0);  // S: factor S / L = 0.5
  SetS(TABLE_FREL, 3, 1, 1, 3, 1);
  SetR(TABLE_FREL, 6, 1, 1, 3, 25.0);
  SetR(TABLE_FREL, 10, 1, 1, 3, 1.0);
  SetR(TABLE_FREL, 126, 1, 1, 3, 0.2);
  SetR(TABLE_FREL, 116, 1, 1, 3, 1.0);  // design amplitude of the shear-spring model
  Prepare();
  EXPECT_EQ(R(TABLE_FREL, 21, 1, 1, 1), 200.0);
  EXPECT_EQ(R(TABLE_FREL, 66, 1, 1, 1), 6.0);
  EXPECT_DOUBLE_EQ(R(TABLE_FREL, 67, 1, 1, 1), std::sqrt(6.0 / 200.0));
  EXPECT_EQ(R(TABLE_FREL, 38, 1, 1, 1), 200.0);  // zero amplitude: K1
  EXPECT_EQ(R(TABLE_FREL, 66, 1, 1, 2), 6.0);
  EXPECT_EQ(R(TABLE_FREL, 67, 1, 1, 2), 0.0);
  // Switch 1: field 86, the second set (K1 100, F1 25, a2 0.2: K2 20, D1 25 / 50) and the
  // first-set stiffnesses k1 = 50, k2 = 10; fields 66 and 67 untouched.
  EXPECT_EQ(R(TABLE_FREL, 86, 1, 1, 3), 6.0);
  EXPECT_EQ(R(TABLE_FREL, 106, 1, 1, 3), 100.0);
  EXPECT_DOUBLE_EQ(R(TABLE_FREL, 107, 1, 1, 3), 20.0);
  EXPECT_DOUBLE_EQ(R(TABLE_FREL, 121, 1, 1, 3), 0.5);
  EXPECT_DOUBLE_EQ(R(TABLE_FREL, 21, 1, 1, 3), 50.0);
  EXPECT_DOUBLE_EQ(R(TABLE_FREL, 22, 1, 1, 3), 10.0);
  EXPECT_EQ(R(TABLE_FREL, 66, 1, 1, 3), 0.0);
  // At the amplitude 1.0, beyond D1, on the spring's second slope k2 = 10: F = (1 - 0.5) 10 + 25 =
  // 30, Ke = F / x, Ks = Ke L / S.
  EXPECT_DOUBLE_EQ(R(TABLE_FREL, 37, 1, 1, 3), 30.0);
  EXPECT_DOUBLE_EQ(R(TABLE_FREL, 38, 1, 1, 3), 30.0);
  EXPECT_DOUBLE_EQ(R(TABLE_FREL, 118, 1, 1, 3), 60.0);
  EXPECT_EQ(Report().size(), 1u);
}

TEST_F(Elements, MultiShearElementWithoutDefinition) {
  // Four springs from theta_0 = 0: S1 = sum sin^2 = 2, S2 = sum sin = 1 + sqrt 2.
  Model(kSmallModel);
  c.options(32) = 0;
  const double S1 = 2.0, S2 = 1.0 + std::sqrt(2.0);
  SetS(TABLE_MUSS, 3, 1, 1, 1, 1);
  SetR(TABLE_MUSS, 1, 1, 1, 1, 100.0);
  SetR(TABLE_MUSS, 4, 1, 1, 1, 1.0);
  SetR(TABLE_MUSS, 6, 1, 1, 1, 50.0);
  SetR(TABLE_MUSS, 10, 1, 1, 1, 1.0);
  SetR(TABLE_MUSS, 16, 1, 1, 1, 0.1);
  SetR(TABLE_MUSS, 18, 1, 1, 1, 0.25);
  SetR(TABLE_MUSS, 77, 1, 1, 1, 5.0);
  SetR(TABLE_MUSS, 78, 1, 1, 1, 7.0);
  Prepare();
  // The element's own skeleton: K2 = 10, D1 = 0.5.
  EXPECT_DOUBLE_EQ(R(TABLE_MUSS, 22, 1), 10.0);
  EXPECT_DOUBLE_EQ(R(TABLE_MUSS, 11, 1), 0.5);
  const double pi = precheck::kPi;
  for (int j = 1; j <= 4; ++j) {
    SCOPED_TRACE(j);
    const double k1 = 100.0 / S1, f1 = 50.0 / S2;
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 61, 1, j), (j - 1) * pi / 4);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 21, 1, j), k1);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 26, 1, j), f1);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 22, 1, j), 0.1 * k1);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 11, 1, j), f1 / k1);
    EXPECT_EQ(R(TABLE_MUSS_SPRING, 23, 1, j), 0.0);
    EXPECT_EQ(R(TABLE_MUSS_SPRING, 16, 1, j), 0.1);
    EXPECT_EQ(R(TABLE_MUSS_SPRING, 18, 1, j), 0.25);
    EXPECT_EQ(S(TABLE_MUSS_SPRING, 3, 1, j), 1);
    // No amplitude: every spring on its first branch, F = 0, K = K1.
    EXPECT_EQ(R(TABLE_MUSS_SPRING, 37, 1, j), 0.0);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 38, 1, j), k1);
    // The initial force shared along the spring: over 2, the sum of the squared cosines (and
    // sines) of four axes.
    const double th = (j - 1) * pi / 4;
    EXPECT_NEAR(R(TABLE_MUSS_SPRING, 40, 1, j), (5.0 * std::cos(th) + 7.0 * std::sin(th)) / 2.0, 1e-12);
  }
  // Sum of K cos^2 over four equal springs: 2 K1.
  EXPECT_DOUBLE_EQ(R(TABLE_MUSS, 75, 1), 2.0 * 100.0 / S1);
  EXPECT_DOUBLE_EQ(R(TABLE_MUSS, 76, 1), 2.0 * 100.0 / S1);
  EXPECT_EQ(Report().size(), 1u);
}

TEST_F(Elements, MultiShearTrilinearElementWithoutDefinition) {
  // The same four springs (S1 = 2, S2 = 1 + sqrt 2) on a trilinear skeleton given by forces and
  // ratios: each spring completes its own third branch from the element's a3.
  Model(kSmallModel);
  c.options(32) = 0;
  const double S1 = 2.0, S2 = 1.0 + std::sqrt(2.0);
  SetS(TABLE_MUSS, 3, 1, 1, 1, 2);
  SetR(TABLE_MUSS, 1, 1, 1, 1, 100.0);
  SetR(TABLE_MUSS, 4, 1, 1, 1, 1.0);
  SetR(TABLE_MUSS, 6, 1, 1, 1, 50.0);
  SetR(TABLE_MUSS, 7, 1, 1, 1, 80.0);
  SetR(TABLE_MUSS, 10, 1, 1, 1, 1.0);
  SetR(TABLE_MUSS, 16, 1, 1, 1, 0.1);
  SetR(TABLE_MUSS, 17, 1, 1, 1, 0.02);
  Prepare();
  const double k1 = 100.0 / S1, f1 = 50.0 / S2, f2 = 80.0 / S2;
  const double k2 = 0.1 * k1, d1 = f1 / k1;
  for (int j = 1; j <= 4; ++j) {
    SCOPED_TRACE(j);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 27, 1, j), f2);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 22, 1, j), k2);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 23, 1, j), 0.02 * k1);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 11, 1, j), d1);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 12, 1, j), (f2 - f1) / k2 + d1);
    EXPECT_EQ(R(TABLE_MUSS_SPRING, 17, 1, j), 0.02);
  }
}

TEST_F(Elements, MultiShearAmplitudeOverTwoSprings) {
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "1", "*MuSSShSp", "1,1,2"});
  // Springs at 0 and pi/2 (S1 = S2 = 1): the element values reach the springs unchanged.
  c.options(32) = 1;
  SetR(TABLE_MUSS, 1, 1, 1, 1, 100.0);
  SetR(TABLE_MUSS, 4, 1, 1, 1, 1.0);
  SetR(TABLE_MUSS, 71, 1, 1, 1, 0.01);
  SetR(TABLE_MUSS, 72, 1, 1, 1, -0.02);
  Prepare();
  EXPECT_EQ(R(TABLE_MUSS_SPRING, 21, 1, 1), 100.0);
  EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 21, 1, 2), 100.0);
  EXPECT_EQ(R(TABLE_MUSS_SPRING, 36, 1, 1), 0.01);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 36, 1, 2), -0.02, 1e-15);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 37, 1, 2), -2.0, 1e-12);
  EXPECT_NEAR(R(TABLE_MUSS, 73, 1), 1.0, 1e-12);
  EXPECT_NEAR(R(TABLE_MUSS, 74, 1), -2.0, 1e-12);
  EXPECT_NEAR(R(TABLE_MUSS, 75, 1), 100.0, 1e-9);
  EXPECT_NEAR(R(TABLE_MUSS, 76, 1), 100.0, 1e-9);
}

TEST_F(Elements, MultiShearCode10ReadsItsFirstParameterFromTheSpring) {
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "1", "*MuSSShSp", "1,1,2"});
  // Springs at 0 and pi/2 (shares equal to the element's values). Code 10 with p3 = 1, p4 = 2:
  // at x = 1 the force solves F / 100 (1 + F / 50) = 1, F = 50. The amplitude lies along X, so
  // the second spring sees a component of about 6e-17 and must still take its initial stiffness.
  SetS(TABLE_MUSS, 21, 1, 1, 1, 10);
  SetR(TABLE_MUSS, 21, 1, 1, 1, 100.0);
  SetR(TABLE_MUSS, 41, 1, 1, 1, -1.0);  // the element's own first parameter is not used
  SetR(TABLE_MUSS, 42, 1, 1, 1, 50.0);
  SetR(TABLE_MUSS, 43, 1, 1, 1, 1.0);
  SetR(TABLE_MUSS, 44, 1, 1, 1, 2.0);
  SetR(TABLE_MUSS, 71, 1, 1, 1, 1.0);
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 10, 0, work);
  EXPECT_EQ(R(TABLE_MUSS_SPRING, 41, 1, 1), 100.0);
  EXPECT_EQ(S(TABLE_MUSS_SPRING, 21, 1, 2), 10);
  precheck::SetElementModelParameters(run.state, TABLE_MUSS, 1, 1, 1, families, work);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 37, 1, 1), 50.0, 1e-8);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 38, 1, 1), 50.0, 1e-8);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 38, 1, 2), 100.0, 1e-6);
  EXPECT_NEAR(R(TABLE_MUSS, 75, 1), 50.0, 1e-6);
  EXPECT_NEAR(R(TABLE_MUSS, 76, 1), 100.0, 1e-6);
}

TEST_F(Elements, SpringSharesThatCannotBeFormedAreReported) {
  // One spring along theta_0 = 0 has sin = 0: no stiffness share exists. Nothing is written
  // to the spring, one line names it.
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "2", "*MuSSShSp", "1,1,1"});
  SetR(TABLE_MUSS, 21, 1, 1, 1, 100.0);
  SetR(TABLE_MUSS_SPRING, 21, 1, 1, 0, -5.0);
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 0, 0, work);
  EXPECT_EQ(R(TABLE_MUSS_SPRING, 21, 1, 1), -5.0);
  EXPECT_EQ(R(TABLE_MUSS_SPRING, 61, 1, 1), 0.0);
  // More springs than the work arrays hold.
  run.state.counts.MssSpringCounts(2) = 40;
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 2, 0, 0, work);
  const std::vector<std::string> lines = Report();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Value not finite (kind 6, item 1-1-0, field 21)");
  EXPECT_EQ(lines[1], "Too many shear springs (kind 4, item 2-1-1, field 0)");
}

TEST_F(Elements, SpringSharesOfTheCodeFamilies) {
  // Two springs from theta_0 = pi/4: angles pi/4, 3 pi/4, S1 = 1, S2 = sqrt 2.
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "1", "*MuSSShSp", "1,1,2"});
  const double S2 = std::sqrt(2.0);
  SetR(TABLE_MUSS, 66, 1, 1, 1, precheck::kPi / 4);
  SetR(TABLE_MUSS, 21, 1, 1, 1, 100.0);
  // Code 80, trilinear, falling K3: the force floor (field 29) is spread as a force.
  SetS(TABLE_MUSS, 3, 1, 1, 1, 2);
  SetR(TABLE_MUSS, 22, 1, 1, 1, 20.0);
  SetR(TABLE_MUSS, 23, 1, 1, 1, -5.0);
  SetR(TABLE_MUSS, 26, 1, 1, 1, 10.0);
  SetR(TABLE_MUSS, 27, 1, 1, 1, 20.0);
  SetR(TABLE_MUSS, 29, 1, 1, 1, 4.0);
  SetR(TABLE_MUSS, 11, 1, 1, 1, 0.1);
  SetR(TABLE_MUSS, 12, 1, 1, 1, 0.6);
  SetR(TABLE_MUSS, 47, 1, 1, 1, 3.5);
  SetS(TABLE_MUSS, 25, 1, 1, 1, 9);
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 80, 0, work);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 21, 1, j), 100.0);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 23, 1, j), -5.0);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 27, 1, j), 20.0 / S2);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 29, 1, j), 4.0 / S2);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 12, 1, j), 0.6 / S2);
    EXPECT_EQ(R(TABLE_MUSS_SPRING, 47, 1, j), 3.5);
    EXPECT_EQ(S(TABLE_MUSS_SPRING, 25, 1, j), 9);
  }
  // Code 81: its derived ratios of segments 2 and 3 (record fields 56, 57) reach every spring.
  SetR(TABLE_MUSS, 56, 1, 1, 1, 0.17);
  SetR(TABLE_MUSS, 57, 1, 1, 1, 0.04);
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 81, 0, work);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(R(TABLE_MUSS_SPRING, 56, 1, j), 0.17);
    EXPECT_EQ(R(TABLE_MUSS_SPRING, 57, 1, j), 0.04);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 23, 1, j), -5.0);
  }
  // Code 98, bilinear: the gap is spread as a displacement and D1, D2 stand behind it.
  SetS(TABLE_MUSS, 3, 1, 1, 1, 1);
  SetR(TABLE_MUSS, 18, 1, 1, 1, 0.2);
  SetR(TABLE_MUSS, 16, 1, 1, 1, 0.5);
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 98, 0, work);
  const double gap = 0.2 / S2, k1 = 100.0, f1 = 10.0 / S2;
  EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 18, 1, 2), gap);
  EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 11, 1, 2), f1 / k1 + gap);
  EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 12, 1, 2), gap);
  EXPECT_EQ(R(TABLE_MUSS_SPRING, 23, 1, 2), 0.0);
  EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 22, 1, 2), 50.0);
  // LPR3 (trilinear whatever the element's type): the spring's own D2 and the point of field 57
  // give field 56 and, over the element's rubber height H, field 53. The yield point (58, 59)
  // that its reloading lines aim at is the spring's share: a displacement and a force.
  SetR(TABLE_MUSS, 26, 1, 1, 1, 10.0);
  SetR(TABLE_MUSS, 27, 1, 1, 1, 20.0);
  SetR(TABLE_MUSS, 16, 1, 1, 1, 0.5);
  SetR(TABLE_MUSS, 17, 1, 1, 1, 0.1);
  SetR(TABLE_MUSS, 41, 1, 1, 1, 0.2);
  SetR(TABLE_MUSS, 57, 1, 1, 1, 30.0);
  SetR(TABLE_MUSS, 50, 1, 1, 1, 1.5);
  SetR(TABLE_MUSS, 58, 1, 1, 1, 0.06);
  SetR(TABLE_MUSS, 59, 1, 1, 1, 12.0);
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 130, 0, work);
  {
    const double F1 = 10.0 / S2, F2 = 20.0 / S2, D1 = F1 / 100.0, D2 = (F2 - F1) / 50.0 + D1;
    const double d56 = (30.0 / S2 - F2) / 10.0 + D2;
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 41, 1, 1), 0.2 / S2);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 23, 1, 1), 10.0);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 12, 1, 1), D2);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 56, 1, 1), d56);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 53, 1, 1), d56 / 0.2);
    EXPECT_EQ(R(TABLE_MUSS_SPRING, 50, 1, 1), 1.5);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 58, 1, 1), 0.06 / S2);
    EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, 59, 1, 1), 12.0 / S2);
  }
  // Device 1015 with one parameter group: 41 stiffness, 42 displacement, 43 and 44 stiffness,
  // 45-48 copies, 49 force; 58 force and 59 displacement for the 1000s.
  for (int f = 41; f <= 60; ++f) SetR(TABLE_MUSS, f, 1, 1, 1, f);
  SetS(TABLE_MUSS, 22, 1, 1, 1, 1);
  SetS(TABLE_MUSS, 23, 1, 1, 1, 1);
  SetS(TABLE_MUSS, 26, 1, 1, 1, 0);
  SetS(TABLE_MUSS, 21, 1, 1, 1, 1015);
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 1015, 1, work);
  const struct {
    int field;
    double value;
  } expected[] = {
      {41, 41.0},
      {42, 42.0 / S2},
      {43, 43.0},
      {44, 44.0},
      {45, 45.0},
      {46, 46.0},
      {47, 47.0},
      {48, 48.0},
      {49, 49.0 / S2},
      {58, 58.0 / S2},
      {59, 59.0 / S2},
  };
  for (const auto& e : expected) EXPECT_DOUBLE_EQ(R(TABLE_MUSS_SPRING, e.field, 1, 1), e.value) << e.field;
  EXPECT_EQ(S(TABLE_MUSS_SPRING, 21, 1, 2), 1015);
  // A spring-set device with more than five component springs, or with more parameter groups
  // than its record holds, is refused and its springs keep their values.
  SetR(TABLE_MUSS, 41, 1, 1, 1, -1.0);
  SetS(TABLE_MUSS, 22, 1, 1, 1, 6);
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 1015, 1, work);
  SetS(TABLE_MUSS, 22, 1, 1, 1, 1);
  SetS(TABLE_MUSS, 23, 1, 1, 1, 2);
  precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 1015, 1, work);
  EXPECT_EQ(R(TABLE_MUSS_SPRING, 41, 1, 1), 41.0);
  const std::vector<std::string> lines = Report();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Too many component springs (kind 4, item 1-1-1, field 22)");
  EXPECT_EQ(lines[1], "Skeleton points out of range (kind 4, item 1-1-1, field 23)");
}

TEST_F(Elements, EquivalentValuesOfTheSpringLaws) {
  Model(kSmallModel);
  struct Case {
    const char* name;
    int16_t code, type;
    std::vector<std::pair<int, double>> reals;
    double x, F, K;
  };
  // Code 95 on a bound that bends up (q0 = 10, q2 = 0.5) or down (q2 = -0.5): the elastic line
  // of 100 meets it first at the root of q2 r^2 - 100 r + 10 = 0 nearest 0.1; the branch from
  // there at x = 1 with K2 = 10 and N = 1 is 10 + 90 r / (1 + r).
  const double rUp = 100.0 - std::sqrt(9980.0), rDown = (std::sqrt(10020.0) - 100.0) / 1.0;
  const Case cases[] = {
      {"code 95, bound bending up", 95, 0, {{41, 100}, {42, 0.1}, {43, 10}, {44, 0}, {45, 0.5}, {46, 1}}, 1.0, 10.0 + 90.0 * rUp / (1.0 + rUp), 10.0 + 90.0 * rUp / (1.0 + rUp)},
      {"code 95, bound bending down", 95, 0, {{41, 100}, {42, 0.1}, {43, 10}, {44, 0}, {45, -0.5}, {46, 1}}, 1.0, 10.0 + 90.0 * rDown / (1.0 + rDown), 10.0 + 90.0 * rDown / (1.0 + rDown)},
      // clang-format off
      {"trilinear, negative amplitude", 0, 2,
       {{11, 1}, {12, 2}, {21, 100}, {22, 50}, {23, 10}, {26, 100}, {27, 150}}, -3.0, -160.0, 160.0 / 3.0},
      {"linear at zero amplitude", 0, 0, {{21, 100}}, 0.0, 0.0, 100.0},
      {"code 10, p3 = 1, p4 = 2", 10, 0, {{41, 100}, {42, 50}, {43, 1}, {44, 2}}, 1.0, 50.0, 50.0},
      {"code 10 at zero amplitude", 10, 0, {{41, 100}, {42, 50}, {43, 1}, {44, 2}}, 0.0, 0.0, 100.0},
      {"code 20, hyperbolic", 20, 0, {{41, 100}, {42, 50}}, -1.0, -100.0 / 3.0, 100.0 / 3.0},
      {"code 80, falling branch held at the floor", 80, 1, {{11, 1}, {21, 100}, {22, -20}, {26, 100}, {29, 30}},
       10.0, 30.0, 3.0},
      // clang-format on
      {"code 95, E = 0", 95, 0, {{41, 100}, {42, 0.1}, {43, -10}, {44, 110}, {45, 0}, {46, 1}}, 1.0, 55.0, 55.0},
      // N = 2 rounds the knee: r = 1, F = 10 + 90 / sqrt(1 + 1^2).
      {"code 95, N = 2", 95, 0, {{41, 100}, {42, 0.1}, {43, -10}, {44, 110}, {45, 0}, {46, 2}}, 1.0, 10.0 + 90.0 / std::sqrt(2.0), 10.0 + 90.0 / std::sqrt(2.0)},
      {"code 80 on its first branch", 80, 1, {{11, 1}, {21, 100}, {22, -20}, {26, 100}, {29, 30}}, -0.5, -50.0, 100.0},
      {"code 81 at its first break", 81, 2, {{11, 1}, {12, 2}, {21, 100}, {22, 50}, {23, -10}, {26, 100}, {27, 150}, {29, 30}}, 1.0, 100.0, 100.0},
      {"code 96 bilinear whatever the type", 96, 2, {{11, 1}, {21, 100}, {22, 10}, {26, 100}}, 2.0, 110.0, 55.0},
      {"code 98 beyond the gap", 98, 0, {{18, 0.5}, {21, 100}}, 1.0, 50.0, 50.0},
      {"code 98 at the gap", 98, 0, {{18, 0.5}, {21, 100}}, 0.5, 0.0, 0.0},
      {"code 110 below D1", 110, 0, {{11, 0.5}, {21, 100}}, -0.25, -25.0, 100.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (int f = 11; f <= 60; ++f) SetR(TABLE_SWAY, f, 1, 1, 1, 0.0);
    SetS(TABLE_SWAY, 21, 1, 1, 1, k.code);
    SetS(TABLE_SWAY, 3, 1, 1, 1, k.type);
    for (const auto& [f, v] : k.reals) SetR(TABLE_SWAY, f, 1, 1, 1, v);
    SetR(TABLE_SWAY, 36, 1, 1, 1, k.x);
    precheck::SetElementModelParameters(run.state, TABLE_SWAY, 1, 1, 1, families, work);
    EXPECT_NEAR(R(TABLE_SWAY, 37, 1), k.F, 1e-9);
    EXPECT_NEAR(R(TABLE_SWAY, 38, 1), k.K, 1e-9);
  }
  // Codes without a law and a frame element of neither model leave the outputs alone.
  for (int16_t code : {114, 216, 302}) {
    SetS(TABLE_SWAY, 21, 1, 1, 1, code);
    SetR(TABLE_SWAY, 37, 1, 1, 1, -7.0);
    precheck::SetElementModelParameters(run.state, TABLE_SWAY, 1, 1, 1, families, work);
    EXPECT_EQ(R(TABLE_SWAY, 37, 1), -7.0) << code;
  }
  SetS(TABLE_FREL, 45, 1, 1, 1, 2);
  SetR(TABLE_FREL, 21, 1, 1, 1, 100.0);
  SetR(TABLE_FREL, 38, 1, 1, 1, -7.0);
  precheck::SetElementModelParameters(run.state, TABLE_FREL, 1, 1, 1, families, work);
  EXPECT_EQ(R(TABLE_FREL, 38, 1), -7.0);
  EXPECT_EQ(Report().size(), 1u);
}

TEST_F(Elements, EquivalentValuesThatAreNotFiniteAreReported) {
  Model(kSmallModel);
  // A negative gap and no amplitude: K = F / 0.
  SetS(TABLE_SWAY, 21, 1, 1, 1, 98);
  SetR(TABLE_SWAY, 18, 1, 1, 1, -1.0);
  SetR(TABLE_SWAY, 21, 1, 1, 1, 100.0);
  SetR(TABLE_SWAY, 37, 1, 1, 1, -7.0);
  SetR(TABLE_SWAY, 38, 1, 1, 1, -7.0);
  precheck::SetElementModelParameters(run.state, TABLE_SWAY, 1, 1, 1, families, work);
  EXPECT_EQ(R(TABLE_SWAY, 37, 1), -7.0);
  EXPECT_EQ(R(TABLE_SWAY, 38, 1), -7.0);
  // A catalogue code whose element names no entry.
  SetS(TABLE_SWAY, 21, 1, 1, 1, 110);
  SetR(TABLE_SWAY, 36, 1, 1, 1, 1.0);
  precheck::SetElementModelParameters(run.state, TABLE_SWAY, 1, 1, 1, families, work);
  EXPECT_EQ(R(TABLE_SWAY, 38, 1), -7.0);
  const std::vector<std::string> lines = Report();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Value not finite (kind 10, item 1-1-1, field 38)");
  EXPECT_EQ(lines[1], "Catalogue entry not usable (kind 10, item 1-1-1, field 23)");
}

TEST_F(Elements, DeviceElementsGetNoEquivalentValues) {
  std::vector<std::string> lines = kSmallModel;
  lines.insert(lines.end(), {"*Rest", "2"});
  Model(lines);
  // Definition 1: spring-set device 1020 with one component spring and one parameter group;
  // definition 2 the same with six component springs.
  for (int d = 1; d <= 2; ++d) {
    SetS(TABLE_REST, 1, d, 1, 1, 1020);
    SetS(TABLE_REST, 2, d, 1, 1, d == 1 ? 1 : 6);
    SetS(TABLE_REST, 3, d, 1, 1, 1);
    SetR(TABLE_REST, 1, d, 1, 1, 10.0);
  }
  SetS(TABLE_SWAY, 1, 1, 1, 1, 1);
  SetR(TABLE_SWAY, 36, 1, 1, 1, 0.5);
  SetR(TABLE_SWAY, 37, 1, 1, 1, -7.0);
  SetR(TABLE_SWAY, 38, 1, 1, 1, -7.0);
  SetS(TABLE_MUSS, 1, 1, 1, 1, 1);
  SetR(TABLE_MUSS, 77, 1, 1, 1, 5.0);
  SetR(TABLE_MUSS, 38, 1, 1, 1, -7.0);
  SetS(TABLE_FREL, 1, 1, 1, 1, 2);
  SetR(TABLE_FREL, 1, 1, 1, 1, 100.0);
  SetR(TABLE_FREL, 4, 1, 1, 1, 1.0);
  Prepare();
  EXPECT_EQ(S(TABLE_SWAY, DEVICE_ELEMENT_FLAG_FIELD, 1), 1);
  EXPECT_EQ(R(TABLE_SWAY, 37, 1), -7.0);
  EXPECT_EQ(R(TABLE_SWAY, 38, 1), -7.0);
  // The shear springs of a multi-shear-spring element step no spring-set device: the element is
  // refused, its springs get nothing.
  EXPECT_EQ(S(TABLE_MUSS, DEVICE_ELEMENT_FLAG_FIELD, 1), 0);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(S(TABLE_MUSS_SPRING, 21, 1, j), 0);
  // The frame element's device has too many component springs: reported, nothing further.
  EXPECT_EQ(R(TABLE_FREL, 21, 1, 1, 1), 0.0);
  const std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0], "restoring-force code without a device model (kind 4, item 1-1-1, definition 1, code 1020)");
  EXPECT_EQ(report[1], "Too many component springs (kind 14, item 1-1-1, field 22)");
}

TEST_F(Elements, HistoryDeviceNumbers) {
  Model({"*Disp", "1,1,0,1,1,0", "*Flor", "2", "*FlorElem", "2", "*Sway", "2,1", "*Fram", "0,1", "*FramMaEl",
         "2,1,1,2,2", "*FlorTors", "1,1,1"});
  // X sway springs 1 and 2 and the Y frame's element 2 carry history devices; the Y sway spring
  // has the code but no definition, the torsion spring a kind that is never numbered.
  // clang-format off
  const struct {
    int kind, item, sub1, sub2;
    int16_t number, code;
    int16_t expected;
  } elements[] = {
      {TABLE_SWAY, 1, 1, 1, 1, 3011, 1}, {TABLE_SWAY, 1, 2, 1, 4, 3011, 2}, {TABLE_SWAY, 2, 1, 1, 0, 3013, 0},
      {TABLE_FREL, 2, 1, 1, 2, 3012, 0}, {TABLE_FREL, 2, 1, 2, 2, 3013, 3}, {TABLE_FLTO, 1, 1, 1, 1, 3011, 0},
  };
  // clang-format on
  for (const auto& e : elements) {
    SetS(e.kind, 1, e.item, e.sub1, e.sub2, e.number);
    SetS(e.kind, 21, e.item, e.sub1, e.sub2, e.code);
  }
  precheck::NumberHistoryDevices(run.state);
  for (const auto& e : elements) EXPECT_EQ(S(e.kind, 36, e.item, e.sub1, e.sub2), e.expected) << e.kind;
  EXPECT_EQ(S(TABLE_BUILDING, 76, 1), 3);
}

TEST_F(Elements, KindsWithoutElementsAreSkipped) {
  // No sway, rocking or frame elements: their direction ranges are empty (2 to 1).
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1"});
  ASSERT_EQ(c.dofs.swayFirst, 2);
  ASSERT_EQ(c.dofs.swayLast, 1);
  SetS(TABLE_BUILDING, 76, 1, 1, 1, 9);
  Prepare();
  precheck::NumberHistoryDevices(run.state);
  EXPECT_EQ(S(TABLE_BUILDING, 76, 1), 0);
  EXPECT_EQ(Report().size(), 1u);
}

TEST_F(Elements, SpringSetDeviceSharesByCodeRange) {
  // Four springs from theta_0 = 0: angles 0, pi/4, pi/2, 3 pi/4, S1 = 2, S2 = 1 + sqrt 2, so the
  // four rules give four different shares of one element value.
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "1", "*MuSSShSp", "1,1,4"});
  const double S1 = 2.0, S2 = 1.0 + std::sqrt(2.0);
  enum Rule {
    KEEP,
    COPY,
    STIFF,
    FORCE,
    DISP
  };
  auto share = [&](Rule r, double x) {
    switch (r) {
      case COPY: return x;
      case STIFF: return x / S1;
      case FORCE: return x / S2;
      case DISP: return x * S1 / S2;
      default: return -1.0;  // the spring's own value, untouched
    }
  };
  struct Case {
    int16_t code, springs, groups;
    std::vector<std::pair<int, Rule>> rules;  // every other field of 41 to 60 is kept
    bool tail;                                // integers 6, 29, 30 copied (the 1000s)
  };
  const Case cases[] = {
      // 1000s: one component set whatever the spring count; then g pairs of displacement and
      // stiffness from field 43; 58 force and 59 displacement.
      {1005, 3, 2, {{41, STIFF}, {42, STIFF}, {43, DISP}, {44, STIFF}, {45, DISP}, {46, STIFF}, {58, FORCE}, {59, DISP}}, true},
      {1105, 1, 1, {{41, STIFF}, {42, STIFF}, {43, DISP}, {44, STIFF}, {58, FORCE}, {59, DISP}}, true},
      // 2000s: one stiffness pair per component spring, no groups, no 58 and 59.
      {2005, 3, 2, {{41, STIFF}, {42, STIFF}, {43, STIFF}, {44, STIFF}, {45, STIFF}, {46, STIFF}}, false},
      // 1020s: groups of three from field 42: displacement, stiffness, copy.
      {1025, 1, 2, {{41, STIFF}, {42, DISP}, {43, STIFF}, {44, COPY}, {45, DISP}, {46, STIFF}, {47, COPY}, {58, FORCE}, {59, DISP}}, true},
      {1125, 1, 1, {{41, STIFF}, {42, DISP}, {43, STIFF}, {44, COPY}, {58, FORCE}, {59, DISP}}, true},
      // Other spring-set codes spread no parameters.
      {1035, 1, 1, {{58, FORCE}, {59, DISP}}, true},
      {2015, 2, 1, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    for (int f = 41; f <= 60; ++f) SetR(TABLE_MUSS, f, 1, 1, 1, f);
    SetR(TABLE_MUSS, 21, 1, 1, 1, 100.0);
    SetS(TABLE_MUSS, 21, 1, 1, 1, k.code);
    SetS(TABLE_MUSS, 22, 1, 1, 1, k.springs);
    SetS(TABLE_MUSS, 23, 1, 1, 1, k.groups);
    SetS(TABLE_MUSS, 26, 1, 1, 1, 0);
    for (int f : {6, 29, 30}) SetS(TABLE_MUSS, f, 1, 1, 1, static_cast<int16_t>(f + 100));
    for (int j = 1; j <= 4; ++j) {
      for (int f = 11; f <= 61; ++f) SetR(TABLE_MUSS_SPRING, f, 1, j, 0, -1.0);
      for (int f : {6, 29, 30}) SetS(TABLE_MUSS_SPRING, f, 1, j, 0, -1);
    }
    precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, k.code, 1, work);
    for (int j = 1; j <= 4; ++j) {
      for (int f = 41; f <= 60; ++f) {
        Rule r = KEEP;
        for (const auto& [field, rule] : k.rules)
          if (field == f) r = rule;
        EXPECT_NEAR(R(TABLE_MUSS_SPRING, f, 1, j), share(r, f), 1e-12) << "spring " << j << " field " << f;
      }
      // No skeleton attached: K1 and the skeleton stay the spring's own.
      EXPECT_EQ(R(TABLE_MUSS_SPRING, 21, 1, j), -1.0);
      EXPECT_EQ(R(TABLE_MUSS_SPRING, 26, 1, j), -1.0);
      EXPECT_NEAR(R(TABLE_MUSS_SPRING, 61, 1, j), (j - 1) * precheck::kPi / 4, 1e-15);
      EXPECT_EQ(S(TABLE_MUSS_SPRING, 21, 1, j), k.code);
      EXPECT_EQ(S(TABLE_MUSS_SPRING, 22, 1, j), k.springs);
      EXPECT_EQ(S(TABLE_MUSS_SPRING, 23, 1, j), k.groups);
      for (int f : {6, 29, 30}) EXPECT_EQ(S(TABLE_MUSS_SPRING, f, 1, j), k.tail ? f + 100 : -1) << f;
    }
  }
  EXPECT_EQ(Report().size(), 1u);
}

TEST_F(Elements, SpringSetDeviceWithAttachedSkeleton) {
  // Integer 26 = 1 attaches the element's skeleton: K1 shared as a stiffness, the break forces
  // as forces, each spring's skeleton completed from its own shares and the element's ratios.
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "1", "*MuSSShSp", "1,1,4"});
  const double S1 = 2.0, S2 = 1.0 + std::sqrt(2.0);
  struct Case {
    int16_t type;
    double K1, F1, F2, K2, K3, D1, D2;  // expected spring values; -1 where untouched
  };
  const double k1 = 100.0 / S1, f1 = 10.0 / S2, f2 = 20.0 / S2;
  const Case cases[] = {
      {2, k1, f1, f2, 0.5 * k1, 0.1 * k1, f1 / k1, (f2 - f1) / (0.5 * k1) + f1 / k1},
      {1, k1, f1, -1.0, 0.5 * k1, 0.0, f1 / k1, 0.0},
      {0, k1, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    SetS(TABLE_MUSS, 21, 1, 1, 1, 1005);
    SetS(TABLE_MUSS, 22, 1, 1, 1, 1);
    SetS(TABLE_MUSS, 23, 1, 1, 1, 1);
    SetS(TABLE_MUSS, 26, 1, 1, 1, 1);
    SetS(TABLE_MUSS, 1, 1, 1, 1, 7);
    SetS(TABLE_MUSS, 2, 1, 1, 1, 3);
    SetS(TABLE_MUSS, 3, 1, 1, 1, k.type);
    SetR(TABLE_MUSS, 21, 1, 1, 1, 100.0);
    SetR(TABLE_MUSS, 26, 1, 1, 1, 10.0);
    SetR(TABLE_MUSS, 27, 1, 1, 1, 20.0);
    SetR(TABLE_MUSS, 16, 1, 1, 1, 0.5);
    SetR(TABLE_MUSS, 17, 1, 1, 1, 0.1);
    SetR(TABLE_MUSS, 18, 1, 1, 1, 0.3);
    for (int j = 1; j <= 4; ++j) {
      for (int f = 11; f <= 29; ++f) SetR(TABLE_MUSS_SPRING, f, 1, j, 0, -1.0);
      for (int f = 1; f <= 3; ++f) SetS(TABLE_MUSS_SPRING, f, 1, j, 0, -1);
    }
    precheck::SetSpringModelParameters(run.state, TABLE_MUSS, 1, 1005, 1, work);
    const bool skeleton = k.type != 0;
    for (int j = 1; j <= 4; ++j) {
      SCOPED_TRACE(j);
      EXPECT_NEAR(R(TABLE_MUSS_SPRING, 21, 1, j), k.K1, 1e-12);
      EXPECT_NEAR(R(TABLE_MUSS_SPRING, 26, 1, j), k.F1, 1e-12);
      EXPECT_NEAR(R(TABLE_MUSS_SPRING, 27, 1, j), k.F2, 1e-12);
      EXPECT_NEAR(R(TABLE_MUSS_SPRING, 22, 1, j), k.K2, 1e-12);
      EXPECT_NEAR(R(TABLE_MUSS_SPRING, 23, 1, j), k.K3, 1e-12);
      EXPECT_NEAR(R(TABLE_MUSS_SPRING, 11, 1, j), k.D1, 1e-12);
      EXPECT_NEAR(R(TABLE_MUSS_SPRING, 12, 1, j), k.D2, 1e-12);
      EXPECT_EQ(R(TABLE_MUSS_SPRING, 16, 1, j), skeleton ? 0.5 : -1.0);
      EXPECT_EQ(R(TABLE_MUSS_SPRING, 17, 1, j), skeleton ? 0.1 : -1.0);
      // The gap goes over unshared.
      EXPECT_EQ(R(TABLE_MUSS_SPRING, 18, 1, j), skeleton ? 0.3 : -1.0);
      EXPECT_EQ(S(TABLE_MUSS_SPRING, 1, 1, j), skeleton ? 7 : -1);
      EXPECT_EQ(S(TABLE_MUSS_SPRING, 3, 1, j), skeleton ? k.type : -1);
    }
  }
  EXPECT_EQ(Report().size(), 1u);
}

TEST_F(Elements, MultiShearHyperbolicAndModel95Springs) {
  // Two springs at 0 and pi/2: spring 1 takes ux, spring 2 takes uy. The first parameter of
  // codes 20, 30 and 95 is the spring's field 21, the others its record reals from 42.
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "1", "*MuSSShSp", "1,1,2"});
  auto hyperbolic = [](double x) { return x / (1.0 / 100.0 + std::fabs(x) / 50.0); };
  // Code 95 with E = 0: r = -C / (D - A) = 10 / 10 = 1; N = 1: F = 10 x + 90 x / (1 + |x|).
  auto model95 = [](double x) { return 10.0 * x + 90.0 * x / (1.0 + std::fabs(x)); };
  struct Case {
    int16_t code;
    double ux, uy, F1, K1, F2, K2;
  };
  const Case cases[] = {
      {20, 1.0, -0.5, hyperbolic(1.0), hyperbolic(1.0), hyperbolic(-0.5), hyperbolic(-0.5) / -0.5},
      {30, 0.0, 2.0, 0.0, 100.0, hyperbolic(2.0), hyperbolic(2.0) / 2.0},
      {95, 1.0, -3.0, model95(1.0), model95(1.0), model95(-3.0), model95(-3.0) / -3.0},
      {95, 0.0, 0.0, 0.0, 100.0, 0.0, 100.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    for (int j = 1; j <= 2; ++j) {
      SetS(TABLE_MUSS_SPRING, 3, 1, j, 0, 0);
      SetR(TABLE_MUSS_SPRING, 21, 1, j, 0, 100.0);
      SetR(TABLE_MUSS_SPRING, 41, 1, j, 0, -1.0);  // not the first parameter of a spring
      SetR(TABLE_MUSS_SPRING, 42, 1, j, 0, k.code == 95 ? 0.1 : 50.0);
      SetR(TABLE_MUSS_SPRING, 43, 1, j, 0, -10.0);
      SetR(TABLE_MUSS_SPRING, 44, 1, j, 0, 110.0);
      SetR(TABLE_MUSS_SPRING, 45, 1, j, 0, 0.0);
      SetR(TABLE_MUSS_SPRING, 46, 1, j, 0, 1.0);
    }
    SetS(TABLE_MUSS, 21, 1, 1, 1, k.code);
    SetR(TABLE_MUSS, 71, 1, 1, 1, k.ux);
    SetR(TABLE_MUSS, 72, 1, 1, 1, k.uy);
    precheck::SetElementModelParameters(run.state, TABLE_MUSS, 1, 1, 1, families, work);
    EXPECT_NEAR(R(TABLE_MUSS_SPRING, 36, 1, 1), k.ux, 1e-15);
    EXPECT_NEAR(R(TABLE_MUSS_SPRING, 36, 1, 2), k.uy, 1e-15);
    EXPECT_NEAR(R(TABLE_MUSS_SPRING, 37, 1, 1), k.F1, 1e-9);
    EXPECT_NEAR(R(TABLE_MUSS_SPRING, 38, 1, 1), k.K1, 1e-9);
    EXPECT_NEAR(R(TABLE_MUSS_SPRING, 37, 1, 2), k.F2, 1e-9);
    EXPECT_NEAR(R(TABLE_MUSS_SPRING, 38, 1, 2), k.K2, 1e-9);
    EXPECT_NEAR(R(TABLE_MUSS, 73, 1), k.F1, 1e-9);
    EXPECT_NEAR(R(TABLE_MUSS, 74, 1), k.F2, 1e-9);
    EXPECT_NEAR(R(TABLE_MUSS, 75, 1), k.K1, 1e-9);
    EXPECT_NEAR(R(TABLE_MUSS, 76, 1), k.K2, 1e-9);
  }
  EXPECT_EQ(Report().size(), 1u);
}

TEST_F(Elements, MultiShearDeviceCodesKeepTheirValuesAndInitialForcesReachTheSprings) {
  // Three springs at 0, pi/3 and 2 pi/3.
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "1", "*MuSSShSp", "1,1,3"});
  SetR(TABLE_MUSS, 71, 1, 1, 1, 0.5);
  for (int f = 73; f <= 76; ++f) SetR(TABLE_MUSS, f, 1, 1, 1, -f);
  for (int j = 1; j <= 3; ++j) {
    SetR(TABLE_MUSS_SPRING, 21, 1, j, 0, 100.0);
    SetR(TABLE_MUSS_SPRING, 37, 1, j, 0, -7.0);
  }
  // Codes 91 and 92 have no law over shear springs: element and springs keep their values.
  for (int16_t code : {91, 92}) {
    SetS(TABLE_MUSS, 21, 1, 1, 1, code);
    precheck::SetElementModelParameters(run.state, TABLE_MUSS, 1, 1, 1, families, work);
    for (int f = 73; f <= 76; ++f) EXPECT_EQ(R(TABLE_MUSS, f, 1), -f) << code;
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(R(TABLE_MUSS_SPRING, 37, 1, j), -7.0) << code;
  }
  // The initial force (10, 20) shared along each spring: (10 cos + 20 sin) / 1.5, the sum of the
  // squared cosines (and sines) of three axes; the shares sum back to (10, 20).
  SetR(TABLE_MUSS, 77, 1, 1, 1, 10.0);
  SetR(TABLE_MUSS, 78, 1, 1, 1, 20.0);
  precheck::FinishElementModel(run.state, TABLE_MUSS, 1, work);
  const double r3 = std::sqrt(3.0);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 40, 1, 1), 10.0 / 1.5, 1e-12);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 40, 1, 2), (5.0 + 10.0 * r3) / 1.5, 1e-12);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 40, 1, 3), (-5.0 + 10.0 * r3) / 1.5, 1e-12);
  double back[2] = {0.0, 0.0};
  for (int j = 1; j <= 3; ++j) {
    const double th = (j - 1) * M_PI / 3.0, f = R(TABLE_MUSS_SPRING, 40, 1, j);
    back[0] += f * std::cos(th), back[1] += f * std::sin(th);
  }
  EXPECT_NEAR(back[0], 10.0, 1e-12);
  EXPECT_NEAR(back[1], 20.0, 1e-12);
  // An element with more springs than the work arrays hold is named and left as it is.
  run.state.counts.MssSpringCounts(1) = 40;
  SetS(TABLE_MUSS, 21, 1, 1, 1, 0);
  precheck::SetElementModelParameters(run.state, TABLE_MUSS, 1, 1, 1, families, work);
  precheck::FinishElementModel(run.state, TABLE_MUSS, 1, work);
  EXPECT_EQ(R(TABLE_MUSS, 75, 1), -75.0);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 40, 1, 1), 10.0 / 1.5, 1e-12);
  const std::vector<std::string> lines = Report();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Too many shear springs (kind 4, item 1-1-1, field 0)");
  EXPECT_EQ(lines[1], lines[0]);
  // No springs at all: nothing to sum, the element's sums are 0.
  run.state.counts.MssSpringCounts(1) = 0;
  precheck::SetElementModelParameters(run.state, TABLE_MUSS, 1, 1, 1, families, work);
  for (int f = 73; f <= 76; ++f) EXPECT_EQ(R(TABLE_MUSS, f, 1), 0.0) << f;
}

TEST_F(Elements, MultiShearSpringWithoutAFiniteValueIsReported) {
  // Code 98 with a gap of -0.1 on springs at 0 and pi/2. Spring 1 sits at x = 0, past its gap:
  // F = 100 x 0.1 = 10 over x = 0 has no stiffness; it is named and keeps its values. Spring 2 at
  // x = 0.5: F = 100 x 0.6 = 60, K = 120.
  Model({"*Disp", "1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "1", "*MuSSShSp", "1,1,2"});
  SetS(TABLE_MUSS, 21, 1, 1, 1, 98);
  SetR(TABLE_MUSS, 71, 1, 1, 1, 0.0);
  SetR(TABLE_MUSS, 72, 1, 1, 1, 0.5);
  for (int j = 1; j <= 2; ++j) {
    SetS(TABLE_MUSS_SPRING, 3, 1, j, 0, 0);
    SetR(TABLE_MUSS_SPRING, 18, 1, j, 0, -0.1);
    SetR(TABLE_MUSS_SPRING, 21, 1, j, 0, 100.0);
    SetR(TABLE_MUSS_SPRING, 37, 1, j, 0, -7.0);
    SetR(TABLE_MUSS_SPRING, 38, 1, j, 0, -7.0);
  }
  precheck::SetElementModelParameters(run.state, TABLE_MUSS, 1, 1, 1, families, work);
  EXPECT_EQ(R(TABLE_MUSS_SPRING, 37, 1, 1), -7.0);
  EXPECT_EQ(R(TABLE_MUSS_SPRING, 38, 1, 1), -7.0);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 37, 1, 2), 60.0, 1e-9);
  EXPECT_NEAR(R(TABLE_MUSS_SPRING, 38, 1, 2), 120.0, 1e-9);
  EXPECT_EQ(run.state.report.errorCount, 1);
  const std::vector<std::string> lines = Report();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Value not finite (kind 6, item 1-1-", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("field 38)"), std::string::npos) << lines[0];
}

}  // namespace
