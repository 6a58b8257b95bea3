// What the grid knows and does without a window: the definition, the data blocks, the built
// rows and their texts, the cell items, and every change of a record with the notifications it
// raises. The window (GridWindow) shows this and turns the engineer's actions into calls here,
// so the rules can be tested without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GridDefinition.h"

class CData2;
class CData2Ext;

namespace plat::ui::grid {

struct Choice {
  std::string label;
  int32_t value = 0;
  // What a string column stores for the choice: the label unless the list gives another text.
  std::string text;
  const std::string& Stored() const { return text.empty() ? label : text; }
};

enum class CommitResult {
  kUnchanged,
  kChanged,
  kRefused,
  kReadOnly
};

// The texts a refusal leaves in the grid's message.
extern const char* const kMessageNotNumber;
extern const char* const kMessageNotChoice;
extern const char* const kMessageNotWhole;
extern const char* const kMessageRowLimit;
extern const char* const kMessageSolverInteger;
extern const char* const kMessageSolverReal;

class GridCore {
 public:
  // Receives every notification: number, low and high half of its parameter.
  using Notifier = std::function<void(unsigned message, int low, int high)>;

  GridCore();
  ~GridCore();
  GridCore(const GridCore&) = delete;
  GridCore& operator=(const GridCore&) = delete;

  void SetNotifier(Notifier notifier) { notify_ = std::move(notifier); }
  // Sends a notification of the window's own (clicks, widths, Tab) the same way.
  void Notify(unsigned message, int low, int high);

  // ---- definition ----
  // 0 read, or the reader's code (-201: no valid grid definition). The old one stays on failure.
  int ReadDefinition(const char* path);
  bool HasDefinition() const { return definition_ != nullptr; }
  CData2Ext* Definition() const { return definition_; }
  int SetDefinitionLong(int record, int item, int32_t value);
  std::string Title() const;

  // ---- blocks ----
  void ClearBlocks();
  void AddBlock(CData2Ext* table);
  void AddBlock(CData2* record);
  int BlockCount() const { return static_cast<int>(blocks_.size()); }

  // ---- rows shown ----
  // Only these records of block 1 are rows, in this order (indexes into the block); null: every
  // record. Rows cannot be inserted or deleted while a choice of records is shown.
  void SetRowRecords(const std::vector<int>* indexes);

