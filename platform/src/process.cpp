/*
 * Runs one child program and brings its standard output and error back through two non-blocking
 * pipes. Start makes the pipes and spawns the child; the caller then repeats Wait, or calls
 * WaitForEnd, and each round passes the bytes read to the sink and checks whether the child has
 * ended. The pipes are drained only inside these calls, so a child that fills one stalls until the
 * next round. pid_ stays set after the end, so an object starts at most one program.
 */
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/encoding.h"
#include "platform/path.h"

extern char** environ;

namespace plat {

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

std::string Native(std::string_view cp932) {
  std::string out;
  return Cp932ToUtf8(cp932, out) ? out : std::string();
}

}  // namespace

// A child still running is killed and then reaped, so that it leaves no zombie. The blocking wait
// comes after SIGKILL, which a process cannot catch or ignore.
ChildProcess::~ChildProcess() {
  if (Running()) {
    Cancel();
    Reap(true);
  }
  CloseFd(out_fd_);
  CloseFd(err_fd_);
}

// A failed Start leaves pid_ as it was, so it may be tried again.
bool ChildProcess::Start(const ProcessSpec& spec, std::string* error) {
  if (pid_ > 0) {
    SetError(error, "a program is already started on this object");
    return false;
  }
  std::string program, folder;
  if (spec.program.empty() || !ToNativePath(spec.program, program)) {
    SetError(error, "the program path cannot be converted");
    return false;
  }
  // The child changes its folder before exec, so a relative program path must be ours.
  if (program.front() != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
      SetError(error, std::strerror(errno));
      return false;
    }
    // From /home/u, "bin/tool" becomes "/home/u/bin/tool".
    program = std::string(cwd) + "/" + program;
  }
  if (!spec.folder.empty() && !ToNativePath(spec.folder, folder)) {
    SetError(error, "the working folder cannot be converted");
    return false;
  }
  std::vector<std::string> args{program};
  for (const std::string& a : spec.args) {
    std::string native;
    if (!Cp932ToUtf8(a, native)) {
      SetError(error, "an argument cannot be converted: " + Native(a));
      return false;
    }
    args.push_back(std::move(native));
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not grow from here on: a reallocation
  // would move them.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    SetError(error, std::strerror(errno));
    return false;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    SetError(error, std::strerror(errno));
    ::close(out[0]), ::close(out[1]);
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // dup2 clears close-on-exec on the copy, so 1 and 2 survive the exec while the pipes' own ends
  // do not.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // Nothing else of ours reaches the child: not the single-instance lock, not a window
  // system connection.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // Blocked and ignored signals would pass through the exec, so the mask is emptied and the
  // actions go back to their defaults.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  // The error comes as the return value, not in errno. Our copies of the write ends are closed
  // either way: while they stayed open, the pipes would never reach end of file.
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(out[1]);
  ::close(err[1]);
  if (rc != 0) {
    ::close(out[0]);
    ::close(err[0]);
    SetError(error, Native(spec.program) + ": " + std::strerror(rc));
    return false;
  }
  ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(err[0], F_SETFL, ::fcntl(err[0], F_GETFL) | O_NONBLOCK);
  pid_ = pid;
  out_fd_ = out[0];
  err_fd_ = err[0];
  ended_ = cancelled_ = false;
  exit_code_ = -1;
  term_signal_ = 0;
  out_bytes_ = err_bytes_ = 0;
  return true;
}

void ChildProcess::CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what the pipe holds now. False once the writing side is gone (end of file).
bool ChildProcess::ReadAvailable(int& fd, Stream stream) {
  char buffer[65536];
  while (fd >= 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      (stream == kStdout ? out_bytes_ : err_bytes_) += static_cast<size_t>(n);
      // The view points into the local buffer and holds only during this call.
      if (sink_) sink_(stream, std::string_view(buffer, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    CloseFd(fd);  // end of file or a broken pipe
    return false;
  }
  return false;
}

// Collects the status at most once, as the system may reuse the pid afterwards. Without block, a
// running child gives 0 and nothing changes. A death by signal sets term_signal_ (9 after Cancel)
// and leaves exit_code_ at -1.
void ChildProcess::Reap(bool block) {
  if (pid_ <= 0 || ended_) return;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return;
  ended_ = true;
  if (r < 0) return;  // reaped elsewhere: the end is all we can know
  if (WIFEXITED(status)) {
    exit_code_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    term_signal_ = WTERMSIG(status);
  }
}

// True once the child has ended, or if none was started. A negative timeout counts as 0. With both
// pipes closed, poll has no descriptors and just sleeps for the timeout.
bool ChildProcess::Wait(int timeout_ms) {
  if (pid_ <= 0) return true;
  if (!ended_) {
    pollfd fds[2];
    nfds_t n = 0;
    if (out_fd_ >= 0) fds[n++] = {out_fd_, POLLIN, 0};
    if (err_fd_ >= 0) fds[n++] = {err_fd_, POLLIN, 0};
    if (::poll(n ? fds : nullptr, n, timeout_ms < 0 ? 0 : timeout_ms) > 0) {
      ReadAvailable(out_fd_, kStdout);
      ReadAvailable(err_fd_, kStderr);
    }
    // Comes before the last reads: what the child itself wrote is in the pipes by the time it is
    // reaped.
    Reap(false);
    if (!ended_) return false;
  }
  // Ended: take what is left. A grandchild that keeps a pipe open must not hold us here, so
  // only what is already there is read.
  ReadAvailable(out_fd_, kStdout);
  ReadAvailable(err_fd_, kStderr);
  CloseFd(out_fd_);
  CloseFd(err_fd_);
  return true;
}

// The short rounds matter when a grandchild holds the pipes open: the child's end then causes no
// hang-up that would wake poll.
void ChildProcess::WaitForEnd() {
  while (!Wait(50)) {
  }
}

// Only sends the signal; a later Wait notices the end and takes the remaining output.
void ChildProcess::Cancel() {
  if (!Running()) return;
  cancelled_ = true;
  // The child leads its own group: the group's id is its pid.
  if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
}

}  // namespace plat
