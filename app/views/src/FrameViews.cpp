#include "FrameViews.h"

#include <string>

#include "DeviceGridViews.h"
#include "InputChecks.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "gridctrl.h"
#include "platform/textfile.h"

namespace {

constexpr const char* kTakeda = "TAKEDAモデル";
// The restoring-force reference of an element without a special restoring force.
constexpr const char* kStandard = "標準";

// 1 for the X frames (kinds 40 and 41), 0 for the Y frames.
int IsXKind(int kind) { return kind == UPDATE_FRAM_X || kind == UPDATE_FRAM_ELEMENT_X ? 1 : 0; }

CData2* At(CData2Ext* table, int index) { return table && index >= 0 ? GetCData2ExtData(table, index) : nullptr; }

// A record of the view's copy differs from the same record of the document's model.
bool Differs(CData2* mine, CData2* theirs) { return !mine || !theirs || CompareCData2(mine, theirs) != 0; }

// Refuses, as typed in `column`, an element group number the model does not have.
void CheckElementGroupColumn(CModelGridView& view, CLatticorHelper* grid, int column) {
  SetLatticorCellCheck(grid, [&view, column](int, int typed, double value) {
    CVelkora08Doc* doc = view.GetDocument();
    if (typed != column || doc == nullptr) return std::string();
    CVK08Data* model = doc->GetModel();
    return ElementGroupRefusal(ElementGroupRow(model, value), GetVK08ElmGroupDataNum(model));
  });
}

}  // namespace

// ---- CFrameElementView ----

CData2Ext* CFrameElementView::LoadShownTable() { return Lodric(GetDataKind(), Pos(2)); }

bool CFrameElementView::BeginElementFill(CData2Ext*& frames, CData2*& frame) {
  // The elements' load brings the frames of the direction into the copy.
  CData2Ext* elements = LoadShownTable();
  frames = GetVK08FramData(ModelCopy, IsXKind(GetDataKind()));
  frame = At(frames, Pos(2));
  return BeginFill(frame ? elements : nullptr);
}

// ---- CGridCtrlViewFrame1 ----

CGridCtrlViewFrame1::CGridCtrlViewFrame1(wxWindow* parent, CVelkora08Doc* document)
    : CModelGridView(parent, document), AuxTable1(MakeTable()), AuxTable2(MakeTable()) {
  rules.redrawHints = {UPDATE_FRAM_X, UPDATE_FRAM2_X, UPDATE_FRAM_Y, UPDATE_FRAM2_Y};
  rules.widthsAfterLoad = true;
  rules.showWithoutTable = true;
  // The element count sizes the frame's element tables of the solver programs.
  SetLatticorCellCheck(GridHandle, [](int, int column, double value) {
    return column == 3 ? FrameElementCountRefusal(value) : std::string();
  });
}

void CGridCtrlViewFrame1::FillGrid() {
  RefillFlag = 1;
  CVK08Data* model = DocModel();
  if (GridHandle) {
    ClearLatticorAllData(GridHandle);
    if (ShownTable) AddLatticorData2Ext(GridHandle, ShownTable);
    if (CData2Ext* groups = Lodric(UPDATE_ELM_GROUP, 0)) AddLatticorData2Ext(GridHandle, groups);
    AddAxisNumbers(AuxTable1.get(), AuxTable2.get());
  }
  IsXDirection = IsXKind(GetDataKind());
  SetVK08FramDataSetDefData(ModelCopy, IsXDirection);
  if (model) CopyVK08DataDeviceList(model, ModelCopy);
  Lodric(UPDATE_ELM_GROUP, 0);
  Lodric(UPDATE_GRID_X, 0);
}

void CGridCtrlViewFrame1::AfterUpdate() { SetLatticorInsDelFlg(GridHandle, 1); }

