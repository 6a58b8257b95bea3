#include "FloorViews.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "DocHost.h"
#include "SettingTables.h"
#include "StoreyQuestion.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "gridctrl.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace {

}  // namespace

// ---- CGridCtrlViewBase2 ----

CGridCtrlViewBase2::CGridCtrlViewBase2(wxWindow* parent, CVelkora08Doc* document) : CModelGridView(parent, document) {
  rules.enterDirection = false;
  rules.redrawOnReload = false;
  rules.reloadWidths = false;
  rules.needsPosition = true;
  rules.showWithoutTable = true;
}

CData2Ext* CGridCtrlViewBase2::LoadShownTable() { return Lodric(GetDataKind(), Pos(2), Pos(3)); }

void CGridCtrlViewBase2::FillGrid() {
  // RefillFlag stays as it is: the cells are rebuilt on the next activation.
  if (GridHandle == nullptr || Pos(1) < 0) return;
  ShownTable = LoadShownTable();
  if (ShownTable == nullptr) {
    ForgetGridData();
    return;
  }
  WriteLog();
  ClearLatticorAllData(GridHandle);
  for (int i = 0; i < 3; ++i)
    if (CData2* record = GetCData2ExtData(ShownTable, i)) AddLatticorData2(GridHandle, record);
}

void CGridCtrlViewBase2::WriteLog() {
  CVelkora08Doc* doc = GetDocument();
  if (doc == nullptr || doc->GetApp() == nullptr) return;
  // A log for the curious, among the user's run-time files; a folder that may not be written
  // keeps none, silently.
  const std::string path = plat::JoinPath(doc->GetApp()->GetRunTimeFolder(), "Base.log");
  if (plat::CanWriteFile(path)) WriteCData2ExtTextFile(ShownTable, path.c_str());
}

void CGridCtrlViewBase2::OnCellChanged(int, int) { Submit(Pos(2), Pos(3), -1, 0); }

// ---- CGridCtrlViewElmGroup1 ----

CGridCtrlViewElmGroup1::CGridCtrlViewElmGroup1(wxWindow* parent, CVelkora08Doc* document)
    : CModelGridView(parent, document) {}

void CGridCtrlViewElmGroup1::FillGrid() {
  RefillFlag = 1;
  if (GridHandle == nullptr) return;
  ClearLatticorAllData(GridHandle);
  ShownTable = Lodric(UPDATE_ELM_GROUP, 0);
  CData2Ext* floors = Lodric(UPDATE_FLOR, 0);
  if (ShownTable == nullptr || floors == nullptr) return;
  // Counted once the floors are in the copy: a fresh copy holds none before. Floor number k is
  // the floor of record k - 1 (the floors are kept from the bottom up), 0 the base.
  AuxTable1 = MakeTable();
  const int count = GetVK08FlorDataNum(ModelCopy);
  for (int k = 0; k <= count; ++k) {
    CData2* floor = AddCData2ExtDataType3(AuxTable1.get(), 0, 0, 1);
    SetCData2No(floor, k);
    const std::string name = k == 0 ? std::string("基礎") : CData2Text(GetCData2ExtData(floors, k - 1), 0);
    SetCData2StrData(floor, 0, plat::Format("%d:%s", k, name.c_str()).c_str());
  }
  AddLatticorData2Ext(GridHandle, ShownTable);
  AddLatticorData2Ext(GridHandle, floors);
  AddLatticorData2Ext(GridHandle, AuxTable1.get());
}

// ---- CGridCtrlViewFlor1 ----

CGridCtrlViewFlor1::CGridCtrlViewFlor1(wxWindow* parent, CVelkora08Doc* document) : CModelGridView(parent, document) {
  rules.reloadWidths = false;
}

std::string CGridCtrlViewFlor1::GetGridFilePath() {
  CVelkora08Doc* doc = GetDocument();
  CAppServices* app = doc ? doc->GetApp() : nullptr;
  return app ? app->GetSettingFilePath(kSettingTableGrids, kSettingItemFloorGrid) : std::string();
}

