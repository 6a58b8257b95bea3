/*
 * Shows the building's parts as a tree and turns menu commands, renames and drags on it into model
 * changes. It reads from its own copy, model_: an update first copies the changed part into it,
 * then either the whole tree is built again or a branch is refreshed against the counts taken
 * before the copy. An item is known by a comma path such as "0,3,2", and maps lead from the path
 * to the item and to the handle of its record. Menu edits go through a working copy to the
 * document and return as an update, while a rename or restoring-force reload changes the tree
 * directly. After a rebuild, open folders, selection and scroll position are found again by path.
 */
#include "BuildingStructTree.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include "Command.h"
#include "DocHost.h"
#include "Lodric.h"
#include "Morrant.h"
#include "StoreyQuestion.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "platform/encoding.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace {

using plat::TreeItem;

// The only device that gets items of its own: values typed in by hand.
constexpr int32_t kTreeDevice = 100;
constexpr int kImageLeaf = 0;
constexpr int kImageFolder = 2;

// A tag marks an item that can be dragged: CanDrop wants the same tag on both ends. ExpandBuilt
// also leaves tagged items closed.
constexpr const char* kTagFrame = "FRAM";
constexpr const char* kTagFloorPoint = "FLOR_POINT";

// Gives null for a missing table or an index outside it. The rename and the floor-point copy rely
// on that to give up quietly.
CData2* RowOf(CData2Ext* table, int index) {
  return table && index >= 0 && index < GetCData2ExtSize(table) ? GetCData2ExtData(table, index) : nullptr;
}

// The second number of a frame's path, so X frame 2 is "0,3,2" and Y frame 2 is "0,4,2".
// CopyFrameByDrag reads the direction back from it.
int Section(bool isX) { return isX ? 3 : 4; }

}  // namespace

// Carries over the record fields that choose the editor window and its contents. The new-window
// wish comes from the caller, as the record does not hold it.
ViewKey NodeViewKey(const CData2* record, int newWindow) {
  ViewKey key;
  key.inView1No = GetCData2LongData(record, NODE_INVIEW1NO);
  key.inView2No = GetCData2LongData(record, NODE_INVIEW2NO);
  key.menuIndex = GetCData2LongData(record, NODE_MENUINDEX);
  key.key = GetCData2LongData(record, NODE_KEY);
  key.strKey1 = CData2Text(record, NODE_STR_KEY1);
  key.strUserKey1 = CData2Text(record, NODE_STR_USERKEY1);
  key.strPos = CData2Text(record, NODE_STR_POS);
  key.newWindow = newWindow;
  return key;
}

// Reads the number at a zero-based place of a path: in "0,3,12" place 2 gives 12, and place 3
// gives -1 because there is no third comma. Reading stops at the first character that is not a
// digit, so a part "0_100" gives 0.
long GetKeyItem(const std::string& key, int index) {
  if (index < 0) return -1;
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t comma = plat::FindChar(key, ',', start);
    if (comma == std::string::npos) return -1;
    start = comma + 1;
  }
  size_t end = plat::FindChar(key, ',', start);
  std::string part = key.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return std::strtol(part.c_str(), nullptr, 10);
}

// One item as it is inserted: text, picture, view key and the other slots of its record.
struct CBuildingStructTreeCtrl::Node {
  Node(std::string key, std::string label, int image, int view1, int view2, bool noData = false)
      : key(std::move(key)), label(std::move(label)), image(image), view1(view1), view2(view2), noData(noData) {}
  // The item's path, stored as NODE_STR_POS and used as the key of both maps, so it must be unique
  // in the tree.
  std::string key;
  std::string label;
  int image = kImageLeaf;
  int view1 = 0;
  int view2 = 0;
  // Becomes NODE_NODATA: the item is painted grey and OpenNodeView refuses to open it.
  bool noData = false;
  int keyNo = 0;
  // The index the item stands for: for a frame its row in the table, for a floor its place counted
  // from the top, which has to be turned round before it is used as a row.
  int menuIndex = 0;
  int contextMenu = 0;
  // A number written as text: the device number for device items, the restoring-force type for the
  // items under "0,9".
  std::string userKey1;
  std::string tag;
};

// A branch of element-type springs under a folder: its sub-items, one of which holds the item
// of the hand-typed device.
struct CBuildingStructTreeCtrl::Branch {
  struct Leaf {
    const char* key;
    const char* label;
    int view1;
    int view2;
    // Such a leaf is left out entirely, not greyed, when the model is not in the isolation-design
    // mode.
    bool isolationOnly;
  };
  int code;  // element-type code: count and device count
  const char* key;
  const char* label;
  std::vector<Leaf> leaves;
  // Index into leaves of the one that gets the device item. It counts the full list, including
  // leaves that InsertBranchItems skips.
  size_t deviceParent;
  const char* deviceKey;  // followed by "0_<device>"
  int deviceView1;
  int deviceView2;
  // When true, the device item appears only if some element of the branch uses the device; when
  // false, it is enough that the device list contains it.
  bool deviceCountTest;
  bool rocking;  // grey in the isolation-design mode, children with the folder's flag
};

namespace {

using Branch = CBuildingStructTreeCtrl::Branch;

// The device item's path is deviceKey plus "0_100", here "0,5,1,0_100", which places it by name
// under the basic-data leaf "0,5,1".
const Branch kMss{60,
                  "0,5",
                  "MSS要素",
                  {{"0,5,0", "MSS要素の位置データ", 14, 62, false},
                   {"0,5,1", "MSS要素の基本データ", 13, 61, false},
                   {"0,5,2", "減衰データ", 1, 63, false}},
                  1,
                  "0,5,1,",
                  6,
                  500,
                  true,
                  false};
const Branch kSwayX{120,
                    "0,6,3",
                    "Xスウェイ",
                    {{"0,6,3,0", "Xスウェイ要素の位置データ", 36, 92, false},
                     {"0,6,3,1", "Xスウェイ要素の基本データ", 18, 91, false},
                     {"0,6,3,2", "減衰データ", 1, 93, false}},
                    1,
                    "0,6,3,1,",
                    6,
                    700,
                    false,
                    false};
const Branch kSwayY{130,
                    "0,6,4",
                    "Yスウェイ",
                    {{"0,6,4,0", "Yスウェイ要素の位置データ", 36, 102, false},
                     {"0,6,4,1", "Yスウェイ要素の基本データ", 18, 101, false},
                     {"0,6,4,2", "減衰データ", 1, 103, false}},
                    1,
                    "0,6,4,1,",
                    6,
                    900,
                    false,
                    false};
const Branch kBaseMss{70,
                      "0,6,5",
                      "基礎部MSS",
                      {{"0,6,5,0", "基礎部MSSの位置データ", 14, 112, false},
                       {"0,6,5,1", "基礎部MSSの基本データ", 17, 111, false},
                       {"0,6,5,2", "減衰データ", 33, 113, false},
                       {"0,6,5,3", "特殊な復元力特性番号と長期軸力", 34, 115, true}},
                      1,
                      "0,35,5,1,",
                      35,
                      1100,
                      false,
                      false};
// Rocking has no leaf for positions, so its basic data is leaf 0 and holds the device item; the
// MSS and sway branches use leaf 1 for that.
const Branch kRockX{140,
                    "0,6,6",
                    "Xロッキング",
                    {{"0,6,6,0", "Xロッキングの基本データ", 19, 121, false}, {"0,6,6,1", "減衰データ", 1, 123, false}},
                    0,
                    "0,6,6,0,",
                    6,
                    1300,
                    true,
                    true};
const Branch kRockY{150,
                    "0,6,7",
                    "Yロッキング",
                    {{"0,6,7,0", "Yロッキングの基本データ", 19, 131, false}, {"0,6,7,1", "減衰データ", 1, 133, false}},
                    0,
                    "0,6,7,0,",
                    6,
                    1500,
                    true,
                    true};

}  // namespace

