// ZIP extractor: unpacks archives whose entries may carry the traditional PKWARE encryption.
// Results: 0 or more for success (bytes delivered, entries counted), a negative code below
// for failure. The password is only used while a call runs; it is never kept.
#pragma once

#if defined(PAKRELL_API_BUILD)
#define PAKRELL_API __attribute__((visibility("default")))
#else
#define PAKRELL_API
#endif

enum PakrellResult {
  PAKRELL_OK = 0,
  PAKRELL_CRC_ERROR = -2,      // the decoded data does not match the entry's CRC-32
  PAKRELL_OPEN_ERROR = -3,     // the archive cannot be opened
  PAKRELL_INFLATE_ERROR = -5,  // neither inflated nor stored data match the CRC-32
  PAKRELL_BAD_ENTRY = -6,      // damaged or truncated entry, or sizes only after the data
  PAKRELL_UNSAFE_NAME = -7,    // absolute, "..", over-long or invalid entry name: not written
  PAKRELL_WRITE_ERROR = -8,    // the output file or its folder cannot be created or written
  PAKRELL_NOT_FOUND = -11,     // no entry has the requested name
  PAKRELL_TOO_LARGE = -12,     // the archive unpacks past its bound: extraction stopped there
  PAKRELL_NO_DATA = -9999,     // the entry produced no data although it should have
};

// Progress-bar messages posted by DoPakrellDecompress2 to its window (plat::PostMessage).
enum PakrellProgressMessage {
  PAKRELL_PBM_SETRANGE32 = 0x0406,  // wParam low end (0), lParam high end (the entry count)
  PAKRELL_PBM_SETPOS = 0x0402,      // wParam the position (0)
  PAKRELL_PBM_SETSTEP = 0x0404,     // wParam the step (1)
  PAKRELL_PBM_STEPIT = 0x0405,      // one step after each entry
};

extern "C" {

// Every entry below `folder`. Gives 0 when all entries were extracted, else the first
// failure (the remaining entries are still extracted), or PAKRELL_OPEN_ERROR. The whole archive
// unpacks to at most 32 MiB: the entry that would pass that is not written, the walk stops there
// and the result is PAKRELL_TOO_LARGE.
PAKRELL_API int DoPakrellDecompress(const char* archive, const char* folder, const char* password);
// The same, driving the progress bar `window` (a plat::WindowHandle; null for none).
PAKRELL_API int DoPakrellDecompress2(const char* archive, const char* folder, const char* password,
                                     void* window);
// The first entry named `entry` ('/' between folders) to `out_path` as given.
PAKRELL_API int DoPakrellDecomFile(const char* archive, const char* entry, const char* out_path,
                                   const char* password);
// The first entry named `entry` into `buffer`, at most `size` bytes; gives the bytes delivered.
PAKRELL_API int DoPakrellDecomBYTE(const char* archive, const char* entry, const char* password,
                                   unsigned char* buffer, int size);
// The number of entries; the password is not used.
PAKRELL_API int CountPakrellFile(const char* archive, const char* password);

}  // extern "C"
