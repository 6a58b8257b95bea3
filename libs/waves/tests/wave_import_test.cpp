#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "OndrelApp.h"
#include "SeismicWaveFile.h"
#include "SeismicWaveInfo.h"
#include "WaveImport.h"
#include "WaveRecordFile.h"
#include "platform/textfile.h"
#include "testsupport.h"

namespace {

std::string Data(const char* name) { return std::string(SUITE_TEST_DATA) + "/" + name; }

// Imports text with the given parameters; gives the result and the values read.
struct TextImport {
  int result;
  std::vector<double> values;
};
TextImport ImportText(const std::string& path, int type, int count, int startRow = 1, int startColumn = 1,
                      int perLine = 1, int digits = 1) {
  CSeismicWaveInfo w;
  w.sourceType = type;
  w.SetSourceName(path);
  w.sampleCount = count;
  w.startRow = startRow;
  w.startColumn = startColumn;
  w.valuesPerLine = perLine;
  w.digitsPerValue = digits;
  std::vector<double> out(count > 0 ? count : 0, -99.0);
  TextImport r;
  r.result = ondrel::ImportWaveText(w, out.data(), std::string());
  r.values.assign(out.begin(), out.begin() + std::max(r.result, 0));
  return r;
}

TEST(ImportDelimited, FixtureWithHeaderLine) {
  testsupport::MessageRecorder rec;
  TextImport r = ImportText(Data("delimited.csv"), 0, 5, 2);
  EXPECT_EQ(r.result, 5);
  EXPECT_EQ(r.values, (std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0}));
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(ImportDelimited, SeparatorRules) {
  struct Case {
    const char* what;
    const char* text;
    int count;
    std::vector<double> expect;
  };
  const Case cases[] = {
      {"two commas give a zero between", "1,,2\n", 5, {1, 0, 2}},
      {"blank before a comma gives a zero", "1 ,2\n", 5, {1, 0, 2}},
      {"blanks after a comma are skipped", "1,   2\n", 5, {1, 2}},
      {"blank, comma, blank gives one zero", "1 , 2\n", 5, {1, 0, 2}},
      {"trailing comma gives nothing", "1,2,\n3\n", 5, {1, 2, 3}},
      {"leading blanks and tabs are skipped", " \t 7\t8\n", 5, {7, 8}},
      {"text reads as zero, trailing characters ignored", "abc,4.5e1x,-2\n", 5, {0, 45, -2}},
      {"fewer values than the count", "1 2\n3\n", 10, {1, 2, 3}},
      {"count stops mid line", "1 2 3 4\n5\n", 2, {1, 2}},
      {"empty and blank lines give nothing", "\n   \n1\r\n\r\n2", 5, {1, 2}},
      {"last line without line end", "1\n2", 5, {1, 2}},
  };
  testsupport::ScratchDir dir;
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file("d.txt"), c.text);
    TextImport r = ImportText(dir.file("d.txt"), 0, c.count);
    EXPECT_EQ(r.result, static_cast<int>(c.expect.size())) << c.what;
    EXPECT_EQ(r.values, c.expect) << c.what;
  }
}

TEST(ImportFixedWidth, FixtureAndShortFields) {
  testsupport::MessageRecorder rec;
  // Count reached before the short field of the last line.
  TextImport r = ImportText(Data("fixed.txt"), 1, 5, 2, 3, 2, 6);
  EXPECT_EQ(r.result, 5);
  EXPECT_EQ(r.values, (std::vector<double>{123.45, 678.90, -1.234, 5.678, 0.01}));
  // One more value asked: the last line is too short to hold it.
  EXPECT_EQ(ImportText(Data("fixed.txt"), 1, 6, 2, 3, 2, 6).result, -1);
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(ImportFixedWidth, FieldCutting) {
  struct Case {
    const char* what;
    const char* text;
    int count, startColumn, perLine, digits;
    int result;
    std::vector<double> expect;
  };
  const Case cases[] = {
      {"field without a digit", "  1.   .   \n", 4, 1, 2, 4, -1, {}},
      {"line shorter than the start column", "ab\n", 2, 5, 1, 3, -1, {}},
      {"field cut short still holds a digit", "12345\n", 2, 1, 2, 3, 2, {123, 45}},
      {"values beyond the per-line count are left", "111222333\n444\n", 3, 1, 2, 3, 3, {111, 222, 444}},
      {"reading stops at the file's end", "11\n", 5, 1, 1, 2, 1, {11}},
  };
  testsupport::ScratchDir dir;
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file("f.txt"), c.text);
    TextImport r = ImportText(dir.file("f.txt"), 1, c.count, 1, c.startColumn, c.perLine, c.digits);
    EXPECT_EQ(r.result, c.result) << c.what;
    if (c.result >= 0) {
      EXPECT_EQ(r.values, c.expect) << c.what;
    }
  }
}

