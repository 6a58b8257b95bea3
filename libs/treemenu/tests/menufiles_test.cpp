// The installed tree-menu files build the trees their views expect from a model's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

using brancortest::Long;
using brancortest::MenuTest;
using brancortest::Str;
using plat::TreeItem;

class MenuFileTest : public MenuTest {
 protected:
  int BuildFile(const char* file) {
    const int read = ReadBrancorTreeMenu(helper, (std::string(BRANCOR_MENU_DIR) + "/" + file).c_str());
    EXPECT_EQ(read, BRANCOR_OK);
    return Make();
  }
  // Every item with its record, depth first.
  void Walk(TreeItem parent, std::vector<TreeItem>& out) {
    for (TreeItem item : Items(parent)) {
      out.push_back(item);
      Walk(item, out);
    }
  }
  TreeItem FindByPosition(const std::string& key) {
    std::vector<TreeItem> all;
    Walk(Top(), all);
    for (TreeItem item : all)
      if (Str(RecordOf(item), BRANCOR_STR_POS) == key) return item;
    return {};
  }
};

TEST_F(MenuFileTest, CalculationConditionTreeOpensTheConditionFormsAndTheFrameWindows) {
  AddCBrancorData2(helper, Record({}, {}, {"試験モデル"}));
  AddCBrancorData2Ext(helper, Table(3));  // floors
  AddCBrancorData2Ext(helper, Table(4));  // stories
  AddCBrancorData2Ext(helper, Table(2));  // X frames
  AddCBrancorData2Ext(helper, Table(1));  // Y frames
  AddCBrancorData2Ext(helper, Table(2));  // X frames, missing without any
  AddCBrancorData2Ext(helper, Table(1));  // Y frames, likewise
  ASSERT_EQ(BuildFile("TreeMenuCalc.xml"), BRANCOR_OK);
  EXPECT_EQ(tree.Dump(),
            "解析条件\n"
            "  基本事項：試験モデル\n"
            "    剛床数：3\n"
            "    層数：4\n"
            "    Xフレーム数：2\n"
            "    Yフレーム数：1\n"
            "    基本データ\n"
            "  重量の設定条件\n"
            "  減衰の指定条件\n"
            "  応答解析の条件\n"
            "  変位自由度の設定\n"
            "  TAKEDAモデルの条件\n"
            "  Xフレームの要素と装置\n"
            "    row0\n"
            "      フレーム要素\n"
            "      フレーム要素の装置\n"
            "    row1\n"
            "      フレーム要素\n"
            "      フレーム要素の装置\n"
            "  Yフレームの要素と装置\n"
            "    row0\n"
            "      フレーム要素\n"
            "      フレーム要素の装置\n");
  std::vector<int32_t> views;
  for (TreeItem item : Items()) views.push_back(Long(RecordOf(item), BRANCOR_LONG_INVIEW1NO));
  EXPECT_EQ(views, (std::vector<int32_t>{0, 24, 25, 26, 27, 38, 9999, 9999}));
  EXPECT_TRUE(tree.IsExpanded(Items()[0]));
  // The windows below a frame take its index as item 2 of their position keys, and a grid
  // definition of their direction; the base data window takes its key from its folder.
  struct Window {
    const char* pos;
    int32_t view1, view2;
  } windows[] = {
      {"0,0,4", 7, 10},
      {"0,6,0,0", 5, 45},
      {"0,6,0,1", 11, 43},
      {"0,6,1,0", 5, 45},
      {"0,7,0,0", 5, 55},
      {"0,7,0,1", 11, 53},
  };
  for (const Window& w : windows) {
    const TreeItem item = FindByPosition(w.pos);
    ASSERT_TRUE(item) << w.pos;
    EXPECT_EQ(Long(RecordOf(item), BRANCOR_LONG_INVIEW1NO), w.view1) << w.pos;
    EXPECT_EQ(Long(RecordOf(item), BRANCOR_LONG_INVIEW2NO), w.view2) << w.pos;
  }
}

// Without Y frames the Y folder stands alone, grey: no item named by its label format.
TEST_F(MenuFileTest, CalculationConditionTreeLeavesOutTheFramesOfADirectionWithout) {
  AddCBrancorData2(helper, Record({}, {}, {"試験モデル"}));
  for (int rows : {3, 4, 1, 0, 1}) AddCBrancorData2Ext(helper, Table(rows));
  AddCBrancorData2Ext(helper, nullptr);
  ASSERT_EQ(BuildFile("TreeMenuCalc.xml"), BRANCOR_OK);
  const TreeItem y = Items()[7];
  EXPECT_TRUE(Items(y).empty());
  EXPECT_EQ(Long(RecordOf(y), BRANCOR_LONG_NODATA), 1);
  EXPECT_EQ(Items(Items()[6]).size(), 1u);
}

TEST_F(MenuFileTest, OutputDataTreeHasTheOutputModeItemAndOneItemPerWaveGroup) {
  AddCBrancorData2(helper, Record({}, {}, {"試験モデル"}));
  AddCBrancorData2Ext(helper, Table(0));  // output settings
  AddCBrancorData2Ext(helper, Table(2));  // wave groups
  ASSERT_EQ(BuildFile("TreeMenuOut.xml"), BRANCOR_OK);
  EXPECT_EQ(tree.Dump(),
            "出力データ\n"
            "  解析モデル：試験モデル\n"
            "  固有値解析結果\n"
            "    結果表示-モード\n"
            "  応答解析結果（2グループ）\n"
            "    row0\n"
            "    row1\n"
            "  出力設定：0件\n");
  const TreeItem mode = FindByPosition("0,1,0");
  ASSERT_TRUE(mode);
  EXPECT_EQ(tree.GetItemText(mode), "結果表示-モード");
  const TreeItem group = Items(Items()[2])[1];
  EXPECT_EQ(Long(RecordOf(group), BRANCOR_LONG_KEY), 101);
}

TEST_F(MenuFileTest, InputWaveTreeFileReadsAndBuilds) {
  AddCBrancorData2Ext(helper, Table(2));
  ASSERT_EQ(BuildFile("TreeMenuWave.xml"), BRANCOR_OK);
  EXPECT_EQ(tree.Dump(), "入力地震波\n  解析グループ\n    row0\n    row1\n");
  EXPECT_EQ(Long(RecordOf(Items()[0]), BRANCOR_LONG_INVIEW1NO), 20);
}

}  // namespace
