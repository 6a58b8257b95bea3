/*
 * Reads a few values out of a data folder's binary files and turns each folder into a list entry.
 * ScanPV1DataFolders walks the directories and ReadPV1DataFolder fills one entry through a
 * CPV1Data, which must have its folder opened before any getter is called. The getters for texts
 * and sizes locate a record with FindRecord and then read at offsets from its start; all reads end
 * in ReadAt, which checks them against the file length. Failures do not stop the scan: the first
 * one is kept as text and travels with the entry, where it makes the folder unusable.
 */
#include "PV1Data.h"

#include <cstring>

#include "DocHost.h"
#include "DocPaths.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"

// Both arrays are indexed by PV1FileRole, so their order must follow that enum.
const char* const PV1DataFileNames::kKeys[PV1_FILE_COUNT] = {
    "PV1_BASIC_FILE", "PV1_PROJECT_FILE", "PV1_RECORD_FILE", "PV1_XFRAME_FILE", "PV1_YFRAME_FILE"};
const char* const PV1DataFileNames::kDefaults[PV1_FILE_COUNT] = {
    "BASIC.PV1", "PROJECT.PV1", "RECORD.PV1", "FRAMEX.PV1", "FRAMEY.PV1"};

PV1DataFileNames::PV1DataFileNames() {
  for (int i = 0; i < PV1_FILE_COUNT; ++i) names[i] = kDefaults[i];
}

// Starts from the defaults, so a name refused by the check below leaves its role's default in
// place.
PV1DataFileNames PV1DataFileNames::FromProfile(CAppServices* app) {
  PV1DataFileNames result;
  if (!app) return result;
  for (int i = 0; i < PV1_FILE_COUNT; ++i) {
    std::string name = app->GetProfileString(kProfileSectionMain, kKeys[i], kDefaults[i]);
    // A name is a file of the data folder, never a path that leads elsewhere.
    if (docpath::IsPlainFileName(name)) result.names[i] = name;
  }
  return result;
}

