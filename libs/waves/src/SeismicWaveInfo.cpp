/*
 * Keeps the path of a wave record in step with its folder kind and file name, hands out fields by
 * kind code, and checks the values of a wave file header. Path state lives in fileName and
 * fullPath: while a file name is set, the path is derived from it, and an explicit path clears the
 * name. The setters and getters lead to BuildWaveFilePath, which holds that rule. The range
 * functions turn limits into the messages shown when a value is refused.
 */
#include "SeismicWaveInfo.h"

#include "platform/encoding.h"
#include "platform/textfile.h"

namespace {
const char kWaveExtension[] = ".vkwv";
// Standard waves in this form sit in a sub-folder of the standard folder.
const char kStandardSubFolder[] = "Template";
}  // namespace

CSeismicWaveInfo::CSeismicWaveInfo() {
  SetWaveFileName(std::string());
}

bool EndsWithNoCase(const std::string& name, const std::string& ext) {
  if (name.size() < ext.size()) return false;
  // The extension begins with '.', which is never the second byte of a character, so a
  // match always starts on a character boundary.
  return plat::CompareNoCase(std::string_view(name).substr(name.size() - ext.size()), ext) == 0;
}

// "a.vkwv" forced to ".vkwv0" does not end with it, so the part from the last dot is replaced and
// "a.vkwv0" results; "a" simply gets the extension appended.
std::string ForceExtension(const std::string& name, const std::string& ext) {
  if (EndsWithNoCase(name, ext)) return name;
  size_t dot = plat::FindLastChar(name, '.');
  if (dot != std::string::npos) return name.substr(0, dot) + ext;
  return name + ext;
}

// Depends on folderKind, so a change of kind also changes the extension that BuildWaveFilePath
// forces on the file name.
std::string CSeismicWaveInfo::WaveFileExtension() const {
  std::string ext = kWaveExtension;
  if (folderKind == kWaveFolderStandard) ext += "0";
  return ext;
}

std::string CSeismicWaveInfo::FolderOfKind() const {
  switch (folderKind) {
    case kWaveFolderIndividual:
      return individualFolder.empty() ? standardFolder : individualFolder;
    case kWaveFolderCommon:
      return commonFolder;
    case kWaveFolderStandard:
      return standardFolder + "/" + kStandardSubFolder;
    default:
      return std::string();
  }
}

// A non-empty argument is taken as the explicit path and drops the file name. An empty argument
// derives the path from folder and name, or clears it when no name is set either.
void CSeismicWaveInfo::BuildWaveFilePath(const std::string& path) {
  if (!path.empty() || fileName.empty()) {
    fullPath = path;
    fileName.clear();
    return;
  }
  fullPath = FolderOfKind();
  fileName = ForceExtension(fileName, WaveFileExtension());
  fullPath += "/";
  fullPath += fileName;
}

std::string CSeismicWaveInfo::GetWaveFilePath() {
  // Rebuilt on each call while a name is set, so a folder assigned after the name still takes
  // effect.
  if (!fileName.empty()) BuildWaveFilePath(std::string());
  return fullPath;
}

// A name taken from the path is stored in fileName, not just returned. From then on the record
// follows the folder rule, and the next GetWaveFilePath rebuilds the path from the folder of its
// kind.
std::string CSeismicWaveInfo::GetWaveFileName() {
  if (fileName.empty()) {
    size_t sep = plat::FindLastSeparator(fullPath);
    if (sep != std::string::npos) fileName = fullPath.substr(sep + 1);
  }
  return fileName;
}

void CSeismicWaveInfo::SetWaveFileName(const std::string& name) {
  if (name != fileName) fileName = name;
  if (fileName.empty()) {
    BuildWaveFilePath(std::string());
    return;
  }
  const std::string ext = WaveFileExtension();
  // The full path is not refreshed on this exit; GetWaveFilePath derives it when it is asked for.
  if (EndsWithNoCase(name, ext)) return;
  fileName = ForceExtension(name, ext);
  BuildWaveFilePath(std::string());
}

void CSeismicWaveInfo::SetWaveFolderKind(int kind) {
  if (kind == folderKind) return;
  folderKind = kind;
  BuildWaveFilePath(std::string());
}

void CSeismicWaveInfo::AllocateSamples() {
  // The old array is released first, so that old and new samples are not held in memory together.
  FreeSamples();
  // A negative count is treated as 0, and the extra element makes HasSamples true even for an
  // empty wave: a count of 3 gives 4 zeros.
  samples.assign(static_cast<size_t>(sampleCount < 0 ? 0 : sampleCount) + 1, 0.0);
}

