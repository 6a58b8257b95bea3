// Binary file object and the little-endian archive stream over it, with the exceptions that
// report their failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace plat {

// Open flags, bit-compatible with the values stored and passed by the suite's callers.
enum FileOpenFlags : unsigned {
  kModeRead = 0x0000,
  kModeWrite = 0x0001,
  kModeReadWrite = 0x0002,
  kModeCreate = 0x1000,
  kModeNoTruncate = 0x2000,
};

class FileError : public std::runtime_error {
 public:
  enum Cause {
    kGeneric = 1,
    kFileNotFound,
    kBadPath,
    kAccessDenied,
    kEndOfFile,
    kDiskFull,
    kInvalidFile
  };
  FileError(Cause cause, std::string path, const std::string& what);
  Cause cause() const { return cause_; }
  const std::string& path() const { return path_; }

 private:
  Cause cause_;
  std::string path_;
};

class ArchiveError : public std::runtime_error {
 public:
  enum Cause {
    kGeneric = 1,
    kReadOnly,
    kEndOfFile,
    kWriteOnly,
    kBadIndex,
    kBadClass,
    kBadSchema
  };
  explicit ArchiveError(Cause cause);
  Cause cause() const { return cause_; }

 private:
  Cause cause_;
};

// The standard message-box report of a file, archive or memory failure (Japanese text),
// shown through plat::MessageBox. Returns the text shown.
std::string ReportError(const std::exception& e);
// The text of a failed open of `path` with `cause`, as the standard report words it.
std::string FileErrorText(FileError::Cause cause, std::string_view path);
// The cause that a system error number stands for.
FileError::Cause CauseOfErrno(int err);

// Why the last file write of this thread failed, as the standard report words it, naming the file
// written (the file a replacement replaces, never its temporary file); "" when none failed since
// ClearFileWriteProblem. For callers that reach a writer through a library, which tells only
// that it failed. The file objects, the text writer and the replacements note every failure.
std::string LastFileWriteProblem();
void ClearFileWriteProblem();
void NoteFileWriteProblem(FileError::Cause cause, std::string_view path);

class FileReplacement;

class BinaryFile {
 public:
  enum SeekOrigin {
    kBegin = 0,
    kCurrent = 1,
    kEnd = 2
  };

  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  // Opens `path` (CP932) with FileOpenFlags. On failure gives false and, when `error` is
  // given, fills in the cause.
  bool Open(std::string_view path, unsigned flags, FileError::Cause* error = nullptr);
  // Opens an existing file to read and write it over, keeping its bytes and length: only a
  // regular file of this one name, not through a link (other names must keep their bytes).
  // False, with the cause when `error` is given, for anything else.
  bool OpenOver(std::string_view path, FileError::Cause* error = nullptr);
  // Opens the temporary file of a begun replacement to write it, through a copy of the
  // replacement's own descriptor rather than a second open of its name.
  bool Open(const FileReplacement& replacement, FileError::Cause* error = nullptr);
  // Closes the file. With a buffer, the bytes it still holds are written first; when that fails
  // the file is closed all the same and the FileError is raised (the destructor swallows it:
  // a writer that needs its file whole closes it itself).
  void Close();
  // From here until the file is closed or opened again, reads and writes go through a buffer of
  // `bytes` (a read takes that much ahead, writes are gathered until it is full): one system
  // call where a reader or writer of small pieces would make one per piece. Positions, lengths
  // and seeks are those of the bytes taken and given.
  void UseBuffer(size_t bytes);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // The system's descriptor of the open file (-1 when none), for transfers the system makes
  // itself; the object's buffer, when it has one, is not part of them.
  int Descriptor() const { return fd_; }

  // Reads up to n bytes; fewer only at the end of the file. Throws FileError on I/O errors.
  size_t Read(void* buffer, size_t n);
  // Writes n bytes or throws FileError.
  void Write(const void* buffer, size_t n);
  // Gives the new position. Throws FileError for a position before the start.
  uint64_t Seek(int64_t offset, SeekOrigin origin);
  uint64_t Position() const;
  uint64_t Length() const;
  // Cuts or extends the file to `length` bytes. Throws FileError.
  void SetLength(uint64_t length);
  // Waits until the file is on the disk.
  void Flush();

  // Positioned transfers: one system call each (more only when the system transfers less), the
  // file position left alone. ReadAt gives fewer bytes only at the end of the file.
  size_t ReadAt(void* buffer, size_t n, uint64_t offset);
  void WriteAt(const void* buffer, size_t n, uint64_t offset);
  // The pieces one after another from `offset`, gathered into as few system calls as the system
  // allows.
  struct Piece {
    const void* data;
    size_t size;
  };
  void WriteAt(const Piece* pieces, size_t count, uint64_t offset);

