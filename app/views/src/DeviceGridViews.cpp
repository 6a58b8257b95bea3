#include "DeviceGridViews.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Command.h"
#include "CoreText.h"
#include "DeviceParameters.h"
#include "DocHost.h"
#include "InputChecks.h"
#include "InstalledCatalogues.h"
#include "SettingTables.h"
#include "Lodric.h"
#include "Morrant.h"
#include "Sectory.h"
#include "SmallDialogs.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "gridctrl.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"

namespace {

constexpr int kTextBuffer = 1024;

int PosItemOf(CGridViewBase* view, int index) {
  CViewFrame* frame = view->GetParentFrame();
  return frame ? frame->GetPosItem(index) : -1;
}

// The window's strUserKey1 read as a decimal number.
int UserKeyNumber(CGridViewBase* view) {
  CViewFrame* frame = view->GetParentFrame();
  return frame ? static_cast<int>(plat::AtoI(frame->GetStrUserKey1())) : 0;
}

// The restoring-force type of the window's device: the tree names it in strUserKey1 (the type of
// an entry's device, 157 for 1100). Read as a device number, a type such as 11 or 31 would find
// another device of that number.
int ResolvedDeviceType(CGridViewBase* view) { return UserKeyNumber(view); }

// The device-list record of the window's device type, null when the list has none.
CData2* DeviceRecord(CGridViewBase* view) {
  CVelkora08Doc* doc = view->GetDocument();
  CData2Ext* list = doc && doc->GetModel() ? GetVK08DeviceListData(doc->GetModel()) : nullptr;
  const int type = ResolvedDeviceType(view);
  for (int i = 0; list && i < GetCData2ExtSize(list); ++i)
    if (CData2* record = GetCData2ExtData(list, i); GetCData2LongData(record, 2) == type) return record;
  return nullptr;
}

// The device grid of a device type: item = the type of the device grid table; the grid of the
// other kinds for a type that has none, `fallback` then set.
std::string DeviceGridPath(CGridViewBase* view, int type, bool* fallback = nullptr) {
  CVelkora08Doc* doc = view->GetDocument();
  CAppServices* app = doc ? doc->GetApp() : nullptr;
  if (app == nullptr) return {};
  const bool none = app->GetSettingString(kSettingTableDeviceGrids, type).empty();
  if (fallback) *fallback = none;
  return app->GetSettingFilePath(kSettingTableDeviceGrids, none && fallback ? kSettingItemDeviceGridOther : type);
}

// The restoring-force type of a restoring-force entry: that of its device (long 2 names it);
// a number without a device record is taken as the type itself.
// The category a new special restoring-force entry starts in: the isolators.
constexpr int kNewEntryCategory = 1;

int EntryDeviceType(CData2Ext* devices, const CData2* entry) {
  const int number = entry ? GetCData2LongData(entry, 2) : 0;
  const CData2* device = devices && number != 0 ? FindCData2ExtData(devices, 0, number) : nullptr;
  return device ? GetCData2LongData(device, 2) : number;
}

// The structure tree names the entries of type 1100 with 157.
bool SameDeviceType(int entryType, int windowType) {
  return entryType == windowType || (windowType == kTreeType1100 && entryType == 1100);
}

bool IsolationDesign(CGridViewBase* view) {
  CVelkora08Doc* doc = view->GetDocument();
  return doc && doc->IsIsolationDesign();
}

// The title of a restoring-force grid in the isolation-design mode names the current case;
// false for a case the suffixes do not know.
bool CaseTitle(CGridViewBase* view, const std::string& name, std::string& title) {
  static const char* const kSuffix[3] = {"%s[標準]", "%s[負側]", "%s[正側]"};
  const int restCase = view->GetDocument() ? view->GetDocument()->GetRestCase() : -1;
  if (restCase < 0 || restCase > 2) return false;
  title = plat::Format(kSuffix[restCase], name.c_str());
  return true;
}

void Submit(CGridViewBase* view, int kind, int flags) {
  if (CVelkora08Doc* doc = view->GetDocument())
    doc->UpdateModel(view, view->GetModelCopy(), kind, PosItemOf(view, 2), PosItemOf(view, 3), -1, flags);
}

}  // namespace

bool TakeRuleDefaults(CData2* device, int previousRule) {
  if (device == nullptr) return false;
  const int rule = GetCData2LongData(device, 1);
  if (rule == previousRule || (rule != 9 && rule != 10 && rule != 9999)) return false;
  if (GetCData2DoubleData(device, 5) > 0.0) return false;
  SetCData2DoubleData(device, 5, 0.4);
  return true;
}

// ---- the catalogue picker ----

// What an open catalogue dialog was opened with: the text it starts from, and the dialog.
struct CCataloguePicker::CellRef {
  std::string text;
  plat::WindowHandle dialog = nullptr;
};

CCataloguePicker::CCataloguePicker(std::string caption)
    : caption_(std::move(caption)), selection_(CleateSectoryData()) {}

CCataloguePicker::~CCataloguePicker() {
  DeleteSectoryData(selection_);
  delete ref_;
}