// ---- construction ----

CBuildingStructTreeCtrl::CBuildingStructTreeCtrl(plat::TreeControl& tree, CAppServices* app, CFrameServices* frame)
    : tree_(tree), app_(app), frame_(frame), model_(CreateVK08Data(0)) {}

// The records belong to this class and not to the tree control, so they are freed here together
// with the model copy.
CBuildingStructTreeCtrl::~CBuildingStructTreeCtrl() {
  ClearNodeRecords();
  DeleteVK08Data(model_);
}

// Null when there are no application services or no document is open, so callers test it before
// use.
CVelkora08Doc* CBuildingStructTreeCtrl::Document() const { return app_ ? app_->GetCurrentDocument() : nullptr; }

// ---- node records ----

CData2* CBuildingStructTreeCtrl::MakeNodeRecord(TreeItem item, int inView1No, int inView2No, int noData, int key,
                                                int menuIndex, int contextMenuNo, const std::string& pos,
                                                const std::string& userKey1, const std::string& tag) {
  CData2* record = CreateCData2();
  SetCData2(record, 5, 30, 5);
  SetCData2LongData(record, NODE_INVIEW1NO, inView1No);
  SetCData2LongData(record, NODE_INVIEW2NO, inView2No);
  SetCData2LongData(record, NODE_CONTEXTMENUNO, contextMenuNo);
  SetCData2LongData(record, NODE_MENUINDEX, menuIndex);
  SetCData2LongData(record, NODE_KEY, key);
  SetCData2LongData(record, NODE_NODATA, noData);
  SetCData2StrData(record, NODE_STR_USERKEY1, userKey1.c_str());
  SetCData2StrData(record, NODE_STR_POS, pos.c_str());
  SetCData2StrData(record, NODE_STR_TAG, tag.c_str());
  // The item stores a number and not the record's address. Numbers are not reused after a clear,
  // so a handle left over in an old item finds no new record by mistake.
  uint32_t handle = nextHandle_++;
  records_[handle] = record;
  tree_.SetItemData(item, handle);
  // Two items under one path would make the maps lose the first: they then lead to the newer item,
  // while the older record stays in records_. The message makes such a clash in the path scheme
  // show up at once.
  if (itemMap_.count(pos)) plat::MessageBox(nullptr, plat::Format("メモリーリーク:%s", pos.c_str()), "", plat::kMbOk);
  itemMap_[pos] = item;
  recordMap_[pos] = handle;
  return record;
}

// An empty item means the path is not in the tree, which is normal for parts that the counts or
// the mode left out. Callers use it to skip work.
TreeItem CBuildingStructTreeCtrl::FindNodeItem(const std::string& key) const {
  auto at = itemMap_.find(key);
  return at == itemMap_.end() ? TreeItem{} : at->second;
}

// Goes from item to handle to record. The result is null for an empty item and for one without a
// record, such as the top item that RebuildTree inserts directly, so callers must test it.
CData2* CBuildingStructTreeCtrl::GetNodeRecord(TreeItem item) const {
  if (!item) return nullptr;
  auto at = records_.find(tree_.GetItemData(item));
  return at == records_.end() ? nullptr : at->second;
}

// Frees the record and drops the path from both maps, but leaves the item itself in the tree;
// RemoveSubtree deletes that afterwards.
void CBuildingStructTreeCtrl::RemoveNodeRecord(const std::string& key, TreeItem item) {
  if (item) {
    auto at = records_.find(tree_.GetItemData(item));
    if (at != records_.end()) {
      DeleteCData2(at->second);
      records_.erase(at);
    }
    tree_.SetItemData(item, 0);
  }
  itemMap_.erase(key);
  recordMap_.erase(key);
}

// Frees the records but does not touch the tree's items, so it goes together with DeleteAllItems
// wherever the control lives on.
void CBuildingStructTreeCtrl::ClearNodeRecords() {
  itemMap_.clear();
  for (auto& [handle, record] : records_) DeleteCData2(record);
  records_.clear();
  recordMap_.clear();
}

std::string CBuildingStructTreeCtrl::GetNodeTag(TreeItem item) const { return CData2Text(GetNodeRecord(item), NODE_STR_TAG); }

// The one way an item and its record are made together; an item inserted directly into the control
// would have no path and could not be found again.
TreeItem CBuildingStructTreeCtrl::InsertNode(TreeItem parent, const Node& node) {
  TreeItem item = tree_.InsertLastChild(parent, node.label, node.image, node.image);
  MakeNodeRecord(item, node.view1, node.view2, node.noData ? 1 : 0, node.keyNo, node.menuIndex, node.contextMenu,
                 node.key, node.userKey1, node.tag);
  return item;
}

// Changes the flag in the record alone. The item keeps its old colour until ColourItems runs,
// which OnModelUpdate does after a refresh. A path that is not in the tree is ignored.
void CBuildingStructTreeCtrl::SetNoData(const std::string& key, bool noData) {
  auto at = recordMap_.find(key);
  if (at == recordMap_.end()) return;
  auto record = records_.find(at->second);
  if (record != records_.end()) SetCData2LongData(record->second, NODE_NODATA, noData ? 1 : 0);
}

// Works from the bottom up, so that the records of the children are freed before the control drops
// their items along with the parent.
void CBuildingStructTreeCtrl::RemoveSubtree(TreeItem item) {
  if (!item) return;
  for (TreeItem child = tree_.GetFirstChild(item); child;) {
    // The next sibling is fetched first, because after the child is deleted there is nothing left
    // to step on from.
    TreeItem next = tree_.GetNextSibling(child);
    RemoveSubtree(child);
    child = next;
  }
  // The record must go while the item still exists, since it is found through the handle stored in
  // the item.
  if (CData2* record = GetNodeRecord(item)) RemoveNodeRecord(CData2Text(record, NODE_STR_POS), item);
  tree_.DeleteItem(item);
}

void CBuildingStructTreeCtrl::RemoveNode(const std::string& key) { RemoveSubtree(FindNodeItem(key)); }

// ---- model ----

CBuildingStructTreeCtrl::Counts CBuildingStructTreeCtrl::ReadCounts() const {
  Counts c;
  for (int axis = 0; axis < 3; ++axis) c.grid[axis] = GetVK08GridDataNum(model_, axis);
  c.floors = GetVK08FlorDataNum(model_);
  c.groups = GetVK08ElmGroupDataNum(model_);
  c.mss = GetVK08MssDataNum(model_);
  c.baseMss = GetVK08BaseMssDataNum(model_);
  // These arrays are indexed by isX: element 1 is the X direction and element 0 is Y. BranchCount
  // and the refreshes depend on that order.
  for (int isX = 0; isX < 2; ++isX) {
    c.frames[isX] = GetVK08FramDataNum(model_, isX);
    c.sway[isX] = GetVK08SwayDataNum(model_, isX);
    c.rock[isX] = GetVK08RockDataNum(model_, isX);
  }
  c.modes = GetVK08ModeDataNum(model_);
  return c;
}

namespace {

// Picks the count that belongs to a branch's element-type code, for instance 120 gives the X sway
// count. An unknown code gives 0 and so reads as an empty branch.
int BranchCount(const int code, const int mss, const int baseMss, const int* sway, const int* rock) {
  switch (code) {
    case 60: return mss;
    case 70: return baseMss;
    case 120: return sway[1];
    case 130: return sway[0];
    case 140: return rock[1];
    case 150: return rock[0];
  }
  return 0;
}

}  // namespace

