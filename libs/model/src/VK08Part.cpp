// The model table base, the sub-table map and the plain tables.
#include "VK08Part.h"

#include <charconv>
#include <cstdio>

#include "VK08Data.h"
#include "platform/file.h"
#include "platform/textfile.h"

namespace vk08 {

std::string GetStr(const CData2* data, int index) { return CData2Text(data, index); }

std::string GetName(const CData2* data) { return CData2NameText(data); }

std::string FormatInt(const std::string& format, int value) {
  // A result longer than 255 bytes is cut off, not written past the buffer.
  char buffer[256];
  // The formats are the library's own name formats, each with one integer conversion.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buffer, sizeof buffer, format.c_str(), value);
#pragma GCC diagnostic pop
  return buffer;
}

void SetStr(CData2* data, int index, const std::string& text) { SetCData2StrData(data, index, text.c_str()); }

// Six decimals are used when they read back as the same double, otherwise as many digits as are
// needed. So 1.5 gives "1.500000", but 0.0000001 would become "0.000000", which reads back as 0,
// and is written "0.0000001" instead.
std::string ExactText(double value) {
  char buffer[400];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  double back = 0.0;
  if (written.ec == std::errc() && std::from_chars(buffer, written.ptr, back).ec == std::errc() && back == value)
    return std::string(buffer, written.ptr);
  // The shortest fixed form gives the value back by its definition.
  written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // 400 characters hold even the largest and smallest doubles in fixed form; the exponent form is
  // only a fallback.
  return written.ec == std::errc() ? std::string(buffer, written.ptr) : plat::Format("%.17g", value);
}

int32_t ReadInt32(CDataFile* file) {
  unsigned char b[4];
  // A short read is an error, so a truncated file ends loading instead of yielding a partly filled
  // number.
  if (ReadCDataFile(file, b, 4) != 4) throw plat::ArchiveError(plat::ArchiveError::kEndOfFile);
  // The lowest byte comes first whatever the machine's own byte order: bytes 1, 2, 0, 0 give 513.
  // The bytes are widened to unsigned before shifting so that the top one cannot overflow a signed
  // int.
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

void WriteInt32(CDataFile* file, int32_t value) {
  // Shifting the unsigned value keeps negative numbers well defined; -1 is stored as four bytes of
  // 255.
  uint32_t v = static_cast<uint32_t>(value);
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  WriteCDataFile(file, b, 4);
}

int32_t ReadCount(CDataFile* file) {
  int32_t n = ReadInt32(file);
  // Nothing is sized from the count: each entry is read in turn, so a count larger than the
  // file runs into its end and is refused there.
  if (n < 0) throw plat::ArchiveError(plat::ArchiveError::kBadIndex);
  // Zero is a valid count. A negative one is refused above because the callers' loops would run no
  // times and take the data for an empty block.
  return n;
}

}  // namespace vk08

// ---- CVK08Part ----

CVK08Part::CVK08Part() { NewList(); }

CVK08Part::~CVK08Part() { DeleteCData2Ext(list_); }

// The old list is deleted, so record pointers taken from it must not be used after this call.
void CVK08Part::NewList() {
  CData2Ext* fresh = CreateCData2Ext();
  DeleteCData2Ext(list_);
  list_ = fresh;
}

// The stored form is counter, settings words, then the list. Both directions go through the same
// two steps, so a change to one must be made in the other or existing files can no longer be read.
void CVK08Part::Serialize(CDataFile* file, int direction) {
  SerializeHeader(file, direction);
  SerializeList(file, direction);
}

// The settings words and the row dimensions are not copied; the target keeps its own.
void CVK08Part::CopyFrom(const CVK08Part& source) {
  CopyCounter(source);
  CopyList(source);
}

void CVK08Part::SerializeHeader(CDataFile* file, int direction) {
  if (vk08::Loading(direction)) {
    counter = vk08::ReadInt32(file);
    for (int32_t& word : settings) word = vk08::ReadInt32(file);
  } else {
    vk08::WriteInt32(file, counter);
    for (int32_t word : settings) vk08::WriteInt32(file, word);
  }
}

void CVK08Part::SerializeList(CDataFile* file, int direction) {
  SerializeCData2Ext(list_, file, vk08::Loading(direction) ? 1 : 0);
  ResizeRecords();
}

void CVK08Part::CopyCounter(const CVK08Part& source) { counter = source.counter; }

void CVK08Part::CopyList(const CVK08Part& source) {
  if (&source != this) CopyCData2Ext(source.list_, list_);
}

int32_t CVK08Part::GetRecordNo(int index) const {
  CData2* record = At(index);
  // A missing row gives 0, but rows can also be numbered 0, as those of CVK08Base are, so 0 alone
  // does not prove that the row is missing.
  return record ? GetCData2No(record) : 0;
}

// The search runs from the top, so the first of several rows with the same number is found; -1
// means none.
int CVK08Part::IndexOfNo(int32_t no) const {
  for (int i = 0; i < Count(); ++i)
    if (GetCData2No(At(i)) == no) return i;
  return -1;
}

// Numbers come from a counter that deleting a row does not lower, so a deleted row's number is not
// given out again. Sub-tables filed by number depend on this.
void CVK08Part::Number(CData2* record, plat::WindowHandle parent) {
  SetCData2No(record, counter);
  ++counter;
  // The counter already holds the next number, so the record numbered MODEL_RECORD_LIMIT is the
  // first to post the message. The record is kept all the same, and without a parent window
  // nothing is reported.
  if (counter > MODEL_RECORD_LIMIT && parent)
    plat::PostMessage(parent, MODEL_RECORD_LIMIT_MESSAGE, 0, 1);
}

CData2* CVK08Part::AppendRecord(plat::WindowHandle parent) {
  CData2* record = AddCData2ExtDataType3(list_, doubleCount, longCount, strCount);
  Number(record, parent);
  return record;
}

CData2* CVK08Part::InsertRecord(int index, plat::WindowHandle parent) {
  CData2* record = InsertCData2ExtData(list_, index, nullptr);
  // Leaving before Number means a refused insertion uses up no record number.
  if (!record) return nullptr;
  // The row was inserted without a source record, so its arrays get their sizes here.
  SetCData2(record, doubleCount, longCount, strCount);
  Number(record, parent);
  return record;
}

CData2* CVK08Part::AddItem(plat::WindowHandle parent) { return AppendRecord(parent); }

int CVK08Part::DeleteItem(int index) {
  if (!At(index)) return 0;
  EraseCData2ExtData(list_, index);
  return 1;
}

CData2* CVK08Part::InsertItem(int index, plat::WindowHandle parent) { return InsertRecord(index, parent); }

// Rows leave from the end and go through DeleteItem and AddItem, so a table that keeps sub-tables
// drops or makes them along with the rows. A negative n empties the table.
int CVK08Part::SetItemNum(int n, plat::WindowHandle parent) {
  while (Count() > n && Count() > 0) DeleteItem(Count() - 1);
  while (Count() < n) AddItem(parent);
  return Count();
}

// ---- CVK08MapParts ----

CVK08MapParts::CVK08MapParts() = default;
CVK08MapParts::~CVK08MapParts() { RemoveAll(); }

CVK08Part* CVK08MapParts::Lookup(int32_t no) const {
  // A number can be stored only in the bucket it maps to, so the other buckets need no search.
  for (const auto& entry : buckets_[Bucket(no)])
    if (entry.first == no) return entry.second.get();
  return nullptr;
}

// With copy set, the map stores a plain CVK08Part holding the counter and list of the given table,
// which stays the caller's. Without it, the map takes over the pointer itself and frees it later.
CVK08Part* CVK08MapParts::SetAt(int32_t no, CVK08Part* table, int copy) {
  std::unique_ptr<CVK08Part> stored;
  if (copy) {
    stored = std::make_unique<CVK08Part>();
    if (table) stored->CopyFrom(*table);
  } else {
    stored.reset(table);
  }
  // The plain pointer is taken now because `stored` is empty once it has been moved into the
  // bucket.
  CVK08Part* result = stored.get();
  auto& bucket = buckets_[Bucket(no)];
  for (auto& entry : bucket) {
    if (entry.first != no) continue;
    // The same table stored again stays; another one replaces (and frees) the old.
    if (entry.second.get() == result) (void)stored.release();
    else entry.second = std::move(stored);
    return result;
  }
  // A new number goes to the front of its bucket, so later ones are visited first. Loaders
  // therefore store tables last to first; a replaced table keeps its old place.
  bucket.insert(bucket.begin(), {no, std::move(stored)});
  return result;
}

void CVK08MapParts::RemoveAt(int32_t no) {
  auto& bucket = buckets_[Bucket(no)];
  for (auto it = bucket.begin(); it != bucket.end(); ++it) {
    if (it->first == no) {
      bucket.erase(it);
      // SetAt keeps one entry for a number, so the search can end here, and the iterator is no
      // longer valid after the erase.
      return;
    }
  }
}

void CVK08MapParts::RemoveAll() {
  for (auto& bucket : buckets_) bucket.clear();
}

int CVK08MapParts::Size() const {
  int n = 0;
  for (const auto& bucket : buckets_) n += static_cast<int>(bucket.size());
  return n;
}

// The order is bucket by bucket, the latest stored first, not by number. The pointers still belong
// to the map and end with RemoveAt, RemoveAll or a replacement.
std::vector<std::pair<int32_t, CVK08Part*>> CVK08MapParts::Entries() const {
  std::vector<std::pair<int32_t, CVK08Part*>> out;
  for (const auto& bucket : buckets_)
    for (const auto& entry : bucket) out.emplace_back(entry.first, entry.second.get());
  return out;
}

// ---- plain tables ----

CVK08Base::CVK08Base() { Build(); }

void CVK08Base::Build() {
  SetDimensions(20, 100, 10);
  CData2* header = ListHeader();
  SetCData2(header, 20, 100, 10);
  SetCData2LongData(header, 5, 1);
  SetCData2StrData(header, 0, "Untitled");
  // Three fixed records, outside the counter: all numbered 0.
  AddCData2ExtDataType3(list_, 20, 100, 20);
  AddCData2ExtDataType3(list_, 10, 10, 10);
  AddCData2ExtDataType3(list_, 30, 20, 10);
}

void CVK08Base::Serialize(CDataFile* file, int direction) {
  CVK08Part::Serialize(file, direction);
  // A header read with fewer than 100 longs is widened, so code may use the indices up to 99 with
  // older or shorter data too.
  if (GetCData2ArraySize(ListHeader(), CDATA2_ARRAY_LONG) < 100) SetCData2LongArray(ListHeader(), 100);
}

CVK08Kai::CVK08Kai() { SetDimensions(20, 20, 5); }

CData2* CVK08Kai::AddItem(plat::WindowHandle parent) {
  CData2* record = AppendRecord(parent);
  vk08::SetStr(record, 0, vk08::FormatInt("%dF", Count()));
  return record;
}

CVK08Grid::CVK08Grid() { SetDimensions(10, 10, 5); }

CVK08ElmGroup::CVK08ElmGroup() {
  SetDimensions(10, 10, 5);
  counter = 1;
}

void CVK08ElmGroup::CopyFrom(const CVK08Part& source) {
  CVK08Part::CopyFrom(source);
  // The default group exists only in this type, so copying from another kind of table leaves it
  // unchanged.
  if (auto* group = dynamic_cast<const CVK08ElmGroup*>(&source)) defaultValue = group->defaultValue;
}

CData2* CVK08ElmGroup::AddItem(plat::WindowHandle parent) {
  CData2* record = AppendRecord(parent);
  int c = Count();
  vk08::SetStr(record, 0, vk08::FormatInt("%d", c));
  // The group is the row's own number, capped at the default. With a default of 3, five rows get
  // groups 1, 2, 3, 3, 3 in long 2 and the zero-based 0, 1, 2, 2, 2 in long 1.
  int32_t group = defaultValue >= c ? c : defaultValue;
  SetCData2LongData(record, 2, group);
  SetCData2LongData(record, 1, group - 1);
  SetCData2LongData(record, 4, 1);
  return record;
}

int CVK08ElmGroup::SetItemNumWithValue(int value, int n) {
  while (Count() > n && Count() > 0) DeleteItem(Count() - 1);
  while (Count() < n) {
    // The default must be set before AddItem, which derives the new row's group from it. Rows
    // already present keep their values, and if none is added the default stays as it was.
    defaultValue = value;
    CData2* record = AddItem(nullptr);
    SetCData2LongData(record, 0, value);
  }
  return Count();
}

CVK08Mode::CVK08Mode() {
  SetDimensions(10, 10, 5);
  SetCData2(ListHeader(), 10, 10, 5);
}

CVK08Setten::CVK08Setten() {
  SetDimensions(20, 100, 10);
  SetCData2(ListHeader(), 20, 100, 10);
}

CVK08Rest::CVK08Rest() {
  SetDimensions(50, 50, 50);
  SetCData2(ListHeader(), 50, 50, 50);
}

CVK08OutInfo1::CVK08OutInfo1() {
  SetDimensions(20, 20, 20);
  // The header has sizes of its own, 55 doubles, 20 longs and 5 strings, independent of the row
  // dimensions above.
  SetCData2(ListHeader(), 55, 20, 5);
}

// This is the table CVK08Flor::CreatePointTable makes when it is given none.
CVK08Haten::CVK08Haten() { SetDimensions(10, 20, 5); }
