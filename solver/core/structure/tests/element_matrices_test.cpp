/*
 * Checks the element matrices, their scatter into frame matrices, the projection factors and the
 * freedom mappings against hand-derived entries. Matrices are stored by columns, and raw indices
 * such as K[4] mean row 1, column 2 of a 4x4 block. Several tests fill the output with a marker
 * value or reuse a filled array, so that entries a function fails to write, or should have left
 * alone, become visible.
 */
#include "structure/ElementMatrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double At(const std::vector<double>& A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }

TEST(ElementMatrices, SignMatricesByDirectionCode) {
  struct Case {
    int code;
    double s;
  };
  // Codes 1 and 2 flip the sign, 3 and 4 keep it, and codes outside 1..4 must give a zero matrix
  // rather than an identity.
  const Case cases[] = {{1, -1}, {2, -1}, {3, 1}, {4, 1}, {0, 0}, {5, 0}, {-1, 0}};
  for (const Case& c : cases) {
    double S2[4], S4[16];
    core::BuildSignMatrix2(c.code, S2);
    core::BuildSignMatrix4(c.code, S4);
    EXPECT_EQ(S2[0], c.s) << c.code;
    EXPECT_EQ(S2[3], c.s) << c.code;
    EXPECT_EQ(S2[1], 0.0);
    EXPECT_EQ(S4[0], c.s) << c.code;
    // Only the translations at positions 1 and 3 take the sign; the rotations at 2 and 4 stay at 1
    // for a valid code.
    EXPECT_EQ(S4[5], c.s == 0 ? 0.0 : 1.0) << c.code;
    EXPECT_EQ(S4[10], c.s) << c.code;
    EXPECT_EQ(S4[15], c.s == 0 ? 0.0 : 1.0) << c.code;
  }
}

TEST(ElementMatrices, BeamStiffnessWithAndWithoutShearDeformation) {
  const double L = 3.0, E = 2.0e4, I = 0.01, G = 8.0e3, As = 0.05;
  // Shear flexibility relative to bending: 1200 / 3600 = 1/3 here, so d below is 5/3 and K[0] is
  // 2400 / 45 = 53.3.
  const double phi = 6.0 * E * I / (L * L * G * As);
  double K[16];
  core::BuildBeamStiffness(0, L, E, I, G, As, 1.0, K);
  const double d = 1.0 + 2.0 * phi;
  EXPECT_NEAR(K[0], 12 * E * I / (L * L * L * d), 1e-9);
  EXPECT_NEAR(K[4], 6 * E * I / (L * L * d), 1e-9);           // (1,2)
  EXPECT_NEAR(K[5], 2 * E * I * (2 + phi) / (L * d), 1e-9);   // (2,2)
  EXPECT_NEAR(K[13], 2 * E * I * (1 - phi) / (L * d), 1e-9);  // (2,4)
  EXPECT_NEAR(K[9], -6 * E * I / (L * L * d), 1e-9);          // (2,3)
  EXPECT_NEAR(K[8], -12 * E * I / (L * L * L * d), 1e-9);     // (1,3)
  // Every row of a free beam sums to zero in the translations: rigid-body motion costs nothing.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(K[i] + K[8 + i], 0.0, 1e-9);
  // Mode 1: the classical matrix, whatever G and the shear area hold.
  double B[16];
  // Zero G and shear area would make phi a division by zero, so this also shows that mode 1 does
  // not use them.
  core::BuildBeamStiffness(1, L, E, I, 0.0, 0.0, 1.0, B);
  EXPECT_NEAR(B[0], 12 * E * I / (L * L * L), 1e-9);
  EXPECT_NEAR(B[5], 4 * E * I / L, 1e-9);
  EXPECT_NEAR(B[13], 2 * E * I / L, 1e-9);
  // The factor scales every entry.
  double F[16];
  core::BuildBeamStiffness(0, L, E, I, G, As, 0.25, F);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(F[i], 0.25 * K[i], 1e-9);
}

