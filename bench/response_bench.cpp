// Time per step of the response analysis of elastic and bilinear shear buildings of 5, 20, 50 and
// 100 storeys, 6,000 steps each (run by hand: response_bench [folder]): the wall clock and the
// processor time of the analysis inside this process. The bilinear storeys yield at a fraction of
// the weight above them, so the stiffness is rebuilt many times. Rayleigh damping (the effective
// matrix is a band) and the Householder eigen method, the suite's default, whose one analysis at
// the start of the case does not hide the steps.
#include <unistd.h>

#include <time.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <tuple>
#include <string>

#include "response/ResponseMain.h"
#include "solvercore/catalogue.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "solvercore/workfilebuilder.h"

namespace fs = std::filesystem;
using namespace core;

namespace {

constexpr int32_t kStep = 5000, kSteps = 6000, kSampleStep = 10000;

// Binary mode keeps the "\r\n" pairs and the record's bytes as given; an existing file is
// replaced.
void Text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Lays out everything a run reads under `root`: the text files naming the folders, the wave
// record, then the model's work files, which are created from the counts before any record is put
// in them. ResponseMain is handed none of this state, so the model reaches it through these files.
void WriteModel(const fs::path& root, int storeys, bool bilinear) {
  const fs::path work = root / "work", waves = root / "waves";
  fs::create_directories(work);
  fs::create_directories(waves);
  Text(root / "VELKORA5.KX5", "*Data\r\n" + root.string() + "\r\n*Work\r\n" + work.string() + "\r\n*Inpt\r\ninput.dat\r\n");
  Text(root / "VELKWAVE.KX5", "*Work\r\n" + waves.string() + "\r\n");
  Text(root / "input.dat", "");
  // Each catalogue that has a file name gets an empty file; entries without a name are skipped.
  for (int i = 0; i < RESPONSE_CATALOGUE_COUNT; ++i)
    if (const char* name = DeviceCatalogueFileName(CATALOGUE_READING_ORDER[i])) Text(root / name, "");
  // a record of 3,001 samples: a decaying sine sweep
  std::string bytes(5 * 256, ' ');
  // Appends the low `size` bytes of the value, lowest first: put(3001, 2) adds B9 0B.
  auto put = [&](int64_t value, int size) {
    for (int b = 0; b < size; ++b) bytes.push_back(char((value >> (8 * b)) & 0xff));
  };
  const int samples = kSteps * kStep / kSampleStep + 1;
  // The sixth of the ten 2-byte words holds the sample count, which must therefore stay within 16
  // bits.
  for (int i = 0; i < 10; ++i) put(i == 5 ? samples : 0, 2);
  for (int i = 0; i < 10; ++i) put(0, 4);
  for (int j = 0; j < samples; ++j) {
    const double t = j * kSampleStep / 1e6;
    // Samples are stored as integers of 1/10000, so the amplitude of 2.0 becomes 20000.
    put(std::llround(2.0 * std::sin(6.0 * t + 0.3 * t * t) * std::exp(-0.05 * t) * 10000.0), 4);
  }
  Text(waves / "sweep.kx5", bytes);

  CoreState state;
  state.SilentMode = 1;
  SetDimensionLimits(state.limits, STANDARD_DIMENSION_LIMITS);
  const std::string w = work.string();
  // Blank-padded to 256 characters. The path must not be longer than that, because the subtraction
  // is unsigned.
  state.slots(2) = w + std::string(256 - w.size(), ' ');
  HeaderImage image(state.limits);
  ModelCountTables counts(state.limits);
  image.SetWord(1, 1);
  image.SetWord(11, storeys);
  image.SetWord(21, 1);
  image.SetWord(39, 1);
  image.SetWord(40, 1);
  counts.GroupCaseCounts(1) = 1;
  counts.FrameSizeTable(1, 1, 1) = int16_t(storeys);
  counts.FrameSizeTable(1, 1, 2) = int16_t(storeys);
  image.SetCounts(counts);
  image.DeriveItemCounts(counts);
  CreateModelWorkFiles(state, image, counts);
  // Values are narrowed to 16 bits here, so larger ones have to go through RecordStorePutLong.
  auto S = [&](int kind, int field, int item, int sub1, int sub2, int v) {
    RecordStorePutShort(state, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2, int16_t(v));
  };
  auto R = [&](int kind, int field, int item, int sub1, int sub2, double v) {
    RecordStorePutReal(state, UNIT_MODEL_REAL, kind, field, item, sub1, sub2, v);
  };
  for (int i = 1; i <= storeys; ++i) {
    // Stiffness falls linearly with height: five storeys get 2000, 1800, 1600, 1400 and 1200.
    const double k = 2000.0 * (1.0 - 0.5 * (i - 1) / storeys);
    R(TABLE_FLOR, 21, i, 0, 0, 980.0);
    S(TABLE_FREL, 42, 1, 1, i, i - 1);
    S(TABLE_FREL, 43, 1, 1, i, i);
    S(TABLE_FREL, 44, 1, 1, i, 1);
    R(TABLE_FREL, 38, 1, 1, i, k);
    R(TABLE_FREL, 21, 1, 1, i, k);
    S(TABLE_FRMA, 1, 1, 1, i, i);
    if (bilinear) {
      const double yield = 0.3 * (storeys - i + 1);  // storey shear of 0.3 g over the floors above
      S(TABLE_FREL, 2, 1, 1, i, 1);
      S(TABLE_FREL, 3, 1, 1, i, 1);
      R(TABLE_FREL, 26, 1, 1, i, yield);
      // The force over the stiffness is the deformation at yield: in the first of five storeys 1.5
      // / 2000 = 0.00075.
      R(TABLE_FREL, 11, 1, 1, i, yield / k);
      R(TABLE_FREL, 16, 1, 1, i, 0.1);
      R(TABLE_FREL, 61, 1, 1, i, 1.0);
    }
  }
  S(TABLE_FRAM, 1, 1, 1, 0, 1);
  for (int f = 51; f <= 53; ++f) R(TABLE_BUILDING, f, 1, 0, 0, 1.0);
  R(TABLE_BUILDING, 31, 1, 0, 0, 0.1);
  R(TABLE_BUILDING, 32, 1, 0, 0, 0.002);
  // Apart from the storey count in word 45, only word 61 varies between the buildings: 3 for
  // bilinear storeys, 2 for elastic ones.
  const std::pair<int, int> words[] = {{36, 1},
                                       {41, 1},
                                       {42, 9},
                                       {43, 5},
                                       {45, storeys},
                                       {51, 4},
                                       {61, bilinear ? 3 : 2},
                                       {62, 4},
                                       {63, 0},
                                       {RUN_STAGE_FIELD, 2}};
  for (auto [word, value] : words) S(TABLE_BUILDING, word, 1, 0, 0, value);
  auto wave = [&](int block, int field, int32_t v) {
    RecordStorePutLong(state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, field, 1, block, 0, v);
  };
  // With the first step at time 0, the 6,000th falls at 29.995 s, inside the record, whose last
  // sample is at 30 s. The value, 29,995,000, needs the long records.
  const int32_t end = (kSteps - 1) * kStep;
  // clang-format off
  for (auto [block, field, v] : {std::tuple{1, 1, 1}, {1, 3, 1}, {1, 13, 1}, {1, 7, end}, {1, 12, kSampleStep},
                                 {4, 2, end}, {4, 3, kStep}, {4, 20, 1}})
    wave(block, field, v);
  // clang-format on
  RecordStorePutName(state, UNIT_NAMES, TABLE_WAVE, 1, 1, 0, 0, "sweep");
  CloseModelWorkFiles(state);
}

}  // namespace

