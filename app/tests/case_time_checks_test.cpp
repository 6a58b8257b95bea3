// The times of a wave case as the engineer types them: what the pre-check would refuse, or what
// would run to a response of zeros, is refused where it is typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "InputChecks.h"
#include "Lodric.h"
#include "Morrant.h"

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

// Before a run, the cases are checked as the solver input carries them: a case without a wave
// writes nothing and is passed over; a case that leaves its time to its waves takes the longest
// duration of the directions that name one, never of a direction left without a wave.
TEST(CaseTimeChecks, TheRunChecksEachCaseWithAWaveByTheTimeItsWavesGive) {
  struct Case {
    const char* name;
    const char* waves[3];  // X, Y, Z
    double durations[3];   // of each direction's wave
    int typed;             // the analysis time typed (1) or left to the waves (0)
    double time, step;
    bool refused;
  };
  const Case cases[] = {
      {"no wave, bad step", {"指定しない", "指定しない", "指定しない"}, {3000, 3000, 3000}, 0, 0, 0, false},
      {"X wave", {"WX", "指定しない", "指定しない"}, {10, 3000, 3000}, 0, 0, 0.01, false},
      {"Y wave too long", {"指定しない", "WY", "指定しない"}, {1, 3000, 1}, 0, 0, 0.01, true},
      {"Z wave too long", {"指定しない", "指定しない", "WZ"}, {1, 1, 3000}, 0, 0, 0.01, true},
      {"typed time over long waves", {"WX", "WY", "WZ"}, {3000, 3000, 3000}, 1, 20, 0.01, false},
      {"typed time too long", {"WX", "指定しない", "指定しない"}, {10, 10, 10}, 1, 3000, 0.01, true},
      {"Y wave, bad step", {"指定しない", "WY", "指定しない"}, {10, 10, 10}, 0, 0, 0, true},
  };
  CVK08Data* model = CreateVK08Data(0);
  AddVK08WaveGroupDataItem(model);
  SetCData2StrData(GetVK08WaveGroupDataItem(model, 0), 0, "G1");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    AddVK08WaveCaseDataItem(model, 0);
    CData2* record = GetVK08WaveCaseDataItem(model, 0, static_cast<int>(i));
    ASSERT_NE(record, nullptr);
    SetCData2StrData(record, 0, c.name);
    for (int d = 1; d <= 3; ++d) {
      SetCData2StrData(record, d, c.waves[d - 1]);
      SetCData2DoubleData(record, 10 * d + 1, c.durations[d - 1]);
    }
    SetCData2LongData(record, 0, c.typed);
    SetCData2DoubleData(record, 0, c.time);
    SetCData2DoubleData(record, 1, c.step);
    SetCData2DoubleData(record, 2, 0.02);
  }
  const std::vector<std::string> refusals = ModelRefusals(model);
  for (const Case& c : cases) {
    const std::string head = std::string("地震波ケース（解析グループ「G1」の解析ケース「") + c.name + "」）: ";
    const bool named = std::any_of(refusals.begin(), refusals.end(),
                                   [&](const std::string& r) { return r.rfind(head, 0) == 0; });
    EXPECT_EQ(named, c.refused) << c.name << "\n"
                                << testing::PrintToString(refusals);
  }
  DeleteVK08Data(model);
}

}  // namespace
