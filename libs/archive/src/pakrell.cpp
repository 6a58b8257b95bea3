// Sequential ZIP extraction by local file headers: decrypt (traditional PKWARE), inflate,
// check the CRC-32, then write the file and its modification time. Every call keeps its keys and
// tables in its own state, so extractions do not disturb each other.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "Pakrell.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kDescriptorSignature = 0x08074B50;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagSizesAfterData = 0x0008;
constexpr size_t kMaxNameLength = 259;
// Deflate cannot expand data by more than about 1032 to 1: a larger claim is a damaged header.
constexpr uint64_t kMaxInflateRatio = 1032;
// No entry of a settings archive comes near this size.
constexpr uint64_t kMaxEntryBytes = uint64_t{256} << 20;
// Nor does a whole archive come near this: a settings archive unpacks to well under a megabyte.
constexpr uint64_t kMaxArchiveBytes = uint64_t{32} << 20;
constexpr size_t kInflateBlock = 64 * 1024;

class Crc32 {
 public:
  Crc32() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table_[n] = c;
    }
  }
  uint32_t Update(uint32_t crc, unsigned char b) const { return table_[(crc ^ b) & 0xFF] ^ (crc >> 8); }
  uint32_t Of(std::string_view data) const {
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : data) crc = Update(crc, static_cast<unsigned char>(ch));
    return ~crc;
  }

 private:
  std::array<uint32_t, 256> table_{};
};

// The three keys of the traditional encryption.
class Keys {
 public:
  Keys(const Crc32& crc, std::string_view password) : crc_(crc) {
    for (char ch : password) Update(static_cast<unsigned char>(ch));
  }
  unsigned char Decrypt(unsigned char b) {
    const uint32_t temp = (k2_ | 2) & 0xFFFF;
    const unsigned char plain = b ^ static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
    Update(plain);
    return plain;
  }

 private:
  void Update(unsigned char c) {
    k0_ = crc_.Update(k0_, c);
    k1_ = (k1_ + (k0_ & 0xFF)) * 134775813u + 1;
    k2_ = crc_.Update(k2_, static_cast<unsigned char>(k1_ >> 24));
  }
  const Crc32& crc_;
  uint32_t k0_ = 0x12345678u, k1_ = 0x23456789u, k2_ = 0x34567890u;
};

struct Entry {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t crc = 0;
  uint32_t compressed = 0;
  uint32_t uncompressed = 0;
  std::string name;  // as stored
  bool name_too_long = false;
  uint64_t data_offset = 0;
  bool truncated = false;  // the header or its data run past the end of the archive
};

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

class Walker {
 public:
  // What the caller wants after an entry.
  enum Next {
    kGoOn,
    kStop
  };
  using Visit = std::function<Next(const Entry&)>;

  // -3 when the archive cannot be opened, -6 when a read failure or a lack of memory ended the
  // walk early, else 0 after the walk.
  int Run(const char* path, const Visit& visit) {
    if (path == nullptr || !file_.Open(path, plat::kModeRead)) return PAKRELL_OPEN_ERROR;
    try {
      const uint64_t length = file_.Length();
      for (;;) {
        uint64_t pos = file_.Position();
        unsigned char head[30];
        if (length - pos < 4 || file_.Read(head, 4) != 4 || Le32(head) != kLocalHeaderSignature) break;
        Entry e;
        if (length - pos < 30 || file_.Read(head + 4, 26) != 26) {
          e.truncated = true;
          visit(e);
          break;
        }
        e.flags = Le16(head + 6);
        e.method = Le16(head + 8);
        e.time = Le16(head + 10);
        e.date = Le16(head + 12);
        e.crc = Le32(head + 14);
        e.compressed = Le32(head + 18);
        e.uncompressed = Le32(head + 22);
        const uint16_t name_length = Le16(head + 26);
        const uint16_t extra_length = Le16(head + 28);
        pos += 30;
        if (length - pos < static_cast<uint64_t>(name_length) + extra_length) {
          e.truncated = true;
          visit(e);
          break;
        }
        e.name.resize(name_length);
        file_.Read(e.name.data(), name_length);
        e.name_too_long = name_length > kMaxNameLength;
        e.data_offset = pos + name_length + extra_length;
        if (length - e.data_offset < e.compressed) {
          e.truncated = true;
          visit(e);
          break;
        }
        if (visit(e) == kStop) break;
        // Sizes only after the data are not known here: the next header cannot be found.
        if ((e.flags & kFlagSizesAfterData) && e.compressed == 0 && e.uncompressed == 0) break;
        file_.Seek(static_cast<int64_t>(e.data_offset + e.compressed), plat::BinaryFile::kBegin);
        if (e.flags & kFlagSizesAfterData) SkipDescriptor(e, length);
      }
    } catch (const std::exception&) {
      file_.Close();
      return PAKRELL_BAD_ENTRY;
    }
    file_.Close();
    return 0;
  }

