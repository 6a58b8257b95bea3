// Frames of model 2 over a small in-memory model: a two-level frame of two Timoshenko columns
// with a shear spring tied to the upper column, checked against a hand solution of the beams;
// the re-solve after a stiffness change; the member moments of frames whose springs are placed
// one by one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

#include "hysteresis/ElementUpdate.h"
#include "solvercore/constants.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "structure/StiffnessAssembly.h"
#include "testmodel.h"

namespace {

using hyst::ElementAddress;
using hyst::HysteresisState;

constexpr double kLength = 3.0, kE = 2000.0, kI = 0.01, kG = 800.0;
constexpr double kArea1 = 0.02, kArea2 = 0.015;  // shear areas of the two columns
constexpr double kSpring = 4.0;                  // shear spring tied to column 2

// The hand solution of the frame for level translations t1, t2 relative to the base: the level
// rotations from the moment balance of the columns, and each column's end forces in its own axes
// (shear and moment at the lower end, shear and moment at the upper end).
struct HandFrame {
  double area[2];  // the spring adds its shear area to column 2
  double r[2] = {0.0, 0.0};
  std::array<double, 4> end[2];

  // Timoshenko column in (v1, theta1, v2, theta2) with Phi = 12 EI / (G A L^2).
  static std::array<double, 16> Column(double area) {
    const double L = kLength, EI = kE * kI, Phi = 12.0 * EI / (kG * area * L * L);
    const double c = EI / (L * L * L * (1.0 + Phi));
    const double m[4][4] = {{12, 6 * L, -12, 6 * L},
                            {6 * L, (4 + Phi) * L * L, -6 * L, (2 - Phi) * L * L},
                            {-12, -6 * L, 12, -6 * L},
                            {6 * L, (2 - Phi) * L * L, -6 * L, (4 + Phi) * L * L}};
    std::array<double, 16> k{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) k[static_cast<std::size_t>(4 * i + j)] = c * m[i][j];
    return k;
  }

  HandFrame(double t1, double t2, double area1 = kArea1) : area{area1, kArea2 + kSpring * kLength / kG} {
    const auto k1 = Column(area[0]), k2 = Column(area[1]);
    auto K = [](const std::array<double, 16>& k, int i, int j) { return k[static_cast<std::size_t>(4 * i + j)]; };
    // A translation of the frame is the opposite displacement along the columns' axes.
    const double v1 = -t1, v2 = -t2;
    // Moment balance at level 1 (top of column 1, foot of column 2) and level 2 (top of column 2).
    const double a11 = K(k1, 3, 3) + K(k2, 1, 1), a12 = K(k2, 1, 3);
    const double b1 = -(K(k1, 3, 2) * v1 + K(k2, 1, 0) * v1 + K(k2, 1, 2) * v2);
    const double a21 = K(k2, 3, 1), a22 = K(k2, 3, 3);
    const double b2 = -(K(k2, 3, 0) * v1 + K(k2, 3, 2) * v2);
    const double det = a11 * a22 - a12 * a21;
    r[0] = (b1 * a22 - a12 * b2) / det;
    r[1] = (a11 * b2 - a21 * b1) / det;
    const double u1[4] = {0.0, 0.0, v1, r[0]}, u2[4] = {v1, r[0], v2, r[1]};
    for (int i = 0; i < 4; ++i) {
      end[0][static_cast<std::size_t>(i)] = 0.0;
      end[1][static_cast<std::size_t>(i)] = 0.0;
      for (int j = 0; j < 4; ++j) {
        end[0][static_cast<std::size_t>(i)] += K(k1, i, j) * u1[j];
        end[1][static_cast<std::size_t>(i)] += K(k2, i, j) * u2[j];
      }
    }
  }
  // Share of column c's shear carried by the column itself (the rest by the tied spring).
  double Share(int c) const { return (c == 0 ? kArea1 : kArea2) / area[c]; }
  double ShearStiffness(int c) const { return kG * area[c] / kLength; }
  // Level translations under level forces p1, p2: the frame's lateral stiffness from two unit
  // translations (the column shears acting on each level), inverted.
  static void Translations(double area1, double p1, double p2, double& t1, double& t2) {
    const HandFrame a(1.0, 0.0, area1), b(0.0, 1.0, area1);
    const double k11 = a.end[0][0] - a.end[1][0], k21 = a.end[1][0];
    const double k12 = b.end[0][0] - b.end[1][0], k22 = b.end[1][0];
    const double det = k11 * k22 - k12 * k21;
    t1 = (p1 * k22 - k12 * p2) / det;
    t2 = (k11 * p2 - k21 * p1) / det;
  }
};

// The core's small model with its X frame cut to two levels and three elements.
struct FrameFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  hyst::ResponseVectors vectors;
  std::ostringstream console;
  int ld = 0;

