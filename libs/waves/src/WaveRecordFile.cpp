#include "WaveRecordFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ByteOrder.h"
#include "OndrelApp.h"
#include "SeismicWaveInfo.h"
#include "platform/file.h"
#include "platform/textfile.h"

namespace ondrel {

bool ToWaveRecordInt(double x, int32_t& out) {
  const double y = x * 10000.0 + 1e-10;
  double v;
  if (x > 0)
    v = std::trunc(y + 0.5);
  else if (x < 0)
    v = std::trunc(y - 0.5);
  else
    v = 0.0;  // zero, and values that do not compare (NaN)
  if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())) return false;
  out = static_cast<int32_t>(v);
  return true;
}

int WriteWaveRecordFile(const std::string& path, CSeismicWaveInfo& wave) {
  wave.RecomputeDuration();

  if (wave.sampleCount < 0 || wave.sampleCount > kWaveRecordMaxSamples) {
    OndrelError(plat::Format("地震波「%s」のデータ数(%d)が解析で扱える上限(%d)を超えています。",
                             wave.waveName.c_str(), wave.sampleCount, kWaveRecordMaxSamples));
    return 0;
  }

  // The file and the solvers keep the step in whole 1/10000 s: a record sampled at another step
  // (1/256 s, 1/300 s) would be played faster or slower than it was recorded.
  const double steps = wave.timeStep * 10000.0;
  if (std::isfinite(steps) && std::fabs(steps - std::round(steps)) > 1e-6) {
    OndrelError(plat::Format("地震波「%s」の時間間隔(%.10g秒)は1/10000秒の整数倍でないため、解析用の波形ファイルに"
                             "書き込めません。波形を1/10000秒の整数倍の時間間隔に変換してください。",
                             wave.waveName.c_str(), wave.timeStep));
    return 0;
  }

  std::vector<unsigned char> head(kWaveRecordHeaderSize, 0);
  const size_t nameBytes = std::min(wave.waveName.size(), static_cast<size_t>(kWaveRecordTextBlockSize));
  std::copy_n(wave.waveName.data(), nameBytes, head.begin());

  unsigned char* w = head.data() + kWaveRecordWordsOffset;
  PutI16(w + 2, static_cast<int16_t>(wave.startRow));
  PutI16(w + 4, static_cast<int16_t>(wave.startColumn));
  PutI16(w + 6, static_cast<int16_t>(wave.valuesPerLine));
  PutI16(w + 8, static_cast<int16_t>(wave.digitsPerValue));
  PutI16(w + 10, static_cast<int16_t>(wave.sampleCount % kWaveRecordCountSplit));
  PutI16(w + 12, static_cast<int16_t>(wave.sampleCount / kWaveRecordCountSplit));

  // Every value is converted before the file is touched, so a value out of range leaves no
  // half-written file behind.
  const double reals[5] = {wave.duration, wave.timeStep, wave.maxAcceleration, wave.maxVelocity,
                           wave.maxDisplacement};
  bool fits = true;
  unsigned char* d = head.data() + kWaveRecordValuesOffset;
  for (int i = 0; i < 5; ++i) {
    int32_t v = 0;
    fits = fits && ToWaveRecordInt(reals[i], v);
    PutI32(d + 4 * i, v);
  }

  const bool haveSamples = wave.HasSamples() && wave.samples.size() >= static_cast<size_t>(wave.sampleCount);
  std::vector<unsigned char> body;
  if (haveSamples) {
    body.resize(static_cast<size_t>(wave.sampleCount) * 4);
    for (int i = 0; i < wave.sampleCount && fits; ++i) {
      int32_t v = 0;
      fits = ToWaveRecordInt(wave.scale * wave.samples[i], v);
      PutI32(body.data() + 4 * static_cast<size_t>(i), v);
    }
  }
  if (!fits) {
    OndrelError(plat::Format("地震波「%s」の値が大きすぎるため、解析用の波形ファイルを書き込めません。",
                             wave.waveName.c_str()));
    return 0;
  }

  // A record without its samples is no record: the old file, if any, stays as it was.
  if (!haveSamples) {
    OndrelError(plat::Format("地震波「%s」の波形データがないため、解析用の波形ファイルを書き込めません。",
                             wave.waveName.c_str()));
    return 0;
  }
  std::string bytes(head.begin(), head.end());
  bytes.append(body.begin(), body.end());
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (plat::ReplaceFileBytes(path, bytes, &cause)) return 1;
  OndrelError(plat::FileErrorText(cause, path));
  return 0;
}

}  // namespace ondrel
