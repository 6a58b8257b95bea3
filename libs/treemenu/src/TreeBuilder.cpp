// The tree builder. Every item gets a node record appended to the helper's tree info; the
// item's data and the records' parent slot hold record handles (indexes into the tree info),
// the data-record slot a handle of the helper's list of the caller's records.
#include "TreeBuilder.h"

#include <optional>
#include <vector>

#include "BrancorHelper.h"
#include "Brancor.h"
#include "Lodric.h"
#include "MenuText.h"
#include "Wrenlow.h"
#include "platform/textfile.h"

namespace brancor {

namespace {

using plat::TreeItem;

// Node record slots beyond those of the public header.
enum LongSlot : int {
  // These slots share the 30 longs of a node record with the BRANCOR_LONG_ constants, so a new
  // number must be below 30 and unused in both lists.
  kSort = 1,
  kDataKind = 2,
  kDataSw = 3,
  kDposKind = 4,
  kDposIndex = 6,
  kKeySw = 7,
  kKeyIndexSw = 8,
  kKeyKind = 9,
  kKeyIndex = 10,
  kImage = 11,
  kSelectedImage = 12,
  kExpand = 13,
  kVisible = 17,
  kDataRecord = 26,
};
constexpr int kStrMapKey = 3;

// Menu attributes that are plain integers, with their slots.
struct NumberAttribute {
  const char* name;
  int slot;
};
// BuildItem reads DATAKIND, HINT1, USERSW, USERKEY and VISIBLE itself, because they have rules of
// their own. An attribute listed here that the element lacks leaves its slot as the new record had
// it.
constexpr NumberAttribute kNumberAttributes[] = {
    {"DATASW", kDataSw},
    {"SORT", kSort},
    {"DPOSKIND", kDposKind},
    {"DPOSINDEX", kDposIndex},
    {"KEYSW", kKeySw},
    {"KEYINDEXSW", kKeyIndexSw},
    {"KEYKIND", kKeyKind},
    {"KEYINDEX", kKeyIndex},
    {"EXPAND", kExpand},
    {"IMAGENO", kImage},
    {"SELECTIMAGENO", kSelectedImage},
    {"INVIEW1NO", BRANCOR_LONG_INVIEW1NO},
    {"INVIEW2NO", BRANCOR_LONG_INVIEW2NO},
    {"CONTEXTMENUNO", BRANCOR_LONG_CONTEXTMENUNO},
};

// An absent attribute gives nullopt and an empty one gives an empty text. The callers depend on
// the difference: an item is dropped for a missing NAME, not for an empty one.
std::optional<std::string> Attribute(HtmlWriter* element, const char* name) {
  HtmlWriter* attribute = FindKxmlAttributeFromElement(element, name);
  if (attribute == nullptr) return std::nullopt;
  // One byte beyond the limit tells whether a two-byte character at its end fits whole.
  char buffer[kAttributeBytes + 2];
  GetKxmlAttributeText(attribute, buffer, sizeof buffer);
  return CutAttribute(buffer);
}

// The ITEM children of an element, copied out of the element's one search list.
std::vector<HtmlWriter*> ItemElements(HtmlWriter* element) {
  std::vector<HtmlWriter*> items;
  const int n = FindKxmlElement1(element, "ITEM");
  for (int i = 0; i < n; ++i) items.push_back(GetKxmlElementFromWork(element, i));
  return items;
}

int32_t Long(const CData2* record, int slot) { return GetCData2LongData(record, slot); }

// Parent "0,2" and position 0 give "0,2,0".
std::string PositionKey(const std::string& parent, int position) { return parent + "," + std::to_string(position); }

// Lives for one call and keeps only references to the tree and the helper. Build checks the root
// and hands its elements to BuildLevel, which calls BuildItem for each; BuildItem returns to
// BuildLevel for the children and uses BuildRows for the further rows of a table. Existing items
// are passed along as candidates and reused, so a refresh changes the tree in place. Insert reads
// no menu elements and copies a branch that is already there.
class Builder {
 public:
  Builder(plat::TreeControl& tree, CBrancorHelper& helper) : tree_(tree), helper_(helper) {}

  int Build();
  CData2* Insert(TreeItem parent, int position, const std::string& key);

