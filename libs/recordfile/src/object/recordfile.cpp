/*
 * Turns record numbers into file positions and moves record bytes between files and global memory
 * blocks. To read a blocked item, FindSpan works out the byte range, MakeResultBlock prepares the
 * output, and ReadRecordsInto reads the range, copies its pieces and gives the block to the
 * caller. Sizing and copying place packed records through the same PackedStart and PackedPlace, so
 * they agree. The base library keeps an error for a handle until LBR_GetError takes it, so errors
 * are collected right after the call they belong to. Destructors release working blocks and open
 * files, which lets the methods return early.
 */
#include "recordfile.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "globalmemory.h"
#include "LumbraD.h"
#include "platform/encoding.h"

namespace lbr {

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(GetU16(p)); }
// Each byte is widened to unsigned before its shift, so a high byte of 0x80 or more never reaches
// the sign bit of an int. The bytes 0F 27 00 00 give 9999.
int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutI32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// A:\DATA\TWQ1 gives TWQ1; a path ending in a separator gives an empty name, as a null path does.
// The result points into `path` and must not outlive it.
std::string_view FileName(const char* path) {
  if (path == nullptr) return {};
  std::string_view s(path);
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // In code page 932 the bytes 83 5C are one character, so that 5C must not start a new name. A
    // lead byte at the very end has no trail byte and is taken as an ordinary character.
    if (plat::IsCp932LeadByte(c) && i + 1 < s.size()) {
      ++i;  // a trail byte may look like '\\'
      continue;
    }
    if (c == ':' || c == '\\' || c == '/') start = i + 1;
  }
  return s.substr(start);
}

const Family* FindFamily(std::string_view name, const Family* families, size_t count) {
  for (size_t f = 0; f < count; ++f)
    for (const char* const* n = families[f].names; *n != nullptr; ++n)
      if (plat::CompareNoCase(name, *n) == 0) return &families[f];
  return nullptr;
}

// With S 100, L 10, Z 2, R 20, K 4 and the walk at block 0, offset 10, record 1, four records fit.
// For j = 5, r is 1, so the block becomes 100, idx is 1 and the result is 130; the walk is left at
// offset 50 as record 3.
int64_t PackedPlace(const Layout& l, WalkState& w, int64_t j) {
  const int64_t room = l.S - l.Z - w.off;
  int64_t fit = room >= l.R ? room / l.R : 0;
  // After a block's last record k is K + 1, so nothing is left and the next record goes to a new
  // block even if bytes remain.
  const int64_t left = l.K - w.k + 1;
  if (fit > left) fit = left;
  if (fit < 0) fit = 0;
  if (j < fit) {
    const int64_t pos = w.block + w.off + j * l.R;
    w.off += (j + 1) * l.R;
    w.k += j + 1;
    return pos;
  }
  // Every further block starts its records after its lead bytes, as record 1.
  int64_t full = (l.S - l.L - l.Z) / l.R;
  // `full` divides below and must not be 0; FindSpan refuses layouts where it would be.
  if (full > l.K) full = l.K;
  const int64_t r = j - fit;
  w.block += l.S * (1 + r / full);
  const int64_t idx = r % full;
  w.off = l.L + (idx + 1) * l.R;
  w.k = idx + 2;
  return w.block + l.L + idx * l.R;
}

WalkState PackedStart(const Layout& l, int64_t base) {
  WalkState w{base - base % l.S, base % l.S, 1};
  // The remainder of a position before the file's start is negative: its block is the one below.
  if (w.off < 0) {
    // With S 100, base -10 first gives block 0 and offset -10, corrected here to block -100 and
    // offset 90.
    w.block -= l.S;
    w.off += l.S;
  }
  return w;
}

bool ItemInsideFile(const Layout& l, int64_t base, int64_t fileLength) {
  return base >= 0 && base <= fileLength + l.L;
}

int16_t FindSpan(const Layout& l, int64_t base, int64_t first, int64_t count, Span& span) {
  const int64_t P = l.S - l.L - l.Z;
  if (l.R <= 0 || P <= 0 || first < 1 || count < 1) return kBadPosition;
  int64_t start = 0, end = 0;
  if (l.packed) {
    // A block must hold at least one whole record, or the walk never ends.
    if (l.K < 1 || P < l.R) return kBadPosition;
    WalkState w = PackedStart(l, base);
    start = PackedPlace(l, w, first - 1);
    // Placing the first record leaves the walk on the one after it, so the last record is count -
    // 2 further on.
    end = (count > 1 ? PackedPlace(l, w, count - 2) : start) + l.R;
  } else {
    // Unpacked records run on across blocks: o counts record bytes only, and each P of them passed
    // adds one trail and one lead. This holds only if `base` is the first record byte of a block.
    auto at = [&](int64_t o) { return base + o + (o / P) * (l.L + l.Z); };
    start = at((first - 1) * l.R);
    // The final byte is placed and 1 added, because the byte after it may lie in the next block.
    // With P 88, L 10, Z 2 and base 10, two records of 44 end at 98, while offset 88 itself would
    // land at 110.
    end = at((first - 1 + count) * l.R - 1) + 1;
  }
  span.position = start;
  span.length = end - start;
  if (start > INT32_MAX || start < INT32_MIN) return kBadPosition;
  return kOk;
}

