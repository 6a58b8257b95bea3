#include "solvercore/fileunits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/path.h"

#include "testsupport.h"

namespace {

using core::CloseStatus;
using core::FatalError;
using core::FileUnits;
using core::OpenStatus;

TEST(FileUnits, DirectRecordsAreLittleEndianAtFixedOffsets) {
  testsupport::ScratchDir dir;
  std::string path = dir.file("d.KX5");
  FileUnits files;
  files.OpenDirect(23, path, 2, OpenStatus::kNew);
  files.WriteShort(23, 3, 0x1234);
  files.WriteShort(23, 1, -2);
  files.Close(23);
  EXPECT_EQ(testsupport::Hex(testsupport::ReadBytes(path)), "FE FF 00 00 34 12");

  files.OpenDirect(23, path, 2, OpenStatus::kOld);
  EXPECT_EQ(files.ReadShort(23, 3), 0x1234);
  EXPECT_EQ(files.ReadShort(23, 1), -2);
  EXPECT_EQ(files.ReadShort(23, 2), 0);    // a hole
  EXPECT_EQ(files.ReadShort(23, 500), 0);  // past the end
  EXPECT_EQ(files.RecordCount(23), 3);
  files.Close(23);
}

TEST(FileUnits, ValuesOfEveryWidthRoundTrip) {
  testsupport::ScratchDir dir;
  FileUnits files;
  files.OpenDirect(25, dir.file("r"), 8, OpenStatus::kUnknown);
  files.OpenDirect(32, dir.file("l"), 4, OpenStatus::kUnknown);
  files.OpenDirect(38, dir.file("f"), 4, OpenStatus::kUnknown);
  files.OpenDirect(21, dir.file("t"), 60, OpenStatus::kUnknown);
  files.WriteReal(25, 7, -1.25e-300);
  files.WriteLong(32, 2, -123456789);
  files.WriteFloat(38, 4, 3.5f);
  files.WriteText(21, 2, "NAME");
  EXPECT_EQ(files.ReadReal(25, 7), -1.25e-300);
  EXPECT_EQ(files.ReadLong(32, 2), -123456789);
  EXPECT_EQ(files.ReadFloat(38, 4), 3.5f);
  EXPECT_EQ(files.ReadText(21, 2), "NAME" + std::string(56, ' '));
  EXPECT_EQ(files.ReadText(21, 1), std::string(60, ' '));  // never written: blanks
  // A value that does not match the record length is refused rather than cut.
  EXPECT_THROW(files.ReadShort(25, 1), FatalError);
  files.CloseAll();
}

TEST(FileUnits, FailuresNameTheUnitAndTheFile) {
  testsupport::ScratchDir dir;
  FileUnits files;
  std::string missing = dir.file("BSHDRB01.KX5");
  try {
    files.OpenFormatted(41, missing);
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.unit(), 41);
    EXPECT_NE(std::string(e.what()).find("unit 41"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("BSHDRB01.KX5"), std::string::npos) << e.what();
  }
  EXPECT_THROW(files.OpenDirect(20, missing, 4, OpenStatus::kOld), FatalError);
  EXPECT_THROW(files.OpenBinary(18, missing), FatalError);
  testsupport::WriteBytes(dir.file("x"), "ab");
  EXPECT_THROW(files.OpenDirect(31, dir.file("x"), 2, OpenStatus::kNew), FatalError);
  EXPECT_THROW(files.ReadShort(77, 1), FatalError);  // unit not open
  EXPECT_EQ(core::RunSolverProgram([]() -> int { core::FailRun("stop"); }), 1);
  EXPECT_EQ(core::RunSolverProgram([] { return 0; }), 0);
}

TEST(FileUnits, CloseWithDeleteRemovesTheFile) {
  testsupport::ScratchDir dir;
  FileUnits files;
  files.OpenDirect(31, dir.file("W01Rsp01.KX5"), 2, OpenStatus::kUnknown);
  files.WriteShort(31, 1, 5);
  files.Close(31, CloseStatus::kDelete);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("W01Rsp01.KX5")), "");
  EXPECT_FALSE(files.IsOpen(31));
}

