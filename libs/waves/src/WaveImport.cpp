/*
 * Brings waves from other file forms into a record: delimited or fixed-width text, the older
 * binary wave file and the wave record file. The header readers fill in the sampling and
 * description from a binary source, or give the count and step of a text one. The sample readers
 * then deliver up to sampleCount values into a buffer of the caller, so the count must be set
 * before them. SaveConvertedWave ties this together by asking for a name, importing the samples
 * through the reader for the source type and writing the library's own wave file.
 */
#include "WaveImport.h"

#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "ByteOrder.h"
#include "OndrelApp.h"
#include "SeismicWaveFile.h"
#include "SeismicWaveInfo.h"
#include "WaveRecordFile.h"
#include "platform/blanks.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace ondrel {

namespace {

const char kMsgCannotRead[] = "このファイルは読み込めません。";

// The older converted wave file (.vwv): the fields the import takes.
constexpr int kVwvOffCount16 = 64;
constexpr int kVwvOffStartRow = 68;
constexpr int kVwvOffStartColumn = 70;
constexpr int kVwvOffValuesPerLine = 72;
constexpr int kVwvOffDigitsPerValue = 74;
constexpr int kVwvOffCount32 = 76;
constexpr int kVwvOffTitle = 512;
constexpr int kVwvTitleSize = 256;
constexpr int kVwvOffTimeStep = 768;
constexpr int kVwvOffMaxAcceleration = 784;
constexpr int kVwvOffMaxVelocity = 792;
// Ends right after the last field taken, 792 + 8 = 800. The samples begin later, at 1024, so
// reading them needs a seek of its own.
constexpr int kVwvHeaderRead = 800;
constexpr int kVwvOffSamples = 1024;

// An explicit path wins; otherwise text sources are found through sourceName, whereas
// BinarySourcePath uses convertedSourcePath.
std::string TextSourcePath(const CSeismicWaveInfo& wave, const std::string& path) {
  return path.empty() ? wave.sourceName : path;
}
std::string BinarySourcePath(const CSeismicWaveInfo& wave, const std::string& path) {
  return path.empty() ? wave.convertedSourcePath : path;
}

bool CheckExists(const std::string& path) {
  if (plat::FileExists(path)) return true;
  OndrelError(plat::Format("ファイルが存在しません。\n%s", path.c_str()));
  return false;
}
void OpenFailed() { OndrelError("ファイルのオープンに失敗しました。"); }

// White space as the C library counts it in the "C" locale.
std::string_view SkipSpace(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && plat::IsBlank(s[i], plat::Blanks::AsciiWhite)) ++i;
  return s.substr(i);
}

// Splits a line of a delimited source. The separators are all below 0x40, so they are never
// the second byte of a two-byte character and a byte search is safe. Gives up to `limit`
// fields to `emit`; gives the number of fields taken.
template <typename Emit>
int SplitDelimited(std::string_view line, int limit, Emit emit) {
  int taken = 0;
  std::string_view rest = SkipSpace(line);
  while (!rest.empty() && taken < limit) {
    const size_t sep = rest.find_first_of(", \t\n");
    std::string_view field = sep == std::string_view::npos ? rest : rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    emit(field);
    ++taken;
    // White space after a separator is dropped, so "1, 2" gives two fields and not an empty one
    // between them.
    rest = SkipSpace(rest);
  }
  return taken;
}

bool HasDigit(std::string_view s) {
  for (char c : s)
    if (c >= '0' && c <= '9') return true;
  return false;
}

// Reads the first `size` bytes of a binary source; false with the refusal message when the
// file is shorter.
bool ReadHead(plat::BinaryFile& file, std::vector<unsigned char>& head, size_t size) {
  head.assign(size, 0);
  if (file.Read(head.data(), size) < size) {
    OndrelError(kMsgCannotRead);
    return false;
  }
  return true;
}

// Opens a binary wave file and reads its fixed header and its length; every failure is
// reported to the user and gives false.
bool ReadBinaryHeader(const std::string& source, size_t size, std::vector<unsigned char>& head,
                      uint64_t& length) {
  if (!CheckExists(source)) return false;
  plat::BinaryFile file;
  if (!file.Open(source, plat::kModeRead)) {
    OpenFailed();
    return false;
  }
  try {
    if (!ReadHead(file, head, size)) return false;
    length = file.Length();
  } catch (const plat::FileError& e) {
    plat::ReportError(e);
    return false;
  }
  return true;
}

