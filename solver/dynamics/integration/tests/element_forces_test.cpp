#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "integration/ElementForces.h"
#include "integration/GroundMotion.h"
#include "integration/TimeIntegration.h"
#include "solvercore/constants.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace {

using core::TABLE_FLTO;

// One floor with theta, the base with theta-o, two floor torsion springs (the second a device).
struct Model {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  Model() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image(state.limits);
    counts.Resize(state.limits);
    image.SetWord(core::HEADER_DOF_THETA, 1);
    image.SetWord(core::HEADER_DOF_BASE_THETA, 1);
    image.SetWord(core::HEADER_FLOORS, 1);
    counts.FloorItemCounts(1, 1) = 2;
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 0);
    core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, TABLE_FLTO, 5, 1, 2, 0, 1);
    for (int j = 1; j <= 2; ++j)
      for (int f : {15, 46, 50})
        core::RecordStorePutReal(state, core::UNIT_RESULT_REAL, TABLE_FLTO, f, 1, j, 0, 10.0 * j + f / 100.0);
  }
  ~Model() { state.files.CloseAll(); }
};

TEST(AssembleElementForces, TorsionSpringsByModeAndDeviceFlag) {
  Model m;
  ASSERT_EQ(m.state.dofs.wholeOrder, 2);
  const int theta = m.state.dofs.first[3], base = m.state.dofs.first[6];
  dynamics::FrameForceWork work(m.state.limits);
  struct Case {
    int mode;
    double force;
  } cases[] = {{1, 10.15}, {2, 20.15}, {3, 20.46}, {4, 20.50}, {5, 0.0}};
  for (const auto& c : cases) {
    std::vector<double> r(8, 99.0);
    dynamics::AssembleElementForces(m.state, c.mode, m.counts, r, work);
    EXPECT_DOUBLE_EQ(r[size_t(theta - 1)], c.force) << c.mode;
    EXPECT_DOUBLE_EQ(r[size_t(base - 1)], -c.force) << c.mode;  // the base takes the reaction
  }
}

// One floor with X and theta and one X frame of one element from the ground to the floor with
// force F. A frame at lever l from the centre and a frame whose member moments come from an
// element eccentric by l at its upper end put the same moment on the rotation; the member
// moments of the restoring forces are kept for the device force vectors.
TEST(AssembleElementForces, FrameMemberMomentsActOnTheRotation) {
  const double F = 7.0, l = 2.5;
  for (int members : {0, 1}) {
    testsupport::ScratchDir dir;
    core::CoreState state;
    core::ModelCountTables counts;
    coretest::InitState(state, dir.path());
    core::HeaderImage image(state.limits);
    counts.Resize(state.limits);
    image.SetWord(core::HEADER_DOF_X, 1);
    image.SetWord(core::HEADER_DOF_THETA, 1);
    image.SetWord(core::HEADER_FLOORS, 1);
    image.SetWord(core::HEADER_FRAMES_X, 1);
    counts.FrameSizeTable(1, 1, 1) = 1;
    counts.FrameSizeTable(1, 1, 2) = 1;
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 0);
    auto S = [&](int kind, int field, int item, int sub1, int sub2, int v) {
      core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, kind, field, item, sub1, sub2, int16_t(v));
    };
    auto R = [&](int kind, int field, int item, int sub1, int sub2, double v) {
      core::RecordStorePutReal(state, core::UNIT_MODEL_REAL, kind, field, item, sub1, sub2, v);
    };
    S(core::TABLE_FREL, 42, 1, 1, 1, 0);
    S(core::TABLE_FREL, 43, 1, 1, 1, 1);
    S(core::TABLE_FREL, 44, 1, 1, 1, 2);
    S(core::TABLE_FRMA, 1, 1, 1, 1, 1);
    S(core::TABLE_FRAM, 8, 1, 1, 0, members);
    if (members == 1)
      R(core::TABLE_FREL, 63, 1, 1, 1, l);
    else
      R(core::TABLE_FRMA, 11, 1, 1, 1, l);
    core::RecordStorePutReal(state, core::UNIT_RESULT_REAL, core::TABLE_FREL, 15, 1, 1, 1, F);
    dynamics::FrameForceWork work(state.limits);
    const size_t x = size_t(state.dofs.first[1] - 1), theta = size_t(state.dofs.first[3] - 1);
    std::vector<double> r(4, 0.0);
    dynamics::AssembleElementForces(state, 1, counts, r, work);
    EXPECT_DOUBLE_EQ(r[x], F) << members;
    EXPECT_DOUBLE_EQ(r[theta], -l * F) << members;
    // the element is no device: nothing on X in mode 2, the kept member moment on the rotation
    dynamics::AssembleElementForces(state, 2, counts, r, work);
    EXPECT_DOUBLE_EQ(r[x], 0.0) << members;
    EXPECT_DOUBLE_EQ(r[theta], members == 1 ? -l * F : 0.0) << members;
    state.files.CloseAll();
  }
}

