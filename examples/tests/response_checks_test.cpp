// Results that cannot be right must never look right: the chain on small input texts of its own
// (tests/data) whose response once broke equilibrium, printed undefined values as numbers, ended a
// diverged run as a success or kept silent about a step scheme that chattered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chain_run.h"
#include "solvercore/refusals.h"

namespace {

using chaintest::Chain;
using chaintest::EditInput;
using testsupport::ReplaceAll;

Chain Fixture(const std::string& name) { return Chain(Chain::FromFixture{}, name); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Two flexural-shear members per storey in a frame with member rotations; their shear branches
// yield under the record, and every yield solves the frame again within the step. Whatever the
// branches did, the members' moments at their feet must still carry each storey's overturning
// moment: the sum over a storey's members equals the sum, over that storey and the ones above, of
// the members' shears times their lengths.
TEST(ResponseChecks, MemberMomentsBalanceTheStoreyShearsAfterYielding) {
  Chain c = Fixture("flexshear3");
  ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
  const Chain::Store store = c.ReadStore();
  EXPECT_EQ(store.stage, 3);
  ASSERT_EQ(store.memberShear.size(), 6u);
  // The members went past their yield shear of 150 kN: the frame was solved again.
  EXPECT_GT(*std::max_element(store.memberForce.begin(), store.memberForce.end()), 150.0);
  std::map<int, double> moment, shearTimesHeight;
  for (size_t e = 0; e < store.memberShear.size(); ++e) {
    moment[store.memberUpper[e]] += store.memberMoment[e];
    shearTimesHeight[store.memberUpper[e]] += store.memberShear[e] * store.memberLength[e];
  }
  ASSERT_EQ(moment.size(), 3u);
  double overturning = 0.0;
  for (int storey = 3; storey >= 1; --storey) {
    overturning += shearTimesHeight[storey];
    ASSERT_GT(std::fabs(overturning), 1.0) << storey;
    EXPECT_NEAR(moment[storey], overturning, 1e-9 * std::fabs(overturning)) << "storey " << storey;
  }
}

// A frame of model 1 without an element from the ground, whose two elements join the same two
// levels: its element forces cannot be found (the inversion of its incidence meets a bad pivot),
// so every member value would be no number. The pre-check refuses it, naming the frame.
TEST(ResponseChecks, FrameWithoutElementForcesIsRefusedBeforeTheRun) {
  Chain c = Fixture("pairframe");
  ASSERT_EQ(c.MakeWave(), 0);
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CAVELL, "", &out), 1) << out;
  EXPECT_EQ(c.Report(),
            (std::vector<std::string>{core::FrameWithoutElementForces(1, 2), "pairframe.mav -     1 error(s)."}));
  EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
  EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
  EXPECT_FALSE(plat::FileExists(c.work + "/W01Rsp03.KX5"));
}

// A stiff first storey (an elastic period of 0.014 s) yielding onto a flat branch: in steps of
// 0.01 s its force passes two branches within a step again and again, and the unbalance the step
// scheme carries reaches the storey shear. The run ends well, but says so once, naming the count,
// the first element and the remedy, on its console and in the warning file that the desktop
// shows. In steps of 0.0025 s the same building says nothing, nor do the examples, whose branch
// changes are the element's own.
TEST(ResponseChecks, ChatteringStepsEndWithAWarning) {
  Chain c = Fixture("chatter");
  ASSERT_EQ(c.MakeWave(), 0);
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
  ASSERT_EQ(c.Run(CHAIN_MODRIN, "", &out), 0) << out;
  ASSERT_EQ(c.Run(CHAIN_TARROW, "", &out), 0) << out;
  EXPECT_EQ(c.ReadStore().stage, 3);
  const std::vector<std::string> warnings = c.Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  const std::string& w = warnings[0];
  for (const char* part : {"解析ケース1: 要素が1ステップに2回以上分岐を移ったステップが", "回あり（最初はステップ",
                           "のフレーム要素（X方向 フレーム1 要素1））", "持ち越された不釣合い力が層せん断力の",
                           "時間刻みを小さくして結果を確かめてください。"})
    EXPECT_TRUE(Contains(w, part)) << part << "\n"
                                   << w;
  size_t said = 0;
  for (size_t at = out.find(w); at != std::string::npos; at = out.find(w, at + 1)) ++said;
  EXPECT_EQ(said, 1u) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  // The export, the headless chain's last step, repeats it after the tables.
  ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  EXPECT_TRUE(Contains(out, "応答解析の警告: " + w)) << out;

  Chain fine = Fixture("chatter");
  EditInput(fine, "chatter", {{"1,0.0,20.0,0.01,1,0.0,20.0,0.02", "1,0.0,20.0,0.0025,1,0.0,20.0,0.02"}});
  ASSERT_NO_FATAL_FAILURE(fine.RunThroughResponse());
  EXPECT_EQ(fine.Warnings(), std::vector<std::string>{});

  for (const char* example : {"frame2", "mixed2", "isolated3"}) {
    Chain e(example);
    ASSERT_NO_FATAL_FAILURE(e.RunThroughResponse());
    EXPECT_EQ(e.Warnings(), std::vector<std::string>{}) << example;
  }
}

