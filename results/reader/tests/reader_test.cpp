#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Sorvane.h"
#include "fixture.h"
#include "platform/path.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "testsupport.h"

namespace {

using sorvanetest::AnalysisFolder;
using sorvanetest::CurrentFolder;
using sorvanetest::HistoryValue;

struct ReaderTest : ::testing::Test {
  testsupport::ScratchDir dir;
  AnalysisFolder folder{dir.path()};
  ReaderTest() {
    sorvanetest::BuildStandardFolder(folder);
    CurrentFolder here(dir.path());
    FileInInit();
  }
  ~ReaderTest() override {
    FileInClose();
    CloseTimeFile(0);
    for (int unit = 31; unit <= 34; ++unit) CloseRspFile(0, unit);
  }
};

std::string Env(int slot, int32_t* result = nullptr) {
  char text[SORVANE_ENV_TEXT_BYTES];
  int32_t r = GetENV1Data(slot, text);
  if (result != nullptr) *result = r;
  return text;
}

std::string Label(int unit, int kind, int field, int item) {
  char text[SORVANE_LABEL_TEXT_BYTES];
  GetCH5Data(unit, kind, field, item, 0, 0, text);
  return text;
}

std::string Name(int unit, int kind, int field, int item) {
  char text[SORVANE_NAME_TEXT_BYTES];
  GetCH60Data(unit, kind, field, item, 0, 0, text);
  return text;
}

std::string Title(const char* name) {
  char text[SORVANE_WAVE_TEXT_BYTES];
  GetWaveName(name, text);
  return text;
}

TEST_F(ReaderTest, InitReadsTheControlFilesHeaderOptionsAndFreedoms) {
  EXPECT_EQ(GetVol1Data(11), 3);
  EXPECT_EQ(GetVol1Data(12), 3);
  EXPECT_EQ(GetVol1Data(39), 12);
  EXPECT_EQ(GetVol1Data(40), 2);
  EXPECT_EQ(GetVol1Data(0), 0);
  EXPECT_EQ(GetVol1Data(41), 0);
  EXPECT_EQ(GetVol1Data(65536 + 11), 3);  // the low 16 bits
  EXPECT_EQ(GetCal1Data(61), 3);
  EXPECT_EQ(GetCal1Data(100), -7);
  EXPECT_EQ(GetCal1Data(101), 0);
  const int16_t freedoms[9] = {0, 3, 3, 3, 1, 1, 0, 0, 0};
  for (int n = 0; n <= 8; ++n) EXPECT_EQ(GetFre1Data(n), freedoms[n]) << n;
  int32_t length = 0;
  EXPECT_EQ(Env(2, &length), folder.work());
  EXPECT_EQ(length, static_cast<int32_t>(folder.work().size()) + 1);
  EXPECT_EQ(Env(5), folder.waves());
  EXPECT_EQ(Env(6, &length), "input.mav");
  EXPECT_EQ(length, 10);
  EXPECT_EQ(Env(7, &length), "");  // a slot no control file fills
  EXPECT_EQ(length, 1);
  EXPECT_EQ(GetENV1Data(2, nullptr), 0);
}

TEST_F(ReaderTest, ModelStoreValuesAreReadOnlyWhileTheStoreIsOpen) {
  EXPECT_EQ(GetDoubleData(25, 2, 8, 2, 0, 0), 0.0);  // not open yet
  FileInOpen();
  FileInOpen();  // twice: harmless
  // clang-format off
  struct Case { int unit, kind, field, item, sub1; double value; };
  const Case cases[] = {
      {25, 2, 8, 2, 0, 601.0},
      {25, 2, 9, 3, 0, 300.0},
      {25, 19, 3, 1, 2, 2100.75},
      {25, 29, 2, 4, 7, 40.07},        // degree of freedom 4, mode 7
      {25, 2, 8, 65536 + 2, 0, 601.0},  // the item's low 16 bits
      {25, 2, 8, 4, 0, 0.0},           // no fourth floor
      {25, 2, 41, 1, 0, 0.0},          // no field 41
      {26, 41, 1, 1, 0, 0.0},          // the pair tables have no getter
      {23, 2, 8, 2, 0, 0.0},           // a 16-bit unit is not a real unit
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(GetDoubleData(c.unit, c.kind, c.field, c.item, c.sub1, 0), c.value)
        << c.unit << " " << c.kind << " " << c.field << " " << c.item;
  }
  EXPECT_EQ(GetShortData(23, 3, 1, 3, 0, 0), 3);
  EXPECT_EQ(GetShortData(23, 3, 3, 3, 0, 0), 4);
  EXPECT_EQ(GetShortData(23, 23, 1, 1, 2, 0), 12);  // wave of case 2 of group 1
  EXPECT_EQ(GetShortData(23, 31, 1, 1, 0, 0), 0);   // kind outside 1-30
  EXPECT_EQ(GetShortData(25, 2, 8, 2, 0, 0), 0);
  EXPECT_EQ(GetLongData(24, 0, 7, 12, 4, 0), 20000);
  EXPECT_EQ(GetLongData(24, 0, 7, 65536 + 12, 4, 0), 20000);
  EXPECT_EQ(GetLongData(24, 1, 7, 12, 4, 0), 0);  // unit 24 holds kind 0 only
  EXPECT_EQ(GetLongData(24, 0, 7, 13, 4, 0), 0);  // beyond the wave numbers
  EXPECT_EQ(GetLongData(32, 1, 5, 1, 0, 0), 0);   // no result file open
  FileInClose();
  FileInClose();  // twice: harmless
  EXPECT_EQ(GetDoubleData(25, 2, 8, 2, 0, 0), 0.0);
  EXPECT_EQ(GetShortData(23, 3, 1, 3, 0, 0), 0);
}

TEST_F(ReaderTest, RecordNumbersFollowTheStoreRule) {
  core::CoreState& s = folder.state();
  struct Case {
    int unit, kind, field, item, sub1, sub2;
    int32_t record;
  };
  const Case cases[] = {
      {24, 0, 7, 12, 4, 0, 7 + 60 + 880},
      {24, 0, 1, 1, 1, 0, 1},
      {23, 1, 61, 1, 0, 0, 61},
      {23, 2, 8, 2, 0, 0, core::RecordStoreRecordNumber(s, 23, 2, 8, 2, 0, 0)},
      {25, 19, 3, 3, 2, 0, core::RecordStoreRecordNumber(s, 25, 19, 3, 3, 2, 0)},
      {21, 22, 1, 2, 0, 0, core::RecordStoreRecordNumber(s, 21, 22, 1, 2, 0, 0)},
      {33, 2, 7, 2, 0, 0, core::RecordStoreRecordNumber(s, 33, 2, 7, 2, 0, 0)},
      {24, 1, 7, 12, 4, 0, 0},
      {26, 41, 1, 1, 0, 0, 0},
      {34, 41, 1, 1, 0, 0, 0},
      {23, 0, 1, 1, 0, 0, 0},
      {36, 2, 4, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetRecNo(c.unit, c.kind, c.field, c.item, c.sub1, c.sub2), c.record) << c.unit << " " << c.kind;
  }
  EXPECT_GT(GetRecNo(23, 2, 8, 2, 0, 0), 0);
}

// A label is never finished with the first byte of a two-byte character: neither where the cut
// falls inside one, nor where the stored label itself ends in such a byte (a label that a longer
// name was cut to). "\x8a\xbf" is one character.
TEST(ReaderLabels, KeepWholeCharactersOnly) {
  struct Case {
    int kind, item;
    const char* stored;
    const char* text;
  };
  const Case cases[] = {
      {core::TABLE_FLOR, 1, "AB\x8a\xbf"
                            "C",
       "AB\x8a\xbf"},                               // four bytes kept, the character whole
      {core::TABLE_FLOR, 2, "ABC\x8a\xbf", "ABC"},  // the cut inside the character
      {core::TABLE_FLOR, 3, "ABC\x8a", "ABC"},      // the stored label ends in a first byte
      {core::TABLE_MUSS, 1, "MSS0\x8a", "MSS0"},    // the same in a five-byte label
      {core::TABLE_MUSS, 1, "MS\x8a\xbf"
                            "1",
       "MS\x8a\xbf"
       "1"},
  };
  for (const Case& c : cases) {
    testsupport::ScratchDir dir;
    AnalysisFolder folder{dir.path()};
    folder.CreateModel(sorvanetest::ModelSpec());
    folder.PutLabel(c.kind, 1, c.item, 0, c.stored);
    folder.Finish();
    CurrentFolder here(dir.path());
    FileInInit();
    FileInOpen();
    EXPECT_EQ(Label(22, c.kind, 1, c.item), c.text) << c.kind << " " << c.item;
    FileInClose();
  }
}

TEST_F(ReaderTest, TextsAreFinishedAndCut) {
  FileInOpen();
  struct Case {
    int unit, kind, field, item;
    const char* text;
  };
  const Case labels[] = {
      {22, 2, 1, 1, "1FL"},
      {22, 2, 1, 2, "ROOF"},   // five characters, cut to four
      {22, 2, 1, 3, "  B1"},   // leading blanks remain
      {22, 4, 1, 1, "MS001"},  // multi-shear-spring labels keep five
      {22, 3, 1, 1, ""},       // blank
      {21, 2, 1, 1, ""},       // the names unit is not the labels unit
  };
  for (const Case& c : labels) EXPECT_EQ(Label(c.unit, c.kind, c.field, c.item), c.text) << c.kind << " " << c.item;
  const Case names[] = {
      {21, 22, 1, 1, "GROUP-ONE"},
      {21, 22, 1, 2, sorvanetest::kFullGroupName},  // all sixty characters
      {21, 21, 1, 3, "ELX"},
      {21, 21, 3, 3, ""},
      {22, 22, 1, 1, ""},
  };
  for (const Case& c : names) EXPECT_EQ(Name(c.unit, c.kind, c.field, c.item), c.text) << c.kind << " " << c.item;
  ASSERT_EQ(std::strlen(sorvanetest::kFullGroupName), 60u);

  // Nothing is written past the documented sizes.
  char buffer[400];
  std::memset(buffer, 0x7f, sizeof buffer);
  GetCH60Data(21, 22, 1, 2, 0, 0, buffer);
  EXPECT_EQ(buffer[60], '\0');
  EXPECT_EQ(buffer[61], 0x7f);
  std::memset(buffer, 0x7f, sizeof buffer);
  GetCH5Data(22, 4, 1, 1, 0, 0, buffer);
  EXPECT_EQ(buffer[5], '\0');
  EXPECT_EQ(buffer[6], 0x7f);
  GetCH5Data(22, 4, 1, 1, 0, 0, nullptr);  // no buffer: nothing happens
  GetCH60Data(21, 22, 1, 2, 0, 0, nullptr);
}

TEST(ReaderSlots, LongSlotsAreCutTo255WithoutSplittingACharacter) {
  testsupport::ScratchDir dir;
  struct Case {
    std::string value;
    std::string expected;
  };
  const std::string wide = "表";  // two bytes whose trail byte is a backslash
  ASSERT_EQ(wide.size(), 2u);
  const Case cases[] = {
      {std::string(300, 'a'), std::string(255, 'a')},
      {std::string(254, 'a') + wide, std::string(254, 'a')},
      {std::string(253, 'a') + wide + "b", std::string(253, 'a') + wide},
      {"   lead  ", "   lead"},
  };
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file("VELKORA5.KX5"), "*Inpt\r\n" + c.value + "\r\n");
    testsupport::WriteBytes(dir.file("VELKWAVE.KX5"), "*Work\r\nw\r\n");
    {
      CurrentFolder here(dir.path());
      EXPECT_EQ(FileInInit(), -1);  // the work folder is blank: no header is looked for at the root
    }
    char buffer[400];
    std::memset(buffer, 0x7f, sizeof buffer);
    int32_t length = GetENV1Data(6, buffer);
    EXPECT_EQ(std::string(buffer), c.expected);
    EXPECT_EQ(length, static_cast<int32_t>(c.expected.size()) + 1);
    EXPECT_EQ(buffer[256], 0x7f);
    // Without a header every getter answers 0.
    EXPECT_EQ(GetVol1Data(11), 0);
    EXPECT_EQ(GetVol22Data(1), 0);
    EXPECT_EQ(FileInOpen(), -1);
    EXPECT_EQ(GetHisNo(21, 0, 0, 0), 0);
    EXPECT_EQ(OpenTimeFile(1), -1);
  }
}