TEST(FileUnits, FormattedLinesAreCutAndPaddedTo1000) {
  testsupport::ScratchDir dir;
  std::string long_line(1200, 'x');
  testsupport::WriteBytes(dir.file("t.txt"), "*HDR1\r\nabc\n" + long_line + "\r\n");
  FileUnits files;
  files.OpenFormatted(41, dir.file("t.txt"));
  std::string line;
  ASSERT_TRUE(files.ReadLine(41, line));
  EXPECT_EQ(line, "*HDR1" + std::string(995, ' '));
  ASSERT_TRUE(files.ReadLine(41, line));
  EXPECT_EQ(line.substr(0, 4), "abc ");
  ASSERT_TRUE(files.ReadLine(41, line));
  EXPECT_EQ(line, std::string(1000, 'x'));
  EXPECT_FALSE(files.ReadLine(41, line));
  files.Close(41);
}

TEST(FileUnits, BinaryReadPastTheEndIsFatal) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("w.kx5"), std::string("\x01\x00\xff\xff\xff\xff\x07", 7));
  FileUnits files;
  files.OpenBinary(18, dir.file("w.kx5"));
  EXPECT_EQ(files.ReadBinaryShort(18), 1);
  EXPECT_EQ(files.ReadBinaryLong(18), -1);
  EXPECT_THROW(files.ReadBinaryLong(18), FatalError);
}

// Records are held in memory until the unit is flushed or closed; reads through the unit see
// them at once, and the file then holds exactly what writing each record in place would give
// (holes between records zero, the file ending with the last record).
TEST(FileUnits, RecordsReachTheFileAtTheFlushAndReadBackBeforeIt) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("W01Stp03.KX5");
  FileUnits files;
  files.OpenDirect(38, path, 4, OpenStatus::kNew);
  files.WriteFloat(38, 2, 1.5f);
  files.WriteFloat(38, 5, -2.0f);
  EXPECT_EQ(files.ReadFloat(38, 5), -2.0f);
  EXPECT_EQ(files.ReadFloat(38, 3), 0.0f);
  EXPECT_EQ(files.RecordCount(38), 5);
  EXPECT_EQ(testsupport::ReadBytes(path), "");
  files.Flush(38);
  EXPECT_EQ(testsupport::Hex(testsupport::ReadBytes(path)), "00 00 00 00 00 00 C0 3F 00 00 00 00 00 00 00 00 00 00 00 C0");
  files.WriteFloat(38, 1, 4.0f);
  files.Close(38);
  EXPECT_EQ(testsupport::Hex(testsupport::ReadBytes(path).substr(0, 4)), "00 00 80 40");
  EXPECT_EQ(testsupport::ReadBytes(path).size(), 20u);
}

