#include "devicestiffness/FrequencyStiffness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "solvercore/fileunits.h"
#include "structuremodel.h"

namespace {

using structtest::At;
using structtest::Matrix;
using structtest::Model;

// Runs the iteration on a model whose structure stiffness K the test gives, with unit masses.
struct Iteration {
  explicit Iteration(Model& m)
      : model(m), M(m.Square()), K0(m.Square()), Kf(m.Square()), Phi(m.Square()),
        lambda(static_cast<size_t>(m.ld()), 0.0), omega(static_cast<size_t>(m.ld()), 0.0), eigen(m.ld()),
        work(m.state.limits) {
    for (int i = 1; i <= m.state.dofs.wholeOrder; ++i) At(M, m.ld(), i, i) = 1.0;
    m.state.options(core::OPTION_EIGEN_METHOD) = 2;
    m.state.options(core::OPTION_EIGEN_TOLERANCE_EXPONENT) = 8;
    m.state.options(core::OPTION_EIGEN_ITERATION_EXPONENT) = 6;
    driver.console = nullptr;
  }
  int Run(int mode, const Matrix& K) {
    return dynamics::IterateFrequencyStiffness(model.state, driver, mode, model.counts, M.data(), K.data(), K0.data(),
                                               Kf.data(), lambda.data(), Phi.data(), omega.data(), eigen, work, omega1);
  }
  Model& model;
  Matrix M, K0, Kf, Phi;
  std::vector<double> lambda, omega;
  core::EigenDriverState driver;
  core::EigenWorkspace eigen;
  dynamics::FrequencyStiffnessWork work;
  double omega1 = 0.0;
};

// Two floors in X on a sway spring: floor springs 200 and 100 in one frame.
struct SwayModel {
  Model m;
  SwayModel() {
    m.Freedoms({1, 4}, 2);
    m.Word(21, 1);
    m.Word(23, 1);
    m.counts.FrameSizeTable(1, 1, 1) = 2;
    m.counts.FrameSizeTable(1, 1, 2) = 2;
    m.Create();
    m.OpenResults();
    structtest::ShearFrame(m, 1, 1, {200.0, 100.0});
  }
  Matrix Stiffness() {
    structtest::Assembly as(m);
    Matrix K = m.Square();
    EXPECT_EQ(as.Run(0, 1, K), 0);
    return K;
  }
};

TEST(FrequencyStiffness, WithoutDevicesTheSecondAnalysisEndsTheIteration) {
  SwayModel s;
  s.m.R(core::TABLE_SWAY, 38, 1, 1, 0, 50.0);
  const Matrix K = s.Stiffness();
  Iteration it(s.m);
  EXPECT_EQ(it.Run(0, K), 2);
  for (double v : it.Kf) EXPECT_EQ(v, 0.0);
  const structtest::Modes modes = structtest::Solve(s.m.ld(), 3, it.M, K);
  EXPECT_NEAR(it.omega1, modes.omega[0], 1e-9);
  // The eigenvalue program keeps its omega1 in the model store.
  EXPECT_DOUBLE_EQ(core::RecordStoreGetReal(s.m.state, 25, core::TABLE_BUILDING, 50, 1, 0, 0), it.omega1);
}

TEST(FrequencyStiffness, FrequencyDependentSwayDeviceConverges) {
  // The sway spring is a device of code 4000 whose stiffness at omega1 is its stored 50: the
  // first analysis goes without it, the second with it, the third confirms.
  SwayModel s;
  const Matrix K = s.Stiffness();
  s.m.S(core::TABLE_SWAY, 5, 1, 1, 0, 1);
  s.m.S(core::TABLE_SWAY, 21, 1, 1, 0, 4000);
  s.m.R(core::TABLE_SWAY, 38, 1, 1, 0, 50.0);
  Iteration it(s.m);
  EXPECT_EQ(it.Run(0, K), 3);
  // The same structure with the sway spring an ordinary one.
  SwayModel plain;
  plain.m.R(core::TABLE_SWAY, 38, 1, 1, 0, 50.0);
  const Matrix Kplain = plain.Stiffness();
  const int ld = s.m.ld();
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(At(it.K0, ld, i, j), At(Kplain, ld, i, j), 1e-9) << i << " " << j;
  const structtest::Modes modes = structtest::Solve(ld, 3, it.M, Kplain);
  EXPECT_NEAR(it.omega1, modes.omega[0], 1e-9);
  // The response program keeps its omega1 in the result store.
  Iteration it1(s.m);
  s.m.Current(core::TABLE_SWAY, 21, 1, 1, 0, 50.0);
  EXPECT_EQ(it1.Run(1, K), 3);
  EXPECT_NEAR(core::RecordStoreGetReal(s.m.state, 33, core::TABLE_BUILDING, 90, 1, 0, 0), modes.omega[0], 1e-9);
}

TEST(FrequencyStiffness, NegativeFirstEigenvalueStopsAtTheLimitWithAMessage) {
  SwayModel s;
  s.m.R(core::TABLE_SWAY, 38, 1, 1, 0, -500.0);
  const Matrix K = s.Stiffness();
  Iteration it(s.m);
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  it.driver.console = console;
  s.m.state.SilentMode = 0;
  EXPECT_EQ(it.Run(0, K), dynamics::FREQUENCY_ITERATION_LIMIT);
  EXPECT_LT(it.omega1, 0.0);
  std::rewind(console);
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, console) != nullptr) text += buffer;
  std::fclose(console);
  EXPECT_NE(text.find(" 1次固有円振動数が50回の反復で収束しません"), std::string::npos) << text;
  // Silent runs print nothing of it.
  s.m.state.SilentMode = 1;
  console = std::tmpfile();
  it.driver.console = console;
  EXPECT_EQ(it.Run(0, K), dynamics::FREQUENCY_ITERATION_LIMIT);
  EXPECT_EQ(std::ftell(console), 0);
  std::fclose(console);
}

