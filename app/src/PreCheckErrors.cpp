#include "PreCheckErrors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/blanks.h"
#include "platform/textfile.h"

namespace {

struct Translation {
  const char* report;
  const char* text;
};
constexpr Translation kMessages[] = {
    {"Syntax error", "書式が正しくないか、値が大きすぎます"},
    {"Value out of range", "値が範囲外です"},
    {"Wave file not exist", "地震波ファイルがありません"},
    {"Section missing", "必要なデータがありません"},
    {"Too many degrees of freedom", "自由度の数が上限を超えています"},
    {"Too many frame levels", "フレームの層数が上限を超えています"},
    {"Too many shear springs", "せん断ばねの数が上限を超えています"},
    {"Negative weight", "重量が負です"},
    {"Negative stiffness", "剛性が負です"},
    {"catalogue entry not found", "カタログにない装置番号です"},
    {"catalogue entry type not handled", "カタログの装置の種類が扱えません"},
    {"catalogue entry has an unusable table", "カタログの装置の特性表が使えません"},
    {"restoring-force definition refused", "復元力特性の値が正しくありません"},
    {"restoring-force definition not found", "復元力特性がありません"},
    {"restoring-force definition without a usable code", "復元力特性の種類が設定されていません"},
};

std::string Translated(const std::string& message) {
  for (const Translation& t : kMessages)
    if (message == t.report) return t.text;
  return message;
}

// The elements whose restoring-force definition the pre-check names, by their table number.
struct ElementKind {
  int kind;
  const char* name;
};
constexpr ElementKind kElementKinds[] = {
    {4, "MSS要素"},
    {5, "基礎部MSS要素"},
    {10, "スウェイ要素"},
    {11, "ロッキング要素"},
    {14, "フレーム要素"},
};

// A line about an element's restoring-force definition:
// "<message> (kind K, item I-S1-S2, definition N[, <detail>])". Empty for a line of another form.
std::vector<std::string> DescribeDefinitionLine(const std::string& line) {
  const size_t open = line.find(" (kind ");
  int kind = 0, item = 0, sub1 = 0, sub2 = 0, definition = 0, consumed = 0;
  if (open == std::string::npos ||
      std::sscanf(line.c_str() + open, " (kind %d, item %d-%d-%d, definition %d%n", &kind, &item, &sub1, &sub2,
                  &definition, &consumed) != 5)
    return {};
  std::string detail = line.substr(open + static_cast<size_t>(consumed));
  if (!detail.empty() && detail.back() == ')') detail.pop_back();
  if (detail.rfind(", ", 0) == 0) detail.erase(0, 2);
  std::string element = "要素";
  for (const ElementKind& k : kElementKinds)
    if (k.kind == kind) element = k.name;
  std::string text = plat::Format("復元力特性No.%d（%s %d", definition, element.c_str(), item);
  if (sub1 != 0 || sub2 != 0) text += plat::Format("-%d-%d", sub1, sub2);
  text += "）: " + Translated(line.substr(0, open));
  if (!detail.empty()) text += "（" + detail + "）";
  return {text, plat::Format("　修正する画面: 建物構造の復元力特性、復元力特性No.%d", definition)};
}

// Which editor holds the values of a keyword, by the keyword's leading letters, and what the
// first numbers of its lines count.
struct Editor {
  const char* prefix;
  const char* editor;
  const char* item;  // "%d" of the line's first number, or null
};
constexpr Editor kEditors[] = {
    {"*Flor", "建物構造の「剛床の基本データ」", "%d層"},
    {"*FlEl", "建物構造の「剛床の基本データ」", "%d番目の要素"},
    {"*Base", "建物構造の「基礎」のデータ", nullptr},
    {"*FrEl", "建物構造の「フレーム要素の基本データ」", nullptr},
    {"*FrEB", "建物構造の「フレーム要素の基本データ」", nullptr},
    {"*FrES", "建物構造の「フレーム要素の基本データ」", nullptr},
    {"*Fr", "建物構造のフレーム", nullptr},
    {"*Fram", "建物構造のフレーム", nullptr},
    {"*MuSS", "建物構造の「MSS要素の基本データ」", "%d番目のMSS要素"},
    {"*MuSSData", "建物構造の「MSS要素の位置データ」（要素群）", "%d番目のMSS要素"},
    {"*MuSSCord", "建物構造の「MSS要素の位置データ」", "%d番目のMSS要素"},
    {"*BMSS", "建物構造の「基礎部MSSの基本データ」", "%d番目の基礎部MSS"},
    {"*Sway", "建物構造の「スウェイ要素の基本データ」", nullptr},
    {"*Rock", "建物構造の「ロッキングの基本データ」", nullptr},
    {"*Rest", "建物構造の復元力特性", "%d番目の復元力特性"},
    {"*Wave", "地震波ケース（応答解析時間と地震波）", "%d番目の地震波"},
    {"*Case", "地震波ケース", "%d番目の地震波グループ"},
    {"*Grop", "地震波グループ", "%d番目の地震波グループ"},
    {"*Eign", "計算条件", nullptr},
    {"*Damp", "計算条件の減衰", nullptr},
    {"*Resp", "計算条件", nullptr},
    {"*Matr", "計算条件", nullptr},
    {"*Titl", "モデルの基本データ", nullptr},
    {"*Disp", "モデルの基本データ", nullptr},
    {"*Unit", "モデルの基本データ", nullptr},
};

const Editor* EditorOf(const std::string& keyword) {
  const Editor* best = nullptr;
  for (const Editor& e : kEditors) {
    const size_t n = std::strlen(e.prefix);
    if (keyword.compare(0, n, e.prefix) == 0 && (best == nullptr || n > std::strlen(best->prefix))) best = &e;
  }
  return best;
}

// The line number a report line "  126 -line : ..." names, with the bytes up to its message;
// false for a line of another form.
bool LineNumberOf(const std::string& line, int& number, int& consumed) {
  number = consumed = 0;
  return std::sscanf(line.c_str(), "%d -line : %n", &number, &consumed) == 1 && consumed > 0;
}

}  // namespace

