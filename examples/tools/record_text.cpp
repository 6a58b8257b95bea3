#include "record_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "WaveImport.h"
#include "platform/textfile.h"

bool ReadRecordText(const std::string& source, const std::string& name, double scale, CSeismicWaveInfo& wave,
                    std::string& error) {
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(source, lines) || lines.size() < 2) {
    error = "cannot read the record " + source;
    return false;
  }
  // Every line holds the time and the acceleration: both are imported, the times give the step.
  const int samples = static_cast<int>(lines.size());
  CSeismicWaveInfo pairs;
  pairs.SetSourceName(source);
  // Room for one value more than the pairs: a record of more columns than two shows as a value
  // too many instead of being read as pairs out of step.
  pairs.sampleCount = 2 * samples + 1;
  std::vector<double> values(static_cast<size_t>(2 * samples + 1), 0.0);
  if (ondrel::ImportWaveText(pairs, values.data(), std::string()) != 2 * samples) {
    error = "the record " + source + " does not hold a time and a value, and nothing more, on every line";
    return false;
  }
  wave.SetWaveName(name);
  wave.SetSourceName(source);
  wave.sampleCount = samples;
  wave.timeStep = values[2] - values[0];
  wave.scale = scale;
  wave.samples.resize(static_cast<size_t>(samples));
  double peak = 0.0;
  for (int i = 0; i < samples; ++i) {
    wave.samples[static_cast<size_t>(i)] = values[static_cast<size_t>(2 * i + 1)];
    peak = std::max(peak, std::fabs(wave.samples[static_cast<size_t>(i)]));
  }
  wave.maxAcceleration = scale * peak;
  return true;
}
