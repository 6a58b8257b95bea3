// Model tables: default names, record numbers and counters, element groups, element devices,
// frames, floors, wave groups and cases, and the record-limit message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model_helpers.h"
#include "platform/textfile.h"

namespace {

using namespace mt;
using testsupport::MessageRecorder;

// Pins what a model from Full() holds before anything is added. Tests further down add to these
// tables without creating them first, so a changed default here can shift their expected numbers
// too.
TEST(FullModel, HasVersionCreationTimeAndEveryTable) {
  Model m = Full();
  EXPECT_EQ(GetVK08DataVersion(m.get()), 210);
  // Only the length of this text is compared, so the result does not depend on what the text says
  // when the test runs.
  EXPECT_EQ(Str(GetMorrantData(m.get()), 0).size(), 13u);
  EXPECT_EQ(Dim(GetMorrantData(m.get()), CDATA2_ARRAY_LONG), 101);
  // The fixed base records all carry number 0; the list header holds the title defaults.
  CData2Ext* base = GetVK08BaseData(m.get());
  ASSERT_EQ(Size(base), 3);
  // Since the three numbers are equal, a base record can be told apart by its position but not by
  // its number.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetCData2No(Row(base, i)), 0);
  EXPECT_EQ(Str(AsCData2(base), 0), "Untitled");
  EXPECT_EQ(L(AsCData2(base), 5), 1);
  // The foundation starts with one floor of no points and no grid longs.
  CData2Ext* kiso = GetVK08KisoData(m.get());
  ASSERT_EQ(Size(kiso), 1);
  EXPECT_EQ(Str(Row(kiso, 0), 0), "1FL");
  EXPECT_EQ(L(Row(kiso, 0), 2), 0);
  EXPECT_EQ(L(Row(kiso, 0), 3), 0);
  // The point table is looked up with the floor's record number, read from the row itself rather
  // than assumed to equal the row index.
  EXPECT_EQ(Size(GetVK08KisoHatenData(m.get(), GetCData2No(Row(kiso, 0)))), 0);
  // Direction 1 is X and 0 is Y, here and in every later call that takes isX.
  for (int isX : {0, 1}) {
    EXPECT_NE(GetVK08FramData(m.get(), isX), nullptr);
    EXPECT_NE(GetVK08SwayData(m.get(), isX), nullptr);
    EXPECT_NE(GetVK08RockData(m.get(), isX), nullptr);
  }
  for (int axis : {0, 1, 2}) EXPECT_NE(GetVK08GridData(m.get(), axis), nullptr);
  EXPECT_NE(GetVK08DeviceListData(m.get()), nullptr);
  EXPECT_NE(GetVK08DeviceInitList(m.get()), nullptr);
}

// A storey's name comes from how many records there are, its number from a counter that only goes
// up. Three adds give numbers 0, 1, 2; after one is deleted, the next add is named from the count
// of two, so "3F" occurs twice, but its number is 3. Code that must identify a storey therefore
// needs the number, not the name.
TEST(StoryTable, NamesFollowTheCountAndNumbersNeverComeBack) {
  Model m = Full();
  for (int i = 0; i < 3; ++i) AddVK08KaiDataItem(m.get());
  CData2Ext* kai = GetVK08KaiData(m.get());
  EXPECT_EQ(Str(Row(kai, 2), 0), "3F");
  EXPECT_EQ(GetCData2No(Row(kai, 2)), 2);
  EXPECT_EQ(DeleteVK08KaiDataItem(m.get(), 1), 1);
  CData2* again = AddVK08KaiDataItem(m.get());
  EXPECT_EQ(Str(again, 0), "3F");
  EXPECT_EQ(GetCData2No(again), 3);
  EXPECT_EQ(Dim(again, CDATA2_ARRAY_DOUBLE), 20);
  EXPECT_EQ(Dim(again, CDATA2_ARRAY_LONG), 20);
  EXPECT_EQ(Dim(again, CDATA2_ARRAY_STR), 5);
  // Emptying keeps the counter; a new record goes on from it.
  EXPECT_EQ(SetVK08KaiDataItemNum(m.get(), 0), 0);
  EXPECT_EQ(GetCData2No(AddVK08KaiDataItem(m.get())), 4);
  // Out-of-range indexes change nothing.
  EXPECT_EQ(DeleteVK08KaiDataItem(m.get(), 5), 1);
  // The delete above returned 1 although index 5 does not exist, so its result does not tell
  // whether a record went. The count does.
  EXPECT_EQ(GetVK08KaiDataNum(m.get()), 1);
}

// Setting an item overwrites the number the table gave the record: the added storey had 0 and ends
// with the 9 of the record handed in. A caller that wants to keep the old number has to put it
// into its record first.
TEST(StoryTable, SetItemCarriesTheRecordNumber) {
  Model m = Full();
  AddVK08KaiDataItem(m.get());
  Record r(CreateCData2());
  SetCData2(r.get(), 20, 20, 5);
  SetCData2No(r.get(), 9);
  SetCData2StrData(r.get(), 0, "B1");
  SetVK08KaiDataItem(m.get(), r.get(), 0);
  EXPECT_EQ(GetCData2No(Row(GetVK08KaiData(m.get()), 0)), 9);
  EXPECT_EQ(Str(Row(GetVK08KaiData(m.get()), 0), 0), "B1");
  // Index 1 equals the count. Setting there does not append, unlike an add.
  SetVK08KaiDataItem(m.get(), r.get(), 1);  // no record there
  EXPECT_EQ(GetVK08KaiDataNum(m.get()), 1);
}

// The model keeps one table object for its whole life and replaces the rows inside it, so a
// pointer fetched earlier, such as kai, still shows the new content after a set.
TEST(SetList, CopiesDeeplyAndKeepsOwnContentWhenHandedItself) {
  Model m = Full();
  for (int i = 0; i < 2; ++i) AddVK08KaiDataItem(m.get());
  CData2Ext* kai = GetVK08KaiData(m.get());
  // Here source and destination are the same table. Clearing the destination before copying would
  // lose both rows, so this case has to be caught first.
  EXPECT_EQ(SetVK08KaiData(m.get(), kai), kai);
  EXPECT_EQ(Size(kai), 2);
  Table source(CreateCData2Ext());
  AddCData2ExtDataType3(source.get(), 1, 1, 1);
  SetVK08KaiData(m.get(), source.get());
  EXPECT_EQ(Size(kai), 1);
  // Different row addresses prove a deep copy: the source can be changed or freed without touching
  // the model.
  EXPECT_NE(Row(kai, 0), Row(source.get(), 0));
}

// The limit is tested from both sides: exactly 30000 records post nothing, and the add that makes
// 30001 posts once. The record is still added, so the message is a notice and not a refusal.
TEST(RecordLimit, PostedToTheParentWindowOncePast30000) {
  MessageRecorder recorder;
  Model m = Full();
  // Any distinct address will do as a window here, because the test compares the pointer and never
  // uses what it points to.
  int window = 0;
  ASSERT_EQ(SetVK08DataParentWnd(m.get(), &window), 1);
  ASSERT_EQ(SetVK08KaiDataItemNum(m.get(), 30000), 30000);
  EXPECT_TRUE(recorder.posts.empty());
  CData2* added = AddVK08KaiDataItem(m.get());
  ASSERT_NE(added, nullptr);
  // The 30000 records took numbers 0 to 29999, so the counter stands at 30000 for the next one.
  EXPECT_EQ(GetCData2No(added), 30000);
  ASSERT_EQ(recorder.posts.size(), 1u);
  EXPECT_EQ(recorder.posts[0].target, &window);
  EXPECT_EQ(recorder.posts[0].message, 1025u);
  EXPECT_EQ(recorder.posts[0].wparam, 0u);
  EXPECT_EQ(recorder.posts[0].lparam, 1);
  EXPECT_EQ(GetVK08KaiDataNum(m.get()), 30001);
  // The window lives with the model object, never in its header.
  EXPECT_EQ(L(GetMorrantData(m.get()), 2), 0);
}

// The count goes past the limit twice, once by resizing to 30002 and once by adding, so both ways
// must cope with a window that was never set.
TEST(RecordLimit, NothingIsPostedWithoutParentWindow) {
  MessageRecorder recorder;
  Model m = Full();
  SetVK08KaiDataItemNum(m.get(), 30002);
  AddVK08KaiDataItem(m.get());
  EXPECT_TRUE(recorder.posts.empty());
  // Without a model there is nothing to store the window in, and the call reports that with 0
  // instead of the 1 it gives on success.
  EXPECT_EQ(SetVK08DataParentWnd(nullptr, &recorder), 0);
}

// With a value as third argument, resizing also fills in the groups. The value 2 caps the pair in
// longs 1 and 2: row i gets min(i, 1) and min(i + 1, 2), so the rows read 0-1, 1-2 and then 1-2
// again, because the third would pass the cap. Record numbers start at 1 here, in step with the
// names.
TEST(ElementGroups, ResizedWithValueGivesGroupDefaults) {
  Model m = HeaderOnly();
  ASSERT_EQ(SetVK08ElmGroupDataItemNum(m.get(), 3, 2), 3);
  CData2Ext* groups = GetVK08ElmGroupData(m.get());
  struct Expect {
    int32_t no, l0, l1, l2, l4;
    const char* name;
  };
  const Expect expected[] = {{1, 2, 0, 1, 1, "1"}, {2, 2, 1, 2, 1, "2"}, {3, 2, 1, 2, 1, "3"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CData2* g = Row(groups, i);
    EXPECT_EQ(GetCData2No(g), expected[i].no);
    EXPECT_EQ(L(g, 0), expected[i].l0);
    EXPECT_EQ(L(g, 1), expected[i].l1);
    EXPECT_EQ(L(g, 2), expected[i].l2);
    EXPECT_EQ(L(g, 4), expected[i].l4);
    EXPECT_EQ(Str(g, 0), expected[i].name);
  }
  // A plain add goes on with the last default value.
  CData2* fourth = AddVK08ElmGroupDataItem(m.get());
  EXPECT_EQ(L(fourth, 2), 2);
  // Long 0 is not carried on: the resize with a value set it to 2, a plain add leaves it 0.
  EXPECT_EQ(L(fourth, 0), 0);
  EXPECT_EQ(SetVK08ElmGroupDataItemNum(m.get(), 1, 0), 1);
}

// The element rows are made at the moment the frame is added, one for each group present then. The
// groups must therefore be set up first; the four set here give four element rows, four device
// rows and a 4 in longs 0 and 3 of the frame.
TEST(Frames, NewFrameGetsOneElementRowPerElementGroup) {
  Model m = Full();
  SetVK08ElmGroupDataItemNum(m.get(), 4, 0);
  CData2* frame = AddVK08FramDataItem(m.get(), 1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Str(frame, 0), "X1");
  EXPECT_EQ(L(frame, 0), 4);
  EXPECT_EQ(L(frame, 3), 4);
  EXPECT_EQ(L(frame, 2), 0);
  // -1 stands for a grid reference that has not been filled in; 0 would be a real grid line.
  for (int slot : {4, 5, 6, 7}) EXPECT_EQ(L(frame, slot), -1);
  CData2Ext* elements = GetVK08FramElement(m.get(), 1, 0);
  CData2Ext* devices = GetVK08FramElmDevice(m.get(), 1, 0);
  ASSERT_EQ(Size(elements), 4);
  ASSERT_EQ(Size(devices), 4);
  CData2Ext* groups = GetVK08ElmGroupData(m.get());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Str(Row(elements, i), 0), std::to_string(i + 1) + "EL");
    // An element points to its group by record number, not by row, so it does not depend on the
    // group's place in the table.
    EXPECT_EQ(L(Row(elements, i), 1), GetCData2No(Row(groups, i)));
    EXPECT_EQ(L(Row(elements, i), 3), -1);
    EXPECT_EQ(L(Row(devices, i), 0), 100);
  }
  // Counts the device rows that hold number 100, which is what every new row starts with, hence
  // all four.
  EXPECT_EQ(GetVK08FramElmDeviceNum(m.get(), 1, 0, 100), 4);
  // Each direction counts its own frames: one X frame already exists, yet the first Y frame is
  // still number one by name.
  EXPECT_EQ(Str(AddVK08FramDataItem(m.get(), 0), 0), "Y1");
  // An inserted frame is named after the index it goes in at, 0 here, with a suffix, while an
  // added one is named from the count.
  EXPECT_EQ(Str(InsertVK08FramDataItem(m.get(), 1, 0), 0), "X0(insert)");
  EXPECT_EQ(GetVK08FramElementNum(m.get(), 1, 0), 4);
  // Deleting a frame takes its element table along.
  EXPECT_EQ(DeleteVK08FramDataItem(m.get(), 1, 0), 1);
  EXPECT_EQ(GetVK08FramDataNum(m.get(), 1), 1);
  EXPECT_EQ(GetVK08FramElement(m.get(), 1, 5), nullptr);
}

