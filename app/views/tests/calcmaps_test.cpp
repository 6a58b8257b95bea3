// The calculation conditions between stored values and the buttons the forms show, and the
// Takeda parameter's rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "CalcConditionMaps.h"

namespace {

struct Group {
  const char* name;
  const CalcRadioGroup& (*group)();
  int longIndex;
  std::vector<int> stored;  // by button index
};

const Group kGroups[] = {
    {"weight", CalcWeightGroup, 31, {0, 1}},
    {"centroid inertia", CalcCentroidInertiaGroup, 32, {0, 2}},
    {"rocking inertia", CalcRockingInertiaGroup, 33, {0, 2}},
    {"damping type", CalcDampingTypeGroup, 46, {0, 1, 2, 3, 4, 11, 22, 23, 24, 31}},
    {"base damping", CalcBaseDampingGroup, 47, {0, 1, 2, 3, 4, 5}},
    {"instantaneous damping", CalcInstantDampingGroup, 48, {0, 1, 2}},
    {"integration", CalcIntegrationGroup, 52, {4, 6, 8, -1}},
    {"ground acceleration", CalcGroundAccelerationGroup, 54, {0, 4}},
    {"rocking accumulation", CalcRockingAccumulationGroup, 56, {0, 1}},
};

TEST(CalcConditionMaps, EveryButtonStoresItsValueAndShowsItAgain) {
  for (const Group& g : kGroups) {
    SCOPED_TRACE(g.name);
    const CalcRadioGroup& group = g.group();
    EXPECT_EQ(group.longIndex, g.longIndex);
    ASSERT_EQ(group.ids.size(), g.stored.size());
    for (int index = 0; index < static_cast<int>(g.stored.size()); ++index) {
      EXPECT_EQ(CalcStoredValue(group, index), g.stored[static_cast<size_t>(index)]) << "button " << index;
      // Whatever the group showed before, a stored value of a button shows that button.
      EXPECT_EQ(CalcShownIndex(group, g.stored[static_cast<size_t>(index)], 2), index) << "button " << index;
    }
  }
}

TEST(CalcConditionMaps, ValuesNoButtonStandsFor) {
  struct {
    const char* what;
    const CalcRadioGroup& (*group)();
    int value;
    int shownBefore;
    int shown;
  } cases[] = {
      // Damping type 21 cannot be chosen: it shows as "no damping"; a negative type checks none.
      {"damping type 21", CalcDampingTypeGroup, 21, 3, 0},
      {"damping type 5", CalcDampingTypeGroup, 5, 3, 0},
      {"damping type -1", CalcDampingTypeGroup, -1, 3, -1},
      // Runge-Kutta (0) and others leave the integration group as it was shown.
      {"integration 0", CalcIntegrationGroup, 0, 2, 2},
      {"integration 0 in a new form", CalcIntegrationGroup, 0, 0, 0},
      {"integration 5", CalcIntegrationGroup, 5, 3, 3},
      // Only the second button's value shows the second button.
      {"centroid inertia 1", CalcCentroidInertiaGroup, 1, 1, 0},
      {"rocking inertia -2", CalcRockingInertiaGroup, -2, 1, 0},
      {"ground acceleration 1", CalcGroundAccelerationGroup, 1, 1, 0},
      // The value is the index: out of the group, no button.
      {"weight 2", CalcWeightGroup, 2, 0, -1},
      {"weight -1", CalcWeightGroup, -1, 0, -1},
      {"base damping 6", CalcBaseDampingGroup, 6, 0, -1},
      {"rocking accumulation 7", CalcRockingAccumulationGroup, 7, 1, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CalcShownIndex(c.group(), c.value, c.shownBefore), c.shown) << c.what;
}

TEST(CalcConditionMaps, ButtonIdsFollowTheTabOrderOfTheForms) {
  EXPECT_EQ(CalcRockingInertiaGroup().ids, (std::vector<int>{1089, 1085}));
  EXPECT_EQ(CalcDampingTypeGroup().ids.back(), 1098);
  EXPECT_EQ(CalcGroundAccelerationGroup().ids, (std::vector<int>{1089, 1085}));
  EXPECT_EQ(CalcRockingAccumulationGroup().ids, (std::vector<int>{1095, 1096}));
}

TEST(CalcConditionMaps, TakedaParameterIsTakenFromZeroToOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    const char* text;
    double stored;
    TakedaEntry entry;
    double value;
  } cases[] = {
      {"0.25", 0.5, TakedaEntry::kStore, 0.25},
      {"1", 0.5, TakedaEntry::kStore, 1.0},
      {"0", 0.5, TakedaEntry::kStore, 0.0},
      {" 0.75abc", 0.5, TakedaEntry::kStore, 0.75},
      {"0.500", 0.5, TakedaEntry::kUnchanged, 0.5},
      // The text shown for a value with more decimals leaves it as it is.
      {"0.251", 0.2505, TakedaEntry::kUnchanged, 0.2505},
      {"0.250", 0.2505, TakedaEntry::kStore, 0.25},
      // No number reads as 0.
      {"abc", 0.5, TakedaEntry::kStore, 0.0},
      {"", 0.0, TakedaEntry::kUnchanged, 0.0},
      {"1.5", 0.5, TakedaEntry::kRejected, 1.5},
      {"-0.001", 0.5, TakedaEntry::kRejected, -0.001},
      {"1.0001", 0.5, TakedaEntry::kRejected, 1.0001},
      {"nan", 0.5, TakedaEntry::kRejected, nan},
      {"inf", 0.5, TakedaEntry::kRejected, std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    double value = -9;
    EXPECT_EQ(CheckTakedaEntry(c.text, c.stored, value), c.entry) << c.text;
    if (!std::isnan(c.value)) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_EQ(TakedaText(0.25), "0.250");
  EXPECT_EQ(TakedaText(1.0), "1.000");
}

}  // namespace
