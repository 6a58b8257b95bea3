// The plain binary file that data trees are stored in, together with raw bytes of the caller.
#pragma once

#include "platform/file.h"

class CDataFile {
 public:
  CDataFile() = default;
  ~CDataFile() = default;  // the file object closes a file still open
  CDataFile(const CDataFile&) = delete;
  CDataFile& operator=(const CDataFile&) = delete;

  plat::BinaryFile& File() { return file_; }

 private:
  plat::BinaryFile file_;
};
