#include "SpringViews.h"

#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "platform/textfile.h"
#include "platform/ui/gridctrl.h"

namespace {

// The spring tables by data kind (the group of ten it belongs to).
int SpringCount(CVK08Data* model, int kind) {
  switch (kind / 10) {
    case UPDATE_MSS / 10: return GetVK08MssDataNum(model);
    case UPDATE_BASE_MSS / 10: return GetVK08BaseMssDataNum(model);
    case UPDATE_SWAY_X / 10: return GetVK08SwayDataNum(model, 1);
    case UPDATE_SWAY_Y / 10: return GetVK08SwayDataNum(model, 0);
    case UPDATE_ROCK_X / 10: return GetVK08RockDataNum(model, 1);
    case UPDATE_ROCK_Y / 10: return GetVK08RockDataNum(model, 0);
    default: return 0;
  }
}

void InsertSpring(CVK08Data* model, int kind, int index) {
  switch (kind / 10) {
    case UPDATE_MSS / 10: InsertVK08MssDataItem(model, index); break;
    case UPDATE_BASE_MSS / 10: InsertVK08BaseMssDataItem(model, index); break;
    case UPDATE_SWAY_X / 10: InsertVK08SwayDataItem(model, 1, index); break;
    case UPDATE_SWAY_Y / 10: InsertVK08SwayDataItem(model, 0, index); break;
    case UPDATE_ROCK_X / 10: InsertVK08RockDataItem(model, 1, index); break;
    case UPDATE_ROCK_Y / 10: InsertVK08RockDataItem(model, 0, index); break;
    default: break;
  }
}

void DeleteSpring(CVK08Data* model, int kind, int index) {
  switch (kind / 10) {
    case UPDATE_MSS / 10: DeleteVK08MssDataItem(model, index); break;
    case UPDATE_BASE_MSS / 10: DeleteVK08BaseMssDataItem(model, index); break;
    case UPDATE_SWAY_X / 10: DeleteVK08SwayDataItem(model, 1, index); break;
    case UPDATE_SWAY_Y / 10: DeleteVK08SwayDataItem(model, 0, index); break;
    case UPDATE_ROCK_X / 10: DeleteVK08RockDataItem(model, 1, index); break;
    case UPDATE_ROCK_Y / 10: DeleteVK08RockDataItem(model, 0, index); break;
    default: break;
  }
}

std::vector<int> Columns(int first, int last) {
  std::vector<int> columns;
  for (int column = first; column <= last; ++column) columns.push_back(column);
  return columns;
}

}  // namespace

// ---- CSpringGridView ----

int CSpringGridView::TableCount() { return SpringCount(ModelCopy, GetDataKind()); }

void CSpringGridView::InsertRows(int row, int count) {
  const int kind = GetDataKind();
  count = RowsThatFit(TableCount(), count, kMaxSpringElements);
  for (int i = 0; i < count; ++i) InsertSpring(ModelCopy, kind, row - 1);
}

void CSpringGridView::DeleteRows(int row, int count) {
  const int kind = GetDataKind();
  for (int i = 0; i < count; ++i) DeleteSpring(ModelCopy, kind, row - 1);
}

void CSpringGridView::OnRowsChanged(int, int) {
  Submit(Pos(2), Pos(3), -1, 497);
  RebuildKeepingScroll();
}

// ---- CSpringElementView ----

void CSpringElementView::FillGrid() {
  if (!BeginFill(Lodric(GetDataKind(), Pos(2)))) return;
  DeviceChoices = SelectDevices();
  AddLatticorData2Ext(GridHandle, DeviceChoices.get());
  RestList = MakeTable();
  if (CVK08Data* model = DocModel()) {
    CopyVK08DataRest(model, ModelCopy);
    if (CData2Ext* rest = GetVK08RestData(model)) CopyCData2Ext(rest, RestList.get());
  }
  AddLatticorData2Ext(GridHandle, RestList.get());
  SetFrameTitle();
}

void CSpringElementView::OnCellChanged(int, int column) {
  if (column == 2) Submit(Pos(2), 1, -1, 65);
  else Submit(Pos(2), column - 1, -1, 0);
}

void CGridCtrlViewBaseMss1::ShowGrid() {
  CSpringElementView::ShowGrid();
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
  const int lines = ShownTable ? GetCData2ExtSize(ShownTable) : 0;
  // A Z line i stands for the story between levels i + 1 and i; an X or Y line i for the span
  // from line i + 1 to line i + 2, so the last line has none.
  for (int i = 0; i < (z ? lines : lines - 1); ++i) {
    CData2* span = AddCData2ExtDataType1(spans.get(), GetCData2ExtData(ShownTable, i));
    SetCData2StrData(span, 0, (z ? plat::Format("%d-%d", i + 1, i) : plat::Format("%d-%d", i + 1, i + 2)).c_str());
  }
  if (GridHandle) ClearLatticorAllData(GridHandle);
  SpanList = std::move(spans);
  if (GridHandle) AddLatticorData2Ext(GridHandle, SpanList.get());
}

void CGridCtrlViewGrid1::SubmitChange() {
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
  ClearLatticorAllData(GridHandle);
  if (ShownTable == nullptr) return;
  AddLatticorData2Ext(GridHandle, ShownTable);
  AddAxisNumbers(XAxisNumbers.get(), YAxisNumbers.get());
  if (CData2Ext* floors = Lodric(UPDATE_FLOR, 0)) AddLatticorData2Ext(GridHandle, floors);
  SetFrameTitle();
  ShowNodeCount();
}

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