// The mode is the lowest bit of field 3 in the basic data, so 1 and 3 both mean isolation design
// and 2 does not. Without basic data the answer is no.
bool CBuildingStructTreeCtrl::IsIsolation() const {
  CData2Ext* base = GetVK08BaseData(model_);
  return base && (GetCData2LongData(AsCData2(base), 3) & 1) != 0;
}

// Brings just the changed part from the command into model_. Without a command or a source nothing
// is copied, and a refresh that follows shows what the copy already held.
void CBuildingStructTreeCtrl::CopyPart(CCommand* command) {
  if (command && command->GetLastSource()) command->CopyPart(command->GetLastSource(), model_, 0);
}

// ---- full build ----

std::string CBuildingStructTreeCtrl::RestLabel() const {
  // Indexed by the restoring-force case, so the three formats must stay in the order of the
  // REST_CASE values.
  static const char* const kFormats[] = {"%s[標準]", "%s[負側]", "%s[正側]"};
  CVelkora08Doc* doc = Document();
  int restCase = doc ? doc->GetRestCase() : REST_CASE_STANDARD;
  // A case outside 0 to 2 would read past the formats; it is named as the standard one.
  if (restCase < 0 || restCase > 2) restCase = REST_CASE_STANDARD;
  return plat::Format(kFormats[restCase], "特殊な復元力特性");
}

// Lists the storeys from the top down although the table runs the other way: with 5 floors, item 0
// shows row 4 and item 4 shows row 0. The record keeps the place from the top, and the edits turn
// it back with count - place - 1.
void CBuildingStructTreeCtrl::InsertFloorPoints(TreeItem folder) {
  CData2Ext* floors = GetVK08FlorData(model_);
  int n = GetVK08FlorDataNum(model_);
  for (int i = 0; i < n; ++i) {
    Node node{plat::Format("0,2,3,%d", i), CData2Text(RowOf(floors, n - 1 - i), 0), kImageLeaf, 3, 35};
    node.keyNo = i;
    node.menuIndex = i;
    node.contextMenu = TREE_MENU_STORY;
    node.tag = kTagFloorPoint;
    InsertNode(folder, node);
  }
}

// Adds the item of the hand-typed device under the frame's elements, for X frame 2 as
// "0,3,2,0_100". It does nothing when the elements item is absent, the device is not in the list
// or no element of the frame uses it, so refreshes may call it without a test.
void CBuildingStructTreeCtrl::InsertFrameDevice(int isX, int index) {
  int section = Section(isX);
  TreeItem elements = FindNodeItem(plat::Format("0,%d,%d,0", section, index));
  CData2* device = FindCData2ExtData(GetVK08DeviceListData(model_), 0, kTreeDevice);
  if (!elements || !device || GetVK08FramElmDeviceNum(model_, isX, index, kTreeDevice) <= 0) return;
  Node node{plat::Format("0,%d,%d,%d_%d", section, index, 0, kTreeDevice), CData2NameText(device), kImageLeaf, 6,
            isX ? 100 : 300};
  node.menuIndex = index;
  node.userKey1 = std::to_string(kTreeDevice);
  InsertNode(elements, node);
}

// Appends the frame at the end of its folder, so frames must be inserted in rising order. The view
// numbers build on 40 for X and 50 for Y: X gives 41 for the frame, 42 for its elements and 44 for
// its damping.
void CBuildingStructTreeCtrl::InsertFrame(int isX, int index) {
  int section = Section(isX);
  int view = isX ? 40 : 50;
  TreeItem folder = FindNodeItem(plat::Format("0,%d", section));
  if (!folder) return;
  Node frame{plat::Format("0,%d,%d", section, index), CData2Text(RowOf(GetVK08FramData(model_, isX), index), 0),
             kImageFolder, NODE_FOLDER_VIEW, view + 1};
  frame.menuIndex = index;
  frame.contextMenu = isX ? TREE_MENU_FRAME_X : TREE_MENU_FRAME_Y;
  frame.tag = kTagFrame;
  TreeItem item = InsertNode(folder, frame);
  Node elements{plat::Format("0,%d,%d,0", section, index), "フレーム要素の基本データ", kImageLeaf, 10, view + 2};
  elements.menuIndex = index;
  InsertNode(item, elements);
  // Must follow the elements item, which it looks up by path, and precede the damping, because
  // items are appended in order.
  InsertFrameDevice(isX, index);
  Node damping{plat::Format("0,%d,%d,2", section, index), "減衰データ", kImageLeaf, 12, view + 4};
  damping.menuIndex = index;
  InsertNode(item, damping);
}

// Finds the leaf that holds the device by its path, so that leaf has to be in the tree already;
// otherwise nothing is added.
void CBuildingStructTreeCtrl::InsertBranchDevice(const Branch& branch) {
  TreeItem parent = FindNodeItem(branch.leaves[branch.deviceParent].key);
  CData2* device = FindCData2ExtData(GetVK08DeviceListData(model_), 0, kTreeDevice);
  if (!parent || !device) return;
  if (branch.deviceCountTest && GetVK08ElmTypeDeviceNum(model_, branch.code, kTreeDevice) <= 0) return;
  Node node{plat::Format("%s%d_%d", branch.deviceKey, 0, kTreeDevice), CData2NameText(device), kImageLeaf, branch.deviceView1,
            branch.deviceView2};
  // The device item takes over its leaf's grey state, so it cannot be opened where the leaf itself
  // cannot.
  node.noData = GetCData2LongData(GetNodeRecord(parent), NODE_NODATA) != 0;
  node.userKey1 = std::to_string(kTreeDevice);
  InsertNode(parent, node);
}

// Adds the leaves to a folder that must be empty, since a second run would give the same paths
// twice.
void CBuildingStructTreeCtrl::InsertBranchItems(const Branch& branch) {
  TreeItem folder = FindNodeItem(branch.key);
  if (!folder) return;
  // The flag is read from the folder's record, so callers have to set it before the leaves are
  // inserted.
  bool folderGrey = GetCData2LongData(GetNodeRecord(folder), NODE_NODATA) != 0;
  bool isolation = IsIsolation();
  for (size_t i = 0; i < branch.leaves.size(); ++i) {
    const Branch::Leaf& leaf = branch.leaves[i];
    if (leaf.isolationOnly && !isolation) continue;
    Node node{leaf.key, leaf.label, kImageLeaf, leaf.view1, leaf.view2};
    node.noData = branch.rocking && folderGrey;
    InsertNode(folder, node);
    // The device goes in right after its own leaf exists, because InsertBranchDevice looks that
    // leaf up.
    if (i == branch.deviceParent) InsertBranchDevice(branch);
  }
}

// Appends one item for each entry of the table. The folder must have been emptied before, which
// RefreshRestNodes and RebuildTree see to.
void CBuildingStructTreeCtrl::InsertRestItems() {
  TreeItem folder = FindNodeItem("0,9");
  if (!folder) return;
  CData2Ext* rest = GetVK08RestData(model_);
  int n = GetVK08RestDataNum(model_);
  for (int i = 0; i < n; ++i) {
    CData2* entry = RowOf(rest, i);
    // The entry names its device by its number in the device list; the item opens the grid of
    // that device's restoring-force type (a number without a record is taken as the type).
    int type = GetCData2LongData(entry, 2);
    if (CData2* device = type != 0 ? FindCData2ExtData(GetVK08DeviceListData(model_), 0, type) : nullptr)
      type = GetCData2LongData(device, 2);
    // Type 1100 is shown with the grid of type 157, so both open view 157 + 500 = 657. This must
    // come before the node is built, as the view and the user key are taken from type.
    if (type == 1100) type = 157;
    // The label counts from 1 and the path from 0: the first entry is "0,9,0" and its label starts
    // with "1:".
    Node node{plat::Format("0,9,%d", i), plat::Format("%d:%s", i + 1, CData2Text(entry, 0).c_str()), kImageLeaf, 37,
              type + 500};
    // Type 0 means that no device or type is set, so there is no grid to open.
    node.noData = type == 0;
    node.menuIndex = i;
    node.userKey1 = std::to_string(type);
    InsertNode(folder, node);
  }
}

