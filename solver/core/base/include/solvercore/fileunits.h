// The unit-numbered file layer of the solver programs: direct-access files of fixed record
// length (one little-endian value per record, record r at byte (r - 1) * length), formatted
// text read line by line and binary files read in sequence. Every failure is fatal for the
// program: it throws FatalError, whose text names the unit and the file; the program's main
// routine reports it and ends with a non-zero status (RunSolverProgram).
//
// Direct-access units keep their records in memory, in pages of the file read when first used
// and written back in large blocks: when the unit is flushed or closed, when the units are
// destroyed (so a fatal stop, which unwinds to the program's main routine, still leaves what
// was written), and while the program runs whenever the changed pages outgrow their budget.
// Reads see every record written before them. Pages beyond the memory budget are written back
// and dropped, the oldest first, so a file of any size pages through a bounded buffer.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

// Little-endian encoding of one value, for writers and readers that handle record images
// themselves (inline: the history writes and the reader's block reads run them per value). On a
// little-endian machine the bytes are the value's own.
template <typename T>
inline void EncodeLittle(T value, unsigned char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, sizeof value);
  } else {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (size_t i = 0; i < sizeof value; ++i) out[i] = bytes[sizeof value - 1 - i];
  }
}
template <typename T>
inline T DecodeLittle(const unsigned char* in) {
  T value;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, in, sizeof value);
  } else {
    unsigned char bytes[sizeof value];
    for (size_t i = 0; i < sizeof value; ++i) bytes[i] = in[sizeof value - 1 - i];
    std::memcpy(&value, bytes, sizeof value);
  }
  return value;
}
class FatalError : public std::runtime_error {
 public:
  FatalError(int unit, std::string path, const std::string& what);
  int unit() const { return unit_; }  // 0 when no unit is involved
  const std::string& path() const { return path_; }

 private:
  int unit_;
  std::string path_;
};

// Throws FatalError with a message that names the unit and the file.
[[noreturn]] void FailUnit(int unit, const std::string& path, const std::string& what);
// Throws FatalError for a failure that is not tied to a file; its text is `what` alone.
[[noreturn]] void FailRun(const std::string& what);

// The line that names what ended a run, on standard error: " Run stopped: " and the text
// (Message::kRunStopped).
void ReportRunStopped(const std::string& what);

// How a file is opened: it must exist, it must not exist, or it is created when missing.
enum class OpenStatus {
  kOld,
  kNew,
  kUnknown
};
enum class CloseStatus {
  kKeep,
  kDelete
};

// The memory the direct-access units may hold: the page size, all pages together and the pages
// written but not yet on disk. Readers may hold a whole result file; a writer streams through a
// few pages, the pages it wrote going out in blocks as it goes on (a small write-back budget
// keeps it on the same few pages of memory rather than fresh ones). A program that rewrites a
// model's files every step sizes the budget to hold them (ModelFileBudget): then only what a
// trim frees at a time, the pages used longest ago, goes out; 0 frees half the changed pages
// (a quarter of all pages), as a streaming writer wants.
struct FileMemoryBudget {
  size_t pageBytes = size_t(64) << 10;
  uint64_t residentBytes = uint64_t(1) << 30;
  uint64_t changedBytes = uint64_t(256) << 10;
  uint64_t trimBytes = 0;
};

// The memory of the machine in bytes (0 when the system does not say).
uint64_t MachineMemoryBytes();
// A budget that holds `workingBytes` of files rewritten all along and streams `streamBytes` a
// step through them: the working set, room for several steps of the stream, and a trim of a few
// steps' worth; within half the machine's memory (`machineBytes`, 0 for no bound), beyond which
// the files page through what there is.
FileMemoryBudget WorkingSetBudget(uint64_t workingBytes, uint64_t streamBytes, uint64_t machineBytes);

class FileUnits {
 public:
  explicit FileUnits(const FileMemoryBudget& budget = FileMemoryBudget());
  ~FileUnits();
  FileUnits(const FileUnits&) = delete;
  FileUnits& operator=(const FileUnits&) = delete;

  // A new budget for the pages from here on (the page size stays as it is); pages beyond it are
  // written back and dropped at once.
  void SetBudget(const FileMemoryBudget& budget);
  const FileMemoryBudget& Budget() const { return budget_; }

