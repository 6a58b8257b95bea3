// Reading, writing, merging and appending solver input files, and the control files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "mav_test_util.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace {

using mavtest::MavHandle;
using Lines = std::vector<std::string>;

using mavtest::kWriteOrder;

Lines KeywordLines(const Lines& lines) {
  Lines out;
  for (const std::string& l : lines) {
    if (!l.empty() && l[0] == '*') out.push_back(l);
  }
  return out;
}

TEST(MavFile, CompleteFileIsWrittenInTheFixedOrder) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  ASSERT_EQ(std::size(kWriteOrder), 93u);
  // Read every keyword, last first, with a comment and blank lines between blocks.
  std::string text = "C complete input\n";
  for (int i = 92; i >= 0; --i) text += std::string(kWriteOrder[i]) + "\n1,1,1\n\n/ next\n";
  mavtest::ReadText(mav, dir, text);
  const Lines written = mavtest::Written(mav, dir, 1);
  Lines expected(std::begin(kWriteOrder), std::end(kWriteOrder));
  expected.push_back("*End");
  EXPECT_EQ(KeywordLines(written), expected);
  ASSERT_GE(written.size(), 3u);
  EXPECT_EQ(written[written.size() - 2], "");
  for (const char* keyword : kWriteOrder) EXPECT_EQ(mavtest::LineCountOf(mav, keyword), 1) << keyword;
}

TEST(MavFile, ReaderKeepsBlocksItDoesNotKnowAndDropsWhatBelongsToNoBlock) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  mavtest::ReadText(mav, dir,
                    "9\n"  // before the first keyword
                    "*Disp\n1,1,1,1,1,1,1,1\n"
                    "*GridLeng\n1,2,2,5.0\n"
                    "*Disp\r\n2,2,2,2,2,2,2,2\r\n"  // a keyword given again goes on with its block
                    "*GridLeng\n1,3,3,6.0\n"
                    "   *Flor   \n"  // blanks round a keyword
                    "  4  \n"
                    "C\nc1,2,3\n/1\n   \n\t\n"  // comments and blank lines
                    "*Flor,x\n7\n"              // not one of the library's keywords: kept as read
                    "*Nothing\n8\n"
                    "*End\n9\n"
                    "*Grid\n1,2,3\n");  // a keyword after "*End" opens as usual
  EXPECT_EQ(mavtest::LineCountOf(mav, "*Disp"), 2);
  mavtest::ExpectSlots(mavtest::LineOf(mav, "*Disp", 0), "L0=1 S0=1,1,1,1,1,1,1,1", "Disp");
  mavtest::ExpectSlots(mavtest::LineOf(mav, "*Disp", 1), "L0=2 S0=2,2,2,2,2,2,2,2", "Disp");
  EXPECT_EQ(mavtest::LineCountOf(mav, "*GridLeng"), 2);
  EXPECT_EQ(mavtest::LineCountOf(mav, "*Flor"), 1);
  mavtest::ExpectSlots(mavtest::LineOf(mav, "*Flor", 0), "L0=4 S0=4", "Flor");
  EXPECT_EQ(mavtest::LineCountOf(mav, "*Grid"), 1);
  // "*Disp" is written with its first line alone, as the format has it.
  EXPECT_EQ(mavtest::Written(mav, dir), (Lines{"*Disp", "1,1,1,1,1,1,1,1", "*Flor", "4", "*Grid", "1,2,3", "*GridLeng",
                                               "1,2,2,5.0", "1,3,3,6.0", "*Flor,x", "7", "*Nothing", "8", ""}));
}

