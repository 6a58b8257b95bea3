// Type B record files: items found through the family's directory, read, written and rewritten.
#include "LumbraB.h"

#include "helpers.h"

namespace {

using namespace lbrtest;

// A file of `blocks` blocks of patterned bytes whose directory area is cleared.
Bytes BlockFile(int S, int blocks, int seed = 3) {
  Bytes f = Pattern(static_cast<size_t>(S * blocks), seed);
  const bool inBlockOne = S == 256;
  std::fill(f.begin() + (inBlockOne ? 257 : 0), f.begin() + (inBlockOne ? 2 * 256 - 3 : S), 0);
  return f;
}

// Directory entries: 8 bytes from 257 (256-byte families), 6 bytes from 0 (240, 250, 252),
// 4 bytes from 0 (50).
void Entry(Bytes& f, int S, int a, std::vector<int> values) {
  const size_t at = S == 256 ? 257 + 8 * (a - 1) : (S == 50 ? 4 : 6) * (a - 1);
  for (size_t i = 0; i < values.size(); ++i) Put16(f, at + 2 * i, values[i]);
}

class TypeB : public Scratch {
 protected:
  int16_t Get(const std::string& name, uint16_t item, uint16_t R, int32_t first, int32_t last, Bytes& out) {
    uint32_t var = 0;
    int16_t code = LBR_TypeBGetRecord(Path(name).c_str(), &var, item, R, first, last);
    Own(var);
    out = var != 0 ? Contents(var) : Bytes{};
    return code;
  }
};

TEST_F(TypeB, StreamRecordsSkipTheLeadAndTrailBytes) {
  // Item 1 from block 2 (position 513), item 2 from block 5.
  Bytes f = BlockFile(256, 6);
  Entry(f, 256, 1, {2});
  Entry(f, 256, 2, {5});
  WriteFile("ZO$", f);
  Bytes r;
  ASSERT_EQ(Get("ZO$", 1, 10, 25, 26, r), 0);
  EXPECT_EQ(I32(r, 2), 2);
  Bytes expect = Slice(f, 753, 12);  // record 25 and the first 2 bytes of record 26
  Bytes rest = Slice(f, 769, 8);
  expect.insert(expect.end(), rest.begin(), rest.end());
  EXPECT_EQ(Records(r), expect);
  // The block holds header and trailer besides the 24 bytes of the span.
  EXPECT_EQ(r.size(), 14u + 24u);
  EXPECT_EQ(U16(r, 30), 1);
  EXPECT_EQ(U16(r, 32), 10);

  // Written back, the record is split the same way and the skipped bytes become zeros.
  Bytes records = Pattern(20, 100);
  uint32_t b = Block(CallerBytes(10, 2, records));
  ASSERT_EQ(LBR_TypeBSetRecord(Path("ZO$").c_str(), b, 1, 25, 26), 0);
  EXPECT_EQ(GlobalMemLockCount(b), 0u);
  Bytes want = f;
  std::copy(records.begin(), records.begin() + 12, want.begin() + 753);
  std::fill(want.begin() + 765, want.begin() + 769, 0);
  std::copy(records.begin() + 12, records.end(), want.begin() + 769);
  EXPECT_EQ(ReadFile("ZO$"), want);
  EXPECT_EQ(NextHandle(Path("ZO$")), 1);
}

TEST_F(TypeB, ListFamiliesReturnTheItemsList) {
  Bytes f = BlockFile(256, 6);
  Entry(f, 256, 1, {2, 1, 400});
  Entry(f, 256, 2, {3, 3, 420});
  Entry(f, 256, 3, {5, 1, 440});
  Put16(f, 420, 7), Put16(f, 422, 8), Put16(f, 424, 9);
  for (const char* name : {"QO2$", "ZO$"}) {
    SCOPED_TRACE(name);
    WriteFile(name, f);
    Bytes r;
    ASSERT_EQ(Get(name, 2, 10, 1, 3, r), 0);
    EXPECT_EQ(I32(r, 2), 3);
    EXPECT_EQ(Records(r), Slice(f, 3 * 256 + 1, 30));
    if (std::string(name) == "QO2$") {
      EXPECT_EQ(r.size(), 12u + 6u + 30u);
      EXPECT_EQ(Slice(r, 40, 8), Bytes({3, 0, 7, 0, 8, 0, 9, 0}));
    } else {
      EXPECT_EQ(Slice(r, 40, 4), Bytes({1, 0, 10, 0}));
    }
  }
  // A list kind whose entry gives no list has nothing to return.
  Entry(f, 256, 2, {3, 0, 420});
  WriteFile("QO3$", f);
  Bytes r;
  EXPECT_EQ(Get("QO3$", 2, 10, 1, 3, r), 24);
}

TEST_F(TypeB, FileNameSelectsTheFamily) {
  Bytes f = BlockFile(256, 6);
  Entry(f, 256, 1, {2, 1, 400});
  std::filesystem::create_directories(dir_ / "d");
  std::filesystem::create_directories(dir_ / "x");
  struct Case {
    const char* name;
    int16_t code;
  };
  for (Case c : {Case{"d/zo$", 0}, Case{"D:ZO$", 0}, Case{"x\\Zow$", 0}, Case{"ZO$.SI", 2}, Case{"qo2$.si", 0},
                 Case{"ZO$X", 2}, Case{"VOMBL.DAT", 2},
                 // The second byte of this character is a backslash, not a separator.
                 Case{"表ZO$", 2}}) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name, f);
    Bytes r;
    EXPECT_EQ(Get(c.name, 1, 10, 1, 1, r), c.code);
  }
  // Missing file of a family: the base library's cause.
  Bytes r;
  EXPECT_EQ(Get("ZO2$", 1, 10, 1, 1, r), 2);
}