 private:
  // Fetched from the helper at each use, because ResetTreeInfo replaces the table and a kept
  // pointer would dangle.
  CData2Ext* info() const { return helper_.tree_info(); }
  CData2* Record(uint32_t handle) const { return GetCData2ExtData(info(), static_cast<int>(handle)); }
  // The record an item's data names; 0 and stale handles name none.
  CData2* ItemRecord(TreeItem item) const {
    // Data 0 has to be caught before the lookup, since child 0 exists and is the root record.
    const plat::TreeItemData data = tree_.GetItemData(item);
    return data == 0 ? nullptr : Record(data);
  }
  uint32_t NewRecord(int doubles, int longs, int strs) {
    AddCData2ExtDataType3(info(), doubles, longs, strs);
    // The new record is the table's last child, so its handle is the size less 1. The root record
    // takes 0 and the first item's record 1.
    return static_cast<uint32_t>(GetCData2ExtSize(info()) - 1);
  }
  uint32_t NewNodeRecord() { return NewRecord(5, 30, 5); }
  uint32_t CopyOfRecord(uint32_t source) {
    // The record is appended first and both pointers are looked up afterwards, so neither is held
    // while the table grows.
    const uint32_t copy = NewNodeRecord();
    CopyCData2(Record(source), Record(copy));
    return copy;
  }

  void BuildLevel(TreeItem parent, const std::vector<HtmlWriter*>& items, uint32_t parent_record,
                  const std::string& parent_key);
  TreeItem BuildItem(TreeItem parent, TreeItem candidate, HtmlWriter* element, uint32_t parent_record,
                     const std::string& parent_key, int position, bool& closes_level);
  void BuildRows(TreeItem parent, TreeItem first, uint32_t first_record, CData2Ext* table,
                 const std::vector<HtmlWriter*>& items, const std::string& parent_key);
  TreeItem PlaceItem(TreeItem parent, TreeItem candidate, uint32_t handle, const std::string& label);
  void ApplyExpand(TreeItem item, int32_t action);
  void DeleteFrom(TreeItem item);
  void DeleteBranch(TreeItem item);

  // The data an item names.
  CData2* DataFor(const CData2* record) const;
  CData2Ext* TableFor(const CData2* record) const;
  const CData2* ParentData(const CData2* record) const;
  bool DataExists(const CData2* record) const;
  // Row `p` of a table as an item shows it, null when the table has no such row.
  static CData2* Row(CData2Ext* table, const CData2* record, int p, int* row_used = nullptr);

  std::string Label(uint32_t handle, int row_index);
  void Key(uint32_t handle, int row_index);

