// Lodric: the data tree library. Records (CData2) are numbered and named and hold double,
// long and string arrays; tables (CData2Ext) are records that own an ordered list of child
// records. Everything is reached through the functions below; the classes stay inside.
// Texts are zero-terminated CP932 strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#if defined(LODRIC_API_BUILD)
#define LODRIC_API __attribute__((visibility("default")))
#else
#define LODRIC_API
#endif

class CData2;
class CData2Ext;
class CDataFile;
namespace plat {
class Archive;
}

// Array kinds for GetCData2ArraySize.
constexpr int CDATA2_ARRAY_DOUBLE = 1;
constexpr int CDATA2_ARRAY_LONG = 2;
constexpr int CDATA2_ARRAY_STR = 3;

// A table may be passed wherever a record is expected: its own record is meant. The classes
// are only declared here, so the conversion goes through AsCData2. A table's record part
// starts at the table's own address (single inheritance, first base); the tests check it.
inline CData2* AsCData2(CData2Ext* table) { return reinterpret_cast<CData2*>(table); }
inline const CData2* AsCData2(const CData2Ext* table) { return reinterpret_cast<const CData2*>(table); }

extern "C" {

// Creating and deleting; the delete functions ignore null.
LODRIC_API CData2* CreateCData2();
LODRIC_API void DeleteCData2(CData2* data);
LODRIC_API CData2Ext* CreateCData2Ext();
LODRIC_API void DeleteCData2Ext(CData2Ext* table);

// Number and name. Texts come back cut to fit `size` bytes with the terminating zero.
LODRIC_API int32_t GetCData2No(const CData2* data);
LODRIC_API void SetCData2No(CData2* data, int32_t no);
LODRIC_API void GetCData2Name(const CData2* data, char* buffer, int size);
LODRIC_API void SetCData2Name(CData2* data, const char* name);

// Array sizes. SetCData2 replaces every array whose size changes by a zero-filled one;
// the three single-array forms keep the leading values.
LODRIC_API int GetCData2ArraySize(const CData2* data, int kind);
LODRIC_API void SetCData2(CData2* data, int double_count, int long_count, int str_count);
LODRIC_API void SetCData2DoubleArray(CData2* data, int count);
LODRIC_API void SetCData2LongArray(CData2* data, int count);
LODRIC_API void SetCData2StrArray(CData2* data, int count);
LODRIC_API int SetCData2ExtCData2Array(CData2Ext* table, int double_count, int long_count, int str_count);

// Elements. Outside 0..count-1 a get gives 0 / 0.0 / "" and a set gives 0.
LODRIC_API double GetCData2DoubleData(const CData2* data, int index);
LODRIC_API int SetCData2DoubleData(CData2* data, int index, double value);
LODRIC_API int32_t GetCData2LongData(const CData2* data, int index);
LODRIC_API int SetCData2LongData(CData2* data, int index, int32_t value);
LODRIC_API void GetCData2StrData(const CData2* data, int index, char* buffer, int size);
LODRIC_API int SetCData2StrData(CData2* data, int index, const char* text);

// Copying (source first) and comparing.
LODRIC_API CData2* CopyCData2(const CData2* source, CData2* destination);
LODRIC_API CData2Ext* CopyCData2Ext(const CData2Ext* source, CData2Ext* destination);
LODRIC_API int CompareCData2(const CData2* a, const CData2* b);           // 0 equal, 1 different
LODRIC_API int CompareCData2Ext(const CData2Ext* a, const CData2Ext* b);  // 1 same object

// Children of a table.
LODRIC_API int GetCData2ExtSize(const CData2Ext* table);
LODRIC_API CData2* GetCData2ExtData(CData2Ext* table, int index);
LODRIC_API CData2* FindCData2ExtData(CData2Ext* table, int start, int32_t no);
LODRIC_API CData2* FindCData2ExtDataFromName(CData2Ext* table, int start, const char* name);
LODRIC_API CData2* AddCData2ExtDataType1(CData2Ext* table, const CData2* source);
LODRIC_API void AddCData2ExtDataType2(CData2Ext* table, CData2* child);  // the table takes it
LODRIC_API CData2* AddCData2ExtDataType3(CData2Ext* table, int double_count, int long_count, int str_count);
LODRIC_API CData2* InsertCData2ExtData(CData2Ext* table, int position, const CData2* source);
LODRIC_API void EraseCData2ExtData(CData2Ext* table, int position);
LODRIC_API void ReleaseAllCData2ExtData(CData2Ext* table);
LODRIC_API void SwapCData2Ext(CData2Ext* table, int i, int j);
LODRIC_API void SetCData2ExtKindFlg(CData2Ext* table, int32_t flag);

// Binary form on a data file at its current position; the file is left right after the block.
// File and archive errors (plat::FileError, plat::ArchiveError) reach the caller.
LODRIC_API void SerializeCData2(CData2* data, CDataFile* file, int loading);
LODRIC_API void SerializeCData2Ext(CData2Ext* table, CDataFile* file, int loading);
// On the caller's archive, in the archive's direction.
LODRIC_API void SerializeCData2Old(CData2* data, plat::Archive* archive);
LODRIC_API void SerializeCData2ExtOld(CData2Ext* table, plat::Archive* archive);
// 1 on success, 0 after the error was shown in a message box.
LODRIC_API int ReadCData2ExtCArchive(plat::Archive* archive, CData2Ext* table);
LODRIC_API int WriteCData2ExtCArchive(plat::Archive* archive, CData2Ext* table);
// A file holding exactly one table; 1 on success, 0 on failure.
LODRIC_API int ReadCData2ExtFile(CData2Ext* table, const char* path);
LODRIC_API int WriteCData2ExtFile(CData2Ext* table, const char* path);

// Plain binary files. Open flags: 0 read, 0x1001 create or truncate and write. Writes are
// gathered: a write error may show only when the file is closed (CloseCDataFile raises it).
LODRIC_API CDataFile* CreateCDataFile();
LODRIC_API int OpenCDataFile(CDataFile* file, const char* path, unsigned int flags);
LODRIC_API unsigned int ReadCDataFile(CDataFile* file, void* buffer, unsigned int count);
LODRIC_API void WriteCDataFile(CDataFile* file, const void* buffer, unsigned int count);
LODRIC_API void CloseCDataFile(CDataFile* file);
LODRIC_API void DeleteCDataFile(CDataFile* file);

// XML form of a table (read only): 0 when read; -101 when the file could not be read (already
// shown in a message box), -102 without a ROOT element, -103 without its VERSION attribute.
// The table changes only when the result is 0.
LODRIC_API int ReadCData2ExtXml(CData2Ext* table, const char* path);
// Plain text dump (CR LF lines); 1 when written, 0 after a message box.
LODRIC_API int WriteCData2ExtTextFile(CData2Ext* table, const char* path);

}  // extern "C"

