#include "csvexporter.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "Sorvane.h"
#include "platform/encoding.h"
#include "platform/path.h"

namespace tabbrel {

namespace {
constexpr int kUnitNames = 21, kUnitLabels = 22, kUnitShorts = 23, kUnitReals = 25;
}  // namespace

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

// The magnitudes the tables hold are formatted in integers: [1e-15, 1e15), decimal exponents
// -15 .. 14 (15 after rounding up).
constexpr int kLeastExponent = -15, kMostExponent = 14;

// 10^(4 - k) for k of kLeastExponent .. kMostExponent: the factor that brings a value of decimal
// exponent k to five digits before the point. Exact up to 10^19 (k >= -15); the ones below 1
// are the nearest doubles.
constexpr double kFiveDigitScales[] = {1e19, 1e18, 1e17, 1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10,
                                       1e9,  1e8,  1e7,  1e6,  1e5,  1e4,  1e3,  1e2,  1e1,  1e0,
                                       1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
static_assert(std::size(kFiveDigitScales) == kMostExponent - kLeastExponent + 1);

// 10^k for k of kLeastExponent .. kMostExponent + 1, the nearest doubles (exact from 10^0 on).
constexpr double kPowersOfTen[] = {1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5,
                                   1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,  1e3,  1e4,  1e5,  1e6,
                                   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13, 1e14, 1e15};
static_assert(std::size(kPowersOfTen) == kMostExponent - kLeastExponent + 2);

// For each binary exponent b of a magnitude in range (2^b <= magnitude < 2^(b + 1), b of -50 ..
// 49): the decimal exponent of 2^b, floor(b log10 2), and the power of ten above it. At most one
// power of ten lies between 2^b and 2^(b + 1), so the magnitude's decimal exponent is that one or
// the next, as the magnitude lies below that power or not.
struct Decade {
  int32_t exponent;
  double next;
};
constexpr int kLeastBinary = -50, kMostBinary = 49;
constexpr auto kDecades = [] {
  std::array<Decade, kMostBinary - kLeastBinary + 1> decades{};
  for (int b = kLeastBinary; b <= kMostBinary; ++b) {
    const int exponent = (b * 78913) >> 18;  // floor(b log10 2) for |b| < 1600
    // 2^-50 < 1e-15: the least binary exponent's values below 1e-15 never come here.
    decades[static_cast<size_t>(b - kLeastBinary)] = {exponent,
                                                      kPowersOfTen[std::max(exponent + 1, kLeastExponent) - kLeastExponent]};
  }
  return decades;
}();

// "00" .. "99".
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The exponent as printed after the five digits, for -15 .. 15: nothing for 0, "E05", "E-05".
struct ExponentText {
  char text[4];
  uint32_t length;
};
constexpr auto kExponentTexts = [] {
  std::array<ExponentText, 31> texts{};
  for (int e = -15; e <= 15; ++e) {
    ExponentText& x = texts[static_cast<size_t>(e + 15)];
    const int magnitude = e < 0 ? -e : e;
    if (e == 0) continue;
    size_t n = 0;
    x.text[n++] = 'E';
    if (e < 0) x.text[n++] = '-';
    x.text[n++] = static_cast<char>('0' + magnitude / 10);
    x.text[n++] = static_cast<char>('0' + magnitude % 10);
    x.length = static_cast<uint32_t>(n);
  }
  return texts;
}();

// The same text, worked out in integers for the magnitudes the tables hold. The decimal exponent
// k comes from the binary one and one compare; the five digits are the value times 10^(4 - k)
// rounded to nearest. That product carries at most two roundings (the factor's below 1 and the
// product's), a relative error below 2^-52, so less than 3e-11 on a product below 1e5: the
// rounding to nearest can only come out otherwise than the exact value's when the product's
// fraction lies within that of one half, and every fraction within 1e-9 of a half goes the
// converter's way. A compare with a power below 1 that is not exact can only take the double
// nearest that power, when it lies below it, for the next decade: its product then lies within
// 3e-11 below 10000, which rounds to 10000 as the exact value's 99999.99... rounds to 100000.
char* ExponentChars(char* begin, char* limit, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-15 && magnitude < 1e15)) {
    if (value == 0.0) {
      char* p = begin;
      if (std::signbit(value)) *p++ = '-';
      std::memcpy(p, "0.0000", 6);
      return p + 6;
    }
    return ConvertedExponentChars(begin, limit, value);
  }
  const int binary = static_cast<int>((std::bit_cast<uint64_t>(magnitude) >> 52) & 0x7FF) - 1023;
  const Decade& decade = kDecades[static_cast<size_t>(binary - kLeastBinary)];
  int exponent = decade.exponent + (magnitude >= decade.next ? 1 : 0);
  const double scaled = magnitude * kFiveDigitScales[static_cast<size_t>(exponent - kLeastExponent)];
  const uint32_t whole = static_cast<uint32_t>(scaled);
  const double fraction = scaled - whole;  // exact
  if (std::fabs(fraction - 0.5) < 1e-9 || whole < 9999) return ConvertedExponentChars(begin, limit, value);
  uint32_t digits = whole + (fraction > 0.5 ? 1u : 0u);
  if (digits >= 100000u) {
    digits = 10000u;
    ++exponent;
  }
  const uint32_t lead = digits / 10000, rest = digits % 10000;
  const char* high = &kDigitPairs[2 * (rest / 100)];
  const char* low = &kDigitPairs[2 * (rest % 100)];
  char* p = begin;
  *p = '-';
  p += value < 0 ? 1 : 0;
  const char text[6] = {static_cast<char>('0' + lead), '.', high[0], high[1], low[0], low[1]};
  std::memcpy(p, text, 6);
  p += 6;
  const ExponentText& e = kExponentTexts[static_cast<size_t>(exponent + 15)];
  std::memcpy(p, e.text, 4);
  return p + e.length;
}
}  // namespace

