#include "globalmemory.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
  unsigned char* bytes = nullptr;  // exactly `size` bytes, so overruns show under the sanitizer
  uint32_t size = 0;
  uint32_t locks = 0;
};

struct Table {
  std::mutex mutex;
  std::unordered_map<uint32_t, Block> blocks;
  uint32_t next = 0x10000;  // handles far from small integers that callers mix them up with
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: callers may free blocks at exit
  return *table;
}

}  // namespace

extern "C" {

uint32_t GlobalMemAlloc(uint32_t size) {
  Table& t = TheTable();
  Block b;
  b.size = size;
  if (size > 0) {
    b.bytes = static_cast<unsigned char*>(std::calloc(size, 1));
    if (b.bytes == nullptr) return 0;
  }
  std::lock_guard<std::mutex> lock(t.mutex);
  // Handles are not reused until the counter wraps, so a stale handle is caught as unknown.
  uint32_t id = t.next;
  while (id == 0 || t.blocks.count(id) != 0) ++id;
  t.next = id + 1;
  t.blocks.emplace(id, b);
  return id;
}

void* GlobalMemLock(uint32_t block) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.blocks.find(block);
  if (it == t.blocks.end() || it->second.size == 0) return nullptr;
  ++it->second.locks;
  return it->second.bytes;
}

uint32_t GlobalMemUnlock(uint32_t block) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.blocks.find(block);
  if (it == t.blocks.end() || it->second.locks == 0) return 0;
  return --it->second.locks;
}

uint32_t GlobalMemSize(uint32_t block) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.blocks.find(block);
  return it == t.blocks.end() ? 0 : it->second.size;
}

uint32_t GlobalMemLockCount(uint32_t block) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.blocks.find(block);
  return it == t.blocks.end() ? 0 : it->second.locks;
}

uint32_t GlobalMemFree(uint32_t block) {
  Table& t = TheTable();
  unsigned char* bytes = nullptr;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.blocks.find(block);
    if (it == t.blocks.end()) return block;
    bytes = it->second.bytes;
    t.blocks.erase(it);
  }
  std::free(bytes);
  return 0;
}

uint32_t GlobalMemCount(void) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  return static_cast<uint32_t>(t.blocks.size());
}

}  // extern "C"
