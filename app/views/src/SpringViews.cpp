/*
 * Backs the grid editors for spring tables, foundation, grid axes and nodes. A fill attaches the
 * main rows and then the lookup tables to GridHandle, keeping those tables in members of the view.
 * Spring row edits change the table in ModelCopy that the data kind selects, and OnRowsChanged
 * afterwards submits and rebuilds. The ShowGrid overrides run their base version first and then,
 * in isolation-design mode, mark columns read-only.
 */
#include "SpringViews.h"

#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "gridctrl.h"
#include "platform/textfile.h"

namespace {

// The row operations of a spring table.
struct SpringTable {
  // Plain function pointers suffice because the lambdas below capture nothing. The axis of a sway
  // or rocking table is therefore fixed inside its lambdas: 1 for X, 0 for Y.
  int (*count)(CVK08Data* model);
  void (*insert)(CVK08Data* model, int index);
  void (*erase)(CVK08Data* model, int index);
};

// The spring table of a data kind (by the group of ten it belongs to); null for no spring kind.
const SpringTable* SpringTableOf(int kind) {
  static const SpringTable mss{[](CVK08Data* m) { return GetVK08MssDataNum(m); },
                               [](CVK08Data* m, int i) { InsertVK08MssDataItem(m, i); },
                               [](CVK08Data* m, int i) { DeleteVK08MssDataItem(m, i); }};
  static const SpringTable baseMss{[](CVK08Data* m) { return GetVK08BaseMssDataNum(m); },
                                   [](CVK08Data* m, int i) { InsertVK08BaseMssDataItem(m, i); },
                                   [](CVK08Data* m, int i) { DeleteVK08BaseMssDataItem(m, i); }};
  static const SpringTable swayX{[](CVK08Data* m) { return GetVK08SwayDataNum(m, 1); },
                                 [](CVK08Data* m, int i) { InsertVK08SwayDataItem(m, 1, i); },
                                 [](CVK08Data* m, int i) { DeleteVK08SwayDataItem(m, 1, i); }};
  static const SpringTable swayY{[](CVK08Data* m) { return GetVK08SwayDataNum(m, 0); },
                                 [](CVK08Data* m, int i) { InsertVK08SwayDataItem(m, 0, i); },
                                 [](CVK08Data* m, int i) { DeleteVK08SwayDataItem(m, 0, i); }};
  static const SpringTable rockX{[](CVK08Data* m) { return GetVK08RockDataNum(m, 1); },
                                 [](CVK08Data* m, int i) { InsertVK08RockDataItem(m, 1, i); },
                                 [](CVK08Data* m, int i) { DeleteVK08RockDataItem(m, 1, i); }};
  static const SpringTable rockY{[](CVK08Data* m) { return GetVK08RockDataNum(m, 0); },
                                 [](CVK08Data* m, int i) { InsertVK08RockDataItem(m, 0, i); },
                                 [](CVK08Data* m, int i) { DeleteVK08RockDataItem(m, 0, i); }};
  // Integer division drops the last digit, so kind 62 gives 6 and matches 60 / 10. A new table
  // must have a group of ten to itself, or its case label would collide with another.
  switch (kind / 10) {
    case UPDATE_MSS / 10: return &mss;
    case UPDATE_BASE_MSS / 10: return &baseMss;
    case UPDATE_SWAY_X / 10: return &swayX;
    case UPDATE_SWAY_Y / 10: return &swayY;
    case UPDATE_ROCK_X / 10: return &rockX;
    case UPDATE_ROCK_Y / 10: return &rockY;
    default: return nullptr;
  }
}

// Both ends are included: Columns(2, 6) gives 2, 3, 4, 5, 6. The list is empty when first is above
// last.
std::vector<int> Columns(int first, int last) {
  std::vector<int> columns;
  for (int column = first; column <= last; ++column) columns.push_back(column);
  return columns;
}

}  // namespace

// ---- CSpringGridView ----

void CSpringGridView::InsertRows(int row, int count) {
  const SpringTable* table = SpringTableOf(GetDataKind());
  if (table == nullptr) return;
  // The requested count is cut once, against the size before any insertion, so the loop below
  // needs no check of its own.
  count = RowsThatFit(table->count(ModelCopy), count, kMaxSpringElements);
  for (int i = 0; i < count; ++i) table->insert(ModelCopy, row - 1);
}

