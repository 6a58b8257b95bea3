// Building and refreshing a tree from a menu file and registered data, on the fake tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

using brancortest::Long;
using brancortest::MenuTest;
using brancortest::Name;
using brancortest::Str;
using plat::TreeItem;

// The numbers given to neighbouring attributes mostly differ, so a value stored in the wrong slot
// shows up as a mismatch. USERSW is a list joined with a bar: 0x01|0x04 is combined to 5 and lands
// in LongData 19. EXPAND lands in slot 13 here, while the root keeps its own in slot 0.
TEST_F(MenuTest, AttributesGoToTheirSlotsAndTheRootToItsRecord) {
  ASSERT_EQ(Build(R"(<ITEM NAME="item" HINT1="4" DATAKIND="0" DATASW="0" SORT="1" DPOSKIND="3" DPOSINDEX="6"
      KEYSW="0" KEYINDEXSW="8" KEYKIND="77" KEYINDEX="10" EXPAND="0" IMAGENO="11" SELECTIMAGENO="12"
      INVIEW1NO="14" INVIEW2NO="15" CONTEXTMENUNO="16" VISIBLE="5" USERSW="0x01|0x04" USERKEY="user"/>)"),
            BRANCOR_OK);
  const TreeItem top = Top();
  EXPECT_EQ(tree.GetItemText(top), "top");
  EXPECT_EQ(tree.GetItemImage(top), 2);
  EXPECT_EQ(tree.GetItemSelectedImage(top), 0);
  // Item data is an index into the tree info. The root's record is written first, so the top item
  // carries 0.
  EXPECT_EQ(tree.GetItemData(top), 0u);

  const CData2* root = GetCData2ExtData(Info(), 0);
  EXPECT_EQ(Name(root), "top");
  EXPECT_EQ(Str(root, 0), "1.0");
  EXPECT_EQ(Str(root, 2), "0");
  // The root's record is shorter than an item's, with 10 longs against 30, so item slots such as
  // BRANCOR_LONG_KEY must not be assumed to exist on it.
  EXPECT_EQ(GetCData2ArraySize(root, CDATA2_ARRAY_LONG), 10);

  ASSERT_EQ(Items().size(), 1u);
  const TreeItem item = Items()[0];
  EXPECT_EQ(tree.GetItemText(item), "item");
  EXPECT_EQ(tree.GetItemImage(item), 11);
  EXPECT_EQ(tree.GetItemSelectedImage(item), 12);
  const CData2* r = RecordOf(item);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(GetCData2ArraySize(r, CDATA2_ARRAY_DOUBLE), 5);
  EXPECT_EQ(GetCData2ArraySize(r, CDATA2_ARRAY_LONG), 30);
  EXPECT_EQ(GetCData2ArraySize(r, CDATA2_ARRAY_STR), 5);
  EXPECT_EQ(Name(r), "item");
  // clang-format off
  const struct {
    int slot;
    int32_t value;
  } slots[] = {{0, 0},   {1, 1},   {2, 0},   {3, 0},   {4, 3},   {5, 0},   {6, 6},   {7, 0},
               {8, 8},   {9, 77},  {10, 10}, {11, 11}, {12, 12}, {13, 0},  {14, 14}, {15, 15},
               {16, 16}, {17, 5},  {18, 4},  {19, 5},  {20, 0},  {25, 0},  {26, 0},  {27, 0},
               {28, 0},  {29, 0}};
  // clang-format on
  for (const auto& s : slots) EXPECT_EQ(Long(r, s.slot), s.value) << "LongData " << s.slot;
  EXPECT_EQ(Str(r, 0), "user");
  EXPECT_EQ(Str(r, 1), "");
  EXPECT_EQ(Str(r, 2), "0,0");
  EXPECT_EQ(Str(r, 3), "");
  EXPECT_EQ(Str(r, 4), "");
}

// On an ITEM, EXPAND="2" opens the branch, but on the root the same value is merely stored in
// LongData 0 and the top item stays closed. One Make redraws once.
TEST_F(MenuTest, RootExpandIsRecordedWithoutTouchingTheTree) {
  ASSERT_EQ(Read(R"(<ITEM NAME="a" DATAKIND="0"/>)", R"(VERSION="v" NAME="top" EXPAND="2")"), BRANCOR_OK);
  ASSERT_EQ(Make(), BRANCOR_OK);
  EXPECT_EQ(Long(GetCData2ExtData(Info(), 0), 0), 2);
  EXPECT_FALSE(tree.IsExpanded(Top()));
  EXPECT_EQ(tree.redraws, 1);
}

