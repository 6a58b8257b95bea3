#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "reference.h"
#include "linalg/EigenDriver.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "solvercore/workfilebuilder.h"
#include "testsupport.h"

using namespace core;
using testref::Mat;

namespace {

// Sets the header words 1-8 (freedom switches) and the floor count, and numbers the freedoms.
void ModelState(CoreState& s, std::vector<int> switches, int floors) {
  for (int g = 1; g <= 8; ++g) s.header(g) = static_cast<int16_t>(switches[g - 1]);
  s.header(HEADER_FLOORS) = static_cast<int16_t>(floors);
  DeriveModelSizes(s);
}

}  // namespace

TEST(EigenDriver, SettingsOrdersKindsAndAccuracy) {
  CoreState s;
  ModelState(s, {1, 1, 1, 1, 1, 0, 1, 0}, 4);  // 12 floor freedoms, 3 base
  struct Case {
    int eigenCase;
    int w42, w43;
    int order, q, r, result, pair, matrix;
  };
  const std::vector<Case> cases = {
      {0, 6, 3, 12, 1000000, 1000, 27, 42, 29},
      {1, 0, -2, 15, 1, 1, 28, 44, 30},
      {1, 9, 9, 15, 1000000000, 1000000000, 28, 44, 30},
      // Exponents of 10 and more would overflow 32 bits: capped.
      {0, 10, 12, 12, 1000000000, 1000000000, 27, 42, 29},
      {0, 32767, 20, 12, 1000000000, 1000000000, 27, 42, 29},
      // Any other case sets only the accuracy values.
      {2, 2, 1, -7, 100, 10, -7, -7, -7},
  };
  for (const auto& c : cases) {
    s.options(42) = static_cast<int16_t>(c.w42);
    s.options(43) = static_cast<int16_t>(c.w43);
    int16_t order = -7, flag = -7;
    int32_t q = -7, r = -7, result = -7, pair = -7, matrix = -7;
    GetEigenSettings(s, c.eigenCase, 0, order, q, r, result, pair, matrix, flag);
    EXPECT_EQ(order, c.order) << c.eigenCase;
    EXPECT_EQ(q, c.q) << c.w42;
    EXPECT_EQ(r, c.r) << c.w43;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(pair, c.pair);
    EXPECT_EQ(matrix, c.matrix);
    EXPECT_EQ(flag, -7) << "mode 0 leaves the damping flag";
  }
}

TEST(EigenDriver, DampingFlagByCaseBaseAndWord52) {
  // clang-format off
  struct Case { int eigenCase; bool base; int word52; int16_t want; };
  const std::vector<Case> cases = {
      {0, true, 0, 1}, {0, true, 11, 1}, {0, true, 24, 1}, {0, true, 31, 1}, {0, true, 1, 0},
      {0, true, 5, -7},  // decides nothing: kept
      {0, false, 1, 1}, {0, false, 5, 1},  // no base freedoms: always the superstructure modes
      {1, true, 0, 0}, {1, true, 21, 0}, {1, true, 1, 1}, {1, true, 2, -7},
  };
  // clang-format on
  for (const auto& c : cases) {
    CoreState s;
    ModelState(s, {1, 0, 0, c.base ? 1 : 0, 0, 0, 0, 0}, 3);
    s.options(52) = static_cast<int16_t>(c.word52);
    int16_t order = 0, flag = -7;
    int32_t q = 0, r = 0, result = 0, pair = 0, matrix = 0;
    GetEigenSettings(s, c.eigenCase, 1, order, q, r, result, pair, matrix, flag);
    EXPECT_EQ(flag, c.want) << "case " << c.eigenCase << " base " << c.base << " word52 " << c.word52;
  }
}

