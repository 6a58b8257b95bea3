/*
 * Keeps the state of a grid and the rules for changing it. ReadDefinition gives the columns, the
 * owner adds its data blocks, and Build turns them into cached cell texts; until Build has run, no
 * cell counts as valid. Typed, chosen, toggled and pasted values all end in Store, which checks
 * the number, writes it into the owner's record and refreshes the row's texts. Notifications go
 * out after that, from the calling methods, through one callback. Blocks stay the owner's
 * property, while the definition belongs to the grid.
 */
#include "GridCore.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Lodric.h"
#include "gridctrl.h"
#include "platform/encoding.h"
#include "platform/textfile.h"

namespace plat::ui::grid {

const char* const kMessageNotNumber = "数値を入力してください";
const char* const kMessageNotChoice = "一覧にない値です。一覧から選んでください";
const char* const kMessageNotWhole = "整数を入力してください";
const char* const kMessageRowLimit = "最大値を超えました";
const char* const kMessagePasteOutside = "貼り付ける範囲が表の外にはみ出しています。何も貼り付けませんでした";
// The limits named here and in the next text repeat those tested in SolverFieldRefusal; change
// them together.
const char* const kMessageSolverInteger = "-32768～32767 の整数を入力してください";
const char* const kMessageSolverReal = "解析データに書ける数値（小数点以下6桁まで、20文字まで）を入力してください";

namespace {

// CellText returns a reference, so it needs an empty string that outlives the call for cells that
// do not exist.
const std::string kEmpty;

// A negative number of decimals asks for the shortest form. For 0.25 the loop tries "0" and a
// one-decimal text, which read back as other values, and stops at "0.25".
std::string FormatDouble(double value, int decimals) {
  if (decimals >= 0) return Format("%.*f", decimals, value);
  // Shortest form that reads back as the stored value, up to what a double holds; plain
  // decimals for the magnitudes an engineer types (250, not 2.5e+02).
  const double magnitude = std::fabs(value);
  if (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e15)) {
    for (int places = 0; places <= 15; ++places) {
      const std::string text = Format("%.*f", places, value);
      double back = 0;
      if (ParseDouble(text, back) && back == value) return text;
    }
  }
  // Reached for very small or very large values, and for those that need more than 15 decimals.
  for (int precision = 1; precision < 17; ++precision) {
    const std::string text = Format("%.*g", precision, value);
    double back = 0;
    if (ParseDouble(text, back) && back == value) return text;
  }
  // 17 significant digits identify any finite double, so this form needs no check.
  return Format("%.17g", value);
}

// Leaves `value` untouched when it fails. The bounds matter where long has 64 bits: without them
// the cast would quietly change a large number.
bool ParseLong(const std::string& text, int32_t& value) {
  long v = 0;
  if (!ParseInt(text, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

// Infinity and NaN are refused here even if ParseDouble can read them, because no cell should
// store them.
bool ParseReal(const std::string& text, double& value) { return ParseDouble(text, value) && std::isfinite(value); }

// Splits at `separator`, keeping empty fields.
std::vector<std::string> Split(const std::string& text, char separator) {
  // There is one field more than there are separators, and never none: "a,,b" gives "a", "" and
  // "b", and an empty text gives one empty field.
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// What a field of the solver input cannot hold: whole numbers beyond 16 bits, reals that its
// six decimals would change or that need more than its twenty characters. Empty when it fits.
std::string SolverFieldRefusal(ValueKind kind, double value) {
  if (kind == ValueKind::kLong) return value < -32768 || value > 32767 ? kMessageSolverInteger : std::string();
  // Writes the number the way the field would hold it and reads it back. 0.1234567 becomes
  // "0.123457", a different number, and is refused; 0.5 becomes "0.500000" and passes. With the
  // point and six decimals, twenty characters leave room for 13 digits before the point, or 12
  // after a minus sign.
  const std::string written = Format("%f", value);
  double back = 0;
  return written.size() <= 20 && ParseDouble(written, back) && back == value ? std::string() : kMessageSolverReal;
}

}  // namespace

// A block holds either a table or a single record; the single record counts as size 1.
int GridCore::Block::Size() const { return table ? GetCData2ExtSize(table) : (record ? 1 : 0); }

CData2* GridCore::Block::At(int index) const {
  if (table) return GetCData2ExtData(table, index);
  return index == 0 ? record : nullptr;
}

GridCore::GridCore() = default;

// Frees the definition alone. The blocks are pointers to the owner's data and must not be freed
// here.
GridCore::~GridCore() { DeleteCData2Ext(definition_); }

// Reads into a separate tree and separate columns, and replaces the members only once both are
// good; an early return therefore leaves the grid as it was.
int GridCore::ReadDefinition(const char* path) {
  CData2Ext* read = CreateCData2Ext();
  int result = ReadCData2ExtXml(read, path);
  std::vector<ColumnDef> columns;
  std::string error;
  if (result == 0) {
    EnsureDefinitionSlots(read);
    if (!ReadColumns(read, columns, error)) result = -201;
  }
  if (result != 0) {
    DeleteCData2Ext(read);
    return result;
  }
  // From here on, pointers handed out to the old definition are dead.
  DeleteCData2Ext(definition_);
  definition_ = read;
  columns_ = std::move(columns);
  widths_.clear();
  for (const ColumnDef& c : columns_) widths_.push_back(c.width);
  texts_.clear();
  items_.clear();
  rowColours_.clear();
  rows_ = 0;
  // The blocks stay, but no cell is valid again until Build has run with the new columns.
  built_ = false;
  allReadOnly_ = false;
  return 0;
}

// A change to a column's record shows only after the next Build parses the columns again. Settings
// read through DefinitionLong at the time of use, such as the row limit, apply at once.
int GridCore::SetDefinitionLong(int record, int item, int32_t value) {
  if (definition_ == nullptr) return 0;
  CData2* target = record == 0 ? AsCData2(definition_) : GetCData2ExtData(definition_, record - 1);
  return target ? SetCData2LongData(target, item, value) : 0;
}

std::string GridCore::Title() const { return definition_ ? CData2Text(AsCData2(definition_), kDefTitle) : std::string(); }

// The texts and the row count of the last build remain until the next Build; meanwhile lookups of
// a record give null.
void GridCore::ClearBlocks() { blocks_.clear(); }

void GridCore::AddBlock(CData2Ext* table) { blocks_.push_back(Block{table, nullptr}); }

void GridCore::AddBlock(CData2* record) { blocks_.push_back(Block{nullptr, record}); }

// Block numbers count from 1 in the order of the AddBlock calls, so the rows must be added first.
// The pointer is good only until the list of blocks changes.
const GridCore::Block* GridCore::BlockAt(int number) const {
  return number >= 1 && number <= static_cast<int>(blocks_.size()) ? &blocks_[number - 1] : nullptr;
}

void GridCore::Build(bool reset) {
  if (definition_ == nullptr) return;
  // The owner may have changed the definition's slots since it was read.
  std::vector<ColumnDef> columns;
  std::string error;
  // If the changed slots no longer make valid columns, the previous columns stay in use.
  if (ReadColumns(definition_, columns, error)) columns_ = std::move(columns);
  // Widths survive a rebuild so that the engineer's changes are kept; they fall back to the
  // definition only when the number of columns differs.
  if (widths_.size() != columns_.size()) {
    widths_.clear();
    for (const ColumnDef& c : columns_) widths_.push_back(c.width);
  }
  // Must be set before the texts are made, because RecordIndex uses it to find each row's record.
  topDown_ = DefinitionLong(definition_, kDefTopDown) != 0;
  const Block* rows = BlockAt(1);
  rows_ = rows ? rows->Size() : 0;
  // Drops indexes the block does not have: {4, 0, 9} in a block of five records leaves {4, 0} and
  // two rows. The stored list itself is shortened, so a dropped index does not return when the
  // table grows later.
  if (someRows_) {
    std::vector<int> shown;
    for (int index : rowRecords_)
      if (index >= 0 && index < rows_) shown.push_back(index);
    rowRecords_ = std::move(shown);
    rows_ = static_cast<int>(rowRecords_.size());
  }
  // Marks and colours are kept by row and column number, not by record. Without a reset they stay
  // at their place even if another record now stands in that row.
  if (reset) {
    items_.clear();
    rowColours_.clear();
    allReadOnly_ = false;
  }
  // Has to come before the texts are made: FormatValue asks Choices for labels, and Choices gives
  // nothing for a cell that ValidCell refuses.
  built_ = true;
  texts_.assign(rows_, std::vector<std::string>(columns_.size()));
  for (int row = 1; row <= rows_; ++row)
    for (int column = 1; column <= ColumnCount(); ++column) texts_[row - 1][column - 1] = FormatValue(row, column);
}

// Maps a displayed row to an index in block 1, or -1 outside the rows. Top-down with five rows,
// row 1 is record 4 and row 5 is record 0. With selected rows the position is first looked up in
// their list, so both settings combine.
int GridCore::RecordIndex(int row) const {
  if (row < 1 || row > rows_) return -1;
  const int position = topDown_ ? rows_ - row : row - 1;
  return someRows_ ? rowRecords_[position] : position;
}

// Copies the list, so the caller's vector may go. Call Build before looking up any row:
// RecordIndex uses the new list at once, while the row count is still the old one.
void GridCore::SetRowRecords(const std::vector<int>* indexes) {
  someRows_ = indexes != nullptr;
  rowRecords_ = indexes ? *indexes : std::vector<int>();
}

CData2* GridCore::Record(int row) const {
  const Block* rows = BlockAt(1);
  return rows ? rows->At(RecordIndex(row)) : nullptr;
}

// Headers are never valid cells, since rows and columns start at 1 here.
bool GridCore::ValidCell(int row, int column) const {
  return built_ && row >= 1 && row <= rows_ && column >= 1 && column <= ColumnCount();
}

// A table block runs parallel to block 1: the same record index is used in it. A block of one
// record serves every row alike.
CData2* GridCore::BlockRecord(int number, int row) const {
  const Block* block = BlockAt(number);
  if (block == nullptr) return nullptr;
  return block->table ? block->At(RecordIndex(row)) : block->record;
}

CData2* GridCore::ValueRecord(int row, int column) const { return BlockRecord(Column(column).valueBlock, row); }

// Works from the records and not from the cache. Check cells show "1" or nothing, choice cells
// show their label, and a stored value missing from the list falls through to its plain form, so
// that it stays visible.
std::string GridCore::FormatValue(int row, int column) const {
  const ColumnDef& c = Column(column);
  if (c.kind == ValueKind::kNone) return {};
  const CData2* record = ValueRecord(row, column);
  if (record == nullptr) return {};
  if (c.editor == Editor::kCheck) {
    double value = 0;
    NumericValue(row, column, value);
    return value != 0 ? "1" : "";
  }
  if (c.editor == Editor::kChoice) {
    const int index = CurrentChoice(row, column);
    if (index >= 0) return Choices(row, column)[index].label;
  }
  switch (c.kind) {
    case ValueKind::kDouble: return FormatDouble(GetCData2DoubleData(record, c.slot), c.decimals);
    case ValueKind::kLong: return Format("%d", GetCData2LongData(record, c.slot));
    case ValueKind::kString: return CData2Text(record, c.slot);
    case ValueKind::kRecordNo: return Format("%d", GetCData2No(record));
    case ValueKind::kNone: break;
  }
  return {};
}

// `value` is set to 0 even on failure. Callers that ignore the result, such as the read-only
// rules, therefore compare with 0 when the column holds text or has no record.
bool GridCore::NumericValue(int row, int column, double& value) const {
  value = 0;
  const ColumnDef& c = Column(column);
  const CData2* record = ValueRecord(row, column);
  if (record == nullptr) return false;
  switch (c.kind) {
    case ValueKind::kDouble: value = GetCData2DoubleData(record, c.slot); return true;
    case ValueKind::kLong: value = GetCData2LongData(record, c.slot); return true;
    case ValueKind::kRecordNo: value = GetCData2No(record); return true;
    default: return false;
  }
}

// Gives the cached text. The reference lasts until the cell is refreshed or the grid is built
// again.
const std::string& GridCore::CellText(int row, int column) const {
  if (!ValidCell(row, column) || static_cast<size_t>(row - 1) >= texts_.size()) return kEmpty;
  return texts_[row - 1][column - 1];
}

std::string GridCore::DisplayText(int row, int column) const {
  if (row == 0) return column >= 1 && column <= ColumnCount() ? HeaderText(column) : std::string();
  if (column == 0) {
    if (row < 1 || row > rows_) return std::string();
    // The definition may name a string of the row's record as its header.
    const int header = definition_ ? DefinitionLong(definition_, kDefRowHeader) : 0;
    // The record's number in its table, as the solver input and the pre-check's messages number
    // it: grids shown top-down count from their last row.
    if (header <= 0) return Format("%d", RecordIndex(row) + 1);
    // The definition counts the string from 1, which keeps 0 free for "show the number": 1 means
    // string 0.
    const CData2* record = Record(row);
    return record ? CData2Text(record, header - 1) : std::string();
  }
  return CellText(row, column);
}

std::string GridCore::HeaderText(int column) const {
  std::string header = Column(column).header;
  // Only the copy is changed. The column keeps its "tf" text, so switching the unit system back
  // needs no new read.
  if (unitSystem_ == 0) plat::ReplaceTfWithKn(header);
  return header;
}

int GridCore::RowHeaderWidth() const {
  const int width = definition_ ? DefinitionLong(definition_, kDefRowHeaderWidth) : 0;
  return width > 0 ? width : kDefaultRowHeaderWidth;
}

void GridCore::RefreshCell(int row, int column) {
  if (ValidCell(row, column)) texts_[row - 1][column - 1] = FormatValue(row, column);
}

// A cell that does not exist counts as read-only, so callers need no check of their own. Marks set
// by the owner can only add to the column's rule: clearing a mark does not open a column that the
// rule closes.
bool GridCore::IsReadOnly(int row, int column) const {
  if (!ValidCell(row, column)) return true;
  const ColumnDef& c = Column(column);
  if (c.kind == ValueKind::kNone || c.kind == ValueKind::kRecordNo || allReadOnly_) return true;
  auto item = items_.find({row, column});
  if (item != items_.end() && (item->second.state & LATTICOR_STATE_READONLY)) return true;
  switch (c.rule) {
    case ReadOnlyRule::kNever: return false;
    case ReadOnlyRule::kAlways: return true;
    case ReadOnlyRule::kWhenEquals:
    case ReadOnlyRule::kWhenDiffers: {
      double value = 0;
      NumericValue(row, c.ruleColumn, value);
      // One comparison serves both rules. With a rule value of 0 and 0 in the rule column,
      // kWhenEquals closes the cell and kWhenDiffers leaves it open; with 5 there it is the other
      // way round.
      return (value == c.ruleValue) == (c.rule == ReadOnlyRule::kWhenEquals);
    }
  }
  return false;
}

// The first hit wins: the cell's own colour, then the row's, then the definition's grey. The
// result is 64 bits wide so that -1 for "no colour" cannot be mistaken for a 32-bit colour.
int64_t GridCore::Background(int row, int column) const {
  auto item = items_.find({row, column});
  if (item != items_.end() && item->second.hasColour) return item->second.colour;
  auto rowColour = rowColours_.find(row);
  if (rowColour != rowColours_.end()) return rowColour->second;
  if (!ValidCell(row, column)) return -1;
  // Cells that the definition makes read-only are grey; read-only marks of the owner carry
  // their own colour or none.
  const ColumnDef& c = Column(column);
  bool grey = c.kind == ValueKind::kNone || c.kind == ValueKind::kRecordNo || c.rule == ReadOnlyRule::kAlways;
  if (c.rule == ReadOnlyRule::kWhenEquals || c.rule == ReadOnlyRule::kWhenDiffers) {
    double value = 0;
    NumericValue(row, c.ruleColumn, value);
    grey = (value == c.ruleValue) == (c.rule == ReadOnlyRule::kWhenEquals);
  }
  return grey ? static_cast<int64_t>(LATTICOR_GREY) : -1;
}

// Gives the owner's marks alone. Whether a cell can be edited also depends on the column's rule;
// ask IsReadOnly for that.
unsigned GridCore::ItemState(int row, int column) const {
  auto item = items_.find({row, column});
  return item == items_.end() ? 0u : item->second.state;
}

// Replaces the whole state and leaves a colour set earlier in place.
bool GridCore::SetItemState(int row, int column, unsigned state) {
  if (!ValidCell(row, column)) return false;
  items_[{row, column}].state = state;
  return true;
}

bool GridCore::SetCellItem(int row, int column, unsigned mask, unsigned state, uint32_t colour) {
  if (!ValidCell(row, column)) return false;
  Item& item = items_[{row, column}];
  // Fields not named in the mask keep their earlier values, so state and colour can be set in
  // separate calls.
  if (mask & LATTICOR_MASK_STATE) item.state = state;
  if (mask & LATTICOR_MASK_BKCOLOUR) {
    item.hasColour = true;
    item.colour = colour;
  }
  return true;
}

void GridCore::SetRowColour(int row, uint32_t colour) {
  if (row >= 1 && row <= rows_) rowColours_[row] = colour;
}

// Builds the list anew from the blocks on each call. An index into it holds only as long as the
// owner does not change those records.
std::vector<Choice> GridCore::Choices(int row, int column) const {
  std::vector<Choice> choices;
  if (!ValidCell(row, column)) return choices;
  const ColumnDef& c = Column(column);
  if (c.editor == Editor::kEntryList) {
    // Suggestions are a help for typing and do not limit the cell: Write checks a text against the
    // list only for kChoice.
    for (const std::string& text : c.suggestions) choices.push_back(Choice{text, 0, {}});
    return choices;
  }
  if (c.editor != Editor::kChoice) return choices;
  const Block* block = BlockAt(c.choiceBlock);
  if (block == nullptr) return choices;
  if (c.choiceForm == ChoiceForm::kRecords) {
    for (int i = 0; i < block->Size(); ++i) {
      const CData2* r = block->At(i);
      Choice choice;
      // A negative slot stands for the record's number. The label below follows the same idea,
      // except that kLabelName takes the record's name.
      choice.value = c.valueSlot < 0 ? GetCData2No(r) : GetCData2LongData(r, c.valueSlot);
      if (c.labelSlot == kLabelName) choice.label = CData2NameText(r);
      else choice.label = c.labelSlot < 0 ? Format("%d", choice.value) : CData2Text(r, c.labelSlot);
      if (c.kind == ValueKind::kString && c.valueSlot >= 0) choice.text = CData2Text(r, c.valueSlot);
      choices.push_back(std::move(choice));
    }
    return choices;
  }
  // In the other form one record holds the whole list: string i is a label and long i its value.
  // If the block is a table, each row has its own list.
  const CData2* r = BlockRecord(c.choiceBlock, row);
  if (r == nullptr) return choices;
  const int count = GetCData2ArraySize(r, CDATA2_ARRAY_STR);
  for (int i = 0; i < count; ++i) choices.push_back(Choice{CData2Text(r, i), GetCData2LongData(r, i), {}});
  return choices;
}

// With duplicate values the first entry wins. Text columns compare what would be stored, the
// others the number; -1 means the record's value is not in the list.
int GridCore::CurrentChoice(int row, int column) const {
  const std::vector<Choice> choices = Choices(row, column);
  const ColumnDef& c = Column(column);
  if (c.kind == ValueKind::kString) {
    const CData2* record = ValueRecord(row, column);
    if (record == nullptr) return -1;
    const std::string value = CData2Text(record, c.slot);
    for (size_t i = 0; i < choices.size(); ++i)
      if (choices[i].Stored() == value) return static_cast<int>(i);
    return -1;
  }
  double value = 0;
  if (!NumericValue(row, column, value)) return -1;
  for (size_t i = 0; i < choices.size(); ++i)
    if (static_cast<double>(choices[i].value) == value) return static_cast<int>(i);
  return -1;
}

CommitResult GridCore::Store(int row, int column, const std::string* text, double number) {
  const ColumnDef& c = Column(column);
  CData2* record = ValueRecord(row, column);
  if (record == nullptr) return CommitResult::kReadOnly;
  // A number no later step can work with is refused where it is typed: the column's own
  // values, the solver input's fields, then the owner's check.
  if (c.kind == ValueKind::kLong || c.kind == ValueKind::kDouble) {
    // The first check that objects gives the text. The checks run before the test for a change, so
    // entering an unacceptable value again is refused even if the record already holds it.
    std::string accepts = c.accepts.Accepts(number) ? std::string() : c.accepts.text;
    if (accepts.empty() && DefinitionLong(definition_, kDefSolverFields) != 0)
      accepts = SolverFieldRefusal(c.kind, number);
    if (accepts.empty() && check_) accepts = check_(row, column, number);
    if (!accepts.empty()) {
      Refuse(column, accepts);
      return CommitResult::kRefused;
    }
  }
  bool changed = false;
  bool stored = true;
  switch (c.kind) {
    case ValueKind::kString:
      // Check cells pass no text, so a check on a text column stores nothing.
      if (text == nullptr) return CommitResult::kReadOnly;
      changed = CData2Text(record, c.slot) != *text;
      if (changed) stored = SetCData2StrData(record, c.slot, text->c_str()) != 0;
      break;
    case ValueKind::kLong:
      // Comparing as doubles is exact here, since each 32-bit integer has an exact double.
      changed = GetCData2LongData(record, c.slot) != number;
      if (changed) stored = SetCData2LongData(record, c.slot, static_cast<int32_t>(number)) != 0;
      break;
    case ValueKind::kDouble:
      changed = GetCData2DoubleData(record, c.slot) != number;
      if (changed) stored = SetCData2DoubleData(record, c.slot, number) != 0;
      break;
    default: return CommitResult::kReadOnly;
  }
  // An item beyond the record's arrays takes nothing.
  if (!stored) return CommitResult::kReadOnly;
  // Returning here keeps an entry without effect from posting a notification.
  if (!changed) return CommitResult::kUnchanged;
  // The whole row is refreshed because other columns may show the same slot or take a label that
  // depends on it. Other rows are not touched.
  for (int other = 1; other <= ColumnCount(); ++other) RefreshCell(row, other);
  return CommitResult::kChanged;
}

// Passes both the text and the number; Store uses the one that fits the column's kind.
CommitResult GridCore::WriteChoice(int row, int column, const Choice& choice) {
  return Store(row, column, &choice.Stored(), choice.value);
}

// Sends no cell notification itself: Enter reports a single cell and Paste a whole block, so a
// direct caller has to do the same.
CommitResult GridCore::Write(int row, int column, const std::string& text) {
  if (!ValidCell(row, column) || !editable_ || IsReadOnly(row, column)) return CommitResult::kReadOnly;
  const ColumnDef& c = Column(column);
  if (c.editor == Editor::kChoice) {
    const std::vector<Choice> choices = Choices(row, column);
    // Exact matches are tried over the whole list before the number form, so an entry labelled
    // just "3" beats "3:3FL".
    for (const Choice& choice : choices)
      if (choice.label == text || choice.Stored() == text) return WriteChoice(row, column, choice);
    // A numbered list ("3:3FL", "4:スリップ型") takes the number alone.
    int32_t number = 0;
    if (ParseLong(text, number)) {
      // The colon belongs to the prefix: typing 3 finds "3:3FL" but not "33:...".
      const std::string prefix = Format("%d:", number);
      for (const Choice& choice : choices)
        if (choice.label.compare(0, prefix.size(), prefix) == 0) return WriteChoice(row, column, choice);
    }
    Refuse(column, NotChoiceText(choices));
    return CommitResult::kRefused;
  }
  if (c.editor == Editor::kCheck) {
    // Only a paste brings text to a check cell: any non-zero number ticks it.
    double typed = 0;
    if (!text.empty() && !ParseReal(text, typed)) {
      Refuse(column, kMessageNotNumber);
      return CommitResult::kRefused;
    }
    // An empty text has left `typed` at 0 and clears the tick; a 2 is stored as 1.
    return Store(row, column, nullptr, typed != 0 ? 1 : 0);
  }
  double number = 0;
  if (c.kind == ValueKind::kDouble || c.kind == ValueKind::kLong) {
    int32_t whole = 0;
    const bool valid = c.kind == ValueKind::kDouble ? ParseReal(text, number) : ParseLong(text, whole);
    if (!valid) {
      Refuse(column, c.kind == ValueKind::kLong ? kMessageNotWhole : kMessageNotNumber);
      return CommitResult::kRefused;
    }
    if (c.kind == ValueKind::kLong) number = whole;
  }
  // For a text column `number` is still 0 and Store ignores it.
  return Store(row, column, &text, number);
}

// An unchanged or read-only cell is told to no one; the caller sees it in the result.
CommitResult GridCore::Enter(int row, int column, const std::string& text, bool notify) {
  const CommitResult result = Write(row, column, text);
  if (notify && result == CommitResult::kChanged) Notify(LATTICOR_CELL_CHANGED, row, column);
  if (notify && result == CommitResult::kRefused) Notify(LATTICOR_INPUT_ERROR, row, column);
  return result;
}

CommitResult GridCore::Choose(int row, int column, int index) {
  if (!ValidCell(row, column) || !editable_ || IsReadOnly(row, column)) return CommitResult::kReadOnly;
  const std::vector<Choice> choices = Choices(row, column);
  // An index outside the list is refused without a message or notification, unlike a value that
  // Store refuses.
  if (index < 0 || index >= static_cast<int>(choices.size())) return CommitResult::kRefused;
  const CommitResult result = WriteChoice(row, column, choices[index]);
  if (result == CommitResult::kChanged) {
    // The order matters to the owner: the changed cell is told before the fact that it was picked
    // from a list.
    Notify(LATTICOR_CELL_CHANGED, row, column);
    Notify(LATTICOR_CHOICE_MADE, row, column);
  }
  if (result == CommitResult::kRefused) Notify(LATTICOR_INPUT_ERROR, row, column);
  return result;
}

CommitResult GridCore::Toggle(int row, int column) {
  if (!ValidCell(row, column) || Column(column).editor != Editor::kCheck) return CommitResult::kReadOnly;
  double value = 0;
  NumericValue(row, column, value);
  // Any non-zero value counts as ticked, so a stored 5 goes to 0 first and to 1 with the next
  // toggle. Write, reached through Enter, does the read-only check.
  return Enter(row, column, value != 0 ? "0" : "1");
}

// Works in two passes: the first only looks whether the block fits, the second writes. A block
// that does not fit thus changes no cell at all.
void GridCore::Paste(int row, int column, const std::string& text) {
  if (!ValidCell(row, column)) return;
  std::string body;
  body.reserve(text.size());
  for (char ch : text)
    if (ch != '\r') body += ch;
  // Removes one final line end, which closes the last line and would otherwise count as an empty
  // row. Further blank lines stay as rows.
  if (!body.empty() && body.back() == '\n') body.pop_back();
  std::vector<int> columns;  // the visible columns from the first one on
  // Fields go to visible columns only, which matches CopyText leaving hidden ones out.
  for (int c = column; c <= ColumnCount(); ++c)
    if (widths_.size() != columns_.size() || widths_[c - 1] > 0) columns.push_back(c);
  const std::vector<std::string> lines = Split(body, '\n');
  // A block that does not fit from the cell on is not cut to the grid: the values left out would
  // be lost without a word. It is refused whole and the grid says why. Empty fields outside
  // carry nothing (a sheet may end its lines with a tab).
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> fields = Split(lines[i], '\t');
    for (size_t j = 0; j < fields.size(); ++j) {
      // With ten rows and a paste at row 9, a third line would land in row 11: it is refused if
      // any of its fields has text and ignored if they are all empty.
      if (fields[j].empty() || (row + static_cast<int>(i) <= rows_ && j < columns.size())) continue;
      SetMessage(kMessagePasteOutside);
      refused_ = true;
      Notify(LATTICOR_INPUT_ERROR, row, column);
      return;
    }
  }
  int changed = 0;
  int refused = 0;
  // The bounds are still needed after the check, since empty fields may lie outside the grid.
  for (size_t i = 0; i < lines.size() && row + static_cast<int>(i) <= rows_; ++i) {
    const std::vector<std::string> fields = Split(lines[i], '\t');
    for (size_t j = 0; j < fields.size() && j < columns.size(); ++j) {
      const int r = row + static_cast<int>(i);
      const int c = columns[j];
      // The field is used up even though the cell takes nothing, so the fields after it keep their
      // columns.
      if (IsReadOnly(r, c)) continue;
      switch (Write(r, c, fields[j])) {
        case CommitResult::kChanged: ++changed; break;
        case CommitResult::kRefused: ++refused; break;
        default: break;
      }
    }
  }
  // One notification stands for the whole block. Values refused do not undo those already written,
  // so both notifications may go out, and the message is that of the last refusal.
  if (changed > 0) Notify(LATTICOR_CELLS_PASTED, row, column);
  if (refused > 0) Notify(LATTICOR_INPUT_ERROR, row, column);
}

// The two corners may come in any order. Two rows of two cells give "a\tb\nc\td\n"; Paste drops
// the last line end again.
std::string GridCore::CopyText(int row1, int column1, int row2, int column2) const {
  if (row1 > row2) std::swap(row1, row2);
  if (column1 > column2) std::swap(column1, column2);
  std::string out;
  for (int r = row1; r <= row2; ++r) {
    bool first = true;
    for (int c = column1; c <= column2; ++c) {
      if (!ValidCell(r, c) || (widths_.size() == columns_.size() && widths_[c - 1] <= 0)) continue;
      if (!first) out += '\t';
      out += CellText(r, c);
      // Counts cells really written, not column numbers, so a hidden first column leaves no stray
      // tab.
      first = false;
    }
    out += '\n';
  }
  return out;
}

// Rows picked by SetRowRecords rule out both operations, because neighbouring rows need not be
// neighbours in the block. A true result also guarantees the definition that AddRows and its
// helpers read without asking.
bool GridCore::InsertDeleteOffered() const {
  return definition_ && built_ && insDelAllowed_ && !someRows_ && DefinitionLong(definition_, kDefInsDel) != 0;
}

int GridCore::LimitRowsToAdd(int count) {
  const int limit = DefinitionLong(definition_, kDefMaxRows);
  if (limit <= 0) return count;
  const Block* rows = BlockAt(1);
  // With a limit of 10 and 8 records, a request for 5 is cut to 2 and the message is posted. A
  // block already over the limit has negative room, which becomes 0 below. A limit of 0 or less
  // means none.
  const int room = limit - (rows ? rows->Size() : 0);
  if (count > room) {
    SetMessage(kMessageRowLimit);
    Notify(LATTICOR_MESSAGE, 0, 0);
  }
  return count > room ? (room > 0 ? room : 0) : count;
}

// `position` is the number of displayed rows above the new ones. Top-down with five records,
// position 1 gives index 4: the new record lands below the old record 4 in the table and shows as
// row 2.
void GridCore::InsertOwnRecords(int position, int count) {
  const Block* rows = BlockAt(1);
  if (rows == nullptr || rows->table == nullptr) return;
  const int size = rows->Size();
  int index = topDown_ ? size - position : position;
  if (index < 0) index = 0;
  if (index > size) index = size;
  const int doubles = DefinitionLong(definition_, kDefNewDoubles);
  const int longs = DefinitionLong(definition_, kDefNewLongs);
  const int strings = DefinitionLong(definition_, kDefNewStrings);
  for (int i = 0; i < count; ++i) {
    // Inserting at the same index each time is fine, since the new records are alike.
    CData2* record = InsertCData2ExtData(rows->table, index, nullptr);
    if (record == nullptr) return;
    SetCData2(record, doubles > 0 ? doubles : 0, longs > 0 ? longs : 0, strings > 0 ? strings : 0);
    SetCData2No(record, 0);  // not numbered yet: the owner numbers new records
  }
}

// Brings the row into the range 1 to one past the last, where the last value adds at the end.
bool GridCore::InsertRows(int row, int count) {
  if (row < 1) row = 1;
  if (row > rows_ + 1) row = rows_ + 1;
  return AddRows(row, count, LATTICOR_INSERT_ROWS);
}

bool GridCore::AppendRows(int count) {
  // Records the grid inserts itself are told as an insertion after the last row: the append
  // message has the owner refill from its model first, which would drop them unseen.
  const bool ownRecords = definition_ && DefinitionLong(definition_, kDefGridInserts) != 0;
  return AddRows(rows_ + 1, count, ownRecords ? LATTICOR_INSERT_ROWS : LATTICOR_APPEND_ROWS);
}

bool GridCore::AddRows(int row, int count, unsigned message) {
  if (!InsertDeleteOffered() || count < 1) return false;
  count = LimitRowsToAdd(count);
  if (count == 0) return false;
  if (DefinitionLong(definition_, kDefGridInserts) != 0) {
    InsertOwnRecords(row - 1, count);
    // The rebuild comes before the notifications, so the row numbers in them already mean the new
    // rows. When the owner inserts the records, nothing is rebuilt here and the owner has to do
    // it.
    Build(false);
  }
  Notify(message, row, count);
  Notify(LATTICOR_ROWS_CHANGED, row, count);
  return true;
}

// Removes no record itself, even when the grid inserts its own: the owner deletes them on the
// first notification. The count is cut to the rows left: from row 9 of 10, a request for 5 becomes
// 2.
bool GridCore::DeleteRows(int row, int count) {
  if (!InsertDeleteOffered() || row < 1 || row > rows_ || count < 1) return false;
  if (count > rows_ - row + 1) count = rows_ - row + 1;
  Notify(LATTICOR_DELETE_ROWS, row, count);
  Notify(LATTICOR_ROWS_CHANGED, row, count);
  return true;
}

// A negative width becomes 0, which hides the column; Paste and CopyText then skip it.
void GridCore::SetWidth(int column, int width) {
  if (column >= 1 && column <= static_cast<int>(widths_.size())) widths_[column - 1] = width < 0 ? 0 : width;
}

// Takes all widths or none. A text saved for another number of columns is ignored, and one bad
// field leaves the current widths as they are.
bool GridCore::SetWidthsText(const std::string& text) {
  if (text.empty()) return false;
  const std::vector<std::string> fields = Split(text, ',');
  if (fields.size() != widths_.size()) return false;
  std::vector<int> widths;
  for (const std::string& field : fields) {
    long value = 0;
    if (!ParseInt(field, value) || value < 0 || value > 10000) return false;
    widths.push_back(static_cast<int>(value));
  }
  widths_ = std::move(widths);
  return true;
}

// Writes the form that SetWidthsText reads, such as "80,0,120"; hidden columns keep their 0.
std::string GridCore::WidthsText() const {
  std::string text;
  for (size_t i = 0; i < widths_.size(); ++i) {
    if (i) text += ',';
    text += Format("%d", widths_[i]);
  }
  return text;
}

void GridCore::Notify(unsigned message, int low, int high) {
  if (notify_) notify_(message, low, high);
}

void GridCore::SetMessage(const std::string& text) { message_ = text; }

// Refuse and a rejected paste set the flag; it holds back one note only, so the next move of the
// cursor shows notes again.
void GridCore::TellNote(int row, int column) {
  // A refusal is told after the cursor has moved on: its text must not give way to the note of
  // the cell the cursor reached.
  if (std::exchange(refused_, false)) return;
  if (!ValidCell(row, column) || Column(column).note.empty()) return;
  std::string note = Column(column).note;
  if (unitSystem_ == 0) plat::ReplaceTfWithKn(note);
  SetMessage(note);
  Notify(LATTICOR_MESSAGE, row, column);
}

std::string GridCore::NotChoiceText(const std::vector<Choice>& choices) {
  // The engineer learns what the list holds; a long list is named by its first entries.
  constexpr size_t kNamed = 8;
  std::string named;
  // Ten entries give the first eight and then a mark that more follow; an empty list gives the
  // plain message without brackets.
  for (size_t i = 0; i < choices.size() && i < kNamed; ++i) named += (i ? "、" : "") + choices[i].label;
  if (choices.size() > kNamed) named += "、…";
  return named.empty() ? std::string(kMessageNotChoice) : std::string(kMessageNotChoice) + "（" + named + "）";
}

// Only sets the text and the flag. The callers notify afterwards, so the owner finds the new
// message when it asks for it.
void GridCore::Refuse(int column, const std::string& accepts) {
  // Bytes below 0x40 are never trail bytes: line breaks of a header can be replaced as bytes.
  std::string header = HeaderText(column);
  for (char& ch : header)
    if (ch == '\n' || ch == '\r') ch = ' ';
  SetMessage(header.empty() ? accepts : "「" + header + "」の欄: " + accepts);
  refused_ = true;
}

}  // namespace plat::ui::grid
