// The helper's registered data and its tree info.
#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace {

using brancortest::Long;
using brancortest::MenuTest;
using brancortest::Name;
using brancortest::Str;

// Works without the fixture because the helper has to die mid-test, and `MenuTest::TearDown` would
// delete it a second time.
TEST(BrancorHelper, DeletingNullDoesNothingAndDeletingAHelperLeavesRegisteredDataAlone) {
  DeleteCBrancorHelper(nullptr);
  CBrancorHelper* helper = CreateCBrancorHelper();
  ASSERT_NE(helper, nullptr);
  CData2* record = CreateCData2();
  CData2Ext* table = CreateCData2Ext();
  // The same record and table go in by list and by key, so the delete below meets all four kinds
  // of registration.
  AddCBrancorData2(helper, record);
  AddCBrancorData2Ext(helper, table);
  AddCBrancorData2Map(helper, "k", record);
  AddCBrancorData2ExtMap(helper, "k", table);
  DeleteCBrancorHelper(helper);
  // Both are still the caller's to use and free (the sanitizer reports any use after free).
  SetCData2No(record, 3);
  EXPECT_EQ(GetCData2No(record), 3);
  EXPECT_EQ(GetCData2ExtSize(table), 0);
  DeleteCData2(record);
  DeleteCData2Ext(table);
}

TEST_F(MenuTest, EntriesAreAddressedByPositionAndReplacedOnlyInsideTheList) {
  CData2Ext* t = Table(2);
  AddCBrancorData2Ext(helper, t);
  // The fixture keeps `t` in `tables_` once, so TearDown frees it once despite the two entries.
  AddCBrancorData2Ext(helper, t);  // the same table twice: two entries
  // DATAKIND picks the list entry: 0 and 1 both reach the two-row table and give "2", while 2 is
  // past the end, so its label stays "%d".
  const std::string menu = R"(<ITEM NAME="%d" DATAKIND="0" DATASW="15" DPOSKIND="85"/>
      <ITEM NAME="%d" DATAKIND="1" DATASW="15" DPOSKIND="85"/>
      <ITEM NAME="%d" DATAKIND="2" DATASW="15" DPOSKIND="85"/>
      <ITEM NAME="%d" DATAKIND="0" DATASW="1" DPOSKIND="9"/>)";
  AddCBrancorData2(helper, Record({}, {}, {}, 11));
  ASSERT_EQ(Build(menu), BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"2", "2", "%d", "11"}));

  // Index 1 is the last valid one, so the second label turns from "2" to "4"; index 2 equals the
  // list size and does not append.
  SetCBrancorData2Ext(helper, Table(4), 1);
  SetCBrancorData2Ext(helper, Table(5), 2);  // outside the list: refused
  SetCBrancorData2(helper, Record({}, {}, {}, 12), 0);
  // Were -1 accepted, the last label would read 13 instead of 12.
  SetCBrancorData2(helper, Record({}, {}, {}, 13), -1);
  // Makes the tree again from the menu already read; the replaced data shows up without another
  // read.
  ASSERT_EQ(Make(), BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"2", "4", "%d", "12"}));
}

TEST_F(MenuTest, ClearedDataLeavesMenuLabelsAndTheBuildSucceeds) {
  AddCBrancorData2(helper, Record({}, {9}, {}));
  AddCBrancorData2Ext(helper, Table(3));
  // The first item takes long 0 of the record, the second becomes one item per table row.
  const std::string menu = R"(<ITEM NAME="v%d" DATAKIND="0" DATASW="1" DPOSKIND="1"/>
      <ITEM NAME="%s" DATAKIND="0" DATASW="5" DPOSKIND="2"/>)";
  ASSERT_EQ(Build(menu), BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"v9", "row0", "row1", "row2"}));
  ClearBrancorAllData(helper);
  ASSERT_EQ(Make(), BRANCOR_OK);
  // With no table the repeated item shrinks to a single one bearing its raw format.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"v%d", "%s"}));
  for (plat::TreeItem item : Items()) EXPECT_EQ(Long(RecordOf(item), BRANCOR_LONG_NODATA), 1);
}

TEST_F(MenuTest, TheTreeInfoHoldsTheRootRecordThenEveryRecordInBuildOrder) {
  EXPECT_EQ(GetBrancorTreeInfo(nullptr), nullptr);
  EXPECT_EQ(GetCData2ExtSize(Info()), 0);
  ASSERT_EQ(Build(R"(<ITEM NAME="a" DATAKIND="0"><ITEM NAME="a0" DATAKIND="0"/></ITEM>
      <ITEM NAME="gone" DATAKIND="0" VISIBLE="0"/><ITEM NAME="b" DATAKIND="0"/>)"),
            BRANCOR_OK);
  // The root plus four items: the invisible one has a record too.
  ASSERT_EQ(GetCData2ExtSize(Info()), 5);
  const char* names[] = {"top", "a", "a0", "gone", "b"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Name(GetCData2ExtData(Info(), i)), names[i]);
  // "gone" is the root's second child, index 1, so being hidden does not cost it its position.
  EXPECT_EQ(Str(GetCData2ExtData(Info(), 3), BRANCOR_STR_POS), "0,1");
}

}  // namespace
