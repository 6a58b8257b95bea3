// The analysis chain as whole processes, run by hand: shear buildings of 5 to 200 storeys and
// frame buildings of 400 and 10,000 members written as solver input text, the installed pre-check, eigenvalue and
// response programs, the CSV export and the animation export, each timed (wall clock, and the processor time it used,
// which other load on the machine disturbs less) with its peak memory and, when strace is on the PATH, its system calls
// (counted in a second run, so that the tracing does not slow the timed one; `--syscalls perf` counts them through
// perf's system-call tracepoint instead, which costs far less on runs of millions of calls).
//
//   chain_bench [--install DIR] [--out DIR] [--storeys 5,20,50,100,200] [--frames 20x10,100x50]
//               [--models elastic,bilinear] [--steps 0.01,0.005] [--examples] [--no-examples]
//               [--frame-end SECONDS] [--damping modal|stiffness] [--integrator newmark|runge-kutta]
//               [--syscalls strace|perf|none] [--no-strace] [--repeat N] [--pairs N]
//
// --pairs N then runs the response program and the CSV export of each case N times more, one after
// the other in turn, and ends with a table of the export's wall-clock time over the response
// program's, pair by pair (median, least and most): on a machine whose speed drifts from run to
// run, the figure the two programs' own best times cannot give.
//
// A frame building FxN has F storeys and N frames in each direction, one member per storey; it
// runs at the first step of --steps only, over the whole record, or over its first 10 s when it
// has more than 1,000 members (the format limit 100x50 has 10,000). --frame-end cuts the frame
// buildings' record shorter: a quick check that results stay byte for byte the same.
// --damping stiffness damps the generated buildings in proportion to their stiffness (5 % in the
// first mode) instead of modally: their effective matrix is then a band, which the response
// program factors instead of inverting (cases named with "-stiffness").
// --integrator runge-kutta integrates the generated buildings directly by the Runge-Kutta method
// instead of Newmark's beta 1/4 (cases named with "-rk").
//
// Every case keeps its folder under --out: the solver folder with its control files, the data
// folder with the input text, the work files, result files, CSV tables and animation files, and
// bench/ with the programs' console output. `compare_runs.sh` compares two such folders file by
// file, so that a change can be shown to leave every result byte for byte as it was.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shear_building.h"

namespace fs = std::filesystem;