// Whatever the budget, a unit pages through it: the resident and unwritten pages stay within
// their bounds, reads see every record written, and the file ends up as the record-by-record
// image. Text records of 60 bytes straddle the pages.
TEST(FileUnits, AnyBudgetGivesTheSameFile) {
  struct Budget {
    size_t page;
    uint64_t resident, changed, trim;
  };
  // The last: a working-set budget, which trims a few pages at a time.
  const Budget budgets[] = {
      {16, 64, 32, 0}, {64, 256, 256, 0}, {4096, 8192, 4096, 0}, {65536, 1 << 30, 64 << 20, 0}, {64, 1024, 768, 128}};
  for (const Budget& b : budgets) {
    for (int length : {8, 60}) {
      testsupport::ScratchDir dir;
      const std::string path = dir.file("unit.KX5");
      testsupport::WriteBytes(path, std::string(100, 'x'));  // an earlier file's bytes stay where not written
      std::string image(100, 'x');
      FileUnits files(core::FileMemoryBudget{b.page, b.resident, b.changed, b.trim});
      files.OpenDirect(33, path, length, OpenStatus::kOld);
      std::mt19937 random(7);
      for (int k = 0; k < 400; ++k) {
        const int64_t record = 1 + static_cast<int64_t>(random() % 300);
        // Now and then a run over whole pages, which goes straight to the file.
        const int64_t count = k % 5 == 2 ? 1 + static_cast<int64_t>(random() % 30) : 1;
        std::string bytes;
        for (int64_t i = 0; i < count; ++i)
          bytes += std::string(static_cast<size_t>(length), static_cast<char>('a' + (k + i) % 26));
        files.WriteRecords(33, record, count, bytes.data());
        const size_t at = static_cast<size_t>(record - 1) * static_cast<size_t>(length);
        if (image.size() < at + bytes.size()) image.resize(at + bytes.size(), '\0');
        image.replace(at, bytes.size(), bytes);
        const int64_t probe = 1 + static_cast<int64_t>(random() % 320);
        std::string got(static_cast<size_t>(length), '?');
        files.ReadRecord(33, probe, got.data());
        const size_t from = static_cast<size_t>(probe - 1) * static_cast<size_t>(length);
        std::string want = from < image.size() ? image.substr(from, static_cast<size_t>(length)) : "";
        want.resize(static_cast<size_t>(length), '\0');
        ASSERT_EQ(got, want) << "page " << b.page << ", record " << probe;
        ASSERT_LE(files.ResidentBytes(), std::max<uint64_t>(b.resident, b.page)) << b.page;
        ASSERT_LE(files.ChangedBytes(), std::max<uint64_t>(b.changed, b.page)) << b.page;
      }
      EXPECT_EQ(files.RecordCount(33), static_cast<int64_t>(image.size()) / length);
      files.Close(33);
      EXPECT_EQ(testsupport::ReadBytes(path), image) << "page " << b.page << ", length " << length;
    }
  }
}

// A direct read gives what the paged read gives: records the unit still holds unwritten, holes,
// runs longer than a page and runs past the end of a short file. It keeps no page of a file that
// it reads.
TEST(FileUnits, DirectReadsAnswerAsThePagedReads) {
  struct Budget {
    size_t page;
    uint64_t resident, changed;
  };
  const Budget budgets[] = {{16, 64, 32}, {16, 1 << 20, 1 << 20}, {4096, 1 << 20, 1 << 20}};
  for (const Budget& b : budgets) {
    testsupport::ScratchDir dir;
    const std::string path = dir.file("W01Stp03.KX5");
    std::string image(102, 'x');  // a short file: its last record is cut, the rest reads as zero
    testsupport::WriteBytes(path, image);
    FileUnits files(core::FileMemoryBudget{b.page, b.resident, b.changed});
    files.OpenDirect(38, path, 4, OpenStatus::kOld);
    auto check = [&](int64_t first, int64_t count, const std::string& where) {
      std::string direct(static_cast<size_t>(count) * 4, '?'), paged(direct.size(), '!');
      files.ReadRecordsDirect(38, first, count, direct.data());
      files.ReadRecords(38, first, count, paged.data());
      const size_t from = static_cast<size_t>(first - 1) * 4;
      std::string want = from < image.size() ? image.substr(from, direct.size()) : "";
      want.resize(direct.size(), '\0');
      ASSERT_EQ(direct, want) << where << ", page " << b.page << ", records " << first << "+" << count;
      ASSERT_EQ(paged, want) << where << ", page " << b.page;
    };
    std::string whole(40 * 4, '?');
    files.ReadRecordsDirect(38, 1, 40, whole.data());
    EXPECT_EQ(files.ResidentBytes(), 0u);
    check(1, 40, "before any write");
    std::mt19937 random(11);
    for (int k = 0; k < 300; ++k) {
      const int64_t record = 1 + static_cast<int64_t>(random() % 80);
      const std::string bytes(4, static_cast<char>('a' + k % 26));
      files.WriteRecord(38, record, bytes.data());
      const size_t at = static_cast<size_t>(record - 1) * 4;
      if (image.size() < at + 4) image.resize(at + 4, '\0');
      image.replace(at, 4, bytes);
      if (k % 50 == 49) files.Flush(38);  // held pages that match the file
      check(1 + static_cast<int64_t>(random() % 90), 1 + static_cast<int64_t>(random() % 40), "while writing");
    }
    files.Close(38);
    files.OpenDirect(38, path, 4, OpenStatus::kOld);
    files.ReadRecordsDirect(38, 1, 40, whole.data());
    EXPECT_EQ(files.ResidentBytes(), 0u);
    check(1, static_cast<int64_t>(image.size() / 4) + 3, "after closing");
    files.Close(38);
  }
}

