// The model block of the project file: a full model stored and read back, the presence flags,
// the nested sub-tables, the upgrade of old data and damaged files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model_helpers.h"

namespace {

using namespace mt;
using testsupport::MessageRecorder;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

// Adds one point record numbered no, with 10 doubles, 20 longs and 5 strings. It fills the last
// long and the last string, so a record stored too short loses a value the tests compare. Long 19
// is no + 1, so even point 0 holds something other than zero there.
CData2* AddPoint(CData2Ext* points, int32_t no, double x) {
  CData2* p = AddCData2ExtDataType3(points, 10, 20, 5);
  SetCData2No(p, no);
  SetCData2DoubleData(p, 0, x);
  SetCData2LongData(p, 19, no + 1);
  SetCData2StrData(p, 4, "pt");
  return p;
}

// A model with every table filled, nested parts included.
Model FilledModel() {
  // The row counts differ between directions and groups on purpose: two X frames against one Y
  // frame, one X sway spring against two Y, and wave groups of two cases and one. A reader that
  // swapped directions or groups would then fail the comparison.
  Model m = Full();
  CVK08Data* p = m.get();
  CData2Ext* base = GetVK08BaseData(p);
  // The base table is a record as well as a list of rows, so it gets one value of its own here and
  // one in row 2 below; both parts have to survive storage.
  SetCData2StrData(AsCData2(base), 1, "二行目の表題");
  SetCData2DoubleData(Row(base, 2), 29, 1.25);
  for (int i = 0; i < 3; ++i) AddVK08KaiDataItem(p);
  SetVK08ElmGroupDataItemNum(p, 3, 1);
  SetVK08GridDataItemNum(p, 0, 3);
  SetVK08GridDataItemNum(p, 1, 2);
  SetVK08GridDataItemNum(p, 2, 2);
  for (int i = 0; i < 2; ++i) AddVK08FlorDataItem(p);
  AddPoint(GetVK08HatenData(p, 0, 30), 0, 1.5);
  AddPoint(GetVK08HatenData(p, 0, 30), 1, -2.5);
  AddPoint(GetVK08HatenData(p, 1, 30), 0, 3);
  for (int i = 0; i < 2; ++i) AddVK08FramDataItem(p, 1);
  AddVK08FramDataItem(p, 0);
  SetVK08FramDataSetDefData(p, 1);
  // Frame 1 in direction 1 is the second X frame. Its nested element and device tables need a row
  // 2 by this point, so the frames are added and given their defaults first.
  SetCData2DoubleData(Row(GetVK08FramElement(p, 1, 1), 2), 7, 9.75);
  SetCData2StrData(Row(GetVK08FramElmDevice(p, 1, 1), 2), 0, "第1折れ点");
  for (int i = 0; i < 2; ++i) AddVK08MssDataItem(p);
  AddVK08BaseMssDataItem(p);
  AddVK08SwayDataItem(p, 1);
  AddVK08SwayDataItem(p, 0);
  AddVK08SwayDataItem(p, 0);
  AddVK08RockDataItem(p, 1);
  AddVK08RockDataItem(p, 0);
  AddVK08KisoDataItem(p);
  AddPoint(GetVK08KisoHatenData(p, 1), 0, 4);
  for (int i = 0; i < 2; ++i) AddVK08WaveGroupDataItem(p);
  for (int i = 0; i < 2; ++i) AddVK08WaveCaseDataItem(p, 0);
  AddVK08WaveCaseDataItem(p, 1);
  SetCData2StrData(GetVK08WaveCaseDataItem(p, 0, 1), 1, "EL CENTRO NS");
  // Long 0 of each group matches the number of cases added to it above: 2 for group 0 and 1 for
  // group 1.
  SetCData2LongData(GetVK08WaveGroupDataItem(p, 0), 0, 2);
  SetCData2LongData(GetVK08WaveGroupDataItem(p, 1), 0, 1);
  for (int i = 0; i < 2; ++i) {
    CData2* d = AddCData2ExtDataType3(GetVK08DeviceListData(p), 3, 3, 3);
    SetCData2No(d, 200 + i);
    SetCData2LongData(d, 2, 9);
  }
  SetVK08ModeDataFlorNum(p, 1);
  SetVK08SettenDataFlorNum(p, 1);
  for (int i = 0; i < 2; ++i) SetCData2StrData(AddVK08RestDataItem(p), 49, "rest");
  Table out(CreateCData2Ext());
  SetCData2(AsCData2(out.get()), 55, 20, 5);
  SetCData2LongData(AddCData2ExtDataType3(out.get(), 20, 20, 20), 19, 1);
  SetVK08OutInfo1Data(p, out.get());
  // Header string 3 is set by hand so that the full round trip can look for exactly this text.
  SetCData2StrData(GetMorrantData(p), 3, "260101_120000");
  return m;
}

// Table getters that take only the model.
struct Getter {
  const char* label;
  // Getters that need a direction or an axis are wrapped in lambdas with that argument bound, so
  // all tables can be compared in one loop.
  std::function<CData2Ext*(CVK08Data*)> get;
};

std::vector<Getter> AllTables() {
  std::vector<Getter> g = {
      {"base", GetVK08BaseData},
      {"stories", GetVK08KaiData},
      {"floors", GetVK08FlorData},
      {"mss", GetVK08MssData},
      {"mss devices", GetVK08MssDataElmDevice},
      {"base mss", GetVK08BaseMssData},
      {"base mss devices", GetVK08BaseMssDataElmDevice},
      {"element groups", GetVK08ElmGroupData},
      {"foundation", GetVK08KisoData},
      {"wave groups", GetVK08WaveGroupData},
      {"device list", GetVK08DeviceListData},
      {"modes", GetVK08ModeData},
      {"nodes", GetVK08SettenData},
      {"restoring force", GetVK08RestData},
      {"output settings", GetVK08OutInfo1Data},
  };
  for (int isX : {1, 0}) {
    std::string dir = isX ? "x " : "y ";
    // The direction is captured by value: the list outlives this loop, and a captured reference
    // would dangle once the function returns.
    g.push_back({"frames", [isX](CVK08Data* m) { return GetVK08FramData(m, isX); }});
    g.push_back({"sway", [isX](CVK08Data* m) { return GetVK08SwayData(m, isX); }});
    g.push_back({"sway devices", [isX](CVK08Data* m) { return GetVK08SwayDataElmDevice(m, isX); }});
    g.push_back({"rocking", [isX](CVK08Data* m) { return GetVK08RockData(m, isX); }});
    g.push_back({"rocking devices", [isX](CVK08Data* m) { return GetVK08RockDataElmDevice(m, isX); }});
  }
  for (int axis : {0, 1, 2}) g.push_back({"grid", [axis](CVK08Data* m) { return GetVK08GridData(m, axis); }});
  return g;
}

// Compares tables first, then numbering, then the header. The numbering check adds rows to both
// models, so it must stay after the table comparisons.
TEST(ProjectBlock, FullModelReadsBackTableByTable) {
  ScratchDir dir;
  Model written = FilledModel();
  ASSERT_EQ(WriteModel(written.get(), dir.file("model.vkpd")), 1);
  // The reader starts with no tables of its own, so whatever the comparisons find in it came from
  // the file.
  Model read = HeaderOnly();
  ASSERT_EQ(ReadModel(read.get(), dir.file("model.vkpd")), 1);

  for (const Getter& g : AllTables()) {
    SCOPED_TRACE(g.label);
    EXPECT_TRUE(SameTable(g.get(written.get()), g.get(read.get())));
  }
  // Frame elements and their devices are nested per frame, so they need a frame index and are not
  // reached by AllTables.
  for (int isX : {1, 0}) {
    for (int f = 0; f < GetVK08FramDataNum(written.get(), isX); ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << isX << "/" << f);
      EXPECT_TRUE(SameTable(GetVK08FramElement(written.get(), isX, f), GetVK08FramElement(read.get(), isX, f)));
      EXPECT_TRUE(SameTable(GetVK08FramElmDevice(written.get(), isX, f), GetVK08FramElmDevice(read.get(), isX, f)));
    }
  }
  // Comparing two models only shows that they agree. This literal shows that the text set in
  // FilledModel really arrived.
  EXPECT_EQ(Str(Row(GetVK08FramElmDevice(read.get(), 1, 1), 2), 0), "第1折れ点");
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    EXPECT_TRUE(SameTable(GetVK08WaveCaseData(written.get(), g), GetVK08WaveCaseData(read.get(), g)));
  }
  // Point tables come back as plain tables whose records have the generic dimensions.
  for (int32_t no : {0, 1}) {
    SCOPED_TRACE(no);
    EXPECT_TRUE(SameTable(GetVK08HatenData(written.get(), no, 30), GetVK08HatenData(read.get(), no, 30), true));
    EXPECT_TRUE(SameTable(GetVK08KisoHatenData(written.get(), no), GetVK08KisoHatenData(read.get(), no), true));
  }
  CData2* point = Row(GetVK08HatenData(read.get(), 0, 30), 1);
  // AddPoint made these records with 10 doubles, 20 longs and 5 strings, yet they are read back
  // with 20, 100 and 10.
  EXPECT_EQ(Dim(point, CDATA2_ARRAY_DOUBLE), 20);
  EXPECT_EQ(Dim(point, CDATA2_ARRAY_LONG), 100);
  EXPECT_EQ(Dim(point, CDATA2_ARRAY_STR), 10);
  // The counters came along: the next records get the same numbers on both sides.
  std::vector<std::pair<const char*, std::function<CData2*(CVK08Data*)>>> adds = {
      {"stories", AddVK08KaiDataItem},
      {"floors", AddVK08FlorDataItem},
      {"x frames", [](CVK08Data* m) { return AddVK08FramDataItem(m, 1); }},
      {"mss", AddVK08MssDataItem},
      {"y sway", [](CVK08Data* m) { return AddVK08SwayDataItem(m, 0); }},
      {"element groups", AddVK08ElmGroupDataItem},
      {"foundation", AddVK08KisoDataItem},
      {"wave groups", AddVK08WaveGroupDataItem},
      {"restoring force", AddVK08RestDataItem},
      {"z grid", [](CVK08Data* m) { return AddVK08GridDataItem(m, 2); }},
  };
  // Adds one row to the same table on both sides and compares the numbers given. A reader that
  // restored the rows but not the counter could hand out a number that is already in use or skip
  // some.
  for (auto& [label, add] : adds) {
    SCOPED_TRACE(label);
    CData2* a = add(written.get());
    CData2* b = add(read.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(GetCData2No(a), GetCData2No(b));
  }
  // Header: version, flags and the recorded times travel; what is not stored stays empty.
  CData2* wh = GetMorrantData(written.get());
  CData2* rh = GetMorrantData(read.get());
  // Long 0 is the version and longs 4 to 25 are the presence flags. The first loop shows both
  // headers agree, the second that a full model has every flag set.
  for (int i = 0; i < 26; ++i) EXPECT_EQ(L(wh, i), L(rh, i)) << "long " << i;
  for (int i = 4; i <= 25; ++i) EXPECT_EQ(L(rh, i), 1) << "flag " << i;
  EXPECT_EQ(Str(rh, 0), Str(wh, 0));
  EXPECT_EQ(Str(rh, 3), "260101_120000");
  // A size of -1 stands for a list that is not there, as opposed to an empty one with size 0.
  EXPECT_EQ(Size(GetVK08DeviceInitList(read.get())), -1);
  EXPECT_EQ(GetVK08DataVersion(read.get()), 210);
}

