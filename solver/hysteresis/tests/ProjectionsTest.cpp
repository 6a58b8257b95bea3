// The projections of the response vectors onto the springs and the frame incidence.
#include "ElementUpdateFixture.h"
#include "structure/ElementMatrices.h"

namespace elementupdatetest {
namespace {

// ---- Projections ---------------------------------------------------------------------------

// For a spring at angle theta, the force it puts on the freedoms must be the transpose of the
// projection it reads them with: for every motion u, value(u) * F == u . added(F).
TEST_F(ModelFixture, AngledSpringForceIsTheTransposeOfItsProjection) {
  const double angles[] = {0.0, 0.3, 1.2, -2.0, 3.0};
  const double levers[] = {0.0, 2.5, -1.5};
  for (int direction = 1; direction <= 2; ++direction) {
    for (double angle : angles) {
      for (double lever : levers) {
        std::vector<double> u(23, 0.0);
        u[20] = 0.7;
        u[21] = -1.3;
        u[22] = 0.4;
        const double value = hyst::AngledSpringValue(state, direction, angle, lever, u);
        const double F = 5.0;
        std::vector<double> added(23, 0.0);
        double f = F;
        hyst::ProjectAngledSpring(state, 2, direction, angle, lever, added, f);
        hyst::ProjectAngledSpring(state, 3, direction, angle, lever, added, f);
        const double work = u[20] * added[20] + u[21] * added[21] + u[22] * added[22];
        EXPECT_NEAR(work, value * F, 1e-12) << direction << " " << angle << " " << lever;
      }
    }
  }
}

// A rocking spring at an angle reads the two rocking freedoms with the coefficients the stiffness
// assembly gives it (blocks 7, 8 and 9: k a b), and puts its force back with the same ones: a
// spring of direction 2 turned by theta stands along (-sin, cos), as a sway spring of direction 2
// does. A spring read one way and assembled another moves the base differently from its matrix.
TEST_F(ModelFixture, RockingSpringReadsAndLoadsAsItsStiffnessIsAssembled) {
  core::CoreState rocking;
  rocking.dofs = state.dofs;
  rocking.dofs.count[7] = rocking.dofs.count[8] = 1;
  rocking.dofs.first[7] = 24;
  rocking.dofs.first[8] = 25;
  for (int direction = 1; direction <= 2; ++direction) {
    for (double angle : {0.0, 0.35, -0.9, 1.2, 2.6}) {
      SCOPED_TRACE(std::to_string(direction) + " at " + std::to_string(angle));
      std::vector<double> a(25, 0.0), b(25, 0.0);
      a[23] = 1.0;
      b[24] = 1.0;
      const double ra = hyst::BaseSpringValue(rocking, direction, angle, a);
      const double rb = hyst::BaseSpringValue(rocking, direction, angle, b);
      const double reads[3] = {ra * ra, rb * rb, ra * rb};
      for (int block = 7; block <= 9; ++block) {
        double fa = 0.0, fb = 0.0;
        core::ProjectionFactors(block, direction, angle, 0.0, fa, fb);
        EXPECT_NEAR(fa * fb, reads[block - 7], 1e-15) << "block " << block;
      }
      std::vector<double> added(25, 0.0);
      double F = 3.0;
      hyst::ProjectBaseSpring(rocking, 2, direction, angle, added, F);
      EXPECT_NEAR(added[23], ra * F, 1e-15);
      EXPECT_NEAR(added[24], rb * F, 1e-15);
    }
  }
}

TEST_F(ModelFixture, NodeAndBaseSpringValues) {
  std::vector<double> u(23, 0.0);
  u[2] = 2.0;   // floor 3 X
  u[12] = 5.0;  // floor 3 Y
  EXPECT_DOUBLE_EQ(hyst::NodeSpringValue(state, 3, 1, 0.0, 0.0, u), 2.0);
  EXPECT_DOUBLE_EQ(hyst::NodeSpringValue(state, 3, 2, 0.0, 7.0, u), 5.0);  // no floor rotation
  EXPECT_NEAR(hyst::NodeSpringValue(state, 3, 2, M_PI / 2, 0.0, u), -2.0, 1e-12);
  // No rocking freedoms: a rocking spring reads 0.
  EXPECT_EQ(hyst::BaseSpringValue(state, 1, 0.4, u), 0.0);
  // A non-finite angle is taken as 0.
  EXPECT_DOUBLE_EQ(hyst::NodeSpringValue(state, 3, 1, NAN, 0.0, u), 2.0);
}

// The angle +0 reads as cosine 1 and sine +0; the angle -0 has the sine -0, and the sign of a
// zero reaches the result files: a spring at -0 must not be read as one at +0.
TEST_F(ModelFixture, SpringsReadTheSignOfAZeroAngle) {
  std::vector<double> u(23, 0.0);
  u[2] = -0.0;   // floor 3 X
  u[12] = 1.0;   // floor 3 Y
  u[20] = -0.0;  // base X
  u[21] = 1.0;   // base Y
  const struct {
    double angle;
    bool negative;
  } cases[] = {{0.0, false}, {-0.0, true}};
  for (const auto& c : cases) {
    // X cos + Y sin: -0 + (+0) is +0, -0 + (-0) is -0.
    const double node = hyst::NodeSpringValue(state, 3, 1, c.angle, 0.0, u);
    const double base = hyst::AngledSpringValue(state, 1, c.angle, 0.0, u);
    EXPECT_EQ(node, 0.0);
    EXPECT_EQ(std::signbit(node), c.negative) << c.angle;
    EXPECT_EQ(base, 0.0);
    EXPECT_EQ(std::signbit(base), c.negative) << c.angle;
  }
}

TEST_F(ModelFixture, FrameIncidenceAndNodeForces) {
  // Frame (1, 1): 3 levels, 4 elements. Elements 1-3 from level e-1 to e; element 4 (code 3)
  // from level 3 down to level 1.
  const int ends[4][3] = {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}, {3, 1, 3}};
  for (int e = 1; e <= 4; ++e) {
    Put23(core::TABLE_FREL, 42, 1, 1, e, static_cast<std::int16_t>(ends[e - 1][0]));
    Put23(core::TABLE_FREL, 43, 1, 1, e, static_cast<std::int16_t>(ends[e - 1][1]));
    Put23(core::TABLE_FREL, 44, 1, 1, e, static_cast<std::int16_t>(ends[e - 1][2]));
  }
  std::vector<double> T;
  hyst::BuildFrameElementIncidence(state, 1, 1, 1, counts, 4, T);
  auto t = [&](int r, int c) { return T[static_cast<std::size_t>(r - 1 + 4 * (c - 1))]; };
  EXPECT_EQ(t(1, 1), 1.0);
  EXPECT_EQ(t(2, 1), -1.0);
  EXPECT_EQ(t(2, 2), 1.0);
  EXPECT_EQ(t(4, 3), 1.0);  // element 4 (code 3): from level 1 up to level 3
  EXPECT_EQ(t(4, 1), -1.0);
  std::vector<double> level;
  double base = 0.0;
  hyst::AddFrameNodeForces(state, 1, 1, counts, {1.0, 2.0, 4.0, 8.0}, level, base);
  EXPECT_EQ(base, -1.0);
  EXPECT_EQ(level[0], 1.0 - 2.0 - 8.0);
  EXPECT_EQ(level[1], 2.0 - 4.0);
  EXPECT_EQ(level[2], 4.0 + 8.0);
}

}  // namespace
}  // namespace elementupdatetest
