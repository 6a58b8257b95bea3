// The single-instance guard: a per-user lock that only one running program can hold, and a
// local socket beside it through which a second start asks the running program to come
// forward. Both live in a folder only this user can enter (see UserRuntimeFolder).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace plat {

// The per-user folder for the lock and the socket: $XDG_RUNTIME_DIR when it is a private
// folder of ours, else the private temp folder PrivateTempFolder(`fallback_name`). "" when
// neither can be had.
std::string UserRuntimeFolder(std::string_view fallback_name);

class SingleInstance {
 public:
  enum Result {
    kFirst,
    kAlreadyRunning,
    kError
  };

  SingleInstance() = default;
  // Stops listening and releases the lock.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock of `name` (any CP932 text, such as the program's title) in `folder`.
  Result Acquire(std::string_view folder, std::string_view name, std::string* error = nullptr);
  bool Held() const { return lock_fd_ >= 0; }

  // After kFirst: answers raise requests of later starts. `on_raise` runs on a thread of its
  // own, so it should only hand the request to the GUI thread. False when the socket cannot
  // be opened (the lock still holds).
  bool Listen(std::function<void()> on_raise);

  void Release();

  // From a later start: asks the program holding the lock of `name` to come forward. True when
  // it answered.
  static bool RequestRaise(std::string_view folder, std::string_view name);

 private:
  void Serve();

  int lock_fd_ = -1;
  int listen_fd_ = -1;
  int wake_fd_[2] = {-1, -1};
  int folder_fd_ = -1;
  std::string socket_name_;
  std::function<void()> on_raise_;
  std::thread listener_;
};

}  // namespace plat