TEST_F(ReaderTest, HeaderTablesAreReadFromTheFileOnEveryCall) {
  EXPECT_EQ(GetVol22Data(1), 3);
  EXPECT_EQ(GetVol22Data(2), 2);
  EXPECT_EQ(GetVol2Data(2, 0), GetVol22Data(2));
  EXPECT_EQ(GetVol12Data(0, 0, 2), GetVol22Data(2));
  struct Case {
    int floor;
    int16_t points;
  };
  for (const Case& c : {Case{1, 4}, Case{2, 0}, Case{3, 2}}) {
    EXPECT_EQ(GetVol2Data(c.floor, 2), c.points);
    EXPECT_EQ(GetVol12Data(0, 2, c.floor), c.points);
  }
  EXPECT_EQ(GetVol12Data(1, 1, 1), 3);  // the X frame's mass points
  EXPECT_EQ(GetVol12Data(1, 1, 2), 2);  // and its elements
  EXPECT_EQ(GetVol12Data(2, 1, 1), 0);  // no Y frame
  EXPECT_EQ(GetVol12Data(1, 65536 + 1, 2), 2);
  EXPECT_EQ(GetVol12Data(3, 1, 1), 0);  // outside the table's shape
  EXPECT_EQ(GetVol2Data(201, 2), 0);
  EXPECT_EQ(GetVol2Data(1, 3), 0);
  EXPECT_EQ(GetVol22Data(21), 0);

  // Group 2's case count is record 1142 of the header file; change it behind the reader's back.
  std::string path = folder.work() + "/VlkCal00.KX5";
  std::string bytes = testsupport::ReadBytes(path);
  bytes[4 * 1141] = 7;
  testsupport::WriteBytes(path, bytes);
  EXPECT_EQ(GetVol22Data(2), 7);
  EXPECT_EQ(GetVol2Data(2, 0), 7);
}

