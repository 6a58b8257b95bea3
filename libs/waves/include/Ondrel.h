// Seismic wave library: wave records, wave files and the solvers' wave record files.
// Strings are CP932 byte strings; paths use '/'.
#pragma once

#if defined(ONDREL_API_BUILD)
#define ONDREL_API __attribute__((visibility("default")))
#else
#define ONDREL_API
#endif

class CSeismicWaveInfo;

extern "C" {

// A new, empty wave record, or null when memory is exhausted. Free it with DeleteCSeismicWaveInfo.
ONDREL_API CSeismicWaveInfo* CreateCSeismicWaveInfo();
// Frees a record with its samples; null is ignored.
ONDREL_API void DeleteCSeismicWaveInfo(CSeismicWaveInfo* wave);

// Field of a record by kind code: time step, duration, scale, peak acceleration, velocity,
// displacement (0 to 5); 0.0 for any other kind.
ONDREL_API double GetCSeismicWaveInfoDoubletData(CSeismicWaveInfo* wave, int kind);
// Folder kind, source type, start row, start column, values per line, digits per value,
// sample count (0 to 6); 0 for any other kind.
ONDREL_API int GetCSeismicWaveInfoLongData(CSeismicWaveInfo* wave, int kind);
// Wave name, file name, source name (2 and 3), extra, individual, common and standard folder,
// full path (0 to 8) copied into `buffer` of `bufferSize` bytes with its terminator; "" for
// any other kind.
ONDREL_API void GetCSeismicWaveInfoStrData(CSeismicWaveInfo* wave, int kind, char* buffer, int bufferSize);

// Reads a wave file with all its samples into the record (an empty path means the record's
// own). Gives 1, or 0 after a message.
ONDREL_API int ReadCSeismicWaveInfoFile(CSeismicWaveInfo* wave, const char* path);
// Writes the wave record file the solvers read. Gives 1 when it was written with its samples.
ONDREL_API int WriteCSeismicWaveKX5File(CSeismicWaveInfo* wave, const char* path);

// Help file and the 100 help context ids of the library's dialogs. The first argument is not
// read. Gives 100.
ONDREL_API int SetOndrelHelpID(void* unused, const int* ids, const char* helpFile);
// Caption of every message box the library shows. The first argument is not read.
ONDREL_API void SetOndrelMessageDlgTitle(void* unused, const char* title);

}  // extern "C"