// A position key is the parent's key plus the zero-based place among its siblings, starting from
// "0" at the top. So b is "0,1", its second child b1 is "0,1,1", and b10 below that is "0,1,1,0".
TEST_F(MenuTest, PositionKeysAndParentRecordsFollowTheNesting) {
  ASSERT_EQ(Build(R"(<ITEM NAME="a" DATAKIND="0"/>
      <ITEM NAME="b" DATAKIND="0"><ITEM NAME="b0" DATAKIND="0"/>
        <ITEM NAME="b1" DATAKIND="0"><ITEM NAME="b10" DATAKIND="0"/></ITEM></ITEM>)"),
            BRANCOR_OK);
  EXPECT_EQ(tree.Dump(), "top\n  a\n  b\n    b0\n    b1\n      b10\n");
  const TreeItem b = Items()[1];
  const TreeItem b1 = Items(b)[1];
  const TreeItem b10 = Items(b1)[0];
  EXPECT_EQ(Str(RecordOf(b), 2), "0,1");
  EXPECT_EQ(Str(RecordOf(b1), 2), "0,1,1");
  EXPECT_EQ(Str(RecordOf(b10), 2), "0,1,1,0");
  // The parent slot holds the index of the parent's record, the same number the parent's tree item
  // carries as item data. Items directly below the top therefore hold 0.
  EXPECT_EQ(Long(RecordOf(b), BRANCOR_LONG_PARENT), 0);
  EXPECT_EQ(Long(RecordOf(b1), BRANCOR_LONG_PARENT), static_cast<int32_t>(tree.GetItemData(b)));
  EXPECT_EQ(Long(RecordOf(b10), BRANCOR_LONG_PARENT), static_cast<int32_t>(tree.GetItemData(b1)));
  EXPECT_EQ(Long(RecordOf(b1), BRANCOR_LONG_MENUINDEX), 1);
}

// A skipped element takes its whole subtree with it, even when the elements inside are complete.
// Elements with another tag are passed over as well.
TEST_F(MenuTest, ItemsWithoutNameOrDataKindAreLeftOutWithTheirBranch) {
  ASSERT_EQ(Build(R"(<ITEM NAME="a" DATAKIND="0"/>
      <ITEM DATAKIND="0"><ITEM NAME="lost" DATAKIND="0"/></ITEM>
      <ITEM NAME="nokind"><ITEM NAME="lost too" DATAKIND="0"/></ITEM>
      <OTHER NAME="other" DATAKIND="0"/>
      <ITEM NAME="c" DATAKIND="0"/>)"),
            BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "c"}));
  // Places count ITEM elements, including the two left out, but not OTHER: a is 0, the nameless
  // one 1, nokind 2 and c 3. The position key therefore can't be used as an index into the tree's
  // children.
  EXPECT_EQ(Str(RecordOf(Items()[1]), 2), "0,3");
  // The item without DATAKIND still left its record behind.
  ASSERT_EQ(GetCData2ExtSize(Info()), 4);
  // The four records are the root, a, nokind and c. An item without a name is dropped before it
  // gets a record, while a missing DATAKIND is noticed after the record was added.
  EXPECT_EQ(Name(GetCData2ExtData(Info(), 2)), "nokind");
}

// DATASW picks the source: 1 a registered record, 15 a table as a whole, 5 the rows of a table, 90
// the data of the parent item. DATAKIND is the index in the registered list. When no value can be
// fetched, or the conversion in NAME doesn't fit its type, the label is NAME unchanged. With
// DATASW="1" and DPOSINDEX="2", the longs {5, 6, 7} give 7.
TEST_F(MenuTest, TheDataSourceDecidesLabelAndNoDataFlag) {
  AddCBrancorData2(helper, Record({}, {5, 6, 7}, {}));
  AddCBrancorData2Ext(helper, Table(3));
  const struct {
    const char* attributes;
    const char* label;
    int32_t no_data;
    bool data_record;
  } cases[] = {
      {R"(NAME="n%d" DATASW="0" DATAKIND="0" DPOSKIND="1")", "n%d", 0, false},
      {R"(NAME="%d 階" DATASW="1" DATAKIND="0" DPOSKIND="1" DPOSINDEX="2")", "7 階", 0, true},
      {R"(NAME="%d 階" DATASW="1" DATAKIND="5" DPOSKIND="1")", "%d 階", 1, false},
      {R"(NAME="%d 階" DATASW="1" DATAKIND="-1" DPOSKIND="1")", "%d 階", 0, false},
      {R"(NAME="rows=%d" DATASW="15" DATAKIND="0" DPOSKIND="85")", "rows=3", 0, true},
      {R"(NAME="rows=%d" DATASW="15" DATAKIND="4" DPOSKIND="85")", "rows=%d", 1, false},
      {R"(NAME="%s" DATASW="5" DATAKIND="0" DPOSKIND="2")", "row0", 0, true},
      {R"(NAME="%s" DATASW="5" DATAKIND="4" DPOSKIND="2")", "%s", 1, false},
      {R"(NAME="%s" DATASW="5" DATAKIND="-1" DPOSKIND="2")", "%s", 1, false},  // a missing table always flags
      {R"(NAME="%d" DATASW="90" DATAKIND="0" DPOSKIND="1")", "%d", 1, false},  // the root has no data
      {R"(NAME="n" DATASW="102" DATAKIND="0")", "n", 1, false},
      {R"(NAME="n" DATASW="102" DATAKIND="-1")", "n", 0, false},
      {R"(NAME="n%d" DATASW="7" DATAKIND="0" DPOSKIND="1")", "n%d", 0, false},
      {R"(NAME="%s!" DATASW="1" DATAKIND="0" DPOSKIND="1")", "%s!", 0, true},  // conversion of the wrong type
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    ASSERT_EQ(Build(std::string("<ITEM ") + c.attributes + "/>"), BRANCOR_OK);
    const TreeItem item = Items().at(0);
    EXPECT_EQ(tree.GetItemText(item), c.label);
    EXPECT_EQ(Long(RecordOf(item), BRANCOR_LONG_NODATA), c.no_data);
    // LongData 26 is nonzero when data was found. It is separate from the no-data flag: an item
    // with DATASW="0" has neither, and DATASW="1" with DATAKIND="-1" finds nothing and still isn't
    // flagged.
    EXPECT_EQ(Long(RecordOf(item), 26) != 0, c.data_record);
  }
}

