/*
 * Shows the input waves as a tree of analysis groups and their cases, opens the editor of a chosen
 * item, and copies one group or case onto another by drag and drop. The tree works from its own
 * copy of the model, which a document update refreshes before the items are rebuilt from it. Each
 * item below the top one carries a handle to a record holding its position text, tag and view
 * numbers, and opening and dragging both go through that record. A drop does not edit the tree's
 * copy: it submits a changed model to the document, and the items are rebuilt from there.
 */
#include "WaveDataTree.h"

#include "Brancor.h"
#include "Command.h"
#include "CoreText.h"
#include "DocHost.h"
#include "SettingTables.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "platform/message.h"
#include "platform/textfile.h"

namespace {

// The tags mark the draggable items and decide at the drop whether a group or a case is copied.
constexpr const char* kTagGroup = "WAVEGROUP";
constexpr const char* kTagCase = "WAVECASE";
// Template indexes and grid definitions of the wave editors.
constexpr int kGroupGrid = 20;
constexpr int kCaseGrid = 21;
constexpr int kCaseForm = 22;

}  // namespace

CWaveDataTree::CWaveDataTree(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame)
    : tree_(tree), app_(app), frame_(frame), model_(CreateVK08Data(0)), menu_(CreateCBrancorHelper()) {}

CVelkora08Doc* CWaveDataTree::Document() const { return app_ ? app_->GetCurrentDocument() : nullptr; }

CWaveDataTree::~CWaveDataTree() {
  ClearNodes();
  DeleteCBrancorHelper(menu_);
  DeleteVK08Data(model_);
}

// Frees the records but leaves the tree control alone, so items still in it would hold handles to
// records that are gone. Callers that go on using the tree delete its items first.
void CWaveDataTree::ClearNodes() {
  for (CData2* record : records_) DeleteCData2(record);
  records_.clear();
  nodes_.clear();
  items_.clear();
  dragging_ = false;
  dragItem_ = {};
}

// Handles count from 1, so handle 1 is records_[0], and 0 means an item without a record, such as
// the top one. A handle beyond the list also gives null.
CData2* CWaveDataTree::RecordOf(plat::TreeItem item) const {
  if (!item) return nullptr;
  const plat::TreeItemData handle = tree_.GetItemData(item);
  return handle >= 1 && handle <= records_.size() ? records_[handle - 1] : nullptr;
}

plat::TreeItem CWaveDataTree::ItemOf(const std::string& position) const {
  auto at = items_.find(position);
  return at == items_.end() ? plat::TreeItem{} : at->second;
}

std::string CWaveDataTree::GetTreeNodeTag(plat::TreeItem item) const {
  const CData2* record = RecordOf(item);
  return CData2Text(record, NODE_STR_TAG);
}

// The record is owned by records_; nodes_ and items_ only look it up by position. If a position
// comes twice, a message is shown and the later item takes over both maps, while the earlier
// record stays in records_ and is still freed with the rest.
void CWaveDataTree::AddNodeRecord(plat::TreeItem item, const NodeValues& values) {
  CData2* record = CreateCData2();
  SetCData2(record, 5, 30, 5);
  SetCData2LongData(record, NODE_INVIEW1NO, values.inView1No);
  SetCData2LongData(record, NODE_INVIEW2NO, values.inView2No);
  SetCData2LongData(record, NODE_CONTEXTMENUNO, values.contextMenu);
  SetCData2LongData(record, NODE_MENUINDEX, values.menuIndex);
  SetCData2LongData(record, NODE_KEY, values.key);
  SetCData2StrData(record, NODE_STR_POS, values.position.c_str());
  SetCData2StrData(record, NODE_STR_TAG, values.tag.c_str());
  records_.push_back(record);
  // Taken after the push, so the size is the new record's index plus one, as RecordOf expects.
  tree_.SetItemData(item, static_cast<plat::TreeItemData>(records_.size()));
  if (items_.count(values.position))
    plat::MessageBox(nullptr, plat::Format("メモリーリーク:%s", values.position.c_str()), "", plat::kMbOk);
  nodes_[values.position] = record;
  items_[values.position] = item;
}

