/*
 * Implements numbered, named records with double, long and string arrays, and tables that own an
 * ordered list of such records. A record reaches its arrays through one counted block that copies
 * share, so copying a record copies no elements. Setters and resizers call Own() first, which
 * gives the record a block of its own before anything in it changes. Serialize() works in both
 * directions on one archive: the base writes number, name, doubles and longs, CData2 adds the
 * strings, and CData2Ext adds its children. Counts read from an archive are checked against the
 * bytes left before memory is allocated for them.
 */
#include "CData.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/file.h"

namespace {

// Smallest record block: two empty tags, No, empty name, and the three counts.
constexpr uint64_t kMinRecordBytes = 1 + 1 + 4 + 1 + 4 + 4 + 4;

// GetStr() returns a reference, so the text for an index out of range has to outlive the call.
const std::string kEmpty;
// Stands in for a null arrays_, so that the getters can return references without allocating a
// block for an empty record.
const CDataArrays kNoArrays;

// Negative counts from callers are taken as 0.
size_t Count(int n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// New size for an array: a changed size drops the old storage and starts from zeros,
// an unchanged size keeps everything.
template <typename T>
void SetSize(std::vector<T>& v, size_t size) {
  // The swap frees the old storage, so no old value survives: {1, 2, 3} set to size 2 becomes {0,
  // 0}, where Resize() would give {1, 2}.
  if (size != v.size()) {
    std::vector<T>().swap(v);
    v.resize(size);
  }
}

// Resize keeping the leading values; new elements are zero or empty.
template <typename T>
void Resize(std::vector<T>& v, size_t size) {
  // resize(0) would keep the capacity allocated; the swap gives it back.
  if (size == 0) {
    std::vector<T>().swap(v);
  } else {
    v.resize(size);
  }
}

template <typename T>
bool InRange(const std::vector<T>& v, int index) {
  return index >= 0 && static_cast<size_t>(index) < v.size();
}

// Counts read from a file must fit into the bytes still there; anything else is a damaged file,
// and trusting it would mean a huge allocation.
int32_t ReadCount(plat::Archive& ar, uint64_t bytes_per_item) {
  int32_t count = ar.ReadInt32();
  if (count < 0) throw plat::ArchiveError(plat::ArchiveError::kGeneric);
  // Multiplied in 64 bits, so a large count cannot wrap round and pass. With 19 bytes per item, a
  // count of 10 needs at least 190 bytes left.
  if (static_cast<uint64_t>(count) * bytes_per_item > ar.Remaining())
    throw plat::ArchiveError(plat::ArchiveError::kEndOfFile);
  return count;
}

// Raw little-endian blocks, moved in one piece on little-endian machines.
template <typename T>
void WriteRaw(plat::Archive& ar, const std::vector<T>& v) {
  if (v.empty()) return;
  if constexpr (std::endian::native == std::endian::little) {
    ar.Write(v.data(), v.size() * sizeof(T));
  } else {
    for (T x : v) {
      // The element size picks the archive call, so T has to be double or int32_t.
      if constexpr (sizeof(T) == 8) ar.WriteDouble(x);
      else ar.WriteInt32(x);
    }
  }
}

// Takes what the file still holds; elements past its end keep their values.
template <typename T>
void ReadRaw(plat::Archive& ar, std::vector<T>& v) {
  if (v.empty()) return;
  if constexpr (std::endian::native == std::endian::little) {
    ar.Read(v.data(), v.size() * sizeof(T));
  } else {
    for (T& x : v) {
      if (ar.Remaining() < sizeof(T)) break;
      if constexpr (sizeof(T) == 8) x = ar.ReadDouble();
      else x = ar.ReadInt32();
    }
  }
}

}  // namespace

CData::~CData() { DropArrays(); }

void CData::DropArrays() {
  // fetch_sub gives the count before the subtraction: 1 means this was the last holder, while 2
  // means another record still uses the block.
  if (arrays_ && arrays_->holders.fetch_sub(1) == 1) delete arrays_;
  arrays_ = nullptr;
}

void CData::OwnArrays(const CDataArrays* from) {
  // The copy is made before the drop because `from` may be this record's own block, as it is when
  // Own() calls.
  CDataArrays* own = from ? new CDataArrays(*from) : new CDataArrays;
  DropArrays();
  arrays_ = own;
}

// Both records point at one block afterwards, and the count goes up by one. They part when one of
// them next changes its arrays. A source without a block leaves this record without one too.
void CData::ShareArrays(const CData& source) {
  if (source.arrays_ == arrays_) return;
  if (source.arrays_) source.arrays_->holders.fetch_add(1);
  DropArrays();
  arrays_ = source.arrays_;
}

// Do not keep a reference from these three getters across a write or a resize: Own() and
// SetSizes() may move the record to another block.
const std::vector<double>& CData::DoubleData() const { return (arrays_ ? *arrays_ : kNoArrays).doubles; }
const std::vector<int32_t>& CData::LongData() const { return (arrays_ ? *arrays_ : kNoArrays).longs; }
const std::vector<std::string>& CData::StrData() const { return (arrays_ ? *arrays_ : kNoArrays).strings; }

// To be called before any element is changed. With two holders the record gets a copy and the
// other one keeps the old block with its values; a sole holder writes in place.
CDataArrays& CData::Own() {
  if (!arrays_)
    OwnArrays(nullptr);
  else if (arrays_->holders.load() > 1)
    OwnArrays(arrays_);
  return *arrays_;
}

void CData::SetSizes(size_t doubles, size_t longs, size_t strings) {
  const CDataArrays& now = arrays_ ? *arrays_ : kNoArrays;
  // Worked out before any change, since `now` refers to the block that may be dropped below.
  const bool keepDoubles = now.doubles.size() == doubles, keepLongs = now.longs.size() == longs,
             keepStrings = now.strings.size() == strings;
  if (keepDoubles && keepLongs && keepStrings) return;
  // A record with three empty arrays needs no block; the getters then read kNoArrays.
  if (doubles == 0 && longs == 0 && strings == 0) {
    DropArrays();
    return;
  }
  if (!arrays_ || arrays_->holders.load() > 1) {
    // Shared: only the arrays that keep their size are copied into the new ones.
    auto* fresh = new CDataArrays;
    if (keepDoubles) fresh->doubles = now.doubles;
    if (keepLongs) fresh->longs = now.longs;
    if (keepStrings) fresh->strings = now.strings;
    DropArrays();
    arrays_ = fresh;
  }
  // Arrays that kept their size pass through untouched. Going from 2 doubles and 3 longs to sizes
  // 2, 5, 0 keeps both doubles and gives five zero longs.
  SetSize(arrays_->doubles, doubles);
  SetSize(arrays_->longs, longs);
  SetSize(arrays_->strings, strings);
}

// The order of the fields is the file format, so both halves must change together. The strings are
// not part of this block; CData2::Serialize() handles them right after it.
void CData::Serialize(plat::Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteString("CDATA");
    ar.WriteString("101");
    ar.WriteInt32(No);
    ar.WriteString(Name);
    ar.WriteInt32(static_cast<int32_t>(DoubleData().size()));
    ar.WriteInt32(static_cast<int32_t>(LongData().size()));
    WriteRaw(ar, DoubleData());
    WriteRaw(ar, LongData());
    return;
  }
  // The two tags are read to step past them; their text is not compared.
  ar.ReadString();  // "CDATA"
  ar.ReadString();  // "101"
  No = ar.ReadInt32();
  Name = ar.ReadString();
  int32_t n = ar.ReadInt32();
  int32_t m = ar.ReadInt32();
  if (n < 0 || m < 0) throw plat::ArchiveError(plat::ArchiveError::kGeneric);
  // Both arrays are checked together before either is allocated: 3 doubles and 2 longs need 32
  // bytes.
  if (static_cast<uint64_t>(n) * 8 + static_cast<uint64_t>(m) * 4 > ar.Remaining())
    throw plat::ArchiveError(plat::ArchiveError::kEndOfFile);
  // The string count stays as it is here, because the file gives it only after the longs.
  SetSizes(Count(n), Count(m), StrData().size());
  if (n == 0 && m == 0) return;
  // SetSizes() returns early when the sizes already match, so the block may still be shared;
  // reading into it without Own() would change the other records too.
  CDataArrays& arrays = Own();
  ReadRaw(ar, arrays.doubles);
  ReadRaw(ar, arrays.longs);
}

