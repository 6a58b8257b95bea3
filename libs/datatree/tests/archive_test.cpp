// The binary form of records and tables, byte for byte, and the files it lives in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Lodric.h"
#include "platform/file.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

using testsupport::Hex;
using testsupport::MessageRecorder;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

// Frees through the exported function that pairs with CreateCData2, also when a failed assertion
// or an exception leaves the test early.
struct RecordDeleter {
  void operator()(CData2* p) const { DeleteCData2(p); }
};
struct TableDeleter {
  void operator()(CData2Ext* p) const { DeleteCData2Ext(p); }
};
// Deleting the data file also closes it, which LoadRecord relies on instead of closing explicitly.
struct FileDeleter {
  void operator()(CDataFile* p) const { DeleteCDataFile(p); }
};
using Record = std::unique_ptr<CData2, RecordDeleter>;
using Table = std::unique_ptr<CData2Ext, TableDeleter>;
using DataFile = std::unique_ptr<CDataFile, FileDeleter>;

constexpr unsigned kRead = 0;
// Opening with these flags empties an existing file: OpenReadWriteAndDelete writes "xy" over
// "abcdef" and finds just "xy".
constexpr unsigned kCreateWrite = 0x1001;

// "05 43 44" -> bytes.
std::string FromHex(const std::string& hex) {
  std::string out;
  // The step is taken in the body, one character for a blank and two for a byte, so the number of
  // blanks between bytes does not matter. The digits of a byte must stand together.
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// Lowest byte first, as the archive stores its counts: 300 gives 2C 01 00 00 and -1 gives FF FF FF
// FF. Shifting the unsigned value keeps negative numbers well defined.
std::string I32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

// A short string in the one-byte length form.
std::string Short(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

// The ASSERT macros need a function returning void, so a failed open is recorded with EXPECT and
// the file object is returned all the same.
DataFile OpenFile(const std::string& path, unsigned flags) {
  DataFile f(CreateCDataFile());
  EXPECT_NE(OpenCDataFile(f.get(), path.c_str(), flags), 0) << path;
  return f;
}

std::string StoredRecord(CData2* r, const ScratchDir& dir) {
  std::string path = dir.file("record.bin");
  DataFile f = OpenFile(path, kCreateWrite);
  SerializeCData2(r, f.get(), 0);
  // The bytes may still sit in the data file's buffer until the close, so the file is read back
  // after it.
  CloseCDataFile(f.get());
  return ReadBytes(path);
}

// Leaves table.bin behind in `dir`; TableBlocks loads that same file again after comparing its
// bytes.
std::string StoredTable(CData2Ext* t, const ScratchDir& dir) {
  std::string path = dir.file("table.bin");
  EXPECT_EQ(WriteCData2ExtFile(t, path.c_str()), 1);
  return ReadBytes(path);
}

// An ArchiveError from the load passes through to the test, and `f` is closed while the stack
// unwinds.
void LoadRecord(const std::string& bytes, CData2* r, const ScratchDir& dir) {
  std::string path = dir.file("load.bin");
  WriteBytes(path, bytes);
  DataFile f = OpenFile(path, kRead);
  SerializeCData2(r, f.get(), 1);
}

// Holds up to 1023 bytes of text; longer strings are compared with CompareCData2 instead.
std::string Str(const CData2* r, int index) {
  char buf[1024];
  GetCData2StrData(r, index, buf, sizeof buf);
  return buf;
}

std::string Name(const CData2* r) {
  char buf[1024];
  GetCData2Name(r, buf, sizeof buf);
  return buf;
}

// 27 bytes: 6 and 4 for the two tags, 4 for No, 1 for the empty name and 12 for three zero counts.
// The offsets used for the damaged files below build on this length.
const std::string kEmptyRecordBlock = Short("CDATA") + Short("101") + I32(0) + Short("") + I32(0) + I32(0) + I32(0);

TEST(ArchiveForm, RecordExampleBytes) {
  ScratchDir dir;
  Record r(CreateCData2());
  SetCData2No(r.get(), 7);
  SetCData2Name(r.get(), "A");
  SetCData2(r.get(), 1, 2, 0);
  SetCData2DoubleData(r.get(), 0, 1.5);
  SetCData2LongData(r.get(), 0, 2);
  SetCData2LongData(r.get(), 1, 3);
  // After the tags come No 7, the name "A" with its length, and the double and long counts
  // together (1 and 2). The values follow, with 1.5 as 00 00 00 00 00 00 F8 3F, and the string
  // count stands last, behind the longs.
  const std::string expected = FromHex(
      "05 43 44 41 54 41  03 31 30 31  07 00 00 00  01 41  01 00 00 00  02 00 00 00"
      "  00 00 00 00 00 00 F8 3F  02 00 00 00  03 00 00 00  00 00 00 00");
  std::string bytes = StoredRecord(r.get(), dir);
  // Comparing the hex text makes a mismatch readable in the test output.
  EXPECT_EQ(Hex(bytes), Hex(expected));

  Record back(CreateCData2());
  LoadRecord(bytes, back.get(), dir);
  EXPECT_EQ(CompareCData2(back.get(), r.get()), 0);
}

// A record loaded over a copy of another fills its own arrays, where they keep their sizes; a
// file that ends inside them leaves the copy as it was.
TEST(ArchiveForm, LoadingIntoACopyLeavesItsSource) {
  ScratchDir dir;
  Record stored(CreateCData2());
  SetCData2(stored.get(), 2, 1, 1);
  SetCData2DoubleData(stored.get(), 0, 8.0);
  SetCData2DoubleData(stored.get(), 1, 9.0);
  SetCData2LongData(stored.get(), 0, 5);
  SetCData2StrData(stored.get(), 0, "new");
  const std::string bytes = StoredRecord(stored.get(), dir);
  // Cut inside the second double.
  const std::string cut = bytes.substr(0, bytes.size() - (4 + 4 + 4 + 4));
  // Counted from the end, the cut takes "new" with its length (4 bytes), the string count (4), the
  // long (4) and half of the second double (4). The first double, 8.0, is still whole in the cut
  // file.
  for (const std::string& file : {bytes, cut}) {
    Record source(CreateCData2()), copy(CreateCData2());
    // The same sizes as the stored record: a load that merely set the sizes would leave the arrays
    // shared with the copy, and its values would then show up in the source.
    SetCData2(source.get(), 2, 1, 1);
    SetCData2DoubleData(source.get(), 0, 1.0);
    SetCData2DoubleData(source.get(), 1, 2.0);
    SetCData2LongData(source.get(), 0, 3);
    SetCData2StrData(source.get(), 0, "old");
    CopyCData2(source.get(), copy.get());
    if (file.size() == bytes.size()) {
      LoadRecord(file, copy.get(), dir);
      EXPECT_EQ(GetCData2DoubleData(copy.get(), 0), 8.0);
      EXPECT_EQ(GetCData2DoubleData(copy.get(), 1), 9.0);
      EXPECT_EQ(Str(copy.get(), 0), "new");
    } else {
      EXPECT_THROW(LoadRecord(file, copy.get(), dir), plat::ArchiveError);
      // Still 1.0 although the file held a complete 8.0: a load that fails inside the doubles must
      // not leave some of them changed.
      EXPECT_EQ(GetCData2DoubleData(copy.get(), 0), 1.0);
      EXPECT_EQ(GetCData2DoubleData(copy.get(), 1), 2.0);
    }
    // Checked after both loads, the complete and the failed one, since either could have written
    // into the shared arrays.
    EXPECT_EQ(GetCData2DoubleData(source.get(), 0), 1.0);
    EXPECT_EQ(GetCData2DoubleData(source.get(), 1), 2.0);
    EXPECT_EQ(GetCData2LongData(source.get(), 0), 3);
    EXPECT_EQ(Str(source.get(), 0), "old");
  }
}

TEST(ArchiveForm, TableBlocks) {
  struct Case {
    const char* what;
    int32_t kind_flg;
    bool with_child;
    std::string expected;
  };
  // No 3, name "c", no doubles and one long, then the long's value -1, and after it the string
  // count and "s".
  const std::string child_block = Short("CDATA") + Short("101") + I32(3) + Short("c") + I32(0) + I32(1) +
                                  I32(-1) + I32(1) + Short("s");
  // The flag itself is not in the bytes. Bit 0 decides about the own record: 2 has it clear, so
  // the record is stored; 3 has it set, so the block starts at "Data2Ext".
  const Case cases[] = {
      {"empty table", 0, false, kEmptyRecordBlock + Short("Data2Ext") + I32(0)},
      {"own record left out", 1, false, Short("Data2Ext") + I32(0)},
      {"only bit 0 counts", 2, false, kEmptyRecordBlock + Short("Data2Ext") + I32(0)},
      {"odd flag with a child", 3, true, Short("Data2Ext") + I32(1) + child_block},
      {"one child", 0, true, kEmptyRecordBlock + Short("Data2Ext") + I32(1) + child_block},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    Table t(CreateCData2Ext());
    SetCData2ExtKindFlg(t.get(), c.kind_flg);
    if (c.with_child) {
      CData2* child = AddCData2ExtDataType3(t.get(), 0, 1, 1);
      SetCData2No(child, 3);
      SetCData2Name(child, "c");
      SetCData2LongData(child, 0, -1);
      SetCData2StrData(child, 0, "s");
    }
    std::string bytes = StoredTable(t.get(), dir);
    EXPECT_EQ(Hex(bytes), Hex(c.expected)) << c.what;

    // Read back by a table that agrees on bit 0; its old children and own record give way.
    Table back(CreateCData2Ext());
    // The reader must be told the flag, since the file does not carry it; with a different bit 0
    // it would expect the wrong block first.
    SetCData2ExtKindFlg(back.get(), c.kind_flg);
    // Two old children, more than any case stores, so a load that added to them or kept one would
    // show in the size.
    AddCData2ExtDataType3(back.get(), 2, 2, 2);
    AddCData2ExtDataType3(back.get(), 0, 0, 0);
    std::string path = dir.file("table.bin");
    ASSERT_EQ(ReadCData2ExtFile(back.get(), path.c_str()), 1) << c.what;
    EXPECT_EQ(GetCData2ExtSize(back.get()), c.with_child ? 1 : 0) << c.what;
    if (c.with_child) {
      EXPECT_EQ(CompareCData2(GetCData2ExtData(back.get(), 0), GetCData2ExtData(t.get(), 0)), 0);
    }
  }
}

TEST(ArchiveForm, OwnRecordIsUntouchedWhenLeftOut) {
  ScratchDir dir;
  std::string path = dir.file("t.bin");
  // Starts directly with the table tag, as a table with bit 0 set stores it, so there is no own
  // record to load and the values set below have to survive.
  WriteBytes(path, Short("Data2Ext") + I32(0));
  Table t(CreateCData2Ext());
  SetCData2ExtKindFlg(t.get(), 1);
  SetCData2No(AsCData2(t.get()), 5);
  SetCData2Name(AsCData2(t.get()), "own");
  ASSERT_EQ(ReadCData2ExtFile(t.get(), path.c_str()), 1);
  EXPECT_EQ(GetCData2No(AsCData2(t.get())), 5);
  EXPECT_EQ(Name(AsCData2(t.get())), "own");
}

TEST(ArchiveForm, StringLengthPrefixes) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  // Lengths up to 254 take one byte. From 255 on, FF announces two bytes: 300 is 0x012C, so FF 2C
  // 01. The two-byte value FFFE marks UTF-16 strings, so 65534 already moves to the four-byte
  // form, announced by FF FF FF: 70000 is 0x11170, so 70 11 01 00.
  const Case cases[] = {
      {0, FromHex("00")},
      {254, FromHex("FE")},
      {255, FromHex("FF FF 00")},
      {300, FromHex("FF 2C 01")},
      {65533, FromHex("FF FD FF")},
      {65534, FromHex("FF FF FF FE FF 00 00")},
      {70000, FromHex("FF FF FF 70 11 01 00")},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    Record r(CreateCData2());
    std::string name(c.length, 'n');
    SetCData2Name(r.get(), name.c_str());
    std::string bytes = StoredRecord(r.get(), dir);
    const size_t at = 6 + 4 + 4;  // after the two tags and No
    ASSERT_GE(bytes.size(), at + c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(Hex(bytes.substr(at, c.prefix.size())), Hex(c.prefix)) << c.length;
    // The 12 bytes after the name are the three zero counts, so nothing else may have been stored.
    EXPECT_EQ(bytes.size(), at + c.prefix.size() + c.length + 12) << c.length;

    Record back(CreateCData2());
    LoadRecord(bytes, back.get(), dir);
    // Name reads through a 1024-byte buffer and returns at most 1023 bytes; the comparison on the
    // next line covers the full length.
    EXPECT_EQ(Name(back.get()).size(), std::min<size_t>(c.length, 1023)) << c.length;
    EXPECT_EQ(CompareCData2(back.get(), r.get()), 0) << c.length;
  }
}

TEST(ArchiveForm, Utf16StringsLoadAsCp932) {
  ScratchDir dir;
  // Name and one string in the UTF-16 form: FF, FFFE, then a unit count and the units of "表示".
  const std::string utf16 = FromHex("FF FE FF 02 68 88 3A 79");
  // The record holds no doubles and no longs but two strings, a plain one before the UTF-16 one,
  // which shows that both forms can stand side by side in a record.
  const std::string block = Short("CDATA") + Short("101") + I32(1) + utf16 + I32(0) + I32(0) + I32(2) +
                            Short("x") + utf16;
  Record r(CreateCData2());
  LoadRecord(block, r.get(), dir);
  // Name and string come from the same UTF-16 units, so this and the next check agree only when
  // the literal is compiled to the CP932 bytes 95 5C 8E A6.
  EXPECT_EQ(Hex(Name(r.get())), Hex("表示"));
  EXPECT_EQ(Hex(Str(r.get(), 1)), Hex(FromHex("95 5C 8E A6")));
  EXPECT_EQ(Str(r.get(), 0), "x");
  // Stored again, it takes the plain form.
  std::string again = StoredRecord(r.get(), dir);
  // Offset 14 is past the tags and No (6 + 4 + 4); the five bytes are the length 4 and the four
  // CP932 bytes.
  EXPECT_EQ(Hex(again.substr(14, 5)), Hex(FromHex("04 95 5C 8E A6")));
}

// A table with values that exercise every encoding, big enough to cross archive buffers.
Table SampleTable() {
  Table t(CreateCData2Ext());
  SetCData2No(AsCData2(t.get()), -3);
  SetCData2Name(AsCData2(t.get()), "表示ソフト");
  SetCData2(AsCData2(t.get()), 2, 1, 1);
  // Negative zero equals 0.0 in a plain comparison, but setting a value compares bit for bit, so
  // this still counts as a change to the zero-filled array.
  SetCData2DoubleData(AsCData2(t.get()), 0, -0.0);
  SetCData2DoubleData(AsCData2(t.get()), 1, std::numeric_limits<double>::infinity());
  SetCData2LongData(AsCData2(t.get()), 0, INT32_MAX);
  SetCData2StrData(AsCData2(t.get()), 0, "");
  for (int i = 0; i < 40; ++i) {
    // The three counts run through different cycles, so the children vary in shape: child 0 is
    // empty, and child 3 has 3 doubles, 9 longs and 3 strings.
    CData2* c = AddCData2ExtDataType3(t.get(), i % 7, (i * 3) % 11, i % 4);
    SetCData2No(c, i * 10);
    SetCData2Name(c, ("行" + std::to_string(i)).c_str());
    for (int k = 0; k < i % 7; ++k) SetCData2DoubleData(c, k, i + k / 8.0 + std::numeric_limits<double>::denorm_min());
    // Starts at the smallest value and adds products that are not negative, so the sum cannot
    // overflow.
    for (int k = 0; k < (i * 3) % 11; ++k) SetCData2LongData(c, k, INT32_MIN + i * k);
    // Lengths run from 9 (child 1) to 353 (child 39, last string), so both the one-byte and the
    // two-byte length form occur.
    for (int k = 0; k < i % 4; ++k) SetCData2StrData(c, k, std::string(static_cast<size_t>(i * 9 + k), 'a' + k).c_str());
  }
  // Child 3 has three strings, so index 0 exists. At 70000 bytes the string needs the four-byte
  // length and is larger than both the archive buffer and the 64 KiB of a data file.
  SetCData2StrData(GetCData2ExtData(t.get(), 3), 0, std::string(70000, 'L').c_str());
  return t;
}

// Pass false for `own_record` when bit 0 of KindFlg kept that record out of the file.
void ExpectSameTable(CData2Ext* a, CData2Ext* b, bool own_record = true) {
  if (own_record) {
    EXPECT_EQ(CompareCData2(AsCData2(a), AsCData2(b)), 0);
  }
  // Has to stop the function on a difference, because the loop below uses the size of `a` as the
  // limit for both tables.
  ASSERT_EQ(GetCData2ExtSize(a), GetCData2ExtSize(b));
  for (int i = 0; i < GetCData2ExtSize(a); ++i)
    EXPECT_EQ(CompareCData2(GetCData2ExtData(a, i), GetCData2ExtData(b, i)), 0) << "child " << i;
}

TEST(ArchiveForm, StoredTableLoadsBackAndStoresTheSameBytes) {
  ScratchDir dir;
  Table t = SampleTable();
  std::string path = dir.file("表示ソフト.dat");
  ASSERT_EQ(WriteCData2ExtFile(t.get(), path.c_str()), 1);
  std::string bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 3u * 4096);

  // The reader has an own record of the same sizes and other values, and other children.
  Table back(CreateCData2Ext());
  // The same sizes as the stored own record: equal sizes keep their values, so the load itself has
  // to overwrite 8.0 and "old".
  SetCData2(AsCData2(back.get()), 2, 1, 1);
  SetCData2DoubleData(AsCData2(back.get()), 0, 8.0);
  SetCData2StrData(AsCData2(back.get()), 0, "old");
  AddCData2ExtDataType3(back.get(), 1, 1, 1);
  ASSERT_EQ(ReadCData2ExtFile(back.get(), path.c_str()), 1);
  ExpectSameTable(back.get(), t.get());
  // A check with == would accept 0.0 for the stored -0.0, so the sign is tested on its own.
  EXPECT_TRUE(std::signbit(GetCData2DoubleData(AsCData2(back.get()), 0)));

  std::string again_path = dir.file("again.dat");
  ASSERT_EQ(WriteCData2ExtFile(back.get(), again_path.c_str()), 1);
  // A plain true or false check, so a mismatch does not print more than 70000 bytes.
  EXPECT_TRUE(ReadBytes(again_path) == bytes);
}

TEST(ArchiveForm, WriteTruncatesAnExistingFile) {
  ScratchDir dir;
  std::string path = dir.file("t.bin");
  WriteBytes(path, std::string(5000, 'x'));
  Table t(CreateCData2Ext());
  ASSERT_EQ(WriteCData2ExtFile(t.get(), path.c_str()), 1);
  // The new content is 40 bytes (27 + 9 + 4), far below the 5000 already there, so a file that was
  // not emptied would show a tail of 'x'.
  EXPECT_EQ(Hex(ReadBytes(path)), Hex(kEmptyRecordBlock + Short("Data2Ext") + I32(0)));
}

TEST(ArchiveForm, WritesThatFailPartWayLeaveTheOldFiles) {
  // The binary and the text form of a table both replace the file whole or not at all.
  ScratchDir dir;
  MessageRecorder recorder;
  Table t = SampleTable();
  const std::string old(3000, 'o');
  WriteBytes(dir.file("t.dat"), old);
  WriteBytes(dir.file("t.txt"), old);
  {
    // The table needs more than 70000 bytes, so both writes run into the limit. The inner braces
    // lift it again before the old files are read back.
    testsupport::FileSizeLimit limit(4000);
    // Fails while writing, where WriteCData2ExtFile gives 0 without a message; the single box
    // counted below therefore belongs to the text form.
    EXPECT_EQ(WriteCData2ExtFile(t.get(), dir.file("t.dat").c_str()), 0);
    EXPECT_EQ(WriteCData2ExtTextFile(t.get(), dir.file("t.txt").c_str()), 0);
  }
  EXPECT_EQ(ReadBytes(dir.file("t.dat")), old);
  EXPECT_EQ(ReadBytes(dir.file("t.txt")), old);
  // The temporary file that the binary form writes beside the target must be gone after the
  // failure too.
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"t.dat", "t.txt"}).empty());
  ASSERT_EQ(recorder.boxes.size(), 1u);  // the text form reports its failure
  EXPECT_NE(recorder.boxes[0].text.find("t.txt"), std::string::npos);
}