void CGridCtrlViewFlor1::FillGrid() {
  RefillFlag = 1;
  if (GridHandle == nullptr) return;
  ClearLatticorAllData(GridHandle);
  if (ShownTable) AddLatticorData2Ext(GridHandle, ShownTable);
  CData2Ext* lines = nullptr;
  for (int code : {UPDATE_KAI, UPDATE_GRID_Z})
    if (CData2Ext* list = Lodric(code, 0)) {
      AddLatticorData2Ext(GridHandle, list);
      lines = code == UPDATE_GRID_Z ? list : lines;
    }
  // The fourth block: each Z grid line by the number the solver input gives it (its row from
  // 1, also the row number of the Z grid's editor). A floor keeps the line's row from 0, as the
  // model's new floors do, not its record number: lines cut and made again part the two.
  ZLines = MakeTable();
  for (int i = 0; lines && i < GetCData2ExtSize(lines); ++i) {
    CData2* line = AddCData2ExtDataType3(ZLines.get(), 0, 0, 1);
    SetCData2No(line, i);
    SetCData2StrData(line, 0, plat::Format("%d", i + 1).c_str());
  }
  AddLatticorData2Ext(GridHandle, ZLines.get());
}

void CGridCtrlViewFlor1::AfterUpdate() {
  CVK08Data* model = DocModel();
  CData2Ext* base = model ? GetVK08BaseData(model) : nullptr;
  const bool fixed = base && GetCData2LongData(AsCData2(base), 5) == 1;
  SetLatticorInsDelFlg(GridHandle, fixed ? 0 : 1);
}

void CGridCtrlViewFlor1::OnCellChanged(int row, int column) {
  const int index = GetLatticorRowCount(GridHandle) - row;
  if (column == 1) {
    // Only a name that really changed goes out: it renames tree items.
    CData2* mine = GetCData2ExtData(GetVK08FlorData(ModelCopy), index);
    CVK08Data* model = DocModel();
    CData2Ext* theirs = model ? GetVK08FlorData(model) : nullptr;
    CData2* before = theirs ? GetCData2ExtData(theirs, index) : nullptr;
    if (mine && before && CData2Text(mine, 0) == CData2Text(before, 0)) return;
    Submit(index, 0, -1, UPDATE_FLAGS_RENAME);
    return;
  }
  Submit(index, column - 1, -1, 0);
}

void CGridCtrlViewFlor1::OnCellCommitted(int, int) { Submit(-1, -1, -1, UPDATE_FLAGS_ROWS); }

void CGridCtrlViewFlor1::OnRowsChanged(int, int) {
  // A delete the engineer called off changed nothing.
  if (std::exchange(deleteRefused_, false)) return;
  // Floors inserted or deleted move the groups, springs and frames with them: all in one step.
  if (storeysChanged_ && GetDocument())
    GetDocument()->UpdateModel(this, ModelCopy, UPDATE_FLOR2, -1, -1, -1, UPDATE_FLAGS_ROWS);
  else
    Submit(-1, -1, -1, UPDATE_FLAGS_ROWS);
  storeysChanged_ = false;
  RebuildKeepingScroll();
}

void CGridCtrlViewFlor1::TakeFloorDependents() {
  // The copy holds the floors only: the tables that name floors come from the document, as they
  // stand now, before the rows move them.
  CVK08Data* model = DocModel();
  if (!model) return;
  CopyVK08DataStoreyTables(model, ModelCopy);
  storeysChanged_ = true;
}

void CGridCtrlViewFlor1::InsertRows(int row, int count) {
  count = RowsThatFit(GetVK08FlorDataNum(ModelCopy), count, kMaxFloors);
  if (count > 0 && !storeysChanged_) TakeFloorDependents();
  // Row r shows record N - r. Rows added below the bottom row (row N + 1) become the lowest
  // floors: the index would be negative there, and nothing would be inserted.
  for (int i = 0; i < count; ++i) InsertVK08Storey(ModelCopy, std::max(0, GetVK08FlorDataNum(ModelCopy) - row));
}

void CGridCtrlViewFlor1::DeleteRows(int row, int count) {
  // Row r shows floor N - r. Element groups on the floors go with them, with their elements, and
  // so do the nodes on them: then the engineer is asked first, as the structure tree asks.
  std::vector<int> indexes;
  for (int r = row; r < row + count; ++r) indexes.push_back(GetVK08FlorDataNum(ModelCopy) - r);
  CVK08Data* groups = storeysChanged_ ? ModelCopy : DocModel();
  if (!indexes.empty() && groups && !StoreyDependentsText(groups, indexes).empty() &&
      !ConfirmStoreyDelete(groups, indexes)) {
    deleteRefused_ = true;
    return;
  }
  if (count > 0 && !storeysChanged_) TakeFloorDependents();
  for (int i = 0; i < count; ++i) DeleteVK08Storey(ModelCopy, GetVK08FlorDataNum(ModelCopy) - row);
}