CData2::~CData2() = default;

// The kinds are those of the CDATA2_ARRAY constants. An unknown kind gives -1, which tells it
// apart from an empty array.
int CData2::GetArraySize(int kind) const {
  switch (kind) {
    case 1: return static_cast<int>(DoubleData().size());
    case 2: return static_cast<int>(LongData().size());
    case 3: return static_cast<int>(StrData().size());
    default: return -1;
  }
}

double CData2::GetDouble(int index) const { return InRange(DoubleData(), index) ? DoubleData()[index] : 0.0; }
int32_t CData2::GetLong(int index) const { return InRange(LongData(), index) ? LongData()[index] : 0; }
const std::string& CData2::GetStr(int index) const { return InRange(StrData(), index) ? StrData()[index] : kEmpty; }

// Like the other two setters, it gives true for an index in range even if the value is already
// there. In that case Own() is not called and a shared block stays shared.
bool CData2::SetDouble(int index, double value) {
  if (!InRange(DoubleData(), index)) return false;
  // Compared as bits: -0.0 is not 0.0 and a NaN keeps its own bits.
  if (std::bit_cast<uint64_t>(DoubleData()[index]) != std::bit_cast<uint64_t>(value)) Own().doubles[index] = value;
  return true;
}

bool CData2::SetLong(int index, int32_t value) {
  if (!InRange(LongData(), index)) return false;
  if (LongData()[index] != value) Own().longs[index] = value;
  return true;
}