// DPOSKIND 0, 1 and 2 read the double, long and string at DPOSINDEX, and 80, 81 and 82 give the
// sizes of those arrays. An index past the end, such as 9 in three longs, reads as 0 without
// setting the no-data flag. A row count of 0 does set it. Kind 86 shows a one-based number, so
// DPOSINDEX="4" becomes 5. A kind that isn't known gives an empty label, even for a NAME without a
// conversion.
TEST_F(MenuTest, TheValueKindPicksTheValueShown) {
  std::string long_text(1500, 'a');
  AddCBrancorData2(helper, Record({1.5, 2.5}, {11, 22, 33}, {"s0", "長い", long_text}, 9, "rec"));
  AddCBrancorData2Ext(helper, Table(2));
  AddCBrancorData2Ext(helper, Table(0));
  const struct {
    const char* attributes;
    const char* label;
    int32_t no_data;
  } cases[] = {
      {R"(NAME="%.1f" DATASW="1" DPOSKIND="0" DPOSINDEX="1")", "2.5", 0},
      {R"(NAME="%d" DATASW="1" DPOSKIND="1" DPOSINDEX="2")", "33", 0},
      {R"(NAME="%d" DATASW="1" DPOSKIND="1" DPOSINDEX="9")", "0", 0},
      {R"(NAME="[%s]" DATASW="1" DPOSKIND="2" DPOSINDEX="1")", "[長い]", 0},
      {R"(NAME="%d" DATASW="1" DPOSKIND="9")", "9", 0},
      {R"(NAME="%d" DATASW="1" DPOSKIND="80")", "2", 0},
      {R"(NAME="%d" DATASW="1" DPOSKIND="81")", "3", 0},
      {R"(NAME="%d" DATASW="1" DPOSKIND="82")", "3", 0},
      {R"(NAME="%d" DATASW="1" DPOSKIND="85")", "0", 1},  // a record has no rows
      {R"(NAME="%d" DATASW="15" DPOSKIND="85")", "2", 0},
      {R"(NAME="%d" DATASW="15" DATAKIND="1" DPOSKIND="85")", "0", 1},
      {R"(NAME="No.%d" DATASW="1" DPOSKIND="86" DPOSINDEX="4")", "No.5", 0},
      {R"(NAME="%s" DATASW="1" DPOSKIND="91")", "rec", 0},
      {R"(NAME="n" DATASW="1" DPOSKIND="42")", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    std::string attributes = c.attributes;
    // Without DATAKIND the item would be left out of the tree and Items().at(0) would throw, so
    // the cases that don't care about it get index 0.
    if (attributes.find("DATAKIND") == std::string::npos) attributes += R"( DATAKIND="0")";
    ASSERT_EQ(Build("<ITEM " + attributes + "/>"), BRANCOR_OK);
    EXPECT_EQ(tree.GetItemText(Items().at(0)), c.label);
    EXPECT_EQ(Long(RecordOf(Items().at(0)), BRANCOR_LONG_NODATA), c.no_data);
  }
  // Texts of the data are shown whole, as the grids show them.
  ASSERT_EQ(Build(R"(<ITEM DATAKIND="0" NAME="%s" DATASW="1" DPOSKIND="2" DPOSINDEX="2"/>)"), BRANCOR_OK);
  // The 49-byte limit on attributes applies to the format in NAME, not to the text put into it:
  // 1500 characters come through.
  EXPECT_EQ(tree.GetItemText(Items().at(0)), long_text);
}

// The key goes either to the long slot or to the string slot, and the other keeps its default of 0
// or "". A double is stored as text, so 1.5 becomes "1.500000". KEYSW="5" reads a table row, the
// first by default and the last under SORT="1": the rows are numbered from 100, so three rows give
// 100 or 102. A missing source leaves both slots at their defaults and doesn't fail the build.
TEST_F(MenuTest, TheKeyComesFromTheKeyRecord) {
  AddCBrancorData2(helper, Record({1.5}, {44}, {"k0", "key text"}, 12, "recname"));
  AddCBrancorData2Ext(helper, Table(3));
  const struct {
    const char* attributes;
    int32_t key;
    const char* key1;
  } cases[] = {
      {R"(KEYSW="1" KEYKIND="0")", 0, "1.500000"},
      {R"(KEYSW="1" KEYKIND="1")", 44, ""},
      {R"(KEYSW="1" KEYKIND="2" KEYINDEX="1")", 0, "key text"},
      {R"(KEYSW="1" KEYKIND="9")", 12, ""},
      {R"(KEYSW="1" KEYKIND="91")", 0, "recname"},
      {R"(KEYSW="1" KEYKIND="5")", 0, ""},
      {R"(KEYSW="15" KEYKIND="2")", 0, "header"},
      {R"(KEYSW="15" KEYKIND="9")", 7, ""},
      {R"(KEYSW="5" KEYKIND="9")", 100, ""},
      {R"(KEYSW="5" KEYKIND="9" SORT="1")", 102, ""},
      {R"(KEYSW="1" KEYKIND="9" DATAKIND="3")", 0, ""},  // no such record
      {R"(KEYSW="5" KEYKIND="9" DATAKIND="-1")", 0, ""},
      {R"(KEYSW="0" KEYKIND="9")", 0, ""},
      {R"(KEYSW="90" KEYKIND="9")", 0, ""},  // the root has no data
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    std::string attributes = c.attributes;
    if (attributes.find("DATAKIND") == std::string::npos) attributes += R"( DATAKIND="0")";
    ASSERT_EQ(Build("<ITEM NAME=\"k\" " + attributes + "/>"), BRANCOR_OK);
    const CData2* r = RecordOf(Items().at(0));
    EXPECT_EQ(Long(r, BRANCOR_LONG_KEY), c.key);
    EXPECT_EQ(Str(r, BRANCOR_STR_KEY1), c.key1);
  }
}

// SORT="1" reverses which row an item reads, but not how the items are numbered. The first item
// shows row 3 and still has menu index 0 and position key "0,0".
TEST_F(MenuTest, ATableItemBecomesOneItemPerRowInTableOrReverseOrder) {
  AddCBrancorData2Ext(helper, Table(4));
  ASSERT_EQ(Build(R"(<ITEM NAME="%s" DATAKIND="0" DATASW="5" DPOSKIND="2" SORT="1" KEYSW="5" KEYKIND="9"/>)"),
            BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"row3", "row2", "row1", "row0"}));
  const std::vector<TreeItem> rows = Items();
  const int32_t first = static_cast<int32_t>(tree.GetItemData(rows[0]));
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    const CData2* x = RecordOf(rows[r]);
    // This slot doesn't hold the row number. It is 0 on the first row item and 1 on those that
    // follow.
    EXPECT_EQ(Long(x, BRANCOR_LONG_ROW), r == 0 ? 0 : 1);
    EXPECT_EQ(Long(x, BRANCOR_LONG_MENUINDEX), r);
    // From the second row item on, the parent slot names the record of the first row item instead
    // of the tree parent's. Code that climbs through this slot must check BRANCOR_LONG_ROW first.
    EXPECT_EQ(Long(x, BRANCOR_LONG_PARENT), r == 0 ? 0 : first);
    // Keys follow the row that is read: with four rows, item 0 reads row 3 and gets 103, and item
    // 3 reads row 0 and gets 100.
    EXPECT_EQ(Long(x, BRANCOR_LONG_KEY), 103 - r);
    EXPECT_EQ(Str(x, BRANCOR_STR_POS), "0," + std::to_string(r));
  }

  // For a table row, kind 86 gives the number of the row read plus one, so row 3 is shown first as
  // "No.4".
  ASSERT_EQ(Build(R"(<ITEM NAME="No.%d" DATAKIND="0" DATASW="5" DPOSKIND="86" SORT="1"/>)"), BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"No.4", "No.3", "No.2", "No.1"}));
}