// The program stores its own data around the block in the same file.
TEST(ProjectBlock, BlockSitsBetweenTheCallersData) {
  ScratchDir dir;
  Model first = FilledModel();
  Model second = Full();
  // The second model has one story and no frames, against three stories and two X frames in the
  // first, so the counts at the end tell which block was read.
  AddVK08KaiDataItem(second.get());
  std::string path = dir.file("project.vkpd");
  {
    DataFile file(CreateCDataFile());
    ASSERT_TRUE(OpenCDataFile(file.get(), path.c_str(), 0x1001));
    WriteCDataFile(file.get(), "HEAD", 4);
    // The last argument of SerializeVK08Data picks the direction: 0 writes the model at the
    // current position, 1 reads it from there.
    ASSERT_EQ(SerializeVK08Data(first.get(), file.get(), 0), 1);
    WriteCDataFile(file.get(), "TAIL", 4);
    ASSERT_EQ(SerializeVK08Data(second.get(), file.get(), 0), 1);
    WriteCDataFile(file.get(), "END!", 4);
    CloseCDataFile(file.get());
  }
  Model a = HeaderOnly();
  Model b = HeaderOnly();
  DataFile file(CreateCDataFile());
  ASSERT_TRUE(OpenCDataFile(file.get(), path.c_str(), 0));
  // Five zeroed bytes for reads of four: the last one stays the terminator that the string
  // comparisons need.
  char buffer[5] = {};
  ASSERT_EQ(ReadCDataFile(file.get(), buffer, 4), 4u);
  EXPECT_STREQ(buffer, "HEAD");
  ASSERT_EQ(SerializeVK08Data(a.get(), file.get(), 1), 1);
  // Reading the marker straight after the block shows that the reader used up exactly the bytes
  // the writer produced; one byte too many or too few would garble it.
  ASSERT_EQ(ReadCDataFile(file.get(), buffer, 4), 4u);
  EXPECT_STREQ(buffer, "TAIL");
  ASSERT_EQ(SerializeVK08Data(b.get(), file.get(), 1), 1);
  ASSERT_EQ(ReadCDataFile(file.get(), buffer, 4), 4u);
  EXPECT_STREQ(buffer, "END!");
  // Zero bytes left means that nothing follows the last marker.
  EXPECT_EQ(ReadCDataFile(file.get(), buffer, 4), 0u);
  CloseCDataFile(file.get());
  EXPECT_TRUE(SameTable(GetVK08WaveCaseData(first.get(), 0), GetVK08WaveCaseData(a.get(), 0)));
  EXPECT_EQ(GetVK08KaiDataNum(b.get()), 1);
  EXPECT_EQ(GetVK08FramDataNum(b.get(), 1), 0);
}

