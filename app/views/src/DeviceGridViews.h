// The grid editors of element devices and restoring-force data:
// - CGridCtrlViewFrameElmDevice1 (and Device2, the same view under the base-MSS template): the
//   device rows of one owner of devices (the elements of an X or Y frame, the MSS, base MSS,
//   sway or rocking elements) beside the owner's element table and the device list;
// - CGridCtrlViewRest1: the special restoring-force characteristics, their categories and
//   devices, insertion and deletion that renumber the elements' references;
// - CGridCtrlViewRestDevice1: the restoring-force table shown for one device type.
// The device type is the window's strUserKey1; type 100 has a skeleton choice per row and the list of hysteresis rules, type
// 121 picks its model from the damper catalogue.
#pragma once

#include <string>
#include <vector>

#include "CommandIds.h"
#include "GridCtrlView.h"

class CData2;
class SectoryData;

constexpr int DEVICE_TYPE_DIRECT = 100;
constexpr int DEVICE_TYPE_CATALOGUE = 121;
// Settings table 5: the grid of the restoring-force entries of the direct-input device (item
// 100 is that of its element device rows).
constexpr int kDirectRestGridItem = 10100;
// The type that the structure tree gives the entries of type 1100.
constexpr int kTreeType1100 = 157;
// Said when a damper catalogue pick is refused; %s is the model and stroke picked.
constexpr const char* kCatalogueRefusal =
    "カタログの型式「%s」は解析に使えません。\n"
    "インストールされている解析用の装置カタログ（Solvフォルダ）には登録がなく、"
    "この型式を解析プログラムが読む復元力特性にすることができません。\n"
    "装置の諸元は、この表の各欄に入力してください。";
// The text of a catalogue cell that opens the catalogue.
constexpr const char* kCatalogueCellText = "カタログ表示";

// The value a rule takes when the engineer picks it and the row holds none: rules 9 and 10 and
// the TAKEDA rule (9999) read the exponent of their stiffness degradation from the third plastic
// value (device double 5), 0.4 unless the row gives one above 0. A rule kept as it was takes
// nothing, so that a value typed afterwards stays. True when the row changed.
bool TakeRuleDefaults(CData2* device, int previousRule);

// The damper catalogue as a picker for one cell of a view's grid: opened for a cell that shows
// "カタログ表示", it writes the chosen model and stroke into that cell on Copy.
class CCataloguePicker {
 public:
  explicit CCataloguePicker(std::string caption);
  ~CCataloguePicker();
  CCataloguePicker(const CCataloguePicker&) = delete;
  CCataloguePicker& operator=(const CCataloguePicker&) = delete;

  // Opens the catalogue over `view` for cell (row, column) when it is the catalogue cell.
  void OpenForCell(CGridViewBase* view, int column, int row);
  // The catalogue's Copy: closes the dialog and says why the choice cannot be taken; the cell
  // keeps what it had.
  void OnCopy(CGridViewBase* view);
  SectoryData* Selection() const { return selection_; }

 private:
  struct CellRef;
  std::string caption_;
  SectoryData* selection_;
  CellRef* ref_ = nullptr;
};

class CGridCtrlViewFrameElmDevice1 : public CGridCtrlView {
 public:
  CGridCtrlViewFrameElmDevice1(wxWindow* parent, CVelkora08Doc* document);
  ~CGridCtrlViewFrameElmDevice1() override;

  void OnUpdate(CUpdateSender* sender, int hint, CCommand* command) override;
  // The device grid of the window's device type (settings table 5).
  std::string GetGridFilePath() override;
  void FillGrid() override;
  void OnCellChanged(int row, int column) override;
  void OnCellCommitted(int row, int column) override;
  void ShowGrid() override;