// A fatal stop unwinds to the program's main routine, and the units' owner goes with it: what was
// written before the stop is in the file.
TEST(FileUnits, AFatalStopStillLeavesWhatWasWritten) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("W01Rsp03.KX5");
  EXPECT_EQ(core::RunSolverProgram([&]() -> int {
              FileUnits files;
              files.OpenDirect(33, path, 8, OpenStatus::kNew);
              files.WriteReal(33, 2, 2.5);
              core::FailRun("stop");
            }),
            1);
  EXPECT_EQ(testsupport::Hex(testsupport::ReadBytes(path)), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 04 40");
  // Not only the file layer's own failures: any failure that escapes the body.
  EXPECT_EQ(core::RunSolverProgram([&]() -> int {
              FileUnits files;
              files.OpenDirect(33, path, 8, OpenStatus::kOld);
              files.WriteReal(33, 1, 1.0);
              throw std::out_of_range("index");
            }),
            1);
  EXPECT_EQ(testsupport::Hex(testsupport::ReadBytes(path).substr(0, 8)), "00 00 00 00 00 00 F0 3F");
}

// A unit opened on a file that another unit holds reads what that unit wrote.
TEST(FileUnits, OpeningAFileAnotherUnitHoldsSeesItsRecords) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("U14212_3.KX5");
  FileUnits files;
  files.OpenDirect(51, path, 8, OpenStatus::kUnknown);
  files.WriteReal(51, 3, -7.0);
  files.OpenDirect(52, path, 8, OpenStatus::kOld);
  EXPECT_EQ(files.ReadReal(52, 3), -7.0);
  EXPECT_EQ(files.RecordCount(52), 3);
  files.CloseAll();
}

// Binary files are read ahead in blocks; values that straddle two blocks come out whole.
TEST(FileUnits, BinaryValuesAcrossTheReadAheadBlocks) {
  testsupport::ScratchDir dir;
  std::string bytes;
  for (int32_t v = 0; v < 50; ++v) {
    unsigned char b[4];
    core::EncodeLong(v * 1000003 - 7, b);
    bytes.append(reinterpret_cast<char*>(b), 4);
  }
  testsupport::WriteBytes(dir.file("w.kx5"), std::string("\x05\x00", 2) + bytes);
  FileUnits files(core::FileMemoryBudget{7, 64, 64});
  files.OpenBinary(18, dir.file("w.kx5"));
  EXPECT_EQ(files.ReadBinaryShort(18), 5);
  for (int32_t v = 0; v < 50; ++v) ASSERT_EQ(files.ReadBinaryLong(18), v * 1000003 - 7) << v;
  EXPECT_THROW(files.ReadBinaryShort(18), FatalError);
}

}  // namespace