namespace {

// ---- Solver input of a shear building -----------------------------------------------------------

using examples::FrameBuildingInput;
using examples::ShearBuildingInput;

// The high-damping rubber entry that the isolated example's catalogue isolator names (the chain
// test writes the same entry): constant ratios, so the skeleton is a straight line.
std::string RubberCatalogue() {
  auto key = [](const std::string& k) { return k + std::string(10 - k.size(), ' ') + "\r\n"; };
  char row[256];
  std::string text = "C one test entry\r\n" + key("*HDR1");
  std::snprintf(row, sizeof row, "%10d%10d%10d%10d%10d%10d%-10s\r\n", 1, 1, 1, 1, 0, 0, "HDR-TEST");
  text += row;
  text += key("*HDR1Data");
  for (int table = 1; table <= 3; ++table) {
    std::snprintf(row, sizeof row, "%10d%10d%10d", 1, table, 1);
    text += row;
    const double values[10] = {0.0, 4.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (double v : values) {
      std::snprintf(row, sizeof row, "%20.6f", v);
      text += row;
    }
    text += "\r\n";
  }
  return text;
}

// ---- Files and processes --------------------------------------------------------------------------

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) {
    std::fprintf(stderr, "chain_bench: cannot write %s\n", path.c_str());
    std::exit(2);
  }
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

struct Measure {
  int status = -1;
  double seconds = 0.0, user = 0.0, system = 0.0;
  long peakKiB = 0;
};

// Runs argv in `folder` with no input, its output to `log`; waits and measures it.
Measure RunProcess(const std::vector<std::string>& argv, const fs::path& folder, const fs::path& log) {
  Measure m;
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &end);
  m.seconds = double(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
  m.user = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
  m.system = double(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
  m.peakKiB = usage.ru_maxrss;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return m;
}

// The total of `strace -c`'s summary or of `perf stat`'s count, -1 when it cannot be read.
long CountedCalls(const fs::path& summary) {
  std::istringstream in(ReadFile(summary));
  std::string line;
  long calls = -1;
  while (std::getline(in, line)) {
    if (line.find(",raw_syscalls:sys_enter,") != std::string::npos) calls = std::atol(line.c_str());
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.size() >= 5 && w.back() == "total") calls = std::atol(w[3].c_str());
  }
  return calls;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::istringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// Bytes of the files under `root` that are new or changed since `before`.
using Snapshot = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;
Snapshot Take(const fs::path& root) {
  Snapshot s;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) s[e.path().string()] = {e.file_size(), e.last_write_time()};
  return s;
}
uintmax_t Written(const Snapshot& before, const Snapshot& after) {
  uintmax_t total = 0;
  for (const auto& [path, now] : after) {
    auto it = before.find(path);
    if (it == before.end() || it->second != now) total += now.first;
  }
  return total;
}

// ---- The chain of one case ------------------------------------------------------------------------

struct Options {
  fs::path install, out, self;
  std::vector<int> storeys{5, 20, 50, 100, 200};
  std::vector<std::pair<int, int>> frames{{20, 10}, {100, 50}};  // storeys, frames per direction
  std::vector<std::string> models{"elastic", "bilinear"};
  std::vector<double> steps{0.01, 0.005};
  bool examples = true, generated = true;
  std::string counter = "strace";  // strace, perf or none
  int repeat = 1;
  int pairs = 0;                  // response program and export run in turn, for the ratio of their times
  double frameEnd = 0.0;          // seconds of record of the frame buildings, 0 for their own length
  bool stiffnessDamping = false;  // the generated buildings damped in proportion to the stiffness
  bool rungeKutta = false;        // the generated buildings integrated by Runge-Kutta, not Newmark
};

struct Case {
  std::string name;   // folder name
  std::string model;  // the example's name, or empty for a generated building
  int storeys = 0;
  int frames = 0;  // frames per direction of a frame building, 0 for a shear building
  bool bilinear = false;
  bool stiffnessDamping = false;
  bool rungeKutta = false;
  double step = 0.0;
  double end = examples::kRecordEnd;
  int steps = 0;  // time steps of the response analysis
};

struct Stage {
  std::string name;
  std::vector<std::string> argv;
};

// The analysis line (*Resp) of a generated building asks for the Runge-Kutta method (integrator
// code 0, its second value) instead of Newmark's beta.
void UseRungeKutta(std::string& input) {
  const std::string key = "*Resp\r\n";
  const size_t at = input.find(key);
  const size_t comma = at == std::string::npos ? at : input.find(',', at + key.size());
  const size_t next = comma == std::string::npos ? comma : input.find(',', comma + 1);
  if (next == std::string::npos) {
    std::fprintf(stderr, "chain_bench: the generated input has no analysis line to change\n");
    std::exit(2);
  }
  input.replace(comma + 1, next - comma - 1, "0");
}

void PrintHeader() {
  std::printf("| case | program | s | cpu s | us/step | calls/step | peak MiB | written MiB |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
  std::fflush(stdout);
}

// The export's wall-clock time over the response program's, pair by pair, of one case.
struct PairedRatio {
  std::string name;
  double tarrow = 0.0, exportSeconds = 0.0;  // medians
  double median = 0.0, least = 0.0, most = 0.0;
};
std::vector<PairedRatio> g_ratios;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0.0 : n % 2 == 1 ? v[n / 2]
                                   : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void RunCase(const Options& opt, const Case& c) {
  const fs::path root = opt.out / c.name;
  fs::remove_all(root);
  const fs::path solver = root / "Solv", data = root / "data", work = data / "work", waves = data / "waves",
                 logs = root / "bench", animation = data / "animation";
  for (const fs::path& d : {solver, work, waves, logs, animation}) fs::create_directories(d);
  // The solver folder's data files; the programs run from the install. Folders there (the desktop
  // program's scratch folder) are not the solver's data.
  for (const auto& e : fs::directory_iterator(opt.install / "Solv")) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name != "Cavell" && name != "Modrin" && name != "Tarrow") fs::copy_file(e.path(), solver / name);
  }
  const std::string model = c.model.empty() ? "building" : c.model;
  std::string velkora, velkwave;
  if (c.model.empty()) {
    std::string input = c.frames > 0
                            ? FrameBuildingInput(c.storeys, c.frames, c.bilinear, c.step, c.end, c.stiffnessDamping)
                            : ShearBuildingInput(c.storeys, c.bilinear, c.step, examples::kRecordEnd, c.stiffnessDamping);
    if (c.rungeKutta) UseRungeKutta(input);
    WriteFile(data / (model + ".mav"), input);
    velkora = "*Data\r\n@DATA@\r\n*Work\r\n@WORK@\r\n*Inpt\r\n" + model + ".mav\r\n";
    velkwave = "*Work\r\n@WAVES@\r\n";
  } else {
    const fs::path example = opt.install / "examples" / c.model;
    fs::copy_file(example / (c.model + ".mav"), data / (c.model + ".mav"));
    velkora = ReadFile(example / "VELKORA5.KX5.in");
    velkwave = ReadFile(example / "VELKWAVE.KX5.in");
    if (c.model == "isolated3") WriteFile(solver / "BSHDRB01.KX5", RubberCatalogue());
  }
  WriteFile(solver / "VELKORA5.KX5", Replace(Replace(velkora, "@DATA@", data.string()), "@WORK@", work.string()));
  WriteFile(solver / "VELKWAVE.KX5", Replace(velkwave, "@WAVES@", waves.string()));