// Tables and records mixed with raw bytes in one data file, as the project file does.
TEST(DataFile, BlocksInTheMiddleOfAFileLeaveItRightAfterThem) {
  struct Case {
    const char* what;
    // A plain function pointer, which fits SampleTable as well as the lambda, since that captures
    // nothing.
    Table (*make)();
  };
  const Case cases[] = {
      {"small", [] {
         Table t(CreateCData2Ext());
         SetCData2No(AddCData2ExtDataType3(t.get(), 1, 1, 1), 4);
         return t;
       }},
      {"larger than the archive buffer", SampleTable},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string path = dir.file("project.bin");
    Table t = c.make();
    Record r(CreateCData2());
    SetCData2No(r.get(), 11);
    SetCData2Name(r.get(), "rec");
    {
      DataFile f = OpenFile(path, kCreateWrite);
      WriteCDataFile(f.get(), "HEAD", 4);
      SerializeCData2Ext(t.get(), f.get(), 0);
      SerializeCData2(r.get(), f.get(), 0);
      WriteCDataFile(f.get(), "TAIL!", 5);
      CloseCDataFile(f.get());
    }
    std::string table_bytes = StoredTable(t.get(), dir);
    std::string record_bytes = StoredRecord(r.get(), dir);
    // The blocks inside the shared file must be the same bytes as those stored alone, with nothing
    // added between them and the raw bytes.
    EXPECT_TRUE(ReadBytes(path) == "HEAD" + table_bytes + record_bytes + "TAIL!") << c.what;

    DataFile f = OpenFile(path, kRead);
    char head[4];
    ASSERT_EQ(ReadCDataFile(f.get(), head, 4), 4u);
    Table t2(CreateCData2Ext());
    SerializeCData2Ext(t2.get(), f.get(), 1);
    Record r2(CreateCData2());
    SerializeCData2(r2.get(), f.get(), 1);
    char tail[100];
    // Asks for 100 bytes where 5 are left. Getting exactly 5 shows that the loading archives, each
    // with a buffer of its own, left the file position right behind their blocks.
    ASSERT_EQ(ReadCDataFile(f.get(), tail, sizeof tail), 5u) << c.what;
    EXPECT_EQ(std::string(tail, 5), "TAIL!");
    ExpectSameTable(t2.get(), t.get());
    EXPECT_EQ(CompareCData2(r2.get(), r.get()), 0);
  }
}

