#include "structure/StiffnessAssembly.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solvercore/elementfields.h"
#include "structure/PairSlots.h"
#include "structuremodel.h"

namespace {

using core::TABLE_FRAM;
using core::TABLE_FREL;
using core::TABLE_FRMA;
using structtest::Assembly;
using structtest::At;
using structtest::Matrix;
using structtest::Model;

// N storeys in X, one shear frame, no base.
void ShearBuilding(Model& m, const std::vector<double>& k, int code = 3) {
  const int n = static_cast<int>(k.size());
  m.Freedoms({1}, n);
  m.Word(21, 1);
  m.counts.FrameSizeTable(1, 1, 1) = static_cast<int16_t>(n);
  m.counts.FrameSizeTable(1, 1, 2) = static_cast<int16_t>(n);
  m.Create();
  structtest::ShearFrame(m, 1, 1, k, code);
}

TEST(StiffnessAssembly, ShearBuildingIsTridiagonal) {
  const std::vector<double> k = {400.0, 300.0, 250.0, 120.0, 60.0};
  for (int code : {1, 3}) {
    Model m;
    ShearBuilding(m, k, code);
    Assembly as(m);
    Matrix K = m.Square();
    ASSERT_EQ(as.Run(0, 1, K), 0);
    const int ld = m.ld(), n = 5;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        double expected = 0.0;
        if (i == j) expected = k[i - 1] + (i < n ? k[i] : 0.0);
        if (j == i + 1) expected = -k[i];
        if (i == j + 1) expected = -k[j];
        EXPECT_DOUBLE_EQ(At(K, ld, i, j), expected) << i << "," << j << " code " << code;
      }
    }
    // Mode 0 leaves the element, frame, floor and structure matrices in the pair tables.
    EXPECT_EQ(m.Pair(26, core::PAIR_MEMBER_2, 1, 1, 1, 2, 1, 1), code == 1 ? -1.0 : 1.0);
    EXPECT_EQ(m.Pair(26, core::PAIR_MEMBER_2, 2, 1, 1, 2, 2, 1), -300.0);
    EXPECT_EQ(m.Pair(26, core::PAIR_FRAME_MEMBER, 1, 1, 1, 0, 1, 1), 700.0);
    EXPECT_EQ(m.Pair(26, core::PAIR_FLOOR, 4, 1, 0, 0, 5, 4), -60.0);
    EXPECT_EQ(m.Pair(26, core::PAIR_UPPER, 2, 1, 0, 0, 3, 3), 370.0);
  }
}

TEST(StiffnessAssembly, DirectionCodeOutsideOneToFourAddsNothing) {
  Model m;
  ShearBuilding(m, {100.0, 50.0}, 3);
  m.S(TABLE_FREL, 44, 1, 1, 2, 5);
  Assembly as(m);
  Matrix K = m.Square();
  as.Run(0, 1, K);
  EXPECT_EQ(At(K, m.ld(), 1, 1), 100.0);
  EXPECT_EQ(At(K, m.ld(), 2, 2), 0.0);
  EXPECT_EQ(At(K, m.ld(), 1, 2), 0.0);
}

// A frame of two levels whose members are beams (columns with shear deformation): the frame
// matrix is the static condensation of the full matrix onto the translations.
TEST(StiffnessAssembly, FrameWithBeamsEqualsTheSchurComplement) {
  const double L[2] = {3.5, 3.0}, E = 2.05e7, I[2] = {0.004, 0.003}, G = 7.9e6, A[2] = {0.3, 0.25};
  const double kOwned = 2.0e4;  // a shear spring owned by the lower beam
  Model m;
  m.Freedoms({1}, 2);
  m.Word(21, 1);
  m.counts.FrameSizeTable(1, 1, 1) = 2;
  m.counts.FrameSizeTable(1, 1, 2) = 3;
  m.Create();
  m.S(TABLE_FRAM, 7, 1, 1, 0, 1);
  for (int e = 1; e <= 2; ++e) {
    m.S(TABLE_FREL, 42, 1, 1, e, static_cast<int16_t>(e - 1));
    m.S(TABLE_FREL, 43, 1, 1, e, static_cast<int16_t>(e));
    m.S(TABLE_FREL, 44, 1, 1, e, 3);
    m.S(TABLE_FREL, 45, 1, 1, e, 1);
    m.R(TABLE_FREL, 61, 1, 1, e, L[e - 1]);
    m.R(TABLE_FREL, 81, 1, 1, e, E);
    m.R(TABLE_FREL, 86, 1, 1, e, I[e - 1]);
    m.R(TABLE_FREL, 101, 1, 1, e, G);
    m.R(TABLE_FREL, 118, 1, 1, e, A[e - 1]);
    m.S(TABLE_FRMA, 1, 1, 1, e, static_cast<int16_t>(e));
  }
  m.S(TABLE_FREL, 42, 1, 1, 3, 0);
  m.S(TABLE_FREL, 43, 1, 1, 3, 1);
  m.S(TABLE_FREL, 44, 1, 1, 3, 3);
  m.S(TABLE_FREL, 46, 1, 1, 3, 1);
  m.R(TABLE_FREL, 38, 1, 1, 3, kOwned);
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(0, 1, K), 0);

  // Independently: full 4 x 4 over (rotation 1, rotation 2, translation 1, translation 2).
  double full[4][4] = {};
  for (int e = 0; e < 2; ++e) {
    double As = A[e] + (e == 0 ? kOwned * L[0] / G : 0.0);
    double phi = 6 * E * I[e] / (L[e] * L[e] * G * As), den = 1 + 2 * phi;
    double a = 12 * E * I[e] / (std::pow(L[e], 3) * den), b = 6 * E * I[e] / (L[e] * L[e] * den);
    double c = 2 * E * I[e] * (2 + phi) / (L[e] * den), d = 2 * E * I[e] * (1 - phi) / (L[e] * den);
    double ke[4][4] = {{a, b, -a, b}, {b, c, -b, d}, {-a, -b, a, -b}, {b, d, -b, c}};
    // Element freedoms (t1, r1, t2, r2) in (rotation 1, rotation 2, translation 1,
    // translation 2); the ground has none.
    const int map[4] = {e == 0 ? -1 : 2, e == 0 ? -1 : 0, e == 0 ? 2 : 3, e == 0 ? 0 : 1};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (map[i] >= 0 && map[j] >= 0) full[map[i]][map[j]] += ke[i][j];
  }
  // Schur complement Ktt - Ktr Krr^-1 Krt with the 2 x 2 inverse written out.
  double det = full[0][0] * full[1][1] - full[0][1] * full[1][0];
  double inv[2][2] = {{full[1][1] / det, -full[0][1] / det}, {-full[1][0] / det, full[0][0] / det}};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      double s = full[2 + i][2 + j];
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 2; ++q) s -= full[2 + i][p] * inv[p][q] * full[q][2 + j];
      EXPECT_NEAR(At(K, m.ld(), i + 1, j + 1), s, 1e-7 * std::fabs(full[2][2])) << i << "," << j;
    }
  }
  // The full matrix is kept too, and every beam's sign and stiffness matrices.
  EXPECT_NEAR(m.Pair(26, core::PAIR_FRAME_COUPLED, 1, 1, 1, 0, 3, 3), full[2][2], 1e-6);
  EXPECT_EQ(m.Pair(26, core::PAIR_MEMBER_4, 1, 1, 1, 2, 1, 1), 1.0);
  EXPECT_EQ(m.Pair(26, core::PAIR_MEMBER_4, 1, 1, 1, 2, 2, 2), 1.0);
  EXPECT_NEAR(m.Pair(26, core::PAIR_MEMBER_4, 2, 1, 1, 2, 3, 3), full[3][3], 1e-6);
}