void CCataloguePicker::OpenForCell(CGridViewBase* view, int column, int row) {
  CVelkora08Doc* doc = view->GetDocument();
  CAppServices* app = doc ? doc->GetApp() : nullptr;
  const std::string folder = plat::Format("%s/Setting/Catalog", app ? app->GetInstallFolder().c_str() : "");
  if (column != 2 || GetCellDispText(view->GetGridHandle(), row, 2) != kCatalogueCellText) return;
  // The last opening names the cell; an earlier reference goes.
  delete ref_;
  ref_ = new CellRef{kCatalogueCellText, nullptr};
  SetSectoryData(selection_);
  SetSectoryItemData(selection_, reinterpret_cast<intptr_t>(ref_));
  SetSectoryPostIDData(selection_, ID_CATALOGUE_COPY);
  SetSectorySeleteStrData(selection_, ref_->text.c_str());
  ref_->dialog = ShowSectoryDlg1VB(plat::ui::ToHandle(view), caption_.c_str(), folder.c_str(), "", 0);
}

void CCataloguePicker::OnCopy(CGridViewBase* view) {
  auto* ref = reinterpret_cast<CellRef*>(GetSectoryItemData(selection_));
  if (ref == nullptr || ref != ref_) return;
  char text[kTextBuffer];
  GetSectorySeleteStrData(selection_, text, sizeof text);
  CloseSectoryDlg1VB(ref->dialog);
  // A later Copy of another dialog finds no cell left.
  SetSectoryItemData(selection_, 0);
  delete ref_;
  ref_ = nullptr;
  // No entry of the damper catalogue becomes a definition the solvers read: the pick is refused
  // here rather than kept as a device that every analysis run would refuse.
  plat::MessageBox(plat::ui::ToHandle(view), plat::Format(kCatalogueRefusal, text), "",
                   plat::kMbOk | plat::kMbIconWarning);
}

// ---- CGridCtrlViewFrameElmDevice1 ----

CGridCtrlViewFrameElmDevice1::CGridCtrlViewFrameElmDevice1(wxWindow* parent, CVelkora08Doc* document)
    : CGridCtrlView(parent, document), RuleChoices(MakeRuleChoices()), picker_("TEST"), empty_(CreateCData2Ext()) {
  Bind(wxEVT_MENU, &CGridCtrlViewFrameElmDevice1::OnCatalogueCopy, this, ID_CATALOGUE_COPY);
}

CGridCtrlViewFrameElmDevice1::~CGridCtrlViewFrameElmDevice1() {
  ClearLatticorAllData(GridHandle);
  DeleteCData2Ext(SkeletonChoices);
  DeleteCData2Ext(RuleChoices);
  DeleteCData2Ext(empty_);
}

CData2Ext* CGridCtrlViewFrameElmDevice1::MakeRuleChoices() {
  // The hysteresis rules of a skeleton typed in by hand, by number and by the names under which
  // the CSV tables show them; a rule that needs one skeleton says which.
  static const struct {
    int32_t rule;
    const char* label;
  } kRules[] = {
      {0, "0:(線形)"},
      {1, "1:標準型"},
      {2, "2:原点指向型"},
      {3, "3:最大点指向型"},
      {4, "4:スリップ型（バイリニア）"},
      {5, "5:逆行型"},
      {6, "6:スリップ（木構造）型"},
      {7, "7:DTriLinear型(1)（トリリニア）"},
      {8, "8:DTriLinear型(2)（トリリニア）"},
      {9, "9:DTriLinear型(3)（トリリニア）"},
      {10, "10:DTriLinear型(4)（トリリニア）"},
      {11, "11:修正PSモデル型"},
      {12, "12:セルフセンタリング型"},
      {13, "13:ゼロ荷重スリップ型"},
      {9999, "9999:TAKEDAモデル"},
  };
  CData2Ext* list = CreateCData2Ext();
  for (const auto& r : kRules) {
    CData2* choice = AddCData2ExtDataType3(list, 0, 1, 1);
    SetCData2No(choice, r.rule);
    SetCData2LongData(choice, 0, r.rule);
    SetCData2StrData(choice, 0, r.label);
  }
  return list;
}

int CGridCtrlViewFrameElmDevice1::DeviceType() { return ResolvedDeviceType(this); }

std::string CGridCtrlViewFrameElmDevice1::GetGridFilePath() { return DeviceGridPath(this, DeviceType()); }

int CGridCtrlViewFrameElmDevice1::ResolveDeviceKind(int part) {
  const int d = GetDataKind();
  CViewFrame* frame = GetParentFrame();
  const int h = frame ? frame->GetInView2No() : 0;
  if (h <= 0) return part == 0 ? d : d - 1;
  switch (h / 100) {
    case 1: return part == 0 ? d : d - 1;
    case 3: return part == 0 ? d + 10 : d + 9;
    case 5: return part == 0 ? UPDATE_MSS + 2 : UPDATE_MSS;
    case 7: return part == 0 ? UPDATE_SWAY_X + 2 : UPDATE_SWAY_X;
    case 9: return part == 0 ? UPDATE_SWAY_Y + 2 : UPDATE_SWAY_Y;
    case 11: return part == 0 ? UPDATE_BASE_MSS + 2 : UPDATE_BASE_MSS;
    case 13: return part == 0 ? UPDATE_ROCK_X + 2 : UPDATE_ROCK_X;
    case 15: return part == 0 ? UPDATE_ROCK_Y + 2 : UPDATE_ROCK_Y;
    default:
      plat::MessageBox(plat::ui::ToHandle(this), "DEVICE VIEWNO1 ERROR", "", plat::kMbOk);
      return part == 0 ? d : d - 1;
  }
}

