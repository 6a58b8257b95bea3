#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PreCheckErrors.h"
#include "solvercore/constants.h"
#include "solvercore/messages.h"
#include "testsupport.h"

namespace {

TEST(PreCheckErrors, EachLineNamesItsInputLineAndTheEditorToChangeIt) {
  const std::vector<std::string> input = {"*FlorWeig", "2,2,-980.000000,,0.00", "*WaveTime",
                                          "1,0.000000,3000.000000,0.010000,1,0.000000,3000.000000,0.020000",
                                          "*MuSSData", "3,3,0,0,0,0"};
  struct Case {
    const char* report;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"    2 -line : Negative weight (*FlorWeig )",
       {"2行目 *FlorWeig: 重量が負です", "　入力: 2,2,-980.000000,,0.00", "　修正する画面: 建物構造の「剛床の基本データ」、2層"}},
      {"    4 -line : Syntax error (*WaveTime )",
       {"4行目 *WaveTime: 書式が正しくないか、値が大きすぎます",
        "　入力: 1,0.000000,3000.000000,0.010000,1,0.000000,3000.000000,0.020000",
        "　修正する画面: 地震波ケース（応答解析時間と地震波）、1番目の地震波"}},
      {"    6 -line : Value out of range (*MuSSData )",
       {"6行目 *MuSSData: 値が範囲外です", "　入力: 3,3,0,0,0,0", "　修正する画面: 建物構造の「MSS要素の位置データ」（要素群）、3番目のMSS要素"}},
      // A section that is missing has no line; a line past the input is told without its text.
      {"    0 -line : Section missing (*Flor     )", {"*Flor: 必要なデータがありません", "　修正する画面: 建物構造の「剛床の基本データ」"}},
      {"  999 -line : Some new message (*Zzzz )", {"999行目 *Zzzz: Some new message"}},
      // A line about an element's definition names the definition and where it is changed.
      {"restoring-force definition without a usable code (kind 14, item 3-1-2, definition 7)",
       {"復元力特性No.7（フレーム要素 3-1-2）: 復元力特性の種類が設定されていません",
        "　修正する画面: 建物構造の復元力特性、復元力特性No.7"}},
      {"catalogue entry not found (kind 4, item 2-0-0, definition 5, code 100, entry 31)",
       {"復元力特性No.5（MSS要素 2）: コード100のカタログに装置番号31がありません",
        "　修正する画面: 建物構造の復元力特性、復元力特性No.5"}},
      {"restoring-force definition refused (kind 10, item 1-1-1, definition 4, 減衰装置(3012)の面積が 0 です)",
       {"復元力特性No.4（スウェイ要素 1-1-1）: 値が正しくありません（減衰装置(3012)の面積が 0 です）",
        "　修正する画面: 建物構造の復元力特性、復元力特性No.4"}},
      // A line about an item of the model, or a wave, names it and where it is changed.
      {"Value not finite (kind 2, item 3-0-0, field 11)",
       {"層 3: 求めた値が数値になりません（0で割る入力値があります）", "　修正する画面: 建物構造の「剛床の基本データ」"}},
      {"Wave file not exist (wave 3, component 2)",
       {"地震波No.3（成分2）: 地震波ファイルがありません", "　修正する画面: 地震波ケース（応答解析時間と地震波）"}},
      {"Run stopped: File error on unit 41: disk full", {"解析を中止しました: File error on unit 41: disk full"}},
      // Lines of another form are kept as they are.
      {"E1 床の重量がありません", {"E1 床の重量がありません"}},
      {"12 -line : no keyword", {"12 -line : no keyword"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribePreCheckErrors({c.report}, input), c.shown) << c.report;
}

// A line about an item names the item by its kind and sends the engineer to the editor that holds
// items of that kind; a kind that no editor holds gets no editor line.
TEST(PreCheckErrors, AnItemOfEachKindIsSentToTheEditorOfThatKind) {
  const struct {
    int kind;
    const char* item;
    const char* editor;  // "" none
  } cases[] = {
      {core::TABLE_FLEL, "剛床要素 4-1-2", "建物構造の「剛床の基本データ」"},
      {core::TABLE_BMSS, "基礎部MSS要素 4-1-2", "建物構造の「基礎部MSSの基本データ」"},
      {core::TABLE_BMSS_SPRING, "基礎部MSS要素のせん断ばね 4-1-2", "建物構造の「基礎部MSSの基本データ」"},
      {core::TABLE_MUSS_SPRING, "MSS要素のせん断ばね 4-1-2", "建物構造の「MSS要素の基本データ」"},
      {core::TABLE_SWAY, "スウェイ要素 4-1-2", "建物構造の「スウェイ要素の基本データ」"},
      {core::TABLE_ROCK, "ロッキング要素 4-1-2", "建物構造の「ロッキングの基本データ」"},
      {core::TABLE_FRAM, "フレーム 4-1-2", "建物構造のフレーム"},
      {core::TABLE_FREL, "フレーム要素 4-1-2", "建物構造のフレーム"},
      {core::TABLE_REST, "復元力特性 4-1-2", "建物構造の復元力特性"},
      {core::TABLE_WAVE, "地震波 4-1-2", "地震波ケース（応答解析時間と地震波）"},
      {core::TABLE_WAVE_CASES, "地震波の表 4-1-2", "地震波ケース（応答解析時間と地震波）"},
      {core::TABLE_VERT, "鉛直ばね 4-1-2", ""},
      {core::TABLE_FLTO, "ねじればね 4-1-2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string line = "Value not finite (kind " + std::to_string(c.kind) + ", item 4-1-2, field 11)";
    std::vector<std::string> shown = {std::string(c.item) + ": 求めた値が数値になりません（0で割る入力値があります）"};
    if (*c.editor) shown.push_back(std::string("　修正する画面: ") + c.editor);
    EXPECT_EQ(DescribePreCheckErrors({line}, {}), shown);
  }
}

// Every message the solver programs can write, in every line form it can take, is shown in
// Japanese with its values, its English words nowhere.
TEST(PreCheckErrors, EveryMessageOfTheSolverProgramsIsShownInJapanese) {
  for (const core::MessageText& t : core::SOLVER_MESSAGE_TEXTS) {
    std::vector<std::string> values;
    for (int i = 0; i < core::PatternValueCount(std::string(t.words) + t.values); ++i) values.push_back(std::to_string(31 + i));
    const core::MessageValues given(values.begin(), values.end());
    std::vector<std::string> lines{core::DefinitionReport(t.key, {14, 1, 1, 2}, 5, given)};
    if (*t.values == '\0') {
      lines.push_back(core::InputLineReport(2, t.key, "*FlorWeig", given));
      lines.push_back(core::TextReport(t.key, given));
      lines.push_back(core::StopLine(t.key, "理由", given));
      if (values.empty()) {
        lines.push_back(core::ItemReport(t.key, {4, 2, 0, 0}, 21));
        lines.push_back(core::WaveReport(t.key, 3, 1));
      }
    }
    const std::string shown = core::ShownText(t.key, values);
    for (const std::string& line : lines) {
      const std::vector<std::string> told = DescribePreCheckErrors({line}, {"*FlorWeig", "2,2,980.0"});
      ASSERT_FALSE(told.empty()) << line;
      EXPECT_NE(told[0].find(shown), std::string::npos) << line << "\n -> " << told[0];
      if (t.shown != nullptr) {
        EXPECT_EQ(told[0].find(core::MessageWords(t.key, given)), std::string::npos) << told[0];
      }
    }
  }
}

// The pre-check's refusal of a catalogue entry names the device of the definition as the
// engineer chose it, and the entry.
TEST(PreCheckErrors, ADefinitionIsNamedWithItsDevice) {
  const std::vector<std::string> told = DescribePreCheckErrors(
      {"catalogue entry not found (kind 14, item 1-1-2, definition 1, code 10051, entry 7)",
       "restoring-force definition not found (kind 14, item 1-1-1, definition 9)"},
      {}, [](int definition) { return definition == 1 ? std::string("カタログ装置(コード10051)") : std::string(); });
  EXPECT_EQ(told, (std::vector<std::string>{
                      "復元力特性No.1「カタログ装置(コード10051)」（フレーム要素 1-1-2）: コード10051のカタログに装置番号7がありません",
                      "　修正する画面: 建物構造の復元力特性、復元力特性No.1",
                      "復元力特性No.9（フレーム要素 1-1-1）: 復元力特性がありません",
                      "　修正する画面: 建物構造の復元力特性、復元力特性No.9",
                  }));
}

// Only as much of the solver input is read as the report names.
TEST(PreCheckErrors, TheInputIsReadUpToTheLastLineNamed) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("bldg.mav13");
  std::string text;
  for (int i = 1; i <= 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  testsupport::WriteBytes(path, text);
  struct Case {
    std::vector<std::string> report;
    size_t read;
  };
  const Case cases[] = {
      {{"    3 -line : Syntax error (*Flor )", "    0 -line : Section missing (*Disp )"}, 3},
      {{"   12 -line : Syntax error (*Flor )", "    7 -line : Value out of range (*Wave )"}, 12},
      {{"  999 -line : Syntax error (*Flor )"}, 50},
      {{"E1 床の重量がありません"}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = ReadNamedInputLines(path, c.report);
    ASSERT_EQ(lines.size(), c.read) << c.report[0];
    if (!lines.empty()) {
      EXPECT_EQ(lines.back(), "line " + std::to_string(c.read));
    }
  }
  EXPECT_TRUE(ReadNamedInputLines(dir.file("none.mav13"), {"    3 -line : Syntax error (*Flor )"}).empty());
}

}  // namespace
