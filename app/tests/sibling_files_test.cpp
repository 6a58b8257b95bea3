/*
 * Feeds made-up Damperon and TRV2 files to ReadSiblingDataFile and checks three things after each
 * read: the result (1 read, 0 refused), the message boxes shown and what reached the import
 * record. A test takes a DamperonFile or Trv2File with good defaults, spoils one field or cuts the
 * bytes short, and hands them to the fixture's Read(), which stores them in a scratch folder under
 * a name whose extension picks the reader. Each Read() starts with no boxes and a new record, so
 * one test can run through many files.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Lodric.h"
#include "SiblingDataFiles.h"
#include "sibling_fixtures.h"
#include "testsupport.h"

namespace {

using siblingtest::DamperonFile;
using siblingtest::Trv2File;

// The Damperon text spells its error word in half-width katakana and the TRV2 text in full width.
// The strings therefore differ, and comparing with one of them also tells which reader gave up;
// they must not be merged.
constexpr const char* kDamperonUnknown = "不明なｴﾗｰが発生しました";
constexpr const char* kTrv2Unknown = "不明なエラーが発生しました";
constexpr const char* kNoMagic = "このﾌｧｲﾙは読み込めません。";

// Lets the smart pointer free a record through DeleteCData2, both when Read() puts a new one in
// its place and when a test ends.
struct RecordDeleter {
  void operator()(CData2* record) const { DeleteCData2(record); }
};
using Record = std::unique_ptr<CData2, RecordDeleter>;

std::string Str(const CData2* record, int index) {
  // Room for the longest text used here: a three-character prefix, 140 kanji and a digit, at most
  // 3 + 420 + 1 = 424 bytes even at three bytes a kanji.
  char buffer[512];
  GetCData2StrData(record, index, buffer, sizeof buffer);
  return buffer;
}

// Looks at indexes 0 to 9 of the longs, doubles and strings alike, which covers the record only
// while each array holds ten entries; the first test below pins that size.
bool IsEmpty(const CData2* record) {
  for (int i = 0; i < 10; ++i)
    if (GetCData2LongData(record, i) != 0 || GetCData2DoubleData(record, i) != 0 || !Str(record, i).empty())
      return false;
  return true;
}

class SiblingFiles : public ::testing::Test {
 protected:
  // Reads `bytes` as a file named `name` with the reader its extension selects; the boxes
  // shown land in `boxes`.
  int Read(const std::string& name, const std::string& bytes) {
    // Cleared first, so that Texts() gives the boxes of the latest read alone.
    boxes.boxes.clear();
    // A new record for each read: values left by an earlier file could otherwise pass for values
    // of this one.
    record.reset(CreateSiblingImportRecord());
    return ReadSiblingDataFile(siblingtest::Write(dir.file(name), bytes), record.get());
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes) texts.push_back(box.text);
    return texts;
  }

  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes;
  Record record;
};

TEST_F(SiblingFiles, TheImportRecordStartsEmptyWithTenOfEach) {
  Record r(CreateSiblingImportRecord());
  for (int kind : {CDATA2_ARRAY_DOUBLE, CDATA2_ARRAY_LONG, CDATA2_ARRAY_STR})
    EXPECT_EQ(GetCData2ArraySize(r.get(), kind), 10);
  EXPECT_TRUE(IsEmpty(r.get()));
}

TEST_F(SiblingFiles, DamperonVersionAnalysedAndAlignedThresholds) {
  struct Case {
    int32_t version;
    int32_t state;
    int16_t aligned;
    int result;
    const char* message;  // "" none
  };
  // The rows sit on both sides of each limit: 1200 and 1201 for the version, 2009 and 2010 for the
  // alignment check. The state is tested by its lowest bit, so 3 (binary 11) counts as analysed
  // and 2 (binary 10) does not.
  const Case cases[] = {
      {1200, 1, 1, 0, "Velkoraに対応したDamperonデータファイルではありません"},
      {1201, 1, 1, 1, ""},
      {1201, 1, 0, 1, ""},  // not aligned, but older than the alignment
      {2009, 1, 0, 1, ""},
      {2010, 1, 0, 0, "PV3と整合されたDamperonデータファイルではありません"},
      {2010, 1, 1, 1, ""},
      {2010, 3, -1, 1, ""},  // any bit set beside the analysed one, any non-zero aligned flag
      {2010, 2, 1, 0, "解析済みのDamperonデータファイルではありません"},
      {1201, 0, 1, 0, "解析済みのDamperonデータファイルではありません"},
  };
  for (const Case& c : cases) {
    DamperonFile file;
    file.version = c.version;
    file.state = c.state;
    file.aligned = c.aligned;
    SCOPED_TRACE(c.version);
    EXPECT_EQ(Read("a.dmrd", file.Bytes()), c.result);
    std::vector<std::string> expected;
    // With no message the list stays empty, so an unexpected box fails the case as well.
    if (*c.message) expected.push_back(c.message);
    EXPECT_EQ(Texts(), expected);
  }
}

TEST_F(SiblingFiles, DamperonTooOldIsToldSoEvenWhenNotAnalysed) {
  // A file of version 1200 carries no state flags at all: the version decides first.
  DamperonFile file;
  file.version = 1000;
  file.state = 0;
  EXPECT_EQ(Read("a.dmrd", file.Bytes()), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Velkoraに対応したDamperonデータファイルではありません"});
}

TEST_F(SiblingFiles, DamperonTextsReachTheRecordOnlyUnderTheTextFlag) {
  DamperonFile file;
  ASSERT_EQ(Read("a.dmrd", file.Bytes()), 1);
  EXPECT_EQ(GetCData2LongData(record.get(), SIBLING_LONG_HAS_TEXTS), 1);
  EXPECT_EQ(GetCData2LongData(record.get(), SIBLING_LONG_VERSION), 2010);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Str(record.get(), i), file.texts[i]);

  // Only the exact value 1 announces texts. The fixture writes none for 2 or -1, so a reader that
  // took any non-zero flag as yes would read the following values as strings. IsEmpty also shows
  // that the version is not recorded without the texts.
  for (int16_t flag : {0, 2, -1}) {
    file.textFlag = flag;
    ASSERT_EQ(Read("a.dmrd", file.Bytes()), 1) << flag;
    EXPECT_TRUE(IsEmpty(record.get())) << flag;
  }
}

// The texts in each form the archive's strings take: a one-byte length, a 16-bit length past
// 254 bytes, and UTF-16 text with either length, which reaches the record as CP932.
TEST_F(SiblingFiles, DamperonTextsOfEveryLengthAndForm) {
  std::string longPath = "D:/";
  std::u16string longWide = u"D:/";
  for (int i = 0; i < 140; ++i) {
    longPath += "構";
    longWide += u'\u69CB';
  }
  struct Case {
    const char* what;
    std::string narrow;  // "" the wide form below
    std::u16string wide;
    std::string expected;
  };
  const Case cases[] = {
      {"254 bytes", std::string(254, 'a'), {}, std::string(254, 'a')},
      {"255 bytes", std::string(255, 'b'), {}, std::string(255, 'b')},
      {"a long folder in CP932", longPath, {}, longPath},
      {"UTF-16", "", u"C:/\u69CB\u9020/PV3", "C:/構造/PV3"},
      {"UTF-16 past 254 units", "", longWide, longPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DamperonFile file;
    // Each text of its own, so that a text read into the wrong slot shows.
    for (int i = 0; i < 3; ++i) {
      // Exactly one of the two forms is filled, because Bytes() writes the wide form whenever
      // wideTexts holds anything.
      file.texts[i] = c.narrow.empty() ? "" : c.narrow + std::to_string(i);
      file.wideTexts[i] = c.narrow.empty() ? c.wide + static_cast<char16_t>(u'0' + i) : u"";
    }
    ASSERT_EQ(Read("a.dmrd", file.Bytes()), 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Str(record.get(), i), c.expected + std::to_string(i)) << i;
  }
}

TEST_F(SiblingFiles, DamperonEndingAnywhereBeforeItsAlignedFlagIsAnUnknownError) {
  std::string whole = DamperonFile().Bytes();
  // Every proper prefix is tried, from the empty file to one that lacks just the last byte of the
  // aligned flag, the final field. A new field at the end of the format has to be written by the
  // fixture too, or the full read after the loop no longer matches it.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    ASSERT_EQ(Read("a.dmrd", whole.substr(0, cut)), 0) << cut;
    ASSERT_EQ(Texts(), std::vector<std::string>{kDamperonUnknown}) << cut;
  }
  EXPECT_EQ(Read("a.dmrd", whole), 1);
}

TEST_F(SiblingFiles, DamperonCountsBeyondTheFileAreRefused) {
  struct Case {
    int32_t count1, count2;
    int16_t count3;
  };
  // One count at a time is impossible, and the fixture writes no values behind it. 0x40000000
  // values of 4 bytes make 4294967296 bytes, which is 0 in 32-bit arithmetic, so a size check done
  // in 32 bits would let it through. The negative counts cover a check that looks at the upper
  // limit alone.
  const Case cases[] = {
      {0x7FFFFFFF, 0, 0},
      {-1, 0, 0},
      {0, 0x40000000, 0},
      {0, -5, 0},
      {0, 0, 0x7FFF},
      {0, 0, -1},
  };
  for (const Case& c : cases) {
    DamperonFile file;
    file.count1 = c.count1;
    file.count2 = c.count2;
    file.count3 = c.count3;
    SCOPED_TRACE(testing::Message() << c.count1 << " " << c.count2 << " " << c.count3);
    EXPECT_EQ(Read("a.dmrd", file.Bytes()), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{kDamperonUnknown});
  }
  // Empty lists are lists too.
  DamperonFile empty;
  empty.count1 = empty.count2 = 0;
  empty.count3 = 0;
  // Without this flag the five int16 values are left out as well, and the aligned flag follows
  // directly.
  empty.extraFlag = 0;
  EXPECT_EQ(Read("a.dmrd", empty.Bytes()), 1);
}

TEST_F(SiblingFiles, Trv2VersionAndAnalysedThresholds) {
  struct Case {
    int32_t version;
    int32_t state;
    int result;
    const char* message;
  };
  // The second row fails both checks and expects the version message, which fixes their order.
  // State 5 (binary 101) passes because its lowest bit is set.
  const Case cases[] = {
      {3999, 1, 0, "Velkoraに対応したTRV2データファイルではありません"},
      {3999, 0, 0, "Velkoraに対応したTRV2データファイルではありません"},
      {4000, 1, 1, ""},
      {4000, 0, 0, "解析済みのTRV2データファイルではありません"},
      {4711, 5, 1, ""},
  };
  for (const Case& c : cases) {
    Trv2File file;
    file.version = c.version;
    file.state = c.state;
    SCOPED_TRACE(c.version);
    EXPECT_EQ(Read("t.dmr", file.Bytes()), c.result);
    std::vector<std::string> expected;
    if (*c.message) expected.push_back(c.message);
    EXPECT_EQ(Texts(), expected);
  }
}

TEST_F(SiblingFiles, Trv2TakesTheTableTextsUnderTheTextFlag) {
  Trv2File file;
  ASSERT_EQ(Read("t.dmr", file.Bytes()), 1);
  EXPECT_EQ(GetCData2LongData(record.get(), SIBLING_LONG_HAS_TEXTS), 1);
  EXPECT_EQ(GetCData2LongData(record.get(), SIBLING_LONG_VERSION), 4000);
  // In the file's table the texts stand at strings 1 to 3 behind a label at 0; in the record they
  // start at 0. A reader that forgot the shift would give "TRV2" first.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Str(record.get(), i), file.texts[i]);

  file.textFlag = 0;
  ASSERT_EQ(Read("t.dmr", file.Bytes()), 1);
  EXPECT_TRUE(IsEmpty(record.get()));
}

TEST_F(SiblingFiles, Trv2WithoutItsMagicIsRefused) {
  // Drops the eight bytes of the good magic so that others can be put before the same body. With
  // the seven-letter "TRVDATA" the body's first byte lands in the eighth place.
  std::string body = Trv2File().Bytes().substr(8);
  for (const std::string magic : {"trvdata1", "TRVDATA2", "XRVDATA1", "TRVDATA", ""}) {
    EXPECT_EQ(Read("t.dmr", magic + body), 0) << magic;
    EXPECT_EQ(Texts(), std::vector<std::string>{kNoMagic}) << magic;
  }
  EXPECT_EQ(Read("t.dmr", "TRV"), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{kNoMagic});
}

TEST_F(SiblingFiles, Trv2EndingEarlyIsAnUnknownErrorOrTheTablesOwnReport) {
  std::string whole = Trv2File().Bytes();
  // Within the four values behind the magic, and after the table before the text flag.
  for (size_t cut : {size_t{8}, size_t{11}, size_t{15}, whole.size() - 1}) {
    EXPECT_EQ(Read("t.dmr", whole.substr(0, cut)), 0) << cut;
    EXPECT_EQ(Texts(), std::vector<std::string>{kTrv2Unknown}) << cut;
  }
  // Inside the table: its reader reports, and what follows is not read from the wrong bytes.
  for (size_t cut = 16; cut < whole.size() - 2; ++cut) {
    ASSERT_EQ(Read("t.dmr", whole.substr(0, cut)), 0) << cut;
    // Exactly one box: the table reader's report must not be followed by the general error.
    ASSERT_EQ(Texts().size(), 1u) << cut;
    EXPECT_NE(Texts()[0], kTrv2Unknown) << cut;
    EXPECT_TRUE(IsEmpty(record.get())) << cut;
  }
}

TEST_F(SiblingFiles, TheExtensionChoosesTheReader) {
  // A file without the magic tells the readers apart: TRV2's says so, Damperon's reader fails
  // on the stream.
  const std::string bytes = "not a sibling file at all";
  // Only a final ".dmr", in upper or lower case, selects the TRV2 reader. A bare "dmr" has no
  // extension and "a.dmr.bak" ends in another one, so both go to Damperon's.
  struct Case {
    const char* name;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {"a.dmr", kNoMagic},          {"a.DMR", kNoMagic},          {"a.Dmr", kNoMagic},
      {"a.dmrd", kDamperonUnknown}, {"a.dat", kDamperonUnknown},  {"dmr", kDamperonUnknown},
      {"a.dmr.bak", kDamperonUnknown},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.name, bytes), 0) << c.name;
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.name;
  }
}

TEST_F(SiblingFiles, AFileThatCannotBeOpenedHasThePlatformsReport) {
  for (const char* name : {"missing.dmrd", "missing.dmr"}) {
    // Read() would create the file, so its preparation is done by hand here and the path is left
    // without a file.
    boxes.boxes.clear();
    Record r(CreateSiblingImportRecord());
    EXPECT_EQ(ReadSiblingDataFile(dir.file(name), r.get()), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("が見つかりませんでした"), std::string::npos) << name;
  }
}

}  // namespace
