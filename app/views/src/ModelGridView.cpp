/*
 * Carries the update cycle and the helpers that grid editors of the model build on. OnUpdate sorts
 * each broadcast by its hint and the view's rules, brings the private copy up to date by a full
 * load or by the command's part, and then fills and shows the grid. Fills hand the grid pointers
 * to tables of the copy and to choice lists, so a table must be given anew once the copy has
 * changed. Edits leave through Submit, with the view named as sender so that its own broadcast is
 * ignored on return.
 */
#include "ModelGridView.h"

#include <algorithm>

#include "Command.h"
#include "DocHost.h"
#include "Lodric.h"
#include "Morrant.h"
#include "SmallDialogs.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "gridctrl.h"
#include "platform/profile.h"
#include "platform/textfile.h"

void TableDeleter::operator()(CData2Ext* table) const { DeleteCData2Ext(table); }

namespace {

// The output switch of an element row (the time-history step of the solver input).
constexpr int kElementOutput = 4;

}  // namespace

OwnedTable MakeTable() { return OwnedTable(CreateCData2Ext()); }

// The old records are released, so pointers to them end here. A count of 3 from 1 gives 1, 2, 3; a
// count of 0 leaves the list empty.
void FillNumbering(CData2Ext* list, int count, int first) {
  ReleaseAllCData2ExtData(list);
  for (int i = 0; i < count; ++i) SetCData2No(AddCData2ExtDataType3(list, 0, 0, 0), first + i);
}

void KeepHistoriesOfNewElements(CVK08Data* model, int isX, int index, int from) {
  // A missing model or element list makes the loop end at once, and a negative `from` starts at
  // the first element. With five elements and `from` 3, the elements at index 3 and 4 are switched
  // on.
  CData2Ext* elements = model ? GetVK08FramElement(model, isX, index) : nullptr;
  for (int i = std::max(from, 0); elements && i < GetCData2ExtSize(elements); ++i)
    SetCData2LongData(GetCData2ExtData(elements, i), kElementOutput, 1);
}

CModelGridView::CModelGridView(wxWindow* parent, CVelkora08Doc* document) : CGridCtrlView(parent, document) {}

void CModelGridView::OnUpdate(CUpdateSender* sender, int hint, CCommand* command) {
  if (sender == static_cast<CUpdateSender*>(this) || GridHandle == nullptr) return;
  // Set ahead of the hint checks, so that even UPDATE_VIEWS, which does nothing else here, passes
  // on a changed Enter direction.
  if (rules.enterDirection) SetLatticorEnterDir(GridHandle, GridEnterDirection());
  if (hint == UPDATE_VIEWS) return;
  if (hint == UPDATE_RELOAD && RefreshFindsCopyCurrent(sender, command)) {
    // The grid shows what the model holds: only the focus goes where the refill would take it.
    const bool shown = !(rules.needsPosition && Pos(1) < 0) && (ShownTable || rules.showWithoutTable);
    if (shown && (rules.redrawOnReload || RedrawFlag == 1)) SetLatticorFocus(GridHandle);
    return;
  }
  if (hint == UPDATE_RELOAD || hint == UPDATE_UNDO || hint == UPDATE_REDO) {
    // The flags are raised before the returns below, so they stay set when a reset or a missing
    // position ends the update early.
    if (rules.redrawOnReload) RedrawFlag = 1;
    if (rules.refillOnReload) RefillFlag = 1;
  }
  if (std::find(rules.redrawHints.begin(), rules.redrawHints.end(), hint) != rules.redrawHints.end())
    RedrawFlag = 1;
  if (hint == UPDATE_RESET) return;
  if (rules.needsPosition && Pos(1) < 0) return;
  if (hint == UPDATE_RELOAD) {
    ShownTable = LoadShownTable();
    // The copy may be declared equal to the document's model only after the load above, and the
    // fill then works from that table.
    LoadedFromModel();
    FillGrid();
    if (ShownTable || rules.showWithoutTable) ShowGrid();
    if (rules.widthsAfterLoad) ReadLatticorColumnWidth(GridHandle, GridName.c_str(), kWidthSection);
  } else if (TakeCommand(command)) {
    // Reached only when CopyPart reported a change, so a command that left the copy alone is not
    // recorded as taken.
    TookChange(hint);
    FillGrid();
    ShowGrid();
  } else if (rules.reloadWidths) {
    // Widths saved meanwhile by another grid of this name (an editor window that closed).
    ReadLatticorColumnWidth(GridHandle, GridName.c_str(), kWidthSection);
  }
  // Also runs when the command changed nothing, but not after the early returns above, among them
  // the refresh that found the copy current.
  AfterUpdate();
}

