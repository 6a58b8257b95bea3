/*
 * Compares records and tables value by value for the tests, and passes models, records and tables
 * through files. Table comparison is built on record comparison, applied first to the table's own
 * header record and then to its rows in order, and stops at the first difference with a message
 * saying where it is. Writing and reading a model share one open, serialize and close sequence and
 * differ only in open flags and direction. The byte helpers write to a fixed name in the scratch
 * directory and read the closed file back.
 */
#include "model_helpers.h"

#include <algorithm>

namespace mt {

::testing::AssertionResult SameRecord(const CData2* a, const CData2* b, bool padded) {
  // Two null records also count as a failure, so a lookup that found nothing on both sides cannot
  // pass as equal.
  if (!a || !b) return ::testing::AssertionFailure() << "missing record";
  if (GetCData2No(a) != GetCData2No(b))
    return ::testing::AssertionFailure() << "No " << GetCData2No(a) << " vs " << GetCData2No(b);
  if (Name(a) != Name(b)) return ::testing::AssertionFailure() << "name " << Name(a) << " vs " << Name(b);
  for (int kind = 1; kind <= 3; ++kind) {
    int na = Dim(a, kind), nb = Dim(b, kind);
    if (!padded && na != nb)
      return ::testing::AssertionFailure() << "kind " << kind << " size " << na << " vs " << nb;
    // Runs to the longer size. With padded set and sizes 3 and 5, slots 3 and 4 are read past the
    // shorter array's end, which relies on the getters giving zero or an empty text there.
    for (int i = 0; i < std::max(na, nb); ++i) {
      // Kind 1 holds doubles, kind 2 integers and kind 3 texts. Doubles must match exactly, with
      // no tolerance.
      bool same = kind == 1 ? D(a, i) == D(b, i) : (kind == 2 ? L(a, i) == L(b, i) : Str(a, i) == Str(b, i));
      if (!same) return ::testing::AssertionFailure() << "kind " << kind << " slot " << i << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameTable(CData2Ext* a, CData2Ext* b, bool padded) {
  if (!a || !b) return ::testing::AssertionFailure() << "missing table";
  auto head = SameRecord(AsCData2(a), AsCData2(b), padded);
  if (!head) return head << " (list header)";
  // The row count must agree even with padded set, which loosens only the array sizes inside a
  // record.
  if (GetCData2ExtSize(a) != GetCData2ExtSize(b))
    return ::testing::AssertionFailure() << "rows " << GetCData2ExtSize(a) << " vs " << GetCData2ExtSize(b);
  for (int i = 0; i < GetCData2ExtSize(a); ++i) {
    auto row = SameRecord(Row(a, i), Row(b, i), padded);
    if (!row) return row << " (row " << i << ")";
  }
  return ::testing::AssertionSuccess();
}

namespace {
int WithFile(const std::string& path, unsigned flags, CVK08Data* model, int direction) {
  DataFile file(CreateCDataFile());
  // A failed open gives -1 without touching the model; the owning handle still frees the file
  // object.
  if (!OpenCDataFile(file.get(), path.c_str(), flags)) return -1;
  int result = SerializeVK08Data(model, file.get(), direction);
  CloseCDataFile(file.get());
  return result;
}
}  // namespace

// Direction 0 writes and 1 reads.
int WriteModel(CVK08Data* model, const std::string& path) { return WithFile(path, 0x1001, model, 0); }
int ReadModel(CVK08Data* model, const std::string& path) { return WithFile(path, 0, model, 1); }

std::string RecordBytes(CData2* record, const testsupport::ScratchDir& dir) {
  std::string path = dir.file("record.bin");
  DataFile file(CreateCDataFile());
  OpenCDataFile(file.get(), path.c_str(), 0x1001);
  SerializeCData2(record, file.get(), 0);
  // Closed before the bytes are fetched, because ReadBytes opens the file anew by its path.
  CloseCDataFile(file.get());
  return testsupport::ReadBytes(path);
}

std::string TableBytes(CData2Ext* table, const testsupport::ScratchDir& dir) {
  std::string path = dir.file("table.bin");
  DataFile file(CreateCDataFile());
  OpenCDataFile(file.get(), path.c_str(), 0x1001);
  SerializeCData2Ext(table, file.get(), 0);
  CloseCDataFile(file.get());
  return testsupport::ReadBytes(path);
}

std::string I32(int32_t v) {
  std::string s(4, '\0');
  // Lowest byte first whatever the host's byte order: 258 gives 02 01 00 00. The unsigned cast
  // keeps the shift well defined for negative values, so -1 gives four FF bytes.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

}  // namespace mt
