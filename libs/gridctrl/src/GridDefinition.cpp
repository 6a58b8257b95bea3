/*
 * Turns a definition table into the column list the grid works with, and checks it on the way.
 * ReadColumns goes through the child records, one per column, converts the file's slot values into
 * ColumnDef fields and stops at the first error with a text naming the cause. For number columns
 * it calls ReadAcceptedValues, which parses the list of allowed numbers and also builds the
 * Japanese sentence a refusal shows; Accepts later tests values against that parsed list. Rules
 * that refer to other columns are checked last, once the whole list exists.
 */
#include "GridDefinition.h"

#include <limits>

#include "Lodric.h"
#include "platform/blanks.h"
#include "platform/textfile.h"

namespace plat::ui::grid {

int32_t DefinitionLong(const CData2Ext* definition, int item) {
  return definition ? GetCData2LongData(AsCData2(definition), item) : 0;
}

// Records whose long array already has enough slots are left alone, and a null table is ignored.
void EnsureDefinitionSlots(CData2Ext* definition) {
  if (definition == nullptr) return;
  if (GetCData2ArraySize(AsCData2(definition), CDATA2_ARRAY_LONG) < kDefLongs)
    SetCData2LongArray(AsCData2(definition), kDefLongs);
  for (int i = 0; i < GetCData2ExtSize(definition); ++i) {
    CData2* column = GetCData2ExtData(definition, i);
    if (GetCData2ArraySize(column, CDATA2_ARRAY_LONG) < kColLongs) SetCData2LongArray(column, kColLongs);
  }
}

// Refused values are tested first, so they win over the ranges: "1:3,!2" accepts 1 and 2.5 but not
// 2. Both ends of a range belong to it, and comparisons are exact, without tolerance.
bool AcceptedValues::Accepts(double value) const {
  for (double no : refused)
    if (value == no) return false;
  if (ranges.empty()) return true;
  for (const Range& r : ranges)
    if (value >= r.low && value <= r.high) return true;
  return false;
}

namespace {

// A number of an accepted-values text, as written there ("C" locale).
bool ReadBound(const std::string& text, double& value) { return !text.empty() && ParseDouble(text, value); }

// Used for the message only: %g keeps six significant digits, while the bounds compared keep their
// full precision.
std::string Shown(double value) { return Format("%g", value); }

}  // namespace

// The result is cleared first, so an empty text leaves no restriction. After a failure it may hold
// the items read before the bad one, but its message text stays empty.
bool ReadAcceptedValues(const std::string& text, AcceptedValues& accepted) {
  accepted = AcceptedValues{};
  std::vector<std::string> inRange, outside;
  size_t start = 0;
  // Items are separated by commas: a comma is never a trail byte, and the text is ASCII.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string item(plat::Trim(std::string_view(text).substr(start, end - start), plat::Blanks::Spaces));
    start = end + 1;
    // An empty item is allowed only at the very end: "" and "1,2," pass, "1,,2" does not.
    if (item.empty()) {
      if (end == text.size()) break;
      return false;
    }
    if (item[0] == '!') {
      double value = 0;
      if (!ReadBound(item.substr(1), value)) return false;
      accepted.refused.push_back(value);
      outside.push_back(Shown(value));
      continue;
    }
    const size_t colon = item.find(':');
    AcceptedValues::Range range{};
    if (colon == std::string::npos) {
      if (!ReadBound(item, range.low)) return false;
      // A single number is stored as a range with equal ends, so Accepts needs no separate case
      // for it.
      range.high = range.low;
      inRange.push_back(Shown(range.low));
    } else {
      const std::string low = item.substr(0, colon), high = item.substr(colon + 1);
      // The infinities are set before the ends are parsed, so an end left out stays open: "2:"
      // accepts everything from 2 up. A lone ":" and a reversed range such as "2:1" fail.
      range.low = -std::numeric_limits<double>::infinity();
      range.high = std::numeric_limits<double>::infinity();
      if ((low.empty() && high.empty()) || (!low.empty() && !ReadBound(low, range.low)) ||
          (!high.empty() && !ReadBound(high, range.high)) || range.low > range.high)
        return false;
      inRange.push_back(low.empty()    ? Shown(range.high) + " 以下"
                        : high.empty() ? Shown(range.low) + " 以上"
                                       : Shown(range.low) + "～" + Shown(range.high));
    }
    accepted.ranges.push_back(range);
  }
  // For "0:2,!1" the words become "0～2で 1 以外", followed by the closing request; for "!0" they
  // begin directly with "0 以外".
  std::string words;
  for (const std::string& w : inRange) words += (words.empty() ? "" : "、") + w;
  if (!outside.empty()) {
    std::string not_;
    for (const std::string& w : outside) not_ += (not_.empty() ? "" : "、") + w;
    words += (words.empty() ? "" : "で ") + not_ + " 以外";
  }
  if (!words.empty()) accepted.text = words + "の値を入力してください";
  return true;
}

namespace {

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// A record number counts as numeric, so such a column may use the number editor or drive a
// read-only rule.
bool IsNumeric(ValueKind kind) {
  return kind == ValueKind::kDouble || kind == ValueKind::kLong || kind == ValueKind::kRecordNo;
}

}  // namespace

