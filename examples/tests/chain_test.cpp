// The analysis chain end to end, with the installed programs as the analysis run starts them:
// the pre-check, the eigenvalue and the response program in a solver folder, then the CSV
// export, on the example buildings under the 1940 El Centro record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chain_run.h"
#include "shear_building.h"
#include "structure/MassDamping.h"

namespace {

using chaintest::Chain;
using chaintest::EditInput;
using testsupport::ReplaceAll;

// Periods of a shear building with floor masses m and storey stiffnesses k (from the ground up).
std::vector<double> ShearBuildingPeriods(const std::vector<double>& m, const std::vector<double>& k) {
  const size_t n = m.size();
  std::vector<double> K(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    K[i * n + i] = k[i] + (i + 1 < n ? k[i + 1] : 0.0);
    if (i + 1 < n) K[i * n + i + 1] = K[(i + 1) * n + i] = -k[i + 1];
  }
  return chaintest::Periods(m, K);
}

using chaintest::ElCentro;

// The largest |u| per floor of a shear building with floor masses m, storey stiffnesses k and
// damping C = c K, by the textbook Newmark method.
std::vector<double> NewmarkMaxima(double m, const std::vector<double>& k, double c, double dt, double end,
                                  const ElCentro& ground) {
  const size_t n = k.size();
  std::vector<double> K(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    K[i * n + i] = k[i] + (i + 1 < n ? k[i + 1] : 0.0);
    if (i + 1 < n) K[i * n + i + 1] = K[(i + 1) * n + i] = -k[i + 1];
  }
  return chaintest::NewmarkMaxima(std::vector<double>(n, m), K, c, dt, end, ground);
}

TEST(Chain, ElasticShearBuildingUnderElCentro) {
  Chain c("shear3");
  ASSERT_EQ(c.MakeWave(), 0);
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
  EXPECT_EQ(c.Report(), std::vector<std::string>{"shear3.mav -     0 error(s)."});
  EXPECT_EQ(c.ReadStore().stage, 1);
  ASSERT_EQ(c.Run(CHAIN_MODRIN, "", &out), 0) << out;
  const Chain::Store afterEigen = c.ReadStore();
  EXPECT_EQ(afterEigen.stage, 2);
  ASSERT_EQ(c.Run(CHAIN_TARROW, "", &out), 0) << out;
  const Chain::Store afterResponse = c.ReadStore();
  EXPECT_EQ(afterResponse.stage, 3);
  for (const char* name : {"W01Rsp01.KX5", "W01Rsp02.KX5", "W01Rsp03.KX5", "W01Rsp04.KX5", "W01Stp01.KX5",
                           "W01Stp03.KX5"})
    EXPECT_TRUE(plat::FileExists(c.work + "/" + name)) << name;
  ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  for (const std::string name : {"入力.csv", "固有.csv", "応答 1.csv"}) {
    EXPECT_TRUE(plat::FileExists(c.data + "/" + name)) << name;
    EXPECT_GT(plat::FileSize(c.data + "/" + name), 0) << name;
  }
  ASSERT_TRUE(plat::DirectoryExists(c.data + "/History(1)"));
  EXPECT_FALSE(plat::ListDirectory(c.data + "/History(1)").empty());
  c.ExpectStoreyDriftAngles();

  // Floor weights 980 kN, storey stiffnesses 2000, 1500, 1000 kN/cm from the ground up.
  const double m = 980.0 * core::FLOOR_MASS_FACTOR;
  const std::vector<double> expected = ShearBuildingPeriods({m, m, m}, {2000.0, 1500.0, 1000.0});
  ASSERT_EQ(afterEigen.periods.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(afterEigen.periods[i], expected[i], 1e-7 * expected[i]) << "mode " << i + 1;

  // The floors' largest displacements against the textbook Newmark method with the same
  // stiffness-proportional damping (2 % in the first mode), 0.01 s steps over 20 s.
  const double c1 = 2.0 * 0.02 / (2.0 * M_PI / expected[0]);
  const std::vector<double> maxima = NewmarkMaxima(m, {2000.0, 1500.0, 1000.0}, c1, 0.01, 20.0, ElCentro());
  ASSERT_EQ(afterResponse.maxDisplacement.size(), maxima.size());
  for (size_t i = 0; i < maxima.size(); ++i) {
    ASSERT_GT(maxima[i], 0.1);
    EXPECT_NEAR(afterResponse.maxDisplacement[i], maxima[i], 1e-6 * maxima[i]) << "floor " << i + 1;
  }
}

// The damping types the damping form offers, on the example with a damping ratio of its own for
// each mode (2 %, 3.7 % and 5 %): the damping matrix the eigenvalue program stores and the modal
// ratios it reports are those of the textbook forms (to the eigenvalue solver's digits), worked
// here from the modes of the floor masses and storey stiffnesses. A ratio taken from the wrong mode, or the two Rayleigh
// conditions mixed, shows in the coefficients.
TEST(Chain, EachDampingTypeTakesTheRatiosOfItsModes) {
  const double m = 980.0 * core::FLOOR_MASS_FACTOR;
  const std::vector<double> k = {2000.0, 1500.0, 1000.0}, h = {0.02, 0.037, 0.05};
  const int n = 3;
  std::vector<double> K(9, 0.0);
  for (int i = 0; i < n; ++i) {
    K[i * n + i] = k[i] + (i + 1 < n ? k[i + 1] : 0.0);
    if (i + 1 < n) K[i * n + i + 1] = K[(i + 1) * n + i] = -k[i + 1];
  }
  // The modes of K x = w2 m x: frequencies w and shapes (columns of phi, phi^T phi = 1).
  std::vector<double> phi = K, lambda(3), work(256);
  const int lwork = static_cast<int>(work.size());
  int info = 0;
  dsyev_("V", "L", &n, phi.data(), &n, lambda.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  std::vector<double> w(3);
  for (int i = 0; i < n; ++i) w[i] = std::sqrt(lambda[i] / m);
  // C = a M + b K.
  auto proportional = [&](double a, double b) {
    std::vector<double> C(9);
    for (int i = 0; i < 9; ++i) C[i] = b * K[i] + (i % 4 == 0 ? a * m : 0.0);
    return C;
  };
  const double d = w[1] * w[1] - w[0] * w[0];
  const double alpha = 2.0 * w[0] * w[1] * (h[0] * w[1] - h[1] * w[0]) / d;
  const double beta = 2.0 * (h[1] * w[1] - h[0] * w[0]) / d;
  // Modal damping: C = sum over the modes of 2 h_i w_i m phi_i phi_i^T (M = m I, phi_i^T phi_i = 1).
  std::vector<double> modal(9, 0.0);
  for (int r = 0; r < n; ++r)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) modal[j * n + i] += 2.0 * h[r] * w[r] * m * phi[r * n + i] * phi[r * n + j];
  struct Case {
    const char* damp;
    std::vector<double> C, ratios;
  };
  const Case cases[] = {
      {"1,0", proportional(2.0 * h[0] * w[0], 0.0), {h[0], h[0] * w[0] / w[1], h[0] * w[0] / w[2]}},
      {"2,0", proportional(0.0, 2.0 * h[0] / w[0]), {h[0], h[0] * w[1] / w[0], h[0] * w[2] / w[0]}},
      {"3,0", proportional(alpha, beta), {h[0], h[1], alpha / (2.0 * w[2]) + beta * w[2] / 2.0}},
      {"11,0", modal, h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("*Damp ") + c.damp);
    Chain chain("shear3");
    ASSERT_EQ(chain.MakeWave(), 0);
    std::string text = testsupport::ReadBytes(chain.data + "/shear3.mav");
    ASSERT_NE(text.find("*Damp\r\n2,0\r\n"), std::string::npos);
    text = ReplaceAll(text, "*Damp\r\n2,0\r\n", std::string("*Damp\r\n") + c.damp + "\r\n");
    text = ReplaceAll(text, "*ModeDamp1\r\n1,3,0.02", "*ModeDamp1\r\n3,3,0.05\r\n1,1,0.02\r\n2,2,0.037");
    testsupport::WriteBytes(chain.data + "/shear3.mav", text);
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
    const Chain::Store store = chain.ReadStore();
    ASSERT_EQ(store.order, n);
    ASSERT_EQ(store.damping.size(), c.C.size());
    for (size_t i = 0; i < c.C.size(); ++i) EXPECT_NEAR(store.damping[i], c.C[i], 1e-6 * std::fabs(c.C[0])) << i;
    ASSERT_EQ(store.dampingRatios.size(), c.ratios.size());
    for (size_t i = 0; i < c.ratios.size(); ++i)
      EXPECT_NEAR(store.dampingRatios[i], c.ratios[i], 1e-7) << "mode " << i + 1;
  }
}

// The output switches of the solver input decide which time-history tables the export writes:
// the floors, the floor elements and the wave are written unless switched off (-1), members and
// elements only when switched on (1). Switching some off and others on takes away and adds
// exactly their tables, and the tables that stay hold the same figures.
TEST(Chain, OutputSwitchesChooseTheHistoryTables) {
  auto tables = [](const std::string& switches) {
    Chain c("shear3");
    std::string text = testsupport::ReadBytes(c.data + "/shear3.mav");
    EXPECT_NE(text.find("*ModeDamp1"), std::string::npos);
    text = ReplaceAll(text, "*ModeDamp1", switches + "*ModeDamp1");
    testsupport::WriteBytes(c.data + "/shear3.mav", text);
    std::map<std::string, std::string> files;
    c.RunThroughResponse();
    c.ExportCsv();
    for (const std::string& name : plat::ListDirectory(c.data + "/History(1)"))
      files[name] = testsupport::ReadBytes(c.data + "/History(1)/" + name);
    return files;
  };
  const std::map<std::string, std::string> standard = tables("");
  const std::map<std::string, std::string> switched = tables(
      "*FlorStep\r\n2,2,-1\r\n*FlElStep\r\n1,1,-1\r\n*WaveStep\r\n-1\r\n*FrMaStep\r\n1,1,1,2,2,1\r\n"
      "*FrElStep\r\n1,1,1,3,3,1\r\n");
  ASSERT_FALSE(HasFailure());
  std::vector<std::string> gone, added;
  for (const auto& [name, bytes] : standard) {
    auto at = switched.find(name);
    if (at == switched.end())
      gone.push_back(name);
    else
      EXPECT_EQ(at->second, bytes) << name;
  }
  for (const auto& [name, bytes] : switched)
    if (!standard.count(name)) added.push_back(name);
  // The energies are histories of the wave item: they go with its switch.
  EXPECT_EQ(gone, (std::vector<std::string>{"Energy.csv", "Fe-01.csv", "Fl-02.csv", "Wave.csv"}));
  EXPECT_EQ(added, (std::vector<std::string>{"El-X0103.csv", "Ma-X0102.csv"}));
  EXPECT_TRUE(standard.count("Fl-01.csv") && standard.count("Fl-03.csv") && standard.count("Fe-02.csv"));
}

// Errors counted by the pre-check stop the eigenvalue program at its gate: the prompt returns at
// the end of the input, the exit status is not 0 and the model stays at stage 1.
TEST(Chain, EigenProgramStopsAtThePreCheckErrors) {
  Chain c("shear3");
  ASSERT_EQ(c.MakeWave(), 0);
  std::string text = testsupport::ReadBytes(c.data + "/shear3.mav");
  text = ReplaceAll(text, "*FlorWeig\r\n1,3,980.0", "*FlorWeig\r\n1,3,9x0.0");
  testsupport::WriteBytes(c.data + "/shear3.mav", text);
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CAVELL, "", &out), 1) << out;
  EXPECT_NE(out.find("Program is stop! Error(s) in data. Press Enter key."), std::string::npos) << out;
  EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
  EXPECT_NE(out.find("Program is stop! Error(s) in data. Press Enter key."), std::string::npos) << out;
  EXPECT_EQ(c.ReadStore().stage, 1);
}

