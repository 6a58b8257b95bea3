// The record file object shared by the typed record file libraries: one object carries one
// exported call, with the file, the caller's block and the working blocks it holds released
// on every return.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

namespace lbr {

// Results the typed libraries add to those of the base library.
enum Code : int16_t {
  kOk = 0,
  kNoFamily = 2,
  kBadPosition = 9,
  kNoLength = 14,
  kLockFailed = 15,
  kAllocFailed = 16,
  kNoBlock = 18,
  kFreeFailed = 19,
  kNoRecordLength = 20,
  kBadCount = 22,
  kNoFieldWidth = 23,
  kNoFieldCount = 24,
  kNoDestination = 25,
  kNoItem = 26,
  kBadMode = 27,
  kBadSpan = 28,
  kKindRefused = 29,
  kBadRange = 30,
};

// Operations, fixed by each export.
enum Mode : int16_t {
  kModeAll = 101,
  kModeRange = 102,
  kModeFields = 103,
  kModeItem = 111,
  kModeItemAll = 112,
  kModeSubItem = 121,
};

// The result block: header of R, C and two type values, the records, then the trailer list.
constexpr int64_t kOffR = 0;
constexpr int64_t kOffC = 2;
constexpr int64_t kOff6 = 6;
constexpr int64_t kOff8 = 8;
constexpr int64_t kOffRecords = 10;

uint16_t GetU16(const uint8_t* p);
int16_t GetI16(const uint8_t* p);
int32_t GetI32(const uint8_t* p);
void PutU16(uint8_t* p, uint16_t v);
void PutI32(uint8_t* p, int32_t v);

// What remains of a path after its last ':', '\' or '/', two-byte characters kept whole.
std::string_view FileName(const char* path);

struct Family {
  const char* const* names;  // null-terminated list
  int16_t kind;
  int16_t blockSize;
  int16_t lead;
  int16_t trail;
};
// The first family whose list holds `name` as a whole, letter case ignored; null when none.
const Family* FindFamily(std::string_view name, const Family* families, size_t count);

// How records lie in the blocks of an item.
struct Layout {
  int64_t S = 0;  // block size
  int64_t L = 0;  // lead bytes
  int64_t Z = 0;  // trail bytes
  bool packed = false;
  int64_t R = 0;  // record length
  int64_t K = 0;  // records per block, packed layout
};

// Where the addressed records lie: `position` is the first byte of record `first`, `length`
// runs to the final byte of the last addressed record.
struct Span {
  int64_t position = 0;
  int64_t length = 0;
};

// Whether an item whose first record begins at `base`, as the directory says, lies in the file:
// not before its start, nor past the block that follows its end (where a write appends).
bool ItemInsideFile(const Layout& l, int64_t base, int64_t fileLength);

// Works out the span of `count` records from record `first` of an item whose first record
// begins at `base`. Gives 9 when the layout cannot hold a record or a position is out of range.
int16_t FindSpan(const Layout& l, int64_t base, int64_t first, int64_t count, Span& span);

// Calls f(record index, offset in the span, offset in the record, bytes) for every piece of the
// `count` records of a span found by FindSpan with the same arguments; the pieces are placed by
// the same walk. False, before any call, when a piece would fall outside the span.
template <class F>
bool ForEachPiece(const Layout& l, int64_t base, int64_t first, int64_t count, const Span& span, F f);

// A memory block allocated and freed here, locked while it is filled or read.
class WorkBlock {
 public:
  WorkBlock() = default;
  ~WorkBlock();
  WorkBlock(const WorkBlock&) = delete;
  WorkBlock& operator=(const WorkBlock&) = delete;
  int16_t Allocate(int64_t size);  // zero-filled, locked (16, 15)
  void Unlock();
  uint32_t Release();  // gives the handle away, unlocked
  uint32_t handle() const { return handle_; }
  uint8_t* bytes() const { return bytes_; }
  int64_t size() const { return size_; }

 private:
  uint32_t handle_ = 0;
  uint8_t* bytes_ = nullptr;
  int64_t size_ = 0;
};

// The caller's block of a write, locked for the call; every access is checked against its size.
class CallerBlock {
 public:
  ~CallerBlock();
  int16_t Lock(uint32_t handle);  // 18 for handle 0, 15 when it cannot be locked
  bool Holds(int64_t offset, int64_t n) const { return offset >= 0 && n >= 0 && offset + n <= size_; }
  uint8_t* at(int64_t offset) const { return bytes_ + offset; }
  int64_t size() const { return size_; }

 private:
  uint32_t handle_ = 0;
  uint8_t* bytes_ = nullptr;
  int64_t size_ = 0;
};

class LbrRecordFile {
 public:
  LbrRecordFile() = default;
  ~LbrRecordFile();
  LbrRecordFile(const LbrRecordFile&) = delete;
  LbrRecordFile& operator=(const LbrRecordFile&) = delete;

