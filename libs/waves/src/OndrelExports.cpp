/*
 * Exposes the wave record through functions with C linkage, which take it as a pointer and turn C
 * strings into std::string on the way in. A caller creates a record, fills it from a wave file,
 * picks fields by kind code and finally deletes it. A null record gives zero or empty text.
 */
#include <cstring>
#include <new>

#include "Ondrel.h"
#include "OndrelApp.h"
#include "SeismicWaveFile.h"
#include "SeismicWaveInfo.h"
#include "WaveRecordFile.h"
#include "platform/encoding.h"

namespace {
// Building a std::string from a null pointer is undefined, so null becomes empty text.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
}  // namespace

extern "C" {

CSeismicWaveInfo* CreateCSeismicWaveInfo() { return new (std::nothrow) CSeismicWaveInfo(); }

void DeleteCSeismicWaveInfo(CSeismicWaveInfo* wave) { delete wave; }

double GetCSeismicWaveInfoDoubletData(CSeismicWaveInfo* wave, int kind) {
  return wave ? wave->GetDoubleData(kind) : 0.0;
}

int GetCSeismicWaveInfoLongData(CSeismicWaveInfo* wave, int kind) { return wave ? wave->GetLongData(kind) : 0; }

void GetCSeismicWaveInfoStrData(CSeismicWaveInfo* wave, int kind, char* buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return;
  const std::string s = wave ? wave->GetStrData(kind) : std::string();
  size_t n = s.size();
  if (n >= static_cast<size_t>(bufferSize)) {
    // Cut on a character boundary so that no half character is handed out.
    n = 0;
    // Whole characters are added while room for the terminator remains: of two 2-byte characters,
    // a 4-byte buffer keeps only the first, so n ends as 2.
    for (size_t i = 0; i < s.size();) {
      const size_t len = plat::IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
      if (i + len >= static_cast<size_t>(bufferSize)) break;
      i += len;
      n = i;
    }
  }
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
}

int ReadCSeismicWaveInfoFile(CSeismicWaveInfo* wave, const char* path) {
  if (wave == nullptr) return 0;
  // A null or empty path makes the reader use the record's own path; the record ends up owning the
  // samples.
  return ondrel::ReadSeismicWaveFile(*wave, Text(path), nullptr, true);
}

int WriteCSeismicWaveKX5File(CSeismicWaveInfo* wave, const char* path) {
  if (wave == nullptr) return 0;
  return ondrel::WriteWaveRecordFile(Text(path), *wave);
}

int SetOndrelHelpID(void* /*unused*/, const int* ids, const char* helpFile) {
  return ondrel::App().SetHelpSettings(ids, Text(helpFile));
}

void SetOndrelMessageDlgTitle(void* /*unused*/, const char* title) { ondrel::App().SetMessageTitle(Text(title)); }

}  // extern "C"