// A first circular frequency that never settles (a model without stiffness keeps it at 0): the
// iteration stops at its bound, says so and keeps the last value.
TEST(Chain, FrequencyIterationIsBounded) {
  Chain c("shear3");
  ASSERT_EQ(c.MakeWave(), 0);
  std::string text = testsupport::ReadBytes(c.data + "/shear3.mav");
  const size_t stiffness = text.find("*FrElStif");
  const size_t next = text.find("*ModeDamp1");
  ASSERT_NE(stiffness, std::string::npos);
  text.erase(stiffness, next - stiffness);
  text += "*DataWrit2\r\n23,1,36,1,0,0,1\r\n";  // run the frequency iteration
  testsupport::WriteBytes(c.data + "/shear3.mav", text);
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
  // The iteration ends at its bound; the modes it leaves have no stiffness and stop the run.
  EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
  EXPECT_NE(out.find("収束しません"), std::string::npos) << out;
  EXPECT_NE(out.find("次モードに剛性がありません"), std::string::npos) << out;
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.stage, 1);
  EXPECT_EQ(store.omega1, 0.0);
}

}  // namespace

namespace {

// Floors without weight give a mass matrix that is not positive definite: no modes are stored,
// the stage stays 1 and the exit status says the analysis failed.
TEST(Chain, EigenAnalysisWithoutModesFails) {
  Chain c("shear3");
  ASSERT_EQ(c.MakeWave(), 0);
  std::string text = testsupport::ReadBytes(c.data + "/shear3.mav");
  text = ReplaceAll(text, "*FlorWeig\r\n1,3,980.0,980.0,0.0", "*FlorWeig\r\n1,3,0.0,0.0,0.0");
  testsupport::WriteBytes(c.data + "/shear3.mav", text);
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
  EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
  EXPECT_NE(out.find("固有値解析を中止しました: 第1層のX方向の質量が0です"), std::string::npos) << out;
  EXPECT_EQ(c.ReadStore().stage, 1);
  EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
}

// The example building altered so that no response of it can mean anything: each is refused
// by the pre-check or, where only the assembled matrices tell, by the eigenvalue program,
// naming what is wrong, and no result of the response program is written.
TEST(Chain, ImpossibleModelsAreRefusedNamingTheItem) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* preCheckLine;  // the report's error line, or null when the pre-check passes
    const char* eigenMessage;  // what the eigenvalue program says, when it is reached
    const char* freedom;       // the freedom it names
  };
  // clang-format off
  const Case cases[] = {
      {"negative weight",
       {{"*FlorWeig\r\n1,3,980.0,980.0,0.0", "*FlorWeig\r\n1,1,980.0,980.0,0.0\r\n2,2,-980.0,-980.0,0.0\r\n3,3,980.0,980.0,0.0"}},
       "Negative weight (*FlorWeig )", nullptr, nullptr},
      {"negative stiffness", {{"1,1,1,2,2,1500.0", "1,1,1,2,2,-1500.0"}}, "Negative stiffness (*FrElStif )", nullptr, nullptr},
      {"storey without stiffness on a fixed base", {{"1,1,1,2,2,1500.0", "1,1,1,2,2,0.0"}}, nullptr,
       "上部構造の第1次モードに剛性がありません", "層のX方向を支える部材がない"},
      {"direction that nothing holds", {{"*Disp\r\n1,0,0", "*Disp\r\n1,1,0"}}, nullptr,
       "上部構造の第1次モードに剛性がありません", "層のY方向を支える部材がない"},
      // Without an analysis kind the response program would integrate nothing and print zeros.
      {"analysis kind 0", {{"*Resp\r\n2,4,", "*Resp\r\n0,4,"}}, "Value out of range (*Resp     )", nullptr, nullptr},
      {"no analysis kind", {{"*Resp\r\n2,4,0,0,0,0,0,0\r\n", ""}}, "Section missing (*Resp     )", nullptr, nullptr},
  };
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c("shear3");
    ASSERT_EQ(c.MakeWave(), 0);
    std::string text = testsupport::ReadBytes(c.data + "/shear3.mav");
    for (const auto& [from, to] : k.edits) {
      ASSERT_NE(text.find(from), std::string::npos) << from;
      text = ReplaceAll(text, from, to);
    }
    testsupport::WriteBytes(c.data + "/shear3.mav", text);
    std::string out;
    const int preCheck = c.Run(CHAIN_CAVELL, "", &out);
    const std::vector<std::string> report = c.Report();
    if (k.preCheckLine != nullptr) {
      EXPECT_EQ(preCheck, 1) << out;
      ASSERT_EQ(report.size(), 2u);
      EXPECT_NE(report[0].find(k.preCheckLine), std::string::npos) << report[0];
      EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
    } else {
      ASSERT_EQ(preCheck, 0) << out;
      EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
      EXPECT_NE(out.find(std::string("固有値解析を中止しました: ") + k.eigenMessage), std::string::npos) << out;
      EXPECT_NE(out.find(k.freedom), std::string::npos) << out;
    }
    EXPECT_EQ(c.ReadStore().stage, 1);
    EXPECT_TRUE(c.ReadStore().periods.empty() || c.ReadStore().periods[0] == 0.0);
    EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
    EXPECT_FALSE(plat::FileExists(c.work + "/W01Rsp01.KX5"));
  }
}

