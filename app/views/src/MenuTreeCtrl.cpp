/*
 * Keeps menu-driven navigation trees in step with the document. A model update either copies the
 * whole model and builds the items anew, or copies the command's part and refreshes the items that
 * stand. Both ways end in BuildTree, which gives the helper the tables of the private copy chosen
 * by the derived class before the library makes the items. A selection goes the other way, from
 * the item's data through the helper's records to an editor window or a dialog.
 */
#include "MenuTreeCtrl.h"

#include "Brancor.h"
#include "BuildingStructTree.h"
#include "Command.h"
#include "DocHost.h"
#include "SettingTables.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "platform/path.h"

// ---- CMenuTreeCtrl ----

CMenuTreeCtrl::CMenuTreeCtrl(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame, int menuItem)
    : tree_(tree),
      app_(app),
      frame_(frame),
      menuItem_(menuItem),
      model_(CreateVK08Data(0)),
      helper_(CreateCBrancorHelper()) {}

CMenuTreeCtrl::~CMenuTreeCtrl() {
  // The helper has been given tables of the model copy, so it goes before the copy does.
  DeleteCBrancorHelper(helper_);
  DeleteVK08Data(model_);
}

CVelkora08Doc* CMenuTreeCtrl::Document() const { return app_ ? app_->GetCurrentDocument() : nullptr; }

std::string CMenuTreeCtrl::GetMenuFilePath() const {
  if (!app_) return {};
  return app_->GetSettingFilePath(kSettingTableTreeMenus, menuItem_);
}

CData2* CMenuTreeCtrl::GetNodeRecord(plat::TreeItem item) const {
  if (!item) return nullptr;
  const plat::TreeItemData data = tree_.GetItemData(item);
  // The item data is the record's index in the helper's tree info. Zero stands for no record, so
  // the record at index 0 is not reached through an item.
  return data == 0 ? nullptr : GetCData2ExtData(GetBrancorTreeInfo(helper_), static_cast<int>(data));
}

bool CMenuTreeCtrl::GetViewKey(plat::TreeItem item, ViewKey& key) const {
  CData2* record = GetNodeRecord(item);
  if (!record) return false;
  key = NodeViewKey(record, 1);
  return true;
}

void CMenuTreeCtrl::BuildTree() {
  if (!LoadImages()) return;
  // Clearing first keeps the table numbers right: without it each refresh would append the tables
  // behind those of the build before.
  ClearBrancorAllData(helper_);
  RegisterData(helper_);
  if (CanBuild()) MakeBrancorTreeMenu(&tree_, helper_);
}

void CMenuTreeCtrl::OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) {
  if (sender == static_cast<CUpdateSender*>(this)) return;
  if (kind == UPDATE_RESET) {
    // The items carry indexes into the helper's records, so they go before the helper is replaced.
    tree_.DeleteAllItems();
    tree_.Redraw();
    DeleteCBrancorHelper(helper_);
    helper_ = CreateCBrancorHelper();
    return;
  }
  if (kind == UPDATE_WINDOW_CLOSED) {
    // With nothing selected, picking the closed window's item again is a change of selection and
    // can open it once more.
    tree_.SelectItem({});
    return;
  }
  BeginUpdate();
  // An undo or redo brings back its command's part alone, refreshed in place as its edit was.
  if (TakesWholeModel(kind, command)) {
    CVelkora08Doc* doc = Document();
    if (doc && doc->GetModel()) CopyVK08Data(doc->GetModel(), model_);
    // A file that cannot be read is reported by the XML library; the build then makes nothing.
    ReadBrancorTreeMenu(helper_, GetMenuFilePath().c_str());
    // Deleting the items is what makes this a new build; the edit branch below leaves them
    // standing for the library to refresh.
    tree_.DeleteAllItems();
    BuildTree();
    if (plat::TreeItem root = tree_.GetRootItem()) tree_.Expand(root, plat::TreeExpand::kExpand);
  } else {
    if (command && command->GetLastSource()) command->CopyPart(command->GetLastSource(), model_, 0);
    BuildTree();
  }
  EndUpdate();
}

// ---- CCalcConditionTreeCtrl ----

CCalcConditionTreeCtrl::CCalcConditionTreeCtrl(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame)
    : CMenuTreeCtrl(tree, app, frame, kSettingItemCalcMenu) {}

void CCalcConditionTreeCtrl::RegisterData(CBrancorHelper* helper) {
  CVK08Data* model = GetModelCopy();
  AddCBrancorData2(helper, AsCData2(GetVK08BaseData(model)));
  AddCBrancorData2Ext(helper, GetVK08FlorData(model));
  AddCBrancorData2Ext(helper, GetVK08KaiData(model));
  AddCBrancorData2Ext(helper, GetVK08FramData(model, 1));
  AddCBrancorData2Ext(helper, GetVK08FramData(model, 0));
  // The frames again, missing while a direction has none: the menu file's frame items are then
  // left out, instead of an item that shows its label format and opens an empty window.
  for (int isX : {1, 0}) {
    CData2Ext* frames = GetVK08FramData(model, isX);
    // The call is made for a null table too, so that the number after it holds: without X frames,
    // table 4 is missing and the Y frames are still table 5.
    AddCBrancorData2Ext(helper, frames && GetCData2ExtSize(frames) > 0 ? frames : nullptr);
  }
}

// Only the table's presence counts here, not its size: an X frame table with no records still lets
// the tree be built.
bool CCalcConditionTreeCtrl::CanBuild() const { return GetVK08FramData(GetModelCopy(), 1) != nullptr; }

void CCalcConditionTreeCtrl::OnSelChanged(plat::TreeItem item) {
  ViewKey key;
  if (!GetViewKey(item, key)) return;
  if (Frame()) Frame()->OpenEditorWindow(key);
}

// ---- COutDataTreeCtrl ----

COutDataTreeCtrl::COutDataTreeCtrl(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame)
    : CMenuTreeCtrl(tree, app, frame, kSettingItemOutMenu) {}

void COutDataTreeCtrl::RegisterData(CBrancorHelper* helper) {
  CVK08Data* model = GetModelCopy();
  AddCBrancorData2(helper, AsCData2(GetVK08BaseData(model)));
  AddCBrancorData2Ext(helper, GetVK08OutInfo1Data(model));
  AddCBrancorData2Ext(helper, GetVK08WaveGroupData(model));
}

void COutDataTreeCtrl::OnSelChanged(plat::TreeItem item) {
  CData2* record = GetNodeRecord(item);
  if (record && CData2Text(record, BRANCOR_STR_POS) == kOutputModeItemPos) ShowOutputModeDialog();
}
