/*
 * Turns the field values of DamperonFile and Trv2File into file bytes by storing them through
 * plat::Archive into a scratch file and reading that back. The order of the writes is the file
 * layout, so a change here must match the readers. Counts and flags are written as given even when
 * the data they announce is left out, which lets a test build damaged files.
 */
#include "sibling_fixtures.h"

#include <functional>

#include "Lodric.h"
#include "platform/file.h"
#include "platform/path.h"
#include "testsupport.h"

namespace siblingtest {

namespace {

// The bytes a storing archive writes (an archive needs a file: a scratch one holds them).
std::string Stored(const std::function<void(plat::Archive&)>& fill) {
  testsupport::ScratchDir dir;
  std::string path = dir.file("stream.bin");
  {
    // The inner block ends the archive and the file before the bytes are read back; the archive is
    // declared last so that it goes first, while its file still exists.
    plat::BinaryFile file;
    file.Open(path, plat::kModeCreate | plat::kModeWrite);
    plat::Archive ar(file, plat::Archive::kStore);
    fill(ar);
    ar.Close();
  }
  return testsupport::ReadBytes(path);
}

// Filler in which byte b of value i is 0xA0 + i + b, cut to eight bits: value 1 of size 4 becomes
// A1 A2 A3 A4.
void Values(plat::Archive& ar, int64_t count, int size) {
  for (int64_t i = 0; i < count; ++i)
    for (int b = 0; b < size; ++b) ar.WriteUInt8(static_cast<uint8_t>(0xA0 + i + b));
}

}  // namespace

std::string DamperonFile::Bytes() const {
  return Stored([&](plat::Archive& ar) {
    ar.WriteString("Damperon");
    ar.WriteInt32(version);
    for (const char* s : {"物件名", "設計者", "日付"}) ar.WriteString(s);
    ar.WriteInt32(17);
    ar.WriteString("メモ");
    ar.WriteInt32(count1);
    ar.WriteInt32(count2);
    // Both counts precede both lists. Values follow only for counts 1 to 99: 2 gives 16 bytes,
    // while 0x7FFFFFFF or -1 gives none.
    if (count1 > 0 && count1 < 100) Values(ar, count1, 8);
    if (count2 > 0 && count2 < 100) Values(ar, count2, 4);
    for (const char* s : {"a", "bb", "ccc"}) ar.WriteString(s);
    for (int size : {4, 2, 8, 4, 4, 2, 2, 8, 8, 8, 8, 8, 4, 2, 8, 8, 8, 8, 4, 8, 8, 8, 8, 4}) Values(ar, 1, size);
    // Files up to version 1200 have no state, so they are four bytes shorter and the field's value
    // is ignored.
    if (version > 1200) ar.WriteInt32(state);
    ar.WriteInt16(textFlag);
    if (textFlag == 1)
      for (int i = 0; i < 3; ++i) {
        if (wideTexts[i].empty()) {
          ar.WriteString(texts[i]);
          continue;
        }
        // The wide marker, then the count of 16-bit units in the narrow form's prefix.
        ar.WriteUInt8(0xFF);
        ar.WriteUInt16(0xFFFE);
        const size_t n = wideTexts[i].size();
        // A one-byte count ends at 254, since 0xFF announces a 16-bit count; ten units are written
        // as the single byte 0x0A.
        if (n < 255) {
          ar.WriteUInt8(static_cast<uint8_t>(n));
        } else {
          ar.WriteUInt8(0xFF);
          ar.WriteUInt16(static_cast<uint16_t>(n));
        }
        for (char16_t unit : wideTexts[i]) ar.WriteUInt16(unit);
      }
    Values(ar, 8, 2);
    Values(ar, 1, 8);
    Values(ar, 1, 2);
    ar.WriteInt16(count3);
    if (count3 > 0 && count3 < 100) Values(ar, count3, 8);
    ar.WriteInt16(5);
    ar.WriteInt16(extraFlag);
    if (extraFlag == 1) Values(ar, 5, 2);
    ar.WriteInt16(aligned);
  });
}

std::string Trv2File::Bytes() const {
  // The magic goes in front as plain bytes, without the length prefix an archive string would
  // carry.
  return magic + Stored([&](plat::Archive& ar) {
           for (int16_t v : {1, 2, 3, 4}) ar.WriteInt16(v);
           CData2Ext* table = CreateCData2Ext();
           CData2* own = AsCData2(table);
           SetCData2(own, 2, 6, 4);
           SetCData2LongData(own, 2, version);
           SetCData2LongData(own, 3, state);
           SetCData2StrData(own, 0, "TRV2");
           for (int i = 0; i < 3; ++i) SetCData2StrData(own, i + 1, texts[i].c_str());
           for (int i = 0; i < children; ++i) SetCData2DoubleData(AddCData2ExtDataType3(table, 3, 3, 1), 0, i);
           WriteCData2ExtCArchive(&ar, table);
           DeleteCData2Ext(table);
           // Stored after the table, these two bytes end the file; the tests that cut it short
           // count on that.
           ar.WriteInt16(textFlag);
         });
}

std::string Write(const std::string& path, const std::string& bytes) {
  testsupport::WriteBytes(path, bytes);
  return path;
}

}  // namespace siblingtest