void CSpringGridView::DeleteRows(int row, int count) {
  const SpringTable* table = SpringTableOf(GetDataKind());
  // Rows count from 1 and records from 0. The index stays the same on each pass because the next
  // record moves into the gap: row 3 with count 2 erases index 2 twice, which removes the former
  // rows 3 and 4. A kind without a spring table ends the loop at once.
  for (int i = 0; table && i < count; ++i) table->erase(ModelCopy, row - 1);
}

void CSpringGridView::OnRowsChanged(int, int) {
  Submit(Pos(2), Pos(3), -1, UPDATE_FLAGS_ROWS);
  RebuildKeepingScroll();
}

// ---- CSpringElementView ----

void CSpringElementView::FillGrid() {
  if (!BeginFill(Lodric(GetDataKind(), Pos(2)))) return;
  DeviceChoices = SelectDevices();
  AddLatticorData2Ext(GridHandle, DeviceChoices.get());
  // The list starts empty and is filled from the document's model, not from rows being edited
  // here. Without a model or a restoring-force table it stays empty but is still attached below.
  RestList = MakeTable();
  if (CVK08Data* model = DocModel()) {
    CopyVK08DataRest(model, ModelCopy);
    if (CData2Ext* rest = GetVK08RestData(model)) CopyCData2Ext(rest, RestList.get());
  }
  AddLatticorData2Ext(GridHandle, RestList.get());
  SetFrameTitle();
}

void CSpringElementView::OnCellChanged(int, int column) {
  // Both branches submit the grid column less one: column 2 goes as 1, column 5 as 4. They differ
  // in the flags, since a changed device must also reach its dependents.
  if (column == 2) Submit(Pos(2), 1, -1, UPDATE_FLAGS_DEPENDENTS);
  else Submit(Pos(2), column - 1, -1, 0);
}

void CGridCtrlViewBaseMss1::ShowGrid() {
  CSpringElementView::ShowGrid();
  // Columns 3 and 5 are left out of the list, so this call does not mark them.
  if (IsIsolationDesign()) MarkReadOnly(GetVK08BaseMssDataNum(ModelCopy), {2, 4, 6, 7, 8, 9}, true);
}

// ---- CSpringPositionView ----

CSpringPositionView::CSpringPositionView(wxWindow* parent, CVelkora08Doc* document)
    : CSpringGridView(parent, document), XAxisNumbers(MakeTable()), YAxisNumbers(MakeTable()) {}

void CSpringPositionView::FillGrid() {
  if (!BeginFill(Lodric(GetDataKind(), Pos(2)))) return;
  if (CData2Ext* groups = Lodric(UPDATE_ELM_GROUP, 0)) AddLatticorData2Ext(GridHandle, groups);
  AddAxisNumbers(XAxisNumbers.get(), YAxisNumbers.get());
  DeviceChoices = SelectDevices();
  AddLatticorData2Ext(GridHandle, DeviceChoices.get());
  SetFrameTitle();
}

void CGridCtrlViewMss2::ShowGrid() {
  CSpringPositionView::ShowGrid();
  if (IsIsolationDesign()) MarkReadOnly(GetVK08BaseMssDataNum(ModelCopy), Columns(2, 9), true);
}

void CGridCtrlViewMss3::ShowGrid() {
  CSpringPositionView::ShowGrid();
  if (IsIsolationDesign()) MarkReadOnly(GetVK08BaseMssDataNum(ModelCopy), Columns(2, 6), true);
}

void CGridCtrlViewMss4::ShowGrid() {
  CSpringPositionView::ShowGrid();
  if (IsIsolationDesign()) MarkReadOnly(GetVK08BaseMssDataNum(ModelCopy), Columns(2, 6), true);
}

void CGridCtrlViewSway2::ShowGrid() {
  CSpringPositionView::ShowGrid();
  // The row count is asked for with the same axis argument as in SpringTableOf, 1 for X and 0 for
  // Y.
  if (IsIsolationDesign())
    MarkReadOnly(GetVK08SwayDataNum(ModelCopy, GetDataKind() == UPDATE_SWAY_X ? 1 : 0), Columns(2, 13), false);
}

