// Record file base library: numbered file handles with kept error codes. Data crosses this
// interface only as movable memory blocks (globalmemory.h) that the caller owns.
#pragma once

#include <stdint.h>

#if defined(LUMBRAD_API_BUILD)
#define LUMBRAD_API __attribute__((visibility("default")))
#else
#define LUMBRAD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Open flags.
#define LBR_OPEN_READ 0x0000
#define LBR_OPEN_WRITE 0x0001
#define LBR_OPEN_READWRITE 0x0002
#define LBR_OPEN_EXCLUSIVE 0x0010
#define LBR_OPEN_CREATE 0x1000
#define LBR_OPEN_NOTRUNCATE 0x2000

// Handles run from 1 to 32; -1 means the create or open failed (see LBR_GetError(-1)).
LUMBRAD_API int16_t LBR_FileCreate(const char* path);
LUMBRAD_API int16_t LBR_FileOpen(const char* path, uint32_t flags);
LUMBRAD_API int16_t LBR_FileClose(int16_t handle);
LUMBRAD_API int16_t LBR_FileDelete(const char* path);
LUMBRAD_API int32_t LBR_FileLength(int16_t handle);
// Gives back `length` whatever happened; LBR_GetError tells whether it was set.
LUMBRAD_API int32_t LBR_SetFileLength(int16_t handle, int32_t length);
// A new zero-filled block of min(length, file length) bytes read from `position`, or 0.
LUMBRAD_API uint32_t LBR_Read(int16_t handle, int32_t position, int32_t length);
LUMBRAD_API int16_t LBR_Write(int16_t handle, int32_t position, int32_t length, uint32_t block);
// A handle from 1 to 32 gives and clears that slot's kept error; any other value gives the
// library-wide error and leaves 41 in its place.
LUMBRAD_API int16_t LBR_GetError(int16_t handle);

#ifdef __cplusplus
}
#endif