// Records laid out as engineers receive them, each parameter of its own: header lines, a label
// before the values, several values a line in fixed columns or between separators, CR LF or LF,
// a last line part full. The values come back in order, as written.
TEST(ImportText, GeneratedLayouts) {
  struct Layout {
    const char* what;
    int type;  // 0 delimited, 1 fixed width
    int headerLines, startColumn, perLine, digits;
    const char* separator;  // delimited: between values
    const char* lineEnd;
    int count;
  };
  const Layout layouts[] = {
      {"fixed, label and eight a line", 1, 3, 7, 8, 9, "", "\r\n", 53},
      {"fixed, ten a line of eight", 1, 1, 1, 10, 8, "", "\n", 41},
      {"fixed, one a line after a label", 1, 2, 13, 1, 12, "", "\r\n", 17},
      {"delimited by commas, six a line", 0, 4, 1, 6, 0, ",", "\r\n", 47},
      {"delimited by tabs, three a line", 0, 1, 1, 3, 0, "\t", "\n", 20},
      {"delimited by a comma and a blank", 0, 2, 1, 5, 0, ", ", "\r\n", 23},
  };
  testsupport::ScratchDir dir;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    std::vector<double> values;
    std::string text;
    for (int h = 0; h < l.headerLines; ++h) text += "HEADER 1.5 2.5 line " + std::to_string(h + 1) + l.lineEnd;
    for (int k = 0; k < l.count;) {
      std::string line = l.type == 1 ? std::string(size_t(l.startColumn - 1), 'L') : std::string();
      for (int v = 0; v < l.perLine && k < l.count; ++v, ++k) {
        const double x = std::round((k % 3 == 0 ? -1.0 : 1.0) * (k * 7.31 + 0.017 * k * k) * 1000.0) / 1000.0;
        values.push_back(x);
        char field[32];
        if (l.type == 1)
          std::snprintf(field, sizeof field, "%*.3f", l.digits, x);
        else
          std::snprintf(field, sizeof field, "%s%.3f", v == 0 ? "" : l.separator, x);
        line += field;
      }
      text += line + l.lineEnd;
    }
    testsupport::WriteBytes(dir.file("r.txt"), text);
    TextImport r =
        ImportText(dir.file("r.txt"), l.type, l.count, l.headerLines + 1, l.startColumn, l.perLine, l.digits);
    EXPECT_EQ(r.result, l.count);
    EXPECT_EQ(r.values, values);
  }
}

TEST(ImportText, MissingSourceIsReported) {
  testsupport::MessageRecorder rec;
  ondrel::App().SetMessageTitle("T");
  const std::string path = std::string(SUITE_TEST_WORK) + "/none.txt";
  EXPECT_EQ(ImportText(path, 0, 3).result, 0);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].text, "ファイルが存在しません。\n" + path);
  EXPECT_EQ(rec.boxes[0].caption, "T");
  ondrel::App().SetMessageTitle("");
}

TEST(ImportAccText, HeaderAndValues) {
  testsupport::MessageRecorder rec;
  CSeismicWaveInfo w;
  w.sourceType = 2;
  w.SetSourceName(Data("acc.txt"));
  double dt = -1;
  ASSERT_EQ(ondrel::ReadAccFileHeader(w, &dt, std::string()), 6);
  EXPECT_EQ(dt, 0.01);
  EXPECT_EQ(w.sampleCount, 0);  // the record itself is left to the caller
  TextImport r = ImportText(Data("acc.txt"), 2, 6, 2);
  EXPECT_EQ(r.values, (std::vector<double>{0.5, -1.5, 2.5, -3.5, 4.5, -5.5}));
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(ImportAccText, BadFirstLines) {
  struct Case {
    const char* what;
    const char* text;
    int count;
    double dt;
  };
  const Case cases[] = {
      {"count only", "1000\n", 0, -1},
      {"count and comma", "1000,\n", 0, -1},
      {"zero count", "0 0.01\n", 0, -1},
      {"negative count", "-5 0.01\n", 0, -1},
      {"empty file", "", 0, -1},
      {"count beyond what the file can hold", "99999999 0.01\n1\n", 0, -1},
      {"time step that is no number reads as 0", "3 x\n1 2 3\n", 3, 0.0},
  };
  testsupport::ScratchDir dir;
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file("a.txt"), c.text);
    testsupport::MessageRecorder rec;
    CSeismicWaveInfo w;
    double dt = -1;
    EXPECT_EQ(ondrel::ReadAccFileHeader(w, &dt, dir.file("a.txt")), c.count) << c.what;
    EXPECT_EQ(dt, c.dt) << c.what;
    if (c.count == 0) {
      ASSERT_EQ(rec.boxes.size(), 1u) << c.what;
      EXPECT_EQ(rec.boxes[0].text, "ファイルからデータ数と時間間隔を読み込めませんでした。\n" + dir.file("a.txt"));
    }
  }
}

