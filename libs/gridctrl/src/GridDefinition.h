// The grid definition as the grid reads it from its definition table (a CData2Ext read from the
// file's XML form): the flags of the table's own record and one column per child record. The
// layout of the slots is documented for the people who write definition files in
// app/data/grid/README.md; the constants below are that layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CData2;
class CData2Ext;

namespace plat::ui::grid {

// Longs of the definition's own record.
constexpr int kDefVersion = 0;       // 1
constexpr int kDefTopDown = 6;       // 1: grid row r shows record N - r of N
constexpr int kDefDataKind = 10;     // the UpdateKind of the data (read by the owner)
constexpr int kDefGridInserts = 11;  // 1: the grid inserts new records into block 1 itself
constexpr int kDefInsDel = 12;       // 1: the engineer may insert and delete rows
constexpr int kDefNewDoubles = 13;   // shape of a record the grid inserts
constexpr int kDefNewLongs = 14;
constexpr int kDefNewStrings = 15;
constexpr int kDefMaxRows = 16;         // most data rows an insertion may reach; 0 no limit
constexpr int kDefRowHeader = 17;       // row header text: 0 the row number, n > 0 string n - 1 of the row
constexpr int kDefRowHeaderWidth = 18;  // row header width in pixels; 0 the default
// 1: the numbers are written into the solver input's fixed fields: whole numbers of 16 bits and
// reals that six decimals and twenty characters hold.
constexpr int kDefSolverFields = 19;
// Strings of the definition's own record.
constexpr int kDefTitle = 1;
// String of a number column's record: the values the column accepts (AcceptedValues).
constexpr int kColAccepts = 1;

constexpr int32_t kDefinitionVersion = 1;

// Longs of a column record; its string 0 is the header text.
constexpr int kColValueKind = 0;
constexpr int kColSlot = 1;
constexpr int kColWidth = 2;
constexpr int kColEditor = 3;
constexpr int kColReadOnly = 4;
constexpr int kColRuleColumn = 5;
constexpr int kColRuleValue = 6;
constexpr int kColDecimals = 7;
constexpr int kColChoiceBlock = 8;
constexpr int kColChoiceForm = 9;
constexpr int kColLabelSlot = 10;
constexpr int kColValueSlot = 11;
constexpr int kColValueBlock = 12;
// n > 0: string n of the column record is the column's note, which the grid tells its owner
// (for the caption bar) while a cell of the column is the current one.
constexpr int kColNote = 13;
// Long counts the grid makes sure a definition's records have, so that every flag can be set.
constexpr int kDefLongs = 20;
constexpr int kColLongs = 14;

// Where a cell's value lives in its row record. The first three are the data tree's array kinds.
enum class ValueKind : int {
  kNone = 0,
  kDouble = 1,
  kLong = 2,
  kString = 3,
  kRecordNo = 4
};
// kEntryList: a text entry that also offers the column's own list (strings 1 and up of the
// column record); any text is taken.
enum class Editor : int {
  kText = 0,
  kNumber = 1,
  kChoice = 2,
  kCheck = 3,
  kEntryList = 4
};
enum class ReadOnlyRule : int {
  kNever = 0,
  kAlways = 1,
  kWhenEquals = 2,
  kWhenDiffers = 3
};
// kRecords: every record of the block is one choice. kRowSlots: the block's record of the row
// (the same index as the row's record; a one-record block serves every row) holds choice i as
// string i with its value in long i.
enum class ChoiceForm : int {
  kRecords = 0,
  kRowSlots = 1
};

constexpr int kDefaultWidth = 80;
constexpr int kDefaultRowHeaderWidth = 48;

// The values a number column accepts, read from a text such as "0:2", "1,2", "-2:-1,1:2" or
// "!0": items separated by commas, each a number, a range "a:b" (an end left out is open) or
// "!a", a value refused. A value is accepted when it lies in a range or equals a number given
// (any value when the text gives none) and is none of the refused ones.
struct AcceptedValues {
  struct Range {
    double low;
    double high;
  };
  std::vector<Range> ranges;
  std::vector<double> refused;
  std::string text;  // what the column accepts, in the words of a refusal

  bool Empty() const { return ranges.empty() && refused.empty(); }
  bool Accepts(double value) const;
};
// False for a text that is no such list.
bool ReadAcceptedValues(const std::string& text, AcceptedValues& accepted);

// The column as the grid uses it; the file's slots are turned into these values (the README
// gives the file's side: a width of 0 there is the default width, a negative one hides, and so on).
struct ColumnDef {
  std::string header;
  ValueKind kind = ValueKind::kNone;
  int slot = 0;
  int width = 80;  // pixels; 0 hides the column
  Editor editor = Editor::kText;
  ReadOnlyRule rule = ReadOnlyRule::kNever;
  int ruleColumn = 0;  // 1-based
  int32_t ruleValue = 0;
  int decimals = -1;  // -1: as many as the value needs
  int choiceBlock = 0;
  ChoiceForm choiceForm = ChoiceForm::kRecords;
  int labelSlot = 0;  // kRecords: string item of the label, kLabelName the record's name, -1 the value as text
  // kRecords: long item of the value, -1 the record number. A string column: the string item
  // of the text stored (-1: the label itself).
  int valueSlot = -1;
  // The block whose record of the row holds the value: 1 the rows themselves; a later block
  // gives its record with the row's index, a one-record block the same record to every row.
  int valueBlock = 1;
  // kEntryList: the texts the entry offers.
  std::vector<std::string> suggestions;
  // What the column holds and what its values depend on, told while one of its cells is current.
  std::string note;
  // Number columns: the values taken.
  AcceptedValues accepts;
};

// The label slot that takes a choice's text from the record's name (device lists carry their
// names there).
constexpr int kLabelName = -2;

// The long item of the definition's own record (0 when it has none).
int32_t DefinitionLong(const CData2Ext* definition, int item);

// Gives the definition's records at least the long slots the grid reads.
void EnsureDefinitionSlots(CData2Ext* definition);

// Reads the columns of a definition. False, with `error` saying why, when the table is no
// valid grid definition (wrong version, no columns, a kind or editor out of range, a choice
// column without a list block, a rule naming a missing or non-numeric column).
bool ReadColumns(CData2Ext* definition, std::vector<ColumnDef>& columns, std::string& error);

}  // namespace plat::ui::grid