bool CData2::SetStr(int index, std::string_view value) {
  if (!InRange(StrData(), index)) return false;
  if (StrData()[index] != value) Own().strings[index].assign(value);
  return true;
}

void CData2::SetSizes(int double_count, int long_count, int str_count) {
  CData::SetSizes(Count(double_count), Count(long_count), Count(str_count));
}

void CData2::ResizeDouble(int count) {
  // The size is compared first so that an unchanged size does not split a shared block.
  if (DoubleData().size() != Count(count)) Resize(Own().doubles, Count(count));
}
void CData2::ResizeLong(int count) {
  if (LongData().size() != Count(count)) Resize(Own().longs, Count(count));
}
void CData2::ResizeStr(int count) {
  if (StrData().size() != Count(count)) Resize(Own().strings, Count(count));
}

void CData2::CopyFrom(const CData2& source) {
  if (&source == this) return;
  No = source.No;
  Name = source.Name;
  ShareArrays(source);
}

// The sizes are compared before std::equal, which takes the length from the first range alone and
// would run past a shorter second one.
bool CData2::Equals(const CData2& other) const {
  // Element-wise ==, so a NaN never equals anything, itself included.
  return No == other.No && Name == other.Name && DoubleData().size() == other.DoubleData().size() &&
         LongData().size() == other.LongData().size() && StrData().size() == other.StrData().size() &&
         std::equal(DoubleData().begin(), DoubleData().end(), other.DoubleData().begin()) &&
         LongData() == other.LongData() && StrData() == other.StrData();
}

void CData2::Serialize(plat::Archive& ar) {
  CData::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteInt32(static_cast<int32_t>(StrData().size()));
    for (const std::string& s : StrData()) ar.WriteString(s);
    return;
  }
  int32_t k = ReadCount(ar, 1);  // every string takes at least its length byte
  // Passing the current double and long sizes keeps the values the base has just read.
  CData::SetSizes(DoubleData().size(), LongData().size(), Count(k));
  if (k == 0) return;
  for (std::string& s : Own().strings) s = ar.ReadString();
}

CData2Ext::~CData2Ext() = default;

CData2* CData2Ext::At(int index) const {
  return InRange(ExtData, index) ? ExtData[index].get() : nullptr;
}

CData2* CData2Ext::Find(int start, int32_t no) const {
  if (start < 0) return nullptr;
  // Gives the first match at or after start; a start past the end finds nothing.
  for (size_t i = start; i < ExtData.size(); ++i)
    if (ExtData[i]->No == no) return ExtData[i].get();
  return nullptr;
}