TEST(ElementMatrices, BeamWithoutShearStiffnessTakesTheShearFlexibleLimitAndZeroLengthGivesNothing) {
  const double L = 2.0, E = 1.0e4, I = 0.02;
  double K[16], near[16];
  core::BuildBeamStiffness(0, L, E, I, 1.0, 0.0, 1.0, K);
  // A tiny shear area makes phi about 3e14, which approaches the limit numerically and serves as
  // the reference for the exact zero above.
  core::BuildBeamStiffness(0, L, E, I, 1.0, 1e-12, 1.0, near);
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(std::isfinite(K[i]));
    EXPECT_NEAR(K[i], near[i], 1e-6) << i;
  }
  // As phi grows, 2EI(2 + phi) / (L(1 + 2 phi)) tends to EI / L, here 100: bending stiffness
  // remains while the translational terms vanish.
  EXPECT_NEAR(K[5], E * I / L, 1e-9);
  // K still holds the previous result, so the zeros show that a zero length clears the output
  // instead of returning early with old values.
  core::BuildBeamStiffness(0, 0.0, E, I, 1.0, 1.0, 1.0, K);
  for (double v : K) EXPECT_EQ(v, 0.0);
}

TEST(ElementMatrices, ScatterLeavesOutTheGround) {
  const int m = 3, ld = 4;
  double K2[4];
  core::BuildSpringMatrix(5.0, K2);
  std::vector<double> F(ld * ld, 0.0);
  // Level 0 is the ground and has no row. This spring therefore adds just 5 at (1,1), and the next
  // one brings that entry to 10.
  core::ScatterSpringMatrix(K2, 0, 1, m, ld, F.data());
  core::ScatterSpringMatrix(K2, 1, 2, m, ld, F.data());
  EXPECT_EQ(At(F, ld, 1, 1), 10.0);
  EXPECT_EQ(At(F, ld, 1, 2), -5.0);
  EXPECT_EQ(At(F, ld, 2, 1), -5.0);
  EXPECT_EQ(At(F, ld, 2, 2), 5.0);
  EXPECT_EQ(At(F, ld, 3, 3), 0.0);

  // A beam from the ground adds only its end-2 block; freedoms (m + level, level).
  const int ldw = 6;
  double K4[16];
  // Distinct and deliberately unsymmetric values, so a swapped row and column is caught: (4,3)
  // holds 12 while (3,4) holds 15.
  for (int i = 0; i < 16; ++i) K4[i] = i + 1;
  std::vector<double> W(ldw * ldw, 0.0);
  core::ScatterBeamMatrix(K4, 0, 2, m, ldw, W.data());
  EXPECT_EQ(At(W, ldw, 5, 5), K4[10]);  // translation of level 2 (row/col 3)
  EXPECT_EQ(At(W, ldw, 2, 5), K4[11]);  // rotation 2 with translation 2: (4,3)
  EXPECT_EQ(At(W, ldw, 2, 2), K4[15]);
  double sum = 0;
  for (double v : W) sum += v;
  // The total of 11 + 12 + 15 + 16 = 54 shows that nothing from the grounded end leaked into
  // another entry.
  EXPECT_EQ(sum, K4[10] + K4[11] + K4[14] + K4[15]);
  std::vector<double> Wf(ldw * ldw, 0.0);
  // In the full frame a spring acts on the translations, which follow the m rotations: level 3
  // lands on freedom 3 + 3 = 6.
  core::ScatterSpringMatrixFullFrame(K2, 0, 3, m, ldw, Wf.data());
  EXPECT_EQ(At(Wf, ldw, 6, 6), 5.0);
}