  FrameFixture() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = coretest::SmallModel(state.limits, counts);
    counts.FrameSizeTable(1, 1, 1) = 2;
    counts.FrameSizeTable(1, 1, 2) = 3;
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
    state.options(core::OPTION_ANALYSIS_KIND) = 1;
    ld = state.limits(core::LIMIT_FRAME_MEMBERS);
    for (auto& v : vectors.v) v.assign(static_cast<std::size_t>(state.dofs.wholeOrder), 0.0);
  }
  ~FrameFixture() override { state.files.CloseAll(); }

  void Put23(int kind, int field, int item, int sub1, int sub2, std::int16_t v) {
    core::RecordStorePutShort(state, 23, kind, field, item, sub1, sub2, v);
  }
  void Put25(int e, int field, double v) { core::RecordStorePutReal(state, 25, core::TABLE_FREL, field, 1, 1, e, v); }
  void Put33(int e, int field, double v) { core::RecordStorePutReal(state, 33, core::TABLE_FREL, field, 1, 1, e, v); }
  double R33(int e, int field) { return core::RecordStoreGetReal(state, 33, core::TABLE_FREL, field, 1, 1, e); }
  void Element(int e, int f42, int f43, int code, int form, int owner) {
    Put23(core::TABLE_FREL, 42, 1, 1, e, static_cast<std::int16_t>(f42));
    Put23(core::TABLE_FREL, 43, 1, 1, e, static_cast<std::int16_t>(f43));
    Put23(core::TABLE_FREL, 44, 1, 1, e, static_cast<std::int16_t>(code));
    Put23(core::TABLE_FREL, 45, 1, 1, e, static_cast<std::int16_t>(form));
    Put23(core::TABLE_FREL, 46, 1, 1, e, static_cast<std::int16_t>(owner));
  }
  void Column(int e, double area) {
    Put25(e, 61, kLength);
    Put25(e, 81, kE);
    Put25(e, 86, kI);
    Put25(e, 101, kG);
    Put33(e, 40, area);
    Put33(e, 21, kG * area / kLength);
  }
  // Frame model 2 with member rotations (loading mode 1): column 1 from the base to level 1,
  // column 2 from level 1 to level 2, element 3 a shear spring tied to column 2. Levels 1 and 2
  // stand on floors 1 and 2. The frame matrices are assembled from the current stiffness.
  void BuildFrame() {
    Put23(core::TABLE_FRAM, 1, 1, 1, 0, 2);
    Put23(core::TABLE_FRAM, 7, 1, 1, 0, 1);
    for (int j = 1; j <= 2; ++j) Put23(core::TABLE_FRMA, 1, 1, 1, j, static_cast<std::int16_t>(j));
    Element(1, 0, 1, 1, 1, 0);
    Element(2, 1, 2, 1, 1, 0);
    Element(3, 1, 2, 1, 0, 2);
    Column(1, kArea1);
    Column(2, kArea2);
    Put33(3, 21, kSpring);
    Assemble();
  }
  void Assemble() {
    core::RebuildFlags flags(state.limits(core::LIMIT_FRAMES));
    flags.RaiseAll();
    std::vector<double> lateral(static_cast<std::size_t>(ld * ld)), full(static_cast<std::size_t>(4 * ld * ld));
    ASSERT_EQ(core::AssembleFrameElementStiffness(state, 1, core::ASSEMBLY_STIFFNESS, counts, flags, lateral.data(),
                                                  full.data()),
              0);
  }
  // Floor X motion of floors 1 and 2 and of the base, as displacement (V7) and increment (V10).
  void Motion(int vector, double x1, double x2, double base) {
    const int g1 = state.dofs.first[1], g4 = state.dofs.first[4];
    vectors.V(vector)[static_cast<std::size_t>(g1 - 1)] = x1;
    vectors.V(vector)[static_cast<std::size_t>(g1)] = x2;
    vectors.V(vector)[static_cast<std::size_t>(g4 - 1)] = base;
  }
  void Step(hyst::YieldFlagTables& flags) {
    hyst::ElementStepContext ctx{state, counts, {}, 10000, 10000, {}, &vectors, &flags, nullptr, nullptr, {}};
    ctx.dispatch.console = &console;
    hyst::UpdateElementsStep(ctx);
  }
};

