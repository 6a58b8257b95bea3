/*
 * Builds wave record files byte by byte in a scratch folder and checks what the record readers
 * return or refuse. WaveBytes makes the file image; the tests write it whole or cut short, then
 * hand it to the readers on unit 18. The fixture holds the state and the texts, integers and
 * values the readers fill. Refusals are expected as FatalError.
 */
#include "solvercore/waverecord.h"

#include <gtest/gtest.h>

#include <vector>

#include "testsupport.h"

namespace {

using core::FatalError;

// The byte layout of a wave record file: texts, header integers and values, samples.
std::string WaveBytes(const std::string& title, const std::vector<int32_t>& samples, bool with_samples = true) {
  // Five blank-padded texts of 256 bytes take 1280 bytes, ten 16-bit integers bring that to 1300
  // and ten 32-bit values to 1340, where the samples begin. The cut lengths in the tests rely on
  // these offsets.
  std::string bytes;
  for (int t = 0; t < 5; ++t) {
    std::string text = t == 0 ? title : "text " + std::to_string(t + 1);
    text.resize(256, ' ');
    bytes += text;
  }
  auto put16 = [&](int v) { bytes.push_back(static_cast<char>(v & 0xFF)); bytes.push_back(static_cast<char>((v >> 8) & 0xFF)); };
  auto put32 = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  };
  int n = static_cast<int>(samples.size());
  // The sixth and seventh integers carry the sample count as remainder and quotient of 32768,
  // since a signed 16-bit field ends at 32767: 40000 samples become 7232 and 1.
  const int integers[10] = {1, 2, 3, 4, 5, n % 32768, n / 32768, 8, 9, 10};
  for (int v : integers) put16(v);
  const int32_t reals[10] = {400000, 200, 3000000, 0, 0, 0, 0, 0, 0, -5};
  for (int32_t v : reals) put32(v);
  if (with_samples) {
    for (int32_t v : samples) put32(v);
  }
  return bytes;
}

struct WaveFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::WaveTexts texts;
  core::WaveHeaderIntegers integers{};
  core::WaveHeaderReals reals{};
  // s may have at most 256 characters; the unsigned subtraction would wrap for a longer one.
  std::string Padded(const std::string& s) { return s + std::string(256 - s.size(), ' '); }
};

TEST_F(WaveFixture, RecordReadsBackWithItsSamples) {
  std::vector<int32_t> samples(40000);
  for (int j = 0; j < 40000; ++j) samples[static_cast<size_t>(j)] = j - 20000;
  samples[0] = 12345;
  samples[1] = -5;
  testsupport::WriteBytes(dir.file("EL.kx5"), WaveBytes("EL CENTRO 1940 NS", samples));
  std::vector<double> buffer(core::WAVE_SAMPLE_CAPACITY, -1.0);
  core::ReadWaveRecord(state, 18, Padded(dir.path()), Padded("EL"), texts, integers, reals, buffer.data());
  EXPECT_EQ(texts[0].substr(0, 17), "EL CENTRO 1940 NS");
  EXPECT_EQ(texts[0].size(), 256u);
  EXPECT_EQ(texts[4].substr(0, 6), "text 5");
  EXPECT_EQ(integers[5], 7232);
  EXPECT_EQ(integers[6], 1);
  // Values and samples are stored in ten-thousandths: 400000 reads back as 40.0 and the sample
  // 12345 as 1.2345.
  EXPECT_DOUBLE_EQ(reals[0], 40.0);
  EXPECT_DOUBLE_EQ(reals[1], 0.02);
  EXPECT_DOUBLE_EQ(reals[9], -0.0005);
  EXPECT_DOUBLE_EQ(buffer[0], 1.2345);
  EXPECT_DOUBLE_EQ(buffer[1], -0.0005);
  EXPECT_DOUBLE_EQ(buffer[39999], 19999 / 10000.0);
  EXPECT_EQ(buffer[40000], -1.0);  // nothing past the record
  EXPECT_FALSE(state.files.IsOpen(18));
}

TEST_F(WaveFixture, ShorterReadsAndEmptyRecords) {
  // 1280 bytes hold the texts alone, so the text reader succeeds while the info reader fails for
  // want of the integers.
  testsupport::WriteBytes(dir.file("T.kx5"), WaveBytes("T", {}).substr(0, 1280));
  core::ReadWaveRecordTexts(state, 18, Padded(dir.path()), Padded("T"), texts);
  EXPECT_EQ(texts[0], Padded("T"));
  EXPECT_THROW(core::ReadWaveRecordInfo(state, 18, Padded(dir.path()), Padded("T"), texts, integers, reals),
               FatalError);
  testsupport::WriteBytes(dir.file("Z.kx5"), WaveBytes("Z", {}));
  double untouched[2] = {7.0, 7.0};
  core::ReadWaveRecord(state, 18, dir.path(), "Z", texts, integers, reals, untouched);
  EXPECT_EQ(untouched[0], 7.0);
}

TEST_F(WaveFixture, RecordsBeyondTheBufferOrTheFileAreRefused) {
  // One sample more than the capacity, with all of them in the file, so the refusal comes from the
  // buffer limit and not from a short file.
  std::vector<int32_t> samples(core::WAVE_SAMPLE_CAPACITY + 1, 1);
  testsupport::WriteBytes(dir.file("BIG.kx5"), WaveBytes("BIG", samples));
  std::vector<double> buffer(core::WAVE_SAMPLE_CAPACITY);
  try {
    core::ReadWaveRecord(state, 18, dir.path(), "BIG", texts, integers, reals, buffer.data());
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("BIG.kx5"), std::string::npos) << e.what();
    EXPECT_EQ(e.unit(), 18);
  }
  // 1340 + 8 bytes keep two of the three samples that the header announces.
  testsupport::WriteBytes(dir.file("CUT.kx5"), WaveBytes("CUT", {1, 2, 3}).substr(0, 1340 + 8));
  EXPECT_THROW(core::ReadWaveRecord(state, 18, dir.path(), "CUT", texts, integers, reals, buffer.data()), FatalError);
  EXPECT_THROW(core::ReadWaveRecordTexts(state, 18, dir.path(), "NONE", texts), FatalError);
  EXPECT_THROW(core::WaveRecordPath(std::string(256, ' '), "EL"), FatalError);
  EXPECT_EQ(core::WaveRecordPath("W   ", "EL   "), "W/EL.kx5");
}

}  // namespace