// ---- CGridCtrlViewFlor2 ----

CGridCtrlViewFlor2::CGridCtrlViewFlor2(wxWindow* parent, CVelkora08Doc* document)
    : CModelGridView(parent, document), AuxTable1(MakeTable()), AuxTable2(MakeTable()) {
  rules.redrawHints = {UPDATE_FLOR};
}

void CGridCtrlViewFlor2::FillGrid() {
  if (GridHandle == nullptr) return;
  RefillFlag = 1;
  if (FillOutline(Lodric(GetDataKind(), 0), UPDATE_FLOR) && ShownTable) ShowPointCount();
}

bool CGridCtrlViewFlor2::FillOutline(CData2Ext* table, int code) {
  // The menu index counts the records from the last one (the top floor first).
  CData2* record = table ? GetCData2ExtData(table, GetCData2ExtSize(table) - 1 - MenuIndex()) : nullptr;
  if (record == nullptr) {
    ShownTable = nullptr;
    ForgetGridData();
    if (CViewFrame* frame = GetParentFrame()) frame->PostClose();
    return false;
  }
  ShownTable = GetVK08HatenData(ModelCopy, GetCData2No(record), code);
  ClearLatticorAllData(GridHandle);
  if (ShownTable == nullptr) {
    RefillFlag = 1;
    ShowGrid();
    return true;
  }
  AddLatticorData2Ext(GridHandle, ShownTable);
  AddAxisNumbers(AuxTable1.get(), AuxTable2.get());
  SetFrameTitle(CData2Text(record, 0));
  return true;
}

void CGridCtrlViewFlor2::ShowPointCount() {
  SetStatus(plat::Format("%s 現在の外周点数:%d", Title.c_str(), GetCData2ExtSize(ShownTable)));
}

void CGridCtrlViewFlor2::SubmitChange() {
  const int n = GetVK08FlorDataNum(ModelCopy);
  Submit(n - 1 - Pos(3), Pos(3), -1, 0);
}

void CGridCtrlViewFlor2::OnCellCommitted(int, int) {
  // The pasted points belong to the floor this window shows, the one an edit names.
  const int n = GetVK08FlorDataNum(ModelCopy);
  Submit(n - 1 - Pos(3), Pos(3), -1, UPDATE_FLAGS_ROWS);
  RedrawFlag = 1;
  RefillFlag = 1;
  ShowGrid();
}

void CGridCtrlViewFlor2::OnRowsChanged(int row, int count) {
  SubmitChange();
  if (CViewFrame* frame = GetParentFrame()) frame->SetWindowText(Title);
  if (ShownTable) ShowPointCount();
  RebuildKeepingTop(row, count + 1);
}

// Points as the model makes them: 10 doubles, 20 longs, 5 strings.
void CGridCtrlViewFlor2::InsertRows(int row, int count) { InsertShownRows(row, count, 10, 20, 5); }

void CGridCtrlViewFlor2::DeleteRows(int row, int count) { EraseShownRows(row, count); }

// ---- CGridCtrlViewFlor3 ----

CGridCtrlViewFlor3::CGridCtrlViewFlor3(wxWindow* parent, CVelkora08Doc* document) : CModelGridView(parent, document) {}

void CGridCtrlViewFlor3::SubmitChange() { Submit(-1, -1, -1, 0); }

void CGridCtrlViewFlor3::OnCellChanged(int row, int column) {
  Submit(GetLatticorRowCount(GridHandle) - row, column - 1, -1, 0);
}

// ---- CGridCtrlViewKiso4, CGridCtrlViewKiso5 ----

void CGridCtrlViewKiso4::FillGrid() {
  if (GridHandle == nullptr) return;
  RefillFlag = 1;
  FillOutline(Lodric(GetDataKind(), 0), UPDATE_KISO);
}

void CGridCtrlViewKiso5::FillGrid() {
  if (GridHandle == nullptr) return;
  RefillFlag = 1;
  ShownTable = Lodric(GetDataKind(), 0);
  RestTable = Lodric(UPDATE_REST, 0);
  ClearLatticorAllData(GridHandle);
  if (ShownTable == nullptr) return;
  AddLatticorData2Ext(GridHandle, ShownTable);
  if (RestTable) AddLatticorData2Ext(GridHandle, RestTable);
}
