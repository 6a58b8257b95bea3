// The times of a wave case as the engineer types them: what the pre-check would refuse, or what
// would run to a response of zeros, is refused where it is typed.
#include <gtest/gtest.h>

#include <string>

#include "InputChecks.h"

namespace {

TEST(CaseTimeChecks, ATimeShorterThanOneStepIsRefusedWhereverItIsTyped) {
  struct Case {
    const char* what;
    int item;
    double time, step, interval;
    bool refused;
  };
  const Case cases[] = {
      {"a time shorter than its step, typed as the time", 0, 0.005, 0.01, 0.02, true},
      {"the same, typed as the step", 1, 0.005, 0.01, 0.02, true},
      {"a step longer than the time", 1, 2.0, 2.5, 0.02, true},
      {"a time of exactly one step", 0, 0.01, 0.01, 0.02, false},
      {"a time of two steps", 1, 0.02, 0.01, 0.02, false},
      {"no time (left to the waves)", 0, 0.0, 0.01, 0.02, false},
      {"an ordinary case", 0, 20.0, 0.01, 0.02, false},
      // The interval is checked on its own.
      {"an interval typed in a case whose time is short", 2, 0.005, 0.01, 0.02, false},
  };
  for (const Case& c : cases) {
    const std::string refusal = CaseTimeRefusal(c.item, c.time, c.step, c.interval);
    EXPECT_EQ(!refusal.empty(), c.refused) << c.what << ": " << refusal;
    if (c.refused) {
      EXPECT_NE(refusal.find("解析時間は応答解析時間間隔以上にしてください"), std::string::npos) << c.what;
    }
  }
}

}  // namespace
