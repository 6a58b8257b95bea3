#include "QuorDoc.h"

#include <set>

#include "platform/file.h"

namespace ondrel {

int CQuorCsvFile::Read(const std::string& source, int first, int count, bool reportRead) {
  plat::BinaryFile file;
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (!file.Open(source, plat::kModeRead, &cause)) {
    if (errorFlags & kReportOpenFailure) plat::ReportError(plat::FileError(cause, source, "open"));
    return 0;
  }
  records.clear();
  std::string bytes;
  try {
    char chunk[65536];
    while (size_t n = file.Read(chunk, sizeof chunk)) bytes.append(chunk, n);
  } catch (const plat::FileError& e) {
    // What was read before the failure stays.
    if (reportRead) plat::ReportError(e);
  }
  // Lines end in LF, CR LF being accepted; a last line without its end still counts.
  int line = 0;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string text = bytes.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    start = end + 1;
    if (line++ < first) continue;
    if (count >= 0 && static_cast<int>(records.size()) >= count) break;
    records.push_back(std::make_unique<CQuorCsvFileRecord>(text));
  }
  return 1;
}

int CQuorCsvFile::ReadCsv(const std::string& source) {
  path = source;
  return Read(source, 0, -1, (errorFlags & kReportReadFailure) != 0);
}

int CQuorCsvFile::ReloadCsv() { return ReadCsv(path); }

int CQuorCsvFile::ReadCsvRange(const std::string& source, int first, int count) {
  path = source;
  return Read(source, first, count, true);
}

int CQuorCsvFile::WriteCsv(const std::string& target) {
  std::string text;
  for (const auto& record : records) {
    CQuorStrTok fields = *record;  // taking a field strips its quotes; the record stays as read
    for (size_t i = 0; i < fields.GetCount(); ++i) {
      if (i) text += ',';
      text += '"' + fields.GetToken(i) + '"';
    }
    text += "\r\n";
  }
  // Replaced whole or not at all: a failed write leaves the file that was there.
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (!plat::ReplaceFileBytes(target, text, &cause)) {
    plat::ReportError(plat::FileError(cause, target, plat::FileErrorText(cause, target)));
    return 0;
  }
  return 1;
}

CQuorDoc::~CQuorDoc() {
  for (auto& [object, own] : flagged)
    if (own == 1) delete object;
  flagged.clear();
  owned.clear();
  std::set<CObjID*> gone;
  for (CObjID* object : shared)
    if (gone.insert(object).second) delete object;
  shared.clear();
}

}  // namespace ondrel