// Models that look odd but are sound keep running: a frame whose members have no stiffness
// beside the frame that carries the storeys gives the periods of the stiff frame alone.
TEST(Chain, ZeroStiffnessFrameBesideAStiffOneStillRuns) {
  Chain c("shear3");
  ASSERT_EQ(c.MakeWave(), 0);
  std::string text = testsupport::ReadBytes(c.data + "/shear3.mav");
  text = ReplaceAll(text, "*Fram\r\n1,0", "*Fram\r\n2,0");
  text = ReplaceAll(text, "\r\n1,1,1,", "\r\n1,1,2,");
  text = ReplaceAll(text, "*ModeDamp1", "1,2,2,1,3,0.0\r\n*ModeDamp1");
  text = ReplaceAll(text, "1,1,2,1,1,2000.0", "1,1,1,1,1,2000.0");
  text = ReplaceAll(text, "1,1,2,2,2,1500.0", "1,1,1,2,2,1500.0");
  text = ReplaceAll(text, "1,1,2,3,3,1000.0", "1,1,1,3,3,1000.0");
  testsupport::WriteBytes(c.data + "/shear3.mav", text);
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
  EXPECT_EQ(c.Report(), std::vector<std::string>{"shear3.mav -     0 error(s)."});
  ASSERT_EQ(c.Run(CHAIN_MODRIN, "", &out), 0) << out;
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.stage, 2);
  const double m = 980.0 * core::FLOOR_MASS_FACTOR;
  const std::vector<double> expected = ShearBuildingPeriods({m, m, m}, {2000.0, 1500.0, 1000.0});
  ASSERT_EQ(store.periods.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(store.periods[i], expected[i], 1e-7 * expected[i]);
}

}  // namespace