  // Direct access, unformatted, record length in bytes, read and write. Opening a file that
  // another unit holds writes that unit's records back first, so the new unit reads them.
  void OpenDirect(int unit, std::string_view path, int record_length, OpenStatus status);
  // A new, empty direct-access file at `path` in place of whatever file is there, as removing
  // that file and opening new would give; only the old file's storage is taken over. Writing
  // over pages the system holds costs far less than freeing a large file and filling fresh
  // pages. Until the close a file taken over lies under the set-aside name (SetAsidePath), so
  // that a run stopped before it leaves no file at `path`, never this run's records on an
  // earlier run's tail; the next open takes a file left so over. A fatal stop still closes the
  // unit. Without a file to take over (or one that must keep its bytes: a link, a file of other
  // names too) the unit opens a new file at `path`.
  void OpenDirectAnew(int unit, std::string_view path, int record_length);
  // Formatted sequential reading of an existing file.
  void OpenFormatted(int unit, std::string_view path);
  // Binary sequential reading of an existing file.
  void OpenBinary(int unit, std::string_view path);
  // Closing a unit that is not open does nothing. Closing with keep writes the unit's records
  // back first; with delete they are dropped.
  void Close(int unit, CloseStatus status = CloseStatus::kKeep);
  void CloseAll();
  // Writes back what the unit holds that its file does not, leaving it open: the
  // records are then in the file for any reader. Nothing waits for the disk: a run's files are
  // as safe as any program's output once written, and waiting cost more than the whole step loop
  // of a small model.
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
  // Runs of `count` consecutive records from `first`, in one transfer (same rules as above). The
  // whole pages of a run go straight to the file, not through the pages in memory: a writer of
  // blocks (the time histories of a step) writes them once and keeps no copy.
  void ReadRecords(int unit, int64_t first, int64_t count, void* bytes);
  void WriteRecords(int unit, int64_t first, int64_t count, const void* bytes);
  // Zero records first .. first + count - 1: what WriteRecords of zero bytes does. Records at or
  // past the end of the file only grow its length, as a hole would: their bytes reach the file
  // when it is written back.
  void WriteZeroRecords(int unit, int64_t first, int64_t count);
  // The same answer as ReadRecords, read straight from the file into `bytes` and kept nowhere,
  // for readers that take each slice of a large file once: pages stay for those who read again.
  // A run that touches records the unit holds unwritten goes through the pages.
  void ReadRecordsDirect(int unit, int64_t first, int64_t count, void* bytes);

  // A writer that fills a run of records in the unit's own page memory instead of handing them
  // over (see HoldFresh).
  class Holder {
   public:
    // The unit takes the held bytes back before a write reaches them or the unit closes: the holder
    // copies what it needs out of `bytes` and stops using them. The hold is over when this returns,
    // and nothing put in the held bytes counts as written.
    virtual void GiveBack(const unsigned char* bytes) = 0;

   protected:
    ~Holder() = default;
  };
  // Where records first .. first + count - 1 lie in the unit's page memory, held there for
  // `holder` to fill in place: only where they lie in one page, at or past the file's end (nothing
  // of them or after them written), on a unit that may be written and holds nothing else; nullptr
  // otherwise. A held record counts as written only once CommitHeld says so: until then the unit
  // reads it as zero, as any record past the end, and any write that reaches the held records or
  // goes past them, and the unit's close, first give them back (Holder::GiveBack). The held page
  // stays in memory, whatever the budget, until the hold ends.
  unsigned char* HoldFresh(int unit, int64_t first, int64_t count, Holder* holder);
  // Held records first .. first + count - 1, filled in place: what WriteRecords of their bytes does.
  void CommitHeld(int unit, int64_t first, int64_t count);
  // The hold ends; what was not committed is dropped (the holder is not asked to give it back).
  void EndHold(int unit);
  // The hold ends as a write would end it: the holder gives the held bytes back first.
  void GiveBackHeld(int unit);

  // The value gets and puts run once per record in the solver's inner loops: a record of a page
  // held in memory (and, for a put, already changed) is a few instructions away, inline; any
  // other goes the long way.
  int16_t ReadShort(int unit, int64_t record) { return GetValue<int16_t>(unit, record); }
  int32_t ReadLong(int unit, int64_t record) { return GetValue<int32_t>(unit, record); }
  float ReadFloat(int unit, int64_t record) { return GetValue<float>(unit, record); }
  double ReadReal(int unit, int64_t record) { return GetValue<double>(unit, record); }
  // A text record; bytes never written come back as blanks.
  std::string ReadText(int unit, int64_t record);
  void WriteShort(int unit, int64_t record, int16_t value) { PutValue(unit, record, value); }
  void WriteLong(int unit, int64_t record, int32_t value) { PutValue(unit, record, value); }
  void WriteFloat(int unit, int64_t record, float value) { PutValue(unit, record, value); }
  void WriteReal(int unit, int64_t record, double value) { PutValue(unit, record, value); }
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

  // Bytes held in pages now, and of them those not yet written back (for tests and benchmarks).
  uint64_t ResidentBytes() const { return resident_ * budget_.pageBytes; }
  uint64_t ChangedBytes() const { return changed_ * budget_.pageBytes; }

