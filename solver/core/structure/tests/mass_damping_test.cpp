/*
 * Checks the assembly of the mass matrix, the damping matrix and the base dampers on small models
 * whose results can be worked out by hand. Each test sets freedoms and counts, calls Create,
 * writes record fields and options, then runs the assembly and compares both the returned matrix
 * and the copy kept in the pair tables. MassWork supplies the scratch buffers for the mass runs.
 * DampedBuilding goes further: it builds mass and stiffness, solves for the modes, and then lets
 * each damping type be judged by the modal ratios it yields.
 */
#include "structure/MassDamping.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solvercore/elementfields.h"
#include "structure/PairSlots.h"
#include "structuremodel.h"

namespace {

using core::TABLE_BUILDING;
using core::TABLE_FLOR;
using structtest::Assembly;
using structtest::At;
using structtest::Matrix;
using structtest::Model;

// Equals 1/980 to double precision, so a weight of 980 gives a mass of 1. Floor masses are
// compared with products of this factor because the exact EXPECT_EQ checks would notice a last-bit
// difference from dividing by 980.
constexpr double kFloorFactor = 0.0010204081632653062;

// Owns the buffers that AssembleMassMatrix writes besides M. The base matrix has 25 entries with a
// stride of 5, so base[6] is entry (2, 2); it stays readable after Run.
struct MassWork {
  explicit MassWork(const Model& m)
      : base(25, 0.0),
        T(m.Square()),
        floorWork(static_cast<size_t>(m.state.limits(core::LIMIT_FLOORS) * m.state.limits(core::LIMIT_FLOORS)), 0.0),
        v1(static_cast<size_t>(m.ld()), 0.0),
        v2(v1),
        v3(v1) {}
  // Variant 1 gives the plain masses and variant 24 the masses times their damping ratios. The
  // assembly's return value is passed on, and 0 is what a complete model must give.
  int Run(Model& m, int mode, int variant, Matrix& M) {
    return core::AssembleMassMatrix(m.state, mode, variant, M.data(), base.data(), T.data(), floorWork.data(),
                                    v1.data(), v2.data(), v3.data());
  }
  Matrix base, T, floorWork;
  // v1 must stay declared ahead of v2 and v3: members are initialised in declaration order, and
  // both are copies of it.
  std::vector<double> v1, v2, v3;
};

TEST(MassMatrix, ShearBuildingHasTheFloorMassesOnItsDiagonal) {
  const double w[3] = {980.0, 490.0, 245.0};
  Model m;
  // Two freedoms on three floors give six rows: X of floors 1 to 3, then Y of floors 1 to 3.
  m.Freedoms({1, 2}, 3);
  m.Create();
  for (int i = 1; i <= 3; ++i) {
    m.R(TABLE_FLOR, 21, i, 0, 0, w[i - 1]);
    // Y gets twice the X weight so that a mix-up of the two directions shows.
    m.R(TABLE_FLOR, 22, i, 0, 0, 2 * w[i - 1]);
  }
  MassWork mw(m);
  Matrix M = m.Square();
  ASSERT_EQ(mw.Run(m, 0, 1, M), 0);
  const int ld = m.ld();
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      double expected = 0.0;
      // For i = 5 this is floor 2 in Y: 2 * w[1] = 980, times the factor gives 1.
      if (i == j) expected = (i <= 3 ? w[i - 1] : 2 * w[i - 4]) * kFloorFactor;
      EXPECT_EQ(At(M, ld, i, j), expected) << i << "," << j;
    }
  }
  // The floor tables number floors within one direction, X in slot 1 and Y in slot 2, while the
  // upper table uses the row of the whole matrix, so Y of floor 3 is (3, 3) in one and (6, 6) in
  // the other.
  EXPECT_EQ(m.Pair(26, core::PAIR_FLOOR, 1, 1, 0, 0, 2, 2), w[1] * kFloorFactor);
  EXPECT_EQ(m.Pair(26, core::PAIR_FLOOR, 2, 1, 0, 0, 3, 3), 2 * w[2] * kFloorFactor);
  EXPECT_EQ(m.Pair(26, core::PAIR_UPPER, 1, 1, 0, 0, 6, 6), 2 * w[2] * kFloorFactor);
}