void CGridCtrlViewFrameElmDevice1::OnUpdate(CUpdateSender* sender, int hint, CCommand* command) {
  if (sender == static_cast<CUpdateSender*>(this) || GridHandle == nullptr) return;
  SetLatticorEnterDir(GridHandle, GridEnterDirection());
  if (hint == UPDATE_VIEWS) return;
  if (hint == UPDATE_RELOAD && RefreshFindsCopyCurrent(sender, command)) {
    // The grid shows what the model holds: only the focus goes where the refill would take it.
    if (PosItemOf(this, 1) >= 0) SetLatticorFocus(GridHandle);
    return;
  }
  if (hint == UPDATE_RELOAD || hint == UPDATE_UNDO || hint == UPDATE_REDO) RedrawFlag = 1;
  if (hint == UPDATE_RESET) return;
  if (PosItemOf(this, 1) < 0) return;
  CVelkora08Doc* doc = GetDocument();
  if (hint == UPDATE_RELOAD) {
    if (doc == nullptr || doc->GetModel() == nullptr) return;
    ShownTable = GetVK08Lodric(doc->GetModel(), ModelCopy, ResolveDeviceKind(0), PosItemOf(this, 2),
                               PosItemOf(this, 3));
    LoadedFromModel();
  } else if (!command || !command->GetLastSource() ||
             command->CopyPart(command->GetLastSource(), ModelCopy, 0) == 0) {
    return;
  } else {
    TookChange(hint);
  }
  FillGrid();
  ShowGrid();
}

void CGridCtrlViewFrameElmDevice1::FillGrid() {
  if (GridHandle == nullptr) return;
  CVelkora08Doc* doc = GetDocument();
  if (doc == nullptr || doc->GetModel() == nullptr) return;
  const int k0 = ResolveDeviceKind(0);
  const int t = DeviceType();
  if (PosItemOf(this, 1) < 0) return;
  RefillFlag = 1;
  const int k1 = ResolveDeviceKind(1);
  const int pos2 = PosItemOf(this, 2);
  const int pos3 = PosItemOf(this, 3);
  CVK08Data* model = doc->GetModel();
  ElementTable = GetVK08Lodric(model, ModelCopy, k1, pos2, pos3);
  std::string label;
  switch (k0) {
    case UPDATE_FRAM_ELM_DEVICE_X:
    case UPDATE_FRAM_ELM_DEVICE_Y: {
      const int isX = k0 == UPDATE_FRAM_ELM_DEVICE_X;
      ShownTable = GetVK08Lodric(model, ModelCopy, k0, pos2, pos3);
      // Loading the devices copies the frames again: the element list is taken anew from
      // the copy, the one loaded before is gone.
      ElementTable = GetVK08FramElement(ModelCopy, isX, pos2);
      const CData2* frame = GetCData2ExtData(GetVK08FramData(ModelCopy, isX), pos2);
      label = frame ? CData2Text(frame, 0) : std::string();
      break;
    }
    case UPDATE_MSS + 2:
      label = "MSS要素";
      ShownTable = GetVK08MssDataElmDevice(ModelCopy);
      break;
    case UPDATE_BASE_MSS + 2:
      label = "基礎部MSS要素";
      ShownTable = GetVK08BaseMssDataElmDevice(ModelCopy);
      break;
    case UPDATE_SWAY_X + 2:
      label = "Xスウェイ";
      ShownTable = GetVK08SwayDataElmDevice(ModelCopy, 1);
      break;
    case UPDATE_SWAY_Y + 2:
      label = "Yスウェイ";
      ShownTable = GetVK08SwayDataElmDevice(ModelCopy, 0);
      break;
    case UPDATE_ROCK_X + 2:
      label = "Xロッキング";
      ShownTable = GetVK08RockDataElmDevice(ModelCopy, 1);
      break;
    case UPDATE_ROCK_Y + 2:
      label = "Yロッキング";
      ShownTable = GetVK08RockDataElmDevice(ModelCopy, 0);
      break;
    default: break;
  }
  ShowForceUnitOf(k0);
  ClearLatticorAllData(GridHandle);
  // The blocks keep their numbers: a missing table is an empty one.
  CData2Ext* devices = GetVK08DeviceListData(model);
  AddLatticorData2Ext(GridHandle, ShownTable ? ShownTable : empty_);
  AddLatticorData2Ext(GridHandle, devices ? devices : empty_);
  AddLatticorData2Ext(GridHandle, ElementTable ? ElementTable : empty_);
  if (t == DEVICE_TYPE_DIRECT) {
    BuildSkeletonChoices();
    if (ShownTable) {
      AddLatticorData2Ext(GridHandle, SkeletonChoices);
      AddLatticorData2Ext(GridHandle, RuleChoices);
    }
  }
  // Only frame elements are shown top-down.
  if (k0 != UPDATE_FRAM_ELM_DEVICE_X && k0 != UPDATE_FRAM_ELM_DEVICE_Y)
    SetLatticorGeriCtrlInfoLngData(GridHandle, 0, 6, 0);
  const std::string title = CData2Text(AsCData2(GetLatticorGridCtrlInfo(GridHandle)), 1);
  Title = plat::Format("%s[%s]", title.c_str(), label.c_str());
  if (CViewFrame* frame = GetParentFrame()) frame->SetWindowText(Title);
}