TEST_F(TypeB, ReadChecksItsArgumentsInOrder) {
  WriteFile("PLUK$", BlockFile(240, 3));
  struct Case {
    const char* name;
    uint16_t item, R;
    int32_t first, last;
    int16_t code;
  };
  for (Case c : {Case{"PLUK$", 0, 0, 0, 0, 26}, Case{"PLUK$", 1, 0, 0, 1, 30}, Case{"other", 1, 0, 1, 1, 2},
                 Case{"PLUK$", 1, 0, 1, 1, 20}, Case{"ZO$", 1, 0, 1, 1, 20}, Case{"VOMBL", 1, 0, 1, 1, 20},
                 Case{"RUJ4$", 1, 0, 1, 1, 20}, Case{"QO2$", 1, 0, 1, 1, 20}, Case{"ZO3$", 1, 0, 1, 1, 20},
                 Case{"PGUK2$.SI", 1, 0, 1, 1, 20}, Case{"PLUK$", 1, 10, 3, 2, 30}}) {
    SCOPED_TRACE(c.name);
    Bytes r;
    EXPECT_EQ(Get(c.name, c.item, c.R, c.first, c.last, r), c.code);
  }
  uint32_t var = 0;
  EXPECT_EQ(LBR_TypeBGetRecord(Path("PLUK$").c_str(), nullptr, 1, 10, 1, 1), 25);
  EXPECT_EQ(var, 0u);
  // An empty file fails at its first directory value: its block cannot be locked.
  WriteFile("PVUK$", {});
  Bytes r;
  EXPECT_EQ(Get("PVUK$", 1, 10, 1, 1, r), 15);
  EXPECT_EQ(NextHandle(Path("PLUK$")), 1);
}

TEST_F(TypeB, UnlayeredStreamFamiliesRunAcrossBlocks) {
  // 100-byte records from block 2: record 3 begins at 200 bytes in and runs on into block 3.
  struct Case {
    const char* name;
    int S;
  };
  for (Case c : {Case{"RUQ01$", 252}, Case{"VOMBL", 50}}) {
    SCOPED_TRACE(c.name);
    Bytes f = BlockFile(c.S, 12);
    Entry(f, c.S, 1, {2, 100, 0});
    Entry(f, c.S, 2, {10, 100, 0});
    WriteFile(c.name, f);
    Bytes r;
    ASSERT_EQ(Get(c.name, 1, 100, 3, 4, r), 0);
    EXPECT_EQ(Records(r), Slice(f, c.S + 200, 200));
  }
  // The 252-byte family writes too, its count taken as for the other unlayered families.
  Bytes f = BlockFile(252, 6);
  Entry(f, 252, 1, {2, 100, 0});
  WriteFile("RUJ0$", f);
  uint32_t b = Block(CallerBytes(0, 2, Pattern(200, 1)));
  ASSERT_EQ(LBR_TypeBSetRecord(Path("RUJ0$").c_str(), b, 1, 2, 3), 0);
  Bytes want = f;
  Bytes records = Pattern(200, 1);
  std::copy(records.begin(), records.end(), want.begin() + 252 + 100);
  EXPECT_EQ(ReadFile("RUJ0$"), want);
  EXPECT_EQ(LBR_TypeBSetRecord(Path("RUJ0$").c_str(), Block(CallerBytes(0, -1, {})), 1, 2, 3), 22);
}

