/*
 * Checks how a data tree reads its XML form and writes its text form, using small files made in a
 * scratch directory plus one stored damaged file. Three of the read tests fill the table first, so
 * they can tell what a read replaces, what it keeps and what a failed read leaves alone. Outcomes
 * are judged by the returned code, the table's contents and the message boxes caught by the
 * recorder. The write test compares whole files byte for byte, line ends included.
 */
#include <gtest/gtest.h>

#include <string>

#include "Lodric.h"
#include "testsupport.h"

namespace {

using testsupport::MessageRecorder;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

// Owns one table for the length of a scope. The own record is the table itself seen as a record,
// so it is never freed separately. Do not copy a Table: both copies would delete the same pointer.
struct Table {
  CData2Ext* t = CreateCData2Ext();
  ~Table() { DeleteCData2Ext(t); }
  CData2* own() { return AsCData2(t); }
};

std::string Name(const CData2* r) {
  char buffer[2048];
  GetCData2Name(r, buffer, sizeof buffer);
  return buffer;
}

// The buffer is larger than the 1023 characters that a read keeps of a string, so a cut seen in a
// test comes from the data tree and not from this helper.
std::string Str(const CData2* r, int i) {
  char buffer[2048];
  GetCData2StrData(r, i, buffer, sizeof buffer);
  return buffer;
}

// Wraps table elements in a valid root. Cases about a damaged or missing root write their whole
// text themselves instead.
std::string Doc(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<ROOT VERSION=\"1\">\r\n" + body + "</ROOT>\r\n";
}

// A table that already holds an own record and a child, to see what a read changes.
void Prefill(Table& table) {
  SetCData2No(table.own(), 77);
  SetCData2Name(table.own(), "old");
  // The counts are doubles, longs, strings: one double and two longs, which makes long 1 a valid
  // slot for the value 5 set next.
  SetCData2(table.own(), 1, 2, 0);
  SetCData2LongData(table.own(), 1, 5);
  // The empty child makes the size 1, so an untouched table can be told from one whose children
  // were cleared.
  AddCData2ExtDataType3(table.t, 0, 0, 0);
}

TEST(DataTreeXml, DocumentLevelResults) {
  ScratchDir dir;
  struct {
    const char* what;
    std::string xml;  // null-like "" means: no file at all
    int result;
    int children;  // after the read
    int no;        // the own record's number after the read
  } cases[] = {
      {"no table element: children go, own record stays", Doc(""), 0, 0, 77},
      {"root without VERSION", "<ROOT><CDATA2EXT><CDATA2 NO=\"1\"/></CDATA2EXT></ROOT>", -103, 1, 77},
      {"no ROOT element at all", "<OTHER VERSION=\"1\"></OTHER>", -102, 1, 77},
      {"empty file", " ", -102, 1, 77},
      {"missing file", "", -101, 1, 77},
      {"own record and two children",
       Doc("<CDATA2EXT><CDATA2 NO=\"9\" NAME=\"own\"/>\r\n<ARRAY>\r\n<CDATA2 NO=\"1\"/>\r\n<CDATA2 NO=\"2\"/>\r\n"
           "</ARRAY></CDATA2EXT>\r\n"),
       0, 2, 9},
      {"only the first table element counts",
       Doc("<CDATA2EXT><CDATA2 NO=\"3\"/></CDATA2EXT><CDATA2EXT><CDATA2 NO=\"4\"/><ARRAY><CDATA2/></ARRAY>"
           "</CDATA2EXT>"),
       0, 0, 3},
      // Each unclosed tag once searched the rest of the file for its end: minutes under the
      // sanitizers. Nothing ends the root, so it holds no table element.
      {"root followed by 32,000 unclosed elements",
       [] {
         std::string xml = "<ROOT VERSION=\"1\">";
         for (int i = 0; i < 32000; ++i) xml += "<a>";
         return xml;
       }(),
       0, 0, 77},
  };
  // Each case gets a new table and recorder, so records and boxes of one case cannot count in the
  // next.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageRecorder rec;
    Table table;
    Prefill(table);
    const std::string path = dir.file(c.xml.empty() ? "missing.xml" : "t.xml");
    if (!c.xml.empty()) WriteBytes(path, c.xml);
    EXPECT_EQ(ReadCData2ExtXml(table.t, path.c_str()), c.result);
    EXPECT_EQ(GetCData2ExtSize(table.t), c.children);
    EXPECT_EQ(GetCData2No(table.own()), c.no);
    // Only -101 puts up a message box. The codes -102 and -103 are returned silently, which leaves
    // the report to the caller.
    EXPECT_EQ(rec.boxes.size(), c.result == -101 ? 1u : 0u);
    // A failed read must leave the own record's name and longs alone, not just its number and the
    // child count checked above.
    if (c.result != 0) {
      EXPECT_EQ(Name(table.own()), "old");
      EXPECT_EQ(GetCData2LongData(table.own(), 1), 5);
    }
  }
}