// A multi-shear-spring element between two floors whose centres lie apart: its forces Fx, Fy
// act at its place, each floor turned by them about its own centre (end 1's levers at the floor
// given first, end 2's at the other), whichever floor the element names first.
TEST(AssembleElementForces, MultiShearElementTurnsEachFloorAboutItsOwnCentre) {
  const double Fx = 7.0, Fy = -3.0;
  const double dx1 = 1.3, dy1 = -0.4, dx2 = 2.1, dy2 = 0.9;  // from the centres of end 1's and end 2's floors
  for (int code : {2, 4}) {
    SCOPED_TRACE(code);
    testsupport::ScratchDir dir;
    core::CoreState state;
    core::ModelCountTables counts;
    coretest::InitState(state, dir.path());
    core::HeaderImage image(state.limits);
    counts.Resize(state.limits);
    image.SetWord(core::HEADER_DOF_X, 1);
    image.SetWord(core::HEADER_DOF_Y, 1);
    image.SetWord(core::HEADER_DOF_THETA, 1);
    image.SetWord(core::HEADER_FLOORS, 2);
    image.SetWord(core::HEADER_MSS_ELEMENTS, 1);
    counts.MssSpringCounts(1) = 4;
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 0);
    auto S = [&](int field, int v) {
      core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, core::TABLE_MUSS, field, 1, 0, 0, int16_t(v));
    };
    auto R = [&](int field, double v) {
      core::RecordStorePutReal(state, core::UNIT_MODEL_REAL, core::TABLE_MUSS, field, 1, 0, 0, v);
    };
    // Code 2 names the lower floor first, code 4 the upper one.
    const int end1 = code == 2 ? 1 : 2, end2 = 3 - end1;
    S(42, end1);
    S(43, end2);
    S(44, code);
    R(79, dy1);
    R(80, dx1);
    R(67, dy2);
    R(68, dx2);
    core::RecordStorePutReal(state, core::UNIT_RESULT_REAL, core::TABLE_MUSS, 15, 1, 0, 0, Fx);
    core::RecordStorePutReal(state, core::UNIT_RESULT_REAL, core::TABLE_MUSS, 35, 1, 0, 0, Fy);
    dynamics::FrameForceWork work(state.limits);
    std::vector<double> r(8, 0.0);
    dynamics::AssembleElementForces(state, 1, counts, r, work);
    // The upper floor takes +F, the lower -F; a point (dx, dy) from a floor's centre turns it by
    // dx Fy - dy Fx.
    const int upper = 2;
    for (int floor = 1; floor <= 2; ++floor) {
      SCOPED_TRACE(floor);
      const double sign = floor == upper ? 1.0 : -1.0;
      const double dx = floor == end1 ? dx1 : dx2, dy = floor == end1 ? dy1 : dy2;
      auto at = [&](int group) { return r[size_t(state.dofs.first[size_t(group)] + floor - 2)]; };
      EXPECT_DOUBLE_EQ(at(1), sign * Fx);
      EXPECT_DOUBLE_EQ(at(2), sign * Fy);
      EXPECT_NEAR(at(3), sign * (dx * Fy - dy * Fx), 1e-12);
    }
    state.files.CloseAll();
  }
}