TEST_F(FrameFixture, CoupledSystemGivesTheLevelTranslationsAndTheHandRotations) {
  BuildFrame();
  std::vector<double> K(static_cast<std::size_t>(ld * ld)), M(static_cast<std::size_t>(4 * ld * ld)), w, t;
  core::RecordStoreTransferSymmetricMatrix(state, ld, 1, 34, core::PAIR_FRAME_MEMBER, 1, 1, 1, 0, 1, 2, K.data());
  core::RecordStoreTransferSymmetricMatrix(state, 2 * ld, 1, 34, core::PAIR_FRAME_COUPLED, 1, 1, 1, 0, 1, 4, M.data());
  const double t1 = 0.010, t2 = 0.028;
  EXPECT_EQ(hyst::SolveFrameSystemFromProduct(2, K, ld, {t1, t2}, M, 2 * ld, w, t), 0);
  const HandFrame hand(t1, t2);
  const double scale = std::fabs(hand.r[0]) + std::fabs(hand.r[1]);
  EXPECT_NEAR(w[2], t1, 1e-12);
  EXPECT_NEAR(w[3], t2, 1e-12);
  EXPECT_NEAR(w[0], hand.r[0], 1e-9 * scale);
  EXPECT_NEAR(w[1], hand.r[1], 1e-9 * scale);
  // K x are the level forces that hold the frame: the column shears acting on each level.
  const double V1 = hand.end[0][0], V2 = hand.end[1][0];
  EXPECT_NEAR(t[1], V2, 1e-9 * std::fabs(V2));
  EXPECT_NEAR(t[0], V1 - V2, 1e-9 * std::fabs(V1));
}

TEST(FrameSystem, LevelWithoutBeamKeepsAZeroRotation) {
  // Two levels joined by springs only (k = 10 to the base, 5 between): no rotational stiffness.
  const int n = 2, ldM = 4;
  std::vector<double> M(16, 0.0), w;
  auto m = [&](int r, int c) -> double& { return M[static_cast<std::size_t>(r - 1 + ldM * (c - 1))]; };
  m(3, 3) = 15.0;
  m(4, 4) = 5.0;
  m(3, 4) = m(4, 3) = -5.0;
  EXPECT_EQ(hyst::SolveFrameSystemFromVector(n, {0.0, 5.0}, M, ldM, w), 0);
  EXPECT_EQ(w[0], 0.0);
  EXPECT_EQ(w[1], 0.0);
  EXPECT_NEAR(w[2], 0.5, 1e-15);
  EXPECT_NEAR(w[3], 1.5, 1e-15);
}