CData2Ext* CGridCtrlViewFrameElmDevice1::DeviceRowsOf(CVK08Data* model) {
  if (model == nullptr) return nullptr;
  switch (ResolveDeviceKind(0)) {
    case UPDATE_FRAM_ELM_DEVICE_X: return GetVK08FramElmDevice(model, 1, PosItemOf(this, 2));
    case UPDATE_FRAM_ELM_DEVICE_Y: return GetVK08FramElmDevice(model, 0, PosItemOf(this, 2));
    case UPDATE_MSS + 2: return GetVK08MssDataElmDevice(model);
    case UPDATE_BASE_MSS + 2: return GetVK08BaseMssDataElmDevice(model);
    case UPDATE_SWAY_X + 2: return GetVK08SwayDataElmDevice(model, 1);
    case UPDATE_SWAY_Y + 2: return GetVK08SwayDataElmDevice(model, 0);
    case UPDATE_ROCK_X + 2: return GetVK08RockDataElmDevice(model, 1);
    case UPDATE_ROCK_Y + 2: return GetVK08RockDataElmDevice(model, 0);
    default: return nullptr;
  }
}

bool CGridCtrlViewFrameElmDevice1::TakeRuleDefaultsOfNewRules() {
  CVelkora08Doc* doc = GetDocument();
  CData2Ext* before = doc ? DeviceRowsOf(doc->GetModel()) : nullptr;
  const int rows = ShownTable ? GetCData2ExtSize(ShownTable) : 0;
  bool changed = false;
  for (int i = 0; i < rows; ++i) {
    const CData2* was = before && i < GetCData2ExtSize(before) ? GetCData2ExtData(before, i) : nullptr;
    changed = TakeRuleDefaults(GetCData2ExtData(ShownTable, i), was ? GetCData2LongData(was, 1) : 0) || changed;
  }
  return changed;
}

void CGridCtrlViewFrameElmDevice1::ShowForceUnitOf(int deviceKind) {
  // A frame's elements are springs (tf) or members (tf･cm), so its headers name both; a rocking
  // spring's force is a moment and the other springs' a force: each of those states its own.
  static const std::string kEither = "(tf:tf･cm)";
  const bool frame = deviceKind == UPDATE_FRAM_ELM_DEVICE_X || deviceKind == UPDATE_FRAM_ELM_DEVICE_Y;
  const bool rocking = deviceKind == UPDATE_ROCK_X + 2 || deviceKind == UPDATE_ROCK_Y + 2;
  CData2Ext* columns = GetLatticorGridCtrlInfo(GridHandle);
  const int count = columns ? GetCData2ExtSize(columns) : 0;
  if (headers_.empty())
    for (int i = 0; i < count; ++i) headers_.push_back(CData2Text(GetCData2ExtData(columns, i), 0));
  for (int i = 0; i < count && i < static_cast<int>(headers_.size()); ++i) {
    std::string header = headers_[static_cast<size_t>(i)];
    if (const size_t at = header.find(kEither); !frame && at != std::string::npos)
      header.replace(at, kEither.size(), rocking ? "(tf･cm)" : "(tf)");
    SetCData2StrData(GetCData2ExtData(columns, i), 0, header.c_str());
  }
}

void CGridCtrlViewFrameElmDevice1::BuildSkeletonChoices() {
  // The grid holds no block of the old list: FillGrid cleared them before.
  DeleteCData2Ext(SkeletonChoices);
  SkeletonChoices = CreateCData2Ext();
  const int rows = ShownTable ? GetCData2ExtSize(ShownTable) : 0;
  static const char* const kSkeletons[3] = {"(線形)", "バイリニア", "トリリニア"};
  for (int i = 0; i < rows; ++i) {
    CData2* list = AddCData2ExtDataType3(SkeletonChoices, 0, 3, 3);
    for (int k = 0; k < 3; ++k) {
      SetCData2LongData(list, k, k);
      SetCData2StrData(list, k, kSkeletons[k]);
    }
  }
}

void CGridCtrlViewFrameElmDevice1::ShowGrid() {
  CGridCtrlView::ShowGrid();
  if (GridHandle == nullptr || ShownTable == nullptr || ResolveDeviceKind(0) != UPDATE_BASE_MSS + 2 ||
      !IsolationDesign(this))
    return;
  // The base MSS devices of isolation-design data come from the sibling product.
  const int rows = GetCData2ExtSize(ShownTable);
  for (int row = 1; row <= rows; ++row)
    for (int column = 2; column <= 4; ++column) {
      LatticorCellItem item{row, column, LATTICOR_MASK_STATE | LATTICOR_MASK_BKCOLOUR, LATTICOR_STATE_READONLY,
                            LATTICOR_GREY};
      SetLatticorCellItem(GridHandle, &item);
    }
}

void CGridCtrlViewFrameElmDevice1::OnCellChanged(int row, int column) {
  const int k1 = ResolveDeviceKind(1);
  const int t = DeviceType();
  // A rule picked without its values takes them here, shown before they are submitted.
  const bool defaults = t == DEVICE_TYPE_DIRECT && TakeRuleDefaultsOfNewRules();
  if (t == DEVICE_TYPE_DIRECT && (column == 2 || defaults)) {
    RedrawFlag = 1;
    RefillFlag = 1;
    Submit(this, k1, 0);
    // The skeleton decides which values may be entered.
    RefreshGrid(row, column, 0);
  } else {
    if (t == DEVICE_TYPE_CATALOGUE) picker_.OpenForCell(this, column, row);
    Submit(this, k1, 0);
  }
  if (column == 2 && GridHandle) {
    SetLatticorFocusCell(GridHandle, row, 2);
    SetLatticorItemState(GridHandle, row, 2, GetLatticorItemState(GridHandle, row, 2) | LATTICOR_STATE_SELECTED);
  }
}

