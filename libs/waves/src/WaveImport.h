// Readers of the source files a wave is converted from, and the save that ends a conversion.
// An empty path means the record's source: its source name for text sources, its converted
// source path for the binary ones.
#pragma once

#include <string>

class CSeismicWaveInfo;

namespace ondrel {

// Delimited or fixed-width text (and the values of an acceleration text file) into `out`,
// at most sampleCount values. Gives the number read, 0 after a message, or -1 when a
// fixed-width field holds no digit.
int ImportWaveText(CSeismicWaveInfo& wave, double* out, const std::string& path);
// The count and time step on the first line of an acceleration text file. Gives the count,
// or 0 after a message; the record is not changed.
int ReadAccFileHeader(CSeismicWaveInfo& wave, double* timeStep, const std::string& path);
// Header of an older converted wave file (.vwv) into the record. Gives 1, or 0 after a message.
int ReadVwvFileHeader(CSeismicWaveInfo& wave, const std::string& path);
// Samples of a .vwv file. Gives the number read (sampleCount for a whole file), or 0.
int ImportVwvFileData(CSeismicWaveInfo& wave, double* out, const std::string& path);
// Header of a wave record file into the record. Gives 1, or 0 after a message.
int ReadWaveRecordHeader(CSeismicWaveInfo& wave, const std::string& path);
// Samples of a wave record file. Gives the number read (sampleCount for a whole file), or 0.
int ImportWaveRecordData(const std::string& path, CSeismicWaveInfo& wave, double* out);
// The samples of the record's source by its source type, from its own source path, into
// `out` of at least sampleCount values. Gives what the reader of that type gives.
int ImportSourceSamples(CSeismicWaveInfo& wave, double* out);
// Asks for the file name, imports the samples and writes the wave file. Gives 0 for a new
// file, 1 for an overwritten one, -1 when nothing was written.
int SaveConvertedWave(CSeismicWaveInfo& wave);

}  // namespace ondrel
