// The data tree records: CData (number, name, doubles, longs), CData2 (adds strings) and
// CData2Ext (a record owning an ordered list of child records).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Archive;
}

// The arrays of a record. Copies of a record share them until one of the copies changes them:
// copying a record counts a reference, and a write gives the writer arrays of its own first.
struct CDataArrays {
  CDataArrays() = default;
  CDataArrays(const CDataArrays& other) : doubles(other.doubles), longs(other.longs), strings(other.strings) {}
  CDataArrays& operator=(const CDataArrays&) = delete;

  std::vector<double> doubles;
  std::vector<int32_t> longs;
  std::vector<std::string> strings;
  std::atomic<int> holders{1};  // the records that hold these arrays
};

class CData {
 public:
  CData() = default;
  virtual ~CData();
  CData(const CData&) = delete;
  CData& operator=(const CData&) = delete;

  int32_t No = 0;
  std::string Name;

  const std::vector<double>& DoubleData() const;
  const std::vector<int32_t>& LongData() const;
  const std::vector<std::string>& StrData() const;

 protected:
  // The arrays to write into: this record's alone, copied first when another record shares them.
  CDataArrays& Own();
  // The arrays with every array whose size changes replaced by a zero-filled one (not copied
  // first); equal sizes keep values and leave shared arrays shared.
  void SetSizes(size_t doubles, size_t longs, size_t strings);
  // Takes the source's arrays, shared.
  void ShareArrays(const CData& source);

  // The shared part of the archive form; `loading` is the archive's direction.
  void Serialize(plat::Archive& ar);

 private:
  // Lets go of the arrays; the last holder deletes them.
  void DropArrays();
  // Arrays of its own for this record, copied from `from` (not copied when null).
  void OwnArrays(const CDataArrays* from);

  CDataArrays* arrays_ = nullptr;  // null: the three arrays are empty
};

class CData2 : public CData {
 public:
  CData2() = default;
  ~CData2() override;

  // Count of array kind 1, 2 or 3; -1 for any other kind.
  int GetArraySize(int kind) const;

  double GetDouble(int index) const;
  int32_t GetLong(int index) const;
  const std::string& GetStr(int index) const;
  // A value equal to the one held (bit for bit) is no change: shared arrays stay shared.
  bool SetDouble(int index, double value);
  bool SetLong(int index, int32_t value);
  bool SetStr(int index, std::string_view value);

  // Replaces every array whose size changes by a zero-filled one; equal sizes keep values.
  void SetSizes(int double_count, int long_count, int str_count);
  // Resize one array keeping its leading values.
  void ResizeDouble(int count);
  void ResizeLong(int count);
  void ResizeStr(int count);

  void CopyFrom(const CData2& source);
  bool Equals(const CData2& other) const;

  // One record block, stored or loaded as the archive says.
  void Serialize(plat::Archive& ar);
};

class CData2Ext : public CData2 {
 public:
  CData2Ext() = default;
  ~CData2Ext() override;

  std::vector<std::unique_ptr<CData2>> ExtData;
  int32_t KindFlg = 0;

  int Size() const { return static_cast<int>(ExtData.size()); }
  CData2* At(int index) const;
  CData2* Find(int start, int32_t no) const;
  CData2* FindName(int start, std::string_view name) const;

  CData2* AppendCopy(const CData2* source);
  CData2* AppendSized(int double_count, int long_count, int str_count);
  void AppendGiven(CData2* child);
  CData2* Insert(int position, const CData2* source);
  void Erase(int position);
  void ReleaseAll();
  void Swap(int i, int j);
  int ResizeChildren(int double_count, int long_count, int str_count);

  // Deep copy of the own record and the children; KindFlg stays.
  void CopyTableFrom(const CData2Ext& source);

  // One table block; bit 0 of KindFlg leaves the own record out.
  void Serialize(plat::Archive& ar);
};