// The number of element rows and the count in long 3 of the frame are separate values. Resizing
// the tables to 5 leaves long 3 at 2, and a caller that wants both changed has to write long 3
// itself.
TEST(Frames, ElementCountResizesBothTablesAndKeepsTheFrameCount) {
  Model m = Full();
  SetVK08ElmGroupDataItemNum(m.get(), 2, 0);
  CData2* frame = AddVK08FramDataItem(m.get(), 1);
  SetVK08FramDataItemElementNum(m.get(), 1, 0, 5);
  EXPECT_EQ(GetVK08FramElementNum(m.get(), 1, 0), 5);
  EXPECT_EQ(Size(GetVK08FramElmDevice(m.get(), 1, 0)), 5);
  EXPECT_EQ(L(frame, 3), 2);
  // Rows beyond the storeys take the element groups again from the first.
  CData2Ext* groups = GetVK08ElmGroupData(m.get());
  CData2Ext* elements = GetVK08FramElement(m.get(), 1, 0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // With two groups, rows 0 to 4 take groups 0, 1, 0, 1, 0.
    EXPECT_EQ(L(Row(elements, i), 1), GetCData2No(Row(groups, i % 2)));
    EXPECT_EQ(Str(Row(elements, i), 3), "標準");
  }
  SetVK08FramDataItemElementNum(m.get(), 1, 0, 1);
  EXPECT_EQ(GetVK08FramElementNum(m.get(), 1, 0), 1);
  EXPECT_EQ(Size(GetVK08FramElmDevice(m.get(), 1, 0)), 1);
}