TEST(MavFile, BlocksTheLibraryDoesNotKnowStayBeforeTheRestoringForceDefinitions) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  // The solvers' own keywords: a sway-rocking foundation, given twice (one block, as the solvers
  // read it), and an entry laid out in fixed columns, whose leading blanks stay.
  mavtest::ReadText(mav, dir,
                    "*RestData\n1,1,93,0.5,2\n*RockStif\n1,1,1,5.0\n*BaseDamp6\n0.1\n"
                    "*RockStif\n1,1,1,6.0\n*Flor\n2\n*HDR1     \n         1         1  HDR-TEST  \r\n");
  EXPECT_EQ(mavtest::Written(mav, dir),
            (Lines{"*Flor", "2", "*RockStif", "1,1,1,5.0", "1,1,1,6.0", "*BaseDamp6", "0.1", "*HDR1",
                   "         1         1  HDR-TEST", "*RestData", "1,1,93,0.500000,2.000000,", ""}));
}

// A block the library does not know is read line by line, emptied and filled again by the
// model, which owns some of the solvers' own keywords; the library's own keywords and lines that
// would not read back as the one line are refused.
TEST(MavFile, CarriedBlocksAreReadClearedAndFilled) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  mavtest::ReadText(mav, dir, "*RockStif\n1,1,2,5.0e7\n2,1,1,3.25\n*BaseDamp6\n0.1\n*Flor\n2\n");
  ASSERT_EQ(GetCPallixCarriedLineNum(mav, "*RockStif"), 2);
  EXPECT_EQ(GetCPallixCarriedLineNum(mav, "*RockName"), 0);
  EXPECT_EQ(GetCPallixCarriedLineNum(mav, "*Flor"), 0) << "a keyword of the library's own";
  CData2* line = CreateCData2();
  ASSERT_EQ(GetCPallixCarriedLine(mav, "*RockStif", 1, line), 0);
  EXPECT_EQ(CData2Text(line, 0), "2,1,1,3.25");
  EXPECT_EQ(GetCPallixCarriedLine(mav, "*RockStif", 2, line), -1);
  DeleteCData2(line);

  ClearCPallixCommandData(mav, "*RockStif");
  EXPECT_EQ(GetCPallixCarriedLineNum(mav, "*RockStif"), 0);
  EXPECT_EQ(AddCPallixMavCarriedLine(mav, "*RockStif", "1,1,1,4.5e7,0.0,0.0"), 0);
  EXPECT_EQ(AddCPallixMavCarriedLine(mav, "*RockName", "1,1,1,RK-A"), 0);
  for (const char* refused : {"1,1,1,RK\r\n*Flor", "*Flor", "C 1,1,1", "/1", ""})
    EXPECT_EQ(AddCPallixMavCarriedLine(mav, "*RockName", refused), -1) << refused;
  EXPECT_EQ(AddCPallixMavCarriedLine(mav, "*Flor", "3"), -1);
  EXPECT_EQ(mavtest::Written(mav, dir), (Lines{"*Flor", "2", "*BaseDamp6", "0.1", "*RockStif", "1,1,1,4.5e7,0.0,0.0",
                                               "*RockName", "1,1,1,RK-A", ""}));
}

TEST(MavFile, ReadingMergesBlockByBlock) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  mavtest::ReadText(mav, dir, "*Disp\n1,1,1,1,1,1,1,1\n*Flor\n3\n*GridLeng\n1,1,1,5.0\n");
  mavtest::ReadText(mav, dir, "*Flor\n5\n*Grid\n1,1,1\n", "second.mav");
  EXPECT_EQ(mavtest::Written(mav, dir),
            (Lines{"*Disp", "1,1,1,1,1,1,1,1", "*Flor", "5", "*Grid", "1,1,1", "*GridLeng", "1,1,1,5.0", ""}));
  // A template file keeps the grid spacing already held; its other blocks are read.
  mavtest::ReadText(mav, dir, "*GridLeng\n2,1,1,9.0\n*Panl\n2\n", "tvkp.mav");
  EXPECT_EQ(mavtest::LineCountOf(mav, "*GridLeng"), 1);
  mavtest::ExpectSlots(mavtest::LineOf(mav, "*GridLeng", 0), "L0=1 D0=5", "GridLeng");
  EXPECT_EQ(mavtest::LineCountOf(mav, "*Panl"), 1);
  // Without a spacing already held, the template's own is read.
  MavHandle fresh;
  mavtest::ReadText(fresh, dir, "*GridLeng\n2,1,1,9.0\n", "tvkp.mav");
  EXPECT_EQ(mavtest::LineCountOf(fresh, "*GridLeng"), 1);
  // A block of the template given twice is its own: both parts are read.
  MavHandle split;
  mavtest::ReadText(split, dir, "*GridLeng\n2,1,1,9.0\n*Flor\n1\n*GridLeng\n2,2,2,8.0\n", "tvkp.mav");
  EXPECT_EQ(mavtest::LineCountOf(split, "*GridLeng"), 2);
}