TEST(StiffnessAssembly, BeamOfZeroLengthIsLeftOutAndReported) {
  Model m;
  m.Freedoms({1}, 1);
  m.Word(21, 1);
  m.counts.FrameSizeTable(1, 1, 1) = 1;
  m.counts.FrameSizeTable(1, 1, 2) = 2;
  m.Create();
  m.S(TABLE_FRAM, 7, 1, 1, 0, 1);
  m.S(TABLE_FRMA, 1, 1, 1, 1, 1);
  for (int e = 1; e <= 2; ++e) {
    m.S(TABLE_FREL, 43, 1, 1, e, 1);
    m.S(TABLE_FREL, 44, 1, 1, e, 3);
  }
  m.S(TABLE_FREL, 45, 1, 1, 1, 1);  // beam of length 0
  m.R(TABLE_FREL, 38, 1, 1, 2, 50.0);
  Assembly as(m);
  Matrix K = m.Square();
  // The level's rotation is left without any stiffness and drops out of the condensation.
  EXPECT_EQ(as.Run(0, 1, K), 1);
  EXPECT_EQ(At(K, m.ld(), 1, 1), 50.0);
}

TEST(StiffnessAssembly, FrameOfFormTwoIsSkippedAndStoresNothing) {
  Model m;
  ShearBuilding(m, {100.0, 50.0});
  m.S(TABLE_FRAM, 7, 1, 1, 0, 2);
  Assembly as(m);
  Matrix K = m.Square();
  as.Run(0, 1, K);
  EXPECT_EQ(m.Pair(26, core::PAIR_MEMBER_2, 2, 1, 1, 1, 1, 1), 0.0);
  EXPECT_EQ(m.Pair(26, core::PAIR_FRAME_MEMBER, 1, 1, 1, 0, 1, 1), 0.0);
  EXPECT_EQ(At(K, m.ld(), 1, 1), 0.0);
}

// One floor with X, Y and rotation; one frame at an angle and an eccentricity: K = k v v'.
TEST(StiffnessAssembly, AngledEccentricFramePlacesARankOneBlock) {
  const double k = 120.0, th = 0.4, e = 2.0, c = std::cos(th), s = std::sin(th);
  struct Case {
    int direction;
    double v[3];
  };
  const Case cases[] = {{1, {c, s, -e}}, {2, {-s, c, e}}};
  for (const Case& cs : cases) {
    Model m;
    m.Freedoms({1, 2, 3}, 1);
    m.Word(20 + cs.direction, 1);
    m.counts.FrameSizeTable(cs.direction, 1, 1) = 1;
    m.counts.FrameSizeTable(cs.direction, 1, 2) = 1;
    m.Create();
    structtest::ShearFrame(m, cs.direction, 1, {k}, 3, th, e);
    Assembly as(m);
    Matrix K = m.Square();
    ASSERT_EQ(as.Run(0, 1, K), 0);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        EXPECT_NEAR(At(K, m.ld(), i, j), k * cs.v[i - 1] * cs.v[j - 1], 1e-12) << cs.direction << ":" << i << j;
  }
}

// A frame whose springs are placed one by one, with per-end eccentricities and a rotation arm.
TEST(StiffnessAssembly, SpringPlacedOneByOneFromTheGroundAddsAtItsUpperFloorOnly) {
  const double k = 10.0, e1 = 4.0, e2 = 1.5, w = 2.0;
  Model m;
  m.Freedoms({1, 3}, 2);
  m.Word(21, 1);
  m.counts.FrameSizeTable(1, 1, 1) = 2;
  m.counts.FrameSizeTable(1, 1, 2) = 2;
  m.Create();
  structtest::ShearFrame(m, 1, 1, {k, k}, 3);
  m.S(TABLE_FRAM, 8, 1, 1, 0, 1);
  for (int e = 1; e <= 2; ++e) {
    m.R(TABLE_FREL, 64, 1, 1, e, e1);
    m.R(TABLE_FREL, 63, 1, 1, e, e2);
    m.R(TABLE_FREL, 67, 1, 1, e, w);
  }
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(0, 1, K), 0);
  const int ld = m.ld();
  // X: element 1 from the ground at floor 1 only, element 2 between floors 1 and 2.
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 1), 2 * k);
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 2), -k);
  EXPECT_DOUBLE_EQ(At(K, ld, 2, 2), k);
  // Rotation (freedoms 3, 4): e_i k e_j + w^2 k between the ends.
  EXPECT_DOUBLE_EQ(At(K, ld, 3, 3), e2 * e2 * k + w * w * k + e1 * e1 * k + w * w * k);
  EXPECT_DOUBLE_EQ(At(K, ld, 4, 4), e2 * e2 * k + w * w * k);
  EXPECT_DOUBLE_EQ(At(K, ld, 3, 4), -e1 * e2 * k - w * w * k);
  // X with rotation: rows -1, columns by the end eccentricity.
  EXPECT_DOUBLE_EQ(At(K, ld, 2, 4), -e2 * k);
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 3), -(e2 * k + e1 * k));
}

