// Type A record files: records of n fields of w bytes, one after another from the file's start.
#include "LumbraA.h"

#include <bit>
#include <cstring>
#include <new>

#include "globalmemory.h"
#include "LumbraD.h"
#include "object/recordfile.h"

namespace lbr {
namespace {

constexpr int16_t kKindPlain = 201;
constexpr int16_t kKindMarked = 202;
// Records of these files end at the first record whose leading 32-bit value is this marker.
constexpr int32_t kEndMarker = 9999;

// Names are compared whole, extension included, so TWQ1.DAT is not in this list and counts as
// plain.
const char* const kMarkedNames[] = {"TWQ1", "TWQ2", "TWJ1", "TWJ2", nullptr};
const Family kFamilies[] = {{kMarkedNames, kKindMarked, 0, 0, 0}};

int16_t KindOf(const char* path) {
  return FindFamily(FileName(path), kFamilies, 1) != nullptr ? kKindMarked : kKindPlain;
}

// Bits 0 to min(n, 32) - 1 of the mask: the fields that exist and may be kept.
uint32_t UsableMask(uint32_t mask, int64_t n) {
  // Shifting a 32-bit value by 32 or more is undefined, hence the separate case. With n = 3 the
  // limit is 7, so mask 0x1F becomes 7.
  return n >= 32 ? mask : mask & ((uint32_t{1} << n) - 1);
}

// Records before the end marker, counting only records that begin at least 4 bytes before
// the end of the file.
int16_t CountPresent(LbrRecordFile& f, int64_t R, int64_t length, int64_t& present) {
  present = 0;
  // R must be positive. Records of 100 bytes are read 655 at a time, and the count per chunk never
  // drops below 1.
  const int64_t perChunk = R >= (1 << 16) ? 1 : (1 << 16) / R;
  std::vector<uint8_t> chunk;
  for (int64_t start = 0; start <= length - 4; start += perChunk * R) {
    // The 4 extra bytes let the last record's leading value be read when R is under 4. With R = 2
    // the last of 32768 records begins at 65534 and its value ends at 65538, past the records
    // themselves.
    const int64_t n = perChunk * R + 4;
    chunk.resize(static_cast<size_t>(n));
    int16_t code = f.Read(start, n, chunk.data());
    if (code != kOk) return code;
    for (int64_t i = 0; i < perChunk; ++i) {
      const int64_t off = start + i * R;
      // With length 10 and R 4, the records at 0 and 4 are counted and the one at 8 is not, as 8
      // is beyond 6.
      if (off > length - 4) return kOk;
      if (GetI32(chunk.data() + i * R) == kEndMarker) return kOk;
      ++present;
    }
  }
  return kOk;
}

// Arguments are checked first, then the file is opened, the record range settled, the result block
// built and filled, and the file closed before the block is handed over. `first` and `last` count
// from 1 and are inclusive; kModeAll replaces both.
int16_t ReadWorker(LbrRecordFile& f, int16_t mode, const char* path, uint32_t* var, uint16_t w, uint16_t n,
                   int64_t first, int64_t last, uint32_t mask) {
  if (var == nullptr) return kNoDestination;
  if (w == 0) return kNoFieldWidth;
  if (n == 0) return kNoFieldCount;
  // A `first` of 0 passes here and is refused later, when its position comes out as -R.
  if (mode != kModeAll && (first < 0 || last < 0)) return kBadRange;
  const int64_t R = int64_t{n} * w;
  // The record length travels in 16 bits.
  if (R > UINT16_MAX) return kNoRecordLength;
  f.mode = mode;
  f.kind = KindOf(path);

  int16_t code = f.Open(path, LBR_OPEN_READ);
  if (code != kOk) return code;
  // The old block is freed only once the file has opened, so a failed open leaves the caller's
  // data in place. From here on, an error leaves the caller's variable at 0.
  code = LbrRecordFile::ReleaseCallerBlock(var);
  if (code != kOk) return code;
  if (f.Length(f.fileLength) != kOk || f.fileLength <= 0) return kNoLength;

  int64_t C = 0;
  if (f.kind == kKindPlain) {
    if (mode == kModeAll) {
      // An incomplete record at the end is not counted: 250 bytes with R 100 give 2 records. A
      // file shorter than one record gives 0 and is refused.
      C = f.fileLength / R;
      if (C == 0) return kBadRange;
      first = 1;
      last = C;
    } else {
      // The range is not compared with the file's length; Read leaves zeros for bytes it does not
      // get.
      C = last - first + 1;
      if (C <= 0) return kBadRange;
    }
  } else {
    int64_t present = 0;
    code = CountPresent(f, R, f.fileLength, present);
    if (code != kOk) return code;
    if (mode == kModeAll) {
      first = 1;
      last = C = present;
    } else {
      // Unlike a plain file, a marked one refuses a range that reaches the end marker or goes
      // beyond it.
      if (last > present) return kBadCount;
      C = last - first + 1;
    }
  }
  const uint32_t kept = UsableMask(mask, n);
  // With w = 2 and fields 0 and 2 kept, each record shrinks to 4 bytes. The header then carries 4,
  // while the trailer carries the record length in the file.
  const int64_t keptLength = mode == kModeFields ? int64_t{w} * std::popcount(kept) : R;

  const int64_t position = (first - 1) * R;
  if (position < 0) return kBadPosition;
  const int64_t span = R * C;
  // This also catches a marked file with no records before its marker, and a reversed range in
  // one, since C is then 0 or less. The upper limit keeps C within the header's 32 bits.
  if (span <= 0 || span > INT32_MAX) return kBadSpan;

  WorkBlock out;
  code = MakeResultBlock(span, keptLength * C, static_cast<uint16_t>(keptLength), static_cast<int32_t>(C), 0, 0,
                         {static_cast<uint16_t>(R)}, out);
  if (code != kOk) return code;
  uint8_t* records = out.bytes() + kOffRecords;
  if (mode != kModeFields) {
    code = f.Read(position, span, records);
    if (code != kOk) return code;
  } else {
    // Whole records are read into a side buffer, because the result block has its trailer right
    // after the shortened records and a full read would overwrite it.
    std::vector<uint8_t> data;
    try {
      data.resize(static_cast<size_t>(span));
    } catch (const std::bad_alloc&) {
      return kAllocFailed;
    }
    code = f.Read(position, span, data.data());
    if (code != kOk) return code;
    uint8_t* dst = records;
    for (int64_t i = 0; i < C; ++i)
      for (int j = 0; j < 32 && j < n; ++j)
        if (kept & (uint32_t{1} << j)) {
          // Kept fields are packed without gaps. With w 2, n 3 and mask 5, bytes 0-1 and 4-5 of
          // each 6-byte record become 4 bytes.
          std::memcpy(dst, data.data() + i * R + int64_t{j} * w, w);
          dst += w;
        }
  }
  code = f.Close();
  if (code != kOk) return code;
  *var = out.Release();
  return kOk;
}

// The caller's block supplies R, C and the records, laid out as MakeResultBlock does with a
// one-value trailer. Its sizes are checked against the real block size before any record is copied
// or written.
int16_t WriteWorker(LbrRecordFile& f, int16_t mode, const char* path, uint32_t block, uint16_t w,
                    int64_t first, int64_t last, uint32_t mask) {
  if (mode != kModeAll && (first < 0 || last < 0)) return kBadRange;
  f.mode = mode;
  int16_t code = f.OpenOrCreate(path);
  if (code != kOk) return code;
  CallerBlock caller;
  code = caller.Lock(block);
  if (code != kOk) return code;
  if (f.Length(f.fileLength) != kOk || f.fileLength < 0) return kNoLength;

  // The header must be known to fit before R and C are read from it.
  if (!caller.Holds(0, kOffRecords)) return kBadCount;
  const int64_t R = GetU16(caller.at(kOffR));
  const int64_t C = GetI32(caller.at(kOffC));
  if (C < 0) return kBadCount;
  if (mode == kModeAll) {
    first = 1;
    last = C;
  } else if (C != last - first + 1) {
    return kBadRange;
  }
  int64_t n = 0;
  if (mode == kModeFields) {
    if (w == 0) return kNoFieldWidth;
    // R is the record's length in the file here, in every mode, so this is the number of fields in
    // a whole record.
    n = R / w;
    if (n == 0) return kNoFieldCount;
  }
  if (R * C <= 0) {
    // Setting all records to none removes the file; an empty range deletes nothing.
    if (mode != kModeAll) return kBadCount;
    // The file must be closed before it is deleted. No handle is left by then, so a delete error
    // is fetched with -1.
    code = f.Close();
    if (code != kOk) return code;
    return LBR_FileDelete(path) == 0 ? int16_t{kOk} : LBR_GetError(-1);
  }
  const int64_t position = (first - 1) * R;
  if (position < 0) return kBadPosition;
  // Both factors are widened to 64 bits, so the product cannot overflow before it is compared with
  // the limit.
  const int64_t span = C * R;
  if (span > INT32_MAX) return kBadSpan;
  const int64_t T = kOffRecords + span;
  if (!caller.Holds(kOffRecords, span)) return kBadCount;
  // Two 16-bit words are needed after the records: the trailer's count and its first value, which
  // is written below.
  if (!caller.Holds(T, 4)) return kNoFieldCount;

  WorkBlock buffer;
  code = buffer.Allocate(span);
  if (code != kOk) return code;
  const uint8_t* src = caller.at(kOffRecords);
  if (mode != kModeFields) {
    std::memcpy(buffer.bytes(), src, static_cast<size_t>(span));
  } else {
    // The fields left out keep what the file holds.
    code = f.Read(position, span, buffer.bytes());
    if (code != kOk) return code;
    const uint32_t kept = UsableMask(mask, n);
    for (int64_t i = 0; i < C; ++i)
      for (int64_t j = 0; j < 32 && j < n; ++j)
        if (kept & (uint32_t{1} << j)) {
          // The source is packed and the target is not: with w 2 and mask 2, the first two source
          // bytes go to bytes 2-3 of record 0. Kept fields never exceed R per record, so the check
          // of `span` bytes covers the source too.
          std::memcpy(buffer.bytes() + i * R + j * w, src, w);
          src += w;
        }
  }
  // The caller's own block is changed here. With C 3 and R 8 the trailer starts at 34 and R is
  // stored at 36.
  PutU16(caller.at(T + 2), static_cast<uint16_t>(R));
  // The base library is given the handle, not the pointer, so the lock is dropped before the
  // write.
  buffer.Unlock();
  code = f.Write(position, buffer, span);
  if (code != kOk) return code;
  return f.Close();
}

}  // namespace
}  // namespace lbr