// DATASW="90" and KEYSW="90" take the data the parent item was built from. The one sub-element is
// built again under each row item and sees that row, so its label runs through 0, 10 and 20.
TEST_F(MenuTest, SubItemsOfTableRowsReadTheirRowThroughTheParent) {
  AddCBrancorData2Ext(helper, Table(3));
  ASSERT_EQ(Build(R"(<ITEM NAME="%s" DATAKIND="0" DATASW="5" DPOSKIND="2">
        <ITEM NAME="L=%d" DATAKIND="0" DATASW="90" DPOSKIND="1" KEYSW="90" KEYKIND="9"/></ITEM>)"),
            BRANCOR_OK);
  EXPECT_EQ(tree.Dump(), "top\n  row0\n    L=0\n  row1\n    L=10\n  row2\n    L=20\n");
  const TreeItem sub = Items(Items()[2])[0];
  // The parent shows row 2, whose key is 100 + 2.
  EXPECT_EQ(Long(RecordOf(sub), BRANCOR_LONG_KEY), 102);
  EXPECT_EQ(Str(RecordOf(sub), BRANCOR_STR_POS), "0,2,0");
}

// Rows are counted from the table's start, not from the item's place in the menu. Taking the menu
// place, 1, as the first row would lose row0.
TEST_F(MenuTest, ATableItemNotInFirstPlaceStillShowsEveryRowOnce) {
  AddCBrancorData2Ext(helper, Table(3));
  ASSERT_EQ(Build(R"(<ITEM NAME="head" DATAKIND="0"/><ITEM NAME="%s" DATAKIND="0" DATASW="5" DPOSKIND="2"/>)"),
            BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"head", "row0", "row1", "row2"}));
}