  plat::TreeControl& tree_;
  CBrancorHelper& helper_;
};

CData2* Builder::DataFor(const CData2* record) const {
  // A negative DATAKIND looks under the map key stored in the record, so that string slot must be
  // filled before this is called; BuildItem does so ahead of Label and Key.
  const int32_t kind = Long(record, kDataKind);
  return kind >= 0 ? helper_.Data(kind) : helper_.DataByKey(CData2Text(record, kStrMapKey));
}

CData2Ext* Builder::TableFor(const CData2* record) const {
  const int32_t kind = Long(record, kDataKind);
  return kind >= 0 ? helper_.Table(kind) : helper_.TableByKey(CData2Text(record, kStrMapKey));
}

// Finds the caller's record that the parent's label was taken from. The parent slot leads to the
// parent's node record, and that record's data-record slot to the caller's. Label must therefore
// have run for the parent before its children are built.
const CData2* Builder::ParentData(const CData2* record) const {
  const CData2* parent = Record(static_cast<uint32_t>(Long(record, BRANCOR_LONG_PARENT)));
  return parent ? helper_.DataRecord(static_cast<uint32_t>(Long(parent, kDataRecord))) : nullptr;
}

// Answers the visibility test for VISIBLE 3. DATASW 5 and 15 ask for a table, and 15 looks only in
// the list, so a negative DATAKIND finds nothing there; other values ask for a record.
bool Builder::DataExists(const CData2* record) const {
  switch (Long(record, kDataSw)) {
    case 5: return TableFor(record) != nullptr;
    case 15: return helper_.Table(Long(record, kDataKind)) != nullptr;
    default: return DataFor(record) != nullptr;
  }
}

CData2* Builder::Row(CData2Ext* table, const CData2* record, int p, int* row_used) {
  const int n = GetCData2ExtSize(table);
  // A nonzero SORT shows the table backwards: with 5 rows, p = 0 gives row 4 and p = 4 gives row
  // 0. The caller gets the real row through row_used, which Label needs for row numbers.
  const int row = Long(record, kSort) != 0 ? n - 1 - p : p;
  if (row_used) *row_used = row;
  return GetCData2ExtData(table, row);
}

// Works in two steps: DATASW chooses the source record and DPOSKIND the value in it, which NAME
// then formats. It also writes to the node record, storing the source's handle for the children's
// lookups and marking missing data. The row index matters only with DATASW 5.
std::string Builder::Label(uint32_t handle, int row_index) {
  CData2* x = Record(handle);
  const std::string name = CData2NameText(x);
  const int32_t kind = Long(x, kDataKind);
  const int32_t index = Long(x, kDposIndex);
  const CData2* v = nullptr;
  CData2Ext* table = nullptr;
  int row = 0;
  // Data missing from the lists marks the item as having none, while data missing under a map key
  // does not. The exception is a DATASW 5 table, whose absence is marked either way.
  bool missing_flag = kind >= 0;
  switch (Long(x, kDataSw)) {
    case 1: v = DataFor(x); break;
    case 5:
      table = TableFor(x);
      if (table) v = Row(table, x, row_index, &row);
      else missing_flag = true;
      break;
    case 15:
      table = helper_.Table(kind);
      // The table itself serves as the record here, so its own values and name can be shown and
      // not those of a row.
      if (table) v = AsCData2(table);
      break;
    case 90: v = ParentData(x); break;
    // No source is looked up, so the item shows NAME as it stands.
    case 102: break;
    default: missing_flag = false; break;
  }
  // Stored before the null test, so that an item without a source gets 0. In a copied record this
  // also replaces the handle that came from the record it was copied from.
  SetCData2LongData(x, kDataRecord, static_cast<int32_t>(helper_.DataRecordHandle(v)));
  if (v == nullptr) {
    if (missing_flag) SetCData2LongData(x, BRANCOR_LONG_NODATA, 1);
    return name;
  }

  LabelValue value;
  switch (Long(x, kDposKind)) {
    case 0: value = GetCData2DoubleData(v, index); break;
    case 1: value = GetCData2LongData(v, index); break;
    case 2: value = CData2Text(v, index); break;
    case 9: value = GetCData2No(v); break;
    case 80: value = GetCData2ArraySize(v, CDATA2_ARRAY_DOUBLE); break;
    case 81: value = GetCData2ArraySize(v, CDATA2_ARRAY_LONG); break;
    case 82: value = GetCData2ArraySize(v, CDATA2_ARRAY_STR); break;
    case 85: {
      // Only DATASW 5 and 15 set the table; for other items the count is 0. An empty table under
      // DATASW 5 has already returned above, because it has no row to show.
      const int32_t rows = table ? GetCData2ExtSize(table) : 0;
      if (rows == 0) SetCData2LongData(x, BRANCOR_LONG_NODATA, 1);
      value = rows;
      break;
    }
    // Numbers count from 1. A table item gives the real row, so the first item of a reversed table
    // of 3 rows shows 3; other items give DPOSINDEX + 1.
    case 86: value = Long(x, kDataSw) == 5 ? row + 1 : index + 1; break;
    case 91: value = CData2NameText(v); break;
    // An unknown DPOSKIND gives an empty label, not NAME.
    default: return std::string();
  }
  return FormatLabel(name, value);
}

// Chooses a source by KEYSW much as Label does by DATASW, but KEYSW 5 and 15 find their table in
// the list only. Whole numbers go to the long key slot, doubles and texts to the string one.
// Without a source neither slot is touched.
void Builder::Key(uint32_t handle, int row_index) {
  CData2* x = Record(handle);
  const int32_t kind = Long(x, kDataKind);
  const CData2* k = nullptr;
  switch (Long(x, kKeySw)) {
    case 1: k = DataFor(x); break;
    case 5:
      if (CData2Ext* table = helper_.Table(kind)) k = Row(table, x, row_index);
      break;
    case 15:
      if (CData2Ext* table = helper_.Table(kind)) k = AsCData2(table);
      break;
    case 90: k = ParentData(x); break;
    default: break;
  }
  if (k == nullptr) return;
  const int32_t j = Long(x, kKeyIndex);
  switch (Long(x, kKeyKind)) {
    case 0: SetCData2StrData(x, BRANCOR_STR_KEY1, plat::Format("%f", GetCData2DoubleData(k, j)).c_str()); break;
    case 1: SetCData2LongData(x, BRANCOR_LONG_KEY, GetCData2LongData(k, j)); break;
    case 2: SetCData2StrData(x, BRANCOR_STR_KEY1, CData2Text(k, j).c_str()); break;
    case 9: SetCData2LongData(x, BRANCOR_LONG_KEY, GetCData2No(k)); break;
    case 91: SetCData2StrData(x, BRANCOR_STR_KEY1, CData2NameText(k).c_str()); break;
    default: break;
  }
}

TreeItem Builder::PlaceItem(TreeItem parent, TreeItem candidate, uint32_t handle, const std::string& label) {
  TreeItem item = candidate;
  // A reused item gets a new text and keeps its images and children; BuildLevel brings the
  // children up to date afterwards. The images in the record apply only to a new item.
  if (item) {
    tree_.SetItemText(item, label);
  } else {
    const CData2* x = Record(handle);
    item = tree_.InsertLastChild(parent, label, Long(x, kImage), Long(x, kSelectedImage));
  }
  // Needed for reused items too, since their old handle belongs to the tree info of the previous
  // build.
  tree_.SetItemData(item, handle);
  return item;
}

void Builder::ApplyExpand(TreeItem item, int32_t action) {
  // The range is tested before the cast, and any other value leaves the item as it is.
  if (action >= 1 && action <= 3) tree_.Expand(item, static_cast<plat::TreeExpand>(action));
}

// Deletes from the leaves upwards. The first child is asked for anew each time, because the one
// before it is gone.
void Builder::DeleteBranch(TreeItem item) {
  while (TreeItem child = tree_.GetFirstChild(item)) DeleteBranch(child);
  tree_.DeleteItem(item);
}

void Builder::DeleteFrom(TreeItem item) {
  while (item) {
    // The sibling has to be fetched first, as the item cannot be asked once it is deleted.
    const TreeItem next = tree_.GetNextSibling(item);
    DeleteBranch(item);
    item = next;
  }
}

void Builder::BuildLevel(TreeItem parent, const std::vector<HtmlWriter*>& items, uint32_t parent_record,
                         const std::string& parent_key) {
  // Walks the existing children alongside the menu elements, with the candidate as the next child
  // to reuse. An empty candidate makes PlaceItem insert at the end.
  TreeItem candidate = tree_.GetFirstChild(parent);
  for (size_t q = 0; q < items.size(); ++q) {
    bool closes_level = false;
    const TreeItem item =
        BuildItem(parent, candidate, items[q], parent_record, parent_key, static_cast<int>(q), closes_level);
    // An element that produced no item leaves the candidate for the next element. After a table
    // the level has no old items left, so later elements are inserted as new ones.
    if (item) candidate = closes_level ? TreeItem{} : tree_.GetNextSibling(item);
  }
  // Children left over from an earlier, longer build are removed here.
  DeleteFrom(candidate);
}

// Fills a node record from the element, then places the item and builds what lies under it. An
// empty result means that nothing was placed. A record made before the item was dropped stays in
// the tree info without an item, so handles of neighbouring items need not be consecutive.
TreeItem Builder::BuildItem(TreeItem parent, TreeItem candidate, HtmlWriter* element, uint32_t parent_record,
                            const std::string& parent_key, int position, bool& closes_level) {
  const std::optional<std::string> name = Attribute(element, "NAME");
  if (!name) return {};
  const uint32_t handle = NewNodeRecord();
  CData2* x = Record(handle);
  SetCData2Name(x, name->c_str());
  SetCData2LongData(x, BRANCOR_LONG_MENUINDEX, position);
  SetCData2LongData(x, BRANCOR_LONG_PARENT, static_cast<int32_t>(parent_record));
  if (auto hint = Attribute(element, "HINT1")) SetCData2LongData(x, BRANCOR_LONG_HINT1, ReadDecimal(*hint));
  const std::optional<std::string> kind = Attribute(element, "DATAKIND");
  if (!kind) return {};
  SetCData2LongData(x, kDataKind, ReadDecimal(*kind));
  for (const NumberAttribute& a : kNumberAttributes)
    if (auto text = Attribute(element, a.name)) SetCData2LongData(x, a.slot, ReadDecimal(*text));
  if (auto text = Attribute(element, "USERSW")) SetCData2LongData(x, BRANCOR_LONG_USERSW, ReadUserSwitch(*text));
  if (auto text = Attribute(element, "USERKEY")) SetCData2StrData(x, BRANCOR_STR_USERKEY1, text->c_str());
  // Map-keyed data is looked up under one key for the label, the key and the visibility test:
  // the parent's position key followed by ADDMAPKEY.
  if (Long(x, kDataKind) < 0)
    SetCData2StrData(x, kStrMapKey, (parent_key + Attribute(element, "ADDMAPKEY").value_or("")).c_str());
  // The position counts menu elements, including those that show no item, so hiding one does not
  // change the keys of the others. The root's third element has "0,2".
  const std::string key = PositionKey(parent_key, position);
  SetCData2StrData(x, BRANCOR_STR_POS, key.c_str());

  // A table item shows the table's first row whatever its position, so that every row is
  // shown once.
  const bool table_rows = Long(x, kDataSw) == 5;
  // For items other than tables the position matters to Key, where KEYSW 5 takes it as the row.
  const int row_index = table_rows ? 0 : position;
  // Label has to run before the children are built, because they may reach their data through the
  // handle it stores.
  const std::string label = Label(handle, row_index);
  Key(handle, row_index);

  if (auto visible = Attribute(element, "VISIBLE")) {
    const int32_t v = ReadDecimal(*visible);
    SetCData2LongData(x, kVisible, v);
    // Both returns come before PlaceItem, so a hidden element uses up no existing item. Values
    // other than 0 and 3 show the item in any case.
    if (v == 0) return {};
    if (v == 3 && !DataExists(x)) return {};
  }

  const TreeItem item = PlaceItem(parent, candidate, handle, label);
  const std::vector<HtmlWriter*> items = ItemElements(element);
  if (table_rows) {
    // Without the table the single item stays, and the level goes on as for any other element.
    if (CData2Ext* table = TableFor(x)) {
      BuildRows(parent, item, handle, table, items, parent_key);
      closes_level = true;
    }
  }
  BuildLevel(item, items, handle, key);
  // Expanding waits until the children exist. The record pointer is used again after the nested
  // levels have appended theirs, so this relies on records staying in place while the table grows.
  ApplyExpand(item, Long(x, kExpand));
  return item;
}

// Adds the rows after the first as siblings of the first row's item, each with its own children
// built from the same elements. A table of 4 rows adds 3 items here, and one of 0 or 1 rows adds
// none.
void Builder::BuildRows(TreeItem parent, TreeItem first, uint32_t first_record, CData2Ext* table,
                        const std::vector<HtmlWriter*>& items, const std::string& parent_key) {
  TreeItem candidate = tree_.GetNextSibling(first);
  const int n = GetCData2ExtSize(table);
  for (int r = 1; r < n; ++r) {
    // The copy brings along the menu settings read for the first row, so the element's attributes
    // are not read again.
    const uint32_t handle = CopyOfRecord(first_record);
    CData2* x = Record(handle);
    SetCData2LongData(x, BRANCOR_LONG_MENUINDEX, r);
    SetCData2LongData(x, BRANCOR_LONG_PARENT, static_cast<int32_t>(first_record));
    SetCData2LongData(x, BRANCOR_LONG_ROW, 1);
    const std::string label = Label(handle, r);
    Key(handle, r);
    const TreeItem item = PlaceItem(parent, candidate, handle, label);
    const std::string key = PositionKey(parent_key, r);
    SetCData2StrData(x, BRANCOR_STR_POS, key.c_str());
    // The children's parent is this row's own record, whose source Label has just set, so children
    // with DATASW 90 show the data of this row.
    BuildLevel(item, items, handle, key);
    ApplyExpand(item, Long(x, kExpand));
    candidate = tree_.GetNextSibling(item);
  }
  // Clears everything behind the last row: surplus rows of an earlier build and the items of
  // elements after the table, which BuildLevel then inserts afresh.
  DeleteFrom(candidate);
}

int Builder::Build() {
  // The tree info is emptied even if the build then stops at a root error, so items left in the
  // tree no longer name their old records.
  helper_.ResetTreeInfo();
  HtmlWriter* root = GetKxmlElementFromHelper(helper_.document());
  if (root == nullptr) return BRANCOR_NO_ROOT;
  // A document read from a file without a ROOT element holds another element; one that read
  // nothing holds an empty root, which lacks VERSION.
  char root_name[8];
  GetKxmlElementName(root, root_name, sizeof root_name);
  if (root_name[0] != '\0' && std::string(root_name) != "ROOT") return BRANCOR_NO_ROOT;

  const std::optional<std::string> version = Attribute(root, "VERSION");
  if (!version) return BRANCOR_ROOT_INCOMPLETE;
  // This must be the first record after the reset: it takes handle 0, which the children of the
  // top level store as their parent. Its slots differ from those of a node record, with VERSION in
  // string 0 and EXPAND in long 0.
  const uint32_t root_record = NewRecord(10, 10, 10);
  CData2* r = Record(root_record);
  SetCData2StrData(r, 0, version->c_str());
  const std::optional<std::string> name = Attribute(root, "NAME");
  if (!name) return BRANCOR_ROOT_INCOMPLETE;
  SetCData2Name(r, name->c_str());
  if (auto expand = Attribute(root, "EXPAND")) SetCData2LongData(r, 0, ReadDecimal(*expand));
  SetCData2StrData(r, BRANCOR_STR_POS, "0");

  TreeItem top = tree_.GetRootItem();
  // An existing top item is kept as it is, and the refresh works on the level below it.
  if (!top) {
    top = tree_.InsertLastChild({}, *name, 2, 0);
    // Data 0 stands for no record, so ItemRecord gives null for the top item.
    tree_.SetItemData(top, 0);
  }
  BuildLevel(top, ItemElements(root), root_record, "0");
  tree_.Redraw();
  return BRANCOR_OK;
}

// Uses the parent's first child as a template and copies its record and those of its direct
// children; deeper levels are not copied. Labels are computed again for the given position, which
// selects another row where DATASW is 5.
CData2* Builder::Insert(TreeItem parent, int position, const std::string& key) {
  if (!parent) return nullptr;
  const TreeItem templ = tree_.GetFirstChild(parent);
  if (!templ || !ItemRecord(templ)) return nullptr;

  // From here on the template is only read. New items go to the end of the parent and under the
  // new branch, so the walk over the template's children never meets them.
  const uint32_t branch_record = CopyOfRecord(tree_.GetItemData(templ));
  CData2* b = Record(branch_record);
  const TreeItem branch = tree_.InsertLastChild(parent, Label(branch_record, position), Long(b, kImage),
                                                Long(b, kSelectedImage));
  tree_.SetItemData(branch, branch_record);
  SetCData2LongData(b, BRANCOR_LONG_MENUINDEX, position);
  SetCData2StrData(b, BRANCOR_STR_USERKEY1, key.c_str());

  int i = 0;
  for (TreeItem child = tree_.GetFirstChild(templ); child; child = tree_.GetNextSibling(child), ++i) {
    // A skipped child still advances i, so the user keys keep the template's numbering: with key
    // "A" and the second of three children skipped, the copies get "A,0" and "A,2".
    if (!ItemRecord(child)) continue;
    const uint32_t handle = CopyOfRecord(tree_.GetItemData(child));
    CData2* x = Record(handle);
    const TreeItem item =
        tree_.InsertLastChild(branch, Label(handle, position), Long(x, kImage), Long(x, kSelectedImage));
    tree_.SetItemData(item, handle);
    SetCData2LongData(x, BRANCOR_LONG_MENUINDEX, position);
    SetCData2StrData(x, BRANCOR_STR_USERKEY1, (key + "," + std::to_string(i)).c_str());
  }
  return b;
}

}  // namespace

int BuildTree(plat::TreeControl& tree, CBrancorHelper& helper) { return Builder(tree, helper).Build(); }

CData2* InsertBranch(plat::TreeControl& tree, CBrancorHelper& helper, plat::TreeItem parent, int position,
                     const std::string& key) {
  return Builder(tree, helper).Insert(parent, position, key);
}

}  // namespace brancor
