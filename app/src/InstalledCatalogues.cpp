/*
 * Decides whether a device definition can be analysed, by looking its entry number up in the
 * catalogue file that its code stands for. CatalogueEntryRefusal drives it: a code is first
 * reduced to the one whose catalogue it shares, input families are refused outright, the code is
 * turned into a file name, and the file is parsed into the set of entry numbers it holds. Files
 * come in two layouts, numbered lines or starred sections, and the code alone decides which parser
 * applies. Nothing is cached, so each lookup that reaches a file reads it again.
 */
#include "InstalledCatalogues.h"

#include <set>
#include <string_view>
#include <vector>

#include "platform/path.h"
#include "platform/textfile.h"
#include "solvercore/filenames.h"

namespace {

// Codes 100 apart share the catalogue of the lower one (200 to 217 read 100 to 117).
int32_t ReadingCode(int32_t code) { return code >= 200 && code <= 217 ? code - 100 : code; }

// The families whose tables the solver input carries, by their section key.
const char* InputFamilyKey(int32_t reading) {
  // Expects a code already passed through ReadingCode, so 200 and 210 arrive here as 100 and 110.
  // Null means that the tables come from a catalogue file or that the code is unknown.
  switch (reading) {
    case 100: return "*HDR1";
    case 110: return "*LPR1";
    case 120: return "*LPR2";
    case 130: return "*LPR3";
    case 140: return "*SNR1";
    case 150: return "*ERB1";
    case 300: return "*HDK1";
    default: return nullptr;
  }
}

bool Numbered(int32_t code) { return code == 10051 || code == 10911 || (code >= 11011 && code <= 13001); }

// The first field of a fixed-column line: columns 1 to 10, a comma ending it early.
long FirstField(const std::string& line) {
  // A line shorter than ten characters is taken whole, and "12,5.0" yields "12".
  std::string_view field = std::string_view(line).substr(0, 10);
  if (const size_t comma = field.find(','); comma != std::string_view::npos) field = field.substr(0, comma);
  return plat::AtoI(field);
}

// The entry numbers of a catalogue file: of a numbered catalogue every line's number; of a family
// catalogue the numbers of the name lines in the entry sections of its reader's families.
std::set<long> Entries(int32_t code, const std::string& path) {
  std::set<long> entries;
  std::vector<std::string> lines;
  // An unreadable file gives the same empty set as a file without entries, and the caller words
  // both alike.
  if (!plat::ReadTextLines(path, lines)) return entries;
  if (Numbered(code)) {
    // Lines whose first field reads as 0 are left out, so entry 0 is never found in a numbered
    // catalogue.
    for (const std::string& line : lines)
      if (const long id = FirstField(line); id != 0) entries.insert(id);
    return entries;
  }
  const bool extended = code == 151 || code == 301;
  static const std::vector<std::string_view> kPlain = {"*HDR1", "*LPR1", "*LPR2", "*LPR3", "*SNR1", "*VED1"};
  static const std::vector<std::string_view> kExtended = {"*ERB1", "*HDK1"};
  const std::vector<std::string_view>& families = extended ? kExtended : kPlain;
  // True only while inside a section of a wanted family. Every starred line sets it afresh, so
  // lines under an unrelated section are skipped.
  bool names = false;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '*') {
      // Trailing blanks are cut because the comparison below is for the whole key: "*HDR1" padded
      // to ten columns matches, a longer key such as "*HDR12" does not.
      std::string_view key = std::string_view(line).substr(0, 10);
      while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
      names = false;
      for (std::string_view family : families) names |= key == family;
      continue;
    }
    // Blank lines and lines of "C" in column 1 are comments.
    if (!names || line.empty() || line[0] == 'C' || line.find_first_not_of(' ') == std::string::npos) continue;
    entries.insert(FirstField(line));
  }
  return entries;
}

}  // namespace

// Works on the code as given, not on the ReadingCode result, which is why 217 is listed beside
// 117.
int CatalogueEntryOf(int32_t code, int typed) { return code == 117 || code == 217 || code == 151 ? 1 : typed; }

std::string CatalogueFileOf(int32_t code) {
  switch (ReadingCode(code)) {
    case 101: return core::CATALOGUE_BSHDRB01;
    case 102: return core::CATALOGUE_YGHDRB01;
    case 103: return core::CATALOGUE_TGHDRB01;
    case 111: return core::CATALOGUE_OLLPRB01;
    case 112: return core::CATALOGUE_STLPRB01;
    case 113: return core::CATALOGUE_OLLPRB02;
    case 117: return core::CATALOGUE_BSLPRB02;
    case 121: return core::CATALOGUE_BSLPRB01;
    case 122: return core::CATALOGUE_SWLPRB01;
    case 131: return core::CATALOGUE_ADLPRB01;
    case 141: return core::CATALOGUE_SWSNRB01;
    case 142: return core::CATALOGUE_SMSNRB01;
    case 143: return core::CATALOGUE_ADSNRB01;
    case 151: return core::CATALOGUE_BSERRB01;
    case 301: return core::CATALOGUE_BSHDRK01;
    case 1032: return core::CATALOGUE_TKVEDP01;
    case 2001: return core::CATALOGUE_SWVEDP01;
    case 2002: return core::CATALOGUE_TGVEDP01;
    case 10051: return core::CATALOGUE_CLB10051;
    case 10911: return core::CATALOGUE_LSP10911;
    case 11101: return core::CATALOGUE_HID11101;
    case 11102: return core::CATALOGUE_OIL11102;
    case 11103: return core::CATALOGUE_HBD11103;
    case 11104: return core::CATALOGUE_OIL11104;
    case 11105: return core::CATALOGUE_KYD11105;
    case 11011: return core::CATALOGUE_RDT11011;
    case 11012: return core::CATALOGUE_RDT11012;
    case 11021: return core::CATALOGUE_PSA11021;
    case 11121: return core::CATALOGUE_BMD11121;
    case 13001: return core::CATALOGUE_RDT13001;
    default: return "";
  }
}

std::string CatalogueEntryRefusal(int32_t code, int entry, const std::string& solverFolder) {
  const int32_t reading = ReadingCode(code);
  // This test must come before the file lookup: CatalogueFileOf returns "" for the input families
  // too, and an empty name is accepted below. Code 210, for example, reads as 110 and is refused
  // with "*LPR1".
  if (const char* key = InputFamilyKey(reading)) {
    return plat::Format(
        "この装置の特性表は解析データの%sデータから読まれますが、このデータにはありません。"
        "この装置は解析に使えません",
        key);
  }
  const std::string file = CatalogueFileOf(code);
  if (file.empty()) return "";
  const bool numbered = Numbered(code);
  // The families address their entries 1 to 20.
  if (!numbered && (entry < 1 || entry > 20)) return "1～20の値を入力してください";
  const std::set<long> entries = Entries(code, plat::JoinPath(solverFolder, file));
  if (entries.count(entry) != 0) return "";
  // Tells a catalogue with nothing to offer from a wrong number, since asking for another number
  // helps only when the file has entries.
  if (entries.empty())
    return plat::Format("装置カタログ（Solvフォルダの%s）には登録がありません。この装置は解析に使えません",
                        file.c_str());
  return plat::Format("装置カタログ（Solvフォルダの%s）に番号%dの登録がありません。登録のある番号を入力してください",
                      file.c_str(), entry);
}