TEST(DataFile, OpenReadWriteAndDelete) {
  ScratchDir dir;
  std::string path = dir.file("raw.bin");
  DataFile missing(CreateCDataFile());
  // A missing file cannot be opened for reading, and a missing folder is not created for writing;
  // both give 0, and the same object may be tried again after the first failure.
  EXPECT_EQ(OpenCDataFile(missing.get(), path.c_str(), kRead), 0);
  EXPECT_EQ(OpenCDataFile(missing.get(), dir.file("no/such.bin").c_str(), kCreateWrite), 0);

  WriteBytes(path, "abcdef");
  CDataFile* f = CreateCDataFile();
  ASSERT_NE(OpenCDataFile(f, path.c_str(), kCreateWrite), 0);
  WriteCDataFile(f, "xy", 2);
  DeleteCDataFile(f);  // closes the file still open
  EXPECT_EQ(ReadBytes(path), "xy");

  DataFile r = OpenFile(path, kRead);
  // Zero-filled, so that the two bytes read below end in a terminating zero for the string
  // comparison.
  char buf[8] = {};
  EXPECT_EQ(ReadCDataFile(r.get(), buf, 1), 1u);
  // Asks for 7 bytes with 1 left and gets 1; the next call, at the end of the file, gets 0 and
  // leaves the buffer as it is.
  EXPECT_EQ(ReadCDataFile(r.get(), buf + 1, 7), 1u);
  EXPECT_EQ(ReadCDataFile(r.get(), buf, 7), 0u);
  EXPECT_STREQ(buf, "xy");
}

