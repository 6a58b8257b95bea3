// Type A record files: whole files, record ranges and field masks.
#include "LumbraA.h"

#include "helpers.h"

namespace {

using namespace lbrtest;

class TypeA : public Scratch {
 protected:
  // Reads through `fn` into a fresh variable; gives the code and leaves the block in `out`.
  template <class Fn>
  int16_t Get(Fn fn, Bytes& out) {
    uint32_t var = 0;
    int16_t code = fn(&var);
    Own(var);
    out = var != 0 ? Contents(var) : Bytes{};
    // Success and a block go together: code 0 must give a handle, and a failure must leave the
    // variable at 0.
    EXPECT_EQ(code == 0, var != 0);
    if (var != 0) {
      EXPECT_EQ(GlobalMemLockCount(var), 0u);
    }
    return code;
  }
};

// Five 24-byte records; record 4 begins with the end marker.
Bytes MarkedFile() {
  Bytes f = Pattern(5 * 24, 7);
  // The first four bytes of every record are overwritten, so the patterned bytes cannot form a
  // marker by chance. Records 1 to 3 start with 100 to 102, record 4 with 9999 and record 5 with
  // 104.
  for (int r = 0; r < 5; ++r) Put32(f, r * 24, r == 3 ? 9999 : 100 + r);
  return f;
}

TEST_F(TypeA, GetAllCountsWholeRecordsOfPlainFiles) {
  struct Case {
    size_t fileLength;
    int16_t code;
    int32_t count;
  };
  // Records are 8 x 3 = 24 bytes. A file of 100 bytes holds 4, and the 4 bytes left over are
  // dropped; 20 bytes hold none and give 30; an empty file gives 14.
  for (Case c : {Case{100, 0, 4}, Case{96, 0, 4}, Case{20, 30, 0}, Case{0, 14, 0}}) {
    SCOPED_TRACE(c.fileLength);
    WriteFile("data.bin", Pattern(c.fileLength));
    Bytes r;
    ASSERT_EQ(Get([&](uint32_t* v) { return LBR_TypeAGetAll(Path("data.bin").c_str(), v, 8, 3); }, r), c.code);
    if (c.code != 0) continue;
    // The result is a 10-byte header (record length, 32-bit count, two zero values), the records,
    // and a 4-byte trailer at 10 + 96 = 106 holding 1 and the record length.
    EXPECT_EQ(r.size(), 14u + 96u);
    EXPECT_EQ(U16(r, 0), 24);
    EXPECT_EQ(I32(r, 2), c.count);
    EXPECT_EQ(U16(r, 6), 0);
    EXPECT_EQ(U16(r, 8), 0);
    EXPECT_EQ(Records(r), Pattern(96));
    EXPECT_EQ(U16(r, 106), 1);
    EXPECT_EQ(U16(r, 108), 24);
  }
  // Handle 1 shows that successful and failed calls alike released their slot, as an open takes
  // the lowest free one.
  EXPECT_EQ(NextHandle(Path("data.bin")), 1);
}

TEST_F(TypeA, MarkedFamiliesEndAtTheMarkerRecord) {
  const Bytes file = MarkedFile();
  struct Case {
    const char* name;
    int32_t count;
  };
  std::filesystem::create_directories(dir_ / "sub");
  // The family is the whole name, in any letter case, after the folders; anything else is plain.
  for (Case c : {Case{"TWQ1", 3}, Case{"sub/twj2", 3}, Case{"TwQ2", 3}, Case{"TWQ1.bak", 5}, Case{"TWQ", 5},
                 Case{"sub\\TWJ1", 3}}) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name, file);
    Bytes r;
    ASSERT_EQ(Get([&](uint32_t* v) { return LBR_TypeAGetAll(Path(c.name).c_str(), v, 4, 6); }, r), 0);
    EXPECT_EQ(I32(r, 2), c.count);
    EXPECT_EQ(Records(r), Slice(file, 0, 24 * c.count));
  }
  WriteFile("TWQ1", file);
  Bytes r;
  // Record 4 is the marker, so the last usable record is 3, and a range up to 4 is refused rather
  // than cut short.
  EXPECT_EQ(Get([&](uint32_t* v) { return LBR_TypeAGetRecord(Path("TWQ1").c_str(), v, 4, 6, 2, 4); }, r), 22);
  ASSERT_EQ(Get([&](uint32_t* v) { return LBR_TypeAGetRecord(Path("TWQ1").c_str(), v, 4, 6, 2, 3); }, r), 0);
  EXPECT_EQ(Records(r), Slice(file, 24, 48));
}

