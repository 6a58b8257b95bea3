// The unit-numbered file layer of the solver programs: direct-access files of fixed record
// length (one little-endian value per record, record r at byte (r - 1) * length), formatted
// text read line by line and binary files read in sequence. Every failure is fatal for the
// program: it throws FatalError, whose text names the unit and the file; the program's main
// routine reports it and ends with a non-zero status (RunSolverProgram).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

class FatalError : public std::runtime_error {
 public:
  FatalError(int unit, std::string path, const std::string& what);
  int unit() const { return unit_; }          // 0 when no unit is involved
  const std::string& path() const { return path_; }

 private:
  int unit_;
  std::string path_;
};

// Throws FatalError with a message that names the unit and the file.
[[noreturn]] void FailUnit(int unit, const std::string& path, const std::string& what);
// Throws FatalError for a failure that is not tied to a file; its text is `what` alone.
[[noreturn]] void FailRun(const std::string& what);

// The line that names what ended a run: " Run stopped: " and the text, on standard error.
inline constexpr const char* RUN_STOPPED_MESSAGE = "Run stopped";
void ReportRunStopped(const std::string& what);

// How a file is opened: it must exist, it must not exist, or it is created when missing.
enum class OpenStatus { kOld, kNew, kUnknown };
enum class CloseStatus { kKeep, kDelete };

class FileUnits {
 public:
  FileUnits();
  ~FileUnits();
  FileUnits(const FileUnits&) = delete;
  FileUnits& operator=(const FileUnits&) = delete;

  // Direct access, unformatted, record length in bytes, read and write.
  void OpenDirect(int unit, std::string_view path, int record_length, OpenStatus status);
  // Formatted sequential reading of an existing file.
  void OpenFormatted(int unit, std::string_view path);
  // Binary sequential reading of an existing file.
  void OpenBinary(int unit, std::string_view path);
  // Closing a unit that is not open does nothing.
  void Close(int unit, CloseStatus status = CloseStatus::kKeep);
  void CloseAll();

  // Hands what was written to the unit's file to the disk.
  void Flush(int unit);

  bool IsOpen(int unit) const;
  const std::string& Path(int unit) const;
  int RecordLength(int unit) const;
  // Whole records in the file now.
  int64_t RecordCount(int unit) const;

  // Direct access: exactly RecordLength bytes. Record numbers start at 1; a record at or past
  // the end of the file, or never written inside it, reads as zero bytes.
  void ReadRecord(int unit, int64_t record, void* bytes);
  void WriteRecord(int unit, int64_t record, const void* bytes);
  // Runs of `count` consecutive records from `first`, in one transfer (same rules as above).
  void ReadRecords(int unit, int64_t first, int64_t count, void* bytes);
  void WriteRecords(int unit, int64_t first, int64_t count, const void* bytes);

  int16_t ReadShort(int unit, int64_t record);
  int32_t ReadLong(int unit, int64_t record);
  float ReadFloat(int unit, int64_t record);
  double ReadReal(int unit, int64_t record);
  // A text record; bytes never written come back as blanks.
  std::string ReadText(int unit, int64_t record);
  void WriteShort(int unit, int64_t record, int16_t value);
  void WriteLong(int unit, int64_t record, int32_t value);
  void WriteFloat(int unit, int64_t record, float value);
  void WriteReal(int unit, int64_t record, double value);
  // Writes the text cut or blank-padded to the record length.
  void WriteText(int unit, int64_t record, std::string_view text);

  // Formatted: the next line cut at 1000 characters and blank-padded to 1000; false at the
  // end of the file.
  bool ReadLine(int unit, std::string& line);
  // Binary sequential: exactly n bytes, fatal at the end of the file.
  void ReadBytes(int unit, void* bytes, size_t n);
  int16_t ReadBinaryShort(int unit);
  int32_t ReadBinaryLong(int unit);

  [[noreturn]] void Fail(int unit, const std::string& what) const;

 private:
  struct Unit;
  Unit& Get(int unit, int kind) const;
  std::map<int, std::unique_ptr<Unit>> units_;
};

// Closes a unit when the scope ends, so that a reader that fails leaves its unit free for the
// next open (the result reader goes on after a failure).
class UnitGuard {
 public:
  UnitGuard(FileUnits& files, int unit) : files_(files), unit_(unit) {}
  ~UnitGuard() {
    try {
      files_.Close(unit_, CloseStatus::kKeep);
    } catch (...) {
    }
  }
  UnitGuard(const UnitGuard&) = delete;
  UnitGuard& operator=(const UnitGuard&) = delete;

 private:
  FileUnits& files_;
  int unit_;
};

// Little-endian encoding of one value, for writers that build record images themselves.
void EncodeShort(int16_t value, unsigned char* out);
void EncodeLong(int32_t value, unsigned char* out);
void EncodeReal(double value, unsigned char* out);
void EncodeFloat(float value, unsigned char* out);
int16_t DecodeShort(const unsigned char* in);
int32_t DecodeLong(const unsigned char* in);
double DecodeReal(const unsigned char* in);
float DecodeFloat(const unsigned char* in);

// Runs a solver program's body; a FatalError is written to the standard error stream and
// gives the exit status 1.
int RunSolverProgram(const std::function<int()>& body);

}  // namespace core
