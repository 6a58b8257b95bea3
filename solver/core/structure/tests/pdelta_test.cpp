/*
 * Checks the negative stiffness that axial load adds to frames, multi-shear springs and the base,
 * each worth -N / h for load N and height h. The element functions leave their blocks in a work
 * slot of the pair tables; the sway and base function then adds the base terms and delivers the
 * matrix mapped relative to the base. The last test confirms that the stiffness assembly adds this
 * matrix only when its switch is on.
 */
#include "structure/PDelta.h"

#include <gtest/gtest.h>

#include "structure/PairSlots.h"
#include "structuremodel.h"

namespace {

using core::TABLE_BUILDING;
using core::TABLE_FREL;
using structtest::Assembly;
using structtest::At;
using structtest::Matrix;
using structtest::Model;

// A negative N is a multiplier on the floor element's reference load, and a height of zero or less
// gives way to the fallback height.
TEST(PDelta, FrameElementSpringFromItsAxialForceAndHeight) {
  // clang-format off
  struct Case { double N, h, fallback, reference; int code, floorElement; double k; int problems; };
  // 100 / 4 gives -25, and so does -2 with reference 50, as 2 * 50 / 4. With fallback 5 the result
  // is -20. No height at all counts as a problem unless the load is zero, and so does a multiplier
  // whose floor element is 0 or 9. Codes 0 and 5 add nothing and are not reported.
  const Case cases[] = {
      {100, 4, 0, 0, 1, 1, -25, 0},   {100, 4, 0, 0, 3, 1, -25, 0},  {100, 4, 0, 0, 0, 1, 0, 0},
      {100, 4, 0, 0, 5, 1, 0, 0},     {-2, 4, 0, 50, 3, 1, -25, 0},  {100, 0, 5, 0, 3, 1, -20, 0},
      {100, -1, 5, 0, 3, 1, -20, 0},  {100, 0, 0, 0, 3, 1, 0, 1},    {0, 0, 0, 0, 3, 1, 0, 0},
      {-2, 4, 0, 50, 3, 0, 0, 1},     {-2, 4, 0, 50, 3, 9, 0, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    Model m;
    m.Freedoms({1}, 2);
    m.Word(12, 1);
    m.Word(21, 1);
    m.counts.FrameSizeTable(1, 1, 1) = 2;
    m.counts.FrameSizeTable(1, 1, 2) = 1;
    m.Create();
    // Both ends are on floors, so the spring fills a full 2 by 2 block: k on the diagonal and -k
    // beside it.
    m.S(TABLE_FREL, 42, 1, 1, 1, 1);
    m.S(TABLE_FREL, 43, 1, 1, 1, 2);
    m.S(TABLE_FREL, 44, 1, 1, 1, static_cast<int16_t>(c.code));
    m.S(TABLE_FREL, 41, 1, 1, 1, static_cast<int16_t>(c.floorElement));
    m.R(TABLE_FREL, 34, 1, 1, 1, c.N);
    m.R(TABLE_FREL, 35, 1, 1, 1, c.h);
    m.R(TABLE_FREL, 61, 1, 1, 1, c.fallback);
    m.R(core::TABLE_FLEL, 6, 1, 0, 0, c.reference);  // X frames take field 6
    // A decoy: taking field 7 for an X frame would give -500 instead of -25.
    m.R(core::TABLE_FLEL, 7, 1, 0, 0, 1000.0);
    Matrix frame(static_cast<size_t>(100 * 100), 0.0);
    EXPECT_EQ(core::AddFrameElementPDeltaStiffness(m.state, m.counts, frame.data()), c.problems) << c.N << "/" << c.code;
    EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_FRAME_MEMBER, core::SLOT_WORK, 1, 1, 0, 1, 1), c.k) << c.N << "/" << c.code;
    EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_FRAME_MEMBER, core::SLOT_WORK, 1, 1, 0, 2, 2), c.k);
    EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_FRAME_MEMBER, core::SLOT_WORK, 1, 1, 0, 1, 2), -c.k);
  }
}

// The multiplier -1 applies to the mean of both reference loads, (40 + 60) / 2 = 50. Field 35 is
// left unset, so the height 2 from field 69 is used and k = -25.
TEST(PDelta, MultiShearElementTakesTheMeanReferenceAndItsOwnFallbackHeight) {
  Model m;
  m.Freedoms({1}, 1);
  m.Word(12, 1);
  m.Word(32, 1);
  m.counts.MssSpringCounts(1) = 8;
  m.Create();
  m.S(core::TABLE_MUSS, 41, 1, 0, 0, 1);
  m.S(core::TABLE_MUSS, 44, 1, 0, 0, 2);
  m.R(core::TABLE_MUSS, 34, 1, 0, 0, -1.0);
  m.R(core::TABLE_MUSS, 69, 1, 0, 0, 2.0);
  m.R(core::TABLE_FLEL, 6, 1, 0, 0, 40.0);
  m.R(core::TABLE_FLEL, 7, 1, 0, 0, 60.0);
  EXPECT_EQ(core::AddMultiShearPDeltaStiffness(m.state), 0);
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_MUSS, core::SLOT_WORK, 1, 0, 0, 1, 1), -25.0);
  EXPECT_DOUBLE_EQ(m.Pair(26, core::PAIR_MUSS, core::SLOT_WORK, 1, 0, 0, 2, 1), 25.0);
}