WorkBlock::~WorkBlock() {
  if (handle_ != 0) {
    if (bytes_ != nullptr) GlobalMemUnlock(handle_);
    GlobalMemFree(handle_);
  }
}

// The object must not hold a block yet, since handle_ is overwritten. If only the lock fails, the
// handle stays stored and the destructor frees it.
int16_t WorkBlock::Allocate(int64_t size) {
  if (size < 0 || size > UINT32_MAX) return kAllocFailed;
  handle_ = GlobalMemAlloc(static_cast<uint32_t>(size));
  if (handle_ == 0) return kAllocFailed;
  size_ = size;
  bytes_ = static_cast<uint8_t*>(GlobalMemLock(handle_));
  if (bytes_ == nullptr) return kLockFailed;
  return kOk;
}

void WorkBlock::Unlock() {
  if (bytes_ != nullptr) GlobalMemUnlock(handle_);
  bytes_ = nullptr;
}

uint32_t WorkBlock::Release() {
  Unlock();
  uint32_t h = handle_;
  handle_ = 0;
  size_ = 0;
  return h;
}

// Only the lock is undone; the memory stays the caller's.
CallerBlock::~CallerBlock() {
  if (bytes_ != nullptr) GlobalMemUnlock(handle_);
}

int16_t CallerBlock::Lock(uint32_t handle) {
  if (handle == 0) return kNoBlock;
  bytes_ = static_cast<uint8_t*>(GlobalMemLock(handle));
  if (bytes_ == nullptr) return kLockFailed;
  handle_ = handle;
  size_ = GlobalMemSize(handle);
  return kOk;
}

LbrRecordFile::~LbrRecordFile() {
  if (IsOpen()) {
    LBR_FileClose(handle_);
    LBR_GetError(handle_);
  }
}

int16_t LbrRecordFile::Open(const char* path, uint32_t flags) {
  int16_t h = LBR_FileOpen(path, flags);
  if (h == -1) return LBR_GetError(-1);
  handle_ = h;
  // The slot may carry the error of an earlier user; only this call's errors count.
  LBR_GetError(h);
  return kOk;
}

int16_t LbrRecordFile::OpenOrCreate(const char* path) {
  int16_t code = Open(path, LBR_OPEN_READWRITE);
  // Only code 2 goes on to create the file; success and other failures are returned as they are.
  if (code != 2) return code;
  int16_t h = LBR_FileCreate(path);
  if (h == -1) return LBR_GetError(-1);
  handle_ = h;
  LBR_GetError(h);
  return kOk;
}

int16_t LbrRecordFile::Close() {
  const int16_t h = handle_;
  // Cleared before the close, so the destructor does not close the handle again even when this
  // close fails.
  handle_ = -1;
  if (LBR_FileClose(h) != kOk) return LBR_GetError(h);
  return kOk;
}

int16_t LbrRecordFile::ReleaseCallerBlock(uint32_t* block) {
  if (*block == 0) return kOk;
  const uint32_t old = *block;
  *block = 0;
  // The block may have been locked more than once, so it is unlocked until no lock count remains
  // before it is freed.
  while (GlobalMemUnlock(old) > 0) {
  }
  return GlobalMemFree(old) == 0 ? kOk : kFreeFailed;
}

int16_t LbrRecordFile::Length(int64_t& length) {
  length = LBR_FileLength(handle_);
  return LBR_GetError(handle_);
}

int16_t LbrRecordFile::Read(int64_t pos, int64_t n, uint8_t* dst, int16_t missing) {
  // Zeroing first means `dst` holds zeros after every failure and beyond the end of a short block.
  std::memset(dst, 0, static_cast<size_t>(n));
  if (pos > INT32_MAX || pos < INT32_MIN) return kBadPosition;
  if (n > INT32_MAX) return kBadSpan;
  const uint32_t block = LBR_Read(handle_, static_cast<int32_t>(pos), static_cast<int32_t>(n));
  // A block comes back also when the seek or the read failed: the kept error decides.
  const int16_t kept = LBR_GetError(handle_);
  if (block == 0) return missing != 0 ? missing : kept;
  int16_t code = kept;
  if (code == kOk) {
    const auto* bytes = static_cast<const uint8_t*>(GlobalMemLock(block));
    if (bytes == nullptr) {
      code = kLockFailed;
    } else {
      // The block is bounded by the file's length and may be shorter than asked for.
      int64_t have = GlobalMemSize(block);
      std::memcpy(dst, bytes, static_cast<size_t>(have < n ? have : n));
      GlobalMemUnlock(block);
    }
  }
  // A failed free is reported only when nothing failed earlier, so the first error wins.
  if (GlobalMemFree(block) != 0 && code == kOk) code = kFreeFailed;
  return code;
}

