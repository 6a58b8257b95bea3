// The calculation conditions as the condition forms show them: each radio group of a form stands
// for one long of the base-data list header, its buttons for the values that long may hold. A
// group turns a stored value into the button shown and a clicked button into the value stored.
#pragma once

#include <string>
#include <vector>

// How a stored value that is not one of the group's values is shown.
enum class CalcShowRule {
  kIndex,        // the value is the button index; one outside the group checks no button
  kSecondOrNot,  // the second button when the value is its stored value, else the first
  kDampingType,  // a listed value checks its button, a negative one none, any other the first
  kKeepShown,    // an unlisted value leaves the group as it was last shown
};

struct CalcRadioGroup {
  int longIndex;            // of the base-data list header
  std::vector<int> ids;     // button control ids in tab order
  std::vector<int> values;  // the value each button stores
  CalcShowRule rule;
};

// The button index a group shows for `value`; -1 checks none. `shown` is the index the group
// showed last (kKeepShown keeps it).
int CalcShownIndex(const CalcRadioGroup& group, int value, int shown);
// The value a group stores for the checked button `index` (0 for an index outside the group).
int CalcStoredValue(const CalcRadioGroup& group, int index);

// ---- the groups of the forms ----

// Form 1 "重量の設定条件": weight and centroid (long 31), rotational inertia about the centroid
// axis (32), rocking rotational inertia (33).
const CalcRadioGroup& CalcWeightGroup();
const CalcRadioGroup& CalcCentroidInertiaGroup();
const CalcRadioGroup& CalcRockingInertiaGroup();
// Form 2 "減衰の指定条件": damping type (46), the overall damping matrix with the base (47),
// instantaneous damping (48).
const CalcRadioGroup& CalcDampingTypeGroup();
const CalcRadioGroup& CalcBaseDampingGroup();
const CalcRadioGroup& CalcInstantDampingGroup();
// Form 3 "応答解析の条件": integration method (52), intermediate ground acceleration (54),
// accumulation of the rocking components (56).
const CalcRadioGroup& CalcIntegrationGroup();
const CalcRadioGroup& CalcGroundAccelerationGroup();
const CalcRadioGroup& CalcRockingAccumulationGroup();

// Form 3's check box: additional damping elements, long 38.
constexpr int kCalcAddedDampingLong = 38;
// Form 4: the eight displacement degrees of freedom, longs 21 to 28.
constexpr int kCalcDofFirstLong = 21;

// Form 5: the internal loop parameter of the Takeda model, double 0, 0 to 1.
constexpr int kCalcTakedaDouble = 0;
constexpr const char* kCalcTakedaRangeMessage = "内部ループパラメータは0.00～1.00を指定してください。";
// What leaving the edit with `text` does when `stored` is the stored value; the text the edit
// showed for it changes nothing.
enum class TakedaEntry {
  kUnchanged,
  kStore,
  kRejected
};
TakedaEntry CheckTakedaEntry(const std::string& text, double stored, double& value);
// The edit's text for a stored value.
std::string TakedaText(double value);