// Header strings 1 and 2 are updated at different moments. String 2 is set before the header is
// stored, so file and memory agree on it; string 1 changes only in memory after that, so the file
// still holds the earlier value "old".
TEST(ProjectBlock, HeaderTimesAroundTheWrite) {
  ScratchDir dir;
  Model m = Full();
  SetCData2StrData(GetMorrantData(m.get()), 1, "old");
  ASSERT_EQ(WriteModel(m.get(), dir.file("m.vkpd")), 1);
  Record stored(CreateCData2());
  DataFile file(CreateCDataFile());
  ASSERT_TRUE(OpenCDataFile(file.get(), dir.file("m.vkpd").c_str(), 0));
  // The header record is the first thing in the file, so it can be read alone without a model.
  SerializeCData2(stored.get(), file.get(), 1);
  CloseCDataFile(file.get());
  EXPECT_EQ(Str(stored.get(), 1), "old");
  EXPECT_EQ(Str(stored.get(), 2), Str(GetMorrantData(m.get()), 2));
  EXPECT_EQ(Str(stored.get(), 2).size(), 13u);
  EXPECT_NE(Str(GetMorrantData(m.get()), 1), "old");
  EXPECT_EQ(Str(GetMorrantData(m.get()), 1).size(), 13u);
}

// A window cannot be read back directly, so the test provokes a message: adding a story to a table
// already filled to its limit posts to the registered window. The read model and the copy must
// stay silent, while the original still posts.
TEST(ProjectBlock, ParentWindowIsNeverStoredNorCopied) {
  MessageRecorder recorder;
  ScratchDir dir;
  int window = 0;
  Model m = Full();
  SetVK08DataParentWnd(m.get(), &window);
  SetCData2LongData(GetMorrantData(m.get()), 2, 0x1234);  // as old files may hold
  ASSERT_EQ(WriteModel(m.get(), dir.file("m.vkpd")), 1);
  Model read = HeaderOnly();
  ASSERT_EQ(ReadModel(read.get(), dir.file("m.vkpd")), 1);
  // Header long 2 comes back as 0 although 0x1234 was put there before the write.
  EXPECT_EQ(L(GetMorrantData(read.get()), 2), 0);
  Model copy = Full();
  CopyVK08Data(m.get(), copy.get());
  SetVK08KaiDataItemNum(read.get(), 30001);
  SetVK08KaiDataItemNum(copy.get(), 30001);
  AddVK08KaiDataItem(read.get());
  AddVK08KaiDataItem(copy.get());
  EXPECT_TRUE(recorder.posts.empty());
  // The model that registered the window still posts to it after the write.
  SetVK08KaiDataItemNum(m.get(), 30000);
  AddVK08KaiDataItem(m.get());
  ASSERT_EQ(recorder.posts.size(), 1u);
  EXPECT_EQ(recorder.posts[0].target, &window);
}