void CGridCtrlViewFrame1::OnCellChanged(int row, int column) {
  IsXDirection = IsXKind(GetDataKind());
  const int index = row - 1;
  CVK08Data* model = DocModel();
  const bool differs = Differs(At(GetVK08FramData(ModelCopy, IsXDirection), index),
                               At(model ? GetVK08FramData(model, IsXDirection) : nullptr, index));
  // The name renames tree items; the element count changes the frame's element rows.
  if (column == 1) {
    if (differs) Submit(index, 0, -1, UPDATE_FLAGS_RENAME);
    return;
  }
  if (column == 3) {
    if (!differs) return;
    // The copy's element rows follow the count here, so that the rows it adds keep their
    // time histories when the document takes them.
    CData2Ext* elements = GetVK08FramElement(ModelCopy, IsXDirection, index);
    const int before = elements ? GetCData2ExtSize(elements) : 0;
    const CData2* frame = At(GetVK08FramData(ModelCopy, IsXDirection), index);
    SetVK08FramDataItemElementNum(ModelCopy, IsXDirection, index, GetCData2LongData(frame, 3));
    KeepHistoriesOfNewElements(ModelCopy, IsXDirection, index, before);
    Submit(index, 2, -1, UPDATE_FLAGS_DEPENDENTS);
    return;
  }
  Submit(index, column - 1, -1, 0);
}

void CGridCtrlViewFrame1::SubmitChange() { Submit(-1, -1, -1, 0); }

void CGridCtrlViewFrame1::OnCellCommitted(int, int) {
  // Pasted element counts add rows as a typed count does: they keep their time histories.
  IsXDirection = IsXKind(GetDataKind());
  CData2Ext* frames = GetVK08FramData(ModelCopy, IsXDirection);
  for (int index = 0; frames && index < GetCData2ExtSize(frames); ++index) {
    const int before = GetVK08FramElementNum(ModelCopy, IsXDirection, index);
    const int count = GetCData2LongData(At(frames, index), 3);
    if (count == before) continue;
    SetVK08FramDataItemElementNum(ModelCopy, IsXDirection, index, count);
    KeepHistoriesOfNewElements(ModelCopy, IsXDirection, index, before);
  }
  Submit(-1, -1, -1, UPDATE_FLAGS_ROWS);
  RedrawFlag = 1;
  RefillFlag = 1;
  ShowGrid();
}

void CGridCtrlViewFrame1::OnRowsChanged(int, int) {
  Submit(-1, -1, -1, UPDATE_FLAGS_ROWS);
  RedrawFlag = 1;
  RefillFlag = 1;
  if (GridHandle == nullptr) return;
  const int position = GetGridScrollPos(GridHandle, 1, 0);
  MakeLatticorGridCtrl(GridHandle, 0, 0);
  SetGridScrollPos(GridHandle, 1, position, 1);
}

void CGridCtrlViewFrame1::InsertRows(int row, int count) {
  IsXDirection = IsXKind(GetDataKind());
  count = RowsThatFit(GetVK08FramDataNum(ModelCopy, IsXDirection), count, kMaxFramesPerDirection);
  for (int i = 0; i < count; ++i) {
    InsertVK08FramDataItem(ModelCopy, IsXDirection, row - 1);
    KeepHistoriesOfNewElements(ModelCopy, IsXDirection, row - 1, 0);
  }
}

void CGridCtrlViewFrame1::DeleteRows(int row, int count) {
  for (int i = 0; i < count; ++i) DeleteVK08FramDataItem(ModelCopy, IsXKind(GetDataKind()), row - 1);
}

void CGridCtrlViewFrame1::ShowGrid() {
  CModelGridView::ShowGrid();
  SetLatticorInsDelFlg(GridHandle, 1);
  // Frames made from the isolation-design product's data keep all but the modeller switch.
  if (IsIsolationDesign()) {
    std::vector<int> columns{1};
    for (int column = 3; column <= 19; ++column) columns.push_back(column);
    MarkReadOnly(GetVK08FramDataNum(ModelCopy, IsXDirection), columns, true);
  }
}

// ---- CGridCtrlViewFrameElement1 ----

CGridCtrlViewFrameElement1::CGridCtrlViewFrameElement1(wxWindow* parent, CVelkora08Doc* document)
    : CModelGridView(parent, document) {
  rules.reloadWidths = false;
  rules.needsPosition = true;
  CheckElementGroupColumn(*this, GridHandle, 3);
}

CData2Ext* CGridCtrlViewFrameElement1::LoadShownTable() { return Lodric(GetDataKind(), Pos(2), Pos(3)); }

