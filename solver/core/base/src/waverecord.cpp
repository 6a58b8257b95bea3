/*
 * Builds the path of a wave record and reads the file from front to back: fixed-length texts, then
 * header integers and reals, then samples. The three public readers go through ReadWave and differ
 * in the depth and the outputs they pass, so the field order of the file is kept in one place.
 */
#include "solvercore/waverecord.h"

#include <vector>

#include "platform/blanks.h"
#include "platform/path.h"
#include "solvercore/control.h"
#include "solvercore/filenames.h"

namespace core {

std::string WaveRecordPath(std::string_view folder, std::string_view name) {
  // Trailing blanks left on the name would end up between it and the extension.
  const std::string f(plat::Trim(folder, plat::Blanks::Spaces, plat::Ends::Back));
  const std::string n(plat::Trim(name, plat::Blanks::Spaces, plat::Ends::Back));
  // A blank folder would put the file at the root of the file system.
  if (f.empty()) FailRun("wave folder is blank; wave record \"" + n + "\" cannot be found");
  return plat::JoinPath(f, n + WAVE_RECORD_EXTENSION);
}

namespace {
enum class Depth {
  kTexts,
  kInfo,
  kAll
};

// Pointers may be null where the depth returns before their use: kTexts needs none of them, kInfo
// needs integers and reals.
void ReadWave(CoreState& state, int unit, std::string_view folder, std::string_view name, WaveTexts& texts,
              WaveHeaderIntegers* integers, WaveHeaderReals* reals, double* samples, int32_t capacity, Depth depth) {
  FileUnits& files = state.files;
  files.OpenBinary(unit, WaveRecordPath(folder, name));
  UnitGuard guard(files, unit);
  for (std::string& text : texts) {
    text.assign(WAVE_TEXT_BYTES, ' ');
    files.ReadBytes(unit, text.data(), WAVE_TEXT_BYTES);
  }
  if (depth == Depth::kTexts) return;
  for (int16_t& v : *integers) v = files.ReadBinaryShort(unit);
  // Reals and samples are stored as whole ten-thousandths: 12345 becomes 1.2345.
  for (double& v : *reals) v = files.ReadBinaryLong(unit) / 10000.0;
  if (depth == Depth::kInfo) return;
  const int32_t n = WaveSampleCount(*integers);
  if (n <= 0) return;
  // Checked before any sample is read, since the loop below writes n values through a bare
  // pointer. A count of 0 or less leaves samples untouched.
  if (n > capacity) {
    files.Fail(unit, "wave record holds " + std::to_string(n) + " samples, at most " + std::to_string(capacity) +
                         " can be read");
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(n) * 4);
  files.ReadBytes(unit, bytes.data(), bytes.size());
  for (int32_t j = 0; j < n; ++j) samples[j] = DecodeLong(&bytes[static_cast<size_t>(j) * 4]) / 10000.0;
}
}  // namespace

void ReadWaveRecordTexts(CoreState& state, int unit, std::string_view folder, std::string_view name, WaveTexts& texts) {
  ReadWave(state, unit, folder, name, texts, nullptr, nullptr, nullptr, 0, Depth::kTexts);
}

void ReadWaveRecordInfo(CoreState& state, int unit, std::string_view folder, std::string_view name, WaveTexts& texts,
                        WaveHeaderIntegers& integers, WaveHeaderReals& reals) {
  ReadWave(state, unit, folder, name, texts, &integers, &reals, nullptr, 0, Depth::kInfo);
}

void ReadWaveRecord(CoreState& state, int unit, std::string_view folder, std::string_view name, WaveTexts& texts,
                    WaveHeaderIntegers& integers, WaveHeaderReals& reals, double* samples, int32_t capacity) {
  ReadWave(state, unit, folder, name, texts, &integers, &reals, samples, capacity, Depth::kAll);
}

}  // namespace core