// The bytes of a data file that cannot be written fail its close: a project file cut short
// must not pass for a written one.
TEST(DataFile, BytesThatCannotBeWrittenFailTheClose) {
  ScratchDir dir;
  DataFile f = OpenFile(dir.file("cut.bin"), kCreateWrite);
  Table t = SampleTable();
  // Set after the file is open and declared last, so it is lifted before `f` is destroyed.
  testsupport::FileSizeLimit limit(1000);
  // The throw may come from any of the three calls: the bytes gather in the data file's buffer
  // first, so "HEAD" alone need not fail yet.
  EXPECT_THROW(
      {
        WriteCDataFile(f.get(), "HEAD", 4);
        SerializeCData2Ext(t.get(), f.get(), 0);
        CloseCDataFile(f.get());
      },
      plat::FileError);
}

TEST(DataFile, CallersArchive) {
  ScratchDir dir;
  std::string path = dir.file("ar.bin");
  Table t = SampleTable();
  Record r(CreateCData2());
  SetCData2No(r.get(), 21);
  Table t2 = SampleTable();
  // Bit 0 is set on the second table so that its block, which lacks the own record, follows a
  // record in the same archive.
  SetCData2ExtKindFlg(t2.get(), 1);
  {
    plat::BinaryFile file;
    ASSERT_TRUE(file.Open(path, plat::kModeCreate | plat::kModeWrite));
    plat::Archive ar(file, plat::Archive::kStore);
    // The three calls share one archive and none of them closes it, so the blocks stand one behind
    // the other; the caller closes it at the end.
    EXPECT_EQ(WriteCData2ExtCArchive(&ar, t.get()), 1);
    SerializeCData2Old(r.get(), &ar);
    SerializeCData2ExtOld(t2.get(), &ar);
    ar.Close();
  }
  EXPECT_TRUE(ReadBytes(path) == StoredTable(t.get(), dir) + StoredRecord(r.get(), dir) +
                                     StoredTable(t2.get(), dir));

  plat::BinaryFile file;
  ASSERT_TRUE(file.Open(path, plat::kModeRead));
  plat::Archive ar(file, plat::Archive::kLoad);
  Table back(CreateCData2Ext());
  Record rback(CreateCData2());
  Table back2(CreateCData2Ext());
  // Must match the flag the third block was stored with, or the load would look for an own record
  // that is not there.
  SetCData2ExtKindFlg(back2.get(), 1);
  EXPECT_EQ(ReadCData2ExtCArchive(&ar, back.get()), 1);
  SerializeCData2Old(rback.get(), &ar);
  SerializeCData2ExtOld(back2.get(), &ar);
  // Nothing is left over, so the three loads together consumed exactly what the three stores
  // wrote.
  EXPECT_EQ(ar.Remaining(), 0u);
  ExpectSameTable(back.get(), t.get());
  // The own record of a table with bit 0 set is neither stored nor loaded.
  ExpectSameTable(back2.get(), t2.get(), false);
  // The sample's own record has No -3; the reader's still has its initial 0.
  EXPECT_EQ(GetCData2No(AsCData2(back2.get())), 0);
  EXPECT_EQ(CompareCData2(rback.get(), r.get()), 0);
}

