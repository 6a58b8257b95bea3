// Child processes: started from an argument vector (never through a shell) with standard input
// on /dev/null, standard output and error drained through pipes, in a working folder of the
// caller's choice and in a process group of their own, so that a cancel stops the program and
// whatever it started.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ProcessSpec {
  std::string program;            // path of the program file (CP932); relative to our current folder
  std::vector<std::string> args;  // arguments after the program name (CP932), passed as they stand
  std::string folder;             // working folder of the child (CP932); empty: ours
};

class ChildProcess {
 public:
  enum Stream {
    kStdout = 1,
    kStderr = 2
  };
  // Receives each piece of output as it is read. Without a sink the output is discarded.
  using OutputSink = std::function<void(Stream stream, std::string_view bytes)>;

  ChildProcess() = default;
  // A child still running is killed with its group and reaped.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void SetOutputSink(OutputSink sink) { sink_ = std::move(sink); }

  // Starts the program. False, with the reason in `error`, when it cannot be started (missing,
  // not executable, a path or argument that cannot be converted, a folder that does not exist).
  bool Start(const ProcessSpec& spec, std::string* error = nullptr);

  // Reads the waiting output, waiting up to `timeout_ms` for some to arrive, then looks whether
  // the child has ended. True once it has ended; its output is then read to the end.
  bool Wait(int timeout_ms);
  // Waits until the child has ended (no time limit).
  void WaitForEnd();

  // Kills the child's process group. The end is then seen by Wait as usual.
  void Cancel();

  bool Started() const { return pid_ > 0; }
  bool Running() const { return pid_ > 0 && !ended_; }
  bool Ended() const { return ended_; }
  bool Cancelled() const { return cancelled_; }
  // After the end: the exit code of a normal exit, or -1 when a signal ended it.
  int ExitCode() const { return exit_code_; }
  // After the end: the signal that ended it, 0 after a normal exit.
  int TermSignal() const { return term_signal_; }
  pid_t Pid() const { return pid_; }
  // Bytes read so far from each stream.
  size_t BytesRead(Stream stream) const { return stream == kStdout ? out_bytes_ : err_bytes_; }

 private:
  bool ReadAvailable(int& fd, Stream stream);
  void CloseFd(int& fd);
  void Reap(bool block);

  OutputSink sink_;
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool ended_ = false;
  bool cancelled_ = false;
  int exit_code_ = -1;
  int term_signal_ = 0;
  size_t out_bytes_ = 0;
  size_t err_bytes_ = 0;
};

}  // namespace plat
