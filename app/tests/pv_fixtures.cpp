/*
 * Writes the files of a synthetic data folder for the tests, as PVFolder describes them. The
 * project file is built in memory from its header, through the directory, to the two records, each
 * placed by the values before it, and is cut to size last.
 */
#include "pv_fixtures.h"

#include "PV1Data.h"
#include "platform/path.h"
#include "testsupport.h"

namespace pvtest {

namespace {

// Low byte first: 770 (0x0302) becomes 02 03. The cast to unsigned keeps the bit pattern of
// negative values.
void PutInt16(std::string& bytes, size_t at, int16_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

// Adds no closing zero; the zeros already in the buffer end a short text.
void PutText(std::string& bytes, size_t at, const std::string& text) {
  if (bytes.size() < at + text.size()) bytes.resize(at + text.size(), '\0');
  bytes.replace(at, text.size(), text);
}

}  // namespace

void WritePVFolder(const std::string& path, const PVFolder& f) {
  const PV1DataFileNames names;
  plat::CreateDirectories(path);
  auto file = [&](PV1FileRole role) { return plat::JoinPath(path, names.names[role]); };
  if (f.basic) {
    std::string basic(256, '\0');
    PutInt16(basic, 126, static_cast<int16_t>(f.version));
    testsupport::WriteBytes(file(PV1_FILE_BASIC), basic);
  }
  if (f.project) {
    std::string p(2048, '\0');
    PutInt16(p, 265, f.h0);
    PutInt16(p, 267, 0);
    PutInt16(p, 269, f.h2);
    PutInt16(p, 271, f.h3);
    // Damaged values place things outside the file: only what lies inside is written.
    auto inside = [&](long at) { return at >= 0 && at < 2048; };
    for (int n = 1; n <= 2; ++n) {
      // With h3 = 0 and h2 = 2, entries 1 and 2 lie at 513 and 521.
      long entry = f.h3 + 256L * f.h2 + 8 * n - 7;
      if (!inside(entry)) continue;
      PutInt16(p, static_cast<size_t>(entry), f.e0[n - 1]);
      PutInt16(p, static_cast<size_t>(entry) + 2, f.e1[n - 1]);
    }
    long r1 = 256L * (f.h0 + f.e0[0]) + f.e1[0];
    if (inside(r1)) {
      PutText(p, static_cast<size_t>(r1) + 1, f.projectName);
      PutText(p, static_cast<size_t>(r1) + 151, f.date);
      PutText(p, static_cast<size_t>(r1) + 201, f.person);
    }
    long r2 = 256L * (f.h0 + f.e0[1]) + f.e1[1];
    if (inside(r2)) {
      PutInt16(p, static_cast<size_t>(r2) + 1, f.xSpans);
      PutInt16(p, static_cast<size_t>(r2) + 3, f.ySpans);
      PutInt16(p, static_cast<size_t>(r2) + 5, f.floors);
    }
    // Must come last, since the Put functions would lengthen a file already cut.
    p.resize(f.projectSize, '\0');
    testsupport::WriteBytes(file(PV1_FILE_PROJECT), p);
  }
  // These three need only exist, so their contents are arbitrary.
  if (f.record) testsupport::WriteBytes(file(PV1_FILE_RECORD), "rec");
  if (f.xFrame) testsupport::WriteBytes(file(PV1_FILE_XFRAME), "x");
  if (f.yFrame) testsupport::WriteBytes(file(PV1_FILE_YFRAME), "y");
}

}  // namespace pvtest