// A table with one child holding one double, one long and the string "xy", and the offsets of
// its counts, for damaging them one at a time.
struct Damage {
  const char* what;
  size_t at;
  std::string bytes;  // replaces the bytes from `at` on (to the end when `cut` is set)
  bool cut;
};

// The string "xy" is stored last, so a damaged string can replace the rest of the file without
// touching anything behind it.
std::string SmallTableBytes(const ScratchDir& dir) {
  Table t(CreateCData2Ext());
  CData2* c = AddCData2ExtDataType3(t.get(), 1, 1, 1);
  SetCData2DoubleData(c, 0, 2.5);
  SetCData2LongData(c, 0, 6);
  SetCData2StrData(c, 0, "xy");
  return StoredTable(t.get(), dir);
}

// The child count follows the 27-byte own record and the 9-byte table tag, at 36. The child starts
// at 40, and its tags, No and empty name take 15 bytes, which gives 55. The two counts (8), the
// double (8) and the long (4) lead to the string count at 75 and the string at 79.
constexpr size_t kChildCount = 27 + 9, kDoubleCount = 55, kLongCount = 59, kStrCount = 75, kStr = 79;

// The counts fail in different ways: 0x10000000 doubles are 2147483648 bytes, one more than a
// signed 32-bit size holds, while two children are plausible but run past the end. The 16-bit
// length 0x1000 claims 4096 bytes with 2 present, and the last row promises 3 units and holds one.
const Damage kDamages[] = {
    {"child count huge", kChildCount, I32(INT32_MAX), false},
    {"child count negative", kChildCount, I32(-1), false},
    {"one child more than stored", kChildCount, I32(2), false},
    {"double count huge", kDoubleCount, I32(0x10000000), false},
    {"double count negative", kDoubleCount, I32(-1), false},
    {"long count huge", kLongCount, I32(INT32_MAX), false},
    {"long count negative", kLongCount, I32(-5), false},
    {"string count huge", kStrCount, I32(INT32_MAX), false},
    {"string count negative", kStrCount, I32(INT32_MIN), false},
    {"string length huge", kStr, FromHex("FF FF FF FF FF FF 7F"), true},
    {"16-bit string length past the end", kStr, FromHex("FF 00 10 78 79"), true},
    {"UTF-16 length huge", kStr, FromHex("FF FE FF FF FF FF FF FF FF 7F"), true},
    {"UTF-16 string cut short", kStr, FromHex("FF FE FF 03 68 88"), true},
};

