// The base library through its nine exports: handles, kept errors, reads and writes of blocks.
#include "helpers.h"

namespace {

using namespace lbrtest;

class BaseLibrary : public Scratch {};

TEST_F(BaseLibrary, ThirtyThirdOpenFailsWithTooManyFiles) {
  std::vector<int16_t> handles;
  // Thirty-two separate files are needed because a file held by one handle cannot be opened by
  // another. The slots must all be free at the start, since the loop expects handles 1 to 32 in
  // order.
  for (int i = 0; i < 32; ++i) {
    const std::string name = std::to_string(i) + ".bin";
    WriteFile(name, {1});
    handles.push_back(LBR_FileOpen(Path(name).c_str(), LBR_OPEN_READ));
    EXPECT_EQ(handles.back(), i + 1);
  }
  WriteFile("extra", {1});
  EXPECT_EQ(LBR_FileOpen(Path("extra").c_str(), LBR_OPEN_READ), -1);
  // The failed open leaves 4 as the library-wide error. Asking with -1 gives that value but leaves
  // 41 in its place, so the cause can be read just once.
  EXPECT_EQ(LBR_GetError(-1), 4);
  EXPECT_EQ(LBR_GetError(-1), 41);
  EXPECT_EQ(LBR_FileCreate(Path("new").c_str()), -1);
  EXPECT_EQ(LBR_GetError(0), 4);
  EXPECT_FALSE(Exists("new"));
}

TEST_F(BaseLibrary, NewFileTakesTheLowestFreeSlot) {
  for (const char* n : {"a", "b", "c", "d"}) WriteFile(n, {1});
  EXPECT_EQ(LBR_FileOpen(Path("a").c_str(), 0), 1);
  EXPECT_EQ(LBR_FileOpen(Path("b").c_str(), 0), 2);
  EXPECT_EQ(LBR_FileOpen(Path("c").c_str(), 0), 3);
  EXPECT_EQ(LBR_FileClose(1), 0);
  EXPECT_EQ(LBR_FileClose(3), 0);
  EXPECT_EQ(LBR_FileOpen(Path("d").c_str(), 0), 1);
  EXPECT_EQ(LBR_FileOpen(Path("a").c_str(), 0), 3);
}

TEST_F(BaseLibrary, ClosedHandleIsInvalidAndKeepsItsErrorAcrossReuse) {
  WriteFile("a", {1, 2, 3});
  int16_t h = LBR_FileOpen(Path("a").c_str(), 0);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(LBR_FileClose(h), 0);
  EXPECT_EQ(LBR_Read(h, 0, 1), 0u);
  EXPECT_EQ(LBR_GetError(-1), 41);
  // The kept error outlives the slot's next open, which never touches it.
  EXPECT_EQ(LBR_FileOpen(Path("a").c_str(), 0), h);
  EXPECT_EQ(LBR_GetError(-1), 0);
  // Reading a slot's error clears it: the first query gives 41 and the second 0.
  EXPECT_EQ(LBR_GetError(h), 41);
  EXPECT_EQ(LBR_GetError(h), 0);
}

TEST_F(BaseLibrary, InvalidHandlesGiveEachFunctionsFailureValue) {
  WriteFile("a", {1});
  ASSERT_EQ(LBR_FileOpen(Path("a").c_str(), 0), 1);
  // A slot's kept error survives a reopen, so it may come from an earlier test. This query clears
  // slot 1, or the final check for 0 could fail on a stale value.
  LBR_GetError(1);
  uint32_t b = Block({1, 2});
  // The values cover zero, negatives, the first number past the 32 slots, and 5, which is in range
  // but not open. The failure value depends on the function: 41 from close and write, -1 from the
  // two length calls, 0 from read.
  for (int16_t h : {int16_t{0}, int16_t{-1}, int16_t{33}, int16_t{-300}, int16_t{5}}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(LBR_FileClose(h), 41);
    EXPECT_EQ(LBR_FileLength(h), -1);
    EXPECT_EQ(LBR_SetFileLength(h, 10), -1);
    EXPECT_EQ(LBR_Read(h, 0, 1), 0u);
    EXPECT_EQ(LBR_Write(h, 0, 2, b), 41);
    EXPECT_EQ(LBR_GetError(-1), 41);
  }
  // Handle 5 was a free slot: it keeps 41; the open handle 1 was never touched.
  EXPECT_EQ(LBR_GetError(5), 41);
  EXPECT_EQ(LBR_GetError(1), 0);
}

TEST_F(BaseLibrary, ReadBlockIsBoundedByTheWholeFileLength) {
  Bytes file = Pattern(100);
  WriteFile("a", file);
  int16_t h = LBR_FileOpen(Path("a").c_str(), 0);
  struct Case {
    int32_t position, length;
    size_t size;
  };
  // The requested length is cut to the length of the whole file, not to what remains after the
  // position. From 90, a request for 500 gives 100 bytes: 10 from the file, then 90 zeros. From
  // 150, past the end, 20 zeros come back.
  for (Case c : {Case{90, 50, 50}, Case{90, 500, 100}, Case{0, 100, 100}, Case{150, 20, 20}}) {
    SCOPED_TRACE(c.length);
    uint32_t b = LBR_Read(h, c.position, c.length);
    Own(b);
    EXPECT_EQ(LBR_GetError(h), 0);
    Bytes expect(c.size, 0);
    for (size_t i = 0; i < c.size && c.position + i < 100; ++i) expect[i] = file[c.position + i];
    EXPECT_EQ(Contents(b), expect);
    EXPECT_EQ(GlobalMemLockCount(b), 0u);
  }
}

TEST_F(BaseLibrary, ReadFailuresStillHandBackTheAllocatedBlock) {
  WriteFile("a", Pattern(100));
  WriteFile("empty", {});
  int16_t h = LBR_FileOpen(Path("a").c_str(), 0);
  int16_t e = LBR_FileOpen(Path("empty").c_str(), 0);
  // A zero length still gives a handle, but to an empty block, which cannot be locked; hence 15.
  // The caller has to free it despite the error.
  uint32_t b = LBR_Read(h, 0, 0);
  Own(b);
  EXPECT_NE(b, 0u);
  EXPECT_EQ(GlobalMemSize(b), 0u);
  EXPECT_EQ(LBR_GetError(h), 15);
  b = LBR_Read(e, 0, 10);
  Own(b);
  EXPECT_EQ(LBR_GetError(e), 15);
  // The caller gets a block of 10 zeros here as well, and only the kept error 9 tells them from
  // file data.
  b = LBR_Read(h, -1, 10);
  Own(b);
  EXPECT_NE(b, 0u);
  EXPECT_EQ(LBR_GetError(h), 9);
  EXPECT_EQ(Contents(b), Bytes(10, 0));
  // A negative length allocates nothing.
  EXPECT_EQ(LBR_Read(h, 0, -5), 0u);
  EXPECT_EQ(LBR_GetError(h), 16);
}

TEST_F(BaseLibrary, WriteTakesNoMoreThanTheBlockHolds) {
  WriteFile("a", Pattern(20));
  int16_t h = LBR_FileOpen(Path("a").c_str(), LBR_OPEN_READWRITE);
  uint32_t b = Block({0xA1, 0xA2, 0xA3});
  // The block's 3 bytes limit the write, so asking for 100 changes bytes 5 to 7 and still counts
  // as success.
  EXPECT_EQ(LBR_Write(h, 5, 100, b), 0);
  EXPECT_EQ(LBR_GetError(h), 0);
  EXPECT_EQ(GlobalMemLockCount(b), 0u);
  EXPECT_EQ(LBR_Write(h, 0, 10, 0), 15);
  EXPECT_EQ(LBR_GetError(h), 15);
  EXPECT_EQ(LBR_Write(h, -2, 3, b), 9);
  EXPECT_EQ(LBR_Write(h, 0, -3, b), 1);
  EXPECT_EQ(LBR_Write(h, 30, 2, b), 0);  // past the end: the gap reads as zeros
  EXPECT_EQ(LBR_FileClose(h), 0);
  Bytes expect = Pattern(20);
  expect[5] = 0xA1, expect[6] = 0xA2, expect[7] = 0xA3;
  expect.resize(30, 0);
  expect.push_back(0xA1);
  expect.push_back(0xA2);
  EXPECT_EQ(ReadFile("a"), expect);
}

TEST_F(BaseLibrary, WriteToAFileOpenedForReadingIsDenied) {
  WriteFile("a", Pattern(4));
  int16_t h = LBR_FileOpen(Path("a").c_str(), LBR_OPEN_READ);
  EXPECT_EQ(LBR_Write(h, 0, 1, Block({9})), 5);
  EXPECT_EQ(ReadFile("a"), Pattern(4));
}

TEST_F(BaseLibrary, OpenAndDeleteFailuresGiveTheirCause) {
  struct Case {
    const char* path;
    int16_t cause;
  };
  // This folder must exist so that its case meets a directory (5), while the folder of the second
  // case must be absent to give 3 rather than 2.
  std::filesystem::create_directories(dir_ / "folder");
  for (Case c : {Case{"missing", 2}, Case{"nofolder/x", 3}, Case{"folder", 5}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LBR_FileOpen(Path(c.path).c_str(), 0), -1);
    EXPECT_EQ(LBR_GetError(-1), c.cause);
    EXPECT_EQ(LBR_FileDelete(Path(c.path).c_str()), -1);
    EXPECT_EQ(LBR_GetError(0), c.cause);
  }
  EXPECT_EQ(LBR_FileOpen(nullptr, 0), -1);
  EXPECT_EQ(LBR_GetError(-1), 3);
  WriteFile("a", {1});
  EXPECT_EQ(LBR_FileDelete(Path("a").c_str()), 0);
  EXPECT_EQ(LBR_GetError(-1), 0);
  EXPECT_FALSE(Exists("a"));
}

TEST_F(BaseLibrary, FileHeldByAHandleIsExclusive) {
  WriteFile("a", Pattern(10));
  int16_t h = LBR_FileOpen(Path("a").c_str(), LBR_OPEN_READ);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(LBR_FileOpen(Path("a").c_str(), LBR_OPEN_READ), -1);
  EXPECT_EQ(LBR_GetError(-1), 11);
  // Neither a create nor a delete may empty or remove it meanwhile.
  EXPECT_EQ(LBR_FileCreate(Path("a").c_str()), -1);
  EXPECT_EQ(LBR_GetError(-1), 11);
  EXPECT_EQ(LBR_FileDelete(Path("a").c_str()), -1);
  EXPECT_EQ(LBR_GetError(-1), 11);
  EXPECT_EQ(ReadFile("a"), Pattern(10));
  EXPECT_EQ(LBR_FileClose(h), 0);
  EXPECT_EQ(LBR_FileOpen(Path("a").c_str(), LBR_OPEN_READ), 1);
}

TEST_F(BaseLibrary, CreateEmptiesAndCreateWithKeepDoesNot) {
  WriteFile("a", Pattern(10));
  int16_t h = LBR_FileCreate(Path("a").c_str());
  EXPECT_EQ(LBR_FileLength(h), 0);
  LBR_FileClose(h);
  WriteFile("b", Pattern(10));
  h = LBR_FileOpen(Path("b").c_str(), LBR_OPEN_CREATE | LBR_OPEN_NOTRUNCATE | LBR_OPEN_READWRITE);
  EXPECT_EQ(LBR_FileLength(h), 10);
  LBR_FileClose(h);
  h = LBR_FileOpen(Path("c").c_str(), LBR_OPEN_CREATE | LBR_OPEN_READWRITE);
  EXPECT_GT(h, 0);
  EXPECT_TRUE(Exists("c"));
}

TEST_F(BaseLibrary, SetFileLengthGivesTheLengthAskedForWhateverHappens) {
  WriteFile("a", Pattern(10));
  int16_t h = LBR_FileOpen(Path("a").c_str(), LBR_OPEN_READWRITE);
  // The returned length merely repeats the request, so success must be read from LBR_GetError.
  // Below, -8 comes back as -8 with error 9, and a read-only handle answers 4096 while the file
  // stays at 4 bytes.
  EXPECT_EQ(LBR_SetFileLength(h, 4096), 4096);
  EXPECT_EQ(LBR_GetError(h), 0);
  EXPECT_EQ(LBR_FileLength(h), 4096);
  EXPECT_EQ(LBR_SetFileLength(h, 4), 4);
  EXPECT_EQ(LBR_FileLength(h), 4);
  EXPECT_EQ(LBR_SetFileLength(h, -8), -8);
  EXPECT_EQ(LBR_GetError(h), 9);
  LBR_FileClose(h);
  h = LBR_FileOpen(Path("a").c_str(), LBR_OPEN_READ);
  EXPECT_EQ(LBR_SetFileLength(h, 4096), 4096);
  EXPECT_NE(LBR_GetError(h), 0);
  EXPECT_EQ(LBR_FileLength(h), 4);
}

TEST_F(BaseLibrary, GetErrorOfAHandleLeavesTheLibraryWideErrorAlone) {
  EXPECT_EQ(LBR_FileOpen(Path("missing").c_str(), 0), -1);
  // Slot 7 is in range, so asking for it is no error although nothing is open there; it must not
  // replace the 2 with 41.
  EXPECT_EQ(LBR_GetError(7), 0);
  EXPECT_EQ(LBR_GetError(-1), 2);
}

}  // namespace

