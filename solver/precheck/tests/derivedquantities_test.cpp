#include "precheck/derivedquantities.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "fixture.h"
#include "precheck/skeleton.h"
#include "solvercore/recordstore.h"
#include "solvercore/refusals.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

struct Derived : ::testing::Test {
  RunFixture run;
  CoreState& c = run.state.core;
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
  std::vector<std::string> Report() { return run.ReportLines(); }
  // Panels 1, 2, ...: floor, position (R3, R4), weights (R6 X, R7 Y).
  struct Panel {
    int16_t floor;
    double x, y, wx, wy;
  };
  void SetPanels(std::initializer_list<Panel> panels) {
    int i = 0;
    for (const Panel& p : panels) {
      ++i;
      SetS(TABLE_PANL, 1, i, 1, 1, p.floor);
      SetR(TABLE_PANL, 3, i, 1, 1, p.x);
      SetR(TABLE_PANL, 4, i, 1, 1, p.y);
      SetR(TABLE_PANL, 6, i, 1, 1, p.wx);
      SetR(TABLE_PANL, 7, i, 1, 1, p.wy);
    }
  }
};

TEST_F(Derived, GridPositionsAndCoordinates) {
  Model({"*Disp", "1", "*Flor", "2", "*FlorElem", "2", "*Grid", "3,1,2", "*FlorPont", "1,1,3"});
  const double spacing[] = {0.0, 6.0, 6.0};
  for (int g = 1; g <= 3; ++g) SetR(TABLE_GRID, 1, 1, g, 1, spacing[g - 1]);
  SetR(TABLE_GRID, 1, 3, 1, 1, 3.5);
  SetR(TABLE_GRID, 1, 3, 2, 1, 3.0);
  // Floor points of floor 1: on X line 3 with offset 1.5, on no line with 1.5, on line 4 (none).
  SetS(TABLE_FLPO, 1, 1, 1, 1, 3);
  SetR(TABLE_FLPO, 1, 1, 1, 1, 1.5);
  SetR(TABLE_FLPO, 1, 1, 2, 1, 1.5);
  SetS(TABLE_FLPO, 1, 1, 3, 1, 4);
  SetR(TABLE_FLPO, 1, 1, 3, 1, 2.0);
  // Floor 2 stands on Z line 2 plus 0.25.
  SetS(TABLE_FLOR, 1, 2, 1, 1, 2);
  SetR(TABLE_FLOR, 1, 2, 1, 1, 0.25);
  precheck::DeriveGridTotals(run.state);
  EXPECT_EQ(R(TABLE_GRID, 2, 1, 1), 0.0);
  EXPECT_EQ(R(TABLE_GRID, 2, 1, 2), 6.0);
  EXPECT_EQ(R(TABLE_GRID, 2, 1, 3), 12.0);
  EXPECT_EQ(R(TABLE_FLPO, 3, 1, 1), 13.5);
  EXPECT_EQ(R(TABLE_FLPO, 3, 1, 2), 1.5);
  EXPECT_EQ(R(TABLE_FLPO, 3, 1, 3), 2.0);
  EXPECT_EQ(R(TABLE_FLOR, 8, 2), 6.75);
  std::vector<std::string> lines = Report();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Grid line not found (kind 18, item 1-4-1, field 2)");
}

TEST_F(Derived, RankFlagsAndOrientation) {
  const struct {
    const char* elements;
    int16_t rank;
  } cases[] = {{"5", 1}, {"7", 2}};
  for (const auto& k : cases) {
    RunFixture r;
    r.WriteInputLines({"*Disp", "1", "*Flor", "5", "*FlorElem", k.elements});
    r.ReadModel();
    precheck::DeriveFloorFlags(r.state);
    EXPECT_EQ(r.state.core.options(21), k.rank);
    EXPECT_EQ(RecordStoreGetShort(r.state.core, UNIT_MODEL_SHORT, TABLE_BUILDING, 21, 1, 1, 1), k.rank);
  }
  Model({"*Disp", "1", "*Flor", "2", "*FlorElem", "2"});
  SetR(TABLE_FLOR, 8, 1, 1, 1, 3.0);
  SetR(TABLE_FLOR, 8, 2, 1, 1, 7.0);
  SetS(TABLE_FLEL, 1, 1, 1, 1, 0);
  SetS(TABLE_FLEL, 2, 1, 1, 1, 1);
  SetS(TABLE_FLEL, 1, 2, 1, 1, 2);  // element 2 runs downwards
  SetS(TABLE_FLEL, 2, 2, 1, 1, 1);
  precheck::DeriveSpringOrientation(run.state);
  EXPECT_EQ(S(TABLE_FLEL, 3, 1), 2);
  EXPECT_EQ(R(TABLE_FLEL, 1, 1), 3.0);
  EXPECT_EQ(R(TABLE_FLEL, 2, 1), precheck::kHalfPi);
  EXPECT_EQ(S(TABLE_FLEL, 3, 2), 4);
  EXPECT_EQ(R(TABLE_FLEL, 1, 2), 4.0);
}