// The older product's converted wave file, laid out field by field.
std::string VwvFile(int16_t count16, int32_t count32, int samplesHeld, const std::string& title) {
  std::string b(1024 + 8 * samplesHeld, '\0');
  auto p = [&](size_t off) { return reinterpret_cast<unsigned char*>(b.data() + off); };
  ondrel::PutI16(p(64), count16);
  ondrel::PutI16(p(68), 4);
  ondrel::PutI16(p(70), 5);
  ondrel::PutI16(p(72), 6);
  ondrel::PutI16(p(74), 7);
  ondrel::PutI32(p(76), count32);
  std::copy(title.begin(), title.end(), b.begin() + 512);
  ondrel::PutDouble(p(768), 0.02);
  ondrel::PutDouble(p(784), 341.7);
  ondrel::PutDouble(p(792), 33.5);
  for (int i = 0; i < samplesHeld; ++i) ondrel::PutDouble(p(1024 + 8 * i), i * 0.25);
  return b;
}

TEST(ImportVwv, HeaderAndSamples) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  struct Case {
    const char* what;
    int16_t c16;
    int32_t c32;
    int expectCount;
  };
  const Case cases[] = {
      {"32-bit count when the 16-bit one is 0", 0, 1500, 1500},
      {"32-bit count wins", 10, 1500, 1500},
      {"16-bit count alone", 10, 0, 10},
      {"negative counts are not taken", -3, -1, 77},
  };
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file("x.vwv"), VwvFile(c.c16, c.c32, 1500, "El Centro NS"));
    CSeismicWaveInfo w;
    w.sampleCount = 77;
    w.maxDisplacement = 9.5;
    w.SetConvertedSourcePath(dir.file("x.vwv"));
    ASSERT_EQ(ondrel::ReadVwvFileHeader(w, std::string()), 1) << c.what;
    EXPECT_EQ(w.sampleCount, c.expectCount) << c.what;
    EXPECT_EQ(w.startRow, 4) << c.what;
    EXPECT_EQ(w.digitsPerValue, 7) << c.what;
    EXPECT_EQ(w.sourceName, "El Centro NS") << c.what;
    EXPECT_EQ(w.timeStep, 0.02) << c.what;
    EXPECT_DOUBLE_EQ(w.duration, (c.expectCount - 1) * 0.02) << c.what;
    EXPECT_EQ(w.maxAcceleration, 341.7) << c.what;
    EXPECT_EQ(w.maxVelocity, 33.5) << c.what;
    EXPECT_EQ(w.maxDisplacement, 9.5) << c.what;
  }
  CSeismicWaveInfo w;
  w.SetConvertedSourcePath(dir.file("x.vwv"));
  w.sampleCount = 1500;
  std::vector<double> out(1500);
  EXPECT_EQ(ondrel::ImportVwvFileData(w, out.data(), std::string()), 1500);
  EXPECT_EQ(out[1], 0.25);
  EXPECT_EQ(out[1499], 374.75);
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(ImportVwv, TitleOfFullLengthHasNoTerminator) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  std::string b = VwvFile(1, 0, 1, std::string(256, 'T'));
  b[768] = 'X';  // the byte after the title belongs to the time step
  testsupport::WriteBytes(dir.file("x.vwv"), b);
  CSeismicWaveInfo w;
  ASSERT_EQ(ondrel::ReadVwvFileHeader(w, dir.file("x.vwv")), 1);
  EXPECT_EQ(w.sourceName, std::string(256, 'T'));
}

