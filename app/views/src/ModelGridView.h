// What the per-kind grid editors of the building model share beyond the framework: the
// variations of the framework's update rules, the view key's positions, the submission of the
// view's copy, the choice lists built from the model (grid-line numbers, device choices, a copy
// of the special restoring-force table), the read-only marks of the isolation-design mode and
// the row limits of the tables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GridCtrlView.h"

class CData2Ext;
class CVK08Data;

// Tables a view owns (choice lists, copies); deleted with the view or when replaced.
struct TableDeleter {
  void operator()(CData2Ext* table) const;
};
using OwnedTable = std::unique_ptr<CData2Ext, TableDeleter>;
OwnedTable MakeTable();

// Empties `list` and gives it `count` records without arrays, numbered from `first` on: the
// number lists that choice columns offer (grid lines, floors).
void FillNumbering(CData2Ext* list, int count, int first);

// The elements the editors make keep their time histories (their output switch is on), as the
// floors and element groups do: rows `from` and after of the elements of frame `index`.
void KeepHistoriesOfNewElements(CVK08Data* model, int isX, int index, int from);

// Row limits of the tables, reported with "最大値を超えました".
constexpr int kMaxFloors = 150;
constexpr int kMaxFramesPerDirection = 50;
constexpr int kMaxSpringElements = 250;
constexpr const char* kLimitMessage = "最大値を超えました";

class CModelGridView : public CGridCtrlView {
 public:
  CModelGridView(wxWindow* parent, CVelkora08Doc* document);

  // The framework's rules as `rules` varies them.
  void OnUpdate(CUpdateSender* sender, int hint, CCommand* command) override;

 protected:
  struct UpdateRules {
    bool enterDirection = true;     // every update carries the Enter direction
    bool redrawOnReload = true;     // hints 0 to 2 raise RedrawFlag
    bool refillOnReload = false;    // ... and RefillFlag
    std::vector<int> redrawHints;   // further hints that raise RedrawFlag
    bool needsPosition = false;     // nothing at all while item 1 of strPos is negative
    bool reloadWidths = true;       // a command that changed nothing re-reads the widths
    bool widthsAfterLoad = false;   // hint 0 re-reads them after showing the grid
    bool showWithoutTable = false;  // hint 0 shows the grid even when nothing was loaded
  };
  UpdateRules rules;

  // The table hint 0 loads: the list of the data kind.
  virtual CData2Ext* LoadShownTable();
  // After every hint but 4 and 9.
  virtual void AfterUpdate() {}

  CVK08Data* DocModel();
  // Item `item` of the frame's strPos, -1 without a frame or item.
  int Pos(int item);
  int MenuIndex();
  // GetVK08Lodric from the document's model into the view's copy.
  CData2Ext* Lodric(int code, int index, int index2 = 0);
  // The data kind's table moved into the copy by a command; true when the copy changed.
  bool TakeCommand(CCommand* command);
  // UpdateModel from this view with its copy and data kind.
  void Submit(int index1, int index2, int index3, int flags);
  // The grid lets go of every table it shows: a fill that found nothing must not leave the
  // grid on tables that the copy may have replaced. The rows keep their texts until rebuilt.
  void ForgetGridData();
  // Starts a fill with `table` as the shown table and the grid's first block. False, with
  // nothing shown, when there is no table; false too without a grid.
  bool BeginFill(CData2Ext* table);
  // A new choice list of the device-list entries of the kinds 1 to 5 that are shown, after the
  // device list came from the document's model into the copy.
  OwnedTable SelectDevices();
  // Refills `x` and `y` with the numbers 1, 2, ... of the X and Y grid lines of the document's
  // model and gives them to the grid.
  void AddAxisNumbers(CData2Ext* x, CData2Ext* y);
  // Rebuilds now, keeping the vertical scroll position.
  void RebuildKeepingScroll();
  // Refills and rebuilds, keeping the first visible row, and puts the focus on (row, column).
  void RebuildKeepingTop(int row, int column);
  // The grid's title (string 1 of the definition).
  std::string GridTitle();
  // Title and the frame's text; "%s[%s]" with `suffix` when it is not empty.
  void SetFrameTitle(const std::string& suffix = {});
  void SetStatus(const std::string& text);
  bool IsIsolationDesign();
  // Read-only marks on columns of rows 1 to `rows`: grey, or with the colour kept.
  void MarkReadOnly(int rows, const std::vector<int>& columns, bool grey);
  // Inserts `count` empty records (doubles, longs, strings) into the shown table before grid
  // row `row`, or deletes them from there on (rows in record order, the record tables of the
  // outline points and nodes, which have no sub-tables).
  void InsertShownRows(int row, int count, int doubles, int longs, int strings);
  void EraseShownRows(int row, int count);
  // How many of `count` new rows fit into a table of `current` records; reports the limit.
  int RowsThatFit(int current, int count, int limit);
};
