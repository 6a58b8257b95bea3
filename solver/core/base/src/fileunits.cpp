#include "solvercore/fileunits.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "solvercore/constants.h"

namespace core {

namespace {
enum UnitKind { kDirect = 1, kFormatted = 2, kBinary = 4, kAny = 7 };

std::string Describe(int unit, const std::string& path, const std::string& what) {
  // A stop that no file caused (an option refused, say) must not read as a file fault.
  if (unit == 0 && path.empty()) return what;
  std::string text = "File error";
  if (unit != 0) text += " on unit " + std::to_string(unit);
  if (!path.empty()) text += ", file \"" + path + "\"";
  text += ": " + what;
  return text;
}

std::string CauseText(plat::FileError::Cause cause) {
  switch (cause) {
    case plat::FileError::kFileNotFound: return "file not found";
    case plat::FileError::kBadPath: return "bad path";
    case plat::FileError::kAccessDenied: return "access denied";
    case plat::FileError::kEndOfFile: return "end of file";
    case plat::FileError::kDiskFull: return "disk full";
    default: return "cannot open";
  }
}
}  // namespace

FatalError::FatalError(int unit, std::string path, const std::string& what)
    : std::runtime_error(Describe(unit, path, what)), unit_(unit), path_(std::move(path)) {}

void FailUnit(int unit, const std::string& path, const std::string& what) {
  throw FatalError(unit, path, what);
}

void FailRun(const std::string& what) { throw FatalError(0, std::string(), what); }

struct FileUnits::Unit {
  int number = 0;
  UnitKind kind = kDirect;
  std::string path;
  int record_length = 0;
  plat::BinaryFile file;
  plat::TextReader text;
};

FileUnits::FileUnits() = default;
FileUnits::~FileUnits() {
  // Files still open at the end keep what was written; nothing may escape a destructor.
  try {
    CloseAll();
  } catch (...) {
  }
}

void FileUnits::Fail(int unit, const std::string& what) const {
  auto it = units_.find(unit);
  FailUnit(unit, it != units_.end() ? it->second->path : std::string(), what);
}

FileUnits::Unit& FileUnits::Get(int unit, int kind) const {
  auto it = units_.find(unit);
  if (it == units_.end()) FailUnit(unit, std::string(), "unit is not open");
  if ((it->second->kind & kind) == 0) FailUnit(unit, it->second->path, "transfer does not suit the way the unit was opened");
  return *it->second;
}

void FileUnits::OpenDirect(int unit, std::string_view path, int record_length, OpenStatus status) {
  std::string p(path);
  if (units_.count(unit)) FailUnit(unit, p, "unit is already open");
  if (record_length <= 0) FailUnit(unit, p, "bad record length");
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->kind = kDirect;
  u->path = p;
  u->record_length = record_length;
  bool exists = plat::FileExists(p);
  if (status == OpenStatus::kOld && !exists) FailUnit(unit, p, "file not found");
  if (status == OpenStatus::kNew && exists) FailUnit(unit, p, "file already exists");
  unsigned flags = plat::kModeReadWrite;
  if (status != OpenStatus::kOld) flags |= plat::kModeCreate | plat::kModeNoTruncate;
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (!u->file.Open(p, flags, &cause)) {
    // A file we may only read still serves readers such as the result reader.
    if (!(status == OpenStatus::kOld && u->file.Open(p, plat::kModeRead, &cause))) {
      FailUnit(unit, p, CauseText(cause));
    }
  }
  units_[unit] = std::move(u);
}

void FileUnits::OpenFormatted(int unit, std::string_view path) {
  std::string p(path);
  if (units_.count(unit)) FailUnit(unit, p, "unit is already open");
  if (!plat::FileExists(p)) FailUnit(unit, p, "file not found");
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->kind = kFormatted;
  u->path = p;
  if (!u->text.Open(p)) FailUnit(unit, p, "cannot open");
  units_[unit] = std::move(u);
}

void FileUnits::OpenBinary(int unit, std::string_view path) {
  std::string p(path);
  if (units_.count(unit)) FailUnit(unit, p, "unit is already open");
  if (!plat::FileExists(p)) FailUnit(unit, p, "file not found");
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->kind = kBinary;
  u->path = p;
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (!u->file.Open(p, plat::kModeRead, &cause)) FailUnit(unit, p, CauseText(cause));
  units_[unit] = std::move(u);
}

void FileUnits::Close(int unit, CloseStatus status) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  std::unique_ptr<Unit> u = std::move(it->second);
  units_.erase(it);
  if (u->kind == kFormatted) {
    u->text.Close();
  } else {
    u->file.Close();
  }
  if (status == CloseStatus::kDelete && plat::FileExists(u->path) && !plat::RemoveFile(u->path)) {
    FailUnit(unit, u->path, "cannot delete");
  }
}