// One document mixes good items with odd ones: indexes outside the array, a missing index, a
// missing value, numbers with trailing letters, a number too large for 32 bits and a negative
// array size. None of them makes the read fail; each expectation below shows what becomes of one.
TEST(DataTreeXml, RecordsAndItems) {
  const std::string long_text(1500, 'L');
  // clang-format off
  const std::string xml = Doc(
      "<CDATA2EXT>\r\n"
      "<CDATA2 NO=\"5\" NAME=\"設定\" LNGDATASIZE=\"3\" DBLDATASIZE=\"2\" STRDATASIZE=\"2\">\r\n"
      "<LNGDATA>\r\n<ITEM INDEX=\"0\" DATA=\"11\"/>\r\n<ITEM INDEX=\"2\" DATA=\" 42abc\"/>\r\n"
      "<ITEM INDEX=\"5\" DATA=\"99\"/>\r\n<ITEM INDEX=\"-1\" DATA=\"99\"/>\r\n</LNGDATA>\r\n"
      "<LNGDATA>\r\n<ITEM INDEX=\"1\" DATA=\"7\"/>\r\n</LNGDATA>\r\n"
      "<DBLDATA>\r\n<ITEM INDEX=\"0\" DATA=\"1.5e2xyz\"/>\r\n<ITEM INDEX=\"1\"/>\r\n</DBLDATA>\r\n"
      "<STRDATA>\r\n<ITEM INDEX=\"0\" DATA=\"" + long_text + "\"/>\r\n<ITEM DATA=\"no index\"/>\r\n"
      "<ITEM INDEX=\"1\" DATA=\"表示\"/>\r\n</STRDATA>\r\n"
      "</CDATA2>\r\n"
      "<ARRAY>\r\n"
      "<CDATA2 NO=\"1\" NAME=\"a\" LNGDATASIZE=\"1\"><LNGDATA><ITEM INDEX=\"0\" DATA=\"3000000000\"/></LNGDATA>"
      "</CDATA2>\r\n"
      "<CDATA2 NAME=\"b\" DBLDATASIZE=\"-4\" STRDATASIZE=\"1\"><STRDATA><ITEM INDEX=\"0\"/></STRDATA></CDATA2>\r\n"
      "</ARRAY>\r\n</CDATA2EXT>\r\n");
  // clang-format on
  for (bool lf_only : {false, true}) {
    SCOPED_TRACE(lf_only ? "LF only" : "CR LF");
    std::string bytes = xml;
    // The same document without carriage returns must give the same records.
    if (lf_only) std::erase(bytes, '\r');
    ScratchDir dir;
    WriteBytes(dir.file("t.xml"), bytes);
    Table table;
    ASSERT_EQ(ReadCData2ExtXml(table.t, dir.file("t.xml").c_str()), 0);
    CData2* own = table.own();
    EXPECT_EQ(GetCData2No(own), 5);
    EXPECT_EQ(Name(own), "設定");
    // The size comes from LNGDATASIZE, not from the items: the items with index 5 and -1 lie
    // outside the three slots and are dropped without growing the array.
    ASSERT_EQ(GetCData2ArraySize(own, CDATA2_ARRAY_LONG), 3);
    EXPECT_EQ(GetCData2LongData(own, 0), 11);
    EXPECT_EQ(GetCData2LongData(own, 1), 0) << "a second LNGDATA is not read";
    // The item holds " 42abc": the leading blank is skipped and reading stops at the first letter.
    EXPECT_EQ(GetCData2LongData(own, 2), 42);
    ASSERT_EQ(GetCData2ArraySize(own, CDATA2_ARRAY_DOUBLE), 2);
    EXPECT_EQ(GetCData2DoubleData(own, 0), 150.0);
    // An item without DATA leaves its slot at 0.
    EXPECT_EQ(GetCData2DoubleData(own, 1), 0.0);
    ASSERT_EQ(GetCData2ArraySize(own, CDATA2_ARRAY_STR), 2);
    // The 1500 characters written are cut to 1023.
    EXPECT_EQ(Str(own, 0), long_text.substr(0, 1023));
    EXPECT_EQ(Str(own, 1), "表示");

    ASSERT_EQ(GetCData2ExtSize(table.t), 2);
    CData2* a = GetCData2ExtData(table.t, 0);
    EXPECT_EQ(Name(a), "a");
    // 3000000000 does not fit 32 bits and is held at the largest value instead of wrapping to a
    // negative one.
    EXPECT_EQ(GetCData2LongData(a, 0), 2147483647);
    CData2* b = GetCData2ExtData(table.t, 1);
    EXPECT_EQ(GetCData2No(b), 0);
    // A size of -4 gives an empty array.
    EXPECT_EQ(GetCData2ArraySize(b, CDATA2_ARRAY_DOUBLE), 0);
    EXPECT_EQ(Str(b, 0), "");
  }
}