// Sets flags without inserting or removing items, because the three axis items are there in every
// built tree. The colours follow with the next ColourItems.
void CBuildingStructTreeCtrl::SetGridFlags() {
  int lines[3];
  for (int axis = 0; axis < 3; ++axis) {
    lines[axis] = GetVK08GridDataNum(model_, axis);
    SetNoData(plat::Format("0,1,%d", axis), lines[axis] <= 0);
  }
  // A single X or Y line does not count as a grid for the folder, but a single Z line does: counts
  // 1, 1, 0 grey the folder, while 2, 1, 0 or 1, 1, 1 do not.
  SetNoData("0,1", lines[0] <= 1 && lines[1] <= 1 && lines[2] <= 0);
}

// Builds everything anew from model_, which must already hold the new data. If the pictures cannot
// be loaded the old tree stays. Open folders and the selection are lost here; OnModelUpdate puts
// them back when needed.
void CBuildingStructTreeCtrl::RebuildTree() {
  if (!LoadImages()) return;
  // Lets OnModelUpdate see, by comparing before and after, that items were remade and the
  // engineer's place has to be restored.
  ++builds_;
  tree_.DeleteAllItems();
  ClearNodeRecords();

  Counts c = ReadCounts();
  bool isolation = IsIsolation();
  // The top item gets no record and therefore has an empty path. NearestItem answers an empty path
  // with the root, so a selection on the top item survives a rebuild.
  TreeItem top = tree_.InsertLastChild({}, "建物構造", kImageFolder, kImageFolder);
  auto add = [&](TreeItem parent, const char* key, std::string label, int image, int view1, int view2,
                 bool noData) {
    Node node{key, std::move(label), image, view1, view2, noData};
    return InsertNode(parent, node);
  };

  add(top, "0,0", "モデルの基本データ", kImageLeaf, 0, 0, false);
  TreeItem grid = add(top, "0,1", "グリッド", kImageFolder, NODE_FOLDER_VIEW, 0, false);
  add(grid, "0,1,0", "X-グリッド", kImageLeaf, 8, 81, false);
  add(grid, "0,1,1", "Y-グリッド", kImageLeaf, 8, 82, false);
  add(grid, "0,1,2", "Z-グリッド", kImageLeaf, 8, 83, false);
  // Has to come after the four grid items, as SetNoData ignores paths that are not yet in the
  // tree.
  SetGridFlags();

  bool noFloors = c.floors <= 0;
  TreeItem floors = add(top, "0,2", plat::Format("剛床:%d", c.floors), kImageFolder, NODE_FOLDER_VIEW, 0, noFloors);
  add(floors, "0,2,0", "剛床の基本データ", kImageLeaf, 2, 31, noFloors);
  add(floors, "0,2,2", "減衰データ", kImageLeaf, 16, 33, noFloors);
  InsertFloorPoints(add(floors, "0,2,3", "剛床の外周点", kImageFolder, NODE_FOLDER_VIEW, 0, noFloors));
  add(top, "0,25,0", "要素群の基本データ", kImageLeaf, 23, 36, c.groups <= 0);

  for (int isX : {1, 0}) {
    // The folder is inserted before its frames because InsertFrame finds it by path and returns
    // without it.
    add(top, isX ? "0,3" : "0,4", isX ? "Xフレームの基本データ" : "Yフレームの基本データ", kImageLeaf, 9,
        isX ? 41 : 51, c.frames[isX] <= 0);
    for (int i = 0; i < c.frames[isX]; ++i) InsertFrame(isX, i);
  }

  auto branch = [&](TreeItem parent, const Branch& b) {
    int count = BranchCount(b.code, c.mss, c.baseMss, c.sway, c.rock);
    // The folder is shown even when the branch has no elements, but grey. Rocking is also grey in
    // the isolation-design mode, although its elements may exist; the leaves then take the flag
    // from here.
    add(parent, b.key, b.label, kImageFolder, NODE_FOLDER_VIEW, 0, count <= 0 || (b.rocking && isolation));
    if (count > 0) InsertBranchItems(b);
  };
  branch(top, kMss);
  TreeItem base = add(top, "0,6", "基礎部", kImageFolder, NODE_FOLDER_VIEW, 0, false);
  add(base, "0,6,0", "基礎部の基本データ", kImageLeaf, 29, 71, false);
  add(base, "0,6,1", "基礎部の減衰データ", kImageLeaf, 30, 72, false);
  for (const Branch* b : {&kSwayX, &kSwayY, &kBaseMss, &kRockX, &kRockY}) branch(base, *b);

  TreeItem nodes = add(top, "0,7", "節点", kImageFolder, NODE_FOLDER_VIEW, 0, false);
  add(nodes, "0,7,0", "節点データ", kImageLeaf, 28, 191, false);
  bool noModes = c.modes <= 0;
  TreeItem modes = add(top, "0,8", "モードデータ", kImageFolder, NODE_FOLDER_VIEW, 0, noModes);
  add(modes, "0,8,0", "モードの減衰データ", kImageLeaf, 1, 151, noModes);
  Node rest{"0,9", RestLabel(), kImageLeaf, 31, 211, noModes};
  // The menu that switches between the restoring-force cases is offered in the isolation-design
  // mode only.
  rest.contextMenu = isolation ? TREE_MENU_REST : 0;
  InsertNode(top, rest);
  InsertRestItems();

  ExpandBuilt(top);
  ColourItems();
}

// Opens the whole tree apart from the floor-point folder "0,2,3" and the tagged items, which would
// make it too long. Children of a closed item are visited too, so they already stand open when the
// engineer opens it.
void CBuildingStructTreeCtrl::ExpandBuilt(TreeItem item) {
  CData2* record = GetNodeRecord(item);
  bool keepClosed = record && (CData2Text(record, NODE_STR_POS) == "0,2,3" || !CData2Text(record, NODE_STR_TAG).empty());
  if (!keepClosed) tree_.Expand(item, plat::TreeExpand::kExpand);
  for (TreeItem child = tree_.GetFirstChild(item); child; child = tree_.GetNextSibling(child)) ExpandBuilt(child);
}

void CBuildingStructTreeCtrl::ColourItems() {
  static constexpr plat::TreeColour kBlue{0, 0, 255}, kGrey{128, 128, 128}, kBlack{0, 0, 0};
  // A std::function, so that the lambda can call itself for the children while the loop handles
  // the siblings.
  std::function<void(TreeItem)> walk = [&](TreeItem first) {
    for (TreeItem item = first; item; item = tree_.GetNextSibling(item)) {
      CData2* record = GetNodeRecord(item);
      plat::TreeColour colour = kBlack;
      // An item without a parent is blue whatever its record says; this test comes first because
      // the top item has no record and would otherwise turn grey.
      if (!tree_.GetParentItem(item))
        colour = kBlue;
      else if (!record || GetCData2LongData(record, NODE_NODATA) == 1)
        colour = kGrey;
      tree_.SetItemTextColour(item, colour);
      walk(tree_.GetFirstChild(item));
    }
  };
  walk(tree_.GetRootItem());
}

// ---- branch refreshes ----