std::string FormatExponent(double value, const char* format) {
  if (std::isfinite(value) && std::strcmp(format, kExponentFormat) == 0) {
    char buffer[48];
    return std::string(buffer, ExponentChars(buffer, buffer + 40, value));
  }
  std::string text = plat::Format(format, value);
  text.resize(static_cast<size_t>(RewriteExponent(text.data(), text.data() + text.size()) - text.data()));
  return text;
}

char* ExponentCell(char* out, double value) {
  if (!std::isfinite(value)) {
    const std::string text = FormatExponent(value);
    return std::copy(text.begin(), text.end(), out);
  }
  return ExponentChars(out, out + kCellBytes, value);
}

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
  if (unit_system != 0) return;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (plat::IsCp932LeadByte(c)) {
      ++i;  // the trail byte may look like 't'
      continue;
    }
    if (text[i] == 't' && text[i + 1] == 'f') {
      text[i] = 'k';
      text[i + 1] = 'N';
      ++i;
    }
  }
}

bool RuleSkeletonMatches(int rule, int skeleton) {
  switch (rule) {
    case 0:
      return skeleton == 0;
    case 1: case 2: case 3: case 5: case 6: case 11:
      return skeleton != 0;
    case 4:
      return skeleton == 1;
    case 7: case 8: case 9: case 10:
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
  GetCH5Data(kUnitLabels, kind, 1, item, sub1, sub2, text);
  return text;
}

std::string Name(int kind, int field, int item, int sub1) {
  char text[SORVANE_NAME_TEXT_BYTES] = {};
  GetCH60Data(kUnitNames, kind, field, item, sub1, 0, text);
  return text;
}

int Short(int kind, int field, int item, int sub1, int sub2) {
  return GetShortData(kUnitShorts, kind, field, item, sub1, sub2);
}

double Real(int kind, int field, int item, int sub1, int sub2) {
  return GetDoubleData(kUnitReals, kind, field, item, sub1, sub2);
}

std::string Fixed(const char* format, double value) { return plat::Format(format, value); }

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
  if (failure_ == Failure::kNone) failedFile_ = path;
  return Fail(Failure::kResultFile);
}

int CsvExporter::OpenFile(const std::string& path) {
  path_ = path;
  if (!file_.Open(path_)) return Fail(Failure::kCreate);
  return 0;
}

int CsvExporter::CloseFile() {
  if (!file_.IsOpen()) return 0;
  if (!file_.Close()) return Fail(Failure::kWrite);
  return 0;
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

int CsvExporter::Run() {
  if (!ArgumentsUsable()) return Fail(Failure::kArguments);
  if (FileInInit() != 0) {
    // Nothing due, nothing to read.
    if (!hasModel_ && !hasEigen_ && !hasResponse_ && !hasHistory_) return 0;
    return Fail(Failure::kNoResults);
  }
  FileInOpen();
  runStage_ = Short(1, 111, 0);
  unitSystem_ = Short(1, 96, 0);
  FileInClose();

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

  int result = 0;
  if (hasModel_) result = WriteModelDataCsv();
  if ((runStage_ == 2 || runStage_ == 3) && result >= 0 && hasEigen_) result = WriteEigenCsv();
  if (runStage_ == 3 && result >= 0) {
    if (hasResponse_) result = WriteResponseCsvs();
    if (result >= 0 && hasHistory_) result = WriteHistoryCsvs();
  } else if (result >= 0 && (hasResponse_ || hasHistory_)) {
    // Response tables were asked for, but the result files do not hold a complete run (the
    // response program failed, was stopped, or is running again): none is written from them.
    result = Fail(Failure::kIncompleteRun);
  }
  return result;
}

}  // namespace tabbrel
