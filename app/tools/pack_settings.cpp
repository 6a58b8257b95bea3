// Packs the installed settings into setting.dat:
//
//   velkora_pack_settings <archive> <source folder> <password> <entry>...
//
// Each entry is a file of the source folder, named relative to it ('/' between folders); it is
// stored under that name, so that unpacking into the install folder puts it where the settings
// tables name it.
#include <cstdio>
#include <string>
#include <vector>

#include "SettingsArchive.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

bool ReadAll(const std::string& path, std::string& data) {
  plat::BinaryFile file;
  if (!file.Open(path, plat::kModeRead)) return false;
  data.resize(static_cast<size_t>(file.Length()));
  return file.Read(data.data(), data.size()) == data.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s <archive> <source folder> <password> <entry>...\n", argv[0]);
    return 2;
  }
  const std::string archive = argv[1], source = argv[2], password = argv[3];
  std::vector<ZipEntry> entries;
  for (int i = 4; i < argc; ++i) {
    ZipEntry entry;
    entry.name = argv[i];
    const std::string path = plat::JoinPath(source, entry.name);
    if (!ReadAll(path, entry.data)) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], path.c_str());
      return 1;
    }
    entry.modified = plat::FileModifiedTime(path);
    entries.push_back(std::move(entry));
  }
  std::string error;
  if (!WriteZipArchive(archive, entries, password, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