// Shows both outcomes of a presence flag in one read: a table the file has replaces the reader's,
// and a table it lacks leaves the reader's untouched.
TEST(ProjectBlock, AbsentMemberLeavesTheReadersTableAlone) {
  ScratchDir dir;
  Model full = Full();
  AddVK08KaiDataItem(full.get());
  Model storiesOnly = HeaderOnly();
  CopyVK08DataKai(full.get(), storiesOnly.get());
  ASSERT_EQ(WriteModel(storiesOnly.get(), dir.file("m.vkpd")), 1);
  // Long 7 is the flag of the X frames and long 5 that of the stories. The writer sets them from
  // the tables the model holds.
  EXPECT_EQ(L(GetMorrantData(storiesOnly.get()), 7), 0);
  EXPECT_EQ(L(GetMorrantData(storiesOnly.get()), 5), 1);

  Model reader = Full();
  AddVK08FramDataItem(reader.get(), 1);
  AddVK08KaiDataItem(reader.get());
  AddVK08KaiDataItem(reader.get());
  ASSERT_EQ(ReadModel(reader.get(), dir.file("m.vkpd")), 1);
  // The reader's own frame is still there because the file has no frame table. Its two stories
  // became the file's one; had the rows been appended, there would be three.
  EXPECT_EQ(GetVK08FramDataNum(reader.get(), 1), 1);
  EXPECT_EQ(GetVK08KaiDataNum(reader.get()), 1);
}