void CGridCtrlViewFrameElement1::FillGrid() {
  // RefillFlag stays as it is: the cells are rebuilt on the next activation.
  if (Pos(1) < 0) return;
  ShownTable = LoadShownTable();
  if (ShownTable == nullptr) {
    ForgetGridData();
    return;
  }
  if (GridHandle == nullptr) return;
  ClearLatticorAllData(GridHandle);
  AddLatticorData2Ext(GridHandle, ShownTable);
  if (CVK08Data* model = DocModel()) AddLatticorData2Ext(GridHandle, GetVK08DeviceListData(model));
}

void CGridCtrlViewFrameElement1::OnCellChanged(int, int) { Submit(Pos(2), Pos(3), -1, 0); }

// ---- CGridCtrlViewFrameElm1 ----

CGridCtrlViewFrameElm1::CGridCtrlViewFrameElm1(wxWindow* parent, CVelkora08Doc* document)
    : CFrameElementView(parent, document) {
  rules.refillOnReload = true;
  rules.reloadWidths = false;
}

void CGridCtrlViewFrameElm1::FillGrid() {
  // The restoring-force table and the parts that refer to it, then the elements.
  Lodric(UPDATE_REST, 0);
  CData2Ext* frames = nullptr;
  CData2* frame = nullptr;
  if (!BeginElementFill(frames, frame)) return;
  AddLatticorData2Ext(GridHandle, frames);
  if (CData2Ext* groups = Lodric(UPDATE_ELM_GROUP, 0)) AddLatticorData2Ext(GridHandle, groups);
  MakeElementTypes(frame);
  AddLatticorData2Ext(GridHandle, AuxTable1.get());
  AddLatticorData2(GridHandle, frame);
  MakeReferences();
  AddLatticorData2Ext(GridHandle, AuxTable2.get());
  AuxTable3 = SelectDevices();
  AuxTable4 = SelectDevices();
  AddLatticorData2Ext(GridHandle, AuxTable3.get());
  AddLatticorData2Ext(GridHandle, AuxTable4.get());
  AuxTable5 = MakeTable();
  if (CData2Ext* rest = GetVK08RestData(ModelCopy)) CopyCData2Ext(rest, AuxTable5.get());
  AddLatticorData2Ext(GridHandle, AuxTable5.get());
  MakeRestoringForces();
  AddLatticorData2Ext(GridHandle, AuxTable6.get());
  SetFrameTitle(CData2Text(frame, 0));
}

void CGridCtrlViewFrameElm1::MakeRestoringForces() {
  // Each choice shows its label and stores the reference as the solver input takes it: "標準"
  // (none), the number of a special restoring force, or the Takeda model of isolation-design data.
  AuxTable6 = MakeTable();
  auto add = [&](const std::string& label, const std::string& stored) {
    CData2* choice = AddCData2ExtDataType3(AuxTable6.get(), 0, 0, 2);
    SetCData2StrData(choice, 0, label.c_str());
    SetCData2StrData(choice, 1, stored.c_str());
  };
  add(kStandard, kStandard);
  CData2Ext* rest = GetVK08RestData(ModelCopy);
  for (int i = 0; rest && i < GetCData2ExtSize(rest); ++i)
    add(plat::Format("%d:%s", i + 1, CData2Text(GetCData2ExtData(rest, i), 0).c_str()), plat::Format("%d", i + 1));
  // The Takeda model is a definition of isolation-design data: other data write the element as
  // one without a special restoring force, as the label says.
  add(IsIsolationDesign() ? std::string(kTakeda) : std::string(kTakeda) + "（Damperonモードのデータのみ）", kTakeda);
}

void CGridCtrlViewFrameElm1::MakeElementTypes(const CData2* frame) {
  AuxTable1 = MakeTable();
  if (GetCData2LongData(frame, 1) == 0) {
    CData2* shear = AddCData2ExtDataType3(AuxTable1.get(), 0, 2, 2);
    SetCData2No(shear, 0);
    SetCData2StrData(shear, 0, "せん断型");
    return;
  }
  const char* names[] = {"せん断型", "曲げせん断型"};
  for (int i = 0; i < 2; ++i) {
    CData2* type = AddCData2ExtDataType3(AuxTable1.get(), 0, 0, 1);
    SetCData2No(type, i);
    SetCData2StrData(type, 0, names[i]);
  }
}

