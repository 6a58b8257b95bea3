// Reading the binary wave record files (the wave's name and ".kx5" in the wave folder): five
// 256-byte texts, ten 16-bit and ten 32-bit header values, then the samples as 32-bit integers
// scaled by 10000. The sample count is header integer 6 + 32768 * header integer 7.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "solvercore/state.h"

namespace core {

using WaveTexts = std::array<std::string, 5>;  // 256 characters each
using WaveHeaderIntegers = std::array<int16_t, 10>;
using WaveHeaderReals = std::array<double, 10>;

inline constexpr int WAVE_TEXT_BYTES = 256;
inline constexpr int WAVE_HEADER_BYTES = 5 * WAVE_TEXT_BYTES + 10 * 2 + 10 * 4;  // 1340

// The record's sample count, from header integers 6 and 7.
inline int32_t WaveSampleCount(const WaveHeaderIntegers& integers) {
  return static_cast<int32_t>(integers[5]) + 32768 * static_cast<int32_t>(integers[6]);
}

// The folder and the name up to their last non-blank characters, joined, and ".kx5".
std::string WaveRecordPath(std::string_view folder, std::string_view name);

void ReadWaveRecordTexts(CoreState& state, int unit, std::string_view folder, std::string_view name, WaveTexts& texts);
void ReadWaveRecordInfo(CoreState& state, int unit, std::string_view folder, std::string_view name, WaveTexts& texts,
                        WaveHeaderIntegers& integers, WaveHeaderReals& reals);
// Fills samples[0 .. n-1]. A record of more samples than `capacity` is refused (the run ends
// with a message) rather than overrunning the caller's buffer; with n <= 0 the buffer is left
// as it was.
void ReadWaveRecord(CoreState& state, int unit, std::string_view folder, std::string_view name, WaveTexts& texts,
                    WaveHeaderIntegers& integers, WaveHeaderReals& reals, double* samples,
                    int32_t capacity = WAVE_SAMPLE_CAPACITY);

}  // namespace core