TEST(StiffnessAssembly, MultiShearSpringElementWithEccentricEnds) {
  const double kx = 30.0, ky = 20.0, ex = 1.2, ey = -0.7;
  Model m;
  m.Freedoms({1, 2, 3}, 1);
  m.Word(32, 1);
  m.counts.MssSpringCounts(1) = 8;
  m.Create();
  m.S(core::TABLE_MUSS, 42, 1, 0, 0, 0);  // end 1 on the ground
  m.S(core::TABLE_MUSS, 43, 1, 0, 0, 1);
  m.S(core::TABLE_MUSS, 44, 1, 0, 0, 3);
  m.R(core::TABLE_MUSS, 75, 1, 0, 0, kx);
  m.R(core::TABLE_MUSS, 76, 1, 0, 0, ky);
  m.R(core::TABLE_MUSS, 67, 1, 0, 0, ex);
  m.R(core::TABLE_MUSS, 68, 1, 0, 0, ey);
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(0, 1, K), 0);
  const int ld = m.ld();
  // The one slot keeps direction Y; the structure still takes each direction's own stiffness,
  // or an element that yields at its design amplitude in X would stand in X with its Y value.
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_MUSS, 4, 1, 0, 0, 2, 2), ky);
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_MUSS, 2, 1, 0, 0, 1, 1), ky);
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 1), kx);
  EXPECT_DOUBLE_EQ(At(K, ld, 2, 2), ky);
  EXPECT_DOUBLE_EQ(At(K, ld, 3, 3), kx * ex * ex + ky * ey * ey);
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 3), -kx * ex);
  EXPECT_DOUBLE_EQ(At(K, ld, 2, 3), ky * ey);
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 2), 0.0);
}

// In mode 1 each direction keeps its own slot, so unequal current stiffnesses stay apart.
TEST(StiffnessAssembly, MultiShearSpringElementInMode1KeepsBothDirections) {
  const double kx = 30.0, ky = 20.0;
  Model m;
  m.Freedoms({1, 2}, 2);
  m.Word(32, 1);
  m.counts.MssSpringCounts(1) = 8;
  m.Create();
  m.OpenResults();
  m.S(core::TABLE_MUSS, 42, 1, 0, 0, 1);
  m.S(core::TABLE_MUSS, 43, 1, 0, 0, 2);
  m.S(core::TABLE_MUSS, 44, 1, 0, 0, 1);
  m.Current(core::TABLE_MUSS, 11, 1, 0, 0, kx);
  m.Current(core::TABLE_MUSS, 31, 1, 0, 0, ky);
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(1, 1, K), 0);
  const int ld = m.ld();
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 1), kx);
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 2), -kx);
  EXPECT_DOUBLE_EQ(At(K, ld, 3, 3), ky);
  EXPECT_DOUBLE_EQ(At(K, ld, 4, 3), -ky);
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 3), 0.0);
  EXPECT_DOUBLE_EQ(m.Pair(34, core::PAIR_MUSS, 1, 1, 0, 0, 2, 2), kx);
  EXPECT_DOUBLE_EQ(m.Pair(34, core::PAIR_MUSS, 3, 1, 0, 0, 2, 1), -ky);
}

// The levers are kept in the element's turned axes (as the pre-check turns its place by its
// angle); the floor turns it through its place in plan, whatever the angle.
TEST(StiffnessAssembly, TurnedMultiShearSpringElementIsCoupledThroughItsPlaceInPlan) {
  const double kx = 30.0, ky = 20.0, dx = 1.2, dy = -0.7;
  for (double degrees : {35.0, 90.0, -120.0}) {
    SCOPED_TRACE(degrees);
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    Model m;
    m.Freedoms({1, 2, 3}, 1);
    m.Word(32, 1);
    m.counts.MssSpringCounts(1) = 8;
    m.Create();
    m.S(core::TABLE_MUSS, 42, 1, 0, 0, 0);
    m.S(core::TABLE_MUSS, 43, 1, 0, 0, 1);
    m.S(core::TABLE_MUSS, 44, 1, 0, 0, 3);
    m.R(core::TABLE_MUSS, 75, 1, 0, 0, kx);
    m.R(core::TABLE_MUSS, 76, 1, 0, 0, ky);
    m.R(core::TABLE_MUSS, 66, 1, 0, 0, a);
    m.R(core::TABLE_MUSS, 67, 1, 0, 0, dy * c - dx * s);
    m.R(core::TABLE_MUSS, 68, 1, 0, 0, dx * c + dy * s);
    Assembly as(m);
    Matrix K = m.Square();
    ASSERT_EQ(as.Run(0, 1, K), 0);
    const int ld = m.ld();
    EXPECT_NEAR(At(K, ld, 1, 3), -kx * dy, 1e-12);
    EXPECT_NEAR(At(K, ld, 2, 3), ky * dx, 1e-12);
    EXPECT_NEAR(At(K, ld, 3, 3), kx * dy * dy + ky * dx * dx, 1e-12);
  }
}

