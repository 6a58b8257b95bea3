// The handle table, the kept errors and the nine file operations of the base library.
#include "LumbraD.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "globalmemory.h"
#include "platform/path.h"

namespace {

// Causes of a failed file operation; the numbers are part of the interface.
enum Cause : int16_t {
  kOk = 0,
  kGeneric = 1,
  kFileNotFound = 2,
  kBadPath = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kBadSeek = 9,
  kHardIo = 10,
  kSharingViolation = 11,
  kLockViolation = 12,
  kDiskFull = 13,
  kBlockLock = 15,
  kBlockAlloc = 16,
  kSlotAlloc = 18,
  kInvalidHandle = 41,
};

int16_t CauseFromErrno(int e) {
  switch (e) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return kBadPath;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST: return kAccessDenied;
    case EBADF: return kAccessDenied;  // our descriptors are valid: the mode forbids it
    case ESPIPE:
    case EOVERFLOW: return kBadSeek;
    case EIO: return kHardIo;
    case EWOULDBLOCK:
    case EBUSY: return kSharingViolation;
    case ENOLCK:
    case EDEADLK: return kLockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    default: return kGeneric;
  }
}

// A missing file is "not found" when its folder exists, a bad path when the folder is missing.
int16_t CauseForPath(int e, const std::string& native) {
  if (e != ENOENT) return CauseFromErrno(e);
  const size_t slash = native.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return kFileNotFound;
  struct stat st;
  const std::string folder = native.substr(0, slash);
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kFileNotFound : kBadPath;
}

struct OpenFile {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
};

constexpr int kSlots = 32;

// Process-wide, like the table it stands for: one caller thread at a time.
struct State {
  OpenFile* slots[kSlots] = {};
  int16_t kept[kSlots] = {};
  int16_t last = 0;
};

State& S() {
  static State state;
  return state;
}

bool HeldOpen(dev_t dev, ino_t ino) {
  for (OpenFile* f : S().slots)
    if (f != nullptr && f->dev == dev && f->ino == ino) return true;
  return false;
}

// Opens `path` the way the exclusive file object does. Gives the cause, 0 on success.
int16_t OpenExclusive(const char* path, uint32_t flags, OpenFile& out) {
  std::string native;
  if (path == nullptr || !plat::ToNativePath(path, native)) return kBadPath;
  int oflags = O_CLOEXEC | O_NONBLOCK;
  switch (flags & 3u) {
    case LBR_OPEN_WRITE: oflags |= O_WRONLY; break;
    case LBR_OPEN_READWRITE: oflags |= O_RDWR; break;
    default: oflags |= O_RDONLY; break;
  }
  if (flags & LBR_OPEN_CREATE) oflags |= O_CREAT;
  // Emptying waits until the file is known to be ours alone.
  const bool truncate = (flags & LBR_OPEN_CREATE) && !(flags & LBR_OPEN_NOTRUNCATE);
  int fd = ::open(native.c_str(), oflags, 0666);
  if (fd < 0) return CauseForPath(errno, native);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int16_t c = CauseFromErrno(errno);
    ::close(fd);
    return c;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  // Exclusive sharing: refused while any handle of ours, or another process, has the file.
  if (HeldOpen(st.st_dev, st.st_ino) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return kSharingViolation;
  }
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (truncate && ::ftruncate(fd, 0) != 0) {
    int16_t c = CauseFromErrno(errno);
    ::close(fd);
    return c;
  }
  out.fd = fd;
  out.dev = st.st_dev;
  out.ino = st.st_ino;
  return kOk;
}

int16_t OpenSlot(const char* path, uint32_t flags) {
  State& s = S();
  int slot = 0;
  while (slot < kSlots && s.slots[slot] != nullptr) ++slot;
  if (slot == kSlots) {
    s.last = kTooManyOpenFiles;
    return -1;
  }
  OpenFile* f = new (std::nothrow) OpenFile;
  if (f == nullptr) {
    s.last = kSlotAlloc;
    return -1;
  }
  s.last = OpenExclusive(path, flags, *f);
  if (s.last != kOk) {
    delete f;
    return -1;
  }
  s.slots[slot] = f;
  return static_cast<int16_t>(slot + 1);
}

// The common start of every operation on a handle: the open file, or null with the error kept.
OpenFile* Lookup(int16_t handle) {
  State& s = S();
  if (handle < 1 || handle > kSlots) {
    s.last = kInvalidHandle;
    return nullptr;
  }
  OpenFile* f = s.slots[handle - 1];
  if (f == nullptr) {
    s.last = kInvalidHandle;
    s.kept[handle - 1] = kInvalidHandle;
  }
  return f;
}

void Keep(int16_t handle, int16_t code) {
  S().last = code;
  S().kept[handle - 1] = code;
}

int16_t FileSize(const OpenFile& f, int64_t& size) {
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return CauseFromErrno(errno);
  size = st.st_size;
  return kOk;
}

}  // namespace

