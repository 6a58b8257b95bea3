// The plot control's document and its comma-separated table file. The wave plot draws through
// the layer control alone; these complete the drawing module.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Figure.h"
#include "QuorStrTok.h"

namespace ondrel {

// One line of a table file, split at "," (double-quoted fields kept whole, empty fields kept).
class CQuorCsvFileRecord : public CQuorStrTok {
 public:
  explicit CQuorCsvFileRecord(const std::string& line) { Tokenize(line, ","); }
};

class CQuorCsvFile {
 public:
  enum ErrorFlags {
    kReportOpenFailure = 1,
    kReportReadFailure = 2
  };

  CQuorCsvFile() = default;
  virtual ~CQuorCsvFile() = default;

  // Reads every line of the file as a record. 1, or 0 when the file cannot be opened.
  virtual int ReadCsv(const std::string& path);
  virtual int ReloadCsv();
  // Skips the first `first` lines and keeps at most `count` records (-1 all).
  virtual int ReadCsvRange(const std::string& path, int first, int count);
  // Writes each record as one line, every field in double quotes. 1, or 0 after the report.
  virtual int WriteCsv(const std::string& path);

  std::string path;
  int errorFlags = kReportOpenFailure | kReportReadFailure;
  std::vector<std::unique_ptr<CQuorCsvFileRecord>> records;

 private:
  int Read(const std::string& path, int first, int count, bool reportRead);
};

class CQuorDoc {
 public:
  CQuorDoc() = default;
  virtual ~CQuorDoc();
  CQuorDoc(const CQuorDoc&) = delete;
  CQuorDoc& operator=(const CQuorDoc&) = delete;

  std::string title;
  CQuorCsvFile file;
  int32_t value1 = 0;
  int32_t value2 = 0;
  std::vector<std::unique_ptr<CObjID>> owned;
  // Objects with a flag: destroyed only when the flag is 1.
  std::vector<std::pair<CObjID*, int>> flagged;
  // May hold one object more than once; each distinct object is destroyed once.
  std::vector<CObjID*> shared;
};

class CQuorCtrl {
 public:
  CQuorCtrl() : doc(std::make_unique<CQuorDoc>()) {}
  virtual ~CQuorCtrl() = default;
  std::unique_ptr<CQuorDoc> doc;
};

}  // namespace ondrel