// Grid references filled in by default: (long 4, long 5, long 6, long 7) per frame position.
TEST(Frames, DefaultGridReferences) {
  Model m = Full();
  SetVK08GridDataItemNum(m.get(), 0, 3);  // X lines 0, 1, 2
  SetVK08GridDataItemNum(m.get(), 1, 2);  // Y lines 0, 1
  for (int i = 0; i < 3; ++i) {
    AddVK08FramDataItem(m.get(), 0);
    AddVK08FramDataItem(m.get(), 1);
  }
  // One reference is set by hand before the defaults are filled in. The fill must leave it alone
  // and complete the rest, so Y frame 1 ends as 7, 0, 1, 1.
  SetCData2LongData(Row(GetVK08FramData(m.get(), 0), 1), 4, 7);
  SetVK08FramDataSetDefData(m.get(), 0);
  SetVK08FramDataSetDefData(m.get(), 1);
  struct Case {
    int isX, position;
    int32_t l4, l5, l6, l7;
  };
  const Case cases[] = {
      {0, 2, 2, 0, 2, 1}, {0, 0, 0, 0, 0, 1}, {0, 1, 7, 0, 1, 1},  // Y frames: X line at i, first/last Y
      {1, 0, 0, 0, 2, 0},
      {1, 1, 0, 1, 2, 1},
      {1, 2, 0, 0, 2, 0},  // X frames: first/last X, Y line at i
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "isX " << c.isX << " position " << c.position);
    CData2* f = Row(GetVK08FramData(m.get(), c.isX), c.position);
    EXPECT_EQ(L(f, 4), c.l4);
    EXPECT_EQ(L(f, 5), c.l5);
    EXPECT_EQ(L(f, 6), c.l6);
    EXPECT_EQ(L(f, 7), c.l7);
  }
}

// A missing grid table is not the same as one with too few lines. Without the X table longs 4 and
// 6 stay -1, while the Y references are still filled in from the one Y line.
TEST(Frames, DefaultGridReferencesNeedAGridTable) {
  Model m = Full();
  AddVK08FramDataItem(m.get(), 1);
  // A header-only model has no grid tables, so copying an axis from it removes that table from the
  // target.
  Model none = HeaderOnly();
  CopyVK08DataGrid(none.get(), m.get(), 0);  // drops the X lines
  SetVK08GridDataItemNum(m.get(), 1, 1);
  SetVK08FramDataSetDefData(m.get(), 1);
  CData2* f = Row(GetVK08FramData(m.get(), 1), 0);
  EXPECT_EQ(L(f, 4), -1);
  EXPECT_EQ(L(f, 6), -1);
  EXPECT_EQ(L(f, 5), 0);
}