TEST_F(FrameFixture, ElasticStepGivesTheHandShearsMomentsAndSpringForce) {
  BuildFrame();
  Motion(7, 0.012, 0.030, 0.002);  // 0.010 and 0.028 relative to the base
  const HandFrame hand(0.010, 0.028);
  hyst::YieldFlagTables flags(1);
  Step(flags);
  const double drift[2] = {0.010, 0.018};
  for (int c = 0; c < 2; ++c) {
    const int e = c + 1;
    const double V = hand.end[c][0], M = hand.end[c][1];
    // The column's shear deformation, from its own share over the shear stiffness of the whole.
    EXPECT_NEAR(R33(e, 14), V / hand.ShearStiffness(c), 1e-12) << e;
    EXPECT_NEAR(R33(e, 20), 0.5 * hand.Share(c) * V * drift[c], 1e-12) << e;
    EXPECT_NEAR(R33(e, 5), std::fabs(hand.Share(c) * V), 1e-12) << e;
    EXPECT_NEAR(R33(e, 10), std::fabs(hand.Share(c) * M), 1e-9 * std::fabs(M)) << e;
  }
  // The tied spring takes the rest of column 2's shear through column 2's shear deformation.
  const double spring = (1.0 - hand.Share(1)) * hand.end[1][0];
  EXPECT_NEAR(R33(3, 14), R33(2, 14), 1e-15);
  EXPECT_NEAR(R33(3, 5), std::fabs(spring), 1e-12);
  EXPECT_NEAR(spring, kSpring * R33(2, 14), 1e-12);
  EXPECT_EQ(R33(3, 10), 0.0);
}

// The element forces of the same beam given with its ends the other way round (code 3) and of a
// free spring: the sign rules of both code pairs give one and the same element.
TEST_F(FrameFixture, SwappedEndsGiveTheSameElement) {
  BuildFrame();
  hyst::FrameWork fw;
  for (auto& lv : fw.LV) lv.assign(2, 0.0);
  fw.LV[3] = {0.010, 0.028};
  fw.F8 = {0.004, -0.002, 0.010, 0.028};  // rotations, then translations
  hyst::LoadContext lc{state, 10000, &vectors};
  const struct {
    int form;
    int L;
  } cases[] = {{1, 1}, {0, 0}, {0, 1}};
  for (const auto& c : cases) {
    std::array<HysteresisState, 2> s;
    for (int swapped = 0; swapped < 2; ++swapped) {
      if (swapped == 0) Element(2, 1, 2, 1, c.form, 0);
      if (swapped == 1) Element(2, 2, 1, 3, c.form, 0);
      hyst::LoadFrameElementModel2(lc, ElementAddress{core::TABLE_FREL, 1, 1, 2}, 0, c.L, 2, fw,
                                   s[static_cast<std::size_t>(swapped)]);
    }
    EXPECT_NE(s[0].R(45), 0.0) << c.form;
    EXPECT_NEAR(s[1].R(45), s[0].R(45), 1e-12) << c.form;
    EXPECT_NEAR(s[1].R(49), s[0].R(49), 1e-12) << c.form;
    EXPECT_NEAR(s[1].R(44), s[0].R(44), 1e-15) << c.form;
    EXPECT_NEAR(s[1].R(54), s[0].R(54), 1e-12) << c.form;
  }
  // A free spring of loading mode 0 reads the level translations: k times the drift.
  Element(2, 1, 2, 1, 0, 0);
  HysteresisState s;
  hyst::LoadFrameElementModel2(lc, ElementAddress{core::TABLE_FREL, 1, 1, 2}, 0, 0, 2, fw, s);
  EXPECT_NEAR(s.R(45), kG * kArea2 / kLength * 0.018, 1e-12);
}