namespace {

// The second example: a frame member on the standard bilinear rule (first storey) under an
// elasto-plastic analysis. The three programs and the export run through, and the first storey
// goes beyond its yield deformation (200 kN / 2000 kN/cm = 0.1 cm).
TEST(Chain, YieldingFrameMemberUnderElCentro) {
  Chain c("frame2");
  ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.stage, 3);
  ASSERT_EQ(store.maxDisplacement.size(), 2u);
  EXPECT_GT(store.maxDisplacement[0], 0.1);
  EXPECT_TRUE(std::isfinite(store.maxDisplacement[1]));
  ASSERT_NO_FATAL_FAILURE(c.ExportCsv());
}

// Two kinds of frame member in one frame: the first storey a frame member on the bilinear frame rule, the
// second a frame member whose restoring-force definition is the hyperbolic spring model (code 20:
// initial stiffness 1500 kN/cm, strength 150 kN). The hyperbola stays below its strength, so the
// spring member's force maximum lies between zero and 150 kN; the frame-rule member still yields.
TEST(Chain, FrameRuleAndSpringModelMembersUnderElCentro) {
  Chain c("mixed2");
  ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.stage, 3);
  ASSERT_EQ(store.maxDisplacement.size(), 2u);
  EXPECT_GT(store.maxDisplacement[0], 0.1);
  ASSERT_EQ(store.memberForce.size(), 2u);
  EXPECT_EQ(store.memberModel, (std::vector<int>{0, 20}));
  // The largest excursion of either member lies on its skeleton, so the force maximum is the
  // skeleton's force at the deformation maximum: the bilinear rule beyond its yield point, and
  // the hyperbola F = d / (1 / K0 + d / Fm), which stays below its strength.
  const double d1 = store.memberDeformation[0], d2 = store.memberDeformation[1];
  EXPECT_NEAR(d1, store.maxDisplacement[0], 1e-9);
  EXPECT_GT(d1, 0.1);
  EXPECT_NEAR(store.memberForce[0], 200.0 + 0.1 * 2000.0 * (d1 - 0.1), 1e-6 * store.memberForce[0]);
  EXPECT_GT(d2, 0.0);
  EXPECT_GT(store.memberForce[1], 0.0);
  EXPECT_LT(store.memberForce[1], 150.0);
  EXPECT_NEAR(store.memberForce[1], d2 / (1.0 / 1500.0 + d2 / 150.0), 1e-6 * store.memberForce[1]);
  ASSERT_NO_FATAL_FAILURE(c.ExportCsv());
}