// Rebuilds everything from model_, so tree items and record pointers taken before this call are no
// longer valid after it.
void CWaveDataTree::Build() {
  tree_.DeleteAllItems();
  ClearNodes();
  std::vector<plat::TreeItem> inserted;
  const plat::TreeItem top = tree_.InsertLastChild({}, "入力地震波", 2, 2);
  const plat::TreeItem folder = tree_.InsertLastChild(top, "解析グループ", 0, 0);
  // The folder gets an empty tag, which keeps it from being dragged or dropped on.
  AddNodeRecord(folder, {kGroupGrid, 141, 0, 0, 0, "0,0", ""});
  inserted = {top, folder};
  const int groups = GetVK08WaveGroupDataNum(model_);
  for (int i = 0; i < groups; ++i) {
    const CData2* group = GetVK08WaveGroupDataItem(model_, i);
    const plat::TreeItem groupItem = tree_.InsertLastChild(folder, CData2Text(group, 0), 0, 0);
    AddNodeRecord(groupItem, {kCaseGrid, 142, 1, i, 0, plat::Format("0,1,%d", i), kTagGroup});
    inserted.push_back(groupItem);
    // A group without case data stays in the tree as an item with no children.
    if (GetVK08WaveCaseData(model_, i) == nullptr) continue;
    const int cases = GetVK08WaveCaseDataNum(model_, i);
    for (int j = 0; j < cases; ++j) {
      const plat::TreeItem caseItem =
          tree_.InsertLastChild(groupItem, CData2Text(GetVK08WaveCaseDataItem(model_, i, j), 0), 0, 0);
      // The position holds the group index and then the case index: case 1 of group 2 gets
      // "0,1,2,1". The key is the group's own number, not its index.
      AddNodeRecord(caseItem,
                    {kCaseForm, 143, j, j, GetCData2No(group), plat::Format("0,1,%d,%d", i, j), kTagCase});
      inserted.push_back(caseItem);
    }
  }
  // Expanding waits until the children are in, since a tree control has nothing to open on an item
  // without them.
  for (plat::TreeItem item : inserted) tree_.Expand(item, plat::TreeExpand::kExpand);
}

// Brings model_ up to date and rebuilds the items. A reset only empties the tree and renews the
// menu, and a closed window only drops the selection; neither touches model_.
void CWaveDataTree::OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) {
  if (sender == static_cast<CUpdateSender*>(this)) return;
  if (kind == UPDATE_RESET) {
    tree_.DeleteAllItems();
    ClearNodes();
    tree_.Redraw();
    DeleteCBrancorHelper(menu_);
    menu_ = CreateCBrancorHelper();
    return;
  }
  if (kind == UPDATE_WINDOW_CLOSED) {
    tree_.SelectItem({});
    return;
  }
  if (frame_) frame_->SetCaptionText("データ更新中...");
  // An undo or redo brings back its command's part alone, as its edit brought it.
  if (TakesWholeModel(kind, command)) {
    CVelkora08Doc* doc = Document();
    if (doc && doc->GetModel()) CopyVK08Data(doc->GetModel(), model_);
    if (app_) ReadBrancorTreeMenu(menu_, app_->GetSettingFilePath(kSettingTableTreeMenus, kSettingItemWaveMenu).c_str());
  } else if (command && command->GetLastSource()) {
    command->CopyPart(command->GetLastSource(), model_, 0);
  }
  Build();
}

void CWaveDataTree::OpenItem(plat::TreeItem item) {
  const CData2* record = RecordOf(item);
  if (record == nullptr || GetCData2LongData(record, NODE_NODATA) == 1) return;
  if (frame_ == nullptr) return;
  frame_->OpenEditorWindow(NodeViewKey(record, 1));
}

// Refusing an empty tag here also means that an untagged item can never match the dragged one in
// IsDropTarget.
bool CWaveDataTree::BeginDrag(plat::TreeItem item) {
  if (GetTreeNodeTag(item).empty()) return false;
  dragItem_ = item;
  dragging_ = true;
  if (frame_) frame_->SetStatusText("");
  return true;
}

bool CWaveDataTree::IsDropTarget(plat::TreeItem item) const {
  return dragging_ && item && GetTreeNodeTag(item) == GetTreeNodeTag(dragItem_);
}

// Climbs from the parent of the item, so an item does not count as its own ancestor.
bool CWaveDataTree::IsAncestor(plat::TreeItem ancestor, plat::TreeItem item) const {
  for (plat::TreeItem parent = tree_.GetParentItem(item); parent; parent = tree_.GetParentItem(parent))
    if (parent == ancestor) return true;
  return false;
}