TEST_F(TypeA, MarkerCountsOnlyRecordsWithFourBytesLeft) {
  // Two-byte records: the last record begins 2 bytes before the end and is not counted.
  Bytes file = Pattern(10, 1);
  WriteFile("TWJ1", file);
  Bytes r;
  ASSERT_EQ(Get([&](uint32_t* v) { return LBR_TypeAGetAll(Path("TWJ1").c_str(), v, 2, 1); }, r), 0);
  EXPECT_EQ(I32(r, 2), 4);
  // No record at all before the marker: nothing to return.
  Bytes marked(8, 0);
  Put32(marked, 0, 9999);
  WriteFile("TWJ2", marked);
  EXPECT_EQ(Get([&](uint32_t* v) { return LBR_TypeAGetAll(Path("TWJ2").c_str(), v, 4, 1); }, r), 28);
}

TEST_F(TypeA, GetRecordChecksItsArguments) {
  WriteFile("data.bin", Pattern(100));
  const std::string p = Path("data.bin");
  struct Case {
    uint16_t w, n;
    int32_t first, last;
    int16_t code;
  };
  // A record of 300 x 300 = 90000 bytes does not fit a 16-bit record length and gives 20. Record 0
  // is not refused like the negative numbers: it would begin at (0 - 1) x 24 = -24 and gives 9,
  // the base library's code for a negative position.
  for (Case c : {Case{0, 3, 1, 1, 23}, Case{8, 0, 1, 1, 24}, Case{8, 3, -1, 2, 30}, Case{8, 3, 1, -2, 30},
                 Case{8, 3, 0, 2, 9}, Case{8, 3, 3, 2, 30}, Case{300, 300, 1, 1, 20}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.n << " " << c.first << ".." << c.last);
    Bytes r;
    EXPECT_EQ(Get([&](uint32_t* v) { return LBR_TypeAGetRecord(p.c_str(), v, c.w, c.n, c.first, c.last); }, r),
              c.code);
  }
  uint32_t block = 0;
  EXPECT_EQ(LBR_TypeAGetRecord(p.c_str(), nullptr, 8, 3, 1, 1), 25);
  EXPECT_EQ(LBR_TypeAGetRecord(Path("missing").c_str(), &block, 8, 3, 1, 1), 2);
  EXPECT_EQ(NextHandle(p), 1);
}

TEST_F(TypeA, RecordsPastTheEndReadAsZeros) {
  WriteFile("data.bin", Pattern(50));
  Bytes r;
  // With 20-byte records, 2 to 4 span offsets 20 to 80, while the file ends at 50. The range is
  // not cut to the file: the count is 3, with 30 bytes of data and 30 zeros.
  ASSERT_EQ(Get([&](uint32_t* v) { return LBR_TypeAGetRecord(Path("data.bin").c_str(), v, 10, 2, 2, 4); }, r), 0);
  EXPECT_EQ(I32(r, 2), 3);
  Bytes expect = Slice(Pattern(50), 20, 30);
  expect.resize(60, 0);
  EXPECT_EQ(Records(r), expect);
}

TEST_F(TypeA, FieldMaskKeepsTheChosenFieldsInOrder) {
  WriteFile("data.bin", Pattern(200));
  const Bytes file = Pattern(200);
  struct Case {
    uint16_t w, n;
    uint32_t mask;
    std::vector<int> fields;
  };
  std::vector<int> first32;
  for (int j = 0; j < 32; ++j) first32.push_back(j);
  // Bit j of the mask keeps field j: 21 = 16 + 4 + 1 keeps 0, 2 and 4. Bits past the last field
  // are ignored, and with 40 fields the 32 bits cannot reach fields 32 to 39, which are dropped. A
  // zero mask still succeeds, with records of length 0.
  for (const Case& c : {Case{4, 5, 21, {0, 2, 4}}, Case{4, 3, 0xFF, {0, 1, 2}}, Case{1, 40, 0xFFFFFFFF, first32},
                        Case{2, 4, 0, {}}}) {
    SCOPED_TRACE(c.mask);
    const int R = c.w * c.n;
    Bytes r;
    ASSERT_EQ(
        Get([&](uint32_t* v) { return LBR_TypeAGetRecordF(Path("data.bin").c_str(), v, c.w, c.n, 2, 3, c.mask); },
            r),
        0);
    const size_t kept = c.w * c.fields.size();
    EXPECT_EQ(U16(r, 0), kept);
    EXPECT_EQ(I32(r, 2), 2);
    Bytes expect;
    for (int rec = 1; rec <= 2; ++rec)
      for (int j : c.fields) {
        Bytes f = Slice(file, rec * R + j * c.w, c.w);
        expect.insert(expect.end(), f.begin(), f.end());
      }
    EXPECT_EQ(Records(r), expect);
    // The trailer follows the packed records directly and carries the full length R, while the
    // header carries the kept length. The block is still sized for full records: 4 x 5 with mask
    // 21 keeps 12 of 20 bytes, puts the trailer at 34 and takes 54 bytes.
    EXPECT_EQ(U16(r, 10 + 2 * kept), 1);
    EXPECT_EQ(U16(r, 12 + 2 * kept), R);
    EXPECT_EQ(r.size(), 14u + 2 * R);
  }
}