void CGridCtrlViewFrameElmDevice1::OnCellCommitted(int row, int column) {
  if (DeviceType() == DEVICE_TYPE_DIRECT) TakeRuleDefaultsOfNewRules();
  Submit(this, ResolveDeviceKind(1), 0);
  RefreshGrid(row, column, 0);
}

void CGridCtrlViewFrameElmDevice1::OnCatalogueCopy(wxCommandEvent&) { picker_.OnCopy(this); }

// ---- CGridCtrlViewRest1 ----

CGridCtrlViewRest1::CGridCtrlViewRest1(wxWindow* parent, CVelkora08Doc* document)
    : CGridCtrlView(parent, document), empty_(CreateCData2Ext()) {
  // A device the solvers have no model for is refused where it is chosen.
  SetLatticorCellCheck(GridHandle, [this](int row, int column, double value) {
    CVelkora08Doc* doc = GetDocument();
    // The row's devices follow the category as it is stored, so that a device pasted after it
    // in the same row is found in the new category's list, as it is when typed after a refill.
    if (column == kCategoryColumn && DeviceChoiceRows && row >= 1 && row <= GetCData2ExtSize(DeviceChoiceRows))
      FillDeviceChoices(GetCData2ExtData(DeviceChoiceRows, row - 1), static_cast<int>(value));
    if (column != kDeviceColumn || doc == nullptr) return std::string();
    return DeviceChoiceRefusal(doc->GetModel(), static_cast<int>(value));
  });
}

CGridCtrlViewRest1::~CGridCtrlViewRest1() {
  ClearLatticorAllData(GridHandle);
  FreeLists();
  DeleteCData2Ext(empty_);
}

void CGridCtrlViewRest1::FreeLists() {
  DeleteCData2Ext(RestCategoryList);
  DeleteCData2Ext(DeviceChoiceRows);
  DeleteCData2Ext(RestUsageRecord);
  RestCategoryList = nullptr;
  DeviceChoiceRows = nullptr;
  RestUsageRecord = nullptr;
}

void CGridCtrlViewRest1::OnUpdate(CUpdateSender* sender, int hint, CCommand* command) {
  if (sender == static_cast<CUpdateSender*>(this) || GridHandle == nullptr) return;
  SetLatticorEnterDir(GridHandle, GridEnterDirection());
  if (hint == UPDATE_VIEWS) return;
  if (hint == UPDATE_RELOAD && RefreshFindsCopyCurrent(sender, command)) {
    // The grid shows what the model holds: only the focus goes where the refill would take it.
    SetLatticorFocus(GridHandle);
    return;
  }
  if (hint == UPDATE_RELOAD || hint == UPDATE_UNDO || hint == UPDATE_REDO) {
    RedrawFlag = 1;
    RefillFlag = 1;
  }
  if (hint == UPDATE_RESET) return;
  CVelkora08Doc* doc = GetDocument();
  if (hint == UPDATE_RELOAD) {
    if (doc == nullptr || doc->GetModel() == nullptr) return;
    ShownTable = GetVK08Lodric(doc->GetModel(), ModelCopy, GetDataKind(), PosItemOf(this, 2), 0);
    LoadedFromModel();
  } else if (!command || !command->GetLastSource() ||
             command->CopyPart(command->GetLastSource(), ModelCopy, 0) == 0) {
    return;
  } else {
    TookChange(hint);
  }
  FillGrid();
  ShowGrid();
}