// The isolated example in full: a base storey on a rubber isolator whose entry the input
// gives itself (code 100, entry 1: four bearings, rubber height 20 cm, area 1963 cm2, shear
// modulus 0.04 kN/cm2), with the solver folder's data as installed; a storey on the bilinear
// frame rule and a storey on the hyperbolic spring model.
TEST(Chain, IsolatorFrameRuleAndSpringModelUnderElCentro) {
  Chain c("isolated3");
  ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.stage, 3);
  ASSERT_EQ(store.maxDisplacement.size(), 3u);
  ASSERT_EQ(store.memberForce.size(), 3u);
  EXPECT_EQ(store.memberModel, (std::vector<int>{100, 0, 20}));
  for (size_t m = 0; m < 3; ++m) {
    EXPECT_TRUE(std::isfinite(store.memberForce[m])) << m;
    EXPECT_GT(store.memberForce[m], 0.0) << m;
  }
  // Each force maximum is its skeleton's force at the deformation maximum: the isolator's straight
  // line (15.704 kN/cm), the frame rule still elastic above the isolator, the hyperbola.
  const double d1 = store.memberDeformation[0], d2 = store.memberDeformation[1], d3 = store.memberDeformation[2];
  const double isolator = 0.04 * 1963.0 * 4.0 / 20.0;
  EXPECT_NEAR(d1, store.maxDisplacement[0], 1e-9);
  EXPECT_GT(d1, 1.0);
  EXPECT_NEAR(store.memberForce[0], isolator * d1, 1e-6 * store.memberForce[0]);
  EXPECT_LT(d2, 0.1);
  EXPECT_NEAR(store.memberForce[1], 2000.0 * d2, 1e-6 * store.memberForce[1]);
  EXPECT_NEAR(store.memberForce[2], d3 / (1.0 / 1500.0 + d3 / 150.0), 1e-6 * store.memberForce[2]);
  ASSERT_NO_FATAL_FAILURE(c.ExportCsv());
}

}  // namespace

namespace {

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The elastic three-storey example with modal damping, fixed or on a sway base, in an analysis
// kind given by the first value of *Resp, over the first 10 s of the record; the eigen iteration
// switch (word 36) is left as the input leaves it. The largest displacement of every freedom.
std::vector<double> ModalDampingMaxima(int kind, bool base, int baseDamping) {
  Chain c("shear3");
  std::vector<std::pair<std::string, std::string>> edits = {
      {"*Damp\r\n2,0", "*Damp\r\n11," + std::to_string(baseDamping)},
      {"*Resp\r\n2,", "*Resp\r\n" + std::to_string(kind) + ","},
      {"1,0.0,20.0,0.01,1,0.0,20.0,0.02", "1,0.0,10.0,0.01,1,0.0,10.0,0.02"}};
  if (base) {
    edits.push_back({"*Disp\r\n1,0,0,0,0,0,0,0", "*Disp\r\n1,0,0,1,0,0,0,0\r\n*Sway\r\n1,0"});
    edits.push_back({"*FlorWeig", "*BaseWeig\r\n1470.0\r\n*SwayStif\r\n1,1,1,400.0\r\n*FlorWeig"});
  }
  EditInput(c, "shear3", edits);
  EXPECT_NO_FATAL_FAILURE(c.RunThroughResponse());
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.stage, 3);
  return store.maxDisplacement;
}