// Elasto-plastic analysis, one step from a loaded state: force and moment are the previous ones
// plus the increments of the hand solution. After a stiffness change in the frame the moments are
// carried in two solves, to the origin of each element's new line and on from there; when the new
// lines keep the old stiffness the two solves add up to the same moments. The change is raised by
// hand, or by column 1 passing its yield force onto a second branch as stiff as the first.
TEST_F(FrameFixture, StepIncrementsAndTheTwoSolvesAgree) {
  state.options(core::OPTION_ANALYSIS_KIND) = 3;
  BuildFrame();
  Motion(7, 0.112, 0.230, 0.002);
  Motion(10, 0.012, 0.030, 0.002);
  const HandFrame hand(0.010, 0.028);
  const double previousForce[3] = {7.0, -3.0, 1.5}, previousMoment[3] = {2.0, -1.0, 0.0};
  enum {
    kDirect,
    kRaised,
    kYield
  };
  for (int run : {kDirect, kRaised, kYield}) {
    for (int e = 1; e <= 3; ++e) {
      Put33(e, 15, previousForce[e - 1]);
      Put33(e, 16, previousMoment[e - 1]);
      Put33(e, 14, 0.1);
    }
    if (run == kYield) {
      // Standard rule, bilinear, elastic so far with its yield force halfway through the step.
      Put23(core::TABLE_FREL, 2, 1, 1, 1, 1);
      Put23(core::TABLE_FREL, 3, 1, 1, 1, 1);
      core::RecordStorePutShort(state, 31, core::TABLE_FREL, 3, 1, 1, 1, 0);
      core::RecordStorePutShort(state, 31, core::TABLE_FREL, 4, 1, 1, 1, 1);
      core::RecordStorePutShort(state, 31, core::TABLE_FREL, 5, 1, 1, 1, -1);
      Put25(1, 21, kG * kArea1 / kLength);
      Put25(1, 106, kArea1);
      Put25(1, 126, 1.0);
      Put33(1, 23, previousForce[0] + 0.5 * hand.end[0][0]);
      Put33(1, 24, 1.0);
      Put33(1, 25, -100.0);
      Put33(1, 26, -1.0);
    }
    hyst::YieldFlagTables flags(1);
    if (run == kRaised) flags.stiffness.Frame(1, 1) = 1;
    Step(flags);
    for (int c = 0; c < 2; ++c) {
      const int e = c + 1;
      const double dV = hand.Share(c) * hand.end[c][0], dM = hand.Share(c) * hand.end[c][1];
      EXPECT_NEAR(R33(e, 15), previousForce[c] + dV, 1e-12) << run << e;
      EXPECT_NEAR(R33(e, 16), previousMoment[c] + dM, 1e-9 * (1.0 + std::fabs(dM))) << run << e;
      EXPECT_NEAR(R33(e, 59), hand.end[c][0] / hand.ShearStiffness(c), 1e-12) << run << e;
    }
    EXPECT_NEAR(R33(3, 15), previousForce[2] + kSpring * R33(2, 59), 1e-12) << run;
    EXPECT_EQ(R33(3, 16), 0.0) << run;
    // The frame's flag stays raised for the main routine's own assembly.
    EXPECT_EQ(flags.stiffness.Frame(1, 1), run == kDirect ? 0 : 1);
  }
  EXPECT_EQ(core::RecordStoreGetShort(state, 31, core::TABLE_FREL, 3, 1, 1, 1), 1);  // column 1 on its second branch
}