// Element row i and device row i belong together by position alone, so every insert and delete has
// to hit both tables at the same index. The tags in long 10 make a slip visible: 1, 2, 3 become 0,
// 1, 2, 3 after the insert at 0, and 0, 1, 3 after deleting index 2.
TEST(ElementTables, InsertAndDeleteKeepDeviceRowsPaired) {
  Model m = Full();
  for (int i = 0; i < 3; ++i) AddVK08MssDataItem(m.get());
  CData2Ext* rows = GetVK08MssData(m.get());
  CData2Ext* devices = GetVK08MssDataElmDevice(m.get());
  for (int i = 0; i < 3; ++i) SetCData2LongData(Row(devices, i), 10, i + 1);  // tag device rows
  ASSERT_NE(InsertVK08MssDataItem(m.get(), 0), nullptr);
  ASSERT_EQ(Size(devices), 4);
  EXPECT_EQ(L(Row(devices, 0), 10), 0);
  EXPECT_EQ(L(Row(devices, 0), 0), 100);
  EXPECT_EQ(L(Row(devices, 1), 10), 1);
  DeleteVK08MssDataItem(m.get(), 2);  // the second of the original rows
  ASSERT_EQ(Size(rows), 3);
  ASSERT_EQ(Size(devices), 3);
  EXPECT_EQ(L(Row(devices, 1), 10), 1);
  EXPECT_EQ(L(Row(devices, 2), 10), 3);
  // A refused insert must leave the device table alone as well; an extra device row would shift
  // every pair after it.
  EXPECT_EQ(InsertVK08MssDataItem(m.get(), 9), nullptr);
  EXPECT_EQ(Size(devices), 3);
}

TEST(ElementTables, DefaultsPerElementKind) {
  Model m = Full();
  // Groups exist before any row is added, so a group of 0 in the mss and sway rows is their own
  // default and not the result of an empty group table.
  SetVK08ElmGroupDataItemNum(m.get(), 2, 0);
  struct Case {
    const char* label;
    std::function<CData2*()> add;
    const char* name;
    int kindSlot;   // long holding the two-value kind, 2 when new
    int32_t group;  // long 1
  };
  // The lambdas hold the plain pointer, which is valid because m is declared earlier and outlives
  // them.
  CVK08Data* p = m.get();
  const Case cases[] = {
      {"mss", [p] { return AddVK08MssDataItem(p); }, "Mss1", 7, 0},
      {"base mss", [p] { return AddVK08BaseMssDataItem(p); }, "Bm1", 6, 1},
      {"x sway", [p] { return AddVK08SwayDataItem(p, 1); }, "X-Sw1", 7, 0},
      {"y sway", [p] { return AddVK08SwayDataItem(p, 0); }, "Y-Sw1", 7, 0},
      {"x rocking", [p] { return AddVK08RockDataItem(p, 1); }, "X-Rc1", 7, 1},
      {"y rocking", [p] { return AddVK08RockDataItem(p, 0); }, "Y-Rc1", 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CData2* row = c.add();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Str(row, 0), c.name);
    // The slot differs by kind: base mss rows keep this value in long 6, the other kinds in long
    // 7.
    EXPECT_EQ(L(row, c.kindSlot), 2);
    EXPECT_EQ(Str(row, 3), "標準");
    EXPECT_EQ(L(row, 0), 0);
    EXPECT_EQ(L(row, 3), -1);
    EXPECT_EQ(L(row, 1), c.group);
    EXPECT_EQ(Dim(row, CDATA2_ARRAY_DOUBLE), 30);
  }
  // Sway rows take neither a group number nor the second device.
  EXPECT_EQ(L(Row(GetVK08SwayData(p, 1), 0), 5), 0);
  EXPECT_EQ(L(Row(GetVK08RockData(p, 1), 0), 5), 100);
}

// Device rows keep every value when their tables are copied (the editors' copies, the undo
// snapshots) and when the project file is stored and read again: a rule on a skeleton it does
// not usually go with, a third plastic value, more decimals than the grid shows.
TEST(ElementDevices, KeepEveryValueOnCopyAndStore) {
  struct Case {
    const char* label;
    int32_t device, rule, skeleton;
    double d5;
    const char* s0;
    const char* s1;
  };
  const Case cases[] = {
      {"slip rule on a trilinear skeleton", 100, 4, 2, 0, "2.5", ""},
      {"degrading rule on a bilinear skeleton", 100, 7, 1, -1, "3", ""},
      {"rule with its parameter not set", 100, 9, 2, 0, "1.234", ""},
      {"typed automatic value", 101, 0, 0, 0, "", "1.234567"},
      {"automatic zero as typed", 101, 0, 0, 0, "", "0"},
      {"catalogue device", 7, 9, 9, -1, "12.345", "0"},
  };
  testsupport::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Model m = Full();
    CData2* row = AddVK08MssDataItem(m.get());
    SetCData2LongData(row, 0, c.device);  // the element follows the device row's number
    CData2* v = Row(GetVK08MssDataElmDevice(m.get()), 0);
    // The device row must carry the same number as its element. If they differed, the copy would
    // reset the row and the values under test would be lost for a reason that has nothing to do
    // with copying.
    SetCData2LongData(v, 0, c.device);
    SetCData2LongData(v, 1, c.rule);
    SetCData2LongData(v, 2, c.skeleton);
    SetCData2DoubleData(v, 5, c.d5);
    SetCData2StrData(v, 0, c.s0);
    SetCData2StrData(v, 1, c.s1);
    Model copy = HeaderOnly();
    CopyVK08DataMss(m.get(), copy.get());
    EXPECT_TRUE(SameRecord(Row(GetVK08MssDataElmDevice(copy.get()), 0), v, false)) << "copied";
    // The label becomes the file name, so the label of a new case has to be unique and usable as a
    // file name.
    const std::string path = dir.file(std::string(c.label) + ".vkpd");
    ASSERT_EQ(WriteModel(m.get(), path), 1);
    Model opened = Full();
    ASSERT_EQ(ReadModel(opened.get(), path), 1);
    EXPECT_TRUE(SameRecord(Row(GetVK08MssDataElmDevice(opened.get()), 0), v, false)) << "stored and read";
  }
}