// The per-freedom maxima of a step: fields 2-4 follow the rocking switch (relative responses with
// rocking, the plain ones, or none), field 1 and the forces always; the first time of the
// largest magnitude is kept.
TEST(RecordStepOutput, FreedomMaximaFollowTheRockingSwitch) {
  for (int rocking : {0, 1, 2}) {
    Model m;
    m.state.options(core::OPTION_ROCKING_ACCUMULATION) = int16_t(rocking);
    hyst::ResponseVectors r;
    for (int k = 1; k <= 10; ++k) r.V(k).assign(8, 0.0);
    const std::vector<double> Fd(8, -0.5), Fs(8, 0.25);
    const dynamics::EnergySums e;
    const hyst::HistoryOutputWindow none;
    struct Step {
      int32_t t;
      double scale;
    } steps[] = {{100, -2.0}, {200, 1.5}, {300, 2.0}, {400, -3.0}};
    for (const auto& s : steps) {
      for (int k = 1; k <= 7; ++k) r.V(k)[1] = s.scale * k;
      dynamics::RecordStepOutput(m.state, s.t, none, r, Fd.data(), Fs.data(), 0.0, 0.0, 0.0, e);
    }
    auto max = [&](int field) {
      return core::RecordStoreGetReal(m.state, core::UNIT_RESULT_REAL, core::TABLE_EIGEN_ALL, field, 2, 0, 0);
    };
    auto when = [&](int field) {
      return core::RecordStoreGetResultLong(m.state, core::UNIT_RESULT_LONG, core::TABLE_EIGEN_ALL, field, 2, 0, 0);
    };
    EXPECT_EQ(max(1), 3.0);
    EXPECT_EQ(when(1), 400);
    for (int f = 2; f <= 4; ++f) {
      const double expected = rocking == 0 ? 3.0 * f : (rocking == 1 ? 3.0 * (f + 3) : 0.0);
      EXPECT_EQ(max(f), expected) << rocking << " " << f;
      EXPECT_EQ(when(f), rocking == 2 ? 0 : 400) << rocking << " " << f;
    }
    EXPECT_EQ(max(5), 0.5);
    EXPECT_EQ(when(5), 100);  // equal magnitudes keep the first time
    EXPECT_EQ(max(6), 0.25);
  }
}

// The freedoms' maxima kept straight in the held copies and through the record store (a unit not
// held) are the same, field by field, for each rocking switch (which leaves fields 2-4 out or not).
TEST(RecordStepOutput, FreedomMaximaHeldOrNotAgree) {
  for (int rocking : {0, 2}) {
    std::vector<double> maxima[2];
    std::vector<int32_t> times[2];
    for (int held = 0; held < 2; ++held) {
      Model m;
      m.state.options(core::OPTION_ROCKING_ACCUMULATION) = int16_t(rocking);
      if (held == 0) m.state.store.copy32.clear();
      hyst::ResponseVectors r;
      for (int k = 1; k <= 10; ++k) r.V(k).assign(8, 0.0);
      std::vector<double> Fd(8, 0.0), Fs(8, 0.0);
      const dynamics::EnergySums e;
      const hyst::HistoryOutputWindow none;
      for (int32_t t = 100; t <= 500; t += 100) {
        for (int k = 1; k <= 7; ++k)
          for (int i = 0; i < 2; ++i) r.V(k)[size_t(i)] = std::sin(0.7 * t + 1.3 * k + 2.1 * i) * (k + i);
        for (int i = 0; i < 2; ++i) {
          Fd[size_t(i)] = std::cos(0.3 * t + i);
          Fs[size_t(i)] = -std::sin(0.5 * t - i);
        }
        dynamics::RecordStepOutput(m.state, t, none, r, Fd.data(), Fs.data(), 0.0, 0.0, 0.0, e);
      }
      for (int dof = 1; dof <= m.state.dofs.wholeOrder; ++dof)
        for (int f = 1; f <= 6; ++f) {
          maxima[held].push_back(
              core::RecordStoreGetReal(m.state, core::UNIT_RESULT_REAL, core::TABLE_EIGEN_ALL, f, dof, 0, 0));
          times[held].push_back(
              core::RecordStoreGetResultLong(m.state, core::UNIT_RESULT_LONG, core::TABLE_EIGEN_ALL, f, dof, 0, 0));
        }
    }
    EXPECT_EQ(maxima[0], maxima[1]) << rocking;
    EXPECT_EQ(times[0], times[1]) << rocking;
    EXPECT_NE(times[1], std::vector<int32_t>(times[1].size(), 0)) << rocking;
  }
}