namespace {

// Writes a random run of records with gaps and reads back as it goes, against the image a new
// file would hold; gives that image.
std::string WriteAndCheckRandomRecords(FileUnits& files, int unit, int length, unsigned seed) {
  std::string image;
  std::mt19937 random(seed);
  for (int k = 0; k < 300; ++k) {
    // Now and then a record far ahead, leaving a gap of several pages that must read as zero.
    const int64_t record = 1 + static_cast<int64_t>(random() % (k % 97 == 50 ? 600 : 200));
    // Now and then a run of records long enough to pass over whole pages (they go straight to the
    // file), over pages held, written back or never read.
    const int64_t count = k % 7 == 3 ? 1 + static_cast<int64_t>(random() % 60) : 1;
    std::string bytes;
    for (int64_t i = 0; i < count; ++i) bytes += std::string(static_cast<size_t>(length), static_cast<char>('a' + (k + i) % 26));
    files.WriteRecords(unit, record, count, bytes.data());
    const size_t at = static_cast<size_t>(record - 1) * static_cast<size_t>(length);
    if (image.size() < at + bytes.size()) image.resize(at + bytes.size(), '\0');
    image.replace(at, bytes.size(), bytes);
    const int64_t probe = 1 + static_cast<int64_t>(random() % 700);
    std::string got(static_cast<size_t>(length), '?'), direct(got);
    files.ReadRecord(unit, probe, got.data());
    files.ReadRecordsDirect(unit, probe, 1, direct.data());
    const size_t from = static_cast<size_t>(probe - 1) * static_cast<size_t>(length);
    std::string want = from < image.size() ? image.substr(from, static_cast<size_t>(length)) : "";
    want.resize(static_cast<size_t>(length), '\0');
    EXPECT_EQ(got, want) << "record " << probe;
    EXPECT_EQ(direct, want) << "record " << probe;
    if (got != want || direct != want) break;
  }
  EXPECT_EQ(files.RecordCount(unit), static_cast<int64_t>(image.size()) / length);
  return image;
}

// A holder that keeps what the unit gives back.
struct KeepingHolder final : core::FileUnits::Holder {
  size_t size = 0;
  int calls = 0;
  std::string given;
  void GiveBack(const unsigned char* bytes) override {
    given.assign(reinterpret_cast<const char*>(bytes), size);
    ++calls;
  }
};

// Records held in the unit's page and filled there end in the file exactly as the same records
// written when they are committed: nothing of them before, the uncommitted ones never, whatever
// comes between (reads, writes below, into and past them, other units' pages trimmed under small
// budgets, a flush, the close), on a new file and on one taken over.
TEST(FileUnits, HeldRecordsEndAsRecordsWrittenAtTheirCommit) {
  struct Budget {
    size_t page;
    uint64_t resident, changed;
  };
  const Budget budgets[] = {{16, 64, 32}, {64, 128, 64}, {4096, 8192, 4096}, {65536, 1 << 30, 256 << 10}};
  enum Between {
    kNothing,
    kReadHeld,
    kWriteBelow,
    kWriteInto,
    kWritePast,
    kOtherUnit,
    kFlush,
    kClose
  };
  struct Case {
    Between between;
    bool givenBack;
  };
  const Case cases[] = {
      {kNothing, false},
      {kReadHeld, false},
      {kWriteBelow, false},
      {kWriteInto, true},
      {kWritePast, true},
      {kOtherUnit, false},
      {kFlush, false},
      {kClose, true},
  };
  auto record = [](char c) { return std::string(4, c); };
  for (const Budget& b : budgets) {
    for (const bool anew : {false, true}) {
      for (const Case& c : cases) {
        testsupport::ScratchDir dir;
        const std::string path = dir.file("W01Stp03.KX5"), other = dir.file("W01Stp01.KX5");
        if (anew) testsupport::WriteBytes(path, std::string(300, '\x7f'));  // an earlier run's file
        FileUnits files(core::FileMemoryBudget{b.page, b.resident, b.changed});
        if (anew) files.OpenDirectAnew(38, path, 4);
        else files.OpenDirect(38, path, 4, OpenStatus::kNew);
        files.OpenDirect(36, other, 4, OpenStatus::kNew);
        std::string want;  // the file as the writes leave it
        auto write = [&](int64_t r, const std::string& bytes) {
          files.WriteRecord(38, r, bytes.data());
          const size_t at = static_cast<size_t>(r - 1) * 4;
          if (want.size() < at + 4) want.resize(at + 4, '\0');
          want.replace(at, 4, bytes);
        };
        for (int64_t r = 1; r <= 5; ++r) write(r, record(static_cast<char>('a' + r)));
        // Records 6 .. 8: bytes 20 .. 31, in one page of every size here.
        KeepingHolder holder;
        holder.size = 12;
        unsigned char* const at = files.HoldFresh(38, 6, 3, &holder);
        ASSERT_NE(at, nullptr) << b.page;
        const std::string put = record('6') + record('7') + record('8');  // 7 is never committed
        std::memcpy(at, put.data(), put.size());
        const std::string where = "page " + std::to_string(b.page) + (anew ? " anew" : "") + ", case " +
                                  std::to_string(c.between);
        switch (c.between) {
          case kReadHeld: {
            std::string got(12, '?');
            files.ReadRecords(38, 6, 3, got.data());
            EXPECT_EQ(got, std::string(12, '\0')) << where;
            files.ReadRecordsDirect(38, 6, 3, got.data());
            EXPECT_EQ(got, std::string(12, '\0')) << where;
            EXPECT_EQ(files.RecordCount(38), 5) << where;
            break;
          }
          case kWriteBelow: write(5, record('B')); break;
          case kWriteInto: write(7, record('I')); break;
          case kWritePast: write(12, record('P')); break;
          case kOtherUnit:
            for (int64_t r = 1; r <= 20000; r += 7) files.WriteRecord(36, r, "zzzz");
            break;
          case kFlush:
            files.Flush(38);
            EXPECT_EQ(testsupport::ReadBytes(anew ? core::SetAsidePath(path) : path).substr(0, want.size()), want)
                << where;
            break;
          case kClose: files.Close(38); break;
          default: break;
        }
        EXPECT_EQ(holder.calls, c.givenBack ? 1 : 0) << where;
        if (c.givenBack) {
          EXPECT_EQ(holder.given, put) << where;
          // The holder's values go the usual way, as far as the unit is still open.
          if (c.between != kClose) {
            write(6, holder.given.substr(0, 4));
            write(8, holder.given.substr(8, 4));
          }
        } else {
          files.CommitHeld(38, 6, 1);
          files.CommitHeld(38, 8, 1);
          files.EndHold(38);
          for (int64_t r : {6, 8}) {
            const size_t from = static_cast<size_t>(r - 6) * 4;
            const size_t to = static_cast<size_t>(r - 1) * 4;
            if (want.size() < to + 4) want.resize(to + 4, '\0');
            want.replace(to, 4, put.substr(from, 4));
          }
        }
        if (c.between != kClose) {
          std::string got(want.size(), '?');
          files.ReadRecords(38, 1, static_cast<int64_t>(want.size() / 4), got.data());
          EXPECT_EQ(got, want) << where;
          EXPECT_EQ(files.RecordCount(38), static_cast<int64_t>(want.size() / 4)) << where;
          files.Close(38);
        }
        EXPECT_EQ(testsupport::ReadBytes(path), want) << where;
        files.Close(36);
      }
    }
  }
}

// A unit holds records only at or past its end, inside one page, one run at a time and on a file
// it may write; anywhere else it refuses and nothing changes.
TEST(FileUnits, RecordsAreHeldOnlyFreshInOnePage) {
  enum Refusal {
    kNone,
    kBelowTheEnd,
    kAcrossPages,
    kSecondHold,
    kReadOnly,
    kNoHolder,
    kNoRecords
  };
  for (const Refusal refusal : {kNone, kBelowTheEnd, kAcrossPages, kSecondHold, kReadOnly, kNoHolder, kNoRecords}) {
    testsupport::ScratchDir dir;
    const std::string path = dir.file("W01Stp03.KX5");
    testsupport::WriteBytes(path, std::string(20, 'x'));  // records 1 .. 5
    if (refusal == kReadOnly) {
      ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    }
    FileUnits files(core::FileMemoryBudget{16, 1 << 20, 1 << 20});
    files.OpenDirect(38, path, 4, OpenStatus::kOld);
    KeepingHolder holder, second;
    holder.size = second.size = 8;
    if (refusal == kSecondHold) {
      ASSERT_NE(files.HoldFresh(38, 7, 1, &second), nullptr);
    }
    int64_t first = 6, count = 2;  // bytes 20 .. 27, in page 1
    if (refusal == kBelowTheEnd) first = 5;
    if (refusal == kAcrossPages) first = 8;  // bytes 28 .. 35
    if (refusal == kNoRecords) count = 0;
    unsigned char* const at = files.HoldFresh(38, first, count, refusal == kNoHolder ? nullptr : &holder);
    // A file the user may not write is still opened to be read (as root any file may be written).
    const bool readOnly = refusal == kReadOnly && geteuid() != 0;
    EXPECT_EQ(at != nullptr, refusal == kNone || (refusal == kReadOnly && !readOnly)) << refusal;
    if (refusal == kSecondHold) files.EndHold(38);
    files.EndHold(38);
    files.Close(38);
    EXPECT_EQ(testsupport::ReadBytes(path), std::string(20, 'x')) << refusal;
    EXPECT_EQ(holder.calls + second.calls, 0) << refusal;
  }
}

}  // namespace