// Modal superposition (kind 1) takes the mass-normalised modes of the whole structure itself, so
// it runs from the engineer's input and, with classical damping, gives the direct integration's
// maxima (kind 2, the same Newmark method) to far more digits than are printed. On a base whose
// freedom the superstructure's modal damping leaves undamped (base damping type 0) the damping
// is not classical and the modal form drops the coupling terms: close, not equal. With base
// damping type 1 the damping is modal over the whole structure and the two agree again.
TEST(Chain, ModalSuperpositionFollowsDirectIntegration) {
  struct Case {
    bool base;
    int baseDamping;
    double tolerance;  // relative
  } cases[] = {{false, 0, 1e-8}, {true, 1, 1e-8}, {true, 0, 0.005}};
  for (const Case& k : cases) {
    const std::vector<double> modal = ModalDampingMaxima(1, k.base, k.baseDamping);
    const std::vector<double> direct = ModalDampingMaxima(2, k.base, k.baseDamping);
    ASSERT_EQ(modal.size(), k.base ? 4u : 3u);
    ASSERT_EQ(direct.size(), modal.size());
    for (size_t i = 0; i < modal.size(); ++i) {
      ASSERT_GT(direct[i], 0.1) << i;
      EXPECT_NEAR(modal[i], direct[i], k.tolerance * direct[i])
          << "base " << k.base << "/" << k.baseDamping << " dof " << i + 1;
    }
  }
}

// An elasto-plastic case that redoes the damping eigen analysis at every rebuild (word 67 = 2)
// prints no eigen report per rebuild: the response program reports only a problem.
TEST(Chain, RebuildsPrintNoEigenReports) {
  Chain c("frame2");
  EditInput(c, "frame2", {{"*Resp\r\n3,4,0,0,0,0,0,0", "*Resp\r\n3,4,0,0,0,0,2,0"}});
  ASSERT_EQ(c.MakeWave(), 0);
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
  ASSERT_EQ(c.Run(CHAIN_MODRIN, "", &out), 0) << out;
  ASSERT_EQ(c.Run(CHAIN_TARROW, "", &out), 0) << out;
  EXPECT_EQ(Occurrences(out, "固有値解析("), 0) << out.substr(0, 2000);
  EXPECT_GT(c.ReadStore().maxDisplacement[0], 0.1);  // it yields, so it rebuilt
}

// A restoring-force definition of code 97 whose yield force follows a "*DepdData" table (floor
// factor mode: *Modl 0,0,0,1,0). The second storey's definition: k0 1500 kN/cm, base value 100,
// strength 1.0, scale 100, table entry 1; the table halves the strength at every argument and the
// velocity table keeps it, so the member yields at 0.5 x 1.0 x 100 = 50 kN and stays there. The
// row count is typed right-aligned in its ten columns, whose blanks count as zeros; the table's
// header ends in a comma, or the blanks after its last field would count as zeros too.
TEST(Chain, DependenceTableReachesItsElement) {
  Chain c("mixed2");
  EditInput(c, "mixed2",
            {{"*Rest\r\n1\r\n", "*Rest\r\n1\r\n*Modl\r\n0,0,0,1,0\r\n"},
             {"1,1,20,1500.0,150.0", "1,1,97,1500.0,100.0,1.0,100.0,1"},
             {"*CaseWave\r\n1,1,1\r\n",
              "*CaseWave\r\n1,1,1\r\n*VelkFact1\r\n         1\r\n*VkFaData1\r\n1,1,0.0,0.0\r\n*FrElVkFa\r\n1,1,1,2,2,1\r\n"
              "*DepdData\r\n1,1,97,2,2,\r\n0.0,0.5,100.0,0.5\r\n0.0,1.0,100.0,1.0\r\n"}});
  ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
  const Chain::Store store = c.ReadStore();
  ASSERT_EQ(store.memberForce.size(), 2u);
  EXPECT_EQ(store.memberModel, (std::vector<int>{0, 97}));
  EXPECT_GT(store.memberDeformation[1], 2.0 * 50.0 / 1500.0);
  EXPECT_NEAR(store.memberForce[1], 50.0, 1e-9);
}