TEST_F(TypeB, ListAtAnImpossiblePositionFailsTheRead) {
  // The base library hands back a zero-filled block also when the seek fails; that must not
  // pass for a list of zeros.
  Bytes f = BlockFile(256, 5);
  Entry(f, 256, 1, {2, 2, -40});
  WriteFile("QO2$", f);
  Bytes r;
  EXPECT_EQ(Get("QO2$", 1, 10, 1, 1, r), 9);
  uint32_t b = Block(CallerBytes(10, 1, Bytes(10, 1), 2, 2));
  EXPECT_EQ(LBR_TypeBSetRecord(Path("QO2$").c_str(), b, 1, 1, 1), 9);
  EXPECT_EQ(ReadFile("QO2$"), f);
}

TEST_F(TypeB, PackedRecordsMoveToTheNextBlock) {
  // Item 1 of PVUK$ from block 2 (position 250): 25 records of 10 bytes fill a block.
  struct Case {
    int perBlock;  // the entry's value; 0 takes the block size over the record length
    int32_t record;
    size_t at;
  };
  for (Case c : {Case{0, 25, 250 + 240}, Case{0, 26, 500}, Case{5, 5, 250 + 40}, Case{5, 6, 500}, Case{5, 11, 750}}) {
    SCOPED_TRACE(testing::Message() << c.perBlock << "/" << c.record);
    Bytes f = BlockFile(250, 5);
    Entry(f, 250, 1, {2, 10, c.perBlock});
    WriteFile("PVUK$", f);
    Bytes r;
    ASSERT_EQ(Get("PVUK$", 1, 10, c.record, c.record, r), 0);
    EXPECT_EQ(Records(r), Slice(f, c.at, 10));
  }
  // With a lead byte: records 1 to 25 from 513, record 26 after the next block's lead byte.
  Bytes f = BlockFile(256, 5);
  Entry(f, 256, 1, {2, 1, 400});
  WriteFile("QO2$", f);
  Bytes r;
  ASSERT_EQ(Get("QO2$", 1, 10, 25, 26, r), 0);
  Bytes expect = Slice(f, 513 + 240, 10);
  Bytes next = Slice(f, 769, 10);
  expect.insert(expect.end(), next.begin(), next.end());
  EXPECT_EQ(Records(r), expect);
  EXPECT_EQ(r.size(), 12u + 2u + (769 + 10 - 753));
}

TEST_F(TypeB, RecordsTooLongForABlockAreRefused) {
  Bytes f = BlockFile(240, 4);
  Entry(f, 240, 1, {2, 300, 0});
  WriteFile("PLUK$", f);
  Bytes r;
  EXPECT_EQ(Get("PLUK$", 1, 300, 1, 1, r), 9);
}

TEST_F(TypeB, SetRecordChecksAndRefusals) {
  Bytes f = BlockFile(256, 5);
  Entry(f, 256, 1, {2, 1, 400});
  WriteFile("QO2$", f);
  Bytes g = BlockFile(240, 4);
  Entry(g, 240, 1, {2, 10, 0});
  WriteFile("PLUK$", g);
  WriteFile("VOMBL", BlockFile(50, 4));
  struct Case {
    const char* name;
    int32_t C, first;
    int16_t code;
  };
  for (Case c : {Case{"QO2$", 1, 0, 30}, Case{"PLUK$", 0, 1, 28}, Case{"QO2$", 0, 1, 22}, Case{"PLUK$", -1, 1, 22},
                 Case{"VOMBL", 1, 1, 29}, Case{"missing", 1, 1, 2}, Case{"ZO$", 1, 1, 2}}) {
    SCOPED_TRACE(c.name);
    uint32_t b = Block(CallerBytes(10, c.C, Bytes(10 * std::max(c.C, 0), 1)));
    EXPECT_EQ(LBR_TypeBSetRecord(Path(c.name).c_str(), b, 1, c.first, 1), c.code);
    EXPECT_EQ(GlobalMemLockCount(b), 0u);
  }
  EXPECT_EQ(ReadFile("QO2$"), f);
  EXPECT_EQ(ReadFile("PLUK$"), g);
  EXPECT_EQ(NextHandle(Path("QO2$")), 1);
}

