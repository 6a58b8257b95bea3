// The document handle: the last path, its folder, the root name asked for and the owned root.
#pragma once

#include <memory>
#include <string>

#include "xmlnode.h"

class CWrenlowHelper {
 public:
  CWrenlowHelper() : root_(std::make_unique<HWElement>()) {}

  // 1 when the file was read; 0 when it could not be opened or read (reported when `report`).
  int Read(const std::string& path, const std::string& root_name, bool report, bool keep_root);
  // 1 when written, 0 after the error's message box.
  int Write(const std::string& path);

  HWElement* root() { return root_.get(); }
  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }
  const std::string& root_name() const { return root_name_; }

 private:
  void SetPath(const std::string& path);

  std::string path_;
  std::string folder_;
  std::string root_name_;
  std::unique_ptr<HWElement> root_;
};