// The same definition on the one member of a single storey, its strength following the floor
// factors (twice the record, so that it yields both ways): a "*VkFaData1" row of X divisor 100 and
// floor coefficient 50 adds v = 50 Fs / 100 to the definition's base value of 100, Fs the floor's
// restoring force as the step before left it (the member's force then), and the member yields at
// 0.5 x 1.0 x (100 + v). No printed force goes beyond the strength of its step, many lie on it, and
// pushed one way the force settles where it gives itself its strength: F = 0.5 (100 + F / 2),
// 66.67 kN. Without the row the member yields at 50 kN both ways.
TEST(Chain, FloorFactorsMoveTheStrength) {
  for (bool factors : {false, true}) {
    SCOPED_TRACE(factors ? "with the floor factor" : "without");
    std::string t;
    for (const std::string& l : std::initializer_list<std::string>{
             "*Titl", "1,Floor factors", "*Unit", "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "1", "*Fram", "1,0",
             "*FramMaEl", "1,1,1,1,1", "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0",
             "*Eign", "1", "*Damp", "2,0", "*Modl", "0,0,0,1,0", "*Resp", "3,4,0,0,0,0,0,0", "*FlorName", "1,1,RF",
             "*FlorHeig", "1,1,1,350.0", "*FlorWeig", "1,1,980.0,980.0,0.0", "*FramName", "1,1,1,X1", "*FramModl",
             "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "*FrElData", "1,1,1,1,1,1,-1,1,1", "*FrElType",
             "1,1,1,1,1,0,0", "*FrElStif", "1,1,1,1,1,1500.0", "*FrElRest", "1,1,1,1,1,1", "*RestName", "1,1,DEP",
             "*RestData", "1,1,97,1500.0,100.0,1.0,100.0,1", "*FrElStep", "1,1,1,1,1,1", "*ModeDamp1", "1,1,0.02", "*WaveData",
             "1,1,ELCENTRO,3,0.0,0.0,0.0,2.0,0.0", "*WaveTime", "1,0.0,6.0,0.01,1,0.0,6.0,0.01", "*CaseWave",
             "1,1,1", "*VelkFact1", "         1", "*VkFaData1", factors ? "1,1,100.0,0.0,50.0,0.0" : "1,1,0.0,0.0,0.0,0.0",
             "*FrElVkFa", "1,1,1,1,1,1", "*DepdData", "1,1,97,2,2,", "0.0,0.5,100.0,0.5", "0.0,1.0,100.0,1.0"})
      t += l + "\r\n";
    Chain c(Chain::FromText{}, "floorfactors", t);
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
    const auto rows = chaintest::HistoryRows(c.data + "/History(1)/El-X0101.csv", 1);
    ASSERT_GT(rows.size(), 500u);
    double highest = 0.0, lowest = 0.0, beyond = 0.0;
    size_t yielding = 0;
    for (size_t n = 0; n < rows.size(); ++n) {
      const double F = rows[n][4];
      highest = std::max(highest, F);
      lowest = std::min(lowest, F);
      // The strength of the step, from the floor's force as the step before left it.
      const double strength = 0.5 * (100.0 + (factors && n > 0 ? 0.5 * rows[n - 1][4] : 0.0));
      beyond = std::max(beyond, std::fabs(F) - strength);
      if (std::fabs(std::fabs(F) - strength) < 0.01) ++yielding;
    }
    std::printf("%s: forces %.6g to %.6g, %zu steps at the strength\n", factors ? "floor factor" : "none", highest,
                lowest, yielding);
    // Five printed digits.
    EXPECT_LE(beyond, 0.002);
    EXPECT_GT(yielding, 100u);
    EXPECT_NEAR(highest, factors ? 200.0 / 3.0 : 50.0, 0.01);
    if (!factors) {
      EXPECT_NEAR(lowest, -50.0, 0.01);
    }
  }
}

}  // namespace

namespace {

// The elastic three-storey example in an elasto-plastic analysis with added damping (5 s of the
// record) and element-wise damping of the given type: h 0.02 and T 0.5 s (types 21 to 23),
// 1.5 kN s/cm (type 31) per storey. With `damper`, a fourth frame element beside the first storey
// is a code-5001 damper on a rigid support whose coefficient, 1e-9 kN s/cm, leaves no trace in
// the response; its step raises a rebuild at every step all the same. Word 67 (the seventh
// value of *Resp) says whether the damping matrix is rebuilt with the stiffness (1, 2) or not (0).
std::vector<double> ElementDampingMaxima(int type, bool damper, int rebuildDamping) {
  Chain c("shear3");
  std::vector<std::pair<std::string, std::string>> edits = {
      {"*Damp\r\n2,0", "*Damp\r\n" + std::to_string(type) + ",0"},
      {"*Resp\r\n2,4,0,0,0,0,0,0",
       "*Resp\r\n3,4,0,0,0,0," + std::to_string(rebuildDamping) + ",0\r\n*Modl\r\n0,0,1,0,0"},
      {"1,0.0,20.0,0.01,1,0.0,20.0,0.02", "1,0.0,5.0,0.01,1,0.0,5.0,0.02"},
      {"*FrElStif", "*FrElDamp4\r\n1,1,1,1,3,0.02,0.5\r\n*FrElDamp5\r\n1,1,1,1,3,1.5\r\n*FrElStif"}};
  if (damper) {
    edits.push_back({"*FramMaEl\r\n1,1,1,3,3", "*FramMaEl\r\n1,1,1,3,4\r\n*Rest\r\n1"});
    edits.push_back({"1,1,1,3,3,3,2,3,1\r\n", "1,1,1,3,3,3,2,3,1\r\n1,1,1,4,4,1,-1,1,1\r\n"});
    edits.push_back({"*ModeDamp1",
                     "*FrElRest\r\n1,1,1,4,4,1\r\n*RestName\r\n1,1,DMP\r\n*RestData\r\n"
                     "1,1,5001,0.000000001,0,0.0,1.0,0.0,0,0.0,0,0.0,0.0,1.0,1.0,1.0,1.0,0.0,1,1.0\r\n*ModeDamp1"});
  }
  EditInput(c, "shear3", edits);
  EXPECT_NO_FATAL_FAILURE(c.RunThroughResponse());
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.stage, 3);
  if (damper) {
    EXPECT_EQ(store.memberModel, (std::vector<int>{0, 0, 0, 5001}));
  }
  return store.maxDisplacement;
}

