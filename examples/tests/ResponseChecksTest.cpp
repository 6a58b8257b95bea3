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

#include "ChainRun.h"

namespace {

using chaintest::Chain;
using testsupport::ReplaceAll;

Chain Fixture(const std::string& name) { return Chain(Chain::FromFixture{}, name); }

void EditInput(Chain& c, const std::string& name, const std::vector<std::pair<std::string, std::string>>& edits) {
  const std::string path = c.data + "/" + name + ".mav";
  std::string text = testsupport::ReadBytes(path);
  for (const auto& [from, to] : edits) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text = ReplaceAll(text, from, to);
  }
  testsupport::WriteBytes(path, text);
}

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
    EXPECT_TRUE(Contains(w, part)) << part << "\n" << w;
  size_t said = 0;
  for (size_t at = out.find(w); at != std::string::npos; at = out.find(w, at + 1)) ++said;
  EXPECT_EQ(said, 1u) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);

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

}  // namespace
