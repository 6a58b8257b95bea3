// The exported face of the tree menu library.
#include "Brancor.h"

#include <new>
#include <string>

#include "BrancorHelper.h"
#include "TreeBuilder.h"
#include "Wrenlow.h"

extern "C" {

CBrancorHelper* CreateCBrancorHelper() {
  try {
    // The constructor throws bad_alloc as well when the document or the tree info cannot be
    // created, so this one catch turns every allocation failure into null.
    return new CBrancorHelper;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void DeleteCBrancorHelper(CBrancorHelper* helper) { delete helper; }

CData2Ext* GetBrancorTreeInfo(CBrancorHelper* helper) { return helper ? helper->tree_info() : nullptr; }

void AddCBrancorData2(CBrancorHelper* helper, CData2* record) {
  if (helper) helper->data_list.push_back(record);
}

void AddCBrancorData2Ext(CBrancorHelper* helper, CData2Ext* table) {
  if (helper) helper->table_list.push_back(table);
}

void AddCBrancorData2Map(CBrancorHelper* helper, const char* key, CData2* record) {
  // A key registered twice keeps the later record, since the map entry is assigned and not added
  // beside the first.
  if (helper && key) helper->data_map[key] = record;
}

void AddCBrancorData2ExtMap(CBrancorHelper* helper, const char* key, CData2Ext* table) {
  if (helper && key) helper->table_map[key] = table;
}

void SetCBrancorData2(CBrancorHelper* helper, CData2* record, int index) {
  // The sign is tested before the cast, which would turn a negative index into a huge one. With
  // two entries only 0 and 1 pass, so a call can never lengthen the list.
  if (helper && index >= 0 && static_cast<size_t>(index) < helper->data_list.size())
    helper->data_list[static_cast<size_t>(index)] = record;
}

void SetCBrancorData2Ext(CBrancorHelper* helper, CData2Ext* table, int index) {
  if (helper && index >= 0 && static_cast<size_t>(index) < helper->table_list.size())
    helper->table_list[static_cast<size_t>(index)] = table;
}

void ClearBrancorAllData(CBrancorHelper* helper) {
  if (!helper) return;
  // Only the registrations go; the document and the tree info stay, and the pointed-to data is
  // left to its owner.
  helper->data_list.clear();
  helper->table_list.clear();
  helper->data_map.clear();
  helper->table_map.clear();
}

int ReadBrancorTreeMenu(CBrancorHelper* helper, const char* path) {
  if (!helper) return BRANCOR_FILE_NOT_READ;
  // The reset comes before the reading, so the tree info is empty even when the file then fails to
  // load.
  helper->ResetTreeInfo();
  return ReadKxmlFile(helper->document(), path, "ROOT", 1, 0) == 1 ? BRANCOR_OK : BRANCOR_FILE_NOT_READ;
}

int MakeBrancorTreeMenu(plat::TreeControl* tree, CBrancorHelper* helper) {
  if (!tree || !helper) return BRANCOR_NO_ROOT;
  return brancor::BuildTree(*tree, *helper);
}

CData2* InsertBrancorTreeMenu(plat::TreeControl* tree, CBrancorHelper* helper, plat::TreeItem parent, int position,
                              int /*unused*/, const char* key) {
  if (!tree || !helper) return nullptr;
  // A null key is passed on as an empty text, because a std::string must not be built from null.
  return brancor::InsertBranch(*tree, *helper, parent, position, key ? key : "");
}

}  // extern "C"