TEST(MassMatrix, BaseMassesAndTheRockingMapping) {
  const double w[2] = {1000.0, 800.0}, h[2] = {3.0, 6.5}, wXo = 1960.0, wRx = 98000.0;
  Model m;
  // The rows are X of floors 1 and 2, then base sway as row 3 and base rocking as row 4.
  m.Freedoms({1, 4, 7}, 2);
  m.Create();
  for (int i = 1; i <= 2; ++i) {
    m.R(TABLE_FLOR, 21, i, 0, 0, w[i - 1]);
    m.R(TABLE_FLOR, 8, i, 0, 0, h[i - 1]);
  }
  m.R(TABLE_BUILDING, 21, 1, 0, 0, wXo);
  m.R(TABLE_BUILDING, 24, 1, 0, 0, wRx);
  MassWork mw(m);
  Matrix M = m.Square();
  ASSERT_EQ(mw.Run(m, 0, 1, M), 0);
  const int ld = m.ld();
  const double m1 = w[0] * kFloorFactor, m2 = w[1] * kFloorFactor;
  EXPECT_DOUBLE_EQ(mw.base[0], wXo / 980.0);
  EXPECT_DOUBLE_EQ(mw.base[6], wRx / 980.0);
  // Floors move with the rocking angle times their height: M := T'MT.
  EXPECT_DOUBLE_EQ(At(M, ld, 1, 1), m1);
  // Coupling of floor 1 with rocking: 1000 / 980 * 3.0, about 3.06.
  EXPECT_DOUBLE_EQ(At(M, ld, 1, 4), m1 * h[0]);
  EXPECT_DOUBLE_EQ(At(M, ld, 4, 2), m2 * h[1]);
  // The rocking inertia 98000 / 980 = 100 gains about 9.18 from floor 1 and 34.49 from floor 2,
  // about 143.67 in all.
  EXPECT_DOUBLE_EQ(At(M, ld, 4, 4), wRx / 980.0 + m1 * h[0] * h[0] + m2 * h[1] * h[1]);
  // The sway entry holds the base's own mass of 2 alone; no floor mass is added to it.
  EXPECT_DOUBLE_EQ(At(M, ld, 3, 3), wXo / 980.0);
  EXPECT_DOUBLE_EQ(At(M, ld, 3, 4), 0.0);
  // The base table keeps the matrix from before the mapping, so rocking is still 100 here, while
  // the table of all freedoms holds the mapped coupling.
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_BASE, 1, 1, 0, 0, 2, 2), wRx / 980.0);
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_ALL, 1, 1, 0, 0, 4, 1), m1 * h[0]);
}

TEST(MassMatrix, MassTimesDampingRatiosLeavesTheBaseToItsDampersWhenTheyHaveOne) {
  struct Case {
    int baseType;
    double expectedXo;
  };
  // Base types 0 and 1 take mass times ratio, 1 * 0.2. Types 11 and 31 must leave the caller's
  // entry untouched, hence the marker value -3.
  const Case cases[] = {{0, 980.0 / 980.0 * 0.2}, {1, 0.2}, {11, -3.0}, {31, -3.0}};
  for (const Case& c : cases) {
    Model m;
    m.Freedoms({1, 4}, 1);
    m.Create();
    m.state.options(core::OPTION_BASE_DAMPING_TYPE) = static_cast<int16_t>(c.baseType);
    m.R(TABLE_FLOR, 21, 1, 0, 0, 490.0);
    m.R(TABLE_FLOR, 31, 1, 0, 0, 0.05);
    m.R(TABLE_BUILDING, 21, 1, 0, 0, 980.0);
    m.R(TABLE_BUILDING, 33, 1, 0, 0, 0.2);
    MassWork mw(m);
    Matrix C = m.Square();
    // Row 2 is the base sway, as there is one floor. The marker tells an entry left alone from one
    // overwritten with zero.
    At(C, m.ld(), 2, 2) = -3.0;
    mw.Run(m, 0, 24, C);
    EXPECT_DOUBLE_EQ(At(C, m.ld(), 1, 1), 490.0 * kFloorFactor * 0.05) << c.baseType;
    EXPECT_DOUBLE_EQ(At(C, m.ld(), 2, 2), c.expectedXo) << c.baseType;
    // The weighted floor masses go to slot 10, beside the plain ones in slot 1.
    EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_FLOOR, 10, 1, 0, 0, 1, 1), 490.0 * kFloorFactor * 0.05);
  }
}

