// Seismic wave library: wave records, wave files and the solvers' wave record files.
// Strings are CP932 byte strings; paths use '/'.
#pragma once

#if defined(ONDREL_API_BUILD)
#define ONDREL_API __attribute__((visibility("default")))
#else
#define ONDREL_API
#endif

class CSeismicWaveInfo;

// Posted by the add-wave dialog to the window its caller named, with the caller's record as
// wparam and the caller's row as lparam: a wave was copied into the record (the dialog has
// closed), or the dialog closed without one.
enum OndrelWaveMessage : unsigned {
  WM_WAVE_ADD = 0x0400,
  WM_WAVE_DLG_CLOSED = 0x0401
};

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

// Opens the modeless add-wave dialog over `parent` (a window of the caller's toolkit, disabled
// while the dialog lives; may be null) listing the wave files of the folders the mask selects
// (1 individual, 2 common, 4 standard; 0x1000 hides the choice of data kind); an empty
// individual folder means the start folder. The caller keeps `target` alive until one of the
// two messages reaches `notifyWindow`. Mode 1 shows no list and runs a new conversion at once.
// Needs the caller's running GUI; returns at once in mode 0.
ONDREL_API void ShowOndrelDlgAddWave(void* parent, void* notifyWindow, int row, CSeismicWaveInfo* target,
                                     int unused, const char* startFolder, const char* individualFolder,
                                     const char* commonFolder, const char* standardFolder, int folderMask,
                                     int mode);

}  // extern "C"