// Samples stored from `offset` on as `width`-byte little-endian values, at most `count`;
// a file shorter than its count gives what it holds.
int ReadSampleBlock(const std::string& path, int64_t offset, int count, int width, double* out) {
  if (count <= 0) return 0;
  if (!CheckExists(path)) return 0;
  plat::BinaryFile file;
  if (!file.Open(path, plat::kModeRead)) {
    OpenFailed();
    return 0;
  }
  try {
    const uint64_t length = file.Length();
    const uint64_t held = length > static_cast<uint64_t>(offset) ? (length - offset) / width : 0;
    // The count is cut before the buffer is allocated, so its size is bounded by the file and not
    // by what the header claims.
    if (held < static_cast<uint64_t>(count)) count = static_cast<int>(held);
    file.Seek(offset, plat::BinaryFile::kBegin);
    std::vector<unsigned char> bytes(static_cast<size_t>(count) * width);
    const size_t got = file.Read(bytes.data(), bytes.size()) / width;
    for (size_t i = 0; i < got; ++i) {
      const unsigned char* p = bytes.data() + i * width;
      out[i] = width == 8 ? GetDouble(p) : GetI32(p) / 10000.0;
    }
    return static_cast<int>(got);
  } catch (const plat::FileError& e) {
    plat::ReportError(e);
    return 0;
  }
}

}  // namespace

// Gives the number of values stored, 0 after a reported failure, or -1 when a fixed-width field
// holds no digit. The buffer out needs room for sampleCount values, and a source that ends early
// gives a smaller number.
int ImportWaveText(CSeismicWaveInfo& wave, double* out, const std::string& path) {
  const std::string source = TextSourcePath(wave, path);
  if (!CheckExists(source)) return 0;
  plat::TextReader reader;
  if (!reader.Open(source)) {
    OpenFailed();
    return 0;
  }

  std::string line;
  // startRow counts from 1, so a value of 3 skips two lines, and 1 or less skips none. A source
  // with fewer lines leaves nothing to read below.
  for (int row = 1; row < wave.startRow; ++row)
    if (!reader.ReadLine(line)) break;

  const int count = wave.sampleCount;
  int result = 0;
  if (wave.sourceType == kWaveSourceFixedWidth) {
    // startColumn also counts from 1, in bytes. With column 11, width 10 and two values per line,
    // the fields are bytes 10 to 19 and 20 to 29, counted from 0.
    const size_t column = wave.startColumn > 1 ? static_cast<size_t>(wave.startColumn - 1) : 0;
    const size_t width = wave.digitsPerValue > 0 ? static_cast<size_t>(wave.digitsPerValue) : 0;
    while (reader.ReadLine(line) && result < count && result >= 0) {
      std::string_view rest = column < line.size() ? std::string_view(line).substr(column) : std::string_view();
      for (int k = 0; k < wave.valuesPerLine && result < count; ++k) {
        std::string_view field = rest.substr(0, width);
        // A blank or missing field means the layout does not match the source. The -1 ends the
        // outer loop as well, and the caller can tell it from a short file.
        if (!HasDigit(field)) {
          result = -1;
          break;
        }
        out[result++] = plat::AtoF(field);
        rest.remove_prefix(field.size());
      }
    }
  } else {
    // The count is tested before the next line is read, and the limit passed on shrinks with each
    // line, so the lambda cannot write past the end of out.
    while (result < count && reader.ReadLine(line))
      SplitDelimited(line, count - result, [&](std::string_view field) { out[result++] = plat::AtoF(field); });
  }
  // ReadLine ends the loops above on a read failure just as it does at the end of the text, so the
  // two are told apart here.
  if (reader.Failed()) {
    // Values of a file that stopped part way are not the wave.
    OndrelError(reader.Problem());
    return 0;
  }
  reader.Close();
  return result;
}

