// Work space that costs only what is used: large arrays sized by the limits come as zero pages
// from the system and become real memory only where the run writes or reads them, so a model
// that uses a corner of a 215 x 215 matrix, or none of the device history store, pays for that
// corner alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/memoryadvice.h"

namespace core {

namespace detail {
inline bool leaveMappingsToExit = false;
}

// For a program whose process ends with its run: the blocks mapped from the system that are freed
// from now on stay mapped until the process ends, whose end unmaps the whole address space at
// once. Each unmapping of its own splits the address map and flushes the address caches of every
// processor the program ran on (dear on a virtual machine: a few percent of a small model's run),
// and the process is gone a moment later. Only for arrays sized once: a block freed and mapped
// again, over and over, would grow the process.
inline void LeaveMappingsToExit() { detail::leaveMappingsToExit = true; }
// Whether the program said so: other blocks of memory freed at its end may be left to it as well.
inline bool MappingsLeftToExit() { return detail::leaveMappingsToExit; }

template <typename T>
struct ZeroedAllocator {
  static_assert(std::is_arithmetic_v<T>, "zero bytes must be the value-initialised element");
  using value_type = T;
  // Below this the system's own allocator is as good: a few pages at most.
  static constexpr std::size_t kPagedBytes = std::size_t(16) << 10;

  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kPagedBytes) {
      void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
      if (p == nullptr) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    void* p = plat::MapZeroedPages(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kPagedBytes) {
      std::free(p);
    } else if (!detail::leaveMappingsToExit) {
      plat::UnmapPages(p, bytes);
    }
  }
  // Value-initialised elements are already zero: nothing is written, so no page is touched.
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }

  template <typename U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept {
    return true;
  }
};

// A vector whose value-initialised elements (ZeroedVector<double> v(n)) are zero pages until used.
// For arrays sized once: growing one again inside its capacity after shrinking it would not clear
// the elements that come back.
template <typename T>
using ZeroedVector = std::vector<T, ZeroedAllocator<T>>;

// An in-memory copy of a record file: zero pages until the file is read into it or its values are
// written, so that no page of it is cleared twice. It passes to and from plain vectors by value,
// for callers that keep a copy's values aside and put them back; a reference to it is a
// StoreCopy<T>& (a std::vector reference would be bound to a copy of the whole file).
template <typename T>
class StoreCopy : public ZeroedVector<T> {
 public:
  StoreCopy() = default;
  explicit StoreCopy(std::size_t n) : ZeroedVector<T>(n) {}
  StoreCopy(const std::vector<T>& values) : ZeroedVector<T>(values.begin(), values.end()) {}
  StoreCopy& operator=(const std::vector<T>& values) {
    this->assign(values.begin(), values.end());
    return *this;
  }
  operator std::vector<T>() const { return std::vector<T>(this->begin(), this->end()); }
  friend bool operator==(const StoreCopy& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
};

}  // namespace core