void CGridCtrlViewRest1::FillGrid() {
  // The view inserts the records of new rows itself.
  SetLatticorUseInsDelFlg(GridHandle, 0);
  RefillFlag = 1;
  ClearLatticorAllData(GridHandle);
  AddLatticorData2Ext(GridHandle, ShownTable ? ShownTable : empty_);
  FreeLists();
  if (IsolationDesign(this)) SetLatticorGeriCtrlInfoLngData(GridHandle, 0, 12, 0);

  RestCategoryList = CreateCData2Ext();
  static const char* const kCategories[4] = {"免震装置", "粘性機構を有する制震・免震モデル", "曲線型履歴モデル",
                                             "D-Tri追加モデル"};
  for (int c = 1; c <= 4; ++c) {
    CData2* category = AddCData2ExtDataType3(RestCategoryList, 0, 1, 1);
    SetCData2No(category, c);
    SetCData2LongData(category, 0, c);
    SetCData2StrData(category, 0, kCategories[c - 1]);
  }
  AddLatticorData2Ext(GridHandle, RestCategoryList);
  if (ShownTable == nullptr) return;

  DeviceChoiceRows = CreateCData2Ext();
  const int entries = GetCData2ExtSize(ShownTable);
  for (int i = 0; i < entries; ++i)
    FillDeviceChoices(AddCData2ExtDataType3(DeviceChoiceRows, 0, 0, 0),
                      GetCData2LongData(GetCData2ExtData(ShownTable, i), 0));
  AddLatticorData2Ext(GridHandle, DeviceChoiceRows);

  // Which elements use which characteristic: X frames, then Y frames.
  std::vector<std::pair<int, std::string>> uses;
  for (int isX : {1, 0}) {
    const char* format = isX ? "特殊な復元力特性No.%d は X-フレームNo.%d 要素No.%dで利用されています"
                             : "特殊な復元力特性No.%d は Y-フレームNo.%d 要素No.%dで利用されています";
    const int frames = GetVK08FramDataNum(ModelCopy, isX);
    for (int f = 0; f < frames; ++f) {
      const int count = GetCData2LongData(GetCData2ExtData(GetVK08FramData(ModelCopy, isX), f), 3);
      CData2Ext* elements = GetVK08FramElement(ModelCopy, isX, f);
      for (int e = 0; e < count; ++e) {
        const CData2* element = elements ? GetCData2ExtData(elements, e) : nullptr;
        const int number = element ? static_cast<int>(plat::AtoI(CData2Text(element, 3))) : 0;
        uses.emplace_back(number, plat::Format(format, number, f + 1, e + 1));
      }
    }
  }
  RestUsageRecord = CreateCData2Ext();
  CData2* usage = AsCData2(RestUsageRecord);
  SetCData2(usage, 0, static_cast<int>(uses.size()), static_cast<int>(uses.size()));
  for (size_t i = 0; i < uses.size(); ++i) {
    SetCData2LongData(usage, static_cast<int>(i), uses[i].first);
    SetCData2StrData(usage, static_cast<int>(i), uses[i].second.c_str());
  }
  AddLatticorData2(GridHandle, usage);
}

void CGridCtrlViewRest1::FillDeviceChoices(CData2* choices, int category) {
  if (choices == nullptr) return;
  CVelkora08Doc* doc = GetDocument();
  if (doc) CopyVK08DataDeviceList(doc->GetModel(), ModelCopy);
  CData2Ext* devices = CreateCData2Ext();
  GetVK08DeviceListDataSelect(ModelCopy, devices, plat::Format("%d", category).c_str());
  const int k = GetCData2ExtSize(devices);
  SetCData2(choices, 0, k, k);
  for (int j = 0; j < k; ++j) {
    const CData2* device = GetCData2ExtData(devices, j);
    SetCData2LongData(choices, j, GetCData2No(device));
    SetCData2StrData(choices, j, CData2NameText(device).c_str());
    SetCData2No(choices, GetCData2No(device));
  }
  DeleteCData2Ext(devices);
}

void CGridCtrlViewRest1::ShowGrid() {
  CGridCtrlView::ShowGrid();
  if (GridHandle == nullptr || !IsolationDesign(this)) return;
  // Isolation-design data take their characteristics from the sibling product: shown only.
  std::string title;
  if (CaseTitle(this, GridName, title)) {
    Title = title;
    if (CViewFrame* frame = GetParentFrame()) frame->SetWindowText(Title);
  }
  const int rows = GetVK08RestDataNum(ModelCopy);
  for (int row = 1; row <= rows; ++row) {
    LatticorCellItem item{row, 1, LATTICOR_MASK_STATE, LATTICOR_STATE_READONLY, 0};
    SetLatticorCellItem(GridHandle, &item);
  }
  SetLatticorAllReadOnly(GridHandle);
}

void CGridCtrlViewRest1::UpdateElementsOfTheEntries() {
  UpdateVK08DataFramElementAll(ModelCopy, 1);
  UpdateVK08DataFramElementAll(ModelCopy, 0);
  for (int code : {UPDATE_MSS, UPDATE_BASE_MSS, UPDATE_SWAY_X, UPDATE_SWAY_Y})
    UpdateVK08DataElmTypeAll(ModelCopy, code);
}

void CGridCtrlViewRest1::TakeDeviceDefaults(int n, bool deviceColumn) {
  CVelkora08Doc* doc = GetDocument();
  if (doc == nullptr) return;
  // Another device: the record starts again from that device's initial values, and its model
  // code is the device's restoring-force type, whose layout the device's grid shows.
  if (doc->MarkRestDataChanged(n, ModelCopy)) doc->GetRestDataWithDefaults(ModelCopy, n);
  CData2* entry = GetCData2ExtData(GetVK08RestData(ModelCopy), n);
  CData2Ext* devices = doc->GetModel() ? GetVK08DeviceListData(doc->GetModel()) : nullptr;
  if (entry && deviceColumn) SetCData2LongData(entry, 7, EntryDeviceType(devices, entry));
}

void CGridCtrlViewRest1::OnCellChanged(int row, int column) {
  UpdateElementsOfTheEntries();
  if (column == 2 || column == 3) TakeDeviceDefaults(row - 1, column == 3);
  Submit(this, GetDataKind(), UPDATE_FLAG_TREE);
  if (column == 2 && GridHandle) {
    FillGrid();
    RefillFlag = 1;
    RedrawFlag = 1;
    ShowGrid();
    SetLatticorFocus(GridHandle);
    SetLatticorFocusCell(GridHandle, row, 2);
    SetLatticorFocus(GridHandle);
  }
}

