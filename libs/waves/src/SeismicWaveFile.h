// The library's own wave file (.vkwv): a 2048-byte header describing the wave, then the raw
// samples as doubles.
#pragma once

#include <string>

class CSeismicWaveInfo;

namespace ondrel {

constexpr char kSeismicWaveMagic[] = "Trembrix-SeismicWave";  // 20 bytes, no terminator in the file
constexpr int kSeismicWaveMagicSize = 20;
constexpr int kSeismicWaveHeaderSize = 2048;
// Room for the texts inside the header.
constexpr int kWaveNameLimit = 994;
constexpr int kSourceTextLimit = 764;

// Writes the header and sampleCount samples into the folder of the record's folder kind under
// its file name. Gives 0 for a new file, 1 for an overwritten one, -1 when nothing was written.
int WriteSeismicWaveFile(CSeismicWaveInfo& wave, const double* samples);
// Reads a wave file into the record (an empty path means the record's own). With `allocate`
// the record receives its own sample array; otherwise the samples go into `buffer` when
// given. Gives 1, or 0 after a message.
int ReadSeismicWaveFile(CSeismicWaveInfo& wave, const std::string& path, double* buffer, bool allocate);
// Reads only the samples of the record's file, trusting its sampleCount. Gives the number of
// samples read, or 0.
int ReadSeismicWaveSamples(CSeismicWaveInfo& wave, const std::string& path, double* buffer);

}  // namespace ondrel