CData2Ext* CModelGridView::LoadShownTable() { return Lodric(GetDataKind(), 0); }

CVK08Data* CModelGridView::DocModel() {
  CVelkora08Doc* doc = GetDocument();
  return doc ? doc->GetModel() : nullptr;
}

int CModelGridView::Pos(int item) {
  CViewFrame* frame = GetParentFrame();
  return frame ? frame->GetPosItem(item) : -1;
}

int CModelGridView::MenuIndex() {
  CViewFrame* frame = GetParentFrame();
  return frame ? frame->GetMenuIndex() : 0;
}

CData2Ext* CModelGridView::Lodric(int code, int index, int index2) {
  CVK08Data* model = DocModel();
  return model ? GetVK08Lodric(model, ModelCopy, code, index, index2) : nullptr;
}

bool CModelGridView::TakeCommand(CCommand* command) {
  // A null command or one without a last source counts as no change, which sends OnUpdate to its
  // column-width branch.
  return command && command->GetLastSource() && command->CopyPart(command->GetLastSource(), ModelCopy, 0) != 0;
}

void CModelGridView::Submit(int index1, int index2, int index3, int flags) {
  if (CVelkora08Doc* doc = GetDocument()) doc->UpdateModel(this, ModelCopy, GetDataKind(), index1, index2, index3, flags);
}

void CModelGridView::ForgetGridData() {
  if (GridHandle) ClearLatticorAllData(GridHandle);
}

bool CModelGridView::BeginFill(CData2Ext* table) {
  // ShownTable is set even when the fill cannot go on, so later code sees null instead of the
  // table of the fill before.
  ShownTable = table;
  if (ShownTable == nullptr) {
    ForgetGridData();
    return false;
  }
  RefillFlag = 1;
  if (GridHandle == nullptr) return false;
  // Clearing first makes the shown table the first block; choice lists are to be added after this
  // call, since it would drop them.
  ClearLatticorAllData(GridHandle);
  AddLatticorData2Ext(GridHandle, ShownTable);
  return true;
}

OwnedTable CModelGridView::SelectDevices() {
  OwnedTable list = MakeTable();
  // Without a document model the choices come from the device list the copy already has. The
  // caller owns the result and must keep it as long as the grid uses it.
  if (CVK08Data* model = DocModel()) CopyVK08DataDeviceList(model, ModelCopy);
  GetVK08DeviceListDataSelect(ModelCopy, list.get(), "1,2,3,4,5");
  return list;
}

void CModelGridView::AddAxisNumbers(CData2Ext* x, CData2Ext* y) {
  CVK08Data* model = DocModel();
  // Without a model both lists become empty, but they are still given to the grid, X before Y, so
  // the blocks that follow keep their numbers.
  FillNumbering(x, model ? GetVK08GridDataNum(model, 0) : 0, 1);
  FillNumbering(y, model ? GetVK08GridDataNum(model, 1) : 0, 1);
  if (GridHandle == nullptr) return;
  AddLatticorData2Ext(GridHandle, x);
  AddLatticorData2Ext(GridHandle, y);
}