// An element between two floors whose centres differ, with its current stiffnesses in X and Y
// and the coupling of springs that yield unevenly (kxy = sum of kt cos sin): the floors' matrix
// is B' k B, B the element's deformations in X and Y, each end's point read at its own floor
// (X - dy theta, Y + dx theta, dx and dy the element's place from that floor's centre).
TEST(StiffnessAssembly, MultiShearSpringElementTangentIsTheHandMatrixOfItsTwoEnds) {
  struct Case {
    const char* name;
    double degrees;
    double dx1, dy1, dx2, dy2;  // from the centres of the floors of end 1 and end 2
    double kx, ky, kxy;
  };
  const Case cases[] = {
      {"EndsApartElastic", 0.0, 1.3, -0.4, 2.1, 0.9, 30.0, 30.0, 0.0},
      {"EndsTogetherYielded", 0.0, 1.3, -0.4, 1.3, -0.4, 30.0, 18.0, 5.5},
      {"EndsApartYielded", 0.0, 1.3, -0.4, 2.1, 0.9, 30.0, 18.0, -5.5},
      {"TurnedEndsApartYielded", 35.0, -0.8, 1.7, 0.6, -1.1, 26.0, 21.0, 4.0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const double a = cs.degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    Model m;
    m.Freedoms({1, 2, 3}, 2);
    m.Word(32, 1);
    m.counts.MssSpringCounts(1) = 8;
    m.Create();
    m.OpenResults();
    m.S(core::TABLE_MUSS, 42, 1, 0, 0, 1);
    m.S(core::TABLE_MUSS, 43, 1, 0, 0, 2);
    m.S(core::TABLE_MUSS, 44, 1, 0, 0, 2);
    m.R(core::TABLE_MUSS, 66, 1, 0, 0, a);
    // The stored levers in the element's turned axes, as the pre-check writes them.
    m.R(core::TABLE_MUSS, 79, 1, 0, 0, cs.dy1 * c - cs.dx1 * s);
    m.R(core::TABLE_MUSS, 80, 1, 0, 0, cs.dx1 * c + cs.dy1 * s);
    m.R(core::TABLE_MUSS, 67, 1, 0, 0, cs.dy2 * c - cs.dx2 * s);
    m.R(core::TABLE_MUSS, 68, 1, 0, 0, cs.dx2 * c + cs.dy2 * s);
    m.Current(core::TABLE_MUSS, 11, 1, 0, 0, cs.kx);
    m.Current(core::TABLE_MUSS, 31, 1, 0, 0, cs.ky);
    m.Current(core::TABLE_MUSS, 48, 1, 0, 0, cs.kxy);
    Assembly as(m);
    Matrix K = m.Square();
    ASSERT_EQ(as.Run(1, 1, K), 0);
    // Freedoms X1, X2, Y1, Y2, theta1, theta2.
    const double bx[6] = {-1.0, 1.0, 0.0, 0.0, cs.dy1, -cs.dy2};
    const double by[6] = {0.0, 0.0, -1.0, 1.0, -cs.dx1, cs.dx2};
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        const double expected = bx[i] * (cs.kx * bx[j] + cs.kxy * by[j]) + by[i] * (cs.kxy * bx[j] + cs.ky * by[j]);
        EXPECT_NEAR(At(K, m.ld(), i + 1, j + 1), expected, 1e-12 * cs.kx * 10.0) << "(" << i + 1 << ", " << j + 1 << ")";
      }
  }
}

// A base element 3 to the side of the base's centre at 90 degrees keeps the levers (-3, 0) in its
// turned axes: it still stands to the side, so X does not turn the base and Y does.
TEST(StiffnessAssembly, TurnedBaseMultiShearSpringIsCoupledThroughItsPlaceInPlan) {
  const double kx = 40.0, ky = 60.0;
  Model m;
  m.Freedoms({1}, 1);
  m.Word(4, 1);
  m.Word(5, 1);
  m.Word(6, 1);
  m.Word(33, 1);
  m.counts.BmssSpringCounts(1) = 8;
  m.Create();
  m.OpenResults();
  m.R(core::TABLE_BMSS, 66, 1, 0, 0, M_PI / 2.0);
  m.R(core::TABLE_BMSS, 67, 1, 0, 0, -3.0);
  m.R(core::TABLE_BMSS, 68, 1, 0, 0, 0.0);
  m.Current(core::TABLE_BMSS, 11, 1, 0, 0, kx);
  m.Current(core::TABLE_BMSS, 31, 1, 0, 0, ky);
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(1, 1, K), 0);
  const double* B = as.base.data();
  EXPECT_NEAR(B[10], 0.0, 1e-12);       // (1, 3)
  EXPECT_NEAR(B[11], ky * 3.0, 1e-12);  // (2, 3)
  EXPECT_NEAR(B[12], ky * 9.0, 1e-12);
}

TEST(StiffnessAssembly, FloorTorsionSpringsAndDeviceElementsLeftToTheDeviceAssembly) {
  Model m;
  m.Freedoms({1, 3, 4}, 2);
  m.Word(21, 1);
  m.Word(23, 2);
  m.counts.FrameSizeTable(1, 1, 1) = 2;
  m.counts.FrameSizeTable(1, 1, 2) = 2;
  m.counts.FloorItemCounts(2, 1) = 2;
  m.Create();
  structtest::ShearFrame(m, 1, 1, {100.0, 70.0});
  m.S(TABLE_FREL, core::DEVICE_ELEMENT_FLAG_FIELD, 1, 1, 2, 1);
  m.R(core::TABLE_FLTO, 38, 2, 1, 0, 900.0);
  m.R(core::TABLE_FLTO, 38, 2, 2, 0, 55.0);
  m.S(core::TABLE_FLTO, core::DEVICE_ELEMENT_FLAG_FIELD, 2, 2, 0, 1);
  m.R(core::TABLE_SWAY, 38, 1, 1, 0, 30.0);
  m.R(core::TABLE_SWAY, 38, 1, 2, 0, 20.0);
  m.S(core::TABLE_SWAY, core::DEVICE_ELEMENT_FLAG_FIELD, 1, 2, 0, 1);
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(0, 1, K), 0);
  const int ld = m.ld();
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 1), 100.0);
  EXPECT_DOUBLE_EQ(At(K, ld, 2, 2), 0.0);
  EXPECT_DOUBLE_EQ(At(K, ld, 3, 3), 0.0);  // floor rotations: only floor 2's ordinary spring
  EXPECT_DOUBLE_EQ(At(K, ld, 4, 4), 900.0);
  EXPECT_DOUBLE_EQ(as.base[0], 30.0);
}