// A copy keeps a device row's value texts as they stand, whatever form they come in: a tidier
// text of the same number would still be a change the engineer did not make.
TEST(ElementDevices, ValueTextsAreCopiedAsTheyStand) {
  // Many of these would change if read as a number and printed again: "1.5" and "1.50" are the
  // same number, "-0.00" may lose its sign, "99999999999999999999.99" has more digits than a
  // double holds, and "abc" or "1,00" may not parse at all.
  const char* const texts[] = {"1.50",
                               "1.5",
                               "0.00",
                               "-0.00",
                               "-0.01",
                               "00.50",
                               "+1.00",
                               "1.",
                               ".50",
                               "1e3",
                               "1.005",
                               "-1.999",
                               " 1.00",
                               "1.00 ",
                               "1,00",
                               "abc",
                               "",
                               "-",
                               "1234567890123.45",
                               "12345678901234.56",
                               "99999999999999999999.99",
                               "0.12345",
                               "-0.00000",
                               "0.00000",
                               "1.23456",
                               "12.345678",
                               "9999999999.99999",
                               "99999999999.99999",
                               "nan",
                               "-inf"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Model m = Full();
    // Gives two rows per text, row 0 with device 100 and row 1 with device 101. The checks below
    // read string 0 of the first and string 1 of the second.
    for (int32_t device : {100, 101}) {
      CData2* row = AddVK08MssDataItem(m.get());
      SetCData2LongData(row, 0, device);
      CData2* v = Row(GetVK08MssDataElmDevice(m.get()), GetVK08MssDataNum(m.get()) - 1);
      SetCData2LongData(v, 0, device);
      SetCData2StrData(v, 0, text);
      SetCData2StrData(v, 1, text);
    }
    Model copy = HeaderOnly();
    CopyVK08DataMss(m.get(), copy.get());
    EXPECT_EQ(Str(Row(GetVK08MssDataElmDevice(copy.get()), 0), 0), text);
    EXPECT_EQ(Str(Row(GetVK08MssDataElmDevice(copy.get()), 1), 1), text);
  }
}

// The device row follows the device named by its element row.
TEST(ElementDevices, SyncFollowsTheElementsDevice) {
  struct Case {
    const char* label;
    int32_t l2, l0, l5;  // element row
    int32_t rowDevice;   // device row number before
    int32_t expectDevice;
    bool keepsValues;
  };
  // The element's device is long 0 while long 2 is 0, and long 5 once long 2 is set. If the device
  // row holds another number it is cleared and takes the new one, as when 100 becomes 7. With 155
  // the number changes from 3 but the values stay, and with equal numbers nothing is touched.
  const Case cases[] = {
      {"follows long 0", 0, 7, 0, 100, 7, false},
      {"kept device takes only the number", 0, 155, 0, 3, 155, true},
      {"follows long 5 when long 2 is set", 1, 7, 8, 100, 8, false},
      {"same device leaves the row", 0, 7, 0, 7, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Model m = Full();
    // Device 8 gets an entry with a telling 8.5, so the case that resets to 8 would show it in
    // double 3 if the source's list were consulted.
    CData2* initial = AddCData2ExtDataType3(GetVK08DeviceInitList(m.get()), 50, 50, 10);
    SetCData2No(initial, 8);
    SetCData2DoubleData(initial, 3, 8.5);
    CData2* row = AddVK08MssDataItem(m.get());
    SetCData2LongData(row, 2, c.l2);
    SetCData2LongData(row, 0, c.l0);
    SetCData2LongData(row, 5, c.l5);
    CData2* v = Row(GetVK08MssDataElmDevice(m.get()), 0);
    SetCData2LongData(v, 0, c.rowDevice);
    // 42 marks the row: it is still there after the copy if the values were kept, and 0 if the row
    // was reset.
    SetCData2DoubleData(v, 4, 42);
    Model copy = HeaderOnly();
    CopyVK08DataMss(m.get(), copy.get());
    CData2* w = Row(GetVK08MssDataElmDevice(copy.get()), 0);
    EXPECT_EQ(L(w, 0), c.expectDevice);
    EXPECT_EQ(D(w, 4), c.keepsValues ? 42 : 0);
    // Element-type device tables have no owner: a reset row is only cleared.
    EXPECT_EQ(D(w, 3), 0);
  }
}

// Unlike the element tables above, a reset frame device row is refilled from the initial list of
// the model it is copied into, looked up by device number.
TEST(ElementDevices, FrameDeviceRowsResetFromTheOwnersInitialList) {
  Model source = Full();
  SetVK08ElmGroupDataItemNum(source.get(), 1, 0);
  AddVK08FramDataItem(source.get(), 1);
  // The document's model owns its frame element tables and knows the initial device values.
  Model document = Full();
  CopyVK08Data(source.get(), document.get());
  // Changed after the full copy, and only in the element row. The device row still holds another
  // number, so copying the single frame finds a mismatch and resets the row.
  SetCData2LongData(Row(GetVK08FramElement(source.get(), 1, 0), 0), 0, 12);
  CData2* initial = AddCData2ExtDataType3(GetVK08DeviceInitList(document.get()), 50, 50, 10);
  SetCData2No(initial, 12);
  SetCData2DoubleData(initial, 3, 8.5);
  SetCData2Name(initial, "damper");
  ASSERT_EQ(CopyVK08DataFramItem(source.get(), document.get(), 1, 0), 1);
  CData2* v = Row(GetVK08FramElmDevice(document.get(), 1, 0), 0);
  EXPECT_EQ(L(v, 0), 12);
  EXPECT_EQ(D(v, 3), 8.5);
  EXPECT_EQ(Name(v), "damper");
  // The initial record's values and name are taken over but not its record number: the row keeps 0
  // and does not become 12.
  EXPECT_EQ(GetCData2No(v), 0);
  // A model without the device number leaves the row cleared.
  Model bare = Full();
  CopyVK08Data(source.get(), bare.get());
  SetCData2LongData(Row(GetVK08FramElement(source.get(), 1, 0), 0), 0, 13);
  CopyVK08DataFramItem(source.get(), bare.get(), 1, 0);
  v = Row(GetVK08FramElmDevice(bare.get(), 1, 0), 0);
  EXPECT_EQ(L(v, 0), 13);
  EXPECT_EQ(D(v, 3), 0);
  // There is no frame 3, so nothing is copied and the result is 0.
  EXPECT_EQ(CopyVK08DataFramItem(source.get(), bare.get(), 1, 3), 0);
}

// A direction of frames copied whole: each element table sized to its frame's element count,
// and every device row synchronised with its element, its texts kept as they stand; the rows the
// sizing adds have none.
TEST(ElementDevices, WholeFrameCopiesSizeAndSynchroniseEveryTable) {
  struct Case {
    const char* label;
    int tableRows;
    int frameCount;
  };
  // Long 3 of the frame decides the size of the copy, not the rows present in the source. In "rows
  // to add" one source row becomes three: row 0 is reset to device 12, rows 1 and 2 are new with
  // device 100 and no text. In "rows to drop" three rows become one.
  const Case cases[] = {{"rows as counted", 2, 2}, {"rows to add", 1, 3}, {"rows to drop", 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Model source = Full();
    SetVK08ElmGroupDataItemNum(source.get(), 3, 0);
    CData2* frame = AddVK08FramDataItem(source.get(), 1);
    SetVK08FramDataItemElementNum(source.get(), 1, 0, c.tableRows);
    // Written directly because resizing the element table does not update this count, which lets
    // the two disagree.
    SetCData2LongData(frame, 3, c.frameCount);
    CData2Ext* devices = GetVK08FramElmDevice(source.get(), 1, 0);
    for (int i = 0; i < Size(devices); ++i) SetCData2StrData(Row(devices, i), 0, "2.5");
    // The first element names another device than its device row holds.
    SetCData2LongData(Row(GetVK08FramElement(source.get(), 1, 0), 0), 0, 12);
    Model copy = Full();
    CopyVK08DataFram(source.get(), copy.get(), 1);
    ASSERT_EQ(Size(GetVK08FramElement(copy.get(), 1, 0)), c.frameCount);
    CData2Ext* copied = GetVK08FramElmDevice(copy.get(), 1, 0);
    ASSERT_EQ(Size(copied), c.frameCount);
    EXPECT_EQ(L(Row(copied, 0), 0), 12);
    // The text "2.5" belonged to the old device, so it must not survive the change to device 12.
    EXPECT_EQ(Str(Row(copied, 0), 0), "");
    for (int i = 1; i < c.frameCount; ++i) {
      EXPECT_EQ(L(Row(copied, i), 0), 100) << i;
      EXPECT_EQ(Str(Row(copied, i), 0), i < c.tableRows ? "2.5" : "") << i;
    }
  }
}

// With a Z grid table present, an added floor gets its own position in long 2 and a 1 in long 3,
// and each floor brings an empty point table.
TEST(Floors, NamesGridLongsAndPointTables) {
  Model m = Full();
  for (int i = 0; i < 3; ++i) AddVK08FlorDataItem(m.get());
  CData2Ext* floors = GetVK08FlorData(m.get());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Str(Row(floors, i), 0), std::to_string(i + 1) + "FL");
    EXPECT_EQ(L(Row(floors, i), 2), i);
    EXPECT_EQ(L(Row(floors, i), 3), 1);
    EXPECT_EQ(Size(GetVK08HatenData(m.get(), i, 30)), 0);
  }
  CData2* inserted = InsertVK08FlorDataItem(m.get(), 1);
  // The name shows the index of the insert, but long 2 is 3, the number of floors before the
  // insert, just as a floor added at the end would get. Long 3 stays 0, where an added floor has
  // 1.
  EXPECT_EQ(Str(inserted, 0), "1FL(insert)");
  EXPECT_EQ(L(inserted, 2), 3);
  EXPECT_EQ(L(inserted, 3), 0);
  EXPECT_NE(GetVK08HatenData(m.get(), 3, 30), nullptr);
  // Of the codes tried here only 30 leads to a point table; another code or an unknown floor gives
  // null, so callers have to check the result.
  EXPECT_EQ(GetVK08HatenData(m.get(), 3, 160), nullptr);
  EXPECT_EQ(GetVK08HatenData(m.get(), 3, 31), nullptr);
  EXPECT_EQ(GetVK08HatenData(m.get(), 42, 30), nullptr);
  DeleteVK08FlorDataItem(m.get(), 1);
  EXPECT_EQ(GetVK08HatenData(m.get(), 3, 30), nullptr);
}