// The solvers' own lines go back byte for byte, whatever bytes they hold: a NUL inside a line or
// at its start cuts nothing and loses nothing.
TEST(MavFile, CarriedLinesKeepEveryByte) {
  testsupport::ScratchDir dir;
  const std::string lines[] = {std::string("1,2\0,3", 5), std::string("\0\0 starts with NUL", 19),
                               std::string("   fixed\0columns", 17)};
  std::string text = "*Flor\r\n1\r\n*Zzzz\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  testsupport::WriteBytes(dir.file("in.mav"), text);
  MavHandle mav;
  ASSERT_EQ(ReadCPallixMavFile(mav, dir.file("in.mav").c_str()), 0);
  ASSERT_EQ(WriteCPallixMavFile(mav, dir.file("out.mav").c_str(), 0), 0);
  EXPECT_EQ(testsupport::Hex(testsupport::ReadBytes(dir.file("out.mav"))), testsupport::Hex(text + "\r\n"));
  // Read again and written again: still the same.
  MavHandle again;
  ASSERT_EQ(ReadCPallixMavFile(again, dir.file("out.mav").c_str()), 0);
  ASSERT_EQ(WriteCPallixMavFile(again, dir.file("out2.mav").c_str(), 0), 0);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("out2.mav")), text + "\r\n");
}

// The line format of each keyword, as its lines are written; none for a keyword of another.
TEST(MavFile, LineFormatsByKeyword) {
  char buffer[64];
  EXPECT_EQ(GetCPallixMavLineFormat("*FrElData", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "%d,%d,%d,%d,%d,%d,%s,%s,%s");
  EXPECT_EQ(GetCPallixMavLineFormat("*RestData", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "%d,%d,%d");
  EXPECT_EQ(GetCPallixMavLineFormat("*FrElSkel", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetCPallixMavLineFormat("*Matr", buffer, sizeof buffer), -1);
  EXPECT_EQ(GetCPallixMavLineFormat("*FrElData", buffer, 8), -2);
  EXPECT_EQ(GetCPallixMavLineFormat("*FrElData", buffer, 0), -2);
}

// A command's lines one at a time are the records its list would hold, for lines read from a
// file, lines a builder added and lines that already have their records alike.
TEST(MavFile, LinesOneAtATimeAreTheListsRecords) {
  testsupport::ScratchDir dir;
  const std::string text =
      "*FlorWeig\n1,1,980.5,,12.25\n2,3,1.0,2.0,3.0\n*RestData\n1,1,93,0.5,2\n2,2,555,7.0\n"
      "*FrElData\n1,1,1,1,1,1,-1,1,1\n*Zzzz\n1,2\n";
  MavHandle once, listed;
  mavtest::ReadText(once, dir, text);
  mavtest::ReadText(listed, dir, text);
  AddCPallixMavGridLengRecord(once, 1, 2, 2, 6.5);
  AddCPallixMavGridLengRecord(listed, 1, 2, 2, 6.5);
  for (const char* keyword : {"*FlorWeig", "*RestData", "*FrElData", "*GridLeng"}) {
    SCOPED_TRACE(keyword);
    const int n = GetCPallixCommandLineNum(once, keyword);
    CData2Ext* list = GetCPallixCommand(listed, 0, keyword, 0);
    ASSERT_EQ(n, GetCData2ExtSize(list));
    CData2* line = CreateCData2();
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(GetCPallixCommandLine(once, keyword, i, line), 0);
      EXPECT_EQ(CompareCData2(line, GetCData2ExtData(list, i)), 0) << i;
    }
    EXPECT_EQ(GetCPallixCommandLine(once, keyword, n, line), -1);
    DeleteCData2(line);
  }
  // Lines that have their records already come from them; a keyword the object lacks has none.
  CData2* line = CreateCData2();
  ASSERT_EQ(GetCPallixCommandLine(listed, "*FlorWeig", 1, line), 0);
  EXPECT_EQ(mavtest::Str(line, 0), "2,3,1.0,2.0,3.0");
  EXPECT_EQ(GetCPallixCommandLineNum(once, "*Flor"), 0);
  EXPECT_EQ(GetCPallixCommandLine(once, "*Flor", 0, line), -1);
  DeleteCData2(line);
  // Written after, the lines looked at one at a time are the same as those of the list.
  EXPECT_EQ(mavtest::Written(once, dir), mavtest::Written(listed, dir));
}

// A modeller's file whose block is given twice: both parts are taken.
TEST(MavFile, ModellerBlocksGivenTwiceAreOneBlock) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("m.mav"), "*FrElType\n1,1,1,1,1,2,3\n*Flor\n2\n*FrElType\n1,1,1,2,2,4,5\n");
  MavHandle mav;
  ASSERT_EQ(ReadCPallixMavFileModeler(mav, dir.file("m.mav").c_str()), 0);
  EXPECT_EQ(mavtest::LineCountOf(mav, "*FrElType"), 2);
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*Flor", 0), nullptr);
}