// Two floors in X on a base with sway Xo and rocking Rx.
TEST(StiffnessAssembly, BaseSwayAndRockingAreMappedRelativeToTheBase) {
  const double k1 = 200.0, k2 = 100.0, ks = 50.0, kr = 1000.0;
  const double kv[3] = {10.0, 10.0, 20.0}, xv[3] = {-1.0, 1.0, 3.0};
  Model m;
  m.Freedoms({1, 4, 7}, 2);
  m.Word(21, 1);
  m.Word(23, 1);
  m.Word(25, 1);
  m.Word(31, 3);
  m.counts.FrameSizeTable(1, 1, 1) = 2;
  m.counts.FrameSizeTable(1, 1, 2) = 2;
  m.Create();
  structtest::ShearFrame(m, 1, 1, {k1, k2});
  m.R(core::TABLE_SWAY, 38, 1, 1, 0, ks);
  m.R(core::TABLE_ROCK, 38, 1, 1, 0, kr);
  for (int e = 1; e <= 3; ++e) {
    m.R(core::TABLE_VERT, 21, e, 0, 0, kv[e - 1]);  // the elastic stiffness places the centre
    m.R(core::TABLE_VERT, 38, e, 0, 0, kv[e - 1]);
    m.R(core::TABLE_VERT, 63, e, 0, 0, xv[e - 1]);
    m.R(core::TABLE_VERT, 64, e, 0, 0, 7.0);  // y plays no part in Rx
  }
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(0, 1, K), 0);
  const int ld = m.ld();
  const double xg = (10 * -1.0 + 10 * 1.0 + 20 * 3.0) / 40.0;
  double kRx = kr;
  for (int e = 0; e < 3; ++e) kRx += kv[e] * (xv[e] - xg) * (xv[e] - xg);
  // Unmapped: diag block of the frame, then Xo = ks, Rx = kRx; T: floor X -= Xo.
  const double Kf[2][2] = {{k1 + k2, -k2}, {-k2, k2}};
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) EXPECT_DOUBLE_EQ(At(K, ld, i, j), Kf[i - 1][j - 1]);
    EXPECT_DOUBLE_EQ(At(K, ld, i, 3), -(Kf[i - 1][0] + Kf[i - 1][1]));
    EXPECT_DOUBLE_EQ(At(K, ld, 3, i), -(Kf[i - 1][0] + Kf[i - 1][1]));
  }
  EXPECT_DOUBLE_EQ(At(K, ld, 3, 3), ks + (k1 + k2 - k2 - k2 + k2));
  EXPECT_DOUBLE_EQ(At(K, ld, 4, 4), kRx);
  EXPECT_DOUBLE_EQ(At(K, ld, 1, 4), 0.0);
  EXPECT_DOUBLE_EQ(as.base[0], ks);
  EXPECT_DOUBLE_EQ(as.base[6], kRx);  // base (2, 2)
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_BASE, 2, 1, 0, 0, 2, 2), kRx);
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_ALL, 2, 1, 0, 0, 3, 1), -(k1 + k2 - k2));
}

TEST(StiffnessAssembly, VerticalSpringsWithoutStiffnessTurnAboutTheOrigin) {
  Model m;
  m.Freedoms({1, 7}, 1);
  m.Word(31, 2);
  m.Create();
  m.R(core::TABLE_VERT, 38, 1, 0, 0, 5.0);
  m.R(core::TABLE_VERT, 63, 1, 0, 0, 2.0);
  m.R(core::TABLE_VERT, 38, 2, 0, 0, -5.0);
  m.R(core::TABLE_VERT, 63, 2, 0, 0, 4.0);
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(0, 1, K), 0);
  EXPECT_DOUBLE_EQ(At(K, m.ld(), 2, 2), 5.0 * 4.0 - 5.0 * 16.0);
}