// Element-wise damping lives on through the rebuilds: a damper whose every step rebuilds the
// matrices (the damping matrix with them when word 67 is 1 or 2) leaves the response of the
// elastic building as it is without the damper and as it is when the damping matrix is built
// once (word 67 = 0). Type 23 completes its element-wise matrix to a modal one, which must not
// become the start of the next rebuild.
TEST(Chain, ElementwiseDampingSurvivesRebuilds) {
  for (int type : {22, 23, 31}) {
    const std::vector<double> once = ElementDampingMaxima(type, false, 0);
    ASSERT_EQ(once.size(), 3u);
    for (size_t i = 0; i < once.size(); ++i) ASSERT_GT(once[i], 0.1) << type << " " << i;
    struct Variant {
      bool damper;
      int rebuildDamping;
    } variants[] = {{false, 1}, {true, 1}, {true, 2}};
    for (const Variant& v : variants) {
      const std::vector<double> maxima = ElementDampingMaxima(type, v.damper, v.rebuildDamping);
      ASSERT_EQ(maxima.size(), once.size());
      for (size_t i = 0; i < once.size(); ++i)
        EXPECT_NEAR(maxima[i], once[i], 1e-8 * once[i])
            << "type " << type << " damper " << v.damper << " word 67 " << v.rebuildDamping << " floor " << i + 1;
    }
  }
}

// A building of more floors (and so more floor elements) than a hundred, the most one frame
// holds: the programs take every floor the pre-check allows, and the response reaches the top
// floor. (Tarrow once kept room for a hundred floor elements and wrote past it.)
TEST(Chain, BuildingOfMoreThanAHundredFloors) {
  Chain c("shear3");
  const int floors = 120;
  testsupport::WriteBytes(c.data + "/shear3.mav", examples::ShearBuildingInput(floors, false, 0.01, 0.5));
  ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.stage, 3);
  ASSERT_EQ(store.maxDisplacement.size(), static_cast<size_t>(floors));
  for (int i = 0; i < floors; ++i) EXPECT_TRUE(std::isfinite(store.maxDisplacement[static_cast<size_t>(i)])) << i + 1;
  // The storeys soften up the building, so the floors move more the higher they are.
  EXPECT_GT(store.maxDisplacement.back(), store.maxDisplacement.front());
  EXPECT_GT(store.maxDisplacement.front(), 0.0);
}

// The CSV export tool runs from any folder: given the solver folder, its data folder taken against
// the folder it starts in, it writes the tables it writes from the solver folder, byte for byte;
// without one, from a folder that holds no control files, it fails and says which file it missed.
TEST(Chain, TheCsvExportToolRunsFromAnyFolder) {
  Chain c("shear3");
  ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
  ASSERT_NO_FATAL_FAILURE(c.ExportCsv());
  std::map<std::string, std::string> tables;
  for (const std::string& name : plat::ListDirectory(c.data)) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".csv") tables[name] = testsupport::ReadBytes(c.data + "/" + name);
  }
  for (const std::string& name : plat::ListDirectory(c.data + "/History(1)"))
    tables["History(1)/" + name] = testsupport::ReadBytes(c.data + "/History(1)/" + name);
  ASSERT_GE(tables.size(), 4u);
  const std::string elsewhere = c.dir.file("elsewhere");
  std::filesystem::create_directories(elsewhere);
  const std::filesystem::path data = std::filesystem::relative(c.data, elsewhere);
  auto run_from = [&](const std::string& arguments, std::string& out) {
    const std::string log = c.dir.file("elsewhere.txt");
    const std::string command = "cd '" + elsewhere + "' && '" + CHAIN_CSV_EXPORT + "' " + arguments + " </dev/null >'" +
                                log + "' 2>&1";
    const int status = std::system(command.c_str());
    out = testsupport::ReadBytes(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  for (const auto& [name, bytes] : tables) testsupport::WriteBytes(c.data + "/" + name, "stale");
  std::string out;
  ASSERT_EQ(run_from("'" + data.string() + "' '" + c.solver + "'", out), 0) << out;
  for (const auto& [name, bytes] : tables) EXPECT_TRUE(testsupport::ReadBytes(c.data + "/" + name) == bytes) << name;
  EXPECT_EQ(run_from("'" + data.string() + "'", out), 1);
  EXPECT_NE(out.find(elsewhere + "/" + core::CONTROL_FILE_NAME), std::string::npos) << out;
  for (const auto& [name, bytes] : tables) EXPECT_TRUE(testsupport::ReadBytes(c.data + "/" + name) == bytes) << name;
}

}  // namespace