  const Measure wave = RunProcess({(opt.install / "examples" / "example_wave_record").string(),
                                   (opt.install / "examples" / "elcentro-1940-ns.txt").string(), waves.string(), "ELCENTRO",
                                   "980.665"},
                                  solver, logs / "wave.console");
  if (wave.status != 0) {
    std::fprintf(stderr, "%s: the wave record could not be written\n", c.name.c_str());
    return;
  }
  const std::vector<Stage> stages = {
      {"Cavell", {(opt.install / "Solv" / "Cavell").string()}},
      {"Modrin", {(opt.install / "Solv" / "Modrin").string()}},
      {"Tarrow", {(opt.install / "Solv" / "Tarrow").string()}},
      {"CSV export", {(opt.install / "examples" / "example_csv_export").string(), data.string()}},
      {"animation export", {opt.self.string(), "--animation", opt.install.string(), animation.string(), model}},
  };
  const bool count = opt.counter != "none" && OnPath(opt.counter);
  for (size_t i = 0; i < stages.size(); ++i) {
    const Stage& s = stages[i];
    const std::string tag = std::to_string(i + 1);
    Measure best;
    uintmax_t written = 0;
    for (int k = 0; k < opt.repeat; ++k) {
      const Snapshot before = Take(data);
      const Measure m = RunProcess(s.argv, solver, logs / (tag + ".console"));
      written = Written(before, Take(data));
      if (k == 0 || m.seconds < best.seconds) best = m;
      if (m.status != 0) break;
    }
    long calls = -1;
    if (count && best.status == 0) {
      const fs::path summary = logs / (tag + ".calls");
      std::vector<std::string> argv = {"strace", "-f", "-c", "-o", summary.string()};
      if (opt.counter == "perf") argv = {"perf", "stat", "-e", "raw_syscalls:sys_enter", "-x", ",", "-o", summary.string(), "--"};
      argv.insert(argv.end(), s.argv.begin(), s.argv.end());
      RunProcess(argv, solver, logs / (tag + ".calls-console"));
      calls = CountedCalls(summary);
    }
    const double steps = c.steps > 0 ? c.steps : 1;
    char callsText[32] = "-";
    if (calls >= 0) std::snprintf(callsText, sizeof callsText, "%.1f", calls / steps);
    std::printf("| %s | %s%s | %.3f | %.3f | %.1f | %s | %.1f | %.1f |\n", c.name.c_str(), s.name.c_str(),
                best.status == 0 ? "" : (" (status " + std::to_string(best.status) + ")").c_str(), best.seconds,
                best.user + best.system, best.seconds / steps * 1e6, callsText, best.peakKiB / 1024.0,
                written / 1048576.0);
    std::fflush(stdout);
    if (best.status != 0) return;
  }
  if (opt.pairs > 0) {
    // The response program writes the same result files each time, the export the same tables.
    std::vector<double> tarrow, exported, ratio;
    for (int k = 0; k < opt.pairs; ++k) {
      const Measure t = RunProcess(stages[2].argv, solver, logs / "pair-tarrow.console");  // Tarrow
      const Measure e = RunProcess(stages[3].argv, solver, logs / "pair-export.console");  // the CSV export
      if (t.status != 0 || e.status != 0 || t.seconds <= 0.0) {
        std::fprintf(stderr, "%s: a paired run failed\n", c.name.c_str());
        return;
      }
      tarrow.push_back(t.seconds);
      exported.push_back(e.seconds);
      ratio.push_back(e.seconds / t.seconds);
    }
    g_ratios.push_back({c.name, Median(tarrow), Median(exported), Median(ratio),
                        *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end())});
  }
}