// The header block of a stored file and the bytes after it.
struct Split {
  Record header;
  std::string rest;
};

// Reads the header record, serialises it again to learn its length, and cuts that many bytes off
// the file. This relies on a header taking the same number of bytes both times. Tests change the
// header and join it to the rest again to imitate other files.
Split SplitHeader(const std::string& path, const ScratchDir& dir) {
  Split s{Record(CreateCData2()), ""};
  DataFile file(CreateCDataFile());
  OpenCDataFile(file.get(), path.c_str(), 0);
  SerializeCData2(s.header.get(), file.get(), 1);
  CloseCDataFile(file.get());
  std::string all = ReadBytes(path);
  s.rest = all.substr(RecordBytes(s.header.get(), dir).size());
  return s;
}

// Below version 200 a stored kind of 0 or 1 is raised by one on reading, so 0 becomes 1 and 1
// becomes 2, while 5 stays 5. Versions 199 and 200 pin the boundary. Rocking long 7 is the
// counter-example: it stays 0 in every version.
TEST(ProjectBlock, OldVersionsConvertTheTwoValueKinds) {
  struct Case {
    int32_t version;
    bool converts;
  };
  for (const Case& c : {Case{150, true}, Case{199, true}, Case{200, false}, Case{210, false}}) {
    SCOPED_TRACE(c.version);
    ScratchDir dir;
    Model m = Full();
    CVK08Data* p = m.get();
    SetCData2LongData(AddVK08FramDataItem(p, 1), 2, 0);
    SetCData2LongData(AddVK08FramDataItem(p, 1), 2, 5);
    SetCData2LongData(AddVK08FramDataItem(p, 0), 2, 1);
    SetCData2LongData(AddVK08MssDataItem(p), 7, 1);
    SetCData2LongData(AddVK08BaseMssDataItem(p), 6, 0);
    SetCData2LongData(AddVK08SwayDataItem(p, 0), 7, 0);
    SetCData2LongData(AddVK08RockDataItem(p, 1), 7, 0);
    ASSERT_EQ(WriteModel(p, dir.file("new.vkpd")), 1);
    Split s = SplitHeader(dir.file("new.vkpd"), dir);
    // Only the version changes; the table bytes stay as the current writer made them, so any
    // difference after reading comes from the conversion.
    SetCData2LongData(s.header.get(), 0, c.version);
    WriteBytes(dir.file("old.vkpd"), RecordBytes(s.header.get(), dir) + s.rest);

    Model read = HeaderOnly();
    ASSERT_EQ(ReadModel(read.get(), dir.file("old.vkpd")), 1);
    // Reading keeps the version of the file in the header; only the next write raises it to 210.
    EXPECT_EQ(GetVK08DataVersion(read.get()), c.version);
    int add = c.converts ? 1 : 0;
    EXPECT_EQ(L(Row(GetVK08FramData(read.get(), 1), 0), 2), 0 + add);
    EXPECT_EQ(L(Row(GetVK08FramData(read.get(), 1), 1), 2), 5);
    EXPECT_EQ(L(Row(GetVK08FramData(read.get(), 0), 0), 2), 1 + add);
    EXPECT_EQ(L(Row(GetVK08MssData(read.get()), 0), 7), 1 + add);
    EXPECT_EQ(L(Row(GetVK08BaseMssData(read.get()), 0), 6), 0 + add);
    EXPECT_EQ(L(Row(GetVK08SwayData(read.get(), 0), 0), 7), 0 + add);
    EXPECT_EQ(L(Row(GetVK08RockData(read.get(), 1), 0), 7), 0);
    // Writing stores the current version again.
    ASSERT_EQ(WriteModel(read.get(), dir.file("again.vkpd")), 1);
    EXPECT_EQ(GetVK08DataVersion(read.get()), 210);
  }
}

