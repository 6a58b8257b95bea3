// Memory about to be written whole, mapped in one call. On a virtual machine the first touch of
// a fresh page is dear (tens of microseconds each here), and a run of pages mapped by one call
// costs about half as much a page as the same pages met one fault at a time. For arrays read
// from a file or filled at once, just before the read or fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "platform/memoryadvice.h"

namespace core {

// A hint: the pages lying wholly inside [p, p + bytes) are mapped writable, their contents
// unchanged; where the system lacks the call nothing happens and the writes fault as before.
inline void PrefaultForWrite(void* p, std::size_t bytes) {
  constexpr std::uintptr_t kPage = plat::kSmallPageBytes;
  // Below a few pages the call costs what it saves.
  if (p == nullptr || bytes < 4 * kPage) return;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
  if (end > begin) plat::PopulateForWrite(reinterpret_cast<void*>(begin), end - begin);
}

// The leading order x order block of each column-major matrix (leading dimension ld) that the run
// writes whole once the model is known, mapped in one call a matrix: its first `order` columns.
// For matrices sized by the limits in zero pages, of which a model uses only that corner.
template <typename Matrix>
void PrefaultCorners(int ld, int order, std::initializer_list<Matrix*> matrices) {
  if (order < 1 || ld < 1) return;
  const std::size_t n = static_cast<std::size_t>(order < ld ? order : ld);
  const std::size_t elements = static_cast<std::size_t>(ld) * (n - 1) + n;
  for (Matrix* m : matrices) {
    if (m->size() >= elements) PrefaultForWrite(m->data(), elements * sizeof(typename Matrix::value_type));
  }
}

// The next `bytes` of the heap, which a program that is about to build its work space will use
// anyway, mapped in one call. The block is taken and given back at once: it stays with the
// heap's free top, and the allocations that follow are carved from pages already mapped. The
// heap keeps memory freed below the size, as the allocator itself would after freeing a block
// of that size, so that the mapped pages are not handed back to the system on the first free.
inline void PrefaultHeap(std::size_t bytes) {
  if (!plat::CanPopulateForWrite()) return;
  plat::SetMallocThresholds(bytes + (std::size_t(64) << 10), 2 * bytes + (std::size_t(128) << 10));
  void* p = std::malloc(bytes);
  PrefaultForWrite(p, bytes);
  std::free(p);
}

}  // namespace core