TEST(FrequencyStiffness, MultiShearSpringsOfBothDirectionsInMode1) {
  Model m;
  m.Freedoms({1, 2}, 1);
  m.Word(32, 2);
  m.counts.MssSpringCounts(1) = 4;
  m.counts.MssSpringCounts(2) = 4;
  m.Create();
  m.OpenResults();
  for (int e = 1; e <= 2; ++e) {
    m.S(core::TABLE_MUSS, 5, e, 0, 0, 1);
    m.S(core::TABLE_MUSS, 42, e, 0, 0, 0);
    m.S(core::TABLE_MUSS, 43, e, 0, 0, 1);
    m.S(core::TABLE_MUSS, 44, e, 0, 0, 3);
  }
  m.S(core::TABLE_MUSS, 21, 1, 0, 0, 4000);
  m.Current(core::TABLE_MUSS, 11, 1, 0, 0, 30.0);
  m.Current(core::TABLE_MUSS, 31, 1, 0, 0, 70.0);
  // Element 2 has the device flag but a code without a frequency rule: nothing.
  m.S(core::TABLE_MUSS, 21, 2, 0, 0, 1005);
  m.Current(core::TABLE_MUSS, 11, 2, 0, 0, 1000.0);
  // The device matrix of element 1 in the response store must survive the pass.
  const double device[4] = {9.0, -9.0, -9.0, 9.0};
  for (int f : {5, 6})
    core::RecordStoreTransferSymmetricMatrix(m.state, 2, 2, 34, core::PAIR_MUSS, f, 1, 0, 0, 1, 2,
                                             const_cast<double*>(device));
  dynamics::FrequencyStiffnessWork work(m.state.limits);
  Matrix Kf = m.Square();
  dynamics::UpdateMultiShearFrequencyStiffness(m.state, 1, work);
  dynamics::UpdateSpringFrequencyStiffness(m.state, 1, m.counts, 3.0, Kf.data(), work);
  EXPECT_DOUBLE_EQ(At(Kf, m.ld(), 1, 1), 30.0);
  EXPECT_DOUBLE_EQ(At(Kf, m.ld(), 2, 2), 70.0);
  EXPECT_DOUBLE_EQ(At(Kf, m.ld(), 1, 2), 0.0);
  EXPECT_EQ(m.Pair(34, core::PAIR_MUSS, 5, 1, 0, 0, 1, 1), 9.0);
  EXPECT_EQ(m.Pair(34, core::PAIR_MUSS, 6, 1, 0, 0, 1, 1), 9.0);
  // Mode 0 takes field 38 for both springs and still leaves its matrix in the model store.
  m.R(core::TABLE_MUSS, 38, 1, 0, 0, 45.0);
  dynamics::UpdateMultiShearFrequencyStiffness(m.state, 0, work);
  dynamics::UpdateSpringFrequencyStiffness(m.state, 0, m.counts, 3.0, Kf.data(), work);
  EXPECT_DOUBLE_EQ(At(Kf, m.ld(), 1, 1), 45.0);
  EXPECT_DOUBLE_EQ(At(Kf, m.ld(), 2, 2), 45.0);
  EXPECT_EQ(m.Pair(26, core::PAIR_MUSS, 7, 1, 0, 0, 2, 2), 45.0);
}