TEST_F(Derived, PanelWeightsCentresAndInertia) {
  Model({"*Disp", "1,1,1,0,0,1", "*Flor", "2", "*FlorElem", "2", "*Panl", "4", "*Weig", "1,2,2"});
  SetPanels({{0, 2, 4, 10, 10}, {1, 1, 1, 2, 0}, {1, 3, 5, 2, 0}, {3, 9, 9, 5, 5}});
  precheck::DeriveFloorCentroids(run.state);
  precheck::DeriveFloorInertia(run.state);
  precheck::DeriveBaseInertia(run.state);
  // The base takes the floor-0 panel; floor 1 has no Y weight, so its X centre is 0.0.
  EXPECT_EQ(R(TABLE_BUILDING, 21, 1), 10.0);
  EXPECT_EQ(R(TABLE_BUILDING, 7, 1), 2.0);
  EXPECT_EQ(R(TABLE_BUILDING, 8, 1), 4.0);
  EXPECT_EQ(R(TABLE_FLOR, 21, 1), 4.0);
  EXPECT_EQ(R(TABLE_FLOR, 9, 1), 0.0);
  EXPECT_EQ(R(TABLE_FLOR, 10, 1), 3.0);
  EXPECT_EQ(R(TABLE_FLOR, 21, 2), 0.0);  // the panel on floor 3 belongs to no floor
  // Inertia about the centres: the base panel lies on its centre; floor 1's panels have X weight only.
  EXPECT_EQ(R(TABLE_BUILDING, 23, 1), 0.0);
  EXPECT_EQ(R(TABLE_FLOR, 23, 1), (1.0 - 3.0) * (1.0 - 3.0) * 2 + (5.0 - 3.0) * (5.0 - 3.0) * 2);
  EXPECT_EQ(R(TABLE_PANL, 8, 2), 8.0);
  EXPECT_EQ(R(TABLE_BUILDING, 24, 1), 0.0);
}

TEST_F(Derived, PanelsWeighEachDirectionByItsOwnWeight) {
  // Panels whose X and Y weights differ: a centre's X coordinate is weighed by the Y weights (the
  // weight that moves in Y turns the floor about it) and its Y coordinate by the X weights.
  Model({"*Disp", "1,1,1,0,0,1", "*Flor", "1", "*FlorElem", "1", "*Panl", "4", "*Weig", "1,2,2"});
  SetPanels({{0, 0, 0, 1, 3}, {0, 4, 2, 3, 1}, {1, 2, 1, 1, 3}, {1, 6, 5, 1, 1}});
  precheck::DeriveFloorCentroids(run.state);
  precheck::DeriveFloorInertia(run.state);
  precheck::DeriveBaseInertia(run.state);
  // Base: X = (3 x 0 + 1 x 4) / 4 = 1, Y = (1 x 0 + 3 x 2) / 4 = 1.5.
  EXPECT_EQ(R(TABLE_BUILDING, 7, 1), 1.0);
  EXPECT_EQ(R(TABLE_BUILDING, 8, 1), 1.5);
  // Floor 1 (X weights 2, Y weights 4): X = (3 x 2 + 1 x 6) / 4 = 3, Y = (1 x 1 + 1 x 5) / 2 = 3.
  EXPECT_EQ(R(TABLE_FLOR, 21, 1), 2.0);
  EXPECT_EQ(R(TABLE_FLOR, 22, 1), 4.0);
  EXPECT_EQ(R(TABLE_FLOR, 9, 1), 3.0);
  EXPECT_EQ(R(TABLE_FLOR, 10, 1), 3.0);
  // Floor inertia: (2 - 3)^2 x 3 + (1 - 3)^2 x 1 + (6 - 3)^2 x 1 + (5 - 3)^2 x 1 = 20; the base's
  // (0 - 1)^2 x 3 + (0 - 1.5)^2 x 1 + (4 - 1)^2 x 1 + (2 - 1.5)^2 x 3 = 15.
  EXPECT_EQ(R(TABLE_FLOR, 23, 1), 20.0);
  EXPECT_EQ(R(TABLE_BUILDING, 23, 1), 15.0);
  // The base's two inertias, each with the weight of its own direction: (1 - 0)^2 x 1 + (1 - 4)^2
  // x 3 = 28 with the X weights and (1.5 - 0)^2 x 3 + (1.5 - 2)^2 x 1 = 7 with the Y weights.
  EXPECT_EQ(R(TABLE_BUILDING, 24, 1), 28.0);
  EXPECT_EQ(R(TABLE_BUILDING, 25, 1), 7.0);
  EXPECT_EQ(R(TABLE_PANL, 9, 2), 27.0);
  EXPECT_EQ(R(TABLE_PANL, 10, 2), 0.25);
}