  // Opens through the base library; a failure gives its code.
  int16_t Open(const char* path, uint32_t flags);
  // Opens for writing; type A makes a missing file.
  int16_t OpenOrCreate(const char* path);
  int16_t Close();
  bool IsOpen() const { return handle_ > 0; }
  int16_t handle() const { return handle_; }

  // Frees the caller's previous result block and clears the caller's variable.
  static int16_t ReleaseCallerBlock(uint32_t* block);

  // The file's length (the base library's code when it cannot be read).
  int16_t Length(int64_t& length);
  // Reads n bytes at pos into dst; bytes past the end of the file are zeros. `missing` is the
  // code when no block comes back (0 takes the base library's code).
  int16_t Read(int64_t pos, int64_t n, uint8_t* dst, int16_t missing = 0);
  int16_t ReadI16(int64_t pos, int16_t missing, int16_t& value);
  int16_t ReadU16(int64_t pos, int16_t missing, uint16_t& value);
  int16_t Write(int64_t pos, const WorkBlock& block, int64_t n);
  int16_t Write(int64_t pos, const uint8_t* bytes, int64_t n);
  int16_t SetLength(int64_t length);

  // The file kind chosen from the name, the operation, and the length as first read.
  int16_t kind = 0;
  int16_t mode = 0;
  int64_t fileLength = 0;

 private:
  int16_t handle_ = -1;
};

// Allocates the block a read hands back, locked: R, C and the type values in the header and
// the trailer at 10 + recordBytes. Its size is header and trailer plus `spanLength`, never less
// than the records; the caller fills the records at offset 10 and releases it.
int16_t MakeResultBlock(int64_t spanLength, int64_t recordBytes, uint16_t R, int32_t C, uint16_t v6,
                        uint16_t v8, const std::vector<uint16_t>& trailer, WorkBlock& out);

// --- template definitions

struct WalkState {
  int64_t block;  // file position of the current block's first byte
  int64_t off;    // in-block offset where the next record would go
  int64_t k;      // its number within the block, from 1
};

// Places the record j records after the walk's next one (j >= 0), gives its position and
// leaves the walk after it. The layout must hold at least one record per block.
int64_t PackedPlace(const Layout& l, WalkState& w, int64_t j);

// The walk over an item's packed records, before its first record: the block that holds `base`
// and the offset in it (never negative), counting records from 1.
WalkState PackedStart(const Layout& l, int64_t base);

// Calls piece(record index, file position, offset in the record, bytes) for every piece of the
// records `first` to `first + count - 1`; the one walk behind both the span and the copies.
template <class F>
void WalkPieces(const Layout& l, int64_t base, int64_t first, int64_t count, F piece) {
  if (l.packed) {
    WalkState w = PackedStart(l, base);
    int64_t pos = PackedPlace(l, w, first - 1);
    for (int64_t i = 0; i < count; ++i) {
      if (i > 0) pos = PackedPlace(l, w, 0);
      piece(i, pos, int64_t{0}, l.R);
    }
    return;
  }
  const int64_t P = l.S - l.L - l.Z;
  for (int64_t i = 0; i < count; ++i) {
    int64_t so = (first - 1 + i) * l.R;
    int64_t done = 0;
    while (done < l.R) {
      int64_t o = so + done;
      int64_t n = P - o % P;
      if (n > l.R - done) n = l.R - done;
      piece(i, base + o + (o / P) * (l.L + l.Z), done, n);
      done += n;
    }
  }
}

template <class F>
bool ForEachPiece(const Layout& l, int64_t base, int64_t first, int64_t count, const Span& span, F f) {
  bool inside = true;
  WalkPieces(l, base, first, count, [&](int64_t, int64_t pos, int64_t, int64_t n) {
    inside = inside && pos >= span.position && pos + n <= span.position + span.length;
  });
  if (!inside) return false;
  WalkPieces(l, base, first, count,
             [&](int64_t i, int64_t pos, int64_t inRecord, int64_t n) { f(i, pos - span.position, inRecord, n); });
  return true;
}

// Reads the span from the file, copies each record's pieces into the result block after its
// header, closes the file and hands the block to the caller's variable.
int16_t ReadRecordsInto(LbrRecordFile& f, const Layout& l, int64_t base, int64_t first, int64_t count, int64_t R,
                        const Span& span, WorkBlock& out, uint32_t* var);

// Every export runs on its own object, created for the call.
template <class Fn>
int16_t Run(Fn fn) {
  LbrRecordFile* f = new (std::nothrow) LbrRecordFile;
  if (f == nullptr) return kAllocFailed;
  int16_t code = fn(*f);
  delete f;
  return code;
}

}  // namespace lbr
