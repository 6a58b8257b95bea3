/*
 * Writes and reads a wave file made of a fixed-size header and the samples as 8-byte doubles.
 * Writing checks the record against the header's limits, settles the target path, asks before
 * overwriting, and builds the whole content in memory before it goes to a temporary file that
 * replaces the target. Reading parses the header into a separate structure and tests it before the
 * record's descriptive fields change, then takes the samples from the bytes that follow. A
 * samples-only read skips the header and relies on the count already in the record. Both
 * directions share the offsets below, so a changed offset affects files already written.
 */
#include "SeismicWaveFile.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "ByteOrder.h"
#include "OndrelApp.h"
#include "SeismicWaveInfo.h"
#include "WaveImport.h"
#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"

namespace ondrel {

namespace {

// Header offsets.
constexpr int kOffNameLength = 28;
// The name may take kWaveNameLimit bytes: 30 + 994 = 1024, exactly where the source type begins.
constexpr int kOffName = 30;
constexpr int kOffSourceType = 1024;
constexpr int kOffStartRow = 1026;
constexpr int kOffStartColumn = 1028;
constexpr int kOffValuesPerLine = 1030;
constexpr int kOffDigitsPerValue = 1032;
constexpr int kOffSampleCount = 1056;
constexpr int kOffTimeStep = 1120;
constexpr int kOffScale = 1128;
constexpr int kOffMaxAcceleration = 1136;
constexpr int kOffMaxVelocity = 1144;
constexpr int kOffMaxDisplacement = 1152;
constexpr int kOffSourceLength = 1280;
// Two texts share this area: the source name, then a 2-byte length placed directly after it, then
// the converted source path. With the texts at their joint limit, 1282 + 2 + 764 = 2048, the end
// of the header.
constexpr int kOffSourceName = 1282;

const char kMsgCannotRead[] = "このファイルは読み込めません。";

// The header keeps these fields in 16 bits; a larger int would be cut by the cast when written and
// come back as another number.
bool FitsInt16(int v) {
  return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

// What the header holds, parsed and checked before any of it reaches the record.
struct WaveHeader {
  std::string waveName;
  int sourceType = 0, startRow = 0, startColumn = 0, valuesPerLine = 0, digitsPerValue = 0;
  int sampleCount = 0;
  double timeStep = 0, scale = 0, maxAcceleration = 0, maxVelocity = 0, maxDisplacement = 0;
  std::string sourceName;
  std::string convertedSourcePath;
};

// Parses a whole header; false when its lengths or its count do not fit the file.
bool ParseHeader(const unsigned char* h, uint64_t fileLength, WaveHeader& out) {
  const int n = GetI16(h + kOffNameLength);
  if (n < 0 || n > kWaveNameLimit) return false;
  // A text read back ends at its first zero byte, as it did in the buffer it was read into.
  out.waveName = GetFixedText(h + kOffName, n);
  out.sourceType = GetI16(h + kOffSourceType);
  out.startRow = GetI16(h + kOffStartRow);
  out.startColumn = GetI16(h + kOffStartColumn);
  out.valuesPerLine = GetI16(h + kOffValuesPerLine);
  out.digitsPerValue = GetI16(h + kOffDigitsPerValue);
  out.sampleCount = GetI32(h + kOffSampleCount);
  if (out.sampleCount < 0) return false;
  // Dividing the bytes held avoids the overflow that multiplying the count could cause. A file of
  // 2128 bytes has 80 after its header, so a count of 10 passes and 11 is refused.
  if ((fileLength - kSeismicWaveHeaderSize) / 8 < static_cast<uint64_t>(out.sampleCount)) return false;
  out.timeStep = GetDouble(h + kOffTimeStep);
  out.scale = GetDouble(h + kOffScale);
  out.maxAcceleration = GetDouble(h + kOffMaxAcceleration);
  out.maxVelocity = GetDouble(h + kOffMaxVelocity);
  out.maxDisplacement = GetDouble(h + kOffMaxDisplacement);
  const int m = GetI16(h + kOffSourceLength);
  if (m < 0 || m > kSourceTextLimit) return false;
  // The position of the second length depends on m, so m has to be checked first; at most it is
  // 1282 + 764 = 2046, which leaves just the two bytes needed.
  const int o = GetI16(h + kOffSourceName + m);
  if (o < 0 || m + o > kSourceTextLimit) return false;
  out.sourceName = GetFixedText(h + kOffSourceName, m);
  out.convertedSourcePath = GetFixedText(h + kOffSourceName + m + 2, o);
  return true;
}

// Reads up to n doubles from the file's current position; gives the number of whole doubles read.
int ReadDoubles(plat::BinaryFile& file, double* out, int n) {
  if (n <= 0) return 0;
  const uint64_t length = file.Length(), at = file.Position();
  const uint64_t held = length > at ? (length - at) / 8 : 0;
  if (held < static_cast<uint64_t>(n)) n = static_cast<int>(held);
  std::vector<unsigned char> bytes(static_cast<size_t>(n) * 8);
  const size_t got = file.Read(bytes.data(), bytes.size()) / 8;
  for (size_t i = 0; i < got; ++i) out[i] = GetDouble(bytes.data() + 8 * i);
  return static_cast<int>(got);
}

// The caller's record breaks a limit of the header: the message that says which.
const char* WriteLimitMessage(const CSeismicWaveInfo& wave, const double* samples) {
  if (wave.waveName.size() > static_cast<size_t>(kWaveNameLimit))
    return "地震波名が長すぎるため保存できません。";
  if (wave.sourceName.size() + wave.convertedSourcePath.size() > static_cast<size_t>(kSourceTextLimit))
    return "変換元ファイルの名前が長すぎるため保存できません。";
  if (!FitsInt16(wave.sourceType) || !FitsInt16(wave.startRow) || !FitsInt16(wave.startColumn) ||
      !FitsInt16(wave.valuesPerLine) || !FitsInt16(wave.digitsPerValue))
    return "読み込み条件の値が範囲外のため保存できません。";
  if (wave.sampleCount < 0 || (wave.sampleCount > 0 && samples == nullptr))
    return "地震波のデータ数が正しくないため保存できません。";
  return nullptr;
}

}  // namespace

int WriteSeismicWaveFile(CSeismicWaveInfo& wave, const double* samples) {
  // Nothing reaches the file that would overrun a header field or the samples.
  if (const char* refusal = WriteLimitMessage(wave, samples)) {
    OndrelError(refusal);
    return -1;
  }

  std::string folder;
  if (wave.folderKind == kWaveFolderCommon)
    folder = wave.commonFolder;
  else
    folder = wave.individualFolder.empty() ? wave.standardFolder : wave.individualFolder;
  const std::string path = folder + "/" + wave.fileName;
  // The path is composed first because this call clears fileName. From here on the record carries
  // the explicit path, even if the user then declines to overwrite or the write fails.
  wave.BuildWaveFilePath(path);

  int result = 0;
  if (plat::FileExists(path)) {
    if (OndrelMessageBox("同じ名前のファイルが存在します。\n上書きしますか？",
                         plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
      return -1;
    result = 1;
  }

  // Written beside the old file and renamed over it: a failed write leaves the old one whole.
  plat::FileReplacement replacement;
  plat::BinaryFile file;
  if (!replacement.Begin(path) || !file.Open(replacement.TempPath(), plat::kModeWrite)) {
    OndrelError("ファイルのオープンに失敗しました。");
    return -1;
  }

  // Zero filling leaves the gaps between fields and the unused ends of the texts with defined
  // content.
  std::vector<unsigned char> h(kSeismicWaveHeaderSize, 0);
  std::memcpy(h.data(), kSeismicWaveMagic, kSeismicWaveMagicSize);
  PutI16(h.data() + kOffNameLength, static_cast<int16_t>(wave.waveName.size()));
  std::memcpy(h.data() + kOffName, wave.waveName.data(), wave.waveName.size());
  PutI16(h.data() + kOffSourceType, static_cast<int16_t>(wave.sourceType));
  PutI16(h.data() + kOffStartRow, static_cast<int16_t>(wave.startRow));
  PutI16(h.data() + kOffStartColumn, static_cast<int16_t>(wave.startColumn));
  PutI16(h.data() + kOffValuesPerLine, static_cast<int16_t>(wave.valuesPerLine));
  PutI16(h.data() + kOffDigitsPerValue, static_cast<int16_t>(wave.digitsPerValue));
  PutI32(h.data() + kOffSampleCount, wave.sampleCount);
  PutDouble(h.data() + kOffTimeStep, wave.timeStep);
  PutDouble(h.data() + kOffScale, wave.scale);
  PutDouble(h.data() + kOffMaxAcceleration, wave.maxAcceleration);
  PutDouble(h.data() + kOffMaxVelocity, wave.maxVelocity);
  PutDouble(h.data() + kOffMaxDisplacement, wave.maxDisplacement);
  const size_t m = wave.sourceName.size();
  PutI16(h.data() + kOffSourceLength, static_cast<int16_t>(m));
  std::memcpy(h.data() + kOffSourceName, wave.sourceName.data(), m);
  // The second text follows the first directly, so its length sits at an offset that varies with
  // m; ParseHeader finds it the same way.
  PutI16(h.data() + kOffSourceName + m, static_cast<int16_t>(wave.convertedSourcePath.size()));
  std::memcpy(h.data() + kOffSourceName + m + 2, wave.convertedSourcePath.data(), wave.convertedSourcePath.size());

  std::vector<unsigned char> body(static_cast<size_t>(wave.sampleCount) * 8);
  for (int i = 0; i < wave.sampleCount; ++i) PutDouble(body.data() + 8 * static_cast<size_t>(i), samples[i]);

  try {
    file.Write(h.data(), h.size());
    file.Write(body.data(), body.size());
    // Closed before Commit renames the file, and inside the try so that a FileError raised here
    // also prevents the replacement.
    file.Close();
  } catch (const plat::FileError& e) {
    // The error is rebuilt with the target path, because the file being written has the temporary
    // name, which the user never chose.
    plat::ReportError(plat::FileError(e.cause(), path, plat::FileErrorText(e.cause(), path)));
    return -1;
  }
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (!replacement.Commit(&cause)) {
    plat::ReportError(plat::FileError(cause, path, plat::FileErrorText(cause, path)));
    return -1;
  }
  return result;
}

// A non-empty path is stored in the record before the file is looked at, so it stays there even
// when the read fails. The other fields change only after the header has passed its tests.
int ReadSeismicWaveFile(CSeismicWaveInfo& wave, const std::string& path, double* buffer, bool allocate) {
  if (!path.empty()) wave.BuildWaveFilePath(path);
  const std::string filePath = wave.GetWaveFilePath();
  if (!plat::FileExists(filePath)) {
    OndrelError("地震波ファイルが存在しません。");
    return 0;
  }
  plat::BinaryFile file;
  if (!file.Open(filePath, plat::kModeRead)) {
    OndrelError("地震波ファイルのオープンに失敗しました。");
    return 0;
  }

  WaveHeader header;
  try {
    std::vector<unsigned char> h(kSeismicWaveHeaderSize, 0);
    const size_t got = file.Read(h.data(), h.size());
    // The order of the tests matters: the magic is compared only when its 20 bytes were read, and
    // ParseHeader runs only on a complete header, as its offsets and its length subtraction
    // require.
    if (got < static_cast<size_t>(kSeismicWaveMagicSize) ||
        std::memcmp(h.data(), kSeismicWaveMagic, kSeismicWaveMagicSize) != 0 ||
        got < h.size() || !ParseHeader(h.data(), file.Length(), header)) {
      OndrelError(kMsgCannotRead);
      return 0;
    }
    // Values no conversion writes would hang or overflow the plot and the solver files later.
    CSeismicWaveInfo values;
    values.sampleCount = header.sampleCount;
    values.timeStep = header.timeStep;
    values.scale = header.scale;
    values.maxAcceleration = header.maxAcceleration;
    values.maxVelocity = header.maxVelocity;
    values.maxDisplacement = header.maxDisplacement;
    if (const std::string refusal = WaveHeaderRangeMessage(values); !refusal.empty()) {
      OndrelError(refusal);
      return 0;
    }

    wave.waveName = header.waveName;
    wave.sourceType = header.sourceType;
    wave.startRow = header.startRow;
    wave.startColumn = header.startColumn;
    wave.valuesPerLine = header.valuesPerLine;
    wave.digitsPerValue = header.digitsPerValue;
    wave.sampleCount = header.sampleCount;
    wave.timeStep = header.timeStep;
    // The duration is not stored in the file. It is derived from count and step, so both must be
    // set before: 6001 samples at 0.01 give 60.
    wave.RecomputeDuration();
    wave.scale = header.scale;
    wave.maxAcceleration = header.maxAcceleration;
    wave.maxVelocity = header.maxVelocity;
    wave.maxDisplacement = header.maxDisplacement;
    wave.sourceName = header.sourceName;
    wave.convertedSourcePath = header.convertedSourcePath;

    if (allocate) {
      // The array is sized from sampleCount, which was set above. Reading then continues at the
      // first sample, because the header read left the file position there; the extra last element
      // stays 0.
      wave.AllocateSamples();
      ReadDoubles(file, wave.samples.data(), wave.sampleCount);
    } else if (buffer != nullptr) {
      ReadDoubles(file, buffer, wave.sampleCount);
    }
  } catch (const plat::FileError& e) {
    plat::ReportError(e);
    return 0;
  }
  return 1;
}

// The buffer must have room for sampleCount doubles. The header is neither read nor checked here,
// so the count must come from an earlier read or conversion.
int ReadSeismicWaveSamples(CSeismicWaveInfo& wave, const std::string& path, double* buffer) {
  if (wave.sampleCount <= 0) return 0;
  if (!path.empty()) wave.BuildWaveFilePath(path);
  const std::string filePath = wave.GetWaveFilePath();
  // A record with neither path nor file name has no wave file yet, so its samples are taken from
  // the text source it names.
  if (filePath.empty() && wave.fileName.empty()) return ImportWaveText(wave, buffer, std::string());

  if (!plat::FileExists(filePath)) {
    OndrelError("ファイルが存在しません。");
    return 0;
  }
  plat::BinaryFile file;
  if (!file.Open(filePath, plat::kModeRead)) {
    OndrelError("ファイルのオープンに失敗しました。");
    return 0;
  }
  try {
    file.Seek(kSeismicWaveHeaderSize, plat::BinaryFile::kBegin);
    // A file shorter than its count claims gives what it holds, and the caller sees the shortfall.
    return ReadDoubles(file, buffer, wave.sampleCount);
  } catch (const plat::FileError& e) {
    plat::ReportError(e);
    return 0;
  }
}

}  // namespace ondrel
