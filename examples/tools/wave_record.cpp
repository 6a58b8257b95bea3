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
#include <cstdio>
#include <string>

#include "SeismicWaveFile.h"
#include "SeismicWaveInfo.h"
#include "WaveRecordFile.h"
#include "platform/textfile.h"
#include "record_text.h"

int main(int argc, char** argv) {
  const bool waveFile = argc > 1 && std::string(argv[1]) == "--wave-file";
  if (waveFile) --argc, ++argv;
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s [--wave-file] <record text> <folder> <wave name> <scale>\n", argv[0]);
    return 2;
  }
  const std::string source = argv[1], folder = argv[2], name = argv[3];
  CSeismicWaveInfo wave;
  std::string error;
  if (!ReadRecordText(source, name, plat::AtoF(argv[4]), wave, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  if (waveFile) {
    wave.SetIndividualFolder(folder);
    wave.SetWaveFolderKind(kWaveFolderIndividual);
    wave.SetWaveFileName(name + ".vkwv");
    wave.RecomputeDuration();
    if (ondrel::WriteSeismicWaveFile(wave, wave.samples.data()) < 0) {
      std::fprintf(stderr, "%s: %s/%s.vkwv could not be written\n", argv[0], folder.c_str(), name.c_str());
      return 1;
    }
    std::printf("%s/%s.vkwv: %d samples, step %.4f s\n", folder.c_str(), name.c_str(), wave.sampleCount, wave.timeStep);
    return 0;
  }
  const std::string path = folder + "/" + name + ".kx5";
  if (ondrel::WriteWaveRecordFile(path, wave) != 1) {
    std::fprintf(stderr, "%s: %s could not be written\n", argv[0], path.c_str());
    return 1;
  }
  std::printf("%s: %d samples, step %.4f s, peak %.2f\n", path.c_str(), wave.sampleCount, wave.timeStep,
              wave.maxAcceleration);
  return 0;
}