// A header cut to 20 longs ends at long 19, so the flags from 20 on are missing. The reader widens
// it to 101 longs with zeros, and a zero flag means an absent table. The bytes of those tables are
// still in the file but are not read.
TEST(ProjectBlock, ShortHeaderCountsLaterMembersAsAbsent) {
  ScratchDir dir;
  Model m = Full();
  AddVK08KaiDataItem(m.get());
  AddVK08WaveGroupDataItem(m.get());
  ASSERT_EQ(WriteModel(m.get(), dir.file("new.vkpd")), 1);
  Split s = SplitHeader(dir.file("new.vkpd"), dir);
  SetCData2LongArray(s.header.get(), 20);
  WriteBytes(dir.file("short.vkpd"), RecordBytes(s.header.get(), dir) + s.rest);

  Model read = HeaderOnly();
  ASSERT_EQ(ReadModel(read.get(), dir.file("short.vkpd")), 1);
  CData2* header = GetMorrantData(read.get());
  EXPECT_EQ(Dim(header, CDATA2_ARRAY_LONG), 101);
  for (int i = 20; i < 101; ++i) EXPECT_EQ(L(header, i), 0) << i;
  // Stories and foundation have flags below 20 and are still read. The four tables checked after
  // them have theirs beyond the cut and remain null in a reader that began without tables.
  EXPECT_EQ(GetVK08KaiDataNum(read.get()), 1);
  EXPECT_NE(GetVK08KisoData(read.get()), nullptr);
  EXPECT_EQ(GetVK08WaveGroupData(read.get()), nullptr);
  EXPECT_EQ(GetVK08ModeData(read.get()), nullptr);
  EXPECT_EQ(GetVK08DeviceListData(read.get()), nullptr);
  EXPECT_EQ(GetVK08RestData(read.get()), nullptr);
}

// Bytes of a model table block: counter, settings words and the record list.
std::string TableBlock(int32_t counter, int32_t word0, CData2Ext* list, const ScratchDir& dir) {
  std::string bytes = I32(counter) + I32(word0);
  for (int i = 1; i < 10; ++i) bytes += I32(0);
  return bytes + TableBytes(list, dir);
}

// A block holding only frame tables, built by hand.
std::string FramesOnlyBlock(const ScratchDir& dir, const std::string& xFrames, const std::string& yFrames) {
  Model m = HeaderOnly();
  CData2* header = GetMorrantData(m.get());
  // Version 210 keeps the upgrade of old frame kinds out of these tests.
  SetCData2LongData(header, 0, 210);
  // An empty string means that the table is absent, so its flag is 0 and no bytes follow. The X
  // block comes before the Y block.
  SetCData2LongData(header, 7, xFrames.empty() ? 0 : 1);
  SetCData2LongData(header, 8, yFrames.empty() ? 0 : 1);
  return RecordBytes(header, dir) + xFrames + yFrames;
}

// A list with a single frame whose name in string 0 shows later which block it was read from.
Table FrameList(const char* name) {
  Table list(CreateCData2Ext());
  SetCData2(AsCData2(list.get()), 0, 1, 0);
  CData2* f = AddCData2ExtDataType3(list.get(), 10, 20, 5);
  SetCData2StrData(f, 0, name);
  return list;
}

