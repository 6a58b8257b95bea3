/*
 * These tests write wave files from a described record, compare the bytes at fixed offsets, and
 * read them back whole, as header only, into a caller's buffer or as samples only. The refusal
 * tests start from sound bytes, spoil one thing and expect a single message with the record's data
 * kept. The writer takes the target from the record's folder and file name, then leaves the record
 * on the full path. The message recorder stands in for the user, so its answer decides whether an
 * existing file is overwritten.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "OndrelApp.h"
#include "SeismicWaveFile.h"
#include "SeismicWaveInfo.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

using ondrel::GetDouble;
using ondrel::GetI16;
using ondrel::GetI32;

// Structural damage gives this text alone; a header value out of range gives a longer message that
// names the field.
const char kCannotRead[] = "このファイルは読み込めません。";

// The accessors do not check the offset, so the tests establish the size of the bytes before using
// them.
int16_t I16At(const std::string& b, size_t off) { return GetI16(reinterpret_cast<const unsigned char*>(b.data() + off)); }
int32_t I32At(const std::string& b, size_t off) { return GetI32(reinterpret_cast<const unsigned char*>(b.data() + off)); }
double DblAt(const std::string& b, size_t off) { return GetDouble(reinterpret_cast<const unsigned char*>(b.data() + off)); }
void SetI16(std::string& b, size_t off, int16_t v) { ondrel::PutI16(reinterpret_cast<unsigned char*>(b.data() + off), v); }
void SetI32(std::string& b, size_t off, int32_t v) { ondrel::PutI32(reinterpret_cast<unsigned char*>(b.data() + off), v); }
// The range is half open: the byte at `to` is not looked at, so `to` can be the offset of the next
// field.
bool AllZero(const std::string& b, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (b[i] != 0) return false;
  return true;
}

// A described wave of `count` samples 0.5, 1.5, ... in folder kind 0 of `dir`.
CSeismicWaveInfo MakeWave(const std::string& dir, int count, std::vector<double>& samples) {
  CSeismicWaveInfo w;
  w.SetIndividualFolder(dir);
  w.SetWaveName("Wave");
  w.SetWaveFileName("quake");
  // The fixed header values below differ from one another, so two fields swapped by the writer or
  // the reader would show up.
  w.sourceType = 1;
  w.startRow = 3;
  w.startColumn = -2;
  w.valuesPerLine = 8;
  w.digitsPerValue = 9;
  w.sampleCount = count;
  w.timeStep = 0.01;
  w.scale = 2.0;
  w.maxAcceleration = 321.5;
  w.maxVelocity = 45.25;
  w.maxDisplacement = 12.125;
  w.SetSourceName("/src/quake.txt");
  w.SetConvertedSourcePath("/src/quake.vwv");
  samples.clear();
  // Halves are exact in binary, which lets the tests compare samples with == after a round trip.
  for (int i = 0; i < count; ++i) samples.push_back(i + 0.5);
  return w;
}

TEST(WaveFile, WriteLaysOutHeaderAndSamples) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  std::vector<double> s;
  CSeismicWaveInfo w = MakeWave(dir.path(), 1000, s);
  // The writer gives 0 for a new file, 1 for an overwritten one and -1 when nothing was written.
  ASSERT_EQ(ondrel::WriteSeismicWaveFile(w, s.data()), 0);
  EXPECT_TRUE(rec.boxes.empty());
  EXPECT_EQ(w.fullPath, dir.file("quake.vkwv"));
  // The write moves the record onto its full path and empties the file name, so a second write
  // needs the name set again.
  EXPECT_EQ(w.fileName, "");

  const std::string b = testsupport::ReadBytes(dir.file("quake.vkwv"));
  ASSERT_EQ(b.size(), 2048u + 8000u);
  EXPECT_EQ(b.substr(0, 20), "Trembrix-SeismicWave");
  EXPECT_TRUE(AllZero(b, 20, 28));
  EXPECT_EQ(I16At(b, 28), 4);
  EXPECT_EQ(b.substr(30, 4), "Wave");
  EXPECT_TRUE(AllZero(b, 34, 1024));
  EXPECT_EQ(I16At(b, 1024), 1);
  EXPECT_EQ(I16At(b, 1026), 3);
  EXPECT_EQ(I16At(b, 1028), -2);
  EXPECT_EQ(I16At(b, 1030), 8);
  EXPECT_EQ(I16At(b, 1032), 9);
  EXPECT_TRUE(AllZero(b, 1034, 1056));
  EXPECT_EQ(I32At(b, 1056), 1000);
  EXPECT_TRUE(AllZero(b, 1060, 1120));
  EXPECT_EQ(DblAt(b, 1120), 0.01);
  EXPECT_EQ(DblAt(b, 1128), 2.0);
  EXPECT_EQ(DblAt(b, 1136), 321.5);
  EXPECT_EQ(DblAt(b, 1144), 45.25);
  EXPECT_EQ(DblAt(b, 1152), 12.125);
  EXPECT_TRUE(AllZero(b, 1160, 1280));
  // The two source texts are packed one after the other, so the second has no fixed place. The
  // first length is at 1280 and its 14 bytes start at 1282, which puts the second length at 1296
  // and its text at 1298.
  EXPECT_EQ(I16At(b, 1280), 14);
  EXPECT_EQ(b.substr(1282, 14), "/src/quake.txt");
  EXPECT_EQ(I16At(b, 1296), 14);
  EXPECT_EQ(b.substr(1298, 14), "/src/quake.vwv");
  EXPECT_TRUE(AllZero(b, 1312, 2048));
  // Samples are stored as imported; the scale stays in the header.
  EXPECT_EQ(DblAt(b, 2048), 0.5);
  EXPECT_EQ(DblAt(b, 2048 + 8 * 999), 999.5);
}

TEST(WaveFile, ReadBackWithAllocation) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  std::vector<double> s;
  CSeismicWaveInfo w = MakeWave(dir.path(), 5, s);
  ASSERT_EQ(ondrel::WriteSeismicWaveFile(w, s.data()), 0);

  CSeismicWaveInfo r;
  // Stale samples of another length show that an allocating read replaces the old contents.
  r.samples = {7, 7};
  ASSERT_EQ(ondrel::ReadSeismicWaveFile(r, dir.file("quake.vkwv"), nullptr, true), 1);
  EXPECT_EQ(r.waveName, "Wave");
  EXPECT_EQ(r.sourceType, 1);
  EXPECT_EQ(r.startRow, 3);
  EXPECT_EQ(r.startColumn, -2);
  EXPECT_EQ(r.valuesPerLine, 8);
  EXPECT_EQ(r.digitsPerValue, 9);
  EXPECT_EQ(r.sampleCount, 5);
  // Five samples span four intervals: 4 * 0.01 s = 0.04 s.
  EXPECT_DOUBLE_EQ(r.duration, 0.04);
  EXPECT_EQ(r.scale, 2.0);
  EXPECT_EQ(r.maxDisplacement, 12.125);
  EXPECT_EQ(r.sourceName, "/src/quake.txt");
  EXPECT_EQ(r.convertedSourcePath, "/src/quake.vwv");
  // The allocated vector is one longer than the sample count, so its size must not be used as the
  // count; only the first five values are compared.
  ASSERT_EQ(r.samples.size(), 6u);
  EXPECT_EQ(std::vector<double>(r.samples.begin(), r.samples.begin() + 5), s);
  // Read from an explicit path: the path is kept, the file name comes from it.
  EXPECT_EQ(r.fileName, "");
  EXPECT_EQ(r.GetStrData(1), "quake.vkwv");
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(WaveFile, HeaderOnlyAndBufferReads) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  std::vector<double> s;
  CSeismicWaveInfo w = MakeWave(dir.path(), 4, s);
  ASSERT_EQ(ondrel::WriteSeismicWaveFile(w, s.data()), 0);

  CSeismicWaveInfo h;
  h.samples = {9, 9};
  // With neither a buffer nor allocation asked for, only the header is taken and the samples
  // already in the record stay.
  ASSERT_EQ(ondrel::ReadSeismicWaveFile(h, dir.file("quake.vkwv"), nullptr, false), 1);
  EXPECT_EQ(h.sampleCount, 4);
  EXPECT_EQ(h.samples, (std::vector<double>{9, 9}));

  std::vector<double> buf(4, -1);
  CSeismicWaveInfo b;
  // Given a buffer, the reader puts the samples there and leaves the record without any.
  ASSERT_EQ(ondrel::ReadSeismicWaveFile(b, dir.file("quake.vkwv"), buf.data(), false), 1);
  EXPECT_EQ(buf, s);
  EXPECT_FALSE(b.HasSamples());

  std::vector<double> only(4, -1);
  // No path is given, so the samples come from the file that the header read above left in `h`,
  // and the count comes from `h` as well.
  EXPECT_EQ(ondrel::ReadSeismicWaveSamples(h, std::string(), only.data()), 4);
  EXPECT_EQ(only, s);
}

TEST(WaveFile, OverwriteIsAskedAndDeclineKeepsOldFile) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec(plat::kIdNo);
  ondrel::App().SetMessageTitle("Velkora");
  std::vector<double> s;
  CSeismicWaveInfo w = MakeWave(dir.path(), 2, s);
  // Three bytes are no wave file, yet the question is still asked: the existence of the file is
  // enough.
  testsupport::WriteBytes(dir.file("quake.vkwv"), "old");

  EXPECT_EQ(ondrel::WriteSeismicWaveFile(w, s.data()), -1);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].text, "同じ名前のファイルが存在します。\n上書きしますか？");
  EXPECT_EQ(rec.boxes[0].caption, "Velkora");
  EXPECT_EQ(rec.boxes[0].style, unsigned(plat::kMbYesNo | plat::kMbIconQuestion));
  EXPECT_EQ(testsupport::ReadBytes(dir.file("quake.vkwv")), "old");

  rec.set_answer(plat::kIdYes);
  w.SetWaveFileName("quake");  // a write leaves the record on its path, without a file name
  EXPECT_EQ(ondrel::WriteSeismicWaveFile(w, s.data()), 1);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("quake.vkwv")).size(), 2048u + 16u);
  // The application object is shared by the tests in this process, so the title is cleared again.
  ondrel::App().SetMessageTitle("");
}

TEST(WaveFile, AnOverwriteThatFailsPartWayLeavesTheOldFile) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec(plat::kIdYes);
  std::vector<double> s;
  CSeismicWaveInfo w = MakeWave(dir.path(), 1000, s);
  const std::string old(3000, 'o');
  testsupport::WriteBytes(dir.file("quake.vkwv"), old);
  {
    // The limit lies between the old file's 3000 bytes and the 2048 + 8000 bytes of the new one,
    // so the write starts but cannot finish. The inner scope lifts the limit before the checks.
    testsupport::FileSizeLimit limit(4000);
    EXPECT_EQ(ondrel::WriteSeismicWaveFile(w, s.data()), -1);
  }
  ASSERT_EQ(rec.boxes.size(), 2u);  // the overwrite question, then the failure
  EXPECT_NE(rec.boxes[1].text.find("quake.vkwv"), std::string::npos);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("quake.vkwv")), old);
  // A failed write must also leave no temporary file in the folder.
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"quake.vkwv"}).empty());
}

TEST(WaveFile, StandardKindWritesIntoIndividualFolder) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  std::vector<double> s;
  CSeismicWaveInfo w = MakeWave(dir.path() + "/ind", 1, s);
  plat::CreateDirectories(dir.path() + "/ind");
  w.SetStandardFolder(dir.path());
  // Folder kind 2 changes the extension to .vkwv0, but the file still goes to the individual
  // folder and not to the standard one.
  w.SetWaveFolderKind(2);
  w.SetWaveFileName("std");
  ASSERT_EQ(ondrel::WriteSeismicWaveFile(w, s.data()), 0);
  EXPECT_TRUE(plat::FileExists(dir.path() + "/ind/std.vkwv0"));
}

// Writing refuses records whose texts or parameters would not fit their header fields.
TEST(WaveFile, WriterRefusesWhatTheHeaderCannotHold) {
  struct Case {
    const char* what;
    void (*spoil)(CSeismicWaveInfo&);
    bool refused;
  };
  // The name has the room from 30 to 1024, which is 994 bytes. The source texts share the room
  // from 1282 to 2048 less the 2 bytes of the second length, which is 764 bytes: 700 + 64 fits and
  // 700 + 65 does not. The start row is stored in 16 signed bits, so 40000 is beyond 32767.
  const Case cases[] = {
      {"name of 994 bytes fits", [](CSeismicWaveInfo& w) { w.waveName.assign(994, 'n'); }, false},
      {"name of 995 bytes", [](CSeismicWaveInfo& w) { w.waveName.assign(995, 'n'); }, true},
      {"source texts of 764 bytes fit",
       [](CSeismicWaveInfo& w) {
         w.sourceName.assign(700, 's');
         w.convertedSourcePath.assign(64, 'c');
       },
       false},
      {"source texts of 765 bytes",
       [](CSeismicWaveInfo& w) {
         w.sourceName.assign(700, 's');
         w.convertedSourcePath.assign(65, 'c');
       },
       true},
      {"start row beyond 16 bits", [](CSeismicWaveInfo& w) { w.startRow = 40000; }, true},
      {"negative count", [](CSeismicWaveInfo& w) { w.sampleCount = -1; }, true},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps an accepted file from raising the overwrite question in the
    // next one.
    testsupport::ScratchDir dir;
    testsupport::MessageRecorder rec;
    std::vector<double> s;
    CSeismicWaveInfo w = MakeWave(dir.path(), 3, s);
    c.spoil(w);
    const int result = ondrel::WriteSeismicWaveFile(w, s.data());
    EXPECT_EQ(result, c.refused ? -1 : 0) << c.what;
    EXPECT_EQ(plat::FileExists(dir.file("quake.vkwv")), !c.refused) << c.what;
    EXPECT_EQ(rec.boxes.size(), c.refused ? 1u : 0u) << c.what;
    // At the largest accepted lengths the texts must come back whole, not merely be written.
    if (!c.refused) {
      CSeismicWaveInfo r;
      ASSERT_EQ(ondrel::ReadSeismicWaveFile(r, dir.file("quake.vkwv"), nullptr, true), 1) << c.what;
      EXPECT_EQ(r.waveName, w.waveName) << c.what;
      EXPECT_EQ(r.sourceName, w.sourceName) << c.what;
      EXPECT_EQ(r.convertedSourcePath, w.convertedSourcePath) << c.what;
    }
  }
}

// Damaged or foreign files are refused with one message and leave the record as it was.
// The bytes of a sound file of three samples, written in `dir`.
std::string GoodFileBytes(testsupport::ScratchDir& dir) {
  testsupport::MessageRecorder rec;
  std::vector<double> s;
  CSeismicWaveInfo w = MakeWave(dir.path(), 3, s);
  // ASSERT macros need a void function, so failure is reported as an empty string, which the
  // callers check.
  if (ondrel::WriteSeismicWaveFile(w, s.data()) != 0) return {};
  return testsupport::ReadBytes(dir.file("quake.vkwv"));
}

TEST(WaveFile, ReaderRefusesDamagedFiles) {
  testsupport::ScratchDir dir;
  const std::string good = GoodFileBytes(dir);
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* what;
    void (*spoil)(std::string&);
  };
  // The lengths sit one past their limits. A name may have 1024 - 30 = 994 bytes and a source name
  // 764. The converted path starts at 1298 after the 14-byte source name, so 2048 - 1298 = 750
  // bytes are left for it and 751 is refused.
  const Case cases[] = {
      {"magic in other case", [](std::string& b) { b[0] = 't'; }},
      {"magic last byte", [](std::string& b) { b[19] = 'w'; }},
      {"empty file", [](std::string& b) { b.clear(); }},
      {"cut inside the magic", [](std::string& b) { b.resize(10); }},
      {"cut inside the header", [](std::string& b) { b.resize(2047); }},
      {"fewer samples than counted", [](std::string& b) { b.resize(b.size() - 1); }},
      {"count far beyond the file", [](std::string& b) { SetI32(b, 1056, 0x7FFFFFFF); }},
      {"negative count", [](std::string& b) { SetI32(b, 1056, -5); }},
      {"name length beyond its room", [](std::string& b) { SetI16(b, 28, 995); }},
      {"negative name length", [](std::string& b) { SetI16(b, 28, -1); }},
      {"source name beyond the header", [](std::string& b) { SetI16(b, 1280, 765); }},
      {"negative source name length", [](std::string& b) { SetI16(b, 1280, -2); }},
      {"converted path beyond the header", [](std::string& b) { SetI16(b, 1296, 751); }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.spoil(bytes);
    const std::string path = dir.file("bad.vkwv");
    testsupport::WriteBytes(path, bytes);
    testsupport::MessageRecorder rec;
    CSeismicWaveInfo r;
    // The record gets recognisable contents first, so a reader that stored fields before finishing
    // its checks would be noticed.
    r.waveName = "kept";
    r.samples = {1, 2};
    EXPECT_EQ(ondrel::ReadSeismicWaveFile(r, path, nullptr, true), 0) << c.what;
    ASSERT_EQ(rec.boxes.size(), 1u) << c.what;
    EXPECT_EQ(rec.boxes[0].text, kCannotRead) << c.what;
    EXPECT_EQ(r.waveName, "kept") << c.what;
    EXPECT_EQ(r.sampleCount, 0) << c.what;
    EXPECT_EQ(r.samples, (std::vector<double>{1, 2})) << c.what;
    // The path is taken over even when the file is refused, unlike the name, count and samples.
    EXPECT_EQ(r.fullPath, path) << c.what;
  }
}

void SetDouble(std::string& b, size_t off, double v) { ondrel::PutDouble(reinterpret_cast<unsigned char*>(b.data() + off), v); }

TEST(WaveFile, ReaderRefusesHeaderValuesOutOfRangeNamingTheField) {
  testsupport::ScratchDir dir;
  const std::string good = GoodFileBytes(dir);
  ASSERT_FALSE(good.empty());
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    size_t offset;
    double value;
    const char* message;
  };
  // The offsets are those of the five header doubles from 1120 on, in steps of 8. NaN needs its
  // own case because it compares false with both ends of a range.
  const Case cases[] = {
      {1120, 1e300, "地震波ファイルの波形の時間間隔が範囲外です（0～1）。\nこのファイルは読み込めません。"},
      {1120, std::numeric_limits<double>::quiet_NaN(), "地震波ファイルの波形の時間間隔が範囲外です（0～1）。\nこのファイルは読み込めません。"},
      {1128, 1e300, "地震波ファイルの読み込み倍率が範囲外です（0～1000000）。\nこのファイルは読み込めません。"},
      {1128, -1, "地震波ファイルの読み込み倍率が範囲外です（0～1000000）。\nこのファイルは読み込めません。"},
      {1136, 1.5e308, "地震波ファイルの最大加速度が範囲外です（0～100000）。\nこのファイルは読み込めません。"},
      {1136, -0.5, "地震波ファイルの最大加速度が範囲外です（0～100000）。\nこのファイルは読み込めません。"},
      {1144, inf, "地震波ファイルの最大速度が範囲外です（0～100000）。\nこのファイルは読み込めません。"},
      {1152, -inf, "地震波ファイルの最大変位が範囲外です（0～100000）。\nこのファイルは読み込めません。"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    SetDouble(bytes, c.offset, c.value);
    const std::string path = dir.file("bad.vkwv");
    testsupport::WriteBytes(path, bytes);
    testsupport::MessageRecorder rec;
    CSeismicWaveInfo r;
    r.waveName = "kept";
    EXPECT_EQ(ondrel::ReadSeismicWaveFile(r, path, nullptr, true), 0) << c.offset << " " << c.value;
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, c.message) << c.offset << " " << c.value;
    EXPECT_EQ(r.waveName, "kept");
  }
  // A step in range whose samples run past the longest wave the analysis takes.
  std::string bytes = good;
  // With a step of 1 s, 2002 samples last 2001 s, just over the limit of 2000. The file is
  // lengthened to hold all of them, so that the duration is refused and not a missing sample.
  SetDouble(bytes, 1120, 1.0);
  SetI32(bytes, 1056, 2002);
  bytes.resize(2048 + 8 * 2002);
  testsupport::WriteBytes(dir.file("long.vkwv"), bytes);
  testsupport::MessageRecorder rec;
  CSeismicWaveInfo r;
  EXPECT_EQ(ondrel::ReadSeismicWaveFile(r, dir.file("long.vkwv"), nullptr, false), 0);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].text, "地震波ファイルの継続時間が範囲外です（0～2000）。\nこのファイルは読み込めません。");
}

TEST(WaveFile, DamagedPeakAndScaleFilesAreRefusedAtTheirHeader) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"wave-peak-1e308.vkwv", "地震波ファイルの最大加速度が範囲外です（0～100000）。\nこのファイルは読み込めません。"},
      {"wave-scale-1e300.vkwv", "地震波ファイルの読み込み倍率が範囲外です（0～1000000）。\nこのファイルは読み込めません。"},
  };
  for (const auto& c : cases) {
    testsupport::MessageRecorder rec;
    CSeismicWaveInfo r;
    // A header-only read is enough to refuse these files; the peak and scale checks do not wait
    // for the samples.
    EXPECT_EQ(ondrel::ReadSeismicWaveFile(r, std::string(SUITE_TEST_DATA) + "/" + c.file, nullptr, false), 0);
    ASSERT_EQ(rec.boxes.size(), 1u) << c.file;
    EXPECT_EQ(rec.boxes[0].text, c.message);
  }
}

TEST(WaveFile, MissingFilesAreReported) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  CSeismicWaveInfo r;
  EXPECT_EQ(ondrel::ReadSeismicWaveFile(r, dir.file("none.vkwv"), nullptr, true), 0);
  // The refused read left the count at 0, and the samples-only reader takes its count from the
  // record, so it is set by hand.
  r.sampleCount = 3;
  std::vector<double> buf(3);
  EXPECT_EQ(ondrel::ReadSeismicWaveSamples(r, dir.file("none.vkwv"), buf.data()), 0);
  ASSERT_EQ(rec.boxes.size(), 2u);
  EXPECT_EQ(rec.boxes[0].text, "地震波ファイルが存在しません。");
  EXPECT_EQ(rec.boxes[1].text, "ファイルが存在しません。");
}

TEST(WaveFile, SamplesOnlyReadGivesWhatTheFileHolds) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  std::vector<double> s;
  CSeismicWaveInfo w = MakeWave(dir.path(), 3, s);
  ASSERT_EQ(ondrel::WriteSeismicWaveFile(w, s.data()), 0);
  std::string b = testsupport::ReadBytes(dir.file("quake.vkwv"));
  // Dropping 8 bytes removes exactly the last sample, while the header still counts three.
  b.resize(b.size() - 8);
  testsupport::WriteBytes(dir.file("short.vkwv"), b);

  CSeismicWaveInfo r;
  std::vector<double> buf(3, -1);
  // The record's own count of 0 decides here, not the 3 in the file's header.
  EXPECT_EQ(ondrel::ReadSeismicWaveSamples(r, dir.file("short.vkwv"), buf.data()), 0);  // count 0
  r.sampleCount = 3;
  EXPECT_EQ(ondrel::ReadSeismicWaveSamples(r, dir.file("short.vkwv"), buf.data()), 2);
  // The third value keeps its -1: the reader writes only the samples it found and gives their
  // number, so callers must compare that with the count.
  EXPECT_EQ(buf, (std::vector<double>{0.5, 1.5, -1}));
}

}  // namespace