TEST(MavFile, MissingFilesAndFoldersFail) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  AddCPallixMavFlorRecord(mav, 2);
  EXPECT_EQ(ReadCPallixMavFile(mav, dir.file("none.mav").c_str()), -1);
  EXPECT_EQ(ReadCPallixMavFileModeler(mav, dir.file("none.mav").c_str()), -1);
  EXPECT_EQ(mavtest::LineCountOf(mav, "*Flor"), 1);
  EXPECT_EQ(WriteCPallixMavFile(mav, dir.file("no/such/out.mav").c_str(), 0), -1);
}

TEST(MavFile, EmptyObjectWritesOneEmptyLine) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  EXPECT_EQ(WriteCPallixMavFile(mav, dir.file("a.mav").c_str(), 0), 0);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("a.mav")), "\r\n");
  EXPECT_EQ(WriteCPallixMavFile(mav, dir.file("b.mav").c_str(), 1), 0);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("b.mav")), "\r\n*End\r\n");
  // Writing over a longer file leaves nothing of it.
  testsupport::WriteBytes(dir.file("c.mav"), std::string(1000, 'x'));
  EXPECT_EQ(WriteCPallixMavFile(mav, dir.file("c.mav").c_str(), 0), 0);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("c.mav")), "\r\n");
}

