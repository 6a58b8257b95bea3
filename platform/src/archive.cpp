/*
 * Moves bytes, little-endian numbers and length-prefixed strings between memory and a BinaryFile
 * through one buffer, in a direction fixed at construction. When storing, the bytes before pos_
 * wait for the file; when loading, those from pos_ to end_ are read ahead and not yet taken. The
 * typed calls end in Write or ReadExact, which turns a short read into an ArchiveError. Close has
 * to be called at the end: it writes the waiting bytes or moves the file back over the read-ahead,
 * and the destructor does neither.
 */
#include <cstring>

#include "platform/encoding.h"
#include "platform/file.h"

namespace plat {

Archive::Archive(BinaryFile& file, Mode mode, size_t buffer_size)
    : file_(file), mode_(mode), buffer_(buffer_size == 0 ? 4096 : buffer_size) {}

Archive::~Archive() = default;

void Archive::Close() {
  if (closed_) return;
  // Set before the work, so a second Close does nothing even when the flush or the seek below
  // threw.
  closed_ = true;
  if (mode_ == kStore) {
    Flush();
  } else if (end_ > pos_) {
    // Hand the read-ahead back so the file stands right after the last consumed byte.
    file_.Seek(-static_cast<int64_t>(end_ - pos_), BinaryFile::kCurrent);
    pos_ = end_ = 0;
  }
}

void Archive::Flush() {
  if (mode_ == kStore && pos_ > 0) {
    file_.Write(buffer_.data(), pos_);
    pos_ = 0;
  }
}

void Archive::FillBuffer() {
  // Bytes not yet taken move to the front and the file fills the rest: with 4096 bytes, pos_ 4000
  // and end_ 4096, 96 bytes move and up to 4000 are read.
  if (pos_ < end_) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
  } else {
    end_ = 0;
  }
  pos_ = 0;
  end_ += ReadFile(buffer_.data() + end_, buffer_.size() - end_);
}

size_t Archive::ReadFile(void* buffer, size_t n) {
  const size_t r = file_.Read(buffer, n);
  filePosition_ += r;
  return r;
}

size_t Archive::Read(void* buffer, size_t n) {
  if (mode_ != kLoad) throw ArchiveError(ArchiveError::kWriteOnly);
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < n) {
    if (pos_ == end_) {
      size_t want = n - done;
      if (want >= buffer_.size()) {
        // Large blocks go straight through without the buffer.
        size_t r = ReadFile(out + done, want);
        done += r;
        // The file's Read comes back short only at its end, so a second pass could bring nothing
        // more.
        break;
      }
      pos_ = end_ = 0;
      FillBuffer();
      if (end_ == 0) break;
    }
    size_t take = std::min(n - done, end_ - pos_);
    std::memcpy(out + done, buffer_.data() + pos_, take);
    pos_ += take;
    done += take;
  }
  return done;
}

void Archive::Write(const void* buffer, size_t n) {
  if (mode_ != kStore) throw ArchiveError(ArchiveError::kReadOnly);
  auto* in = static_cast<const unsigned char*>(buffer);
  // A block that the buffer could not hold goes straight to the file, after the waiting bytes so
  // that the order is kept.
  if (n >= buffer_.size()) {
    Flush();
    file_.Write(in, n);
    return;
  }
  if (pos_ + n > buffer_.size()) Flush();
  std::memcpy(buffer_.data() + pos_, in, n);
  pos_ += n;
}

uint64_t Archive::Remaining() {
  if (mode_ != kLoad) return 0;
  // The file is asked once: from then on its position moves only by what this archive reads.
  if (!fileKnown_) {
    fileLength_ = file_.Length();
    filePosition_ = file_.Position();
    fileKnown_ = true;
  }
  // With a file of 10000 bytes, 4096 of them buffered and 96 taken, this gives 4000 + 5904 = 9904.
  // A file position past the end adds 0 instead of wrapping round.
  return (end_ - pos_) + (fileLength_ > filePosition_ ? fileLength_ - filePosition_ : 0);
}