// Vertical springs under a base that rocks both ways, rebuilt with the tangents of springs that
// yielded: each adds k (lx, ly)'(lx, ly) with its tangent k and its levers from the centre of the
// elastic stiffnesses, which a yield does not move; the two rockings couple by sum k lx ly. A
// damping takes its springs' coefficients about their own centre, coupling included.
TEST(StiffnessAssembly, VerticalSpringsCoupleTheRockingsAboutTheirElasticCentre) {
  struct Spring {
    double x, y, elastic, tangent, ratio;
  };
  const Spring springs[4] = {
      {-3.0, 1.0, 40.0, 4.0, 0.02}, {2.0, -2.0, 30.0, 30.0, 0.05}, {5.0, 4.0, 20.0, 2.0, 0.01}, {-1.0, 6.0, 10.0, 10.0, 0.03}};
  Model m;
  m.Freedoms({1, 7, 8}, 1);
  m.Word(31, 4);
  m.Create();
  m.OpenResults();
  m.state.options(core::OPTION_BASE_DAMPING_TYPE) = 1;  // the base damped by its elements
  for (int e = 1; e <= 4; ++e) {
    const Spring& v = springs[e - 1];
    m.R(core::TABLE_VERT, 21, e, 0, 0, v.elastic);
    m.R(core::TABLE_VERT, 38, e, 0, 0, v.elastic);
    m.R(core::TABLE_VERT, 63, e, 0, 0, v.x);
    m.R(core::TABLE_VERT, 64, e, 0, 0, v.y);
    m.R(core::TABLE_VERT, 31, e, 0, 0, v.ratio);
    m.Current(core::TABLE_VERT, 21, e, 0, 0, v.tangent);
  }
  // The stiffness turns them about the elastic centre ((40 (-3) + 30 2 + 20 5 + 10 (-1)) / 100,
  // (40 1 + 30 (-2) + 20 4 + 10 6) / 100), a damping about the centre of its coefficients.
  struct Case {
    const char* what;
    int mode, type;
    double (*k)(const Spring&);
  } cases[] = {{"elastic", 0, 1, [](const Spring& v) { return v.elastic; }},
               {"rebuilt on the tangents", 1, 1, [](const Spring& v) { return v.tangent; }},
               {"damping of ratio times stiffness", 0, 23, [](const Spring& v) { return v.ratio * v.elastic; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double xg = 0.3, yg = 1.2;
    if (c.type != 1) {
      double sum = 0.0, sx = 0.0, sy = 0.0;
      for (const Spring& v : springs) {
        sum += c.k(v);
        sx += c.k(v) * v.x;
        sy += c.k(v) * v.y;
      }
      xg = sx / sum;
      yg = sy / sum;
    }
    double xx = 0.0, yy = 0.0, xy = 0.0;
    for (const Spring& v : springs) {
      xx += c.k(v) * (v.x - xg) * (v.x - xg);
      yy += c.k(v) * (v.y - yg) * (v.y - yg);
      xy += c.k(v) * (v.x - xg) * (v.y - yg);
    }
    Assembly as(m);
    Matrix K = m.Square();
    ASSERT_EQ(as.Run(c.mode, c.type, K), 0);
    const int ld = m.ld();
    EXPECT_NEAR(At(K, ld, 2, 2), xx, 1e-12 * xx);
    EXPECT_NEAR(At(K, ld, 3, 3), yy, 1e-12 * yy);
    EXPECT_NEAR(At(K, ld, 2, 3), xy, 1e-12 * std::fabs(xy));
    EXPECT_NEAR(At(K, ld, 3, 2), xy, 1e-12 * std::fabs(xy));
    ASSERT_GT(std::fabs(xy), 1.0);
  }
}

TEST(StiffnessAssembly, BaseTorsionAndBaseMultiShearSpringsWithCrossTermInMode1) {
  const double kx = 40.0, ky = 60.0, e1 = 2.0, e2 = 3.0, kt = 500.0, kxy = 7.0;
  Model m;
  m.Freedoms({1}, 1);
  m.Word(4, 1);
  m.Word(5, 1);
  m.Word(6, 1);
  m.Word(33, 1);
  m.Word(34, 1);
  m.counts.BmssSpringCounts(1) = 8;
  m.Create();
  m.OpenResults();
  m.R(core::TABLE_BMSS, 67, 1, 0, 0, e1);
  m.R(core::TABLE_BMSS, 68, 1, 0, 0, e2);
  m.Current(core::TABLE_BMSS, 11, 1, 0, 0, kx);
  m.Current(core::TABLE_BMSS, 31, 1, 0, 0, ky);
  m.Current(core::TABLE_BMSS, 48, 1, 0, 0, kxy);
  m.Current(core::TABLE_BATO, 21, 1, 0, 0, kt);
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(1, 1, K), 0);
  // Base 3 x 3 over Xo, Yo, theta-o.
  const double* B = as.base.data();
  EXPECT_DOUBLE_EQ(B[0], kx);
  EXPECT_DOUBLE_EQ(B[6], ky);
  EXPECT_DOUBLE_EQ(B[12], kx * e1 * e1 + ky * e2 * e2 - 2 * e1 * e2 * kxy + kt);
  EXPECT_DOUBLE_EQ(B[5], kxy);  // (1, 2)
  // X - e1 theta and Y + e2 theta coupled by kxy: X turns the base through Y's lever and Y
  // through X's.
  EXPECT_DOUBLE_EQ(B[10], -kx * e1 + e2 * kxy);  // (1, 3)
  EXPECT_DOUBLE_EQ(B[11], ky * e2 - e1 * kxy);   // (2, 3)
}

TEST(StiffnessAssembly, Mode1RebuildsOnlyFlaggedFramesAndWritesTheShearAreaUsed) {
  const double L = 3.0, E = 2.0e7, I = 0.003, G = 8.0e6;
  Model m;
  m.Freedoms({1}, 1);
  m.Word(21, 2);
  m.counts.FrameSizeTable(1, 1, 1) = 1;
  m.counts.FrameSizeTable(1, 1, 2) = 1;
  m.counts.FrameSizeTable(1, 2, 1) = 1;
  m.counts.FrameSizeTable(1, 2, 2) = 2;
  m.Create();
  m.OpenResults();
  structtest::ShearFrame(m, 1, 1, {0.0});
  m.Current(TABLE_FREL, 21, 1, 1, 1, 100.0);
  // Frame 2: a beam from the ground with a code, so its shear area comes from its current
  // stiffness, plus an owned spring.
  m.S(TABLE_FRAM, 7, 1, 2, 0, 1);
  m.S(TABLE_FRMA, 1, 1, 2, 1, 1);
  m.S(TABLE_FREL, 43, 1, 2, 1, 1);
  m.S(TABLE_FREL, 44, 1, 2, 1, 3);
  m.S(TABLE_FREL, 45, 1, 2, 1, 1);
  m.S(TABLE_FREL, 21, 1, 2, 1, 12);
  m.R(TABLE_FREL, 61, 1, 2, 1, L);
  m.R(TABLE_FREL, 81, 1, 2, 1, E);
  m.R(TABLE_FREL, 86, 1, 2, 1, I);
  m.R(TABLE_FREL, 101, 1, 2, 1, G);
  m.Current(TABLE_FREL, 21, 1, 2, 1, 4.0e5);
  m.S(TABLE_FREL, 43, 1, 2, 2, 1);
  m.S(TABLE_FREL, 44, 1, 2, 2, 3);
  m.S(TABLE_FREL, 46, 1, 2, 2, 1);
  m.Current(TABLE_FREL, 21, 1, 2, 2, 1.0e5);
  Assembly as(m);
  Matrix K = m.Square();
  as.Run(1, 1, K);
  EXPECT_DOUBLE_EQ(core::RecordStoreGetReal(m.state, 33, TABLE_FREL, 80, 1, 2, 1), (4.0e5 + 1.0e5) * L / G);
  double first = At(K, m.ld(), 1, 1);
  EXPECT_GT(first, 100.0);
  EXPECT_EQ(as.flags.Frame(1, 1), 0);
  EXPECT_EQ(as.flags.Group(1), 0);
  EXPECT_EQ(as.flags.Group(2), 0);

  // Only frame 1 is flagged: frame 2 keeps its stored lateral matrix.
  m.Current(TABLE_FREL, 21, 1, 1, 1, 300.0);
  m.Current(TABLE_FREL, 21, 1, 2, 1, 1.0);
  as.flags.Frame(1, 1) = 1;
  as.flags.Group(1) = 1;
  as.flags.Group(2) = 1;
  as.Run(1, 1, K);
  EXPECT_DOUBLE_EQ(At(K, m.ld(), 1, 1), first + 200.0);
  // Nothing flagged: K stays as it is.
  K[0] = -1.0;
  as.Run(1, 1, K);
  EXPECT_EQ(K[0], -1.0);
}

// In mode 1 only the flagged groups are rebuilt; the base is mapped again on top of the kept
// superstructure, which must give what a full rebuild gives.
TEST(StiffnessAssembly, Mode1RebuildOfTheBaseAloneEqualsAFullRebuild) {
  Model m;
  m.Freedoms({1, 2, 3, 4, 6}, 2);
  m.Word(21, 1);
  m.Word(23, 1);
  m.counts.FrameSizeTable(1, 1, 1) = 2;
  m.counts.FrameSizeTable(1, 1, 2) = 2;
  m.Create();
  m.OpenResults();
  structtest::ShearFrame(m, 1, 1, {0.0, 0.0}, 3, 0.2, 1.5);
  m.Current(TABLE_FREL, 21, 1, 1, 1, 800.0);
  m.Current(TABLE_FREL, 21, 1, 1, 2, 500.0);
  for (int i = 1; i <= 2; ++i) {
    m.R(core::TABLE_FLOR, core::FLOOR_RELATIVE_X, i, 0, 0, 2.0 * i);
    m.R(core::TABLE_FLOR, core::FLOOR_RELATIVE_Y, i, 0, 0, -1.0 * i);
  }
  m.R(core::TABLE_SWAY, 72, 1, 1, 0, 3.0);
  m.Current(core::TABLE_SWAY, 21, 1, 1, 0, 100.0);
  Assembly as(m);
  Matrix K = m.Square();
  ASSERT_EQ(as.Run(1, 1, K), 0);
  // The sway spring yields: only groups 1 and 3 are flagged.
  m.Current(core::TABLE_SWAY, 21, 1, 1, 0, 40.0);
  as.flags.Group(1) = 1;
  as.flags.Group(3) = 1;
  ASSERT_EQ(as.Run(1, 1, K), 0);
  Assembly fresh(m);
  Matrix full = m.Square();
  ASSERT_EQ(fresh.Run(1, 1, full), 0);
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 8; ++j) EXPECT_NEAR(At(K, m.ld(), i, j), At(full, m.ld(), i, j), 1e-9) << i << "," << j;
  // Group 3 not flagged: the base block keeps its previous values.
  m.Current(core::TABLE_SWAY, 21, 1, 1, 0, 10.0);
  as.flags.Group(1) = 1;
  ASSERT_EQ(as.Run(1, 1, K), 0);
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 8; ++j) EXPECT_NEAR(At(K, m.ld(), i, j), At(full, m.ld(), i, j), 1e-9) << i << "," << j;
}