TEST(MavFile, CommandLookupFlags) {
  MavHandle mav;
  for (const char* bad : {"*disp", " *Disp", "*Disp ", "*Dis", "*End", "", "Disp"}) {
    EXPECT_EQ(GetCPallixCommand(mav, 0, bad, 3), nullptr) << bad;
  }
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*Disp", 0), nullptr);
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*Disp", MAV_COMMAND_REPLACE), nullptr);
  CData2Ext* created = GetCPallixCommand(mav, 0, "*Disp", MAV_COMMAND_CREATE);
  ASSERT_NE(created, nullptr);
  AddCPallixMavDispRecord(mav, 1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*Disp", 0), created);
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*Disp", MAV_COMMAND_CREATE), created);
  EXPECT_EQ(GetCData2ExtSize(created), 1);
  // Both flags: a new, empty command in place of the old one.
  CData2Ext* renewed = GetCPallixCommand(mav, 0, "*Disp", 3);
  ASSERT_NE(renewed, nullptr);
  EXPECT_EQ(GetCData2ExtSize(renewed), 0);
  // Replace alone deletes it.
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*Disp", MAV_COMMAND_REPLACE), nullptr);
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*Disp", 0), nullptr);
  // Every keyword can be created, and all are gone after clearing.
  for (const char* keyword : kWriteOrder) {
    EXPECT_NE(GetCPallixCommand(mav, 0, keyword, MAV_COMMAND_CREATE), nullptr) << keyword;
  }
  ClearCPallixAllCommandData(mav);
  for (const char* keyword : kWriteOrder) EXPECT_EQ(GetCPallixCommand(mav, 0, keyword, 0), nullptr) << keyword;
}

TEST(MavFile, ClearedCommandIsWrittenAsItsKeywordAlone) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  AddCPallixMavFlorRecord(mav, 3);
  AddCPallixMavGridRecord(mav, 1, 1, 1);
  ClearCPallixCommandData(mav, "*Flor");
  ClearCPallixCommandData(mav, "*Panl");  // absent: nothing happens
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*Panl", 0), nullptr);
  EXPECT_EQ(mavtest::Written(mav, dir), (Lines{"*Flor", "*Grid", "1,1,1", ""}));
  // The order is the file's, whatever the order of creation.
  AddCPallixMavModlRecord(mav, 1, 1, 1);
  AddCPallixMavWeigRecord(mav, 2, 2, 2);
  AddCPallixMavDispRecord(mav, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(KeywordLines(mavtest::Written(mav, dir)), (Lines{"*Disp", "*Weig", "*Modl", "*Flor", "*Grid"}));
}

TEST(MavFile, SearchFindsTheLastLineWithTheNumber) {
  MavHandle mav;
  AddCPallixMavFlorNameRecord(mav, 5, 5, "a");
  AddCPallixMavFlorNameRecord(mav, 7, 7, "b");
  AddCPallixMavFlorNameRecord(mav, 5, 5, "c");
  EXPECT_EQ(mavtest::Str(SearchCPallixCommandRecord(mav, "*FlorName", 5), 1), "c");
  EXPECT_EQ(mavtest::Str(SearchCPallixCommandRecord(mav, "*FlorName", 7), 1), "b");
  EXPECT_EQ(SearchCPallixCommandRecord(mav, "*FlorName", 6), nullptr);
  EXPECT_EQ(SearchCPallixCommandRecord(mav, "*GropName", 5), nullptr);
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*GropName", 0), nullptr);
}

TEST(MavFile, ModelerReaderKeepsOnlyItsEightBlocks) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  AddCPallixMavFlorRecord(mav, 4);
  AddCPallixMavFramModlRecord(mav, 1, 1, 1, 9, 9);
  const std::string path = dir.file("model.mav");
  testsupport::WriteBytes(path,
                          "*Flor\n7\n*GridLeng\n1,1,1,5\n"
                          "*FramModl\n1,1,1,2,3\n*FrElYild\n1,1,1,1,1,1,2,3,4\n*FrElPlas\n1,1,1,1,1,1,2,3\n"
                          "*FrESPlas\n1,1,1,1,1,1,2,3\n*FrElType\n1,1,1,1,1,2,3\n*FrElDisp\n1,1,1,1,1,1,2,3,4\n"
                          "*FrESStif\n1,1,1,1,1,1,2,3,4\n*FrEBStif\n1,1,1,1,1,1,2\n*FrElStif\n1,1,1,1,1,1,2,3,4\n");
  ASSERT_EQ(ReadCPallixMavFileModeler(mav, path.c_str()), 0);
  mavtest::ExpectSlots(mavtest::LineOf(mav, "*Flor", 0), "L0=4", "Flor kept");
  mavtest::ExpectSlots(mavtest::LineOf(mav, "*FramModl", 0), "L3=2", "FramModl replaced");
  EXPECT_EQ(mavtest::LineCountOf(mav, "*FramModl"), 1);
  for (const char* keyword : {"*FrElYild", "*FrElPlas", "*FrESPlas", "*FrElType", "*FrElDisp", "*FrESStif",
                              "*FrEBStif"}) {
    EXPECT_EQ(mavtest::LineCountOf(mav, keyword), 1) << keyword;
  }
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*GridLeng", 0), nullptr);
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*FrElStif", 0), nullptr);
}