TEST_F(ReaderTest, ResultFilesOfAWave) {
  EXPECT_EQ(OpenRspFile(3, 31), 0);
  EXPECT_EQ(OpenRspFile(3, 31), 0);  // again: harmless
  EXPECT_EQ(OpenRspFile(3, 32), 0);
  EXPECT_EQ(OpenRspFile(3, 33), 0);
  EXPECT_EQ(GetShortData(31, 6, 2, 1, 2, 0), 33);
  EXPECT_EQ(GetLongData(32, 1, 5, 1, 0, 0), 320003);
  EXPECT_EQ(GetDoubleData(33, 2, 7, 2, 0, 0), 3.5);
  EXPECT_EQ(OpenRspFile(12, 33), 0);  // the unit now holds wave 12's file
  EXPECT_EQ(GetDoubleData(33, 2, 7, 2, 0, 0), 12.5);
  EXPECT_EQ(CloseRspFile(12, 33), 0);
  EXPECT_EQ(CloseRspFile(12, 33), 0);
  EXPECT_EQ(GetDoubleData(33, 2, 7, 2, 0, 0), 0.0);
  EXPECT_EQ(OpenRspFile(3, 34), 0);
  EXPECT_EQ(CloseRspFile(3, 34), 0);
  EXPECT_EQ(OpenRspFile(5, 31), -1);  // wave 5 wrote no results
  // A result file one record short of what the response program writes is refused, closed.
  const std::string path = folder.work() + "/W03Rsp03.KX5";
  const std::string bytes = testsupport::ReadBytes(path);
  testsupport::WriteBytes(path, bytes.substr(0, bytes.size() - 8));
  EXPECT_EQ(OpenRspFile(3, 33), -1);
  EXPECT_EQ(GetDoubleData(33, 2, 7, 2, 0, 0), 0.0);
  EXPECT_EQ(OpenRspFile(3, 35), -1);    // not a result unit
  EXPECT_EQ(OpenRspFile(100, 31), -1);  // does not fit the two digits
}