TEST_F(TypeA, SetRecordWritesInPlaceAndNeverShortens) {
  WriteFile("data.bin", Pattern(60));
  uint32_t b = Block(CallerBytes(10, 2, Bytes(20, 0xEE), 1, 1));
  ASSERT_EQ(LBR_TypeASetRecord(Path("data.bin").c_str(), b, 3, 4), 0);
  EXPECT_EQ(GlobalMemLockCount(b), 0u);
  Bytes expect = Pattern(60);
  std::fill(expect.begin() + 20, expect.begin() + 40, 0xEE);
  EXPECT_EQ(ReadFile("data.bin"), expect);
  // The record length goes into the caller's trailer.
  EXPECT_EQ(U16(Contents(b), 32), 10);
  // Past the end the file grows, the gap zero-filled.
  ASSERT_EQ(LBR_TypeASetRecord(Path("data.bin").c_str(), b, 8, 9), 0);
  expect.resize(70, 0);
  expect.insert(expect.end(), 20, 0xEE);
  EXPECT_EQ(ReadFile("data.bin"), expect);
  EXPECT_EQ(NextHandle(Path("data.bin")), 1);
}

TEST_F(TypeA, SetChecksRangeAgainstTheBlockCount) {
  WriteFile("data.bin", Pattern(60));
  const std::string p = Path("data.bin");
  struct Case {
    int32_t C, first, last;
    int16_t code;
  };
  // Range 3..5 asks for three records of a block that holds two. Range -1..0 matches the count but
  // is refused for its negative number. Range 0..1 matches too and gives 9, as record 0 would
  // begin at -10.
  for (Case c : {Case{2, 3, 5, 30}, Case{2, -1, 0, 30}, Case{-1, 1, 1, 22}, Case{2, 0, 1, 9}}) {
    SCOPED_TRACE(c.first);
    uint32_t b = Block(CallerBytes(10, c.C, Bytes(20, 1)));
    EXPECT_EQ(LBR_TypeASetRecord(p.c_str(), b, c.first, c.last), c.code);
    EXPECT_EQ(GlobalMemLockCount(b), 0u);
  }
  EXPECT_EQ(ReadFile("data.bin"), Pattern(60));
  EXPECT_EQ(LBR_TypeASetRecord(p.c_str(), 0, 1, 1), 18);
  EXPECT_EQ(NextHandle(p), 1);
}

TEST_F(TypeA, SetAllCreatesAMissingFileAndAnEmptyBlockRemovesIt) {
  const std::string p = Path("out.bin");
  uint32_t b = Block(CallerBytes(4, 3, Pattern(12)));
  ASSERT_EQ(LBR_TypeASetAll(p.c_str(), b), 0);
  EXPECT_EQ(ReadFile("out.bin"), Pattern(12));
  uint32_t none = Block(CallerBytes(4, 0, {}));
  // In a whole-file write a count of 0 removes the file, so the caller's block alone decides
  // between writing and deleting.
  ASSERT_EQ(LBR_TypeASetAll(p.c_str(), none), 0);
  EXPECT_FALSE(Exists("out.bin"));
  EXPECT_EQ(NextHandle(Path("x")), -1);
  // An empty range is no way to delete a file: only the whole-file write is.
  WriteFile("keep.bin", Pattern(12));
  EXPECT_EQ(LBR_TypeASetRecord(Path("keep.bin").c_str(), none, 3, 2), 22);
  EXPECT_EQ(ReadFile("keep.bin"), Pattern(12));
}

TEST_F(TypeA, SetRecordFReplacesOnlyTheKeptFields) {
  // Records of five 2-byte fields; fields 1 and 3 are written.
  WriteFile("data.bin", Pattern(25));
  Bytes packed = {0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2, 0xD1, 0xD2};
  Bytes area = packed;
  area.resize(20, 0);  // the records area is sized by the full record length
  uint32_t b = Block(CallerBytes(10, 2, area));
  ASSERT_EQ(LBR_TypeASetRecordF(Path("data.bin").c_str(), b, 2, 2, 3, 0x0A), 0);
  Bytes want = Pattern(25);
  want.resize(30, 0);  // record 3 reaches past the end: its other fields become zeros
  // Each record takes 4 packed bytes. For record 3 they land at 22, 23, 26 and 27, the last two
  // past the old end of 25; bytes 20, 21 and 24 keep their values.
  for (int i = 0; i < 2; ++i) {
    want[10 + i * 10 + 2] = packed[i * 4 + 0];
    want[10 + i * 10 + 3] = packed[i * 4 + 1];
    want[10 + i * 10 + 6] = packed[i * 4 + 2];
    want[10 + i * 10 + 7] = packed[i * 4 + 3];
  }
  EXPECT_EQ(ReadFile("data.bin"), want);
  EXPECT_EQ(LBR_TypeASetRecordF(Path("data.bin").c_str(), b, 0, 2, 3, 1), 23);
  // A field of 11 bytes is longer than the 10-byte record, so no whole field fits and the call
  // gives 24.
  EXPECT_EQ(LBR_TypeASetRecordF(Path("data.bin").c_str(), b, 11, 2, 3, 1), 24);
}