TEST(Floors, WithoutZGridLeaveTheGridLongs) {
  Model m = Full();
  // The temporary model lives until the end of this statement, long enough for the copy to read
  // from its pointer.
  CopyVK08DataGrid(HeaderOnly().get(), m.get(), 2);
  ASSERT_EQ(GetVK08GridData(m.get(), 2), nullptr);
  CData2* floor = AddVK08FlorDataItem(m.get());
  EXPECT_EQ(L(floor, 2), 0);
  // This is the check that tells the two situations apart: a first floor has 0 in long 2 either
  // way, but long 3 would be 1 with a Z grid.
  EXPECT_EQ(L(floor, 3), 0);
}

// Group numbers start at 1, unlike the storeys, which start at 0. An inserted group is named from
// the count and gets no suffix, so the one put in at index 0 is "Group-2".
TEST(WaveGroups, NamesNumbersAndCaseTables) {
  Model m = Full();
  CData2* first = AddVK08WaveGroupDataItem(m.get());
  EXPECT_EQ(Str(first, 0), "Group-1");
  EXPECT_EQ(GetCData2No(first), 1);
  EXPECT_EQ(GetVK08WaveCaseData(m.get(), 0) != nullptr, true);
  EXPECT_EQ(GetVK08WaveCaseDataNum(m.get(), 0), 0);
  CData2* inserted = InsertVK08WaveGroupDataItem(m.get(), 0);
  EXPECT_EQ(Str(inserted, 0), "Group-2");
  EXPECT_EQ(GetCData2No(inserted), 2);
  // Here a bad index is reported with 0, while deleting a storey that does not exist returns 1.
  EXPECT_EQ(DeleteVK08WaveGroupDataItem(m.get(), 5), 0);
  EXPECT_EQ(DeleteVK08WaveGroupDataItem(m.get(), 0), 1);
  EXPECT_EQ(GetVK08WaveGroupDataNum(m.get()), 1);
}

