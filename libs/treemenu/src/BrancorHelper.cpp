/*
 * Holds what a tree build works with: the menu document, the tree info, the caller's registered
 * data and a numbered list of the caller's records that labels used. The first two are owned and
 * freed through their deleters, while the registered pointers are only borrowed. Resetting the
 * tree info also drops the numbered list, because the node records hold handles into it.
 */
#include "BrancorHelper.h"

#include <new>

#include "Lodric.h"
#include "Wrenlow.h"

void CBrancorHelper::DocumentDeleter::operator()(CWrenlowHelper* doc) const { DeleteCWrenlowHelper(doc); }
void CBrancorHelper::TableDeleter::operator()(CData2Ext* table) const { DeleteCData2Ext(table); }

CBrancorHelper::CBrancorHelper() : document_(CreateCWrenlowHelper()), tree_info_(CreateCData2Ext()) {
  // Throwing here still destroys the members already built, so whichever of the two was created is
  // freed.
  if (!document_ || !tree_info_) throw std::bad_alloc();
}

CBrancorHelper::~CBrancorHelper() = default;

void CBrancorHelper::ResetTreeInfo() {
  tree_info_.reset(CreateCData2Ext());
  if (!tree_info_) throw std::bad_alloc();
  data_records_.clear();
  data_record_handles_.clear();
}

CData2* CBrancorHelper::Data(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < data_list.size() ? data_list[static_cast<size_t>(index)] : nullptr;
}

CData2Ext* CBrancorHelper::Table(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < table_list.size() ? table_list[static_cast<size_t>(index)]
                                                                      : nullptr;
}

CData2* CBrancorHelper::DataByKey(const std::string& key) const {
  auto it = data_map.find(key);
  return it == data_map.end() ? nullptr : it->second;
}

CData2Ext* CBrancorHelper::TableByKey(const std::string& key) const {
  auto it = table_map.find(key);
  return it == table_map.end() ? nullptr : it->second;
}

uint32_t CBrancorHelper::DataRecordHandle(const CData2* record) {
  if (record == nullptr) return 0;
  // The size plus 1 is used only for a record not seen before; a repeated one keeps its first
  // handle. Records A, B, A give 1, 2, 1.
  auto [it, added] = data_record_handles_.try_emplace(record, static_cast<uint32_t>(data_records_.size() + 1));
  if (added) data_records_.push_back(record);
  return it->second;
}

const CData2* CBrancorHelper::DataRecord(uint32_t handle) const {
  return handle >= 1 && handle <= data_records_.size() ? data_records_[handle - 1] : nullptr;
}