void CGridCtrlViewFrameElm1::MakeReferences() {
  AuxTable2 = MakeTable();
  std::vector<int> earlier;  // positions of the bending-shear elements met so far
  for (int i = 0; i < GetCData2ExtSize(ShownTable); ++i) {
    const int slots = static_cast<int>(earlier.size()) + 1;
    CData2* list = AddCData2ExtDataType3(AuxTable2.get(), 0, slots, slots);
    SetCData2LongData(list, 0, -1);
    SetCData2StrData(list, 0, "－");
    for (int s = 1; s < slots; ++s) {
      const int k = earlier[s - 1];
      SetCData2LongData(list, s, GetCData2No(GetCData2ExtData(ShownTable, k)));
      SetCData2StrData(list, s, plat::Format("%d", k + 1).c_str());
    }
    if (GetCData2LongData(GetCData2ExtData(ShownTable, i), 2) == 1) earlier.push_back(i);
  }
}

void CGridCtrlViewFrameElm1::ApplySecondBreakPoint(int index) {
  const int isX = IsXKind(GetDataKind());
  CData2* element = At(GetVK08FramElement(ModelCopy, isX, Pos(2)), index);
  CData2* device = At(GetVK08FramElmDevice(ModelCopy, isX, Pos(2)), index);
  if (element == nullptr || device == nullptr) return;
  if (CData2Text(element, 3) == kTakeda) {
    const int previous = GetCData2LongData(device, 1);
    SetCData2LongData(device, 1, 9999);
    TakeRuleDefaults(device, previous);
    SetCData2StrData(device, 0, "第2折れ点");
  } else if (GetCData2LongData(device, 1) == 9999) {
    // Leaving the TAKEDA model drops the rule it set; a rule and skeleton the engineer typed stay.
    SetCData2LongData(device, 1, 0);
    SetCData2LongData(device, 2, 0);
  }
}

void CGridCtrlViewFrameElm1::OnCellChanged(int row, int column) {
  CVelkora08Doc* doc = GetDocument();
  if (GridHandle == nullptr || doc == nullptr) return;
  const int scroll = GetGridScrollPos(GridHandle, 1, 0);
  const int kind = GetDataKind();
  const int isX = IsXKind(kind);
  const int frame = Pos(2);
  const int index = GetLatticorRowCount(GridHandle) - row;
  const bool differs = Differs(At(GetVK08FramElement(ModelCopy, isX, frame), index),
                               At(doc->GetModel() ? GetVK08FramElement(doc->GetModel(), isX, frame) : nullptr, index));
  // The element type and the restoring-force model decide the device's second break point.
  const bool model = column == 3 || column == 5;
  if (model && differs) {
    RefillFlag = 1;
    RedrawFlag = 1;
    ApplySecondBreakPoint(index);
    // Without a sender, so that this view is refreshed by the broadcast as well.
    doc->UpdateModel(nullptr, ModelCopy, kind, frame, 1, -1, 0);
  } else if (differs) {
    Submit(frame, -1, -1, 0);
    return;
  }
  // The element of grid row r is at 1-based position count - r + 1.
  const bool resolved =
      column == 5 && UpdateVK08DataFramElementRow(ModelCopy, isX, frame,
                                                  GetVK08FramElementNum(ModelCopy, isX, frame) - row + 1) == 1;
  if (resolved) Submit(frame, 4, -1, UPDATE_FLAGS_DEVICES);
  else Submit(frame, column - 1, -1, 0);
  if (!isX) RefreshGrid(row, column, scroll);
  if (model) {
    SetLatticorFocusCell(GridHandle, row, column);
    SetLatticorItemState(GridHandle, row, column, GetLatticorItemState(GridHandle, row, column) | LATTICOR_STATE_SELECTED);
  }
}

void CGridCtrlViewFrameElm1::OnCellCommitted(int, int) {
  CVelkora08Doc* doc = GetDocument();
  if (doc == nullptr) return;
  const int kind = GetDataKind();
  const int frame = Pos(2);
  UpdateVK08DataFramElementRow(ModelCopy, IsXKind(kind), frame, -1);
  const int count = GetVK08FramElementNum(ModelCopy, IsXKind(kind), frame);
  for (int i = 0; i < count; ++i) ApplySecondBreakPoint(i);
  RefillFlag = 1;
  RedrawFlag = 1;
  doc->UpdateModel(nullptr, ModelCopy, kind, frame, -1, -1, UPDATE_FLAGS_ROWS);
}