void CBuildingStructTreeCtrl::RefreshFloorNodes(const Counts& before) {
  Counts now = ReadCounts();
  int n = now.floors;
  CData2Ext* floors = GetVK08FlorData(model_);
  // With the same number of floors only names can differ, so the texts are rewritten in place and
  // open folders, selection and flags stay as they are.
  if (n == before.floors) {
    for (int i = 0; i < n; ++i)
      if (TreeItem item = FindNodeItem(plat::Format("0,2,3,%d", i)))
        tree_.SetItemText(item, CData2Text(RowOf(floors, n - 1 - i), 0));
    return;
  }
  bool noFloors = n <= 0;
  // The folder's text carries the count, so it must be rewritten whenever the count changes.
  if (TreeItem folder = FindNodeItem("0,2")) tree_.SetItemText(folder, plat::Format("剛床:%d", n));
  for (const char* key : {"0,2", "0,2,0", "0,2,2", "0,2,3"}) SetNoData(key, noFloors);
  // Element groups and modes are sized by the floors: without floors they have nothing to show.
  SetNoData("0,25,0", noFloors || now.groups <= 0);
  if (TreeItem points = FindNodeItem("0,2,3")) {
    while (TreeItem child = tree_.GetFirstChild(points)) RemoveSubtree(child);
    // The points are inserted anew and not patched: since they count from the top, one added floor
    // changes the path of the floors below it.
    if (n > 0) InsertFloorPoints(points);
  }
  SetGridFlags();
  SetNoData("0,8", noFloors || now.modes <= 0);
  SetNoData("0,8,0", noFloors || now.modes <= 0);
}

// Brings the frames of one direction up to date. A changed count remakes all of them; otherwise
// only names and device items from firstIndex on are renewed. The caller must have taken `before`
// ahead of copying the new part, or the change of count goes unseen.
void CBuildingStructTreeCtrl::RefreshFrameNodes(const Counts& before, int isX, int firstIndex) {
  int section = Section(isX);
  int old = before.frames[isX];
  int n = GetVK08FramDataNum(model_, isX);
  if (old != n) {
    ++builds_;
    // One frame added or deleted at `firstIndex` moves those after it by one.
    const long at = firstIndex;
    // Noted for the place keeping. With 4 frames and one added at 2, the shift is folder "0,3",
    // index 2, delta 1, so old frames 2 and 3 are looked for at 3 and 4. Larger changes leave no
    // shift, as it is not known which frame went where.
    if ((n == old + 1 && at >= 0 && at < n) || (n == old - 1 && at >= 0 && at < old))
      shift_ = Shift{plat::Format("0,%d", section), at, n - old};
    SetNoData(plat::Format("0,%d", section), n <= 0);
    // Runs over the old count, not the new one: after a deletion the last path would otherwise
    // stay in the tree.
    for (int i = 0; i < old; ++i) RemoveNode(plat::Format("0,%d,%d", section, i));
    for (int i = 0; i < n; ++i) InsertFrame(isX, i);
    SetGridFlags();
    return;
  }
  CData2Ext* frames = GetVK08FramData(model_, isX);
  // A negative index, used when no single frame is meant, starts from the first.
  for (int i = firstIndex > 0 ? firstIndex : 0; i < n; ++i) {
    if (TreeItem item = FindNodeItem(plat::Format("0,%d,%d", section, i)))
      tree_.SetItemText(item, CData2Text(RowOf(frames, i), 0));
    // An edit may bring in the first element with the hand-typed device or take away the last, so
    // the item is removed and inserted again if it still applies. Removing a path that is absent
    // does nothing.
    RemoveNode(plat::Format("0,%d,%d,%d_%d", section, i, 0, kTreeDevice));
    InsertFrameDevice(isX, i);
  }
}

// Handles three cases: no elements left empties the folder, the first elements fill it, and any
// other change renews just the device item, so that the leaves keep their selection.
void CBuildingStructTreeCtrl::RefreshBranch(const Counts& before, const Branch& branch) {
  Counts now = ReadCounts();
  int old = BranchCount(branch.code, before.mss, before.baseMss, before.sway, before.rock);
  int n = BranchCount(branch.code, now.mss, now.baseMss, now.sway, now.rock);
  TreeItem folder = FindNodeItem(branch.key);
  if (!folder) return;
  tree_.SetItemText(folder, branch.label);
  // Must precede InsertBranchItems, which hands the folder's flag on to the leaves.
  SetNoData(branch.key, n <= 0 || (branch.rocking && IsIsolation()));
  if (n <= 0) {
    while (TreeItem child = tree_.GetFirstChild(folder)) RemoveSubtree(child);
  } else if (old <= 0 || !tree_.GetFirstChild(folder)) {
    InsertBranchItems(branch);
  } else {
    RemoveNode(plat::Format("%s%d_%d", branch.deviceKey, 0, kTreeDevice));
    InsertBranchDevice(branch);
  }
}

void CBuildingStructTreeCtrl::RefreshGridNodes() { SetGridFlags(); }

// Entries may change name, type and number, so the items are replaced as a whole. The text of
// "0,9" itself is left alone; it changes with a rebuild.
void CBuildingStructTreeCtrl::RefreshRestNodes() {
  if (TreeItem folder = FindNodeItem("0,9"))
    while (TreeItem child = tree_.GetFirstChild(folder)) RemoveSubtree(child);
  InsertRestItems();
}

// ---- the update broadcast ----

void CBuildingStructTreeCtrl::OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) {
  // A change the tree sent as `this` is already shown by the code that sent it. Menu and drag
  // edits are submitted with a null sender precisely so that they pass this line and are shown
  // here.
  if (sender == this) return;
  // Empties the view only; model_ keeps its contents until the next update loads it.
  if (kind == UPDATE_RESET) {
    tree_.DeleteAllItems();
    ClearNodeRecords();
    tree_.Redraw();
    return;
  }
  if (kind == UPDATE_WINDOW_CLOSED) {
    tree_.SelectItem({});
    return;
  }
  BeginUpdate();
  // A rebuild after an edit keeps the engineer's place; a data set opened or reloaded whole
  // starts afresh.
  const bool keepPlace = kind != UPDATE_RELOAD && kind != UPDATE_NEW;
  // Taken before Dispatch, because the place is stored by path and the old items are gone
  // afterwards.
  const Place place = keepPlace ? SavePlace() : Place{};
  const int builds = builds_;
  // A shift left from an earlier edit would move paths that have not moved in this one.
  shift_ = Shift{};
  // An update that only copies its part leaves every item as it is: nothing to colour or paint.
  Place after = place;
  if (Dispatch(kind, command)) {
    // The saved paths still use the old frame numbers and are translated before they are looked up
    // in the new tree.
    after = ShiftedPlace(place, shift_);
    if (keepPlace && builds_ != builds) RestorePlace(after);
    ColourItems();
    tree_.Redraw();
  }
  EndUpdate();
  // After the window's own scroll keeping, which counts in lines that the rebuild moved.
  if (keepPlace && builds_ != builds) ScrollToPlace(after);
}

// Translates a path from before a frame was added or deleted. Added at 2: "0,3,2,0" becomes
// "0,3,3,0" and "0,3,1" stays. Deleted at 2: "0,3,3" becomes "0,3,2".
std::string CBuildingStructTreeCtrl::ShiftedKey(const std::string& key, const Shift& shift) {
  // The closing comma keeps out the folder "0,3" itself and longer numbers such as "0,35".
  const std::string head = shift.folder + ",";
  if (shift.delta == 0 || key.compare(0, head.size(), head) != 0) return key;
  const long index = std::strtol(key.c_str() + head.size(), nullptr, 10);
  // A deleted frame's key goes to the frame that took its place.
  if (index < shift.index || (shift.delta < 0 && index == shift.index)) return key;
  const size_t rest = key.find(',', head.size());
  return head + std::to_string(index + shift.delta) + (rest == std::string::npos ? "" : key.substr(rest));
}