std::string CSeismicWaveInfo::GetStrData(int kind) {
  switch (kind) {
    case kWaveStrName: return waveName;
    case kWaveStrFileName: return GetWaveFileName();
    case kWaveStrSourceName:
    case kWaveStrSourceName2: return sourceName;
    case kWaveStrExtraFolder: return extraFolder;
    case kWaveStrIndividualFolder: return individualFolder;
    case kWaveStrCommonFolder: return commonFolder;
    case kWaveStrStandardFolder: return standardFolder;
    case kWaveStrFullPath: return GetWaveFilePath();
    default: return std::string();
  }
}

int CSeismicWaveInfo::GetLongData(int kind) const {
  switch (kind) {
    case kWaveLongFolderKind: return folderKind;
    case kWaveLongSourceType: return sourceType;
    case kWaveLongStartRow: return startRow;
    case kWaveLongStartColumn: return startColumn;
    case kWaveLongValuesPerLine: return valuesPerLine;
    case kWaveLongDigitsPerValue: return digitsPerValue;
    case kWaveLongSampleCount: return sampleCount;
    default: return 0;
  }
}

double CSeismicWaveInfo::GetDoubleData(int kind) const {
  switch (kind) {
    case kWaveDblTimeStep: return timeStep;
    case kWaveDblDuration: return duration;
    case kWaveDblScale: return scale;
    case kWaveDblMaxAcceleration: return maxAcceleration;
    case kWaveDblMaxVelocity: return maxVelocity;
    case kWaveDblMaxDisplacement: return maxDisplacement;
    default: return 0.0;
  }
}

// The target's folders are not copied, so if a file name came along, the target's next
// GetWaveFilePath builds the path from its own folders.
void CopyWaveInfo(const CSeismicWaveInfo& source, CSeismicWaveInfo& target) {
  target.waveName = source.waveName;
  target.fileName = source.fileName;
  target.folderKind = source.folderKind;
  target.fullPath = source.fullPath;
  target.sourceName = source.sourceName;
  target.sourceType = source.sourceType;
  target.startRow = source.startRow;
  target.startColumn = source.startColumn;
  target.valuesPerLine = source.valuesPerLine;
  target.digitsPerValue = source.digitsPerValue;
  target.sampleCount = source.sampleCount;
  target.timeStep = source.timeStep;
  target.duration = source.duration;
  target.scale = source.scale;
  target.maxAcceleration = source.maxAcceleration;
  target.maxVelocity = source.maxVelocity;
  target.maxDisplacement = source.maxDisplacement;
  target.convertedSourcePath = source.convertedSourcePath;
}

std::string WaveValueRange::Text() const {
  // The precision keeps large limits readable: plain %g would show 1000000 as 1e+06.
  if (lowOpen) return plat::Format("%.15gより大きく%.15g以下", low, high);
  return plat::Format("%.15g～%.15g", low, high);
}

std::string WaveRangeMessage(const WaveValueRange& range) {
  return plat::Format("%sは%sです", range.name, range.Text().c_str());
}

std::string WaveHeaderRangeMessage(const CSeismicWaveInfo& wave) {
  // Records written before their sampling or scale was set carry zeros: only the upper ends
  // (and numbers that are no numbers) are refused here.
  const WaveValueRange step{kWaveTimeStepRange.name, 0, kWaveTimeStepRange.high, false};
  const WaveValueRange scale{kWaveScaleRange.name, 0, kWaveScaleRange.high, false};
  const WaveValueRange peakAcceleration{kWaveAccelerationRange.name, 0, kWaveAccelerationRange.high, false};
  // The table refers to the ranges instead of copying them, so the local ranges above must outlive
  // it. Its order decides which field is named when several are out of range.
  const struct {
    const WaveValueRange& range;
    double value;
  } fields[] = {
      {step, wave.timeStep},
      {kWaveDurationRange, (wave.sampleCount > 0 ? wave.sampleCount - 1 : 0) * wave.timeStep},
      {scale, wave.scale},
      {peakAcceleration, wave.maxAcceleration},
      {kWaveVelocityRange, wave.maxVelocity},
      {kWaveDisplacementRange, wave.maxDisplacement},
  };
  for (const auto& f : fields) {
    // Holds is false for a NaN, since its comparisons fail, so such a value is refused like one
    // that is too large. The duration is tested as count and step combined: 2002 samples at a step
    // of 1 last 2001, over the limit of 2000, though the step alone is allowed.
    if (f.range.Holds(f.value)) continue;
    return plat::Format("地震波ファイルの%sが範囲外です（%s）。\nこのファイルは読み込めません。", f.range.name,
                        f.range.Text().c_str());
  }
  return std::string();
}