// ---- CGridCtrlViewKiso1 ----

void CGridCtrlViewKiso1::ShowGrid() {
  CModelGridView::ShowGrid();
  if (IsIsolationDesign()) MarkReadOnly(GetVK08KisoDataNum(ModelCopy), Columns(1, 6), true);
}

// ---- CGridCtrlViewGrid1 ----

void CGridCtrlViewGrid1::FillGrid() {
  OwnedTable spans = MakeTable();
  RefillFlag = 1;
  CViewFrame* frame = GetParentFrame();
  const bool z = frame && frame->GetInView2No() == 83;
  // Four X lines give three spans, "1-2", "2-3" and "3-4"; three Z lines give three, "1-0", "2-1"
  // and "3-2". Without a table the bound is 0 or -1 and no span is made.
  const int lines = ShownTable ? GetCData2ExtSize(ShownTable) : 0;
  // A Z line i stands for the story between levels i + 1 and i; an X or Y line i for the span
  // from line i + 1 to line i + 2, so the last line has none.
  for (int i = 0; i < (z ? lines : lines - 1); ++i) {
    CData2* span = AddCData2ExtDataType1(spans.get(), GetCData2ExtData(ShownTable, i));
    SetCData2StrData(span, 0, (z ? plat::Format("%d-%d", i + 1, i) : plat::Format("%d-%d", i + 1, i + 2)).c_str());
  }
  // The grid is cleared before the move replaces the old SpanList, so it does not go on showing
  // rows of a table that is gone.
  if (GridHandle) ClearLatticorAllData(GridHandle);
  SpanList = std::move(spans);
  if (GridHandle) AddLatticorData2Ext(GridHandle, SpanList.get());
}

void CGridCtrlViewGrid1::SubmitChange() {
  // Span j was made from line j, so it is copied back to the same index. For X and Y the last line
  // has no span and stays untouched.
  for (int j = 0; ShownTable && SpanList && j < GetCData2ExtSize(SpanList.get()); ++j)
    if (CData2* line = GetCData2ExtData(ShownTable, j)) CopyCData2(GetCData2ExtData(SpanList.get(), j), line);
  Submit(Pos(2), Pos(3), -1, 0);
}

// ---- CGridCtrlViewSetten ----

CGridCtrlViewSetten::CGridCtrlViewSetten(wxWindow* parent, CVelkora08Doc* document)
    : CModelGridView(parent, document), XAxisNumbers(MakeTable()), YAxisNumbers(MakeTable()) {}

void CGridCtrlViewSetten::FillGrid() {
  if (GridHandle == nullptr) return;
  RefillFlag = 1;
  // Nodes of the isolation-design data are not added or removed here.
  if (IsIsolationDesign()) SetLatticorGeriCtrlInfoLngData(GridHandle, 0, 12, 0);
  ShownTable = Lodric(GetDataKind(), 0);
  // Clearing comes before the null test, so old rows disappear even when there is no node table to
  // show.
  ClearLatticorAllData(GridHandle);
  if (ShownTable == nullptr) return;
  AddLatticorData2Ext(GridHandle, ShownTable);
  AddAxisNumbers(XAxisNumbers.get(), YAxisNumbers.get());
  if (CData2Ext* floors = Lodric(UPDATE_FLOR, 0)) AddLatticorData2Ext(GridHandle, floors);
  SetFrameTitle();
  ShowNodeCount();
}

// Reads ShownTable without a test, so callers must make sure it is set: FillGrid returns early on
// null and OnRowsChanged checks first.
void CGridCtrlViewSetten::ShowNodeCount() {
  SetStatus(plat::Format("%s 節点数:%d", Title.c_str(), GetCData2ExtSize(ShownTable)));
}

// Nodes as the model makes them: 20 doubles, 100 longs, 10 strings.
void CGridCtrlViewSetten::InsertRows(int row, int count) { InsertShownRows(row, count, 20, 100, 10); }

void CGridCtrlViewSetten::DeleteRows(int row, int count) { EraseShownRows(row, count); }

void CGridCtrlViewSetten::OnRowsChanged(int row, int count) {
  SubmitChange();
  if (ShownTable) ShowNodeCount();
  RebuildKeepingTop(row, count + 1);
}