// Builds and runs each building in turn in this process, printing one table row per run.
int main(int argc, char** argv) {
  const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "response_bench";
  const fs::path start = fs::current_path();
  std::printf("| building | steps | s | cpu s | cpu us/step |\n|---|---:|---:|---:|---:|\n");
  for (bool bilinear : {false, true}) {
    for (int storeys : {5, 20, 50, 100}) {
      const char* name = bilinear ? "bilinear" : "elastic";
      const fs::path root = base / (name + std::to_string(storeys));
      // Deletes whatever an earlier run left in this case's folder, so old work files cannot mix
      // with the new ones.
      fs::remove_all(root);
      fs::create_directories(root);
      WriteModel(root, storeys, bilinear);
      fs::current_path(root);
      std::istringstream input;
      timespec t0{}, t1{}, c0{}, c1{};
      // The processor clock is read inside the wall clock's span. It counts all threads of the
      // process, so cpu can exceed the wall time if the analysis uses several. Writing the model
      // is outside both.
      clock_gettime(CLOCK_MONOTONIC, &t0);
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
      const int status = response::ResponseMain(1, input);
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
      clock_gettime(CLOCK_MONOTONIC, &t1);
      // The nanosecond difference may be negative and the sum still holds: from 1.9 s to 2.1 s
      // gives 1 - 0.8 = 0.2.
      const double seconds = double(t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
      const double cpu = double(c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) / 1e9;
      fs::current_path(start);
      // The time per step spreads the whole ResponseMain call, its setup included, over the 6,000
      // steps: 0.3 s of processor time gives 50 us. A failed run keeps its row, marked at the end,
      // and does not change the exit status.
      std::printf("| %s %d storeys | %d | %.3f | %.3f | %.2f |%s\n", name, storeys, kSteps, seconds, cpu,
                  cpu / kSteps * 1e6, status == 0 ? "" : " the run failed");
      // Shows each row as soon as its run ends, even when the output goes to a pipe or file.
      std::fflush(stdout);
    }
  }
  return 0;
}
