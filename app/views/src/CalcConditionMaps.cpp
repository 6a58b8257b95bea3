/*
 * Converts between the numbers stored for the calculation conditions and the radio buttons that
 * show them, and checks the typed Takeda parameter. Each group is a constant table built on the
 * first call of its function and shared by reference afterwards. Both conversions work by position
 * in that table, so a button's id and its value must stand at the same index.
 */
#include "CalcConditionMaps.h"

#include <algorithm>

#include "platform/textfile.h"

namespace {

int Find(const std::vector<int>& values, int value) {
  auto at = std::find(values.begin(), values.end(), value);
  return at == values.end() ? -1 : static_cast<int>(at - values.begin());
}

}  // namespace

int CalcShownIndex(const CalcRadioGroup& group, int value, int shown) {
  const int count = static_cast<int>(group.values.size());
  switch (group.rule) {
    case CalcShowRule::kIndex: return value >= 0 && value < count ? value : -1;
    // Needs a group of at least two values. With {0, 2}, a stored 1 shows the first button, and
    // storing from that button gives 0.
    case CalcShowRule::kSecondOrNot: return value == group.values[1] ? 1 : 0;
    case CalcShowRule::kDampingType: {
      // Tested before the search, because a failed search falls back to the first button: 11 gives
      // index 5, 7 gives 0, -3 gives -1.
      if (value < 0) return -1;
      const int index = Find(group.values, value);
      return index >= 0 ? index : 0;
    }
    case CalcShowRule::kKeepShown: {
      const int index = Find(group.values, value);
      return index >= 0 ? index : shown;
    }
  }
  return -1;
}

int CalcStoredValue(const CalcRadioGroup& group, int index) {
  return index >= 0 && index < static_cast<int>(group.values.size()) ? group.values[static_cast<size_t>(index)] : 0;
}

const CalcRadioGroup& CalcWeightGroup() {
  static const CalcRadioGroup group{31, {1080, 1081}, {0, 1}, CalcShowRule::kIndex};
  return group;
}

const CalcRadioGroup& CalcCentroidInertiaGroup() {
  static const CalcRadioGroup group{32, {1082, 1083}, {0, 2}, CalcShowRule::kSecondOrNot};
  return group;
}

const CalcRadioGroup& CalcRockingInertiaGroup() {
  static const CalcRadioGroup group{33, {1089, 1085}, {0, 2}, CalcShowRule::kSecondOrNot};
  return group;
}

const CalcRadioGroup& CalcDampingTypeGroup() {
  static const CalcRadioGroup group{46,
                                    {1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1098},
                                    {0, 1, 2, 3, 4, 11, 22, 23, 24, 31},
                                    CalcShowRule::kDampingType};
  return group;
}

const CalcRadioGroup& CalcBaseDampingGroup() {
  static const CalcRadioGroup group{
      47, {1089, 1090, 1091, 1092, 1093, 1094}, {0, 1, 2, 3, 4, 5}, CalcShowRule::kIndex};
  return group;
}

const CalcRadioGroup& CalcInstantDampingGroup() {
  static const CalcRadioGroup group{48, {1095, 1096, 1097}, {0, 1, 2}, CalcShowRule::kIndex};
  return group;
}

const CalcRadioGroup& CalcIntegrationGroup() {
  // Here -1 is a listed value, shown as index 3, not a sign for no button.
  static const CalcRadioGroup group{52, {1080, 1081, 1082, 1083}, {4, 6, 8, -1}, CalcShowRule::kKeepShown};
  return group;
}

const CalcRadioGroup& CalcGroundAccelerationGroup() {
  static const CalcRadioGroup group{54, {1089, 1085}, {0, 4}, CalcShowRule::kSecondOrNot};
  return group;
}

const CalcRadioGroup& CalcRockingAccumulationGroup() {
  static const CalcRadioGroup group{56, {1095, 1096}, {0, 1}, CalcShowRule::kIndex};
  return group;
}

TakedaEntry CheckTakedaEntry(const std::string& text, double stored, double& value) {
  value = plat::AtoF(text);
  // The edit shows three decimals: leaving it as shown must not round a finer stored value.
  if (value == stored || text == TakedaText(stored)) {
    value = stored;
    return TakedaEntry::kUnchanged;
  }
  if (value >= 0.0 && value <= 1.0) return TakedaEntry::kStore;
  return TakedaEntry::kRejected;
}

std::string TakedaText(double value) { return plat::Format("%.3f", value); }
