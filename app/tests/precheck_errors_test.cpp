#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PreCheckErrors.h"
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
       {"復元力特性No.5（MSS要素 2）: カタログにない装置番号です（code 100, entry 31）",
        "　修正する画面: 建物構造の復元力特性、復元力特性No.5"}},
      // Lines of another form are kept as they are.
      {"E1 床の重量がありません", {"E1 床の重量がありません"}},
      {"12 -line : no keyword", {"12 -line : no keyword"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribePreCheckErrors({c.report}, input), c.shown) << c.report;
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
