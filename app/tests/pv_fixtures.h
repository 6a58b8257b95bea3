// Synthesised structural-design data folders, with the files and values the folder reader uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pvtest {

// A data folder as the sibling products write it, reduced to what is read. The files carry the
// default names of the profile settings.
struct PVFolder {
  int version = 770;
  std::string projectName = "免震棟新築工事";
  std::string date = "2024/05/01";
  std::string person = "設計 太郎";
  int16_t floors = 5, xSpans = 4, ySpans = 3;
  bool basic = true, project = true, record = true, xFrame = true, yFrame = true;
  // Header: h0 (block of the records), h2 and h3 (place of the directory).
  int16_t h0 = 4, h2 = 2, h3 = 0;
  // Directory entries of records 1 and 2: block and byte offsets.
  int16_t e0[2] = {0, 1}, e1[2] = {0, 16};
  size_t projectSize = 1536;  // bytes of the project record file (cut or padded)
};

void WritePVFolder(const std::string& path, const PVFolder& folder);

}  // namespace pvtest
