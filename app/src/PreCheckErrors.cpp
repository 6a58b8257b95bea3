/*
 * Turns the report lines of a check into Japanese text, adding where it can a second line that
 * names the editor to open. Each line is parsed by core::ReadReportLine, and the form it reports
 * picks the wording. Two tables drive the result: one names model items by kind, the other finds
 * an editor from a keyword, and items reach the second through a keyword chosen for their kind.
 * ReadNamedInputLines fetches the input text that DescribePreCheckErrors quotes, so it has to run
 * first when its result is to be passed in.
 */
#include "PreCheckErrors.h"

#include <algorithm>
#include <cstring>

#include "platform/textfile.h"
#include "solvercore/constants.h"
#include "solvercore/messages.h"

namespace {

// The model's items as the report names them, by their table kind.
struct ItemKind {
  int kind;
  const char* name;
};
// A kind without an entry here still gets a text, with the general word 要素 in place of a name.
constexpr ItemKind kItemKinds[] = {
    {core::TABLE_WAVE_CASES, "地震波の表"},
    {core::TABLE_BUILDING, "建物"},
    {core::TABLE_FLOR, "層"},
    {core::TABLE_FLEL, "剛床要素"},
    {core::TABLE_MUSS, "MSS要素"},
    {core::TABLE_BMSS, "基礎部MSS要素"},
    {core::TABLE_MUSS_SPRING, "MSS要素のせん断ばね"},
    {core::TABLE_BMSS_SPRING, "基礎部MSS要素のせん断ばね"},
    {core::TABLE_FLTO, "ねじればね"},
    {core::TABLE_BATO, "基礎のねじればね"},
    {core::TABLE_SWAY, "スウェイ要素"},
    {core::TABLE_ROCK, "ロッキング要素"},
    {core::TABLE_FRAM, "フレーム"},
    {core::TABLE_FRMA, "フレームの層"},
    {core::TABLE_FREL, "フレーム要素"},
    {core::TABLE_VERT, "鉛直ばね"},
    {core::TABLE_REST, "復元力特性"},
    {core::TABLE_PANL, "節点"},
    {core::TABLE_GRID, "通り芯"},
    {core::TABLE_FLPO, "床の点"},
    {core::TABLE_MODE, "モード"},
    {core::TABLE_WAVE, "地震波"},
    {core::TABLE_GROP, "地震波グループ"},
    {core::TABLE_CASE, "地震波ケース"},
};

// "フレーム要素 3-1-2", "MSS要素 2": the kind and the item with its sub-items when it has any.
std::string ItemText(const core::ReportItem& at) {
  std::string text = "要素";
  for (const ItemKind& k : kItemKinds)
    if (k.kind == at.kind) text = k.name;
  text += plat::Format(" %d", at.item);
  // Either sub-number being non-zero prints both, so item 3 with 1 and 2 gives " 3-1-2", and 3
  // with 1 and 0 gives " 3-1-0".
  if (at.sub1 != 0 || at.sub2 != 0) text += plat::Format("-%d-%d", at.sub1, at.sub2);
  return text;
}

// The keyword whose editor holds an item of the kind (null when none does).
const char* KeywordOfKind(int kind) {
  // The returned text only has to lead EditorOf to an entry, so "*Fr" is enough for the frame
  // kinds. Kinds that fall to the default, such as TABLE_GRID, are reported without an editor
  // line.
  switch (kind) {
    case core::TABLE_FLOR: return "*Flor";
    case core::TABLE_FLEL: return "*FlEl";
    case core::TABLE_MUSS:
    case core::TABLE_MUSS_SPRING: return "*MuSS";
    case core::TABLE_BMSS:
    case core::TABLE_BMSS_SPRING: return "*BMSS";
    case core::TABLE_SWAY: return "*Sway";
    case core::TABLE_ROCK: return "*Rock";
    case core::TABLE_FRAM:
    case core::TABLE_FRMA:
    case core::TABLE_FREL: return "*Fr";
    case core::TABLE_REST: return "*Rest";
    case core::TABLE_WAVE_CASES:
    case core::TABLE_WAVE: return "*Wave";
    default: return nullptr;
  }
}

// What a line says, in Japanese when its words are a message's; a newer program's words as
// they are, with their values.
std::string WhatIsWrong(const core::ReportLine& read) {
  if (read.known) return core::ShownText(read.message, read.values);
  std::string text = read.words;
  if (!read.valuesText.empty()) text += "（" + read.valuesText + "）";
  return text;
}

// Which editor holds the values of a keyword, by the keyword's leading letters, and what the
// first numbers of its lines count.
struct Editor {
  const char* prefix;
  const char* editor;
  // Used as a format with one int argument, so an entry may hold one %d and no other conversion.
  const char* item;  // "%d" of the line's first number, or null
};
// The order of entries does not matter, because EditorOf takes the longest matching prefix. A new,
// more specific keyword can be added anywhere.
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
    // "*MuSSData" matches both "*MuSS" (5 letters) and "*MuSSData" (9), and the longer one wins. A
    // keyword shorter than the prefix never matches, and null is left when nothing does.
    if (keyword.compare(0, n, e.prefix) == 0 && (best == nullptr || n > std::strlen(best->prefix))) best = &e;
  }
  return best;
}

}  // namespace