std::vector<std::string> DescribePreCheckErrors(const std::vector<std::string>& errorLines,
                                                const std::vector<std::string>& inputLines) {
  std::vector<std::string> out;
  for (const std::string& line : errorLines) {
    int number = 0, consumed = 0;
    const size_t open = line.rfind('('), close = line.rfind(')');
    if (!LineNumberOf(line, number, consumed) || open == std::string::npos || close == std::string::npos || close < open ||
        static_cast<size_t>(consumed) > open) {
      std::vector<std::string> definition = DescribeDefinitionLine(line);
      if (definition.empty()) definition.push_back(line);
      out.insert(out.end(), definition.begin(), definition.end());
      continue;
    }
    // Keywords are ASCII, and so is everything up to them in a report line: spaces pad them.
    const std::string_view report(line);
    const std::string message(
        plat::Trim(report.substr(static_cast<size_t>(consumed), open - static_cast<size_t>(consumed)), plat::Blanks::Spaces));
    const std::string keyword(plat::Trim(report.substr(open + 1, close - open - 1), plat::Blanks::Spaces));
    const std::string text = Translated(message);
    out.push_back(number > 0 ? plat::Format("%d行目 %s: %s", number, keyword.c_str(), text.c_str())
                             : plat::Format("%s: %s", keyword.c_str(), text.c_str()));
    std::string input;
    if (number >= 1 && static_cast<size_t>(number) <= inputLines.size()) {
      input = inputLines[static_cast<size_t>(number) - 1];
      out.push_back("　入力: " + input);
    }
    if (const Editor* e = EditorOf(keyword)) {
      std::string where = e->editor;
      long first = 0;
      if (e->item != nullptr && !input.empty() && plat::ParseInt(input.substr(0, input.find(',')), first))
        where += plat::Format("、%s", plat::Format(e->item, static_cast<int>(first)).c_str());
      out.push_back("　修正する画面: " + where);
    }
  }
  return out;
}

std::vector<std::string> ReadNamedInputLines(const std::string& path, const std::vector<std::string>& errorLines) {
  int last = 0;
  for (const std::string& line : errorLines) {
    int number = 0, consumed = 0;
    if (LineNumberOf(line, number, consumed)) last = std::max(last, number);
  }
  // Only as far as the last line named: the input may be large, and nothing past it is shown.
  std::vector<std::string> lines;
  plat::TextReader reader;
  if (last < 1 || !reader.Open(path)) return lines;
  std::string line;
  while (static_cast<int>(lines.size()) < last && reader.ReadLine(line)) lines.push_back(line);
  return lines;
}
