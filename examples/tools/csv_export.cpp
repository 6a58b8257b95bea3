// Writes the CSV tables of an analysis as the analysis run does: <data folder>/入力.csv, 固有.csv,
// 応答NN.csv and the History(n) folders, all of them taking their names together or none. The
// analysis is the one whose control files lie in the solver folder (the current folder when none
// is given); folders are taken against the folder the tool starts in, so that it runs from any
// folder. The warnings the response program left in the data folder (a case whose steps chattered)
// are repeated on standard error, as the desktop shows them after the run.
//
//   example_csv_export <data folder> [<solver folder>]
#include <malloc.h>
#include <pthread.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "Tabbrel.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "solvercore/filenames.h"
#include "solvercore/zeroedmemory.h"

namespace {
constexpr size_t kThreadStackBytes = size_t(1) << 20;

// `path` taken against `from` when it is relative.
std::string Against(const std::string& from, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return plat::JoinPath(from, path);
}
}  // namespace

int main(int argc, char** argv) {
  // One export, and the process ends: its blocks of memory are unmapped by the end, at once. Nor
  // does the heap give its free memory back, nor does each of the export's threads take a heap
  // of its own (each would be mapped, grown and trimmed again, every change to the threads'
  // address map flushing the address caches of the processors they run on).
  core::LeaveMappingsToExit();
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_ARENA_MAX, 1);
  // The export's threads take stacks of 1 MiB rather than the 8 MiB of the stack limit: the
  // threads' frames take a few tens of KiB (the export runs whole with a stack limit of 32 KiB),
  // and the stacks of a dozen threads then stay in the C library's cache of stacks when they are
  // joined, instead of each unmapped at the join (a tenth to a quarter of a millisecond each, at
  // the end of the export, on a virtual machine).
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) == 0) {
    pthread_attr_setstacksize(&attributes, kThreadStackBytes);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  }
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <data folder> [<solver folder>]\n", argv[0]);
    return 2;
  }
  const std::string here = plat::CurrentDirectory();
  const std::string data = Against(here, argv[1]);
  const std::string solver = argc == 3 ? Against(here, argv[2]) : here;
  // The library reads the control files from the current folder.
  if (!plat::SetCurrentDirectory(solver)) {
    std::fprintf(stderr, "%s: the solver folder %s cannot be entered\n", argv[0], solver.c_str());
    return 2;
  }
  const std::string eigen = data + "/固有", response = data + "/応答", model = data + "/入力";
  const int32_t result = CsvMakeStart(eigen.c_str(), response.c_str(), model.c_str(), data.c_str());
  plat::SetCurrentDirectory(here);
  if (result != 0) {
    std::fprintf(stderr, "%s: the CSV export stopped (%d)\n", argv[0], static_cast<int>(result));
    return 1;
  }
  std::vector<std::string> warnings;
  if (plat::ReadTextLines(plat::JoinPath(data, core::RESPONSE_WARNING_FILE_NAME), warnings))
    for (const std::string& line : warnings) std::fprintf(stderr, "%s: 応答解析の警告: %s\n", argv[0], line.c_str());
  return 0;
}