TEST(ImportVwv, ShortAndDamagedFiles) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut inside the header", VwvFile(5, 0, 5, "t").substr(0, 700)},
      {"count beyond the samples held", VwvFile(0, 1500, 1499, "t")},
      // The 32-bit count is the one taken: the 16-bit one fitting the samples does not save it.
      {"32-bit count beyond the samples held", VwvFile(10, 1500, 1499, "t")},
      {"huge count", VwvFile(0, 0x7FFFFFFF, 2, "t")},
      {"no sample area at all", VwvFile(1, 0, 0, "t").substr(0, 900)},
  };
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file("x.vwv"), c.bytes);
    rec.boxes.clear();
    CSeismicWaveInfo w;
    w.sampleCount = 3;
    EXPECT_EQ(ondrel::ReadVwvFileHeader(w, dir.file("x.vwv")), 0) << c.what;
    EXPECT_EQ(w.sampleCount, 3) << c.what;
    ASSERT_EQ(rec.boxes.size(), 1u) << c.what;
    EXPECT_EQ(rec.boxes[0].text, "このファイルは読み込めません。") << c.what;
  }
  // Samples of a file shorter than the count the caller trusts: what it holds, never more.
  testsupport::WriteBytes(dir.file("x.vwv"), VwvFile(0, 10, 4, "t"));
  CSeismicWaveInfo w;
  w.sampleCount = 10;
  std::vector<double> out(10, -1);
  EXPECT_EQ(ondrel::ImportVwvFileData(w, out.data(), dir.file("x.vwv")), 4);
  EXPECT_EQ(out[4], -1);
}

TEST(ImportWaveRecord, ReadsWhatTheWriterWrote) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  CSeismicWaveInfo src;
  src.SetWaveName("EW");
  src.startRow = 2;
  src.startColumn = 3;
  src.valuesPerLine = 4;
  src.digitsPerValue = 5;
  src.sampleCount = 40000;
  src.timeStep = 0.005;
  src.maxAcceleration = 250.1234;
  src.maxVelocity = 30.5;
  src.maxDisplacement = 12.75;
  src.samples.assign(40001, 0.0);
  src.samples[0] = 1.5;
  src.samples[39999] = -250.1234;
  ASSERT_EQ(ondrel::WriteWaveRecordFile(dir.file("EW.kx5"), src), 1);
  // Block 2 holds the source title.
  std::string b = testsupport::ReadBytes(dir.file("EW.kx5"));
  std::string title = "KOBE NS";
  std::copy(title.begin(), title.end(), b.begin() + 256);
  testsupport::WriteBytes(dir.file("EW.kx5"), b);

  CSeismicWaveInfo w;
  w.scale = 3.0;
  w.SetConvertedSourcePath(dir.file("EW.kx5"));
  ASSERT_EQ(ondrel::ReadWaveRecordHeader(w, std::string()), 1);
  EXPECT_EQ(w.sampleCount, 40000);
  EXPECT_EQ(w.sourceName, "KOBE NS");
  EXPECT_EQ(w.startRow, 2);
  EXPECT_EQ(w.startColumn, 3);
  EXPECT_EQ(w.valuesPerLine, 4);
  EXPECT_EQ(w.digitsPerValue, 5);
  EXPECT_DOUBLE_EQ(w.timeStep, 0.005);
  EXPECT_DOUBLE_EQ(w.duration, 39999 * 0.005);
  EXPECT_DOUBLE_EQ(w.maxAcceleration, 250.1234);
  EXPECT_DOUBLE_EQ(w.maxVelocity, 30.5);
  EXPECT_DOUBLE_EQ(w.maxDisplacement, 12.75);
  EXPECT_EQ(w.scale, 3.0);

  std::vector<double> out(40000);
  EXPECT_EQ(ondrel::ImportWaveRecordData(std::string(), w, out.data()), 40000);
  EXPECT_DOUBLE_EQ(out[0], 1.5);
  EXPECT_DOUBLE_EQ(out[39999], -250.1234);
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(ImportWaveRecord, ShortAndDamagedFiles) {
  testsupport::ScratchDir dir;
  CSeismicWaveInfo src;
  src.sampleCount = 8;
  src.samples.assign(9, 1.0);
  ASSERT_EQ(ondrel::WriteWaveRecordFile(dir.file("g.kx5"), src), 1);
  const std::string good = testsupport::ReadBytes(dir.file("g.kx5"));
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string negative = good;
  ondrel::PutI16(reinterpret_cast<unsigned char*>(negative.data() + 1292), -1);
  std::string huge = good;
  ondrel::PutI16(reinterpret_cast<unsigned char*>(huge.data() + 1292), 32767);
  const Case cases[] = {
      {"cut inside the header", good.substr(0, 1339)},
      {"fewer samples than counted", good.substr(0, good.size() - 4)},
      {"negative count", negative},
      {"count far beyond the file", huge},
  };
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file("x.kx5"), c.bytes);
    testsupport::MessageRecorder rec;
    CSeismicWaveInfo w;
    EXPECT_EQ(ondrel::ReadWaveRecordHeader(w, dir.file("x.kx5")), 0) << c.what;
    EXPECT_EQ(w.sampleCount, 0) << c.what;
    ASSERT_EQ(rec.boxes.size(), 1u) << c.what;
    EXPECT_EQ(rec.boxes[0].text, "このファイルは読み込めません。") << c.what;
  }
}