// A file opened anew over an earlier one reads and ends as a new file would: none of the old
// bytes shows through a gap, a record never written or the tail, whatever the budget pages out.
// Until the close nothing stands under the file's name.
TEST(FileUnits, AFileOpenedAnewReadsAndEndsAsANewFile) {
  struct Budget {
    size_t page;
    uint64_t resident, changed;
  };
  const Budget budgets[] = {{16, 64, 32}, {64, 256, 128}, {65536, 1 << 30, 256 << 10}};
  const char* const olds[] = {nullptr, "", "short", nullptr};  // the last: a long earlier file
  for (const Budget& b : budgets) {
    for (size_t o = 0; o < std::size(olds); ++o) {
      testsupport::ScratchDir dir;
      const std::string path = dir.file("W01Stp03.KX5");
      if (o + 1 == std::size(olds)) {
        testsupport::WriteBytes(path, std::string(70000, '\x7f'));
      } else if (olds[o] != nullptr) {
        testsupport::WriteBytes(path, olds[o]);
      }
      FileUnits files(core::FileMemoryBudget{b.page, b.resident, b.changed});
      files.OpenDirectAnew(38, path, 4);
      EXPECT_EQ(files.RecordCount(38), 0);
      const std::string image = WriteAndCheckRandomRecords(files, 38, 4, 5 + static_cast<unsigned>(o));
      files.Flush(38);
      // Without an earlier file the unit opens a new one under the name, as OpenDirect does.
      EXPECT_EQ(plat::FileExists(path), o == 0) << "page " << b.page << ", old " << o;
      files.Close(38);
      EXPECT_EQ(testsupport::ReadBytes(path), image) << "page " << b.page << ", old " << o;
      EXPECT_FALSE(plat::FileExists(core::SetAsidePath(path)));
    }
  }
}

