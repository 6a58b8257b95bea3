// Writes the settings archive: a ZIP file whose entries are deflated and, with a password,
// encrypted with the traditional PKWARE cipher, as the extractor Pakrell reads them. The
// cipher only keeps the installed files from casual editing; it is no protection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntry {
  std::string name;  // '/' between folders
  std::string data;
  int64_t modified = 0;  // seconds since the epoch, stored as local DOS time
};

// False, with the reason in `error`, when the archive could not be written.
bool WriteZipArchive(const std::string& path, const std::vector<ZipEntry>& entries, const std::string& password,
                     std::string* error = nullptr);
