// Type C record files: records of sub-items of items in block files whose name selects the family.
// Blocks are movable memory blocks (globalmemory.h). A read frees the block in *block, if any,
// and leaves a new one there; a write leaves the block with the caller, unlocked.
#pragma once

#include <stdint.h>

#if defined(LUMBRAC_API_BUILD)
#define LUMBRAC_API __attribute__((visibility("default")))
#else
#define LUMBRAC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

LUMBRAC_API int16_t LBR_TypeCGetRecord(const char* path, uint32_t* block, uint16_t item, uint16_t subItem,
                                       uint16_t recordLength, int32_t first, int32_t last);
LUMBRAC_API int16_t LBR_TypeCSetRecord(const char* path, uint32_t block, uint16_t item, uint16_t subItem,
                                       int32_t first, int32_t last);

#ifdef __cplusplus
}
#endif