// Zeroed records read and end in the file as zeros, whether they lie inside the file (an earlier
// file's bytes) or past its end, where they only grow it: on a new file, and on an earlier
// longer file taken over, whose old bytes must not show through the grown part.
TEST(FileUnits, ZeroedRecordsEndAsZerosInsideAndPastTheEnd) {
  const core::FileMemoryBudget budgets[] = {{16, 64, 32}, {65536, 1 << 30, 256 << 10}};
  enum Old {
    kNone,
    kShorter,
    kLonger
  };
  for (const auto& budget : budgets) {
    for (Old old : {kNone, kShorter, kLonger}) {
      testsupport::ScratchDir dir;
      const std::string path = dir.file("W01Rsp04.KX5");
      std::string image;
      if (old == kShorter) image = std::string(100, 'x');
      if (old == kLonger) testsupport::WriteBytes(path, std::string(70000, '\x7f'));
      if (old == kShorter) testsupport::WriteBytes(path, image);
      FileUnits files(budget);
      if (old == kLonger) {
        files.OpenDirectAnew(34, path, 4);
      } else {
        files.OpenDirect(34, path, 4, OpenStatus::kUnknown);
      }
      auto put = [&](int64_t record, const std::string& bytes) {
        files.WriteRecord(34, record, bytes.data());
        const size_t at = static_cast<size_t>(record - 1) * 4;
        if (image.size() < at + 4) image.resize(at + 4, '\0');
        image.replace(at, 4, bytes);
      };
      auto zero = [&](int64_t first, int64_t count) {
        files.WriteZeroRecords(34, first, count);
        const size_t at = static_cast<size_t>(first - 1) * 4, n = static_cast<size_t>(count) * 4;
        if (image.size() < at + n) image.resize(at + n, '\0');
        image.replace(at, n, std::string(n, '\0'));
      };
      put(2, "abcd");
      zero(1, 3);
      zero(10, 5000);
      put(7, "wxyz");
      put(4000, "pqrs");
      for (int64_t record : {2, 7, 9, 20, 4000, 5009}) {
        std::string got(4, '?');
        files.ReadRecord(34, record, got.data());
        ASSERT_EQ(got, image.substr(static_cast<size_t>(record - 1) * 4, 4)) << "record " << record << ", old " << old;
      }
      EXPECT_EQ(files.RecordCount(34), 5009);
      files.Close(34);
      EXPECT_EQ(testsupport::ReadBytes(path), image) << "page " << budget.pageBytes << ", old " << old;
    }
  }
}