using lbr::LbrRecordFile;

extern "C" {

// The range 1 to 1 only fills the parameters; ReadWorker sets its own for kModeAll. The mask
// counts only in kModeFields.
int16_t LBR_TypeAGetAll(const char* path, uint32_t* block, uint16_t width, uint16_t fields) {
  return lbr::Run([&](LbrRecordFile& f) {
    return lbr::ReadWorker(f, lbr::kModeAll, path, block, width, fields, 1, 1, 0);
  });
}

// Width 0 is accepted because WriteWorker looks at the width only in kModeFields.
int16_t LBR_TypeASetAll(const char* path, uint32_t block) {
  return lbr::Run([&](LbrRecordFile& f) { return lbr::WriteWorker(f, lbr::kModeAll, path, block, 0, 1, 1, 0); });
}

int16_t LBR_TypeAGetRecord(const char* path, uint32_t* block, uint16_t width, uint16_t fields, int32_t first,
                           int32_t last) {
  return lbr::Run([&](LbrRecordFile& f) {
    return lbr::ReadWorker(f, lbr::kModeRange, path, block, width, fields, first, last, 0);
  });
}

int16_t LBR_TypeASetRecord(const char* path, uint32_t block, int32_t first, int32_t last) {
  return lbr::Run([&](LbrRecordFile& f) {
    return lbr::WriteWorker(f, lbr::kModeRange, path, block, 0, first, last, 0);
  });
}

int16_t LBR_TypeAGetRecordF(const char* path, uint32_t* block, uint16_t width, uint16_t fields, int32_t first,
                            int32_t last, uint32_t mask) {
  return lbr::Run([&](LbrRecordFile& f) {
    return lbr::ReadWorker(f, lbr::kModeFields, path, block, width, fields, first, last, mask);
  });
}

int16_t LBR_TypeASetRecordF(const char* path, uint32_t block, uint16_t width, int32_t first, int32_t last,
                            uint32_t mask) {
  return lbr::Run([&](LbrRecordFile& f) {
    return lbr::WriteWorker(f, lbr::kModeFields, path, block, width, first, last, mask);
  });
}

// Counts whole blocks only: 1000 bytes with blockSize 256 give 3. A blockSize of 0 succeeds at
// once and leaves `count` as it was, even when it is null.
int16_t LBR_TypeAGetDataBlockNum(const char* path, uint16_t blockSize, int32_t* count) {
  if (blockSize == 0) return lbr::kOk;
  if (count == nullptr) return lbr::kNoDestination;
  return lbr::Run([&](LbrRecordFile& f) -> int16_t {
    int16_t code = f.Open(path, LBR_OPEN_READ);
    if (code != lbr::kOk) return code;
    int64_t length = 0;
    code = f.Length(length);
    // The file is closed before either code is looked at, and a length error takes precedence over
    // a close error.
    int16_t closed = f.Close();
    if (code != lbr::kOk) return code;
    if (closed != lbr::kOk) return closed;
    *count = static_cast<int32_t>(length / blockSize);
    return lbr::kOk;
  });
}

}  // extern "C"
