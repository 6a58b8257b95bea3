// Shared test helpers: recorded message boxes and posted messages, and a scratch folder.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/message.h"

namespace testsupport {

struct RecordedBox {
  std::string text;     // CP932
  std::string caption;  // CP932
  unsigned style;
};

struct RecordedPost {
  plat::WindowHandle target;
  unsigned message;
  uintptr_t wparam;
  intptr_t lparam;
};

// Installs recorders for message boxes and posted messages for its lifetime, answering every
// box with `answer`, and restores the previous handlers afterwards.
class MessageRecorder {
 public:
  explicit MessageRecorder(int answer = plat::kIdOk);
  ~MessageRecorder();
  void set_answer(int answer) { answer_ = answer; }

  std::vector<RecordedBox> boxes;
  std::vector<RecordedPost> posts;

 private:
  int answer_;
  plat::MessageBoxHandler old_box_;
  plat::PostMessageHandler old_post_;
};

// A fresh, empty folder under the build tree for one test, removed when it goes out of scope
// unless the test failed. `path()` is a CP932 path with '/' separators.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// While it lives, no file of the process may grow past `bytes`: a write that would fails
// (EFBIG) instead of raising SIGXFSZ, as a full disk fails a write part way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  uint64_t old_soft_ = 0;
  void (*old_handler_)(int) = nullptr;
};

// Runs `work` in a child process with `folder` (an empty folder) on a small disk: a tmpfs of
// `diskBytes` mounted there in a mount namespace of the child's own where the test may mount (as
// root), else the folder as it is with no file of the child let past `fileBytes` (as
// FileSizeLimit). The tmpfs goes with the child: `work` looks at what it left and returns what
// the test checks, which is returned here ("<child failed>" when the child did not end well).
// `mounted` tells which of the two it was.
std::string RunOnSmallDisk(const std::string& folder, uint64_t diskBytes, uint64_t fileBytes,
                           const std::function<std::string()>& work, bool* mounted = nullptr);

// The names in a folder that are not in `expected`: what a writer left behind.
std::vector<std::string> LeftOver(const std::string& folder, const std::set<std::string>& expected);

// Bytes of a file ("" when it cannot be read) and writing bytes to a file.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The lines of a CR LF text (a last line without its CR LF is kept).
std::vector<std::string> CrLfLines(const std::string& bytes);
// The text with every `from` replaced by `to` (a solver input edited into a variant).
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
// Hex dump "05 43 44" of a byte string, for readable assertion failures.
std::string Hex(const std::string& bytes);

// The defined dynamic symbols of a shared library (from `nm -D --defined-only`), the linker's
// section markers left out. A symbol that is not a function is listed as "name [type]", so a
// comparison with a set of function names also catches exported data. Fails the calling test
// when nm cannot run.
std::set<std::string> ExportedFunctions(const std::string& library);

}  // namespace testsupport
