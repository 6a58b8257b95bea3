#include "devicestiffness/DeviceStiffness.h"

#include <gtest/gtest.h>

#include "solvercore/elementfields.h"
#include "solvercore/fileunits.h"
#include "structuremodel.h"

namespace {

using structtest::At;
using structtest::Matrix;
using structtest::Model;

// Two floors with X, Y and rotation on a base with sway Xo, torsion theta-o and rocking Rx: a
// shear frame in X, a multi-shear-spring element between the floors, a floor torsion spring, a
// sway spring, a base torsion spring, a rocking spring, two vertical springs and a base
// multi-shear-spring element.
struct AllKinds {
  Model m;
  AllKinds() {
    m.Freedoms({1, 2, 3, 4, 6, 7}, 2);
    m.Word(21, 1);
    m.Word(23, 1);
    m.Word(25, 1);
    m.Word(31, 2);
    m.Word(32, 1);
    m.Word(33, 1);
    m.Word(34, 1);
    m.counts.FrameSizeTable(1, 1, 1) = 2;
    m.counts.FrameSizeTable(1, 1, 2) = 2;
    m.counts.MssSpringCounts(1) = 4;
    m.counts.BmssSpringCounts(1) = 4;
    m.counts.FloorItemCounts(2, 1) = 1;
    m.Create();
    m.OpenResults();
    structtest::ShearFrame(m, 1, 1, {200.0, 100.0}, 3, 0.2, 1.5);
    m.S(core::TABLE_MUSS, 42, 1, 0, 0, 1);
    m.S(core::TABLE_MUSS, 43, 1, 0, 0, 2);
    m.S(core::TABLE_MUSS, 44, 1, 0, 0, 1);
    const double mss[4] = {0.5, -0.3, 0.8, 0.2};  // eccentricities 79, 80, 67, 68
    m.R(core::TABLE_MUSS, 79, 1, 0, 0, mss[0]);
    m.R(core::TABLE_MUSS, 80, 1, 0, 0, mss[1]);
    m.R(core::TABLE_MUSS, 67, 1, 0, 0, mss[2]);
    m.R(core::TABLE_MUSS, 68, 1, 0, 0, mss[3]);
    m.R(core::TABLE_SWAY, 71, 1, 1, 0, 0.3);
    m.R(core::TABLE_SWAY, 72, 1, 1, 0, 2.0);
    m.R(core::TABLE_ROCK, 71, 1, 1, 0, 0.0);
    m.R(core::TABLE_VERT, 63, 1, 0, 0, -2.0);
    m.R(core::TABLE_VERT, 63, 2, 0, 0, 3.0);
    // Their elastic stiffnesses, about whose centre they turn: in proportion to their coefficients.
    m.R(core::TABLE_VERT, 21, 1, 0, 0, 10.0);
    m.R(core::TABLE_VERT, 21, 2, 0, 0, 30.0);
    m.R(core::TABLE_BMSS, 67, 1, 0, 0, 1.0);
    m.R(core::TABLE_BMSS, 68, 1, 0, 0, -2.0);
    for (int i = 1; i <= 2; ++i) {
      m.R(core::TABLE_FLOR, core::FLOOR_RELATIVE_X, i, 0, 0, 0.5 * i);
      m.R(core::TABLE_FLOR, core::FLOOR_RELATIVE_Y, i, 0, 0, -0.25 * i);
    }
  }
  struct Element {
    int kind, item, sub1, sub2;
    double k;
  };
  std::vector<Element> Springs() const {
    return {
        {core::TABLE_FREL, 1, 1, 1, 200.0},
        {core::TABLE_FREL, 1, 1, 2, 100.0},
        {core::TABLE_FLTO, 2, 1, 0, 70.0},
        {core::TABLE_SWAY, 1, 1, 0, 50.0},
        {core::TABLE_BATO, 1, 0, 0, 900.0},
        {core::TABLE_ROCK, 1, 1, 0, 3000.0},
        {core::TABLE_VERT, 1, 0, 0, 10.0},
        {core::TABLE_VERT, 2, 0, 0, 30.0},
    };
  }
  // The same coefficients as ordinary springs (mode 0 stiffness fields), or as devices of
  // code 4000 with their stored values.
  void AsSprings() {
    for (const Element& e : Springs()) m.R(e.kind, 38, e.item, e.sub1, e.sub2, e.k);
    for (int f : {75, 76}) {
      m.R(core::TABLE_MUSS, f, 1, 0, 0, 40.0);
      m.R(core::TABLE_BMSS, f, 1, 0, 0, 25.0);
    }
  }
  void AsDevices(int code = 4000) {
    for (const Element& e : Springs()) {
      m.S(e.kind, 5, e.item, e.sub1, e.sub2, 1);
      m.S(e.kind, 21, e.item, e.sub1, e.sub2, static_cast<int16_t>(code));
      m.R(e.kind, 28, e.item, e.sub1, e.sub2, e.k);
    }
    for (int kind : {core::TABLE_MUSS, core::TABLE_BMSS}) {
      m.S(kind, 5, 1, 0, 0, 1);
      m.S(kind, 21, 1, 0, 0, static_cast<int16_t>(code));
    }
    m.R(core::TABLE_MUSS, 28, 1, 0, 0, 40.0);
    m.R(core::TABLE_BMSS, 28, 1, 0, 0, 25.0);
  }
};

struct DeviceAssembly {
  explicit DeviceAssembly(Model& m)
      : model(m),
        flags(m.state.limits(core::LIMIT_FRAMES)),
        lateral(
            static_cast<size_t>(m.state.limits(core::LIMIT_FRAME_MEMBERS) * m.state.limits(core::LIMIT_FRAME_MEMBERS)),
            0.0),
        base(25, 0.0),
        work(m.state.limits) {
    flags.RaiseAll();
  }
  void Run(int mode, double x, Matrix& Cd) {
    dynamics::AssembleFrameElementDeviceStiffness(model.state, mode, 41, model.counts, flags, x, lateral.data());
    dynamics::AssembleMultiShearDeviceStiffness(model.state, mode, 41, flags);
    dynamics::AssembleSpringDeviceStiffness(model.state, mode, 41, model.counts, flags, x, Cd.data(), base.data(),
                                            work);
  }
  Model& model;
  core::RebuildFlags flags;
  Matrix lateral, base;
  core::SpringAssemblyWork work;
};

void ExpectSameMatrix(const Matrix& A, const Matrix& B, int ld, int n) {
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(At(A, ld, i, j), At(B, ld, i, j), 1e-9) << "(" << i << ", " << j << ")";
}

TEST(DeviceStiffness, StoredDeviceValuesArePlacedAsTheStiffnessIs) {
  AllKinds a;
  a.AsSprings();
  structtest::Assembly stiffness(a.m);
  Matrix K = a.m.Square();
  ASSERT_EQ(stiffness.Run(0, 1, K), 0);

  a.AsDevices();
  DeviceAssembly devices(a.m);
  Matrix Cd = a.m.Square();
  devices.Run(0, 0.0, Cd);
  const int n = a.m.state.dofs.wholeOrder;
  ASSERT_EQ(n, 9);
  ExpectSameMatrix(Cd, K, a.m.ld(), n);
  // Stored for the later programs: Cd, the base block, a floor block and the element slots.
  EXPECT_NEAR(a.m.Pair(26, core::PAIR_ALL, 4, 1, 0, 0, 9, 9), At(K, a.m.ld(), 9, 9), 1e-9);
  EXPECT_NEAR(a.m.Pair(26, core::PAIR_BASE, 4, 1, 0, 0, 1, 1), devices.base[0], 1e-12);
  EXPECT_NEAR(a.m.Pair(26, core::PAIR_FLOOR, 15 + 1, 1, 0, 0, 1, 1), At(K, a.m.ld(), 1, 1), 1e-9);
  EXPECT_EQ(a.m.Pair(26, core::PAIR_MEMBER_2, 4, 1, 1, 2, 1, 1), 100.0);
  EXPECT_EQ(a.m.Pair(26, core::PAIR_MUSS, 6, 1, 0, 0, 2, 1), -40.0);
}

TEST(DeviceStiffness, CurrentValuesPerDirectionInMode1) {
  AllKinds a;
  // Current stiffnesses: K from unit 33 field 21 (11 and 31 for the element directions), Cd
  // from the device fields 44 (frames 84) and 54.
  for (const AllKinds::Element& e : a.Springs()) {
    a.m.Current(e.kind, 21, e.item, e.sub1, e.sub2, 2.0 * e.k);
  }
  a.m.Current(core::TABLE_MUSS, 11, 1, 0, 0, 40.0);
  a.m.Current(core::TABLE_MUSS, 31, 1, 0, 0, 15.0);
  a.m.Current(core::TABLE_BMSS, 11, 1, 0, 0, 25.0);
  a.m.Current(core::TABLE_BMSS, 31, 1, 0, 0, 35.0);
  a.m.Current(core::TABLE_BMSS, 48, 1, 0, 0, 6.0);
  a.m.Current(core::TABLE_MUSS, 48, 1, 0, 0, 4.0);
  structtest::Assembly stiffness(a.m);
  Matrix K = a.m.Square();
  ASSERT_EQ(stiffness.Run(1, 1, K), 0);

  a.AsDevices(4007);
  for (const AllKinds::Element& e : a.Springs())
    a.m.Current(e.kind, e.kind == core::TABLE_FREL ? 84 : 44, e.item, e.sub1, e.sub2, 2.0 * e.k);
  a.m.Current(core::TABLE_MUSS, 44, 1, 0, 0, 40.0);
  a.m.Current(core::TABLE_MUSS, 54, 1, 0, 0, 15.0);
  a.m.Current(core::TABLE_BMSS, 44, 1, 0, 0, 25.0);
  a.m.Current(core::TABLE_BMSS, 54, 1, 0, 0, 35.0);
  DeviceAssembly devices(a.m);
  Matrix Cd = a.m.Square();
  devices.Run(1, 0.01, Cd);
  ExpectSameMatrix(Cd, K, a.m.ld(), 9);
  // The element matrices of the response store, X and Y apart.
  EXPECT_EQ(a.m.Pair(34, core::PAIR_MUSS, 5, 1, 0, 0, 1, 1), 40.0);
  EXPECT_EQ(a.m.Pair(34, core::PAIR_MUSS, 6, 1, 0, 0, 1, 1), 15.0);
  EXPECT_EQ(a.m.Pair(34, core::PAIR_FRAME_MEMBER, 3, 1, 1, 0, 2, 2), 200.0);

  // Without flags nothing is rebuilt and Cd keeps its values.
  a.m.Current(core::TABLE_SWAY, 44, 1, 1, 0, 1e6);
  Matrix before = Cd;
  devices.Run(1, 0.01, Cd);
  EXPECT_EQ(Cd, before);
  // Flags of the base group rebuild the base only.
  devices.flags.Group(1) = 1;
  devices.flags.Group(3) = 1;
  devices.Run(1, 0.01, Cd);
  EXPECT_NE(At(Cd, a.m.ld(), 7, 7), At(before, a.m.ld(), 7, 7));
  EXPECT_EQ(At(Cd, a.m.ld(), 1, 1), At(before, a.m.ld(), 1, 1));
}

TEST(DeviceStiffness, DeviceValueByCode) {
  Model m;
  m.Freedoms({1, 4}, 1);
  m.Word(21, 1);
  m.Word(23, 1);
  m.counts.FrameSizeTable(1, 1, 1) = 1;
  m.counts.FrameSizeTable(1, 1, 2) = 1;
  m.Create();
  m.OpenResults();
  const int F = core::TABLE_FREL, S = core::TABLE_SWAY;
  // A spring set of one Maxwell spring: k = 100, c = 5; mode 0 steps by field 57.
  m.R(F, 41, 1, 1, 1, 100.0);
  m.R(F, 42, 1, 1, 1, 5.0);
  m.R(F, 57, 1, 1, 1, 0.02);
  m.S(F, 22, 1, 1, 1, 1);
  m.Current(F, 91, 1, 1, 1, 8.0);
  m.R(F, 28, 1, 1, 1, 11.0);
  m.R(S, 28, 1, 1, 0, 12.0);
  m.Current(F, 84, 1, 1, 1, 21.0);
  m.Current(S, 44, 1, 1, 0, 22.0);
  m.Current(F, 106, 1, 1, 1, 31.0);
  m.Current(S, 66, 1, 1, 0, 32.0);
  // clang-format off
  struct Case { int kind, code, mode; double value; };
  const Case cases[] = {
      {F, 2001, 0, 0.02 * 5 * 100 / (0.02 * 100 + 10)},
      {F, 2001, 1, 0.01 * 8 * 100 / (0.01 * 100 + 16)},
      {F, 1200, 0, 0.0},
      {F, 4003, 0, 11.0}, {F, 4003, 1, 21.0}, {S, 4009, 0, 12.0}, {S, 4009, 1, 22.0},
      {F, 5001, 0, 11.0}, {F, 5001, 1, 31.0}, {S, 5001, 1, 32.0},
      {F, 5002, 1, 31.0}, {S, 5002, 0, 0.0},  {S, 4010, 1, 0.0},  {S, 95, 0, 0.0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const int item = 1, sub1 = 1, sub2 = c.kind == F ? 1 : 0;
    m.S(c.kind, 21, item, sub1, sub2, static_cast<int16_t>(c.code));
    EXPECT_DOUBLE_EQ(dynamics::DeviceAssemblyValue(m.state, c.mode, c.kind, item, sub1, sub2, 0.01), c.value)
        << c.code << " mode " << c.mode;
  }
  // Code 3012 without its series spring: K0 h + C0 from the frame element's state (mode 1) or
  // the pre-check's coefficients of the sway spring (mode 0).
  m.Current(F, 40 + 73, 1, 1, 1, 40.0);
  m.Current(F, 40 + 74, 1, 1, 1, 3.0);
  m.R(S, 56, 1, 1, 0, 50.0);
  m.R(S, 57, 1, 1, 0, 2.0);
  const Case code3012[] = {{F, 3012, 1, 40.0 * 0.01 + 3.0}, {S, 3012, 0, 50.0 * 0.01 + 2.0}};
  for (const Case& c : code3012) {
    const int sub2 = c.kind == F ? 1 : 0;
    m.S(c.kind, 21, 1, 1, sub2, 3012);
    EXPECT_DOUBLE_EQ(dynamics::DeviceAssemblyValue(m.state, c.mode, c.kind, 1, 1, sub2, 0.01), c.value) << c.kind;
  }
  // Code 5002 has its own value routine now.
  m.S(F, 21, 1, 1, 1, 5002);
  EXPECT_NO_THROW(dynamics::DeviceAssemblyValue(m.state, 0, F, 1, 1, 1, 0.01));
}

TEST(DeviceStiffness, FrameOfFormTwoAndNonDeviceElementsStayOut) {
  Model m;
  m.Freedoms({1}, 2);
  m.Word(21, 1);
  m.Word(32, 1);
  m.counts.FrameSizeTable(1, 1, 1) = 2;
  m.counts.FrameSizeTable(1, 1, 2) = 2;
  m.counts.MssSpringCounts(1) = 4;
  m.Create();
  structtest::ShearFrame(m, 1, 1, {200.0, 100.0});
  for (int e = 1; e <= 2; ++e) {
    m.S(core::TABLE_FREL, 5, 1, 1, e, 1);
    m.S(core::TABLE_FREL, 21, 1, 1, e, 4000);
    m.R(core::TABLE_FREL, 28, 1, 1, e, 10.0 * e);
  }
  // A non-device element whose work slot holds another matrix (a P-delta one, say).
  m.S(core::TABLE_MUSS, 42, 1, 0, 0, 1);
  m.S(core::TABLE_MUSS, 43, 1, 0, 0, 2);
  m.S(core::TABLE_MUSS, 44, 1, 0, 0, 3);
  const double stale[4] = {-5.0, 5.0, 5.0, -5.0};
  core::RecordStoreTransferSymmetricMatrix(m.state, 2, 2, 26, core::PAIR_MUSS, 7, 1, 0, 0, 1, 2,
                                           const_cast<double*>(stale));
  DeviceAssembly devices(m);
  Matrix Cd = m.Square();
  devices.Run(0, 0.0, Cd);
  const int ld = m.ld();
  EXPECT_DOUBLE_EQ(At(Cd, ld, 1, 1), 30.0);
  EXPECT_DOUBLE_EQ(At(Cd, ld, 1, 2), -20.0);
  EXPECT_DOUBLE_EQ(At(Cd, ld, 2, 2), 20.0);
  // A frame with member rotations takes its devices through the lateral matrix all the same.
  m.S(core::TABLE_FRAM, 7, 1, 1, 0, 1);
  m.S(core::TABLE_FREL, 45, 1, 1, 2, 1);
  devices.flags.RaiseAll();
  devices.Run(0, 0.0, Cd);
  EXPECT_DOUBLE_EQ(At(Cd, ld, 1, 1), 30.0);
  EXPECT_DOUBLE_EQ(At(Cd, ld, 2, 2), 20.0);
  m.S(core::TABLE_FRAM, 7, 1, 1, 0, 2);
  devices.flags.RaiseAll();
  devices.Run(0, 0.0, Cd);
  EXPECT_DOUBLE_EQ(At(Cd, ld, 1, 1), 0.0);
}

}  // namespace