TEST(StiffnessAssembly, ElementWiseDampingValuesByType) {
  const double k0 = 200.0, h = 0.03, T = 0.8, T1 = 1.6, c = 9.0;
  struct Case {
    int type;
    double value;
  };
  const Case cases[] = {{1, k0}, {21, k0 * h * T1 / 3.141592653589793}, {22, k0 * h * T / 3.141592653589793}, {23, k0 * h}, {31, c}};
  Model m;
  m.Freedoms({1}, 1);
  m.Word(21, 1);
  m.counts.FrameSizeTable(1, 1, 1) = 1;
  m.counts.FrameSizeTable(1, 1, 2) = 1;
  m.Create();
  structtest::ShearFrame(m, 1, 1, {k0});
  m.R(TABLE_FREL, 31, 1, 1, 1, h);
  m.R(TABLE_FREL, 32, 1, 1, 1, c);
  m.R(TABLE_FREL, 33, 1, 1, 1, T);
  m.R(core::TABLE_EIGEN_UPPER, core::EIGEN_PERIOD, 1, 0, 0, T1);
  for (const Case& cs : cases) {
    Assembly as(m);
    Matrix K = m.Square();
    as.Run(0, cs.type, K);
    EXPECT_NEAR(At(K, m.ld(), 1, 1), cs.value, 1e-12) << cs.type;
    // The damping types keep their element and frame matrices beside the stiffness's.
    int slot = cs.type == 1 ? 2 : 3;
    EXPECT_NEAR(m.Pair(26, core::PAIR_MEMBER_2, slot, 1, 1, 1, 1, 1), cs.value, 1e-12) << cs.type;
  }
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_FRAME_MEMBER, 1, 1, 1, 0, 1, 1), k0);
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_FRAME_MEMBER, 2, 1, 1, 0, 1, 1), c);
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_UPPER, 2, 1, 0, 0, 1, 1), k0);
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_UPPER, 3, 1, 0, 0, 1, 1), c);
}