// The own record exists before the read, so attributes the file leaves out keep their old values.
// The long array is asked for with the size 2 it already has and keeps its 5; the double array
// goes from one element to three.
TEST(DataTreeXml, UnchangedSizeKeepsTheOwnRecordsValues) {
  ScratchDir dir;
  WriteBytes(dir.file("t.xml"), Doc("<CDATA2EXT><CDATA2 LNGDATASIZE=\"2\" DBLDATASIZE=\"3\"/></CDATA2EXT>"));
  Table table;
  Prefill(table);
  ASSERT_EQ(ReadCData2ExtXml(table.t, dir.file("t.xml").c_str()), 0);
  EXPECT_EQ(GetCData2No(table.own()), 77);
  EXPECT_EQ(Name(table.own()), "old");
  EXPECT_EQ(GetCData2LongData(table.own(), 1), 5);
  EXPECT_EQ(GetCData2ArraySize(table.own(), CDATA2_ARRAY_DOUBLE), 3);
}

TEST(DataTreeXml, ArraySizesBeyondWhatATableHoldsAreRefused) {
  // 3 KB asking for 40 records of three arrays of 2^20 elements each: refused before anything
  // is allocated, with the file named, and the table stays as it was.
  const std::string damaged = std::string(SUITE_TEST_DATA) + "/datatree-huge-array-sizes.xml";
  ScratchDir dir;
  // Just within the limit: one record of 2^20 elements in all.
  WriteBytes(dir.file("edge.xml"),
             Doc("<CDATA2EXT><ARRAY><CDATA2 LNGDATASIZE=\"524288\" DBLDATASIZE=\"524287\" STRDATASIZE=\"1\"/>"
                 "</ARRAY></CDATA2EXT>"));
  // The sizes add up over the whole table: 524288 for the own record and 524288 + 1 for the child
  // make 1048577, one more than the 2^20 that edge.xml reaches exactly.
  WriteBytes(dir.file("over.xml"),
             Doc("<CDATA2EXT><CDATA2 LNGDATASIZE=\"524288\"/><ARRAY><CDATA2 DBLDATASIZE=\"524288\" "
                 "STRDATASIZE=\"1\"/></ARRAY></CDATA2EXT>"));
  for (const std::string& path : {damaged, dir.file("over.xml")}) {
    SCOPED_TRACE(path);
    MessageRecorder rec;
    Table table;
    Prefill(table);
    // A refused size gives the same code as an unreadable file and is likewise reported in one
    // box.
    EXPECT_EQ(ReadCData2ExtXml(table.t, path.c_str()), -101);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find(path), std::string::npos);
    EXPECT_EQ(GetCData2ExtSize(table.t), 1);
    EXPECT_EQ(Name(table.own()), "old");
  }
  Table table;
  ASSERT_EQ(ReadCData2ExtXml(table.t, dir.file("edge.xml").c_str()), 0);
  EXPECT_EQ(GetCData2ArraySize(GetCData2ExtData(table.t, 0), CDATA2_ARRAY_LONG), 524288);
}

TEST(DataTreeText, Lines) {
  ScratchDir dir;
  {
    Table table;
    SetCData2No(table.own(), 3);
    SetCData2Name(table.own(), "設定");
    // Writing gives 1 for success and 0 for failure, the other way round from reading, where 0 is
    // success.
    ASSERT_EQ(WriteCData2ExtTextFile(table.t, dir.file("a.txt").c_str()), 1);
    // The first line counts the children. A record line holds number, name and the counts of
    // doubles, longs and strings; then comes one line for each array, left blank when the array is
    // empty.
    EXPECT_EQ(ReadBytes(dir.file("a.txt")), "CData2Ext,0\r\nCData2,3,設定,0,0,0\r\n\r\n\r\n\r\n");
  }
  {
    Table table;
    SetCData2(table.own(), 1, 1, 1);
    SetCData2DoubleData(table.own(), 0, -0.5);
    SetCData2LongData(table.own(), 0, -7);
    // A comma inside a string is written without quotes: this single string gives "x,y,", so the
    // number of strings has to be taken from the record line.
    SetCData2StrData(table.own(), 0, "x,y");
    CData2* child = AddCData2ExtDataType3(table.t, 2, 0, 2);
    SetCData2No(child, 12);
    SetCData2Name(child, "c");
    SetCData2DoubleData(child, 0, 1);
    SetCData2DoubleData(child, 1, 2.5);
    SetCData2StrData(child, 1, "s");
    AddCData2ExtDataType3(table.t, 0, 0, 0);
    ASSERT_EQ(WriteCData2ExtTextFile(table.t, dir.file("b.txt").c_str()), 1);
    // Each value is followed by a comma, doubles have six decimals, and an empty string leaves
    // just its comma, as in ",s,". Children are marked with a star and their index, and one more
    // blank line ends each child.
    EXPECT_EQ(ReadBytes(dir.file("b.txt")),
              "CData2Ext,2\r\n"
              "CData2,0,,1,1,1\r\n-0.500000,\r\n-7,\r\nx,y,\r\n"
              "*CData2[0],12,c,2,0,2\r\n1.000000,2.500000,\r\n\r\n,s,\r\n\r\n"
              "*CData2[1],0,,0,0,0\r\n\r\n\r\n\r\n\r\n");
  }
  MessageRecorder rec;
  Table table;
  EXPECT_EQ(WriteCData2ExtTextFile(table.t, dir.file("no/such/dir/c.txt").c_str()), 0);
  EXPECT_EQ(rec.boxes.size(), 1u);
}

}  // namespace