// A second Make without a new Read walks the existing items and updates them in place. Handles
// held by the caller stay valid, and what the user did to the tree survives.
TEST_F(MenuTest, ARefreshKeepsItemsSelectionExpansionAndImages) {
  CData2* base = Record({}, {}, {"title one"});
  CData2Ext* floors = Table(2);
  const std::string menu = R"(<ITEM NAME="%s" DATAKIND="0" DATASW="1" DPOSKIND="2">
        <ITEM NAME="floors %d" DATAKIND="0" DATASW="15" DPOSKIND="85"/></ITEM>
      <ITEM NAME="plain" DATAKIND="0"><ITEM NAME="leaf" DATAKIND="0"/></ITEM>)";
  AddCBrancorData2(helper, base);
  AddCBrancorData2Ext(helper, floors);
  ASSERT_EQ(Build(menu), BRANCOR_OK);
  const std::vector<TreeItem> first = Items();
  const TreeItem leaf = Items(first[1])[0];
  const int records = GetCData2ExtSize(Info());
  tree.Expand(first[1], plat::TreeExpand::kExpand);
  tree.SelectItem(leaf);
  // These images differ from those the menu gave, so a refresh that wrote the menu's images again
  // would be noticed.
  tree.SetItemImage(first[0], 7, 8);
  const int inserts = tree.inserts;

  // The data is changed through the pointers that were registered, without registering again. The
  // new labels appear because the helper reads these same objects during Make.
  SetCData2StrData(base, 0, "title two");
  Resize(floors, 5);
  ASSERT_EQ(Make(), BRANCOR_OK);
  EXPECT_EQ(Items(), first);
  EXPECT_EQ(Items(first[1])[0], leaf);
  // Comparing handles alone could miss an item that was added and removed again, so the insert
  // count and the list of deletions are checked too.
  EXPECT_EQ(tree.inserts, inserts);
  EXPECT_TRUE(tree.deleted.empty());
  EXPECT_EQ(tree.Dump(), "top\n  title two\n    floors 5\n  plain\n    leaf\n");
  EXPECT_TRUE(tree.IsExpanded(first[1]));
  EXPECT_EQ(tree.GetSelection(), leaf);
  EXPECT_EQ(tree.GetItemImage(first[0]), 7);
  EXPECT_EQ(tree.GetItemSelectedImage(first[0]), 8);
  // Fresh records replace those of the first build.
  EXPECT_EQ(GetCData2ExtSize(Info()), records);
  EXPECT_EQ(tree.redraws, 2);
}

// The row items are matched to rows from the front, so shrinking from 5 to 3 keeps the first three
// handles and drops the surplus at the end.
TEST_F(MenuTest, AShrunkTableLosesItsLastRowItemsChildrenFirstAndAGrownOneAppends) {
  CData2Ext* t = Table(5);
  AddCBrancorData2Ext(helper, t);
  ASSERT_EQ(Build(R"(<ITEM NAME="%s" DATAKIND="0" DATASW="5" DPOSKIND="2"><ITEM NAME="sub" DATAKIND="0"/></ITEM>)"),
            BRANCOR_OK);
  const std::vector<TreeItem> five = Items();
  ASSERT_EQ(five.size(), 5u);
  const TreeItem sub3 = Items(five[3])[0];
  const TreeItem sub4 = Items(five[4])[0];

  Resize(t, 3);
  ASSERT_EQ(Make(), BRANCOR_OK);
  EXPECT_EQ(Items(), std::vector<TreeItem>(five.begin(), five.begin() + 3));
  // Within each dropped branch the child goes before its parent, and the branches go in row order.
  EXPECT_EQ(tree.deleted, (std::vector<TreeItem>{sub3, five[3], sub4, five[4]}));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"row0", "row1", "row2"}));

  Resize(t, 5);
  ASSERT_EQ(Make(), BRANCOR_OK);
  const std::vector<TreeItem> grown = Items();
  ASSERT_EQ(grown.size(), 5u);
  // Growing again keeps the three surviving items and inserts new ones for rows 3 and 4, with
  // their sub-items. The handles deleted earlier don't come back.
  EXPECT_EQ(std::vector<TreeItem>(grown.begin(), grown.begin() + 3),
            std::vector<TreeItem>(five.begin(), five.begin() + 3));
  EXPECT_FALSE(tree.Exists(five[3]));
  EXPECT_EQ(tree.Dump(), "top\n  row0\n    sub\n  row1\n    sub\n  row2\n    sub\n  row3\n    sub\n  row4\n    sub\n");
}