void CWaveDataTree::EndDrag(plat::TreeItem target) {
  if (!dragging_) return;
  // The drag state is cleared before the target is checked, so a refused drop ends the drag too.
  dragging_ = false;
  const plat::TreeItem source = dragItem_;
  dragItem_ = {};
  // Only onto an item of the same kind that does not lie under the dragged one.
  if (!target || GetTreeNodeTag(target) != GetTreeNodeTag(source) || IsAncestor(source, target)) return;
  const std::string tag = GetTreeNodeTag(target);
  if (tag == kTagGroup) CopyGroup(source, target);
  if (tag == kTagCase) CopyCase(source, target);
}

void CWaveDataTree::Report(const std::string& text) {
  if (frame_ == nullptr) return;
  frame_->SetStatusText(text);
  frame_->SetCaptionText(text);
}

// Copies the source group over the target in a working copy of the model and submits that copy.
// Fields of the position text count from 0, so field 2 of "0,1,3" is group index 3.
void CWaveDataTree::CopyGroup(plat::TreeItem source, plat::TreeItem target) {
  CVelkora08Doc* doc = Document();
  if (doc == nullptr) return;
  const int from = static_cast<int>(GetKeyItem(CData2Text(RecordOf(source), NODE_STR_POS), 2));
  const int to = static_cast<int>(GetKeyItem(CData2Text(RecordOf(target), NODE_STR_POS), 2));
  // Read before the submission for the same reason as the texts: the rebuild frees the target's
  // record.
  const int targetIndex = GetCData2LongData(RecordOf(target), NODE_MENUINDEX);
  // The texts are taken now: the submission rebuilds the items.
  const std::string text = " " + plat::Format("地震波グループ [%s] => [%s] コピーしました",
                                              tree_.GetItemText(source).c_str(), tree_.GetItemText(target).c_str());
  CVK08Data* model = CreateVK08Data(0);
  CopyVK08Data(model_, model);
  CopyVK08DataWaveGroupItem2(model_, model, from, to, 2);
  // The null sender matters: OnModelUpdate ignores updates sent by this tree itself, and the copy
  // would then not show up here.
  doc->UpdateModel(nullptr, model, UPDATE_WAVE_GROUP, targetIndex, targetIndex, -1, UPDATE_FLAGS_COPY);
  Report(text);
  DeleteVK08Data(model);
}

// Works like CopyGroup, but needs two indexes for each side: "0,1,2,1" gives group 2 and case 1.
// Source and target may lie in different groups, so the message names the group of each.
void CWaveDataTree::CopyCase(plat::TreeItem source, plat::TreeItem target) {
  CVelkora08Doc* doc = Document();
  if (doc == nullptr) return;
  const std::string sourceKey = CData2Text(RecordOf(source), NODE_STR_POS);
  const std::string targetKey = CData2Text(RecordOf(target), NODE_STR_POS);
  const int sourceGroup = static_cast<int>(GetKeyItem(sourceKey, 2));
  const int sourceCase = static_cast<int>(GetKeyItem(sourceKey, 3));
  const int targetGroup = static_cast<int>(GetKeyItem(targetKey, 2));
  const int targetCase = static_cast<int>(GetKeyItem(targetKey, 3));
  const std::string text =
      " " + plat::Format("地震波ケース [%s-%s] => [%s-%s] コピーしました",
                         CData2Text(GetVK08WaveGroupDataItem(model_, sourceGroup), 0).c_str(),
                         tree_.GetItemText(source).c_str(),
                         CData2Text(GetVK08WaveGroupDataItem(model_, targetGroup), 0).c_str(),
                         tree_.GetItemText(target).c_str());
  CVK08Data* model = CreateVK08Data(0);
  CopyVK08Data(model_, model);
  CopyVK08DataWaveCaseItem2(model_, model, sourceGroup, sourceCase, targetGroup, targetCase, 2);
  doc->UpdateModel(nullptr, model, UPDATE_WAVE_CASE, targetGroup, -1, -1, UPDATE_FLAGS_COPY);
  Report(text);
  // The working copy belongs to this method and is freed once the document has been updated.
  DeleteVK08Data(model);
}
