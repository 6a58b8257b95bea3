// Type A record files: plain arrays of fixed-length records made of equal-width fields.
// Blocks are movable memory blocks (globalmemory.h). A read frees the block in *block, if any,
// and leaves a new one there; a write leaves the block with the caller, unlocked.
#pragma once

#include <stdint.h>

#if defined(LUMBRAA_API_BUILD)
#define LUMBRAA_API __attribute__((visibility("default")))
#else
#define LUMBRAA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

LUMBRAA_API int16_t LBR_TypeAGetAll(const char* path, uint32_t* block, uint16_t width, uint16_t fields);
LUMBRAA_API int16_t LBR_TypeASetAll(const char* path, uint32_t block);
LUMBRAA_API int16_t LBR_TypeAGetRecord(const char* path, uint32_t* block, uint16_t width, uint16_t fields,
                                       int32_t first, int32_t last);
LUMBRAA_API int16_t LBR_TypeASetRecord(const char* path, uint32_t block, int32_t first, int32_t last);
LUMBRAA_API int16_t LBR_TypeAGetRecordF(const char* path, uint32_t* block, uint16_t width, uint16_t fields,
                                        int32_t first, int32_t last, uint32_t mask);
LUMBRAA_API int16_t LBR_TypeASetRecordF(const char* path, uint32_t block, uint16_t width, int32_t first,
                                        int32_t last, uint32_t mask);
LUMBRAA_API int16_t LBR_TypeAGetDataBlockNum(const char* path, uint16_t blockSize, int32_t* count);

#ifdef __cplusplus
}
#endif
