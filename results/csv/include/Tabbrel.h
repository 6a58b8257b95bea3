// Tabbrel: the CSV tables of one analysis folder, read through the result reader: the model
// data, the eigenvalue results, one maximum-response file per analysis group and, per wave
// number with kept time histories, a "History(n)" folder of time-history files.
#pragma once

#include <stdint.h>

#if defined(TABBREL_API_BUILD)
#define TABBREL_API __attribute__((visibility("default")))
#else
#define TABBREL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Writes the files that the run stage of the analysis folder calls for: the model data file
// `model_base` + ".csv" always, the eigenvalue file `eigen_base` + ".csv" after the eigenvalue
// analysis, and after the response analysis `response_base` + the group number ("%2d.csv") per
// analysis group and the folders `history_root` + "/History(n)". A null argument leaves its
// files out. The folder holding the control files must be the current folder.
// Returns 0 when every file that was due was written, -1 when the export stopped at a file
// that could not be written or an old history file that could not be deleted, when an argument
// names no folder, when response or history files are asked for but the run stage says the
// response analysis did not complete, or when a result file is missing or cut short (no table
// is written from it); a warning box, naming such a result file, has then been shown.
TABBREL_API int32_t CsvMakeStart(const char* eigen_base, const char* response_base, const char* model_base,
                                 const char* history_root);

// Takes up what exports cut off in `folder` left there, once the processes that ran them have
// ended: a set one had begun to put in place is finished, the rest of their work goes. A program
// that undoes a cut-off run calls it first, so that none of that run's tables takes its place later.
TABBREL_API void CsvTakeUpLeftovers(const char* folder);

#ifdef __cplusplus
}
#endif