 private:
  // Opens with the system's flags; a file `accept` refuses (given its status, or null when that
  // cannot be read) is closed again as access denied.
  bool OpenAs(std::string_view path, int oflags, FileError::Cause* error, bool (*accept)(int fd, const struct stat* st));
  void FlushWrites();
  void DropReadAhead();
  int fd_ = -1;
  std::string path_;
  // The buffer (empty: none): bytes read ahead [taken_, ahead_), or written_ bytes to write.
  std::vector<char> buffer_;
  size_t ahead_ = 0;
  size_t taken_ = 0;
  size_t written_ = 0;
};

// Replaces a file so that a failed or interrupted write never leaves it cut short: the new
// content goes to a temporary file in the same folder, which is flushed to disk and only then
// renamed over the old one. Until Commit succeeds the old file stays as it was; a replacement
// that is not committed removes its temporary file.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the empty temporary file beside `path` (beside the file a link leads to); false,
  // with the cause when `error` is given, when it cannot be created.
  bool Begin(std::string_view path, FileError::Cause* error = nullptr);
  // The file to write before Commit: by name with any writer, or through the replacement's own
  // descriptor with BinaryFile or TextWriter. A file error on it is reported (ReportError) with
  // the name of the file being replaced.
  const std::string& TempPath() const { return temp_; }
  const std::string& Path() const { return path_; }
  // Flushes the temporary file to disk and renames it over the file. On failure the temporary
  // file is removed, the old file is left alone and the result is false.
  bool Commit(FileError::Cause* error = nullptr);
  // As Commit without waiting for the disk: the file still takes its name only whole, so that
  // neither a kill nor a full disk leaves it cut short, but a power loss may lose it. For the
  // exports' thousands of files, which can be made again, where a wait for each would take far
  // longer than the export.
  bool CommitWritten(FileError::Cause* error = nullptr);
  // Removes the temporary file; the old file is left alone.
  void Abandon();

 private:
  std::string path_;    // the file being replaced, as given
  std::string target_;  // native path that the rename replaces
  std::string temp_;    // CP932 path of the temporary file
  std::string temp_native_;
  int lock_fd_ = -1;  // the temporary file, locked while the replacement lives

  friend class BinaryFile;
  friend class TextWriter;
  // A new descriptor of the temporary file (its lock stays with the replacement's own); -1, with
  // errno set, when there is none.
  int DuplicateDescriptor() const;
};

// While one lives on a thread, the replacements committed on that thread flush each folder they
// renamed a file in once, when it ends, rather than once per file: a save that puts several files
// in place waits for their folder once. Every file is still flushed before it takes its name, so
// each lands whole; until its folder is flushed, a power loss may bring back the file it replaced
// (whole as well).
class FolderFlushes {
 public:
  FolderFlushes();
  // Flushes the folders.
  ~FolderFlushes();
  FolderFlushes(const FolderFlushes&) = delete;
  FolderFlushes& operator=(const FolderFlushes&) = delete;

  // The innermost set of the thread, or null.
  static FolderFlushes* Current();
  // Notes a native folder to flush at the end.
  void Add(const std::string& folder);

 private:
  std::vector<std::string> folders_;
  FolderFlushes* outer_;
};

// Removes from the folder the temporary files of replacements that were cut off (their saver
// killed during a save); the number removed. The folder may be shared with savers in other
// containers or on other machines: a file is removed only when its saver has provably ended (a
// process of this system's process-id space that no longer runs, and no lock held on the file)
// or, when its saver cannot be seen from here, when nothing has written it for a day.
int RemoveStaleReplacements(std::string_view folder);

// Who holds a folder's lock, as the holder wrote it into the lock file ("" where it did not).
struct FolderLockHolder {
  std::string user;     // the user's login name
  std::string host;     // the machine's name
  std::string program;  // the program's name
  long pid = 0;         // its process id on that machine
  std::string since;    // when it took the lock, "YYYY/MM/DD hh:mm:ss" in its local time
};

// A lock of a folder that several programs, users or machines may share (a data folder on a
// network drive): a file in the folder that the holder keeps locked while it works and that
// names who holds it. The system lets the lock go with the holder's process however that ends,
// so a file left behind by a crash or a power loss is taken as free. Where the file system keeps
// no locks, a file that names a process of this machine that has ended is free too; one that
// names another machine is taken as held.
class FolderLock {
 public:
  enum Result {
    kTaken,   // this object holds the lock
    kInUse,   // another holds it; `holder` says who
    kFailed,  // the lock file cannot be made or read there; `cause` says why
  };