TEST_F(TypeB, SetRecordTakesTheEntrysRecordLengthAndFillsTheTrailer) {
  Bytes g = BlockFile(240, 4);
  Entry(g, 240, 1, {2, 12, 0});
  WriteFile("PLUK$", g);
  // R = 0 in the block: the entry's 12 bytes per record.
  Bytes records = Pattern(24, 50);
  uint32_t b = Block(CallerBytes(0, 2, records));
  ASSERT_EQ(LBR_TypeBSetRecord(Path("PLUK$").c_str(), b, 1, 20, 21), 0);
  Bytes want = g;
  // 240 / 12 = 20 per block: record 20 ends block 2, record 21 opens block 3.
  std::copy(records.begin(), records.begin() + 12, want.begin() + 240 + 228);
  std::copy(records.begin() + 12, records.end(), want.begin() + 480);
  EXPECT_EQ(ReadFile("PLUK$"), want);
  EXPECT_EQ(U16(Contents(b), 36), 12);

  // A list family hands the file's list back in the caller's trailer and never writes it.
  Bytes f = BlockFile(256, 5);
  Entry(f, 256, 1, {2, 2, 400});
  Put16(f, 400, 0x1234), Put16(f, 402, 0x5678);
  WriteFile("QO3$", f);
  uint32_t lb = Block(CallerBytes(10, 1, Bytes(10, 0xAB), 2, 2));
  ASSERT_EQ(LBR_TypeBSetRecord(Path("QO3$").c_str(), lb, 1, 1, 1), 0);
  EXPECT_EQ(Slice(Contents(lb), 20, 6), Bytes({2, 0, 0x34, 0x12, 0x78, 0x56}));
  Bytes fw = f;
  std::fill(fw.begin() + 513, fw.begin() + 523, 0xAB);
  EXPECT_EQ(ReadFile("QO3$"), fw);
}

TEST_F(TypeB, ShortCallerBlocksAreRefused) {
  Bytes f = BlockFile(256, 5);
  Entry(f, 256, 1, {2, 3, 400});
  WriteFile("QO2$", f);
  Bytes full = CallerBytes(10, 2, Pattern(20), 3, 3);
  struct Case {
    size_t size;
    int16_t code;
  };
  // Header, records, list count, then room for three list values.
  for (Case c : {Case{8, 22}, Case{20, 22}, Case{31, 24}, Case{35, 24}}) {
    SCOPED_TRACE(c.size);
    Bytes part = Slice(full, 0, c.size);
    uint32_t b = Block(part);
    EXPECT_EQ(LBR_TypeBSetRecord(Path("QO2$").c_str(), b, 1, 1, 2), c.code);
    EXPECT_EQ(Contents(b), part);
  }
  // A list count of 0 is refused.
  Bytes zero = CallerBytes(10, 2, Pattern(20), 0, 3);
  EXPECT_EQ(LBR_TypeBSetRecord(Path("QO2$").c_str(), Block(zero), 1, 1, 2), 24);
  EXPECT_EQ(ReadFile("QO2$"), f);
}

class TypeBRewrite : public TypeB {
 protected:
  // PLUK$: directory block, then items 1 to 5 of 1, 1, 2, 1 and 1 blocks.
  void SetUp() override {
    TypeB::SetUp();
    file_ = BlockFile(240, 7);
    const int starts[] = {2, 3, 4, 6, 7};
    for (int a = 1; a <= 5; ++a) Entry(file_, 240, a, {starts[a - 1], 10, 0});
    WriteFile("PLUK$", file_);
  }
  Bytes Block240(const Bytes& f, int block) const { return Slice(f, (block - 1) * 240, 240); }
  Bytes file_;
};

TEST_F(TypeBRewrite, SameBlockCountKeepsLengthAndDirectory) {
  Bytes records = Pattern(480, 9);
  uint32_t b = Block(CallerBytes(10, 48, records));
  ASSERT_EQ(LBR_TypeBSetAllRecord(Path("PLUK$").c_str(), b, 3, 1), 0);
  Bytes want = file_;
  std::copy(records.begin(), records.end(), want.begin() + 3 * 240);
  EXPECT_EQ(ReadFile("PLUK$"), want);
  EXPECT_EQ(U16(Contents(b), 6), 7);
  EXPECT_EQ(GlobalMemLockCount(b), 0u);
}

