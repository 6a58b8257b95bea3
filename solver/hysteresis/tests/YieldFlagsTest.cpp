// The yield flags of a step and the end-of-wave maxima.
#include <cmath>
#include <vector>

#include "ElementUpdateFixture.h"

namespace elementupdatetest {
namespace {

// ---- Yield flags and wave maxima -----------------------------------------------------------

TEST_F(ModelFixture, YieldFlagsByGroupAndLargestLevel) {
  hyst::YieldFlagTables flags(2);
  HysteresisState s;
  s.I(15) = 3;
  hyst::RecordYieldFlags(state, ElementAddress{core::TABLE_FREL, 2, 1, 4}, 1, s, flags);
  s.I(15) = 2;
  hyst::RecordYieldFlags(state, ElementAddress{core::TABLE_ROCK, 1, 1, 0}, 2, s, flags);
  s.I(15) = 0;
  hyst::RecordYieldFlags(state, ElementAddress{core::TABLE_SWAY, 1, 1, 0}, 1, s, flags);
  EXPECT_EQ(flags.level, 3);
  EXPECT_EQ(flags.stiffness.group, (std::array<std::int16_t, 4>{1, 1, 0, 0}));
  EXPECT_EQ(flags.damping.group, (std::array<std::int16_t, 4>{1, 1, 0, 0}));
  EXPECT_EQ(flags.device.group, (std::array<std::int16_t, 4>{1, 0, 0, 1}));
  EXPECT_EQ(flags.stiffness.Frame(2, 1), 1);
  EXPECT_EQ(flags.stiffness.Frame(1, 1), 0);
  EXPECT_EQ(flags.device.Frame(2, 1), 0);
  // An elastic analysis raises nothing.
  state.options(core::OPTION_ANALYSIS_KIND) = 1;
  hyst::YieldFlagTables none(2);
  s.I(15) = 4;
  hyst::RecordYieldFlags(state, ElementAddress{core::TABLE_SWAY, 1, 1, 0}, 1, s, none);
  EXPECT_EQ(none.level, 0);
  EXPECT_EQ(none.stiffness.group[0], 0);
}

// The step's watch: elements that passed two branch changes or more (elasto-plastic analysis
// only), and any element whose force or deformation is no number (in every analysis), each with
// the first element that told it.
TEST_F(ModelFixture, StepWatchCountsMultipleTransitionsAndValuesThatAreNoNumber) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Element {
    ElementAddress at;
    std::int16_t level;
    double force, deformation;
  };
  const ElementAddress sway{core::TABLE_SWAY, 1, 2, 0}, frame{core::TABLE_FREL, 1, 1, 3},
      rock{core::TABLE_ROCK, 2, 1, 0};
  struct Case {
    int kind;
    std::vector<Element> elements;
    int multiple;
    ElementAddress firstMultiple;
    int notFinite;
    ElementAddress firstNotFinite;
  } cases[] = {
      {3, {{sway, 1, 5.0, 0.1}, {frame, 2, 5.0, 0.1}, {rock, 3, 5.0, 0.1}}, 2, frame, 0, {}},
      {3, {{sway, 0, nan, 0.1}, {frame, 1, 5.0, inf}}, 0, {}, 2, sway},
      {1, {{frame, 2, 5.0, 0.1}, {rock, 0, 5.0, -inf}}, 0, {}, 1, rock},
  };
  for (const Case& c : cases) {
    state.options(core::OPTION_ANALYSIS_KIND) = static_cast<std::int16_t>(c.kind);
    hyst::YieldFlagTables flags(2);
    for (const Element& e : c.elements) {
      HysteresisState s;
      s.I(hyst::kTransitionLevel) = e.level;
      s.R(hyst::kForce) = e.force;
      s.R(hyst::kDeformation) = e.deformation;
      hyst::RecordYieldFlags(state, e.at, 1, s, flags);
    }
    const hyst::StepWatch& w = flags.watch;
    EXPECT_EQ(w.multipleTransitions, c.multiple) << c.kind;
    EXPECT_EQ(w.notFinite, c.notFinite) << c.kind;
    EXPECT_EQ(w.firstMultiple.kind, c.firstMultiple.kind);
    EXPECT_EQ(w.firstMultiple.sub2, c.firstMultiple.sub2);
    EXPECT_EQ(w.firstNotFinite.kind, c.firstNotFinite.kind);
    EXPECT_EQ(w.firstNotFinite.item, c.firstNotFinite.item);
    flags.watch.Clear();
    EXPECT_EQ(flags.watch.multipleTransitions + flags.watch.notFinite + flags.watch.singularFrames, 0);
  }
}

TEST_F(ModelFixture, SpringRatiosFollowItsSkeletonType) {
  const struct {
    std::int16_t skeleton;
    double divisor39;
    double f6, f7, f8;
  } cases[] = {{0, 4.0, 2.0, 0.0, 0.0}, {1, 4.0, 2.0, 4.0, 0.0}, {2, 4.0, 2.0, 4.0, 8.0}, {2, 0.0, -3.0, 4.0, 8.0}};
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  for (const auto& c : cases) {
    for (int f = 6; f <= 8; ++f) Put33(core::TABLE_SWAY, f, 1, 1, 0, f == 6 ? -3.0 : 0.0);
    Put23(core::TABLE_SWAY, 3, 1, 1, 0, c.skeleton);
    Put25(core::TABLE_SWAY, 39, 1, 1, c.divisor39);
    Put25(core::TABLE_SWAY, 11, 1, 1, 2.0);
    Put25(core::TABLE_SWAY, 12, 1, 1, 1.0);
    Put33(core::TABLE_SWAY, 4, 1, 1, 0, 8.0);
    core::RecordStorePutResultLong(state, 32, core::TABLE_SWAY, 4, 1, 1, 0, 1234);
    hyst::WriteItemMaxima(state, at);
    EXPECT_EQ(R33(core::TABLE_SWAY, 6, 1, 1), c.f6) << c.skeleton;
    EXPECT_EQ(R33(core::TABLE_SWAY, 7, 1, 1), c.f7) << c.skeleton;
    EXPECT_EQ(R33(core::TABLE_SWAY, 8, 1, 1), c.f8) << c.skeleton;
    EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_SWAY, 7, 1, 1, 0), c.skeleton > 0 ? 1234 : 0);
  }
}