// The saved wave: name asked through the installed prompt, samples imported, file written.
class SaveConverted : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = ondrel::SetSaveWaveNamePrompt([this](const ondrel::SaveWaveNameRequest& r, std::string& name) {
      asked_.push_back(r);
      if (answer_.empty()) return false;
      name = answer_;
      return true;
    });
  }
  void TearDown() override { ondrel::SetSaveWaveNamePrompt(old_); }

  CSeismicWaveInfo TextWave(int count) {
    CSeismicWaveInfo w;
    w.SetIndividualFolder(dir_.path());
    w.SetCommonFolder(dir_.path() + "/common");
    w.SetWaveName("Delimited");
    w.sourceType = 0;
    w.SetSourceName(Data("delimited.csv"));
    w.startRow = 2;
    w.sampleCount = count;
    w.timeStep = 0.01;
    w.scale = 1.5;
    return w;
  }

  testsupport::ScratchDir dir_;
  testsupport::MessageRecorder rec_;
  std::string answer_;
  std::vector<ondrel::SaveWaveNameRequest> asked_;
  ondrel::SaveWaveNamePrompt old_;
};

TEST_F(SaveConverted, WritesTheImportedSamples) {
  answer_ = "test";
  CSeismicWaveInfo w = TextWave(5);
  ASSERT_EQ(ondrel::SaveConvertedWave(w), 0);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].fileName, "Delimited");  // no file name nor path yet: the wave name
  EXPECT_EQ(asked_[0].individualFolder, dir_.path());

  CSeismicWaveInfo r;
  ASSERT_EQ(ondrel::ReadSeismicWaveFile(r, dir_.file("test.vkwv"), nullptr, true), 1);
  EXPECT_EQ(r.sampleCount, 5);
  EXPECT_EQ(r.scale, 1.5);
  EXPECT_EQ(std::vector<double>(r.samples.begin(), r.samples.begin() + 5),
            (std::vector<double>{1, 2, 3, 4, 5}));
}

TEST_F(SaveConverted, NameRules) {
  struct Case {
    const char* answer;
    const char* file;
  };
  const Case cases[] = {{"test", "test.vkwv"}, {"Test.VKWV.old", "Test.VKWV.vkwv"}, {"a.VKWV", "a.VKWV"}};
  for (const Case& c : cases) {
    answer_ = c.answer;
    CSeismicWaveInfo w = TextWave(5);
    EXPECT_EQ(ondrel::SaveConvertedWave(w), 0) << c.answer;
    EXPECT_EQ(w.fullPath, dir_.file(c.file)) << c.answer;
  }
}

TEST_F(SaveConverted, InitialNameComesFromThePath) {
  answer_ = "x";
  CSeismicWaveInfo w = TextWave(5);
  w.BuildWaveFilePath("/somewhere/prev.vkwv");
  ASSERT_EQ(ondrel::SaveConvertedWave(w), 0);
  EXPECT_EQ(asked_[0].fileName, "prev.vkwv");
}