TEST(MavFile, AppendingFilesAndLines) {
  testsupport::ScratchDir dir;
  const std::string dest = dir.file("dest.mav");
  const std::string src = dir.file("src.mav");
  EXPECT_EQ(AddCPallixMavFile(dest.c_str(), dir.file("none.mav").c_str()), -2);
  EXPECT_TRUE(plat::FileExists(dest));
  EXPECT_EQ(testsupport::ReadBytes(dest), "");
  testsupport::WriteBytes(dest, "old\r\n");
  testsupport::WriteBytes(src, "a\nb\r\nlast");
  EXPECT_EQ(AddCPallixMavFile(dest.c_str(), src.c_str()), 0);
  EXPECT_EQ(testsupport::ReadBytes(dest), "old\r\na\r\nb\r\nlast\r\n");
  EXPECT_EQ(AddCPallixMavFileString(dest.c_str(), "*End"), 0);
  EXPECT_EQ(testsupport::ReadBytes(dest), "old\r\na\r\nb\r\nlast\r\n*End\r\n");
  EXPECT_EQ(AddCPallixMavFileString(dir.file("new.txt").c_str(), "x"), 0);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("new.txt")), "x\r\n");
  EXPECT_EQ(AddCPallixMavFile(dir.file("no/dest.mav").c_str(), src.c_str()), -1);
  EXPECT_EQ(AddCPallixMavFileString(dir.file("no/dest.mav").c_str(), "x"), -1);
}

// A source that is no file, or a file past the text bounds, is refused whole: the destination
// keeps exactly what it held; a file not read to its end leaves nothing read.
TEST(MavFile, AFileNotReadWholeIsNeitherAppendedNorRead) {
  enum class Kind {
    kDeviceLink,
    kPipe,
    kLongLine
  };
  for (Kind kind : {Kind::kDeviceLink, Kind::kPipe, Kind::kLongLine}) {
    SCOPED_TRACE(static_cast<int>(kind));
    testsupport::ScratchDir dir;
    const std::string dest = dir.file("dest.mav13"), src = dir.file("merge.mav");
    std::string native;
    ASSERT_TRUE(plat::ToNativePath(src, native));
    switch (kind) {
      case Kind::kDeviceLink: ASSERT_EQ(::symlink("/dev/zero", native.c_str()), 0); break;
      case Kind::kPipe: ASSERT_EQ(::mkfifo(native.c_str(), 0600), 0); break;
      case Kind::kLongLine:
        testsupport::WriteBytes(src, "*Flor\r\n2\r\n" + std::string(plat::kMaxTextLineBytes + 1, '1') + "\r\n");
        break;
    }
    testsupport::WriteBytes(dest, "*Titl\r\nold\r\n");
    EXPECT_EQ(AddCPallixMavFile(dest.c_str(), src.c_str()), -2);
    EXPECT_EQ(testsupport::ReadBytes(dest), "*Titl\r\nold\r\n");
    EXPECT_NE(plat::LastTextReadProblem().find(src), std::string::npos);

    MavHandle mav;
    EXPECT_EQ(ReadCPallixMavFile(mav, src.c_str()), -1);
    EXPECT_EQ(GetCPallixCommand(mav, 0, "*Flor", 0), nullptr);
  }
}