// A building of the given number of floors with X freedoms alone, its work and result files open.
struct FloorsOfX {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  explicit FloorsOfX(int floors) {
    coretest::InitState(state, dir.path());
    core::HeaderImage image(state.limits);
    counts.Resize(state.limits);
    image.SetWord(core::HEADER_DOF_X, 1);
    image.SetWord(core::HEADER_FLOORS, floors);
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 0);
  }
  ~FloorsOfX() { state.files.CloseAll(); }
};

// Each freedom keeps its own maximum and time, wherever it lies among its neighbours (the first or
// second of a pair, or the last, odd one; each lane of a group of four, or one of the two left
// after the groups, where many freedoms go four a test), and a NaN never replaces a maximum.
TEST(RecordStepOutput, EachFreedomKeepsItsOwnMaximum) {
  for (const int floors : {5, 18}) {
    FloorsOfX model(floors);
    core::CoreState& state = model.state;
    const int n = state.dofs.wholeOrder;
    ASSERT_EQ(n, floors);
    const std::vector<double> zero(size_t(n), 0.0);
    const dynamics::EnergySums e;
    const hyst::HistoryOutputWindow none;
    auto max = [&](int dof) {
      return core::RecordStoreGetReal(state, core::UNIT_RESULT_REAL, core::TABLE_EIGEN_ALL, 1, dof, 0, 0);
    };
    auto when = [&](int dof) {
      return core::RecordStoreGetResultLong(state, core::UNIT_RESULT_LONG, core::TABLE_EIGEN_ALL, 1, dof, 0, 0);
    };
    for (int larger = 1; larger <= n; ++larger) {
      hyst::ResponseVectors r;
      for (int k = 1; k <= 10; ++k) r.V(k).assign(size_t(n), 0.0);
      const double base = 10.0 * larger;  // above every earlier round's maxima
      const struct {
        int32_t t;
        double others, own;
      } steps[] = {{100, base, base}, {200, base - 1.0, -(base + 4.0)}, {300, -0.0, std::nan("")}};
      for (const auto& st : steps) {
        for (int i = 1; i <= n; ++i) r.V(1)[size_t(i - 1)] = i == larger ? st.own : st.others;
        dynamics::RecordStepOutput(state, st.t, none, r, zero.data(), zero.data(), 0.0, 0.0, 0.0, e);
      }
      for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(max(i), i == larger ? base + 4.0 : base) << floors << " floors: " << larger << " " << i;
        EXPECT_EQ(when(i), i == larger ? 200 : 100) << floors << " floors: " << larger << " " << i;
      }
    }
  }
}

// Kinetic energy sum of a free vibration against 1/2 m v^2: the rectangle rule with the
// end-of-step values is first order in the step; E3 closes the balance.
TEST(AccumulateEnergies, KineticEnergyApproachesHalfMassVelocitySquared) {
  FloorsOfX model(1);
  core::CoreState& state = model.state;
  core::ModelCountTables& counts = model.counts;
  const int ld = state.limits(core::LIMIT_DOFS);
  const double m = 2.0, k = 50.0;
  std::vector<double> M(size_t(ld) * ld, 0.0), g(size_t(ld), 0.0), a(g), v(g), x(g), Fp(g), work(g),
      floorEnergy(4, 0.0);
  M[0] = m;
  double error[2];
  for (int level = 0; level < 2; ++level) {
    const double dt = level == 0 ? 0.002 : 0.001;
    dynamics::EnergySums e;
    // exact free vibration from u = 0.1, v = 0, sampled at the step ends
    const double w = std::sqrt(k / m);
    double worst = 0.0;
    for (int n = 1; n * dt <= 1.0 + 1e-12; ++n) {
      const double t = n * dt;
      v[0] = -0.1 * w * std::sin(w * t);
      a[0] = -0.1 * w * w * std::cos(w * t);
      dynamics::AccumulateEnergies(state, counts, dt, M.data(), g.data(), a.data(), v.data(), x.data(), Fp.data(), e,
                                   floorEnergy.data(), work.data());
      const double exact = 0.5 * m * v[0] * v[0];
      worst = std::max(worst, std::fabs(e.E2 - exact));
      EXPECT_DOUBLE_EQ(e.E3, e.E1 - e.E2 - e.E4 - e.E5);
      EXPECT_EQ(e.E1, 0.0);  // no ground motion
    }
    error[level] = worst / (0.5 * k * 0.01);
  }
  EXPECT_LT(error[0], 0.05);
  EXPECT_NEAR(error[0] / error[1], 2.0, 0.3);
}