CBuildingStructTreeCtrl::Place CBuildingStructTreeCtrl::ShiftedPlace(const Place& place, const Shift& shift) {
  Place out = place;
  out.open.clear();
  // After deleting frame 2, both the old "0,3,2" and the moved "0,3,3" claim the path "0,3,2". The
  // moved one is assigned and overwrites, the unmoved one is emplaced and gives way, so the moved
  // frame wins in whichever order the map lists them.
  for (const auto& [key, open] : place.open) {
    const std::string moved = ShiftedKey(key, shift);
    // A frame that moved onto a deleted one's key brings its own folders.
    if (moved != key)
      out.open[moved] = open;
    else
      out.open.emplace(key, open);
  }
  out.selectedKey = ShiftedKey(place.selectedKey, shift);
  out.topKey = ShiftedKey(place.topKey, shift);
  return out;
}

std::string CBuildingStructTreeCtrl::KeyOf(TreeItem item) const {
  CData2* record = GetNodeRecord(item);
  return record ? CData2Text(record, NODE_STR_POS) : std::string();
}

CBuildingStructTreeCtrl::Place CBuildingStructTreeCtrl::SavePlace() const {
  Place place;
  // Only items with children have an open state worth keeping. Items that are new after the
  // rebuild are absent here and stay as ExpandBuilt left them.
  for (const auto& [key, item] : itemMap_)
    if (tree_.GetFirstChild(item)) place.open[key] = tree_.IsExpanded(item);
  if (TreeItem selected = tree_.GetSelection()) {
    // A flag beside the path, since an empty path cannot mean "nothing selected": it already
    // stands for the top item.
    place.selected = true;
    place.selectedKey = KeyOf(selected);
  }
  if (TreeItem top = tree_.GetFirstVisibleItem()) {
    place.top = true;
    place.topKey = KeyOf(top);
  }
  return place;
}

// Finds the item for a path or the closest one left: first the path itself, then lower numbers in
// the same folder, then the folder. If "0,2,3,4" is gone it gives "0,2,3,3"; "0,3,2,0_100" does
// not end in a plain number and falls back to "0,3,2". The path gets shorter at each step, so the
// search ends at the root.
TreeItem CBuildingStructTreeCtrl::NearestItem(const std::string& key) const {
  if (key.empty()) return tree_.GetRootItem();
  if (TreeItem item = FindNodeItem(key)) return item;
  const size_t comma = plat::FindLastChar(key, ',');
  const std::string folder = comma == std::string::npos ? std::string() : key.substr(0, comma);
  const std::string last = key.substr(comma == std::string::npos ? 0 : comma + 1);
  // Storeys are listed from the top: the one below a deleted storey takes its number, and the
  // lowest has none below it.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos)
    for (long n = std::strtol(last.c_str(), nullptr, 10) - 1; n >= 0; --n)
      if (TreeItem item = FindNodeItem(folder + "," + std::to_string(n))) return item;
  return NearestItem(folder);
}

void CBuildingStructTreeCtrl::RestorePlace(const Place& place) {
  // Paths that no longer exist are skipped.
  for (const auto& [key, open] : place.open)
    if (TreeItem item = FindNodeItem(key)) tree_.Expand(item, open ? plat::TreeExpand::kExpand : plat::TreeExpand::kCollapse);
  if (!place.selected) return;
  TreeItem item = NearestItem(place.selectedKey);
  for (TreeItem up = item ? tree_.GetParentItem(item) : TreeItem{}; up; up = tree_.GetParentItem(up))
    tree_.Expand(up, plat::TreeExpand::kExpand);
  tree_.SelectItem(item);
}

void CBuildingStructTreeCtrl::ScrollToPlace(const Place& place) {
  if (!place.top) return;
  // The walk below goes right up to the root and keeps the last closed folder it meets, the
  // outermost one, as that is the one on the screen.
  TreeItem item = NearestItem(place.topKey);
  // An item inside a closed folder is not shown: the folder stands in for it.
  for (TreeItem up = item ? tree_.GetParentItem(item) : TreeItem{}; up; up = tree_.GetParentItem(up))
    if (!tree_.IsExpanded(up)) item = up;
  if (item) tree_.ScrollToTop(item);
}

// Copies the update's part into model_ and redraws the branches it touches. True means that items
// or their flags may have changed and need colouring; false means that only the data was copied.
bool CBuildingStructTreeCtrl::Dispatch(int kind, CCommand* command) {
  int flags = command ? command->GetFlags() : 0;
  bool refresh = (flags & UPDATE_FLAG_TREE) != 0;
  bool full = (flags & UPDATE_FLAG_FULL_REBUILD) != 0;
  // An undo or redo brings back its command's part: copied from the command and refreshed as its
  // edit was, so that the tree shows again what it showed before the edit (or after it).
  if ((kind == UPDATE_UNDO || kind == UPDATE_REDO) && !TakesWholeModel(kind, command)) kind = command->GetEditKind();
  // The counts before the part is copied tell the refreshes what changed.
  Counts before = ReadCounts();
  auto rebuild = [&] {
    CopyPart(command);
    RebuildTree();
    return true;
  };
  // The part is copied even when no refresh is asked for; otherwise model_ would fall behind and a
  // later rebuild would show old data.
  auto branch = [&](const Branch& b) {
    CopyPart(command);
    if (refresh) RefreshBranch(before, b);
    return refresh;
  };

  switch (kind) {
    // These take the document's whole model and not a part. An undo or redo arrives here only if
    // it takes the whole model; others were turned into their edit's kind above.
    case UPDATE_RELOAD:
    case UPDATE_UNDO:
    case UPDATE_REDO:
    case UPDATE_NEW:
      if (CVelkora08Doc* doc = Document())
        if (doc->GetModel()) CopyVK08Data(doc->GetModel(), model_);
      RebuildTree();
      return true;
    case UPDATE_BASE:
      CopyPart(command);
      // The basic data holds the count of every part and the design mode, so no single branch
      // refresh would be enough.
      if (refresh) RebuildTree();
      return refresh;
    case UPDATE_FLOR2:
    case UPDATE_KAI2:
      // Floors inserted or deleted (the structure bit) also change the frames and the springs.
      if (flags & UPDATE_FLAG_STRUCTURE) return rebuild();
      [[fallthrough]];
    case UPDATE_KAI:
    case UPDATE_FLOR:
      CopyPart(command);
      if (refresh) RefreshFloorNodes(before);
      return refresh;
    case UPDATE_FRAM_X:
    case UPDATE_FRAM_ELEMENT_X:
    case UPDATE_FRAM_ELM_DEVICE_X:
    case UPDATE_FRAM2_X:
    case UPDATE_FRAM_Y:
    case UPDATE_FRAM_ELEMENT_Y:
    case UPDATE_FRAM_ELM_DEVICE_Y:
    case UPDATE_FRAM2_Y: {
      if (full) return rebuild();
      CopyPart(command);
      if (!refresh) return false;
      // The direction is told by the order of the constants: the X kinds must stay numbered below
      // UPDATE_FRAM_Y. Without a command the refresh starts at frame 0.
      RefreshFrameNodes(before, kind < UPDATE_FRAM_Y ? 1 : 0, command ? command->GetIndex1() : 0);
      RefreshGridNodes();
      RefreshRestNodes();
      return true;
    }
    case UPDATE_MSS:
    case UPDATE_MSS + 1:
    case UPDATE_MSS + 2: return branch(kMss);
    case UPDATE_BASE_MSS:
    case UPDATE_BASE_MSS + 1:
    case UPDATE_BASE_MSS + 2: return branch(kBaseMss);
    case UPDATE_SWAY_X:
    case UPDATE_SWAY_X + 1:
    case UPDATE_SWAY_X + 2: return branch(kSwayX);
    case UPDATE_SWAY_Y:
    case UPDATE_SWAY_Y + 1:
    case UPDATE_SWAY_Y + 2: return branch(kSwayY);
    case UPDATE_ROCK_X:
    case UPDATE_ROCK_X + 1:
    case UPDATE_ROCK_X + 2: return branch(kRockX);
    case UPDATE_ROCK_Y:
    case UPDATE_ROCK_Y + 1:
    case UPDATE_ROCK_Y + 2: return branch(kRockY);
    case UPDATE_GRID_X:
    case UPDATE_GRID_Y:
    case UPDATE_GRID_Z:
      CopyPart(command);
      RefreshGridNodes();
      return true;
    case UPDATE_MODE: CopyPart(command); return false;
    case UPDATE_REST:
      CopyPart(command);
      // A full rebuild replaces the frame refreshes, as it already reads the new devices. Without
      // it, the frames in both directions are checked for the device item from index 0.
      if (full) {
        RebuildTree();
      } else if (refresh) {
        RefreshFrameNodes(before, 1, 0);
        RefreshFrameNodes(before, 0, 0);
      }
      // Without the tree flag the work ends here, and the answer is whether the rebuild above
      // changed the items.
      if (!refresh) return full;
      for (const Branch* b : {&kSwayX, &kSwayY, &kMss, &kBaseMss}) RefreshBranch(before, *b);
      RefreshRestNodes();
      return true;
    // An unknown kind may have touched anything, so the whole tree is built again.
    default: return rebuild();
  }
}

