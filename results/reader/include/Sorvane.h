// Sorvane: read access to one analysis folder's work and result files after the solver programs
// have run. One folder at a time: FileInInit reads the control files of the current folder and
// the model header of the work folder they name; the rest reads values record by record.
//
// Integer arguments are 32-bit; where a value is a 16-bit quantity in the store (items,
// sub-indexes, header indexes, wave numbers) only its low 16 bits take effect. A getter given an
// address, unit or kind it does not serve answers 0, 0.0 or the empty text; nothing here ends
// the calling process. The open and close functions answer 0 when they did what was asked and
// -1 otherwise; callers may ignore it. GetLastFailure tells the cause of the last such answer.
//
// Texts are zero-terminated CP932 strings copied into the caller's buffer, which must hold at
// least the bytes stated at each function; nothing is written past that size.
#pragma once

#include <stdint.h>

#if defined(SORVANE_API_BUILD)
#define SORVANE_API __attribute__((visibility("default")))
#else
#define SORVANE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Buffer sizes of the text functions, terminating zero included.
#define SORVANE_ENV_TEXT_BYTES 256
#define SORVANE_LABEL_TEXT_BYTES 6
#define SORVANE_NAME_TEXT_BYTES 61
#define SORVANE_WAVE_TEXT_BYTES 257
#define SORVANE_FAILURE_TEXT_BYTES 1024

// Reads the control files VELKORA5.KX5 and VELKWAVE.KX5 of the current folder, the model header
// file and the analysis options; starts over when called again.
SORVANE_API int32_t FileInInit(void);
// Opens and closes the model store files (VlkCal01.KX5 to VlkCal06.KX5). Opening what is open
// and closing what is closed are harmless.
SORVANE_API int32_t FileInOpen(void);
SORVANE_API int32_t FileInClose(void);

// One value at a record-store address: units 23 (model) and 31 (result) for 16-bit values, 24
// (kind 0, the wave table) and 32 for 32-bit values, 25 and 33 for reals.
SORVANE_API int16_t GetShortData(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2);
SORVANE_API int32_t GetLongData(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2);
SORVANE_API double GetDoubleData(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2);
// The record number of an address; 0 when the address is not accepted.
SORVANE_API int32_t GetRecNo(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2);

// Model header word n (1-40).
SORVANE_API int16_t GetVol1Data(int32_t n);
// Header count tables, read from the header file on every call. (a, b, c): a not 0 gives word c
// of frame b of direction a; a = b = 0 the case count of group c; a = 0, b not 0 column b of
// floor c.
SORVANE_API int16_t GetVol12Data(int32_t a, int32_t b, int32_t c);
// The case count of group n.
SORVANE_API int16_t GetVol22Data(int32_t n);
// Column 0: the case count of group n; else that column of floor n (1 torsion springs, 2 points).
SORVANE_API int16_t GetVol2Data(int32_t n, int32_t column);
// Analysis option word n (1-100) and degree-of-freedom group count n (1-8).
SORVANE_API int16_t GetCal1Data(int32_t n);
SORVANE_API int16_t GetFre1Data(int32_t n);

// Control-file slot n, at most 255 characters (buffer of SORVANE_ENV_TEXT_BYTES); returns the
// copied length plus 1, 0 without a buffer.
SORVANE_API int32_t GetENV1Data(int32_t slot, char* text);
// A 5-character label of unit 22 (buffer of SORVANE_LABEL_TEXT_BYTES): all five characters for
// the multi-shear-spring kinds 4 and 5, the first four for every other kind. Returns 0.
SORVANE_API int32_t GetCH5Data(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2,
                               char* text);
// A 60-character name of unit 21, all 60 characters (buffer of SORVANE_NAME_TEXT_BYTES). Returns 0.
SORVANE_API int32_t GetCH60Data(int32_t unit, int32_t kind, int32_t field, int32_t item, int32_t sub1, int32_t sub2,
                                char* text);

// The result files W##Rsp01.KX5 to W##Rsp04.KX5 of a wave number (1-99) on units 31 to 34.
// -1 when the file is missing or holds fewer records than the response program writes (it is
// then left closed, so nothing is read from it).
SORVANE_API int32_t OpenRspFile(int32_t wave, int32_t unit);
SORVANE_API int32_t CloseRspFile(int32_t wave, int32_t unit);
// VlkWave1.KX5 of the wave folder on unit 16.
SORVANE_API int32_t WaveFileOpen(void);
SORVANE_API int32_t WaveFileClose(void);
// The title (first text) of the wave record file `name` + ".kx5" of the wave folder (buffer of
// SORVANE_WAVE_TEXT_BYTES); the empty text when the file is missing or short. Returns 0.
SORVANE_API int32_t GetWaveName(const char* name, char* text);

// The time-history files W##Stp01.KX5, W##Stp03.KX5 and W##Stp04.KX5 on units 36, 38 and 39.
// -1 when one is missing or ends before the last output step of the wave's window (that one is
// left closed).
SORVANE_API int32_t OpenTimeFile(int32_t wave);
SORVANE_API int32_t CloseTimeFile(int32_t wave);
// The position of an item among the history items of its kind; 0 when it has none.
SORVANE_API int32_t GetHisNo(int32_t kind, int32_t item, int32_t sub1, int32_t sub2);
// The value of field `field` of the item at `position` at time `time` (microseconds) of the
// window that starts at `start` with step `interval`: reals of units 38 and 39, 16-bit values
// of unit 36. A time between two steps reads the step before it.
SORVANE_API double GetTimeDblData(int32_t time, int32_t start, int32_t interval, int32_t unit, int32_t kind,
                                  int32_t field, int32_t position);
SORVANE_API int16_t GetTimeShtData(int32_t time, int32_t start, int32_t interval, int32_t unit, int32_t kind,
                                   int32_t field, int32_t position);

// The cause of the last failure that a function turned into its failure value (an open that
// answered -1, a getter that answered 0 for a read that failed): returns the store unit it
// concerns (0 when none, or when nothing has failed since FileInInit) and copies a text naming
// the unit, the file and what failed into the buffer of SORVANE_FAILURE_TEXT_BYTES (empty when
// nothing has failed), cut at that size.
SORVANE_API int32_t GetLastFailure(char* text);

#ifdef __cplusplus
}
#endif
