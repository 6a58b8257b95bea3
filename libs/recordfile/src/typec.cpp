// Type C record files: sub-items of items in fixed-size blocks, found through a two-level
// directory; the first block of a sub-item may keep two values in its last bytes.
#include "LumbraC.h"

#include <cstring>
#include <new>

#include "globalmemory.h"
#include "LumbraD.h"
#include "object/recordfile.h"

namespace lbr {
namespace {

// Reads and writes records of a sub-item, which is found in two steps: the item's entry names a
// base block and a table, and the sub-item's entry in that table gives offsets, record length and
// count per block. ReadDirectory gathers both into a Directory, from which BasePosition and
// MakeLayout derive where the records lie. ReadWorker and WriteWorker then use the same FindSpan
// step in opposite directions. For kPacked256 they also carry two 16-bit values between the block
// in memory and the end of the sub-item's first block.
enum Kind : int16_t {
  kPacked256 = 221,
  kPacked250 = 222,
};

const char* const kNames221[] = {"QO$", "QO$.SI", nullptr};
const char* const kNames222[] = {"PZUK$", "PZUK$.SI", "PGUK1$", nullptr};
const Family kFamilies[] = {{kNames221, kPacked256, 256, 1, 3}, {kNames222, kPacked250, 250, 0, 0}};

// Codes for directory values that cannot be taken from the file.
constexpr int16_t kDirFirst = 31;
constexpr int16_t kDirSecond = 38;
constexpr int16_t kDirThird = 39;
constexpr int16_t kDirFourth = 40;

// The first three fields come from the item's entry, the rest from the sub-item's. The latter stay
// 0 when there is no sub-item entry.
struct Directory {
  int64_t baseBlock = 0;
  int64_t tableBlock = 0;
  int64_t tableOffset = 0;
  int64_t blockOffset = 0;
  int64_t byteOffset = 0;
  int64_t recordLength = 0;
  int64_t perBlock = 0;
};

// Reads four consecutive signed 16-bit values, each with its own error code, so the result tells
// which one failed.
int16_t ReadEntry(LbrRecordFile& f, int64_t pos, int64_t (&values)[4]) {
  static const int16_t codes[4] = {kDirFirst, kDirSecond, kDirThird, kDirFourth};
  for (int i = 0; i < 4; ++i) {
    int16_t v = 0;
    int16_t code = f.ReadI16(pos + 2 * i, codes[i], v);
    if (code != kOk) return code;
    values[i] = v;
  }
  return kOk;
}

int16_t ReadDirectory(LbrRecordFile& f, const Family& fam, int64_t a, int64_t s, Directory& d) {
  const int64_t S = fam.blockSize;
  const bool wide = fam.kind == kPacked256;
  int64_t item[4];
  // Entries take 8 bytes. Item 2 has its entry at 256 + 1 + 8 = 265 in kPacked256 and at 8 in
  // kPacked250.
  int16_t code = ReadEntry(f, wide ? S + 1 + 8 * (a - 1) : 8 * (a - 1), item);
  if (code != kOk) return code;
  d.baseBlock = item[0];
  d.tableBlock = item[2];
  d.tableOffset = item[3];
  if (!wide) {
    d.tableOffset += 8 * (s - 1);
    // The offset tested here already includes the 8 * (s - 1) bytes added for the sub-item.
    if (item[0] == 0 && item[1] == 0 && item[2] == 0 && d.tableOffset == 0) return kNoItem;
  }
  // For kPacked256, table block 2, offset 16 and sub-item 3 give 512 + 16 + 1 + 16 = 545. For
  // kPacked250 the sub-item's step is already in the offset.
  const int64_t pos = wide ? d.tableBlock * S + d.tableOffset + 1 + 8 * (s - 1) : d.tableBlock * S + d.tableOffset;
  if (pos <= 0) {
    if (wide) return kBadPosition;
    return kOk;  // no sub-item entry: its values stay 0
  }
  int64_t sub[4];
  code = ReadEntry(f, pos, sub);
  if (code != kOk) return code;
  d.blockOffset = sub[0];
  d.byteOffset = sub[1];
  // Record lengths and counts are unsigned 16-bit quantities.
  d.recordLength = static_cast<uint16_t>(sub[2]);
  d.perBlock = sub[3];
  return kOk;
}

// Blocks count from 0 in kPacked256 and from 1 in kPacked250. Base block 3, block offset 1 and
// byte offset 40 give 4 * 256 + 40 + 1 = 1065 in the first and 3 * 250 + 40 = 790 in the second.
int64_t BasePosition(const Family& fam, const Directory& d) {
  if (fam.kind == kPacked256) return (d.baseBlock + d.blockOffset) * 256 + d.byteOffset + 1;
  return (d.baseBlock + d.blockOffset - 1) * 250 + d.byteOffset;
}

// End of the sub-item's first block; its two values lie 5 and 3 bytes before it.
int64_t FirstBlockEnd(const Directory& d) { return (d.baseBlock + d.blockOffset + 1) * 256; }

Layout MakeLayout(const Family& fam, int64_t R, const Directory& d) {
  Layout l;
  l.S = fam.blockSize;
  l.L = fam.lead;
  l.Z = fam.trail;
  l.packed = true;
  l.R = R;
  // The entry's count wins if it is above 0; otherwise it is what fits, such as (256 - 1 - 3) / 80
  // = 3. `R` must not be 0.
  l.K = d.perBlock > 0 ? d.perBlock : (l.S - l.L - l.Z) / R;
  return l;
}

int16_t ReadWorker(LbrRecordFile& f, const char* path, uint32_t* var, uint16_t a, uint16_t s, uint16_t recordLength,
                   int64_t first, int64_t last) {
  if (var == nullptr) return kNoDestination;
  const Family* fam = FindFamily(FileName(path), kFamilies, std::size(kFamilies));
  if (fam == nullptr) return kNoFamily;
  // Sub-item 0 is refused here for kPacked256 only; in kPacked250 it moves the table offset back
  // by 8 bytes.
  if (a == 0 || (fam->kind == kPacked256 && s == 0)) return kNoItem;
  if (first <= 0 || last <= 0) return kBadRange;
  f.mode = kModeSubItem;
  f.kind = fam->kind;

  int16_t code = f.Open(path, LBR_OPEN_READ);
  if (code != kOk) return code;
  code = LbrRecordFile::ReleaseCallerBlock(var);
  if (code != kOk) return code;
  code = f.Length(f.fileLength);
  if (f.fileLength <= 0 && code != kOk) return code;
  const int64_t C = last - first + 1;
  if (C <= 0) return kBadRange;

  Directory d;
  code = ReadDirectory(f, *fam, a, s, d);
  if (code != kOk) return code;
  // The caller's record length goes before the stored one; 0 asks for the stored one.
  const int64_t R = recordLength != 0 ? recordLength : d.recordLength;
  if (R == 0) return kNoRecordLength;
  if (R > UINT16_MAX) return kNoRecordLength;
  const Layout l = MakeLayout(*fam, R, d);
  const int64_t base = BasePosition(*fam, d);
  if (!ItemInsideFile(l, base, f.fileLength)) return kBadPosition;
  Span span;
  code = FindSpan(l, base, first, C, span);
  if (code != kOk) return code;
  if (span.position <= 0) return kBadPosition;
  if (span.length <= 0 || span.length > INT32_MAX) return kBadSpan;

  // Both stay 0 for kPacked250, which has no such values. WriteWorker stores the header value at
  // kOff6 3 bytes before the block's end and the one at kOff8 5 bytes before it.
  uint16_t atMinus3 = 0, atMinus5 = 0;
  if (fam->kind == kPacked256) {
    const int64_t e = FirstBlockEnd(d);
    code = f.ReadU16(e - 3, kBadPosition, atMinus3);
    if (code != kOk) return code;
    code = f.ReadU16(e - 5, kBadPosition, atMinus5);
    if (code != kOk) return code;
  }
  WorkBlock out;
  code = MakeResultBlock(span.length, R * C, static_cast<uint16_t>(R), static_cast<int32_t>(C), atMinus3, atMinus5,
                         {static_cast<uint16_t>(R)}, out);
  if (code != kOk) return code;
  return ReadRecordsInto(f, l, base, first, C, R, span, out, var);
}

// The number of records comes from the caller's block; `last` is only checked for its range.
int16_t WriteWorker(LbrRecordFile& f, const char* path, uint32_t block, uint16_t a, uint16_t s, int64_t first,
                    int64_t last) {
  if (first <= 0 || last <= 0) return kBadRange;
  if (a == 0) return kNoItem;
  const Family* fam = FindFamily(FileName(path), kFamilies, std::size(kFamilies));
  if (fam == nullptr) return kNoFamily;
  f.mode = kModeSubItem;
  f.kind = fam->kind;

  int16_t code = f.Open(path, LBR_OPEN_READWRITE);
  if (code != kOk) return code;
  CallerBlock caller;
  code = caller.Lock(block);
  if (code != kOk) return code;
  if (f.Length(f.fileLength) != kOk || f.fileLength <= 0) return kNoLength;

  if (!caller.Holds(0, kOffRecords)) return kBadCount;
  int64_t R = GetU16(caller.at(kOffR));
  const int64_t C = GetI32(caller.at(kOffC));
  if (C <= 0) return kBadCount;
  const uint16_t value6 = GetU16(caller.at(kOff6));
  const uint16_t value8 = GetU16(caller.at(kOff8));

  // The records and the list count must lie inside the caller's block; with R = 0 they are
  // placed by the sub-item's record length.
  auto checkBlock = [&]() -> int16_t {
    const int64_t T = kOffRecords + R * C;
    if (!caller.Holds(kOffRecords, R * C)) return kBadCount;
    if (!caller.Holds(T, 2)) return kNoFieldCount;
    if (GetU16(caller.at(T)) == 0) return kNoFieldCount;
    return kOk;
  };
  if (R != 0 && (code = checkBlock()) != kOk) return code;
  Directory d;
  code = ReadDirectory(f, *fam, a, s, d);
  if (code != kOk) return code;
  if (R == 0) {
    R = d.recordLength;
    if (R == 0) return kNoRecordLength;
    if ((code = checkBlock()) != kOk) return code;
  }

  const Layout l = MakeLayout(*fam, R, d);
  const int64_t base = BasePosition(*fam, d);
  if (!ItemInsideFile(l, base, f.fileLength)) return kBadPosition;
  Span span;
  code = FindSpan(l, base, first, C, span);
  if (code != kOk) return code;
  if (span.position <= 0) return kBadPosition;
  if (span.length <= 0 || span.length > INT32_MAX) return kBadSpan;

  WorkBlock buffer;
  code = buffer.Allocate(span.length);
  if (code != kOk) return code;
  const uint8_t* src = caller.at(kOffRecords);
  if (!ForEachPiece(l, base, first, C, span, [&](int64_t i, int64_t at, int64_t inRecord, int64_t n) {
        std::memcpy(buffer.bytes() + at, src + i * R + inRecord, static_cast<size_t>(n));
      }))
    return kBadSpan;
  buffer.Unlock();
  code = f.Write(span.position, buffer, span.length);
  if (code != kOk) return code;

  if (fam->kind == kPacked256) {
    // The two values go where the records of the first block leave room for them. The end of
    // those records is worked out with the record length and count per block in force.
    const int64_t S = fam->blockSize;
    // With K = 3 and byte offset 0, R = 80 gives 240, below 251, so both values fit. R = 84 gives
    // 252, which leaves room only for the one 3 bytes before the end. From 253 on neither is
    // written, as it would overwrite record bytes.
    const int64_t u = l.R * l.K + d.byteOffset;
    const int64_t e = FirstBlockEnd(d);
    if (e - 5 <= 0) return kBadPosition;
    uint8_t bytes[4];
    if (u >= S - 3) {
      // no room
    } else if (u >= S - 5) {
      PutU16(bytes, value6);
      code = f.Write(e - 3, bytes, 2);
    } else {
      // The value 5 bytes before the end comes first, so one write of 4 bytes covers both.
      PutU16(bytes, value8);
      PutU16(bytes + 2, value6);
      code = f.Write(e - 5, bytes, 4);
    }
    if (code != kOk) return code;
  }
  // The result of the close is returned, so a failure there reaches the caller.
  return f.Close();
}

}  // namespace
}  // namespace lbr

using lbr::LbrRecordFile;

extern "C" {

// A `recordLength` of 0 takes the length stored in the sub-item's entry.
int16_t LBR_TypeCGetRecord(const char* path, uint32_t* block, uint16_t item, uint16_t subItem, uint16_t recordLength,
                           int32_t first, int32_t last) {
  return lbr::Run(
      [&](LbrRecordFile& f) { return lbr::ReadWorker(f, path, block, item, subItem, recordLength, first, last); });
}

int16_t LBR_TypeCSetRecord(const char* path, uint32_t block, uint16_t item, uint16_t subItem, int32_t first,
                           int32_t last) {
  return lbr::Run([&](LbrRecordFile& f) { return lbr::WriteWorker(f, path, block, item, subItem, first, last); });
}

}  // extern "C"
