/*
 * Builds the whole ZIP archive in memory and writes it to disk at the end. For each entry
 * WriteZipArchive takes the checksum of the plain data, deflates it, encrypts the result when
 * there is a password, then appends a local record to one string and the matching directory record
 * to another. The directory and the end record follow the last entry. Compression comes before
 * encryption because coded bytes hardly compress. Sizes and offsets are 32-bit fields, without the
 * ZIP64 forms.
 */
#include "SettingsArchive.h"

#include <zlib.h>

#include <ctime>
#include <random>

#include "platform/file.h"

namespace {

// Low byte first, as ZIP stores its numbers whatever the host's byte order: 0x1234 goes out as 34
// 12. Higher bits are dropped.
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

uint32_t Crc32(const std::string& data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// One byte step of the reflected CRC-32, without the inversions before and after that zlib's crc32
// applies. The cipher needs this bare register for its keys.
uint32_t CrcByte(uint32_t crc, unsigned char b) {
  crc ^= b;
  for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  return crc;
}

// The traditional cipher's three keys.
class Cipher {
 public:
  explicit Cipher(const std::string& password) {
    for (char c : password) Update(static_cast<unsigned char>(c));
  }
  // The mask byte comes from the keys as they stand before this byte; the keys then advance with
  // the plain byte, not the coded one. A reader can only follow if both steps keep this order.
  unsigned char Encrypt(unsigned char plain) {
    const uint32_t temp = (k2_ | 2) & 0xFFFF;
    const unsigned char code = plain ^ static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
    Update(plain);
    return code;
  }

 private:
  void Update(unsigned char c) {
    k0_ = CrcByte(k0_, c);
    k1_ = (k1_ + (k0_ & 0xFF)) * 134775813u + 1;
    k2_ = CrcByte(k2_, static_cast<unsigned char>(k1_ >> 24));
  }
  uint32_t k0_ = 0x12345678u, k1_ = 0x23456789u, k2_ = 0x34567890u;
};

bool Deflate(const std::string& in, std::string& out) {
  z_stream z{};
  // Negative window bits give a raw deflate stream, without the zlib header and trailer, which is
  // the form ZIP method 8 holds.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // The buffer has the worst-case size, so one deflate call with Z_FINISH can end the stream; any
  // other result than Z_STREAM_END is a failure.
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END;
}

// DOS years count from 1980 and seconds go in steps of two: 13:45:31 gives (13 << 11) | (45 << 5)
// | 15 = 28079. A time that is zero, negative, not convertible or before 1980 becomes midnight of
// 1980-01-01.
void DosTime(int64_t seconds, uint16_t& time, uint16_t& date) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (seconds <= 0 || !localtime_r(&t, &local) || local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1980-01-01
    return;
  }
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

}  // namespace

bool WriteZipArchive(const std::string& path, const std::vector<ZipEntry>& entries, const std::string& password,
                     std::string* error) {
  std::string zip, directory;
  for (const ZipEntry& entry : entries) {
    const uint32_t crc = Crc32(entry.data);
    std::string data;
    if (!Deflate(entry.data, data)) {
      if (error) *error = entry.name + ": cannot be compressed";
      return false;
    }
    if (!password.empty()) {
      // Twelve header bytes, the last the CRC's high byte, by which a reader checks the password.
      // They need not be secret: the same input gives the same archive.
      std::mt19937 noise(crc ^ static_cast<uint32_t>(entry.data.size()));
      std::string header(12, '\0');
      for (int i = 0; i < 11; ++i) header[i] = static_cast<char>(noise() & 0xFF);
      header[11] = static_cast<char>(crc >> 24);
      // Each entry starts from fresh keys, so that it can be unpacked without the others. The
      // header goes through the cipher first and so also moves the keys on for the data.
      Cipher cipher(password);
      std::string coded = header + data;
      for (char& c : coded) c = static_cast<char>(cipher.Encrypt(static_cast<unsigned char>(c)));
      data = coded;
    }
    uint16_t time = 0, date = 0;
    DosTime(entry.modified, time, date);
    const uint16_t flags = password.empty() ? 0 : 1;
    // Taken before the local record is appended, so that the directory points at the record's
    // first byte.
    const uint32_t offset = static_cast<uint32_t>(zip.size());

    Put32(zip, 0x04034B50);
    Put16(zip, 20);
    Put16(zip, flags);
    Put16(zip, 8);
    Put16(zip, time);
    Put16(zip, date);
    Put32(zip, crc);
    // The stored size counts the twelve header bytes: 100 deflated bytes with a password are
    // recorded as 112. The next field is the size of the plain data.
    Put32(zip, static_cast<uint32_t>(data.size()));
    Put32(zip, static_cast<uint32_t>(entry.data.size()));
    Put16(zip, static_cast<uint32_t>(entry.name.size()));
    Put16(zip, 0);
    zip += entry.name;
    zip += data;

    Put32(directory, 0x02014B50);
    Put16(directory, 20);
    Put16(directory, 20);
    Put16(directory, flags);
    Put16(directory, 8);
    Put16(directory, time);
    Put16(directory, date);
    Put32(directory, crc);
    Put32(directory, static_cast<uint32_t>(data.size()));
    Put32(directory, static_cast<uint32_t>(entry.data.size()));
    Put16(directory, static_cast<uint32_t>(entry.name.size()));
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, offset);
    directory += entry.name;
  }
  const uint32_t directoryOffset = static_cast<uint32_t>(zip.size());
  zip += directory;
  Put32(zip, 0x06054B50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, static_cast<uint32_t>(entries.size()));
  Put16(zip, static_cast<uint32_t>(entries.size()));
  Put32(zip, static_cast<uint32_t>(directory.size()));
  Put32(zip, directoryOffset);
  Put16(zip, 0);

  try {
    plat::BinaryFile file;
    plat::FileError::Cause cause{};
    if (!file.Open(path, plat::kModeCreate | plat::kModeWrite, &cause)) {
      if (error) *error = plat::FileErrorText(cause, path);
      return false;
    }
    file.Write(zip.data(), zip.size());
    file.Close();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}
