/*
 * Lets one running copy of a program hold a name, and lets later copies ask it to come forward.
 * Acquire takes a file lock in the given folder; the holder may then call Listen, which serves a
 * local socket on its own thread. A later copy that finds the lock taken calls RequestRaise, which
 * sends a short request to that socket and waits for the answer. Release undoes all this in a
 * fixed order and also runs before each Acquire and on destruction.
 */
#include "platform/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace plat {

namespace {

// The closing newline is what ends a read early in ReadSome. The sizes used below are one less
// than the array, which leaves out the terminating zero.
constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "ok\n";

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// File names from the name's hash: any title, of any length and characters, gives a short,
// safe name.
std::string BaseName(std::string_view name) {
  // The unsigned arithmetic wraps on overflow as intended. Every copy of the program must compute
  // the same value, or it would look for another lock and socket.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // The name is 25 characters long for any input: 9 for "instance-" and 16 hex digits.
  return Format("instance-%016llx", static_cast<unsigned long long>(h));
}

bool PrivateFolder(const std::string& native) {
  struct stat st;
  // lstat does not follow a link, so a link to a private folder is refused too.
  return ::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// The socket's address through the folder's descriptor, so that a long folder path does not
// overflow the address.
bool SocketAddress(int folder_fd, const std::string& name, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string path = "/proc/self/fd/" + std::to_string(folder_fd) + "/" + name;
  // A path of exactly the array's size is refused as well, since the terminating zero needs a
  // byte. The address works only while folder_fd stays open.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  return true;
}

int OpenFolder(std::string_view folder) {
  std::string native;
  if (!ToNativePath(folder, native)) return -1;
  return ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // The kernel supplies the peer's user id, so the other side cannot simply claim one.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

// Reads up to `size` bytes within `timeout_ms`; gives what arrived.
std::string ReadSome(int fd, size_t size, int timeout_ms) {
  std::string got;
  while (got.size() < size) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) break;
    char buf[64];
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, size - got.size()));
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
    // A full line ends the read at once, without waiting for more bytes or for the peer to close.
    if (got.back() == '\n') break;
  }
  return got;
}

}  // namespace

std::string UserRuntimeFolder(std::string_view fallback_name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path;
  // The runtime folder is used only when it belongs to this user and is closed to others;
  // otherwise a private temp folder serves, and empty text means that neither could be had.
  if (runtime && runtime[0] == '/' && PrivateFolder(runtime) && FromNativePath(runtime, path)) return path;
  return PrivateTempFolder(fallback_name, path) ? path : std::string();
}

SingleInstance::~SingleInstance() { Release(); }

SingleInstance::Result SingleInstance::Acquire(std::string_view folder, std::string_view name, std::string* error) {
  Release();
  folder_fd_ = OpenFolder(folder);
  if (folder_fd_ < 0) {
    SetError(error, Utf8(folder) + ": " + std::strerror(errno));
    return kError;
  }
  const std::string base = BaseName(name);
  // The lock file is not deleted on release. If it were, one program could lock the deleted file
  // and another a new one of the same name, and both would be first.
  const int fd = ::openat(folder_fd_, (base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    SetError(error, std::strerror(errno));
    Release();
    return kError;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // The error is saved first, because close and Release may change errno.
    const int e = errno;
    ::close(fd);
    Release();
    if (e == EWOULDBLOCK) return kAlreadyRunning;
    SetError(error, std::strerror(e));
    return kError;
  }
  // Holding this descriptor is holding the lock. The system drops it when the process ends, even
  // after a crash.
  lock_fd_ = fd;
  socket_name_ = base + ".sock";
  return kFirst;
}

bool SingleInstance::Listen(std::function<void()> on_raise) {
  // Needs a successful Acquire and no listener running yet.
  if (lock_fd_ < 0 || listen_fd_ >= 0) return false;
  sockaddr_un addr;
  if (!SocketAddress(folder_fd_, socket_name_, addr)) return false;
  // A socket left by a program that ended without cleaning up: we hold the lock, so it is stale.
  ::unlinkat(folder_fd_, socket_name_.c_str(), 0);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
      ::pipe2(wake_fd_, O_CLOEXEC) != 0) {
    ::close(fd);
    return false;
  }
  // The members are set before the thread starts, because Serve reads them without a lock.
  listen_fd_ = fd;
  on_raise_ = std::move(on_raise);
  listener_ = std::thread([this] { Serve(); });
  return true;
}

void SingleInstance::Serve() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Any event on the pipe means that Release wants the thread to end; it is tested before new
    // connections are taken.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int peer = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) continue;
    // Only this user's programs may ask; anything else is dropped without an answer.
    if (SameUser(peer) && ReadSome(peer, sizeof kRequest - 1, 1000) == kRequest) {
      // Runs on the listener thread. The asker waits up to two seconds for the answer sent
      // afterwards, so the callback should return soon. It must not call Release, which would make
      // the thread join itself.
      if (on_raise_) on_raise_();
      [[maybe_unused]] ssize_t n = ::write(peer, kAnswer, sizeof kAnswer - 1);
    }
    ::close(peer);
  }
}

void SingleInstance::Release() {
  // The thread has to end before the descriptors it polls are closed.
  if (listener_.joinable()) {
    [[maybe_unused]] ssize_t n = ::write(wake_fd_[1], "x", 1);
    listener_.join();
  }
  for (int* fd : {&wake_fd_[0], &wake_fd_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  // The socket file is removed while the lock is still held; later, it could already be the socket
  // of the next holder. Setting each descriptor to -1 makes a second Release harmless.
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    listen_fd_ = -1;
    ::unlinkat(folder_fd_, socket_name_.c_str(), 0);
  }
  if (lock_fd_ >= 0) {
    ::close(lock_fd_);  // closing the only descriptor releases the lock
    lock_fd_ = -1;
  }
  if (folder_fd_ >= 0) {
    ::close(folder_fd_);
    folder_fd_ = -1;
  }
  on_raise_ = nullptr;
}

bool SingleInstance::RequestRaise(std::string_view folder, std::string_view name) {
  const int dir = OpenFolder(folder);
  if (dir < 0) return false;
  sockaddr_un addr;
  bool ok = false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && SocketAddress(dir, BaseName(name) + ".sock", addr) &&
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::write(fd, kRequest, sizeof kRequest - 1) == static_cast<ssize_t>(sizeof kRequest - 1)) {
    // True only when the full answer arrived, so a program that accepts the connection but does
    // not reply counts as a failure.
    ok = ReadSome(fd, sizeof kAnswer - 1, 2000) == kAnswer;
  }
  if (fd >= 0) ::close(fd);
  ::close(dir);
  return ok;
}

}  // namespace plat