 private:
  struct Unit;
  struct Page {
    std::unique_ptr<unsigned char[]> bytes;  // null while the page is not held
    size_t valid = 0;                        // bytes set from the start; the rest reads as zero
    uint64_t used = 0;                       // the clock at its last use
    bool changed = false;
  };
  // What the inline gets and puts read of a unit (the rest of it lies in Unit).
  struct Paged {
    int record_length = 0;  // 0 for a unit not opened for direct access
    bool writable = false;
    Holder* holder = nullptr;
    std::vector<Page> pages;
  };
  // The bytes of a record of `width` bytes when they lie in a page held in memory, set, and (for
  // a put) already changed and free of any hold; null otherwise.
  unsigned char* Resident(int unit, int64_t record, int width, bool put) {
    if (unit < 0 || unit >= static_cast<int>(fast_.size()) || record < 1) return nullptr;
    Paged* u = fast_[static_cast<size_t>(unit)];
    if (u == nullptr || u->record_length != width || (put && u->holder != nullptr)) return nullptr;
    const uint64_t offset = static_cast<uint64_t>(record - 1) * static_cast<uint64_t>(width);
    const uint64_t index = offset >> pageShift_;
    if (index >= u->pages.size()) return nullptr;
    Page& page = u->pages[index];
    const size_t inside = static_cast<size_t>(offset & ((uint64_t(1) << pageShift_) - 1));
    if (!page.bytes || inside + static_cast<size_t>(width) > page.valid || (put && !page.changed)) return nullptr;
    page.used = ++clock_;
    return page.bytes.get() + inside;
  }
  template <typename T>
  T GetValue(int unit, int64_t record) {
    if (const unsigned char* bytes = Resident(unit, record, sizeof(T), false)) return DecodeLittle<T>(bytes);
    unsigned char b[sizeof(T)];
    ReadValue(unit, record, sizeof(T), b);
    return DecodeLittle<T>(b);
  }
  template <typename T>
  void PutValue(int unit, int64_t record, T value) {
    if (unsigned char* bytes = Resident(unit, record, sizeof(T), true)) return EncodeLittle(value, bytes);
    unsigned char b[sizeof(T)];
    EncodeLittle(value, b);
    WriteValue(unit, record, sizeof(T), b);
  }
  void ReadValue(int unit, int64_t record, int width, unsigned char* bytes);
  void WriteValue(int unit, int64_t record, int width, const unsigned char* bytes);
  Unit& Get(int unit, int kind) const;
  Unit& Valued(int unit, int width);
  void Register(std::unique_ptr<Unit> u);
  bool TakeOver(Unit& u, const std::string& path);
  void ZeroStale(Unit& u, uint64_t end);
  void ReadAt(Unit& u, int64_t first, int64_t count, void* bytes);
  void WriteAt(Unit& u, int64_t first, int64_t count, const void* bytes);
  Page& PageOf(Unit& u, uint64_t index);
  void GiveBackHeld(Unit& u);
  void Transfer(Unit& u, uint64_t offset, size_t n, void* read, const void* write);
  void WriteBack(Unit& u, uint64_t first, uint64_t last, bool release);
  void WriteBackAll(Unit& u);
  void WriteThrough(Unit& u, uint64_t offset, uint64_t n, const unsigned char* bytes);
  void Release(Unit& u, uint64_t index);
  void Trim(bool changedOnly);
  void Forget(std::map<int, std::unique_ptr<Unit>>::iterator it);
  void WriteBackPath(const std::string& path);
  void Recycle(std::unique_ptr<unsigned char[]>& bytes);

  FileMemoryBudget budget_;
  std::map<int, std::unique_ptr<Unit>> units_;
  std::array<Paged*, 128> fast_{};       // units 0-127 without the map search
  uint64_t resident_ = 0, changed_ = 0;  // pages
  uint64_t clock_ = 0;                   // page use order
  unsigned pageShift_ = 0;               // page size = 1 << pageShift_
  // Buffers of dropped pages, used again before new memory is asked for.
  std::vector<std::unique_ptr<unsigned char[]>> spare_;
};

// The name OpenDirectAnew keeps a file under until its unit is closed.
std::string SetAsidePath(std::string_view path);
// Removes the file at `path` and what a stopped run set aside for it (true when either went).
bool RemoveUnitFile(std::string_view path);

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

inline void EncodeShort(int16_t value, unsigned char* out) { EncodeLittle(value, out); }
inline void EncodeLong(int32_t value, unsigned char* out) { EncodeLittle(value, out); }
inline void EncodeFloat(float value, unsigned char* out) { EncodeLittle(value, out); }
inline void EncodeReal(double value, unsigned char* out) { EncodeLittle(value, out); }
inline int16_t DecodeShort(const unsigned char* in) { return DecodeLittle<int16_t>(in); }
inline int32_t DecodeLong(const unsigned char* in) { return DecodeLittle<int32_t>(in); }
inline float DecodeFloat(const unsigned char* in) { return DecodeLittle<float>(in); }
inline double DecodeReal(const unsigned char* in) { return DecodeLittle<double>(in); }

// Runs a solver program's body; a FatalError (or any other failure the body lets escape) is
// written to the standard error stream and gives the exit status 1. The body's state is gone by
// then, so its units have written back what they held.
int RunSolverProgram(const std::function<int()>& body);

}  // namespace core