void CGridCtrlViewFrameElm1::OnRowsAppended(int, int) {}

// ---- CGridCtrlViewFrameElm2 ----

CGridCtrlViewFrameElm2::CGridCtrlViewFrameElm2(wxWindow* parent, CVelkora08Doc* document)
    : CFrameElementView(parent, document) {}

void CGridCtrlViewFrameElm2::FillGrid() {
  CData2Ext* frames = nullptr;
  CData2* frame = nullptr;
  if (!BeginElementFill(frames, frame)) return;
  AddLatticorData2Ext(GridHandle, frames);
  AuxTable1 = SelectDevices();
  AuxTable2 = SelectDevices();
  AddLatticorData2Ext(GridHandle, AuxTable1.get());
  AddLatticorData2Ext(GridHandle, AuxTable2.get());
  SetFrameTitle(CData2Text(frame, 0));
}

void CGridCtrlViewFrameElm2::OnCellChanged(int row, int column) {
  const int isX = IsXKind(GetDataKind());
  const int frame = Pos(2);
  // The two device columns name devices: the element follows them. Its 1-based position is
  // count - row + 1, the grid showing the elements top-down.
  const bool resolved =
      (column == 1 || column == 3) &&
      UpdateVK08DataFramElementRow(ModelCopy, isX, frame, GetVK08FramElementNum(ModelCopy, isX, frame) - row + 1) == 1;
  Submit(frame, column - 1, -1, resolved ? UPDATE_FLAGS_DEVICES : 0);
}

void CGridCtrlViewFrameElm2::OnCellCommitted(int, int) {
  UpdateVK08DataFramElementRow(ModelCopy, IsXKind(GetDataKind()), Pos(2), -1);
  Submit(Pos(2), -1, -1, UPDATE_FLAGS_ROWS);
}

// ---- CGridCtrlViewFrameElm3 ----

CGridCtrlViewFrameElm3::CGridCtrlViewFrameElm3(wxWindow* parent, CVelkora08Doc* document)
    : CFrameElementView(parent, document) {
  rules.reloadWidths = false;
  rules.needsPosition = true;
}

void CGridCtrlViewFrameElm3::FillGrid() {
  CData2Ext* frames = nullptr;
  CData2* frame = nullptr;
  if (!BeginElementFill(frames, frame)) return;
  AddLatticorData2Ext(GridHandle, frames);
  if (CData2Ext* groups = Lodric(UPDATE_ELM_GROUP, 0)) AddLatticorData2Ext(GridHandle, groups);
  SetFrameTitle(CData2Text(frame, 0));
}

// ---- CGridCtrlViewFrameFlor1 ----

CGridCtrlViewFrameFlor1::CGridCtrlViewFrameFlor1(wxWindow* parent, CVelkora08Doc* document)
    : CModelGridView(parent, document), FrameModel(CreateVK08Data(0)) {
  rules.reloadWidths = false;
  rules.needsPosition = true;
  rules.showWithoutTable = true;
  CheckElementGroupColumn(*this, GridHandle, 2);
}

CGridCtrlViewFrameFlor1::~CGridCtrlViewFrameFlor1() { DeleteVK08Data(FrameModel); }

CData2Ext* CGridCtrlViewFrameFlor1::LoadShownTable() { return Lodric(GetDataKind(), Pos(2)); }

void CGridCtrlViewFrameFlor1::FillGrid() {
  if (!BeginFill(LoadShownTable())) return;
  CVK08Data* model = DocModel();
  CViewFrame* window = GetParentFrame();
  const int frame = window ? window->GetUserKeyItem(0) : -1;
  if (CData2Ext* frames = model ? GetVK08Lodric(model, FrameModel, UPDATE_FRAM_X, frame, 0) : nullptr)
    AddLatticorData2Ext(GridHandle, frames);
}

void CGridCtrlViewFrameFlor1::OnCellChanged(int, int) { Submit(Pos(2), -1, -1, 0); }
