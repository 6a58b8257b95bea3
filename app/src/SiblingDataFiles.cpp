#include "SiblingDataFiles.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <numeric>

#include "Lodric.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/message.h"

namespace {

void Message(const char* text) { plat::MessageBox(nullptr, text, "", plat::kMbOk); }

// The reader's file is read only as far as the fields it needs; the others are skipped.
void Skip(plat::Archive& ar, uint64_t bytes) {
  unsigned char buffer[512];
  while (bytes > 0) {
    size_t chunk = bytes < sizeof buffer ? static_cast<size_t>(bytes) : sizeof buffer;
    if (ar.Read(buffer, chunk) != chunk) throw plat::ArchiveError(plat::ArchiveError::kEndOfFile);
    bytes -= chunk;
  }
}

// A count read from the file, followed by that many values of `size` bytes: the values must
// be in the file, so a damaged count never drives a long read or an allocation.
void SkipCounted(plat::Archive& ar, int64_t count, uint64_t size) {
  if (count < 0) throw plat::ArchiveError(plat::ArchiveError::kGeneric);
  if (static_cast<uint64_t>(count) * size > ar.Remaining()) throw plat::ArchiveError(plat::ArchiveError::kEndOfFile);
  Skip(ar, static_cast<uint64_t>(count) * size);
}

void SetTexts(CData2* record, int32_t version, const std::string texts[3]) {
  SetCData2LongData(record, SIBLING_LONG_HAS_TEXTS, 1);
  SetCData2LongData(record, SIBLING_LONG_VERSION, version);
  for (int i = 0; i < 3; ++i) SetCData2StrData(record, i, texts[i].c_str());
}

bool OpenForReading(plat::BinaryFile& file, const std::string& path) {
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (file.Open(path, plat::kModeRead, &cause)) return true;
  plat::ReportError(plat::FileError(cause, path, plat::FileErrorText(cause, path)));
  return false;
}

// The fixed-size fields between the second group of texts and the state flags.
constexpr uint64_t kDamperonFixedFields[] = {4, 2, 8, 4, 4, 2, 2, 8, 8, 8, 8, 8, 4, 2, 8, 8, 8, 8, 4, 8, 8, 8, 8, 4};

int ReadDamperon(plat::Archive& ar, CData2* record) {
  ar.ReadString();
  int32_t version = ar.ReadInt32();
  for (int i = 0; i < 3; ++i) ar.ReadString();
  ar.ReadInt32();
  ar.ReadString();
  int32_t count1 = ar.ReadInt32();
  int32_t count2 = ar.ReadInt32();
  SkipCounted(ar, count1, 8);
  SkipCounted(ar, count2, 4);
  for (int i = 0; i < 3; ++i) ar.ReadString();
  Skip(ar, std::accumulate(std::begin(kDamperonFixedFields), std::end(kDamperonFixedFields), uint64_t{0}));

  // The state flags exist only from version 1201 on, so the version is tested first.
  if (version <= 1200) {
    Message("Velkoraに対応したDamperonデータファイルではありません");
    return 0;
  }
  int32_t state = ar.ReadInt32();
  if ((state & 1) == 0) {
    Message("解析済みのDamperonデータファイルではありません");
    return 0;
  }
  if (ar.ReadInt16() == 1) {
    std::string texts[3];
    for (std::string& text : texts) text = ar.ReadString();
    SetTexts(record, version, texts);
  }
  Skip(ar, 8 * 2 + 8 + 2);
  SkipCounted(ar, ar.ReadInt16(), 8);
  ar.ReadInt16();
  if (ar.ReadInt16() == 1) Skip(ar, 5 * 2);
  int16_t aligned = ar.ReadInt16();
  if (aligned == 0 && version >= 2010) {
    Message("PV3と整合されたDamperonデータファイルではありません");
    return 0;
  }
  return 1;
}

struct TableDeleter {
  void operator()(CData2Ext* table) const { DeleteCData2Ext(table); }
};

int ReadTrv2(plat::Archive& ar, CData2* record) {
  for (int i = 0; i < 4; ++i) ar.ReadInt16();
  std::unique_ptr<CData2Ext, TableDeleter> table(CreateCData2Ext());
  // A table that did not load whole leaves the stream at no known field: what follows would
  // be read from the wrong bytes. The table's reader has shown its message.
  if (ReadCData2ExtCArchive(&ar, table.get()) != 1) return 0;
  const CData2* own = AsCData2(table.get());
  int32_t version = GetCData2LongData(own, 2);
  if (version < 4000) {
    Message("Velkoraに対応したTRV2データファイルではありません");
    return 0;
  }
  if ((GetCData2LongData(own, 3) & 1) == 0) {
    Message("解析済みのTRV2データファイルではありません");
    return 0;
  }
  if (ar.ReadInt16() == 1) {
    std::string texts[3];
    for (int i = 0; i < 3; ++i) texts[i] = CData2Text(own, i + 1);
    SetTexts(record, version, texts);
  }
  return 1;
}

// Runs a reader over an archive on the open file: a file error has the platform's report,
// anything else (the file ending early, a damaged count) the reader's own text.
template <typename Reader>
int ReadGuarded(plat::BinaryFile& file, const char* unknownError, Reader reader) {
  try {
    plat::Archive ar(file, plat::Archive::kLoad, 4096);
    return reader(ar);
  } catch (const plat::FileError& e) {
    plat::ReportError(e);
  } catch (const std::exception&) {
    Message(unknownError);
  }
  return 0;
}

}  // namespace

CData2* CreateSiblingImportRecord() {
  CData2* record = CreateCData2();
  SetCData2(record, 10, 10, 10);
  return record;
}

int ReadDamperonDataFile(const std::string& path, CData2* record) {
  plat::BinaryFile file;
  if (!OpenForReading(file, path)) return 0;
  return ReadGuarded(file, "不明なｴﾗｰが発生しました", [&](plat::Archive& ar) { return ReadDamperon(ar, record); });
}

int ReadTrv2DataFile(const std::string& path, CData2* record) {
  plat::BinaryFile file;
  if (!OpenForReading(file, path)) return 0;
  char magic[8] = {};
  try {
    file.Read(magic, sizeof magic);
  } catch (const plat::FileError& e) {
    plat::ReportError(e);
    return 0;
  }
  if (std::memcmp(magic, "TRVDATA1", sizeof magic) != 0) {
    Message("このﾌｧｲﾙは読み込めません。");
    return 0;
  }
  return ReadGuarded(file, "不明なエラーが発生しました", [&](plat::Archive& ar) { return ReadTrv2(ar, record); });
}

int ReadSiblingDataFile(const std::string& path, CData2* record) {
  if (plat::ToLowerAscii(plat::Extension(path)) == "dmr") return ReadTrv2DataFile(path, record);
  return ReadDamperonDataFile(path, record);
}
