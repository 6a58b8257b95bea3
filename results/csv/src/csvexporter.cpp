#include "csvexporter.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>
#include <latch>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <thread>
#include <cstdlib>

#include "Sorvane.h"
#include "platform/encoding.h"
#include "platform/memoryadvice.h"
#include "platform/path.h"
#include "resultreader.h"  // the history reader the exporter holds
#include "solvercore/constants.h"
#include "solvercore/filenames.h"
#include "solvercore/zeroedmemory.h"

namespace tabbrel {

const char* const kWarningCaption = "Velkora";

namespace {
// Rewrites the exponent of the printed text [begin, end) in place (see FormatExponent); returns
// the new end. The new exponent is never longer than the printed one.
char* RewriteExponent(char* begin, char* end) {
  char* e = end;
  while (e != begin && e[-1] != 'e' && e[-1] != 'E') --e;
  if (e == begin) return end;  // infinite or undefined
  --e;
  // The printed exponent: a sign and at least two digits.
  const char* p = e + 1;
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  long magnitude = 0;
  for (; p != end && *p >= '0' && *p <= '9'; ++p) magnitude = magnitude * 10 + (*p - '0');
  if (!negative && magnitude > 99) return end;
  if (magnitude == 0) return e;
  char digits[24];
  char* d = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  char* out = e + 1;
  if (negative) *out++ = '-';
  if (d - digits < 2) *out++ = '0';
  return std::copy(digits, d, out);
}

// The table's format without the formatter's per-call overhead: shortest-path conversion with
// printf's digits ("%.4e": a sign for negatives, "d.dddd", "e", the exponent's sign and two or
// three digits), always wider than the 6 the format pads to; the exponent rewritten in place.
char* ConvertedExponentChars(char* begin, char* limit, double value) {
  char* const end = std::to_chars(begin, limit, value, std::chars_format::scientific, 4).ptr;
  begin[begin[0] == '-' ? 7 : 6] = 'E';
  return RewriteExponent(begin, end);
}

}  // namespace

std::string FormatExponent(double value, const char* format) {
  if (std::isfinite(value) && std::strcmp(format, kExponentFormat) == 0) {
    char buffer[kCellBytes];
    return std::string(buffer, ExponentCell(buffer, value));
  }
  std::string text = plat::Format(format, value);
  text.resize(static_cast<size_t>(RewriteExponent(text.data(), text.data() + text.size()) - text.data()));
  return text;
}

namespace cells {
char* OtherExponentCell(char* out, double value) {
  if (!std::isfinite(value)) {
    const std::string text = FormatExponent(value);
    return std::copy(text.begin(), text.end(), out);
  }
  if (value == 0.0) {
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    std::memcpy(p, "0.0000", 6);
    return p + 6;
  }
  return ConvertedExponentChars(out, out + kCellBytes, value);
}
}  // namespace cells

void AppendExponent(std::string& out, double value) {
  char buffer[kCellBytes];
  out.append(buffer, ExponentCell(buffer, value));
}

char* TimeCell(char* out, int32_t t) {
  if (t % 100 == 0) {
    // Whole tenths of milliseconds, as the output steps are: the product's error lies far below
    // the fourth decimal's half, so the printed text is the exact quotient.
    const int32_t q = t / 100;
    const uint32_t magnitude = q < 0 ? 0u - static_cast<uint32_t>(q) : static_cast<uint32_t>(q);
    char* p = out;
    if (q < 0) *p++ = '-';
    p = std::to_chars(p, out + kCellBytes, magnitude / 10000).ptr;
    const uint32_t fraction = magnitude % 10000;
    *p++ = '.';
    *p++ = static_cast<char>('0' + fraction / 1000);
    *p++ = static_cast<char>('0' + fraction / 100 % 10);
    *p++ = static_cast<char>('0' + fraction / 10 % 10);
    *p++ = static_cast<char>('0' + fraction % 10);
    return p;
  }
  return std::to_chars(out, out + kCellBytes, t * 0.000001, std::chars_format::fixed, 4).ptr;
}

void AppendTimeCell(std::string& out, int32_t t) {
  char buffer[kCellBytes];
  out.append(buffer, TimeCell(buffer, t));
}

void ConvertUnitLabel(std::string& text, int unit_system) {
  if (unit_system == 0) plat::ReplaceTfWithKn(text);
}

bool RuleSkeletonMatches(int rule, int skeleton) {
  switch (rule) {
    case 0:
      return skeleton == 0;
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 11:
      return skeleton != 0;
    case 4:
      return skeleton == 1;
    case 7:
    case 8:
    case 9:
    case 10:
      return skeleton == 2;
    default:
      return rule > 11;
  }
}

const char* FailureText(Failure failure) {
  switch (failure) {
    case Failure::kDelete:
      return "以前の時刻歴CSVファイルを削除することができません。\nファイルを閉じて再実行してください。";
    case Failure::kFolder:
      return "時刻歴CSVファイルのフォルダを作成することができません。";
    case Failure::kWrite:
      return "CSVファイルに書き込むことができません。";
    case Failure::kArguments:
      return "CSVファイルの出力先フォルダが指定されていません。";
    case Failure::kNoResults:
      return "解析結果のファイルを読み込むことができません。";
    case Failure::kMemory:
      return "メモリが不足しているためCSVファイルを作成することができません。";
    case Failure::kIncompleteRun:
      return "応答解析が完了していないため、応答結果のCSVファイルを作成することができません。\n応答解析を再実行してください。";
    case Failure::kResultFile:
      return "解析結果のファイルがないか途中で切れているため、CSVファイルを作成することができません。";
    default:
      return "CSVファイルが開かれているため作成することができません。\nファイルを閉じて再実行してください。";
  }
}

// ---- reader helpers ------------------------------------------------------------------------

std::string Label(int kind, int item, int sub1, int sub2) {
  char text[SORVANE_LABEL_TEXT_BYTES] = {};
  GetCH5Data(core::UNIT_LABELS, kind, 1, item, sub1, sub2, text);
  return text;
}

std::string Name(int kind, int field, int item, int sub1) {
  char text[SORVANE_NAME_TEXT_BYTES] = {};
  GetCH60Data(core::UNIT_NAMES, kind, field, item, sub1, 0, text);
  return text;
}

int Short(int kind, int field, int item, int sub1, int sub2) {
  return GetShortData(core::UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
}

double Real(int kind, int field, int item, int sub1, int sub2) {
  return GetDoubleData(core::UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
}

std::string Fixed(const char* format, double value) { return plat::Format(format, value); }

namespace {
// The blocks left to the end of the process, held where the leak checker of a sanitized build sees
// them still reachable; once the table is full the rest are given back.
std::atomic<unsigned char*> g_leftBlocks[128];
std::atomic<size_t> g_leftCount{0};
}  // namespace

void PageMemory::Delete::operator()(unsigned char* p) const {
  if (p != nullptr && core::MappingsLeftToExit()) {
    const size_t at = g_leftCount.fetch_add(1, std::memory_order_relaxed);
    if (at < std::size(g_leftBlocks)) {
      g_leftBlocks[at].store(p, std::memory_order_relaxed);
      return;
    }
  }
  ::operator delete[](p, std::align_val_t(alignment));
}

void PageMemory::Reserve(size_t bytes, size_t keep) {
  if (bytes <= capacity_) return;
  // A small block in whole small pages, no more of it than asked for. A block of half a huge
  // page or more on huge pages: a fault for each rather than one for each small page of it,
  // which on a virtual machine whose faults are dear (14 us a small page, a few hundred for a
  // huge one) costs many times the memory it leaves unused.
  size_t capacity = std::max(capacity_ + capacity_ / 2, bytes);
  const bool huge = capacity >= kHugePageBytes / 2;
  const size_t unit = huge ? kHugePageBytes : plat::kSmallPageBytes;
  capacity = (capacity + unit - 1) / unit * unit;
  std::unique_ptr<unsigned char[], Delete> more(
      static_cast<unsigned char*>(::operator new[](capacity, std::align_val_t(unit))), Delete{unit});
  if (huge) plat::AdviseHugePages(more.get(), capacity);  // only advice: failure is harmless
  if (keep > 0) std::memcpy(more.get(), bytes_.get(), keep);
  bytes_ = std::move(more);
  capacity_ = capacity;
}

void SlicedMemory::Reserve(size_t slices, size_t bytes) {
  // Whole small pages a slice: no two threads write into one page.
  const size_t slice = std::max<size_t>(1, (bytes + plat::kSmallPageBytes - 1) / plat::kSmallPageBytes) * plat::kSmallPageBytes;
  sliceBytes_ = slice;
  memory_.Reserve(std::max<size_t>(slices, 1) * sliceBytes_);
}

// ---- the exporter -----------------------------------------------------------------------------

CsvExporter::CsvExporter(const char* eigen_base, const char* response_base, const char* model_base,
                         const char* history_root)
    : eigenBase_(eigen_base ? eigen_base : ""),
      responseBase_(response_base ? response_base : ""),
      modelBase_(model_base ? model_base : ""),
      historyRoot_(history_root ? history_root : ""),
      hasEigen_(eigen_base != nullptr),
      hasResponse_(response_base != nullptr),
      hasModel_(model_base != nullptr),
      hasHistory_(history_root != nullptr) {}

bool CsvExporter::ArgumentsUsable() const {
  // A base is a folder and a name; an empty folder would put the files into the root of the
  // file system (or, for an empty base, nameless files into the solver folder).
  auto base_ok = [](const std::string& base) {
    size_t slash = plat::FindLastSeparator(base);
    if (slash == std::string::npos || slash + 1 >= base.size()) return false;
    return base.find_first_not_of("/\\ ") < slash;
  };
  if (hasEigen_ && !base_ok(eigenBase_)) return false;
  if (hasResponse_ && !base_ok(responseBase_)) return false;
  if (hasModel_ && !base_ok(modelBase_)) return false;
  if (hasHistory_ && historyRoot_.find_first_not_of("/\\ ") == std::string::npos) return false;
  return true;
}

int CsvExporter::Fail(Failure failure) {
  if (failure_ == Failure::kNone) failure_ = failure;
  return -1;
}

int CsvExporter::FailOnFile(const std::string& path) {
  // The reader's cause names the file that failed and what failed; the file alone where it has none.
  if (failure_ == Failure::kNone) failedFile_ = resultcases::LastReadFailureOr(path);
  return Fail(Failure::kResultFile);
}

int CsvExporter::Fail(const FailureNote& note) {
  if (failure_ == Failure::kNone) failedFile_ = note.file;
  return Fail(note.failure);
}

CsvExporter::FailureNote CsvExporter::FilesFailure() const {
  switch (files_.problem()) {
    case ExportFiles::Problem::kCreate: return {Failure::kCreate, files_.problemText()};
    case ExportFiles::Problem::kFolder: return {Failure::kFolder, files_.problemText()};
    default: return {Failure::kWrite, files_.problemText()};
  }
}

int CsvExporter::FailOnFiles() { return Fail(FilesFailure()); }

int CsvExporter::OpenTableFile(const std::string& path) {
  const std::string aside = path + "~";
  if (plat::FileExists(aside)) plat::RemoveFile(aside);
  tablePath_ = path;
  text_.Clear();
  return 0;
}

void CsvExporter::Put(std::string_view text) {
  size_t start = 0;
  for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    if (i == 0 || text[i - 1] != '\r') {
      text_.Append(text.data() + start, i - start);
      text_.Append("\r\n", 2);
      start = i + 1;
    }
  }
  text_.Append(text.data() + start, text.size() - start);
}

int CsvExporter::CloseFile() {
  const bool added = files_.AddTable(tablePath_, text_.View(), true);
  text_.Clear();
  return added ? 0 : FailOnFiles();
}

std::string CsvExporter::Convert(std::string text) const {
  ConvertUnitLabel(text, unitSystem_);
  return text;
}

std::string CsvExporter::Heading(std::initializer_list<const char*> headings) const {
  std::string line;
  for (const char* h : headings) line += Convert(h) + ",";
  if (!line.empty()) line.pop_back();
  return line;
}

std::string CsvExporter::Heading(const std::vector<std::string>& headings) const {
  std::string line;
  for (const std::string& h : headings) line += Convert(h) + ",";
  if (!line.empty()) line.pop_back();
  return line;
}

int CsvExporter::WriteTables() {
  int result = 0;
  if (hasModel_) result = WriteModelDataCsv();
  if ((runStage_ == 2 || runStage_ == 3) && result >= 0 && hasEigen_) result = WriteEigenCsv();
  if (runStage_ == 3 && result >= 0) {
    if (hasResponse_) result = WriteResponseCsvs();
  } else if (result >= 0 && (hasResponse_ || hasHistory_)) {
    // Response tables were asked for, but the result files do not hold a complete run (the
    // response program failed, was stopped, or is running again): none is written from them.
    result = Fail(Failure::kIncompleteRun);
  }
  return result;
}

int CsvExporter::Run() {
  if (!ArgumentsUsable()) return Fail(Failure::kArguments);
  if (FileInInit() != 0) {
    // Nothing due, nothing to read.
    if (!hasModel_ && !hasEigen_ && !hasResponse_ && !hasHistory_) return 0;
    if (failure_ == Failure::kNone) {
      // The control files are read from the current folder: a missing one is named where it was
      // looked for.
      failedFile_ = resultcases::LastReadFailureOr("");
      for (const char* name : {core::CONTROL_FILE_NAME, core::WAVE_CONTROL_FILE_NAME}) {
        const std::string path = plat::JoinPath(plat::CurrentDirectory(), name);
        if (!plat::FileExists(path)) {
          failedFile_ = plat::FileErrorText(plat::FileError::kFileNotFound, path);
          break;
        }
      }
    }
    return Fail(Failure::kNoResults);
  }
  // What earlier exports left in the folders written: a set they began to put in place is
  // finished, the rest of their work goes.
  std::vector<std::string> folders;
  auto folder_of = [&folders](const std::string& path, bool folder) {
    std::string f = path;
    if (!folder) {
      const size_t slash = plat::FindLastSeparator(f);
      f = slash == std::string::npos ? std::string() : f.substr(0, slash);
    }
    if (!f.empty() && std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  };
  if (hasModel_) folder_of(modelBase_, false);
  if (hasEigen_) folder_of(eigenBase_, false);
  if (hasResponse_) folder_of(responseBase_, false);
  if (hasHistory_) folder_of(historyRoot_, true);
  for (const std::string& folder : folders) ExportFiles::TakeUpLeftovers(folder);
  // The model store stays open for every table, rather than opened and closed for each file.
  FileInOpen();
  struct StoreClose {
    ~StoreClose() { FileInClose(); }
  } store_close;
  runStage_ = Short(1, 111, 0);
  unitSystem_ = Short(1, 96, 0);

  int upper_groups = 0, base_groups = 0;
  for (int w = 1; w <= 8; ++w) {
    dof_[w] = GetVol1Data(w) == 1 ? 1 : 0;
    (w <= 3 ? upper_groups : base_groups) += dof_[w];
  }
  floors_ = GetVol1Data(11);
  floorElements_ = GetVol1Data(12);
  frames_[1] = GetVol1Data(21);
  frames_[2] = GetVol1Data(22);
  sways_[1] = GetVol1Data(23);
  sways_[2] = GetVol1Data(24);
  rockings_[1] = GetVol1Data(25);
  rockings_[2] = GetVol1Data(26);
  mss_ = GetVol1Data(32);
  baseMss_ = GetVol1Data(33);
  caseCap_ = GetVol1Data(39);
  upperDof_ = floors_ * upper_groups;
  totalDof_ = upperDof_ + base_groups;
  for (int g = 4; g <= 8; ++g) {
    baseFlag_[g] = GetFre1Data(g) > 0;
    anyBase_ = anyBase_ || baseFlag_[g];
  }
  dampingType_ = GetCal1Data(51);
  baseDampingType_ = GetCal1Data(52);
  zeroDuctility_ = GetCal1Data(3) == 1 || GetCal1Data(61) != 3;

  // The time histories laid out first: the last wave's files are then read and written on this
  // thread while another makes the other tables. Where both stop, the failure told is the other
  // tables' (a file that cannot be written: the first such file, of either).
  FailureNote histories;
  if (runStage_ == 3 && hasHistory_ && WriteHistoryCsvs() != 0) {
    histories = {failure_, failedFile_};
    failure_ = Failure::kNone;
    failedFile_.clear();
  }
  int result = 0;
  // A wave whose batches take one thread is soon written: a thread for the other tables would
  // cost more to start and wait for than it saves. They are then written first, so that the
  // syncer's waits on the disk go on beside the histories.
  const bool tables_first = historyWork_ && !LastHistoriesThreaded();
  if (tables_first) result = WriteTables();
  std::thread tables;
  std::exception_ptr tables_error;  // what the tables' thread threw, thrown again here
  std::latch tables_written(1);
  struct Join {
    Workers& workers;
    std::thread& thread;
    ~Join() {
      workers.Finish();  // a lent thread returns
      if (thread.joinable()) thread.join();
    }
  } join{workers_, tables};
  if (historyWork_ && !tables_first) {
    lending_ = true;
    try {
      tables = std::thread([this, &result, &tables_error, &tables_written] {
        try {
          result = WriteTables();
        } catch (...) {
          tables_error = std::current_exception();
        }
        tables_written.count_down();
        // Its own tables written, the thread takes history files beside the batches' threads
        // rather than wait for them: the wall time is then the larger of the two shares, not
        // their sum.
        workers_.Lend();
      });
    } catch (...) {
      // no thread to be had: made after the histories
    }
  }
  // The last wave's own reader is read here, beside the other tables, rather than ahead of them;
  // its files that need the tables' reader wait for the tables.
  const FailureNote last_wave = WriteLastHistories();
  // The threads end while the commit goes on; the tables' thread is joined after it.
  workers_.Finish();
  if (tables.joinable()) {
    tables_written.wait();
    if (tables_error) std::rethrow_exception(tables_error);
  } else if (!tables_first) {
    result = WriteTables();
  }
  if (result == 0 && histories.failure != Failure::kNone) result = Fail(histories);
  if (result == 0 && last_wave.failure != Failure::kNone) result = Fail(last_wave);
  if (result == 0) result = WriteRefusedHistories();
  if (result == 0 && !files_.Commit()) result = FailOnFiles();
  if (result != 0) files_.Abandon();
  return result;
}

}  // namespace tabbrel
