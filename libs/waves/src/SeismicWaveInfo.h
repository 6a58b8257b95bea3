// One seismic wave: where its wave file lives, how it was converted, its sampling and peaks,
// and, once loaded, its samples.
#pragma once

#include <string>
#include <vector>

// Where a wave file lives.
enum WaveFolderKind {
  kWaveFolderIndividual = 0,
  kWaveFolderCommon = 1,
  kWaveFolderStandard = 2
};

// The kind of source file a wave was converted from.
enum WaveSourceType {
  kWaveSourceDelimited = 0,
  kWaveSourceFixedWidth = 1,
  kWaveSourceAccText = 2,
  kWaveSourceVwv = 3,
  kWaveSourceRecord = 4,
};

// Codes by which callers outside the library select a field.
enum WaveInfoStrKind {
  kWaveStrName = 0,
  kWaveStrFileName = 1,
  kWaveStrSourceName = 2,
  kWaveStrSourceName2 = 3,
  kWaveStrExtraFolder = 4,
  kWaveStrIndividualFolder = 5,
  kWaveStrCommonFolder = 6,
  kWaveStrStandardFolder = 7,
  kWaveStrFullPath = 8,
};
enum WaveInfoLongKind {
  kWaveLongFolderKind = 0,
  kWaveLongSourceType = 1,
  kWaveLongStartRow = 2,
  kWaveLongStartColumn = 3,
  kWaveLongValuesPerLine = 4,
  kWaveLongDigitsPerValue = 5,
  kWaveLongSampleCount = 6,
};
enum WaveInfoDoubleKind {
  kWaveDblTimeStep = 0,
  kWaveDblDuration = 1,
  kWaveDblScale = 2,
  kWaveDblMaxAcceleration = 3,
  kWaveDblMaxVelocity = 4,
  kWaveDblMaxDisplacement = 5,
};

class CSeismicWaveInfo {
 public:
  CSeismicWaveInfo();
  // Whole-record copies (the wave lists) take every field, the samples included.
  CSeismicWaveInfo(const CSeismicWaveInfo&) = default;
  CSeismicWaveInfo& operator=(const CSeismicWaveInfo&) = default;
  ~CSeismicWaveInfo() = default;

  std::string GetWaveName() const { return waveName; }
  void SetWaveName(const std::string& s) { waveName = s; }
  std::string GetSourceName() const { return sourceName; }
  void SetSourceName(const std::string& s) { sourceName = s; }
  std::string GetConvertedSourcePath() const { return convertedSourcePath; }
  void SetConvertedSourcePath(const std::string& s) { convertedSourcePath = s; }
  void SetIndividualFolder(const std::string& s) { individualFolder = s; }
  std::string GetIndividualFolder() const { return individualFolder; }
  void SetCommonFolder(const std::string& s) { commonFolder = s; }
  std::string GetCommonFolder() const { return commonFolder; }
  void SetStandardFolder(const std::string& s) { standardFolder = s; }
  std::string GetStandardFolder() const { return standardFolder; }
  std::string GetExtraFolder() const { return extraFolder; }

  // Path rules: the path follows folder kind and file name whenever a file name is set;
  // a record read from an explicit path carries that path and an empty file name.
  void BuildWaveFilePath(const std::string& path);
  std::string GetWaveFilePath();
  void SetWaveFileName(const std::string& name);
  std::string GetWaveFileName();
  void SetWaveFolderKind(int kind);

  // The wave file extension of the current folder kind.
  std::string WaveFileExtension() const;
  // The folder in which a wave of the current folder kind lives.
  std::string FolderOfKind() const;

  // Field by kind code; unknown kinds give "", 0 and 0.0. Kinds 1 and 8 may update the
  // stored file name and path.
  std::string GetStrData(int kind);
  int GetLongData(int kind) const;
  double GetDoubleData(int kind) const;

  bool HasSamples() const { return !samples.empty(); }
  // Replaces the sample array by one of sampleCount + 1 zeros.
  void AllocateSamples();
  void FreeSamples() {
    samples.clear();
    samples.shrink_to_fit();
  }
  void RecomputeDuration() { duration = (sampleCount - 1) * timeStep; }

  std::string extraFolder;
  std::string individualFolder;
  std::string commonFolder;
  std::string standardFolder;
  std::string waveName;
  std::string fileName;
  int folderKind = kWaveFolderIndividual;
  std::string fullPath;
  std::string sourceName;
  int sourceType = kWaveSourceDelimited;
  int startRow = 1;
  int startColumn = 1;
  int valuesPerLine = 1;
  int digitsPerValue = 1;
  int sampleCount = 0;
  double timeStep = 0.0;
  double duration = 0.0;
  double scale = 1.0;
  double maxAcceleration = 0.0;
  double maxVelocity = 0.0;
  double maxDisplacement = 0.0;
  // Raw samples as imported, the read scale not applied; empty when not loaded.
  std::vector<double> samples;
  std::string convertedSourcePath;
};

// The range in which the program can work with a value of a wave: the solver input carries times
// in microseconds and accelerations in ten-thousandths in 32 bits, the solver's wave record at
// most 131072 samples, and the plot and the peaks need finite numbers of a sane size.
struct WaveValueRange {
  const char* name;  // as the pages label the field
  double low, high;
  bool lowOpen;  // the low end itself is refused
  bool Holds(double v) const { return (lowOpen ? v > low : v >= low) && v <= high; }
  // "0.001～1", "0より大きく1000000以下"
  std::string Text() const;
};

inline constexpr WaveValueRange kWaveStartRowRange{"読み込み開始行", 1, 32767, false};
inline constexpr WaveValueRange kWaveStartColumnRange{"読み込み開始列", 1, 1000, false};
inline constexpr WaveValueRange kWaveValuesPerLineRange{"1行のデータ数", 1, 1000, false};
inline constexpr WaveValueRange kWaveDigitsRange{"1データの桁数", 1, 100, false};
inline constexpr WaveValueRange kWaveCountRange{"読み込みデータ数", 1, 131072, false};
inline constexpr WaveValueRange kWaveTimeStepRange{"波形の時間間隔", 0.001, 1, false};
inline constexpr WaveValueRange kWaveDurationRange{"継続時間", 0, 2000, false};
inline constexpr WaveValueRange kWaveScaleRange{"読み込み倍率", 0, 1000000, true};
inline constexpr WaveValueRange kWaveAccelerationRange{"最大加速度", 0.001, 100000, false};
inline constexpr WaveValueRange kWaveVelocityRange{"最大速度", 0, 100000, false};
inline constexpr WaveValueRange kWaveDisplacementRange{"最大変位", 0, 100000, false};

// "最大加速度は0.001～100000です": the refusal of a typed value outside its range.
std::string WaveRangeMessage(const WaveValueRange& range);
// The first value of a wave file's header outside its range, as a message naming the field;
// empty when every value is in range. Peaks of 0 are kept: the header of a wave read in whole
// may carry none, nor a step or scale yet.
std::string WaveHeaderRangeMessage(const CSeismicWaveInfo& wave);

// Copies what identifies and describes a wave; the target keeps its own folders and samples.
void CopyWaveInfo(const CSeismicWaveInfo& source, CSeismicWaveInfo& target);

// The name with the extension forced: kept when it already ends with `ext` (ignoring case),
// otherwise everything from its last '.' on is replaced, or the extension is appended.
std::string ForceExtension(const std::string& name, const std::string& ext);
bool EndsWithNoCase(const std::string& name, const std::string& ext);