void FileUnits::CloseAll() {
  while (!units_.empty()) Close(units_.begin()->first, CloseStatus::kKeep);
}

void FileUnits::Flush(int unit) { Get(unit, kDirect | kBinary).file.Flush(); }

bool FileUnits::IsOpen(int unit) const { return units_.count(unit) != 0; }

const std::string& FileUnits::Path(int unit) const { return Get(unit, kAny).path; }

int FileUnits::RecordLength(int unit) const { return Get(unit, kDirect).record_length; }

int64_t FileUnits::RecordCount(int unit) const {
  Unit& u = Get(unit, kDirect);
  return static_cast<int64_t>(u.file.Length() / static_cast<uint64_t>(u.record_length));
}

void FileUnits::ReadRecord(int unit, int64_t record, void* bytes) { ReadRecords(unit, record, 1, bytes); }

void FileUnits::WriteRecord(int unit, int64_t record, const void* bytes) { WriteRecords(unit, record, 1, bytes); }

void FileUnits::ReadRecords(int unit, int64_t first, int64_t count, void* bytes) {
  Unit& u = Get(unit, kDirect);
  if (first < 1) Fail(unit, "record number " + std::to_string(first) + " is below 1");
  if (count <= 0) return;
  size_t n = static_cast<size_t>(count) * static_cast<size_t>(u.record_length);
  std::memset(bytes, 0, n);
  try {
    uint64_t offset = static_cast<uint64_t>(first - 1) * static_cast<uint64_t>(u.record_length);
    if (offset >= u.file.Length()) return;  // never written: zero
    u.file.Seek(static_cast<int64_t>(offset), plat::BinaryFile::kBegin);
    u.file.Read(bytes, n);  // a short tail stays zero
  } catch (const plat::FileError& e) {
    Fail(unit, std::string("read of record ") + std::to_string(first) + " failed: " + e.what());
  }
}

void FileUnits::WriteRecords(int unit, int64_t first, int64_t count, const void* bytes) {
  Unit& u = Get(unit, kDirect);
  if (first < 1) Fail(unit, "record number " + std::to_string(first) + " is below 1");
  if (count <= 0) return;
  try {
    uint64_t offset = static_cast<uint64_t>(first - 1) * static_cast<uint64_t>(u.record_length);
    u.file.Seek(static_cast<int64_t>(offset), plat::BinaryFile::kBegin);
    u.file.Write(bytes, static_cast<size_t>(count) * static_cast<size_t>(u.record_length));
  } catch (const plat::FileError& e) {
    Fail(unit, std::string("write of record ") + std::to_string(first) + " failed: " + e.what());
  }
}