TEST(StiffnessAssembly, ElementWiseDampingBuildsTheBaseOnlyWhenTheBaseIsDampedByItsElements) {
  for (int baseType : {0, 1, 11}) {
    Model m;
    m.Freedoms({1, 4}, 1);
    m.Word(23, 1);
    m.Create();
    m.state.options(core::OPTION_BASE_DAMPING_TYPE) = static_cast<int16_t>(baseType);
    m.R(core::TABLE_SWAY, 38, 1, 1, 0, 100.0);
    m.R(core::TABLE_SWAY, 31, 1, 1, 0, 0.02);
    Assembly as(m);
    Matrix C = m.Square();
    At(C, m.ld(), 2, 2) = -5.0;  // whatever the caller had there stays unless the base is built
    as.Run(0, 23, C);
    EXPECT_DOUBLE_EQ(At(C, m.ld(), 2, 2), baseType == 1 ? 2.0 : -5.0) << baseType;
  }
}

}  // namespace

// Frames in both directions, at angles and eccentricities, over three floors: each frame adds its
// storey matrix projected on its direction vector, whichever blocks that vector reaches. A
// rebuild after one frame changed gives, bit for bit, what a fresh assembly gives.
TEST(StiffnessAssembly, FramesOfBothDirectionsReachTheBlocksOfTheirDirectionVectors) {
  struct Frame {
    int direction;
    std::vector<double> k;
    double theta, e;
  };
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"square", {{1, {900.0, 610.0, 275.0}, 0.0, 2.5}, {1, {430.0, 380.0, 120.0}, 0.0, -1.25}, {2, {700.0, 520.0, 90.0}, 0.0, 3.0}}},
      {"angled", {{1, {810.0, 455.0, 305.0}, 0.35, 1.5}, {2, {640.0, 335.0, 170.0}, -0.2, 0.0}, {2, {95.0, 60.0, 45.0}, 0.0, -4.0}}},
  };
  const int n = 3;
  for (const Case& cs : cases) {
    Model m;
    m.Freedoms({1, 2, 3}, n);
    int perDirection[3] = {0, 0, 0};
    for (const Frame& fr : cs.frames) ++perDirection[fr.direction];
    m.Word(21, perDirection[1]);
    m.Word(22, perDirection[2]);
    int next[3] = {0, 0, 0};
    for (const Frame& fr : cs.frames) {
      const int f = ++next[fr.direction];
      m.counts.FrameSizeTable(fr.direction, f, 1) = n;
      m.counts.FrameSizeTable(fr.direction, f, 2) = n;
    }
    m.Create();
    m.OpenResults();
    next[1] = next[2] = 0;
    for (const Frame& fr : cs.frames) {
      const int f = ++next[fr.direction];
      structtest::ShearFrame(m, fr.direction, f, std::vector<double>(n, 0.0), 3, fr.theta, fr.e);
      for (int i = 1; i <= n; ++i) m.Current(TABLE_FREL, 21, fr.direction, f, i, fr.k[static_cast<size_t>(i - 1)]);
    }
    Assembly as(m);
    Matrix K = m.Square();
    ASSERT_EQ(as.Run(1, 1, K), 0) << cs.name;
    // Freedom (g, i): group g (X, Y, theta) of floor i.
    auto expected = [&](int g1, int i, int g2, int j) {
      double sum = 0.0;
      for (const Frame& fr : cs.frames) {
        const double c = std::cos(fr.theta), s = std::sin(fr.theta);
        const double v[3] = {fr.direction == 1 ? c : -s, fr.direction == 1 ? s : c,
                             fr.direction == 1 ? -fr.e : fr.e};
        double lateral = 0.0;
        for (int storey = 1; storey <= n; ++storey) {
          const double k = fr.k[static_cast<size_t>(storey - 1)];
          const bool iIn = i == storey || i == storey - 1, jIn = j == storey || j == storey - 1;
          if (iIn && jIn && i >= 1 && j >= 1) lateral += (i == j ? k : -k);
        }
        sum += lateral * v[g1 - 1] * v[g2 - 1];
      }
      return sum;
    };
    for (int g1 = 1; g1 <= 3; ++g1)
      for (int i = 1; i <= n; ++i)
        for (int g2 = 1; g2 <= 3; ++g2)
          for (int j = 1; j <= n; ++j)
            EXPECT_NEAR(At(K, m.ld(), (g1 - 1) * n + i, (g2 - 1) * n + j), expected(g1, i, g2, j), 1e-9)
                << cs.name << ": " << g1 << "," << i << " / " << g2 << "," << j;

    // The last frame's middle storey yields: only that frame is flagged.
    const Frame& last = cs.frames.back();
    const int lastFrame = next[last.direction];
    m.Current(TABLE_FREL, 21, last.direction, lastFrame, 2, 0.37 * last.k[1]);
    as.flags.Frame(last.direction, lastFrame) = 1;
    as.flags.Group(1) = 1;
    as.flags.Group(2) = 1;
    ASSERT_EQ(as.Run(1, 1, K), 0) << cs.name;
    Assembly fresh(m);
    Matrix full = m.Square();
    ASSERT_EQ(fresh.Run(1, 1, full), 0) << cs.name;
    for (int i = 1; i <= 3 * n; ++i)
      for (int j = 1; j <= 3 * n; ++j) EXPECT_EQ(At(K, m.ld(), i, j), At(full, m.ld(), i, j)) << cs.name << i << "," << j;
  }
}

// A frame in X whose matrix is no number leaves no block of the floors clean, the Y block
// included, so that the check of the whole matrix stops the analysis.
TEST(StiffnessAssembly, FrameMatrixThatIsNoNumberReachesEveryBlock) {
  Model m;
  m.Freedoms({1, 2, 3}, 1);
  m.Word(21, 1);
  m.counts.FrameSizeTable(1, 1, 1) = 1;
  m.counts.FrameSizeTable(1, 1, 2) = 1;
  m.Create();
  m.OpenResults();
  structtest::ShearFrame(m, 1, 1, {0.0});
  m.Current(TABLE_FREL, 21, 1, 1, 1, std::nan(""));
  Assembly as(m);
  Matrix K = m.Square();
  EXPECT_GT(as.Run(1, 1, K), 0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_TRUE(std::isnan(At(K, m.ld(), i, j))) << i << "," << j;
}