  // Reads the entry's stored bytes (after the name and extra field).
  std::string ReadData(const Entry& e) {
    std::string data(e.compressed, '\0');
    file_.Seek(static_cast<int64_t>(e.data_offset), plat::BinaryFile::kBegin);
    data.resize(file_.Read(data.data(), data.size()));
    return data;
  }

 private:
  // The data descriptor that follows an entry whose header flags it: with or without its
  // signature, skipped when its values agree with the header.
  void SkipDescriptor(const Entry& e, uint64_t length) {
    const uint64_t pos = file_.Position();
    unsigned char d[16];
    const size_t n = length - pos < 16 ? static_cast<size_t>(length - pos) : 16;
    if (file_.Read(d, n) != n) return;
    uint64_t skip = 0;
    if (n >= 16 && Le32(d) == kDescriptorSignature)
      skip = 16;
    else if (n >= 12 && Le32(d) == e.crc && Le32(d + 4) == e.compressed && Le32(d + 8) == e.uncompressed)
      skip = 12;
    file_.Seek(static_cast<int64_t>(pos + skip), plat::BinaryFile::kBegin);
  }

  plat::BinaryFile file_;
};

// Decrypts and inflates one entry; 0 with the content, or a failure code: PAKRELL_TOO_LARGE when
// it would give more than `room` bytes.
int Decode(Walker& walker, const Entry& e, const Crc32& crc, std::string_view password, std::string& content,
           uint64_t room = kMaxEntryBytes) {
  content.clear();
  if (e.truncated || (e.flags & kFlagSizesAfterData && e.compressed == 0 && e.uncompressed == 0))
    return PAKRELL_BAD_ENTRY;
  uint32_t size = e.compressed;
  if ((e.flags & kFlagEncrypted) && size < 12) return PAKRELL_BAD_ENTRY;
  if (e.uncompressed > static_cast<uint64_t>(e.compressed) * kMaxInflateRatio + 1024) return PAKRELL_BAD_ENTRY;

  std::string data = walker.ReadData(e);
  if (data.size() != e.compressed) return PAKRELL_BAD_ENTRY;
  if (e.flags & kFlagEncrypted) {
    Keys keys(crc, password);
    for (size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<char>(keys.Decrypt(static_cast<unsigned char>(data[i])));
    data.erase(0, 12);  // the encryption header
    size -= 12;
  }

  if (e.method == 0) {
    // Stored: the bytes themselves, even when they would also read as deflate data.
    if (data.size() > room) return PAKRELL_TOO_LARGE;
    content = std::move(data);
  } else {
    // Inflated a block at a time: the output may never pass the size the header claims (nor a
    // size no settings file comes near, nor the room the archive has left), and memory follows
    // what really comes out.
    const uint64_t claimed = std::min<uint64_t>(e.uncompressed, kMaxEntryBytes);
    const uint64_t limit = std::min<uint64_t>(claimed, room);
    std::string out;
    // Ended however the inflation ends, a lack of memory included.
    struct Stream {
      z_stream zs{};
      bool open = false;
      ~Stream() {
        if (open) inflateEnd(&zs);
      }
    } stream;
    z_stream& zs = stream.zs;
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return PAKRELL_INFLATE_ERROR;
    stream.open = true;
    zs.next_in = reinterpret_cast<Bytef*>(data.data());
    zs.avail_in = size;
    unsigned char block[kInflateBlock];
    bool progressed = false, too_long = false;
    int rc = Z_OK;
    for (;;) {
      zs.next_out = block;
      zs.avail_out = sizeof block;
      rc = inflate(&zs, Z_NO_FLUSH);
      const size_t produced = sizeof block - zs.avail_out;
      if (out.size() + produced > limit) {
        too_long = true;
        break;
      }
      out.append(reinterpret_cast<const char*>(block), produced);
      if (rc != Z_OK) break;
      progressed = true;
    }
    if (too_long) return limit < claimed ? PAKRELL_TOO_LARGE : PAKRELL_BAD_ENTRY;
    // A stream cut short gives what it held; the CRC decides below.
    if (rc == Z_STREAM_END || rc == Z_NEED_DICT || (rc == Z_BUF_ERROR && progressed)) {
      content = std::move(out);
    } else {
      // Not deflate data: taken as stored when it matches the CRC.
      if (crc.Of(data) != e.crc) return PAKRELL_INFLATE_ERROR;
      if (data.size() > room) return PAKRELL_TOO_LARGE;
      content = std::move(data);
    }
  }
  if (crc.Of(content) != e.crc) {
    content.clear();
    return PAKRELL_CRC_ERROR;
  }
  if (content.empty() && e.uncompressed != 0) return PAKRELL_NO_DATA;
  return PAKRELL_OK;
}

// Entry names use '/' between folders; a single-byte '\' (never a trail byte) counts too.
std::string NormalizeName(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    if (plat::IsCp932LeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size())
      ++i;
    else if (out[i] == '\\')
      out[i] = '/';
  }
  return out;
}