TEST(WaveGroups, MakeMissingCaseTablesNumbersUnnumberedGroups) {
  Model m = Full();
  for (int i = 0; i < 4; ++i) AddVK08WaveGroupDataItem(m.get());  // counter 5
  CData2Ext* list = GetVK08WaveGroupData(m.get());
  Table copy(CreateCData2Ext());
  CopyCData2Ext(list, copy.get());
  // A group with number 0 has no case table to be found by, which is the state the repair below
  // has to deal with.
  SetCData2No(Row(copy.get(), 1), 0);
  SetVK08WaveGroupData(m.get(), copy.get());
  EXPECT_EQ(GetVK08WaveCaseData(m.get(), 1), nullptr);
  // The result is 4 although one group had lost its number, so it is not the number of groups
  // repaired.
  EXPECT_EQ(ChcekVK08WaveGroupMakeCase(m.get()), 4);
  EXPECT_EQ(GetCData2No(Row(list, 1)), 5);
  EXPECT_NE(GetVK08WaveCaseData(m.get(), 1), nullptr);
  // The repair took 5 from the same counter, so the next group gets 6. If the counter had not
  // moved, two groups would share number 5.
  EXPECT_EQ(GetCData2No(AddVK08WaveGroupDataItem(m.get())), 6);
}

