// The wave record file (.kx5) from which the solver programs read a ground motion: five
// 256-byte text blocks, ten 16-bit and ten 32-bit header values, then the samples as 32-bit
// integers in units of 1/10000.
#pragma once

#include <cstdint>
#include <string>

class CSeismicWaveInfo;

namespace ondrel {

constexpr int kWaveRecordTextBlockSize = 256;
constexpr int kWaveRecordTextBlocks = 5;
constexpr int kWaveRecordWordsOffset = 1280;
constexpr int kWaveRecordValuesOffset = 1300;
constexpr int kWaveRecordHeaderSize = 1340;
// The sample count is stored split at this step in two 16-bit words.
constexpr int kWaveRecordCountSplit = 32768;
// The solver programs hold this many samples per direction at most.
constexpr int kWaveRecordMaxSamples = 131072;

// The stored integer of a value: x * 10000 rounded half away from zero (after adding 1e-10).
// False when it does not fit a 32-bit integer.
bool ToWaveRecordInt(double x, int32_t& out);

// Writes the record's wave as a wave record file at `path`. The samples go out with the read
// scale applied, so that they agree with the peak values of the header. Gives 1 when the file
// was written with its samples, 0 otherwise.
int WriteWaveRecordFile(const std::string& path, CSeismicWaveInfo& wave);

}  // namespace ondrel