// Column 1 yields halfway through the step onto a branch of half its stiffness (and half its
// shear area). Its force follows the new line; the moments are carried to the yield point with
// the frame of the old column and from there with the frame rebuilt for the new one. Each solve
// takes the column's share in its own matrices: the first the area the column started the step
// with over the old total (all of it: column 1 has no spring), the second the new area over the
// rebuilt total.
TEST_F(FrameFixture, StiffnessChangeCarriesTheMomentsInTwoSolves) {
  state.options(core::OPTION_ANALYSIS_KIND) = 3;
  BuildFrame();
  Motion(7, 0.112, 0.230, 0.002);
  Motion(10, 0.012, 0.030, 0.002);
  const double previousForce[2] = {7.0, -3.0}, previousMoment[2] = {2.0, -1.0};
  for (int e = 1; e <= 2; ++e) {
    Put33(e, 15, previousForce[e - 1]);
    Put33(e, 16, previousMoment[e - 1]);
  }
  const HandFrame step(0.010, 0.028);
  const double dV1 = step.end[0][0], V2 = step.end[1][0];
  Put23(core::TABLE_FREL, 2, 1, 1, 1, 1);
  Put23(core::TABLE_FREL, 3, 1, 1, 1, 1);
  core::RecordStorePutShort(state, 31, core::TABLE_FREL, 4, 1, 1, 1, 1);
  core::RecordStorePutShort(state, 31, core::TABLE_FREL, 5, 1, 1, 1, -1);
  Put25(1, 21, kG * kArea1 / kLength);
  Put25(1, 106, kArea1);
  Put25(1, 126, 0.5);
  Put33(1, 23, previousForce[0] + 0.5 * dV1);
  Put33(1, 24, 1.0);
  Put33(1, 25, -100.0);
  Put33(1, 26, -1.0);
  hyst::YieldFlagTables flags(1);
  Step(flags);
  EXPECT_EQ(flags.stiffness.Frame(1, 1), 1);
  EXPECT_NEAR(R33(1, 21), 0.5 * kG * kArea1 / kLength, 1e-9);
  EXPECT_NEAR(R33(1, 80), 0.5 * kArea1, 1e-15);
  // Half the increment on the old line, the other half on the line of half the stiffness.
  EXPECT_NEAR(R33(1, 15), previousForce[0] + 0.75 * dV1, 1e-9);
  double a1, a2, b1, b2;
  HandFrame::Translations(kArea1, 0.5 * dV1, 0.0, a1, a2);
  HandFrame::Translations(0.5 * kArea1, 0.25 * dV1 - V2, V2, b1, b2);
  const HandFrame toYield(a1, a2), fromYield(b1, b2, 0.5 * kArea1);
  const double share2 = step.Share(1);
  const double expected1 = previousMoment[0] + toYield.end[0][1] + fromYield.end[0][1];
  const double expected2 = previousMoment[1] + share2 * (toYield.end[1][1] + fromYield.end[1][1]);
  EXPECT_NEAR(R33(1, 16), expected1, 1e-9 * std::fabs(expected1));
  EXPECT_NEAR(R33(2, 16), expected2, 1e-9 * std::fabs(expected2));
}

// ---- Member moments ----------------------------------------------------------------------------

// Each level gets the moments of the forces about the eccentric ends of the elements reaching it
// (opposite sign for X frames) and their own rotation terms; the base takes the balance.
TEST_F(FrameFixture, MemberMomentsFromEccentricEndsAndRotationTerms) {
  struct Case {
    const char* name;
    int ends[3][3];  // field 42, field 43, direction code
  };
  const Case cases[] = {
      {"chain", {{0, 1, 2}, {1, 2, 2}, {2, 1, 4}}},
      {"elements out of level order", {{1, 2, 2}, {0, 1, 2}, {2, 1, 1}}},
  };
  const double e63[3] = {0.5, -0.25, 0.75}, e64[3] = {0.125, 1.0, -0.5}, rot[3] = {0.3, -0.2, 0.05};
  const std::vector<double> x = {10.0, 20.0, 40.0};
  for (const Case& c : cases) {
    double expected[2] = {0.0, 0.0};
    for (int e = 1; e <= 3; ++e) {
      const int* en = c.ends[e - 1];
      Element(e, en[0], en[1], en[2], 0, 0);
      Put25(e, 63, e63[e - 1]);
      Put25(e, 64, e64[e - 1]);
      Put33(e, 81, rot[e - 1]);
      const bool swapped = en[2] == 3 || en[2] == 4;
      const int upper = swapped ? en[0] : en[1], lower = swapped ? en[1] : en[0];
      const double eUpper = swapped ? e64[e - 1] : e63[e - 1], eLower = swapped ? e63[e - 1] : e64[e - 1];
      const bool eccentric = en[2] == 2 || en[2] == 4;
      const double F = x[static_cast<std::size_t>(e - 1)];
      expected[upper - 1] += (eccentric ? -eUpper * F : 0.0) + rot[e - 1];
      if (lower >= 1) expected[lower - 1] += (eccentric ? eLower * F : 0.0) - rot[e - 1];
    }
    std::vector<double> y, z, T, A;
    double base = 99.0;
    hyst::ComputeFrameMemberForces(state, 1, 1, counts, x, y, z, base, T, A);
    EXPECT_NEAR(z[0], expected[0], 1e-12) << c.name;
    EXPECT_NEAR(z[1], expected[1], 1e-12) << c.name;
    EXPECT_NEAR(base, -(expected[0] + expected[1]), 1e-12) << c.name;
  }
}

}  // namespace