TEST_F(Derived, InertiaFromTheExtent) {
  Model({"*Disp", "1,1,1,1,1,1", "*Flor", "1", "*FlorElem", "1", "*Weig", "0,3,4"});
  SetR(TABLE_FLOR, 21, 1, 1, 1, 12.0);
  SetR(TABLE_FLOR, 22, 1, 1, 1, 12.0);
  SetR(TABLE_FLOR, 15, 1, 1, 1, 10.0);  // corners (0, 0) and (10, 20)
  SetR(TABLE_FLOR, 16, 1, 1, 1, 20.0);
  // Base: weight 6 over X from 0 to 4 about 1, and a zero-width Y extent.
  SetR(TABLE_BUILDING, 21, 1, 1, 1, 6.0);
  SetR(TABLE_BUILDING, 11, 1, 1, 1, 4.0);
  SetR(TABLE_BUILDING, 7, 1, 1, 1, 1.0);
  precheck::DeriveFloorInertiaFromExtent(run.state);
  precheck::DeriveBaseInertiaFromExtent(run.state);
  EXPECT_EQ(R(TABLE_FLOR, 23, 1), 500.0);
  EXPECT_DOUBLE_EQ(R(TABLE_BUILDING, 24, 1), (27.0 - (-1.0)) * 6.0 / 12.0);
  EXPECT_EQ(R(TABLE_BUILDING, 25, 1), 0.0);
  std::vector<std::string> lines = Report();
  // The Y extent of zero width divides by zero.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Value not finite (kind 1, item 1-1-1, field 25)");
}

TEST_F(Derived, BaseInertiaFromTheExtentTakesEachDirectionsWeight) {
  // Base weights 6 in X and 2 in Y over the extent (0, 0) to (4, 6) about the centre (1, 2).
  const struct {
    const char* weig;
    double x, y;
  } cases[] = {
      {"0,0,3", 6.0 * 4.0 * 4.0 / 12.0, 2.0 * 6.0 * 6.0 / 12.0},
      {"0,0,4", (27.0 - (-1.0)) * 6.0 / (3.0 * 4.0), (64.0 - (-8.0)) * 2.0 / (3.0 * 6.0)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.weig);
    RunFixture r;
    r.WriteInputLines({"*Disp", "1,1,1,1,1,1", "*Flor", "1", "*FlorElem", "1", "*Weig", k.weig});
    r.ReadModel();
    auto set = [&](int field, double v) { RecordStorePutReal(r.state.core, UNIT_MODEL_REAL, TABLE_BUILDING, field, 1, 1, 1, v); };
    set(21, 6.0);
    set(22, 2.0);
    set(7, 1.0);
    set(8, 2.0);
    set(11, 4.0);
    set(12, 6.0);
    precheck::DeriveBaseInertiaFromExtent(r.state);
    EXPECT_DOUBLE_EQ(RecordStoreGetReal(r.state.core, UNIT_MODEL_REAL, TABLE_BUILDING, 24, 1, 1, 1), k.x);
    EXPECT_DOUBLE_EQ(RecordStoreGetReal(r.state.core, UNIT_MODEL_REAL, TABLE_BUILDING, 25, 1, 1, 1), k.y);
  }
}