TEST_F(TypeA, ShortCallerBlocksAreRefusedBeforeAnyAccess) {
  WriteFile("data.bin", Pattern(40));
  struct Case {
    Bytes block;
    int16_t code;
  };
  Bytes full = CallerBytes(10, 2, Pattern(20));
  // A complete block is 10 + 20 + 4 = 34 bytes. One cut within the header or records gives 22, and
  // one cut within the trailer gives 24. Neither the block nor the file may change.
  for (const Case& c : {Case{Bytes(5, 0), 22}, Case{Slice(full, 0, 25), 22}, Case{Slice(full, 0, 31), 24},
                        Case{Slice(full, 0, 33), 24}}) {
    SCOPED_TRACE(c.block.size());
    uint32_t b = Block(c.block);
    EXPECT_EQ(LBR_TypeASetRecord(Path("data.bin").c_str(), b, 1, 2), c.code);
    EXPECT_EQ(Contents(b), c.block);
  }
  EXPECT_EQ(ReadFile("data.bin"), Pattern(40));
}

TEST_F(TypeA, ReadReplacesTheCallersPreviousBlock) {
  WriteFile("data.bin", Pattern(40));
  WriteFile("empty.bin", {});
  uint32_t var = GlobalMemAlloc(8);
  ASSERT_EQ(LBR_TypeAGetAll(Path("data.bin").c_str(), &var, 4, 1), 0);
  EXPECT_EQ(GlobalMemCount(), blocks_at_start_ + 1);
  const uint32_t first = var;
  // A failure before the file is open leaves the variable alone.
  EXPECT_EQ(LBR_TypeAGetAll(Path("missing").c_str(), &var, 4, 1), 2);
  EXPECT_EQ(var, first);
  // A failure after it frees the old block and leaves 0.
  EXPECT_EQ(LBR_TypeAGetAll(Path("empty.bin").c_str(), &var, 4, 1), 14);
  EXPECT_EQ(var, 0u);
  EXPECT_EQ(GlobalMemSize(first), 0u);
  // A stale handle cannot be freed.
  var = first;
  EXPECT_EQ(LBR_TypeAGetAll(Path("data.bin").c_str(), &var, 4, 1), 19);
  EXPECT_EQ(var, 0u);
}

TEST_F(TypeA, DataBlockNumCountsWholeBlocks) {
  WriteFile("data.bin", Pattern(1000));
  int32_t count = -7;
  EXPECT_EQ(LBR_TypeAGetDataBlockNum(Path("data.bin").c_str(), 256, &count), 0);
  EXPECT_EQ(count, 3);
  // A block size of 0 is reported as success yet leaves the count unset, so a caller must start
  // from a known value; -7 makes that visible here.
  count = -7;
  EXPECT_EQ(LBR_TypeAGetDataBlockNum(Path("data.bin").c_str(), 0, &count), 0);
  EXPECT_EQ(count, -7);
  EXPECT_EQ(LBR_TypeAGetDataBlockNum(Path("missing").c_str(), 256, &count), 2);
  EXPECT_EQ(LBR_TypeAGetDataBlockNum(Path("data.bin").c_str(), 256, nullptr), 25);
  EXPECT_EQ(NextHandle(Path("data.bin")), 1);
}

TEST_F(TypeA, StaleKeptErrorOfAReusedSlotDoesNotFailACall) {
  WriteFile("data.bin", Pattern(1000));
  LBR_Read(1, 0, 1);  // slot 1 is free: it now keeps 41
  int32_t count = 0;
  // The open inside this call takes slot 1 without clearing its 41, so the call must not take that
  // old value for a failure of its own.
  EXPECT_EQ(LBR_TypeAGetDataBlockNum(Path("data.bin").c_str(), 100, &count), 0);
  EXPECT_EQ(count, 10);
  Bytes r;
  EXPECT_EQ(Get([&](uint32_t* v) { return LBR_TypeAGetAll(Path("data.bin").c_str(), v, 100, 1); }, r), 0);
}

}  // namespace