// Takes count and step from the first line, so "3000 0.01" gives 3000 and sets the step to 0.01.
// The record itself is not changed; the caller stores the results.
int ReadAccFileHeader(CSeismicWaveInfo& wave, double* timeStep, const std::string& path) {
  const std::string source = TextSourcePath(wave, path);
  if (!CheckExists(source)) return 0;
  plat::TextReader reader;
  if (!reader.Open(source)) {
    OpenFailed();
    return 0;
  }
  std::string line;
  const bool haveLine = reader.ReadLine(line);
  if (reader.Failed()) {
    OndrelError(reader.Problem());
    return 0;
  }
  reader.Close();

  std::string_view fields[2];
  // The index lives inside the lambda and advances with each field; the limit of 2 keeps it within
  // the array. The views point into line, which must stay unchanged until they are converted.
  const int taken = haveLine ? SplitDelimited(line, 2, [&, i = 0](std::string_view f) mutable { fields[i++] = f; }) : 0;
  const long count = taken == 2 ? plat::AtoI(fields[0]) : 0;
  // Every value takes at least one byte of the file: a larger count is not this file's.
  if (taken != 2 || count <= 0 || count > INT32_MAX || count > plat::FileSize(source)) {
    OndrelError(plat::Format("ファイルからデータ数と時間間隔を読み込めませんでした。\n%s", source.c_str()));
    return 0;
  }
  if (timeStep) *timeStep = plat::AtoF(fields[1]);
  return static_cast<int>(count);
}

int ReadVwvFileHeader(CSeismicWaveInfo& wave, const std::string& path) {
  std::vector<unsigned char> h;
  uint64_t length = 0;
  if (!ReadBinaryHeader(BinarySourcePath(wave, path), kVwvHeaderRead, h, length)) return 0;

  int count = wave.sampleCount;
  const int count16 = GetI16(h.data() + kVwvOffCount16);
  const int count32 = GetI32(h.data() + kVwvOffCount32);
  // The 32-bit count wins when both are positive. If neither is, the record's own count stands and
  // the length test is skipped. A 32-bit count of 40000 needs 1024 + 320000 = 321024 bytes.
  if (count16 > 0) count = count16;
  if (count32 > 0) count = count32;
  // A count the file cannot hold marks a damaged file; the record stays as it was.
  if ((count16 > 0 || count32 > 0) &&
      (length < static_cast<uint64_t>(kVwvOffSamples) ||
       (length - kVwvOffSamples) / 8 < static_cast<uint64_t>(count))) {
    OndrelError(kMsgCannotRead);
    return 0;
  }

  if (count16 > 0) {
    wave.sampleCount = count16;
    wave.RecomputeDuration();
  }
  wave.startRow = GetI16(h.data() + kVwvOffStartRow);
  wave.startColumn = GetI16(h.data() + kVwvOffStartColumn);
  wave.valuesPerLine = GetI16(h.data() + kVwvOffValuesPerLine);
  wave.digitsPerValue = GetI16(h.data() + kVwvOffDigitsPerValue);
  if (count32 > 0) {
    wave.sampleCount = count32;
    wave.RecomputeDuration();
  }
  wave.sourceName = GetFixedText(h.data() + kVwvOffTitle, kVwvTitleSize);
  wave.timeStep = GetDouble(h.data() + kVwvOffTimeStep);
  // Repeated after the step is read, because the earlier calls still used the record's previous
  // step; this one settles the duration.
  wave.RecomputeDuration();
  wave.maxAcceleration = GetDouble(h.data() + kVwvOffMaxAcceleration);
  wave.maxVelocity = GetDouble(h.data() + kVwvOffMaxVelocity);
  return 1;
}

int ImportVwvFileData(CSeismicWaveInfo& wave, double* out, const std::string& path) {
  return ReadSampleBlock(BinarySourcePath(wave, path), kVwvOffSamples, wave.sampleCount, 8, out);
}

