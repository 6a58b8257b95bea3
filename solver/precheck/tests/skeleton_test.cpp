#include "precheck/skeleton.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace precheck;

TEST(Geometry, DirectionAngleFromCodeOrDifference) {
  const struct {
    double a, b;
    int16_t code, codeAfter;
    double angle;
  } cases[] = {
      {2.0, 5.0, 0, 2, kHalfPi},
      {5.0, 2.0, 0, 4, kThreeHalfPi},
      {1.0, 1.0, 0, 1, 0.0},
      {2.0, 5.0, 3, 3, kPi},  // a given code decides whatever the difference
      {2.0, 5.0, 7, 2, kHalfPi},
      {5.0, 2.0, -1, 4, kThreeHalfPi},
  };
  for (const auto& c : cases) {
    int16_t code = c.code;
    double difference = 0.0, angle = -1.0;
    GetDirectionAngle(c.a, c.b, code, difference, angle);
    EXPECT_EQ(difference, c.b - c.a);
    EXPECT_EQ(code, c.codeAfter) << c.a << " " << c.b << " " << c.code;
    EXPECT_EQ(angle, c.angle);
  }
}

TEST(Geometry, RotateTurnsDegreesIntoRadians) {
  double angle = 90.0, u = 0.0, v = 0.0;
  RotateByAngle(0, 1.0, 0.0, angle, u, v);
  EXPECT_EQ(angle, kHalfPi);
  EXPECT_NEAR(u, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(v, -1.0);
  // Radians stay as they are.
  angle = kPi;
  RotateByAngle(1, 2.0, 3.0, angle, u, v);
  EXPECT_EQ(angle, kPi);
  EXPECT_DOUBLE_EQ(u, -2.0);
  EXPECT_DOUBLE_EQ(v, -3.0);
}

TEST(Geometry, PointLineOffset) {
  const struct {
    int16_t mode;
    double px, py, x1, y1, x2, y2, angle, offset;
  } cases[] = {
      {1, 0, 1, 0, 0, 2, 0, 0.0, -1.0},
      {1, 0, -1, 0, 0, 2, 0, 0.0, 1.0},
      {1, 0, 0, 0, 0, 1, 1, kPi / 4, 0.0},
      {1, 1, 0, 0, 0, 1, 1, kPi / 4, std::sqrt(0.5)},  // below the rising line
      {2, 1, 5, 3, 0, 3, 9, 0.0, 2.0},                 // left of a line along Y
      {2, 4, 5, 3, 0, 3, 9, 0.0, -1.0},
      {2, 0, 0, 0, 0, 1, 1, -kPi / 4, 0.0},
      {1, 5, 5, 3, 0, 3, 9, 0.0, 0.0},  // along the other axis: no foot, zeros
      // A line's angle whichever of its points comes first: y = x / 2 given from its far end
      // rises as from its near end (atan 0.5), and so does x = y / 2 in Y.
      {1, 0, 1, 0, 0, 2, 1, std::atan(0.5), -2.0 / std::sqrt(5.0)},
      {1, 0, 1, 2, 1, 0, 0, std::atan(0.5), -2.0 / std::sqrt(5.0)},
      {1, 0, 1, 2, -1, -2, 1, -std::atan(0.5), -2.0 / std::sqrt(5.0)},
      {2, 1, 0, 0, 0, 1, 2, -std::atan(0.5), -2.0 / std::sqrt(5.0)},
      {2, 1, 0, 1, 2, 0, 0, -std::atan(0.5), -2.0 / std::sqrt(5.0)},
  };
  for (const auto& c : cases) {
    double angle = -9.0, offset = -9.0;
    GetPointLineOffset(c.mode, c.px, c.py, c.x1, c.y1, c.x2, c.y2, angle, offset);
    EXPECT_NEAR(angle, c.angle, 1e-12) << c.mode << " (" << c.px << "," << c.py << ")";
    EXPECT_NEAR(offset, c.offset, 1e-12) << c.mode << " (" << c.px << "," << c.py << ")";
  }
  double angle = -9.0, offset = -9.0;
  GetPointLineOffset(3, 0, 0, 0, 0, 1, 1, angle, offset);
  EXPECT_EQ(angle, -9.0);
  EXPECT_EQ(offset, -9.0);
}

TEST(Skeleton, CompletedFromTheInputMode) {
  double K1 = 100, K2 = 0, K3 = 0, F1 = 50, F2 = 80, a2 = 0.5, a3 = 0.1, D1 = 0, D2 = 0;
  SkeletonFromInputMode(0, 2, K1, K2, K3, F1, F2, a2, a3, D1, D2);
  EXPECT_DOUBLE_EQ(K2, 50);
  EXPECT_DOUBLE_EQ(K3, 10);
  EXPECT_DOUBLE_EQ(D1, 0.5);
  EXPECT_DOUBLE_EQ(D2, 1.1);

  K1 = 100, K2 = 20, K3 = 0, F1 = 0, F2 = 0, a2 = 0, a3 = 0, D1 = 0.4, D2 = 0;
  SkeletonFromInputMode(3, 1, K1, K2, K3, F1, F2, a2, a3, D1, D2);
  EXPECT_DOUBLE_EQ(F1, 40);
  EXPECT_DOUBLE_EQ(a2, 0.2);
  EXPECT_EQ(K3, 0.0);  // bilinear: the third branch is left alone
  EXPECT_EQ(F2, 0.0);

  // Mode 2 (displacements and ratios) and a type that is not completed at all.
  K1 = 100, K2 = 0, K3 = 0, F1 = 0, F2 = 0, a2 = 0.5, a3 = 0.1, D1 = 1, D2 = 3;
  SkeletonFromInputMode(2, 2, K1, K2, K3, F1, F2, a2, a3, D1, D2);
  EXPECT_DOUBLE_EQ(F1, 100);
  EXPECT_DOUBLE_EQ(F2, 200);
  K2 = 0;
  SkeletonFromInputMode(0, 3, K1, K2, K3, F1, F2, a2, a3, D1, D2);
  EXPECT_EQ(K2, 0.0);

  double k1 = 0, k2 = 0, k3 = 0;
  K1 = 100, K2 = 0, K3 = 0, F1 = 100, F2 = 160, a2 = 0.5, a3 = 0.1, D1 = 0, D2 = 0;
  FrESSkeletonFromInputMode(0, 2, 2.0, 4.0, K1, K2, K3, F1, F2, a2, a3, D1, D2, k1, k2, k3);
  EXPECT_DOUBLE_EQ(k1, 200);
  EXPECT_DOUBLE_EQ(D1, 0.5);  // F1 / (c K1)
  EXPECT_DOUBLE_EQ(k2, 100);
  EXPECT_DOUBLE_EQ(D2, 0.5 + 60.0 / 100.0);
  EXPECT_DOUBLE_EQ(k3, 20);
  k2 = -1;
  FrESSkeletonFromInputMode(0, 0, 2.0, 4.0, K1, K2, K3, F1, F2, a2, a3, D1, D2, k1, k2, k3);
  EXPECT_EQ(k2, -1);  // linear: only k1
}

TEST(Skeleton, Evaluation) {
  double F = 0, Ks = 0;
  EvaluateSkeleton(2, 1, 2, 100, 150, 100, 50, 10, -3, F, Ks);
  EXPECT_DOUBLE_EQ(F, -160);
  EXPECT_DOUBLE_EQ(Ks, 160.0 / 3.0);
  EvaluateSkeleton(2, 1, 2, 100, 150, 100, 50, 10, 1.5, F, Ks);
  EXPECT_DOUBLE_EQ(F, 125);
  EvaluateSkeleton(1, 1, 2, 100, 150, 100, 50, 10, 0.5, F, Ks);
  EXPECT_DOUBLE_EQ(F, 50);
  EXPECT_DOUBLE_EQ(Ks, 100);
  EvaluateSkeleton(1, 1, 2, 100, 150, 100, 50, 10, 0.0, F, Ks);
  EXPECT_EQ(F, 0.0);
  EXPECT_EQ(Ks, 100);

  // The shear-spring model: K1 to K3 are shear areas, the spring's stiffnesses c = 2 times them.
  double Ka = 0, Kb = 0;
  EvaluateFrESSkeleton(1, 1, 2, 100, 150, 2.0, 4.0, 100, 50, 10, 0.5, F, Ka, Kb);
  EXPECT_DOUBLE_EQ(F, 100);
  EXPECT_DOUBLE_EQ(Ka, 200);
  EXPECT_DOUBLE_EQ(Kb, 100);
  EvaluateFrESSkeleton(1, 1, 2, 100, 150, 2.0, 4.0, 100, 50, 10, -3, F, Ka, Kb);
  EXPECT_DOUBLE_EQ(F, -300);  // (3 - 1) x 2 x 50 + 100
  EXPECT_DOUBLE_EQ(Ka, 100);
  EXPECT_DOUBLE_EQ(Kb, 50);
  // Half the areas of the skeleton above land on its forces on every branch.
  for (double x : {0.5, 1.5, -3.0}) {
    SCOPED_TRACE(x);
    double Fs = 0, Ks = 0;
    EvaluateSkeleton(2, 1, 2, 100, 150, 100, 50, 10, x, Fs, Ks);
    EvaluateFrESSkeleton(2, 1, 2, 100, 150, 2.0, 4.0, 50, 25, 5, x, F, Ka, Kb);
    EXPECT_DOUBLE_EQ(F, Fs);
    EXPECT_DOUBLE_EQ(Ka, Ks);
    EXPECT_DOUBLE_EQ(Kb, Ks / 2);
  }

  EvaluateSkeletonWithFloor(1, 1, 0, 0, 100, 0, 0, 30, 100, -20, 0, 0, 10, F, Ks);
  EXPECT_DOUBLE_EQ(F, 30);
  EXPECT_DOUBLE_EQ(Ks, 3);
  // The floor holds on the last branch only: a falling middle branch of a type 2 goes below it.
  EvaluateSkeletonWithFloor(2, 1, 5, 0, 100, 0, 0, 90, 100, -20, 5, 0, -3, F, Ks);
  EXPECT_DOUBLE_EQ(F, -60);
  EvaluateSkeletonWithFloor(3, 1, 2, 3, 100, 150, 160, 0, 100, 50, 10, 5, 5, F, Ks);
  EXPECT_DOUBLE_EQ(F, 170);
  EXPECT_DOUBLE_EQ(Ks, 34);
}

}  // namespace