  // ---- build ----
  // Takes the columns of the definition and the rows of block 1. `reset` drops the cell items.
  void Build(bool reset);
  bool IsBuilt() const { return built_; }
  int RowCount() const { return rows_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const ColumnDef& Column(int column) const { return columns_[column - 1]; }
  // The index in block 1 of the record a grid row shows (-1 outside), and the record itself
  // as the block holds it now (null when it no longer has one there).
  int RecordIndex(int row) const;
  CData2* Record(int row) const;

  // ---- texts ----
  const std::string& CellText(int row, int column) const;  // as built or last entered
  // With row 0 the header and column 0 the row header (the row number, or the row record's
  // string that the definition names).
  std::string DisplayText(int row, int column) const;
  int RowHeaderWidth() const;
  // Reads the cell's value from its record again.
  void RefreshCell(int row, int column);

  // ---- state ----
  bool IsReadOnly(int row, int column) const;
  // Grey for cells read-only by their definition, the item's colour, the row's colour; -1 none.
  int64_t Background(int row, int column) const;
  unsigned ItemState(int row, int column) const;
  bool SetItemState(int row, int column, unsigned state);
  bool SetCellItem(int row, int column, unsigned mask, unsigned state, uint32_t colour);
  void SetRowColour(int row, uint32_t colour);
  void SetAllReadOnly() { allReadOnly_ = true; }
  void SetEditable(bool editable) { editable_ = editable; }
  bool IsEditable() const { return editable_; }

  // ---- choices ----
  // A choice column's list, or the texts an entry-list column offers.
  std::vector<Choice> Choices(int row, int column) const;
  // The index in Choices of the cell's current value, -1 when none matches.
  int CurrentChoice(int row, int column) const;

  // ---- changes ----
  // Writes a typed text into the cell's record. Notifies 1024 on a change and 1033 on a
  // refusal when `notify`.
  CommitResult Enter(int row, int column, const std::string& text, bool notify = true);
  // Picks choice `index` of the cell's list: 1024 and 1025 on a change.
  CommitResult Choose(int row, int column, int index);
  // Flips a check cell: 1024.
  CommitResult Toggle(int row, int column);
  // Pastes tab-separated lines from the cell on, across the visible columns; read-only cells
  // are passed over. 1028 when anything changed, then 1033 when anything was refused. A block
  // with a value below the last row or right of the last visible column changes nothing: 1033
  // alone.
  void Paste(int row, int column, const std::string& text);
  // The texts of the block of cells, tab-separated lines.
  std::string CopyText(int row1, int column1, int row2, int column2) const;

  // ---- rows ----
  void SetInsDelAllowed(bool allowed) { insDelAllowed_ = allowed; }
  bool InsertDeleteOffered() const;
  // The engineer's row requests: each checks the permission and the row limit, inserts the
  // records when the grid does so itself, and notifies. False when nothing was asked of the owner.
  bool InsertRows(int row, int count);
  bool AppendRows(int count);
  bool DeleteRows(int row, int count);

  // ---- widths ----
  const std::vector<int>& Widths() const { return widths_; }
  void SetWidth(int column, int width);
  // Takes "w1,w2,..." when it names one width for every column. False otherwise.
  bool SetWidthsText(const std::string& text);
  std::string WidthsText() const;

  // ---- message ----
  const std::string& Message() const { return message_; }
  // Makes the column's note the message and tells the owner (LATTICOR_MESSAGE), when it has one.
  void TellNote(int row, int column);

  // ---- units ----
  // The unit system of the data shown, as the solver input's "*Unit" gives it: 1 forces in tf,
  // 0 in kN. Headers name the force unit "tf"; under system 0 each "tf" of a header reads "kN",
  // as the CSV export's headings do. 1 until the owner says otherwise.
  void SetUnitSystem(int system) { unitSystem_ = system; }
  int UnitSystem() const { return unitSystem_; }
  // The header of a column as shown, in the data's unit system.
  std::string HeaderText(int column) const;

  // ---- the owner's check of numbers stored into cells ----
  using CellCheck = std::function<std::string(int row, int column, double value)>;
  void SetCellCheck(CellCheck check) { check_ = std::move(check); }

  // ---- Enter direction ----
  void SetEnterDown(bool down) { enterDown_ = down; }
  bool EnterDown() const { return enterDown_; }

 private:
  struct Block {
    CData2Ext* table = nullptr;
    CData2* record = nullptr;
    int Size() const;
    CData2* At(int index) const;
  };
  struct Item {
    unsigned state = 0;
    bool hasColour = false;
    uint32_t colour = 0;
  };

  bool ValidCell(int row, int column) const;
  const Block* BlockAt(int number) const;
  std::string FormatValue(int row, int column) const;
  bool NumericValue(int row, int column, double& value) const;
  CommitResult Write(int row, int column, const std::string& text);
  // The record of block `number` that serves a grid row, and the record of a cell's value.
  CData2* BlockRecord(int number, int row) const;
  CData2* ValueRecord(int row, int column) const;
  CommitResult WriteChoice(int row, int column, const Choice& choice);
  // Stores a value into the cell's item: the text into a string, the number into a long or a
  // double. Refreshes the row's texts after a change.
  CommitResult Store(int row, int column, const std::string* text, double number);
  // Rows to add before `row` (the row after the last one for an append), with their notice.
  bool AddRows(int row, int count, unsigned message);
  void SetMessage(const std::string& text);
  // What a choice column accepts: the message and the list's labels.
  static std::string NotChoiceText(const std::vector<Choice>& choices);
  // The message of a refused entry: the column's header, then what the column accepts.
  void Refuse(int column, const std::string& accepts);
  // Row limit of the definition applied to a request; 0 when nothing may be added.
  int LimitRowsToAdd(int count);
  void InsertOwnRecords(int position, int count);

  Notifier notify_;
  CData2Ext* definition_ = nullptr;
  std::vector<Block> blocks_;
  std::vector<ColumnDef> columns_;
  std::vector<std::vector<std::string>> texts_;
  std::vector<int> widths_;
  std::map<std::pair<int, int>, Item> items_;
  std::map<int, uint32_t> rowColours_;
  std::string message_;
  // The message holds a refusal not yet told: the next note waits.
  bool refused_ = false;
  CellCheck check_;
  int rows_ = 0;
  bool topDown_ = false;
  bool built_ = false;
  bool allReadOnly_ = false;
  bool editable_ = true;
  bool insDelAllowed_ = true;
  bool enterDown_ = false;
  int unitSystem_ = 1;
  bool someRows_ = false;
  std::vector<int> rowRecords_;
};

}  // namespace plat::ui::grid