TEST_F(Derived, CarriedWeightsOfAPlainStack) {
  Model({"*Disp", "1,1", "*Flor", "3", "*FlorElem", "3", "*Rank", "1"});
  const double weights[] = {10.0, 20.0, 30.0};
  for (int f = 1; f <= 3; ++f) {
    SetR(TABLE_FLOR, 21, f, 1, 1, weights[f - 1]);
    SetR(TABLE_FLOR, 22, f, 1, 1, 2 * weights[f - 1]);
    SetS(TABLE_FLEL, 1, f, 1, 1, static_cast<int16_t>(f - 1));
    SetS(TABLE_FLEL, 2, f, 1, 1, static_cast<int16_t>(f));
    SetS(TABLE_FLEL, 3, f, 1, 1, 2);
  }
  SetR(TABLE_BUILDING, 21, 1, 1, 1, 5.0);
  precheck::SumFloorValues(run.state);
  EXPECT_EQ(R(TABLE_FLEL, 6, 1), 60.0);
  EXPECT_EQ(R(TABLE_FLEL, 6, 2), 50.0);
  EXPECT_EQ(R(TABLE_FLEL, 6, 3), 30.0);
  EXPECT_EQ(R(TABLE_FLEL, 7, 1), 120.0);
  EXPECT_EQ(R(TABLE_BUILDING, 48, 1), 65.0);
  EXPECT_EQ(R(TABLE_BUILDING, 49, 1), 120.0);
}

// Carried weights asked for ("*Rank" 1) with fewer floor elements than floors: one error for the
// model, nothing carried, the totals still summed.
TEST_F(Derived, CarriedWeightsWithoutOneElementPerFloorAreOneError) {
  Model({"*Disp", "1,1", "*Flor", "3", "*FlorElem", "2", "*Rank", "1"});
  for (int f = 1; f <= 3; ++f) {
    SetR(TABLE_FLOR, 21, f, 1, 1, 10.0 * f);
    SetR(TABLE_FLOR, 22, f, 1, 1, 20.0 * f);
  }
  for (int e = 1; e <= 2; ++e) SetR(TABLE_FLEL, 6, e, 1, 1, -1.0);
  SetR(TABLE_BUILDING, 21, 1, 1, 1, 5.0);
  precheck::SumFloorValues(run.state);
  EXPECT_EQ(run.state.report.errorCount, 1);
  EXPECT_EQ(Report().size(), 2u);
  EXPECT_EQ(R(TABLE_FLEL, 6, 1), -1.0);
  EXPECT_EQ(R(TABLE_FLEL, 6, 2), -1.0);
  EXPECT_EQ(R(TABLE_BUILDING, 48, 1), 65.0);
  EXPECT_EQ(R(TABLE_BUILDING, 49, 1), 120.0);
}

// Two floor elements joining the same floors and none from the ground: their incidence cannot be
// inverted, so no weight can be carried. Said once, naming what is wrong; nothing is carried.
TEST_F(Derived, FloorElementsWithoutForcesAreRefused) {
  Model({"*Disp", "1,1", "*Flor", "2", "*FlorElem", "2", "*Rank", "1"});
  for (int e = 1; e <= 2; ++e) {
    SetR(TABLE_FLOR, 21, e, 1, 1, 10.0);
    SetS(TABLE_FLEL, 1, e, 1, 1, 1);
    SetS(TABLE_FLEL, 2, e, 1, 1, 2);
    SetS(TABLE_FLEL, 3, e, 1, 1, 2);
  }
  precheck::SumFloorValues(run.state);
  EXPECT_EQ(run.state.report.errorCount, 1);
  EXPECT_EQ(Report()[0], core::FloorElementsWithoutForces());
  EXPECT_EQ(R(TABLE_FLEL, 6, 1), 0.0);
  EXPECT_EQ(R(TABLE_BUILDING, 48, 1), 20.0);
}

