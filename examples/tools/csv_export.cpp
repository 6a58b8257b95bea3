// Writes the CSV tables of the analysis whose control files lie in the current folder (the
// solver folder), as the analysis run does: <data folder>/入力.csv, 固有.csv, 応答NN.csv and the
// History(n) folders. The warnings the response program left in the data folder (a case whose
// steps chattered) are repeated on standard error, as the desktop shows them after the run.
//
//   example_csv_export <data folder>
#include <cstdio>
#include <string>
#include <vector>

#include "Tabbrel.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "solvercore/filenames.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  const std::string data = argv[1];
  const std::string eigen = data + "/固有", response = data + "/応答", model = data + "/入力";
  const int32_t result = CsvMakeStart(eigen.c_str(), response.c_str(), model.c_str(), data.c_str());
  if (result != 0) {
    std::fprintf(stderr, "%s: the CSV export stopped (%d)\n", argv[0], static_cast<int>(result));
    return 1;
  }
  std::vector<std::string> warnings;
  if (plat::ReadTextLines(plat::JoinPath(data, core::RESPONSE_WARNING_FILE_NAME), warnings))
    for (const std::string& line : warnings) std::fprintf(stderr, "%s: 応答解析の警告: %s\n", argv[0], line.c_str());
  return 0;
}