// A folder or file name part: not empty, no tab at either end, and none of the characters
// that a file name cannot hold after its first byte.
bool IsValidPart(std::string_view part) {
  if (part.empty() || part.front() == '\t' || part.back() == '\t') return false;
  if (part == "..") return false;
  for (size_t i = 0; i < part.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(part[i]);
    if (plat::IsCp932LeadByte(c) && i + 1 < part.size()) {
      ++i;
      continue;
    }
    if (i > 0 && std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
  }
  return true;
}

// The entry's path relative to the destination, or false when it would leave the destination
// (absolute, drive, "..") or holds an invalid part.
bool SafeRelativeName(const Entry& e, std::string& relative) {
  if (e.name_too_long || e.name.empty() || e.name.find('\0') != std::string::npos) return false;
  relative = NormalizeName(e.name);
  if (relative.front() == '/') return false;
  if (relative.size() >= 2 && relative[1] == ':' && std::isalpha(static_cast<unsigned char>(relative[0])))
    return false;
  std::string_view rest = relative;
  if (rest.back() == '/') rest.remove_suffix(1);  // a folder entry
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    if (!IsValidPart(rest.substr(0, slash))) return false;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
    if (rest.empty()) return false;
  }
  return !rest.empty();
}

// The entry's MS-DOS date and time, read as local time, as the file's modification time.
void SetModifiedTime(const std::string& path, uint16_t date, uint16_t time) {
  std::tm tm{};
  tm.tm_year = 80 + (date >> 9);
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t != static_cast<std::time_t>(-1)) plat::SetFileModifiedTime(path, t);
}

// One entry below the destination folder, the bytes written added to `unpacked`.
int ExtractEntry(Walker& walker, const Entry& e, const Crc32& crc, const std::string& folder,
                 std::string_view password, uint64_t& unpacked) {
  if (e.truncated) return PAKRELL_BAD_ENTRY;
  std::string relative;
  if (!SafeRelativeName(e, relative)) return PAKRELL_UNSAFE_NAME;
  if ((e.flags & kFlagSizesAfterData) && e.compressed == 0 && e.uncompressed == 0) return PAKRELL_BAD_ENTRY;
  const std::string path = plat::JoinPath(folder, relative);

  if (relative.back() == '/') {
    if (e.compressed != 0 || e.uncompressed != 0) return PAKRELL_BAD_ENTRY;
    return plat::CreateDirectories(path) ? PAKRELL_OK : PAKRELL_WRITE_ERROR;
  }
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !plat::CreateDirectories(path.substr(0, slash)))
    return PAKRELL_WRITE_ERROR;

  std::string content;
  if (e.compressed != 0 || e.uncompressed != 0) {
    const int rc = Decode(walker, e, crc, password, content, kMaxArchiveBytes - unpacked);
    if (rc != PAKRELL_OK) return rc;
  }
  // An existing file is only replaced by complete, checked data.
  if (!plat::ReplaceFileBytes(path, content)) return PAKRELL_WRITE_ERROR;
  unpacked += content.size();
  SetModifiedTime(path, e.date, e.time);
  return PAKRELL_OK;
}