// Three storeys in X: floor masses, a shear frame and the floor-wise values every damping type
// reads.
struct DampedBuilding {
  // Init has to run inside the initialiser of the first member after m, because the assembly, the
  // work buffers and the square matrices take their sizes from a model that is already created.
  DampedBuilding() : as(Init(m)), mw(m), M(m.Square()), K(m.Square()), C(m.Square()), W(m.Square()) {
    // Both matrices must be filled before Solve, which derives the modes from them.
    mw.Run(m, 0, 1, M);
    as.Run(0, 1, K);
    modes = structtest::Solve(m.ld(), n, M, K);
    zeta.assign(static_cast<size_t>(m.ld()), 0.0);
    w.assign(static_cast<size_t>(m.ld()), 0.0);
  }
  static Model& Init(Model& m) {
    m.Freedoms({1}, 3);
    m.Word(21, 1);
    m.counts.FrameSizeTable(1, 1, 1) = 3;
    m.counts.FrameSizeTable(1, 1, 2) = 3;
    m.Create();
    structtest::ShearFrame(m, 1, 1, {3000.0, 2000.0, 1200.0});
    const double weight[3] = {900.0, 850.0, 700.0}, floorRatio[3] = {0.02, 0.05, 0.03};
    const double elementRatio[3] = {0.01, 0.04, 0.06}, modeRatio[3] = {0.02, 0.03, 0.04};
    // Ratios differ from storey to storey and floor to floor, so an average with the wrong weights
    // cannot pass by chance.
    for (int i = 1; i <= 3; ++i) {
      m.R(TABLE_FLOR, 21, i, 0, 0, weight[i - 1]);
      m.R(TABLE_FLOR, 31, i, 0, 0, floorRatio[i - 1]);
      m.R(core::TABLE_FREL, 31, 1, 1, i, elementRatio[i - 1]);
      m.R(core::TABLE_FREL, 32, 1, 1, i, 10.0 * i);
      m.R(core::TABLE_FREL, 33, 1, 1, i, 0.3 * i);
      m.R(core::TABLE_MODE, 1, i, 0, 0, modeRatio[i - 1]);
    }
    m.R(TABLE_BUILDING, 31, 1, 0, 0, 0.15);
    m.R(TABLE_BUILDING, 32, 1, 0, 0, 0.002);
    m.R(core::TABLE_EIGEN_UPPER, core::EIGEN_PERIOD, 1, 0, 0, 0.7);
    return m;
  }
  // The callers' sequence: element-wise terms or the weighted masses first, then the damping.
  int Damping(int type) {
    m.state.options(core::OPTION_DAMPING_TYPE) = static_cast<int16_t>(type);
    // C is shared by all types, so terms of the previous type would otherwise remain in the sum.
    std::fill(C.begin(), C.end(), 0.0);
    if (type == 21 || type == 22 || type == 23 || type == 31) {
      Assembly e(m);
      e.Run(0, type, C);
    }
    if (type == 24) mw.Run(m, 0, 24, C);
    // Snapshot taken before the call below, which may replace C; the expected ratios of types 21
    // to 24 and 31 are computed from it. For the other types it is all zeros.
    elementwise = C;
    return core::AssembleDampingMatrix(m.state, 0, 0, modes.omega.data(), M.data(), K.data(), modes.Phi.data(),
                                       zeta.data(), C.data(), W.data(), w.data());
  }
  // Ratio of mode i, counted from 1, as phi' A phi / (2 omega). There is no division by a modal
  // mass, so the modes must be scaled to unit modal mass.
  double Ratio(const Matrix& A, int i) {
    return structtest::Modal(A, modes, m.ld(), n, i, i) / (2.0 * modes.omega[static_cast<size_t>(i - 1)]);
  }

  static constexpr int n = 3;
  Model m;
  Assembly as;
  MassWork mw;
  Matrix M, K, C, W, elementwise;
  structtest::Modes modes;
  std::vector<double> zeta, w;
};