CData2* CData2Ext::FindName(int start, std::string_view name) const {
  if (start < 0) return nullptr;
  for (size_t i = start; i < ExtData.size(); ++i)
    if (ExtData[i]->Name == name) return ExtData[i].get();
  return nullptr;
}

// A null source appends an empty record. The returned pointer stays valid when the list grows,
// because the vector moves only the owning pointers, not the records.
CData2* CData2Ext::AppendCopy(const CData2* source) {
  auto child = std::make_unique<CData2>();
  if (source) child->CopyFrom(*source);
  ExtData.push_back(std::move(child));
  return ExtData.back().get();
}

CData2* CData2Ext::AppendSized(int double_count, int long_count, int str_count) {
  auto child = std::make_unique<CData2>();
  child->SetSizes(double_count, long_count, str_count);
  ExtData.push_back(std::move(child));
  return ExtData.back().get();
}

void CData2Ext::AppendGiven(CData2* child) {
  if (!child) return;
  // Owned before the push, so the child is freed if the list cannot grow. It must come from new
  // and belong to no other owner.
  std::unique_ptr<CData2> owned(child);
  ExtData.push_back(std::move(owned));
}

CData2* CData2Ext::Insert(int position, const CData2* source) {
  // A position equal to the size is allowed and appends: with 3 children, 0 to 3 are accepted.
  if (position < 0 || static_cast<size_t>(position) > ExtData.size()) return nullptr;
  auto child = std::make_unique<CData2>();
  if (source) child->CopyFrom(*source);
  return ExtData.insert(ExtData.begin() + position, std::move(child))->get();
}

void CData2Ext::Erase(int position) {
  if (!InRange(ExtData, position)) return;
  ExtData.erase(ExtData.begin() + position);
}

void CData2Ext::ReleaseAll() {
  for (auto& child : ExtData) child.reset();  // first to last
  ExtData.clear();
}

void CData2Ext::Swap(int i, int j) {
  if (!InRange(ExtData, i) || !InRange(ExtData, j)) return;
  // Only the pointers change places, so each record keeps its address.
  std::swap(ExtData[i], ExtData[j]);
}

// Changes the children only; the arrays of the table's own record stay as they are.
int CData2Ext::ResizeChildren(int double_count, int long_count, int str_count) {
  for (auto& child : ExtData) {
    child->ResizeLong(long_count);
    child->ResizeDouble(double_count);
    child->ResizeStr(str_count);
  }
  return Size();
}

// Replaces number, name, arrays and children; KindFlg is not copied.
void CData2Ext::CopyTableFrom(const CData2Ext& source) {
  CopyFrom(source);
  ReleaseAll();
  // Copying a table onto itself leaves it without children, as the callers have always seen.
  for (const auto& child : source.ExtData) AppendCopy(child.get());
}

// Bit 0 of KindFlg leaves out the table's own record, so the block starts at the "Data2Ext" tag.
// The flag is not stored, so the reader must have set the same bit as the writer.
void CData2Ext::Serialize(plat::Archive& ar) {
  if (ar.IsStoring()) {
    if (!(KindFlg & 1)) CData2::Serialize(ar);
    ar.WriteString("Data2Ext");
    ar.WriteInt32(static_cast<int32_t>(ExtData.size()));
    // The qualified call writes the plain record form, which is what the loading loop reads back.
    for (const auto& child : ExtData) child->CData2::Serialize(ar);
    return;
  }
  if (!(KindFlg & 1)) CData2::Serialize(ar);
  ar.ReadString();  // "Data2Ext"
  int32_t count = ReadCount(ar, kMinRecordBytes);
  // Comes after the count check, so a rejected count leaves the old children in place.
  ReleaseAll();
  for (int32_t i = 0; i < count; ++i) {
    auto child = std::make_unique<CData2>();
    child->Serialize(ar);
    // Added only once it is completely read: an error inside a record discards that record and
    // keeps the ones before it.
    ExtData.push_back(std::move(child));
  }
}
