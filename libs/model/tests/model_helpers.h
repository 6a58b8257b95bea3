// Shared helpers of the model tests: owned handles, texts, table comparison, project blocks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Lodric.h"
#include "Morrant.h"
#include "testsupport.h"

namespace mt {

struct ModelDeleter {
  void operator()(CVK08Data* p) const { DeleteVK08Data(p); }
};
struct RecordDeleter {
  void operator()(CData2* p) const { DeleteCData2(p); }
};
struct TableDeleter {
  void operator()(CData2Ext* p) const { DeleteCData2Ext(p); }
};
struct FileDeleter {
  void operator()(CDataFile* p) const { DeleteCDataFile(p); }
};
using Model = std::unique_ptr<CVK08Data, ModelDeleter>;
using Record = std::unique_ptr<CData2, RecordDeleter>;
using Table = std::unique_ptr<CData2Ext, TableDeleter>;
using DataFile = std::unique_ptr<CDataFile, FileDeleter>;

inline Model Full() { return Model(CreateVK08Data(0)); }
inline Model HeaderOnly() { return Model(CreateVK08Data(-1)); }

inline std::string Str(const CData2* d, int i) {
  char buffer[512];
  GetCData2StrData(d, i, buffer, sizeof buffer);
  return buffer;
}
inline std::string Name(const CData2* d) {
  char buffer[512];
  GetCData2Name(d, buffer, sizeof buffer);
  return buffer;
}
inline int32_t L(const CData2* d, int i) { return GetCData2LongData(d, i); }
inline double D(const CData2* d, int i) { return GetCData2DoubleData(d, i); }
inline CData2* Row(CData2Ext* t, int i) { return t ? GetCData2ExtData(t, i) : nullptr; }
inline int Size(CData2Ext* t) { return t ? GetCData2ExtSize(t) : -1; }
inline int Dim(const CData2* d, int kind) { return GetCData2ArraySize(d, kind); }

// Records equal value by value; with `padded`, a shorter array counts as zeros / empty texts.
::testing::AssertionResult SameRecord(const CData2* a, const CData2* b, bool padded);
// Own record and every row.
::testing::AssertionResult SameTable(CData2Ext* a, CData2Ext* b, bool padded = false);

// Writes the model block into a new file; gives SerializeVK08Data's result.
int WriteModel(CVK08Data* model, const std::string& path);
int ReadModel(CVK08Data* model, const std::string& path);

// The bytes of a record block of `record`, as the data tree writes it.
std::string RecordBytes(CData2* record, const testsupport::ScratchDir& dir);
std::string TableBytes(CData2Ext* table, const testsupport::ScratchDir& dir);
std::string I32(int32_t v);

}  // namespace mt