TEST_F(ModelFixture, WaveMaximaOfTheBuildingAndAZeroDivisor) {
  // Base X freedom 21: maxima 1..6 of the degree of freedom.
  for (int j = 1; j <= 6; ++j) {
    Put33(core::TABLE_EIGEN_ALL, j, 21, 0, 0, 980.0 * j);
    core::RecordStorePutResultLong(state, 32, core::TABLE_EIGEN_ALL, j, 21, 0, 0, 100 * j);
  }
  Put33(core::TABLE_BUILDING, 8, 1, 0, 0, 6.0);
  core::RecordStorePutResultLong(state, 32, core::TABLE_BUILDING, 8, 1, 0, 0, 777);
  Put25(core::TABLE_BUILDING, 48, 1, 0, 3.0);
  Put33(core::TABLE_BUILDING, 19, 1, 0, 0, -1.0);  // field 49 is 0: the ratio keeps its value
  hyst::WriteWaveMaxima(state, counts);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 1, 1), 980.0);  // group 4, j = 1
  EXPECT_EQ(R33(core::TABLE_BUILDING, 6, 1), 5880.0);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 7, 1), 1.0);  // acceleration over 980
  EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_BUILDING, 7, 1, 0, 0), 100);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 27, 1), 0.0);  // base rotation: no j = 7 value
  EXPECT_EQ(R33(core::TABLE_BUILDING, 31, 1), 0.0);  // no rocking freedom
  EXPECT_EQ(R33(core::TABLE_BUILDING, 9, 1), 2.0);
  EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_BUILDING, 9, 1, 0, 0), 777);
  EXPECT_EQ(R33(core::TABLE_BUILDING, 19, 1), -1.0);
}

// A clear leaves every frame flag 0, whichever were raised since the last one (the clear and the
// step's merge only look as far as the flags handed out since then); a frame outside the table
// takes none of them.
TEST(RebuildFlagSetTest, ClearLeavesEveryFrameFlagZero) {
  struct Raise {
    int d, f;
  };
  struct Case {
    std::string name;
    std::vector<Raise> raised;
    std::size_t reach;
  };
  const std::vector<Case> cases = {
      {"none", {}, 0},
      {"the first", {{1, 1}}, 1},
      {"the last", {{2, 4}}, 8},
      {"low after high", {{2, 3}, {1, 1}}, 6},
      {"outside the table", {{3, 1}, {1, 5}, {0, 2}}, 0},
  };
  hyst::RebuildFlagSet set(4);
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      for (const Raise& r : c.raised) set.Frame(r.d, r.f) = 1;
      EXPECT_EQ(set.Reach(), c.reach) << c.name;
      for (std::size_t k = c.reach; k < set.FrameFlags().size(); ++k) EXPECT_EQ(set.FrameFlags()[k], 0) << c.name;
      set.Clear();
      EXPECT_EQ(set.Reach(), 0u) << c.name;
      for (std::int16_t flag : set.FrameFlags()) EXPECT_EQ(flag, 0) << c.name;
    }
  }
}

}  // namespace
}  // namespace elementupdatetest