TEST(DampingMatrix, EveryDampingTypeGivesTheRatiosItPromises) {
  DampedBuilding b;
  const std::vector<double>& om = b.modes.omega;
  // These repeat values stored by Init: the ratios of modes 1 and 2, and the building's two
  // coefficients.
  const double h = 0.02, h1 = 0.02, h2 = 0.03, alpha = 0.15, beta = 0.002;
  struct Case {
    int type;
    bool modal;
  };  // modal: C must be diagonal in the modes
  // Types 21, 22 and 31 keep a matrix made storey by storey, which couples the modes, so only
  // their diagonal terms are checked.
  const Case cases[] = {
      {0, true},
      {1, true},
      {2, true},
      {3, true},
      {4, true},
      {11, true},
      {21, false},
      {22, false},
      {31, false},
      {23, true},
      {24, true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(b.Damping(c.type), 0) << c.type;
    for (int i = 1; i <= 3; ++i) {
      double w = om[static_cast<size_t>(i - 1)], expected = 0.0;
      switch (c.type) {
        // A mode at twice the first frequency gets half the ratio here, 0.01, and twice the ratio,
        // 0.04, under type 2.
        case 1: expected = h * om[0] / w; break;
        case 2: expected = h * w / om[0]; break;
        case 3: {
          // The curve must pass through both given ratios. With w1 = 1 and w2 = 2, bt = 0.08 / 3
          // and al = 0.04 / 3, which gives 0.02 at w1 and 0.03 at w2; mode 3 follows from the
          // curve.
          double w1 = om[0], w2 = om[1];
          double bt = 2 * (h2 * w2 - h1 * w1) / (w2 * w2 - w1 * w1);
          double al = 2 * w1 * w2 * (h1 * w2 - h2 * w1) / (w2 * w2 - w1 * w1);
          expected = bt * w / 2 + al / (2 * w);
          if (i <= 2) {
            EXPECT_NEAR(expected, i == 1 ? h1 : h2, 1e-12);
          }
          break;
        }
        case 4: expected = beta * w / 2 + alpha / (2 * w); break;
        case 11: expected = 0.02 + 0.01 * (i - 1); break;
        case 21:
        case 22:
        case 31: expected = b.Ratio(b.elementwise, i); break;
        // The mean of the element ratios weighted by each element's stiffness share in the mode;
        // type 24 does the same with floor masses.
        case 23:
          expected = structtest::Modal(b.elementwise, b.modes, b.m.ld(), 3, i, i) /
                     structtest::Modal(b.K, b.modes, b.m.ld(), 3, i, i);
          break;
        case 24:
          expected = structtest::Modal(b.elementwise, b.modes, b.m.ld(), 3, i, i) /
                     structtest::Modal(b.M, b.modes, b.m.ld(), 3, i, i);
          break;
        default: break;
      }
      EXPECT_NEAR(b.zeta[static_cast<size_t>(i - 1)], expected, 1e-9) << "type " << c.type << " mode " << i;
      // Through the modal transformation of the damping matrix itself.
      EXPECT_NEAR(b.Ratio(b.C, i), expected, 1e-9) << "type " << c.type << " mode " << i;
      if (c.modal) {
        for (int j = 1; j < i; ++j) EXPECT_NEAR(structtest::Modal(b.C, b.modes, b.m.ld(), 3, i, j), 0.0, 1e-9);
      }
      // Mode 0 stores the ratio in field 10 of the eigen results.
      EXPECT_DOUBLE_EQ(
          core::RecordStoreGetReal(b.m.state, 25, core::TABLE_EIGEN_UPPER, core::EIGEN_DAMPING_RATIO, i, 0, 0),
          b.zeta[static_cast<size_t>(i - 1)]);
    }
    EXPECT_DOUBLE_EQ(b.m.Pair(26, core::PAIR_UPPER, 3, 1, 0, 0, 2, 1), At(b.C, b.m.ld(), 2, 1)) << c.type;
  }
  // The element-wise types keep the element-wise matrix.
  b.Damping(31);
  EXPECT_EQ(b.C, b.elementwise);
}

TEST(DampingMatrix, ZeroFrequencyGivesNoInfiniteRatio) {
  DampedBuilding b;
  // With a zero first frequency the formulas of types 1 to 3 divide by zero, so the assembly has
  // to report it and still return finite numbers.
  b.modes.omega[0] = 0.0;
  for (int type : {1, 2, 3}) {
    EXPECT_GE(b.Damping(type), 1) << type;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(b.zeta[static_cast<size_t>(i)])) << type;
    for (double v : b.C) ASSERT_TRUE(std::isfinite(v)) << type;
  }
}