// A refused open keeps its answer and tells why: the unit, the file and what failed.
TEST_F(ReaderTest, AFailedOpenTellsItsUnitFileAndCause) {
  auto last = [](int32_t& unit) {
    char text[SORVANE_FAILURE_TEXT_BYTES];
    unit = GetLastFailure(text);
    return std::string(text);
  };
  int32_t unit = -1;
  EXPECT_EQ(last(unit), "");  // nothing has failed since FileInInit
  EXPECT_EQ(unit, 0);
  const std::string rsp03 = folder.work() + "/W03Rsp03.KX5";
  const struct {
    const char* what;
    std::function<int32_t()> open;
    int32_t unit;
    std::string file, cause;
  } cases[] = {
      {"missing result file", [] { return OpenRspFile(5, 31); }, 31, folder.work() + "/W05Rsp01.KX5", "file not found"},
      {"result file cut short",
       [&] {
         const std::string bytes = testsupport::ReadBytes(rsp03);
         testsupport::WriteBytes(rsp03, bytes.substr(0, bytes.size() - 8));
         return OpenRspFile(3, 33);
       },
       33, rsp03, "cut short"},
      {"not a result unit", [] { return OpenRspFile(3, 35); }, 35, "", "not a result unit"},
      // The first of the history files that fails is the cause.
      {"missing history files", [] { return OpenTimeFile(5); }, 36, folder.work() + "/W05Stp01.KX5", "file not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.open(), -1);
    const std::string text = last(unit);
    EXPECT_EQ(unit, c.unit);
    EXPECT_NE(text.find("unit " + std::to_string(c.unit)), std::string::npos) << text;
    if (!c.file.empty()) {
      EXPECT_NE(text.find("\"" + c.file + "\""), std::string::npos) << text;
    }
    EXPECT_NE(text.find(c.cause), std::string::npos) << text;
  }
  // A later success leaves the cause of the last failure; FileInInit starts without one.
  EXPECT_EQ(OpenRspFile(3, 31), 0);
  EXPECT_NE(last(unit), "");
  CurrentFolder here(dir.path());
  FileInInit();
  EXPECT_EQ(last(unit), "");
  EXPECT_EQ(unit, 0);
}

TEST_F(ReaderTest, TimeHistoriesOfWave3AndWave12) {
  EXPECT_EQ(GetHisNo(21, 0, 0, 0), 1);
  EXPECT_EQ(GetHisNo(1, 0, 0, 0), 1);
  EXPECT_EQ(GetHisNo(2, 1, 0, 0), 3);
  EXPECT_EQ(GetHisNo(2, 3, 0, 0), 1);
  EXPECT_EQ(GetHisNo(2, 65536 + 3, 0, 0), 1);
  EXPECT_EQ(GetHisNo(2, 4, 0, 0), 0);
  EXPECT_EQ(GetHisNo(12, 1, 1, 0), 0);

  // clang-format off
  struct Case { int wave; int32_t start, interval, time; int unit, kind, field, position; double value; };
  const Case cases[] = {
      {3, 0, 10000, 0, 38, 21, 1, 1, HistoryValue(3, 21, 1, 1, 0)},
      {3, 0, 10000, 40000, 38, 2, 14, 2, HistoryValue(3, 2, 14, 2, 4)},
      {3, 0, 10000, 29999, 38, 1, 24, 1, HistoryValue(3, 1, 24, 1, 2)},  // between steps: the one before
      {3, 0, 10000, 50000, 38, 2, 4, 1, 0.0},   // past the end of the file
      {3, 0, 10000, -10000, 38, 2, 4, 1, 0.0},  // before the start
      {3, 0, 0, 10000, 38, 2, 4, 1, 0.0},       // no interval
      {3, 0, 0, 0, 38, 0, 1, 0, 0.0},           // no interval, kind or position: as no row in hand
      {3, 0, 10000, 0, 36, 2, 4, 1, 0.0},       // unit 36 holds no reals
      {3, 0, 10000, 0, 38, 2, 21, 1, 0.0},      // no field 21 of floors
      {12, 10000, 20000, 50000, 38, 2, 9, 3, HistoryValue(12, 2, 9, 3, 2)},
      {12, 10000, 20000, 30000, 38, 21, 2, 1, HistoryValue(12, 21, 2, 1, 1)},
  };
  // clang-format on
  for (const Case& c : cases) {
    OpenTimeFile(c.wave);
    EXPECT_EQ(GetTimeDblData(c.time, c.start, c.interval, c.unit, c.kind, c.field, c.position), c.value)
        << c.wave << " " << c.time << " " << c.kind << " " << c.field;
    CloseTimeFile(c.wave);
  }
  OpenTimeFile(12);
  OpenTimeFile(12);
  EXPECT_EQ(GetTimeShtData(30000, 10000, 20000, 36, 15, 3, 1), 121);
  EXPECT_EQ(GetTimeShtData(30000, 10000, 20000, 38, 15, 3, 1), 0);
  EXPECT_EQ(GetTimeShtData(90000, 10000, 20000, 36, 15, 3, 1), 0);
  EXPECT_EQ(GetTimeShtData(0, 0, 0, 36, 0, 1, 0), 0);
  CloseTimeFile(12);
  CloseTimeFile(12);
  EXPECT_EQ(GetTimeDblData(10000, 10000, 20000, 38, 21, 2, 1), 0.0);  // closed
  EXPECT_EQ(OpenTimeFile(5), -1);                                     // no history files
}

TEST_F(ReaderTest, AShortHistoryFileReadsZeroBeyondItsEnd) {
  // Cut wave 3's reals in the middle of the base sway X of the first step (record 4).
  std::string path = folder.work() + "/W03Stp03.KX5";
  OpenTimeFile(3);
  ASSERT_EQ(GetTimeDblData(0, 0, 10000, 38, 1, 4, 1), HistoryValue(3, 1, 4, 1, 0));
  CloseTimeFile(3);
  testsupport::WriteBytes(path, testsupport::ReadBytes(path).substr(0, 14));
  EXPECT_EQ(OpenTimeFile(3), -1);  // a file cut short is refused, and nothing of it is read
  EXPECT_EQ(GetTimeDblData(0, 0, 10000, 38, 1, 4, 1), 0.0);
  EXPECT_EQ(GetTimeDblData(40000, 0, 10000, 38, 2, 14, 3), 0.0);
  CloseTimeFile(3);
  // The same for a model store file cut short.
  std::string store = folder.work() + "/VlkCal05.KX5";
  int32_t record = GetRecNo(25, 2, 8, 2, 0, 0);
  testsupport::WriteBytes(store, testsupport::ReadBytes(store).substr(0, 8 * static_cast<size_t>(record) - 3));
  FileInOpen();
  EXPECT_EQ(GetDoubleData(25, 2, 8, 2, 0, 0), 0.0);
  EXPECT_EQ(GetDoubleData(25, 2, 8, 1, 0, 0), 300.5);
  FileInClose();
}

TEST_F(ReaderTest, HistoryFilesAreNamedByTheTwoDigitWaveNumber) {
  // Wave 3's files moved to wave 1's names: opening wave 3 must not find them any more.
  for (const char* part : {"Stp01", "Stp03", "Stp04"}) {
    ASSERT_TRUE(plat::FileExists(folder.work() + "/W03" + part + ".KX5"));
    ASSERT_TRUE(plat::FileExists(folder.work() + "/W12" + part + ".KX5"));
    plat::RenameFile(folder.work() + "/W03" + part + ".KX5", folder.work() + "/W01" + part + ".KX5");
  }
  EXPECT_EQ(OpenTimeFile(3), -1);
  EXPECT_EQ(GetTimeDblData(0, 0, 10000, 38, 21, 1, 1), 0.0);
  EXPECT_EQ(OpenTimeFile(1), 0);
  EXPECT_EQ(GetTimeDblData(0, 0, 10000, 38, 21, 1, 1), HistoryValue(3, 21, 1, 1, 0));
  CloseTimeFile(1);
}

TEST_F(ReaderTest, WaveTitles) {
  std::string long_title(256, 'T');
  long_title[0] = ' ';
  folder.WriteWaveRecord("LONG", long_title);
  testsupport::WriteBytes(folder.waves() + "/SHORT.kx5", std::string(1000, 'S'));
  testsupport::WriteBytes(dir.file("OUTSIDE.kx5"), std::string(1340, 'O'));
  // clang-format off
  struct Case { std::string name; std::string title; };
  const Case cases[] = {
      {"ELX", "EL CENTRO NS"},
      {"ELX   ", "EL CENTRO NS"},  // trailing blanks of the name are not part of it
      {"LONG", long_title},       // all 256 characters, the leading blank kept
      {"MISSING", ""},
      {"SHORT", ""},              // shorter than its five texts
      {"../OUTSIDE", ""},         // not a file of the wave folder
      {"..\\OUTSIDE", ""},
      {"", ""},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Title(c.name.c_str()), c.title) << c.name;
  EXPECT_FALSE(plat::FileExists(folder.waves() + "/MISSING.kx5"));  // never created

  char buffer[400];
  std::memset(buffer, 0x7f, sizeof buffer);
  GetWaveName("LONG", buffer);
  EXPECT_EQ(buffer[256], '\0');
  EXPECT_EQ(buffer[257], 0x7f);
  std::string very_long_name = "ELX" + std::string(300, ' ') + "X";  // only 256 characters count
  EXPECT_EQ(Title(very_long_name.c_str()), "EL CENTRO NS");
  EXPECT_EQ(Title(nullptr), "");
}

TEST_F(ReaderTest, WaveListFileOpensOnlyWhenPresent) {
  EXPECT_EQ(WaveFileOpen(), -1);
  testsupport::WriteBytes(folder.waves() + "/VlkWave1.KX5", std::string(12, '\0'));
  EXPECT_EQ(WaveFileOpen(), 0);
  EXPECT_EQ(WaveFileOpen(), 0);
  EXPECT_EQ(WaveFileClose(), 0);
  EXPECT_EQ(WaveFileClose(), 0);
}

TEST_F(ReaderTest, InitAgainStartsOverInTheFolderThenCurrent) {
  testsupport::ScratchDir other;
  AnalysisFolder second(other.path());
  sorvanetest::ModelSpec spec;
  spec.floors = 5;
  spec.floorPoints = {1, 1, 1, 1, 1};
  spec.dof[3] = 0;
  spec.groups = {{1}};
  spec.waveNumbers = 1;
  sorvanetest::BuildStandardFolder(second, spec);
  FileInOpen();
  {
    CurrentFolder here(other.path());
    EXPECT_EQ(FileInInit(), 0);
  }
  EXPECT_EQ(GetVol1Data(11), 5);
  EXPECT_EQ(GetFre1Data(3), 0);
  EXPECT_EQ(GetVol22Data(1), 1);
  EXPECT_EQ(GetDoubleData(25, 2, 8, 2, 0, 0), 0.0);  // the first folder's store is closed
  FileInOpen();
  EXPECT_EQ(GetDoubleData(25, 2, 8, 5, 0, 0), 1502.5);
  FileInClose();
  {
    CurrentFolder here(dir.path());
    FileInInit();
  }
  EXPECT_EQ(GetVol1Data(11), 3);
}

TEST(ReaderMissingFiles, AMissingStoreLeavesTheHeaderReadable) {
  testsupport::ScratchDir dir;
  AnalysisFolder folder(dir.path());
  sorvanetest::BuildStandardFolder(folder);
  plat::RemoveFile(folder.work() + "/VlkCal03.KX5");
  plat::RemoveFile(folder.work() + "/VlkCal05.KX5");
  {
    CurrentFolder here(dir.path());
    EXPECT_EQ(FileInInit(), -2);  // the options could not be read
  }
  EXPECT_EQ(GetVol1Data(11), 3);
  EXPECT_EQ(GetCal1Data(61), 0);
  EXPECT_EQ(FileInOpen(), -1);
  EXPECT_EQ(GetDoubleData(25, 2, 8, 2, 0, 0), 0.0);
  EXPECT_EQ(Label(22, 2, 1, 2), "ROOF");  // the store files that exist still serve
  FileInClose();
  plat::RemoveFile(dir.file("VELKWAVE.KX5"));
  {
    CurrentFolder here(dir.path());
    EXPECT_EQ(FileInInit(), -1);
  }
  EXPECT_EQ(GetVol1Data(11), 0);
}

}  // namespace