// A run killed before its close leaves no file under the name, only the set-aside one; the next
// run takes that over (an older file under the name goes too).
TEST(FileUnits, AKilledRunLeavesNoFileUnderTheName) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("W02Rsp03.KX5");
  const std::string aside = core::SetAsidePath(path);
  testsupport::WriteBytes(path, std::string(4096, '\x55'));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileUnits files;
    files.OpenDirectAnew(33, path, 8);
    files.WriteReal(33, 1, 1.5);
    files.Flush(33);
    ::_exit(0);  // no close, no destructor: as a killed process
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(plat::FileExists(path));
  EXPECT_EQ(testsupport::ReadBytes(aside).size(), 4096u);  // this run's head on the old tail

  testsupport::WriteBytes(path, "an older complete file");
  FileUnits files;
  files.OpenDirectAnew(33, path, 8);
  EXPECT_EQ(files.ReadReal(33, 1), 0.0);
  files.WriteReal(33, 2, -2.0);
  files.Close(33);
  EXPECT_EQ(testsupport::Hex(testsupport::ReadBytes(path)), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 C0");
  EXPECT_FALSE(plat::FileExists(aside));
}

// Only a file of this one name is written over: a link's target and a file's other names keep
// their bytes, and the unit gets a new file as before.
TEST(FileUnits, AFileOpenedAnewLeavesLinksAndOtherNamesAlone) {
  for (bool symbolic : {false, true}) {
    testsupport::ScratchDir dir;
    const std::string path = dir.file("W03Stp01.KX5"), other = dir.file("kept.KX5");
    testsupport::WriteBytes(other, "the engineer's copy");
    ASSERT_EQ(symbolic ? ::symlink(other.c_str(), path.c_str()) : ::link(other.c_str(), path.c_str()), 0);
    FileUnits files;
    files.OpenDirectAnew(36, path, 2);
    files.WriteShort(36, 2, 0x0102);
    files.Close(36);
    EXPECT_EQ(testsupport::ReadBytes(other), "the engineer's copy") << symbolic;
    EXPECT_EQ(testsupport::Hex(testsupport::ReadBytes(path)), "00 00 02 01") << symbolic;
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1) << symbolic;
    EXPECT_FALSE(plat::FileExists(core::SetAsidePath(path))) << symbolic;
  }
}

// A fatal stop closes the unit: the file is back under its name with what was written and no
// more; a close with delete leaves neither name.
TEST(FileUnits, AFileOpenedAnewAtAFatalStopAndAtADelete) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("W04Rsp04.KX5");
  testsupport::WriteBytes(path, std::string(100, 'x'));
  EXPECT_EQ(core::RunSolverProgram([&]() -> int {
              FileUnits files;
              files.OpenDirectAnew(34, path, 8);
              files.WriteReal(34, 2, 2.5);
              core::FailRun("stop");
            }),
            1);
  EXPECT_EQ(testsupport::Hex(testsupport::ReadBytes(path)), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 04 40");
  EXPECT_FALSE(plat::FileExists(core::SetAsidePath(path)));

  FileUnits files;
  files.OpenDirectAnew(34, path, 8);
  files.WriteReal(34, 1, 1.0);
  files.Close(34, CloseStatus::kDelete);
  EXPECT_FALSE(plat::FileExists(path));
  EXPECT_FALSE(plat::FileExists(core::SetAsidePath(path)));
}