// ---- opening editor windows ----

void CBuildingStructTreeCtrl::OpenNodeView(TreeItem item, int newWindow) {
  if (!item) return;
  CData2* record = GetNodeRecord(item);
  // Grey items are refused before the window is brought forward, so a double click on them has no
  // effect at all. An item without a record opens nothing but still raises the window.
  if (record && GetCData2LongData(record, NODE_NODATA) == 1) return;
  if (record && frame_) {
    frame_->OpenEditorWindow(NodeViewKey(record, newWindow));
  }
  BringToForeground();
}

// ---- edits ----

CVK08Data* CBuildingStructTreeCtrl::MakeWorkingCopy() const {
  // The caller owns the copy and has to delete it. Editing a copy leaves model_ unchanged, so a
  // cancelled command needs no undoing.
  CVK08Data* work = CreateVK08Data(0);
  CopyVK08Data(model_, work);
  return work;
}

// Does nothing without a document. The model passed in stays with the caller, which deletes its
// working copy afterwards.
void CBuildingStructTreeCtrl::Submit(CUpdateSender* sender, CVK08Data* model, int kind, int index1, int index2,
                                     int flags) {
  if (CVelkora08Doc* doc = Document()) doc->UpdateModel(sender, model, kind, index1, index2, -1, flags);
}

// Must list the same ids as OnCommand; a command added to one belongs in the other too.
bool CBuildingStructTreeCtrl::HandlesCommand(int id) {
  switch (id) {
    case ID_TREE_ADD_STORY:
    case ID_TREE_DELETE_STORY:
    case ID_TREE_ADD_FRAME_X:
    case ID_TREE_DELETE_FRAME_X:
    case ID_TREE_ADD_FRAME_Y:
    case ID_TREE_DELETE_FRAME_Y:
    case ID_TREE_REST_STANDARD:
    case ID_TREE_REST_NEGATIVE:
    case ID_TREE_REST_POSITIVE: return true;
  }
  return false;
}

bool CBuildingStructTreeCtrl::OnCommand(int id) {
  switch (id) {
    case ID_TREE_ADD_STORY: OnAddStory(); return true;
    case ID_TREE_DELETE_STORY: OnDeleteStory(); return true;
    case ID_TREE_ADD_FRAME_X: AddFrame(1); return true;
    case ID_TREE_DELETE_FRAME_X: DeleteFrame(1); return true;
    case ID_TREE_ADD_FRAME_Y: AddFrame(0); return true;
    case ID_TREE_DELETE_FRAME_Y: DeleteFrame(0); return true;
    case ID_TREE_REST_STANDARD: ReloadRestoringForceData(REST_CASE_STANDARD); return true;
    case ID_TREE_REST_NEGATIVE: ReloadRestoringForceData(REST_CASE_NEGATIVE); return true;
    case ID_TREE_REST_POSITIVE: ReloadRestoringForceData(REST_CASE_POSITIVE); return true;
  }
  return false;
}

// Adds or deletes a storey at the selected floor item. Without a selected record nothing is
// submitted, and the working copy is deleted on each path.
void CBuildingStructTreeCtrl::StoryCommand(bool add) {
  CVK08Data* work = MakeWorkingCopy();
  if (CData2* record = GetNodeRecord(tree_.GetSelection())) {
    const int fromTop = GetCData2LongData(record, NODE_MENUINDEX);
    // Turns the place from the top into a row: with 5 floors, item 1 from the top is row 5 - 1 - 1
    // = 3.
    int index = GetVK08FlorDataNum(work) - fromTop - 1;
    // The groups, springs and frames that name floors change with the floors: one undo step.
    const int flags = UPDATE_FLAGS_STRUCTURE;
    if (add) {
      InsertVK08Storey(work, index);
      Submit(nullptr, work, UPDATE_FLOR2, -1, -1, flags);
    } else {
      // A delete takes the floor's data with it: it goes only when the engineer says so.
      if (ConfirmStoreyDelete(work, {index})) {
        DeleteVK08Storey(work, index);
        Submit(nullptr, work, UPDATE_FLOR2, -1, -1, flags);
      }
    }
  }
  DeleteVK08Data(work);
}

void CBuildingStructTreeCtrl::OnAddStory() { StoryCommand(true); }

void CBuildingStructTreeCtrl::OnDeleteStory() { StoryCommand(false); }

void CBuildingStructTreeCtrl::FrameCommand(int isX, bool add) {
  CVK08Data* work = MakeWorkingCopy();
  if (CData2* record = GetNodeRecord(tree_.GetSelection())) {
    // Frames are listed in table order, so the index is used as it is, unlike that of a floor.
    int index = GetCData2LongData(record, NODE_MENUINDEX);
    bool change = true;
    if (add) {
      InsertVK08FramDataItem(work, isX, index);
    } else {
      // The name is read before the deletion, because the question shows it.
      const std::string name = CData2Text(RowOf(GetVK08FramData(work, isX), index), 0);
      const std::string what = plat::Format("%sフレーム「%s」", isX ? "X" : "Y", name.c_str());
      change = ConfirmDelete(what + "とその要素",
                             "要素ごとに直接入力した骨格の値も削除されます。特殊な復元力特性の定義は残ります。");
      if (change) DeleteVK08FramDataItem(work, isX, index);
    }
    // The index goes along so that RefreshFrameNodes can tell which frames moved by one. A refused
    // deletion sends nothing and leaves no undo step.
    if (change) Submit(nullptr, work, isX ? UPDATE_FRAM_X : UPDATE_FRAM_Y, index, 0, UPDATE_FLAGS_STRUCTURE);
  }
  DeleteVK08Data(work);
}

void CBuildingStructTreeCtrl::AddFrame(int isX) { FrameCommand(isX, true); }

void CBuildingStructTreeCtrl::DeleteFrame(int isX) { FrameCommand(isX, false); }