int DecompressAll(const char* archive, const char* folder, const char* password, void* window) {
  const Crc32 crc;
  const std::string dest = folder ? folder : "";
  const std::string_view pw = password ? password : "";
  Walker walker;
  int result = PAKRELL_OK;
  // What the whole archive may unpack to is bound, not only each entry: an archive of many large
  // entries must not fill the disk.
  uint64_t unpacked = 0;
  const int rc = walker.Run(archive, [&](const Entry& e) {
    const int r = ExtractEntry(walker, e, crc, dest, pw, unpacked);
    if (result == PAKRELL_OK || r == PAKRELL_TOO_LARGE) result = r;
    if (window != nullptr) plat::PostMessage(window, PAKRELL_PBM_STEPIT, 0, 0);
    return r == PAKRELL_TOO_LARGE ? Walker::kStop : Walker::kGoOn;
  });
  return result != PAKRELL_OK ? result : rc;
}

bool SameName(const Entry& e, std::string_view wanted) { return NormalizeName(e.name) == wanted; }

}  // namespace

extern "C" {

int DoPakrellDecompress(const char* archive, const char* folder, const char* password) {
  return DecompressAll(archive, folder, password, nullptr);
}

int DoPakrellDecompress2(const char* archive, const char* folder, const char* password, void* window) {
  const int count = CountPakrellFile(archive, password);
  if (count < 0) return count;
  if (window != nullptr) {
    plat::PostMessage(window, PAKRELL_PBM_SETRANGE32, 0, count);
    plat::PostMessage(window, PAKRELL_PBM_SETPOS, 0, 0);
    plat::PostMessage(window, PAKRELL_PBM_SETSTEP, 1, 0);
  }
  return DecompressAll(archive, folder, password, window);
}

int DoPakrellDecomFile(const char* archive, const char* entry, const char* out_path, const char* password) {
  if (entry == nullptr || out_path == nullptr) return PAKRELL_NOT_FOUND;
  const Crc32 crc;
  const std::string wanted = NormalizeName(entry);
  const std::string_view pw = password ? password : "";
  Walker walker;
  int result = PAKRELL_NOT_FOUND;
  const int rc = walker.Run(archive, [&](const Entry& e) {
    if (e.truncated || !SameName(e, wanted)) return Walker::kGoOn;
    std::string content;
    result = PAKRELL_OK;
    if (e.compressed != 0 || e.uncompressed != 0) result = Decode(walker, e, crc, pw, content);
    if (result == PAKRELL_OK) {
      if (plat::ReplaceFileBytes(out_path, content))
        SetModifiedTime(out_path, e.date, e.time);
      else
        result = PAKRELL_WRITE_ERROR;
    }
    return Walker::kStop;
  });
  return rc != 0 ? rc : result;
}

int DoPakrellDecomBYTE(const char* archive, const char* entry, const char* password, unsigned char* buffer,
                       int size) {
  if (entry == nullptr) return PAKRELL_NOT_FOUND;
  const Crc32 crc;
  const std::string wanted = NormalizeName(entry);
  const std::string_view pw = password ? password : "";
  Walker walker;
  int result = PAKRELL_NOT_FOUND;
  const int rc = walker.Run(archive, [&](const Entry& e) {
    if (e.truncated || !SameName(e, wanted)) return Walker::kGoOn;
    std::string content;
    result = PAKRELL_OK;
    if (e.compressed != 0 || e.uncompressed != 0) result = Decode(walker, e, crc, pw, content);
    if (result == PAKRELL_OK) {
      const size_t room = (buffer == nullptr || size < 0) ? 0 : static_cast<size_t>(size);
      const size_t n = std::min(room, content.size());
      if (n > 0) std::memcpy(buffer, content.data(), n);
      result = static_cast<int>(n);
    }
    return Walker::kStop;
  });
  return rc != 0 ? rc : result;
}

int CountPakrellFile(const char* archive, const char* /*password*/) {
  int count = 0;
  Walker walker;
  const int rc = walker.Run(archive, [&](const Entry& e) {
    if (!e.truncated) ++count;
    return Walker::kGoOn;
  });
  return rc != 0 ? rc : count;
}

}  // extern "C"