// Two floors in X on a base with sway Xo and Yo: a frame, three sway springs and two base
// multi-shear springs.
struct PDeltaBuilding {
  // Storey terms are 100 / 4 = 25 and 60 / 3 = 20. The rows are X of floors 1 and 2, then Xo and
  // Yo.
  PDeltaBuilding() {
    m.Freedoms({1, 4, 5}, 2);
    m.Word(21, 1);
    m.Word(23, 2);
    m.Word(24, 1);
    m.Word(33, 2);
    m.counts.FrameSizeTable(1, 1, 1) = 2;
    m.counts.FrameSizeTable(1, 1, 2) = 2;
    m.counts.BmssSpringCounts(1) = 8;
    m.counts.BmssSpringCounts(2) = 8;
    m.Create();
    structtest::ShearFrame(m, 1, 1, {500.0, 300.0});
    m.R(TABLE_FREL, 34, 1, 1, 1, 100.0);
    m.R(TABLE_FREL, 35, 1, 1, 1, 4.0);
    m.R(TABLE_FREL, 34, 1, 1, 2, 60.0);
    m.R(TABLE_FREL, 35, 1, 1, 2, 3.0);
    m.R(core::TABLE_SWAY, 34, 1, 1, 0, 10.0);
    m.R(core::TABLE_SWAY, 35, 1, 1, 0, 2.0);
    m.R(core::TABLE_SWAY, 34, 1, 2, 0, 7.0);  // no height: nothing
    // The multiplier -1 works on the building's field 49: 1 * 8 / 4 = 2 for Yo.
    m.R(core::TABLE_SWAY, 34, 2, 1, 0, -1.0);
    m.R(core::TABLE_SWAY, 35, 2, 1, 0, 4.0);
    m.R(TABLE_BUILDING, 49, 1, 0, 0, 8.0);
    // This spring acts in both directions, so 30 / 3 = 10 goes to Xo and Yo alike.
    m.R(core::TABLE_BMSS, 34, 1, 0, 0, 30.0);
    m.R(core::TABLE_BMSS, 35, 1, 0, 0, 3.0);
    m.R(core::TABLE_BMSS, 34, 2, 0, 0, 5.0);  // no height: nothing, reported
  }
  // The order matters: the first two calls are not given Kpd and leave their blocks in the model's
  // tables, where the last call picks them up. Returns the sum of the problem counts.
  int Build(Assembly& as) {
    Matrix frame(static_cast<size_t>(100 * 100), 0.0);
    int p = core::AddFrameElementPDeltaStiffness(m.state, m.counts, frame.data());
    p += core::AddMultiShearPDeltaStiffness(m.state);
    p += core::AddSwayBasePDeltaStiffness(m.state, m.counts, as.Kpd.data(), as.basePd.data(), as.work);
    return p;
  }
  Model m;
};

TEST(PDelta, SwayAndBaseSpringsAndTheMappedMatrix) {
  PDeltaBuilding b;
  Assembly as(b.m);
  // The one problem is the base multi-shear spring without a height; the sway spring without one
  // is passed over silently.
  EXPECT_EQ(b.Build(as), 1);
  const int ld = b.m.ld();
  EXPECT_DOUBLE_EQ(as.basePd[0], -5.0 - 10.0);  // Xo
  EXPECT_DOUBLE_EQ(as.basePd[6], -2.0 - 10.0);  // Yo
  EXPECT_DOUBLE_EQ(as.basePd[5], 0.0);
  // Superstructure [-45, 20; 20, -20], then relative to the base.
  EXPECT_DOUBLE_EQ(At(as.Kpd, ld, 1, 1), -45.0);
  EXPECT_DOUBLE_EQ(At(as.Kpd, ld, 1, 2), 20.0);
  EXPECT_DOUBLE_EQ(At(as.Kpd, ld, 2, 2), -20.0);
  // Mapping to the base takes minus the row sum: -(-45 + 20) = 25 for floor 1, and 0 for floor 2.
  EXPECT_DOUBLE_EQ(At(as.Kpd, ld, 1, 3), 25.0);
  EXPECT_DOUBLE_EQ(At(as.Kpd, ld, 2, 3), 0.0);
  // The base's own -15 plus the sum of the whole floor block, -25.
  EXPECT_DOUBLE_EQ(At(as.Kpd, ld, 3, 3), -15.0 - 25.0);
  // No floor moves in Y, so Yo keeps its base term alone.
  EXPECT_DOUBLE_EQ(At(as.Kpd, ld, 4, 4), -12.0);
}

TEST(PDelta, StiffnessAssemblyAddsItOnlyWhenTheSwitchIsOn) {
  PDeltaBuilding b;
  Assembly as(b.m);
  // Kpd has to be filled before the assembly runs, which takes it from there once the switch is
  // on.
  b.Build(as);
  Matrix without = b.m.Square(), with = b.m.Square();
  as.Run(0, 1, without);
  b.m.state.options(core::OPTION_PDELTA_SWITCH) = 1;
  // Raised again so that the second run rebuilds everything.
  as.flags.RaiseAll();
  as.Run(0, 1, with);
  const int ld = b.m.ld();
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      EXPECT_NEAR(At(with, ld, i, j) - At(without, ld, i, j), At(as.Kpd, ld, i, j), 1e-9) << i << "," << j;
  // An element-wise damping matrix never takes it.
  b.m.state.options(core::OPTION_BASE_DAMPING_TYPE) = 1;
  Matrix damping = b.m.Square();
  as.flags.RaiseAll();
  // No damping ratios were set, so each element term is zero and a nonzero entry could only come
  // from the axial load matrix, with the switch still on.
  as.Run(0, 23, damping);
  for (double v : damping) EXPECT_EQ(v, 0.0);
}

}  // namespace
