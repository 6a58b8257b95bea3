// The grid control of the model editors and the damper catalogue: a grid described by a grid
// definition file (see data/grid/README.md of the desktop program), filled with data-tree
// records, edited in place and reported back to its owner window by posted notifications.
// Everything is reached through a handle made by CreateCLatticorHelper and freed by
// DeleteCLatticorHelper; every other call takes the handle first and does nothing (or gives
// 0, -1 or "") for a null handle. Texts are CP932.
//
// Coordinates: grid row 0 is the header and data rows count from 1; columns count from 1 and
// column 0 is the row header. A data block is a table handed to the grid; block 1 holds the
// rows, the later blocks are the lists that choice columns take their choices from.
//
// Notifications are posted to the owner (the parent given to CreateCGridCtrl) as grid
// messages (plat::kMsgGrid) with wparam = the control id and lparam = row | column << 16, where
// row operations carry the row count in the high half. Each is posted after the grid wrote
// the value into its record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CData2;
class CData2Ext;
class CLatticorHelper;
class wxWindow;
class wxRect;

// Grid notification numbers.
constexpr unsigned LATTICOR_CELL_CHANGED = 1024;    // a cell's value was written into its record
constexpr unsigned LATTICOR_CHOICE_MADE = 1025;     // after 1024, when the value was picked from a list
constexpr unsigned LATTICOR_CELLS_PASTED = 1028;    // several cells changed at once (paste); top-left cell
constexpr unsigned LATTICOR_INSERT_ROWS = 1029;     // rows to insert before `row`: (row, count)
constexpr unsigned LATTICOR_DELETE_ROWS = 1030;     // rows to delete from `row`: (row, count)
constexpr unsigned LATTICOR_ROWS_CHANGED = 1031;    // after 1029, 1030 and 1036: (row, count)
constexpr unsigned LATTICOR_WIDTHS_CHANGED = 1032;  // the engineer changed a column width
constexpr unsigned LATTICOR_INPUT_ERROR = 1033;     // a typed value was refused; the record kept its value
constexpr unsigned LATTICOR_TAB_OUT = 1034;         // Tab left the last cell of the grid
constexpr unsigned LATTICOR_CELL_CLICKED = 1035;    // a data cell was clicked
constexpr unsigned LATTICOR_APPEND_ROWS = 1036;     // rows to add after the last row: (first new row, count)
constexpr unsigned LATTICOR_MESSAGE = 1037;         // GetLatticorActiveMessage has a new text for the caption

// Cell item masks and states.
constexpr unsigned LATTICOR_MASK_STATE = 0x08;
constexpr unsigned LATTICOR_MASK_BKCOLOUR = 0x10;
constexpr unsigned LATTICOR_STATE_SELECTED = 0x02;
constexpr unsigned LATTICOR_STATE_READONLY = 0x08;
constexpr uint32_t LATTICOR_GREY = 0xF0F0F0;

// Colours are 0x00BBGGRR.
struct LatticorCellItem {
  int row = 0;
  int column = 0;
  unsigned mask = 0;
  unsigned state = 0;
  uint32_t bkColour = 0;
};

// ---- handle and definition ----
CLatticorHelper* CreateCLatticorHelper();
void DeleteCLatticorHelper(CLatticorHelper* grid);  // also destroys the grid window
// Reads a grid definition file: 0 when read; the data tree's codes (-101 unreadable, already
// reported in a message box; -102, -103) or -201 for a file that is no valid grid definition.
// The grid keeps its previous definition when the result is not 0.
int ReadLatticorGridCtrl(CLatticorHelper* grid, const char* path);
// The definition as read: its own record holds the title in string 1 and the flags in its
// longs (10 the data kind), child n-1 describes column n. Owned by the grid.
CData2Ext* GetLatticorGridCtrlInfo(CLatticorHelper* grid);
// Sets long `item` of definition record `record` (0 the definition's own record, n column n).
// 1 when set.
int SetLatticorGeriCtrlInfoLngData(CLatticorHelper* grid, int record, int item, int32_t value);

// ---- window ----
// Creates the grid window as a child of `parent` (null when there is no definition or it
// exists already). The window belongs to the grid.
wxWindow* CreateCGridCtrl(CLatticorHelper* grid, wxWindow* parent, int id, const wxRect& rect);
wxWindow* GetLatticorWnd(CLatticorHelper* grid);
int GetLatticorGridDlgCtrlID(CLatticorHelper* grid);  // 0 without a window
void MoveWindowLatticor(CLatticorHelper* grid, const wxRect& rect);
void ShowWindowLatticor(CLatticorHelper* grid, int show);  // 0 hide, 5 show
void SetLatticorFocus(CLatticorHelper* grid);
// Where Tab leaves the grid after its last cell and Shift+Tab before its first one.
void SetLatticorNextWnd(CLatticorHelper* grid, wxWindow* next);
void SetLatticorPrevWnd(CLatticorHelper* grid, wxWindow* previous);
// The edit commands of the program's menu: 57634 copy and 57637 paste. Non-zero when handled.
int OnCmdMsgGridCtrl(CLatticorHelper* grid, int id);
// Non-zero when OnCmdMsgGridCtrl would carry out the command: the grid has a window and the
// command is one of those two (a cut is not among them: the menu greys it over a grid).
int CanCmdMsgGridCtrl(CLatticorHelper* grid, int id);
// Ends an edit in progress: the typed value is written (and notified) as if Enter was pressed.
int PumpLatticorMessage(CLatticorHelper* grid);