void Archive::ReadExact(void* buffer, size_t n) {
  if (Read(buffer, n) != n) throw ArchiveError(ArchiveError::kEndOfFile);
}

namespace {

template <typename T>
void PutLE(unsigned char* p, T v) {
  using U = std::make_unsigned_t<T>;
  // Shifting the unsigned value makes the byte order the same on any host: 0x1234 is stored as 34
  // 12.
  U u = static_cast<U>(v);
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}

template <typename T>
T GetLE(const unsigned char* p) {
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (static_cast<U>(p[i]) << (8 * i)));
  return static_cast<T>(u);
}

}  // namespace

void Archive::WriteUInt8(uint8_t v) { Write(&v, 1); }
void Archive::WriteUInt16(uint16_t v) {
  unsigned char b[2];
  PutLE(b, v);
  Write(b, 2);
}
void Archive::WriteInt16(int16_t v) { WriteUInt16(static_cast<uint16_t>(v)); }
void Archive::WriteUInt32(uint32_t v) {
  unsigned char b[4];
  PutLE(b, v);
  Write(b, 4);
}
void Archive::WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }
void Archive::WriteDouble(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  unsigned char b[8];
  PutLE(b, bits);
  Write(b, 8);
}

uint8_t Archive::ReadUInt8() {
  uint8_t v;
  ReadExact(&v, 1);
  return v;
}
uint16_t Archive::ReadUInt16() {
  unsigned char b[2];
  ReadExact(b, 2);
  return GetLE<uint16_t>(b);
}
int16_t Archive::ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
uint32_t Archive::ReadUInt32() {
  unsigned char b[4];
  ReadExact(b, 4);
  return GetLE<uint32_t>(b);
}
int32_t Archive::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
double Archive::ReadDouble() {
  unsigned char b[8];
  ReadExact(b, 8);
  uint64_t bits = GetLE<uint64_t>(b);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void Archive::WriteString(std::string_view s) {
  size_t n = s.size();
  // 254 bytes take a one-byte prefix, 255 take FF FF 00, and 65534 take FF FF FF FE FF 00 00.
  // Length 0xFFFE must not use the two-byte form, because ReadString takes that value as the mark
  // of a UTF-16 string.
  if (n < 255) {
    WriteUInt8(static_cast<uint8_t>(n));
  } else if (n < 0xFFFE) {
    WriteUInt8(0xFF);
    WriteUInt16(static_cast<uint16_t>(n));
  } else {
    WriteUInt8(0xFF);
    WriteUInt16(0xFFFF);
    WriteUInt32(static_cast<uint32_t>(n));
  }
  Write(s.data(), n);
}

// The length of the one-, three- or seven-byte prefix that follows a 0xFF 0xFFFE marker, or
// of a plain prefix.
uint64_t Archive::ReadLength() {
  uint8_t b = ReadUInt8();
  if (b < 0xFF) return b;
  uint16_t w = ReadUInt16();
  if (w < 0xFFFF) return w;
  return ReadUInt32();
}

std::string Archive::ReadString() {
  uint8_t b = ReadUInt8();
  uint64_t length = b;
  bool wide = false;
  if (b == 0xFF) {
    uint16_t w = ReadUInt16();
    if (w == 0xFFFE) {
      wide = true;
      length = ReadLength();
    } else if (w == 0xFFFF) {
      length = ReadUInt32();
    } else {
      length = w;
    }
  }
  // A wide length counts 16-bit units: FF FE FF 03 announces 3 units, so 6 bytes follow.
  uint64_t bytes = wide ? length * 2 : length;
  // Checked before the allocation, so a damaged length cannot ask for more memory than the file
  // has bytes left.
  if (bytes > Remaining()) throw ArchiveError(ArchiveError::kEndOfFile);
  std::string raw(static_cast<size_t>(bytes), '\0');
  ReadExact(raw.data(), raw.size());
  if (!wide) return raw;
  std::u16string units(static_cast<size_t>(length), u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                     (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
  }
  std::string out;
  if (!Utf16LeToCp932(units, out)) throw ArchiveError(ArchiveError::kBadSchema);
  return out;
}

}  // namespace plat