void EncodeShort(int16_t value, unsigned char* out) {
  uint16_t v = static_cast<uint16_t>(value);
  out[0] = static_cast<unsigned char>(v & 0xFF);
  out[1] = static_cast<unsigned char>(v >> 8);
}
void EncodeLong(int32_t value, unsigned char* out) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
void EncodeFloat(float value, unsigned char* out) {
  uint32_t v;
  std::memcpy(&v, &value, 4);
  EncodeLong(static_cast<int32_t>(v), out);
}
void EncodeReal(double value, unsigned char* out) {
  uint64_t v;
  std::memcpy(&v, &value, 8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
int16_t DecodeShort(const unsigned char* in) {
  return static_cast<int16_t>(static_cast<uint16_t>(in[0] | (in[1] << 8)));
}
int32_t DecodeLong(const unsigned char* in) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(v);
}
float DecodeFloat(const unsigned char* in) {
  uint32_t v = static_cast<uint32_t>(DecodeLong(in));
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
double DecodeReal(const unsigned char* in) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(in[i]) << (8 * i);
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

namespace {
void CheckLength(const FileUnits& files, int unit, int expected) {
  if (files.RecordLength(unit) != expected) {
    files.Fail(unit, "record length " + std::to_string(files.RecordLength(unit)) + " does not hold a value of " +
                         std::to_string(expected) + " bytes");
  }
}
}  // namespace

int16_t FileUnits::ReadShort(int unit, int64_t record) {
  CheckLength(*this, unit, 2);
  unsigned char b[2];
  ReadRecord(unit, record, b);
  return DecodeShort(b);
}
int32_t FileUnits::ReadLong(int unit, int64_t record) {
  CheckLength(*this, unit, 4);
  unsigned char b[4];
  ReadRecord(unit, record, b);
  return DecodeLong(b);
}
float FileUnits::ReadFloat(int unit, int64_t record) {
  CheckLength(*this, unit, 4);
  unsigned char b[4];
  ReadRecord(unit, record, b);
  return DecodeFloat(b);
}
double FileUnits::ReadReal(int unit, int64_t record) {
  CheckLength(*this, unit, 8);
  unsigned char b[8];
  ReadRecord(unit, record, b);
  return DecodeReal(b);
}
std::string FileUnits::ReadText(int unit, int64_t record) {
  std::string text(static_cast<size_t>(RecordLength(unit)), '\0');
  ReadRecord(unit, record, text.data());
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text;
}
void FileUnits::WriteShort(int unit, int64_t record, int16_t value) {
  CheckLength(*this, unit, 2);
  unsigned char b[2];
  EncodeShort(value, b);
  WriteRecord(unit, record, b);
}
void FileUnits::WriteLong(int unit, int64_t record, int32_t value) {
  CheckLength(*this, unit, 4);
  unsigned char b[4];
  EncodeLong(value, b);
  WriteRecord(unit, record, b);
}
void FileUnits::WriteFloat(int unit, int64_t record, float value) {
  CheckLength(*this, unit, 4);
  unsigned char b[4];
  EncodeFloat(value, b);
  WriteRecord(unit, record, b);
}
void FileUnits::WriteReal(int unit, int64_t record, double value) {
  CheckLength(*this, unit, 8);
  unsigned char b[8];
  EncodeReal(value, b);
  WriteRecord(unit, record, b);
}
void FileUnits::WriteText(int unit, int64_t record, std::string_view text) {
  std::string image(static_cast<size_t>(RecordLength(unit)), ' ');
  std::memcpy(image.data(), text.data(), std::min(text.size(), image.size()));
  WriteRecord(unit, record, image.data());
}

bool FileUnits::ReadLine(int unit, std::string& line) {
  Unit& u = Get(unit, kFormatted);
  if (!u.text.ReadLine(line)) return false;
  if (line.size() > static_cast<size_t>(TEXT_LINE_WIDTH)) line.resize(TEXT_LINE_WIDTH);
  line.resize(TEXT_LINE_WIDTH, ' ');
  return true;
}

void FileUnits::ReadBytes(int unit, void* bytes, size_t n) {
  Unit& u = Get(unit, kBinary);
  size_t got = 0;
  try {
    got = u.file.Read(bytes, n);
  } catch (const plat::FileError& e) {
    Fail(unit, std::string("read failed: ") + e.what());
  }
  if (got != n) Fail(unit, "end of file");
}

int16_t FileUnits::ReadBinaryShort(int unit) {
  unsigned char b[2];
  ReadBytes(unit, b, 2);
  return DecodeShort(b);
}

int32_t FileUnits::ReadBinaryLong(int unit) {
  unsigned char b[4];
  ReadBytes(unit, b, 4);
  return DecodeLong(b);
}

void ReportRunStopped(const std::string& what) {
  std::fflush(stdout);
  std::fprintf(stderr, " %s: %s\n", RUN_STOPPED_MESSAGE, what.c_str());
  std::fflush(stderr);
}

int RunSolverProgram(const std::function<int()>& body) {
  try {
    return body();
  } catch (const FatalError& e) {
    ReportRunStopped(e.what());
    return 1;
  }
}

}  // namespace core