// A lumped mass taken through its spans gives the energies of the whole products bit for bit,
// whatever the motion: signed zeros, and a non-finite value, which the whole product carries to
// every row through the mass's zeros.
TEST(AccumulateEnergies, LumpedMassThroughItsSpansGivesTheWholeProductsBits) {
  FloorsOfX model(3);
  core::CoreState& state = model.state;
  core::ModelCountTables& counts = model.counts;
  const int ld = state.limits(core::LIMIT_DOFS), N = state.dofs.wholeOrder;
  ASSERT_EQ(N, 3);
  std::vector<double> M(size_t(ld) * ld, 0.0), x(size_t(ld), 0.0), Fp(x), work(Fp), floorEnergy(4, 0.0);
  for (int k = 0; k < N; ++k) M[size_t(k) * ld + k] = 2.0 + k;
  core::ColumnSpans spans(N);
  core::FindColumnSpans(ld, 1, N, M.data(), spans, 1);
  ASSERT_TRUE(spans.Describe(1, N));
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> g, a;
  };
  const Case cases[] = {
      {"ordinary", {1.5, -2.0, 0.25}, {0.5, 3.0, -1.0}},
      {"signed zeros", {-0.0, 0.0, -0.0}, {-0.0, -0.0, 0.0}},
      {"infinite", {inf, 1.0, 2.0}, {1.0, -inf, 0.0}},
      {"not a number", {nan, 1.0, 2.0}, {1.0, 2.0, nan}},
  };
  const std::vector<double> v = {0.3, -0.7, 1.1};
  auto bits = [](double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  for (const Case& c : cases) {
    std::vector<double> g = c.g, a = c.a, velocity = v;
    g.resize(size_t(ld));
    a.resize(size_t(ld));
    velocity.resize(size_t(ld));
    dynamics::EnergySums spanned, whole;
    dynamics::AccumulateEnergies(state, counts, 0.01, M.data(), g.data(), a.data(), velocity.data(), x.data(),
                                 Fp.data(), spanned,
                                 floorEnergy.data(), work.data(), &spans);
    dynamics::AccumulateEnergies(state, counts, 0.01, M.data(), g.data(), a.data(), velocity.data(), x.data(),
                                 Fp.data(), whole,
                                 floorEnergy.data(), work.data());
    EXPECT_EQ(bits(spanned.E1), bits(whole.E1)) << c.what;
    EXPECT_EQ(bits(spanned.E2), bits(whole.E2)) << c.what;
  }
}

