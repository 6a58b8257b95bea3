#include "solvercore/fileunits.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(files.ReadShort(23, 2), 0);      // a hole
  EXPECT_EQ(files.ReadShort(23, 500), 0);    // past the end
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
  EXPECT_EQ(core::RunSolverProgram([] () -> int { core::FailRun("stop"); }), 1);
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

}  // namespace