TEST_F(Derived, OffsetsFromFloorAndBaseCentres) {
  Model({"*Disp", "1,1,0,1,1,0", "*Flor", "1", "*FlorElem", "1", "*Sway", "1,0", "*BaseMuSS", "1", "*MuSS", "1"});
  SetR(TABLE_BUILDING, 7, 1, 1, 1, 10.0);
  SetR(TABLE_BUILDING, 8, 1, 1, 1, 20.0);
  SetR(TABLE_FLOR, 9, 1, 1, 1, 1.0);
  SetR(TABLE_FLOR, 10, 1, 1, 1, 2.0);
  // Base multi-shear spring 3 east of the base centre, turned by 90 degrees.
  SetR(TABLE_BMSS, 61, 1, 1, 1, 90.0);
  SetR(TABLE_BMSS, 64, 1, 1, 1, 13.0);
  SetR(TABLE_BMSS, 65, 1, 1, 1, 20.0);
  // Sway spring in X placed by one point 2 north of the base centre, angle 0.
  SetS(TABLE_SWAY, 41, 1, 1, 1, 2);
  SetR(TABLE_SWAY, 66, 1, 1, 1, 10.0);
  SetR(TABLE_SWAY, 67, 1, 1, 1, 22.0);
  // Multi-shear spring from the base (no base rotation here) to floor 1.
  SetS(TABLE_MUSS, 42, 1, 1, 1, 0);
  SetS(TABLE_MUSS, 43, 1, 1, 1, 1);
  SetS(TABLE_MUSS, 44, 1, 1, 1, 2);
  SetR(TABLE_MUSS, 61, 1, 1, 1, 180.0);
  SetR(TABLE_MUSS, 64, 1, 1, 1, 4.0);
  SetR(TABLE_MUSS, 65, 1, 1, 1, 2.0);
  SetR(TABLE_MUSS, 79, 1, 1, 1, 9.0);
  precheck::RotateElementCoordinates(run.state);
  EXPECT_EQ(R(TABLE_BMSS, 66, 1), precheck::kHalfPi);
  EXPECT_NEAR(R(TABLE_BMSS, 67, 1), -3.0, 1e-12);
  EXPECT_NEAR(R(TABLE_BMSS, 68, 1), 0.0, 1e-12);
  EXPECT_EQ(R(TABLE_SWAY, 71, 1), 0.0);
  EXPECT_EQ(R(TABLE_SWAY, 72, 1), 2.0);
  EXPECT_EQ(R(TABLE_MUSS, 66, 1), precheck::kPi);
  EXPECT_NEAR(R(TABLE_MUSS, 68, 1), -3.0, 1e-12);  // u of (3, 0) turned by 180 degrees
  EXPECT_NEAR(R(TABLE_MUSS, 67, 1), 0.0, 1e-12);
  EXPECT_EQ(R(TABLE_MUSS, 79, 1), 0.0);
  EXPECT_EQ(R(TABLE_MUSS, 80, 1), 0.0);
}

// With the base turning, an element's bottom end on the ground is measured from the base's
// centre, whether it is given first (floor 0) or, from above, second (floor -1, which the input
// keeps): the response reads that end from the base's freedoms.
struct GroundEnd {
  int end1, end2, code;
  int baseLeverX, baseLeverY, floorLeverX, floorLeverY;  // the fields of each end
};
void PrintTo(const GroundEnd& c, std::ostream* os) { *os << "code " << c.code; }
struct DerivedGroundEnd : Derived, ::testing::WithParamInterface<GroundEnd> {};