TEST_F(TypeBRewrite, FewerBlocksPullTheFollowingItemsForward) {
  Bytes records = Pattern(240, 9);
  uint32_t b = Block(CallerBytes(10, 24, records));
  ASSERT_EQ(LBR_TypeBSetAllRecord(Path("PLUK$").c_str(), b, 3, 1), 0);
  Bytes got = ReadFile("PLUK$");
  ASSERT_EQ(got.size(), 6u * 240);
  EXPECT_EQ(U16(got, 18), 5);  // item 4
  EXPECT_EQ(U16(got, 24), 6);  // item 5
  EXPECT_EQ(U16(got, 12), 4);  // item 3 itself stays
  EXPECT_EQ(Block240(got, 4), records);
  EXPECT_EQ(Block240(got, 5), Block240(file_, 6));
  EXPECT_EQ(Block240(got, 6), Block240(file_, 7));
  EXPECT_EQ(U16(Contents(b), 6), 6);
  // The moved items read back whole through the new directory.
  Bytes r;
  ASSERT_EQ(Get("PLUK$", 5, 10, 1, 24, r), 0);
  EXPECT_EQ(Records(r), Block240(file_, 7));
}

TEST_F(TypeBRewrite, MoreBlocksPushTheFollowingItemsBack) {
  // 49 records need three blocks; the last holds one record and zeros.
  Bytes records = Pattern(490, 9);
  uint32_t b = Block(CallerBytes(10, 49, records));
  ASSERT_EQ(LBR_TypeBSetAllRecord(Path("PLUK$").c_str(), b, 3, 1), 0);
  Bytes got = ReadFile("PLUK$");
  ASSERT_EQ(got.size(), 8u * 240);
  EXPECT_EQ(U16(got, 18), 7);
  EXPECT_EQ(U16(got, 24), 8);
  Bytes third = Slice(records, 480, 10);
  third.resize(240, 0);
  EXPECT_EQ(Block240(got, 6), third);
  EXPECT_EQ(Block240(got, 7), Block240(file_, 6));
  EXPECT_EQ(Block240(got, 8), Block240(file_, 7));
  EXPECT_EQ(U16(Contents(b), 6), 8);
}

TEST_F(TypeBRewrite, ShiftOutOfRangeLeavesTheFileAsItWas) {
  // Item 5's start is the largest a 16-bit entry holds: moving it back cannot be recorded.
  Entry(file_, 240, 5, {32767, 10, 0});
  WriteFile("PLUK$", file_);
  uint32_t b = Block(CallerBytes(10, 49, Pattern(490)));
  EXPECT_EQ(LBR_TypeBSetAllRecord(Path("PLUK$").c_str(), b, 3, 1), 9);
  EXPECT_EQ(ReadFile("PLUK$"), file_);
  EXPECT_EQ(NextHandle(Path("PLUK$")), 1);
}

TEST_F(TypeBRewrite, NextItemPastTheEndOfTheFileIsRefused) {
  Entry(file_, 240, 4, {20, 10, 0});
  WriteFile("PLUK$", file_);
  uint32_t b = Block(CallerBytes(10, 24, Pattern(240)));
  EXPECT_EQ(LBR_TypeBSetAllRecord(Path("PLUK$").c_str(), b, 3, 1), 28);
  EXPECT_EQ(ReadFile("PLUK$"), file_);
}

TEST_F(TypeBRewrite, RefusedFamiliesAndCounts) {
  struct Case {
    const char* name;
    int32_t C, option;
    int16_t code;
  };
  Bytes f = BlockFile(256, 5);
  Entry(f, 256, 1, {2, 1, 400});
  WriteFile("ZO3$", f);
  WriteFile("QO2$", f);
  // The stream families are refused before any file is looked at.
  for (Case c : {Case{"ZO$", 1, 1, 27}, Case{"RUQ0$", 1, 1, 27}, Case{"VOMBL", 1, 1, 27}, Case{"ZO3$", 1, 1, 29},
                 Case{"QO2$", 0, 1, 22}, Case{"PLUK$", 0, 0, 22}, Case{"PLUK$", -1, 1, 22}}) {
    SCOPED_TRACE(c.name);
    uint32_t b = Block(CallerBytes(10, c.C, Bytes(10 * std::max(c.C, 0), 1)));
    EXPECT_EQ(LBR_TypeBSetAllRecord(Path(c.name).c_str(), b, 1, c.option), c.code);
  }
  EXPECT_EQ(ReadFile("PLUK$"), file_);
}

