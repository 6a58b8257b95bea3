// Kinovar: the input files of the outside three-dimensional animation viewer, written from the
// results of the analysis folder whose control files are in the current folder: one ".DA3"
// displacement history per analysis case whose wave has time histories, then the ".FL3" floor
// shapes, the ".ST3" building shape and the ".MDV" mode shapes.
#pragma once

#include <stdint.h>

#if defined(KINOVAR_API_BUILD)
#define KINOVAR_API __attribute__((visibility("default")))
#else
#define KINOVAR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Status of Kinovar3DFile. A failure is returned at once; nothing after the failing file is
// written. For the files, the tens digit names the file (1 history, 2 floor, 3 building,
// 4 mode) and the units digit the step that failed (0 create, 1 close, 2 header, 3 record
// or write).
#define KINOVAR_OK 0
#define KINOVAR_NO_CASE_TABLE 1   // the analysis folder's groups and cases cannot be read
#define KINOVAR_BAD_ARGUMENTS 2   // empty output folder, or a base name that is not a bare name
#define KINOVAR_WAVE_SKIPPED 3    // done, but a wave's output window had no steps (no file for it)
#define KINOVAR_INCOMPLETE_RUN 4  // the run stage says the response analysis did not complete
#define KINOVAR_RESULT_FILE 5     // a case's history file is missing or cut short
#define KINOVAR_HISTORY_CREATE 10
#define KINOVAR_HISTORY_CLOSE 11
#define KINOVAR_HISTORY_HEADER 12
#define KINOVAR_HISTORY_RECORD 13
#define KINOVAR_FLOOR_CREATE 20
#define KINOVAR_FLOOR_CLOSE 21
#define KINOVAR_FLOOR_HEADER 22
#define KINOVAR_FLOOR_RECORD 23
#define KINOVAR_BUILDING_CREATE 30
#define KINOVAR_BUILDING_CLOSE 31
#define KINOVAR_BUILDING_HEADER 32
#define KINOVAR_BUILDING_RECORD 33
#define KINOVAR_MODE_CREATE 40
#define KINOVAR_MODE_CLOSE 41
#define KINOVAR_MODE_HEADER 42
#define KINOVAR_MODE_RECORD 43

// Writes the files into `folder` (a CP932 path, '/' separated) under names formed from
// `base_name` (base name + ".FL3", ".ST3", ".MDV"; histories "Histry(group-case).DA3").
// Leading and trailing white space of both is ignored. When no wave had time histories
// nothing is written and the status is 0 (or 3 when a wave was skipped). Statuses 4 and 5 come
// with a warning box (naming the file for 5); no file is written from such results.
KINOVAR_API int32_t Kinovar3DFile(const char* folder, const char* base_name);

#ifdef __cplusplus
}
#endif
