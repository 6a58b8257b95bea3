// Type B record files: records of numbered items in block files whose name selects the family.
// Blocks are movable memory blocks (globalmemory.h). A read frees the block in *block, if any,
// and leaves a new one there; a write leaves the block with the caller, unlocked.
#pragma once

#include <stdint.h>

#if defined(LUMBRAB_API_BUILD)
#define LUMBRAB_API __attribute__((visibility("default")))
#else
#define LUMBRAB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

LUMBRAB_API int16_t LBR_TypeBGetRecord(const char* path, uint32_t* block, uint16_t item, uint16_t recordLength,
                                       int32_t first, int32_t last);
LUMBRAB_API int16_t LBR_TypeBSetRecord(const char* path, uint32_t block, uint16_t item, int32_t first,
                                       int32_t last);
LUMBRAB_API int16_t LBR_TypeBSetAllRecord(const char* path, uint32_t block, uint16_t item, int32_t option);

#ifdef __cplusplus
}
#endif