void CGridCtrlViewRest1::OnCellCommitted(int row, int column) {
  // Pasted devices take their initial values and model codes as a typed device does: every entry
  // whose device the paste changed.
  UpdateElementsOfTheEntries();
  CVelkora08Doc* doc = GetDocument();
  CData2Ext* own = doc && doc->GetModel() ? GetVK08RestData(doc->GetModel()) : nullptr;
  CData2Ext* entries = GetVK08RestData(ModelCopy);
  for (int n = 0; own && entries && n < GetCData2ExtSize(entries); ++n) {
    const CData2* before = GetCData2ExtData(own, n);
    if (before && GetCData2LongData(before, 2) != GetCData2LongData(GetCData2ExtData(entries, n), 2))
      TakeDeviceDefaults(n, true);
  }
  Submit(this, GetDataKind(), UPDATE_FLAG_TREE);
  RefreshGrid(row, column, 0);
}

void CGridCtrlViewRest1::InsertRows(int row, int count) {
  InsertUpNoVK08RestNo(ModelCopy, row - 1, count);
  CVelkora08Doc* doc = GetDocument();
  // A new row is usable as made: the first category with its first device, that device's
  // initial values and its model code, each shown by name.
  if (doc && doc->GetModel()) {
    CopyVK08DataDeviceList(doc->GetModel(), ModelCopy);
    CData2Ext* devices = CreateCData2Ext();
    GetVK08DeviceListDataSelect(ModelCopy, devices, plat::Format("%d", kNewEntryCategory).c_str());
    const CData2* first = GetCData2ExtData(devices, 0);
    for (int n = row - 1; first && n < row - 1 + count; ++n) {
      CData2* entry = GetCData2ExtData(GetVK08RestData(ModelCopy), n);
      if (entry == nullptr || GetCData2LongData(entry, 0) != 0) continue;
      SetCData2LongData(entry, 2, GetCData2No(first));
      doc->GetRestDataWithDefaults(ModelCopy, n);
      // Set again: the defaults may have sized the record anew.
      SetCData2LongData(entry, 0, kNewEntryCategory);
      SetCData2LongData(entry, 2, GetCData2No(first));
      SetCData2LongData(entry, 7, EntryDeviceType(GetVK08DeviceListData(doc->GetModel()), entry));
    }
    DeleteCData2Ext(devices);
  }
  if (doc && doc->GetFrame()) doc->GetFrame()->ShowWaitDialog("挿入中...");
  OnCellChanged(row, 0);
  FillGrid();
  Refresh();
  Update();
}

namespace {

// The elements that use special restoring-force number `n`, told as the engineer finds them:
// the first with the window where its number is set, and how many more there are.
std::string RestNumberUsers(CVK08Data* model, int n) {
  std::vector<std::string> users;
  auto collect = [&](CData2Ext* table, const std::function<std::string(int)>& name) {
    for (int i = 0; table && i < GetCData2ExtSize(table); ++i)
      if (plat::AtoI(CData2Text(GetCData2ExtData(table, i), 3)) == n) users.push_back(name(i + 1));
  };
  for (int isX : {1, 0}) {
    const char* axis = isX ? "X" : "Y";
    for (int f = 0; f < GetVK08FramDataNum(model, isX); ++f) {
      const std::string frame = CData2Text(GetCData2ExtData(GetVK08FramData(model, isX), f), 0);
      collect(GetVK08FramElement(model, isX, f), [&](int e) {
        return plat::Format("%sフレーム「%s」の要素No.%d（%sフレーム「%s」のフレーム要素の基本データ）", axis,
                            frame.c_str(), e, axis, frame.c_str());
      });
    }
  }
  const struct {
    CData2Ext* table;
    const char* element;
    const char* window;
  } others[] = {
      {GetVK08MssData(model), "MSS要素", "MSS要素の基本データ"},
      {GetVK08BaseMssData(model), "基礎部MSS要素", "基礎部MSSの基本データ"},
      {GetVK08SwayData(model, 1), "Xスウェイ要素", "Xスウェイ要素の基本データ"},
      {GetVK08SwayData(model, 0), "Yスウェイ要素", "Yスウェイ要素の基本データ"},
      {GetVK08RockData(model, 1), "Xロッキング要素", "Xロッキングの基本データ"},
      {GetVK08RockData(model, 0), "Yロッキング要素", "Yロッキングの基本データ"},
  };
  for (const auto& other : others)
    collect(other.table, [&](int e) { return plat::Format("%sNo.%d（%s）", other.element, e, other.window); });
  if (users.empty()) return {};
  std::string text = users.front();
  if (users.size() > 1) text += plat::Format("ほか%d箇所", static_cast<int>(users.size() - 1));
  return text;
}

}  // namespace

void CGridCtrlViewRest1::DeleteRows(int row, int count) {
  const int used = DeleteUpNoVK08RestNo(ModelCopy, row - 1, count);
  CVelkora08Doc* doc = GetDocument();
  if (used > 0) {
    // The engineer learns which element holds the number and where to change it.
    plat::MessageBox(
        plat::ui::ToHandle(this),
        plat::Format("[RestNo:%d]は削除できません。\n%sで使われています。その番号を変えてから削除してください。", used,
                     RestNumberUsers(ModelCopy, used).c_str()),
        "", plat::kMbOk);
    OnCellChanged(0, 0);
    RedrawFlag = 1;
    RefillFlag = 1;
    ShowGrid();
    return;
  }
  if (doc && doc->GetFrame()) doc->GetFrame()->ShowWaitDialog("削除中...");
  OnCellChanged(row, 0);
  FillGrid();
  Refresh();
  Update();
}

