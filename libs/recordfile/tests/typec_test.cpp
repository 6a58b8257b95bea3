// Type C record files: sub-items through the two-level directory, and the first block's end values.
#include "LumbraC.h"

#include "helpers.h"

namespace {

using namespace lbrtest;

// QO$: item 1's entry in block 1 points to its sub-item table at block 1, offset 100; the
// sub-item's records start in block 2 at `byteOffset` after the lead byte.
Bytes QoFile(int recordLength, int perBlock, int byteOffset) {
  Bytes f = Pattern(5 * 256, 11);
  std::fill(f.begin() + 257, f.begin() + 509, 0);
  for (int i = 0; i < 4; ++i) Put16(f, 257 + 2 * i, std::vector<int>{2, 0, 1, 100}[i]);
  for (int i = 0; i < 4; ++i) Put16(f, 357 + 2 * i, std::vector<int>{0, byteOffset, recordLength, perBlock}[i]);
  return f;
}

// PZUK$: the directory opens the file; item 1's sub-item table lies at offset 100 of block 0.
Bytes PzFile() {
  Bytes f = Pattern(6 * 250, 13);
  std::fill(f.begin(), f.begin() + 250, 0);
  for (int i = 0; i < 4; ++i) Put16(f, 2 * i, std::vector<int>{2, 0, 0, 100}[i]);
  // Sub-item 1: 10-byte records from the item's base block; the 8 bytes before the table
  // read as an entry for sub-item 0.
  for (int i = 0; i < 4; ++i) Put16(f, 100 + 2 * i, std::vector<int>{0, 0, 10, 0}[i]);
  for (int i = 0; i < 4; ++i) Put16(f, 92 + 2 * i, std::vector<int>{1, 4, 10, 0}[i]);
  return f;
}

class TypeC : public Scratch {
 protected:
  int16_t Get(const std::string& name, uint16_t a, uint16_t s, uint16_t R, int32_t first, int32_t last, Bytes& out) {
    uint32_t var = 0;
    int16_t code = LBR_TypeCGetRecord(Path(name).c_str(), &var, a, s, R, first, last);
    Own(var);
    out = var != 0 ? Contents(var) : Bytes{};
    return code;
  }
};

TEST_F(TypeC, ReadReturnsRecordsAndTheFirstBlocksEndValues) {
  Bytes f = QoFile(20, 12, 0);
  Put16(f, 768 - 5, 0x2222);
  Put16(f, 768 - 3, 0x1111);
  WriteFile("QO$", f);
  Bytes r;
  ASSERT_EQ(Get("QO$", 1, 1, 0, 12, 13, r), 0);
  EXPECT_EQ(U16(r, 0), 20);
  EXPECT_EQ(I32(r, 2), 2);
  EXPECT_EQ(U16(r, 6), 0x1111);
  EXPECT_EQ(U16(r, 8), 0x2222);
  Bytes expect = Slice(f, 513 + 220, 20);
  Bytes next = Slice(f, 768 + 1, 20);  // record 13 opens the next block
  expect.insert(expect.end(), next.begin(), next.end());
  EXPECT_EQ(Records(r), expect);
  EXPECT_EQ(Slice(r, 50, 4), Bytes({1, 0, 20, 0}));
  EXPECT_EQ(NextHandle(Path("QO$")), 1);
}

TEST_F(TypeC, UnlayeredFamiliesLeaveTheEndValuesZero) {
  for (const char* name : {"PGUK1$", "pzuk$.si"}) {
    SCOPED_TRACE(name);
    Bytes f = PzFile();
    WriteFile(name, f);
    Bytes r;
    ASSERT_EQ(Get(name, 1, 1, 0, 25, 26, r), 0);
    EXPECT_EQ(U16(r, 6), 0);
    EXPECT_EQ(U16(r, 8), 0);
    EXPECT_EQ(Records(r), Slice(f, 250 + 240, 20));
  }
}

TEST_F(TypeC, SubItemZeroOfTheUnlayeredFamilyReadsTheEntryBeforeTheTable) {
  Bytes f = PzFile();
  WriteFile("PZUK$", f);
  Bytes r;
  ASSERT_EQ(Get("PZUK$", 1, 0, 0, 1, 1, r), 0);
  EXPECT_EQ(Records(r), Slice(f, 2 * 250 + 4, 10));
  WriteFile("QO$", QoFile(20, 12, 0));
  EXPECT_EQ(Get("QO$", 1, 0, 0, 1, 1, r), 26);
}

TEST_F(TypeC, ReadChecksItsArgumentsAndDirectory) {
  WriteFile("QO$", QoFile(0, 12, 0));
  Bytes empty(250, 0);
  WriteFile("PZUK$", empty);
  struct Case {
    const char* name;
    uint16_t a, s, R;
    int32_t first, last;
    int16_t code;
  };
  for (Case c : {Case{"QO", 1, 1, 10, 1, 1, 2}, Case{"QO$", 0, 1, 10, 1, 1, 26}, Case{"PZUK$", 0, 1, 10, 1, 1, 26},
                 Case{"QO$", 1, 1, 10, 0, 1, 30}, Case{"QO$", 1, 1, 10, 2, 1, 30}, Case{"QO$", 1, 1, 0, 1, 1, 20},
                 Case{"PZUK$", 1, 1, 10, 1, 1, 26}, Case{"missing", 1, 1, 10, 1, 1, 2}}) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.a << "/" << c.s);
    Bytes r;
    EXPECT_EQ(Get(c.name, c.a, c.s, c.R, c.first, c.last, r), c.code);
  }
  EXPECT_EQ(NextHandle(Path("QO$")), 1);
}