// A first storey that softens after its yield (a second slope of -5 % of its stiffness) in every
// input mode of the skeleton: as a ratio with the yield force or displacement (modes 0 and 2) and
// as a stiffness of -100 kN/cm with either (modes 1 and 3). The pre-check takes each; the response
// runs away, and the response program ends the case as a failure naming the step, its time and the
// element, before any value beyond reason is stored as a result. The export then has nothing to
// print.
TEST(ResponseChecks, SofteningInputIsTakenAndItsRunawayFailsTheRun) {
  const std::pair<std::string, std::string> plas = {"*FrElPlas\r\n1,1,1,1,1,-0.05\r\n", ""};
  const std::pair<std::string, std::string> stiffness = {"1,1,1,1,1,2000.0", "1,1,1,1,1,2000.0,-100.0"};
  const std::pair<std::string, std::string> displacement = {"*FrElYild\r\n1,1,1,1,1,200.0",
                                                            "*FrElDisp\r\n1,1,1,1,1,0.1"};
  struct Case {
    int mode;
    std::vector<std::pair<std::string, std::string>> edits;
  } cases[] = {{0, {}}, {1, {plas, stiffness}}, {2, {displacement}}, {3, {plas, stiffness, displacement}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    Chain c = Fixture("softening");
    std::vector<std::pair<std::string, std::string>> edits = k.edits;
    edits.push_back({"*Resp\r\n3,4,0,0,0,0,0,0\r\n",
                     "*Resp\r\n3,4,0,0,0,0,0,0\r\n*Modl\r\n0," + std::to_string(k.mode) + ",0,0,0\r\n"});
    EditInput(c, "softening", edits);
    ASSERT_EQ(c.MakeWave(), 0);
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
    EXPECT_EQ(c.Report(), std::vector<std::string>{"softening.mav -     0 error(s)."});
    ASSERT_EQ(c.Run(CHAIN_MODRIN, "", &out), 0) << out;
    EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
    EXPECT_TRUE(Contains(out, " Case 1 is stopped: ステップ")) << out;
    EXPECT_TRUE(Contains(
        out, "秒）に応答が発散しました: 変位が1e+05を超えました（最大の変形はフレーム要素（X方向 フレーム1 要素1）の"))
        << out;
    EXPECT_EQ(c.ReadStore().stage, 2);
    EXPECT_EQ(c.Warnings(), std::vector<std::string>{});
    EXPECT_NE(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
    EXPECT_FALSE(plat::FileExists(c.data + "/応答 1.csv"));
  }
}

// The flexural-shear frame with shear branches that yield onto a flat one (a second slope of 0):
// once both members of a storey have yielded, the storey has no stiffness and the frame's system
// of levels has no solution. Elimination leaves its pivot at rounding rather than at 0, and the
// solution it gives is arbitrary; the case must stop saying so, naming the frame, not go on with
// that solution, nor blame a divergence. Nothing is stored as a result and the export has nothing
// to print.
TEST(ResponseChecks, AStoreyWithoutStiffnessStopsTheCaseNamingItsFrame) {
  Chain c = Fixture("flexshear3");
  ASSERT_NO_FATAL_FAILURE(EditInput(c, "flexshear3", {{"*FrESPlas\r\n1,1,1,1,6,0.1", "*FrESPlas\r\n1,1,1,1,6,0.0"}}));
  ASSERT_EQ(c.MakeWave(), 0);
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
  EXPECT_EQ(c.Report(), std::vector<std::string>{"flexshear3.mav -     0 error(s)."});
  ASSERT_EQ(c.Run(CHAIN_MODRIN, "", &out), 0) << out;
  EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
  EXPECT_TRUE(Contains(out, " Case 1 is stopped: ステップ")) << out;
  EXPECT_TRUE(Contains(out, "秒）にX方向のフレーム1の層の連立方程式が解けなくなりました（剛性のない層があります）"))
      << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  EXPECT_FALSE(Contains(out, "発散")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  EXPECT_EQ(c.ReadStore().stage, 2);
  EXPECT_EQ(c.Warnings(), std::vector<std::string>{});
  EXPECT_NE(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  EXPECT_FALSE(plat::FileExists(c.data + "/応答 1.csv"));
}

// Devices with added damping step only in the elasto-plastic analysis, and only the Newmark steps
// take their forces. In analysis kinds 1 and 2, and by Runge-Kutta, the pre-check refuses them with
// the response program's own reason, on the keyword that sets the kind and the integrator; in
// kind 3 by Newmark the same model passes.
TEST(ResponseChecks, DevicesTheAnalysisWouldLeaveOutAreRefusedByThePreCheck) {
  for (auto [kind, code] : {std::pair{1, 4}, {2, 4}, {3, 0}, {3, 4}}) {
    SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(code));
    Chain c("shear3");
    std::vector<std::pair<std::string, std::string>> edits = {
        {"*Resp\r\n2,4,0,0,0,0,0,0", "*Resp\r\n" + std::to_string(kind) + "," + std::to_string(code) +
                                         ",0,0,0,0,0,0\r\n*Modl\r\n0,0,1,0,0"},
        {"*FramMaEl\r\n1,1,1,3,3", "*FramMaEl\r\n1,1,1,3,4\r\n*Rest\r\n1"},
        {"1,1,1,3,3,3,2,3,1\r\n", "1,1,1,3,3,3,2,3,1\r\n1,1,1,4,4,1,-1,1,1\r\n"},
        {"*ModeDamp1",
         "*FrElRest\r\n1,1,1,4,4,1\r\n*RestName\r\n1,1,DMP\r\n*RestData\r\n"
         "1,1,5001,0.000000001,0,0.0,1.0,0.0,0,0.0,0,0.0,0.0,1.0,1.0,1.0,1.0,0.0,1,1.0\r\n*ModeDamp1"}};
    const std::string path = c.data + "/shear3.mav";
    std::string text = testsupport::ReadBytes(path);
    for (const auto& [from, to] : edits) {
      ASSERT_NE(text.find(from), std::string::npos) << from;
      text = ReplaceAll(text, from, to);
    }
    testsupport::WriteBytes(path, text);
    ASSERT_EQ(c.MakeWave(), 0);
    std::string out;
    if (kind == 3 && code != 0) {
      EXPECT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
      EXPECT_EQ(c.Report(), std::vector<std::string>{"shear3.mav -     0 error(s)."});
      continue;
    }
    EXPECT_EQ(c.Run(CHAIN_CAVELL, "", &out), 1) << out;
    const std::vector<std::string> report = c.Report();
    ASSERT_EQ(report.size(), 2u);
    const std::string why = kind == 3 ? core::DevicesNeedNewmark() : core::DevicesNeedElastoPlasticAnalysis(kind);
    EXPECT_EQ(report[0], "    0 -line : " + why + " (*Resp     )");
  }
}

}  // namespace