// The row items are reused on a refresh, but an item behind them is deleted and inserted again. A
// handle to such an item, and any selection or expansion on it, doesn't outlast a Make.
TEST_F(MenuTest, ItemsAfterATableAreMadeAnewAfterItsRows) {
  CData2Ext* t = Table(2);
  AddCBrancorData2Ext(helper, t);
  const std::string menu =
      R"(<ITEM NAME="%s" DATAKIND="0" DATASW="5" DPOSKIND="2"/><ITEM NAME="after" DATAKIND="0"/>)";
  ASSERT_EQ(Build(menu), BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"row0", "row1", "after"}));
  const std::vector<TreeItem> before = Items();
  ASSERT_EQ(Make(), BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"row0", "row1", "after"}));
  EXPECT_EQ(Items()[1], before[1]);
  EXPECT_NE(Items()[2], before[2]);

  // No rows: the item alone, with its own name, and the rest after it.
  Resize(t, 0);
  // An empty table doesn't make its item vanish. One item remains, labelled with the raw NAME and
  // flagged as having no data. VISIBLE="3" is the way to hide it.
  ASSERT_EQ(Make(), BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"%s", "after"}));
  EXPECT_EQ(Long(RecordOf(Items()[0]), BRANCOR_LONG_NODATA), 1);
}

// VISIBLE="0" gives an item a record but no tree item. A refresh must therefore match menu
// elements to tree items without counting the hidden ones, or c would be inserted a second time.
TEST_F(MenuTest, AHiddenItemLeavesNoGapAndARefreshNoDuplicate) {
  const std::string menu = R"(<ITEM NAME="a" DATAKIND="0"/><ITEM NAME="b" DATAKIND="0" VISIBLE="0"/>
      <ITEM NAME="c" DATAKIND="0" VISIBLE="1"/>)";
  ASSERT_EQ(Build(menu), BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "c"}));
  // The hidden b still uses up place 1, so c is "0,2" although it is the second item in the tree.
  EXPECT_EQ(Str(RecordOf(Items()[1]), BRANCOR_STR_POS), "0,2");
  const std::vector<TreeItem> first = Items();
  ASSERT_EQ(Make(), BRANCOR_OK);
  EXPECT_EQ(Items(), first);
  // The hidden item's record is in the tree info all the same: root, a, b, c.
  EXPECT_EQ(GetCData2ExtSize(Info()), 4);
}

// The same menu is made twice, first with nothing registered and then with the data present. The
// second Make must add the item without reading the menu again.
TEST_F(MenuTest, VisibleThreeShowsAnItemOnlyWhenItsDataExists) {
  // Both objects are registered again in later cases after ClearBrancorAllData, so clearing must
  // drop the references without destroying them. The table has one row, so that DATASW="5" also
  // yields exactly one item.
  CData2* record = Record({}, {}, {});
  CData2Ext* table = Table(1);
  const struct {
    const char* attributes;
    const char* map_key;  // registered under this key, or in the lists when null
  } cases[] = {
      {R"(DATASW="1" DATAKIND="0")", nullptr},
      {R"(DATASW="0" DATAKIND="0")", nullptr},
      {R"(DATASW="15" DATAKIND="0")", nullptr},
      {R"(DATASW="5" DATAKIND="0")", nullptr},
      {R"(DATASW="1" DATAKIND="-1" ADDMAPKEY="_x")", "0_x"},
      {R"(DATASW="5" DATAKIND="-1")", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    const std::string menu = std::string(R"(<ITEM NAME="v" VISIBLE="3" )") + c.attributes + "/>";
    // This has to come before Build. Data left from the case before would make the item visible at
    // once.
    ClearBrancorAllData(helper);
    ASSERT_EQ(Build(menu), BRANCOR_OK);
    EXPECT_TRUE(Items().empty());
    // While hidden, the item still has its record, at index 1 behind the root's, with VISIBLE in
    // LongData 17.
    EXPECT_EQ(Long(GetCData2ExtData(Info(), 1), 17), 3);

    if (c.map_key) {
      // With DATAKIND="-1" the data is looked up by key instead of by index. The key of this first
      // item is "0" followed by its ADDMAPKEY, giving "0_x" or plain "0", and it is kept in
      // StrData 3.
      AddCBrancorData2Map(helper, c.map_key, record);
      AddCBrancorData2ExtMap(helper, c.map_key, table);
    } else {
      AddCBrancorData2(helper, record);
      AddCBrancorData2Ext(helper, table);
    }
    ASSERT_EQ(Make(), BRANCOR_OK);
    ASSERT_EQ(Items().size(), 1u);
    if (c.map_key) {
      EXPECT_EQ(Str(RecordOf(Items()[0]), 3), c.map_key);
    }
  }
}

// A table found by its key is spread over rows just like one found by its index.
TEST_F(MenuTest, MapKeyedTablesExpandIntoRows) {
  AddCBrancorData2ExtMap(helper, "0/frames", Table(2));
  ASSERT_EQ(Build(R"(<ITEM NAME="%s" DATAKIND="-1" DATASW="5" DPOSKIND="2" ADDMAPKEY="/frames"/>)"), BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"row0", "row1"}));
}