void CModelGridView::RebuildKeepingScroll() {
  RedrawFlag = 1;
  RefillFlag = 1;
  if (GridHandle == nullptr) return;
  // The position has to be read before ShowGrid, which may rebuild the grid and lose it.
  const int position = GetGridScrollPos(GridHandle, 1, 0);
  ShowGrid();
  SetGridScrollPos(GridHandle, 1, position, 1);
}

void CModelGridView::RebuildKeepingTop(int row, int column) {
  FillGrid();
  if (GridHandle == nullptr) return;
  // Taken after the refill but before the grid is made anew, as the new grid need not start at the
  // same row.
  const int top = GetLatticorScrollPosY(GridHandle);
  MakeLatticorGridCtrl(GridHandle, 0, 1);
  SetLatticorScrollPosY(GridHandle, top);
  SetLatticorFocus(GridHandle);
  SetLatticorFocusCell(GridHandle, row, column);
  SetLatticorFocus(GridHandle);
}

std::string CModelGridView::GridTitle() {
  CData2Ext* info = GridHandle ? GetLatticorGridCtrlInfo(GridHandle) : nullptr;
  if (info == nullptr) return Title;
  return CData2Text(AsCData2(info), 1);
}

void CModelGridView::SetFrameTitle(const std::string& suffix) {
  const std::string title = GridTitle();
  SetTitle(suffix.empty() ? title : plat::Format("%s[%s]", title.c_str(), suffix.c_str()));
  if (CViewFrame* frame = GetParentFrame()) frame->SetWindowText(Title);
}

void CModelGridView::SetStatus(const std::string& text) {
  CVelkora08Doc* doc = GetDocument();
  if (doc && doc->GetFrame()) doc->GetFrame()->SetStatusText(text);
}

bool CModelGridView::IsIsolationDesign() {
  CVelkora08Doc* doc = GetDocument();
  return doc && doc->IsIsolationDesign();
}

void CModelGridView::MarkReadOnly(int rows, const std::vector<int>& columns, bool grey) {
  if (GridHandle == nullptr) return;
  // Grid rows count from 1 here; row 0 is left unmarked.
  for (int row = 1; row <= rows; ++row)
    for (int column : columns) {
      LatticorCellItem item;
      item.row = row;
      item.column = column;
      // Without the colour bit in the mask, the 0 in bkColour is not applied and the cell keeps
      // its colour.
      item.mask = grey ? (LATTICOR_MASK_STATE | LATTICOR_MASK_BKCOLOUR) : LATTICOR_MASK_STATE;
      item.state = LATTICOR_STATE_READONLY;
      item.bkColour = grey ? LATTICOR_GREY : 0;
      SetLatticorCellItem(GridHandle, &item);
    }
}

void CModelGridView::InsertShownRows(int row, int count, int doubles, int longs, int strings) {
  // Grid row 3 is record index 2. Each pass inserts at that same index, pushing the earlier new
  // records down, and the clamp uses the current size, so a row beyond the end appends.
  for (int i = 0; ShownTable && i < count; ++i)
    if (CData2* record = InsertCData2ExtData(ShownTable, std::clamp(row - 1, 0, GetCData2ExtSize(ShownTable)), nullptr))
      SetCData2(record, doubles, longs, strings);
}

void CModelGridView::EraseShownRows(int row, int count) {
  // The index stays fixed because the records behind move up: row 3 with a count of 2 removes the
  // records that were at index 2 and 3.
  for (int i = 0; ShownTable && i < count; ++i) EraseCData2ExtData(ShownTable, row - 1);
}

int CModelGridView::RowsThatFit(int current, int count, int limit) {
  // With 148 records and a limit of 150, five new rows are cut to 2 after the message. A table
  // already over its limit gives 0, not a negative count.
  if (current + count <= limit) return count;
  ShowMessage(kLimitMessage);
  return std::max(0, limit - current);
}