void CBuildingStructTreeCtrl::ReloadRestoringForceData(int side) {
  CVelkora08Doc* doc = Document();
  if (!doc || !doc->GetModel()) return;
  if (frame_) frame_->ShowWaitDialog("復元力特性データの再読込");
  static const char* const kCase[] = {"N", "S", "H"};
  // The letter names both folder and file: N for standard, S for negative and H for positive, so
  // the negative case reads "S/S-RestData.mav" in the data folder.
  const char* letter = kCase[side == REST_CASE_NEGATIVE ? 1 : (side == REST_CASE_POSITIVE ? 2 : 0)];
  std::string folder = doc->GetDataFolder();
  // The table is read into a copy: a file that does not read leaves the data set as it was.
  CVK08Data* work = CreateVK08Data(0);
  // Taken from the document's model and not from model_, because the result is sent as a reload
  // that replaces the whole data.
  CopyVK08Data(doc->GetModel(), work);
  std::string path = plat::JoinPath(folder, plat::Format("%s/%s-RestData.mav", letter, letter));
  // New data has no folder yet; a missing file is told once, by the message below.
  int read = !folder.empty() && plat::FileExists(path) ? ReadVK08MavRestFile(work, path.c_str(), 0) : 0;
  if (frame_) frame_->HideWaitDialog();
  // A missing folder or file gives 0 and ends here as well. The case is not switched yet, so the
  // label goes on naming the data that is loaded.
  if (read != 1) {
    DeleteVK08Data(work);
    plat::MessageBox(nullptr, "Restファイルの読み込みに失敗しました", "", plat::kMbOk);
    return;
  }
  // Set before the reload is sent, so that whoever asks for the case during the update, and
  // RestLabel below, gets the new one.
  doc->SetRestCase(side);
  Submit(this, work, UPDATE_RELOAD, -1, -1, 0);
  DeleteVK08Data(work);
  // The tree sent the change, so it takes the model itself; the "0,9" label names the case.
  CopyVK08Data(doc->GetModel(), model_);
  BeginUpdate();
  RebuildTree();
  tree_.Redraw();
  EndUpdate();
}

// ---- renaming ----

bool CBuildingStructTreeCtrl::OnBeginLabelEdit() const {
  TreeItem item = tree_.GetSelection();
  if (!item) return true;
  CData2* record = GetNodeRecord(item);
  if (!record) return false;
  int view1 = GetCData2LongData(record, NODE_INVIEW1NO);
  int view2 = GetCData2LongData(record, NODE_INVIEW2NO);
  // Floor points and single frames can be renamed. The folder of all X frames also has 41 as its
  // second view, so the first view has to be tested too to leave it out.
  return (view1 == 3 && view2 == 35) || (view1 == NODE_FOLDER_VIEW && (view2 == 41 || view2 == 51));
}

// Writes the new name into the floor or frame behind the selected item. The second view tells
// which table it is, as in OnBeginLabelEdit.
void CBuildingStructTreeCtrl::OnEndLabelEdit(const std::string& text) {
  TreeItem item = tree_.GetSelection();
  CData2* record = GetNodeRecord(item);
  if (!record) return;
  int view2 = GetCData2LongData(record, NODE_INVIEW2NO);
  int menuIndex = GetCData2LongData(record, NODE_MENUINDEX);
  CData2* row = nullptr;
  int kind = 0;
  int index = 0;
  if (view2 == 35) {
    index = GetVK08FlorDataNum(model_) - menuIndex - 1;
    row = RowOf(GetVK08FlorData(model_), index);
    kind = UPDATE_FLOR;
  } else if (view2 == 41 || view2 == 51) {
    index = menuIndex;
    row = RowOf(GetVK08FramData(model_, view2 == 41), index);
    kind = view2 == 41 ? UPDATE_FRAM_X : UPDATE_FRAM_Y;
  }
  // An unchanged name is not submitted, which avoids an undo step without effect.
  if (!row || CData2Text(row, 0) == text) return;
  // Written straight into model_: the change is sent as `this`, so OnModelUpdate skips it and
  // would not bring the name back.
  SetCData2StrData(row, 0, text.c_str());
  Submit(this, model_, kind, index, index, UPDATE_FLAGS_RENAME);
  tree_.SetItemText(item, text);
}

// ---- drag and drop ----

bool CBuildingStructTreeCtrl::CanDrop(TreeItem dragged, TreeItem target) const {
  if (!dragged || !target) return false;
  std::string tag = GetNodeTag(dragged);
  // Frames can be dropped on frames, across directions too, and floors on floors. Untagged items
  // take no part, and two empty tags must not pass as equal.
  if (tag.empty() || tag != GetNodeTag(target)) return false;
  for (TreeItem up = tree_.GetParentItem(target); up; up = tree_.GetParentItem(up))
    if (up == dragged) return false;
  return true;
}

// True says that the drop was accepted for this pair of items; the copy itself depends on the rows
// being found.
bool CBuildingStructTreeCtrl::Drop(TreeItem dragged, TreeItem target) {
  if (!CanDrop(dragged, target)) return false;
  std::string tag = GetNodeTag(dragged);
  if (tag == kTagFrame)
    CopyFrameByDrag(dragged, target);
  else if (tag == kTagFloorPoint)
    CopyFloorPointsByDrag(dragged, target);
  return true;
}

void CBuildingStructTreeCtrl::ShowCopyText(const std::string& text) {
  if (!frame_) return;
  frame_->SetStatusText(text);
  frame_->SetCaptionText(text);
}

void CBuildingStructTreeCtrl::CopyFrameByDrag(TreeItem source, TreeItem target) {
  std::string from = CData2Text(GetNodeRecord(source), NODE_STR_POS);
  std::string to = CData2Text(GetNodeRecord(target), NODE_STR_POS);
  // The direction comes from the path, not from the tag, so a frame can be copied from X to Y:
  // "0,3,2" dropped on "0,4,0" copies X frame 2 onto Y frame 0.
  int fromX = GetKeyItem(from, 1) == 3 ? 1 : 0;
  int toX = GetKeyItem(to, 1) == 3 ? 1 : 0;
  int fromIndex = static_cast<int>(GetKeyItem(from, 2));
  int toIndex = static_cast<int>(GetKeyItem(to, 2));
  // The labels are read before Submit, as the update that follows may remake the frame items and
  // leave source and target pointing at nothing.
  std::string fromLabel = tree_.GetItemText(source);
  std::string toLabel = tree_.GetItemText(target);
  CVK08Data* work = MakeWorkingCopy();
  CopyDataVK08DataFramItem(model_, work, fromX, toX, fromIndex, toIndex, 2);
  Submit(nullptr, work, toX ? UPDATE_FRAM_X : UPDATE_FRAM_Y, toIndex, toIndex, UPDATE_FLAGS_COPY);
  ShowCopyText(plat::Format(" フレーム [%s]=>[%s] コピーしました", fromLabel.c_str(), toLabel.c_str()));
  DeleteVK08Data(work);
}

void CBuildingStructTreeCtrl::CopyFloorPointsByDrag(TreeItem source, TreeItem target) {
  CData2Ext* floors = GetVK08FlorData(model_);
  int n = GetVK08FlorDataNum(model_);
  // Both places count from the top and are turned into rows; with 5 floors, dragging item 0 to
  // item 1 copies from row 4 to row 3.
  int fromIndex = n - GetCData2LongData(GetNodeRecord(source), NODE_MENUINDEX) - 1;
  int toIndex = n - GetCData2LongData(GetNodeRecord(target), NODE_MENUINDEX) - 1;
  CData2* fromFloor = RowOf(floors, fromIndex);
  CData2* toFloor = RowOf(floors, toIndex);
  if (!fromFloor || !toFloor) return;
  std::string fromLabel = tree_.GetItemText(source);
  std::string toLabel = tree_.GetItemText(target);
  CVK08Data* work = MakeWorkingCopy();
  // This copy goes by the floors' own numbers, whereas the update below goes by row, so the two
  // must not be exchanged.
  CopyDataVK08DataHatenData(model_, work, GetCData2No(fromFloor), GetCData2No(toFloor), 0);
  // The floor command copies the floor at an index, with its points.
  Submit(nullptr, work, UPDATE_FLOR, toIndex, toIndex, 0);
  ShowCopyText(plat::Format("剛床の外周点 [%s] => [%s] コピーしました", fromLabel.c_str(), toLabel.c_str()));
  DeleteVK08Data(work);
}
