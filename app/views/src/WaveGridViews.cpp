#include "WaveGridViews.h"

#include "CoreText.h"
#include "InputChecks.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "platform/ui/gridctrl.h"

namespace {

constexpr int kTextBuffer = 1024;
// Columns of the case grid that hold the response step and the history interval.
constexpr int kStepColumn = 5;
constexpr int kIntervalColumn = 6;

bool SameRecord(const CData2* a, const CData2* b) {
  return (a == nullptr) == (b == nullptr) && (a == nullptr || CompareCData2(a, b) == 0);
}

// Whether two models hold the same wave groups.
bool SameGroups(CVK08Data* a, CVK08Data* b) {
  const int groups = GetVK08WaveGroupDataNum(a);
  if (groups != GetVK08WaveGroupDataNum(b)) return false;
  for (int i = 0; i < groups; ++i)
    if (!SameRecord(GetVK08WaveGroupDataItem(a, i), GetVK08WaveGroupDataItem(b, i))) return false;
  return true;
}

// Whether two tables hold the same records.
bool SameTable(CData2Ext* a, CData2Ext* b) {
  const int size = a ? GetCData2ExtSize(a) : 0;
  if (size != (b ? GetCData2ExtSize(b) : 0)) return false;
  for (int i = 0; i < size; ++i)
    if (!SameRecord(GetCData2ExtData(a, i), GetCData2ExtData(b, i))) return false;
  return true;
}

}  // namespace

// ---- CWaveGridView ----

int CWaveGridView::PosItem(int index) {
  CViewFrame* frame = GetParentFrame();
  return frame ? frame->GetPosItem(index) : -1;
}

void CWaveGridView::FillGrid() {
  CVelkora08Doc* doc = GetDocument();
  ShownTable = doc && doc->GetModel() ? GetVK08Lodric(doc->GetModel(), ModelCopy, GetDataKind(), PosItem(2), 0)
                                      : nullptr;
  if (ShownTable == nullptr) {
    // The copy may no longer hold what the grid showed: the grid keeps its texts but lets go
    // of the records.
    ClearLatticorAllData(GridHandle);
    return;
  }
  RefillFlag = 1;
  ClearLatticorAllData(GridHandle);
  AddLatticorData2Ext(GridHandle, ShownTable);
  Title = MakeTitle();
  if (CViewFrame* frame = GetParentFrame()) frame->SetWindowText(Title);
}

void CWaveGridView::SubmitChange() {
  // Opening another window commits what is pending here: when nothing is, no edit is made.
  CVelkora08Doc* doc = GetDocument();
  if (doc && doc->GetModel() && !DiffersFromDocument(doc->GetModel())) return;
  CGridCtrlView::SubmitChange();
}

void CWaveGridView::FollowRows(int row, int column, int changedRow, int changedColumn) {
  if (CViewFrame* frame = GetParentFrame()) frame->SetWindowText(Title);
  OnCellChanged(changedRow, changedColumn);
  FillGrid();
  if (GridHandle == nullptr) return;
  const int first = GetLatticorScrollPosY(GridHandle);
  MakeLatticorGridCtrl(GridHandle, 0, 1);
  SetLatticorScrollPosY(GridHandle, first);
  SetLatticorFocus(GridHandle);
  SetLatticorFocusCell(GridHandle, row + 1, column);
  SetLatticorFocus(GridHandle);
}

// ---- CGridCtrlViewWaveGroup ----

std::string CGridCtrlViewWaveGroup::MakeTitle() {
  char title[kTextBuffer];
  GetCData2StrData(AsCData2(GetLatticorGridCtrlInfo(GridHandle)), 1, title, sizeof title);
  return title;
}

void CGridCtrlViewWaveGroup::OnCellChanged(int, int) {
  CVelkora08Doc* doc = GetDocument();
  if (doc == nullptr) return;
  if (GetVK08WaveGroupDataNum(ModelCopy) != GetVK08WaveGroupDataNum(doc->GetModel()))
    ChcekVK08WaveGroupMakeCase(ModelCopy);
  SubmitChange();
}