TEST(ElementMatrices, ProjectionFactorsByBlockAndDirection) {
  const double th = 0.3, c = std::cos(th), s = std::sin(th), e = 2.5;
  struct Case {
    int block, dir;
    double a, b;
  };
  const Case cases[] = {
      {1, 1, c, c},
      {1, 2, s, s},
      {2, 1, s, s},
      {2, 2, c, c},
      {3, 1, e, e},
      {3, 2, e, e},
      {4, 1, c, s},
      {4, 2, -c, s},
      {5, 1, -c, e},
      {5, 2, -s, e},
      {6, 1, -s, e},
      {6, 2, c, e},
      {7, 1, c, c},
      {8, 2, c, c},
      {9, 2, -c, s},
  };
  for (const Case& k : cases) {
    double a = 99, b = 99;
    core::ProjectionFactors(k.block, k.dir, th, e, a, b);
    EXPECT_DOUBLE_EQ(a, k.a) << k.block << "/" << k.dir;
    EXPECT_DOUBLE_EQ(b, k.b) << k.block << "/" << k.dir;
  }
  double a = 99, b = 98;
  // An unknown block or direction must leave both outputs as they were, so callers have to set
  // them beforehand.
  core::ProjectionFactors(10, 1, th, e, a, b);
  core::ProjectionFactors(1, 3, th, e, a, b);
  EXPECT_EQ(a, 99);
  EXPECT_EQ(b, 98);
  double a2[2], b2[2];
  // Both ends share the angle but have their own offset: with angle 0, a is -cos 0 = -1 twice,
  // while b follows each offset.
  core::ProjectionFactorsTwoEnds(5, 1, 0.0, 1.5, -0.5, a2, b2);
  EXPECT_EQ(a2[0], -1.0);
  EXPECT_EQ(a2[1], -1.0);
  EXPECT_EQ(b2[0], 1.5);
  EXPECT_EQ(b2[1], -0.5);
}

// Groups: 2 floors X and theta, base Xo, theta-o and Rx.
core::DofGroups SmallGroups() {
  core::DofGroups d;
  // Slot 0 is unused and an empty group has first = 0. The non-empty groups start at 1, 3, 5, 6
  // and 7, and their counts add up to wholeOrder, 4 + 3 = 7.
  d.count = {0, 2, 0, 2, 1, 0, 1, 1, 0};
  d.first = {0, 1, 0, 3, 5, 0, 6, 7, 0};
  d.superstructureOrder = 4;
  d.baseOrder = 3;
  d.wholeOrder = 7;
  return d;
}

TEST(ElementMatrices, RockingMappingCarriesTheRockingAngleToEveryFloorHeight) {
  const int ld = 8, n = 7;
  const double h[2] = {3.0, 7.0};
  // The -1 fill shows that the builder also writes the zeros. The stride of 8 exceeds the order of
  // 7, so the two cannot be confused.
  std::vector<double> T(ld * ld, -1.0);
  core::BuildDofMappingMatrix(n, ld, 2, SmallGroups(), h, T.data());
  // u_floor = u + h * Rx for each floor.
  for (int i = 1; i <= n; ++i) EXPECT_EQ(At(T, ld, i, i), 1.0);
  EXPECT_EQ(At(T, ld, 1, 7), 3.0);
  EXPECT_EQ(At(T, ld, 2, 7), 7.0);
  EXPECT_EQ(At(T, ld, 3, 7), 0.0);  // rotations do not rock
  EXPECT_EQ(At(T, ld, 1, 5), 0.0);
}

TEST(ElementMatrices, RelativeMappingSubtractsTheBaseMotion) {
  const int ld = 8, n = 7;
  const double x[2] = {1.0, 2.0}, y[2] = {4.0, 5.0};
  std::vector<double> T(ld * ld, -9.0);
  core::BuildRelativeDofMappingMatrix(n, ld, 2, SmallGroups(), x, y, T.data());
  EXPECT_EQ(At(T, ld, 1, 5), -1.0);  // floor X from Xo
  EXPECT_EQ(At(T, ld, 2, 5), -1.0);
  EXPECT_EQ(At(T, ld, 3, 6), -1.0);  // floor rotation from theta-o
  EXPECT_EQ(At(T, ld, 4, 6), -1.0);
  // A base rotation r moves a point at height y in plan by -y * r along X; subtracting that gives
  // +y, so floor 1 has X - Xo + 4r.
  EXPECT_EQ(At(T, ld, 1, 6), 4.0);  // X row of floor 1 gets +y
  EXPECT_EQ(At(T, ld, 2, 6), 5.0);
  EXPECT_EQ(At(T, ld, 7, 7), 1.0);  // rocking: only its diagonal
  EXPECT_EQ(At(T, ld, 1, 7), 0.0);
  EXPECT_EQ(At(T, ld, 3, 5), 0.0);
}

}  // namespace