// Whole texts. The getters above cut a text to the caller's buffer (at a character boundary, so
// a cut text may leave one byte free); these grow the buffer until nothing can have been cut,
// so every reader of a record sees the same text. A null record reads "".
namespace lodric_detail {
template <class Copy>
std::string WholeText(Copy copy) {
  // Most texts are short: a buffer on the stack takes them whole.
  char small[64];
  copy(small, static_cast<int>(sizeof small));
  const size_t shortLength = std::strlen(small);
  if (shortLength + 2 < sizeof small) return std::string(small, shortLength);
  std::string buffer(256, '\0');
  for (;;) {
    copy(buffer.data(), static_cast<int>(buffer.size()));
    const size_t length = std::strlen(buffer.c_str());
    if (length + 2 < buffer.size()) return buffer.substr(0, length);
    buffer.assign(buffer.size() * 4, '\0');
  }
}
}  // namespace lodric_detail

inline std::string CData2Text(const CData2* data, int index) {
  if (data == nullptr) return {};
  return lodric_detail::WholeText([&](char* buffer, int size) { GetCData2StrData(data, index, buffer, size); });
}

inline std::string CData2NameText(const CData2* data) {
  if (data == nullptr) return {};
  return lodric_detail::WholeText([&](char* buffer, int size) { GetCData2Name(data, buffer, size); });
}