// The list is emptied first; after a failure it holds just the columns read before the error, so
// it is usable only when the result is true. Column numbers in the error text start at 1.
bool ReadColumns(CData2Ext* definition, std::vector<ColumnDef>& columns, std::string& error) {
  columns.clear();
  if (definition == nullptr) {
    error = "no definition";
    return false;
  }
  if (DefinitionLong(definition, kDefVersion) != kDefinitionVersion) {
    error = Format("format version %d is not %d", DefinitionLong(definition, kDefVersion), kDefinitionVersion);
    return false;
  }
  const int count = GetCData2ExtSize(definition);
  if (count <= 0) {
    error = "no columns";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const CData2* r = GetCData2ExtData(definition, i);
    const auto at = [&](int item) { return GetCData2LongData(r, item); };
    const std::string where = Format("column %d: ", i + 1);
    ColumnDef c;
    c.header = CData2Text(r, 0);
    // Checked before the cast, so that the enum holds one of its named values; the editor, rule
    // and choice form below are treated alike.
    if (!InRange(at(kColValueKind), 0, 4)) {
      error = where + "value kind out of range";
      return false;
    }
    c.kind = static_cast<ValueKind>(at(kColValueKind));
    c.slot = at(kColSlot);
    // These two kinds read no array item, so their slot may hold anything.
    if (c.slot < 0 && c.kind != ValueKind::kNone && c.kind != ValueKind::kRecordNo) {
      error = where + "negative slot";
      return false;
    }
    // In the file -1 hides the column (0 here), 0 gives 80 pixels and 120 stays 120.
    c.width = at(kColWidth) < 0 ? 0 : (at(kColWidth) == 0 ? kDefaultWidth : at(kColWidth));
    if (!InRange(at(kColEditor), 0, 4)) {
      error = where + "editor out of range";
      return false;
    }
    c.editor = static_cast<Editor>(at(kColEditor));
    if (!InRange(at(kColReadOnly), 0, 3)) {
      error = where + "read-only rule out of range";
      return false;
    }
    c.rule = static_cast<ReadOnlyRule>(at(kColReadOnly));
    c.ruleColumn = at(kColRuleColumn);
    c.ruleValue = at(kColRuleValue);
    // The file's 0 means as many decimals as needed (-1 here), and a negative number means none; 2
    // stays 2 and 20 is cut to 15.
    c.decimals = at(kColDecimals) < 0 ? 0 : (at(kColDecimals) == 0 ? -1 : (at(kColDecimals) > 15 ? 15 : at(kColDecimals)));
    c.choiceBlock = at(kColChoiceBlock);
    if (!InRange(at(kColChoiceForm), 0, 1)) {
      error = where + "choice form out of range";
      return false;
    }
    c.choiceForm = static_cast<ChoiceForm>(at(kColChoiceForm));
    c.labelSlot = at(kColLabelSlot);
    // The file counts value slots from 1, so that its 0 can mean no slot: 0 becomes -1, 3 becomes
    // item 2. The label slot above is taken unshifted.
    c.valueSlot = at(kColValueSlot) - 1;
    c.valueBlock = at(kColValueBlock) <= 0 ? 1 : at(kColValueBlock);

    // An editor must suit the value it edits.
    bool suits = true;
    switch (c.editor) {
      case Editor::kText: suits = c.kind == ValueKind::kString || c.kind == ValueKind::kNone || c.kind == ValueKind::kRecordNo; break;
      case Editor::kNumber: suits = IsNumeric(c.kind); break;
      case Editor::kCheck: suits = c.kind == ValueKind::kLong || c.kind == ValueKind::kDouble; break;
      case Editor::kChoice: suits = c.kind == ValueKind::kLong || c.kind == ValueKind::kDouble || c.kind == ValueKind::kString; break;
      case Editor::kEntryList: suits = c.kind == ValueKind::kString; break;
    }
    const int note = at(kColNote);
    if (note > 0) c.note = CData2Text(r, note);
    // String 0 is the header and the note may sit among the suggestions, so both are left out:
    // with the note in string 2 of four strings, 1 and 3 are offered.
    if (c.editor == Editor::kEntryList)
      for (int k = 1; k < GetCData2ArraySize(r, CDATA2_ARRAY_STR); ++k)
        if (k != note) c.suggestions.push_back(CData2Text(r, k));
    if (c.editor == Editor::kNumber && !ReadAcceptedValues(CData2Text(r, kColAccepts), c.accepts)) {
      error = where + "the accepted values are no list of numbers and ranges";
      return false;
    }
    if (!suits) {
      error = where + "the editor does not suit the value kind";
      return false;
    }
    // Block 1 holds the rows themselves, so a list of choices must come from a later block.
    if (c.editor == Editor::kChoice && c.choiceBlock < 2) {
      error = where + "a choice column needs a list block (2 or more)";
      return false;
    }
    columns.push_back(c);
  }
  // A second pass, because a rule may name a column further right that had not been read yet. Only
  // the two comparing rules use a column.
  for (size_t i = 0; i < columns.size(); ++i) {
    const ColumnDef& c = columns[i];
    if (c.rule != ReadOnlyRule::kWhenEquals && c.rule != ReadOnlyRule::kWhenDiffers) continue;
    if (c.ruleColumn < 1 || c.ruleColumn > static_cast<int>(columns.size()) ||
        !IsNumeric(columns[c.ruleColumn - 1].kind)) {
      error = Format("column %d: the read-only rule needs a numeric column", static_cast<int>(i) + 1);
      return false;
    }
  }
  return true;
}

}  // namespace plat::ui::grid