// Checks the layout of a case record, which repeats for three directions. For d = 2 these are
// strings 2 and 5, longs 22 and 23, and doubles 21 to 23 and 26. Index 36 is the highest used, so
// a record needs at least 37 doubles, 34 longs and 7 strings.
void ExpectCaseDefaults(CData2* c, const std::string& name) {
  EXPECT_EQ(Str(c, 0), name);
  EXPECT_DOUBLE_EQ(D(c, 1), 0.005);
  EXPECT_DOUBLE_EQ(D(c, 2), 0.01);
  for (int d = 1; d <= 3; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(Str(c, d), "指定しない");
    EXPECT_EQ(Str(c, d + 3), "");
    EXPECT_EQ(L(c, 10 * d + 2), 2);
    EXPECT_EQ(L(c, 10 * d + 3), 0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(D(c, 10 * d + k), 0);
    EXPECT_EQ(D(c, 10 * d + 6), 1);
  }
}

TEST(WaveCases, DefaultsOnAddInsertResizeAndInit) {
  Model m = Full();
  AddVK08WaveGroupDataItem(m.get());
  AddVK08WaveCaseDataItem(m.get(), 0);
  CData2* c = GetVK08WaveCaseDataItem(m.get(), 0, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Dim(c, CDATA2_ARRAY_DOUBLE), 50);
  ExpectCaseDefaults(c, "Case-1");
  // Inserted in front, yet named from the count, so "Case-2" now stands before "Case-1".
  ExpectCaseDefaults(InsertVK08WaveCaseDataItem(m.get(), 0, 0), "Case-2");
  EXPECT_EQ(DeleteVK08WaveCaseDataItem(m.get(), 0, 2), 0);
  EXPECT_EQ(GetVK08WaveCaseDataNum(m.get(), 0), 2);
  EXPECT_EQ(DeleteVK08WaveCaseDataItem(m.get(), 0, 1), 1);

  Record r(CreateCData2());
  // The record must have its full size before the defaults are written, since this one was made
  // outside any table that would have sized it.
  SetCData2(r.get(), 50, 50, 10);
  InitVK08WaveCaseItem(r.get());
  ExpectCaseDefaults(r.get(), "Case-0");

  // A group resized to two cases through the copy gets two default cases.
  Model view = HeaderOnly();
  AddVK08WaveGroupDataItem(m.get());
  // Long 0 of a group is its case count. It says 2 while the group's case table is still empty, so
  // the copy has to make both cases itself.
  SetCData2LongData(GetVK08WaveGroupDataItem(m.get(), 1), 0, 2);
  EXPECT_EQ(CopyVK08DataWaveGroupItem(m.get(), view.get(), 1), 2);
  ExpectCaseDefaults(GetVK08WaveCaseDataItem(view.get(), 1, 0), "Case-1");
  ExpectCaseDefaults(GetVK08WaveCaseDataItem(view.get(), 1, 1), "Case-2");
}

TEST(ModesAndNodes, SizedFromTheFloorCount) {
  Model m = Full();
  // The sizes here and in the storey test fit three per floor plus five: 10 floors give 35, 3 give
  // 14 and 2 give 11.
  EXPECT_EQ(SetVK08ModeDataFlorNum(m.get(), 10), 35);
  EXPECT_EQ(GetVK08ModeDataNum(m.get()), 35);
  EXPECT_EQ(SetVK08SettenDataFlorNum(m.get(), 2), 11);
  EXPECT_EQ(Dim(Row(GetVK08SettenData(m.get()), 0), CDATA2_ARRAY_LONG), 100);
}

TEST(ElementTypes, AccessByCode) {
  Model m = Full();
  AddVK08MssDataItem(m.get());
  AddVK08MssDataItem(m.get());
  AddVK08RockDataItem(m.get(), 0);
  SetCData2LongData(Row(GetVK08MssDataElmDevice(m.get()), 1), 0, 7);
  // The result is the number of element rows behind the code: two mss rows for 61, one Y rocking
  // row for 152, none for 80.
  EXPECT_EQ(UpdateVK08DataElmTypeAll(m.get(), 61), 2);
  EXPECT_EQ(UpdateVK08DataElmTypeAll(m.get(), 152), 1);
  EXPECT_EQ(UpdateVK08DataElmTypeAll(m.get(), 80), 0);
  // Codes 60 and 61 both reach the mss rows. One of the two device rows was set to 7 and the other
  // kept 100, so each number is counted once.
  EXPECT_EQ(GetVK08ElmTypeDeviceNum(m.get(), 60, 7), 1);
  EXPECT_EQ(GetVK08ElmTypeDeviceNum(m.get(), 60, 100), 1);
  EXPECT_NE(GetVK08ElmTypeData(m.get(), 72), nullptr);
  EXPECT_EQ(GetVK08ElmTypeData(m.get(), 110), nullptr);
  EXPECT_EQ(GetVK08ElmTypeData(m.get(), 65), nullptr);
  EXPECT_EQ(UpdateVK08DataElmTypeRow(1, 2, 3, 4), 1);
}

TEST(FrameDevices, UpdateByDeviceNumber) {
  Table source(CreateCData2Ext());
  Table target(CreateCData2Ext());
  for (int i = 0; i < 3; ++i) {
    CData2* r = AddCData2ExtDataType3(source.get(), 1, 2, 1);
    SetCData2No(r, i);
    SetCData2LongData(r, 0, i == 1 ? 5 : 7);
    SetCData2LongData(r, 1, 10 + i);
  }
  CData2* existing = AddCData2ExtDataType3(target.get(), 1, 2, 1);
  SetCData2No(existing, 0);
  // Rows are picked by the device in long 0 and matched by record number. Source rows 0 and 2 hold
  // device 7: number 0 exists in the target and is overwritten with 10, number 2 is appended, and
  // row 1 with device 5 is passed over.
  UpdateVK08DataFramElmDevice(source.get(), target.get(), 7);
  ASSERT_EQ(Size(target.get()), 2);
  EXPECT_EQ(L(Row(target.get(), 0), 1), 10);
  EXPECT_EQ(GetCData2No(Row(target.get(), 1)), 2);
}

// A storey inserted or deleted: the stories and the modes follow the floors only while their
// counts are the ones the floors give; a spring's kept floors of another group follow them too,
// and are dropped when they name the deleted floor (they could never be written again).
TEST(Storeys, StoriesModesAndKeptSpringFloorsFollowTheFloorsOnlyWhereTheyMatch) {
  // Longs 21 and 22 of a spring: floors of its own; long 23 the group they go with.
  constexpr int kOwnFloors = 21, kOwnGroup = 23;
  struct Case {
    const char* what;
    bool insert;
    int index, stories, modes;
    std::vector<std::string> storiesAfter;
    int modesAfter;
    int ownGroup, ownLower, ownUpper;
  };
  // Three floors give 14 modes, so 3 and 14 count as in step. Kept floors count from 1, with 0 as
  // the base. Deleting index 1 removes floor 2, which the spring's 0-2 names, so its group becomes
  // 0. Inserting at index 0 moves floor 2 up to 3 and leaves the base alone, giving 0-3. The
  // remaining stories keep their names.
  const Case cases[] = {
      {"delete, counts in step", false, 1, 3, 14, {"1F", "3F"}, 11, 0, 0, 2},
      {"delete, stories of their own", false, 1, 4, 14, {"1F", "2F", "3F", "4F"}, 11, 0, 0, 2},
      {"delete, modes of their own", false, 1, 3, 20, {"1F", "3F"}, 20, 0, 0, 2},
      {"insert, counts in step", true, 0, 3, 14, {"0F(insert)", "1F", "2F", "3F"}, 17, 2, 0, 3},
      {"insert, stories of their own", true, 0, 2, 14, {"1F", "2F"}, 17, 2, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = Full();
    SetVK08FlorDataItemNum(m.get(), 3);
    SetVK08KaiDataItemNum(m.get(), c.stories);
    SetVK08ModeDataNum(m.get(), c.modes);
    SetVK08ElmGroupDataItemNum(m.get(), 3, 3);  // base-1, 1-2, 2-3: records 1, 2, 3
    SetVK08MssDataItemNum(m.get(), 1);
    CData2* spring = Row(GetVK08MssData(m.get()), 0);
    SetCData2LongData(spring, 1, 1);
    // Floors kept with group 2 while the spring is in group 1: not written, but kept.
    SetCData2LongData(spring, kOwnFloors, 0);
    SetCData2LongData(spring, kOwnFloors + 1, 2);
    SetCData2LongData(spring, kOwnGroup, 2);
    // The branches can go without braces because GoogleTest's assertion macros are built to avoid
    // a dangling else.
    if (c.insert)
      ASSERT_NE(InsertVK08Storey(m.get(), c.index), nullptr);
    else
      ASSERT_EQ(DeleteVK08Storey(m.get(), c.index), 1);
    std::vector<std::string> stories;
    for (int i = 0; i < GetVK08KaiDataNum(m.get()); ++i) stories.push_back(Str(Row(GetVK08KaiData(m.get()), i), 0));
    EXPECT_EQ(stories, c.storiesAfter);
    EXPECT_EQ(GetVK08ModeDataNum(m.get()), c.modesAfter);
    // Deleting index 1 leaves the base-1 group standing, so the spring must stay and only its kept
    // floors may go.
    ASSERT_EQ(GetVK08MssDataNum(m.get()), 1) << "its group 1 stands below the floor";
    spring = Row(GetVK08MssData(m.get()), 0);
    EXPECT_EQ(L(spring, kOwnGroup), c.ownGroup);
    // With group 0 the kept floors no longer mean anything, so their values are left unchecked.
    if (c.ownGroup) {
      EXPECT_EQ(L(spring, kOwnFloors), c.ownLower);
      EXPECT_EQ(L(spring, kOwnFloors + 1), c.ownUpper);
    }
  }
  // An index past the floors deletes nothing and moves nothing.
  Model m = Full();
  SetVK08FlorDataItemNum(m.get(), 2);
  SetVK08ElmGroupDataItemNum(m.get(), 2, 2);
  // With two floors the last index is 1. The groups must be left alone as well, because removing
  // one while the floors stay would put the two tables out of step.
  EXPECT_EQ(DeleteVK08Storey(m.get(), 2), 0);
  EXPECT_EQ(GetVK08ElmGroupDataNum(m.get()), 2);
}

}  // namespace