// EXPAND is applied again in each Make. The value 2 opens and can be repeated without harm, while
// 3 toggles, so the second Make closes what the first one opened.
TEST_F(MenuTest, ExpandActsAfterTheSubItemsAreBuilt) {
  const std::string menu = R"(<ITEM NAME="open" DATAKIND="0" EXPAND="2"><ITEM NAME="c" DATAKIND="0"/></ITEM>
      <ITEM NAME="toggle" DATAKIND="0" EXPAND="3"><ITEM NAME="c" DATAKIND="0"/></ITEM>
      <ITEM NAME="odd" DATAKIND="0" EXPAND="9"><ITEM NAME="c" DATAKIND="0"/></ITEM>)";
  ASSERT_EQ(Build(menu), BRANCOR_OK);
  EXPECT_TRUE(tree.IsExpanded(Items()[0]));
  EXPECT_TRUE(tree.IsExpanded(Items()[1]));
  EXPECT_FALSE(tree.IsExpanded(Items()[2]));
  // An unknown value is stored as it was read and has no effect on the tree.
  EXPECT_EQ(Long(RecordOf(Items()[2]), 13), 9);
  ASSERT_EQ(Make(), BRANCOR_OK);
  EXPECT_TRUE(tree.IsExpanded(Items()[0]));
  EXPECT_FALSE(tree.IsExpanded(Items()[1]));
}

TEST_F(MenuTest, AnAttributeOf49BytesIsReadWholeAndALongerOneCut) {
  const std::string exact = std::string(45, 'n') + "階%d";  // 45 + 2 + 2 bytes
  AddCBrancorData2(helper, Record({}, {3}, {}));
  // The first NAME is exactly 49 bytes and keeps its final "%d", so the value 3 can still be put
  // in. The second has 60 bytes and loses the last 11.
  ASSERT_EQ(Build(R"(<ITEM NAME=")" + exact + R"(" DATAKIND="0" DATASW="1" DPOSKIND="1"/>
      <ITEM NAME=")" +
                  std::string(60, 'm') + R"(" DATAKIND="0" USERKEY=")" + std::string(48, 'k') + "漢" + R"("/>)"),
            BRANCOR_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{std::string(45, 'n') + "階3", std::string(49, 'm')}));
  EXPECT_EQ(Name(RecordOf(Items()[0])), exact);
  // The key is 48 bytes plus a two-byte character, 50 in all. A cut at 49 would leave half a
  // character, so the whole character is dropped and 48 bytes remain.
  EXPECT_EQ(Str(RecordOf(Items()[1]), BRANCOR_STR_USERKEY1), std::string(48, 'k'));
}

// Reading empties the tree info before the new menu is known to be usable. After a failure the
// tree still shows its items, but they have no records behind them.
TEST_F(MenuTest, AMissingMenuFileFailsAndTheTreeStaysAsItWas) {
  ASSERT_EQ(Build(R"(<ITEM NAME="a" DATAKIND="0"/>)"), BRANCOR_OK);
  const std::string before = tree.Dump();
  const TreeItem a = Items()[0];

  // The recorder must exist before the call, since the failed read reports itself in a message
  // box.
  testsupport::MessageRecorder recorder;
  EXPECT_EQ(ReadBrancorTreeMenu(helper, dir.file("missing.xml").c_str()), BRANCOR_FILE_NOT_READ);
  EXPECT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(GetCData2ExtSize(Info()), 0);
  EXPECT_EQ(RecordOf(a), nullptr);  // the item's handle names no record now

  // After a failed read, Make reports an incomplete root rather than a missing one, and returns
  // before it touches the tree.
  EXPECT_EQ(Make(), BRANCOR_ROOT_INCOMPLETE);
  EXPECT_EQ(tree.Dump(), before);
  EXPECT_TRUE(tree.deleted.empty());
  EXPECT_EQ(GetCData2ExtSize(Info()), 0);
  EXPECT_EQ(RecordOf(a), nullptr);
}

// Read accepts these three menus. It is Make that judges the root, and it does so before changing
// any item.
TEST_F(MenuTest, ARootWithoutVersionOrNameOrNoRootAtAllFails) {
  ASSERT_EQ(Build(R"(<ITEM NAME="a" DATAKIND="0"/>)"), BRANCOR_OK);
  const std::string before = tree.Dump();

  ASSERT_EQ(Read(R"(<ITEM NAME="b" DATAKIND="0"/>)", R"(NAME="top")"), BRANCOR_OK);
  EXPECT_EQ(Make(), BRANCOR_ROOT_INCOMPLETE);
  // VERSION is checked before the root's record is added, so nothing is left in the tree info.
  EXPECT_EQ(GetCData2ExtSize(Info()), 0);

  ASSERT_EQ(Read(R"(<ITEM NAME="b" DATAKIND="0"/>)", R"(VERSION="2.0")"), BRANCOR_OK);
  EXPECT_EQ(Make(), BRANCOR_ROOT_INCOMPLETE);
  // Here VERSION was present and the record had already been added when the missing NAME was
  // noticed. One record in the tree info is thus no proof of a successful Make.
  ASSERT_EQ(GetCData2ExtSize(Info()), 1);
  EXPECT_EQ(Str(GetCData2ExtData(Info(), 0), 0), "2.0");

  testsupport::WriteBytes(dir.file("other.xml"), R"(<MENU VERSION="1" NAME="top"><ITEM NAME="b" DATAKIND="0"/></MENU>)");
  ASSERT_EQ(ReadBrancorTreeMenu(helper, dir.file("other.xml").c_str()), BRANCOR_OK);
  EXPECT_EQ(Make(), BRANCOR_NO_ROOT);

  EXPECT_EQ(tree.Dump(), before);
  EXPECT_EQ(RecordOf(Items()[0]), nullptr);
}