// A merged file reaches the solvers whole: the blocks of keywords this library does not know
// (a catalogue in fixed columns, with its leading and trailing blanks) come through as they stand.
TEST(MavFile, AMergedFileKeepsTheKeywordsTheLibraryDoesNotKnow) {
  testsupport::ScratchDir dir;
  const std::string dest = dir.file("dest.mav13"), src = dir.file("merge.mav");
  testsupport::WriteBytes(dest, "*Flor\r\n3\r\n");
  const std::string merged =
      "*RockStif\r\n1,1,1,5.0e7\r\n*BaseDamp6\r\n0.02,0.03\r\n*HDR1     \r\n"
      "         1         1         1         1         0         0HDR-TEST  \r\n*FrElName\r\n1,1,1,1,1,柱\r\n";
  testsupport::WriteBytes(src, merged);
  ASSERT_EQ(AddCPallixMavFile(dest.c_str(), src.c_str()), 0);
  EXPECT_EQ(testsupport::ReadBytes(dest), "*Flor\r\n3\r\n" + merged);
}

TEST(MavFile, ModelerResultIsMergedIntoTheFirst) {
  testsupport::ScratchDir dir;
  MavHandle first, second;
  mavtest::ReadText(first, dir, "*Disp\n0,5,0,0,0,0,0,0\n*Fram\n0,3\n*FrElSkel\nA\n*FrElStif\n1,1,1,1,1,1,1,1,1\n");
  mavtest::ReadText(second, dir,
                    "*Disp\n1,2,3,4,5,6,7,8\n*Fram\n2,9\n*FrElSkel\nB\nD\n*RockSkel\nR\n*FrElStif\n2,2,2,2,2,2,2,2,2\n",
                    "second.mav");
  EXPECT_EQ(ComposeCPallixMavBivane(first, second), 0);
  EXPECT_EQ(mavtest::Written(first, dir),
            (Lines{"*Disp", "1,5,0,4,5,0,7,8", "*Fram", "2,3", "*FrElSkel", "A", "B", "D", "*FrElStif",
                   "1,1,1,1,1,1.000000,1.000000,1.000000,1.000000", "2,2,2,2,2,2.000000,2.000000,2.000000,2.000000",
                   ""}));
  // The second is unchanged and "*RockSkel", held only by the second, is not carried over.
  EXPECT_EQ(GetCPallixCommand(first, 0, "*RockSkel", 0), nullptr);
  EXPECT_EQ(mavtest::LineCountOf(second, "*FrElSkel"), 2);
  // Nothing to merge from: the first stays as it is.
  MavHandle empty;
  EXPECT_EQ(ComposeCPallixMavBivane(first, empty), 0);
  mavtest::ExpectSlots(mavtest::LineOf(first, "*Disp", 0), "L0=1 L2=0", "Disp");
}

TEST(MavFile, GridSpacingOfASecondFileIsAppended) {
  MavHandle first, second, none;
  AddCPallixMavGridLengRecord(first, 1, 1, 1, 5.0);
  AddCPallixMavGridLengRecord(second, 2, 1, 1, 6.0);
  AddCPallixMavGridLengRecord(second, 3, 1, 1, 7.0);
  EXPECT_EQ(ComposeCPallixMavOrrisk(first, second), 0);
  EXPECT_EQ(mavtest::LineCountOf(first, "*GridLeng"), 3);
  EXPECT_EQ(mavtest::LineCountOf(second, "*GridLeng"), 2);
  EXPECT_EQ(ComposeCPallixMavOrrisk(none, second), 0);
  EXPECT_EQ(GetCPallixCommand(none, 0, "*GridLeng", 0), nullptr);
}