// Without `cut`, as many bytes are replaced as are put in, so the file keeps its size and the
// later offsets stay right.
std::string Damaged(const std::string& good, const Damage& d) {
  std::string bytes = good;
  if (d.cut) return bytes.substr(0, d.at) + d.bytes;
  bytes.replace(d.at, d.bytes.size(), d.bytes);
  return bytes;
}

TEST(DamagedFile, EveryTruncationFailsWithAnArchiveError) {
  ScratchDir dir;
  Table sample = SampleTable();
  std::string good = StoredTable(sample.get(), dir);
  std::string path = dir.file("cut.bin");
  MessageRecorder recorder;
  // Tries each length up to 600, which covers the own record and the first children byte by byte,
  // then goes on in steps of 997 to keep the number of files small. The full length is left out,
  // since that file loads.
  for (size_t length = 0; length < good.size(); length += (length < 600 ? 1 : 997)) {
    WriteBytes(path, good.substr(0, length));
    Table t(CreateCData2Ext());
    EXPECT_THROW(ReadCData2ExtFile(t.get(), path.c_str()), plat::ArchiveError) << length;
  }
  // ReadCData2ExtFile lets the ArchiveError through without showing a message of its own.
  EXPECT_TRUE(recorder.boxes.empty());
}

TEST(DamagedFile, BadCountsAndLengthsFailCleanly) {
  ScratchDir dir;
  const std::string good = SmallTableBytes(dir);
  // These three checks guard the offsets above: if the stored form changed, the damage would hit
  // other fields and the cases would no longer test what they name.
  ASSERT_EQ(good.size(), 82u);
  ASSERT_EQ(Hex(good.substr(kStr)), Hex(Short("xy")));
  ASSERT_EQ(Hex(good.substr(kDoubleCount, 4)), Hex(I32(1)));
  std::string path = dir.file("bad.bin");
  for (const Damage& d : kDamages) {
    WriteBytes(path, Damaged(good, d));
    Table t(CreateCData2Ext());
    EXPECT_THROW(ReadCData2ExtFile(t.get(), path.c_str()), plat::ArchiveError) << d.what;

    // Through a data file the error reaches the caller as well.
    DataFile f = OpenFile(path, kRead);
    // Uses the table whose load has just failed, so a table must also be fit for another load
    // after an error.
    EXPECT_THROW(SerializeCData2Ext(t.get(), f.get(), 1), plat::ArchiveError) << d.what;

    // Through the caller's archive it becomes 0 after a message box.
    MessageRecorder recorder;
    plat::BinaryFile file;
    ASSERT_TRUE(file.Open(path, plat::kModeRead));
    plat::Archive ar(file, plat::Archive::kLoad);
    EXPECT_EQ(ReadCData2ExtCArchive(&ar, t.get()), 0) << d.what;
    EXPECT_EQ(recorder.boxes.size(), 1u) << d.what;
  }
}

TEST(Files, MissingFileAndMissingFolder) {
  ScratchDir dir;
  MessageRecorder recorder;
  Table t(CreateCData2Ext());
  // A null source still adds a child, which serves here as a mark that the failed read below
  // leaves the table alone.
  AddCData2ExtDataType1(t.get(), nullptr);

  EXPECT_EQ(ReadCData2ExtFile(t.get(), dir.file("none.dat").c_str()), 0);
  EXPECT_TRUE(recorder.boxes.empty());
  // The open fails before anything is loaded, so the old child is still there.
  EXPECT_EQ(GetCData2ExtSize(t.get()), 1);

  std::string target = dir.file("no folder/t.dat");
  EXPECT_EQ(WriteCData2ExtFile(t.get(), target.c_str()), 0);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  // The message has to name the target the caller asked for, although the failing step concerns a
  // temporary file beside it.
  EXPECT_NE(recorder.boxes[0].text.find("t.dat"), std::string::npos) << recorder.boxes[0].text;
  EXPECT_FALSE(plat::DirectoryExists(dir.file("no folder")));
}

}  // namespace