// The first settings word decides whether nested data follows the frame list. With 0 the X block
// ends at its list; with 3 the Y block goes on with a further table block and a count. If the
// reader looked for a nested part after X, it would consume the start of Y, and the name Y1 would
// not come back.
TEST(ProjectBlock, FrameTableWithEvenFirstWordHasNoNestedPart) {
  ScratchDir dir;
  Table x = FrameList("X1");
  Table y = FrameList("Y1");
  Table empty(CreateCData2Ext());
  std::string xBlock = TableBlock(1, 0, x.get(), dir);
  std::string yBlock = TableBlock(1, 3, y.get(), dir) + TableBlock(0, 0, empty.get(), dir) + I32(0);
  WriteBytes(dir.file("frames.vkpd"), FramesOnlyBlock(dir, xBlock, yBlock));
  Model read = HeaderOnly();
  ASSERT_EQ(ReadModel(read.get(), dir.file("frames.vkpd")), 1);
  EXPECT_EQ(Str(Row(GetVK08FramData(read.get(), 1), 0), 0), "X1");
  EXPECT_EQ(Str(Row(GetVK08FramData(read.get(), 0), 0), 0), "Y1");
  EXPECT_EQ(GetVK08FramElement(read.get(), 1, 0), nullptr);
}

// Damaged files are refused with the standard report, never a crash or a huge allocation.
TEST(ProjectBlock, DamagedCountsAreRefused) {
  ScratchDir dir;
  Table x = FrameList("X1");
  Table empty(CreateCData2Ext());
  // The largest positive value, a negative one, and a small count that is still wrong: the list
  // has one frame and the file ends right after the count. The same layout with a count of 0 is
  // accepted in the test above.
  const int32_t counts[] = {0x7FFFFFFF, -1, 2};
  for (int32_t count : counts) {
    SCOPED_TRACE(count);
    // A new recorder for each count, so the expected single message box belongs to this read
    // alone.
    MessageRecorder recorder;
    std::string xBlock = TableBlock(1, 3, x.get(), dir) + TableBlock(0, 0, empty.get(), dir) + I32(count);
    WriteBytes(dir.file("bad.vkpd"), FramesOnlyBlock(dir, xBlock, ""));
    Model read = HeaderOnly();
    EXPECT_EQ(ReadModel(read.get(), dir.file("bad.vkpd")), 0);
    EXPECT_EQ(recorder.boxes.size(), 1u);
  }
}

TEST(ProjectBlock, TruncatedFilesAreRefused) {
  ScratchDir dir;
  Model m = FilledModel();
  ASSERT_EQ(WriteModel(m.get(), dir.file("full.vkpd")), 1);
  std::string bytes = ReadBytes(dir.file("full.vkpd"));
  // Guards the cuts below: with a size under 4 the unsigned subtraction would wrap around to a
  // huge value.
  ASSERT_GT(bytes.size(), 1000u);
  std::vector<size_t> cuts = {0, 1, 3, bytes.size() - 1, bytes.size() - 4};
  // Adds 23 cuts spread evenly over the file, so that they land in many different tables. The
  // fixed cuts cover the empty file, a broken first word and a loss at the very end.
  for (size_t k = 1; k < 24; ++k) cuts.push_back(bytes.size() * k / 24);
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    MessageRecorder recorder;
    WriteBytes(dir.file("cut.vkpd"), bytes.substr(0, cut));
    Model read = HeaderOnly();
    EXPECT_EQ(ReadModel(read.get(), dir.file("cut.vkpd")), 0);
    EXPECT_EQ(recorder.boxes.size(), 1u);
  }
}

// An ordinary wave name is kept, while an empty one and the older wording for an unspecified wave
// both come back as the one current wording.
TEST(ProjectBlock, CaseWaveNamesNormalisedOnReading) {
  ScratchDir dir;
  Model m = Full();
  AddVK08WaveGroupDataItem(m.get());
  AddVK08WaveCaseDataItem(m.get(), 0);
  CData2* c = GetVK08WaveCaseDataItem(m.get(), 0, 0);
  SetCData2StrData(c, 1, "TAFT EW");
  SetCData2StrData(c, 2, "");
  SetCData2StrData(c, 3, "波（未指定）");
  ASSERT_EQ(WriteModel(m.get(), dir.file("m.vkpd")), 1);
  Model read = HeaderOnly();
  ASSERT_EQ(ReadModel(read.get(), dir.file("m.vkpd")), 1);
  CData2* r = GetVK08WaveCaseDataItem(read.get(), 0, 0);
  EXPECT_EQ(Str(r, 1), "TAFT EW");
  EXPECT_EQ(Str(r, 2), "指定しない");
  EXPECT_EQ(Str(r, 3), "指定しない");
}