namespace {

TEST(GlobalMemory, BlocksAreZeroFilledCountedAndFreedOnce) {
  const uint32_t live = GlobalMemCount();
  uint32_t b = GlobalMemAlloc(6);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(GlobalMemSize(b), 6u);
  auto* p = static_cast<uint8_t*>(GlobalMemLock(b));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(lbrtest::Bytes(p, p + 6), lbrtest::Bytes(6, 0));
  EXPECT_EQ(GlobalMemLock(b), p);
  // Locks nest: both give the same address and add one. The unlocks count down to 1, then 0, and a
  // surplus one stays at 0.
  EXPECT_EQ(GlobalMemLockCount(b), 2u);
  EXPECT_EQ(GlobalMemUnlock(b), 1u);
  EXPECT_EQ(GlobalMemUnlock(b), 0u);
  EXPECT_EQ(GlobalMemUnlock(b), 0u);
  // An empty block exists but cannot be locked.
  uint32_t e = GlobalMemAlloc(0);
  ASSERT_NE(e, 0u);
  EXPECT_EQ(GlobalMemLock(e), nullptr);
  EXPECT_EQ(GlobalMemCount(), live + 2);
  EXPECT_EQ(GlobalMemFree(b), 0u);
  EXPECT_EQ(GlobalMemFree(e), 0u);
  // Free answers 0 on success and the handle itself on failure. A freed handle also reports size 0
  // and cannot be locked.
  EXPECT_EQ(GlobalMemFree(b), b);
  EXPECT_EQ(GlobalMemSize(b), 0u);
  EXPECT_EQ(GlobalMemLock(b), nullptr);
  EXPECT_EQ(GlobalMemCount(), live);
}

}  // namespace