// ---- data ----
void ClearLatticorAllData(CLatticorHelper* grid);
// Appends a block: a table (its records) or one record. The grid keeps the pointers: they
// must stay valid until the next ClearLatticorAllData.
void AddLatticorData2Ext(CLatticorHelper* grid, CData2Ext* table);
void AddLatticorData2(CLatticorHelper* grid, CData2* record);
// Shows only these records of block 1 as rows, in this order (indexes into the block), from the
// next build on; null: every record. Rows are then neither inserted nor deleted.
void SetLatticorRowRecords(CLatticorHelper* grid, const std::vector<int>* indexes);
// Builds the cells from the blocks. `reset` 1 drops the cell items set since the last build,
// 0 keeps them. The second argument is not used.
void MakeLatticorGridCtrl(CLatticorHelper* grid, int unused, int reset);

// ---- cells ----
int SetLatticorCellItem(CLatticorHelper* grid, const LatticorCellItem* item);
unsigned GetLatticorItemState(CLatticorHelper* grid, int row, int column);
int SetLatticorItemState(CLatticorHelper* grid, int row, int column, unsigned state);
// Row 0 gives the header text, column 0 the row header.
std::string GetCellDispText(CLatticorHelper* grid, int row, int column);
// Enters `text` into a data cell as if typed: the record and the display change and the
// notifications follow. 1 when the value was taken.
int SetCellDispText(CLatticorHelper* grid, int row, int column, const char* text);
// Background of a data cell; column 0 colours the whole row.
void SetLatticorItemBkColour(CLatticorHelper* grid, int row, int column, uint32_t colour);
// Every cell read-only until the next build that resets the cell items.
void SetLatticorAllReadOnly(CLatticorHelper* grid);
// 0 refuses every edit (while the owner rebuilds), 1 allows them again.
void SetLatticorEditable(CLatticorHelper* grid, int editable);

// ---- rows ----
int GetLatticorRowCount(CLatticorHelper* grid);    // data rows of the last build
int GetLatticorScrollPosY(CLatticorHelper* grid);  // first visible data row
void SetLatticorScrollPosY(CLatticorHelper* grid, int row);
// Scroll position of a bar (0 horizontal, 1 vertical) in scroll units.
int GetGridScrollPos(CLatticorHelper* grid, int bar, int unused);
void SetGridScrollPos(CLatticorHelper* grid, int bar, int position, int redraw);
void SetLatticorFocusCell(CLatticorHelper* grid, int row, int column);
// Row insertion and deletion by the engineer: allowed (1) or refused (0) at this moment. The
// definition's long 12 must allow them as well.
void SetLatticorInsDelFlg(CLatticorHelper* grid, int allowed);
// 1: the grid inserts the new records into block 1 itself before it notifies; 0: the owner
// inserts them. Stored as long 11 of the definition.
void SetLatticorUseInsDelFlg(CLatticorHelper* grid, int use);
// Where Enter moves after an entry: 0 across, 1 down.
void SetLatticorEnterDir(CLatticorHelper* grid, int direction);

// ---- column widths ----
// Widths are kept in the profile section `section` under the key `name` as "w1,w2,...".
// SetLatticorColumnWidth takes them for the next build, ReadLatticorColumnWidth applies them
// at once, SaveLatticorColumnWidth writes the current ones.
void SetLatticorColumnWidth(CLatticorHelper* grid, const char* name, const char* section);
void ReadLatticorColumnWidth(CLatticorHelper* grid, const char* name, const char* section);
void SaveLatticorColumnWidth(CLatticorHelper* grid, const char* name, const char* section);
// One column's width, now and for later builds; 0 hides the column.
void SetLatticorGridColumnWidth(CLatticorHelper* grid, int column, int width);

// ---- units ----
// The unit system of the data, as the solver input's "*Unit" gives it: 1 forces in tf (the
// default), 0 in kN. Headers name the force unit "tf"; under system 0 each "tf" of a header
// reads "kN". The headers shown change at once.
void SetLatticorUnitSystem(CLatticorHelper* grid, int system);
int GetLatticorUnitSystem(CLatticorHelper* grid);

// ---- messages ----
// The grid's current message text (the last refusal, for the caption bar), cut to `size`
// bytes with its terminating zero. Gives its length.
int GetLatticorActiveMessage(CLatticorHelper* grid, char* buffer, int size);
// The owner's check of a number typed, pasted or chosen into a cell (row, column, value): the
// text that says what the column accepts refuses it, an empty text lets it through. The
// refusal reaches the owner as LATTICOR_INPUT_ERROR with the message naming the column.
using LatticorCellCheck = std::function<std::string(int row, int column, double value)>;
void SetLatticorCellCheck(CLatticorHelper* grid, LatticorCellCheck check);
