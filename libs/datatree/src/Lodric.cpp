// The exported face of the data tree library: thin wrappers over the record classes.
#include "Lodric.h"

#include <cstring>
#include <new>
#include <string_view>

#include "CData.h"
#include "CDataFile.h"
#include "platform/encoding.h"
#include "platform/file.h"

namespace {

// Sixteen times the 4096 bytes given to each archive below. OpenCDataFile applies it, so it serves
// data files but not the files that ReadCData2ExtFile and WriteCData2ExtFile open themselves.
constexpr size_t kDataFileBuffer = size_t(64) << 10;

// Copies `text` into a caller's buffer of `size` bytes, terminating zero included.
void CopyOut(std::string_view text, char* buffer, int size) { plat::CopyCp932(text, buffer, size); }

// A string_view must not be built from a null pointer, so null becomes an empty view here: a null
// name is stored as empty text, and a null path reaches the open as an empty one.
std::string_view Text(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// The archive form on a data file, at its position, through an archive of its own.
template <typename T>
void SerializeOnFile(T* object, CDataFile* file, int loading) {
  // Any nonzero `loading` reads. The archive lives for this one call, which lets several blocks
  // and raw bytes follow each other in the same file.
  plat::Archive ar(file->File(), loading ? plat::Archive::kLoad : plat::Archive::kStore, 4096);
  object->Serialize(ar);
  // Ends the archive before the caller's next read or write on the file, which has to continue
  // right after the block. Nothing is caught here, so errors reach the caller as exceptions.
  ar.Close();
}

// The class library's exceptions are shown in a message box and turned into 0.
template <typename F>
int ReportingFailure(F&& body) {
  // These three types become 0 after a message; an exception of another type still passes through
  // to the caller.
  try {
    body();
    return 1;
  } catch (const plat::FileError& e) {
    plat::ReportError(e);
  } catch (const plat::ArchiveError& e) {
    plat::ReportError(e);
  } catch (const std::bad_alloc& e) {
    plat::ReportError(e);
  }
  return 0;
}

}  // namespace

extern "C" {

CData2* CreateCData2() { return new CData2; }
// The destructor of CData is virtual, so a table handed in as a plain record is destroyed whole,
// children included. Null is allowed, as for any delete.
void DeleteCData2(CData2* data) { delete data; }
CData2Ext* CreateCData2Ext() { return new CData2Ext; }
void DeleteCData2Ext(CData2Ext* table) { delete table; }

// The record functions dereference `data` unchecked, so the caller must pass an existing record.
int32_t GetCData2No(const CData2* data) { return data->No; }
void SetCData2No(CData2* data, int32_t no) { data->No = no; }
// A name longer than the buffer is cut: with 1024 bytes, a 70000-byte name comes back as its first
// 1023 bytes and the terminating zero.
void GetCData2Name(const CData2* data, char* buffer, int size) { CopyOut(data->Name, buffer, size); }
void SetCData2Name(CData2* data, const char* name) { data->Name.assign(Text(name)); }

int GetCData2ArraySize(const CData2* data, int kind) { return data->GetArraySize(kind); }
// Going from 2 to 3 doubles here gives a zero-filled array and loses both values;
// SetCData2DoubleArray would keep them.
void SetCData2(CData2* data, int double_count, int long_count, int str_count) {
  data->SetSizes(double_count, long_count, str_count);
}
void SetCData2DoubleArray(CData2* data, int count) { data->ResizeDouble(count); }
void SetCData2LongArray(CData2* data, int count) { data->ResizeLong(count); }
void SetCData2StrArray(CData2* data, int count) { data->ResizeStr(count); }
int SetCData2ExtCData2Array(CData2Ext* table, int double_count, int long_count, int str_count) {
  return table->ResizeChildren(double_count, long_count, str_count);
}

double GetCData2DoubleData(const CData2* data, int index) { return data->GetDouble(index); }
int SetCData2DoubleData(CData2* data, int index, double value) { return data->SetDouble(index, value) ? 1 : 0; }
int32_t GetCData2LongData(const CData2* data, int index) { return data->GetLong(index); }
int SetCData2LongData(CData2* data, int index, int32_t value) { return data->SetLong(index, value) ? 1 : 0; }
void GetCData2StrData(const CData2* data, int index, char* buffer, int size) {
  CopyOut(data->GetStr(index), buffer, size);
}
int SetCData2StrData(CData2* data, int index, const char* text) { return data->SetStr(index, Text(text)) ? 1 : 0; }

CData2* CopyCData2(const CData2* source, CData2* destination) {
  destination->CopyFrom(*source);
  return destination;
}
// KindFlg is not copied, so a copy may store its own record where the source, with bit 0 set,
// leaves it out.
CData2Ext* CopyCData2Ext(const CData2Ext* source, CData2Ext* destination) {
  destination->CopyTableFrom(*source);
  return destination;
}
// Equal records give 0, different ones 1.
int CompareCData2(const CData2* a, const CData2* b) { return a->Equals(*b) ? 0 : 1; }
int CompareCData2Ext(const CData2Ext* a, const CData2Ext* b) { return a == b ? 1 : 0; }

int GetCData2ExtSize(const CData2Ext* table) { return table->Size(); }
// The child stays owned by the table: the caller must not delete it, and erasing or releasing it
// ends the pointer's life.
CData2* GetCData2ExtData(CData2Ext* table, int index) { return table->At(index); }
CData2* FindCData2ExtData(CData2Ext* table, int start, int32_t no) { return table->Find(start, no); }
CData2* FindCData2ExtDataFromName(CData2Ext* table, int start, const char* name) {
  return table->FindName(start, Text(name));
}
CData2* AddCData2ExtDataType1(CData2Ext* table, const CData2* source) { return table->AppendCopy(source); }
// The table takes over `child` itself instead of copying it, so it must come from CreateCData2 and
// must not be deleted by the caller afterwards.
void AddCData2ExtDataType2(CData2Ext* table, CData2* child) { table->AppendGiven(child); }
CData2* AddCData2ExtDataType3(CData2Ext* table, int double_count, int long_count, int str_count) {
  return table->AppendSized(double_count, long_count, str_count);
}
CData2* InsertCData2ExtData(CData2Ext* table, int position, const CData2* source) {
  return table->Insert(position, source);
}
void EraseCData2ExtData(CData2Ext* table, int position) { table->Erase(position); }
void ReleaseAllCData2ExtData(CData2Ext* table) { table->ReleaseAll(); }
void SwapCData2Ext(CData2Ext* table, int i, int j) { table->Swap(i, j); }
void SetCData2ExtKindFlg(CData2Ext* table, int32_t flag) { table->KindFlg = flag; }

void SerializeCData2(CData2* data, CDataFile* file, int loading) { SerializeOnFile(data, file, loading); }
void SerializeCData2Ext(CData2Ext* table, CDataFile* file, int loading) { SerializeOnFile(table, file, loading); }
// Continues in the caller's archive at its present place and leaves it open, so more blocks can
// follow. The archive's own direction decides between storing and loading.
void SerializeCData2Old(CData2* data, plat::Archive* archive) { data->Serialize(*archive); }
void SerializeCData2ExtOld(CData2Ext* table, plat::Archive* archive) { table->Serialize(*archive); }

// Runs the same body as WriteCData2ExtCArchive, because the direction lies in the archive and not
// in the function called.
int ReadCData2ExtCArchive(plat::Archive* archive, CData2Ext* table) {
  return ReportingFailure([&] { table->Serialize(*archive); });
}
int WriteCData2ExtCArchive(plat::Archive* archive, CData2Ext* table) {
  return ReportingFailure([&] { table->Serialize(*archive); });
}

// Gives 0 without a message when the file cannot be opened or read. Damaged content is different:
// its ArchiveError is not caught here and reaches the caller.
int ReadCData2ExtFile(CData2Ext* table, const char* path) {
  plat::BinaryFile file;
  if (!file.Open(Text(path), plat::kModeRead)) return 0;
  try {
    plat::Archive ar(file, plat::Archive::kLoad, 4096);
    table->Serialize(ar);
    ar.Close();
    file.Close();
  } catch (const plat::FileError&) {
    return 0;
  }
  return 1;
}

// Gives 1 once the new file has taken the old one's place. Failures to begin, open or commit are
// reported in a message box; a FileError while writing gives 0 silently.
int WriteCData2ExtFile(CData2Ext* table, const char* path) {
  // Written beside the old file and renamed over it: a failed write leaves the old one whole.
  plat::FileReplacement replacement;
  // Declared after `replacement` and so destroyed before it: on an early return the temporary file
  // is closed before the replacement goes away.
  plat::BinaryFile file;
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  // Captures by reference, so it reports the cause set by whichever step failed last.
  auto report = [&] {
    plat::ReportError(plat::FileError(cause, std::string(Text(path)), plat::FileErrorText(cause, Text(path))));
    return 0;
  };
  // The order matters: the temporary path is asked for after Begin has succeeded.
  if (!replacement.Begin(Text(path), &cause) || !file.Open(replacement.TempPath(), plat::kModeWrite, &cause))
    return report();
  try {
    plat::Archive ar(file, plat::Archive::kStore, 4096);
    table->Serialize(ar);
    ar.Close();
    // Closing comes before Commit, so a failure to write the last bytes throws while the old file
    // is still in place.
    file.Close();
  } catch (const plat::FileError&) {
    return 0;
  }
  if (!replacement.Commit(&cause)) return report();
  return 1;
}

CDataFile* CreateCDataFile() { return new CDataFile; }
int OpenCDataFile(CDataFile* file, const char* path, unsigned int flags) {
  if (!file->File().Open(Text(path), flags)) return 0;
  // The project file is read and written in small pieces (counts, tables through archives of
  // their own): gathered into large ones, the file system is asked once per 64 KiB.
  file->File().UseBuffer(kDataFileBuffer);
  return 1;
}
// The result may be smaller than `count` near the end of the file, and is 0 at the end.
unsigned int ReadCDataFile(CDataFile* file, void* buffer, unsigned int count) {
  return static_cast<unsigned int>(file->File().Read(buffer, count));
}
// There is no result to check: a write that fails shows as a FileError, which the buffer may delay
// until a later call or the close.
void WriteCDataFile(CDataFile* file, const void* buffer, unsigned int count) { file->File().Write(buffer, count); }
void CloseCDataFile(CDataFile* file) { file->File().Close(); }
// A file still open is closed by the destructor, which cannot hand an error on; call
// CloseCDataFile first where a failed write must be noticed.
void DeleteCDataFile(CDataFile* file) { delete file; }

}  // extern "C"
