/*
 * Checks the wave record writer byte by byte. Apart from Conversion, the tests fill a
 * CSeismicWaveInfo through LoadedWave and write it into a scratch folder; where a record results,
 * they read its raw bytes back. The offsets used here spell out the layout: text blocks up to byte
 * 1280, ten 16-bit words W0 to W9 from 1280, ten 32-bit values D0 to D9 from 1300, then one 32-bit
 * integer per sample from 1340. Real numbers are stored in units of 1/10000. A refused or failed
 * write is expected to return 0 and to tell the user in a message box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "SeismicWaveInfo.h"
#include "WaveRecordFile.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

// The offset counts bytes from the start of the file, and both bytes must lie inside b, so
// HeaderLayout asserts the file size before it reads.
int16_t I16At(const std::string& b, size_t off) {
  return ondrel::GetI16(reinterpret_cast<const unsigned char*>(b.data() + off));
}
int32_t I32At(const std::string& b, size_t off) {
  return ondrel::GetI32(reinterpret_cast<const unsigned char*>(b.data() + off));
}

TEST(WaveRecord, Conversion) {
  struct Case {
    double x;
    int32_t stored;
  };
  // clang-format off
  const Case cases[] = {
      {0.00005, 1},     {-0.00005, 0},  // 1e-10 is added before the half is subtracted
      {1.23456, 12346}, {-1.23456, -12346}, {0.0, 0},  {0.01, 100},
      {20.0, 200000},   {214748.3647, 2147483647}, {-214748.3648, -2147483648},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Starts at a value that no case expects, so a conversion that reports success without storing
    // a result is caught.
    int32_t v = -7;
    EXPECT_TRUE(ondrel::ToWaveRecordInt(c.x, v)) << c.x;
    EXPECT_EQ(v, c.stored) << c.x;
  }
  // The first two lie one unit outside 32 bits: 214748.3648 scales to 2147483648, one more than
  // the largest int32_t. Infinity is refused, unlike NaN.
  for (double x : {214748.3648, -214748.3649, 1e300, std::numeric_limits<double>::infinity()}) {
    int32_t v;
    EXPECT_FALSE(ondrel::ToWaveRecordInt(x, v)) << x;
  }
}

// The samples vector gets one element more than sampleCount. The record holds sampleCount values,
// so the extra element is not written.
CSeismicWaveInfo LoadedWave(int count) {
  CSeismicWaveInfo w;
  w.SetWaveName("W-1");
  w.startRow = 2;
  w.startColumn = 3;
  w.valuesPerLine = 4;
  w.digitsPerValue = 5;
  w.sourceType = 1;
  w.sampleCount = count;
  w.timeStep = 0.01;
  w.maxAcceleration = 300.0;
  w.maxVelocity = 25.5;
  w.maxDisplacement = 7.25;
  w.samples.assign(count + 1, 0.0);
  return w;
}

TEST(WaveRecord, HeaderLayout) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  CSeismicWaveInfo w = LoadedWave(2001);
  w.samples[0] = 1.23456;
  w.samples[2000] = -0.00005;
  const std::string path = dir.file("W-1.kx5");
  ASSERT_EQ(ondrel::WriteWaveRecordFile(path, w), 1);
  // LoadedWave does not set the duration, so the write has to fill it in: 2000 steps of 0.01 s
  // between 2001 samples.
  EXPECT_DOUBLE_EQ(w.duration, 20.0);

  const std::string b = testsupport::ReadBytes(path);
  ASSERT_EQ(b.size(), 1340u + 4u * 2001u);
  EXPECT_EQ(b.substr(0, 3), "W-1");
  EXPECT_EQ(b.substr(3, 1277), std::string(1277, '\0'));  // rest of block 1 and blocks 2 to 5
  // W1 to W4 are startRow, startColumn, valuesPerLine and digitsPerValue; W0 is 0 even though
  // sourceType is 1.
  const int16_t words[10] = {0, 2, 3, 4, 5, 2001, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(I16At(b, 1280 + 2 * i), words[i]) << "W" << i;
  // D0 is the duration, D1 the time step (0.01 s as 100), and D2 to D4 are the peak acceleration,
  // velocity and displacement.
  const int32_t values[10] = {200000, 100, 3000000, 255000, 72500, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(I32At(b, 1300 + 4 * i), values[i]) << "D" << i;
  EXPECT_EQ(I32At(b, 1340), 12346);
  EXPECT_EQ(I32At(b, 1340 + 4), 0);
  EXPECT_EQ(I32At(b, 1340 + 4 * 2000), 0);
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(WaveRecord, CountSplitsAt32768) {
  struct Case {
    int count;
    int16_t w5, w6;
  };
  // W5 holds count % 32768 and W6 holds count / 32768, so neither goes negative as an int16_t:
  // 40000 is 1 * 32768 + 7232. 131072 is the largest count accepted;
  // RefusesWhatTheSolversCannotTake tries one more.
  const Case cases[] = {{40000, 7232, 1}, {32767, 32767, 0}, {32768, 0, 1}, {131072, 0, 4}, {0, 0, 0}};
  for (const Case& c : cases) {
    testsupport::ScratchDir dir;
    CSeismicWaveInfo w = LoadedWave(c.count);
    ASSERT_EQ(ondrel::WriteWaveRecordFile(dir.file("w.kx5"), w), 1) << c.count;
    const std::string b = testsupport::ReadBytes(dir.file("w.kx5"));
    EXPECT_EQ(I16At(b, 1290), c.w5) << c.count;
    EXPECT_EQ(I16At(b, 1292), c.w6) << c.count;
    EXPECT_EQ(b.size(), 1340u + 4u * c.count) << c.count;
  }
}

TEST(WaveRecord, LongNameIsCutToItsBlock) {
  testsupport::ScratchDir dir;
  CSeismicWaveInfo w = LoadedWave(1);
  w.waveName = std::string(300, 'x');
  ASSERT_EQ(ondrel::WriteWaveRecordFile(dir.file("w.kx5"), w), 1);
  const std::string b = testsupport::ReadBytes(dir.file("w.kx5"));
  // A name that fills its block has no terminating zero there: byte 256 already belongs to the
  // next block.
  EXPECT_EQ(b.substr(0, 256), std::string(256, 'x'));
  EXPECT_EQ(b[256], '\0');
}

TEST(WaveRecord, WithoutSamplesNothingIsWritten) {
  // A header without its samples would replace a good record with one the solvers cannot use.
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes;
  CSeismicWaveInfo w = LoadedWave(10);
  w.waveName = "EW";
  w.FreeSamples();
  EXPECT_EQ(ondrel::WriteWaveRecordFile(dir.file("w.kx5"), w), 0);
  EXPECT_FALSE(plat::FileExists(dir.file("w.kx5")));
  // Told, naming the wave.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find("地震波「EW」の波形データがない"), std::string::npos);
  // With a record already in place, the refusal has to come before that file is touched.
  testsupport::WriteBytes(dir.file("w.kx5"), "the previous record");
  EXPECT_EQ(ondrel::WriteWaveRecordFile(dir.file("w.kx5"), w), 0);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("w.kx5")), "the previous record");
}

TEST(WaveRecord, AWriteThatFailsPartWayLeavesThePreviousRecord) {
  testsupport::ScratchDir dir;
  const std::string previous(2000, 'p');
  testsupport::WriteBytes(dir.file("w.kx5"), previous);
  CSeismicWaveInfo w = LoadedWave(1000);
  {
    testsupport::MessageRecorder boxes;
    // The whole record takes 1340 + 4000 bytes. A limit of 1500 has room for the header and 40
    // samples, so the write fails among the samples. The inner scope ends the limit before the
    // last write, which needs the full size.
    testsupport::FileSizeLimit limit(1500);
    EXPECT_EQ(ondrel::WriteWaveRecordFile(dir.file("w.kx5"), w), 0);
    // Told, naming the file.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(dir.file("w.kx5")), std::string::npos) << boxes.boxes[0].text;
  }
  EXPECT_EQ(testsupport::ReadBytes(dir.file("w.kx5")), previous);
  // No second file, such as a half-written temporary one, may stay beside the record.
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"w.kx5"}).empty());
  ASSERT_EQ(ondrel::WriteWaveRecordFile(dir.file("w.kx5"), w), 1);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("w.kx5")).size(), 1340u + 4000u);
}

// The header holds the scaled peaks, so the samples carry the scale too: a solver scaling the
// wave to a target level by target / header peak then gets the level asked for.
TEST(WaveRecord, SamplesCarryTheReadScale) {
  testsupport::ScratchDir dir;
  CSeismicWaveInfo w = LoadedWave(3);
  w.samples = {0.1, -0.3, 0.2, 0.0};
  w.scale = 980.665;
  w.maxAcceleration = 0.3 * 980.665;
  ASSERT_EQ(ondrel::WriteWaveRecordFile(dir.file("w.kx5"), w), 1);
  const std::string b = testsupport::ReadBytes(dir.file("w.kx5"));
  // -0.3 * 980.665 is -294.1995, stored as -2941995; D2 at byte 1308 holds the same number without
  // the sign.
  EXPECT_EQ(-I32At(b, 1340 + 4), I32At(b, 1308));  // largest |sample| equals the peak
  EXPECT_EQ(I32At(b, 1340), 980665);
  EXPECT_EQ(I32At(b, 1340 + 8), 1961330);
}

TEST(WaveRecord, RefusesWhatTheSolversCannotTake) {
  struct Case {
    const char* what;
    // Applied to a LoadedWave(3) that would otherwise be written, so a refusal can only come from
    // this one change.
    void (*spoil)(CSeismicWaveInfo&);
  };
  // In units of 1/10000 s the three refused steps are 39.0625, 33.33 and 100.5, none of them
  // whole.
  const Case cases[] = {
      {"more samples than the solvers hold",
       [](CSeismicWaveInfo& w) {
         w.sampleCount = 131073;
         w.samples.assign(131074, 0.0);
       }},
      {"sample beyond 32 bits", [](CSeismicWaveInfo& w) { w.samples[1] = 250000.0; }},
      {"scaled sample beyond 32 bits",
       [](CSeismicWaveInfo& w) {
         // 300.0 alone would fit, as 3000000. Times the scale it is 3e9 units, above 2147483647,
         // so the range check has to look at the scaled value.
         w.samples[1] = 300.0;
         w.scale = 1000.0;
       }},
      {"peak beyond 32 bits", [](CSeismicWaveInfo& w) { w.maxAcceleration = 1e9; }},
      {"infinite sample", [](CSeismicWaveInfo& w) { w.samples[0] = -std::numeric_limits<double>::infinity(); }},
      // The solvers' step is a whole number of 1/10000 s: these steps would change the record's time.
      {"step of 1/256 s", [](CSeismicWaveInfo& w) { w.timeStep = 1.0 / 256.0; }},
      {"step of 1/300 s", [](CSeismicWaveInfo& w) { w.timeStep = 1.0 / 300.0; }},
      {"step of 0.01005 s", [](CSeismicWaveInfo& w) { w.timeStep = 0.01005; }},
  };
  for (const Case& c : cases) {
    testsupport::ScratchDir dir;
    testsupport::MessageRecorder rec;
    CSeismicWaveInfo w = LoadedWave(3);
    c.spoil(w);
    EXPECT_EQ(ondrel::WriteWaveRecordFile(dir.file("w.kx5"), w), 0) << c.what;
    EXPECT_FALSE(plat::FileExists(dir.file("w.kx5"))) << c.what;
    EXPECT_EQ(rec.boxes.size(), 1u) << c.what;
  }
}

// Steps as engineers type them or as the records' times give them are whole numbers of
// 1/10000 s up to the last bits of a double: each is written, as that whole number.
TEST(WaveRecord, StepsOfWholeTenThousandthsAreWritten) {
  // 0.3 - 0.1 - 0.18 ends a few bits below 0.02 in double arithmetic. Plain truncation would store
  // 199, so the step must be rounded to 200 and compared with a tolerance.
  const struct {
    double step;
    int32_t stored;
  } cases[] = {{0.01, 100}, {0.005, 50}, {0.02, 200}, {0.0025, 25}, {0.0001, 1}, {0.0200 - 0.0000, 200}, {0.3 - 0.1 - 0.18, 200}, {0.015, 150}};
  for (const auto& c : cases) {
    testsupport::ScratchDir dir;
    CSeismicWaveInfo w = LoadedWave(3);
    w.timeStep = c.step;
    ASSERT_EQ(ondrel::WriteWaveRecordFile(dir.file("w.kx5"), w), 1) << c.step;
    EXPECT_EQ(I32At(testsupport::ReadBytes(dir.file("w.kx5")), 1304), c.stored) << c.step;
  }
}

// A file that cannot be made is told, naming it: the analysis run passes the reason on.
TEST(WaveRecord, OpenFailureGivesZeroAndNamesTheFile) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  CSeismicWaveInfo w = LoadedWave(3);
  // The folder "missing" is not created first, so the file cannot be opened.
  EXPECT_EQ(ondrel::WriteWaveRecordFile(dir.file("missing/w.kx5"), w), 0);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_NE(rec.boxes[0].text.find(dir.file("missing/w.kx5")), std::string::npos) << rec.boxes[0].text;
}

}  // namespace
