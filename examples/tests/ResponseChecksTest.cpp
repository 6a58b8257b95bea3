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

}  // namespace
