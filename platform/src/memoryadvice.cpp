/*
 * Thin wrappers over Linux memory, scheduling and clock calls, which report failure through the
 * return value where they return one. They share no state.
 */
#include "platform/memoryadvice.h"

#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

namespace plat {

bool CanPopulateForWrite() noexcept {
#ifdef MADV_POPULATE_WRITE
  // Tells only what the system headers knew at build time. An older kernel can still refuse the
  // request, so the result of PopulateForWrite counts.
  return true;
#else
  return false;
#endif
}

bool PopulateForWrite(void* page, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  // The address must lie on a page boundary, or the call fails.
  return ::madvise(page, bytes, MADV_POPULATE_WRITE) == 0;
#else
  (void)page;
  (void)bytes;
  return false;
#endif
}

bool AdviseHugePages(void* page, std::size_t bytes) noexcept { return ::madvise(page, bytes, MADV_HUGEPAGE) == 0; }

// mallopt takes int values, so both sizes must fit in one.
void SetMallocThresholds(std::size_t mapBytes, std::size_t trimBytes) noexcept {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(mapBytes));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(trimBytes));
#else
  (void)mapBytes;
  (void)trimBytes;
#endif
}

void* MapZeroedPages(std::size_t bytes) noexcept {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap signals failure with a special non-null value, which is turned into null here.
  return p == MAP_FAILED ? nullptr : p;
}

void UnmapPages(void* p, std::size_t bytes) noexcept { ::munmap(p, bytes); }

std::uint64_t PhysicalMemoryBytes() noexcept {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for an unknown value; the result is then 0.
  return pages > 0 && size > 0 ? std::uint64_t(pages) * std::uint64_t(size) : 0;
}

int AllowedCores() noexcept {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // 0 means that the number is unknown.
  return ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
}

void YieldProcessor() noexcept { ::sched_yield(); }

std::int64_t MonotonicNanoseconds() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // The seconds are widened before the multiplication, so it is done in 64 bits.
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace plat