extern "C" {

int16_t LBR_FileCreate(const char* path) {
  return OpenSlot(path, LBR_OPEN_CREATE | LBR_OPEN_EXCLUSIVE | LBR_OPEN_READWRITE);
}

int16_t LBR_FileOpen(const char* path, uint32_t flags) {
  return OpenSlot(path, flags | LBR_OPEN_EXCLUSIVE);
}

int16_t LBR_FileClose(int16_t handle) {
  OpenFile* f = Lookup(handle);
  if (f == nullptr) return kInvalidHandle;
  int16_t code = ::close(f->fd) == 0 ? int16_t{kOk} : CauseFromErrno(errno);
  delete f;
  S().slots[handle - 1] = nullptr;
  Keep(handle, code);
  return code;
}

int16_t LBR_FileDelete(const char* path) {
  State& s = S();
  std::string native;
  if (path == nullptr || !plat::ToNativePath(path, native)) {
    s.last = kBadPath;
    return -1;
  }
  // A file held open by one of our handles is shared exclusively and cannot go.
  struct stat st;
  if (::stat(native.c_str(), &st) == 0 && HeldOpen(st.st_dev, st.st_ino)) {
    s.last = kSharingViolation;
    return -1;
  }
  if (::unlink(native.c_str()) != 0) {
    s.last = CauseForPath(errno, native);
    return -1;
  }
  s.last = kOk;
  return 0;
}

int32_t LBR_FileLength(int16_t handle) {
  OpenFile* f = Lookup(handle);
  if (f == nullptr) return -1;
  int64_t size = 0;
  int16_t code = FileSize(*f, size);
  // A length that a 32-bit result cannot carry is not reported as a wrong number.
  if (code == kOk && size > INT32_MAX) code = kGeneric;
  Keep(handle, code);
  return code == kOk ? static_cast<int32_t>(size) : -1;
}

int32_t LBR_SetFileLength(int16_t handle, int32_t length) {
  OpenFile* f = Lookup(handle);
  if (f == nullptr) return -1;
  int16_t code = kOk;
  if (length < 0)
    code = kBadSeek;
  else if (::ftruncate(f->fd, length) != 0)
    code = CauseFromErrno(errno);
  Keep(handle, code);
  return length;
}

uint32_t LBR_Read(int16_t handle, int32_t position, int32_t length) {
  OpenFile* f = Lookup(handle);
  if (f == nullptr) return 0;
  int64_t size = 0;
  int16_t code = FileSize(*f, size);
  if (code != kOk) {
    Keep(handle, code);
    return 0;
  }
  // The block is bounded by the whole file's length, not by what lies beyond the position.
  int64_t m = length < size ? length : size;
  uint32_t block = 0;
  if (m < 0 || m > UINT32_MAX || (block = GlobalMemAlloc(static_cast<uint32_t>(m))) == 0) {
    Keep(handle, kBlockAlloc);
    return 0;
  }
  auto* bytes = static_cast<unsigned char*>(GlobalMemLock(block));
  if (bytes == nullptr) {
    Keep(handle, kBlockLock);
    return block;
  }
  if (position < 0) {
    code = kBadSeek;
  } else {
    int64_t done = 0;
    while (done < m) {
      ssize_t got = ::pread(f->fd, bytes + done, static_cast<size_t>(m - done), position + done);
      if (got < 0) {
        if (errno == EINTR) continue;
        code = CauseFromErrno(errno);
        break;
      }
      if (got == 0) break;  // the end of the file: the rest stays zero
      done += got;
    }
  }
  GlobalMemUnlock(block);
  Keep(handle, code);
  return block;
}

int16_t LBR_Write(int16_t handle, int32_t position, int32_t length, uint32_t block) {
  OpenFile* f = Lookup(handle);
  if (f == nullptr) return kInvalidHandle;
  auto* bytes = block == 0 ? nullptr : static_cast<const unsigned char*>(GlobalMemLock(block));
  if (bytes == nullptr) {
    Keep(handle, kBlockLock);
    return kBlockLock;
  }
  int16_t code = kOk;
  int64_t count = length;
  const int64_t blockSize = GlobalMemSize(block);
  if (count > blockSize) count = blockSize;
  if (count < 0) {
    code = kGeneric;
  } else if (position < 0) {
    code = kBadSeek;
  } else {
    int64_t done = 0;
    while (done < count) {
      ssize_t put = ::pwrite(f->fd, bytes + done, static_cast<size_t>(count - done), position + done);
      if (put < 0) {
        if (errno == EINTR) continue;
        code = CauseFromErrno(errno);
        break;
      }
      if (put == 0) {
        code = kDiskFull;
        break;
      }
      done += put;
    }
  }
  GlobalMemUnlock(block);
  Keep(handle, code);
  return code;
}

int16_t LBR_GetError(int16_t handle) {
  State& s = S();
  if (handle < 1 || handle > kSlots) {
    int16_t code = s.last;
    s.last = kInvalidHandle;
    return code;
  }
  int16_t code = s.kept[handle - 1];
  s.kept[handle - 1] = kOk;
  return code;
}

}  // extern "C"
