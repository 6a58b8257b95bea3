// Every allocation of a test program that links this goes through here. Such tests need a few
// megabytes at most, so a bigger request can only come from a count read out of a damaged
// file: it fails as out of memory, which the damaged-file tests do not accept.
#include <cstdlib>
#include <new>

namespace {
constexpr std::size_t kLargestSane = std::size_t{64} << 20;
}

void* operator new(std::size_t n) {
  if (n > kLargestSane) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too, so that every delete meets an allocation of this file.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return n > kLargestSane ? nullptr : std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
