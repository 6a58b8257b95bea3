// Turns a ground acceleration record of text lines "time <separator> acceleration" into the wave
// record file that the solver programs read, through the wave library's text importer and
// writer.
//
//   example_wave_record [--wave-file] <record text> <folder> <wave name> <scale>
//
// writes <folder>/<wave name>.kx5, or with --wave-file the wave library's own wave file
// <folder>/<wave name>.vkwv, from which the desktop program writes the wave record of a run;
// the scale turns the record's unit into the model's (980.665 for a record in g and a model in
// cm/s^2).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SeismicWaveFile.h"
#include "SeismicWaveInfo.h"
#include "WaveImport.h"
#include "WaveRecordFile.h"
#include "platform/textfile.h"

int main(int argc, char** argv) {
  const bool waveFile = argc > 1 && std::string(argv[1]) == "--wave-file";
  if (waveFile) --argc, ++argv;
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s [--wave-file] <record text> <folder> <wave name> <scale>\n", argv[0]);
    return 2;
  }
  const std::string source = argv[1], folder = argv[2], name = argv[3];
  const double scale = plat::AtoF(argv[4]);
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(source, lines) || lines.size() < 2) {
    std::fprintf(stderr, "%s: cannot read the record %s\n", argv[0], source.c_str());
    return 1;
  }
  // Every line holds the time and the acceleration: both are imported, the times give the step.
  const int samples = static_cast<int>(lines.size());
  CSeismicWaveInfo pairs;
  pairs.SetSourceName(source);
  pairs.sampleCount = 2 * samples;
  std::vector<double> values(static_cast<size_t>(2 * samples), 0.0);
  if (ondrel::ImportWaveText(pairs, values.data(), std::string()) != 2 * samples) {
    std::fprintf(stderr, "%s: the record %s does not hold a time and a value on every line\n", argv[0],
                 source.c_str());
    return 1;
  }
  CSeismicWaveInfo wave;
  wave.SetWaveName(name);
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
  if (waveFile) {
    wave.SetIndividualFolder(folder);
    wave.SetWaveFolderKind(kWaveFolderIndividual);
    wave.SetWaveFileName(name + ".vkwv");
    wave.RecomputeDuration();
    if (ondrel::WriteSeismicWaveFile(wave, wave.samples.data()) < 0) {
      std::fprintf(stderr, "%s: %s/%s.vkwv could not be written\n", argv[0], folder.c_str(), name.c_str());
      return 1;
    }
    std::printf("%s/%s.vkwv: %d samples, step %.4f s\n", folder.c_str(), name.c_str(), samples, wave.timeStep);
    return 0;
  }
  const std::string path = folder + "/" + name + ".kx5";
  if (ondrel::WriteWaveRecordFile(path, wave) != 1) {
    std::fprintf(stderr, "%s: %s could not be written\n", argv[0], path.c_str());
    return 1;
  }
  std::printf("%s: %d samples, step %.4f s, peak %.2f\n", path.c_str(), samples, wave.timeStep, wave.maxAcceleration);
  return 0;
}