  // `part` 0 gives the UpdateKind of the device table, 1 that of the element table that
  // owns it, from the window's INVIEW2NO and the grid's data kind.
  int ResolveDeviceKind(int part);
  int DeviceType();
  // The device rows of the window's owner in `model` (the document's or the copy's).
  CData2Ext* DeviceRowsOf(CVK08Data* model);
  CData2Ext* GetElementTable() const { return ElementTable; }
  CData2Ext* GetSkeletonChoices() const { return SkeletonChoices; }
  SectoryData* GetCatalogueSelection() const { return picker_.Selection(); }

 protected:
  void BuildSkeletonChoices();
  // The hysteresis rules by number and name, the grid's fifth block for type 100.
  static CData2Ext* MakeRuleChoices();
  // Rules the engineer picked since the document's rows: their values as TakeRuleDefaults gives
  // them. True when a row changed.
  bool TakeRuleDefaultsOfNewRules();
  // Headers naming the force unit of the owner of the device rows.
  void ShowForceUnitOf(int deviceKind);
  void OnCatalogueCopy(wxCommandEvent& event);

  CData2Ext* ElementTable = nullptr;
  CData2Ext* SkeletonChoices = nullptr;
  CData2Ext* RuleChoices = nullptr;

 private:
  CCataloguePicker picker_;
  // The column headers as the grid definition gives them.
  std::vector<std::string> headers_;
  // Stands in for a table that is missing, so that the blocks keep their numbers.
  CData2Ext* empty_;
};

// The base-MSS devices under their own template.
class CGridCtrlViewFrameElmDevice2 : public CGridCtrlViewFrameElmDevice1 {
 public:
  using CGridCtrlViewFrameElmDevice1::CGridCtrlViewFrameElmDevice1;
};

class CGridCtrlViewRest1 : public CGridCtrlView {
 public:
  static constexpr int kCategoryColumn = 2;
  static constexpr int kDeviceColumn = 3;

  CGridCtrlViewRest1(wxWindow* parent, CVelkora08Doc* document);
  ~CGridCtrlViewRest1() override;

  void OnUpdate(CUpdateSender* sender, int hint, CCommand* command) override;
  void FillGrid() override;
  void OnCellChanged(int row, int column) override;
  void OnCellCommitted(int row, int column) override;
  void OnRowsChanged(int row, int count) override;
  void InsertRows(int row, int count) override;
  void DeleteRows(int row, int count) override;
  void ShowGrid() override;

  CData2Ext* GetRestCategoryList() const { return RestCategoryList; }
  CData2Ext* GetDeviceChoiceRows() const { return DeviceChoiceRows; }
  CData2Ext* GetRestUsageRecord() const { return RestUsageRecord; }

 private:
  void FreeLists();
  // Fills a row's device choices with the devices of `category`.
  void FillDeviceChoices(CData2* choices, int category);
  // The frame elements and spring elements follow the entries of the copy.
  void UpdateElementsOfTheEntries();
  // Entry `n` of the copy after its device or category changed: the device's initial values when
  // the device is another than the document's, and with `deviceColumn` its model code.
  void TakeDeviceDefaults(int n, bool deviceColumn);

  CData2Ext* RestCategoryList = nullptr;
  CData2Ext* DeviceChoiceRows = nullptr;
  CData2Ext* RestUsageRecord = nullptr;
  CData2Ext* empty_;
};

class CGridCtrlViewRestDevice1 : public CGridCtrlView {
 public:
  CGridCtrlViewRestDevice1(wxWindow* parent, CVelkora08Doc* document);

  void OnUpdate(CUpdateSender* sender, int hint, CCommand* command) override;
  std::string GetGridFilePath() override;
  void FillGrid() override;
  void OnCellChanged(int row, int column) override;
  void ShowGrid() override;

  int DeviceType();
  SectoryData* GetCatalogueSelection() const { return picker_.Selection(); }
  // The device's type has no grid of its own: the shared read-only one is shown.
  bool IsShownOnly() const { return shownOnly_; }

 private:
  // Why the value typed into `column` names a catalogue entry the solvers would not find.
  std::string EntryRefusal(int column, double value);

  CCataloguePicker picker_;
  bool shownOnly_ = false;
};