void CGridCtrlViewWaveGroup::InsertRows(int, int) {
  OnCellChanged(0, 0);
  RedrawFlag = 1;
  RefillFlag = 1;
  ShowGrid();
}

void CGridCtrlViewWaveGroup::DeleteRows(int row, int count) {
  for (int i = 0; i < count; ++i) DeleteVK08WaveGroupDataItem(ModelCopy, row - 1);
  OnCellChanged(0, 0);
  RedrawFlag = 1;
  RefillFlag = 1;
  ShowGrid();
}

void CGridCtrlViewWaveGroup::OnRowsChanged(int row, int count) { FollowRows(row, count, 0, 0); }

bool CGridCtrlViewWaveGroup::DiffersFromDocument(CVK08Data* model) { return !SameGroups(ModelCopy, model); }

// ---- CGridCtrlViewWaveCase1 ----

CGridCtrlViewWaveCase1::CGridCtrlViewWaveCase1(wxWindow* parent, CVelkora08Doc* document)
    : CWaveGridView(parent, document) {
  SetLatticorCellCheck(GridHandle, [this](int row, int column, double value) {
    if (column != kStepColumn && column != kIntervalColumn) return std::string();
    const CData2* record = ShownTable ? GetCData2ExtData(ShownTable, row - 1) : nullptr;
    return CaseRecordTimeRefusal(record, column == kStepColumn ? 1 : 2, value);
  });
}

bool CGridCtrlViewWaveCase1::DiffersFromDocument(CVK08Data* model) {
  // What the grid shows is the group's cases; without them it shows nothing to submit.
  return ShownTable != nullptr && !SameTable(ShownTable, GetVK08WaveCaseData(model, PosItem(2)));
}

std::string CGridCtrlViewWaveCase1::MakeTitle() {
  // The window is named after its group.
  return coretext::StrData(GetVK08WaveGroupDataItem(ModelCopy, PosItem(2)), 0);
}

void CGridCtrlViewWaveCase1::OnUpdate(CUpdateSender* sender, int hint, CCommand* command) {
  // Whatever the grid still has to say comes before the first fill.
  if (sender == nullptr && hint == UPDATE_RELOAD && command == nullptr) PumpMessages();
  CWaveGridView::OnUpdate(sender, hint, command);
}

void CGridCtrlViewWaveCase1::OnCellChanged(int row, int) {
  CVelkora08Doc* doc = GetDocument();
  if (doc == nullptr) return;
  CViewFrame* frame = GetParentFrame();
  const int group = frame ? frame->GetMenuIndex() : 0;
  const int added = GetVK08WaveCaseDataNum(ModelCopy, group) - GetVK08WaveCaseDataNum(doc->GetModel(), PosItem(2));
  // Every case the grid added gets the case defaults; a name typed already stays.
  for (int i = 0; i < added; ++i) {
    CData2* record = GetVK08WaveCaseDataItem(ModelCopy, group, row - 1 + i);
    if (record == nullptr) break;
    const std::string name = coretext::StrData(record, 0);
    InitVK08WaveCaseItem(record);
    SetCData2StrData(record, 0, name.c_str());
  }
  SubmitChange();
}

void CGridCtrlViewWaveCase1::InsertRows(int row, int) {
  OnCellChanged(row, 0);
  RedrawFlag = 1;
  RefillFlag = 1;
  ShowGrid();
}

void CGridCtrlViewWaveCase1::DeleteRows(int row, int count) {
  for (int i = 0; i < count; ++i) DeleteVK08WaveCaseDataItem(ModelCopy, PosItem(2), row - 1);
  OnCellChanged(0, 0);
  RedrawFlag = 1;
  RefillFlag = 1;
  ShowGrid();
}

void CGridCtrlViewWaveCase1::OnRowsChanged(int row, int count) { FollowRows(row, count, row, count); }
