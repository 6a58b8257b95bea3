// Brancor: the tree menu library. It fills a tree control from a tree-menu file (XML) and from
// model records and tables that the caller registers before each build. Every item built gets
// a node record in the helper's tree info; the item's data is that record's handle.
//
// Handles: item data n > 0 is child n of GetBrancorTreeInfo (0 means "no record"; child 0 is
// the root record, which no item carries). A handle stays valid until the tree info is
// replaced, that is until the next ReadBrancorTreeMenu or MakeBrancorTreeMenu; a stale handle
// resolves to no record or to a record of the new tree info, never to freed memory.
// Texts are zero-terminated CP932 strings.
#pragma once

#include <cstdint>

#include "platform/treecontrol.h"

#if defined(BRANCOR_API_BUILD)
#define BRANCOR_API __attribute__((visibility("default")))
#else
#define BRANCOR_API
#endif

class CBrancorHelper;
class CData2;
class CData2Ext;

// Slots of a node record (5 doubles, 30 longs, 5 strings) that the tree views read.
constexpr int BRANCOR_LONG_ROW = 0;         // 1 in the records of a table's rows 1 and up
constexpr int BRANCOR_LONG_INVIEW1NO = 14;  // editor window kind
constexpr int BRANCOR_LONG_INVIEW2NO = 15;  // second view number
constexpr int BRANCOR_LONG_CONTEXTMENUNO = 16;
constexpr int BRANCOR_LONG_HINT1 = 18;
constexpr int BRANCOR_LONG_USERSW = 19;
constexpr int BRANCOR_LONG_PARENT = 25;  // handle of the parent record (0: the root record)
constexpr int BRANCOR_LONG_MENUINDEX = 27;
constexpr int BRANCOR_LONG_KEY = 28;
constexpr int BRANCOR_LONG_NODATA = 29;  // 1 when the data the item names is missing
constexpr int BRANCOR_STR_USERKEY1 = 0;
constexpr int BRANCOR_STR_KEY1 = 1;
constexpr int BRANCOR_STR_POS = 2;  // position key "0,2,0"

// Results of ReadBrancorTreeMenu and MakeBrancorTreeMenu.
constexpr int BRANCOR_OK = 0;
constexpr int BRANCOR_FILE_NOT_READ = -101;
constexpr int BRANCOR_NO_ROOT = -102;
constexpr int BRANCOR_ROOT_INCOMPLETE = -103;  // VERSION or NAME missing

extern "C" {

// Null when the helper cannot be allocated. Delete ignores null; registered data stays the
// caller's and is never deleted by the helper.
BRANCOR_API CBrancorHelper* CreateCBrancorHelper();
BRANCOR_API void DeleteCBrancorHelper(CBrancorHelper* helper);
// The helper keeps ownership.
BRANCOR_API CData2Ext* GetBrancorTreeInfo(CBrancorHelper* helper);

// Registered data, addressed by the menu file's DATAKIND: position in the lists (entries
// count from 0 in the order of registration) or, for a negative DATAKIND, key in the maps.
// The records and tables must outlive every build and every use of the built tree's records.
BRANCOR_API void AddCBrancorData2(CBrancorHelper* helper, CData2* record);
BRANCOR_API void AddCBrancorData2Ext(CBrancorHelper* helper, CData2Ext* table);
BRANCOR_API void AddCBrancorData2Map(CBrancorHelper* helper, const char* key, CData2* record);
BRANCOR_API void AddCBrancorData2ExtMap(CBrancorHelper* helper, const char* key, CData2Ext* table);
// Replace an entry; an index outside the list is refused without change.
BRANCOR_API void SetCBrancorData2(CBrancorHelper* helper, CData2* record, int index);
BRANCOR_API void SetCBrancorData2Ext(CBrancorHelper* helper, CData2Ext* table, int index);
BRANCOR_API void ClearBrancorAllData(CBrancorHelper* helper);

// Empties the tree info, then reads the menu file (its errors shown in a message box):
// 0, or -101 when the file was not read.
BRANCOR_API int ReadBrancorTreeMenu(CBrancorHelper* helper, const char* path);
// Builds the tree, or refreshes in place the items of an earlier build: 0, -102 or -103.
// On -102 and -103 the tree is left as it was.
BRANCOR_API int MakeBrancorTreeMenu(plat::TreeControl* tree, CBrancorHelper* helper);
// Copies the first child branch of `parent` (two levels) as its new last child, labelled for
// row `position`; `unused` is not read. Gives the new branch's record, or null when the parent
// has no child or its first child carries no record of the current tree info.
BRANCOR_API CData2* InsertBrancorTreeMenu(plat::TreeControl* tree, CBrancorHelper* helper, plat::TreeItem parent,
                                          int position, int unused, const char* key);

}  // extern "C"
