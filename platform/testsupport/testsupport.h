// Shared test helpers: recorded message boxes and posted messages, and a scratch folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/faults.h"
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

// A folder on which writes fail once about `bytes` are used, as on a full disk: a tmpfs of that
// size mounted there when the process may mount (root), else, while a Limit lives, a limit of the
// process's file size (FileSizeLimit), which fails any file written past the Limit's bytes.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, uint64_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  // Holds the file-size limit where no disk of its own could be mounted; nothing otherwise.
  class Limit {
   public:
    Limit(const SmallDisk& disk, uint64_t fileBytes);
    ~Limit();
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;

   private:
    FileSizeLimit* limit_ = nullptr;
  };

 private:
  std::string native_;
  bool mounted_ = false;
};

// While it lives, the file layer's calls of kind `call` whose path `matches` accepts (every one
// when none is given) fail with `error`: a full disk (ENOSPC) or a folder made read only (EROFS)
// at the call where the test wants it.
class FileCallFailure {
 public:
  FileCallFailure(plat::FileCall call, int error, std::function<bool(std::string_view path)> matches = {});
  ~FileCallFailure();
  FileCallFailure(const FileCallFailure&) = delete;
  FileCallFailure& operator=(const FileCallFailure&) = delete;
  // The calls failed so far.
  int failed() const { return *failed_; }

 private:
  std::shared_ptr<int> failed_ = std::make_shared<int>(0);
  plat::FileCallHook previous_;
};

// While it lives, the file layer passes over its flushes as done: for tests that kill rather than
// cut the power, where the waits for the disk only cost time.
class SkippedFlushes {
 public:
  SkippedFlushes();
  ~SkippedFlushes();
  SkippedFlushes(const SkippedFlushes&) = delete;
  SkippedFlushes& operator=(const SkippedFlushes&) = delete;

 private:
  plat::FileCallHook previous_;
};

// Runs `work` in a child process that is killed (SIGKILL) just before the file layer's `n`-th call
// that `counted` counts (every call but a flush when none is given), as a kill at that moment
// leaves the disk; the child's flushes are passed over (a kill loses nothing they would keep).
// True when the child was killed there; false when `work` ended before its `n`-th such call.
using CountedFileCall = std::function<bool(plat::FileCall call, std::string_view path)>;
bool RunKilledAtFileCall(int n, const std::function<void()>& work, const CountedFileCall& counted = {});
// Counts the calls of one kind.
CountedFileCall CallsOfKind(plat::FileCall call);

// Leaves beside `path` the temporary file of a replacement that was cut off: a child process
// begins replacing `path`, writes part of the new content and ends without finishing. The name of
// the temporary file.
std::string LeaveInterruptedReplacement(const std::string& path);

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
// The bytes with every time stamp blanked: the "yymmdd_hhmmss" a model's body carries (made, read,
// saved) and the "yyyy/mm/dd hh:mm:ss.fff" a project file keeps of its solver input, which change
// with every read and write.
std::string WithoutStamps(std::string bytes);

// The defined dynamic symbols of a shared library (from `nm -D --defined-only`), the linker's
// section markers left out. A symbol that is not a function is listed as "name [type]", so a
// comparison with a set of function names also catches exported data. Fails the calling test
// when nm cannot run.
std::set<std::string> ExportedFunctions(const std::string& library);

}  // namespace testsupport
