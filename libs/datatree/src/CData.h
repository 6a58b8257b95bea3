// The data tree records: CData (number, name, doubles, longs), CData2 (adds strings) and
// CData2Ext (a record owning an ordered list of child records).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Archive;
}

class CData {
 public:
  CData() = default;
  virtual ~CData();
  CData(const CData&) = delete;
  CData& operator=(const CData&) = delete;

  int32_t No = 0;
  std::string Name;
  std::vector<double> DoubleData;
  std::vector<int32_t> LongData;

 protected:
  // The shared part of the archive form; `loading` is the archive's direction.
  void Serialize(plat::Archive& ar);
};

class CData2 : public CData {
 public:
  CData2() = default;
  ~CData2() override;

  std::vector<std::string> StrData;

  // Count of array kind 1, 2 or 3; -1 for any other kind.
  int GetArraySize(int kind) const;

  double GetDouble(int index) const;
  int32_t GetLong(int index) const;
  const std::string& GetStr(int index) const;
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
