// The helper behind the exported functions: one per navigation tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CData2;
class CData2Ext;
class CWrenlowHelper;

class CBrancorHelper {
 public:
  CBrancorHelper();
  ~CBrancorHelper();
  CBrancorHelper(const CBrancorHelper&) = delete;
  CBrancorHelper& operator=(const CBrancorHelper&) = delete;

  CWrenlowHelper* document() const { return document_.get(); }
  CData2Ext* tree_info() const { return tree_info_.get(); }
  // A new, empty tree info; every handle of the old one becomes meaningless.
  void ResetTreeInfo();

  // Registered data; a missing entry or key gives null.
  CData2* Data(int32_t index) const;
  CData2Ext* Table(int32_t index) const;
  CData2* DataByKey(const std::string& key) const;
  CData2Ext* TableByKey(const std::string& key) const;

  std::vector<CData2*> data_list;
  std::vector<CData2Ext*> table_list;
  std::unordered_map<std::string, CData2*> data_map;
  std::unordered_map<std::string, CData2Ext*> table_map;

  // Handles of the caller's records that labels were taken from (the node records' data-record
  // slot): index + 1 into this list, 0 for none; valid as long as the tree info.
  uint32_t DataRecordHandle(const CData2* record);
  const CData2* DataRecord(uint32_t handle) const;

 private:
  struct DocumentDeleter {
    void operator()(CWrenlowHelper* doc) const;
  };
  struct TableDeleter {
    void operator()(CData2Ext* table) const;
  };
  std::unique_ptr<CWrenlowHelper, DocumentDeleter> document_;
  std::unique_ptr<CData2Ext, TableDeleter> tree_info_;
  std::vector<const CData2*> data_records_;
  std::unordered_map<const CData2*, uint32_t> data_record_handles_;
};