  FolderLock() = default;
  // Releases the lock.
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;

  // Takes the lock file `name` of `folder` for the program `program`, releasing the one held
  // before. Never waits.
  Result Take(std::string_view folder, std::string_view name, std::string_view program,
              FolderLockHolder* holder = nullptr, FileError::Cause* cause = nullptr);
  // Removes the lock file and lets the lock go.
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The folder whose lock is held ("" none), as given to Take.
  const std::string& Folder() const { return folder_; }

 private:
  int fd_ = -1;
  std::string folder_;
  std::string native_;  // the lock file
};

// A tag naming this process, "{system}-{process id}" as the temporary files' names carry them, for
// work a process leaves beside the engineer's files (a folder of files being written): another
// process can then tell the work of one that has ended from work under way.
std::string OwnProcessTag();
// Whether the process a tag names has ended: of this system's process-id space, when no process
// of its id runs (not this one); of another space (another container or machine), or a text that
// is no tag, it cannot be seen from here: false.
bool ProcessOfTagEnded(std::string_view tag);

// The whole replacement for a caller that holds the bytes.
bool ReplaceFileBytes(std::string_view path, std::string_view bytes, FileError::Cause* error = nullptr);

// Why a copy failed: the file that could not be read or written, and what happened.
struct CopyFailure {
  std::string path;
  FileError::Cause cause = FileError::kGeneric;
};
// Copies `from` to `to` as a FileReplacement writes it: `to` ends as the whole copy, or as it
// was (missing when it was missing). False, with the failure when asked, otherwise.
bool CopyFileWhole(std::string_view from, std::string_view to, CopyFailure* failure = nullptr);
// Copies the bytes of `from` into `to`, created or emptied, directly: for a file that is itself
// a replacement's temporary file. False, with the failure when asked, otherwise.
bool CopyFileBytes(std::string_view from, std::string_view to, CopyFailure* failure = nullptr);
// The standard report of a failed copy, naming the file; the text shown.
std::string ReportCopyFailure(const CopyFailure& failure);

// Little-endian stream over an open BinaryFile in load or store mode with a read-ahead /
// write-behind buffer. Closing a loading archive moves the file back to just after the last
// byte consumed, so raw file access and further archives can follow on the same file.
class Archive {
 public:
  enum Mode {
    kLoad,
    kStore
  };

  Archive(BinaryFile& file, Mode mode, size_t buffer_size = 4096);
  // An archive that was not closed is abandoned: nothing is flushed, no exception escapes.
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool IsLoading() const { return mode_ == kLoad; }
  bool IsStoring() const { return mode_ == kStore; }
  BinaryFile& File() { return file_; }

  void Close();
  void Flush();

  // Raw bytes. Read gives fewer bytes only at the end of the file and never throws for that.
  size_t Read(void* buffer, size_t n);
  void Write(const void* buffer, size_t n);
  // Bytes still available to a loading archive (buffered plus the rest of the file). The file's
  // length and position are asked at the first call only: while the archive loads, the file is
  // read through it alone.
  uint64_t Remaining();

  // Fixed-size values; reading past the end throws ArchiveError(kEndOfFile).
  void WriteUInt8(uint8_t v);
  void WriteUInt16(uint16_t v);
  void WriteInt16(int16_t v);
  void WriteInt32(int32_t v);
  void WriteUInt32(uint32_t v);
  void WriteDouble(double v);
  uint8_t ReadUInt8();
  uint16_t ReadUInt16();
  int16_t ReadInt16();
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  double ReadDouble();

  // Length-prefixed string: one byte below 255; 0xFF + 16-bit up to 65533; 0xFF 0xFFFF + 32-bit.
  // Reading also accepts the 0xFF 0xFFFE UTF-16 form and converts it to CP932. A length that
  // exceeds the bytes that remain throws ArchiveError(kEndOfFile).
  void WriteString(std::string_view s);
  std::string ReadString();

 private:
  void ReadExact(void* buffer, size_t n);
  void FillBuffer();
  // Reads from the file, keeping count of its position.
  size_t ReadFile(void* buffer, size_t n);
  uint64_t ReadLength();

  BinaryFile& file_;
  Mode mode_;
  std::vector<unsigned char> buffer_;
  size_t pos_ = 0;  // next byte of the buffer to use
  size_t end_ = 0;  // bytes valid in the buffer (loading)
  bool closed_ = false;
  // The file's length and position as the archive knows them (loading), once asked.
  bool fileKnown_ = false;
  uint64_t fileLength_ = 0;
  uint64_t filePosition_ = 0;
};

}  // namespace plat
