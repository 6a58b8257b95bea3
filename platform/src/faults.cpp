/*
 * Lets an installed hook decide the outcome of file calls: 0 lets a call go ahead, and an error
 * number is also put in errno.
 */
#include "platform/faults.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace plat {

namespace {

std::mutex hookLock;
FileCallHook hook;
// Read without the lock on every call: no hook is the common case.
std::atomic<bool> hookSet{false};

}  // namespace

FileCallHook SetFileCallHook(FileCallHook next) {
  std::lock_guard<std::mutex> lock(hookLock);
  FileCallHook previous = std::move(hook);
  hook = std::move(next);
  hookSet.store(static_cast<bool>(hook), std::memory_order_release);
  return previous;
}

int FileCallFault(FileCall call, std::string_view path) {
  if (!hookSet.load(std::memory_order_acquire)) return 0;
  FileCallHook current;
  {
    std::lock_guard<std::mutex> lock(hookLock);
    // Copied so that the hook runs without the lock and may itself call SetFileCallHook.
    current = hook;
  }
  const int answer = current ? current(call, path) : 0;
  // Only a flush can be skipped; other calls go ahead.
  if (answer == kSkipFileCall) return call == FileCall::kFlush ? kSkipFileCall : 0;
  if (answer != 0) errno = answer;
  return answer;
}

}  // namespace plat
