/*
 * Builds small ZIP archives in memory, writes them to scratch folders and runs the library's
 * extraction and counting calls on them, then compares result codes, file contents, modification
 * times and posted progress messages. A description of each entry goes through compression,
 * encryption and optional cutting into a local header with its data, and a central directory
 * signature ends the archive as the library's walk expects. Wrong sizes and CRCs are planted
 * through override fields, so a test changes one property and leaves the rest valid. A prepared
 * settings archive on disk checks the same calls against the output of a real ZIP tool.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "Pakrell.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

// Must stay above kSettings, which is built from it during the same static initialization.
const std::string kData = SUITE_TEST_DATA;

// --- a small ZIP writer for crafted archives -------------------------------------------------

uint32_t Crc(const std::string& s) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// Negative window bits give a bare deflate stream without zlib header or trailer, which is what
// Decode expects when it calls inflateInit2 with -MAX_WBITS. The buffer is sized by deflateBound,
// so a single Z_FINISH call completes the stream, and it is then trimmed to total_out.
std::string RawDeflate(const std::string& in) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, static_cast<uLong>(in.size())) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Low byte first, as Le16 and Le32 read it; bits above the sixteenth are dropped. Put32 of
// 0x04034B50 thus appends the bytes 50 4B 03 04.
void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// One entry to be written by Add. The constructor covers the usual cases in a braced list; the
// fields it does not take are set afterwards to make the header disagree with the data.
struct Spec {
  Spec(std::string n, std::string c, int m = 8, std::string pw = "", bool after = false, bool zero = false)
      : name(std::move(n)), content(std::move(c)), method(m), password(std::move(pw)), sizes_after(after),
        zero_sizes(zero) {}
  std::string name;
  std::string content;
  int method = 8;
  std::string password;                                 // encrypts when not empty
  bool sizes_after = false;                             // flag bit 3 with a data descriptor
  bool zero_sizes = false;                              // ... and sizes 0 in the header
  // Applied by resize, so a value below the real length cuts the data; the header then states the
  // cut length, and the archive itself stays well formed.
  int64_t data_size = -1;                               // overrides the stored data's length (after encryption)
  int64_t uncompressed = -1;                            // overrides the header's uncompressed size
  uint32_t crc_xor = 0;                                 // spoils the header's CRC
  // MS-DOS time keeps seconds in units of two, so the stored 4 reads back as 8 seconds.
  uint16_t time = (5 << 11) | (6 << 5) | 4;             // 05:06:08
  uint16_t date = ((2021 - 1980) << 9) | (3 << 5) | 4;  // 2021-03-04
};

// Traditional encryption, written independently of the library's decryption.
std::string Encrypt(const std::string& plain, const std::string& password, uint32_t crc) {
  // The same three starting values as the library's Keys; the password and then the plain bytes
  // move them on.
  uint32_t k[3] = {0x12345678u, 0x23456789u, 0x34567890u};
  // zlib's crc32 inverts the value on entry and on return. Passing ~c and inverting the result
  // cancels both, which leaves the bare table step that Crc32::Update performs.
  auto crc1 = [](uint32_t c, unsigned char b) {
    return static_cast<uint32_t>(crc32(~c, &b, 1)) ^ 0xFFFFFFFFu;
  };
  auto update = [&](unsigned char p) {
    k[0] = crc1(k[0], p);
    k[1] = (k[1] + (k[0] & 0xFF)) * 134775813u + 1;
    k[2] = crc1(k[2], static_cast<unsigned char>(k[1] >> 24));
  };
  for (char c : password) update(static_cast<unsigned char>(c));
  // Eleven filler characters and the high byte of the CRC make up the 12-byte encryption header.
  // Decode decrypts all twelve so that its keys advance, then drops them before inflating.
  std::string header = "0123456789A";
  header += static_cast<char>(crc >> 24);
  std::string out;
  // The key stream byte is taken before the update, and the update uses the plain byte, not the
  // encrypted one. Decryption recovers that same plain byte, so both sides keep identical keys.
  for (char c : header + plain) {
    const uint32_t t = (k[2] | 2) & 0xFFFF;
    out += static_cast<char>(static_cast<unsigned char>(c) ^ static_cast<unsigned char>((t * (t ^ 1)) >> 8));
    update(static_cast<unsigned char>(c));
  }
  return out;
}

void Add(std::string& zip, const Spec& s) {
  // Spoiled before anything else uses it, so the local header, the encryption header and the data
  // descriptor all carry the same wrong CRC.
  const uint32_t crc = Crc(s.content) ^ s.crc_xor;
  // The order matters: compress, then encrypt, then cut. Methods other than 8 store the content
  // unchanged.
  std::string data = s.method == 8 ? RawDeflate(s.content) : s.content;
  if (!s.password.empty()) data = Encrypt(data, s.password, crc);
  if (s.data_size >= 0) data.resize(static_cast<size_t>(s.data_size));
  // Counts the plain content, so neither compression nor the 12 encryption bytes affect it,
  // whereas the compressed size below is that of the final data.
  const uint32_t usize = s.uncompressed >= 0 ? static_cast<uint32_t>(s.uncompressed)
                                             : static_cast<uint32_t>(s.content.size());
  // The fixed part of the local header is 30 bytes, and Walker::Run picks its fields by offset:
  // flags at 6, method at 8, CRC at 14, sizes at 18 and 22, name and extra lengths at 26 and 28. A
  // field added or reordered here shifts those that follow.
  Put32(zip, 0x04034B50);
  Put16(zip, 20);
  // Bit 0 marks encryption, bit 3 a data descriptor after the data.
  Put16(zip, (s.password.empty() ? 0 : 1) | (s.sizes_after ? 8 : 0));
  Put16(zip, static_cast<uint32_t>(s.method));
  Put16(zip, s.time);
  Put16(zip, s.date);
  // zero_sizes clears the CRC as well as both sizes, leaving the real values to the descriptor.
  Put32(zip, s.zero_sizes ? 0 : crc);
  Put32(zip, s.zero_sizes ? 0 : static_cast<uint32_t>(data.size()));
  Put32(zip, s.zero_sizes ? 0 : usize);
  Put16(zip, static_cast<uint32_t>(s.name.size()));
  Put16(zip, 4);
  zip += s.name;
  // The explicit length is needed because the field contains zero bytes, at which a plain literal
  // would end.
  zip += std::string("\x01\x02\x00\x00", 4);  // an extra field to read past
  zip += data;
  // The form with a signature, 16 bytes in all; SkipDescriptor recognizes the signature and steps
  // over it to reach the next entry.
  if (s.sizes_after) {
    Put32(zip, 0x08074B50);
    Put32(zip, crc);
    Put32(zip, static_cast<uint32_t>(data.size()));
    Put32(zip, usize);
  }
}

// The closing text starts with a signature other than that of a local header, which is where the
// walk ends normally. It is 30 bytes long, a length the truncation test counts on.
std::string Zip(const std::vector<Spec>& specs) {
  std::string zip;
  for (const Spec& s : specs) Add(zip, s);
  zip += "PK\x01\x02 central directory follows";
  return zip;
}

// Uses mktime with tm_isdst at -1 just as SetModifiedTime does, so expected and actual times agree
// in whatever time zone the test runs.
int64_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// --- an archive made by Info-ZIP zip -e (traditional encryption, data descriptors) -----------

const std::string kSettings = kData + "/settings.zip";
const char kPassword[] = "Sekret-42";

// The destination does not exist beforehand, so this also covers the creation of missing folders.
// Counting is given a null password although the entries are encrypted, since only headers are
// read.
TEST(Pakrell, ExtractsInfoZipArchiveWithTimes) {
  ScratchDir dir;
  const std::string dest = dir.file("install");  // created on the way
  ASSERT_EQ(DoPakrellDecompress(kSettings.c_str(), dest.c_str(), kPassword), 0);
  EXPECT_EQ(ReadBytes(dest + "/setting.xml"), ReadBytes(kData + "/settings-src/setting.xml"));
  EXPECT_EQ(ReadBytes(dest + "/Solv/data/table.bin"), ReadBytes(kData + "/settings-src/Solv/data/table.bin"));
  EXPECT_EQ(plat::FileModifiedTime(dest + "/setting.xml"), LocalTime(2021, 3, 4, 5, 6, 8));
  EXPECT_EQ(plat::FileModifiedTime(dest + "/Solv/data/table.bin"), LocalTime(2019, 11, 30, 23, 58, 40));
  EXPECT_EQ(plat::ListDirectory(dest), (std::vector<std::string>{"Solv", "setting.xml"}));
  EXPECT_EQ(CountPakrellFile(kSettings.c_str(), nullptr), 4);
}

TEST(Pakrell, WrongPasswordLeavesExistingFilesUntouched) {
  ScratchDir dir;
  WriteBytes(dir.file("setting.xml"), "good old settings");
  const int rc = DoPakrellDecompress(kSettings.c_str(), dir.path().c_str(), "wrong");
  // Wrong keys turn the data into noise: zlib may reject it, or inflate something whose CRC
  // differs. Which one happens depends on the bytes, so both codes are accepted.
  EXPECT_TRUE(rc == PAKRELL_CRC_ERROR || rc == PAKRELL_INFLATE_ERROR) << rc;
  EXPECT_EQ(ReadBytes(dir.file("setting.xml")), "good old settings");
  EXPECT_FALSE(plat::FileExists(dir.file("Solv/data/table.bin")));
  // ExtractEntry creates the parent folders before it decodes, so Solv exists even though its
  // table was not written.
  EXPECT_EQ(plat::ListDirectory(dir.path()), (std::vector<std::string>{"Solv", "setting.xml"}));
}

TEST(Pakrell, SingleEntriesByNameToFileAndMemory) {
  ScratchDir dir;
  const std::string table = ReadBytes(kData + "/settings-src/Solv/data/table.bin");
  const std::string out = dir.file("copy.bin");
  EXPECT_EQ(DoPakrellDecomFile(kSettings.c_str(), "Solv/data/table.bin", out.c_str(), kPassword), 0);
  EXPECT_EQ(ReadBytes(out), table);
  EXPECT_EQ(DoPakrellDecomFile(kSettings.c_str(), "Solv/none.bin", dir.file("none").c_str(), kPassword),
            PAKRELL_NOT_FOUND);
  EXPECT_FALSE(plat::FileExists(dir.file("none")));
  EXPECT_EQ(DoPakrellDecomFile(dir.file("missing.zip").c_str(), "a", out.c_str(), kPassword), PAKRELL_OPEN_ERROR);

  // The filler 0xEE shows which bytes were written. The table has 300 bytes: with room for 100 the
  // call delivers 100 and leaves byte 100 alone, with room for 400 it delivers 300.
  std::vector<unsigned char> buffer(400, 0xEE);
  EXPECT_EQ(DoPakrellDecomBYTE(kSettings.c_str(), "Solv/data/table.bin", kPassword, buffer.data(), 100), 100);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 100), table.substr(0, 100));
  EXPECT_EQ(buffer[100], 0xEE);
  EXPECT_EQ(DoPakrellDecomBYTE(kSettings.c_str(), "Solv/data/table.bin", kPassword, buffer.data(), 400), 300);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 300), table);

  std::vector<unsigned char> untouched(400, 0xEE);
  const int rc = DoPakrellDecomBYTE(kSettings.c_str(), "setting.xml", "wrong", untouched.data(), 400);
  EXPECT_TRUE(rc == PAKRELL_CRC_ERROR || rc == PAKRELL_INFLATE_ERROR) << rc;
  // The copy into the caller's buffer happens after the CRC check, so a failed decode leaves all
  // of it as it was.
  EXPECT_EQ(untouched, std::vector<unsigned char>(400, 0xEE));
  EXPECT_EQ(DoPakrellDecomBYTE(kSettings.c_str(), "nothing", kPassword, buffer.data(), 400), PAKRELL_NOT_FOUND);
}

// --- crafted archives ---------------------------------------------------------------------

TEST(Pakrell, EntryForms) {
  // A valid deflate stream stored with method 0 must come out as it is, because Decode goes by the
  // method and not by what the bytes look like.
  std::string deflate_stream = RawDeflate("hidden text that inflates");
  Spec stored_deflate{"raw.bin", deflate_stream, 0};
  Spec encrypted_empty{"empty.enc", "", 0, "pw"};  // only the 12-byte header
  Spec short_encrypted{"short.enc", "abc", 0, "pw"};
  // "abc" encrypted is 15 bytes; cut to 8, it no longer holds the 12-byte encryption header.
  short_encrypted.data_size = 8;
  Spec descriptor{"desc.txt", "sizes after the data", 8, "pw", true};
  Spec descriptor_unknown{"unknown.txt", "sizes nowhere", 8, "", true, true};
  Spec bogus_size{"bomb.txt", "tiny", 0};
  // Four bytes of data allow at most 4 * 1032 + 1024 = 5152 bytes in Decode's ratio check, so this
  // claim is refused before the data is read.
  bogus_size.uncompressed = 0x7FFFFFFF;
  Spec crc_spoiled{"bad.txt", "checked data", 8};
  crc_spoiled.crc_xor = 1;
  Spec stored_spoiled{"bad0.txt", "stored data", 0};
  stored_spoiled.crc_xor = 1;
  Spec truncated{"cut.txt", "data that is cut short", 0};

  // All cases are extracted with the password "pw", which entries without the encryption flag
  // ignore. Where a second entry follows, its file shows whether the walk got past the first; with
  // sizes given nowhere in the header, the walk has to end instead.
  struct {
    const char* what;
    std::vector<Spec> specs;
    int result;
    const char* file;  // checked when not null
    std::string content;
  } cases[] = {
      {"unencrypted deflated", {{"a.txt", std::string(500, 'a') + "end"}}, 0, "a.txt", std::string(500, 'a') + "end"},
      {"encrypted deflated", {{"b.txt", "secret text", 8, "pw"}}, 0, "b.txt", "secret text"},
      {"stored, byte for byte", {{"c.bin", std::string("\x00\x01\xFF", 3), 0}}, 0, "c.bin", std::string("\x00\x01\xFF", 3)},
      {"stored data that also reads as deflate", {stored_deflate}, 0, "raw.bin", deflate_stream},
      {"nested folders from forward slashes", {{"d/e/f.txt", "deep"}}, 0, "d/e/f.txt", "deep"},
      {"backslashes are folders too", {{"g\\h.txt", "back"}}, 0, "g/h.txt", "back"},
      {"empty file", {{"empty.txt", "", 0}}, 0, "empty.txt", ""},
      {"encrypted empty file", {encrypted_empty}, 0, "empty.enc", ""},
      {"encrypted entry shorter than its header", {short_encrypted}, PAKRELL_BAD_ENTRY, nullptr, ""},
      {"sizes after the data, with a descriptor", {descriptor, {"next.txt", "next"}}, 0, "next.txt", "next"},
      {"sizes after the data and nowhere else", {descriptor_unknown, {"next.txt", "next"}}, PAKRELL_BAD_ENTRY, nullptr, ""},
      {"uncompressed size beyond any deflate ratio", {bogus_size}, PAKRELL_BAD_ENTRY, nullptr, ""},
      {"CRC mismatch after inflating", {crc_spoiled}, PAKRELL_CRC_ERROR, nullptr, ""},
      {"CRC mismatch of stored data", {stored_spoiled}, PAKRELL_CRC_ERROR, nullptr, ""},
      {"folder blocked by a file: that entry fails, the walk goes on",
       {{"f", "file"}, {"f/g.txt", "x"}, {"h.txt", "after"}},
       PAKRELL_WRITE_ERROR,
       "h.txt",
       "after"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir.file("t.zip"), Zip(c.specs));
    EXPECT_EQ(DoPakrellDecompress(dir.file("t.zip").c_str(), dir.file("out").c_str(), "pw"), c.result);
    if (c.file != nullptr) {
      EXPECT_TRUE(plat::FileExists(dir.file("out/") + c.file));
      EXPECT_EQ(ReadBytes(dir.file("out/") + c.file), c.content);
      // Holds for all the cases because none of their specs changes the default date and time.
      EXPECT_EQ(plat::FileModifiedTime(dir.file("out/") + c.file), LocalTime(2021, 3, 4, 5, 6, 8));
    }
  }

  // Truncated data: the entry fails, nothing is written.
  ScratchDir dir;
  std::string zip = Zip({truncated});
  // Removes the 30-byte closing text and the last 10 of the 22 data bytes. The header still claims
  // 22 where 12 remain, so the walk marks the entry as truncated.
  zip.resize(zip.size() - 40);
  WriteBytes(dir.file("t.zip"), zip);
  EXPECT_EQ(DoPakrellDecompress(dir.file("t.zip").c_str(), dir.file("out").c_str(), ""), PAKRELL_BAD_ENTRY);
  EXPECT_FALSE(plat::FileExists(dir.file("out/cut.txt")));
}

TEST(Pakrell, OutputIsBoundByTheClaimedSize) {
  // 4 MB that do not compress claim 4 GiB, within deflate's ratio: the entry inflates to its
  // real size without the claim being allocated. The same data claiming 1000 bytes passes that
  // claim and is refused, with nothing written.
  std::string noise(4 << 20, '\0');
  // A fixed seed gives the same noise in each run. The top byte is used because the low bits of
  // such a generator repeat with short periods.
  uint32_t x = 12345;
  for (char& c : noise) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  Spec huge_claim{"huge.bin", noise};
  // Passes the ratio check: 4 MiB * 1032 is about 4.33 billion, just above this claim of 4.29
  // billion. The claim is an upper bound, so the smaller real output is accepted once its CRC
  // matches.
  huge_claim.uncompressed = 0xFFFFFFFFu;
  Spec small_claim{"small.bin", noise};
  // The first inflated block already passes 1000 bytes. The limit here is the claim itself and not
  // the room left in the archive, hence PAKRELL_BAD_ENTRY rather than PAKRELL_TOO_LARGE.
  small_claim.uncompressed = 1000;
  ScratchDir dir;
  WriteBytes(dir.file("t.zip"), Zip({huge_claim, small_claim}));
  EXPECT_EQ(DoPakrellDecompress(dir.file("t.zip").c_str(), dir.file("out").c_str(), ""), PAKRELL_BAD_ENTRY);
  EXPECT_EQ(ReadBytes(dir.file("out/huge.bin")), noise);
  EXPECT_FALSE(plat::FileExists(dir.file("out/small.bin")));
  std::vector<unsigned char> buffer(10);
  EXPECT_EQ(DoPakrellDecomBYTE(dir.file("t.zip").c_str(), "small.bin", "", buffer.data(), 10), PAKRELL_BAD_ENTRY);
}

// `count` entries of `bytes` zeros each (a whole number of MiB), deflated, as a ZIP archive: a
// small file that unpacks to much. Each MiB is deflated on its own after a full flush, so one
// deflated MiB repeated makes the stream.
std::string ZerosArchive(int count, uint64_t bytes) {
  const std::string mib(1 << 20, '\0');
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string block(1 << 16, '\0'), end(64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mib.data()));
  zs.avail_in = static_cast<uInt>(mib.size());
  zs.next_out = reinterpret_cast<Bytef*>(block.data());
  zs.avail_out = static_cast<uInt>(block.size());
  // A full flush ends on a byte boundary and forgets earlier data, so the block can be repeated
  // without referring back to anything before it. Z_FINISH then yields only the short end of the
  // stream, kept apart in its own buffer.
  deflate(&zs, Z_FULL_FLUSH);
  block.resize(block.size() - zs.avail_out);
  zs.next_out = reinterpret_cast<Bytef*>(end.data());
  zs.avail_out = static_cast<uInt>(end.size());
  deflate(&zs, Z_FINISH);
  end.resize(end.size() - zs.avail_out);
  deflateEnd(&zs);
  const uLong mibCrc = crc32(0, reinterpret_cast<const Bytef*>(mib.data()), static_cast<uInt>(mib.size()));
  uLong crc = crc32(0, nullptr, 0);
  std::string data;
  for (uint64_t i = 0; i < (bytes >> 20); ++i) {
    data += block;
    // Extends the CRC by one more MiB of zeros from the two checksums alone, so the full content
    // never has to exist in memory.
    crc = crc32_combine(crc, mibCrc, static_cast<z_off_t>(mib.size()));
  }
  data += end;
  std::string zip;
  for (int i = 0; i < count; ++i) {
    const std::string name = "b" + std::to_string(i) + ".bin";
    Put32(zip, 0x04034B50);
    Put16(zip, 20);
    Put16(zip, 0);
    Put16(zip, 8);
    Put16(zip, 0);
    // The date 0x21 is 1980-01-01, month and day both 1; a zero date would have neither.
    Put16(zip, 0x21);
    Put32(zip, static_cast<uint32_t>(crc));
    Put32(zip, static_cast<uint32_t>(data.size()));
    Put32(zip, static_cast<uint32_t>(bytes));
    Put16(zip, static_cast<uint32_t>(name.size()));
    Put16(zip, 0);
    zip += name + data;
  }
  // No central directory follows; the walk ends because fewer than four bytes are left.
  return zip;
}

// The whole archive is bound, not only each entry: five entries of 200 MB of zeros (a 1 MB file)
// stop at the first, whose 200 MB pass the archive's bound alone; five of 10 MB give the three
// that fit and stop at the fourth. Nothing past the bound is written, and the walk ends there.
TEST(Pakrell, TheWholeArchiveIsBoundNotOnlyEachEntry) {
  // The field written is the number of leading entries that fit. Three of 10 MiB use 30 of the 32
  // MiB, and the fourth would need 10 where 2 remain. One of 200 MiB is within the limit for a
  // single entry but not within that for the archive.
  struct Case {
    const char* what;
    int count;
    uint64_t bytes;
    int written;
  } cases[] = {
      {"five of 200 MB", 5, uint64_t{200} << 20, 0},
      {"five of 10 MB", 5, uint64_t{10} << 20, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string zip = ZerosArchive(c.count, c.bytes);
    EXPECT_LT(zip.size(), c.bytes / 100);
    WriteBytes(dir.file("big.zip"), zip);
    testsupport::MessageRecorder posts;
    EXPECT_EQ(DoPakrellDecompress(dir.file("big.zip").c_str(), dir.file("out").c_str(), ""), PAKRELL_TOO_LARGE);
    for (int i = 0; i < c.count; ++i) {
      const std::string file = dir.file("out/b" + std::to_string(i) + ".bin");
      // A size of -1 stands for a file that does not exist.
      EXPECT_EQ(plat::FileSize(file), i < c.written ? static_cast<int64_t>(c.bytes) : -1) << file;
    }
    if (c.written > 0) continue;
    // With a progress bar: the steps stop where the walk stops.
    EXPECT_EQ(DoPakrellDecompress2(dir.file("big.zip").c_str(), dir.file("out2").c_str(), "", &posts), PAKRELL_TOO_LARGE);
    // Three messages set up the bar and one step follows the refused first entry, since the step
    // is posted before the walk is told to stop.
    EXPECT_EQ(posts.posts.size(), 4u);
  }
}

// A trailing slash marks a folder entry; with both sizes zero it leads to a directory and no file.
TEST(Pakrell, FolderEntryCreatesOnlyTheFolder) {
  ScratchDir dir;
  WriteBytes(dir.file("t.zip"), Zip({{"sub/", "", 0}, {"sub/inner/", "", 0}}));
  EXPECT_EQ(DoPakrellDecompress(dir.file("t.zip").c_str(), dir.path().c_str(), ""), 0);
  EXPECT_TRUE(plat::DirectoryExists(dir.file("sub/inner")));
  EXPECT_TRUE(plat::ListDirectory(dir.file("sub/inner")).empty());
}

TEST(Pakrell, NamesThatWouldLeaveTheDestinationAreRefused) {
  ScratchDir dir;
  ScratchDir elsewhere;
  const std::string absolute = elsewhere.file("abs.txt");
  // Without a leading slash the second entry below would not test an absolute name.
  ASSERT_EQ(absolute.front(), '/');
  // The refusals differ in reason: a ".." part, also behind a backslash, a leading slash, a drive
  // letter, an empty part between two slashes, and a name of 260 bytes where 259 is the limit. The
  // valid entry comes last to show that the walk goes on.
  WriteBytes(dir.file("t.zip"), Zip({
                                    {"../x.txt", "escape"},
                                    {absolute, "escape"},
                                    {"a/../../y.txt", "escape"},
                                    {"..\\z.txt", "escape"},
                                    {"C:/w.txt", "escape"},
                                    {"a//b.txt", "escape"},
                                    {std::string(260, 'n'), "too long"},
                                    {"ok.txt", "fine"},
                                }));
  const std::string dest = dir.file("dest");
  EXPECT_EQ(DoPakrellDecompress(dir.file("t.zip").c_str(), dest.c_str(), ""), PAKRELL_UNSAFE_NAME);
  EXPECT_EQ(ReadBytes(dest + "/ok.txt"), "fine");
  // Names are checked before folders are created, so not even the folder "a" may appear.
  EXPECT_EQ(plat::ListDirectory(dest), std::vector<std::string>{"ok.txt"});
  EXPECT_EQ(plat::ListDirectory(dir.path()), (std::vector<std::string>{"dest", "t.zip"}));
  EXPECT_TRUE(plat::ListDirectory(elsewhere.path()).empty());
  // Counting does not judge names, so the seven refused entries are included.
  EXPECT_EQ(CountPakrellFile(dir.file("t.zip").c_str(), ""), 8);
}

// Japanese names: a trail byte 0x5C (a backslash) inside a character ("ソ", "表") is part of the name,
// never a folder separator; a single-byte backslash between folders is one.
TEST(Pakrell, JapaneseNamesKeepTheirCharactersWhateverTheirTrailBytes) {
  struct Case {
    std::string entry;
    std::string written;  // relative to the destination
  };
  const Case cases[] = {
      {"ソフト/表.txt", "ソフト/表.txt"},
      {"データ\\予定表.csv", "データ/予定表.csv"},
      {"表", "表"},
      {"能力/構造\\ソ.xml", "能力/構造/ソ.xml"},
  };
  std::vector<Spec> specs;
  for (const Case& c : cases) specs.push_back({c.entry, "content of " + c.written, 8});
  ScratchDir dir;
  WriteBytes(dir.file("t.zip"), Zip(specs));
  const std::string dest = dir.file("dest");
  ASSERT_EQ(DoPakrellDecompress(dir.file("t.zip").c_str(), dest.c_str(), ""), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(ReadBytes(dest + "/" + c.written), "content of " + c.written);
    const std::string single = dir.file("single.bin");
    // Removes the previous case's copy, so that a call that writes nothing cannot pass on old
    // content.
    plat::RemoveFile(single);
    // Looked up by the name with forward slashes, although some entries are stored with a
    // backslash; both sides are normalized before they are compared.
    EXPECT_EQ(DoPakrellDecomFile(dir.file("t.zip").c_str(), c.written.c_str(), single.c_str(), ""), 0);
    EXPECT_EQ(ReadBytes(single), "content of " + c.written);
  }
  std::vector<std::string> top = plat::ListDirectory(dest);
  std::vector<std::string> expected{"データ", "ソフト", "能力", "表"};
  std::sort(top.begin(), top.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(top, expected);
}

TEST(Pakrell, FirstFailureIsReportedAndTheWalkGoesOn) {
  Spec bad{"bad.txt", "checked data"};
  bad.crc_xor = 1;
  const Spec good{"good.txt", "good data"};
  // With the bad entry first, the later success must not overwrite its code; with the good one
  // first, the code must replace the earlier success.
  for (const auto& order : {std::vector<Spec>{bad, good}, std::vector<Spec>{good, bad}}) {
    ScratchDir dir;
    WriteBytes(dir.file("t.zip"), Zip(order));
    EXPECT_EQ(DoPakrellDecompress(dir.file("t.zip").c_str(), dir.file("out").c_str(), ""), PAKRELL_CRC_ERROR);
    EXPECT_EQ(ReadBytes(dir.file("out/good.txt")), "good data");
    EXPECT_FALSE(plat::FileExists(dir.file("out/bad.txt")));
  }
}

TEST(Pakrell, OpenFailuresAndForeignFiles) {
  ScratchDir dir;
  WriteBytes(dir.file("plain.txt"), "not an archive at all");
  // The first four bytes are not a local header signature, so the walk ends at once: a foreign
  // file counts as an archive without entries, not as an error.
  EXPECT_EQ(CountPakrellFile(dir.file("plain.txt").c_str(), ""), 0);
  EXPECT_EQ(DoPakrellDecompress(dir.file("plain.txt").c_str(), dir.path().c_str(), ""), 0);
  EXPECT_EQ(CountPakrellFile(dir.file("missing.zip").c_str(), ""), PAKRELL_OPEN_ERROR);
  EXPECT_EQ(DoPakrellDecompress(dir.file("missing.zip").c_str(), dir.path().c_str(), ""), PAKRELL_OPEN_ERROR);
  // The code comes from the counting pass, before any message is posted or anything extracted.
  EXPECT_EQ(DoPakrellDecompress2(dir.file("missing.zip").c_str(), dir.path().c_str(), "", nullptr),
            PAKRELL_OPEN_ERROR);
}

TEST(Pakrell, ProgressBarFollowsTheEntries) {
  ScratchDir dir;
  testsupport::MessageRecorder rec;
  // Only its address matters, as the window handle that the posted messages must carry.
  int bar = 0;
  ASSERT_EQ(DoPakrellDecompress2(kSettings.c_str(), dir.path().c_str(), kPassword, &bar), 0);
  // Three setup messages and one step for each of the four entries.
  ASSERT_EQ(rec.posts.size(), 7u);
  EXPECT_EQ(rec.posts[0].message, static_cast<unsigned>(PAKRELL_PBM_SETRANGE32));
  EXPECT_EQ(rec.posts[0].lparam, 4);
  EXPECT_EQ(rec.posts[1].message, static_cast<unsigned>(PAKRELL_PBM_SETPOS));
  EXPECT_EQ(rec.posts[2].message, static_cast<unsigned>(PAKRELL_PBM_SETSTEP));
  EXPECT_EQ(rec.posts[2].wparam, 1u);
  for (size_t i = 3; i < 7; ++i) {
    EXPECT_EQ(rec.posts[i].message, static_cast<unsigned>(PAKRELL_PBM_STEPIT));
    EXPECT_EQ(rec.posts[i].target, &bar);
  }
  EXPECT_EQ(ReadBytes(dir.file("setting.xml")), ReadBytes(kData + "/settings-src/setting.xml"));
}

}  // namespace