TEST_F(SaveConverted, NothingWritten) {
  answer_ = "test";
  CSeismicWaveInfo standard = TextWave(5);
  standard.SetWaveFolderKind(2);
  EXPECT_EQ(ondrel::SaveConvertedWave(standard), -1);
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(rec_.boxes.empty());

  // From row 2 the source holds 1, 2, 3, 4, 5, 0 (blank before a comma) and 6: not 8.
  CSeismicWaveInfo tooFew = TextWave(8);
  EXPECT_EQ(ondrel::SaveConvertedWave(tooFew), -1);

  answer_.clear();  // cancelled
  CSeismicWaveInfo cancelled = TextWave(5);
  EXPECT_EQ(ondrel::SaveConvertedWave(cancelled), -1);
  EXPECT_TRUE(testsupport::ReadBytes(dir_.file("test.vkwv")).empty());
}

// A conversion from the older converted wave file and from a solver wave record: the header
// read from the source, then the save, which takes the samples from the source's binary file,
// each kind in its own units (doubles as stored; whole 1/10000ths).
TEST_F(SaveConverted, BinarySourcesOfEachKind) {
  // The older file: 1500 samples i * 0.25, title, step 0.02.
  testsupport::WriteBytes(dir_.file("src.vwv"), VwvFile(0, 1500, 1500, "VWV SOURCE"));
  // A record: 7 samples of their own, step 0.005, written by the record writer.
  const std::vector<double> recorded = {1.5, -2.25, 0.0001, -0.0001, 123.4567, -98.7654, 0.0};
  CSeismicWaveInfo src;
  src.SetWaveName("REC");
  src.sampleCount = static_cast<int>(recorded.size());
  src.timeStep = 0.005;
  src.samples = recorded;
  src.samples.push_back(0.0);
  ASSERT_EQ(ondrel::WriteWaveRecordFile(dir_.file("src.kx5"), src), 1);

  struct Case {
    const char* what;
    const char* name;
    int type;
    std::string source;
    int count;
    double step;
    std::vector<double> first;
  } cases[] = {
      {"older converted file", "vwv", kWaveSourceVwv, dir_.file("src.vwv"), 1500, 0.02, {0.0, 0.25, 0.5, 0.75}},
      {"solver wave record", "rec", kWaveSourceRecord, dir_.file("src.kx5"), 7, 0.005, recorded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSeismicWaveInfo w;
    w.SetIndividualFolder(dir_.path());
    w.SetWaveName(c.what);
    w.sourceType = c.type;
    w.SetConvertedSourcePath(c.source);
    w.scale = 2.5;
    ASSERT_EQ(c.type == kWaveSourceVwv ? ondrel::ReadVwvFileHeader(w, std::string())
                                       : ondrel::ReadWaveRecordHeader(w, std::string()),
              1);
    answer_ = c.name;
    ASSERT_EQ(ondrel::SaveConvertedWave(w), 0);
    CSeismicWaveInfo r;
    ASSERT_EQ(ondrel::ReadSeismicWaveFile(r, dir_.file(std::string(c.name) + ".vkwv"), nullptr, true), 1);
    EXPECT_EQ(r.sourceType, c.type);
    EXPECT_EQ(r.convertedSourcePath, c.source);
    EXPECT_EQ(r.sampleCount, c.count);
    EXPECT_DOUBLE_EQ(r.timeStep, c.step);
    EXPECT_EQ(r.scale, 2.5);
    for (size_t k = 0; k < c.first.size(); ++k) EXPECT_DOUBLE_EQ(r.samples[k], c.first[k]) << k;
    if (c.type == kWaveSourceVwv) {
      EXPECT_DOUBLE_EQ(r.samples[1499], 1499 * 0.25);
    }
  }
  EXPECT_TRUE(rec_.boxes.empty());
}

TEST(SaveWaveName, ShownWithoutItsExtension) {
  EXPECT_EQ(ondrel::NameWithoutWaveExtension("Wave.VKWV"), "Wave");
  EXPECT_EQ(ondrel::NameWithoutWaveExtension("a.vkwv.txt"), "a");
  EXPECT_EQ(ondrel::NameWithoutWaveExtension("quake"), "quake");
}

// The El Centro 1940 NS record: 1560 lines "time<TAB>acceleration in g", time step 0.02 s.
class ElCentro : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::ReadTextLines(Data("elcentro-1940-ns.txt"), lines_));
    for (const std::string& l : lines_) {
      const size_t tab = l.find('\t');
      acc_.push_back(plat::AtoF(l.substr(tab + 1)));
    }
  }
  std::vector<std::string> lines_;
  std::vector<double> acc_;
  testsupport::ScratchDir dir_;
  testsupport::MessageRecorder rec_;
};