std::vector<std::string> DescribePreCheckErrors(const std::vector<std::string>& errorLines,
                                                const std::vector<std::string>& inputLines,
                                                const std::function<std::string(int definition)>& deviceName) {
  std::vector<std::string> out;
  // Adds nothing for a null keyword or one that no table entry covers, so callers can pass the
  // result of KeywordOfKind unchecked.
  auto editorLine = [&out](const char* keyword) {
    if (const Editor* e = keyword != nullptr ? EditorOf(keyword) : nullptr) out.push_back("　修正する画面: " + std::string(e->editor));
  };
  for (const std::string& line : errorLines) {
    core::ReportLine read;
    if (!core::ReadReportLine(line, read)) {
      out.push_back(line);
      continue;
    }
    switch (read.form) {
      case core::ReportForm::kInputLine: {
        const std::string text = WhatIsWrong(read);
        // A line number of zero or less is left out of the text, leaving the keyword and the
        // message.
        out.push_back(read.line > 0 ? plat::Format("%d行目 %s: %s", read.line, read.keyword.c_str(), text.c_str())
                                    : plat::Format("%s: %s", read.keyword.c_str(), text.c_str()));
        std::string input;
        if (read.line >= 1 && static_cast<size_t>(read.line) <= inputLines.size()) {
          input = inputLines[static_cast<size_t>(read.line) - 1];
          out.push_back("　入力: " + input);
        }
        if (const Editor* e = EditorOf(read.keyword)) {
          std::string where = e->editor;
          long first = 0;
          // The text before the first comma is parsed, or the whole line when it has none. For a
          // "*Flor" line starting "3," this appends "、3層"; if no number is read, the editor stands
          // alone.
          if (e->item != nullptr && !input.empty() && plat::ParseInt(input.substr(0, input.find(',')), first))
            where += plat::Format("、%s", plat::Format(e->item, static_cast<int>(first)).c_str());
          out.push_back("　修正する画面: " + where);
        }
        break;
      }
      case core::ReportForm::kDefinition: {
        // Calling an empty std::function throws, hence the test. An empty device name also drops
        // the brackets.
        std::string device = deviceName ? deviceName(read.definition) : std::string();
        if (!device.empty()) device = "「" + device + "」";
        out.push_back(plat::Format("復元力特性No.%d%s（%s）: %s", read.definition, device.c_str(), ItemText(read.at).c_str(),
                                   WhatIsWrong(read).c_str()));
        out.push_back(plat::Format("　修正する画面: 建物構造の復元力特性、復元力特性No.%d", read.definition));
        break;
      }
      case core::ReportForm::kItem:
        out.push_back(ItemText(read.at) + ": " + WhatIsWrong(read));
        editorLine(KeywordOfKind(read.at.kind));
        break;
      case core::ReportForm::kWave:
        out.push_back(plat::Format("地震波No.%d（成分%d）: %s", read.wave, read.component, WhatIsWrong(read).c_str()));
        editorLine("*Wave");
        break;
      case core::ReportForm::kText: out.push_back(WhatIsWrong(read)); break;
      case core::ReportForm::kStop: out.push_back(WhatIsWrong(read) + ": " + read.why); break;
    }
  }
  return out;
}

std::vector<std::string> ReadNamedInputLines(const std::string& path, const std::vector<std::string>& errorLines) {
  int last = 0;
  for (const std::string& line : errorLines) {
    core::ReportLine read;
    // Only lines of the input-line form count towards the maximum; the other forms quote no input.
    // The lines may come in any order.
    if (core::ReadReportLine(line, read) && read.form == core::ReportForm::kInputLine) last = std::max<int>(last, read.line);
  }
  // Only as far as the last line named: the input may be large, and nothing past it is shown.
  std::vector<std::string> lines;
  plat::TextReader reader;
  // With no line named, the file is not opened at all. A file shorter than `last` gives just the
  // lines it has.
  if (last < 1 || !reader.Open(path)) return lines;
  std::string line;
  while (static_cast<int>(lines.size()) < last && reader.ReadLine(line)) lines.push_back(line);
  return lines;
}