TEST_P(DerivedGroundEnd, BottomEndOnTheGroundIsMeasuredFromTheTurningBasesCentre) {
  const GroundEnd& c = GetParam();
  Model({"*Disp", "1,1,1,1,1,1", "*Flor", "1", "*FlorElem", "1", "*MuSS", "1"});
  SetR(TABLE_BUILDING, 7, 1, 1, 1, 10.0);
  SetR(TABLE_BUILDING, 8, 1, 1, 1, 20.0);
  SetR(TABLE_FLOR, 9, 1, 1, 1, 1.0);
  SetR(TABLE_FLOR, 10, 1, 1, 1, 2.0);
  SetS(TABLE_MUSS, 42, 1, 1, 1, static_cast<int16_t>(c.end1));
  SetS(TABLE_MUSS, 43, 1, 1, 1, static_cast<int16_t>(c.end2));
  SetS(TABLE_MUSS, 44, 1, 1, 1, static_cast<int16_t>(c.code));
  SetR(TABLE_MUSS, 64, 1, 1, 1, 4.0);
  SetR(TABLE_MUSS, 65, 1, 1, 1, 7.0);
  precheck::RotateElementCoordinates(run.state);
  EXPECT_NEAR(R(TABLE_MUSS, c.baseLeverX, 1), 7.0 - 20.0, 1e-12);
  EXPECT_NEAR(R(TABLE_MUSS, c.baseLeverY, 1), 4.0 - 10.0, 1e-12);
  EXPECT_NEAR(R(TABLE_MUSS, c.floorLeverX, 1), 7.0 - 2.0, 1e-12);
  EXPECT_NEAR(R(TABLE_MUSS, c.floorLeverY, 1), 4.0 - 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Derived, DerivedGroundEnd,
                         ::testing::Values(GroundEnd{0, 1, 2, 79, 80, 67, 68}, GroundEnd{1, -1, 4, 67, 68, 79, 80}));

TEST_F(Derived, FrameAndFrameElementOffsets) {
  Model({"*Disp", "1,1", "*Flor", "2", "*FlorElem", "2", "*Fram", "1,0", "*FramMaEl", "1,1,1,2,2"});
  SetR(TABLE_FLOR, 9, 1, 1, 1, 0.0);
  SetR(TABLE_FLOR, 10, 1, 1, 1, 1.0);
  SetR(TABLE_FLOR, 10, 2, 1, 1, 2.0);
  // The frame and its nodes: placed by a point 5 north of the origin and the angle 0.
  for (int m = 0; m <= 2; ++m) {
    int kind = m == 0 ? TABLE_FRAM : TABLE_FRMA;
    int sub2 = m == 0 ? 1 : m;
    SetS(kind, 2, 1, 1, sub2, 2);
    SetR(kind, 7, 1, 1, sub2, 5.0);
    if (m > 0) SetS(kind, 1, 1, 1, sub2, static_cast<int16_t>(m));
  }
  SetS(TABLE_FRAM, 8, 1, 1, 1, 1);
  // Element 1 from the base (node 0) to node 1, element 2 from node 1 to node 2, both rising.
  const int16_t ends[2][2] = {{0, 1}, {1, 2}};
  for (int k = 1; k <= 2; ++k) {
    SetS(TABLE_FREL, 42, 1, 1, k, ends[k - 1][0]);
    SetS(TABLE_FREL, 43, 1, 1, k, ends[k - 1][1]);
    SetS(TABLE_FREL, 44, 1, 1, k, 2);
  }
  precheck::RotateElementCoordinates(run.state);
  EXPECT_EQ(R(TABLE_FRAM, 11, 1), 5.0);
  EXPECT_EQ(R(TABLE_FRMA, 11, 1, 1, 1), 4.0);
  EXPECT_EQ(R(TABLE_FRMA, 11, 1, 1, 2), 3.0);
  EXPECT_EQ(R(TABLE_FREL, 63, 1, 1, 1), 4.0);
  EXPECT_EQ(R(TABLE_FREL, 64, 1, 1, 1), 0.0);  // the base without base rotation
  EXPECT_EQ(R(TABLE_FREL, 63, 1, 1, 2), 3.0);
  EXPECT_EQ(R(TABLE_FREL, 64, 1, 1, 2), 4.0);  // node 2 seen from floor 1's centre

  // Lengths and directions from the levels of the nodes' floors; the base end stands at 0.
  SetR(TABLE_FLOR, 8, 1, 1, 1, 3.0);
  SetR(TABLE_FLOR, 8, 2, 1, 1, 7.0);
  SetS(TABLE_FREL, 44, 1, 1, 1, 0);
  precheck::DeriveSpringOrientation(run.state);
  EXPECT_EQ(S(TABLE_FREL, 44, 1, 1, 1), 2);
  EXPECT_EQ(R(TABLE_FREL, 61, 1, 1, 1), 3.0);
  EXPECT_EQ(R(TABLE_FREL, 61, 1, 1, 2), 4.0);

  // Without the element offset switch the elements keep what they hold.
  SetS(TABLE_FRAM, 8, 1, 1, 1, 0);
  SetR(TABLE_FREL, 63, 1, 1, 2, -1.0);
  precheck::RotateElementCoordinates(run.state);
  EXPECT_EQ(R(TABLE_FREL, 63, 1, 1, 2), -1.0);
}

TEST_F(Derived, NothingMovesWithoutItsFreedoms) {
  Model({"*Disp", "0,0,1", "*Flor", "1", "*FlorElem", "1", "*BaseMuSS", "1", "*MuSS", "1"});
  SetR(TABLE_BMSS, 61, 1, 1, 1, 90.0);
  SetR(TABLE_MUSS, 61, 1, 1, 1, 90.0);
  precheck::RotateElementCoordinates(run.state);
  EXPECT_EQ(R(TABLE_BMSS, 66, 1), 0.0);
  EXPECT_EQ(R(TABLE_MUSS, 66, 1), 0.0);
}

}  // namespace