// Every value of the wave cases, each its own (the analysis time, step and interval, per direction
// the wave, its file, folder kind, scaling, peaks, target and factor, and the values kept from a
// solver input), in two groups: a stored and reopened data set gives each back in its place.
TEST(ProjectBlock, EveryWaveCaseValueComesBack) {
  ScratchDir dir;
  Model m = Full();
  for (int g = 0; g < 2; ++g) AddVK08WaveGroupDataItem(m.get());
  for (int c = 0; c < 3; ++c) AddVK08WaveCaseDataItem(m.get(), 0);
  AddVK08WaveCaseDataItem(m.get(), 1);
  // Visits the cases by the counts of the written model, three in group 0 and one in group 1. The
  // second use ignores the record passed in and looks up the same position in the read model.
  auto each = [&](const std::function<void(CData2*, int, int)>& f) {
    for (int g = 0; g < 2; ++g)
      for (int c = 0; c < GetVK08WaveCaseDataNum(m.get(), g); ++c) f(GetVK08WaveCaseDataItem(m.get(), g, c), g, c);
  };
  // Each slot gets its own number: group 1, case 0, slot 7 gives 1007.125 here and 1008 in whole.
  // Slots stay below 50 and cases below 3, so no two places collide, and nothing is 0, so a lost
  // value shows. The fraction 0.125 is exact in binary, which allows an exact comparison.
  auto value = [](int g, int c, int k) { return 1000.0 * g + 100.0 * c + k + 0.125; };
  auto whole = [](int g, int c, int k) { return 1000 * g + 100 * c + k + 1; };
  auto text = [](int g, int c, int k) { return "波" + std::to_string(g) + "-" + std::to_string(c) + "-" + std::to_string(k); };
  each([&](CData2* r, int g, int c) {
    for (int k = 0; k < 50; ++k) {
      SetCData2DoubleData(r, k, value(g, c, k));
      SetCData2LongData(r, k, whole(g, c, k));
    }
    for (int k = 0; k < 10; ++k) SetCData2StrData(r, k, text(g, c, k).c_str());
  });
  ASSERT_EQ(WriteModel(m.get(), dir.file("m.vkpd")), 1);
  Model read = HeaderOnly();
  ASSERT_EQ(ReadModel(read.get(), dir.file("m.vkpd")), 1);
  ASSERT_EQ(GetVK08WaveGroupDataNum(read.get()), 2);
  each([&](CData2*, int g, int c) {
    SCOPED_TRACE(testing::Message() << "group " << g << " case " << c);
    CData2* r = GetVK08WaveCaseDataItem(read.get(), g, c);
    // A fatal check inside a lambda leaves only the lambda, so the remaining cases are still
    // visited.
    ASSERT_NE(r, nullptr);
    for (int k = 0; k < 50; ++k) {
      EXPECT_EQ(GetCData2DoubleData(r, k), value(g, c, k)) << "double " << k;
      EXPECT_EQ(GetCData2LongData(r, k), whole(g, c, k)) << "long " << k;
    }
    for (int k = 0; k < 10; ++k) EXPECT_EQ(Str(r, k), text(g, c, k)) << "string " << k;
  });
}

// The checks look at the writing model itself, because the write resizes its records in place. It
// works both ways: the story shrinks from 40 doubles to 20, and the base record grows from 10
// longs back to 100.
TEST(ProjectBlock, WritingCutsRecordsToTheTableDimensions) {
  ScratchDir dir;
  Model m = Full();
  CData2* story = AddVK08KaiDataItem(m.get());
  SetCData2DoubleArray(story, 40);
  // Index 19 is the last slot that survives the cut to 20, so an error of one in the resize would
  // lose this value.
  SetCData2DoubleData(story, 19, 2.5);
  CData2Ext* base = GetVK08BaseData(m.get());
  SetCData2LongArray(AsCData2(base), 10);
  ASSERT_EQ(WriteModel(m.get(), dir.file("m.vkpd")), 1);
  EXPECT_EQ(Dim(story, CDATA2_ARRAY_DOUBLE), 20);
  EXPECT_EQ(D(story, 19), 2.5);
  EXPECT_EQ(Dim(AsCData2(base), CDATA2_ARRAY_LONG), 100);
  EXPECT_EQ(Dim(Row(base, 0), CDATA2_ARRAY_STR), 10);
}

}  // namespace