TEST_F(TypeC, WriteStoresTheEndValuesWhereTheRecordsLeaveRoom) {
  struct Case {
    int byteOffset;
    int perBlock;
    Bytes at763;
  };
  // 20-byte records, 12 to a block: they end at byte 240, 252 or 253 of the block. A count
  // of 0 in the entry means the 12 that fit, and protects the records just the same.
  for (const Case& c : {Case{0, 12, {0x22, 0x22, 0x11, 0x11}}, Case{12, 12, {0, 0, 0x11, 0x11}},
                        Case{13, 12, {0, 0, 0, 0}}, Case{12, 0, {0, 0, 0x11, 0x11}}}) {
    SCOPED_TRACE(c.byteOffset);
    Bytes f = QoFile(20, c.perBlock, c.byteOffset);
    std::fill(f.begin() + 763, f.begin() + 767, 0);
    WriteFile("QO$", f);
    Bytes records = Pattern(40, 77);
    uint32_t b = Block(CallerBytes(20, 2, records, 1, 1, 0x1111, 0x2222));
    const Bytes sent = Contents(b);
    ASSERT_EQ(LBR_TypeCSetRecord(Path("QO$").c_str(), b, 1, 1, 1, 2), 0);
    EXPECT_EQ(Contents(b), sent);
    EXPECT_EQ(GlobalMemLockCount(b), 0u);
    Bytes got = ReadFile("QO$");
    EXPECT_EQ(Slice(got, 763, 4), c.at763);
    EXPECT_EQ(Slice(got, 513 + c.byteOffset, 40), records);
  }
}

TEST_F(TypeC, WrittenRecordsReadBackAcrossBlocks) {
  Bytes f = QoFile(20, 12, 12);
  WriteFile("QO$", f);
  Bytes records = Pattern(20 * 14, 5);
  uint32_t b = Block(CallerBytes(20, 14, records, 1, 1, 0x0102, 0x0304));
  ASSERT_EQ(LBR_TypeCSetRecord(Path("QO$").c_str(), b, 1, 1, 1, 14), 0);
  Bytes r;
  ASSERT_EQ(Get("QO$", 1, 1, 20, 1, 14, r), 0);
  EXPECT_EQ(Records(r), records);
  EXPECT_EQ(U16(r, 6), 0x0102);
}

TEST_F(TypeC, ARecordLiesInOnePlaceWhateverRangeReadsIt) {
  // From byte offset 14 only 11 records fit the first block although 12 are allowed: record 12
  // opens the next block, and 13 follows it there, read alone or with its neighbours.
  Bytes f = QoFile(20, 12, 14);
  WriteFile("QO$", f);
  Bytes all;
  ASSERT_EQ(Get("QO$", 1, 1, 20, 1, 14, all), 0);
  const Bytes records = Records(all);
  EXPECT_EQ(Slice(records, 220, 20), Slice(f, 769, 20));
  EXPECT_EQ(Slice(records, 240, 20), Slice(f, 789, 20));
  struct Case {
    int32_t first, last;
  };
  for (Case c : {Case{13, 13}, Case{12, 13}, Case{11, 14}, Case{13, 14}}) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    Bytes r;
    ASSERT_EQ(Get("QO$", 1, 1, 20, c.first, c.last, r), 0);
    EXPECT_EQ(Records(r), Slice(records, 20 * (c.first - 1), 20 * (c.last - c.first + 1)));
  }
}

TEST_F(TypeC, WriteChecksInItsOwnOrder) {
  WriteFile("QO$", QoFile(20, 12, 0));
  WriteFile("empty", {});
  struct Case {
    const char* name;
    uint16_t a;
    int32_t first, C;
    int16_t code;
  };
  for (Case c : {Case{"other", 0, 0, 1, 30}, Case{"other", 0, 1, 1, 26}, Case{"other", 1, 1, 1, 2},
                 Case{"QO$", 1, 1, 0, 22}, Case{"QO$", 1, 1, -3, 22}, Case{"PZUK$", 1, 1, 1, 2}}) {
    SCOPED_TRACE(c.name);
    uint32_t b = Block(CallerBytes(20, c.C, Bytes(20 * std::max(c.C, 0), 1)));
    EXPECT_EQ(LBR_TypeCSetRecord(Path(c.name).c_str(), b, c.a, 1, c.first, c.first), c.code);
  }
  // A list count of 0, and a block too short for its records, are refused before any access.
  EXPECT_EQ(LBR_TypeCSetRecord(Path("QO$").c_str(), Block(CallerBytes(20, 1, Bytes(20, 1), 0)), 1, 1, 1, 1), 24);
  Bytes shortBlock = Slice(CallerBytes(20, 2, Bytes(40, 1)), 0, 30);
  EXPECT_EQ(LBR_TypeCSetRecord(Path("QO$").c_str(), Block(shortBlock), 1, 1, 1, 2), 22);
  EXPECT_EQ(ReadFile("QO$"), QoFile(20, 12, 0));
  EXPECT_EQ(NextHandle(Path("QO$")), 1);
}

TEST_F(TypeC, WriteWithoutRecordLengthTakesTheSubItems) {
  WriteFile("QO$", QoFile(20, 12, 0));
  Bytes records = Pattern(20, 3);
  ASSERT_EQ(LBR_TypeCSetRecord(Path("QO$").c_str(), Block(CallerBytes(0, 1, records)), 1, 1, 2, 2), 0);
  EXPECT_EQ(Slice(ReadFile("QO$"), 533, 20), records);
  WriteFile("QO$", QoFile(0, 12, 0));
  EXPECT_EQ(LBR_TypeCSetRecord(Path("QO$").c_str(), Block(CallerBytes(0, 1, records)), 1, 1, 2, 2), 20);
}

}  // namespace