int16_t LbrRecordFile::ReadI16(int64_t pos, int16_t missing, int16_t& value) {
  uint8_t b[2];
  int16_t code = Read(pos, 2, b, missing);
  value = code == kOk ? GetI16(b) : 0;
  return code;
}

int16_t LbrRecordFile::ReadU16(int64_t pos, int16_t missing, uint16_t& value) {
  uint8_t b[2];
  int16_t code = Read(pos, 2, b, missing);
  value = code == kOk ? GetU16(b) : 0;
  return code;
}

int16_t LbrRecordFile::Write(int64_t pos, const WorkBlock& block, int64_t n) {
  if (pos > INT32_MAX || pos < INT32_MIN) return kBadPosition;
  if (n > INT32_MAX) return kBadSpan;
  if (LBR_Write(handle_, static_cast<int32_t>(pos), static_cast<int32_t>(n), block.handle()) != kOk)
    return LBR_GetError(handle_);
  // Here the return value of LBR_Write decides, unlike in Read; an error still kept after success
  // is dropped so that a later call does not report it.
  LBR_GetError(handle_);
  return kOk;
}

int16_t LbrRecordFile::Write(int64_t pos, const uint8_t* bytes, int64_t n) {
  WorkBlock b;
  int16_t code = b.Allocate(n);
  if (code != kOk) return code;
  std::memcpy(b.bytes(), bytes, static_cast<size_t>(n));
  b.Unlock();
  return Write(pos, b, n);
}

int16_t LbrRecordFile::SetLength(int64_t length) {
  if (length < 0 || length > INT32_MAX) return kBadPosition;
  LBR_SetFileLength(handle_, static_cast<int32_t>(length));
  // The result is the length asked for whatever happened; the kept error tells.
  return LBR_GetError(handle_);
}

int16_t MakeResultBlock(int64_t spanLength, int64_t recordBytes, uint16_t R, int32_t C, uint16_t v6,
                        uint16_t v8, const std::vector<uint16_t>& trailer, WorkBlock& out) {
  const int64_t N = static_cast<int64_t>(trailer.size());
  // A caller that keeps only some fields passes a span longer than its records, which leaves spare
  // bytes after the trailer.
  if (spanLength < recordBytes) spanLength = recordBytes;
  const int64_t size = kOffRecords + 2 + 2 * N + spanLength;
  if (size > INT32_MAX) return kBadSpan;
  int16_t code = out.Allocate(size);
  if (code != kOk) return code;
  uint8_t* p = out.bytes();
  PutU16(p + kOffR, R);
  PutI32(p + kOffC, C);
  PutU16(p + kOff6, v6);
  PutU16(p + kOff8, v8);
  // The trailer follows the records directly, not the span. Two records of 4 bytes put the count
  // at 18 and the first value at 20.
  const int64_t T = kOffRecords + recordBytes;
  PutU16(p + T, static_cast<uint16_t>(N));
  for (int64_t i = 0; i < N; ++i) PutU16(p + T + 2 + 2 * i, trailer[static_cast<size_t>(i)]);
  return kOk;
}

int16_t ReadRecordsInto(LbrRecordFile& f, const Layout& l, int64_t base, int64_t first, int64_t count, int64_t R,
                        const Span& span, WorkBlock& out, uint32_t* var) {
  std::vector<uint8_t> data;
  try {
    data.resize(static_cast<size_t>(span.length));
  } catch (const std::bad_alloc&) {
    return kAllocFailed;
  }
  int16_t code = f.Read(span.position, span.length, data.data());
  if (code != kOk) return code;
  uint8_t* records = out.bytes() + kOffRecords;
  // A record cut by a block boundary arrives in several pieces and is joined here. With P 88 and R
  // 60, record 2 comes as 28 bytes and then 32.
  if (!ForEachPiece(l, base, first, count, span, [&](int64_t i, int64_t at, int64_t inRecord, int64_t n) {
        std::memcpy(records + i * R + inRecord, data.data() + at, static_cast<size_t>(n));
      }))
    return kBadSpan;
  // Closing comes before the handover: if it fails, `out` still owns the block and `var` is not
  // touched.
  code = f.Close();
  if (code != kOk) return code;
  *var = out.Release();
  return kOk;
}

}  // namespace lbr