// The loads' work E5 is half the displacement times the loads' force, whatever way the floors
// took to get there: the loads' stiffness never changes, so the work is a function of the state.
// A running sum of each step's end power (dt v.Fp) would differ on the two paths below, and what it
// missed would land in the damping energy E3.
TEST(AccumulateEnergies, LoadsWorkIsHalfDisplacementTimesForceWhateverThePath) {
  FloorsOfX model(2);
  core::CoreState& state = model.state;
  core::ModelCountTables& counts = model.counts;
  state.options(core::OPTION_PDELTA_SWITCH) = 1;
  const int ld = state.limits(core::LIMIT_DOFS);
  ASSERT_EQ(state.dofs.wholeOrder, 2);
  // Kp of two storeys losing 3 and 2 (force per cm): symmetric, negative.
  const double Kp[2][2] = {{-5.0, 2.0}, {2.0, -2.0}};
  std::vector<double> M(size_t(ld) * ld, 0.0), g(size_t(ld), 0.0), a(g), v(g), x(g), Fp(g), work(g),
      floorEnergy(4, 0.0);
  M[0] = M[size_t(ld) + 1] = 1.0;
  struct Path {
    const char* name;
    std::vector<std::vector<double>> x;  // the floors' displacements at the step ends
  } paths[] = {
      {"straight", {{0.5, 1.0}, {1.0, 2.0}}},
      {"round about", {{-1.5, 0.25}, {3.0, -1.0}, {0.25, 4.0}, {1.0, 2.0}}},
  };
  const double dt = 0.01;
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    dynamics::EnergySums e;
    std::vector<double> before = {0.0, 0.0};
    for (const std::vector<double>& at : p.x) {
      for (int i = 0; i < 2; ++i) {
        x[size_t(i)] = at[size_t(i)];
        v[size_t(i)] = (at[size_t(i)] - before[size_t(i)]) / dt;
        Fp[size_t(i)] = Kp[i][0] * at[0] + Kp[i][1] * at[1];
      }
      before = at;
      dynamics::AccumulateEnergies(state, counts, dt, M.data(), g.data(), a.data(), v.data(), x.data(), Fp.data(), e,
                                   floorEnergy.data(), work.data());
      EXPECT_DOUBLE_EQ(e.E3, e.E1 - e.E2 - e.E4 - e.E5);
    }
    // 1/2 x.Kp x at (1, 2): (-5 + 8 - 8) / 2.
    EXPECT_DOUBLE_EQ(e.E5, -2.5);
  }
}

// The step's ground acceleration takes the building's angle (field 54) and direction factors
// (51-53) from the model reals, held in memory or read from the file: the same bits as the
// directions combined from the values put there.
TEST(GroundAccelerationStep, TakesTheBuildingsAngleAndFactors) {
  struct Case {
    const char* name;
    double angle, fx, fy, fr;
    bool held;
  };
  const Case cases[] = {
      {"plain", 0.0, 1.0, 1.0, 1.0, true},
      {"turned and scaled", 30.0, 0.5, 2.0, 0.25, true},
      {"turned, from the file", -60.0, 1.5, 0.75, 3.0, false},
  };
  for (const Case& c : cases) {
    Model m;
    if (!c.held) m.state.store.copy25.clear();
    const double values[4] = {c.fx, c.fy, c.fr, c.angle};
    for (int f = 51; f <= 54; ++f)
      core::RecordStorePutReal(m.state, core::UNIT_MODEL_REAL, core::TABLE_BUILDING, f, 1, 0, 0, values[f - 51]);
    dynamics::GroundMotionCase wave;
    for (std::size_t d = 0; d < 3; ++d) {
      wave.waveFlag[d] = 1;
      wave.endTime[d] = 1000000;
      wave.sampleStep[d] = 10000;
      wave.scale[d] = 1.0;
      for (std::size_t k = 0; k < 8; ++k) wave.samples[d][k] = 0.1 * double(k + 1) * double(d + 1) - 0.3;
    }
    wave.end = 1000000;
    dynamics::FitWork work;
    double aX = 0.0, aY = 0.0, aR = 0.0;
    dynamics::GroundAccelerationStep(m.state, wave, 30000, work, aX, aY, aR);
    double u[3];
    for (std::size_t d = 0; d < 3; ++d) u[d] = wave.samples[d][3];
    double wantX = 0.0, wantY = 0.0, wantR = 0.0;
    dynamics::CombineGroundDirections(u[0], u[1], u[2], c.angle, c.fx, c.fy, c.fr, wantX, wantY, wantR);
    EXPECT_EQ(std::memcmp(&aX, &wantX, sizeof aX), 0) << c.name;
    EXPECT_EQ(std::memcmp(&aY, &wantY, sizeof aY), 0) << c.name;
    EXPECT_EQ(std::memcmp(&aR, &wantR, sizeof aR), 0) << c.name;
  }
}

}  // namespace