TEST(FrequencyStiffness, FrameDevicesAndFamiliesNotBuilt) {
  SwayModel s;
  for (int e = 1; e <= 2; ++e) {
    s.m.S(core::TABLE_FREL, 5, 1, 1, e, 1);
    s.m.S(core::TABLE_FREL, 21, 1, 1, e, 4002);
    s.m.Current(core::TABLE_FREL, 21, 1, 1, e, 10.0 * e);
  }
  dynamics::FrequencyStiffnessWork work(s.m.state.limits);
  Matrix Kf = s.m.Square();
  dynamics::UpdateFrameElementFrequencyStiffness(s.m.state, 1, s.m.counts, 3.0, work);
  dynamics::UpdateMultiShearFrequencyStiffness(s.m.state, 1, work);
  dynamics::UpdateSpringFrequencyStiffness(s.m.state, 1, s.m.counts, 3.0, Kf.data(), work);
  const int ld = s.m.ld();
  // Floors 1, 2 relative to the base freedom 3.
  EXPECT_DOUBLE_EQ(At(Kf, ld, 1, 1), 30.0);
  EXPECT_DOUBLE_EQ(At(Kf, ld, 1, 2), -20.0);
  EXPECT_DOUBLE_EQ(At(Kf, ld, 2, 2), 20.0);
  EXPECT_DOUBLE_EQ(At(Kf, ld, 1, 3), -10.0);
  EXPECT_DOUBLE_EQ(At(Kf, ld, 3, 3), 10.0);
  // A frequency-dependent family that cannot run is refused, not taken as zero: code 1032
  // evaluates the VED1 catalogue, which this caller does not pass.
  s.m.S(core::TABLE_FREL, 21, 1, 1, 1, 1032);
  EXPECT_THROW(dynamics::UpdateFrameElementFrequencyStiffness(s.m.state, 1, s.m.counts, 3.0, work), core::FatalError);
  // Codes without a frequency rule give nothing.
  s.m.S(core::TABLE_FREL, 21, 1, 1, 1, 3001);
  EXPECT_EQ(dynamics::FrequencyDeviceStiffness(s.m.state, 1, core::TABLE_FREL, 1, 1, 1, 3.0, 1), 0.0);
}

TEST(FrequencyStiffness, ViscoelasticDefinitionCopyAndCombination) {
  Model m;
  m.Freedoms({1}, 1);
  m.Word(21, 1);
  m.Word(35, 3);  // restoring-force definitions
  m.counts.FrameSizeTable(1, 1, 1) = 1;
  m.counts.FrameSizeTable(1, 1, 2) = 2;
  m.Create();
  const int F = core::TABLE_FREL;
  m.S(F, 1, 1, 1, 2, 3);  // the element's definition number
  for (int n = 1; n <= 10; ++n) m.S(core::TABLE_REST, n, 3, 0, 0, static_cast<int16_t>(100 + n));
  for (int n = 1; n <= 20; ++n) m.R(core::TABLE_REST, n, 3, 0, 0, 0.5 * n);
  int16_t ints[10];
  double reals[20];
  dynamics::CopyRestoringForceDefinition(m.state, F, 1, 1, 2, ints, reals);
  EXPECT_EQ(ints[0], 101);
  EXPECT_EQ(ints[9], 110);
  EXPECT_EQ(reals[19], 10.0);
  struct Case {
    int16_t combine;
    double r1, r11, k;
  };
  const Case cases[] = {{0, 8.0, 2.0, 8.0}, {1, 8.0, 8.0, 4.0}, {1, 6.0, 3.0, 2.0}, {2, 8.0, 8.0, 0.0}};
  for (const Case& c : cases) {
    ints[5] = c.combine;
    reals[0] = c.r1;
    reals[10] = c.r11;
    EXPECT_DOUBLE_EQ(dynamics::ViscoelasticFrequencyStiffness(ints, reals), c.k) << c.combine;
  }
  reals[1] = 7.5;
  dynamics::StoreEvaluatedDefinition(m.state, 1, F, 1, 1, 2, reals);
  EXPECT_EQ(core::RecordStoreGetReal(m.state, 25, F, 41, 1, 1, 2), 0.0);
  dynamics::StoreEvaluatedDefinition(m.state, 0, F, 1, 1, 2, reals);
  EXPECT_EQ(core::RecordStoreGetReal(m.state, 25, F, 41, 1, 1, 2), 8.0);
  EXPECT_EQ(core::RecordStoreGetReal(m.state, 25, F, 42, 1, 1, 2), 7.5);
}

}  // namespace
