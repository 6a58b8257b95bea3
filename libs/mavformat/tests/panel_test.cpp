// The panel data file: one data-tree item per panel number, gathered from the panel keywords.
#include "mav_test_util.h"

namespace {

using mavtest::MavHandle;

// Owns the table for the length of one test: the destructor deletes it, so helpers take the struct
// by reference and never a copy.
struct PanelFile {
  PanelFile() : table(CreateCData2Ext()) {}
  ~PanelFile() { DeleteCData2Ext(table); }
  CData2Ext* table;
};

// Writes the panel file of the object and reads it back.
void WriteAndRead(CPallixMavData* mav, const testsupport::ScratchDir& dir, PanelFile& file) {
  const std::string path = dir.file("panel.bin");
  // A failed ASSERT leaves only this helper; the calling test runs on and then checks a table that
  // was not filled.
  ASSERT_EQ(WriteCPallixPanlDataBinaryFile(mav, path.c_str()), 0);
  ASSERT_EQ(ReadCPallixPanlDataBinaryFile(file.table, path.c_str()), 0);
}

// Gives the item numbers in stored order, unsorted, so comparing the result checks the order of
// the items as well.
std::vector<int> Numbers(CData2Ext* table) {
  std::vector<int> out;
  for (int i = 0; i < GetCData2ExtSize(table); ++i) out.push_back(GetCData2No(GetCData2ExtData(table, i)));
  return out;
}

TEST(PanelFile, ItemsFollowTheWeightLinesRanges) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  AddCPallixMavPanlWeigRecord(mav, 1, 3, 1.5, 0, 0, 0, 0, 8, 0, 0, 0, 0, 10.5);
  // The range runs backwards, 5 to 4, yet covers both panels; item 5 keeps the ends as given,
  // L60=5 and L61=4.
  AddCPallixMavPanlWeigRecord(mav, 5, 4, 2.5, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0);
  AddCPallixMavPanlDataRecord(mav, 2, 2, 7);
  // Reaches from 3 to 9, but only weight lines create items: panels 3 to 5 take these values and 6
  // to 9 get no item.
  AddCPallixMavPanlCordRecord(mav, 3, 9, 4, 5, 6.5, 7.5);
  AddCPallixMavPanlDataRecord(mav, 20, 30, 1);  // covers no panel of a weight line
  PanelFile file;
  WriteAndRead(mav, dir, file);

  CData2* header = AsCData2(file.table);
  EXPECT_EQ(GetCData2ArraySize(header, CDATA2_ARRAY_DOUBLE), 10);
  EXPECT_EQ(GetCData2ArraySize(header, CDATA2_ARRAY_LONG), 100);
  EXPECT_EQ(GetCData2ArraySize(header, CDATA2_ARRAY_STR), 10);
  mavtest::ExpectSlots(header, "L0=1 L1=100 L2=100 L3=10 L4=0", "header");

  ASSERT_EQ(Numbers(file.table), (std::vector<int>{1, 2, 3, 4, 5}));
  CData2* item1 = GetCData2ExtData(file.table, 0);
  CData2* item2 = GetCData2ExtData(file.table, 1);
  CData2* item3 = GetCData2ExtData(file.table, 2);
  CData2* item5 = GetCData2ExtData(file.table, 4);
  EXPECT_EQ(GetCData2ArraySize(item1, CDATA2_ARRAY_DOUBLE), 100);
  EXPECT_EQ(GetCData2ArraySize(item1, CDATA2_ARRAY_STR), 10);
  // Each keyword fills its own block of slots: 20 on for *PanlData, 40 on for *PanlCord, 60 on for
  // *PanlWeig. The block's first integer is the line's first panel number, so L20=0 means that no
  // such line covers the panel.
  mavtest::ExpectSlots(item1, "L60=1 L61=3 L62=8 D60=1.5 D69=10.5 L20=0 L40=0", "item 1");
  mavtest::ExpectSlots(item2, "L20=2 L21=2 L22=7 L40=0 L60=1", "item 2");
  mavtest::ExpectSlots(item3, "L20=0 L40=3 L41=9 L42=4 L43=5 D40=6.5 D41=7.5", "item 3");
  mavtest::ExpectSlots(item5, "L60=5 L61=4 L62=9 D60=2.5 D69=0 L40=3", "item 5");
}

TEST(PanelFile, LaterLinesWinAndNumbersAreNotCutTo16Bits) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  AddCPallixMavPanlWeigRecord(mav, 3, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
  AddCPallixMavPanlWeigRecord(mav, 1, 3, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0);
  AddCPallixMavPanlWeigRecord(mav, 65537, 65537, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0);
  PanelFile file;
  WriteAndRead(mav, dir, file);
  // Items stand in the order in which their numbers first appear: 3 from the first line, then 1
  // and 2 from the second, which also overwrites panel 3 in place. Cut to 16 bits, 65537 would be
  // 1 and would replace panel 1's L62=2 with 3.
  ASSERT_EQ(Numbers(file.table), (std::vector<int>{3, 1, 2, 65537}));
  mavtest::ExpectSlots(GetCData2ExtData(file.table, 0), "L62=2 D60=2", "panel 3");
  mavtest::ExpectSlots(GetCData2ExtData(file.table, 1), "L62=2", "panel 1");
  mavtest::ExpectSlots(GetCData2ExtData(file.table, 3), "L62=3 D60=3", "panel 65537");
}

TEST(PanelFile, WithoutPanelsOnlyTheHeaderIsWritten) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  PanelFile file;
  WriteAndRead(mav, dir, file);
  EXPECT_EQ(GetCData2ExtSize(file.table), 0);
  for (const char* keyword : {"*Panl", "*PanlWeig", "*PanlData", "*PanlCord"}) {
    // LineCountOf gives -1 for a keyword without a list, so 0 means that the list is there and
    // empty.
    EXPECT_EQ(mavtest::LineCountOf(mav, keyword), 0) << keyword;
  }
}

TEST(PanelFile, HugeRangesAreBoundedByTheTable) {
  // A range over two thousand million numbers must neither run for ever nor exhaust memory.
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes;  // the data tree reports the missing folder
  MavHandle mav;
  AddCPallixMavPanlWeigRecord(mav, 1, 2000000000, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
  // The widest int range: a plain int counter cannot step past its upper end to finish the loop.
  AddCPallixMavPanlWeigRecord(mav, -2147483647 - 1, 2147483647, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
  // The missing folder alone accounts for the -1; what counts for the ranges is that the call
  // returns at all.
  EXPECT_EQ(WriteCPallixPanlDataBinaryFile(mav, dir.file("missing/panel.bin").c_str()), -1);
}

TEST(PanelFile, FailuresGiveMinusOne) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes;
  MavHandle mav;
  PanelFile file;
  EXPECT_EQ(WriteCPallixPanlDataBinaryFile(mav, dir.file("missing/panel.bin").c_str()), -1);
  EXPECT_EQ(ReadCPallixPanlDataBinaryFile(file.table, dir.file("none.bin").c_str()), -1);
  // A cut file is refused, not thrown out of the library.
  AddCPallixMavPanlWeigRecord(mav, 1, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
  const std::string path = dir.file("panel.bin");
  ASSERT_EQ(WriteCPallixPanlDataBinaryFile(mav, path.c_str()), 0);
  const std::string bytes = testsupport::ReadBytes(path);
  testsupport::WriteBytes(path, bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(ReadCPallixPanlDataBinaryFile(file.table, path.c_str()), -1);
}

}  // namespace