// If the tree already has a top item, Make builds below it and leaves its text and images alone.
// NAME of the root then goes unseen in the tree.
TEST_F(MenuTest, AFreshTreeGetsItsTopItemAndAnExistingOneIsReused) {
  const TreeItem mine = tree.InsertLastChild({}, "caller's top", 5, 6);
  // Item data 0 ties the caller's item to the root's record, which is at index 0.
  tree.SetItemData(mine, 0);
  ASSERT_EQ(Build(R"(<ITEM NAME="a" DATAKIND="0"/>)"), BRANCOR_OK);
  EXPECT_EQ(Top(), mine);
  EXPECT_EQ(tree.GetItemText(mine), "caller's top");
  EXPECT_EQ(tree.GetItemImage(mine), 5);
  EXPECT_EQ(Labels(), std::vector<std::string>{"a"});
}

// The first child of the given parent serves as the template, and its menu settings are applied to
// the row given by the position argument.
TEST_F(MenuTest, InsertCopiesTheFirstBranchAsANewLastChild) {
  AddCBrancorData2Ext(helper, Table(3));
  ASSERT_EQ(Build(R"(<ITEM NAME="group" DATAKIND="0">
        <ITEM NAME="%s" DATAKIND="0" DATASW="5" DPOSKIND="2" IMAGENO="3" SELECTIMAGENO="4">
          <ITEM NAME="a" DATAKIND="0"><ITEM NAME="deep" DATAKIND="0"/></ITEM>
          <ITEM NAME="b%d" DATAKIND="0" DATASW="90" DPOSKIND="1"/></ITEM></ITEM>)"),
            BRANCOR_OK);
  const TreeItem group = Items()[0];
  const int records = GetCData2ExtSize(Info());

  // Position 2 selects the row to show, not the place among the siblings: the new item comes last,
  // as the fourth child, and reads "row2" although the template shows row 0.
  CData2* branch = InsertBrancorTreeMenu(&tree, helper, group, 2, 0, "K");
  ASSERT_NE(branch, nullptr);
  const TreeItem added = Items(group).back();
  EXPECT_EQ(Items(group).size(), 4u);
  // The returned pointer is the record held in the tree info, not a copy for the caller.
  EXPECT_EQ(RecordOf(added), branch);
  EXPECT_EQ(tree.GetItemText(added), "row2");
  EXPECT_EQ(tree.GetItemImage(added), 3);
  EXPECT_EQ(tree.GetItemSelectedImage(added), 4);
  EXPECT_EQ(Long(branch, BRANCOR_LONG_MENUINDEX), 2);
  EXPECT_EQ(Str(branch, BRANCOR_STR_USERKEY1), "K");
  // Two levels only; the template's sub-item labels are built for the same row.
  EXPECT_EQ(Labels(added), (std::vector<std::string>{"a", "b0"}));
  // The template's "a" has a child "deep", which isn't copied. The new "a" is a leaf, which is why
  // it can serve below as a parent with nothing to copy.
  EXPECT_TRUE(Items(Items(added)[0]).empty());
  const CData2* b = RecordOf(Items(added)[1]);
  // A sub-item's user key is the given key plus its own place, so b, the second child, gets "K,1".
  // Its menu index is the inserted position, 2, and not that place.
  EXPECT_EQ(Str(b, BRANCOR_STR_USERKEY1), "K,1");
  EXPECT_EQ(Long(b, BRANCOR_LONG_MENUINDEX), 2);
  // Three records are appended: the branch, a and b. Existing indices don't move, so the items
  // already in the tree keep their records.
  EXPECT_EQ(GetCData2ExtSize(Info()), records + 3);

  // Nothing to copy: no parent, a leaf, or a first child that carries no record.
  EXPECT_EQ(InsertBrancorTreeMenu(&tree, helper, {}, 0, 0, "L"), nullptr);
  const TreeItem leaf = Items(added)[0];
  EXPECT_EQ(InsertBrancorTreeMenu(&tree, helper, leaf, 0, 0, "L"), nullptr);
  const TreeItem foreign = tree.InsertLastChild({}, "foreign", 0, 0);
  tree.InsertLastChild(foreign, "no record", 0, 0);
  EXPECT_EQ(InsertBrancorTreeMenu(&tree, helper, foreign, 0, 0, "L"), nullptr);
  // The refused calls return null without having added a record.
  EXPECT_EQ(GetCData2ExtSize(Info()), records + 3);
}

}  // namespace
