// Movable memory blocks named by 32-bit handles, in place of the platform's global memory
// blocks. The record file libraries and their callers pass data only as such blocks, so the
// table lives in one shared library that every party links.
#pragma once

#include <stdint.h>

#if defined(GLOBALMEMORY_API_BUILD)
#define GLOBALMEMORY_API __attribute__((visibility("default")))
#else
#define GLOBALMEMORY_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A new zero-filled block of `size` bytes; 0 when it cannot be allocated. A block of no bytes
// is a valid handle that cannot be locked.
GLOBALMEMORY_API uint32_t GlobalMemAlloc(uint32_t size);
// The block's bytes, valid until the matching unlock; null for an unknown handle or an empty block.
GLOBALMEMORY_API void* GlobalMemLock(uint32_t block);
// Gives the lock count left, 0 also for an unknown or unlocked block.
GLOBALMEMORY_API uint32_t GlobalMemUnlock(uint32_t block);
// Size in bytes; 0 for an unknown handle.
GLOBALMEMORY_API uint32_t GlobalMemSize(uint32_t block);
// Current lock count; 0 for an unknown handle.
GLOBALMEMORY_API uint32_t GlobalMemLockCount(uint32_t block);
// Frees the block, locked or not. Gives 0 on success, the handle itself when it is unknown.
GLOBALMEMORY_API uint32_t GlobalMemFree(uint32_t block);
// Number of live blocks, for leak checks.
GLOBALMEMORY_API uint32_t GlobalMemCount(void);

#ifdef __cplusplus
}
#endif