// A floor over a base with sway Xo: one damper per base freedom, capped at 2 sqrt(m k).
TEST(BaseDamping, DamperByTypeCappedAtCriticalDamping) {
  // The cap is 2 * sqrt(4 * 900) = 120.
  const double m = 4.0, k = 900.0, ccr = 2.0 * std::sqrt(m * k), pi = 3.141592653589793;
  struct Case {
    int type;
    double h, T1, Tbase, coefficient, expected;
  };
  // The period not in use is set far off, so reading the wrong one changes the result. Types 21
  // and 22 take T1, 23 and 24 take Tbase. Type 21 with T1 = 2 gives 0.05 * 4 pi * 4 / 2, about
  // 1.26; a ratio of 1.5 under type 11 would give 180 and is cut to 120. A period of zero or less
  // yields the cap.
  const Case cases[] = {
      {0, 0.1, 1.0, 1.0, 5.0, 0.0},
      {11, 0.1, 1.0, 1.0, 5.0, 0.1 * ccr},
      {11, 1.5, 1.0, 1.0, 5.0, ccr},
      {21, 0.05, 2.0, 9.0, 5.0, 0.05 * 4.0 * pi * m / 2.0},
      {21, 0.05, 0.0, 9.0, 5.0, ccr},
      {21, 0.05, -1.0, 9.0, 5.0, ccr},
      {23, 0.05, 9.0, 2.0, 5.0, 0.05 * 4.0 * pi * m / 2.0},
      {23, 0.05, 9.0, 0.0, 5.0, ccr},
      {22, 0.02, 0.5, 9.0, 5.0, 0.5 * 0.02 * k / pi},
      {22, 0.9, 9.0, 0.1, 5.0, ccr},
      {24, 0.02, 9.0, 0.5, 5.0, 0.5 * 0.02 * k / pi},
      {31, 0.1, 1.0, 1.0, 7.5, 7.5},
  };
  for (const Case& c : cases) {
    Model md;
    md.Freedoms({1, 4}, 1);
    md.Create();
    md.state.options(core::OPTION_BASE_DAMPING_TYPE) = static_cast<int16_t>(c.type);
    md.R(TABLE_BUILDING, 38, 1, 0, 0, c.h);
    md.R(TABLE_BUILDING, 43, 1, 0, 0, c.coefficient);
    md.R(TABLE_BUILDING, 56, 1, 0, 0, c.Tbase);
    md.R(core::TABLE_EIGEN_ALL, core::EIGEN_PERIOD, 1, 0, 0, c.T1);
    Matrix baseM(25, 0.0), baseK(25, 0.0), baseC(25, 0.0), T = md.Square(), C = md.Square();
    std::vector<double> x(static_cast<size_t>(md.ld())), y(x), w(x);
    // Sway is the single base freedom, so entry (1, 1) is all that the base matrices need.
    baseM[0] = m;
    baseK[0] = k;
    At(C, md.ld(), 2, 2) = 123.0;  // cleared first
    ASSERT_EQ(core::AssembleBaseDamping(md.state, 0, baseM.data(), baseK.data(), C.data(), baseC.data(), T.data(),
                                        x.data(), y.data(), w.data()),
              0);
    EXPECT_NEAR(baseC[0], c.expected, 1e-12) << c.type << " h " << c.h;
    EXPECT_NEAR(At(C, md.ld(), 2, 2), c.expected, 1e-12) << c.type;
    EXPECT_NEAR(md.Pair(26, core::PAIR_BASE, 3, 1, 0, 0, 1, 1), c.expected, 1e-12);
    EXPECT_NEAR(md.Pair(26, core::PAIR_ALL, 3, 1, 0, 0, 2, 2), c.expected, 1e-12);
  }
}

TEST(BaseDamping, ModelWithoutBaseIsLeftAlone) {
  Model md;
  md.Freedoms({1}, 1);
  md.Create();
  md.state.options(core::OPTION_BASE_DAMPING_TYPE) = 11;
  Matrix baseM(25, 1.0), baseK(25, 1.0), baseC(25, 0.0), T = md.Square(), C = md.Square();
  std::vector<double> x(static_cast<size_t>(md.ld())), y(x), w(x);
  // A marker in the floor's own entry: type 11 asks for a damper, but without a base freedom there
  // is no row to put it in.
  C[0] = 3.0;
  core::AssembleBaseDamping(md.state, 0, baseM.data(), baseK.data(), C.data(), baseC.data(), T.data(), x.data(),
                            y.data(), w.data());
  EXPECT_EQ(C[0], 3.0);
  EXPECT_EQ(baseC[0], 0.0);
}

}  // namespace