void CGridCtrlViewRest1::OnRowsChanged(int row, int column) {
  if (CViewFrame* frame = GetParentFrame()) frame->SetWindowText(Title);
  if (GridHandle == nullptr) return;
  const int first = GetLatticorScrollPosY(GridHandle);
  MakeLatticorGridCtrl(GridHandle, 0, 1);
  SetLatticorScrollPosY(GridHandle, first);
  SetLatticorFocus(GridHandle);
  if (column == 4)
    SetLatticorFocusCell(GridHandle, row + 1, 4);
  else
    SetLatticorFocusCell(GridHandle, row, column + 1);
  SetLatticorFocus(GridHandle);
}

// ---- CGridCtrlViewRestDevice1 ----

CGridCtrlViewRestDevice1::CGridCtrlViewRestDevice1(wxWindow* parent, CVelkora08Doc* document)
    : CGridCtrlView(parent, document), picker_("カタログ") {
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { picker_.OnCopy(this); }, ID_CATALOGUE_COPY);
  // A catalogue entry the solvers would not find is refused where it is typed.
  SetLatticorCellCheck(GridHandle, [this](int, int column, double value) { return EntryRefusal(column, value); });
}

std::string CGridCtrlViewRestDevice1::EntryRefusal(int column, double value) {
  const int type = DeviceType();
  const int code = type == kTreeType1100 ? 1100 : type;
  const pallix::DeviceDeclaration* declaration = pallix::FindDeviceDeclaration(code);
  CVelkora08Doc* doc = GetDocument();
  if (declaration == nullptr || doc == nullptr || doc->GetApp() == nullptr) return "";
  // The value columns follow the name, the device and the model code (and the catalogue device's
  // catalogue cell).
  int at = code == DEVICE_TYPE_CATALOGUE ? 5 : 4;
  for (const pallix::DeviceParameter& p : declaration->parameters) {
    if (at++ != column) continue;
    if (p.key == nullptr || std::string(p.key) != "entry") return "";
    // A value left 0 takes the pre-check's default.
    const int typed = value == 0.0 ? static_cast<int>(p.defaultValue) : static_cast<int>(value);
    return CatalogueEntryRefusal(code, CatalogueEntryOf(code, typed), doc->GetApp()->GetSolverProgramFolder());
  }
  return "";
}

int CGridCtrlViewRestDevice1::DeviceType() { return ResolvedDeviceType(this); }

std::string CGridCtrlViewRestDevice1::GetGridFilePath() {
  // Item 100 is the grid of the element device rows; the entries of the direct-input device have
  // their own.
  const int type = DeviceType();
  return DeviceGridPath(this, type == DEVICE_TYPE_DIRECT ? kDirectRestGridItem : type, &shownOnly_);
}

void CGridCtrlViewRestDevice1::OnUpdate(CUpdateSender* sender, int hint, CCommand* command) {
  RedrawFlag = 1;
  RefillFlag = 1;
  CGridCtrlView::OnUpdate(sender, hint, command);
}

void CGridCtrlViewRestDevice1::FillGrid() {
  RefillFlag = 1;
  if (GridHandle == nullptr) return;
  ClearLatticorAllData(GridHandle);
  // Only the entries of the window's device type: the columns are the values of its layout.
  std::vector<int> own;
  CVelkora08Doc* doc = GetDocument();
  CData2Ext* devices = doc && doc->GetModel() ? GetVK08DeviceListData(doc->GetModel()) : nullptr;
  const int type = DeviceType();
  for (int i = 0; ShownTable && i < GetCData2ExtSize(ShownTable); ++i)
    if (SameDeviceType(EntryDeviceType(devices, GetCData2ExtData(ShownTable, i)), type)) own.push_back(i);
  SetLatticorRowRecords(GridHandle, &own);
  if (ShownTable) AddLatticorData2Ext(GridHandle, ShownTable);
  SetLatticorGeriCtrlInfoLngData(GridHandle, 0, 12, 0);
}

void CGridCtrlViewRestDevice1::ShowGrid() {
  CGridCtrlView::ShowGrid();
  if (GridHandle == nullptr) return;
  if (shownOnly_) {
    // A device whose values have no grid of their own: the entries are shown, never edited.
    SetLatticorAllReadOnly(GridHandle);
    CData2* record = DeviceRecord(this);
    const std::string device = record ? CData2NameText(record) : plat::Format("装置%d", DeviceType());
    Title = device + "(この装置の入力欄はありません: 表示のみ)";
    if (CViewFrame* frame = GetParentFrame()) frame->SetWindowText(Title);
    return;
  }
  if (!IsolationDesign(this)) return;
  SetLatticorAllReadOnly(GridHandle);
  std::string title;
  if (CaseTitle(this, GridName, title)) {
    Title = title;
    if (CViewFrame* frame = GetParentFrame()) frame->SetWindowText(Title);
  }
}

void CGridCtrlViewRestDevice1::OnCellChanged(int row, int column) {
  if (GridHandle == nullptr || shownOnly_) return;
  if (DeviceType() == DEVICE_TYPE_CATALOGUE) picker_.OpenForCell(this, column, row);
  Submit(this, GetDataKind(), column == 1 ? UPDATE_FLAG_TREE : 0);
}
