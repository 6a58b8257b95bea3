// The model's solver-input reader on damaged inputs, run by hand: each case is read into a new
// model and written back into the same file, as a data set made from a solver input is read and
// then saved, in a process of its own; the wall clock, the processor seconds and the peak memory
// of that process are printed beside the input's size.
//
//   reader_bench [--out DIR] [--mb N]
//
// The cases: N MB (default 50) of one-character lines under a keyword the library carries for
// the solvers, and of short "*FlorWeig" lines; 1,000 "*GridLeng" lines with a negative length
// over 30,000 grid lines; 1,000 "*MuSSStif" lines over 30,000 springs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Morrant.h"

namespace fs = std::filesystem;

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Case {
  std::string name;
  std::string path;
};

void WriteRepeated(const std::string& path, const std::string& head, const std::string& line, size_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << head;
  std::string block;
  while (block.size() < (size_t(1) << 20)) block += line;
  for (size_t written = 0; written < bytes; written += block.size()) out << block;
}

// Reads the file into a new model and writes the model back over it: 0 when both succeeded.
int ReadAndSave(const std::string& path) {
  CVK08Data* model = CreateVK08Data(0);
  const int read = ReadVK08MavFile(model, path.c_str(), 0, 0);
  const int written = read == 1 ? WriteVK08MavFile(model, path.c_str(), 0) : 0;
  DeleteVK08Data(model);
  return read == 1 && written == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out = fs::temp_directory_path() / "reader_bench";
  size_t mb = 50;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--mb") == 0) mb = static_cast<size_t>(std::atol(argv[i + 1]));
  }
  fs::create_directories(out);
  const std::string data = BENCH_MODEL_TEST_DATA;
  std::vector<Case> cases = {
      {"one-character lines carried", (out / "carried.mav").string()},
      {"short *FlorWeig lines", (out / "florweig.mav").string()},
      {"*GridLeng negative lengths", (out / "gridleng.mav").string()},
      {"*MuSSStif range lines", (out / "muss.mav").string()},
  };
  WriteRepeated(cases[0].path, "*Flor\r\n1\r\n*Zzzz\r\n", "1\r\n", mb << 20);
  WriteRepeated(cases[1].path, "*Flor\r\n200\r\n*FlorWeig\r\n", "1,1,1.0,,1.0\r\n", mb << 20);
  fs::copy_file(data + "/gridleng-negative-lengths.mav", cases[2].path, fs::copy_options::overwrite_existing);
  fs::copy_file(data + "/muss-range-lines.mav", cases[3].path, fs::copy_options::overwrite_existing);

  std::printf("| input | input MiB | s | cpu s | peak MiB | log MiB |\n|---|---:|---:|---:|---:|---:|\n");
  for (const Case& c : cases) {
    const double inputMiB = double(fs::file_size(c.path)) / (1 << 20);
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) _exit(ReadAndSave(c.path));
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = Now() - start;
    const double cpu =
        usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    std::error_code ec;
    const auto log = fs::file_size(out / "error.log", ec);
    std::printf("| %s%s | %.1f | %.2f | %.2f | %.0f | %.2f |\n", c.name.c_str(),
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (failed)", inputMiB, seconds, cpu,
                usage.ru_maxrss / 1024.0, ec ? 0.0 : double(log) / (1 << 20));
  }
  return 0;
}