namespace {

// Where the project record file keeps its header, and the fields of records 1 and 2.
constexpr int64_t kHeaderAt = 256 + 9;
// A text's place within record 1, counted in bytes from the record's start.
struct TextField {
  int offset;
  int length;
};
// Indexed by kind - 1. No length may exceed 100 unless the buffer in GetProjectText grows with it.
constexpr TextField kProjectTexts[] = {{1, 100}, {101, 50}, {151, 50}, {201, 50}};
constexpr int kSpanXAt = 1;
constexpr int kSpanYAt = 3;
constexpr int kFloorsAt = 5;
// Counted from 1, so GetBasicValue reads the version from bytes 126 and 127 counted from 0.
constexpr int kVersionPosition = 127;

// Assembles the value byte by byte, so the host's byte order does not matter: bytes 0x02 0x03 give
// 0x0302, which is 770.
int16_t LittleInt16(const unsigned char* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

}  // namespace

CPV1Data::CPV1Data(const PV1DataFileNames& names) : names_(names) {}

CPV1Data::~CPV1Data() = default;

std::string CPV1Data::FilePath(PV1FileRole role) const { return plat::JoinPath(folder_, names_.names[role]); }

// Keeps only the first failure; later ones are often just its consequences.
void CPV1Data::Fail(const std::string& text) {
  if (error_.empty()) error_ = text;
}

// Opens the file only as a test and records no error, so an absent file by itself leaves GetError
// empty.
int CPV1Data::HasFile(PV1FileRole role) const {
  // A folder of that name opens on POSIX, but is no data file.
  plat::BinaryFile file;
  return plat::FileExists(FilePath(role)) && file.Open(FilePath(role), plat::kModeRead) ? 1 : 0;
}

int CPV1Data::OpenDataFolder(const std::string& folder) {
  // The cached handles belong to the previous folder, and File would go on returning them if they
  // were kept.
  for (auto& file : files_) file.reset();
  error_.clear();
  folder_ = folder;
  if (folder_.empty()) return 0;
  for (PV1FileRole role : {PV1_FILE_BASIC, PV1_FILE_PROJECT, PV1_FILE_RECORD})
    if (!HasFile(role)) return 0;
  return 1;
}

// A failed open is not cached, so the next read of that role tries again. The returned pointer
// stays owned by files_.
plat::BinaryFile* CPV1Data::File(PV1FileRole role) {
  if (files_[role]) return files_[role].get();
  auto file = std::make_unique<plat::BinaryFile>();
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (!file->Open(FilePath(role), plat::kModeRead, &cause)) {
    Fail(plat::FileErrorText(cause, FilePath(role)));
    return nullptr;
  }
  files_[role] = std::move(file);
  return files_[role].get();
}

bool CPV1Data::ReadAt(PV1FileRole role, int64_t pos, void* buffer, size_t n) {
  plat::BinaryFile* file = File(role);
  if (!file) return false;
  try {
    // Positions come from the file itself: one that lies outside it means a damaged file.
    uint64_t length = file->Length();
    // The position is compared before the subtraction, which therefore cannot wrap, and no sum of
    // position and size is formed that could overflow. With a length of 1000, reading 4 bytes at
    // 998 fails because only 2 remain.
    if (pos < 0 || static_cast<uint64_t>(pos) > length || n > length - static_cast<uint64_t>(pos)) {
      Fail(plat::FileErrorText(plat::FileError::kInvalidFile, FilePath(role)));
      return false;
    }
    file->Seek(pos, plat::BinaryFile::kBegin);
    // Catches a file that yields less than its length promised a moment before.
    if (file->Read(buffer, n) != n) {
      Fail(plat::FileErrorText(plat::FileError::kEndOfFile, FilePath(role)));
      return false;
    }
  } catch (const plat::FileError& e) {
    Fail(plat::FileErrorText(e.cause(), FilePath(role)));
    return false;
  }
  return true;
}

// Reads at most 8 values, the 16 bytes of the local buffer; a larger count fails without recording
// an error. On failure the caller's values are left untouched.
bool CPV1Data::ReadInt16s(PV1FileRole role, int64_t pos, int16_t* values, int count) {
  unsigned char bytes[16];
  size_t n = static_cast<size_t>(count) * 2;
  if (n > sizeof bytes || !ReadAt(role, pos, bytes, n)) return false;
  for (int i = 0; i < count; ++i) values[i] = LittleInt16(bytes + 2 * i);
  return true;
}

int64_t CPV1Data::FindRecord(int n) {
  int16_t h[4];
  if (!ReadInt16s(PV1_FILE_PROJECT, kHeaderAt, h, 4)) return -1;
  // Of the entry's eight values only the first two place the record; the others may lie
  // past the end of a file whose last entry is short.
  int16_t e[2];
  int64_t entry = int64_t{h[3]} + 256 * int64_t{h[2]} + 8 * int64_t{n} - 7;
  if (!ReadInt16s(PV1_FILE_PROJECT, entry, e, 2)) return -1;
  // Blocks are 256 bytes: h[0] = 2, e[0] = 1 and e[1] = 9 give 256 * 3 + 9 = 777. The sum is
  // 64-bit, and a negative result from damaged values is refused by the read that follows.
  int64_t start = 256 * (int64_t{h[0]} + e[0]) + e[1];
  // The record's fields are read from the start on: it must begin inside the file.
  unsigned char probe;
  if (!ReadAt(PV1_FILE_PROJECT, start, &probe, 1)) return -1;
  return start;
}

std::string CPV1Data::GetProjectText(int kind) {
  if (kind < 1 || kind > 4) return {};
  int64_t start = FindRecord(1);
  if (start < 0) return {};
  const TextField& field = kProjectTexts[kind - 1];
  // The zeroed extra byte ends even a full 100-byte text. The result stops at the first NUL or at
  // the field's length, and padding blanks are kept.
  char buffer[101] = {};
  if (!ReadAt(PV1_FILE_PROJECT, start + field.offset, buffer, static_cast<size_t>(field.length))) return {};
  return std::string(buffer, strnlen(buffer, static_cast<size_t>(field.length)));
}

// Any direction other than 0 reads the Y count. The record is located anew on each call.
int CPV1Data::GetSpanCount(int direction) {
  int64_t start = FindRecord(2);
  int16_t value = 0;
  if (start < 0 || !ReadInt16s(PV1_FILE_PROJECT, start + (direction == 0 ? kSpanXAt : kSpanYAt), &value, 1)) return 0;
  return value;
}

int CPV1Data::GetFloorCount() {
  int64_t start = FindRecord(2);
  int16_t value = 0;
  if (start < 0 || !ReadInt16s(PV1_FILE_PROJECT, start + kFloorsAt, &value, 1)) return 0;
  return value;
}

int16_t CPV1Data::GetBasicValue(int position) {
  int16_t value = 0;
  if (!ReadInt16s(PV1_FILE_BASIC, int64_t{position} - 1, &value, 1)) return 0;
  return value;
}

int CPV1Data::HasXFrameFile() { return HasFile(PV1_FILE_XFRAME); }
int CPV1Data::HasYFrameFile() { return HasFile(PV1_FILE_YFRAME); }

int ReadPV1DataFolder(const std::string& path, const PV1DataFileNames& names, std::vector<PV1DataEntry>& entries) {
  CPV1Data data(names);
  if (!data.OpenDataFolder(path)) return 0;
  PV1DataEntry entry;
  entry.path = path;
  entry.name = docpath::FileName(path);
  // Read first because it decides whether the rest is read at all. A failed read gives 0, which
  // counts as too old.
  entry.version = data.GetBasicValue(kVersionPosition);
  if (entry.version >= kPV1MinVersion) {
    entry.projectName = data.GetProjectText(1);
    entry.date = data.GetProjectText(3);
    entry.person = data.GetProjectText(4);
    entry.floors = data.GetFloorCount();
    entry.xSpans = data.GetSpanCount(0);
    entry.ySpans = data.GetSpanCount(1);
    entry.hasXFrame = data.HasXFrameFile();
    entry.hasYFrame = data.HasYFrameFile();
  }
  // Taken after all the reads so that a failure in any of them reaches the entry. Such a folder is
  // still listed.
  entry.error = data.GetError();
  entries.push_back(std::move(entry));
  return 1;
}

void ScanPV1DataFolders(const std::string& folder, int depth, const PV1DataFileNames& names,
                        std::vector<PV1DataEntry>& entries) {
  // No root is no folder to look in (not the current folder).
  if (folder.empty()) return;
  for (const std::string& name : plat::ListDirectory(folder)) {
    if (name == "." || name == "..") continue;
    std::string path = plat::JoinPath(folder, name);
    if (!plat::DirectoryExists(path)) continue;
    // The search stops at two levels: below root, A is tried, then A/B if A is no data folder, but
    // never A/B/C. A recognised data folder is not searched inside.
    if (!ReadPV1DataFolder(path, names, entries) && depth == 0) ScanPV1DataFolders(path, depth + 1, names, entries);
  }
}

bool IsPV1EntryUsable(const PV1DataEntry& entry) {
  return entry.error.empty() && entry.version >= kPV1MinVersion && entry.hasXFrame && entry.hasYFrame;
}

std::string PV1EntryStatusText(const PV1DataEntry& entry, const PV1DataFileNames& names) {
  if (!entry.error.empty()) return entry.error;
  // Must precede the frame file tests: for an older version those flags were never read and stay
  // 0, which would wrongly report a missing file.
  if (entry.version < kPV1MinVersion)
    return plat::Format("%3.2f", kPV1MinVersion / 100.0) + "以上のバージョンが選択可能です。";
  if (!entry.hasXFrame) return names.names[PV1_FILE_XFRAME] + "ファイルがありません。";
  if (!entry.hasYFrame) return names.names[PV1_FILE_YFRAME] + "ファイルがありません。";
  return "選択可能です。";
}