void PrintRatios(int pairs) {
  if (g_ratios.empty()) return;
  std::printf("\n| case | Tarrow s | CSV export s | export / Tarrow, median of %d pairs | least | most |\n", pairs);
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  for (const PairedRatio& r : g_ratios)
    std::printf("| %s | %.3f | %.3f | %.2f | %.2f | %.2f |\n", r.name.c_str(), r.tarrow, r.exportSeconds, r.median,
                r.least, r.most);
  std::fflush(stdout);
}

// The animation export as a process of its own: the library of the install under test.
int AnimationChild(const std::string& install, const std::string& folder, const std::string& base) {
  void* library = dlopen((fs::path(install) / "libKinovar.so").c_str(), RTLD_NOW);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  using Export = int32_t (*)(const char*, const char*);
  auto entry = reinterpret_cast<Export>(dlsym(library, "Kinovar3DFile"));
  if (entry == nullptr) return 2;
  const int32_t status = entry(folder.c_str(), base.c_str());
  std::printf("Kinovar3DFile: %d\n", static_cast<int>(status));
  return status == 0 ? 0 : 1;
}

template <typename T>
std::vector<T> List(const std::string& text, T (*parse)(const std::string&)) {
  std::vector<T> values;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) values.push_back(parse(item));
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--animation") return AnimationChild(argv[2], argv[3], argv[4]);
  Options opt;
  opt.install = BENCH_DEFAULT_INSTALL;
  opt.out = fs::temp_directory_path() / "chain_bench";
  opt.self = fs::canonical("/proc/self/exe");
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "chain_bench: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--install") opt.install = value();
    else if (a == "--out") opt.out = value();
    else if (a == "--storeys") opt.storeys = List<int>(value(), [](const std::string& s) { return std::atoi(s.c_str()); });
    else if (a == "--frames")
      opt.frames = List<std::pair<int, int>>(value(), [](const std::string& s) {
        return std::make_pair(std::atoi(s.c_str()), s.find('x') == std::string::npos ? 0 : std::atoi(s.c_str() + s.find('x') + 1));
      });
    else if (a == "--frame-end") opt.frameEnd = std::atof(value().c_str());
    else if (a == "--models") opt.models = List<std::string>(value(), [](const std::string& s) { return s; });
    else if (a == "--steps") opt.steps = List<double>(value(), [](const std::string& s) { return std::atof(s.c_str()); });
    else if (a == "--examples") opt.generated = false;
    else if (a == "--no-examples") opt.examples = false;
    else if (a == "--no-strace") opt.counter = "none";
    else if (a == "--syscalls") opt.counter = value();
    else if (a == "--repeat") opt.repeat = std::max(1, std::atoi(value().c_str()));
    else if (a == "--pairs") opt.pairs = std::max(0, std::atoi(value().c_str()));
    else if (a == "--damping") {
      const std::string d = value();
      if (d != "modal" && d != "stiffness") {
        std::fprintf(stderr, "chain_bench: --damping is modal or stiffness, not %s\n", d.c_str());
        return 2;
      }
      opt.stiffnessDamping = d == "stiffness";
    } else if (a == "--integrator") {
      const std::string d = value();
      if (d != "newmark" && d != "runge-kutta") {
        std::fprintf(stderr, "chain_bench: --integrator is newmark or runge-kutta, not %s\n", d.c_str());
        return 2;
      }
      opt.rungeKutta = d == "runge-kutta";
    } else {
      std::fprintf(stderr,
                   "usage: %s [--install DIR] [--out DIR] [--storeys LIST] [--frames LIST] [--models elastic,bilinear] "
                   "[--steps LIST] [--frame-end SECONDS] [--damping modal|stiffness] [--integrator newmark|runge-kutta] "
                   "[--examples | --no-examples] "
                   "[--syscalls strace|perf|none] [--no-strace] [--repeat N] [--pairs N]\n",
                   argv[0]);
      return 2;
    }
  }
  opt.install = fs::absolute(opt.install);
  opt.out = fs::absolute(opt.out);
  if (!fs::exists(opt.install / "Solv" / "Tarrow")) {
    std::fprintf(stderr, "chain_bench: no install at %s (make release lays it out)\n", opt.install.c_str());
    return 2;
  }
  fs::create_directories(opt.out);
  std::vector<Case> cases;
  if (opt.examples)
    for (const char* example : {"shear3", "frame2", "mixed2", "isolated3"}) {
      Case c;
      c.name = c.model = example;
      c.step = 0.01;
      c.steps = 2001;
      cases.push_back(c);
    }
  if (opt.generated)
    for (double step : opt.steps)
      for (const std::string& model : opt.models)
        for (int n : opt.storeys) {
          const int steps = static_cast<int>(std::lround(examples::kRecordEnd / step)) + 1;
          char name[64];
          std::snprintf(name, sizeof name, "%s%d-%gms%s%s", model.c_str(), n, step * 1000.0,
                        opt.stiffnessDamping ? "-stiffness" : "", opt.rungeKutta ? "-rk" : "");
          Case c;
          c.name = name;
          c.storeys = n;
          c.bilinear = model == "bilinear";
          c.stiffnessDamping = opt.stiffnessDamping;
          c.rungeKutta = opt.rungeKutta;
          c.step = step;
          c.steps = steps;
          cases.push_back(c);
        }
  if (opt.generated && !opt.steps.empty())
    for (const std::string& model : opt.models)
      for (const auto& [storeys, frames] : opt.frames) {
        if (storeys < 1 || storeys > examples::kFrameLevels || frames < 1) {
          std::fprintf(stderr, "chain_bench: no frame building %dx%d (1-%d storeys, 1 or more frames)\n", storeys, frames,
                       examples::kFrameLevels);
          return 2;
        }
        Case c;
        c.storeys = storeys;
        c.frames = frames;
        c.bilinear = model == "bilinear";
        c.stiffnessDamping = opt.stiffnessDamping;
        c.rungeKutta = opt.rungeKutta;
        c.step = opt.steps.front();
        if (2 * storeys * frames > 1000) c.end = 10.0;
        if (opt.frameEnd > 0.0) c.end = std::min(c.end, opt.frameEnd);
        c.steps = static_cast<int>(std::lround(c.end / c.step)) + 1;
        char name[64];
        std::snprintf(name, sizeof name, "%sframe%dx%d-%gms%s%s", model.c_str(), storeys, frames, c.step * 1000.0,
                      opt.stiffnessDamping ? "-stiffness" : "", opt.rungeKutta ? "-rk" : "");
        c.name = name;
        cases.push_back(c);
      }
  const bool counted = opt.counter != "none" && OnPath(opt.counter);
  std::printf("install %s, cases in %s, %s\n\n", opt.install.c_str(), opt.out.c_str(),
              counted ? ("system calls counted by " + opt.counter).c_str() : "system calls not counted");
  PrintHeader();
  for (const Case& c : cases) RunCase(opt, c);
  PrintRatios(opt.pairs);
  return 0;
}