TEST_F(TypeB, RewriteOfAListFamilyMovesTheItemsAfterIt) {
  // QO2$: items 1 to 3 of 1, 2 and 1 blocks from block 2; item 2 has a list of one value.
  Bytes f = BlockFile(256, 6);
  Entry(f, 256, 1, {2, 1, 400});
  Entry(f, 256, 2, {3, 1, 402});
  Entry(f, 256, 3, {5, 1, 404});
  Put16(f, 402, 0x4321);
  WriteFile("QO2$", f);
  Bytes before;
  ASSERT_EQ(Get("QO2$", 3, 10, 1, 25, before), 0);

  Bytes records = Pattern(250, 9);
  uint32_t b = Block(CallerBytes(10, 25, records, 1, 1));
  ASSERT_EQ(LBR_TypeBSetAllRecord(Path("QO2$").c_str(), b, 2, 1), 0);
  Bytes got = ReadFile("QO2$");
  ASSERT_EQ(got.size(), 5u * 256);
  EXPECT_EQ(U16(got, 257 + 16), 4);
  EXPECT_EQ(Slice(got, 769, 250), records);
  const Bytes caller = Contents(b);
  EXPECT_EQ(U16(caller, 6), 5);
  EXPECT_EQ(U16(caller, 262), 0x4321);
  Bytes after;
  ASSERT_EQ(Get("QO2$", 3, 10, 1, 25, after), 0);
  EXPECT_EQ(Records(after), Records(before));
}

class TypeBRewriteLast : public TypeB {
 protected:
  // PVUK$: items 1 and 2 of 1 and 3 blocks; item 2 is the last.
  void SetUp() override {
    TypeB::SetUp();
    file_ = BlockFile(250, 5);
    Entry(file_, 250, 1, {2, 10, 0});
    Entry(file_, 250, 2, {3, 10, 0});
    WriteFile("PVUK$", file_);
  }
  Bytes file_;
};

TEST_F(TypeBRewriteLast, FewerBlocksLeaveTheOldLastBlocks) {
  Bytes records = Pattern(250, 9);
  uint32_t b = Block(CallerBytes(10, 25, records));
  ASSERT_EQ(LBR_TypeBSetAllRecord(Path("PVUK$").c_str(), b, 2, 1), 0);
  Bytes want = file_;
  std::copy(records.begin(), records.end(), want.begin() + 500);
  EXPECT_EQ(ReadFile("PVUK$"), want);
  EXPECT_EQ(U16(Contents(b), 6), 5);
}

TEST_F(TypeBRewriteLast, NoRecordsWithAPositiveOptionCutsAtTheItem) {
  uint32_t b = Block(CallerBytes(10, 0, {}));
  ASSERT_EQ(LBR_TypeBSetAllRecord(Path("PVUK$").c_str(), b, 2, 1), 0);
  Bytes got = ReadFile("PVUK$");
  ASSERT_EQ(got.size(), 500u);
  // The emptied item takes the previous item's start.
  EXPECT_EQ(U16(got, 6), 2);
  EXPECT_EQ(U16(got, 0), 2);
  EXPECT_EQ(Slice(got, 250, 250), Slice(file_, 250, 250));
  EXPECT_EQ(U16(Contents(b), 6), 2);
}

TEST_F(TypeBRewriteLast, OptionZeroPlacesTheRecordsInFrontOfTheNextItem) {
  Bytes records = Pattern(250, 9);
  uint32_t b = Block(CallerBytes(10, 25, records));
  ASSERT_EQ(LBR_TypeBSetAllRecord(Path("PVUK$").c_str(), b, 1, 0), 0);
  Bytes got = ReadFile("PVUK$");
  ASSERT_EQ(got.size(), 6u * 250);
  EXPECT_EQ(U16(got, 0), 3);                                // item 1 now starts where item 2 did
  EXPECT_EQ(U16(got, 6), 4);                                // item 2 moved back by one block
  EXPECT_EQ(Slice(got, 250, 250), Slice(file_, 250, 250));  // item 1's old block stays
  EXPECT_EQ(Slice(got, 500, 250), records);
  EXPECT_EQ(Slice(got, 750, 750), Slice(file_, 500, 750));
}

}  // namespace