// One storey with X and Y: beta_X = phi'*M*iota_X / m; no rotation group, so beta_R = 0.
TEST(EigenDriver, ParticipationOfOneStorey) {
  CoreState s;
  ModelState(s, {1, 1, 0, 0, 0, 0, 0, 0}, 1);
  const int n = 2;
  Mat M(n), Phi(n), W(n);
  M(1, 1) = 4.0;
  M(2, 2) = 9.0;
  Phi(1, 1) = 0.5;
  Phi(2, 1) = 0.0;  // X mode, phi'M phi = 1
  Phi(1, 2) = 0.3;
  Phi(2, 2) = 1.0 / 3.0;  // a mixed vector
  std::vector<double> bx(n, 5.0), by(n, 5.0), br(n, 5.0), w(n);
  EigenDriverState d;
  ComputeParticipationFactors(s, d, n, EIGEN_CASE_UPPER, M.data(), Phi.data(), bx.data(), by.data(),
                              br.data(), W.data(), w.data());
  const double m2 = 4.0 * 0.09 + 9.0 / 9.0;
  EXPECT_DOUBLE_EQ(bx[0], 4.0 * 0.5 / 1.0);
  EXPECT_DOUBLE_EQ(bx[1], 4.0 * 0.3 / m2);
  EXPECT_DOUBLE_EQ(by[0], 0.0);
  EXPECT_DOUBLE_EQ(by[1], 9.0 / 3.0 / m2);
  EXPECT_EQ(br, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(d.participationOrder, 2);
}

// Over all modes the participation factors rebuild the influence vector:
// sum_k beta_g(k) * phi_k = iota_g, for both cases of a model with base freedoms; also in a
// direction where only the base moves (the ground moves the base there all the same).
class ParticipationSwitches : public testing::TestWithParam<std::vector<int>> {};

TEST_P(ParticipationSwitches, ParticipationSumsToInfluenceVector) {
  const int F = 3;
  CoreState s;
  ModelState(s, GetParam(), F);
  const int N = s.dofs.wholeOrder;
  const int n = 15;
  const Mat M = testref::RandomSpd(n, 1, N, 7);
  const Mat K = testref::RandomSpd(n, 1, N, 8);
  for (const int eigenCase : {EIGEN_CASE_UPPER, EIGEN_CASE_ALL}) {
    int16_t order = 0, flag = 0;
    int32_t q = 0, r = 0, rk = 0, pk = 0, mk = 0;
    s.options(42) = 8;
    s.options(43) = 6;
    GetEigenSettings(s, eigenCase, 0, order, q, r, rk, pk, mk, flag);
    EigenDriverState d;
    d.console = nullptr;
    EigenWorkspace work(n);
    std::vector<double> lambda(n);
    Mat Phi(n), W(n);
    ASSERT_EQ(EigenAnalysis(d, n, 1, order, 1, 0, q, r, M.data(), K.data(), lambda.data(), Phi.data(), work),
              EIGEN_OK);
    std::vector<double> beta[3] = {std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    std::vector<double> w(n);
    ComputeParticipationFactors(s, d, n, eigenCase, M.data(), Phi.data(), beta[0].data(), beta[1].data(),
                                beta[2].data(), W.data(), w.data());
    for (int g = 1; g <= 3; ++g) {
      for (int i = 1; i <= order; ++i) {
        double sum = 0.0;
        for (int k = 1; k <= order; ++k) sum += beta[g - 1][k - 1] * Phi(i, k);
        const bool floor = s.dofs.count[g] > 0 && i >= s.dofs.first[g] && i < s.dofs.first[g] + F;
        const bool base = eigenCase == EIGEN_CASE_ALL && s.dofs.count[g + 3] == 1 && i == s.dofs.first[g + 3];
        EXPECT_NEAR(sum, floor || base ? 1.0 : 0.0, 1e-8)
            << "case " << eigenCase << " direction " << g << " freedom " << i;
      }
    }
    // A case value other than 0 and 1 keeps the order of the previous call.
    std::vector<double> bx(n, 9.0), by(n), br(n);
    ComputeParticipationFactors(s, d, n, 7, M.data(), Phi.data(), bx.data(), by.data(), br.data(),
                                W.data(), w.data());
    // (it adds no base freedom to the influence vector, as for case 0)
    if (eigenCase == EIGEN_CASE_UPPER) {
      EXPECT_EQ(bx[order - 1], beta[0][order - 1]);
    }
    EXPECT_NE(bx[order - 1], 9.0);
    EXPECT_EQ(bx[order], 9.0) << "nothing past the kept order";
  }
}

// X, Y, theta of the floors with base Xo, Yo, theta-o and rocking Rx; floors in X and Y on a
// turning base with rocking Ry; floors in Y alone on a base swaying in X and Y.
INSTANTIATE_TEST_SUITE_P(EigenDriver, ParticipationSwitches,
                         testing::Values(std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0},
                                         std::vector<int>{1, 1, 0, 1, 1, 1, 0, 1},
                                         std::vector<int>{0, 1, 0, 1, 1, 0, 0, 0}));

// The stored layout: result kind fields 1-9 per mode, the mode shapes with the freedom as item
// and the mode as sub-index; zero and negative eigenvalues keep their signed frequencies.
TEST(EigenDriver, StoredResultsOfTheWholeStructure) {
  const int N = 5;
  const Mat Mr = testref::RandomSpd(N, 1, N, 31), Kr = testref::RandomSpd(N, 1, N, 32);
  struct Variant {
    std::string name;
    double stiffness, shift;
  };
  for (const auto& v : {Variant{"positive", 1.0, 0.0}, Variant{"zero stiffness", 0.0, 0.0},
                        Variant{"indefinite", 1.0, -0.6}}) {
    testsupport::ScratchDir dir;
    CoreState state;
    state.SilentMode = 1;
    SetDimensionLimits(state.limits, STANDARD_DIMENSION_LIMITS);
    state.slots(2) = dir.path() + std::string(256 - dir.path().size(), ' ');
    ModelCountTables counts(state.limits);
    HeaderImage image(state.limits);
    image.SetWord(HEADER_DOF_X, 1);       // X
    image.SetWord(HEADER_DOF_Y, 1);       // Y
    image.SetWord(HEADER_DOF_BASE_X, 1);  // base sway X
    image.SetWord(HEADER_FLOORS, 2);      // floors
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    CreateModelWorkFiles(state, image, counts);
    ASSERT_EQ(state.dofs.wholeOrder, N);

    const int n = state.limits(LIMIT_DOFS);
    Mat M(n), K(n);
    for (int j = 1; j <= N; ++j)
      for (int i = 1; i <= N; ++i) {
        M(i, j) = Mr(i, j);
        // K - shift*M moves the spectrum below zero for the indefinite variant.
        K(i, j) = v.stiffness * Kr(i, j) + v.shift * Kr(1, 1) * Mr(i, j);
      }
    int16_t order = 0, flag = 0;
    int32_t q = 0, r = 0, rk = 0, pk = 0, mk = 0;
    state.options(42) = 8;
    state.options(43) = 6;
    GetEigenSettings(state, EIGEN_CASE_ALL, 1, order, q, r, rk, pk, mk, flag);
    EigenDriverState driver;
    EigenWorkspace work(n);
    EigenCaseResults res(n);
    ASSERT_EQ(EigenAnalysis(driver, n, 1, order, 2, 0, q, r, M.data(), K.data(), res.lambda.data(),
                            res.Phi.data(), work),
              EIGEN_OK);
    const std::vector<double> lambda = res.lambda;
    const std::vector<double> Phi(res.Phi.begin(), res.Phi.end());
    StoreEigenResults(state, driver, EIGEN_CASE_ALL, order, rk, mk, M.data(), K.data(), res);

    auto get = [&](int kind, int field, int item, int sub) {
      return RecordStoreGetReal(state, UNIT_MODEL_REAL, kind, field, item, sub, 0);
    };
    int negative = 0;
    for (int k = 1; k <= N; ++k) {
      const double l = lambda[k - 1];
      if (l < 0.0) ++negative;
      EXPECT_EQ(get(28, 1, k, 0), l) << v.name;
      const double w = l > 0.0 ? std::sqrt(l) : (l < 0.0 ? -std::sqrt(-l) : 0.0);
      const double T = 6.283185307179586 * (w == 0.0 ? 1e10 : 1.0 / w);
      EXPECT_DOUBLE_EQ(get(28, 2, k, 0), w) << v.name;
      EXPECT_DOUBLE_EQ(get(28, 3, k, 0), T) << v.name;
      EXPECT_DOUBLE_EQ(get(28, 4, k, 0), 1.0 / T) << v.name;
      EXPECT_EQ(get(28, 5, k, 0), res.betaX[k - 1]) << v.name;
      EXPECT_NEAR(get(28, 6, k, 0), res.betaY[k - 1] - res.betaX[k - 1], 1e-12) << v.name;
      EXPECT_EQ(get(28, 7, k, 0), 0.0) << v.name;  // no rotation freedoms
      EXPECT_NEAR(get(28, 8, k, 0), 1.0, 1e-10) << v.name;
      EXPECT_NEAR(get(28, 9, k, 0), l, 1e-8 * (1.0 + std::fabs(l))) << v.name;
      for (int i = 1; i <= N; ++i) {
        const double phi = Phi[static_cast<size_t>(k - 1) * n + (i - 1)];
        EXPECT_EQ(get(30, 1, i, k), phi) << v.name << " freedom " << i << " mode " << k;
        EXPECT_EQ(get(30, 2, i, k), phi * res.betaY[k - 1]) << v.name << " freedom " << i << " mode " << k;
      }
    }
    // Field 11 from a damping matrix C = 0.5*M + 0.01*K: 0.5 + 0.01*lambda per mode.
    Mat C(n);
    for (int j = 1; j <= N; ++j)
      for (int i = 1; i <= N; ++i) C(i, j) = 0.5 * M(i, j) + 0.01 * K(i, j);
    StoreGeneralizedDamping(state, order, rk, C.data(), res);
    for (int k = 1; k <= N; ++k)
      EXPECT_NEAR(get(28, 11, k, 0), 0.5 + 0.01 * lambda[k - 1], 1e-9) << v.name << " mode " << k;
    if (v.shift < 0.0) {
      EXPECT_GT(negative, 0) << "the indefinite variant must reach below zero";
    }
    if (v.stiffness == 0.0) {
      EXPECT_EQ(get(28, 3, 1, 0), 6.283185307179586 * 1e10);
    }
    CloseModelWorkFiles(state);
  }
}