double PeakAbs(const std::vector<double>& v, size_t from = 0, size_t step = 1) {
  double m = 0;
  for (size_t i = from; i < v.size(); i += step) m = std::max(m, std::fabs(v[i]));
  return m;
}

TEST_F(ElCentro, ImportsAsPublishedWithTimeColumn) {
  ASSERT_EQ(lines_.size(), 1560u);
  TextImport r = ImportText(Data("elcentro-1940-ns.txt"), 0, 2 * 1560);
  ASSERT_EQ(r.result, 3120);
  EXPECT_DOUBLE_EQ(r.values[2] - r.values[0], 0.02);
  EXPECT_DOUBLE_EQ(r.values[3118], 31.18);
  EXPECT_DOUBLE_EQ(PeakAbs(r.values, 1, 2), 0.31882);
}

TEST_F(ElCentro, OneOrSeveralValuesPerLine) {
  std::string one, eight;
  for (size_t i = 0; i < acc_.size(); ++i) {
    one += plat::Format("%.5f\r\n", acc_[i]);
    eight += plat::Format(i % 8 == 7 ? "%9.5f\r\n" : "%9.5f,", acc_[i]);
  }
  testsupport::WriteBytes(dir_.file("one.txt"), "EL CENTRO 1940 NS (g), dt = 0.02\r\n" + one);
  testsupport::WriteBytes(dir_.file("eight.txt"), "EL CENTRO 1940 NS (g), dt = 0.02\r\n" + eight);
  for (const char* name : {"one.txt", "eight.txt"}) {
    TextImport r = ImportText(dir_.file(name), 0, 1560, 2);
    EXPECT_EQ(r.result, 1560) << name;
    EXPECT_EQ(r.values, acc_) << name;
    EXPECT_DOUBLE_EQ(PeakAbs(r.values), 0.31882) << name;
  }
  EXPECT_TRUE(rec_.boxes.empty());
}

// Through the whole path: import in g with the scale to cm/s², wave file, solver file. The
// solver file's samples and its peak acceleration must agree.
TEST_F(ElCentro, ScaledWaveReachesTheSolverFileInOneUnit) {
  std::string acc;
  acc += "1560, 0.02\r\n";
  for (double a : acc_) acc += plat::Format("%.5f\r\n", a);
  testsupport::WriteBytes(dir_.file("elcentro.acc"), acc);

  CSeismicWaveInfo w;
  w.SetIndividualFolder(dir_.path());
  w.SetWaveName("El Centro NS");
  w.sourceType = 2;
  w.SetSourceName(dir_.file("elcentro.acc"));
  double dt = 0;
  w.sampleCount = ondrel::ReadAccFileHeader(w, &dt, std::string());
  ASSERT_EQ(w.sampleCount, 1560);
  w.timeStep = dt;
  w.startRow = 2;
  w.scale = 980.665;
  std::vector<double> imported(1560);
  ASSERT_EQ(ondrel::ImportWaveText(w, imported.data(), std::string()), 1560);
  w.maxAcceleration = w.scale * PeakAbs(imported);
  EXPECT_NEAR(w.maxAcceleration, 312.65, 0.01);
  ASSERT_EQ(ondrel::SaveConvertedWave(w), 0);  // no dialog installed: the wave name as shown

  CSeismicWaveInfo loaded;
  ASSERT_EQ(ondrel::ReadSeismicWaveFile(loaded, dir_.file("El Centro NS.vkwv"), nullptr, true), 1);
  EXPECT_EQ(loaded.samples[102], acc_[102]);  // raw samples in the wave file
  ASSERT_EQ(ondrel::WriteWaveRecordFile(dir_.file("El Centro NS.kx5"), loaded), 1);

  const std::string b = testsupport::ReadBytes(dir_.file("El Centro NS.kx5"));
  ASSERT_EQ(b.size(), 1340u + 4u * 1560u);
  auto at = [&](size_t off) { return ondrel::GetI32(reinterpret_cast<const unsigned char*>(b.data() + off)); };
  EXPECT_EQ(at(1304), 200);     // time step 0.02
  EXPECT_EQ(at(1300), 311800);  // duration 31.18
  int32_t peakSample = 0;
  for (int i = 0; i < 1560; ++i) peakSample = std::max(peakSample, std::abs(at(1340 + 4 * i)));
  EXPECT_EQ(peakSample, at(1308));
  EXPECT_TRUE(rec_.boxes.empty());
}

}  // namespace
