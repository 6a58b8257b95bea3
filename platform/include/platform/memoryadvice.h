// The system's memory and processor calls that the solver and the exporters use to be fast:
// hints about pages and the heap, memory in whole pages from the system, the processors the
// process may run on, a monotonic clock. Hints only where so named: when the system lacks or
// refuses one, the program runs on as without it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// The smallest page the system maps; calls that name pages round to it.
inline constexpr std::size_t kSmallPageBytes = 4096;

// Whether PopulateForWrite can map pages here at all.
bool CanPopulateForWrite() noexcept;

// A hint: the pages [page, page + bytes) touches, `page` on a page boundary, are mapped writable
// in one call, their contents unchanged. False where the system lacks the call or refuses it.
bool PopulateForWrite(void* page, std::size_t bytes) noexcept;

// A hint: [page, page + bytes), `page` on a page boundary, is backed by huge pages where it can be.
bool AdviseHugePages(void* page, std::size_t bytes) noexcept;

// The heap's thresholds: blocks of `mapBytes` and more are mapped from the system of their own,
// and a free top of more than `trimBytes` is given back to it. Nothing where the heap has none.
void SetMallocThresholds(std::size_t mapBytes, std::size_t trimBytes) noexcept;

// `bytes` of zero pages straight from the system, real memory only where touched; nullptr when
// none are to be had. Given back with UnmapPages and the same size.
void* MapZeroedPages(std::size_t bytes) noexcept;
void UnmapPages(void* p, std::size_t bytes) noexcept;

// The machine's physical memory, 0 when the system does not say.
std::uint64_t PhysicalMemoryBytes() noexcept;

// The processors the process may run on (its affinity, not the machine's count), 0 when unknown.
int AllowedCores() noexcept;

// Gives the processor to another thread that is ready to run on it, if any.
void YieldProcessor() noexcept;

// Nanoseconds of a clock that never goes back, from an arbitrary start.
std::int64_t MonotonicNanoseconds() noexcept;

}  // namespace plat
