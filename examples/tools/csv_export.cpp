// Writes the CSV tables of the analysis whose control files lie in the current folder (the
// solver folder), as the analysis run does: <data folder>/入力.csv, 固有.csv, 応答NN.csv and the
// History(n) folders.
//
//   example_csv_export <data folder>
#include <cstdio>
#include <string>

#include "Tabbrel.h"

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
  return 0;
}