int ReadWaveRecordHeader(CSeismicWaveInfo& wave, const std::string& path) {
  std::vector<unsigned char> h;
  uint64_t length = 0;
  if (!ReadBinaryHeader(BinarySourcePath(wave, path), kWaveRecordHeaderSize, h, length)) return 0;

  const unsigned char* w = h.data() + kWaveRecordWordsOffset;
  const unsigned char* d = h.data() + kWaveRecordValuesOffset;
  // The count is split over two 16-bit words, the second counting multiples of
  // kWaveRecordCountSplit.
  const int count = GetI16(w + 10) + kWaveRecordCountSplit * GetI16(w + 12);
  // ReadBinaryHeader has already refused files shorter than the header, so the unsigned
  // subtraction cannot wrap. Each sample takes 4 bytes here, not 8.
  if (count < 0 || (length - kWaveRecordHeaderSize) / 4 < static_cast<uint64_t>(count)) {
    OndrelError(kMsgCannotRead);
    return 0;
  }
  // The record's source name is taken from the second text block, which starts one block size into
  // the header.
  wave.sourceName = GetFixedText(h.data() + kWaveRecordTextBlockSize, kWaveRecordTextBlockSize);
  wave.startRow = GetI16(w + 2);
  wave.startColumn = GetI16(w + 4);
  wave.valuesPerLine = GetI16(w + 6);
  wave.digitsPerValue = GetI16(w + 8);
  wave.sampleCount = count;
  // Step and peaks are whole numbers of ten-thousandths: a stored 100 is a step of 0.01.
  wave.timeStep = GetI32(d + 4) / 10000.0;
  wave.maxAcceleration = GetI32(d + 8) / 10000.0;
  wave.maxVelocity = GetI32(d + 12) / 10000.0;
  wave.maxDisplacement = GetI32(d + 16) / 10000.0;
  wave.RecomputeDuration();
  return 1;
}

int ImportWaveRecordData(const std::string& path, CSeismicWaveInfo& wave, double* out) {
  return ReadSampleBlock(BinarySourcePath(wave, path), kWaveRecordHeaderSize, wave.sampleCount, 4, out);
}

// Binary types have their own readers; the rest is text, where ImportWaveText itself tells fixed
// width from delimited.
int ImportSourceSamples(CSeismicWaveInfo& wave, double* out) {
  switch (wave.sourceType) {
    case kWaveSourceVwv: return ImportVwvFileData(wave, out, std::string());
    case kWaveSourceRecord: return ImportWaveRecordData(std::string(), wave, out);
    default: return ImportWaveText(wave, out, std::string());
  }
}

// Gives the result of WriteSeismicWaveFile, or -1 when nothing was saved. The order matters: the
// name is settled before the import, since writing builds its path from fileName.
int SaveConvertedWave(CSeismicWaveInfo& wave) {
  // Standard waves are read-only.
  if (wave.folderKind == kWaveFolderStandard) return -1;

  SaveWaveNameRequest request;
  request.folderKind = wave.folderKind;
  request.individualFolder = wave.individualFolder;
  request.commonFolder = wave.commonFolder;
  request.fileName = wave.fileName;
  if (request.fileName.empty()) {
    request.fileName = wave.GetWaveFileName();
    // GetWaveFileName stored the name it found. It is cleared again so that a cancelled prompt
    // leaves the record with its explicit path.
    wave.fileName.clear();
    if (request.fileName.empty()) request.fileName = wave.waveName;
  }
  std::string name;
  if (!PromptSaveWaveName(request, name)) return -1;
  // The extension is added before SetWaveFileName, which would otherwise replace everything from
  // the last dot: "wave.1" becomes "wave.1.vkwv" and not "wave.vkwv".
  if (plat::ToLowerAscii(name).find(".vkwv") == std::string::npos) name += ".vkwv";
  wave.SetWaveFileName(name);

  if (wave.sampleCount <= 0) return -1;
  std::vector<double> samples;
  try {
    samples.assign(static_cast<size_t>(wave.sampleCount), 0.0);
  } catch (const std::bad_alloc& e) {
    plat::ReportError(e);
    return -1;
  }
  const int got = ImportSourceSamples(wave, samples.data());
  // An incomplete import is dropped, as the rest of the buffer would be saved as zeros; the first
  // test also catches the -1 of a fixed-width mismatch.
  if (got < 1 || got < wave.sampleCount) return -1;
  return WriteSeismicWaveFile(wave, samples.data());
}

}  // namespace ondrel
