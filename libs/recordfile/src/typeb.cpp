// Type B record files: numbered items in fixed-size blocks, found through a directory whose
// place and shape the file's family fixes.
#include "LumbraB.h"

#include <cstring>
#include <new>

#include "globalmemory.h"
#include "LumbraD.h"
#include "object/recordfile.h"

namespace lbr {
namespace {

// Reads, replaces and rewrites the records of one numbered item. The file name picks a Family,
// which fixes the block size and the form of the directory. ReadDirectory turns the item's entry
// into a Directory, MakeLayout and BlockPosition turn that into a Layout and a byte position, and
// FindSpan gives the stretch of file to work on. ReadWorker hands records back in a new block;
// WriteWorker takes them from the caller's block, or leaves a whole item to RewriteItem. The entry
// must be read first, since the layout can depend on values in it.
enum Kind : int16_t {
  kStream256 = 211,
  kPackedList = 212,
  kStreamList = 213,
  kPacked240 = 214,
  kPacked250 = 215,
  kStream252 = 216,
  kStream50 = 217,
};

// Each list of names ends in nullptr, which marks its end, as kFamilies gives no count.
const char* const kNames211[] = {"ZO$", "TY$", "ZOW$", "ZO2$", nullptr};
const char* const kNames212[] = {"QO2$", "QO2$.SI", "QO3$", nullptr};
const char* const kNames213[] = {"ZO3$", nullptr};
const char* const kNames214[] = {"PLUK$", "PLUK$.SI", nullptr};
const char* const kNames215[] = {"PVUK$", "PVUK$.SI", "PGUK2$", "PGUK2$.SI", nullptr};
const char* const kNames216[] = {"RUQ0$", "RUQ01$", "RUQ1$", "RUQ2$", "RUQ3$", "RUQ4$",
                                 "RUJ0$", "RUJ01$", "RUJ1$", "RUJ2$", "RUJ3$", "RUJ4$", nullptr};
const char* const kNames217[] = {"VOMBL", nullptr};

// clang-format off
const Family kFamilies[] = {
    {kNames211, kStream256, 256, 1, 3}, {kNames212, kPackedList, 256, 1, 3}, {kNames213, kStreamList, 256, 1, 3},
    {kNames214, kPacked240, 240, 0, 0}, {kNames215, kPacked250, 250, 0, 0},  {kNames216, kStream252, 252, 0, 0},
    {kNames217, kStream50, 50, 0, 0},
};
// clang-format on

// Codes for directory values that cannot be taken from the file.
constexpr int16_t kDirStart = 31;
constexpr int16_t kDirListCount = 34;
constexpr int16_t kDirListPos = 35;
constexpr int16_t kDirRecordLength = 33;
constexpr int16_t kDirPerBlock = 37;

bool HasList(int16_t kind) { return kind == kPackedList || kind == kStreamList; }
bool IsPacked(int16_t kind) { return kind == kPackedList || kind == kPacked240 || kind == kPacked250; }
// Rests on the numeric order of Kind: 211 to 213 keep their directory in block 1, higher numbers
// at the start of the file. A new kind must get its number accordingly.
bool InBlockOne(int16_t kind) { return kind <= kStreamList; }

// One item's directory entry with the starts of its neighbours. Values that a kind does not store
// stay 0, and MakeLayout takes a perBlock of 0 as not given.
struct Directory {
  int64_t start = 0;
  int64_t listCount = 0;
  int64_t listPos = 0;
  int64_t recordLength = 0;
  int64_t perBlock = 0;
  // Start block of the following item; RewriteItem takes 0 or less to mean that no item follows.
  int64_t next = 0;
  int64_t prev = 0;
};

// Fills `d` from the entry of item `a`, counted from 1, and stops at the first value that cannot
// be read. The next entry's start is read too, so even a plain read of an item needs that slot to
// be readable.
int16_t ReadDirectory(LbrRecordFile& f, const Family& fam, int64_t a, Directory& d) {
  const int64_t S = fam.blockSize;
  int16_t v = 0;
  uint16_t u = 0;
  int16_t code = kOk;
  // Returns true on success; on failure the reason is left in `code` for the caller to return.
  auto get = [&](int64_t pos, int16_t missing, int64_t& out) {
    code = f.ReadI16(pos, missing, v);
    out = v;
    return code == kOk;
  };
  switch (fam.kind) {
    case kStream256:
    case kPackedList:
    case kStreamList: {
      // Entries of 8 bytes begin one byte into block 1. Item 3 has its start at 256 + 1 + 16 =
      // 273, its list count at 275 and list position at 277; the next start is at 281.
      const int64_t e = S + 1 + 8 * (a - 1);
      if (!get(e, kDirStart, d.start)) return code;
      if (HasList(fam.kind)) {
        if (!get(e + 2, kDirListCount, d.listCount)) return code;
        if (!get(e + 4, kDirListPos, d.listPos)) return code;
      }
      if (!get(S + 1 + 8 * a, kDirStart, d.next)) return code;
      break;
    }
    case kPacked240:
    case kPacked250:
    case kStream252: {
      // Entries of 6 bytes begin at byte 0. Item 3 has its start at 12, record length at 14 and
      // count per block at 16; the next start is at 18, the previous one at 6.
      const int64_t e = 6 * (a - 1);
      if (!get(e, kDirStart, d.start)) return code;
      // Read as unsigned, so lengths above 32767 stay positive.
      code = f.ReadU16(e + 2, kDirRecordLength, u);
      if (code != kOk) return code;
      d.recordLength = u;
      if (fam.kind != kStream252 && !get(e + 4, kDirPerBlock, d.perBlock)) return code;
      if (!get(6 * a, kDirStart, d.next)) return code;
      // Item 1 has no entry before it; the position would be -6.
      if (a > 1 && !get(6 * (a - 2), kDirStart, d.prev)) return code;
      break;
    }
    default: {
      if (!get(4 * (a - 1), kDirStart, d.start)) return code;
      if (!get(4 * a, kDirStart, d.next)) return code;
      break;
    }
  }
  return kOk;
}

// The first byte of an item's first record: blocks count from 0 where the directory sits in
// block 1, from 1 where it opens the file.
int64_t BlockPosition(const Family& fam, int64_t block) {
  // Block 2 begins at 2 * 256 + 1 = 513 in a 256-byte family, past the lead byte, and at 1 * 240 =
  // 240 in PLUK$.
  return InBlockOne(fam.kind) ? block * fam.blockSize + fam.lead : (block - 1) * fam.blockSize;
}

// `R` must not be 0, as the count per block divides by it; both workers refuse 0 beforehand.
Layout MakeLayout(const Family& fam, int64_t R, const Directory& d) {
  Layout l;
  l.S = fam.blockSize;
  l.L = fam.lead;
  l.Z = fam.trail;
  l.packed = IsPacked(fam.kind);
  l.R = R;
  // kPackedList works out its count from the room between lead and trail: (256 - 1 - 3) / 80 = 3.
  // The other packed kinds prefer the count in the entry and fall back to S / R, such as 240 / 50
  // = 4.
  if (fam.kind == kPackedList)
    l.K = (l.S - l.L - l.Z) / R;
  else if (l.packed)
    l.K = d.perBlock > 0 ? d.perBlock : l.S / R;
  return l;
}

// The item's list (list kinds) or the single record length.
int16_t ReadTrailer(LbrRecordFile& f, int16_t kind, int64_t R, const Directory& d, int64_t N,
                    std::vector<uint16_t>& trailer) {
  if (!HasList(kind)) {
    trailer.assign(1, static_cast<uint16_t>(R));
    return kOk;
  }
  // `N` is above 0 here: ReadWorker checks the count from the directory, WriteWorker the one from
  // the caller's block.
  std::vector<uint8_t> bytes(static_cast<size_t>(2 * N));
  int16_t code = f.Read(d.listPos, 2 * N, bytes.data(), kDirListPos);
  if (code != kOk) return code;
  trailer.resize(static_cast<size_t>(N));
  for (int64_t i = 0; i < N; ++i) trailer[static_cast<size_t>(i)] = GetU16(bytes.data() + 2 * i);
  return kOk;
}

// Checks the arguments before opening the file, so a bad name, item or length costs no handle and
// leaves the caller's variable alone. A record length of 0 is refused for every kind here, while
// WriteWorker can take it from the entry.
int16_t ReadWorker(LbrRecordFile& f, const char* path, uint32_t* var, uint16_t item, uint16_t R, int64_t first,
                   int64_t last) {
  if (var == nullptr) return kNoDestination;
  if (item == 0) return kNoItem;
  if (first <= 0 || last <= 0) return kBadRange;
  const Family* fam = FindFamily(FileName(path), kFamilies, std::size(kFamilies));
  if (fam == nullptr) return kNoFamily;
  if (R == 0) return kNoRecordLength;
  f.mode = kModeItem;
  f.kind = fam->kind;

  int16_t code = f.Open(path, LBR_OPEN_READ);
  if (code != kOk) return code;
  // Comes after the open, so a file that cannot be opened leaves the caller's old block in place.
  code = LbrRecordFile::ReleaseCallerBlock(var);
  if (code != kOk) return code;
  code = f.Length(f.fileLength);
  // An empty file reads on and fails at its first directory value.
  if (f.fileLength <= 0 && code != kOk) return code;
  // Both ends count: 5 to 9 gives 5 records. A reversed range such as 5 to 3 gives -1 and is
  // refused, by which time the caller's old block has been released.
  const int64_t C = last - first + 1;
  if (C <= 0) return kBadRange;

  Directory d;
  code = ReadDirectory(f, *fam, item, d);
  if (code != kOk) return code;
  // Kinds without a list get a trailer of one value, the record length.
  const int64_t N = HasList(fam->kind) ? d.listCount : 1;
  if (N <= 0) return kNoFieldCount;
  const Layout l = MakeLayout(*fam, R, d);
  const int64_t base = BlockPosition(*fam, d.start);
  if (!ItemInsideFile(l, base, f.fileLength)) return kBadPosition;
  Span span;
  code = FindSpan(l, base, first, C, span);
  if (code != kOk) return code;
  if (span.position <= 0) return kBadPosition;
  if (span.length <= 0 || span.length > INT32_MAX) return kBadSpan;

  std::vector<uint16_t> trailer;
  code = ReadTrailer(f, fam->kind, R, d, N, trailer);
  if (code != kOk) return code;
  WorkBlock out;
  code = MakeResultBlock(span.length, R * C, R, static_cast<int32_t>(C), 0, 0, trailer, out);
  if (code != kOk) return code;
  return ReadRecordsInto(f, l, base, first, C, R, span, out, var);
}

// The caller's trailer: the file's list for the list kinds, otherwise the record length.
int16_t FillCallerTrailer(LbrRecordFile& f, int16_t kind, int64_t R, const Directory& d, int64_t N,
                          CallerBlock& caller, int64_t T) {
  std::vector<uint16_t> trailer;
  int16_t code = ReadTrailer(f, kind, R, d, N, trailer);
  if (code != kOk) return code;
  for (size_t i = 0; i < trailer.size(); ++i) PutU16(caller.at(T + 2 + 2 * static_cast<int64_t>(i)), trailer[i]);
  return kOk;
}

// Rewrites item `a` whole: its new blocks replace the old ones, the items after it move, and
// the directory follows them.
int16_t RewriteItem(LbrRecordFile& f, const Family& fam, int64_t a, int64_t option, int64_t R, int64_t C,
                    const Directory& d, CallerBlock& caller, int64_t T, int64_t N) {
  // WriteWorker already refuses the other three stream kinds for a whole item, so past this line
  // the kind is one of the packed ones.
  if (fam.kind == kStreamList) return kKindRefused;
  const int64_t S = fam.blockSize;
  int64_t start = d.start;
  const int64_t n = d.next;
  // With option 0 or less the new records go in front of the next item and the old blocks stay.
  if (fam.kind == kPacked250 && option <= 0 && n > 0) start = n;
  const Layout l = MakeLayout(fam, R, d);
  const int64_t p = BlockPosition(fam, start);
  if (p <= 0 || !ItemInsideFile(l, p, f.fileLength)) return kBadPosition;
  const bool hasTail = n > 0;
  int64_t q = 0, tail = 0;
  if (hasTail) {
    q = BlockPosition(fam, n);
    if (q <= 0) return kBadPosition;
    // Everything from the next item to the end of the file, which has to move when the block count
    // changes.
    tail = f.fileLength - q;
    if (tail < 0) return kBadSpan;
  }
  // Takes the smaller of what fits in a block and the count in force. With 250-byte blocks and R =
  // 100, two fit, even if the entry says 3. A record longer than the room gives 0 and is refused.
  int64_t perBlock = (l.S - l.L - l.Z) / R;
  if (perBlock > l.K) perBlock = l.K;
  if (perBlock < 1) return kBadPosition;
  // Rounded up: 7 records at 3 per block take 3 blocks. C = 0 gives no blocks, so only the tail is
  // written and the item's old blocks vanish.
  const int64_t B = C / perBlock + (C % perBlock != 0 ? 1 : 0);
  const int64_t span = B * S + tail;
  // A span of 0 is valid only when the item is emptied and nothing follows it; then the file is
  // just cut at `p`.
  if ((hasTail && span <= 0) || span < 0 || span > INT32_MAX) return kBadSpan;
  if (p + span > INT32_MAX) return kBadPosition;

  WorkBlock buffer;
  if (span > 0) {
    int16_t code = buffer.Allocate(span);
    if (code != kOk) return code;
    const uint8_t* src = caller.at(kOffRecords);
    Span from{p, B * S};
    if (C > 0 && !ForEachPiece(l, p, 1, C, from, [&](int64_t i, int64_t at, int64_t inRecord, int64_t len) {
          std::memcpy(buffer.bytes() + at, src + i * R + inRecord, static_cast<size_t>(len));
        }))
      return kBadSpan;
    // The tail must be in memory before the write below, which can cover the place it is read
    // from.
    if (tail > 0) {
      code = f.Read(q, tail, buffer.bytes() + B * S);
      if (code != kOk) return code;
    }
    buffer.Unlock();
  }
  int16_t code = FillCallerTrailer(f, fam.kind, R, d, N, caller, T);
  if (code != kOk) return code;

  // The directory after the item moves by the change in its block count. Worked out in full
  // before anything is written, so that a value out of range leaves the file as it was.
  const int64_t shift = B - (n - start);
  std::vector<uint8_t> dir;
  int64_t dirPos = 0;
  if (shift != 0) {
    const int64_t step = fam.kind == kPackedList ? 8 : 6;
    // Only kPacked250 changes the item's own entry, when it inserts or when the item is emptied.
    // The range then begins one entry earlier.
    const bool ownEntry = fam.kind == kPacked250 && !(C > 0 && option > 0);
    dirPos = fam.kind == kPackedList ? S + 1 + 8 * a : 6 * a;
    int64_t len = S - step * a;
    if (ownEntry) {
      dirPos -= 6;
      len += 6;
    }
    if (len > 0) {
      dir.resize(static_cast<size_t>(len));
      code = f.Read(dirPos, len, dir.data(), kDirStart);
      if (code != kOk) return code;
      int64_t off = 0;
      // An insert points the entry at the new blocks. An emptied item takes the start of the item
      // before it, and item 1 keeps its value.
      if (ownEntry) {
        if (option <= 0)
          PutU16(dir.data(), static_cast<uint16_t>(start));
        else if (a > 1)
          PutU16(dir.data(), static_cast<uint16_t>(d.prev));
        // Skips the own entry, which must not be shifted as well.
        off = 6;
      }
      // The first start of 0 or less ends the entries in use; those behind it are written back
      // unchanged.
      for (; off + 2 <= len; off += step) {
        const int64_t v = GetI16(dir.data() + off);
        if (v <= 0) break;
        const int64_t moved = v + shift;
        // Starts are stored as signed 16-bit values, so a moved one must stay within 1 to 32767.
        if (moved < 1 || moved > INT16_MAX) return kBadPosition;
        PutU16(dir.data() + off, static_cast<uint16_t>(moved));
      }
    }
  }

  // New content first, then the cut: a failed write never leaves the file without its tail.
  if (span > 0) {
    code = f.Write(p, buffer, span);
    if (code != kOk) return code;
  }
  // A write cannot shorten a file, so the cut is needed when the item had at least B blocks
  // before: with 4 old and 3 new blocks, one block of old data would remain at the end.
  if (n - start + 1 > B || C <= 0) {
    code = f.SetLength(p + span);
    if (code != kOk) return code;
  }
  if (!dir.empty()) {
    code = f.Write(dirPos, dir.data(), static_cast<int64_t>(dir.size()));
    if (code != kOk) return code;
  }
  int64_t length = 0;
  code = f.Length(length);
  if (code != kOk) return code;
  code = f.Close();
  if (code != kOk) return code;
  // The file length in blocks, rounded up: 1000 bytes in blocks of 240 are 5. It goes back to the
  // caller in the header of its block.
  int64_t blocks = (length + S - 1) / S;
  if (blocks > UINT16_MAX) blocks = UINT16_MAX;
  PutU16(caller.at(kOff6), static_cast<uint16_t>(blocks));
  return kOk;
}

// Writes as many records as the count in the caller's block says; `last` is only checked for its
// range. The block's header and extent are checked before its records are used.
int16_t WriteWorker(LbrRecordFile& f, int16_t mode, const char* path, uint32_t block, uint16_t item,
                    int64_t first, int64_t last, int64_t option) {
  if (item == 0) return kNoItem;
  if (first < 1 || last < 0) return kBadRange;
  const Family* fam = FindFamily(FileName(path), kFamilies, std::size(kFamilies));
  if (fam == nullptr) return kNoFamily;
  const int16_t kind = fam->kind;
  if (mode == kModeItemAll && (kind == kStream256 || kind == kStream252 || kind == kStream50)) return kBadMode;
  f.mode = mode;
  f.kind = kind;

  int16_t code = f.Open(path, LBR_OPEN_READWRITE);
  if (code != kOk) return code;
  CallerBlock caller;
  code = caller.Lock(block);
  if (code != kOk) return code;
  if (f.Length(f.fileLength) != kOk || f.fileLength <= 0) return kNoLength;

  if (!caller.Holds(0, kOffRecords)) return kBadCount;
  int64_t R = GetU16(caller.at(kOffR));
  if (kind == kStream50) return kKindRefused;
  // Kinds with their directory in block 1 store no record length, so the caller must give one.
  if (R == 0 && InBlockOne(kind)) return kNoRecordLength;
  const int64_t C = GetI32(caller.at(kOffC));
  if (InBlockOne(kind) ? C <= 0 : C < 0) return kBadCount;
  // With no records there is nothing to insert; only an option above 0 can empty an item.
  if (mode == kModeItemAll && C == 0 && option <= 0) return kBadCount;

  // The records, the list count and the room for the trailer must lie inside the caller's
  // block; with R = 0 they are placed by the entry's record length.
  int64_t T = 0, N = 0;
  // Sets `T`, the place of the trailer behind the records, and `N`, the caller's list count.
  // FillCallerTrailer later puts N values there for list kinds, so that room has to exist. R = 80
  // and C = 10 put T 800 bytes after kOffRecords.
  auto checkBlock = [&]() -> int16_t {
    T = kOffRecords + R * C;
    if (!caller.Holds(kOffRecords, R * C)) return kBadCount;
    if (!caller.Holds(T, 2)) return kNoFieldCount;
    N = GetU16(caller.at(T));
    if (N == 0) return kNoFieldCount;
    if (!caller.Holds(T + 2, 2 * (HasList(kind) ? N : 1))) return kNoFieldCount;
    return kOk;
  };
  if (R != 0 && (code = checkBlock()) != kOk) return code;
  Directory d;
  code = ReadDirectory(f, *fam, item, d);
  if (code != kOk) return code;
  if (R == 0) {
    R = d.recordLength;
    if (R == 0) return kNoRecordLength;
    if ((code = checkBlock()) != kOk) return code;
  }

  if (mode == kModeItemAll) return RewriteItem(f, *fam, item, option, R, C, d, caller, T, N);

  const Layout l = MakeLayout(*fam, R, d);
  const int64_t base = BlockPosition(*fam, d.start);
  if (!ItemInsideFile(l, base, f.fileLength)) return kBadPosition;
  Span span;
  // FindSpan is asked for at least one record. A count of 0 is then refused with kBadSpan, after
  // the position checks.
  code = FindSpan(l, base, first, C > 0 ? C : 1, span);
  if (code != kOk) return code;
  if (span.position <= 0) return kBadPosition;
  if (C == 0 || span.length <= 0 || span.length > INT32_MAX) return kBadSpan;

  WorkBlock buffer;
  code = buffer.Allocate(span.length);
  if (code != kOk) return code;
  const uint8_t* src = caller.at(kOffRecords);
  // One record can come in several pieces: `i` counts records from 0, `inRecord` is the offset
  // within that record and `at` the offset in the buffer.
  if (!ForEachPiece(l, base, first, C, span, [&](int64_t i, int64_t at, int64_t inRecord, int64_t n) {
        std::memcpy(buffer.bytes() + at, src + i * R + inRecord, static_cast<size_t>(n));
      }))
    return kBadSpan;
  buffer.Unlock();
  // Done before the write, so a list that cannot be read leaves the file unchanged.
  code = FillCallerTrailer(f, kind, R, d, N, caller, T);
  if (code != kOk) return code;
  code = f.Write(span.position, buffer, span.length);
  if (code != kOk) return code;
  return f.Close();
}

}  // namespace
}  // namespace lbr

using lbr::LbrRecordFile;

extern "C" {

int16_t LBR_TypeBGetRecord(const char* path, uint32_t* block, uint16_t item, uint16_t recordLength, int32_t first,
                           int32_t last) {
  return lbr::Run([&](LbrRecordFile& f) { return lbr::ReadWorker(f, path, block, item, recordLength, first, last); });
}

int16_t LBR_TypeBSetRecord(const char* path, uint32_t block, uint16_t item, int32_t first, int32_t last) {
  // The option of 1 has no effect in this mode; only whole-item writes look at it.
  return lbr::Run(
      [&](LbrRecordFile& f) { return lbr::WriteWorker(f, lbr::kModeItem, path, block, item, first, last, 1); });
}

int16_t LBR_TypeBSetAllRecord(const char* path, uint32_t block, uint16_t item, int32_t option) {
  // The range 1 to 1 merely passes the range check, as RewriteItem always starts at the item's
  // first record.
  return lbr::Run(
      [&](LbrRecordFile& f) { return lbr::WriteWorker(f, lbr::kModeItemAll, path, block, item, 1, 1, option); });
}

}  // extern "C"