TEST(ControlFiles, WrittenByteForByte) {
  testsupport::ScratchDir dir;
  const std::string velkora = dir.file("VELKORA5.KX5");
  const std::string wave = dir.file("VELKWAVE.KX5");
  ASSERT_EQ(WriteCPallixVelkora5File(velkora.c_str(), "D:/Data/", "D:/Data/", "model.mav"), 0);
  EXPECT_EQ(testsupport::ReadBytes(velkora), "*Data\r\nD:/Data/\r\n*Work\r\nD:/Data/\r\n*Inpt\r\nmodel.mav\r\n");
  ASSERT_EQ(WriteCPallixVelkWaveFile(wave.c_str(), "W/", "D/", "K/", ""), 0);
  EXPECT_EQ(testsupport::ReadBytes(wave), "*Wave\r\nW/\r\n*Data\r\nD/\r\n*Work\r\nK/\r\n*List\r\n\r\n");
  // Writing over a longer file leaves no trace of it; a missing folder fails.
  testsupport::WriteBytes(velkora, std::string(500, 'z'));
  ASSERT_EQ(WriteCPallixVelkora5File(velkora.c_str(), "", "b", "c"), 0);
  EXPECT_EQ(testsupport::ReadBytes(velkora), "*Data\r\n\r\n*Work\r\nb\r\n*Inpt\r\nc\r\n");
  EXPECT_EQ(WriteCPallixVelkora5File(dir.file("none/VELKORA5.KX5").c_str(), "a", "b", "c"), -1);
  EXPECT_EQ(WriteCPallixVelkWaveFile(dir.file("none/VELKWAVE.KX5").c_str(), "a", "b", "c", "d"), -1);
}

}  // namespace

namespace {

TEST(MavFile, SampleBuildingReadsAndWritesBackInFileOrder) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  ASSERT_EQ(ReadCPallixMavFile(mav, SUITE_TEST_DATA "/complete.mav"), 0);
  const std::string out = dir.file("out.mav");
  ASSERT_EQ(WriteCPallixMavFile(mav, out.c_str(), 1), 0);
  EXPECT_EQ(testsupport::ReadBytes(out), testsupport::ReadBytes(SUITE_TEST_DATA "/complete_written.mav"));
  // What was written reads back to the same file.
  MavHandle again;
  ASSERT_EQ(ReadCPallixMavFile(again, out.c_str()), 0);
  const std::string out2 = dir.file("out2.mav");
  ASSERT_EQ(WriteCPallixMavFile(again, out2.c_str(), 1), 0);
  EXPECT_EQ(testsupport::ReadBytes(out2), testsupport::ReadBytes(out));
}

TEST(MavFile, LinesAreWrittenAlikeWhetherTheirRecordsWereAskedForOrNot) {
  testsupport::ScratchDir dir;
  MavHandle untouched, asked;
  for (CPallixMavData* mav : {untouched.mav, asked.mav}) {
    ASSERT_EQ(ReadCPallixMavFile(mav, SUITE_TEST_DATA "/complete.mav"), 0);
    ClearCPallixCommandData(mav, "*FrElName");
  }
  for (const char* keyword : kWriteOrder) GetCPallixCommand(asked, 0, keyword, 0);
  // A list handed out sees the lines read into it afterwards.
  CData2Ext* name = GetCPallixCommand(asked, 0, "*FrElName", 0);
  ASSERT_NE(name, nullptr);
  const std::string more = dir.file("more.mav");
  testsupport::WriteBytes(more, "*Titl\n1,again\n");
  ASSERT_EQ(ReadCPallixMavFile(asked, more.c_str()), 0);
  ASSERT_EQ(ReadCPallixMavFile(untouched, more.c_str()), 0);
  AddCPallixMavFrElNameRecord(asked, 1, 1, 1, 1, 1, "C1");
  AddCPallixMavFrElNameRecord(untouched, 1, 1, 1, 1, 1, "C1");
  EXPECT_EQ(GetCData2ExtSize(name), 1);
  const std::string a = dir.file("a.mav"), b = dir.file("b.mav");
  ASSERT_EQ(WriteCPallixMavFile(untouched, a.c_str(), 1), 0);
  ASSERT_EQ(WriteCPallixMavFile(asked, b.c_str(), 1), 0);
  EXPECT_EQ(testsupport::ReadBytes(a), testsupport::ReadBytes(b));
  EXPECT_EQ(mavtest::WrittenLinesOf(untouched, dir, "*FrElName"), Lines{"1,1,1,1,1,C1"});
}

}  // namespace
